/*
 * Reads and writes the [v-deptlocover] rows that say which departments and locations a user has
 * access to, and applies them in two forms: as a query condition (BuildAccessFilterFromRows) and
 * as a test of one employee's codes (AccessRowsCover). A change to what kAllCode or kBlankCode
 * means belongs in both. The security level is part of the query condition only. AddRow does not
 * consult CheckNewAccessRow, so a caller that wants those rules asks it first.
 */
#include "DeptLoc.h"

#include "framework/DateText.h"
#include "session/CodeColumnSet.h"
#include "session/ProfileSet.h"
#include "session/SessionLogging.h"

namespace {

// A row stores kBlankCode for "no code", while an employee without one has an empty text; this
// makes the two compare equal.
QString Code(const QString& value)
{
    return value == kBlankCode ? QString() : value;
}

} // namespace

// ---- CDeptLoc ----------------------------------------------------------------------

CDeptLoc::CDeptLoc(CDatabase* connection) : CBaseSet(connection)
{
}

void CDeptLoc::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Initials]", m_Initials);
    RFX_Text(pFX, "[DeptCode]", m_DeptCode);
    RFX_Text(pFX, "[LocCode]", m_LocCode);
}

bool CDeptLoc::OpenForUser(CDeptLoc* set, const QString& initials, unsigned openType, unsigned options)
{
    // Sort and parameter are set before OpenSet, which runs the query with them.
    OrderAsWritten(set);
    set->m_params = {initials};
    return OpenSet(QStringLiteral("[v-deptlocover] where [v-deptlocover].initials = ?"), set, openType, options);
}

bool CDeptLoc::ReadRows(const QString& initials, std::vector<CAccessRow>* rows)
{
    // Cleared before the open, so a failed read leaves no rows behind, and no rows means no
    // access. The return value tells a failure from a user who has none.
    rows->clear();
    CDeptLoc set;
    if (!OpenForUser(&set, initials, CRecordset::snapshot, CRecordset::readOnly))
        return false;
    for (; !set.IsEOF(); set.MoveNext())
        rows->push_back({set.m_DeptCode, set.m_LocCode});
    return true;
}

bool CDeptLoc::AddRow(const QString& initials, const QString& dept, const QString& loc)
{
    CDeptLoc set;
    // Only the new row is wanted: no existing row is read.
    if (!OpenSet(QStringLiteral("[v-deptlocover] where 1 = 0"), &set, CRecordset::dynaset, CRecordset::none))
        return false;
    // A refused AddNew is logged and turned into false, so the caller handles it like a failed
    // open or update.
    try {
        set.AddNew();
    } catch (const CDBException& e) {
        qCWarning(lcSession).noquote() << "An access row could not be added:" << e.m_strError;
        return false;
    }
    set.m_Initials = initials;
    set.m_DeptCode = dept;
    set.m_LocCode = loc;
    return set.SafeUpdate();
}

bool CDeptLoc::DeleteForUser(QString initials)
{
    CDeptLoc set;
    if (!OpenForUser(&set, initials, CRecordset::dynaset, CRecordset::none))
        return false;
    for (; !set.IsEOF(); set.MoveNext()) {
        // Stops at the first failure. No transaction is begun here, so rows deleted before it stay
        // deleted unless the caller holds one.
        if (!set.SafeDelete())
            return false;
    }
    return true;
}

bool CDeptLoc::MatchRows(CDeptLoc* rows, const QString& empDeptCode, const QString& empLocCode)
{
    // True means that no row covers the employee, which is also the answer for a set that is not
    // open. The walk starts at the set's current row and, on false, leaves it on the row that
    // covers.
    if (!rows->IsOpen())
        return true;
    for (; !rows->IsEOF(); rows->MoveNext()) {
        if (AccessRowCovers({rows->m_DeptCode, rows->m_LocCode}, empDeptCode, empLocCode))
            return false;
    }
    return true;
}

// ---- Rules ---------------------------------------------------------------------------

void BuildDeptLocFilter(const QString* pDept, const QString* pLoc, QString* pFilter, QVariantList* pParams)
{
    const QString& d = *pDept;
    const QString& l = *pLoc;
    // An empty filter means "no restriction". `pParams` is only appended to, since
    // BuildAccessFilterFromRows gathers the values of several rows in it.
    pFilter->clear();
    if (d == kAllCode && l == kAllCode)
        return;
    if (d == kAllCode) {
        if (l == kBlankCode) {
            *pFilter = QStringLiteral("(LocCode = '' OR LocCode IS NULL) ");
        } else {
            *pFilter = QStringLiteral("LocCode = ?");
            pParams->append(l);
        }
        return;
    }
    if (l == kAllCode) {
        if (d == kBlankCode) {
            *pFilter = QStringLiteral("(DeptCode = '' OR DeptCode IS NULL) ");
        } else {
            *pFilter = QStringLiteral("DeptCode = ?");
            pParams->append(d);
        }
        return;
    }
    // Opens a parenthesis that the location half below closes: "(DeptCode = ? AND LocCode = ?)".
    // The department's value is appended first, to match the order of the placeholders.
    if (d == kBlankCode) {
        *pFilter = QStringLiteral("((DeptCode = '' OR DeptCode IS NULL) AND ");
    } else {
        *pFilter = QStringLiteral("(DeptCode = ? AND ");
        pParams->append(d);
    }
    if (l == kBlankCode) {
        *pFilter += QStringLiteral("(LocCode = '' OR LocCode IS NULL))");
    } else {
        *pFilter += QStringLiteral("LocCode = ?)");
        pParams->append(l);
    }
}

void BuildAccessFilterFromRows(int secLevel, const std::vector<CAccessRow>& rows, QString* pFilter, QVariantList* pParams)
{
    pParams->clear();
    // A user without rows sees no employee, as the one-employee test says.
    if (rows.empty()) {
        *pFilter = kNoEmployeesFilter;
        return;
    }
    *pFilter = QStringLiteral("SecLevel >= ?");
    // First in the list because its placeholder is the first in the text.
    pParams->append(secLevel);
    // Needs its own pass: one row for all departments and locations, wherever it stands, leaves
    // the security level as the only condition. It is looked for before the parenthesis is opened
    // or any row's value appended.
    for (const CAccessRow& row : rows) {
        if (row.dept == kAllCode && row.loc == kAllCode)
            return;
    }
    *pFilter += QStringLiteral(" AND (");
    // Level 3 with the rows (D1, all) and (all, L2) gives "SecLevel >= ? AND ( DeptCode = ? OR
    // LocCode = ?)" and the values 3, D1, L2.
    bool first = true;
    for (const CAccessRow& row : rows) {
        QString condition;
        BuildDeptLocFilter(&row.dept, &row.loc, &condition, pParams);
        if (condition.isEmpty())
            continue;
        *pFilter += first ? QStringLiteral(" ") : QStringLiteral(" OR ");
        *pFilter += condition;
        first = false;
    }
    *pFilter += u')';
}

bool AccessRowCovers(const CAccessRow& row, const QString& empDeptCode, const QString& empLocCode)
{
    // Only the row's codes are converted, so an employee's missing code has to arrive as an empty
    // text. A row (D1, all) covers D1 at any location but nobody in D2.
    const QString d = Code(row.dept);
    const QString l = Code(row.loc);
    if (d == kAllCode && l == kAllCode)
        return true;
    if (d == empDeptCode && l == empLocCode)
        return true;
    if (d == kAllCode && l == empLocCode)
        return true;
    return l == kAllCode && d == empDeptCode;
}

bool AccessRowsCover(const std::vector<CAccessRow>& rows, const QString& empDeptCode, const QString& empLocCode)
{
    // The rows add up: one that covers is enough, and an empty list covers nobody.
    for (const CAccessRow& row : rows) {
        if (AccessRowCovers(row, empDeptCode, empLocCode))
            return true;
    }
    return false;
}

QString CheckNewAccessRow(const std::vector<CAccessRow>& existing, const QString& dept, const QString& loc)
{
    // The exact match is tested first, so a second row for all departments and locations is
    // reported as existing already, not as covered by full access. An empty text returned means
    // the row may be added.
    for (const CAccessRow& row : existing) {
        if (row.loc == loc && row.dept == dept)
            return kAccessExistsMessage;
    }
    for (const CAccessRow& row : existing) {
        if (row.dept == kAllCode && row.loc == kAllCode)
            return kAllAccessExistsMessage;
    }
    if (dept == kAllCode && loc == kAllCode && !existing.empty())
        return kDeleteBeforeAllMessage;
    return QString();
}

QString InlineSqlValues(const QString& sql, const QVariantList& params)
{
    QString out;
    qsizetype next = 0;
    // Tracks whether the scan is within a literal, where a question mark is text. A doubled quote
    // flips it twice and so changes nothing.
    bool quoted = false;
    for (QChar c : sql) {
        if (c == u'\'')
            quoted = !quoted;
        // Placeholders beyond the last value are copied as they are.
        if (c != u'?' || quoted || next >= params.size()) {
            out += c;
            continue;
        }
        const QVariant& v = params[next++];
        const int type = v.metaType().id();
        // Numbers are written bare and everything else as quoted text: "DeptCode = ? AND SecLevel
        // >= ?" with D1 and 3 becomes "DeptCode = 'D1' AND SecLevel >= 3".
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Long || type == QMetaType::Double)
            out += v.toString();
        else
            out += u'\'' + EscapeSqlText(v.toString()) + u'\'';
    }
    return out;
}
