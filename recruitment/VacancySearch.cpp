#include "VacancySearch.h"

#include "VacancyWindow.h"

#include "framework/AnimateCtrl.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/OrvaneDoc.h"
#include "lookups/TabSets.h"
#include "platform/db/TypedLike.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kVacancySearchColumns = u"#70#Reference,#100#Post,#100#Location,#100#Department,#70#Status,"_s;

// A sorted code list of the program's own kind, which the fills take.
QWidget* VacancySearchCodeList(QWidget* parent)
{
    auto* combo = new CLookupCombo(parent);
    combo->SetSorted(true);
    return combo;
}

// "<<ALL>>" (and anything after it) means no condition.
QString VacancySearchStripAll(const QString& text)
{
    return text.startsWith(kAllCode) ? QString() : text;
}

const char* const kVacancySortColumns[] = {"[VacancyRef]", "[Post]", "[Location]", "[Department]", "[Status]"};

// "<<ALL>>" at the top of a sorted code list filled from `sql`, chosen.
void VacancySearchFillList(QComboBox* combo, const QString& sql)
{
    auto* list = qobject_cast<CLookupCombo*>(combo);
    if (!list)
        return;
    list->clear();
    if (!sql.isEmpty()) {
        CTabSet set;
        list->FillFromQuery(&set, &set.m_keyfield, -1, sql, false, true);
    }
    list->insertItem(0, kAllCode);
    list->setCurrentIndex(0);
}

} // namespace

// ---- CVXVacancyFilter ------------------------------------------------------------

void CVXVacancyFilter::Reset()
{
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
    for (const QString* value : {&Post, &Location, &Department, &Status})
        if (!value->isEmpty())
            values << *value;
    return values;
}

QString CVXVacancyFilter::GetOrderBy() const
{
    if (SortCode < 1 || SortCode > 5)
        return QString();
    return QString::fromLatin1(kVacancySortColumns[SortCode - 1]) + (Ascending ? u" ASC"_s : u" DESC"_s);
}

// ---- The data layer's search -----------------------------------------------------

bool CVXDatabase::FindVacancies(const CVXVacancyFilter& filter)
{
    if (m_vacancySearch.IsOpen())
        m_vacancySearch.Close();
    m_vacancySearch.m_strFilter = filter.GetWhere();
    m_vacancySearch.m_params = filter.GetParams();
    m_vacancySearch.m_strSort = filter.GetOrderBy();
    return CBaseSet::OpenSet(QString(), &m_vacancySearch, CRecordset::forwardOnly, CRecordset::readOnly)
        && !m_vacancySearch.IsEOF();
}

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
    static int column = -1;
    return column;
}

CVXVacancySearchMainPage::CVXVacancySearchMainPage(QWidget* parent) : CPropertyPage(u"Vacancy Search"_s, parent)
{
    AddControls({
        {0, ControlKind::Group, u"Search Criteria:"_s},
        {-1, ControlKind::Static, u"Refere&nce:"_s},
        {IDC_REFERENCE,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* p) {
             auto* edit = new QLineEdit(p);
             edit->setMaxLength(10);
             // References are kept in capitals.
             QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
                 if (text != text.toUpper()) {
                     const int at = edit->cursorPosition();
                     edit->setText(text.toUpper());
                     edit->setCursorPosition(at);
                 }
             });
             return edit;
         }},
        {-1, ControlKind::Static, u"&Post:"_s},
        {IDC_POST, ControlKind::Custom, QString(), {}, &VacancySearchCodeList},
        {-1, ControlKind::Static, u"S&tatus:"_s},
        {IDC_STATUS, ControlKind::Custom, QString(), {}, &VacancySearchCodeList},
        {-1, ControlKind::Static, u"L&ocation:"_s},
        {IDC_LOCATION, ControlKind::Custom, QString(), {}, &VacancySearchCodeList},
        {-1, ControlKind::Static, u"Depart&ment:"_s},
        {IDC_DEPARTMENT, ControlKind::Custom, QString(), {}, &VacancySearchCodeList},
        {0, ControlKind::Group, u"Se&arch Results:"_s},
        {IDC_RESULTS,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_ANIMATE, ControlKind::Custom, QString(), ControlOptions{.hidden = true},
         [](QWidget* p) { return new CAnimateCtrl(p); }},
        {IDC_SEARCH, ControlKind::DefButton, u"&Search"_s},
        {IDC_SELECT, ControlKind::Button, u"S&elect"_s},
        {IDC_CLOSE, ControlKind::Button, u"C&lose"_s},
    });
    m_pList->setMinimumWidth(VacancyListWidth(kVacancySearchColumns));
    connect(m_pList, &CListCtrlEX::commandRequested, this, [this](int) { OnSelect(); });
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
}

bool CVXVacancySearchMainPage::OnInitDialog()
{
    CWaitCursor wait;
    CPropertyPage::OnInitDialog();
    EnableItem(IDC_SELECT, false);
    EnableItem(IDC_SEARCH, true);
    m_pList->SetColumns(kVacancySearchColumns);
    VacancySearchFillList(Item<QComboBox>(IDC_POST), u"SELECT [keyfield] FROM [v-position] WHERE [InUse] = TRUE"_s);
    if (auto* status = Item<QComboBox>(IDC_STATUS)) {
        status->clear();
        status->addItems({kAllCode, kVacancyClosed, kVacancyOpen, kVacancySuspended});
        status->setCurrentIndex(2);
    }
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
    if (!UpdateData(true))
        return;
    CWaitCursor wait;
    EnableItem(IDC_SEARCH, false);
    EnableItem(IDC_SELECT, false);
    // Played from the start, shown only when the search finds more than a handful.
    auto* animation = Item<CAnimateCtrl>(IDC_ANIMATE);
    animation->Play();
    CVXVacancyFilter filter;
    // The reference is always matched from its start.
    filter.SetRef(m_ref + u'*');
    filter.SetPost(m_post);
    filter.SetStatus(m_status);
    filter.SetLocation(m_location);
    filter.SetDepartment(m_department);
    filter.SetSort(m_sortCode, m_ascending);
    m_pList->DeleteAllItems();
    {
        CListCtrlEX::Fill fill(m_pList);
        bool more = m_db.FindVacancies(filter);
        CVXVacancy vacancy;
        int row = 0;
        while (more) {
            m_db.GetNextVacancy(vacancy, more);
            if (row == 5)
                animation->show();
            animation->KeepPlaying();
            m_pList->SetItemString(row, 0, vacancy.VacancyRef, ListCellType::String);
            m_pList->SetItemString(row, 1, vacancy.Post, ListCellType::String);
            m_pList->SetItemString(row, 2, vacancy.Location, ListCellType::String);
            m_pList->SetItemString(row, 3, vacancy.Department, ListCellType::String);
            m_pList->SetItemString(row, 4, vacancy.Status, ListCellType::String);
            ++row;
        }
    }
    EnableItem(IDC_SEARCH, true);
    const int found = m_pList->GetItemCount();
    if (found > 0) {
        m_pList->SelectItem(0);
        EnableItem(IDC_SELECT, true);
    }
    animation->StopRewindAndHide();
    // A single vacancy found opens at once.
    if (found == 1)
        QTimer::singleShot(0, this, [this] { OnSelect(); });
}

void CVXVacancySearchMainPage::OnSelect()
{
    const int row = m_pList->GetSelectedItem();
    if (row < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return;
    }
    CWaitCursor wait;
    OpenVacancy(m_pList->GetItemText(row, 0));
}

void CVXVacancySearchMainPage::OnClose()
{
    // The frame closes once this command has finished.
    if (CPropertySheet* sheet = GetSheet())
        CloseParentFrame(sheet->parentWidget());
}

void CVXVacancySearchMainPage::OnColumnClick(int column)
{
    int& last = LastClickedColumn();
    m_ascending = column == last ? !m_ascending : true;
    m_sortCode = column >= 0 && column <= 4 ? column + 1 : 0;
    last = column;
    QTimer::singleShot(0, this, [this] { OnSearch(); });
}

bool CVXVacancySearchMainPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_SEARCH:
            OnSearch();
            return true;
        case IDC_SELECT:
            OnSelect();
            return true;
        case IDC_CLOSE:
            OnClose();
            return true;
        default:
            break;
        }
    }
    return CPropertyPage::OnCommand(id, code);
}

void CVXVacancySearchMainPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        CPropertyPage::keyPressEvent(event);
        return;
    }
    // Return acts on what has the focus: Select on the results or their button, Close on
    // its button, Search anywhere else.
    event->accept();
    QWidget* focus = focusWidget();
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
    m_pSheet = new CPropertySheetEX(QString(), this);
    m_pSheet->AddPage(&m_mainPage);
    m_pSheet->EmbedIn(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->addWidget(m_pSheet, 1);
    m_pSheet->show();
    setMinimumSize(column->minimumSize());
    resize(sizeHint());
    if (document)
        document->SetTitle(title);
    if (auto* frame = parentWidget())
        frame->setWindowTitle(title);
}

#include "moc_VacancySearch.cpp"
