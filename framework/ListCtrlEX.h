#pragma once

#include <QAnyStringView>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// ---------------------------------------------------------------------------
// Rules of the typed list, kept apart from the widget so that they can be
// checked on their own.
// ---------------------------------------------------------------------------

// One column as a header text declares it.
struct ListColumnDef {
    QString caption;                     // the text shown in the header
    Qt::Alignment align = Qt::AlignLeft; // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight
    int width = 0;                       // pixels
};

// Pixels per caption character for a column whose header text gives no width.
inline constexpr int kListCharWidth = 9;

// Reads a comma-separated header text such as "Date    ,#R70#Cost,Notes,". Only
// captions followed by a comma count. A caption may start with a tag "#...#" (no blank
// before its second "#"): a leading L, C or R aligns the column left, centred or right,
// and a decimal number after that letter is the width in pixels. Without a width the
// column is as wide as the caption with its trailing blanks, 9 pixels a character, and
// those blanks are then dropped from the caption.
std::vector<ListColumnDef> ParseListHeader(const QString& header);

// The width that makes the last column reach the right edge of a client area
// `clientWidth` wide, where `widths` are the widths of all columns (the last one
// included). It never goes below `minimumWidth`: a list narrower than its columns
// scrolls sideways instead of hiding its last column.
int StretchedLastColumnWidth(int clientWidth, const std::vector<int>& widths, int minimumWidth);

// The width the last column should have with `rowCount` rows when `rowsPerPage` rows fit
// at once: the stretched width, or less by `scrollBarRoom` once a vertical scroll bar shows.
int FittedLastColumnWidth(int stretchedWidth, int rowCount, int rowsPerPage, int scrollBarRoom);

// The typed cells. ListCellTypeFromName reads the names stored reports and the designer
// keep: "NUMBER", "STRING", "CURRENCY", "MONEY", "BOOL", "DATE"; any other text is Unknown.
enum class ListCellType { Number, String, Currency, Money, Bool, Date, Unknown };
ListCellType ListCellTypeFromName(QAnyStringView name);

// The text a numeric cell shows: NUMBER truncated toward zero; CURRENCY "%.2f"; MONEY as
// the currency edit shows money (FormatCurrency: currency symbol and separators of the
// locale, two decimals; en_GB gives "£1,234.50" and "-£3.00"); BOOL trueText for non-zero,
// falseText for zero. Any other type gives no text (the cell is left as it was).
std::optional<QString> FormatListNumber(double value, ListCellType type, const QString& trueText, const QString& falseText,
                                        const QLocale& locale = QLocale());

// The text a text cell shows. DATE: the database form (year-month-day, an optional time)
// becomes dd/mm/yyyy, and the empty date 1899-12-30 becomes empty. Every other type: the
// text up to its first line break (a carriage return before the line feed goes with it).
QString FormatListString(const QString& text, ListCellType type);

// Where a row with `key` goes among `count` rows kept in ascending unsigned order of their
// keys (`keyAt` gives a row's key), found by halving the range. An equal key goes before
// the row that holds it, or gives -1 when `refuseDuplicate`.
int SortedInsertPosition(int count, const std::function<std::uint32_t(int row)>& keyAt, std::uint32_t key, bool refuseDuplicate);

// ---------------------------------------------------------------------------
// The widget
// ---------------------------------------------------------------------------

class CListCtrlModel;

// The report-style list of every list view and list page. Columns come from one header
// text (SetColumns); cells are written through typed setters; the selected row is
// highlighted across the whole width and the last column reaches the right edge.
//
// Double-click: a left-button double-click anywhere in the list emits
// commandRequested(1064), the Update command, so the window holding the list edits the
// selected row exactly as its Update button does. The signal is emitted synchronously
// from the double-click; a holder that wants it posted connects with Qt::QueuedConnection.
//
// Each row carries a 32-bit value that belongs to the holder (GetItemData/SetItemData),
// except in lists filled with InsertSortedRow, where it is the sort key.
//
// One row is selected at a time unless SetMultiSelect(true); the selection queries give
// the lowest selected row either way. The model keeps plain texts in one vector, so tens
// of thousands of rows fill and scroll without per-row objects.
//
// The view is a table without a grid or row header: rows of one height are placed by
// arithmetic, where a tree view lays out an entry for every row each time the rows change
// and again when one is selected. It keeps the look and keys of a report list: the focus
// frame round the current row, Home and End to the first and last row, Left and Right
// scrolling sideways, Tab leaving the list.
class CListCtrlEX : public QTableView {
    Q_OBJECT
public:
    // The command a double-click sends.
    static constexpr int kUpdateCommand = 1064;

    explicit CListCtrlEX(QWidget* parent = nullptr);
    ~CListCtrlEX() override;

    // The header of the columns.
    QHeaderView* header() const { return horizontalHeader(); }

    // Replaces the columns with those of a header text (see ParseListHeader) and stretches
    // the last one to the right edge. No column is narrower than its caption needs at the
    // list's font, and a column widens to every text written to it (a date column to any
    // date's width), so that no cell is cut; a column of width 0 stays hidden.
    void SetColumns(QAnyStringView header);

    // Writes a number as text of the given type (see FormatListNumber) through
    // SetItemString; column 0 inserts a new row at `row`.
    void SetItemNumber(int row, int column, double value, ListCellType type, QAnyStringView trueText = {},
                       QAnyStringView falseText = {});

    // Writes a text of the given type (see FormatListString). Column 0 inserts a new row
    // at `row` (one past the last appends); column 999 rewrites column 0 of an existing
    // row; any other column writes that cell of an existing row.
    void SetItemString(int row, int column, QAnyStringView text, ListCellType type);
    static constexpr int kFirstColumnOfExistingRow = 999;

    // Inserts a row at `row` (one past the last appends) whose cells, from column 0 on, show
    // `texts` as SetItemString shows STRING cells. The texts are moved in, not copied: for
    // lists that write many rows of texts already made. Texts past the last column are dropped.
    // On return `texts` hold strings the list no longer needs (null, or the storage of a row
    // given up by DeleteAllItemsForRefill, their content unspecified): a caller writes its next
    // row into them and so reuses that storage instead of allocating.
    void InsertItemTexts(int row, std::span<QString> texts);

    // Selects and focuses `row` (a negative row means row 0), gives the list the keyboard
    // focus and scrolls the row into view. A row that does not exist selects nothing.
    void SelectItem(int row);
    // The lowest selected row, -1 when none.
    int GetSelectedItem() const;
    int GetSelectedIndex() const { return GetSelectedItem(); }
    int GetFirstSelected() const { return GetSelectedItem(); }
    int GetSelectedRow() const { return GetSelectedItem(); }
    // The text of `column` in the lowest selected row, empty when none.
    QString GetSelectedText(int column) const;
    QString GetItemText(int row, int column) const;
    // The cell's value as it was written: a text of several lines whole, where the list
    // shows only its first line.
    QString GetItemWholeText(int row, int column) const;

    bool DeleteItem(int row);
    void DeleteAllItems();
    // Empties the list as DeleteAllItems does, but keeps the rows' storage for the rows
    // InsertItemTexts writes next (see there); what they do not take is freed when the
    // outermost Fill ends or at the next DeleteAllItems. For a list refilled as a whole.
    void DeleteAllItemsForRefill();
    int GetItemCount() const;

    bool SetItemData(int row, std::uint32_t data);
    std::uint32_t GetItemData(int row) const; // 0 for a row that does not exist

    // Inserts a row at its place in ascending order of the row keys, showing `number` as a
    // NUMBER in column 0 and keeping `key` as its item data. Gives the row, or -1 (and
    // inserts nothing) when the key is there already and `refuseDuplicate`.
    int InsertSortedRow(std::uint32_t key, int number, bool refuseDuplicate);

    // Columns added one by one, for lists that do not use a header text.
    void InsertColumn(int column, const QString& caption, Qt::Alignment align, int width);
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    Qt::Alignment GetColumnAlignment(int column) const;
    QString GetColumnCaption(int column) const;

    // Narrows the last column by the scroll bar's room while the rows do not fit at once,
    // and widens it back when they do. Every typed setter and DeleteItem calls it.
    void FitLastColumn();

    // The number of whole rows the list shows at once.
    int GetCountPerPage() const;
    // The room kept for the vertical scroll bar when the rows do not fit.
    int ScrollBarRoom() const;

    // Wide enough for every column (the last at its own width) and a scroll bar, so that the
    // window a list stands in opens showing all of its columns.
    QSize sizeHint() const override;

    // Several rows may be selected (for windows that act on every selected row).
    void SetMultiSelect(bool multi);

    // Rows written through the setters while a fill is open reach the view all at once when
    // it ends, instead of each row and cell being laid out as it comes: for lists that write
    // hundreds of rows in one go. Fills may nest; the outermost one shows the rows.
    class Fill {
    public:
        explicit Fill(CListCtrlEX* list);
        ~Fill();
        Fill(const Fill&) = delete;
        Fill& operator=(const Fill&) = delete;

    private:
        CListCtrlEX* m_list;
    };

    int m_nHighlight = 2;           // the whole row is highlighted
    int m_nLastColumn = -1;         // index of the last column, -1 before columns are set
    int m_nLastColumnWidth = 0;     // the last column's width when the rows fit
    int m_nPaintRight = 2000;       // kept for callers; the highlight is painted to the view's edge
    bool m_bRepaintOnFocus = false; // repaint the selection when the focus comes or goes

signals:
    // A command for the window holding the list; today only kUpdateCommand (1064).
    void commandRequested(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int ClientWidth() const;
    int RowHeight() const;
    // The room a cell or a header section keeps around its text.
    int CellTextRoom() const;
    // The width that shows a column's caption whole.
    int CaptionWidth(int column) const;
    // Widens a column to show a text written to it whole (a date at least as wide as any
    // date), so that every column is as wide as its widest cell. A hidden column stays hidden.
    void WidenToText(int column, QStringView shown, bool date);
    // A text's width from its characters' advances, in 64ths of a pixel, and what else the
    // one look at it tells.
    struct TextEstimate {
        std::int64_t width64 = 0;
        bool latin1 = true;    // no character outside the table of advances
        bool lineFeed = false; // it holds a line feed
        // Whether it fits `room64`; a text with a character outside Latin-1 fits nowhere.
        bool FitsIn(std::int64_t room64) const { return latin1 && width64 <= room64; }
    };
    TextEstimate EstimateText(QStringView text) const;
    // Takes m_fitRoom for the columns as they are now.
    void TakeFitRoom() const;
    // The pixels a cell's estimate leaves for the kerning it leaves out.
    static constexpr int kKerningSlack = 2;
    // A column's width, as the header gives it.
    int SectionWidth(int column) const;
    int LaidOutWidth(QStringView text) const;
    // Gives the columns the widths the cells of the fill that ends need, once.
    void ApplyFillWidths();
    // Stretches the last column to the client width and keeps it as m_nLastColumnWidth.
    void StretchLastColumn();
    // Gives every row the height of row 0 (see RowHeight), as the rows are drawn.
    void ApplyRowHeight();
    // Row 0 was written, removed or measures anew: its height is taken again (after an open fill).
    void RowZeroChanged();
    // Whether row 0 holds the texts RowHeight last measured, in its first `columns` cells.
    bool RowZeroIsMeasured(int columns) const;
    // The font, the style or the columns changed: row 0 is measured again even with the same texts.
    void ForgetMeasuredRow();

    CListCtrlModel* m_model;
    int m_fills = 0;               // open Fill scopes
    int m_nLastColumnMinWidth = 0; // the last column's own width before stretching
    mutable int m_rowHeight = -1;  // cached: every setter asks for the page size
    mutable int m_headerHeight = -1;
    // The height last measured of a row 0 and that row's texts, one after the other.
    mutable int m_measuredHeight = -1;
    mutable QString m_measuredTexts;
    mutable std::vector<qsizetype> m_measuredLengths;
    mutable std::vector<std::int32_t> m_charAdvances; // of the Latin-1 characters at the list's font, in 64ths
    // Texts laid out at the list's font, and their widths; emptied when the font or style
    // changes, or when it holds kLaidOutWidthsKept.
    mutable QHash<QString, int> m_laidOutWidths;
    static constexpr qsizetype kLaidOutWidthsKept = 8192;
    mutable std::vector<int> m_fillWidths; // the columns' widths during a fill, once asked
    bool m_fillWidened = false;            // a cell of the open fill widened a column: sized when it ends
    // During a fill, the estimated width in 64ths up to which a cell fits each column as it
    // is (see WidenToText); taken again after any column's width may have changed.
    mutable std::vector<std::int64_t> m_fitRoom;
    int m_dateWidth = -1;            // the width of a date's text at the list's font
    mutable int m_cellTextRoom = -1; // CellTextRoom at the list's style, once asked
};
