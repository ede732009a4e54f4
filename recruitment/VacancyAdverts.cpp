/*
 * Binds a vacancy's adverts to their table, loads and inserts them, edits one in a sheet and lists
 * them on a page. The page is driven by kAdvertWrites, which gives its base the functions that
 * load, add, update and delete a row and those that move an advert into and out of the sheet. The
 * sheet keeps its own copy of the advert and its page edits that copy through a pointer, so the
 * sheet must be given the advert before it opens and read back afterwards. AdvertColumns settles
 * what is stored, AdvertFields what can be edited.
 */
#include "VacancyAdverts.h"

#include "AdvertisingProviders.h"
#include "RecruitmentRowEditor.h"
#include "RecruitmentRows.h"
#include "VXControls.h"
#include "VXSets.h"

#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "lookups/TabSets.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UserMessage.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

// The order fixes the cell numbers used further down: ShowRow writes cells 0 to 3 in this order,
// and OnProvider reads the provider from cell 2.
const QString kAdvertColumns = u"#70#Date,#150#Description,#150#Provider,#150#Source,"_s;

// Each kind must suit the type of its member: BindVXColumns picks the variant's alternative by
// kind, so Long beside a QString member would compile but throw std::bad_variant_access at the
// first exchange.
const QList<TVXColumn<CVXVacancyAdvert>>& AdvertColumns()
{
    using R = CVXVacancyAdvert;
    using K = TVXColumn<R>::Kind;
    // clang-format off
    static const QList<TVXColumn<R>> columns{
        {"[AdvertID]", K::Long, &R::AdvertID},
        {"[VacancyRef]", K::Text, &R::VacancyRef},
        {"[Provider]", K::Text, &R::Provider},
        {"[Source]", K::Text, &R::Source},
        {"[Description]", K::Text, &R::Description},
        {"[Date]", K::Date, &R::Date},
    };
    // clang-format on
    return columns;
}

// One list serves both the building of the controls and the data exchange, so a field added here
// appears on the page and is exchanged without further code.
const RecordFields<CVXVacancyAdvert>& AdvertFields()
{
    using R = CVXVacancyAdvert;
    using P = CVXVacancyAdvertMainMaintPage;
    static const RecordFields<R> fields{
        {.member = &R::Date, .id = P::IDC_DATE, .caption = u"&Date:"_s, .input = FieldInput::Date, .pickerId = P::IDC_DATE_PICK},
        {.member = &R::Description, .id = P::IDC_DESCRIPTION, .caption = u"D&escription:"_s, .length = 50},
        {.member = &R::Provider, .id = P::IDC_PROVIDER, .caption = u"&Provider:"_s, .input = FieldInput::Code},
        {.member = &R::Source, .id = P::IDC_SOURCE, .caption = u"&Source:"_s, .input = FieldInput::Code},
    };
    return fields;
}

// Names the table, its key column and key member, and how an advert gets out of and into the set.
// It is a template argument of OneRow below, so it has to stay an object with static storage.
const RecruitmentRows::Table<CVXVacancyAdvertSet, CVXVacancyAdvert> kAdvertTable{
    u"[Vacancy_Advert]"_s, u"[AdvertID]"_s, &CVXVacancyAdvert::AdvertID, &CVXVacancyAdvertSet::GetAdvert,
    &CVXVacancyAdvertSet::SetAdvert};

// Load, update and delete come straight from the table description; only the insert goes through
// the data layer, because a new row also needs its vacancy as owner.
const TRecruitmentRowWrites<CVXVacancyAdvert, CVXVacancyAdvertMaintSheet> kAdvertWrites{
    .what = u"a vacancy advert"_s,
    .deleteQuestion = kAdvertDeleteQuestion,
    .load = &RecruitmentRows::OneRow<kAdvertTable>::Load,
    .add = &CVXDatabase::InsertAdvert,
    .update = &RecruitmentRows::OneRow<kAdvertTable>::Update,
    .remove = &RecruitmentRows::OneRow<kAdvertTable>::Delete,
    .toSheet = &CVXVacancyAdvertMaintSheet::SetAdvert,
    .fromSheet = &CVXVacancyAdvertMaintSheet::GetAdvert,
};

} // namespace

void CVXVacancyAdvertSet::DoFieldExchange(CFieldExchange* pFX)
{
    BindVXColumns(pFX, AdvertColumns(), m_advert);
}

// ---- Data layer ------------------------------------------------------------------

bool CVXDatabase::LoadAdverts(const QString& vacancyRef, CVXVacancyAdvertArray& adverts)
{
    return RecruitmentRows::LoadAll(kAdvertTable, u"[VacancyRef]"_s, vacancyRef, adverts);
}

bool CVXDatabase::InsertAdvert(CVXVacancyAdvert& advert)
{
    // The owner is made from the advert itself, so VacancyRef must be filled in before the call.
    return RecruitmentRows::Add(kAdvertTable, advert, VXVacancyOwner(advert.VacancyRef));
}

// ---- The Advertising Details sheet -----------------------------------------------

CVXVacancyAdvertMainMaintPage::CVXVacancyAdvertMainMaintPage(QWidget* parent) : CPropertyPage(u"Main"_s, parent)
{
    std::vector<CControlSpec> controls;
    // A field gives a caption, its control and, if it has a picker, a button. The four fields make
    // nine controls: four captions, four inputs and the one button of Date.
    for (const RecordField<CVXVacancyAdvert>& f : AdvertFields()) {
        const CFieldRule r = f.Rule();
        controls.emplace_back(-1, ControlKind::Static, r.caption);
        controls.push_back(r.Control());
        if (r.pickerId)
            controls.emplace_back(r.pickerId, ControlKind::Button, u"..."_s);
    }
    AddControls(controls);
}

bool CVXVacancyAdvertMainMaintPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (!m_pAdvert)
        return true;
    // The query returns only codes in use, so the advert's present code is handed over as well,
    // for a provider or source since retired.
    VXFillCodeList(Item<QComboBox>(IDC_PROVIDER),
                   u"SELECT [Provider] AS [KeyField] FROM [validVXProvider] WHERE [InUse] = TRUE"_s, VXBlank::AfterFirst,
                   m_pAdvert->Provider);
    VXFillCodeList(Item<QComboBox>(IDC_SOURCE), u"SELECT [Source] AS [KeyField] FROM [validVXSource] WHERE [InUse] = TRUE"_s,
                   VXBlank::AfterFirst, m_pAdvert->Source);
    // Follows both fills, so that the advert's codes have lists to be chosen from.
    UpdateData(false);
    return true;
}

void CVXVacancyAdvertMainMaintPage::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pAdvert)
        return;
    // Takes every field as a QString member; a long or bool member added to AdvertFields would
    // make std::get throw here.
    for (const RecordField<CVXVacancyAdvert>& f : AdvertFields())
        ExchangeField(pDX, f.Rule(), m_pAdvert->*std::get<QString CVXVacancyAdvert::*>(f.member));
}

bool CVXVacancyAdvertMainMaintPage::OnCommand(int id, int code)
{
    if (id == IDC_DATE_PICK && code == BN_CLICKED) {
        VXRecordPickDate(this, IDC_DATE, this);
        return true;
    }
    return CPropertyPage::OnCommand(id, code);
}

CVXVacancyAdvertMaintSheet::CVXVacancyAdvertMaintSheet(QWidget* parent) : CPropertySheet(kAdvertSheetCaption, parent)
{
    // The page holds the address of the sheet's own member. SetAdvert on the sheet assigns into
    // that member, so the pointer stays good and the page sees the new values when it opens.
    m_mainPage.SetAdvert(&m_advert);
    AddPage(&m_mainPage);
}

// ---- The Advertising page --------------------------------------------------------

CVXVacancyAdvertsPage::CVXVacancyAdvertsPage(QWidget* parent)
    : TVXVacancyRowPage(u"Advertising"_s, parent, &CVXDatabase::LoadAdverts, kAdvertWrites, IDC_ADVERT_LIST, kAdvertColumns, 0,
                        {}, {{IDC_PROVIDER_BUTTON, ControlKind::Button, u"Pr&ovider..."_s}})
{
}

void CVXVacancyAdvertsPage::ShowRow(int line, const CVXVacancyAdvert& advert, const QString& mode)
{
    // A new line starts at cell 0, an existing one at kFirstColumnOfExistingRow; the remaining
    // cells have the same numbers in both cases.
    m_pList->SetItemString(line, mode == u"ADD"_s ? 0 : CListCtrlEX::kFirstColumnOfExistingRow, advert.Date, ListCellType::Date);
    m_pList->SetItemString(line, 1, advert.Description, ListCellType::String);
    m_pList->SetItemString(line, 2, advert.Provider, ListCellType::String);
    m_pList->SetItemString(line, 3, advert.Source, ListCellType::String);
    // The key travels with the line as 32-bit item data, so ids have to fit in 32 bits.
    m_pList->SetItemData(line, std::uint32_t(advert.AdvertID));
}

void CVXVacancyAdvertsPage::OnProvider()
{
    long advertID = 0;
    int row = -1;
    if (!RecruitmentSelectedRow(m_pList, advertID, row))
        return;
    const QString name = m_pList->GetItemText(row, 2);
    CVXProvider provider;
    // An advert without a provider, or with one that cannot be loaded, opens nothing.
    if (!name.trimmed().isEmpty() && VXProviders::LoadProvider(name, provider)) {
        // The provider's own maintenance sheet writes it, as from the provider list.
        CVXProviderSet set;
        set.m_strFilter = u"[Provider] = ?"_s;
        set.m_params = {provider.Provider};
        // The sheet updates the set's current row, so it runs only when the set opened and found
        // one; dynaset rather than a forward-only read is asked for because the row is to be
        // written.
        if (CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none) && !set.IsEOF())
            CVXProviderMaintSheet::Run(&set, ERecordMode::Update);
    }
    m_pList->SelectItem(row);
}

bool CVXVacancyAdvertsPage::OnCommand(int id, int code)
{
    if (id == IDC_PROVIDER_BUTTON && code == BN_CLICKED) {
        OnProvider();
        return true;
    }
    return TVXVacancyRowPage::OnCommand(id, code);
}
