/*
 * Turns the live widget tree and the traced database statements into tab-separated text records.
 * One path is a callback that formats a statement and appends it to a global buffer under a lock.
 * The other is a recursive walk from a window, which writes a widget's own record, then its items,
 * rows and actions, then its parts. Numeric ids tie the records together, and an id's own record
 * is written before the records that refer to it. The two paths share no state, so statements and
 * windows can be described in either order.
 */
#include "StartupDescribe.h"

#include "StartupDescription.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMutex>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

#include "platform/db/StatementCount.h"

#include <QDate>
#include <QDateTime>

namespace {

// Guards g_statements: statements can arrive on several threads while another thread reads the
// buffer.
QMutex g_traceLock;
// Nothing here empties the buffer, so stopping the trace keeps the records and tracing again adds
// to them.
QByteArray g_statements; // as records

// A value as the description holds it: its kind and its text.
QString ValueField(const QVariant& value)
{
    // Tested before the type, because a null variant can still carry one: a null int must give
    // "n:" and not "i:0".
    if (value.isNull())
        return QStringLiteral("n:");
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        // Spelled out because toString() would give "true" or "false", which does not fit the
        // integer kind.
        return value.toBool() ? QStringLiteral("i:1") : QStringLiteral("i:0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral("i:") + value.toString();
    case QMetaType::Double:
        return QStringLiteral("r:") + value.toString();
    case QMetaType::QDate:
        return QStringLiteral("t:") + value.toDate().toString(Qt::ISODate);
    // Unlike plain ISODate, this format keeps the milliseconds.
    case QMetaType::QDateTime:
        return QStringLiteral("t:") + value.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return QStringLiteral("t:") + value.toString();
    }
}

void Traced(const QString& sql, const QVariantList& values)
{
    QStringList fields{QStringLiteral("S"), sql};
    for (const QVariant& value : values)
        fields << ValueField(value);
    // Taken only after the record's fields are formatted, so threads running statements wait for
    // one another only during the append.
    const QMutexLocker lock(&g_traceLock);
    g_statements += DescriptionLine(fields);
}

// The stock Qt class a widget is made of: the first of its classes that is Qt's own.
QString StockClass(const QObject* object)
{
    // Climbs from the most derived class, so a program class built on QDialog gives "QDialog", not
    // "QWidget". The test goes by name alone: a program class named with Q and a second capital
    // would pass as Qt's own.
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        const char* name = meta->className();
        if (name[0] == 'Q' && name[1] >= 'A' && name[1] <= 'Z')
            return QString::fromLatin1(name);
    }
    return QStringLiteral("QWidget");
}

QString WidgetText(QWidget* w)
{
    // Must come before the window test: a menu is a popup window itself, and its windowTitle() is
    // not its title().
    if (auto* menu = qobject_cast<QMenu*>(w))
        return menu->title();
    if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w))
        return w->windowTitle();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->title();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return spin->text();
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return text->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText();
    // Other kinds have no text here; a combo box's items and a tab widget's labels are written
    // elsewhere.
    return {};
}

// The parts of a widget that are the program's, not those a stock widget makes for itself.
QList<QWidget*> Parts(QWidget* w)
{
    // The order of this list is the order in which the parts are numbered and recorded.
    QList<QWidget*> parts;
    if (auto* main = qobject_cast<QMainWindow*>(w)) {
        // menuWidget() only looks, whereas menuBar() would create a missing menu bar and so change
        // the window being described. The status bar is searched for as a child for the same
        // reason, since statusBar() creates one too.
        if (main->menuWidget())
            parts << main->menuWidget();
        for (QToolBar* bar : main->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            parts << bar;
        if (auto* status = main->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
            parts << status;
        if (main->centralWidget())
            parts << main->centralWidget();
    } else if (auto* area = qobject_cast<QMdiArea*>(w)) {
        for (QMdiSubWindow* sub : area->subWindowList())
            parts << sub;
    } else if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
        if (sub->widget())
            parts << sub->widget();
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        // Pages are added by tab index, since Widget() uses a part's position in the list to fetch
        // its tab label.
        for (int i = 0; i < tabs->count(); ++i)
            parts << tabs->widget(i);
    } else if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
        for (int i = 0; i < stack->count(); ++i)
            parts << stack->widget(i);
    } else if (auto* splitter = qobject_cast<QSplitter*>(w)) {
        for (int i = 0; i < splitter->count(); ++i)
            parts << splitter->widget(i);
    } else if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
        if (scroll->widget())
            parts << scroll->widget();
    } else if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QMenuBar*>(w)
               || qobject_cast<QMenu*>(w) || qobject_cast<QToolBar*>(w) || qobject_cast<QLineEdit*>(w)
               || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)
               || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QProgressBar*>(w)
               || qobject_cast<QTabBar*>(w)) {
        // Leaves, or what the records of their actions, items or rows hold.
    } else {
        for (QObject* child : w->children()) {
            auto* part = qobject_cast<QWidget*>(child);
            // Child windows such as dialogs are left out, as are Qt's internal helpers, known by
            // their "qt_" names, and size grips.
            if (part && !part->isWindow() && !part->objectName().startsWith(QLatin1String("qt_")) && !part->inherits("QSizeGrip"))
                parts << part;
        }
    }
    return parts;
}

QString PngOf(const QPixmap& pixmap)
{
    // QBuffer writes straight into this array. A null pixmap fails to save and leaves it empty,
    // which gives an empty field.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// Walks one window depth first, collecting the records in m_out. Ids run on from one instance to
// the next, but the table of known actions starts empty, so an action met in two windows gets a
// record and an id in each.
class CDescriber {
public:
    QByteArray Describe(QWidget* window, const QByteArray& extra)
    {
        Widget(window, -1, QString::fromUtf8(extra));
        return m_out;
    }

private:
    void Line(const QStringList& fields) { m_out += DescriptionLine(fields); }

    int Widget(QWidget* w, int parent, const QString& extra)
    {
        // Taken before the parts are visited, so numbering follows the walk: window 0, its first
        // part 1, that part's own part 2, the window's next part 3.
        const int id = m_next++;
        const QRect g = w->geometry();
        // Both flags are the widget's own state: isHidden() and WA_ForceDisabled do not report
        // what is merely inherited from a hidden or disabled parent. A window counts as shown in
        // any case. x and y are relative to the Qt parent, which can be an inner widget, such as a
        // scroll area's viewport, and not the one `parent` names.
        Line({QStringLiteral("W"), QString::number(id), QString::number(parent), StockClass(w),
              QString::number(parent >= 0 && w->isHidden() ? 0 : 1),
              QString::number(w->testAttribute(Qt::WA_ForceDisabled) ? 0 : 1), QString::number(g.x()), QString::number(g.y()),
              QString::number(g.width()), QString::number(g.height()), WidgetText(w), extra});
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QStringList items{QStringLiteral("C"), QString::number(id)};
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            Line(items);
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            Rows(view, id);
        if (qobject_cast<QMenuBar*>(w) || qobject_cast<QMenu*>(w) || qobject_cast<QToolBar*>(w) || qobject_cast<QMainWindow*>(w))
            Actions(w, id);
        auto* tabs = qobject_cast<QTabWidget*>(w);
        const QList<QWidget*> parts = Parts(w);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QString partExtra;
            // Inside a tab widget the label takes the field, so a checkable button used directly
            // as a page would not show its state.
            if (tabs)
                partExtra = tabs->tabText(int(i));
            else if (auto* button = qobject_cast<QAbstractButton*>(parts[i]); button && button->isCheckable())
                partExtra = button->isChecked() ? QStringLiteral("checked") : QStringLiteral("checkable");
            Widget(parts[i], id, partExtra);
        }
        return id;
    }

    void Rows(QAbstractItemView* view, int id)
    {
        QAbstractItemModel* model = view->model();
        // A view without a model gets no heading record and no rows.
        if (!model)
            return;
        QStringList headings{QStringLiteral("H"), QString::number(id)};
        for (int c = 0; c < model->columnCount(); ++c)
            headings << model->headerData(c, Qt::Horizontal).toString();
        Line(headings);
        RowsUnder(model, QModelIndex(), id, 0);
    }

    // Writes a row, then everything below it, before the next row: a top row with one child gives
    // depth 0, then 1. Only rows the model already reports are written, as fetchMore() is not
    // called. A flat model must report no rows under a valid index, or the recursion would not
    // end.
    void RowsUnder(QAbstractItemModel* model, const QModelIndex& parent, int id, int depth)
    {
        const int columns = model->columnCount(parent);
        for (int r = 0; r < model->rowCount(parent); ++r) {
            QStringList row{QStringLiteral("R"), QString::number(id), QString::number(depth)};
            for (int c = 0; c < columns; ++c)
                row << model->index(r, c, parent).data().toString();
            Line(row);
            // Children are looked up under column 0, where Qt models hang them by convention.
            RowsUnder(model, model->index(r, 0, parent), id, depth + 1);
        }
    }

    void Actions(QWidget* owner, int ownerId)
    {
        for (QAction* action : owner->actions()) {
            // A submenu is written as a widget under its owner, with its own actions inside, in
            // place of an action record. On a main window the action itself is recorded even if it
            // has a menu.
            if (QMenu* menu = action->menu(); menu && !qobject_cast<QMainWindow*>(owner)) {
                Widget(menu, ownerId, {});
                continue;
            }
            // Action() runs while the arguments are being built, so a new action's "A" record
            // lands in m_out ahead of the "M" record naming it.
            Line({QStringLiteral("M"), QString::number(ownerId), QString::number(Action(action))});
        }
    }

    int Action(QAction* action)
    {
        // An action on both a menu and a tool bar is described once: the second owner gets only an
        // "M" record with the same id.
        if (const auto found = m_actions.constFind(action); found != m_actions.constEnd())
            return *found;
        const int id = m_nextAction++;
        m_actions.insert(action, id);
        const QIcon icon = action->icon();
        Line({QStringLiteral("A"), QString::number(id),
              action->isSeparator() ? QStringLiteral("separator") : QStringLiteral("command"), action->text(),
              action->shortcut().toString(), action->statusTip(), action->toolTip(),
              icon.isNull() ? QString() : PngOf(icon.pixmap(QSize(24, 22))),
              icon.isNull() ? QString() : PngOf(icon.pixmap(QSize(16, 16))), QString::number(action->isCheckable() ? 1 : 0),
              QString::number(action->isEnabled() ? 1 : 0)});
        return id;
    }

    QByteArray m_out;
    QHash<QAction*, int> m_actions;
    // Static so that ids stay unique across the windows described in one run. The counters have no
    // lock, so windows must be described from one thread, the GUI thread that widgets require
    // anyway.
    inline static int m_next = 0;
    inline static int m_nextAction = 0;
};

} // namespace

void TraceStatements()
{
    StatementCount::SetObserver(Traced);
}

void StopTracingStatements()
{
    StatementCount::SetObserver(nullptr);
}

QByteArray DescribeWindow(QWidget* window, const QByteArray& extra)
{
    return CDescriber().Describe(window, extra);
}

QByteArray DescribeStatements()
{
    // The copy is made under the lock, and statements appended later do not alter the array
    // already returned.
    const QMutexLocker lock(&g_traceLock);
    return g_statements;
}
