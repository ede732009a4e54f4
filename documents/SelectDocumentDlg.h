#pragma once

#include "documents/DocumentSets.h"
#include "documents/StorageDoc.h"
#include "platform/ui/Dialog.h"

#include <memory>

class QLabel;
class QTreeWidget;

// "Please Select A Document": a personnel standard document chosen from the tree of document
// groups, previewed, and the name of the new employee document made from it. A previewed
// template is marked in use while it is shown and is never written by the preview.
class CSelectDocumentDlg : public CDialog {
public:
    enum : int { IDC_TREE = 1400, IDC_NEW_NAME = 1403, IDC_PREVIEW_AREA = 1410, IDC_PREVIEW = 1411 };
    // Tree node data: a group or a template.
    enum : int { kGroupNode = 0, kTemplateNode = 1 };

    CSelectDocumentDlg(long empId, QWidget* parent = nullptr);
    ~CSelectDocumentDlg() override;

    // The chosen template and the new document's name, after the dialog ended with Save.
    QString m_strTemplate;
    QString m_strNewName;

    QTreeWidget* Tree() const { return m_pTree; }
    // The text of the preview area ("No Preview Available" without a preview).
    QString PreviewText() const;
    // Selects the template node of that name (tests and keyboard users alike).
    bool SelectTemplate(const QString& description);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void FillTree();
    void ClosePreview();
    void UpdatePreview();
    QString SelectedTemplate() const;

    long m_empId;
    QTreeWidget* m_pTree = nullptr;
    QLabel* m_pPreview = nullptr;
    std::unique_ptr<CRSStdDocs> m_pPreviewSet;
    std::unique_ptr<CStorageDoc> m_pPreviewDoc;
    CInUseLock m_previewLock;
};

inline const QString kNoPreviewAvailable = QStringLiteral("No Preview Available");
inline const QString kNewDocumentNameRequired = QStringLiteral("You must specify a new name for this document");
inline const QString kEmployeeDocumentExists =
    QStringLiteral("A document already exists with the specified name for this employee");
