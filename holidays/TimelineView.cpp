/*
 * Shows the holiday planner in a scrolled window, zooms it to one month, gives a tooltip over a
 * bar and prints it. Screen and paper share DrawPlanner: a CPlannerMapping turns logical units,
 * whose y gets smaller down the page, into pixels, and Picture supplies the state to draw.
 * OnInitialUpdate sets the row order and loads the lines; the year buttons clear them, move the
 * dates of the shared filter and load again. Mouse moves restart a timer that looks for the bar
 * under the pointer when it ends.
 */
#include "TimelineView.h"

#include "HolProfileYearSet.h"
#include "HolidaysLogging.h"

#include "employee/EmpWindowRules.h"
#include "framework/AppDatabase.h"
#include "framework/CommandTable.h"
#include "framework/OrvaneDoc.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Commands.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/PrintDialogs.h"
#include "reportengine/PrintInfo.h"
#include "reportengine/Printing.h"
#include "reportengine/ReportDC.h"
#include "reportengine/ReportHost.h"
#include "session/Session.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace {

// The form's size and its two buttons, in dialog units of the form's 8-point font.
constexpr double kDluX = 1.5;
// With these factors the form of 393 x 203 units becomes 590 x 330 pixels.
constexpr double kDluY = 1.625;
constexpr int kFormWidth = 393;
constexpr int kFormHeight = 203;

QRect DluRect(int x, int y, int w, int h)
{
    // Position and size are rounded separately: (348, 3, 18, 14) gives (522, 5, 27, 23).
    return QRect(qRound(x * kDluX), qRound(y * kDluY), qRound(w * kDluX), qRound(h * kDluY));
}

// A bold face of a cell height in logical units (the height of the text's line, as the
// drawing's positions assume), on the device drawn to.
QFont PlannerFont(int height, bool italic, const CPlannerMapping& mapping, QPaintDevice* device)
{
    QFont font(kReportFontFamily);
    font.setBold(true);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferQuality);
    // The line height is measured at 100 pixels and scaled from there, since a font's line is
    // taller than its pixel size. If it measures 125, a height of 50 at scale 0.5 gives 100 * 50 *
    // 0.5 / 125 = 20 pixels. The lower limit of 1 is there because Qt accepts no pixel size of 0.
    font.setPixelSize(100);
    const double cell = QFontMetricsF(font, device).height();
    font.setPixelSize(std::max(1, qRound(100.0 * height * mapping.scale / cell)));
    return font;
}

// The pointer over the grid: a ring with a cross, its hot spot at the centre.
QCursor GridCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The wide white strokes come first and the thin black ones over them, so the pointer stands
    // out on dark and light bars alike.
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 3.0}, std::pair{QColor(Qt::black), 1.0}}) {
        p.setPen(QPen(colour, width));
        p.drawEllipse(QPointF(15.5, 15.5), 9, 9);
        p.drawLine(QPointF(15.5, 2), QPointF(15.5, 29));
        p.drawLine(QPointF(2, 15.5), QPointF(29, 15.5));
    }
    return QCursor(pixmap, 15, 15);
}

} // namespace

// ---- geometry and drawing ---------------------------------------------------------------

QRectF CPlannerMapping::ToDevice(const CPlannerRect& r) const
{
    // A logical top is the larger y and a device top the smaller, so the corners are mapped one by
    // one and the result has a positive height.
    return QRectF(ToDevice(r.left, r.top), ToDevice(r.right, r.bottom));
}

QPoint CPlannerMapping::ToLogical(const QPointF& device) const
{
    // Rounds down instead of towards zero, so a point just left of the origin stays negative. At
    // scale 0.5, the device point (10, 21) is (20, -42).
    return QPoint(int(std::floor(device.x() / scale)), -int(std::floor(device.y() / scale)));
}

// A unit is 1/150 inch when the page has room, and smaller when it has not. At 300 dpi the first
// limit is 2.0, but a page 2280 pixels wide allows 1.5, and the smallest limit wins so that
// nothing is cut off.
CPlannerMapping CPlannerMapping::Page(const QSizeF& pageSize, double dotsPerInch)
{
    CPlannerMapping m;
    m.printing = true;
    // The grid and its month names need 1520 x 930 units.
    m.scale = std::min({dotsPerInch / 150.0, pageSize.width() / 1520.0, pageSize.height() / 930.0});
    return m;
}

// Both days are included: days 3 to 5 run from the left edge of column 3 to the right edge of
// column 5. Zoomed, the lanes share the height of the whole grid and the line's row is ignored, so
// callers must leave out the lines of other rows. Drawing and the tooltip search both use this,
// which keeps them in agreement.
CPlannerRect PlannerGrid::BarRect(const CTimePeriodLine& line, int laneCount, int zoomRow, int gridTop)
{
    const int lanes = std::max(1, laneCount);
    CPlannerRect r;
    r.left = kLeft + kDayWidth * (line.m_nDayFrom - 1);
    r.right = kLeft + kDayWidth * line.m_nDayTo;
    if (zoomRow) {
        const int h = kHeight / lanes;
        r.top = gridTop - (line.m_nLane - 1) * h;
        r.bottom = r.top - h;
    } else {
        const int h = kRowHeight / lanes;
        r.top = gridTop - kRowHeight * (line.m_nRow - 1) - (line.m_nLane - 1) * h;
        r.bottom = r.top - h;
    }
    return r;
}

// Gives 0 above and below the grid, the same value that means no zoom. A y exactly on the line
// between two rows belongs to the lower row.
int PlannerGrid::RowAt(int y, int gridTop)
{
    if (y >= gridTop)
        return 0;
    const int row = 1 + (gridTop - y) / kRowHeight;
    return row > 12 ? 0 : row;
}

CPlannerRect PlannerGrid::TooltipRect(int x, int y, int textWidth, int textHeight)
{
    CPlannerRect r;
    // The 20 units are a margin of 10 on each side of the text. The limit of 1500 also keeps the
    // shift below from making `left` negative: at x = 1400 with a text 280 wide, the width is 300
    // and the box moves left to 1200.
    const int width = std::min(textWidth + 20, 1500);
    r.left = x;
    r.top = y - 30;
    if (r.left + width > 1500)
        r.left = 1500 - width;
    // Near the bottom the box is held at -810 and no longer follows the pointer.
    if (r.top < -810)
        r.top = -810;
    r.right = r.left + width;
    r.bottom = r.top - 20 - textHeight;
    return r;
}

QColor PlannerPaletteColour(int index)
{
    static const QColor kColours[] = {
        QColor(192, 0, 0),   QColor(0, 128, 0),    QColor(0, 0, 192),   QColor(255, 140, 0),
        QColor(128, 0, 128), QColor(0, 128, 128),  QColor(128, 128, 0), QColor(255, 0, 255),
        QColor(139, 69, 19), QColor(0, 0, 96),     QColor(0, 192, 192), QColor(96, 0, 0),
        QColor(50, 205, 50), QColor(70, 130, 180), QColor(255, 215, 0), QColor(199, 21, 133),
    };
    constexpr int count = int(std::size(kColours));
    // Employee numbers start at 1 and the 16 colours repeat, so 17 has the colour of 1. Only the
    // low 16 bits count, and 0 is black.
    const int i = index & 0xFFFF;
    return i == 0 ? QColor(Qt::black) : kColours[(i - 1) % count];
}

// Paints from back to front: labels, bars, grid lines, the black bands, then the tooltip, so a
// later step may cover an earlier one. Positions are logical units, while `clip` is in device
// pixels.
void DrawPlanner(QPainter& painter, const CPlannerMapping& m, const CPlannerPicture& pic, const QRectF& clip)
{
    using namespace PlannerGrid;
    const int G = m.printing ? kPrintTop : kScreenTop;
    QPaintDevice* device = painter.device();
    const QFont fontA = PlannerFont(m.printing ? 20 : 35, false, m, device);
    const QFont fontB = PlannerFont(45, false, m, device);
    const QFont fontC = PlannerFont(m.printing ? 40 : 45, true, m, device);
    const QColor black(Qt::black);

    // Font metrics come in device pixels and are divided by the scale, so they can be added to
    // logical positions.
    auto width = [&](const QFont& f, const QString& s) { return int(QFontMetricsF(f, device).horizontalAdvance(s) / m.scale); };
    auto height = [&](const QFont& f) { return int(QFontMetricsF(f, device).height() / m.scale); };
    // Text with the top left of its line at (x, y).
    auto text = [&](const QFont& f, const QColor& colour, int x, int y, const QString& s) {
        painter.setFont(f);
        painter.setPen(colour);
        // Qt draws text from its baseline, so the ascent is added to get from the top of the line
        // to it. This happens in pixels, after the mapping.
        const QPointF at = m.ToDevice(x, y);
        painter.drawText(QPointF(at.x(), at.y() + QFontMetricsF(f, device).ascent()), s);
    };

    // Headings.
    const int captionHeight = height(fontC);
    if (m.printing) {
        text(fontC, black, 1, 0, pic.heading);
        text(fontC, black, 1, captionHeight - 80, pic.caption);
    } else {
        text(fontC, black, 500 + (600 - width(fontC, pic.caption)) / 2, (captionHeight - 80) / 2, pic.caption);
    }

    // Month names, all starting where the widest would.
    const QString widest = QStringLiteral("June ");
    const int nameX = 115 - width(fontA, widest);
    const int nameHeight = height(fontA);
    const CPeriodLines* lines = pic.lines;
    for (int r = 1; r <= 12; ++r) {
        if (pic.zoomRow && r != pic.zoomRow)
            continue;
        // Without lines the months run from January.
        const int month = lines ? lines->RowMonths()[r - 1] : r;
        // The added term is half the difference of text and row height, which centres the name in
        // its row. When zoomed, the one name left stays at its usual place.
        text(fontA, pic.highlight, nameX, G - kRowHeight * (r - 1) + (nameHeight - kRowHeight) / 2,
             kPlannerMonthNames[month - 1]);
    }

    // Day numbers over their columns.
    for (int d = 1; d <= 31; ++d) {
        const QString s = QString::number(d);
        text(fontA, pic.highlight, kLeft + kDayWidth * (d - 1) + (kDayWidth - width(fontA, s)) / 2, G + 5 + (nameHeight + 45) / 2,
             s);
    }

    // Bars, each in its employee's colour, outlined.
    if (lines) {
        // Set after the labels, because drawing text changes the pen. A width of 0 gives an
        // outline one pixel wide at any scale.
        painter.setPen(QPen(black, 0));
        for (const CTimePeriodLine& line : lines->Lines()) {
            if (pic.zoomRow && line.m_nRow != pic.zoomRow)
                continue;
            // The zoom is tested first, since BarRect would spread a line of another row over the
            // grid as well. The lane count is that of all rows, so lanes have one height
            // everywhere.
            const QRectF bar = m.ToDevice(BarRect(line, lines->LaneCount(), pic.zoomRow, G));
            if (!bar.intersects(clip))
                continue;
            painter.setBrush(PlannerPaletteColour(line.m_nEmployee));
            painter.drawRect(bar);
        }
    }

    // Grid lines, on screen only.
    if (!m.printing) {
        painter.setPen(QPen(QColor(Qt::white), 0, Qt::DotLine));
        for (int x = kLeft; x <= kRight; x += kDayWidth)
            painter.drawLine(m.ToDevice(x, G), m.ToDevice(x, G - kHeight));
        // Zoomed, only the bottom line is drawn, as lines between months would cut through the one
        // month shown.
        for (int k = pic.zoomRow ? 12 : 0; k <= 12; ++k)
            painter.drawLine(m.ToDevice(kLeft, G - kRowHeight * k), m.ToDevice(kRight, G - kRowHeight * k));
    }

    // The bands along the top of the grid and between the month names and the grid.
    painter.fillRect(m.ToDevice(CPlannerRect{75, G, kRight, G - 5}), black);
    painter.fillRect(m.ToDevice(CPlannerRect{115, G + 45, kLeft, G - kHeight}), black);

    if (pic.tooltipVisible) {
        painter.setPen(QPen(black, 0));
        painter.setBrush(QColor(Qt::white));
        painter.drawRect(m.ToDevice(pic.tooltipRect));
        // The offset of 10 is the margin that TooltipRect allowed for.
        text(fontB, black, pic.tooltipRect.left + 10, pic.tooltipRect.top - 10, pic.tooltipText);
    }
}

// ---- the window -------------------------------------------------------------------------

// The planner's own surface: the form, scrolled by the view.
class CTimelineCanvas : public QWidget {
public:
    explicit CTimelineCanvas(CTimelineView* view) : QWidget(view), m_view(view)
    {
        // Without tracking, Qt reports moves only while a button is held, and neither the grid
        // pointer nor the tooltip would work.
        setMouseTracking(true);
        setAutoFillBackground(false);
        // Tells Qt not to clear the background first, which avoids flicker; paintEvent therefore
        // has to fill the whole exposed area itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().color(QPalette::Window));
        painter.setClipRegion(event->region());
        DrawPlanner(painter, CPlannerMapping::Screen(), m_view->Picture(false), QRectF(event->rect()));
    }
    void mouseMoveEvent(QMouseEvent* event) override { m_view->OnMouseMove(event->position().toPoint()); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_view->OnLButtonDown(event->position().toPoint());
    }

private:
    CTimelineView* m_view;
};

CTimelineView::CTimelineView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("CTimelineView"));
    m_canvas = new CTimelineCanvas(this);
    const QSize form(qRound(kFormWidth * kDluX), qRound(kFormHeight * kDluY));
    // The form, or the lowest tooltip if that reaches further.
    const int lowest = qRound(875 * CPlannerMapping::Screen().scale) + 2;
    // The 875 units are the tooltip's lowest top of 810, its margin of 20 and a text line of 45. A
    // change to TooltipRect or to the tooltip's font has to be followed here.
    m_canvas->setFixedSize(form.width(), std::max(form.height(), lowest));
    m_previous = new QPushButton(QStringLiteral("<<"), m_canvas);
    m_previous->setObjectName(QString::number(IDC_PREVIOUS_YEAR));
    m_previous->setGeometry(DluRect(348, 3, 18, 14));
    m_next = new QPushButton(QStringLiteral(">>"), m_canvas);
    m_next->setObjectName(QString::number(IDC_NEXT_YEAR));
    m_next->setGeometry(DluRect(368, 3, 17, 14));
    // The buttons stay hidden until OnInitialUpdate, when the lines they step through are loaded.
    for (QPushButton* b : {m_previous, m_next}) {
        b->setAutoDefault(false);
        b->hide();
    }
    connect(m_previous, &QPushButton::clicked, this, &CTimelineView::OnPreviousYear);
    connect(m_next, &QPushButton::clicked, this, &CTimelineView::OnNextYear);
    setWidget(m_canvas);
    // The canvas keeps its fixed size, so a smaller window scrolls it instead of squeezing it.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    // Single shot, so one rest of the pointer gives one search; the next move starts it again.
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] { OnTimer(kHoverTimer); });
}

CTimelineView::~CTimelineView() = default;

QWidget* CTimelineView::Canvas() const
{
    return m_canvas;
}

// Gives null for an id that is neither of the two buttons.
QPushButton* CTimelineView::Button(int id) const
{
    return id == IDC_PREVIOUS_YEAR ? m_previous : id == IDC_NEXT_YEAR ? m_next : nullptr;
}

QSize CTimelineView::sizeHint() const
{
    return m_canvas->size();
}

void CTimelineView::OnInitialUpdate(const QString& title)
{
    CWaitCursor wait;
    const CPlannerFilter& filter = PlannerFilter();
    // Must come before the loading, as a line gets its row when it is added. Characters 5 and 6 of
    // "2005-04-01" are "04"; an empty date gives 0, which is clamped to January. Stepping by whole
    // years keeps the month, so the order need not be set again.
    m_lines.SetStartMonth(filter.startDate.mid(5, 2).toInt());
    if (!title.isEmpty())
        setWindowTitle(title);
    m_strTitle = QStringLiteral("Holiday Year Planner");
    m_strDepartment = filter.department;
    m_strLocation = filter.location;
    m_previous->show();
    m_next->show();
    LoadPeriodLines();
}

// Adds to the lines already held, so a reload has to call ClearPeriodLines first. Department and
// location come from the copies taken at opening, the dates from the shared filter.
void CTimelineView::LoadPeriodLines()
{
    CPlannerFilter& filter = PlannerFilter();
    const QDate start = HolidayDate(filter.startDate);
    const QDate end = HolidayDate(filter.endDate);
    m_strCaption = PlannerCaption(m_strDepartment, m_strLocation, start, end);
    // The filter is written back as plain days, which are then the values bound in the query.
    filter.startDate = DbDate::OfDay(start);
    filter.endDate = DbDate::OfDay(end);
    CWaitCursor wait;
    // Only the employees the signed-on user may see; access that cannot be read shows nobody.
    const CAccessFilter access = Session().AccessFilter();
    try {
        // Without an open database the planner stays empty and no message appears.
        CDatabase* db = CAppDatabase::Get(false);
        // The planner draws the employees' holidays: none for a profile that hides the holiday tabs.
        if (db && db->IsOpen() && !SignedOnProfileHidesRowsOf(u"e-hols"))
            LoadPlannerLines(
                *db,
                BuildPlannerQuery(filter.startDate, filter.endDate, access.sql, access.params, m_strDepartment, m_strLocation),
                m_strDepartment, m_strLocation, start, end, m_lines);
    } catch (const CDBException& e) {
        qCWarning(lcHolidays).noquote() << "Reading the holidays of the planner failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK | MB_ICONEXCLAMATION);
    }
    // Reached after a database error too, so the lines read before it are drawn.
    m_canvas->update();
}

void CTimelineView::ClearPeriodLines()
{
    m_lines.ClearPeriodLines();
}

void CTimelineView::StepYear(int years)
{
    CWaitCursor wait;
    ClearPeriodLines();
    CPlannerFilter& filter = PlannerFilter();
    // The step is stored in the shared filter, so it outlasts this window. Each end moves on its
    // own, with 29 February handled for each.
    filter.startDate = DbDate::OfDay(StepPlannerYear(HolidayDate(filter.startDate), years));
    filter.endDate = DbDate::OfDay(StepPlannerYear(HolidayDate(filter.endDate), years));
    LoadPeriodLines();
    // Paints at once, while the wait cursor is still shown, and does not wait for the event loop.
    m_canvas->repaint();
}

void CTimelineView::OnPreviousYear()
{
    StepYear(-1);
}

void CTimelineView::OnNextYear()
{
    StepYear(1);
}

QPoint CTimelineView::DevicePoint(int x, int y)
{
    return CPlannerMapping::Screen().ToDevice(x, y).toPoint();
}

QRect CTimelineView::DeviceRect(const CPlannerRect& r) const
{
    // Rounds outwards and adds 2 pixels, so the outline around a bar or tooltip is repainted with
    // it.
    return CPlannerMapping::Screen().ToDevice(r).toAlignedRect().adjusted(-2, -2, 2, 2);
}

// A zoom changes the grid and the month names; the headings and day numbers stay as they are and
// are left out.
void CTimelineView::RepaintGridAndLabels()
{
    using namespace PlannerGrid;
    m_canvas->update(DeviceRect({kLeft, kScreenTop - 5, kRight, kScreenTop - kHeight}));
    m_canvas->update(DeviceRect({1, kScreenTop - 5, 115, kScreenTop - kHeight}));
}

void CTimelineView::HideTooltip()
{
    if (!m_bTooltipVisible)
        return;
    // The flag is cleared before the repaint is asked for, and the rectangle is kept because it
    // tells which area to restore.
    m_bTooltipVisible = false;
    m_canvas->update(DeviceRect(m_tooltipRect));
}

void CTimelineView::OnMouseMove(const QPoint& point)
{
    using namespace PlannerGrid;
    const QPoint logical = CPlannerMapping::Screen().ToLogical(point);
    const bool overGrid =
        logical.x() >= kLeft && logical.x() <= kRight && logical.y() <= kScreenTop - 5 && logical.y() >= kScreenTop - kHeight;
    if (overGrid)
        m_canvas->setCursor(GridCursor());
    else
        m_canvas->unsetCursor();
    // A move event without a change of position must not count, or it would hide the tooltip under
    // a resting pointer.
    if (point == m_lastPointer)
        return;
    m_lastPointer = point;
    // Starting a running timer restarts it, so the search comes kHoverMs after the last move.
    m_hoverTimer.start();
    HideTooltip();
}

void CTimelineView::OnTimer(int timerId)
{
    if (timerId != kHoverTimer)
        return;
    m_hoverTimer.stop();
    const CPlannerMapping mapping = CPlannerMapping::Screen();
    const QPoint pointer = mapping.ToLogical(m_lastPointer);
    // The first line in the order of adding wins. The zoom and BarRect are used as in DrawPlanner,
    // so the bar found is the bar seen.
    for (const CTimePeriodLine& line : m_lines.Lines()) {
        if (m_nZoomRow && line.m_nRow != m_nZoomRow)
            continue;
        if (line.m_strText.isEmpty())
            continue;
        if (!PlannerGrid::BarRect(line, m_lines.LaneCount(), m_nZoomRow, PlannerGrid::kScreenTop)
                 .Contains(pointer.x(), pointer.y()))
            continue;
        // The same font as the tooltip text in DrawPlanner; a different one would make the box too
        // small or too large.
        const QFont font = PlannerFont(45, false, mapping, m_canvas);
        const QFontMetricsF metrics(font, m_canvas);
        m_strTooltip = line.m_strText;
        m_tooltipRect =
            PlannerGrid::TooltipRect(pointer.x(), pointer.y(), int(metrics.horizontalAdvance(m_strTooltip) / mapping.scale),
                                     int(metrics.height() / mapping.scale));
        m_bTooltipVisible = true;
        m_canvas->update(DeviceRect(m_tooltipRect));
        return;
    }
}

void CTimelineView::OnLButtonDown(const QPoint& point)
{
    m_hoverTimer.stop();
    HideTooltip();
    // When zoomed, a click anywhere on the canvas goes back to the full year, so moving to another
    // month takes two clicks.
    if (m_nZoomRow) {
        m_nZoomRow = 0;
        RepaintGridAndLabels();
        return;
    }
    const QPoint logical = CPlannerMapping::Screen().ToLogical(point);
    // Looks at the height only, so a click on a month name zooms too. Row 0 leaves the view as it
    // is.
    if (const int row = PlannerGrid::RowAt(logical.y(), PlannerGrid::kScreenTop)) {
        m_nZoomRow = row;
        RepaintGridAndLabels();
    }
}

CPlannerPicture CTimelineView::Picture(bool printing) const
{
    CPlannerPicture pic;
    // Points to the view's own lines, so the picture is to be used at once and not kept across a
    // reload.
    pic.lines = &m_lines;
    pic.caption = m_strCaption;
    pic.heading = ReportCompanyName() + QStringLiteral(" - ") + m_strTitle;
    // The zoom also applies to paper: a zoomed planner prints its one month. Only the tooltip is
    // left out.
    pic.zoomRow = m_nZoomRow;
    pic.tooltipVisible = m_bTooltipVisible && !printing;
    pic.tooltipText = m_strTooltip;
    pic.tooltipRect = m_tooltipRect;
    pic.highlight = palette().color(QPalette::Highlight);
    return pic;
}

// ---- printing ---------------------------------------------------------------------------

void CTimelineView::OnPreparePrinting(QPagedPaintDevice& printer)
{
    // The orientation is kept by the report host beyond this job, so each call needs its
    // OnEndPrinting, which sets portrait.
    CReportHost::Get().SetPrinterOrientation(QPageLayout::Landscape);
    printer.setPageOrientation(CReportHost::Get().PrinterOrientation());
    QPageRanges onePage;
    onePage.addRange(1, 1);
    printer.setPageRanges(onePage);
    if (const CPrinting* printing = Printing())
        printing->setDocName(printer, m_strTitle);
}

void CTimelineView::OnEndPrinting()
{
    CReportHost::Get().SetPrinterOrientation(QPageLayout::Portrait);
}

void CTimelineView::PrintPage(QPagedPaintDevice& printer)
{
    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    const int dpi = printer.logicalDpiX();
    // The area inside the margins. Only its size is used, as the painter's origin is already at
    // its top left corner.
    const QRectF page = printer.pageLayout().paintRectPixels(dpi);
    const CPlannerMapping mapping = CPlannerMapping::Page(page.size(), dpi);
    DrawPlanner(painter, mapping, Picture(true), QRectF(QPointF(0, 0), page.size()));
}

void CTimelineView::OnFilePrint()
{
    // The printer and page chosen in Print Setup, turned to landscape.
    const std::unique_ptr<QPagedPaintDevice> printer = CReportHost::Get().NewPrinter();
    // Returns before the orientation is touched, so there is nothing to put back.
    if (!printer)
        return;
    OnPreparePrinting(*printer);
    PrintWithDialog(*printer, 1, this, [this, &printer] { PrintPage(*printer); });
    // Runs whatever came of the dialog, also after a cancel.
    OnEndPrinting();
}

void CTimelineView::OnFilePrintPreview()
{
    const std::unique_ptr<QPagedPaintDevice> printer = CReportHost::Get().NewPrinter();
    if (!printer)
        return;
    OnPreparePrinting(*printer);
    // Printing from the preview asks the print dialog, as File > Print does.
    CQtPrintPreviewDlg preview(
        *printer, m_strTitle, this, [this](QPagedPaintDevice& target) { PrintPage(target); },
        [this](QPagedPaintDevice& target) { return PrintWithDialog(target, 1, this, [this, &target] { PrintPage(target); }); });
    // Modal, so the callbacks run while the printer and this view exist, and portrait returns only
    // after the preview closes.
    preview.DoModal();
    OnEndPrinting();
}

// True means the command was handled here; false leaves it to others. OnUpdateCmdUI has to name
// the same two commands.
bool CTimelineView::OnCmdMsg(int nID)
{
    if (nID == ID_FILE_PRINT) {
        OnFilePrint();
        return true;
    }
    if (nID == ID_FILE_PRINT_PREVIEW) {
        OnFilePrintPreview();
        return true;
    }
    return false;
}

bool CTimelineView::OnUpdateCmdUI(int nID, CCmdUI* ui)
{
    if (nID != ID_FILE_PRINT && nID != ID_FILE_PRINT_PREVIEW)
        return false;
    ui->Enable(true);
    return true;
}
