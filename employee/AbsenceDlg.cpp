/*
 * Runs the dialog that adds or changes an employee's absence, and refuses absences that clash.
 * TransferRecord copies between the record set and the dialog's members, and its call to
 * UpdateData makes DoDataExchange move those members to or from the controls and, on saving, apply
 * the rules. An empty To date means an open-ended absence and decides which group of rules is
 * used. SaveGuard states the clash rules once more as queries on the database it is handed. The
 * days are counted anew when a date field is left, but the user may overwrite them.
 */
#include "AbsenceDlg.h"

#include "employee/AbsenceSet.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "framework/AppDatabase.h"
#include "framework/AppHooks.h"
#include "framework/DateText.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "framework/RecordGuard.h"
#include "lookups/SystemParameters.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Today in the database's text form, so that it can be compared with a record's dates as text.
QString Today()
{
    return DbDate::OfDay(QDate::currentDate());
}

// The reason codes of [v-absreas], in the table's order.
class CAbsReasonSet : public CBaseSet {
public:
    QString GetDefaultSQL() override { return QStringLiteral("[v-absreas]"); }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Text(pFX, "[keyfield]", m_keyfield); }
    QString m_keyfield;
};

// The template is put together before its controls have a parent, so it carries a function that
// makes the combo later. FillLists relies on its being a CLookupCombo.
CControlSpec::Factory ReasonCombo()
{
    return [](QWidget* parent) { return new CLookupCombo(parent); };
}

// A counting query of a save-time rule, inside the dialog's transaction; a query that
// cannot run counts nothing, as the failure has been shown.
long Count(const QString& sql, const QVariantList& params)
{
    try {
        return static_cast<long>(CAppDatabase::Get(false)->ScalarQuery(sql, params).toLongLong());
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return 0;
    }
}

CDlgTemplate AbsenceTemplate()
{
    const auto custom = ControlKind::Custom;
    CEmpPageTemplate t(CAbsenceDlg::IDD, QStringLiteral("Enter Details"), 250, 164);
    t.Field(kNoId, QStringLiteral("&Reason For Absence:"), 7, 8, 76, CAbsenceDlg::IDC_REASON, custom, 160, {}, ReasonCombo(), 80)
        // Each date's picker follows its date in the keyboard's order, as in every date dialog.
        .Field(kNoId, QStringLiteral("&From:"), 7, 26, 76, CAbsenceDlg::IDC_FROM, custom, 50, {}, MaskEditFactory(IDS_DATE_MASK))
        .Add(CAbsenceDlg::IDC_FROM_BUTTON, ControlKind::Button, QRect(135, 26, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("&To:"), 7, 42, 76, CAbsenceDlg::IDC_TO, custom, 50, {}, MaskEditFactory(IDS_DATE_MASK))
        .Add(CAbsenceDlg::IDC_TO_BUTTON, ControlKind::Button, QRect(135, 42, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("&Number Of Days:"), 7, 58, 76, CAbsenceDlg::IDC_DAYS, ControlKind::Edit, 40,
               ControlOptions{.maxLength = 20})
        .Field(kNoId, QStringLiteral("C&omments:"), 7, 74, 76, CAbsenceDlg::IDC_COMMENTS, ControlKind::MultiEdit, 160, {}, {}, 60)
        .Add(IDOK, ControlKind::DefButton, QRect(136, 144, 50, 14), QStringLiteral("&Save"))
        .Add(IDCANCEL, ControlKind::Button, QRect(193, 144, 50, 14), QStringLiteral("&Cancel"));
    return t;
}

} // namespace

// The number only fills the text; the search for bookings is called without it. With 14 the
// message ends "in the next 14 days."
QString HolidayNoticeMessage(int days)
{
    return QStringLiteral("The employee is scheduled for a holiday in the next %1 days.").arg(days);
}

QString CourseNoticeMessage(int days)
{
    return QStringLiteral("The employee is scheduled for a training course in the next %1 days.").arg(days);
}

CAbsenceDlg::CAbsenceDlg(QWidget* parent)
    : CHistoryRecordDlg(AbsenceTemplate(), QStringLiteral("Absence"), QStringLiteral("[e-Absence]"), parent)
{
}

// In Add mode DoDataExchange starts From at today, and the overlap checks are given no row to
// leave out.
bool CAbsenceDlg::AddEntry(CAbsenceSet* pSet)
{
    return RunEntry<CAbsenceDlg>(pSet, ERecordMode::Add);
}

// In Update mode the row's own start date goes to the overlap checks, so that a record does not
// clash with itself.
bool CAbsenceDlg::UpdateEntry(CAbsenceSet* pSet)
{
    return RunEntry<CAbsenceDlg>(pSet, ERecordMode::Update);
}

// The cast is unchecked and holds because AddEntry and UpdateEntry accept no other kind of set.
// TransferRecord tests the result for null.
CAbsenceSet* CAbsenceDlg::AbsenceSet() const
{
    return static_cast<CAbsenceSet*>(m_pSet);
}

bool CAbsenceDlg::OnInitDialog()
{
    // The filter makes eventFilter see when either date field loses the focus.
    for (int id : {IDC_FROM, IDC_TO}) {
        if (QWidget* w = GetDlgItem(id))
            w->installEventFilter(this);
    }
    return CHistoryRecordDlg::OnInitDialog();
}

void CAbsenceDlg::FillLists()
{
    CAbsReasonSet reasons;
    if (auto* combo = Item<CLookupCombo>(IDC_REASON)) {
        combo->FillFromQuery(&reasons, &reasons.m_keyfield, 0, QStringLiteral("[v-absreas]"), false, true);
        // An empty list has no first row to choose.
        if (combo->count())
            combo->setCurrentIndex(0);
    }
}

bool CAbsenceDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == GetDlgItem(IDC_FROM) || watched == GetDlgItem(IDC_TO)))
        RecalcDays();
    // The event is only watched: it still goes to the base class, so the field handles its loss of
    // focus as usual.
    return CHistoryRecordDlg::eventFilter(watched, event);
}

bool CAbsenceDlg::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_FROM_BUTTON) {
        RunDatePicker(IDC_FROM);
        return true;
    }
    if (code == BN_CLICKED && id == IDC_TO_BUTTON) {
        RunDatePicker(IDC_TO);
        // If To lost the focus before the picker ran, the days were counted with the old date, so
        // they are counted again with the chosen one.
        RecalcDays();
        return true;
    }
    return CHistoryRecordDlg::OnCommand(id, code);
}

// Loads the record into the controls, or with bSave takes it back. On saving, the set is written
// only after UpdateData has accepted the input, so a refused save leaves the set as it was.
bool CAbsenceDlg::TransferRecord(bool bSave)
{
    CAbsenceSet* set = AbsenceSet();
    if (!set)
        return false;
    if (!bSave) {
        m_strReason = set->m_absreason;
        m_strFrom = set->m_datefrom;
        // An open-ended record still has an end date stored, but only as the day it was counted up
        // to. Showing it would make the next save turn the absence into an ended one.
        m_strTo = set->m_OpenEnded ? QString() : set->m_dateto;
        m_strComments = set->m_comments;
        m_dDays = set->m_noofdays;
        OpenUserFieldSet();
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    set->m_empid = m_empId;
    set->m_absreason = m_strReason;
    set->m_datefrom = m_strFrom;
    set->m_dateto = m_strTo;
    set->m_comments = m_strComments;
    set->m_noofdays = m_dDays;
    set->m_OpenEnded = m_strTo.isEmpty();
    if (set->m_OpenEnded) {
        // Counted up to today, or to its own start while that lies ahead.
        const QString today = Today();
        // Compares the days as text; the first ten characters hold the date. With today 10 June, a
        // start on 1 June is stored as ending 10 June, and a start on 20 June as ending 20 June,
        // so the end does not come before the start.
        set->m_dateto = DbDate::ToMember(m_strFrom.left(10) <= today ? today : m_strFrom.left(10));
    }
    return true;
}

// The start date tells one absence of an employee from another in the queries below, so it must
// not change here. It is read-only instead of disabled, so its text can still be selected and
// copied, and the focus goes to To, the first field left to edit.
void CAbsenceDlg::LockKeyFields()
{
    EnableItem(IDC_REASON, false);
    if (auto* from = Item<QLineEdit>(IDC_FROM))
        from->setReadOnly(true);
    EnableItem(IDC_FROM_BUTTON, false);
    if (QWidget* to = GetDlgItem(IDC_TO))
        to->setFocus();
}

void CAbsenceDlg::RecalcDays()
{
    QString from = GetDlgItemText(IDC_FROM);
    QString to = GetDlgItemText(IDC_TO);
    // Without a usable start there is nothing to count, and the days already shown stay. The
    // conversion changes the text in place, so from this point the dates are in the database's
    // form.
    if (!DisplayDateToDb(from) || from.isEmpty())
        return;
    if (!DisplayDateToDb(to))
        return;
    // An empty To passes the conversion and means an open-ended absence, counted up to today.
    const QString end = to.isEmpty() ? Today() : to;
    const double days = CountAbsenceDays(m_empId, from, end);
    SetDlgItemText(IDC_DAYS, QString::asprintf("%0.2f", days));
    // Selected so that typing replaces the counted value at once.
    if (auto* edit = Item<QLineEdit>(IDC_DAYS))
        edit->selectAll();
}

// Order matters: both dates must be read and converted before their range is checked, and the
// clash rules need valid dates for their queries.
void CAbsenceDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_COMMENTS, m_strComments);
    DDX_Text(pDX, IDC_DAYS, m_dDays);
    // The smallest value is one hundredth, so an absence of zero days is refused.
    DDV_MinMaxDouble(pDX, m_dDays, 0.01, 10000);
    DDX_CodeCombo(pDX, IDC_REASON, 0, m_strReason);
    // Set before the From field is exchanged, so the control shows it. It replaces what
    // TransferRecord took from the set, for a new record only.
    if (!pDX->m_bSaveAndValidate && m_mode == ERecordMode::Add)
        m_strFrom = Today();
    DDX_Date(pDX, IDC_FROM, m_strFrom, kInvalidDateMessage, true, true);
    DDX_Date(pDX, IDC_TO, m_strTo, kInvalidDateMessage, false, true);
    DDV_DateRange(pDX, IDC_FROM, IDC_TO, kInvalidDateRangeMessage);
    DDV_TwoDecimals(pDX, IDC_DAYS, kAbsenceInvalidDays);
    // Loading ends here, as the rules below query the database and concern only what is being
    // saved.
    if (!pDX->m_bSaveAndValidate) {
        ExchangeRowUserFields(pDX);
        return;
    }
    CheckJoinLeaver(pDX, IDC_FROM, m_strFrom, true, true);
    if (m_strTo.isEmpty())
        CheckOpenEnded(pDX);
    else
        CheckEnded(pDX);
    ExchangeRowUserFields(pDX);
}

// Refuses an open-ended absence beside another open-ended one, before a later one, or on a day
// already taken. Since it has no end, an absence starting later would fall inside it.
void CAbsenceDlg::CheckOpenEnded(CDataExchange* pDX)
{
    const QString from = DbDate::ToStored(m_strFrom);
    // The start date leaves the edited row out of the count. A row starting on the very same day
    // is skipped here too and is left to the overlap check below.
    if (Count(QStringLiteral("SELECT COUNT(*) FROM [e-absence] WHERE [e-absence].[empid] = ? AND [e-absence].[OpenEnded] = "
                             "TRUE AND [e-absence].[datefrom] <> ?"),
              {qlonglong(m_empId), from})
        > 0) {
        pDX->PrepareCtrl(IDC_TO);
        AfxMessageBox(kSecondOpenEndedMessage, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    if (Count(QStringLiteral("SELECT COUNT(*) FROM [e-absence] WHERE [e-absence].[empid] = ? AND [e-absence].[datefrom] > ?"),
              {qlonglong(m_empId), from})
        > 0) {
        pDX->PrepareCtrl(IDC_FROM);
        AfxMessageBox(kLaterThanOpenEndedMessage, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    const bool update = m_mode == ERecordMode::Update;
    // The range is the start day alone: later starts have been refused above, so what remains is
    // an earlier absence that reaches this day.
    DDV_NoDateOverlap(pDX, IDC_FROM, from, from, m_empId, int(BookingKind::Absence), update ? from : QString(),
                      SignedOnSeesBookings);
    // Notices only: the save goes on. Each tells of bookings of a tab, to a profile that shows it.
    const CSystemParameters& parameters = GetSystemParameters();
    // The right to see the tab is asked first, so no search is made for a user who may not learn
    // of such bookings.
    if (SignedOnSeesBookings(BookingKind::Holiday) && !FindHolidaysInRange(m_empId).isEmpty())
        AfxMessageBox(HolidayNoticeMessage(parameters.m_AbsenceHolidayWarning), MB_OK);
    if (SignedOnSeesBookings(BookingKind::Training) && !FindTrainingInRange(m_empId).isEmpty())
        AfxMessageBox(CourseNoticeMessage(parameters.m_AbsenceCourseWarning), MB_OK);
}

// Repeats the clash rules of CheckOpenEnded and CheckEnded, since another user may have stored an
// absence after the dialog looked. It returns the refusal's text instead of showing it. A rule
// changed in one place has to be changed in the other.
CRecordGuard CAbsenceDlg::SaveGuard() const
{
    CRecordGuard guard = CHistoryRecordDlg::SaveGuard();
    // Values are taken from the dialog here and copied into the check, which therefore does not
    // touch the dialog when it runs.
    const qlonglong empId = m_empId;
    const QString from = DbDate::ToStored(m_strFrom);
    const QString to = m_strTo.isEmpty() ? QString() : DbDate::ToStored(m_strTo);
    // Empty for a new record, so that an absence starting on the same day counts as a clash.
    const QString own = m_mode == ERecordMode::Update ? from : QString();
    guard.Check([=](CDatabase& db) {
        const auto any = [&](const QString& sql, const QVariantList& params) {
            return db.ScalarQuery(sql, params).toLongLong() > 0;
        };
        if (to.isEmpty()) {
            if (any(QStringLiteral("SELECT COUNT(*) FROM [e-absence] WHERE [e-absence].[empid] = ? AND [e-absence].[OpenEnded] = "
                                   "TRUE AND [e-absence].[datefrom] <> ?"),
                    {empId, from}))
                return kSecondOpenEndedMessage;
            if (any(QStringLiteral(
                        "SELECT COUNT(*) FROM [e-absence] WHERE [e-absence].[empid] = ? AND [e-absence].[datefrom] > ?"),
                    {empId, from}))
                return kLaterThanOpenEndedMessage;
            return OwnKindOverlapRefusal(int(BookingKind::Absence), long(empId), from, from, own);
        }
        // With an open-ended absence from 10 June, an entry for 5 to 12 June is refused because 10
        // June is not after its end. An entry for 5 to 9 June passes this query.
        if (any(QStringLiteral("SELECT COUNT(*) FROM [e-absence] WHERE [e-absence].[empid] = ? AND [e-absence].[OpenEnded] = "
                               "TRUE AND [e-absence].[datefrom] <= ? AND [e-absence].[datefrom] <> ?"),
                {empId, to, from}))
            return kAfterOpenEndedStartMessage;
        return OwnKindOverlapRefusal(int(BookingKind::Absence), long(empId), from, to, own);
    });
    return guard;
}

// An absence with an end may lie wholly before the start of an open-ended one but must not reach
// it. The remaining clashes are found by the overlap check over its full range.
void CAbsenceDlg::CheckEnded(CDataExchange* pDX)
{
    const QString from = DbDate::ToStored(m_strFrom);
    const QString to = DbDate::ToStored(m_strTo);
    if (Count(QStringLiteral("SELECT COUNT(*) FROM [e-absence] WHERE [e-absence].[empid] = ? AND [e-absence].[OpenEnded] = "
                             "TRUE AND [e-absence].[datefrom] <= ? AND [e-absence].[datefrom] <> ?"),
              {qlonglong(m_empId), to, from})
        > 0) {
        pDX->PrepareCtrl(IDC_TO);
        AfxMessageBox(kAfterOpenEndedStartMessage, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    const bool update = m_mode == ERecordMode::Update;
    // The field marked is the one the user can correct: on update LockKeyFields holds From fixed,
    // so it is To.
    DDV_NoDateOverlap(pDX, update ? IDC_TO : IDC_FROM, from, to, m_empId, int(BookingKind::Absence), update ? from : QString(),
                      SignedOnSeesBookings);
}
