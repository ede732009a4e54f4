#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// The windows of lookup-table maintenance, for the main frame to register: each factory
// makes its view with `parent` as its parent and runs its initial update, so the view
// comes back filled and titled. Each window's command, title and table are its command's row
// (lookups/LookupsCommands.inc); its list's spec names the command and takes the rest from the
// row. LookupWindows() below gathers them with their view classes and factories;
// CodeListsTest.EveryTablesMenuWindowOpens checks it against the area's rows both ways.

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
