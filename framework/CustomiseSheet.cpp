/*
 * Lets a user rearrange the menu bar and toolbars of a main window while it runs. CCommandBars
 * works on the live widgets: it records the actions a bar starts with, adds and removes actions
 * directly, and answers the tooltip events of toolbar buttons. CCustomiseSheet is a modal view
 * over it that refills its lists after each change, so there is nothing to apply or cancel when it
 * closes. The menu bar must be filled before CCommandBars is built, and a toolbar before
 * AddToolBar, because Reset restores those first records and the categories are read from the menu
 * bar's.
 */
#include "CustomiseSheet.h"

#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A command's caption as a list shows it: no accelerator marks, no key after a tab.
QString CommandCaption(const QAction* command)
{
    QString text = command->text().section(u'\t', 0, 0);
    // A doubled ampersand means a literal one, so it is parked as \x01 while the single marks are
    // stripped: "Cu&t && Paste" becomes "Cut & Paste".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text.trimmed();
}

// Separators and actions that open a sub-menu are refused, which leaves the entries that can be
// triggered.
bool IsCommand(const QAction* action)
{
    return action && !action->isSeparator() && !action->menu();
}

// Walks the sub-menus depth first and appends to the caller's list, so several menus can be
// gathered into one. An action found in two menus is kept once, at its first place.
void CollectCommands(const QMenu* menu, QList<QAction*>* commands)
{
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu())
            CollectCommands(sub, commands);
        else if (IsCommand(action) && !commands->contains(action))
            commands->push_back(action);
    }
}

QAction* ActionOf(const QListWidgetItem* item)
{
    // The item carries a bare address, not ownership, so a list must be refilled before use once
    // one of its actions has been deleted.
    return item ? reinterpret_cast<QAction*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

} // namespace

CCommandBars::CCommandBars(QMainWindow* frame, QSize iconSize) : QObject(frame), m_pFrame(frame), m_iconSize(iconSize)
{
    m_initial.insert(frame->menuBar(), frame->menuBar()->actions());
}

void CCommandBars::AddToolBar(QToolBar* bar)
{
    m_toolBars.push_back(bar);
    m_initial.insert(bar, bar->actions());
    // The filter on the bar itself sees buttons created later; those that already exist need their
    // own filter, set in the loop below.
    bar->installEventFilter(this);
    for (QToolButton* button : bar->findChildren<QToolButton*>())
        button->installEventFilter(this);
    // Applies the current option, so a bar added after large icons were switched on matches the
    // others.
    bar->setIconSize(IconSize());
}

QList<QWidget*> CCommandBars::Bars() const
{
    QList<QWidget*> bars{m_pFrame->menuBar()};
    // A toolbar deleted elsewhere turns its QPointer null and simply drops out of the result.
    for (const QPointer<QToolBar>& bar : m_toolBars)
        if (bar)
            bars.push_back(bar);
    return bars;
}

QString CCommandBars::BarName(QWidget* bar) const
{
    if (bar == m_pFrame->menuBar())
        return QStringLiteral("Menu Bar");
    return bar->windowTitle();
}

QSize CCommandBars::IconSize() const
{
    // Multiplying before dividing keeps the half: 16 becomes 24, while 15 becomes 22 because the
    // division truncates.
    return m_options.bLargeIcons ? QSize(m_iconSize.width() * 3 / 2, m_iconSize.height() * 3 / 2) : m_iconSize;
}

void CCommandBars::SetOptions(const CCommandBarOptions& options)
{
    // Must be stored before the loop, since IconSize reads it. The tip options need no push to the
    // bars, as TipFor reads them at each tooltip.
    m_options = options;
    for (const QPointer<QToolBar>& bar : m_toolBars)
        if (bar)
            bar->setIconSize(IconSize());
}

QStringList CCommandBars::Categories() const
{
    QStringList categories;
    // A menu needs to be both on the bar now and among its first actions. Menus the user made get
    // no category, and a built-in menu taken off the bar loses its own until it is put back.
    for (QAction* top : m_pFrame->menuBar()->actions())
        if (top->menu() && m_initial.value(m_pFrame->menuBar()).contains(top))
            categories << CommandCaption(top);
    categories << kAllCommandsCategory << kBuiltInMenusCategory << kNewMenuCategory;
    return categories;
}

QList<QAction*> CCommandBars::CategoryCommands(const QString& category) const
{
    QList<QAction*> commands;
    // Uses the recorded actions rather than the present ones, so a menu that was removed can still
    // be found and put back.
    const QList<QAction*> builtIn = m_initial.value(m_pFrame->menuBar());
    if (category == kBuiltInMenusCategory) {
        for (QAction* top : builtIn)
            if (top->menu())
                commands << top;
        return commands;
    }
    if (category == kNewMenuCategory) {
        commands << const_cast<CCommandBars*>(this)->NewMenuCommand();
        return commands;
    }
    if (category == kAllCommandsCategory) {
        for (QAction* top : builtIn)
            if (top->menu())
                CollectCommands(top->menu(), &commands);
        // Adds commands that hang on the frame but stand in no menu; those without a caption are
        // left out, as their row would be blank.
        for (QAction* action : m_pFrame->actions())
            if (IsCommand(action) && !commands.contains(action) && !CommandCaption(action).isEmpty())
                commands << action;
        // The stable sort keeps commands with equal captions in the order they were gathered.
        std::stable_sort(commands.begin(), commands.end(), [](const QAction* a, const QAction* b) {
            return CommandCaption(a).compare(CommandCaption(b), Qt::CaseInsensitive) < 0;
        });
        return commands;
    }
    for (QAction* top : builtIn)
        if (top->menu() && CommandCaption(top) == category)
            CollectCommands(top->menu(), &commands);
    return commands;
}

QAction* CCommandBars::NewMenuCommand()
{
    // One placeholder is made on first use and then reused, because AddToBar recognises it by its
    // address.
    if (!m_pNewMenu)
        m_pNewMenu = new QAction(kNewMenuCategory, this);
    return m_pNewMenu;
}

void CCommandBars::AddToBar(QWidget* bar, QAction* command)
{
    if (!bar || !command)
        return;
    // The placeholder never goes on a bar itself; each use makes a fresh menu, named "New Menu",
    // then "New Menu 2" and so on. The null check above also stops a null command from matching a
    // placeholder not yet made.
    if (command == m_pNewMenu) {
        ++m_nNewMenus;
        auto* menu = new QMenu(
            m_nNewMenus == 1 ? kNewMenuCategory : QStringLiteral("%1 %2").arg(kNewMenuCategory).arg(m_nNewMenus), m_pFrame);
        menu->setStyleSheet(m_pFrame->menuBar()->styleSheet());
        command = menu->menuAction();
    }
    // A widget holds an action once, so adding one that is already on the bar moves it to the end.
    bar->addAction(command);
}

void CCommandBars::RemoveFromBar(QWidget* bar, QAction* command)
{
    // The action is only taken off the widget, not deleted, so it can be added again or return
    // through Reset.
    if (bar && command)
        bar->removeAction(command);
}

void CCommandBars::Reset()
{
    for (QWidget* bar : Bars()) {
        // actions() returns a copy, so removing inside the loop is sound. The bar is emptied first
        // so that the recorded actions come back in their first order. Menus the user made leave
        // the bar but still belong to the frame, and their numbering carries on.
        for (QAction* action : bar->actions())
            bar->removeAction(action);
        bar->addActions(m_initial.value(bar));
    }
}

QString CCommandBars::TipFor(const QAction* command) const
{
    if (!m_options.bScreenTips || !command)
        return QString();
    QString tip = command->toolTip().trimmed();
    // With shortcuts on, a tip "Save" for a command on Ctrl+S reads "Save (Ctrl+S)".
    if (m_options.bShortcutsInTips && !command->shortcut().isEmpty())
        tip += QStringLiteral(" (%1)").arg(command->shortcut().toString(QKeySequence::NativeText));
    return tip;
}

QMenu* CCommandBars::ContextMenu(QMenu* menu) const
{
    if (!menu)
        menu = new QMenu(m_pFrame);
    if (m_pCustomiseCommand) {
        // The separator is added only when entries stand above it, so a new menu does not start
        // with one.
        if (!menu->isEmpty())
            menu->addSeparator();
        menu->addAction(m_pCustomiseCommand);
    }
    return menu;
}

void CCommandBars::ShowSheet()
{
    CCustomiseSheet sheet(*this, m_pFrame);
    sheet.DoModal();
}

bool CCommandBars::eventFilter(QObject* watched, QEvent* event)
{
    // A button a toolbar makes later (a command put on it) is watched as well.
    if (event->type() == QEvent::ChildAdded && qobject_cast<QToolBar*>(watched)) {
        // The event can arrive while the child is still being constructed, when a cast to
        // QToolButton would fail. Being a widget is already known then, and the tooltip branch
        // makes the exact check later.
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
            child->installEventFilter(this);
        return false;
    }
    if (event->type() == QEvent::ToolTip)
        if (auto* button = qobject_cast<QToolButton*>(watched); button && button->defaultAction()) {
            const QString tip = TipFor(button->defaultAction());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, button);
            // Taking the event even when the tip is empty keeps Qt from showing its own tip while
            // ScreenTips are off.
            return true;
        }
    return false;
}

CCustomiseSheet::CCustomiseSheet(CCommandBars& bars, QWidget* parent) : CDialog(parent), m_bars(bars)
{
    setWindowTitle(QStringLiteral("Customise"));
    m_pPages = new QTabWidget(this);

    // Commands: a category's commands on the left, the chosen bar's on the right.
    auto* commandsPage = new QWidget(m_pPages);
    auto* commandsLayout = new QGridLayout(commandsPage);
    auto* categoriesLabel = new QLabel(QStringLiteral("Cate&gories:"), commandsPage);
    auto* commandsLabel = new QLabel(QStringLiteral("Co&mmands:"), commandsPage);
    m_pCategories = new QListWidget(commandsPage);
    m_pCategories->addItems(m_bars.Categories());
    m_pCommands = new QListWidget(commandsPage);
    categoriesLabel->setBuddy(m_pCategories);
    commandsLabel->setBuddy(m_pCommands);
    commandsLayout->addWidget(categoriesLabel, 0, 0);
    commandsLayout->addWidget(commandsLabel, 0, 1);
    // The tall lists span rows 1 to 3, beside the bar choice, its label and its list, which take
    // one row each.
    commandsLayout->addWidget(m_pCategories, 1, 0, 3, 1);
    commandsLayout->addWidget(m_pCommands, 1, 1, 3, 1);
    auto* middle = new QVBoxLayout;
    m_pAdd = new QPushButton(QStringLiteral("&Add >>"), commandsPage);
    m_pRemove = new QPushButton(QStringLiteral("<< &Remove"), commandsPage);
    m_pReset = new QPushButton(QStringLiteral("Re&set"), commandsPage);
    middle->addStretch();
    middle->addWidget(m_pAdd);
    middle->addWidget(m_pRemove);
    middle->addSpacing(12);
    middle->addWidget(m_pReset);
    middle->addStretch();
    commandsLayout->addLayout(middle, 1, 2, 3, 1);
    auto* barLabel = new QLabel(QStringLiteral("&Bar:"), commandsPage);
    m_pBar = new QComboBox(commandsPage);
    barLabel->setBuddy(m_pBar);
    // The address is stored from a QWidget pointer and CurrentBar casts it back to the same type;
    // both sides must keep agreeing on that type.
    for (QWidget* bar : m_bars.Bars())
        m_pBar->addItem(m_bars.BarName(bar), QVariant::fromValue(reinterpret_cast<quintptr>(bar)));
    commandsLayout->addWidget(barLabel, 0, 3);
    commandsLayout->addWidget(m_pBar, 1, 3);
    auto* onBarLabel = new QLabel(QStringLiteral("O&n the bar:"), commandsPage);
    m_pOnBar = new QListWidget(commandsPage);
    onBarLabel->setBuddy(m_pOnBar);
    commandsLayout->addWidget(onBarLabel, 2, 3);
    commandsLayout->addWidget(m_pOnBar, 3, 3);
    commandsLayout->setRowStretch(3, 1);
    m_pPages->addTab(commandsPage, QStringLiteral("&Commands"));

    // Options: the toolbars' icons and tips.
    auto* optionsPage = new QWidget(m_pPages);
    auto* optionsLayout = new QVBoxLayout(optionsPage);
    m_pLargeIcons = new QCheckBox(QStringLiteral("&Large icons"), optionsPage);
    m_pScreenTips = new QCheckBox(QStringLiteral("Show Screen&Tips on toolbars"), optionsPage);
    m_pShortcuts = new QCheckBox(QStringLiteral("Show s&hortcut keys in ScreenTips"), optionsPage);
    // The boxes are set before their signals are connected, so loading the options does not call
    // TakeOptions halfway through.
    m_pLargeIcons->setChecked(m_bars.Options().bLargeIcons);
    m_pScreenTips->setChecked(m_bars.Options().bScreenTips);
    m_pShortcuts->setChecked(m_bars.Options().bShortcutsInTips);
    m_pShortcuts->setEnabled(m_pScreenTips->isChecked());
    optionsLayout->addWidget(m_pLargeIcons);
    optionsLayout->addWidget(m_pScreenTips);
    optionsLayout->addWidget(m_pShortcuts);
    optionsLayout->addStretch();
    m_pPages->addTab(optionsPage, QStringLiteral("&Options"));

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPages);
    layout->addWidget(close);
    resize(720, 420);

    connect(close, &QDialogButtonBox::rejected, this, [this] { EndDialog(IDCANCEL); });
    connect(m_pCategories, &QListWidget::currentRowChanged, this, [this] { FillCommands(); });
    connect(m_pCommands, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_pOnBar, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_pBar, &QComboBox::currentIndexChanged, this, [this] { FillBar(); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] {
        m_bars.AddToBar(CurrentBar(), ActionOf(m_pCommands->currentItem()));
        FillBar();
        // AddToBar appends, so the last row is the command just added.
        m_pOnBar->setCurrentRow(m_pOnBar->count() - 1);
    });
    connect(m_pRemove, &QPushButton::clicked, this, [this] {
        // The row is read before FillBar clears the list, then limited to what remains: removing
        // row 4 of five selects row 3, and an emptied bar gives -1, no selection.
        const int row = m_pOnBar->currentRow();
        m_bars.RemoveFromBar(CurrentBar(), ActionOf(m_pOnBar->currentItem()));
        FillBar();
        m_pOnBar->setCurrentRow(qMin(row, m_pOnBar->count() - 1));
    });
    connect(m_pReset, &QPushButton::clicked, this, [this] {
        // Restores all the bars, not just the chosen one, and leaves the options alone.
        m_bars.Reset();
        FillBar();
    });
    for (QCheckBox* box : {m_pLargeIcons, m_pScreenTips, m_pShortcuts})
        connect(box, &QCheckBox::toggled, this, [this] { TakeOptions(); });

    // Selecting a row fires the connected signal and so fills the command list. The bar choice got
    // its first entry before its signal was connected, hence the direct call to FillBar.
    m_pCategories->setCurrentRow(0);
    FillBar();
}

bool CCustomiseSheet::SelectText(QListWidget* list, const QString& text)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == text) {
            list->setCurrentRow(row);
            return true;
        }
    return false;
}

QWidget* CCustomiseSheet::CurrentBar() const
{
    return reinterpret_cast<QWidget*>(m_pBar->currentData().value<quintptr>());
}

void CCustomiseSheet::FillCommands()
{
    m_pCommands->clear();
    if (QListWidgetItem* category = m_pCategories->currentItem())
        for (QAction* command : m_bars.CategoryCommands(category->text())) {
            auto* item = new QListWidgetItem(command->icon(), CommandCaption(command), m_pCommands);
            item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(command)));
        }
    // Refilling leaves no current row, so the buttons must be brought up to date here.
    UpdateButtons();
}

void CCustomiseSheet::FillBar()
{
    m_pOnBar->clear();
    if (QWidget* bar = CurrentBar())
        for (QAction* action : bar->actions()) {
            // Separators get a row too, since they have no caption but can be removed like any
            // command.
            auto* item = new QListWidgetItem(action->isSeparator() ? QStringLiteral("----") : CommandCaption(action), m_pOnBar);
            item->setIcon(action->icon());
            item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(action)));
        }
    UpdateButtons();
}

void CCustomiseSheet::UpdateButtons()
{
    m_pAdd->setEnabled(m_pCommands->currentItem() != nullptr && CurrentBar() != nullptr);
    m_pRemove->setEnabled(m_pOnBar->currentItem() != nullptr);
}

void CCustomiseSheet::TakeOptions()
{
    CCommandBarOptions options;
    options.bLargeIcons = m_pLargeIcons->isChecked();
    options.bScreenTips = m_pScreenTips->isChecked();
    options.bShortcutsInTips = m_pShortcuts->isChecked();
    // The shortcut box is only greyed and keeps its tick, so the choice returns when tips are
    // switched on again.
    m_pShortcuts->setEnabled(options.bScreenTips);
    m_bars.SetOptions(options);
}
