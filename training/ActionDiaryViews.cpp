/*
 * Shows the open training actions due up to a date, for courses or for delegates, and opens the
 * course or delegate place behind the chosen line. The date reaches a window through a static
 * string of its view class, which has to be set before OnInitialUpdate reads it. That method runs
 * the matching query, keeps the rows in the view and fills the list in the same order. OnSelect
 * relies on this order, because it uses the list's index to find the row and its ids.
 */
#include "ActionDiaryViews.h"

#include "CourseSelection.h"
#include "DelegateBooking.h"
#include "DelegatePlaceWindow.h"
#include "TrainingLogging.h"

#include "employee/EmpWindowRules.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "framework/ListCtrlEX.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"
#include "session/Session.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

// An open window keeps the title and rows it built from this value, so setting it for the next
// window does not change them.
QString CCourseActionDiaryView::s_strUntilDate;
QString CDelegateActionDiaryView::s_strUntilDate;

namespace {

// Reads columns by position, so both queries must select course id, date, action, code and
// description in that order. The delegate query adds employee id, surname and first name as
// columns 5 to 7.
QList<CActionDiaryRow> ActionDiaryRead(const QString& sql, const QVariantList& values, bool delegates, bool* ok)
{
    QList<CActionDiaryRow> rows;
    // Stays false until the last row has been read, so a caller that passes `ok` can tell an empty
    // diary from a failed read.
    if (ok)
        *ok = false;
    try {
        CDatabase* db = CAppDatabase::Get(false);
        QSqlQuery q = db->Prepare(sql);
        db->Exec(q, values);
        while (q.next()) {
            CActionDiaryRow row;
            row.courseId = long(q.value(0).toLongLong());
            row.actionDate = q.value(1).toString();
            row.action = q.value(2).toString();
            row.courseCode = q.value(3).toString();
            row.description = q.value(4).toString();
            if (delegates) {
                row.employeeId = long(q.value(5).toLongLong());
                row.surname = q.value(6).toString();
                row.firstname = q.value(7).toString();
            }
            rows << row;
        }
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Reading an action diary failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        // Rows read before the failure are dropped, so a partial diary is not returned.
        return {};
    }
    if (ok)
        *ok = true;
    return rows;
}

// Cuts the text by position and does not check it: "2024-03-09" gives "09", "03" and "2024", so
// the title shows 09/03/2024.
QString ActionDiaryTitleDate(const QString& date)
{
    return u"%1/%2/%3"_s.arg(date.mid(8, 2), date.mid(5, 2), date.left(4));
}

} // namespace

QList<CActionDiaryRow> CourseActionDiaryRows(const QString& untilDate, bool* ok)
{
    // The until date itself is included. Actions with the same date and course code come in the
    // order of their ids.
    return ActionDiaryRead(
        u"SELECT DiariedCourse.DiariedCourseID, ActionDate, CourseAction, CourseCode, Description FROM DiariedCourse, "
        "DiariedCourse_CourseAction WHERE DiariedCourse_CourseAction.DiariedCourseID = DiariedCourse.DiariedCourseID AND "
        "Closed = FALSE AND ActionDate <= ? ORDER BY ActionDate, CourseCode, DiariedCourseActionID"_s,
        {untilDate}, false, ok);
}

QList<CActionDiaryRow> DelegateActionDiaryRows(const QString& untilDate, bool* ok)
{
    // The text stops inside the WHERE clause so that further conditions can be appended. With 1 =
    // 0 the query still runs, so a hidden Training tab gives an empty list and not an error.
    QString sql =
        u"SELECT DelegatePlace_DelegateAction.DiariedCourseID, ActionDate, DelegateAction, CourseCode, Description, "
        "DelegatePlace_DelegateAction.EmployeeID, Surname, Firstname FROM DiariedCourse, DelegatePlace_DelegateAction, Employee "
        "WHERE DelegatePlace_DelegateAction.DiariedCourseID = DiariedCourse.DiariedCourseID AND "
        "DelegatePlace_DelegateAction.EmployeeID = Employee.EmpID AND Closed = FALSE AND ActionDate <= ?"_s;
    // Values are bound by position: the until date comes first, and the access filter's parameters
    // follow because its text is appended later.
    QVariantList values{untilDate};
    // A delegate's actions are the booking's: none for a profile that hides the Training tab.
    if (SignedOnProfileHidesRowsOf(u"DelegatePlace_DelegateAction"))
        sql += u" AND 1 = 0"_s;
    // Only the employees the user may see are listed.
    const CAccessFilter access = Session().AccessFilter();
    if (!access.sql.isEmpty()) {
        sql += u" AND "_s + access.sql;
        values += access.params;
    }
    // The sort order has to be added after the last condition, or the SQL would be malformed.
    sql += u" ORDER BY ActionDate, DelegatePlace_DelegateAction.EmployeeID, DelegateActionID"_s;
    return ActionDiaryRead(sql, values, true, ok);
}

CActionDiaryView::CActionDiaryView(bool delegates, QWidget* parent) : CFormView(parent), m_bDelegates(delegates)
{
    AddControls({
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_SELECT, ControlKind::Button, u"&Select"_s},
        {IDC_CLOSE, ControlKind::Button, u"C&lose"_s},
    });
    // The list exists only once AddControls has run the factory above, so it is set up and
    // connected after that call.
    m_pList->setMinimumSize(560, 260);
    connect(m_pList, &CListCtrlEX::commandRequested, this, [this](int) { OnSelect(); });
}

void CActionDiaryView::OnInitialUpdate()
{
    const QString until = m_bDelegates ? CDelegateActionDiaryView::s_strUntilDate : CCourseActionDiaryView::s_strUntilDate;
    const QString title = (m_bDelegates ? u"Delegate Action Diary Dates Until - "_s : u"Course Action Diary Dates Until - "_s)
        + ActionDiaryTitleDate(until);
    if (QWidget* frame = parentWidget())
        frame->setWindowTitle(title);
    // The captions must keep the order of the column numbers used in the fill below: five columns
    // for delegates, four for courses.
    m_pList->SetColumns(m_bDelegates ? u"Action Date,Employee ID,Employee  ,Action       ,Course Code,"_s
                                     : u"Action Date,Course Code  ,Description   ,Action   ,"_s);
    m_rows = m_bDelegates ? DelegateActionDiaryRows(until) : CourseActionDiaryRows(until);
    {
        // The braces end the fill object's life before a line is selected.
        CListCtrlEX::Fill fill(m_pList);
        for (int row = 0; row < m_rows.size(); ++row) {
            const CActionDiaryRow& r = m_rows.at(row);
            m_pList->SetItemString(row, 0, r.actionDate, ListCellType::Date);
            if (m_bDelegates) {
                m_pList->SetItemNumber(row, 1, r.employeeId, ListCellType::Number);
                m_pList->SetItemString(row, 2, r.surname + u", "_s + r.firstname, ListCellType::String);
                m_pList->SetItemString(row, 3, r.action, ListCellType::String);
                m_pList->SetItemString(row, 4, r.courseCode, ListCellType::String);
            } else {
                m_pList->SetItemString(row, 1, r.courseCode, ListCellType::String);
                m_pList->SetItemString(row, 2, r.description, ListCellType::String);
                m_pList->SetItemString(row, 3, r.action, ListCellType::String);
            }
            m_pList->SetItemData(row, std::uint32_t(r.courseId));
        }
    }
    EnableItem(IDC_SELECT, !m_rows.isEmpty());
    if (!m_rows.isEmpty())
        m_pList->SelectItem(0);
    CFormView::OnInitialUpdate();
}

void CActionDiaryView::OnSelect()
{
    const int row = m_pList->GetSelectedIndex();
    // Covers an empty list and no selection, and keeps the index valid for `m_rows.at`.
    if (row < 0 || row >= m_rows.size()) {
        AfxMessageBox(u"Please select a line."_s, MB_OK | MB_ICONSTOP);
        return;
    }
    const CActionDiaryRow& r = m_rows.at(row);
    if (!m_bDelegates) {
        if (CourseWindowOpener())
            CourseWindowOpener()(r.courseId);
        return;
    }
    // The rows date from when the window was filled, so the booking may have gone since. It is
    // looked up again, and a failed lookup counts as not booked.
    bool booked = false;
    try {
        booked = IsDelegateBooked(*CAppDatabase::Get(false), r.courseId, r.employeeId);
    } catch (const CDBException&) {
        booked = false;
    }
    if (!booked) {
        AfxMessageBox(kDelegateGoneMessage, MB_OK);
        return;
    }
    CPlaceView::OpenPlace(r.courseId, r.employeeId);
}

bool CActionDiaryView::OnCommand(int id, int code)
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

#include "moc_ActionDiaryViews.cpp"
