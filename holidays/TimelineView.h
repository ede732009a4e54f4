#pragma once

#include "holidays/PlannerLines.h"

#include "framework/ChildFrame.h"
#include "framework/OrvaneDoc.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QScrollArea>
#include <QTimer>

class QPainter;
class QPagedPaintDevice;
class QPushButton;

// A rectangle of the planner in logical units: y grows upward, so top > bottom.
struct CPlannerRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y <= top && y > bottom; }
    bool operator==(const CPlannerRect&) const = default;
};

// Logical units to device units. On screen a logical unit is a tenth of a millimetre at 96
// pixels to the inch; on a printed page it is a 150th of an inch (two dots of a 300 dpi
// printer), made smaller only when the page cannot hold the planner.
struct CPlannerMapping {
    double scale = 96.0 / 254.0; // device units per logical unit
    bool printing = false;

    QPointF ToDevice(double x, double y) const { return {x * scale, -y * scale}; }
    QRectF ToDevice(const CPlannerRect& r) const;
    QPoint ToLogical(const QPointF& device) const;
    static CPlannerMapping Screen() { return {}; }
    static CPlannerMapping Page(const QSizeF& pageSize, double dotsPerInch);
};

// The geometry of the planner grid, in logical units.
namespace PlannerGrid {
inline constexpr int kScreenTop = -120;
inline constexpr int kPrintTop = -200;
inline constexpr int kLeft = 120;
inline constexpr int kRight = 1515;
inline constexpr int kRowHeight = 60;
inline constexpr int kDayWidth = 45;
inline constexpr int kHeight = 720;
// The bar of a line in its lane: the whole grid height for the zoomed row.
CPlannerRect BarRect(const CTimePeriodLine& line, int laneCount, int zoomRow, int gridTop);
// The month row (1 to 12) a logical y lies in; 0 above the grid or below the twelfth row.
int RowAt(int y, int gridTop);
// The tooltip of a text of this size (logical) shown at a pointer (logical): never past
// x = 1500, never starting below y = -810.
CPlannerRect TooltipRect(int x, int y, int textWidth, int textHeight);
} // namespace PlannerGrid

// The colour of a palette index: 0 is black; the bars' indexes cycle through colours that
// stand apart from each other and from the white grid lines.
QColor PlannerPaletteColour(int index);

// One drawing of the planner, the same on screen, in print preview and in a PDF.
struct CPlannerPicture {
    const CPeriodLines* lines = nullptr;
    QString caption;
    QString heading; // printed above the caption: the company name, " - ", the planner title
    int zoomRow = 0;
    bool tooltipVisible = false;
    QString tooltipText;
    CPlannerRect tooltipRect;
    QColor highlight; // month names and day numbers
};
// Draws the planner; bars wholly outside `deviceClip` are passed over.
void DrawPlanner(QPainter& painter, const CPlannerMapping& mapping, const CPlannerPicture& picture, const QRectF& deviceClip);

class CTimelineCanvas;

// "Holiday Year Planner": the holidays of the employees of a department and location over
// twelve months, one month to a row, one bar per holiday part in each month, each employee in
// a colour of their own; overlapping holidays share a row in lanes. Resting the pointer on a
// bar shows who it is, a click enlarges one month, "<<" and ">>" move the range by a year.
class CTimelineView : public QScrollArea, public CViewCommands {
public:
    enum : int {
        IDD = 251,
        IDC_PREVIOUS_YEAR = 1249,
        IDC_NEXT_YEAR = 1250,
        kHoverTimer = 1,
        kHoverMs = 500,
        kHelpContext = 0x20000 + 253,
    };
    explicit CTimelineView(QWidget* parent = nullptr);
    ~CTimelineView() override;

    // Opens the planner on the planner filter: its months, its department and location, and
    // its lines. `title` is the command's window title.
    void OnInitialUpdate(const QString& title = QString());

    // Loads the lines of the filter's range (the caller clears them first when it reloads).
    void LoadPeriodLines();
    void ClearPeriodLines();

    void OnPreviousYear();
    void OnNextYear();

    // The pointer, the hover timer and a click, at a point of the planner's own surface.
    void OnMouseMove(const QPoint& point);
    void OnTimer(int timerId);
    void OnLButtonDown(const QPoint& point);
    // The point of the planner's surface that a logical point (on screen) is drawn at.
    static QPoint DevicePoint(int x, int y);

    // Printing: one landscape page, with the company name and the title over the caption.
    void OnFilePrint();
    void OnFilePrintPreview();
    void PrintPage(QPagedPaintDevice& printer);

    bool OnCmdMsg(int nID) override;
    bool OnUpdateCmdUI(int nID, CCmdUI* ui) override;
    unsigned OnCommandHelp() override { return kHelpContext; }

    QSize sizeHint() const override;

    const CPeriodLines& PeriodLines() const { return m_lines; }
    QString Caption() const { return m_strCaption; }
    int ZoomRow() const { return m_nZoomRow; }
    bool IsTooltipVisible() const { return m_bTooltipVisible; }
    QString TooltipText() const { return m_strTooltip; }
    CPlannerRect TooltipRect() const { return m_tooltipRect; }
    QWidget* Canvas() const;
    QPushButton* Button(int id) const;
    // What the window shows, as one drawing.
    CPlannerPicture Picture(bool printing) const;

    QString m_strDepartment;
    QString m_strLocation;
    QString m_strTitle = QStringLiteral("Holiday Year Planner");

private:
    friend class CTimelineCanvas;
    void StepYear(int years);
    void HideTooltip();
    // The device rectangles that a tooltip and a change of zoom repaint.
    QRect DeviceRect(const CPlannerRect& r) const;
    void RepaintGridAndLabels();
    void OnPreparePrinting(QPagedPaintDevice& printer);
    void OnEndPrinting();

    CTimelineCanvas* m_canvas = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    CPeriodLines m_lines;
    QString m_strCaption;
    QTimer m_hoverTimer;
    QPoint m_lastPointer{-1, -1};
    bool m_bTooltipVisible = false;
    QString m_strTooltip;
    CPlannerRect m_tooltipRect;
    int m_nZoomRow = 0;
};

// The month names of the rows.
inline const QStringList kPlannerMonthNames = {QStringLiteral("Jan"),  QStringLiteral("Feb"), QStringLiteral("Mar"),
                                               QStringLiteral("Apr"),  QStringLiteral("May"), QStringLiteral("June"),
                                               QStringLiteral("July"), QStringLiteral("Aug"), QStringLiteral("Sept"),
                                               QStringLiteral("Oct"),  QStringLiteral("Nov"), QStringLiteral("Dec")};
