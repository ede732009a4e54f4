#include "MainMenu.h"

#include "framework/CommandTable.h"

namespace {

// The main frame's menus as they show: each command by its id, in the order of its menu's
// items, with the separators between them; then the commands on no menu. Each command's row
// (its caption, title, window, right and prompt) is its area's (AREA/<Area>Commands.inc);
// a new command takes its place here too. MainMenu.EveryPlaceHasItsRowAndEveryRowItsPlace
// fails on a place no area declares and on a row that has no place.
const CMenuLine kMainMenu[] = {
    // &File
    {ID_NEW_EMPLOYEE},         // &File|&New Employee
    {ID_EMPLOYEE_MAINTENANCE}, // &File|Employee &Maintenance...
    {ID_DELETE_EMPLOYEE},      // &File|&Delete Employee...
    {0, "&File|-"},
    {ID_DIARY_TRAINING_COURSE}, // &File|Dia&ry Training Course
    {32900},                    // &File|C&ourse Maintenance
    {0, "&File|-"},
    {32931}, // &File|N&ew Vacancy
    {32932}, // &File|V&acancy Maintenance
    {32976}, // &File|Delete Vacanc&y
    {0, "&File|-"},
    {32935}, // &File|New App&licant
    {32938}, // &File|Applicant Main&tenance
    {32977}, // &File|Delete Appl&icant
    {0, "&File|-"},
    {ID_SAVE},   // &File|&Save
    {ID_CANCEL}, // &File|&Cancel
    {0, "&File|-"},
    {ID_FILE_PRINT},         // &File|&Print...
    {ID_FILE_PRINT_PREVIEW}, // &File|Print Pre&view
    {ID_FILE_PRINT_SETUP},   // &File|Print Set&up...
    {0, "&File|-"},
    {ID_CHANGE_PASSWORD}, // &File|Change Pass&word...
    {0, "&File|-"},
    {ID_APP_EXIT}, // &File|E&xit

    // &Tables
    {32822},                // &Tables|&Company|&Departments
    {32823},                // &Tables|&Company|&Locations
    {32800},                // &Tables|&Company|&Holidays|Holiday &Years
    {32907},                // &Tables|&Company|&Holidays|Holiday Year &Profiles
    {32898},                // &Tables|&Company|S&alary|&Bands
    {32899},                // &Tables|&Company|S&alary|&Grades
    {32895},                // &Tables|&Company|&Shifts
    {32777},                // &Tables|&Company|&Time Periods
    {32783},                // &Tables|&Company|&Employment Types
    {32786},                // &Tables|&Work|&Absence Reasons
    {32787},                // &Tables|&Work|&Benefit
    {32772},                // &Tables|&Work|&Courses
    {32784},                // &Tables|&Work|&Disciplinary Action
    {32780},                // &Tables|&Work|&Leaving Reasons
    {32778},                // &Tables|&Work|&Notes Category
    {32989},                // &Tables|&Work|&Personnel Diary Actions
    {32776},                // &Tables|&Work|P&osts
    {32903},                // &Tables|&Work|&Qualifications|&Grade
    {32901},                // &Tables|&Work|&Qualifications|&Qualification
    {32902},                // &Tables|&Work|&Qualifications|&Subject
    {32782},                // &Tables|&Employee Information|&Ethnic Origin
    {32781},                // &Tables|&Employee Information|&Home Status Types
    {32774},                // &Tables|&Employee Information|&Marital Status
    {32779},                // &Tables|&Employee Information|&Nationality
    {32775},                // &Tables|&Employee Information|Re&lationships
    {32773},                // &Tables|&Employee Information|&Religion
    {ID_TITLE_MAINTENANCE}, // &Tables|&Employee Information|&Titles
    {32951},                // &Tables|&Training|&Budgeting|Budget &Holder
    {32928},                // &Tables|&Training|&Budgeting|Budget &Type
    {32952},                // &Tables|&Training|&Budgeting|&Cost Type
    {32926},                // &Tables|&Training|&Budgeting|Analysis Code &1
    {32927},                // &Tables|&Training|&Budgeting|Analysis Code &2
    {32953},                // &Tables|&Training|&Budgeting|Budget &Year
    {32954},                // &Tables|&Training|&Budgeting|Bud&get
    {32955},                // &Tables|&Training|&Standard Course
    {32916},                // &Tables|&Training|&Training Provider
    {32956},                // &Tables|&Training|Course-&Level Action
    {32906},                // &Tables|&Training|&Delegate-Level Action
    {32937},                // &Tables|&Training|St&andard Action
    {32929},                // &Tables|&Training|Standa&rd Training Need
    {32958},                // &Tables|&Training|TNA &Profile
    {32939},                // &Tables|&Recruitment|&Action
    {32940},                // &Tables|&Recruitment|&Rejection Reason
    {32944},                // &Tables|&Recruitment|&Costing|&Cost Type
    {32945},                // &Tables|&Recruitment|&Costing|Analysis Code &1
    {32946},                // &Tables|&Recruitment|&Costing|Analysis Code &2
    {32942},                // &Tables|&Recruitment|Advertising &Provider
    {32943},                // &Tables|&Recruitment|&Source
    {0, "&Tables|-"},
    {32893}, // &Tables|&Payroll Export
    {32959}, // &Tables|Company Detai&ls
    {32894}, // &Tables|S&ystem Parameters
    {0, "&Tables|-"},
    {ID_USER_MAINTENANCE},           // &Tables|Sec&urity|&User Maintenance
    {ID_ACCESS_PROFILE_MAINTENANCE}, // &Tables|Sec&urity|&Access Profile Maintenance
    {32985},                         // &Tables|Sec&urity|&Diary Access Maintenance
    {32888},                         // &Tables|D&ocument Maintenance|&Personnel|Document &Groups
    {32887},                         // &Tables|D&ocument Maintenance|&Personnel|&Standard Documents
    {32924},                         // &Tables|D&ocument Maintenance|&Recruitment|&Standard Documents

    // &View
    {ID_VIEW_TOOLBAR},    // &View|&Toolbar
    {ID_VIEW_STATUS_BAR}, // &View|&Status Bar
    {0, "&View|-"},
    {ID_HOLIDAY_CARD},               // &View|&Attendance|&Holiday Card
    {ID_HOLIDAY_YEAR_PLANNER},       // &View|&Attendance|Holiday &Year Planner
    {ID_EMPLOYEE_ATTENDANCE_RECORD}, // &View|&Attendance|Employee &Attendance Record
    {ID_OPEN_ABSENCE_CONFLICTS},     // &View|&Attendance|&Open Absence Conflicts
    {ID_PERSONNEL_ACTION_DIARY},     // &View|D&iaries|Personnel &Action Diary
    {32892},                         // &View|D&iaries|&Course Diary
    {32933},                         // &View|D&iaries|C&ourse Action Diary
    {32934},                         // &View|D&iaries|&Delegate Action Diary
    {32922},                         // &View|D&iaries|&Recruitment Diary
    {0, "&View|-"},
    {ID_SCREEN_DESIGNER_COMMAND}, // &View|Screen &Designer
    {ID_SHOW_GRID_COMMAND},       // &View|Show &Grid

    // &Reports
    {ID_EMPLOYEE_DETAILS_REPORT},    // &Reports|&Employee Reports|Employee &Details
    {32794},                         // &Reports|&Employee Reports|&Internal Phone List
    {32852},                         // &Reports|&Employee Reports|&Phone List by Dept/Loc
    {32801},                         // &Reports|&Employee Reports|&Emergency Contact List
    {32817},                         // &Reports|&Employee Reports|&Notes
    {32853},                         // &Reports|&Holidays and Absences|Holiday &Card Report
    {32854},                         // &Reports|&Holidays and Absences|Holiday &List by Employee
    {32871},                         // &Reports|&Holidays and Absences|Holiday List by &Date
    {32818},                         // &Reports|&Holidays and Absences|&Absence Analysis
    {ID_EMPLOYEE_ATTENDANCE_REPORT}, // &Reports|&Holidays and Absences|Emplo&yee Attendance
    {32856},                         // &Reports|&Holidays and Absences|Absence &Summary
    {32857},                         // &Reports|&Holidays and Absences|Absence Summary by &Reason
    {32982},                         // &Reports|&Holidays and Absences|Open &Ended Absences
    {32812},                         // &Reports|&Pay and Benefits|&Pay Details Report
    {32897},                         // &Reports|&Pay and Benefits|&Job Details Report
    {32837},                         // &Reports|&Pay and Benefits|&Employment Details Report
    {32803},                         // &Reports|&Pay and Benefits|&Benefits List
    {32813},                         // &Reports|&Pay and Benefits|&Company Car
    {32814},                         // &Reports|&Analysis Reports|&Leaver Analysis
    {32858},                         // &Reports|&Analysis Reports|L&eaver Analysis Summary
    {32870},                         // &Reports|&Analysis Reports|&Gender Mix Report
    {32860},                         // &Reports|&Analysis Reports|E&thnic Representation
    {32861},                         // &Reports|&Analysis Reports|&Disabled Representation
    {32862},                         // &Reports|&Analysis Reports|&Age Profile
    {32863},                         // &Reports|&Analysis Reports|&Staff Turnover
    {32815},                         // &Reports|&Analysis Reports|Length Of Se&rvice
    {32864},                         // &Reports|&Disciplinary and Grievances|&Grievance Report
    {32868},                         // &Reports|&Disciplinary and Grievances|&Disciplinary Report
    {32866},                         // &Reports|&Disciplinary and Grievances|G&rievance Summary Report
    {32869},                         // &Reports|&Disciplinary and Grievances|D&isciplinary Summary Report
    {32838},                         // &Reports|&Management Reports|&Management Report
    {32909},                         // &Reports|&Management Reports|&Post Details
    {32910},                         // &Reports|&Management Reports|P&ost Details Summary
    {32816},                         // &Reports|S&kills Analysis|&Training
    {ID_QUALIFICATIONS_REPORT},      // &Reports|S&kills Analysis|&Qualifications
    {32905},                         // &Reports|S&kills Analysis|S&kills Matching
    {ID_TRAINING_DETAILS_REPORT},    // &Reports|Emp&loyee Training|&Training Details
    {ID_TRAINING_NEEDS_REPORT},      // &Reports|Emp&loyee Training|T&raining Needs
    {32920},                         // &Reports|&Training Administration|&Standard Courses
    {32921},                         // &Reports|&Training Administration|&Course Booking
    {32919},                         // &Reports|&Training Administration|&Training Budget
    {32930},                         // &Reports|&Training Administration|C&ost Analysis Summary
    {ID_COST_DETAIL_REPORT},         // &Reports|&Training Administration|Cost &Detail
    {ID_COURSE_DELEGATES_REPORT},    // &Reports|&Training Administration|Co&urse Delegates
    {32936},                         // &Reports|&Training Administration|St&andard Training Needs
    {32966},                         // &Reports|Re&cruitment|&Financial Summary|&Cost Type Analysis
    {32948},                         // &Reports|Re&cruitment|&Financial Summary|&Vacancy Cost Details
    {32968},                         // &Reports|Re&cruitment|&Financial Summary|Cost T&ype Analysis by Vacancy
    {32947},                         // &Reports|Re&cruitment|&Financial Summary|&Analysis Code Summary
    {32949},                         // &Reports|Re&cruitment|&Financial Summary|Cost Type Analysis &Summary
    {32967},                         // &Reports|Re&cruitment|&Financial Summary|Cost Type Analysis &by Vacancy Summary
    {32971},                         // &Reports|Re&cruitment|&Administration|&Gender Mix Report
    {32973},                         // &Reports|Re&cruitment|&Administration|&Vacancy Details Report
    {32972},                         // &Reports|Re&cruitment|&Administration|Vacancy &Summary Report
    {32975},                         // &Reports|Re&cruitment|&Administration|&Disabled Representation Report
    {32979},                         // &Reports|Re&cruitment|&Administration|&Ethnic Representation Report
    {32981},                         // &Reports|Re&cruitment|&Administration|&Age Profile Report
    {0, "&Reports|-"},
    {32850}, // &Reports|E&xport Organisation Chart
    {32911}, // &Reports|Export Post &Organisation Chart
    {0, "&Reports|-"},
    {ID_USER_DEFINED_REPORT}, // &Reports|&User Defined Report...
    {ID_REPORT_DESIGNER},     // &Reports|Report Desi&gner
    {ID_RUN_QUERY_TOOL},      // &Reports|Kestro Ans&wers

    // &Charts
    {32872}, // &Charts|&Gender Mix
    {32874}, // &Charts|Gender Mix by &Dept/Loc
    {32875}, // &Charts|&Ethnic Representation
    {32876}, // &Charts|Ethnic Representation &by Dept/Loc
    {32879}, // &Charts|Ethnic &Mix Chart
    {32877}, // &Charts|D&isabled Representation
    {32878}, // &Charts|Disabled Representation b&y Dept/Loc
    {32880}, // &Charts|&Age Profile Chart
    {0, "&Charts|-"},
    {ID_CHART_PARAMETERS}, // &Charts|&Parameters...

    // &Updates
    {32841}, // &Updates|&Global Pay Change|&Salary
    {32908}, // &Updates|&Global Pay Change|&Grade
    {32890}, // &Updates|&Payroll|&Export
    {32891}, // &Updates|&Payroll|&Import
    {32896}, // &Updates|&Holidays|&Close Holiday Year
    {32993}, // &Updates|&Holidays|&Allocate Holidays
    {32984}, // &Updates|&Reports To

    // &Documents
    {32986}, // &Documents|&Personnel|&Mail Merge
    {32923}, // &Documents|&Recruitment|&Mail Merge Queue

    // &Window
    {ID_WINDOW_CASCADE},   // &Window|&Cascade
    {ID_WINDOW_TILE_HORZ}, // &Window|&Tile
    {ID_WINDOW_ARRANGE},   // &Window|&Arrange Icons

    // &Help
    {ID_HELP_FINDER}, // &Help|&Help Topics
    {0, "&Help|-"},
    {ID_HELP_FAQ},          // &Help|&Frequently Asked Questions
    {ID_HELPDESK},          // &Help|Help&desk
    {ID_CHECK_FOR_UPDATES}, // &Help|Check for &Updates
    {0, "&Help|-"},
    {ID_APP_ABOUT}, // &Help|&About Kestro Personnel...

    // On no menu: toolbar buttons and accelerators.
    {ID_HOLIDAY_CARD_EMPLOYEE},
    {ID_PREVIOUS_EMPLOYEE},
    {ID_NEXT_EMPLOYEE},
    {ID_CONTEXT_HELP},
    {ID_HELP},
    {ID_DEFAULT_HELP},
    {ID_NEXT_PANE},
    {ID_PREV_PANE},
    {ID_GENERATE_RANDOM_APPLICANTS},
    {ID_DESIGNER_EDIT},
    {ID_DESIGNER_LABEL},
    {ID_DESIGNER_COMBO},
    {ID_DESIGNER_GROUP},
    {ID_CUSTOMIZE},
};

// The buttons of the Standard toolbar in order, 0 for a separator.
const int kToolBarButtons[] = {
    ID_NEW_EMPLOYEE,
    ID_EMPLOYEE_MAINTENANCE,
    0,
    ID_SAVE,
    ID_CANCEL,
    ID_DELETE_EMPLOYEE,
    0,
    ID_HOLIDAY_CARD_EMPLOYEE,
    ID_EMPLOYEE_ATTENDANCE_RECORD,
    0,
    ID_PERSONNEL_ACTION_DIARY,
    0,
    ID_FILE_PRINT_PREVIEW,
    ID_FILE_PRINT,
    0,
    ID_PREVIOUS_EMPLOYEE,
    ID_NEXT_EMPLOYEE,
    0,
    ID_APP_ABOUT,
    ID_CONTEXT_HELP,
};

} // namespace

std::span<const CMenuLine> MainMenuLayout()
{
    return kMainMenu;
}

std::span<const int> MainToolBarButtons()
{
    return kToolBarButtons;
}
