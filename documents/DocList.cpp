/*
 * Keeps the list of document groups: it shows each group with its In Use flag, adds or updates one
 * through a small modal dialog, and deletes one that no document names. The window creates a
 * single recordset on first use and reopens it for the full list, a keyed lookup or an empty set
 * for adding. Each of those statements needs its own parameters, so they are set or cleared before
 * the open. The dialog works on that same set, copying the row into its fields to show it and back
 * only after the input has passed its checks.
 */
#include "DocList.h"

#include "framework/DateText.h"
#include "framework/InUseDelete.h"
#include "framework/ListCtrlEX.h"
#include "lookups/LookupRules.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QLineEdit>

namespace {

// Takes one parameter, the group's name, so a set opened with it must hold exactly one value in
// m_params.
const QString kGroupRowSql = QStringLiteral("[v-doccat] where [v-doccat].doccat = ?");

} // namespace

const std::vector<CodeUseCheck>& DocGroupUseChecks()
{
    // Built on the first call and kept for the life of the program, so the reference returned
    // stays valid. Each statement takes the group's name as its one parameter.
    static const std::vector<CodeUseCheck> checks{
        {QStringLiteral("SELECT [Description] FROM [StdDocs] WHERE [StdDocs].[Group] = ?"), kGroupInUseMessage},
        {QStringLiteral("SELECT [empid] FROM [EmployeeDocuments] WHERE [EmployeeDocuments].[DocCat] = ?"), kGroupInUseMessage}};
    return checks;
}

CodeListDeclaration DocGroupCodeList()
{
    // Built from the same row statement and checks as the window's own lookup and delete, so that
    // both sides agree on which row is the group and what counts as a use of it.
    return CodeListFromStatements(kGroupRowSql, QStringLiteral("[v-doccat]"), DocGroupUseChecks());
}

// ---- CDocGroupDlg ----

CDocGroupDlg::CDocGroupDlg(QWidget* parent) : CBaseDialog(parent)
{
    setWindowTitle(QStringLiteral("Document Group Maintenance"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Description:")},
        {IDC_DESCRIPTION, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {IDC_IN_USE, ControlKind::Check, QStringLiteral("&In Use")},
        {IDOK, ControlKind::DefButton, QStringLiteral("&Save")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

bool CDocGroupDlg::Add(CRecordset* set)
{
    CDocGroupDlg dialog;
    dialog.m_mode = ERecordMode::Add;
    // A set of another kind gives null here; TransferRecord then finds no group set and returns
    // false.
    dialog.m_pSet = dynamic_cast<CBaseSet*>(set);
    return dialog.DoModal() == IDOK;
}

bool CDocGroupDlg::Update(CRecordset* set)
{
    CDocGroupDlg dialog;
    dialog.m_mode = ERecordMode::Update;
    dialog.m_pSet = dynamic_cast<CBaseSet*>(set);
    return dialog.DoModal() == IDOK;
}

void CDocGroupDlg::LockKeyFields()
{
    // Documents refer to their group by its name, and GetSelectedRecord finds the row by it, so a
    // changed name would cut those documents off from their group.
    if (auto* edit = Item<QLineEdit>(IDC_DESCRIPTION))
        edit->setReadOnly(true);
}

void CDocGroupDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DESCRIPTION, m_strName);
    DDX_Check(pDX, IDC_IN_USE, m_bInUse);
    // The checks below concern only what the user typed; filling the controls from a stored row
    // ends here.
    if (!pDX->m_bSaveAndValidate)
        return;
    if (m_strName.isEmpty()) {
        AfxMessageBox(kGroupNameRequired, MB_OK);
        pDX->Fail();
    }
    DDV_MaxChars(pDX, m_strName, 50);
    if (HasInvalidCodeCharacter(m_strName)) {
        AfxMessageBox(kInvalidCharacterMessage, MB_OK);
        pDX->Fail();
    }
}

bool CDocGroupDlg::TransferRecord(bool bSave)
{
    auto* groups = dynamic_cast<CDocSet*>(m_pSet);
    if (!groups)
        return false;
    if (!bSave) {
        m_strName = groups->m_DocCat;
        m_bInUse = groups->m_InUse ? 1 : 0;
        UpdateData(false);
        return true;
    }
    // Input that fails the exchange leaves before the set's fields are touched.
    if (!UpdateData(true))
        return false;
    groups->m_DocCat = m_strName;
    groups->m_InUse = m_bInUse != 0;
    return true;
}

// ---- CDocList ----

CDocList::CDocList(QWidget* parent) : CBaseList(parent)
{
    m_nIDHelp = 318;
    m_pList = AddListControls(IDC_LIST);
    setWindowTitle(kDocumentGroupsTitle);
}

CDocSet* CDocList::OnGetRecordset()
{
    if (!m_pSet)
        m_pSet = std::make_unique<CDocSet>();
    return m_pSet.get();
}

void CDocList::OnInitialUpdate()
{
    CWaitCursor wait;
    setWindowTitle(kDocumentGroupsTitle);
    CBaseList::OnInitialUpdate();
    m_pList->SetColumns(QStringLiteral("Description                    ,In Use,"));
    CDocSet* set = OnGetRecordset();
    // The set may still carry the name from an earlier lookup, and the statement below has no
    // placeholder for it.
    set->m_params.clear();
    FillListFromSet(QStringLiteral("[v-doccat] ORDER BY [v-doccat].DocCat"), set, m_pList);
    // The list now holds its own copy of the rows, so the set need not stay open while the window
    // is shown.
    if (set->IsOpen())
        set->Close();
    m_pList->SelectItem(0);
    UpdateButtons(m_pList);
}

void CDocList::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    auto* groups = static_cast<CDocSet*>(set);
    // An update replaces the line: the old one goes and the new values are written at the same
    // index.
    if (mode == ERecordMode::Update)
        m_pList->DeleteItem(row);
    m_pList->SetItemString(row, 0, groups->m_DocCat, ListCellType::String);
    m_pList->SetItemNumber(row, 1, groups->m_InUse ? 1 : 0, ListCellType::Bool, u"Yes", u"No");
}

bool CDocList::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = m_pList->GetSelectedItem();
    if (*pRow < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    if (set->IsOpen())
        set->Close();
    // The text in the first column is the row's key, cut to the 50 characters that the dialog
    // allows for a name.
    set->m_params = {m_pList->GetItemText(*pRow, 0).left(50)};
    // A group deleted by another user since the list was filled opens as an empty set, so the
    // result is false just as for a failed open.
    return CBaseSet::OpenSet(kGroupRowSql, set, CRecordset::dynaset, CRecordset::none) && !set->IsEOF();
}

void CDocList::OnAdd()
{
    CDocSet* set = OnGetRecordset();
    set->m_params.clear();
    // The condition matches no row: the set is opened only to have the new group added to it.
    AddRecordSQL(set, m_pList, &CDocGroupDlg::Add, QStringLiteral("[v-doccat] WHERE 1 = 0"));
}

void CDocList::OnUpdate()
{
    EditRecord(OnGetRecordset(), m_pList, &CDocGroupDlg::Update);
}

void CDocList::OnDelete()
{
    CDocSet* set = OnGetRecordset();
    int row = -1;
    if (!GetSelectedRecord(set, &row))
        return;
    // Copied before the set is closed, as the checks and the delete's guard both need the name.
    const QString group = set->m_DocCat;
    set->Close();
    // This early look spares the user the question when the group is plainly in use.
    const CodeUse use = FindCodeUse(DocGroupUseChecks(), group);
    if (!use.message.isEmpty())
        AfxMessageBox(use.message, MB_OK);
    if (use.Refused())
        return;
    // Checked again in the delete's own transaction, the group's row locked first: a document
    // another user saved while the question showed is found, one being saved waited for.
    DeleteRecord(set, m_pList, kDeleteGroupQuestion,
                 CodeInUseGuard(QStringLiteral("[v-doccat]"), QStringLiteral("[DocCat]"), group, DocGroupUseChecks()));
    if (set->IsOpen())
        set->Close();
}
