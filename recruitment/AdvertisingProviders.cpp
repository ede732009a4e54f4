/*
 * Reads and writes advertising provider rows, and describes how they are edited and listed.
 * CVXProviderSet ties one row to its members; the VXProviders functions open such a set, filtered
 * on the name where a single row is meant, and copy it to or from a plain CVXProvider. The two
 * field tables supply the controls of the sheet's pages. The list specification opens that sheet
 * on the list's own record set, so editing from the list does not pass through the VXProviders
 * functions.
 */
#include "AdvertisingProviders.h"

#include "RecruitmentLogging.h"

#include "framework/AddressFields.h"
#include "framework/AppDatabase.h"
#include "framework/DateText.h"
#include "framework/ListColumns.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Validators.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

// Each call pairs one column with the member holding its value. A new column needs a line here and
// also one in SetFromObject and GetObject, or its value is lost on the way to and from
// CVXProvider.
void CVXProviderSet::DoFieldExchange(CFieldExchange* pFX)
{
    // The table's column order: the name and In Use, the numbers, the address, the contact.
    RFX_Text(pFX, "[Provider]", m_Provider);
    RFX_Bool(pFX, "[InUse]", m_InUse);
    RFX_Text(pFX, "[Telephone]", m_Telephone);
    RFX_Text(pFX, "[Fax]", m_Fax);
    RFX_Text(pFX, "[Email]", m_Email);
    RFX_Text(pFX, "[Address1]", m_Address1);
    RFX_Text(pFX, "[Address2]", m_Address2);
    RFX_Text(pFX, "[Address3]", m_Address3);
    RFX_Text(pFX, "[Address4]", m_Address4);
    RFX_Text(pFX, "[Address5]", m_Address5);
    RFX_Text(pFX, "[Postcode]", m_Postcode);
    RFX_Text(pFX, "[Contact]", m_Contact);
}

// Overwrites every column member, the key included. Callers place it between AddNew or Edit and
// Update, so that these are the values the pending write sends.
void CVXProviderSet::SetFromObject(const CVXProvider& p)
{
    m_Provider = p.Provider;
    m_InUse = p.InUse;
    m_Telephone = p.Telephone;
    m_Fax = p.Fax;
    m_Email = p.Email;
    m_Address1 = p.Address1;
    m_Address2 = p.Address2;
    m_Address3 = p.Address3;
    m_Address4 = p.Address4;
    m_Address5 = p.Address5;
    m_Postcode = p.Postcode;
    m_Contact = p.Contact;
}

// Returns an independent copy, so the result stays valid after the set moves on or closes;
// LoadProviders relies on this while it steps through the rows.
CVXProvider CVXProviderSet::GetObject() const
{
    CVXProvider p;
    p.Provider = m_Provider;
    p.InUse = m_InUse;
    p.Telephone = m_Telephone;
    p.Fax = m_Fax;
    p.Email = m_Email;
    p.Address1 = m_Address1;
    p.Address2 = m_Address2;
    p.Address3 = m_Address3;
    p.Address4 = m_Address4;
    p.Address5 = m_Address5;
    p.Postcode = m_Postcode;
    p.Contact = m_Contact;
    return p;
}

namespace VXProviders {

namespace {

// True means the set is open and standing on the row with this name, ready for Edit, Delete or
// GetObject. The name travels as the value of the "?" mark, so an apostrophe in it needs no
// escaping.
bool OpenProvider(CVXProviderSet& set, const QString& name, unsigned type, unsigned options)
{
    set.m_strFilter = QStringLiteral("[Provider] = ?");
    set.m_params = {name};
    return CBaseSet::OpenSet(QString(), &set, type, options) && !set.IsEOF();
}

} // namespace

// No existing row is looked for, so the set is opened directly for appending. True is the one
// value returned: a caller learns of a failed write from the exception, not from the result.
bool InsertProvider(const CVXProvider& provider)
{
    CVXProviderSet set(CAppDatabase::Get(false));
    set.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
    set.AddNew();
    set.SetFromObject(provider);
    set.Update();
    return true;
}

// The row is found by the same name that is then written, so this cannot rename a provider.
// Passing a changed name finds no row and returns false or, if another provider has that name,
// overwrites that provider's details.
bool UpdateProvider(const CVXProvider& provider)
{
    CVXProviderSet set;
    if (!OpenProvider(set, provider.Provider, CRecordset::dynaset, CRecordset::none))
        return false;
    set.Edit();
    set.SetFromObject(provider);
    set.Update();
    return true;
}

// Adverts naming the provider are not looked at here; IsProviderUnused answers that question and
// has to be asked beforehand.
bool DeleteProvider(const QString& name)
{
    CVXProviderSet set;
    if (!OpenProvider(set, name, CRecordset::dynaset, CRecordset::none))
        return false;
    set.Delete();
    return true;
}

// When the result is false the caller's object is left as it was.
bool LoadProvider(const QString& name, CVXProvider& provider)
{
    CVXProviderSet set;
    if (!OpenProvider(set, name, CRecordset::snapshot, CRecordset::readOnly))
        return false;
    provider = set.GetObject();
    return true;
}

bool LoadProviders(QVector<CVXProvider>& providers)
{
    CVXProviderSet set;
    set.m_strSort = QStringLiteral("[Provider] ASC");
    if (!CBaseSet::OpenSet(QString(), &set, CRecordset::snapshot, CRecordset::readOnly))
        return false;
    // Cleared once the set is open, so a failed open leaves the caller's list untouched. An empty
    // table gives an empty list and true.
    providers.clear();
    for (; !set.IsEOF(); set.MoveNext())
        providers.append(set.GetObject());
    return true;
}

// False means "do not delete" rather than "in use": a count of 3, a missing connection and a
// failed query all give it. A count of 0 is the single case that gives true.
bool IsProviderUnused(const QString& name)
{
    CDatabase* db = CAppDatabase::Get(false);
    try {
        return db
            && db->ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [Vacancy_Advert] WHERE [Provider] = ?"), {name}).toLongLong()
            == 0;
    } catch (const CDBException& e) {
        qCWarning(lcRecruitment).noquote() << "Counting a provider's adverts failed:" << e.m_strError;
        return false;
    }
}

} // namespace VXProviders

// Built on the first call and shared by reference afterwards. The member pointers link controls to
// columns, so the order here can follow the page: the contact is second here but last in
// DoFieldExchange.
const RecordFields<CVXProviderSet>& VXProviderMainFields()
{
    using Set = CVXProviderSet;
    using Page = CVXProviderMainMaintPage;
    static const RecordFields<Set> fields{
        {.member = &Set::m_Provider,
         .id = Page::IDC_PROVIDER,
         .caption = u"&Provider Name:"_s,
         .length = 50,
         .required = u"Provider must be entered."_s,
         .key = true},
        {.member = &Set::m_Contact, .id = Page::IDC_CONTACT, .caption = u"C&ontact Name:"_s, .length = 50},
        {.member = &Set::m_Telephone, .id = Page::IDC_TELEPHONE, .caption = u"&Telephone:"_s, .length = 15},
        {.member = &Set::m_Fax, .id = Page::IDC_FAX, .caption = u"F&ax:"_s, .length = 15},
        {.member = &Set::m_Email, .id = Page::IDC_EMAIL, .caption = u"&Email:"_s, .length = 100},
        {.member = &Set::m_InUse, .id = Page::IDC_IN_USE, .caption = u"In Use"_s, .input = FieldInput::Check},
    };
    return fields;
}

const RecordFields<CVXProviderSet>& VXProviderAddressFields()
{
    using Set = CVXProviderSet;
    using Page = CVXProviderAddressMaintPage;
    // Just the first line's control id is passed for the five lines. With 1660 for that line and
    // 1665 for the postcode, the numbers 1660 to 1664 are there for the lines.
    static const RecordFields<Set> fields =
        AddressFields<Set>({&Set::m_Address1, &Set::m_Address2, &Set::m_Address3, &Set::m_Address4, &Set::m_Address5},
                           &Set::m_Postcode, Page::IDC_ADDRESS1, Page::IDC_POSTCODE, u"&Postcode:"_s);
    return fields;
}

CVXProviderMainMaintPage::CVXProviderMainMaintPage(QWidget* parent)
    : CMaintPage(QStringLiteral("Main"), parent), m_fields(VXProviderMainFields())
{
    m_fields.Values().m_InUse = true; // a new provider is offered at once
    AddControls(m_fields.ControlSpecs());
    // The page receives a pointer to its own member, which therefore lives as long as the page
    // does.
    SetRecordFields(&m_fields);
}

void CVXProviderMainMaintPage::DoDataExchange(CDataExchange* pDX)
{
    // Runs before the check below, which reads the name from m_fields and not from the control.
    CMaintPage::DoDataExchange(pDX);
    // The name is found again by its text: a bar, which the program's own texts use as a
    // separator, is refused as it is in every code.
    if (pDX->m_bSaveAndValidate && ContainsChar(u'|', m_fields.Values().m_Provider)) {
        // The control is named before Fail, so that the refusal is tied to the provider name. A
        // name such as "North|South" stops the save here.
        pDX->PrepareEditCtrl(IDC_PROVIDER);
        AfxMessageBox(kInvalidCharacterMessage, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

CVXProviderAddressMaintPage::CVXProviderAddressMaintPage(QWidget* parent)
    : CMaintPage(QStringLiteral("Address"), parent), m_fields(VXProviderAddressFields())
{
    AddControls(m_fields.ControlSpecs());
    SetRecordFields(&m_fields);
}

CVXProviderMaintSheet::CVXProviderMaintSheet() : CMaintSheet(kProviderSheetCaption, nullptr)
{
    // The pages are members of the sheet and go with it. The order of these calls is the order of
    // the tabs.
    AddPage(&m_MainPage);
    AddPage(&m_AddressPage);
}

// Mode and set must be in place before DoModal starts the sheet. The cast gives a null set when
// the argument is not a CBaseSet. True means the sheet was closed with OK.
bool CVXProviderMaintSheet::Run(CRecordset* set, ERecordMode mode)
{
    CVXProviderMaintSheet sheet;
    sheet.m_mode = mode;
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    return sheet.DoModal() == IDOK;
}

const RecordListSpec<CVXProviderSet>& VXProviderListSpec()
{
    using Set = CVXProviderSet;
    // The in-use query applies the same rule as IsProviderUnused, that a provider named in
    // Vacancy_Advert stays, so a change to that rule belongs in both places.
    static const RecordListSpec<Set> spec = ListOnColumns<Set>(
        {
            .command = 32942,
            .title = kProviderTitle,
            .helpId = CVXProviderMainMaintPage::IDD,
            .sortOrder = QStringLiteral("[Provider]"),
            .editor = [](Set& set, ERecordMode mode, QWidget*) { return CVXProviderMaintSheet::Run(&set, mode); },
            .inUseChecks = {{QStringLiteral("SELECT [AdvertID] FROM [Vacancy_Advert] WHERE [Provider] = ?"),
                             kProviderInUseMessage}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Advertising Provider?"),
            .deleteQuestionStyle = MB_YESNO,
        },
        {
            Column(QStringLiteral("Provider"), 30, TextColumn(&Set::m_Provider)).Key(QStringLiteral("Provider")),
            Column(QStringLiteral("In Use"), 0, YesNoColumn(&Set::m_InUse)),
        },
        QStringLiteral("validVXProvider"));
    return spec;
}
