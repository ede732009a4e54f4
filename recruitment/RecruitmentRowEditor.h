#pragma once

// Add, Update and Delete of a recruitment window's page that lists rows of one keyed table
// (a vacancy's or an applicant's costs, a vacancy's adverts): each row is entered on its
// maintenance sheet and written at once, apart from the window's own save.

#include "ApplicantWindow.h"
#include "RecruitmentLogging.h"

#include "framework/ListCtrlEX.h"
#include "platform/db/DbException.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <functional>

// What one table's page writes with: the data layer's calls, the sheet's exchange of the
// row, the log's name of one row ("a vacancy cost") and the delete question.
template <class Row, class Sheet>
struct TRecruitmentRowWrites {
    QString what;
    QString deleteQuestion;
    bool (*load)(long id, Row& row);
    bool (*add)(Row& row);
    bool (*update)(const Row& row);
    bool (*remove)(long id);
    void (Sheet::*toSheet)(const Row& row);
    Row (Sheet::*fromSheet)() const;
};

// The handlers on one page's list. `show` writes a row into the list (mode "ADD" inserts it,
// any other rewrites it); `changed` runs after each row written (totals, other windows).
template <class Row, class Sheet>
class TRecruitmentRowEditor {
public:
    using Writes = TRecruitmentRowWrites<Row, Sheet>;
    using Show = std::function<void(int row, const Row&, const QString& mode)>;

    TRecruitmentRowEditor(QWidget* page, CListCtrlEX* list, const Writes& writes, Show show, std::function<void()> changed = {})
        : m_page(page), m_list(list), m_writes(writes), m_show(std::move(show)), m_changed(std::move(changed))
    {
    }

    // The list filled with `rows`, the first selected.
    void Fill(const QVector<Row>& rows) const
    {
        m_list->DeleteAllItems();
        {
            CListCtrlEX::Fill fill(m_list);
            for (int i = 0; i < rows.size(); ++i)
                m_show(i, rows.at(i), QStringLiteral("ADD"));
        }
        m_list->SelectItem(0);
    }

    // The new row (its owner and first values set) entered on the sheet and added as the
    // list's last line.
    void Add(Row row) const
    {
        if (!Edit(row))
            return;
        bool added = false;
        try {
            CWaitCursor wait;
            added = m_writes.add(row);
        } catch (const CDBException& e) {
            // Nothing was added: the write rolled back whole.
            Failed(QStringLiteral("Adding "), e);
            return;
        }
        if (!added)
            return;
        const int line = m_list->GetItemCount();
        m_show(line, row, QStringLiteral("ADD"));
        m_list->SelectItem(line);
        Changed();
    }

    // The selected row read again, changed on the sheet and written.
    void Update() const
    {
        long id = 0;
        int line = -1;
        if (!RecruitmentSelectedRow(m_list, id, line))
            return;
        Row row;
        if (m_writes.load(id, row) && Edit(row)) {
            try {
                if (m_writes.update(row)) {
                    m_show(line, row, QStringLiteral("UPDATE"));
                    Changed();
                }
            } catch (const CDBException& e) {
                Failed(QStringLiteral("Changing "), e);
            }
        }
        m_list->SelectItem(line);
    }

    // The selected row deleted once the user agrees; the line after it (or the new last) is
    // selected.
    void Delete() const
    {
        long id = 0;
        int line = -1;
        if (!RecruitmentSelectedRow(m_list, id, line))
            return;
        if (AfxMessageBox(m_writes.deleteQuestion, MB_YESNO) != IDYES)
            return;
        try {
            if (!m_writes.remove(id))
                return;
        } catch (const CDBException& e) {
            Failed(QStringLiteral("Deleting "), e);
            return;
        }
        m_list->DeleteItem(line);
        const int count = m_list->GetItemCount();
        if (count > 0)
            m_list->SelectItem(line < count ? line : count - 1);
        Changed();
    }

private:
    // The maintenance sheet run modally on `row`; true, with `row` as entered, on OK.
    bool Edit(Row& row) const
    {
        Sheet sheet(m_page);
        (sheet.*m_writes.toSheet)(row);
        if (sheet.DoModal() != IDOK)
            return false;
        row = (sheet.*m_writes.fromSheet)();
        return true;
    }

    void Failed(const QString& doing, const CDBException& e) const
    {
        qCWarning(lcRecruitment).noquote() << doing + m_writes.what + QStringLiteral(" failed:") << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONSTOP);
    }

    void Changed() const
    {
        if (m_changed)
            m_changed();
    }

    QWidget* m_page;
    CListCtrlEX* m_list;
    const Writes& m_writes;
    Show m_show;
    std::function<void()> m_changed;
};
