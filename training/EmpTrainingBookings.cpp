/*
 * Shows one employee's course bookings in a list filtered by status, and lets the user book,
 * create, open and remove them. The status boxes drive what is read: each load takes the ticks
 * into the filter flags, builds the query and fills the rows, each of which carries its course ID
 * for the later actions. Booking on an existing course passes a chain of checks before the write,
 * while a course created on the spot is removed again if the user turns the booking down. After a
 * change the list is reloaded, then the row is selected, because loading replaces every row.
 */
#include "EmpTrainingBookings.h"

#include "CourseSelection.h"
#include "CourseSets.h"
#include "CourseWindow.h"
#include "DelegateBooking.h"
#include "DelegatePlaceWindow.h"
#include "TrainingLogging.h"

#include "employee/AbsenceSet.h"
#include "employee/EmpDoc.h"
#include "framework/AppDatabase.h"
#include "framework/AppHooks.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/ListPlace.h"
#include "lookups/SystemParameters.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

CDatabase& BookingsPageDb()
{
    return *CAppDatabase::Get(false);
}

// Does nothing when the course has no open window.
void BookingsPageRefreshCourse(long courseId)
{
    if (CCourseDoc* course = CCourseView::FindOpenView(courseId))
        course->RefreshDelegatesPage();
}

} // namespace

CResult RemoveUnbookedCourse(CDatabase& db, long courseId)
{
    // The look for a place and both deletes share one transaction, so the answer and the removal
    // belong together.
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        const QVariantList id{qlonglong(courseId)};
        // Any place on the course, whoever holds it, keeps the course. That counts as success, so
        // the caller shows no message.
        if (!db.ScalarQuery(u"SELECT [EmployeeID] FROM [DelegatePlace] WHERE [DiariedCourseID] = ?"_s, id).isNull())
            return CResult();
        db.ExecuteSQL(u"DELETE FROM [DiariedCourse] WHERE [DiariedCourseID] = ?"_s, id);
        db.ExecuteSQL(u"DELETE FROM [DiariedCourse_CourseAction] WHERE [DiariedCourseID] = ?"_s, id);
    } catch (const CDBException& e) {
        // A database error becomes a result instead of travelling on, and the commit is not
        // reached, so the caller only has to show the text.
        qCWarning(lcTraining).noquote() << "Removing a new course failed:" << e.m_strError;
        return CResult::From(e);
    }
    return transaction.Commit();
}

CEmpPageTrainingTABS::CEmpPageTrainingTABS(QWidget* parent) : CEmpTrainingPageBase(u"Training"_s, parent)
{
    AddControls({
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // The order of these headings is the column numbering that AddListRow writes to: Date
             // is 0 and Status is 4.
             auto* place = new CListPlace(p, u"Date     ,Course         ,#R#Duration ,Int/Ext,Status ,"_s);
             SetRecordList(place);
             return place;
         }},
        {-1, ControlKind::Group, u"Status"_s},
        {IDC_CANCELLED, ControlKind::Check, u"Cance&lled"_s},
        {IDC_COMPLETED, ControlKind::Check, u"C&ompleted"_s},
        {IDC_SCHEDULED, ControlKind::Check, u"&Scheduled"_s},
        {IDC_ADD, ControlKind::Button, u"&Add..."_s},
        {IDC_NEW, ControlKind::Button, u"&New..."_s},
        {IDC_UPDATE, ControlKind::Button, u"Deta&ils"_s},
        {IDC_DELETE, ControlKind::Button, u"D&elete"_s},
        {IDC_DESIGNER, ControlKind::Button, u"&Designer"_s, ControlOptions{.hidden = true}},
    });
}

bool CEmpPageTrainingTABS::OnInitDialog()
{
    const bool result = CEmpTrainingPageBase::OnInitDialog();
    // The boxes take the flags' starting values here, Scheduled alone by default. ReadFilters
    // later copies the boxes back over the flags, so a box left unset would switch its filter off.
    const std::pair<int, bool> boxes[] = {
        {IDC_CANCELLED, m_bCancelled}, {IDC_COMPLETED, m_bCompleted}, {IDC_SCHEDULED, m_bScheduled}};
    for (const auto& [id, ticked] : boxes)
        if (auto* box = Item<QAbstractButton>(id))
            box->setChecked(ticked);
    return result;
}

bool CEmpPageTrainingTABS::OnSetActive()
{
    // Reads the bookings again at each activation, so changes made in other windows meanwhile
    // appear.
    LoadBookings(m_pEmpDoc);
    return CEmpTrainingPageBase::OnSetActive();
}

bool CEmpPageTrainingTABS::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && (id == IDC_CANCELLED || id == IDC_COMPLETED || id == IDC_SCHEDULED)) {
        LoadBookings(m_pEmpDoc);
        return true;
    }
    if (code == BN_CLICKED && id == IDC_NEW) {
        OnNewCourse();
        return true;
    }
    return CEmpTrainingPageBase::OnCommand(id, code);
}

// A box that does not exist leaves its flag as it was, so the filter also works before the
// controls are there.
void CEmpPageTrainingTABS::ReadFilters()
{
    auto ticked = [this](int id, bool fallback) {
        auto* box = Item<QAbstractButton>(id);
        return box ? box->isChecked() : fallback;
    };
    m_bCancelled = ticked(IDC_CANCELLED, m_bCancelled);
    m_bCompleted = ticked(IDC_COMPLETED, m_bCompleted);
    m_bScheduled = ticked(IDC_SCHEDULED, m_bScheduled);
}

void CEmpPageTrainingTABS::LoadBookings(CEmpDoc* doc)
{
    List()->DeleteAllItems();
    ReadFilters();
    const long empId = doc ? doc->m_nEmpID : EmployeeId();
    QStringList terms;
    // The employee comes first because its question mark stands before those of the statuses in
    // the SQL below.
    QVariantList values{qlonglong(empId)};
    const std::pair<bool, QString> filters[] = {
        {m_bCancelled, kCourseCancelled}, {m_bCompleted, kCourseCompleted}, {m_bScheduled, kCourseScheduled}};
    for (const auto& [ticked, status] : filters) {
        if (ticked) {
            terms << u"DelegatePlace.Status = ?"_s;
            values << status;
        }
    }
    // With no box ticked the brackets in the SQL would be empty and the statement invalid, so the
    // list just stays empty and its buttons are brought up to date here.
    if (terms.isEmpty()) {
        UpdateListButtons(List());
        return;
    }
    CDelegatePlaceSet set(nullptr, false, false, true);
    set.m_params = values;
    // With Cancelled and Scheduled ticked this adds the employee test and "(Status = ? OR Status =
    // ?)", with three values bound. The brackets matter: AND binds tighter than OR, so without
    // them the second status would bring in other employees' places. The default SQL has to end
    // inside a WHERE condition for the leading AND to fit.
    const QString sql = set.GetDefaultSQL() + u" AND DelegatePlace.EmployeeID = ? AND ("_s + terms.join(u" OR "_s)
        + u") ORDER BY StartDate, DelegatePlace.DiariedCourseID"_s;
    if (FillListFromSet(sql, &set, List()))
        List()->SelectItem(0);
}

void CEmpPageTrainingTABS::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    // The cast is unchecked, so the list may only be filled from a CDelegatePlaceSet. A duration
    // of 1.5 is shown as 1.50.
    auto* place = static_cast<CDelegatePlaceSet*>(set);
    List()->SetItemString(row, mode == ERecordMode::Add ? 0 : CListCtrlEX::kFirstColumnOfExistingRow, place->m_StartDate,
                          ListCellType::Date);
    List()->SetItemString(row, 1, place->m_CourseCode, ListCellType::String);
    List()->SetItemString(row, 2, QString::asprintf("%0.2f", place->m_Duration), ListCellType::String);
    List()->SetItemString(row, 3, place->m_Internal ? u"Internal"_s : u"External"_s, ListCellType::String);
    List()->SetItemString(row, 4, place->m_Status, ListCellType::String);
    // The course ID kept on the row is the link back to the booking; together with the page's
    // employee it identifies the place.
    List()->SetItemData(row, std::uint32_t(place->m_DiariedCourseID));
}

bool CEmpPageTrainingTABS::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = List()->GetSelectedIndex();
    if (*pRow < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    // The caller's set may still be open from an earlier read, and its parameters are replaced
    // before it is opened again.
    if (set->IsOpen())
        set->Close();
    // The course precedes the employee, as in the WHERE clause. True means only that the query
    // ran; the place may be gone, so a caller that needs it has to test IsEOF.
    set->m_params = {qlonglong(List()->GetItemData(*pRow)), qlonglong(EmployeeId())};
    return CBaseSet::OpenSet(u"DelegatePlace WHERE DiariedCourseID = ? AND EmployeeID = ?"_s, set, CRecordset::snapshot,
                             CRecordset::readOnly);
}

void CEmpPageTrainingTABS::UpdateListButtons(CListCtrlEX* list)
{
    // The base class sets the buttons first, and the cases below then override it for this page.
    CEmpTrainingPageBase::UpdateListButtons(list);
    if (IsDesignerActive()) {
        for (int id : {int(IDC_DESIGNER), int(IDC_NEW)}) {
            ShowItem(id, false);
            EnableItem(id, false);
        }
        return;
    }
    // Disabling Details here also stops a double click, since OnDetails looks at whether the
    // button is enabled.
    if (IsReadOnly()) {
        SetDlgItemText(IDC_UPDATE, u"Deta&ils"_s);
        EnableItem(IDC_UPDATE, false);
        EnableItem(IDC_NEW, false);
    } else {
        ShowItem(IDC_NEW, true);
        EnableItem(IDC_NEW, true);
    }
}

void CEmpPageTrainingTABS::OnDetails()
{
    // A double click on a read-only page does nothing.
    QWidget* details = GetDlgItem(IDC_UPDATE);
    if (IsReadOnly() || !details || !details->isEnabled())
        return;
    // The place is read again before its window opens, because another user may have removed it
    // since the list was filled.
    CDelegatePlaceSet place;
    int row = -1;
    if (!GetSelectedRecord(&place, &row))
        return;
    const bool found = !place.IsEOF();
    place.Close();
    if (!found) {
        AfxMessageBox(kDelegateGoneMessage, MB_OK);
        return;
    }
    CPlaceView::OpenPlace(long(List()->GetItemData(row)), EmployeeId());
}

void CEmpPageTrainingTABS::OnDeleteBooking()
{
    if (IsReadOnly())
        return;
    CDelegatePlaceSet place;
    int row = -1;
    if (!GetSelectedRecord(&place, &row))
        return;
    // The read served only to get the row and to complain when none is selected. A place that has
    // already gone is left to RemoveDelegate, which reports it as Gone.
    place.Close();
    const long courseId = long(List()->GetItemData(row));
    // The same removal as the course's Delegates tab: the place, its costs and its actions
    // in one transaction.
    const ERemoveDelegate result = RemoveDelegate(courseId, EmployeeId());
    // Gone is handled like Removed, since in both cases the row is out of date. With any other
    // result the booking stays and so does its selection.
    if (result != ERemoveDelegate::Removed && result != ERemoveDelegate::Gone) {
        List()->SelectItem(row);
        return;
    }
    BookingsPageRefreshCourse(courseId);
    LoadBookings(m_pEmpDoc);
    // The row above the removed one is selected. Removing row 4 of 0 to 4 leaves four rows and
    // gives min(3, 3) = 3; removing row 0 selects the new row 0. The upper bound also holds when
    // the reload brings fewer rows than expected.
    if (List()->GetItemCount() > 0)
        List()->SelectItem(row > 0 ? std::min(row - 1, List()->GetItemCount() - 1) : 0);
    UpdateListButtons(List());
}

bool CEmpPageTrainingTABS::BookOn(long courseId)
{
    CDatabase& db = BookingsPageDb();
    const long empId = EmployeeId();
    CDiariedCourseSet course;
    course.m_params = {qlonglong(courseId)};
    if (!CBaseSet::OpenSet(u"DiariedCourse WHERE DiariedCourseID = ?"_s, &course, CRecordset::forwardOnly, CRecordset::readOnly))
        return false;
    if (course.IsEOF()) {
        AfxMessageBox(kBookingCourseGoneMessage, MB_OK);
        return false;
    }
    // The values are copied so that the set can be closed before the checks below run their own
    // queries.
    struct {
        QString m_Status, m_CourseCode, m_StartDate, m_EndDate;
        int m_MaximumPlaces;
    } const chosen{course.m_Status, course.m_CourseCode, course.m_StartDate, course.m_EndDate, course.m_MaximumPlaces};
    course.Close();
    if (chosen.m_Status == kCourseCancelled) {
        AfxMessageBox(kBookingCancelledCourseMessage, MB_OK);
        return false;
    }
    if (IsDelegateBooked(db, courseId, empId)) {
        AfxMessageBox(kBookingAlreadyBookedMessage, MB_OK);
        return false;
    }
    // From here on a true answer from a check means that the booking stops.
    if (CheckOtherDateBooking(empId, chosen.m_CourseCode, courseId))
        return false;
    if (CheckDateClashes(empId, chosen.m_StartDate, chosen.m_EndDate))
        return false;
    const int warningDays = GetSystemParameters().m_AbsenceCourseWarning;
    // An open ended absence only warns; the booking goes on.
    if (CAbsenceSet::CheckOpenEndedClash(empId, chosen.m_StartDate, warningDays))
        AfxMessageBox(kBookingOpenEndedAbsenceWarning.arg(warningDays), MB_OK);
    // A maximum of 0 or less means no limit. With a maximum of 10, nine places give 9 + 1 = 10 and
    // no question, while ten places give 11 and the user is asked.
    const bool overMaximum = chosen.m_MaximumPlaces > 0 && CountCoursePlaces(db, courseId) + 1 > chosen.m_MaximumPlaces;
    if (overMaximum && AfxMessageBox(kBookingOverMaximumQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // The write counts again against the maximum stored at that moment.
    const CBookingResult result = WriteDelegatePlaceAsking(db, courseId, empId, overMaximum, MB_YESNO | MB_ICONQUESTION, IDYES);
    // This outcome ends without a further message. The flag passed to the write is true only when
    // the user has said Yes to the question above.
    if (result.outcome == CBookingResult::Outcome::OverMaximum)
        return false;
    if (!result.IsBooked())
        AfxMessageBox(result.outcome == CBookingResult::Outcome::Failed ? kBookingPlaceFailedMessage + u"\n\n"_s + result.text
                                                                        : result.text,
                      MB_OK | MB_ICONEXCLAMATION);
    // The booking shows whatever the filter was.
    TickStatus(chosen.m_Status);
    return result.IsBooked();
}

void CEmpPageTrainingTABS::TickStatus(const QString& status)
{
    // Every status but completed ticks Scheduled; a cancelled course was refused earlier in
    // BookOn. Only the box changes here, and the list follows when the caller reloads it.
    const int id = status == kCourseCompleted ? IDC_COMPLETED : IDC_SCHEDULED;
    if (auto* box = Item<QAbstractButton>(id))
        box->setChecked(true);
}

void CEmpPageTrainingTABS::SelectCourse(long courseId)
{
    // A course that the filter leaves out is not found, and the selection stays where it was.
    for (int row = 0; row < List()->GetItemCount(); ++row)
        if (long(List()->GetItemData(row)) == courseId)
            List()->SelectItem(row);
}

void CEmpPageTrainingTABS::OnBookCourse()
{
    if (IsReadOnly())
        return;
    CCourseLookupDlg lookup(this);
    if (lookup.DoModal() != IDOK || lookup.m_nCourseID <= 0)
        return;
    const long courseId = lookup.m_nCourseID;
    const bool booked = BookOn(courseId);
    // The list is reloaded after a refusal too. SelectCourse must follow, because loading selects
    // the first row.
    LoadBookings(m_pEmpDoc);
    if (booked)
        SelectCourse(courseId);
    BookingsPageRefreshCourse(courseId);
}

void CEmpPageTrainingTABS::OnNewCourse()
{
    if (IsReadOnly())
        return;
    long courseId = 0;
    if (CCourseView::CreateCourseFromEmployee(courseId) != 1 || courseId <= 0)
        return;
    CDatabase& db = BookingsPageDb();
    const long empId = EmployeeId();
    CDiariedCourseSet course;
    course.m_params = {qlonglong(courseId)};
    if (!CBaseSet::OpenSet(u"DiariedCourse WHERE DiariedCourseID = ?"_s, &course, CRecordset::forwardOnly, CRecordset::readOnly))
        return;
    // Both values are taken before the set is closed.
    const bool found = !course.IsEOF();
    const QString code = course.m_CourseCode;
    course.Close();
    if (!found) {
        // A course that was not saved takes no place.
        AfxMessageBox(kBookingNewCoursePlaceFailedMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The course was made only for this booking, so when the check stops the booking the course is
    // taken away again.
    if (CheckOtherDateBooking(empId, code, courseId)) {
        const CResult removed = RemoveUnbookedCourse(db, courseId);
        if (!removed)
            AfxMessageBox(removed.Text(), MB_ICONEXCLAMATION);
        return;
    }
    // Passes false because nobody has been asked about the maximum on this path. If the write
    // fails the course stays, and the message points the user to the Add button.
    const CBookingResult result = WriteDelegatePlaceAsking(db, courseId, empId, false, MB_YESNO | MB_ICONQUESTION, IDYES);
    if (!result.IsBooked() && result.outcome != CBookingResult::Outcome::OverMaximum)
        AfxMessageBox(result.outcome == CBookingResult::Outcome::Failed
                          ? kBookingNewCoursePlaceFailedMessage + u"\n\n"_s + result.text
                          : result.text,
                      MB_OK | MB_ICONEXCLAMATION);
    LoadBookings(m_pEmpDoc);
    if (result.IsBooked())
        SelectCourse(courseId);
}
