#pragma once

#include "platform/chart/GraphProperties.h"

#include <QRect>
#include <QString>
#include <QtGlobal>

class CGraphWindow;
class QPainter;
class QWidget;

// The chart library both programs draw their charts with: one chart in a child window of
// its own, described by properties and drawn (by Qt Charts) when DrawMode is set to 3. The
// chart wrapper (GraphCtrl.h) is its only caller.
//
// Property values the library acts on (the rest are kept and read back unchanged):
//   GraphType      1, 2 pie (2: the pie the charts ask for); 6 lines; anything else bars
//   NumSets, NumPoints, GraphData[set][point]   the data
//   LabelText[point]   the category labels of bars and lines
//   LegendText[i]      a pie's slice names; the names of a bar chart's sets, or of its
//                      points when it has one set and a name for each point
//   GraphTitle, BottomTitle, LeftTitle          titles; "\n" breaks a line
//   FontSize[0], [1]   the graph title's and the other titles' size in percent of 10 points;
//   FontStyle[0], [1]  their style: 1 italic, 2 bold, 4 underlined (added together)
//   Background[0]      the colour behind the chart, from the 16 colours of the palette
//                      (7 light grey, 15 white; light grey until set)
//   DataLabels         non-zero: each value written on its bar or slice
//   LegendStyle        1: no legend
//   DrawMode           3 draws the chart in its window; 5 prints it as PrintInfo says
//   PrintInfo          [12] and [13] the low and high 16 bits of a print target
//                      (GraphRegisterPrintTarget), [3] and [4] the width and height of
//                      the printed chart in millimetres, [1] and [2] its top-left corner
//   PropertyPages      2 opens the "Chart Parameters" pages on the chart's window; 1 lets
//                      the user open them with a double-click on the chart
//   ToolStat           kept: which tools the pages offer

using HGRAPH = CGraphWindow*;

enum class EGraphValue { Long, Double, Text };

enum class EGraphProp : int {
#define KESTRO_GRAPH_ENUM(name, type, dims, indices, writable) name,
    KESTRO_GRAPH_PROPERTIES(KESTRO_GRAPH_ENUM)
#undef KESTRO_GRAPH_ENUM
        Count
};

struct CGraphPropertyInfo {
    const char* name;
    EGraphValue type;
    int dimensions; // as the wrapper declares the property
    int indices;    // as the library functions take them
    bool writable;
};

const CGraphPropertyInfo& GraphPropertyInfo(EGraphProp property);

// The window styles a chart is created with.
enum : unsigned { GRAPH_WS_CHILD = 0x40000000u, GRAPH_WS_VISIBLE = 0x10000000u };
// The buffer a text getter fills: a text is read back with at most 83 characters.
inline constexpr int kGraphTextBuffer = 84;

// Begins opening the library's drawing (Qt Charts and the libraries it brings) on a thread of
// its own, for a window that will soon show a chart: a process's first chart then does not stop
// the window while they load. Once per process.
void LoadGraphLibraryAhead();

// Creates the chart window over `rect` of `parent`; `reserved` is passed on unused.
HGRAPH CreateGraphEx(long reserved, unsigned style, const QRect& rect, QWidget* parent, int childId);
// Lets the chart report clicks to its parent (nothing to do here).
void EnableEnhancedEvents(HGRAPH graph, QWidget* parent, long flags);

// The property functions. A null handle (a chart not created) reads 0 or "" and keeps
// nothing. `first` and `second` are the indices the property takes, from 0; a property
// without indices ignores them. A setter of a read-only property does nothing.
long GraphGetLong(HGRAPH graph, EGraphProp property, int first = 0, int second = 0);
double GraphGetDouble(HGRAPH graph, EGraphProp property, int first = 0, int second = 0);
QString GraphGetText(HGRAPH graph, EGraphProp property, int first = 0, int second = 0);
void GraphSetLong(HGRAPH graph, EGraphProp property, int first, int second, long value);
void GraphSetDouble(HGRAPH graph, EGraphProp property, int first, int second, double value);
void GraphSetText(HGRAPH graph, EGraphProp property, int first, int second, const QString& text);

// A painter that a print of a chart (DrawMode 5) draws on, known to the library by a
// 32-bit identity that the caller passes in PrintInfo[12] and [13]. Released when the
// print is done.
quint32 GraphRegisterPrintTarget(QPainter* painter);
void GraphReleasePrintTarget(quint32 identity);
