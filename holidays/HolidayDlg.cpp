/*
 * Edits one holiday row, either new or existing. The caller sets the static profile and year
 * first; TransferRecord then moves values between the row and the members, and DoDataExchange
 * moves them between the members and the controls, refusing input that breaks the date rules.
 * SaveGuard puts the year and overlap rules into a guard as well, so that they are tested against
 * the stored data and not only against what the dialog saw.
 */
#include "HolidayDlg.h"
#include "framework/CommonTexts.h"

#include "EmpHolYearSet.h"
#include "HolProfileYearList.h"
#include "HolProfileYearSet.h"
#include "HolSet.h"
#include "HolidayEmpDoc.h"
#include "HolidayRules.h"

#include "employee/AbsenceSet.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/WorkingDays.h"
#include "framework/DateText.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "framework/RecordGuard.h"
#include "lookups/SystemParameters.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "session/Session.h"

#include <QLineEdit>

QString CHolidayDlg::s_strProfile;
QString CHolidayDlg::s_strYear;

namespace {

QDate TypedDay(const QString& text)
{
    // Text that is not a complete date in this pattern gives an invalid QDate, which RecalcDays
    // tests for.
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Finds a holiday of this profile that covers the day, which is why the day is bound twice. Both
// ends count: a holiday from the 10th to the 14th matches the 14th but not the 15th.
bool SameProfileHolidayAt(long empId, const QString& profile, const QString& day)
{
    CHolSet set;
    set.m_params = {qlonglong(empId), profile, day, day};
    return CBaseSet::OpenSet(
               QStringLiteral("[e-hols] where [e-hols].empid = ? and [e-hols].Profile = ? and [e-hols].startdate <= ? "
                              "and [e-hols].enddate >= ?"),
               &set, CRecordset::snapshot, CRecordset::readOnly)
        && !set.IsEOF();
}

CDlgTemplate HolidayTemplate()
{
    const auto custom = ControlKind::Custom;
    CEmpPageTemplate t(CHolidayDlg::IDD, QStringLiteral("Enter Details"), 230, 150);
    // Each date's picker follows its date in the keyboard's order, as in every date dialog.
    t.Field(kNoId, QStringLiteral("S&tart Date:"), 7, 8, 60, CHolidayDlg::IDC_START, custom, 50, {}, HolidayDateEditFactory())
        .Add(CHolidayDlg::IDC_START_PICK, ControlKind::Button, QRect(120, 8, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("&End Date:"), 7, 24, 60, CHolidayDlg::IDC_END, custom, 50, {}, HolidayDateEditFactory())
        .Add(CHolidayDlg::IDC_END_PICK, ControlKind::Button, QRect(120, 24, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("&Days Taken:"), 7, 40, 60, CHolidayDlg::IDC_DAYS, ControlKind::Edit, 40)
        .Add(CHolidayDlg::IDC_NARRATIVE_GROUP, ControlKind::Group, QRect(7, 58, 216, 64), QStringLiteral("&Narrative:"))
        .Add(CHolidayDlg::IDC_NARRATIVE, ControlKind::MultiEdit, QRect(13, 70, 204, 46))
        .Add(IDOK, ControlKind::DefButton, QRect(116, 128, 50, 14), QStringLiteral("&Save"))
        .Add(IDCANCEL, ControlKind::Button, QRect(173, 128, 50, 14), QStringLiteral("&Cancel"));
    return t;
}

} // namespace

CHolidayDlg::CHolidayDlg(QWidget* parent)
    : CHistoryRecordDlg(HolidayTemplate(), QStringLiteral("Holiday"), QStringLiteral("[e-hols]"), parent)
{
    // Covers a typed end date; one chosen with the picker is handled in OnCommand.
    connect(Item<QLineEdit>(IDC_END), &QLineEdit::editingFinished, this, [this] { RecalcDays(); });
}

bool CHolidayDlg::AddEntry(CRecordset* set)
{
    return RunEntry<CHolidayDlg>(dynamic_cast<CBaseSet*>(set), ERecordMode::Add);
}

bool CHolidayDlg::UpdateEntry(CRecordset* set)
{
    return RunEntry<CHolidayDlg>(dynamic_cast<CBaseSet*>(set), ERecordMode::Update);
}

void CHolidayDlg::InitControls()
{
    // The employee window the Holidays page works for, which need not be the one in front.
    if (const CEmpDoc* doc = HolidayEmpDoc()) {
        m_empId = doc->m_nEmpID;
        // These two dates limit the start date in DoDataExchange. An empty one switches its check
        // off.
        m_strJoinDate = doc->GetDateCommenced();
        m_strLeaveDate = doc->GetDateLeft();
    }
}

void CHolidayDlg::LockKeyFields()
{
    // Neither typing nor the picker may change the start of an existing row, so the focus goes to
    // the end date, the first one still open to change.
    Item<QLineEdit>(IDC_START)->setReadOnly(true);
    EnableItem(IDC_START_PICK, false);
    if (QWidget* end = GetDlgItem(IDC_END))
        end->setFocus();
}

void CHolidayDlg::RecalcDays()
{
    // A figure the user has entered is kept. Only an empty edit or exactly "0" is replaced, so
    // "0.00" stays.
    const QString days = GetDlgItemText(IDC_DAYS).trimmed();
    if (!days.isEmpty() && days != QLatin1StringView("0"))
        return;
    const QDate start = TypedDay(GetDlgItemText(IDC_START));
    const QDate end = TypedDay(GetDlgItemText(IDC_END));
    if (!start.isValid() || !end.isValid())
        return;
    // Written with two decimals, so two and a half days appear as 2.50, within what
    // DDV_TwoDecimals checks on saving.
    SetDlgItemText(IDC_DAYS, QString::asprintf("%0.2f", CountEmployeeWorkingDays(m_empId, start, end)));
    if (auto* edit = Item<QLineEdit>(IDC_DAYS))
        edit->selectAll();
}

bool CHolidayDlg::TransferRecord(bool bSave)
{
    auto* set = dynamic_cast<CHolSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        m_strStartDate = set->m_StartDate;
        m_strEndDate = set->m_EndDate;
        m_dDays = set->m_Taken;
        m_strNarrative = set->m_Nar;
        m_strProfile = set->m_Profile;
        m_strYear = set->m_YearNo;
        // Opened before UpdateData, because the exchange also handles the row's user-defined
        // fields.
        OpenUserFieldSet();
        UpdateData(false);
        return true;
    }
    // Validation comes first, so refused input leaves the row's fields unchanged.
    if (!UpdateData(true))
        return false;
    set->m_empid = m_empId;
    // Only a new row takes the page's profile and year. An existing row keeps its own, and
    // SaveGuard checks against those.
    if (m_mode == ERecordMode::Add) {
        set->m_YearNo = m_strYear;
        set->m_Profile = m_strProfile;
    }
    set->m_StartDate = m_strStartDate;
    set->m_EndDate = m_strEndDate;
    set->m_Taken = m_dDays;
    set->m_Nar = m_strNarrative;
    return true;
}

void CHolidayDlg::DoDataExchange(CDataExchange* pDX)
{
    // The page's choice of profile and year, whatever the loaded row holds.
    m_strProfile = s_strProfile;
    m_strYear = s_strYear;
    DDX_Text(pDX, IDC_NARRATIVE, m_strNarrative);
    DDX_Text(pDX, IDC_DAYS, m_dDays);
    // Negative days are accepted, down to -365.
    DDV_MinMaxDouble(pDX, m_dDays, -365, 365);
    DDX_Date(pDX, IDC_START, m_strStartDate, kInvalidDateMessage, true, true);
    DDX_Date(pDX, IDC_END, m_strEndDate, kInvalidDateMessage, true, true);
    // Loading ends here; the rules below apply only to input being saved.
    if (!pDX->m_bSaveAndValidate) {
        ExchangeRowUserFields(pDX);
        return;
    }
    DDV_DateRange(pDX, IDC_START, IDC_END, kInvalidDateRangeMessage);
    DDV_TwoDecimals(pDX, IDC_DAYS, kInvalidDaysTakenMessage);
    // The comparisons below order dates as text, so they use the stored form; day-first text would
    // sort by day before month and year.
    const QString start = DbDate::ToStored(m_strStartDate);
    const QString end = DbDate::ToStored(m_strEndDate);
    // The control is named first and the message shown before Fail(). No caller returns after
    // refuse, so the checks rely on Fail() to end the exchange.
    const auto refuse = [&](int id, const QString& message) {
        pDX->PrepareEditCtrl(id);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    };
    // The comparison is strict: a holiday may start on the joining day itself. The leaving day
    // below is treated the same way.
    if (!m_strJoinDate.isEmpty() && start < DbDate::ToStored(m_strJoinDate))
        refuse(IDC_START, kBeforeJoinDateMessage);
    if (!m_strLeaveDate.isEmpty() && DbDate::ToStored(m_strLeaveDate) < start)
        refuse(IDC_START, kAfterLeaverDateMessage);
    const QString yearRefusal = HolidayYearRefusal(m_empId, m_strProfile, m_strYear, HolidayDate(start), HolidayDate(end));
    if (!yearRefusal.isEmpty())
        refuse(IDC_START, yearRefusal);
    const bool adding = m_mode == ERecordMode::Add;
    // Only for a new row, since an existing one would find itself: its own stored range covers its
    // dates.
    if (adding) {
        if (SameProfileHolidayAt(m_empId, m_strProfile, start))
            refuse(IDC_START, kHolidayOverlapMessage);
        if (SameProfileHolidayAt(m_empId, m_strProfile, end))
            refuse(IDC_END, kHolidayOverlapMessage);
    }
    // When updating, the row's stored start is passed along to identify it, and a refusal points
    // at the end date because the start is read-only. A new row has no stored start, so the text
    // is empty.
    DDV_NoDateOverlap(pDX, adding ? IDC_START : IDC_END, m_strStartDate, m_strEndDate, m_empId,
                      static_cast<int>(BookingKind::Holiday), adding ? QString() : static_cast<CHolSet*>(m_pSet)->m_StartDate,
                      SignedOnSeesBookings);
    // A notice only: the save goes on. It tells of an absence, to a profile that shows them.
    const int warningDays = GetSystemParameters().m_AbsenceHolidayWarning;
    // The right to see absences is tested first, so without it the absence check is not run at
    // all.
    if (SignedOnSeesBookings(BookingKind::Absence) && CAbsenceSet::CheckOpenEndedClash(m_empId, start, warningDays))
        AfxMessageBox(OpenEndedClashMessage(warningDays), MB_OK);
    ExchangeRowUserFields(pDX);
}

CRecordGuard CHolidayDlg::SaveGuard() const
{
    // The year, profile and own start come from the same place TransferRecord leaves them: the
    // members for a new row, the row itself for an existing one.
    const bool adding = m_mode == ERecordMode::Add;
    const auto* row = static_cast<const CHolSet*>(m_pSet);
    const QString year = adding ? m_strYear : row->m_YearNo;
    const QString profile = adding ? m_strProfile : row->m_Profile;
    const QString ownStart = adding ? QString() : row->m_StartDate;
    CRecordGuard guard = CHistoryRecordDlg::SaveGuard();
    guard.Row(QStringLiteral("[e-holyear]"), {QStringLiteral("[empid]"), QStringLiteral("[Profile]"), QStringLiteral("[YearNo]")},
              {qlonglong(m_empId), profile, year}, kHolidayYearClosedMessage, QStringLiteral("[Open] = TRUE"));
    // Copied into locals so that the lambdas capture values and do not reach back into the dialog
    // for its members.
    const long empId = m_empId;
    const QString start = DbDate::ToStored(m_strStartDate);
    const QString end = DbDate::ToStored(m_strEndDate);
    guard.Check([=](CDatabase&) { return HolidayYearRefusal(empId, profile, year, HolidayDate(start), HolidayDate(end)); });
    // Repeats the overlap tests of DoDataExchange, as another holiday may have been stored since.
    // The endpoint tests again apply only to a new row.
    guard.Check([=](CDatabase&) {
        if (adding && (SameProfileHolidayAt(empId, profile, start) || SameProfileHolidayAt(empId, profile, end)))
            return kHolidayOverlapMessage;
        return OwnKindOverlapRefusal(static_cast<int>(BookingKind::Holiday), empId, start, end, ownStart);
    });
    return guard;
}

QString OpenEndedClashMessage(int days)
{
    return QStringLiteral("This holiday could conflict with an open ended absence during the last %1 days.").arg(days);
}

bool CHolidayDlg::OnCommand(int id, int code)
{
    if ((id == IDC_START_PICK || id == IDC_END_PICK) && code == BN_CLICKED) {
        // The days are recalculated only after a successful pick of the end date.
        if (PickHolidayDate(this, Item<CMaskEdit>(id == IDC_START_PICK ? IDC_START : IDC_END)) && id == IDC_END_PICK)
            RecalcDays();
        return true;
    }
    return CHistoryRecordDlg::OnCommand(id, code);
}
