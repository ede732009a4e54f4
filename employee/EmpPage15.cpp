#include "EmpPage15.h"

#include "employee/AbsenceSet.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpSet.h"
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

CDlgTemplate LeaverTemplate()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CEmpPage15::IDD, LoadString(IDS_TAB_LEAVER), 330, 200);
    t.Add(CEmpPage15::IDC_LEAVER_GROUP, ControlKind::Group, QRect(5, 4, 320, 190), QStringLiteral("Leaver Details:"))
        .Add(CEmpPage15::IDC_LEFT, ControlKind::Check, QRect(12, 16, 60, 10), QStringLiteral("&Left"))
        .Field(kNoId, QStringLiteral("D&ate Left:"), 12, 32, 58, CEmpPage15::IDC_DATE_LEFT, ControlKind::Custom, 50, {},
               MaskEditFactory(IDS_DATE_MASK))
        .Add(CEmpPage15::IDC_DATE_LEFT_BUTTON, ControlKind::Button, QRect(122, 32, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("Reaso&n:"), 12, 48, 58, CEmpPage15::IDC_REASON, ControlKind::Custom, 120, {},
               LookupComboFactory(), 80)
        .Add(CEmpPage15::IDC_REEMPLOY, ControlKind::Check, QRect(12, 64, 60, 10), QStringLiteral("R&eemploy"))
        .Add(kNoId, ControlKind::Static, QRect(12, 80, 54, 8), QStringLiteral("N&otes:"))
        .Add(CEmpPage15::IDC_NOTES, ControlKind::MultiEdit, QRect(12, 92, 306, 96));
    return t;
}

CDlgTemplate BankTemplate()
{
    RegisterEmpPageStrings();
    const auto edit = ControlKind::Edit;
    CEmpPageTemplate t(CEmpPage16::IDD, LoadString(IDS_TAB_BANK), 330, 200);
    t.Add(CEmpPage16::IDC_BANK_GROUP, ControlKind::Group, QRect(5, 4, 320, 90), QStringLiteral("Bank Details:"))
        .Field(kNoId, QStringLiteral("Na&me:"), 12, 16, 58, CEmpPage16::IDC_BANK_NAME, edit, 200, ControlOptions{.maxLength = 50})
        .Field(kNoId, QStringLiteral("Addr&ess:"), 12, 32, 58, CEmpPage16::IDC_BANK_ADDRESS1, edit, 150, ControlOptions{.maxLength = 35})
        .Add(CEmpPage16::IDC_BANK_ADDRESS2, edit, QRect(70, 46, 150, 12), QString(), ControlOptions{.maxLength = 35})
        .Add(CEmpPage16::IDC_BANK_ADDRESS3, edit, QRect(70, 60, 150, 12), QString(), ControlOptions{.maxLength = 35})
        .Field(kNoId, QStringLiteral("&Postcode:"), 12, 76, 58, CEmpPage16::IDC_BANK_POSTCODE, edit, 60, ControlOptions{.maxLength = 10})
        .Add(CEmpPage16::IDC_ACCOUNT_GROUP, ControlKind::Group, QRect(5, 98, 320, 62), QStringLiteral("Account Details:"))
        .Field(kNoId, QStringLiteral("&Sort Code:"), 12, 110, 58, CEmpPage16::IDC_SORT_CODE, ControlKind::Custom, 50, {},
               MaskEditFactory(IDS_SORT_CODE_MASK))
        .Field(kNoId, QStringLiteral("&Account Code:"), 12, 126, 58, CEmpPage16::IDC_ACCOUNT_CODE, edit, 90, ControlOptions{.maxLength = 15})
        .Field(kNoId, QStringLiteral("Acc&ount Name:"), 12, 142, 58, CEmpPage16::IDC_ACCOUNT_NAME, edit, 200);
    return t;
}

} // namespace

// ---- CEmpPage15 ---------------------------------------------------------------------------

CEmpPage15::CEmpPage15(QWidget* parent) : CEmpPageBase(LeaverTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_LEAVER));
}

bool CEmpPage15::OnInitDialog()
{
    {
        CWaitCursor wait;
        CEmpPageBase::OnInitDialog();
        FillCodeCombo(Item<QComboBox>(IDC_REASON), QStringLiteral("[v-leavereas]"));
        UpdateData(false);
    }
    ApplyProfileReadOnly(Session().PageAccess(&CProfileSet::m_Leaver));
    m_bControlsLocked = true;
    return true;
}

void CEmpPage15::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    DDX_CodeCombo(pDX, IDC_REASON, 0, m_strReason);
    DDX_CheckBox(pDX, IDC_LEFT, 0, m_bLeft);
    DDX_Date(pDX, IDC_DATE_LEFT, m_strDateLeft, kInvalidDateMessage, m_bLeft, true);
    DDX_CheckBox(pDX, IDC_REEMPLOY, 0, m_bReemploy);
    // The page's own tick is the employee's left flag while the window shows this page.
    EnableLeavingControls(m_bLeft);
    if (pDX->m_bSaveAndValidate && m_bLeft) {
        const CEmpDoc* doc = GetEmpDoc();
        if (doc && IsDateLeftBeforeCommenced(m_strDateLeft, doc->GetDateCommenced())) {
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

void CEmpPage15::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    if (m_bLeft) {
        CloseOpenJobAndPay(m_strDateLeft);
        CloseOpenEndedAbsence(m_strDateLeft);
        WarnOpenDiaryActions();
    }
    CEmpSet& set = doc->m_set;
    set.m_left = m_bLeft;
    set.m_dateleft = m_bLeft ? m_strDateLeft : QString();
    set.m_leavereas = m_bLeft ? m_strReason : QString();
    set.m_reemploy = m_bLeft && m_bReemploy;
    set.m_leavenotes = m_bLeft ? m_strNotes : QString();
}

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

void CEmpPage15::LoadFromRecord(CEmpDoc* document)
{
    CEmpPageBase::LoadFromRecord(document);
    if (!document)
        return;
    const CEmpSet& set = document->m_set;
    m_bLeft = set.m_left;
    m_bReemploy = set.m_reemploy;
    m_strReason = set.m_leavereas;
    m_strNotes = set.m_leavenotes;
    m_strDateLeft = set.m_dateleft;
}

std::optional<QVariant> CEmpPage15::EnteredValue(const QString& field) const
{
    if (field == u"dateleft")
        return m_strDateLeft;
    if (field == u"left")
        return m_bLeft;
    return std::nullopt;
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
    if ((code == EN_CHANGE && (id == IDC_DATE_LEFT || id == IDC_NOTES)) || (code == CBN_SELCHANGE && id == IDC_REASON)
        || (code == BN_CLICKED && id == IDC_REEMPLOY)) {
        MarkEmployeeChangedAfterInit();
        return true;
    }
    return CEmpPageBase::OnCommand(id, code);
}

// ---- CEmpPage16 ---------------------------------------------------------------------------

CEmpPage16::CEmpPage16(QWidget* parent) : CEmpPageBase(BankTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_BANK));
    MakeUpperCase(Item<QLineEdit>(IDC_BANK_POSTCODE));
}

bool CEmpPage16::OnInitDialog()
{
    CEmpPageBase::OnInitDialog();
    const CEmpDoc* doc = GetEmpDoc();
    if (doc && IsNewEmployee()) {
        m_strAccountName = AccountNameFor(doc->GetTitle(), doc->GetFirstname(), doc->GetSurname());
        SetDlgItemText(IDC_ACCOUNT_NAME, m_strAccountName);
    }
    if (ApplyProfileReadOnly(Session().PageAccess(&CProfileSet::m_Bank)))
        EnableItem(IDC_SORT_CODE, false);
    m_bControlsLocked = true;
    return true;
}

void CEmpPage16::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    auto text = [pDX](int id, QString& value, int maxChars) {
        DDX_Text(pDX, id, value);
        if (maxChars > 0)
            DDV_MaxChars(pDX, value, maxChars);
    };
    text(IDC_ACCOUNT_CODE, m_strAccountCode, 15);
    text(IDC_BANK_ADDRESS1, m_strAddress1, 35);
    text(IDC_BANK_ADDRESS2, m_strAddress2, 35);
    text(IDC_BANK_ADDRESS3, m_strAddress3, 35);
    text(IDC_BANK_POSTCODE, m_strPostcode, 10);
    DDX_MaskEdit(pDX, IDC_SORT_CODE, m_strSortCode);
    text(IDC_BANK_NAME, m_strBankName, 50);
    text(IDC_ACCOUNT_NAME, m_strAccountName, 0);
    ExchangeEmpUserFields(*this, pDX);
}

void CEmpPage16::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    CEmpSet& set = doc->m_set;
    set.m_bankname = m_strBankName;
    set.m_bankadd1 = m_strAddress1;
    set.m_bankadd2 = m_strAddress2;
    set.m_bankadd3 = m_strAddress3;
    set.m_bankpost = m_strPostcode;
    set.m_banksort = m_strSortCode;
    set.m_bankacc = m_strAccountCode;
    set.m_BankAccountName = m_strAccountName;
}

void CEmpPage16::LoadFromRecord(CEmpDoc* document)
{
    CEmpPageBase::LoadFromRecord(document);
    if (!document)
        return;
    const CEmpSet& set = document->m_set;
    m_strBankName = set.m_bankname;
    m_strAddress1 = set.m_bankadd1;
    m_strAddress2 = set.m_bankadd2;
    m_strAddress3 = set.m_bankadd3;
    m_strPostcode = set.m_bankpost;
    m_strSortCode = set.m_banksort;
    m_strAccountCode = set.m_bankacc;
    m_strAccountName = set.m_BankAccountName;
}

bool CEmpPage16::OnCommand(int id, int code)
{
    if (code == EN_CHANGE) {
        MarkEmployeeChangedAfterInit();
        return true;
    }
    return CEmpPageBase::OnCommand(id, code);
}
