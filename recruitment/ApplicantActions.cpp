/*
 * Lets users see, add and answer the actions recorded for an applicant, edit their narratives, and
 * produce or delete their letters. Both pages build a filter from the current applicant and fill a
 * list whose rows carry the action's ID as item data; later commands use that ID instead of the
 * row's text. CVXProposedActionSheet edits one proposed action in memory, and CVXActionResponseDlg
 * gathers a response with its follow-ons the same way. Nothing is stored until the page, or
 * VXWriteResponse, hands the result to CVXDatabase, after which the lists are filled again.
 */
#include "ApplicantActions.h"

#include "ActionMaintenance.h"
#include "RejectionReasonDlg.h"
#include "VXControls.h"
#include "VXMergeFile.h"

#include "framework/CalendarDlg.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/OutsidePrograms.h"
#include "framework/RecordExchange.h"
#include "framework/RecordFields.h"
#include "framework/ShellFrame.h"
#include "lookups/TabSets.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserMessage.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kActionsSelectLine = u"Please select a line."_s;

// "yyyy-mm-dd" shown as the masked edit takes it.
QString ActionsMaskDate(const QString& date)
{
    // Text that is not a readable date gives an invalid QDate and so an empty edit, not a
    // half-filled mask.
    const QDate d = DbDate::DayOf(date);
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

CControlSpec ActionsCombo(int id)
{
    // The combo is created with its parent widget, which then owns and destroys it. It is sorted,
    // so the lists filled later need no ordering in their queries.
    return {id, ControlKind::Custom, QString(), {}, [](QWidget* p) {
                auto* combo = new CLookupCombo(p);
                combo->SetSorted(true);
                return combo;
            }};
}

} // namespace

// ---- CVXProposedActionSheet --------------------------------------------------------------

CVXProposedActionSheet::CVXProposedActionSheet(const QString& caption, QWidget* parent) : CDialog(parent)
{
    setWindowTitle(caption);
    AddControls({
        {0, ControlKind::Group, u"Main"_s},
        {-1, ControlKind::Static, u"&Action:"_s},
        ActionsCombo(IDC_ACTION),
        {-1, ControlKind::Static, u"&Date:"_s},
        {IDC_ACTION_DATE, ControlKind::Custom, QString(), {}, CFieldRule{.input = FieldInput::Date}.Factory()},
        {IDC_DATE_PICK, ControlKind::Button, u"..."_s},
        {IDC_LIMIT, ControlKind::Static, QString()},
        {-1, ControlKind::Static, u"&Owner:"_s},
        ActionsCombo(IDC_OWNER),
        {-1, ControlKind::Static, u"Creation &Narrative:"_s},
        {IDC_NARRATIVE, ControlKind::MultiEdit, QString(), ControlOptions{.maxLength = 255}},
        {IDC_PRODUCE, ControlKind::Check, u"Action &produces a document"_s},
        {-1, ControlKind::Static, u"&Template:"_s},
        ActionsCombo(IDC_TEMPLATE),
        {IDC_NO_FOLLOW_ONS, ControlKind::Check, u"Don't apply fo&llow-on actions"_s},
        {IDOK, ControlKind::DefButton, u"OK"_s},
        {IDCANCEL, ControlKind::Button, u"Cancel"_s},
    });
}

bool CVXProposedActionSheet::OnInitDialog()
{
    // SetMode and SetAction have to be called before DoModal, because the lists and the controls
    // are filled from m_action here.
    CDialog::OnInitDialog();
    CWaitCursor wait;
    VXFillCodeList(Item<QComboBox>(IDC_ACTION), u"SELECT [Action] AS [keyfield] FROM [validVXAction] WHERE [InUse] = TRUE"_s,
                   VXBlank::None, m_action.Action);
    VXFillCodeList(Item<QComboBox>(IDC_OWNER), u"SELECT [Initials] AS [keyfield] FROM [Users]"_s, VXBlank::None, m_action.Owner);
    VXFillCodeList(Item<QComboBox>(IDC_TEMPLATE), u"SELECT [Description] AS [keyfield] FROM [VXStdDoc]"_s, VXBlank::None,
                   m_action.DocTemplate);
    // Comes after the three lists are filled: ShowValues selects entries by their text and finds
    // nothing in an empty list.
    ShowValues();
    return true;
}

// The order of the tests decides the text: a date that cannot be changed hides any limit, and
// without a date nothing is said at all.
QString CVXProposedActionSheet::LimitText() const
{
    if (m_action.ActionDate.isEmpty())
        return QString();
    if (!m_action.DateChangeable)
        return u"(Cannot be changed)"_s;
    if (m_action.DateLimit.isEmpty())
        return u"(No Limit)"_s;
    // The limit is stored as year-month-day, so the day is at offset 8, the month at 5 and the
    // year in the first four characters; the text shows them in day/month/year order.
    const QString& l = m_action.DateLimit;
    return u"(Limit: %1/%2/%3)"_s.arg(l.mid(8, 2), l.mid(5, 2), l.left(4));
}

// Copies m_action to the controls, the opposite of DoDataExchange. It also runs after an action is
// picked, so it has to set every control the definition may change.
void CVXProposedActionSheet::ShowValues()
{
    if (auto* action = Item<QComboBox>(IDC_ACTION)) {
        // Signals are held back so that setting the index cannot come back as a selection by the
        // user, which would refill m_action from the definition and call this method again.
        const QSignalBlocker block(action);
        action->setCurrentIndex(action->findText(m_action.Action));
    }
    if (auto* edit = Item<CMaskEdit>(IDC_ACTION_DATE))
        edit->SetData(ActionsMaskDate(m_action.ActionDate));
    if (auto* owner = Item<QComboBox>(IDC_OWNER)) {
        // An owner missing from the Users list is added so that it can be shown. Otherwise
        // findText gives -1, the combo stays blank and OK would store an empty owner.
        if (!m_action.Owner.isEmpty() && owner->findText(m_action.Owner) < 0)
            CLookupCombo::AddString(owner, m_action.Owner);
        owner->setCurrentIndex(owner->findText(m_action.Owner));
    }
    SetDlgItemText(IDC_NARRATIVE, m_action.CreationNarrative);
    CheckDlgButton(IDC_PRODUCE, m_action.ProduceDocument ? 1 : 0);
    if (auto* t = Item<QComboBox>(IDC_TEMPLATE)) {
        // A template no longer in the list is kept in the same way; left blank, it would make OK
        // refuse an action that produces a document.
        if (!m_action.DocTemplate.isEmpty() && t->findText(m_action.DocTemplate) < 0)
            CLookupCombo::AddString(t, m_action.DocTemplate);
        t->setCurrentIndex(t->findText(m_action.DocTemplate));
    }
    CheckDlgButton(IDC_NO_FOLLOW_ONS, m_bNoFollowOns ? 1 : 0);
    SetDlgItemText(IDC_LIMIT, LimitText());
    // Last, because it reads the "produces a document" box set above and may blank the limit text
    // just written.
    UpdateControls();
}

// In "ADD" mode the action list is the one way in: the details stay disabled until an action is
// chosen. In any other mode the action is fixed and the details are open from the start.
void CVXProposedActionSheet::UpdateControls()
{
    const bool add = m_strMode == u"ADD"_s;
    const bool chosen = !m_action.Action.isEmpty();
    EnableItem(IDC_ACTION, add);
    EnableItem(IDC_NO_FOLLOW_ONS, add && chosen);
    for (int id : {int(IDC_ACTION_DATE), int(IDC_OWNER), int(IDC_NARRATIVE), int(IDC_PRODUCE)})
        EnableItem(id, chosen || !add);
    // A date that may not change is made read-only, so it can still be read; the pick button
    // beside it is disabled.
    if (auto* edit = Item<CMaskEdit>(IDC_ACTION_DATE))
        edit->setReadOnly(!m_action.DateChangeable);
    EnableItem(IDC_DATE_PICK, (chosen || !add) && m_action.DateChangeable);
    EnableItem(IDC_TEMPLATE, (chosen || !add) && IsDlgButtonChecked(IDC_PRODUCE) == 1);
    if (add && !chosen)
        SetDlgItemText(IDC_LIMIT, QString());
}

// Picking an action starts the proposal again from its definition. What was typed in the other
// controls is lost, since it reaches m_action only on OK and ShowValues writes over it. If the
// definition cannot be loaded, the earlier proposal stays.
void CVXProposedActionSheet::OnSelectAction()
{
    CVXAction definition;
    if (!CVXDatabase::LoadAction(GetDlgItemText(IDC_ACTION), definition))
        return;
    m_action.InitFromAction(definition, Session().UserInitials());
    ShowValues();
}

bool CVXProposedActionSheet::OnCommand(int id, int code)
{
    if (id == IDC_ACTION && code == CBN_SELCHANGE) {
        OnSelectAction();
        return true;
    }
    if (id == IDC_PRODUCE && code == BN_CLICKED) {
        // Ticking or clearing the box changes whether the template can be chosen, so the enabled
        // states are worked out again.
        UpdateControls();
        return true;
    }
    if (id == IDC_DATE_PICK && code == BN_CLICKED) {
        // The date's own rule is tested again here, so the calendar cannot alter a fixed date even
        // if the command arrives by another way than the button.
        if (auto* edit = Item<CMaskEdit>(IDC_ACTION_DATE); edit && m_action.DateChangeable) {
            CCalendarDlg picker(this);
            picker.AttachEdit(edit, true);
            picker.DoModal();
        }
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CVXProposedActionSheet::DoDataExchange(CDataExchange* pDX)
{
    // Loading is done by ShowValues, so this exchange has work to do on a save alone.
    if (!pDX->m_bSaveAndValidate)
        return;
    // The action's name is not read from the control into m_action: OnSelectAction put it there
    // with the definition's other values. Both are tested, so text without a loaded definition is
    // refused too.
    if (m_action.Action.isEmpty() || GetDlgItemText(IDC_ACTION).trimmed().isEmpty()) {
        pDX->PrepareCtrl(IDC_ACTION);
        AfxMessageBox(u"You must select an action."_s, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    QString date;
    DDX_Date(pDX, IDC_ACTION_DATE, date, kInvalidDateMessage, false, true);
    if (date.trimmed().isEmpty()) {
        pDX->PrepareCtrl(IDC_ACTION_DATE);
        AfxMessageBox(u"Action date must be specified."_s, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    // Ten characters hold the year-month-day part, so any time that follows is dropped.
    m_action.ActionDate = date.left(10);
    m_action.Owner = GetDlgItemText(IDC_OWNER).trimmed();
    m_action.CreationNarrative = GetDlgItemText(IDC_NARRATIVE).left(255);
    m_action.ProduceDocument = IsDlgButtonChecked(IDC_PRODUCE) == 1;
    const QString docTemplate = GetDlgItemText(IDC_TEMPLATE).trimmed();
    if (m_action.ProduceDocument && docTemplate.isEmpty()) {
        pDX->PrepareCtrl(IDC_TEMPLATE);
        AfxMessageBox(u"Document template must be specified."_s, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    // A template left showing while the box is clear is not kept, so a stored template goes with a
    // document to produce.
    m_action.DocTemplate = m_action.ProduceDocument ? docTemplate : QString();
    m_bNoFollowOns = IsDlgButtonChecked(IDC_NO_FOLLOW_ONS) == 1;
}

// ---- CVXActionResponseDlg ------------------------------------------------------------------

CVXActionResponseDlg::CVXActionResponseDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(u"Respond to Action"_s);
    AddControls({
        {IDC_APPLICANTS_LABEL, ControlKind::Static, u"Applicant(s):"_s},
        {IDC_APPLICANTS, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, u"Action:"_s},
        {IDC_ACTION, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, u"&Response:"_s},
        ActionsCombo(IDC_RESPONSE),
        {-1, ControlKind::Static, u"Closing &Narrative:"_s},
        {IDC_NARRATIVE, ControlKind::MultiEdit, QString(), ControlOptions{.maxLength = 255}},
        {0, ControlKind::Group, u"Fo&llow-On Actions:"_s},
        VXListControl(IDC_LIST, m_pList),
        {IDC_ADD, ControlKind::Button, u"&Add..."_s},
        {IDC_UPDATE, ControlKind::Button, u"U&pdate..."_s},
        {IDC_DELETE, ControlKind::Button, u"&Delete"_s},
        {IDOK, ControlKind::DefButton, u"OK"_s},
        {IDCANCEL, ControlKind::Button, u"Cancel"_s},
        {IDC_HELP, ControlKind::Button, u"&Help"_s, ControlOptions{.disabled = !COutsidePrograms::HelpSiteConfigured()}},
    });
    // Connected after AddControls because VXListControl sets m_pList there. A command raised by
    // the list is passed on as a button click, so OnCommand handles both routes with the same
    // code.
    connect(m_pList, &CListCtrlEX::commandRequested, this, [this](int id) { OnCommand(id, BN_CLICKED); });
}

bool CVXActionResponseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_APPLICANTS, m_strApplicantsText);
    SetDlgItemText(IDC_ACTION, m_strActionName);
    // The caller sets the names before DoModal. Without an action name there are no responses to
    // look up, and the list stays without columns.
    if (m_strActionName.isEmpty())
        return true;
    m_pList->SetColumns(u"#185#Action,#70#Date,#185#Template,#70#Owner,"_s);
    {
        CWaitCursor wait;
        auto* combo = Item<CLookupCombo>(IDC_RESPONSE);
        combo->clear();
        CTabSet set;
        // The action's name comes from the stored row; it is bound, never pasted in.
        set.m_params = {m_strActionName};
        combo->FillFromQuery(
            &set, &set.m_keyfield, -1,
            u"SELECT [Response] AS [keyfield] FROM [validVXAction_Response] WHERE [Action] = ? AND [InUse] = TRUE"_s, false,
            true);
        // Nothing is preselected, so the user has to make a choice; DoDataExchange refuses the
        // index -1.
        combo->setCurrentIndex(-1);
    }
    SetDlgItemText(IDC_APPLICANTS_LABEL, m_bPlural ? u"Applicants:"_s : u"Applicant:"_s);
    return true;
}

// Has the database work out the follow-ons of the chosen response into m_followOns, then rebuilds
// the list from it so that the two agree.
void CVXActionResponseDlg::OnSelectResponse()
{
    auto* combo = Item<QComboBox>(IDC_RESPONSE);
    if (!combo || combo->currentIndex() < 0)
        return;
    {
        CWaitCursor wait;
        CVXDatabase db;
        db.ProposeResponseFollowOns(m_strActionName, combo->currentText(), m_followOns);
    }
    FillFollowOns();
}

void CVXActionResponseDlg::FillFollowOns()
{
    m_pList->DeleteAllItems();
    for (int i = 0; i < m_followOns.size(); ++i)
        AddListRow(i, m_followOns[i], true);
    m_pList->SelectItem(0);
}

// With `add` the first column is written at index 0 to make a new row; without it the special
// column value addresses a row that is already there. The template is left blank when no document
// is produced.
void CVXActionResponseDlg::AddListRow(int row, const CVXProposedAction& p, bool add)
{
    m_pList->SetItemString(row, add ? 0 : CListCtrlEX::kFirstColumnOfExistingRow, p.Action, ListCellType::String);
    m_pList->SetItemString(row, 1, p.ActionDate, ListCellType::Date);
    m_pList->SetItemString(row, 2, p.ProduceDocument ? p.DocTemplate : QString(), ListCellType::String);
    m_pList->SetItemString(row, 3, p.Owner, ListCellType::String);
    // The proposal's ID ties the row to its entry in m_followOns, so no code has to assume that
    // row number and vector index are equal.
    m_pList->SetItemData(row, std::uint32_t(p.ProposalID));
}

// Returns the index in m_followOns, or -1 when no entry has the ID.
int CVXActionResponseDlg::FindFollowOn(long proposalID) const
{
    for (int i = 0; i < m_followOns.size(); ++i)
        if (m_followOns[i].ProposalID == proposalID)
            return i;
    return -1;
}

void CVXActionResponseDlg::OnAddFollowOn()
{
    // Remembered so that cancelling the sheet puts the selection back where it was.
    const int selected = m_pList->GetSelectedIndex();
    CVXProposedAction empty;
    empty.Owner = Session().UserInitials();
    CVXProposedActionSheet sheet(u"Action Details"_s, this);
    sheet.SetMode(u"ADD"_s);
    sheet.SetAction(empty);
    if (sheet.DoModal() != IDOK) {
        m_pList->SelectItem(selected);
        return;
    }
    // Starts with the user's own action; its immediate follow-ons join the same list unless the
    // user ticked the box against them. If two are added, three entries go into m_followOns and
    // onto the screen.
    CVXProposedActionList local{sheet.GetAction()};
    if (sheet.ApplyFollowOns()) {
        CVXDatabase db;
        db.AddImmediateFollowOnsOf(local.first().Action, local);
    }
    for (const CVXProposedAction& p : std::as_const(local)) {
        m_followOns.push_back(p);
        AddListRow(m_pList->GetItemCount(), p, true);
    }
    m_pList->SelectItem(m_pList->GetItemCount() - 1);
}

// Gives both positions an edit needs: the row on screen through `row`, and the index in
// m_followOns as the result. It is -1 when no row is selected or the ID is not found.
int CVXActionResponseDlg::SelectedFollowOn(int& row) const
{
    long id = 0;
    return RecruitmentSelectedRow(m_pList, id, row) ? FindFollowOn(id) : -1;
}

void CVXActionResponseDlg::OnUpdateFollowOn()
{
    int row = -1;
    const int index = SelectedFollowOn(row);
    if (index < 0)
        return;
    CVXProposedActionSheet sheet(u"Action Details"_s, this);
    sheet.SetMode(u"UPDATE"_s);
    sheet.SetAction(m_followOns[index]);
    if (sheet.DoModal() == IDOK) {
        // The sheet worked on its own action, so Cancel leaves the entry as it was. On OK the
        // entry and its row are changed together.
        m_followOns[index] = sheet.GetAction();
        AddListRow(row, m_followOns[index], false);
    }
    m_pList->SelectItem(row);
}

void CVXActionResponseDlg::OnDeleteFollowOn()
{
    int row = -1;
    const int index = SelectedFollowOn(row);
    if (index < 0)
        return;
    // The index belongs to the vector and the row to the list; they come from the same selection
    // but must not be exchanged.
    m_followOns.remove(index);
    m_pList->DeleteItem(row);
    // Selects the row that moved up into the gap, or the new last one: deleting row 2 of rows 0 to
    // 2 leaves two, and min(2, 1) selects row 1. An emptied list selects nothing.
    if (m_pList->GetItemCount() > 0)
        m_pList->SelectItem(std::min(row, m_pList->GetItemCount() - 1));
}

bool CVXActionResponseDlg::OnCommand(int id, int code)
{
    if (id == IDC_RESPONSE && code == CBN_SELCHANGE) {
        OnSelectResponse();
        return true;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_ADD:
            OnAddFollowOn();
            return true;
        case IDC_UPDATE:
            OnUpdateFollowOn();
            return true;
        case IDC_DELETE:
            OnDeleteFollowOn();
            return true;
        case IDC_HELP:
            COutsidePrograms::OpenHelpTopic(kDefaultHelpContext);
            return true;
        default:
            break;
        }
    }
    return CDialog::OnCommand(id, code);
}

void CVXActionResponseDlg::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    auto* combo = Item<QComboBox>(IDC_RESPONSE);
    // A response of blanks counts as none once trimmed. The follow-ons need no transfer here,
    // because m_followOns is kept up to date by every add, update and delete.
    m_strResponse = combo && combo->currentIndex() >= 0 ? combo->currentText().trimmed() : QString();
    if (m_strResponse.isEmpty()) {
        pDX->PrepareCtrl(IDC_RESPONSE);
        AfxMessageBox(u"Response must be entered."_s, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    m_strNarrative = GetDlgItemText(IDC_NARRATIVE).left(255);
}

// ---- Shared with the vacancy window's pages ----------------------------------------------

bool VXAskRejectionReason(QWidget* parent, bool rejects, QString& reason)
{
    // When nothing rejects the applicant no dialog opens and `reason` keeps the caller's value.
    // False therefore means one thing: the user cancelled the reason, and the caller should
    // abandon its write.
    if (!rejects)
        return true;
    CVXRejectionReasonDlg reasons(parent);
    if (reasons.DoModal() != IDOK)
        return false;
    reason = reasons.m_strReason;
    return true;
}

// False means the user cancelled the rejection reason and nothing was written. True means the
// write was tried, even if it was refused and the message shown, so callers go on to refresh their
// lists.
bool VXWriteResponse(QWidget* parent, CVXDatabase& db, const QList<long>& ids, const CVXActionResponseDlg& dialog)
{
    QString reason;
    // One rejecting follow-on is enough to ask, and the single reason then goes with all the
    // actions in `ids`.
    const bool rejects =
        std::any_of(dialog.m_followOns.cbegin(), dialog.m_followOns.cend(), [](const CVXProposedAction& p) { return p.Rejects; });
    if (!VXAskRejectionReason(parent, rejects, reason))
        return false;
    CWaitCursor wait;
    const CResult result = db.RespondToActions(ids, dialog.m_followOns, dialog.m_strResponse, dialog.m_strNarrative, reason);
    if (!result)
        AfxMessageBox(result.Text(), MB_ICONEXCLAMATION);
    return true;
}

// Loads the stored action by the row's ID, so callers decide on its present state and not on what
// the list showed when it was filled. False covers both no selection and a failed load.
bool VXSelectedAction(CListCtrlEX* list, CVXApplicantAction& action, int& row)
{
    long id = 0;
    return RecruitmentSelectedRow(list, id, row) && CVXDatabase::LoadApplicantAction(id, action);
}

bool VXSelectedLetterIds(CListCtrlEX* list, QList<long>& actionIDs)
{
    // Cleared first, so a refusal leaves no IDs from an earlier call.
    actionIDs.clear();
    QList<int> rows;
    if (QItemSelectionModel* selection = list->selectionModel())
        for (const QModelIndex& index : selection->selectedRows())
            rows << index.row();
    if (rows.isEmpty()) {
        AfxMessageBox(kSelectLinesMessage, MB_OK);
        return false;
    }
    // The selection model need not report rows from top to bottom. Sorting makes the IDs follow
    // the screen: rows 4, 1 and 2 are taken as 1, 2 and 4.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        actionIDs << long(list->GetItemData(row));
    return true;
}

// False means the user said no. A failed removal is shown and still returns true, so the caller
// fills its list again from what is stored.
bool VXDeleteLetters(const QList<long>& actionIDs)
{
    if (AfxMessageBox(u"Do you want to delete the selected mail merge letters?"_s, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    const CResult result = CVXDatabase::RemoveLetters(actionIDs);
    if (!result)
        AfxMessageBox(result.Text(), MB_ICONEXCLAMATION);
    return true;
}

// Shared by the action and letter lists: the filter picks the rows and `show` writes the cells.
// False tells the caller not to select a row.
bool VXFillActionList(CListCtrlEX* list, const CVXApplicantActionFilter& filter,
                      const std::function<void(int row, const CVXApplicantAction& action)>& show)
{
    CVXApplicantActionArray actions;
    const bool loaded = CVXDatabase::LoadApplicantActions(filter, actions);
    // Emptied whether or not the load succeeded, so rows of an earlier filter do not remain under
    // a new one.
    list->DeleteAllItems();
    if (!loaded)
        return false;
    CListCtrlEX::Fill fill(list);
    for (int row = 0; row < actions.size(); ++row) {
        // `show` has to come first: it creates the row by writing its cells, and the ID can then
        // be attached to it.
        show(row, actions[row]);
        list->SetItemData(row, std::uint32_t(actions[row].ID));
    }
    return true;
}

void VXFillLetterList(CListCtrlEX* list, const CVXApplicantActionFilter& letterFilter, bool includeProduced, bool firstSort,
                      int sortCode, bool ascending, bool withApplicant)
{
    // A copy keeps the caller's applicant and vacancy conditions while the letter conditions are
    // set on top. Closed becomes 2 because a letter is listed whether its action is open or
    // closed.
    CVXApplicantActionFilter filter = letterFilter;
    filter.Closed = 2;
    filter.LetterFilter = true;
    filter.LetterState = includeProduced ? 2 : 0;
    // By action date, produced and date produced until a column is clicked.
    filter.SortColumns = firstSort ? QList<int>{7, 8, 9} : QList<int>{sortCode};
    // The starting order is ascending whatever `ascending` holds. Its codes 7, 8 and 9 stand for
    // [NeedToGenerate], [DateProduced] and [ActionDate].
    filter.Ascending = firstSort || ascending;
    const bool loaded = VXFillActionList(list, filter, [list, withApplicant](int row, const CVXApplicantAction& a) {
        // A running index lets the applicant column be left out: the template lands in column 3
        // without it and in column 4 with it.
        int column = 0;
        list->SetItemString(row, column++, a.NeedToGenerate ? a.ActionDate : QString(), ListCellType::Date);
        list->SetItemString(row, column++, a.NeedToGenerate ? u"No"_s : u"Yes"_s, ListCellType::String);
        list->SetItemString(row, column++, a.DateProduced, ListCellType::Date);
        if (withApplicant)
            list->SetItemString(row, column++, u"(%1) %2"_s.arg(a.ApplicantID).arg(a.ApplicantName), ListCellType::String);
        list->SetItemString(row, column, a.DocTemplate, ListCellType::String);
    });
    if (loaded)
        list->SelectItem(0);
}

// ---- CVXApplicantActionsPage ----------------------------------------------------------------

int CVXApplicantActionsPage::s_lastColumn = -1;

CVXApplicantActionsPage::CVXApplicantActionsPage(QWidget* parent) : CVXApplicantListPage(u"Actions"_s, parent)
{
    AddControls({
        VXListControl(IDC_LIST, m_pList),
        {IDC_INCLUDE_CLOSED, ControlKind::Check, u"&Include closed actions"_s},
        {IDC_CONVERT, ControlKind::Button, u"C&onvert..."_s},
        {IDC_RESPOND, ControlKind::Button, u"R&espond..."_s},
        {IDC_NARRATIVE, ControlKind::Button, u"&Narrative..."_s},
        {IDC_ADD, ControlKind::Button, u"&Add..."_s},
    });
    // The order of these columns is repeated in FillList's column numbers and in the sort codes of
    // OnColumnClick; all three have to change together.
    m_pList->SetColumns(u"#70#Created,#70#Action Date,#70#Closed,#150#Action,Response,"_s);
    // A double-click responds.
    VXSortOnHeaderClick(
        this, m_pList, [this](int column) { OnColumnClick(column); }, [this] { OnRespond(); });
}

bool CVXApplicantActionsPage::OnInitDialog()
{
    CWaitCursor wait;
    CVXBaseApplicantPage::OnInitDialog();
    // Convert is shown only to users who may create employees.
    ShowItem(IDC_CONVERT, Session().May("NewEmployee"));
    // Ticked before the list is first filled, since FillList reads the box to decide whether
    // closed actions are included.
    CheckDlgButton(IDC_INCLUDE_CLOSED, 1);
    return true;
}

// Fills the list each time the page is shown, so changes made on another page appear. If the base
// class refuses activation, the list is left alone.
bool CVXApplicantListPage::OnSetActive()
{
    if (!CVXBaseApplicantPage::OnSetActive())
        return false;
    FillList();
    return true;
}

void CVXApplicantActionsPage::FillList()
{
    // Without an applicant there is nothing to filter on, and an unset ID or vacancy must not turn
    // into a list of everyone's actions.
    if (!m_pApplicant || !m_pList)
        return;
    CWaitCursor wait;
    CVXApplicantActionFilter filter;
    filter.ApplicantID = m_pApplicant->ApplicantID;
    filter.VacancyRef = m_pApplicant->VacancyRef;
    filter.Closed = IsDlgButtonChecked(IDC_INCLUDE_CLOSED) == 1 ? 2 : 0;
    // By creation until a column is clicked.
    filter.SortColumns = m_bDefaultOrder ? QList<int>{1} : QList<int>{m_nSortCode};
    // Code 1 is the record's ID, so the default order puts the highest ID last; SelectLastRow then
    // lands on it.
    filter.Ascending = m_bDefaultOrder || m_bAscending;
    const bool loaded = VXFillActionList(m_pList, filter, [this](int row, const CVXApplicantAction& a) {
        m_pList->SetItemString(row, 0, a.CreationDate, ListCellType::Date);
        m_pList->SetItemString(row, 1, a.ActionDate, ListCellType::Date);
        m_pList->SetItemString(row, 2, a.ClosedDate, ListCellType::Date);
        m_pList->SetItemString(row, 3, a.Action, ListCellType::String);
        m_pList->SetItemString(row, 4, a.Response, ListCellType::String);
    });
    if (loaded)
        m_pList->SelectItem(0);
}

// Called after a refill. In the default order the last row is the one with the highest ID; once a
// column has been clicked it is whichever row sorts last.
void CVXApplicantActionsPage::SelectLastRow()
{
    if (m_pList->GetItemCount() > 0)
        m_pList->SelectItem(m_pList->GetItemCount() - 1);
}

void CVXApplicantActionsPage::OnRespond()
{
    CVXApplicantAction action;
    int row = -1;
    if (!VXSelectedAction(m_pList, action, row))
        return;
    // Tested on the action just loaded, so one that was answered since the list was filled is
    // turned away here.
    if (!action.IsAwaitingResponse()) {
        AfxMessageBox(kCannotRespond, MB_OK);
        return;
    }
    CVXDatabase db;
    QString message;
    // The vacancy may rule the operation out. The reason is shown if one is given; with an empty
    // message the command ends silently.
    if (!db.IsOperationAllowedForVacancy(CVXDatabase::RespondToAction, m_pApplicant->VacancyRef, message)) {
        if (!message.isEmpty())
            AfxMessageBox(message, MB_OK);
        return;
    }
    CVXActionResponseDlg dialog(this);
    dialog.m_strActionName = action.Action;
    dialog.m_strApplicantsText = u"(%1) %2"_s.arg(m_pApplicant->ApplicantID).arg(m_pApplicant->GetDisplayName());
    dialog.m_bPlural = false;
    // The order matters: the write is attempted only after OK, and cancelling the rejection reason
    // also ends here with no refresh.
    if (dialog.DoModal() != IDOK || !VXWriteResponse(this, db, {action.ID}, dialog))
        return;
    UpdateAllRecruitmentWindows();
    FillList();
    SelectLastRow();
}

void CVXApplicantActionsPage::OnAddAction()
{
    // Date and initials are taken before the sheet opens, so the action is recorded with the day
    // the user began it even if the sheet stays open past midnight.
    const QString today = CVXDatabase::TodayText();
    const QString user = Session().UserInitials();
    CVXDatabase db;
    QString message;
    if (!db.IsOperationAllowedForVacancy(CVXDatabase::AddAction, m_pApplicant->VacancyRef, message)) {
        if (!message.isEmpty())
            AfxMessageBox(message, MB_OK);
        return;
    }
    CVXProposedActionSheet sheet(u"New Action"_s, this);
    sheet.SetMode(u"ADD"_s);
    sheet.SetAction(CVXProposedAction());
    if (sheet.DoModal() != IDOK)
        return;
    const CVXProposedAction proposal = sheet.GetAction();
    QString reason;
    // Asked before any write, so cancelling the reason drops the whole new action.
    if (!VXAskRejectionReason(this, proposal.Rejects, reason))
        return;
    {
        CWaitCursor wait;
        // The tick box in the sheet decides between the action alone and the action with its
        // follow-ons; both calls take the same values.
        const CResult result = sheet.ApplyFollowOns()
            ? db.CreateActionWithFollowOns(proposal, m_pApplicant->ApplicantID, m_pApplicant->VacancyRef, today, user, reason)
            : db.CreateAction(proposal, m_pApplicant->ApplicantID, m_pApplicant->VacancyRef, today, user, reason);
        if (!result)
            AfxMessageBox(result.Text(), MB_ICONEXCLAMATION);
    }
    // Reached after a refused write too, so the lists show what is really stored.
    UpdateAllRecruitmentWindows();
    FillList();
    SelectLastRow();
}

void CVXApplicantActionsPage::OnNarrative()
{
    CVXApplicantAction action;
    int row = -1;
    if (!VXSelectedAction(m_pList, action, row))
        return;
    // No refill follows, because none of the list's columns shows a narrative.
    VXEditNarratives(this, action);
}

void CVXApplicantActionsPage::OnConvert()
{
    // The page does not hold its view, so it climbs the parents until it meets one; without a view
    // the button does nothing.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<CVXApplicantView*>(w)) {
            view->SetConvertFallsBack(false);
            // The zero timer lets this click finish before the conversion starts. Naming the view
            // as context cancels the call if the view is destroyed first.
            QTimer::singleShot(0, view, [view] { view->OnConvertToEmployee(); });
            return;
        }
    }
}

void CVXApplicantActionsPage::OnColumnClick(int column)
{
    m_bDefaultOrder = false;
    // The codes stand in column order: column 1, Action Date, gives 9 for [ActionDate], and column
    // 3, Action, gives 2. s_lastColumn is static, so all open pages of this class share the column
    // last clicked.
    m_nSortCode = VXColumnSort(column, s_lastColumn, m_bAscending, {5, 9, 13, 2, 11});
    FillList();
}

bool CVXApplicantActionsPage::OnCommand(int id, int code)
{
    // The include box is treated as a button because changing it changes the filter. A command not
    // in this table goes on to the base class.
    return VXButtonClicked(id, code,
                           {{IDC_INCLUDE_CLOSED, [this] { FillList(); }},
                            {IDC_CONVERT, [this] { OnConvert(); }},
                            {IDC_RESPOND, [this] { OnRespond(); }},
                            {IDC_NARRATIVE, [this] { OnNarrative(); }},
                            {IDC_ADD, [this] { OnAddAction(); }}})
        || CPropertyPage::OnCommand(id, code);
}

// ---- CVXApplicantMailMergePage ------------------------------------------------------------------

int CVXApplicantMailMergePage::s_lastColumn = -1;

CVXApplicantMailMergePage::CVXApplicantMailMergePage(QWidget* parent) : CVXApplicantListPage(u"Mail Merge"_s, parent)
{
    AddControls({
        VXListControl(IDC_LIST, m_pList),
        {IDC_INCLUDE_PRODUCED, ControlKind::Check, u"&Include produced letters"_s},
        {IDC_PRODUCE, ControlKind::Button, u"&Produce..."_s},
        {IDC_DELETE, ControlKind::Button, u"D&elete..."_s},
    });
    // FillList passes false for the applicant column, so these four headings match the cells
    // VXFillLetterList writes.
    m_pList->SetColumns(u"#70#Action Date,#70#Produced,#70#Date Produced,Template,"_s);
    VXSortOnHeaderClick(
        this, m_pList, [this](int column) { OnColumnClick(column); }, [this] { OnProduce(); }, true);
}

bool CVXApplicantMailMergePage::OnInitDialog()
{
    CVXBaseApplicantPage::OnInitDialog();
    // Ticked before the first fill, so produced letters are listed until the user clears the box.
    CheckDlgButton(IDC_INCLUDE_PRODUCED, 1);
    return true;
}

// Tells the user when no row is selected and leaves `actionID` unchanged, so callers need just the
// result.
bool CVXApplicantMailMergePage::GetSelectedId(long& actionID)
{
    const int row = m_pList->GetSelectedIndex();
    if (row < 0) {
        AfxMessageBox(kActionsSelectLine, MB_OK);
        return false;
    }
    actionID = long(m_pList->GetItemData(row));
    return true;
}

// Serves both the button and a double-click, and passes the one selected letter as a list of one.
void CVXApplicantMailMergePage::OnProduce()
{
    long actionID = 0;
    if (GetSelectedId(actionID))
        ProduceLetters({actionID});
}

void CVXApplicantMailMergePage::FillList()
{
    if (!m_pApplicant || !m_pList)
        return;
    CWaitCursor wait;
    CVXApplicantActionFilter filter;
    filter.ApplicantID = m_pApplicant->ApplicantID;
    filter.VacancyRef = m_pApplicant->VacancyRef;
    VXFillLetterList(m_pList, filter, IsDlgButtonChecked(IDC_INCLUDE_PRODUCED) == 1, m_bFirstSort, m_nSortCode, m_bAscending,
                     false);
}

void CVXApplicantMailMergePage::OnDeleteLetter()
{
    long actionID = 0;
    // The selection is checked before the question is put, so the user is not asked to confirm
    // deleting nothing.
    if (!GetSelectedId(actionID) || !VXDeleteLetters({actionID}))
        return;
    FillList();
    UpdateAllRecruitmentWindows(RecruitmentWindowOf(this));
}

void CVXApplicantMailMergePage::OnColumnClick(int column)
{
    m_bFirstSort = false;
    // The starting order of three columns ends with the first click; from then on one code is
    // used. Column 1, Produced, gives 7 for [NeedToGenerate], and column 3, Template, gives 6.
    m_nSortCode = VXColumnSort(column, s_lastColumn, m_bAscending, {9, 7, 8, 6});
    FillList();
}

bool CVXApplicantMailMergePage::OnCommand(int id, int code)
{
    return VXButtonClicked(id, code,
                           {{IDC_INCLUDE_PRODUCED, [this] { FillList(); }},
                            {IDC_DELETE, [this] { OnDeleteLetter(); }},
                            {IDC_PRODUCE, [this] { OnProduce(); }}})
        || CPropertyPage::OnCommand(id, code);
}
