#pragma once

#include "pay/PayrollImportReader.h"

#include <QStringList>

#include <functional>
#include <vector>

class CDatabase;

// Deletes an employee with every row that belongs to him, in one transaction, or nothing;
// the error is the driver's text or why it was refused. The employee area installs it at
// start-up; without it no D line deletes anyone.
struct PayrollEmployeeDeletion {
    bool deleted = false;
    QString error;
};
using PayrollEmployeeDeleter = std::function<PayrollEmployeeDeletion(long empId)>;
void SetPayrollEmployeeDeleter(PayrollEmployeeDeleter deleter);

// The state of one payroll import run and the writes of its lines: one result for each
// line read (0 applied, else a PayrollImportCode), the counts of what was applied and the
// employees still reported to. Each line is applied in one transaction of its own.
class CPayrollImportRun {
public:
    explicit CPayrollImportRun(CDatabase& db) : m_db(db) { }

    // Reads the head of one line of the file (its line end removed). A head that fails
    // records its code and gives a line with that code; otherwise the line is for the
    // applier of its identifier, which records its result.
    PayrollImportLine ReadLine(const QString& line, const QString& qualifier);

    // An N line: a new employee with his first pay and job rows, under a new employee id
    // (the highest of [Employee] and of the export's [PIEmployee] plus one, read inside the
    // line's transaction).
    void ImportNewEmployee(const QString& rest, const QString& payrollNumber, const QString& qualifier);

    // A U line (leaver false) or an L line (leaver true): the employee's details replaced,
    // his latest pay and job rows changed in place when the line's from date is theirs, or a
    // row added when it follows their end. A line whose pay or job change cannot be made
    // (the latest row is still open and starts on another date) writes nothing and fails
    // with the salary or job code.
    void ImportUpdatedEmployee(const QString& rest, const QString& payrollNumber, const QString& qualifier, bool leaver = false);
    void ImportLeaver(const QString& rest, const QString& payrollNumber, const QString& qualifier)
    {
        ImportUpdatedEmployee(rest, payrollNumber, qualifier, true);
    }

    // A D line: the employee deleted through the installed deleter.
    void ImportDeletedEmployee(const QString& payrollNumber);

    const std::vector<int>& Results() const { return m_results; }
    int NewCount() const { return m_new; }
    int UpdatedCount() const { return m_updated; }
    int LeftCount() const { return m_left; }
    int DeletedCount() const { return m_deleted; }
    int ImportedCount() const;
    const QStringList& LeaversReportedTo() const { return m_leaversReportedTo; }
    const QStringList& DeletedReportedTo() const { return m_deletedReportedTo; }
    // The text of a failed write, for the log; empty when none.
    const QString& LastError() const { return m_lastError; }

private:
    void Record(int code) { m_results.push_back(code); }

    CDatabase& m_db;
    std::vector<int> m_results;
    int m_new = 0;
    int m_updated = 0;
    int m_left = 0;
    int m_deleted = 0;
    QStringList m_leaversReportedTo;
    QStringList m_deletedReportedTo;
    QString m_lastError;
};

// Where each of the 63 fields of an import line is stored.
enum class PayrollImportTable { Employee, Employee2, PayHistory, Job };
struct PayrollImportColumn {
    int field;
    PayrollImportTable table;
    const char* column;
};
const std::vector<PayrollImportColumn>& PayrollImportColumns();
