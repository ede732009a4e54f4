#pragma once

#include "quillo/DictList.h"
#include "quillo/QueryBuilder.h"

#include <QTableWidget>
#include <QWidget>

class CProgressStatusBar;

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

    // The text of column c's criteria cell (c from 1).
    QString CriteriaText(int c) const;
    void SetCriteriaText(int c, const QString& text);
    // The columns with their criteria, in grid order.
    std::vector<CQueryColumn> QueryColumns() const;
    // Builds and runs the query over the signed-on user's employees and fills the result
    // rows; false, with a message, when it cannot run. `progress` may be null.
    bool RunQuery(CProgressStatusBar* progress = nullptr);
    // The choices column c's criteria cell offers (c from 1).
    QStringList CriteriaChoiceList(int c) const;
    // Rebuilds column c's choices from its result values; the criteria text stays.
    void FillChoiceLists(int c);
    // "Other...": the Add Criteria dialog composes column c's criteria.
    void AskCriteria(int c);
    // The number of result rows.
    int ResultRowCount() const { return qMax(0, rowCount() - 1); }
    // A result cell's text (row from 0, column c from 1).
    QString ResultText(int row, int c) const;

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
