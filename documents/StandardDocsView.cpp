#include "StandardDocsView.h"

#include "employee/EmpMergeFile.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "framework/DateText.h"
#include "framework/ListCtrlEX.h"
#include "lookups/LookupRules.h"
#include "platform/db/DbException.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

const QString kRowSql = QStringLiteral("[StdDocs] where [StdDocs].Description = ?");

bool StdDocExists(const QString& name)
{
    CStdDocListSet set;
    set.m_params = {name};
    return CBaseSet::OpenSet(kRowSql, &set, CRecordset::forwardOnly, CRecordset::readOnly) && !set.IsEOF();
}

} // namespace

// ---- CStdDocNameDlg ----

CStdDocNameDlg::CStdDocNameDlg(QWidget* parent)
    : CDialog(QStringLiteral("Standard Document"),
              {
                  {-1, ControlKind::Static, QStringLiteral("&Name:")},
                  {IDC_NAME, ControlKind::Edit, QString(), QStringLiteral("maxlen=50")},
                  {-1, ControlKind::Static, QStringLiteral("Document &Type:")},
                  {IDC_GROUP, ControlKind::ComboList, QString(), QStringLiteral("sort")},
                  {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
                  {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
              },
              parent)
{
}

bool CStdDocNameDlg::Run()
{
    m_groups.clear();
    CDocGroupSet groups;
    if (!CBaseSet::OpenSet(QStringLiteral("[v-doccat] WHERE [v-doccat].InUse = TRUE ORDER BY [v-doccat].DocCat"), &groups,
                           CRecordset::forwardOnly, CRecordset::readOnly))
        return false;
    for (; !groups.IsEOF(); groups.MoveNext())
        m_groups << groups.m_DocCat;
    if (m_groups.isEmpty()) {
        AfxMessageBox(kNoDocumentGroupMessage, MB_OK);
        return false;
    }
    return DoModal() == IDOK;
}

bool CStdDocNameDlg::OnInitDialog()
{
    if (auto* combo = Item<QComboBox>(IDC_GROUP)) {
        combo->clear();
        combo->addItems(m_groups);
        combo->setCurrentIndex(0);
    }
    CDialog::OnInitDialog();
    if (auto* combo = Item<QComboBox>(IDC_GROUP); combo && m_strGroup.isEmpty())
        combo->setCurrentIndex(0);
    return true;
}

void CStdDocNameDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_CBString(pDX, IDC_GROUP, m_strGroup);
}

void CStdDocNameDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    QString failure;
    if (m_strName.isEmpty())
        failure = kDocumentNameRequired;
    else if (HasInvalidCodeCharacter(m_strName))
        failure = kInvalidCharacterMessage;
    else if (StdDocExists(m_strName))
        failure = kDocumentNameExists;
    if (!failure.isEmpty()) {
        AfxMessageBox(failure, MB_OK);
        if (QWidget* edit = GetDlgItem(IDC_NAME))
            edit->setFocus();
        return;
    }
    EndDialog(IDOK);
}

// ---- CStandardDocsView ----

CStandardDocsView::CStandardDocsView(QWidget* parent)
    : CFormView(parent), m_lock(QStringLiteral("[StdDocs]"), {QStringLiteral("[Description]")})
{
    AddControls({
        {IDC_LIST, ControlKind::Custom, QString(), QString(),
         [this](QWidget* p) {
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_ADD, ControlKind::Button, QStringLiteral("&Add")},
        {IDC_EDIT, ControlKind::Button, QStringLiteral("&Edit")},
        {IDC_COPY, ControlKind::Button, QStringLiteral("&Copy")},
        {IDC_DELETE, ControlKind::Button, QStringLiteral("&Delete")},
        {IDC_CLOSE, ControlKind::Button, QStringLiteral("C&lose")},
    });
    m_pList->SetMultiSelect(true);
    m_pList->SetColumns(QStringLiteral("Document                 ,Group,"));
    setWindowTitle(kStandardDocumentsTitle);
}

CStandardDocsView::~CStandardDocsView()
{
    CloseDocument();
}

void CStandardDocsView::OnInitialUpdate()
{
    CWaitCursor wait;
    // The field names, so that merge fields can be chosen while a template is edited.
    CEmpMergeFile::WriteMergeFile(1, true);
    setWindowTitle(kStandardDocumentsTitle);
    CFormView::OnInitialUpdate();
    FillList();
    m_pList->SelectItem(0);
    UpdateButtons();
}

void CStandardDocsView::FillList()
{
    m_pList->DeleteAllItems();
    CStdDocListSet set;
    if (!CBaseSet::OpenSet(QStringLiteral("[StdDocs] ORDER BY [StdDocs].Description"), &set, CRecordset::forwardOnly,
                           CRecordset::readOnly))
        return;
    for (int row = 0; !set.IsEOF(); set.MoveNext(), ++row) {
        m_pList->SetItemString(row, 0, set.m_Description, u"STRING");
        m_pList->SetItemString(row, 1, set.m_Group, u"STRING");
    }
}

void CStandardDocsView::AppendRow(const QString& name, const QString& group, int selected)
{
    const int row = m_pList->GetItemCount();
    m_pList->SetItemString(row, 0, name, u"STRING");
    m_pList->SetItemString(row, 1, group, u"STRING");
    // The selection stays on the row selected before.
    m_pList->SelectItem(selected < 0 ? 0 : selected);
    UpdateButtons();
}

void CStandardDocsView::UpdateButtons()
{
    const bool any = m_pList->GetItemCount() > 0;
    for (int id : {IDC_EDIT, IDC_DELETE, IDC_COPY})
        EnableItem(id, any);
}

QString CStandardDocsView::SelectedName()
{
    if (m_pList->GetFirstSelected() < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return QString();
    }
    return m_pList->GetItemText(m_pList->GetFirstSelected(), 0);
}

bool CStandardDocsView::OpenRow(const QString& name)
{
    m_pSet = std::make_unique<CRSStdDocs>();
    m_pSet->m_params = {name};
    if (!CBaseSet::OpenSet(kRowSql, m_pSet.get(), CRecordset::dynaset, CRecordset::none) || m_pSet->IsEOF()) {
        m_pSet.reset();
        return false;
    }
    return true;
}

void CStandardDocsView::CloseDocument()
{
    if (m_pDoc) {
        m_pDoc->CloseAndKeep();
        m_pDoc.reset();
    }
    if (m_pSet) {
        m_pSet->Close();
        m_pSet.reset();
    }
    m_lock.Release();
}

void CStandardDocsView::OnAdd()
{
    CloseDocument();
    CStdDocNameDlg names(this);
    if (!names.Run())
        return;
    CWaitCursor wait;
    const int selected = m_pList->GetFirstSelected();
    // The new row is added locked: nobody else opens it before its first close.
    CRSStdDocs add;
    if (!CBaseSet::OpenSet(QStringLiteral("[StdDocs] WHERE 1 = 0"), &add, CRecordset::dynaset, CRecordset::none))
        return;
    add.AddNew();
    add.SetFieldNull(&add.m_Document);
    add.m_Description = names.m_strName;
    add.m_Group = names.m_strGroup;
    add.m_InUse = true;
    if (!add.SafeUpdate())
        return;
    add.Close();
    m_lock.Adopt({names.m_strName});
    if (!OpenRow(names.m_strName)) {
        m_lock.Release();
        return;
    }
    const auto result = CStorageDoc::CreateNewItem(m_pDoc, m_pSet.get(), &m_pSet->m_Document, names.m_strName, this);
    if (result != CStorageDoc::CreateResult::Created) {
        if (result == CStorageDoc::CreateResult::Failed)
            AfxMessageBox(kServerNotFoundMessage, MB_OK);
        // Nothing was made: the table is left as it was before Add.
        if (m_pDoc)
            m_pDoc->Discard();
        m_pDoc.reset();
        m_pSet->SafeDelete();
        m_pSet->Close();
        m_pSet.reset();
        m_lock.Adopt({});
        return;
    }
    AppendRow(names.m_strName, names.m_strGroup, selected);
}

void CStandardDocsView::OnEdit()
{
    CloseDocument();
    const QString name = SelectedName();
    if (name.isEmpty())
        return;
    const int selected = m_pList->GetFirstSelected();
    if (!m_lock.Take({name})) {
        if (CRSStdDocs::IsInUse(name))
            AfxMessageBox(kDocumentInUseOpen, MB_OK);
        return;
    }
    CWaitCursor wait;
    if (!OpenRow(name)) {
        m_lock.Release();
        return;
    }
    CStorageDoc::OpenItem(m_pDoc, m_pSet.get(), &m_pSet->m_Document, name);
    m_pList->SelectItem(selected);
}

void CStandardDocsView::OnDelete()
{
    const QString name = SelectedName();
    if (name.isEmpty())
        return;
    const int row = m_pList->GetFirstSelected();
    CloseDocument();
    if (CRSStdDocs::IsInUse(name)) {
        AfxMessageBox(kDocumentInUseDelete, MB_OK);
        return;
    }
    if (AfxMessageBox(kDeleteRecordQuestion, MB_YESNO) != IDYES)
        return;
    try {
        // A document somebody opened meanwhile is not deleted under them.
        const int deleted = CAppDatabase::Get(false)->ExecuteSQL(QStringLiteral(
            "DELETE FROM [StdDocs] WHERE [StdDocs].[Description] = ? AND ([StdDocs].[InUse] = FALSE OR [StdDocs].[InUse] IS NULL)"),
            {name});
        if (deleted != 1) {
            AfxMessageBox(kDocumentInUseDelete, MB_OK);
            return;
        }
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK);
        return;
    }
    m_pList->DeleteItem(row);
    m_pList->SelectItem(row > 0 ? row - 1 : 0);
    UpdateButtons();
}

void CStandardDocsView::OnCopy()
{
    const QString name = SelectedName();
    CloseDocument();
    if (name.isEmpty())
        return;
    if (CRSStdDocs::IsInUse(name)) {
        AfxMessageBox(kDocumentInUseCopy, MB_OK);
        return;
    }
    CStdDocNameDlg names(this);
    if (!names.Run())
        return;
    CWaitCursor wait;
    const int selected = m_pList->GetFirstSelected();
    CRSStdDocs source;
    source.m_params = {name};
    if (!CBaseSet::OpenSet(kRowSql, &source, CRecordset::forwardOnly, CRecordset::readOnly) || source.IsEOF())
        return;
    CRSStdDocs copy;
    if (!CBaseSet::OpenSet(QStringLiteral("[StdDocs] WHERE 1 = 0"), &copy, CRecordset::dynaset, CRecordset::none))
        return;
    copy.AddNew();
    // A byte-for-byte copy; a source without a document gives a row without one.
    copy.m_Document = source.m_Document;
    copy.SetFieldNull(&copy.m_Document, source.m_Document.isEmpty());
    copy.m_Description = names.m_strName;
    copy.m_Group = names.m_strGroup;
    copy.m_InUse = false;
    if (!copy.SafeUpdate())
        return;
    AppendRow(names.m_strName, names.m_strGroup, selected);
}

bool CStandardDocsView::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_ADD: OnAdd(); return true;
        case IDC_EDIT: OnEdit(); return true;
        case IDC_COPY: OnCopy(); return true;
        case IDC_DELETE: OnDelete(); return true;
        case IDC_CLOSE:
            CloseDocument();
            CloseParentFrame(this);
            return true;
        default: break;
        }
    }
    return CFormView::OnCommand(id, code);
}
