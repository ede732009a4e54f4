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
// Holiday years and the year-end close (holidays).
inline constexpr char HolProfileYearList[] = "CHolProfileYearList";
inline constexpr char HolYearClose[] = "CHolYearClose";
// Pay lists and the global pay changes (pay).
inline constexpr char SalaryBandList[] = "CSalaryBandList";
inline constexpr char SalaryGradeList[] = "CSalaryGradeList";
inline constexpr char ShiftList[] = "CShiftList";
inline constexpr char PayChange[] = "CPayChange";
inline constexpr char PayChangeGrade[] = "CPayChangeGrade";
// The personnel action diary and diary access (diary).
inline constexpr char DiaryActionPersonnelView[] = "CDiaryActionPersonnelView";
inline constexpr char DiaryAccessView[] = "CDiaryAccessView";
// Standard documents and document groups (documents).
inline constexpr char StandardDocsView[] = "CStandardDocsView";
inline constexpr char VXStandardDocsView[] = "CVXStandardDocsView";
inline constexpr char DocList[] = "CDocList";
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
} // namespace WindowKind
