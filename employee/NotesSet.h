#pragma once

#include "framework/BaseSet.h"

// The notes kept on employees, [e-Notes].
class CNotesSet : public CBaseSet {
public:
    explicit CNotesSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-Notes]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Inside the caller's transaction, as CJobSet::DeleteForEmployee.
    static CResult DeleteForEmployee(CTransaction& transaction, long empId);

    long m_NoteID = 0;
    long m_empid = 0;
    QString m_ndate;
    QString m_NCat;
    QString m_Details;
};
