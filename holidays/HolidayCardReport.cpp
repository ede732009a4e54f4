/*
 * Runs a selection form and prints one holiday card per page from it. Choosing a profile puts the
 * form into one of two modes: a special profile takes a typed date range, while another profile
 * takes one of its years, whose dates are then shown read-only. OnPreparePrinting validates the
 * form, runs the employee query and fills two lists that share an index, so it has to run before
 * OnPrint, which turns the page number into that index. OnPrint then sets the employee and year
 * that LoadHolidayFigures reads, and only after that draws the card.
 */
#include "HolidayCardReport.h"

#include "HolProfileYearList.h"
#include "HolProfileYearSet.h"
#include "HolYearDlg.h"
#include "HolidayCardPrint.h"
#include "platform/db/SqlDialect.h"

#include "employee/EmpWindowRules.h"
#include "employee/EmployeeListSets.h"
#include "framework/BaseSet.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/ReportCriteria.h"
#include "reportengine/ReportView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace {

// A date text as the queries compare it.
QString Bound(const QString& text)
{
    return DbDate::OfDay(HolidayDate(text));
}

} // namespace

CRepHolidayCard::CRepHolidayCard(QWidget* parent) : CRepHol(unsigned(IDD_REPORT), parent)
{
    RegisterHolidayProfileStrings();
    SetDocumentTitle(QStringLiteral("Holiday Card Report"));
    AddControls({
        {-1, ControlKind::Group, QStringLiteral("Selection Criteria:")},
        {-1, ControlKind::Static, QStringLiteral("Departme&nt:")},
        {IDC_DEPT, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("Loc&ation:")},
        {IDC_LOC, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("Holiday Profil&e:")},
        {IDC_PROFILE, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("Holiday &Year:")},
        {IDC_YEAR, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("Fro&m:")},
        {IDC_START_DATE, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_START_CALENDAR, ControlKind::Custom, QString(), {}, HolidayPickerButtonFactory()},
        {-1, ControlKind::Static, QStringLiteral("T&o:")},
        {IDC_END_DATE, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_END_CALENDAR, ControlKind::Custom, QString(), {}, HolidayPickerButtonFactory()},
        {IDC_INCLUDE_LEAVERS, ControlKind::Check, QStringLiteral("&Include Leavers")},
        {IDOK, ControlKind::DefButton, QStringLiteral("&Print")},
        {IDC_CLOSE, ControlKind::Button, QStringLiteral("C&lose")},
    });
    AttachToEdit(this, GetDlgItem(IDC_START_DATE), GetDlgItem(IDC_START_CALENDAR));
    AttachToEdit(this, GetDlgItem(IDC_END_DATE), GetDlgItem(IDC_END_CALENDAR));
}

void CRepHolidayCard::FillCodes(int id, const QString& sql)
{
    auto* combo = Item<QComboBox>(id);
    // Clearing and filling a combo changes its current index, which Qt signals; blocking keeps
    // that from being taken as a user's choice.
    const QSignalBlocker block(combo);
    combo->clear();
    // Every code is offered: the user's access limits the employees, not the choices.
    CReportView::RunQuery(sql, {}, [combo](const CReportRow& q) { combo->addItem(q.Text(0)); });
    // Both entries go in at position 0, so the later one ends up first: kAllChoice, kBlankChoice,
    // then the codes. Index 0 therefore starts the form on kAllChoice.
    combo->insertItem(0, kBlankChoice);
    combo->insertItem(0, kAllChoice);
    combo->setCurrentIndex(0);
}

void CRepHolidayCard::OnInitialUpdate()
{
    // A second call would refill the combos and throw away the user's choices.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    CWaitCursor wait;
    CBaseView::OnInitialUpdate();
    FillCodes(IDC_DEPT, QStringLiteral("SELECT [DeptCode] FROM [v-dept] ORDER BY [DeptCode]"));
    FillCodes(IDC_LOC, QStringLiteral("SELECT [LocCode] FROM [v-loc] ORDER BY [LocCode]"));
    WithholdHiddenChoice(Item<QComboBox>(IDC_DEPT), QStringLiteral("Employee"), QStringLiteral("DeptCode"));
    WithholdHiddenChoice(Item<QComboBox>(IDC_LOC), QStringLiteral("Employee"), QStringLiteral("LocCode"));
    auto* profiles = ProfileCombo();
    {
        const QSignalBlocker block(profiles);
        profiles->clear();
        AddHolidayProfileCodes(profiles);
        // Each text is inserted at the top, so the list begins in reverse order of this loop: any
        // date, birthday, start date, then the profile codes.
        for (unsigned id : {IDS_HOLPROFILE_START_DATE, IDS_HOLPROFILE_BIRTHDAY, IDS_HOLPROFILE_ANY_DATE})
            profiles->insertItem(0, LoadString(id));
        profiles->setCurrentIndex(0);
    }
    m_bIncludeLeavers = false;
    // The profile was selected with signals blocked, so the handler is called by hand to bring the
    // mode, year and dates into step with it.
    OnSelChangeHolidayProfile();
    ShowFields();
}

void CRepHolidayCard::ShowFields()
{
    // The load direction of DoDataExchange selects these two combos from the members. Reading the
    // combos back first keeps a department or location chosen since the last exchange from being
    // replaced by the older value.
    m_strDeptCode = SelectedText(IDC_DEPT);
    m_strLocCode = SelectedText(IDC_LOC);
    // While this flag is set, OnCommand swallows profile and year changes, so writing the controls
    // cannot start the handlers again. The earlier value comes back on leaving.
    const QScopedValueRollback filling(m_bFilling, true);
    UpdateData(false);
}

void CRepHolidayCard::EnableDateRange(bool range)
{
    // The year combo's enabled state is the record of the current mode: enabled means year choice,
    // disabled means date range. Asking for the range while the combo is already disabled gives
    // true == true and returns.
    const QWidget* years = GetDlgItem(IDC_YEAR);
    if (years && range == !years->isEnabled())
        return;
    // The date edits become read-only rather than disabled, because in year mode they still show
    // the dates of the chosen year.
    for (int id : {IDC_START_DATE, IDC_END_DATE})
        Item<QLineEdit>(id)->setReadOnly(!range);
    EnableItem(IDC_START_CALENDAR, range);
    EnableItem(IDC_END_CALENDAR, range);
    EnableItem(IDC_YEAR, !range);
}

void CRepHolidayCard::OnSelChangeHolidayProfile()
{
    m_strProfile = SelectedText(IDC_PROFILE);
    auto* years = YearCombo();
    if (IsSpecialHolidayProfile(m_strProfile)) {
        EnableDateRange(true);
        m_strHolidayYear.clear();
        {
            const QSignalBlocker block(years);
            // Index -1 leaves no year selected, in step with the emptied m_strHolidayYear.
            years->setCurrentIndex(-1);
        }
        const QDate today = CReportView::Today();
        // The default range ends today, and both ends are worked out from the same day value.
        m_strEndDate = DbDate::OfDay(today);
        m_strStartDate = DbDate::OfDay(DefaultReportStart(today));
        ShowFields();
        return;
    }
    EnableDateRange(false);
    {
        const QSignalBlocker block(years);
        FillProfileYearCombo(years, m_strProfile);
    }
    // Filling the years happened with signals blocked, so the dates of the year now selected are
    // fetched by a direct call.
    OnSelChangeHolidayYear();
}

void CRepHolidayCard::OnSelChangeHolidayYear()
{
    m_strHolidayYear = SelectedText(IDC_YEAR);
    CHolProfileYearSet set;
    // The year's row supplies the date range. Without a matching row the two dates keep what they
    // held before.
    if (OpenRead(&set, QStringLiteral("[v-holyear] where [v-holyear].[Profile] = ? and [v-holyear].[YearNo] = ?"),
                 {m_strProfile, m_strHolidayYear})
        && !set.IsEOF()) {
        m_strStartDate = set.m_StartDate;
        m_strEndDate = set.m_EndDate;
    }
    ShowFields();
}

void CRepHolidayCard::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) {
        m_strDeptCode = SelectedText(IDC_DEPT);
        m_strLocCode = SelectedText(IDC_LOC);
        m_bIncludeLeavers = IsDlgButtonChecked(IDC_INCLUDE_LEAVERS) != 0;
    } else {
        for (const auto& [id, code] : {std::pair{int(IDC_DEPT), m_strDeptCode}, std::pair{int(IDC_LOC), m_strLocCode}}) {
            auto* combo = Item<QComboBox>(id);
            const QSignalBlocker block(combo);
            // A code that is not in the list leaves the combo's selection as it is.
            if (const int at = combo->findText(code); at >= 0)
                combo->setCurrentIndex(at);
        }
        CheckDlgButton(IDC_INCLUDE_LEAVERS, m_bIncludeLeavers ? 1 : 0);
    }
    if (pDX->m_bSaveAndValidate) {
        // The profile is exchanged only when saving, so a load never moves the profile combo.
        DDX_CodeCombo(pDX, IDC_PROFILE, 0, m_strProfile);
        // A special profile's year is the one of the card being printed.
        if (!IsSpecialHolidayProfile(m_strProfile))
            m_strHolidayYear = SelectedText(IDC_YEAR);
    }
    DDX_Date(pDX, IDC_START_DATE, m_strStartDate, QStringLiteral("Invalid date."), true, true);
    DDX_Date(pDX, IDC_END_DATE, m_strEndDate, QStringLiteral("Invalid date."), true, true);
    if (pDX->m_bSaveAndValidate)
        DDV_DateRange(pDX, IDC_START_DATE, IDC_END_DATE, QStringLiteral("Invalid date range."));
}

bool CRepHolidayCard::OnCommand(int id, int code)
{
    if (code == CBN_SELCHANGE && (id == IDC_PROFILE || id == IDC_YEAR)) {
        // Reported as handled even while filling, so the base class does not act on the change
        // either.
        if (m_bFilling)
            return true;
        if (id == IDC_PROFILE)
            OnSelChangeHolidayProfile();
        else
            OnSelChangeHolidayYear();
        return true;
    }
    if (code == BN_CLICKED && (id == IDC_START_CALENDAR || id == IDC_END_CALENDAR)) {
        PickHolidayDate(this, Item<CMaskEdit>(id == IDC_START_CALENDAR ? IDC_START_DATE : IDC_END_DATE));
        return true;
    }
    if (code == BN_CLICKED && id == IDC_INCLUDE_LEAVERS)
        return true;
    return CRepHol::OnCommand(id, code);
}

bool CRepHolidayCard::OnPreparePrinting(CPrintInfo* pInfo)
{
    {
        // The flag keeps the exchange from setting off the profile and year handlers. Input that
        // fails validation stops the print before the lists of the last pass are touched.
        const QScopedValueRollback filling(m_bFilling, true);
        if (!UpdateData(true))
            return false;
    }
    // The two lists are cleared and filled together, since OnPrint reads both with the same index.
    m_employees.clear();
    m_cardYears.clear();
    const bool special = IsSpecialHolidayProfile(m_strProfile);
    // The join gives one row for each holiday year, so an employee can get several cards; the
    // plain query gives one row per employee.
    QString sql = special
        ? QStringLiteral("SELECT [Employee].[empid], [e-holyear].[YearNo] FROM [Employee] INNER JOIN [e-holyear] ON "
                         "[Employee].[empid] = [e-holyear].[empid]")
        : QStringLiteral("SELECT [empid] FROM [Employee]");
    CReportSql where;
    // A card is the employee's holidays and holiday years: none for a profile that hides the
    // holiday tabs.
    if (SignedOnProfileHidesRowsOf(u"e-hols") || SignedOnProfileHidesRowsOf(u"e-holyear"))
        where.And(QStringLiteral("1 = 0"));
    where.Access();
    where.Choice(QStringLiteral("[Employee].[DeptCode]"), m_strDeptCode);
    where.Choice(QStringLiteral("[Employee].[LocCode]"), m_strLocCode);
    if (!m_bIncludeLeavers)
        where.And(kNotLeftCondition);
    where.And(QStringLiteral("[Employee].HolProfile = ?"), {m_strProfile});
    // Only the start of a year decides. With a range of 01/01/2024 to 31/12/2024, a year running
    // from 01/04/2024 to 31/03/2025 is printed, and one that began on 01/04/2023 is not.
    if (special)
        where.And(QStringLiteral("[e-holyear].[Profile] = ? AND [e-holyear].[StartDate] >= ? AND [e-holyear].[StartDate] <= ?"),
                  {m_strProfile, Bound(m_strStartDate), Bound(m_strEndDate)});
    sql += where.Where() + QStringLiteral(" ORDER BY [Employee].[empid] ASC");
    if (special)
        sql += QStringLiteral(", [e-holyear].[StartDate]");
    CReportView::RunQuery(sql, where.Values(), [this, special](const CReportRow& q) {
        // The second column exists only in the special query. Other cards get an empty year, which
        // keeps both lists the same length.
        m_employees.append(long(q.Int(0)));
        m_cardYears.append(special ? q.Text(1) : QString());
    });
    m_nCards = int(m_employees.size());
    // An empty selection still counts as one page, which OnPrint draws without loading an
    // employee.
    pInfo->SetMaxPage(std::max(1, m_nCards));
    return DoPreparePrinting(pInfo);
}

void CRepHolidayCard::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // The record of the page before is closed first, also when this page has no employee to open.
    if (EmployeeSet() && EmployeeSet()->IsOpen())
        EmployeeSet()->Close();
    const int page = pInfo->m_nCurPage;
    // Pages count from 1 and the lists from 0, so page 1 reads entry 0.
    if (!m_employees.isEmpty() && page >= 1 && page <= m_employees.size()) {
        // The report keeps the page's employee to itself: its window's closing must not
        // forget that employee's open card.
        m_nEmpId = m_employees[page - 1];
        // A special card brings its own year. Otherwise the year read from the form stays valid
        // for all pages.
        if (IsSpecialHolidayProfile(m_strProfile))
            m_strHolidayYear = m_cardYears.value(page - 1);
        OpenEmployee(QStringLiteral("SELECT [Employee].[empid], [Surname], [Firstname], [Middle Names], [title], [left] "
                                    "FROM [Employee] WHERE [empid] = ? and [HolProfile] = ?"),
                     {qlonglong(m_nEmpId), m_strProfile});
        // Needs the employee and year set above, as it looks the figures up by m_nEmpId,
        // m_strProfile and m_strHolidayYear.
        LoadHolidayFigures();
    }
    PrintCard(pDC, pInfo);
    pInfo->m_bContinuePrinting = !m_employees.isEmpty();
}

void CRepHolidayCard::LoadHolidayFigures()
{
    // Zeroed first, so an employee without a holiday year does not show the figures of the page
    // before.
    m_dEntitlement = m_dCarriedForward = m_dTaken = m_dRemaining = 0.0;
    // The card's own year (a special profile's card knows its year from the employees'
    // query) and that year's holidays.
    const CEmpHolidayYear year = ReadEmpHolidayYear(m_nEmpId, m_strProfile, m_strHolidayYear);
    if (!year.found)
        return;
    m_dEntitlement = year.entitlement;
    m_dCarriedForward = year.carriedForward;
    m_dTaken = year.Taken();
    // For example, 3 days carried forward plus 25 of entitlement less 10 taken leaves 18. The
    // result goes below zero when more was taken than was available.
    m_dRemaining = m_dCarriedForward + m_dEntitlement - m_dTaken;
}
