// Kestro Answers' graph of a column of many distinct values, from the Graph command's window
// being made to its first paint (goal 5 s), against a bare Qt Charts window showing the same
// bars with each bar a set of its own, named in the legend (a bar laid out for every pair of
// points, as the graph was drawn before), once, in interleaved rounds.

#include "BenchBackends.h"

#include "quillo/GraphDlg.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLegend>
#include <QLegendMarker>
#include <QStackedBarSeries>
#include <QStringList>
#include <QValueAxis>

#include <cstdio>
#include <memory>

namespace {

// What a whole column of `distinct` values makes: the first of them a graph holds, each on
// one to seven rows.
quillo::CGraphData ColumnOf(int distinct)
{
    quillo::CGraphData data;
    data.columns = 1;
    for (int i = 0; i < distinct; ++i) {
        if (data.labels.size() >= quillo::CGraphData::kMostCategories) {
            ++data.leftOut;
            continue;
        }
        data.labels << QStringLiteral("Value %1").arg(i);
        data.values.push_back(double(i % 7 + 1));
    }
    return data;
}

double Seconds(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) * 1e-9;
}

// What a person sees of a graph: its bars' categories along the bottom and the names its legend
// shows, read from the chart a window painted.
struct Shown {
    int categories = 0;
    QStringList legend;
    bool operator==(const Shown&) const = default;
};

Shown ShownBy(const QWidget& window)
{
    Shown shown;
    const auto* view = qobject_cast<const QChartView*>(&window);
    if (!view)
        view = window.findChild<QChartView*>();
    if (!view || !view->chart())
        return shown;
    for (const QAbstractAxis* axis : view->chart()->axes(Qt::Horizontal))
        if (const auto* categories = qobject_cast<const QBarCategoryAxis*>(axis))
            shown.categories += int(categories->count());
    for (const QLegendMarker* marker : view->chart()->legend()->markers())
        if (marker->isVisible())
            shown.legend << marker->label();
    return shown;
}

// A window's time to its first paint, and what it showed.
struct Drawn {
    double seconds = 0;
    Shown shown;
};

// The graph window as the Graph command opens it, until it has painted.
Drawn ProgramGraph(const quillo::CGraphData& data)
{
    QElapsedTimer clock;
    clock.start();
    auto dialog = std::make_unique<quillo::CGraphDlg>(data);
    dialog->show();
    QApplication::processEvents();
    dialog->repaint();
    const double seconds = Seconds(clock);
    const Shown shown = ShownBy(*dialog);
    dialog.reset();
    return {seconds, shown};
}

// The same bars in a plain chart window: one bar a category, each its own set so that the
// legend names it (every set a bar in every category), laid out and painted once.
Drawn BareGraph(const quillo::CGraphData& data)
{
    QElapsedTimer clock;
    clock.start();
    auto view = std::make_unique<QChartView>();
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    const int n = int(data.labels.size());
    auto* series = new QStackedBarSeries;
    for (int point = 0; point < n; ++point) {
        auto* set = new QBarSet(data.labels[point]);
        for (int other = 0; other < n; ++other)
            *set << (other == point ? data.values[size_t(point)] : 0.0);
        series->append(set);
    }
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(data.labels);
    auto* axisY = new QValueAxis;
    axisY->setRange(0, 8);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    view->setChart(chart);
    view->resize(560, 360);
    view->show();
    QApplication::processEvents();
    view->repaint();
    const double seconds = Seconds(clock);
    const Shown shown = ShownBy(*view);
    view.reset();
    return {seconds, shown};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption valuesOption(QStringLiteral("values"),
                                          QStringLiteral("Distinct values of the column (default 1000)."), QStringLiteral("n"),
                                          QStringLiteral("1000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Interleaved rounds (default 3); the medians count."),
                                          QStringLiteral("n"), QStringLiteral("3"));
    parser.addOptions({valuesOption, roundsOption});
    parser.process(app);
    const int distinct = std::max(1, parser.value(valuesOption).toInt());
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    const quillo::CGraphData data = ColumnOf(distinct);
    // Each side first in every other round; both must show the same bars and legend.
    QList<double> program, bare;
    bool sameWork = true;
    for (int round = 0; round < rounds; ++round) {
        Drawn ours, theirs;
        if (round % 2 == 0) {
            ours = ProgramGraph(data);
            theirs = BareGraph(data);
        } else {
            theirs = BareGraph(data);
            ours = ProgramGraph(data);
        }
        program << ours.seconds;
        bare << theirs.seconds;
        if (!(ours.shown == theirs.shown) || ours.shown.categories != int(data.labels.size())) {
            std::fprintf(stderr,
                         "kestro_graph_bench: the graph shows %d bars and %lld names in its legend, the bare chart %d and "
                         "%lld, of %lld\n",
                         ours.shown.categories, qlonglong(ours.shown.legend.size()), theirs.shown.categories,
                         qlonglong(theirs.shown.legend.size()), qlonglong(data.labels.size()));
            sameWork = false;
        }
    }
    const double programSeconds = Median(program), bareSeconds = Median(bare);
    std::printf("Graph of %d distinct values (%lld shown): window %.3f s, bare chart %.3f s, ratio %.2f; %s\n", distinct,
                qlonglong(data.labels.size()), programSeconds, bareSeconds, programSeconds / std::max(bareSeconds, 1e-6),
                programSeconds <= 5.0 ? "within 5 s: met" : "within 5 s: NOT met");
    return sameWork ? 0 : 1;
}
