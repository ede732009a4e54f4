/*
 * Reads the stored version from [version] and returns it beside the program's own kProgramVersion,
 * leaving the comparison to the caller.
 */
#include "VerSet.h"

CVerSet::CVerSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CVerSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Version]", m_Version);
}

bool GetVersions(QString& databaseVersion, QString& programVersion)
{
    CVerSet set;
    if (!CBaseSet::OpenSet(QStringLiteral("[version]"), &set, CRecordset::dynaset, CRecordset::readOnly))
        return false;
    // No row still succeeds, with an empty version.
    databaseVersion = set.IsEOF() ? QString() : set.m_Version;
    programVersion = kProgramVersion;
    return true;
}
