#pragma once

#include "framework/BaseSet.h"

// The holidays employees take, [e-hols]: each booked against a holiday profile and year,
// with its first and last day, the days taken and a narrative.
class CHolSet : public CBaseSet {
public:
    explicit CHolSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-hols]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_empid = 0;
    QString m_Profile;
    QString m_YearNo;
    QString m_StartDate;
    QString m_EndDate;
    double m_Taken = 0.0;
    QString m_Nar;
};

// Deletes every holiday of the employee; a database error is ignored.
void DeleteEmployeeHolidays(long empId);
// The same inside the employee delete cascade's transaction, reporting a failure.
CResult DeleteEmployeeHolidaysChecked(CTransaction& transaction, long empId);

// True when the employee has a holiday, of any profile, overlapping `from`..`to` (both
// bounds inclusive), leaving out the one starting on `leaveOutStart` when that is given.
bool FindOverlappingHoliday(long empId, const QString& from, const QString& to, const QString& leaveOutStart);

// ---- The holiday list report's rows ------------------------------------------------------

// One line of the holiday list by employee: a holiday with the employee's name and post.
// Always opened with the report's own select naming these columns in this order.
class CHolidayListEmployeeSet : public CBaseSet {
public:
    explicit CHolidayListEmployeeSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[Employee]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_empid = 0;
    QString m_Surname;
    QString m_Firstname;
    QString m_Position;
    QString m_StartDate;
    QString m_EndDate;
    double m_Taken = 0.0;
    QString m_Nar;

    // The days taken in the single precision the report prints them from.
    float Taken() const { return static_cast<float>(m_Taken); }
};
