/*
 * Runs two list pages for a vacancy's applicants: one answers or opens their open actions, the
 * other produces or deletes their letters. In both, FillList turns the vacancy, the page's choices
 * and its sort order into the arguments of a shared list filler, and does nothing while there is
 * no vacancy. The buttons work from the ids of the selected lines. A response or deletion that
 * succeeds refills the list first and then tells the other recruitment windows. A header click
 * changes the sort order and goes through FillList again, so the list is refilled rather than
 * rearranged.
 */
#include "VacancyLetters.h"

#include "ActionMaintenance.h"
#include "ApplicantActions.h"
#include "ApplicantWindow.h"
#include "VXControls.h"
#include "VXMergeFile.h"

#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "lookups/TabSets.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QComboBox>
#include <QItemSelectionModel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The order of these columns is relied on elsewhere: the row writer in FillList fills cells 0 to 3
// in it, GetSelectedActions reads the action's name back from cell 3, and OnColumnClick passes one
// sort code for each column.
const QString kVacancyActionColumns = u"#70#Reference,#185#Applicant,#70#Action Date,#185#Action,"_s;
const QString kVacancyLetterColumns = u"#70#Action Date,#70#Produced,#70#Date Produced,#120#Applicant,Template,"_s;

// The selected rows of a list that allows several, top to bottom.
QList<int> VacancyLetterSelectedRows(CListCtrlEX* list)
{
    QList<int> rows;
    if (QItemSelectionModel* selection = list->selectionModel())
        for (const QModelIndex& index : selection->selectedRows())
            rows << index.row();
    // Qt promises no order for the selected rows, so they are sorted here; callers take
    // rows.first() as the topmost selected line.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// ---- Open Actions ---------------------------------------------------------------------------

int& CVXVacancyActionsPage::LastClickedColumn()
{
    // One value shared by all pages of this class for as long as the program runs, whereas the
    // sort code and direction belong to each page. The start value -1 is no column's index.
    static int column = -1;
    return column;
}

CVXVacancyActionsPage::CVXVacancyActionsPage(QWidget* parent) : CVXVacancyListPage(u"Open Actions"_s, parent)
{
    AddControls({
        VXListControl(IDC_ACTION_LIST, m_pList),
        {-1, ControlKind::Static, u"Act&ion:"_s},
        {IDC_ACTION_FILTER, ControlKind::ComboList, QString(), ControlOptions{.sort = true}},
        {IDC_RESPOND, ControlKind::Button, u"R&espond..."_s},
        {IDC_NARRATIVE, ControlKind::Button, u"&Narrative..."_s},
        {IDC_APPLICANT, ControlKind::Button, u"&Applicant..."_s},
    });
    // The filter can be looked up only after AddControls has made it.
    m_pFilter = Item<QComboBox>(IDC_ACTION_FILTER);
    m_pList->SetMultiSelect(true);
    m_pList->setMinimumWidth(VacancyListWidth(kVacancyActionColumns));
    VXSortOnHeaderClick(
        this, m_pList, [this](int column) { OnColumnClick(column); }, [this] { OnRespond(); }, true);
    // Qt sends activated only for a choice made by the user, so filling the combo in OnInitDialog
    // does not set off a refill.
    connect(m_pFilter, &QComboBox::activated, this, [this](int) { FillList(); });
}

bool CVXVacancyActionsPage::OnInitDialog()
{
    CVXVacancyListPage::OnInitDialog();
    m_pList->SetColumns(kVacancyActionColumns);
    m_pFilter->clear();
    CTabSet actions;
    actions.m_params = {kActionTypeRR};
    if (CBaseSet::OpenSet(u"SELECT [Action] AS [keyfield] FROM [validVXAction] WHERE [Type] = ?"_s, &actions,
                          CRecordset::forwardOnly, CRecordset::readOnly)) {
        for (; !actions.IsEOF(); actions.MoveNext())
            m_pFilter->addItem(actions.m_keyfield);
        actions.Close();
    }
    // Put in after the actions have been read, so that it stands first and is the choice the page
    // opens with; FillList takes this text to mean no filter by action.
    m_pFilter->insertItem(0, kAllCode);
    m_pFilter->setCurrentIndex(0);
    return true;
}

bool CVXVacancyActionsPage::OnSetActive()
{
    if (!CVXVacancyListPage::OnSetActive())
        return false;
    m_pList->SelectItem(0);
    return true;
}

void CVXVacancyActionsPage::FillList()
{
    // The filter combo and header clicks can call this before a vacancy is set; the list is then
    // left as it is.
    if (!m_pVacancy)
        return;
    CWaitCursor wait;
    CVXApplicantActionFilter filter;
    filter.VacancyRef = m_pVacancy->VacancyRef;
    filter.Closed = 0;
    const QString action = m_pFilter->currentText();
    if (!action.isEmpty() && action != kAllCode)
        filter.Action = action;
    // Code 14, the second in OnColumnClick's list, sorts by three columns, 14, 15 and 16; any
    // other code sorts by itself alone.
    filter.SortColumns = m_sortCode == 14 ? QList<int>{14, 15, 16} : QList<int>{m_sortCode};
    filter.Ascending = m_ascending;
    // Writes just the visible cells. The action's id is not among them: GetSelectedActions and
    // FirstSelected read it from the line's item data.
    VXFillActionList(m_pList, filter, [this](int row, const CVXApplicantAction& a) {
        m_pList->SetItemString(row, 0, QString::number(a.ApplicantID), ListCellType::String);
        m_pList->SetItemString(row, 1, a.ApplicantName, ListCellType::String);
        m_pList->SetItemString(row, 2, a.ActionDate, ListCellType::Date);
        m_pList->SetItemString(row, 3, a.Action, ListCellType::String);
    });
}

// Compares the names shown in the list, without reading the database. With lines "Interview" and
// "Offer" selected it gives both ids, "Interview" as the name and sameAction false, and still
// returns true; refusing the mixture is left to OnRespond.
bool CVXVacancyActionsPage::GetSelectedActions(QList<long>& actionIDs, QString& action, bool& sameAction)
{
    actionIDs.clear();
    const QList<int> rows = VacancyLetterSelectedRows(m_pList);
    if (rows.isEmpty()) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    action = m_pList->GetItemText(rows.first(), 3);
    sameAction = true;
    for (int row : rows) {
        actionIDs << long(m_pList->GetItemData(row));
        if (m_pList->GetItemText(row, 3) != action)
            sameAction = false;
    }
    return true;
}

// Checks run from cheap to costly: a selection, one kind of action, then the permission for this
// vacancy. The dialog's single answer is afterwards written to all the ids, which is why mixed
// kinds are turned away first.
void CVXVacancyActionsPage::OnRespond()
{
    QList<long> ids;
    QString actionName;
    bool same = true;
    if (!m_pVacancy || !GetSelectedActions(ids, actionName, same))
        return;
    if (!same) {
        AfxMessageBox(u"These actions cannot be responded to together because they are not all the same type of action."_s,
                      MB_ICONEXCLAMATION);
        return;
    }
    QString message;
    if (!CVXDatabase::IsOperationAllowed(CVXDatabase::RespondToAction, *m_pVacancy, message)) {
        // A refusal that comes without a text ends the command silently.
        if (!message.isEmpty())
            AfxMessageBox(message, MB_OK);
        return;
    }
    CVXActionResponseDlg dialog(this);
    dialog.m_strActionName = actionName;
    // One action shows its applicant as "(12) name", which needs two reads from the database;
    // three actions show "<<Total: 3>>" and read nothing.
    if (ids.size() == 1) {
        CVXApplicantAction action;
        CVXApplicant applicant;
        if (CVXDatabase::LoadApplicantAction(ids.first(), action))
            CVXDatabase::ReadApplicant(action.ApplicantID, applicant);
        dialog.m_strApplicantsText = u"(%1) %2"_s.arg(action.ApplicantID).arg(applicant.GetDisplayName());
        dialog.m_bPlural = false;
    } else {
        dialog.m_strApplicantsText = u"<<Total: %1>>"_s.arg(ids.size());
        dialog.m_bPlural = true;
    }
    CVXDatabase db;
    // The order matters: the response is written only after OK, and a cancelled dialog or a failed
    // write leaves the list and the other windows untouched.
    if (dialog.DoModal() != IDOK || !VXWriteResponse(this, db, ids, dialog))
        return;
    FillList();
    // With all actions shown the last line is selected, so 5 lines give index 4; under a filter
    // for one action it is the first line.
    m_pList->SelectItem(m_pFilter->currentText() == kAllCode ? m_pList->GetItemCount() - 1 : 0);
    UpdateAllRecruitmentWindows(RecruitmentWindowOf(this));
}

// Gives the topmost selected action, read afresh from the database. It returns false both when
// nothing is selected, after a message, and when the action cannot be loaded, with no message from
// here.
bool CVXVacancyActionsPage::FirstSelected(CVXApplicantAction& action)
{
    const QList<int> rows = VacancyLetterSelectedRows(m_pList);
    if (rows.isEmpty()) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    return CVXDatabase::LoadApplicantAction(long(m_pList->GetItemData(rows.first())), action);
}

void CVXVacancyActionsPage::OnNarrative()
{
    CVXApplicantAction action;
    if (!FirstSelected(action))
        return;
    VXEditNarratives(this, action);
}

void CVXVacancyActionsPage::OnApplicant()
{
    CVXApplicantAction action;
    if (FirstSelected(action))
        OpenApplicant(action.ApplicantID);
}

void CVXVacancyActionsPage::OnColumnClick(int column)
{
    m_sortCode = VXColumnSort(column, LastClickedColumn(), m_ascending, {3, 14, 9, 2});
    FillList();
    m_pList->SelectItem(0);
}

bool CVXVacancyActionsPage::OnCommand(int id, int code)
{
    // The base class sees the command only when VXButtonClicked returns false.
    return VXButtonClicked(id, code,
                           {{IDC_RESPOND, [this] { OnRespond(); }},
                            {IDC_NARRATIVE, [this] { OnNarrative(); }},
                            {IDC_APPLICANT, [this] { OnApplicant(); }}})
        || CVXVacancyListPage::OnCommand(id, code);
}

// ---- Mail Merge ------------------------------------------------------------------------------

int& CVXVacancyMailMergePage::LastClickedColumn()
{
    static int column = -1;
    return column;
}

CVXVacancyMailMergePage::CVXVacancyMailMergePage(QWidget* parent) : CVXVacancyListPage(u"Mail Merge"_s, parent)
{
    AddControls({
        VXListControl(IDC_LETTER_LIST, m_pList),
        {IDC_INCLUDE_PRODUCED, ControlKind::Check, u"&Include produced letters"_s},
        {IDC_PRODUCE, ControlKind::Button, u"&Produce..."_s},
        {IDC_DELETE_LETTERS, ControlKind::Button, u"D&elete..."_s},
    });
    m_pList->SetMultiSelect(true);
    m_pList->setMinimumWidth(VacancyListWidth(kVacancyLetterColumns));
    VXSortOnHeaderClick(
        this, m_pList, [this](int column) { OnColumnClick(column); }, [this] { OnProduce(); }, true);
}

bool CVXVacancyMailMergePage::OnInitDialog()
{
    CVXVacancyListPage::OnInitDialog();
    m_pList->SetColumns(kVacancyLetterColumns);
    return true;
}

// Unlike the Open Actions page, this sets no condition on whether the action is closed. Until a
// header is clicked m_bFirstSort stays true and is handed to the filler along with the sort code.
void CVXVacancyMailMergePage::FillList()
{
    if (!m_pVacancy)
        return;
    CWaitCursor wait;
    CVXApplicantActionFilter filter;
    filter.VacancyRef = m_pVacancy->VacancyRef;
    VXFillLetterList(m_pList, filter, IsDlgButtonChecked(IDC_INCLUDE_PRODUCED) == 1, m_bFirstSort, m_sortCode, m_ascending, true);
}

bool CVXVacancyMailMergePage::GetSelectedIds(QList<long>& actionIDs)
{
    return VXSelectedLetterIds(m_pList, actionIDs);
}

void CVXVacancyMailMergePage::OnProduce()
{
    QList<long> ids;
    if (GetSelectedIds(ids))
        ProduceLetters(ids);
}

void CVXVacancyMailMergePage::OnDeleteLetters()
{
    QList<long> ids;
    // Nothing is refilled or announced when no letter is selected or the deletion does not go
    // through.
    if (!GetSelectedIds(ids) || !VXDeleteLetters(ids))
        return;
    FillList();
    UpdateAllRecruitmentWindows(RecruitmentWindowOf(this));
}

void CVXVacancyMailMergePage::OnColumnClick(int column)
{
    // Must be cleared before FillList, which passes the flag on; it is not set again, so the
    // chosen column holds for the rest of the page's life.
    m_bFirstSort = false;
    m_sortCode = VXColumnSort(column, LastClickedColumn(), m_ascending, {9, 7, 8, 3, 6});
    FillList();
}

bool CVXVacancyMailMergePage::OnCommand(int id, int code)
{
    // Ticking or clearing the box refills the list at once, as FillList reads its state each time.
    return VXButtonClicked(id, code,
                           {{IDC_INCLUDE_PRODUCED, [this] { FillList(); }},
                            {IDC_PRODUCE, [this] { OnProduce(); }},
                            {IDC_DELETE_LETTERS, [this] { OnDeleteLetters(); }}})
        || CVXVacancyListPage::OnCommand(id, code);
}
