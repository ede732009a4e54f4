// The module kestro_charts.so: the charts of the chart library drawn by Qt Charts. Nothing
// but its entry is seen from outside.

#include "ChartDrawing.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QTextDocument>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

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

// The most bar sets of one set's points, each named in the legend: beyond it the points
// take the sets' colours in turn.
constexpr int kMostBarSets = 20;

QString AxisNumberFormat(const CGraphDescription& graph)
{
    for (const auto& [key, value] : graph.data)
        if (value != std::floor(value))
            return QStringLiteral("%.2f");
    return QStringLiteral("%.0f");
}

QChart* BuildChart(const CGraphDescription& graph)
{
    auto* chart = new CGraphChart(graph.title, graph.titleFont, graph.bottomTitle, graph.otherFont);
    chart->setBackgroundBrush(graph.background);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->legend()->setVisible(graph.legend);
    chart->legend()->setAlignment(Qt::AlignRight);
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
    double top = 0;
    for (const auto& [key, v] : graph.data)
        if (key.first < graph.sets && key.second < graph.points)
            top = std::max(top, v);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    auto* axisY = new QValueAxis;
    // Ticks at whole steps of 1, 2 or 5 times a power of ten, at most ten of them.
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
    QAbstractBarSeries* bars = nullptr;
    // The sets that only name the points in the legend, each in its bar's colour, when the
    // points share their sets.
    QStackedBarSeries* names = nullptr;
    if (graph.sets == 1 && graph.points > 1 && graph.legends.size() >= graph.points) {
        // One set with a name for each point: each bar stands alone in its category, so that
        // the legend names every bar. A stacked set lays out a bar in every category, so a set
        // for each point would make the points squared (160,000 bars for 400 points, seconds
        // of work): beyond kMostBarSets points, the points take the sets' colours in turn and
        // the legend's names are sets of no value.
        const int sets = std::min(graph.points, kMostBarSets);
        bars = new QStackedBarSeries;
        for (int set = 0; set < sets; ++set) {
            auto* bar = new QBarSet(graph.legends[set]);
            QList<qreal> values(graph.points, 0.0);
            for (int point = set; point < graph.points; point += sets)
                values[point] = value(0, point);
            bar->append(values);
            bars->append(bar);
        }
        if (sets < graph.points) {
            names = new QStackedBarSeries;
            for (int point = 0; point < graph.points; ++point)
                names->append(new QBarSet(graph.legends[point]));
        }
    } else {
        bars = new QBarSeries;
        for (int s = 0; s < graph.sets; ++s) {
            auto* set = new QBarSet(s < graph.legends.size() ? graph.legends[s] : QString::number(s + 1));
            for (int point = 0; point < graph.points; ++point)
                *set << value(s, point);
            bars->append(set);
        }
    }
    bars->setLabelsVisible(graph.dataLabels);
    bars->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(bars);
    bars->attachAxis(axisX);
    bars->attachAxis(axisY);
    if (names) {
        // The legend names the points, each in its bar's colour, not the sets.
        chart->addSeries(names);
        for (QLegendMarker* marker : chart->legend()->markers(bars))
            marker->setVisible(false);
        const QList<QBarSet*> sets = bars->barSets();
        const QList<QBarSet*> named = names->barSets();
        for (int point = 0; point < named.size(); ++point) {
            named[point]->setBrush(sets[point % sets.size()]->brush());
            named[point]->setPen(sets[point % sets.size()]->pen());
        }
    }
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

const CChartDrawing kDrawing{CreateView, ChartOf, SetBackground, Show, Render};

} // namespace

extern "C" __attribute__((visibility("default"))) const CChartDrawing* KestroChartDrawing()
{
    return &kDrawing;
}
