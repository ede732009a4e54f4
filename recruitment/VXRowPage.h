#pragma once

#include "RecruitmentRowEditor.h"
#include "VXControls.h"
#include "VXDatabase.h"
#include "VacancyWindow.h"

#include "framework/ListCtrlEX.h"
#include "platform/ui/UserMessage.h"

#include <QVector>

#include <utility>
#include <vector>

// A page of a recruitment window that lists rows of one keyed table belonging to the
// window's record (a vacancy's or an applicant's costs, a vacancy's adverts): the rows are
// read whenever the page is shown, and Add, Update and Delete enter a row on its
// maintenance sheet and write it at once, apart from the window's own save. `PageBase` is
// the window's page base, `Row` one row and `Sheet` its maintenance sheet.
template <class PageBase, class Row, class Sheet>
class TVXRowPage : public PageBase {
public:
    using Writes = TRecruitmentRowWrites<Row, Sheet>;

    bool OnSetActive() override
    {
        if (!PageBase::OnSetActive())
            return false;
        Editor().Fill(LoadRows());
        RefreshTotals();
        return true;
    }
    // A new row of the record, dated today.
    void OnAdd() override
    {
        Row row;
        if (!SetOwner(row))
            return;
        row.Date = CVXDatabase::TodayText() + QStringLiteral(" 00:00:00");
        Editor().Add(row);
    }
    void OnUpdate() override { Editor().Update(); }
    void OnDelete() override { Editor().Delete(); }
    CListCtrlEX* List() const { return m_pList; }

protected:
    // A total the page shows under the list: its read-only edit and caption.
    struct Total {
        int id;
        QString caption;
    };
    // The list (`listId`, showing `columns` and `extraWidth` more), then the `totals`, the
    // Add, Update and Delete buttons and `after`.
    TVXRowPage(const QString& caption, QWidget* parent, const Writes& writes, int listId, const QString& columns, int extraWidth,
               const std::vector<Total>& totals = {}, std::vector<CControlSpec> after = {})
        : PageBase(caption, parent), m_writes(writes), m_columns(columns)
    {
        std::vector<CControlSpec> controls{VXListControl(listId, m_pList)};
        for (const Total& total : totals) {
            controls.emplace_back(-1, ControlKind::Static, total.caption);
            controls.emplace_back(total.id, ControlKind::Edit, QString(), ControlOptions{.readOnly = true});
        }
        controls.emplace_back(IDC_ADD, ControlKind::Button, QStringLiteral("&Add..."));
        controls.emplace_back(IDC_UPDATE, ControlKind::Button, QStringLiteral("U&pdate..."));
        controls.emplace_back(IDC_DELETE, ControlKind::Button, QStringLiteral("D&elete"));
        controls.insert(controls.end(), after.begin(), after.end());
        this->AddControls(controls);
        this->SetRecordList(m_pList);
        m_pList->setMinimumWidth(VacancyListWidth(columns) + extraWidth);
    }

    bool OnInitDialog() override
    {
        CWaitCursor wait;
        PageBase::OnInitDialog();
        m_pList->SetColumns(m_columns);
        return true;
    }

    // The record's rows, as the page lists them.
    virtual QVector<Row> LoadRows() const = 0;
    // A new row's owner: the window's record; false when the page has none.
    virtual bool SetOwner(Row& row) const = 0;
    // Writes a row into the list's line `line`: mode "ADD" inserts the line, any other
    // rewrites it.
    virtual void ShowRow(int line, const Row& row, const QString& mode) = 0;
    // The totals the page shows, read again when it is shown and after each row written.
    virtual void RefreshTotals() { }
    // After each row written.
    virtual void RowsChanged() { RefreshTotals(); }

    CListCtrlEX* m_pList = nullptr;

private:
    TRecruitmentRowEditor<Row, Sheet> Editor()
    {
        return {this, m_pList, m_writes, [this](int line, const Row& row, const QString& mode) { ShowRow(line, row, mode); },
                [this] { RowsChanged(); }};
    }

    const Writes& m_writes;
    QString m_columns;
};

// A row page of the vacancy window: the rows of the vacancy, found by its reference with
// `load`; a new row is the vacancy's.
template <class Row, class Sheet>
class TVXVacancyRowPage : public TVXRowPage<CVXBaseVacancyPage, Row, Sheet> {
protected:
    using Base = TVXRowPage<CVXBaseVacancyPage, Row, Sheet>;
    using Load = bool (*)(const QString& vacancyRef, QVector<Row>& rows);

    // As TVXRowPage's, with the rows' `load`.
    TVXVacancyRowPage(const QString& caption, QWidget* parent, Load load, const typename Base::Writes& writes, int listId,
                      const QString& columns, int extraWidth, const std::vector<typename Base::Total>& totals = {},
                      std::vector<CControlSpec> after = {})
        : Base(caption, parent, writes, listId, columns, extraWidth, totals, std::move(after)), m_load(load)
    {
    }

    QVector<Row> LoadRows() const override
    {
        QVector<Row> rows;
        if (this->m_pVacancy)
            m_load(this->m_pVacancy->VacancyRef, rows);
        return rows;
    }
    bool SetOwner(Row& row) const override
    {
        if (!this->m_pVacancy)
            return false;
        row.VacancyRef = this->m_pVacancy->VacancyRef;
        return true;
    }

private:
    Load m_load;
};
