#include "HolYearCloseRun.h"

#include "HolProfileYearSet.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "reportengine/ReportFormat.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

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

} // namespace

void CarryAndLoss(double available, double taken, bool useMaximum, double maximum, double* carried, double* lost)
{
    const double rest = available - taken;
    *carried = useMaximum && rest > maximum ? maximum : rest;
    *lost = *carried < 0 ? *carried : rest - *carried;
}

HolYearClosePlan PlanHolidayYearClose(CDatabase& db, const HolYearCloseCriteria& c)
{
    HolYearClosePlan plan;
    const bool special = IsSpecialHolidayProfile(c.profile);
    QDate nextStart;
    if (!special) {
        QSqlQuery next = db.Prepare(QStringLiteral("SELECT [YearNo], [StartDate] FROM [v-holyear] WHERE [Profile] = ? AND "
                                                   "[StartDate] > ? ORDER BY [StartDate]"));
        db.Exec(next, {c.profile, c.end});
        if (next.next()) {
            plan.nextYear = next.value(0).toString();
            nextStart = HolidayDate(next.value(1).toString());
        }
    }

    // Employees who still hold an open year, of any profile, starting before the range:
    // they are passed over.
    QSet<qlonglong> earlierOpen;
    for (const QString& sql :
         {QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [Open] = ? AND [StartDate] < ?"),
          QStringLiteral("SELECT [e-holyear].[empid] FROM [e-holyear] INNER JOIN [v-holyear] ON ([e-holyear].YearNo = "
                         "[v-holyear].YearNo) AND ([e-holyear].Profile = [v-holyear].Profile) WHERE [e-holyear].[Open] = ? AND "
                         "[v-holyear].StartDate < ?")}) {
        QSqlQuery q = db.Prepare(sql);
        db.Exec(q, {true, c.start});
        while (q.next())
            earlierOpen.insert(q.value(0).toLongLong());
    }

    // The days taken by employee and year of the profile.
    QHash<QString, double> taken;
    {
        QSqlQuery q = db.Prepare(special ? QStringLiteral("SELECT [empid], [YearNo], SUM([Taken]) FROM [e-hols] WHERE [Profile] = ? "
                                                          "GROUP BY [empid], [YearNo]")
                                         : QStringLiteral("SELECT [empid], [YearNo], SUM([Taken]) FROM [e-hols] WHERE [Profile] = ? "
                                                          "AND [YearNo] = ? GROUP BY [empid], [YearNo]"));
        db.Exec(q, special ? QVariantList{c.profile} : QVariantList{c.profile, c.year});
        while (q.next())
            taken.insert(Key(q.value(0).toLongLong(), q.value(1).toString()), q.value(2).toDouble());
    }

    // Who already holds the next year.
    QSet<qlonglong> holdsNext;
    if (!plan.nextYear.isEmpty()) {
        QSqlQuery q = db.Prepare(QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [Profile] = ? AND [YearNo] = ?"));
        db.Exec(q, {c.profile, plan.nextYear});
        while (q.next())
            holdsNext.insert(q.value(0).toLongLong());
    }

    const QString columns = QStringLiteral(
        "SELECT [e-holyear].[empid], [e-holyear].[YearNo], [e-holyear].[Entitlement], [e-holyear].[PrevYear], [Employee].[Surname], "
        "[Employee].[Firstname], [Employee].[left], [Employee].[dateleft], [Employee].[holdays] FROM [e-holyear] LEFT JOIN [Employee] "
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
    QSqlQuery rows = db.Prepare(columns + where
                                + (special ? QStringLiteral(" ORDER BY [e-holyear].[empid], [e-holyear].[StartDate]")
                                           : QStringLiteral(" ORDER BY [e-holyear].[empid]")));
    db.Exec(rows, values);
    while (rows.next()) {
        const qlonglong empId = rows.value(0).toLongLong();
        if (earlierOpen.contains(empId))
            continue;
        HolYearCloseLine line;
        line.empId = static_cast<long>(empId);
        line.yearNo = rows.value(1).toString();
        line.available = rows.value(2).toDouble() + rows.value(3).toDouble();
        line.taken = taken.value(Key(empId, special ? line.yearNo : c.year), 0.0);
        CarryAndLoss(line.available, line.taken, c.useMaximum, c.maximum, &line.carried, &line.lost);
        line.surname = rows.value(4).toString();
        line.firstname = rows.value(5).toString();
        line.yearlyDays = rows.value(8).toDouble();
        if (!plan.nextYear.isEmpty()) {
            const QDate left = HolidayDate(rows.value(7).toString());
            const bool gone = rows.value(6).toBool() && (!left.isValid() || left < nextStart);
            if (!gone) {
                line.updateNext = holdsNext.contains(empId);
                line.createNext = !line.updateNext;
            }
        }
        plan.totalAvailable += line.available;
        plan.totalTaken += line.taken;
        plan.totalCarried += line.carried;
        plan.totalLost += line.lost;
        plan.lines.push_back(std::move(line));
    }
    return plan;
}

bool ApplyHolidayYearClose(CDatabase& db, const HolYearCloseCriteria& c, const HolYearClosePlan& plan, QString* error)
{
    try {
        CTransaction transaction(db);
        if (!transaction.IsActive()) {
            if (error)
                *error = transaction.Started().Text();
            return false;
        }
        QSqlQuery create = db.Prepare(QStringLiteral("INSERT INTO [e-holyear] ([empid], [Profile], [YearNo], [Entitlement], [PrevYear], "
                                                     "[Notes], [Open]) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery carry = db.Prepare(QStringLiteral("UPDATE [e-holyear] SET [PrevYear] = ? WHERE [empid] = ? AND [Profile] = ? AND "
                                                    "[YearNo] = ?"));
        QSqlQuery close = db.Prepare(QStringLiteral("UPDATE [e-holyear] SET [Open] = ? WHERE [empid] = ? AND [Profile] = ? AND "
                                                    "[YearNo] = ?"));
        for (const HolYearCloseLine& line : plan.lines) {
            if (line.createNext)
                db.Exec(create, {qlonglong(line.empId), c.profile, plan.nextYear, line.yearlyDays, line.carried, QString(), true});
            else if (line.updateNext)
                db.Exec(carry, {line.carried, qlonglong(line.empId), c.profile, plan.nextYear});
            db.Exec(close, {false, qlonglong(line.empId), c.profile, line.yearNo});
        }
        const CResult committed = transaction.Commit();
        if (!committed && error)
            *error = committed.Text();
        return bool(committed);
    } catch (const CDBException& e) {
        if (error)
            *error = e.m_strError;
        return false;
    }
}

QStringList HolYearCloseCriteriaLines(const HolYearCloseCriteria& c, bool special)
{
    QStringList lines{QStringLiteral("#E#Profile: ") + c.profile + u'\n'};
    if (special) {
        lines << QStringLiteral("#E#Holiday Years Ending Between: ") + DayFirst(c.start) + QStringLiteral(" and ") + DayFirst(c.end) + u'\n';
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
    return QString::asprintf("\n#O#|Grand Totals:|>%0.2f|>%0.2f|>%0.2f|>%0.2f||\n", p.totalAvailable, p.totalTaken, p.totalCarried,
                             p.totalLost);
}
