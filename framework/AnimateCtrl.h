#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

// The animation a search page plays while its search runs: a short clip of our own, a ring of
// dots with one bright dot going round. Hidden until a search shows it; it keeps its place
// among the page's buttons while hidden, so nothing moves when it shows.
//
// A search runs on the program's own thread, where no timer fires until it ends: the page
// calls KeepPlaying for each row it adds, which moves the clip on when a frame's time has
// come and paints it at once.
class CAnimateCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameCount = 12;
    static constexpr int kFrameMilliseconds = 80;

    explicit CAnimateCtrl(QWidget* parent = nullptr);

    // Plays the frames `from` to `to` (-1: the last), `repeat` times (-1: until stopped),
    // starting at `from`.
    void Play(int from = 0, int to = -1, int repeat = -1);
    // Stops at the frame shown.
    void Stop();
    // Shows a frame, stopping the clip.
    void Seek(int frame);
    bool IsPlaying() const { return m_bPlaying; }
    int GetCurrentFrame() const { return m_nFrame; }
    int GetFrameCount() const { return kFrameCount; }
    // The next frame when its time has come, painted at once.
    void KeepPlaying();
    // The end of a search: stopped, rewound to the first frame and hidden.
    void StopRewindAndHide();

    // The clock frames are timed by, in milliseconds; empty: the system's steady clock. A test
    // gives one that moves on as it is read, so that a search's rows show whether the clip
    // moves while they are read. Returns the clock it replaces.
    using Clock = std::function<qint64()>;
    static Clock SetClock(Clock clock);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void NextFrame();
    static qint64 Now();

    QTimer m_timer;
    qint64 m_nFrameShownAt = 0; // by Now()
    bool m_bPlaying = false;
    int m_nFrame = 0;
    int m_nFrom = 0;
    int m_nTo = kFrameCount - 1;
    int m_nRepeatsLeft = -1;
};
