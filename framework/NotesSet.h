/*
 * A set over [e-Notes] whose members hold one row's values, exchanged with the columns in
 * DoFieldExchange.
 */
#pragma once

#include "framework/BaseSet.h"

// The notes kept on employees, [e-Notes].
class CNotesSet : public CBaseSet {
public:
    explicit CNotesSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-Notes]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Static, so no set object is needed first.
    static bool DeleteForEmployee(long empId, QString* error = nullptr);

    long m_NoteID = 0;
    long m_empid = 0;
    QString m_ndate;
    QString m_NCat;
    QString m_Details;
};
