#pragma once

#include "employee/EmpTreeFillThread.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The employee tree: three roots ("Surname", "Forename", "Employee ID"), the letter groups
// of the two name lists sorted among their siblings, employees sorted within their group,
// and the id list in the order the rows came. Each item carries a value: 0 for the roots
// and the groups, the employee id for an employee.
//
// Tens of thousands of employees arrive while the window is in use, so the model does as
// little as it can for each: an employee is kept once, its three items only point at it,
// and their texts are made when something asks for them. A list that no view has opened
// yet takes its rows without telling the views and is put in order when a view opens it
// (fetchMore) or a caller reads it; a list a view shows takes each row in its place with
// the usual insert notifications.
class CEmpTreeModel : public QAbstractItemModel {
public:
    enum Root : int { SurnameRoot = 0, ForenameRoot = 1, EmployeeIdRoot = 2 };

    explicit CEmpTreeModel(QObject* parent = nullptr);
    ~CEmpTreeModel() override;

    // Deletes every item and adds the three empty roots.
    void Reset();
    // Places a batch of employees in the three lists.
    void AddEmployees(const QList<CEmpTreeRow>& rows);

    // The value an item carries (0 for a root, a group or no item).
    long ItemData(const QModelIndex& index) const;
    QString ItemText(const QModelIndex& index) const;

    // What the lists hold, in the order a user sees it, whether or not a view has opened
    // them: the texts under a root (the letter groups, or the id list), and the texts of
    // one letter group of a name root (empty when the group does not exist).
    QStringList RootChildTexts(Root root) const;
    QStringList GroupTexts(Root root, const QString& group) const;
    // The index of a root, of a letter group, and of an employee's item in a list (invalid
    // when there is none); asking for an item opens its list as a view would.
    QModelIndex RootIndex(Root root) const;
    QModelIndex GroupIndex(Root root, const QString& group) const;
    QModelIndex EmployeeIndex(Root root, long empId);
    // Employees placed since the last Reset.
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
    // Items kept in blocks of thousands: each stays at its address, and a large fill costs a
    // few hundred allocations rather than one for every few items. An item is made when it is
    // added, in memory it is the first to write to, rather than with all of its block at once.
    template <typename T>
    class BlockStore {
    public:
        BlockStore() = default;
        BlockStore(BlockStore&& other) noexcept
            : m_blocks(std::move(other.m_blocks)), m_size(std::exchange(other.m_size, 0))
        {
            other.m_blocks.clear();
        }
        BlockStore& operator=(BlockStore&&) = delete;
        BlockStore(const BlockStore&) = delete;
        ~BlockStore() { clear(); }

        template <typename... Args>
        T& emplace_back(Args&&... args)
        {
            if (m_size == m_blocks.size() * kBlock)
                m_blocks.push_back(std::make_unique_for_overwrite<Slot[]>(kBlock));
            T* item = ::new (static_cast<void*>(m_blocks.back()[m_size % kBlock].bytes)) T(std::forward<Args>(args)...);
            ++m_size;
            return *item;
        }
        T& operator[](size_t i) { return *std::launder(reinterpret_cast<T*>(m_blocks[i / kBlock][i % kBlock].bytes)); }
        size_t size() const { return m_size; }
        void clear()
        {
            for (size_t i = 0; i < m_size; ++i)
                (*this)[i].~T();
            m_blocks.clear();
            m_size = 0;
        }

    private:
        struct Slot {
            alignas(T) std::byte bytes[sizeof(T)];
        };
        static constexpr size_t kBlock = 4096;
        std::vector<std::unique_ptr<Slot[]>> m_blocks;
        size_t m_size = 0;
    };

    struct Node {
        QString text;                   // a root or a group
        const CEmpTreeRow* emp = nullptr; // an employee's item
        Node* parent = nullptr;
        std::vector<Node*> children;
        Root list = SurnameRoot; // the list an employee's item stands in (beside the flags: no padding)
        bool lazy = false;      // holds employees: shown to views only once fetched
        bool fetched = false;   // a view has opened it: rows go in with notifications
        bool sorted = true;     // children in sibling order (an unopened list may lag)
        bool keepOrder = false; // the id list keeps the order the rows came in
        mutable QString key;    // the sort key, made once (see KeyOf)
    };
    // The letter groups of a name list: A to Z, then "!".
    static constexpr int kGroups = 27;

    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(Node* node) const;
    int RowOf(const Node* node) const;
    Node* NewNode(Node* parent);
    Node* GroupFor(Root root, QStringView name);
    QString TextOf(const Node* node) const;
    const QString& KeyOf(const Node* node) const;
    void InsertSorted(Node* parent, Node* child);
    // A batch of new children of a shown list, each in its place.
    void InsertBatch(Node* parent, std::vector<Node*>& batch);
    void SortIfNeeded(Node* node) const;
    QStringList TextsOf(const Node* node) const;

    BlockStore<CEmpTreeRow> m_employees; // each employee once; addresses stay put
    BlockStore<Node> m_nodes;            // owns every node; addresses stay put
    Node m_top;
    Node* m_roots[3] = {nullptr, nullptr, nullptr};
    Node* m_groups[2][kGroups] = {};
};
