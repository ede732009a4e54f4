/*
 * Works out an employee's first holiday year on a wizard page and stores it with the new employee.
 * Choosing a profile, or showing the page when its start date no longer fits the employee's own
 * dates, runs one recalculation: dates first, then the year name made from them, then the days,
 * and last the controls. The results live in the page's public members, which the data exchange
 * copies to and from the controls. Saving reads those members and not the controls, so typed
 * values must have been exchanged before it runs.
 */
#include "EmpPageInitialHoliday.h"

#include "EmpHolYearSet.h"
#include "HolProfileYearList.h"
#include "HolProfileYearSet.h"
#include "HolYearDlg.h"
#include "HolidayEmpDoc.h"
#include "HolidayRules.h"
#include "framework/BaseSet.h"
#include "platform/db/SqlDialect.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"
#include "employee/EmpSet.h"
#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSqlQuery>

#include <utility>

namespace {

// The comparison is exact, so a name that differs only in case is not taken for the special
// profile.
bool Is(const QString& profile, unsigned id)
{
    return profile == LoadString(id);
}

} // namespace

CEmpPageInitialHoliday::CEmpPageInitialHoliday(QWidget* parent) : CBasePage(QStringLiteral("Initial Holiday Details"), parent)
{
    RegisterHolidayProfileStrings();
    RegisterValidationStrings();
    AddControls({
        {IDC_GROUP, ControlKind::Group, QStringLiteral("Initial Holiday Year Details:")},
        {-1, ControlKind::Static, QStringLiteral("Holiday &Profile:")},
        {IDC_PROFILE, ControlKind::ComboList, QString(), ControlOptions{.sort = true}},
        {-1, ControlKind::Static, QStringLiteral("Holiday &Year:")},
        {IDC_YEAR, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, QStringLiteral("&Start Date:")},
        {IDC_START, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_START_PICK, ControlKind::Button, QStringLiteral("...")},
        {-1, ControlKind::Static, QStringLiteral("&End Date:")},
        {IDC_END, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_END_PICK, ControlKind::Button, QStringLiteral("...")},
        {-1, ControlKind::Static, QStringLiteral("D&ays Holiday This Year:")},
        {IDC_DAYS, ControlKind::Edit},
        {IDC_NOTES_GROUP, ControlKind::Group, QStringLiteral("&Initial Holiday Year Notes:")},
        {IDC_NOTES, ControlKind::MultiEdit},
    });
    // The edits must already sit in the form's grid for the buttons to find their row, so this
    // follows AddControls.
    PlaceBesideEdit(this, GetDlgItem(IDC_START_PICK), GetDlgItem(IDC_START));
    PlaceBesideEdit(this, GetDlgItem(IDC_END_PICK), GetDlgItem(IDC_END));
}

bool CEmpPageInitialHoliday::OnInitDialog()
{
    CWaitCursor wait;
    const bool result = CBasePage::OnInitDialog();
    auto* profiles = Item<QComboBox>(IDC_PROFILE);
    // The combo's signals stay blocked until the function returns, so clearing, filling and
    // selecting below are not reported as the user's choice of a profile.
    const QSignalBlocker block(profiles);
    profiles->clear();
    // The profiles that have a holiday year running today.
    const QString today = DbDate::OfDay(QDate::currentDate());
    // A failed query is shown as a message, and the three special profiles are still added below.
    try {
        CDatabase* db = CAppDatabase::Get(false);
        QSqlQuery query = db->Prepare(QStringLiteral(
            "SELECT [vHolYearProfiles].keyfield FROM [vHolYearProfiles] INNER JOIN [v-holyear] ON [v-holyear].Profile = "
            "[vHolYearProfiles].keyfield WHERE [v-holyear].StartDate <= ? AND [v-holyear].EndDate >= ?"));
        db->Exec(query, {today, today});
        // The join gives a profile once for each of its years that contains today, both end days
        // included. MatchFixedString ignores case, so a name already listed is not added again.
        while (query.next())
            if (profiles->findText(query.value(0).toString(), Qt::MatchFixedString) < 0)
                profiles->addItem(query.value(0).toString());
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK | MB_ICONEXCLAMATION);
    }
    for (unsigned id : {IDS_HOLPROFILE_START_DATE, IDS_HOLPROFILE_BIRTHDAY, IDS_HOLPROFILE_ANY_DATE})
        profiles->addItem(LoadString(id));
    // Sorting comes before selecting, so that index 0 is the first name in order and not the first
    // one added.
    profiles->model()->sort(0);
    profiles->setCurrentIndex(0);
    return result;
}

QString CEmpPageInitialHoliday::SelectedProfile() const
{
    auto* profiles = Item<QComboBox>(IDC_PROFILE);
    return profiles ? profiles->currentText() : QString();
}

// The check runs at each activation because the commencement date or date of birth may have
// changed since the page was last shown.
bool CEmpPageInitialHoliday::OnSetActive()
{
    const bool result = CBasePage::OnSetActive();
    m_bShown = true;
    if (IsYearOutOfDate())
        OnSelchangeProfile();
    return result;
}

// True while no dates are held, which makes the first showing fill the page. After that only the
// two profiles that follow an employee's date can go stale. The day and month are compared, not
// the year: a held start of 15/03/2024 fits a commencement date of 15/03/2019, but not one changed
// to 01/04/2019. A blank or invalid employee date counts as a difference.
bool CEmpPageInitialHoliday::IsYearOutOfDate() const
{
    if (m_strStartDate.isEmpty() && m_strEndDate.isEmpty())
        return true;
    const CEmpDoc* doc = HolidayEmpDoc();
    if (!doc)
        return false;
    const QDate start = HolidayDate(m_strStartDate);
    const auto differs = [&start](const QString& stored) {
        const QDate other = HolidayDate(stored);
        // A 29 February is kept as 28 February in a year without it.
        return !other.isValid() || start != DayInYear(other, start.year());
    };
    const QString profile = SelectedProfile();
    if (Is(profile, IDS_HOLPROFILE_START_DATE))
        return differs(doc->GetDateCommenced());
    if (Is(profile, IDS_HOLPROFILE_BIRTHDAY))
        return differs(doc->GetDateOfBirth());
    return false;
}

// The dates can be typed only for the any-date profile, since the others derive them. The year
// name can be typed for all three special profiles; for an ordinary one GetYearName looks it up in
// [v-holyear].
void CEmpPageInitialHoliday::EnableFields(const QString& profile)
{
    const bool anyDate = Is(profile, IDS_HOLPROFILE_ANY_DATE);
    for (int id : {IDC_START, IDC_END})
        Item<QLineEdit>(id)->setReadOnly(!anyDate);
    EnableItem(IDC_START_PICK, anyDate);
    EnableItem(IDC_END_PICK, anyDate);
    Item<QLineEdit>(IDC_YEAR)->setReadOnly(!IsSpecialHolidayProfile(profile));
}

// Recalculates the page for the profile now selected in the combo, while m_strProfile still holds
// the previous one. That difference is what decides below whether the days are worked out again,
// and it is also what a refused birthday profile is put back from.
void CEmpPageInitialHoliday::OnSelchangeProfile()
{
    const QString entry = SelectedProfile();
    const CEmpDoc* doc = HolidayEmpDoc();
    const QDate today = QDate::currentDate();
    QDate start = HolidayDate(m_strStartDate);
    if (Is(entry, IDS_HOLPROFILE_BIRTHDAY)) {
        const QDate born = doc ? HolidayDate(doc->GetDateOfBirth()) : QDate();
        if (!born.isValid()) {
            AfxMessageBox(kBirthdayProfileBlankMessage, MB_OK);
            auto* profiles = Item<QComboBox>(IDC_PROFILE);
            // Nothing has been changed yet, so putting the combo back is enough to undo the
            // choice. If the held profile is itself the birthday one, there is no earlier choice
            // to return to and the first entry is taken instead. The test for index 0 ends the
            // recursion should that first entry be the birthday profile too.
            if (!Is(m_strProfile, IDS_HOLPROFILE_BIRTHDAY)) {
                const QSignalBlocker block(profiles);
                profiles->setCurrentIndex(profiles->findText(m_strProfile, Qt::MatchFixedString));
            } else if (profiles->count() > 0 && profiles->currentIndex() != 0) {
                {
                    const QSignalBlocker block(profiles);
                    profiles->setCurrentIndex(0);
                }
                OnSelchangeProfile();
            }
            return;
        }
        start = DayInYear(born, today.year());
    } else if (Is(entry, IDS_HOLPROFILE_START_DATE)) {
        start = doc ? DayInYear(HolidayDate(doc->GetDateCommenced()), today.year()) : QDate();
    } else if (Is(entry, IDS_HOLPROFILE_ANY_DATE)) {
        start = today;
    } else {
        CHolProfileYearSet year;
        if (year.FindProfileYearAtDate(entry)) {
            m_strStartDate = DbDate::OfDay(year.m_start);
            m_strEndDate = DbDate::OfDay(year.m_end);
        }
    }
    EnableFields(entry);
    // The year ends the day before its anniversary: a start of 15/03/2024 gives an end of
    // 14/03/2025. Without a valid start both dates are blanked.
    if (IsSpecialHolidayProfile(entry)) {
        m_strStartDate = start.isValid() ? DbDate::OfDay(start) : QString();
        m_strEndDate = start.isValid() ? DbDate::OfDay(start.addYears(1).addDays(-1)) : QString();
    }
    // The name is made from the dates, so they must be settled first.
    m_strYear = GetYearName(entry);
    // CalcFirstYearEntitlement reads m_strProfile, so it is assigned before the call. Refreshing
    // the same profile leaves the held days as they are.
    if (entry != m_strProfile) {
        m_strProfile = entry;
        CalcFirstYearEntitlement();
    }
    UpdateData(false);
}

// An ordinary profile uses the stored name of the year with exactly these dates. Otherwise the
// name comes from the date texts, which must begin with the four-digit year: 2024-01-01 to
// 2024-12-31 gives "2024", and 2024-04-01 to 2025-03-31 gives "2024/25".
QString CEmpPageInitialHoliday::GetYearName(const QString& profile) const
{
    if (!IsSpecialHolidayProfile(profile)) {
        CHolProfileYearSet set;
        set.m_params = {profile, m_strStartDate, m_strEndDate};
        if (CBaseSet::OpenSet(QStringLiteral("[v-holyear] where [v-holyear].Profile = ? and [v-holyear].startdate = ? and "
                                             "[v-holyear].enddate = ?"),
                              &set, CRecordset::snapshot, CRecordset::readOnly)
            && !set.IsEOF())
            return set.m_YearNo;
    }
    if (m_strStartDate.isEmpty() && m_strEndDate.isEmpty())
        return QString();
    if (m_strStartDate.left(4) == m_strEndDate.left(4))
        return m_strStartDate.left(4);
    return m_strStartDate.left(4) + u'/' + m_strEndDate.mid(2, 2);
}

// Leaves m_dDays untouched when there is no document, no valid joining date, no yearly allowance
// or no result. The joining date is the year's own start for the any-date and start-date profiles,
// today for the birthday profile, and the commencement date for an ordinary one.
void CEmpPageInitialHoliday::CalcFirstYearEntitlement()
{
    const CEmpDoc* doc = HolidayEmpDoc();
    if (!doc)
        return;
    QDate join;
    if (Is(m_strProfile, IDS_HOLPROFILE_ANY_DATE) || Is(m_strProfile, IDS_HOLPROFILE_START_DATE))
        join = HolidayDate(m_strStartDate);
    else if (Is(m_strProfile, IDS_HOLPROFILE_BIRTHDAY))
        join = QDate::currentDate();
    else
        join = HolidayDate(doc->GetDateCommenced());
    const double yearly = doc->GetHolidayDays();
    if (!join.isValid() || yearly == 0.0)
        return;
    double days = m_dDays;
    // For a special profile the year's dates are handed over from the page; for an ordinary one
    // the profile name is enough.
    const bool found = IsSpecialHolidayProfile(m_strProfile)
        ? GetFirstYearEntitlementInYear(join, days, yearly, m_strProfile, HolidayDate(m_strStartDate), HolidayDate(m_strEndDate))
        : GetFirstYearEntitlement(join, days, yearly, m_strProfile);
    if (found)
        m_dDays = days;
}

void CEmpPageInitialHoliday::DoDataExchange(CDataExchange* pDX)
{
    // Marks the controls as being filled by the program, so OnCommand ignores the profile change
    // this may cause. The old value comes back however the function is left.
    const QScopedValueRollback filling(m_bFilling, true);
    DDX_Text(pDX, IDC_YEAR, m_strYear);
    DDV_MaxChars(pDX, m_strYear, 50);
    DDX_Text(pDX, IDC_DAYS, m_dDays);
    DDV_MinMaxDouble(pDX, m_dDays, 0, 365);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    DDX_Date(pDX, IDC_START, m_strStartDate, QStringLiteral("Invalid date."), false, true);
    DDX_Date(pDX, IDC_END, m_strEndDate, QStringLiteral("Invalid date."), false, true);
    if (pDX->m_bSaveAndValidate)
        DDV_DateRange(pDX, IDC_START, IDC_END, QStringLiteral("Invalid date range."));
    DDX_CodeCombo(pDX, IDC_PROFILE, 0, m_strProfile);
    if (pDX->m_bSaveAndValidate) {
        DDV_Required(pDX, IDC_YEAR, kHolidayYearNameRequiredMessage);
        // A quote or bar would end the name inside the texts it is later written into.
        DDV_NoCharacters(pDX, IDC_YEAR, m_strYear, IDS_INVALID_CHARACTERS_SET);
    }
}

// Does nothing for an employee already stored, or when the page was not shown. The profile is set
// on the record even when no year row is inserted.
void CEmpPageInitialHoliday::SaveToRecord()
{
    CEmpDoc* doc = HolidayEmpDoc();
    if (!doc || !doc->IsNew() || !m_bShown)
        return;
    if (!EmployeeExists(doc->m_nEmpID)) {
        const bool special = IsSpecialHolidayProfile(m_strProfile);
        const QVariant null(QMetaType(QMetaType::QString));
        // Inside the employee save's transaction: its failure undoes the new employee too.
        CDatabase& db = *CAppDatabase::Get(false);
        // The first year starts open with nothing brought forward. Its dates are stored only for a
        // special profile; an ordinary profile's dates stay in [v-holyear] and the columns here
        // are null.
        db.ExecuteSQL(
            QStringLiteral("INSERT INTO [e-holyear] ([empid], [Profile], [YearNo], [Entitlement], [PrevYear], [Notes], [Open], "
                           "[StartDate], [EndDate]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {qlonglong(doc->m_nEmpID), m_strProfile, m_strYear, m_dDays, 0.0, m_strNotes, true,
             special && !m_strStartDate.isEmpty() ? QVariant(DbDate::OfDay(HolidayDate(m_strStartDate))) : null,
             special && !m_strEndDate.isEmpty() ? QVariant(DbDate::OfDay(HolidayDate(m_strEndDate))) : null});
        // The profile's year is held after the row, as the record sets hold the codes the other
        // pages' rows name (after all of the employee's rows, when his save holds them so): a
        // delete of it waits for this save, or went first and the save is refused in words.
        if (CCodesHeldAfterRows* later = CCodesHeldAfterRows::Open(db))
            later->Told([&db, profile = m_strProfile, year = m_strYear] { return HoldProfileYear(db, profile, year); });
        else if (const QString refusal = HoldProfileYear(db, m_strProfile, m_strYear); !refusal.isEmpty())
            throw CDBException(refusal, CDBException::Kind::RowChanged);
    }
    doc->m_set.m_HolProfile = m_strProfile;
}

bool CEmpPageInitialHoliday::OnCommand(int id, int code)
{
    if (code == CBN_SELCHANGE && id == IDC_PROFILE) {
        // OnSelchangeProfile ends by filling the controls, so reacting to a change made during
        // filling could start it again.
        if (!m_bFilling)
            OnSelchangeProfile();
        return true;
    }
    if (code == BN_CLICKED && (id == IDC_START_PICK || id == IDC_END_PICK)) {
        PickHolidayDate(this, Item<CMaskEdit>(id == IDC_START_PICK ? IDC_START : IDC_END));
        return true;
    }
    return CBasePage::OnCommand(id, code);
}
