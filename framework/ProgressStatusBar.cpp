/*
 * Runs a status bar whose message area can also carry a progress bar, and reaches its panes by
 * number. BeginProgress shows the caption, measures the gap between it and the first indicator and
 * lays the bar there; SetPos and StepIt then move it until EndProgress deletes it. Between
 * operations the bar does not exist, and the calls that move it do nothing.
 */
#include "ProgressStatusBar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>

namespace {

// The room the status bar leaves before a message's text.
constexpr int kMessageIndent = 8;

const char* const kIndicatorTexts[3] = {"CAP", "NUM", "SCRL"};
// The designer panes are as wide as these texts.
const char* const kDesignerPaneTexts[2] = {" x: 888, y: 888 ", " width: 888, height: 888 "};

QLabel* MakePane(const QString& widest, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest) + 2 * label->frameWidth() + 4);
    return label;
}

} // namespace

QRect ProgressBarRect(int captionWidth, const QRect& firstIndicator)
{
    // With a caption 100 wide and the first indicator at 300, left is 101 and right is 290. QRect
    // counts its corner points as inside, so the bar covers 101 to 289.
    const int left = captionWidth + 1;
    const int right = firstIndicator.left() - 10;
    if (right <= left)
        return {};
    return QRect(QPoint(left, firstIndicator.top()), QPoint(right - 1, firstIndicator.bottom()));
}

CProgressStatusBar::CProgressStatusBar(QWidget* parent) : QStatusBar(parent)
{
    for (int i = 0; i < 3; ++i) {
        m_pIndicators[i] = MakePane(QString::fromLatin1(kIndicatorTexts[i]), this);
        m_pIndicators[i]->setText(QString::fromLatin1(kIndicatorTexts[i]));
        // Qt cannot read the lock keys' state here: the panes show their names greyed.
        m_pIndicators[i]->setEnabled(false);
        // Permanent widgets are not covered by showMessage, so the indicators stay visible beside
        // a caption.
        addPermanentWidget(m_pIndicators[i]);
    }
}

CProgressStatusBar::~CProgressStatusBar() = default;

bool CProgressStatusBar::BeginProgress(int nLower, int nUpper, const QString& caption)
{
    // A second BeginProgress without an EndProgress takes over the existing bar with the new
    // caption and range.
    if (!m_pProgress)
        m_pProgress = new QProgressBar(this);
    if (!m_pProgress)
        return false;
    showMessage(caption);
    // The panes must stand where they will be drawn before the bar is placed beside them.
    if (layout())
        layout()->activate();
    // Paints now instead of waiting for the event loop, which a long operation on the main thread
    // may hold up.
    repaint();

    const int captionWidth = fontMetrics().horizontalAdvance(caption) + kMessageIndent;
    const QRect rect = ProgressBarRect(captionWidth, GetItemRect(1));
    m_pProgress->setTextVisible(false);
    // Qt's progress bar takes the whole int range, so long operations over 65535 rows
    // still fill it in proportion.
    m_pProgress->setRange(nLower, nUpper);
    // Comes after setRange, since QProgressBar ignores a value outside its range.
    m_pProgress->setValue(nLower);
    // Without room the bar is hidden but still counts its position, and the call still succeeds.
    if (rect.isEmpty()) {
        m_pProgress->hide();
    } else {
        m_pProgress->setGeometry(rect);
        m_pProgress->show();
        m_pProgress->raise();
    }
    return true;
}

void CProgressStatusBar::SetPos(int nPos)
{
    if (m_pProgress)
        m_pProgress->setValue(nPos);
}

void CProgressStatusBar::SetStep(int nStep)
{
    m_nStep = nStep;
}

void CProgressStatusBar::StepIt()
{
    if (!m_pProgress)
        return;
    // The clamp lets the last step fill the bar: in 0 to 100 with a step of 10, 95 goes to 100,
    // where Qt would ignore 105 and stay at 95.
    m_pProgress->setValue(qBound(m_pProgress->minimum(), m_pProgress->value() + m_nStep, m_pProgress->maximum()));
}

void CProgressStatusBar::EndProgress()
{
    if (m_pProgress) {
        m_pProgress->hide();
        // The QPointer turns null by itself here, which is what makes the next BeginProgress
        // create a new bar.
        delete m_pProgress;
    }
    clearMessage();
    repaint();
}

QProgressBar* CProgressStatusBar::GetProgressCtrl() const
{
    return m_pProgress;
}

int CProgressStatusBar::GetPaneCount() const
{
    // Both designer panes come and go together, so the first one speaks for the pair.
    return m_pDesignerPanes[0] ? 6 : 4;
}

QString CProgressStatusBar::GetPaneText(int pane) const
{
    if (pane == 0)
        return currentMessage();
    if (pane >= 1 && pane <= 3)
        return m_pIndicators[pane - 1]->text();
    if (pane >= 4 && pane <= 5 && m_pDesignerPanes[pane - 4])
        return m_pDesignerPanes[pane - 4]->text();
    return QString();
}

void CProgressStatusBar::SetPaneText(int pane, const QString& text)
{
    if (pane == 0)
        showMessage(text);
    else if (pane >= 1 && pane <= 3)
        m_pIndicators[pane - 1]->setText(text);
    else if (pane >= 4 && pane <= 5 && m_pDesignerPanes[pane - 4])
        m_pDesignerPanes[pane - 4]->setText(text);
}

QRect CProgressStatusBar::GetItemRect(int pane) const
{
    if (pane >= 1 && pane <= 3)
        return m_pIndicators[pane - 1]->geometry();
    if (pane >= 4 && pane <= 5 && m_pDesignerPanes[pane - 4])
        return m_pDesignerPanes[pane - 4]->geometry();
    // The message pane is no widget of its own: its rectangle is what lies left of the first
    // indicator.
    if (pane == 0)
        return QRect(0, 0, m_pIndicators[0]->geometry().left(), height());
    return QRect();
}

void CProgressStatusBar::SetDesignerPanes(bool show)
{
    // A repeated request changes nothing; without this test a second show would add new panes and
    // lose the pointers to the old ones.
    if (show == (m_pDesignerPanes[0] != nullptr))
        return;
    for (int i = 0; i < 2; ++i) {
        if (show) {
            m_pDesignerPanes[i] = MakePane(QString::fromLatin1(kDesignerPaneTexts[i]), this);
            addPermanentWidget(m_pDesignerPanes[i]);
        } else {
            // removeWidget only takes the pane out of the bar and hides it, so it is deleted
            // separately. The null pointer then marks it as absent for the pane functions.
            removeWidget(m_pDesignerPanes[i]);
            delete m_pDesignerPanes[i];
            m_pDesignerPanes[i] = nullptr;
        }
    }
}
