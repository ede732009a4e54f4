/*
 * Looks at live widgets the way a person meets them and reports what is wrong as lines of text,
 * each begun with the name the caller gave. The layout, click and Tab checks share one list of the
 * visible input controls, so a page behind another tab is not judged until the caller brings it to
 * the front. They read real geometry and focus, which means the window has to be shown and laid
 * out first. The mnemonic checks compare the letters marked in captions and menus instead. Two
 * helpers serve the tests around these checks: one walks the customise sheet page by page, the
 * other catches opened help addresses for as long as it lives.
 */
#include "ScreenCheck.h"

#include "framework/ChildFrame.h"
#include "framework/CustomiseSheet.h"
#include "framework/OrvaneDoc.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/ProgramSettings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtGlobal>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

bool IsInputControl(const QWidget* w)
{
    // Has to come before the casts below: a tool button is also a QAbstractButton and would be
    // taken for a field there.
    if (qobject_cast<const QToolButton*>(w))
        return false; // toolbar and tab-bar arrows: parts of the frame, not fields
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QAbstractItemView*>(w);
}

// A field a person cannot tell apart from its neighbours without a caption. Buttons, check
// boxes and radios carry their own text; a list shows its own column headings or entries.
bool NeedsLabel(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// Inside another control (a combo box's edit, a list's scroll bars, a tab bar's arrows).
bool IsPartOfAnotherControl(const QWidget* w, const QWidget* root)
{
    // The walk starts at the parent, so a combo box is not a part of itself, and stops short of
    // root, so a root that is itself a list or a calendar does not rule out what it holds.
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p) || qobject_cast<const QScrollBar*>(p)
            || qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QToolBar*>(p))
            return true;
    }
    return false;
}

// Gives class, object name and text, as in: QPushButton okButton "&OK". Name and text are left out
// when empty, and the ampersand stays in, so the text can be searched for in the source.
QString Describe(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    QString what = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        what += u' ' + w->objectName();
    if (!text.isEmpty())
        what += QStringLiteral(" \"%1\"").arg(text);
    return what;
}

QRect RectIn(const QWidget* w, const QWidget* ancestor)
{
    // mapTo needs ancestor to be a real ancestor of w. Both corners are then in one coordinate
    // system: a field at 10,5 in a box at 100,50 comes out at 110,55 with its own size.
    return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
}

// The page of a tabbed sheet a control is on, else the window.
const QWidget* PageOf(const QWidget* w, const QWidget* root)
{
    // QTabWidget keeps its pages in a QStackedWidget of its own, so a page is known by its parent
    // and grandparent together; a stacked widget outside a tab widget does not count. Walking
    // upwards finds the innermost page first when tabs are nested.
    for (const QWidget* p = w; p && p != root; p = p->parentWidget())
        if (p->parentWidget() && qobject_cast<const QStackedWidget*>(p->parentWidget())
            && qobject_cast<const QTabWidget*>(p->parentWidget()->parentWidget()))
            return p;
    return root;
}

bool IsAncestor(const QWidget* a, const QWidget* b)
{
    return a->isAncestorOf(b);
}

// Taken by value because remove changes the string in place. "&Save" becomes "Save", so the
// marker, which is not drawn, adds nothing to a measured width.
QString PlainText(QString text)
{
    return text.remove(u'&');
}

// What a desktop takes of the screen's height from a window opened on it: its panel, and
// the window's own title bar.
constexpr int kDesktopPanelHeight = 32;
constexpr int kTitleBarHeight = 30;

} // namespace

QSize CheckedScreenSize()
{
    // Expects a form such as 1024x768 with a small x. An unset variable splits into one empty
    // part, and toInt gives 0 for what is not a number, so both end at the default size below.
    const QStringList parts = qEnvironmentVariable("KESTRO_SCREEN_SIZE").split(u'x');
    if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
        return {parts[0].toInt(), parts[1].toInt()};
    return {1280, 800};
}

QList<QWidget*> VisibleInputControls(QWidget* root)
{
    QList<QWidget*> controls;
    // isVisible is true only when the parents are shown too, so a window that is not yet open
    // gives an empty list and the checks built on it would find nothing to judge.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->isVisible() && IsInputControl(w) && !IsPartOfAnotherControl(w, root))
            controls.push_back(w);
    }
    return controls;
}

// Gathers the faults instead of stopping at the first, and an empty list means none were found.
// Labels are matched to fields first, then come size and cutting, list columns, overlaps and last
// the window as a whole. The window may be an MDI child, a top-level window or a bare page; a bare
// page skips the last step.
QStringList LayoutFaults(QWidget* window, const QString& name)
{
    QStringList faults;
    auto fault = [&](const QWidget* w, const QString& what) {
        faults << QStringLiteral("%1: %2: %3").arg(name, Describe(w), what);
    };

    const QList<QWidget*> inputs = VisibleInputControls(window);
    // A label without text is left out, so it neither counts as a caption nor as something that
    // overlaps.
    QList<QLabel*> labels;
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisible() && !IsPartOfAnotherControl(l, window) && !l->text().isEmpty())
            labels.push_back(l);

    // The buddy may be a composite widget that hands its focus to the field inside it, hence the
    // second comparison with its focus proxy.
    auto labelled = [&labels](const QWidget* w) {
        return std::any_of(labels.begin(), labels.end(),
                           [w](const QLabel* l) { return l->buddy() == w || (l->buddy() && l->buddy()->focusProxy() == w); });
    };
    // A further line of the field above it (an address's second and third lines): same
    // place across, same width, straight below. The caption of the first line names them all.
    std::function<bool(const QWidget*)> continuesLabelledField = [&](const QWidget* w) {
        // The recursion ends because each step moves to a field strictly higher up. With 20-high
        // lines at y 40, 62 and 84, the third is too far from the first (84 - 59 = 25), but lies 3
        // below the second, which lies 3 below the first, and the first line's label decides for
        // all.
        for (const QWidget* above : inputs) {
            if (above == w || above->parentWidget() != w->parentWidget() || above->metaObject() != w->metaObject())
                continue;
            const QRect a = above->geometry();
            const QRect b = w->geometry();
            // bottom() is the last row inside the field, y + height - 1, so the gap allowed below
            // a line is about that line's own height.
            if (a.x() == b.x() && a.width() == b.width() && b.y() > a.y() && b.y() - a.bottom() <= a.height())
                return labelled(above) || continuesLabelledField(above);
        }
        return false;
    };

    // The second half of a field whose caption names both halves ("Pay/Period:"): a
    // read-only edit straight after a labelled field on the same row.
    auto completesLabelledField = [&](const QWidget* w) {
        // An editable field does not pass here, however close it stands: it needs a caption of its
        // own.
        auto* edit = qobject_cast<const QLineEdit*>(w);
        if (!edit || !edit->isReadOnly())
            return false;
        // The 12 pixels are counted from right(), the last column inside the field before it: with
        // x 100 and width 80 that is 179, so the second half may begin anywhere from 180 to 191.
        return std::any_of(inputs.begin(), inputs.end(), [&](const QWidget* before) {
            const QRect a = before->geometry();
            const QRect b = w->geometry();
            return before != w && before->parentWidget() == w->parentWidget() && a.y() == b.y() && b.x() > a.right()
                && b.x() - a.right() <= 12 && labelled(before);
        });
    };
    // The only field inside a group box whose caption names it ("Notes:" over a notes box).
    auto framedByCaptionedGroup = [&](const QWidget* w) {
        // First form: the field is a child of the group box. The count takes in buttons and check
        // boxes too, so a notes box sharing its group with a button is not named by the title this
        // way.
        if (auto* group = qobject_cast<const QGroupBox*>(w->parentWidget()); group && !group->title().isEmpty()) {
            const auto inside =
                std::count_if(inputs.begin(), inputs.end(), [&](const QWidget* other) { return group->isAncestorOf(other); });
            if (inside == 1)
                return true;
        }
        // Second form: the group box is a sibling merely drawn around the field, so what is inside
        // it has to be judged by geometry and not by parentage.
        for (const QGroupBox* group : window->findChildren<QGroupBox*>()) {
            if (!group->isVisible() || group->title().isEmpty() || group->parentWidget() != w->parentWidget()
                || !group->geometry().contains(w->geometry()))
                continue;
            const auto inside = std::count_if(inputs.begin(), inputs.end(), [&](const QWidget* other) {
                return other->parentWidget() == group->parentWidget() && group->geometry().contains(other->geometry());
            });
            if (inside == 1)
                return true;
        }
        return false;
    };

    // A field named by the option button straight before it on its row ("Amount Change By:",
    // "Maximum of"): choosing the option is choosing the field.
    auto namesField = [](const QString& text) {
        // The ending tells an option that leads into a field from one that stands alone: "Maximum
        // of" and "Change By:" pass, "Fixed" does not.
        const QString t = text.trimmed();
        return t.endsWith(u':') || t.endsWith(QLatin1StringView(" of")) || t.endsWith(QLatin1StringView(" to"))
            || t.endsWith(QLatin1StringView(" by"));
    };
    auto namedByOption = [&](const QWidget* w) {
        for (const QRadioButton* option : window->findChildren<QRadioButton*>()) {
            if (!option->isVisible() || option->parentWidget() != w->parentWidget() || !namesField(option->text()))
                continue;
            const QRect a = option->geometry();
            const QRect b = w->geometry();
            // The option's middle must fall within the field's height, and no other input may
            // begin between them on that row. With options at x 10 and 120 and a field at 200, the
            // second option stands in the way of the first, so only the second can name the field.
            if (b.x() > a.x() && a.center().y() >= b.top() && a.center().y() <= b.bottom()
                && !std::any_of(inputs.begin(), inputs.end(), [&](const QWidget* between) {
                       const QRect c = between->geometry();
                       return between != w && between->parentWidget() == w->parentWidget() && c.x() > a.x() && c.x() < b.x()
                           && a.center().y() >= c.top() && a.center().y() <= c.bottom();
                   }))
                return true;
        }
        return false;
    };

    for (QWidget* w : inputs) {
        // Any one of the five ways of being named is enough; buttons and lists drop out at
        // NeedsLabel.
        if (NeedsLabel(w) && !labelled(w) && !continuesLabelledField(w) && !completesLabelledField(w)
            && !framedByCaptionedGroup(w) && !namedByOption(w))
            fault(w, QStringLiteral("has no visible label"));
        // Whole: not cut by the page, the sheet, the view or the window it stands in.
        for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
            // Reached when a is the viewport of a scroll area. The contents widget below it has
            // been checked by then, so a field cut by its own scrolled page is still reported.
            if (qobject_cast<const QAbstractScrollArea*>(a->parentWidget()))
                break; // the contents of a scrolled area may lie beyond what it shows
            // The first ancestor that cuts the control is reported and the walk ends, so that one
            // cut does not come back as a fault for every parent further out.
            if (!a->rect().contains(RectIn(w, a))) {
                fault(w,
                      QStringLiteral("is cut by %1 (%2 in %3x%4)")
                          .arg(Describe(a))
                          .arg(QStringLiteral("%1,%2 %3x%4")
                                   .arg(RectIn(w, a).x())
                                   .arg(RectIn(w, a).y())
                                   .arg(w->width())
                                   .arg(w->height()))
                          .arg(a->width())
                          .arg(a->height()));
                break;
            }
            // Stops at the window under check: an MDI child's place in its workspace is judged
            // separately further down.
            if (a == window)
                break;
        }
        // At least its minimum size.
        const QSize least = w->minimumSizeHint();
        // Measured from the font instead of the style's size hint: the text without its marker
        // plus 6 pixels across, and the line height plus 4. A text 40 wide therefore needs a
        // button of at least 46.
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            const QFontMetrics fm(b->font());
            const int textWidth = fm.horizontalAdvance(PlainText(b->text())) + 6;
            if (b->width() < textWidth || b->height() < fm.height() + 4)
                fault(w, QStringLiteral("is smaller (%1x%2) than its text").arg(b->width()).arg(b->height()));
        } else if (qobject_cast<QComboBox*>(w)) {
            // A combo box's own minimum follows its longest entry; what counts is that it is
            // drawn whole in height.
            if (w->height() < least.height())
                fault(w, QStringLiteral("is %1 high, less than its %2").arg(w->height()).arg(least.height()));
        } else if (least.isValid() && (w->width() < least.width() || w->height() < least.height())) {
            // isValid keeps out widgets that give no minimum of their own; their hint is -1 by -1
            // and says nothing about the size they need.
            fault(w,
                  QStringLiteral("is %1x%2, less than its minimum %3x%4")
                      .arg(w->width())
                      .arg(w->height())
                      .arg(least.width())
                      .arg(least.height()));
        }
    }
    for (QLabel* l : labels) {
        // Labels with a picture, word wrap or the rich text format are passed over, since the
        // width they ask for is not simply that of their text. For the rest the full hint counts
        // across, but only one line of the font in height.
        if (l->pixmap().isNull() && !l->wordWrap() && l->textFormat() != Qt::RichText) {
            const QSize hint = l->sizeHint();
            if (l->width() < hint.width() || l->height() < l->fontMetrics().height())
                fault(l,
                      QStringLiteral("shows its text cut (%1x%2 of %3x%4)")
                          .arg(l->width())
                          .arg(l->height())
                          .arg(hint.width())
                          .arg(hint.height()));
        }
    }

    // Every column of a list is at least as wide as the widest cell it shows, and begins
    // inside the list (a column of width 0 is hidden on purpose).
    for (QWidget* w : inputs) {
        auto* list = qobject_cast<QAbstractItemView*>(w);
        // Stays null for a view that is neither a table nor a tree, and such a list is skipped
        // below, as is one whose header is hidden.
        QHeaderView* columns = nullptr;
        if (auto* table = qobject_cast<QTableView*>(w))
            columns = table->horizontalHeader();
        else if (auto* tree = qobject_cast<QTreeView*>(w))
            columns = tree->header();
        if (!list || !columns || !columns->isVisible() || !list->model())
            continue;
        // c is the logical index. sectionPosition turns it into the place where the column stands,
        // so columns a person has moved are still judged by where they are seen.
        for (int c = 0; c < columns->count(); ++c) {
            if (columns->isSectionHidden(c) || columns->sectionSize(c) == 0)
                continue;
            // Of the caption and the rows in view, as a person sees them.
            const int widest = std::max(list->sizeHintForColumn(c), columns->sectionSizeHint(c));
            if (columns->sectionSize(c) < widest)
                fault(w,
                      QStringLiteral("column \"%1\" is %2 wide, less than its widest cell's %3")
                          .arg(list->model()->headerData(c, Qt::Horizontal).toString())
                          .arg(columns->sectionSize(c))
                          .arg(widest));
            // Seen when the list opens, not wholly beyond its right edge.
            if (columns->sectionPosition(c) >= list->viewport()->width())
                fault(w,
                      QStringLiteral("column \"%1\" lies beyond the list's edge, at %2 of %3")
                          .arg(list->model()->headerData(c, Qt::Horizontal).toString())
                          .arg(columns->sectionPosition(c))
                          .arg(list->viewport()->width()));
        }
    }

    // Nothing lies over another visible control of the same page.
    QList<QWidget*> shown(inputs.begin(), inputs.end());
    // Labels join the inputs so that a caption running under a field is found as well as two
    // fields lying on each other.
    for (QLabel* l : labels)
        shown.push_back(l);
    // j starts after i, so a pair is compared once and an overlap gives one line.
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i];
            QWidget* b = shown[j];
            // A control lies within its ancestor by nature, and controls on different tab pages
            // share the same space without being seen together.
            if (IsAncestor(a, b) || IsAncestor(b, a) || PageOf(a, window) != PageOf(b, window))
                continue;
            // Edges that only touch are no overlap: a label at x 0 with width 10 covers 0 to 9,
            // and a field starting at 10 does not intersect it.
            if (RectIn(a, window).intersects(RectIn(b, window)))
                faults << QStringLiteral("%1: %2 overlaps %3").arg(name, Describe(a), Describe(b));
        }
    }

    // The window is at least the size its contents ask for, and shows its whole title.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window)) {
        if (QWidget* view = frame->widget()) {
            // expandedTo takes the larger of the two in each direction: hints of 300x200 and
            // 320x150 ask for 320x200.
            const QSize hint = view->sizeHint().expandedTo(view->minimumSizeHint());
            if (view->width() < hint.width() || view->height() < hint.height())
                faults << QStringLiteral("%1: the window's contents are %2x%3, less than their %4x%5")
                              .arg(name)
                              .arg(view->width())
                              .arg(view->height())
                              .arg(hint.width())
                              .arg(hint.height());
        }
        // Wholly inside the workspace, where a person can reach every part of it.
        if (const QMdiArea* area = frame->mdiArea(); area && !frame->isMaximized()) {
            // The frame's geometry is relative to the viewport, so the two rectangles compare
            // directly. A maximized child is left out because it is meant to fill the workspace.
            const QRect room = area->viewport()->rect();
            if (!room.contains(frame->geometry()))
                faults << QStringLiteral("%1: the window lies at %2,%3 %4x%5, not wholly inside the %6x%7 workspace")
                              .arg(name)
                              .arg(frame->x())
                              .arg(frame->y())
                              .arg(frame->width())
                              .arg(frame->height())
                              .arg(room.width())
                              .arg(room.height());
        }
        if (frame->width() < MinimumTitleWidth(frame))
            faults << QStringLiteral("%1: the title \"%2\" is cut (%3 wide, needs %4)")
                          .arg(name, frame->windowTitle())
                          .arg(frame->width())
                          .arg(MinimumTitleWidth(frame));
    } else if (window->isWindow()) {
        // A dialog opened at the size its contents ask for fits the screen checked, less a
        // desktop panel and its own title bar: a smaller screen would squeeze it.
        const QSize wish = window->sizeHint().expandedTo(window->minimumSizeHint());
        // For the default size this leaves 1280x738: 800 less 32 for the panel and 30 for the
        // title bar.
        const QSize screen = CheckedScreenSize() - QSize(0, kDesktopPanelHeight + kTitleBarHeight);
        if (qobject_cast<QDialog*>(window) && (wish.width() > screen.width() || wish.height() > screen.height()))
            faults << QStringLiteral("%1: the window asks for %2x%3, more than the %4x%5 a %6x%7 screen leaves it")
                          .arg(name)
                          .arg(wish.width())
                          .arg(wish.height())
                          .arg(screen.width())
                          .arg(screen.height())
                          .arg(CheckedScreenSize().width())
                          .arg(CheckedScreenSize().height());
        // It opens at that wish, as far as the screen holds it: a list in it shows the rows
        // it asks for.
        QSize room = screen;
        // The available geometry already leaves out the desktop's panels, so just the title bar is
        // taken off. Taking the smaller of both sizes matters when the tests run on a screen
        // smaller than the one being checked.
        if (const QScreen* shown = window->screen())
            room = room.boundedTo(shown->availableGeometry().size() - QSize(0, kTitleBarHeight));
        const QSize opened = wish.boundedTo(room);
        // Compares the height alone. A dialog that asks for 700 on a screen with 640 available may
        // open at 610, since 640 - 30 is all the room there is; with more room it has to reach its
        // 700.
        if (qobject_cast<QDialog*>(window) && window->height() < opened.height())
            faults << QStringLiteral("%1: the window opened at %2x%3, less than the %4x%5 its contents ask for")
                          .arg(name)
                          .arg(window->width())
                          .arg(window->height())
                          .arg(opened.width())
                          .arg(opened.height());
        // Applies to any top-level window, dialog or not, and holds whatever the size of the
        // screen.
        const QSize hint = window->minimumSizeHint();
        if (window->width() < hint.width() || window->height() < hint.height())
            faults << QStringLiteral("%1: the window is %2x%3, less than its contents' %4x%5")
                          .arg(name)
                          .arg(window->width())
                          .arg(window->height())
                          .arg(hint.width())
                          .arg(hint.height());
    }
    return faults;
}

// Presses the mouse on the middle of each enabled control that takes focus by clicking and checks
// where the focus went. It moves the focus and opens drop-down lists for a moment, so a caller
// should not count on the focus staying where it was.
QStringList ClickFaults(QWidget* window, const QString& name)
{
    QStringList faults;
    QWidget* top = window->window();
    // Without an active window QApplication::focusWidget() may be null, and the controls would
    // look unreachable. The events are processed so that the activation takes effect before the
    // first press.
    top->activateWindow();
    QApplication::processEvents();
    // Null until the widget has been given a native window, which happens at the latest when it is
    // shown; the presses below are sent to that handle.
    QWindow* handle = top->windowHandle();
    if (!handle)
        return {name + QStringLiteral(": the window has no native window to click in")};
    for (QWidget* w : VisibleInputControls(window)) {
        if (!w->isEnabled() || !(w->focusPolicy() & Qt::ClickFocus))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly() && edit->focusPolicy() == Qt::NoFocus)
            continue;
        // Through the window as a real click arrives, so that anything lying over the
        // control takes the click instead, as it would from a person.
        const QPoint at = w->mapTo(top, w->rect().center());
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        // Read between press and release, because the release goes to another point and an open
        // drop-down is closed right after it.
        QWidget* focus = QApplication::focusWidget();
        auto* combo = qobject_cast<QComboBox*>(w);
        // A drop-down list opens on the click and holds the focus while open.
        const bool reached = focus
            && (focus == w || w->isAncestorOf(focus) || w->focusProxy() == focus || (combo && combo->view()->isAncestorOf(focus))
                || (combo && combo->view() == focus));
        // Released away from the control, so that no button is pressed and no box changes.
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        // An open list is a popup and would take the next control's press, so it is closed before
        // the loop goes on.
        if (combo)
            combo->hidePopup();
        QApplication::processEvents();
        if (!reached) {
            // Names the widget on top at that point, which shows what swallowed the click when
            // something covers the control.
            const QWidget* under = top->childAt(at);
            faults << QStringLiteral("%1: a click on %2 gives the focus to %3 (under the pointer: %4)")
                          .arg(name, Describe(w), focus ? Describe(focus) : QStringLiteral("nothing"),
                               under ? Describe(under) : QStringLiteral("nothing"));
        }
    }
    return faults;
}

// Starts on the first control, sends Tab again and again, and notes which of the expected controls
// held the focus on the way. The order is not judged, only whether a control is reached at all.
QStringList TabFaults(QWidget* page, const QString& name)
{
    QList<QWidget*> expected;
    // Radio buttons are left out because Tab stops at one button of a group and the arrow keys
    // move between the others.
    for (QWidget* w : VisibleInputControls(page))
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QRadioButton*>(w))
            expected.push_back(w);
    if (expected.isEmpty())
        return {};
    page->window()->activateWindow();
    expected.first()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QList<QWidget*> reached;
    QStringList path;
    // Nothing here notices that the focus has come full circle, so the count ends the loop: 10
    // controls allow 60 steps. The surplus leaves room for stops that are not in the expected
    // list. A control that keeps Tab for itself uses up the steps, and those beyond it are
    // reported.
    for (int i = 0; i < 4 * expected.size() + 20; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        // The path is there for the message, so it is cut off after 30 stops to stay readable.
        if (i < 30)
            path << Describe(focus);
        // The focus may sit on a child, such as the edit inside a spin box; the control around it
        // then counts as reached.
        for (QWidget* w : expected)
            if ((w == focus || w->isAncestorOf(focus)) && !reached.contains(w))
                reached.push_back(w);
        QTest::keyClick(focus, Qt::Key_Tab);
        QApplication::processEvents();
    }
    QStringList faults;
    for (QWidget* w : expected)
        if (!reached.contains(w))
            faults << QStringLiteral("%1: Tab never reaches %2").arg(name, Describe(w));
    // The path is added once, after the controls that were missed, and not at all when everything
    // was reached.
    if (!faults.isEmpty())
        faults << QStringLiteral("%1: Tab goes %2").arg(name, path.join(QStringLiteral(" > ")));
    return faults;
}

// "&Save" gives s and "Fish && &Chips" gives c. A caption without a marker gives a null QChar,
// which callers must test for. The letter is lowered so that "&Save" and "re&set" are seen to
// clash.
QChar MnemonicOf(const QString& caption)
{
    // Stops one short of the end, so that an ampersand in last place does not lead to a read past
    // the caption.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i; // "&&" is an ampersand shown as it is
            continue;
        }
        return caption[i + 1].toLower();
    }
    return QChar();
}

namespace {

// "x" in A, B for each letter that more than one caption marks.
QStringList MnemonicClashesOf(const QList<QString>& captions, const QString& where)
{
    // A QMap keeps its keys sorted, so the clashes come out in the same order from run to run.
    QMap<QChar, QStringList> byLetter;
    for (const QString& caption : captions) {
        const QChar letter = MnemonicOf(caption);
        if (!letter.isNull())
            byLetter[letter] << caption;
    }
    // Lists the letters from a to z that no caption here uses, so that the message itself offers a
    // replacement. A digit can clash as well but is not offered.
    QString free;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        if (!byLetter.contains(QChar(c)))
            free += QChar(c);
    QStringList faults;
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it)
        if (it.value().size() > 1)
            faults << QStringLiteral("%1: \"%2\" in %3 (free: %4)")
                          .arg(where, QString(it.key()), it.value().join(QStringLiteral(", ")), free);
    return faults;
}

// Each menu is a scope of its own: the same letter in a menu and in its submenu is no clash.
// Submenus are visited first, so their faults come before those of the menu that holds them, under
// a path such as "&File|&Recent".
void CollectMenuClashes(QMenu* menu, const QString& where, QStringList& faults)
{
    QList<QString> captions;
    for (QAction* action : menu->actions()) {
        // A hidden entry cannot be chosen by its letter, and the submenu under it is not entered
        // either.
        if (action->isSeparator() || !action->isVisible())
            continue;
        captions << action->text();
        if (QMenu* sub = action->menu())
            CollectMenuClashes(sub, where + u'|' + sub->title(), faults);
    }
    faults << MnemonicClashesOf(captions, where);
}

} // namespace

QStringList MnemonicClashes(QWidget* window, const QString& name)
{
    QList<QString> captions;
    // Unlike isVisible, isVisibleTo(window) does not need the window itself to be open, so
    // captions can be compared on a window that has not been shown.
    const auto seen = [window](const QWidget* w) { return w->isVisibleTo(window) && !IsPartOfAnotherControl(w, window); };
    // In rich text an ampersand can begin an entity such as "&amp;", so it is not read as a
    // marker.
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (seen(label) && label->textFormat() != Qt::RichText)
            captions << label->text();
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (seen(button))
            captions << button->text();
    for (const QGroupBox* group : window->findChildren<QGroupBox*>())
        if (seen(group))
            captions << group->title();
    // The titles of all tabs count, not just the one in front, because their letters work
    // alongside those of the page being shown.
    for (const QTabBar* tabs : window->findChildren<QTabBar*>())
        if (tabs->isVisibleTo(window))
            for (int i = 0; i < tabs->count(); ++i)
                captions << tabs->tabText(i);
    return MnemonicClashesOf(captions, name);
}

QStringList MenuMnemonicClashes(QMenuBar* menus)
{
    QStringList faults;
    QList<QString> titles;
    // The titles along the bar form one scope; what lies under each is checked by itself, and its
    // faults come first.
    for (QAction* action : menus->actions()) {
        if (!action->isVisible())
            continue;
        titles << action->text();
        if (QMenu* menu = action->menu())
            CollectMenuClashes(menu, menu->title(), faults);
    }
    faults << MnemonicClashesOf(titles, QStringLiteral("menu bar"));
    return faults;
}

// The script is put in place before the menu entry is triggered, because the sheet is modal and
// control returns here after it has closed. visit therefore runs while the sheet is open and must
// not keep the widget it is given.
void VisitCustomiseSheet(QMainWindow* frame, const QString& name, const std::function<void(const QString&, QWidget*)>& visit)
{
    int shown = 0;
    CModalDriver::Push([&](CDialog& dialog) {
        // Counted before the cast, so that a dialog of another kind is counted too and shows up in
        // the number reported at the end.
        ++shown;
        dialog.show();
        QApplication::processEvents();
        auto* sheet = dynamic_cast<CCustomiseSheet*>(&dialog);
        if (!sheet)
            return;
        // The events are processed after each change of page, so that the page is laid out and
        // visible before visit measures it.
        for (int i = 0; i < sheet->Pages()->count(); ++i) {
            sheet->Pages()->setCurrentIndex(i);
            QApplication::processEvents();
            visit(QStringLiteral("%1 - %2").arg(name, sheet->Pages()->tabText(i).remove(u'&')), &dialog);
        }
        dialog.EndDialog(IDCANCEL);
    });
    // createPopupMenu hands the menu over to the caller and may return null, hence the unique_ptr
    // and the test. The sheet is expected behind the last entry, so adding an entry after it would
    // break this helper.
    const std::unique_ptr<QMenu> menu(frame->createPopupMenu());
    if (menu && !menu->actions().isEmpty())
        menu->actions().last()->trigger();
    // The script refers to locals of this function, so one that was not used must be gone before
    // the function returns.
    CModalDriver::Clear();
    if (shown != 1)
        ADD_FAILURE() << name.toStdString() << ": the bars' menu opened " << shown << " sheet(s)";
}

// The opener captures this, so the object has to stay in place until its destructor runs. It
// answers true, as if the address had been opened, and keeps the address in opened for the test to
// read. The opener it replaces is held in m_previous.
CapturedHelp::CapturedHelp()
    : m_previous(COutsidePrograms::SetUrlOpener([this](const QUrl& url) {
          opened << url;
          return true;
      }))
{
    // Gives the program a help site to build its addresses from while this object lives.
    WriteProgramSettings({{QStringLiteral("HelpSite"), QStringLiteral("https://help.example.org")}});
}

CapturedHelp::~CapturedHelp()
{
    // Clears the settings with an empty list instead of putting earlier values back, while the
    // opener does return to what it was. Objects that overlap must therefore be destroyed in the
    // reverse order of their making, as scopes do.
    WriteProgramSettings({});
    COutsidePrograms::SetUrlOpener(std::move(m_previous));
}
