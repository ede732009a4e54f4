#include "HolidayRegistration.h"

#include "EmpHolYearSet.h"
#include "HolProfileYearSet.h"
#include "HolProfileYearList.h"
#include "HolSet.h"
#include "EmpPageInitialHoliday.h"
#include "HolidaysPage.h"
#include "HolYearClose.h"
#include "HolidayProfilesPage.h"

#include "app/OrvaneApp.h"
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
    SetEmpPageFactory(EEmpPage::InitialHoliday, [](CEmpView&) -> CBasePage* { return new CEmpPageInitialHoliday; });
    SetEmpPageFactory(EEmpPage::HolidayProfiles, [](CEmpView&) -> CBasePage* { return new CEmpPage24; });
    registry.SetViewFactory("CHolYearClose", [](CDocument*, QWidget* frame) -> QWidget* {
        auto* view = new CHolYearClose(frame);
        if (const COrvaneApp* app = COrvaneApp::Get(); app && !app->GetViewTitle().isEmpty())
            view->SetDocumentTitle(app->GetViewTitle());
        view->OnInitialUpdate();
        return view;
    });
    registry.SetViewFactory("CHolProfileYearList", [](CDocument*, QWidget* frame) -> QWidget* {
        auto* view = new CHolProfileYearList(frame);
        view->OnInitialUpdate();
        return view;
    });
}
