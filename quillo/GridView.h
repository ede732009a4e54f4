#pragma once

#include "quillo/DictList.h"
#include "quillo/QueryBuilder.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QTableWidgetSelectionRange>
#include <QWidget>

class CProgressStatusBar;
class CDatabase;
class CRowReader;

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace quillo {

class CMainFrame;

// What the query grid shows: the field captions as column headers, the criteria row (row 0,
// the only editable one) and the result rows below it, held as plain texts. The view asks
// only for the cells it draws, so a result of any length costs one text a cell and nothing
// more.
class CQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1 + m_nRows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Row 0 takes its criteria text (edit role) and its choices (user role); result rows take
    // their text.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A new column at `c` (from 0) headed `header`, with an empty criteria cell offering
    // `choices`; result rows get an empty cell there.
    void InsertColumn(int c, const QString& header, const QStringList& choices);
    void RemoveColumn(int c);
    void SetHeader(int c, const QString& header);
    QString Header(int c) const { return m_headers.value(c); }
    // Column c's choices (user role) as `make` gives them for the column's place then, made
    // when they are first asked for.
    void SetChoicesLater(int c, std::function<QStringList(int c)> make);
    // The distinct texts of column c's result rows that are not empty, in row order, up to
    // as many as a criteria list offers.
    QStringList DistinctResultTexts(int c) const;
    // The result texts, row after row. Held in blocks: a long result grows without moving
    // what it has read.
    using Cells = std::deque<QString>;
    // Replaces the result rows: `cells` holds `rows` rows of columnCount() texts, row after row.
    // Gives the texts the rows held, for the caller to let go when it suits.
    Cells SetResults(int rows, Cells cells);
    // The texts of a result being read, for the reader to append rows to, row after row,
    // beyond the rows shown; ShowReadRows(rows) then shows the first `rows` rows appended so
    // far, the rows already shown staying as they are.
    Cells& CellsBeingRead() { return m_cells; }
    void ShowReadRows(int rows);
    // A cell's text; row 0 is the criteria row. Empty for a cell the grid does not have.
    const QString& Text(int row, int c) const;
    int ResultRows() const { return m_nRows; }
    // The result texts, ResultRows() rows of columnCount() texts, row after row: for a reader
    // of many rows, which walks them in order rather than finding each.
    const Cells& ResultCells() const { return m_cells; }

signals:
    // A criteria cell's text changed; `before` is what it held.
    void CriteriaChanged(int column, const QString& before);

private:
    QStringList m_headers;
    QStringList m_criteria;
    mutable QList<QStringList> m_choices;
    mutable QList<std::function<QStringList(int c)>> m_makeChoices;
    int m_nRows = 0;
    Cells m_cells;
};

// The query grid: one column for each field of the query, headed by the field's caption,
// over the criteria row. Grid column c (counted from 1, after the row headers) shows entry
// c - 1 of the column list.
class CQueryGrid : public QTableView {
public:
    static constexpr int kColumnSlots = 600;
    // The row headers' first width, in pixels.
    static constexpr int kRowHeaderWidth = 35;
    // How much of the database file the grid's connection maps (SQLite keeps to its own ceiling).
    static constexpr long long kQueryMapBytes = 2LL << 30;

    explicit CQueryGrid(QWidget* parent = nullptr);
    ~CQueryGrid() override;

    // The grid's own connection to the program's data source, opened on first use and made
    // read-only: whatever a query says, it cannot change the database. It belongs to the
    // window's thread, except while RunQuery's reader reads on it (the reader may open it).
    // Throws CDBException when it cannot be opened.
    CDatabase* QueryDatabase();
    // Runs one statement on that connection and hands its rows to `read`; on a server inside
    // a READ ONLY transaction of its own. Throws CDBException.
    void ReadQuery(const QString& sql, const QVariantList& params, const std::function<void(CRowReader&)>& read);

    // Adds a column for the field: in front of the one whole column selected, else after
    // the last; false, with a message, when the query is full.
    bool AddColumn(const CDictEntry& entry);
    // The number of field columns.
    int GetColCount() const { return m_pModel->columnCount(); }
    int columnCount() const { return m_pModel->columnCount(); }
    // The rows: the criteria row and the result rows.
    int rowCount() const { return m_pModel->rowCount(); }
    // Removes grid column c (from 1) and its entry of the column list.
    void RemoveColumn(int c);
    // The grid columns (from 1) the selection touches, or the current cell's column when
    // nothing is selected; in ascending order.
    std::vector<int> ColumnsToDelete() const;
    // Keeps the header row and the criteria row only (1).
    void SetRowCount(int rows);
    // The selected cells as tab-separated lines, for the clipboard.
    QString SelectionText() const;
    // The selected rectangles (rows from 0, the criteria row; columns from 0).
    QList<QTableWidgetSelectionRange> selectedRanges() const;
    void setRangeSelected(const QTableWidgetSelectionRange& range, bool select);
    int currentColumn() const { return currentIndex().isValid() ? currentIndex().column() : -1; }
    void setCurrentCell(int row, int column, QItemSelectionModel::SelectionFlags command);
    // A cell's text (row 0 the criteria row, column from 0).
    const QString& CellText(int row, int column) const { return m_pModel->Text(row, column); }
    // A cell's text as a run would leave it; for the program's own fills.
    void SetCellText(int row, int column, const QString& text);
    // Grows or shrinks the result rows to `rows`, keeping the texts of those that stay.
    void SetResultRowCount(int rows);

    // The caption over column c (from 1).
    QString HeaderText(int c) const { return m_pModel->Header(c - 1); }
    void SetHeaderText(int c, const QString& text);
    // The row headers' width: it only grows, to fit the longest caption (12 pixels for each
    // 8 characters, plus 20).
    int RowHeaderWidth() const { return m_nRowHeaderWidth; }
    void WidenRowHeaders(const QString& caption);

    // The text of column c's criteria cell (c from 1).
    QString CriteriaText(int c) const;
    void SetCriteriaText(int c, const QString& text);
    // The columns with their criteria, in grid order.
    std::vector<CQueryColumn> QueryColumns() const;
    // Builds and runs the query over the signed-on user's employees and fills the result
    // rows; false, with a message, when it cannot run. `progress` may be null.
    bool RunQuery(CProgressStatusBar* progress = nullptr);
    // How long a query's reader, on a thread of its own, reads before it hands the rows read so
    // far to the window, in milliseconds (a test's 0: every stretch of rows it hands over is
    // shown before it reads on); negative: the program's own.
    static void SetQuerySlice(int ms);
    // Room for the rows of the queries a person runs, its pages written off the window's thread:
    // in the window's heap, where the rows are shown, and in the reader's, where their texts
    // are made. Called once the main window stands painted; returns at once.
    static void MakeRoomForQueries();
    // The choices column c's criteria cell offers (c from 1).
    QStringList CriteriaChoiceList(int c) const;
    // "Other...": the Add Criteria dialog composes column c's criteria.
    void AskCriteria(int c);
    // The number of result rows.
    int ResultRowCount() const { return m_pModel->ResultRows(); }
    // A result cell's text (row from 0, column c from 1).
    QString ResultText(int row, int c) const { return m_pModel->Text(row + 1, c - 1); }
    CQueryModel* Model() const { return m_pModel; }
    // Lays the view out again after a change of the model. Rows a read appends below a view
    // already full of rows change nothing in view but the scroll bar and the row headers' room:
    // then only those are laid out, and the cells in view are not painted again.
    void doItemsLayout() override;

    CDictList m_aColumns{kColumnSlots};
    // Where Tab goes from the grid (the table windows); false leaves it to Qt.
    std::function<bool(bool forward)> m_onTab;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyRowHeaderWidth();

    CQueryModel* m_pModel;
    std::unique_ptr<CDatabase> m_pDatabase;
    int m_nRowHeaderWidth = kRowHeaderWidth;
    // Rows were appended below a view full of rows since the last layout, and nothing else changed.
    bool m_bRowsAddedBelowView = false;
    // The column whose header the user clicked, while it stays the selection.
    int m_nHeaderColumn = -1;
    // The criteria cell the last edit changed and its text before, for Undo.
    int m_nUndoColumn = -1;
    QString m_strUndoText;
};

// The lower pane, which holds the query grid.
class CGridView : public QWidget {
public:
    explicit CGridView(QWidget* parent = nullptr);
    CQueryGrid* Grid() const { return m_pGrid; }

    CMainFrame* m_pFrame = nullptr;

private:
    CQueryGrid* m_pGrid;
};

} // namespace quillo
