#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// The windows of lookup-table maintenance, for the main frame to register: each factory
// makes its view with `parent` as its parent and runs its initial update, so the view
// comes back filled and titled. Command ids and titles are those of the Tables menu.
//
//   command  title                                view class            factory
//   32926    "Analysis Code 1 Maintenance"        CAnalysisCode1List    CreateAnalysisCode1List
//   32927    "Analysis Code 2 Maintenance"        CAnalysisCode2List    CreateAnalysisCode2List
//   32951    "Budget Holder Maintenance"          CBudgetHolderList     CreateBudgetHolderList
//   32928    "Budget Type Maintenance"            CBudgetTypeList       CreateBudgetTypeList
//   32952    "Cost Type Maintenance"              CCostTypeList         CreateCostTypeList
//   32956    "Course-Level Action Maintenance"    CCourseActionList     CreateCourseActionList
//   32906    "Delegate-Level Action Maintenance"  CDelegateActionList   CreateDelegateActionList
//   32953    "Budget Year Maintenance"            CBudgetYearList       CreateBudgetYearList
//   32822    "Department Maintenance"             CDeptList             CreateDeptList
//   32823    "Location Maintenance"               CLocList              CreateLocList
//   32776    "Post Maintenance"                   CPostList             CreatePostList
//   32901    "Qualification Maintenance"          CQualLevelList        CreateQualLevelList
//   32902    "Subject Maintenance"                CQualSubjectList      CreateQualSubjectList
//   32989    "Kestro Personnel Diary Actions"     CPersonnelActionList  CreatePersonnelActionList
//   and the sixteen plain code tables, all CTabView through CreateTabView(table, parent):
//   32771 "[v-title]" "Title Maintenance"            32779 "[v-nationality]" "Nationality Maintenance"
//   32773 "[v-religion]" "Religion Maintenance"      32780 "[v-leavereas]" "Leaving Reasons Maintenance"
//   32774 "[v-status]" "Status Maintenance"          32781 "[v-hometype]" "Home Status Types"
//   32775 "[v-relation]" "Relationship Maintenance"  32782 "[v-ethnic]" "Ethnic Maintenance"
//   32777 "[v-period]" "Period Maintenance"          32783 "[v-employtype]" "Employment Type Maintenance"
//   32778 "[v-NotesCat]" "Notes Maintenance"         32784 "[v-disact]" "Disciplinary Maintenance"
//   32786 "[v-absreas]" "Absence Reasons"            32787 "[v-benefit]" "Benefits Maintenance"
//   32903 "[v-Grades]" "Qualification Grade Maintenance"
//   32907 "[vHolYearProfiles]" "Holiday Year Profiles Maintenance"

QWidget* CreateAnalysisCode1List(QWidget* parent);
QWidget* CreateAnalysisCode2List(QWidget* parent);
QWidget* CreateBudgetHolderList(QWidget* parent);
QWidget* CreateBudgetTypeList(QWidget* parent);
QWidget* CreateCostTypeList(QWidget* parent);
QWidget* CreateCourseActionList(QWidget* parent);
QWidget* CreateDelegateActionList(QWidget* parent);
QWidget* CreateBudgetYearList(QWidget* parent);
QWidget* CreateDeptList(QWidget* parent);
QWidget* CreateLocList(QWidget* parent);
QWidget* CreatePostList(QWidget* parent);
QWidget* CreateQualLevelList(QWidget* parent);
QWidget* CreateQualSubjectList(QWidget* parent);
QWidget* CreatePersonnelActionList(QWidget* parent);
// `table` as the command names it, e.g. "[v-title]".
QWidget* CreateTabView(const QString& table, QWidget* parent);

// The same, as one table: every command of these windows with its title, view class,
// table (CTabView only) and factory.
struct LookupWindow {
    unsigned command = 0;
    QString title;
    QString viewClass;
    QString table;
    std::function<QWidget*(QWidget* parent)> create;
};
const std::vector<LookupWindow>& LookupWindows();
