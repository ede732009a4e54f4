#include "EmployeeRegistration.h"

#include "employee/EmployeeWindows.h"

#include "employee/AbsencePage.h"
#include "employee/AbsenceSet.h"
#include "employee/CareerPages.h"
#include "employee/CasePages.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPages.h"
#include "employee/EmpSelectView.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeLookupRules.h"
#include "employee/EmployeeStore.h"
#include "employee/EmployeeWindowKinds.h"
#include "employee/NotesPage.h"
#include "framework/AppHooks.h"
#include "framework/AreaContext.h"
#include "framework/BaseWindows.h"
#include "framework/CommandTable.h"
#include "framework/CurrencyEdit.h"
#include "framework/ShellContext.h"
#include "lookups/CodeLists.h"
#include "platform/ui/MessageBox.h"
#include "recruitment/ApplicantWindow.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

#include <QMetaObject>
#include <QPointer>

void RegisterEmployeeArea(CAreaContext& context)
{
    RegisterEmployeeWindows(context);

    // The employee lookup: Employee Maintenance opens employees, Holiday Card their cards.
    context.AddWindowKind(WindowKind::EmpSelectView, [&context](CDocument* document, QWidget* frame) -> QWidget* {
        const QString mode = context.GetViewParam();
        if (auto* doc = dynamic_cast<COrvaneDoc*>(document))
            doc->m_strMode = mode;
        return CreateEmpSelectView(mode, context.GetViewTitle(), frame);
    });
    // Each command's row names the mode its window opens in.
    context.AddCommand(ID_EMPLOYEE_LOOKUP_OPEN, [&context] { context.OpenCommandWindow(ID_EMPLOYEE_LOOKUP_OPEN); });
    EmployeeLookupHooks().openEmployee = [](long empId) { OpenEmployee(empId, -1); };
    // Holiday Card's lookup is only of use once Select has a holiday card to open; until
    // then the command stays disabled, like the employee window's own Holiday Card.
    if (EmployeeLookupHooks().openHolidayCard) {
        context.AddCommand(ID_EMPLOYEE_LOOKUP_HOLIDAY, [&context] { context.OpenCommandWindow(ID_EMPLOYEE_LOOKUP_HOLIDAY); });
    }
    // A budget holder is chosen from the employees.
    SetEmployeeLookup(RunEmployeeLookup);
    // An applicant becomes an employee: the applicant window opens the new-employee
    // wizard, which fills its pages from the stored applicant.
    ApplicantWindowHooks().newEmployee = NewEmployee;
    ApplicantWindowHooks().newEmployeeFromApplicant = [](long applicantId) {
        ViewParams().SetRecordId(applicantId);
        NewEmployeeFromApplicant();
    };
    EmployeeWindowHooks().readApplicant = ReadApplicantForEmployee;
}

void RegisterEmployeeWindows(CAreaContext& context)
{
    // The pages built so far join the page table; the others stay out until their areas are built.
    for (const EmpPageFactoryEntry& entry : EmpPageFactories()) {
        auto create = entry.create;
        SetEmpPageFactory(QLatin1StringView(entry.pageClass), [create](CEmpView&) { return create(); });
    }
    SetEmpPageFactory(EEmpPage::Absence, [](CEmpView&) -> CBasePage* { return new CAbsencePage; });
    SetEmpPageFactory(EEmpPage::Notes, [](CEmpView&) -> CBasePage* { return new CNotesPage; });
    SetEmpPageFactory(EEmpPage::JobHistory, [](CEmpView&) -> CBasePage* { return new CJobHistoryPage; });
    SetEmpPageFactory(EEmpPage::SalaryHistory, [](CEmpView&) -> CBasePage* { return new CSalaryHistoryPage; });
    SetEmpPageFactory(EEmpPage::Benefit2, [](CEmpView&) -> CBasePage* { return new CBenefitHistoryPage; });
    SetEmpPageFactory(EEmpPage::Appraisal, [](CEmpView&) -> CBasePage* { return new CAppraisalPage; });
    SetEmpPageFactory(EEmpPage::CarHistory, [](CEmpView&) -> CBasePage* { return new CCarHistoryPage; });
    SetEmpPageFactory(EEmpPage::Disciplinary, [](CEmpView&) -> CBasePage* { return new CDisciplinaryPage; });
    SetEmpPageFactory(EEmpPage::Grievances, [](CEmpView&) -> CBasePage* { return new CGrievancesPage; });
    SetEmpPageFactory(EEmpPage::Qualifications, [](CEmpView&) -> CBasePage* { return new CQualificationsPage; });
    RegisterAbsenceRules();
    RegisterCaseworkDeletes();
    RegisterPayrollImportDelete();
    RegisterHiddenColumnRule();

    context.AddWindowKind(
        WindowKind::EmpView,
        [](CDocument* document, QWidget* parent) -> QWidget* {
            auto* doc = qobject_cast<CEmpDoc*>(document);
            return doc ? new CEmpView(doc, parent) : nullptr;
        },
        [] { return std::make_unique<CEmpDoc>(); });

    // New Employee: the frame runs it only while its profile flag allows; checked here too,
    // as the command may come from elsewhere than the menu.
    context.AddCommand(ID_NEW_EMPLOYEE, [] {
        if (Session().ProfileFlag(QStringLiteral("NewEmployee")) != 0) {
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
            view,
            [view] {
                if (view)
                    view->OnCmdMsg(ID_SAVE);
            },
            Qt::QueuedConnection);
    };
}

std::span<const CCommandSpec> EmployeeCommands()
{
    using namespace CommandRow;
    static constexpr CCommandSpec commands[] = {
#include "employee/EmployeeCommands.inc"
    };
    return commands;
}
