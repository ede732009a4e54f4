#pragma once

#include "PrintInfo.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>

class CBaseView;
class CPreviewPages;
class CReportProgress;
class QAction;
class QLabel;
class QPagedPaintDevice;
class QPainter;
class QSpinBox;
class QToolBar;

// Print preview of a report view. The report is written with a progress and a way to stop
// it, the window answering all the while; its pages show as soon as they are written, their
// footers saying the page count once the whole report is, and each page is drawn when it
// comes into sight, never all of them before the first shows, however long the report. Print asks the
// program's print dialog (CPrintDlg, through the host) and prints the report as File > Print
// does, a file to print to going through CPrintToFile and the export writer.
class CPrintPreviewDlg : public QDialog {
public:
    enum class Zoom { FitWidth, WholePage, Custom };

    CPrintPreviewDlg(CBaseView& view, QPagedPaintDevice& printer, QWidget* parent = nullptr);
    ~CPrintPreviewDlg() override;

    // ---- what a person does ------------------------------------------------------------
    void GoToPage(int page);
    void ZoomIn();
    void ZoomOut();
    void SetZoom(Zoom zoom);
    // The print dialog on the preview's printer, then the report printed and the preview
    // closed; nothing when the dialog is cancelled, and the preview kept when the print
    // could not be made (its file refused or not written).
    void Print();
    // Stops the report being written and closes the preview.
    void Cancel();

    // ---- what the window shows ---------------------------------------------------------
    bool IsWriting() const { return m_state == State::Writing; }
    // The report's pages (0 until it is written).
    int PageCount() const { return m_pageCount; }
    // The pages a person can go to: those written so far while the report is written.
    int PagesShown() const { return m_pagesShown; }
    // The page in the middle of the window.
    int CurrentPage() const;
    Zoom ZoomMode() const { return m_zoomMode; }
    // Screen pixels to the inch of paper.
    double Scale() const { return m_scale; }
    double FitWidthScale() const;
    // How many times a page was drawn: only pages that came into sight are.
    int PagesDrawn() const { return m_pagesDrawn; }
    // How many times a page was drawn while the report was still written (without the page
    // count in its footer).
    int DraftsDrawn() const { return m_draftsDrawn; }
    // The printable area of `page` as shown, drawn now when it is not at hand.
    const QImage& PageImage(int page);
    // The drawing of `page` at the present scale when there is one (null otherwise).
    const QImage* PageImageAtHand(int page);
    // The drawing of `page`, drawn now when memory for it is at hand (null while it is made).
    const QImage* PageImageIfMemory(int page);

    // ---- for the page area -------------------------------------------------------------
    // The paper and its printable area in inches.
    QRectF PaperInches() const { return m_paper; }
    QRectF PrintableInches() const { return m_printable; }
    void PageScrolled();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    enum class State { Opening, Writing, Ready, Closed };

    void WriteReport();
    // Called by the writer as each page ends: keeps the window answering.
    void WritingProgress(int pages);
    // Lays out the pages written so far, the first of them shown when none was.
    void ShowPagesWritten();
    // A blank printable area at the scale shown, and a painter set up to draw a page on it.
    QImage BlankPage();
    QSize PrintableSize() const;
    void SetPageResolution(QImage& image) const;
    // The drawings at hand forgotten (their memory kept for the next ones).
    void ForgetImages();
    void PreparePainter(QPainter& painter) const;
    QSize PaperPixels() const;
    void EndPass();
    void ApplyScale(double scale, Zoom mode);
    void UpdateControls();

    CBaseView& m_view;
    QPagedPaintDevice& m_printer;
    CPrintInfo m_info;
    State m_state = State::Opening;
    bool m_passOpen = false;
    int m_pageCount = 0;
    int m_pagesShown = 0;
    int m_pagesDrawn = 0;
    int m_draftsDrawn = 0;
    QRectF m_paper;
    QRectF m_printable;
    Zoom m_zoomMode = Zoom::FitWidth;
    double m_scale = 96;
    // Pages drawn at the present scale, the most recently shown last.
    QHash<int, QImage> m_images;
    QList<int> m_imageOrder;
    // The memory taken for the next page drawn, and how long a page has waited for memory.
    QImage m_blank;
    QElapsedTimer m_waitingForMemory;
    // Since the pages written so far were last added to those shown.
    QElapsedTimer m_sinceShown;

    CPreviewPages* m_pages;
    QToolBar* m_toolBar;
    QAction* m_first;
    QAction* m_previous;
    QAction* m_next;
    QAction* m_last;
    QAction* m_zoomIn;
    QAction* m_zoomOut;
    QAction* m_fitWidth;
    QAction* m_wholePage;
    QAction* m_print;
    QSpinBox* m_pageBox;
    QLabel* m_pageTotal;
    CReportProgress* m_progress;
};
