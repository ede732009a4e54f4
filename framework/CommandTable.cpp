#include "CommandTable.h"

#include "framework/WindowKindNames.h"
#include "platform/ui/StringTable.h"

#include <array>

namespace {

constexpr unsigned NOWIN = CR_NO_WINDOW_TEST;
constexpr unsigned TRAIN = CR_OTHER_TRAINING;
constexpr unsigned CUT = CR_CUT_PAGE;
constexpr unsigned BUSY = CR_ABSENCE_BUSY;
constexpr unsigned NEW = CR_PARAM_NEW;
constexpr unsigned ALLEMP = CR_ALL_EMPLOYEES;
constexpr unsigned VIEW = CR_ACTIVE_VIEW;
constexpr unsigned SUB = CR_SUBSYSTEM;
constexpr unsigned ONCE = CR_ONCE;
constexpr unsigned FRAME = CR_FRAME;
constexpr const char* N = nullptr;

// The whole command list. A command that opens a window names its title and view class;
// its handler sets the view title (and the table or parameter it names) and opens the
// window kind of that view. The flag is the [v-profile] column that switches it off.
const CCommandSpec kCommands[] = {
    // id, menu, title, view, flag, rules, table, prompt, shortcut
    // File
    {ID_NEW_EMPLOYEE, "&File|&New Employee", "  New  ", WindowKind::EmpView, "NewEmployee", SUB | ONCE, N, "Add a new employee", "Ctrl+N"},
    {ID_EMPLOYEE_MAINTENANCE, "&File|Employee &Maintenance...", " Open ", WindowKind::EmpSelectView, N, SUB, N, "Open an existing employee", "Ctrl+O"},
    {ID_DELETE_EMPLOYEE, "&File|&Delete Employee...", "Delete Employee", N, N, VIEW, N, "Delete the current employee", N},
    {0, "&File|-", N, N, N, 0, N, N, N},
    {ID_DIARY_TRAINING_COURSE, "&File|Dia&ry Training Course", "Diary Training Course", WindowKind::CourseView, "OtherKestroTrainingScreens", SUB | ONCE, N, "Diary a new training course", N},
    {32900, "&File|C&ourse Maintenance", "Course Maintenance - Select Course", WindowKind::CourseSelectView, "OtherKestroTrainingScreens", 0, N, "Open an existing training course", N},
    {0, "&File|-", N, N, N, 0, N, N, N},
    {32931, "&File|N&ew Vacancy", "New Vacancy", WindowKind::VXVacancyView, N, NEW, N, "Add a new vacancy", N},
    {32932, "&File|V&acancy Maintenance", "Vacancy Maintenance - Select Vacancy", WindowKind::VXVacancySearchView, N, 0, N, "Open an existing vacancy", N},
    {32976, "&File|Delete Vacanc&y", "Delete Vacancy", N, N, VIEW, N, "Delete the current vacancy", N},
    {0, "&File|-", N, N, N, 0, N, N, N},
    {32935, "&File|New App&licant", "New Applicant", WindowKind::VXApplicantView, N, NEW, N, "Add a new applicant", N},
    {32938, "&File|Applicant Main&tenance", "Applicant Maintenance - Select Applicant", WindowKind::VXApplicantSearchView, N, 0, N, "Open an existing applicant", N},
    {32977, "&File|Delete Appl&icant", "Delete Applicant", N, N, VIEW, N, "Delete the current applicant", N},
    {0, "&File|-", N, N, N, 0, N, N, N},
    {ID_SAVE, "&File|&Save", "Save", N, N, VIEW, N, "Save changes to this employee", "Ctrl+S"},
    {ID_CANCEL, "&File|&Cancel", "Cancel", N, N, VIEW, N, "Cancel the changes to the current record", N},
    {0, "&File|-", N, N, N, 0, N, N, N},
    {ID_FILE_PRINT, "&File|&Print...", "Print", N, N, VIEW, N, "Print the active report", "Ctrl+P"},
    {ID_FILE_PRINT_PREVIEW, "&File|Print Pre&view", "Print Preview", N, N, VIEW, N, "Show the active report page by page", N},
    {ID_FILE_PRINT_SETUP, "&File|Print Set&up...", "Print Setup", N, N, SUB | NOWIN, N, "Change the printer and printing options", N},
    {0, "&File|-", N, N, N, 0, N, N, N},
    {ID_CHANGE_PASSWORD, "&File|Change Pass&word...", "Password Change", N, "Password", FRAME | NOWIN, N, "Change your password", N},
    {0, "&File|-", N, N, N, 0, N, N, N},
    {ID_APP_EXIT, "&File|E&xit", "Exit", N, N, FRAME, N, "Quit the application", N},

    // Tables
    {32822, "&Tables|&Company|&Departments", "Department Maintenance", WindowKind::DeptList, "Table", 0, N, "Maintain department details", N},
    {32823, "&Tables|&Company|&Locations", "Location Maintenance", WindowKind::LocList, "Table", 0, N, "Maintain location details", N},
    {32800, "&Tables|&Company|&Holidays|Holiday &Years", "Holiday Years Maintenance", WindowKind::HolProfileYearList, "Table", 0, N, "Maintain holiday years", N},
    {32907, "&Tables|&Company|&Holidays|Holiday Year &Profiles", "Holiday Year Profiles Maintenance", WindowKind::TabView, "Table", 0, "[vHolYearProfiles]", "Maintain holiday year profiles", N},
    {32898, "&Tables|&Company|S&alary|&Bands", "Salary Band Maintenance", WindowKind::SalaryBandList, "Table", 0, N, "Maintain Salary Bands", N},
    {32899, "&Tables|&Company|S&alary|&Grades", "Salary Grade Maintenance", WindowKind::SalaryGradeList, "Table", 0, N, "Maintain Salary Grades", N},
    {32895, "&Tables|&Company|&Shifts", "Shift Maintenance", WindowKind::ShiftList, "Table", 0, N, "Maintain Shift Details", N},
    {32777, "&Tables|&Company|&Time Periods", "Period Maintenance", WindowKind::TabView, "Table", 0, "[v-period]", "Maintain time period details", N},
    {32783, "&Tables|&Company|&Employment Types", "Employment Type Maintenance", WindowKind::TabView, "Table", 0, "[v-employtype]", "Maintain employment type details", N},
    {32786, "&Tables|&Work|&Absence Reasons", "Absence Reasons", WindowKind::TabView, "Table", 0, "[v-absreas]", "Maintain absence reason details", N},
    {32787, "&Tables|&Work|&Benefit", "Benefits Maintenance", WindowKind::TabView, "Table", 0, "[v-benefit]", "Maintain benefit details", N},
    {32772, "&Tables|&Work|&Courses", "Course Maintenance", WindowKind::TrainList, "Table", 0, N, "Maintain course details", N},
    {32784, "&Tables|&Work|&Disciplinary Action", "Disciplinary Maintenance", WindowKind::TabView, "Table", 0, "[v-disact]", "Maintain disciplinary action details", N},
    {32780, "&Tables|&Work|&Leaving Reasons", "Leaving Reasons Maintenance", WindowKind::TabView, "Table", 0, "[v-leavereas]", "Maintain leaving reason details", N},
    {32778, "&Tables|&Work|&Notes Category", "Notes Maintenance", WindowKind::TabView, "Table", 0, "[v-NotesCat]", "Maintain notes category details", N},
    {32989, "&Tables|&Work|&Personnel Diary Actions", "Kestro Personnel Diary Actions", WindowKind::PersonnelActionList, "Table", 0, N, "Maintain personnel diary actions", N},
    {32776, "&Tables|&Work|P&osts", "Post Maintenance", WindowKind::PostList, "Table", 0, "[v-position]", "Maintain post details", N},
    {32903, "&Tables|&Work|&Qualifications|&Grade", "Qualification Grade Maintenance", WindowKind::TabView, "Table", 0, "[v-Grades]", "Maintain qualification grades", N},
    {32901, "&Tables|&Work|&Qualifications|&Qualification", "Qualification Maintenance", WindowKind::QualLevelList, "Table", 0, N, "Maintain qualifications", N},
    {32902, "&Tables|&Work|&Qualifications|&Subject", "Subject Maintenance", WindowKind::QualSubjectList, "Table", 0, N, "Maintain qualification subjects", N},
    {32782, "&Tables|&Employee Information|&Ethnic Origin", "Ethnic Maintenance", WindowKind::TabView, "Table", 0, "[v-ethnic]", "Maintain ethnic origin details", N},
    {32781, "&Tables|&Employee Information|&Home Status Types", "Home Status Types", WindowKind::TabView, "Table", 0, "[v-hometype]", "Maintain home status types", N},
    {32774, "&Tables|&Employee Information|&Marital Status", "Status Maintenance", WindowKind::TabView, "Table", 0, "[v-status]", "Maintain marital status details", N},
    {32779, "&Tables|&Employee Information|&Nationality", "Nationality Maintenance", WindowKind::TabView, "Table", 0, "[v-nationality]", "Maintain nationality details", N},
    {32775, "&Tables|&Employee Information|Re&lationships", "Relationship Maintenance", WindowKind::TabView, "Table", 0, "[v-relation]", "Maintain relationship details", N},
    {32773, "&Tables|&Employee Information|&Religion", "Religion Maintenance", WindowKind::TabView, "Table", 0, "[v-religion]", "Maintain religion details", N},
    {ID_TITLE_MAINTENANCE, "&Tables|&Employee Information|&Titles", "Title Maintenance", WindowKind::TabView, "Table", 0, "[v-title]", "Maintain title details", N},
    {32951, "&Tables|&Training|&Budgeting|Budget &Holder", "Budget Holder Maintenance", WindowKind::BudgetHolderList, "Table", TRAIN, N, "Maintain training budget holders", N},
    {32928, "&Tables|&Training|&Budgeting|Budget &Type", "Budget Type Maintenance", WindowKind::BudgetTypeList, "Table", TRAIN, N, "Maintain training budget types", N},
    {32952, "&Tables|&Training|&Budgeting|&Cost Type", "Cost Type Maintenance", WindowKind::CostTypeList, "Table", TRAIN, N, "Maintain training cost types", N},
    {32926, "&Tables|&Training|&Budgeting|Analysis Code &1", "Analysis Code 1 Maintenance", WindowKind::AnalysisCode1List, "Table", TRAIN, N, "Maintain analysis code 1 details", N},
    {32927, "&Tables|&Training|&Budgeting|Analysis Code &2", "Analysis Code 2 Maintenance", WindowKind::AnalysisCode2List, "Table", TRAIN, N, "Maintain training analysis code 2", N},
    {32953, "&Tables|&Training|&Budgeting|Budget &Year", "Budget Year Maintenance", WindowKind::BudgetYearList, "Table", TRAIN, N, "Maintain training budget years", N},
    {32954, "&Tables|&Training|&Budgeting|Bud&get", "Training Budget Maintenance", WindowKind::TrainingBudgetList, "Table", TRAIN, N, "Maintain training budgets", N},
    {32955, "&Tables|&Training|&Standard Course", "Standard Course Maintenance", WindowKind::StandardCourseList, "Table", TRAIN, N, "Maintain standard courses", N},
    {32916, "&Tables|&Training|&Training Provider", "Training Provider Maintenance", WindowKind::TrainingProviderList, "Table", TRAIN, N, "Maintain training providers", N},
    {32956, "&Tables|&Training|Course-&Level Action", "Course-Level Action Maintenance", WindowKind::CourseActionList, "Table", TRAIN, N, "Maintain course-level actions", N},
    {32906, "&Tables|&Training|&Delegate-Level Action", "Delegate-Level Action Maintenance", WindowKind::DelegateActionList, "Table", TRAIN, N, "Maintain delegate-level actions", N},
    {32937, "&Tables|&Training|St&andard Action", "Standard Actions Maintenance", WindowKind::StandardActionCourseList, "Table", TRAIN, N, "Maintain standard actions", N},
    {32929, "&Tables|&Training|Standa&rd Training Need", "Standard Training Need Maintenance", WindowKind::StandardTrainingNeedList, "Table", TRAIN, N, "Maintain standard training needs", N},
    {32958, "&Tables|&Training|TNA &Profile", "TNA Profile Maintenance", WindowKind::TNAProfileList, "Table", TRAIN, N, "Maintain training needs analysis profiles", N},
    {32939, "&Tables|&Recruitment|&Action", "Action Maintenance", WindowKind::VXActionList, N, 0, "[validVXAction]", "Maintain recruitment actions", N},
    {32940, "&Tables|&Recruitment|&Rejection Reason", "Maintain Rejection Reason", WindowKind::VXRejectionReasonList, N, 0, "[validVXRejectionReason]", "Maintain rejection reasons", N},
    {32944, "&Tables|&Recruitment|&Costing|&Cost Type", "Maintain Recruitment Cost Type", WindowKind::VXCostTypeList, N, 0, "[validVXCostType]", "Maintain recruitment cost types", N},
    {32945, "&Tables|&Recruitment|&Costing|Analysis Code &1", "Maintain Recruitment Cost Analysis Code 1", WindowKind::VXAnalysisCode1List, N, 0, "[validVXAnalysisCode1]", "Maintain recruitment cost analysis code 1", N},
    {32946, "&Tables|&Recruitment|&Costing|Analysis Code &2", "Maintain Recruitment Cost Analysis Code 2", WindowKind::VXAnalysisCode2List, N, 0, "[validVXAnalysisCode2]", "Maintain recruitment cost analysis code 2", N},
    {32942, "&Tables|&Recruitment|Advertising &Provider", "Maintain Advertising Provider", WindowKind::VXProviderList, N, 0, "[validVXProvider]", "Maintain advertising providers", N},
    {32943, "&Tables|&Recruitment|&Source", "Maintain Recruitment Source", WindowKind::VXSourceList, N, 0, "[validVXSource]", "Maintain recruitment sources", N},
    {0, "&Tables|-", N, N, N, 0, N, N, N},
    {32893, "&Tables|&Payroll Export", "Payroll Export Maintenance", WindowKind::PayrollList, "Table", 0, N, "Maintain the payroll export settings", N},
    {32959, "&Tables|Company Detai&ls", "Company Details Maintenance", N, "Table", SUB | NOWIN, N, "Maintain the company details", N},
    {32894, "&Tables|S&ystem Parameters", "System Parameters Maintenance", N, "Table", SUB | NOWIN, N, "Maintain the system parameters", N},
    {0, "&Tables|-", N, N, N, 0, N, N, N},
    {ID_USER_MAINTENANCE, "&Tables|Sec&urity|&User Maintenance", "User Maintenance", WindowKind::UserList, "User", 0, N, "Maintain the users who may sign on", N},
    {ID_ACCESS_PROFILE_MAINTENANCE, "&Tables|Sec&urity|&Access Profile Maintenance", "Access Profile Maintenance", WindowKind::ProfileList, "ProfileMaint", 0, N, "Maintain access profiles", N},
    {32985, "&Tables|Sec&urity|&Diary Access Maintenance", "Diary Access Maintenance", WindowKind::DiaryAccessView, "Diary_Access", 0, N, "Maintain access to the diary", N},
    {32888, "&Tables|D&ocument Maintenance|&Personnel|Document &Groups", "Document Groups", WindowKind::DocList, "Table", 0, N, "Maintain document groups", N},
    {32887, "&Tables|D&ocument Maintenance|&Personnel|&Standard Documents", "Standard Documents", WindowKind::StandardDocsView, "Table", 0, N, "Maintain standard personnel documents", N},
    {32924, "&Tables|D&ocument Maintenance|&Recruitment|&Standard Documents", "Recruitment Standard Documents", WindowKind::VXStandardDocsView, N, 0, N, "Maintain standard recruitment documents", N},

    // View
    {ID_VIEW_TOOLBAR, "&View|&Toolbar", "Toolbar", N, N, FRAME, N, "Show or hide the toolbar", N},
    {ID_VIEW_STATUS_BAR, "&View|&Status Bar", "Status Bar", N, N, FRAME, N, "Show or hide the status bar", N},
    {0, "&View|-", N, N, N, 0, N, N, N},
    {ID_HOLIDAY_CARD, "&View|&Attendance|&Holiday Card", "Holiday Card - Select Employee", WindowKind::EmpSelectView, "HolidayCard", SUB, N, "Show an employee's holiday card", N},
    {ID_HOLIDAY_YEAR_PLANNER, "&View|&Attendance|Holiday &Year Planner", "Holiday Year Planner", WindowKind::TimelineView, "HolYearPlanner", SUB, N, "View holiday year planner", N},
    {ID_EMPLOYEE_ATTENDANCE_RECORD, "&View|&Attendance|Employee &Attendance Record", "Employee Attendance Record", WindowKind::EARForm, N, VIEW, N, "Show the current employee's attendance record", N},
    {ID_OPEN_ABSENCE_CONFLICTS, "&View|&Attendance|&Open Absence Conflicts", "Open Ended Absence Conflicts", WindowKind::OpenEndedAbsenceListView, "OpenEndedAbsencesConflict", SUB | BUSY, N, "Show the conflicts of open ended absences", N},
    {ID_PERSONNEL_ACTION_DIARY, "&View|D&iaries|Personnel &Action Diary", "Diary", WindowKind::DiaryActionPersonnelView, "Diary_Personnel", SUB, N, "Show the personnel action diary", N},
    {32892, "&View|D&iaries|&Course Diary", "Course Diary", WindowKind::CourseDiaryReport, "OtherKestroTrainingScreens", 0, N, "View the course diary", N},
    {32933, "&View|D&iaries|C&ourse Action Diary", "Course Action Diary", WindowKind::RepCourseActionDiary, "OtherKestroTrainingScreens", 0, N, "View the course action diary", N},
    {32934, "&View|D&iaries|&Delegate Action Diary", "Delegate Action Diary", WindowKind::RepDelegateActionDiary, "OtherKestroTrainingScreens", 0, N, "View the delegate action diary", N},
    {32922, "&View|D&iaries|&Recruitment Diary", "Recruitment Diary", WindowKind::VXRepApplicantActionDiary, N, 0, N, "View the recruitment action diary", N},
    {0, "&View|-", N, N, N, 0, N, N, N},
    {ID_SCREEN_DESIGNER_COMMAND, "&View|Screen &Designer", "Toggle Screen Designer", N, "ScreenDesigner", SUB | NOWIN, N, "Toggle between screen design and run mode", N},
    {ID_SHOW_GRID_COMMAND, "&View|Show &Grid", "Show Grid", N, N, FRAME | NOWIN, N, "Show or hide the Screen Designer's grid", N},

    // Reports
    {ID_EMPLOYEE_DETAILS_REPORT, "&Reports|&Employee Reports|Employee &Details", "Employee Details Report", WindowKind::RepEmployee, "EmployeeDetailsReport", ALLEMP, N, "Report employee details", N},
    {32794, "&Reports|&Employee Reports|&Internal Phone List", "Internal Phone List", WindowKind::RepPhone, "PhoneList", 0, N, "Print the internal phone list", N},
    {32852, "&Reports|&Employee Reports|&Phone List by Dept/Loc", "Phone List by Dept/Loc", WindowKind::RepPhoneDeptLoc, "PhoneListByDeptLoc", 0, N, "Print the phone list by dept/loc", N},
    {32801, "&Reports|&Employee Reports|&Emergency Contact List", "Emergency Contact List", WindowKind::RepEmr, "Emergency", 0, N, "Print the emergency contact list", N},
    {32817, "&Reports|&Employee Reports|&Notes", "Notes Report", WindowKind::RepNotes, "NoteList", 0, N, "Print notes report", N},
    {32853, "&Reports|&Holidays and Absences|Holiday &Card Report", "Holiday Card Report", WindowKind::RepHolidayCard, "HolidayCardReport", 0, N, "Report holiday cards", N},
    {32854, "&Reports|&Holidays and Absences|Holiday &List by Employee", "Holiday List by Employee", WindowKind::RepHolidayListEmployee, "HolidayListByEmployee", 0, N, "Report holidays by employee", N},
    {32871, "&Reports|&Holidays and Absences|Holiday List by &Date", "Holiday List by Date", WindowKind::RepHolidayListDate, "HolidayListByDate", 0, N, "Report holidays by date", N},
    {32818, "&Reports|&Holidays and Absences|&Absence Analysis", "Absence Analysis Report", WindowKind::RepAbs, "AbsenceList", 0, N, "Report absence analysis", N},
    {ID_EMPLOYEE_ATTENDANCE_REPORT, "&Reports|&Holidays and Absences|Emplo&yee Attendance", "Employee Attendance Report", WindowKind::RepAttendance, "AttendanceReport", ALLEMP, N, "Report employee attendance", N},
    {32856, "&Reports|&Holidays and Absences|Absence &Summary", "Absence Summary Report", WindowKind::RepAbsenceSummary, "AbsenceSummaryReport", 0, N, "Report an absence summary", N},
    {32857, "&Reports|&Holidays and Absences|Absence Summary by &Reason", "Absence Summary by Reason", WindowKind::RepAbsenceSummaryReason, "AbsenceSummaryByReasonReport", 0, N, "Report an absence summary by reason", N},
    {32982, "&Reports|&Holidays and Absences|Open &Ended Absences", "Open Ended Absences Report", WindowKind::RepOpenEndedAbsences, "OpenEndedAbsencesReport", 0, N, "Print the open ended absences report", N},
    {32812, "&Reports|&Pay and Benefits|&Pay Details Report", "Pay Details Report", WindowKind::RepPay, "PayList", 0, N, "Print pay details report", N},
    {32897, "&Reports|&Pay and Benefits|&Job Details Report", "Job Details Report", WindowKind::RepJobs, "JobHistoryReport", 0, N, "Print job details report", N},
    {32837, "&Reports|&Pay and Benefits|&Employment Details Report", "Employment Details Report", WindowKind::RepEmployment, "EmploymentDetailsReport", 0, N, "Print employment details report", N},
    {32803, "&Reports|&Pay and Benefits|&Benefits List", "Benefits List", WindowKind::RepBen, "BenefitList", 0, N, "Print employee benefits list", N},
    {32813, "&Reports|&Pay and Benefits|&Company Car", "Company Car Report", WindowKind::RepCar, "CarList", 0, N, "Print company car report", N},
    {32814, "&Reports|&Analysis Reports|&Leaver Analysis", "Leaver Analysis Report", WindowKind::RepLeaver, "LeaverList", 0, N, "Print leaver analysis report", N},
    {32858, "&Reports|&Analysis Reports|L&eaver Analysis Summary", "Leaver Analysis Summary Report", WindowKind::RepLeaverSummary, "LeaverAnalysisSummaryReport", 0, N, "Print leaver analysis summary report", N},
    {32870, "&Reports|&Analysis Reports|&Gender Mix Report", "Gender Mix Report", WindowKind::RepGenderMix, "GenderMixReport", 0, N, "Report the gender mix", N},
    {32860, "&Reports|&Analysis Reports|E&thnic Representation", "Ethnic Representation Report", WindowKind::RepEthnic, "EthnicReport", 0, N, "Report ethnic representation", N},
    {32861, "&Reports|&Analysis Reports|&Disabled Representation", "Disabled Representation Report", WindowKind::RepDisabled, "DisabledReport", 0, N, "Report disabled representation", N},
    {32862, "&Reports|&Analysis Reports|&Age Profile", "Age Profile Report", WindowKind::RepAge, "AgeProfileReport", 0, N, "Report the age profile", N},
    {32863, "&Reports|&Analysis Reports|&Staff Turnover", "Staff Turnover Report", WindowKind::RepTurnover, "StaffTurnoverReport", 0, N, "Print staff turnover report", N},
    {32815, "&Reports|&Analysis Reports|Length Of Se&rvice", "Length Of Service Report", WindowKind::RepLOS, "LOSList", 0, N, "Print length of service report", N},
    {32864, "&Reports|&Disciplinary and Grievances|&Grievance Report", "Grievance Report", WindowKind::RepGrievance, "GrievReport", 0, N, "Report grievances", N},
    {32868, "&Reports|&Disciplinary and Grievances|&Disciplinary Report", "Disciplinary Report", WindowKind::RepDisciplinary, "DiscipReport", 0, N, "Report disciplinary actions", N},
    {32866, "&Reports|&Disciplinary and Grievances|G&rievance Summary Report", "Grievance Summary Report", WindowKind::RepGrievanceSummary, "GrievSummaryReport", 0, N, "Report a grievance summary", N},
    {32869, "&Reports|&Disciplinary and Grievances|D&isciplinary Summary Report", "Disciplinary Summary Report", WindowKind::RepDisciplinarySummary, "DiscipSummaryReport", 0, N, "Report a disciplinary summary", N},
    {32838, "&Reports|&Management Reports|&Management Report", "Management Report", WindowKind::RepManagement, "ManagementReport", 0, N, "Print management report", N},
    {32909, "&Reports|&Management Reports|&Post Details", "Post Details Report", WindowKind::RepPost, "Post", 0, N, "Report post details", N},
    {32910, "&Reports|&Management Reports|P&ost Details Summary", "Post Details Summary Report", WindowKind::RepPostSummary, "PostSummary", 0, N, "Report a post details summary", N},
    {32816, "&Reports|S&kills Analysis|&Training", "Training Report", WindowKind::RepTrain, "TrainingList", 0, N, "Print training report", N},
    {ID_QUALIFICATIONS_REPORT, "&Reports|S&kills Analysis|&Qualifications", "Qualifications Report", WindowKind::RepQualifications, "QualificationsReport", ALLEMP, N, "Report qualifications", N},
    {32905, "&Reports|S&kills Analysis|S&kills Matching", "Skills Matching Report", WindowKind::RepSkillsMatching, "SkillsMatchingReport", 0, N, "Report skills matching", N},
    {ID_TRAINING_DETAILS_REPORT, "&Reports|Emp&loyee Training|&Training Details", "Training Details Report", WindowKind::TrainingDetailsReport, "TrainingDetailsReport", TRAIN | ALLEMP, N, "Print training details report", N},
    {ID_TRAINING_NEEDS_REPORT, "&Reports|Emp&loyee Training|T&raining Needs", "Training Needs Report", WindowKind::TrainingNeedsReport, "TrainingNeedsReport", TRAIN | ALLEMP, N, "Report employee training needs", N},
    {32920, "&Reports|&Training Administration|&Standard Courses", "Standard Courses Report", WindowKind::RepStandardCourses, "StandardCoursesReport", TRAIN, N, "Report standard courses", N},
    {32921, "&Reports|&Training Administration|&Course Booking", "Course Booking Report", WindowKind::CourseBookingReport, "CourseBookingReport", TRAIN, N, "Print course booking report", N},
    {32919, "&Reports|&Training Administration|&Training Budget", "Training Budget Report", WindowKind::RepTrainingBudget, "TrainingBudgetReport", TRAIN, N, "Report training budgets", N},
    {32930, "&Reports|&Training Administration|C&ost Analysis Summary", "Training Cost Analysis Summary Report", WindowKind::RepTrainingCostAnalysisSummary, "CostAnalysisSummaryReport", TRAIN, N, "Print cost analysis summary report", N},
    {ID_COST_DETAIL_REPORT, "&Reports|&Training Administration|Cost &Detail", "Training Cost Detail Report", WindowKind::RepTrainingCostDetail, "CostDetailReport", TRAIN | SUB, N, "Print cost detail report", N},
    {ID_COURSE_DELEGATES_REPORT, "&Reports|&Training Administration|Co&urse Delegates", "Course Delegates Report", WindowKind::CourseDelegatesReport, "CourseDelegatesReport", TRAIN | SUB, N, "Print course delegates report", N},
    {32936, "&Reports|&Training Administration|St&andard Training Needs", "Standard Training Needs Report", WindowKind::RepStandardTrainingNeeds, "StandardTrainingNeedsReport", TRAIN, N, "Report standard training needs", N},
    {32966, "&Reports|Re&cruitment|&Financial Summary|&Cost Type Analysis", "Recruitment Cost Type Analysis Report", WindowKind::VXRepCostTypeAnalysis, N, 0, N, "Print Cost Type Analysis Report", N},
    {32948, "&Reports|Re&cruitment|&Financial Summary|&Vacancy Cost Details", "Recruitment Vacancy Cost Details Report", WindowKind::VXRepVacancyCost, N, 0, N, "Print Vacancy Cost Details Report", N},
    {32968, "&Reports|Re&cruitment|&Financial Summary|Cost Type Analysis &by Vacancy", "Recruitment Cost Type Analysis by Vacancy Report", WindowKind::VXRepCostTypeAnalysisByVacancy, N, 0, N, "Print Cost Type Analysis by Vacancy Report", N},
    {32947, "&Reports|Re&cruitment|&Financial Summary|&Analysis Code Summary", "Recruitment Analysis Code Summary Report", WindowKind::RepRecruitmentCostAnalysisSummary, N, 0, N, "Report a summary of recruitment costs by analysis code", N},
    {32949, "&Reports|Re&cruitment|&Financial Summary|Cost Type Analysis &Summary", "Recruitment Cost Type Analysis Summary Report", WindowKind::VXRepCostTypeSummary, N, 0, N, "Print Cost Type Analysis Summary Report", N},
    {32967, "&Reports|Re&cruitment|&Financial Summary|Cost Type Analysis by Vacancy S&ummary", "Recruitment Cost Type Analysis by Vacancy Summary", WindowKind::VXRepByVacancySummary, N, 0, N, "Print Cost Type Analysis By Vacancy Summary Report", N},
    {32971, "&Reports|Re&cruitment|&Administration|&Gender Mix Report", "Recruitment Gender Mix Report", WindowKind::VXReportGenderMix, N, 0, N, "Print Recruitment Gender Mix Report", N},
    {32973, "&Reports|Re&cruitment|&Administration|&Vacancy Details Report", "Recruitment Vacancy Details Report", WindowKind::VXReportVacancyDetails, N, 0, N, "Print Recruitment Vacancy Details Report", N},
    {32972, "&Reports|Re&cruitment|&Administration|Vacancy &Summary Report", "Recruitment Vacancy Summary Report", WindowKind::VXReportVacancySummary, N, 0, N, "Print Recruitment Vacancy Summary Report", N},
    {32975, "&Reports|Re&cruitment|&Administration|&Disabled Representation Report", "Recruitment Disabled Representation Report", WindowKind::VXReportDisabilityRep, N, 0, N, "Print Recruitment Disabled Representation Report", N},
    {32979, "&Reports|Re&cruitment|&Administration|&Ethnic Representation Report", "Recruitment Ethnic Representation Report", WindowKind::VXReportEthnicRep, N, 0, N, "Print Recruitment Ethnic Representation Report", N},
    {32981, "&Reports|Re&cruitment|&Administration|&Age Profile Report", "Recruitment Age Profile Report", WindowKind::VXRepAgeProfile, N, 0, N, "Report the age profile of applicants", N},
    {0, "&Reports|-", N, N, N, 0, N, N, N},
    {32850, "&Reports|E&xport Organisation Chart", "Export Organisation Chart", WindowKind::RepOrgPlus, "OrgPlusExport", 0, N, "Export data for organisation chart", N},
    {32911, "&Reports|Export Post &Organisation Chart", "Export Post Organisation Chart", WindowKind::RepPostOrg, "OrgPlusExport", 0, N, "Export the post organisation chart", N},
    {0, "&Reports|-", N, N, N, 0, N, N, N},
    {ID_USER_DEFINED_REPORT, "&Reports|&User Defined Report...", "User Defined Report", N, "UserReports", FRAME | NOWIN, N, "Open a report file of your own", N},
    {ID_REPORT_DESIGNER, "&Reports|Report Desi&gner", "Report Designer", N, "ReportWriter", FRAME | NOWIN, N, "Start the report designer", N},
    {ID_RUN_QUERY_TOOL, "&Reports|Kestro Ans&wers", "Kestro Answers", N, "KestroAnswers", FRAME | NOWIN, N, "Start Kestro Answers", N},

    // Charts
    {32872, "&Charts|&Gender Mix", "Gender Mix Chart", WindowKind::ChartGenderMixView, "GenderMixChart", SUB | NOWIN, N, "Chart the gender mix", N},
    {32874, "&Charts|Gender Mix by &Dept/Loc", "Gender Mix by Dept/Loc Chart", WindowKind::ChartGenderMixDeptLocView, "GenderMixDLChart", SUB | NOWIN, N, "Chart the gender mix by department and location", N},
    {32875, "&Charts|&Ethnic Representation", "Ethnic Representation Chart", WindowKind::ChartEthnicView, "EthnicChart", SUB | NOWIN, N, "Chart ethnic representation", N},
    {32876, "&Charts|Ethnic Representation &by Dept/Loc", "Ethnic Representation by Dept/Loc Chart", WindowKind::ChartEthnicDeptLocView, "EthnicDLChart", SUB | NOWIN, N, "Chart ethnic representation by department and location", N},
    {32879, "&Charts|Ethnic &Mix Chart", "Ethnic Mix Chart", WindowKind::ChartEthnicMixView, "EthnicMixChart", SUB | NOWIN, N, "Chart the ethnic mix", N},
    {32877, "&Charts|D&isabled Representation", "Disabled Representation Chart", WindowKind::ChartDisabledView, "DisabledChart", SUB | NOWIN, N, "Chart disabled representation", N},
    {32878, "&Charts|Disabled Representation b&y Dept/Loc", "Disabled Representation by Dept/Loc Chart", WindowKind::ChartDisabledDeptLocView, "DisabledDLChart", SUB | NOWIN, N, "Chart disabled representation by department and location", N},
    {32880, "&Charts|&Age Profile Chart", "Age Profile Chart", WindowKind::ChartAgeView, "AgeChart", SUB | NOWIN, N, "Chart the age profile", N},
    {0, "&Charts|-", N, N, N, 0, N, N, N},
    {ID_CHART_PARAMETERS, "&Charts|&Parameters...", "Parameters", N, N, VIEW, N, "Change the parameters of the active chart", N},

    // Updates
    {32841, "&Updates|&Global Pay Change|&Salary", "Global Pay Update - Salary", WindowKind::PayChange, "GlobalPayChange", 0, N, "Change salaries for many employees at once", N},
    {32908, "&Updates|&Global Pay Change|&Grade", "Global Pay Update - Grades", WindowKind::PayChangeGrade, "GlobalPayChange", 0, N, "Change salaries by grade", N},
    {32890, "&Updates|&Payroll|&Export", "Payroll Export", WindowKind::PayrollExport, "PayrollInterface", BUSY, N, "Export to the payroll", N},
    {32891, "&Updates|&Payroll|&Import", "Payroll Import", WindowKind::PayrollImport, "PayrollInterface", BUSY, N, "Show the payroll import screen", N},
    {32896, "&Updates|&Holidays|&Close Holiday Year", "Close Holiday Year", WindowKind::HolYearClose, "Holiday", 0, N, "Close the holiday year", N},
    {32993, "&Updates|&Holidays|&Allocate Holidays", "Global Holiday Allocation Wizard", WindowKind::UpdateWizardHolidayView, "Holiday", CR_ONE_OR_TWO | CUT, N, "Allocate holidays for multiple employees", N},
    {32984, "&Updates|&Reports To", "Reports To Update Wizard", WindowKind::UpdateWizardReportsToView, "Work", CUT, N, "Change whom employees report to", N},

    // Documents
    {32986, "&Documents|&Personnel|&Mail Merge", "Document Mail Merge", WindowKind::UpdateWizardDocumentsView, "PersonnelMailMerge", CUT, N, "Merge personnel documents", N},
    {32923, "&Documents|&Recruitment|&Mail Merge Queue", "Mail Merge Queue", WindowKind::VXRepMailMergeQueue, N, 0, N, "View the recruitment mail merge queue", N},

    // Window
    {ID_WINDOW_CASCADE, "&Window|&Cascade", "Cascade", N, N, FRAME, N, "Arrange the windows so they overlap", N},
    {ID_WINDOW_TILE_HORZ, "&Window|&Tile", "Tile", N, N, FRAME, N, "Arrange the windows as tiles that do not overlap", N},
    {ID_WINDOW_ARRANGE, "&Window|&Arrange Icons", "Arrange Icons", N, N, FRAME, N, "Arrange the icons of minimised windows", N},

    // Help
    {ID_HELP_FINDER, "&Help|&Help Topics", "Help Topics", N, N, FRAME, N, "List the help topics", N},
    {0, "&Help|-", N, N, N, 0, N, N, N},
    {ID_HELP_FAQ, "&Help|&Frequently Asked Questions", "Frequently Asked Questions", N, N, FRAME, N, "Read the frequently asked questions", N},
    {ID_HELPDESK, "&Help|Help&desk", "Helpdesk", N, N, FRAME, N, "Ask the helpdesk", N},
    {ID_CHECK_FOR_UPDATES, "&Help|Check for &Updates", "Check for Updates", N, N, FRAME, N, "Look for a newer version of the program", N},
    {0, "&Help|-", N, N, N, 0, N, N, N},
    {ID_APP_ABOUT, "&Help|&About Kestro Personnel...", "About", N, N, FRAME, N, "Show the program's version and database", N},

    // On no menu: toolbar buttons and accelerators.
    {ID_HOLIDAY_CARD_EMPLOYEE, N, "Holiday Card", N, N, VIEW, N, "Show the holiday card of the current employee", N},
    {ID_PREVIOUS_EMPLOYEE, N, "Previous Employee", N, N, VIEW, N, "Go to the previous employee", N},
    {ID_NEXT_EMPLOYEE, N, "Next Employee", N, N, VIEW, N, "Go to the next employee", N},
    {ID_CONTEXT_HELP, N, "Help", N, N, FRAME, N, "Show help for the item clicked next", "Shift+F1"},
    {ID_HELP, N, "Help", N, N, FRAME, N, "Show help for the active window", "F1"},
    {ID_DEFAULT_HELP, N, "Help", N, N, FRAME, N, "Show the help contents", N},
    {ID_NEXT_PANE, N, "Next Pane", N, N, VIEW, N, "Go to the next pane of the window", "F6"},
    {ID_PREV_PANE, N, "Previous Pane", N, N, VIEW, N, "Go to the previous pane of the window", "Shift+F6"},
    {ID_GENERATE_RANDOM_APPLICANTS, N, "Generate Random Applicants", N, N, SUB | NOWIN, N, "Generate random applicants", N},
    {ID_DESIGNER_EDIT, N, "Insert an edit control", N, N, FRAME, N, "Insert an edit control", N},
    {ID_DESIGNER_LABEL, N, "Insert a label control", N, N, FRAME, N, "Insert a label control", N},
    {ID_DESIGNER_COMBO, N, "Insert a combo box control", N, N, FRAME, N, "Insert a combo box control", N},
    {ID_DESIGNER_GROUP, N, "Insert a group box", N, N, FRAME, N, "Insert a group box", N},
    {ID_CUSTOMIZE, N, "Customise...", N, N, FRAME | NOWIN, N, "Customise the menu bar and the toolbars", N},
};

const int kToolBarButtons[] = {
    ID_NEW_EMPLOYEE, ID_EMPLOYEE_MAINTENANCE, 0, ID_SAVE, ID_CANCEL, ID_DELETE_EMPLOYEE, 0, ID_HOLIDAY_CARD_EMPLOYEE,
    ID_EMPLOYEE_ATTENDANCE_RECORD, 0, ID_PERSONNEL_ACTION_DIARY, 0, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT, 0,
    ID_PREVIOUS_EMPLOYEE, ID_NEXT_EMPLOYEE, 0, ID_APP_ABOUT, ID_CONTEXT_HELP,
};

} // namespace

std::span<const CCommandSpec> MainFrameCommands()
{
    return kCommands;
}

const CCommandSpec* FindCommand(int nID)
{
    if (nID == 0)
        return nullptr;
    for (const CCommandSpec& spec : kCommands) {
        if (spec.nID == nID)
            return &spec;
    }
    return nullptr;
}

std::span<const int> StandardToolBarButtons()
{
    return kToolBarButtons;
}

void RegisterCommandStrings()
{
    for (const CCommandSpec& spec : kCommands) {
        if (spec.nID == 0 || !LoadString(static_cast<unsigned>(spec.nID)).isEmpty())
            continue;
        const QString text = QString::fromUtf8(spec.pszPrompt ? spec.pszPrompt : "") + u'\n'
            + QString::fromUtf8(spec.pszTitle ? spec.pszTitle : "");
        RegisterStrings({{static_cast<unsigned>(spec.nID), text}});
    }
}

QString GetCommandTitle(unsigned nID)
{
    return StringTitle(nID);
}

bool TitleMatches(const QString& windowText, const QString& title, bool cutPage)
{
    QString text = windowText;
    if (cutPage) {
        const qsizetype at = text.indexOf(QLatin1StringView(" - Page "));
        if (at >= 0)
            text.truncate(at);
    }
    return text == title;
}

bool ProfileDisables(const CCommandSpec& spec, const std::function<int(const QString&)>& profileFlag)
{
    if (!profileFlag)
        return false;
    if (spec.pszFlag) {
        const int value = profileFlag(QString::fromLatin1(spec.pszFlag));
        if ((spec.nRules & CR_ONE_OR_TWO) ? (value == 1 || value == 2) : value != 0)
            return true;
    }
    return (spec.nRules & CR_OTHER_TRAINING) && profileFlag(QStringLiteral("OtherKestroTrainingScreens")) != 0;
}

bool IsCommandEnabled(const CCommandSpec& spec, const CCommandState& state)
{
    if (!state.available)
        return false;
    if (ProfileDisables(spec, state.profileFlag))
        return false;
    if ((spec.nRules & CR_ABSENCE_BUSY) && state.absenceUpdateRunning)
        return false;
    // Commands that open no window of their own have nothing to find.
    if (spec.pszTitle && !(spec.nRules & (CR_NO_WINDOW_TEST | CR_ACTIVE_VIEW | CR_FRAME)) && state.windowOpen
        && state.windowOpen(GetCommandTitle(static_cast<unsigned>(spec.nID)), (spec.nRules & CR_CUT_PAGE) != 0))
        return false;
    return true;
}
