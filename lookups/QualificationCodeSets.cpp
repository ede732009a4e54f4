/*
 * Binds the columns of the two qualification tables to the members that hold the current row, so
 * each RFX_Text name must match a column of its table.
 */
#include "QualificationCodeSets.h"

CQualificationLevelSet::CQualificationLevelSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CQualificationLevelSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Text(pFX, "[QualCode]", m_QualCode);
}

CQualificationSubjectSet::CQualificationSubjectSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CQualificationSubjectSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Text(pFX, "[SubjectCode]", m_SubjectCode);
}
