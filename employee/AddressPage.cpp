/*
 * Builds the address page from declared employee fields and keeps two check boxes tied to the
 * edits that depend on them. Loading runs the data exchange, which also makes each dependent edit
 * editable or read-only from the record. A click switches that state again but does not clear the
 * edit's text; SaveToRecord empties the column whose box is unticked. An applicant's contact
 * details can also be copied into the row.
 */
#include "AddressPage.h"

#include "employee/EmpDoc.h"
#include "employee/EmpSet.h"
#include "employee/EmployeeFields.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "recruitment/VXRecords.h"
#include "session/Session.h"

#include <QComboBox>

namespace {

CDlgTemplate AddressTemplate()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CAddressPage::IDD, LoadString(IDS_TAB_ADDRESS), 330, 200);
    t.Add(CAddressPage::IDC_ADDRESS_GROUP, ControlKind::Group, QRect(5, 4, 320, 102), QStringLiteral("Address Details:"))
        .Add(CAddressPage::IDC_CONTACT_GROUP, ControlKind::Group, QRect(5, 110, 320, 86), QStringLiteral("Address Details:"));
    AddEmployeeFields(t, EEmpPage::Address);
    return t;
}

} // namespace

CAddressPage::CAddressPage(QWidget* parent) : CEmpPageBase(AddressTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_ADDRESS));
    DeclareFields(EEmpPage::Address);
}

bool CAddressPage::OnInitDialog()
{
    CWaitCursor wait;
    CEmpPageBase::OnInitDialog();
    UpdateData(false);
    // Runs after UpdateData, whose exchange sets the read-only state of two edits from the record
    // alone.
    ApplyProfileReadOnly(Session().PageAccess("Address"));
    return true;
}

void CAddressPage::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    ExchangeFields(pDX);
    SetEditReadOnly(IDC_CAR_REG, !Fields().Row().m_carown);
    SetEditReadOnly(IDC_LICENCE_NUMBER, !Fields().Row().m_drivlic);
    ExchangeEmpUserFields(*this, pDX);
}

void CAddressPage::OnCarOwner()
{
    MarkEmployeeChanged();
    // Reads the box itself, since this handler does not exchange the click into the row.
    SetEditReadOnly(IDC_CAR_REG, IsDlgButtonChecked(IDC_CAR_OWNER) == 0);
}

void CAddressPage::OnDrivingLicence()
{
    MarkEmployeeChanged();
    SetEditReadOnly(IDC_LICENCE_NUMBER, IsDlgButtonChecked(IDC_DRIVING_LICENCE) == 0);
}

void CAddressPage::SaveToRecord()
{
    // The base save comes first, so the tests below see the record as it leaves it.
    CEmpPageBase::SaveToRecord();
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    // The licence number and the registration go with their boxes.
    if (!doc->m_set.m_carown)
        doc->m_set.m_Carregno.clear();
    if (!doc->m_set.m_drivlic)
        doc->m_set.m_licno.clear();
}

void CAddressPage::CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy)
{
    Q_UNUSED(vacancy);
    // Without an applicant the row keeps its values. The copy goes to the row, not to the
    // controls, and leaves home status, licence and car alone.
    if (!applicant)
        return;
    CEmpSet& row = Fields().Row();
    row.m_homeadd1 = applicant->Address1;
    row.m_homeadd2 = applicant->Address2;
    row.m_homeadd3 = applicant->Address3;
    row.m_homeadd4 = applicant->Address4;
    row.m_homeadd5 = applicant->Address5;
    row.m_homepost = applicant->Postcode;
    row.m_homephone = applicant->HomePhone;
    row.m_homeemail = applicant->HomeEmail;
    row.m_portno = applicant->MobilePhone;
}

std::optional<QVariant> CAddressPage::EnteredValue(const QString& field) const
{
    return DeclaredValue(field);
}

bool CAddressPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_CAR_OWNER) {
        OnCarOwner();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_DRIVING_LICENCE) {
        OnDrivingLicence();
        return true;
    }
    return CEmpPageBase::OnCommand(id, code);
}
