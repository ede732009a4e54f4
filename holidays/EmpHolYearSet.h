#pragma once

#include "framework/BaseSet.h"

class QComboBox;

// An employee's holiday years, [e-holyear]: the entitlement and the days brought forward
// for each profile and year, whether the year is still open, and for the special profiles
// the year's own dates.
class CEmpHolYearSet : public CBaseSet {
public:
    explicit CEmpHolYearSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-holyear]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Adds an open year; shows "Holiday Year record already exists." and writes nothing when
    // the employee has it. The dates are kept only for a special profile. A database error
    // of the write is thrown to the caller.
    static void AddHolidayYear(long empId, const QString& profile, const QString& yearNo, const QString& start,
                               const QString& end, double broughtForward, double entitlement);
    // Changes the days brought forward of an existing year, nothing else.
    static void UpdateHolidayYear(long empId, const QString& profile, const QString& yearNo, double broughtForward);

    long m_empid = 0;
    QString m_YearNo;
    double m_Entitlement = 0.0;
    double m_PrevYear = 0.0;
    QString m_Profile;
    bool m_Open = false;
    QString m_Notes;
    QString m_StartDate;
    QString m_EndDate;
};

inline const QString kNoProfile = QStringLiteral("NO PROFILE");
inline const QString kNoYear = QStringLiteral("NO YEAR");
inline const QString kHolidayYearExistsMessage = QStringLiteral("Holiday Year record already exists.");
inline const QString kHolidayYearMissingMessage = QStringLiteral("Holiday Year record does not exist.");

// Deletes every holiday year of the employee; a database error is ignored.
void DeleteEmployeeHolidayYears(long empId);
// The same inside the employee delete cascade's transaction, reporting a failure.
CResult DeleteEmployeeHolidayYearsChecked(CTransaction& transaction, long empId);

// [Employee].[HolProfile] of the stored employee, or "NO PROFILE".
QString GetEmployeeHolidayProfile(long empId);
// The YearNo of the employee's holiday year that contains today, or "NO YEAR".
QString GetCurrentEmpHolidayYear(long empId);

// The employee's profiles, highest name first, with the employee's own (or "NO PROFILE")
// always present and selected. The first is for the active employee window's employee.
void FillHolidayProfileCombo(QComboBox* list);
void GetEmpHolidayProfiles(QComboBox* list, long empId);
// The active employee's years of `profile`, highest first; the current year is selected
// for the employee's own profile, the highest for another.
void FillHolidayYearCombo(QComboBox* list, const QString& profile);
// An employee's years of `profile`, latest start first; the current one selected when
// `selectCurrent` and the profile is the employee's own.
void GetEmpHolidayYears(QComboBox* list, long empId, const QString& profile, bool selectCurrent);

// True when the employee has no such year, or it is closed.
bool IsHolidayYearClosed(const QString& profile, const QString& yearNo, long empId);
// Whether the employee's year after (before) the year starting on `date` is open (closed);
// true when there is none.
bool IsNextEmpHolidayYearOpen(const QString& profile, const QString& date, long empId);
bool IsPreviousEmpHolidayYearClosed(const QString& profile, const QString& date, long empId);
