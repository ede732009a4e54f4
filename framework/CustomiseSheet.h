#pragma once

#include "platform/ui/Dialog.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

class QAction;
class QCheckBox;
class QComboBox;
class QListWidget;
class QMainWindow;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;

// What a person can set on the options page of the customise sheet.
struct CCommandBarOptions {
    bool bLargeIcons = false;
    bool bScreenTips = true;
    bool bShortcutsInTips = false;
    bool operator==(const CCommandBarOptions&) const = default;
};

// The command bars of a main frame as the customise sheet changes them: the menu bar and
// the toolbars, what stands on each, and the options that set the toolbars' icon size and
// tips. Changes take effect at once and last while the frame does.
class CCommandBars : public QObject {
public:
    // `iconSize`: the toolbars' normal icon size; large icons are half as large again.
    CCommandBars(QMainWindow* frame, QSize iconSize);

    // A toolbar the sheet can change; its buttons now are what Reset puts back.
    void AddToolBar(QToolBar* bar);
    // The menu bar and the toolbars, in that order.
    QList<QWidget*> Bars() const;
    QString BarName(QWidget* bar) const;

    const CCommandBarOptions& Options() const { return m_options; }
    void SetOptions(const CCommandBarOptions& options);
    QSize IconSize() const;

    // The command categories: one per menu of the menu bar (its commands, those of its
    // sub-menus included), then all commands, the built-in menus and new menus.
    QStringList Categories() const;
    QList<QAction*> CategoryCommands(const QString& category) const;
    // Puts a command of a category on a bar, at its end; a new menu comes in empty.
    void AddToBar(QWidget* bar, QAction* command);
    void RemoveFromBar(QWidget* bar, QAction* command);
    // Gives every bar back the commands it started with.
    void Reset();

    // The tip a toolbar button shows for its command under the options; empty: none.
    QString TipFor(const QAction* command) const;

    // The command that opens the sheet; the frame binds it to ShowSheet.
    void SetCustomiseCommand(QAction* command) { m_pCustomiseCommand = command; }
    // The bars' context menu: the frame's own (null: a new one) with the customise command
    // at its end.
    QMenu* ContextMenu(QMenu* menu) const;
    // Shows the customise sheet modally.
    void ShowSheet();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* NewMenuCommand();

    QMainWindow* m_pFrame;
    QSize m_iconSize;
    CCommandBarOptions m_options;
    QList<QPointer<QToolBar>> m_toolBars;
    QHash<QWidget*, QList<QAction*>> m_initial;
    QPointer<QAction> m_pCustomiseCommand;
    QPointer<QAction> m_pNewMenu;
    int m_nNewMenus = 0;
};

// The captions of the categories that do not come from the menus.
inline const QString kAllCommandsCategory = QStringLiteral("All Commands");
inline const QString kBuiltInMenusCategory = QStringLiteral("Built-in Menus");
inline const QString kNewMenuCategory = QStringLiteral("New Menu");

// The customise sheet: the Commands page puts commands of a category on a bar or takes
// them off, the Options page sets the toolbars' icons and tips.
class CCustomiseSheet : public CDialog {
public:
    CCustomiseSheet(CCommandBars& bars, QWidget* parent = nullptr);

    QTabWidget* Pages() const { return m_pPages; }
    QListWidget* CategoryList() const { return m_pCategories; }
    QListWidget* CommandList() const { return m_pCommands; }
    QComboBox* BarChoice() const { return m_pBar; }
    QListWidget* BarCommandList() const { return m_pOnBar; }
    QPushButton* AddButton() const { return m_pAdd; }
    QPushButton* RemoveButton() const { return m_pRemove; }
    QPushButton* ResetButton() const { return m_pReset; }
    QCheckBox* LargeIconsCheck() const { return m_pLargeIcons; }
    QCheckBox* ScreenTipsCheck() const { return m_pScreenTips; }
    QCheckBox* ShortcutsCheck() const { return m_pShortcuts; }

    // Selects a row of a list by its text; false when none has it.
    static bool SelectText(QListWidget* list, const QString& text);

private:
    void FillCommands();
    void FillBar();
    void UpdateButtons();
    QWidget* CurrentBar() const;
    void TakeOptions();

    CCommandBars& m_bars;
    QTabWidget* m_pPages = nullptr;
    QListWidget* m_pCategories = nullptr;
    QListWidget* m_pCommands = nullptr;
    QComboBox* m_pBar = nullptr;
    QListWidget* m_pOnBar = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pReset = nullptr;
    QCheckBox* m_pLargeIcons = nullptr;
    QCheckBox* m_pScreenTips = nullptr;
    QCheckBox* m_pShortcuts = nullptr;
};
