/*
 * Writes a page's class name from the page table, or a value outside the enum as EEmpPage(29).
 */
#include "EmpWindowTypes.h"

#include "employee/EmpWindowRules.h"

#include <ostream>

void PrintTo(EEmpPage page, std::ostream* os)
{
    const int i = static_cast<int>(page);
    if (i >= 0 && i < kEmpPageCount)
        *os << EmpPageSpecOf(page).pageClass;
    else
        *os << "EEmpPage(" << i << ')';
}
