/*
 * Keeps a fixed table of salary columns and answers lookups by scanning it. Names passed in first
 * lose surrounding spaces and one pair of brackets, then are compared without regard to case, so "
 * [E-Jobs] " finds "e-jobs". Whether the columns are hidden is a separate question, put to the
 * session.
 */
#include "SalaryColumns.h"

#include "session/ProfileSet.h"
#include "session/Session.h"

namespace {

constexpr SalaryColumn kSalaryColumns[] = {
    {"e-payhist", "pay", ESalaryColumnKind::Amount},     {"e-payhist", "GradeCode", ESalaryColumnKind::Grade},
    {"e-jobs", "pay", ESalaryColumnKind::Amount},        {"e-jobs", "SalaryBand", ESalaryColumnKind::Band},
    {"PIE-PayHist", "pay", ESalaryColumnKind::Amount},   {"PIE-PayHist", "GradeCode", ESalaryColumnKind::Grade},
    {"PIE-Jobs", "SalaryBand", ESalaryColumnKind::Band},
};

QStringView PlainName(QStringView name)
{
    name = name.trimmed();
    // front() and back() need a non-empty view, so the size is tested first.
    if (name.size() >= 2 && name.front() == u'[' && name.back() == u']')
        name = name.mid(1, name.size() - 2);
    return name;
}

} // namespace

std::span<const SalaryColumn> SalaryColumns()
{
    return kSalaryColumns;
}

const SalaryColumn* FindSalaryColumn(QStringView table, QStringView column)
{
    table = PlainName(table);
    column = PlainName(column);
    for (const SalaryColumn& c : kSalaryColumns)
        if (table.compare(QLatin1StringView(c.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1StringView(c.column), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList SalaryColumnsOf(QStringView table)
{
    table = PlainName(table);
    QStringList out;
    for (const SalaryColumn& c : kSalaryColumns)
        if (table.compare(QLatin1StringView(c.table), Qt::CaseInsensitive) == 0)
            out << QLatin1StringView(c.column);
    return out;
}

bool SalaryHidden()
{
    // May() also refuses when the profile is not loaded, so a failed read hides the columns.
    return !Session().May("Salary");
}
