#pragma once

#include <iosfwd>

// The names the employee window is declared with: its pages and the effects of a drop,
// apart from their rules (EmpWindowRules.h), so that a file that only names a page does not
// rebuild when a rule changes.

// The pages of the employee window, in tab order.
enum class EEmpPage : int {
    Main,
    Address,
    NextOfKin,
    Medical,
    Picture,
    Bank,
    Notes,
    Documents,
    Blank,
    InitialJob,
    Work,
    InitialHoliday,
    Work2,
    JobHistory,
    SalaryHistory,
    Leaver,
    Benefits,
    Benefit2,
    CarHistory,
    Absence,
    Holidays,
    HolidayProfiles,
    Disciplinary,
    Grievances,
    Appraisal,
    Qualifications,
    TrainingNeeds,
    TrainingProfiles,
    Training,
};
// One for each page: the last page's number plus one.
inline constexpr int kEmpPageCount = static_cast<int>(EEmpPage::Training) + 1;

// A page as a failing test prints it, by its class name (gtest finds it beside the enum,
// for a page and for a set or list of pages).
void PrintTo(EEmpPage page, std::ostream* os);

// What a document dropped on the Documents page does.
enum class EDropEffect { None, Copy, Move, Link };
