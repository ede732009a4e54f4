#pragma once

#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "employee/EmployeeStore.h"
#include "employee/EmployeeWindows.h"
#include "framework/AppHooks.h"
#include "framework/CurrencyEdit.h"
#include "framework/RecordExchange.h"
#include "testsupport/GlobalsScope.h"

// Keeps, in `scope`, what the areas' registrations set in the employee window and the records
// below it: its page factories, the rows deleters of the employee delete, the overlap finders
// of the bookings, the hooks between the employee windows and the other areas, and the
// program's hooks. A test that registers an area keeps these first, so that the pages and
// hooks it joined leave with it.
inline void KeepEmployeeGlobals(TestGlobalsScope& scope)
{
    for (int page = 0; page < kEmpPageCount; ++page) {
        const auto kind = static_cast<EEmpPage>(page);
        scope.Keep([kind] { return GetEmpPageFactory(kind); },
                   [kind](EmpPageFactory factory) { SetEmpPageFactory(kind, std::move(factory)); });
    }
    // The setters below hand back what they replaced: set it straight back, and again at the end.
    for (const EmployeeCascadeTable& entry : EmployeeCascadeTables()) {
        const QString table = entry.table;
        const EmployeeRowsDeleter current = SetEmployeeRowsDeleter(table, {});
        SetEmployeeRowsDeleter(table, current);
        scope.OnEnd([table, current] { SetEmployeeRowsDeleter(table, current); });
    }
    for (const BookingKind kind : {BookingKind::Training, BookingKind::Holiday, BookingKind::Absence}) {
        const OverlapFinder current = SetOverlapFinder(kind, {});
        SetOverlapFinder(kind, current);
        scope.OnEnd([kind, current] { SetOverlapFinder(kind, current); });
    }
    const std::function<void()> changed = CCurrencyEditEx::SetDocumentChangedHandler({});
    CCurrencyEditEx::SetDocumentChangedHandler(changed);
    scope.OnEnd([changed] { CCurrencyEditEx::SetDocumentChangedHandler(changed); });

    scope.Keep(AppHooks());
    scope.Keep(EmployeeWindowHooks());
    scope.Keep(EmployeeLookupHooks());
}
