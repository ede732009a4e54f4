/*
 * Collects the rows and checks a save depends on and tests them within its transaction. Row, Check
 * and Add only append and return the guard, so that calls can be chained; the database is not
 * touched until Apply, which takes the rows in declared order, then the checks, and stops at the
 * first refusal.
 */
#include "RecordGuard.h"

#include "framework/RecordStatus.h"
#include "platform/db/Database.h"

CRecordGuard& CRecordGuard::Row(const QString& table, const QStringList& keyColumns, const QVariantList& keys,
                                const QString& refusal, const QString& condition)
{
    m_rows.push_back({table, keyColumns, keys, refusal, condition});
    return *this;
}

CRecordGuard& CRecordGuard::Check(std::function<QString(CDatabase&)> check)
{
    m_checks.push_back(std::move(check));
    return *this;
}

CRecordGuard& CRecordGuard::Add(const CRecordGuard& other)
{
    m_rows.insert(m_rows.end(), other.m_rows.begin(), other.m_rows.end());
    m_checks.insert(m_checks.end(), other.m_checks.begin(), other.m_checks.end());
    return *this;
}

QString CRecordGuard::Apply(CDatabase& db) const
{
    for (const Dependency& row : m_rows) {
        // The row is locked as a status row is, its "state" being whether it meets the condition.
        CStatusDeclaration kind;
        kind.table = row.table;
        kind.key = row.keyColumns;
        // Without a condition the state is the constant 1, so the row need only exist. A condition
        // that yields NULL falls to the ELSE and refuses.
        kind.stateSql =
            row.condition.isEmpty() ? QStringLiteral("1") : QStringLiteral("CASE WHEN (%1) THEN 1 ELSE 0 END").arg(row.condition);
        const std::optional<QString> state = LockStatusRow(db, kind, row.keys);
        if (!state || *state != QLatin1StringView("1"))
            return row.refusal;
    }
    for (const auto& check : m_checks)
        if (QString refusal = check(db); !refusal.isEmpty())
            return refusal;
    return QString();
}

CRecordGuard EmployeeGuard(long empId)
{
    // The cast is needed because QVariant has no constructor for a plain long.
    return CRecordGuard().Row(QStringLiteral("[Employee]"), {QStringLiteral("[empid]")}, {qlonglong(empId)},
                              kEmployeeGoneMessage);
}
