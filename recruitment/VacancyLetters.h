#pragma once

#include "VacancyWindow.h"

#include <QList>

class QComboBox;

// "Open Actions": the open actions of all the vacancy's applicants; several actions of one
// kind are answered together.
class CVXVacancyActionsPage : public CVXVacancyListPage {
public:
    enum : int {
        IDC_ACTION_LIST = 1765,
        IDC_ACTION_FILTER = 1766,
        IDC_RESPOND = 1767,
        IDC_NARRATIVE = 1768,
        IDC_APPLICANT = 1769
    };
    explicit CVXVacancyActionsPage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    void FillList() override;
    // The selected actions' ids, top to bottom, the first one's action name and whether
    // every one shows that name; false after "Please select a line." when none is selected.
    bool GetSelectedActions(QList<long>& actionIDs, QString& action, bool& sameAction);
    void OnRespond();
    void OnNarrative();
    void OnApplicant();
    void OnColumnClick(int column);

    static int& LastClickedColumn();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    bool FirstSelected(CVXApplicantAction& action);

    QComboBox* m_pFilter = nullptr;
    int m_sortCode = 9;
    bool m_ascending = true;
};

// "Mail Merge": the letters of the vacancy's actions, sent to the mail-merge wizard or
// taken out of the queue.
class CVXVacancyMailMergePage : public CVXVacancyListPage {
public:
    enum : int { IDC_LETTER_LIST = 1771, IDC_INCLUDE_PRODUCED = 1772, IDC_PRODUCE = 1773, IDC_DELETE_LETTERS = 1774 };
    explicit CVXVacancyMailMergePage(QWidget* parent = nullptr);

    void FillList() override;
    // The selected letters' action ids, top to bottom; false after a message when none.
    bool GetSelectedIds(QList<long>& actionIDs);
    void OnProduce();
    void OnDeleteLetters();
    void OnColumnClick(int column);

    static int& LastClickedColumn();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    bool m_bFirstSort = true;
    int m_sortCode = 0;
    bool m_ascending = true;
};
