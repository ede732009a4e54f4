#pragma once

#include "framework/BaseSet.h"

// The framework tests' own record set: a code, its description and an in-use flag, the shape
// of every code list. It reads and writes the location codes' table, which every test
// database has, so that the bases are tried on a real table without a feature area's set.
class CSampleSet : public CBaseSet {
public:
    explicit CSampleSet(CDatabase* connection = nullptr) : CBaseSet(connection) {}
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
