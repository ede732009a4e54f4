#include "CompanyLists.h"

#include "framework/ListCtrlEX.h"
#include "framework/LocSet.h"
#include "framework/LookupCombo.h"
#include "framework/PostSet.h"
#include "framework/RecordExchange.h"
#include "lookups/CodeLists.h"
#include "lookups/DeptSet.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QLineEdit>

namespace {

const QString kDeptInUse = QStringLiteral("This department is in use. Cannot delete.");
const QString kLocInUse = QStringLiteral("This location is in use. Cannot delete.");

CodeDialogSpec CodeDescSpec(const char* caption, const char* codeLabel, int codeId, const char* codeRequired,
                            const char* descLabel, const char* descRequired, bool hasInUse)
{
    CodeDialogSpec spec;
    spec.caption = QString::fromLatin1(caption);
    spec.codeLabel = QString::fromLatin1(codeLabel);
    spec.codeId = codeId;
    spec.codeRequired = QString::fromLatin1(codeRequired);
    spec.descLabel = QString::fromLatin1(descLabel);
    spec.descId = CCodeDescDlg::IDC_DESCRIPTION;
    spec.descRequired = QString::fromLatin1(descRequired);
    spec.hasInUse = hasInUse;
    return spec;
}

const CodeDialogSpec& DeptDialogSpec()
{
    static const CodeDialogSpec spec = CodeDescSpec("Department Maintenance", "&Department:", CDeptDlg::IDC_DEPT_CODE,
                                                    "Department code must be entered.", "D&escription:",
                                                    "Department description must be entered.", true);
    return spec;
}

const CodeDialogSpec& LocDialogSpec()
{
    static const CodeDialogSpec spec = CodeDescSpec("Location Maintenance", "&Location:", CLocDlg::IDC_LOC_CODE,
                                                    "Location code must be entered.", "&Description:",
                                                    "Location description must be entered.", true);
    return spec;
}

template <typename Dialog>
bool RunRecordDialog(CRecordset* set, const QString& mode, QWidget* parent)
{
    Dialog dialog(parent);
    dialog.m_pSet = dynamic_cast<CBaseSet*>(set);
    dialog.m_strMode = mode;
    return dialog.DoModal() == IDOK;
}

} // namespace

const RecordListSpec& DeptListSpec()
{
    static const RecordListSpec spec = [] {
        RecordListSpec s;
        s.command = 32822;
        s.title = QStringLiteral("Department Maintenance");
        s.header = QStringLiteral("Department     ,Description      ,In Use,");
        s.helpId = CDeptDlg::IDD;
        s.positionSQL = QStringLiteral("[v-dept] where [v-dept].deptcode = ?");
        s.sortColumn = QStringLiteral("[DeptCode]");
        s.useChecks = {
            {QStringLiteral("SELECT [DeptCode] FROM [employee] WHERE [employee].[deptcode] = ?"), kDeptInUse},
            {QStringLiteral("SELECT [DeptCode] FROM [v-deptlocover] WHERE [v-deptlocover].[deptcode] = ?"), kDeptInUse + QStringLiteral(" (1)")},
            {QStringLiteral("SELECT [Department] FROM [Vacancy] WHERE [Department] = ?"), kDeptInUse},
        };
        s.confirmation = QStringLiteral("Do you want to permanently delete this department ?");
        return s;
    }();
    return spec;
}

const RecordListSpec& LocListSpec()
{
    static const RecordListSpec spec = [] {
        RecordListSpec s;
        s.command = 32823;
        s.title = QStringLiteral("Location Maintenance");
        s.header = QStringLiteral("Location     ,Description      ,In Use,");
        s.helpId = CLocDlg::IDD;
        s.positionSQL = QStringLiteral("[v-loc] where [v-loc].loccode = ?");
        s.sortColumn = QStringLiteral("[LocCode]");
        s.useChecks = {
            {QStringLiteral("SELECT [LocCode] FROM [employee] WHERE [employee].[loccode] = ?"), kLocInUse},
            {QStringLiteral("SELECT [LocCode] FROM [v-deptlocover] WHERE [v-deptlocover].[loccode] = ?"), kLocInUse + QStringLiteral(" (1)")},
            {QStringLiteral("SELECT [Location] FROM [Vacancy] WHERE [Location] = ?"), kLocInUse},
        };
        s.confirmation = QStringLiteral("Do you want to permanently delete this location ?");
        return s;
    }();
    return spec;
}

const RecordListSpec& PostListSpec()
{
    static const RecordListSpec spec = [] {
        RecordListSpec s;
        s.command = 32776;
        s.title = QStringLiteral("Post Maintenance");
        s.header = QStringLiteral("Post                        ,Positions,");
        s.helpId = CPostDlg::IDD;
        s.positionSQL = QStringLiteral("[v-position] where [v-position].keyfield = ?");
        s.sortColumn = QStringLiteral("[keyfield]");
        // Any job, past or present, keeps its post.
        s.useChecks = {{QStringLiteral("SELECT [position] FROM [e-jobs] WHERE [e-jobs].[Position] = ?"),
                        QStringLiteral("This post is in use. Cannot delete.")}};
        s.confirmation = QStringLiteral("Do you want to permanently delete this post ?");
        return s;
    }();
    return spec;
}

// ---- the list ------------------------------------------------------------------

CRecordCodeList::CRecordCodeList(const RecordListSpec& spec, QWidget* parent) : CBaseList(parent), m_spec(spec)
{
    m_nIDHelp = spec.helpId;
    m_pList = AddListControls(IDC_LOOKUP_LIST);
    setWindowTitle(spec.title);
}

CBaseSet* CRecordCodeList::OnGetRecordset()
{
    if (!m_pSet) {
        m_pSet = NewSet();
        CBaseSet::OpenSet(QString(), m_pSet.get(), CRecordset::dynaset, CRecordset::none);
    }
    return m_pSet.get();
}

int CRecordCodeList::FillList()
{
    return OnGetRecordset() ? 1 : 0;
}

void CRecordCodeList::OnInitialUpdate()
{
    CWaitCursor wait;
    setWindowTitle(m_spec.title);
    CBaseList::OnInitialUpdate();
    m_pList->SetColumns(m_spec.header);
    std::unique_ptr<CBaseSet> set = NewSet();
    // In code order: the list never depends on the order the database keeps its rows in.
    set->m_strSort = m_spec.sortColumn;
    FillListFromSet(QString(), set.get(), m_pList);
    m_pList->SelectItem(0);
}

bool CRecordCodeList::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = m_pList->GetSelectedItem();
    if (*pRow < 0) {
        if (m_spec.selectMessageOnEmptyList || m_pList->GetItemCount() > 0)
            AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    if (set->IsOpen())
        set->Close();
    set->m_params = {m_pList->GetItemText(*pRow, 0)};
    return CBaseSet::OpenSet(m_spec.positionSQL, set, CRecordset::dynaset, CRecordset::none) && !set->IsEOF();
}

void CRecordCodeList::OnAdd()
{
    std::unique_ptr<CBaseSet> set = NewSet();
    AddRecord(set.get(), m_pList, [this](CRecordset* s) { return RunDialog(s, QStringLiteral("ADD")); });
}

void CRecordCodeList::OnUpdate()
{
    std::unique_ptr<CBaseSet> set = NewSet();
    EditRecord(set.get(), m_pList, [this](CRecordset* s) { return RunDialog(s, QStringLiteral("UPDATE")); });
}

void CRecordCodeList::OnDelete()
{
    std::unique_ptr<CBaseSet> set = NewSet();
    int row = -1;
    if (!GetSelectedRecord(set.get(), &row))
        return;
    const CodeUse use = FindCodeUse(m_spec.useChecks, m_pList->GetItemText(row, 0));
    if (!use.message.isEmpty())
        AfxMessageBox(use.message, MB_OK);
    set->Close();
    if (use.Refused())
        return;
    DeleteRecord(set.get(), m_pList, m_spec.confirmation);
}

// ---- code and description dialogs ----------------------------------------------

CCodeDescDlg::CCodeDescDlg(const CodeDialogSpec& spec, QWidget* parent) : CBaseDialog(parent), m_spec(spec)
{
    setWindowTitle(spec.caption);
    AddControls({
        {-1, ControlKind::Static, spec.codeLabel},
        {spec.codeId, ControlKind::Edit},
        {-1, ControlKind::Static, spec.descLabel},
        {spec.descId, ControlKind::Edit},
    });
    if (spec.hasInUse)
        AddControl({IDC_IN_USE_BOX, ControlKind::Check, QStringLiteral("&In Use")});
    AddControls({
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

void CCodeDescDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, m_spec.codeId, m_strCode);
    DDV_MaxChars(pDX, m_strCode, 50);
    DDX_Text(pDX, m_spec.descId, m_strDesc);
    DDV_MaxChars(pDX, m_strDesc, 50);
    if (m_spec.hasInUse)
        DDX_CheckBox(pDX, IDC_IN_USE_BOX, 0, m_bInUse);
    if (!pDX->m_bSaveAndValidate)
        return;
    DDV_Required(pDX, m_spec.codeId, m_spec.codeRequired);
    DDV_NoCharacters(pDX, m_spec.codeId, m_strCode, IDS_INVALID_CHARACTERS_SET);
    if (!m_spec.descRequired.isEmpty())
        DDV_Required(pDX, m_spec.descId, m_spec.descRequired);
    if (m_spec.refuseReserved && IsReservedDeptLocCode(m_strCode)) {
        pDX->PrepareEditCtrl(m_spec.codeId);
        AfxMessageBox(kReservedDeptLocCodeMessage, MB_OK);
        pDX->Fail();
    }
}

bool CCodeDescDlg::TransferRecord(bool bSave)
{
    if (!m_pSet)
        return false;
    if (!bSave) {
        LoadFromSet();
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    StoreToSet();
    return true;
}

void CCodeDescDlg::LockKeyFields()
{
    // A stored code never changes.
    Item<QLineEdit>(m_spec.codeId)->setReadOnly(true);
    GetDlgItem(m_spec.descId)->setFocus();
}

CDeptDlg::CDeptDlg(QWidget* parent) : CCodeDescDlg(DeptDialogSpec(), parent) {}

void CDeptDlg::LoadFromSet()
{
    auto* set = static_cast<CDeptSet*>(m_pSet);
    m_strCode = set->m_DeptCode;
    m_strDesc = set->m_DeptDesc;
    m_bInUse = set->m_InUse;
}

void CDeptDlg::StoreToSet()
{
    auto* set = static_cast<CDeptSet*>(m_pSet);
    set->m_DeptCode = m_strCode;
    set->m_DeptDesc = m_strDesc;
    set->m_InUse = m_bInUse;
}

CLocDlg::CLocDlg(QWidget* parent) : CCodeDescDlg(LocDialogSpec(), parent) {}

void CLocDlg::LoadFromSet()
{
    auto* set = static_cast<CLocSet*>(m_pSet);
    m_strCode = set->m_LocCode;
    m_strDesc = set->m_LocDesc;
    m_bInUse = set->m_InUse;
}

void CLocDlg::StoreToSet()
{
    auto* set = static_cast<CLocSet*>(m_pSet);
    set->m_LocCode = m_strCode;
    set->m_LocDesc = m_strDesc;
    set->m_InUse = m_bInUse;
}

// ---- the post dialog -----------------------------------------------------------

CPostDlg::CPostDlg(QWidget* parent) : CBaseDialog(parent)
{
    setWindowTitle(QStringLiteral("Post Maintenance"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Post:")},
        {IDC_POST, ControlKind::Edit},
        {-1, ControlKind::Static, QStringLiteral("&Reports to:")},
        {IDC_REPORTS_TO, ControlKind::Custom, QString(), QString(),
         [this](QWidget* p) {
             m_pReportsTo = new CLookupCombo(p);
             m_pReportsTo->SetSorted(true);
             return m_pReportsTo;
         }},
        {-1, ControlKind::Static, QStringLiteral("P&ositions:")},
        {IDC_POSITIONS, ControlKind::Edit},
        {-1, ControlKind::Static, QStringLiteral("S&hares:")},
        {IDC_SHARES, ControlKind::Edit},
        {IDC_POST_IN_USE, ControlKind::Check, QStringLiteral("&In Use")},
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

void CPostDlg::LoadData()
{
    // Every post, the edited one included; the blank entry sorts first and is chosen.
    CPostSet posts;
    m_pReportsTo->clear();
    m_pReportsTo->FillFromQuery(&posts, &posts.m_keyfield, 0, QStringLiteral("[v-position]"), true, true);
}

void CPostDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_POST, m_strPost);
    DDV_MaxChars(pDX, m_strPost, 50);
    if (!pDX->m_bSaveAndValidate && !m_strReportsTo.isEmpty() && m_pReportsTo->findText(m_strReportsTo, Qt::MatchFixedString) < 0)
        m_pReportsTo->AddString(m_strReportsTo); // a post no longer in the table stays selectable
    DDX_CBStringExact(pDX, IDC_REPORTS_TO, m_strReportsTo);
    DDV_MaxChars(pDX, m_strReportsTo, 50);
    DDX_Text(pDX, IDC_POSITIONS, m_nPositions);
    DDX_Text(pDX, IDC_SHARES, m_nShares);
    DDX_CheckBox(pDX, IDC_POST_IN_USE, 0, m_bInUse);
    if (!pDX->m_bSaveAndValidate)
        return;
    DDV_Required(pDX, IDC_POST, QStringLiteral("Post name must be entered."));
    DDV_NoCharacters(pDX, IDC_POST, m_strPost, IDS_INVALID_CHARACTERS_SET);
    if (m_nPositions < 0) {
        pDX->PrepareEditCtrl(IDC_POSITIONS);
        AfxMessageBox(QStringLiteral("Number of posts must be equal to or greater than zero."), MB_OK);
        pDX->Fail();
    }
    if (m_nShares < 1) {
        pDX->PrepareEditCtrl(IDC_SHARES);
        AfxMessageBox(QStringLiteral("Number of shares must be greater than zero."), MB_OK);
        pDX->Fail();
    }
}

bool CPostDlg::TransferRecord(bool bSave)
{
    auto* set = dynamic_cast<CPostSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        m_strPost = set->m_keyfield;
        m_strReportsTo = set->m_reportsto;
        m_nPositions = set->m_number;
        m_nShares = set->m_shares;
        m_bInUse = set->m_inuse;
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    set->m_keyfield = m_strPost;
    set->m_reportsto = m_strReportsTo;
    set->m_number = m_nPositions;
    set->m_shares = m_nShares;
    set->m_inuse = m_bInUse;
    return true;
}

void CPostDlg::LockKeyFields()
{
    Item<QLineEdit>(IDC_POST)->setReadOnly(true);
    m_pReportsTo->setFocus();
}

// ---- the three lists -----------------------------------------------------------

void CDeptList::AddListRow(int row, CRecordset* set, const QString& mode)
{
    auto* depts = static_cast<CDeptSet*>(set);
    if (mode == QLatin1StringView("ADD"))
        m_pList->SetItemString(row, 0, depts->m_DeptCode, "STRING");
    m_pList->SetItemString(row, 1, depts->m_DeptDesc, "STRING");
    m_pList->SetItemNumber(row, 2, depts->m_InUse ? 1 : 0, "BOOL", "Yes", "No");
}

std::unique_ptr<CBaseSet> CDeptList::NewSet() const
{
    return std::make_unique<CDeptSet>();
}

bool CDeptList::RunDialog(CRecordset* set, const QString& mode)
{
    return RunRecordDialog<CDeptDlg>(set, mode, this);
}

void CLocList::AddListRow(int row, CRecordset* set, const QString& mode)
{
    auto* locs = static_cast<CLocSet*>(set);
    if (mode == QLatin1StringView("ADD"))
        m_pList->SetItemString(row, 0, locs->m_LocCode, "STRING");
    m_pList->SetItemString(row, 1, locs->m_LocDesc, "STRING");
    m_pList->SetItemNumber(row, 2, locs->m_InUse ? 1 : 0, "BOOL", "Yes", "No");
}

std::unique_ptr<CBaseSet> CLocList::NewSet() const
{
    return std::make_unique<CLocSet>();
}

bool CLocList::RunDialog(CRecordset* set, const QString& mode)
{
    return RunRecordDialog<CLocDlg>(set, mode, this);
}

void CPostList::AddListRow(int row, CRecordset* set, const QString& mode)
{
    auto* posts = static_cast<CPostSet*>(set);
    // An updated post is written again in place: its row is replaced whole.
    if (mode == QLatin1StringView("UPDATE"))
        m_pList->DeleteItem(row);
    m_pList->SetItemString(row, 0, posts->m_keyfield, "STRING");
    m_pList->SetItemNumber(row, 1, posts->m_number, "NUMBER");
}

std::unique_ptr<CBaseSet> CPostList::NewSet() const
{
    return std::make_unique<CPostSet>();
}

bool CPostList::RunDialog(CRecordset* set, const QString& mode)
{
    return RunRecordDialog<CPostDlg>(set, mode, this);
}
