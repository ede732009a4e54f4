#include "HolYearCloseRun.h"

#include "HolProfileYearSet.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementReader.h"
#include "platform/db/Transaction.h"
#include "reportengine/ReportFormat.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace {

QString DayFirst(const QString& stored)
{
    const QDate d = HolidayDate(stored);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : stored;
}

QString Key(qlonglong empId, const QString& year)
{
    return QString::number(empId) + u'\x1f' + year;
}

// Holds what a close will write until its transaction ends, in the order every writer takes
// its locks: first the employees whose years it closes, as their delete and every save of
// their rows hold them (alone: another run over the same employees, an allocation booking into
// their next year, waits for the close or the close for it, and the second reads what the
// first left), then those years. The employees held, or none on SQLite, whose one
// write lock for the whole file, taken by a write that changes nothing, holds everything. On
// PostgreSQL the years' rows are locked as a booking's write locks them (a write that changed
// every row would make a new version of each, to be written again by the close); both in the
// order of the employees' ids, so that two closes at once take them alike and the second
// waits for the first.
std::optional<QSet<qlonglong>> HoldEmployeesAndYears(CDatabase& db, const HolYearCloseCriteria& c)
{
    if (db.Dialect().Backend() != SqlBackend::PostgreSQL) {
        db.ExecuteSQL(QStringLiteral("UPDATE [e-holyear] SET [Open] = [Open] WHERE 1 = 0"));
        return std::nullopt;
    }
    const bool special = IsSpecialHolidayProfile(c.profile);
    const QString years = special ? QStringLiteral("[Profile] = ? AND [EndDate] >= ? AND [EndDate] <= ?")
                                  : QStringLiteral("[Profile] = ? AND [YearNo] = ? AND [Open] = ?");
    const QVariantList values = special ? QVariantList{c.profile, c.start, c.end} : QVariantList{c.profile, c.year, true};
    QSet<qlonglong> employees;
    {
        CStatementReader held(db,
                              QStringLiteral("SELECT [empid] FROM [Employee] WHERE [empid] IN (SELECT [empid] FROM [e-holyear] "
                                             "WHERE %1) ORDER BY [empid] FOR UPDATE")
                                  .arg(years),
                              values);
        while (held->Next())
            employees.insert(held->Int64(0));
    }
    CStatementReader held(db, QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE %1 ORDER BY [empid] FOR UPDATE").arg(years),
                          values);
    while (held->Next()) { }
    return employees;
}

} // namespace

void CarryAndLoss(double available, double taken, bool useMaximum, double maximum, double* carried, double* lost)
{
    const double rest = available - taken;
    *carried = useMaximum && rest > maximum ? maximum : rest;
    *lost = *carried < 0 ? *carried : rest - *carried;
}

std::pair<QString, QString> NextProfileYear(CDatabase& db, const HolYearCloseCriteria& c)
{
    if (IsSpecialHolidayProfile(c.profile))
        return {};
    // Read straight through the connection's client library, as the other bulk runs read
    // theirs: the generic driver path costs several times the reading on ODBC.
    CStatementReader next(db,
                          QStringLiteral("SELECT [YearNo], [StartDate] FROM [v-holyear] WHERE [Profile] = ? AND "
                                         "[StartDate] > ? ORDER BY [StartDate]"),
                          {c.profile, c.end});
    std::pair<QString, QString> year;
    if (next->Next()) {
        next->Text(0, year.first);
        next->Date(1, year.second);
    }
    return year;
}

HolYearClosePlan PlanHolidayYearClose(CDatabase& db, const HolYearCloseCriteria& c, const QSet<qlonglong>* only)
{
    HolYearClosePlan plan;
    const bool special = IsSpecialHolidayProfile(c.profile);
    QString text;
    const auto [nextYear, nextStartText] = NextProfileYear(db, c);
    plan.nextYear = nextYear;
    const QDate nextStart = HolidayDate(nextStartText);

    // Employees who still hold an open year, of any profile, starting before the range:
    // they are passed over.
    QSet<qlonglong> earlierOpen;
    for (const QString& sql :
         {QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [Open] = ? AND [StartDate] < ?"),
          QStringLiteral("SELECT [e-holyear].[empid] FROM [e-holyear] INNER JOIN [v-holyear] ON ([e-holyear].YearNo = "
                         "[v-holyear].YearNo) AND ([e-holyear].Profile = [v-holyear].Profile) WHERE [e-holyear].[Open] = ? AND "
                         "[v-holyear].StartDate < ?")}) {
        CStatementReader q(db, sql, {true, c.start});
        while (q->Next())
            earlierOpen.insert(q->Int64(0));
    }

    // The days taken by employee and year of the profile.
    QHash<QString, double> taken;
    {
        CStatementReader q(db,
                           special ? QStringLiteral("SELECT [empid], [YearNo], SUM([Taken]) FROM [e-hols] WHERE [Profile] = ? "
                                                    "GROUP BY [empid], [YearNo]")
                                   : QStringLiteral("SELECT [empid], [YearNo], SUM([Taken]) FROM [e-hols] WHERE [Profile] = ? "
                                                    "AND [YearNo] = ? GROUP BY [empid], [YearNo]"),
                           special ? QVariantList{c.profile} : QVariantList{c.profile, c.year});
        while (q->Next()) {
            q->Text(1, text);
            taken.insert(Key(q->Int64(0), text), q->Double(2));
        }
    }

    const QString columns = QStringLiteral("SELECT [e-holyear].[empid], [e-holyear].[YearNo], [e-holyear].[Entitlement], "
                                           "[e-holyear].[PrevYear], [Employee].[Surname], "
                                           "[Employee].[Firstname], [Employee].[left], [Employee].[dateleft], "
                                           "[Employee].[holdays] FROM [e-holyear] LEFT JOIN [Employee] "
                                           "ON [Employee].[empid] = [e-holyear].[empid] WHERE ");
    QString where = special
        ? QStringLiteral("[e-holyear].[Profile] = ? AND [e-holyear].[EndDate] >= ? AND [e-holyear].[EndDate] <= ?")
        : QStringLiteral("[e-holyear].[Profile] = ? AND [e-holyear].[YearNo] = ? AND [e-holyear].[Open] = ?");
    QVariantList values = special ? QVariantList{c.profile, c.start, c.end} : QVariantList{c.profile, c.year, true};
    if (!c.accessSql.isEmpty()) {
        where +=
            QStringLiteral(" AND [e-holyear].[empid] IN (SELECT [Employee].[empid] FROM [Employee] WHERE (%1))").arg(c.accessSql);
        values += c.accessParams;
    }
    CStatementReader rows(db,
                          columns + where
                              + (special ? QStringLiteral(" ORDER BY [e-holyear].[empid], [e-holyear].[StartDate]")
                                         : QStringLiteral(" ORDER BY [e-holyear].[empid]")),
                          values);
    while (rows->Next()) {
        const qlonglong empId = rows->Int64(0);
        if (earlierOpen.contains(empId) || (only && !only->contains(empId)))
            continue;
        HolYearCloseLine line;
        line.empId = static_cast<long>(empId);
        rows->Text(1, line.yearNo);
        line.available = rows->Double(2) + rows->Double(3);
        line.taken = taken.value(Key(empId, special ? line.yearNo : c.year), 0.0);
        CarryAndLoss(line.available, line.taken, c.useMaximum, c.maximum, &line.carried, &line.lost);
        rows->Text(4, line.surname);
        rows->Text(5, line.firstname);
        line.yearlyDays = rows->Double(8);
        if (!plan.nextYear.isEmpty()) {
            rows->Date(7, text);
            const QDate left = HolidayDate(text);
            const bool gone = rows->Int64(6) != 0 && (!left.isValid() || left < nextStart);
            line.createNext = !gone; // unless he holds the next year, read below
        }
        plan.totalAvailable += line.available;
        plan.totalTaken += line.taken;
        plan.totalCarried += line.carried;
        plan.totalLost += line.lost;
        plan.lines.push_back(std::move(line));
    }
    // Who already holds the next year, read after the years to close: an employee whose years
    // were saved together, his next year among them, is seen with it (read before, a year to
    // close committed in between would be met without its next year, and that year written again).
    if (!plan.nextYear.isEmpty()) {
        QSet<qlonglong> holdsNext;
        CStatementReader q(db, QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [Profile] = ? AND [YearNo] = ?"),
                           {c.profile, plan.nextYear});
        while (q->Next())
            holdsNext.insert(q->Int64(0));
        for (HolYearCloseLine& line : plan.lines) {
            if (line.createNext && holdsNext.contains(line.empId)) {
                line.createNext = false;
                line.updateNext = true;
            }
        }
    }
    return plan;
}

bool ApplyHolidayYearClose(CDatabase& db, const HolYearCloseCriteria& c, HolYearClosePlan* written, QString* error)
{
    try {
        CTransaction transaction(db);
        if (!transaction.IsActive()) {
            if (error)
                *error = transaction.Started().Text();
            return false;
        }
        // The years to close are held for this transaction first, then the plan is read again:
        // whatever was booked into them since the window read its plan counts, and a booking
        // that holds its year waits for the close and then finds the year closed.
        const std::optional<QSet<qlonglong>> held = HoldEmployeesAndYears(db, c);
        // A year another user saved since the employees were held (a new employee's) is not
        // this close's: it is left as it was saved.
        HolYearClosePlan plan = PlanHolidayYearClose(db, c, held ? &*held : nullptr);
        QSqlQuery create =
            db.Prepare(QStringLiteral("INSERT INTO [e-holyear] ([empid], [Profile], [YearNo], [Entitlement], [PrevYear], "
                                      "[Notes], [Open]) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery carry =
            db.Prepare(QStringLiteral("UPDATE [e-holyear] SET [PrevYear] = ? WHERE [empid] = ? AND [Profile] = ? AND "
                                      "[YearNo] = ?"));
        QSqlQuery close = db.Prepare(QStringLiteral("UPDATE [e-holyear] SET [Open] = ? WHERE [empid] = ? AND [Profile] = ? AND "
                                                    "[YearNo] = ?"));
        for (const HolYearCloseLine& line : plan.lines) {
            if (line.createNext) {
                try {
                    db.Exec(create,
                            {qlonglong(line.empId), c.profile, plan.nextYear, line.yearlyDays, line.carried, QString(), true});
                } catch (const CDBException& e) {
                    // Another user gave him the next year meanwhile: the close is refused in words.
                    if (e.IsDuplicateKey())
                        throw CDBException(kHolYearCloseChangedMessage, CDBException::Kind::Locked);
                    throw;
                }
            } else if (line.updateNext) {
                db.Exec(carry, {line.carried, qlonglong(line.empId), c.profile, plan.nextYear});
            }
            db.Exec(close, {false, qlonglong(line.empId), c.profile, line.yearNo});
        }
        // The profile's next year the rows were written into, held last (a shared list after
        // the employees' rows): a delete of it waits for the close and then finds them, or went
        // first and the close is refused, nothing written into a year that is gone.
        const bool intoNext = std::any_of(plan.lines.begin(), plan.lines.end(),
                                          [](const HolYearCloseLine& line) { return line.createNext || line.updateNext; });
        if (intoNext)
            if (const QString refusal = HoldProfileYear(db, c.profile, plan.nextYear); !refusal.isEmpty())
                throw CDBException(refusal, CDBException::Kind::RowChanged);
        const CResult committed = transaction.Commit();
        if (!committed) {
            if (error)
                *error = committed.IsLocked() ? kHolYearCloseChangedMessage : committed.Text();
            return false;
        }
        *written = std::move(plan);
        return true;
    } catch (const CDBException& e) {
        // Another user's write held what the close needed past the wait: nothing was closed.
        if (error)
            *error = e.IsLocked() ? kHolYearCloseChangedMessage : e.m_strError;
        return false;
    }
}

QStringList HolYearCloseCriteriaLines(const HolYearCloseCriteria& c, bool special)
{
    QStringList lines{QStringLiteral("#E#Profile: ") + c.profile + u'\n'};
    if (special) {
        lines << QStringLiteral("#E#Holiday Years Ending Between: ") + DayFirst(c.start) + QStringLiteral(" and ")
                + DayFirst(c.end) + u'\n';
    } else {
        lines << QStringLiteral("#E#Year: ") + c.year + u'\n' << QStringLiteral("#E#Start Date: ") + DayFirst(c.start) + u'\n'
              << QStringLiteral("#E#End Date: ") + DayFirst(c.end) + u'\n';
    }
    return lines;
}

QString HolYearCloseLineText(const HolYearCloseLine& l)
{
    return QString::asprintf("#L#~%ld|", l.empId) + CleanReportCell(l.surname) + u',' + CleanReportCell(l.firstname)
        + QString::asprintf("|~%0.2f|~%0.2f|~%0.2f|~%0.2f|", l.available, l.taken, l.carried, l.lost)
        + (l.createNext ? QStringLiteral("Yes|") : QStringLiteral("No|"));
}

QString HolYearCloseTotalsText(const HolYearClosePlan& p)
{
    return QString::asprintf("\n#O#|Grand Totals:|>%0.2f|>%0.2f|>%0.2f|>%0.2f||\n", p.totalAvailable, p.totalTaken,
                             p.totalCarried, p.totalLost);
}
