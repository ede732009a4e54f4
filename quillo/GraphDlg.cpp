#include "GraphDlg.h"

#include "platform/chart/GraphWindow.h"
#include "platform/ui/MessageBox.h"
#include "quillo/GridView.h"

#include <QHash>
#include <QResizeEvent>
#include <QStringView>

#include <cstdlib>
#include <set>

namespace quillo {

bool LoadGraphSelection(const CQueryGrid& grid, CGraphData* pData)
{
    // Whole columns: every row of the column selected, the criteria row included.
    std::set<int> columns;
    for (const QTableWidgetSelectionRange& range : grid.selectedRanges())
        if (range.topRow() == 0 && range.bottomRow() == grid.rowCount() - 1)
            for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
                columns.insert(c);
    if (columns.empty() || columns.size() > 2 || grid.rowCount() < 2)
        return false;
    const int first = *columns.begin();
    const int second = columns.size() == 2 ? *columns.rbegin() : -1;
    CGraphData data;
    data.columns = int(columns.size());
    // Each label found by its text where the grid holds it, not by a search of the labels for
    // each row, and looked up once for each row: a value past the last category the graph holds
    // is marked left out in the same table, counted once however many rows hold it.
    constexpr qsizetype kLeftOut = -1;
    QHash<QStringView, qsizetype> index;
    int leftOut = 0;
    for (int r = 1; r < grid.rowCount(); ++r) {
        const QString& label = grid.CellText(r, first);
        if (label.isEmpty())
            continue;
        auto it = index.constFind(label);
        if (it == index.cend()) {
            if (data.labels.size() >= CGraphData::kMostCategories) {
                index.insert(label, kLeftOut);
                ++leftOut;
                continue;
            }
            data.labels << label;
            data.values.push_back(0.0);
            it = index.insert(label, data.labels.size() - 1);
        }
        if (*it == kLeftOut)
            continue;
        // Numbers read as the C library reads them: as much of the text as reads, else 0.
        data.values[size_t(*it)] += second < 0 ? 1.0 : std::strtod(grid.CellText(r, second).toUtf8().constData(), nullptr);
    }
    data.leftOut = leftOut;
    *pData = data;
    return true;
}

CGraphDlg::CGraphDlg(const CGraphData& data, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Graph Window"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(sizeHint());
    if (!m_Graph.Create(0, GRAPH_WS_CHILD | GRAPH_WS_VISIBLE, rect(), this, 1))
        AfxMessageBox(QStringLiteral("Graph Error"), MB_OK | MB_ICONEXCLAMATION);
    m_Graph.RunTime = 1;
    m_Graph.Hot = 1;
    m_Graph.PropertyPages = 1;
    const int n = int(data.labels.size());
    m_Graph.NumPoints = n;
    m_Graph.NumSets = 1;
    m_Graph.GraphStyle = 0;
    m_Graph.GraphType = 3;
    m_Graph.GridLineStyle = 2;
    m_Graph.GridStyle = 3;
    m_Graph.Elevation = 40;
    m_Graph.Perspective = 10;
    m_Graph.Rotation = 40;
    m_Graph.LeftTitleStyle = 1;
    m_Graph.GraphData.SetCounts(1, n);
    m_Graph.LabelText.SetCount(n);
    m_Graph.LegendText.SetCount(n);
    for (int i = 0; i < n; ++i) {
        m_Graph.GraphData[0][i] = data.values[size_t(i)];
        m_Graph.LabelText[i] = data.labels[i];
        m_Graph.LegendText[i] = data.labels[i];
    }
    m_Graph.DrawMode = 3;
}

void CGraphDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (event->size().isEmpty())
        return;
    if (QWidget* chart = m_Graph.GetHandle())
        chart->setGeometry(0, 0, event->size().width(), event->size().height());
}

} // namespace quillo
