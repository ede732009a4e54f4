#include "ReportsToChange.h"

#include "framework/OwnerHolds.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "reportengine/ReportFormat.h"
#include "updates/UpdateSql.h"
#include "updates/UpdatesLogging.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

bool ValidateManager(CDatabase& db, long managerId, const QList<long>& listIds, const QString& accessSql,
                     const QVariantList& accessParams, QString* name)
{
    QString sql = QStringLiteral("SELECT [Surname], [Firstname], [Middle Names], [left] FROM [Employee] WHERE [empid] = ?");
    QVariantList values{qlonglong(managerId)};
    if (!accessSql.isEmpty()) {
        sql += QStringLiteral(" AND (") + accessSql + u')';
        values += accessParams;
    }
    bool found = false;
    bool left = false;
    QString text;
    ForEachRow(db, sql, values, [&](const QSqlQuery& q) {
        found = true;
        left = q.value(3).toBool();
        text = QStringLiteral("%1, %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    });
    if (!found || left || listIds.contains(managerId))
        return false;
    if (name)
        *name = text;
    return true;
}

CReportsToPlan PlanReportsTo(CDatabase& db, const QList<long>& ids, const QString& accessSql, const QVariantList& accessParams)
{
    CReportsToPlan plan;
    QHash<long, CReportsToLine> found;
    for (const QList<long>& slice : IdSlices(ids)) {
        QString sql =
            QStringLiteral("SELECT [empid], [Firstname], [Surname], [DeptCode], [LocCode] FROM [Employee] WHERE [empid] IN (%1)")
                .arg(Placeholders(int(slice.size())));
        QVariantList values = IdValues(slice);
        if (!accessSql.isEmpty()) {
            sql += QStringLiteral(" AND (") + accessSql + u')';
            values += accessParams;
        }
        ForEachRow(
            db, sql, values,
            [&](const QSqlQuery& q) {
                CReportsToLine line;
                line.empId = long(q.value(0).toLongLong());
                line.firstname = q.value(1).toString();
                line.surname = q.value(2).toString();
                line.dept = q.value(3).toString();
                line.loc = q.value(4).toString();
                found.insert(line.empId, line);
            },
            &plan.statements);
    }
    for (long id : ids) {
        if (const auto it = found.constFind(id); it != found.constEnd())
            plan.lines.append(it.value());
    }
    return plan;
}

CResult ApplyReportsTo(CDatabase& db, long managerId, const CReportsToPlan& plan)
{
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        // The employees in the order of their ids, whatever the list's, and their new manager
        // among them: held all first, then written, so that another writer of the same
        // employees waits for this one, never each for the other, and the manager's delete
        // waits for the change.
        QList<qlonglong> ids;
        ids.reserve(plan.lines.size());
        for (const CReportsToLine& line : plan.lines)
            ids << line.empId;
        const QSet<qlonglong> held =
            HoldOwnersInKeyOrder(db, QStringLiteral("[Employee]"), QStringLiteral("[empid]"), ids + QList<qlonglong>{managerId});
        // The manager as stored now: one deleted or marked a leaver since the page checked him
        // is refused as the page refuses him, and nobody is changed.
        if (!held.contains(managerId)
            || db.ScalarQuery(QStringLiteral("SELECT [left] FROM [Employee] WHERE [empid] = ?"), {qlonglong(managerId)}).toBool())
            return CResult::Failure(kManagerNotValid, CDBException::Kind::RowChanged);
        std::sort(ids.begin(), ids.end());
        QSqlQuery update = db.Prepare(QStringLiteral("UPDATE [Employee] SET [ReportsTo] = ? WHERE [empid] = ?"));
        for (const qlonglong id : ids)
            db.Exec(update, {qlonglong(managerId), id});
    } catch (const CDBException& e) {
        qCWarning(lcUpdates).noquote() << "Writing the reports-to change failed:" << e.m_strError;
        // Another user's write held what the change needed past the wait: said in words.
        return e.IsLocked() ? CResult::Failure(kReportsToBusy, e.GetKind()) : CResult::From(e);
    }
    const CResult committed = transaction.Commit();
    return committed.IsLocked() ? CResult::Failure(kReportsToBusy, committed.GetKind()) : committed;
}

QString ReportsToLine(const CReportsToLine& line)
{
    return QStringLiteral("#L#~%1|%2|%3|%4|%5|\n")
        .arg(line.empId)
        .arg(CleanReportCell(line.surname), CleanReportCell(line.firstname), CleanReportCell(line.dept),
             CleanReportCell(line.loc));
}
