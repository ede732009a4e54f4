/*
 * Runs the benefits tab, where three check boxes decide which related controls can be edited. The
 * Show methods hold that rule and are called from two places: the data exchange, using the row's
 * values, and the click handlers, using the box itself. They only lock controls; SaveToRecord
 * later clears the values that belong to an unticked box. Clicks arrive through OnCommand, which
 * also opens the calendar for the two pension dates.
 */
#include "BenefitsPage.h"

#include "employee/EmpDoc.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "employee/EmployeeFields.h"
#include "framework/RecordExchange.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "session/Session.h"

namespace {

CDlgTemplate BenefitsTemplate()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CBenefitsPage::IDD, LoadString(IDS_TAB_BENEFITS), 330, 200);
    t.Add(CBenefitsPage::IDC_BENEFITS_GROUP, ControlKind::Group, QRect(5, 4, 320, 92), QStringLiteral("Employment Benefits:"))
        .Add(CBenefitsPage::IDC_PENSION_ELIGIBLE_BUTTON, ControlKind::Button, QRect(134, 28, 14, 12), QStringLiteral("..."))
        .Add(CBenefitsPage::IDC_PENSION_JOINED_BUTTON, ControlKind::Button, QRect(278, 28, 14, 12), QStringLiteral("..."))
        .Add(CBenefitsPage::IDC_CAR_GROUP, ControlKind::Group, QRect(5, 100, 320, 96), QStringLiteral("Employment Benefits:"));
    AddEmployeeFields(t, EEmpPage::Benefits);
    return t;
}

} // namespace

CBenefitsPage::CBenefitsPage(QWidget* parent) : CEmpPageBase(BenefitsTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_BENEFITS));
    DeclareFields(EEmpPage::Benefits);
}

bool CBenefitsPage::OnInitDialog()
{
    {
        // The wait cursor lasts for this block only, covering the base page's initialisation.
        CWaitCursor wait;
        CEmpPageBase::OnInitDialog();
    }
    ApplyProfileReadOnly(Session().PageAccess("Benefit"));
    m_bControlsLocked = true;
    return true;
}

void CBenefitsPage::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    ExchangeFields(pDX);
    // The two dates are compared only when saving, so a stored record with dates out of order can
    // still be loaded and shown.
    if (pDX->m_bSaveAndValidate)
        DDV_DateRange(pDX, IDC_PENSION_ELIGIBLE, IDC_PENSION_JOINED, kPensionJoinMessage);
    // Read after ExchangeFields, so the controls follow the values just exchanged and not the
    // previous ones.
    const CEmpSet& row = Fields().Row();
    ShowPensionControls(row.m_pensche);
    ShowInsuranceControls(row.m_phi);
    ShowCarControls(row.m_cocar);
    ExchangeEmpUserFields(*this, pDX);
}

// Only the join date and its calendar button depend on the box; the eligible date stays as it is.
void CBenefitsPage::ShowPensionControls(bool pension)
{
    SetEditReadOnly(IDC_PENSION_JOINED, !pension);
    EnableControl(IDC_PENSION_JOINED_BUTTON, pension);
}

void CBenefitsPage::ShowInsuranceControls(bool insurance)
{
    SetEditReadOnly(IDC_PHI_DETAILS, !insurance);
}

// The two text fields turn read-only, while the petrol check box is disabled.
void CBenefitsPage::ShowCarControls(bool car)
{
    SetEditReadOnly(IDC_REGISTRATION, !car);
    SetEditReadOnly(IDC_MAKE_MODEL, !car);
    EnableControl(IDC_PERSONAL_PETROL, car);
}

void CBenefitsPage::OnPensionScheme()
{
    MarkEmployeeChangedAfterInit();
    // The state comes from the box itself because this handler runs no exchange, so the row may
    // still hold the value from before the click.
    ShowPensionControls(IsDlgButtonChecked(IDC_PENSION_SCHEME) != 0);
}

void CBenefitsPage::OnHealthInsurance()
{
    MarkEmployeeChangedAfterInit();
    ShowInsuranceControls(IsDlgButtonChecked(IDC_HEALTH_INSURANCE) != 0);
}

void CBenefitsPage::OnCompanyCar()
{
    MarkEmployeeChangedAfterInit();
    ShowCarControls(IsDlgButtonChecked(IDC_COMPANY_CAR) != 0);
}

void CBenefitsPage::SaveToRecord()
{
    // The base must save first: clearing before it would let the page's values be written back
    // over the cleared ones. For example, a make typed before the car box was unticked stays in
    // its locked control, is saved here, and is then emptied below.
    CEmpPageBase::SaveToRecord();
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    // What goes with a box is kept only while it is ticked.
    CEmpSet& set = doc->m_set;
    if (!set.m_cocar) {
        set.m_cocarmake.clear();
        set.m_cocarreg.clear();
        set.m_perspetrol = false;
    }
    if (!set.m_pensche)
        set.m_pendatejoin.clear();
    if (!set.m_phi)
        set.m_phidetails.clear();
}

bool CBenefitsPage::OnCommand(int id, int code)
{
    // A handled click returns true and never reaches the base; other ids and notification codes go
    // on to it.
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
            RunCalendar(IDC_PENSION_ELIGIBLE);
            return true;
        case IDC_PENSION_JOINED_BUTTON:
            RunCalendar(IDC_PENSION_JOINED);
            return true;
        default:
            break;
        }
    }
    return CEmpPageBase::OnCommand(id, code);
}
