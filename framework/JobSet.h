#pragma once

#include "framework/BaseSet.h"

// The jobs of employees, [e-jobs].
class CJobSet : public CBaseSet {
public:
    explicit CJobSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-jobs]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Deletes every job of the employee inside the caller's transaction; a failure carries
    // the driver's text, and the caller's transaction then undoes the whole.
    static CResult DeleteForEmployee(CTransaction& transaction, long empId);
    static bool HasJobs(long empId);
    // Opens `jobs` on the employee's jobs that fall in the period of `period`, a row whose
    // first three bound members are an employee id, a date from and a date to. True when
    // there is one; the first row is the latest.
    static bool OpenCurrentAt(CJobSet* jobs, const CRecordset* period);

    long m_empid = 0;
    QString m_datefrom;
    QString m_dateto;
    QString m_position;
    QString m_period;
    QString m_notes;
    QString m_changereason;
    double m_pay = 0;
    double m_HoursPerWeek = 0;
    QString m_Shift;
    QString m_SalaryBand;
};
