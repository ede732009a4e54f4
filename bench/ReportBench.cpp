// Times the report engine on a long report: the data read into rows, the writer laying out
// every page, the first page of the preview drawn to PDF, one page drawn near the start and
// near the end (the cost of a page must not grow with its number), every page printed to
// PDF against a bare QPainter drawing the same rows to a PDF, and the export, as a report
// of the employee-list kind (repeated employee cells, amounts, sub-totals, a grand total).

#include "BenchBackends.h"

#include "reportengine/BaseView.h"
#include "reportengine/ReportHost.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// Rows are made once in main and then shared by reference: CBenchReport writes them through the
// report engine, while BarePdf and BareCsv put the same rows out with no engine, as the yardstick.
// Each timing goes through TimeMs, which gives the median of its runs. The order in main matters:
// the first timed write gives the page count that the page drawing and BarePdf need, and leaves in
// the view the report text that the later steps draw and convert. The ratios are only printed; the
// exit code depends on the export file existing and on the report having more than one page.
class BenchHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir; }
    QString CompanyName() const override { return QStringLiteral("Kestro Benchmark Ltd"); }
    QString dir;
};

// One row of the report as a data pass delivers it.
struct BenchRow {
    int employee;
    bool repeat; // the second row of an employee repeats its cells
    QString department;
    QString started;
    double amount;
    QString note;
};

// The data phase: the rows, formatted as the report's query would deliver them.
std::vector<BenchRow> MakeRows(int rows)
{
    std::vector<BenchRow> out;
    out.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        // Integer division pairs the rows: 0 and 1 are both employee 1000, 2 and 3 are 1001, and
        // the odd row of each pair is the repeat.
        const int employee = 1000 + i / 2;
        // Every value follows from i, so each run delivers the same rows. Row 1 is employee 1000,
        // D14 (1000 % 17), 02/03/2024 and 1037.25. The day stays within 1 to 28, and amounts are
        // multiples of 0.25, which a double holds exactly, so the totals gather no rounding error.
        out.push_back(BenchRow{employee, i % 2 == 1, QStringLiteral("D%1").arg(employee % 17),
                               QStringLiteral("%1/03/2024").arg(1 + i % 28, 2, 10, QChar(u'0')), 1000 + (i * 37 % 5000) + 0.25,
                               QStringLiteral("Note for row %1").arg(i)});
    }
    return out;
}

// A report of the rows, two rows for each employee, a sub-total every 50 rows.
class CBenchReport : public CBaseView {
public:
    explicit CBenchReport(const std::vector<BenchRow>& rows) : CBaseView(999), m_rows(rows)
    {
        SetDocumentTitle(QStringLiteral("Pay Details Report"));
    }

    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        // The text is written only when the view asks for it; otherwise the call goes straight to
        // ContinuePrinting with the report already written. This is what lets one page be drawn
        // without writing all of them again.
        if (m_bRegenerate) {
            CReportWriter* file = BeginReport(pDC, pInfo);
            if (!file)
                return;
            const QString heading = QStringLiteral(
                "#C#Emp No ,Name                     ,Dept    ,Start Date ,Amount       ,Notes                    ,\n");
            WriteText(file, TitleLines() + QStringLiteral("\n#E#Department: <<ALL>>\n#E#Location: <<ALL>>\n\n") + heading);
            // The writer is told the height apart from the text, here for the heading and by
            // AddHeight after each row. A line added to the heading text needs its height added to
            // this sum as well, or the page breaks no longer agree with what is drawn.
            file->SetY(2 * m_nTitleLineHeight + 2 * m_nSectionLineHeight + 2 * m_nLineHeight + m_nCaptionLineHeight);
            // The repeated heading leaves out the Department and Location lines, so it has a
            // smaller height of its own rather than the one given to SetY.
            file->SetRepeatHeader(TitleLines() + QStringLiteral("\n\n") + heading,
                                  2 * m_nTitleLineHeight + 3 * m_nCaptionLineHeight);
            const int reserve = 4 * m_nFooterLineHeight;
            const QString mark(QChar(0x00AC));
            double subTotal = 0;
            double total = 0;
            for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
                const BenchRow& row = m_rows[i];
                const QString repeat = row.repeat ? mark : QString();
                subTotal += row.amount;
                total += row.amount;
                // The order for each line is break, write, add height. Testing after the write
                // would be too late, as the row that did not fit would already stand in the old
                // page's text.
                file->BreakPageIfFull(m_nLineHeight, reserve);
                // The mark and the number are each used twice, so they are filled in first. The
                // other four go in with a single arg call, so a percent sign inside a note or
                // department is not taken for a placeholder. Row 1 begins
                // "#L#¬~1000|¬Surname1000,Firstname|D14|02/03/2024|".
                WriteText(file,
                          QStringLiteral("#L#%1~%2|%1Surname%2,Firstname|%3|%4|~%5|^%6|\n")
                              .arg(repeat)
                              .arg(row.employee)
                              .arg(row.department, row.started, FormatMoney(row.amount), row.note));
                file->AddHeight(m_nLineHeight);
                // True for rows 49, 99 and so on. Rows after the last full fifty get no sub-total
                // and count only in the grand total: 120 rows give two sub-totals, and the last 20
                // rows show up in the total alone.
                if (i % 50 == 49) {
                    file->BreakPageIfFull(m_nTotalLineHeight, reserve);
                    WriteText(file, QStringLiteral("#O#||||<%1|\n").arg(FormatMoney(subTotal)));
                    file->AddHeight(m_nTotalLineHeight);
                    subTotal = 0;
                }
            }
            // Outside the loop, so a report of no rows still gets its grand total line, of zero.
            file->BreakPageIfFull(m_nTotalLineHeight, reserve);
            WriteText(file, QStringLiteral("#O#||||>%1|\n").arg(FormatMoney(total)));
            if (!EndReport(pInfo))
                return;
        }
        ContinuePrinting(pDC, pInfo);
    }

private:
    // A reference, not a copy: the vector must outlive the report, and its rows must not change
    // between a write and the timings compared with it. In main it is declared before the view, so
    // it is destroyed after it.
    const std::vector<BenchRow>& m_rows;
};

// The bare side: the same rows drawn straight with QPainter into a PDF of the same pages,
// a heading on each page, the same cells, sub-total rules and page footers.
void BarePdf(const std::vector<BenchRow>& rows, int pages, const QString& file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // Declared after the printer and so destroyed before it, which ends the painting and finishes
    // the PDF while the printer still exists. Both happen inside this function, so the caller's
    // timing includes them.
    QPainter painter(&printer);
    const QFont normal(QStringLiteral("Liberation Sans"), 10);
    QFont bold = normal;
    bold.setBold(true);
    const QLocale locale;
    const int dpi = printer.resolution();
    // Six lines to the inch: at 1200 dots per inch a line is 200 units, which puts the footer's
    // second line, at 61 lines, a little over 10 inches down.
    const int line = dpi / 6;
    // Rows and sub-total lines are shared over the program's page count, and the 1 added makes up
    // for the division rounding down, so a positive count is never exceeded. 5000 rows make 5100
    // lines; over 100 pages that is 52 a page, which fills 99.
    const int perPage = std::max<int>(1, static_cast<int>((rows.size() + rows.size() / 50) / std::max(1, pages)) + 1);
    const int xs[6] = {0, dpi * 3 / 4, dpi * 3, dpi * 4, dpi * 5, dpi * 6};
    int y = 0;
    int onPage = 0;
    int page = 1;
    // Besides drawing, this leaves the normal font set and y at the fourth line. The rows rely on
    // both: they set no font themselves and move y down before they draw.
    auto heading = [&] {
        painter.setFont(bold);
        painter.drawText(0, line, QStringLiteral("Pay Details Report"));
        const char* captions[6] = {"Emp No", "Name", "Dept", "Start Date", "Amount", "Notes"};
        for (int k = 0; k < 6; ++k)
            painter.drawText(xs[k], 3 * line, QLatin1StringView(captions[k]));
        painter.setFont(normal);
        y = 4 * line;
    };
    auto footer = [&] {
        painter.drawText(0, 60 * line, QStringLiteral("Page %1 of %2").arg(page).arg(pages));
        painter.drawText(0, 61 * line, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    };
    heading();
    double subTotal = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Tested before a row only, so a sub-total stays on the page of the row it follows, even
        // when that takes the page one line over perPage.
        if (onPage >= perPage) {
            // The footer reads page by reference, so it has to be drawn before the new page is
            // begun and the number raised.
            footer();
            printer.newPage();
            ++page;
            onPage = 0;
            heading();
        }
        const BenchRow& row = rows[i];
        y += line;
        ++onPage;
        if (!row.repeat) {
            painter.drawText(xs[0], y, QString::number(row.employee));
            painter.drawText(xs[1], y, QStringLiteral("Surname%1,Firstname").arg(row.employee));
        }
        painter.drawText(xs[2], y, row.department);
        painter.drawText(xs[3], y, row.started);
        painter.drawText(xs[4], y, locale.toString(row.amount, 'f', 2));
        painter.drawText(xs[5], y, row.note);
        subTotal += row.amount;
        if (i % 50 == 49) {
            y += line;
            ++onPage;
            painter.setFont(bold);
            painter.drawText(xs[4], y, locale.toString(subTotal, 'f', 2));
            painter.drawLine(xs[4], y - line + 4, xs[5], y - line + 4);
            painter.drawLine(xs[4], y + 4, xs[5], y + 4);
            painter.setFont(normal);
            subTotal = 0;
        }
    }
    // The loop draws a footer only when it turns a page, so the last page gets its own here.
    footer();
}

// The bare side of the export: the same rows written straight to a CSV file with the same
// cell rule (RFC 4180 quoting, an apostrophe before a text that begins like a formula, no
// NUL), one buffer, a private temporary file renamed over the path as the program does.
void BareQuoted(std::string& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    if (!utf8.isEmpty()) {
        const char first = utf8[0];
        // The apostrophe goes inside the quotes: =1+2 is written as "'=1+2". The test looks at the
        // first byte only, and the check for an empty text above keeps that read in range.
        if (first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r')
            out += '\'';
    }
    // Going byte by byte is sound in UTF-8, where no byte of a longer character can equal a quote
    // or NUL. A quote is doubled, so a"b becomes "a""b".
    for (char c : utf8) {
        if (c == 0)
            continue;
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// An amount stays bare unless it holds a comma or a quote, so -12.50 keeps its minus without an
// apostrophe, while 1,234.50 is quoted so that its comma does not split the cell.
void BareNumber(std::string& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.contains(',') || utf8.contains('"'))
        BareQuoted(out, text);
    else
        out += utf8.constData();
}

bool BareCsv(const std::vector<BenchRow>& rows, const QString& path)
{
    std::string out;
    // A guess of 80 bytes a row, to spare the buffer most of its regrowth; a longer row only costs
    // another allocation.
    out.reserve(rows.size() * 80);
    out += "\"Emp No\",\"Name\",\"Dept\",\"Start Date\",\"Amount\",\"Notes\"\n";
    double subTotal = 0;
    double total = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const BenchRow& row = rows[i];
        subTotal += row.amount;
        total += row.amount;
        out += std::to_string(row.employee);
        out += ',';
        BareQuoted(out, QStringLiteral("%1Surname%2,Firstname").arg(row.employee).arg(QString()));
        out += ',';
        BareQuoted(out, row.department);
        out += ',';
        BareQuoted(out, row.started);
        out += ',';
        BareNumber(out, CBaseView::FormatMoney(row.amount, true));
        out += ',';
        BareQuoted(out, row.note);
        out += '\n';
        if (i % 50 == 49) {
            out += "\"\",\"\",\"\",\"\",";
            BareNumber(out, CBaseView::FormatMoney(subTotal, true));
            out += '\n';
            subTotal = 0;
        }
    }
    out += "\"\",\"\",\"\",\"\",";
    BareNumber(out, CBaseView::FormatMoney(total, true));
    out += '\n';
    const QByteArray target = QFile::encodeName(path);
    // Beside the target, so the rename stays within one file system and replaces the file in a
    // single step.
    const QByteArray temp = target + ".bare-tmp";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A short write counts as a failure, and fsync runs only after a full one. The rename below
    // depends on both, so the path holds either its old content or the complete new file.
    const bool written = ::write(fd, out.data(), out.size()) == ssize_t(out.size()) && ::fsync(fd) == 0;
    ::close(fd);
    return written && ::rename(temp.constData(), target.constData()) == 0;
}

// Gives the middle of the sorted times, the upper one for an even count: 1, 2, 3 and 9 ms give 3.
// At least one run is needed, since the median is read without a check for an empty list. What run
// creates inside itself is destroyed within the timing.
double TimeMs(const std::function<void()>& run, int repeats)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is made, as that is when Qt picks its platform plugin. A value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Fixes the number format whatever the machine's settings; the default QLocale in BarePdf
    // takes it from here.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("rows"), QStringLiteral("Rows of the report."), QStringLiteral("n"), QStringLiteral("5000")});
    parser.addOption({QStringLiteral("repeats"), QStringLiteral("Runs of each timing (the median is shown)."),
                      QStringLiteral("n"), QStringLiteral("5")});
    parser.addOption(
        {QStringLiteral("pdf"), QStringLiteral("Also keeps the whole preview as this PDF."), QStringLiteral("file")});
    parser.process(app);
    // Text that is not a number becomes 0. For repeats that is raised to 1, which TimeMs needs,
    // while 0 rows leaves a report of headings and a grand total.
    const int rows = parser.value(QStringLiteral("rows")).toInt();
    const int repeats = std::max(1, parser.value(QStringLiteral("repeats")).toInt());

    // The directory is deleted with everything in it when main ends, so sizes and existence are
    // read before that. Only the file of --pdf is put where the user names it.
    QTemporaryDir dir;
    BenchHost host;
    host.dir = dir.filePath(QStringLiteral("private"));
    CReportHost::Install(&host);
    std::vector<BenchRow> data;
    const double dataPhase = TimeMs([&] { data = MakeRows(rows); }, repeats);
    CBenchReport view(data);

    // The writer alone: every line and page break, measured on the printer's page.
    const double write = TimeMs(
        [&] {
            QPrinter printer(QPrinter::HighResolution);
            CPainterDC dc(nullptr, printer.resolution(), printer.resolution(), true);
            CPrintInfo info;
            info.m_bPreview = true;
            view.OnPreparePrinting(&info);
            info.m_rectDraw = CBaseView::PrintArea(printer);
            view.OnPrint(&dc, &info);
        },
        repeats);
    // Known only once the report has been written, so it is read after the first timing. BarePdf,
    // the page drawing and the exit code all use it.
    const int pages = view.m_nMaxPage;
    const qsizetype bytes = view.GetReportText().size();

    // What the preview does before it can show anything: write the report, draw page 1.
    const QString firstPagePdf = dir.filePath(QStringLiteral("first.pdf"));
    const double firstPage = TimeMs(
        [&] {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(firstPagePdf);
            // Limits the printing to page 1, while the writing still covers the whole report.
            printer.setFromTo(1, 1);
            view.PrintJob(printer, CBaseView::PrintMode::Preview);
        },
        repeats);

    // Drawing one page from the report already written, as paging through the preview does:
    // near the start and at the end, which must cost the same.
    auto drawPage = [&](int page) {
        QImage image(850, 1100, QImage::Format_RGB32);
        QPainter painter(&image);
        CPainterDC dc(&painter, 100, 100, true);
        CPrintInfo info;
        info.m_nCurPage = page;
        info.SetMaxPage(pages);
        info.m_rectDraw = CReportRect{0, 0, 8000, -10500};
        view.PrintPage(&dc, &info);
    };
    // Page 2 rather than 1, since the first page has the longer heading and the last page the
    // repeated one. A one-page report draws page 1 for both timings.
    const int early = std::min(2, pages);
    const double earlyPage = TimeMs(
                                 [&] {
                                     // Twenty draws to a run, divided out afterwards, because a
                                     // single page can be too short to time steadily.
                                     for (int k = 0; k < 20; ++k)
                                         drawPage(early);
                                 },
                                 repeats)
        / 20;
    const double lastPage = TimeMs(
                                [&] {
                                    for (int k = 0; k < 20; ++k)
                                        drawPage(pages);
                                },
                                repeats)
        / 20;

    // Every page printed to PDF, against the bare QPainter PDF of the same rows; interleaved.
    const QString allPdf = dir.filePath(QStringLiteral("all.pdf"));
    const QString barePdf = dir.filePath(QStringLiteral("bare.pdf"));
    std::vector<double> programTimes;
    std::vector<double> bareTimes;
    // One run of each side in turn, with the medians taken afterwards, so a slow spell of the
    // machine falls on both and not on one side's whole series.
    for (int run = 0; run < repeats; ++run) {
        programTimes.push_back(TimeMs(
            [&] {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(allPdf);
                view.PrintJob(printer, CBaseView::PrintMode::Preview);
            },
            1));
        bareTimes.push_back(TimeMs([&] { BarePdf(data, pages, barePdf); }, 1));
    }
    std::sort(programTimes.begin(), programTimes.end());
    std::sort(bareTimes.begin(), bareTimes.end());
    const double allPages = programTimes[programTimes.size() / 2];
    const double bareAll = bareTimes[bareTimes.size() / 2];

    const QString exported = dir.filePath(QStringLiteral("export.csv"));
    CExportOptions options;
    options.columnTitles = true;
    options.separator = QChar(u',');
    // The export against the bare writer, interleaved, each going first in turn.
    const QString bareExported = dir.filePath(QStringLiteral("bare.csv"));
    std::vector<double> exportTimes;
    std::vector<double> bareExportTimes;
    // At least three runs, even with --repeats 1, so that each side goes first at least once.
    for (int run = 0; run < std::max(repeats, 3); ++run) {
        auto program = [&] { exportTimes.push_back(TimeMs([&] { view.ExportTo(exported, options); }, 1)); };
        auto bare = [&] { bareExportTimes.push_back(TimeMs([&] { BareCsv(data, bareExported); }, 1)); };
        if (run % 2 == 0) {
            program();
            bare();
        } else {
            bare();
            program();
        }
    }
    std::sort(exportTimes.begin(), exportTimes.end());
    std::sort(bareExportTimes.begin(), bareExportTimes.end());
    const double exportTime = exportTimes[exportTimes.size() / 2];
    const double bareExport = bareExportTimes[bareExportTimes.size() / 2];
    // Converts the text already in the view and drops the result, so neither the report's writing
    // nor the file is counted.
    const double convert = TimeMs([&] { CReportExporter::Export(view.GetReportText(), options); }, repeats);

    // Zero also means not asked for, and the line for it is then not printed. The time is that of
    // a single run, not a median.
    double wholePreview = 0;
    if (parser.isSet(QStringLiteral("pdf"))) {
        wholePreview = TimeMs(
            [&] {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(parser.value(QStringLiteral("pdf")));
                view.PrintJob(printer, CBaseView::PrintMode::Preview);
            },
            1);
    }

    std::printf("report of %d rows: %d pages, %lld characters\n", rows, pages, static_cast<long long>(bytes));
    std::printf("data phase: the rows delivered:      %8.1f ms\n", dataPhase);
    std::printf("write and lay out every page:        %8.1f ms\n", write);
    std::printf("preview: write, draw page 1 to PDF:  %8.1f ms\n", firstPage);
    std::printf("draw page %-5d                      %8.2f ms\n", early, earlyPage);
    // The last page costs what an early one does, within the growth every size is held to.
    std::printf("draw page %-5d (the last)           %8.2f ms   ratio to page %d: %.2f %s\n", pages, lastPage, early,
                earlyPage > 0 ? lastPage / earlyPage : 0.0,
                GoalVerdict(earlyPage > 0 ? lastPage / earlyPage : 0.0, 1.5).constData());
    std::printf("print every page to PDF:             %8.1f ms\n", allPages);
    // Printing is held to the layout's goal against a bare QPainter, as the staff reports' is.
    std::printf("  bare QPainter PDF of the same rows:%8.1f ms   ratio: %.2f %s\n", bareAll,
                bareAll > 0 ? allPages / bareAll : 0.0, GoalVerdict(bareAll > 0 ? allPages / bareAll : 0.0, 2.0).constData());
    std::printf("export: write and convert to a file: %8.1f ms\n", exportTime);
    std::printf("  of which the conversion:           %8.1f ms\n", convert);
    std::printf("  bare CSV writer of the same rows:  %8.1f ms   ratio: %.2f %s\n", bareExport,
                bareExport > 0 ? exportTime / bareExport : 0.0,
                GoalVerdict(bareExport > 0 ? exportTime / bareExport : 0.0, 1.5).constData());
    if (wholePreview > 0)
        std::printf("whole preview (%d pages) to PDF:    %8.1f ms\n", pages, wholePreview);
    std::printf("export file: %lld bytes, bare file: %lld bytes\n", static_cast<long long>(QFile(exported).size()),
                static_cast<long long>(QFile(bareExported).size()));
    // The host is a local of main, so it is taken out before it goes out of scope.
    CReportHost::Install(nullptr);
    return QFile::exists(exported) && pages > 1 ? 0 : 1;
}
