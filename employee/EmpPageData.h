#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

class CDatabase;
class CLookupCombo;
class QComboBox;

// What the employee pages read and write beyond the employee's own two rows: the payroll
// export's employees, the job, pay and absence history, the diary, the salary grades and
// bands. Every value reaches SQL as a bound parameter. A read that cannot be done shows the
// driver's text (the shared open) and counts as finding nothing; a write that fails throws
// CDBException, so that the employee save it runs in rolls back.

// ---- Lookup combos -----------------------------------------------------------------------

// Fills a sorted combo with the code of every row of a code table, a blank entry " " after
// the first, entry 0 selected. Both kinds of code list fill it: a table of codes alone
// ([keyfield]) and a table of codes and descriptions (its key column, such as [LocCode]); the
// code is the table's one key column as the schema declares it.
int FillCodeCombo(QComboBox* combo, const QString& table);
// That column of `table` (bracketed or not), bracketed: [keyfield] for a table the schema
// does not declare with a key of one column.
QString CodeColumnOf(const QString& table);
// The same with the departments and the locations in use.
int FillDepartmentCombo(QComboBox* combo);
int FillLocationCombo(QComboBox* combo);

// ---- Main and Work 2 pages ---------------------------------------------------------------

// True when the payroll export still holds an employee of that id ([PIEmployee]).
bool PayrollExportHasEmployee(long empId);

// Why a new employee cannot be given the typed id `empId`, in the words shown, or nothing: an
// employee since deleted was given it (it is never given again), or a payroll import in
// progress has given it to a new employee not stored yet. On `db`, or on the program's
// connection, where nothing is said when it cannot be read (the save asks again).
QString TypedEmployeeIdRefusal(CDatabase& db, long empId);
QString TypedEmployeeIdRefusal(long empId);

// Who else holds a payroll number: another employee, or a deleted employee the payroll
// export has not yet sent. An empty number is never held.
enum class PayrollNumberUse { Free, OtherEmployee, DeletedEmployee };
PayrollNumberUse FindPayrollNumberUse(const QString& payrollId, long empId);

// ---- Leaver page ------------------------------------------------------------------------

// The Leaver, Work and Initial Job pages call the functions below while the employee is being
// saved: a read or write the database refuses throws CDBException, so the whole save rolls back.

// Whether the employee has an open job row and an open pay row (no end date, or the empty
// date).
struct OpenHistory {
    bool job = false;
    bool pay = false;
};
OpenHistory FindOpenJobAndPay(long empId);

// Ends the first open job row and the first open pay row of the employee (earliest start
// first), of the kinds `which` names: on the date left, or on the row's own start when that
// lies after it.
void CloseOpenJobAndPay(long empId, const QString& dateLeft, OpenHistory which = {true, true});

// The start of the employee's first open-ended absence, if any.
std::optional<QString> FindOpenEndedAbsence(long empId);
// Deletes that absence; false when it is no longer there.
bool DeleteOpenEndedAbsence(long empId, const QString& dateFrom);

// True when the employee has open actions in the personnel action diary.
bool HasOpenDiaryActions(long empId);

// ---- Work page ---------------------------------------------------------------------------

// The job that started most recently on or before a day (whether or not it has ended).
struct CurrentJob {
    QString position;
    QString shift;
    double hoursPerWeek = 0;
    QString salaryBand;
};
std::optional<CurrentJob> FindCurrentJob(long empId, const QDate& day);

// The pay and period of the pay row that started most recently on or before a day
// (0 and an empty period when there is none).
struct CurrentPay {
    double pay = 0;
    QString period;
    QString grade;
};
CurrentPay FindCurrentPay(long empId, const QDate& day);

// An employee's names and leaver flag, by id.
struct EmployeeName {
    QString surname;
    QString firstName;
    bool left = false;
};
std::optional<EmployeeName> FindEmployeeName(long empId);
// "Surname, Firstname", as the Reports To tip shows the employee reported to.
QString ReportsToTip(const EmployeeName& name);
// The Reports To tip of an employee number: the name when the signed-on user may see the
// employee, the number alone when not, empty when there is no such employee.
QString ReportsToTip(long empId);

// The start of the employee's latest job row and latest pay row (empty when none).
QString LatestJobStart(long empId);
QString LatestPayStart(long empId);

// Moves the end of the employee's latest job row and latest pay row to a new fixed-term end
// (empty: no end date). A row is changed only while it is open or ends on the old
// fixed-term end: a row that was ended for another reason keeps its end.
void EndLatestJobAndPay(long empId, const QString& endDate, const QString& oldEndDate);

// ---- Initial job page ----------------------------------------------------------------------

struct SalaryGrade {
    double amount = 0;
    QString period;
};
std::optional<SalaryGrade> FindSalaryGrade(const QString& grade);

struct SalaryBand {
    double lower = 0;
    double upper = 0;
};
std::optional<SalaryBand> FindSalaryBand(const QString& band);

// The combo fills of the initial job page: the codes in use, a blank entry after the
// first, entry 0 selected. A table this database does not have fills nothing.
int FillSalaryGradeCombo(QComboBox* combo);
int FillSalaryBandCombo(QComboBox* combo);
int FillShiftCombo(QComboBox* combo);

// True when an [Employee] row with that id exists.
bool EmployeeExists(long empId);

// The first job and pay rows of a new employee.
struct InitialJobRows {
    long empId = 0;
    QString dateFrom;
    QString dateTo; // the fixed-term end, or empty
    QString post;
    QString notes;
    double hoursPerWeek = 0;
    QString shift;
    QString band;
    double pay = 0;
    QString grade;
    QString period;
    // The user may make no amendment to salary history: the job row alone, with no band.
    bool salaryHidden = false;
    // The codes the job takes as the vacancy he is made from keeps them, by column
    // ("[position]"): written as stored unless changed, even where a list no longer has them.
    std::vector<std::pair<QString, QVariant>> carried;
};
void WriteInitialJobAndPay(const InitialJobRows& rows);
