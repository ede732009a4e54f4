#pragma once

#include "framework/BaseSet.h"

// The distinct current pay values, optionally with their pay period.
class CPaySet : public CBaseSet {
public:
    // With `periodColumn` the set binds [Period] too; its default SQL has no such column,
    // so such a set is opened with the caller's own statement.
    explicit CPaySet(bool periodColumn = false, CDatabase* connection = nullptr);
    QString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    double m_pay = 0;
    QString m_Period;

private:
    bool m_bPeriod;
};
