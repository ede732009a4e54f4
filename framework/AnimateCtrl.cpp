/*
 * Draws a ring of dots and moves its bright dot on by one frame at a time. Both the timer and
 * KeepPlaying end in NextFrame, which notes the time of the step, picks the next frame and asks
 * for a repaint. Times come from Now, which reads a clock shared by all these controls.
 */
#include "AnimateCtrl.h"

#include "platform/ui/Dialog.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

CAnimateCtrl::Clock& FrameClock()
{
    static CAnimateCtrl::Clock clock;
    return clock;
}

} // namespace

CAnimateCtrl::Clock CAnimateCtrl::SetClock(Clock clock)
{
    return std::exchange(FrameClock(), std::move(clock));
}

qint64 CAnimateCtrl::Now()
{
    if (const Clock& clock = FrameClock())
        return clock();
    // Counting starts at the first call, so the times only mean something when compared with each
    // other.
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

CAnimateCtrl::CAnimateCtrl(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    setProperty(kButtonRowProperty, true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(kFrameMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] { NextFrame(); });
}

void CAnimateCtrl::Play(int from, int to, int repeat)
{
    m_nFrom = std::clamp(from, 0, kFrameCount - 1);
    // A negative `to` means the last frame; one before `from` is raised to it, so Play(5, 2) shows
    // frame 5 alone.
    m_nTo = to < 0 ? kFrameCount - 1 : std::clamp(to, m_nFrom, kFrameCount - 1);
    m_nRepeatsLeft = repeat;
    m_nFrame = m_nFrom;
    m_bPlaying = repeat != 0;
    if (m_bPlaying) {
        m_nFrameShownAt = Now();
        m_timer.start();
    }
    update();
}

void CAnimateCtrl::Stop()
{
    m_bPlaying = false;
    m_timer.stop();
}

void CAnimateCtrl::Seek(int frame)
{
    Stop();
    m_nFrame = std::clamp(frame, 0, kFrameCount - 1);
    update();
}

// However late the call, the clip moves one frame: after 400 ms it steps once, because NextFrame
// notes the present time. Calls less than 80 ms after the last step do nothing.
void CAnimateCtrl::KeepPlaying()
{
    if (!m_bPlaying || Now() - m_nFrameShownAt < kFrameMilliseconds)
        return;
    NextFrame();
    // The update() in NextFrame only queues a paint for the event loop; repaint() draws before
    // returning.
    if (isVisible())
        repaint();
}

void CAnimateCtrl::StopRewindAndHide()
{
    Seek(0);
    hide();
}

void CAnimateCtrl::NextFrame()
{
    if (!m_bPlaying)
        return;
    m_nFrameShownAt = Now();
    if (m_nFrame < m_nTo) {
        // With two repeats, the first end takes the count from 2 to 1 and rewinds, the second
        // takes it to 0 and stops on the last frame. A negative count is never lowered, so it runs
        // on.
        ++m_nFrame;
    } else if (m_nRepeatsLeft < 0 || --m_nRepeatsLeft > 0) {
        m_nFrame = m_nFrom;
    } else {
        Stop();
        return;
    }
    update();
}

QSize CAnimateCtrl::sizeHint() const
{
    const int side = fontMetrics().height() * 3 / 2;
    return {side, side};
}

void CAnimateCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal side = std::min(area.width(), area.height());
    const qreal dot = side / 7.0;
    const qreal radius = side / 2.0 - dot;
    const QPointF centre = area.center();
    const QColor colour = palette().color(QPalette::Highlight);
    for (int i = 0; i < kFrameCount; ++i) {
        // The frame's dot is the brightest; the ones behind it fade.
        const int behind = (m_nFrame - i + kFrameCount) % kFrameCount;
        QColor c = colour;
        // The dot at the frame has opacity 1.0, the next ones behind it 0.8, 0.6, 0.4 and 0.2, and
        // the rest stay at 0.15.
        c.setAlphaF(std::max(0.15, 1.0 - behind * 0.2));
        // The quarter turn taken off puts dot 0 at the top; y grows downwards, so dot 3 is at the
        // right and the ring runs clockwise.
        const qreal angle = 2.0 * std::numbers::pi * i / kFrameCount - std::numbers::pi / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(c);
        painter.drawEllipse(QPointF(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle)), dot / 2.0,
                            dot / 2.0);
    }
}

#include "moc_AnimateCtrl.cpp"
