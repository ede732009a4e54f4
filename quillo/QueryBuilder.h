#pragma once

#include "quillo/DictEntry.h"
#include "quillo/QueryRights.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace quillo {

inline const QString kNoFieldMessage = QStringLiteral("You must include at least one field in your query.");
inline const QString kNoKeyFieldMessage =
    QStringLiteral("You must include the Employee ID field (in the Key Fields table) in every query.");

// One column of a query: its dictionary entry and the text of its criteria cell.
struct CQueryColumn {
    CDictEntry entry;
    QString criteria;
};

// The statement a run sends: one SELECT, its values bound in order. `error` is set, and
// nothing else, when the query cannot be run; its text is the message to show.
struct CQueryStatement {
    QString sql;
    QVariantList params;
    QStringList tables;      // distinct tables, in order of their first column
    int keyColumn = 0;       // position (from 1) of the Key Fields column's table in `tables`
    int leadingEmployee = 0; // the columns before the first that is not of [Employee]
    QString error;
};

// Builds the statement of a query over `columns`. A criteria cell holds an operator and a
// value, optionally followed by further "AND"/"OR" conditions on the same column; each value
// is bound, never put into the text, and a cell that does not read so refuses the query.
// `accessSql`/`accessParams`: the user's employee filter (unqualified [SecLevel],
// [DeptCode], [LocCode]); it is applied to [Employee] whatever the criteria say. `rights`:
// a field they withhold refuses the query, and their row conditions are added.
CQueryStatement BuildQueryStatement(const std::vector<CQueryColumn>& columns, const QString& accessSql,
                                    const QVariantList& accessParams, const CQueryRights& rights = CQueryRights());

// A criteria text read as conditions on `qualifiedColumn`: the SQL with "?" for each value
// and the values; false when the text is not made of conditions this reads.
bool ParseCriteria(const QString& text, const QString& qualifiedColumn, int type, QString* pSql, QVariantList* pParams);

// A date written as day/month/year, or year-month-day, in the stored form "yyyy-mm-dd";
// empty when it is no date.
QString CriteriaDate(const QString& text);

} // namespace quillo
