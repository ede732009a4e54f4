#include "ProfileSet.h"

#include "session/UserSet.h"

#include <cstring>

CProfileSet::CProfileSet(CDatabase* connection) : CBaseSet(connection) {}

const std::vector<CProfileSet::Column>& CProfileSet::Columns()
{
#define KESTRO_PROFILE_INT(name) {#name, true, &CProfileSet::m_##name, nullptr},
#define KESTRO_PROFILE_BOOL(name) {#name, false, nullptr, &CProfileSet::m_##name},
    static const std::vector<Column> columns = {KESTRO_PROFILE_COLUMNS(KESTRO_PROFILE_INT, KESTRO_PROFILE_BOOL)};
#undef KESTRO_PROFILE_INT
#undef KESTRO_PROFILE_BOOL
    return columns;
}

const CProfileSet::Column* CProfileSet::FindColumn(const char* name)
{
    for (const Column& c : Columns()) {
        if (std::strcmp(name, c.name) == 0)
            return &c;
    }
    return nullptr;
}

void CProfileSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Profile]", m_Profile);
    RFX_Text(pFX, "[ProfileDesc]", m_ProfileDesc);
    for (const Column& c : Columns()) {
        const QString column = u'[' + QLatin1StringView(c.name) + u']';
        if (c.isInt)
            RFX_Int(pFX, column, this->*c.intMember);
        else
            RFX_Bool(pFX, column, this->*c.boolMember);
    }
}

bool CProfileSet::LoadForUser(QString initials)
{
    m_bLoaded = false;
    m_bUnrestrictedAdmin = false;
    if (initials.isEmpty())
        return false;
    CUserSet user;
    user.m_params = {initials};
    if (!OpenSet(QStringLiteral("[users] where [users].initials = ?"), &user, CRecordset::dynaset, CRecordset::readOnly))
        return false;
    if (user.IsEOF())
        return false;
    if (user.m_Profile.isEmpty()) {
        if (!IsAdminUser(initials))
            return false;
        m_nSecLevel = 0;
        m_bUnrestrictedAdmin = true;
        return true;
    }
    if (IsOpen())
        Close();
    m_params = {user.m_Profile};
    if (!OpenSet(QStringLiteral("[v-profile] where [v-profile].profile = ?"), this, CRecordset::dynaset, CRecordset::readOnly))
        return false;
    // A profile code that names no profile restricts everything: the user is refused.
    if (IsEOF())
        return false;
    m_nSecLevel = user.m_SecLevel;
    m_bLoaded = true;
    return true;
}

int CProfileSet::FlagValue(const QString& column) const
{
    if (m_bUnrestrictedAdmin)
        return 0;
    if (!m_bLoaded)
        return 1;
    const Column* c = FindColumn(column.toLatin1().constData());
    if (!c)
        return 0;
    return c->isInt ? this->*(c->intMember) : (this->*(c->boolMember) ? 1 : 0);
}
