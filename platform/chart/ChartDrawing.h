#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

class QChart;
class QPainter;
class QRectF;
class QWidget;

// What GraphType draws.
enum class EGraphShape { Pie, Bars, Lines };

// A chart's description, read from the chart library's properties.
struct CGraphDescription {
    EGraphShape shape = EGraphShape::Bars;
    int sets = 0;
    int points = 0;
    std::map<std::pair<int, int>, double> data;
    QStringList labels;
    QStringList legends;
    QString title;
    QString bottomTitle;
    QString leftTitle;
    QFont titleFont;
    QFont otherFont;
    bool dataLabels = false;
    bool legend = true;
    QColor background;
};

// The bars of a chart of one set whose every point is named in the legend, as they are drawn:
// a bar for each point in the colour of its name, its label under it. Painted from these
// arrays in one pass, so that a chart of many points costs no item for each bar or name.
struct CNamedBars {
    QStringList labels;
    std::vector<double> values;
    QStringList names;
    // The colours the points take in turn.
    QList<QColor> colours;
    // The value at the top of the value axis: a bar's height is its value over it.
    double top = 1;
    bool dataLabels = false;
    bool legend = true;
    QColor Colour(int point) const { return colours.isEmpty() ? QColor() : colours[point % colours.size()]; }
};

// The drawing of charts by Qt Charts, in the module kestro_charts.so: Qt Charts and the
// OpenGL libraries it brings are loaded by the first chart, not at every start.
struct CChartDrawing {
    // A chart view (a QChartView, a scroll area) filling nothing yet, child of `parent`,
    // showing an empty chart on `background`.
    QWidget* (*createView)(QWidget* parent, const QColor& background);
    // The chart `view` shows.
    QChart* (*chartOf)(QWidget* view);
    // The colour behind the chart `view` shows.
    void (*setBackground)(QWidget* view, const QColor& background);
    // `graph` drawn in `view`, in place of the chart it showed.
    void (*show)(QWidget* view, const CGraphDescription& graph);
    // `graph` drawn into `target` of `painter`.
    void (*render)(const CGraphDescription& graph, QPainter& painter, const QRectF& target);
    // The named bars the chart `view` shows; null when it shows none.
    const CNamedBars* (*namedBarsOf)(QWidget* view);
};

inline constexpr char kChartModule[] = "kestro_charts.so";
inline constexpr char kChartModuleEntry[] = "KestroChartDrawing";
