#pragma once

// The flag columns of [v-profile] in their bound order: I for a page column (int: 0 full
// access, 1 not shown, 2 read-only), B for a command flag (BOOL: TRUE disables the command).
// Only the code that lists the columns includes this file (session/ProfileSet.cpp): a column
// added here rebuilds that file alone. Readers name a column by its text through CProfileSet
// and CSession, which refuse a name that is not here.
// clang-format off
#define KESTRO_PROFILE_COLUMNS(I, B)                                                                                 \
    I(Total) B(Salary) I(Main) I(Address) I(NOK) I(Medical) I(Work) I(Job) I(SalaryHistory) I(Picture) I(Grievance)     \
    I(Note) I(Training) I(Qualifications) I(Leaver) I(Holiday) I(Document) I(Bank) I(BlankPage1) I(Benefit)            \
    I(Benefit2) I(Appraisal) I(Absence) I(Car) I(Disciplinary) B(NewEmployee) B(DeleteEmployee) B(Password) B(User)    \
    B(Table) B(HolidayCard) B(Diary_Personnel) B(Diary_Access) B(PhoneList) B(Emergency) B(BenefitList) B(PayList)      \
    B(CarList) B(LeaverList) B(LOSList) B(TrainingList) B(NoteList) B(AbsenceList) B(ProfileMaint) B(ReportWriter)      \
    B(UserReports) B(HolYearPlanner) B(AttendanceRecord) B(ScreenDesigner) B(EmploymentDetailsReport)                   \
    B(ManagementReport) B(AttendanceReport) B(EmployeeDetailsReport) B(GlobalPayChange) B(PayrollInterface)            \
    B(OrgPlusExport) B(BlankPage2) B(BlankPage3) B(BlankPage4) B(GenderMixReport) B(EthnicReport) B(DisabledReport)   \
    B(AbsenceSummaryReport) B(AbsenceSummaryByReasonReport) B(AgeProfileReport) B(StaffTurnoverReport)                 \
    B(GrievReport) B(DiscipReport) B(GrievSummaryReport) B(DiscipSummaryReport) B(LeaverAnalysisSummaryReport)          \
    B(SkillsMatchingReport) B(QualificationsReport) B(JobHistoryReport) B(PhoneListByDeptLoc) B(HolidayCardReport)     \
    B(HolidayListByEmployee) B(HolidayListByDate) B(KestroAnswers) B(GenderMixChart) B(GenderMixDLChart)                \
    B(EthnicChart) B(EthnicDLChart) B(EthnicMixChart) B(DisabledChart) B(DisabledDLChart) B(AgeChart) B(Post)          \
    B(PostSummary) B(PersonnelMailMerge) I(TrainingNeeds) I(TrainingProfiles) I(TrainingTABS)                           \
    B(OtherKestroTrainingScreens) B(TrainingDetailsReport) B(TrainingNeedsReport) B(StandardCoursesReport)              \
    B(CourseBookingReport) B(TrainingBudgetReport) B(CostAnalysisSummaryReport) B(CostDetailReport)                    \
    B(CourseDelegatesReport) B(StandardTrainingNeedsReport) B(OpenEndedAbsencesReport) B(OpenEndedAbsencesConflict)
// clang-format on
