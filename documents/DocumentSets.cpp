/*
 * Ties the members of the document recordsets to their columns, so that the base set can move rows
 * of standard documents and document groups in and out of them.
 */
#include "DocumentSets.h"

#include "documents/StorageDoc.h"

CRSStdDocs::CRSStdDocs(CDatabase* connection) : CBaseSet(connection)
{
}

void CRSStdDocs::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_LongBinary(pFX, "[Document]", m_Document);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Text(pFX, "[Group]", m_Group);
    RFX_Bool(pFX, "[InUse]", m_InUse);
}

bool CRSStdDocs::IsInUse(const QString& description)
{
    // The key columns and their values are matching lists, here one of each, as the name alone
    // identifies a standard document.
    return CInUseLock::IsInUse(QStringLiteral("[StdDocs]"), {QStringLiteral("[Description]")}, {description});
}

CStdDocListSet::CStdDocListSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CStdDocListSet::DoFieldExchange(CFieldExchange* pFX)
{
    // The document column is left out, so filling a list does not fetch the bytes of each
    // template.
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Text(pFX, "[Group]", m_Group);
}

CVXStdDocSet::CVXStdDocSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CVXStdDocSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_LongBinary(pFX, "[Document]", m_Document);
    RFX_Bool(pFX, "[InUse]", m_InUse);
}

bool CVXStdDocSet::IsInUse(const QString& description)
{
    return CInUseLock::IsInUse(QStringLiteral("[VXStdDoc]"), {QStringLiteral("[Description]")}, {description});
}

CDocSet::CDocSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CDocSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[DocCat]", m_DocCat);
    RFX_Bool(pFX, "[InUse]", m_InUse);
}
