/*
 * Reads and writes each employee's holiday years in [e-holyear] and fills combo boxes with his
 * profiles and years. A special profile keeps its start and end dates on the employee's own rows;
 * for another one the dates are looked up in [v-holyear] and lead to the employee's row by year
 * number. IsSpecialHolidayProfile makes that choice when a year is added, when the current year is
 * sought and when a neighbouring year is sought, so those places must stay in step. Lookups answer
 * a failed read with the same fallback as a missing row, while adding and updating let a database
 * error from Update reach the caller.
 */
#include "EmpHolYearSet.h"

#include "HolProfileYearSet.h"
#include "HolidayEmpDoc.h"

#include "employee/EmpDoc.h"
#include "employee/EmpSet.h"
#include "framework/AppDatabase.h"
#include "framework/EmployeeRows.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QDate>

namespace {

long ActiveEmployee()
{
    return HolidayEmpId();
}

// Selects the entry equal to `text` (ignoring case), or puts it at the top and selects that.
void SelectOrInsertTop(QComboBox* list, const QString& text)
{
    const int at = list->findText(text, Qt::MatchFixedString);
    if (at >= 0) {
        list->setCurrentIndex(at);
        return;
    }
    list->insertItem(0, text);
    list->setCurrentIndex(0);
}

// The employee's year of the profile that follows (or precedes) `date`: its [Open], or
// nothing when there is no such year.
std::optional<bool> NeighbourYearOpen(const QString& profile, const QString& date, long empId, bool next)
{
    // Converted once, because the queries below compare with dates in their stored form.
    const QString stored = DbDate::ToStored(date);
    const qlonglong id = empId;
    if (IsSpecialHolidayProfile(profile)) {
        CEmpHolYearSet own;
        // The strict comparison leaves out a year starting on `date` itself, and the sort puts the
        // nearest one first, so the first row is enough. With starts in 2022, 2023 and 2024 and
        // the 2023 start as `date`, next finds 2024 and previous 2022.
        const QString sql = next ? QStringLiteral("[e-holyear] where [e-holyear].empid = ? and [e-holyear].Profile = ? and "
                                                  "[e-holyear].StartDate > ? order by [e-holyear].StartDate asc")
                                 : QStringLiteral("[e-holyear] where [e-holyear].empid = ? and [e-holyear].Profile = ? and "
                                                  "[e-holyear].StartDate < ? order by [e-holyear].StartDate desc");
        if (!OpenRead(&own, sql, {id, profile, stored}) || own.IsEOF())
            return std::nullopt;
        return own.m_Open;
    }
    CHolProfileYearSet years;
    // The dates of such a profile are shared, so the neighbour is found here first and its YearNo
    // then picks the employee's row.
    const QString sql = next ? QStringLiteral("[v-holyear] where [v-holyear].Profile = ? and [v-holyear].StartDate > ? "
                                              "order by [v-holyear].StartDate asc")
                             : QStringLiteral("[v-holyear] where [v-holyear].Profile = ? and [v-holyear].StartDate < ? "
                                              "order by [v-holyear].StartDate desc");
    if (!OpenRead(&years, sql, {profile, stored}) || years.IsEOF())
        return std::nullopt;
    CEmpHolYearSet own;
    // The shared year may have no row for this employee. That counts as no neighbour; the search
    // does not go on to a year further away.
    if (!OpenRead(
            &own,
            QStringLiteral("[e-holyear] where [e-holyear].empid = ? and [e-holyear].Profile = ? and [e-holyear].YearNo = ?"),
            {id, profile, years.m_YearNo})
        || own.IsEOF())
        return std::nullopt;
    return own.m_Open;
}

void FillProfiles(QComboBox* list, long empId)
{
    list->clear();
    CEmpHolYearSet set;
    if (OpenRead(&set, QStringLiteral("[e-holyear] where [e-holyear].empid = ? order by [e-holyear].Profile desc"),
                 {qlonglong(empId)})) {
        // The sort brings equal profiles together, so comparing with the one before drops repeats.
        // The flag `first` is needed because an empty profile equals the empty starting value and
        // would be skipped.
        QString last;
        for (bool first = true; !set.IsEOF(); set.MoveNext()) {
            if (first || set.m_Profile != last) {
                list->addItem(set.m_Profile);
                last = set.m_Profile;
                first = false;
            }
        }
    }
    // Codes compare without regard to case, as the database compares them: "cal" on the
    // employee is the "CAL" of the years.
    SelectOrInsertTop(list, GetEmployeeHolidayProfile(empId));
}

// The values are bound by position: employee, profile, year number. Adding, updating and the
// closed check share this text, so they mean the same row.
const QString kYearRowSql =
    QStringLiteral("[e-holyear] where [e-holyear].empid = ? and [e-holyear].Profile = ? and [e-holyear].YearNo = ?");

} // namespace

CEmpHolYearSet::CEmpHolYearSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CEmpHolYearSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_Text(pFX, "[YearNo]", m_YearNo);
    RFX_Double(pFX, "[Entitlement]", m_Entitlement);
    RFX_Double(pFX, "[PrevYear]", m_PrevYear);
    RFX_Text(pFX, "[Profile]", m_Profile);
    RFX_Bool(pFX, "[Open]", m_Open);
    RFX_LongText(pFX, "[Notes]", m_Notes);
    RFX_TextNullDate(pFX, "[StartDate]", m_StartDate);
    RFX_TextNullDate(pFX, "[EndDate]", m_EndDate);
}

void CEmpHolYearSet::AddHolidayYear(long empId, const QString& profile, const QString& yearNo, const QString& start,
                                    const QString& end, double broughtForward, double entitlement)
{
    CEmpHolYearSet set;
    set.m_params = {qlonglong(empId), profile, yearNo};
    // Open but without a row is the case wanted here: the year is not there yet, and the same set
    // takes the new one.
    if (CBaseSet::OpenSet(kYearRowSql, &set, CRecordset::dynaset, CRecordset::none) && !set.IsEOF()) {
        AfxMessageBox(kHolidayYearExistsMessage, MB_OK);
        return;
    }
    if (!set.IsOpen()) {
        // The read failed and was shown; the row is still added, on a set of its own.
        set.m_params = {};
        // The condition holds for no row, so the set opens for adding without reading any. It has
        // no placeholders, which is why the parameters were emptied first.
        if (!CBaseSet::OpenSet(QStringLiteral("[e-holyear] where 1 = 0"), &set, CRecordset::dynaset, CRecordset::none))
            return;
    }
    // Starts the new record, so the members are assigned after it and written by Update.
    set.AddNew();
    set.m_empid = empId;
    set.m_Profile = profile;
    set.m_YearNo = yearNo;
    set.m_Notes.clear();
    set.m_PrevYear = broughtForward;
    set.m_Entitlement = entitlement;
    set.m_Open = true;
    // For another profile the dates come from [v-holyear], so a start and end passed in are not
    // stored.
    if (IsSpecialHolidayProfile(profile)) {
        set.m_StartDate = start;
        set.m_EndDate = end;
    }
    set.Update(); // a database error is thrown to the caller
}

void CEmpHolYearSet::UpdateHolidayYear(long empId, const QString& profile, const QString& yearNo, double broughtForward)
{
    CEmpHolYearSet set;
    set.m_params = {qlonglong(empId), profile, yearNo};
    // A missing year is reported and not created; adding one is left to AddHolidayYear.
    if (!CBaseSet::OpenSet(kYearRowSql, &set, CRecordset::dynaset, CRecordset::none) || set.IsEOF()) {
        AfxMessageBox(kHolidayYearMissingMessage, MB_OK);
        return;
    }
    // Begins the change of the row just read. The amount brought forward is the one member
    // assigned, so entitlement, notes and the open flag keep their values.
    set.Edit();
    set.m_PrevYear = broughtForward;
    set.Update(); // a database error is thrown to the caller
}

// Works in the caller's transaction and leaves the commit to the caller, so the years can go
// together with other deletions or not at all.
CResult DeleteEmployeeHolidayYearsChecked(CTransaction& transaction, long empId)
{
    return DeleteEmployeeRows(transaction, QStringLiteral("DELETE FROM [e-holyear] WHERE [e-holyear].[empid] = ?"), empId);
}

void DeleteEmployeeHolidayYears(long empId)
{
    CTransaction transaction(*CAppDatabase::Get(false));
    // Commits just when the delete succeeded. Nothing is returned, so a caller that must know the
    // outcome uses the checked form with a transaction of its own.
    if (DeleteEmployeeHolidayYearsChecked(transaction, empId))
        (void)transaction.Commit();
}

QString GetEmployeeHolidayProfile(long empId)
{
    CEmpSet emp;
    // A failed read, an unknown employee and an empty profile all give kNoProfile, so callers have
    // one value to compare with.
    if (!OpenRead(&emp, QStringLiteral("[Employee] where [Employee].empid = ?"), {qlonglong(empId)}) || emp.IsEOF()
        || emp.m_HolProfile.isEmpty())
        return kNoProfile;
    return emp.m_HolProfile;
}

QString GetCurrentEmpHolidayYear(long empId)
{
    const QString profile = GetEmployeeHolidayProfile(empId);
    const QString today = DbDate::OfDay(QDate::currentDate());
    QString year;
    if (IsSpecialHolidayProfile(profile)) {
        CEmpHolYearSet set;
        // Both bounds are inclusive, so a year is current on its first and its last day. If years
        // overlap, the later start wins: of two that begin in January and April and both cover
        // May, the April one is taken.
        if (OpenRead(&set,
                     QStringLiteral("[e-holyear] where [e-holyear].Profile = ? and [e-holyear].StartDate <= ? and "
                                    "[e-holyear].EndDate >= ? and [e-holyear].[empid] = ? order by [e-holyear].StartDate desc"),
                     {profile, today, today, qlonglong(empId)})
            && !set.IsEOF())
            year = set.m_YearNo;
    } else {
        // The year is found by the profile's dates alone, without a look at the employee's rows.
        // The result can therefore be a year he has no row for, and the combo fillers allow for
        // that.
        CHolProfileYearSet set;
        if (OpenRead(&set,
                     QStringLiteral("[v-holyear] where [v-holyear].Profile = ? and [v-holyear].startdate <= ? and "
                                    "[v-holyear].enddate >= ? order by [v-holyear].startdate desc"),
                     {profile, today, today})
            && !set.IsEOF())
            year = set.m_YearNo;
    }
    return year.isEmpty() ? kNoYear : year;
}

void FillHolidayProfileCombo(QComboBox* list)
{
    FillProfiles(list, ActiveEmployee());
}

void GetEmpHolidayProfiles(QComboBox* list, long empId)
{
    FillProfiles(list, empId);
}

void FillHolidayYearCombo(QComboBox* list, const QString& profile)
{
    const long empId = ActiveEmployee();
    list->clear();
    CEmpHolYearSet set;
    if (OpenRead(&set,
                 QStringLiteral(
                     "[e-holyear] where [e-holyear].empid = ? and [e-holyear].Profile = ? order by [e-holyear].YearNo desc"),
                 {qlonglong(empId), profile})) {
        // Works as in FillProfiles: the sorted rows put equal year numbers side by side, and
        // `first` lets an empty one through.
        QString last;
        for (bool first = true; !set.IsEOF(); set.MoveNext()) {
            if (first || set.m_YearNo != last) {
                list->addItem(set.m_YearNo);
                last = set.m_YearNo;
                first = false;
            }
        }
    }
    // For the employee's own profile, for no profile, or when no row was found, the current year
    // is selected and is put on top if it is missing, so the combo does not stay empty. Another
    // profile starts on its first entry, the highest year number.
    if (profile == kNoProfile || list->count() == 0 || profile == GetEmployeeHolidayProfile(empId))
        SelectOrInsertTop(list, GetCurrentEmpHolidayYear(empId));
    else
        list->setCurrentIndex(0);
}

void GetEmpHolidayYears(QComboBox* list, long empId, const QString& profile, bool selectCurrent)
{
    list->clear();
    // This set class is read from [v-holyear] elsewhere in these functions. Opened on [e-holyear],
    // it relies on the columns it binds being in both tables, which a field added to it must
    // respect.
    CHolProfileYearSet set;
    if (OpenRead(&set,
                 QStringLiteral("[e-holyear] where [e-holyear].empid = ? "
                                "and [e-holyear].Profile = ? order by [e-holyear].startdate desc"),
                 {qlonglong(empId), profile})) {
        for (; !set.IsEOF(); set.MoveNext())
            list->addItem(set.m_YearNo);
    }
    int index = 0;
    if (selectCurrent && profile == GetEmployeeHolidayProfile(empId)) {
        // Unlike FillHolidayYearCombo, a current year that is not listed is not inserted; the
        // first entry, the year with the latest start, is selected in its place.
        const int at = list->findText(GetCurrentEmpHolidayYear(empId), Qt::MatchFixedString);
        index = at >= 0 ? at : 0;
    }
    // An empty combo has no index 0, so -1 leaves it without a selection.
    list->setCurrentIndex(list->count() > 0 ? index : -1);
}

bool IsHolidayYearClosed(const QString& profile, const QString& yearNo, long empId)
{
    CEmpHolYearSet set;
    // A year that cannot be read or does not exist counts as closed, so true does not prove that a
    // closed row is stored.
    if (!OpenRead(&set, kYearRowSql, {qlonglong(empId), profile, yearNo}) || set.IsEOF())
        return true;
    return !set.m_Open;
}

bool IsNextEmpHolidayYearOpen(const QString& profile, const QString& date, long empId)
{
    // With no later year the answer is true. IsPreviousEmpHolidayYearClosed also answers true
    // without a neighbour, although it asks the opposite question, so the fallback of one must not
    // be copied to the other.
    return NeighbourYearOpen(profile, date, empId, true).value_or(true);
}

bool IsPreviousEmpHolidayYearClosed(const QString& profile, const QString& date, long empId)
{
    const std::optional<bool> open = NeighbourYearOpen(profile, date, empId, false);
    // The test for a value comes first, because an empty optional must not be dereferenced.
    return !open.has_value() || !*open;
}
