#pragma once

#include "platform/chart/GraphCtrl.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

namespace quillo {

class CQueryGrid;

inline const QString kCannotGraphMessage = QStringLiteral("Cannot Graph Selected Area");

// What a graph shows: the distinct non-empty values of the first selected column, in order
// of first appearance, each with the number of its rows (one column) or the sum of the
// second column's numbers on its rows (two columns).
struct CGraphData {
    // A graph holds at most this many categories; further values are left out.
    static constexpr int kMostCategories = 400;
    QStringList labels;
    std::vector<double> values;
    int columns = 0;
    // How many distinct values did not fit.
    int leftOut = 0;
};

// Said after the graph opens when values were left out: %1 the categories shown, %2 those left out.
inline const QString kGraphValuesLeftOutMessage =
    QStringLiteral("The graph shows the first %1 values of the column; %2 more were left out.");

// The grid's whole selected columns as a graph; false when the selection is not one or two
// whole columns with a result row. The values are counted on a thread of their own, the
// window's events running meanwhile (it paints, and its timers run) but not the person's
// input, which waits for the count as it waits for a query's rows: nothing changes the grid
// or closes its window under the count.
bool LoadGraphSelection(const CQueryGrid& grid, CGraphData* pData);

// For tests: runs on the thread that counts a graph's values, as each count begins; nothing
// to stop watching.
void SetGraphCountWatch(std::function<void()> watch);

// The graph window: the chart over its whole client area.
class CGraphDlg : public QDialog {
public:
    CGraphDlg(const CGraphData& data, QWidget* parent = nullptr);
    const CGraphCtrl& Graph() const { return m_Graph; }
    CGraphCtrl& Graph() { return m_Graph; }
    QSize sizeHint() const override { return QSize(560, 360); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CGraphCtrl m_Graph;
};

} // namespace quillo
