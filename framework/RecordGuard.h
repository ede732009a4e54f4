#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

class CDatabase;

// The employee a window works for was deleted meanwhile.
inline const QString kEmployeeGoneMessage =
    QStringLiteral("This employee is no longer available. It may have been deleted by you or another user.");

// What the save of a record depends on, declared once by its kind: the rows it belongs to
// (its employee, its holiday year, its course), which must still be there and in a state
// that takes the record, and the checks that must hold on the stored values when it is
// written (no overlapping holiday...). The save's transaction locks those rows, then runs
// the checks, before it writes: another user's change made while the window was open is
// either seen or waits for this save to end.
class CRecordGuard {
public:
    // The row of `table` whose `keyColumns` hold `keys` (names of the program's own tables);
    // `condition`, when given, must hold on it (SQL on that row's columns). `refusal` is said
    // when the row is gone or the condition fails.
    CRecordGuard& Row(const QString& table, const QStringList& keyColumns, const QVariantList& keys, const QString& refusal,
                      const QString& condition = QString());
    // A check on the stored values: its refusal, empty when it holds. Runs after every row is locked.
    CRecordGuard& Check(std::function<QString(CDatabase& db)> check);
    // Another guard's rows and checks after these.
    CRecordGuard& Add(const CRecordGuard& other);

    bool IsEmpty() const { return m_rows.empty() && m_checks.empty(); }
    // The parent rows, in the order declared: what a test of the kind deletes or changes.
    struct Dependency {
        QString table;
        QStringList keyColumns;
        QVariantList keys;
        QString refusal;
        QString condition;
    };
    const std::vector<Dependency>& Rows() const { return m_rows; }

    // Inside the save's open transaction on `db`: locks each row, checks it, then runs the
    // checks. The first refusal, empty when the save may go on. Throws CDBException.
    QString Apply(CDatabase& db) const;

private:
    std::vector<Dependency> m_rows;
    std::vector<std::function<QString(CDatabase&)>> m_checks;
};

// The guard of every record that belongs to an employee: his row must still be there.
CRecordGuard EmployeeGuard(long empId);
