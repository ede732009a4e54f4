#include "LookupWindows.h"

#include "lookups/BudgetYearList.h"
#include "lookups/CodeLists.h"
#include "lookups/CompanyLists.h"
#include "lookups/PersonnelActions.h"
#include "lookups/QualificationLists.h"
#include "lookups/TabView.h"
#include "framework/ViewFactory.h"
#include "framework/WindowKindNames.h"

QWidget* CreateAnalysisCode1List(QWidget* parent) { return CreateView<CAnalysisCode1List>(parent); }
QWidget* CreateAnalysisCode2List(QWidget* parent) { return CreateView<CAnalysisCode2List>(parent); }
QWidget* CreateBudgetHolderList(QWidget* parent) { return CreateView<CBudgetHolderList>(parent); }
QWidget* CreateBudgetTypeList(QWidget* parent) { return CreateView<CBudgetTypeList>(parent); }
QWidget* CreateCostTypeList(QWidget* parent) { return CreateView<CCostTypeList>(parent); }
QWidget* CreateCourseActionList(QWidget* parent) { return CreateView<CCourseActionList>(parent); }
QWidget* CreateDelegateActionList(QWidget* parent) { return CreateView<CDelegateActionList>(parent); }
QWidget* CreateBudgetYearList(QWidget* parent) { return CreateView<CBudgetYearList>(parent); }
QWidget* CreateDeptList(QWidget* parent) { return CreateView<CDeptList>(parent); }
QWidget* CreateLocList(QWidget* parent) { return CreateView<CLocList>(parent); }
QWidget* CreatePostList(QWidget* parent) { return CreateView<CPostList>(parent); }
QWidget* CreateQualLevelList(QWidget* parent) { return CreateView<CQualLevelList>(parent); }
QWidget* CreateQualSubjectList(QWidget* parent) { return CreateView<CQualSubjectList>(parent); }
QWidget* CreatePersonnelActionList(QWidget* parent) { return CreateView<CPersonnelActionList>(parent); }

QWidget* CreateTabView(const QString& table, QWidget* parent)
{
    auto* view = new CTabView(table, parent);
    view->OnInitialUpdate();
    MarkViewStarted(view);
    return view;
}

const std::vector<LookupWindow>& LookupWindows()
{
    static const std::vector<LookupWindow> windows = [] {
        std::vector<LookupWindow> all;
        auto list = [&all](const auto& spec, const char* viewClass, QWidget* (*create)(QWidget*)) {
            all.push_back({spec.command, spec.title, QString::fromLatin1(viewClass), QString(), create});
        };
        list(AnalysisCode1Spec(), "CAnalysisCode1List", &CreateAnalysisCode1List);
        list(AnalysisCode2Spec(), "CAnalysisCode2List", &CreateAnalysisCode2List);
        list(BudgetHolderSpec(), "CBudgetHolderList", &CreateBudgetHolderList);
        list(BudgetTypeSpec(), "CBudgetTypeList", &CreateBudgetTypeList);
        list(CostTypeSpec(), "CCostTypeList", &CreateCostTypeList);
        list(CourseActionSpec(), "CCourseActionList", &CreateCourseActionList);
        list(DelegateActionSpec(), "CDelegateActionList", &CreateDelegateActionList);
        all.push_back({32953, kBudgetYearTitle, QStringLiteral("CBudgetYearList"), QString(), &CreateBudgetYearList});
        list(DeptListSpec(), "CDeptList", &CreateDeptList);
        list(LocListSpec(), "CLocList", &CreateLocList);
        list(PostListSpec(), "CPostList", &CreatePostList);
        list(QualLevelListSpec(), "CQualLevelList", &CreateQualLevelList);
        list(QualSubjectListSpec(), "CQualSubjectList", &CreateQualSubjectList);
        list(PersonnelActionSpec(), "CPersonnelActionList", &CreatePersonnelActionList);
        for (const RecordListSpec<CTabSet>& info : LookupTables()) {
            const QString table = info.fillSQL;
            all.push_back({info.command, info.title, QString::fromLatin1(WindowKind::TabView), table,
                           [table](QWidget* parent) { return CreateTabView(table, parent); }});
        }
        return all;
    }();
    return windows;
}
