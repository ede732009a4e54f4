#include "ReportRules.h"

#include "employee/EmpWindowRules.h"
#include "reportengine/ReportCriteria.h"

namespace {

int Number(const QString& text, int from, int length)
{
    bool ok = false;
    const int value = QStringView(text).mid(from, length).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

bool ProfileHidesRowsOf(QStringView table)
{
    return SignedOnProfileHidesRowsOf(table);
}

void AndRowsShown(CReportSql& sql, QStringView table)
{
    if (ProfileHidesRowsOf(table))
        sql.And(QStringLiteral("1 = 0"));
}

CServiceLength LengthOfService(const QString& startDate, int currentYear, int currentMonth)
{
    const int startYear = Number(startDate, 0, 4);
    const int startMonth = Number(startDate, 5, 2);
    CServiceLength length;
    if (startYear > currentYear)
        return length;
    length.years = currentYear - startYear;
    if (startMonth > currentMonth) {
        if (length.years != 0) {
            length.years -= 1;
            length.months = currentMonth - startMonth + 12;
        }
    } else {
        length.months = currentMonth - startMonth;
    }
    return length;
}

CServiceLength AverageService(qint64 totalMonths, int count)
{
    CServiceLength average;
    if (count <= 0)
        return average;
    const auto months = static_cast<qint64>(double(totalMonths) / count + 0.5);
    average.years = int(months / 12);
    average.months = int(months % 12);
    return average;
}

QList<CReasonCount> MergeBlankReasons(const QList<CReasonCount>& rows)
{
    QList<CReasonCount> out;
    bool merging = false;
    for (const CReasonCount& row : rows) {
        if (!row.reason.isEmpty()) {
            out << row;
            merging = false;
            continue;
        }
        if (merging && out.last().code == row.code) {
            out.last().count += row.count;
            continue;
        }
        out << CReasonCount{row.code, kBlankChoice, row.count};
        merging = true;
    }
    return out;
}

namespace {

// A stored date as compared: its day part, empty for no date.
QStringView PeriodDate(const QString& text)
{
    const QStringView day = QStringView(text).left(10);
    return day == u"1899-12-30" ? QStringView() : day;
}

} // namespace

bool AppliesTo(const CPeriod& partner, const CPeriod& row)
{
    const QStringView rowEnd = PeriodDate(row.to);
    if (!rowEnd.isEmpty())
        return PeriodDate(partner.from) <= rowEnd;
    const QStringView partnerEnd = PeriodDate(partner.to);
    return partnerEnd.isEmpty() || partnerEnd >= PeriodDate(row.from);
}
