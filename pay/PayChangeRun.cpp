#include "PayChangeRun.h"

#include "framework/CodeHolds.h"
#include "framework/CurrencyEdit.h"
#include "framework/DateText.h"
#include "framework/OwnerHolds.h"
#include "pay/SalarySet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementReader.h"
#include "platform/db/Transaction.h"
#include "session/DeptLoc.h"
#include "session/Session.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlQuery>

#include <cmath>
#include <memory>

namespace {

const QString kNoSalaryRecord = QStringLiteral("Invalid - There is no salary record for this employee");
const QString kGradeBased = QStringLiteral("Invalid - Employee salary is based on a specific grade");
const QString kOutsideBand = QStringLiteral("Invalid - New pay is invalid for the current salary band");
const QString kLaterRecord = QStringLiteral("Invalid - Later Salary History Record Already Exists");
const QString kAlreadyClosed = QStringLiteral("Invalid - Last Salary History Record Already Closed");
const QString kNotAsGrade = QStringLiteral("Invalid - Pay is not as specified by the grade");
// The largest pay as every other amount is shown (the locale's separators, two decimals), read
// when the line is planned: the locale is the person's, not the one at the program's start.
QString PayTooLarge()
{
    return QStringLiteral("Invalid - New pay is larger than %1, the largest a salary record holds")
        .arg(FormatAmount(CSalarySet::kLargestPay));
}

struct JobRow {
    long empId = 0;
    QString position;
    QString band;
};

struct PayRow {
    long empId = 0;
    QVariant rowId;
    QString dateFrom; // as stored: yyyy-mm-dd, with a time when it is not midnight
    QString dateTo;   // empty for NULL and for the empty date
    double pay = 0.0;
    QString grade;
    QString period;
};

struct EmployeeRow {
    long empId = 0;
    QString surname;
    QString firstname;
    bool left = false;
};

struct BandLimits {
    double lower = 0.0;
    double upper = 0.0;
};

// A forward-only read of every row of a statement, straight through the connection's own
// client library on every backend.
class CPayRowReader {
public:
    CPayRowReader(CDatabase& db, const QString& sql, const QVariantList& params) : m_reader(db, sql, params) { }
    bool Next() { return m_reader->Next(); }
    long Id(int c) const { return static_cast<long>(m_reader->Int64(c)); }
    double Double(int c) const { return m_reader->Double(c); }
    bool Bool(int c) const { return m_reader->Int64(c) != 0; }
    void Text(int c, QString& out) const { m_reader->Text(c, out); }
    QVariant Value(int c) const { return m_reader->Value(c); }

private:
    CStatementReader m_reader;
};

// "[empid] IN (SELECT [empid] FROM [Employee] WHERE ...)" for the chosen department,
// location and the user's access; empty when every employee is taken.
QString EmployeeCondition(const QString& dept, const QString& loc, const CEmployeeAccess& access, QVariantList* params)
{
    QStringList parts;
    QString deptLoc;
    BuildDeptLocFilter(&dept, &loc, &deptLoc, params);
    if (!deptLoc.trimmed().isEmpty())
        parts << u'(' + deptLoc.trimmed() + u')';
    if (!access.filter.isEmpty()) {
        parts << u'(' + access.filter + u')';
        *params += access.params;
    }
    return parts.join(QStringLiteral(" AND "));
}

QString InEmployees(const QString& column, const QString& condition)
{
    if (condition.isEmpty())
        return QString();
    return QStringLiteral(" WHERE %1 IN (SELECT [Employee].[empid] FROM [Employee] WHERE %2)").arg(column, condition);
}

bool IsEmptyDate(const QString& stored)
{
    return stored.isEmpty() || stored.startsWith(QLatin1StringView("1899-12-30"));
}

QString BandKey(const QString& band)
{
    // Codes compare without regard to case, as the database compares them.
    return band.toCaseFolded();
}

// The rows below are read in employee order, so that one pass over each list joins them.
template <typename Row>
const Row* FindRow(const std::vector<Row>& rows, std::size_t& at, long empId)
{
    while (at < rows.size() && rows[at].empId < empId)
        ++at;
    return at < rows.size() && rows[at].empId == empId ? &rows[at] : nullptr;
}

// Rows are kept in vectors made large enough at once (`expected` rows, from an earlier read):
// a vector that grows row by row moves every row it holds again each time it grows, which
// costs as much as reading them.
std::vector<EmployeeRow> ReadEmployees(CDatabase& db, const QString& condition, const QVariantList& params, std::size_t expected)
{
    std::vector<EmployeeRow> employees;
    employees.reserve(expected);
    QString sql = QStringLiteral(
        "SELECT [Employee].[empid], [Employee].[Surname], [Employee].[Firstname], [Employee].[left] FROM [Employee]");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    CPayRowReader q(db, sql + QStringLiteral(" ORDER BY [Employee].[empid]"), params);
    while (q.Next()) {
        EmployeeRow& row = employees.emplace_back();
        row.empId = q.Id(0);
        row.left = q.Bool(3);
        // A leaver is never listed: only whether there is one counts.
        if (!row.left) {
            q.Text(1, row.surname);
            q.Text(2, row.firstname);
        }
    }
    return employees;
}

// Each employee's latest job: the last of their rows by start date.
std::vector<JobRow> ReadLatestJobs(CDatabase& db, const QString& where, const QVariantList& params, std::size_t expected)
{
    std::vector<JobRow> jobs;
    jobs.reserve(expected);
    CPayRowReader q(db,
                    QStringLiteral("SELECT [e-jobs].[empid], [e-jobs].[position], [e-jobs].[SalaryBand] FROM [e-jobs]") + where
                        + QStringLiteral(" ORDER BY [e-jobs].[empid], [e-jobs].[datefrom]"),
                    params);
    while (q.Next()) {
        const long empId = q.Id(0);
        if (jobs.empty() || jobs.back().empId != empId)
            jobs.emplace_back().empId = empId;
        q.Text(1, jobs.back().position);
        q.Text(2, jobs.back().band);
    }
    return jobs;
}

// Each employee's latest pay row of those the condition selects.
std::vector<PayRow> ReadLatestPay(CDatabase& db, const QString& where, const QVariantList& params, std::size_t expected)
{
    std::vector<PayRow> pay;
    pay.reserve(expected);
    const QString rowId = QStringLiteral("[e-payhist].") + db.Dialect().RowIdColumn();
    CPayRowReader q(
        db,
        QStringLiteral("SELECT %1, [e-payhist].[empid], [e-payhist].[datefrom], [e-payhist].[dateto], [e-payhist].[pay], "
                       "[e-payhist].[GradeCode], [e-payhist].[period] FROM [e-payhist]")
                .arg(rowId)
            + where + QStringLiteral(" ORDER BY [e-payhist].[empid], [e-payhist].[datefrom]"),
        params);
    while (q.Next()) {
        const long empId = q.Id(1);
        if (pay.empty() || pay.back().empId != empId)
            pay.emplace_back().empId = empId;
        PayRow& row = pay.back();
        row.rowId = q.Value(0);
        q.Text(2, row.dateFrom);
        q.Text(3, row.dateTo);
        if (IsEmptyDate(row.dateTo))
            row.dateTo.clear();
        row.pay = q.Double(4);
        q.Text(5, row.grade);
        q.Text(6, row.period);
    }
    return pay;
}

QHash<QString, BandLimits> ReadBands(CDatabase& db)
{
    QHash<QString, BandLimits> bands;
    CPayRowReader q(db,
                    QStringLiteral("SELECT [v-salaryband].[salaryband], [v-salaryband].[lowersalarylimit], "
                                   "[v-salaryband].[uppersalarylimit] FROM [v-salaryband]"),
                    {});
    QString code;
    while (q.Next()) {
        q.Text(0, code);
        bands.insert(BandKey(code), BandLimits{q.Double(1), q.Double(2)});
    }
    return bands;
}

// A band the job names refuses a pay outside its limits; a code without a row has both
// limits at 0. An empty or single-blank code names no band.
bool OutsideBand(const QHash<QString, BandLimits>& bands, const QString& band, double pay)
{
    if (band.isEmpty() || band == QLatin1StringView(" "))
        return false;
    const BandLimits limits = bands.value(BandKey(band));
    return pay < limits.lower || pay > limits.upper;
}

// A pay row that starts on or after the effective date: dates compare as their stored texts.
bool LaterRecordExists(const PayRow& row, const QString& effectiveDate)
{
    return !(row.dateFrom < effectiveDate);
}

QString ShownDate(const QVariant& stored)
{
    return DbDateToDisplay(stored.toString().left(10));
}

QString PayChangedSinceReadText(const CPayChangeLine& line, const QString& what)
{
    return QStringLiteral("The pay of employee %1 (%2, %3) has changed since this run read it: %4 Nothing has been changed.")
        .arg(line.empId)
        .arg(line.surname, line.firstname, what);
}

// What became of a pay row the run was to close.
QString PayRowChangedText(CDatabase& db, const CPayChangeLine& line)
{
    const QString from = ShownDate(line.plannedDateFrom);
    QSqlQuery q =
        db.Prepare(QStringLiteral("SELECT [dateto], [datefrom], [pay] FROM [e-payhist] WHERE ") + db.Dialect().RowIdCondition());
    db.Exec(q, {line.payRowId});
    if (!q.next())
        return PayChangedSinceReadText(line, QStringLiteral("the pay row from %1 no longer exists.").arg(from));
    QString to = q.value(0).toString();
    if (IsEmptyDate(to))
        to.clear();
    if (to == line.plannedDateTo && q.value(1).toString().left(10) == line.plannedDateFrom.left(10))
        return PayChangedSinceReadText(
            line, QStringLiteral("the pay row from %1 now pays %2.").arg(from, QString::number(q.value(2).toDouble(), 'f', 2)));
    if (to.isEmpty())
        return PayChangedSinceReadText(line, QStringLiteral("the pay row from %1 is open again.").arg(from));
    return PayChangedSinceReadText(line, QStringLiteral("the pay row from %1 now ends on %2.").arg(from, ShownDate(to)));
}

QString GradeChangedText(CDatabase& db, const QString& grade)
{
    const QVariant amount = db.ScalarQuery(
        QStringLiteral("SELECT [SalaryAmount] FROM [v-salarygrade] WHERE [v-salarygrade].[GradeCode] = ?"), {grade});
    if (!amount.isValid() || amount.isNull())
        return QStringLiteral("The salary grade %1 no longer exists. Nothing has been changed.").arg(grade);
    return QStringLiteral("The pay of grade %1 has changed since this run read it: it is now %2. Nothing has been changed.")
        .arg(grade, QString::number(amount.toDouble(), 'f', 2));
}

} // namespace

CEmployeeAccess SignedOnEmployeeAccess()
{
    const CAccessFilter filter = Session().AccessFilter();
    return {filter.sql, filter.params};
}

double SalaryChangeNewPay(const CPayChangeCriteria& criteria, double oldPay, bool* nowZero)
{
    *nowZero = false;
    switch (criteria.kind) {
    case EPayChangeKind::Absolute:
        return criteria.absolutePay;
    case EPayChangeKind::Amount: {
        const double pay = oldPay + criteria.amount;
        if (pay < 0.0) {
            *nowZero = true;
            return 0.0;
        }
        return pay;
    }
    case EPayChangeKind::Percentage:
        return oldPay * (criteria.percentage * 0.01 + 1.0);
    case EPayChangeKind::None:
        break;
    }
    return oldPay;
}

double GradeChangeNewPay(const CGradeChangeCriteria& criteria, bool* nowZero)
{
    double pay = criteria.gradePay;
    if (criteria.changeGradePay) {
        switch (criteria.kind) {
        case EPayChangeKind::Absolute:
            pay = criteria.absolutePay;
            break;
        case EPayChangeKind::Amount:
            pay = criteria.gradePay + criteria.amount;
            break;
        case EPayChangeKind::Percentage:
            pay = criteria.gradePay * (criteria.percentage * 0.01 + 1.0);
            break;
        case EPayChangeKind::None:
            break;
        }
    }
    *nowZero = pay < 0.0001;
    return *nowZero ? 0.0 : pay;
}

CPayChangePlan PlanSalaryChange(CDatabase& db, const CPayChangeCriteria& criteria, const CEmployeeAccess& access)
{
    QVariantList params;
    const QString condition = EmployeeCondition(criteria.dept, criteria.loc, access, &params);
    const QString effectiveDate = DbDate::ToStored(criteria.effectiveDate);
    // The employees first: their number sizes the lists read after them.
    const std::vector<EmployeeRow> employees = ReadEmployees(db, condition, params, 0);
    const std::vector<JobRow> jobs =
        ReadLatestJobs(db, InEmployees(QStringLiteral("[e-jobs].[empid]"), condition), params, employees.size());
    const std::vector<PayRow> pays =
        ReadLatestPay(db, InEmployees(QStringLiteral("[e-payhist].[empid]"), condition), params, employees.size());
    const QHash<QString, BandLimits> bands = ReadBands(db);

    CPayChangePlan plan;
    plan.lines.reserve(jobs.size());
    std::size_t payAt = 0;
    std::size_t empAt = 0;
    for (const JobRow& job : jobs) {
        if (criteria.post != kAllCode && job.position != criteria.post)
            continue;
        const PayRow* pay = FindRow(pays, payAt, job.empId);
        const bool gradeBased = pay && CSalarySet::IsGradeCode(pay->grade);
        const double oldPay = pay && !gradeBased ? pay->pay : 0.0;
        if (criteria.oldPay != -1.0 && (oldPay < criteria.oldPay - 0.001 || oldPay > criteria.oldPay + 0.001))
            continue;
        const EmployeeRow* employee = FindRow(employees, empAt, job.empId);
        if (!employee || employee->left)
            continue;

        CPayChangeLine line;
        line.empId = job.empId;
        line.surname = employee->surname;
        line.firstname = employee->firstname;
        line.post = job.position;
        line.oldPay = oldPay;
        line.newPay = SalaryChangeNewPay(criteria, oldPay, &line.nowZero);
        if (!pay)
            line.invalid = kNoSalaryRecord;
        else if (gradeBased)
            line.invalid = kGradeBased;
        else if (line.newPay > CSalarySet::kLargestPay)
            line.invalid = PayTooLarge();
        else if (OutsideBand(bands, job.band, line.newPay))
            line.invalid = kOutsideBand;
        else if (LaterRecordExists(*pay, effectiveDate))
            line.invalid = kLaterRecord;
        else if (!pay->dateTo.isEmpty() && pay->dateTo < effectiveDate)
            line.invalid = kAlreadyClosed;
        if (pay) {
            line.payRowId = pay->rowId;
            line.period = pay->period;
            line.plannedDateFrom = pay->dateFrom;
            line.plannedDateTo = pay->dateTo;
        }
        plan.lines.push_back(std::move(line));
    }
    return plan;
}

CPayChangePlan PlanGradeChange(CDatabase& db, const CGradeChangeCriteria& criteria, const CEmployeeAccess& access)
{
    CPayChangePlan plan;
    // An empty code would take every pay row without a grade for the grade's.
    if (criteria.grade.trimmed().isEmpty())
        return plan;
    QVariantList accessParams;
    const QString condition = EmployeeCondition(kAllCode, kAllCode, access, &accessParams);
    const QString effectiveDate = DbDate::ToStored(criteria.effectiveDate);

    // The grade's rows current today; an open row's end may be NULL or the empty date.
    QString where =
        QStringLiteral(" WHERE [e-payhist].[GradeCode] = ? AND [e-payhist].[datefrom] <= ? AND ([e-payhist].[dateto] IS NULL "
                       "OR [e-payhist].[dateto] = #1899-12-30# OR [e-payhist].[dateto] >= ?)");
    QVariantList params{criteria.grade, criteria.today, criteria.today};
    if (!condition.isEmpty()) {
        const QString visible =
            QStringLiteral(" [e-payhist].[empid] IN (SELECT [Employee].[empid] FROM [Employee] WHERE %1)").arg(condition);
        plan.gradeHasHiddenEmployees =
            db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [e-payhist]") + where + QStringLiteral(" AND NOT") + visible,
                           params + accessParams)
                .toLongLong()
            > 0;
        where += QStringLiteral(" AND") + visible;
        params += accessParams;
    }
    const std::vector<PayRow> pays = ReadLatestPay(db, where, params, 0);
    // The jobs and employee rows of the employees on the grade.
    const QString onGrade = QStringLiteral("SELECT [e-payhist].[empid] FROM [e-payhist]") + where;
    const std::vector<JobRow> jobs =
        ReadLatestJobs(db, QStringLiteral(" WHERE [e-jobs].[empid] IN (%1)").arg(onGrade), params, pays.size());
    const std::vector<EmployeeRow> employees =
        ReadEmployees(db, QStringLiteral("[Employee].[empid] IN (%1)").arg(onGrade), params, pays.size());
    const QHash<QString, BandLimits> bands = ReadBands(db);
    plan.lines.reserve(pays.size());

    bool nowZero = false;
    plan.newGradePay = GradeChangeNewPay(criteria, &nowZero);
    std::size_t jobAt = 0;
    std::size_t empAt = 0;
    for (const PayRow& pay : pays) {
        const JobRow* job = FindRow(jobs, jobAt, pay.empId);
        const EmployeeRow* employee = FindRow(employees, empAt, pay.empId);
        if (!employee || employee->left)
            continue;
        CPayChangeLine line;
        line.empId = pay.empId;
        line.surname = employee->surname;
        line.firstname = employee->firstname;
        line.post = job ? job->position : QStringLiteral("No Job Record");
        line.oldPay = pay.pay;
        line.newPay = plan.newGradePay;
        line.nowZero = nowZero;
        line.payRowId = pay.rowId;
        line.period = pay.period;
        line.plannedDateFrom = pay.dateFrom;
        line.plannedDateTo = pay.dateTo;
        if (criteria.changeGradePay && pay.pay != criteria.gradePay)
            line.invalid = kNotAsGrade;
        else if (line.newPay > CSalarySet::kLargestPay)
            line.invalid = PayTooLarge();
        else if (job && OutsideBand(bands, job->band, line.newPay))
            line.invalid = kOutsideBand;
        else if (LaterRecordExists(pay, effectiveDate))
            line.invalid = kLaterRecord;
        plan.lines.push_back(std::move(line));
    }
    return plan;
}

CResult ApplyPayChange(CDatabase& db, const CPayChangePlan& plan, const CPayChangeWrite& write)
{
    // The form holds its date as the record sets do; the rows store the canonical text.
    const QString effectiveDate = DbDate::ToStored(write.effectiveDate);
    const QString closeDate = DayBefore(effectiveDate);
    const QVariant gradeCode = write.gradeCode.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(write.gradeCode);
    if (write.updateGradeAmount && plan.gradeHasHiddenEmployees)
        return CResult::Failure(kGradeHasHiddenEmployees.arg(write.gradeCode));
    if (write.updateGradeAmount && write.newGradePay > CSalarySet::kLargestPay)
        return CResult::Failure(kGradePayTooLarge.arg(write.gradeCode, FormatAmount(CSalarySet::kLargestPay)));
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        // Each write below changes its row only while the row is still as the plan read it,
        // so that two runs planned at the same time cannot both change the same pay: the
        // second finds the row changed (on a server, after waiting for the first to end).
        // A grade changed since the run read it is told before any employee's row is looked
        // at; its row is written, and so locked, last (below).
        if (write.updateGradeAmount
            && !db.HasRow(QStringLiteral("SELECT [GradeCode] FROM [v-salarygrade] WHERE [v-salarygrade].[GradeCode] = ? "
                                         "AND ABS([v-salarygrade].[SalaryAmount] - ?) < 0.005"),
                          {write.gradeCode, write.oldGradePay}))
            throw CDBException(GradeChangedText(db, write.gradeCode));
        // The same few statements run for every employee: each runs through the connection's
        // own client library, kept prepared from one employee to the next, its values bound
        // straight, and the check reads its rows as any read does.
        const QString rowId = db.Dialect().RowIdCondition();
        // The row still starts, ends and pays as read: a pay another user changed in place since
        // (a payroll import's line) is not taken for the one the new pay was worked out from.
        const QString asRead = QStringLiteral(" AND [datefrom] = ? AND ABS(COALESCE([pay], 0) - ?) < 0.005");
        const QString closeOpen = QStringLiteral("UPDATE [e-payhist] SET [dateto] = ? WHERE ") + rowId + asRead
            + QStringLiteral(" AND ([dateto] IS NULL OR [dateto] = #1899-12-30#)");
        const QString closeEnding =
            QStringLiteral("UPDATE [e-payhist] SET [dateto] = ? WHERE ") + rowId + asRead + QStringLiteral(" AND [dateto] = ?");
        const QString others = QStringLiteral("SELECT [datefrom] FROM [e-payhist] WHERE [empid] = ? AND [datefrom] > ? AND NOT (")
            + rowId + QStringLiteral(") ORDER BY [datefrom] DESC");
        const QString add =
            QStringLiteral("INSERT INTO [e-payhist] ([empid], [datefrom], [dateto], [pay], [period], [GradeCode], "
                           "[changereason], [notes]) VALUES (?, ?, NULL, ?, ?, ?, ?, NULL)");
        // Every employee is held before any pay row, in the order of their ids, as his delete
        // and every save of his rows hold him first: the run and such a writer, or another bulk
        // writer of the same employees, never each hold what the other waits for. A payroll
        // import's line that holds him plans on the pay this run leaves, or this run waits for it.
        const QVariant noText(QMetaType(QMetaType::QString));
        const QVariant closeDateValue(closeDate);
        const QVariant effectiveDateValue(effectiveDate);
        const QVariant reason(kGlobalPayChangeReason);
        QList<qlonglong> employees;
        for (const CPayChangeLine& line : plan.lines)
            if (line.IsValid())
                employees << line.empId;
        const QSet<qlonglong> held = HoldOwnersInKeyOrder(db, QStringLiteral("[Employee]"), QStringLiteral("[empid]"), employees);
        for (const CPayChangeLine& line : plan.lines)
            if (line.IsValid() && !held.contains(line.empId))
                throw CDBException(PayChangedSinceReadText(line, QStringLiteral("the employee has been deleted.")));
        CCodeHolds holds(db);
        for (const CPayChangeLine& line : plan.lines) {
            if (!line.IsValid())
                continue;
            if (write.beforeEmployee)
                write.beforeEmployee(line.empId);
            const int closed = line.plannedDateTo.isEmpty()
                ? db.ExecuteKept(closeOpen, {closeDateValue, line.payRowId, line.plannedDateFrom, line.oldPay})
                : db.ExecuteKept(closeEnding,
                                 {closeDateValue, line.payRowId, line.plannedDateFrom, line.oldPay, line.plannedDateTo});
            if (closed != 1)
                throw CDBException(PayRowChangedText(db, line));
            // The closed row must still be the employee's latest.
            {
                CStatementReader later(db, others, {static_cast<qlonglong>(line.empId), line.plannedDateFrom, line.payRowId},
                                       ResultSize::Small);
                if (later->Next())
                    throw CDBException(PayChangedSinceReadText(
                        line, QStringLiteral("a pay row from %1 has been added.").arg(ShownDate(later->Value(0)))));
            }
            const QVariantList added{static_cast<qlonglong>(line.empId),
                                     effectiveDateValue,
                                     line.newPay,
                                     line.period.isEmpty() ? noText : QVariant(line.period),
                                     gradeCode,
                                     reason};
            db.ExecuteKept(add, added);
            holds.Named(QStringLiteral("[e-payhist]"),
                        {{QStringLiteral("[period]"), added.at(3)}, {QStringLiteral("[GradeCode]"), added.at(4)}});
        }
        // The shared lists after the employees' rows, in the one lock order: the codes the new
        // rows name, then the grade's own amount.
        holds.HoldOrThrow();
        if (write.updateGradeAmount) {
            const int changed = db.ExecuteSQL(
                QStringLiteral("UPDATE [v-salarygrade] SET [SalaryAmount] = ? WHERE [v-salarygrade].[GradeCode] = ? "
                               "AND ABS([v-salarygrade].[SalaryAmount] - ?) < 0.005"),
                {write.newGradePay, write.gradeCode, write.oldGradePay});
            if (changed != 1)
                throw CDBException(GradeChangedText(db, write.gradeCode));
        }
    } catch (const CDBException& e) {
        // Another user's write held what the run needed past the wait: said in words.
        return e.IsLocked() ? CResult::Failure(kPayChangeBusy, e.GetKind()) : CResult::From(e);
    }
    const CResult committed = transaction.Commit();
    return committed.IsLocked() ? CResult::Failure(kPayChangeBusy, committed.GetKind()) : committed;
}
