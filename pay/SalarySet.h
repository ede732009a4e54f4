#pragma once

#include "framework/BaseSet.h"

// One employee's pay history, [e-payhist]: an amount and period from a start date to an
// end date, with the salary grade that set it when the pay follows a grade. A row whose
// end date is NULL or the empty date is still running.
class CSalarySet : public CBaseSet {
public:
    // The largest pay a row may hold, whatever writes it (the pay history's window, the
    // payroll import, a pay change): a larger one could not be saved again in its own window.
    static constexpr double kLargestPay = 9999999.0;

    explicit CSalarySet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-payhist]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Deletes every pay row of the employee on the first shared connection, inside the
    // caller's transaction when one is open. A database error is thrown to the caller.
    static void DeleteEmployeeHistory(long empId);
    // True when the employee has no pay row at all (also when they cannot be read).
    static bool HasNoPayHistory(long empId);
    // Opens `set` as an updatable dynaset on the pay rows that apply to the period of
    // `period` (any set whose first three bound columns are empid, datefrom and dateto),
    // newest first; true when there is one. An open-ended period takes the rows still
    // running on or after its first day; a closed one the rows begun by its last day.
    static bool OpenPayForPeriod(CSalarySet* set, const CRecordset* period);
    // The pay in force today: the row with the latest start not after today, whatever
    // its end date. False (pay 0, texts empty) when there is none. `grade` may be null.
    static bool GetCurrentPay(double& pay, QString& period, QString* grade, long empId);

    // The grade-based test of the pay changes: a grade code that is neither empty nor a
    // single blank.
    static bool IsGradeCode(const QString& grade);

    long m_empid = 0;
    QString m_datefrom;
    QString m_dateto;
    QString m_notes;
    QString m_changereason;
    double m_pay = 0;
    QString m_GradeCode;
    QString m_period;
};
