/*
 * Runs two pages of the employee window, one for leaving and one for bank details. Each
 * constructor builds its template and declares its fields, OnInitDialog fills the controls and
 * then applies the user's profile, and DoDataExchange moves values between the controls and the
 * page's own row. On the leaving page the left tick governs the other controls, the checks on the
 * date and what saving does to job, pay and absence records. Saving hands the page's row to the
 * document through the base class, and values entered on other pages are read through the
 * document.
 */
#include "EmpPage15.h"

#include "employee/AbsenceSet.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpSet.h"
#include "employee/EmployeeFields.h"
#include "employee/EmployeeMessages.h"
#include "framework/RecordExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "platform/ui/Validators.h"
#include "session/Session.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The strings are registered before LoadString asks for the tab's title. Only controls without a
// column are placed by hand; AddEmployeeFields adds those of the declared fields.
CDlgTemplate LeaverTemplate()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CEmpPage15::IDD, LoadString(IDS_TAB_LEAVER), 330, 200);
    t.Add(CEmpPage15::IDC_LEAVER_GROUP, ControlKind::Group, QRect(5, 4, 320, 190), QStringLiteral("Leaver Details:"))
        .Add(CEmpPage15::IDC_DATE_LEFT_BUTTON, ControlKind::Button, QRect(122, 32, 14, 12), QStringLiteral("..."))
        .Add(kNoId, ControlKind::Static, QRect(12, 80, 54, 8), QStringLiteral("N&otes:"));
    AddEmployeeFields(t, EEmpPage::Leaver);
    return t;
}

// The upper group ends at 4 + 90 = 94 and the lower one starts at 98, so changing a height means
// moving what lies below it.
CDlgTemplate BankTemplate()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CEmpPage16::IDD, LoadString(IDS_TAB_BANK), 330, 200);
    t.Add(CEmpPage16::IDC_BANK_GROUP, ControlKind::Group, QRect(5, 4, 320, 90), QStringLiteral("Bank Details:"))
        .Add(CEmpPage16::IDC_ACCOUNT_GROUP, ControlKind::Group, QRect(5, 98, 320, 62), QStringLiteral("Account Details:"));
    AddEmployeeFields(t, EEmpPage::Bank);
    return t;
}

} // namespace

// ---- CEmpPage15 ---------------------------------------------------------------------------

CEmpPage15::CEmpPage15(QWidget* parent) : CEmpPageBase(LeaverTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_LEAVER));
    DeclareFields(EEmpPage::Leaver);
}

bool CEmpPage15::OnInitDialog()
{
    {
        // The reasons are listed before UpdateData(false) loads the row, so that the stored code
        // can be found in the list. The block ends the wait cursor once loading is done.
        CWaitCursor wait;
        CEmpPageBase::OnInitDialog();
        FillCodeCombo(Item<QComboBox>(IDC_REASON), QStringLiteral("[v-leavereas]"));
        UpdateData(false);
    }
    // This follows the load because the exchange sets some of the same controls through
    // EnableLeavingControls.
    ApplyProfileReadOnly(Session().PageAccess(&CProfileSet::m_Leaver));
    m_bControlsLocked = true;
    return true;
}

void CEmpPage15::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    ExchangeFields(pDX);
    const CEmpSet& row = Fields().Row();
    // A leaver needs the date they left.
    if (pDX->m_bSaveAndValidate && row.m_left && row.m_dateleft.isEmpty()) {
        // The control is named before the message, so that the failed exchange can return the user
        // to it.
        pDX->PrepareEditCtrl(IDC_DATE_LEFT);
        AfxMessageBox(kInvalidDateMessage, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    // The page's own tick is the employee's left flag while the window shows this page.
    EnableLeavingControls(row.m_left);
    // The date commenced comes from the document, which prefers what is now typed on its page to
    // the stored column. With 01/06/2020 commenced, 31/05/2020 as date left is refused. Without a
    // document the comparison is skipped.
    if (pDX->m_bSaveAndValidate && row.m_left) {
        const CEmpDoc* doc = GetEmpDoc();
        if (doc && IsDateLeftBeforeCommenced(row.m_dateleft, doc->GetDateCommenced())) {
            pDX->PrepareCtrl(IDC_DATE_LEFT);
            AfxMessageBox(kBeforeJoinDateMessage, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
    ExchangeEmpUserFields(*this, pDX);
}

void CEmpPage15::EnableLeavingControls(bool left)
{
    SetEditReadOnly(IDC_DATE_LEFT, !left);
    SetEditReadOnly(IDC_NOTES, !left);
    for (int id : {IDC_REEMPLOY, IDC_REASON, IDC_DATE_LEFT_BUTTON})
        EnableControl(id, left);
}

// The tick is read from the control, since the page's row keeps the old value until the next
// exchange. The message about reporting employees only informs: the tick stays, and leavers among
// those employees are not counted.
void CEmpPage15::OnLeft()
{
    MarkEmployeeChangedAfterInit();
    const bool left = IsDlgButtonChecked(IDC_LEFT) != 0;
    EnableLeavingControls(left);
    if (left && CEmpDoc::HasReportingEmployees(DocEmployeeId(), false))
        AfxMessageBox(kReportedToMessage, MB_OK);
}

void CEmpPage15::OnDateLeftButton()
{
    RunCalendar(IDC_DATE_LEFT);
}

// The questions about open records come before the page's values reach the document, and answering
// No to them does not stop the save.
void CEmpPage15::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    const CEmpSet& row = Fields().Row();
    if (row.m_left) {
        CloseOpenJobAndPay(row.m_dateleft);
        CloseOpenEndedAbsence(row.m_dateleft);
        WarnOpenDiaryActions();
    }
    CEmpPageBase::SaveToRecord();
    // What goes with leaving is kept only for a leaver.
    CEmpSet& set = doc->m_set;
    // This must come after the base class has saved, or the page's values would overwrite the
    // cleared ones. Unticking left for someone with a date left of 31/03/2024 thus empties the
    // date, reason, notes and re-employ flag.
    if (!set.m_left) {
        set.m_dateleft.clear();
        set.m_leavereas.clear();
        set.m_reemploy = false;
        set.m_leavenotes.clear();
    }
}

// One answer covers both job and pay, and No leaves both open. The closing itself is done by the
// global function of the same name, so the leading :: is needed to keep this method from calling
// itself.
void CEmpPage15::CloseOpenJobAndPay(const QString& dateLeft)
{
    const long empId = DocEmployeeId();
    const OpenHistory open = FindOpenJobAndPay(empId);
    if (!open.job && !open.pay)
        return;
    if (AfxMessageBox(LoadString(IDS_OPEN_HISTORY_QUESTION), MB_YESNO) != IDYES)
        return;
    ::CloseOpenJobAndPay(empId, dateLeft);
}

void CEmpPage15::CloseOpenEndedAbsence(const QString& dateLeft)
{
    const long empId = DocEmployeeId();
    const std::optional<QString> start = FindOpenEndedAbsence(empId);
    if (!start)
        return;
    // The start of the absence and the date left decide which question is put: removing the
    // absence altogether, or ending it on the date left. No leaves it open in either case.
    if (OfferForOpenEndedAbsence(*start, dateLeft) == OpenAbsenceOffer::Delete) {
        if (AfxMessageBox(kDeleteLateAbsenceQuestion, MB_YESNO) == IDYES)
            DeleteOpenEndedAbsence(empId, *start);
    } else if (AfxMessageBox(kEndAbsenceQuestion, MB_YESNO) == IDYES) {
        CAbsenceSet::CloseOpenEnded(empId, dateLeft);
    }
}

void CEmpPage15::WarnOpenDiaryActions()
{
    if (HasOpenDiaryActions(DocEmployeeId()))
        AfxMessageBox(kOpenDiaryActionsMessage, MB_ICONEXCLAMATION);
}

std::optional<QVariant> CEmpPage15::EnteredValue(const QString& field) const
{
    return DeclaredValue(field);
}

bool CEmpPage15::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_LEFT) {
        OnLeft();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_DATE_LEFT_BUTTON) {
        OnDateLeftButton();
        return true;
    }
    return CEmpPageBase::OnCommand(id, code);
}

// ---- CEmpPage16 ---------------------------------------------------------------------------

CEmpPage16::CEmpPage16(QWidget* parent) : CEmpPageBase(BankTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_BANK));
    DeclareFields(EEmpPage::Bank);
}

bool CEmpPage16::OnInitDialog()
{
    CEmpPageBase::OnInitDialog();
    const CEmpDoc* doc = GetEmpDoc();
    // A new employee gets an account name made from the title and names as entered so far; an
    // existing one keeps the stored name. It goes into both the row and the control, because the
    // next saving exchange reads the control and would otherwise bring back the old text.
    if (doc && IsNewEmployee()) {
        Fields().Row().m_BankAccountName = AccountNameFor(doc->GetTitle(), doc->GetFirstname(), doc->GetSurname());
        SetDlgItemText(IDC_ACCOUNT_NAME, Fields().Row().m_BankAccountName);
    }
    if (ApplyProfileReadOnly(Session().PageAccess(&CProfileSet::m_Bank)))
        EnableItem(IDC_SORT_CODE, false);
    m_bControlsLocked = true;
    return true;
}

void CEmpPage16::DoDataExchange(CDataExchange* pDX)
{
    // The guard is declared first so that it covers the whole exchange, user fields included.
    const CLoadGuard loading(this, pDX);
    ExchangeFields(pDX);
    ExchangeEmpUserFields(*this, pDX);
}
