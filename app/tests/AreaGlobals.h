#pragma once

#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "employee/EmployeeStore.h"
#include "employee/EmployeeWindows.h"
#include "framework/AppHooks.h"
#include "framework/CurrencyEdit.h"
#include "framework/RecordExchange.h"
#include "lookups/CodeLists.h"
#include "recruitment/ApplicantWindow.h"
#include "recruitment/RecruitmentPages.h"
#include "recruitment/VXMergeFile.h"
#include "testsupport/GlobalsScope.h"
#include "training/CourseSelection.h"

// Keeps, in `scope`, every global that the registrations of the areas these tests join set
// beyond the window registry and the frame a test gives them: the employee window's page factories, its rows
// deleters and overlap finders, the hooks between the areas and their openers. A test that
// registers areas keeps these first, so that the pages and hooks it joined leave with it.
inline void KeepAreaGlobals(TestGlobalsScope& scope)
{
    for (int page = 0; page < kEmpPageCount; ++page) {
        const auto kind = static_cast<EEmpPage>(page);
        scope.Keep([kind] { return GetEmpPageFactory(kind); },
                   [kind](EmpPageFactory factory) { SetEmpPageFactory(kind, std::move(factory)); });
    }
    for (const EmployeeCascadeTable& entry : EmployeeCascadeTables()) {
        const QString table = entry.table;
        EmployeeRowsDeleter current = SetEmployeeRowsDeleter(table, {});
        SetEmployeeRowsDeleter(table, current);
        scope.OnEnd([table, current] { SetEmployeeRowsDeleter(table, current); });
    }
    for (const BookingKind kind : {BookingKind::Training, BookingKind::Holiday, BookingKind::Absence}) {
        OverlapFinder current = SetOverlapFinder(kind, {});
        SetOverlapFinder(kind, current);
        scope.OnEnd([kind, current] { SetOverlapFinder(kind, current); });
    }
    EmployeeLookup lookup = SetEmployeeLookup({});
    SetEmployeeLookup(lookup);
    scope.OnEnd([lookup] { SetEmployeeLookup(lookup); });
    std::function<void()> changed = CCurrencyEditEx::SetDocumentChangedHandler({});
    CCurrencyEditEx::SetDocumentChangedHandler(changed);
    scope.OnEnd([changed] { CCurrencyEditEx::SetDocumentChangedHandler(changed); });

    scope.Keep(AppHooks());
    scope.Keep(EmployeeWindowHooks());
    scope.Keep(EmployeeLookupHooks());
    scope.Keep(ApplicantWindowHooks());
    scope.Keep(RecruitmentPageFactories());
    scope.Keep(MailMergeOpener());
    scope.Keep(CourseWindowOpener());
}
