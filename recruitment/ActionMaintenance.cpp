/*
 * Lets a user maintain actions and the responses each may receive, and edit the narratives of an
 * applicant's action. A two-page sheet edits one action: TransferRecord with bSave false copies
 * the row into page members and UpdateData(false) shows them, while saving runs the same path
 * backwards. The pages point at each other, because the chosen action type decides whether
 * responses may be edited, and the responses decide whether the action may be saved. Changes to
 * responses wait in a queue and reach the database when the Responses page is saved. That page
 * must be saved after the Action page, since it reads the action's name from the row the Action
 * page has filled.
 */
#include "ActionMaintenance.h"

#include "RecruitmentLogging.h"
#include "VXDatabase.h"

#include "framework/DateText.h"
#include "framework/ListColumns.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "lookups/TabSets.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>

namespace {

// Shared by the Action page and the response dialog, which both refuse a ticked trigger without a
// follow-on action.
const QString kFollowOnRequired = QStringLiteral("Follow-on action must be entered.");

// The returned factory runs when the control is built and stores the new combo through `out`, so
// `out` must point to something that still exists then, here a member of the page or dialog.
CControlSpec::Factory SortedCombo(CLookupCombo** out)
{
    return [out](QWidget* parent) {
        *out = new CLookupCombo(parent);
        (*out)->SetSorted(true);
        return static_cast<QWidget*>(*out);
    };
}

// Fills a drop-down from a statement that names its column [KeyField]; with `blank`, a
// blank entry goes first.
void FillActionCombo(CLookupCombo* combo, const QString& sql, bool blank)
{
    // Clearing also drops any value KeepValue added earlier, so KeepValue has to run again after
    // each fill.
    combo->clear();
    CTabSet set;
    combo->FillFromQuery(&set, &set.m_keyfield, -1, sql, false, true);
    // The entry is a single space, which ComboValue trims to an empty string, so picking it is the
    // way to take a chosen value away again.
    if (blank)
        combo->insertItem(0, QStringLiteral(" "));
    // Nothing is selected until SelectValue runs; read before that, the combo gives an empty
    // string.
    combo->setCurrentIndex(-1);
}

// Retired actions are not offered for new choices. One that is already stored comes back into the
// list through KeepValue.
const QString kActionsInUseSql = QStringLiteral("SELECT [Action] AS [KeyField] FROM [validVXAction] WHERE [InUse] = TRUE");
const QString kUserInitialsSql = QStringLiteral("SELECT [Initials] AS [KeyField] FROM [Users]");

// A stored value the list no longer offers is added, so that it still shows and is kept.
void KeepValue(CLookupCombo* combo, const QString& value)
{
    // The match is exact, so a stored value that differs from a listed one in case alone is added
    // as an entry of its own.
    if (!value.trimmed().isEmpty() && combo->findText(value, Qt::MatchExactly) < 0)
        combo->AddString(value);
}

// A value that is not in the list selects nothing, and the next save would then read it back as
// empty. That is why KeepValue must run before this.
void SelectValue(QComboBox* combo, const QString& value)
{
    combo->setCurrentIndex(value.isEmpty() ? -1 : combo->findText(value, Qt::MatchExactly));
}

QString ComboValue(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentText().trimmed();
}

// The index in this table is the type number used throughout the Action page: 0 for RR, 1 for NRR,
// 2 for RA and 3 for AA. The radio button ids must be consecutive and in the same order, because
// the code converts between them by adding to or subtracting from IDC_TYPE_RR.
const QString kTypes[] = {kActionTypeRR, kActionTypeNRR, kActionTypeRA, kActionTypeAA};

} // namespace

// ---- "Action" -------------------------------------------------------------------

CVXActionMaintPage::CVXActionMaintPage(QWidget* parent) : CMaintPage(QStringLiteral("Action"), parent)
{
    m_action.Type = kActionTypeRR; // a new action requires a response
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Action:")},
        {IDC_ACTION, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {IDC_IN_USE, ControlKind::Check, QStringLiteral("&In use")},
        {IDC_TYPE_RR, ControlKind::Radio, QStringLiteral("Action &requires a response"), ControlOptions{.group = true}},
        {IDC_TYPE_NRR, ControlKind::Radio, QStringLiteral("Action does &not require a response")},
        {IDC_TYPE_RA, ControlKind::Radio, QStringLiteral("Action r&ejects applicant (no further actions)")},
        {IDC_TYPE_AA, ControlKind::Radio, QStringLiteral("Action a&ccepts applicant (no further actions)")},
        {IDC_TRIGGER, ControlKind::Check, QStringLiteral("Action tri&ggers immediate follow-on action")},
        {-1, ControlKind::Static, QStringLiteral("Ac&tion:")},
        {IDC_FOLLOW_ON, ControlKind::Custom, QString(), {}, SortedCombo(&m_pFollowOn)},
        {-1, ControlKind::Static, QStringLiteral("&Owner:")},
        {IDC_OWNER, ControlKind::Custom, QString(), {}, SortedCombo(&m_pOwner)},
        {IDC_DOCUMENT, ControlKind::Check, QStringLiteral("Action &produces a document")},
        {-1, ControlKind::Static, QStringLiteral("Te&mplate:")},
        {IDC_TEMPLATE, ControlKind::Custom, QString(), {}, SortedCombo(&m_pTemplate)},
    });
}

void CVXActionMaintPage::FillLists()
{
    FillActionCombo(m_pFollowOn, kActionsInUseSql, false);
    FillActionCombo(m_pOwner, kUserInitialsSql, true);
    FillActionCombo(m_pTemplate, QStringLiteral("SELECT [Description] AS [KeyField] FROM [VXStdDoc]"), false);
}

// The order matters. Filling the lists empties the combos, the stored values must be in them
// before UpdateData(false) can select them, and UpdateStates reads the check boxes that UpdateData
// has just set.
bool CVXActionMaintPage::OnInitDialog()
{
    CMaintPage::OnInitDialog();
    FillLists();
    KeepStoredValues();
    UpdateData(false);
    UpdateStates();
    return true;
}

bool CVXActionMaintPage::OnSetActive()
{
    UpdateStates();
    return CMaintPage::OnSetActive();
}

void CVXActionMaintPage::KeepStoredValues()
{
    // One pointer is tested for the three combos, because they are created together by the same
    // AddControls call.
    if (!m_pFollowOn)
        return;
    KeepValue(m_pFollowOn, m_action.ImmediateFollowOnAction);
    KeepValue(m_pOwner, m_action.ImmediateFollowOnOwner);
    KeepValue(m_pTemplate, m_action.DocumentTemplate);
}

// Returns an index into kTypes, or -1 when no radio button is checked, as happens when the stored
// type matches none of the four.
int CVXActionMaintPage::SelectedType() const
{
    for (int i = 0; i < 4; ++i) {
        if (IsDlgButtonChecked(IDC_TYPE_RR + i))
            return i;
    }
    return -1;
}

void CVXActionMaintPage::SelectType(int type)
{
    for (int i = 0; i < 4; ++i) {
        if (auto* radio = Item<QRadioButton>(IDC_TYPE_RR + i)) {
            // Qt refuses to uncheck the checked button of an auto-exclusive group. Lifting the
            // exclusivity for a moment lets a type of -1 clear all four buttons.
            radio->setAutoExclusive(false);
            radio->setChecked(i == type);
            radio->setAutoExclusive(true);
        }
    }
}

// Type 0 is the one that takes responses. The Responses page asks this to decide whether its
// controls are enabled.
bool CVXActionMaintPage::IsResponseRequired() const
{
    return SelectedType() == 0;
}

void CVXActionMaintPage::UpdateStates()
{
    const int type = SelectedType();
    // Types 2 and 3 end the process for the applicant, so there can be no follow-on action to
    // trigger.
    EnableItem(IDC_TRIGGER, type != 2 && type != 3);
    const bool trigger = IsDlgButtonChecked(IDC_TRIGGER);
    EnableItem(IDC_FOLLOW_ON, trigger);
    EnableItem(IDC_OWNER, trigger);
    EnableItem(IDC_TEMPLATE, IsDlgButtonChecked(IDC_DOCUMENT));
    // The call goes one way: the Responses page's UpdateStates asks this page for the type but
    // does not call back, so the two cannot loop. The page is skipped while its controls do not
    // exist.
    if (m_pResponsePage && m_pResponsePage->IsCreated())
        m_pResponsePage->UpdateStates();
}

// Runs after the radio button has already changed, so m_nPreviousType is the record of what was
// selected before. It must be kept in step with the buttons wherever the type is set.
void CVXActionMaintPage::OnTypeClicked(int type)
{
    // Leaving type 0 would orphan the responses. For a new action they exist only in memory and
    // are dropped without asking; for a loaded action the user has to delete them first.
    if (m_nPreviousType == 0 && type != 0 && m_pResponsePage) {
        if (!m_bLoaded) {
            m_pResponsePage->ClearResponses();
        } else if (m_pResponsePage->GetResponseCount() > 0) {
            AfxMessageBox(QStringLiteral("You must delete the action's responses first."), MB_OK);
            // Puts the old choice back. For example, with two responses listed, a click on type 2
            // shows the message, type 0 is selected again, and the early return leaves the trigger
            // box and the enabled states as they were.
            SelectType(0);
            if (QWidget* rr = GetDlgItem(IDC_TYPE_RR))
                rr->setFocus();
            m_nPreviousType = 0;
            return;
        }
    }
    // Must come before UpdateStates. That call disables the trigger box for these types, so the
    // user could not untick it any more, and it enables the follow-on fields according to the
    // tick.
    if (type == 2 || type == 3)
        CheckDlgButton(IDC_TRIGGER, 0);
    UpdateStates();
    m_nPreviousType = type;
}

bool CVXActionMaintPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        // The range test relies on the four ids being consecutive; IDC_TYPE_RA, for instance,
        // becomes type 2.
        if (id >= IDC_TYPE_RR && id <= IDC_TYPE_AA) {
            OnTypeClicked(id - IDC_TYPE_RR);
            return true;
        }
        if (id == IDC_TRIGGER || id == IDC_DOCUMENT) {
            UpdateStates();
            return true;
        }
    }
    return CMaintPage::OnCommand(id, code);
}

void CVXActionMaintPage::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        SetDlgItemText(IDC_ACTION, m_action.Action);
        CheckDlgButton(IDC_IN_USE, m_action.InUse ? 1 : 0);
        // Stays -1 for a stored type that is not in kTypes, and SelectType then leaves all the
        // buttons unchecked.
        int type = -1;
        for (int i = 0; i < 4; ++i) {
            if (m_action.Type == kTypes[i])
                type = i;
        }
        SelectType(type);
        CheckDlgButton(IDC_TRIGGER, m_action.TriggerImmediateFollowOn ? 1 : 0);
        CheckDlgButton(IDC_DOCUMENT, m_action.TriggerDocumentProduction ? 1 : 0);
        if (m_pFollowOn) {
            SelectValue(m_pFollowOn, m_action.ImmediateFollowOnAction);
            SelectValue(m_pOwner, m_action.ImmediateFollowOnOwner);
            SelectValue(m_pTemplate, m_action.DocumentTemplate);
        }
        return;
    }
    DDX_Text(pDX, IDC_ACTION, m_action.Action);
    DDV_Required(pDX, IDC_ACTION, QStringLiteral("Action must be entered."));
    DDV_NoCharacters(pDX, IDC_ACTION, m_action.Action, IDS_INVALID_CHARACTERS_SET);
    m_action.InUse = IsDlgButtonChecked(IDC_IN_USE);
    m_action.TriggerImmediateFollowOn = IsDlgButtonChecked(IDC_TRIGGER);
    // Without the trigger the combos are only disabled, not emptied, so their old selection is
    // dropped here rather than stored.
    m_action.ImmediateFollowOnAction = m_action.TriggerImmediateFollowOn ? ComboValue(m_pFollowOn) : QString();
    m_action.ImmediateFollowOnOwner = m_action.TriggerImmediateFollowOn ? ComboValue(m_pOwner) : QString();
    // The owner is not checked in the same way: a follow-on action may be saved without one.
    if (m_action.TriggerImmediateFollowOn && m_action.ImmediateFollowOnAction.isEmpty()) {
        pDX->PrepareCtrl(IDC_FOLLOW_ON);
        AfxMessageBox(kFollowOnRequired, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    m_action.TriggerDocumentProduction = IsDlgButtonChecked(IDC_DOCUMENT);
    // Handled like the follow-on fields: a template left selected is not stored when the action
    // produces no document.
    m_action.DocumentTemplate = m_action.TriggerDocumentProduction ? ComboValue(m_pTemplate) : QString();
    if (m_action.TriggerDocumentProduction && m_action.DocumentTemplate.isEmpty()) {
        pDX->PrepareCtrl(IDC_TEMPLATE);
        AfxMessageBox(QStringLiteral("Document template must be entered."), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    const int type = SelectedType();
    // The test for a negative type also keeps -1 from being used as an index into kTypes.
    m_action.Type = type < 0 ? QString() : kTypes[type];
}

bool CVXActionMaintPage::TransferRecord(bool bSave, CRecordset* set)
{
    // The cast gives null for a null set as well as for a set of another kind, and both are
    // refused.
    auto* actions = dynamic_cast<CVXActionSet*>(set);
    if (!actions)
        return false;
    if (!bSave) {
        m_action = actions->GetAction();
        // Marks the action as an existing one, which makes OnTypeClicked protect its responses
        // instead of clearing them.
        m_bLoaded = true;
        int type = -1;
        for (int i = 0; i < 4; ++i) {
            if (m_action.Type == kTypes[i])
                type = i;
        }
        // The first click is compared with the stored type, so this must be set even when the page
        // has no controls yet.
        m_nPreviousType = type;
        // Without controls only m_action is filled, and OnInitDialog shows it later.
        if (IsCreated()) {
            KeepStoredValues();
            UpdateData(false);
            UpdateStates();
        }
        return true;
    }
    // Brings the controls into m_action first, because LacksResponses judges m_action and not the
    // controls.
    if (!UpdateData(true))
        return false;
    // The sheet has shown this refusal before the write began.
    if (LacksResponses())
        return false;
    // Only the set's fields are filled here. m_Action matters beyond this page, since the
    // Responses page takes the name for its own rows from it.
    actions->m_Action = m_action.Action;
    actions->m_InUse = m_action.InUse;
    actions->m_Type = m_action.Type;
    actions->m_TriggerImmediateFollowOn = m_action.TriggerImmediateFollowOn;
    actions->m_ImmediateFollowOnAction = m_action.ImmediateFollowOnAction;
    actions->m_ImmediateFollowOnOwner = m_action.ImmediateFollowOnOwner;
    actions->m_TriggerDocumentProduction = m_action.TriggerDocumentProduction;
    actions->m_DocumentTemplate = m_action.DocumentTemplate;
    return true;
}

// True when an action that is in use and requires a response has no response in use: two listed
// responses that are both switched off still count as none. An action not in use may be saved
// without responses. The answer is current only after UpdateData(true).
bool CVXActionMaintPage::LacksResponses() const
{
    return m_action.InUse && m_action.Type == kActionTypeRR && m_pResponsePage && m_pResponsePage->GetInUseCount() == 0;
}

void CVXActionMaintPage::LockKeyFields()
{
    // The stored responses are found by the action's name, so the name of an existing action must
    // not change. Focus moves to the first control that can still be edited.
    if (auto* edit = Item<QLineEdit>(IDC_ACTION))
        edit->setReadOnly(true);
    if (QWidget* inUse = GetDlgItem(IDC_IN_USE))
        inUse->setFocus();
}

// ---- "Responses" ----------------------------------------------------------------

CVXActionResponseMaintPage::CVXActionResponseMaintPage(QWidget* parent) : CMaintPage(QStringLiteral("Responses"), parent)
{
    AddControls({
        {IDC_TIME_GROUP, ControlKind::Group, QStringLiteral("Response Time (Working Days):")},
        {IDC_CHANGE_TIME, ControlKind::Check, QStringLiteral("Default &response time can be changed by user")},
        {-1, ControlKind::Static, QStringLiteral("Defau&lt:")},
        {IDC_DEFAULT_TIME, ControlKind::Edit, QString(), ControlOptions{.maxLength = 4}},
        {-1, ControlKind::Static, QStringLiteral("&Maximum:")},
        {IDC_MAXIMUM_TIME, ControlKind::Edit, QString(), ControlOptions{.maxLength = 4}},
        {IDC_RESPONSE_GROUP, ControlKind::Group, QStringLiteral("Responses:")},
        {IDC_RESPONSE_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // AddControls runs this factory before it returns, which is why the constructor can
             // use m_pList straight afterwards.
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_ADD_RESPONSE, ControlKind::Button, QStringLiteral("&Add...")},
        {IDC_UPDATE_RESPONSE, ControlKind::Button, QStringLiteral("&Update...")},
        {IDC_DELETE_RESPONSE, ControlKind::Button, QStringLiteral("&Delete")},
    });
    m_pList->SetColumns(QStringLiteral("#270#Response,In Use,"));
    // Room for the 270-pixel response column and "In Use" beside it.
    m_pList->setMinimumWidth(360);
    for (int id : {IDC_DEFAULT_TIME, IDC_MAXIMUM_TIME}) {
        // This limits what can be typed, not what can be saved: 1500 passes here, but
        // DoDataExchange allows no more than 1000.
        if (auto* edit = Item<QLineEdit>(id))
            edit->setValidator(new QIntValidator(0, 9999, edit));
    }
}

// Counts the rows as the user sees them, with changes still waiting to be saved, so the sheet can
// judge the result before anything is written.
int CVXActionResponseMaintPage::GetInUseCount() const
{
    return int(std::count_if(m_responses.begin(), m_responses.end(), [](const CVXActionDetail& d) { return d.InUse; }));
}

// The queue has to go together with the list; otherwise responses no longer shown would still be
// written on save. OnTypeClicked calls this only for an action that was not loaded.
void CVXActionResponseMaintPage::ClearResponses()
{
    m_responses.clear();
    m_pending.clear();
    if (IsCreated())
        FillList();
}

// Row numbers in the list equal indexes in m_responses. The update and delete handlers rely on
// this, so the list must be rebuilt whenever an entry is added or removed.
void CVXActionResponseMaintPage::FillList()
{
    m_pList->DeleteAllItems();
    for (int row = 0; row < m_responses.size(); ++row) {
        m_pList->SetItemString(row, 0, m_responses[row].Response, ListCellType::String);
        m_pList->SetItemNumber(row, 1, m_responses[row].InUse ? 1 : 0, ListCellType::Bool, u"Yes", u"No");
    }
    if (!m_responses.isEmpty())
        m_pList->SelectItem(0);
    // The Update and Delete buttons depend on the number of rows, which has just changed.
    UpdateStates();
}

void CVXActionResponseMaintPage::UpdateStates()
{
    // While the Action page has no controls, its type cannot be read from the radio buttons, and a
    // response is taken to be required.
    const bool required = m_pActionPage && m_pActionPage->IsCreated() ? m_pActionPage->IsResponseRequired() : true;
    for (int id : {IDC_TIME_GROUP, IDC_RESPONSE_GROUP, IDC_CHANGE_TIME, IDC_DEFAULT_TIME, IDC_MAXIMUM_TIME, IDC_RESPONSE_LIST,
                   IDC_ADD_RESPONSE})
        EnableItem(id, required);
    const bool rows = required && m_pList->GetItemCount() > 0;
    EnableItem(IDC_UPDATE_RESPONSE, rows);
    EnableItem(IDC_DELETE_RESPONSE, rows);
}

bool CVXActionResponseMaintPage::OnInitDialog()
{
    CMaintPage::OnInitDialog();
    UpdateData(false);
    FillList();
    return true;
}

bool CVXActionResponseMaintPage::OnSetActive()
{
    UpdateStates();
    return CMaintPage::OnSetActive();
}

void CVXActionResponseMaintPage::DoDataExchange(CDataExchange* pDX)
{
    bool change = m_bChangeTime;
    DDX_CheckBox(pDX, IDC_CHANGE_TIME, 0, change);
    m_bChangeTime = change;
    DDX_Text(pDX, IDC_DEFAULT_TIME, m_nDefaultTime);
    // Both times are whole days from 0 to 1000, with the limits themselves allowed.
    DDV_MinMaxLong(pDX, m_nDefaultTime, 0, 1000);
    DDX_Text(pDX, IDC_MAXIMUM_TIME, m_nMaximumTime);
    DDV_MinMaxLong(pDX, m_nMaximumTime, 0, 1000);
}

bool CVXActionResponseMaintPage::TransferRecord(bool bSave, CRecordset* set)
{
    auto* actions = dynamic_cast<CVXActionSet*>(set);
    if (!actions)
        return false;
    if (!bSave) {
        m_strAction = actions->m_Action;
        m_bChangeTime = actions->m_ChangeDefaultTime;
        m_nDefaultTime = actions->m_DefaultActionTime;
        m_nMaximumTime = actions->m_MaximumActionTime;
        // The queue is emptied as well, so that changes made for one action cannot be written to
        // another one loaded afterwards.
        m_responses.clear();
        m_pending.clear();
        CVXActionResponseSet responses;
        responses.m_strFilter = QStringLiteral("[Action] = ?");
        responses.m_params = {m_strAction};
        // Loaded rows come sorted by response, while ones added later stand at the end until the
        // action is loaded again.
        responses.m_strSort = QStringLiteral("[Response]");
        if (!CBaseSet::OpenSet(QString(), &responses, CRecordset::snapshot, CRecordset::readOnly))
            return false;
        for (; !responses.IsEOF(); responses.MoveNext())
            m_responses.append(responses.GetObject());
        if (IsCreated()) {
            UpdateData(false);
            FillList();
        }
        return true;
    }
    if (!UpdateData(true))
        return false;
    // The responses belong to the action the "Action" page has just written into the row:
    // a new action's name is known only now.
    const QString action = actions->m_Action;
    actions->m_ChangeDefaultTime = m_bChangeTime;
    actions->m_DefaultActionTime = m_nDefaultTime;
    actions->m_MaximumActionTime = m_nMaximumTime;
    try {
        // Changes are replayed in the order the user made them, because a later one may depend on
        // an earlier one. If a response is added and then switched off, the queue holds an Add
        // with InUse true and an Update with InUse false: the first inserts the row and the second
        // finds it by name.
        for (const auto& [change, detail] : m_pending) {
            // Uses the database object of the action's own set, so the responses are written over
            // the same connection as the action.
            CVXActionResponseSet responses(actions->m_pDatabase);
            if (change == Change::Add) {
                responses.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
                responses.AddNew();
                responses.m_Action = action;
                responses.m_Response = detail.Response;
                responses.m_InUse = detail.InUse;
                responses.m_TriggerFollowOnAction = detail.TriggerFollowOnAction;
                responses.m_FollowOnAction = detail.FollowOnAction;
                responses.m_FollowOnOwner = detail.FollowOnOwner;
                responses.Update();
                continue;
            }
            responses.m_strFilter = QStringLiteral("[Action] = ? AND [Response] = ?");
            // Action and response together identify the row. This works for updates because the
            // dialog does not let the name of an existing response be edited.
            responses.m_params = {action, detail.Response};
            responses.Open(CRecordset::dynaset, QString(), CRecordset::none);
            // The row is no longer there, so there is nothing to change or delete, and the
            // remaining changes still run.
            if (responses.IsEOF())
                continue;
            if (change == Change::Update) {
                responses.Edit();
                responses.m_InUse = detail.InUse;
                responses.m_TriggerFollowOnAction = detail.TriggerFollowOnAction;
                responses.m_FollowOnAction = detail.FollowOnAction;
                responses.m_FollowOnOwner = detail.FollowOnOwner;
                responses.Update();
            } else if (responses.IsUnused()) {
                // A response recorded since it was taken off the list stays.
                responses.Delete();
            }
        }
    } catch (const CDBException& e) {
        qCWarning(lcRecruitment).noquote() << "Writing an action's responses failed:" << e.m_strError;
        // The message is kept rather than shown here; the sheet's OnOK picks it up and shows it
        // once the base class has finished. A duplicate key gets the general message in place of
        // the database's own text.
        m_writeError = e.IsDuplicateKey() ? kRecordExistsMessage : e.m_strError;
        return false;
    }
    return true;
}

void CVXActionResponseMaintPage::OnAddResponse()
{
    CResponseMaintDlg dialog(this);
    dialog.m_detail.InUse = true;
    if (dialog.DoModal() != IDOK)
        return;
    for (const CVXActionDetail& d : m_responses) {
        // Case is ignored, so "yes" is refused when "Yes" is listed, whether that one is stored or
        // still waiting to be saved.
        if (d.Response.compare(dialog.m_detail.Response, Qt::CaseInsensitive) == 0) {
            AfxMessageBox(QStringLiteral("Duplicate Response. Not added."), MB_OK);
            return;
        }
    }
    m_responses.append(dialog.m_detail);
    // The list and the queue are always changed together: the first is what the user sees, the
    // second is what the save will do.
    m_pending.append({Change::Add, dialog.m_detail});
    FillList();
    // FillList has selected the first row, so the new one is selected afterwards. It is the last:
    // with three responses, row 2.
    m_pList->SelectItem(int(m_responses.size()) - 1);
}

void CVXActionResponseMaintPage::OnUpdateResponse()
{
    const int row = m_pList->GetSelectedItem();
    // Covers both no selection and a row number beyond the entries held in memory.
    if (row < 0 || row >= m_responses.size()) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return;
    }
    CResponseMaintDlg dialog(this);
    dialog.m_detail = m_responses[row];
    // Makes the name read-only in the dialog, since the queued update looks the row up by that
    // name.
    dialog.m_bUpdate = true;
    if (dialog.DoModal() != IDOK)
        return;
    m_responses[row] = dialog.m_detail;
    m_pending.append({Change::Update, dialog.m_detail});
    // One cell is enough: the name cannot have changed and the follow-on fields are not shown in
    // the list. Without a rebuild, the selection also stays where it is.
    m_pList->SetItemNumber(row, 1, dialog.m_detail.InUse ? 1 : 0, ListCellType::Bool, u"Yes", u"No");
}

void CVXActionResponseMaintPage::OnDeleteResponse()
{
    const int row = m_pList->GetSelectedItem();
    if (row < 0 || row >= m_responses.size()) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return;
    }
    // Tested now so that the user hears of it at once, and again when the queue is written, since
    // the response may have been used in the meantime.
    if (!CVXActionResponseSet::IsResponseUnused(m_strAction, m_responses[row].Response)) {
        AfxMessageBox(QStringLiteral("This Response is in use. Cannot delete."), MB_OK);
        return;
    }
    if (AfxMessageBox(QStringLiteral("Do you want to permanently delete this Response?"), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // Must come before removeAt, which takes away the entry being copied into the queue.
    m_pending.append({Change::Delete, m_responses[row]});
    m_responses.removeAt(row);
    FillList();
    // Selects the row above the deleted one: after deleting row 3 it is row 2, and after deleting
    // row 0 it is the new row 0.
    if (!m_responses.isEmpty())
        m_pList->SelectItem(row > 0 ? row - 1 : 0);
}

bool CVXActionResponseMaintPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_ADD_RESPONSE:
            OnAddResponse();
            return true;
        case IDC_UPDATE_RESPONSE:
            OnUpdateResponse();
            return true;
        case IDC_DELETE_RESPONSE:
            OnDeleteResponse();
            return true;
        default:
            break;
        }
    }
    if (id == IDC_RESPONSE_LIST && code == LBN_DBLCLK) {
        OnUpdateResponse();
        return true;
    }
    return CMaintPage::OnCommand(id, code);
}

// ---- "Response Maintenance" -------------------------------------------------------

CResponseMaintDlg::CResponseMaintDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("Response Maintenance"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Response:")},
        {IDC_RESPONSE, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {IDC_IN_USE, ControlKind::Check, QStringLiteral("&In Use")},
        {IDC_TRIGGER, ControlKind::Check, QStringLiteral("Response &triggers follow-on action")},
        {-1, ControlKind::Group, QStringLiteral("Follow-On Action:")},
        {-1, ControlKind::Static, QStringLiteral("&Action:")},
        {IDC_FOLLOW_ON, ControlKind::Custom, QString(), {}, SortedCombo(&m_pFollowOn)},
        {-1, ControlKind::Static, QStringLiteral("&Owner:")},
        {IDC_OWNER, ControlKind::Custom, QString(), {}, SortedCombo(&m_pOwner)},
        {IDOK, ControlKind::DefButton, QStringLiteral("&Save")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("&Cancel")},
    });
}

// As on the Action page, the lists are filled and the stored values added before UpdateData(false)
// selects them, and the states are set last from the check boxes.
bool CResponseMaintDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillActionCombo(m_pFollowOn, kActionsInUseSql, false);
    KeepValue(m_pFollowOn, m_detail.FollowOnAction);
    FillActionCombo(m_pOwner, kUserInitialsSql, false);
    KeepValue(m_pOwner, m_detail.FollowOnOwner);
    // Inserted after the stored owner has been added, so that the blank entry is first wherever
    // that owner was placed.
    m_pOwner->insertItem(0, QStringLiteral(" "));
    m_pOwner->setCurrentIndex(-1);
    UpdateData(false);
    if (m_bUpdate) {
        if (auto* edit = Item<QLineEdit>(IDC_RESPONSE))
            edit->setReadOnly(true);
        if (QWidget* inUse = GetDlgItem(IDC_IN_USE))
            inUse->setFocus();
    }
    UpdateStates();
    // By the usual dialog convention, false says that the focus has already been set, here to the
    // In Use box; true leaves the choice to the framework.
    return !m_bUpdate;
}

void CResponseMaintDlg::UpdateStates()
{
    const bool trigger = IsDlgButtonChecked(IDC_TRIGGER);
    EnableItem(IDC_FOLLOW_ON, trigger);
    EnableItem(IDC_OWNER, trigger);
}

// Works on the dialog's own m_detail. The page copies it into its list only after IDOK, so a
// cancelled dialog leaves the list as it was.
void CResponseMaintDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_RESPONSE, m_detail.Response);
    DDX_CheckBox(pDX, IDC_IN_USE, 0, m_detail.InUse);
    DDX_CheckBox(pDX, IDC_TRIGGER, 0, m_detail.TriggerFollowOnAction);
    // The first three fields travel in both directions through the DDX calls, while the combos
    // need a lookup to show a value and a trimmed read to fetch one.
    if (!pDX->m_bSaveAndValidate) {
        SelectValue(m_pFollowOn, m_detail.FollowOnAction);
        SelectValue(m_pOwner, m_detail.FollowOnOwner);
        return;
    }
    DDV_Required(pDX, IDC_RESPONSE, QStringLiteral("Response must be entered."));
    DDV_NoCharacters(pDX, IDC_RESPONSE, m_detail.Response, IDS_INVALID_CHARACTERS_SET);
    // A follow-on action or owner left selected under an unticked trigger is not kept.
    m_detail.FollowOnAction = m_detail.TriggerFollowOnAction ? ComboValue(m_pFollowOn) : QString();
    m_detail.FollowOnOwner = m_detail.TriggerFollowOnAction ? ComboValue(m_pOwner) : QString();
    if (m_detail.TriggerFollowOnAction && m_detail.FollowOnAction.isEmpty()) {
        pDX->PrepareCtrl(IDC_FOLLOW_ON);
        AfxMessageBox(kFollowOnRequired, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

bool CResponseMaintDlg::OnCommand(int id, int code)
{
    if (id == IDC_TRIGGER && code == BN_CLICKED) {
        UpdateStates();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

// ---- the sheet ------------------------------------------------------------------

CVXActionMaintSheet::CVXActionMaintSheet() : CMaintSheet(kActionMaintenanceTitle, nullptr)
{
    AddPage(&m_ActionPage);
    AddPage(&m_ResponsePage);
    // Both pages are members of the sheet, so neither pointer outlives the page it refers to. They
    // are set after the pages are constructed, so page constructors must not use them.
    m_ActionPage.m_pResponsePage = &m_ResponsePage;
    m_ResponsePage.m_pActionPage = &m_ActionPage;
}

void CVXActionMaintSheet::OnOK()
{
    if (m_ActionPage.IsCreated()) {
        // The checks that can refuse the save run before the base class starts writing. UpdateData
        // also refreshes m_action, which LacksResponses reads.
        if (!m_ActionPage.UpdateData(true))
            return;
        if (m_ActionPage.LacksResponses()) {
            AfxMessageBox(QStringLiteral("At least one response must be defined and in use."), MB_OK);
            return;
        }
    }
    // Discards a message left from an earlier attempt, so that the one read after the save belongs
    // to this save.
    m_ResponsePage.TakeWriteError();
    CMaintSheet::OnOK();
    if (const QString error = m_ResponsePage.TakeWriteError(); !error.isEmpty())
        AfxMessageBox(error, MB_ICONEXCLAMATION);
}

// Runs a sheet of its own for the call and returns true only when it was closed with IDOK. A set
// that is not a CBaseSet reaches the sheet as null.
bool CVXActionMaintSheet::DoAdd(CRecordset* set)
{
    CVXActionMaintSheet sheet;
    sheet.m_mode = ERecordMode::Add;
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    return sheet.DoModal() == IDOK;
}

bool CVXActionMaintSheet::DoUpdate(CRecordset* set)
{
    CVXActionMaintSheet sheet;
    sheet.m_mode = ERecordMode::Update;
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    return sheet.DoModal() == IDOK;
}

// ---- "Action Narrative" -----------------------------------------------------------

CVXActionNarrativeDlg::CVXActionNarrativeDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("Action Narrative"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Action:")},
        {IDC_ACTION, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, QStringLiteral("Cr&eation Narrative:")},
        {IDC_CREATION, ControlKind::MultiEdit, QString(), ControlOptions{.maxLength = 255}},
        {-1, ControlKind::Static, QStringLiteral("Cl&osing Narrative:")},
        {IDC_CLOSING, ControlKind::MultiEdit, QString(), ControlOptions{.maxLength = 255}},
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

bool CVXActionNarrativeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A closing narrative can be entered only once the action is closed.
    EnableItem(IDC_CLOSING, m_action.Closed);
    return true;
}

void CVXActionNarrativeDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ACTION, m_action.Action);
    DDX_Text(pDX, IDC_CREATION, m_action.CreationNarrative);
    DDX_Text(pDX, IDC_CLOSING, m_action.CloseNarrative);
    // The narrative columns hold 255 characters; nothing longer is cut off unseen.
    DDV_MaxChars(pDX, m_action.CreationNarrative, 255);
    DDV_MaxChars(pDX, m_action.CloseNarrative, 255);
}

// ---- the list -------------------------------------------------------------------

const RecordListSpec<CVXActionSet>& VXActionListSpec()
{
    using Set = CVXActionSet;
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // returned reference.
    static const RecordListSpec<Set> spec = ListOnColumns<Set>(
        {
            .command = 32939,
            .title = kActionMaintenanceTitle,
            .sortOrder = QStringLiteral("[Action]"),
            .editor =
                [](Set& set, ERecordMode mode, QWidget*) {
                    // The list calls one editor for both cases, and the mode selects whether the
                    // sheet adds a row or updates the current one.
                    return mode == ERecordMode::Add ? CVXActionMaintSheet::DoAdd(&set) : CVXActionMaintSheet::DoUpdate(&set);
                },
            .inUseChecks = {{QStringLiteral("SELECT [ID] FROM [Applicant_Action] WHERE [Action] = ?"), kActionListInUseMessage}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Action?"),
        },
        {
            Column(QStringLiteral("Action"), 30, TextColumn(&Set::m_Action)).Key(QStringLiteral("Action")),
            Column(QStringLiteral("In Use"), 0, YesNoColumn(&Set::m_InUse)),
        },
        QStringLiteral("validVXAction"));
    return spec;
}

// The narratives are edited inside the dialog and written only after OK. The caller's action is
// const and is not updated, and a failed write is reported to the user but not returned to the
// caller.
void VXEditNarratives(QWidget* parent, const CVXApplicantAction& action)
{
    CVXActionNarrativeDlg dialog(parent);
    dialog.SetAction(action);
    if (dialog.DoModal() != IDOK)
        return;
    const CResult result = CVXDatabase::UpdateActionNarratives(dialog.GetAction());
    if (!result)
        AfxMessageBox(result.Text(), MB_ICONEXCLAMATION);
}
