/*
 * Shows one user's record for adding or changing, checks what was entered and hands it back for
 * saving. The constructor builds the controls, then InitDialogData loads the profile choices and
 * the access rows. TransferRecord moves values between the record set and the dialog's members,
 * and DoDataExchange moves them between those members and the controls. The access list has no
 * such member: the control itself is the working copy, which Add and Delete change and a save
 * writes out through CDeptLoc.
 */
#include "UserDlg.h"

#include "app/ChangePasswordDlg.h"
#include "app/DeptLocDlg.h"
#include "app/UserList.h"
#include "framework/AppControls.h"
#include "framework/FilterEdits.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "session/DeptLoc.h"
#include "session/PasswordHash.h"
#include "session/ProfileSet.h"
#include "session/Session.h"
#include "session/UserSet.h"

#include <QLineEdit>

CUserDlg::CUserDlg(CUserSet* set, ERecordMode mode, QWidget* parent) : CBaseDialog(parent)
{
    m_pSet = set;
    m_mode = mode;
    setWindowTitle(QStringLiteral("User Maintenance"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&User ID:")},
        {IDC_USER_ID, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, QStringLiteral("&Password:")},
        {IDC_USER_PASSWORD, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50, .password = true}},
        {-1, ControlKind::Static, QStringLiteral("User &Name:")},
        {IDC_USER_NAME, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, QStringLiteral("P&rofile:")},
        {IDC_USER_PROFILE, ControlKind::Custom, QString(), ControlOptions{.sort = true},
         [this](QWidget* parent) {
             m_pProfileCombo = new CLookupCombo(parent);
             m_pProfileCombo->SetSorted(true);
             return m_pProfileCombo;
         }},
        {-1, ControlKind::Static, QStringLiteral("Security &Level:")},
        {IDC_USER_SECLEVEL, ControlKind::Custom, QString(), {}, [](QWidget* parent) { return new CNumericEdit(parent); }},
        {IDC_USER_SPIN,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* parent) {
             m_pSpin = new CUpDownCtrl(parent);
             return m_pSpin;
         }},
        {-1, ControlKind::Group, QStringLiteral("D&epartment/Location Access:")},
        {IDC_ACCESS_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* parent) {
             m_pAccessList = new CListCtrlEX(parent);
             return m_pAccessList;
         }},
        {-1,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* parent) {
             return NewNoteText(parent,
                                QStringLiteral("Use the department/location access to allow access to specific "
                                               "department/location combinations. Use <<ALL>> to allow access to all "
                                               "departments/locations and <<BLANK>> for blank departments/locations."));
         }},
        {IDC_ACCESS_ADD, ControlKind::Button, QStringLiteral("&Add...")},
        {IDC_ACCESS_DELETE, ControlKind::Button, QStringLiteral("&Delete")},
        {IDOK, ControlKind::DefButton, QStringLiteral("&Save")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("&Cancel")},
    });
    // Item finds a control only after AddControls has made it, and m_pSpin is set in there too, so
    // these calls must come last.
    MakeUpperCase(Item<QLineEdit>(IDC_USER_ID));
    // The sign-on window capitalises its password edit as well. A password hashed here in mixed
    // case could not be typed there.
    MakeUpperCase(Item<QLineEdit>(IDC_USER_PASSWORD));
    m_pSpin->SetBuddy(Item<QLineEdit>(IDC_USER_SECLEVEL));
}

// The downcast holds because the constructor takes a CUserSet and stores that same pointer in
// m_pSet.
CUserSet* CUserDlg::UserSet() const
{
    return static_cast<CUserSet*>(m_pSet);
}

// False while adding, whatever the set holds, so a new record's controls stay enabled. The test
// reads the set and not the edit, and so does not change as the user types.
bool CUserDlg::IsAdminRecord() const
{
    return !IsAdding() && UserSet() && IsAdminUser(UserSet()->m_Initials);
}

void CUserDlg::InitDialogData()
{
    // TransferRecord leaves m_strProfile empty for ADMIN, so the combo gets an empty entry for it.
    if (IsAdminRecord())
        m_pProfileCombo->AddString(QString());
    CProfileSet profiles;
    m_pProfileCombo->FillFromSetColumn(&profiles, &profiles.m_Profile, 0, QString(), false, true);
    m_pAccessList->SetColumns(QStringLiteral("Department    ,Location     ,"));
    // A new user starts with one row, kAllCode in both columns, which gives access everywhere
    // until it is changed.
    if (IsAdding()) {
        m_pAccessList->SetItemString(0, 0, kAllCode, ListCellType::String);
        m_pAccessList->SetItemString(0, 1, kAllCode, ListCellType::String);
        m_pAccessList->SelectItem(0);
    } else {
        CDeptLoc rows;
        if (CDeptLoc::OpenForUser(&rows, UserSet()->m_Initials, CRecordset::dynaset, CRecordset::readOnly)) {
            for (int row = 0; !rows.IsEOF(); ++row, rows.MoveNext()) {
                m_pAccessList->SetItemString(row, 0, rows.m_DeptCode, ListCellType::String);
                m_pAccessList->SetItemString(row, 1, rows.m_LocCode, ListCellType::String);
            }
            m_pAccessList->SelectItem(0);
        }
    }
    // The same limits as DDV_MinMaxInt in DoDataExchange: change both together. The range here
    // governs the spin button, while the check there also catches a number typed into the edit,
    // such as 1000.
    m_pSpin->SetRange(0, 999);
    UpdateDeleteButton();
    if (IsAdminRecord()) {
        for (int id : {IDC_ACCESS_DELETE, IDC_ACCESS_ADD, IDC_USER_PROFILE, IDC_USER_SECLEVEL, IDC_USER_SPIN})
            EnableItem(id, false);
    }
}

// Run this after every change to the number of rows. It tests for ADMIN itself, so that a later
// call cannot enable the button again for that record.
void CUserDlg::UpdateDeleteButton()
{
    EnableItem(IDC_ACCESS_DELETE, m_pAccessList->GetItemCount() > 0 && !IsAdminRecord());
}

void CUserDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_USER_ID, m_strUserID);
    DDV_MaxChars(pDX, m_strUserID, 50);
    DDX_Text(pDX, IDC_USER_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, 50);
    DDX_Text(pDX, IDC_USER_NAME, m_strUserName);
    DDV_MaxChars(pDX, m_strUserName, 50);
    DDX_Text(pDX, IDC_USER_SECLEVEL, m_nSecLevel);
    DDV_MinMaxInt(pDX, m_nSecLevel, 0, 999);
    DDV_Required(pDX, IDC_USER_ID, kUserIdRequiredMessage);
    // An existing user's password stays as it is when the edit is left empty.
    if (IsAdding())
        DDV_Required(pDX, IDC_USER_PASSWORD, kPasswordRequiredMessage);
    DDV_NoCharacters(pDX, IDC_USER_ID, m_strUserID, IDS_INVALID_CHARACTERS_SET);
    DDV_NoCharacters(pDX, IDC_USER_PASSWORD, m_strPassword, IDS_INVALID_CHARACTERS_SET);
    DDV_Required(pDX, IDC_USER_NAME, kUserNameRequiredMessage);
    DDX_CodeCombo(pDX, IDC_USER_PROFILE, 0, m_strProfile);
    // Relies on m_strUserID having been read from its edit earlier in this same pass. With no
    // profile chosen, a user ID of CLERK1 is stopped here, while ADMIN goes through.
    if (pDX->m_bSaveAndValidate && m_strProfile.isEmpty() && !IsAdminUser(m_strUserID)) {
        pDX->PrepareCtrl(IDC_USER_PROFILE);
        AfxMessageBox(kProfileRequiredMessage, MB_OK);
        pDX->Fail();
    }
}

// With bSave false, copies the record to the window. With bSave true, it works in a fixed order:
// the entries, the right to maintain users, the rules of CheckUserMaintenance, and only then the
// set and the access rows. A refusal in the first three steps leaves both the set and the database
// untouched.
bool CUserDlg::TransferRecord(bool bSave)
{
    CUserSet* set = UserSet();
    if (!bSave) {
        m_strUserID = set->m_Initials;
        m_strPassword.clear();
        m_strUserName = set->m_UserName;
        // ADMIN's profile and level are not loaded, so the members keep their initial empty string
        // and 0. The save below skips the same two fields; without that matching test it would
        // write these blanks over the stored values.
        if (!IsAdminUser(m_strUserID)) {
            m_strProfile = set->m_Profile;
            m_nSecLevel = set->m_SecLevel;
        }
        UpdateData(false);
        return true;
    }

    if (!UpdateData(true))
        return false;
    // Checked where the save runs, not only where the window is opened.
    if (!Session().May("User")) {
        AfxMessageBox(kNoAccessMessage, MB_ICONEXCLAMATION);
        return false;
    }
    CUserMaintenanceCase change;
    change.maintainer = Session().UserInitials();
    change.maintainerLevel = Session().SecurityLevel();
    change.adding = IsAdding();
    change.originalUserId = IsAdding() ? QString() : set->m_Initials;
    change.userId = m_strUserID;
    change.securityLevel = m_nSecLevel;
    const CUserMaintenanceVerdict verdict = CheckUserMaintenance(change);
    // An empty message means the change is allowed; otherwise the verdict also names the control
    // to return to.
    if (!verdict.message.isEmpty()) {
        AfxMessageBox(verdict.message, MB_ICONEXCLAMATION);
        if (QWidget* w = GetDlgItem(verdict.control))
            w->setFocus();
        return false;
    }

    set->m_Initials = m_strUserID;
    if (!m_strPassword.isEmpty()) {
        const QString hash = HashPassword(m_strPassword);
        // An empty hash counts as a failure and ends the save before m_Password is assigned, so
        // the old hash is not replaced by nothing.
        if (hash.isEmpty()) {
            AfxMessageBox(kPasswordNotChangedMessage, MB_OK);
            return false;
        }
        set->m_Password = hash;
    }
    set->m_UserName = m_strUserName;
    if (!IsAdminUser(m_strUserID)) {
        set->m_Profile = m_strProfile;
        set->m_SecLevel = m_nSecLevel;
    }

    // The stored rows are replaced as a whole. If a user had two rows and one was added in the
    // list, two are deleted and three written; without the delete, the two old rows would be added
    // a second time.
    if (!CDeptLoc::DeleteForUser(m_strUserID))
        return false;
    for (int row = 0; row < m_pAccessList->GetItemCount(); ++row) {
        if (!CDeptLoc::AddRow(m_strUserID, m_pAccessList->GetItemText(row, 0), m_pAccessList->GetItemText(row, 1)))
            return false;
    }
    return true;
}

// The access rows are stored under the user ID, so it stays visible but cannot be edited. Focus
// moves on to the password edit.
void CUserDlg::LockKeyFields()
{
    if (auto* edit = Item<QLineEdit>(IDC_USER_ID))
        edit->setReadOnly(true);
    if (QWidget* password = GetDlgItem(IDC_USER_PASSWORD))
        password->setFocus();
}

bool CUserDlg::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return false;
    if (id == IDC_ACCESS_ADD) {
        OnAddAccess();
        return true;
    }
    if (id == IDC_ACCESS_DELETE) {
        OnDeleteAccess();
        return true;
    }
    return false;
}

// An accepted pair is written at row 0. The first row is selected afterwards even when the dialog
// was cancelled.
void CUserDlg::OnAddAccess()
{
    CDeptLocDlg dialog(this);
    dialog.m_pAccessList = m_pAccessList;
    if (dialog.DoModal() == IDOK) {
        m_pAccessList->SetItemString(0, 0, dialog.m_strDeptCode, ListCellType::String);
        m_pAccessList->SetItemString(0, 1, dialog.m_strLocCode, ListCellType::String);
    }
    m_pAccessList->SelectItem(0);
    UpdateDeleteButton();
}

// Changes only the list: the stored row stays until the window is saved, so cancelling the window
// keeps it.
void CUserDlg::OnDeleteAccess()
{
    const int row = m_pAccessList->GetSelectedItem();
    if (row < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return;
    }
    if (AfxMessageBox(kDeleteAccessQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    m_pAccessList->DeleteItem(row);
    // Selects the row above the deleted one: after row 3 goes, row 2 is selected. After row 0
    // goes, the selection stays at 0, where the next row has moved up.
    m_pAccessList->SelectItem(row > 0 ? row - 1 : 0);
    UpdateDeleteButton();
}
