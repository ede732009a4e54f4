#pragma once

#include "framework/CommonTexts.h"
#include "lookups/LookupRules.h" // the texts of a department or location deleted meanwhile
#include <QString>

// The texts the employee window shows around saving and deleting an employee, word for
// word; the window asks the questions, the data layer (EmployeeStore.h) does the work.

enum : unsigned {
    IDS_DELEGATE_PLACE_OPEN = 313,
    IDS_EMPLOYEE_REPORTED_TO = 1533,
};

// After a new employee was saved (Yes and No, information icon).
inline const QString kEmployeeCreatedQuestion =
    QStringLiteral("Employee has been created successfully, do you wish to enter additional details for this employee?");

// A save whose employee rows could not be written because the key is taken (exclamation icon).

// A new employee's typed id that an employee since deleted was given (exclamation icon), asked
// on the Main page and again by the save: the database never gives a number twice.
inline const QString kEmployeeIdGivenBeforeMessage = QStringLiteral(
    "The employee ID %1 was given to an employee since deleted, and cannot be given again. Please select another ID.");
// A new employee's typed id that a payroll import in progress has given to one of its new
// employees, not stored yet (exclamation icon), asked where the one above is.
inline const QString kEmployeeIdHandedOutMessage = QStringLiteral(
    "The employee ID %1 has been given to a new employee that a payroll import is adding. Please select another ID.");

// A manager named in Reports To who does not exist, said by the Work page's check and by the
// save when he was deleted since (no icon on the page).
inline const QString kReportsToMissingMessage =
    QStringLiteral("Invalid employee ID. Employee ID does not exist. Enter 0 or a valid employee ID.");

// Delete, in the order the window shows them:
// 1. refused while a Delegate Place window of the employee is open (string 313);
inline const QString kDelegatePlaceOpenMessage =
    QStringLiteral("Unable to delete this employee.  There is a Delegate Place window open for this employee.");
// 2. the confirmation (Yes and No, exclamation icon), followed by the first name, a blank and the surname;
inline const QString kConfirmDeletePrefix = QStringLiteral("Are you sure you want to permanently delete employee - ");
inline QString ConfirmDeleteEmployeeQuestion(const QString& firstName, const QString& surname)
{
    return kConfirmDeletePrefix + firstName + u' ' + surname;
}
// 3. a warning when other employees report to this one (OK only, string 1533); the delete goes on;
inline const QString kReportedToMessage = QStringLiteral(
    "This employee is reported to by at least one other employee.  The Global 'Reports To' Update should be used to "
    "re-assign any such employees.");
// 4. when the employee has diary actions (Yes and No, question icon); No stops the delete.
inline const QString kDiaryActionsQuestion = QStringLiteral(
    "This employee has outstanding actions in the diary that will need to be deleted first. Do you wish to delete them now?");
