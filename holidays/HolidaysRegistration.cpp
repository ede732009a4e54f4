/*
 * Connects the holiday code to the rest of the program by handing functions to its registries, so
 * the windows and pages are built later, when a registered callback runs. Row deleters, the
 * overlap finder, page factories and the card's hooks go to the employee side, while window kinds
 * and the planner command go to the context. Some of the callbacks keep a reference to the
 * context, so it must outlive them.
 */
#include "HolidaysRegistration.h"

#include "EmpHolYearSet.h"
#include "EmpPageInitialHoliday.h"
#include "HolProfileYearList.h"
#include "HolProfileYearSet.h"
#include "HolSet.h"
#include "HolYearClose.h"
#include "HolidayCard.h"
#include "HolidayCardReport.h"
#include "HolidayPlannerSelectDlg.h"
#include "HolidayProfilesPage.h"
#include "HolidaysPage.h"
#include "TimelineView.h"

#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "employee/EmployeeStore.h"
#include "employee/EmployeeWindows.h"
#include "framework/AreaContext.h"
#include "framework/CommandTable.h"
#include "framework/OrvaneDoc.h"
#include "framework/RecordExchange.h"
#include "framework/ViewFactory.h"
#include "holidays/HolidaysWindowKinds.h"
#include "reportengine/ReportView.h"

void RegisterHolidaysArea(CAreaContext& context)
{
    RegisterHolidayProfileStrings();
    SetEmployeeRowsDeleter(QStringLiteral("[e-hols]"), DeleteEmployeeHolidaysChecked);
    SetEmployeeRowsDeleter(QStringLiteral("[e-holyear]"), DeleteEmployeeHolidayYearsChecked);
    SetOverlapFinder(BookingKind::Holiday, FindOverlappingHoliday);
    SetEmpPageFactory(EEmpPage::Holidays, [](CEmpView&) -> CBasePage* { return new CHolidaysPage; });
    SetEmpPageFactory(EEmpPage::InitialHoliday, [](CEmpView&) -> CBasePage* { return new CEmpPageInitialHoliday; });
    SetEmpPageFactory(EEmpPage::HolidayProfiles, [](CEmpView&) -> CBasePage* { return new CHolidayProfilesPage; });
    context.AddWindowKind(WindowKind::HolYearClose, TitledViewFactory<CHolYearClose>(context));
    // The title and the parameter are read when a window is made, not at registration, so a
    // command has to set them before it opens the window.
    context.AddWindowKind(WindowKind::TimelineView, [&context](CDocument* document, QWidget* frame) -> QWidget* {
        // The document keeps the command's parameter as its mode; the planner reads the filter.
        if (auto* doc = qobject_cast<COrvaneDoc*>(document))
            doc->m_strMode = context.GetViewParam();
        auto* view = new CTimelineView(frame);
        view->OnInitialUpdate(context.GetViewTitle());
        return view;
    });
    context.AddCommand(ID_HOLIDAY_YEAR_PLANNER, [&context] {
        OnViewHolidayPlanner(context.MainWindow(), [&context] {
            // Set before the window is opened, since a view factory reads the context while it
            // runs.
            context.SetViewParam(QStringLiteral("VIEWHOLPLANNER"));
            context.OpenCommandWindow(ID_HOLIDAY_YEAR_PLANNER);
        });
    });
    context.AddWindowKind(WindowKind::HolProfileYearList, ViewFactory<CHolProfileYearList>());
    // The holiday card: one window per employee, opened from the employee lookup, the
    // search and the employee window; its closing is forgotten by the start-up's chain.
    context.AddWindowKind(WindowKind::RepHol, CreateHolidayCardView);
    // The lookup and the employee window get the same function, so both open the card by one path.
    EmployeeLookupHooks().openHolidayCard = CRepHol::OpenHolidayCard;
    EmployeeWindowHooks().openHolidayCard = CRepHol::OpenHolidayCard;
    context.AddWindowKind(WindowKind::RepHolidayCard, TitledViewFactory<CRepHolidayCard>(context));
}

std::span<const CCommandSpec> HolidaysCommands()
{
    using namespace CommandRow;
    // Static storage keeps the rows alive after the return: the span refers to them and copies
    // nothing.
    static constexpr CCommandSpec commands[] = {
#include "holidays/HolidaysCommands.inc"
    };
    return commands;
}
