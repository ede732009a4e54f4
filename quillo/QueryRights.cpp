#include "QueryRights.h"

#include "employee/EmpWindowRules.h"
#include "session/ProfileSet.h"
#include "session/SalaryColumns.h"
#include "session/Session.h"

#include <optional>

namespace quillo {

namespace {

// A table or column name as the database knows it: without brackets, in lower case.
QString QueryRightsName(const QString& name)
{
    QString n = name.trimmed();
    if (n.startsWith(u'[') && n.endsWith(u']'))
        n = n.mid(1, n.size() - 2);
    return n.toLower();
}

// The payroll export keeps its copies of the employee's tables under their names with "pi"
// before them ([PIEmployee], [pie-jobs]): a copy is hidden as its table is.
QString QueryRightsOriginal(const QString& table)
{
    return table.startsWith(QLatin1String("pi")) ? table.mid(2) : table;
}

// The tables that hold an employee's own record, and their payroll copies.
bool QueryRightsIsEmployeeTable(const QString& table)
{
    const QString original = QueryRightsOriginal(table);
    return original == QLatin1String("employee") || original == QLatin1String("employee2");
}

// The profile column of the page that lists a history table (or its payroll copy); nullptr
// for a table no page lists.
const char* QueryRightsPageColumnOf(const QString& table)
{
    for (const QString& name : {table, QueryRightsOriginal(table)})
        if (const std::optional<EEmpPage> page = EmpPageListing(name))
            return EmpPageSpecOf(*page).profileColumn;
    return nullptr;
}

} // namespace

CQueryRights::CQueryRights(const std::function<int(const QString& column)>& profileFlag, const QString& profileCode)
    : m_bOpen(false), m_strNotesProfile(profileCode)
{
    const bool total = profileFlag(QStringLiteral("Total")) == 1;
    m_bAnyPageHidden = total;
    for (const CProfileSet::Column& column : CProfileSet::Columns())
        if (column.isInt && profileFlag(QLatin1String(column.name)) == 1)
            m_bAnyPageHidden = true;
    m_bSalaryHidden = profileFlag(QStringLiteral("Salary")) != 0;
    m_hiddenEmployee = HiddenEmployeeColumns(profileFlag);
    for (EEmpPage page : EmpListingPages())
        if (const char* column = EmpPageSpecOf(page).profileColumn; total || profileFlag(QLatin1String(column)) == 1)
            m_hiddenPages.insert(QLatin1String(column));
}

CQueryRights CQueryRights::ForSignedOnUser()
{
    const CSession& session = Session();
    if (session.IsUnrestricted())
        return CQueryRights();
    return CQueryRights([&session](const QString& column) { return session.ProfileFlag(column); },
                        session.Profile().IsLoaded() ? session.Profile().m_Profile : QString());
}

bool CQueryRights::Hides(const CDictEntry& entry) const
{
    return Hides(entry.m_strTable, entry.m_strColumn);
}

bool CQueryRights::Hides(const QString& tableName, const QString& columnName) const
{
    if (m_bOpen)
        return false;
    const QString table = QueryRightsName(tableName);
    const QString column = QueryRightsName(columnName);
    if (QueryRightsIsEmployeeTable(table)) {
        // The Main page always shows who the employee is.
        if (EmployeeIdentityColumns().contains(column))
            return false;
        if (m_hiddenEmployee.contains(column))
            return true;
        // A column no page lists (user-defined fields, payroll settings): the program cannot
        // tell which page would show it, so a profile that hides a page withholds it.
        static const QSet<QString> listed = HiddenEmployeeColumns([](const QString&) { return 1; });
        return !listed.contains(column) && m_bAnyPageHidden;
    }
    if (const char* page = QueryRightsPageColumnOf(table)) {
        if (m_hiddenPages.contains(QLatin1String(page)))
            return true;
        return m_bSalaryHidden && IsSalaryColumn(table, column);
    }
    // A table no page of the employee window lists: withheld from a profile that hides
    // anything, since nothing says which of its columns that would cover.
    return m_bAnyPageHidden || m_bSalaryHidden;
}

QString CQueryRights::RowCondition(const QString& table, QVariantList* params) const
{
    if (m_bOpen || m_strNotesProfile.isEmpty() || QueryRightsName(table) != QLatin1String("e-notes"))
        return QString();
    // The notes of a category the profile may not read stay out of the rows, as they stay
    // off the Notes page.
    params->append(m_strNotesProfile);
    return QStringLiteral("(%1.[NCat] IS NULL OR %1.[NCat] NOT IN (SELECT [NotesCat] FROM [v-notesprofile] "
                          "WHERE [Profile] = ? AND [NotesCat] IS NOT NULL))")
        .arg(table);
}

} // namespace quillo
