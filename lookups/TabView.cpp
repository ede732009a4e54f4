#include "TabView.h"
#include "framework/CommonTexts.h"

#include "framework/AppDatabase.h"
#include "framework/CommandTable.h"
#include "framework/DateText.h"
#include "framework/InUseDelete.h"
#include "lookups/CodeLists.h"
#include "lookups/LookupsCommands.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QSqlError>

namespace {

const QString kEmployeeUse = QStringLiteral("This record is in use by an employee, cannot delete.");

// An employee row holds the code in one of `columns`.
CodeUseCheck EmployeeCheck(std::initializer_list<const char*> columns)
{
    QString where;
    for (const char* column : columns)
        where += (where.isEmpty() ? QString() : QStringLiteral(" OR "))
            + QStringLiteral("[employee].[%1] = ?").arg(QLatin1StringView(column));
    return {QStringLiteral("SELECT [empid] FROM [employee] WHERE ") + where, kEmployeeUse};
}

// A row of `table` holds the code in `column`.
CodeUseCheck TableCheck(const char* table, const char* column, const QString& message)
{
    return {QStringLiteral("SELECT [%2] FROM [%1] WHERE [%1].[%2] = ?").arg(QLatin1StringView(table), QLatin1StringView(column)),
            message};
}

const QString kDeleteQuestion = QStringLiteral("Are you sure you wish to delete this record ?");

// The plain code table its command opens: the command's row gives the window's title and the
// table.
RecordListSpec<CTabSet> CodeTable(unsigned command, std::vector<CodeUseCheck> checks)
{
    const CCommandSpec& row = LookupsCommand(command);
    return {.command = command,
            .title = QString::fromUtf8(row.pszTitle),
            .helpId = CTabView::kHelpContext,
            .fillSQL = QString::fromUtf8(row.pszTable),
            .inUseChecks = std::move(checks),
            .deleteQuestion = kDeleteQuestion};
}

void ShowRefusal(const QString& refusal)
{
    AfxMessageBox(refusal, refusal == kInvalidCharacterMessage ? MB_ICONEXCLAMATION : MB_OK);
}

} // namespace

const std::vector<RecordListSpec<CTabSet>>& LookupTables()
{
    static const std::vector<RecordListSpec<CTabSet>> tables = {
        CodeTable(32771, {EmployeeCheck({"title"})}),
        CodeTable(32773, {EmployeeCheck({"religion"})}),
        CodeTable(32774, {EmployeeCheck({"status"})}),
        CodeTable(32775, {EmployeeCheck({"NOK1Rel", "NOK2Rel"})}),
        CodeTable(32777,
                  {TableCheck("e-jobs", "period", kEmployeeUse),
                   TableCheck("v-profileheader", "frequency",
                              QStringLiteral("This record is in use by a Payroll profile, cannot delete.")),
                   TableCheck("v-salarygrade", "PayPeriod",
                              QStringLiteral("This record is in use by a Salary grade, cannot delete."))}),
        CodeTable(32778, {TableCheck("e-notes", "ncat", kEmployeeUse)}),
        CodeTable(32779, {EmployeeCheck({"nationality"})}),
        CodeTable(32780, {EmployeeCheck({"leavereas"})}),
        CodeTable(32781, {EmployeeCheck({"hometype"})}),
        CodeTable(32782, {EmployeeCheck({"ethnic"})}),
        CodeTable(32783, {EmployeeCheck({"employtype"})}),
        CodeTable(32784, {TableCheck("e-discipline", "ActType", kEmployeeUse)}),
        CodeTable(32786, {TableCheck("e-absence", "absreason", kEmployeeUse)}),
        CodeTable(32787, {TableCheck("e-benefit", "bencode", kEmployeeUse)}),
        CodeTable(32903, {TableCheck("e-qualifications", "Grade", kEmployeeUse)}),
        CodeTable(
            32907,
            {TableCheck("v-holyear", "Profile", QStringLiteral("This profile has a holiday year defined for it, cannot delete.")),
             EmployeeCheck({"HolProfile"})}),
    };
    return tables;
}

const RecordListSpec<CTabSet>* FindLookupTable(const QString& table)
{
    for (const RecordListSpec<CTabSet>& info : LookupTables())
        if (info.fillSQL.compare(table, Qt::CaseInsensitive) == 0)
            return &info;
    return nullptr;
}

// ---- the view ------------------------------------------------------------------

CTabView::CTabView(const QString& table, QWidget* parent) : CFormView(parent), m_strTable(table)
{
    m_pSpec = FindLookupTable(table);
    m_strTitle = m_pSpec ? m_pSpec->title : table;
    AddControls({
        {IDC_TAB_LIST, ControlKind::ListBox, QString(), ControlOptions{.sort = true}},
        {IDC_TAB_ADD, ControlKind::Button, QStringLiteral("&Add...")},
        {IDC_TAB_DELETE, ControlKind::Button, QStringLiteral("D&elete")},
        {IDC_TAB_CLOSE, ControlKind::Button, QStringLiteral("C&lose")},
    });
    m_pList = Item<QListWidget>(IDC_TAB_LIST);
    setWindowTitle(m_strTitle);
}

void CTabView::OnInitialUpdate()
{
    CWaitCursor wait;
    setWindowTitle(m_strTitle);
    m_pSet = &m_set;
    m_pSet->m_pDatabase = CAppDatabase::Get(false);
    m_pSet->m_strTable = m_strTable;
    CFormView::OnInitialUpdate();
    // A table that cannot be opened has been reported; the list stays empty.
    if (CBaseSet::OpenSet(QString(), m_pSet, CRecordset::dynaset, CRecordset::none))
        OnUpdate();
    else
        EnableDelete();
}

void CTabView::OnUpdate()
{
    m_pList->clear();
    for (; !m_pSet->IsEOF(); m_pSet->MoveNext())
        m_pList->addItem(m_pSet->m_keyfield);
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
    EnableDelete();
}

void CTabView::EnableDelete()
{
    EnableItem(IDC_TAB_DELETE, m_pList->count() > 0);
}

void CTabView::OnAdd()
{
    CTabValueDlg dialog(this);
    dialog.setWindowTitle(m_strTitle);
    // The dialog checks the value as typed; what the table refuses is said once it has ended.
    if (dialog.DoModal() != IDOK)
        return;
    AddValue(dialog.m_strValue);
}

bool CTabView::AddValue(const QString& value)
{
    if (m_strTable.compare(QLatin1StringView("[vHolYearProfiles]"), Qt::CaseInsensitive) == 0 && IsDefaultHolidayProfile(value)) {
        AfxMessageBox(QStringLiteral("This Profile is a default profile and cannot be added."), MB_OK);
        return false;
    }
    if (!m_pSet || !m_pSet->IsOpen())
        return true;
    CTransaction transaction(*m_pSet->m_pDatabase);
    try {
        transaction.Started().ThrowIfFailed();
        m_pSet->AddNew();
        m_pSet->m_keyfield = value;
        m_pSet->Update();
    } catch (const CDBException& e) {
        if (m_pSet->IsEditing())
            m_pSet->CancelUpdate();
        transaction.Rollback();
        // Only a code in use is "already there"; any other refusal is the database's own text.
        AfxMessageBox(e.IsDuplicateKey() ? kRecordAlreadyExistsMessage : e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    if (const CResult committed = transaction.Commit(); !committed) {
        AfxMessageBox(committed.Text(), MB_ICONEXCLAMATION);
        return false;
    }
    m_pList->addItem(value);
    try {
        m_pSet->Requery();
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
    }
    const QList<QListWidgetItem*> added = m_pList->findItems(value, Qt::MatchExactly);
    if (!added.isEmpty())
        m_pList->setCurrentItem(added.first());
    EnableDelete();
    return true;
}

void CTabView::AbandonDelete(const QString& error)
{
    AfxMessageBox(error, MB_ICONEXCLAMATION);
    m_pSet->m_strFilter.clear();
    m_pSet->m_params.clear();
    try {
        m_pSet->Requery();
    } catch (const CDBException&) {
    }
}

void CTabView::OnDelete()
{
    QListWidgetItem* item = m_pList->currentItem();
    if (!item || !m_pSet || !m_pSet->IsOpen())
        return;
    const QString value = item->text();
    const int row = m_pList->row(item);
    // This list asks before it checks whether the code is still used.
    if (AfxMessageBox(kDeleteQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    if (m_pSpec) {
        const CodeUse use = FindCodeUse(m_pSpec->inUseChecks, value);
        if (!use.message.isEmpty())
            AfxMessageBox(use.message, MB_ICONEXCLAMATION);
        if (use.Refused())
            return;
    }
    // The set narrowed to the one row of the value, a bound value whatever it holds.
    m_pSet->m_strFilter = QStringLiteral("[keyfield] = ?");
    m_pSet->m_params = {value};
    try {
        m_pSet->Requery();
    } catch (const CDBException& e) {
        AbandonDelete(e.m_strError);
        return;
    }
    // Another user may have deleted it already; then there is nothing left to delete. The
    // checks run again inside the delete's transaction: the code may have been given to a
    // record since they ran above.
    const CResult deleted =
        DeleteUnlessInUse(*m_pSet->m_pDatabase, m_pSpec ? m_pSpec->inUseChecks : std::vector<CodeUseCheck>{}, value, [this] {
            if (!m_pSet->IsEOF())
                m_pSet->Delete();
        });
    if (!deleted) {
        AbandonDelete(deleted.Text());
        return;
    }
    delete m_pList->takeItem(row);
    const int remaining = m_pList->count();
    if (remaining > 0)
        m_pList->setCurrentRow(row < remaining ? row : remaining - 1);
    m_pSet->m_strFilter.clear();
    m_pSet->m_params.clear();
    try {
        m_pSet->Requery();
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
    }
    EnableDelete();
}

void CTabView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        Click(IDC_TAB_CLOSE);
        event->accept();
        return;
    }
    CFormView::keyPressEvent(event);
}

bool CTabView::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_TAB_ADD:
        OnAdd();
        return true;
    case IDC_TAB_DELETE:
        OnDelete();
        return true;
    case IDC_TAB_CLOSE:
        CloseParentFrame(this);
        return true;
    default:
        return false;
    }
}

// ---- the entry dialogs ---------------------------------------------------------

CTabValueDlg::CTabValueDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("Enter Details"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Code:")},
        {IDC_VALUE, ControlKind::Edit},
        {IDOK, ControlKind::DefButton, QStringLiteral("&Save")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

void CTabValueDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CTabValueDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_VALUE, m_strValue);
    DDV_MaxChars(pDX, m_strValue, 50);
    if (!pDX->m_bSaveAndValidate)
        return;
    const QString refusal = TabValueRefusal(m_strValue);
    if (!refusal.isEmpty()) {
        ShowRefusal(refusal);
        pDX->Fail();
    }
}

CHolYearDescDlg::CHolYearDescDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("Holiday Year Description"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Description:")},
        {IDC_VALUE, ControlKind::Edit},
        {IDOK, ControlKind::DefButton, QStringLiteral("&Save")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("&Cancel")},
    });
}

void CHolYearDescDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_VALUE, m_strValue);
    DDV_MaxChars(pDX, m_strValue, 50);
    if (!pDX->m_bSaveAndValidate)
        return;
    const QString refusal = HolYearDescriptionRefusal(m_strValue);
    if (!refusal.isEmpty()) {
        ShowRefusal(refusal);
        pDX->Fail();
    }
}

CTabTitleDlg::CTabTitleDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("Change Tab Title"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("Tab Title:")},
        {IDC_TAB_TITLE, ControlKind::Edit},
        {-1, ControlKind::Static,
         QStringLiteral(
             "Enter the title to appear on the tab.\nYour changes to the title will only take effect once you exit the "
             "program and re-start it.")},
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

void CTabTitleDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TAB_TITLE, m_strValue);
}
