// Kestro Answers' graph of a column of many distinct values as a person meets it: from the Graph
// command on a query's whole column to the graph window's first paint (goal 5 s), and the
// graph window made (goal 0.5 s), against a bare Qt Charts window drawing the same bars from
// the same grid: the column's values counted, 20 stacked sets whose bars take the points in
// turn and a legend naming every point, laid out and painted once; in interleaved rounds. Each
// round's Graph command replaces the last round's graph, as it does for a person, inside the
// clock, and the window thread's own processor time in that pause is printed beside it (goal
// 50 ms). --values 100000 is a column of 200,000 rows.
// The run fails when the two showed different bars or legends.

#include "BenchBackends.h"
#include "PauseProbe.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "quillo/FieldView.h"
#include "quillo/GraphDlg.h"
#include "quillo/GridView.h"
#include "quillo/MainFrame.h"
#include "quillo/QuilloTexts.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLegend>
#include <QLegendMarker>
#include <QListWidget>
#include <QStackedBarSeries>
#include <QStringList>
#include <QTemporaryDir>
#include <QValueAxis>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The grid's column as a query fills it: `rows` rows over `distinct` values, each value on one
// or more rows.
QString CellOf(int row, int distinct)
{
    return QStringLiteral("Value %1").arg(row % distinct);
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

// Kestro Answers with a query of one field whose result is the column, as a person has it
// before choosing Graph.
class Answers {
public:
    Answers(int rows, int distinct)
    {
        const QString path = m_dir.filePath(QStringLiteral("newdict.txt"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("T N 1.-/-.[KeyFields].Key Fields.[Surname].[Employee].Surname\n");
        file.close();
        m_frame = std::make_unique<quillo::CMainFrame>(path, quillo::CQueryRights());
        m_frame->resize(1280, 1000);
        m_frame->show();
        m_frame->GetFieldView()->SetScreenWidth(1280);
        m_frame->OnInitialUpdate();
        // Add Table(s): the one table opened, then its field chosen.
        CModalDriver::Push([](CDialog& dialog) {
            auto* list = dialog.Item<QListWidget>(quillo::CInsertTablesDlg::IDC_TABLES);
            if (list && list->count() > 0) {
                list->setCurrentItem(list->item(0));
                emit list->itemDoubleClicked(list->item(0));
            }
            dialog.Click(quillo::CInsertTablesDlg::IDC_FINISH);
        });
        m_frame->ExecuteCommand(quillo::ID_ADD_TABLES);
        if (quillo::CTableWnd* window = m_frame->GetFieldView()->FindTableWindow(QStringLiteral("[KeyFields]"))) {
            const auto found = window->List()->findItems(QStringLiteral("Surname"), Qt::MatchExactly);
            if (!found.isEmpty()) {
                window->List()->setCurrentItem(found[0]);
                emit window->List()->itemDoubleClicked(found[0]);
            }
        }
        Grid()->SetResultRowCount(rows);
        for (int r = 0; r < rows; ++r)
            Grid()->SetCellText(r + 1, 0, CellOf(r, distinct));
    }
    quillo::CQueryGrid* Grid() const { return m_frame->GetGridView()->Grid(); }
    bool Ready() const { return Grid()->columnCount() == 1; }
    quillo::CMainFrame& Frame() { return *m_frame; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<quillo::CMainFrame> m_frame;
};

// A window's time to its first paint, the time to the window made, and what it showed; for the
// program, the processor time the window's thread spent in that pause.
struct Drawn {
    double seconds = 0;
    double made = 0;
    double cpuSeconds = 0;
    Shown shown;
};

// The Graph command on the whole column, until its window has painted: the last graph's window
// replaced as the command replaces it, and the message that values were left out answered as
// soon as it shows, all inside the clock, as a person waits for them.
Drawn ProgramGraph(Answers& answers)
{
    answers.Grid()->selectColumn(0);
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuAt = ThreadCpuNs();
    answers.Frame().Action(quillo::ID_GRAPH)->trigger();
    // The command returns once the window is made and shown (its message answered at once).
    const double made = Seconds(clock);
    QDialog* dialog = answers.Frame().GraphWindow();
    if (!dialog)
        return {};
    QApplication::processEvents();
    dialog->repaint();
    Drawn drawn;
    drawn.seconds = Seconds(clock);
    drawn.cpuSeconds = double(ThreadCpuNs() - cpuAt) * 1e-9;
    drawn.made = made;
    drawn.shown = ShownBy(*dialog);
    return drawn;
}

// The same bars in a plain chart window from the same grid: the column's values counted in the
// order they first come, the first kMostCategories kept; 20 stacked sets, point i in set
// i % 20, and a set of no value for each point naming it in the legend in its bar's colour.
Drawn BareGraph(const quillo::CQueryGrid& grid)
{
    QElapsedTimer clock;
    clock.start();
    QStringList labels;
    QList<qreal> values;
    QHash<QString, qsizetype> index;
    for (int r = 1; r < grid.rowCount(); ++r) {
        const QString label = grid.CellText(r, 0);
        qsizetype i = index.value(label, -1);
        if (i < 0) {
            if (labels.size() >= quillo::CGraphData::kMostCategories)
                continue;
            i = labels.size();
            labels << label;
            values << 0;
            index.insert(label, i);
        }
        values[i] += 1;
    }
    auto view = std::make_unique<QChartView>();
    view->setRenderHint(QPainter::Antialiasing);
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    const int n = int(labels.size());
    const int sets = std::min(n, 20);
    auto* series = new QStackedBarSeries;
    for (int set = 0; set < sets; ++set) {
        QList<qreal> bars(n, 0.0);
        for (int point = set; point < n; point += sets)
            bars[point] = values[point];
        auto* bar = new QBarSet(labels[set]);
        bar->append(bars);
        series->append(bar);
    }
    auto* names = new QStackedBarSeries;
    for (int point = 0; point < n; ++point)
        names->append(new QBarSet(labels[point]));
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(labels);
    auto* axisY = new QValueAxis;
    axisY->setRange(0, *std::max_element(values.begin(), values.end()) + 1);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    if (sets < n) {
        chart->addSeries(names);
        for (QLegendMarker* marker : chart->legend()->markers(series))
            marker->setVisible(false);
        const QList<QBarSet*> coloured = series->barSets();
        const QList<QBarSet*> named = names->barSets();
        for (int point = 0; point < n; ++point) {
            named[point]->setBrush(coloured[point % sets]->brush());
            named[point]->setPen(coloured[point % sets]->pen());
        }
    } else {
        delete names;
    }
    view->setChart(chart);
    view->resize(560, 360);
    view->show();
    QApplication::processEvents();
    view->repaint();
    Drawn drawn;
    drawn.seconds = Seconds(clock);
    drawn.shown = ShownBy(*view);
    return drawn;
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless a display is named (QT_QPA_PLATFORM=xcb on a display of a person's size).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption valuesOption(QStringLiteral("values"),
                                          QStringLiteral("Distinct values of the column, each on two rows (default 2000)."),
                                          QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Interleaved rounds (default 3); the medians count."),
                                          QStringLiteral("n"), QStringLiteral("3"));
    parser.addOptions({valuesOption, roundsOption});
    parser.process(app);
    const int distinct = std::max(1, parser.value(valuesOption).toInt());
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    // The message that values were left out is answered as a person answers it.
    SetMessageResponder([](const QString&, unsigned) { return IDOK; });
    Answers answers(2 * distinct, distinct);
    if (!answers.Ready()) {
        std::fprintf(stderr, "kestro_graph_bench: the query's field could not be chosen\n");
        return 1;
    }
    const int shown = std::min(distinct, int(quillo::CGraphData::kMostCategories));
    // Each side first in every other round; both must show the same bars and legend.
    QList<double> program, made, bare, cpu;
    bool sameWork = true;
    for (int round = 0; round < rounds; ++round) {
        Drawn ours, theirs;
        if (round % 2 == 0) {
            ours = ProgramGraph(answers);
            theirs = BareGraph(*answers.Grid());
        } else {
            theirs = BareGraph(*answers.Grid());
            ours = ProgramGraph(answers);
        }
        program << ours.seconds;
        made << ours.made;
        cpu << ours.cpuSeconds;
        bare << theirs.seconds;
        if (!(ours.shown == theirs.shown) || ours.shown.categories != shown) {
            std::fprintf(stderr,
                         "kestro_graph_bench: the graph shows %d bars and %lld names in its legend, the bare chart %d and "
                         "%lld, of %d\n",
                         ours.shown.categories, qlonglong(ours.shown.legend.size()), theirs.shown.categories,
                         qlonglong(theirs.shown.legend.size()), shown);
            sameWork = false;
        }
    }
    const double programSeconds = Median(program), madeSeconds = Median(made), bareSeconds = Median(bare);
    const double worstCpu = *std::max_element(cpu.begin(), cpu.end());
    std::printf("Graph of %d rows, %d distinct values (%d shown), from the Graph command, the last graph replaced: window "
                "made %.3f s (goal 0.5 s: %s), painted %.3f s (goal 5 s: %s); bare chart from the same grid %.3f s, ratio "
                "%.2f; the window thread's own processor time in that pause: median %.1f ms, worst %.1f ms (goal 50 ms: "
                "%s)\n",
                2 * distinct, distinct, shown, madeSeconds, madeSeconds <= 0.5 ? "met" : "NOT met", programSeconds,
                programSeconds <= 5.0 ? "met" : "NOT met", bareSeconds, programSeconds / std::max(bareSeconds, 1e-6),
                Median(cpu) * 1e3, worstCpu * 1e3, worstCpu <= 0.05 ? "met" : "NOT met");
    delete answers.Frame().GraphWindow();
    return sameWork ? 0 : 1;
}
