#pragma once

#include "employee/tests/EmployeeGlobals.h"
#include "framework/CodeHolds.h"
#include "lookups/CodeLists.h"
#include "recruitment/ApplicantWindow.h"
#include "recruitment/RecruitmentPages.h"
#include "recruitment/VXMergeFile.h"
#include "testsupport/GlobalsScope.h"
#include "training/CourseSelection.h"

// Keeps, in `scope`, every global that the registrations of the areas these tests join set
// beyond the window registry and the frame a test gives them: the employee window's (see
// KeepEmployeeGlobals), the recruitment windows' pages and hooks, the openers between areas and the
// declared code lists.
inline void KeepAreaGlobals(TestGlobalsScope& scope)
{
    KeepEmployeeGlobals(scope);
    const EmployeeLookup lookup = SetEmployeeLookup({});
    SetEmployeeLookup(lookup);
    scope.OnEnd([lookup] { SetEmployeeLookup(lookup); });
    scope.Keep(ApplicantWindowHooks());
    scope.Keep(RecruitmentPageFactories());
    scope.Keep(MailMergeOpener());
    scope.Keep(CourseWindowOpener());
    scope.Keep(DeclaredCodeLists());
}
