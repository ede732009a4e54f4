#include "VacancyAdverts.h"

#include "AdvertisingProviders.h"
#include "RecruitmentLogging.h"
#include "VXSets.h"

#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/NextNumber.h"
#include "lookups/TabSets.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

const QString kAdvertColumns = u"#70#Date,#150#Description,#150#Provider,#150#Source,"_s;

const QList<TVXColumn<CVXVacancyAdvert>>& AdvertColumns()
{
    using R = CVXVacancyAdvert;
    using K = TVXColumn<R>::Kind;
    static const QList<TVXColumn<R>> columns{
        {"[AdvertID]", K::Long, &R::AdvertID},
        {"[VacancyRef]", K::Text, &R::VacancyRef},
        {"[Provider]", K::Text, &R::Provider},
        {"[Source]", K::Text, &R::Source},
        {"[Description]", K::Text, &R::Description},
        {"[Date]", K::Date, &R::Date},
    };
    return columns;
}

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

// Opens `set` on the one advert `advertID` for reading or changing; false when it cannot be
// opened (the failure shown) or the advert is gone.
bool AdvertOpen(CVXVacancyAdvertSet& set, long advertID, bool forChange)
{
    set.m_strFilter = u"[AdvertID] = ?"_s;
    set.m_params = {qlonglong(advertID)};
    return CBaseSet::OpenSet(QString(), &set, forChange ? CRecordset::dynaset : CRecordset::snapshot,
                             forChange ? CRecordset::none : CRecordset::readOnly)
           && !set.IsEOF();
}

// A code list filled from `sql` with a blank after the first code; a value the list lacks
// (a code no longer in use) is added so that it still shows and can be kept.
void AdvertFillList(QComboBox* combo, const QString& sql, const QString& current)
{
    auto* list = qobject_cast<CLookupCombo*>(combo);
    if (!list)
        return;
    list->clear();
    CTabSet set;
    list->FillFromQuery(&set, &set.m_keyfield, -1, sql, true, true);
    if (!current.trimmed().isEmpty() && list->findText(current) < 0)
        list->AddString(current);
}

} // namespace

void CVXVacancyAdvertSet::DoFieldExchange(CFieldExchange* pFX)
{
    BindVXColumns(pFX, AdvertColumns(), m_advert);
}

// ---- Data layer ------------------------------------------------------------------

bool CVXDatabase::LoadAdverts(const QString& vacancyRef, CVXVacancyAdvertArray& adverts)
{
    CVXVacancyAdvertSet set;
    set.m_strFilter = u"[VacancyRef] = ?"_s;
    set.m_params = {vacancyRef};
    // Adverts of one day stand in the order they were entered, newest first.
    set.m_strSort = u"[Date] DESC, [AdvertID] DESC"_s;
    if (!CBaseSet::OpenSet(QString(), &set, CRecordset::snapshot, CRecordset::readOnly))
        return false;
    adverts.clear();
    for (; !set.IsEOF(); set.MoveNext())
        adverts.append(set.GetAdvert());
    set.Close();
    return true;
}

bool CVXDatabase::LoadAdvert(long advertID, CVXVacancyAdvert& advert)
{
    CVXVacancyAdvertSet set;
    if (!AdvertOpen(set, advertID, false))
        return false;
    advert = set.GetAdvert();
    return true;
}

bool CVXDatabase::InsertAdvert(CVXVacancyAdvert& advert)
{
    CDatabase* db = CAppDatabase::Get(false);
    if (!db || !db->IsOpen())
        return false;
    // The key is taken and the row written in one transaction, so that no other writer
    // comes between the two.
    CTransaction transaction(*db);
    transaction.Started().ThrowIfFailed();
    const long next = CNextNumber(u"[Vacancy_Advert]"_s, u"[AdvertID]"_s, 1).Next(*db);
    CVXVacancyAdvert row = advert;
    row.AdvertID = next;
    CVXVacancyAdvertSet set(db);
    set.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
    set.AddNew();
    set.SetAdvert(row);
    set.Update();
    set.Close();
    transaction.Commit().ThrowIfFailed();
    advert.AdvertID = next;
    return true;
}

bool CVXDatabase::UpdateAdvert(const CVXVacancyAdvert& advert)
{
    CVXVacancyAdvertSet set;
    if (!AdvertOpen(set, advert.AdvertID, true))
        return false;
    set.Edit();
    set.SetAdvert(advert);
    set.Update();
    set.Close();
    return true;
}

bool CVXDatabase::DeleteAdvert(long advertID)
{
    CVXVacancyAdvertSet set;
    if (!AdvertOpen(set, advertID, true))
        return false;
    set.Delete();
    set.Close();
    return true;
}

// ---- The Advertising Details sheet -----------------------------------------------

CVXVacancyAdvertMainMaintPage::CVXVacancyAdvertMainMaintPage(QWidget* parent) : CPropertyPage(u"Main"_s, parent)
{
    std::vector<CControlSpec> controls;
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
    AdvertFillList(Item<QComboBox>(IDC_PROVIDER), u"SELECT [Provider] AS [KeyField] FROM [validVXProvider] WHERE [InUse] = TRUE"_s,
                   m_pAdvert->Provider);
    AdvertFillList(Item<QComboBox>(IDC_SOURCE), u"SELECT [Source] AS [KeyField] FROM [validVXSource] WHERE [InUse] = TRUE"_s,
                   m_pAdvert->Source);
    UpdateData(false);
    return true;
}

void CVXVacancyAdvertMainMaintPage::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pAdvert)
        return;
    for (const RecordField<CVXVacancyAdvert>& f : AdvertFields())
        ExchangeField(pDX, f.Rule(), m_pAdvert->*std::get<QString CVXVacancyAdvert::*>(f.member));
}

bool CVXVacancyAdvertMainMaintPage::OnCommand(int id, int code)
{
    if (id == IDC_DATE_PICK && code == BN_CLICKED) {
        if (auto* edit = Item<CMaskEdit>(IDC_DATE)) {
            CCalendarDlg picker(this);
            picker.AttachEdit(edit, true);
            picker.DoModal();
        }
        return true;
    }
    return CPropertyPage::OnCommand(id, code);
}

CVXVacancyAdvertMaintSheet::CVXVacancyAdvertMaintSheet(QWidget* parent) : CPropertySheet(kAdvertSheetCaption, parent)
{
    m_mainPage.SetAdvert(&m_advert);
    AddPage(&m_mainPage);
}

// ---- The Advertising page --------------------------------------------------------

CVXVacancyAdvertsPage::CVXVacancyAdvertsPage(QWidget* parent) : CVXBaseVacancyPage(u"Advertising"_s, parent)
{
    AddControls({
        {IDC_ADVERT_LIST, ControlKind::Custom, QString(), {},
         [this](QWidget* p) {
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_ADD, ControlKind::Button, u"&Add..."_s},
        {IDC_UPDATE, ControlKind::Button, u"U&pdate..."_s},
        {IDC_DELETE, ControlKind::Button, u"D&elete"_s},
        {IDC_PROVIDER_BUTTON, ControlKind::Button, u"Pr&ovider..."_s},
    });
    SetRecordList(m_pList);
    m_pList->setMinimumWidth(VacancyListWidth(kAdvertColumns));
}

bool CVXVacancyAdvertsPage::OnInitDialog()
{
    CWaitCursor wait;
    CVXBaseVacancyPage::OnInitDialog();
    m_pList->SetColumns(kAdvertColumns);
    return true;
}

bool CVXVacancyAdvertsPage::OnSetActive()
{
    if (!CVXBaseVacancyPage::OnSetActive())
        return false;
    CVXVacancyAdvertArray adverts;
    if (m_pVacancy)
        CVXDatabase::LoadAdverts(m_pVacancy->VacancyRef, adverts);
    m_pList->DeleteAllItems();
    {
        CListCtrlEX::Fill fill(m_pList);
        for (int i = 0; i < adverts.size(); ++i)
            AddListRow(i, adverts.at(i), u"ADD"_s);
    }
    m_pList->SelectItem(0);
    return true;
}

void CVXVacancyAdvertsPage::AddListRow(int row, const CVXVacancyAdvert& advert, const QString& mode)
{
    m_pList->SetItemString(row, mode == u"ADD"_s ? 0 : CListCtrlEX::kFirstColumnOfExistingRow, advert.Date, ListCellType::Date);
    m_pList->SetItemString(row, 1, advert.Description, ListCellType::String);
    m_pList->SetItemString(row, 2, advert.Provider, ListCellType::String);
    m_pList->SetItemString(row, 3, advert.Source, ListCellType::String);
    m_pList->SetItemData(row, std::uint32_t(advert.AdvertID));
}

bool CVXVacancyAdvertsPage::GetSelectedAdvert(long& advertID, int& row)
{
    row = m_pList->GetSelectedItem();
    if (row < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    advertID = long(m_pList->GetItemData(row));
    return true;
}

void CVXVacancyAdvertsPage::OnAdd()
{
    if (!m_pVacancy)
        return;
    CVXVacancyAdvert advert;
    advert.VacancyRef = m_pVacancy->VacancyRef;
    advert.Date = CVXDatabase::TodayText() + u" 00:00:00"_s;
    CVXVacancyAdvertMaintSheet sheet(this);
    sheet.SetAdvert(advert);
    if (sheet.DoModal() != IDOK)
        return;
    advert = sheet.GetAdvert();
    bool added = false;
    try {
        CWaitCursor wait;
        added = CVXDatabase::InsertAdvert(advert);
    } catch (const CDBException& e) {
        // Nothing was added: the write rolled back whole.
        qCWarning(lcRecruitment).noquote() << "Adding a vacancy advert failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONSTOP);
        return;
    }
    if (!added)
        return;
    const int row = m_pList->GetItemCount();
    AddListRow(row, advert, u"ADD"_s);
    m_pList->SelectItem(row);
}

void CVXVacancyAdvertsPage::OnUpdateAdvert()
{
    long advertID = 0;
    int row = -1;
    if (!GetSelectedAdvert(advertID, row))
        return;
    CVXVacancyAdvert advert;
    if (CVXDatabase::LoadAdvert(advertID, advert)) {
        CVXVacancyAdvertMaintSheet sheet(this);
        sheet.SetAdvert(advert);
        if (sheet.DoModal() == IDOK) {
            advert = sheet.GetAdvert();
            try {
                if (CVXDatabase::UpdateAdvert(advert))
                    AddListRow(row, advert, u"UPDATE"_s);
            } catch (const CDBException& e) {
                qCWarning(lcRecruitment).noquote() << "Changing a vacancy advert failed:" << e.m_strError;
                AfxMessageBox(e.m_strError, MB_ICONSTOP);
            }
        }
    }
    m_pList->SelectItem(row);
}

void CVXVacancyAdvertsPage::OnDelete()
{
    long advertID = 0;
    int row = -1;
    if (!GetSelectedAdvert(advertID, row))
        return;
    if (AfxMessageBox(kAdvertDeleteQuestion, MB_YESNO) != IDYES)
        return;
    try {
        if (!CVXDatabase::DeleteAdvert(advertID))
            return;
    } catch (const CDBException& e) {
        qCWarning(lcRecruitment).noquote() << "Deleting a vacancy advert failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONSTOP);
        return;
    }
    m_pList->DeleteItem(row);
    const int count = m_pList->GetItemCount();
    if (count > 0)
        m_pList->SelectItem(row < count ? row : count - 1);
}

void CVXVacancyAdvertsPage::OnProvider()
{
    long advertID = 0;
    int row = -1;
    if (!GetSelectedAdvert(advertID, row))
        return;
    const QString name = m_pList->GetItemText(row, 2);
    CVXProvider provider;
    if (!name.trimmed().isEmpty() && VXProviders::LoadProvider(name, provider)) {
        // The provider's own maintenance sheet writes it, as from the provider list.
        CVXProviderSet set;
        set.m_strFilter = u"[Provider] = ?"_s;
        set.m_params = {provider.Provider};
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
    return CVXBaseVacancyPage::OnCommand(id, code);
}
