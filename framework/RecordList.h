#pragma once

#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "framework/CodeHolds.h"
#include "framework/InUseChecks.h"
#include "framework/InUseDelete.h"
#include "framework/ListCtrlEX.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <functional>
#include <type_traits>
#include <vector>

// A list window is declared, not written: a RecordListSpec says what it lists and how its
// rows are maintained, and TRecordList<Set> does the rest. A list with a rule of its own
// derives from TRecordList and overrides MayDelete, DeleteRow or AfterDelete.

// One column of a declared list: the kind of its cells and how a row of the set fills one.
template <typename Set>
struct TListColumn {
    ListCellType kind = ListCellType::String;
    std::function<QString(const Set&)> text;  // String and Date cells
    std::function<double(const Set&)> number; // Number, Currency, Money and Bool ("Yes"/"No") cells
};

template <typename Set>
TListColumn<Set> TextColumn(QString Set::*member)
{
    return {ListCellType::String, [member](const Set& set) { return set.*member; }, {}};
}

template <typename Set>
TListColumn<Set> DateColumn(QString Set::*member)
{
    return {ListCellType::Date, [member](const Set& set) { return set.*member; }, {}};
}

template <typename Set, typename Number>
TListColumn<Set> NumberColumn(Number Set::*member, ListCellType kind = ListCellType::Number)
{
    return {kind, {}, [member](const Set& set) { return static_cast<double>(set.*member); }};
}

template <typename Set>
TListColumn<Set> YesNoColumn(bool Set::*member)
{
    return {ListCellType::Bool, {}, [member](const Set& set) { return (set.*member) ? 1.0 : 0.0; }};
}

// Runs a record's dialog on the set; true when the user saved.
template <typename Set>
using TRecordEditor = std::function<bool(Set& set, ERecordMode mode, QWidget* parent)>;

// The editor that runs a CBaseDialog subclass (constructed from its parent) on the set.
template <typename Dialog, typename Set>
TRecordEditor<Set> RecordDialogEditor()
{
    return [](Set& set, ERecordMode mode, QWidget* parent) {
        Dialog dialog(parent);
        dialog.m_pSet = &set;
        dialog.m_mode = mode;
        return dialog.DoModal() == IDOK;
    };
}

// What a list window lists and how its rows are maintained. Fill it with designated
// initializers; members left out keep the defaults given here.
template <typename Set>
struct RecordListSpec {
    unsigned command = 0; // the menu command that opens the window
    QString title;        // the window's title
    unsigned helpId = 0;
    QString header;                        // captions and widths of the columns (see ParseListHeader)
    std::vector<TListColumn<Set>> columns; // one per caption; column 0 holds the row's key
    QString fillSQL;                       // what the list shows and Add opens; empty: the set's own table
    QString sortOrder;                     // the list's order (the database's own order is never relied on)
    bool orderAsWritten = false;           // in the order the rows were written, instead of sortOrder
    QString positionSQL;                   // the one row of a key: the key goes to its "?"
    TRecordEditor<Set> editor;
    std::vector<CodeUseCheck> inUseChecks; // run before a delete; the first that finds a row refuses it
    QString deleteQuestion;
    unsigned deleteQuestionStyle = MB_YESNO | MB_ICONEXCLAMATION;
    // The signed-on user's right to maintain the list, asked where each command runs; it
    // says why when it refuses. Empty: everyone may.
    std::function<bool()> mayMaintain;
    // "Please select a line." also when the list is empty.
    bool selectMessageOnEmptyList = true;
    // A list that only opens its rows: Update and Close, no Add or Delete.
    bool updateOnly = false;
};

// The code list a list window maintains, as DeclareCodeList takes it: its table and key from the
// statement that finds one of its rows, the rows that name a code from its in-use checks.
template <typename Set>
CodeListDeclaration CodeListOf(const RecordListSpec<Set>& spec, const QString& goneMessage = QString())
{
    return CodeListFromStatements(spec.positionSQL, spec.fillSQL, spec.inUseChecks, goneMessage);
}

// The part of a declared list window that does not depend on its record set.
class CRecordListWindow : public CBaseList {
public:
    enum : int { IDC_RECORD_LIST = 1170 };
    CListCtrlEX* GetList() const { return m_pList; }

protected:
    CRecordListWindow(const QString& title, unsigned helpId, bool updateOnly, QWidget* parent);
    // Writes one row's cells; column 0 of an Update rewrites the existing row's key cell.
    void WriteCell(int row, int column, ERecordMode mode, ListCellType kind, const QString& text);
    void WriteCell(int row, int column, ERecordMode mode, ListCellType kind, double number);
    // Selects `row`, or the row before it once it is gone; buttons follow.
    void RemoveRow(int row);

    CListCtrlEX* m_pList = nullptr;
};

template <typename Set>
class TRecordList : public CRecordListWindow {
public:
    explicit TRecordList(const RecordListSpec<Set>& spec, QWidget* parent = nullptr)
        : CRecordListWindow(spec.title, spec.helpId, spec.updateOnly, parent), m_spec(spec)
    {
    }

    const RecordListSpec<Set>& Spec() const { return m_spec; }

    void OnInitialUpdate() override
    {
        CWaitCursor wait;
        setWindowTitle(m_spec.title);
        m_pList->SetColumns(m_spec.header);
        if (!Allowed()) {
            UpdateButtons(m_pList);
            EnableItem(IDC_ADD, false);
            return;
        }
        CBaseList::OnInitialUpdate();
        m_pList->SelectItem(0);
    }

    int FillList() override
    {
        Set set;
        if (m_spec.orderAsWritten) {
            set.m_pDatabase = CAppDatabase::Get(false);
            if (set.m_pDatabase && set.m_pDatabase->IsOpen())
                set.m_strSort = set.m_pDatabase->Dialect().RowIdColumn();
        } else {
            set.m_strSort = m_spec.sortOrder;
        }
        FillListFromSet(m_spec.fillSQL, &set, m_pList);
        return m_pList->GetItemCount();
    }

    void AddListRow(int row, CRecordset* set, ERecordMode mode) override
    {
        const Set& record = static_cast<const Set&>(*set);
        for (size_t c = 0; c < m_spec.columns.size(); ++c) {
            const TListColumn<Set>& column = m_spec.columns[c];
            if (column.text)
                WriteCell(row, static_cast<int>(c), mode, column.kind, column.text(record));
            else
                WriteCell(row, static_cast<int>(c), mode, column.kind, column.number(record));
        }
    }

    bool GetSelectedRecord(CRecordset* set, int* pRow) override
    {
        *pRow = m_pList->GetSelectedItem();
        if (*pRow < 0) {
            if (m_spec.selectMessageOnEmptyList || m_pList->GetItemCount() > 0)
                AfxMessageBox(kPleaseSelectLine, MB_OK);
            return false;
        }
        if (set->IsOpen())
            set->Close();
        set->m_params = {m_pList->GetItemText(*pRow, 0)};
        return CBaseSet::OpenSet(m_spec.positionSQL, set, CRecordset::dynaset, CRecordset::none) && !set->IsEOF();
    }

    void OnAdd() override
    {
        if (m_spec.updateOnly || !Allowed())
            return;
        Set set;
        AddRecordSQL(&set, m_pList, Editor(ERecordMode::Add), m_spec.fillSQL);
    }

    void OnUpdate() override
    {
        if (!Allowed())
            return;
        Set set;
        EditRecord(&set, m_pList, Editor(ERecordMode::Update));
    }

    void OnDelete() override
    {
        if (m_spec.updateOnly || !Allowed())
            return;
        Set set;
        int row = -1;
        if (!SelectForDelete(set, &row))
            return;
        const QString key = m_pList->GetItemText(row, 0);
        if (!MayDelete(set, key))
            return;
        if (AfxMessageBox(m_spec.deleteQuestion, m_spec.deleteQuestionStyle) != IDYES || !DeleteRow(set, key)) {
            m_pList->SelectItem(row);
            return;
        }
        if (set.IsOpen())
            set.Close();
        AfterDelete(key);
        RemoveRow(row);
    }

protected:
    // The row a delete works on, the set standing on it; false (having said why) when none.
    virtual bool SelectForDelete(Set& set, int* pRow) { return GetSelectedRecord(&set, pRow); }
    // The checks before a delete, on the set standing on the selected row: false (having
    // said why) keeps the row.
    virtual bool MayDelete(Set& set, const QString& key)
    {
        Q_UNUSED(set);
        const CodeUse use = FindCodeUse(m_spec.inUseChecks, key);
        if (!use.message.isEmpty())
            AfxMessageBox(use.message, MB_OK);
        return !use.Refused();
    }
    // Deletes the row once the user has agreed; false (the failure shown) keeps it listed. The
    // in-use checks run again inside the delete's transaction: another user may have given
    // the code a record while the question was showing. A set with a delete of its own
    // checks and deletes in a transaction of its own.
    virtual bool DeleteRow(Set& set, const QString& key)
    {
        if constexpr (std::is_same_v<decltype(&Set::SafeDelete), decltype(&CBaseSet::SafeDelete)>) {
            return DeleteCodeUnlessInUse(set, m_spec.inUseChecks, key);
        } else {
            Q_UNUSED(key);
            return set.SafeDelete();
        }
    }
    // What goes with a deleted row.
    virtual void AfterDelete(const QString& key) { Q_UNUSED(key); }

    bool Allowed() const { return !m_spec.mayMaintain || m_spec.mayMaintain(); }

    RecordEditor Editor(ERecordMode mode)
    {
        return [this, mode](CRecordset* set) { return m_spec.editor && m_spec.editor(static_cast<Set&>(*set), mode, this); };
    }

    const RecordListSpec<Set>& m_spec;
};
