#include "GraphDlg.h"

#include "framework/LeadingNumber.h"
#include "platform/chart/GraphWindow.h"
#include "platform/ui/MessageBox.h"
#include "quillo/GridView.h"

#include <QEventLoop>
#include <QHash>
#include <QResizeEvent>
#include <QStringView>
#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace quillo {

namespace {

std::function<void()> g_countWatch;

// The values of the model's result rows in column `first`, counted or, with a `second` column
// (else -1), summed. Reads only the result texts: it runs on a thread of its own.
CGraphData CountGraphValues(const CQueryModel& model, int first, int second)
{
    CGraphData data;
    data.columns = second < 0 ? 1 : 2;
    const int rowCount = model.rowCount();
    // One pass over the column. The categories are found in a table that holds only them, small
    // enough to stay in the processor's cache however long the column. A text past the last
    // category the graph holds is left out: its row is noted with its text's hash in one whole
    // number, and the distinct texts left out are counted afterwards from the notes in order
    // of hash, each once however many rows hold it, with no table of every text left out.
    QHash<QStringView, int> categories;
    categories.reserve(CGraphData::kMostCategories);
    const int rowBits = std::bit_width(unsigned(rowCount));
    const quint64 rowMask = (quint64(1) << rowBits) - 1;
    // Room for every row at once: grown step by step, a long column's notes would be copied
    // and fresh memory touched at each step.
    std::vector<quint64> leftOutRows;
    leftOutRows.reserve(size_t(std::max(0, rowCount - 1)));
    for (int r = 1; r < rowCount; ++r) {
        const QString& label = model.Text(r, first);
        if (label.isEmpty())
            continue;
        auto it = categories.constFind(label);
        if (it == categories.cend()) {
            if (data.labels.size() >= CGraphData::kMostCategories) {
                leftOutRows.push_back((quint64(qHash(QStringView(label))) << rowBits) | quint64(r));
                continue;
            }
            it = categories.insert(label, int(data.labels.size()));
            data.labels << label;
            data.values.push_back(0.0);
        }
        // Numbers read as much of the text as reads, else 0, in every locale alike.
        data.values[size_t(*it)] += second < 0 ? 1.0 : LeadingDecimal(model.Text(r, second));
    }
    std::sort(leftOutRows.begin(), leftOutRows.end());
    int leftOut = 0;
    // The rows of one hash hold one text, but where two texts share a hash: those are told
    // apart by the texts themselves.
    QVarLengthArray<int, 4> texts;
    // In the order of hash the rows come at random, each text far from the last: the texts a
    // few notes on are asked for ahead (the string first, then its characters), so that the
    // comparisons do not each wait for memory.
    constexpr size_t kAhead = 8;
    const auto rowOf = [&](size_t i) { return int(leftOutRows[i] & rowMask); };
    for (size_t i = 0; i < leftOutRows.size(); ++i) {
        if (i + 2 * kAhead < leftOutRows.size())
            __builtin_prefetch(&model.Text(rowOf(i + 2 * kAhead), first));
        if (i + kAhead < leftOutRows.size())
            __builtin_prefetch(model.Text(rowOf(i + kAhead), first).constData());
        const int row = rowOf(i);
        if (i == 0 || (leftOutRows[i] >> rowBits) != (leftOutRows[i - 1] >> rowBits))
            texts.clear();
        else if (std::any_of(texts.begin(), texts.end(),
                             [&](int seen) { return model.Text(seen, first) == model.Text(row, first); }))
            continue;
        texts.append(row);
        ++leftOut;
    }
    data.leftOut = leftOut;
    return data;
}

} // namespace

void SetGraphCountWatch(std::function<void()> watch)
{
    g_countWatch = std::move(watch);
}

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
    // A long column's count (a hash of each text, and the texts left out sorted) would stop the
    // window for longer than a person waits unawares; the rows are in memory, and nothing
    // changes them while the window takes no input.
    const CQueryModel& model = *grid.Model();
    CGraphData data;
    const std::unique_ptr<QThread> counter(QThread::create([&] {
        if (g_countWatch)
            g_countWatch();
        data = CountGraphValues(model, first, second);
    }));
    counter->setObjectName(QStringLiteral("Graph count"));
    QEventLoop wait;
    QObject::connect(counter.get(), &QThread::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    counter->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop ends early when the application quits meanwhile: the count, a short one, is
    // waited for all the same.
    counter->wait();
    *pData = std::move(data);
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
