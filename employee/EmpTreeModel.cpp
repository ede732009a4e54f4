#include "EmpTreeModel.h"

#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace {

// Items freed at once by Reset; more are freed on a worker.
constexpr size_t kFreeHereAtMost = 30000;

// The letter group's place among the groups of a list: A to Z, then "!".
int SlotOfGroup(const QString& letter, int groups)
{
    return letter == kTreeOtherGroup ? groups - 1 : letter.at(0).unicode() - u'A';
}

// The place of the group a name goes under (see TreeGroupOf), without making its text.
int SlotOfName(QStringView name, int groups)
{
    const char16_t c = name.isEmpty() ? u'!' : name.at(0).toUpper().unicode();
    return c >= u'A' && c <= u'Z' ? c - u'A' : groups - 1;
}

} // namespace

CEmpTreeModel::CEmpTreeModel(QObject* parent) : QAbstractItemModel(parent)
{
    Reset();
}

CEmpTreeModel::~CEmpTreeModel() = default;

CEmpTreeModel::Node* CEmpTreeModel::NewNode(Node* parent)
{
    Node& n = m_nodes.emplace_back();
    n.parent = parent;
    return &n;
}

void CEmpTreeModel::Reset()
{
    beginResetModel();
    m_top.children.clear();
    // Hundreds of thousands of items take tens of milliseconds to free: a worker frees
    // them, so that Refresh does not hold up the window. Nothing refers to them once the
    // views have been told of the reset.
    if (m_nodes.size() > kFreeHereAtMost) {
        // Only the worker holds them, so they are never freed here.
        auto* old = new std::pair<BlockStore<CEmpTreeRow>, BlockStore<Node>>(std::move(m_employees), std::move(m_nodes));
        QThreadPool::globalInstance()->start([old] { delete old; });
    }
    m_nodes.clear();
    m_employees.clear();
    std::fill(&m_groups[0][0], &m_groups[0][0] + 2 * kGroups, nullptr);
    const QString texts[3] = {kTreeRootSurname, kTreeRootForename, kTreeRootEmployeeId};
    for (int i = 0; i < 3; ++i) {
        Node* root = NewNode(&m_top);
        root->text = texts[i];
        m_top.children.push_back(root);
        m_roots[i] = root;
    }
    // The id list takes its rows in the order they come.
    m_roots[EmployeeIdRoot]->lazy = true;
    m_roots[EmployeeIdRoot]->keepOrder = true;
    endResetModel();
}

CEmpTreeModel::Node* CEmpTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : const_cast<Node*>(&m_top);
}

int CEmpTreeModel::RowOf(const Node* node) const
{
    // Only roots and groups are asked for (27 siblings at most).
    const std::vector<Node*>& siblings = node->parent->children;
    const auto it = std::find(siblings.begin(), siblings.end(), node);
    return it == siblings.end() ? -1 : int(it - siblings.begin());
}

QModelIndex CEmpTreeModel::IndexOf(Node* node) const
{
    if (!node || node == &m_top)
        return QModelIndex();
    return createIndex(RowOf(node), 0, node);
}

QString CEmpTreeModel::TextOf(const Node* node) const
{
    const CEmpTreeRow* e = node->emp;
    if (!e)
        return node->text;
    switch (node->list) {
    case SurnameRoot:
        return SurnameTreeText(e->Surname(), e->Firstname(), e->MiddleNames(), e->left);
    case ForenameRoot:
        return ForenameTreeText(e->Surname(), e->Firstname(), e->MiddleNames(), e->left);
    case EmployeeIdRoot:
        break;
    }
    return EmployeeIdTreeText(e->empId, e->Surname(), e->Firstname(), e->MiddleNames(), e->left);
}

const QString& CEmpTreeModel::KeyOf(const Node* node) const
{
    // A node's text never changes, so its key is made once and kept.
    if (node->key.isNull())
        node->key = TreeSortKey(TextOf(node));
    return node->key;
}

void CEmpTreeModel::SortIfNeeded(Node* node) const
{
    if (node->sorted || node->keepOrder)
        return;
    // Each text made and folded once, then a stable sort: equal texts keep their arrival order.
    std::vector<std::pair<QString, Node*>> keyed;
    keyed.reserve(node->children.size());
    for (Node* child : node->children)
        keyed.emplace_back(KeyOf(child), child);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        node->children[i] = keyed[i].second;
    node->sorted = true;
}

void CEmpTreeModel::InsertSorted(Node* parent, Node* child)
{
    SortIfNeeded(parent);
    // After every sibling that does not sort after it: equal texts keep their arrival order.
    const QString& key = KeyOf(child);
    const auto it = std::upper_bound(parent->children.begin(), parent->children.end(), key,
                                     [this](const QString& k, const Node* n) { return k < KeyOf(n); });
    const int row = int(it - parent->children.begin());
    beginInsertRows(IndexOf(parent), row, row);
    parent->children.insert(parent->children.begin() + row, child);
    endInsertRows();
}

void CEmpTreeModel::InsertBatch(Node* parent, std::vector<Node*>& batch)
{
    if (batch.empty())
        return;
    SortIfNeeded(parent);
    auto less = [this](const Node* a, const Node* b) { return KeyOf(a) < KeyOf(b); };
    // Equal texts keep their arrival order: within the batch, and after the rows already shown.
    std::stable_sort(batch.begin(), batch.end(), less);
    std::vector<Node*>& children = parent->children;
    // Each run of the batch that falls between the same two shown rows goes in with one
    // insertion at its place, so a view moves only the rows after it and keeps its layout
    // of the rest. The places are found on the rows as they stand; inserting from the last
    // run back leaves the places of the earlier runs where they were found.
    struct Run {
        qsizetype at;    // place among the shown rows
        qsizetype first; // the run's first row in the batch
        qsizetype size;
    };
    std::vector<Run> runs;
    auto from = children.begin();
    for (qsizetype i = 0; i < qsizetype(batch.size());) {
        from = std::upper_bound(from, children.end(), batch[size_t(i)], less);
        // The run: the rows of the batch that sort before the shown row found.
        const auto next = from == children.end()
            ? batch.end()
            : std::partition_point(batch.begin() + i, batch.end(), [&](const Node* n) { return less(n, *from); });
        const qsizetype end = next - batch.begin();
        runs.push_back(Run{from - children.begin(), i, end - i});
        i = end;
    }
    const QModelIndex parentIndex = IndexOf(parent);
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        beginInsertRows(parentIndex, int(run->at), int(run->at + run->size) - 1);
        children.insert(children.begin() + run->at, batch.begin() + run->first, batch.begin() + run->first + run->size);
        endInsertRows();
    }
}

CEmpTreeModel::Node* CEmpTreeModel::GroupFor(Root root, QStringView name)
{
    Node*& group = m_groups[root][SlotOfName(name, kGroups)];
    if (!group) {
        group = NewNode(m_roots[root]);
        group->text = TreeGroupOf(name);
        group->lazy = true;
        InsertSorted(m_roots[root], group);
    }
    return group;
}

void CEmpTreeModel::AddEmployees(const QList<CEmpTreeRow>& rows)
{
    if (rows.isEmpty())
        return;
    Node* idRoot = m_roots[EmployeeIdRoot];
    const int idFirst = int(idRoot->children.size());
    if (idRoot->fetched)
        beginInsertRows(IndexOf(idRoot), idFirst, idFirst + int(rows.size()) - 1);
    const size_t firstNew = m_employees.size();
    for (const CEmpTreeRow& row : rows) {
        const CEmpTreeRow* e = &m_employees.emplace_back(row);
        Node* item = NewNode(idRoot);
        item->emp = e;
        item->list = EmployeeIdRoot;
        idRoot->children.push_back(item);
    }
    if (idRoot->fetched)
        endInsertRows();

    // Rows for the lists a view shows go in per list, in one insertion each.
    std::vector<Node*> batches[2][kGroups];
    for (size_t i = firstNew; i < m_employees.size(); ++i) {
        const CEmpTreeRow* e = &m_employees[i];
        for (Root list : {SurnameRoot, ForenameRoot}) {
            Node* group = GroupFor(list, list == SurnameRoot ? e->Surname() : e->Firstname());
            Node* item = NewNode(group);
            item->emp = e;
            item->list = list;
            if (group->fetched) {
                batches[list][SlotOfGroup(group->text, kGroups)].push_back(item);
            } else {
                // Nobody shows this list yet: keep the row and put the list in order later.
                group->children.push_back(item);
                group->sorted = group->children.size() <= 1;
            }
        }
    }
    for (Root list : {SurnameRoot, ForenameRoot}) {
        for (int slot = 0; slot < kGroups; ++slot)
            InsertBatch(m_groups[list][slot], batches[list][slot]);
    }
}

long CEmpTreeModel::ItemData(const QModelIndex& index) const
{
    const Node* n = index.isValid() ? NodeOf(index) : nullptr;
    return n && n->emp ? n->emp->empId : 0;
}

QString CEmpTreeModel::ItemText(const QModelIndex& index) const
{
    return index.isValid() ? TextOf(NodeOf(index)) : QString();
}

QStringList CEmpTreeModel::TextsOf(const Node* node) const
{
    QStringList out;
    out.reserve(qsizetype(node->children.size()));
    for (const Node* n : node->children)
        out << TextOf(n);
    return out;
}

QStringList CEmpTreeModel::RootChildTexts(Root root) const
{
    SortIfNeeded(m_roots[root]);
    return TextsOf(m_roots[root]);
}

QStringList CEmpTreeModel::GroupTexts(Root root, const QString& group) const
{
    for (Node* g : m_roots[root]->children) {
        if (g->text == group) {
            SortIfNeeded(g);
            return TextsOf(g);
        }
    }
    return {};
}

QModelIndex CEmpTreeModel::RootIndex(Root root) const
{
    return IndexOf(m_roots[root]);
}

QModelIndex CEmpTreeModel::GroupIndex(Root root, const QString& group) const
{
    for (Node* g : m_roots[root]->children) {
        if (g->text == group)
            return IndexOf(g);
    }
    return QModelIndex();
}

QModelIndex CEmpTreeModel::EmployeeIndex(Root root, long empId)
{
    auto find = [&](Node* list) -> QModelIndex {
        const QModelIndex parentIndex = IndexOf(list);
        if (canFetchMore(parentIndex))
            fetchMore(parentIndex);
        for (size_t i = 0; i < list->children.size(); ++i) {
            if (list->children[i]->emp && list->children[i]->emp->empId == empId)
                return createIndex(int(i), 0, list->children[i]);
        }
        return QModelIndex();
    };
    if (root == EmployeeIdRoot)
        return find(m_roots[root]);
    for (Node* g : m_roots[root]->children) {
        const QModelIndex found = find(g);
        if (found.isValid())
            return found;
    }
    return QModelIndex();
}

// ---- QAbstractItemModel -------------------------------------------------------------------

QModelIndex CEmpTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return QModelIndex();
    Node* p = NodeOf(parent);
    return createIndex(row, 0, p->children[size_t(row)]);
}

QModelIndex CEmpTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    return IndexOf(NodeOf(child)->parent);
}

int CEmpTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node* p = NodeOf(parent);
    if (p->lazy && !p->fetched)
        return 0;
    return int(p->children.size());
}

int CEmpTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CEmpTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const Node* n = NodeOf(index);
    if (role == Qt::DisplayRole)
        return TextOf(n);
    if (role == Qt::UserRole)
        return qlonglong(n->emp ? n->emp->empId : 0);
    return QVariant();
}

bool CEmpTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    return !NodeOf(parent)->children.empty();
}

bool CEmpTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* p = NodeOf(parent);
    return p->lazy && !p->fetched && !p->children.empty();
}

void CEmpTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* p = NodeOf(parent);
    if (!p->lazy || p->fetched)
        return;
    SortIfNeeded(p);
    if (p->children.empty()) {
        p->fetched = true;
        return;
    }
    beginInsertRows(parent, 0, int(p->children.size()) - 1);
    p->fetched = true;
    endInsertRows();
}
