/*
 * Describes the recordset for qualification rows: the default SQL names the table, the field
 * exchange moves column values to and from the public members, and a static call deletes by
 * employee.
 */
#pragma once

#include "framework/BaseSet.h"

// The qualifications employees hold, [e-qualifications].
class CQualificationSet : public CBaseSet {
public:
    explicit CQualificationSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-qualifications]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Inside the caller's transaction, as CJobSet::DeleteForEmployee.
    static CResult DeleteForEmployee(CTransaction& transaction, long empId);

    long m_EmpID = 0;
    QString m_QualCode;
    QString m_SubjectCode;
    QString m_DatePassed;
    QString m_Grade;
    QString m_Establishment;
    QString m_Notes;
};
