// The employee tree's model on its own: whatever batches the rows come in, and whenever a
// view opens a list (before its rows, while they come, after), each list ends in the order a
// stable sort of its item texts' keys gives, and the view sees exactly that.

#include "employee/EmpTreeModel.h"
#include "employee/EmployeeLookupRules.h"

#include <QAbstractItemModelTester>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct TreeModelEmp {
    long id;
    QString surname;
    QString first;
    QString middle;
    bool left;
};

// The employees, in the order a fill reads them: names that differ only in case or in
// nothing at all (they keep the order they came in), names beyond ASCII in and out of the
// letter groups (some with a plain letter as their upper case), a character outside the
// basic plane, blanks, leavers.
std::vector<TreeModelEmp> TreeModelEmployees()
{
    return {
        {1, u"Smith"_s, u"John"_s, u"Paul"_s, false},
        {2, u"smith"_s, u"john"_s, u"paul"_s, false},
        {3, u"Smyth"_s, u"Jane"_s, QString(), true},
        {4, u"Sm\u00edth"_s, u"J\u00f6rg"_s, QString(), false},
        {5, u"SMITH"_s, u"JOHN"_s, u"PAUL"_s, false},
        {6, u"Stra\u00dfe"_s, u"Jo"_s, u"A"_s, false},
        {7, u"Smith"_s, u"John"_s, u"Paul"_s, true},
        {8, u"\u03a3\u03af\u03c3\u03c5\u03c6\u03bf\u03c2"_s, u"Jim"_s, QString(), false},
        {9, QString(), u"Nobody"_s, QString(), true},
        {10, u"\U0001D49Cdams"_s, u"jules"_s, QString(), false},
        {11, u"Smith"_s, u"Ann"_s, QString(), false},
        {12, u"Smith"_s, u"John"_s, u"Paul"_s, false},
        {13, u"s"_s, u"J"_s, QString(), false},
        {14, u"Smith-Jones"_s, u"\u00c5sa"_s, u"B"_s, false},
        {15, u"Smith"_s, u"john"_s, QString(), false},
        {16, u"Sm"_s, u"Jack"_s, u"ith"_s, false},
        {17, u"\u0131lker"_s, u"\u017fam"_s, QString(), false},
    };
}

// Batches of `size` rows, each with its names one after another in UTF-8, as the fill sends them.
std::vector<CEmpTreeBatch> TreeModelBatches(const std::vector<TreeModelEmp>& employees, size_t size)
{
    std::vector<CEmpTreeBatch> batches;
    for (size_t first = 0; first < employees.size(); first += size) {
        CEmpTreeBatch& batch = batches.emplace_back();
        for (size_t i = first; i < std::min(employees.size(), first + size); ++i) {
            const TreeModelEmp& e = employees[i];
            CEmpTreeRow row;
            row.empId = e.id;
            row.left = e.left;
            row.namesAt = int(batch.names.size());
            const QByteArray names[3] = {e.surname.toUtf8(), e.first.toUtf8(), e.middle.toUtf8()};
            row.surnameLength = int(names[0].size());
            row.firstnameLength = int(names[1].size());
            row.middleNamesLength = int(names[2].size());
            for (const QByteArray& name : names)
                batch.names += name;
            batch.rows << row;
        }
    }
    return batches;
}

// A letter group of a name list as it must end: the item texts of its employees, stably
// sorted by their keys.
QStringList TreeModelExpected(const std::vector<TreeModelEmp>& employees, CEmpTreeModel::Root root, const QString& group)
{
    std::vector<QString> texts;
    for (const TreeModelEmp& e : employees) {
        const bool bySurname = root == CEmpTreeModel::SurnameRoot;
        if (TreeGroupOf(bySurname ? e.surname : e.first) == group)
            texts.push_back(bySurname ? SurnameTreeText(e.surname, e.first, e.middle, e.left)
                                      : ForenameTreeText(e.surname, e.first, e.middle, e.left));
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString& a, const QString& b) { return TreeSortKey(a) < TreeSortKey(b); });
    return QStringList(texts.begin(), texts.end());
}

// The texts a view is shown under `parent`.
QStringList TreeModelShown(const CEmpTreeModel& model, const QModelIndex& parent)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(parent); ++row)
        texts << model.data(model.index(row, 0, parent)).toString();
    return texts;
}

TEST(EmpTreeModel, ListsEndInOrderWhateverTheBatchesAndWheneverAViewOpensThem)
{
    // Whatever the model tells the views, the model tester checks against what it holds.
    static QStringList complaints;
    complaints.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type != QtDebugMsg && QByteArrayView(context.category).startsWith("qt.modeltest"))
                complaints << text;
        });

    const std::vector<TreeModelEmp> employees = TreeModelEmployees();
    // The groups shown, each by the list it is in.
    const struct {
        CEmpTreeModel::Root root;
        QString group;
    } shownGroups[] = {{CEmpTreeModel::SurnameRoot, u"S"_s},
                       {CEmpTreeModel::SurnameRoot, kTreeOtherGroup},
                       {CEmpTreeModel::SurnameRoot, u"I"_s},
                       {CEmpTreeModel::ForenameRoot, u"J"_s},
                       {CEmpTreeModel::ForenameRoot, kTreeOtherGroup}};
    enum Open { Never, BeforeTheRows, AfterTheFirstBatch, AtTheEnd };
    for (const size_t batchSize : {size_t(1), size_t(3), size_t(100)}) {
        for (const Open open : {Never, BeforeTheRows, AfterTheFirstBatch, AtTheEnd}) {
            SCOPED_TRACE(testing::Message() << "batches of " << batchSize << ", opened " << int(open));
            CEmpTreeModel model;
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
            QTreeView view;
            view.setModel(&model);
            // A view opens a list as a user does: the root, then the group once it is there.
            auto openLists = [&] {
                for (const CEmpTreeModel::Root root :
                     {CEmpTreeModel::SurnameRoot, CEmpTreeModel::ForenameRoot, CEmpTreeModel::EmployeeIdRoot})
                    view.expand(model.RootIndex(root));
                for (const auto& shown : shownGroups) {
                    const QModelIndex group = model.GroupIndex(shown.root, shown.group);
                    if (group.isValid())
                        view.expand(group);
                }
                view.doItemsLayout();
            };
            const std::vector<CEmpTreeBatch> batches = TreeModelBatches(employees, batchSize);
            if (open == BeforeTheRows)
                openLists();
            for (size_t b = 0; b < batches.size(); ++b) {
                model.AddEmployees(batches[b]);
                if (open == BeforeTheRows)
                    openLists(); // groups that have just come
                if (open == AfterTheFirstBatch && b == 0)
                    openLists();
            }
            // The fill's end places what waits for the lists shown.
            model.PlaceWaiting();
            if (open == AfterTheFirstBatch)
                openLists();
            if (open == AtTheEnd)
                openLists();

            for (const auto& shown : shownGroups) {
                const QStringList expected = TreeModelExpected(employees, shown.root, shown.group);
                EXPECT_EQ(model.GroupTexts(shown.root, shown.group), expected) << shown.group.toStdString();
                if (open != Never) {
                    EXPECT_EQ(TreeModelShown(model, model.GroupIndex(shown.root, shown.group)), expected)
                        << shown.group.toStdString();
                }
            }
            // The id list keeps the order the rows came in, and each item carries its employee.
            QStringList ids;
            for (const TreeModelEmp& e : employees)
                ids << EmployeeIdTreeText(e.id, e.surname, e.first, e.middle, e.left);
            EXPECT_EQ(model.RootChildTexts(CEmpTreeModel::EmployeeIdRoot), ids);
            const QModelIndex idRoot = model.RootIndex(CEmpTreeModel::EmployeeIdRoot);
            if (open != Never) {
                EXPECT_EQ(TreeModelShown(model, idRoot), ids);
                ASSERT_EQ(model.rowCount(idRoot), int(employees.size()));
                EXPECT_EQ(model.ItemData(model.index(3, 0, idRoot)), 4);
            }
            EXPECT_EQ(model.ItemData(model.EmployeeIndex(CEmpTreeModel::SurnameRoot, 14)), 14);
            EXPECT_EQ(model.ItemData(model.GroupIndex(CEmpTreeModel::SurnameRoot, u"S"_s)), 0);
            EXPECT_EQ(model.RootChildTexts(CEmpTreeModel::SurnameRoot), (QStringList{kTreeOtherGroup, u"I"_s, u"S"_s}));
            EXPECT_EQ(model.RootChildTexts(CEmpTreeModel::ForenameRoot),
                      (QStringList{kTreeOtherGroup, u"A"_s, u"J"_s, u"N"_s, u"S"_s}));

            // Refresh empties every list.
            model.Reset();
            EXPECT_EQ(model.EmployeeCount(), 0);
            EXPECT_TRUE(model.RootChildTexts(CEmpTreeModel::SurnameRoot).isEmpty());
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(complaints.isEmpty()) << complaints.join(u'\n').toStdString();
}

} // namespace
