/*
 * Keeps training budgets, each identified by year, holder and type, with a total and one amount
 * per period. The list opens a record by its key. Adding asks for the key first, and adding and
 * editing then share a sheet of two pages. The Periods page changes amounts and passes the new
 * total to the Main page, which owns the key, the total and any save error. On saving, the Main
 * page's checks come first and the Periods page then rewrites the period rows on the same
 * connection. Deleting removes both kinds of row in one transaction, unless costs are charged to
 * the budget.
 */
#include "TrainingBudgets.h"

#include "TrainingCosts.h"
#include "TrainingLogging.h"

#include "framework/AmountDlg.h"
#include "framework/AppDatabase.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "lookups/TabSets.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QSqlQuery>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

enum : unsigned { IDS_BUDGET_AMOUNT_CAPTION = 227, IDS_BUDGET_PERIOD_AMOUNT = 228, IDS_BUDGET_TOTAL_AMOUNT = 229 };

// The comma expression exists only to run RegisterStrings while statics are initialised, so the
// texts are in place before a dialog asks for them by number. The bool itself carries no
// information.
const bool g_trainingBudgetStrings =
    (RegisterStrings({
         {IDS_BUDGET_AMOUNT_CAPTION, u"Enter Amount"_s},
         {IDS_BUDGET_PERIOD_AMOUNT, u"Enter the new amount for this period."_s},
         {IDS_BUDGET_TOTAL_AMOUNT, u"Enter total budget for the budget year.\nN.B. Amounts for all periods will be changed."_s},
     }),
     true);

const QString kTrainingBudgetSelectLine = u"Please select a line."_s;

// A date as the database gives it (text, date or date and time) as a date.
QDate TrainingBudgetDate(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return DbDate::DayOf(value.toString());
}

QString TrainingBudgetDisplayDate(const QDate& date)
{
    // A missing or unreadable date becomes an empty text, so its cell in the list stays blank.
    return date.isValid() ? date.toString(u"dd/MM/yyyy"_s) : QString();
}

} // namespace

// ---- CTrainingBudgetSet -----------------------------------------------------------------

CTrainingBudgetSet::CTrainingBudgetSet(CDatabase* connection) : CBaseSet(connection)
{
}

// Only the budget's own row goes through this record. The amounts per period live in
// Period_TrainingBudget, which the Periods page reads and writes with its own SQL.
void CTrainingBudgetSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[BudgetHolder]", m_BudgetHolder);
    RFX_Text(pFX, "[BudgetType]", m_BudgetType);
    RFX_Text(pFX, "[BudgetYear]", m_BudgetYear);
    RFX_Double(pFX, "[TrainingBudget]", m_TrainingBudget);
}

// Divides a total into one amount per period. For 100.00 over 12 periods, 10000 pence give a share
// of 833, so eleven periods get 8.33 and the last gets 10000 - 9163 = 837 pence, or 8.37. A total
// smaller than a penny per period goes wholly to the last one: 0.05 over 12 gives eleven zeros and
// 0.05.
std::vector<double> SplitBudgetAmount(double total, int periods)
{
    std::vector<double> amounts;
    // Without periods the result is empty. Going on would divide by zero and take the last element
    // of an empty vector.
    if (periods <= 0)
        return amounts;
    // Whole pence throughout: the share is cut, not rounded, and the last period takes
    // what the others leave, so nothing is lost or gained to rounding.
    const long long pence = std::llround(total * 100.0);
    const long long share = pence / periods;
    amounts.assign(size_t(periods), double(share) / 100.0);
    amounts.back() = double(pence - share * (periods - 1)) / 100.0;
    return amounts;
}

// Gives each period of a year its start and end as display texts. Only end dates are stored per
// period, so each start is worked out as the day after the previous end, and the first is the
// year's own start. A year starting 01/04/2024 with ends 30/04/2024 and 31/05/2024 gives 01/04 to
// 30/04, then 01/05 to 31/05.
std::vector<BudgetYearPeriod> BudgetYearPeriods(CDatabase& db, const QString& year)
{
    std::vector<BudgetYearPeriod> periods;
    QDate start = TrainingBudgetDate(db.ScalarQuery(u"SELECT StartDate FROM ValidBudgetYear WHERE BudgetYear = ?"_s, {year}));
    // The order by end date is essential, because each row's start comes from the row before it.
    QSqlQuery q = db.Prepare(u"SELECT EndDate FROM ValidBudgetYearPeriod WHERE BudgetYear = ? ORDER BY EndDate"_s);
    db.Exec(q, {year});
    while (q.next()) {
        const QDate end = TrainingBudgetDate(q.value(0));
        periods.push_back({TrainingBudgetDisplayDate(start), TrainingBudgetDisplayDate(end)});
        // An invalid end date stays invalid when a day is added, so the following period then
        // shows no start either.
        start = end.addDays(1);
    }
    return periods;
}

// ---- CTrainingBudgetKeyDlg --------------------------------------------------------------

namespace {

// Describes a lookup list that is built later, when the dialog calls the factory with its parent.
// The list sorts itself, which is why the queries that fill it need no ORDER BY.
CControlSpec TrainingBudgetSortedList(int id)
{
    return CControlSpec(id, ControlKind::Custom, QString(), {}, [](QWidget* parent) {
        auto* combo = new CLookupCombo(parent);
        combo->SetSorted(true);
        // Wide enough for a holder's or type's name before any is listed.
        combo->setMinimumContentsLength(24);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return combo;
    });
}

// Refills one list from a query. The query must name its column keyfield, since that is the field
// read here, and this lets one kind of recordset serve years, holders and types alike. Clearing
// first keeps a second fill from doubling the entries.
void TrainingBudgetFill(CControlHost* host, int id, const QString& sql)
{
    auto* combo = host->Item<CLookupCombo>(id);
    if (!combo)
        return;
    combo->clear();
    CTabSet set;
    combo->FillFromSetColumn(&set, &set.m_keyfield, 0, sql, false, true);
}

} // namespace

CTrainingBudgetKeyDlg::CTrainingBudgetKeyDlg(QWidget* parent)
    : CDialog(u"New Training Budget"_s,
              {
                  {-1, ControlKind::Static, u"&Budget Year:"_s},
                  TrainingBudgetSortedList(IDC_BUDGET_YEAR),
                  {-1, ControlKind::Static, u"B&udget Holder:"_s},
                  TrainingBudgetSortedList(IDC_BUDGET_HOLDER),
                  {-1, ControlKind::Static, u"Bu&dget Type:"_s},
                  TrainingBudgetSortedList(IDC_BUDGET_TYPE),
                  {IDOK, ControlKind::DefButton, u"OK"_s},
                  {IDCANCEL, ControlKind::Button, u"Cancel"_s},
              },
              parent)
{
}

// Every budget year is offered, but only those holders and types that are marked as in use, so a
// new budget is not started for a retired one.
bool CTrainingBudgetKeyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TrainingBudgetFill(this, IDC_BUDGET_YEAR, u"SELECT BudgetYear AS [keyfield] FROM ValidBudgetYear"_s);
    TrainingBudgetFill(this, IDC_BUDGET_HOLDER, u"SELECT BudgetHolder AS [keyfield] FROM ValidBudgetHolder WHERE InUse = TRUE"_s);
    TrainingBudgetFill(this, IDC_BUDGET_TYPE, u"SELECT BudgetType AS [keyfield] FROM ValidBudgetType WHERE InUse = TRUE"_s);
    return true;
}

// All three choices are required because together they form the key by which the sheet, the list
// and the period rows find a budget.
void CTrainingBudgetKeyDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_BUDGET_YEAR, m_strBudgetYear);
    DDX_CBString(pDX, IDC_BUDGET_HOLDER, m_strBudgetHolder);
    DDX_CBString(pDX, IDC_BUDGET_TYPE, m_strBudgetType);
    DDV_Required(pDX, IDC_BUDGET_YEAR, u"Budget Year name must be entered."_s);
    DDV_Required(pDX, IDC_BUDGET_HOLDER, u"Budget Holder must be entered."_s);
    DDV_Required(pDX, IDC_BUDGET_TYPE, u"Budget Type must be entered."_s);
}

// Looks for an existing budget before the sheet opens, so the user learns of a duplicate before
// entering amounts. The dialog stays open to let another key be chosen. Nothing is reserved here,
// so the Main page looks again when it saves.
void CTrainingBudgetKeyDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    const RowAnswer exists = AnyRow(u"SELECT BudgetYear FROM TrainingBudget WHERE BudgetYear = ? AND BudgetHolder = ? AND "
                                    "BudgetType = ?"_s,
                                    {m_strBudgetYear, m_strBudgetHolder, m_strBudgetType});
    // A failed query says nothing about whether the key is free, so the dialog does not go on as
    // if it were.
    if (exists == RowAnswer::Failed)
        return;
    if (exists == RowAnswer::Yes) {
        AfxMessageBox(kTrainingBudgetExistsMessage, MB_OK);
        return;
    }
    EndDialog(IDOK);
}

// ---- CTrainingBudgetMainPage ------------------------------------------------------------

CTrainingBudgetMainPage::CTrainingBudgetMainPage(QWidget* parent) : CMaintPage(u"Main"_s, parent)
{
    // The key is fixed before this page appears, by the key dialog or by the record read. If it
    // could be edited here, the checks and writes of a save would go to a different budget from
    // the one opened.
    const ControlOptions readOnly{.readOnly = true};
    AddControls({
        {-1, ControlKind::Static, u"&Budget Year:"_s},
        {IDC_BUDGET_YEAR, ControlKind::Edit, QString(), readOnly},
        {-1, ControlKind::Static, u"B&udget Holder:"_s},
        {IDC_BUDGET_HOLDER, ControlKind::Edit, QString(), readOnly},
        {-1, ControlKind::Static, u"Bu&dget Type:"_s},
        {IDC_BUDGET_TYPE, ControlKind::Edit, QString(), readOnly},
        {-1, ControlKind::Static, u"&Total Budget:"_s},
        {IDC_TOTAL, ControlKind::Edit, QString(), readOnly},
    });
}

void CTrainingBudgetMainPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_BUDGET_YEAR, m_strBudgetYear);
    DDX_Text(pDX, IDC_BUDGET_HOLDER, m_strBudgetHolder);
    DDX_Text(pDX, IDC_BUDGET_TYPE, m_strBudgetType);
    // The total is changed only through the Periods page, never read back from its text.
    if (!pDX->m_bSaveAndValidate)
        SetDlgItemText(IDC_TOTAL, QString::asprintf("%0.2f", m_dTotal));
}

// Moves the budget between the record and the page, in the direction given by bSave. A save first
// makes sure that the budget is still free to add, or unchanged since it was read, and only then
// fills the record. When one of these checks fails, the reason is left in m_writeError and the
// result is false; the sheet shows the message later. The set must be a CTrainingBudgetSet, as the
// cast does not check it.
bool CTrainingBudgetMainPage::TransferRecord(bool bSave, CRecordset* set)
{
    auto* budget = static_cast<CTrainingBudgetSet*>(set);
    if (!bSave) {
        m_strBudgetYear = budget->m_BudgetYear;
        m_strBudgetHolder = budget->m_BudgetHolder;
        m_strBudgetType = budget->m_BudgetType;
        m_dTotal = budget->m_TrainingBudget;
        // Remembers the total as read, because m_dTotal moves with every change on the Periods
        // page and could not show later whether someone else had saved.
        m_dReadTotal = m_dTotal;
        UpdateData(false);
        return true;
    }
    // A page whose window was never created has no fields to read, so its members are used as they
    // are.
    if (IsCreated() && !UpdateData(true))
        return false;
    const auto* sheet = qobject_cast<const CMaintSheet*>(GetSheet());
    const QVariantList key{m_strBudgetYear, m_strBudgetHolder, m_strBudgetType};
    try {
        CDatabase& db = *budget->m_pDatabase;
        if (sheet && sheet->IsAddMode()) {
            // Another user may have added the same budget since the key was chosen.
            if (!db.ScalarQuery(u"SELECT BudgetYear FROM TrainingBudget WHERE BudgetYear = ? AND BudgetHolder = ? AND "
                                "BudgetType = ?"_s,
                                key)
                     .isNull()) {
                m_writeError = kTrainingBudgetExistsMessage;
                m_writeErrorType = MB_OK;
                return false;
            }
        } else {
            // Another save of the budget waits here until this one ends, or this one until
            // the other's has; then the budget must still be as the sheet read it.
            db.ExecuteSQL(u"UPDATE TrainingBudget SET TrainingBudget = TrainingBudget WHERE BudgetYear = ? AND "
                          "BudgetHolder = ? AND BudgetType = ?"_s,
                          key);
            const QVariant stored = db.ScalarQuery(
                u"SELECT TrainingBudget FROM TrainingBudget WHERE BudgetYear = ? AND BudgetHolder = ? AND BudgetType = ?"_s, key);
            // A budget deleted in the meantime gives null and counts as changed. Totals are
            // compared in whole pence so that tiny floating-point differences do not matter: if
            // 1200.00 was read and 1500.00 is now stored, 150000 differs from 120000 and the save
            // is refused.
            if (stored.isNull() || std::llround(stored.toDouble() * 100.0) != std::llround(m_dReadTotal * 100.0)) {
                m_writeError = kTrainingBudgetChangedMessage;
                m_writeErrorType = MB_ICONEXCLAMATION;
                return false;
            }
        }
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Checking a training budget before its save failed:" << e.m_strError;
        m_writeError = e.m_strError;
        m_writeErrorType = MB_ICONEXCLAMATION;
        return false;
    }
    budget->m_BudgetYear = m_strBudgetYear;
    budget->m_BudgetHolder = m_strBudgetHolder;
    budget->m_BudgetType = m_strBudgetType;
    budget->m_TrainingBudget = m_dTotal;
    return true;
}

// ---- CTrainingBudgetPeriodsPage ---------------------------------------------------------

CTrainingBudgetPeriodsPage::CTrainingBudgetPeriodsPage(CTrainingBudgetMainPage& mainPage, QWidget* parent)
    : CMaintPage(u"Periods"_s, parent), m_mainPage(mainPage)
{
    AddControls({
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // The pointer is set when AddControls builds the list, and the column setup below
             // depends on it having been built by then.
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_AUTO_SPLIT, ControlKind::Button, u"&Auto-split..."_s},
        {IDC_UPDATE_PERIOD, ControlKind::Button, u"&Update..."_s},
    });
    m_pList->SetColumns(u"Period,Start Date,End Date,#R#Amount,"_s);
    // Every column shows whole: two dates and the largest amount side by side.
    const QFontMetrics metrics(m_pList->font());
    m_pList->setMinimumWidth(metrics.horizontalAdvance(u"Period  00/00/0000  00/00/0000  9999999.99"_s)
                             + 8 * metrics.averageCharWidth() + 2 * m_pList->frameWidth() + 20);
    // The list can request commands itself. Only the update command is acted on here, through the
    // same handler as the button.
    connect(m_pList, &CListCtrlEX::commandRequested, this, [this](int id) {
        if (id == IDC_UPDATE_PERIOD)
            OnUpdatePeriod();
    });
}

// Builds the rows from the year's number of periods for a new budget, or from the stored amounts
// for an existing one, and then adds the dates to both. The Main page must already hold the key,
// as every query here uses it.
bool CTrainingBudgetPeriodsPage::OnInitDialog()
{
    CWaitCursor wait;
    const bool result = CMaintPage::OnInitDialog();
    m_pList->DeleteAllItems();
    const auto* sheet = qobject_cast<const CMaintSheet*>(GetSheet());
    const bool adding = !sheet || sheet->IsAddMode();
    CDatabase* db = CAppDatabase::Get(false);
    try {
        if (adding) {
            // A year that is not found gives a null value, which converts to 0 and leaves the list
            // without rows.
            const int periods =
                db->ScalarQuery(u"SELECT Periods FROM ValidBudgetYear WHERE BudgetYear = ?"_s, {m_mainPage.m_strBudgetYear})
                    .toInt();
            for (int i = 0; i < periods; ++i) {
                m_pList->SetItemNumber(i, 0, i + 1, ListCellType::Number);
                m_pList->SetItemNumber(i, 3, 0.0, ListCellType::Currency);
            }
        } else {
            QSqlQuery q =
                db->Prepare(u"SELECT Period, Amount FROM Period_TrainingBudget WHERE BudgetHolder = ? AND BudgetType = ? "
                            "AND BudgetYear = ? ORDER BY Period"_s);
            db->Exec(q, {m_mainPage.m_strBudgetHolder, m_mainPage.m_strBudgetType, m_mainPage.m_strBudgetYear});
            m_readAmounts.clear();
            for (int row = 0; q.next(); ++row) {
                m_pList->SetItemNumber(row, 0, q.value(0).toDouble(), ListCellType::Number);
                m_pList->SetItemNumber(row, 3, q.value(1).toDouble(), ListCellType::Currency);
                // The amounts as read are kept apart from the list, which the user edits, so that
                // the save can tell another user's change from this one's.
                m_readAmounts << q.value(1).toDouble();
            }
        }
        const std::vector<BudgetYearPeriod> dates = BudgetYearPeriods(*db, m_mainPage.m_strBudgetYear);
        // The rows and the dates come from different tables and may differ in number. The loop
        // stops at the shorter, so a row without dates keeps them blank.
        for (int row = 0; row < m_pList->GetItemCount() && row < int(dates.size()); ++row) {
            m_pList->SetItemString(row, 1, dates[size_t(row)].start, ListCellType::Date);
            m_pList->SetItemString(row, 2, dates[size_t(row)].end, ListCellType::Date);
        }
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Reading a budget's periods failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
    }
    m_pList->SelectItem(0);
    return result;
}

bool CTrainingBudgetPeriodsPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_AUTO_SPLIT) {
        OnAutoSplit();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_UPDATE_PERIOD) {
        OnUpdatePeriod();
        return true;
    }
    return CMaintPage::OnCommand(id, code);
}

// Overwrites every period with its share of the total and shows the total on the Main page. With
// twelve rows, 1000.00 becomes eleven amounts of 83.33 and a last one of 83.37.
void CTrainingBudgetPeriodsPage::ApplySplit(double total)
{
    const std::vector<double> amounts = SplitBudgetAmount(total, m_pList->GetItemCount());
    for (size_t row = 0; row < amounts.size(); ++row)
        m_pList->SetItemNumber(int(row), 3, amounts[row], ListCellType::Currency);
    m_mainPage.m_dTotal = total;
    m_mainPage.UpdateData(false);
}

// Changes one period and moves the total by the difference, without adding up the other rows. With
// a total of 1000.00, raising a period from 83.33 to 100.00 gives 1000.00 - 83.33 + 100.00 =
// 1016.67. A row outside the list changes nothing.
void CTrainingBudgetPeriodsPage::ApplyPeriodAmount(int row, double amount)
{
    if (row < 0 || row >= m_pList->GetItemCount())
        return;
    // The old amount must be read before the cell is overwritten below, or the difference would
    // come out as zero.
    const double old = m_pList->GetItemText(row, 3).toDouble();
    // Whole pence, so that the total stays the sum of what the periods show.
    m_mainPage.m_dTotal = double(std::llround((m_mainPage.m_dTotal - old + amount) * 100.0)) / 100.0;
    m_pList->SetItemNumber(row, 3, amount, ListCellType::Currency);
    m_mainPage.UpdateData(false);
}

// The dialog starts at zero and not at the present total. Cancelling leaves all periods as they
// were.
void CTrainingBudgetPeriodsPage::OnAutoSplit()
{
    CAmountDlg dialog(this, IDS_BUDGET_AMOUNT_CAPTION, IDS_BUDGET_TOTAL_AMOUNT);
    dialog.m_amount = 0;
    if (dialog.DoModal() != IDOK)
        return;
    ApplySplit(dialog.m_amount);
}

// Needs a selected row and offers its present amount for editing. The row is selected again
// afterwards, so the user keeps their place.
void CTrainingBudgetPeriodsPage::OnUpdatePeriod()
{
    const int row = m_pList->GetSelectedItem();
    if (row < 0) {
        AfxMessageBox(kTrainingBudgetSelectLine, MB_OK);
        return;
    }
    CAmountDlg dialog(this, IDS_BUDGET_AMOUNT_CAPTION, IDS_BUDGET_PERIOD_AMOUNT);
    dialog.m_amount = m_pList->GetItemText(row, 3).toDouble();
    if (dialog.DoModal() != IDOK)
        return;
    ApplyPeriodAmount(row, dialog.m_amount);
    m_pList->SelectItem(row);
}

// Loading needs nothing here, because OnInitDialog reads the periods itself. Saving replaces all
// period rows of the budget: for an existing one it compares them with those read, deletes them
// and inserts the list's rows, while a new budget only has the inserts.
bool CTrainingBudgetPeriodsPage::TransferRecord(bool bSave, CRecordset* set)
{
    if (!bSave)
        return true;
    if (!UpdateData(true))
        return false;
    // Inside the sheet's transaction, on its connection: a failure rolls the budget back too.
    CDatabase* db = set->m_pDatabase ? set->m_pDatabase : CAppDatabase::Get(false);
    const auto* sheet = qobject_cast<const CMaintSheet*>(GetSheet());
    const QVariantList key{m_mainPage.m_strBudgetYear, m_mainPage.m_strBudgetHolder, m_mainPage.m_strBudgetType};
    try {
        if (sheet && !sheet->IsAddMode()) {
            // The periods must still be those the page read (the Main page has made other
            // saves of the budget wait).
            QSqlQuery q = db->Prepare(u"SELECT Amount FROM Period_TrainingBudget WHERE BudgetYear = ? AND BudgetHolder = ? "
                                      "AND BudgetType = ? ORDER BY Period"_s);
            db->Exec(q, key);
            QVector<double> stored;
            while (q.next())
                stored << q.value(0).toDouble();
            // Ends the query before rows of the same table are deleted on the same connection.
            q.finish();
            const auto cents = [](const QVector<double>& amounts) {
                QVector<long long> out;
                for (double amount : amounts)
                    out << std::llround(amount * 100.0);
                return out;
            };
            // The Main page's check of the total is not enough, since moving 10.00 from one period
            // to another leaves the total as it was. Comparing the whole lists also catches a row
            // added or removed. Both were read in period order, so equal positions mean the same
            // place in the year.
            if (cents(stored) != cents(m_readAmounts)) {
                m_mainPage.m_writeError = kTrainingBudgetChangedMessage;
                m_mainPage.m_writeErrorType = MB_ICONEXCLAMATION;
                return false;
            }
            db->ExecuteSQL(u"DELETE FROM Period_TrainingBudget WHERE BudgetYear = ? AND BudgetHolder = ? AND BudgetType = ?"_s,
                           key);
        }
        for (int row = 0; row < m_pList->GetItemCount(); ++row) {
            // The amount comes back from the cell's text, so it is brought to whole pence once
            // more before it is stored. The period number follows from the row: row 0 is written
            // as period 1.
            const double amount = double(std::llround(m_pList->GetItemText(row, 3).toDouble() * 100.0)) / 100.0;
            db->ExecuteSQL(u"INSERT INTO Period_TrainingBudget (BudgetHolder, BudgetType, BudgetYear, Period, Amount) VALUES "
                           "(?, ?, ?, ?, ?)"_s,
                           {m_mainPage.m_strBudgetHolder, m_mainPage.m_strBudgetType, m_mainPage.m_strBudgetYear,
                            qlonglong(row + 1), amount});
        }
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Writing a budget's periods failed:" << e.m_strError;
        m_mainPage.m_writeError = e.m_strError;
        m_mainPage.m_writeErrorType = MB_ICONEXCLAMATION;
        return false;
    }
    return true;
}

// ---- CTrainingBudgetMaintSheet ----------------------------------------------------------

CTrainingBudgetMaintSheet::CTrainingBudgetMaintSheet(QWidget* parent)
    : CMaintSheet(kTrainingBudgetTitle, parent), m_periodsPage(m_mainPage)
{
    // The Main page goes first because the Periods page relies on it, for the key when it opens
    // and for holding back other saves before it compares the stored amounts.
    AddPage(&m_mainPage);
    AddPage(&m_periodsPage);
}

// The pages only note why a save failed, and the message is shown once the base class has finished
// with the save, so no message box holds it up. Clearing the text first keeps an earlier attempt's
// reason from appearing again.
void CTrainingBudgetMaintSheet::OnOK()
{
    m_mainPage.m_writeError.clear();
    CMaintSheet::OnOK();
    if (!m_mainPage.m_writeError.isEmpty())
        AfxMessageBox(std::exchange(m_mainPage.m_writeError, QString()), m_mainPage.m_writeErrorType);
}

// Asks for the key, then opens the sheet with it and a total of zero. The key is put straight into
// the Main page, as there is no stored record to read it from. The set stays the caller's and is
// used until the sheet closes. The result is true only if the sheet was closed with OK.
bool CTrainingBudgetMaintSheet::AddBudget(CTrainingBudgetSet* set, QWidget* parent)
{
    CTrainingBudgetKeyDlg key(parent);
    if (!set || key.DoModal() != IDOK)
        return false;
    CTrainingBudgetMaintSheet sheet(parent);
    sheet.m_pSet = set;
    sheet.m_mode = ERecordMode::Add;
    sheet.m_mainPage.m_strBudgetYear = key.m_strBudgetYear;
    sheet.m_mainPage.m_strBudgetHolder = key.m_strBudgetHolder;
    sheet.m_mainPage.m_strBudgetType = key.m_strBudgetType;
    sheet.m_mainPage.m_dTotal = 0;
    return sheet.DoModal() == IDOK;
}

// The set must already stand on the budget to edit, because the sheet takes the key and the total
// from it.
bool CTrainingBudgetMaintSheet::EditBudget(CTrainingBudgetSet* set, QWidget* parent)
{
    if (!set)
        return false;
    CTrainingBudgetMaintSheet sheet(parent);
    sheet.m_pSet = set;
    sheet.m_mode = ERecordMode::Update;
    return sheet.DoModal() == IDOK;
}

// ---- CTrainingBudgetList ----------------------------------------------------------------

const RecordListSpec<CTrainingBudgetSet>& TrainingBudgetListSpec()
{
    using Set = CTrainingBudgetSet;
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The first three columns must stay year, holder and type: GetSelectedRecord reads them
    // by position and binds them in that order to the placeholders of positionSQL.
    static const RecordListSpec<Set> spec{
        .command = 32954,
        .title = kTrainingBudgetTitle,
        .helpId = 362,
        .header = u"Budget Year,Budget Holder,Budget Type,#R#Amount,"_s,
        .columns = {TextColumn(&Set::m_BudgetYear), TextColumn(&Set::m_BudgetHolder), TextColumn(&Set::m_BudgetType),
                    NumberColumn(&Set::m_TrainingBudget, ListCellType::Currency)},
        // Budgets of a year that exists, the latest year first.
        .fillSQL = u"[TrainingBudget] WHERE [BudgetYear] IN (SELECT [BudgetYear] FROM [ValidBudgetYear])"_s,
        .sortOrder = u"(SELECT [EndDate] FROM [ValidBudgetYear] WHERE [ValidBudgetYear].[BudgetYear] = "
                     "[TrainingBudget].[BudgetYear]) DESC, [BudgetHolder], [BudgetType]"_s,
        .positionSQL = u"TrainingBudget WHERE BudgetYear = ? AND BudgetHolder = ? AND BudgetType = ?"_s,
        .editor =
            [](Set& set, ERecordMode mode, QWidget* parent) {
                // Every mode other than Add opens the stored budget for editing.
                return mode == ERecordMode::Add ? CTrainingBudgetMaintSheet::AddBudget(&set, parent)
                                                : CTrainingBudgetMaintSheet::EditBudget(&set, parent);
            },
        .deleteQuestion = kTrainingBudgetDeleteQuestion,
    };
    return spec;
}

// Opens the record for the selected row, using the row's texts as the key. pRow is set even when
// nothing is selected and is then negative. The result is also false when the query finds no row,
// as when someone else has deleted the budget since the list was filled.
bool CTrainingBudgetList::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = m_pList->GetSelectedItem();
    if (*pRow < 0) {
        AfxMessageBox(kTrainingBudgetSelectLine, MB_OK);
        return false;
    }
    if (set->IsOpen())
        set->Close();
    set->m_params = {m_pList->GetItemText(*pRow, 0), m_pList->GetItemText(*pRow, 1), m_pList->GetItemText(*pRow, 2)};
    const bool open = CBaseSet::OpenSet(Spec().positionSQL, set, CRecordset::dynaset, CRecordset::none);
    // The key values belong to this one query, so they are removed before the set is opened again
    // with another.
    set->m_params.clear();
    return open && !set->IsEOF();
}

namespace {

// Whether costs charged to the budget's holder and type inside its year keep it.
bool TrainingBudgetInUse(CDatabase& db, const QString& year, const QString& holder, const QString& type)
{
    // Costs carry a date and not a budget year, so the year's start and end are needed to tell
    // which costs fall in it. A year that is not found has no dates to search by and counts as
    // having no costs.
    QSqlQuery q = db.Prepare(u"SELECT StartDate, EndDate FROM ValidBudgetYear WHERE BudgetYear = ?"_s);
    db.Exec(q, {year});
    if (!q.next())
        return false;
    const QVariantList values{holder, type, q.value(0), q.value(1)};
    // Costs are kept in two tables, and one matching row in either is enough. A table name cannot
    // be bound as a parameter, so it is put into the text from this fixed list, while the values
    // are bound.
    for (const QString& table : {u"DiariedCourse_Cost"_s, u"DelegatePlace_Cost"_s}) {
        if (!db.ScalarQuery(u"SELECT BudgetHolder FROM %1 WHERE BudgetHolder = ? AND BudgetType = ? AND Date >= ? "
                            "AND Date <= ?"_s.arg(table),
                            values)
                 .isNull())
            return true;
    }
    return false;
}

} // namespace

// Refuses the deletion when costs are charged to the budget, and also when the query fails, since
// it is then unknown whether there are any. The record already holds the three key parts, so the
// key text is not needed.
bool CTrainingBudgetList::MayDelete(CTrainingBudgetSet& set, const QString& key)
{
    Q_UNUSED(key);
    try {
        if (TrainingBudgetInUse(*CAppDatabase::Get(false), set.m_BudgetYear, set.m_BudgetHolder, set.m_BudgetType)) {
            AfxMessageBox(kTrainingBudgetInUseMessage, MB_OK);
            return false;
        }
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Looking for a budget's costs failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CTrainingBudgetList::DeleteRow(CTrainingBudgetSet& set, const QString& key)
{
    Q_UNUSED(key);
    // The key is copied before the set is closed, so the deletion does not depend on what closing
    // leaves in the fields.
    const QString year = set.m_BudgetYear;
    const QString holder = set.m_BudgetHolder;
    const QString type = set.m_BudgetType;
    if (set.IsOpen())
        set.Close();
    return DeleteTrainingBudget(*CAppDatabase::Get(false), year, holder, type);
}

// Deletes a budget with its periods, or nothing at all. True means that the transaction was
// committed; otherwise the user has been told why and the result is false.
bool DeleteTrainingBudget(CDatabase& db, const QString& year, const QString& holder, const QString& type)
{
    CTransaction transaction(db);
    try {
        // A transaction that does not start is treated like any other database error, so no row is
        // deleted outside one.
        transaction.Started().ThrowIfFailed();
        // A cost charged to the budget since the list's check keeps it too.
        if (TrainingBudgetInUse(db, year, holder, type)) {
            // The transaction ends before the message appears, so it is not left open while the
            // user reads.
            transaction.Rollback();
            AfxMessageBox(kTrainingBudgetInUseMessage, MB_OK);
            return false;
        }
        const QVariantList key{holder, type, year};
        // The periods go before the budget they belong to, so at no point are there periods
        // without a budget.
        db.ExecuteSQL(u"DELETE FROM Period_TrainingBudget WHERE BudgetHolder = ? AND BudgetType = ? AND BudgetYear = ?"_s, key);
        db.ExecuteSQL(u"DELETE FROM TrainingBudget WHERE BudgetHolder = ? AND BudgetType = ? AND BudgetYear = ?"_s, key);
        // A failed commit also goes to the handler below, so the caller is never told that a
        // budget is gone when the deletion did not take effect.
        transaction.Commit().ThrowIfFailed();
    } catch (const CDBException& e) {
        transaction.Rollback();
        qCWarning(lcTraining).noquote() << "Deleting a training budget failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
