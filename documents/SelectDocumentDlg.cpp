/*
 * Lets the user choose a template from a tree, shows its text, and hands the choice and a checked
 * new name to the caller. Each change of the tree's current node or click on the preview box runs
 * UpdatePreview, which first closes the old preview, then takes the lock, opens the row and loads
 * the document. ClosePreview gives these up in the opposite order. OnOK stores nothing in the
 * database: it only checks, fills m_strTemplate and m_strNewName and ends the dialog.
 */
#include "SelectDocumentDlg.h"

#include "documents/MergeEngine.h"
#include "documents/StandardDocsView.h"
#include "employee/EmpMergeFile.h"
#include "employee/EmpOleSet.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

// The preview lock uses the table and key that the personnel standard documents window also locks
// by, so a template being edited there is not previewed here.
CSelectDocumentDlg::CSelectDocumentDlg(long empId, QWidget* parent)
    : CDialog(parent), m_empId(empId), m_previewLock(QStringLiteral("[StdDocs]"), {QStringLiteral("[Description]")})
{
    setWindowTitle(QStringLiteral("Please Select A Document"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Documents:")},
        {IDC_TREE,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             m_pTree = new QTreeWidget(p);
             m_pTree->setHeaderHidden(true);
             m_pTree->setMinimumSize(260, 220);
             return m_pTree;
         }},
        {IDC_PREVIEW, ControlKind::Check, QStringLiteral("&Preview")},
        {-1, ControlKind::Static, QStringLiteral("Preview:")},
        {IDC_PREVIEW_AREA,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             m_pPreview = new QLabel(p);
             m_pPreview->setAutoFillBackground(true);
             m_pPreview->setStyleSheet(QStringLiteral("QLabel { background: white; padding: 10px; }"));
             m_pPreview->setAlignment(Qt::AlignCenter);
             m_pPreview->setWordWrap(true);
             m_pPreview->setMinimumSize(260, 160);
             return m_pPreview;
         }},
        {-1, ControlKind::Static, QStringLiteral("&New Document Name:")},
        {IDC_NEW_NAME, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {IDOK, ControlKind::DefButton, QStringLiteral("&Save")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("&Close")},
    });
    // Connected after AddControls because m_pTree exists only once the lambda above has run.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this] { UpdatePreview(); });
}

CSelectDocumentDlg::~CSelectDocumentDlg()
{
    ClosePreview();
}

bool CSelectDocumentDlg::OnInitDialog()
{
    CWaitCursor wait;
    CDialog::OnInitDialog();
    // Written before the tree is filled, so the employee's merge file is there before a template
    // is opened for preview.
    CEmpMergeFile::WriteMergeFile(m_empId, false);
    FillTree();
    // The box is ticked by code, so the preview is brought up to date by an explicit call instead
    // of through OnCommand.
    CheckDlgButton(IDC_PREVIEW, 1);
    UpdatePreview();
    return true;
}

void CSelectDocumentDlg::FillTree()
{
    m_pTree->clear();
    // Every group, in use or not, each with its templates in alphabetical order.
    CDocGroupSet groups;
    // If the groups cannot be read the tree stays empty; SelectedTemplate is then empty and Save
    // does nothing.
    if (!CBaseSet::OpenSet(QStringLiteral("[v-doccat] ORDER BY [v-doccat].DocCat"), &groups, CRecordset::snapshot,
                           CRecordset::readOnly))
        return;
    for (; !groups.IsEOF(); groups.MoveNext()) {
        auto* group = new QTreeWidgetItem(m_pTree, {groups.m_DocCat});
        // The kind is stored in the node because the text alone cannot tell a group from a
        // template of the same name.
        group->setData(0, Qt::UserRole, kGroupNode);
        CStdDocListSet templates;
        // The value is bound to the ? of the query below. A group whose templates cannot be read
        // stays in the tree without children.
        templates.m_params = {groups.m_DocCat};
        if (!CBaseSet::OpenSet(QStringLiteral("[StdDocs] WHERE [Group] = ? ORDER BY [Description]"), &templates,
                               CRecordset::forwardOnly, CRecordset::readOnly))
            continue;
        for (; !templates.IsEOF(); templates.MoveNext()) {
            auto* node = new QTreeWidgetItem(group, {templates.m_Description});
            node->setData(0, Qt::UserRole, kTemplateNode);
        }
    }
    m_pTree->expandAll();
}

// Empty when nothing or a group is current; UpdatePreview and OnOK both take that as no choice.
QString CSelectDocumentDlg::SelectedTemplate() const
{
    const QTreeWidgetItem* item = m_pTree->currentItem();
    if (!item || item->data(0, Qt::UserRole).toInt() != kTemplateNode)
        return QString();
    return item->text(0);
}

// Groups with the same text are passed over: with a group "Letters" holding a template "Letters",
// the template is chosen. A change of the current item also refreshes the preview through the
// connected signal.
bool CSelectDocumentDlg::SelectTemplate(const QString& description)
{
    for (QTreeWidgetItem* item : m_pTree->findItems(description, Qt::MatchExactly | Qt::MatchRecursive)) {
        if (item->data(0, Qt::UserRole).toInt() == kTemplateNode) {
            m_pTree->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

QString CSelectDocumentDlg::PreviewText() const
{
    return m_pPreview->text();
}

// May be called with nothing open, since each pointer is tested. The document goes before the set
// whose field it was loaded from, and the lock goes last, so the template stays marked until both
// are closed.
void CSelectDocumentDlg::ClosePreview()
{
    // The preview only read the template: it is discarded, never written back.
    if (m_pPreviewDoc)
        m_pPreviewDoc->Discard();
    m_pPreviewDoc.reset();
    if (m_pPreviewSet)
        m_pPreviewSet->Close();
    m_pPreviewSet.reset();
    m_previewLock.Release();
    if (m_pPreview)
        m_pPreview->setText(kNoPreviewAvailable);
}

// The old preview is closed even when no new one follows, so this dialog marks one template in use
// at most. The lock taken here is still held on return, for as long as the preview is shown.
void CSelectDocumentDlg::UpdatePreview()
{
    ClosePreview();
    const QString name = SelectedTemplate();
    if (name.isEmpty() || !IsDlgButtonChecked(IDC_PREVIEW))
        return;
    // A template open elsewhere is not previewed (and not said so).
    if (!m_previewLock.Take({name}))
        return;
    CWaitCursor wait;
    // Kept in a member because LoadFirstItem is handed pointers to the set and its m_Document
    // field, which must stay valid while the document exists.
    m_pPreviewSet = std::make_unique<CRSStdDocs>();
    m_pPreviewSet->m_params = {name};
    if (!CBaseSet::OpenSet(QStringLiteral("[StdDocs] where [StdDocs].Description = ?"), m_pPreviewSet.get(), CRecordset::snapshot,
                           CRecordset::readOnly)) {
        ClosePreview();
        return;
    }
    // A null item or an empty text shows kNoPreviewAvailable; the lock and the set are still kept
    // until the next ClosePreview.
    const QByteArray* item = CStorageDoc::LoadFirstItem(m_pPreviewDoc, m_pPreviewSet.get(), &m_pPreviewSet->m_Document);
    const QString text = item ? DocumentPreviewText(*item) : QString();
    m_pPreview->setText(text.isEmpty() ? kNoPreviewAvailable : text);
    m_pPreview->setAlignment(text.isEmpty() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}

bool CSelectDocumentDlg::OnCommand(int id, int code)
{
    if (id == IDC_PREVIEW && code == BN_CLICKED) {
        UpdatePreview();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CSelectDocumentDlg::OnOK()
{
    const QString name = SelectedTemplate();
    if (name.isEmpty())
        return;
    // Must come before the check below: the preview itself marks the template in use, and IsInUse
    // would then refuse the user's own choice.
    ClosePreview();
    if (CRSStdDocs::IsInUse(name)) {
        AfxMessageBox(kDocumentInUseOpen, MB_OK);
        return;
    }
    const QString newName = GetDlgItemText(IDC_NEW_NAME).trimmed();
    // The trimmed name is shown again so that the user sees what is checked: "  Offer " becomes
    // "Offer", and blanks alone count as no name.
    SetDlgItemText(IDC_NEW_NAME, newName);
    if (newName.isEmpty()) {
        AfxMessageBox(kNewDocumentNameRequired, MB_OK);
        return;
    }
    CEmpOleSet existing;
    // The values follow the order of the two ? marks. A name must be new for this employee only;
    // another employee may have a document of the same name.
    existing.m_params = {static_cast<qlonglong>(m_empId), newName};
    if (!CBaseSet::OpenSet(
            QStringLiteral("[EmployeeDocuments] WHERE [EmployeeDocuments].empid = ? AND [EmployeeDocuments].Description = ?"),
            &existing, CRecordset::forwardOnly, CRecordset::readOnly))
        return;
    if (!existing.IsEOF()) {
        AfxMessageBox(kEmployeeDocumentExists, MB_OK);
        return;
    }
    // Set only after the checks have passed, so a refused Save leaves both results untouched.
    m_strTemplate = name;
    m_strNewName = newName;
    EndDialog(IDOK);
}
