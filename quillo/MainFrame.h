#pragma once

#include "framework/CustomTheme.h"
#include "framework/CustomiseSheet.h"
#include "platform/ui/Commands.h"
#include "quillo/QueryRights.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

class CProgressStatusBar;
class QSplitter;

namespace quillo {

class CFieldView;
class CGridView;

// The query tool's commands.
enum : int {
    ID_RUN_QUERY = 32771,
    ID_DELETE_COLUMNS = 32773,
    ID_ADD_TABLES = 32774,
    ID_EXPORT_DATA = 32775,
    ID_NEW_QUERY = 32781,
    ID_GRAPH = 32787,
    ID_SAVE_TEMPLATE = 32788,
    ID_OPEN_TEMPLATE = 32789,
    ID_EDIT_COPY = 57634,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57667,
    ID_HELP_USING = 57669,
    ID_CONTEXT_HELP = 57670,
    ID_HELP = 57671,
    ID_CUSTOMIZE = 35001,
};

// The theme's four colours in the query tool: green where the main program's are brown.
inline constexpr quint32 kQuilloGradientTop = 0x9EB998;
inline constexpr quint32 kQuilloGradientBottom = 0x789C6C;
inline constexpr quint32 kQuilloLineTop = 0x90AE88;
inline constexpr quint32 kQuilloLineBottom = 0x6A915D;

// The one main window of the query tool, titled "Kestro Answers" alone: the field view
// above, the query grid below, the themed menu bar and Standard toolbar, the progress status
// bar, and every command of the tool.
class CMainFrame : public QMainWindow {
public:
    // `dictionaryPath`: the field dictionary the field view reads, less what `rights`
    // withhold (by default the signed-on user's).
    explicit CMainFrame(const QString& dictionaryPath, const CQueryRights& rights = CQueryRights::ForSignedOnUser(),
                        QWidget* parent = nullptr);
    ~CMainFrame() override;

    CGridView* GetGridView() const { return m_pGridView; }
    CFieldView* GetFieldView() const { return m_pFieldView; }
    CProgressStatusBar* GetStatusBar() const { return m_pStatusBar; }
    QToolBar* GetStandardToolBar() const { return m_pStandardBar; }
    const CCustomTheme& Theme() const { return m_theme; }
    QString GetDictionaryPath() const { return m_strDictionaryPath; }

    // The field view's first reading of the dictionary.
    void OnInitialUpdate();

    // Runs a command as its menu item or key does; false when it is unknown or disabled.
    bool ExecuteCommand(int id);
    bool IsCommandEnabled(int id) const { return m_commands.IsEnabled(id); }
    QAction* Action(int id) const;
    // The menu bar and toolbar as the customise sheet changes them.
    CCommandBars& CommandBars() const { return *m_pCommandBars; }
    // The bars' context menu: the toolbar to show or hide, then Customise.
    QMenu* createPopupMenu() override;

    void OnNewQuery();
    void OnAddTables();
    void OnDeleteColumns();
    void OnCopy();
    // Opens the help site, as every help command and F1 in every dialog of the tool do.
    static void OnWebHelp();
    void OnAbout();
    void OnGraph();
    // The graph window, while one is open.
    QDialog* GraphWindow() const { return m_pGraph; }

private:
    void CreateMenus();
    void CreateToolBar();
    void BindCommands();
    // Deletes the grid columns (from 1) and gives each field back to its place.
    void DeleteColumns(const std::vector<int>& columns);

    QString m_strDictionaryPath;
    CCustomTheme m_theme;
    CCommandMap m_commands;
    QHash<int, QAction*> m_actions;
    QSplitter* m_pSplitter = nullptr;
    CFieldView* m_pFieldView = nullptr;
    CGridView* m_pGridView = nullptr;
    CProgressStatusBar* m_pStatusBar = nullptr;
    CThemedToolBar* m_pStandardBar = nullptr;
    CCommandBars* m_pCommandBars = nullptr;
    QPointer<QDialog> m_pGraph;
};

} // namespace quillo
