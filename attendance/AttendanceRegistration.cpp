/*
 * Connects the attendance windows, the conflicts command and the employee window's hook to the
 * application. A window factory receives no employee, so OpenAttendanceRecord leaves the id in
 * NextAttendanceEmployee and the record's factory picks it up there.
 */
#include "AttendanceRegistration.h"

#include "attendance/AttendanceWindowKinds.h"
#include "attendance/EARForm.h"
#include "attendance/OpenEndedAbsenceDlg.h"
#include "attendance/OpenEndedAbsenceListView.h"
#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "framework/AreaContext.h"
#include "framework/CommandTable.h"
#include "framework/ViewFactory.h"

namespace {
enum : int { ID_OPEN_ABSENCE_CONFLICTS_COMMAND = 32983 };
}

void RegisterAttendanceArea(CAreaContext& context, const CAbsenceUpdateLinks& links)
{
    CAbsenceUpdateLinks joined = links;
    if (!joined.mainWindow)
        joined.mainWindow = context.MainWindow();
    AbsenceUpdateLinks() = joined;
    AbsenceConflictCriteria() = CAbsenceConflictCriteria{};

    context.AddWindowKind(WindowKind::OpenEndedAbsenceListView, TitledViewFactory<COpenEndedAbsenceListView>(context));
    // The command captures the context by reference and SetAttendanceContext keeps its address, so
    // the context has to outlive both.
    context.AddCommand(ID_OPEN_ABSENCE_CONFLICTS_COMMAND, [&context] { OnOpenAbsenceConflicts(context.MainWindow()); });

    SetAttendanceContext(&context);
    context.AddWindowKind(WindowKind::EARForm, [](CDocument*, QWidget* frame) -> QWidget* {
        const long empId = NextAttendanceEmployee();
        auto* form = new CEARForm(empId, frame);
        // Registered before the first update, which can stop at a message box, so that a lookup by
        // employee already finds this form.
        RegisterOpenAttendanceRecord(empId, form);
        form->OnInitialUpdate();
        return form;
    });
    EmployeeWindowHooks().openAttendanceRecord = OpenAttendanceRecord;
}

std::span<const CCommandSpec> AttendanceCommands()
{
    using namespace CommandRow;
    // Static, because the returned span only points at the rows.
    static constexpr CCommandSpec commands[] = {
#include "attendance/AttendanceCommands.inc"
    };
    return commands;
}
