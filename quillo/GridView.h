#pragma once

#include "quillo/DictList.h"

#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <vector>

namespace quillo {

class CMainFrame;

// The query grid: one column for each field of the query, headed by the field's caption,
// over the criteria row. Grid column c (counted from 1, after the row headers) shows entry
// c - 1 of the column list.
class CQueryGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kColumnSlots = 600;

    explicit CQueryGrid(QWidget* parent = nullptr);

    // Appends a column for the field; false, with a message, when the query is full.
    bool AddColumn(const CDictEntry& entry);
    // The number of field columns.
    int GetColCount() const { return columnCount(); }
    // Removes grid column c (from 1) and its entry of the column list.
    void RemoveColumn(int c);
    // The grid columns (from 1) the selection touches, or the current cell's column when
    // nothing is selected; in ascending order.
    std::vector<int> ColumnsToDelete() const;
    // Keeps the header row and the criteria row only.
    void SetRowCount(int rows) { setRowCount(rows); }
    // The selected cells as tab-separated lines, for the clipboard.
    QString SelectionText() const;

    CDictList m_aColumns{kColumnSlots};
    // Where Tab goes from the grid (the table windows); false leaves it to Qt.
    std::function<bool(bool forward)> m_onTab;

protected:
    bool focusNextPrevChild(bool next) override;
};

// The lower pane, which holds the query grid.
class CGridView : public QWidget {
    Q_OBJECT
public:
    explicit CGridView(QWidget* parent = nullptr);
    CQueryGrid* Grid() const { return m_pGrid; }

    CMainFrame* m_pFrame = nullptr;

private:
    CQueryGrid* m_pGrid;
};

} // namespace quillo
