/*
 * Lists the employees booked on a course and lets the user book, open or remove a place.
 * LoadDelegates fills the list, limited to the employees the signed-on user may see, and each row
 * carries its employee id as item data. That id together with the document's course id identifies
 * a place, so the detail and delete commands first go through SelectedPlace to check that the
 * place still exists. Booking reloads the list, while removal takes out just the one row.
 */
#include "CourseDelegatesPage.h"

#include "CoursePages.h"
#include "DelegateBooking.h"
#include "DelegatePlaceWindow.h"

#include "employee/EmpWindowRules.h"
#include "framework/AppDatabase.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "platform/ui/MessageBox.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

CCourseDelegatesPage::CCourseDelegatesPage(QWidget* parent) : CCoursePage(u"Delegates"_s, parent)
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
        {IDC_ADD, ControlKind::Button, u"&Add..."_s},
        {IDC_DETAILS, ControlKind::Button, u"Deta&ils..."_s},
        {IDC_DELETE, ControlKind::Button, u"D&elete"_s},
        {IDC_DESIGNER, ControlKind::Button, u"&Designer"_s, ControlOptions{.hidden = true}},
    });
    m_pList->SetColumns(u"Employee ID, Employee Name            ,Status,"_s);
    int columns = 0;
    for (int c = 0; c < 3; ++c)
        columns += m_pList->GetColumnWidth(c);
    // The minimum width holds the three columns, both frame edges and 20 more pixels. Columns of
    // 80, 200 and 60 with a frame of 1 give 340 + 2 + 20 = 362.
    m_pList->setMinimumWidth(columns + 2 * m_pList->frameWidth() + 20);
    SetRecordList(m_pList);
    m_bDesignerAware = false;
}

bool CCourseDelegatesPage::OnSetActive()
{
    if (!LoadDelegates(m_pDocument))
        return false;
    return CCoursePage::OnSetActive();
}

bool CCourseDelegatesPage::LoadDelegates(CCourseDoc* document)
{
    if (!document)
        return false;
    QString sql = u"SELECT DiariedCourseID, EmployeeID, DelegatePlace.Status, FirstName, Surname FROM DelegatePlace, Employee "
                  "WHERE EmployeeID = empid AND DiariedCourseID = ?"_s;
    // The values are bound by position, so their order must follow the question marks in the
    // statement: the course id first, then the access filter's own parameters, appended together
    // with its condition.
    QVariantList values{qlonglong(document->m_nCourseId)};
    // Each place is an employee's booking, which the Training tab lists: none for a profile
    // that hides the tab (EmpPageListing).
    if (SignedOnProfileHidesRowsOf(u"DelegatePlace"))
        sql += u" AND 1 = 0"_s;
    // A delegate the user may not see is not named here either.
    const CAccessFilter access = Session().AccessFilter();
    if (!access.sql.isEmpty()) {
        sql += u" AND "_s + access.sql;
        values += access.params;
    }
    sql += u" ORDER BY EmployeeID"_s;
    m_set.m_params = values;
    const bool ok = FillListFromSet(sql, &m_set, m_pList);
    // The rows now live in the list, so the set is closed whether or not the fill succeeded.
    m_set.Close();
    if (!ok)
        return false;
    m_pList->SelectItem(0);
    return true;
}

// Writes one place into the list. A new row is created through column 0 in Add mode, while an
// existing row is addressed by kFirstColumnOfExistingRow. The employee id stored as item data is
// what the selection, booking and delete code reads back, so it must be set for every row.
void CCourseDelegatesPage::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    auto* place = static_cast<CDelegatePlaceSet*>(set);
    m_pList->SetItemString(row, mode == ERecordMode::Add ? 0 : CListCtrlEX::kFirstColumnOfExistingRow,
                           QString::number(place->m_EmployeeID), ListCellType::Number);
    m_pList->SetItemString(row, 1, place->m_Surname + u", "_s + place->m_FirstName, ListCellType::String);
    m_pList->SetItemString(row, 2, place->m_Status, ListCellType::String);
    m_pList->SetItemData(row, std::uint32_t(place->m_EmployeeID));
}

bool CCourseDelegatesPage::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = m_pList->GetSelectedIndex();
    if (*pRow < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    if (!m_pDocument)
        return false;
    // The order matches the statement below: course first, employee second. The set is opened
    // read-only, as it serves only to look the place up.
    set->m_params = {qlonglong(m_pDocument->m_nCourseId), qlonglong(m_pList->GetItemData(*pRow))};
    return CBaseSet::OpenSet(u"DelegatePlace WHERE DiariedCourseID = ? AND EmployeeID = ?"_s, set, CRecordset::snapshot,
                             CRecordset::readOnly);
}

// Has three outcomes: the employee id when the place exists, 0 with `gone` set when the query
// finds no record, and 0 with `gone` clear when no row is selected, no document is attached or the
// set could not be opened. In the `gone` case pRow still holds the row, so the caller can remove
// it.
long CCourseDelegatesPage::SelectedPlace(int* pRow, bool* gone)
{
    *gone = false;
    // A local set keeps the check apart from m_set, which fills the list.
    CDelegatePlaceSet place;
    if (!GetSelectedRecord(&place, pRow))
        return 0;
    const bool found = !place.IsEOF();
    const long empId = long(m_pList->GetItemData(*pRow));
    place.Close();
    if (!found) {
        *gone = true;
        return 0;
    }
    return empId;
}

void CCourseDelegatesPage::OnAddDelegate()
{
    if (!m_pDocument)
        return;
    // A booking is written to the Training tab a profile may hide.
    if (SignedOnProfileHidesRowsOf(u"DelegatePlace")) {
        AfxMessageBox(kNoAccessMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The booking works on the document's values rather than reading the course again.
    CBookingCourse course;
    course.courseId = m_pDocument->m_nCourseId;
    course.courseCode = m_pDocument->m_course.m_CourseCode;
    course.startDate = m_pDocument->m_course.m_StartDate;
    course.endDate = m_pDocument->m_course.m_EndDate;
    course.status = m_pDocument->m_course.m_Status;
    // The maximum as the Details tab holds it, an edit not yet saved included.
    course.maximumPlaces = m_pDocument->m_course.m_MaximumPlaces;
    if (CCourseView* view = m_pDocument->GetView())
        if (auto* details = view->FindPage<CCourseDetailsPage>())
            course.maximumPlaces = details->MaximumPlaces();
    // A result of 0 means there is no new booking to show, so the list stays as it is.
    const long empId = BookDelegate(course, EmployeeLookupPicker(this));
    if (empId == 0)
        return;
    // The list is in employee order, so a new delegate may belong in the middle; a reload puts the
    // row in its place. LoadDelegates selects the first row, and the loop then moves the selection
    // to the booked employee if the list shows that row.
    LoadDelegates(m_pDocument);
    for (int row = 0; row < m_pList->GetItemCount(); ++row)
        if (long(m_pList->GetItemData(row)) == empId)
            m_pList->SelectItem(row);
    UpdateListButtons(m_pList);
}

void CCourseDelegatesPage::OnDelegateDetails()
{
    int row = -1;
    bool gone = false;
    const long empId = SelectedPlace(&row, &gone);
    // When the place has gone the id is 0, so the message appears and no window opens.
    if (gone)
        AfxMessageBox(kDelegateGoneMessage, MB_OK);
    if (empId != 0 && m_pDocument)
        CPlaceView::OpenPlace(m_pDocument->m_nCourseId, empId);
}

void CCourseDelegatesPage::OnDeleteDelegate()
{
    int row = -1;
    bool gone = false;
    const long empId = SelectedPlace(&row, &gone);
    if (gone) {
        // The place was already removed elsewhere, so only the stale row is left to take out of
        // the list.
        SelectRowAfterRemoving(row);
        return;
    }
    if (empId == 0 || !m_pDocument)
        return;
    const ERemoveDelegate result = RemoveDelegate(m_pDocument->m_nCourseId, empId);
    // A place that vanished between the check and the removal is treated like one removed here.
    // With any other result the row stays.
    if (result == ERemoveDelegate::Removed || result == ERemoveDelegate::Gone)
        SelectRowAfterRemoving(row);
}

// Removes the row and selects its upper neighbour: after row 4 goes, row 3 is selected, and after
// row 0 goes, the new first row. An emptied list gets no selection.
void CCourseDelegatesPage::SelectRowAfterRemoving(int row)
{
    m_pList->DeleteItem(row);
    UpdateListButtons(m_pList);
    if (m_pList->GetItemCount() > 0)
        m_pList->SelectItem(row > 0 ? row - 1 : 0);
}

#include "moc_CourseDelegatesPage.cpp"
