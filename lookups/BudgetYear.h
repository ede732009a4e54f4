#pragma once

#include "framework/BaseSet.h"
#include "framework/InUseChecks.h"

#include <QStringList>

#include <vector>

// Budget years and their periods. Only the end of each period is stored: period 1 starts
// on the year's start, each later period the day after the one before it ends, and the
// year ends where its last period does. Dates here are in the record sets' form
// "yyyy-mm-dd 00:00:00".

class CBudgetYearSet : public CBaseSet {
public:
    explicit CBudgetYearSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("ValidBudgetYear"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_BudgetYear;
    long m_Periods = 0;
    QString m_StartDate;
    QString m_EndDate;
};

class CBudgetYearPeriodSet : public CBaseSet {
public:
    explicit CBudgetYearPeriodSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("ValidBudgetYearPeriod"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_BudgetYear;
    long m_Period = 0;
    QString m_EndDate;
};

inline const QString kBudgetYearLockedMessage =
    QStringLiteral("Training budget records already exist within this budget year.  Cannot make changes.");
// Where a year is in use: a training budget of the year (its delete and its changes are refused).
inline const CodeUseCheck kBudgetYearUseCheck{
    QStringLiteral("SELECT [BudgetYear] FROM [TrainingBudget] WHERE [TrainingBudget].[BudgetYear] = ?"),
    kBudgetYearLockedMessage};

// False while training budgets are held for the year (shown when asked); also false when
// that cannot be read, so nothing is changed unchecked.
bool CanChangeBudgetYear(const QString& name, bool showMessage);

// Whether the range from `start` to `end` reaches into a budget year other than `name`;
// `failed` is set when the check could not be run (its failure has been shown).
bool BudgetYearRangeConflicts(const QString& start, const QString& end, const QString& name, bool* failed);

// One row of a year's period list.
struct BudgetPeriodRow {
    int period = 0;
    QString start;
    QString end;
};
// The periods of a year from its start and the end dates in period order.
std::vector<BudgetPeriodRow> BudgetPeriodRows(const QString& yearStart, const QStringList& endDates);
// Where the next period starts: the year's start, or the day after the last end.
QString NextBudgetPeriodStart(const QString& yearStart, const QStringList& endDates);
// A start date must come before the end of the first period (when there is one).
bool StartsBeforeFirstPeriodEnds(const QString& start, const QStringList& endDates);
// Removes the end date shown as `displayEnd` (dd/mm/yyyy); false when none matches.
bool RemoveBudgetPeriodEnd(QStringList* endDates, const QString& displayEnd);
// The day after a date, in the same form.
QString NextDay(const QString& date);

// Deletes a year and its periods in one transaction that checks again, once the delete has
// locked out other writers, that no training budget uses the year (one saved since the list
// asked is found, or waited for while its save is in progress); a refusal or failure is shown
// and undoes both.
bool DeleteBudgetYear(const QString& name);
// Replaces the stored periods of a year with these end dates, numbered 1 to n, on the
// first shared connection, inside the caller's transaction. A failure is shown: false.
bool WriteBudgetYearPeriods(const QString& name, const QStringList& endDates);
