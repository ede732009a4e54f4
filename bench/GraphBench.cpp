// Kestro Answers' graph of a column of many distinct values as a person meets it: from the Graph
// command on a query's whole column to the graph window's first paint (goal 5 s), and the
// graph window made (goal 0.5 s), against a bare window painting the same bars from the same
// grid: the column's values counted (the distinct values past the graph's last bar too, which
// the program says it left out), a bar for each with its label and its name in a legend,
// painted once, the last round's window replaced; in interleaved rounds. Each round's Graph
// command replaces the last round's graph and its message that values were left out is
// answered, as for a person, inside the clock. The longest pause of the window's event loop from the command to the paint is
// printed with the processor time the window's thread itself spent in it (goal 50 ms): for the
// session's first graph apart (Qt Charts' first use), then the median and the worst of the
// later ones.
// --values 100000 is a column of 200,000 rows.
// The run fails when the two showed different bars or legends.

#include "BenchBackends.h"
#include "PauseProbe.h"

#include "platform/chart/ChartDrawing.h"
#include "platform/chart/GraphWindow.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "quillo/FieldView.h"
#include "quillo/GraphDlg.h"
#include "quillo/GridView.h"
#include "quillo/MainFrame.h"
#include "quillo/QuilloTexts.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QListWidget>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

// Kestro Answers' goal against its bare side, the grid's as the graph's.
constexpr double kGraphRatioGoal = 1.5;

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
// shows, read from the bars the window drew.
struct Shown {
    int categories = 0;
    QStringList legend;
    // The message said after the graph shows: how many distinct values were left out.
    QString said;
    bool operator==(const Shown&) const = default;
};

// The last message the program said, answered as a person answers it.
QString g_said;

Shown ShownBy(const QWidget& window)
{
    Shown shown;
    const auto* graph = window.findChild<CGraphWindow*>();
    if (const CNamedBars* bars = graph ? graph->NamedBars() : nullptr) {
        shown.categories = int(bars->values.size());
        shown.legend = bars->names;
    }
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
// program, the longest pause of the window meanwhile; for the bare window, the processor time
// its thread spent, all in one pause.
struct Drawn {
    double seconds = 0;
    double made = 0;
    double cpuSeconds = 0;
    Pause longest;
    Shown shown;
};

// The Graph command on the whole column, until its window has painted: the last graph's window
// replaced as the command replaces it, and the message that values were left out answered as
// soon as it shows, all inside the clock, as a person waits for them.
Drawn ProgramGraph(Answers& answers)
{
    answers.Grid()->selectColumn(0);
    CPauseProbe probe;
    QElapsedTimer clock;
    clock.start();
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
    drawn.longest = probe.Stop();
    drawn.made = made;
    drawn.shown = ShownBy(*dialog);
    drawn.shown.said = std::exchange(g_said, QString());
    return drawn;
}

// The same bars painted bare: the column's values counted in the order they first come, the
// first kMostCategories kept and the distinct values past them counted (the program says how
// many were left out), and a plain window painting a bar for each, its label under it and its
// name in a column at the right, in 20 colours taken in turn; the last round's window
// replaced, as the program replaces its last graph.
class BareBars : public QWidget {
public:
    BareBars(QStringList labels, QList<double> values) : m_labels(std::move(labels)), m_values(std::move(values)) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const QFontMetricsF metrics(font());
        const double legendWidth = 120;
        const QRectF plot(40, 20, width() - 60 - legendWidth, height() - 40 - metrics.height());
        const int n = int(m_values.size());
        if (n == 0 || plot.width() <= 0)
            return;
        const double top = *std::max_element(m_values.begin(), m_values.end());
        const double slot = plot.width() / n;
        for (int point = 0; point < n; ++point) {
            const double h = top > 0 ? m_values[point] / top * plot.height() : 0;
            painter.fillRect(QRectF(plot.left() + (point + 0.25) * slot, plot.bottom() - h, slot / 2, h),
                             QColor::fromHsv(point % 20 * 18, 200, 220));
            painter.drawText(QRectF(plot.left() + point * slot, plot.bottom() + 4, slot, metrics.height()), Qt::AlignHCenter,
                             metrics.elidedText(m_labels[point], Qt::ElideRight, slot));
        }
        const double row = metrics.height() + 4;
        for (int i = 0; i < n && (i + 1) * row < height(); ++i)
            painter.drawText(QRectF(plot.right() + 20, i * row, legendWidth, row), Qt::AlignVCenter,
                             metrics.elidedText(m_labels[i], Qt::ElideRight, legendWidth));
    }

private:
    QStringList m_labels;
    QList<double> m_values;
};

Drawn BareGraph(const quillo::CQueryGrid& grid, std::unique_ptr<BareBars>& last)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuAt = ThreadCpuNs();
    QStringList labels;
    QList<double> values;
    QHash<QStringView, qsizetype> index;
    QSet<QStringView> leftOut;
    for (int r = 1; r < grid.rowCount(); ++r) {
        const QString& label = grid.CellText(r, 0);
        qsizetype i = index.value(label, -1);
        if (i < 0) {
            if (labels.size() >= quillo::CGraphData::kMostCategories) {
                leftOut.insert(label);
                continue;
            }
            i = labels.size();
            labels << label;
            values << 0;
            index.insert(label, i);
        }
        values[i] += 1;
    }
    Drawn drawn;
    drawn.shown.categories = int(labels.size());
    drawn.shown.legend = labels;
    if (!leftOut.isEmpty())
        drawn.shown.said = quillo::kGraphValuesLeftOutMessage.arg(drawn.shown.categories).arg(leftOut.size());
    last = std::make_unique<BareBars>(std::move(labels), std::move(values));
    last->resize(560, 360);
    last->show();
    QApplication::processEvents();
    last->repaint();
    drawn.seconds = Seconds(clock);
    drawn.cpuSeconds = double(ThreadCpuNs() - cpuAt) * 1e-9;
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
    SetMessageResponder([](const QString& text, unsigned) {
        g_said = text;
        return IDOK;
    });
    Answers answers(2 * distinct, distinct);
    if (!answers.Ready()) {
        std::fprintf(stderr, "kestro_graph_bench: the query's field could not be chosen\n");
        return 1;
    }
    // The main window painted, as a person has it before choosing Graph.
    QApplication::processEvents();
    const int shown = std::min(distinct, int(quillo::CGraphData::kMostCategories));
    // Each side first in every other round; both must show the same bars and legend. The first
    // round's graph is the session's first.
    QList<double> program, made, bare, bareCpu;
    QList<Pause> laterPauses;
    Pause first;
    bool sameWork = true;
    std::unique_ptr<BareBars> bareWindow;
    for (int round = 0; round < rounds; ++round) {
        Drawn ours, theirs;
        if (round % 2 == 0) {
            ours = ProgramGraph(answers);
            theirs = BareGraph(*answers.Grid(), bareWindow);
        } else {
            theirs = BareGraph(*answers.Grid(), bareWindow);
            ours = ProgramGraph(answers);
        }
        program << ours.seconds;
        made << ours.made;
        if (round == 0) {
            first = ours.longest;
        } else {
            laterPauses << ours.longest;
        }
        bare << theirs.seconds;
        bareCpu << theirs.cpuSeconds;
        if (!(ours.shown == theirs.shown) || ours.shown.categories != shown) {
            std::fprintf(stderr,
                         "kestro_graph_bench: the graph shows %d bars and %lld names in its legend, the bare chart %d and "
                         "%lld, of %d; the program said \"%s\", the bare side \"%s\"\n",
                         ours.shown.categories, qlonglong(ours.shown.legend.size()), theirs.shown.categories,
                         qlonglong(theirs.shown.legend.size()), shown, qPrintable(ours.shown.said),
                         qPrintable(theirs.shown.said));
            sameWork = false;
        }
    }
    const double programSeconds = Median(program), madeSeconds = Median(made), bareSeconds = Median(bare);
    std::printf("Graph of %d rows, %d distinct values (%d shown), from the Graph command, the last graph replaced: window "
                "made %.3f s (goal 0.5 s: %s), painted %.3f s (goal 5 s: %s); bare bars from the same grid %.3f s "
                "(processor %.1f ms), ratio %.2f %s; the session's first graph: %s",
                2 * distinct, distinct, shown, madeSeconds, madeSeconds <= 0.5 ? "met" : "NOT met", programSeconds,
                programSeconds <= 5.0 ? "met" : "NOT met", bareSeconds, Median(bareCpu) * 1e3,
                programSeconds / std::max(bareSeconds, 1e-6),
                GoalVerdict(programSeconds / std::max(bareSeconds, 1e-6), kGraphRatioGoal).constData(),
                PauseVerdict({first}).constData());
    if (!laterPauses.isEmpty())
        std::printf("; a later graph: %s", PauseVerdict(laterPauses).constData());
    std::printf("\n");
    delete answers.Frame().GraphWindow();
    return sameWork ? 0 : 1;
}
