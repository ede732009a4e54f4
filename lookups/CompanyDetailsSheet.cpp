/*
 * Edits the company details row through a sheet of two pages, one for the contact details and one
 * for the address. On load each page copies its columns from the set into its own members and then
 * to its controls; on save the controls go to the members, are checked, and only then reach the
 * set. Both pages work on the same set and each writes only its own columns. The company name
 * travels one way, from the set to a read-only edit.
 */
#include "CompanyDetailsSheet.h"

#include "lookups/CompanyDetails.h"
#include "lookups/MaintSheetRunner.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

#include <QLineEdit>

namespace {

// The comma expression is there for its side effect: the caption is registered during static
// initialization, ahead of the sheet's constructor, which loads it by id.
const bool g_companyDetailStrings =
    (RegisterStrings({{CCompanyDetailsMaintSheet::IDS_CAPTION, QStringLiteral("Company Details Maintenance")}}), true);

// Gives null for a null set as well as for one of another type; both TransferRecord methods answer
// that with false and change nothing.
CCompanyDetailsSet* DetailsOf(CRecordset* set)
{
    return dynamic_cast<CCompanyDetailsSet*>(set);
}

ControlOptions MaxLen(int length)
{
    return ControlOptions{.maxLength = length};
}

// The order matters: the exchange fills the value from the control on save, and the length check
// then tests that new value and not the previous one.
void DDX_TextMax(CDataExchange* pDX, int id, QString& value, int maxChars)
{
    DDX_Text(pDX, id, value);
    DDV_MaxChars(pDX, value, maxChars);
}

} // namespace

// ---- Main ----------------------------------------------------------------------

CCompanyDetailsMainMaintPage::CCompanyDetailsMainMaintPage(QWidget* parent) : CMaintPage(QStringLiteral("Main"), parent)
{
    // The length limits here stop long typing; DoDataExchange checks the same constants again, so
    // a limit changed in its constant stays the same in both places.
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("Company Name:")},
        {IDC_COMPANY_NAME, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, QStringLiteral("&Telephone:")},
        {IDC_TELEPHONE, ControlKind::Edit, QString(), MaxLen(kCompanyPhoneLength)},
        {-1, ControlKind::Static, QStringLiteral("&Fax Number:")},
        {IDC_FAX, ControlKind::Edit, QString(), MaxLen(kCompanyPhoneLength)},
        {-1, ControlKind::Static, QStringLiteral("&E-Mail:")},
        {IDC_EMAIL, ControlKind::Edit, QString(), MaxLen(kCompanyEMailLength)},
        {-1, ControlKind::Static, QStringLiteral("&WWW:")},
        {IDC_WWW, ControlKind::Edit, QString(), MaxLen(kCompanyWWWLength)},
    });
}

void CCompanyDetailsMainMaintPage::InitPage()
{
    // Shown in both modes: a new row has nothing to load, but the name is the installation's.
    if (auto* sheet = qobject_cast<CMaintSheet*>(GetSheet()))
        if (CCompanyDetailsSet* set = DetailsOf(sheet->m_pSet))
            m_strCompanyName = set->m_strCompanyName;
    // The first page is already on show when the sheet prepares its pages.
    SetDlgItemText(IDC_COMPANY_NAME, m_strCompanyName);
}

void CCompanyDetailsMainMaintPage::DoDataExchange(CDataExchange* pDX)
{
    // Filled only on the way to the screen; on save the edit isn't read back, so m_strCompanyName
    // keeps what InitPage gave it.
    if (!pDX->m_bSaveAndValidate)
        SetDlgItemText(IDC_COMPANY_NAME, m_strCompanyName);
    DDX_TextMax(pDX, IDC_TELEPHONE, m_strTelephone, kCompanyPhoneLength);
    DDX_TextMax(pDX, IDC_FAX, m_strFax, kCompanyPhoneLength);
    DDX_TextMax(pDX, IDC_EMAIL, m_strEMail, kCompanyEMailLength);
    DDX_TextMax(pDX, IDC_WWW, m_strWWW, kCompanyWWWLength);
}

bool CCompanyDetailsMainMaintPage::TransferRecord(bool bSave, CRecordset* set)
{
    CCompanyDetailsSet* s = DetailsOf(set);
    if (!s)
        return false;
    if (!bSave) {
        m_strTelephone = s->m_Telephone;
        m_strFax = s->m_Fax;
        m_strEMail = s->m_EMail;
        m_strWWW = s->m_WWW;
        UpdateData(false);
        return true;
    }
    // Nothing is assigned to the set until every field has passed, so a refused entry leaves the
    // set's values as they were.
    if (!UpdateData(true))
        return false;
    // The company name is the installation's: never written here.
    s->m_Telephone = m_strTelephone;
    s->m_Fax = m_strFax;
    s->m_EMail = m_strEMail;
    s->m_WWW = m_strWWW;
    return true;
}

// ---- Address -------------------------------------------------------------------

CCompanyDetailsAddressMaintPage::CCompanyDetailsAddressMaintPage(QWidget* parent) : CMaintPage(QStringLiteral("Address"), parent)
{
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Address:")},
        {IDC_ADDRESS1, ControlKind::Edit, QString(), MaxLen(kCompanyAddressLength)},
        {IDC_ADDRESS2, ControlKind::Edit, QString(), MaxLen(kCompanyAddressLength)},
        {IDC_ADDRESS3, ControlKind::Edit, QString(), MaxLen(kCompanyAddressLength)},
        {IDC_ADDRESS4, ControlKind::Edit, QString(), MaxLen(kCompanyAddressLength)},
        {IDC_ADDRESS5, ControlKind::Edit, QString(), MaxLen(kCompanyAddressLength)},
        {-1, ControlKind::Static, QStringLiteral("&Postcode:")},
        {IDC_POSTCODE, ControlKind::Edit, QString(), MaxLen(kCompanyPostcodeLength)},
    });
    // setValidator doesn't take ownership; making the edit the validator's parent is what deletes
    // it with the edit.
    if (auto* postcode = Item<QLineEdit>(IDC_POSTCODE))
        postcode->setValidator(new CUpperCaseValidator(postcode));
}

void CCompanyDetailsAddressMaintPage::DoDataExchange(CDataExchange* pDX)
{
    const int lines[5] = {IDC_ADDRESS1, IDC_ADDRESS2, IDC_ADDRESS3, IDC_ADDRESS4, IDC_ADDRESS5};
    for (int i = 0; i < 5; ++i)
        DDX_TextMax(pDX, lines[i], m_strAddress[i], kCompanyAddressLength);
    DDX_TextMax(pDX, IDC_POSTCODE, m_strPostcode, kCompanyPostcodeLength);
    // Text put in without typing (a paste the validator missed, a stored value) is kept in capitals too.
    if (pDX->m_bSaveAndValidate)
        m_strPostcode = PostcodeText(m_strPostcode);
}

bool CCompanyDetailsAddressMaintPage::TransferRecord(bool bSave, CRecordset* set)
{
    CCompanyDetailsSet* s = DetailsOf(set);
    if (!s)
        return false;
    // Gives the five separate columns an index, in the same order as m_strAddress, so that loading
    // and saving can't pair a line with a different column.
    QString* columns[5] = {&s->m_Address1, &s->m_Address2, &s->m_Address3, &s->m_Address4, &s->m_Address5};
    if (!bSave) {
        for (int i = 0; i < 5; ++i)
            m_strAddress[i] = *columns[i];
        m_strPostcode = s->m_Postcode;
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    for (int i = 0; i < 5; ++i)
        *columns[i] = m_strAddress[i];
    s->m_Postcode = m_strPostcode;
    return true;
}

// ---- the sheet -----------------------------------------------------------------

CCompanyDetailsMaintSheet::CCompanyDetailsMaintSheet(QWidget* parent) : CMaintSheet(LoadString(IDS_CAPTION), parent)
{
    AddPage(&m_MainPage);
    AddPage(&m_AddressPage);
}

bool RunCompanyDetailsMaintenance(QWidget* parent)
{
    // The set is made on the default connection, and its constructor fetches the company name that
    // the Main page shows. Any result other than IDOK is reported as false.
    CCompanyDetailsMaintSheet sheet(parent);
    CCompanyDetailsSet set;
    return RunMaintSheet(sheet, set) == IDOK;
}
