#pragma once

#include "framework/AppHooks.h"
#include "framework/BaseWindows.h"
#include "framework/ListColumns.h"

#include <QVariant>

#include <functional>
#include <vector>

// A history tab of the employee window: the employee's rows of one table, newest first,
// with Add, Update and Delete through the table's record dialog, which writes its row at
// once. The list is read again every time the tab becomes active. Each row remembers the
// stored identity of the row it shows, so Update and Delete act on exactly the selected row,
// whatever its values: also where the key columns of two rows repeat or a key column is empty.
class CHistoryListPage : public CBasePage {
public:
    enum : int { IDC_RECORD_LIST = 1170 };

    // The tab's list, built when the tab first shows or when it is first asked for: building
    // the lists of every tab cost a window's opening more than the rest of its pages.
    CListCtrlEX* List() const { return RecordList(); }

    bool OnSetActive() override;
    virtual void OnAdd() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnDelete() = 0;
    // Opens the record dialog's layout copy while the Screen Designer is on (one at a time).
    void OnDesigner() override;

protected:
    // `dateColumns`: the columns that show dates, widened to show a whole one.
    CHistoryListPage(const QString& caption, const QString& header, std::vector<int> dateColumns, QWidget* parent);

    // Reads the list again from the database; false when the query failed (shown).
    virtual bool Refill() = 0;
    virtual QWidget* OpenDesignerCopy() = 0;

    // Remembers the identity of the row the set stands on for list row `row`.
    void RememberRow(int row, const CRecordset& set);
    // The rows of `table` to open for list row `row`: its stored row by its identity, with
    // that identity as the one value; empty when the row's identity is not known.
    QString RememberedRowSQL(int row, const QString& table, QVariantList* params) const;
    // Leaves the set, opened on the selected row or the rows of its key, on the row itself.
    // A row gone since the list was filled is reported and the list refilled: false.
    bool FindRememberedRow(CRecordset* set, int row);
    void ForgetRows() { m_identities.clear(); }
    bool SelectedRow(int* pRow);

private:
    // Gives `list` the tab's columns, the date columns wide enough for a date.
    void ShapeColumns(CListCtrlEX& list) const;
    // What ShapeColumns depends on: tabs of one kind are measured once a session.
    QString ShapeKind() const;

    const QString m_header;
    const std::vector<int> m_dateColumns;
    std::vector<QVariant> m_identities;
};

// What one history tab shows and how its rows are found again; a tab is declared with it.
// A tab declared by its `columns` and `table` derives its header, date columns, cells and
// key query from them and leaves header, dateColumns, writeRow, keySQL and keyValues out.
template <typename Set>
struct HistoryPageSpec {
    QString caption;
    // The columns; the key columns and the employee's id find a row of `table` again.
    TListColumns<Set> columns;
    QString table;
    QString header;
    std::vector<int> dateColumns;
    // The employee's rows, the employee's id bound to the "?".
    QString fillSQL;
    // Writes the cells of a row from the set's current record; `add`: a new list row (its
    // first cell inserts it), else the row is rewritten but for its first cell.
    std::function<void(CListCtrlEX& list, int row, Set& set, bool add)> writeRow;
    // The rows of the selected row's key: the employee's id and then `keyValues` bound.
    QString keySQL;
    std::function<QVariantList(const CListCtrlEX& list, int row)> keyValues;
    std::function<bool(Set*)> addEntry;
    std::function<bool(Set*)> updateEntry;
    std::function<QWidget*(QWidget* page)> designerCopy;
    QString deleteQuestion;
    // The diary action type of the table's dialog (0: its rows have no diary actions).
    unsigned diaryTypeId = 0;
    // Adding may change other rows (closing an open one): the list is read again.
    bool refillAfterAdd = false;
};

template <typename Set>
class THistoryPage : public CHistoryListPage {
public:
    explicit THistoryPage(const HistoryPageSpec<Set>& spec, QWidget* parent = nullptr)
        : CHistoryListPage(spec.caption, Declared(spec).header, Declared(spec).dateColumns, parent),
          m_spec(spec),
          m_keySQL(spec.columns.IsEmpty() ? spec.keySQL : spec.columns.KeySQL(spec.table, QStringLiteral("empid")))
    {
    }

    void AddListRow(int row, CRecordset* set, ERecordMode mode) override
    {
        const bool add = mode == ERecordMode::Add;
        if (m_spec.writeRow)
            m_spec.writeRow(*List(), row, *static_cast<Set*>(set), add);
        else
            m_spec.columns.WriteRow(*List(), row, *static_cast<const Set*>(set),
                                    add ? ERowWrite::Insert : ERowWrite::KeepFirstCell);
        if (add)
            RememberRow(row, *set);
    }

    bool GetSelectedRecord(CRecordset* set, int* pRow) override
    {
        if (!SelectedRow(pRow))
            return false;
        // The stored row itself, whatever its values; a row whose identity is not known by
        // its key.
        QString sql = RememberedRowSQL(*pRow, static_cast<Set*>(set)->GetDefaultSQL(), &set->m_params);
        if (sql.isEmpty()) {
            sql = m_keySQL;
            set->m_params = QVariantList{static_cast<qlonglong>(ActiveEmployeeId())}
                + (m_spec.keyValues ? m_spec.keyValues(*List(), *pRow) : m_spec.columns.KeyValues(*List(), *pRow));
        }
        if (!CBaseSet::OpenSet(sql, set, CRecordset::dynaset, CRecordset::none))
            return false;
        return FindRememberedRow(set, *pRow);
    }

    // A read-only page neither adds nor deletes rows.
    void OnAdd() override
    {
        if (IsReadOnly())
            return;
        m_set.m_params.clear();
        AddRecord(&m_set, List(), [this](CRecordset* set) { return m_spec.addEntry(static_cast<Set*>(set)); });
        if (m_spec.refillAfterAdd)
            OnSetActive();
    }
    void OnUpdate() override
    {
        EditRecord(&m_set, List(), [this](CRecordset* set) { return m_spec.updateEntry(static_cast<Set*>(set)); });
    }
    void OnDelete() override
    {
        if (IsReadOnly())
            return;
        if (m_spec.diaryTypeId != 0)
            DeleteRecordWithActions(&m_set, List(), m_spec.deleteQuestion, m_spec.diaryTypeId);
        else
            DeleteRecord(&m_set, List(), m_spec.deleteQuestion);
    }

protected:
    bool Refill() override
    {
        ForgetRows();
        m_set.m_params = {static_cast<qlonglong>(ActiveEmployeeId())};
        return FillListFromSet(m_spec.fillSQL, &m_set, List());
    }
    QWidget* OpenDesignerCopy() override { return m_spec.designerCopy ? m_spec.designerCopy(this) : nullptr; }

    const HistoryPageSpec<Set>& m_spec;
    const QString m_keySQL;
    Set m_set;

private:
    struct CDeclaredHeader {
        QString header;
        std::vector<int> dateColumns;
    };
    // The header and date columns the tab shows: its columns' own, or those it gives. A tab
    // that gives both, or columns without their table or key, is refused.
    static CDeclaredHeader Declared(const HistoryPageSpec<Set>& spec)
    {
        if (spec.columns.IsEmpty())
            return {spec.header, spec.dateColumns};
        if (!spec.header.isEmpty() || !spec.dateColumns.empty() || spec.writeRow || !spec.keySQL.isEmpty() || spec.keyValues)
            throw std::logic_error(
                "a history tab declared by its columns gives no header, date columns, cells or key of its own");
        if (spec.table.isEmpty() || spec.columns.KeyColumns().empty())
            throw std::logic_error("a history tab declared by its columns names its table and key columns");
        return {spec.columns.Header(), spec.columns.DateColumns()};
    }
};

// Shown when the selected row was deleted or changed by someone else meanwhile.
inline const QString kHistoryRowGoneMessage = QStringLiteral("This record no longer exists; the list has been refreshed.");
