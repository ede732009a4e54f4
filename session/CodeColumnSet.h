#pragma once

#include "framework/BaseSet.h"

// One text column of a code table, such as [v-dept].[DeptCode] or [v-NotesCat].[keyfield]:
// what the access windows list from tables that other parts of the program maintain.
class CCodeColumnSet : public CBaseSet {
public:
    CCodeColumnSet(QString table, QString column, CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return m_table; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_strCode;

private:
    QString m_table;
    QString m_column;
};

// Makes `set` list its rows in the order they were written (the table's own order), by the
// row identity every table has; on the first shared connection when it has none.
void OrderAsWritten(CRecordset* set);
