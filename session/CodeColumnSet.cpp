/*
 * Reads one text column of a table chosen at run time, and sorts a recordset by its database's row
 * id.
 */
#include "CodeColumnSet.h"

#include "framework/AppDatabase.h"

CCodeColumnSet::CCodeColumnSet(QString table, QString column, CDatabase* connection)
    : CBaseSet(connection), m_table(std::move(table)), m_column(std::move(column))
{
}

void CCodeColumnSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, m_column, m_strCode);
}

void OrderAsWritten(CRecordset* set)
{
    if (!set->m_pDatabase)
        set->m_pDatabase = CAppDatabase::Get(false);
    // Without an open database the set keeps the sort it had.
    if (set->m_pDatabase && set->m_pDatabase->IsOpen())
        set->m_strSort = set->m_pDatabase->Dialect().RowIdColumn();
}
