/*
 * Holds the table of profile settings and the rules that keep their boxes consistent. LoadStates
 * turns a profile row into a vector with one state per table item, OnStart applies the starting
 * rules, OnSelChange applies them again after a box changes, and SaveStates puts the states back
 * into the row. A position in the vector is the item's index in the table. The rules find their
 * items by column name, and the same names lead to the row's columns, so a renamed column must be
 * changed in the table and in the rules together.
 */
#include "ProfileSettings.h"

#include "session/ProfileSet.h"

#include <cstring>

namespace {

// Builds the help text of a page that can be hidden or read-only: u"Address" gives "The Address
// screen will not be shown (greyed tick-box denotes read-only access)." The name must end in a
// null character, as no length is passed.
QString Page(const char16_t* name)
{
    return QStringLiteral("The ") + QString::fromUtf16(name)
        + QStringLiteral(" screen will not be shown (greyed tick-box denotes read-only access).");
}

// Help text for a plain on/off command: u"Notes Report" gives "Disables the Notes Report option."
QString Option(const char16_t* name)
{
    return QStringLiteral("Disables the ") + QString::fromUtf16(name) + QStringLiteral(" option.");
}

// For column names fixed in this code, where a miss is a programming error and not a case to
// handle. The rules use the result directly as a vector index, so each name passed here has to
// stay in the table.
int IndexOf(const char* column)
{
    const int index = ProfileSettingIndex(column);
    Q_ASSERT(index >= 0);
    return index;
}

// Items the dialog shows but never lets the user change.
bool AlwaysDisabled(int index)
{
    // Both are looked up by column, so moving them within the table does not matter. OnStart locks
    // the two boxes, and OnSelChange asks this function before it enables pages again.
    return index == ProfileSettingRules::TrainingQX() || index == ProfileSettingRules::TrainingReport();
}

} // namespace

// The order here is the order of every state vector, so a vector must not be kept across a change
// of the table. "Total" has to stay first, because OnStart passes index 0 to run its rule. Other
// items may move freely, since the rules look them up by column. The table is built once, on the
// first call, and references to it stay valid.
const std::vector<CProfileSettingItem>& ProfileSettingItems()
{
    // clang-format off
    static const std::vector<CProfileSettingItem> items = {
        {"Restrict All Employee Screens", "Total", QStringLiteral("Only employee ID, title, forename and surname will be shown, all other options will be disabled.")},
        {"Hide Salary Amount", "Salary", QStringLiteral("Prevents salary details being shown on the Employee Maintenance screens and reports. This also prevents amendments to salary history records.")},
        {"Restrict Main Screen", "Main", QStringLiteral("The Main screen will only show employee ID, forename and surname (greyed tick-box denotes read-only access).")},
        {"Restrict Address Screen", "Address", Page(u"Address")},
        {"Restrict Next Of Kin Screen", "NOK", Page(u"Next of Kin")},
        {"Restrict Medical Details Screen", "Medical", Page(u"Medical Details")},
        {"Restrict Employee Picture Screen", "Picture", Page(u"employee Picture")},
        {"Restrict Bank Screen", "Bank", Page(u"Bank Details")},
        {"Restrict Notes Screen", "Note", Page(u"Notes")},
        {"Restrict Document Screen", "Document", Page(u"Documents")},
        {"Restrict Blank Employee Page", "BlankPage1", QStringLiteral("The blank user defined employee page will not be shown (greyed tick-box denotes read-only access).")},
        {"Restrict Work Screens", "Work", QStringLiteral("The work screens will not be shown (greyed tick-box denotes read-only access).")},
        {"Restrict Job History Screen", "Job", QStringLiteral("The Job History screen will not be shown (greyed tick-box denotes read-only access), also the details normally shown on the work screen will be hidden.")},
        {"Restrict Salary History Screen", "SalaryHistory", QStringLiteral("The Salary History screen will not be shown (greyed tick-box denotes read-only access), also the details normally shown on the work screen will be hidden.")},
        {"Restrict Leaver Screen", "Leaver", Page(u"Leaver")},
        {"Restrict Benefits Screen", "Benefit", Page(u"Benefits")},
        {"Restrict Benefits2 Screen", "Benefit2", Page(u"Benefits 2")},
        {"Restrict Car History Screen", "Car", Page(u"Car History")},
        {"Restrict Absence Screen", "Absence", Page(u"Absence")},
        {"Restrict Holiday Screens", "Holiday", QStringLiteral("The holiday screens will not be shown (greyed tick-box denotes read-only access).")},
        {"Restrict Disciplinary Screen", "Disciplinary", Page(u"Disciplinary")},
        {"Restrict Grievance Screen", "Grievance", Page(u"Grievance")},
        {"Restrict Appraisal Screen", "Appraisal", Page(u"Appraisal")},
        {"Restrict Qualifications Screen", "Qualifications", Page(u"Qualifications")},
        {"Restrict Training (QX) Screen", "Training", Page(u"Kestro Personnel Training")},
        {"Restrict Training Needs Screen", "TrainingNeeds", Page(u"Training Needs")},
        {"Restrict Training Profiles Screen", "TrainingProfiles", Page(u"Training Profiles")},
        {"Restrict Training (JX) Screen", "TrainingTABS", Page(u"Kestro Training Training")},
        {"Disable Other Kestro Training Screens", "OtherKestroTrainingScreens", QStringLiteral("Disables the Kestro Training screens (those other than tabs on Employee Maintenance).")},
        {"Disable Create New Employee", "NewEmployee", Option(u"New Employee")},
        {"Disable Delete Employee", "DeleteEmployee", Option(u"Delete Employee")},
        {"Disable Change Password", "Password", Option(u"Change Password")},
        {"Disable Table Maintenance", "Table", QStringLiteral("Disables all Table Maintenance options.")},
        {"Disable User Maintenance", "User", Option(u"User Maintenance")},
        {"Disable Access Profile Maintenance", "ProfileMaint", Option(u"Access Profile Maintenance")},
        {"Disable Diary Access Maintenance", "Diary_Access", Option(u"Diary Access Maintenance")},
        {"Disable Holiday Card", "HolidayCard", Option(u"Holiday Card")},
        {"Disable View Action Diary", "Diary_Personnel", Option(u"Personnel Action Diary")},
        {"Disable Internal Phone List", "PhoneList", Option(u"Internal Phone List")},
        {"Disable Emergency Contact List", "Emergency", Option(u"Emergency Contact list")},
        {"Disable Benefits List", "BenefitList", Option(u"Benefits List")},
        {"Disable Pay Details Report", "PayList", Option(u"Pay Details Report")},
        {"Disable Company Car Report", "CarList", Option(u"Company Car Report")},
        {"Disable Leaver Analysis Report", "LeaverList", Option(u"leaver analysis report")},
        {"Disable Length Of Service Report", "LOSList", Option(u"Length of Service Report")},
        {"Disable Training Report", "TrainingList", Option(u"Kestro Personnel Training Report")},
        {"Disable Notes Report", "NoteList", Option(u"Notes Report")},
        {"Disable Absence Analysis Report", "AbsenceList", Option(u"Absence Analysis Report")},
        {"Disable Report Designer Option", "ReportWriter", Option(u"Report Designer")},
        {"Disable User Defined Reports Option", "UserReports", Option(u"User Defined Report")},
        {"Disable Holiday Year Planner Option", "HolYearPlanner", Option(u"Holiday Year Planner")},
        {"Disable Employee Attendance Record Option", "AttendanceRecord", Option(u"Employee Attendance Record")},
        {"Disable Open Ended Absences Conflict Option", "OpenEndedAbsencesConflict", Option(u"Open Absences Conflict")},
        {"Disable Screen Designer Option", "ScreenDesigner", Option(u"Screen Designer")},
        {"Disable Employment Details Report", "EmploymentDetailsReport", Option(u"Employment Details Report")},
        {"Disable Management Report", "ManagementReport", Option(u"Management Report")},
        {"Disable Employee Attendance Report", "AttendanceReport", Option(u"Employee Attendance Report")},
        {"Disable Employee Details Report", "EmployeeDetailsReport", Option(u"Employee Details Report")},
        {"Disable Global Pay Change Option", "GlobalPayChange", QStringLiteral("Disables the global pay change options.")},
        {"Disable Payroll Interface Option", "PayrollInterface", QStringLiteral("Disables the payroll interface options.")},
        {"Disable Export Organisation Chart Option", "OrgPlusExport", QStringLiteral("Disables the export organisation chart options.")},
        {"Disable Gender Mix Report", "GenderMixReport", Option(u"Gender Mix Report")},
        {"Disable Ethnic Representation Report", "EthnicReport", Option(u"Ethnic Representation Report")},
        {"Disable Disabled Representation Report", "DisabledReport", Option(u"Disabled Representation Report")},
        {"Disable Absence Summary Report", "AbsenceSummaryReport", Option(u"Absence Summary Report")},
        {"Disable Absence Summary By Reason Report", "AbsenceSummaryByReasonReport", Option(u"Absence Summary by Reason Report")},
        {"Disable Open Ended Absences Report", "OpenEndedAbsencesReport", Option(u"Open Ended Absences Report")},
        {"Disable Age Profile Report", "AgeProfileReport", Option(u"Age Profile Report")},
        {"Disable Staff Turnover Report", "StaffTurnoverReport", Option(u"Staff Turnover Report")},
        {"Disable Grievance Report", "GrievReport", Option(u"Grievance Report")},
        {"Disable Disciplinary Report", "DiscipReport", Option(u"Disciplinary Report")},
        {"Disable Grievance Summary Report", "GrievSummaryReport", Option(u"Grievance Summary Report")},
        {"Disable Disciplinary Summary Report", "DiscipSummaryReport", Option(u"Disciplinary Summary Report")},
        {"Disable Leaver Analysis Summary Report", "LeaverAnalysisSummaryReport", Option(u"Leaver Analysis Summary Report")},
        {"Disable Skills Matching Report", "SkillsMatchingReport", Option(u"Skills Matching Report")},
        {"Disable Qualifications Report", "QualificationsReport", Option(u"Qualifications Report")},
        {"Disable Job Details Report", "JobHistoryReport", Option(u"Job Details report")},
        {"Disable Phone List By Dept/Loc", "PhoneListByDeptLoc", Option(u"Phone List by Dept/Loc")},
        {"Disable Holiday Card Report", "HolidayCardReport", Option(u"Holiday Card Report")},
        {"Disable Holiday List By Employee", "HolidayListByEmployee", Option(u"Holiday List by Employee")},
        {"Disable Holiday List By Date", "HolidayListByDate", Option(u"Holiday List by Date")},
        {"Disable Post Details Report", "Post", Option(u"Post Details Report")},
        {"Disable Post Details Summary Report", "PostSummary", Option(u"Post Details Summary Report")},
        {"Disable Personnel Mail Merge", "PersonnelMailMerge", Option(u"Personnel Mail Merge")},
        {"Training Details Report", "TrainingDetailsReport", Option(u"Training Details Report")},
        {"Training Needs Report", "TrainingNeedsReport", Option(u"Training Needs Report")},
        {"Standard Courses Report", "StandardCoursesReport", Option(u"Standard Courses Report")},
        {"Course Booking Report", "CourseBookingReport", Option(u"Course Booking Report")},
        {"Training Budget Report", "TrainingBudgetReport", Option(u"Training Budget Report")},
        {"Cost Analysis Summary Report", "CostAnalysisSummaryReport", Option(u"Cost Analysis Summary Report")},
        {"Cost Details Report", "CostDetailReport", Option(u"Cost Details Report")},
        {"Course Delegates Report", "CourseDelegatesReport", Option(u"Course Delegates Report")},
        {"Standard Training Needs Report", "StandardTrainingNeedsReport", Option(u"Standard Training Needs Report")},
        {"Disable Kestro Answers", "KestroAnswers", Option(u"Kestro Answers")},
        {"Disable Gender Mix Chart", "GenderMixChart", Option(u"Gender Mix Chart")},
        {"Disable Gender Mix By Dept/Loc Chart", "GenderMixDLChart", Option(u"Gender Mix By Dept/Loc Chart")},
        {"Disable Ethnic Representation Chart", "EthnicChart", Option(u"Ethnic Representation Chart")},
        {"Disable Ethnic Representation By Dept/Loc Chart", "EthnicDLChart", Option(u"Ethnic Representation By Dept/Loc Chart")},
        {"Disable Ethnic Mix Chart", "EthnicMixChart", Option(u"Ethnic Mix Chart")},
        {"Disable Disabled Representation Chart", "DisabledChart", Option(u"Disabled Representation Chart")},
        {"Disable Disabled Representation By Dept/Loc Chart", "DisabledDLChart", Option(u"Disabled Representation By Dept/Loc Chart")},
        {"Disable Age Profile Chart", "AgeChart", Option(u"Age Profile Chart")},
    };
    // clang-format on
    return items;
}

// Searches from the top, so the first item wins if a column stands in the table twice. The result
// is a table position, not the column's position in the profile row, which comes from
// CProfileSet::ColumnIndex.
int ProfileSettingIndex(const char* column)
{
    const auto& items = ProfileSettingItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The whole name must match, including case: "Salary" does not find "SalaryHistory", nor
        // "Training" "TrainingList".
        if (std::strcmp(items[i].column, column) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

namespace ProfileSettingRules {

// clang-format off
int Total() { return IndexOf("Total"); }
int HideSalary() { return IndexOf("Salary"); }
// clang-format on
bool IsPage(int index)
{
    const auto& items = ProfileSettingItems();
    // Total is left out although it has three states too. OnSelChange disables all pages when
    // Total is set, so counting Total as a page would lock the very box that the user needs to
    // clear again. An index outside the table is simply not a page.
    if (index < 0 || index >= int(items.size()) || index == Total())
        return false;
    // The kind of the profile column decides, not the caption: an integer column can hold 0, 1 or
    // 2 and makes the item a page. A column that the profile set does not know gives null here and
    // so counts as no page.
    const CProfileSet::Column* column = CProfileSet::FindColumn(items[std::size_t(index)].column);
    return column && column->isInt;
}

const std::vector<int>& Pages()
{
    // Worked out once, since the rules walk this list on each change of a box and IsPage searches
    // the table by name for each item. The indices come out in ascending order.
    static const std::vector<int> pages = [] {
        std::vector<int> list;
        for (int i = 0; i < int(ProfileSettingItems().size()); ++i)
            if (IsPage(i))
                list.push_back(i);
        return list;
    }();
    return pages;
}
// clang-format off
int SalaryHistory() { return IndexOf("SalaryHistory"); }
int ScreenDesigner() { return IndexOf("ScreenDesigner"); }
// The QX screen uses the plain column name "Training"; the JX screen is a separate item with the
// column "TrainingTABS", and this lock does not apply to it.
int TrainingQX() { return IndexOf("Training"); }
int TrainingReport() { return IndexOf("TrainingList"); }
// clang-format on

void OnSelChange(std::vector<CSettingState>& items, int selected)
{
    // Expects one state per table item, with the new state of the selected box already in the
    // vector. The Total and Salary History rules run only when their own box was changed, while
    // the Screen Designer rule at the end runs each time. That order matters: when Total goes to
    // 2, the pages are first set to 2, and the last rule then sees them greyed and locks Screen
    // Designer ticked.
    const int total = Total();
    const int hideSalary = HideSalary();
    if (selected == total) {
        const int state = items[total].state;
        if (state != 0) {
            for (int i : Pages()) {
                items[i].enabled = false;
                // Pages take over Total's own state, 1 for hidden or 2 for read-only. What they
                // held before is overwritten, so clearing Total later unlocks the pages but does
                // not bring their earlier states back.
                items[i].state = state;
            }
            // Hide Salary Amount is ticked for both 1 and 2, so read-only access to all pages
            // starts with salaries hidden.
            items[hideSalary].state = 1;
        } else {
            // The items that are never changed stay disabled.
            items[hideSalary].enabled = true;
            for (int i : Pages()) {
                // Total at 0 hands the pages back to the user. Without this test, ticking and
                // clearing Total would unlock a training box that the dialog keeps fixed.
                if (!AlwaysDisabled(i))
                    items[i].enabled = true;
            }
        }
        // Total at 1 locks Hide Salary Amount. At 2 the box was ticked above but can still be
        // cleared, and at 0 it can be changed as well.
        items[hideSalary].enabled = items[total].state != 1;
    }
    if (selected == SalaryHistory()) {
        // Only a hidden Salary History (1) forces Hide Salary Amount on and locks it; read-only
        // (2) does not.
        if (items[selected].state == 1) {
            items[hideSalary].state = 1;
            items[hideSalary].enabled = false;
        } else {
            // Only the lock is lifted, and only if Total does not hold it at 1. The tick stays
            // until the user clears it.
            items[hideSalary].enabled = items[total].state != 1;
        }
    }
    // One read-only page is enough to tick and lock Screen Designer. The scan covers all pages,
    // not just the selected one, because another page may still be at 2 when this one is cleared.
    bool anyGreyed = false;
    for (int i : Pages())
        anyGreyed = anyGreyed || items[i].state == 2;
    const int designer = ScreenDesigner();
    if (anyGreyed) {
        items[designer].state = 1;
        items[designer].enabled = false;
    } else {
        // With no page at 2 the box can be changed again, but it keeps its present state, so a
        // tick forced earlier remains.
        items[designer].enabled = true;
    }
}

void OnStart(std::vector<CSettingState>& items)
{
    // Index 0 is the Total item. If the row was loaded with Total at 1 or 2, this call overwrites
    // the page states just loaded; at 0 it leaves them alone and only sets which boxes may be
    // changed. The Screen Designer rule runs in either case.
    OnSelChange(items, 0);
    // Has to follow the call above, which sets the same field without looking at Salary History.
    // With Total at 0 and Salary History at 1, the call leaves Hide Salary Amount enabled and this
    // line locks it.
    items[HideSalary()].enabled = items[SalaryHistory()].state != 1;
    // States are created enabled, and OnSelChange with Total at 0 merely skips these boxes, so
    // this is where they become locked.
    items[TrainingQX()].enabled = false;
    items[TrainingReport()].enabled = false;
}

std::vector<CSettingState> LoadStates(const CProfileSet& set)
{
    std::vector<CSettingState> states;
    for (const CProfileSettingItem& item : ProfileSettingItems()) {
        CSettingState s;
        // A column that the profile set does not know keeps the default state 0. Known values are
        // held to the three box states: 5 becomes 2, and a negative value becomes 0.
        if (const int index = CProfileSet::ColumnIndex(item.column); index >= 0)
            s.state = qBound(0, set.Flag(index), 2);
        // Added even for an unknown column; leaving one out would shift all later states against
        // the table.
        states.push_back(s);
    }
    return states;
}

void SaveStates(const std::vector<CSettingState>& items, CProfileSet& set)
{
    const auto& all = ProfileSettingItems();
    // Stops at the shorter of the two lists, so items without a state leave their columns in the
    // row untouched.
    for (std::size_t i = 0; i < all.size() && i < items.size(); ++i) {
        // Two numberings meet here: i counts table items, index counts the columns of the profile
        // row.
        const int index = CProfileSet::ColumnIndex(all[i].column);
        if (index < 0)
            continue;
        // A greyed command flag stores FALSE: only a ticked box sets it.
        const bool page = CProfileSet::Columns()[std::size_t(index)].isInt;
        // State 2 is stored as 2 for a page but as 0 for a command flag, so a greyed command box
        // comes back unchecked when the row is loaded again.
        set.SetFlag(index, page ? items[i].state : int(items[i].state == 1));
    }
}

} // namespace ProfileSettingRules
