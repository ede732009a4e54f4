#pragma once

#include "framework/RecordList.h"
#include "framework/ViewCommands.h"
#include "lookups/LookupRules.h"
#include "lookups/TabSets.h"
#include "platform/ui/PropertySheet.h"

#include <QString>

#include <functional>
#include <vector>

class QListWidget;

// The sixteen plain code tables that hold nothing but codes ([keyfield]), each with the
// command that opens it, its window's title and the checks that a code is still used. The
// table, bracketed as the command names it, is the list's `fillSQL`.
const std::vector<RecordListSpec<CTabSet>>& LookupTables();
// The entry of a table, its name compared without regard to case; null when none.
const RecordListSpec<CTabSet>* FindLookupTable(const QString& table);

// One view for all sixteen tables: a sorted list of the codes, Add and Delete.
class CTabView : public CFormView, public CViewCommands {
public:
    enum : int { IDD = 101, IDC_TAB_LIST = 1000, IDC_TAB_ADD = 1001, IDC_TAB_DELETE = 1002, IDC_TAB_CLOSE = 1003 };
    static constexpr unsigned kHelpContext = 0x20065;
    // F1 opens the topic of the tables' form.
    unsigned OnCommandHelp() override { return kHelpContext; }

    // `table` as the command names it, e.g. "[v-title]".
    explicit CTabView(const QString& table, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    // Lists every code of the table, empty ones included.
    void OnUpdate();
    CTabSet* OnGetRecordset() { return m_pSet; }

    void OnAdd();
    // Stores a value of the Add dialog; false when it was refused (the message shown).
    bool AddValue(const QString& value);
    void OnDelete();

    QListWidget* GetList() const { return m_pList; }
    QString GetTitle() const { return m_strTitle; }
    QString GetTable() const { return m_strTable; }

protected:
    bool OnCommand(int id, int code) override;
    // Escape closes the window, as its Close does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EnableDelete();
    // Shows a delete that the database refused, and puts the set back on the whole table.
    void AbandonDelete(const QString& error);

    QString m_strTable;
    QString m_strTitle;
    const RecordListSpec<CTabSet>* m_pSpec = nullptr;
    // In a document window the set is the document's; here the view keeps its own.
    CTabSet m_set;
    CTabSet* m_pSet = nullptr;
    QListWidget* m_pList = nullptr;
};

// Dialog 130 "Enter Details": one value of a plain code table. Its caption is the
// table's window title.
class CTabValueDlg : public CDialog {
public:
    enum : int { IDD = 130, IDC_VALUE = 1004 };
    explicit CTabValueDlg(QWidget* parent = nullptr);
    QString m_strValue;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

// Dialog 130 as "Holiday Year Description": the name of a holiday year.
class CHolYearDescDlg : public CDialog {
public:
    enum : int { IDD = 130, IDC_VALUE = 1004 };
    explicit CHolYearDescDlg(QWidget* parent = nullptr);
    QString m_strValue;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Dialog 275 "Change Tab Title": the title of the user-designed employee tab.
class CTabTitleDlg : public CDialog {
public:
    enum : int { IDD = 275, IDC_TAB_TITLE = 1015 };
    explicit CTabTitleDlg(QWidget* parent = nullptr);
    QString m_strValue;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
