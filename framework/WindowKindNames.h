#pragma once

// The view class names of the window kinds that code names: one constant each, used by the
// table of window kinds, the command table and the area that installs the kind's factories.
namespace WindowKind {
// Lookup tables and company lists (lookups).
inline constexpr char TabView[] = "CTabView";
// The employee window and the employee lookup (employee).
inline constexpr char EmpView[] = "CEmpView";
inline constexpr char EmpDoc[] = "CEmpDoc";
inline constexpr char EmpSelectView[] = "CEmpSelectView";
// Holiday years, the year-end close and the holiday year planner (holidays).
inline constexpr char HolProfileYearList[] = "CHolProfileYearList";
inline constexpr char HolYearClose[] = "CHolYearClose";
inline constexpr char TimelineView[] = "CTimelineView";
// The holiday card of one employee and the holiday card report (holidays).
inline constexpr char RepHol[] = "CRepHol";
inline constexpr char RepHolidayCard[] = "CRepHolidayCard";
// Pay lists and the global pay changes (pay).
inline constexpr char SalaryBandList[] = "CSalaryBandList";
inline constexpr char SalaryGradeList[] = "CSalaryGradeList";
inline constexpr char ShiftList[] = "CShiftList";
inline constexpr char PayChange[] = "CPayChange";
inline constexpr char PayChangeGrade[] = "CPayChangeGrade";
inline constexpr char PayrollList[] = "CPayrollList";
inline constexpr char PayrollExport[] = "CPayrollExport";
inline constexpr char PayrollImport[] = "CPayrollImport";
// The staff reports (reports).
inline constexpr char RepBen[] = "CRepBen";
inline constexpr char RepCar[] = "CRepCar";
inline constexpr char RepEmr[] = "CRepEmr";
inline constexpr char RepLOS[] = "CRepLOS";
inline constexpr char RepNotes[] = "CRepNotes";
inline constexpr char RepLeaver[] = "CRepLeaver";
inline constexpr char RepLeaverSummary[] = "CRepLeaverSummary";
inline constexpr char RepPhone[] = "CRepPhone";
inline constexpr char RepPhoneDeptLoc[] = "CRepPhoneDeptLoc";
inline constexpr char RepEmployee[] = "CRepEmployee";
inline constexpr char RepEmployment[] = "CRepEmployment";
inline constexpr char RepJobs[] = "CRepJobs";
inline constexpr char RepPay[] = "CRepPay";
// The personnel action diary and diary access (diary).
inline constexpr char DiaryActionPersonnelView[] = "CDiaryActionPersonnelView";
inline constexpr char DiaryAccessView[] = "CDiaryAccessView";
// Standard documents and document groups (documents).
inline constexpr char StandardDocsView[] = "CStandardDocsView";
inline constexpr char VXStandardDocsView[] = "CVXStandardDocsView";
inline constexpr char DocList[] = "CDocList";
// The training catalogue (training).
inline constexpr char TrainingProviderList[] = "CTrainingProviderList";
inline constexpr char StandardCourseList[] = "CStandardCourseList";
inline constexpr char StandardTrainingNeedList[] = "CStandardTrainingNeedList";
inline constexpr char StandardActionCourseList[] = "CStandardActionCourseList";
inline constexpr char TNAProfileList[] = "CTNAProfileList";
// The recruitment tables (recruitment).
inline constexpr char VXActionList[] = "CVXActionList";
inline constexpr char VXAnalysisCode1List[] = "CVXAnalysisCode1List";
inline constexpr char VXAnalysisCode2List[] = "CVXAnalysisCode2List";
inline constexpr char VXCostTypeList[] = "CVXCostTypeList";
inline constexpr char VXRejectionReasonList[] = "CVXRejectionReasonList";
inline constexpr char VXSourceList[] = "CVXSourceList";
inline constexpr char VXProviderList[] = "CVXProviderList";
inline constexpr char VXVacancyView[] = "CVXVacancyView";
// The vacancy search (recruitment).
inline constexpr char VXVacancySearchView[] = "CVXVacancySearchView";
// The applicant window and search (recruitment).
inline constexpr char VXApplicantView[] = "CVXApplicantView";
inline constexpr char VXApplicantSearchView[] = "CVXApplicantSearchView";
// The open-ended absence conflicts and the Employee Attendance Record (attendance).
inline constexpr char OpenEndedAbsenceListView[] = "COpenEndedAbsenceListView";
inline constexpr char EARForm[] = "CEARForm";
// The update wizard: holiday allocation, reports-to change, document merge (updates).
inline constexpr char UpdateWizardHolidayView[] = "CUpdateWizardHolidayView";
inline constexpr char UpdateWizardReportsToView[] = "CUpdateWizardReportsToView";
inline constexpr char UpdateWizardDocumentsView[] = "CUpdateWizardDocumentsView";
// Users and access profiles (the application).
inline constexpr char UserList[] = "CUserList";
inline constexpr char ProfileList[] = "CProfileList";
// A training delegate's place (training).
inline constexpr char PlaceView[] = "CPlaceView";
inline constexpr char PlaceDoc[] = "CPlaceDoc";
// The absence reports (reports).
inline constexpr char RepAbs[] = "CRepAbs";
inline constexpr char RepAbsenceSummary[] = "CRepAbsenceSummary";
inline constexpr char RepAbsenceSummaryReason[] = "CRepAbsenceSummaryReason";
// The turnover and post reports, the organisation chart exports (reports).
inline constexpr char RepTurnover[] = "CRepTurnover";
inline constexpr char RepPost[] = "CRepPost";
inline constexpr char RepPostSummary[] = "CRepPostSummary";
inline constexpr char RepOrgPlus[] = "CRepOrgPlus";
inline constexpr char RepPostOrg[] = "CRepPostOrg";
// The representation reports (reports).
inline constexpr char RepGenderMix[] = "CRepGenderMix";
inline constexpr char RepDisabled[] = "CRepDisabled";
inline constexpr char RepEthnic[] = "CRepEthnic";
inline constexpr char RepAge[] = "CRepAge";
inline constexpr char RepDisciplinary[] = "CRepDisciplinary";
inline constexpr char RepGrievance[] = "CRepGrievance";
inline constexpr char RepDisciplinarySummary[] = "CRepDisciplinarySummary";
inline constexpr char RepGrievanceSummary[] = "CRepGrievanceSummary";
// The management report (reports).
inline constexpr char RepManagement[] = "CRepManagement";
// The open-ended absences, holiday list and attendance reports (reports).
inline constexpr char RepOpenEndedAbsences[] = "CRepOpenEndedAbsences";
inline constexpr char RepHolidayListDate[] = "CRepHolidayListDate";
inline constexpr char RepHolidayListEmployee[] = "CRepHolidayListEmployee";
inline constexpr char RepAttendance[] = "CRepAttendance";
// The recruitment cost reports and the applicants' age profile (reports).
inline constexpr char VXRepAgeProfile[] = "CVXRepAgeProfile";
inline constexpr char RepRecruitmentCostAnalysisSummary[] = "CRepRecruitmentCostAnalysisSummary";
inline constexpr char VXRepByVacancySummary[] = "CVXRepByVacancySummary";
inline constexpr char VXRepCostTypeAnalysis[] = "CVXRepCostTypeAnalysis";
inline constexpr char VXRepCostTypeAnalysisByVacancy[] = "CVXRepCostTypeAnalysisByVacancy";
inline constexpr char VXRepCostTypeSummary[] = "CVXRepCostTypeSummary";
inline constexpr char VXRepVacancyCost[] = "CVXRepVacancyCost";
// The recruitment equal-opportunities reports (reports).
inline constexpr char VXReportDisabilityRep[] = "CVXReportDisabilityRep";
inline constexpr char VXReportEthnicRep[] = "CVXReportEthnicRep";
inline constexpr char VXReportGenderMix[] = "CVXReportGenderMix";
// The recruitment vacancy reports (reports).
inline constexpr char VXReportVacancyDetails[] = "CVXReportVacancyDetails";
inline constexpr char VXReportVacancySummary[] = "CVXReportVacancySummary";
// The recruitment action diary and mail merge queue reports (reports).
inline constexpr char VXRepApplicantActionDiary[] = "CVXRepApplicantActionDiary";
inline constexpr char VXRepMailMergeQueue[] = "CVXRepMailMergeQueue";
// Course selection and the training diaries (training).
inline constexpr char CourseSelectView[] = "CCourseSelectView";
inline constexpr char CourseActionDiaryView[] = "CCourseActionDiaryView";
inline constexpr char DelegateActionDiaryView[] = "CDelegateActionDiaryView";
inline constexpr char CourseDiaryView[] = "CCourseDiaryView";
// The training catalogue, qualifications, skills matching and training reports (reports).
inline constexpr char RepStandardCourses[] = "CRepStandardCourses";
inline constexpr char RepStandardTrainingNeeds[] = "CRepStandardTrainingNeeds";
inline constexpr char RepQualifications[] = "CRepQualifications";
inline constexpr char RepSkillsMatching[] = "CRepSkillsMatching";
inline constexpr char RepTrain[] = "CRepTrain";
// The training cost, budget and action diary reports (training).
inline constexpr char RepTrainingCostAnalysisSummary[] = "CRepTrainingCostAnalysisSummary";
inline constexpr char RepTrainingBudget[] = "CRepTrainingBudget";
inline constexpr char RepCourseActionDiary[] = "CRepCourseActionDiary";
inline constexpr char RepDelegateActionDiary[] = "CRepDelegateActionDiary";
// The recruitment diary, the letter queue and the mail-merge wizard (recruitment, documents).
inline constexpr char VXApplicantActionsDiaryView[] = "CVXApplicantActionsDiaryView";
inline constexpr char VXMailMergeQueueView[] = "CVXMailMergeQueueView";
inline constexpr char VXMailMergeOperationView[] = "CVXMailMergeOperationView";
// Training budgets (training).
inline constexpr char TrainingBudgetList[] = "CTrainingBudgetList";
// The course reports whose criteria are course selection pages (training).
inline constexpr char CourseBookingReport[] = "CRepCourseBooking";
inline constexpr char CourseDiaryReport[] = "CRepCourseDiary";
inline constexpr char CourseDelegatesReport[] = "CRepCourseDelegates";
inline constexpr char RepTrainingCostDetail[] = "CRepTrainingCostDetail";
inline constexpr char TrainingDetailsReport[] = "CRepTrainingDetails";
// The training needs report (training).
inline constexpr char TrainingNeedsReport[] = "CRepTrainingNeeds";
} // namespace WindowKind
