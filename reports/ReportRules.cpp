/*
 * Turns the signed-on user's profile into what a report may print, and holds the small date and
 * counting rules the staff reports share. The profile functions come down to two questions,
 * whether a table's rows are hidden and whether an employee column is, and give the answer as SQL
 * text, a message or a level. The functions on service, reasons and periods work on their
 * arguments alone.
 */
#include "ReportRules.h"

#include "employee/EmpWindowRules.h"
#include "employee/EmployeeFields.h"
#include "reportengine/ReportCriteria.h"

namespace {

// Gives 0 for a part that is missing or no number: "2019-04" read at 5 for 2 characters gives 4,
// and "2019" gives 0 there.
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
    // A condition no row can meet keeps the query valid and its result empty.
    if (ProfileHidesRowsOf(table))
        sql.And(QStringLiteral("1 = 0"));
}

bool ProfileHidesEmployeeColumn(QStringView column)
{
    // "[Employee].[DeptCode]" becomes "[DeptCode]" and then "DeptCode"; a bare "sex" passes
    // through unchanged.
    QStringView name = column.trimmed();
    if (const qsizetype dot = name.lastIndexOf(u"]."); dot >= 0)
        name = name.sliced(dot + 2);
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.sliced(1).chopped(1);
    return ProfileHidesColumn(u"Employee", name.toString(), SignedOnProfileFlag);
}

QString CountedColumnHiddenMessage(const QString& title, const QString& column)
{
    if (!ProfileHidesEmployeeColumn(column))
        return QString();
    QString page = QStringLiteral("Main");
    const QString bracketed = u'[' + column + u']';
    for (const EmployeeField& field : EmployeeFields())
        if (field.page && field.column.compare(bracketed, Qt::CaseInsensitive) == 0)
            page = QString::fromLatin1(EmpPageSpecOf(*field.page).title);
    return QStringLiteral("Your access profile hides the %1 page, and the %2 counts employees by a value of that page, so it "
                          "cannot be shown.")
        .arg(page, title);
}

QString ShownColumn(const QString& column)
{
    // A NULL of the column's own type: every backend reads it as the column's empty value.
    return ProfileHidesEmployeeColumn(column) ? QStringLiteral("CASE WHEN 1 = 0 THEN ") + column + QStringLiteral(" END")
                                              : column;
}

// A hidden column keeps its place in the list, so callers can go on reading the row by fixed
// indexes.
QString ShownColumns(const QStringList& columns)
{
    QStringList shown;
    shown.reserve(columns.size());
    for (const QString& column : columns)
        shown << ShownColumn(column);
    return shown.join(QStringLiteral(", "));
}

int ShownReportLevel(int level)
{
    if (level < 0 || level > 2)
        level = 0;
    if ((level == 1 && ProfileHidesEmployeeColumn(u"[DeptCode]")) || (level == 2 && ProfileHidesEmployeeColumn(u"[LocCode]")))
        return 0;
    return level;
}

CServiceLength LengthOfService(const QString& startDate, int currentYear, int currentMonth)
{
    const int startYear = Number(startDate, 0, 4);
    const int startMonth = Number(startDate, 5, 2);
    CServiceLength length;
    if (startYear > currentYear)
        return length;
    length.years = currentYear - startYear;
    // A start in 2019-09 seen from 2024-03 gives 5 years, less one, and 3 - 9 + 12 = 6 months:
    // 4.6.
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
    // Adding 0.5 before the cut rounds to the nearest month: 100 months over 3 people are 33.3, so
    // 33, which reads 2.9.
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
        // The flag is set only after a blank row was written, so out.last() exists here. Blank
        // counts of 2 and 3 under one code become 5.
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
    // Dates in this form compare as text in date order. For a row ending 2020-06-30, a partner
    // starting that day applies and one starting 2020-07-01 does not.
    const QStringView rowEnd = PeriodDate(row.to);
    if (!rowEnd.isEmpty())
        return PeriodDate(partner.from) <= rowEnd;
    const QStringView partnerEnd = PeriodDate(partner.to);
    return partnerEnd.isEmpty() || partnerEnd >= PeriodDate(row.from);
}
