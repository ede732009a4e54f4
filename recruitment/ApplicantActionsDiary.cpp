/*
 * Shows recruitment actions chosen by a filter as a list, and opens the applicant, the vacancy or
 * the narratives of the selected line. The view starts from the class-wide DiaryFilter, and its
 * list is filled through m_filter on first display, on a recruitment update and after a header
 * click. The buttons work from the action id held by the selected line and read that action again
 * before using it. The last sorted column and its direction are static, so they outlive a view and
 * are shared by all of them.
 */
#include "ApplicantActionsDiary.h"

#include "ActionMaintenance.h"
#include "ApplicantActions.h"
#include "VXControls.h"
#include "VXDatabase.h"
#include "VacancyWindow.h"

#include "framework/BaseWindows.h"
#include "framework/ListCtrlEX.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

using namespace Qt::StringLiterals;

CVXApplicantActionFilter CVXApplicantActionsDiaryView::DiaryFilter;
int CVXApplicantActionsDiaryView::s_lastColumn = -1;
bool CVXApplicantActionsDiaryView::s_ascending = true;

void CVXApplicantActionsDiaryView::ResetClassValues()
{
    // These statics outlast any window, so they must be put back by hand; -1 matches no column
    // index. The mail-merge queue's filter is not reset here.
    DiaryFilter.Reset();
    s_lastColumn = -1;
    s_ascending = true;
}

CVXApplicantActionFilter& MailMergeQueueFilter()
{
    // Built on the first call and then shared: callers get a reference, so a change made by one is
    // seen by the next.
    static CVXApplicantActionFilter filter;
    return filter;
}

QString RecruitmentDiaryTitle(const CVXApplicantActionFilter& filter)
{
    const QString& date = filter.ActionDateTo;
    // The pieces are cut by position, so the date must be year first: 2024-03-09 gives 09/03/2024.
    return u"Recruitment Diary Dates Until - %1/%2/%3"_s.arg(date.mid(8, 2), date.mid(5, 2), date.left(4));
}

CVXApplicantActionsDiaryView::CVXApplicantActionsDiaryView(QWidget* parent) : CFormView(parent), m_filter(DiaryFilter)
{
    AddControls({
        VXListControl(IDC_LIST, m_pList),
        {IDC_APPLICANT, ControlKind::Button, u"&Applicant"_s},
        {IDC_VACANCY, ControlKind::Button, u"Vacanc&y"_s},
        {IDC_NARRATIVE, ControlKind::Button, u"&Narrative..."_s},
        {IDC_CLOSE, ControlKind::Button, u"C&lose"_s},
    });
    m_pList->setMinimumSize(560, 260);
    VXSortOnHeaderClick(this, m_pList, [this](int column) { OnColumnClick(column); });
}

void CVXApplicantActionsDiaryView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    const QString title = RecruitmentDiaryTitle(m_filter);
    setWindowTitle(title);
    if (QWidget* frame = parentWidget())
        frame->setWindowTitle(title);
    // The columns must exist before FillList, which writes cells 0 to 4 in this order.
    m_pList->SetColumns(u"#70#Date,#165#Action,#70#Vacancy,#165#Applicant,#70#Owner,"_s);
    FillList();
    m_pList->SelectItem(0);
}

void CVXApplicantActionsDiaryView::OnRecruitmentUpdate()
{
    FillList();
    m_pList->SelectItem(0);
}

void CVXApplicantActionsDiaryView::FillList()
{
    CWaitCursor wait;
    VXFillActionList(m_pList, m_filter, [this](int row, const CVXApplicantAction& a) {
        m_pList->SetItemString(row, 0, a.ActionDate, ListCellType::Date);
        m_pList->SetItemString(row, 1, a.Action, ListCellType::String);
        m_pList->SetItemString(row, 2, a.VacancyRef, ListCellType::String);
        // The number goes in first, so a % sign in the name is never taken for a placeholder.
        m_pList->SetItemString(row, 3, u"(%1) %2"_s.arg(a.ApplicantID).arg(a.ApplicantName), ListCellType::String);
        m_pList->SetItemString(row, 4, a.ActionOwner, ListCellType::String);
    });
}

void CVXApplicantActionsDiaryView::OnApplicant()
{
    CVXApplicantAction action;
    int row = -1;
    if (!VXSelectedAction(m_pList, action, row))
        return;
    OpenApplicant(action.ApplicantID);
    // Selects by line position, not by action id, so a list refilled meanwhile may have another
    // action there.
    m_pList->SelectItem(row);
}

void CVXApplicantActionsDiaryView::OnVacancy()
{
    CVXApplicantAction action;
    int row = -1;
    if (!VXSelectedAction(m_pList, action, row))
        return;
    OpenVacancy(action.VacancyRef);
    m_pList->SelectItem(row);
}

void CVXApplicantActionsDiaryView::OnNarrative()
{
    CVXApplicantAction action;
    int row = -1;
    if (VXSelectedAction(m_pList, action, row))
        VXEditNarratives(this, action);
}

void CVXApplicantActionsDiaryView::OnColumnClick(int column)
{
    // A click past the columns keeps the order as it was.
    if (const int code = VXColumnSort(column, s_lastColumn, s_ascending, {9, 2, 4, 3, 10})) {
        // The codes passed above follow the column order: Date is 9, Owner is 10.
        m_filter.SortColumns = {code};
        m_filter.Ascending = s_ascending;
    }
    FillList();
    m_pList->SelectItem(0);
}

bool CVXApplicantActionsDiaryView::OnCommand(int id, int code)
{
    return VXButtonClicked(id, code,
                           {{IDC_APPLICANT, [this] { OnApplicant(); }},
                            {IDC_VACANCY, [this] { OnVacancy(); }},
                            {IDC_NARRATIVE, [this] { OnNarrative(); }},
                            {IDC_CLOSE, [this] { CloseParentFrame(this); }}})
        || CFormView::OnCommand(id, code);
}

#include "moc_ApplicantActionsDiary.cpp"
