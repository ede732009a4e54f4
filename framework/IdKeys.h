#pragma once

#include "NextNumber.h"

#include <vector>

// Every numeric key the program gives a new row as the highest plus one, declared once. Each
// is taken through its allocator, inside the transaction that writes the row; the allocator's
// lock keeps two writers from taking one key.
namespace IdKey {
const CNextNumber& DiariedCourse();
const CNextNumber& CourseCost();
const CNextNumber& DelegateCost();
const CNextNumber& CourseAction();
const CNextNumber& DelegateAction();
const CNextNumber& StandardCourseAction();
const CNextNumber& StandardDelegateAction();
// A deleted employee's id stays taken while the payroll export's snapshot still holds it, so
// that its leaver line is never sent for a new employee.
const CNextNumber& Employee();
const CNextNumber& Note();
const CNextNumber& DiaryAction();
const CNextNumber& Applicant();
const CNextNumber& ApplicantAction();
const CNextNumber& ApplicantCost();
const CNextNumber& VacancyCost();
const CNextNumber& VacancyAdvert();
} // namespace IdKey

// All of the above.
std::vector<const CNextNumber*> EveryIdKey();

// The declared key of that table and column (bracketed or not), for code that writes several
// tables alike. Throws CDBException for a key not declared above.
const CNextNumber& IdKeyOf(const QString& table, const QString& column);
