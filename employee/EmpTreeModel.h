#pragma once

#include "employee/EmpTreeFillThread.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

// The employee tree: three roots ("Surname", "Forename", "Employee ID"), the letter groups
// of the two name lists sorted among their siblings, employees sorted within their group,
// and the id list in the order the rows came. Each item carries a value: 0 for the roots
// and the groups, the employee id for an employee.
//
// Hundreds of thousands of employees arrive while the window is in use, so the model does
// as little as it can for each: an employee is one row of plain data, its place in a list
// one number, and the item texts are made when something asks for them. A list that no view
// has opened yet takes its rows without telling the views and is put in order when a view
// opens it (fetchMore) or a caller reads it. A list a view shows takes the rows that came
// for it in their places, with the usual insert notifications, at most every
// kPlaceEveryMs: a view lays a list out again whole for every insertion, so placing each
// batch as it came would cost the window that layout hundreds of times over.
class CEmpTreeModel : public QAbstractItemModel {
public:
    enum Root : int { SurnameRoot = 0, ForenameRoot = 1, EmployeeIdRoot = 2 };
    // The longest rows wait for a list a view shows while more rows come.
    static constexpr int kPlaceEveryMs = 100;

    explicit CEmpTreeModel(QObject* parent = nullptr);
    ~CEmpTreeModel() override;

    // Deletes every item and adds the three empty roots.
    void Reset();
    // Takes a batch of employees into the three lists.
    void AddEmployees(const CEmpTreeBatch& batch);
    // Puts the rows waiting for the lists views show in their places now (the fill's end).
    void PlaceWaiting();

    // The value an item carries (0 for a root, a group or no item).
    long ItemData(const QModelIndex& index) const;

    // What the lists hold, in the order a user sees it, whether or not a view has opened
    // them: the texts under a root (the letter groups, or the id list), and the texts of
    // one letter group of a name root (empty when the group does not exist). Rows waiting
    // for a shown list are placed first.
    QStringList RootChildTexts(Root root);
    QStringList GroupTexts(Root root, const QString& group);
    // The index of a root, of a letter group, and of an employee's item in a list (invalid
    // when there is none); asking for an item opens its list as a view would.
    QModelIndex RootIndex(Root root) const;
    QModelIndex GroupIndex(Root root, const QString& group) const;
    QModelIndex EmployeeIndex(Root root, long empId);
    // Employees taken since the last Reset.
    int EmployeeCount() const { return int(m_employees.size()); }

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    // The top, a root or a letter group. An index's internal pointer is the node of its
    // parent: a root or a group is its parent's `nodes[row]`, an employee its list's
    // `employees[row]` (the id list's row is the employee's number itself).
    struct Node {
        QString text;
        Node* parent = nullptr;
        Root list = SurnameRoot;        // the list a root or group belongs to
        std::vector<Node*> nodes;       // the roots under the top, the groups under a name root
        std::vector<quint32> employees; // a group's employees, numbers in m_employees
        std::vector<quint32> waiting;   // come for a group a view shows, not yet placed
        size_t shown = 0;               // children the views know of (a node that holds employees)
        size_t gapAt = 0;               // while waiting rows go in: the gap among `employees`
        size_t gapSize = 0;             // (none at other times)
        bool lazy = false;              // holds employees: shown to views only once fetched
        bool fetched = false;           // a view has opened it
        bool sorted = true;             // employees in sibling order (an unopened group may lag)
    };
    // The letter groups of a name list: A to Z, then "!".
    static constexpr int kGroups = 27;

    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(Node* node) const;
    int RowOf(const Node* node) const;
    Node* NewNode(Node* parent);
    Node* GroupFor(Root root, QStringView name);
    // How many children a node has, shown to views or not.
    size_t ChildCount(const Node* node) const;
    quint32 EmployeeAt(const Node* list, int row) const
    {
        if (list == m_roots[EmployeeIdRoot])
            return quint32(row);
        return list->employees[size_t(row) < list->gapAt ? size_t(row) : size_t(row) + list->gapSize];
    }
    QString TextOf(Root list, quint32 employee) const;
    // The sort key of an employee's item in a name list, into `key`.
    void KeyOf(Root list, quint32 employee, QString& key) const;
    // Employees in sibling order: by key, equal keys in the order they came.
    void SortEmployees(Root list, std::vector<quint32>& employees) const;
    void SortIfNeeded(Node* node) const;
    void InsertGroup(Node* root, Node* group);
    void PlaceWaiting(Node* group);
    QStringList TextsOf(const Node* node) const;

    // In the order they came: the id list. Grown a block at a time, never moved: a vector would
    // move every row already read each time it outgrew its room, hundreds of thousands of them.
    std::deque<CEmpTreeRow> m_employees;
    std::vector<QString> m_texts;               // the batches' names (CEmpTreeRow::text)
    std::vector<std::unique_ptr<Node>> m_nodes; // the roots and groups; addresses stay put
    Node m_top;
    Node* m_roots[3] = {nullptr, nullptr, nullptr};
    Node* m_groups[2][kGroups] = {};
    bool m_anyWaiting = false;   // rows wait for a shown list
    QElapsedTimer m_sincePlaced; // since rows were last placed in shown lists
    mutable QString m_keyA;      // buffers for keys compared one pair at a time
    mutable QString m_keyB;
};
