#pragma once

#include "PrintInfo.h"
#include "PrivateFile.h"
#include "ReportDC.h"
#include "ReportExporter.h"
#include "ReportRenderer.h"
#include "ReportWriter.h"

#include "framework/ViewCommands.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserMessage.h"

#include <QList>

#include <functional>
#include <optional>
#include <vector>

class CRecordset;
class CReportProgressDlg;
class QPagedPaintDevice;
class QPainter;

// Messages of the report engine.
inline const QString kCouldNotOpenReportFile = QStringLiteral("Could not open report file.");
inline const QString kCannotOpenReportFile = QStringLiteral("Cannot open report file.");
inline const QString kCannotOpenExportFile = QStringLiteral("Cannot open export destination file.");
inline const QString kPreviewRefused =
    QStringLiteral("The Print Preview is not available while the open ended absences are being updated.");
// The export dialog's filters.
inline const QString kExportFilter = QStringLiteral("Tab-delimited Text (*.txt)|*.txt|Comma separated values (*.csv)|*.csv||");

// The base of every report window: a form view of criteria (built from a table of
// controls, found by id, with the data exchange), whose Print button opens print preview
// and whose Export button saves the report as delimited text.
//
// A report is made in two stages. The derived view's writer, OnPrint, queries the
// database and writes the whole report once as tagged lines (BeginReport ... EndReport),
// recording where each page starts; then every page asked for is drawn from that text by
// PrintPage. Each view keeps its own report; the last one written is also saved as the
// report file "qx.rpt" in the user's private directory.
//
// A writer:
//     void CRepX::OnPrint(CDC* pDC, CPrintInfo* pInfo)
//     {
//         if (m_bRegenerate) {
//             CReportWriter* file = BeginReport(pDC, pInfo);
//             if (!file)
//                 return;
//             ... WriteText(file, ...); file->BreakPageIfFull(...); ...
//             if (!EndReport(pInfo))
//                 return; // an export pass draws nothing
//         }
//         ContinuePrinting(pDC, pInfo);
//     }
//
// The main frame's Print and Print Preview (menu, toolbar, Ctrl+P) reach the active report
// view through its CViewCommands answers: enabled, and run as the form's own commands.
class CBaseView : public CFormView, public CViewCommands {
public:
    enum : int {
        IDC_CLOSE = 8,
        IDC_EXPORT = 1212,
        // The menu's print commands, which the main frame passes to the active view.
        ID_FILE_PRINT = 0xE107,
        ID_FILE_PRINT_PREVIEW = 0xE109,
    };
    // Context help numbers of forms: this base plus the form's help id.
    static constexpr int kHelpContextBase = 0x20000;
    // The room the totals line height keeps for the rules drawn above and below the
    // totals (added when a report file is begun).
    static constexpr int kTotalsRuleRoom = 80;

    // How a print pass is reached: the preview's own pages, printing after the print
    // dialog, or a page request of the preview dialog (its pages, or printing from it).
    enum class PrintMode { Preview, Print, FromPreview };

    explicit CBaseView(unsigned templateId, QWidget* parent = nullptr);
    ~CBaseView() override;

    // ---- the form ----------------------------------------------------------------------
    // The three buttons every report form has, with the form's own captions.
    static std::vector<CControlSpec> ReportButtons(const QString& print = QStringLiteral("&Print"),
                                                   const QString& close = QStringLiteral("C&lose"),
                                                   const QString& exportCaption = QStringLiteral("&Export"));
    // Runs a command of the view by id, as its button or the menu does (IDOK, IDC_CLOSE,
    // IDC_EXPORT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW); false for an id it does not know.
    bool DoCommand(int id) { return OnCommand(id, BN_CLICKED); }
    unsigned GetTemplateId() const { return m_templateId; }

    // The window title, which the report prints as its second title line.
    void SetDocumentTitle(const QString& title);
    QString GetDocumentTitle() const { return m_documentTitle; }
    // The report's title line alone, for a report printed under a title of its own: the window
    // keeps its title, and with it its size.
    void SetReportTitle(const QString& title) { m_documentTitle = title; }

    // Run once when the window opens: the record set, then the members into the controls.
    void OnInitialUpdate() override;
    virtual CRecordset* GetRecordset();
    // The view's record set: none here; report views create and open their own.
    virtual CRecordset* OnGetRecordset();

    // ---- commands ----------------------------------------------------------------------
    // "&Print": print preview, once the button's own handling is done.
    virtual void OnOK();
    // "C&lose": closes the window the view sits in, as its close box does.
    void OnClose();
    void OnFilePrint();
    void OnFilePrintPreview();
    // "&Export": asks for the file, writes the report afresh and converts it.
    void ExportReport();
    // The export once the file is chosen; false when nothing was written. A long one shows its
    // progress with a Cancel (CReportProgressDlg), which stops it leaving the file as it was.
    bool ExportTo(const QString& path, const CExportOptions& options);
    int OnHelpHitTest() const { return kHelpContextBase + m_nIDHelp; }

    // ---- the main frame's commands -----------------------------------------------------
    // Print and Print Preview run OnFilePrint and OnFilePrintPreview; anything else is not
    // the view's.
    bool OnCmdMsg(int nID) override;
    // Print and Print Preview are enabled while a report view that prints a report is active.
    bool OnUpdateCmdUI(int nID, CCmdUI* ui) override;
    // Whether the view prints a report: a form built on the report view that only exports
    // prints nothing, and the frame's Print and Print Preview stay off.
    virtual bool PrintsAReport() const { return true; }
    // The form's help topic, which F1 opens.
    unsigned OnCommandHelp() override { return unsigned(OnHelpHitTest()); }

    // ---- printing ----------------------------------------------------------------------
    // One print or preview pass on a printer: preparation, each page, the end. A print to a
    // file shows its progress with a Cancel, as a long export does; false when it was cancelled.
    bool PrintJob(QPagedPaintDevice& printer, PrintMode mode);
    // The pages of a pass on a device: for each page from the first asked for,
    // OnPrepareDC then OnPrint, while the report has pages. newPage is called between
    // pages. Gives the number of pages drawn.
    int RunPrintLoop(CDC& dc, CPrintInfo& info, const std::function<void()>& newPage = {});
    // The drawing area of a printer's page in logical units.
    static CReportRect PrintArea(const QPagedPaintDevice& printer);

    // ---- the preview's pass --------------------------------------------------------------
    // Print preview draws a page when it comes into sight instead of every page before it
    // shows: its pass is opened once on the preview's printer, its pages are drawn one at a
    // time, in any order, and it ends when the preview closes. A page is drawn with one
    // logical unit to the painter's unit (the preview scales the painter to the screen).
    enum class PreviewPage { Drawn, Missing, Cancelled, Failed };
    bool BeginPreviewPass(QPagedPaintDevice& printer, CPrintInfo& info);
    // The first page drawn runs the writer; Missing for a page the report does not have,
    // Cancelled when the person waiting stopped the writer, Failed when the writer could not
    // write the report (its file could not be opened) and has said so.
    PreviewPage DrawPreviewPage(QPainter* painter, CPrintInfo& info, int page);
    // The pass's number of pages, once its first page is drawn: those a print pass would draw.
    int PreviewPageCount(CPrintInfo& info);
    // While the pass's first page runs the writer: the pages written to their end so far, which
    // can be looked at before the rest of the report is written (0 otherwise).
    int PagesWrittenSoFar() const { return m_bWriting ? m_nMaxPage - 1 : 0; }
    // Draws such a page as it will print, but for its footer, which says the page's number
    // alone: the page count is known once the report is written. False for a page not written
    // to its end yet.
    bool DrawPageWrittenSoFar(QPainter* painter, CPrintInfo& info, int page);
    void EndPreviewPass(CPrintInfo& info);
    // Called as each page of the preview's report is written (see CReportWriter::SetPageEnded),
    // and as its rows are read; never while a writer changes data. An export sets its own.
    void SetWritingProgress(std::function<void(int pages)> progress) { m_writingProgress = std::move(progress); }

    virtual bool OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo);
    // The writer. Here: draws the page asked for of the report already written.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrintPreview();
    // The print dialog of a print pass (none for preview).
    bool DoPreparePrinting(CPrintInfo* pInfo);

    // The preparations that landscape and portrait views use in place of OnPreparePrinting
    // and OnEndPrinting: the application's default printer turned, then the base's step.
    bool OnPreparePrintingLandscape(CPrintInfo* pInfo);
    void OnEndPrintingPortrait(CDC* pDC, CPrintInfo* pInfo);

    // The renderer: draws page pInfo->m_nCurPage of the report.
    virtual void PrintPage(CDC* pDC, CPrintInfo* pInfo);

    // ---- services for writers ----------------------------------------------------------
    // Writes the text literally ("%" included) and gives the number of characters written
    // (-1 without a report being written).
    static int WriteText(CReportWriter* file, const QString& text);
    // The room a closed window's report text leaves for the next window that writes one: kept
    // when it is at most `mostBytes`, and given back to the system once no window has taken or
    // left it for `keptMs`. -1 for either: the program's own (512 MB, and no more than a
    // quarter of the machine's memory; two minutes).
    static void SetKeptReportRoom(qsizetype mostBytes = -1, int keptMs = -1);
    // Money in the user's regional format: thousands and decimal separators, two decimals,
    // the negative form below 0; noSymbol leaves out the currency symbol.
    static QString FormatNumber(double value, bool noSymbol);
    // An amount as a report writes it: FormatNumber(value, true) for printing, plain
    // "%.2f" while exporting (a thousands separator would split a delimited cell).
    QString FormatMoney(double value) const { return FormatMoney(value, m_bExporting); }
    static QString FormatMoney(double value, bool exporting);

    // The start of a regenerate pass: one page, the line heights measured on the device,
    // the report emptied and the report file opened. Null, after showing failMessage,
    // when the report file cannot be opened.
    CReportWriter* BeginReport(CDC* pDC, CPrintInfo* pInfo, const QString& failMessage = kCouldNotOpenReportFile);
    // The end of a regenerate pass: the report file saved. In an export pass gives false
    // (the writer stops there); otherwise the print dialog's highest page becomes the
    // page count, the regenerate flag is cleared, and true.
    bool EndReport(CPrintInfo* pInfo);
    // Lets printing go on and draws the page asked for.
    void ContinuePrinting(CDC* pDC, CPrintInfo* pInfo);
    // Each font's text height plus external leading into its line-height member.
    void MeasureLineHeights(CDC* pDC);
    // "#T#" and the company name, "#T#" and the document title, each with its line feed.
    QString TitleLines() const;

    // The report this view last wrote, and whether it was written to its end.
    const QString& GetReportText() const { return m_reportText; }
    bool HasReport() const { return m_bReportComplete; }
    CReportFonts Fonts() const;
    CReportLineHeights LineHeights() const;

    // ---- state (the writers read and write these) --------------------------------------
    CRecordset* m_pSet = nullptr;
    unsigned m_nIDHelp = 0;
    int m_nMaxPage = CPrintInfo::kUnknownPageCount;
    // Where each page starts in the report text, by page number; page 1 at 0.
    QList<qint64> m_pageOffsets{0, 0};

    CReportFont m_fontNormal{kReportFontFamily, 120, 400, false, false};
    CReportFont m_fontBold{kReportFontFamily, 120, 700, false, false};
    CReportFont m_fontTotal{kReportFontFamily, 120, 700, false, false};
    CReportFont m_fontTitle{kReportFontFamily, 280, 700, true, false};
    CReportFont m_fontSection{kReportFontFamily, 200, 700, true, false};
    CReportFont m_fontCaption{kReportFontFamily, 120, 700, false, true};
    CReportFont m_fontFooter{kReportFontFamily, 120, 400, true, false};
    CReportFont m_fontCaptionLine{kReportFontFamily, 120, 700, false, false};

    int m_nLineHeight = 0;
    int m_nBoldLineHeight = 0;
    int m_nTotalLineHeight = 0;
    int m_nTitleLineHeight = 0;
    int m_nSectionLineHeight = 0;
    int m_nCaptionLineHeight = 0;
    int m_nFooterLineHeight = 0;

    bool m_bExporting = false;
    bool m_bRegenerate = false;
    // Kept for the views that set it; printing never stops early on the record set.
    bool m_bPrintPastEnd = false;

protected:
    // A control's notification by id; true when handled. Here: the three buttons and
    // the print commands.
    bool OnCommand(int id, int code) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Set while a writer changes data as it writes (a run's audit report): its preview is
    // neither interrupted nor stopped half way.
    bool m_bWriterChangesData = false;

private:
    void BeginWaitCursor();
    void EndWaitCursor();
    // A long pass of its own (an export, a print to a file) says the writer's progress in its
    // window: the pages prepared, and the window's turn as the writer's rows are read. Gives the
    // progress the view had, to be put back once the pass ends.
    std::function<void(int)> SayWritingIn(CReportProgressDlg& progress);
    // Says the writer's progress, when there is one, as the writer reads rows and saves its file.
    void SayRowsRead();

    unsigned m_templateId;
    QString m_documentTitle;
    QString m_reportText;
    CReportWriter m_writer;
    CPrivateFile m_reportFile;
    PrintMode m_printMode = PrintMode::Preview;
    bool m_bReportComplete = false;
    bool m_bWriterFailed = false;
    // From BeginReport until the writer ends, however it ends.
    bool m_bWriting = false;
    // Shown while a writer writes: from BeginReport to EndReport, or the end of the pass.
    std::optional<CWaitCursor> m_waitCursor;
    std::function<void(int)> m_writingProgress;
};
