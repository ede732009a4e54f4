#pragma once

#include "framework/BaseWindows.h"
#include "framework/RecordGuard.h"
#include "framework/RecordWrite.h"

class CEmpOleSet;

// "Drag/Drop Options": an employee document's description, notes and whether it is linked
// or embedded. In Add mode it adds the row for the active employee; in Update mode it
// rewrites the current row, whose kind it never changes.
class CDocOptionsDlg : public CBaseDialog, public CRecordSaveParts {
public:
    enum : int { IDC_DESCRIPTION = 1200, IDC_NOTES = 1084, IDC_LINKED = 1233, IDC_EMBEDDED = 1234, IDC_ADVANCED = 1236 };

    explicit CDocOptionsDlg(QWidget* parent = nullptr);

    void SetMode(ERecordMode mode) { m_mode = mode; }
    void SetRecord(CEmpOleSet* set);
    // The document belongs to its employee: his row is locked, and must still be there, when it is saved.
    CRecordGuard SaveGuard() const override;

    bool m_bLinked = false;
    bool m_bLinkAllowed = true;
    bool m_bEmbedAllowed = true;
    QString m_strDescription;
    QString m_strNotes;
    long m_empId = 0;

protected:
    void InitControls() override;
    void LockKeyFields() override;
    bool TransferRecord(bool bSave) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CEmpOleSet* m_pOleSet = nullptr;
    int m_nKind = 1; // 0 linked, 1 embedded
};

// Runs the dialog in Add mode on the set; true when it ended with OK (the row is added).
bool AddDocOptions(CEmpOleSet& set, bool linkAllowed, bool embedAllowed, QWidget* parent = nullptr);
// Runs the dialog in Update mode on the set's current row; true when it ended with OK.
bool EditDocOptions(CEmpOleSet& set, QWidget* parent = nullptr);

inline const QString kDocDescriptionRequired = QStringLiteral("Description must be entered.");
inline const QString kDocOptionsExplanation =
    QStringLiteral("Use linking when you do not want to store the document in the database. Kestro Personnel will only 'link' to "
                   "the document. Use embedding to store a seperate copy of the document in the database.");
