#pragma once

#include "platform/db/Result.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CEmpSet;
class CEmpSet2;
class CTransaction;

// The data side of the employee window: reading one employee, saving it, and deleting it
// with every row that belongs to it. No message is shown here; each operation returns
// what happened (with the driver's text) and the window shows the texts of
// EmployeeMessages.h.

// ---- Reading ----------------------------------------------------------------------------

// The employees either side of one, by id (ids are given from 1 upwards).
struct EmployeeNeighbours {
    std::optional<long> previousId;
    std::optional<long> nextId;
    bool AtFirst() const { return !previousId; }
    bool AtLast() const { return !nextId; }
};

// How many statements LoadEmployee runs: the same for every employee and every size of
// table, so opening an employee costs no more with a long history or many colleagues.
inline constexpr int kLoadEmployeeStatements = 3;

// Opens `emp` and `emp2` (updatable) on the employee's [Employee] and [Employee2] rows, on
// their own connection or else the first shared one, and finds the neighbouring ids.
// An unknown id leaves `emp` at its end. False, with the driver's text, when the rows
// cannot be read.
bool LoadEmployee(long empId, CEmpSet& emp, CEmpSet2& emp2, EmployeeNeighbours* neighbours, QString* error = nullptr);

// The id one move away: direction ">" (next), "<" (previous), "<<" (first) or ">>" (last).
// Nothing when no employee lies that way, or when the ids cannot be read (error is set).
std::optional<long> FindEmployeeId(const QString& direction, long currentId, QString* error = nullptr);

// Opens both sets, updatable and empty, ready for a new employee's rows.
bool OpenEmployeeSetsForNew(CEmpSet& emp, CEmpSet2& emp2, QString* error = nullptr);

// True when some employee, leavers too when includeLeavers is set, names the employee in
// [ReportsTo]. False also when it cannot be read (error is set).
bool HasReportingEmployees(long empId, bool includeLeavers, QString* error = nullptr);

// True when the employee has actions in the personnel action diary; the delete removes
// them only when the user has agreed. False also when it cannot be read (error is set).
bool HasDiaryActions(long empId, QString* error = nullptr);

// ---- Saving -----------------------------------------------------------------------------

struct EmployeeSaveRequest {
    bool newEmployee = false;
    // New employee: the id typed on the Main page; 0 lets the save take the highest id plus one.
    long typedId = 0;
    // The applicant this new employee is made from (0: none); the applicant row records the new id.
    long applicantId = 0;
    // The manager the pages will write into [ReportsTo] when he is not the one stored (0: the
    // stored one, or none): held with the employee, the lower id first, so that his delete
    // waits for the save, and refused with kReportsToMissingMessage when he is gone. A manager
    // the pages write without being told here is held once they have written him.
    long reportsTo = 0;
    // Inside the first transaction, once the two rows are started (new) or their edit has
    // begun (existing): every built page copies its values into the two sets, and the pages
    // of a new employee add its first job, pay and holiday-year rows. Return a failure with
    // the driver's text, or throw CDBException, to undo the whole save.
    std::function<CResult(CTransaction& transaction, long empId)> writePages;
    // In the same transaction, once the two rows are written: the designer pages write the
    // user-defined fields through the window's two user-field sets, which must use the same
    // connection as the employee sets. Return a failure with the driver's text, or throw
    // CDBException, to undo the whole save.
    std::function<CResult(CTransaction& transaction, long empId)> writeUserFields;
    // The codes the new employee carries as stored from the applicant and the vacancy he is
    // made from, by column ("[title]"): a value written unchanged is written as stored, even
    // where its list no longer has it, as the applicant keeps it (CodeNaming::asStored).
    std::vector<std::pair<QString, QVariant>> carried;
};

struct EmployeeSaveResult {
    enum class Status {
        Saved,   // everything written, in one transaction
        NotSaved // nothing written: the transaction was rolled back
    };
    Status status = Status::NotSaved;
    // The id saved; after a failed new employee the id that was tried (0 when none was taken).
    long empId = 0;
    bool duplicateKey = false; // the failure was a key already in use
    QString error;             // the driver's text

    bool Saved() const { return status == Status::Saved; }
    // What the window shows for a failure: "Record already exists." for a key in use, else
    // the driver's text.
    QString Message() const;
};

// Writes the employee held in `emp` and `emp2` (both on one connection, opened by
// LoadEmployee or OpenEmployeeSetsForNew). A new employee's id is taken inside the
// writing transaction, after other writers of new employees have been shut out until it
// commits, so two users saving at once never get the same id. Any failure rolls its
// transaction back; the sets then hold the stored row again (the pages keep what the user
// entered).
EmployeeSaveResult WriteEmployee(CEmpSet& emp, CEmpSet2& emp2, const EmployeeSaveRequest& request);

// ---- Deleting ---------------------------------------------------------------------------

// Deletes every row of one table that belongs to the employee, inside the delete's
// transaction on the first shared connection. A failure carries the driver's text.
using EmployeeRowsDeleter = std::function<CResult(CTransaction& transaction, long empId)>;

// One table the delete empties, and the column that holds the employee id.
struct EmployeeCascadeTable {
    QString table;
    QString employeeColumn;
};

// The tables of an employee's rows, in the order the delete empties them (the employee's
// own two rows follow last).
const std::vector<EmployeeCascadeTable>& EmployeeCascadeTables();

// Puts the owning area's delete in place of the plain "DELETE ... WHERE column = id" for
// one table of the cascade (an empty deleter restores the plain one). Called at start-up
// by the areas whose record sets own those tables. Gives back the deleter it replaced.
EmployeeRowsDeleter SetEmployeeRowsDeleter(const QString& table, EmployeeRowsDeleter deleter);

struct EmployeeDeleteRequest {
    // The user agreed to delete the employee's diary actions (kDiaryActionsQuestion).
    bool deleteDiaryActions = false;
    // Called just before the employee's documents are deleted: the Documents page closes
    // the document it has open.
    std::function<void()> closeOpenDocument;
};

struct EmployeeDeleteResult {
    enum class Status {
        Deleted,
        DiaryActionsPending, // the employee has diary actions and the user did not agree: nothing deleted
        Failed               // nothing deleted: the whole delete was rolled back
    };
    Status status = Status::Failed;
    QString failedTable; // the table whose delete failed
    QString error;       // the driver's text
    bool locked = false; // refused for another connection's lock

    bool Deleted() const { return status == Status::Deleted; }
};

// Deletes the employee in one transaction on the first shared connection: the diary
// actions (when agreed), the rows of every table of EmployeeCascadeTables in order, the
// [Employee2] and [Employee] rows, and the link of the applicant the employee was made
// from. Any failure rolls all of it back: an employee is never left half-deleted. Other
// employees whose [ReportsTo] names this one keep it.
EmployeeDeleteResult DeleteEmployeeRecord(long empId, const EmployeeDeleteRequest& request = {});

// Lets the payroll import's D lines delete employees through DeleteEmployeeRecord. An
// employee with diary actions is not deleted by the import: nobody is asked about them.
void RegisterPayrollImportDelete();
