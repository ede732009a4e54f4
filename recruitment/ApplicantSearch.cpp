#include "ApplicantSearch.h"

#include "ApplicantWindow.h"
#include "VXDatabase.h"

#include "framework/AnimateCtrl.h"
#include "framework/ListCtrlEX.h"
#include "platform/db/TypedLike.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserMessage.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QString StripAllMarker(const QString& text)
{
    return text.startsWith(u"<<ALL>>"_s) ? QString() : text;
}

// ---- CVXApplicantFilter ----------------------------------------------------------------

void CVXApplicantFilter::Reset()
{
    m_nApplicantID = -1;
    m_strSurname.clear();
    m_bIncludeRejected = false;
    m_strVacancyRef.clear();
    m_nSort = 0;
    m_bAscending = true;
}

QString CVXApplicantFilter::GetFilter() const
{
    QStringList terms;
    if (m_nApplicantID >= 0)
        terms << u"([ApplicantID] = ?)"_s;
    if (!m_strSurname.isEmpty())
        terms << u'(' + TypedLike(u"[Surname]"_s) + u')';
    if (!m_bIncludeRejected)
        terms << u"([Rejected] = FALSE)"_s;
    if (!m_strVacancyRef.isEmpty())
        terms << u"([VacancyRef] = ?)"_s;
    return terms.join(u" AND "_s);
}

QVariantList CVXApplicantFilter::GetFilterValues() const
{
    QVariantList values;
    if (m_nApplicantID >= 0)
        values << qlonglong(m_nApplicantID);
    if (!m_strSurname.isEmpty())
        values << TypedLikePattern(m_strSurname, ETypedLike::Prefix);
    if (!m_strVacancyRef.isEmpty())
        values << m_strVacancyRef;
    return values;
}

QString CVXApplicantFilter::GetSort() const
{
    const QString d = m_bAscending ? u"ASC"_s : u"DESC"_s;
    switch (m_nSort) {
    case 1:
        return u"[ApplicantID] %1"_s.arg(d);
    case 2:
        return u"[VacancyRef] %1"_s.arg(d);
    case 3:
        return u"[Surname] %1, [Forename] %1, [OtherNames] %1"_s.arg(d);
    case 4:
        return u"[Rejected] %1, [Accepted] %1"_s.arg(d);
    case 6:
        return u"[RejectionReason] %1"_s.arg(d);
    case 7:
        return u"[Rejected] %1"_s.arg(d);
    default:
        return QString();
    }
}

// ---- CVXApplicantSearchMainPage ------------------------------------------------------------

int CVXApplicantSearchMainPage::s_lastColumn = -1;

CVXApplicantSearchMainPage::CVXApplicantSearchMainPage(QWidget* parent) : CPropertyPage(u"Applicant Search"_s, parent)
{
    AddControls({
        {0, ControlKind::Group, u"Search Criteria:"_s},
        {-1, ControlKind::Static, u"&ID:"_s},
        {IDC_ID,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* p) {
             auto* edit = new QLineEdit(p);
             edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edit));
             return edit;
         }},
        {-1, ControlKind::Static, u"Sur&name:"_s},
        {IDC_SURNAME, ControlKind::Edit, QString(), ControlOptions{.maxLength = 20}},
        {IDC_INCLUDE_REJECTED, ControlKind::Check, u"Include rejecte&d applicants"_s},
        {0, ControlKind::Group, u"Se&arch Results:"_s},
        {IDC_LIST,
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
    m_pList->SetColumns(u"#70#ID,#150#Vacancy,#150#Name,#70#Status,"_s);
    m_pList->header()->setSectionsClickable(true);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    connect(m_pList, &CListCtrlEX::commandRequested, this, [this](int) { OnSelect(); });
    for (int id : {int(IDC_ID), int(IDC_SURNAME), int(IDC_LIST)})
        if (QWidget* w = GetDlgItem(id))
            w->installEventFilter(this);
}

bool CVXApplicantSearchMainPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    EnableItem(IDC_SELECT, false);
    EnableItem(IDC_SEARCH, true);
    return true;
}

void CVXApplicantSearchMainPage::OnSearch()
{
    CWaitCursor wait;
    EnableItem(IDC_SEARCH, false);
    EnableItem(IDC_SELECT, false);
    // Played from the start, shown once the search has found a few applicants.
    auto* animation = Item<CAnimateCtrl>(IDC_ANIMATE);
    animation->Play();
    CVXApplicantFilter filter;
    filter.SetSurname(GetDlgItemText(IDC_SURNAME));
    filter.SetIncludeRejected(IsDlgButtonChecked(IDC_INCLUDE_REJECTED) == 1);
    bool isNumber = false;
    const long id = GetDlgItemText(IDC_ID).trimmed().toLong(&isNumber);
    if (isNumber) {
        filter.SetApplicantID(id);
        filter.SetIncludeRejected(true);
    }
    filter.SetSort(m_nSort, m_bAscending);
    m_pList->DeleteAllItems();
    CVXDatabase db;
    if (db.FindApplicants(filter)) {
        bool more = true;
        int row = 0;
        while (more) {
            CVXApplicant a;
            if (!db.GetNextApplicant(a, more))
                break;
            if (row == 3)
                animation->show();
            animation->KeepPlaying();
            m_pList->SetItemString(row, 0, QString::number(a.ApplicantID), ListCellType::String);
            m_pList->SetItemString(row, 1, u"%1 (%2)"_s.arg(a.VacancyRef, a.Post), ListCellType::String);
            m_pList->SetItemString(row, 2, a.GetListName(), ListCellType::String);
            m_pList->SetItemString(row, 3, a.GetStatusText(), ListCellType::String);
            m_pList->SetItemData(row, std::uint32_t(a.ApplicantID));
            ++row;
        }
    }
    EnableItem(IDC_SEARCH, true);
    if (m_pList->GetItemCount() > 0) {
        m_pList->SelectItem(0);
        EnableItem(IDC_SELECT, true);
    }
    animation->StopRewindAndHide();
    // A single hit opens at once.
    if (m_pList->GetItemCount() == 1)
        QTimer::singleShot(0, this, [this] { OnSelect(); });
}

void CVXApplicantSearchMainPage::OnSelect()
{
    const int row = m_pList->GetSelectedIndex();
    if (row < 0) {
        AfxMessageBox(u"Please select a line."_s, MB_OK);
        return;
    }
    CWaitCursor wait;
    OpenApplicant(long(m_pList->GetItemData(row)));
}

void CVXApplicantSearchMainPage::OnColumnClick(int column)
{
    m_bAscending = column == s_lastColumn ? !m_bAscending : true;
    static const int codes[] = {1, 2, 3, 4};
    m_nSort = column >= 0 && column < 4 ? codes[column] : 0;
    s_lastColumn = column;
    QTimer::singleShot(0, this, [this] { OnSearch(); });
}

bool CVXApplicantSearchMainPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_pList)
                OnSelect();
            else
                OnSearch();
            return true;
        }
    }
    return CPropertyPage::eventFilter(watched, event);
}

bool CVXApplicantSearchMainPage::OnCommand(int id, int code)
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
            for (QWidget* w = parentWidget(); w; w = w->parentWidget())
                if (qobject_cast<CVXApplicantSearchView*>(w)) {
                    if (QWidget* frame = w->parentWidget())
                        QTimer::singleShot(0, frame, [frame] { frame->close(); });
                    break;
                }
            return true;
        default:
            break;
        }
    }
    return CPropertyPage::OnCommand(id, code);
}

// ---- CVXApplicantSearchView -----------------------------------------------------------------

CVXApplicantSearchView::CVXApplicantSearchView(const QString& title, QWidget* parent)
    : QWidget(parent), m_page(*new CVXApplicantSearchMainPage(this))
{
    auto* sheet = new CPropertySheet(QString(), this);
    sheet->AddPage(&m_page);
    m_pSheet = sheet;
    sheet->EmbedIn(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->addWidget(sheet, 1);
    sheet->show();
    setMinimumSize(column->minimumSize());
    resize(sizeHint());
    const QString caption = title.isEmpty() ? u"Applicant Maintenance - Select Applicant"_s : title;
    setWindowTitle(caption);
    if (parent)
        parent->setWindowTitle(caption);
}

#include "moc_ApplicantSearch.cpp"
