#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

class QPainter;

// A rectangle as the layout keeps it: right and bottom lie just outside.
struct DynRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    static DynRect FromQRect(const QRect& r) { return DynRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    bool operator==(const DynRect&) const = default;
};

// The adjustment of a tracked frame before it is drawn: a move with snapping shifts the
// frame left and up onto the grid; then the frame is kept inside the client area (a move
// keeps its size, a resize gives up the edge that crossed).
DynRect AdjustTrackRect(DynRect rect, bool moving, int gridX, int gridY, bool snap, const DynRect& client);

// The texts of the designer's status-bar panes.
QString PositionPaneText(int x, int y);
QString SizePaneText(int width, int height);

// The selection frame of the designer: hatched border with resize handles outside it.
// Tracking follows the mouse from a press on the frame (move) or a handle (resize).
class CDynTracker {
public:
    enum Style : unsigned { none = 0, hatchedBorder = 0x2, resizeOutside = 0x40 };
    // Where a point lies on the frame.
    enum Hit {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8
    };
    static constexpr int kHandleSize = 6;

    CDynTracker() = default;
    CDynTracker(const QRect& rect, unsigned style, int gridX, int gridY, bool snap, QWidget* owner);

    QRect m_rect;
    unsigned m_nStyle = none;
    int m_nGridX = 4;
    int m_nGridY = 4;
    bool m_bSnap = false;
    QPointer<QWidget> m_pOwner;

    // The area the frame covers with its handles, for repainting.
    QRect CoveredRect() const;
    int HitTest(QPoint point) const;
    // The cursor for a point over the frame; false when the point is not over it.
    bool SetCursor(QPoint point) const;
    void Draw(QPainter& painter) const;

    // Tracking: a press starts it (false when the press is not on the frame), each move
    // adjusts the frame, the release ends it and tells whether the frame changed.
    bool BeginTrack(QPoint point);
    void TrackTo(QPoint point);
    bool EndTrack();
    bool IsTracking() const { return m_tracking; }

    // The frame's adjustment for a tracked rectangle (see AdjustTrackRect); also shows the
    // position and size in the designer panes.
    void AdjustRect(int hit, QRect& rect) const;

private:
    QRect HandleRect(int hit) const;

    bool m_tracking = false;
    int m_hit = hitNothing;
    QPoint m_start;
    QRect m_startRect;
};
