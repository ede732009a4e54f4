#pragma once

#include "VacancyWindow.h"

// "Applicants": the vacancy's applicants (the rejected ones only when asked), opened or
// added from here.
class CVXVacancyApplicantsPage : public CVXVacancyListPage {
public:
    enum : int { IDD = 444, IDC_APPLICANT_LIST = 1760, IDC_INCLUDE_REJECTED = 1761 };
    explicit CVXVacancyApplicantsPage(QWidget* parent = nullptr);

    void FillList() override;
    void OnAdd() override;
    void OnUpdate() override;
    void OnColumnClick(int column);

    // The column clicked last on any vacancy's Applicants page, -1 before the first click.
    static int& LastClickedColumn();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    int m_sortCode = 1;
    bool m_ascending = true;
};
