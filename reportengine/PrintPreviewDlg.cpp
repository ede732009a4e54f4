#include "PrintPreviewDlg.h"

#include "BaseView.h"
#include "PrintDialogs.h"
#include "ReportHost.h"
#include "ReportProgress.h"
#include "ReportWriter.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// The grey between pages and around them, in screen pixels.
constexpr int kPageGap = 12;
// The page drawings kept at hand: those in sight and a few about them.
constexpr int kImagesKept = 12;
// The zoom's bounds, in screen pixels to the inch, and its step.
constexpr double kLeastScale = 12;
constexpr double kMostScale = 600;
constexpr double kZoomStep = 1.25;
// The memory of page drawings kept for the next ones, at most.
constexpr int kBlanksKept = 4;
constexpr qsizetype kBlankBytesKept = 64 * 1024 * 1024;
// How long a page waits for a drawing made on another thread before one is made at once.
constexpr int kBlankWait = 100;
constexpr QImage::Format kPageFormat = QImage::Format_ARGB32_Premultiplied;
// How often the pages written so far are added to those a person can go to while the report is
// written, in milliseconds, unless the person is at the last of them: each time, the scroll bar
// and the page box are drawn again, and the style fills their long grooves on the threads of the
// program's pool, which a loaded machine may not give them at once.
constexpr int kWrittenPagesEvery = 250;

// The memory page drawings are made on. A page at a screen's width is megabytes, and memory the
// system hands out afresh is slow to write the first time (a page fault for every few
// kilobytes: tens of milliseconds a page on a busy machine, longer than drawing it). So a
// drawing gone from sight gives its memory to the next one, within a preview and to the next
// preview, and new ones are made and filled on another thread while the window goes on.
class CBlankPages {
public:
    static CBlankPages& Get()
    {
        static CBlankPages pages;
        return pages;
    }

    // A white page of `size`, made before, or a null image when none is at hand.
    QImage Take(const QSize& size)
    {
        QImage image;
        {
            const std::lock_guard lock(m_state->mutex);
            if (m_state->size != size)
                return image;
            if (!m_state->ready.isEmpty())
                image = m_state->ready.takeLast();
        }
        if (!image.isNull())
            image.fill(Qt::white);
        return image;
    }
    // Starts making white pages of `size` on another thread, up to `count` (and what is kept)
    // at hand or being made; pages of another size are let go. False when none is made: a
    // page that large is not kept.
    bool Prepare(const QSize& size, int count)
    {
        const std::shared_ptr<State> state = m_state;
        const std::lock_guard lock(state->mutex);
        if (state->size != size) {
            state->size = size;
            state->ready.clear();
        }
        const int kept = Keepable(size);
        for (int n = int(state->ready.size()) + state->making; n < std::min(count, kept); ++n) {
            ++state->making;
            QThreadPool::globalInstance()->start([state, size] {
                QImage image(size, kPageFormat);
                image.fill(Qt::white);
                const std::lock_guard lock(state->mutex);
                --state->making;
                if (!image.isNull() && state->size == size && state->ready.size() < Keepable(size))
                    state->ready.append(std::move(image));
            });
        }
        return !state->ready.isEmpty() || state->making > 0;
    }
    // The memory of a drawing no longer needed.
    void Give(QImage&& image)
    {
        if (image.isNull() || image.format() != kPageFormat || !image.isDetached())
            return;
        const std::lock_guard lock(m_state->mutex);
        if (image.size() == m_state->size && m_state->ready.size() < Keepable(image.size()))
            m_state->ready.append(std::move(image));
    }

private:
    struct State {
        std::mutex mutex;
        QSize size;
        QList<QImage> ready;
        int making = 0;
    };

    static int Keepable(const QSize& size)
    {
        const qint64 bytes = qint64(size.width()) * size.height() * 4;
        return int(std::clamp<qint64>(kBlankBytesKept / std::max<qint64>(1, bytes), 0, kBlanksKept));
    }

    // Shared with the threads making pages, which may end after the preview.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace

// The pages one under another, as long as the report; only those in sight are drawn.
class CPreviewPages : public QAbstractScrollArea {
public:
    explicit CPreviewPages(CPrintPreviewDlg& dialog) : QAbstractScrollArea(&dialog), m_dialog(dialog)
    {
        setFrameShape(QFrame::NoFrame);
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_dialog.PageScrolled(); });
    }

    // The pages' layout at the present scale; the scroll bars follow it.
    void Layout(int pages, const QSize& paper)
    {
        // Pages written on at the end of the report change nothing in sight unless the end
        // is: the pages shown are not painted again at each turn of the writer.
        const bool inSight = paper != m_paper || pages < m_pages || Height() <= Top() + viewport()->height();
        m_pages = pages;
        m_paper = paper;
        const qint64 height = Height();
        // A scroll bar's range is an int: a report of very many pages scrolls by more than a
        // pixel a step.
        const qint64 unit = 1 + height / 1000000000;
        const bool moved = unit != m_unit;
        m_unit = unit;
        const int view = viewport()->height();
        verticalScrollBar()->setRange(0, int(std::max<qint64>(0, height - view) / m_unit));
        verticalScrollBar()->setPageStep(std::max(1, int(view / m_unit)));
        verticalScrollBar()->setSingleStep(std::max(1, int(40 / m_unit)));
        const int width = paper.width() + 2 * kPageGap;
        horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        horizontalScrollBar()->setSingleStep(40);
        if (inSight || moved)
            viewport()->update();
    }
    qint64 Slot() const { return m_paper.height() + kPageGap; }
    qint64 Height() const { return m_pages * Slot() + kPageGap; }
    qint64 Top() const { return qint64(verticalScrollBar()->value()) * m_unit; }
    void ScrollTo(qint64 y) { verticalScrollBar()->setValue(int(std::max<qint64>(0, y) / m_unit)); }
    // The page whose room holds the window's middle.
    int PageAtMiddle() const
    {
        if (m_pages <= 0)
            return 0;
        const qint64 middle = Top() + viewport()->height() / 2;
        return int(std::clamp<qint64>(middle / Slot() + 1, 1, m_pages));
    }
    void ShowPage(int page) { ScrollTo((page - 1) * Slot()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_pages <= 0 || m_paper.isEmpty())
            return;
        QPainter painter(viewport());
        const qint64 top = Top();
        // One page not at hand is drawn in a paint, so that the window answers between the
        // pages; the others get their paints next. A page whose drawing has no memory made for
        // it yet stays white until it has.
        bool drawnOne = false;
        bool waiting = false;
        bool waitingForMemory = false;
        const int x = std::max(kPageGap, (viewport()->width() - m_paper.width()) / 2) - horizontalScrollBar()->value();
        const int first = int(std::max<qint64>(0, (top - kPageGap) / Slot())) + 1;
        for (int page = first; page <= m_pages; ++page) {
            const qint64 y = kPageGap + (page - 1) * Slot() - top;
            if (y >= viewport()->height())
                break;
            const QRect paper(x, int(y), m_paper.width(), m_paper.height());
            painter.fillRect(paper.translated(3, 3), palette().shadow());
            painter.fillRect(paper, Qt::white);
            painter.setPen(palette().color(QPalette::Shadow));
            painter.drawRect(paper.adjusted(0, 0, -1, -1));
            const QRectF printable = m_dialog.PrintableInches();
            const QPoint at(x + int(std::lround(printable.left() * m_dialog.Scale())),
                            int(y) + int(std::lround(printable.top() * m_dialog.Scale())));
            const QImage* image = m_dialog.PageImageAtHand(page);
            if (!image && drawnOne) {
                waiting = true;
                continue;
            }
            if (!image) {
                image = m_dialog.PageImageIfMemory(page);
                if (!image) {
                    waitingForMemory = true;
                    continue;
                }
                drawnOne = true;
            }
            painter.drawImage(at, *image);
        }
        if (waitingForMemory)
            QTimer::singleShot(5, viewport(), qOverload<>(&QWidget::update));
        else if (waiting)
            QMetaObject::invokeMethod(viewport(), qOverload<>(&QWidget::update), Qt::QueuedConnection);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        Layout(m_pages, m_paper);
    }
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    CPrintPreviewDlg& m_dialog;
    int m_pages = 0;
    QSize m_paper;
    qint64 m_unit = 1;
};

CPrintPreviewDlg::CPrintPreviewDlg(CBaseView& view, QPagedPaintDevice& printer, QWidget* parent)
    : QDialog(parent), m_view(view), m_printer(printer)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    m_toolBar = new QToolBar(this);
    m_first = m_toolBar->addAction(QStringLiteral("First"), this, [this] { GoToPage(1); });
    m_previous = m_toolBar->addAction(QStringLiteral("Previous"), this, [this] { GoToPage(CurrentPage() - 1); });
    m_pageBox = new QSpinBox(m_toolBar);
    m_pageBox->setAccessibleName(QStringLiteral("Page"));
    m_pageBox->setKeyboardTracking(false);
    m_toolBar->addWidget(m_pageBox);
    m_pageTotal = new QLabel(m_toolBar);
    m_pageTotal->setContentsMargins(4, 0, 4, 0);
    m_toolBar->addWidget(m_pageTotal);
    m_next = m_toolBar->addAction(QStringLiteral("Next"), this, [this] { GoToPage(CurrentPage() + 1); });
    m_last = m_toolBar->addAction(QStringLiteral("Last"), this, [this] { GoToPage(m_pagesShown); });
    m_toolBar->addSeparator();
    m_zoomOut = m_toolBar->addAction(QStringLiteral("Zoom Out"), this, [this] { ZoomOut(); });
    m_zoomIn = m_toolBar->addAction(QStringLiteral("Zoom In"), this, [this] { ZoomIn(); });
    m_fitWidth = m_toolBar->addAction(QStringLiteral("Fit Width"), this, [this] { SetZoom(Zoom::FitWidth); });
    m_wholePage = m_toolBar->addAction(QStringLiteral("Whole Page"), this, [this] { SetZoom(Zoom::WholePage); });
    m_fitWidth->setCheckable(true);
    m_wholePage->setCheckable(true);
    m_toolBar->addSeparator();
    m_print = m_toolBar->addAction(QStringLiteral("&Print..."), this, [this] { Print(); });
    m_toolBar->addAction(QStringLiteral("&Close"), this, [this] { reject(); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != CurrentPage())
            GoToPage(page);
    });

    m_pages = new CPreviewPages(*this);

    m_progress = new CReportProgress(this);
    connect(m_progress->CancelButton(), &QPushButton::clicked, this, [this] { Cancel(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_progress);

    SizePreviewToWorkspace(*this, parent);
    UpdateControls();
}

CPrintPreviewDlg::~CPrintPreviewDlg()
{
    EndPass();
}

void CPrintPreviewDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_state != State::Opening)
        return;
    m_state = State::Writing;
    UpdateControls();
    // Once the window is on the screen: the writer runs from the window's own events, so
    // that it can let the window answer between its pages.
    QMetaObject::invokeMethod(
        this, [this] { WriteReport(); }, Qt::QueuedConnection);
}

void CPrintPreviewDlg::WriteReport()
{
    if (m_state != State::Writing)
        return;
    if (!m_view.BeginPreviewPass(m_printer, m_info)) {
        m_state = State::Closed;
        QDialog::done(Rejected);
        return;
    }
    m_passOpen = true;
    // The paper as the pass turned it.
    const QPageLayout page = m_printer.pageLayout();
    m_paper = page.fullRect(QPageLayout::Inch);
    m_printable = page.paintRect(QPageLayout::Inch);
    ApplyScale(m_zoomMode == Zoom::WholePage ? 0 : FitWidthScale(), m_zoomMode);
    m_progress->SetText(QStringLiteral("Preparing the report..."));
    m_view.SetWritingProgress([this](int pages) { WritingProgress(pages); });
    // Memory for the pages to show, made meanwhile.
    CBlankPages::Get().Prepare(PrintableSize(), kBlanksKept);
    // The window's first paint (a new window's memory filled, its fonts loaded) is part of the
    // writer's first slice rather than added to it.
    m_progress->Restart();
    QApplication::processEvents();
    if (m_progress->CancelRequested()) {
        m_state = State::Closed;
        EndPass();
        QDialog::done(Rejected);
        return;
    }
    // The first page runs the writer; the pages it writes show meanwhile. Its own drawing is
    // kept unless the scale changed while it wrote; with no memory at hand for it, it is drawn
    // on a page of a pixel (of the same resolution: the writer measures the same) and drawn
    // again when it shows.
    const double scale = m_scale;
    QImage first = CBlankPages::Get().Take(PrintableSize());
    if (first.isNull())
        first = QImage(1, 1, kPageFormat);
    SetPageResolution(first);
    CBaseView::PreviewPage drawn = CBaseView::PreviewPage::Missing;
    {
        QPainter painter(&first);
        PreparePainter(painter);
        drawn = m_view.DrawPreviewPage(&painter, m_info, 1);
    }
    m_view.SetWritingProgress({});
    // A report that could not be written leaves nothing to preview: the writer has said why.
    if (m_progress->CancelRequested() || drawn == CBaseView::PreviewPage::Cancelled || drawn == CBaseView::PreviewPage::Failed) {
        m_state = State::Closed;
        EndPass();
        QDialog::done(Rejected);
        return;
    }
    m_pageCount = m_view.PreviewPageCount(m_info);
    m_state = State::Ready;
    // The pages shown while the report was written lack the page count: they are drawn again.
    ForgetImages();
    if (std::abs(scale - m_scale) <= 1e-9 && first.size() == PrintableSize()) {
        ++m_pagesDrawn;
        m_images.insert(1, first);
        m_imageOrder.append(1);
    }
    const bool shown = m_pagesShown > 0;
    m_pagesShown = m_pageCount;
    m_pages->Layout(m_pageCount, PaperPixels());
    m_pages->viewport()->update();
    if (!shown)
        m_pages->ShowPage(1);
    UpdateControls();
}

QSize CPrintPreviewDlg::PaperPixels() const
{
    return QSize(int(std::lround(m_paper.width() * m_scale)), int(std::lround(m_paper.height() * m_scale)));
}

void CPrintPreviewDlg::ShowPagesWritten()
{
    const int written = m_view.PagesWrittenSoFar();
    if (written <= m_pagesShown)
        return;
    const bool first = m_pagesShown == 0;
    if (!first && m_sinceShown.isValid() && m_sinceShown.elapsed() < kWrittenPagesEvery && CurrentPage() < m_pagesShown)
        return;
    m_sinceShown.start();
    m_pagesShown = written;
    m_pages->Layout(written, PaperPixels());
    if (first)
        m_pages->ShowPage(1);
    UpdateControls();
}

void CPrintPreviewDlg::WritingProgress(int pages)
{
    if (!m_progress->SliceOver())
        return;
    const QString text = PreparingPageText(pages);
    m_progress->SetText(text);
    ShowPagesWritten();
    // The writer's slice is counted from here: the window's own turn (a page drawn as it comes
    // into sight) is part of it, so that a turn and the writing after it together stay short.
    m_progress->Answer(text);
}

const QImage* CPrintPreviewDlg::PageImageAtHand(int page)
{
    const auto it = m_images.constFind(page);
    if (it == m_images.constEnd())
        return nullptr;
    m_imageOrder.removeOne(page);
    m_imageOrder.append(page);
    return &*it;
}

const QImage& CPrintPreviewDlg::PageImage(int page)
{
    static const QImage none;
    if (const QImage* image = PageImageAtHand(page))
        return *image;
    if (!m_passOpen || page < 1 || page > m_pagesShown)
        return none;
    QImage image = BlankPage();
    {
        QPainter painter(&image);
        PreparePainter(painter);
        if (m_state == State::Writing) {
            // The writer is paused between its pages here; the page is drawn from what it wrote.
            if (!m_view.DrawPageWrittenSoFar(&painter, m_info, page))
                return none;
            ++m_draftsDrawn;
        } else {
            // Once the report is written no page runs the writer again.
            m_view.DrawPreviewPage(&painter, m_info, page);
            ++m_pagesDrawn;
        }
    }
    m_images.insert(page, image);
    m_imageOrder.append(page);
    while (m_imageOrder.size() > kImagesKept)
        CBlankPages::Get().Give(m_images.take(m_imageOrder.takeFirst()));
    return m_images[page];
}

const QImage* CPrintPreviewDlg::PageImageIfMemory(int page)
{
    if (const QImage* image = PageImageAtHand(page))
        return image;
    if (!m_passOpen || page < 1 || page > m_pagesShown)
        return nullptr;
    QImage blank = CBlankPages::Get().Take(PrintableSize());
    if (blank.isNull()) {
        // Made on another thread; a page that waited too long (the threads busy), or too large
        // for its memory to be kept, is drawn on memory made here.
        if (!m_waitingForMemory.isValid())
            m_waitingForMemory.start();
        if (m_waitingForMemory.elapsed() < kBlankWait && CBlankPages::Get().Prepare(PrintableSize(), kBlanksKept))
            return nullptr;
    } else {
        m_blank = std::move(blank);
    }
    m_waitingForMemory.invalidate();
    return &PageImage(page);
}

void CPrintPreviewDlg::ForgetImages()
{
    for (const int page : std::as_const(m_imageOrder))
        CBlankPages::Get().Give(m_images.take(page));
    m_images.clear();
    m_imageOrder.clear();
}

QSize CPrintPreviewDlg::PrintableSize() const
{
    return QSize(std::max(1, int(std::lround(m_printable.width() * m_scale))),
                 std::max(1, int(std::lround(m_printable.height() * m_scale))));
}

void CPrintPreviewDlg::SetPageResolution(QImage& image) const
{
    // The image is a page at the scale shown: what measures its device draws to size.
    image.setDotsPerMeterX(int(std::lround(m_scale / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(m_scale / 0.0254)));
}

QImage CPrintPreviewDlg::BlankPage()
{
    const QSize size = PrintableSize();
    QImage image = std::exchange(m_blank, QImage());
    if (image.size() != size)
        image = CBlankPages::Get().Take(size);
    if (!image.isNull()) {
        SetPageResolution(image);
        return image;
    }
    image = QImage(size, kPageFormat);
    SetPageResolution(image);
    image.fill(Qt::white);
    return image;
}

void CPrintPreviewDlg::PreparePainter(QPainter& painter) const
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(m_scale / 1000.0, m_scale / 1000.0);
}

int CPrintPreviewDlg::CurrentPage() const
{
    return m_pages->PageAtMiddle();
}

void CPrintPreviewDlg::GoToPage(int page)
{
    if (m_pagesShown <= 0)
        return;
    m_pages->ShowPage(std::clamp(page, 1, m_pagesShown));
}

void CPrintPreviewDlg::PageScrolled()
{
    if (m_pagesShown <= 0)
        return;
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(CurrentPage());
    UpdateControls();
}

double CPrintPreviewDlg::FitWidthScale() const
{
    if (m_paper.width() <= 0)
        return m_scale;
    const int room = m_pages->viewport()->width() - 2 * kPageGap - m_pages->verticalScrollBar()->sizeHint().width();
    return std::clamp(room / m_paper.width(), kLeastScale, kMostScale);
}

void CPrintPreviewDlg::ZoomIn()
{
    ApplyScale(m_scale * kZoomStep, Zoom::Custom);
}

void CPrintPreviewDlg::ZoomOut()
{
    ApplyScale(m_scale / kZoomStep, Zoom::Custom);
}

void CPrintPreviewDlg::SetZoom(Zoom zoom)
{
    if (zoom == Zoom::FitWidth)
        ApplyScale(FitWidthScale(), zoom);
    else if (zoom == Zoom::WholePage)
        ApplyScale(0, zoom);
    else
        ApplyScale(m_scale, zoom);
}

void CPrintPreviewDlg::ApplyScale(double scale, Zoom mode)
{
    if (mode == Zoom::WholePage && m_paper.height() > 0) {
        const int height = m_pages->viewport()->height() - 2 * kPageGap;
        scale = std::clamp(std::min(height / m_paper.height(), FitWidthScale()), kLeastScale, kMostScale);
    }
    scale = std::clamp(scale, kLeastScale, kMostScale);
    const int page = m_pagesShown > 0 ? CurrentPage() : 1;
    m_zoomMode = mode;
    if (std::abs(scale - m_scale) > 1e-9) {
        m_scale = scale;
        ForgetImages();
    }
    if (m_pagesShown > 0) {
        m_pages->Layout(m_pagesShown, PaperPixels());
        m_pages->ShowPage(page);
    }
    UpdateControls();
}

void CPrintPreviewDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_zoomMode != Zoom::Custom && !m_paper.isEmpty())
        ApplyScale(m_zoomMode == Zoom::FitWidth ? FitWidthScale() : 0, m_zoomMode);
}

void CPrintPreviewDlg::UpdateControls()
{
    // The pages written so far can be read and gone through while the rest is written; the
    // report prints once it is written.
    const bool ready = m_state == State::Ready && m_pageCount > 0;
    const bool browsing = m_pagesShown > 0;
    const int page = browsing ? CurrentPage() : 0;
    for (QAction* action : {m_fitWidth, m_wholePage})
        action->setEnabled(browsing);
    m_print->setEnabled(ready);
    m_first->setEnabled(browsing && page > 1);
    m_previous->setEnabled(browsing && page > 1);
    m_next->setEnabled(browsing && page < m_pagesShown);
    m_last->setEnabled(browsing && page < m_pagesShown);
    m_zoomIn->setEnabled(browsing && m_scale < kMostScale);
    m_zoomOut->setEnabled(browsing && m_scale > kLeastScale);
    m_fitWidth->setChecked(m_zoomMode == Zoom::FitWidth);
    m_wholePage->setChecked(m_zoomMode == Zoom::WholePage);
    m_pageBox->setEnabled(browsing);
    {
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(browsing ? 1 : 0, std::max(1, m_pagesShown));
        m_pageBox->setValue(page);
    }
    m_pageTotal->setText(ready ? QStringLiteral("of %1").arg(m_pageCount) : QString());
    m_progress->setVisible(m_state == State::Writing || m_state == State::Opening);
}

void CPrintPreviewDlg::Print()
{
    if (m_state != State::Ready)
        return;
    CPrintInfo choice;
    choice.SetMaxPage(m_pageCount);
    if (!CReportHost::Get().RunPrintDialog(m_printer, choice, this))
        return;
    // The preview's pass ends before the print's begins, as it did before the preview showed.
    // The print goes as File > Print's does once its dialog is past: a file to print to is
    // checked again and written by the export writer (CPrintToFile).
    EndPass();
    if (m_view.PrintJob(m_printer, CBaseView::PrintMode::FromPreview)) {
        accept();
        return;
    }
    // Not printed (the reason has been said): the preview stays, its report written again.
    m_pageCount = 0;
    m_pagesShown = 0;
    m_pages->Layout(0, PaperPixels());
    m_state = State::Writing;
    UpdateControls();
    QMetaObject::invokeMethod(
        this, [this] { WriteReport(); }, Qt::QueuedConnection);
}

void CPrintPreviewDlg::Cancel()
{
    if (m_state == State::Writing)
        m_progress->RequestCancel();
    else
        reject();
}

void CPrintPreviewDlg::done(int result)
{
    // Closed while the report is being written: the writer stops first, at its next page,
    // and the preview then closes.
    if (m_state == State::Writing) {
        m_progress->RequestCancel();
        return;
    }
    EndPass();
    m_state = State::Closed;
    QDialog::done(result);
}

void CPrintPreviewDlg::EndPass()
{
    if (!m_passOpen)
        return;
    m_passOpen = false;
    ForgetImages();
    m_blank = QImage();
    m_view.SetWritingProgress({});
    m_view.EndPreviewPass(m_info);
}
