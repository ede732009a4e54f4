#pragma once

#include "ApplicantActionFilter.h"
#include "ApplicantWindow.h"

#include "framework/ViewCommands.h"
#include "platform/ui/PropertySheet.h"

class CListCtrlEX;

// The Recruitment Diary: the open applicant actions due up to a date, from which the user
// opens an action's applicant or vacancy or edits its narratives. The Show button of the
// recruitment action diary form writes the shared filter; each diary takes its own copy
// when it is made, so a diary already open keeps what it was opened with.
class CVXApplicantActionsDiaryView : public CFormView, public CRecruitmentRefresh, public CViewCommands {
    Q_OBJECT
public:
    enum : int { IDC_LIST = 1170, IDC_APPLICANT = 1064, IDC_VACANCY = 1065, IDC_NARRATIVE = 1716, IDC_CLOSE = 1003 };
    // The help topic of the diary's form, which F1 opens.
    static constexpr unsigned kHelpContext = 0x201B3;

    // The filter the next diary takes: one for the program run.
    static CVXApplicantActionFilter DiaryFilter;
    // The column clicked last and the direction, shared by every diary window.
    static int s_lastColumn;
    static bool s_ascending;
    static void ResetClassValues();

    explicit CVXApplicantActionsDiaryView(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void OnRecruitmentUpdate() override;

    void FillList();
    // The selected row's action id; false after "Please select a line." when none is selected.
    void OnApplicant();
    void OnVacancy();
    void OnNarrative();
    void OnColumnClick(int column);
    unsigned OnCommandHelp() override { return kHelpContext; }

    CListCtrlEX* List() const { return m_pList; }
    const CVXApplicantActionFilter& Filter() const { return m_filter; }

protected:
    bool OnCommand(int id, int code) override;

private:
    CListCtrlEX* m_pList = nullptr;
    CVXApplicantActionFilter m_filter;
};

// The title of a diary: "Recruitment Diary Dates Until - dd/mm/yyyy" of the filter's date
// (two bare slashes when it has none).
QString RecruitmentDiaryTitle(const CVXApplicantActionFilter& filter);

// The filter the next mail merge queue window takes, written by the Show button of the
// mail merge queue form; one for the program run.
CVXApplicantActionFilter& MailMergeQueueFilter();
