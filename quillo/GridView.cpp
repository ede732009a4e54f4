#include "GridView.h"

#include "framework/AppDatabase.h"
#include "framework/ProgressStatusBar.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"
#include "quillo/AddCriteriaDlg.h"
#include "quillo/QuilloLogging.h"
#include "session/Session.h"
#include "quillo/QuilloTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <set>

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

CQueryGrid::CQueryGrid(QWidget* parent) : QTableWidget(1, 0, parent)
{
    setItemDelegate(new CCriteriaDelegate(this));
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* cell) {
        if (cell->row() == 0 && cell->text() == kOtherCriteria) {
            const int c = cell->column() + 1;
            // After the editor has closed.
            QTimer::singleShot(0, this, [this, c] { AskCriteria(c); });
        }
    });
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The arrow keys move between cells; Tab goes on to the table windows, as it does from
    // every other control of the program.
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionsMovable(false);
    setVerticalHeaderLabels({QString()});
}

bool CQueryGrid::AddColumn(const CDictEntry& entry)
{
    if (!m_aColumns.Add(entry)) {
        AfxMessageBox(kTooManyColumnsMessage, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const int c = columnCount();
    insertColumn(c);
    setHorizontalHeaderItem(c, new QTableWidgetItem(entry.m_strCaption));
    if (rowCount() < 1)
        setRowCount(1);
    auto* criteria = new QTableWidgetItem;
    criteria->setData(Qt::UserRole, QStringList{kOtherCriteria});
    setItem(0, c, criteria);
    return true;
}

void CQueryGrid::RemoveColumn(int c)
{
    if (c < 1 || c > columnCount())
        return;
    removeColumn(c - 1);
    m_aColumns.RemoveAt(c - 1);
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
    const QTableWidgetItem* cell = item(0, c - 1);
    return cell ? cell->text() : QString();
}

void CQueryGrid::SetCriteriaText(int c, const QString& text)
{
    if (c < 1 || c > columnCount())
        return;
    QTableWidgetItem* cell = item(0, c - 1);
    if (!cell)
        setItem(0, c - 1, cell = new QTableWidgetItem);
    cell->setText(text);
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
    const QTableWidgetItem* cell = item(0, c - 1);
    return cell ? cell->data(Qt::UserRole).toStringList() : QStringList{kOtherCriteria};
}

void CQueryGrid::FillChoiceLists(int c)
{
    if (c < 1 || c > columnCount())
        return;
    QStringList values;
    for (int r = 1; r < rowCount(); ++r) {
        const QTableWidgetItem* cell = item(r, c - 1);
        if (cell)
            values << cell->text();
    }
    QTableWidgetItem* criteria = item(0, c - 1);
    if (!criteria)
        setItem(0, c - 1, criteria = new QTableWidgetItem);
    const QSignalBlocker quiet(this);
    criteria->setData(Qt::UserRole, CriteriaChoices(values, m_aColumns.At(c - 1)));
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

QString CQueryGrid::ResultText(int row, int c) const
{
    const QTableWidgetItem* cell = item(row + 1, c - 1);
    return cell ? cell->text() : QString();
}

namespace {

// A yes/no field names its two values in the dictionary; "-" leaves a value unnamed.
bool QueryHasValueText(const QString& text)
{
    return !text.isEmpty() && text != QLatin1String("-");
}

// A result value as the grid shows it: a yes/no field's value by its dictionary text, a
// date in the held form.
QString QueryValueText(const QVariant& value, const CDictEntry& entry)
{
    if (value.isNull())
        return QString();
    const int type = value.metaType().id();
    if (type == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    if (type == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QString text = value.toString();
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

} // namespace

bool CQueryGrid::RunQuery(CProgressStatusBar* progress)
{
    const std::vector<CQueryColumn> columns = QueryColumns();
    setRowCount(1);
    const CAccessFilter access = Session().AccessFilter();
    const CQueryStatement st = BuildQueryStatement(columns, access.sql, access.params);
    if (!st.error.isEmpty()) {
        AfxMessageBox(st.error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The employee's own number comes last, unseen: it tells whose row each row is.
    QString sql = st.sql;
    sql.insert(sql.indexOf(QStringLiteral(" FROM ")), QStringLiteral(", [Employee].[empid]"));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (progress) {
        progress->BeginProgress(0, 5000, QStringLiteral("Executing Query"));
        progress->SetPos(151);
    }
    setUpdatesEnabled(false);
    std::vector<QString> keys;
    QString failure;
    try {
        CDatabase* db = CAppDatabase::Get(false);
        QSqlQuery query = db->Prepare(sql);
        db->Exec(query, st.params);
        const int n = int(columns.size());
        int row = 1;
        while (query.next()) {
            if (row >= rowCount())
                setRowCount(row + 256);
            for (int j = 0; j < n; ++j) {
                auto* cell = new QTableWidgetItem(QueryValueText(query.value(j), columns[size_t(j)].entry));
                cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
                setItem(row, j, cell);
            }
            keys.push_back(query.value(n).toString());
            ++row;
        }
        setRowCount(row);
    } catch (const CDBException& e) {
        failure = QString::fromUtf8(e.what());
        setRowCount(1);
    }
    if (failure.isEmpty()) {
        // A query that joins other tables gives one row for each of their rows: the
        // employee's own leading values show on the first only.
        for (int r = int(keys.size()) - 1; r >= 1; --r) {
            if (keys[size_t(r)] != keys[size_t(r - 1)])
                continue;
            for (int c = 0; c < st.leadingEmployee; ++c) {
                QTableWidgetItem* below = item(r + 1, c);
                const QTableWidgetItem* above = item(r, c);
                if (!below || !above || below->text() != above->text())
                    break;
                below->setText(QString());
            }
        }
        for (int c = 1; c <= columnCount(); ++c)
            FillChoiceLists(c);
        QStringList labels{QString()};
        for (int r = 1; r < rowCount(); ++r)
            labels << QString::number(r);
        setVerticalHeaderLabels(labels);
    }
    setUpdatesEnabled(true);
    if (progress)
        progress->EndProgress();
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
    return QTableWidget::focusNextPrevChild(next);
}

QString CQueryGrid::SelectionText() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return QString();
    QStringList lines;
    const QTableWidgetSelectionRange& range = ranges.first();
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
        QStringList cells;
        for (int c = range.leftColumn(); c <= range.rightColumn(); ++c) {
            const QTableWidgetItem* cell = item(r, c);
            cells << (cell ? cell->text() : QString());
        }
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
