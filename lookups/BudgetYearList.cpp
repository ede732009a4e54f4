/*
 * Provides the list of budget years and the two-page sheet that adds or edits one. The Main page
 * holds the name, start date and period count; the Periods page holds the end dates in memory and
 * rebuilds its list from them and the Main page's start date. Each page has a pointer to the
 * other, because a save is checked across both and the periods are written under the Main page's
 * name. New periods come from a small dialog that continues from the last end date. Edits to the
 * periods reach the database only when the Periods page transfers its record for saving.
 */
#include "BudgetYearList.h"
#include "framework/CommonTexts.h"
#include "lookups/LookupsCommands.h"

#include "framework/CalendarDlg.h"
#include "framework/DateText.h"
#include "framework/ListColumns.h"
#include "framework/ListCtrlEX.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "lookups/CodeLists.h"
#include "lookups/LookupRules.h"
#include "lookups/SpinEdit.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SaveExchange.h"
#include "platform/ui/UserMessage.h"

#include <QDate>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Returns a factory rather than an edit, since the control can only be made once its parent is
// known; the parent then owns it, as usual in Qt.
CControlSpec::Factory DateEdit()
{
    return [](QWidget* parent) {
        auto* edit = new CMaskEdit(parent);
        edit->SetMask(kDateMask);
        return edit;
    };
}

// The "..." beside a date edit: the date picker, on the edit's own date.
void PickDate(CControlHost* host, int editId, QWidget* parent)
{
    auto* edit = host->Item<CMaskEdit>(editId);
    if (!edit || edit->isReadOnly())
        return;
    CCalendarDlg picker(parent);
    picker.AttachEdit(edit, true);
    picker.DoModal();
}

QDate DayOf(const QString& date)
{
    return DbDate::DayOf(date);
}

} // namespace

// ---- Main ----------------------------------------------------------------------

const RecordFields<CBudgetYearSet>& BudgetYearFields()
{
    using Set = CBudgetYearSet;
    using Page = CBudgetYearMainMaintPage;
    // One table, built on the first call, serves both the record set's field exchange and the Main
    // page's controls, so a changed column name or member takes effect in both. The limits 1 and
    // 52 stand twice in the Periods entry, in the spin edit and in min and max, and have to be
    // changed together.
    static const RecordFields<Set> fields{
        {.column = u"[BudgetYear]"_s,
         .member = &Set::m_BudgetYear,
         .id = Page::IDC_BUDGET_YEAR,
         .caption = u"&Budget Year:"_s,
         .length = 15,
         .required = u"Budget Year name must be entered."_s,
         .key = true},
        {.column = u"[StartDate]"_s,
         .member = &Set::m_StartDate,
         .id = Page::IDC_START_DATE,
         .caption = u"&Start Date:"_s,
         .input = FieldInput::Date,
         .pickerId = Page::IDC_START_DATE_PICK,
         .required = kInvalidDateMessage},
        {.column = u"[Periods]"_s,
         .member = &Set::m_Periods,
         .id = Page::IDC_PERIODS,
         .caption = u"&Periods:"_s,
         .input = FieldInput::Integer,
         .factory = [](QWidget* p) { return new CSpinEdit(1, 52, p); },
         .min = 1,
         .max = 52},
        // Written by the Periods page: the end of the last period.
        {.column = u"[EndDate]"_s, .member = &Set::m_EndDate, .input = FieldInput::Date},
    };
    return fields;
}

CBudgetYearMainMaintPage::CBudgetYearMainMaintPage(QWidget* parent)
    : CMaintPage(QStringLiteral("Main"), parent), m_fields(BudgetYearFields())
{
    m_fields.Values().m_Periods = 12; // a new year's proposal
    AddControls(m_fields.ControlSpecs());
    SetRecordFields(&m_fields);
}

void CBudgetYearMainMaintPage::DoDataExchange(CDataExchange* pDX)
{
    CMaintPage::DoDataExchange(pDX);
    // The checks below query the database and the other page and may show messages, so they run
    // only during the save check pass. Loading the controls, or reading them at another time,
    // stops here.
    if (!pDX->m_bSaveAndValidate || !CSaveCheckPass::IsRunning(*this))
        return;
    const QString& name = m_fields.Values().m_BudgetYear;
    const QString& start = m_fields.Values().m_StartDate;
    pDX->PrepareEditCtrl(IDC_START_DATE);
    bool failed = false;
    // The start is passed as both ends, so this tests a single day: it must not fall inside
    // another year. With another year from 2024-01-01 to 2024-12-31, 2024-06-01 is refused and
    // 2025-01-01 passes. The year's own name is left out, or an existing year would conflict with
    // itself.
    if (BudgetYearRangeConflicts(start, start, name, &failed)) {
        AfxMessageBox(QStringLiteral("This start date conflicts with an existing budget year."), MB_OK);
        pDX->Fail();
    }
    // Neither case needs a message here: a failed query has been reported already, and
    // CheckStartDate shows its own.
    if (failed || (m_pPeriodsPage && !m_pPeriodsPage->CheckStartDate(start)))
        pDX->Fail();
    if (m_pPeriodsPage && !m_pPeriodsPage->HasPeriodCount(static_cast<int>(m_fields.Values().m_Periods))) {
        AfxMessageBox(
            QStringLiteral("The number of periods set on the Main tab does not match the number entered on the Periods tab."),
            MB_OK);
        pDX->Fail();
    }
}

bool CBudgetYearMainMaintPage::TransferRecord(bool bSave, CRecordset* set)
{
    if (!dynamic_cast<CBudgetYearSet*>(set))
        return false;
    if (!bSave) {
        CMaintPage::TransferRecord(false, set);
        // A year that training budgets use is shown, not changed.
        if (!CanChangeBudgetYear(m_fields.Values().m_BudgetYear, true)) {
            // PickDate turns away a read-only edit by itself; the picker button is disabled as
            // well so that it does not look usable.
            Item<QLineEdit>(IDC_START_DATE)->setReadOnly(true);
            Item<QLineEdit>(IDC_PERIODS)->setReadOnly(true);
            EnableItem(IDC_START_DATE_PICK, false);
        }
        return true;
    }
    return CMaintPage::TransferRecord(true, set);
}

bool CBudgetYearMainMaintPage::OnCommand(int id, int code)
{
    if (id == IDC_START_DATE_PICK && code == BN_CLICKED) {
        PickDate(this, IDC_START_DATE, this);
        return true;
    }
    return CMaintPage::OnCommand(id, code);
}

// ---- Periods -------------------------------------------------------------------

CBudgetYearPeriodsMaintPage::CBudgetYearPeriodsMaintPage(QWidget* parent) : CMaintPage(QStringLiteral("Periods"), parent)
{
    AddControls({
        {IDC_PERIOD_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_ADD_PERIOD, ControlKind::Button, QStringLiteral("&Add...")},
        {IDC_DELETE_PERIOD, ControlKind::Button, QStringLiteral("&Delete")},
    });
    // AddControls has to come first, because the list's factory is what sets m_pList.
    m_pList->SetColumns(QStringLiteral("Period   ,Start Date,End Date,"));
}

bool CBudgetYearPeriodsMaintPage::OnInitDialog()
{
    CMaintPage::OnInitDialog();
    FillPeriodList();
    return true;
}

bool CBudgetYearPeriodsMaintPage::OnSetActive()
{
    // The start date may have changed on the Main tab since the list was filled.
    FillPeriodList();
    return CMaintPage::OnSetActive();
}

// Builds the list again from nothing, since a changed start date or a removed period can alter the
// start of a row that was not itself edited. Row index and period number differ by one, so row 0
// is period 1 and the rows keep the order of m_endDates. Clearing the list also loses the
// selection, which OnDeletePeriod therefore sets again.
void CBudgetYearPeriodsMaintPage::FillPeriodList()
{
    m_pList->DeleteAllItems();
    const QString yearStart = m_pMainPage ? m_pMainPage->Values().m_StartDate : QString();
    for (const BudgetPeriodRow& row : BudgetPeriodRows(yearStart, m_endDates)) {
        const int index = row.period - 1;
        m_pList->SetItemNumber(index, 0, row.period, ListCellType::Number);
        m_pList->SetItemString(index, 1, row.start, ListCellType::Date);
        m_pList->SetItemString(index, 2, row.end, ListCellType::Date);
    }
    UpdatePeriodButtons();
}

void CBudgetYearPeriodsMaintPage::UpdatePeriodButtons()
{
    // Asked without a message, because this runs at each refill, including each time the tab is
    // opened. The Main page shows the message when it loads the year.
    if (!CanChangeBudgetYear(m_pMainPage ? m_pMainPage->Values().m_BudgetYear : QString(), false)) {
        EnableItem(IDC_ADD_PERIOD, false);
        EnableItem(IDC_DELETE_PERIOD, false);
        return;
    }
    EnableItem(IDC_ADD_PERIOD, true);
    // Depends on the list having been filled already, which is why FillPeriodList calls this last.
    EnableItem(IDC_DELETE_PERIOD, m_pList->GetItemCount() > 0);
}

bool CBudgetYearPeriodsMaintPage::CheckStartDate(const QString& start)
{
    if (StartsBeforeFirstPeriodEnds(start, m_endDates))
        return true;
    // Reading the first end date needs a list that is not empty. That holds here, as
    // StartsBeforeFirstPeriodEnds answers true when there are no periods.
    AfxMessageBox(QStringLiteral("The start date must be less than the end date of the first period, which is %1.")
                      .arg(DbDateToDisplay(m_endDates.first())),
                  MB_OK);
    return false;
}

bool CBudgetYearPeriodsMaintPage::TransferRecord(bool bSave, CRecordset* set)
{
    auto* years = dynamic_cast<CBudgetYearSet*>(set);
    if (!years)
        return false;
    if (!bSave) {
        // The order of the end dates is the order of the periods.
        CBudgetYearPeriodSet periods;
        // Fills the question mark of the query below, so it must be set before the set is opened.
        periods.m_params = {years->m_BudgetYear};
        m_endDates.clear();
        if (CBaseSet::OpenSet(QStringLiteral("SELECT * FROM ValidBudgetYearPeriod WHERE BudgetYear = ? ORDER BY EndDate"),
                              &periods, CRecordset::snapshot, CRecordset::readOnly)) {
            for (; !periods.IsEOF(); periods.MoveNext())
                m_endDates.append(periods.m_EndDate);
        }
        // Kept equal to the number of end dates: loading sets it here, and adding or deleting a
        // period moves it by one.
        m_nCount = static_cast<int>(m_endDates.size());
        m_bChanged = false;
        return true;
    }
    // With no edit to the periods, their rows are left alone, and so are the period count and end
    // date in the year's record.
    if (!m_bChanged)
        return true;
    // The name comes from the Main page, where it is entered; the record's own name serves only
    // when no Main page is attached.
    const QString name = m_pMainPage ? m_pMainPage->Values().m_BudgetYear : years->m_BudgetYear;
    if (!WriteBudgetYearPeriods(name, m_endDates))
        return false;
    // The year's record repeats two facts about its periods, so both are set again from the list
    // just written. Ends of 2024-01-31, 2024-02-29 and 2024-03-31 give a count of 3 and an end
    // date of 2024-03-31; an empty list gives 0 and an empty date.
    years->m_Periods = static_cast<long>(m_endDates.size());
    years->m_EndDate = m_endDates.isEmpty() ? QString() : DbDate::ToMember(DbDate::OfDay(DayOf(m_endDates.last())));
    return true;
}

void CBudgetYearPeriodsMaintPage::AfterSave()
{
    // Only a committed save has written the periods; a refused one must write them again.
    m_bChanged = false;
}

void CBudgetYearPeriodsMaintPage::OnAddPeriod()
{
    const int count = m_pList->GetItemCount();
    CBudgetYearPeriodDlg dialog(this);
    dialog.m_strBudgetYear = m_pMainPage ? m_pMainPage->Values().m_BudgetYear : QString();
    dialog.m_nPeriod = count + 1;
    // The new period follows on without a gap: after a last end of 2024-02-29 the dialog proposes
    // 2024-03-01, and with no periods yet it proposes the year's start.
    dialog.m_strStartDate = NextBudgetPeriodStart(m_pMainPage ? m_pMainPage->Values().m_StartDate : QString(), m_endDates);
    if (dialog.DoModal() != IDOK)
        return;
    // Appending keeps the end dates in order, because the dialog accepts only an end later than
    // its start, and that start is the day after the last end.
    m_endDates.append(dialog.m_strEndDate);
    m_bChanged = true;
    ++m_nCount;
    FillPeriodList();
}

// Deletes the selected period by its end date alone, as starts are not stored. With ends
// 2024-01-31, 2024-02-29 and 2024-03-31, deleting the second leaves period 2 running from
// 2024-02-01 to 2024-03-31. Nothing is written until the sheet is saved.
void CBudgetYearPeriodsMaintPage::OnDeletePeriod()
{
    const int row = m_pList->GetSelectedItem();
    if (row < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return;
    }
    m_bChanged = true;
    // The later periods move up: the next one now starts where the deleted one started.
    if (RemoveBudgetPeriodEnd(&m_endDates, m_pList->GetItemText(row, 2)))
        --m_nCount;
    FillPeriodList();
    // Selects the row above the deleted one; after deleting the first row, the selection stays at
    // row 0.
    m_pList->SelectItem(row > 0 ? row - 1 : 0);
}

bool CBudgetYearPeriodsMaintPage::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return CMaintPage::OnCommand(id, code);
    if (id == IDC_ADD_PERIOD) {
        OnAddPeriod();
        return true;
    }
    if (id == IDC_DELETE_PERIOD) {
        OnDeletePeriod();
        return true;
    }
    return CMaintPage::OnCommand(id, code);
}

// ---- the sheet -----------------------------------------------------------------

CBudgetYearMaintSheet::CBudgetYearMaintSheet() : CMaintSheet(LookupsCommandTitle(kBudgetYearCommand), nullptr)
{
    AddPage(&m_MainPage);
    AddPage(&m_PeriodsPage);
    // Both pages are members of the sheet and live as long as it does, so neither pointer outlasts
    // its page while the sheet is open.
    m_PeriodsPage.m_pMainPage = &m_MainPage;
    m_MainPage.m_pPeriodsPage = &m_PeriodsPage;
}

bool CBudgetYearMaintSheet::DoAdd(CRecordset* set)
{
    CBudgetYearMaintSheet sheet;
    // Mode and record set must be in place before DoModal, which does not return until the sheet
    // is closed. Any result but OK is reported as false.
    sheet.m_mode = ERecordMode::Add;
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    return sheet.DoModal() == IDOK;
}

bool CBudgetYearMaintSheet::DoUpdate(CRecordset* set)
{
    CBudgetYearMaintSheet sheet;
    sheet.m_mode = ERecordMode::Update;
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    return sheet.DoModal() == IDOK;
}

// ---- the period dialog ---------------------------------------------------------

CBudgetYearPeriodDlg::CBudgetYearPeriodDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("New Budget Year Period"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Budget Year:")},
        {IDC_PERIOD_YEAR, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, QStringLiteral("&Period:")},
        {IDC_PERIOD_NUMBER, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, QStringLiteral("&Start Date:")},
        {IDC_PERIOD_START, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, QStringLiteral("&End Date:")},
        {IDC_PERIOD_END, ControlKind::Custom, QString(), {}, DateEdit()},
        {IDC_PERIOD_END_PICK, ControlKind::Button, QStringLiteral("...")},
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

void CBudgetYearPeriodDlg::DoDataExchange(CDataExchange* pDX)
{
    // The year, number and start are read-only and are only ever written to the dialog; the end
    // date is the one value exchanged in both directions.
    if (!pDX->m_bSaveAndValidate) {
        SetDlgItemText(IDC_PERIOD_YEAR, m_strBudgetYear);
        SetDlgItemText(IDC_PERIOD_NUMBER, QString::number(m_nPeriod));
        SetDlgItemText(IDC_PERIOD_START, DbDateToDisplay(m_strStartDate));
    }
    DDX_Date(pDX, IDC_PERIOD_END, m_strEndDate, kInvalidDateMessage, true, true);
    if (!pDX->m_bSaveAndValidate)
        return;
    // The end must be later than the start, not equal to it: a period starting 2024-03-01 can end
    // on 2024-03-02 at the earliest.
    if (!(DayOf(m_strStartDate) < DayOf(m_strEndDate))) {
        AfxMessageBox(QStringLiteral("A budget year period must have a length of at least one day."), MB_OK);
        pDX->Fail();
    }
    bool failed = false;
    // Unlike the Main page's check, this covers the whole period, so it also finds another year
    // lying entirely between the two dates. The year being edited is left out by name, since its
    // stored range may well cover this period.
    if (BudgetYearRangeConflicts(m_strStartDate, m_strEndDate, m_strBudgetYear, &failed)) {
        AfxMessageBox(QStringLiteral("This date range conflicts with an existing budget year."), MB_OK);
        pDX->Fail();
    }
    if (failed)
        pDX->Fail();
}

bool CBudgetYearPeriodDlg::OnCommand(int id, int code)
{
    if (id == IDC_PERIOD_END_PICK && code == BN_CLICKED) {
        PickDate(this, IDC_PERIOD_END, this);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

// ---- the list ------------------------------------------------------------------

const RecordListSpec<CBudgetYearSet>& BudgetYearListSpec()
{
    using Set = CBudgetYearSet;
    // The use check given here is the same one DeleteBudgetYear applies, so the list and the
    // delete itself go by one rule.
    static const RecordListSpec<Set> spec = ListOnColumns<Set>(
        WithCommandTitle<Set>({
            .command = kBudgetYearCommand,
            .sortOrder = QStringLiteral("[StartDate], [BudgetYear]"),
            .editor =
                [](Set& set, ERecordMode mode, QWidget*) {
                    return mode == ERecordMode::Add ? CBudgetYearMaintSheet::DoAdd(&set) : CBudgetYearMaintSheet::DoUpdate(&set);
                },
            .inUseChecks = {kBudgetYearUseCheck},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this budget year and any periods within it?"),
            .deleteQuestionStyle = MB_YESNO,
        }),
        {
            Column(QStringLiteral("Budget Year"), 0, TextColumn(&Set::m_BudgetYear)).Key(QStringLiteral("BudgetYear")),
            Column(QStringLiteral("Start Date"), 0, DateColumn(&Set::m_StartDate)),
            Column(QStringLiteral("End Date"), 9, DateColumn(&Set::m_EndDate)),
            Column(QStringLiteral("Periods"), 0, NumberColumn(&Set::m_Periods)),
        },
        QStringLiteral("ValidBudgetYear"));
    return spec;
}

// Writes the selected row to pRow in either case; a negative row means nothing was selected, and
// the user is told so.
bool CBudgetYearList::SelectForDelete(CBudgetYearSet&, int* pRow)
{
    // A year is deleted by its name, with its periods, in one transaction of its own.
    *pRow = m_pList->GetSelectedItem();
    if (*pRow < 0)
        AfxMessageBox(kPleaseSelectLine, MB_OK);
    return *pRow >= 0;
}

// An early answer that shows why a year is locked. It does not replace the check inside
// DeleteBudgetYear, as a training budget may be saved between the two.
bool CBudgetYearList::MayDelete(CBudgetYearSet&, const QString& name)
{
    return CanChangeBudgetYear(name, true);
}

// DeleteBudgetYear has already shown any refusal or failure, so the result is passed on without
// another message.
bool CBudgetYearList::DeleteRow(CBudgetYearSet&, const QString& name)
{
    return DeleteBudgetYear(name);
}
