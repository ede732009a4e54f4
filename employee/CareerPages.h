#pragma once

#include "employee/HistoryListPage.h"
#include "framework/JobSet.h"
#include "pay/SalarySet.h"
#include "session/SalaryColumns.h"

// The Job History tab: the employee's jobs, latest first, each with the pay in force for it.
class CJobHistoryPage : public THistoryPage<CJobSet> {
    Q_OBJECT
public:
    explicit CJobHistoryPage(QWidget* parent = nullptr);
};

// The Salary History tab: the employee's pay rows, latest first, each with the post held
// while it was in force.
class CSalaryHistoryPage : public THistoryPage<CSalarySet> {
public:
    explicit CSalaryHistoryPage(QWidget* parent = nullptr);
};

// What a user whose profile hides salary amounts sees in place of every amount.
inline const QString& kHiddenAmount = kHiddenSalaryText;
inline const QString kNoPayRecord = QStringLiteral("No Pay record");
inline const QString kNoJobRecord = QStringLiteral("No Job Record");
inline const QString kDeleteJobQuestion = QStringLiteral("Do you want to permanently delete this job record ?");
inline const QString kDeleteSalaryQuestion = QStringLiteral("Do you want to permanently delete this salary record ?");
