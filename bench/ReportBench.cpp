// Times the report engine on a long report: the writer laying out every page, the first
// page of the preview drawn to PDF, and the export, as a 5,000-row report of the
// employee-list kind (repeated employee cells, amounts, sub-totals, a grand total).

#include "reportengine/BaseView.h"
#include "reportengine/ReportHost.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

class BenchHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir; }
    QString CompanyName() const override { return QStringLiteral("Kestro Benchmark Ltd"); }
    QString dir;
};

// A report of `rows` employee rows, two rows for each employee, a sub-total every 50 rows.
class CBenchReport : public CBaseView {
public:
    explicit CBenchReport(int rows) : CBaseView(999), m_rows(rows)
    {
        SetDocumentTitle(QStringLiteral("Pay Details Report"));
    }

    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        if (m_bRegenerate) {
            CReportWriter* file = BeginReport(pDC, pInfo);
            if (!file)
                return;
            m_nTotalLineHeight += kTotalsRuleRoom;
            const QString heading = QStringLiteral(
                "#C#Emp No ,Name                     ,Dept    ,Start Date ,Amount       ,Notes                    ,\n");
            WriteText(file, TitleLines() + QStringLiteral("\n#E#Department: <<ALL>>\n#E#Location: <<ALL>>\n\n")
                                + heading);
            file->SetY(2 * m_nTitleLineHeight + 2 * m_nSectionLineHeight + 2 * m_nLineHeight + m_nCaptionLineHeight);
            file->SetRepeatHeader(TitleLines() + QStringLiteral("\n\n") + heading,
                                  2 * m_nTitleLineHeight + 3 * m_nCaptionLineHeight);
            const int reserve = 4 * m_nFooterLineHeight;
            const QString mark(QChar(0x00AC));
            double subTotal = 0;
            double total = 0;
            for (int i = 0; i < m_rows; ++i) {
                const int employee = 1000 + i / 2;
                const QString repeat = i % 2 ? mark : QString();
                const double amount = 1000 + (i * 37 % 5000) + 0.25;
                subTotal += amount;
                total += amount;
                file->BreakPageIfFull(m_nLineHeight, reserve);
                WriteText(file, QStringLiteral("#L#%1~%2|%1Surname%2,Firstname|D%3|%4|~%5|^Note for row %6|\n")
                                    .arg(repeat)
                                    .arg(employee)
                                    .arg(employee % 17)
                                    .arg(QStringLiteral("%1/03/2024").arg(1 + i % 28, 2, 10, QChar(u'0')))
                                    .arg(FormatMoney(amount))
                                    .arg(i));
                file->AddHeight(m_nLineHeight);
                if (i % 50 == 49) {
                    file->BreakPageIfFull(m_nTotalLineHeight, reserve);
                    WriteText(file, QStringLiteral("#O#||||<%1|\n").arg(FormatMoney(subTotal)));
                    file->AddHeight(m_nTotalLineHeight);
                    subTotal = 0;
                }
            }
            file->BreakPageIfFull(m_nTotalLineHeight, reserve);
            WriteText(file, QStringLiteral("#O#||||>%1|\n").arg(FormatMoney(total)));
            if (!EndReport(pInfo))
                return;
        }
        ContinuePrinting(pDC, pInfo);
    }

private:
    int m_rows;
};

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rows"), QStringLiteral("Rows of the report."), QStringLiteral("n"), QStringLiteral("5000")});
    parser.addOption({QStringLiteral("repeats"), QStringLiteral("Runs of each timing (the median is shown)."),
                      QStringLiteral("n"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("pdf"), QStringLiteral("Also keeps the whole preview as this PDF."), QStringLiteral("file")});
    parser.process(app);
    const int rows = parser.value(QStringLiteral("rows")).toInt();
    const int repeats = std::max(1, parser.value(QStringLiteral("repeats")).toInt());

    QTemporaryDir dir;
    BenchHost host;
    host.dir = dir.filePath(QStringLiteral("private"));
    CReportHost::Install(&host);
    CBenchReport view(rows);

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
    const int pages = view.m_nMaxPage;
    const qsizetype bytes = view.GetReportText().size();

    // What the preview does before it can show anything: write the report, draw page 1.
    const QString firstPagePdf = dir.filePath(QStringLiteral("first.pdf"));
    const double firstPage = TimeMs(
        [&] {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(firstPagePdf);
            printer.setFromTo(1, 1);
            view.PrintJob(printer, CBaseView::PrintMode::Preview);
        },
        repeats);

    // Drawing one page from the report already written, as paging through the preview does.
    const double onePage = TimeMs(
        [&] {
            QImage image(850, 1100, QImage::Format_RGB32);
            QPainter painter(&image);
            CPainterDC dc(&painter, 100, 100, true);
            CPrintInfo info;
            info.m_nCurPage = pages / 2;
            info.SetMaxPage(pages);
            info.m_rectDraw = CReportRect{0, 0, 8000, -10500};
            view.PrintPage(&dc, &info);
        },
        repeats);

    const QString exported = dir.filePath(QStringLiteral("export.csv"));
    CExportOptions options;
    options.columnTitles = true;
    options.separator = QChar(u',');
    const double exportTime = TimeMs([&] { view.ExportTo(exported, options); }, repeats);
    const double convert = TimeMs([&] { CReportExporter::Export(view.GetReportText(), options); }, repeats);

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
    std::printf("write and lay out every page:        %8.1f ms\n", write);
    std::printf("preview: write, draw page 1 to PDF:  %8.1f ms\n", firstPage);
    std::printf("draw one more page:                  %8.1f ms\n", onePage);
    std::printf("export: write and convert to a file: %8.1f ms\n", exportTime);
    std::printf("  of which the conversion:           %8.1f ms\n", convert);
    if (wholePreview > 0)
        std::printf("whole preview (%d pages) to PDF:    %8.1f ms\n", pages, wholePreview);
    std::printf("export file: %lld bytes\n", static_cast<long long>(QFile(exported).size()));
    CReportHost::Install(nullptr);
    return QFile::exists(exported) && pages > 1 ? 0 : 1;
}
