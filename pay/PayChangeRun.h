#pragma once

#include "framework/DatedPeriods.h" // DayBefore
#include "platform/db/Result.h"
#include "reportengine/ReportCriteria.h"

#include "framework/CommonTexts.h"
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <vector>

class CDatabase;

// The two bulk pay changes without their windows: which employees a run takes, what each
// one's new pay is or why it is refused, and the writing of the new pay rows. A run reads
// with a fixed number of statements, whatever the number of employees, and writes every
// change in one transaction.

// The kind of change: a new absolute pay, an amount added, a percentage; "none" is the
// grade change's "apply the grade's pay".
enum class EPayChangeKind : int { None = -1, Absolute = 0, Amount = 1, Percentage = 2 };

inline const QString kGlobalPayChangeReason = QStringLiteral("Global Pay Change");
inline const QString kNoGradeChosen = QStringLiteral("Please select a salary grade.");
inline const QString kPayChangeBusy = QStringLiteral(
    "Another user was changing the pay of these employees while it was being changed. Nothing has been changed; please "
    "run the update again.");
inline const QString kGradeHasHiddenEmployees =
    QStringLiteral("The pay of grade %1 cannot be changed: the grade is paid to employees you may not see.");
inline const QString kGradePayTooLarge =
    QStringLiteral("The pay of grade %1 cannot be changed: the new pay is larger than %2, the largest a salary record holds.");

// The employees the signed-on user may see: a condition on [Employee]'s own columns with
// "?" marks and its values; empty for no restriction.
struct CEmployeeAccess {
    QString filter;
    QVariantList params;
};
// The signed-on user's access (fails closed: access that cannot be read lets nobody through).
CEmployeeAccess SignedOnEmployeeAccess();

struct CPayChangeCriteria {
    QString dept = kAllCode;
    QString loc = kAllCode;
    QString post = kAllCode;
    double oldPay = -1.0; // -1.0: <<ALL>>
    EPayChangeKind kind = EPayChangeKind::Absolute;
    double absolutePay = 0.0;
    double amount = 0.0;
    double percentage = 0.0;
    QString effectiveDate; // yyyy-mm-dd
};

struct CGradeChangeCriteria {
    QString grade;
    double gradePay = 0.0;      // the grade's amount as stored, unrounded
    bool changeGradePay = true; // false: apply the grade's pay to all its employees
    EPayChangeKind kind = EPayChangeKind::Absolute;
    double absolutePay = 0.0;
    double amount = 0.0;
    double percentage = 0.0;
    QString effectiveDate; // yyyy-mm-dd
    QString today;         // yyyy-mm-dd: the grade rows current on this day are taken
};

// One employee's line of the audit report and the change it stands for.
struct CPayChangeLine {
    long empId = 0;
    QString surname;
    QString firstname;
    QString post;
    // Empty for a valid line; else the refusal, e.g. "Invalid - There is no salary record
    // for this employee".
    QString invalid;
    double oldPay = 0.0;
    double newPay = 0.0;
    bool nowZero = false;
    // The pay row that a valid line closes: its row identity and period, and its dates as
    // the plan read them (`plannedDateTo` empty for an open row), which the write checks.
    QVariant payRowId;
    QString period;
    QString plannedDateFrom;
    QString plannedDateTo;
    bool IsValid() const { return invalid.isEmpty(); }
};

struct CPayChangePlan {
    std::vector<CPayChangeLine> lines;
    // The grade change's new grade pay, written to the grade in change mode.
    double newGradePay = 0.0;
    // The grade change: employees on the grade that the user may not see. The grade's own
    // amount is theirs too, so such a user may not rewrite it.
    bool gradeHasHiddenEmployees = false;
};

// The pay a change gives: absolute, old + amount (below 0 becomes 0 and marks the pay
// now zero), old x (percentage / 100 + 1). Not rounded.
double SalaryChangeNewPay(const CPayChangeCriteria& criteria, double oldPay, bool* nowZero);
// The grade's new pay; any result below 0.0001 becomes 0 and marks the pay now zero.
double GradeChangeNewPay(const CGradeChangeCriteria& criteria, bool* nowZero);

// The lines of a change by salary, in employee order. Throws CDBException when the
// database cannot be read.
CPayChangePlan PlanSalaryChange(CDatabase& db, const CPayChangeCriteria& criteria, const CEmployeeAccess& access);
// The lines of a change by grade, in employee order; none for an empty grade code.
CPayChangePlan PlanGradeChange(CDatabase& db, const CGradeChangeCriteria& criteria, const CEmployeeAccess& access);

// Writes a plan in one transaction: in grade change mode the grade's new amount first,
// then for every valid line its pay row closed the day before the effective date and the
// new row added (with `gradeCode`, empty for the change by salary). A run changes only
// what is still as it was planned: the grade's amount still `oldGradePay`, each pay row
// still ending as planned and still the employee's latest. Otherwise, as on any failure,
// everything is rolled back; the failure names what changed or carries the driver's text.
// `beforeEmployee` (tests) runs before each employee's writes.
struct CPayChangeWrite {
    QString effectiveDate;
    QString gradeCode; // the new rows' grade
    bool updateGradeAmount = false;
    double newGradePay = 0.0;
    std::function<void(long empId)> beforeEmployee;
    double oldGradePay = 0.0; // the grade's amount the plan compared with
};
CResult ApplyPayChange(CDatabase& db, const CPayChangePlan& plan, const CPayChangeWrite& write);
