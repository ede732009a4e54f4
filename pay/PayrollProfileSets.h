#pragma once

#include "framework/BaseSet.h"
#include "framework/RecordFields.h"

#include <QStringList>

// Payroll export profiles: a header row naming the profile and its payment frequency, and
// one line row for each field the export writes for a line category.

// [v-ProfileHeader]: one row for each profile.
class CPayrollSet : public CBaseSet {
public:
    explicit CPayrollSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-ProfileHeader]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // The profile's lines and then its header row, in one transaction: a profile is never
    // left half deleted. A failure is shown with the driver's text and deletes nothing.
    bool SafeDelete() override;

    QString m_Name;
    QString m_Frequency;
};

// [v-ProfileLines]: one row for each field of a profile's line category.
class CPayrollLineSet : public CBaseSet {
public:
    explicit CPayrollLineSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-ProfileLines]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_Name;
    QString m_Category; // "N", "U", "L" or "D"
    QString m_Field;    // "[table].[column]", one of PayrollOfferedFields()
    long m_Order = 0;
};

// The fields a profile line may name, in the order the line dialog offers them. The
// employee's password columns are not among them: they never leave the database.
const QStringList& PayrollOfferedFields();
// Whether a column of [Employee] (any case) holds a password, and so is never exported.
bool IsPayrollSecretColumn(const QString& column);
