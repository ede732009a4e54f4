#pragma once

#include "framework/BaseSet.h"

// The framework tests' own record set: a code, its description and an in-use flag, the shape
// of every code list. It reads and writes the location codes' table, which every test
// database has, so that the bases are tried on a real table without a feature area's set.
class CSampleSet : public CBaseSet {
public:
    explicit CSampleSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override { return QStringLiteral("[v-loc]"); }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Text(pFX, "[LocCode]", m_LocCode);
        RFX_Text(pFX, "[LocDesc]", m_LocDesc);
        RFX_Bool(pFX, "[InUse]", m_InUse);
    }

    QString m_LocCode;
    QString m_LocDesc;
    bool m_InUse = false;
};

// An amount in a list of codes, for what the bases show of money. It reads the periods of a
// training budget, a table whose amounts every test database can hold, and binds only the
// period and its amount.
class CSampleAmountSet : public CBaseSet {
public:
    explicit CSampleAmountSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override { return QStringLiteral("[Period_TrainingBudget]"); }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Long(pFX, "[Period]", m_Period);
        RFX_Double(pFX, "[Amount]", m_Amount);
    }

    long m_Period = 0;
    double m_Amount = 0;
};
