#pragma once

#include <QString>

#include <functional>

// Whether the signed-on user's profile hides a column of a table ("Employee", "e-payhist",
// "DelegatePlace", ...; and a column's name; brackets and case ignored): a column of a page the
// profile takes out of the employee window, or any column of a table whose rows a hidden tab
// lists, as that window decides it. Every command below the employee area (the payroll files,
// the global pay change, the report forms' choices) asks it. The salary amounts a profile hides
// are the salary rule's (SalaryHidden), not this one's. The employee area installs the rule at
// start-up; until it does, no column counts as hidden.
using HiddenColumnRule = std::function<bool(const QString& table, const QString& column)>;
void SetHiddenColumnRule(HiddenColumnRule rule);
bool SignedOnHidesColumn(const QString& table, const QString& column);
// Whether the profile hides every row of a table: the rows a hidden tab lists ([Employee] and
// [Employee2] are never hidden whole; their columns go with their pages).
bool SignedOnHidesRowsOf(const QString& table);
