#include "ListCtrlEX.h"

#include "CurrencyEdit.h"
#include "DateText.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>

// ---------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------

namespace {

// A width typed into a header tag; anything wider than this is a typing slip.
constexpr int kListMaxWidth = 32767;

ListColumnDef ParseListCaption(const QString& text)
{
    ListColumnDef column;
    QString caption = text;
    std::optional<int> width;

    const qsizetype secondHash = text.startsWith(u'#') ? text.indexOf(u'#', 1) : -1;
    const qsizetype firstBlank = text.indexOf(u' ');
    if (secondHash > 0 && (firstBlank < 0 || secondHash < firstBlank)) {
        QStringView tag = QStringView(text).mid(1, secondHash - 1);
        if (!tag.isEmpty()) {
            const QChar letter = tag.front();
            if (letter == u'L' || letter == u'C' || letter == u'R') {
                column.align = letter == u'C' ? Qt::AlignHCenter : letter == u'R' ? Qt::AlignRight : Qt::AlignLeft;
                tag = tag.mid(1);
            }
        }
        qsizetype digits = 0;
        while (digits < tag.size() && tag[digits] >= u'0' && tag[digits] <= u'9')
            ++digits;
        if (digits > 0) {
            bool ok = false;
            const qlonglong n = tag.left(std::min<qsizetype>(digits, 10)).toLongLong(&ok);
            width = int(std::min<qlonglong>(ok ? n : kListMaxWidth, kListMaxWidth));
        }
        caption = text.mid(secondHash + 1);
    }

    if (width) {
        column.width = *width;
    } else {
        column.width = int(std::min<qsizetype>(caption.size() * kListCharWidth, kListMaxWidth));
        qsizetype end = caption.size();
        while (end > 0 && caption[end - 1] == u' ')
            --end;
        caption.truncate(end);
    }
    column.caption = caption;
    return column;
}

} // namespace

std::vector<ListColumnDef> ParseListHeader(const QString& header)
{
    std::vector<ListColumnDef> columns;
    qsizetype start = 0;
    for (qsizetype comma = header.indexOf(u','); comma >= 0; comma = header.indexOf(u',', start)) {
        columns.push_back(ParseListCaption(header.mid(start, comma - start)));
        start = comma + 1;
    }
    return columns; // whatever follows the last comma is not a caption
}

int StretchedLastColumnWidth(int clientWidth, const std::vector<int>& widths, int minimumWidth)
{
    if (widths.empty())
        return 0;
    const long long sum = std::accumulate(widths.begin(), widths.end(), 0LL);
    const long long stretched = widths.back() + (clientWidth - sum);
    return int(std::clamp<long long>(stretched, std::max(minimumWidth, 0), kListMaxWidth));
}

int FittedLastColumnWidth(int stretchedWidth, int rowCount, int rowsPerPage, int scrollBarRoom)
{
    if (rowCount <= rowsPerPage)
        return stretchedWidth;
    return std::max(stretchedWidth - scrollBarRoom, 0);
}

ListCellType ListCellTypeFromName(QAnyStringView name)
{
    struct Named {
        const char* name;
        ListCellType type;
    };
    static constexpr Named kTypes[] = {
        {"NUMBER", ListCellType::Number}, {"STRING", ListCellType::String}, {"CURRENCY", ListCellType::Currency},
        {"MONEY", ListCellType::Money},   {"BOOL", ListCellType::Bool},     {"DATE", ListCellType::Date},
    };
    for (const Named& t : kTypes) {
        if (QAnyStringView::compare(name, QLatin1StringView(t.name)) == 0)
            return t.type;
    }
    return ListCellType::Unknown;
}

std::optional<QString> FormatListNumber(double value, ListCellType type, const QString& trueText, const QString& falseText,
                                        const QLocale& locale)
{
    switch (type) {
    case ListCellType::Number: {
        if (std::isnan(value))
            return QString();
        const double whole = std::trunc(value);
        if (whole == 0.0)
            return QStringLiteral("0"); // no "-0" for values between -1 and 0
        if (std::fabs(whole) < 9.0e18)
            return QString::number(static_cast<long long>(whole));
        return QString::number(whole, 'f', 0);
    }
    case ListCellType::Currency:
        return QString::asprintf("%.2f", value);
    case ListCellType::Money:
        return FormatCurrency(value, locale); // the money of the currency edit
    case ListCellType::Bool:
        return value != 0.0 ? trueText : falseText;
    default:
        return std::nullopt;
    }
}

QString FormatListString(const QString& text, ListCellType type)
{
    if (type == ListCellType::Date) {
        // The empty date, with or without its midnight time.
        if (text == u"1899-12-30 00:00:00" || text == u"1899-12-30")
            return QString();
        return DbDateToDisplay(text);
    }
    const qsizetype lf = text.indexOf(u'\n');
    if (lf < 0)
        return text;
    const qsizetype end = lf > 0 && text[lf - 1] == u'\r' ? lf - 1 : lf;
    return text.left(end);
}

int SortedInsertPosition(int count, const std::function<std::uint32_t(int row)>& keyAt, std::uint32_t key, bool refuseDuplicate)
{
    if (count <= 0)
        return 0;
    int low = 0;
    int high = count - 1;
    int middle = 0;
    while (low <= high) {
        middle = low + (high - low) / 2;
        const std::uint32_t middleKey = keyAt(middle);
        if (middleKey < key)
            low = middle + 1;
        else if (middleKey > key)
            high = middle - 1;
        else
            return refuseDuplicate ? -1 : middle;
    }
    return keyAt(middle) < key ? middle + 1 : middle;
}

// ---------------------------------------------------------------------------
// The model: plain texts in one vector, one entry per row
// ---------------------------------------------------------------------------

namespace {
// Whether four characters from `p` hold a line feed. A character is one when its 16 bits,
// xor'ed with a line feed's, are zero; the difference below sets the top bit of the lowest
// zero lane, and of no lane when none is zero.
bool ListFourHaveLineBreak(const QChar* p)
{
    quint64 word;
    memcpy(&word, p, sizeof word);
    const quint64 x = word ^ 0x000A000A000A000Aull;
    return ((x - 0x0001000100010001ull) & ~x & 0x8000800080008000ull) != 0;
}

// Whether a text runs on past its first line. Cells are short: an inline look at four
// characters at a time beats a call, the last four taken again for a text of no multiple of four.
bool ListRowHasLineBreak(const QString& text)
{
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    if (n < 4) {
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i] == u'\n')
                return true;
        }
        return false;
    }
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        if (ListFourHaveLineBreak(p + i))
            return true;
    }
    return i < n && ListFourHaveLineBreak(p + n - 4);
}

// One row of the list: its texts (trailing empty cells are not stored) and its data value.
struct CListRowData {
    std::vector<QString> cells;
    std::vector<QString> whole; // a cell's whole value where it shows only the first line
    std::uint32_t data = 0;
};
} // namespace
Q_DECLARE_TYPEINFO(CListRowData, Q_RELOCATABLE_TYPE);

class CListCtrlModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    struct Column {
        QString caption;
        Qt::Alignment align;
    };

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_count); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_columns.size()); }

    // The view asks for an index of every row whenever it lays the rows out: answered here
    // without the two virtual calls of the generic check.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        if (row < 0 || column < 0 || row >= m_count || std::size_t(column) >= m_columns.size() || parent.isValid())
            return {};
        return createIndex(row, column);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return Text(index.row(), index.column());
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(CellAlignment(index.column()));
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_columns[size_t(section)].caption;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(CellAlignment(section));
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    bool HasRow(int row) const { return row >= 0 && row < rowCount(); }

    QString Text(int row, int column) const
    {
        if (!HasRow(row) || column < 0)
            return {};
        const auto& cells = m_rows[row].cells;
        return size_t(column) < cells.size() ? cells[size_t(column)] : QString();
    }

    // The text without a copy; empty for a cell that does not exist.
    QStringView TextView(int row, int column) const
    {
        if (!HasRow(row) || column < 0)
            return {};
        const auto& cells = m_rows[row].cells;
        return size_t(column) < cells.size() ? QStringView(cells[size_t(column)]) : QStringView();
    }

    QString WholeText(int row, int column) const
    {
        if (!HasRow(row) || column < 0)
            return {};
        const auto& whole = m_rows[row].whole;
        if (size_t(column) < whole.size() && !whole[size_t(column)].isNull())
            return whole[size_t(column)];
        return Text(row, column);
    }

    void SetText(int row, int column, const QString& text, const QString& whole)
    {
        CListRowData& r = m_rows[row];
        if (size_t(column) >= r.cells.size())
            r.cells.resize(size_t(column) + 1);
        r.cells[size_t(column)] = text;
        SetWhole(r, column, text, whole);
        if (m_resetting)
            return;
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }

    void InsertRow(int row, const QString& firstText, const QString& whole)
    {
        if (!m_resetting)
            beginInsertRows({}, row, row);
        CListRowData r;
        // Room for every column at once: the row's other cells follow straight away.
        r.cells.reserve(std::max<std::size_t>(m_columns.size(), 1));
        r.cells.push_back(firstText);
        SetWhole(r, 0, firstText, whole);
        m_rows.insert(row, std::move(r));
        ++m_count;
        if (!m_resetting)
            endInsertRows();
    }

    // A row of `texts` moved in, at most `columns` of them (column 0 always), each shown as a
    // STRING cell shows it. A spare row, when there is one, gives the row its storage, and
    // each text's place in `texts` takes the spare cell's string in exchange. Bit c of
    // `singleLine` set: text c is known to hold no line feed, and is not looked at again.
    void InsertRow(int row, std::span<QString> texts, int columns, std::uint64_t singleLine = 0)
    {
        if (!m_resetting)
            beginInsertRows({}, row, row);
        CListRowData& r = InsertRowStorage(row);
        const std::size_t count = std::clamp<std::size_t>(texts.size(), 1, std::size_t(std::max(columns, 1)));
        if (r.cells.size() != count) { // a spare row of another search's shape
            // Room for every column at once: a caller may write the row's other cells next.
            r.cells.reserve(std::max(m_columns.size(), count));
            r.cells.resize(count);
        }
        for (std::size_t c = 0; c < count; ++c) {
            if (c >= texts.size()) {
                r.cells[c] = QString(); // a row of no texts still has its first cell, empty
                continue;
            }
            if ((c < 64 && (singleLine >> c) & 1) || !ListRowHasLineBreak(texts[c])) {
                // Shown whole: the text and the spare cell's string change places.
                r.cells[c].swap(texts[c]);
                continue;
            }
            QString spare = std::move(r.cells[c]);
            QString shown = FormatListString(texts[c], ListCellType::String);
            SetWhole(r, int(c), shown, texts[c]);
            r.cells[c] = std::move(shown);
            // The list holds the text through its cell (or its whole value): the caller's
            // reference goes, so the spare string is the only one on its storage.
            texts[c] = std::move(spare);
        }
        if (!m_resetting)
            endInsertRows();
    }

    // Row `row`, inserted: the first spare row moved there (a new row when none is left),
    // cleared of what its last use left but its cells' strings. The spare rows a few places on
    // are asked into the cache meanwhile: they were last touched a whole fill ago, and each of
    // their cells and strings would otherwise stall the row that takes it.
    CListRowData& InsertRowStorage(int row)
    {
        const qsizetype spare = m_rows.size() - m_count;
        if (spare == 0) {
            m_rows.insert(row, CListRowData());
            ++m_count;
            return m_rows[row];
        }
        constexpr qsizetype kCellsAhead = 8;
        constexpr qsizetype kTextsAhead = 4;
        if (spare > kCellsAhead)
            __builtin_prefetch(m_rows.at(m_count + kCellsAhead).cells.data(), 1);
        if (spare > kTextsAhead) {
            for (const QString& text : m_rows.at(m_count + kTextsAhead).cells)
                __builtin_prefetch(text.constData(), 1);
        }
        m_rows.move(m_count, row); // in place when the row is added at the end, as a refill adds them
        ++m_count;
        CListRowData& r = m_rows[row];
        r.whole.clear();
        r.data = 0;
        return r;
    }

    // Between these the rows change without a signal each; the views read them all again
    // at the end, as after a reset.
    void BeginFill()
    {
        beginResetModel();
        m_resetting = true;
    }
    void EndFill()
    {
        m_resetting = false;
        m_rows.resize(m_count); // the spare rows not taken
        endResetModel();
    }

    static void SetWhole(CListRowData& r, int column, const QString& text, const QString& whole)
    {
        if (whole.isSharedWith(text) || whole == text) {
            if (size_t(column) < r.whole.size())
                r.whole[size_t(column)] = QString();
            return;
        }
        if (size_t(column) >= r.whole.size())
            r.whole.resize(size_t(column) + 1);
        r.whole[size_t(column)] = whole;
    }

    void RemoveRow(int row)
    {
        if (!m_resetting)
            beginRemoveRows({}, row, row);
        m_rows.remove(row);
        --m_count;
        if (!m_resetting)
            endRemoveRows();
    }

    // `keepStorage`: the rows become spare rows for InsertRow to reuse, instead of being freed.
    void Clear(bool keepStorage)
    {
        if (!m_resetting)
            beginResetModel();
        if (!keepStorage)
            m_rows.clear();
        m_count = 0;
        if (!m_resetting)
            endResetModel();
    }

    std::uint32_t Data(int row) const { return m_rows[row].data; }
    void SetData(int row, std::uint32_t data) { m_rows[row].data = data; }

    void SetColumns(std::vector<Column> columns)
    {
        beginResetModel();
        m_columns = std::move(columns);
        endResetModel();
    }

    void InsertColumn(int column, Column c)
    {
        beginInsertColumns({}, column, column);
        m_columns.insert(m_columns.begin() + column, std::move(c));
        for (CListRowData& r : std::span(m_rows.data(), m_count)) {
            if (size_t(column) < r.cells.size())
                r.cells.insert(r.cells.begin() + column, QString());
            if (size_t(column) < r.whole.size())
                r.whole.insert(r.whole.begin() + column, QString());
        }
        endInsertColumns();
    }

    Qt::Alignment ColumnAlignment(int column) const
    {
        return column >= 0 && column < columnCount() ? m_columns[size_t(column)].align : Qt::AlignLeft;
    }
    QString ColumnCaption(int column) const
    {
        return column >= 0 && column < columnCount() ? m_columns[size_t(column)].caption : QString();
    }

private:
    // The first column of a report list is always left-aligned, whatever it declares.
    Qt::Alignment CellAlignment(int column) const
    {
        return (column == 0 ? Qt::AlignLeft : ColumnAlignment(column)) | Qt::AlignVCenter;
    }

    std::vector<Column> m_columns;
    // The rows, then the spare rows a refill gives up (see Clear). Relocatable rows: inserting
    // and deleting near the top moves bytes only.
    QList<CListRowData> m_rows;
    qsizetype m_count = 0;    // the rows shown, before the spare ones
    bool m_resetting = false; // a fill is open: see BeginFill
};

// ---------------------------------------------------------------------------
// The header
// ---------------------------------------------------------------------------

namespace {
// The list's header. Qt forgets what it measured of the captions whenever the model is reset,
// which every fill of the list does, and lays every caption out again (at a bold font) for
// the view's next layout. A section's size follows from its caption (the list's model gives
// no other header data that counts: no font, icon or size of its own), the font, the style,
// the enabled state and the sort indicator: each size is kept with the caption and indicator
// it was measured for, and all are forgotten when one of the others changes.
class CListCtrlHeader : public QHeaderView {
public:
    explicit CListCtrlHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        const bool sortShown = isSortIndicatorShown();
        const auto at = std::size_t(logicalIndex);
        if (logicalIndex >= 0 && at < m_sizes.size()) {
            const Measured& m = m_sizes[at];
            if (m.size.isValid() && m.sortShown == sortShown && m.caption == caption)
                return m.size;
        }
        const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (logicalIndex >= 0) {
            if (at >= m_sizes.size())
                m_sizes.resize(at + 1);
            m_sizes[at] = {caption, sortShown, size};
        }
        return size;
    }

    void changeEvent(QEvent* event) override
    {
        if (Remeasures(event))
            m_sizes.clear();
        QHeaderView::changeEvent(event);
    }
    // A new font or style reaches the header's viewport before the header itself, and Qt
    // measures the header again from there: the kept sizes must be gone by then.
    bool viewportEvent(QEvent* event) override
    {
        if (Remeasures(event))
            m_sizes.clear();
        return QHeaderView::viewportEvent(event);
    }

private:
    static bool Remeasures(const QEvent* event)
    {
        return event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
            || event->type() == QEvent::EnabledChange;
    }

    struct Measured {
        QString caption;
        bool sortShown = false;
        QSize size; // invalid: not measured
    };
    mutable std::vector<Measured> m_sizes; // by logical index
};
} // namespace

namespace {
// Draws the cells as the standard delegate does, but without a focus frame round the current
// cell: the list frames the whole current row instead (see CListCtrlEX::paintEvent).
class CListCtrlDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!(option.state & QStyle::State_HasFocus)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell(option);
        cell.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, cell, index);
    }
};
} // namespace

// ---------------------------------------------------------------------------
// The widget
// ---------------------------------------------------------------------------

CListCtrlEX::CListCtrlEX(QWidget* parent) : QTableView(parent), m_model(new CListCtrlModel(this))
{
    auto* listHeader = new CListCtrlHeader(this);
    listHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    listHeader->setHighlightSections(false); // selected rows leave the captions as they are
    setHorizontalHeader(listHeader);
    // The rows are placed by the hidden row header: all of one height, set by ApplyRowHeight.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    setModel(m_model);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false); // Tab leaves the list instead of walking its cells
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    setSortingEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel); // wide columns scroll smoothly
    setItemDelegate(new CListCtrlDelegate(this));
    header()->setStretchLastSection(false); // the last column is fitted by hand, see FitLastColumn
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    header()->setMinimumSectionSize(0);
    // The widths a fill keeps follow every change of the header's, whoever makes it; a
    // change of the columns themselves has them taken again.
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column >= 0 && std::size_t(column) < m_fillWidths.size())
            m_fillWidths[std::size_t(column)] = header()->isSectionHidden(column) ? 0 : width;
        m_fitRoom.clear();
    });
    connect(header(), &QHeaderView::sectionCountChanged, this, [this] {
        m_fillWidths.clear();
        m_fitRoom.clear();
    });

    // The selection stays shown in the highlight colour while another control has the focus.
    QPalette p = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setBrush(QPalette::Inactive, role, p.brush(QPalette::Active, role));
    setPalette(p);
}

CListCtrlEX::~CListCtrlEX() = default;

void CListCtrlEX::SetColumns(QAnyStringView header)
{
    const std::vector<ListColumnDef> defs = ParseListHeader(header.toString());
    std::vector<CListCtrlModel::Column> columns;
    columns.reserve(defs.size());
    for (const ListColumnDef& s : defs)
        columns.push_back({s.caption, s.align});
    m_model->SetColumns(std::move(columns));
    m_headerHeight = -1;
    ForgetMeasuredRow();

    for (size_t i = 0; i < defs.size(); ++i)
        // A width of 0 hides a column on purpose.
        this->header()->resizeSection(int(i), defs[i].width > 0 ? std::max(defs[i].width, CaptionWidth(int(i))) : 0);
    if (defs.empty()) {
        m_nLastColumn = -1;
        m_nLastColumnWidth = 0;
        m_nLastColumnMinWidth = 0;
        return;
    }
    m_nLastColumn = int(defs.size()) - 1;
    m_nLastColumnMinWidth = GetColumnWidth(m_nLastColumn);
    m_fitRoom.clear();
    StretchLastColumn();
    FitLastColumn();
    updateGeometry();
}

void CListCtrlEX::SetItemNumber(int row, int column, double value, ListCellType type, QAnyStringView trueText,
                                QAnyStringView falseText)
{
    const std::optional<QString> text = FormatListNumber(value, type, trueText.toString(), falseText.toString());
    if (text)
        SetItemString(row, column, *text, ListCellType::String);
    else
        FitLastColumn();
}

void CListCtrlEX::SetItemString(int row, int column, QAnyStringView text, ListCellType cellType)
{
    const QString value = text.toString();
    const QString shown = FormatListString(value, cellType);
    // A text cut to its first line keeps its whole value for what reads the list (its export).
    const QString whole = cellType == ListCellType::Date ? shown : value;
    if (column == 0) {
        const int at = std::clamp(row, 0, GetItemCount());
        m_model->InsertRow(at, shown, whole);
        if (at == 0)
            RowZeroChanged();
    } else if (m_model->HasRow(row)) {
        const int target = column == kFirstColumnOfExistingRow ? 0 : column;
        if (target == 0 || (target > 0 && target < GetColumnCount())) {
            m_model->SetText(row, target, shown, whole);
            if (row == 0)
                RowZeroChanged();
        }
    }
    WidenToText(column == kFirstColumnOfExistingRow ? 0 : column, shown, cellType == ListCellType::Date);
    FitLastColumn();
}

void CListCtrlEX::InsertItemTexts(int row, std::span<QString> texts)
{
    const int at = std::clamp(row, 0, GetItemCount());
    const int columnCount = GetColumnCount();
    const int columns = std::min(int(texts.size()), columnCount);
    if (m_fills > 0 && columns > 0 && columns <= 64) {
        // Inside a fill most cells fit their column as it is: the same estimate WidenToText
        // makes, against each column's room taken once for the fill, instead of the column's
        // width, its hidden state and the cell's margins asked again for every cell. The one
        // look at each text before it moves in also tells the model which hold no line feed.
        if (m_fitRoom.size() != std::size_t(columnCount))
            TakeFitRoom();
        std::uint64_t singleLine = 0;
        std::uint64_t fits = 0;
        for (int c = 0; c < columns; ++c) {
            const TextEstimate estimate = EstimateText(texts[std::size_t(c)]);
            if (!estimate.lineFeed)
                singleLine |= std::uint64_t(1) << c;
            // A text cut to its first line is measured as shown, once it is in.
            if (texts[std::size_t(c)].isEmpty() || (!estimate.lineFeed && estimate.FitsIn(m_fitRoom[std::size_t(c)])))
                fits |= std::uint64_t(1) << c;
        }
        m_model->InsertRow(at, texts, columnCount, singleLine);
        // The rooms were taken before any cell of the row widened its column: widening only
        // adds room, so a cell found to fit still fits.
        for (int c = 0; c < columns; ++c) {
            if (!((fits >> c) & 1))
                WidenToText(c, m_model->TextView(at, c), false);
        }
    } else {
        m_model->InsertRow(at, texts, columnCount);
        for (int c = 0; c < columns; ++c)
            WidenToText(c, m_model->TextView(at, c), false);
    }
    if (at == 0)
        RowZeroChanged();
    FitLastColumn();
}

int CListCtrlEX::CellTextRoom() const
{
    // The item delegate keeps this margin on either side of a cell's text. Every cell written
    // asks for it: it is kept until the style or the font changes.
    if (m_cellTextRoom < 0)
        m_cellTextRoom = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    return m_cellTextRoom;
}

int CListCtrlEX::CaptionWidth(int column) const
{
    const QString caption = m_model->ColumnCaption(column);
    if (caption.isEmpty())
        return 0;
    // What the header needs to show the caption whole, at the header's own font and style.
    return std::max(header()->sectionSizeHint(column), header()->fontMetrics().horizontalAdvance(caption) + CellTextRoom());
}

CListCtrlEX::TextEstimate CListCtrlEX::EstimateText(QStringView text) const
{
    // The sum of the characters' advances, from a table of the Latin-1 ones: a cell written
    // is measured without laying its text out. The advances are kept as whole 64ths of a
    // pixel, the unit fonts measure in, rounded up so that the sum never falls short: whole
    // numbers add up faster than fractions.
    if (m_charAdvances.empty()) {
        const QFontMetricsF metrics(font());
        m_charAdvances.resize(256);
        for (int c = 0; c < 256; ++c)
            m_charAdvances[size_t(c)] = std::int32_t(std::ceil(metrics.horizontalAdvance(QChar(c)) * 64));
    }
    const std::int32_t* advances = m_charAdvances.data();
    char16_t all = 0;
    bool lineFeed = false;
    std::int64_t width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        all |= u;
        lineFeed |= u == u'\n';
        width += advances[u & 0xff];
    }
    return {width, all <= 255, lineFeed};
}

void CListCtrlEX::TakeFitRoom() const
{
    // What WidenToText lets through without measuring, column by column: a hidden column
    // takes any text (it stays hidden); a column narrower than a cell's margins none.
    const int columns = GetColumnCount();
    m_fitRoom.assign(std::size_t(columns), -1);
    const int room = CellTextRoom();
    for (int c = 0; c < columns; ++c) {
        const int width = SectionWidth(c);
        if (c != m_nLastColumn && width == 0) {
            m_fitRoom[std::size_t(c)] = std::numeric_limits<std::int64_t>::max();
            continue;
        }
        const int current = c == m_nLastColumn ? m_nLastColumnMinWidth : width;
        if (current >= room)
            m_fitRoom[std::size_t(c)] = std::int64_t(current - room - kKerningSlack) * 64;
    }
}

int CListCtrlEX::SectionWidth(int column) const
{
    // Inside a fill every cell written asks for its column's width: the widths are kept for
    // the fill, in step with the header (see the constructor), instead of asked of the
    // header each time.
    if (m_fills == 0)
        return header()->sectionSize(column);
    if (m_fillWidths.size() != std::size_t(GetColumnCount())) {
        m_fillWidths.resize(std::size_t(GetColumnCount()));
        for (int c = 0; c < GetColumnCount(); ++c)
            m_fillWidths[std::size_t(c)] = header()->sectionSize(c);
    }
    return m_fillWidths[std::size_t(column)];
}

void CListCtrlEX::WidenToText(int column, QStringView shown, bool date)
{
    if (shown.isEmpty() || column < 0 || column >= GetColumnCount())
        return;
    const int width = SectionWidth(column);
    if (column != m_nLastColumn && width == 0)
        return;
    const int current = column == m_nLastColumn ? m_nLastColumnMinWidth : width;
    const int room = CellTextRoom();
    // A date is never cut: the column is at least as wide as any date at the list's font.
    if (date && m_dateWidth < 0)
        m_dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000"));
    const int least = (date ? m_dateWidth : 0) + room;
    // Most cells fit the column as it is: the estimate, with a pixel or two to spare for the
    // kerning it leaves out, spares laying out their text.
    if (current >= least && EstimateText(shown).FitsIn(std::int64_t(current - room - kKerningSlack) * 64))
        return;
    // The column may widen: the room a fill keeps is taken again.
    m_fitRoom.clear();
    const int needed = std::max(LaidOutWidth(shown) + room, least);
    if (column == m_nLastColumn) {
        if (m_nLastColumnMinWidth < needed) {
            m_nLastColumnMinWidth = needed;
            // A fill stretches the last column once, when it ends (see ApplyFillWidths).
            if (m_fills > 0) {
                m_fillWidened = true;
                return;
            }
            StretchLastColumn();
            updateGeometry(); // the width the list asks for grew
        }
        return;
    }
    if (m_fills > 0) {
        // A fill sizes each column once, when it ends: each wider cell would otherwise resize
        // the header, stretch the last column and ask the layout again, row after row, while
        // the rows of a sorted list widen a column a few pixels at a time. Meanwhile the width
        // the column will take stands in the fill's widths, which the cells are fitted against.
        if (SectionWidth(column) < needed) {
            m_fillWidths[std::size_t(column)] = needed;
            m_fillWidened = true;
        }
        return;
    }
    if (GetColumnWidth(column) < needed) {
        header()->resizeSection(column, needed);
        if (m_nLastColumn >= 0)
            StretchLastColumn();
        updateGeometry();
    }
}

int CListCtrlEX::LaidOutWidth(QStringView text) const
{
    // A list filled again shows mostly the texts it showed: a text's width at the list's font
    // is laid out once. The texts of a column's widest width class fail the estimate's margin
    // in every fill; without this each of them was laid out again at every search.
    QString key = text.toString();
    if (const auto found = m_laidOutWidths.constFind(key); found != m_laidOutWidths.cend())
        return *found;
    const int width = fontMetrics().horizontalAdvance(key);
    if (m_laidOutWidths.size() >= kLaidOutWidthsKept)
        m_laidOutWidths.clear();
    m_laidOutWidths.insert(std::move(key), width);
    return width;
}

void CListCtrlEX::SelectItem(int row)
{
    row = std::max(row, 0);
    if (m_model->HasRow(row)) {
        const QModelIndex index = m_model->index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    // A list of a window behind the active one keeps its selection without the focus: taking
    // it would bring that window to the front over the one the user opened or works in.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* window = qobject_cast<QMdiSubWindow*>(w)) {
            if (QMdiArea* area = window->mdiArea(); area && area->activeSubWindow() && area->activeSubWindow() != window)
                return;
            break;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

int CListCtrlEX::GetSelectedItem() const
{
    int lowest = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (range.isValid() && (lowest < 0 || range.top() < lowest))
            lowest = range.top();
    }
    return lowest;
}

QString CListCtrlEX::GetSelectedText(int column) const
{
    const int row = GetSelectedItem();
    return row < 0 ? QString() : GetItemText(row, column);
}

QString CListCtrlEX::GetItemText(int row, int column) const
{
    return m_model->Text(row, column);
}

QString CListCtrlEX::GetItemWholeText(int row, int column) const
{
    return m_model->WholeText(row, column);
}

bool CListCtrlEX::DeleteItem(int row)
{
    const bool deleted = m_model->HasRow(row);
    if (deleted) {
        // The view would otherwise hand the selection to a neighbouring row; a deleted
        // row takes its selection with it, so "delete every selected row" loops end.
        if (currentIndex().row() == row)
            selectionModel()->clearCurrentIndex();
        m_model->RemoveRow(row);
        if (row == 0)
            RowZeroChanged();
    }
    FitLastColumn();
    return deleted;
}

void CListCtrlEX::DeleteAllItems()
{
    m_model->Clear(false);
    RowZeroChanged();
    FitLastColumn();
}

void CListCtrlEX::DeleteAllItemsForRefill()
{
    m_model->Clear(true);
    RowZeroChanged();
    FitLastColumn();
}

int CListCtrlEX::GetItemCount() const
{
    return m_model->rowCount();
}

bool CListCtrlEX::SetItemData(int row, std::uint32_t data)
{
    if (!m_model->HasRow(row))
        return false;
    m_model->SetData(row, data);
    return true;
}

std::uint32_t CListCtrlEX::GetItemData(int row) const
{
    return m_model->HasRow(row) ? m_model->Data(row) : 0;
}

int CListCtrlEX::InsertSortedRow(std::uint32_t key, int number, bool refuseDuplicate)
{
    const int at = SortedInsertPosition(
        GetItemCount(), [this](int row) { return m_model->Data(row); }, key, refuseDuplicate);
    if (at < 0)
        return -1;
    SetItemNumber(at, 0, number, ListCellType::Number);
    SetItemData(at, key);
    return at;
}

void CListCtrlEX::InsertColumn(int column, const QString& caption, Qt::Alignment align, int width)
{
    column = std::clamp(column, 0, GetColumnCount());
    m_model->InsertColumn(column, {caption, align});
    m_headerHeight = -1;
    header()->resizeSection(column, width > 0 ? std::max(width, CaptionWidth(column)) : 0);
    ForgetMeasuredRow();
}

int CListCtrlEX::GetColumnCount() const
{
    return m_model->columnCount();
}

int CListCtrlEX::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColumnCount() ? header()->sectionSize(column) : 0;
}

void CListCtrlEX::SetColumnWidth(int column, int width)
{
    if (column >= 0 && column < GetColumnCount())
        header()->resizeSection(column, std::max(width, 0));
}

Qt::Alignment CListCtrlEX::GetColumnAlignment(int column) const
{
    return m_model->ColumnAlignment(column);
}

QString CListCtrlEX::GetColumnCaption(int column) const
{
    return m_model->ColumnCaption(column);
}

void CListCtrlEX::StretchLastColumn()
{
    std::vector<int> widths;
    widths.reserve(size_t(m_nLastColumn) + 1);
    for (int c = 0; c < m_nLastColumn; ++c)
        widths.push_back(GetColumnWidth(c));
    widths.push_back(m_nLastColumnMinWidth);
    m_nLastColumnWidth = StretchedLastColumnWidth(ClientWidth(), widths, m_nLastColumnMinWidth);
}

CListCtrlEX::Fill::Fill(CListCtrlEX* list) : m_list(list)
{
    if (m_list->m_fills++ == 0) {
        m_list->m_fillWidened = false;
        m_list->m_fillWidths.clear();
        m_list->m_fitRoom.clear();
        m_list->m_model->BeginFill();
    }
}

void CListCtrlEX::ApplyFillWidths()
{
    if (!std::exchange(m_fillWidened, false))
        return;
    const std::vector<int> widths = m_fillWidths;
    for (int c = 0; c < GetColumnCount() && std::size_t(c) < widths.size(); ++c) {
        if (c != m_nLastColumn && GetColumnWidth(c) < widths[std::size_t(c)])
            header()->resizeSection(c, widths[std::size_t(c)]);
    }
    if (m_nLastColumn >= 0)
        StretchLastColumn();
    updateGeometry(); // the width the list asks for grew
}

CListCtrlEX::Fill::~Fill()
{
    if (--m_list->m_fills == 0) {
        m_list->ApplyFillWidths();
        m_list->m_fillWidths.clear();
        m_list->m_fitRoom.clear();
        m_list->m_model->EndFill();
        m_list->ApplyRowHeight();
        m_list->FitLastColumn();
    }
}

void CListCtrlEX::FitLastColumn()
{
    // Fitted once the rows of an open fill are shown.
    if (m_fills > 0 || m_nLastColumn < 0 || m_nLastColumn >= GetColumnCount())
        return;
    const int rows = GetItemCount();
    // The page size only matters once there are rows; skip measuring an empty list. Nor is a
    // row measured (which asks the delegate for every cell of row 0) when more rows are there
    // than lines of the font fit in the list: no row is lower than a line, so they do not fit.
    int perPage = 0;
    if (rows > 0 && (m_rowHeight >= 0 || rows <= contentsRect().height() / std::max(fontMetrics().height(), 1)))
        perPage = GetCountPerPage();
    const int width = FittedLastColumnWidth(m_nLastColumnWidth, rows, perPage, ScrollBarRoom());
    if (GetColumnWidth(m_nLastColumn) != width)
        header()->resizeSection(m_nLastColumn, width);
}

int CListCtrlEX::GetCountPerPage() const
{
    if (m_headerHeight < 0) // measuring the header lays out every caption: once is enough
        m_headerHeight = header()->isHidden() ? 0 : header()->sizeHint().height();
    return std::max(contentsRect().height() - m_headerHeight, 0) / RowHeight();
}

int CListCtrlEX::ScrollBarRoom() const
{
    if (style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, verticalScrollBar()))
        return 0; // an overlay scroll bar takes no room from the rows
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
}

QSize CListCtrlEX::sizeHint() const
{
    QSize hint = QTableView::sizeHint();
    if (m_nLastColumn < 0 || m_nLastColumn >= GetColumnCount())
        return hint;
    int columns = m_nLastColumnMinWidth;
    for (int c = 0; c < m_nLastColumn; ++c)
        columns += GetColumnWidth(c);
    hint.setWidth(std::max(hint.width(), columns + 2 * frameWidth() + ScrollBarRoom()));
    return hint;
}

void CListCtrlEX::SetMultiSelect(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int CListCtrlEX::ClientWidth() const
{
    return contentsRect().width();
}

int CListCtrlEX::RowHeight() const
{
    if (m_rowHeight >= 0)
        return m_rowHeight;
    if (GetItemCount() == 0) {
        m_rowHeight = std::max(fontMetrics().height(), 1);
        return m_rowHeight;
    }
    // Measured the way a view measures uniform rows: the tallest cell of row 0. A refill
    // often starts with the row it started with before; its cells measure as they did.
    const int columns = std::max(GetColumnCount(), 1);
    if (m_measuredHeight > 0 && RowZeroIsMeasured(columns)) {
        m_rowHeight = m_measuredHeight;
        return m_rowHeight;
    }
    int height = fontMetrics().height();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    m_measuredTexts.clear();
    m_measuredLengths.clear();
    for (int c = 0; c < columns; ++c) {
        const QModelIndex cell = m_model->index(0, c);
        height = std::max(height, itemDelegate()->sizeHint(option, cell).height());
        // Copied, not shared: row 0's strings go back to the caller of the next refill.
        const QStringView text = m_model->TextView(0, c);
        m_measuredTexts.append(text);
        m_measuredLengths.push_back(text.size());
    }
    m_rowHeight = std::max(height, 1);
    m_measuredHeight = m_rowHeight;
    return m_rowHeight;
}

bool CListCtrlEX::RowZeroIsMeasured(int columns) const
{
    if (m_measuredLengths.size() != std::size_t(columns))
        return false;
    qsizetype at = 0;
    for (int c = 0; c < columns; ++c) {
        const qsizetype length = m_measuredLengths[std::size_t(c)];
        if (m_model->TextView(0, c) != QStringView(m_measuredTexts).mid(at, length))
            return false;
        at += length;
    }
    return true;
}

void CListCtrlEX::ForgetMeasuredRow()
{
    m_measuredHeight = -1;
    m_measuredLengths.clear();
    RowZeroChanged();
}

void CListCtrlEX::RowZeroChanged()
{
    m_rowHeight = -1;
    if (m_fills == 0)
        ApplyRowHeight();
}

void CListCtrlEX::ApplyRowHeight()
{
    // An empty list keeps the height its last rows had: its next rows are most likely as high.
    if (GetItemCount() == 0)
        return;
    QHeaderView* rows = verticalHeader();
    const int height = RowHeight();
    if (rows->defaultSectionSize() != height)
        rows->setDefaultSectionSize(height);
}

void CListCtrlEX::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const int count = GetItemCount();
    if (count == 0 || GetColumnCount() == 0)
        return;
    const int edge = viewport()->width();
    const int left = columnViewportPosition(0);
    const int right = std::max(header()->length() - header()->offset(), left);
    const int current = currentIndex().row();
    const bool focusShown = current >= 0 && (hasFocus() || viewport()->hasFocus());
    if (right >= edge && !focusShown)
        return;
    const QRect dirty = event->rect();
    const int first = rowAt(dirty.top());
    if (first < 0)
        return; // the part repainted lies below the last row
    const int last = rowAt(dirty.bottom()) < 0 ? count - 1 : rowAt(dirty.bottom());
    QPainter painter(viewport());
    // The highlight of a selected row runs on past the last column to the view's edge.
    if (right < edge) {
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        const QBrush highlight = palette().brush(group, QPalette::Highlight);
        for (int row = first; row <= last; ++row) {
            if (selectionModel()->isRowSelected(row))
                painter.fillRect(QRect(right, rowViewportPosition(row), edge - right, rowHeight(row)), highlight);
        }
    }
    // The focus frame goes round the current row's cells, not its one cell.
    if (focusShown && current >= first && current <= last) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.state |= QStyle::State_KeyboardFocusChange;
        frame.rect = QRect(left, rowViewportPosition(current), right - left, rowHeight(current));
        const bool selected = selectionModel()->isRowSelected(current);
        frame.backgroundColor =
            palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, selected ? QPalette::Highlight : QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

QModelIndex CListCtrlEX::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const int count = GetItemCount();
    switch (cursorAction) {
    case MoveHome:
    case MoveEnd: {
        // Home and End go to the first and last row, as in any list.
        if (count == 0)
            return current;
        const int column = current.isValid() ? current.column() : 0;
        return m_model->index(cursorAction == MoveHome ? 0 : count - 1, column);
    }
    case MoveLeft:
    case MoveRight: {
        // The row stays; the list scrolls sideways instead.
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() + (cursorAction == MoveLeft ? -1 : 1) * bar->singleStep());
        return current;
    }
    default:
        return QTableView::moveCursor(cursorAction, modifiers);
    }
}

void CListCtrlEX::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit commandRequested(kUpdateCommand);
    }
}

void CListCtrlEX::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    if (m_bRepaintOnFocus)
        viewport()->update();
}

void CListCtrlEX::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    if (m_bRepaintOnFocus)
        viewport()->update();
}

void CListCtrlEX::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // Lists are laid out after their columns were set: keep the last column at the edge.
    if (m_nLastColumn >= 0 && m_nLastColumn < GetColumnCount()) {
        StretchLastColumn();
        FitLastColumn();
    }
}

void CListCtrlEX::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_headerHeight = -1;
        m_charAdvances.clear();
        m_laidOutWidths.clear();
        m_dateWidth = -1;
        m_cellTextRoom = -1;
        m_fitRoom.clear();
        ForgetMeasuredRow();
    }
}

#include "moc_ListCtrlEX.cpp"
