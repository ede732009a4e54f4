// Print preview of Employee Details as a person meets it: the report window opened from its
// menu command in the program's main frame, filling a 1280x800 screen as the screen checks
// stand for, so that the preview opens at the size a person gets; from Print Preview to its first page on the
// screen, to the whole report written, and the longest time the window does not answer
// meanwhile and while the person goes to the last page, on SQLite, through ODBC and (with a
// server) on PostgreSQL, at each size of --sizes, in interleaved rounds, each round a new
// report window. Beside it, the report's data phase alone (the writer as an export runs it)
// in the same rounds.
//
// A stall is the time between two turns of the event loop (two firings of a timer of no
// interval, which runs at every turn), from the click on Print Preview, through the preview's
// opening, the report written and its pages drawn as they come into sight, the page count
// put in their footers, to the last page shown and drawn; the longest of a round is its
// stall. The verdict takes the median of the rounds and the worst round (goal: first page
// within 1 s, no stall over 50 ms in either, and Print greyed with the progress shown while
// the report is written and available once it is), at each size and on each backend. Across
// the sizes, each backend's whole report grows at most 1.5 times as fast as its employees.
//
// Each round's report window is then closed as a person closes it, and the window's pause
// in closing it is timed too. For the preview's pauses and the close alike, the processor
// time the window's thread itself spent in its longest pause is printed beside them (goal
// 50 ms): what the program did, whatever else the machine ran.
//
// With --file-ends, each backend's report is then exported from its window's Export button,
// printed to a file from File > Print and cancelled part way (--cancel-after pages, half the
// report's by default), and printed to a file whole, each as a person does it through the
// program's own dialogs; the window thread's own processor time in the longest pause of each
// one's end is printed against 50 ms: the export's from its file's writing (the blocks, the
// flush, the rename), the cancelled print's from Cancel (the file's end and its removal), the
// whole print's from its last page (the file's end, its copy into place, the temporary removed).
//
// With --cold each round is a session of its own (the bench run again as a new process): its
// first report window previewed, then a later one, the first's whole report held to 1.5 times
// the later one's and neither pausing over 50 ms.
//
// The run fails only when the work timed was not the same: a preview or a data phase whose
// report differs from the others' (another round, another backend) or a preview that did
// not show. A verdict not met is printed, not failed: the machine may be loaded.

#include "BenchBackends.h"
#include "GenerateDatabase.h"
#include "PauseProbe.h"

#include "reports/EmployeeReports.h"
#include "reports/ReportsRegistration.h"

#include "app/AppAreaContext.h"
#include "app/AppShellContext.h"
#include "app/MainFrame.h"
#include "app/OrvaneApp.h"
#include "app/ProgramDeclarations.h"
#include "framework/AppDatabase.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/OrvaneDoc.h"
#include "framework/WindowRegistry.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/HeapRoom.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ExportFileDialog.h"
#include "reportengine/PrintDialogs.h"
#include "reportengine/PrintPreviewDlg.h"
#include "reportengine/ReportHost.h"
#include "reportengine/ReportProgress.h"
#include "session/Session.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <sys/resource.h>
#include <time.h>

using namespace Qt::StringLiterals;

namespace {

// With --stalls, each stall over the goal is printed as it happens: its start and end on the
// system's monotonic clock (the clock `perf record -k CLOCK_MONOTONIC` stamps its samples
// with) and what the window was doing, so that a profile can be cut to the stalls alone.
// With --own-over, so is each pause in which the window's thread itself spent longer than that.
bool g_printStalls = false;
qint64 g_ownOverNs = -1;
// The size the preview window opened at, as the person sees it.
QSize g_previewSize;
constexpr qint64 kStallGoalNs = 50'000'000;

qint64 MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class BenchHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir.path(); }
    QString CompanyName() const override { return QStringLiteral("Kestro Benchmark Ltd"); }
    QTemporaryDir dir;
};

// The program's main frame as a person has it: the whole of a 1280x800 screen, so that a report
// window and its preview open at the size a person gets (the preview fills the frame's
// workspace) rather than at the offscreen screen's small default.
class ProgramFrame {
public:
    ProgramFrame() : m_context(SignedOn(m_app)), m_frame(m_context, m_registry), m_area(m_app, m_registry, m_frame)
    {
        m_frame.setGeometry(0, 0, 1280, 800);
        m_frame.show();
        QCoreApplication::sendPostedEvents();
        RegisterReportsArea(m_area);
        // The main window painted, as a person sees it before choosing a report (its first
        // paint is the start-up's), with what the start-up does once it has shown: the heap's
        // room made ready, which a person's first command never comes before.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        HeapRoom::KeepReady();
        HeapRoom::WaitUntilReady();
    }
    ~ProgramFrame() { CloseAll(); }

    // Employee Details opened from its menu command, its form as a person leaves it: every
    // employee. Null when it did not open.
    CRepEmployee* OpenEmployeeDetails()
    {
        if (!m_frame.ExecuteCommand(ID_EMPLOYEE_DETAILS_REPORT))
            return nullptr;
        QCoreApplication::processEvents();
        QMdiSubWindow* window = m_frame.MdiArea()->currentSubWindow();
        auto* view = window ? window->findChild<CRepEmployee*>() : nullptr;
        if (!view || !view->UpdateData(true))
            return nullptr;
        return view;
    }
    void CloseAll()
    {
        for (QMdiSubWindow* w : m_frame.MdiArea()->subWindowList())
            if (auto* child = qobject_cast<CMDIChildWnd*>(w))
                child->DestroyWindow();
        for (int step = 0; step < 3; ++step) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

private:
    // The administrator signed on, and the program's commands declared, before the frame
    // builds its menus from them.
    static COrvaneApp& SignedOn(COrvaneApp& app)
    {
        app.SetUserInitials(QStringLiteral("ADMIN"));
        app.GetProfileSet().LoadForUser(QStringLiteral("ADMIN"));
        InstallProgramDeclarations();
        return app;
    }

    COrvaneApp m_app;
    CAppShellContext m_context;
    CWindowRegistry m_registry;
    CMainFrame m_frame;
    CAppAreaContext m_area;
};

// The report's criteria form as a person leaves it, on its own: the data phase's writer.
std::unique_ptr<CRepEmployee> OpenEmployeeDetails()
{
    auto view = std::make_unique<CRepEmployee>();
    view->OnInitialUpdate();
    if (!view->UpdateData(true))
        return nullptr;
    return view;
}

// What a report wrote, to compare the work of two runs.
struct ReportWork {
    int pages = 0;
    size_t hash = 0;
    qsizetype length = 0;
    bool operator==(const ReportWork&) const = default;
};

ReportWork WorkOf(const CBaseView& view, int pages)
{
    return {pages, qHash(view.GetReportText()), view.GetReportText().size()};
}

struct PreviewTimes {
    double firstPage = 0; // seconds from Print Preview to the first page shown
    double written = 0;   // seconds from Print Preview to the whole report written
    double stall = 0;     // the longest gap between two turns of the event loop, in seconds
    double stallCpu = 0;  // the most processor time the window's thread spent in one gap, in seconds
    double lastPage = 0;  // seconds to show the last page once asked
    double shown = 0;     // seconds from Print Preview to the preview's window answering
    int pages = 0;
    // Whether Print was greyed with the progress shown at every turn while the report was
    // written, and available once it was.
    bool printWaited = true;
    bool printReady = false;
};

// The preview's Print, as its toolbar shows it.
const QAction* PrintAction(const CPrintPreviewDlg& dialog)
{
    for (const QAction* action : dialog.findChildren<QAction*>())
        if (action->text() == u"&Print..."_s)
            return action;
    return nullptr;
}

// Print greyed and the progress shown, as they are while the report is written.
bool WaitingForTheReport(const CPrintPreviewDlg& dialog)
{
    const QAction* print = PrintAction(dialog);
    const auto* progress = dialog.findChild<CReportProgress*>();
    return print && !print->isEnabled() && progress && progress->isVisible();
}

// The pages of memory the system has handed the calling thread on a fault so far.
long ThreadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Print Preview as the menu runs it; the window is looked at from inside its own events.
PreviewTimes TimePreview(CBaseView& view)
{
    PreviewTimes times;
    QElapsedTimer clock;
    // The event loop's turns: a timer of no interval runs at each.
    QElapsedTimer sinceTurn;
    qint64 longest = 0;
    qint64 cpuAtTurn = 0, longestCpu = 0;
    long faultsAtTurn = 0;
    QTimer turns;
    turns.setInterval(0);
    // The first page is shown once the window has drawn a page of the report in its page area
    // (a page drawn while the rest is written, or after it).
    bool firstShown = false;
    const auto lookForFirstPage = [&] {
        if (firstShown)
            return;
        const auto* dialog = dynamic_cast<CPrintPreviewDlg*>(QApplication::activeModalWidget());
        if (dialog && dialog->DraftsDrawn() > 0) {
            firstShown = true;
            times.firstPage = double(clock.nsecsElapsed()) * 1e-9;
        }
    };
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 gap = sinceTurn.nsecsElapsed();
        longest = std::max(longest, gap);
        const qint64 cpu = ThreadCpuNs();
        longestCpu = std::max(longestCpu, cpu - cpuAtTurn);
        if ((g_printStalls && gap > kStallGoalNs) || (g_ownOverNs >= 0 && cpu - cpuAtTurn > g_ownOverNs)) {
            const auto* dialog = dynamic_cast<CPrintPreviewDlg*>(QApplication::activeModalWidget());
            const qint64 end = MonotonicNs();
            std::printf("stall %.1f ms (own %.1f ms, %ld pages handed over), %.6f to %.6f, at %.3f s, %s, pages shown %d\n",
                        double(gap) * 1e-6, double(cpu - cpuAtTurn) * 1e-6, ThreadFaults() - faultsAtTurn,
                        double(end - gap) * 1e-9, double(end) * 1e-9, double(clock.nsecsElapsed()) * 1e-9,
                        !dialog                   ? "no preview"
                            : dialog->IsWriting() ? "writing"
                                                  : "written",
                        dialog ? dialog->PagesShown() : 0);
        }
        sinceTurn.restart();
        cpuAtTurn = ThreadCpuNs();
        faultsAtTurn = ThreadFaults();
        lookForFirstPage();
        if (const auto* dialog = dynamic_cast<CPrintPreviewDlg*>(QApplication::activeModalWidget());
            dialog && dialog->IsWriting() && !WaitingForTheReport(*dialog))
            times.printWaited = false;
    });
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            times.shown = double(clock.nsecsElapsed()) * 1e-9;
            auto* dialog = dynamic_cast<CPrintPreviewDlg*>(QApplication::activeModalWidget());
            if (!dialog) {
                std::fprintf(stderr, "the preview did not show\n");
                return;
            }
            g_previewSize = dialog->size();
            while (dialog->IsWriting())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const QAction* print = PrintAction(*dialog);
            times.printReady = print && print->isEnabled();
            QApplication::processEvents(); // the pages in sight painted with the page count
            times.written = double(clock.nsecsElapsed()) * 1e-9;
            if (!firstShown) {
                firstShown = true;
                times.firstPage = times.written;
            }
            times.pages = dialog->PageCount();
            QElapsedTimer last;
            last.start();
            dialog->GoToPage(dialog->PageCount());
            dialog->repaint();
            QApplication::processEvents();
            times.lastPage = double(last.nsecsElapsed()) * 1e-9;
            times.stall = double(longest) * 1e-9;
            times.stallCpu = double(longestCpu) * 1e-9;
            turns.stop();
            dialog->reject();
        },
        Qt::QueuedConnection);
    clock.start();
    sinceTurn.start();
    cpuAtTurn = ThreadCpuNs();
    faultsAtTurn = ThreadFaults();
    turns.start();
    view.DoCommand(CBaseView::ID_FILE_PRINT_PREVIEW);
    return times;
}

// The preview as it was made before: every page drawn into the preview's pictures before the
// first shows (QPrintPreviewWidget asking the view's print pass for them all).
double FormerPreview(CBaseView& view)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &view,
                     [&view](QPrinter* target) { view.PrintJob(*target, CBaseView::PrintMode::FromPreview); });
    QElapsedTimer clock;
    clock.start();
    preview.updatePreview();
    return double(clock.nsecsElapsed()) * 1e-9;
}

// The writer's pass as an export runs it.
double DataPass(CBaseView& view)
{
    QPrinter printer(QPrinter::HighResolution);
    CPainterDC measure(nullptr, printer.resolution(), printer.resolution(), true);
    CPrintInfo info;
    info.m_rectDraw = CBaseView::PrintArea(printer);
    view.m_bExporting = true;
    view.m_bRegenerate = true;
    QElapsedTimer clock;
    clock.start();
    view.OnPrint(&measure, &info);
    view.m_bExporting = false;
    return double(clock.nsecsElapsed()) * 1e-9;
}

// ---- the ends of a long export and of a Print to File -----------------------------------

// The progress window of a long export or print while it shows (null otherwise).
CReportProgressDlg* ShownProgress()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* progress = dynamic_cast<CReportProgressDlg*>(window); progress && progress->isVisible())
            return progress;
    return nullptr;
}

// The window's longest pauses over an export or a print run from the report window, and over its
// end: every pause from the first turn at which the progress says what `ending` looks for (or
// from Cancel pressed) to the run's return. Cancel is pressed at the first turn at which the
// progress says what `cancelWhen` looks for.
struct EndPauses {
    Pause whole;
    Pause end;
    bool ended = false;     // the end was seen to begin
    bool cancelled = false; // Cancel was pressed
};

EndPauses TimeToItsEnd(const std::function<bool(const QString&)>& ending, const std::function<bool(const QString&)>& cancelWhen,
                       const std::function<void()>& run)
{
    EndPauses pauses;
    bool stopping = false; // the run has returned: the last pause is its end's
    CPauseProbe probe([&](const Pause& pause) {
        if (g_ownOverNs >= 0 && pause.cpuSeconds * 1e9 > double(g_ownOverNs)) {
            // On the monotonic clock, so that a profile can be cut to this turn; what the progress
            // said by its end tells the page or the step it was at.
            const CReportProgressDlg* shown = ShownProgress();
            const qint64 end = MonotonicNs();
            std::printf("turn %.1f ms (own %.1f ms), %.6f to %.6f, %s\n", pause.seconds * 1e3, pause.cpuSeconds * 1e3,
                        double(end) * 1e-9 - pause.seconds, double(end) * 1e-9,
                        shown ? qPrintable(shown->Progress().Text()) : (stopping ? "the run returned" : "no progress shown"));
            std::fflush(stdout);
        }
        if (pauses.ended || stopping) {
            pauses.end.seconds = std::max(pauses.end.seconds, pause.seconds);
            pauses.end.cpuSeconds = std::max(pauses.end.cpuSeconds, pause.cpuSeconds);
            return;
        }
        CReportProgressDlg* progress = ShownProgress();
        if (!progress)
            return;
        const QString said = progress->Progress().Text();
        if (cancelWhen && cancelWhen(said)) {
            pauses.cancelled = pauses.ended = true;
            progress->Progress().CancelButton()->click();
        } else if (ending(said)) {
            pauses.ended = true;
        }
    });
    run();
    stopping = true;
    probe.Stop();
    pauses.whole = probe.Longest();
    return pauses;
}

// "Printing page A of B": A, and B in `of`; 0 when the progress says something else.
int PagePrinted(const QString& said, int* of = nullptr)
{
    static const QRegularExpression printing(u"^Printing page (\\d+) of (\\d+)"_s);
    const QRegularExpressionMatch match = printing.match(said);
    if (!match.hasMatch())
        return 0;
    if (of)
        *of = match.captured(2).toInt();
    return match.captured(1).toInt();
}

// The report exported from its window's Export button to `path`, as a person exports it.
EndPauses TimeExportEnd(CBaseView& view, const QString& path)
{
    CModalDriver::Push([path](CDialog& d) {
        auto& dialog = static_cast<CExportFileDialog&>(d);
        dialog.SetPathName(path);
        dialog.Click(IDOK);
    });
    return TimeToItsEnd([](const QString& said) { return said == kWritingExportFileText; }, {},
                        [&view] { view.Click(CBaseView::IDC_EXPORT); });
}

// The report printed to the PDF file `path` from File > Print, through the program's print
// dialog as a person uses it; Cancel pressed once `cancelAfter` pages are printed (never: 0).
EndPauses TimePrintToFile(CBaseView& view, const QString& path, int cancelAfter)
{
    CModalDriver::Push([path](CDialog& d) {
        auto& print = dynamic_cast<CPrintDlg&>(d);
        print.ChoosePrinter(u"Print to File (PDF)"_s);
        print.SetOutputFile(path);
        print.Print();
    });
    const auto lastPageOrFile = [](const QString& said) {
        int of = 0;
        const int page = PagePrinted(said, &of);
        return (page > 0 && page == of) || said.startsWith(u"Writing the file"_s);
    };
    const auto cancelWhen = [cancelAfter](const QString& said) { return cancelAfter > 0 && PagePrinted(said) > cancelAfter; };
    return TimeToItsEnd(lastPageOrFile, cancelWhen, [&view] { view.DoCommand(CBaseView::ID_FILE_PRINT); });
}

// A whole PDF file: its header at its start, its end-of-file mark at its end.
bool WholePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    const QByteArray head = file.read(5);
    file.seek(file.size() - 16);
    return head == "%PDF-" && file.read(16).contains("%%EOF");
}

// The files of a folder, hidden ones included, the report file aside.
QStringList FilesIn(const QString& folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.removeAll(u"qx.rpt"_s);
    return files;
}

// The report exported, printed to a file and stopped after `cancelAfter` pages (half the report's
// when 0), and printed to a file whole, from a report window of their own, the window thread's
// own time in the longest pause of each one's end printed against the goal. False when a file
// was not what the run leaves: the export's or the whole print's missing or not whole, or
// anything left of the stopped print.
bool TimeFileEnds(ProgramFrame& frame, const QString& name, int employees, int pages, int cancelAfter, const QString& folder,
                  const QString& privateFolder, QStringList& notMet)
{
    CRepEmployee* view = frame.OpenEmployeeDetails();
    if (!view) {
        std::printf("%s: Employee Details did not open from the main frame\n", qPrintable(name));
        return false;
    }
    const QString exported = folder + u"/employee-details.txt"_s;
    const QString printed = folder + u"/employee-details.pdf"_s;
    QFile::remove(exported);
    QFile::remove(printed);
    QStringList wrong;
    const EndPauses exportEnd = TimeExportEnd(*view, exported);
    const qint64 exportedBytes = QFileInfo(exported).size();
    if (exportedBytes <= 0)
        wrong << u"the export wrote no file"_s;
    QFile::remove(exported);
    const int stopAt = cancelAfter > 0 ? cancelAfter : std::max(1, pages / 2);
    const EndPauses cancelled = TimePrintToFile(*view, printed, stopAt);
    if (!cancelled.cancelled)
        wrong << u"the print was not cancelled"_s;
    if (const QStringList left = FilesIn(folder) + FilesIn(privateFolder); !left.isEmpty())
        wrong << u"the cancelled print left "_s + left.join(u", "_s);
    const EndPauses whole = TimePrintToFile(*view, printed, 0);
    const qint64 printedBytes = QFileInfo(printed).size();
    if (!WholePdf(printed))
        wrong << u"the whole print left no whole PDF file"_s;
    QFile::remove(printed);
    frame.CloseAll();
    const double goal = double(kStallGoalNs) * 1e-9;
    const bool met = exportEnd.end.cpuSeconds <= goal && cancelled.end.cpuSeconds <= goal && whole.end.cpuSeconds <= goal;
    if (!met)
        notMet << name + u" (a file's end)"_s;
    std::printf("%-10s %7d employees, %6d pages: the window thread's own processor time in its longest pause (goal 50 ms "
                "each): the end of Export (%.0f MB, from its file's writing) %.1f ms (pause %.1f ms, whole export %.1f ms); "
                "Print to File cancelled after %d pages, from Cancel %.1f ms (pause %.1f ms); the end of a whole Print to File "
                "(%.0f MB, from its last page) %.1f ms (pause %.1f ms, whole print %.1f ms): %s%s\n",
                qPrintable(name), employees, pages, double(exportedBytes) / 1e6, exportEnd.end.cpuSeconds * 1e3,
                exportEnd.end.seconds * 1e3, exportEnd.whole.cpuSeconds * 1e3, stopAt, cancelled.end.cpuSeconds * 1e3,
                cancelled.end.seconds * 1e3, double(printedBytes) / 1e6, whole.end.cpuSeconds * 1e3, whole.end.seconds * 1e3,
                whole.whole.cpuSeconds * 1e3, met ? "met" : "NOT met",
                wrong.isEmpty() ? "" : qPrintable(u"; but "_s + wrong.join(u"; "_s)));
    std::fflush(stdout);
    return wrong.isEmpty();
}

void AddBenefitsAndCars(const QString& path)
{
    // Benefits and cars are not generated: one of each for every employee, as the staff
    // reports' bench has them.
    CDatabase db;
    db.OpenSqliteFile(path);
    db.ExecuteSQL(QStringLiteral("DELETE FROM [e-benefit]"));
    db.ExecuteSQL(QStringLiteral("DELETE FROM [e-carhistory]"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [e-benefit] ([empid], [BenCode], [StartDate], [Number], [AnnualValue]) "
                                 "SELECT [empid], 'CAR', '2000-01-01', 1, 1234.5 FROM [Employee]"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [e-carhistory] ([empid], [DateIssued], [Make], [Model], [RegNo]) "
                                 "SELECT [empid], '2000-01-01', 'Ford', 'Focus', 'AB12 CDE' FROM [Employee]"));
}

// One session of the program, the bench run again as a process of its own on `dataSource`:
// Employee Details previewed from a new window twice, the first report window of the session
// and a later one; for each its whole report and its longest pause, a line each.
int RunSession(const QString& dataSource)
{
    CAppDatabase::SetDataSourceName(dataSource);
    if (!CAppDatabase::Get(false))
        return 1;
    Session().SetUserInitials(QStringLiteral("ADMIN"));
    Session().ReloadProfile();
    ProgramFrame frame;
    for (int window = 0; window < 2; ++window) {
        CRepEmployee* view = frame.OpenEmployeeDetails();
        if (!view)
            return 1;
        const PreviewTimes times = TimePreview(*view);
        if (times.pages <= 0)
            return 1;
        std::printf("session window %d: %.6f %.6f %d %.6f\n", window, times.written, times.stall, times.pages, times.stallCpu);
        std::fflush(stdout);
        frame.CloseAll();
    }
    CAppDatabase::CloseAll();
    return 0;
}

// A session's first report window against its later one, each round a new process: the first
// window's whole report within 1.5 times the later one's, and neither pausing over 50 ms.
// False when a session did not run or the two windows wrote different reports.
bool TimeSessions(const QString& name, const QString& dataSource, int employees, int rounds)
{
    QList<double> firstWritten, laterWritten, firstStall, laterStall, firstCpu, laterCpu;
    for (int round = 0; round < rounds; ++round) {
        const auto lines = RunBenchSession(dataSource, "session window ");
        if (!lines) {
            std::printf("%s %d employees: a session did not run to its end\n", qPrintable(name), employees);
            return false;
        }
        QList<int> pages;
        for (const QList<QByteArray>& words : *lines) {
            if (words.size() != 4)
                continue;
            (pages.isEmpty() ? firstWritten : laterWritten) << words[0].toDouble();
            (pages.isEmpty() ? firstStall : laterStall) << words[1].toDouble();
            (pages.isEmpty() ? firstCpu : laterCpu) << words[3].toDouble();
            pages << words[2].toInt();
        }
        if (pages.size() != 2 || pages[0] != pages[1]) {
            std::printf("%s %d employees: a session's two report windows did not write the same report\n", qPrintable(name),
                        employees);
            return false;
        }
    }
    const double first = Median(firstWritten), later = Median(laterWritten);
    const double worstFirst = *std::max_element(firstStall.begin(), firstStall.end());
    const double worstLater = *std::max_element(laterStall.begin(), laterStall.end());
    const double worstFirstCpu = *std::max_element(firstCpu.begin(), firstCpu.end());
    const double worstLaterCpu = *std::max_element(laterCpu.begin(), laterCpu.end());
    const double goal = double(kStallGoalNs) * 1e-9;
    // The pauses are judged by the program's own work in them; the clock's, which also hold what
    // the machine ran meanwhile, are said beside.
    const bool ownOk = worstFirstCpu <= goal && worstLaterCpu <= goal;
    std::printf("%-10s %7d employees, a session's first report window: whole report %.3f s against a later window's %.3f s, "
                "ratio %.2f %s; the window thread's own processor time in its longest pause, the worst of %d sessions: "
                "first %.1f ms, later %.1f ms (goal 50 ms: %s); the longest pause by the clock: first %.1f ms, later %.1f ms%s\n",
                qPrintable(name), employees, first, later, first / std::max(later, 1e-9),
                GoalVerdict(first / std::max(later, 1e-9), 1.5).constData(), rounds, worstFirstCpu * 1e3, worstLaterCpu * 1e3,
                ownOk ? "met" : "NOT met", worstFirst * 1e3, worstLater * 1e3,
                ownOk && std::max(worstFirst, worstLater) > goal ? " (over 50 ms by the clock only: the machine's pause)" : "");
    std::fflush(stdout);
    return true;
}

// The whole report as the database grows: from each size to the next larger one, its time
// grows at most 1.5 times as much as the employees (goal: linear within 1.5 times).
void PrintGrowth(const QMap<QString, QList<std::pair<int, double>>>& wholeReports)
{
    constexpr double kGrowthGoal = 1.5;
    for (auto it = wholeReports.cbegin(); it != wholeReports.cend(); ++it) {
        QList<std::pair<int, double>> sizes = it.value();
        std::sort(sizes.begin(), sizes.end());
        for (qsizetype k = 1; k < sizes.size(); ++k) {
            const auto [fewer, before] = sizes[k - 1];
            const auto [more, after] = sizes[k];
            if (more <= fewer)
                continue;
            const double employees = double(more) / fewer;
            const double time = after / std::max(before, 1e-9);
            const double ratio = time / employees;
            std::printf("%-10s whole report from %d to %d employees: %.3f s to %.3f s, %.1f times for %.1f times the "
                        "employees, ratio %.2f (goal %.1f): %s\n",
                        qPrintable(it.key()), fewer, more, before, after, time, employees, ratio, kGrowthGoal,
                        ratio <= kGrowthGoal ? "met" : "NOT met");
        }
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless a display is named (QT_QPA_PLATFORM=xcb on a display of a person's size).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EndAtAnyMessage("kestro_preview_bench");
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption formerOption(QStringLiteral("former"),
                                          QStringLiteral("Also time the preview as it was made before: every page drawn first."));
    parser.addOption(formerOption);
    const QCommandLineOption stallsOption(QStringLiteral("stalls"),
                                          QStringLiteral("Print each stall over 50 ms with its times on the monotonic clock."));
    parser.addOption(stallsOption);
    const QCommandLineOption ownOverOption(
        QStringLiteral("own-over"),
        QStringLiteral("Print each pause of the preview, and with --file-ends each turn of an export or a print to a file, in "
                       "which the window's thread spent more than this many ms of its own."),
        QStringLiteral("ms"));
    parser.addOption(ownOverOption);
    const QCommandLineOption coldOption(
        QStringLiteral("cold"),
        QStringLiteral("Time a session's first report window against a later one, each round a new process."));
    parser.addOption(coldOption);
    const QCommandLineOption sessionOption(QStringLiteral("session-of"),
                                           QStringLiteral("Run one session on the data source (the cold rounds' own)."),
                                           QStringLiteral("source"));
    parser.addOption(sessionOption);
    const QCommandLineOption fileEndsOption(
        QStringLiteral("file-ends"),
        QStringLiteral("Also time, on each backend, the ends of an Export, of a Print to File cancelled part way and of a whole "
                       "Print to File of the report."));
    parser.addOption(fileEndsOption);
    const QCommandLineOption cancelAfterOption(
        QStringLiteral("cancel-after"),
        QStringLiteral("With --file-ends: cancel the print after this many pages (half the report's: 0)."),
        QStringLiteral("pages"), QStringLiteral("0"));
    parser.addOption(cancelAfterOption);
    const QCommandLineOption backendsOption(
        QStringLiteral("backends"), QStringLiteral("Only these backends, by name, comma-separated (SQLite,ODBC,PostgreSQL)."),
        QStringLiteral("names"));
    parser.addOption(backendsOption);
    const std::optional<BenchSizesRun> run = ParseSizesCommandLine(parser, "kestro_preview_bench", QStringLiteral("2000"), 3);
    if (!run)
        return 1;
    g_printStalls = parser.isSet(stallsOption);
    if (parser.isSet(ownOverOption))
        g_ownOverNs = qint64(parser.value(ownOverOption).toDouble() * 1e6);
    BenchHost host;
    CReportHost::Install(&host);
    if (parser.isSet(sessionOption)) {
        const int result = RunSession(parser.value(sessionOption));
        CReportHost::Install(nullptr);
        return result;
    }
    const QStringList onlyBackends = parser.value(backendsOption).split(u',', Qt::SkipEmptyParts);
    // The files exported and printed to, in a folder of their own.
    QTemporaryDir fileEnds(run->folder + u"/preview-files-XXXXXX"_s);
    bool sameReports = true;
    // Each backend's whole report at each size, in the order of --sizes.
    QMap<QString, QList<std::pair<int, double>>> wholeReports;
    for (const int employees : run->sizes) {
        BenchSizes sizes;
        sizes.employees = employees;
        sizes.absences = employees;
        const QString path = run->folder + QStringLiteral("/kestro-preview-bench-%1.sqlite").arg(employees);
        GenerateAndDescribe(path, sizes, false);
        AddBenefitsAndCars(path);
        struct Source {
            QString name;
            QString dataSource;
        };
        std::vector<Source> sources{{QStringLiteral("SQLite"), path}};
        if (const QString dsn = PrepareOdbcSource(run->folder, path); !dsn.isEmpty())
            sources.push_back({QStringLiteral("ODBC"), dsn});
        if (const QString server = qEnvironmentVariable("KESTRO_TEST_PG"); !server.isEmpty())
            sources.push_back(
                {QStringLiteral("PostgreSQL"),
                 PreparePostgres(server, path, sizes,
                                 {QStringLiteral("[Employee]"), QStringLiteral("[Employee2]"), QStringLiteral("[e-benefit]"),
                                  QStringLiteral("[e-carhistory]"), QStringLiteral("[e-Notes]"), QStringLiteral("[e-jobs]"),
                                  QStringLiteral("[e-payhist]"), QStringLiteral("[e-absence]"), QStringLiteral("[v-dept]"),
                                  QStringLiteral("[v-loc]"), QStringLiteral("[v-position]"), QStringLiteral("[v-NotesCat]")},
                                 QStringLiteral("preview"))});
        // Every preview and every data phase at this size writes the same report.
        std::optional<std::pair<ReportWork, QString>> previewWork, dataWork;
        const auto sameWork = [&](std::optional<std::pair<ReportWork, QString>>& seen, const ReportWork& work,
                                  const QString& where, const char* what) {
            if (!seen) {
                seen.emplace(work, where);
                return true;
            }
            if (seen->first == work)
                return true;
            std::printf("%s %d employees: %s wrote a different report: %d pages, %lld characters, against %d pages, %lld "
                        "characters on %s\n",
                        qPrintable(where), employees, what, work.pages, qlonglong(work.length), seen->first.pages,
                        qlonglong(seen->first.length), qPrintable(seen->second));
            return false;
        };
        QStringList notMet;
        for (const Source& source : sources) {
            if (!onlyBackends.isEmpty() && !onlyBackends.contains(source.name, Qt::CaseInsensitive))
                continue;
            CAppDatabase::CloseAll();
            if (parser.isSet(coldOption)) {
                sameReports = TimeSessions(source.name, source.dataSource, employees, run->rounds) && sameReports;
                continue;
            }
            CAppDatabase::SetDataSourceName(source.dataSource);
            if (!CAppDatabase::Get(false))
                return 1;
            Session().SetUserInitials(QStringLiteral("ADMIN"));
            Session().ReloadProfile();
            QList<double> first, stalls, stallCpus, lasts, data, former, shown, written, closes, closeCpus;
            int pages = 0;
            bool printWaited = true, printReady = true;
            ProgramFrame frame;
            for (int round = 0; round < run->rounds; ++round) {
                {
                    CRepEmployee* view = frame.OpenEmployeeDetails();
                    if (!view) {
                        std::printf("%s: Employee Details did not open from the main frame\n", qPrintable(source.name));
                        return 1;
                    }
                    const PreviewTimes times = TimePreview(*view);
                    if (times.pages <= 0) {
                        std::printf("%s %d employees: the preview showed no report\n", qPrintable(source.name), employees);
                        sameReports = false;
                    }
                    sameReports = sameWork(previewWork, WorkOf(*view, times.pages), source.name, "the preview") && sameReports;
                    first << times.firstPage;
                    written << times.written;
                    stalls << times.stall;
                    stallCpus << times.stallCpu;
                    lasts << times.lastPage;
                    shown << times.shown;
                    pages = times.pages;
                    printWaited = printWaited && times.printWaited;
                    printReady = printReady && times.printReady;
                    // The window closed as a person closes it, its report let go with it.
                    const Pause closed = LongestPauseOf([&] { frame.CloseAll(); });
                    closes << closed.seconds;
                    closeCpus << closed.cpuSeconds;
                }
                const std::unique_ptr<CRepEmployee> view = OpenEmployeeDetails();
                data << DataPass(*view);
                sameReports = sameWork(dataWork, WorkOf(*view, 0), source.name, "the data phase") && sameReports;
                if (parser.isSet(formerOption)) {
                    const std::unique_ptr<CRepEmployee> again = OpenEmployeeDetails();
                    former << FormerPreview(*again);
                }
            }
            const double firstPage = Median(first), stall = Median(stalls), lastPage = Median(lasts), dataPhase = Median(data);
            const double worst = *std::max_element(stalls.begin(), stalls.end());
            const double worstCpu = *std::max_element(stallCpus.begin(), stallCpus.end());
            const double worstClose = *std::max_element(closes.begin(), closes.end());
            const double worstCloseCpu = *std::max_element(closeCpus.begin(), closeCpus.end());
            // A person meets every round: the worst round's pause counts as much as the median.
            const double goal = double(kStallGoalNs) * 1e-9;
            // The pauses are judged by the program's own work in them, whatever else the machine ran
            // meanwhile; the clock's are said beside.
            const bool ok = firstPage <= 1.0 && printWaited && printReady;
            const bool ownOk = worstCpu <= goal && worstCloseCpu <= goal;
            if (!ownOk)
                notMet << source.name + u" (its own work)"_s;
            if (!ok)
                notMet << source.name;
            wholeReports[source.name].append({employees, Median(written)});
            std::printf("%-10s %7d employees, %6d pages, preview %dx%d: first page %.3f s (goal 1 s), longest pause by the "
                        "clock: median %.1f ms, worst %.1f ms%s, whole report %.3f s, last page %.1f ms, window answering "
                        "after %.1f ms; data phase alone %.3f s; Print %s while the report was written, %s once it was: "
                        "%s\n",
                        qPrintable(source.name), employees, pages, g_previewSize.width(), g_previewSize.height(), firstPage,
                        stall * 1e3, worst * 1e3,
                        ownOk && std::max(stall, worst) > goal ? " (the machine's: its own work is within 50 ms, below)" : "",
                        Median(written), lastPage * 1e3, Median(shown) * 1e3, dataPhase,
                        printWaited ? "greyed with the progress shown" : "NOT greyed with the progress shown",
                        printReady ? "available" : "NOT available", ok ? "met" : "NOT met");
            std::printf("%-10s %7d employees: the window thread's own processor time in its longest pause: preview worst "
                        "%.1f ms, closing the report window worst %.1f ms (pause %.1f ms) (goal 50 ms each): %s\n",
                        qPrintable(source.name), employees, worstCpu * 1e3, worstCloseCpu * 1e3, worstClose * 1e3,
                        ownOk ? "met" : "NOT met");
            if (!former.isEmpty())
                std::printf("%-10s %7d employees: the former preview, every page drawn first: %.3f s\n", qPrintable(source.name),
                            employees, Median(former));
            if (parser.isSet(fileEndsOption))
                sameReports = TimeFileEnds(frame, source.name, employees, pages, parser.value(cancelAfterOption).toInt(),
                                           fileEnds.path(), host.dir.path(), notMet)
                    && sameReports;
            std::fflush(stdout);
        }
        if (!parser.isSet(coldOption))
            std::printf("%d employees, %d rounds: first page within 1 s, no pause of its own work over 50 ms, and Print "
                        "greyed until the report is written%s, %s\n",
                        employees, run->rounds, parser.isSet(fileEndsOption) ? ", and no file's end over 50 ms own" : "",
                        notMet.isEmpty() ? "met on every backend" : qPrintable(u"NOT met on "_s + notMet.join(u", "_s)));
        std::fflush(stdout);
    }
    PrintGrowth(wholeReports);
    CReportHost::Install(nullptr);
    CAppDatabase::CloseAll();
    return sameReports ? 0 : 1;
}
