#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>
#include <vector>

class CDatabase;

// The bulk close of a holiday year, apart from its window: what the run would do for each
// employee (the plan, read in a fixed handful of queries however many employees there are),
// the writes of a real run in one transaction, and the audit report's lines.

struct HolYearCloseCriteria {
    QString profile;
    QString year;  // the profile year; empty for a special profile
    QString start; // yyyy-mm-dd: the year's dates, or for a special profile the range its years end in
    QString end;
    bool useMaximum = false;
    double maximum = 0.0;
    // The employees the signed-on user may see: a condition on [Employee]'s columns with "?"
    // marks and its values; empty for no restriction. Nobody else is listed or closed.
    QString accessSql;
    QVariantList accessParams;
};

struct HolYearCloseLine {
    long empId = 0;
    QString yearNo; // the year being closed
    QString surname;
    QString firstname;
    double available = 0.0; // entitlement plus brought forward
    double taken = 0.0;
    double carried = 0.0;
    double lost = 0.0;
    bool createNext = false; // a next-year row is (or would be) created
    bool updateNext = false; // the existing next-year row takes the carried days
    double yearlyDays = 0.0; // the entitlement of a created next year
};

struct HolYearClosePlan {
    QString nextYear; // empty when the profile has no later year (always for a special profile)
    std::vector<HolYearCloseLine> lines;
    double totalAvailable = 0.0;
    double totalTaken = 0.0;
    double totalCarried = 0.0;
    double totalLost = 0.0;
};

// What is left and what is carried: rest = available - taken; at most `maximum` carried
// when asked; the rest lost, except that a negative carry is also the loss.
void CarryAndLoss(double available, double taken, bool useMaximum, double maximum, double* carried, double* lost);

// The next year of an ordinary profile: the first of its years starting after the one being
// closed, its YearNo and start date (yyyy-mm-dd). Empty for a special profile, or when the
// profile has no later year. A database error is thrown.
std::pair<QString, QString> NextProfileYear(CDatabase& db, const HolYearCloseCriteria& criteria);
// Reads what the run would do, for the employees of `only` when given. A database error is thrown.
HolYearClosePlan PlanHolidayYearClose(CDatabase& db, const HolYearCloseCriteria& criteria, const QSet<qlonglong>* only = nullptr);
// Closes the years in one transaction: the years to close held first, the plan read again
// there, and written: next-year rows created or given the carried days, and each year closed.
// `plan` then holds what was written. False with the driver's text when it failed and nothing
// changed (`plan` as it was).
bool ApplyHolidayYearClose(CDatabase& db, const HolYearCloseCriteria& criteria, HolYearClosePlan* plan, QString* error);

// The report's criteria lines ("#E#..." each ending in "\n") and the data, totals lines.
QStringList HolYearCloseCriteriaLines(const HolYearCloseCriteria& criteria, bool special);
QString HolYearCloseLineText(const HolYearCloseLine& line);
QString HolYearCloseTotalsText(const HolYearClosePlan& plan);

// A close that met another user's change of the same years: nothing was closed.
inline const QString kHolYearCloseChangedMessage = QStringLiteral(
    "Another user was changing the holiday years of this profile while they were being closed. Nothing has been closed; "
    "please close the year again.");

inline const QString kHolYearCloseAuditTitle = QStringLiteral("#T#Close Holiday Year Audit\n\n");
inline const QString kHolYearCloseTrialTitle = QStringLiteral("#T#Close Holiday Year Report (No Changes Made)\n\n");
inline const QString kHolYearCloseCaptions = QStringLiteral("\n\n#C#Employee ID,Employee Name                          "
                                                            ",Entitlement     ,Days Taken      ,Carried Forward ,Days Lost       "
                                                            ",New Record Created,\n");
