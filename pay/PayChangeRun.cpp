#include "PayChangeRun.h"

#include "app/DeptLoc.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>

#include <cmath>

namespace {

const QString kNoSalaryRecord = QStringLiteral("Invalid - There is no salary record for this employee");
const QString kGradeBased = QStringLiteral("Invalid - Employee salary is based on a specific grade");
const QString kOutsideBand = QStringLiteral("Invalid - New pay is invalid for the current salary band");
const QString kLaterRecord = QStringLiteral("Invalid - Later Salary History Record Already Exists");
const QString kAlreadyClosed = QStringLiteral("Invalid - Last Salary History Record Already Closed");
const QString kNotAsGrade = QStringLiteral("Invalid - Pay is not as specified by the grade");

struct JobRow {
    QString position;
    QString band;
};

struct PayRow {
    QVariant rowId;
    QString dateFrom; // record form: yyyy-mm-dd hh:mm:ss, empty for none
    QString dateTo;
    double pay = 0.0;
    QString grade;
    QString period;
};

struct EmployeeRow {
    QString surname;
    QString firstname;
    bool left = false;
};

struct BandLimits {
    double lower = 0.0;
    double upper = 0.0;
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

QSqlQuery Run(CDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = db.Prepare(sql);
    db.Exec(q, params);
    return q;
}

QString DateText(const QVariant& value)
{
    return value.isNull() ? QString() : DbDate::ToMember(value.toString());
}

QString BandKey(const QString& band)
{
    // Codes compare without regard to case, as the database compares them.
    return band.toCaseFolded();
}

QHash<long, EmployeeRow> ReadEmployees(CDatabase& db, const QString& condition, const QVariantList& params)
{
    QHash<long, EmployeeRow> employees;
    QString sql = QStringLiteral("SELECT [Employee].[empid], [Employee].[Surname], [Employee].[Firstname], [Employee].[left] FROM [Employee]");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    QSqlQuery q = Run(db, sql, params);
    while (q.next())
        employees.insert(static_cast<long>(q.value(0).toLongLong()),
                         EmployeeRow{q.value(1).toString(), q.value(2).toString(), q.value(3).toBool()});
    return employees;
}

// Each employee's latest job: the last of their rows by start date.
QHash<long, JobRow> ReadLatestJobs(CDatabase& db, const QString& where, const QVariantList& params, std::vector<long>* order)
{
    QHash<long, JobRow> jobs;
    QSqlQuery q = Run(db,
                      QStringLiteral("SELECT [e-jobs].[empid], [e-jobs].[position], [e-jobs].[SalaryBand] FROM [e-jobs]") + where
                          + QStringLiteral(" ORDER BY [e-jobs].[empid], [e-jobs].[datefrom]"),
                      params);
    while (q.next()) {
        const long empId = static_cast<long>(q.value(0).toLongLong());
        if (order && !jobs.contains(empId))
            order->push_back(empId);
        jobs.insert(empId, JobRow{q.value(1).toString(), q.value(2).toString()});
    }
    return jobs;
}

// Each employee's latest pay row of those the statement selects.
QHash<long, PayRow> ReadLatestPay(CDatabase& db, const QString& whereAndOrder, const QVariantList& params,
                                  std::vector<long>* order = nullptr)
{
    QHash<long, PayRow> pay;
    const QString rowId = QStringLiteral("[e-payhist].") + db.Dialect().RowIdColumn();
    QSqlQuery q = Run(db,
                      QStringLiteral("SELECT %1, [e-payhist].[empid], [e-payhist].[datefrom], [e-payhist].[dateto], [e-payhist].[pay], "
                                     "[e-payhist].[GradeCode], [e-payhist].[period] FROM [e-payhist]")
                              .arg(rowId)
                          + whereAndOrder,
                      params);
    while (q.next()) {
        const long empId = static_cast<long>(q.value(1).toLongLong());
        if (order && !pay.contains(empId))
            order->push_back(empId);
        pay.insert(empId, PayRow{q.value(0), DateText(q.value(2)), DateText(q.value(3)), q.value(4).toDouble(), q.value(5).toString(),
                                 q.value(6).toString()});
    }
    return pay;
}

QHash<QString, BandLimits> ReadBands(CDatabase& db)
{
    QHash<QString, BandLimits> bands;
    QSqlQuery q = Run(db,
                      QStringLiteral("SELECT [v-salaryband].[salaryband], [v-salaryband].[lowersalarylimit], "
                                     "[v-salaryband].[uppersalarylimit] FROM [v-salaryband]"),
                      {});
    while (q.next())
        bands.insert(BandKey(q.value(0).toString()), BandLimits{q.value(1).toDouble(), q.value(2).toDouble()});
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

// A pay row that starts on or after the effective date: dates compare as their texts.
bool LaterRecordExists(const PayRow& row, const QString& effectiveDate)
{
    return !(row.dateFrom < effectiveDate);
}

} // namespace

CEmployeeAccess SignedOnEmployeeAccess()
{
    CEmployeeAccess access;
    CDeptLoc::BuildAccessFilter(&access.filter, &access.params);
    return access;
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

QString DayBefore(const QString& date)
{
    return QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd")).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
}

CPayChangePlan PlanSalaryChange(CDatabase& db, const CPayChangeCriteria& criteria, const CEmployeeAccess& access)
{
    QVariantList params;
    const QString condition = EmployeeCondition(criteria.dept, criteria.loc, access, &params);
    std::vector<long> order;
    const QHash<long, JobRow> jobs = ReadLatestJobs(db, InEmployees(QStringLiteral("[e-jobs].[empid]"), condition), params, &order);
    const QHash<long, PayRow> pays =
        ReadLatestPay(db, InEmployees(QStringLiteral("[e-payhist].[empid]"), condition) + QStringLiteral(" ORDER BY [e-payhist].[empid], [e-payhist].[datefrom]"),
                      params);
    const QHash<long, EmployeeRow> employees = ReadEmployees(db, condition, params);
    const QHash<QString, BandLimits> bands = ReadBands(db);

    CPayChangePlan plan;
    for (long empId : order) {
        const JobRow& job = jobs[empId];
        if (criteria.post != kAllChoice && job.position != criteria.post)
            continue;
        const auto payIt = pays.constFind(empId);
        const bool hasSalary = payIt != pays.constEnd();
        const bool gradeBased = hasSalary && !payIt->grade.isEmpty() && payIt->grade != QLatin1StringView(" ");
        const double oldPay = hasSalary && !gradeBased ? payIt->pay : 0.0;
        if (criteria.oldPay != -1.0 && (oldPay < criteria.oldPay - 0.001 || oldPay > criteria.oldPay + 0.001))
            continue;
        bool later = false;
        bool closed = false;
        if (hasSalary && !gradeBased) {
            later = LaterRecordExists(*payIt, criteria.effectiveDate);
            closed = !payIt->dateTo.isEmpty() && payIt->dateTo < criteria.effectiveDate;
        }
        const auto empIt = employees.constFind(empId);
        if (empIt == employees.constEnd() || empIt->left)
            continue;

        CPayChangeLine line;
        line.empId = empId;
        line.surname = empIt->surname;
        line.firstname = empIt->firstname;
        line.post = job.position;
        line.oldPay = oldPay;
        line.newPay = SalaryChangeNewPay(criteria, oldPay, &line.nowZero);
        if (!hasSalary)
            line.invalid = kNoSalaryRecord;
        else if (gradeBased)
            line.invalid = kGradeBased;
        else if (OutsideBand(bands, job.band, line.newPay))
            line.invalid = kOutsideBand;
        else if (later)
            line.invalid = kLaterRecord;
        else if (closed)
            line.invalid = kAlreadyClosed;
        if (hasSalary) {
            line.payRowId = payIt->rowId;
            line.period = payIt->period;
        }
        plan.lines.push_back(std::move(line));
    }
    return plan;
}

CPayChangePlan PlanGradeChange(CDatabase& db, const CGradeChangeCriteria& criteria, const CEmployeeAccess& access)
{
    QVariantList accessParams;
    const QString condition = EmployeeCondition(kAllChoice, kAllChoice, access, &accessParams);

    // The grade's rows current today; an open row's end may be NULL or the empty date.
    QString where = QStringLiteral(" WHERE [e-payhist].[GradeCode] = ? AND [e-payhist].[datefrom] <= ? AND ([e-payhist].[dateto] IS NULL "
                                   "OR [e-payhist].[dateto] = #1899-12-30# OR [e-payhist].[dateto] >= ?)");
    QVariantList params{criteria.grade, criteria.today, criteria.today};
    if (!condition.isEmpty()) {
        where += QStringLiteral(" AND [e-payhist].[empid] IN (SELECT [Employee].[empid] FROM [Employee] WHERE %1)").arg(condition);
        params += accessParams;
    }
    std::vector<long> order;
    const QHash<long, PayRow> pays =
        ReadLatestPay(db, where + QStringLiteral(" ORDER BY [e-payhist].[empid], [e-payhist].[datefrom]"), params, &order);

    // The jobs and employee rows of the employees on the grade.
    const QString onGrade = QStringLiteral("SELECT [e-payhist].[empid] FROM [e-payhist]") + where;
    const QHash<long, JobRow> jobs =
        ReadLatestJobs(db, QStringLiteral(" WHERE [e-jobs].[empid] IN (%1)").arg(onGrade), params, nullptr);
    const QHash<long, EmployeeRow> employees =
        ReadEmployees(db, QStringLiteral("[Employee].[empid] IN (%1)").arg(onGrade), params);
    const QHash<QString, BandLimits> bands = ReadBands(db);

    CPayChangePlan plan;
    bool nowZero = false;
    plan.newGradePay = GradeChangeNewPay(criteria, &nowZero);
    for (long empId : order) {
        const PayRow& pay = pays[empId];
        const auto jobIt = jobs.constFind(empId);
        const bool hasJob = jobIt != jobs.constEnd();
        const auto empIt = employees.constFind(empId);
        if (empIt == employees.constEnd() || empIt->left)
            continue;
        CPayChangeLine line;
        line.empId = empId;
        line.surname = empIt->surname;
        line.firstname = empIt->firstname;
        line.post = hasJob ? jobIt->position : QStringLiteral("No Job Record");
        line.oldPay = pay.pay;
        line.newPay = plan.newGradePay;
        line.nowZero = nowZero;
        line.payRowId = pay.rowId;
        line.period = pay.period;
        if (criteria.changeGradePay && pay.pay != criteria.gradePay)
            line.invalid = kNotAsGrade;
        else if (hasJob && OutsideBand(bands, jobIt->band, line.newPay))
            line.invalid = kOutsideBand;
        else if (LaterRecordExists(pay, criteria.effectiveDate))
            line.invalid = kLaterRecord;
        plan.lines.push_back(std::move(line));
    }
    return plan;
}

bool ApplyPayChange(CDatabase& db, const CPayChangePlan& plan, const CPayChangeWrite& write, QString* error)
{
    // The form holds its date as the record sets do; the rows store the canonical text.
    const QString effectiveDate = DbDate::ToStored(write.effectiveDate);
    const QString closeDate = DayBefore(effectiveDate);
    const QVariant gradeCode = write.gradeCode.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(write.gradeCode);
    if (!db.BeginTrans()) {
        *error = QStringLiteral("The pay change could not begin its transaction.");
        return false;
    }
    try {
        if (write.updateGradeAmount)
            db.ExecuteSQL(QStringLiteral("UPDATE [v-salarygrade] SET [SalaryAmount] = ? WHERE [v-salarygrade].[GradeCode] = ?"),
                          {write.newGradePay, write.gradeCode});
        QSqlQuery close = db.Prepare(QStringLiteral("UPDATE [e-payhist] SET [dateto] = ? WHERE ") + db.Dialect().RowIdCondition());
        QSqlQuery add = db.Prepare(QStringLiteral("INSERT INTO [e-payhist] ([empid], [datefrom], [dateto], [pay], [period], [GradeCode], "
                                                  "[changereason], [notes]) VALUES (?, ?, NULL, ?, ?, ?, ?, NULL)"));
        const QVariant noText(QMetaType(QMetaType::QString));
        for (const CPayChangeLine& line : plan.lines) {
            if (!line.IsValid())
                continue;
            if (write.beforeEmployee)
                write.beforeEmployee(line.empId);
            db.Exec(close, {closeDate, line.payRowId});
            if (close.numRowsAffected() != 1)
                throw CDBException(QStringLiteral("The pay history of employee %1 has changed since it was read.").arg(line.empId));
            db.Exec(add, {static_cast<qlonglong>(line.empId), effectiveDate, line.newPay,
                          line.period.isEmpty() ? noText : QVariant(line.period), gradeCode, kGlobalPayChangeReason});
        }
        if (!db.CommitTrans())
            throw CDBException(QStringLiteral("The pay change could not be committed."));
    } catch (const CDBException& e) {
        db.Rollback();
        *error = e.m_strError;
        return false;
    }
    return true;
}
