#include "Session.h"

#include "session/DeptLoc.h"
#include "session/NotesProfile.h"

CSession::CSession() = default;
CSession::~CSession() = default;

CSession& Session()
{
    static CSession session;
    return session;
}

bool CSession::ReloadProfile()
{
    return m_profile.LoadForUser(m_strUserInitials);
}

void CSession::SignOff()
{
    m_strUserInitials.clear();
    m_strUserName.clear();
    // A failed load of nobody leaves the profile closed, not loaded and not ADMIN's.
    if (m_profile.IsOpen())
        m_profile.Close();
    m_profile.LoadForUser(QString());
    m_profile.m_nSecLevel = 0;
}

namespace {

// The position of a flag column of the kind asked for; -1, reported, for any other name.
int ColumnOfKind(QAnyStringView column, bool page)
{
    const CProfileSet::Column* c = CProfileSet::FindColumn(column);
    if (!c || c->isInt != page) {
        CProfileSet::ReportUnknownColumn(column, page ? "a page column" : "a command flag");
        return -1;
    }
    return int(c - CProfileSet::Columns().data());
}

} // namespace

bool CSession::May(QAnyStringView command) const
{
    const int index = ColumnOfKind(command, false);
    if (index < 0 || !IsSignedOn())
        return false;
    if (m_profile.IsUnrestrictedAdmin())
        return true;
    return m_profile.IsLoaded() && m_profile.Flag(index) == 0;
}

int CSession::PageAccess(QAnyStringView page) const
{
    const int index = ColumnOfKind(page, true);
    if (index < 0 || !IsSignedOn())
        return 1;
    if (m_profile.IsUnrestrictedAdmin())
        return 0;
    return m_profile.IsLoaded() ? m_profile.Flag(index) : 1;
}

int CSession::ProfileFlag(QAnyStringView column) const
{
    if (!IsSignedOn()) {
        CProfileSet::ColumnIndex(column); // a name that is no column is reported all the same
        return 1;
    }
    return m_profile.FlagValue(column);
}

CAccessFilter CSession::AccessFilter() const
{
    CAccessFilter filter;
    auto closed = [&filter] {
        filter.sql = kNoEmployeesFilter;
        filter.params.clear();
        filter.readable = false;
        return filter;
    };
    if (!IsSignedOn())
        return closed();
    // ADMIN without a profile has no condition at all: a level condition would drop the
    // employees whose level is NULL.
    if (m_profile.IsUnrestrictedAdmin()) {
        filter.readable = true;
        return filter;
    }
    if (!m_profile.IsLoaded())
        return closed();
    std::vector<CAccessRow> rows;
    if (!CDeptLoc::ReadRows(m_strUserInitials, &rows))
        return closed();
    BuildAccessFilterFromRows(m_profile.m_nSecLevel, rows, &filter.sql, &filter.params);
    filter.readable = true;
    return filter;
}

bool CSession::MayReadNotesCategory(const QString& category) const
{
    if (!IsSignedOn())
        return false;
    if (m_profile.IsUnrestrictedAdmin())
        return true;
    if (!m_profile.IsLoaded())
        return false;
    return !CNotesProfile::IsCategoryRestricted(m_profile.m_Profile, category);
}

bool CSession::MaySeeDeptLoc(const QString& empDeptCode, const QString& empLocCode) const
{
    if (!IsSignedOn())
        return false;
    if (m_profile.IsUnrestrictedAdmin())
        return true;
    if (!m_profile.IsLoaded())
        return false;
    CDeptLoc set;
    if (!CDeptLoc::OpenForUser(&set, m_strUserInitials, CRecordset::dynaset, CRecordset::readOnly))
        return false;
    return !CDeptLoc::MatchRows(&set, empDeptCode, empLocCode);
}
