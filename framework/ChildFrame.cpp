#include "ChildFrame.h"

#include "framework/CommandTable.h"
#include "framework/HelpContext.h"
#include "framework/OrvaneDoc.h"
#include "platform/ui/HeldDeletion.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserMessage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMetaObject>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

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

// A control of a child window that Alt and a letter reaches: a button, a field's caption, a
// group or one tab of a tab bar.
struct CMarkedControl {
    QWidget* control = nullptr;
    int tab = -1;
};

bool MarksKey(const QString& caption, const QKeySequence& key)
{
    return !caption.isEmpty() && QKeySequence::mnemonic(caption) == key;
}

// The controls of `window` shown now whose caption marks `key`, as Qt would register them.
QList<CMarkedControl> MarkedControls(QWidget* window, const QKeySequence& key)
{
    QList<CMarkedControl> marked;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (MarksKey(button->text(), key))
                marked.push_back({w});
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->buddy() && label->textFormat() != Qt::RichText && MarksKey(label->text(), key))
                marked.push_back({w});
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (MarksKey(group->title(), key))
                marked.push_back({w});
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i) && MarksKey(tabs->tabText(i), key))
                    marked.push_back({w, i});
        }
    }
    return marked;
}

// The control the keyboard goes to for a marked control: a caption's field, a group's first.
QWidget* FocusTarget(const CMarkedControl& marked)
{
    if (auto* label = qobject_cast<QLabel*>(marked.control))
        return label->buddy();
    if (auto* group = qobject_cast<QGroupBox*>(marked.control); group && !group->isCheckable()) {
        for (QWidget* w = group->nextInFocusChain(); w && w != group; w = w->nextInFocusChain())
            if (group->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                return w;
        return nullptr;
    }
    return marked.control;
}

bool IsAvailable(const CMarkedControl& marked)
{
    const QWidget* target = FocusTarget(marked);
    if (!target || !target->isEnabled())
        return false;
    auto* tabs = qobject_cast<const QTabBar*>(marked.control);
    return !tabs || tabs->isTabEnabled(marked.tab);
}

// What Alt and the marked letter does to the control, as a dialog does it: a button is
// pressed, a caption's field takes the keyboard, a tab comes to the front.
void Activate(const CMarkedControl& marked)
{
    QWidget* target = FocusTarget(marked);
    if (auto* tabs = qobject_cast<QTabBar*>(marked.control)) {
        // A sheet's tab asks the page being left first, as a click on the tab does.
        auto* sheet = tabs->parentWidget() ? qobject_cast<CPropertySheet*>(tabs->parentWidget()->parentWidget()) : nullptr;
        if (sheet)
            sheet->SetActivePage(marked.tab);
        else
            tabs->setCurrentIndex(marked.tab);
        return;
    }
    if (target->focusPolicy() != Qt::NoFocus)
        target->setFocus(Qt::ShortcutFocusReason);
    if (auto* group = qobject_cast<QGroupBox*>(marked.control); group && group->isCheckable())
        group->setChecked(!group->isChecked());
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->click();
}

// Several controls of the window mark one letter: each press moves the keyboard on to the
// next of them and presses none, as Qt does with a letter marked twice.
void FocusNextOf(const QList<CMarkedControl>& marked)
{
    const QWidget* focus = QApplication::focusWidget();
    int at = -1;
    for (int i = 0; i < marked.size(); ++i) {
        const QWidget* target = FocusTarget(marked[i]);
        if (target && focus && (target == focus || target->isAncestorOf(focus)))
            at = i;
    }
    for (int step = 1; step <= marked.size(); ++step) {
        const CMarkedControl& next = marked[(at + step) % marked.size()];
        if (IsAvailable(next)) {
            FocusTarget(next)->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

class CChildWindowKeys : public QObject {
public:
    explicit CChildWindowKeys(QMdiArea* area) : QObject(area), m_area(area) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        QMdiSubWindow* window = m_area->activeSubWindow();
        if (!widget || !window || (widget != window && !window->isAncestorOf(widget)))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool press = event->type() == QEvent::KeyPress;
        if (key->key() == Qt::Key_F4 && modifiers == Qt::ControlModifier) {
            key->accept();
            if (press)
                window->close();
            return true;
        }
        if (modifiers != Qt::AltModifier || key->key() == Qt::Key_Alt || key->key() <= 0 || key->key() >= Qt::Key_Escape)
            return false;
        const QList<CMarkedControl> marked = MarkedControls(window, QKeySequence(Qt::AltModifier | Qt::Key(key->key())));
        if (marked.isEmpty())
            return false; // the menu bar's, if it marks the letter
        // The window's letter, also while its control cannot be used now (Update with no
        // row chosen): the key then does nothing, rather than open a menu.
        key->accept();
        if (!press)
            return true;
        if (marked.size() > 1)
            FocusNextOf(marked);
        else if (IsAvailable(marked.front()))
            Activate(marked.front());
        return true;
    }

private:
    QMdiArea* m_area;
};

} // namespace

void InstallChildWindowKeys(QMdiArea* area)
{
    new CChildWindowKeys(area);
}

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

CChildFrm2::CChildFrm2(QWidget* parent) : CChildFrame(parent)
{
}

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
