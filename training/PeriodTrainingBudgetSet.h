/*
 * Declares a recordset over one table whose rows carry a holder, type, year, period and amount;
 * the two numbers are zero until a row is read.
 */
#pragma once

#include "framework/BaseSet.h"

// One period's share of a training budget, Period_TrainingBudget.
class CPeriodTrainingBudgetSet : public CBaseSet {
public:
    explicit CPeriodTrainingBudgetSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("Period_TrainingBudget"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_BudgetHolder;
    QString m_BudgetType;
    QString m_BudgetYear;
    long m_Period = 0;
    double m_Amount = 0;
};
