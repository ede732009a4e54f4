#pragma once

#include "framework/CodeHolds.h"
#include "pay/PayrollImportReader.h"
#include "platform/db/Result.h"
#include "session/Session.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CDatabase;
class CTransaction;

// Deletes an employee with every row that belongs to him, in one transaction, or nothing;
// the error is the driver's text or why it was refused. The employee area installs it at
// start-up; without it no D line deletes anyone.
struct PayrollEmployeeDeletion {
    bool deleted = false;
    QString error;
    bool locked = false; // refused for another connection's lock
};
using PayrollEmployeeDeleter = std::function<PayrollEmployeeDeletion(long empId)>;
void SetPayrollEmployeeDeleter(PayrollEmployeeDeleter deleter);

// The state of one payroll import run and the writes of its lines: one result for each
// line read (0 applied, else a PayrollImportCode), the counts of what was applied and the
// employees still reported to. The whole run is one transaction (Begin, then Commit or
// Cancel); a line that fails its checks, or whose write the database refuses, leaves its own
// writes undone and the others in place. A line is never refused for another user's lock: it
// waits for it, and when the wait runs out the run ends as a whole, nothing of it written
// (Ended, and Commit fails with the database's reason). The rights are the signed-on user's when the run is
// made: U, L and D lines find only employees the user may see, N and D lines need the
// profile's create and delete rights, and a user who may not see salaries, or a page whose
// columns the lines write, applies no line that carries one.
// What the user of a run may do.
struct PayrollImportRights {
    CAccessFilter access;
    bool mayCreate = false;
    bool mayDelete = false;
    bool salaryHidden = true;
    // Whether the user's profile hides a column of a table the lines write ("Employee",
    // "Employee2", "e-payhist", "e-jobs"): no N, U or L line is applied then. None is hidden
    // when not given.
    std::function<bool(const QString& table, const QString& column)> columnHidden;
    static PayrollImportRights OfSignedOnUser();
};

// The first column a new, updated or leaving employee's line writes that the rights' profile
// hides (columnHidden), as "[table].[column]", or nothing: each such line writes every one of
// its columns, so a file with such a line cannot be applied in full.
QString PayrollImportHiddenColumn(const PayrollImportRights& rights);

class CPayrollImportRun {
public:
    explicit CPayrollImportRun(CDatabase& db) : CPayrollImportRun(db, PayrollImportRights::OfSignedOnUser()) { }
    CPayrollImportRun(CDatabase& db, const PayrollImportRights& rights);
    ~CPayrollImportRun();

    // Opens the run's transaction (an applier opens it when nobody has).
    CResult Begin();
    // Writes everything applied; a failure has undone the whole run.
    CResult Commit();
    // Whether the run has ended as a whole because another user's lock held a line past the
    // wait: everything is undone, the lines after it are not applied, Commit gives the reason.
    bool Ended() const { return !m_ended.isEmpty(); }
    // Undoes everything the run applied.
    void Cancel();

    // The file's line numbers of the record read next (its first and last lines); without
    // them the results are numbered in order. A record of several lines that fails says which.
    void SetLineNumber(int line, int lastLine = 0)
    {
        m_lineNumber = line;
        m_lastLineNumber = lastLine;
    }
    // A record the file reader could not read: recorded as invalid, with why.
    void RecordUnreadable(const QString& reason) { Record(kImportInvalidFormat, reason); }

    // Reads the head of one line of the file (its line end removed). A head that fails
    // records its code and gives a line with that code; otherwise the line is for the
    // applier of its identifier, which records its result.
    PayrollImportLine ReadLine(const QString& line, const QString& qualifier);

    // The ids of the starters the run may add (`starters`: its N lines, CountPayrollImportStarters),
    // taken as one block before the run writes anything and given to its starters in the
    // file's order. A line refused later leaves its number unused; a starter past the block,
    // or of a run that took none, takes its id alone. Nothing is taken when the user's rights
    // refuse every N line.
    void TakeStarterIds(int starters);

    // The employees the run's U, L and D lines name (`payrollNumbers`, PayrollImportHeldNumbers),
    // held for the run before it writes anything, in the order of their ids whatever the file's
    // order: another bulk writer of the same employees (a pay change, another import) then waits
    // for the run, or the run for it, never each for the other. Each line holds its own employee
    // all the same before it reads anything of his. Only a server locks rows one by one.
    void HoldEmployees(const QStringList& payrollNumbers);

    // An N line: a new employee with his first pay and job rows, under a new employee id
    // (the highest of [Employee] and of the export's [PIEmployee] plus one, or the next of
    // the run's block).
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
    // For each result: the line of the file it belongs to, and what the code alone does not
    // say (the database's text of a refused write, why a line was refused), else empty.
    const std::vector<int>& LineNumbers() const { return m_lineNumbers; }
    const QStringList& Details() const { return m_details; }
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
    void Record(int code, const QString& detail = QString());
    // A statement prepared once for the run.
    QSqlQuery& Statement(const QString& sql);
    int Run(const QString& sql, const QVariantList& values);
    // A new employee's row: on PostgreSQL through the client library, its statement kept.
    void Insert(const QString& sql, const QVariantList& values);
    bool CodeExists(const QString& sql, const QString& value);
    // The visible employee with this payroll number (the lowest id), its payroll flag and
    // its "%d|%s %s|" entry; false when the user may see none.
    bool FindEmployee(const QString& payrollNumber, long& empId, bool& included, QString& name);
    // The same employee, held for the run and read again as stored once held.
    bool HoldEmployee(const QString& payrollNumber, long& empId, bool& included, QString& name);
    bool EnsureBegun();
    // A starter's new id, given for good (see the definition).
    long TakeNewEmployeeId();
    // The first of `count` new employee ids in a row, given for good.
    long TakeEmployeeIds(long count);
    void WriteFailed(const CResult& failure);
    // Undoes the whole run for another user's lock (`reason`, the database's text).
    void EndRun(const QString& reason);
    // Lets go every block of ids the run handed out (PostgreSQL), once it has committed or
    // been undone: an id no starter took is free to be typed again.
    void ReleaseHandedOut();

    CDatabase& m_db;
    PayrollImportRights m_rights;
    std::unique_ptr<CTransaction> m_transaction;
    std::unique_ptr<CDatabase> m_idConnection; // PostgreSQL: where starters' ids are taken
    long m_blockNext = 0;                      // the next unused id of the starters' block
    long m_blockEnd = 0;                       // one past the block's last id
    struct HandedOutBlock {
        CDatabase* db; // the connection whose session holds it
        long first;
        long count;
    };
    std::vector<HandedOutBlock> m_handedOut; // the blocks of ids taken before their rows are written
    QHash<QString, QSqlQuery> m_statements;
    QHash<QString, bool> m_codes;
    CCodeHolds m_holds; // the codes the applied lines name, held until the run commits
    int m_lineNumber = 0;
    int m_lastLineNumber = 0;
    std::vector<int> m_results;
    std::vector<int> m_lineNumbers;
    QStringList m_details;
    int m_new = 0;
    int m_updated = 0;
    int m_left = 0;
    int m_deleted = 0;
    QStringList m_leaversReportedTo;
    QStringList m_deletedReportedTo;
    QString m_lastError;
    QString m_ended;        // why the run ended as a whole; empty while it goes on
    QString m_hiddenColumn; // the first column the lines write that the user's profile hides
};

// Where each of the 63 fields of an import line is stored.
enum class PayrollImportTable { Employee, Employee2, PayHistory, Job };
struct PayrollImportColumn {
    int field;
    PayrollImportTable table;
    const char* column;
};
const std::vector<PayrollImportColumn>& PayrollImportColumns();
// The table a field of the import is stored in, as the schema names it.
QString PayrollImportTableName(PayrollImportTable table);
// The most characters a text field's column holds, as its table's schema declares it; 0 when
// it declares none. Every backend is held to it alike: one stores a longer text, another cuts it.
int PayrollImportTextWidth(int field);
