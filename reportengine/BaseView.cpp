#include "BaseView.h"

#include "ExportFileDialog.h"
#include "LetGo.h"
#include "PrintDialogs.h"
#include "ReportFormat.h"
#include "ReportHost.h"
#include "ReportPieces.h"
#include "ReportProgress.h"
#include "ReportReading.h"

#include "platform/ui/AwayFromWindow.h"
#include "platform/ui/Commands.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportsLogging.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

#include <unistd.h>

namespace {
const QString kReportFileName = QStringLiteral("qx.rpt");

// The preview's pages are drawn with one logical unit (a thousandth of an inch) to the
// painter's unit.
constexpr int kPreviewUnitsPerInch = 1000;
// While a preview's or an export's writer runs: what it says as its queries read rows, and the
// rows read since it last said so.
std::function<void()> g_rowsRead;
int g_rowsUnsaid = 0;

// What the rows a writer reads say while it runs, for as long as it runs.
struct RowsReadSaid {
    explicit RowsReadSaid(std::function<void()> said) { g_rowsRead = std::move(said); }
    ~RowsReadSaid() { g_rowsRead = nullptr; }
    RowsReadSaid(const RowsReadSaid&) = delete;
    RowsReadSaid& operator=(const RowsReadSaid&) = delete;
};
} // namespace

void ReportRowRead()
{
    // A row costs microseconds: the window is given its turn every few hundred.
    if (g_rowsRead && ++g_rowsUnsaid >= 256) {
        g_rowsUnsaid = 0;
        g_rowsRead();
    }
}

void ReportQueryRead()
{
    if (g_rowsRead) {
        g_rowsUnsaid = 0;
        g_rowsRead();
    }
}

CBaseView::CBaseView(unsigned templateId, QWidget* parent)
    : CFormView(parent), m_templateId(templateId), m_writer(&m_reportText, &m_nMaxPage, &m_pageOffsets)
{
    m_writer.SetPageEnded([this](int pages) {
        if (m_writingProgress && !m_bWriterChangesData)
            m_writingProgress(pages);
    });
}

namespace {

// The room of the longest report text a closed view let go, taken by the next view that writes
// a report: a long report written again in a new window then neither grows its text step by
// step nor has the system hand out and fill fresh pages once more (140 MB of text for Employee
// Details of 20,000 employees), which took longer than writing the report itself. What is kept
// is bounded, and given back to the system once no window has written into it for a while:
// memory held for a report nobody writes again pays for nothing.
constexpr qint64 kKeptRoomMostBytes = qint64(512) * 1024 * 1024;
constexpr int kKeptRoomMs = 2 * 60 * 1000;

struct KeptReportRoom {
    QString text;
    qsizetype mostBytes = -1; // -1: the default
    int keptMs = -1;          // -1: the default
    // Started again each time the room is kept or taken; the room goes when it runs out.
    QPointer<QTimer> unused;
};

KeptReportRoom& Kept()
{
    static KeptReportRoom kept;
    return kept;
}

// At most kKeptRoomMostBytes, and never more than a quarter of the machine's memory.
qsizetype KeptRoomMostChars()
{
    if (Kept().mostBytes >= 0)
        return Kept().mostBytes / qsizetype(sizeof(QChar));
    static const qsizetype most = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        const qint64 quarter = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize / 4 : kKeptRoomMostBytes;
        return qsizetype(std::min(quarter, kKeptRoomMostBytes) / qint64(sizeof(QChar)));
    }();
    return most;
}

// The room was kept or taken: it is given back once no window has used it for the kept time.
void KeptRoomUsed()
{
    KeptReportRoom& kept = Kept();
    if (!kept.unused) {
        if (!QCoreApplication::instance())
            return;
        kept.unused = new QTimer(QCoreApplication::instance());
        kept.unused->setSingleShot(true);
        QObject::connect(kept.unused, &QTimer::timeout, [] {
            if (Kept().text.isNull())
                return;
            LetGoElsewhere(std::move(Kept().text));
            // A room below the allocator's mapping threshold would otherwise stay with the process.
            TrimElsewhere();
        });
    }
    kept.unused->start(kept.keptMs >= 0 ? kept.keptMs : kKeptRoomMs);
}

} // namespace

void CBaseView::SetKeptReportRoom(qsizetype mostBytes, int keptMs)
{
    Kept().mostBytes = mostBytes;
    Kept().keptMs = keptMs;
}

CBaseView::~CBaseView()
{
    QString& spare = Kept().text;
    // A long text took room ahead of what it wrote: what it wrote is what a next window needs.
    if (m_reportText.isDetached() && m_reportText.size() <= KeptRoomMostChars() && m_reportText.capacity() > KeptRoomMostChars())
        m_reportText.squeeze();
    if (m_reportText.isDetached() && m_reportText.capacity() > spare.capacity()
        && m_reportText.capacity() <= KeptRoomMostChars()) {
        m_reportText.resize(0);
        spare.swap(m_reportText);
        KeptRoomUsed();
    }
    LetGoElsewhere(std::move(m_reportText));
}

std::vector<CControlSpec> CBaseView::ReportButtons(const QString& print, const QString& close, const QString& exportCaption)
{
    return {
        CControlSpec(IDOK, ControlKind::DefButton, print),
        CControlSpec(IDC_CLOSE, ControlKind::Button, close),
        CControlSpec(IDC_EXPORT, ControlKind::Button, exportCaption),
    };
}

void CBaseView::SetDocumentTitle(const QString& title)
{
    m_documentTitle = title;
    setWindowTitle(title);
}

void CBaseView::OnInitialUpdate()
{
    GetRecordset();
    UpdateData(false);
}

CRecordset* CBaseView::GetRecordset()
{
    if (!m_pSet)
        m_pSet = OnGetRecordset();
    return m_pSet;
}

CRecordset* CBaseView::OnGetRecordset()
{
    return nullptr;
}

bool CBaseView::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDOK:
        OnOK();
        return true;
    case IDC_CLOSE:
        OnClose();
        return true;
    case IDC_EXPORT:
        ExportReport();
        return true;
    case ID_FILE_PRINT:
        OnFilePrint();
        return true;
    case ID_FILE_PRINT_PREVIEW:
        OnFilePrintPreview();
        return true;
    default:
        return false;
    }
}

void CBaseView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        CReportHost::Get().ShowHelp(int(OnCommandHelp()));
        return;
    }
    CFormView::keyPressEvent(event);
}

bool CBaseView::OnCmdMsg(int nID)
{
    if (nID != ID_FILE_PRINT && nID != ID_FILE_PRINT_PREVIEW)
        return false;
    return OnCommand(nID, BN_CLICKED);
}

bool CBaseView::OnUpdateCmdUI(int nID, CCmdUI* ui)
{
    if (nID != ID_FILE_PRINT && nID != ID_FILE_PRINT_PREVIEW)
        return false;
    ui->Enable(PrintsAReport());
    return true;
}

// ---- commands ----------------------------------------------------------------------

void CBaseView::OnOK()
{
    // Posted, as the menu command is: printing is always reached through the preview.
    QMetaObject::invokeMethod(
        this, [this] { OnFilePrintPreview(); }, Qt::QueuedConnection);
}

void CBaseView::OnClose()
{
    // The frame the view sits in: a sub-window of the main frame, or its own window.
    QWidget* frame = this;
    while (frame->parentWidget() && !frame->isWindow() && !frame->inherits("QMdiSubWindow"))
        frame = frame->parentWidget();
    QMetaObject::invokeMethod(frame, "close", Qt::QueuedConnection);
}

void CBaseView::OnFilePrintPreview()
{
    if (CReportHost::Get().IsAbsenceUpdateRunning()) {
        AfxMessageBox(kPreviewRefused);
        return;
    }
    if (!UpdateData(true))
        return;
    CReportHost::Get().RunPrintPreview(*this);
}

void CBaseView::OnFilePrint()
{
    if (!UpdateData(true))
        return;
    const std::unique_ptr<QPagedPaintDevice> printer = CReportHost::Get().NewPrinter();
    if (!printer)
        return;
    PrintJob(*printer, PrintMode::Print);
}

void CBaseView::ExportReport()
{
    CExportFileDialog dialog(false, QStringLiteral("TXT"), QStringLiteral("*.txt"), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                             kExportFilter, this);
    if (!UpdateData(true))
        return;
    dialog.SetTitle(QStringLiteral("Save Exported Report As"));
    if (dialog.DoModal() != IDOK)
        return;
    CExportOptions options;
    options.columnTitles = dialog.m_bColumnTitles;
    options.criteria = dialog.m_bCriteria;
    options.separator = dialog.GetFilterIndex() == 2 ? QChar(u',') : QChar(u'\t');
    ExportTo(dialog.GetPathName(), options);
}

bool CBaseView::ExportTo(const QString& path, const CExportOptions& options)
{
    // A long export shows its progress, as the preview does, and can be stopped: the window
    // answers between the writer's pages and rows and between the blocks of the file. Once the
    // window shows it is modal, so that nothing but its Cancel reaches the program meanwhile.
    CReportProgressDlg progress(this);
    progress.setWindowTitle(GetDocumentTitle());
    const std::function<void(int)> previousProgress = SayWritingIn(progress);

    // The export pass ends the same way whichever way it leaves.
    struct ExportPass {
        CBaseView* view;
        std::function<void(int)> previousProgress;
        ~ExportPass()
        {
            view->m_bExporting = false;
            view->m_reportFile.Discard();
            view->m_bWriting = false;
            view->m_writingProgress = std::move(previousProgress);
            view->EndWaitCursor();
        }
    } pass{this, previousProgress};

    m_bExporting = true;
    m_bRegenerate = true;
    m_bReportComplete = false;
    m_bWriterFailed = false;
    // The writer measures on the default printer's page; no printer is needed for that.
    const std::unique_ptr<QPagedPaintDevice> printer = CReportHost::Get().NewPrinter();
    if (!printer)
        return false; // said once, when the module could not be had
    CPainterDC dc(nullptr, printer->logicalDpiX(), printer->logicalDpiX(), true);
    CPrintInfo info;
    info.m_rectDraw = PrintArea(*printer);
    try {
        const RowsReadSaid rowsRead([this] { SayRowsRead(); });
        OnPrint(&dc, &info);
    } catch (const CReportCancelled&) {
        // Stopped by the person: no report is left, and nothing is said.
        m_bReportComplete = false;
        return false;
    }
    m_bExporting = false;

    if (m_bWriterFailed)
        return false; // the writer has said why
    if (!m_bReportComplete) {
        AfxMessageBox(kCannotOpenReportFile);
        return false;
    }
    QString error;
    const auto produce = [&](const std::function<bool(QByteArrayView)>& sink) {
        return CReportExporter::Export(m_reportText, options, [&](QByteArrayView bytes) {
            progress.Turn(kWritingExportFileText);
            return sink(bytes);
        });
    };
    try {
        if (!WriteExportFile(path, produce, &error)) {
            qCWarning(lcReports).noquote() << "An export file could not be written:" << error;
            AfxMessageBox(kCannotOpenExportFile);
            return false;
        }
    } catch (const CReportCancelled&) {
        // The export writer's temporary goes with it: the file chosen is left as it was.
        return false;
    }
    return true;
}

std::function<void(int)> CBaseView::SayWritingIn(CReportProgressDlg& progress)
{
    return std::exchange(m_writingProgress, [&progress](int pages) { progress.Turn(PreparingPageText(pages)); });
}

void CBaseView::SayRowsRead()
{
    if (m_writingProgress && !m_bWriterChangesData)
        m_writingProgress(m_nMaxPage);
}

// ---- printing ----------------------------------------------------------------------

CReportRect CBaseView::PrintArea(const QPagedPaintDevice& printer)
{
    const int dpi = std::max(1, printer.logicalDpiX());
    const QRect paint = printer.pageLayout().paintRectPixels(dpi);
    CReportRect area;
    area.right = int(qint64(paint.width()) * 1000 / dpi);
    area.bottom = -int(qint64(paint.height()) * 1000 / dpi);
    return area;
}

bool CBaseView::PrintJob(QPagedPaintDevice& printer, PrintMode mode)
{
    CPrintInfo info;
    info.m_pPrinter = &printer;
    info.m_bPreview = mode == PrintMode::Preview
        || (mode == PrintMode::FromPreview && printer.paintEngine() && printer.paintEngine()->type() == QPaintEngine::Picture);
    m_printMode = mode;
    if (!OnPreparePrinting(&info))
        return false;
    // A print to a file is written through the export writer; a preview's pages are no file.
    std::optional<CPrintToFile> output;
    if (!info.m_bPreview) {
        output.emplace(printer);
        if (!output->Ready()) {
            CPainterDC dc(nullptr, printer.logicalDpiX(), printer.logicalDpiX(), true);
            OnEndPrinting(&dc, &info);
            return false;
        }
    }
    // The pages the print dialog chose: from the first to the last of its ranges.
    const QPageRanges pages = printer.pageRanges();
    if (pages.firstPage() > 0) {
        info.SetFromPage(pages.firstPage());
        info.SetToPage(pages.lastPage() > 0 ? pages.lastPage() : info.GetToPage());
    }
    // A printer's resolution is its device's dots to the inch.
    const int dpi = printer.logicalDpiX();
    QPainter painter;
    if (!painter.begin(&printer)) {
        CPainterDC dc(nullptr, dpi, dpi, true);
        OnEndPrinting(&dc, &info);
        return false;
    }
    CPainterDC dc(&painter, dpi, dpi, true);
    info.m_rectDraw = PrintArea(printer);
    OnBeginPrinting(&dc, &info);

    // A print to a file shows its progress and can be stopped, as a long export can: the window
    // answers between the writer's pages and rows and between the pages printed, and while the
    // file is ended and copied into place, modal while it shows. Cancel leaves the chosen file as it was, and
    // the printer's temporary goes with the print.
    std::optional<CReportProgressDlg> progress;
    if (output && output->ToFile()) {
        // Over the preview when the print comes from there.
        QWidget* modal = QApplication::activeModalWidget();
        progress.emplace(modal ? modal : this);
        progress->setWindowTitle(GetDocumentTitle());
    }
    struct ProgressSaid {
        CBaseView* view;
        std::optional<std::function<void(int)>> previous;
        ~ProgressSaid()
        {
            if (previous)
                view->m_writingProgress = std::move(*previous);
        }
    } said{this, progress ? std::optional(SayWritingIn(*progress)) : std::nullopt};
    bool printed = true;
    try {
        const RowsReadSaid rowsRead([this] { SayRowsRead(); });
        RunPrintLoop(dc, info, [&] {
            if (progress)
                progress->Turn(QStringLiteral("Printing page %1 of %2...").arg(info.m_nCurPage).arg(m_nMaxPage));
            printer.newPage();
        });
    } catch (const CReportCancelled&) {
        printed = false; // stopped by the person: nothing is said
    }
    // A file's end (its page tree, its cross-references, the glyphs of its fonts) grows with its
    // pages, stopped or not: tens of thousands of pages held the window for a tenth of a second.
    // It is written on a thread of its own, the window drawing no text meanwhile: the fonts it
    // embeds are the ones the window's text is drawn with.
    if (output && output->ToFile())
        RunAwayFromWindow(
            "Print file end", [&painter] { painter.end(); }, WhileAway::NoText);
    else
        painter.end();
    OnEndPrinting(&dc, &info);
    if (!printed || !output)
        return printed;
    try {
        return output->Commit([&] {
            if (progress)
                progress->Turn(QStringLiteral("Writing the file..."));
        });
    } catch (const CReportCancelled&) {
        return false;
    }
}

int CBaseView::RunPrintLoop(CDC& dc, CPrintInfo& info, const std::function<void()>& newPage)
{
    // However the pass ends, no temporary report file and no wait cursor outlive it.
    struct PrintPass {
        CBaseView* view;
        ~PrintPass()
        {
            view->m_reportFile.Discard();
            view->m_bWriting = false;
            view->EndWaitCursor();
        }
    } pass{this};

    int drawn = 0;
    for (int page = std::max(info.GetFromPage(), info.GetMinPage()); page <= info.GetMaxPage() && page <= info.GetToPage();
         ++page) {
        info.m_nCurPage = page;
        info.m_bContinuePrinting = true;
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        if (drawn > 0 && newPage)
            newPage();
        OnPrint(&dc, &info);
        ++drawn;
        // A writer that could not write its report leaves nothing more to draw.
        if (m_bRegenerate)
            break;
    }
    return drawn;
}

bool CBaseView::BeginPreviewPass(QPagedPaintDevice& printer, CPrintInfo& info)
{
    info = CPrintInfo();
    info.m_pPrinter = &printer;
    info.m_bPreview = true;
    m_printMode = PrintMode::Preview;
    if (!OnPreparePrinting(&info))
        return false;
    info.m_rectDraw = PrintArea(printer);
    CPainterDC dc(nullptr, kPreviewUnitsPerInch, kPreviewUnitsPerInch, true);
    OnBeginPrinting(&dc, &info);
    return true;
}

CBaseView::PreviewPage CBaseView::DrawPreviewPage(QPainter* painter, CPrintInfo& info, int page)
{
    // As in a print pass, no temporary report file and no wait cursor outlive the page.
    struct PagePass {
        CBaseView* view;
        ~PagePass()
        {
            view->m_reportFile.Discard();
            view->m_bWriting = false;
            view->EndWaitCursor();
        }
    } pass{this};

    if (page < info.GetMinPage() || page > info.GetMaxPage())
        return PreviewPage::Missing;
    CPainterDC dc(painter, kPreviewUnitsPerInch, kPreviewUnitsPerInch, true);
    info.m_nCurPage = page;
    info.m_bContinuePrinting = true;
    OnPrepareDC(&dc, &info);
    if (!info.m_bContinuePrinting)
        return PreviewPage::Missing;
    // The rows a writer reads before its first page (a report's lookups and sections) keep
    // the window answering too.
    const RowsReadSaid rowsRead([this] { SayRowsRead(); });
    m_bWriterFailed = false;
    try {
        OnPrint(&dc, &info);
    } catch (const CReportCancelled&) {
        m_bReportComplete = false;
        return PreviewPage::Cancelled;
    }
    return m_bWriterFailed ? PreviewPage::Failed : PreviewPage::Drawn;
}

bool CBaseView::DrawPageWrittenSoFar(QPainter* painter, CPrintInfo& info, int page)
{
    // The writer is paused where the preview let its window answer: the pages before the one
    // it is writing end with their form feed, and their starts and headings are recorded.
    if (page < 1 || page > PagesWrittenSoFar() || page >= m_pageOffsets.size())
        return false;
    CPainterDC dc(painter, kPreviewUnitsPerInch, kPreviewUnitsPerInch, true);
    dc.SetMapMode(MM_HIENGLISH);
    dc.SelectFont(m_fontNormal);
    CPageRequest request;
    request.page = page;
    request.lastPage = 0;
    request.area = info.m_rectDraw;
    request.today = QDate::currentDate();
    CReportRenderer renderer(dc, Fonts(), LineHeights());
    renderer.DrawPage(m_reportText, m_pageOffsets[page], request, m_writer.HeadingAtPageStart(page));
    return true;
}

int CBaseView::PreviewPageCount(CPrintInfo& info)
{
    // A writer that could not write its report leaves its first page alone, as in a print pass.
    if (m_bRegenerate)
        return 1;
    CPainterDC dc(nullptr, kPreviewUnitsPerInch, kPreviewUnitsPerInch, true);
    int count = 1;
    for (int page = 2; page <= info.GetMaxPage(); ++page) {
        info.m_nCurPage = page;
        info.m_bContinuePrinting = true;
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        count = page;
    }
    return count;
}

void CBaseView::EndPreviewPass(CPrintInfo& info)
{
    m_writingProgress = nullptr;
    CPainterDC dc(nullptr, kPreviewUnitsPerInch, kPreviewUnitsPerInch, true);
    OnEndPrinting(&dc, &info);
}

bool CBaseView::OnPreparePrinting(CPrintInfo* pInfo)
{
    m_bRegenerate = true;
    if (!pInfo->m_bPreview)
        pInfo->SetMaxPage(m_nMaxPage);
    return DoPreparePrinting(pInfo);
}

bool CBaseView::DoPreparePrinting(CPrintInfo* pInfo)
{
    QPagedPaintDevice* printer = pInfo->m_pPrinter;
    if (printer)
        printer->setPageOrientation(CReportHost::Get().PrinterOrientation());
    if (pInfo->m_bPreview || m_printMode != PrintMode::Print || !printer)
        return true;
    return CReportHost::Get().RunPrintDialog(*printer, *pInfo, this);
}

void CBaseView::OnBeginPrinting(CDC*, CPrintInfo*)
{
}

void CBaseView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetMapMode(MM_HIENGLISH);
    if (!pDC->IsPrinting())
        return;
    // Until the writer has run in this pass the report's length is not known yet.
    pInfo->m_bContinuePrinting = m_bRegenerate || m_nMaxPage >= pInfo->m_nCurPage;
}

void CBaseView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    ContinuePrinting(pDC, pInfo);
}

void CBaseView::OnEndPrinting(CDC*, CPrintInfo*)
{
}

void CBaseView::OnEndPrintPreview()
{
}

bool CBaseView::OnPreparePrintingLandscape(CPrintInfo* pInfo)
{
    CReportHost::Get().SetPrinterOrientation(QPageLayout::Landscape);
    return CBaseView::OnPreparePrinting(pInfo);
}

void CBaseView::OnEndPrintingPortrait(CDC* pDC, CPrintInfo* pInfo)
{
    CReportHost::Get().SetPrinterOrientation(QPageLayout::Portrait);
    CBaseView::OnEndPrinting(pDC, pInfo);
}

CReportFonts CBaseView::Fonts() const
{
    CReportFonts fonts;
    fonts.normal = m_fontNormal;
    fonts.bold = m_fontBold;
    fonts.total = m_fontTotal;
    fonts.title = m_fontTitle;
    fonts.section = m_fontSection;
    fonts.caption = m_fontCaption;
    fonts.footer = m_fontFooter;
    fonts.captionLine = m_fontCaptionLine;
    return fonts;
}

CReportLineHeights CBaseView::LineHeights() const
{
    CReportLineHeights heights;
    heights.line = m_nLineHeight;
    heights.bold = m_nBoldLineHeight;
    heights.total = m_nTotalLineHeight;
    heights.title = m_nTitleLineHeight;
    heights.section = m_nSectionLineHeight;
    heights.caption = m_nCaptionLineHeight;
    heights.footer = m_nFooterLineHeight;
    return heights;
}

void CBaseView::PrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    // The form's own window shows no report.
    if (!pDC->IsPrinting())
        return;
    pDC->SelectFont(m_fontNormal);
    if (!m_bReportComplete) {
        AfxMessageBox(kCouldNotOpenReportFile);
        return;
    }
    const int page = pInfo->m_nCurPage;
    // Entries beyond the page count belong to an earlier, longer report.
    if (page < 1 || page > m_nMaxPage || page >= m_pageOffsets.size())
        return;
    CPageRequest request;
    request.page = page;
    request.lastPage = pInfo->GetMaxPage();
    request.area = pInfo->m_rectDraw;
    request.today = QDate::currentDate();
    CReportRenderer renderer(*pDC, Fonts(), LineHeights());
    renderer.DrawPage(m_reportText, m_pageOffsets[page], request, m_writer.HeadingAtPageStart(page));
}

// ---- services for writers ----------------------------------------------------------

int CBaseView::WriteText(CReportWriter* file, const QString& text)
{
    return file ? file->Write(text) : -1;
}

QString CBaseView::FormatNumber(double value, bool noSymbol)
{
    return ReportMoney(value, noSymbol ? EMoneySign::Without : EMoneySign::With);
}

QString CBaseView::FormatMoney(double value, bool exporting)
{
    return exporting ? QString::asprintf("%.2f", value) : FormatNumber(value, true);
}

void CBaseView::MeasureLineHeights(CDC* pDC)
{
    const std::pair<const CReportFont*, int*> fonts[] = {
        {&m_fontNormal, &m_nLineHeight},       {&m_fontBold, &m_nBoldLineHeight},       {&m_fontTotal, &m_nTotalLineHeight},
        {&m_fontTitle, &m_nTitleLineHeight},   {&m_fontSection, &m_nSectionLineHeight}, {&m_fontCaption, &m_nCaptionLineHeight},
        {&m_fontFooter, &m_nFooterLineHeight},
    };
    for (const auto& [font, height] : fonts) {
        pDC->SelectFont(*font);
        *height = pDC->GetLineHeight();
    }
    pDC->SelectFont(m_fontNormal);
}

QString CBaseView::TitleLines() const
{
    return QStringLiteral("#T#") + ReportCompanyName() + QStringLiteral("\n#T#") + CleanReportLine(m_documentTitle) + u'\n';
}

CReportWriter* CBaseView::BeginReport(CDC* pDC, CPrintInfo* pInfo, const QString& failMessage)
{
    BeginWaitCursor();
    m_bReportComplete = false;
    m_bWriterFailed = false;
    m_nMaxPage = 1;
    MeasureLineHeights(pDC);
    // A totals line keeps room for the rules drawn above and below it, so that they clear
    // its figures, in every report and audit that writes one.
    m_nTotalLineHeight += kTotalsRuleRoom;
    pDC->SetMapMode(MM_HIENGLISH);
    if (!m_reportFile.Open(CReportHost::Get().PrivateDirectory(), kReportFileName)) {
        EndWaitCursor();
        m_bWriterFailed = true;
        AfxMessageBox(failMessage);
        return nullptr;
    }
    if (Kept().text.capacity() > m_reportText.capacity()) {
        Kept().text.swap(m_reportText);
        KeptRoomUsed();
    }
    m_writer.Reset();
    m_writer.SetPageHeight(-pInfo->m_rectDraw.bottom);
    m_writer.SetExporting(m_bExporting);
    m_bWriting = true;
    return &m_writer;
}

bool CBaseView::EndReport(CPrintInfo* pInfo)
{
    // The view draws and exports from its own copy; the file only records the last report.
    // It is written a piece at a time: a large report is not held a second time in UTF-8.
    if (m_writingProgress && !m_bWriterChangesData) {
        // A window waits for the report: the file is written on another thread while the window
        // answers, for the system may hold a write of a long report's hundreds of megabytes
        // while it puts earlier ones on the disk. Nothing changes the text meanwhile: the window
        // only reads it, and a stop asked for there ends the writing before the writer stops.
        RunAwayFromWindowTurning(
            "Report file",
            [this](const std::atomic<bool>& stop) {
                return EncodeReportFileInPieces(
                    m_reportText, [this, &stop](QByteArrayView bytes) { return !stop && m_reportFile.Write(bytes); });
            },
            [this] { SayRowsRead(); });
    } else {
        EncodeReportFileInPieces(m_reportText, [this](QByteArrayView bytes) { return m_reportFile.Write(bytes); });
    }
    m_reportFile.Commit();
    m_bWriting = false;
    m_bReportComplete = true;
    if (m_bExporting) {
        EndWaitCursor();
        return false;
    }
    pInfo->SetMaxPage(m_nMaxPage);
    m_bRegenerate = false;
    EndWaitCursor();
    return true;
}

void CBaseView::ContinuePrinting(CDC* pDC, CPrintInfo* pInfo)
{
    pInfo->m_bContinuePrinting = true;
    PrintPage(pDC, pInfo);
}

void CBaseView::BeginWaitCursor()
{
    if (!m_waitCursor)
        m_waitCursor.emplace();
}

void CBaseView::EndWaitCursor()
{
    m_waitCursor.reset();
}
