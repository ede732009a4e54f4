#include "ApplicantActionsDiary.h"

#include "ActionMaintenance.h"
#include "VXDatabase.h"
#include "VacancyWindow.h"

#include "framework/BaseWindows.h"
#include "framework/ListCtrlEX.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

CVXApplicantActionFilter CVXApplicantActionsDiaryView::DiaryFilter;
int CVXApplicantActionsDiaryView::s_lastColumn = -1;
bool CVXApplicantActionsDiaryView::s_ascending = true;

void CVXApplicantActionsDiaryView::ResetClassValues()
{
    DiaryFilter.Reset();
    s_lastColumn = -1;
    s_ascending = true;
}

CVXApplicantActionFilter& MailMergeQueueFilter()
{
    static CVXApplicantActionFilter filter;
    return filter;
}

QString RecruitmentDiaryTitle(const CVXApplicantActionFilter& filter)
{
    const QString& date = filter.ActionDateTo;
    return u"Recruitment Diary Dates Until - %1/%2/%3"_s.arg(date.mid(8, 2), date.mid(5, 2), date.left(4));
}

CVXApplicantActionsDiaryView::CVXApplicantActionsDiaryView(QWidget* parent) : CFormView(parent), m_filter(DiaryFilter)
{
    AddControls({
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_APPLICANT, ControlKind::Button, u"&Applicant"_s},
        {IDC_VACANCY, ControlKind::Button, u"Vacanc&y"_s},
        {IDC_NARRATIVE, ControlKind::Button, u"&Narrative..."_s},
        {IDC_CLOSE, ControlKind::Button, u"C&lose"_s},
    });
    m_pList->setMinimumSize(560, 260);
    m_pList->header()->setSectionsClickable(true);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
}

void CVXApplicantActionsDiaryView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    const QString title = RecruitmentDiaryTitle(m_filter);
    setWindowTitle(title);
    if (QWidget* frame = parentWidget())
        frame->setWindowTitle(title);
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
    CVXApplicantActionArray actions;
    const bool loaded = CVXDatabase::LoadApplicantActions(m_filter, actions);
    m_pList->DeleteAllItems();
    if (!loaded)
        return;
    CListCtrlEX::Fill fill(m_pList);
    for (int row = 0; row < actions.size(); ++row) {
        const CVXApplicantAction& a = actions[row];
        m_pList->SetItemString(row, 0, a.ActionDate, ListCellType::Date);
        m_pList->SetItemString(row, 1, a.Action, ListCellType::String);
        m_pList->SetItemString(row, 2, a.VacancyRef, ListCellType::String);
        m_pList->SetItemString(row, 3, u"(%1) %2"_s.arg(a.ApplicantID).arg(a.ApplicantName), ListCellType::String);
        m_pList->SetItemString(row, 4, a.ActionOwner, ListCellType::String);
        m_pList->SetItemData(row, std::uint32_t(a.ID));
    }
}

void CVXApplicantActionsDiaryView::OnApplicant()
{
    long id = 0;
    int row = -1;
    CVXApplicantAction action;
    if (!RecruitmentSelectedRow(m_pList, id, row) || !CVXDatabase::LoadApplicantAction(id, action))
        return;
    OpenApplicant(action.ApplicantID);
    m_pList->SelectItem(row);
}

void CVXApplicantActionsDiaryView::OnVacancy()
{
    long id = 0;
    int row = -1;
    CVXApplicantAction action;
    if (!RecruitmentSelectedRow(m_pList, id, row) || !CVXDatabase::LoadApplicantAction(id, action))
        return;
    OpenVacancy(action.VacancyRef);
    m_pList->SelectItem(row);
}

void CVXApplicantActionsDiaryView::OnNarrative()
{
    long id = 0;
    int row = -1;
    CVXApplicantAction action;
    if (!RecruitmentSelectedRow(m_pList, id, row) || !CVXDatabase::LoadApplicantAction(id, action))
        return;
    CVXActionNarrativeDlg dialog(this);
    dialog.SetAction(action);
    if (dialog.DoModal() != IDOK)
        return;
    const CResult result = CVXDatabase::UpdateActionNarratives(dialog.GetAction());
    if (!result)
        AfxMessageBox(result.Text(), MB_ICONEXCLAMATION);
}

void CVXApplicantActionsDiaryView::OnColumnClick(int column)
{
    s_ascending = column == s_lastColumn ? !s_ascending : true;
    static const int codes[] = {9, 2, 4, 3, 10};
    if (column >= 0 && column < 5) {
        m_filter.SortColumns = {codes[column]};
        m_filter.Ascending = s_ascending;
    }
    FillList();
    m_pList->SelectItem(0);
    s_lastColumn = column;
}

bool CVXApplicantActionsDiaryView::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_APPLICANT:
            OnApplicant();
            return true;
        case IDC_VACANCY:
            OnVacancy();
            return true;
        case IDC_NARRATIVE:
            OnNarrative();
            return true;
        case IDC_CLOSE:
            CloseParentFrame(this);
            return true;
        default:
            break;
        }
    }
    return CFormView::OnCommand(id, code);
}

#include "moc_ApplicantActionsDiary.cpp"
