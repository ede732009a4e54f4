#include "HolidayRules.h"

#include "EmpHolYearSet.h"
#include "HolProfileYearSet.h"
#include "HolSet.h"

#include "platform/db/SqlDialect.h"

double CountHolidayDays(const QDate& start, const QDate& end, const std::array<double, 7>& weights)
{
    double days = 0.0;
    if (!start.isValid() || !end.isValid())
        return days;
    for (QDate d = start; d <= end; d = d.addDays(1))
        days += weights[d.dayOfWeek() % 7]; // Qt counts Monday 1 .. Sunday 7
    return days;
}

QString HolidayYearRefusal(long empId, const QString& profile, const QString& yearNo, const QDate& start, const QDate& end)
{
    const QString hs = start.toString(QStringLiteral("yyyy-MM-dd"));
    const QString he = end.toString(QStringLiteral("yyyy-MM-dd"));
    QDate ys, ye;
    bool found = false;
    if (IsSpecialHolidayProfile(profile)) {
        CEmpHolYearSet own;
        own.m_params = {qlonglong(empId), profile, hs, he};
        if (CBaseSet::OpenSet(QStringLiteral("[e-holyear] where [e-holyear].empid = ? and [e-holyear].Profile = ? and "
                                             "[e-holyear].startdate <= ? and [e-holyear].enddate >= ?"),
                              &own, CRecordset::snapshot, CRecordset::readOnly)
            && !own.IsEOF()) {
            found = true;
            ys = HolidayDate(own.m_StartDate);
            ye = HolidayDate(own.m_EndDate);
        }
    } else {
        CHolProfileYearSet year;
        year.m_params = {profile, yearNo};
        if (CBaseSet::OpenSet(QStringLiteral("[v-holyear] where [v-holyear].Profile = ? and [v-holyear].YearNo = ?"), &year,
                              CRecordset::snapshot, CRecordset::readOnly)
            && !year.IsEOF()) {
            found = true;
            ys = HolidayDate(year.m_StartDate);
            ye = HolidayDate(year.m_EndDate);
        }
    }
    if (!found)
        return kNoCurrentHolidayYearMessage;
    if (end < ys || start > ye)
        return kDatesNotInHolidayYearMessage;
    if (start < ys || end > ye)
        return kHolidaySpansYearsMessage;
    return {};
}

HolidayTotals ReadHolidayTotals(long empId, const QString& profile, const QString& yearNo)
{
    HolidayTotals totals;
    const QVariantList key = {qlonglong(empId), profile, yearNo};
    CEmpHolYearSet year;
    year.m_params = key;
    if (CBaseSet::OpenSet(QStringLiteral("[e-holyear] where [e-holyear].empid = ? and [e-holyear].Profile = ? and [e-holyear].YearNo = ?"),
                          &year, CRecordset::snapshot, CRecordset::readOnly)
        && !year.IsEOF())
        totals.entitlement = year.m_Entitlement + year.m_PrevYear;
    CHolSet hols;
    hols.m_params = key;
    if (CBaseSet::OpenSet(QStringLiteral("[e-hols] where [e-hols].empid = ? and [e-hols].Profile = ? and [e-hols].YearNo = ? "
                                         "order by [e-hols].StartDate DESC"),
                          &hols, CRecordset::snapshot, CRecordset::readOnly)) {
        for (; !hols.IsEOF(); hols.MoveNext())
            totals.taken += hols.m_Taken;
    }
    return totals;
}

double CarryForwardDays(double broughtForward, double entitlement, double taken, bool useMaximum, double maximum)
{
    const double left = broughtForward + entitlement - taken;
    return useMaximum && left > maximum ? maximum : left;
}

QDate SameDayNextYear(const QDate& date)
{
    return date.addYears(1);
}
