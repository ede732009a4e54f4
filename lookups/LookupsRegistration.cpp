#include "LookupsRegistration.h"

#include "framework/AppHooks.h"
#include "framework/AreaContext.h"
#include "framework/CommandTable.h"
#include "lookups/BudgetYearList.h"
#include "lookups/CodeLists.h"
#include "lookups/CompanyDetails.h"
#include "lookups/CompanyDetailsSheet.h"
#include "lookups/CompanyLists.h"
#include "lookups/LookupRules.h"
#include "lookups/LookupWindows.h"
#include "lookups/LookupsCommands.h"
#include "lookups/LookupsWindowKinds.h"
#include "lookups/QualificationLists.h"
#include "lookups/SystemParametersSheet.h"
#include "lookups/TabView.h"
#include "session/Session.h"

#include <stdexcept>
#include <string>

void RegisterLookupsArea(CAreaContext& context)
{
    bool tabViewAdded = false;
    for (const LookupWindow& window : LookupWindows()) {
        if (window.viewClass == QLatin1StringView(WindowKind::TabView)) {
            if (!tabViewAdded) {
                context.AddWindowKind(WindowKind::TabView, [&context](CDocument*, QWidget* frame) {
                    return CreateTabView(context.GetLookupTable(), frame);
                });
                tabViewAdded = true;
            }
        } else {
            auto create = window.create;
            context.AddWindowKind(window.viewClass, [create](CDocument*, QWidget* frame) { return create(frame); });
        }
    }

    context.AddCommand(ID_SYSTEM_PARAMETERS, [&context] {
        RunSystemParametersMaintenance(Session().ProfileFlag(QStringLiteral("Diary_Personnel")) != 0, context.MainWindow());
    });
    context.AddCommand(ID_COMPANY_DETAILS, [&context] { RunCompanyDetailsMaintenance(context.MainWindow()); });

    // A new database is set up during the sign-on: the company's name it is given.
    AppHooks().setCompanyName = [](const QString& name) { return CCompanyDetails::SetCompanyName(name); };
    DeclareLookupsCodeLists();
}

void DeclareLookupsCodeLists()
{
    for (const RecordListSpec<CTabSet>& table : LookupTables()) {
        CodeListDeclaration list = CodeListOf(table);
        // An employee may be on one of the three fixed holiday profiles, which are no rows of the list.
        if (list.table.compare(QLatin1StringView("[vHolYearProfiles]"), Qt::CaseInsensitive) == 0)
            list.builtIn = IsDefaultHolidayProfile;
        DeclareCodeList(std::move(list));
    }
    DeclareCodeList(CodeListOf(DeptListSpec(), kDeptGoneMessage));
    DeclareCodeList(CodeListOf(LocListSpec(), kLocGoneMessage));
    DeclareCodeList(CodeListOf(PostListSpec()));
    DeclareCodeList(CodeListOf(QualLevelListSpec()));
    DeclareCodeList(CodeListOf(QualSubjectListSpec()));
    // A training budget names its year: a budget being saved holds it against the year's delete.
    DeclareCodeList(CodeListOf(BudgetYearListSpec()));
    for (auto spec : {&AnalysisCode1Spec, &AnalysisCode2Spec, &BudgetHolderSpec, &BudgetTypeSpec, &CostTypeSpec,
                      &CourseActionSpec, &DelegateActionSpec})
        DeclareCodeList(CodeListOf(spec()));
    // The diary's own actions (notes, appraisals...) are no rows of the list.
    CodeListDeclaration actions = CodeListOf(PersonnelActionSpec());
    actions.builtIn = IsSystemDiaryAction;
    DeclareCodeList(std::move(actions));
}

std::span<const CCommandSpec> LookupsCommands()
{
    using namespace CommandRow;
    static constexpr CCommandSpec commands[] = {
#include "lookups/LookupsCommands.inc"
    };
    return commands;
}
