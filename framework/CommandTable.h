#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

// Command ids of the main frame that code outside its area names. The rest are written only in
// their area's command rows (AREA/<Area>Commands.inc) and the menu layout (app/MainMenu.cpp).
enum : int {
    ID_TITLE_MAINTENANCE = 32771,
    ID_NEW_EMPLOYEE = 32788,
    ID_EMPLOYEE_MAINTENANCE = 32789,
    ID_PREVIOUS_EMPLOYEE = 32791,
    ID_NEXT_EMPLOYEE = 32792,
    ID_SAVE = 32796,
    ID_CANCEL = 32797,
    ID_HOLIDAY_CARD = 32804,
    ID_DELETE_EMPLOYEE = 32805,
    ID_PERSONNEL_ACTION_DIARY = 32806,
    ID_CHANGE_PASSWORD = 32809,
    ID_USER_MAINTENANCE = 32819,
    ID_COST_DETAIL_REPORT = 32820,
    ID_ACCESS_PROFILE_MAINTENANCE = 32824,
    ID_HOLIDAY_YEAR_PLANNER = 32827,
    ID_EMPLOYEE_ATTENDANCE_RECORD = 32834,
    ID_EMPLOYEE_ATTENDANCE_REPORT = 32839,
    ID_EMPLOYEE_DETAILS_REPORT = 32840,
    ID_DESIGNER_EDIT = 32842,
    ID_DESIGNER_LABEL = 32843,
    ID_DESIGNER_COMBO = 32844,
    ID_DESIGNER_GROUP = 32845,
    ID_CUSTOMIZE = 35001,
    ID_SCREEN_DESIGNER_COMMAND = 32846,
    ID_SHOW_GRID_COMMAND = 32847,
    ID_CHART_PARAMETERS = 32873,
    ID_RUN_QUERY_TOOL = 32881,
    ID_QUALIFICATIONS_REPORT = 32904,
    ID_DIARY_TRAINING_COURSE = 32912,
    ID_TRAINING_DETAILS_REPORT = 32917,
    ID_TRAINING_NEEDS_REPORT = 32918,
    ID_COURSE_DELEGATES_REPORT = 32925,
    ID_GENERATE_RANDOM_APPLICANTS = 32941,
    ID_USER_DEFINED_REPORT = 32960,
    ID_REPORT_DESIGNER = 32961,
    ID_HOLIDAY_CARD_EMPLOYEE = 32963,
    ID_OPEN_ABSENCE_CONFLICTS = 32983,
    ID_HELP_FAQ = 32994,
    ID_HELPDESK = 32995,
    ID_CHECK_FOR_UPDATES = 32996,
    // The framework's commands.
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_FINDER = 57667,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_DEFAULT_HELP = 57671,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// How a command's update handler decides, beyond its profile flag and the open-window
// test that apply unless a rule says otherwise.
enum ECommandRule : unsigned {
    CR_NONE = 0,
    CR_NO_WINDOW_TEST = 1u << 0, // the flag alone decides (dialogs, charts, outside programs)
    CR_OTHER_TRAINING = 1u << 1, // after its own flag, OtherKestroTrainingScreens
    CR_ONE_OR_TWO = 1u << 2,     // a page column that disables at 1 or 2 (any other flag: at non-zero)
    CR_CUT_PAGE = 1u << 3,       // the open-window test cuts " - Page " from the titles
    CR_ABSENCE_BUSY = 1u << 4,   // disabled while the open-ended absence update runs
    CR_PARAM_NEW = 1u << 5,      // the view parameter becomes "NEW" before the window opens
    CR_ALL_EMPLOYEES = 1u << 6,  // the record id becomes 0 (all employees) before the window opens
    CR_ACTIVE_VIEW = 1u << 7,    // only the active window handles it; disabled without one that does
    CR_SUBSYSTEM = 1u << 8,      // its handler belongs to the area that owns it and is installed by it
    CR_ONCE = 1u << 9,           // the handler itself does nothing while the command's window is open
    CR_FRAME = 1u << 10,         // the main frame's own handler
};

// One command of the main frame: menu item, toolbar button or accelerator.
struct CCommandSpec {
    int nID;               // 0 for a menu separator
    const char* pszMenu;   // "Tables|Company|&Departments": the pop-ups and the item's caption; nullptr on no menu
    const char* pszTitle;  // the title of the window it opens (its string's text after the line feed)
    const char* pszView;   // the view class of the window kind it opens
    const char* pszFlag;   // the [v-profile] column that disables it
    unsigned nRules;       // ECommandRule
    const char* pszTable;  // the lookup table a generic lookup window opens
    const char* pszPrompt; // the status-bar prompt while the item is highlighted
    const char* pszShortcut;
    const char* pszParam = nullptr; // the view parameter (the window's mode) it opens its window in
};

// The short names an area's command rows are written with (AREA/<Area>Commands.inc, one
// CCommandSpec initializer a line), in scope where the area makes its rows:
//
//   std::span<const CCommandSpec> TrainingCommands()
//   {
//       using namespace CommandRow;
//       static constexpr CCommandSpec commands[] = {
//   #include "training/TrainingCommands.inc"
//       };
//       return commands;
//   }
namespace CommandRow {
inline constexpr unsigned NOWIN = CR_NO_WINDOW_TEST;
inline constexpr unsigned TRAIN = CR_OTHER_TRAINING;
inline constexpr unsigned CUT = CR_CUT_PAGE;
inline constexpr unsigned BUSY = CR_ABSENCE_BUSY;
inline constexpr unsigned NEW = CR_PARAM_NEW;
inline constexpr unsigned ALLEMP = CR_ALL_EMPLOYEES;
inline constexpr unsigned VIEW = CR_ACTIVE_VIEW;
inline constexpr unsigned SUB = CR_SUBSYSTEM;
inline constexpr unsigned ONCE = CR_ONCE;
inline constexpr unsigned FRAME = CR_FRAME;
inline constexpr const char* N = nullptr;
} // namespace CommandRow

// One place of the main frame's layout: a command by its id, or a separator (nID 0) in the
// pop-up pszSeparator names ("&File|-"). The layout lists the menus' items in the order they
// show, then the commands on no menu (toolbar buttons, accelerators).
struct CMenuLine {
    int nID;
    const char* pszSeparator = nullptr;
};

// The commands in the layout's order, each area's row at its place. What does not fit is
// told in faults, one text each: a place whose id no area declares, a row the layout has no
// place for, an id declared or placed twice.
std::vector<CCommandSpec> ComposeCommands(std::span<const CMenuLine> layout,
                                          std::span<const std::span<const CCommandSpec>> areaRows, QStringList& faults);

// Every command, menu by menu, in menu order: what the program installed before making its
// main frame.
std::span<const CCommandSpec> MainFrameCommands();
const CCommandSpec* FindCommand(int nID);
// The row of nID among rows; null for 0 or an id they do not have.
const CCommandSpec* FindCommandIn(std::span<const CCommandSpec> rows, int nID);
// The buttons of the Standard toolbar in order, 0 for a separator.
std::span<const int> StandardToolBarButtons();
// Installs the program's commands and toolbar buttons.
void SetMainFrameCommands(std::vector<CCommandSpec> commands, std::vector<int> toolBarButtons);

// Registers "prompt\ntitle" for every command that has no string yet, so the command
// titles and prompts come from the string table like every other text.
void RegisterCommandStrings();

// The title of command nID, as the window it opens is called.
QString GetCommandTitle(unsigned nID);

// Whether a child window's text names the title: byte-wise and whole, after cutting the
// text at " - Page " when cutPage is set.
bool TitleMatches(const QString& windowText, const QString& title, bool cutPage);

// What the update handler of a command looks at.
struct CCommandState {
    std::function<int(const QString& column)> profileFlag;
    // A window with this title is open.
    std::function<bool(const QString& title, bool cutPage)> windowOpen;
    bool absenceUpdateRunning = false;
    // Something can carry the command out: its window kind, its installed handler.
    bool available = true;
};

// The profile alone disables the command.
bool ProfileDisables(const CCommandSpec& spec, const std::function<int(const QString&)>& profileFlag);
// The update handler's answer: enabled or disabled.
bool IsCommandEnabled(const CCommandSpec& spec, const CCommandState& state);
