#pragma once

#include "framework/StatusProgress.h"

#include <QPointer>
#include <QStatusBar>

class QLabel;
class QProgressBar;

// Where the progress bar goes: from just after the caption to 10 pixels before the first
// indicator pane, at that pane's height. An empty rectangle when the caption leaves no room.
QRect ProgressBarRect(int captionWidth, const QRect& firstIndicator);

// The main frame's status bar: the message pane, the Caps Lock, Num Lock and Scroll Lock
// indicators, the Screen Designer's two panes while they are shown, and a progress bar
// that appears in the message pane while a long operation runs. All on the main thread.
// While it exists it is the status bar's progress the program's parts reach.
class CProgressStatusBar : public QStatusBar, public CStatusProgress {
public:
    explicit CProgressStatusBar(QWidget* parent = nullptr);
    ~CProgressStatusBar() override;

    // Shows the caption and the progress bar over nLower..nUpper; false when the bar could
    // not be made.
    bool BeginProgress(int nLower, int nUpper, const QString& caption) override;
    void SetPos(int nPos) override;
    void SetStep(int nStep);
    void StepIt();
    // Hides and ends the progress bar and clears the message pane.
    void EndProgress() override;

    // The progress bar while it is shown (null otherwise).
    QProgressBar* GetProgressCtrl() const;
    int GetStep() const { return m_nStep; }

    // Panes: 0 the message, 1 to 3 the indicators, 4 and 5 the designer's position and size.
    int GetPaneCount() const;
    QString GetPaneText(int pane) const;
    void SetPaneText(int pane, const QString& text);
    QRect GetItemRect(int pane) const;
    // Adds or removes the two designer panes, each as wide as its widest text.
    void SetDesignerPanes(bool show);

private:
    QPointer<QProgressBar> m_pProgress;
    int m_nStep = 10;
    QLabel* m_pIndicators[3] = {};
    QLabel* m_pDesignerPanes[2] = {};
};
