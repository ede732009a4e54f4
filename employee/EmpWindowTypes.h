#pragma once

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
inline constexpr int kEmpPageCount = 29;

// What a document dropped on the Documents page does.
enum class EDropEffect { None, Copy, Move, Link };
