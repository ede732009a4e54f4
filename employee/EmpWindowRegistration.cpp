#include "employee/EmployeeWindows.h"

#include "app/CommandTable.h"
#include "employee/AbsencePage.h"
#include "employee/AbsenceSet.h"
#include "employee/CareerPages.h"
#include "employee/NotesPage.h"
#include "app/MainFrame.h"
#include "app/ProfileSet.h"
#include "app/WindowRegistry.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPages.h"
#include "employee/EmpView.h"
#include "framework/AppHooks.h"
#include "framework/BaseWindows.h"
#include "framework/CurrencyEdit.h"
#include "platform/ui/MessageBox.h"

#include <QMetaObject>
#include <QPointer>

void RegisterEmployeeWindows(CWindowRegistry& registry, CMainFrame& frame)
{
    // The pages built so far join the page table; the others stay out until their areas are built.
    for (const EmpPageFactoryEntry& entry : EmpPageFactories()) {
        auto create = entry.create;
        SetEmpPageFactory(QLatin1StringView(entry.pageClass), [create](CEmpView&) { return create(); });
    }
    SetEmpPageFactory(EEmpPage::Absence, [](CEmpView&) -> CBasePage* { return new CEmpPage8; });
    SetEmpPageFactory(EEmpPage::Notes, [](CEmpView&) -> CBasePage* { return new CEmpPage13; });
    SetEmpPageFactory(EEmpPage::JobHistory, [](CEmpView&) -> CBasePage* { return new CEmpPage12; });
    SetEmpPageFactory(EEmpPage::SalaryHistory, [](CEmpView&) -> CBasePage* { return new CEmpPage22; });
    RegisterAbsenceRules();

    registry.SetDocumentFactory(u"CEmpView", [] { return std::make_unique<CEmpDoc>(); });
    registry.SetViewFactory(u"CEmpView", [](CDocument* document, QWidget* parent) -> QWidget* {
        auto* doc = qobject_cast<CEmpDoc*>(document);
        return doc ? new CEmpView(doc, parent) : nullptr;
    });

    // New Employee: the frame runs it only while its profile flag allows; checked here too,
    // as the command may come from elsewhere than the menu.
    frame.SetCommandHandler(ID_NEW_EMPLOYEE, [] {
        if (EmployeeProfileFlag(QStringLiteral("NewEmployee")) != 0) {
            AfxMessageBox(kNoAccessMessage, MB_ICONEXCLAMATION);
            return;
        }
        NewEmployee();
    });

    // An amount typed into a page's currency edit is a change of the employee like any other.
    CCurrencyEditEx::SetDocumentChangedHandler([] {
        if (CEmpDoc* document = GetActiveEmpDoc())
            document->SetModifiedFlag();
    });

    AppHooks().activeEmployeeId = [] {
        const CEmpDoc* document = GetActiveEmpDoc();
        return document ? document->m_nEmpID : 0L;
    };
    // A page's Cancel and Finish reach the window as its Cancel and Save commands do, once
    // the page's own handling is over.
    AppHooks().requestEmployeeClose = [] {
        if (CEmpView* view = GetActiveEmpView())
            view->CloseParentFrame();
    };
    AppHooks().saveEmployee = [] {
        QPointer<CEmpView> view = GetActiveEmpView();
        if (!view)
            return;
        QMetaObject::invokeMethod(
            view, [view] {
                if (view)
                    view->OnCmdMsg(ID_SAVE);
            },
            Qt::QueuedConnection);
    };
}
