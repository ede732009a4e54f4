#pragma once

#include "documents/StorageDoc.h"
#include "employee/EmpOleSet.h"
#include "framework/BaseWindows.h"

#include <memory>

class CListCtrlEX;
class CListPlace;

// The Documents tab of the employee window: the documents kept with the employee. Std Doc
// makes one from a standard document, filled with the employee's data; Insert stores or
// links a document; Activate opens one; Properties edits its description and notes. A
// document made from a standard document is marked in use while it is open, until the page
// is activated again, another button closes it, or the page goes.
class CDocumentsPage : public CBasePage {
public:
    enum : int {
        IDC_DOC_LIST = 1170,
        IDC_STD_DOC = 1397,
        IDC_INSERT = 1396,
        IDC_RUN_EXPLORER = 1003,
        IDC_PROPERTIES = 1001,
        IDC_ACTIVATE = 1064,
        IDC_DOC_DELETE = 1002,
        IDC_DOC_DESIGNER = 1280,
    };

    explicit CDocumentsPage(QWidget* parent = nullptr);
    ~CDocumentsPage() override;

    bool OnSetActive() override;
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
    void UpdateListButtons(CListCtrlEX* list) override;
    void OnDesignerMode(bool designer) override;

    void OnActivate();
    void OnProperties();
    void OnDelete();
    void OnRunExplorer();
    void OnInsert();
    void OnStdDoc();
    // Writes the standard document open from this page back into its row and clears its
    // [InUse].
    bool OpenHeldRow();
    void CloseOpenDocument();

    CListCtrlEX* List() const;
    CStorageDoc* OpenDocument() const { return m_pDoc.get(); }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    bool ReadOnly() const;
    bool Refill();
    // Positions the employee window's document set on the selected row; false when there is
    // none (said so) or it cannot be read.
    bool PositionDocSet();
    void InsertFromChoice(const CStorageDoc::InsertChoice& choice);

    CListPlace* m_pListPlace = nullptr;
    std::unique_ptr<CEmpOleSet> m_pSet;
    std::unique_ptr<CStorageDoc> m_pDoc;
    CInUseLock m_lock;
};

inline const QString kStandardDocumentClass = QStringLiteral("Standard Document");
inline const QString kDocumentsSelectLine = QStringLiteral("Please select a line.");
inline const QString kDeleteLinkQuestion = QStringLiteral("Do you want to delete the link %s has to this document ?");
inline const QString kDeleteEmbeddedQuestion = QStringLiteral("Do you want to delete this document embedded in %s ?");
