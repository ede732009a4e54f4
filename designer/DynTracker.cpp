/*
 * Lets the mouse move or resize a frame by its eight handles or its interior. BeginTrack records
 * what was hit and the starting frame, TrackTo derives a new frame from that start for each
 * pointer position, and EndTrack tells whether anything changed. Each new frame passes through
 * AdjustRect, which snaps moves to the grid, keeps the frame within the owner and writes its
 * position and size to the designer's status panes.
 */
#include "DynTracker.h"

#include "DesignerState.h"

#include <QPainter>

// A move shifts the opposite edge too and so keeps the size; a resize only pulls back the edge
// that went outside, and never snaps. Limits are applied after the grid, so they win: with a grid
// of 8 and a client edge at 100, a 30 wide frame at 75 snaps to 72 and then ends at 70.
DynRect AdjustTrackRect(DynRect r, bool moving, int gridX, int gridY, bool snap, const DynRect& client)
{
    if (moving && snap) {
        // Shifted left and up, a pixel at a time, onto the grid.
        if (gridX > 0) {
            // The remainder of a negative number is negative in C++, so it is raised into 0 to
            // gridX - 1 to keep the shift leftward. With a grid of 8, 13 goes to 8 and -3 goes to
            // -8.
            int shift = r.left % gridX;
            if (shift < 0)
                shift += gridX;
            r.left -= shift;
            r.right -= shift;
        }
        if (gridY > 0) {
            int shift = r.top % gridY;
            if (shift < 0)
                shift += gridY;
            r.top -= shift;
            r.bottom -= shift;
        }
    }
    // Bottom is handled before top, and right before left, so a moved frame larger than the client
    // ends aligned at its top left and overhangs at the other side.
    if (r.bottom > client.bottom) {
        const int d = r.bottom - client.bottom;
        r.bottom -= d;
        if (moving)
            r.top -= d;
    }
    if (r.top < client.top) {
        const int d = client.top - r.top;
        r.top += d;
        if (moving)
            r.bottom += d;
    }
    if (r.right > client.right) {
        const int d = r.right - client.right;
        r.right -= d;
        if (moving)
            r.left -= d;
    }
    if (r.left < client.left) {
        const int d = client.left - r.left;
        r.left += d;
        if (moving)
            r.right += d;
    }
    return r;
}

QString PositionPaneText(int x, int y)
{
    return QStringLiteral(" x: %1, y: %2 ").arg(x).arg(y);
}

QString SizePaneText(int width, int height)
{
    return QStringLiteral(" width: %1, height: %2 ").arg(width).arg(height);
}

CDynTracker::CDynTracker(const QRect& rect, unsigned style, int gridX, int gridY, bool snap, QWidget* owner)
    : m_rect(rect), m_nStyle(style), m_nGridX(gridX), m_nGridY(gridY), m_bSnap(snap), m_pOwner(owner)
{
}

// The handles lie outside the frame, so the area grows by a handle plus one pixel on each side. It
// is empty for the style that draws nothing.
QRect CDynTracker::CoveredRect() const
{
    if (m_nStyle == none)
        return QRect();
    return m_rect.adjusted(-kHandleSize - 1, -kHandleSize - 1, kHandleSize + 1, kHandleSize + 1);
}

// Places the handles wholly outside the frame. Left plus width is used because QRect::right() is
// one less: a frame at 10 with width 20 ends at pixel 29, and its right handles start at 30. Any
// other hit code gives an empty rectangle, which contains no point.
QRect CDynTracker::HandleRect(int hit) const
{
    const QRect r = m_rect;
    const int s = kHandleSize;
    const int cx = r.left() + r.width() / 2 - s / 2;
    const int cy = r.top() + r.height() / 2 - s / 2;
    const int left = r.left() - s;
    const int top = r.top() - s;
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    switch (hit) {
    case hitTopLeft:
        return QRect(left, top, s, s);
    case hitTopRight:
        return QRect(right, top, s, s);
    case hitBottomRight:
        return QRect(right, bottom, s, s);
    case hitBottomLeft:
        return QRect(left, bottom, s, s);
    case hitTop:
        return QRect(cx, top, s, s);
    case hitRight:
        return QRect(right, cy, s, s);
    case hitBottom:
        return QRect(cx, bottom, s, s);
    case hitLeft:
        return QRect(left, cy, s, s);
    default:
        return QRect();
    }
}

// Handles are tried in the order of their codes, so where they overlap on a small frame the lower
// code wins. The loop relies on the codes from hitTopLeft to hitLeft being consecutive.
int CDynTracker::HitTest(QPoint point) const
{
    if (m_nStyle == none)
        return hitNothing;
    for (int h = hitTopLeft; h <= hitLeft; ++h)
        if (HandleRect(h).contains(point))
            return h;
    return m_rect.contains(point) ? hitMiddle : hitNothing;
}

// Returns false and leaves the cursor alone when nothing is hit or there is no owner. The interior
// keeps the move shape set as the default.
bool CDynTracker::SetCursor(QPoint point) const
{
    const int hit = HitTest(point);
    if (hit == hitNothing || !m_pOwner)
        return false;
    Qt::CursorShape shape = Qt::SizeAllCursor;
    switch (hit) {
    case hitTopLeft:
    case hitBottomRight:
        shape = Qt::SizeFDiagCursor;
        break;
    case hitTopRight:
    case hitBottomLeft:
        shape = Qt::SizeBDiagCursor;
        break;
    case hitTop:
    case hitBottom:
        shape = Qt::SizeVerCursor;
        break;
    case hitLeft:
    case hitRight:
        shape = Qt::SizeHorCursor;
        break;
    default:
        break;
    }
    m_pOwner->setCursor(shape);
    return true;
}

void CDynTracker::Draw(QPainter& painter) const
{
    if (m_nStyle == none)
        return;
    painter.save();
    if (m_nStyle & hatchedBorder) {
        // Hatches a ring three pixels wide. For a frame covering 10 to 29, the border spans 6 to
        // 32 and 9 to 29 is cut out, leaving 6 to 8 and 30 to 32.
        const QRect border = m_rect.adjusted(-4, -4, 3, 3);
        QBrush hatch(Qt::black, Qt::BDiagPattern);
        QRegion ring = QRegion(border).subtracted(QRegion(m_rect.adjusted(-1, -1, 0, 0)));
        painter.setClipRegion(ring);
        painter.fillRect(border, hatch);
        // Clipping is lifted so that the handles below are not cut to the ring.
        painter.setClipping(false);
    }
    if (m_nStyle & resizeOutside) {
        for (int h = hitTopLeft; h <= hitLeft; ++h)
            painter.fillRect(HandleRect(h), Qt::black);
    }
    painter.restore();
}

// Does nothing and returns false when the point misses the frame and its handles, as it always
// does for the style none. TrackTo has no effect until this succeeds.
bool CDynTracker::BeginTrack(QPoint point)
{
    m_hit = HitTest(point);
    if (m_hit == hitNothing)
        return false;
    m_tracking = true;
    m_start = point;
    m_startRect = m_rect;
    return true;
}

void CDynTracker::TrackTo(QPoint point)
{
    if (!m_tracking)
        return;
    // Measured from the start of the drag, not from the last frame, so snapping does not swallow
    // small steps. With a grid of 8 and a start at 16, single pixel moves reach 24 on the eighth;
    // adding each to the snapped frame would stay at 16.
    const QPoint d = point - m_start;
    int left = m_startRect.left();
    int top = m_startRect.top();
    int right = m_startRect.left() + m_startRect.width();
    int bottom = m_startRect.top() + m_startRect.height();
    switch (m_hit) {
    case hitMiddle:
        left += d.x();
        right += d.x();
        top += d.y();
        bottom += d.y();
        break;
    case hitTopLeft:
        left += d.x();
        top += d.y();
        break;
    case hitTopRight:
        right += d.x();
        top += d.y();
        break;
    case hitBottomRight:
        right += d.x();
        bottom += d.y();
        break;
    case hitBottomLeft:
        left += d.x();
        bottom += d.y();
        break;
    case hitTop:
        top += d.y();
        break;
    case hitRight:
        right += d.x();
        break;
    case hitBottom:
        bottom += d.y();
        break;
    case hitLeft:
        left += d.x();
        break;
    default:
        return;
    }
    // A frame turned inside out keeps at least one pixel.
    if (right <= left)
        right = left + 1;
    // The bottom gives way even when the top is the edge being dragged: a top at 40 over a bottom
    // at 30 puts the bottom at 41.
    if (bottom <= top)
        bottom = top + 1;
    QRect r(left, top, right - left, bottom - top);
    AdjustRect(m_hit, r);
    m_rect = r;
}

// True only if the frame differs from where it began, so a plain click reports no change. Even a
// TrackTo without movement can count as one, since it snaps a frame that was off the grid.
bool CDynTracker::EndTrack()
{
    if (!m_tracking)
        return false;
    m_tracking = false;
    return m_rect != m_startRect;
}

// Only a hit on the interior counts as a move; each handle is a resize. Without an owner the
// limits are so wide that they hardly matter. The panes are written on each call, so they follow
// the pointer during a drag.
void CDynTracker::AdjustRect(int hit, QRect& rect) const
{
    DynRect client;
    if (m_pOwner)
        client = DynRect::FromQRect(m_pOwner->rect());
    else
        client = DynRect{-1000000, -1000000, 1000000, 1000000};
    const DynRect r = AdjustTrackRect(DynRect::FromQRect(rect), hit == hitMiddle, m_nGridX, m_nGridY, m_bSnap, client);
    rect = r.ToQRect();
    CDesignerState& state = CDesignerState::Current();
    state.SetPaneText(4, PositionPaneText(r.left, r.top));
    state.SetPaneText(5, SizePaneText(r.Width(), r.Height()));
}
