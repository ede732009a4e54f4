/*
 * Builds the benefits page of an employee and moves its values between the record, the member
 * variables and the controls. LoadFromRecord fills the members, DoDataExchange carries them to the
 * controls and back, and SaveToRecord writes them to the document, so an exchange that saves has
 * to run before SaveToRecord. Three check boxes (pension, health insurance, company car) govern
 * dependent controls, whose state is set after an exchange and after a click. User edits arrive in
 * OnCommand and mark the document changed, but only once OnInitDialog has finished.
 */
#include "EmpPage5.h"

#include "employee/EmpDoc.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "framework/RecordExchange.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "platform/ui/Validators.h"
#include "session/Session.h"

#include <QLineEdit>

namespace {

CDlgTemplate BenefitsTemplate()
{
    // Needed before the LoadString below: this function runs while the base constructor's argument
    // is evaluated, so the registration in that constructor would come too late for the caption.
    RegisterEmpPageStrings();
    const auto edit = ControlKind::Edit;
    const auto check = ControlKind::Check;
    CEmpPageTemplate t(CEmpPage5::IDD, LoadString(IDS_TAB_BENEFITS), 330, 200);
    // Field places the control `gap` units right of its caption, and the calendar buttons are set
    // by hand to follow it. The eligible date starts at 12 + 70 = 82, is 50 wide and ends at 132,
    // so its button stands at 134; the joined date ends at 160 + 66 + 50 = 276, with its button at
    // 278. Moving a date means moving its button too. The maxLength values match the limits
    // checked in DoDataExchange.
    t.Add(CEmpPage5::IDC_BENEFITS_GROUP, ControlKind::Group, QRect(5, 4, 320, 92), QStringLiteral("Employment Benefits:"))
        .Add(CEmpPage5::IDC_PENSION_SCHEME, check, QRect(12, 16, 80, 10), QStringLiteral("&Pension Scheme"))
        .Field(1307, QStringLiteral("Date Eligible Pen&."), 12, 28, 70, CEmpPage5::IDC_PENSION_ELIGIBLE, ControlKind::Custom, 50,
               {}, MaskEditFactory(IDS_DATE_MASK))
        .Add(CEmpPage5::IDC_PENSION_ELIGIBLE_BUTTON, ControlKind::Button, QRect(134, 28, 14, 12), QStringLiteral("..."))
        .Field(1308, QStringLiteral("Date &Joined Pen."), 160, 28, 66, CEmpPage5::IDC_PENSION_JOINED, ControlKind::Custom, 50,
               {}, MaskEditFactory(IDS_DATE_MASK))
        .Add(CEmpPage5::IDC_PENSION_JOINED_BUTTON, ControlKind::Button, QRect(278, 28, 14, 12), QStringLiteral("..."))
        .Add(CEmpPage5::IDC_HEALTH_INSURANCE, check, QRect(12, 46, 80, 10), QStringLiteral("Hea&lth Insurance"))
        .Field(1309, QStringLiteral("PH&I Details:"), 12, 58, 70, CEmpPage5::IDC_PHI_DETAILS, edit, 200, ControlOptions{.maxLength = 50})
        .Add(CEmpPage5::IDC_BONUS, check, QRect(12, 78, 60, 10), QStringLiteral("P&ay Bonus"))
        .Add(CEmpPage5::IDC_PROFIT_RELATED_PAY, check, QRect(100, 78, 90, 10), QStringLiteral("Profit Related Pa&y"))
        .Add(CEmpPage5::IDC_CAR_GROUP, ControlKind::Group, QRect(5, 100, 320, 96), QStringLiteral("Employment Benefits:"))
        .Add(CEmpPage5::IDC_COMPANY_CAR, check, QRect(12, 112, 70, 10), QStringLiteral("Co&mpany Car"))
        .Field(1310, QStringLiteral("Re&gistration No."), 12, 124, 70, CEmpPage5::IDC_REGISTRATION, edit, 60, ControlOptions{.maxLength = 10})
        .Field(1311, QStringLiteral("Ma&ke && Model:"), 160, 124, 56, CEmpPage5::IDC_MAKE_MODEL, edit, 100, ControlOptions{.maxLength = 50})
        .Add(CEmpPage5::IDC_PERSONAL_PETROL, check, QRect(12, 140, 80, 10), QStringLiteral("Per&sonal Petrol"))
        .Field(1312, QStringLiteral("C&ommission:"), 12, 154, 70, CEmpPage5::IDC_COMMISSION, edit, 200, ControlOptions{.maxLength = 50})
        .Field(1313, QStringLiteral("Oth&er Benefits:"), 12, 170, 70, CEmpPage5::IDC_OTHER_BENEFITS, edit, 200, ControlOptions{.maxLength = 50});
    return t;
}

} // namespace

CEmpPage5::CEmpPage5(QWidget* parent) : CEmpPageBase(BenefitsTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_BENEFITS));
    MakeUpperCase(Item<QLineEdit>(IDC_REGISTRATION));
}

bool CEmpPage5::OnInitDialog()
{
    {
        // The inner block ends the wait cursor as soon as the base start is done.
        CWaitCursor wait;
        CEmpPageBase::OnInitDialog();
    }
    // Has an effect only for a profile value of 2 on an opened employee. From then on
    // SetEditReadOnly and EnableControl refuse to unlock anything, so later ticks cannot reopen
    // the page.
    ApplyProfileReadOnly(Session().PageAccess(&CProfileSet::m_Benefit));
    // Set last, because MarkEmployeeChangedAfterInit ignores changes until this is true; set
    // earlier, filling the controls during the start could mark the employee changed.
    m_bControlsLocked = true;
    return true;
}

void CEmpPage5::DoDataExchange(CDataExchange* pDX)
{
    // Lives until the function returns, so change notifications raised while controls are being
    // loaded mark nothing. When the exchange saves, the guard leaves the flag as it was.
    const CLoadGuard loading(this, pDX);
    // Pairs each transfer with its length check, so the check sees the value just exchanged.
    auto text = [pDX](int id, QString& value, int maxChars) {
        DDX_Text(pDX, id, value);
        DDV_MaxChars(pDX, value, maxChars);
    };
    text(IDC_MAKE_MODEL, m_strMakeModel, 50);
    text(IDC_REGISTRATION, m_strRegistration, 10);
    text(IDC_COMMISSION, m_strCommission, 50);
    text(IDC_OTHER_BENEFITS, m_strOtherBenefits, 50);
    text(IDC_PHI_DETAILS, m_strPhiDetails, 50);
    DDX_CheckBox(pDX, IDC_COMPANY_CAR, 0, m_bCompanyCar);
    DDX_CheckBox(pDX, IDC_PENSION_SCHEME, 0, m_bPensionScheme);
    DDX_CheckBox(pDX, IDC_HEALTH_INSURANCE, 0, m_bHealthInsurance);
    DDX_CheckBox(pDX, IDC_PROFIT_RELATED_PAY, 0, m_bProfitRelatedPay);
    DDX_CheckBox(pDX, IDC_BONUS, 0, m_bBonus);
    DDX_CheckBox(pDX, IDC_PERSONAL_PETROL, 0, m_bPersonalPetrol);
    DDX_Date(pDX, IDC_PENSION_ELIGIBLE, m_strPensionEligible, kInvalidDateMessage, false, true);
    DDX_Date(pDX, IDC_PENSION_JOINED, m_strPensionJoined, kInvalidDateMessage, false, true);
    // The two dates are compared only when the user's input is being read, and after both have
    // been exchanged.
    if (pDX->m_bSaveAndValidate)
        DDV_DateRange(pDX, IDC_PENSION_ELIGIBLE, IDC_PENSION_JOINED, kPensionJoinMessage);
    // The members are current here in either direction, so the dependent controls can follow them.
    // Before the check boxes are exchanged, these calls would act on old values.
    ShowPensionControls(m_bPensionScheme);
    ShowInsuranceControls(m_bHealthInsurance);
    ShowCarControls(m_bCompanyCar);
    ExchangeEmpUserFields(*this, pDX);
}

// The eligible date is left alone: it stays editable without the scheme, and SaveToRecord keeps it
// in that case. Only the joined date and its calendar button depend on the tick.
void CEmpPage5::ShowPensionControls(bool pension)
{
    SetEditReadOnly(IDC_PENSION_JOINED, !pension);
    EnableControl(IDC_PENSION_JOINED_BUTTON, pension);
}

void CEmpPage5::ShowInsuranceControls(bool insurance)
{
    SetEditReadOnly(IDC_PHI_DETAILS, !insurance);
}

// Changes only what can be edited, not the text. Unticking and ticking the car again brings back
// the registration and model still in the edits; they are blanked in the record only by
// SaveToRecord.
void CEmpPage5::ShowCarControls(bool car)
{
    SetEditReadOnly(IDC_REGISTRATION, !car);
    SetEditReadOnly(IDC_MAKE_MODEL, !car);
    EnableControl(IDC_PERSONAL_PETROL, car);
}

void CEmpPage5::OnPensionScheme()
{
    MarkEmployeeChangedAfterInit();
    // Reads the check box itself, since m_bPensionScheme still holds the state of the last
    // exchange when the click arrives.
    ShowPensionControls(IsDlgButtonChecked(IDC_PENSION_SCHEME) != 0);
}

void CEmpPage5::OnHealthInsurance()
{
    MarkEmployeeChangedAfterInit();
    ShowInsuranceControls(IsDlgButtonChecked(IDC_HEALTH_INSURANCE) != 0);
}

void CEmpPage5::OnCompanyCar()
{
    MarkEmployeeChangedAfterInit();
    ShowCarControls(IsDlgButtonChecked(IDC_COMPANY_CAR) != 0);
}

// Writes from the members, not the controls. Details whose governing box is unticked are stored
// empty: with the car unticked, a registration of "AB12" is stored as an empty string and personal
// petrol as false, while the members keep their values.
void CEmpPage5::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    CEmpSet& set = doc->m_set;
    set.m_cocar = m_bCompanyCar;
    set.m_cocarmake = m_bCompanyCar ? m_strMakeModel : QString();
    set.m_cocarreg = m_bCompanyCar ? m_strRegistration : QString();
    set.m_perspetrol = m_bCompanyCar && m_bPersonalPetrol;
    set.m_pensche = m_bPensionScheme;
    set.m_pendateelig = m_strPensionEligible;
    set.m_pendatejoin = m_bPensionScheme ? m_strPensionJoined : QString();
    set.m_phi = m_bHealthInsurance;
    set.m_phidetails = m_bHealthInsurance ? m_strPhiDetails : QString();
    set.m_prp = m_bProfitRelatedPay;
    set.m_paidbonus = m_bBonus;
    set.m_commissiondets = m_strCommission;
    set.m_otherbens = m_strOtherBenefits;
}

void CEmpPage5::LoadFromRecord(CEmpDoc* document)
{
    // Called first so that the page holds the document before its own values are read. It is
    // called for a null document too, in which case the members below keep what they had.
    CEmpPageBase::LoadFromRecord(document);
    if (!document)
        return;
    const CEmpSet& set = document->m_set;
    m_bCompanyCar = set.m_cocar;
    m_strMakeModel = set.m_cocarmake;
    m_strRegistration = set.m_cocarreg;
    m_bPersonalPetrol = set.m_perspetrol;
    m_bPensionScheme = set.m_pensche;
    m_strPensionEligible = set.m_pendateelig;
    m_strPensionJoined = set.m_pendatejoin;
    m_bHealthInsurance = set.m_phi;
    m_strPhiDetails = set.m_phidetails;
    m_bProfitRelatedPay = set.m_prp;
    m_bBonus = set.m_paidbonus;
    m_strCommission = set.m_commissiondets;
    m_strOtherBenefits = set.m_otherbens;
}

// Returns true for what is handled here, so the base class does not see it; other ids and codes go
// on to the base.
bool CEmpPage5::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_PENSION_SCHEME:
            OnPensionScheme();
            return true;
        case IDC_HEALTH_INSURANCE:
            OnHealthInsurance();
            return true;
        case IDC_COMPANY_CAR:
            OnCompanyCar();
            return true;
        case IDC_PENSION_ELIGIBLE_BUTTON:
            // The calendar's result is not used and nothing is marked here; marking a chosen date
            // rests on the edit's own EN_CHANGE below.
            RunCalendar(IDC_PENSION_ELIGIBLE);
            return true;
        case IDC_PENSION_JOINED_BUTTON:
            RunCalendar(IDC_PENSION_JOINED);
            return true;
        // These boxes govern no other control, so a click only marks the change.
        case IDC_BONUS:
        case IDC_PROFIT_RELATED_PAY:
        case IDC_PERSONAL_PETROL:
            MarkEmployeeChangedAfterInit();
            return true;
        default:
            break;
        }
    } else if (code == EN_CHANGE) {
        switch (id) {
        case IDC_PENSION_ELIGIBLE:
        case IDC_PENSION_JOINED:
        case IDC_PHI_DETAILS:
        case IDC_REGISTRATION:
        case IDC_MAKE_MODEL:
        case IDC_COMMISSION:
        case IDC_OTHER_BENEFITS:
            MarkEmployeeChangedAfterInit();
            return true;
        default:
            break;
        }
    }
    return CEmpPageBase::OnCommand(id, code);
}
