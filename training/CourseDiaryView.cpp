/*
 * Lists the courses that match the stored criteria, together with their delegate counts and
 * booking state, and opens the selected one. The criteria live in static members; StoredCriteria
 * copies them into a structure that CourseDiaryRows turns into a query. The SQL conditions narrow
 * the courses first, then CourseDiaryShows filters each row by its number of delegates and
 * CourseDiaryBooking names its state. OnInitialUpdate fills the list once from the result, and
 * OnSelect passes the chosen course id to CourseWindowOpener.
 */
#include "CourseDiaryView.h"

#include "CourseReportCriteria.h"

#include "CourseSelection.h"
#include "CourseSets.h"
#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "framework/ListCtrlEX.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

// These statics are shared by all diary windows and outlast each of them. They must hold the
// wanted criteria before OnInitialUpdate runs, as the list is filled from them there.
QString CCourseDiaryView::s_strCourseCode;
QString CCourseDiaryView::s_strDescription;
bool CCourseDiaryView::s_bExternal = false;
bool CCourseDiaryView::s_bInternal = false;
int CCourseDiaryView::s_nDateOption = 0;
QString CCourseDiaryView::s_strFromDate;
QString CCourseDiaryView::s_strToDate;
bool CCourseDiaryView::s_bAdHoc = false;
bool CCourseDiaryView::s_bCancelled = false;
bool CCourseDiaryView::s_bCompleted = false;
bool CCourseDiaryView::s_bConference = false;
bool CCourseDiaryView::s_bScheduled = false;
bool CCourseDiaryView::s_bStandard = false;
bool CCourseDiaryView::s_bOverBooked = false;
bool CCourseDiaryView::s_bUnderBooked = false;
bool CCourseDiaryView::s_bZeroMaximum = false;
bool CCourseDiaryView::s_bZeroMinimum = false;
bool CCourseDiaryView::s_bOther = false;

// Decides from the counts whether the criteria let a course through; each test refuses a kind of
// course whose box is not ticked. With places from 5 to 10, 12 delegates count as over-booked, 3
// as under-booked and 8 as other. A maximum of 0 sets no upper limit, so such a course is never
// over-booked.
bool CourseDiaryShows(const CCourseDiaryCriteria& c, int delegates, int minimum, int maximum)
{
    if (delegates > maximum && maximum > 0 && !c.overBooked)
        return false;
    if (delegates < minimum && !c.underBooked)
        return false;
    if (minimum <= delegates && delegates <= maximum && !c.other)
        return false;
    // Covers courses without a minimum that the range test above misses: 5 delegates with minimum
    // 0 and maximum 0 lie outside 0 to 0, yet are neither over-booked nor under-booked, so they
    // count as other.
    if (delegates >= minimum && minimum == 0 && !c.other)
        return false;
    return true;
}

// Uses the same limits as CourseDiaryShows, and the two must change together or the column would
// contradict the filter. With places from 5 to 10, 12 gives "Over-booked", 3 gives "Under-booked"
// and 5 or 10 give an empty text.
QString CourseDiaryBooking(int delegates, int minimum, int maximum)
{
    if (delegates > maximum && maximum > 0)
        return u"Over-booked"_s;
    if (delegates < minimum)
        return u"Under-booked"_s;
    return QString();
}

QList<CCourseDiaryRow> CourseDiaryRows(const CCourseDiaryCriteria& c, bool* ok)
{
    // The flag turns true only after the whole read has succeeded, which lets a caller tell a
    // failed read from a diary with no matching courses.
    if (ok)
        *ok = false;
    const CCourseConditions where = CourseConditions(c);
    // The delegates are counted in the same statement: only places whose status is the course's.
    const QString sql =
        u"SELECT [DiariedCourse].DiariedCourseID, StartDate, EndDate, CourseCode, Description, Status, Duration, Internal, "
        "MinimumPlaces, MaximumPlaces, (SELECT COUNT(*) FROM [DelegatePlace] WHERE [DelegatePlace].DiariedCourseID = "
        "[DiariedCourse].DiariedCourseID AND [DelegatePlace].[Status] = [DiariedCourse].Status) FROM [DiariedCourse]"_s
        + where.Where() + u" ORDER BY "_s + UndatedFirst(u"[DiariedCourse].StartDate"_s) + u", [DiariedCourse].DiariedCourseID"_s;
    QList<CCourseDiaryRow> rows;
    try {
        CDatabase* db = CAppDatabase::Get(false);
        QSqlQuery q = db->Prepare(sql);
        // The values are bound by position and come from the same object as the conditions, so
        // both stay in the same order.
        db->Exec(q, where.values);
        while (q.next()) {
            // Fields are read by position, so indexes 0 to 10 must follow the SELECT list, where
            // the delegate count comes last.
            CCourseDiaryRow r;
            r.courseId = long(q.value(0).toLongLong());
            r.startDate = q.value(1).toString();
            r.endDate = q.value(2).toString();
            r.courseCode = q.value(3).toString();
            r.description = q.value(4).toString();
            r.status = q.value(5).toString();
            r.duration = q.value(6).toDouble();
            r.internal = q.value(7).toBool();
            r.minimumPlaces = q.value(8).toInt();
            r.maximumPlaces = q.value(9).toInt();
            r.delegates = q.value(10).toInt();
            // This test needs the delegate count, so it runs on the fetched row and not as part of
            // the course conditions.
            if (!CourseDiaryShows(c, r.delegates, r.minimumPlaces, r.maximumPlaces))
                continue;
            r.booking = CourseDiaryBooking(r.delegates, r.minimumPlaces, r.maximumPlaces);
            rows << r;
        }
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Reading the course diary failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        // Rows read before the failure are dropped, so a partial diary is never returned.
        return {};
    }
    if (ok)
        *ok = true;
    return rows;
}

// Copies every static into a structure of its own, so the query works on a fixed set of values. A
// criterion added to the statics must be copied here too, or it has no effect on the list.
CCourseDiaryCriteria CCourseDiaryView::StoredCriteria()
{
    CCourseDiaryCriteria c;
    c.courseCode = s_strCourseCode;
    c.description = s_strDescription;
    c.external = s_bExternal;
    c.internal = s_bInternal;
    c.dateOption = s_nDateOption;
    c.fromDate = s_strFromDate;
    c.toDate = s_strToDate;
    c.adHoc = s_bAdHoc;
    c.cancelled = s_bCancelled;
    c.completed = s_bCompleted;
    c.conference = s_bConference;
    c.scheduled = s_bScheduled;
    c.standard = s_bStandard;
    c.overBooked = s_bOverBooked;
    c.underBooked = s_bUnderBooked;
    c.zeroMaximum = s_bZeroMaximum;
    c.zeroMinimum = s_bZeroMinimum;
    c.other = s_bOther;
    return c;
}

CCourseDiaryView::CCourseDiaryView(QWidget* parent) : CFormView(parent)
{
    AddControls({
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // The pointer is set while AddControls builds the form; SetColumns and the connection
             // below depend on it.
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_SELECT, ControlKind::Button, u"&Select"_s},
        {IDC_CLOSE, ControlKind::Button, u"C&lose"_s},
    });
    // Each column as wide as its caption, widened to the rows it shows: the eleven of them
    // fit the workspace of a 1024x768 screen.
    m_pList->SetColumns(u"Start Date,Course Code,Description,Status,#R#Duration,End Date,Administration,#R#Delegates,"
                        "#R#Minimum Places,#R#Maximum Places,Booking,"_s);
    m_pList->setMinimumSize(900, 260);
    // The list's own command signal leads to the same action as the Select button; its argument is
    // not used.
    connect(m_pList, &CListCtrlEX::commandRequested, this, [this](int) { OnSelect(); });
}

void CCourseDiaryView::OnInitialUpdate()
{
    CWaitCursor wait;
    if (QWidget* frame = parentWidget())
        frame->setWindowTitle(u"Course Diary"_s);
    // No flag is passed: after a failed read, which has already shown its message, the rows are
    // empty and the view opens with an empty list.
    const QList<CCourseDiaryRow> rows = CourseDiaryRows(StoredCriteria());
    {
        // The surrounding braces end the lifetime of this object once the rows are in, before the
        // first row is selected.
        CListCtrlEX::Fill fill(m_pList);
        for (int row = 0; row < rows.size(); ++row) {
            const CCourseDiaryRow& r = rows.at(row);
            m_pList->SetItemString(row, 0, r.startDate, ListCellType::Date);
            m_pList->SetItemString(row, 1, r.courseCode, ListCellType::String);
            m_pList->SetItemString(row, 2, r.description, ListCellType::String);
            m_pList->SetItemString(row, 3, r.status, ListCellType::String);
            // The conversion drops the fraction, so a duration of 2.5 is listed as 2.
            m_pList->SetItemNumber(row, 4, qint64(r.duration), ListCellType::Number);
            m_pList->SetItemString(row, 5, r.endDate, ListCellType::Date);
            m_pList->SetItemString(row, 6, r.internal ? u"Internal"_s : u"External"_s, ListCellType::String);
            m_pList->SetItemNumber(row, 7, r.delegates, ListCellType::Number);
            m_pList->SetItemNumber(row, 8, r.minimumPlaces, ListCellType::Number);
            m_pList->SetItemNumber(row, 9, r.maximumPlaces, ListCellType::Number);
            m_pList->SetItemString(row, 10, r.booking, ListCellType::String);
            // OnSelect reads the course id back from here, so it does not depend on the row's
            // position in the query result.
            m_pList->SetItemData(row, std::uint32_t(r.courseId));
        }
    }
    // With no rows there is nothing to open, so Select is disabled and no row is selected.
    EnableItem(IDC_SELECT, !rows.isEmpty());
    if (!rows.isEmpty())
        m_pList->SelectItem(0);
    CFormView::OnInitialUpdate();
}

void CCourseDiaryView::OnSelect()
{
    const int row = m_pList->GetSelectedIndex();
    if (row < 0) {
        AfxMessageBox(u"Please select a line."_s, MB_OK | MB_ICONSTOP);
        return;
    }
    // The opener is tested first because an unset one cannot be called; in that case selecting a
    // course does nothing.
    if (CourseWindowOpener())
        CourseWindowOpener()(long(m_pList->GetItemData(row)));
}

// Handles clicks on the two buttons and reports them as done with true. Any other id or
// notification goes on to the base class.
bool CCourseDiaryView::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        if (id == IDC_SELECT) {
            OnSelect();
            return true;
        }
        if (id == IDC_CLOSE) {
            CloseParentFrame(this);
            return true;
        }
    }
    return CFormView::OnCommand(id, code);
}
