/*
 * Reads and writes the tables behind the employee pages: payroll export, job and pay history,
 * absences, diary, salary grades and bands. Steps that belong to an employee's save go through
 * OpenInSave or CountInSave, which let a database error travel up to the save; the other row
 * lookups and counts go through OpenRead or QueryLongTotal. The history functions rely on sort
 * order: they act on the first row of their query, which is the earliest or the latest start
 * depending on the SQL used. The combo fills share Fill, each lending it a record set and the
 * field to read.
 */
#include "EmpPageData.h"

#include "employee/AbsenceSet.h"
#include "employee/EmpPageRules.h"
#include "employee/EmployeeListSets.h"
#include "employee/EmployeeMessages.h"
#include "employee/WorkingDays.h"
#include "framework/AppDatabase.h"
#include "framework/BaseSet.h"
#include "framework/CodeHolds.h"
#include "framework/IdKeys.h"
#include "framework/JobSet.h"
#include "framework/LookupCombo.h"
#include "framework/TotalSets.h"
#include "lookups/LocSet.h"
#include "pay/PayCodeSets.h"
#include "pay/SalarySet.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "schema/Schema.h"
#include "session/Session.h"

namespace {

// Inside an employee's save every read and write must succeed or the whole save is rolled
// back: these throw the driver's text instead of showing it, so the save shows one message
// and never goes on past a failed step (on PostgreSQL every later statement would fail too).
void OpenInSave(CRecordset* set, const QString& sql, QVariantList params, bool forUpdate)
{
    // A set already tied to a connection keeps it; only an unset one gets the program's.
    if (!set->m_pDatabase)
        set->m_pDatabase = CAppDatabase::Get(false);
    // The values must be in place before Open runs the SQL, in the order of its ? markers.
    set->m_params = std::move(params);
    // Pass forUpdate as true whenever the caller goes on to AddNew, Edit or Delete; the snapshot
    // is opened for reading only.
    set->Open(forUpdate ? CRecordset::dynaset : CRecordset::snapshot, sql, forUpdate ? CRecordset::none : CRecordset::readOnly);
}

// Catches nothing: a failed count has to throw, because a 0 in its place would read as a true
// answer of none.
long CountInSave(const QString& sql, const QVariantList& params)
{
    return static_cast<long>(CAppDatabase::Get(false)->ScalarQuery(sql, params).toLongLong());
}

// The codes of a code table: its key column as the schema declares it, [keyfield] in a table
// of codes alone, the code's own column (such as [LocCode]) in a table of codes and their
// descriptions.
class CCodeSet : public CBaseSet {
public:
    // The column is settled once, at construction, because DoFieldExchange needs its name whenever
    // the set is read.
    explicit CCodeSet(const QString& table) : m_column(CodeColumnOf(table)) { }
    QString GetDefaultSQL() override { return QStringLiteral("[v-title]"); }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Text(pFX, m_column, m_code); }
    // Takes the code of the row the set stands on; FillCodeCombo hands its address to the combo
    // fill.
    QString m_code;

private:
    QString m_column;
};

class CDeptCodeSet : public CBaseSet {
public:
    QString GetDefaultSQL() override { return QStringLiteral("[v-dept]"); }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Text(pFX, "[DeptCode]", m_DeptCode); }
    QString m_DeptCode;
};

// The brackets round the two dateto tests matter: AND binds tighter than OR, so without them the
// rows with a null dateto of every employee would match. Both forms of "no end date" are asked
// for, null and the empty date. Ascending order puts the earliest open row first, the one
// CloseOpenJobAndPay ends.
const QString kOpenJobs = QStringLiteral("[e-jobs] WHERE [e-jobs].[empid] = ? AND ([e-jobs].[dateto] = #1899-12-30# OR "
                                         "[e-jobs].[dateto] IS NULL) ORDER BY [e-jobs].[datefrom]");
const QString kOpenPay = QStringLiteral("[e-payhist] WHERE [e-payhist].[empid] = ? AND ([e-payhist].[dateto] = #1899-12-30# "
                                        "OR [e-payhist].[dateto] IS NULL) ORDER BY [e-payhist].[datefrom]");
// Takes ended rows as well as open ones; descending order makes the first row the latest start.
const QString kLatestJobs = QStringLiteral("[e-jobs] WHERE [e-jobs].empid = ? ORDER BY [e-jobs].datefrom DESC");
const QString kLatestPay = QStringLiteral("[e-payhist] WHERE [e-payhist].empid = ? ORDER BY [e-payhist].datefrom DESC");
const QString kOpenEndedAbsences = QStringLiteral(
    "[e-absence] WHERE [e-absence].[empid] = ? AND [e-absence].[OpenEnded] = TRUE ORDER BY [e-absence].[datefrom]");

// The fills of the program's lookup combos, on any combo the page was built with.
int Fill(QComboBox* combo, CRecordset* set, QString* column, const QString& sql)
{
    // The cast gives null for a null combo as well as for one of another class; nothing is filled
    // then and 0 is returned.
    auto* lookup = qobject_cast<CLookupCombo*>(combo);
    return lookup ? lookup->FillFromSetColumn(set, column, 0, sql, true, true) : 0;
}

} // namespace

QString CodeColumnOf(const QString& table)
{
    const SchemaTableDefinition* declared = KestroSchemaDefinition().Table(CSchemaDefinition::PlainName(table));
    // A table declared with the single key LocCode gives "[LocCode]". An undeclared table yields
    // an empty list here and a two-column key a list of 2, so both fall to [keyfield].
    const QStringList key = declared ? declared->KeyColumns() : QStringList();
    return key.size() == 1 ? u'[' + key.front() + u']' : QStringLiteral("[keyfield]");
}

int FillCodeCombo(QComboBox* combo, const QString& table)
{
    CCodeSet codes(table);
    return Fill(combo, &codes, &codes.m_code, table);
}

int FillDepartmentCombo(QComboBox* combo)
{
    CDeptCodeSet depts;
    return Fill(combo, &depts, &depts.m_DeptCode, QStringLiteral("[v-dept] where [v-dept].inuse = TRUE"));
}

int FillLocationCombo(QComboBox* combo)
{
    CLocSet locs;
    return Fill(combo, &locs, &locs.m_LocCode, QStringLiteral("[v-loc] where [v-loc].inuse = TRUE"));
}

bool PayrollExportHasEmployee(long empId)
{
    return QueryLongTotal(QStringLiteral("SELECT COUNT(*) AS [Total] FROM [PIEmployee] WHERE [PIEmployee].[empid] = ?"),
                          {qlonglong(empId)}, 0)
        > 0;
}

// The two causes are asked in turn and the first that applies gives the words, so an id given
// before is reported as such even if it is also handed out. A database error is left to the
// caller.
QString TypedEmployeeIdRefusal(CDatabase& db, long empId)
{
    if (IdKey::Employee().GivenBefore(db, empId))
        return kEmployeeIdGivenBeforeMessage.arg(empId);
    // Committed by an import that has not written its row yet: held as if stored.
    if (IdKey::Employee().HandedOut(db, empId))
        return kEmployeeIdHandedOutMessage.arg(empId);
    return {};
}

// Adds only the connection and the catch to the overload above, so an empty answer here can mean
// that nothing could be asked, not just that the id is free.
QString TypedEmployeeIdRefusal(long empId)
{
    CDatabase* db = CAppDatabase::Get(false);
    try {
        return db ? TypedEmployeeIdRefusal(*db, empId) : QString();
    } catch (const CDBException&) {
        return {};
    }
}

PayrollNumberUse FindPayrollNumberUse(const QString& payrollId, long empId)
{
    // An empty number belongs to nobody: employees outside the payroll may all leave it empty.
    if (payrollId.isEmpty())
        return PayrollNumberUse::Free;
    // One list serves both queries, so each must keep its ? markers in this order: number, then
    // id. The "<> ?" leaves out the employee himself: if employee 12 holds "A7", asking for ("A7",
    // 12) finds no other holder, while ("A7", 15) gives OtherEmployee.
    const QVariantList values = {payrollId, qlonglong(empId)};
    if (QueryLongTotal(QStringLiteral("SELECT COUNT(*) AS [Total] FROM [Employee] WHERE [Employee].[PayrollID] = ? AND "
                                      "[Employee].[empid] <> ?"),
                       values, 0)
        > 0)
        return PayrollNumberUse::OtherEmployee;
    // Asked second, so a number held in both tables is reported as OtherEmployee.
    if (QueryLongTotal(QStringLiteral("SELECT COUNT(*) AS [Total] FROM [PIEmployee] WHERE [PIEmployee].[PayrollID] = ? "
                                      "AND [PIEmployee].[empid] <> ?"),
                       values, 0)
        > 0)
        return PayrollNumberUse::DeletedEmployee;
    return PayrollNumberUse::Free;
}

// Only looks, and locks in nothing: the result says which kinds have an open row and has the form
// CloseOpenJobAndPay takes as `which`.
OpenHistory FindOpenJobAndPay(long empId)
{
    OpenHistory open;
    CJobSet jobs;
    OpenInSave(&jobs, kOpenJobs, {qlonglong(empId)}, false);
    open.job = !jobs.IsEOF();
    CSalarySet pay;
    OpenInSave(&pay, kOpenPay, {qlonglong(empId)}, false);
    open.pay = !pay.IsEOF();
    return open;
}

void CloseOpenJobAndPay(long empId, const QString& dateLeft, OpenHistory which)
{
    if (which.job) {
        CJobSet jobs;
        OpenInSave(&jobs, kOpenJobs, {qlonglong(empId)}, true);
        // The row is looked for again because `which` defaults to both kinds, whether or not an
        // open row exists; with none, nothing is written.
        if (!jobs.IsEOF()) {
            jobs.Edit();
            // A job begun on 10 March for someone who left on 28 February is ended on 10 March, so
            // that no row ends before it starts.
            jobs.m_dateto = ClosingDateForOpenRow(jobs.m_datefrom, dateLeft);
            jobs.Update();
        }
    }
    if (!which.pay)
        return;
    CSalarySet pay;
    OpenInSave(&pay, kOpenPay, {qlonglong(empId)}, true);
    if (!pay.IsEOF()) {
        pay.Edit();
        pay.m_dateto = ClosingDateForOpenRow(pay.m_datefrom, dateLeft);
        pay.Update();
    }
}

// The date returned is the handle DeleteOpenEndedAbsence needs to find the row again. No value
// means no such absence, which a plain empty string could not tell apart from a row without a
// start.
std::optional<QString> FindOpenEndedAbsence(long empId)
{
    CAbsenceSet absences;
    OpenInSave(&absences, kOpenEndedAbsences, {qlonglong(empId)}, false);
    if (absences.IsEOF())
        return std::nullopt;
    return absences.m_datefrom;
}

bool DeleteOpenEndedAbsence(long empId, const QString& dateFrom)
{
    CAbsenceSet absences;
    // OpenEnded is tested again along with the date, so an absence that has been given an end
    // since it was found is not deleted. The date goes through ToStored to be compared in the form
    // the table holds.
    OpenInSave(&absences,
               QStringLiteral("[e-absence] WHERE [e-absence].[empid] = ? AND [e-absence].[OpenEnded] = TRUE AND "
                              "[e-absence].[datefrom] = ?"),
               {qlonglong(empId), DbDate::ToStored(dateFrom)}, true);
    if (absences.IsEOF())
        return false;
    // Deletes the one row the set stands on, even if a second open-ended absence has the same
    // start.
    absences.Delete();
    return true;
}

bool HasOpenDiaryActions(long empId)
{
    return CountInSave(QStringLiteral("SELECT COUNT(*) AS [Total] FROM [Action_Diary_Personnel] WHERE "
                                      "[Action_Diary_Personnel].[Status] = FALSE AND [Action_Diary_Personnel].[EmpID] = ?"),
                       {qlonglong(empId)})
        > 0;
}

// With starts on 1 January 2020, 1 June 2023 and 1 September 2024, asking for 15 March 2024 drops
// the last and sorts the June 2023 row first. The end date is not looked at.
std::optional<CurrentJob> FindCurrentJob(long empId, const QDate& day)
{
    CJobSet jobs;
    if (!OpenRead(&jobs,
                  QStringLiteral("[e-jobs] where [e-jobs].empid = ? and [e-jobs].datefrom <= ? order by [e-jobs].datefrom DESC"),
                  {qlonglong(empId), DbDate::OfDay(day)})
        || jobs.IsEOF())
        return std::nullopt;
    // Filled by position: the order must follow the members of CurrentJob, since swapped strings
    // would still compile.
    return CurrentJob{jobs.m_position, jobs.m_Shift, jobs.m_HoursPerWeek, jobs.m_SalaryBand};
}

CurrentPay FindCurrentPay(long empId, const QDate& day)
{
    CurrentPay current;
    CSalarySet pay;
    if (OpenRead(&pay,
                 QStringLiteral("[e-payhist] where [e-payhist].empid = ? and [e-payhist].datefrom <= ? order by "
                                "[e-payhist].datefrom DESC"),
                 {qlonglong(empId), DbDate::OfDay(day)})
        && !pay.IsEOF())
        current = CurrentPay{pay.m_pay, pay.m_period, pay.m_GradeCode};
    // Still holds its defaults when no row was found, so a caller cannot tell that from a row with
    // pay 0 and no period.
    return current;
}

std::optional<EmployeeName> FindEmployeeName(long empId)
{
    CEmpNameSet names;
    names.m_strFilter = QStringLiteral("[Employee].[empid] = ?");
    if (!OpenRead(&names, QString(), {qlonglong(empId)}) || names.IsEOF())
        return std::nullopt;
    return EmployeeName{names.m_Surname, names.m_Firstname, names.m_left};
}

QString ReportsToTip(const EmployeeName& name)
{
    return name.surname + QStringLiteral(", ") + name.firstName;
}

QString ReportsToTip(long empId)
{
    // Number 0 stands for reporting to nobody, so no query is made.
    if (empId == 0)
        return QString();
    // A manager the user may not see is shown by the number alone, as the reports show it.
    const CAccessFilter access = Session().AccessFilter();
    CEmpNameSet names;
    names.m_strFilter = QStringLiteral("[Employee].[empid] = ?");
    // The access condition is added after the id test because its values are added after the id
    // below; the two orders must agree.
    if (!access.sql.isEmpty())
        names.m_strFilter += QStringLiteral(" AND ") + access.sql;
    if (OpenRead(&names, QString(), QVariantList{qlonglong(empId)} + access.params) && !names.IsEOF())
        return ReportsToTip(EmployeeName{names.m_Surname, names.m_Firstname, names.m_left});
    // Asked again without the access condition, to tell a hidden employee from a missing one: if
    // 40 exists but is hidden the tip is "40", and if there is no 41 it is empty.
    return FindEmployeeName(empId) ? QString::number(empId) : QString();
}

QString LatestJobStart(long empId)
{
    CJobSet jobs;
    if (!OpenRead(&jobs, kLatestJobs, {qlonglong(empId)}) || jobs.IsEOF())
        return QString();
    return jobs.m_datefrom;
}

QString LatestPayStart(long empId)
{
    CSalarySet pay;
    if (!OpenRead(&pay, kLatestPay, {qlonglong(empId)}) || pay.IsEOF())
        return QString();
    return pay.m_datefrom;
}

void EndLatestJobAndPay(long empId, const QString& endDate, const QString& oldEndDate)
{
    // Decides whether a row may be moved. When a term moves from 31 March to 30 June, an open row
    // and one ending 31 March both pass, while one ended on 10 February does not. With no old end
    // date, only open rows pass.
    const auto endsWithTerm = [&oldEndDate](const QString& dateTo) {
        return dateTo.isEmpty() || (!oldEndDate.isEmpty() && !IsFixedTermEndChanged(dateTo, oldEndDate));
    };
    CJobSet jobs;
    OpenInSave(&jobs, kLatestJobs, {qlonglong(empId)}, true);
    if (!jobs.IsEOF() && endsWithTerm(jobs.m_dateto)) {
        jobs.Edit();
        jobs.m_dateto = endDate;
        jobs.Update();
    }
    CSalarySet pay;
    OpenInSave(&pay, kLatestPay, {qlonglong(empId)}, true);
    // Tested apart from the job row: the two may have ended on different days, so one can move
    // while the other stays.
    if (!pay.IsEOF() && endsWithTerm(pay.m_dateto)) {
        pay.Edit();
        pay.m_dateto = endDate;
        pay.Update();
    }
}

// Does not ask for InUse, unlike FillSalaryGradeCombo, so a grade withdrawn from the list can
// still be looked up. FindSalaryBand works the same way.
std::optional<SalaryGrade> FindSalaryGrade(const QString& grade)
{
    CSalaryGradeSet grades;
    if (!OpenRead(&grades, QStringLiteral("[v-salarygrade] where [v-salarygrade].GradeCode = ?"), {grade}) || grades.IsEOF())
        return std::nullopt;
    return SalaryGrade{grades.m_SalaryAmount, grades.m_PayPeriod};
}

std::optional<SalaryBand> FindSalaryBand(const QString& band)
{
    CSalaryBandSet bands;
    if (!OpenRead(&bands, QStringLiteral("[v-salaryband] WHERE [v-salaryband].SalaryBand = ?"), {band}) || bands.IsEOF())
        return std::nullopt;
    return SalaryBand{bands.m_lowersalarylimit, bands.m_uppersalarylimit};
}

int FillSalaryGradeCombo(QComboBox* combo)
{
    CSalaryGradeSet grades;
    return Fill(combo, &grades, &grades.m_GradeCode, QStringLiteral("[v-salarygrade] WHERE [v-salarygrade].InUse = TRUE"));
}

int FillSalaryBandCombo(QComboBox* combo)
{
    CSalaryBandSet bands;
    return Fill(combo, &bands, &bands.m_salaryband, QStringLiteral("[v-salaryband] WHERE [v-salaryband].InUse = TRUE"));
}

int FillShiftCombo(QComboBox* combo)
{
    CShiftSet shifts;
    return Fill(combo, &shifts, &shifts.m_ShiftCode, QStringLiteral("[v-shift] WHERE [v-shift].InUse = TRUE"));
}

// Counts through CountInSave because SaveToRecord writes the first rows on a false answer: a
// failed read must throw rather than pass for a missing employee.
bool EmployeeExists(long empId)
{
    return CountInSave(QStringLiteral("SELECT COUNT(*) AS [Total] FROM [Employee] WHERE [Employee].[empid] = ?"),
                       {qlonglong(empId)})
        > 0;
}

void WriteInitialJobAndPay(const InitialJobRows& rows)
{
    CJobSet job;
    // The condition matches no row: the set is opened only to add one, without reading the
    // history.
    OpenInSave(&job, QStringLiteral("[e-jobs] WHERE 1 = 0"), {}, true);
    job.AddNew();
    job.m_empid = rows.empId;
    job.m_datefrom = rows.dateFrom;
    job.m_dateto = rows.dateTo;
    job.m_position = rows.post;
    // Pay and period are left null on the job row; the amounts of a new employee go to the pay row
    // below.
    job.SetFieldNull(&job.m_period);
    job.SetFieldNull(&job.m_pay);
    job.m_notes = rows.notes;
    job.m_changereason.clear();
    job.m_HoursPerWeek = rows.hoursPerWeek;
    job.m_Shift = rows.shift;
    if (rows.salaryHidden)
        job.SetFieldNull(&job.m_SalaryBand);
    else
        job.m_SalaryBand = rows.band;
    // Comes after the code fields are set and before Update writes them, and passes on the codes
    // carried over from a vacancy.
    job.NameCodes({.asStored = rows.carried});
    job.Update();
    if (rows.salaryHidden)
        return;
    // Takes the same start, end and notes as the job row. If this step throws, the job row is
    // already written, and it is the rollback of the surrounding save that removes it.
    CSalarySet pay;
    OpenInSave(&pay, QStringLiteral("[e-payhist] WHERE 1 = 0"), {}, true);
    pay.AddNew();
    pay.m_empid = rows.empId;
    pay.m_datefrom = rows.dateFrom;
    pay.m_dateto = rows.dateTo;
    pay.m_notes = rows.notes;
    pay.m_changereason.clear();
    pay.m_pay = rows.pay;
    pay.m_GradeCode = rows.grade;
    pay.m_period = rows.period;
    pay.Update();
}
