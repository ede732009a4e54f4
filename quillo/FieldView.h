#pragma once

#include "platform/ui/Dialog.h"
#include "quillo/DictList.h"
#include "quillo/QueryRights.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <array>

class QListWidget;

namespace quillo {

class CFieldView;
class CMainFrame;

// A table field window: a small captioned window inside the field view listing, in
// order-number order, the fields of one table that are not in the query. A double-click
// moves a field into the query grid; closing gives the remaining fields back to Insert Tables.
class CTableWnd : public QMdiSubWindow {
public:
    enum : int { IDC_FIELDS = 1000 };
    static constexpr int kFieldSlots = 400;

    CTableWnd(CFieldView* view, const QString& groupKey, const QString& caption);

    // Inserts a field in order-number order; false (nothing changed) when the window is full.
    virtual bool FillList(const CDictEntry& entry);
    // The list's double-click: the selected field becomes a query column.
    void OnDblClkField();
    // Gives every field back to Insert Tables; false (the window stays) when they could not
    // all be taken.
    bool OnClose();

    QString m_strGroupKey;
    CDictList m_aFields{kFieldSlots};
    CFieldView* m_pFieldView;

    QListWidget* List() const { return m_pList; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_pList;
};

// The Insert Tables dialog: the captions of the tables whose fields are in no window and no
// column; a double-click opens that table's window with its fields. It owns the store.
class CInsertTablesDlg : public CDialog {
public:
    enum : int { IDD = 133, IDC_TABLES = 1000, IDC_FINISH = 8 };
    static constexpr int kStoreSlots = 600;

    explicit CInsertTablesDlg(CFieldView* view);

    // Puts a field into the first free slot of the store; false when the store is full.
    virtual bool AddEntry(const CDictEntry& entry);
    void OnDblClkTable();

    CFieldView* m_pFieldView;
    CDictList m_aEntries{kStoreSlots};

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    // A table the user picked and has not opened yet: Finish opens it.
    bool m_bPicked = false;
};

// The upper pane: the table field windows, made from the field dictionary.
class CFieldView : public QMdiArea {
public:
    static constexpr int kWindowSlots = 50;
    static constexpr int kSetAsideSlots = 50;

    explicit CFieldView(QWidget* parent = nullptr);
    ~CFieldView() override;

    // Reads the dictionary at `path` into Insert Tables (kind 0) and the set-aside list,
    // leaving out the fields that are query columns already. A file that cannot be opened
    // is reported; the tool goes on with what it has.
    void ReadDictionaryFile(const QString& path);
    void ReadDictionary(QIODevice& file);

    // Adds the field to its table's window, opening the window first when needed; false,
    // with a message, when no window slot is free or the window is full.
    bool OpenTableWindow(const CDictEntry& entry);
    // The window that shows `groupKey`, or null.
    CTableWnd* FindTableWindow(const QString& groupKey) const;
    // Closes every table window (New): their fields go back to Insert Tables.
    void CloseTableWindows();
    // Tab and Shift+Tab go through the open table windows in slot order and on to the
    // query grid: from `from` (null: from the grid). False when no window is open.
    bool TabFrom(const CTableWnd* from, bool forward);

    // Windows in a row of the cascade for a screen this wide.
    static int WindowsPerRow(int screenWidth);
    // The screen width the cascade follows (that of the view's screen unless set).
    void SetScreenWidth(int width) { m_nScreenWidth = width; }
    int ScreenWidth() const;

    CMainFrame* m_pFrame = nullptr;
    CInsertTablesDlg* m_pInsertTablesDlg;
    std::array<QPointer<CTableWnd>, kWindowSlots> m_aTableWnds{};
    CDictList m_aSetAside{kSetAsideSlots};
    // What the user's profile withholds: those fields are never read from the dictionary.
    CQueryRights m_rights;

private:
    int m_nScreenWidth = 0;
};

} // namespace quillo
