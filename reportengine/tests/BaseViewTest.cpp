#include "ExportProgress.h"
#include "PdfText.h"
#include "RecordingDC.h"

#include "reportengine/BaseView.h"
#include "reportengine/ExportFileDialog.h"
#include "reportengine/LetGo.h"
#include "reportengine/PrintDialogs.h"
#include "reportengine/PrintPreviewDlg.h"
#include "reportengine/PrivateFile.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportHost.h"
#include "reportengine/ReportReading.h"

#include "platform/files/OpenDatabaseFiles.h"
#include "platform/ui/AwayFromWindow.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileChooser.h"
#include "testsupport/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kRepeat = QString(ReportFormat::kRepeatMarker);

// The permission bits of a file or directory.
int Mode(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The application's side of the engine, as a test sets it: a private directory of its
// own, a company name, and print preview and the print dialog writing PDF files.
class TestHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return privateDir; }
    QString CompanyName() const override { return u"Kestro Test Ltd"_s; }
    bool IsAbsenceUpdateRunning() const override { return absenceUpdateRunning; }
    void ShowHelp(int context) override { help << context; }
    void RunPrintPreview(CBaseView& view) override
    {
        ++previews;
        if (realDialogs)
            return CReportHost::RunPrintPreview(view);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        view.PrintJob(printer, CBaseView::PrintMode::Preview);
    }
    bool RunPrintDialog(QPagedPaintDevice& device, CPrintInfo& info, QWidget* parent) override
    {
        dialogMaxPages << info.GetMaxPage();
        if (realDialogs)
            return CReportHost::RunPrintDialog(device, info, parent);
        auto& printer = dynamic_cast<QPrinter&>(device);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        if (dialogFrom > 0)
            printer.setFromTo(dialogFrom, dialogTo); // as the dialog keeps the pages chosen
        return acceptPrintDialog;
    }

    QString privateDir;
    QString pdfPath;
    // The program's own print dialog and preview, driven as a person uses them.
    bool realDialogs = false;
    bool absenceUpdateRunning = false;
    bool acceptPrintDialog = true;
    // The pages the print dialog chooses; all when 0.
    int dialogFrom = 0;
    int dialogTo = 0;
    int previews = 0;
    QList<int> help;
    QList<int> dialogMaxPages;
};

// A report view that writes every tag and cell prefix of the report file: a heading with
// a second block, data rows whose employee repeats, amounts, bold, section, totals,
// label/value, multi-line caption, second-block, blank and untagged lines.
class CRepSample : public CBaseView {
public:
    enum : int { IDD = 252, IDC_START = 1087, IDC_LEAVERS = 1149 };
    static inline const QString kHeading = u"#C#Emp No ,Name                ,Amount      ,,Notes          ,\n"_s;

    explicit CRepSample(int rows) : CBaseView(IDD), m_rows(rows)
    {
        AddControls({
            CControlSpec(IDC_START, ControlKind::Edit, u"&Start Date:"_s),
            CControlSpec(IDC_LEAVERS, ControlKind::Check, u"Include Leavers"_s),
        });
        AddControls(ReportButtons());
        SetDocumentTitle(u"Sample Report"_s);
        m_nIDHelp = IDD;
    }

    int m_rows;
    int m_bLeavers = 0;
    QString m_start;
    bool m_landscape = false;
    int m_passes = 0;
    QList<bool> m_previewFlags;
    QList<QPageLayout::Orientation> m_orientations;
    QList<CReportRect> m_areas;

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_START, m_start);
        DDX_Check(pDX, IDC_LEAVERS, m_bLeavers);
        if (pDX->m_bSaveAndValidate && !m_start.isEmpty() && !QDate::fromString(m_start, u"dd/MM/yyyy"_s).isValid()) {
            pDX->PrepareEditCtrl(IDC_START);
            AfxMessageBox(u"Invalid date."_s, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }

    bool OnPreparePrinting(CPrintInfo* pInfo) override
    {
        return m_landscape ? OnPreparePrintingLandscape(pInfo) : CBaseView::OnPreparePrinting(pInfo);
    }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        if (m_landscape)
            OnEndPrintingPortrait(pDC, pInfo);
        else
            CBaseView::OnEndPrinting(pDC, pInfo);
    }

    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        if (m_bRegenerate) {
            ++m_passes;
            m_previewFlags << pInfo->m_bPreview;
            if (pInfo->m_pPrinter)
                m_orientations << pInfo->m_pPrinter->pageLayout().orientation();
            m_areas << pInfo->m_rectDraw;
            CReportWriter* file = BeginReport(pDC, pInfo);
            if (!file)
                return;
            QString head = TitleLines() + u"\n#E#Department: <<ALL>>\n"_s;
            if (m_bLeavers)
                head += u"#E#Including Leavers\n"_s;
            WriteText(file, head + u'\n' + kHeading);
            file->SetY(2 * m_nTitleLineHeight + (m_bLeavers ? 2 : 1) * m_nSectionLineHeight + 2 * m_nLineHeight
                       + m_nCaptionLineHeight);
            file->SetRepeatHeader(TitleLines() + u"\n\n"_s + kHeading, 2 * m_nTitleLineHeight + 3 * m_nCaptionLineHeight);
            const int reserve = 4 * m_nFooterLineHeight;
            auto line = [&](const QString& text, int height) {
                file->BreakPageIfFull(0, reserve);
                WriteText(file, text + u'\n');
                file->AddHeight(height);
            };
            double sum = 0;
            for (int i = 1; i <= m_rows; ++i) {
                // Its rows are read as a report's query reads them: an export, which breaks no
                // page, would otherwise give the window no turn until the report is written.
                ReportRowRead();
                // Two rows for each employee: the second marks the employee's cells as repeated.
                const QString repeat = i % 2 == 0 ? kRepeat : QString();
                const double amount = 1000.0 * i + 0.5;
                sum += amount;
                line(u"#L#%1~%2|%1Smith,John|~%3|^Note %2|"_s.arg(repeat).arg((i + 1) / 2).arg(FormatMoney(amount)),
                     m_nLineHeight);
            }
            line(u"#S#Summary \"A\"   "_s, m_nSectionLineHeight);
            line(QString(), m_nLineHeight); // room for the section line's tall text
            line(u"#B#|Total rows|~%1|"_s.arg(m_rows), m_nBoldLineHeight);
            line(u"#O#||<%1|"_s.arg(FormatMoney(sum)), m_nTotalLineHeight);
            line(u"#O#||>%1|"_s.arg(FormatMoney(sum)), m_nTotalLineHeight);
            line(u"#Z#Printed by:|~ADMIN|Rows:|%1|Extra|Six|"_s.arg(m_rows), m_nBoldLineHeight);
            line(u"#M#Emp|No,Full|Name,"_s, 2 * m_nCaptionLineHeight);
            line(u"#2#a|b|"_s, m_nLineHeight);
            line(QString(), m_nLineHeight);
            line(u"Note: 100% of rows|shown|"_s, m_nLineHeight);
            if (!EndReport(pInfo))
                return;
        }
        ContinuePrinting(pDC, pInfo);
    }
};

class ReportView : public testing::Test {
protected:
    void SetUp() override
    {
        m_host.privateDir = m_dir.filePath(u"private"_s);
        m_host.pdfPath = m_dir.filePath(u"report.pdf"_s);
        m_previous = CReportHost::Install(&m_host);
    }
    void TearDown() override
    {
        CReportHost::Install(m_previous);
        CModalDriver::Clear();
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QList<QStringList> PdfPages() const { return PdfPageTexts(Read(m_host.pdfPath)); }
    // A print pass on a recording device with a page of 8 by `height` thousandths of an inch.
    static int Paginate(CBaseView& view, CRecordingDC& dc, int height)
    {
        CPrintInfo info;
        info.m_bPreview = true;
        view.OnPreparePrinting(&info);
        info.m_rectDraw = CReportRect{0, 0, 8000, -height};
        return view.RunPrintLoop(dc, info, [&dc] { dc.NewPage(); });
    }

    QTemporaryDir m_dir;
    TestHost m_host;
    CReportHost* m_previous = nullptr;
};

// ---- writing and paging ---------------------------------------------------------------

TEST_F(ReportView, TheWriterBreaksPagesAndEachPageRepeatsTheTitlesAndHeading)
{
    CRepSample view(20);
    CRecordingDC dc;
    // Recording heights: lines 144, titles 335, sections 239, captions 144, footers 144.
    // Page 1 starts at 1341 and takes rows while y + 576 <= 3000: 8 rows; page 2 starts
    // at the repeated header's 1102 and takes 10.
    const int drawn = Paginate(view, dc, 3000);
    EXPECT_EQ(view.m_passes, 1);
    EXPECT_EQ(view.m_nLineHeight, 144);
    EXPECT_EQ(view.m_nTitleLineHeight, 335);
    ASSERT_GE(view.m_nMaxPage, 3);
    EXPECT_EQ(drawn, view.m_nMaxPage);

    auto dataRows = [&](int page) {
        int rows = 0;
        for (const QString& t : dc.TextsOf(page))
            rows += t.startsWith(u"Note "_s);
        return rows;
    };
    EXPECT_EQ(dataRows(0), 8);
    EXPECT_EQ(dataRows(1), 10);
    const QStringList page1 = dc.TextsOf(0);
    const QStringList page2 = dc.TextsOf(1);
    EXPECT_EQ(page1.mid(0, 3), (QStringList{u"Kestro Test Ltd"_s, u"Sample Report"_s, u"Department: <<ALL>>"_s}));
    EXPECT_EQ(page2.mid(0, 3), (QStringList{u"Kestro Test Ltd"_s, u"Sample Report"_s, u"Emp No "_s}));
    EXPECT_FALSE(page2.contains(u"Department: <<ALL>>"_s));
    EXPECT_TRUE(page1.contains(u"Page 1 of %1"_s.arg(view.m_nMaxPage)));
    EXPECT_TRUE(dc.TextsOf(view.m_nMaxPage - 1).contains(u"Page %1 of %1"_s.arg(view.m_nMaxPage)));
    // A repeated employee is printed once.
    EXPECT_EQ(page1.count(u"Smith,John"_s), 4);

    // Every page after the first starts right after its form feed line.
    const QString& text = view.GetReportText();
    for (int page = 2; page <= view.m_nMaxPage; ++page) {
        const qint64 at = view.m_pageOffsets[page];
        EXPECT_EQ(text.mid(at - 2, 2), u"\f\n"_s) << page;
        EXPECT_TRUE(text.mid(at).startsWith(u"#T#Kestro Test Ltd\n#T#Sample Report\n\n\n"_s + CRepSample::kHeading)) << page;
    }

    // Paging back and forth draws from the report already written.
    CPrintInfo again;
    again.m_nCurPage = 2;
    again.SetMaxPage(view.m_nMaxPage);
    again.m_rectDraw = CReportRect{0, 0, 8000, -3000};
    CRecordingDC second;
    view.OnPrint(&second, &again);
    EXPECT_EQ(view.m_passes, 1);
    EXPECT_EQ(second.TextsOf(0), page2);
}

TEST_F(ReportView, ReportsThatFitOnAPageHaveNoFormFeed)
{
    CRepSample view(2);
    CRecordingDC dc;
    EXPECT_EQ(Paginate(view, dc, 10000), 1);
    EXPECT_EQ(view.m_nMaxPage, 1);
    EXPECT_FALSE(view.GetReportText().contains(ReportFormat::kFormFeed));
    EXPECT_TRUE(dc.TextsOf(0).contains(u"Page 1 of 1"_s));
    EXPECT_TRUE(dc.TextsOf(0).contains(QDate::currentDate().toString(u"dd/MM/yyyy"_s)));
    // Amounts are printed in the regional format.
    EXPECT_TRUE(view.GetReportText().contains(u"|~1,000.50|"_s));
}

TEST_F(ReportView, EachViewDrawsItsOwnReport)
{
    CRepSample first(2);
    CRepSample second(3);
    CRecordingDC dc1;
    CRecordingDC dc2;
    Paginate(first, dc1, 10000);
    Paginate(second, dc2, 10000);
    CPrintInfo info;
    info.SetMaxPage(1);
    info.m_rectDraw = CReportRect{0, 0, 8000, -10000};
    CRecordingDC again;
    first.PrintPage(&again, &info);
    EXPECT_EQ(again.TextsOf(0), dc1.TextsOf(0));
}

TEST_F(ReportView, NothingIsDrawnOnTheFormsOwnWindowOrWithoutAReport)
{
    CRepSample view(2);
    CPrintInfo info;
    CRecordingDC screen(false);
    view.PrintPage(&screen, &info);
    EXPECT_TRUE(screen.texts.isEmpty());

    ScriptedMessages messages;
    CRecordingDC printer;
    view.PrintPage(&printer, &info);
    EXPECT_EQ(messages.Texts(), QStringList{kCouldNotOpenReportFile});
    EXPECT_TRUE(printer.texts.isEmpty());
}

// ---- preview and print ---------------------------------------------------------------

TEST_F(ReportView, PrintOpensThePreviewWhosePagesCanBeReadBack)
{
    CRepSample view(150);
    view.OnInitialUpdate();
    view.Click(IDOK);
    EXPECT_EQ(m_host.previews, 0); // posted: the button's own handling ends first
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(m_host.previews, 1);
    EXPECT_EQ(view.m_previewFlags, QList<bool>{true});

    const QList<QStringList> pages = PdfPages();
    ASSERT_GE(view.m_nMaxPage, 2);
    ASSERT_EQ(pages.size(), view.m_nMaxPage);
    const QStringList& first = pages[0];
    EXPECT_EQ(first.mid(0, 3), (QStringList{u"Kestro Test Ltd"_s, u"Sample Report"_s, u"Department: <<ALL>>"_s}));
    EXPECT_TRUE(first.contains(u"Emp No "_s));
    EXPECT_TRUE(first.contains(u"1,000.50"_s));
    EXPECT_TRUE(first.contains(u"Page 1 of %1"_s.arg(view.m_nMaxPage)));
    EXPECT_TRUE(first.contains(QDate::currentDate().toString(u"dd/MM/yyyy"_s)));
    EXPECT_FALSE(pages[1].contains(u"Department: <<ALL>>"_s));
    EXPECT_EQ(pages[1].mid(0, 2), (QStringList{u"Kestro Test Ltd"_s, u"Sample Report"_s}));
    const QStringList& last = pages.last();
    EXPECT_TRUE(last.contains(u"Summary \"A\"   "_s));
    EXPECT_TRUE(last.contains(u"Page %1 of %1"_s.arg(view.m_nMaxPage)));
    int names = 0;
    int rows = 0;
    for (const QString& t : first) {
        names += t == u"Smith,John"_s;
        rows += t.startsWith(u"Note "_s);
    }
    EXPECT_EQ(names * 2, rows + rows % 2);
}

TEST_F(ReportView, ThePreviewDialogsPageRequestsRunThePrintPass)
{
    CRepSample view(150);
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &view,
                     [&view](QPrinter* target) { view.PrintJob(*target, CBaseView::PrintMode::FromPreview); });
    preview.updatePreview();
    EXPECT_EQ(view.m_passes, 1);
    EXPECT_EQ(view.m_previewFlags, QList<bool>{true});
    EXPECT_GE(view.m_nMaxPage, 2);
    EXPECT_EQ(preview.pageCount(), view.m_nMaxPage);
}

// The program's own preview, run as the menu runs it, looked at once it shows by `look`
// (queued from inside its window's events), and closed by `look` or after it.
void RunProgramPreview(TestHost& base, CBaseView& view, const std::function<void(CPrintPreviewDlg&)>& look)
{
    // The test's host in all but the preview, which is the program's own.
    class CProgramPreviewHost : public TestHost {
    public:
        explicit CProgramPreviewHost(TestHost& base) : m_base(base) { }
        void RunPrintPreview(CBaseView& target) override { CReportHost::RunPrintPreview(target); }
        bool RunPrintDialog(QPagedPaintDevice& device, CPrintInfo& info, QWidget* parent) override
        {
            return m_base.RunPrintDialog(device, info, parent);
        }
        TestHost& m_base;
    } host(base);
    host.privateDir = base.privateDir;
    host.pdfPath = base.pdfPath;
    CReportHost* previous = CReportHost::Install(&host);
    bool looked = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            auto* dialog = dynamic_cast<CPrintPreviewDlg*>(QApplication::activeModalWidget());
            looked = true;
            if (!dialog) {
                ADD_FAILURE() << "the preview is not the dialog shown";
                if (QWidget* shown = QApplication::activeModalWidget())
                    shown->close();
                return;
            }
            look(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        },
        Qt::QueuedConnection);
    view.DoCommand(CBaseView::ID_FILE_PRINT_PREVIEW);
    CReportHost::Install(previous);
    EXPECT_TRUE(looked) << "no preview was shown";
}

// Lets the preview's own events run until its report is written (a bounded wait).
bool WaitUntilWritten(CPrintPreviewDlg& dialog)
{
    for (int i = 0; i < 10000 && dialog.IsWriting(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return !dialog.IsWriting();
}

// The preview opens at the page's width, where the report can be read, with its first page:
// of a long report only the pages in sight are drawn, wherever the person goes in it; the
// pages show what prints, and printing from the preview prints what a print does.
TEST_F(ReportView, ThePreviewShowsItsFirstPageAtThePagesWidthAndDrawsOnlyThePagesInSight)
{
    CRepSample view(3000);
    view.resize(640, 480);
    int pages = 0;
    RunProgramPreview(m_host, view, [&](CPrintPreviewDlg& dialog) {
        ASSERT_TRUE(WaitUntilWritten(dialog));
        QApplication::processEvents();
        pages = dialog.PageCount();
        EXPECT_EQ(pages, view.m_nMaxPage);
        EXPECT_GE(pages, 30);
        EXPECT_EQ(dialog.ZoomMode(), CPrintPreviewDlg::Zoom::FitWidth);
        EXPECT_EQ(dialog.CurrentPage(), 1);
        EXPECT_LE(dialog.PagesDrawn(), 3) << "pages out of sight were drawn";
        const double width = dialog.Scale();
        dialog.SetZoom(CPrintPreviewDlg::Zoom::WholePage);
        EXPECT_GT(width, dialog.Scale()) << "the page at its width is shown larger than whole";
        dialog.SetZoom(CPrintPreviewDlg::Zoom::FitWidth);

        const int before = dialog.PagesDrawn();
        dialog.GoToPage(pages);
        QApplication::processEvents();
        EXPECT_EQ(dialog.CurrentPage(), pages);
        EXPECT_LE(dialog.PagesDrawn() - before, 3);
        // The last page is drawn, not blank: its lines darken some of its pixels.
        const QImage last = dialog.PageImage(pages);
        bool inked = false;
        for (int y = 0; y < last.height() && !inked; y += 2)
            for (int x = 0; x < last.width() && !inked; ++x)
                inked = qGray(last.pixel(x, y)) < 128;
        EXPECT_TRUE(inked);

        dialog.Print();
        EXPECT_FALSE(dialog.isVisible()) << "printing closes the preview";
    });
    ASSERT_GE(pages, 30);
    EXPECT_EQ(m_host.dialogMaxPages, QList<int>{pages});
    // One pass wrote the preview's report, one the print's, as a print from the menu does.
    EXPECT_EQ(view.m_previewFlags, (QList<bool>{true, false}));
    const QList<QStringList> fromPreview = PdfPages();
    QFile::remove(m_host.pdfPath);
    view.OnFilePrint();
    EXPECT_EQ(fromPreview, PdfPages());
    EXPECT_EQ(fromPreview.size(), pages);
}

// A page drawn again once it has gone from sight is drawn on the memory of other pages gone
// from sight: it shows itself alone, as it was drawn the first time.
TEST_F(ReportView, APageDrawnOnTheMemoryOfAnotherShowsItselfAlone)
{
    CRepSample view(3000);
    view.resize(640, 480);
    RunProgramPreview(m_host, view, [&](CPrintPreviewDlg& dialog) {
        ASSERT_TRUE(WaitUntilWritten(dialog));
        const int pages = dialog.PageCount();
        ASSERT_GE(pages, 30);
        const QImage last = dialog.PageImage(pages).copy();
        // Enough pages drawn for the last one's drawing to be let go and its memory taken.
        for (int page = 1; page < pages; ++page)
            dialog.PageImage(page);
        ASSERT_EQ(dialog.PageImageAtHand(pages), nullptr) << "the last page is still at hand";
        EXPECT_EQ(dialog.PageImage(pages), last);
    });
}

// While a long report is written the preview answers between its pages with its progress,
// and its Cancel stops the writer: no report is left, and the next preview writes it whole.
TEST_F(ReportView, ThePreviewAnswersWhileItsReportIsWrittenAndCanBeCancelled)
{
    CRepSample view(400000);
    bool answeredWhileWriting = false;
    RunProgramPreview(m_host, view, [&](CPrintPreviewDlg& dialog) {
        // Queued behind the writer's start: runs only if the window answers while it writes.
        QMetaObject::invokeMethod(
            qApp,
            [&answeredWhileWriting, &dialog, &view] {
                answeredWhileWriting = dialog.IsWriting() && view.m_nMaxPage > 1;
                auto* cancel = dialog.findChild<QPushButton*>();
                ASSERT_NE(cancel, nullptr);
                EXPECT_EQ(cancel->text(), u"Cancel"_s);
                cancel->click();
            },
            Qt::QueuedConnection);
        EXPECT_TRUE(dialog.IsWriting());
        ASSERT_TRUE(WaitUntilWritten(dialog));
        EXPECT_FALSE(dialog.isVisible()) << "a cancelled preview closes";
        EXPECT_EQ(dialog.PageCount(), 0);
    });
    EXPECT_TRUE(answeredWhileWriting);
    EXPECT_FALSE(view.HasReport());
    EXPECT_EQ(QDir(m_host.privateDir).entryList(QDir::Files), QStringList()) << "no part of a report file is left";

    view.m_rows = 300;
    RunProgramPreview(m_host, view, [&](CPrintPreviewDlg& dialog) {
        ASSERT_TRUE(WaitUntilWritten(dialog));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.PageCount(), view.m_nMaxPage);
    });
    EXPECT_TRUE(view.HasReport());
}

// A report whose file cannot be opened says so once, and leaves no empty preview open.
TEST_F(ReportView, APreviewWhoseReportFileCannotBeOpenedClosesOnceItSaysSo)
{
    QFile::link(m_dir.path(), m_host.privateDir); // a link in place of the directory is refused
    CRepSample view(2);
    ScriptedMessages messages;
    RunProgramPreview(m_host, view, [&](CPrintPreviewDlg& dialog) {
        ASSERT_TRUE(WaitUntilWritten(dialog));
        EXPECT_FALSE(dialog.isVisible()) << "an empty preview is left open";
        EXPECT_EQ(dialog.PageCount(), 0);
    });
    EXPECT_EQ(messages.Texts(), QStringList{kCouldNotOpenReportFile});
    EXPECT_FALSE(view.HasReport());

    // Once the file can be written, the next preview shows the report.
    QFile::remove(m_host.privateDir);
    RunProgramPreview(m_host, view, [&](CPrintPreviewDlg& dialog) {
        ASSERT_TRUE(WaitUntilWritten(dialog));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.PageCount(), view.m_nMaxPage);
    });
    EXPECT_TRUE(view.HasReport());
    EXPECT_EQ(messages.Texts().size(), 1);
}

// The pages a long report has written show while the rest is written, and can be gone through;
// each is the page that prints but for its footer, which says the page count once the report
// is written, when the pages in sight are drawn again. Printing waits for the whole report.
TEST_F(ReportView, ThePagesWrittenShowWhileTheRestIsWrittenAndTakeThePageCountOnceItIs)
{
    CRepSample view(200000);
    RunProgramPreview(m_host, view, [&](CPrintPreviewDlg& dialog) {
        QImage draft;
        int shownWhileWriting = 0;
        bool printableWhileWriting = true;
        bool wentToTheLastWritten = false;
        // A turn of the window's events while the writer runs between its pages.
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!draft.isNull() || !dialog.IsWriting() || dialog.PagesShown() < 1)
                return;
            if (dialog.PagesShown() < 3) {
                // A person who reads to the last page shown is shown the pages written since at
                // the writer's next turn; otherwise a few pages may stand for a quarter second,
                // and a fast machine writes the whole report within it.
                dialog.GoToPage(dialog.PagesShown());
                return;
            }
            shownWhileWriting = dialog.PagesShown();
            const auto actions = dialog.findChildren<QAction*>();
            const auto print =
                std::find_if(actions.begin(), actions.end(), [](const QAction* a) { return a->text() == u"&Print..."_s; });
            printableWhileWriting = print == actions.end() || (*print)->isEnabled();
            dialog.GoToPage(shownWhileWriting + 10);
            wentToTheLastWritten = dialog.CurrentPage() == shownWhileWriting;
            dialog.GoToPage(2);
            draft = dialog.PageImage(2);
        });
        look.start();
        ASSERT_TRUE(WaitUntilWritten(dialog));
        look.stop();
        ASSERT_FALSE(draft.isNull()) << "no page showed before the whole report was written";
        EXPECT_GT(dialog.DraftsDrawn(), 0);
        EXPECT_LT(shownWhileWriting, dialog.PageCount());
        EXPECT_EQ(dialog.PagesShown(), dialog.PageCount());
        EXPECT_FALSE(printableWhileWriting);
        EXPECT_TRUE(wentToTheLastWritten);
        QApplication::processEvents();
        const QImage printed = dialog.PageImage(2);
        ASSERT_EQ(draft.size(), printed.size());
        // The footer stands in the last few hundredths of the page; all above it is the same.
        const int footerTop = printed.height() * 9 / 10;
        EXPECT_EQ(draft.copy(0, 0, draft.width(), footerTop), printed.copy(0, 0, printed.width(), footerTop));
        EXPECT_NE(draft.copy(0, footerTop, draft.width(), draft.height() - footerTop),
                  printed.copy(0, footerTop, printed.width(), printed.height() - footerTop))
            << "the footer did not take the page count";
    });
}

TEST_F(ReportView, PreviewIsRefusedWhileTheAbsenceUpdateRuns)
{
    CRepSample view(2);
    m_host.absenceUpdateRunning = true;
    ScriptedMessages messages;
    view.DoCommand(CBaseView::ID_FILE_PRINT_PREVIEW); // the menu's command
    EXPECT_EQ(messages.Texts(), QStringList{kPreviewRefused});
    EXPECT_EQ(m_host.previews, 0);
}

TEST_F(ReportView, AFormThatFailsItsChecksIsNeitherPreviewedNorExported)
{
    CRepSample view(2);
    view.SetDlgItemText(CRepSample::IDC_START, u"31/02/2024"_s);
    ScriptedMessages messages;
    view.OnFilePrintPreview();
    view.Click(CBaseView::IDC_EXPORT);
    EXPECT_EQ(messages.Texts(), (QStringList{u"Invalid date."_s, u"Invalid date."_s}));
    EXPECT_EQ(view.GetFailedControl(), int(CRepSample::IDC_START));
    EXPECT_EQ(m_host.previews, 0);
    EXPECT_EQ(view.m_passes, 0);
}

TEST_F(ReportView, PrintingAsksThePrintDialogAndWritesAgain)
{
    CRepSample view(150);
    view.OnFilePrint();
    EXPECT_EQ(m_host.dialogMaxPages, QList<int>{CPrintInfo::kUnknownPageCount});
    EXPECT_EQ(view.m_previewFlags, QList<bool>{false});
    EXPECT_EQ(PdfPages().size(), view.m_nMaxPage);
    view.OnFilePrint();
    EXPECT_EQ(view.m_passes, 2);
    EXPECT_EQ(m_host.dialogMaxPages.last(), view.m_nMaxPage);

    m_host.acceptPrintDialog = false;
    QFile::remove(m_host.pdfPath);
    view.OnFilePrint();
    EXPECT_EQ(view.m_passes, 2);
    EXPECT_FALSE(QFile::exists(m_host.pdfPath));
}

// The pages chosen in the print dialog are the ones printed, numbered as in the whole report.
TEST_F(ReportView, OnlyThePagesChosenInThePrintDialogArePrinted)
{
    CRepSample view(400);
    view.OnFilePrint();
    const int pagesInAll = view.m_nMaxPage;
    ASSERT_GE(pagesInAll, 4);
    m_host.dialogFrom = 2;
    m_host.dialogTo = 3;
    view.OnFilePrint();
    const QList<QStringList> pages = PdfPages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(u"Page 2 of %1"_s.arg(pagesInAll)));
    EXPECT_TRUE(pages[1].contains(u"Page 3 of %1"_s.arg(pagesInAll)));
}

TEST_F(ReportView, ALandscapeReportTurnsThePrinterAndLeavesItPortrait)
{
    CRepSample view(2);
    view.m_landscape = true;
    m_host.SetPrinterOrientation(QPageLayout::Landscape);
    view.OnFilePrintPreview();
    ASSERT_EQ(view.m_orientations.size(), 1);
    EXPECT_EQ(view.m_orientations[0], QPageLayout::Landscape);
    EXPECT_GT(view.m_areas[0].Width(), -view.m_areas[0].bottom);
    EXPECT_EQ(m_host.PrinterOrientation(), QPageLayout::Portrait);

    CRepSample portrait(2);
    portrait.OnFilePrintPreview();
    EXPECT_EQ(portrait.m_orientations, QList<QPageLayout::Orientation>{QPageLayout::Portrait});
    EXPECT_LT(portrait.m_areas[0].Width(), -portrait.m_areas[0].bottom);
}

// ---- the report file --------------------------------------------------------------------

TEST_F(ReportView, TheReportFileIsPrivateAndHoldsTheLastReport)
{
    QDir().mkpath(m_host.privateDir);
    ::chmod(QFile::encodeName(m_host.privateDir).constData(), 0777); // open to all
    const QString decoy = Path(u"decoy.txt"_s);
    QFile(decoy).open(QIODevice::WriteOnly);
    QFile::link(decoy, m_host.privateDir + u"/qx.rpt"_s);

    CRepSample view(4);
    view.OnFilePrintPreview();
    const QString file = m_host.privateDir + u"/qx.rpt"_s;
    const QFileInfo info(file);
    EXPECT_FALSE(info.isSymLink());
    EXPECT_EQ(Read(decoy), QByteArray()); // the link was replaced, not written through
    EXPECT_EQ(Mode(file), 0600);
    EXPECT_EQ(Mode(m_host.privateDir), 0700);
    const QByteArray bytes = Read(file);
    EXPECT_EQ(bytes, EncodeReportFile(view.GetReportText()));
    EXPECT_TRUE(bytes.contains("#L#\xC2\xAC~1|\xC2\xACSmith,John|"));
    // Nothing else is left behind.
    EXPECT_EQ(QDir(m_host.privateDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"qx.rpt"_s});
}

TEST_F(ReportView, AReportWrittenAgainReplacesTheFileOfTheLastOneWhole)
{
    const QString file = m_host.privateDir + u"/qx.rpt"_s;
    CRepSample first(4);
    first.OnFilePrintPreview();
    // A reader that has the last report open keeps reading it whole.
    QFile reader(file);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    const QByteArray before = EncodeReportFile(first.GetReportText());

    CRepSample second(1);
    second.OnFilePrintPreview();
    ASSERT_NE(second.GetReportText(), first.GetReportText());
    EXPECT_EQ(Read(file), EncodeReportFile(second.GetReportText()));
    EXPECT_EQ(Mode(file), 0600);
    EXPECT_EQ(reader.readAll(), before);
    EXPECT_EQ(QDir(m_host.privateDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"qx.rpt"_s});
}

TEST_F(ReportView, AReportFileThatCannotBeOpenedStopsTheReportUntilItCan)
{
    QFile::link(m_dir.path(), m_host.privateDir); // a link in place of the directory is refused
    CRepSample view(2);
    {
        ScriptedMessages messages;
        CRecordingDC dc;
        EXPECT_EQ(Paginate(view, dc, 10000), 1);
        EXPECT_EQ(messages.Texts(), QStringList{kCouldNotOpenReportFile});
        EXPECT_TRUE(dc.texts.isEmpty());
        EXPECT_TRUE(view.m_bRegenerate);
    }
    QFile::remove(m_host.privateDir);
    CRecordingDC dc;
    CPrintInfo info;
    info.m_rectDraw = CReportRect{0, 0, 8000, -10000};
    view.RunPrintLoop(dc, info);
    EXPECT_EQ(view.m_passes, 2);
    EXPECT_TRUE(dc.TextsOf(0).contains(u"Sample Report"_s));
    EXPECT_FALSE(view.m_bRegenerate);
}

TEST(PrivateDirectory, OnlyAPlainDirectoryOfTheUsersOwnWillDo)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(u"a/b/private"_s);
    EXPECT_TRUE(EnsurePrivateDirectory(fresh));
    EXPECT_EQ(Mode(fresh), 0700);
    QFile(dir.filePath(u"plain"_s)).open(QIODevice::WriteOnly);
    EXPECT_FALSE(EnsurePrivateDirectory(dir.filePath(u"plain"_s)));
    QFile::link(fresh, dir.filePath(u"link"_s));
    EXPECT_FALSE(EnsurePrivateDirectory(dir.filePath(u"link"_s)));
    EXPECT_FALSE(EnsurePrivateDirectory(QString()));

    CPrivateFile file;
    ASSERT_TRUE(file.Open(fresh, u"x.txt"_s));
    file.Discard(); // an abandoned file leaves nothing behind
    EXPECT_TRUE(QDir(fresh).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // A file of the directory: opened where the directory stands, made where it does not,
    // its mode made the user's alone; never through a plain file or a link in its place.
    QDir().mkpath(dir.filePath(u"open"_s));
    QFile::setPermissions(dir.filePath(u"open"_s),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                              | QFileDevice::ExeGroup);
    const struct {
        QString directory;
        bool opens;
    } cases[] = {
        {fresh, true},
        {dir.filePath(u"open"_s), true},
        {dir.filePath(u"c/d/new"_s), true},
        {dir.filePath(u"plain"_s), false},
        {dir.filePath(u"link"_s), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        CPrivateFile written;
        EXPECT_EQ(written.Open(c.directory, u"y.txt"_s), c.opens) << c.directory.toStdString();
        if (!c.opens)
            continue;
        EXPECT_EQ(Mode(c.directory), 0700) << c.directory.toStdString();
        EXPECT_TRUE(written.Commit(QByteArray("y")));
        EXPECT_TRUE(QFileInfo::exists(c.directory + u"/y.txt"_s)) << c.directory.toStdString();
    }
}

// ---- export -----------------------------------------------------------------------------

// The export of CRepSample(2), line by line: "T" lines only with column titles, "E"
// lines only with the selection criteria; {s} is the separator.
const struct {
    const char* needs;
    const char* line;
} kSampleExport[] = {
    {"", ""},
    {"E", "\"Department: <<ALL>>\""},
    {"", ""},
    {"T", "\"Emp No\"{s}\"Name\"{s}\"Amount\"{s}\"\"{s}\"Notes\""},
    {"", "1{s}\"Smith,John\"{s}1000.50{s}\"Note 1\""},
    {"", "1{s}\"Smith,John\"{s}2000.50{s}\"Note 1\""},
    {"", "\"Summary \"\"A\"\"\""},
    {"", ""},
    {"", "\"\"{s}\"Total rows\"{s}2"},
    {"", "\"\"{s}\"\"{s}3001.00"},
    {"", "\"\"{s}\"\"{s}3001.00"},
    {"", "\"Printed by:\"{s}ADMIN{s}\"Rows:\"{s}\"2\"{s}\"Extra\"{s}\"Six\""},
    {"T", "\"Emp No\"{s}\"Full Name\""},
    {"", "\"a\"{s}\"b\""},
    {"", ""},
    {"", "\"e: 100% of rows\"{s}\"shown\""},
};

QByteArray ExpectedSampleExport(bool titles, bool criteria, char separator)
{
    QByteArray expected;
    for (const auto& l : kSampleExport) {
        const QByteArray needs(l.needs);
        if ((needs == "T" && !titles) || (needs == "E" && !criteria))
            continue;
        expected += QByteArray(l.line).replace("{s}", QByteArray(1, separator)) + '\n';
    }
    return expected;
}

TEST_F(ReportView, ExportWritesTheChosenLinesForEachChoiceAndSeparator)
{
    for (int filter = 1; filter <= 2; ++filter) {
        for (int titles = 0; titles <= 1; ++titles) {
            for (int criteria = 0; criteria <= 1; ++criteria) {
                CRepSample view(2);
                CRecordingDC dc;
                Paginate(view, dc, 10000); // a preview first: its report is replaced
                const QString path = Path(u"export-%1%2%3"_s.arg(filter).arg(titles).arg(criteria));
                CModalDriver::Push([&](CDialog& d) {
                    auto& dialog = static_cast<CExportFileDialog&>(d);
                    EXPECT_EQ(dialog.windowTitle(), u"Save Exported Report As"_s);
                    EXPECT_EQ(dialog.IsDlgButtonChecked(CExportFileDialog::IDC_COLUMN_TITLES), 0);
                    EXPECT_EQ(dialog.IsDlgButtonChecked(CExportFileDialog::IDC_CRITERIA), 1);
                    EXPECT_EQ(dialog.Chooser()->nameFilters(),
                              (QStringList{u"Tab-delimited Text (*.txt)"_s, u"Comma separated values (*.csv)"_s}));
                    dialog.SetPathName(path);
                    dialog.SetFilterIndex(filter);
                    if (titles)
                        dialog.Click(CExportFileDialog::IDC_COLUMN_TITLES);
                    if (!criteria)
                        dialog.Click(CExportFileDialog::IDC_CRITERIA);
                    dialog.Click(IDOK);
                });
                view.Click(CBaseView::IDC_EXPORT);
                const QString written = path + (filter == 2 ? u".csv"_s : u".txt"_s);
                EXPECT_EQ(Read(written), ExpectedSampleExport(titles, criteria, filter == 2 ? ',' : '\t'))
                    << "filter " << filter << " titles " << titles << " criteria " << criteria;
                EXPECT_EQ(view.m_passes, 2);
                EXPECT_FALSE(view.m_bExporting);
                EXPECT_TRUE(view.m_bRegenerate); // the next page request writes for its device
                EXPECT_FALSE(CModalDriver::HasScript());
            }
        }
    }
}

TEST_F(ReportView, ExportAsksBeforeReplacingAFileAndCanBeCancelled)
{
    CRepSample view(2);
    const QString path = Path(u"existing.txt"_s);
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("old");
    }
    ScriptedMessages messages;
    messages.Answer(IDNO);
    CModalDriver::Push([&](CDialog& d) {
        auto& dialog = static_cast<CExportFileDialog&>(d);
        dialog.SetPathName(path);
        dialog.Click(IDOK); // "No": the dialog stays
        EXPECT_FALSE(dialog.HasEnded());
        dialog.Click(IDCANCEL);
    });
    view.Click(CBaseView::IDC_EXPORT);
    EXPECT_EQ(messages.Texts(), QStringList{u"%1 already exists.\nDo you want to replace it?"_s.arg(path)});
    EXPECT_EQ(Read(path), QByteArray("old"));
    EXPECT_EQ(view.m_passes, 0);

    CModalDriver::Push([&](CDialog& d) {
        auto& dialog = static_cast<CExportFileDialog&>(d);
        dialog.SetPathName(path);
        dialog.Click(IDOK); // "Yes"
    });
    view.Click(CBaseView::IDC_EXPORT);
    EXPECT_EQ(messages.Texts().size(), 2);
    EXPECT_EQ(Read(path), ExpectedSampleExport(false, true, '\t'));
}

// The files of `folder`, removed ones included, that this process still holds open once the
// threads that give back a file's space have let them go.
QStringList HeldFilesIn(const QString& folder)
{
    QThreadPool::globalInstance()->waitForDone();
    const QString under = QFileInfo(folder).canonicalFilePath() + u'/';
    QStringList held;
    const QStringList fds = QDir(u"/proc/self/fd"_s).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& fd : fds)
        if (const QString file = QFileInfo(u"/proc/self/fd/"_s + fd).symLinkTarget(); file.startsWith(under))
            held << file;
    return held;
}

// A long export shows its progress while the window answers, and its Cancel stops it where it
// is, writing the report or the file: the file that was there stays as it was, nothing half
// written is left beside it or in the private directory (nor held open), and nothing is said.
TEST_F(ReportView, ALongExportShowsItsProgressAndItsCancelLeavesTheFileThatWasThere)
{
    struct Case {
        const char* name;
        QString cancelAt; // the progress said when Cancel is pressed
        int rows;         // the file of a million rows takes several of the window's turns to write
    } cases[] = {
        {"while the report is written", u"Preparing page "_s, 400000},
        {"while the file is written", u"Writing the export file..."_s, 1000000},
    };
    const QString path = Path(u"existing.txt"_s);
    for (const Case& c : cases) {
        CRepSample view(c.rows);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        ScriptedMessages messages;
        CancelWhenSaid cancel{c.cancelAt};
        ExportFromTheButton(view, path, [&cancel] { cancel.Look(); });
        EXPECT_TRUE(cancel.cancelled) << c.name << ": " << cancel.said.join(u" / "_s).toStdString();
        EXPECT_TRUE(cancel.barShown) << c.name;
        EXPECT_EQ(ShownExportProgress(), nullptr) << c.name;
        EXPECT_EQ(messages.Texts(), QStringList{u"%1 already exists.\nDo you want to replace it?"_s.arg(path)}) << c.name;
        EXPECT_EQ(Read(path), QByteArray("old")) << c.name;
        EXPECT_EQ(QDir(m_dir.path()).entryList({u".existing.txt*"_s}, QDir::Files | QDir::Hidden), QStringList{}) << c.name;
        const QStringList privateFiles = QDir(m_host.privateDir).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(privateFiles.isEmpty() || privateFiles == QStringList{u"qx.rpt"_s})
            << c.name << ": " << privateFiles.join(u' ').toStdString();
        EXPECT_EQ(HeldFilesIn(m_dir.path()), QStringList{}) << c.name;
        EXPECT_FALSE(view.m_bExporting) << c.name;
    }
}

// An export long enough to show its progress writes the whole report, as the report reads.
TEST_F(ReportView, AnExportThatShowsItsProgressWritesTheWholeReport)
{
    constexpr int kRows = 200000;
    CRepSample view(kRows);
    const QString path = Path(u"long.txt"_s);
    bool progressShown = false;
    ExportFromTheButton(view, path, [&] {
        if (CReportProgressDlg* progress = ShownExportProgress())
            progressShown = progressShown || progress->Progress().Text().startsWith(u"Preparing page "_s);
    });
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(ShownExportProgress(), nullptr);
    ASSERT_TRUE(view.HasReport());
    const QByteArray written = Read(path);
    EXPECT_EQ(written, CReportExporter::Export(view.GetReportText(), CExportOptions()));
    EXPECT_TRUE(written.contains("\"\"\t\"Total rows\"\t" + QByteArray::number(kRows) + '\n'));
    EXPECT_TRUE(written.startsWith(ExpectedSampleExport(false, true, '\t').left(40)));
}

// A window opened after a longer report's window has closed writes its own report alone: the
// room it takes over holds nothing of the other report, in the export or on the page.
TEST_F(ReportView, AReportAfterALongerOnesWindowClosedHoldsOnlyItsOwnLines)
{
    QString alone;
    {
        CRepSample view(2);
        ASSERT_TRUE(view.ExportTo(Path(u"alone.txt"_s), CExportOptions()));
        alone = view.GetReportText();
    }
    {
        CRepSample longer(5000);
        ASSERT_TRUE(longer.ExportTo(Path(u"longer.txt"_s), CExportOptions()));
        ASSERT_GT(longer.GetReportText().size(), 100 * alone.size());
    }
    CRepSample view(2);
    const QString path = Path(u"after.txt"_s);
    ASSERT_TRUE(view.ExportTo(path, CExportOptions()));
    EXPECT_EQ(Read(path), ExpectedSampleExport(false, true, '\t'));
    EXPECT_EQ(view.GetReportText(), alone);
}

// Forty lines of a million characters: above 32 million in all.
class CRepLong : public CBaseView {
public:
    CRepLong() : CBaseView(1) { }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        if (m_bRegenerate) {
            CReportWriter* file = BeginReport(pDC, pInfo);
            if (!file)
                return;
            const QString line = u"#L#"_s + QString(1 << 20, u'x') + u"|\n"_s;
            for (int i = 0; i < 40; ++i)
                WriteText(file, line);
            if (!EndReport(pInfo))
                return;
        }
        ContinuePrinting(pDC, pInfo);
    }
};

// A long report written again from a new window, after the last one closed, writes into the
// room that window let go, however long the report: its text neither grows step by step nor
// takes fresh memory, which cost more than writing it.
TEST_F(ReportView, ALongReportFromANewWindowWritesIntoTheRoomTheLastWindowLetGo)
{
    const QChar* room = nullptr;
    qsizetype capacity = 0;
    {
        CRepLong view;
        ASSERT_TRUE(view.ExportTo(Path(u"first.txt"_s), CExportOptions()));
        ASSERT_GT(view.GetReportText().size(), 32 * 1024 * 1024);
    }
    // The first window's text took room ahead of what it wrote and gave back the rest as it
    // closed, wherever the allocator then put it; from there on the room stays where it is.
    {
        CRepLong view;
        ASSERT_TRUE(view.ExportTo(Path(u"second.txt"_s), CExportOptions()));
        room = view.GetReportText().constData();
        capacity = view.GetReportText().capacity();
    }
    // Memory of the same size taken meanwhile: had the room been let go, this would take it.
    QString other;
    other.reserve(capacity);
    CRepLong view;
    ASSERT_TRUE(view.ExportTo(Path(u"again.txt"_s), CExportOptions()));
    EXPECT_EQ(view.GetReportText().constData(), room);
    EXPECT_EQ(Read(Path(u"again.txt"_s)), Read(Path(u"first.txt"_s)));
}

// The room a closed window leaves is kept only up to its bound, and given back once no window
// has used it for the time it is kept; a window that uses it puts that time off.
TEST_F(ReportView, TheRoomKeptBetweenWindowsIsBoundedAndGivenBackOnceUnused)
{
    const auto restore = qScopeGuard([] { CBaseView::SetKeptReportRoom(); });
    constexpr qsizetype kLong = 40 << 20;
    // The room a short report's new window writes into: the room kept, when there is one.
    const auto shortReportRoom = [this] {
        CRepSample view(2);
        EXPECT_TRUE(view.ExportTo(Path(u"short.txt"_s), CExportOptions()));
        return view.GetReportText().capacity();
    };
    const auto closeLongReport = [this] {
        CRepLong view;
        EXPECT_TRUE(view.ExportTo(Path(u"long.txt"_s), CExportOptions()));
    };
    struct Case {
        const char* name;
        qsizetype mostBytes;
        int keptMs;
        int waitMs;
        bool kept;
    } cases[] = {
        {"the program's own bound and time", -1, -1, 0, true},
        {"within its bound", qsizetype(256) << 20, 60000, 0, true},
        {"larger than its bound", qsizetype(1) << 20, 60000, 0, false},
        {"unused for longer than it is kept", -1, 50, 400, false},
    };
    for (const Case& c : cases) {
        CBaseView::SetKeptReportRoom(c.mostBytes, c.keptMs);
        closeLongReport();
        QTest::qWait(c.waitMs);
        EXPECT_EQ(shortReportRoom() > kLong, c.kept) << c.name;
    }

    // Used again before its time is out, the room is kept for the whole time from then.
    CBaseView::SetKeptReportRoom(-1, 400);
    closeLongReport();
    QTest::qWait(250);
    EXPECT_GT(shortReportRoom(), kLong);
    QTest::qWait(250);
    EXPECT_GT(shortReportRoom(), kLong);
    QTest::qWait(800);
    EXPECT_LT(shortReportRoom(), kLong);
}

// Closing a window gives its report's memory back on a thread of its own, whether the text
// was the window's (nothing kept) or the room kept from an earlier one that it replaces; the
// room kept is given back so too once unused. The window's thread never waits for the system
// to take back hundreds of megabytes.
TEST_F(ReportView, AClosedWindowsReportIsLetGoOffTheWindowsThread)
{
    const auto restore = qScopeGuard([] { CBaseView::SetKeptReportRoom(); });
    struct Case {
        const char* name;
        qsizetype mostBytes;
        int keptMs;
        int waitMs;
        int letGo; // texts let go on the thread of their own
    } cases[] = {
        {"nothing kept", 0, 60000, 0, 1},
        {"kept, then unused for longer than it is kept", -1, 50, 400, 1},
    };
    for (const Case& c : cases) {
        CBaseView::SetKeptReportRoom(c.mostBytes, c.keptMs);
        WaitForLettingGo();
        const int before = TextsLetGoElsewhere();
        {
            CRepLong view;
            ASSERT_TRUE(view.ExportTo(Path(u"long.txt"_s), CExportOptions()));
        }
        QTest::qWait(c.waitMs);
        WaitForLettingGo();
        EXPECT_GE(TextsLetGoElsewhere() - before, c.letGo) << c.name;
    }
}

TEST_F(ReportView, ExportToAPlaceThatCannotBeWrittenSaysSo)
{
    CRepSample view(2);
    ScriptedMessages messages;
    CExportOptions options;
    EXPECT_FALSE(view.ExportTo(Path(u"missing/folder/out.txt"_s), options));
    EXPECT_EQ(messages.Texts(), QStringList{kCannotOpenExportFile});
    EXPECT_FALSE(view.m_bExporting);
    EXPECT_TRUE(QDir(m_host.privateDir).entryList(QDir::Files | QDir::Hidden).contains(u"qx.rpt"_s));
    EXPECT_EQ(QDir(m_host.privateDir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(ReportView, AnExportReplacesALinkAtItsPathAndIsTheUsersAlone)
{
    // The chosen path is a link to another file: the export takes the link's place and
    // leaves the file it pointed to as it was.
    const QString decoy = Path(u"decoy.txt"_s);
    {
        QFile file(decoy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    const QString path = Path(u"out.txt"_s);
    ASSERT_TRUE(QFile::link(decoy, path));
    CRepSample view(2);
    ScriptedMessages messages;
    ASSERT_TRUE(view.ExportTo(path, CExportOptions()));
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(Read(decoy), QByteArray("keep"));
    EXPECT_EQ(Read(path), ExpectedSampleExport(false, true, '\t'));
    EXPECT_EQ(Mode(path), 0600);
    // Nothing else is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList({u".out.txt.part-*"_s}, QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(ReportView, AnExportRemovesWhatAKilledExportOfTheSameFileLeftButNoRunningOnes)
{
    // A write killed part way may leave its hidden temporary beside the file; the next export of
    // the same file takes it away. One that a running write still holds, another file's, and
    // a link of the same pattern stay.
    const QString path = Path(u"out.txt"_s);
    // An export killed (kill -9) while it writes.
    const pid_t child = ::fork();
    if (child == 0) {
        WriteExportFile(path, [](const std::function<bool(QByteArrayView)>& sink) {
            sink("half of it");
            ::raise(SIGKILL);
            return true;
        });
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // Where the file system gives temporaries no name until they are complete, nothing is left;
    // elsewhere its temporary is, named as the writer names it, as these are.
    const auto plant = [this](const QString& name) {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("half");
    };
    plant(u".out.txt.part-Ab3xYz"_s);
    plant(u".out.txt.part-Qr7TuV-previous"_s);
    plant(u".other.txt.part-Ab3xYz"_s);
    plant(u"out.txt.part-Ab3xYz"_s); // not hidden: not a temporary
    plant(u".out.txt.part-toolong"_s);
    QFile held(Path(u".out.txt.part-Held01"_s));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    HoldExportTemporary(held.handle());
    const QString decoy = Path(u"decoy"_s);
    plant(u"decoy"_s);
    ASSERT_TRUE(QFile::link(decoy, Path(u".out.txt.part-Link01"_s)));

    CRepSample view(2);
    ScriptedMessages messages;
    ASSERT_TRUE(view.ExportTo(path, CExportOptions()));
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_EQ(Read(path), ExpectedSampleExport(false, true, '\t'));
    QStringList left = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.sort();
    EXPECT_EQ(left,
              (QStringList{u".other.txt.part-Ab3xYz"_s, u".out.txt.part-Held01"_s, u".out.txt.part-Link01"_s,
                           u".out.txt.part-toolong"_s, u"decoy"_s, u"out.txt"_s, u"out.txt.part-Ab3xYz"_s}));
    EXPECT_EQ(Read(decoy), QByteArray("half"));
}

// ---- printing to a file --------------------------------------------------------------------

// Rows enough that printing them to a file takes many of the window's turns.
constexpr int kLongPrintRows = 60000;

// Whether a thread of this process goes by `name`, as the system lists its threads.
bool ThreadRunning(const QByteArray& name)
{
    const QStringList tasks = QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile comm(u"/proc/self/task/%1/comm"_s.arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            return true;
    }
    return false;
}

// How far this process has read the file `path` through a descriptor open on it, as the system
// keeps the descriptor's position; -1 when none is open on it.
qint64 ReadPosition(const QString& path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    const QStringList fds = QDir(u"/proc/self/fd"_s).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& fd : fds) {
        if (QFileInfo(u"/proc/self/fd/"_s + fd).symLinkTarget() != file)
            continue;
        QFile info(u"/proc/self/fdinfo/"_s + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("pos:"))
                return line.mid(4).trimmed().toLongLong();
    }
    return -1;
}

// A window that draws text, counting its paints.
class TextWitness : public QLabel {
public:
    TextWitness() : QLabel(u"Witness"_s) { }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        QLabel::paintEvent(event);
    }
};

// At each turn the window takes: whether the print's file is being ended on a thread of its own
// then, and whether a window drawing text was painted meanwhile (it must not be: the file's end
// embeds the glyphs of the fonts the window's text is drawn with).
struct FileEndWatch {
    TextWitness witness;
    int turnsWhileEnding = 0;
    int paintedWhileEnding = 0;
    int paintsWhenLastHeld = 0; // its paints at the last turn while the file was ended

    FileEndWatch() { witness.show(); }
    // The file's end is what the window's paints are held for; its thread, which may still be
    // seen for a moment once the hold is gone, must be there too.
    void Look()
    {
        if (!WindowPaintsHeld() || !ThreadRunning("Print file end"))
            return;
        ++turnsWhileEnding;
        const int before = witness.paints;
        witness.repaint();
        paintedWhileEnding += witness.paints - before;
        paintsWhenLastHeld = witness.paints;
    }
};

// A stand-in for the open database's file, registered as the connection registers its own.
class OpenDatabaseFile {
public:
    explicit OpenDatabaseFile(const QString& path) : m_path(path)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(kContent);
        OpenDatabaseFiles::Add(path);
    }
    ~OpenDatabaseFile() { OpenDatabaseFiles::Remove(m_path); }
    static inline const QByteArray kContent = QByteArrayLiteral("SQLite format 3\0 the rows");

private:
    QString m_path;
};

TEST_F(ReportView, PrintingToAFileRefusesTheDatabaseByAnyNameAndWritesThroughTheExportWriter)
{
    m_host.realDialogs = true;
    const QString database = Path(u"Personnel.sqlite"_s);
    const OpenDatabaseFile open(database);
    const QString wal = database + u"-wal"_s;
    QFile(wal).open(QIODevice::WriteOnly);
    const QString link = Path(u"report-link.pdf"_s);
    ASSERT_TRUE(QFile::link(database, link));
    // A link where the PDF goes, to a file of the user's that must stay as it was.
    const QString decoy = Path(u"decoy.txt"_s);
    {
        QFile file(decoy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    const QString pdf = Path(u"report.pdf"_s);
    ASSERT_TRUE(QFile::link(decoy, pdf));

    CRepSample view(150);
    ScriptedMessages messages;
    messages.Answer(IDYES); // to "already exists ... overwrite?"
    CModalDriver::Push([&](CDialog& dialog) {
        for (const QString& refused : {database, wal, link}) {
            PrintToFileIn(dialog, refused);
            EXPECT_FALSE(dialog.HasEnded()) << refused.toStdString();
        }
        PrintToFileIn(dialog, pdf);
        EXPECT_TRUE(dialog.HasEnded());
    });
    view.OnFilePrint();
    EXPECT_FALSE(CModalDriver::HasScript());
    EXPECT_EQ(messages.Texts(),
              (QStringList{DatabaseFileRefusalText(database), DatabaseFileRefusalText(wal), DatabaseFileRefusalText(link),
                           u"%1 already exists.\nDo you want to overwrite it?"_s.arg(pdf)}));
    EXPECT_EQ(Read(database), OpenDatabaseFile::kContent);
    EXPECT_EQ(Read(decoy), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(pdf).isSymLink());
    EXPECT_EQ(Mode(pdf), 0600);
    EXPECT_EQ(PdfPageTexts(Read(pdf)).size(), view.m_nMaxPage);
    // Only the report file is left in the private directory, nothing beside the PDF.
    EXPECT_EQ(QDir(m_host.privateDir).entryList(QDir::Files | QDir::Hidden), QStringList{u"qx.rpt"_s});
    EXPECT_EQ(QDir(m_dir.path()).entryList({u".report.pdf.*"_s}, QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(ReportView, ThePrintDialogsBrowseButtonOpensTheProgramsChooser)
{
    m_host.realDialogs = true;
    const QString pdf = Path(u"chosen.pdf"_s);
    CRepSample view(2);
    ScriptedMessages messages;
    bool chooserShown = false;
    CModalDriver::Push([&](CDialog& dialog) {
        auto& print = dynamic_cast<CPrintDlg&>(dialog);
        ASSERT_EQ(print.OutputFile()->completer(), nullptr) << "no completer reads the folders' files";
        CModalDriver::Push([&](CDialog& chooser) {
            chooserShown = dynamic_cast<CFileChooserDlg*>(&chooser) != nullptr;
            ASSERT_TRUE(chooserShown);
            static_cast<CFileChooserDlg&>(chooser).SetPathName(pdf);
            chooser.EndDialog(IDOK);
        });
        auto* browse = print.PrintDialog()->findChild<QToolButton*>(u"fileBrowser"_s);
        ASSERT_NE(browse, nullptr);
        browse->click();
        EXPECT_EQ(print.OutputFile()->text(), pdf);
        EXPECT_EQ(print.Printers()->currentText(), u"Print to File (PDF)"_s);
        print.Print();
    });
    view.OnFilePrint();
    EXPECT_TRUE(chooserShown);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QFileDialog*>(window), nullptr) << "Qt's own file dialog was made";
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_EQ(Mode(pdf), 0600);
    EXPECT_EQ(PdfPageTexts(Read(pdf)).size(), view.m_nMaxPage);
}

// A name without an extension is printed to that name with ".pdf", whichever way it was
// given: typed in Print to File's chooser, under "PDF files", then Print; or typed into the
// print dialog's Output file field, then Enter there, which prints (and opens nothing else,
// such as the printer's properties).
TEST_F(ReportView, PrintToFileGivesABareNameThePdfExtension)
{
    m_host.realDialogs = true;
    const auto inTheChooser = [](CPrintDlg& print, const QString& typed) {
        CModalDriver::Push([&typed](CDialog& chooser) {
            auto& files = dynamic_cast<CFileChooserDlg&>(chooser);
            EXPECT_EQ(files.SelectedFilter(), u"PDF files (*.pdf)"_s);
            files.SetPathName(typed);
            chooser.Click(IDOK);
        });
        auto* browse = print.PrintDialog()->findChild<QToolButton*>(u"fileBrowser"_s);
        ASSERT_NE(browse, nullptr);
        browse->click();
        EXPECT_EQ(print.OutputFile()->text(), typed + u".pdf"_s);
        print.Print();
    };
    const auto inTheFieldThenEnter = [](CPrintDlg& print, const QString& typed) {
        print.ChoosePrinter(u"Print to File (PDF)"_s);
        QLineEdit* field = print.OutputFile();
        ASSERT_TRUE(field && field->isEnabled());
        print.show();
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, typed);
        // The button Enter presses is Print (another would open its own dialog and wait there).
        auto* buttons = print.PrintDialog()->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(buttons, nullptr);
        QPushButton* pressed = nullptr;
        for (QPushButton* button : print.PrintDialog()->findChildren<QPushButton*>())
            if (!pressed && button->isDefault() && button->isVisible())
                pressed = button;
        ASSERT_EQ(pressed, buttons->button(QDialogButtonBox::Ok)) << (pressed ? pressed->text().toStdString() : "no button");
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(print.HasEnded()) << "Enter in the field did not print";
    };
    const std::pair<const char*, std::function<void(CPrintDlg&, const QString&)>> ways[] = {
        {"chooser", inTheChooser}, {"field and Enter", inTheFieldThenEnter}};
    for (const auto& [way, give] : ways) {
        SCOPED_TRACE(way);
        const QString typed = Path(u"phone-list-"_s + QString::fromLatin1(way).replace(u' ', u'-'));
        const QString pdf = typed + u".pdf"_s;
        CRepSample view(2);
        ScriptedMessages messages;
        CModalDriver::Push([&](CDialog& dialog) { give(dynamic_cast<CPrintDlg&>(dialog), typed); });
        view.OnFilePrint();
        EXPECT_FALSE(CModalDriver::HasScript());
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
        EXPECT_FALSE(QFileInfo::exists(typed));
        EXPECT_EQ(PdfPageTexts(Read(pdf)).size(), view.m_nMaxPage);
    }
}

// The preview's Print goes the way File > Print goes: the program's print dialog, whose file
// passes the gate, then the file checked again and written by the export writer. A print that
// could not be made leaves the preview open with its report written again.
TEST_F(ReportView, ThePreviewsPrintAsksTheProgramsPrintDialogAndWritesThroughTheGate)
{
    const QString database = Path(u"Personnel.sqlite"_s);
    const OpenDatabaseFile open(database);
    const QString pdf = Path(u"from-preview.pdf"_s);
    CRepSample view(150);
    ScriptedMessages messages;
    RunProgramPreview(m_host, view, [&](CPrintPreviewDlg& preview) {
        ASSERT_TRUE(WaitUntilWritten(preview));
        // The program's print dialog refuses the database: it stays until cancelled, and so
        // does the preview.
        m_host.realDialogs = true;
        CModalDriver::Push([&](CDialog& print) {
            ASSERT_NE(dynamic_cast<CPrintDlg*>(&print), nullptr);
            PrintToFileIn(print, database);
            EXPECT_FALSE(print.HasEnded());
        });
        preview.Print();
        EXPECT_TRUE(preview.isVisible());
        EXPECT_EQ(preview.PageCount(), view.m_nMaxPage);
        // A file set past the dialog is refused by the print itself: the preview stays and
        // shows its report again.
        m_host.realDialogs = false;
        m_host.pdfPath = database;
        preview.Print();
        EXPECT_TRUE(preview.isVisible());
        ASSERT_TRUE(WaitUntilWritten(preview));
        EXPECT_TRUE(preview.isVisible());
        EXPECT_EQ(preview.PageCount(), view.m_nMaxPage);
        EXPECT_FALSE(preview.PageImage(1).isNull());
        // Printed to a file of the user's: the preview closes.
        m_host.realDialogs = true;
        CModalDriver::Push([&](CDialog& print) { PrintToFileIn(print, pdf); });
        preview.Print();
        EXPECT_FALSE(preview.isVisible()) << "printed: the preview closes";
    });
    EXPECT_FALSE(CModalDriver::HasScript());
    EXPECT_EQ(messages.Texts(), (QStringList{DatabaseFileRefusalText(database), DatabaseFileRefusalText(database)}));
    EXPECT_EQ(Read(database), OpenDatabaseFile::kContent);
    EXPECT_EQ(Mode(pdf), 0600);
    EXPECT_EQ(PdfPageTexts(Read(pdf)).size(), view.m_nMaxPage);
}

// A long print to a file shows its progress while the window answers, from File > Print as
// from the preview's Print, and its Cancel stops it where it is (writing the report or printing
// its pages): the file that was there stays as it was, no temporary is left
// beside it or in the private directory, and nothing more is said. Printed again to its end,
// the file holds every page. Stopped while its pages are printed or printed whole, the file's
// end is written on a thread of its own while the window answers, drawing no text meanwhile,
// and the text held back is drawn once it is written.
TEST_F(ReportView, ALongPrintToFileShowsItsProgressAndItsCancelLeavesTheFileThatWasThere)
{
    m_host.realDialogs = true;
    struct Case {
        const char* name;
        bool fromPreview;
        QString cancelAt; // the progress said when Cancel is pressed
    } cases[] = {
        {"File > Print, while the report is written", false, u"Preparing page "_s},
        {"File > Print, while the pages are printed", false, u"Printing page "_s},
        {"the preview's Print, while the pages are printed", true, u"Printing page "_s},
    };
    const QString path = Path(u"existing.pdf"_s);
    CRepSample view(kLongPrintRows);
    for (const Case& c : cases) {
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        ScriptedMessages messages;
        messages.Answer(IDYES); // to "already exists ... overwrite?"
        CancelWhenSaid cancel{c.cancelAt};
        FileEndWatch end;
        const auto look = [&cancel, &end] {
            cancel.Look();
            end.Look();
        };
        if (c.fromPreview) {
            RunProgramPreview(m_host, view, [&](CPrintPreviewDlg& preview) {
                ASSERT_TRUE(WaitUntilWritten(preview));
                CModalDriver::Push([&](CDialog& print) { PrintToFileIn(print, path); });
                WithTurnsLooked(look, [&preview] { preview.Print(); });
                EXPECT_TRUE(preview.isVisible()) << "not printed: the preview stays";
                WaitUntilWritten(preview);
                preview.reject();
            });
        } else {
            PrintToFileFromTheMenu(view, path, look);
        }
        EXPECT_TRUE(cancel.cancelled) << c.name << ": " << cancel.said.join(u" / "_s).toStdString();
        EXPECT_TRUE(cancel.barShown) << c.name;
        // Stopped before its pages, the print has begun no file to end.
        if (c.cancelAt.startsWith(u"Printing page "_s)) {
            EXPECT_GT(end.turnsWhileEnding, 0) << c.name;
        }
        EXPECT_EQ(end.paintedWhileEnding, 0) << c.name;
        EXPECT_EQ(ShownExportProgress(), nullptr) << c.name;
        EXPECT_EQ(messages.Texts(), QStringList{u"%1 already exists.\nDo you want to overwrite it?"_s.arg(path)}) << c.name;
        EXPECT_EQ(Read(path), QByteArray("old")) << c.name;
        EXPECT_EQ(QDir(m_dir.path()).entryList({u".existing.pdf*"_s}, QDir::Files | QDir::Hidden), QStringList{}) << c.name;
        const QStringList privateFiles = QDir(m_host.privateDir).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(privateFiles.isEmpty() || privateFiles == QStringList{u"qx.rpt"_s})
            << c.name << ": " << privateFiles.join(u' ').toStdString();
    }

    ScriptedMessages messages;
    messages.Answer(IDYES);
    bool progressShown = false;
    FileEndWatch end;
    PrintToFileFromTheMenu(view, path, [&] {
        progressShown = progressShown || ShownExportProgress();
        end.Look();
    });
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(ShownExportProgress(), nullptr);
    EXPECT_GT(end.turnsWhileEnding, 0);
    EXPECT_EQ(end.paintedWhileEnding, 0);
    QApplication::processEvents();
    EXPECT_GT(end.witness.paints, end.paintsWhenLastHeld) << "the text held back is drawn once the file is written";
    EXPECT_EQ(Mode(path), 0600);
    const QList<QStringList> pages = PdfPageTexts(Read(path));
    ASSERT_EQ(pages.size(), view.m_nMaxPage);
    EXPECT_TRUE(pages.last().join(u' ').contains(u"Total rows"_s)) << pages.last().join(u' ').toStdString();
    EXPECT_EQ(QDir(m_host.privateDir).entryList(QDir::Files | QDir::Hidden), QStringList{u"qx.rpt"_s});
}

// A print to a file whose file is put in place copies it on a thread of its own while the window
// takes its turns; stopped there (its Cancel pressed), the file that was there stays as it was and
// the printer's temporary goes with the print.
TEST_F(ReportView, APrintToAFileStoppedWhileItsFileIsWrittenLeavesTheFileThatWasThere)
{
    const QString path = Path(u"existing.pdf"_s);
    const struct {
        const char* name;
        int stopAtTurn; // 0: never stopped
    } cases[] = {{"stopped at its first turn, before it is put in place", 1}, {"written to its end", 0}};
    for (const auto& c : cases) {
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        int turns = 0;
        qint64 readAtFirstTurn = -1;
        qint64 printedBytes = 0;
        {
            CPrintToFile output(printer);
            ASSERT_TRUE(output.Ready());
            ASSERT_TRUE(output.ToFile());
            {
                // Pages of noise, which no compression makes smaller than a few blocks.
                QImage noise(1200, 1200, QImage::Format_RGB32);
                quint32 seed = 1;
                for (int y = 0; y < noise.height(); ++y) {
                    auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
                    for (int x = 0; x < noise.width(); ++x)
                        line[x] = seed = seed * 1664525u + 1013904223u;
                }
                QPainter painter(&printer);
                for (int page = 0; page < 3; ++page) {
                    if (page > 0)
                        printer.newPage();
                    painter.drawImage(QPoint(0, 0), noise);
                }
            }
            // The copy reads the printer's file to its end while the window's thread is in its first
            // turn: it waits for no turn of the window's (which takes none of its blocks).
            const auto turn = [&] {
                if (++turns == 1) {
                    const QStringList printed = QDir(m_host.privateDir).entryList({u"print-*.pdf"_s}, QDir::Files);
                    ASSERT_EQ(printed.size(), 1);
                    const QString source = m_host.privateDir + u'/' + printed.first();
                    printedBytes = QFileInfo(source).size();
                    while (ReadPosition(source) < printedBytes && ThreadRunning("Print file copy"))
                        QThread::yieldCurrentThread();
                    readAtFirstTurn = ReadPosition(source);
                }
                if (turns == c.stopAtTurn)
                    throw CReportCancelled();
            };
            if (c.stopAtTurn > 0)
                EXPECT_THROW(output.Commit(turn), CReportCancelled) << c.name;
            else
                EXPECT_TRUE(output.Commit(turn)) << c.name;
        }
        EXPECT_GT(printedBytes, 1 << 20) << c.name;
        EXPECT_EQ(readAtFirstTurn, printedBytes) << c.name;
        if (c.stopAtTurn > 0) {
            EXPECT_EQ(Read(path), QByteArray("old")) << c.name;
        } else {
            EXPECT_TRUE(Read(path).startsWith("%PDF")) << c.name;
            EXPECT_EQ(Mode(path), 0600) << c.name;
        }
        EXPECT_EQ(printer.outputFileName(), path) << c.name;
        EXPECT_EQ(QDir(m_dir.path()).entryList({u".existing.pdf*"_s}, QDir::Files | QDir::Hidden), QStringList{}) << c.name;
        EXPECT_EQ(QDir(m_host.privateDir).entryList(QDir::Files | QDir::Hidden), QStringList{}) << c.name;
        EXPECT_EQ(HeldFilesIn(m_dir.path()), QStringList{}) << c.name;
    }
}

TEST_F(ReportView, AnExportWhoseReportCannotBeWrittenStopsAfterTheWritersMessage)
{
    QFile(m_host.privateDir).open(QIODevice::WriteOnly); // a file where the directory should be
    CRepSample view(2);
    ScriptedMessages messages;
    EXPECT_FALSE(view.ExportTo(Path(u"out.txt"_s), CExportOptions()));
    EXPECT_EQ(messages.Texts(), QStringList{kCouldNotOpenReportFile});
    EXPECT_FALSE(QFile::exists(Path(u"out.txt"_s)));
    EXPECT_FALSE(view.m_bExporting);
}

// ---- the form's other commands -----------------------------------------------------------

TEST_F(ReportView, CloseClosesTheWindowTheViewSitsIn)
{
    QWidget frame;
    auto* view = new CRepSample(2);
    (new QVBoxLayout(&frame))->addWidget(view);
    frame.show();
    view->Click(CBaseView::IDC_CLOSE);
    EXPECT_TRUE(frame.isVisible());
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(frame.isVisible());
}

TEST_F(ReportView, F1ShowsTheFormsHelpTopic)
{
    CRepSample view(2);
    QTest::keyClick(&view, Qt::Key_F1);
    EXPECT_EQ(m_host.help, QList<int>{0x20000 + 252});
}

TEST(ReportViewServices, MoneyIsFormattedTheRegionalWay)
{
    // clang-format off
    const struct {
        double value;
        bool noSymbol;
        QString text;
    } cases[] = {
        {1234.5, true, u"1,234.50"_s},
        {1234.5, false, u"£1,234.50"_s},
        {-3, true, u"-3.00"_s},
        {-3, false, u"(£3.00)"_s}, // the locale's negative form for money
        {0, true, u"0.00"_s},
        {1234567.891, true, u"1,234,567.89"_s},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(CBaseView::FormatNumber(c.value, c.noSymbol), c.text) << c.value;
}

} // namespace
