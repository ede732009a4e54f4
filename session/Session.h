#pragma once

#include "session/ProfileSet.h"

#include <QString>
#include <QVariantList>

// The security level every new employee is stored with, whichever way he is made (the
// employee window's Work page starts at it, the payroll import writes it): never none, since
// an employee with no level is seen by no user whose profile compares levels.
inline constexpr int kNewEmployeeSecLevel = 0;

// The signed-on user's employee filter: a condition on the unqualified columns SecLevel,
// DeptCode and LocCode with "?" placeholders, and the values they take, in order. Callers
// add " AND " and the condition to their WHERE clause when it is not empty, and append the
// values to their own.
struct CAccessFilter {
    QString sql; // empty for ADMIN without a profile: no condition at all
    QVariantList params;
    bool readable = false; // false: nobody signed on, or access unreadable; sql lets no one through
};

// The signed-on user of this run: initials, name, access profile and security level, and
// the one answer to "may this user ...". Every answer fails closed: with nobody signed on,
// or a profile that could not be read, nothing is allowed and no employee can be seen.
// ADMIN without a profile is unrestricted.
class CSession {
public:
    CSession();
    ~CSession();
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    // The user as signed on: initials as typed (upper case) and name from [Users].
    void SetUserInitials(const QString& initials) { m_strUserInitials = initials; }
    QString UserInitials() const { return m_strUserInitials; }
    void SetUserName(const QString& name) { m_strUserName = name; }
    QString UserName() const { return m_strUserName; }
    bool IsSignedOn() const { return !m_strUserInitials.isEmpty(); }

    // Reads the signed-on user's profile and level again (after their profile may have
    // changed). False, and everything refused, when they cannot be read.
    bool ReloadProfile();
    // Forgets the user and their profile: nobody is signed on.
    void SignOff();

    // The signed-on user's access profile and security level.
    CProfileSet& Profile() { return m_profile; }
    const CProfileSet& Profile() const { return m_profile; }
    int SecurityLevel() const { return m_profile.m_nSecLevel; }
    // ADMIN without a profile: no restriction at all.
    bool IsUnrestricted() const { return IsSignedOn() && m_profile.IsUnrestrictedAdmin(); }

    // A right of the user's profile, named by its [v-profile] column without brackets
    // ("Salary", "Main"). A name that is not a column of that kind is reported
    // (CProfileSet::ReportUnknownColumn) and refused.
    // Whether the user may use what a command flag (BOOL) switches off (TRUE disables).
    bool May(QAnyStringView command) const;
    // A page column of the profile: 0 full access, 1 not shown, 2 read-only; 1 when refused.
    int PageAccess(QAnyStringView page) const;
    // Any flag by its column name: the page value, or 1 for a BOOL flag that is set; 1 when
    // refused.
    int ProfileFlag(QAnyStringView column) const;

    // The employee filter of the user (see CAccessFilter).
    CAccessFilter AccessFilter() const;
    // Whether the user's department/location access covers an employee with these codes
    // (false whenever it cannot be read). The security level is the caller's to compare.
    bool MaySeeDeptLoc(const QString& empDeptCode, const QString& empLocCode) const;
    // Whether the user may read notes of a category (false whenever that cannot be read).
    bool MayReadNotesCategory(const QString& category) const;

private:
    QString m_strUserInitials;
    QString m_strUserName;
    CProfileSet m_profile;
};

// The session of this run. The application object signs the user on into it; with no
// application object nobody is signed on.
CSession& Session();
