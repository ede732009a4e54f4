/*
 * Shows one employee's place on one course in an MDI window, with pages for the place itself, its
 * costs and its actions. A text key holding the two ids opens a CPlaceDoc, which reads the place,
 * the course and the name, and CPlaceView then decides which pages the user gets. Status and notes
 * travel from the controls to the main page's members, on to the document's place record, and
 * through SavePlaceValues into the database in one transaction. Costs and actions do not wait for
 * that save: their pages add, change and delete records directly. The document's m_bChanged flag
 * links an edit on the main page to the question asked when the window closes.
 */
#include "DelegatePlaceWindow.h"

#include "CourseWindow.h"
#include "DelegateBooking.h"
#include "TrainingLogging.h"

#include "employee/EmployeeListSets.h"
#include "employee/EmployeeWindowKinds.h"
#include "framework/AppControls.h"
#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/CommonTexts.h"
#include "framework/DateText.h"
#include "framework/HelpContext.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "framework/RecordFieldExchange.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "lookups/TabSets.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Commands.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "session/Session.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPlaceSelectLine = u"Please select a line."_s;

// Returns an empty list when there is no shell or no place template, so the IsOpen checks built on
// it then answer false instead of failing.
QList<CPlaceDoc*> OpenPlaceDocuments()
{
    QList<CPlaceDoc*> out;
    CShellFrame* shell = CShellFrame::Get();
    CDocTemplate* places = shell ? shell->Registry().FindTemplate(WindowKind::PlaceView) : nullptr;
    if (!places)
        return out;
    for (CDocument* document : places->GetDocuments())
        if (auto* place = qobject_cast<CPlaceDoc*>(document))
            out << place;
    return out;
}

// Does nothing when the field is absent or disabled, so a closing date cannot be picked while the
// Closed box is unticked.
void PlacePickDate(CControlHost* host, int editId, QWidget* parent)
{
    auto* edit = host->Item<CMaskEdit>(editId);
    if (!edit || !edit->isEnabled())
        return;
    CCalendarDlg picker(parent);
    picker.AttachEdit(edit, true);
    picker.DoModal();
}

// Closes the place window that holds the page, as its Cancel does.
void ClosePlaceWindowOf(CPlaceDoc* document)
{
    if (!document)
        return;
    // Closing goes through the frame, so CanCloseFrame can still ask about unsaved changes and
    // keep the window open.
    if (CPlaceView* view = document->GetView())
        CloseParentFrame(view);
}

} // namespace

// The format is a contract with CPlaceDoc::OnOpenDocument, which takes the key apart again: course
// 12 and employee 345 give "PLACE 12 345". A change to the order or the separator has to be made
// in both places.
QString PlaceKey(long courseId, long empId)
{
    return u"PLACE %1 %2"_s.arg(courseId).arg(empId);
}

// The present status always comes first, so index 0 of the result is the one to select. A
// scheduled place gives scheduled and cancelled; a cancelled place gives cancelled and scheduled,
// but only cancelled when the course itself is cancelled. With any other status the list holds
// that status alone, and the main page disables a list of one.
QStringList PlaceStatusChoices(const QString& placeStatus, const QString& courseStatus)
{
    QStringList choices{placeStatus};
    if (placeStatus == kCourseScheduled)
        choices << kCourseCancelled;
    else if (placeStatus == kCourseCancelled && courseStatus != kCourseCancelled)
        choices << kCourseScheduled;
    return choices;
}

// Reads the stored status again instead of taking it from the caller, because the caller's place
// record already holds the edited one. The result carries either the text of the refusal or
// database error, or the outcome of the commit.
CResult SavePlaceValues(CDatabase& db, long courseId, long empId, const QString& status, const QString& notes)
{
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        // The course and the place locked first: the move is then decided on the status stored
        // once every other writer of them has finished, and checked by the place's declaration.
        if (const CResult locked = LockPlaceFor(db, courseId, empId, kPlaceKeepStatus); !locked)
            return locked;
        const QString stored =
            db.ScalarQuery(u"SELECT [Status] FROM [DelegatePlace] WHERE [DiariedCourseID] = ? AND [EmployeeID] = ?"_s,
                           {qlonglong(courseId), qlonglong(empId)})
                .toString();
        // The pair of stored and wanted status is turned into a command, and 0 means that no
        // command leads from one to the other.
        const int command = PlaceCommandFor(stored, status);
        if (command == 0)
            return CResult::Failure(kPlaceStatusNotAllowedMessage);
        // The second call names the real command, which is known only now that the stored status
        // has been read; the first one asked merely to keep the status.
        if (const CResult allowed = LockPlaceFor(db, courseId, empId, command); !allowed)
            return allowed;
        // Empty notes are stored as NULL rather than as an empty string. The four values must stay
        // in the order of the question marks.
        db.ExecuteSQL(u"UPDATE [DelegatePlace] SET [Status] = ?, [Notes] = ? WHERE [DiariedCourseID] = ? AND [EmployeeID] = ?"_s,
                      {status, notes.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(notes), qlonglong(courseId),
                       qlonglong(empId)});
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Saving a delegate place failed:" << e.m_strError;
        return CResult::From(e);
    }
    return transaction.Commit();
}

// ---- CPlaceDoc ---------------------------------------------------------------------

CPlaceDoc::CPlaceDoc() : m_place(nullptr, true, false, false)
{
}

// Null as long as the document has no view, or when its first view is of another class, so callers
// check the result.
CPlaceView* CPlaceDoc::GetView() const
{
    return qobject_cast<CPlaceView*>(GetFirstView());
}

// Finds the document through the active MDI window and answers null when there is no shell, no
// active window, or a window of another kind in front.
CPlaceDoc* CPlaceDoc::GetActive()
{
    CShellFrame* shell = CShellFrame::Get();
    QMdiSubWindow* window = shell && shell->MdiArea() ? shell->MdiArea()->activeSubWindow() : nullptr;
    auto* view = window ? qobject_cast<CPlaceView*>(window->widget()) : nullptr;
    return view ? view->GetDocument() : nullptr;
}

// Splits the key made by PlaceKey, loads the records and returns false if the place cannot be
// shown. Only a missing place is reported here with a message of its own.
bool CPlaceDoc::OnOpenDocument(const QString& pathName)
{
    const QStringList parts = pathName.split(u' ', Qt::SkipEmptyParts);
    // "PLACE 12 345" gives three parts and passes; a key with a part missing or another first word
    // is turned down before any id is read.
    if (parts.size() != 3 || parts.at(0) != u"PLACE"_s)
        return false;
    m_nCourseID = parts.at(1).toLong();
    m_nEmployeeID = parts.at(2).toLong();
    SetPathName(pathName);
    CWaitCursor wait;
    if (!OpenRead(&m_place, u"DelegatePlace WHERE DiariedCourseID = ? AND EmployeeID = ?"_s,
                  {qlonglong(m_nCourseID), qlonglong(m_nEmployeeID)}))
        return false;
    // The place was deleted between the moment it was listed and the moment it was opened, or
    // never existed.
    if (m_place.IsEOF()) {
        m_place.Close();
        AfxMessageBox(kDelegateGoneMessage, MB_OK);
        return false;
    }
    // The set is closed once its row is read, yet its members stay in use: the pages and the title
    // take the status, the notes and the course details from m_place and m_course for as long as
    // the window is open.
    m_place.Close();
    // The course and the name may be missing: the window still opens, with those fields empty.
    if (OpenRead(&m_course, u"[DiariedCourse] WHERE [DiariedCourseID] = ?"_s, {qlonglong(m_nCourseID)}))
        m_course.Close();
    CEmpNameSet name;
    if (OpenRead(&name, u"Employee WHERE empid = ?"_s, {qlonglong(m_nEmployeeID)})) {
        if (!name.IsEOF()) {
            m_strSurname = name.m_Surname;
            m_strFirstname = name.m_Firstname;
        }
        name.Close();
    }
    return true;
}

bool CPlaceDoc::CanCloseFrame(CMDIChildWnd*)
{
    return SaveModified();
}

// Returns true when the window may close. Yes closes only if SavePlace succeeds, so a refused save
// leaves the window open with the edits in it; No drops the edits; Cancel keeps the window and the
// changed flag.
bool CPlaceDoc::SaveModified()
{
    if (!m_bChanged)
        return true;
    const int answer = AfxMessageBox(kPlaceSaveChangesQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES) {
        CPlaceView* view = GetView();
        if (!view || !view->SavePlace())
            return false;
    }
    // Cleared after No as well as after a good save, so a second closing check does not ask the
    // same question again.
    m_bChanged = false;
    return true;
}

// ---- CPlaceMainPage ----------------------------------------------------------------

CPlaceMainPage::CPlaceMainPage(QWidget* parent) : CBasePage(u"Main"_s, parent)
{
    // Used for the fields that only inform; the status and the place's own notes are the two
    // controls created without it.
    const ControlOptions shown{.readOnly = true};
    AddControls({
        {0, ControlKind::Group, u"Delegate:"_s},
        {-1, ControlKind::Static, u"Employee ID:"_s},
        {IDC_EMPLOYEE_ID, ControlKind::Edit, QString(), shown},
        {-1, ControlKind::Static, u"Employee Name:"_s},
        {IDC_EMPLOYEE_NAME, ControlKind::Edit, QString(), shown},
        {-1, ControlKind::Static, u"&Status:"_s},
        {IDC_STATUS, ControlKind::ComboList},
        {-1, ControlKind::Static, u"&Notes:"_s},
        {IDC_PLACE_NOTES, ControlKind::MultiEdit},
        {0, ControlKind::Group, u"Course:"_s},
        {-1, ControlKind::Static, u"Course Code:"_s},
        {IDC_COURSE_CODE, ControlKind::Edit, QString(), shown},
        {-1, ControlKind::Static, u"Description:"_s},
        {IDC_DESCRIPTION, ControlKind::Edit, QString(), shown},
        {-1, ControlKind::Static, u"Notes:"_s},
        {IDC_COURSE_NOTES, ControlKind::MultiEdit, QString(), ControlOptions{.maxLength = 65535, .readOnly = true}},
    });
    // Both notes fit the workspace of a small screen with the rest of the page; longer notes scroll.
    for (int id : {IDC_PLACE_NOTES, IDC_COURSE_NOTES})
        if (auto* notes = Item<QPlainTextEdit>(id))
            ShowLinesAtOnce(notes, 8);
}

// Fills the status list, which RecordToPage leaves alone because the choices also depend on the
// course's status, read here from the database.
bool CPlaceMainPage::OnInitDialog()
{
    // Showing the stored values is no change.
    m_bLoading = true;
    CBasePage::OnInitDialog();
    m_bLoading = false;
    auto* list = Item<QComboBox>(IDC_STATUS);
    if (!list || !m_pDocument)
        return true;
    // Filling the list and selecting its first entry would otherwise signal a selection change,
    // which OnCommand counts as an edit.
    const QSignalBlocker block(list);
    list->clear();
    QString courseStatus;
    try {
        courseStatus = CAppDatabase::Get(false)
                           ->ScalarQuery(u"SELECT Status FROM DiariedCourse WHERE DiariedCourseID = ?"_s,
                                         {qlonglong(m_pDocument->m_nCourseID)})
                           .toString();
    } catch (const CDBException& e) {
        // The page still opens when the read fails, with an empty course status. The choices are
        // only an offer: SavePlaceValues decides on the move again before it writes.
        qCWarning(lcTraining).noquote() << "Reading a course's status failed:" << e.m_strError;
    }
    const QStringList choices = PlaceStatusChoices(m_pDocument->m_place.m_Status, courseStatus);
    list->addItems(choices);
    list->setCurrentIndex(0);
    // The read-only flag has to be tested here because BuildPages calls SetReadOnly before the
    // sheet opens the page; without the test a restricted user would get the list enabled again.
    list->setEnabled(choices.size() > 1 && !m_bReadOnly);
    return true;
}

void CPlaceMainPage::SetReadOnly()
{
    CBasePage::SetReadOnly();
    if (auto* notes = Item<QPlainTextEdit>(IDC_PLACE_NOTES))
        notes->setReadOnly(true);
    EnableItem(IDC_STATUS, false);
}

// Copies the place into the page's members as well as into the controls. If the page is never
// created, PageToRecord then gives back the loaded values, not empty ones.
void CPlaceMainPage::RecordToPage()
{
    if (!m_pDocument)
        return;
    const CPlaceDoc& doc = *m_pDocument;
    m_strStatus = doc.m_place.m_Status;
    m_strNotes = doc.m_place.m_Notes;
    // Two guards against a false change: signals of the page are blocked, and m_bLoading makes
    // OnCommand ignore any edit notice that still arrives.
    const QSignalBlocker block(this);
    m_bLoading = true;
    SetDlgItemText(IDC_EMPLOYEE_ID, QString::number(doc.m_nEmployeeID));
    SetDlgItemText(IDC_EMPLOYEE_NAME, doc.m_strSurname + u", "_s + doc.m_strFirstname);
    SetDlgItemText(IDC_COURSE_CODE, doc.m_course.m_CourseCode);
    SetDlgItemText(IDC_DESCRIPTION, doc.m_course.m_Description);
    SetDlgItemText(IDC_COURSE_NOTES, doc.m_course.m_Notes);
    SetDlgItemText(IDC_PLACE_NOTES, m_strNotes);
    m_bLoading = false;
}

// Exchanges only the two editable values; the rest of the page is set once by RecordToPage and
// never read back.
void CPlaceMainPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_STATUS, m_strStatus);
    DDX_Text(pDX, IDC_PLACE_NOTES, m_strNotes);
}

// Relies on the members being current, so SavePlace runs UpdateData on the page before calling it.
void CPlaceMainPage::PageToRecord()
{
    if (!m_pDocument)
        return;
    m_pDocument->m_place.m_Status = m_strStatus;
    m_pDocument->m_place.m_Notes = m_strNotes;
}

// Sets the document's changed flag when the user edits the status or the notes; other commands go
// to the base page.
bool CPlaceMainPage::OnCommand(int id, int code)
{
    const bool edit = (id == IDC_STATUS && code == CBN_SELCHANGE) || (id == IDC_PLACE_NOTES && code == EN_CHANGE);
    if (edit) {
        // A window that cannot be saved never counts as changed.
        if (!m_bLoading && !m_bReadOnly && m_pDocument)
            m_pDocument->m_bChanged = true;
        return true;
    }
    return CBasePage::OnCommand(id, code);
}

// Hands the cancel over to the window's frame and returns false, as the page is embedded in that
// window and is not a dialog of its own.
bool CPlaceMainPage::OnQueryCancel()
{
    ClosePlaceWindowOf(m_pDocument);
    return false;
}

// ---- CPlaceActionsPage ----------------------------------------------------------------

CPlaceActionsPage::CPlaceActionsPage(QWidget* parent) : CBasePage(u"Actions"_s, parent)
{
    AddControls({
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // The list has to be created while AddControls runs, because m_pList is used directly
             // after that call.
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_ADD, ControlKind::Button, u"&Add..."_s},
        {IDC_UPDATE, ControlKind::Button, u"U&pdate..."_s},
        {IDC_DELETE, ControlKind::Button, u"D&elete"_s},
    });
    m_pList->SetColumns(u"Date    ,Action                      ,Closed, Date Closed,"_s);
    SetRecordList(m_pList);
}

// Reads the actions afresh each time the page comes to the front, so the selection goes back to
// the first row. Without a document, or when the fill fails, the page refuses to become active.
bool CPlaceActionsPage::OnSetActive()
{
    if (!m_pDocument)
        return false;
    m_set.m_params = {qlonglong(m_pDocument->m_nCourseID), qlonglong(m_pDocument->m_nEmployeeID)};
    if (!FillListFromSet(u"DelegatePlace_DelegateAction WHERE (DiariedCourseID = ? AND EmployeeID = ?) ORDER BY ActionDate, "
                         "DelegateActionID"_s,
                         &m_set, m_pList))
        return false;
    // The same set is used later by queries with other parameters, so the course and employee ids
    // must not stay behind in it.
    m_set.m_params.clear();
    m_pList->SelectItem(0);
    return CBasePage::OnSetActive();
}

// Puts one action into one row, both when the list is filled and when a single record is added or
// changed. The mode decides how the first column is addressed: 0 for a row being added, a special
// constant for a row that exists.
void CPlaceActionsPage::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    auto* actions = static_cast<CDelegateActionSet*>(set);
    if (mode == ERecordMode::Add)
        m_pList->SetItemString(row, 0, actions->m_ActionDate, ListCellType::Date);
    else
        m_pList->SetItemString(row, CListCtrlEX::kFirstColumnOfExistingRow, actions->m_ActionDate, ListCellType::Date);
    m_pList->SetItemString(row, 1, actions->m_DelegateAction, ListCellType::String);
    m_pList->SetItemString(row, 2, actions->m_Closed ? u"Yes"_s : u"No"_s, ListCellType::String);
    // A date is shown only for a closed action, so one left on an open action does not appear.
    m_pList->SetItemString(row, 3, actions->m_Closed ? actions->m_DateClosed : QString(), ListCellType::Date);
    // The row carries the action's id, which GetSelectedRecord uses to find the record again; the
    // row number itself would not identify it.
    m_pList->SetItemData(row, std::uint32_t(actions->m_DelegateActionID));
}

// Leaves the set open on the chosen record when it returns true, ready to be changed or deleted.
// False means that nothing was selected, the query failed, or the record has gone since the list
// was filled. The row is written in each case, and is negative when nothing is selected.
bool CPlaceActionsPage::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = m_pList->GetSelectedIndex();
    if (*pRow < 0) {
        AfxMessageBox(kPlaceSelectLine, MB_OK);
        return false;
    }
    set->m_params = {qlonglong(m_pList->GetItemData(*pRow))};
    const bool open = CBaseSet::OpenSet(u"DelegatePlace_DelegateAction WHERE DelegateActionID = ?"_s, set, CRecordset::dynaset,
                                        CRecordset::none);
    set->m_params.clear();
    return open && !set->IsEOF();
}

void CPlaceActionsPage::OnAdd()
{
    if (!m_pDocument)
        return;
    // A quick check against the status read when the window opened, which saves the user from
    // filling in a sheet in vain. CDelegateActionMainPage::TransferRecord makes the check that
    // counts, at the time of writing.
    if (m_pDocument->m_course.m_Status == kCourseCancelled) {
        AfxMessageBox(kPlaceActionCancelledCourseMessage, MB_OK);
        return;
    }
    const long courseId = m_pDocument->m_nCourseID;
    const long empId = m_pDocument->m_nEmployeeID;
    // The callback receives just the record, so the two ids are captured by value and handed to
    // the sheet with it.
    AddRecord(&m_set, m_pList, [this, courseId, empId](CRecordset* set) {
        return AddDelegateAction(*static_cast<CDelegateActionSet*>(set), courseId, empId, this);
    });
}

void CPlaceActionsPage::OnUpdate()
{
    if (!m_pDocument)
        return;
    const long courseId = m_pDocument->m_nCourseID;
    const long empId = m_pDocument->m_nEmployeeID;
    EditRecord(&m_set, m_pList, [this, courseId, empId](CRecordset* set) {
        return EditDelegateAction(*static_cast<CDelegateActionSet*>(set), courseId, empId, this);
    });
}

void CPlaceActionsPage::OnDelete()
{
    DeleteRecord(&m_set, m_pList, kPlaceActionDeleteQuestion);
    m_set.Close();
}

bool CPlaceActionsPage::OnQueryCancel()
{
    ClosePlaceWindowOf(m_pDocument);
    return false;
}

// ---- CPlaceCostsPage ------------------------------------------------------------------

CPlaceCostsPage::CPlaceCostsPage(QWidget* parent) : CBasePage(u"Costs"_s, parent)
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
        {IDC_UPDATE, ControlKind::Button, u"U&pdate..."_s},
        {IDC_DELETE, ControlKind::Button, u"D&elete"_s},
        {-1, ControlKind::Static, u"Total Delegate-Level Costs:"_s},
        {IDC_TOTAL, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
    });
    m_pList->SetColumns(kTrainingCostColumns);
    SetRecordList(m_pList);
}

// Fills the list and builds the total in the same pass, since each row handed to AddListRow also
// passes m_dTotal on.
bool CPlaceCostsPage::OnSetActive()
{
    if (!m_pDocument)
        return false;
    // Must come before the fill; otherwise every return to the page would add the same costs to
    // the old total once more.
    m_dTotal = 0;
    m_set.m_params = {qlonglong(m_pDocument->m_nCourseID), qlonglong(m_pDocument->m_nEmployeeID)};
    if (!FillListFromSet(u"DelegatePlace_Cost WHERE DiariedCourseID = ? AND EmployeeID = ? ORDER BY [Date], DelegateCostID"_s,
                         &m_set, m_pList))
        return false;
    m_set.m_params.clear();
    m_pList->SelectItem(0);
    ShowTotal();
    return CBasePage::OnSetActive();
}

void CPlaceCostsPage::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    TrainingCostListRow(*m_pList, row, *static_cast<CTrainingCostSet*>(set), mode, m_dTotal);
}

// Works like its namesake on the actions page: the cost's id comes from the row data, and on
// success the set stays open for the caller.
bool CPlaceCostsPage::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = m_pList->GetSelectedIndex();
    if (*pRow < 0) {
        AfxMessageBox(kPlaceSelectLine, MB_OK);
        return false;
    }
    set->m_params = {qlonglong(m_pList->GetItemData(*pRow))};
    const bool open =
        CBaseSet::OpenSet(u"DelegatePlace_Cost WHERE DelegateCostID = ?"_s, set, CRecordset::dynaset, CRecordset::none);
    set->m_params.clear();
    return open && !set->IsEOF();
}

namespace {

// An open window of the course shows the course's costs as they now are.
void PlaceCostsRefreshCourse(long courseId)
{
    // Only a course window that is already open is refreshed; none is opened for the purpose.
    if (CCourseDoc* course = CCourseView::FindOpenView(courseId))
        course->RefreshCostsPage();
}

} // namespace

void CPlaceCostsPage::OnAdd()
{
    if (!m_pDocument)
        return;
    // The callback below passes on the set alone, so the sheet learns the course and the employee
    // from these static fields. They have to be set before AddRecord runs it.
    CTrainingCostMaintSheet::s_nCourseID = m_pDocument->m_nCourseID;
    CTrainingCostMaintSheet::s_nEmployeeID = m_pDocument->m_nEmployeeID;
    AddRecord(&m_set, m_pList,
              [](CRecordset* set) { return CTrainingCostMaintSheet::AddCost(static_cast<CTrainingCostSet*>(set)); });
    // The total and the course window are refreshed whatever the outcome of the sheet, which does
    // no harm after a cancel.
    ShowTotal();
    PlaceCostsRefreshCourse(m_pDocument->m_nCourseID);
}

void CPlaceCostsPage::OnUpdate()
{
    if (!m_pDocument)
        return;
    EditRecord(&m_set, m_pList,
               [](CRecordset* set) { return CTrainingCostMaintSheet::EditCost(static_cast<CTrainingCostSet*>(set)); });
    ShowTotal();
    PlaceCostsRefreshCourse(m_pDocument->m_nCourseID);
}

// Does its own asking and deleting, unlike the actions page, because the cost must also be taken
// off the total.
void CPlaceCostsPage::OnDelete()
{
    int row = -1;
    if (!GetSelectedRecord(&m_set, &row))
        return;
    if (AfxMessageBox(kPlaceCostDeleteQuestion, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        // Read before the delete, while the set still stands on the record, and subtracted only if
        // the delete succeeds.
        const double cost = m_set.m_Cost;
        if (m_set.SafeDelete()) {
            m_dTotal -= cost;
            m_pList->DeleteItem(row);
            UpdateListButtons(m_pList);
            // Selects the row above the deleted one: after deleting row 3 that is row 2, and after
            // row 0 it is the new row 0.
            m_pList->SelectItem(row > 0 ? row - 1 : 0);
        }
    }
    m_set.Close();
    ShowTotal();
    if (m_pDocument)
        PlaceCostsRefreshCourse(m_pDocument->m_nCourseID);
}

void CPlaceCostsPage::ShowTotal()
{
    // Adding and subtracting doubles leaves small remainders: 0.1 plus 0.2, less 0.3, is about
    // 0.00000000000000006 and not 0. Anything under half a penny, negative values included,
    // becomes exactly 0, so the remainder is neither shown nor carried on.
    if (m_dTotal < 0.005)
        m_dTotal = 0;
    SetDlgItemText(IDC_TOTAL, TrainingCostTotalText(m_dTotal));
}

bool CPlaceCostsPage::OnQueryCancel()
{
    ClosePlaceWindowOf(m_pDocument);
    return false;
}

// ---- CPlaceView -----------------------------------------------------------------------

CPlaceView::CPlaceView(CPlaceDoc* document, QWidget* parent)
    : QWidget(parent),
      m_mainPage(*new CPlaceMainPage(this)),
      m_costsPage(*new CPlaceCostsPage(this)),
      m_actionsPage(*new CPlaceActionsPage(this)),
      m_pDocument(document)
{
    // The pages take everything from the document, so they get it before any of them is filled or
    // activated.
    m_mainPage.SetDocument(document);
    m_costsPage.SetDocument(document);
    m_actionsPage.SetDocument(document);
    m_mainPage.hide();
    m_costsPage.hide();
    m_actionsPage.hide();
    m_pSheet = new CPropertySheetEX(QString(), this);
    // Needs the course, which the document has already read by the time its view is built.
    SetPlaceTitle(false);
    // Minimised, the window shows the short title; restored, the long one.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parent))
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates, Qt::WindowStates now) { SetPlaceTitle(now.testFlag(Qt::WindowMinimized)); });
    // Pages are chosen before they are filled, so a restricted user's main page is read-only from
    // the start.
    BuildPages(true);
    LoadPages();
    // Embedded once it holds its pages and they hold the place: the sheet then opens its first
    // page as the one in front, which fills its status list and answers Escape.
    m_pSheet->EmbedIn(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->addWidget(m_pSheet, 1);
    m_pSheet->show();
    setMinimumSize(column->minimumSize());
    resize(sizeHint());
}

CPlaceView::~CPlaceView() = default;

// Decides between the full set of three pages and the main page alone, shown read-only. Without
// the access check it goes by the answer of the last one.
void CPlaceView::BuildPages(bool checkAccess)
{
    if (checkAccess && m_pDocument) {
        // The one access filter of the program decides whether the user sees the employee.
        m_bRestricted = true;
        QString sql = u"SELECT [empid] FROM [Employee] WHERE [empid] = ?"_s;
        QVariantList values{qlonglong(m_pDocument->m_nEmployeeID)};
        const CAccessFilter access = Session().AccessFilter();
        if (!access.sql.isEmpty()) {
            sql += u" AND "_s + access.sql;
            // The filter's values follow the employee id because its condition follows in the SQL;
            // the values are matched to the question marks by position.
            values += access.params;
        }
        try {
            // No row means that the employee falls outside the user's filter, and the window
            // becomes restricted.
            m_bRestricted = CAppDatabase::Get(false)->ScalarQuery(sql, values).isNull();
        } catch (const CDBException& e) {
            qCWarning(lcTraining).noquote() << "Reading a delegate's access failed:" << e.m_strError;
        }
    }
    if (m_bRestricted) {
        // Removes from the end, so the main page at index 0 is the one that stays.
        while (m_pSheet->GetPageCount() > 1)
            m_pSheet->RemovePage(m_pSheet->GetPageCount() - 1);
        if (m_pSheet->GetPageCount() == 0)
            m_pSheet->AddPage(&m_mainPage);
        m_mainPage.SetReadOnly();
        return;
    }
    // Pages are added only to an empty sheet, so a repeated call does not add them twice.
    if (m_pSheet->GetPageCount() == 0) {
        m_pSheet->AddPage(&m_mainPage);
        m_pSheet->AddPage(&m_costsPage);
        m_pSheet->AddPage(&m_actionsPage);
    }
}

void CPlaceView::LoadPages()
{
    m_mainPage.RecordToPage();
}

void CPlaceView::SetPlaceTitle(bool shortForm)
{
    if (!m_pDocument)
        return;
    // The stored date is cut by position, year first: 2024-03-07 becomes 07/03/2024. For employee
    // 345 on course FA1 the short title is "345 - 07/03/2024 - FA1", and the long form puts the
    // window's name before it.
    const QString start = m_pDocument->m_course.m_StartDate;
    const QString body = u"%1 - %2/%3/%4 - %5"_s.arg(m_pDocument->m_nEmployeeID)
                             .arg(start.mid(8, 2), start.mid(5, 2), start.left(4), m_pDocument->m_course.m_CourseCode);
    const QString title = shortForm ? body : u"Delegate Place Maintenance, "_s + body;
    m_pDocument->SetTitle(title);
    if (QWidget* frame = parentWidget())
        frame->setWindowTitle(title);
}

// Gathers the input, writes it and refreshes the other windows that show the place. It returns
// false, with the window left open, if the user is restricted, a page rejects its input or the
// write is refused. Clearing m_bChanged is left to the callers.
bool CPlaceView::SavePlace()
{
    if (m_bRestricted || !m_pDocument)
        return false;
    if (CPropertyPage* page = m_pSheet->GetActivePage(); page && !page->UpdateData(true))
        return false;
    // The active page was exchanged just above. If the user edits the notes on the main page and
    // then saves from the costs page, the main page needs an exchange of its own or the edit would
    // be missed.
    if (m_mainPage.IsCreated() && m_mainPage.GetSheet() && m_mainPage.GetSheet()->GetActivePage() != &m_mainPage
        && !m_mainPage.UpdateData(true))
        return false;
    m_mainPage.PageToRecord();
    CResult saved;
    {
        CWaitCursor wait;
        saved = SavePlaceValues(*CAppDatabase::Get(false), m_pDocument->m_nCourseID, m_pDocument->m_nEmployeeID,
                                m_pDocument->m_place.m_Status, m_pDocument->m_place.m_Notes);
    }
    if (!saved) {
        AfxMessageBox(saved.Text(), MB_ICONEXCLAMATION);
        return false;
    }
    RefreshEmployeeBookings(m_pDocument->m_nEmployeeID);
    // The course's open window lists the place with the status just saved.
    if (CCourseDoc* course = CCourseView::FindOpenView(m_pDocument->m_nCourseID))
        course->RefreshDelegatesPage();
    return true;
}

unsigned CPlaceView::OnCommandHelp()
{
    return kResourceHelpBase + 131;
}

// Returns true for a command it knows, even when the save was refused, so that the command is not
// passed on to another handler.
bool CPlaceView::OnCmdMsg(int nID)
{
    if (!m_pDocument)
        return false;
    switch (nID) {
    case ID_SAVE:
        if (!m_bRestricted && SavePlace()) {
            // Cleared before the frame closes, or CanCloseFrame would ask whether to save what has
            // just been saved. Cancel leaves the flag alone, so there the question does come.
            m_pDocument->m_bChanged = false;
            CloseParentFrame(this);
        }
        return true;
    case ID_CANCEL:
        CloseParentFrame(this);
        return true;
    default:
        return false;
    }
}

// Save is greyed out for a restricted user, in line with SavePlace, which refuses in the same
// case.
bool CPlaceView::OnUpdateCmdUI(int nID, CCmdUI* ui)
{
    switch (nID) {
    case ID_SAVE:
        ui->Enable(!m_bRestricted);
        return true;
    case ID_CANCEL:
        ui->Enable(true);
        return true;
    default:
        return false;
    }
}

// Goes through the registry with the key from PlaceKey, the same text that OnOpenDocument later
// takes apart.
void CPlaceView::OpenPlace(long courseId, long empId)
{
    CShellFrame* shell = CShellFrame::Get();
    if (!shell)
        return;
    shell->Registry().FindDocument(shell->Registry().FindTemplate(WindowKind::PlaceView), PlaceKey(courseId, empId));
}

// Looks for the exact pair of ids; the two methods below match on one id and so also find places
// of other employees or other courses.
bool CPlaceView::IsOpen(long courseId, long empId)
{
    for (const CPlaceDoc* doc : OpenPlaceDocuments())
        if (doc->m_nCourseID == courseId && doc->m_nEmployeeID == empId)
            return true;
    return false;
}

bool CPlaceView::IsCourseOpen(long courseId)
{
    for (const CPlaceDoc* doc : OpenPlaceDocuments())
        if (doc->m_nCourseID == courseId)
            return true;
    return false;
}

bool CPlaceView::IsEmployeeOpen(long empId)
{
    for (const CPlaceDoc* doc : OpenPlaceDocuments())
        if (doc->m_nEmployeeID == empId)
            return true;
    return false;
}

// ---- The delegate action sheet ----------------------------------------------------------

bool DelegateHasAction(CDatabase& db, long courseId, long empId, const QString& action)
{
    try {
        // One matching row is enough to answer yes. A failed read answers no, so the user is then
        // simply not asked about a repeated action.
        return !db.ScalarQuery(u"SELECT [DelegateActionID] FROM [DelegatePlace_DelegateAction] WHERE [DiariedCourseID] = ? AND "
                               "[EmployeeID] = ? AND [DelegateAction] = ?"_s,
                               {qlonglong(courseId), qlonglong(empId), action})
                    .isNull();
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Reading a delegate's actions failed:" << e.m_strError;
        return false;
    }
}

CDelegateActionMainPage::CDelegateActionMainPage(QWidget* parent) : CMaintPage(u"Main"_s, parent)
{
    // One factory serves both date fields, so they share the mask and the limit of ten characters.
    const auto dateEdit = [](QWidget* p) {
        auto* edit = new CMaskEdit(p);
        edit->SetMask(kDateMask);
        edit->setMaxLength(10);
        return edit;
    };
    AddControls({
        {-1, ControlKind::Static, u"&Action Date:"_s},
        {IDC_ACTION_DATE, ControlKind::Custom, QString(), {}, dateEdit},
        {IDC_ACTION_DATE_PICK, ControlKind::Button, u"..."_s},
        {-1, ControlKind::Static, u"A&ction:"_s},
        {IDC_ACTION,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* p) {
             auto* combo = new CLookupCombo(p);
             combo->SetSorted(true);
             return combo;
         }},
        {IDC_CLOSED, ControlKind::Check, u"C&losed"_s},
        {-1, ControlKind::Static, u"&Date Closed:"_s},
        {IDC_DATE_CLOSED, ControlKind::Custom, QString(), {}, dateEdit},
        {IDC_DATE_CLOSED_PICK, ControlKind::Button, u"..."_s},
    });
}

// Offers the actions in use and selects the given one. With an empty name, as on a new page, there
// is nothing to look for in the list.
void CDelegateActionMainPage::FillActions(const QString& current)
{
    auto* list = Item<CLookupCombo>(IDC_ACTION);
    if (!list)
        return;
    const QSignalBlocker block(list);
    list->clear();
    CTabSet set;
    list->FillFromSetColumn(&set, &set.m_keyfield, -1,
                            u"SELECT DelegateAction AS [keyfield] FROM ValidDelegateAction WHERE InUse = TRUE"_s, false, true);
    // An action since taken out of use still shows on the action that has it.
    if (!current.isEmpty() && list->findText(current) < 0)
        list->AddString(current);
    list->setCurrentIndex(list->findText(current));
}

void CDelegateActionMainPage::InitPage()
{
    FillActions(QString());
    EnableDateClosed();
}

void CDelegateActionMainPage::EnableDateClosed()
{
    // Asks the check box and not m_bClosed, because a click calls this before any data exchange
    // has updated the member.
    const bool closed = IsDlgButtonChecked(IDC_CLOSED) == 1;
    EnableItem(IDC_DATE_CLOSED, closed);
    EnableItem(IDC_DATE_CLOSED_PICK, closed);
}

void CDelegateActionMainPage::DoDataExchange(CDataExchange* pDX)
{
    // The exchange works on a copy, so m_strAction takes the new text only after the required
    // check has been made.
    QString action = m_strAction;
    DDX_CBString(pDX, IDC_ACTION, action);
    // Comes before the closing date, because when saving the branch below depends on the new value
    // of m_bClosed.
    DDX_CheckBox(pDX, IDC_CLOSED, 0, m_bClosed);
    DDX_Date(pDX, IDC_ACTION_DATE, m_strActionDate, kInvalidActionDateMessage, true, true);
    if (pDX->m_bSaveAndValidate) {
        if (m_bClosed)
            DDX_Date(pDX, IDC_DATE_CLOSED, m_strDateClosed, kInvalidClosedDateMessage, true, true);
        DDV_Required(pDX, IDC_ACTION, kActionRequiredMessage);
        // Cuts the text to its first 50 characters; a 60-character entry loses its last ten.
        m_strAction = action.left(50);
    } else {
        DDX_Date(pDX, IDC_DATE_CLOSED, m_strDateClosed, kInvalidClosedDateMessage, false, true);
    }
}

// Loads the page from the record or writes it back, depending on bSave. The new id and the course
// check apply only when a record is added; false stops the write.
bool CDelegateActionMainPage::TransferRecord(bool bSave, CRecordset* set)
{
    auto* actions = static_cast<CDelegateActionSet*>(set);
    const auto* sheet = qobject_cast<const CMaintSheet*>(GetSheet());
    const bool adding = sheet && sheet->IsAddMode();
    if (!bSave) {
        m_strActionDate = actions->m_ActionDate;
        m_strAction = actions->m_DelegateAction;
        m_bClosed = actions->m_Closed;
        m_strDateClosed = actions->m_DateClosed;
        // The list must hold the action before UpdateData tries to select it, and EnableDateClosed
        // must follow, since it reads the check box that UpdateData sets.
        FillActions(m_strAction);
        UpdateData(false);
        EnableDateClosed();
        return true;
    }
    if (!UpdateData(true))
        return false;
    if (adding) {
        // The window checked the course's status as it read it; another user may have
        // cancelled it since. Checked again inside the write, the course locked before the key
        // is read inside the same transaction.
        QString refusal;
        try {
            const CResult allowed = LockCourseFor(*actions->m_pDatabase, m_nCourseID, kCourseAddAction);
            // A missing course keeps its own message; any other refusal is shown as the
            // cancelled-course one.
            if (!allowed)
                refusal = allowed.Text() == kCourseMissingMessage ? kCourseMissingMessage : kPlaceActionCancelledCourseMessage;
        } catch (const CDBException& e) {
            refusal = e.m_strError;
        }
        if (!refusal.isEmpty()) {
            // The message is only noted here and shown by the sheet's OnOK after the write has
            // ended, so no message box holds the transaction and its locks open.
            if (auto* actionSheet = dynamic_cast<CDelegatePlaceActionMaintSheet*>(GetSheet()))
                actionSheet->m_refusal = refusal;
            return false;
        }
        actions->m_DelegateActionID = CDelegateActionSet::GetNextActionId(actions->m_pDatabase);
    }
    actions->m_DiariedCourseID = m_nCourseID;
    actions->m_EmployeeID = m_nEmployeeID;
    // Unticking Closed on an action that had a closing date removes the date with it, so an open
    // action is stored without one.
    if (!m_bClosed)
        m_strDateClosed.clear();
    actions->m_DelegateAction = m_strAction;
    actions->m_ActionDate = m_strActionDate;
    actions->m_Closed = m_bClosed;
    actions->m_DateClosed = m_strDateClosed;
    return true;
}

bool CDelegateActionMainPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        if (id == IDC_ACTION_DATE_PICK) {
            PlacePickDate(this, IDC_ACTION_DATE, this);
            return true;
        }
        if (id == IDC_DATE_CLOSED_PICK) {
            PlacePickDate(this, IDC_DATE_CLOSED, this);
            return true;
        }
        if (id == IDC_CLOSED) {
            // The tick takes effect on the date field at once, without waiting for the save.
            EnableDateClosed();
            return true;
        }
    }
    return CMaintPage::OnCommand(id, code);
}

CDelegateActionNotesPage::CDelegateActionNotesPage(QWidget* parent) : CMaintPage(u"Notes"_s, parent)
{
    AddControls({{-1, ControlKind::Static, u"Notes:"_s}, {IDC_NOTES, ControlKind::MultiEdit}});
}

void CDelegateActionNotesPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
}

// Moves the notes between page and record; the ids, dates and status of the action are left to the
// main page.
bool CDelegateActionNotesPage::TransferRecord(bool bSave, CRecordset* set)
{
    auto* actions = static_cast<CDelegateActionSet*>(set);
    if (!bSave) {
        m_strNotes = actions->m_Notes;
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    actions->m_Notes = m_strNotes;
    return true;
}

CDelegatePlaceActionMaintSheet::CDelegatePlaceActionMaintSheet(long courseId, long empId, QWidget* parent)
    : CMaintSheet(u"Enter Details"_s, parent)
{
    // Set on the page itself, as TransferRecord copies them into the record and uses the course id
    // for the lock.
    m_mainPage.m_nCourseID = courseId;
    m_mainPage.m_nEmployeeID = empId;
    AddPage(&m_mainPage);
    AddPage(&m_notesPage);
}

// When adding, asks before the same action is given to the delegate a second time. A repeat is
// allowed if the user says Yes; any other answer returns to the sheet with the input intact.
void CDelegatePlaceActionMaintSheet::OnOK()
{
    if (IsAddMode() && m_mainPage.IsCreated()) {
        // Brings m_strAction up to date before it is compared with the stored actions.
        if (!m_mainPage.UpdateData(true))
            return;
        if (DelegateHasAction(*CAppDatabase::Get(false), m_mainPage.m_nCourseID, m_mainPage.m_nEmployeeID, m_mainPage.m_strAction)
            && AfxMessageBox(kDelegateActionAgainQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    // Emptied first, so that a text found afterwards can only come from this attempt to write.
    m_refusal.clear();
    CMaintSheet::OnOK();
    if (m_refusal.isEmpty())
        return;
    // The write's transaction has ended: the refusal is shown, and no action can be added.
    AfxMessageBox(m_refusal, MB_ICONEXCLAMATION);
    // Ends as a cancel, so RunDelegateActionSheet returns false and the caller does not take the
    // action as added.
    EndDialog(IDCANCEL);
}

namespace {

// Runs the sheet on the caller's set and returns true only when it was closed with OK. The set and
// the mode must be in place before DoModal, since the pages load from the set and test for add
// mode.
bool RunDelegateActionSheet(CDelegateActionSet& set, ERecordMode mode, long courseId, long empId, QWidget* parent)
{
    CDelegatePlaceActionMaintSheet sheet(courseId, empId, parent);
    sheet.m_pSet = &set;
    sheet.m_mode = mode;
    return sheet.DoModal() == IDOK;
}

} // namespace

bool AddDelegateAction(CDelegateActionSet& set, long courseId, long empId, QWidget* parent)
{
    return RunDelegateActionSheet(set, ERecordMode::Add, courseId, empId, parent);
}

bool EditDelegateAction(CDelegateActionSet& set, long courseId, long empId, QWidget* parent)
{
    return RunDelegateActionSheet(set, ERecordMode::Update, courseId, empId, parent);
}

#include "moc_DelegatePlaceWindow.cpp"
