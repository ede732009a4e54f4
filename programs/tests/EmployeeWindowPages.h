#pragma once

// The employee window as the start-up tests open it on a stored employee, and its list pages
// one by one, as start-up builds its page table.
#include "app/tests/AccessFixture.h"
#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeWindows.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "programs/OrvaneStartup.h"
#include "programs/tests/AdminSignOn.h"

#include <functional>

// The program started and ADMIN signed on, employee `empId`'s window open: its view, null
// when it did not open.
inline CEmpView* StartWithEmployeeOpen(COrvaneStartup& startup, long empId)
{
    SignOnAdminWhenAsked();
    if (!startup.InitInstance({QStringLiteral("orvane"), CAppDatabase::GetDataSourceName()}))
        return nullptr;
    OpenEmployee(empId);
    CEmpDoc* document = OpenEmployeeWindows().Find(empId);
    return document ? document->GetView() : nullptr;
}

// Each list page of a stored employee's window, made the active page, in the order of the
// window's page table.
inline void ForEachListPage(CEmpView* view, const std::function<void(const EmpPageSpec& spec, CBasePage* page)>& visit)
{
    for (const EmpPageSpec& spec : EmpPageTable()) {
        CBasePage* page = view->GetPage(spec.page);
        if (!spec.forExisting || !page || !page->RecordList())
            continue;
        for (int i = 0; i < view->m_pSheet->GetPageCount(); ++i)
            if (view->m_pSheet->GetPage(i) == page)
                view->m_pSheet->SetActivePage(i);
        visit(spec, page);
    }
}
