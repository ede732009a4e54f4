/*
 * Edits one access profile: its code and description, a list of general settings and a list of
 * restricted note categories. TransferRecord moves the data both ways: the two texts pass through
 * members that DoDataExchange exchanges with the edits, while the check lists are read and written
 * directly. ProfileSettingRules works on a vector of states that ReadStates takes from the
 * settings list and WriteStates puts back. Both lists must be filled before a record is loaded,
 * since loading walks their rows.
 */
#include "ProfileDlg.h"

#include "framework/AppControls.h"
#include "framework/RecordExchange.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "session/CodeColumnSet.h"
#include "session/DeptLoc.h"
#include "session/NotesProfile.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

#include <QLineEdit>
#include <QSignalBlocker>

CProfileDlg::CProfileDlg(CProfileSet* set, ERecordMode mode, QWidget* parent) : CBaseDialog(parent)
{
    m_pSet = set;
    m_mode = mode;
    setWindowTitle(QStringLiteral("Access Profile Maintenance"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Profile:")},
        {IDC_PROFILE_CODE, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, QStringLiteral("&Description:")},
        {IDC_PROFILE_DESC, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Group, QStringLiteral("&General Settings:")},
        {IDC_PROFILE_SETTINGS,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* parent) {
             m_pSettings = new CCheckListBox(parent);
             return m_pSettings;
         }},
        {-1, ControlKind::Group, QStringLiteral("&Restricted Notes:")},
        {IDC_PROFILE_NOTES,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* parent) {
             m_pNotes = new CCheckListBox(parent);
             return m_pNotes;
         }},
        {IDC_PROFILE_SETTING_TEXT,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* parent) { return NewNoteText(parent, QString()); }},
        {-1,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* parent) {
             return NewNoteText(parent,
                                QStringLiteral("The access profile maintenance allows you to define which areas of the "
                                               "system a user has access to.\n\nUse the general setting to restrict "
                                               "access to particular options.\n\nUse the notes restriction facility to "
                                               "restrict access to certain types of notes."));
         }},
        {IDOK, ControlKind::DefButton, QStringLiteral("&Save")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("&Cancel")},
    });
    MakeUpperCase(Item<QLineEdit>(IDC_PROFILE_CODE));
    MakeUpperCase(Item<QLineEdit>(IDC_PROFILE_DESC));
    // Has to follow AddControls, whose factory above sets m_pSettings.
    connect(m_pSettings, &QListWidget::currentRowChanged, this, [this] { OnSelChangeSettings(); });
}

CProfileSet* CProfileDlg::ProfileSet() const
{
    return static_cast<CProfileSet*>(m_pSet);
}

void CProfileDlg::InitDialogData()
{
    // Rows go in the order of ProfileSettingItems, so a row number is also the index of its item
    // and of its state.
    for (const CProfileSettingItem& item : ProfileSettingItems())
        m_pSettings->AddString(QString::fromLatin1(item.caption));
    CCodeColumnSet categories(QStringLiteral("[v-NotesCat]"), QStringLiteral("[keyfield]"));
    OrderAsWritten(&categories);
    // If the categories cannot be opened, the list stays empty and the dialog goes on without
    // them.
    if (CBaseSet::OpenSet(QString(), &categories, CRecordset::dynaset, CRecordset::readOnly)) {
        for (; !categories.IsEOF(); categories.MoveNext())
            m_pNotes->AddString(categories.m_strCode);
    }
}

bool CProfileDlg::OnInitDialog()
{
    const bool result = CBaseDialog::OnInitDialog();
    {
        // The start runs the selection rules itself, once.
        const QSignalBlocker blocker(m_pSettings);
        m_pSettings->setCurrentRow(0);
    }
    m_pSettings->SetThreeState(true);
    std::vector<CSettingState> states = ReadStates();
    ProfileSettingRules::OnStart(states);
    WriteStates(states);
    // The handler of the blocked signal would have set this text, so the first row's description
    // is put in by hand.
    SetDlgItemText(IDC_PROFILE_SETTING_TEXT, ProfileSettingItems().front().description);
    return result;
}

std::vector<CSettingState> CProfileDlg::ReadStates() const
{
    std::vector<CSettingState> states(m_pSettings->count());
    for (int i = 0; i < m_pSettings->count(); ++i)
        states[i] = {m_pSettings->GetCheck(i), m_pSettings->IsEnabled(i)};
    return states;
}

void CProfileDlg::WriteStates(const std::vector<CSettingState>& states)
{
    // Three-state mode is on during the write whatever the list had before, and is put back at the
    // end.
    const bool threeState = m_pSettings->IsThreeState();
    m_pSettings->SetThreeState(true);
    // The shorter of the two sets the end: with 10 rows and 8 states, rows 8 and 9 keep what they
    // had.
    for (int i = 0; i < m_pSettings->count() && i < static_cast<int>(states.size()); ++i) {
        m_pSettings->SetCheck(i, states[i].state);
        m_pSettings->Enable(i, states[i].enabled);
    }
    m_pSettings->SetThreeState(threeState);
}

void CProfileDlg::OnSelChangeSettings()
{
    CWaitCursor wait;
    const int selected = m_pSettings->currentRow();
    // The row is -1 when nothing is current, and must not reach the at() below.
    if (selected < 0)
        return;
    // The rules get the whole list and not just the chosen row, so one choice can change the check
    // or the enabling of others.
    std::vector<CSettingState> states = ReadStates();
    ProfileSettingRules::OnSelChange(states, selected);
    WriteStates(states);
    SetDlgItemText(IDC_PROFILE_SETTING_TEXT, ProfileSettingItems().at(selected).description);
}

void CProfileDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_PROFILE_CODE, m_strProfile);
    // The same 50 as the edit's maxLength in the constructor; change the two together.
    DDV_MaxChars(pDX, m_strProfile, 50);
    DDX_Text(pDX, IDC_PROFILE_DESC, m_strDescription);
    DDV_MaxChars(pDX, m_strDescription, 50);
    DDV_Required(pDX, IDC_PROFILE_CODE, kProfileCodeRequiredMessage);
    DDV_NoCharacters(pDX, IDC_PROFILE_CODE, m_strProfile, IDS_INVALID_CHARACTERS_SET);
    DDV_Required(pDX, IDC_PROFILE_DESC, kProfileDescRequiredMessage);
}

bool CProfileDlg::TransferRecord(bool bSave)
{
    CProfileSet* set = ProfileSet();
    if (!bSave) {
        m_strProfile = set->m_Profile;
        m_strDescription = set->m_ProfileDesc;
        WriteStates(ProfileSettingRules::LoadStates(*set));
        for (int i = 0; i < m_pNotes->count(); ++i) {
            CNotesProfile notes;
            notes.m_params = {m_strProfile, m_pNotes->item(i)->text()};
            // The row's existence alone means restricted; its fields are not looked at. Twelve
            // categories make twelve queries.
            const bool restricted = CBaseSet::OpenSet(QStringLiteral("[v-notesprofile] where [v-notesprofile].profile = ? and "
                                                                     "[v-notesprofile].notescat = ?"),
                                                      &notes, CRecordset::dynaset, CRecordset::readOnly)
                && !notes.IsEOF();
            m_pNotes->SetCheck(i, restricted ? 1 : 0);
        }
        UpdateData(false);
        return true;
    }

    // The set and the notes rows stay untouched until the edits have passed their checks and the
    // user's right is confirmed.
    if (!UpdateData(true))
        return false;
    // Checked where the save runs, not only where the window is opened.
    if (!Session().May("ProfileMaint")) {
        AfxMessageBox(kNoAccessMessage, MB_ICONEXCLAMATION);
        return false;
    }
    set->m_Profile = m_strProfile;
    set->m_ProfileDesc = m_strDescription;
    ProfileSettingRules::SaveStates(ReadStates(), *set);

    // The notes rows are replaced as a whole: with A and B stored and B and C checked, A and B are
    // deleted, then B and C added.
    CNotesProfile old;
    old.m_params = {m_strProfile};
    if (!CBaseSet::OpenSet(QStringLiteral("[v-notesprofile] where [v-notesprofile].profile = ?"), &old, CRecordset::dynaset,
                           CRecordset::none))
        return false;
    for (; !old.IsEOF(); old.MoveNext()) {
        if (!old.SafeDelete())
            return false;
    }
    CNotesProfile added;
    // The condition matches no row: this set is opened just to add to.
    if (!CBaseSet::OpenSet(QStringLiteral("[v-notesprofile] where 1 = 0"), &added, CRecordset::dynaset, CRecordset::none))
        return false;
    for (int i = 0; i < m_pNotes->count(); ++i) {
        if (m_pNotes->GetCheck(i) != 1)
            continue;
        try {
            added.AddNew();
        } catch (const CDBException&) {
            return false;
        }
        added.m_Profile = m_strProfile;
        added.m_NotesCat = m_pNotes->item(i)->text();
        if (!added.SafeUpdate())
            return false;
    }
    return true;
}

void CProfileDlg::LockKeyFields()
{
    // A save finds the old notes rows by the code on the screen, so a changed code would leave
    // those under the former one in place.
    if (auto* edit = Item<QLineEdit>(IDC_PROFILE_CODE))
        edit->setReadOnly(true);
}
