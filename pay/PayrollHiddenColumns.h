#pragma once

#include <QString>

#include <functional>

// Whether the signed-on user's profile hides a column of the tables the payroll files carry
// ("Employee", "Employee2", "e-payhist" or "e-jobs", and a column's name; case ignored): a
// column of a page the profile takes out of the employee window, as that window decides it.
// The salary amounts a profile hides are the salary rule's (SalaryHidden), not this one's.
// The employee area installs the rule at start-up; until it does, no column counts as hidden.
using PayrollColumnRule = std::function<bool(const QString& table, const QString& column)>;
void SetPayrollHiddenColumnRule(PayrollColumnRule rule);
bool PayrollColumnHidden(const QString& table, const QString& column);
