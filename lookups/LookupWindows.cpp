/*
 * Builds the lookup windows and lists them in one table for registration. Lists with a class of
 * their own have a plain factory function, while the simple code tables share CTabView and differ
 * by the table name handed to it. LookupWindows() joins each factory to the command and title from
 * its list's spec, so a new list needs both a factory here and a row in that table.
 */
#include "LookupWindows.h"

#include "framework/ViewFactory.h"
#include "lookups/BudgetYearList.h"
#include "lookups/CodeLists.h"
#include "lookups/CompanyLists.h"
#include "lookups/LookupsWindowKinds.h"
#include "lookups/PersonnelActions.h"
#include "lookups/QualificationLists.h"
#include "lookups/TabView.h"

// clang-format off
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
// clang-format on

QWidget* CreateTabView(const QString& table, QWidget* parent)
{
    // The table name goes in through the constructor because the initial update that follows has
    // to know which table to show. The view is marked as started only after that update has run.
    auto* view = new CTabView(table, parent);
    view->OnInitialUpdate();
    MarkViewStarted(view);
    return view;
}

const std::vector<LookupWindow>& LookupWindows()
{
    // The lambda runs once, on the first call, and later calls return the same vector, so
    // references to its entries stay valid.
    static const std::vector<LookupWindow> windows = [] {
        std::vector<LookupWindow> all;
        // The generic parameter is needed because the specs are of different types; only their
        // command and title are read. The table stays empty, as these views have it fixed by their
        // class.
        auto list = [&all](const auto& spec, const char* viewClass, QWidget* (*create)(QWidget*)) {
            all.push_back({spec.command, spec.title, QString::fromLatin1(viewClass), QString(), create});
        };
        list(AnalysisCode1Spec(), WindowKind::AnalysisCode1List, &CreateAnalysisCode1List);
        list(AnalysisCode2Spec(), WindowKind::AnalysisCode2List, &CreateAnalysisCode2List);
        list(BudgetHolderSpec(), WindowKind::BudgetHolderList, &CreateBudgetHolderList);
        list(BudgetTypeSpec(), WindowKind::BudgetTypeList, &CreateBudgetTypeList);
        list(CostTypeSpec(), WindowKind::CostTypeList, &CreateCostTypeList);
        list(CourseActionSpec(), WindowKind::CourseActionList, &CreateCourseActionList);
        list(DelegateActionSpec(), WindowKind::DelegateActionList, &CreateDelegateActionList);
        list(BudgetYearListSpec(), WindowKind::BudgetYearList, &CreateBudgetYearList);
        list(DeptListSpec(), WindowKind::DeptList, &CreateDeptList);
        list(LocListSpec(), WindowKind::LocList, &CreateLocList);
        list(PostListSpec(), WindowKind::PostList, &CreatePostList);
        list(QualLevelListSpec(), WindowKind::QualLevelList, &CreateQualLevelList);
        list(QualSubjectListSpec(), WindowKind::QualSubjectList, &CreateQualSubjectList);
        list(PersonnelActionSpec(), WindowKind::PersonnelActionList, &CreatePersonnelActionList);
        // Every plain code table becomes an entry with the same view class, so it is the command
        // and table that tell these entries apart.
        for (const RecordListSpec<CTabSet>& info : LookupTables()) {
            const QString table = info.fillSQL;
            // The factory captures its own copy of the table name, since it is called long after
            // this loop's variable has gone.
            all.push_back({info.command, info.title, QString::fromLatin1(WindowKind::TabView), table,
                           [table](QWidget* parent) { return CreateTabView(table, parent); }});
        }
        return all;
    }();
    return windows;
}
