/*
 * Lets a user add or change one employee's holiday year and close or reopen it, together with the
 * writes that closing or a change of profile brings. Choosing a profile proposes dates and a year
 * name in the members, and UpdateData carries them to and from the controls. TransferRecord moves
 * the same members to and from the record set. A save goes through the exchange twice: OnOK first
 * runs the checks and questions and keeps the answers in m_strOldProfile and m_carry, then the
 * base class saves with m_bAsked set. In that second pass nothing is asked, and TransferRecord
 * writes the answers through WriteAnswers.
 */
#include "HolYearDlg.h"

#include "EmpHolYearSet.h"
#include "HolProfileYearList.h"
#include "HolProfileYearSet.h"
#include "HolidayEmpDoc.h"
#include "HolidayRules.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "framework/AppControls.h"
#include "framework/AppDatabase.h"
#include "framework/AppHooks.h"
#include "framework/CalendarDlg.h"
#include "framework/CodeHolds.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "lookups/TabView.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "session/HiddenColumnRule.h"
#include "session/Session.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSqlQuery>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString kNoProfileDefinedMessage = QStringLiteral("A Holiday Year Profile must be defined using the Table Maintenance.");
const QString kNoYearDefinedMessage =
    QStringLiteral("A Holiday Year for this Profile must be defined using the Table Maintenance.");
const QString kAnyDateNeedsDatesMessage =
    QStringLiteral("Start and End dates must be entered before a holiday year can be closed.");
const QString kNoCurrentYearForProfileMessage = QStringLiteral("No current Holiday Year defined for this profile");
// This and the four messages below refuse a save in DoDataExchange, which tests the dates in the
// order the messages stand here.
const QString kNotBirthdayMessage = QStringLiteral("The Start Date does not correspond with the employee's Birthday.");
const QString kBeforeCommencementMessage =
    QStringLiteral("The Holiday Year Start Date cannot be before the employee's Commencement Date.");
const QString kNotCommencementMessage =
    QStringLiteral("The Start Date does not correspond with the employee's Commencement Date.");
const QString kEndBeforeCommencementMessage = QStringLiteral("The End Date is before the employee's Commencement Date.");
const QString kStartAfterLeftMessage = QStringLiteral("The Start Date is after the employee left.");

// The employee's years of ordinary profiles, joined to their profile's dates.
const QString kJoinedYears =
    QStringLiteral("SELECT COUNT(*) FROM [e-holyear] INNER JOIN [v-holyear] ON ([e-holyear].YearNo = [v-holyear].YearNo) AND "
                   "([e-holyear].Profile = [v-holyear].Profile) WHERE ");

// Runs a COUNT query and returns its number. Callers usually need two of them, because a year of a
// special profile keeps its dates in [e-holyear] itself while an ordinary one has them only in
// [v-holyear], reached through kJoinedYears.
int Count(const QString& sql, const QVariantList& values)
{
    return CAppDatabase::Get(false)->ScalarQuery(sql, values).toInt();
}

// A date typed day first, or an invalid date.
QDate Typed(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Builds the dialog's layout. The year has two fields on the same spot, an edit for special
// profiles and a list for ordinary ones, and ShowYearEdit must keep one of them hidden.
CDlgTemplate HolYearTemplate()
{
    using D = CHolYearDlg;
    const auto custom = ControlKind::Custom;
    CEmpPageTemplate t(D::IDD, QStringLiteral("Enter Details"), 240, 226);
    t.Field(kNoId, QStringLiteral("&Holiday Profile:"), 7, 8, 130, D::IDC_PROFILE, ControlKind::ComboList, 90,
            ControlOptions{.sort = true}, {}, 80)
        .Field(kNoId, QStringLiteral("Holiday &Year:"), 7, 24, 130, D::IDC_YEAR_EDIT, ControlKind::Edit, 60,
               ControlOptions{.maxLength = 50})
        .Field(kNoId, QStringLiteral("Holiday &Year:"), 7, 24, 130, D::IDC_YEAR_LIST, ControlKind::ComboList, 60,
               ControlOptions{.sort = true}, {}, 80)
        .Field(kNoId, QStringLiteral("S&tart Date:"), 7, 40, 130, D::IDC_START, custom, 50, {}, HolidayDateEditFactory())
        .Add(D::IDC_START_PICK, ControlKind::Button, QRect(190, 40, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("&End Date:"), 7, 56, 130, D::IDC_END, custom, 50, {}, HolidayDateEditFactory())
        .Add(D::IDC_END_PICK, ControlKind::Button, QRect(190, 56, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("No. &Days Holiday Ent. This Year:"), 7, 72, 130, D::IDC_ENTITLEMENT, ControlKind::Edit, 40)
        .Add(D::IDC_ENTITLEMENT_SPIN, custom, QRect(178, 72, 10, 12), QString(), {}, UpDownFactory())
        .Field(kNoId, QStringLiteral("Days Carried &F'wd From Prev. Year:"), 7, 88, 130, D::IDC_PREV, ControlKind::Edit, 40)
        .Add(D::IDC_PREV_SPIN, custom, QRect(178, 88, 10, 12), QString(), {}, UpDownFactory())
        .Add(D::IDC_CLOSED, ControlKind::Check, QRect(7, 104, 60, 10), QStringLiteral("C&losed"))
        .Add(D::IDC_CARRY_GROUP, ControlKind::Group, QRect(7, 118, 226, 28), QStringLiteral("Carry Forward:"))
        .Add(D::IDC_ALL_DAYS, ControlKind::Radio, QRect(14, 130, 50, 10), QStringLiteral("&All Days"),
             ControlOptions{.group = true})
        .Add(D::IDC_MAXIMUM_OF, ControlKind::Radio, QRect(80, 130, 56, 10), QStringLiteral("&Maximum of"))
        .Add(D::IDC_MAXIMUM, ControlKind::Edit, QRect(137, 129, 40, 12))
        .Add(D::IDC_MAXIMUM_SPIN, custom, QRect(178, 129, 10, 12), QString(), {}, UpDownFactory())
        .Field(kNoId, QStringLiteral("&Notes:"), 7, 152, 130, D::IDC_NOTES, ControlKind::MultiEdit, 96, {}, {}, 48)
        .Add(IDOK, ControlKind::DefButton, QRect(126, 206, 50, 14), QStringLiteral("&Save"))
        .Add(IDCANCEL, ControlKind::Button, QRect(183, 206, 50, 14), QStringLiteral("&Cancel"));
    return t;
}

} // namespace

// Appends the profile codes of the table to the list without clearing it or adding the special
// profiles, which InitControls adds itself. A database error is told to the user here and not
// passed on, so the caller goes on with the entries read so far.
void AddHolidayProfileCodes(QComboBox* list)
{
    try {
        CDatabase* db = CAppDatabase::Get(false);
        QSqlQuery query = db->Prepare(QStringLiteral("SELECT [keyfield] FROM [vHolYearProfiles] ORDER BY [keyfield]"));
        db->Exec(query);
        while (query.next())
            list->addItem(query.value(0).toString());
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK | MB_ICONEXCLAMATION);
    }
}

// Names a special profile's year after the calendar years it touches. 01/01/2024 to 31/12/2024
// gives "2024", 06/04/2024 to 05/04/2025 gives "2024/25", and an end in 2100 is written "00",
// since the second part is padded to two digits. If either date is invalid the name is empty, and
// the user has to type one before the save accepts the year.
QString SpecialYearName(const QDate& start, const QDate& end)
{
    if (!start.isValid() || !end.isValid())
        return QString();
    if (start.year() == end.year())
        return QString::number(start.year());
    return QStringLiteral("%1/%2").arg(start.year()).arg(end.year() % 100, 2, 10, QLatin1Char('0'));
}

CHolYearDlg::CHolYearDlg(QWidget* parent)
    : CHistoryRecordDlg(HolYearTemplate(), QStringLiteral("Holiday"), QStringLiteral("[e-holyear]"), parent)
{
    // The strings are registered before anything calls LoadString for them: InitControls fills the
    // list with the special profiles' names, and later code tells those profiles apart by
    // comparing the selected text with the same strings.
    RegisterHolidayProfileStrings();
    RegisterValidationStrings();
    m_pEntitlementSpin = dynamic_cast<CUpDownCtrl*>(GetDlgItem(IDC_ENTITLEMENT_SPIN));
    m_pPrevSpin = dynamic_cast<CUpDownCtrl*>(GetDlgItem(IDC_PREV_SPIN));
    m_pMaximumSpin = dynamic_cast<CUpDownCtrl*>(GetDlgItem(IDC_MAXIMUM_SPIN));
    m_pEntitlementSpin->SetBuddy(Item<QLineEdit>(IDC_ENTITLEMENT));
    m_pPrevSpin->SetBuddy(Item<QLineEdit>(IDC_PREV));
    m_pMaximumSpin->SetBuddy(Item<QLineEdit>(IDC_MAXIMUM));
    ShowYearEdit(true);
}

// The set has to be a CEmpHolYearSet in the end: TransferRecord casts the dialog's set to that
// type and returns false for any other.
bool CHolYearDlg::AddEntry(CRecordset* set)
{
    return RunEntry<CHolYearDlg>(dynamic_cast<CBaseSet*>(set), ERecordMode::Add);
}

bool CHolYearDlg::UpdateEntry(CRecordset* set)
{
    return RunEntry<CHolYearDlg>(dynamic_cast<CBaseSet*>(set), ERecordMode::Update);
}

void CHolYearDlg::InitControls()
{
    // Read before anything else, as the profile default, the stored dates and the checks all look
    // the employee up by m_empId.
    m_empId = HolidayEmpId();
    // The profiles are there before a stored row is shown in them.
    auto* profiles = Item<QComboBox>(IDC_PROFILE);
    // A QComboBox selects its first entry when an empty list is filled. Blocked, that selection
    // does not reach OnSelchangeProfile as if the user had made it.
    const QSignalBlocker block(profiles);
    AddHolidayProfileCodes(profiles);
    for (unsigned id : {IDS_HOLPROFILE_START_DATE, IDS_HOLPROFILE_BIRTHDAY, IDS_HOLPROFILE_ANY_DATE})
        profiles->addItem(LoadString(id));
    // The special profiles were appended after codes that came sorted from the query, so the list
    // is sorted once more to put them in their alphabetical places.
    profiles->model()->sort(0);
}

// Sets the ranges, picks the profile to start with and lets OnSelchangeProfile build the rest from
// it. The spin ranges repeat the limits DoDataExchange enforces for typed values: 0 to 366 for the
// entitlement, -366 to 366 for the days brought forward and the maximum.
bool CHolYearDlg::OnInitDialog()
{
    const bool result = CHistoryRecordDlg::OnInitDialog();
    setWindowTitle(QStringLiteral("Enter Details"));
    if (IsDesignerActive())
        return result;
    CheckDlgButton(IDC_ALL_DAYS, 1);
    m_nCarryMode = 0;
    m_pEntitlementSpin->SetRange(0, 366);
    m_pPrevSpin->SetRange(-366, 366);
    m_pMaximumSpin->SetRange(-366, 366);
    auto* profiles = Item<QComboBox>(IDC_PROFILE);
    // A new year starts from the employee's own profile and yearly days. A stored row keeps the
    // values TransferRecord read.
    if (IsAdd()) {
        m_strProfile = GetEmployeeHolidayProfile(m_empId);
        if (const CEmpDoc* doc = HolidayEmpDoc())
            m_dEntitlement = doc->GetHolidayDays();
    }
    {
        const QSignalBlocker block(profiles);
        // MatchFixedString compares without regard to case. A profile that is not in the list, or
        // kNoProfile, falls back to the first entry, and an empty list leaves nothing selected.
        const int at = m_strProfile == kNoProfile ? -1 : profiles->findText(m_strProfile, Qt::MatchFixedString);
        profiles->setCurrentIndex(at >= 0 ? at : (profiles->count() > 0 ? 0 : -1));
    }
    // Called by hand because the signals were blocked while the selection was placed.
    OnSelchangeProfile();
    if (IsAdd()) {
        const bool wasFilling = std::exchange(m_bFilling, true);
        SetDlgItemText(IDC_ENTITLEMENT, QString::number(m_dEntitlement));
        m_bFilling = wasFilling;
        profiles->setFocus();
    }
    // The frame made the dialog read-only before the profile's own set-up enabled its fields.
    if (Session().ProfileFlag(QStringLiteral("Holiday")) == 2)
        SetReadOnly();
    // A new year's keyboard is on the profile, placed above.
    return result && !IsAdd();
}

// Returns what the list shows, which after a click is ahead of m_strProfile: that member changes
// only when the selection is handled or exchanged.
QString CHolYearDlg::SelectedProfile() const
{
    auto* profiles = Item<QComboBox>(IDC_PROFILE);
    return profiles ? profiles->currentText() : QString();
}

// The edits become read-only rather than disabled. QLineEdit's read-only state stops typing but
// not a value set from code, so the spins beside them are disabled as well.
void CHolYearDlg::EnableEntitlement(bool enable)
{
    for (int id : {IDC_ENTITLEMENT, IDC_PREV})
        Item<QLineEdit>(id)->setReadOnly(!enable);
    EnableItem(IDC_ENTITLEMENT_SPIN, enable);
    EnableItem(IDC_PREV_SPIN, enable);
}

void CHolYearDlg::EnableCarryForward(bool enable)
{
    EnableItem(IDC_ALL_DAYS, enable);
    EnableItem(IDC_MAXIMUM_OF, enable);
    // The maximum follows the radio button as well as the flag: enabling the group while "All
    // Days" is chosen leaves the maximum read-only until OnMaximumOf opens it.
    const bool maximum = enable && IsDlgButtonChecked(IDC_MAXIMUM_OF);
    Item<QLineEdit>(IDC_MAXIMUM)->setReadOnly(!maximum);
    EnableItem(IDC_MAXIMUM_SPIN, maximum);
}

void CHolYearDlg::EnableDateEntry(bool enable)
{
    for (int id : {IDC_START, IDC_END})
        Item<QLineEdit>(id)->setReadOnly(!enable);
    EnableItem(IDC_START_PICK, enable);
    EnableItem(IDC_END_PICK, enable);
}

void CHolYearDlg::ShowYearEdit(bool show)
{
    ShowItem(IDC_YEAR_EDIT, show);
    ShowItem(IDC_YEAR_LIST, !show);
    // Each has a caption of its own: only the shown one's stays.
    for (auto* label : findChildren<QLabel*>()) {
        // The captions were created with kNoId, so they cannot be fetched by an id and are
        // recognised by the control they are buddy to.
        if (label->buddy() == GetDlgItem(IDC_YEAR_EDIT))
            label->setVisible(show);
        else if (label->buddy() == GetDlgItem(IDC_YEAR_LIST))
            label->setVisible(!show);
    }
}

// Changes the controls only. m_nCarryMode follows at the next exchange through DDX_Radio, and a
// number left in the maximum is then passed on with useMaximum false.
void CHolYearDlg::OnAllDays()
{
    Item<QLineEdit>(IDC_MAXIMUM)->setReadOnly(true);
    EnableItem(IDC_MAXIMUM_SPIN, false);
}

void CHolYearDlg::OnMaximumOf()
{
    Item<QLineEdit>(IDC_MAXIMUM)->setReadOnly(false);
    EnableItem(IDC_MAXIMUM_SPIN, true);
}

// Sets the members for a special profile's year and opens the dates for typing. It does not touch
// the text of the controls, so the caller has to follow with UpdateData(false). An invalid date
// becomes an empty string, which leaves that field for the user to fill.
void CHolYearDlg::SetSpecialYear(const std::pair<QDate, QDate>& year, const QString& profile)
{
    const auto& [start, end] = year;
    m_strStartDate = start.isValid() ? DbDate::OfDay(start) : QString();
    m_strEndDate = end.isValid() ? DbDate::OfDay(end) : QString();
    m_strYear = SpecialYearName(start, end);
    m_strProfile = profile;
    EnableDateEntry(true);
    ShowYearEdit(true);
}

// Prepares the dialog for the selected profile. For a new year it proposes dates and a name: the
// anniversary year for the two profiles tied to an employee's date, a year from today for the free
// one, and the table's current year for an ordinary profile. The branches set members, and the one
// UpdateData(false) at the end shows them.
void CHolYearDlg::OnSelchangeProfile()
{
    const QString profile = SelectedProfile();
    const bool special = IsSpecialHolidayProfile(profile);
    // A stored row keeps its own dates and name. Only the list of years is filled again, and the
    // exchange then selects the row's m_strYear in it.
    if (!IsAdd()) {
        if (!special) {
            auto* years = Item<QComboBox>(IDC_YEAR_LIST);
            {
                const QSignalBlocker block(years);
                FillProfileYearCombo(years, profile);
            }
            UpdateData(false);
        }
        return;
    }
    const QDate today = QDate::currentDate();
    // A column name cannot be bound to a "?" mark, so it is put into the SQL text. The callers
    // below pass fixed literals, and no user text may ever be passed here.
    const auto storedDate = [this](const char* column) {
        return HolidayDate(
            CAppDatabase::Get(false)
                ->ScalarQuery(
                    QStringLiteral("SELECT [%1] FROM [Employee] WHERE [Employee].empid = ?").arg(QLatin1StringView(column)),
                    {qlonglong(m_empId)})
                .toString());
    };
    // A date the user's profile hides is neither read nor shown through the year proposed
    // from it: the dates are left for the user to type, and the save's own check on the
    // stored date still refuses a start that does not fall on it.
    const auto hidden = [](const char* column) {
        return SignedOnHidesColumn(QStringLiteral("Employee"), QLatin1StringView(column));
    };
    if (profile == LoadString(IDS_HOLPROFILE_START_DATE)) {
        // The hidden test comes first so that the column is not even queried. A hidden date then
        // enters AnniversaryYear as an invalid QDate, while a date that is readable but missing
        // takes the branch below, where nothing is proposed.
        const QDate commenced = hidden("dateemploy") ? QDate() : storedDate("dateemploy");
        if (commenced.isValid() || hidden("dateemploy"))
            SetSpecialYear(AnniversaryYear(commenced, today.year()), profile);
        else {
            m_strProfile = profile;
            EnableDateEntry(true);
            ShowYearEdit(true);
        }
    } else if (profile == LoadString(IDS_HOLPROFILE_BIRTHDAY)) {
        if (hidden("dob")) {
            SetSpecialYear({}, profile);
        } else if (const QDate born = storedDate("dob"); !born.isValid()) {
            // m_strProfile is left as it was, so the UpdateData(false) at the end puts the former
            // profile back into the list instead of the one that cannot be used.
            AfxMessageBox(kBirthdayBlankMessage, MB_OK);
        } else {
            SetSpecialYear(AnniversaryYear(born, today.year()), profile);
        }
    } else if (profile == LoadString(IDS_HOLPROFILE_ANY_DATE)) {
        // The range includes both its ends, hence the day taken off: chosen on 10/03/2025 it runs
        // to 09/03/2026 and is named "2025/26". On 29/02/2024 addYears gives 28/02/2025, so the
        // range ends on 27/02/2025.
        SetSpecialYear({today, today.addYears(1).addDays(-1)}, profile);
    } else {
        auto* years = Item<QComboBox>(IDC_YEAR_LIST);
        {
            const QSignalBlocker block(years);
            FillProfileYearCombo(years, profile);
        }
        CHolProfileYearSet current;
        // Set before the year is looked up, because TakeProfileYearDates searches with
        // m_strProfile and would otherwise look in the profile chosen before.
        m_strProfile = profile;
        if (current.FindProfileYearAtDate(profile)) {
            m_strStartDate = DbDate::OfDay(current.m_start);
            m_strEndDate = DbDate::OfDay(current.m_end);
        } else if (years->currentIndex() >= 0) {
            // No year holds today, and the list shows another: its dates go with it, or the
            // year would be saved and checked against dates it does not have.
            TakeProfileYearDates(years->currentText());
        }
        // With no years in the list this is empty, and the save is refused by the required check
        // on the list.
        m_strYear = years->currentText();
        EnableDateEntry(false);
        ShowYearEdit(false);
    }
    UpdateData(false);
}

void CHolYearDlg::OnSelchangeYear()
{
    TakeProfileYearDates(Item<QComboBox>(IDC_YEAR_LIST)->currentText());
    UpdateData(false);
}

// Looks the year up by profile and number together, since two profiles can use the same number.
// When no such year is found, dates and name stay as they were, so the members still belong to one
// another.
void CHolYearDlg::TakeProfileYearDates(const QString& year)
{
    CHolProfileYearSet set;
    set.m_params = {m_strProfile, year};
    if (CBaseSet::OpenSet(QStringLiteral("[v-holyear] where [v-holyear].Profile = ? and [v-holyear].YearNo = ?"), &set,
                          CRecordset::snapshot, CRecordset::readOnly)
        && !set.IsEOF()) {
        m_strStartDate = set.m_StartDate;
        m_strEndDate = set.m_EndDate;
        m_strYear = year;
    }
}

// Handles a click on "Closed". Years are closed from the oldest and reopened from the newest:
// closing needs the employee's earlier years closed, reopening needs the later ones open. Nothing
// is written here. The click sets m_bClosed and m_bOpenStateChanged, and the carrying forward is
// asked about and written when the user saves.
void CHolYearDlg::OnClosed()
{
    const bool wasClosed = m_bClosed != 0;
    // The click has already toggled the box, so it is put back first. Each early return below then
    // leaves it showing the true state, and it changes only once the user has said yes.
    CheckDlgButton(IDC_CLOSED, wasClosed);
    // The dates are read from the controls because m_strStartDate and m_strEndDate do not follow
    // typing until the next exchange.
    const QDate start = Typed(GetDlgItemText(IDC_START));
    if (!start.isValid() || !Typed(GetDlgItemText(IDC_END)).isValid()) {
        const QString profile = SelectedProfile();
        AfxMessageBox(profile == LoadString(IDS_HOLPROFILE_ANY_DATE)       ? kAnyDateNeedsDatesMessage
                          : profile == LoadString(IDS_HOLPROFILE_BIRTHDAY) ? kBirthdayBlankMessage
                                                                           : kNoCurrentYearForProfileMessage,
                      MB_OK);
        return;
    }
    const QString startText = DbDate::OfDay(start);
    if (!wasClosed) {
        if (!IsPreviousEmpHolidayYearClosed(m_strProfile, startText, m_empId)) {
            AfxMessageBox(kEarlierYearOpenMessage, MB_OK);
            return;
        }
        if (AfxMessageBox(kCloseYearQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
        m_bClosed = 1;
        m_bOpenStateChanged = true;
        CheckDlgButton(IDC_CLOSED, true);
        // The choice of carry forward is open only for a closing made in this dialog:
        // LockKeyFields disables it, and for a stored row nothing else opens it. The figures it is
        // worked out from are locked at the same time.
        EnableCarryForward(true);
        EnableEntitlement(false);
        EnableItem(IDC_PROFILE, false);
        Item<QLineEdit>(IDC_YEAR_EDIT)->setReadOnly(true);
        if (m_strProfile == LoadString(IDS_HOLPROFILE_ANY_DATE))
            EnableDateEntry(false);
        return;
    }
    if (!IsNextEmpHolidayYearOpen(m_strProfile, startText, m_empId)) {
        AfxMessageBox(kLaterYearStillClosedMessage, MB_OK);
        return;
    }
    if (AfxMessageBox(kReopenYearQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    m_bClosed = 0;
    // Stays true even when a year closed a moment ago is opened again. The save then still checks
    // for later closed years, but asks for no carry forward, as that also needs m_bClosed.
    m_bOpenStateChanged = true;
    CheckDlgButton(IDC_CLOSED, false);
    EnableCarryForward(false);
    EnableEntitlement(true);
}

// Locks what identifies a stored year. Days taken are matched to a year by profile and year number
// in [e-hols], so changing either here would part the year from its bookings. A new year keeps its
// profile open, and OnSelchangeProfile opens its dates again where the profile calls for it.
void CHolYearDlg::LockKeyFields()
{
    EnableDateEntry(false);
    if (!IsAdd()) {
        EnableItem(IDC_PROFILE, false);
        if (IsSpecialHolidayProfile(m_strProfile)) {
            Item<QLineEdit>(IDC_YEAR_EDIT)->setReadOnly(true);
        } else {
            ShowYearEdit(false);
            EnableItem(IDC_YEAR_LIST, false);
        }
    }
    EnableCarryForward(false);
    if (m_bClosed)
        EnableEntitlement(false);
    // The keyboard goes to a field that can be edited: a closed year has its entitlement
    // read-only, which leaves the notes.
    if (QWidget* focus = GetDlgItem(IsAdd() ? IDC_PROFILE : m_bClosed ? IDC_NOTES : IDC_ENTITLEMENT))
        focus->setFocus();
}

// Moves the year between the record set and the members, reading when bSave is false. An ordinary
// profile's dates come from [v-holyear] and are stored empty in the row, while a special profile's
// are kept in the row. The queries that count years by date depend on this split.
bool CHolYearDlg::TransferRecord(bool bSave)
{
    auto* set = dynamic_cast<CEmpHolYearSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        m_strProfile = set->m_Profile;
        m_strYear = set->m_YearNo;
        m_dEntitlement = set->m_Entitlement;
        m_dPrevYear = set->m_PrevYear;
        m_strNotes = set->m_Notes;
        m_bClosed = set->m_Open ? 0 : 1;
        if (IsSpecialHolidayProfile(m_strProfile)) {
            m_strStartDate = set->m_StartDate;
            m_strEndDate = set->m_EndDate;
        } else {
            CHolProfileYearSet year;
            year.m_params = {m_strProfile, m_strYear};
            if (CBaseSet::OpenSet(QStringLiteral("[v-holyear] where [v-holyear].Profile = ? and [v-holyear].YearNo = ?"), &year,
                                  CRecordset::snapshot, CRecordset::readOnly)
                && !year.IsEOF()) {
                m_strStartDate = year.m_StartDate;
                m_strEndDate = year.m_EndDate;
            }
            // Filled quietly: the list's own choice of year must not replace the row's.
            auto* years = Item<QComboBox>(IDC_YEAR_LIST);
            const QSignalBlocker block(years);
            FillProfileYearCombo(years, m_strProfile);
        }
        // Opened before the exchange, since DoDataExchange also exchanges the row's user fields.
        OpenUserFieldSet();
        UpdateData(false);
        return true;
    }
    // During OnOK this is the second exchange, with m_bAsked set: the values are read and their
    // ranges checked again, but no question is shown.
    if (!UpdateData(true))
        return false;
    const bool special = IsSpecialHolidayProfile(m_strProfile);
    set->m_empid = m_empId;
    set->m_Profile = m_strProfile;
    set->m_YearNo = m_strYear;
    set->m_Entitlement = m_dEntitlement;
    set->m_PrevYear = m_dPrevYear;
    set->m_Open = !m_bClosed;
    set->m_Notes = m_strNotes;
    set->m_StartDate = special ? m_strStartDate : QString();
    set->m_EndDate = special ? m_strEndDate : QString();
    try {
        // Written as part of the same save as the row. A failure returns false, so the save does
        // not go on with a row whose profile change or carry forward was not written.
        WriteAnswers(*CAppDatabase::Get(false));
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CHolYearDlg::DoDataExchange(CDataExchange* pDX)
{
    // Filling a list from the members can raise a selection change. While this is set, OnCommand
    // swallows it. Otherwise the handlers would replace the very values being shown.
    const QScopedValueRollback filling(m_bFilling, true);

    const bool save = pDX->m_bSaveAndValidate;
    DDX_Check(pDX, IDC_CLOSED, m_bClosed);
    DDX_Text(pDX, IDC_ENTITLEMENT, m_dEntitlement);
    DDV_MinMaxDouble(pDX, m_dEntitlement, 0, 366);
    DDX_Text(pDX, IDC_PREV, m_dPrevYear);
    DDV_MinMaxDouble(pDX, m_dPrevYear, -366, 366);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    DDX_Text(pDX, IDC_MAXIMUM, m_dMaximum);
    DDV_MinMaxDouble(pDX, m_dMaximum, -366, 366);
    DDX_Date(pDX, IDC_END, m_strEndDate, kInvalidDateMessage, false, true);
    DDX_Date(pDX, IDC_START, m_strStartDate, kInvalidDateMessage, false, true);
    DDX_Radio(pDX, IDC_ALL_DAYS, m_nCarryMode);
    if (save)
        DDV_DateRange(pDX, IDC_START, IDC_END, QStringLiteral("Invalid date range."));
    DDX_CodeCombo(pDX, IDC_PROFILE, 0, m_strProfile);
    if (save)
        DDV_Required(pDX, IDC_PROFILE, kNoProfileDefinedMessage);
    if (IsDesignerActive()) {
        ExchangeRowUserFields(pDX);
        return;
    }
    // Decided after the profile has been exchanged, as m_strProfile tells which of the two year
    // controls holds m_strYear. Reading the hidden one would bring in a stale name.
    const bool special = IsSpecialHolidayProfile(m_strProfile);
    if (special) {
        DDX_Text(pDX, IDC_YEAR_EDIT, m_strYear);
        DDV_MaxChars(pDX, m_strYear, 50);
        if (save) {
            DDV_Required(pDX, IDC_YEAR_EDIT, kNoYearDefinedMessage);
            // A quote or bar would end the name inside the texts it is later written into.
            DDV_NoCharacters(pDX, IDC_YEAR_EDIT, m_strYear, IDS_INVALID_CHARACTERS_SET);
        }
    } else {
        DDX_CodeCombo(pDX, IDC_YEAR_LIST, 0, m_strYear);
        if (save)
            DDV_Required(pDX, IDC_YEAR_LIST, kNoYearDefinedMessage);
    }
    if (!save) {
        ExchangeRowUserFields(pDX);
        return;
    }

    if (m_bAsked) {
        // The checks and questions below ran before the save's transaction (OnOK): their
        // answers stand.
        ExchangeRowUserFields(pDX);
        return;
    }
    const CEmpDoc* doc = HolidayEmpDoc();
    const QDate start = HolidayDate(m_strStartDate);
    const QDate end = HolidayDate(m_strEndDate);
    const QDate commenced = doc ? HolidayDate(doc->GetDateCommenced()) : QDate();
    // Names the control to return to, tells the reason and fails the exchange. An empty message is
    // for a question the user has just answered with No. The calls below have no return after
    // them, so they rely on Fail not coming back.
    const auto refuse = [&](int id, const QString& message, unsigned type = MB_OK) {
        pDX->PrepareEditCtrl(id);
        if (!message.isEmpty())
            AfxMessageBox(message, type);
        pDX->Fail();
    };
    // The check takes the day the dialog offers: 28 February for 29 February in a common year.
    if (m_strProfile == LoadString(IDS_HOLPROFILE_BIRTHDAY)
        && !FallsOnAnniversary(start, doc ? HolidayDate(doc->GetDateOfBirth()) : QDate()))
        refuse(IDC_START, kNotBirthdayMessage);
    // The order decides which message is shown. For someone who commenced on 15/06/2020, a start
    // of 15/06/2019 falls on the anniversary but is refused as too early, while 01/06/2022 is late
    // enough and is refused as not being the anniversary.
    if (m_strProfile == LoadString(IDS_HOLPROFILE_START_DATE)) {
        if (commenced.isValid() && start.isValid() && start < commenced)
            refuse(IDC_START, kBeforeCommencementMessage);
        if (!FallsOnAnniversary(start, commenced))
            refuse(IDC_START, kNotCommencementMessage);
    }
    if (commenced.isValid() && end.isValid() && end < commenced)
        refuse(IDC_END, kEndBeforeCommencementMessage);
    const QDate left = doc ? HolidayDate(doc->GetDateLeft()) : QDate();
    // Needs both the left flag and a valid leaving date. A year starting on the leaving day itself
    // is accepted.
    if (doc && doc->GetLeftFlag() && left.isValid() && start.isValid() && start > left)
        refuse(IDC_START, kStartAfterLeftMessage);

    const QString startText = DbDate::OfDay(start);
    const QString endText = DbDate::OfDay(end);
    // Answers from an earlier attempt are dropped first. The user may have come back and chosen
    // another profile or reopened the year, and WriteAnswers would otherwise write what no longer
    // applies.
    m_strOldProfile.clear();
    m_carry = {};
    try {
        // OnClosed looks at later years only when a year is reopened. Here a closing is refused
        // too if a later one is already closed. The comparison is strict, so the year being saved
        // does not count itself.
        if (m_bOpenStateChanged) {
            const QVariantList values = {qlonglong(m_empId), false, startText};
            if (Count(QStringLiteral("SELECT COUNT(*) FROM [e-holyear] WHERE [e-holyear].empid = ? AND [e-holyear].Open = ? AND "
                                     "[e-holyear].StartDate > ?"),
                      values)
                    > 0
                || Count(kJoinedYears
                             + QStringLiteral("[e-holyear].empid = ? AND [e-holyear].Open = ? AND [v-holyear].StartDate > ?"),
                         values)
                    > 0)
                refuse(IDC_END, kLaterYearClosedMessage, MB_OK | MB_ICONEXCLAMATION);
        }
        bool profileChanged = false;
        if (IsAdd()) {
            const QString own = GetEmployeeHolidayProfile(m_empId);
            // A new year on another profile moves the employee to that profile. CheckProfileChange
            // then takes the place of the overlap check, because the old profile's current year is
            // closed by the save. m_strOldProfile is set only after the question and the check
            // have passed, as a non-empty value is what makes WriteAnswers change the profile.
            if (m_strProfile != own) {
                if (AfxMessageBox(kChangeProfileQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
                    refuse(IDC_PROFILE, QString());
                CheckProfileChange(pDX);
                m_strOldProfile = own;
                profileChanged = true;
            } else {
                CheckNoOverlap(pDX);
            }
        }
        // Asked only for a year closed in this dialog, and not together with a change of profile,
        // where nothing is carried. The function passed in asks for a year name when one is needed
        // and returns false if the user cancels.
        if (m_bClosed && m_bOpenStateChanged && !profileChanged)
            m_carry = AskCarryOver(CloseOfThisYear(), [this](QString& name) {
                CHolYearDescDlg describe(this);
                if (describe.DoModal() != IDOK)
                    return false;
                name = describe.m_strValue;
                return true;
            });
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    ExchangeRowUserFields(pDX);
}

// Refuses a change of profile when the employee has a year, of either kind, starting on or after
// the new one. With a year starting 01/04/2024, a new profile's year from 01/01/2024 is refused,
// and one from 01/01/2025 passes even though the two may overlap.
void CHolYearDlg::CheckProfileChange(CDataExchange* pDX)
{
    const QString startText = DbDate::OfDay(HolidayDate(m_strStartDate));
    const QVariantList values = {qlonglong(m_empId), startText};
    if (Count(QStringLiteral("SELECT COUNT(*) FROM [e-holyear] WHERE [e-holyear].empid = ? AND [e-holyear].StartDate >= ?"),
              values)
            > 0
        || Count(kJoinedYears + QStringLiteral("[e-holyear].empid = ? AND [v-holyear].StartDate >= ?"), values) > 0) {
        pDX->PrepareCtrl(IDC_PROFILE);
        AfxMessageBox(kProfileLaterYearsMessage, MB_OK);
        pDX->Fail();
    }
}

// Closes the old profile's current year and moves the employee to the new one. The open employee
// window's copy is changed last, so a refusal thrown before that leaves it with the old profile.
// The test on [Open] leaves a year that is already closed unwritten.
void CHolYearDlg::ChangeEmployeeProfile(CDatabase& db)
{
    const QString current = GetCurrentEmpHolidayYear(m_empId);
    // The old profile's current year ends here; nothing is carried from it.
    db.ExecuteSQL(
        QStringLiteral("UPDATE [e-holyear] SET [Open] = ? WHERE [empid] = ? AND [Profile] = ? AND [YearNo] = ? AND [Open] = ?"),
        {false, qlonglong(m_empId), m_strOldProfile, current, true});
    db.ExecuteSQL(QStringLiteral("UPDATE [Employee] SET [HolProfile] = ? WHERE [empid] = ?"), {m_strProfile, qlonglong(m_empId)});
    // The profile is held until the save ends, as a record set's write holds the codes it names:
    // a delete of it meanwhile waits and then finds the employee on it, or went first and the
    // save is refused.
    if (const QString refusal =
            HoldNamedCodes(db, QStringLiteral("[Employee]"), {{QStringLiteral("[HolProfile]"), m_strProfile}});
        !refusal.isEmpty())
        throw CDBException(refusal, CDBException::Kind::RowChanged);
    // The open employee window holds the row too: its own save must not put the old profile back.
    if (CEmpDoc* doc = HolidayEmpDoc())
        doc->m_set.m_HolProfile = m_strProfile;
}

// Writes what the first exchange decided: the change of profile if there is one, then the carry
// forward. It asks nothing, and a database error goes up to TransferRecord, which tells it and
// stops the save.
void CHolYearDlg::WriteAnswers(CDatabase& db)
{
    if (!m_strOldProfile.isEmpty())
        ChangeEmployeeProfile(db);
    ApplyCarryOver(CloseOfThisYear(), m_carry);
}

// Holds the profile years this save will name, so that none is deleted before it ends. Returns the
// text of the first refusal, or an empty string when the years could be held.
QString CHolYearDlg::HoldNamedRows(CDatabase& db)
{
    // A new row names its profile's year; a stored one was held by the rows already there.
    std::vector<QString> years;
    if (IsAdd())
        years.push_back(m_strYear);
    if (m_carry.kind != CarryOverChoice::Kind::None)
        years.push_back(m_carry.nextYear);
    // Sorted so that two saves naming the same two years take them in the same order. Taken in
    // opposite orders, each could hold one year and wait for the other.
    std::sort(years.begin(), years.end());
    for (const QString& year : years)
        if (QString refusal = HoldProfileYear(db, m_strProfile, year); !refusal.isEmpty())
            return refusal;
    return QString();
}

void CHolYearDlg::OnOK()
{
    // A question shown inside the save's transaction would hold the database's write lock
    // for every other user while it waits for an answer.
    if (!UpdateData(true))
        return;
    // Set only while the base class saves. It is put back on leaving, so if the save fails and the
    // user presses Save again, the checks and questions run afresh on the values then in the
    // dialog.
    const QScopedValueRollback asked(m_bAsked, true);
    CHistoryRecordDlg::OnOK();
}

// Refuses a new year that shares even one day with another of the employee's. Two ranges meet when
// the stored one starts inside the new one or covers its first day. For a new 01/01/2025 to
// 31/12/2025, a stored year from 01/04/2025 meets the first case and 01/04/2024 to 31/03/2025 the
// second, while one ending 31/12/2024 meets neither.
void CHolYearDlg::CheckNoOverlap(CDataExchange* pDX)
{
    const QString start = DbDate::OfDay(HolidayDate(m_strStartDate));
    const QString end = DbDate::OfDay(HolidayDate(m_strEndDate));
    const QVariantList values = {qlonglong(m_empId), start, end, start, start};
    const int ordinary = Count(kJoinedYears
                                   + QStringLiteral("[e-holyear].empid = ? AND (([v-holyear].startdate >= ? AND "
                                                    "[v-holyear].startdate <= ?) OR ([v-holyear].startdate <= ? AND "
                                                    "[v-holyear].enddate >= ?))"),
                               values);
    // Years whose profile does not appear in [v-holyear] are tested on the dates in their own row,
    // as the join above cannot find them.
    const int own =
        Count(QStringLiteral("SELECT COUNT(*) FROM [e-holyear] WHERE [e-holyear].empid = ? AND [e-holyear].Profile Not In "
                             "(SELECT [v-holyear].Profile FROM [v-holyear]) AND (([e-holyear].StartDate >= ? And "
                             "[e-holyear].StartDate <= ?) OR ([e-holyear].StartDate <= ? AND [e-holyear].EndDate >= ?))"),
              values);
    if (ordinary > 0 || own > 0) {
        pDX->PrepareCtrl(IsSpecialHolidayProfile(m_strProfile) ? IDC_START : IDC_YEAR_LIST);
        AfxMessageBox(kYearRangeExistsMessage, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

// Works from the members, so typed changes count only after an exchange. The days taken are read
// from the database. Mode 1 is the second radio button of the group, "Maximum of".
double CHolYearDlg::GetCarryForwardDays() const
{
    const double taken = ReadHolidayTotals(m_empId, m_strProfile, m_strYear).taken;
    return CarryForwardDays(m_dPrevYear, m_dEntitlement, taken, m_nCarryMode == 1, m_dMaximum);
}

// Gathers the year's figures from the members. It is called once for the question and again for
// the writing, each time after an exchange, so both work from what the dialog holds. Without an
// open employee document the yearly days and the anchor are left at their defaults.
HolidayYearClose CHolYearDlg::CloseOfThisYear() const
{
    HolidayYearClose close;
    close.empId = m_empId;
    close.profile = m_strProfile;
    close.yearNo = m_strYear;
    close.start = m_strStartDate;
    close.end = m_strEndDate;
    close.broughtForward = m_dPrevYear;
    close.entitlement = m_dEntitlement;
    close.useMaximum = m_nCarryMode == 1;
    close.maximum = m_dMaximum;
    if (const CEmpDoc* doc = HolidayEmpDoc()) {
        close.yearlyDays = doc->GetHolidayDays();
        // The date the save checks such a year's start against: the close gives the next
        // year the start that check accepts.
        if (m_strProfile == LoadString(IDS_HOLPROFILE_BIRTHDAY))
            close.anchor = HolidayDate(doc->GetDateOfBirth());
        else if (m_strProfile == LoadString(IDS_HOLPROFILE_START_DATE))
            close.anchor = HolidayDate(doc->GetDateCommenced());
    }
    return close;
}

bool CHolYearDlg::OnCommand(int id, int code)
{
    if (code == CBN_SELCHANGE) {
        // Reported as handled, so a change made by the exchange itself does not reach the base
        // class either.
        if (m_bFilling)
            return true;
        if (id == IDC_PROFILE) {
            OnSelchangeProfile();
            return true;
        }
        if (id == IDC_YEAR_LIST) {
            OnSelchangeYear();
            return true;
        }
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_CLOSED:
            OnClosed();
            return true;
        case IDC_ALL_DAYS:
            OnAllDays();
            return true;
        case IDC_MAXIMUM_OF:
            OnMaximumOf();
            return true;
        case IDC_START_PICK:
        case IDC_END_PICK:
            PickHolidayDate(this, Item<CMaskEdit>(id == IDC_START_PICK ? IDC_START : IDC_END));
            return true;
        default:
            break;
        }
    }
    return CHistoryRecordDlg::OnCommand(id, code);
}
