/*
 * Offers the designer's controls as buttons that can only be dragged, and ties the designer mode
 * to whether the bar is visible. An event filter on the buttons turns a press followed by enough
 * movement into a drag whose text names the kind of control. Showing works only while
 * ToggleScreenDesigner has m_bCommand set, and hiding the bar while the mode is on shows the exit
 * message and ends the mode.
 */
#include "DynToolBar.h"

#include "DesignerState.h"
#include "DynDropTarget.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

// Ties a command to its drag text and its picture. The text and the kind index are separate
// numberings: the combo box is "3" with index 3, but the group box is "4" with index 2, so neither
// can be computed from the other.
struct ButtonSpec {
    int command;
    const char* tip;
    const char* text;
    int kindIndex;
};

constexpr ButtonSpec kButtons[] = {
    {ID_DYN_EDIT, "Insert an edit control", "1", 0},
    {ID_DYN_LABEL, "Insert a label control", "2", 1},
    {ID_DYN_COMBO, "Insert a combo box control", "3", 3},
    {ID_DYN_GROUP, "Insert a group box", "4", 2},
};

// The picture of a kind (0 edit, 1 label, 2 group box, 3 combo box) for buttons and cursors.
QPixmap KindPicture(int kindIndex, QSize size)
{
    QPixmap pixmap(size);
    // A new pixmap has undefined contents, so it is cleared before drawing. An unknown kind index
    // returns it fully transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    // The frame scales with the requested size: 16 by 15 gives a 13 by 8 frame, 32 by 32 one of 29
    // by 25.
    const QRect r(1, 3, size.width() - 3, size.height() - 7);
    switch (kindIndex) {
    case 0:
        p.fillRect(r, Qt::white);
        p.drawRect(r);
        p.drawLine(r.left() + 3, r.top() + 2, r.left() + 3, r.bottom() - 2);
        break;
    case 1: {
        QFont f = p.font();
        f.setPixelSize(size.height() - 3);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case 2:
        p.drawRect(r);
        // This patch lies across the top border, where a group box has its caption.
        p.fillRect(QRect(r.left() + 2, r.top() - 1, r.width() / 2, 3), Qt::gray);
        break;
    case 3:
        p.fillRect(r, Qt::white);
        p.drawRect(r);
        p.fillRect(QRect(r.right() - 4, r.top() + 1, 4, r.height() - 1), Qt::lightGray);
        break;
    default:
        break;
    }
    return pixmap;
}

// The result points into the constant table, so it stays valid; it is null for a command that has
// no button.
const ButtonSpec* FindButton(int command)
{
    for (const ButtonSpec& b : kButtons)
        if (b.command == command)
            return &b;
    return nullptr;
}

} // namespace

CDynToolBar::CDynToolBar(QWidget* mainWindow)
    : QToolBar(QStringLiteral("Tools"), mainWindow), m_strFormat(kDesignerMimeType), m_pMainWindow(mainWindow)
{
    // Floating only: a small tool window of its own with a close box.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Tools"));
    setOrientation(Qt::Vertical);
    setIconSize(QSize(16, 15));
    setMovable(false);
    for (const ButtonSpec& b : kButtons) {
        QAction* action = addAction(QIcon(KindPicture(b.kindIndex, QSize(16, 15))), QString::fromLatin1(b.tip));
        action->setToolTip(QString::fromLatin1(b.tip));
        // OnBeginDrag finds the button through this value, while eventFilter reads the property
        // set on the button below.
        action->setData(b.command);
        // Clicking a button does nothing: a control is inserted only by dragging it.
        if (QWidget* button = widgetForAction(action)) {
            button->setProperty("kestroCommand", b.command);
            button->installEventFilter(this);
        }
    }
    hide();
}

QString CDynToolBar::DraggedText(int command)
{
    const ButtonSpec* b = FindButton(command);
    return b ? QString::fromLatin1(b->text) : QString();
}

int CDynToolBar::KindIndex(int command)
{
    const ButtonSpec* b = FindButton(command);
    return b ? b->kindIndex : -1;
}

// Runs the whole drag: exec returns only when it has ended, so m_nDragKindIndex holds the kind for
// exactly that time and is -1 again afterwards. An unknown command starts nothing.
void CDynToolBar::OnBeginDrag(int command)
{
    const ButtonSpec* b = FindButton(command);
    if (!b)
        return;
    m_nDragKindIndex = b->kindIndex;
    QToolButton* button = nullptr;
    for (QAction* action : actions())
        if (action->data().toInt() == command)
            button = qobject_cast<QToolButton*>(widgetForAction(action));
    if (button)
        button->setDown(true);
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data, hence the release().
    drag->setMimeData(MakeDesignerMimeData(QString::fromLatin1(b->text)).release());
    const QPixmap cursor = KindPicture(b->kindIndex, QSize(32, 32));
    // The same cursor is set for both actions, so the picture of the control also stays over
    // places that refuse the drop.
    drag->setDragCursor(cursor, Qt::CopyAction);
    drag->setDragCursor(cursor, Qt::IgnoreAction);
    drag->setPixmap(KindPicture(b->kindIndex, QSize(16, 15)));
    drag->exec(Qt::CopyAction);
    if (button)
        button->setDown(false);
    m_nDragKindIndex = -1;
}

bool CDynToolBar::eventFilter(QObject* watched, QEvent* event)
{
    // A widget without the property yields 0, which marks it as not one of the bar's buttons.
    // m_pressedCommand likewise uses 0 for no press.
    const int command = watched->property("kestroCommand").toInt();
    if (command == 0)
        return QToolBar::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            m_pressPoint = e->position().toPoint();
            m_pressedCommand = command;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The distance is the sum of both axes: with a start distance of 10, a move of 6 across
        // and 4 down begins the drag.
        if (m_pressedCommand == command && (e->buttons() & Qt::LeftButton)
            && (e->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag, because the release that ends it may not reach this filter
            // and a later move could otherwise start another drag.
            m_pressedCommand = 0;
            OnBeginDrag(command);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressedCommand = 0;
        break;
    default:
        break;
    }
    return QToolBar::eventFilter(watched, event);
}

void CDynToolBar::showEvent(QShowEvent* event)
{
    QToolBar::showEvent(event);
    // The bar appears only through the Screen Designer command.
    if (!m_bCommand)
        hide();
}

// Runs however the bar gets hidden, by its close box or by the command. With the mode already off
// there is nothing to end and no message appears.
void CDynToolBar::hideEvent(QHideEvent* event)
{
    QToolBar::hideEvent(event);
    CDesignerState& state = CDesignerState::Current();
    if (!state.m_bDesignerActive)
        return;
    AfxMessageBox(kDesignerExitMessage, MB_OK);
    state.SetDesignerActive(false, m_pMainWindow);
}

void ToggleScreenDesigner(CDynToolBar& bar, QWidget* mainWindow)
{
    bar.move(500, 100);
    // setVisible delivers the show event before it returns, so the flag has to be set around this
    // one call; without it showEvent would hide the bar again.
    bar.m_bCommand = true;
    bar.setVisible(!bar.isVisible());
    bar.m_bCommand = false;
    CDesignerState& state = CDesignerState::Current();
    // The mode follows what the bar really did. When the bar was hidden with the mode on,
    // hideEvent has already switched it off and this repeats the same state.
    state.SetDesignerActive(bar.isVisible(), mainWindow);
}

bool CanShowGrid(const CDynToolBar& bar)
{
    return bar.isVisible();
}
