/*
 * Connects the holiday code to the rest of the program by handing over callbacks: deleters for the
 * two employee holiday tables, the overlap finder, the employee window's holidays page and the
 * factory of the profile year list.
 */
#include "HolidayRegistration.h"

#include "EmpHolYearSet.h"
#include "HolProfileYearSet.h"
#include "HolProfileYearList.h"
#include "HolSet.h"
#include "HolidaysPage.h"

#include "app/WindowRegistry.h"

#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "employee/EmployeeStore.h"
#include "framework/RecordExchange.h"

void RegisterHolidays(CWindowRegistry& registry)
{
    RegisterHolidayProfileStrings();
    SetEmployeeRowsDeleter(QStringLiteral("[e-hols]"), DeleteEmployeeHolidaysChecked);
    SetEmployeeRowsDeleter(QStringLiteral("[e-holyear]"), DeleteEmployeeHolidayYearsChecked);
    SetOverlapFinder(BookingKind::Holiday, FindOverlappingHoliday);
    SetEmpPageFactory(EEmpPage::Holidays, [](CEmpView&) -> CBasePage* { return new CEmpPage17; });
    registry.SetViewFactory("CHolProfileYearList", [](CDocument*, QWidget* frame) -> QWidget* {
        auto* view = new CHolProfileYearList(frame);
        // The factory runs the initial update itself, before the caller receives the view.
        view->OnInitialUpdate();
        return view;
    });
}
