/*
 * Finds applicants by id or by the start of a surname and opens the one chosen. The page turns its
 * controls into a filter object, which gives a WHERE text, the values for its marks and an ORDER
 * BY text; the database runs these and the rows are read one by one into the list. Each list row
 * carries the applicant's id as its data, which is what opening a row uses. A click on a column
 * changes the sort and runs the search again.
 */
#include "ApplicantSearch.h"

#include "ApplicantWindow.h"
#include "VXControls.h"
#include "VXDatabase.h"

#include "framework/AnimateCtrl.h"
#include "framework/ListCtrlEX.h"
#include "platform/db/TypedLike.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserMessage.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

using namespace Qt::StringLiterals;

QString StripAllMarker(const QString& text)
{
    return text.startsWith(u"<<ALL>>"_s) ? QString() : text;
}

// ---- CVXApplicantFilter ----------------------------------------------------------------

void CVXApplicantFilter::Reset()
{
    // Minus one means no id condition; zero would count as an id, because the tests below are for
    // zero and above.
    m_nApplicantID = -1;
    m_strSurname.clear();
    m_bIncludeRejected = false;
    m_strVacancyRef.clear();
    m_nSort = 0;
    m_bAscending = true;
}

// The terms with a "?" must stand in the order in which GetFilterValues adds its values. With
// surname "Smi" and vacancy "V1" the terms are surname, not rejected, vacancy, and the values are
// the "Smi" pattern and "V1"; the rejected term takes no value. With nothing to restrict, the text
// is empty.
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

// The direction replaces each %1, so code 3 descending gives "[Surname] DESC, [Forename] DESC,
// [OtherNames] DESC". A code without a case gives an empty text, which means no order.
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

CVXApplicantSearchMainPage::CVXApplicantSearchMainPage(QWidget* parent)
    : CVXSearchPage(u"Applicant Search"_s, {IDC_LIST, IDC_SEARCH, IDC_SELECT, IDC_CLOSE}, parent)
{
    AddSearchControls({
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
    });
    m_pList->SetColumns(u"#70#ID,#150#Vacancy,#150#Name,#70#Status,"_s);
    for (int id : {int(IDC_ID), int(IDC_SURNAME), int(IDC_LIST)})
        if (QWidget* w = GetDlgItem(id))
            w->installEventFilter(this);
}

void CVXApplicantSearchMainPage::OnSearch()
{
    CWaitCursor wait;
    // Played from the start, shown once the search has found a few applicants.
    BeginSearch();
    CVXApplicantFilter filter;
    filter.SetSurname(GetDlgItemText(IDC_SURNAME));
    filter.SetIncludeRejected(IsDlgButtonChecked(IDC_INCLUDE_REJECTED) == 1);
    bool isNumber = false;
    // Empty text, or a number too large for a long, fails to convert, and the search then goes by
    // the surname and the check box alone.
    const long id = GetDlgItemText(IDC_ID).trimmed().toLong(&isNumber);
    if (isNumber) {
        // An id names one applicant, so a rejected one is found even with the box unticked. A
        // surname typed as well still has to match.
        filter.SetApplicantID(id);
        filter.SetIncludeRejected(true);
    }
    filter.SetSort(m_nSort, m_bAscending);
    CVXDatabase db;
    if (db.FindApplicants(filter)) {
        bool more = true;
        int row = 0;
        while (more) {
            CVXApplicant a;
            if (!db.GetNextApplicant(a, more))
                break;
            SearchProgress(row, 3);
            m_pList->SetItemString(row, 0, QString::number(a.ApplicantID), ListCellType::String);
            m_pList->SetItemString(row, 1, u"%1 (%2)"_s.arg(a.VacancyRef, a.Post), ListCellType::String);
            m_pList->SetItemString(row, 2, a.GetListName(), ListCellType::String);
            m_pList->SetItemString(row, 3, a.GetStatusText(), ListCellType::String);
            // OpenRow reads the id back from here, so it does not depend on the text or order of
            // the columns.
            m_pList->SetItemData(row, std::uint32_t(a.ApplicantID));
            ++row;
        }
    }
    EndSearch();
}

void CVXApplicantSearchMainPage::OpenRow(int row)
{
    OpenApplicant(long(m_pList->GetItemData(row)));
}

void CVXApplicantSearchMainPage::OnColumnClick(int column)
{
    // The list gives the sort code of each column from the left, in the numbering of GetSort:
    // column 2, the name, has code 3.
    m_nSort = VXColumnSort(column, s_lastColumn, m_bAscending, {1, 2, 3, 4});
    // The search refills the list, so it waits until the click on that list has been dealt with.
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
            // The key is used up here, so Enter does not go on to the control or the sheet as
            // well.
            return true;
        }
    }
    return CVXSearchPage::eventFilter(watched, event);
}

// ---- CVXApplicantSearchView -----------------------------------------------------------------

CVXApplicantSearchView::CVXApplicantSearchView(const QString& title, QWidget* parent)
    : QWidget(parent), m_page(*new CVXApplicantSearchMainPage(this))
{
    m_pSheet = new CPropertySheet(QString(), this);
    m_pSheet->AddPage(&m_page);
    VXEmbedSheet(this, m_pSheet);
    // An empty title falls back to the standard caption; the parent window, when there is one,
    // shows the same text.
    const QString caption = title.isEmpty() ? u"Applicant Maintenance - Select Applicant"_s : title;
    setWindowTitle(caption);
    if (parent)
        parent->setWindowTitle(caption);
}

#include "moc_ApplicantSearch.cpp"
