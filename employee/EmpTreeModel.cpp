#include "EmpTreeModel.h"

#include "platform/db/RowReader.h"

#include <algorithm>
#include <string_view>

namespace {

// The place of the group a name goes under (see TreeGroupOf), without making its text:
// A to Z, then "!". Names mostly start with a plain letter, placed without the look-up in
// the Unicode tables that a letter beyond ASCII needs (some of those are upper case A to Z).
int SlotOfName(QStringView name, int groups)
{
    if (name.isEmpty())
        return groups - 1;
    char16_t c = name.front().unicode();
    if (c >= 0x80)
        c = QChar(c).toUpper().unicode();
    else if (c >= u'a' && c <= u'z')
        c = char16_t(c - (u'a' - u'A'));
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
    m_nodes.push_back(std::make_unique<Node>());
    Node* n = m_nodes.back().get();
    n->parent = parent;
    return n;
}

void CEmpTreeModel::Reset()
{
    beginResetModel();
    m_top.nodes.clear();
    m_nodes.clear();
    // The rows' buffer keeps its size for the next fill, which is most likely a Refresh.
    m_employees.clear();
    m_texts.clear();
    std::fill(&m_groups[0][0], &m_groups[0][0] + 2 * kGroups, nullptr);
    m_anyWaiting = false;
    m_sincePlaced.invalidate();
    const QString texts[3] = {kTreeRootSurname, kTreeRootForename, kTreeRootEmployeeId};
    for (int i = 0; i < 3; ++i) {
        Node* root = NewNode(&m_top);
        root->text = texts[i];
        root->list = Root(i);
        m_top.nodes.push_back(root);
        m_roots[i] = root;
    }
    // The id list takes its rows in the order they come; a view sees them once it opens it.
    m_roots[EmployeeIdRoot]->lazy = true;
    endResetModel();
}

CEmpTreeModel::Node* CEmpTreeModel::NodeOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return const_cast<Node*>(&m_top);
    const Node* parent = static_cast<const Node*>(index.internalPointer());
    return size_t(index.row()) < parent->nodes.size() ? parent->nodes[size_t(index.row())] : nullptr;
}

int CEmpTreeModel::RowOf(const Node* node) const
{
    // Only roots and groups are asked for (27 siblings at most).
    const std::vector<Node*>& siblings = node->parent->nodes;
    const auto it = std::find(siblings.begin(), siblings.end(), node);
    return it == siblings.end() ? -1 : int(it - siblings.begin());
}

QModelIndex CEmpTreeModel::IndexOf(Node* node) const
{
    if (!node || node == &m_top)
        return QModelIndex();
    return createIndex(RowOf(node), 0, node->parent);
}

size_t CEmpTreeModel::ChildCount(const Node* node) const
{
    if (node == m_roots[EmployeeIdRoot])
        return m_employees.size();
    return node->nodes.size() + node->employees.size();
}

QString CEmpTreeModel::TextOf(Root list, quint32 employee) const
{
    const CEmpTreeRow& e = m_employees[employee];
    const QString& names = m_texts[e.text];
    switch (list) {
    case SurnameRoot:
        return SurnameTreeText(e.Surname(names), e.Firstname(names), e.MiddleNames(names), e.left);
    case ForenameRoot:
        return ForenameTreeText(e.Surname(names), e.Firstname(names), e.MiddleNames(names), e.left);
    case EmployeeIdRoot:
        break;
    }
    return EmployeeIdTreeText(e.empId, e.Surname(names), e.Firstname(names), e.MiddleNames(names), e.left);
}

void CEmpTreeModel::KeyOf(Root list, quint32 employee, QString& key) const
{
    const CEmpTreeRow& e = m_employees[employee];
    const QString& names = m_texts[e.text];
    if (list == SurnameRoot)
        SurnameTreeSortKey(e.Surname(names), e.Firstname(names), e.MiddleNames(names), e.left, key);
    else
        ForenameTreeSortKey(e.Surname(names), e.Firstname(names), e.MiddleNames(names), e.left, key);
}

void CEmpTreeModel::SortEmployees(Root list, std::vector<quint32>& employees) const
{
    if (employees.size() < 2)
        return;
    // Each key made once, all in one text; equal keys keep the order the rows came in,
    // which is the order of their numbers.
    struct Keyed {
        quint32 employee;
        qsizetype at;
        qsizetype size;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(employees.size());
    QString keys;
    for (quint32 e : employees) {
        KeyOf(list, e, m_keyA);
        keyed.push_back(Keyed{e, keys.size(), m_keyA.size()});
        keys += m_keyA;
    }
    // Compared as QString compares them, unit by unit, here without a call for each pair:
    // keys of one group often share most of their length.
    const std::u16string_view all(reinterpret_cast<const char16_t*>(keys.constData()), size_t(keys.size()));
    std::sort(keyed.begin(), keyed.end(), [all](const Keyed& a, const Keyed& b) {
        const int c = all.substr(size_t(a.at), size_t(a.size)).compare(all.substr(size_t(b.at), size_t(b.size)));
        return c != 0 ? c < 0 : a.employee < b.employee;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        employees[i] = keyed[i].employee;
}

void CEmpTreeModel::SortIfNeeded(Node* node) const
{
    if (node->sorted)
        return;
    SortEmployees(node->list, node->employees);
    node->sorted = true;
}

void CEmpTreeModel::InsertGroup(Node* root, Node* group)
{
    // Among the groups: "!" before the letters.
    const QString key = TreeSortKey(group->text);
    const auto it = std::upper_bound(root->nodes.begin(), root->nodes.end(), key,
                                     [](const QString& k, const Node* n) { return k < TreeSortKey(n->text); });
    const int row = int(it - root->nodes.begin());
    beginInsertRows(IndexOf(root), row, row);
    root->nodes.insert(root->nodes.begin() + row, group);
    endInsertRows();
}

CEmpTreeModel::Node* CEmpTreeModel::GroupFor(Root root, QStringView name)
{
    Node*& group = m_groups[root][SlotOfName(name, kGroups)];
    if (!group) {
        group = NewNode(m_roots[root]);
        group->text = TreeGroupOf(name);
        group->list = root;
        group->lazy = true;
        InsertGroup(m_roots[root], group);
    }
    return group;
}

void CEmpTreeModel::AddEmployees(const CEmpTreeBatch& batch)
{
    if (batch.rows.isEmpty())
        return;
    const quint32 text = quint32(m_texts.size());
    const size_t first = m_employees.size();
    m_employees.insert(m_employees.end(), batch.rows.cbegin(), batch.rows.cend());
    // The batch's names as a text: all at once when they are plain ASCII (each byte one
    // character, so every name keeps its place), else name by name.
    char high = 0;
    for (const char c : batch.names)
        high |= c;
    QString names;
    if ((high & 0x80) == 0) {
        names = QString::fromLatin1(batch.names);
    } else {
        names.reserve(batch.names.size());
        QString name;
        for (size_t i = first; i < m_employees.size(); ++i) {
            CEmpTreeRow& e = m_employees[i];
            const char* p = batch.names.constData() + e.namesAt;
            e.namesAt = int(names.size());
            for (int* length : {&e.surnameLength, &e.firstnameLength, &e.middleNamesLength}) {
                RowText::Decode(p, *length, name);
                p += *length;
                names += name;
                *length = int(name.size());
            }
        }
    }
    m_texts.push_back(std::move(names));
    const QString& texts = m_texts.back();
    for (size_t i = first; i < m_employees.size(); ++i) {
        CEmpTreeRow& e = m_employees[i];
        e.text = text;
        for (Root list : {SurnameRoot, ForenameRoot}) {
            Node* group = GroupFor(list, list == SurnameRoot ? e.Surname(texts) : e.Firstname(texts));
            if (group->fetched) {
                group->waiting.push_back(quint32(i));
                m_anyWaiting = true;
            } else {
                // Nobody shows this group yet: keep the row and put the group in order later.
                group->employees.push_back(quint32(i));
                if (group->employees.size() > 1)
                    group->sorted = false;
            }
        }
    }
    if (m_roots[EmployeeIdRoot]->fetched)
        m_anyWaiting = true;
    if (m_anyWaiting && (!m_sincePlaced.isValid() || m_sincePlaced.elapsed() >= kPlaceEveryMs))
        PlaceWaiting();
}

void CEmpTreeModel::PlaceWaiting()
{
    if (!m_anyWaiting)
        return;
    m_anyWaiting = false;
    m_sincePlaced.start();
    Node* idRoot = m_roots[EmployeeIdRoot];
    if (idRoot->fetched && idRoot->shown < m_employees.size()) {
        beginInsertRows(IndexOf(idRoot), int(idRoot->shown), int(m_employees.size()) - 1);
        idRoot->shown = m_employees.size();
        endInsertRows();
    }
    for (Node* const* groups : m_groups) {
        for (int slot = 0; slot < kGroups; ++slot) {
            if (groups[slot])
                PlaceWaiting(groups[slot]);
        }
    }
}

void CEmpTreeModel::PlaceWaiting(Node* group)
{
    std::vector<quint32>& batch = group->waiting;
    if (batch.empty())
        return;
    SortIfNeeded(group);
    SortEmployees(group->list, batch);
    std::vector<quint32>& shown = group->employees;
    const Root list = group->list;
    // Each run of the waiting rows that falls between the same two shown rows goes in with
    // one insertion at its place, so a view moves only the rows after it. The places are
    // found on the rows as they stand; inserting from the last run back leaves the places
    // of the earlier runs where they were found. A waiting row came after every shown one,
    // so among equal keys it goes after them.
    struct Run {
        qsizetype at;    // place among the shown rows
        qsizetype first; // the run's first row among the waiting ones
        qsizetype size;
    };
    std::vector<Run> runs;
    auto from = shown.begin();
    for (qsizetype i = 0; i < qsizetype(batch.size());) {
        KeyOf(list, batch[size_t(i)], m_keyA);
        from = std::upper_bound(from, shown.end(), 0, [&](int, quint32 e) {
            KeyOf(list, e, m_keyB);
            return m_keyA < m_keyB;
        });
        qsizetype end = qsizetype(batch.size());
        if (from != shown.end()) {
            // The run: the waiting rows that sort before the shown row found.
            KeyOf(list, *from, m_keyB);
            end = std::partition_point(batch.begin() + i + 1, batch.end(),
                                       [&](quint32 e) {
                                           KeyOf(list, e, m_keyA);
                                           return m_keyA < m_keyB;
                                       })
                - batch.begin();
        }
        runs.push_back(Run{from - shown.begin(), i, end - i});
        i = end;
    }
    // The runs go in from the last back through a gap that starts at the end of the shown
    // rows, as wide as the rows still to go in: before each insertion the gap is moved down
    // to the run's place (only the rows between its old and new place move, each row once
    // in all), and the run fills the top of it. Before and after each insertion the rows the
    // views know stand around the gap in their order, so a group of tens of thousands takes
    // thousands of rows at a time without moving all of its rows for each run.
    const size_t count = shown.size();
    shown.resize(count + batch.size());
    group->gapAt = count;
    group->gapSize = batch.size();
    const QModelIndex groupIndex = IndexOf(group);
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const size_t at = size_t(run->at);
        std::move_backward(shown.begin() + qsizetype(at), shown.begin() + qsizetype(group->gapAt),
                           shown.begin() + qsizetype(group->gapAt + group->gapSize));
        group->gapAt = at;
        beginInsertRows(groupIndex, int(at), int(at) + int(run->size) - 1);
        group->gapSize -= size_t(run->size);
        std::copy(batch.begin() + run->first, batch.begin() + run->first + run->size,
                  shown.begin() + qsizetype(at + group->gapSize));
        group->shown += size_t(run->size);
        endInsertRows();
    }
    batch.clear();
}

long CEmpTreeModel::ItemData(const QModelIndex& index) const
{
    if (!index.isValid() || NodeOf(index))
        return 0;
    return m_employees[EmployeeAt(static_cast<const Node*>(index.internalPointer()), index.row())].empId;
}

QStringList CEmpTreeModel::TextsOf(const Node* node) const
{
    QStringList out;
    const size_t count = ChildCount(node);
    out.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i) {
        if (!node->nodes.empty())
            out << node->nodes[i]->text;
        else
            out << TextOf(node->list, EmployeeAt(node, int(i)));
    }
    return out;
}

QStringList CEmpTreeModel::RootChildTexts(Root root)
{
    PlaceWaiting();
    return TextsOf(m_roots[root]);
}

QStringList CEmpTreeModel::GroupTexts(Root root, const QString& group)
{
    PlaceWaiting();
    for (Node* g : m_roots[root]->nodes) {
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
    for (Node* g : m_roots[root]->nodes) {
        if (g->text == group)
            return IndexOf(g);
    }
    return QModelIndex();
}

QModelIndex CEmpTreeModel::EmployeeIndex(Root root, long empId)
{
    PlaceWaiting();
    auto find = [&](Node* list) -> QModelIndex {
        const QModelIndex listIndex = IndexOf(list);
        if (canFetchMore(listIndex))
            fetchMore(listIndex);
        const int count = rowCount(listIndex);
        for (int row = 0; row < count; ++row) {
            if (m_employees[EmployeeAt(list, row)].empId == empId)
                return createIndex(row, 0, list);
        }
        return QModelIndex();
    };
    if (root == EmployeeIdRoot)
        return find(m_roots[root]);
    for (Node* g : m_roots[root]->nodes) {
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
    return createIndex(row, 0, NodeOf(parent));
}

QModelIndex CEmpTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    return IndexOf(static_cast<Node*>(child.internalPointer()));
}

int CEmpTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node* p = NodeOf(parent);
    if (!p)
        return 0;
    return int(p->lazy ? p->shown : ChildCount(p));
}

int CEmpTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CEmpTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::UserRole))
        return QVariant();
    if (const Node* n = NodeOf(index))
        return role == Qt::DisplayRole ? QVariant(n->text) : QVariant(qlonglong(0));
    const Node* list = static_cast<const Node*>(index.internalPointer());
    const quint32 employee = EmployeeAt(list, index.row());
    if (role == Qt::UserRole)
        return qlonglong(m_employees[employee].empId);
    return TextOf(list->list, employee);
}

bool CEmpTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    const Node* p = NodeOf(parent);
    return p && ChildCount(p) > 0;
}

bool CEmpTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* p = NodeOf(parent);
    return p && p->lazy && !p->fetched && ChildCount(p) > 0;
}

void CEmpTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* p = NodeOf(parent);
    if (!p || !p->lazy || p->fetched)
        return;
    // Fetched before the views are told: whoever they call on meanwhile finds nothing more to fetch.
    p->fetched = true;
    SortIfNeeded(p);
    const size_t count = ChildCount(p);
    if (count == 0)
        return;
    beginInsertRows(parent, 0, int(count) - 1);
    p->shown = count;
    endInsertRows();
}
