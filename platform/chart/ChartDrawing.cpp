// The module kestro_charts.so: the charts of the chart library drawn by Qt Charts. Nothing
// but its entry is seen from outside.

#include "ChartDrawing.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QTextDocument>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// A chart with a title above it and a title below it, each of several lines, centred.
class CGraphChart : public QChart {
public:
    CGraphChart(const QString& top, const QFont& topFont, const QString& bottom, const QFont& bottomFont)
        : m_top(MakeTitle(top, topFont)), m_bottom(MakeTitle(bottom, bottomFont))
    {
        const qreal topRoom = m_top ? m_top->boundingRect().height() : 0;
        const qreal bottomRoom = m_bottom ? m_bottom->boundingRect().height() : 0;
        setMargins(QMargins(10, int(std::ceil(topRoom)) + 6, 10, int(std::ceil(bottomRoom)) + 6));
        connect(this, &QGraphicsWidget::geometryChanged, this, [this] { PlaceTitles(); });
    }
    // More room outside the plot area, for what is painted there.
    void AddRoom(int right, int bottom)
    {
        const QMargins room = margins();
        setMargins(QMargins(room.left(), room.top(), room.right() + right, room.bottom() + bottom));
    }
    // The named bars drawn on the chart, if it draws them.
    const CNamedBars* namedBars = nullptr;

private:
    QGraphicsTextItem* MakeTitle(const QString& text, const QFont& font)
    {
        if (text.trimmed().isEmpty())
            return nullptr;
        auto* item = new QGraphicsTextItem(this);
        item->setFont(font);
        item->setPlainText(text);
        QTextOption option = item->document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        item->document()->setDefaultTextOption(option);
        item->setTextWidth(item->document()->idealWidth());
        return item;
    }
    void PlaceTitles()
    {
        const QRectF area = rect();
        if (m_top)
            m_top->setPos(area.center().x() - m_top->boundingRect().width() / 2, area.top() + 3);
        if (m_bottom)
            m_bottom->setPos(area.center().x() - m_bottom->boundingRect().width() / 2,
                             area.bottom() - m_bottom->boundingRect().height() - 3);
    }

    QGraphicsTextItem* m_top;
    QGraphicsTextItem* m_bottom;
};

// The most bar colours of one set's points: beyond it the points take them in turn.
constexpr int kMostBarColours = 20;

// The brush and pen that the chart's theme gives each of `count` bar sets, as a chart of that
// many sets would draw them; found once for each count.
const std::vector<std::pair<QBrush, QPen>>& ThemeBarColours(int count)
{
    static std::map<int, std::vector<std::pair<QBrush, QPen>>> found;
    auto it = found.find(count);
    if (it != found.end())
        return it->second;
    QChart chart;
    auto* series = new QStackedBarSeries;
    for (int set = 0; set < count; ++set)
        series->append(new QBarSet(QString()));
    chart.addSeries(series);
    std::vector<std::pair<QBrush, QPen>> colours;
    for (const QBarSet* set : series->barSets())
        colours.emplace_back(set->brush(), set->pen());
    return found.emplace(count, std::move(colours)).first->second;
}

// The named bars of a chart, its labels and its legend, painted by one item from plain arrays
// over the chart's value axis: a chart of many points lays out and paints in one pass over
// them, with no item for each bar, label or name.
class CNamedBarsItem : public QGraphicsObject {
public:
    CNamedBarsItem(QChart* chart, const QValueAxis* axis, CNamedBars bars, int legendWidth)
        : QGraphicsObject(chart), m_chart(chart), m_axis(axis), m_bars(std::move(bars)), m_legendWidth(legendWidth)
    {
        // Above the plot area and its grid, as bars are drawn.
        setZValue(100);
        const int colours = std::min<int>(kMostBarColours, int(m_bars.values.size()));
        for (const auto& [brush, pen] : ThemeBarColours(std::max(1, colours))) {
            m_brushes << brush;
            m_pens << pen;
            m_bars.colours << brush.color();
        }
        QObject::connect(chart, &QChart::plotAreaChanged, this, [this] {
            prepareGeometryChange();
            update();
        });
    }
    const CNamedBars& Bars() const { return m_bars; }
    QRectF boundingRect() const override { return m_chart->rect(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF plot = m_chart->plotArea();
        const int n = int(m_bars.values.size());
        if (n == 0 || plot.isEmpty())
            return;
        const double slot = plot.width() / n;
        // The boundaries of the points' places, as a category axis marks them.
        QList<QLineF> grid, ticks;
        for (int point = 1; point < n; ++point) {
            const double x = plot.left() + point * slot;
            grid << QLineF(x, plot.top(), x, plot.bottom());
            ticks << QLineF(x, plot.bottom(), x, plot.bottom() + 5);
        }
        painter->setPen(m_axis->gridLinePen());
        painter->drawLines(grid);
        painter->setPen(m_axis->linePen());
        painter->drawLines(ticks);
        painter->drawLine(plot.bottomLeft(), plot.bottomRight());

        // Each colour's bars in one call, half their place wide and centred in it.
        std::vector<QList<QRectF>> bars(size_t(m_brushes.size()));
        const double scale = m_bars.top > 0 ? plot.height() / m_bars.top : 0;
        for (int point = 0; point < n; ++point) {
            const double height = m_bars.values[size_t(point)] * scale;
            bars[size_t(point % m_brushes.size())]
                << QRectF(plot.left() + (point + 0.25) * slot, plot.bottom() - height, slot / 2, height).normalized();
        }
        painter->save();
        painter->setClipRect(plot);
        // A bar narrower than its edges shows its colour, not its edges' colour.
        const bool edged = slot / 2 >= 3;
        for (size_t colour = 0; colour < bars.size(); ++colour) {
            painter->setBrush(m_brushes[qsizetype(colour)]);
            painter->setPen(edged ? m_pens[qsizetype(colour)] : QPen(Qt::NoPen));
            painter->drawRects(bars[colour]);
        }
        painter->setFont(m_axis->labelsFont());
        painter->setPen(m_axis->labelsBrush().color());
        if (m_bars.dataLabels)
            for (int point = 0; point < n; ++point)
                painter->drawText(bars[size_t(point % m_brushes.size())][point / m_brushes.size()], Qt::AlignCenter,
                                  QString::number(m_bars.values[size_t(point)]));
        painter->restore();

        // Each point's label under its place, cut to the place's width; none where not even
        // the mark of a cut text fits.
        painter->setFont(m_axis->labelsFont());
        painter->setPen(m_axis->labelsBrush().color());
        const QFontMetricsF labelMetrics(m_axis->labelsFont());
        if (slot >= labelMetrics.horizontalAdvance(QStringLiteral("\u2026")))
            for (int point = 0; point < n && point < m_bars.labels.size(); ++point) {
                const QRectF place(plot.left() + point * slot, plot.bottom() + 6, slot, labelMetrics.height());
                painter->drawText(place, Qt::AlignHCenter | Qt::AlignTop,
                                  labelMetrics.elidedText(m_bars.labels[point], Qt::ElideRight, slot));
            }

        if (m_bars.legend)
            PaintLegend(painter);
    }

private:
    // The names in a column at the right, each after a mark in its bar's colour, centred on
    // the chart's height; as many as fit.
    void PaintLegend(QPainter* painter) const
    {
        const QFont font = m_chart->legend()->font();
        const QFontMetricsF metrics(font);
        const double row = metrics.height() + 4;
        const double mark = metrics.height() * 0.7;
        const QRectF area = m_chart->rect().marginsRemoved(QMarginsF(m_chart->margins()));
        const double left = m_chart->rect().right() - m_chart->margins().right() + 10;
        const int fit = std::max(0, int(area.height() / row));
        const int shown = std::min<int>(fit, int(m_bars.names.size()));
        double y = area.center().y() - shown * row / 2;
        painter->setFont(font);
        for (int i = 0; i < shown; ++i, y += row) {
            const QRectF box(left, y + (row - mark) / 2, mark, mark);
            painter->setBrush(m_brushes[i % m_brushes.size()]);
            painter->setPen(m_pens[i % m_pens.size()]);
            painter->drawRect(box);
            painter->setPen(m_chart->legend()->labelColor());
            const double textLeft = box.right() + 5;
            painter->drawText(QRectF(textLeft, y, m_legendWidth - (textLeft - left), row), Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(m_bars.names[i], Qt::ElideRight, m_legendWidth - (textLeft - left)));
        }
    }

    QChart* m_chart;
    const QValueAxis* m_axis;
    CNamedBars m_bars;
    int m_legendWidth;
    QList<QBrush> m_brushes;
    QList<QPen> m_pens;
};

QString AxisNumberFormat(const CGraphDescription& graph)
{
    for (const auto& [key, value] : graph.data)
        if (value != std::floor(value))
            return QStringLiteral("%.2f");
    return QStringLiteral("%.0f");
}

// The value axis of bars and lines: from 0 to a whole step above the highest value, ticks at
// whole steps of 1, 2 or 5 times a power of ten, at most ten of them.
QValueAxis* ValueAxis(const CGraphDescription& graph)
{
    double top = 0;
    for (const auto& [key, v] : graph.data)
        if (key.first < graph.sets && key.second < graph.points)
            top = std::max(top, v);
    auto* axisY = new QValueAxis;
    double step = 1;
    while (top / step > 10)
        step *= QStringLiteral("%1").arg(step).startsWith(u'2') ? 2.5 : 2;
    axisY->setRange(0, std::max(step, std::ceil(top / step) * step));
    axisY->setTickType(QValueAxis::TicksDynamic);
    axisY->setTickAnchor(0);
    axisY->setTickInterval(step);
    axisY->setLabelFormat(AxisNumberFormat(graph));
    if (!graph.leftTitle.isEmpty())
        axisY->setTitleText(graph.leftTitle);
    return axisY;
}

// One set whose every point is named: each point's bar stands alone in its place, in the
// colour of its name in the legend, the points taking the theme's colours of at most
// kMostBarColours sets in turn. The bars, their labels and the legend are painted from the
// arrays by one item; Qt Charts draws the titles and the value axis.
void AddNamedBars(CGraphChart* chart, const CGraphDescription& graph)
{
    CNamedBars bars;
    bars.values.reserve(size_t(graph.points));
    for (int point = 0; point < graph.points; ++point) {
        const auto it = graph.data.find({0, point});
        bars.values.push_back(it == graph.data.end() ? 0.0 : it->second);
        bars.labels << (point < graph.labels.size() ? graph.labels[point] : QString());
        bars.names << graph.legends[point];
    }
    bars.dataLabels = graph.dataLabels;
    bars.legend = graph.legend;
    // Qt Charts' own legend would make an item for each name.
    chart->legend()->setVisible(false);
    QValueAxis* axisY = ValueAxis(graph);
    chart->addAxis(axisY, Qt::AlignLeft);
    bars.top = axisY->max();
    // Room under the plot area for the labels and at the right for the legend, as wide as its
    // widest name up to a third of a window of a person's size.
    const QFontMetricsF labels(axisY->labelsFont());
    int legendWidth = 0;
    if (bars.legend) {
        const QFontMetricsF names(chart->legend()->font());
        double widest = 0;
        for (const QString& name : bars.names)
            widest = std::max(widest, names.horizontalAdvance(name));
        legendWidth = int(std::ceil(std::min(widest + names.height() * 0.7 + 5, 240.0)));
    }
    chart->AddRoom(bars.legend ? legendWidth + 10 : 0, int(std::ceil(labels.height())) + 8);
    auto* item = new CNamedBarsItem(chart, axisY, std::move(bars), legendWidth);
    chart->namedBars = &item->Bars();
}

QChart* BuildChart(const CGraphDescription& plain)
{
    auto* chart = new CGraphChart(plain.title, plain.titleFont, plain.bottomTitle, plain.otherFont);
    chart->setBackgroundBrush(plain.background);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->legend()->setVisible(plain.legend);
    chart->legend()->setAlignment(Qt::AlignRight);
    if (plain.shape == EGraphShape::Bars && plain.sets == 1 && plain.points > 1 && plain.legends.size() >= plain.points) {
        AddNamedBars(chart, plain);
        return chart;
    }
    // Qt Charts draws labels and legends as rich text: "<<BLANK>>" must stay text.
    CGraphDescription graph = plain;
    for (QString& label : graph.labels)
        label = label.toHtmlEscaped();
    for (QString& name : graph.legends)
        name = name.toHtmlEscaped();
    const auto value = [&graph](int set, int point) {
        const auto it = graph.data.find({set, point});
        return it == graph.data.end() ? 0.0 : it->second;
    };
    if (graph.shape == EGraphShape::Pie) {
        auto* pie = new QPieSeries;
        double sum = 0;
        for (int point = 0; point < graph.points; ++point)
            sum += value(0, point);
        for (int point = 0; point < graph.points; ++point) {
            const QString name = point < graph.legends.size() && !graph.legends[point].isEmpty() ? graph.legends[point]
                : point < graph.labels.size()                                                    ? graph.labels[point]
                                                                                                 : QString::number(point + 1);
            QPieSlice* slice = pie->append(name, value(0, point));
            slice->setLabelVisible(graph.dataLabels && value(0, point) > 0);
            // A slice of nothing, or of everything, has no edge to draw (a line from the centre).
            if (value(0, point) <= 0 || value(0, point) >= sum)
                slice->setPen(Qt::NoPen);
        }
        pie->setPieSize(0.75);
        chart->addSeries(pie);
        return chart;
    }
    QStringList categories;
    for (int point = 0; point < graph.points; ++point) {
        // An unlabelled point shows no label (the axis numbers points whose label is empty).
        QString category =
            point < graph.labels.size() && !graph.labels[point].isEmpty() ? graph.labels[point] : QStringLiteral(" ");
        // The axis keeps one of each text: a repeated label gets a blank more.
        while (categories.contains(category))
            category += u' ';
        categories << category;
    }
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    QValueAxis* axisY = ValueAxis(graph);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    if (graph.shape == EGraphShape::Lines) {
        for (int set = 0; set < graph.sets; ++set) {
            auto* line = new QLineSeries;
            line->setName(set < graph.legends.size() ? graph.legends[set] : QString());
            for (int point = 0; point < graph.points; ++point)
                line->append(point, value(set, point));
            line->setPointLabelsVisible(graph.dataLabels);
            chart->addSeries(line);
            line->attachAxis(axisX);
            line->attachAxis(axisY);
        }
        return chart;
    }
    auto* bars = new QBarSeries;
    for (int s = 0; s < graph.sets; ++s) {
        auto* set = new QBarSet(s < graph.legends.size() ? graph.legends[s] : QString::number(s + 1));
        for (int point = 0; point < graph.points; ++point)
            *set << value(s, point);
        bars->append(set);
    }
    bars->setLabelsVisible(graph.dataLabels);
    bars->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(bars);
    bars->attachAxis(axisX);
    bars->attachAxis(axisY);
    return chart;
}

QWidget* CreateView(QWidget* parent, const QColor& background)
{
    auto* view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    view->chart()->setBackgroundBrush(background);
    return view;
}

QChart* ChartOf(QWidget* view)
{
    return static_cast<QChartView*>(view)->chart();
}

void SetBackground(QWidget* view, const QColor& background)
{
    ChartOf(view)->setBackgroundBrush(background);
}

const CNamedBars* NamedBarsOf(QWidget* view)
{
    const auto* chart = dynamic_cast<const CGraphChart*>(ChartOf(view));
    return chart ? chart->namedBars : nullptr;
}

void Show(QWidget* view, const CGraphDescription& graph)
{
    auto* chartView = static_cast<QChartView*>(view);
    QChart* previous = chartView->chart();
    chartView->setChart(BuildChart(graph));
    delete previous;
}

void Render(const CGraphDescription& graph, QPainter& painter, const QRectF& target)
{
    if (target.width() <= 0 || target.height() <= 0)
        return;
    // Laid out at a screen-like size in the target's proportions, then scaled to it, so that
    // texts keep their size relative to the chart whatever the device.
    const int width = 1100;
    const int height = std::max(1, int(width * target.height() / target.width()));
    QChartView view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setFrameShape(QFrame::NoFrame);
    view.setRenderHint(QPainter::Antialiasing);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QChart* chart = BuildChart(graph);
    chart->setBackgroundRoundness(0);
    view.setChart(chart);
    view.resize(width, height);
    view.show();
    // Only this chart's own layout is brought up to date: nothing else queued runs while a
    // chart is being printed.
    QCoreApplication::sendPostedEvents(&view);
    QCoreApplication::sendPostedEvents(chart);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(chart);
    view.render(&painter, target, view.viewport()->rect());
    view.hide();
}

const CChartDrawing kDrawing{CreateView, ChartOf, SetBackground, Show, Render, NamedBarsOf};

} // namespace

extern "C" __attribute__((visibility("default"))) const CChartDrawing* KestroChartDrawing()
{
    return &kDrawing;
}
