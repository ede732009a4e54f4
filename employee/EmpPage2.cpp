/*
 * Builds the employee's address page and moves its values between the controls, the page's members
 * and the document's record. LoadFromRecord fills the members from the record, DoDataExchange
 * carries them to or from the controls, and SaveToRecord writes them back. Saving reads the
 * members and not the controls, so an exchange in the saving direction has to come first. The car
 * and licence check boxes decide whether their numbers can be edited and whether they are stored.
 */
#include "EmpPage2.h"

#include "recruitment/VXRecords.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"
#include "framework/RecordExchange.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "platform/ui/Validators.h"
#include "session/Session.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Position i here belongs to m_strAddress[i], so layout and exchange can both loop; reordering the
// ids would move text between address lines.
constexpr int kAddressIds[5] = {CEmpPage2::IDC_ADDRESS1, CEmpPage2::IDC_ADDRESS2, CEmpPage2::IDC_ADDRESS3, CEmpPage2::IDC_ADDRESS4,
                                CEmpPage2::IDC_ADDRESS5};

// The five address rows sit 14 units apart, so they start at 16, 30, 44, 58 and 72, which leaves
// the postcode row at 88 clear. The lengths given to the edits repeat the limits checked in
// DoDataExchange; change both together.
CDlgTemplate AddressTemplate()
{
    RegisterEmpPageStrings();
    const auto edit = ControlKind::Edit;
    CEmpPageTemplate t(CEmpPage2::IDD, LoadString(IDS_TAB_ADDRESS), 330, 200);
    t.Add(CEmpPage2::IDC_ADDRESS_GROUP, ControlKind::Group, QRect(5, 4, 320, 102), QStringLiteral("Address Details:"))
        .Add(kNoId, ControlKind::Static, QRect(12, 18, 54, 8), QStringLiteral("&Address:"));
    for (int i = 0; i < 5; ++i)
        t.Add(kAddressIds[i], ControlKind::Custom, QRect(70, 16 + 14 * i, 150, 12), QString(), {}, CapitalEditFactory(35));
    t.Field(kNoId, QStringLiteral("Postcode:"), 12, 88, 58, CEmpPage2::IDC_POSTCODE, edit, 60, ControlOptions{.maxLength = 10})
        .Field(kNoId, QStringLiteral("Home &Status:"), 176, 88, 50, CEmpPage2::IDC_HOME_STATUS, ControlKind::Custom, 90, {},
               LookupComboFactory(), 80)
        .Add(CEmpPage2::IDC_CONTACT_GROUP, ControlKind::Group, QRect(5, 110, 320, 86), QStringLiteral("Address Details:"))
        .Field(kNoId, QStringLiteral("Home &Phone:"), 12, 122, 58, CEmpPage2::IDC_HOME_PHONE, edit, 90, ControlOptions{.maxLength = 15})
        .Field(kNoId, QStringLiteral("&Mobile:"), 176, 122, 50, CEmpPage2::IDC_MOBILE, edit, 90, ControlOptions{.maxLength = 15})
        .Field(kNoId, QStringLiteral("Home &E-mail:"), 12, 138, 58, CEmpPage2::IDC_HOME_EMAIL, edit, 150, ControlOptions{.maxLength = 255})
        .Add(CEmpPage2::IDC_DRIVING_LICENCE, ControlKind::Check, QRect(12, 156, 80, 10), QStringLiteral("Dr&iving Licence"))
        .Field(kNoId, QStringLiteral("&Licence Number:"), 176, 154, 56, CEmpPage2::IDC_LICENCE_NUMBER, edit, 84,
               ControlOptions{.maxLength = 20})
        .Add(CEmpPage2::IDC_CAR_OWNER, ControlKind::Check, QRect(12, 172, 80, 10), QStringLiteral("Car &Owner"))
        .Field(kNoId, QStringLiteral("Re&g. No."), 176, 170, 56, CEmpPage2::IDC_CAR_REG, edit, 60, ControlOptions{.maxLength = 10});
    return t;
}

} // namespace

CEmpPage2::CEmpPage2(QWidget* parent) : CEmpPageBase(AddressTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_ADDRESS));
    for (int id : {IDC_POSTCODE, IDC_LICENCE_NUMBER, IDC_CAR_REG})
        MakeUpperCase(Item<QLineEdit>(id));
}

// The home status list is filled before UpdateData so that the stored code has an entry to select.
// The profile's access is applied last, because the exchange itself sets the read-only state of
// two edits and would otherwise have the final word.
bool CEmpPage2::OnInitDialog()
{
    CWaitCursor wait;
    CEmpPageBase::OnInitDialog();
    FillCodeCombo(Item<QComboBox>(IDC_HOME_STATUS), QStringLiteral("[v-hometype]"));
    UpdateData(false);
    ApplyProfileReadOnly(Session().PageAccess(&CProfileSet::m_Address));
    return true;
}

void CEmpPage2::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    DDX_Text(pDX, IDC_CAR_REG, m_strCarReg);
    DDV_MaxChars(pDX, m_strCarReg, 10);
    for (int i = 0; i < 5; ++i) {
        DDX_Text(pDX, kAddressIds[i], m_strAddress[i]);
        DDV_MaxChars(pDX, m_strAddress[i], 35);
    }
    DDX_Text(pDX, IDC_HOME_EMAIL, m_strHomeEmail);
    DDV_MaxChars(pDX, m_strHomeEmail, 255); // as much as [homeemail] holds
    DDX_Text(pDX, IDC_HOME_PHONE, m_strHomePhone);
    DDV_MaxChars(pDX, m_strHomePhone, 15);
    DDX_Text(pDX, IDC_POSTCODE, m_strPostcode);
    DDV_MaxChars(pDX, m_strPostcode, 10);
    DDX_Text(pDX, IDC_LICENCE_NUMBER, m_strLicenceNo);
    DDV_MaxChars(pDX, m_strLicenceNo, 20);
    DDX_Text(pDX, IDC_MOBILE, m_strMobile);
    DDV_MaxChars(pDX, m_strMobile, 15);
    DDX_CheckBox(pDX, IDC_CAR_OWNER, 0, m_bCarOwner);
    DDX_CheckBox(pDX, IDC_DRIVING_LICENCE, 0, m_bDrivingLicence);
    DDX_CodeCombo(pDX, IDC_HOME_STATUS, 0, m_strHomeStatus);
    // This runs in both directions, so the two edits follow their check boxes after a load as well
    // as after a save.
    SetEditReadOnly(IDC_CAR_REG, !m_bCarOwner);
    SetEditReadOnly(IDC_LICENCE_NUMBER, !m_bDrivingLicence);
    ExchangeEmpUserFields(*this, pDX);
}

void CEmpPage2::OnCarOwner()
{
    MarkEmployeeChanged();
    // The box is read directly because m_bCarOwner still holds the value from the last exchange.
    // Clearing the box does not empty the edit, so ticking it again brings the number back into
    // use.
    SetEditReadOnly(IDC_CAR_REG, IsDlgButtonChecked(IDC_CAR_OWNER) == 0);
}

void CEmpPage2::OnDrivingLicence()
{
    MarkEmployeeChanged();
    SetEditReadOnly(IDC_LICENCE_NUMBER, IsDlgButtonChecked(IDC_DRIVING_LICENCE) == 0);
}

void CEmpPage2::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    CEmpSet& set = doc->m_set;
    set.m_carown = m_bCarOwner;
    // An unticked box discards its number: a registration typed before the box was cleared is
    // stored as an empty string.
    set.m_Carregno = m_bCarOwner ? m_strCarReg : QString();
    set.m_drivlic = m_bDrivingLicence;
    set.m_licno = m_bDrivingLicence ? m_strLicenceNo : QString();
    set.m_homeadd1 = m_strAddress[0];
    set.m_homeadd2 = m_strAddress[1];
    set.m_homeadd3 = m_strAddress[2];
    set.m_homeadd4 = m_strAddress[3];
    set.m_homeadd5 = m_strAddress[4];
    set.m_homeemail = m_strHomeEmail;
    set.m_homephone = m_strHomePhone;
    set.m_portno = m_strMobile;
    set.m_homepost = m_strPostcode;
    set.m_hometype = m_strHomeStatus;
}

void CEmpPage2::LoadFromRecord(CEmpDoc* document)
{
    CEmpPageBase::LoadFromRecord(document);
    if (!document)
        return;
    const CEmpSet& set = document->m_set;
    m_bCarOwner = set.m_carown;
    m_strCarReg = set.m_Carregno;
    m_bDrivingLicence = set.m_drivlic;
    m_strLicenceNo = set.m_licno;
    m_strAddress[0] = set.m_homeadd1;
    m_strAddress[1] = set.m_homeadd2;
    m_strAddress[2] = set.m_homeadd3;
    m_strAddress[3] = set.m_homeadd4;
    m_strAddress[4] = set.m_homeadd5;
    m_strHomeEmail = set.m_homeemail;
    m_strHomePhone = set.m_homephone;
    m_strMobile = set.m_portno;
    m_strPostcode = set.m_homepost;
    m_strHomeStatus = set.m_hometype;
}

// Fills the members only, so the controls show the applicant's details after the next exchange to
// the screen. Car, licence and home status are left as they were, and without an applicant nothing
// changes.
void CEmpPage2::CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy)
{
    Q_UNUSED(vacancy);
    if (!applicant)
        return;
    const QString* lines[] = {&applicant->Address1, &applicant->Address2, &applicant->Address3, &applicant->Address4,
                              &applicant->Address5};
    for (int i = 0; i < 5; ++i)
        m_strAddress[i] = *lines[i];
    m_strPostcode = applicant->Postcode;
    m_strHomePhone = applicant->HomePhone;
    m_strHomeEmail = applicant->HomeEmail;
    m_strMobile = applicant->MobilePhone;
}

// Gives the text as of the last exchange, not what is being typed now. Only the first three
// address lines are answered for; for other names, homeadd4 included, the result is an empty
// optional.
std::optional<QVariant> CEmpPage2::EnteredValue(const QString& field) const
{
    if (field == u"homeadd1")
        return m_strAddress[0];
    if (field == u"homeadd2")
        return m_strAddress[1];
    if (field == u"homeadd3")
        return m_strAddress[2];
    return std::nullopt;
}

bool CEmpPage2::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_CAR_OWNER) {
        OnCarOwner();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_DRIVING_LICENCE) {
        OnDrivingLicence();
        return true;
    }
    // The range test relies on how the ids from IDC_ADDRESS1 to IDC_MOBILE are numbered; an edit
    // added outside that range must be listed here to mark the employee as changed.
    const bool edit = code == EN_CHANGE
        && ((id >= IDC_ADDRESS1 && id <= IDC_MOBILE) || id == IDC_HOME_EMAIL || id == IDC_LICENCE_NUMBER || id == IDC_CAR_REG);
    if (edit || (code == CBN_SELCHANGE && id == IDC_HOME_STATUS)) {
        MarkEmployeeChanged();
        return true;
    }
    return CEmpPageBase::OnCommand(id, code);
}
