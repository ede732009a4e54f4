/*
 * Connects the pay windows to the application. Each window kind is registered with a factory that
 * makes its view, and the two pay change commands ask for permission before they open anything.
 * The code lists are declared from the same specs that their windows use.
 */
#include "PayRegistration.h"

#include "framework/AreaContext.h"
#include "framework/CommandTable.h"
#include "framework/ViewFactory.h"
#include "pay/PayChangeViews.h"
#include "pay/PayCodeLists.h"
#include "pay/PayWindowKinds.h"
#include "pay/PayrollExportView.h"
#include "pay/PayrollImportView.h"
#include "pay/PayrollProfileDlg.h"

void RegisterPayArea(CAreaContext& context)
{
    context.AddWindowKind(WindowKind::SalaryBandList, ViewFactory<CSalaryBandList>());
    context.AddWindowKind(WindowKind::SalaryGradeList, ViewFactory<CSalaryGradeList>());
    context.AddWindowKind(WindowKind::ShiftList, ViewFactory<CShiftList>());
    context.AddWindowKind(WindowKind::PayChange, TitledViewFactory<CPayChange>(context));
    context.AddWindowKind(WindowKind::PayChangeGrade, TitledViewFactory<CPayChangeGrade>(context));
    // Both pay changes are refused before their window reads any pay when the user may not run them.
    for (const int id : {ID_PAY_CHANGE_SALARY, ID_PAY_CHANGE_GRADE})
        context.AddCommand(id, [&context, id] {
            // Runs when the command is given, not at registration, so the answer is the one that
            // holds at that moment. The context is captured by reference and must outlive the
            // command; the id is copied because the loop variable does not last.
            if (MayRunPayChange())
                context.OpenCommandWindow(id);
        });
    context.AddWindowKind(WindowKind::PayrollList, ViewFactory<CPayrollList>());
    context.AddWindowKind(WindowKind::PayrollExport, TitledViewFactory<CPayrollExport>(context));
    context.AddWindowKind(WindowKind::PayrollImport, TitledViewFactory<CPayrollImport>(context));
    DeclarePayCodeLists();
}

void DeclarePayCodeLists()
{
    DeclareCodeList(CodeListOf(SalaryBandListSpec()));
    DeclareCodeList(CodeListOf(SalaryGradeListSpec()));
    DeclareCodeList(CodeListOf(ShiftListSpec()));
}

std::span<const CCommandSpec> PayCommands()
{
    using namespace CommandRow;
    // Static, so the returned span still points at live storage after the call.
    static constexpr CCommandSpec commands[] = {
#include "pay/PayCommands.inc"
    };
    return commands;
}
