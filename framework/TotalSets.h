#pragma once

#include "framework/BaseSet.h"

// The one [Total] column of an aggregate statement, as a whole number.
class CLongTotalSet : public CBaseSet {
public:
    explicit CLongTotalSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("Invalid"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_Total = 0;
};

// The one [Total] column of an aggregate statement, as a number with decimals.
// NULL (an aggregate over no rows) is kept, so callers can tell it from 0.
class CTotalSet : public CBaseSet {
public:
    explicit CTotalSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("Invalid"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    double m_Total = 0;
};

// A whole-number aggregate on the first shared connection: its value, or `fallback` when the
// statement gives no row, NULL, or cannot be run (the failure is shown).
long QueryLongTotal(const QString& sql, const QVariantList& params, long fallback);
double QueryTotal(const QString& sql, const QVariantList& params, double fallback);
