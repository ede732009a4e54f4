#pragma once

#include "documents/DocumentSets.h"
#include "documents/StorageDoc.h"
#include "framework/HelpContext.h"
#include "framework/ViewCommands.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"

#include <memory>

class CListCtrlEX;

// What the personnel and the recruitment standard documents windows differ in.
struct StdDocsKind {
    QString table;      // "[StdDocs]" or "[VXStdDoc]"
    bool groups = true; // documents belong to document groups
    QString title;
    unsigned helpId = 0; // the window's form
    QString columns;
    bool multiSelect = true;
    bool askWhenInUse = false; // asked (Yes goes on) rather than refused
    bool selectNew = false;    // the new row is selected after Add and Copy
    QString nameDialogTitle;
    QString nameRequired;
    QString nameExists;
    QString serverMissing;
};
const StdDocsKind& PersonnelStdDocs();
const StdDocsKind& RecruitmentStdDocs();

// "Standard Document": the name and the document group of a new personnel standard document.
class CStdDocNameDlg : public CDialog {
public:
    enum : int { IDC_NAME = 1162, IDC_GROUP = 1399 };
    explicit CStdDocNameDlg(const StdDocsKind& kind = PersonnelStdDocs(), QWidget* parent = nullptr);

    // Runs the dialog; false when it was cancelled, or (after saying so) when no document
    // group is in use.
    bool Run();

    QString m_strName;
    QString m_strGroup;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    const StdDocsKind& m_kind;
    QStringList m_groups;
};

// The Standard Documents window: the personnel templates by name and group, with Add (a new
// document, opened for editing), Edit, Copy, Delete and Close. A document it opens stays
// open, and its [InUse] set, until the window's next command or its closing, which write it
// back and clear the flag.
class CStandardDocsView : public CFormView, public CViewCommands {
public:
    enum : int { IDC_LIST = 1170, IDC_ADD = 1001, IDC_EDIT = 1064, IDC_COPY = 1043, IDC_DELETE = 1002, IDC_CLOSE = 1044 };

    explicit CStandardDocsView(QWidget* parent = nullptr) : CStandardDocsView(PersonnelStdDocs(), parent) { }
    CStandardDocsView(const StdDocsKind& kind, QWidget* parent);
    ~CStandardDocsView() override;

    void OnInitialUpdate() override;
    // F1 opens the topic of the window's form.
    unsigned OnCommandHelp() override { return kResourceHelpBase + m_kind.helpId; }

    void OnAdd();
    void OnEdit();
    void OnCopy();
    void OnDelete();
    // Writes the open document back into its row and clears its [InUse].
    void CloseDocument();

    CListCtrlEX* List() const { return m_pList; }
    CStorageDoc* OpenDocument() const { return m_pDoc.get(); }

protected:
    bool OnCommand(int id, int code) override;

private:
    void FillList();
    void UpdateButtons();
    void AppendRow(const QString& name, const QString& group, int selected);
    // The selected row's name; empty, after "Please select a line.", when none is selected.
    QString SelectedName();
    bool OpenRow(const QString& name);
    bool IsInUse(const QString& name) const;
    // A document in use: refused with `refusal`, or (recruitment) asked about; true to go on.
    bool GoOnWhenInUse(const QString& refusal, const char* verb) const;

    const StdDocsKind& m_kind;
    CListCtrlEX* m_pList = nullptr;
    std::unique_ptr<CStorageDoc> m_pDoc;
    std::unique_ptr<CBaseSet> m_pSet;
    QByteArray* m_pDocument = nullptr;
    CInUseLock m_lock;
};

// The Recruitment Standard Documents window: the same commands on [VXStdDoc], without groups.
class CVXStandardDocsView : public CStandardDocsView {
public:
    explicit CVXStandardDocsView(QWidget* parent = nullptr) : CStandardDocsView(RecruitmentStdDocs(), parent) { }
};

inline const QString kStandardDocumentsTitle = QStringLiteral("Standard Documents");
inline const QString kDocumentInUseOpen = QStringLiteral("Document is in use and cannot be opened");
inline const QString kDocumentInUseDelete = QStringLiteral("Document is in use and cannot be deleted");
inline const QString kDocumentInUseCopy = QStringLiteral("Document is in use and cannot be copied");
inline const QString kDeleteRecordQuestion = QStringLiteral("Are you sure you wish to delete this record?");
inline const QString kNoDocumentGroupMessage =
    QStringLiteral("You must define at least one document group before you can add a document.");
inline const QString kDocumentNameRequired = QStringLiteral("You must specify a name for this document");
inline const QString kDocumentNameExists = QStringLiteral("A document already exists with the specified name");
inline const QString kServerNotFoundMessage = QStringLiteral("Failed to create item.  Server application not found.");
inline const QString kInUseQuestion = QStringLiteral(
    "It appears that this document is currently being edited by another user. \nWe recommend that you do not try to %1 it until "
    "they have finished.\n\nAttempt to %1 the document anyway?");
