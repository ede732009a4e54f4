/*
 * Builds the employee search statement from the typed criteria, and the texts that report on the
 * result: the echo of the criteria, the heading, the rows and the total. The builder knows nothing
 * of withheld columns, so criteria have to go through WithoutWithheld, and the sort column through
 * ShownSearchSortColumn, before they reach it; SearchWithheld supplies the flags for both.
 * Placeholders are bound by position, so each condition's values must be appended in the order the
 * conditions are written.
 */
#include "EmployeeSearchSql.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/TypedLike.h"
#include "reportengine/ReportFormat.h"

namespace {

// A date for comparison with stored dates: the canonical stored text.
QString StoredDate(const QString& text)
{
    return DbDate::ToStored(text.trimmed());
}

// Characters 9-10, 6-7 and 1-4 of a database date: dd/mm/yyyy.
QString EchoDate(const QString& dbText)
{
    // "2024-03-05" becomes "05/03/2024". An empty text would give "//", so SearchCriteriaEcho
    // tests for one before calling.
    return dbText.mid(8, 2) + u'/' + dbText.mid(5, 2) + u'/' + dbText.left(4);
}

} // namespace

CSqlStatement BuildEmployeeSearchStatement(const CEmployeeSearchCriteria& c, int sortColumn, bool ascending, const QDate& today,
                                           const QString& accessFilter, const QVariantList& accessParams,
                                           const SqlDialect& dialect)
{
    CSqlStatement s;
    s.sql = QStringLiteral("SELECT [Employee].[empid], [Employee].[Surname], [Employee].[Firstname], "
                           "[Employee].[Middle Names], [Employee].[LocCode], [Employee].[DeptCode] FROM [Employee]");
    bool where = false;
    // The first condition opens the WHERE clause and later ones are joined with AND, so a
    // criterion need not know whether another came before it.
    auto add = [&](const QString& condition) {
        s.sql += where ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
        s.sql += condition;
        where = true;
    };

    // Stays empty unless a condition below binds it; SearchUsesToday must therefore cover every
    // use of `t`.
    const QString t = SearchUsesToday(c) ? DbDate::OfDay(today) : QString();
    // The post comes first because its join has to stand before the WHERE that the first add
    // writes. A job counts when it started on or before today and ends today, later or not at all,
    // so today is bound twice.
    if (!c.post.isEmpty()) {
        s.sql += QStringLiteral(" INNER JOIN [e-jobs] ON [Employee].[empid] = [e-jobs].[empid]");
        add(TypedLike(QStringLiteral("[e-jobs].[position]")));
        s.params << TypedLikePattern(c.post, ETypedLike::Prefix);
        add(QStringLiteral("([e-jobs].[datefrom] <= ? AND ([e-jobs].[dateto] >= ? OR [e-jobs].[dateto] Is Null))"));
        s.params << t << t;
    }
    // Text that is not a number converts to 0, so the search then asks for ID 0 instead of
    // failing.
    if (!c.employeeId.isEmpty()) {
        add(QStringLiteral("[Employee].[empid] = ?"));
        s.params << c.employeeId.toLongLong();
    }
    if (!c.surname.isEmpty()) {
        add(TypedLike(QStringLiteral("[Employee].[Surname]")));
        s.params << TypedLikePattern(c.surname, ETypedLike::Prefix);
        // The surname's index finds the names that begin so (SQLite cannot look the program's
        // LIKE up in an index): a search by the first letters reads those names alone.
        if (dialect.Backend() == SqlBackend::SQLite) {
            // The range is added beside the LIKE, which still decides what matches. No range comes
            // back as empty SQL, and the LIKE then works alone.
            if (const CTypedPrefixRange range = TypedPrefixRange(QStringLiteral("[Employee].[Surname]"), c.surname);
                !range.sql.isEmpty()) {
                add(range.sql);
                s.params << range.params;
            }
        }
    }
    // A search by leaving date skips this condition because it demands left = TRUE further down;
    // both together would match nobody.
    if (!c.includeLeavers && c.dateKind != SEARCH_DATE_LEAVING)
        add(QStringLiteral("[Employee].[left] = FALSE"));
    if (!c.department.isEmpty()) {
        add(TypedLike(QStringLiteral("[Employee].[DeptCode]")));
        s.params << TypedLikePattern(c.department, ETypedLike::Prefix);
    }
    if (!c.location.isEmpty()) {
        add(TypedLike(QStringLiteral("[Employee].[LocCode]")));
        s.params << TypedLikePattern(c.location, ETypedLike::Prefix);
    }
    if (!c.reportsTo.isEmpty()) {
        add(QStringLiteral("[Employee].[ReportsTo] = ?"));
        s.params << c.reportsTo.toLongLong();
    }
    if (!c.employmentType.isEmpty()) {
        add(TypedLike(QStringLiteral("[Employee].[employtype]")));
        s.params << TypedLikePattern(c.employmentType, ETypedLike::Prefix);
    }
    if (c.dateKind == SEARCH_DATE_LEAVING)
        add(QStringLiteral("[Employee].[left] = TRUE"));
    if (c.dateKind == SEARCH_DATE_STARTING || c.dateKind == SEARCH_DATE_LEAVING) {
        const QString column = c.dateKind == SEARCH_DATE_STARTING ? QStringLiteral("[Employee].[dateemploy]")
                                                                  : QStringLiteral("[Employee].[dateleft]");
        // Both ends are included: 30 days on 31 March reach back to 1 March, which makes 31 days.
        if (c.rangeKind == SEARCH_RANGE_LAST_DAYS) {
            add(column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" <= ?"));
            s.params << DbDate::OfDay(today.addDays(-c.days)) << t;
        } else {
            const QString start = StoredDate(c.startDate);
            const QString end = StoredDate(c.endDate);
            // Either end may be missing, which leaves the range open on that side. With neither,
            // no date condition is added, and a leaving search finds leavers whatever their date.
            QString condition;
            if (!start.isEmpty()) {
                condition = column + QStringLiteral(" >= ?");
                s.params << start;
            }
            if (!end.isEmpty()) {
                condition += (start.isEmpty() ? QString() : QStringLiteral(" AND ")) + column + QStringLiteral(" <= ?");
                s.params << end;
            }
            if (!condition.isEmpty())
                add(condition);
        }
    }
    if (!accessFilter.isEmpty()) {
        // The brackets keep an OR inside the access filter from escaping the other conditions,
        // since AND binds tighter. Its values are appended last, as its condition is.
        add(u'(' + accessFilter + u')');
        s.params << accessParams;
    }

    QString order;
    // Column 0, and any number not listed, leaves `order` empty and sorts by employee ID alone.
    switch (sortColumn) {
    case 1:
        order = QStringLiteral("[Employee].[Surname]");
        break;
    case 2:
        order = QStringLiteral("[Employee].[Firstname]");
        break;
    case 3:
        order = QStringLiteral("[Employee].[DeptCode]");
        break;
    case 4:
        order = QStringLiteral("[Employee].[LocCode]");
        break;
    default:
        break;
    }
    const QString direction = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    // The ID follows as a second key in the same direction, so that employees with equal names or
    // codes have a fixed order, and the row limit cuts at a definite place.
    if (order.isEmpty())
        s.sql += QStringLiteral(" ORDER BY [Employee].[empid]") + direction;
    else
        s.sql += QStringLiteral(" ORDER BY ") + order + direction + QStringLiteral(", [Employee].[empid]") + direction;
    // The database stops at one row more than the list shows, instead of sending every match.
    s.sql += dialect.RowLimit(kSearchRowLimit + 1);
    return s;
}

CSearchWithheld SearchWithheld(const std::function<bool(const QString& table, const QString& column)>& hides)
{
    const QString employee = QStringLiteral("Employee");
    CSearchWithheld w;
    w.department = hides(employee, QStringLiteral("DeptCode"));
    w.location = hides(employee, QStringLiteral("LocCode"));
    w.post = hides(QStringLiteral("e-jobs"), QStringLiteral("position"));
    w.reportsTo = hides(employee, QStringLiteral("ReportsTo"));
    w.employmentType = hides(employee, QStringLiteral("employtype"));
    w.startDate = hides(employee, QStringLiteral("dateemploy"));
    // Hiding either column withholds the leaving search, since its results depend on the leaver
    // flag as well as on the date.
    w.leaveDate = hides(employee, QStringLiteral("dateleft")) || hides(employee, QStringLiteral("left"));
    w.middleNames = hides(employee, QStringLiteral("Middle Names"));
    return w;
}

// Works on its own copy, so the caller's criteria stay as typed.
CEmployeeSearchCriteria WithoutWithheld(CEmployeeSearchCriteria c, const CSearchWithheld& w)
{
    if (w.department)
        c.department.clear();
    if (w.location)
        c.location.clear();
    if (w.post)
        c.post.clear();
    if (w.reportsTo)
        c.reportsTo.clear();
    if (w.employmentType)
        c.employmentType.clear();
    // The date search is reset as a whole, because a range without its kind means nothing. A
    // withheld leaving search thus becomes an undated one, and the builder leaves leavers out
    // again unless includeLeavers is set.
    if ((c.dateKind == SEARCH_DATE_STARTING && w.startDate) || (c.dateKind == SEARCH_DATE_LEAVING && w.leaveDate)) {
        c.dateKind = SEARCH_DATE_ALL;
        c.rangeKind = SEARCH_RANGE_BETWEEN;
        c.startDate.clear();
        c.endDate.clear();
        c.days = 0;
    }
    return c;
}

int ShownSearchSortColumn(int sortColumn, const CSearchWithheld& w)
{
    // Rows ordered by a hidden department or location would still tell who shares one, so the sort
    // goes back to employee ID.
    if ((sortColumn == 3 && w.department) || (sortColumn == 4 && w.location))
        return 0;
    return sortColumn;
}

bool SearchUsesToday(const CEmployeeSearchCriteria& c)
{
    // Must agree with the builder: a range between two dates takes its values from the criteria,
    // while a post or a "last days" range needs the current day.
    const bool range = c.dateKind == SEARCH_DATE_STARTING || c.dateKind == SEARCH_DATE_LEAVING;
    return !c.post.isEmpty() || (range && c.rangeKind == SEARCH_RANGE_LAST_DAYS);
}

void ClickSearchColumn(CSearchSort* sort, int* lastClickedColumn, int column)
{
    // Compared before the last column is updated, or each click would look like a repeat. After an
    // ascending sort on column 1, clicking 1 gives descending, 1 again ascending, and 3 ascending.
    if (column == *lastClickedColumn)
        sort->ascending = !sort->ascending;
    else
        sort->ascending = true;
    *lastClickedColumn = column;
    sort->sortColumn = column;
}

QString SearchCriteriaEcho(const CEmployeeSearchCriteria& c, const QString& managerName)
{
    QString out;
    if (!c.employeeId.isEmpty())
        out += QStringLiteral("#E#Employee ID: ") + c.employeeId + u'\n';
    if (!c.surname.isEmpty())
        out += QStringLiteral("#E#Employee Surname: ") + c.surname + u'\n';
    const bool dated = c.dateKind == SEARCH_DATE_STARTING || c.dateKind == SEARCH_DATE_LEAVING;
    const bool noDates = c.startDate.isEmpty() && c.endDate.isEmpty();
    // A leaving search without date texts is echoed here even when includeLeavers is off, since it
    // lists leavers all the same.
    if (c.includeLeavers || (c.dateKind == SEARCH_DATE_LEAVING && noDates))
        out += QStringLiteral("#E#Including Leavers\n");
    // A "during the last" range needs no date texts; it is echoed whenever it was searched with.
    if (dated && (c.rangeKind == SEARCH_RANGE_LAST_DAYS || !noDates)) {
        out += QStringLiteral("#E#Employees ");
        out += c.dateKind == SEARCH_DATE_STARTING ? QStringLiteral("Starting ") : QStringLiteral("Leaving ");
        // The outer test lets a range between dates in only with at least one date, so the last
        // branch can rely on an end date being there.
        if (c.rangeKind == SEARCH_RANGE_LAST_DAYS)
            out += QStringLiteral("during the last %1 days\n").arg(c.days);
        else if (!c.startDate.isEmpty() && !c.endDate.isEmpty())
            out += QStringLiteral("between ") + EchoDate(c.startDate) + QStringLiteral(" and ") + EchoDate(c.endDate) + u'\n';
        else if (!c.startDate.isEmpty())
            out += QStringLiteral("after ") + EchoDate(c.startDate) + u'\n';
        else
            out += QStringLiteral("before ") + EchoDate(c.endDate) + u'\n';
    }
    if (!c.department.isEmpty())
        out += QStringLiteral("#E#Department: ") + c.department + u'\n';
    if (!c.location.isEmpty())
        out += QStringLiteral("#E#Location: ") + c.location + u'\n';
    if (!c.post.isEmpty())
        out += QStringLiteral("#E#Post: ") + c.post + u'\n';
    if (!c.reportsTo.isEmpty()) {
        out += QStringLiteral("#E#Reports To: ") + c.reportsTo;
        // The name is optional: without it the line shows the manager's ID alone.
        if (!managerName.isEmpty())
            out += QStringLiteral(" - ") + CleanReportLine(managerName);
        out += u'\n';
    }
    if (!c.employmentType.isEmpty())
        out += QStringLiteral("#E#Employment Type: ") + c.employmentType + u'\n';
    return out;
}

QString EmployeeListReportHeading()
{
    // The names are padded with blanks to set column widths, so changing a caption within its
    // width does not move the columns.
    return QStringLiteral("\n#C#Employee ID,") + QStringLiteral("Surname").leftJustified(35) + u','
        + QStringLiteral("Other Names").leftJustified(41) + u',' + QStringLiteral("Department").leftJustified(40) + u','
        + QStringLiteral("Location").leftJustified(40) + QStringLiteral(",\n");
}

QString EmployeeListReportRow(const QStringList& cells)
{
    QString line = QStringLiteral("#L#~");
    for (int i = 0; i < 5; ++i) {
        // value(i) gives an empty text past the end of the list, so a short row still gets its
        // five cells; cells beyond the fifth are ignored.
        line += CleanReportCell(cells.value(i)) + u'|';
    }
    return line + u'\n';
}

QString EmployeeListReportTotal(int rows)
{
    // The label and the count take the first two fields, and the remaining bars leave the others
    // empty.
    return QStringLiteral("\n#Z#Number of Employees:|%1|||\n").arg(rows);
}
