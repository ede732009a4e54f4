#include "HolidayRegistration.h"

#include "EmpHolYearSet.h"
#include "HolProfileYearSet.h"
#include "HolProfileYearList.h"
#include "HolSet.h"
#include "HolidaysPage.h"

#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "employee/EmployeeStore.h"
#include "framework/AreaContext.h"
#include "framework/RecordExchange.h"
#include "framework/WindowKindNames.h"

void RegisterHolidaysArea(CAreaContext& context)
{
    RegisterHolidayProfileStrings();
    SetEmployeeRowsDeleter(QStringLiteral("[e-hols]"), DeleteEmployeeHolidaysChecked);
    SetEmployeeRowsDeleter(QStringLiteral("[e-holyear]"), DeleteEmployeeHolidayYearsChecked);
    SetOverlapFinder(BookingKind::Holiday, FindOverlappingHoliday);
    SetEmpPageFactory(EEmpPage::Holidays, [](CEmpView&) -> CBasePage* { return new CEmpPage17; });
    context.AddWindowKind(WindowKind::HolProfileYearList, [](CDocument*, QWidget* frame) -> QWidget* {
        auto* view = new CHolProfileYearList(frame);
        view->OnInitialUpdate();
        return view;
    });
}
