#include "HolidayRegistration.h"

#include "EmpHolYearSet.h"
#include "HolProfileYearSet.h"
#include "HolSet.h"

#include "employee/EmployeeStore.h"
#include "framework/RecordExchange.h"

void RegisterHolidays()
{
    RegisterHolidayProfileStrings();
    SetEmployeeRowsDeleter(QStringLiteral("[e-hols]"), DeleteEmployeeHolidaysChecked);
    SetEmployeeRowsDeleter(QStringLiteral("[e-holyear]"), DeleteEmployeeHolidayYearsChecked);
    SetOverlapFinder(BookingKind::Holiday, FindOverlappingHoliday);
}
