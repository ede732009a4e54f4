#pragma once

#include "framework/ColumnCaption.h"
#include "framework/ListCtrlEX.h"
#include "framework/RecordList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

// A list's columns are declared once: caption and width, the row's value and the kind of
// its cells, and the stored columns that make the row's key. The header text, the cells
// of a row, the positions of the date and key columns and the query that finds a row
// again by its key are derived from the declaration, so none of them is written twice.

// The value a key column's cell stands for, as SQL compares it: a date cell (dd/mm/yyyy)
// as the stored date (NULL when empty or not a date), any other cell its text.
QVariant StoredCellValue(const CListCtrlEX& list, int row, int column, ListCellType kind);

// A cell of its own rule: text of the given kind (String or Date) from the row.
template <typename Set>
TListColumn<Set> TextColumn(std::function<QString(const Set&)> text, ListCellType kind = ListCellType::String)
{
    return {kind, std::move(text), {}};
}

// One declared column: its caption, its cells and, when it is part of the row's key, the
// stored column it holds.
template <typename Set>
struct TColumn {
    CColumnCaption caption;
    TListColumn<Set> cell;
    QString key; // the stored column (as the table names it); empty: not part of the key

    // The column holds the stored column `column` of the row's key.
    TColumn Key(const QString& column) &&
    {
        key = column;
        return std::move(*this);
    }
    TColumn Right() &&
    {
        caption.right = true;
        return std::move(*this);
    }
};

template <typename Set>
TColumn<Set> Column(const QString& caption, int width, TListColumn<Set> cell)
{
    return {{caption, width, false}, std::move(cell), {}};
}

// How WriteRow treats a row's first cell (the list control inserts a row when its first
// cell is written).
enum class ERowWrite {
    Insert,        // a new row: its first cell inserts it
    Rewrite,       // an existing row: every cell rewritten, the first in place
    KeepFirstCell, // an existing row: every cell but the first rewritten
};

// A list's declared columns and what is derived from them. A declaration that would not
// give back what it says (see Problems) is refused with the problems in the exception's
// text, so a window with a slip in its columns fails when it is first opened, in every test
// that opens it.
template <typename Set>
class TListColumns {
public:
    TListColumns() = default;
    TListColumns(std::initializer_list<TColumn<Set>> columns) : m_columns(columns)
    {
        if (const QStringList problems = Problems(); !problems.isEmpty())
            throw std::logic_error(problems.join(QStringLiteral("; ")).toStdString());
    }

    bool IsEmpty() const { return m_columns.empty(); }
    int Count() const { return static_cast<int>(m_columns.size()); }
    const TColumn<Set>& At(int position) const { return m_columns.at(static_cast<size_t>(position)); }

    QList<CColumnCaption> Captions() const
    {
        QList<CColumnCaption> captions;
        for (const TColumn<Set>& column : m_columns)
            captions.append(column.caption);
        return captions;
    }
    QString Header() const { return ColumnHeader(Captions()); }

    std::vector<TListColumn<Set>> Cells() const
    {
        std::vector<TListColumn<Set>> cells;
        for (const TColumn<Set>& column : m_columns)
            cells.push_back(column.cell);
        return cells;
    }

    // The position of the column captioned `caption`, -1 when none is.
    int Position(const QString& caption) const
    {
        for (int i = 0; i < Count(); ++i)
            if (At(i).caption.caption == caption)
                return i;
        return -1;
    }
    // The positions of the columns whose cells are dates.
    std::vector<int> DateColumns() const
    {
        std::vector<int> positions;
        for (int i = 0; i < Count(); ++i)
            if (At(i).cell.kind == ListCellType::Date)
                positions.push_back(i);
        return positions;
    }
    // The positions of the key's columns, in the order they were declared.
    std::vector<int> KeyColumns() const
    {
        std::vector<int> positions;
        for (int i = 0; i < Count(); ++i)
            if (!At(i).key.isEmpty())
                positions.push_back(i);
        return positions;
    }

    // The rows of `table` whose key is that of a list row: `owner` (when given) and then
    // each key column compared with a "?" of its own, in the order of KeyValues.
    QString KeySQL(const QString& table, const QString& owner = QString()) const
    {
        QStringList conditions;
        if (!owner.isEmpty())
            conditions << table + u'.' + owner + QStringLiteral(" = ?");
        for (int position : KeyColumns())
            conditions << table + u'.' + At(position).key + QStringLiteral(" = ?");
        return table + QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    }
    // The values of a list row's key columns, as KeySQL binds them.
    QVariantList KeyValues(const CListCtrlEX& list, int row) const
    {
        QVariantList values;
        for (int position : KeyColumns())
            values << StoredCellValue(list, row, position, At(position).cell.kind);
        return values;
    }

    // Writes the cells of list row `row` from the set's current record.
    void WriteRow(CListCtrlEX& list, int row, const Set& set, ERowWrite write) const
    {
        for (int i = 0; i < Count(); ++i) {
            int at = i;
            if (i == 0 && write == ERowWrite::KeepFirstCell)
                continue;
            if (i == 0 && write == ERowWrite::Rewrite)
                at = CListCtrlEX::kFirstColumnOfExistingRow;
            const TListColumn<Set>& cell = At(i).cell;
            if (cell.text)
                list.SetItemString(row, at, cell.text(set), cell.kind);
            else
                list.SetItemNumber(row, at, cell.number(set), cell.kind, u"Yes", u"No");
        }
    }

    // What is wrong with the declaration: captions the header would not give back, a
    // column without cells or with cells of the wrong sort for its kind, a key column that
    // shows a value its text cannot give back (money, a rounded number, "Yes"/"No"), or a
    // stored column named twice in the key.
    QStringList Problems() const
    {
        QStringList problems = CaptionProblems(Captions());
        QStringList keys;
        for (const TColumn<Set>& column : m_columns) {
            const QString name = u'"' + column.caption.caption + u'"';
            const bool textKind = column.cell.kind == ListCellType::String || column.cell.kind == ListCellType::Date;
            if (!column.cell.text && !column.cell.number)
                problems << QStringLiteral("the column %1 has no cells").arg(name);
            else if (textKind != bool(column.cell.text))
                problems << QStringLiteral("the column %1 has cells of another kind than it declares").arg(name);
            if (column.key.isEmpty())
                continue;
            if (column.cell.kind != ListCellType::String && column.cell.kind != ListCellType::Date
                && column.cell.kind != ListCellType::Number)
                problems << QStringLiteral("the key column %1 shows a value its text does not give back").arg(name);
            if (keys.contains(column.key, Qt::CaseInsensitive))
                problems << QStringLiteral("the key column %1 repeats the stored column %2").arg(name, column.key);
            keys << column.key;
        }
        return problems;
    }

private:
    std::vector<TColumn<Set>> m_columns;
};

// A list window declared by its columns: the header, the cells and the query that finds a
// row of `table` by its key are derived from them. A set that binds by position
// (`Set::kBindsByPosition`, the generic code sets) reads `table`'s whole rows instead, in
// the list and in the query. The key is the first column alone, the
// one the window positions and deletes by; a declaration that says otherwise, or a spec
// that gives the header, cells or position query itself as well, is refused.
template <typename Set>
RecordListSpec<Set> ListOnColumns(RecordListSpec<Set> spec, const TListColumns<Set>& columns, const QString& table)
{
    if (columns.KeyColumns() != std::vector<int>{0})
        throw std::logic_error("a list window's key is its first column alone");
    if (!spec.header.isEmpty() || !spec.columns.empty() || !spec.positionSQL.isEmpty())
        throw std::logic_error("a list declared by its columns gives no header, cells or position query of its own");
    spec.header = columns.Header();
    spec.columns = columns.Cells();
    if constexpr (requires { Set::kBindsByPosition; }) {
        // A generic set (a code and its In Use flag) names columns the table need not have:
        // it reads the table's whole rows, whose columns it binds by position.
        if (spec.fillSQL.isEmpty())
            spec.fillSQL = QStringLiteral("SELECT * FROM ") + table;
        spec.positionSQL = QStringLiteral("SELECT * FROM ") + columns.KeySQL(table);
    } else {
        spec.positionSQL = columns.KeySQL(table);
    }
    return spec;
}
