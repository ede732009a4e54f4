/*
 * Turns the criteria chosen on a search page into a parameterised query on the vacancies and lists
 * the rows it finds. On Search the page copies its controls into its members and passes them to a
 * CVXVacancyFilter, which builds the condition, the values for its placeholders and the sort
 * order. CVXDatabase opens its search recordset with these and hands the rows over one at a time.
 * The recordset reads forwards only, so FindVacancies has to come before GetNextVacancy, and its
 * result starts the flag that drives the loop. A click on a column runs the same search again in
 * another order.
 */
#include "VacancySearch.h"

#include "VXControls.h"
#include "VacancyWindow.h"

#include "framework/AnimateCtrl.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/OrvaneDoc.h"
#include "framework/RecordFields.h"
#include "lookups/TabSets.h"
#include "platform/db/TypedLike.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kVacancySearchColumns = u"#70#Reference,#100#Post,#100#Location,#100#Department,#70#Status,"_s;

// "<<ALL>>" (and anything after it) means no condition.
QString VacancySearchStripAll(const QString& text)
{
    // Only the start is compared, so a reference of "<<ALL>>" that reaches the filter as
    // "<<ALL>>*" still sets no condition.
    return text.startsWith(kAllCode) ? QString() : text;
}

// Indexed by sort code less one, so the order must stay that of the codes SetSort takes: code 3
// gives [Location].
const char* const kVacancySortColumns[] = {"[VacancyRef]", "[Post]", "[Location]", "[Department]", "[Status]"};

// "<<ALL>>" at the top of a sorted code list filled from `sql`, chosen.
void VacancySearchFillList(QComboBox* combo, const QString& sql)
{
    auto* list = qobject_cast<CLookupCombo*>(combo);
    // A missing control, or one of another class, gives null here and is left alone.
    if (!list)
        return;
    list->clear();
    if (!sql.isEmpty()) {
        CTabSet set;
        list->FillFromQuery(&set, &set.m_keyfield, -1, sql, false, true);
    }
    // Put in after the fill, so that it stands first whatever the codes are; without a query it is
    // the only entry.
    list->insertItem(0, kAllCode);
    list->setCurrentIndex(0);
}

} // namespace

// ---- CVXVacancyFilter ------------------------------------------------------------

void CVXVacancyFilter::Reset()
{
    // With everything empty and sort code 0 the filter gives no condition, no values and no order.
    Ref.clear();
    Post.clear();
    Status.clear();
    Location.clear();
    Department.clear();
    SortCode = 0;
    Ascending = true;
}

void CVXVacancyFilter::SetRef(const QString& ref)
{
    Ref = VacancySearchStripAll(ref);
}

void CVXVacancyFilter::SetPost(const QString& post)
{
    Post = VacancySearchStripAll(post);
}

void CVXVacancyFilter::SetStatus(const QString& status)
{
    Status = VacancySearchStripAll(status);
}

void CVXVacancyFilter::SetLocation(const QString& location)
{
    Location = VacancySearchStripAll(location);
}

void CVXVacancyFilter::SetDepartment(const QString& department)
{
    Department = VacancySearchStripAll(department);
}

void CVXVacancyFilter::SetSort(int sortCode, bool ascending)
{
    SortCode = sortCode;
    Ascending = ascending;
}

// Values are bound by position, so the tests here must run in the same order as those in
// GetParams. A post and a status alone give "([Post] = ?) AND ([Status] = ?)", with the post as
// first value.
QString CVXVacancyFilter::GetWhere() const
{
    QStringList pieces;
    if (!Ref.isEmpty())
        pieces << TypedLike(u"[VacancyRef]"_s);
    if (!Post.isEmpty())
        pieces << u"[Post] = ?"_s;
    if (!Location.isEmpty())
        pieces << u"[Location] = ?"_s;
    if (!Department.isEmpty())
        pieces << u"[Department] = ?"_s;
    if (!Status.isEmpty())
        pieces << u"[Status] = ?"_s;
    for (QString& piece : pieces)
        piece = u'(' + piece + u')';
    return pieces.join(u" AND "_s);
}

QVariantList CVXVacancyFilter::GetParams() const
{
    QVariantList values;
    if (!Ref.isEmpty())
        values << TypedLikePattern(Ref);
    // The order is that of the conditions in GetWhere, with the status last, and not the order in
    // which the class declares its members.
    for (const QString* value : {&Post, &Location, &Department, &Status})
        if (!value->isEmpty())
            values << *value;
    return values;
}

QString CVXVacancyFilter::GetOrderBy() const
{
    // Any other code means no sorting, and the test also keeps the index within the five column
    // names.
    if (SortCode < 1 || SortCode > 5)
        return QString();
    return QString::fromLatin1(kVacancySortColumns[SortCode - 1]) + (Ascending ? u" ASC"_s : u" DESC"_s);
}

// ---- The data layer's search -----------------------------------------------------

bool CVXDatabase::FindVacancies(const CVXVacancyFilter& filter)
{
    // Reading the last row does not close the recordset, so the next search finds it open and must
    // close it before setting new conditions and values.
    if (m_vacancySearch.IsOpen())
        m_vacancySearch.Close();
    m_vacancySearch.m_strFilter = filter.GetWhere();
    m_vacancySearch.m_params = filter.GetParams();
    m_vacancySearch.m_strSort = filter.GetOrderBy();
    // False both when the set does not open and when no vacancy matches; true means that a first
    // row is waiting.
    return CBaseSet::OpenSet(QString(), &m_vacancySearch, CRecordset::forwardOnly, CRecordset::readOnly)
        && !m_vacancySearch.IsEOF();
}

// Copies the current row and then moves on, so `more` tells whether a further call will find one.
// With two rows the first call leaves it true and the second sets it false, though both fill
// `vacancy`.
void CVXDatabase::GetNextVacancy(CVXVacancy& vacancy, bool& more)
{
    if (!more)
        return;
    if (!m_vacancySearch.IsOpen() || m_vacancySearch.IsEOF()) {
        more = false;
        return;
    }
    vacancy = m_vacancySearch.GetVacancy();
    m_vacancySearch.MoveNext();
    more = !m_vacancySearch.IsEOF();
}

void CVXVacancyRefSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[VacancyRef]", m_VacancyRef);
    RFX_Text(pFX, "[Post]", m_Post);
    RFX_Text(pFX, "[Status]", m_Status);
}

// ---- CVXVacancySearchMainPage ----------------------------------------------------

int& CVXVacancySearchMainPage::LastClickedColumn()
{
    // One value for the whole program, handed out by reference, so it outlives the window that set
    // it.
    static int column = -1;
    return column;
}

CVXVacancySearchMainPage::CVXVacancySearchMainPage(QWidget* parent)
    : CVXSearchPage(u"Vacancy Search"_s, {IDC_RESULTS, IDC_SEARCH, IDC_SELECT, IDC_CLOSE}, parent)
{
    // Sorted code lists of the program's own kind, which the fills take.
    const CControlSpec::Factory codeList = CFieldRule{.input = FieldInput::Code}.Factory();
    AddSearchControls({
        {-1, ControlKind::Static, u"Refere&nce:"_s},
        {IDC_REFERENCE, ControlKind::Custom, QString(), {}, VXUpperCaseEdit(10)},
        {-1, ControlKind::Static, u"&Post:"_s},
        {IDC_POST, ControlKind::Custom, QString(), {}, codeList},
        {-1, ControlKind::Static, u"S&tatus:"_s},
        {IDC_STATUS, ControlKind::Custom, QString(), {}, codeList},
        {-1, ControlKind::Static, u"L&ocation:"_s},
        {IDC_LOCATION, ControlKind::Custom, QString(), {}, codeList},
        {-1, ControlKind::Static, u"Depart&ment:"_s},
        {IDC_DEPARTMENT, ControlKind::Custom, QString(), {}, codeList},
    });
    // The width comes from the same header text as the columns: 70, 100, 100, 100 and 70 make 440,
    // and the allowance brings it to 464.
    m_pList->setMinimumWidth(VacancyListWidth(kVacancySearchColumns));
}

bool CVXVacancySearchMainPage::OnInitDialog()
{
    CWaitCursor wait;
    CVXSearchPage::OnInitDialog();
    m_pList->SetColumns(kVacancySearchColumns);
    // Only codes in use are offered; a vacancy that holds a retired one is still found while the
    // choice is "<<ALL>>".
    VacancySearchFillList(Item<QComboBox>(IDC_POST), u"SELECT [keyfield] FROM [v-position] WHERE [InUse] = TRUE"_s);
    if (auto* status = Item<QComboBox>(IDC_STATUS)) {
        status->clear();
        status->addItems({kAllCode, kVacancyClosed, kVacancyOpen, kVacancySuspended});
        // Entry 2 is the open status, in step with the initial m_status, so the order of the items
        // above matters.
        status->setCurrentIndex(2);
    }
    // The alias lets one CTabSet serve tables that name their code column differently.
    VacancySearchFillList(Item<QComboBox>(IDC_LOCATION), u"SELECT [LocCode] AS [keyfield] FROM [v-loc] WHERE [InUse] = TRUE"_s);
    VacancySearchFillList(Item<QComboBox>(IDC_DEPARTMENT),
                          u"SELECT [DeptCode] AS [keyfield] FROM [v-dept] WHERE [InUse] = TRUE"_s);
    return true;
}

void CVXVacancySearchMainPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_REFERENCE, m_ref);
    DDX_CBString(pDX, IDC_POST, m_post);
    DDX_CBString(pDX, IDC_STATUS, m_status);
    DDX_CBString(pDX, IDC_LOCATION, m_location);
    DDX_CBString(pDX, IDC_DEPARTMENT, m_department);
}

void CVXVacancySearchMainPage::OnSearch()
{
    // When the exchange fails the search stops here and the earlier results stay in the list.
    if (!UpdateData(true))
        return;
    CWaitCursor wait;
    // Played from the start, shown only when the search finds more than a handful.
    BeginSearch();
    // An empty reference becomes "*", which is not empty, so the condition on the reference is
    // there in every search unless "<<ALL>>" was typed.
    CVXVacancyFilter filter;
    // The reference is always matched from its start.
    filter.SetRef(m_ref + u'*');
    filter.SetPost(m_post);
    filter.SetStatus(m_status);
    filter.SetLocation(m_location);
    filter.SetDepartment(m_department);
    filter.SetSort(m_sortCode, m_ascending);
    {
        // The inner block ends the fill before EndSearch runs.
        CListCtrlEX::Fill fill(m_pList);
        bool more = m_db.FindVacancies(filter);
        CVXVacancy vacancy;
        int row = 0;
        while (more) {
            // The row copied belongs to this pass even when `more` comes back false, so the last
            // vacancy is listed too.
            m_db.GetNextVacancy(vacancy, more);
            SearchProgress(row, 5);
            m_pList->SetItemString(row, 0, vacancy.VacancyRef, ListCellType::String);
            m_pList->SetItemString(row, 1, vacancy.Post, ListCellType::String);
            m_pList->SetItemString(row, 2, vacancy.Location, ListCellType::String);
            m_pList->SetItemString(row, 3, vacancy.Department, ListCellType::String);
            m_pList->SetItemString(row, 4, vacancy.Status, ListCellType::String);
            ++row;
        }
    }
    EndSearch();
}

void CVXVacancySearchMainPage::OpenRow(int row)
{
    // Column 0 holds the reference, from which the window's key is made.
    OpenVacancy(m_pList->GetItemText(row, 0));
}

void CVXVacancySearchMainPage::OnColumnClick(int column)
{
    m_sortCode = VXColumnSort(column, LastClickedColumn(), m_ascending, {1, 2, 3, 4, 5});
    // Run once the click has been dealt with, since the search refills the very list that reports
    // it. With the page as context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { OnSearch(); });
}

void CVXVacancySearchMainPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        CVXSearchPage::keyPressEvent(event);
        return;
    }
    // Return acts on what has the focus: Select on the results or their button, Close on
    // its button, Search anywhere else.
    event->accept();
    QWidget* focus = focusWidget();
    // The focus may be on a child widget of the list, so its descendants count as the list.
    if (focus == GetDlgItem(IDC_SELECT) || focus == m_pList || (focus && m_pList->isAncestorOf(focus)))
        OnSelect();
    else if (focus == GetDlgItem(IDC_CLOSE))
        OnClose();
    else
        OnSearch();
}

// ---- CVXVacancySearchView --------------------------------------------------------

CVXVacancySearchView::CVXVacancySearchView(QWidget* parent) : QWidget(parent)
{
}

void CVXVacancySearchView::OnInitialUpdate(CDocument* document, const QString& title)
{
    // The sheet is a child widget and the page a member of the view. Members are destroyed before
    // QWidget deletes its children, so the page goes before the sheet.
    m_pSheet = new CPropertySheetEX(QString(), this);
    m_pSheet->AddPage(&m_mainPage);
    VXEmbedSheet(this, m_pSheet);
    if (document)
        document->SetTitle(title);
    if (auto* frame = parentWidget())
        frame->setWindowTitle(title);
}

#include "moc_VacancySearch.cpp"
