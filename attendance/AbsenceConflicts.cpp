/*
 * Builds the conditions, rows and heading line for a list of absence conflicts, and counts
 * open-ended absences. Codes and ids are bound to placeholders, and each condition carries its
 * parameters in placeholder order. The caller's access filter is joined to both queries, so
 * employees it excludes appear in neither.
 */
#include "AbsenceConflicts.h"

#include "framework/AppDatabase.h"
#include "framework/CommonTexts.h"
#include "framework/TotalSets.h"
#include "session/Session.h"

#include <QSqlQuery>

namespace {

// Column goes straight into the SQL text, so it must be a fixed name; only the code is bound.
void AddCodeCondition(CEmployeeCondition& condition, const QString& column, const QString& code)
{
    if (code == kAllCode)
        return;
    // Matches NULL and empty text alike and adds no placeholder, hence no parameter.
    if (code == kBlankCode) {
        condition.sql += QStringLiteral(" AND ([Employee].[%1] IS NULL OR [Employee].[%1] = '')").arg(column);
        return;
    }
    condition.sql += QStringLiteral(" AND [Employee].[%1] = ?").arg(column);
    condition.params.append(code);
}

// dd/mm/yyyy from a stored date text that begins yyyy-mm-dd.
QString ShownDate(const QString& text)
{
    // Picks characters by position: 8-9, 5-6, then 0-3. Nothing is checked, so empty text gives
    // "//".
    return text.mid(8, 2) + u'/' + text.mid(5, 2) + u'/' + text.left(4);
}

} // namespace

// The result starts with AND, so it can only follow an existing WHERE condition.
CEmployeeCondition DeptLocCondition(const QString& dept, const QString& loc)
{
    CEmployeeCondition condition;
    AddCodeCondition(condition, QStringLiteral("DeptCode"), dept);
    AddCodeCondition(condition, QStringLiteral("LocCode"), loc);
    return condition;
}

// An entry is a kind letter, an employee id, a comma and a date text. Entries of an unwanted kind
// or a malformed id are skipped.
std::vector<CConflictRow> ConflictRows(const QStringList& conflicts, const CAbsenceConflictCriteria& criteria,
                                       const CAccessFilter& access)
{
    std::vector<CConflictRow> rows;
    QString sql =
        QStringLiteral("SELECT [Employee].[Surname], [Employee].[Firstname] FROM [Employee] WHERE [Employee].[empid] = ?")
        + criteria.m_strFilter;
    if (!access.sql.isEmpty())
        sql += QStringLiteral(" AND ") + access.sql;
    CDatabase* db = CAppDatabase::Get(false);
    QSqlQuery query = db->Prepare(sql);
    for (const QString& entry : conflicts) {
        QString kind;
        if (entry.startsWith(u'H') && criteria.m_bHolidays)
            kind = QStringLiteral("Holiday");
        else if (entry.startsWith(u'C') && criteria.m_bCourses)
            kind = QStringLiteral("Training Course");
        else
            continue;
        const int comma = entry.indexOf(u',');
        if (comma < 0)
            continue;
        // For "H42," the comma is at 3, so two characters from position 1 give "42".
        const QString idText = entry.mid(1, comma - 1);
        bool number = false;
        const qlonglong id = idText.toLongLong(&number);
        if (!number)
            continue;
        // Same order as the placeholders: id, filter, access.
        QVariantList values{id};
        values += criteria.m_filterParams;
        values += access.params;
        db->Exec(query, values);
        // No record means the employee fails a condition, and the entry is dropped.
        if (query.next())
            rows.push_back(
                {idText, query.value(0).toString() + u',' + query.value(1).toString(), kind, ShownDate(entry.mid(comma + 1))});
        // Releases the result so the prepared query can run again.
        query.finish();
    }
    return rows;
}

// Counts absences, not employees: someone with two adds two.
int CountVisibleOpenEndedAbsences(const CAccessFilter& access)
{
    QString sql =
        QStringLiteral("SELECT COUNT(*) AS [Total] FROM [e-absence], [Employee] WHERE [e-absence].[empid] = [Employee].[empid] "
                       "AND [e-absence].[OpenEnded] = TRUE");
    if (!access.sql.isEmpty())
        sql += QStringLiteral(" AND ") + access.sql;
    return static_cast<int>(QueryLongTotal(sql, access.params, 0));
}

// With neither flag set, the line ends after "With ".
QString ShowConflictsLine(bool holidays, bool courses)
{
    QString line = QStringLiteral("#E#Show Conflicts With ");
    if (holidays)
        line += courses ? QStringLiteral("Holidays or Courses") : QStringLiteral("Holidays");
    else if (courses)
        line += QStringLiteral("Courses");
    return line + u'\n';
}
