/*
 * Describes training providers as tables of fields, from which the record binding, the two edit
 * pages and the maintenance list are built. Each page's table supplies both its controls and the
 * set's column binding, so an entry added there reaches the page and the record together. The
 * list's spec opens the two-page sheet to add or change a provider, and carries the queries that
 * keep a provider named by a course from being deleted.
 */
#include "TrainingProviders.h"

#include "framework/AddressFields.h"
#include "framework/ListColumns.h"

using namespace Qt::StringLiterals;

CTrainingProviderSet::CTrainingProviderSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CTrainingProviderSet::DoFieldExchange(CFieldExchange* pFX)
{
    // One set holds the record for both pages, so leaving out either table would leave that page's
    // members unbound.
    BindFields(pFX, TrainingProviderMainFields(), *this);
    BindFields(pFX, TrainingProviderAddressFields(), *this);
}

const RecordFields<CTrainingProviderSet>& TrainingProviderMainFields()
{
    using Set = CTrainingProviderSet;
    using Page = CTrainingProviderMainPage;
    // Static because callers receive a reference, which must outlive the call; the table is built
    // on the first call and shared afterwards. Only the provider name is both required and the
    // key.
    static const RecordFields<Set> fields{
        {.column = u"[Provider]"_s,
         .member = &Set::m_Provider,
         .id = Page::IDC_PROVIDER,
         .caption = u"&Provider Name:"_s,
         .length = 50,
         .required = u"The name of the provider must be entered."_s,
         .key = true},
        {.column = u"[Contact]"_s,
         .member = &Set::m_Contact,
         .id = Page::IDC_CONTACT,
         .caption = u"&Contact Name:"_s,
         .length = 50},
        {.column = u"[Telephone]"_s,
         .member = &Set::m_Telephone,
         .id = Page::IDC_TELEPHONE,
         .caption = u"&Telephone:"_s,
         .length = 15},
        {.column = u"[Fax]"_s, .member = &Set::m_Fax, .id = Page::IDC_FAX, .caption = u"&Fax:"_s, .length = 15},
        {.column = u"[EMail]"_s, .member = &Set::m_EMail, .id = Page::IDC_EMAIL, .caption = u"&E-Mail:"_s, .length = 30},
        {.column = u"[InUse]"_s,
         .member = &Set::m_InUse,
         .id = Page::IDC_IN_USE,
         .caption = u"&In Use"_s,
         .input = FieldInput::Check},
    };
    return fields;
}

const RecordFields<CTrainingProviderSet>& TrainingProviderAddressFields()
{
    using Set = CTrainingProviderSet;
    using Page = CTrainingProviderAddressPage;
    // Only the first address line's control id is passed, so the header's unbroken run from 1450
    // to 1454 matters to the other four lines.
    static const RecordFields<Set> fields =
        AddressFields<Set>({&Set::m_Address1, &Set::m_Address2, &Set::m_Address3, &Set::m_Address4, &Set::m_Address5},
                           &Set::m_PostCode, Page::IDC_ADDRESS1, Page::IDC_POSTCODE, u"P&ostcode:"_s, u"[PostCode]"_s);
    return fields;
}

CTrainingProviderMainPage::CTrainingProviderMainPage(QWidget* parent)
    : CMaintPage(QStringLiteral("Main"), parent), m_fields(TrainingProviderMainFields())
{
    // Overrides the set's own default of false, before the controls are made.
    m_fields.Values().m_InUse = true; // a new provider is offered at once
    AddControls(m_fields.ControlSpecs());
    SetRecordFields(&m_fields);
}

CTrainingProviderAddressPage::CTrainingProviderAddressPage(QWidget* parent)
    : CMaintPage(QStringLiteral("Address"), parent), m_fields(TrainingProviderAddressFields())
{
    AddControls(m_fields.ControlSpecs());
    SetRecordFields(&m_fields);
}

CTrainingProviderMaintSheet::CTrainingProviderMaintSheet() : CMaintSheet(kTrainingProviderTitle, nullptr)
{
    AddPage(&m_MainPage);
    AddPage(&m_AddressPage);
}

bool CTrainingProviderMaintSheet::RunAdd(CRecordset* set)
{
    // The sheet lives only for this call. Mode and set are filled in before DoModal, and any
    // result but IDOK returns false.
    CTrainingProviderMaintSheet sheet;
    sheet.m_mode = ERecordMode::Add;
    // The cast gives null for a set not derived from CBaseSet; the list's editor passes a
    // CTrainingProviderSet, which is.
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    return sheet.DoModal() == IDOK;
}

bool CTrainingProviderMaintSheet::RunUpdate(CRecordset* set)
{
    CTrainingProviderMaintSheet sheet;
    // The mode is the only difference from RunAdd.
    sheet.m_mode = ERecordMode::Update;
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    return sheet.DoModal() == IDOK;
}

const RecordListSpec<CTrainingProviderSet>& TrainingProviderListSpec()
{
    using Set = CTrainingProviderSet;
    // The two in-use queries look for the name in diaried and in standard courses, and share one
    // message, so the user isn't told which kind holds it.
    static const RecordListSpec<Set> spec = ListOnColumns<Set>(
        {
            .command = 32916,
            .title = kTrainingProviderTitle,
            .helpId = CTrainingProviderMainPage::IDD,
            .sortOrder = QStringLiteral("[Provider]"),
            .editor =
                [](Set& set, ERecordMode mode, QWidget*) {
                    // Every mode other than Add is run as an update.
                    return mode == ERecordMode::Add ? CTrainingProviderMaintSheet::RunAdd(&set)
                                                    : CTrainingProviderMaintSheet::RunUpdate(&set);
                },
            .inUseChecks = {{QStringLiteral("SELECT [Provider] FROM [DiariedCourse] WHERE [Provider] = ?"),
                             kTrainingProviderInUseMessage},
                            {QStringLiteral("SELECT [Provider] FROM [ValidStandardCourse] WHERE [Provider] = ?"),
                             kTrainingProviderInUseMessage}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Training Provider?"),
        },
        {
            Column(QStringLiteral("Provider Name"), 28, TextColumn(&Set::m_Provider)).Key(QStringLiteral("Provider")),
            Column(QStringLiteral("In Use"), 0, YesNoColumn(&Set::m_InUse)),
        },
        QStringLiteral("ValidTrainingProvider"));
    return spec;
}
