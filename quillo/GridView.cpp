#include "GridView.h"

#include "platform/ui/MessageBox.h"
#include "quillo/QuilloTexts.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include <set>

namespace quillo {

CQueryGrid::CQueryGrid(QWidget* parent) : QTableWidget(1, 0, parent)
{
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
