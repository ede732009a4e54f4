/*
 * Lists the applicants of one vacancy and opens an applicant's window to add or change one. The
 * check box and the column headers both end in FillList, which queries again and rebuilds the
 * list, so filtering and sorting are done by the database. The sort code and direction belong to
 * the page, while the last clicked column is shared by all such pages. A new applicant's window
 * learns its vacancy from a selection text that is set just before opening and cleared just after.
 */
#include "VacancyApplicants.h"

#include "ApplicantWindow.h"
#include "VXControls.h"
#include "VXSets.h"

#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "recruitment/RecruitmentWindowKinds.h"

using namespace Qt::StringLiterals;

namespace {

const QString kVacancyApplicantColumns = u"#70#Reference,#185#Name,#70#Status,#185#Rejection Reason,"_s;

// Null when there is no shell frame; OnAdd then opens nothing.
CDocTemplate* VacancyApplicantTemplate()
{
    CShellFrame* shell = CShellFrame::Get();
    return shell ? shell->Registry().FindTemplate(WindowKind::VXApplicantView) : nullptr;
}

} // namespace

// A function-local static, so the value outlives the page and is shared between vacancies.
int& CVXVacancyApplicantsPage::LastClickedColumn()
{
    static int column = -1;
    return column;
}

CVXVacancyApplicantsPage::CVXVacancyApplicantsPage(QWidget* parent) : CVXVacancyListPage(u"Applicants"_s, parent)
{
    AddControls({
        VXListControl(IDC_APPLICANT_LIST, m_pList),
        {IDC_INCLUDE_REJECTED, ControlKind::Check, u"&Include rejected applicants"_s},
        {IDC_ADD, ControlKind::Button, u"&Add..."_s},
        {IDC_UPDATE, ControlKind::Button, u"U&pdate..."_s},
    });
    SetRecordList(m_pList);
    m_pList->setMinimumWidth(VacancyListWidth(kVacancyApplicantColumns));
    VXSortOnHeaderClick(this, m_pList, [this](int column) { OnColumnClick(column); });
}

bool CVXVacancyApplicantsPage::OnInitDialog()
{
    CVXVacancyListPage::OnInitDialog();
    m_pList->SetColumns(kVacancyApplicantColumns);
    return true;
}

void CVXVacancyApplicantsPage::FillList()
{
    CWaitCursor wait;
    const bool includeRejected = IsDlgButtonChecked(IDC_INCLUDE_REJECTED) == 1;
    CVXApplicantSet set;
    set.m_strFilter = u"[VacancyRef] = ?"_s;
    set.m_params = {m_pVacancy ? m_pVacancy->VacancyRef : QString()};
    // The added condition has no placeholder, so the single bound parameter still matches the
    // filter.
    if (!includeRejected)
        set.m_strFilter += u" AND [Rejected] = FALSE"_s;
    // The leading blank matters, as the word is joined directly to a column name: [ApplicantID]
    // becomes [ApplicantID] DESC.
    const QString direction = m_ascending ? u" ASC"_s : u" DESC"_s;
    switch (m_sortCode) {
    case 1:
        set.m_strSort = u"[ApplicantID]"_s + direction;
        break;
    case 3:
        // One arg call replaces all three %1 markers, so the direction applies to each part of the
        // name: [Surname] DESC, [Forename] DESC, [OtherNames] DESC.
        set.m_strSort = u"[Surname]%1, [Forename]%1, [OtherNames]%1"_s.arg(direction);
        break;
    case 6:
        set.m_strSort = u"[RejectionReason]"_s + direction;
        break;
    case 7:
        set.m_strSort = u"[Rejected]"_s + direction;
        break;
    default:
        break;
    }
    QVector<CVXApplicant> applicants;
    // All rows are read and the set closed before the list is touched. If the set cannot be
    // opened, the list ends up empty rather than showing the earlier rows.
    if (CBaseSet::OpenSet(QString(), &set, CRecordset::forwardOnly, CRecordset::readOnly)) {
        for (; !set.IsEOF(); set.MoveNext())
            applicants.append(set.GetObject());
        set.Close();
    }
    m_pList->DeleteAllItems();
    {
        // The inner block ends the fill before a line is selected below.
        CListCtrlEX::Fill fill(m_pList);
        for (int row = 0; row < applicants.size(); ++row) {
            const CVXApplicant& a = applicants.at(row);
            m_pList->SetItemString(row, 0, QString::number(a.ApplicantID), ListCellType::String);
            m_pList->SetItemString(row, 1, a.GetListName(), ListCellType::String);
            m_pList->SetItemString(row, 2, a.GetStatusText(), ListCellType::String);
            m_pList->SetItemString(row, 3, a.RejectionReason, ListCellType::String);
            // OnUpdate opens the applicant by this id, not by the text shown in the line.
            m_pList->SetItemData(row, std::uint32_t(a.ApplicantID));
        }
    }
    m_pList->SelectItem(0);
}

void CVXVacancyApplicantsPage::OnAdd()
{
    if (!m_pVacancy)
        return;
    QString reason;
    // The status as the form shows it decides, saved or not.
    if (!CVXDatabase::IsOperationAllowed(CVXDatabase::AddApplicant, *m_pVacancy, reason)) {
        // A refusal without a reason ends quietly; one with a reason is shown.
        if (!reason.isEmpty())
            AfxMessageBox(reason, MB_OK);
        return;
    }
    CDocTemplate* applicants = VacancyApplicantTemplate();
    if (!applicants)
        return;
    // Has to come before the window is opened, since that window takes the vacancy from it.
    CVXApplicantDoc::SetSelectionText(m_pVacancy->VacancyRef);
    applicants->OpenDocumentFile();
    // A window that did not take it leaves it for no later one.
    CVXApplicantDoc::SetSelectionText(QString());
}

void CVXVacancyApplicantsPage::OnUpdate()
{
    const int row = m_pList->GetSelectedItem();
    if (row < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return;
    }
    OpenApplicant(long(m_pList->GetItemData(row)));
    m_pList->SelectItem(row);
}

void CVXVacancyApplicantsPage::OnColumnClick(int column)
{
    // The codes stand in column order and are those of the switch in FillList: Status is column 2,
    // gives 7 and sorts by [Rejected]; Rejection Reason is column 3, gives 6 and sorts by
    // [RejectionReason].
    m_sortCode = VXColumnSort(column, LastClickedColumn(), m_ascending, {1, 3, 7, 6});
    FillList();
}

bool CVXVacancyApplicantsPage::OnCommand(int id, int code)
{
    if (id == IDC_INCLUDE_REJECTED && code == BN_CLICKED) {
        FillList();
        return true;
    }
    return CVXVacancyListPage::OnCommand(id, code);
}
