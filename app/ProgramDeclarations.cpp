/*
 * Joins the window kinds and commands that each area declares into program-wide tables and
 * installs them. The window kinds are put together at compile time from the included .inc files,
 * the commands at run time from each area's function. InstallProgramDeclarations passes both on
 * and returns the faults found while composing the commands.
 */
#include "ProgramDeclarations.h"

#include "app/AppRegistration.h"
#include "app/MainMenu.h"
#include "attendance/AttendanceRegistration.h"
#include "diary/DiaryRegistration.h"
#include "documents/DocumentsRegistration.h"
#include "employee/EmployeeRegistration.h"
#include "framework/CommandTable.h"
#include "framework/WindowKind.h"
#include "framework/WindowRegistry.h"
#include "holidays/HolidaysRegistration.h"
#include "lookups/LookupsRegistration.h"
#include "pay/PayRegistration.h"
#include "recruitment/RecruitmentRegistration.h"
#include "reports/ReportsRegistration.h"
#include "training/TrainingRegistration.h"
#include "updates/UpdatesRegistration.h"

#include <vector>

std::span<const CWindowKind> ProgramWindowKinds()
{
    using namespace WindowKindLine;
    // KESTRO_WINDOW_KIND is defined as the row macro just for these includes, so each declaration
    // in them becomes one array element. A new area needs its include here and its function in
    // AreaCommandRows.
    static constexpr CWindowKind lines[] = {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_ROW
#include "app/AppWindowKinds.inc"
#include "attendance/AttendanceWindowKinds.inc"
#include "diary/DiaryWindowKinds.inc"
#include "documents/DocumentsWindowKinds.inc"
#include "employee/EmployeeWindowKinds.inc"
#include "holidays/HolidaysWindowKinds.inc"
#include "lookups/LookupsWindowKinds.inc"
#include "pay/PayWindowKinds.inc"
#include "recruitment/RecruitmentWindowKinds.inc"
#include "reports/ReportsWindowKinds.inc"
#include "training/TrainingWindowKinds.inc"
#include "updates/UpdatesWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
    };
    // Made by the compiler: a number taken twice or skipped stops the build here.
    static constexpr auto kinds = WindowKindsInOrder(lines);
    // The span points into static storage and stays valid after the return.
    return kinds;
}

std::span<const std::span<const CCommandSpec>> AreaCommandRows()
{
    // Static because the returned span refers to this array and does not copy it.
    static const std::span<const CCommandSpec> rows[] = {
        AppCommands(),         AttendanceCommands(), DiaryCommands(),    DocumentsCommands(),
        EmployeeCommands(),    HolidaysCommands(),   LookupsCommands(),  PayCommands(),
        RecruitmentCommands(), ReportsCommands(),    TrainingCommands(), UpdatesCommands(),
    };
    return rows;
}

QStringList InstallProgramDeclarations()
{
    SetWindowKinds(ProgramWindowKinds());
    QStringList faults;
    std::vector<CCommandSpec> commands = ComposeCommands(MainMenuLayout(), AreaCommandRows(), faults);
    const std::span<const int> buttons = MainToolBarButtons();
    // Runs even when faults were found, so the caller must check the returned list before going
    // on. The buttons are copied from their span into a vector of their own.
    SetMainFrameCommands(std::move(commands), std::vector<int>(buttons.begin(), buttons.end()));
    return faults;
}
