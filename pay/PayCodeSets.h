#pragma once

#include "framework/BaseSet.h"

// The three code tables of the pay side: salary bands, salary grades and shifts. Each
// row has an In Use flag: other windows offer only rows in use.

// [v-salaryband]: a named pay range.
class CSalaryBandSet : public CBaseSet {
public:
    explicit CSalaryBandSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-salaryband]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_salaryband;
    QString m_description;
    double m_lowersalarylimit = 0;
    double m_uppersalarylimit = 0;
    bool m_inuse = false;
    // Bound but not maintained here: a new band leaves it empty, an update keeps it.
    QString m_payperiod;
};

// [v-salarygrade]: a named salary for one pay period.
class CSalaryGradeSet : public CBaseSet {
public:
    explicit CSalaryGradeSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-salarygrade]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_GradeCode;
    QString m_Description;
    bool m_InUse = false;
    double m_SalaryAmount = 0;
    QString m_PayPeriod;
};

// [v-shift]: a shift pattern; its code is also the text shown as its description.
class CShiftSet : public CBaseSet {
public:
    explicit CShiftSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-shift]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_ShiftCode;
    // Bound but not maintained here.
    QString m_Description;
    bool m_InUse = false;
};
