#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

// What "Hide Salary Amount" covers: the pay amounts, salary grades and salary bands of an
// employee's pay and job history, and the payroll export's copies of them. Every window,
// report, export, import and query that reads or writes employee data asks this one list
// which of its columns a profile that hides salary amounts may neither see nor change.
enum class ESalaryColumnKind { Amount, Grade, Band };

struct SalaryColumn {
    const char* table;  // as the schema names it, without brackets
    const char* column; // as the schema names it, without brackets
    ESalaryColumnKind kind;
};

std::span<const SalaryColumn> SalaryColumns();

// The entry of `table`.`column`, or null when it is not on the list; brackets and case are
// ignored.
const SalaryColumn* FindSalaryColumn(QStringView table, QStringView column);
inline bool IsSalaryColumn(QStringView table, QStringView column)
{
    return FindSalaryColumn(table, column) != nullptr;
}
// The columns of `table` on the list, as the schema names them.
QStringList SalaryColumnsOf(QStringView table);

// Whether the signed-on user's profile hides salary amounts (also when nobody is signed on).
bool SalaryHidden();

// What such a user sees in place of a hidden amount, grade or band.
inline const QString kHiddenSalaryText = QStringLiteral("********");
