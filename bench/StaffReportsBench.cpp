// Times the staff reports over a large generated database. For each report:
//   data phase: the writer's pass (query, filters, cells, page arithmetic) against bare
//     SQLite running the very statements the writer ran, with the same values, reading
//     every row and column;
//   layout: every page drawn to a PDF file from the written report, against a bare
//     QPainter drawing the same lines to a PDF;
// and the number of statements the writer ran, which must not grow with the rows.

#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "reports/StaffReports.h"

#include "framework/AppDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteReader.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportHost.h"
#include "session/Session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class BenchHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir.path(); }
    QString CompanyName() const override { return QStringLiteral("Kestro Benchmark Ltd"); }
    QTemporaryDir dir;
};

// The statements a connection runs, with their values in place.
std::vector<QByteArray> g_statements;

int Traced(unsigned, void*, void* statement, void*)
{
    if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
        g_statements.emplace_back(sql);
        sqlite3_free(sql);
    }
    return 0;
}

// Reads every row of a statement, every column as its type.
double ReadAll(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* q = nullptr;
    double fold = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &q, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "kestro_staff_reports_bench: %s\n", sqlite3_errmsg(db));
        return fold;
    }
    while (sqlite3_step(q) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(q); ++c) {
            if (sqlite3_column_type(q, c) == SQLITE_TEXT)
                fold += sqlite3_column_bytes(q, c), fold += *sqlite3_column_text(q, c);
            else
                fold += sqlite3_column_double(q, c);
        }
    }
    sqlite3_finalize(q);
    return fold;
}

// The same lines drawn by a bare QPainter: each line's text at its place, a new page at
// each form feed.
int DrawBare(const QString& report, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter painter(&printer);
    painter.setFont(QFont(kReportFontFamily, 9));
    const int lineHeight = painter.fontMetrics().height();
    const int bottom = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    int y = 0;
    int pages = 1;
    for (const QString& line : report.split(u'\n')) {
        if (line.startsWith(ReportFormat::kFormFeed) || y + lineHeight > bottom) {
            printer.newPage();
            ++pages;
            y = 0;
            if (line.startsWith(ReportFormat::kFormFeed))
                continue;
        }
        int x = 0;
        for (const QString& cell : line.mid(3).split(u'|')) {
            painter.drawText(x, y + lineHeight, cell);
            x += printer.resolution();
        }
        y += lineHeight;
    }
    return pages;
}

struct BenchReport {
    const char* name;
    std::function<std::unique_ptr<CReportView>()> make;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, "kestro_staff_reports_bench", 50000);
    if (!run)
        return 1;
    const BenchSizes sizes = run->sizes;
    const QString folder = run->folder;
    const QString path = folder + QStringLiteral("/kestro-reports-bench-%1.sqlite").arg(sizes.employees);
    const BenchDatabase data = GenerateDatabase(path, sizes);
    std::printf("Database %s: %d employees (%s)\n", qPrintable(path), sizes.employees, data.reused ? "existing" : "generated");
    {
        // Benefits and cars are not generated: one of each for every employee.
        CDatabase db;
        db.OpenSqliteFile(path);
        db.ExecuteSQL(QStringLiteral("DELETE FROM [e-benefit]"));
        db.ExecuteSQL(QStringLiteral("DELETE FROM [e-carhistory]"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [e-benefit] ([empid], [BenCode], [StartDate], [Number], [AnnualValue]) "
                                     "SELECT [empid], 'CAR', '2000-01-01', 1, 1234.5 FROM [Employee]"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [e-carhistory] ([empid], [DateIssued], [Make], [Model], [RegNo]) "
                                     "SELECT [empid], '2000-01-01', 'Ford', 'Focus', 'AB12 CDE' FROM [Employee]"));
        // Every code the employees hold is a department or location of its own table.
        db.ExecuteSQL(QStringLiteral("INSERT INTO [v-dept] ([DeptCode], [DeptDesc]) SELECT DISTINCT [DeptCode], 'Department' FROM [Employee] "
                                     "WHERE [DeptCode] <> '' AND [DeptCode] NOT IN (SELECT [DeptCode] FROM [v-dept])"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc]) SELECT DISTINCT [LocCode], 'Location' FROM [Employee] "
                                     "WHERE [LocCode] <> '' AND [LocCode] NOT IN (SELECT [LocCode] FROM [v-loc])"));
    }

    CAppDatabase::SetDataSourceName(path);
    CDatabase* db = CAppDatabase::Get(false);
    if (!db)
        return 1;
    sqlite3* handle = SqliteHandleOf(db->Handle());
    Session().SetUserInitials(QStringLiteral("ADMIN"));
    Session().ReloadProfile();
    BenchHost host;
    CReportHost::Install(&host);

    const auto wide = [](CReportView& view) {
        if (view.GetDlgItem(CReportView::IDC_START))
            view.SetDlgItemText(CReportView::IDC_START, QStringLiteral("01/01/1900"));
    };
    const std::vector<BenchReport> reports = {
        {"Benefits List", [] { return std::make_unique<CRepBen>(); }},
        {"Company Car", [] { return std::make_unique<CRepCar>(); }},
        {"Emergency Contact List", [] { return std::make_unique<CRepEmr>(); }},
        {"Length Of Service", [] { return std::make_unique<CRepLOS>(); }},
        {"Notes", [] { return std::make_unique<CRepNotes>(); }},
        {"Leaver Analysis", [] { return std::make_unique<CRepLeaver>(); }},
        {"Leaver Analysis Summary", [] { return std::make_unique<CRepLeaverSummary>(); }},
        {"Internal Phone List", [] { return std::make_unique<CRepPhone>(); }},
        {"Phone List by Dept/Loc", [] { return std::make_unique<CRepPhoneDeptLoc>(); }},
    };
    double worstData = 0, worstLayout = 0;
    for (const BenchReport& report : reports) {
        std::unique_ptr<CReportView> view = report.make();
        view->OnInitialUpdate();
        wide(*view);
        if (!view->UpdateData(true))
            return 1;
        CBaseView& base = *view;

        // The data phase: the writer's pass as an export runs it.
        QPrinter printer(QPrinter::HighResolution);
        CPainterDC measure(nullptr, printer.resolution(), printer.resolution(), true);
        CPrintInfo info;
        info.m_rectDraw = CBaseView::PrintArea(printer);
        g_statements.clear();
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &Traced, nullptr);
        base.m_bExporting = true;
        base.m_bRegenerate = true;
        auto start = Clock::now();
        base.OnPrint(&measure, &info);
        const double dataSeconds = Seconds(start);
        base.m_bExporting = false;
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        const std::vector<QByteArray> statements = g_statements;
        start = Clock::now();
        double fold = 0;
        for (const QByteArray& sql : statements)
            fold += ReadAll(handle, sql);
        const double bareSeconds = Seconds(start);

        // Layout: the preview's pass drawing every page to a PDF.
        const QString pdf = host.dir.filePath(QStringLiteral("report.pdf"));
        QPrinter pdfPrinter(QPrinter::HighResolution);
        pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
        pdfPrinter.setOutputFileName(pdf);
        start = Clock::now();
        base.PrintJob(pdfPrinter, CBaseView::PrintMode::Preview);
        const double layoutSeconds = Seconds(start) - dataSeconds;
        start = Clock::now();
        const int barePages = DrawBare(base.GetReportText(), host.dir.filePath(QStringLiteral("bare.pdf")));
        const double bareLayoutSeconds = Seconds(start);

        const double dataRatio = dataSeconds / std::max(bareSeconds, 1e-6);
        const double layoutRatio = layoutSeconds / std::max(bareLayoutSeconds, 1e-6);
        worstData = std::max(worstData, dataRatio);
        worstLayout = std::max(worstLayout, layoutRatio);
        std::printf("%-26s %zu statements, %6d lines, %5d pages (bare %d); data %.3f s vs bare SQL %.3f s: ratio %.2f; "
                    "layout %.3f s vs bare QPainter %.3f s: ratio %.2f (fold %.0f)\n",
                    report.name, statements.size(), int(base.GetReportText().count(u'\n')), base.m_nMaxPage, barePages, dataSeconds,
                    bareSeconds, dataRatio, layoutSeconds, bareLayoutSeconds, layoutRatio, fold);
    }
    std::printf("worst ratios: data / bare SQL %.2f, layout / bare QPainter %.2f\n", worstData, worstLayout);
    CReportHost::Install(nullptr);
    CAppDatabase::CloseAll();
    return 0;
}
