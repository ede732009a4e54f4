#include "RecordStatus.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"

#include <QSqlQuery>

const CStatusCommand& CStatusDeclaration::Command(int id) const
{
    for (const CStatusCommand& command : commands)
        if (command.id == id)
            return command;
    // A command a kind does not declare is a fault of the program, never of the data.
    throw CDBException(QStringLiteral("The command %1 is not declared for %2.").arg(id).arg(table));
}

std::optional<QString> LockStatusRow(CDatabase& db, const CStatusDeclaration& kind, const QVariantList& key)
{
    QStringList where;
    for (const QString& column : kind.key)
        where << column + QStringLiteral(" = ?");
    const QString condition = where.join(QStringLiteral(" AND "));
    const QString read = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(kind.stateSql, kind.table, condition);
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL) {
        QSqlQuery q = db.Prepare(db.Translate(read + QStringLiteral(" FOR UPDATE")));
        db.Exec(q, key);
        if (!q.next())
            return std::nullopt;
        return q.value(0).toString();
    }
    // SQLite locks the whole file for the first write of a transaction; a write that changes
    // nothing takes it before the state is read (behind ODBC the transaction begins without it).
    const QString& first = kind.key.front();
    if (db.ExecuteSQL(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %3").arg(kind.table, first, condition), key) == 0)
        return std::nullopt;
    const QVariant state = db.ScalarQuery(read, key);
    if (state.isNull())
        return std::nullopt;
    return state.toString();
}
