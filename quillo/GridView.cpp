#include "GridView.h"

#include "framework/AppDatabase.h"
#include "framework/DateText.h"
#include "framework/ProgressStatusBar.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementReader.h"
#include "platform/ui/AwayFromWindow.h"
#include "platform/ui/HeapRoom.h"
#include "platform/ui/MessageBox.h"
#include "quillo/AddCriteriaDlg.h"
#include "quillo/QuilloLogging.h"
#include "quillo/QuilloTexts.h"
#include "reportengine/LetGo.h"
#include "session/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSet>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillo {

namespace {

// The criteria row's cells are drop-down combo boxes: any text may be typed, or one of the
// column's choices picked.
class CCriteriaDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.row() != 0)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(index.data(Qt::UserRole).toStringList());
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

QVariant CQueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return Text(index.row(), index.column());
    if (role == Qt::UserRole && index.row() == 0) {
        const int c = index.column();
        if (c < m_makeChoices.size() && m_makeChoices[c]) {
            m_choices[c] = m_makeChoices[c](c);
            m_makeChoices[c] = nullptr;
        }
        return m_choices.value(c);
    }
    return QVariant();
}

const QString& CQueryModel::Text(int row, int c) const
{
    static const QString none;
    if (c < 0 || c >= m_headers.size() || row < 0 || row > m_nRows)
        return none;
    if (row == 0)
        return m_criteria[c];
    return m_cells[size_t(row - 1) * size_t(m_headers.size()) + size_t(c)];
}

bool CQueryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() >= m_headers.size() || index.row() > m_nRows)
        return false;
    const int c = index.column();
    if (index.row() == 0 && role == Qt::UserRole) {
        m_choices[c] = value.toStringList();
        m_makeChoices[c] = nullptr;
        return true;
    }
    if (role != Qt::EditRole && role != Qt::DisplayRole)
        return false;
    if (index.row() == 0) {
        const QString before = m_criteria[c];
        m_criteria[c] = value.toString();
        if (before != m_criteria[c])
            emit CriteriaChanged(c, before);
    } else
        m_cells[size_t(index.row() - 1) * size_t(m_headers.size()) + size_t(c)] = value.toString();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags CQueryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only the criteria are typed; a result is what the database said.
    if (index.row() == 0)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant CQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_headers.value(section);
    return section == 0 ? QString() : QString::number(section);
}

void CQueryModel::InsertColumn(int c, const QString& header, const QStringList& choices)
{
    const int columns = int(m_headers.size());
    c = qBound(0, c, columns);
    beginInsertColumns(QModelIndex(), c, c);
    if (m_nRows > 0) {
        // In place, from the last row back: each text moves once and none is copied, so a
        // long result costs the window no more than a pass over it.
        const size_t rows = size_t(m_nRows);
        const size_t before = size_t(columns);
        const size_t after = before + 1;
        m_cells.resize(rows * after);
        auto to = m_cells.end();
        auto from = m_cells.begin() + std::ptrdiff_t(rows * before);
        for (size_t r = rows; r-- > 0;) {
            for (size_t j = after; j-- > 0;) {
                --to;
                if (j == size_t(c))
                    *to = QString();
                else
                    *to = std::move(*--from);
            }
        }
    }
    m_headers.insert(c, header);
    m_criteria.insert(c, QString());
    m_choices.insert(c, choices);
    m_makeChoices.insert(c, nullptr);
    endInsertColumns();
}

void CQueryModel::RemoveColumn(int c)
{
    const int columns = int(m_headers.size());
    if (c < 0 || c >= columns)
        return;
    beginRemoveColumns(QModelIndex(), c, c);
    if (m_nRows > 0) {
        // In place, in one pass: the remaining texts move, none is copied, and the removed
        // column's texts are freed off the window's thread.
        Cells removed;
        auto to = m_cells.begin();
        auto from = m_cells.begin();
        for (int r = 0; r < m_nRows; ++r) {
            for (int j = 0; j < columns; ++j, ++from) {
                if (j == c)
                    removed.push_back(std::move(*from));
                else
                    *to++ = std::move(*from);
            }
        }
        m_cells.erase(to, m_cells.end());
        LetGoElsewhere(std::move(removed));
    }
    m_headers.removeAt(c);
    m_criteria.removeAt(c);
    m_choices.removeAt(c);
    m_makeChoices.removeAt(c);
    endRemoveColumns();
}

void CQueryModel::SetHeader(int c, const QString& header)
{
    if (c < 0 || c >= m_headers.size())
        return;
    m_headers[c] = header;
    emit headerDataChanged(Qt::Horizontal, c, c);
}

void CQueryModel::SetChoicesLater(int c, std::function<QStringList(int c)> make)
{
    if (c < 0 || c >= m_headers.size())
        return;
    // As setData with the user role: the criteria text is unchanged, so nothing is announced.
    m_makeChoices[c] = std::move(make);
}

QStringList CQueryModel::DistinctResultTexts(int c) const
{
    // The distinct values only: a long result is not copied.
    QStringList values;
    if (c < 0 || c >= m_headers.size())
        return values;
    QSet<QString> seen;
    for (int r = 1; r <= m_nRows && values.size() < kMostCriteriaChoices; ++r) {
        const QString& text = m_cells[size_t(r - 1) * size_t(m_headers.size()) + size_t(c)];
        if (text.isEmpty() || seen.contains(text))
            continue;
        seen.insert(text);
        values << text;
    }
    return values;
}

CQueryModel::Cells CQueryModel::SetResults(int rows, Cells cells)
{
    beginResetModel();
    m_nRows = rows;
    Cells previous = std::exchange(m_cells, std::move(cells));
    m_cells.resize(size_t(rows) * size_t(m_headers.size()));
    endResetModel();
    return previous;
}

void CQueryModel::ShowReadRows(int rows)
{
    if (rows <= m_nRows)
        return;
    // Row 0 is the criteria row: result row r is the model's row r.
    beginInsertRows(QModelIndex(), m_nRows + 1, rows);
    m_nRows = rows;
    endInsertRows();
}

CQueryGrid::CQueryGrid(QWidget* parent) : QTableView(parent), m_pModel(new CQueryModel(this))
{
    setModel(m_pModel);
    setItemDelegate(new CCriteriaDelegate(this));
    connect(m_pModel, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        if (from.row() != 0)
            return;
        for (int c = from.column(); c <= to.column(); ++c) {
            if (m_pModel->Text(0, c) != kOtherCriteria)
                continue;
            // After the editor has closed.
            QTimer::singleShot(0, this, [this, c] { AskCriteria(c + 1); });
        }
    });
    connect(m_pModel, &CQueryModel::CriteriaChanged, this, [this](int c, const QString& before) {
        m_nUndoColumn = c;
        m_strUndoText = before;
    });
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int c) { m_nHeaderColumn = c; });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
        if (ranges.size() != 1 || ranges[0].columnCount() != 1 || ranges[0].leftColumn() != m_nHeaderColumn)
            m_nHeaderColumn = -1;
    });
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The arrow keys move between cells; Tab goes on to the table windows, as it does from
    // every other control of the program.
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionsMovable(false);
    // Every row is one line high: the view then places any row without measuring the others.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ApplyRowHeaderWidth();
    // Any change but rows appended lays the view out whole.
    const auto layOutWhole = [this] { m_bRowsAddedBelowView = false; };
    connect(m_pModel, &QAbstractItemModel::modelAboutToBeReset, this, layOutWhole);
    connect(m_pModel, &QAbstractItemModel::layoutAboutToBeChanged, this, layOutWhole);
    connect(m_pModel, &QAbstractItemModel::columnsAboutToBeInserted, this, layOutWhole);
    connect(m_pModel, &QAbstractItemModel::columnsAboutToBeRemoved, this, layOutWhole);
    connect(m_pModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, layOutWhole);
}

CQueryGrid::~CQueryGrid() = default;

void CQueryGrid::doItemsLayout()
{
    if (std::exchange(m_bRowsAddedBelowView, false)) {
        // A long read appends rows many times a second; painting the same cells in view again at
        // each would take the window's thread most of the time the read takes.
        updateGeometries();
        return;
    }
    QTableView::doItemsLayout();
}

CDatabase* CQueryGrid::QueryDatabase()
{
    if (m_pDatabase && m_pDatabase->IsOpen())
        return m_pDatabase.get();
    auto db = std::make_unique<CDatabase>();
    db->OpenReadOnly(CAppDatabase::GetDataSourceName());
    // A query reads its tables whole, wherever their pages lie in the file. Past the part of the
    // file the program's connections map, each page is read into the connection's cache, fresh
    // memory at a session's first query (at 200,000 employees some 12,000 pages, half of what
    // made that query slower than a later one); mapped, it is taken from the system's own copy.
    // The grid's connection only reads, so mapping the whole file costs address space alone.
    if (db->Dialect().Backend() == SqlBackend::SQLite)
        db->ExecuteSQL(QStringLiteral("PRAGMA mmap_size=%1").arg(kQueryMapBytes));
    m_pDatabase = std::move(db);
    return m_pDatabase.get();
}

void CQueryGrid::ReadQuery(const QString& sql, const QVariantList& params, const std::function<void(CRowReader&)>& read)
{
    CDatabase* db = QueryDatabase();
    // A server session's read-only default is only a default: each statement runs alone (one
    // prepared statement) in a READ ONLY transaction of its own, which nothing inside can
    // make writable.
    const bool server = db->Dialect().Backend() == SqlBackend::PostgreSQL;
    if (server)
        db->ExecuteSQL(QStringLiteral("START TRANSACTION READ ONLY"));
    try {
        {
            CStatementReader reader(*db, sql, params);
            read(*reader);
        }
        if (server)
            db->ExecuteSQL(QStringLiteral("COMMIT"));
    } catch (const CDBException&) {
        if (server) {
            try {
                db->ExecuteSQL(QStringLiteral("ROLLBACK"));
            } catch (const CDBException&) {
                m_pDatabase.reset(); // a connection in doubt is opened afresh next time
            }
        }
        throw;
    }
}

void CQueryGrid::ApplyRowHeaderWidth()
{
    // A minimum: the row numbers of a long result still widen the headers to fit.
    verticalHeader()->setMinimumWidth(m_nRowHeaderWidth);
}

void CQueryGrid::WidenRowHeaders(const QString& caption)
{
    const int w = 12 * int(caption.size() / 8);
    if (m_nRowHeaderWidth < w) {
        m_nRowHeaderWidth = w + 20;
        ApplyRowHeaderWidth();
    }
}

bool CQueryGrid::AddColumn(const CDictEntry& entry)
{
    if (m_aColumns.IsFull()) {
        AfxMessageBox(kTooManyColumnsMessage, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // One whole column selected: the new field goes in front of it.
    int at = columnCount();
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    // Without result rows a criteria cell alone would cover its column: only its header's
    // click picks the column then.
    if (ranges.size() == 1 && ranges[0].columnCount() == 1 && ranges[0].topRow() == 0 && ranges[0].bottomRow() == rowCount() - 1
        && (rowCount() > 1 || m_nHeaderColumn == ranges[0].leftColumn()))
        at = ranges[0].leftColumn();
    std::vector<CDictEntry> entries;
    for (int i = 0; i < m_aColumns.Count(); ++i)
        entries.push_back(m_aColumns.At(i));
    entries.insert(entries.begin() + at, entry);
    m_aColumns.Clear();
    for (const CDictEntry& e : entries)
        m_aColumns.Add(e);
    m_nUndoColumn = -1;
    m_pModel->InsertColumn(at, entry.m_strCaption, QStringList{kOtherCriteria});
    WidenRowHeaders(entry.m_strCaption);
    return true;
}

void CQueryGrid::RemoveColumn(int c)
{
    if (c < 1 || c > columnCount())
        return;
    m_nUndoColumn = -1;
    m_pModel->RemoveColumn(c - 1);
    m_aColumns.RemoveAt(c - 1);
}

void CQueryGrid::SetRowCount(int rows)
{
    SetResultRowCount(qMax(0, rows - 1));
}

void CQueryGrid::SetResultRowCount(int rows)
{
    const int columns = columnCount();
    CQueryModel::Cells cells(size_t(rows) * size_t(columns));
    for (int r = 0; r < qMin(rows, ResultRowCount()); ++r)
        for (int c = 0; c < columns; ++c)
            cells[size_t(r) * size_t(columns) + size_t(c)] = m_pModel->Text(r + 1, c);
    // The rows left out are freed off the window's thread: emptying a long result would stop it.
    LetGoElsewhere(m_pModel->SetResults(rows, std::move(cells)));
}

void CQueryGrid::SetCellText(int row, int column, const QString& text)
{
    m_pModel->setData(m_pModel->index(row, column), text);
}

void CQueryGrid::SetHeaderText(int c, const QString& text)
{
    m_pModel->SetHeader(c - 1, text);
}

QList<QTableWidgetSelectionRange> CQueryGrid::selectedRanges() const
{
    QList<QTableWidgetSelectionRange> ranges;
    if (!selectionModel())
        return ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges << QTableWidgetSelectionRange(range.top(), range.left(), range.bottom(), range.right());
    return ranges;
}

void CQueryGrid::setRangeSelected(const QTableWidgetSelectionRange& range, bool select)
{
    const QItemSelection selection(m_pModel->index(range.topRow(), range.leftColumn()),
                                   m_pModel->index(range.bottomRow(), range.rightColumn()));
    selectionModel()->select(selection, select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void CQueryGrid::setCurrentCell(int row, int column, QItemSelectionModel::SelectionFlags command)
{
    selectionModel()->setCurrentIndex(m_pModel->index(row, column), command);
}

std::vector<int> CQueryGrid::ColumnsToDelete() const
{
    std::set<int> columns;
    for (const QTableWidgetSelectionRange& range : selectedRanges())
        for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
            columns.insert(c + 1);
    if (columns.empty() && currentColumn() >= 0)
        columns.insert(currentColumn() + 1);
    return {columns.begin(), columns.end()};
}

QString CQueryGrid::CriteriaText(int c) const
{
    return m_pModel->Text(0, c - 1);
}

void CQueryGrid::SetCriteriaText(int c, const QString& text)
{
    if (c < 1 || c > columnCount())
        return;
    SetCellText(0, c - 1, text);
}

std::vector<CQueryColumn> CQueryGrid::QueryColumns() const
{
    std::vector<CQueryColumn> columns;
    for (int c = 1; c <= columnCount(); ++c)
        columns.push_back({m_aColumns.At(c - 1), CriteriaText(c)});
    return columns;
}

QStringList CQueryGrid::CriteriaChoiceList(int c) const
{
    if (c < 1 || c > columnCount())
        return QStringList{kOtherCriteria};
    return m_pModel->data(m_pModel->index(0, c - 1), Qt::UserRole).toStringList();
}

void CQueryGrid::AskCriteria(int c)
{
    if (c < 1 || c > columnCount() || CriteriaText(c) != kOtherCriteria)
        return;
    SetCriteriaText(c, QString());
    const CDictEntry entry = m_aColumns.At(c - 1);
    CAddCriteriaDlg dlg(entry.m_nType, this);
    dlg.DoModal();
    SetCriteriaText(c, CriteriaFromRows(dlg.Result() == IDOK ? dlg.m_rows : std::vector<CCriteriaRow>{}, entry));
}

void CQueryGrid::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Z and Alt+Backspace take back the last change of a criteria cell.
    const bool undo =
        event->matches(QKeySequence::Undo) || (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::AltModifier);
    if (undo && state() != QAbstractItemView::EditingState) {
        if (m_nUndoColumn >= 0 && m_nUndoColumn < columnCount()) {
            const QString before = m_strUndoText;
            const int c = m_nUndoColumn;
            m_nUndoColumn = -1;
            SetCellText(0, c, before);
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

namespace {

// A yes/no field names its two values in the dictionary; "-" leaves a value unnamed.
bool QueryHasValueText(const QString& text)
{
    return !text.isEmpty() && text != QLatin1String("-");
}

// A result value as the grid shows it: a yes/no field's value by its dictionary text, a
// date in the user's short date form.
QString QueryValueText(const QVariant& value, const CDictEntry& entry)
{
    if (value.isNull())
        return QString();
    const int type = value.metaType().id();
    if (type == QMetaType::QDate)
        return DbDateToDisplay(DbDate::OfDay(value.toDate()));
    if (type == QMetaType::QDateTime)
        return DbDateToDisplay(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    QString text = value.toString();
    if (entry.m_nType == 2)
        return DbDateToDisplay(text);
    if (QueryHasValueText(entry.m_strTrueText) || QueryHasValueText(entry.m_strFalseText)) {
        if (type == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QueryHasValueText(entry.m_strTrueText) ? entry.m_strTrueText : text;
        if (text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QueryHasValueText(entry.m_strFalseText) ? entry.m_strFalseText : text;
    }
    return text;
}

// Hashes a column's cell texts by their bytes, so that a text met before is found without
// decoding it again.
struct CQueryBytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
};

// Whether the client library's text of a cell may be a number with a fraction, which a text
// column of SQLite can hold in an expression's column and which the library writes otherwise
// than the value's own text: such a cell is read as a value.
bool QueryMayBeFraction(const char* p, qsizetype n)
{
    qsizetype i = 0;
    if (i < n && (p[i] == '-' || p[i] == '+'))
        ++i;
    if (i == n)
        return false;
    if (p[i] == 'I' || p[i] == 'N' || p[i] == 'i' || p[i] == 'n')
        return true; // infinities and the like
    if (p[i] < '0' || p[i] > '9')
        return false;
    for (; i < n; ++i) {
        if (p[i] == '.' || p[i] == 'e' || p[i] == 'E')
            return true;
        if (p[i] < '0' || p[i] > '9')
            return false;
    }
    return false;
}

// Whether the client library's text of a day is the stored form "yyyy-mm-dd", as the
// server writes a date in its ISO style; any other form is read as a value.
bool QueryIsStoredDay(const char* p, qsizetype n)
{
    if (n != 10 || p[4] != '-' || p[7] != '-')
        return false;
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

// One result column while the grid fills: its texts.
struct QueryColumnFill {
    // Texts taken as the client library holds them, shared by their bytes; other cells are
    // read as values and shared by their text. A column whose values hardly repeat (an id)
    // is not looked up once that shows; the reader's own copies are freed at once.
    std::unordered_map<std::string, QString, CQueryBytesHash, std::equal_to<>> byBytes;
    QSet<QString> byText;
    bool raw = false;
    // A date column shows its stored dates in the user's short date form.
    bool date = false;
    // A column of days (a server's date type) is taken as the library writes it when that is
    // the stored form, and shows as a date whatever the dictionary calls it.
    bool day = false;
    // A yes/no column: 1 and 0 (and a true/false column's t and f) show by its texts without
    // a value made for them.
    bool yesNo = false;
    bool letters = false;
    QString yesText, noText;
    int hits = 0;
    bool off = false;

    void Begin(const CRowReader& reader, int column, const CDictEntry& entry)
    {
        // A yes/no field's value shows by its dictionary text. Whole numbers are taken as the
        // client library writes them, which is their own text; a number that may have a
        // fraction is read as a value (the check in Take).
        const int type = reader.ColumnType(column).id();
        yesNo = QueryHasValueText(entry.m_strTrueText) || QueryHasValueText(entry.m_strFalseText);
        day = type == QMetaType::QDate;
        raw = !yesNo
            && (type == QMetaType::QString || type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double
                || day);
        letters = type == QMetaType::Bool;
        yesText = QueryHasValueText(entry.m_strTrueText) ? entry.m_strTrueText : QStringLiteral("1");
        noText = QueryHasValueText(entry.m_strFalseText) ? entry.m_strFalseText : QStringLiteral("0");
        date = entry.m_nType == 2 || day;
    }

    QString Take(const CRowReader& reader, int column, const CDictEntry& entry, int row)
    {
        if (reader.IsNull(column))
            return QString();
        const char* p = nullptr;
        qsizetype n = 0;
        QString text;
        if (yesNo && letters) {
            // A server's true/false column: its whole-number reading is 1 or 0, no value made.
            text = reader.Int64(column) ? yesText : noText;
        } else if (yesNo && reader.RawText(column, &p, &n) && n == 1
                   && (p[0] == '1' || p[0] == '0' || (letters && (p[0] == 't' || p[0] == 'f')))) {
            text = p[0] == '1' || p[0] == 't' ? yesText : noText;
        } else if (raw && reader.RawText(column, &p, &n) && (day ? QueryIsStoredDay(p, n) : !QueryMayBeFraction(p, n))) {
            if (off) {
                RowText::Decode(p, n, text);
                if (date)
                    text = DbDateToDisplay(text);
            } else if (const auto it = byBytes.find(std::string_view(p, size_t(n))); it != byBytes.end()) {
                ++hits;
                text = it->second;
            } else {
                RowText::Decode(p, n, text);
                if (date)
                    text = DbDateToDisplay(text);
                if (byBytes.size() < 4096)
                    byBytes.emplace(std::string(p, size_t(n)), text);
            }
        } else {
            text = QueryValueText(reader.Value(column), entry);
            if (!off) {
                if (const auto it = byText.constFind(text); it != byText.cend()) {
                    ++hits;
                    text = *it;
                } else if (byText.size() < 4096) {
                    byText.insert(text);
                }
            }
        }
        // Checked early, so that a short result does not pay for looking up its ids, and again
        // once a longer stretch has shown whether the values repeat.
        if ((row == 1024 || row == 8192) && hits * 10 < row)
            off = true;
        return text;
    }
};

// How long the reader reads before it hands the rows read so far to the window, in
// milliseconds: well within the 50 ms a person notices, for a busy machine may take the
// processor away meanwhile.
constexpr int kQuerySlice = 20;
int g_querySlice = kQuerySlice;

// The rows a query's reader has read and the window has not yet taken, and how the read ended.
// The reader appends to it on its own thread; the window takes what is there when it is told.
struct QueryHandOver {
    std::mutex mutex;
    std::condition_variable taken;
    CQueryModel::Cells cells; // rows read and not yet taken, row after row
    int rows = 0;             // the rows read in all, those taken included
    bool told = false;        // the window has been told of rows it has not taken yet
    QString failure;
};
} // namespace

void CQueryGrid::SetQuerySlice(int ms)
{
    g_querySlice = ms >= 0 ? ms : kQuerySlice;
}

void CQueryGrid::MakeRoomForQueries()
{
    HeapRoom::KeepReady();
    KeepRoomReadyOnKeptThread(HeapRoom::kRoomAhead);
}

bool CQueryGrid::RunQuery(CProgressStatusBar* progress)
{
    const std::vector<CQueryColumn> columns = QueryColumns();
    // The last result's rows leave the grid at once; their texts are let go by the reader as the
    // new rows are read, a row's worth for each row read: freed at once, a long result's texts
    // would stop the window for longer than a person waits unawares, and freed as the rows
    // come, their memory is taken again at once by the new texts.
    CQueryModel::Cells previous = m_pModel->SetResults(0, {});
    const CAccessFilter access = Session().AccessFilter();
    const CQueryStatement st = BuildQueryStatement(columns, access.sql, access.params, CQueryRights::ForSignedOnUser());
    if (!st.error.isEmpty()) {
        AfxMessageBox(st.error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // When other tables are joined, the employee's own number comes last, unseen: it tells
    // whose row each row is. Over [Employee] alone every row is another employee's.
    const bool keyed = st.leadingEmployee > 0 && st.tables.size() > 1;
    QString sql = st.sql;
    if (keyed)
        sql.insert(sql.indexOf(QStringLiteral(" FROM ")), QStringLiteral(", [Employee].[empid]"));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The bar: 151 while the database works on the statement, 251 at the first row, then
    // moving on with the rows read (their number is not known before the last), full at the end.
    constexpr int kProgressEnd = 5000;
    constexpr int kProgressRowsStart = 251;
    constexpr int kProgressRowsEnd = 4750;
    if (progress) {
        progress->BeginProgress(0, kProgressEnd, QStringLiteral("Executing Query"));
        progress->SetPos(151);
    }
    // The rows are read on a thread of their own, on the grid's connection handed to it for
    // the read: a sorted or joined query's first row costs the database the whole sort, and a
    // session's first query reads its database from the disk, which would stop the window.
    // The window takes the rows read so far each time the reader hands them over, shows them
    // and paints while the bar moves on. What a person types or clicks meanwhile waits for the
    // rows to be read: a query run again, or a column taken away, would change the grid under
    // the reader.
    const int n = int(columns.size());
    QueryHandOver handOver;
    // A test's slice of 0 shows every stretch the reader hands over: the reader waits until
    // the window has taken it.
    const int slice = g_querySlice;
    QThread* const windowThread = QThread::currentThread();
    CQueryModel::Cells& cells = m_pModel->CellsBeingRead();
    int shown = 0;
    const auto take = [&] {
        CQueryModel::Cells taken;
        int rows = 0;
        {
            const std::lock_guard lock(handOver.mutex);
            taken.swap(handOver.cells);
            rows = handOver.rows;
            handOver.told = false;
        }
        handOver.taken.notify_all();
        if (rows == shown)
            return;
        std::move(taken.begin(), taken.end(), std::back_inserter(cells));
        // 251 at the first row; then halfway through the rows' stretch of the bar at 20,000
        // rows, three quarters at 60,000, so that a long read keeps the bar moving.
        if (progress && shown == 0)
            progress->SetPos(kProgressRowsStart);
        if (progress && rows > 1)
            progress->SetPos(kProgressRowsStart
                             + int(qint64(kProgressRowsEnd - kProgressRowsStart) * rows / (qint64(rows) + 20000)));
        // The rows read come below those shown: when these already fill the view, what is in
        // view stays as it is.
        m_bRowsAddedBelowView = shown > 0 && rowAt(viewport()->height() - 1) >= 0;
        m_pModel->ShowReadRows(rows);
        shown = rows;
    };
    // The reader tells the window of rows read through this object on the window's thread; a
    // word not yet heard when the run ends goes with it (the last rows are taken after the end).
    QObject window;
    // Every query is read on the same kept thread: the memory its rows take comes from that
    // thread's own heap, which the last result's rows leave ready for the next, and which is
    // made ready ahead for a session's first query (MakeRoomForQueries).
    QThread* const readerThread = KeptThreadOfJobs();
    const auto readRows = [&] {
        std::vector<QueryColumnFill> fills(static_cast<size_t>(n));
        CQueryModel::Cells block;
        int rows = 0;
        QElapsedTimer sinceHanded;
        sinceHanded.start();
        const auto hand = [&] {
            std::unique_lock lock(handOver.mutex);
            if (handOver.cells.empty())
                handOver.cells.swap(block);
            else
                std::move(block.begin(), block.end(), std::back_inserter(handOver.cells));
            block.clear();
            handOver.rows = rows;
            if (!std::exchange(handOver.told, true))
                QMetaObject::invokeMethod(
                    &window, [&take] { take(); }, Qt::QueuedConnection);
            if (slice == 0)
                handOver.taken.wait(lock, [&] { return handOver.cells.empty(); });
            sinceHanded.restart();
        };
        // A query that joins other tables gives one row for each of their rows: the employee's
        // own leading values show on the first only. Each row is compared, as it is read, with
        // the values the row above was read with; a value blanked so is the one above it, which
        // the criteria choices have already met.
        qlonglong lastKey = 0;
        std::vector<QString> above(size_t(keyed ? st.leadingEmployee : 0)), read(above.size());
        const auto blankRepeated = [&](qlonglong key) {
            const size_t at = block.size() - size_t(n);
            for (size_t c = 0; c < read.size(); ++c)
                read[c] = block[at + c];
            if (rows > 0 && key == lastKey) {
                for (size_t c = 0; c < read.size(); ++c) {
                    if (read[c] != above[c])
                        break;
                    block[at + c].clear();
                }
            }
            above.swap(read);
            lastKey = key;
        };
        try {
            // Straight through the connection's own client library: the generic driver's path
            // copies every cell of a row before the first is asked for.
            ReadQuery(sql, st.params, [&](CRowReader& reader) {
                for (int j = 0; j < n; ++j)
                    fills[size_t(j)].Begin(reader, j, columns[size_t(j)].entry);
                while (reader.Next()) {
                    for (int j = 0; j < n; ++j) {
                        if (!previous.empty())
                            previous.pop_back();
                        block.push_back(fills[size_t(j)].Take(reader, j, columns[size_t(j)].entry, rows));
                    }
                    if (keyed)
                        blankRepeated(reader.Int64(n));
                    ++rows;
                    // The first rows as soon as they are read, then a stretch at a time.
                    if (rows == 1 || (rows % 64 == 0 && sinceHanded.elapsed() >= slice))
                        hand();
                }
            });
            hand();
        } catch (const CDBException& e) {
            const std::lock_guard lock(handOver.mutex);
            handOver.failure = QString::fromUtf8(e.what());
        }
        // What is left of a longer last result.
        previous.clear();
        // The connection goes back to the window's thread, which may run the next query or a
        // statement of its own; a connection that cannot go is opened afresh next time.
        if (m_pDatabase && m_pDatabase->IsOpen() && !m_pDatabase->HandToThread(windowThread))
            m_pDatabase.reset();
    };
    if (m_pDatabase && m_pDatabase->IsOpen() && !m_pDatabase->HandToThread(readerThread))
        m_pDatabase.reset(); // the reader opens its own
    RunAwayFromWindowOnKeptThread(readRows);
    take();
    const QString failure = handOver.failure;
    if (!failure.isEmpty()) {
        // The rows shown so far go with the failure.
        m_pModel->SetResults(0, {});
    } else {
        if (progress)
            progress->SetPos(kProgressRowsEnd);
        m_pModel->ShowReadRows(shown);
        // Each column as wide as its caption and the values in view, a long address or
        // name whole; a column already wider stays as the user left it. Only the rows that
        // fit in view are measured: left to itself the view measures a thousand rows of each
        // column, text laid out cell by cell, which cost more than reading a short result.
        horizontalHeader()->setResizeContentsPrecision(
            std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) + 1));
        for (int c = 0; c < n; ++c)
            setColumnWidth(c, std::max({columnWidth(c), sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c)}));
        // Found among the rows when a criteria cell first offers them: a long result's
        // thousands of values wait until a user opens the list. A value blanked above is the
        // one above it, so the rows give the same values in the same order as they were read.
        for (int c = 0; c < n; ++c)
            m_pModel->SetChoicesLater(c, [model = m_pModel, entry = columns[size_t(c)].entry](int column) {
                return CriteriaChoices(model->DistinctResultTexts(column), entry);
            });
    }
    if (progress) {
        progress->SetPos(kProgressEnd);
        progress->EndProgress();
    }
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        qCWarning(lcQuillo) << "query failed:" << failure;
        AfxMessageBox(failure, MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

bool CQueryGrid::focusNextPrevChild(bool next)
{
    if (m_onTab && m_onTab(next))
        return true;
    return QTableView::focusNextPrevChild(next);
}

QString CQueryGrid::SelectionText() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return QString();
    // Every range: the rows and columns they touch, in order, each selected cell in its place
    // and the cells between them empty.
    std::set<int> rows, columns;
    for (const QTableWidgetSelectionRange& range : ranges) {
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            rows.insert(r);
        for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
            columns.insert(c);
    }
    QStringList lines;
    for (int r : rows) {
        QStringList cells;
        for (int c : columns)
            cells << (selectionModel()->isSelected(m_pModel->index(r, c)) ? CellText(r, c) : QString());
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

CGridView::CGridView(QWidget* parent) : QWidget(parent), m_pGrid(new CQueryGrid(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pGrid);
}

} // namespace quillo

#include "moc_GridView.cpp"
