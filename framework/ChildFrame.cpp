#include "ChildFrame.h"

#include "framework/CommandTable.h"
#include "framework/HelpContext.h"
#include "framework/OrvaneDoc.h"
#include "platform/ui/HeldDeletion.h"
#include "platform/ui/UserMessage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QMdiArea>
#include <QMetaObject>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

unsigned ResolveHelpContext(unsigned context, unsigned trackingId, bool hasView, unsigned viewTopic)
{
    if (context != 0)
        return context;
    if (trackingId > 0xE001)
        return trackingId + kCommandHelpBase;
    if (hasView && viewTopic != 0)
        return viewTopic;
    return kDefaultHelpContext;
}

int MinimumTitleWidth(const QMdiSubWindow* frame)
{
    QStyleOptionTitleBar option;
    option.initFrom(frame);
    option.text = frame->windowTitle();
    option.titleBarFlags = frame->windowFlags();
    option.subControls = QStyle::SC_All;
    option.titleBarState = frame->windowState();
    const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame);
    constexpr int kProbe = 1000;
    option.rect = QRect(0, 0, kProbe, height);
    const QRect label = frame->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, frame);
    // The title is drawn in the window's font, bold in some styles: measured bold to be safe.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return kProbe - label.width() + QFontMetrics(font).horizontalAdvance(frame->windowTitle()) + 8;
}

namespace {

// Sizes a shown window again when its contents come to ask for another size (a list whose
// columns widened to the rows written after it opened) or its workspace changes size, by the
// one rule of FitToContent. A change that leaves the contents' wish and the workspace as they
// were changes nothing: a window larger than the workspace is not grown and shrunk again for
// ever.
class CGrowToContent : public QObject {
public:
    explicit CGrowToContent(CMDIChildWnd* frame) : QObject(frame), m_frame(frame) { frame->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_frame && event->type() == QEvent::ParentChange) {
            // The workspace it lies in is its parent.
            if (m_workspace)
                m_workspace->removeEventFilter(this);
            m_workspace = m_frame->parentWidget();
            if (m_workspace)
                m_workspace->installEventFilter(this);
            return false;
        }
        const bool contents = watched == m_frame && event->type() == QEvent::LayoutRequest;
        const bool workspace = watched == m_workspace && event->type() == QEvent::Resize;
        if ((contents || workspace) && m_frame->isVisible() && !m_frame->isMinimized() && !m_frame->isMaximized()
            && m_frame->widget())
            m_frame->RefitIfChanged();
        return false;
    }

private:
    CMDIChildWnd* m_frame;
    QPointer<QWidget> m_workspace;
};

// The style's picture of a document, made once for each style: the style builds it from its
// files every time it is asked.
QIcon DocumentIcon(const QStyle* style)
{
    static QHash<QString, QIcon> icons;
    const QString key = QStringLiteral("%1|%2").arg(quintptr(style)).arg(style->name());
    auto it = icons.find(key);
    if (it == icons.end())
        it = icons.insert(key, style->standardIcon(QStyle::SP_FileIcon));
    return *it;
}

} // namespace

CMDIChildWnd::CMDIChildWnd(QWidget* parent) : QMdiSubWindow(parent)
{
    new CGrowToContent(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Closed while a command of its view waits in a nested loop (a dialog, a file flushed),
    // the window goes at once but is deleted once that command has returned.
    HeldDeletion::WhileHandling(this);
    // Tab goes round the window's own controls; the frame itself is no stop on the way
    // (it would keep the focus and Tab would never come back into the window).
    setFocusPolicy(Qt::ClickFocus);
    // The document's picture on the system menu button, not the toolkit's logo.
    setWindowIcon(DocumentIcon(style()));
}

void CMDIChildWnd::DestroyWindow()
{
    m_bDestroying = true;
    close();
}

QSize CMDIChildWnd::Workspace() const
{
    const QMdiArea* area = mdiArea();
    return area ? area->viewport()->size() : QSize();
}

void CMDIChildWnd::FitToContent()
{
    const QSize least = minimumSizeHint().expandedTo(minimumSize()).expandedTo(QSize(MinimumTitleWidth(this), 0));
    setMinimumSize(least);
    QSize wanted = sizeHint().expandedTo(least).expandedTo(size());
    // A shown window is sized at once to what the workspace holds, never grown past it first.
    const QSize room = Workspace();
    if (isVisible() && !room.isEmpty())
        wanted = wanted.boundedTo(room).expandedTo(least);
    m_fittedTo = {widget() ? widget()->sizeHint() : QSize(), room};
    if (wanted != size())
        resize(wanted);
    // Grown where it stands, it may now reach past the workspace's edge.
    if (isVisible())
        KeepInsideWorkspace();
}

void CMDIChildWnd::RefitIfChanged()
{
    const QWidget* view = widget();
    if (!view)
        return;
    const FittedTo now{view->sizeHint(), Workspace()};
    if (now == m_fittedTo)
        return;
    // The contents that came to ask for more room than they have, or a workspace of another
    // size: the window is sized again by the one rule.
    if (now.room != m_fittedTo.room || view->width() < now.hint.width() || view->height() < now.hint.height())
        FitToContent();
    else
        m_fittedTo = now;
}

void CMDIChildWnd::KeepInsideWorkspace()
{
    QMdiArea* area = mdiArea();
    if (!area || isMinimized() || isMaximized())
        return;
    const QRect room = area->viewport()->rect();
    if (room.isEmpty())
        return;
    QRect placed = geometry();
    placed.setSize(placed.size().boundedTo(room.size()).expandedTo(minimumSize()));
    placed.moveLeft(std::clamp(placed.left(), 0, std::max(room.width() - placed.width(), 0)));
    placed.moveTop(std::clamp(placed.top(), 0, std::max(room.height() - placed.height(), 0)));
    if (placed != geometry())
        setGeometry(placed);
}

bool CMDIChildWnd::focusNextPrevChild(bool next)
{
    // The controls that take Tab, in the order of the focus chain.
    QList<QWidget*> stops;
    int steps = 0;
    for (QWidget* w = nextInFocusChain(); w && w != this && steps < 100000; w = w->nextInFocusChain(), ++steps) {
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            stops.push_back(w);
    }
    if (stops.isEmpty())
        return QMdiSubWindow::focusNextPrevChild(next);
    QWidget* focus = QApplication::focusWidget();
    int at = -1;
    for (int i = 0; i < stops.size(); ++i)
        if (focus && (stops[i] == focus || stops[i]->isAncestorOf(focus)))
            at = i;
    const int count = int(stops.size());
    const int target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void CMDIChildWnd::closeEvent(QCloseEvent* event)
{
    if (!m_bDestroying && m_pDocument && !m_pDocument->CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void CMDIChildWnd::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    // A title set later (the employee's name, a wizard's page) stays whole too.
    if (event->type() == QEvent::WindowTitleChange && !isMinimized() && width() < MinimumTitleWidth(this)) {
        setMinimumWidth(MinimumTitleWidth(this));
        resize(MinimumTitleWidth(this), height());
    }
    // Back from minimised or maximised, the window has the place it had before, which the
    // workspace may no longer hold whole.
    if (event->type() == QEvent::WindowStateChange && !isMinimized() && !isMaximized() && isVisible())
        KeepInsideWorkspace();
    // The MDI area maximises a new window while another is maximised; these windows have
    // no maximised state, so they go back to their own size.
    if (m_bAlwaysRestored && event->type() == QEvent::WindowStateChange && isMaximized())
        QMetaObject::invokeMethod(this, &QWidget::showNormal, Qt::QueuedConnection);
}

void CMDIChildWnd::SendSysCommand(unsigned command)
{
    if (QWidget* view = widget())
        SendUserMessage(view, WM_SYSCOMMAND, command);
}

void CMDIChildWnd::MakeFixedSize()
{
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
}

CChildFrame::CChildFrame(QWidget* parent) : CMDIChildWnd(parent)
{
    MakeFixedSize();
    m_bAlwaysRestored = true;
}

unsigned CChildFrame::OnCommandHelp(unsigned context)
{
    return ChildWindowHelpContext(GetActiveView(), context);
}

CChildFrm2::CChildFrm2(QWidget* parent) : CChildFrame(parent) {}

void CChildFrm2::changeEvent(QEvent* event)
{
    CChildFrame::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Qt reports a state change more than once on the way: only the transitions count.
    const bool minimized = isMinimized();
    if (minimized == m_bWasMinimized)
        return;
    const bool restored = !minimized;
    m_bWasMinimized = minimized;
    // The Employee Maintenance window's contents follow the frame by themselves.
    if (windowTitle() == GetCommandTitle(ID_EMPLOYEE_MAINTENANCE))
        return;
    if (minimized)
        SendSysCommand(SC_MINIMIZE);
    else if (restored)
        SendSysCommand(SC_RESTORE);
}

CChildFrame3::CChildFrame3(QWidget* parent) : CMDIChildWnd(parent)
{
    setMinimumSize(kMinTrackSize, kMinTrackSize);
}

void CChildFrame3::changeEvent(QEvent* event)
{
    CMDIChildWnd::changeEvent(event);
    // The minimum applies to the window's own size; its minimised icon is smaller.
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized())
            setMinimumSize(0, 0);
        else
            setMinimumSize(kMinTrackSize, kMinTrackSize);
    }
}

CChildFrame4::CChildFrame4(QWidget* parent) : CMDIChildWnd(parent)
{
    MakeFixedSize();
}

void CChildFrame4::closeEvent(QCloseEvent* event)
{
    if (m_bDestroying) {
        CMDIChildWnd::closeEvent(event);
        return;
    }
    event->ignore();
    SendSysCommand(SC_CLOSE);
}

#include "moc_ChildFrame.cpp"
