#pragma once

#include "documents/DocumentSets.h"
#include "documents/StorageDoc.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"

#include <memory>

class CListCtrlEX;

// "Standard Document": the name and the document group of a new personnel standard document.
class CStdDocNameDlg : public CDialog {
    Q_OBJECT
public:
    enum : int { IDC_NAME = 1162, IDC_GROUP = 1399 };
    explicit CStdDocNameDlg(QWidget* parent = nullptr);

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
    QStringList m_groups;
};

// The Standard Documents window: the personnel templates by name and group, with Add (a new
// document, opened for editing), Edit, Copy, Delete and Close. A document it opens stays
// open, and its [InUse] set, until the window's next command or its closing, which write it
// back and clear the flag.
class CStandardDocsView : public CFormView {
    Q_OBJECT
public:
    enum : int { IDC_LIST = 1170, IDC_ADD = 1001, IDC_EDIT = 1064, IDC_COPY = 1043, IDC_DELETE = 1002, IDC_CLOSE = 1044 };

    explicit CStandardDocsView(QWidget* parent = nullptr);
    ~CStandardDocsView() override;

    void OnInitialUpdate() override;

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

    CListCtrlEX* m_pList = nullptr;
    std::unique_ptr<CStorageDoc> m_pDoc;
    std::unique_ptr<CRSStdDocs> m_pSet;
    CInUseLock m_lock;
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
