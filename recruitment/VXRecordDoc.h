#pragma once

#include "framework/OrvaneDoc.h"

#include <QString>

class CCmdUI;
class CControlHost;
class CMDIChildWnd;
class QWidget;

// The document of a recruitment record window (a vacancy's, an applicant's): the flags of
// the record's life and what both windows do alike around a save (ask before a close or a
// cancel, close every frame of the window). Each window declares its own questions' texts
// and writes its own row.
class CVXRecordDoc : public CDocument {
public:
    bool m_bNew = false;        // made by the New command
    bool m_bOnLastPage = false; // the new record's wizard shows its last page
    bool m_bSavedOnce = false;  // written once since the window opened

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    // Made by the New command and not yet written.
    bool IsUnsaved() const { return m_bNew && !m_bSavedOnce; }
    bool CanSave() const { return !m_bNew || m_bOnLastPage; }

    // Closing with changes asks whether to save them (a record never written, whether to
    // drop it); a close agreed lets the record go.
    bool CanCloseFrame(CMDIChildWnd* frame) override;
    bool SaveModified() override;

    // The pages' values into the record, then the row written; false when either fails.
    virtual bool OnSaveDocument() = 0;
    // Save (Ctrl+S and Finish), and what follows a new record's save.
    virtual void OnFileSave() = 0;
    // The window's Delete command, and whether it is offered.
    virtual void DeleteRecord() = 0;
    virtual bool CanDelete() const = 0;
    // Whether the user lets changes go (always, with none).
    bool QueryCancel();
    void OnFileCancel();
    // Closes the window without asking.
    void CloseWindow();

protected:
    // `cancelStyle`: the buttons and icon of the cancel question.
    explicit CVXRecordDoc(unsigned cancelStyle);

    // "Save changes to ...?" of a record written before.
    virtual QString SaveChangesQuestion() const = 0;
    // The cancel question of a record never written, or of the changes to a written one.
    virtual QString CancelQuestion() const = 0;
    // What the window holds of the record, given up before it closes.
    virtual void ReleaseRecord() { }

    bool m_bModified = false;

private:
    unsigned m_cancelStyle;
};

// Save, Cancel and the window's Delete command (`deleteId`), which every record window
// carries: carried out, or enabled, on the window's document. False for another command or
// without a document.
bool VXRecordCommand(CVXRecordDoc* document, int nID, int deleteId);
bool VXRecordCommandUI(const CVXRecordDoc* document, int nID, CCmdUI* ui, int deleteId);

// The calendar for a record window's date field `editId`, when the field takes a date now.
void VXRecordPickDate(CControlHost* host, int editId, QWidget* parent);
