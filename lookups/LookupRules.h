#pragma once

#include "framework/InUseChecks.h"

#include <QString>
#include <QVariantList>

#include <vector>

// The rules of lookup-table maintenance that need no window: the checks that a code is
// still used before it is deleted, and the tests a typed code or value must pass.

// String ids of this area's texts.
enum : unsigned {
    IDS_DELETE_RECORD_QUESTION = 150,
    IDS_PROFILE_BIRTHDAY = 183,
    IDS_PROFILE_ANY_DATE = 184,
    IDS_PROFILE_START_DATE = 185,
    IDS_ACTION_MAINTENANCE = 269,
    IDS_ACTION_APPRAISAL = 345,
    IDS_ACTION_GRIEVANCE = 346,
    IDS_ACTION_DISCIPLINARY = 347,
    IDS_ACTION_NOTES = 349,
    IDS_ACTION_BENEFIT = 350,
    IDS_ACTION_COMPANY_CAR = 351,
};
void RegisterLookupStrings();

// A record was being saved into a department or location that was deleted meanwhile.
inline const QString kDeptGoneMessage =
    QStringLiteral("Department %1 is no longer available. It may have been deleted by you or another user.");
inline const QString kLocGoneMessage =
    QStringLiteral("Location %1 is no longer available. It may have been deleted by you or another user.");

inline const QString kReservedDeptLocCodeMessage = QStringLiteral("Invalid value, you cannot enter <<ALL>> or <<BLANK>>.");

// A code holds a character of string 187: the single quote or the vertical bar.
bool HasInvalidCodeCharacter(const QString& text);
// A department or location code that stands for "no filter" or "empty" elsewhere:
// "<<ALL>>" or "<<BLANK>>" in any mix of capitals and small letters.
bool IsReservedDeptLocCode(const QString& code);

// Why the value dialog of the plain code tables refuses a value (length aside), or an
// empty text when it takes it: blank, a quote or bar, "<<RESTRICTED>>" or "<<ALL>>".
QString TabValueRefusal(const QString& value);
// Why the holiday-year description dialog refuses a description (length aside).
QString HolYearDescriptionRefusal(const QString& description);

// One of the three fixed holiday profiles ("Any Date", "Birthday", "Start Date"),
// compared without regard to case: they are never codes of [vHolYearProfiles].
bool IsDefaultHolidayProfile(const QString& value);

// The personnel diary's own actions (appraisals, grievances, disciplinary cases, notes,
// benefits and company cars): true when the name equals one of them, ignoring case.
bool IsSystemDiaryAction(const QString& name);

// "First name Surname" of an employee, as a budget holder is stored; false when there is
// no such employee.
bool EmployeeDisplayName(long empId, QString* name);
