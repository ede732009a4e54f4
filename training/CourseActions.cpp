/*
 * Maintains a course's own actions: a list page on the course window and a two-page sheet that
 * adds or changes one action. The list page opens the sheet on its record set, and each sheet page
 * copies its own fields between that set and its controls in TransferRecord. For a new action the
 * sheet first asks about a duplicate, then the main page checks the course's status during the
 * write. A refusal is carried in the sheet's m_refusal and shown only after the write has ended,
 * so that no message box holds the transaction open.
 */
#include "CourseActions.h"
#include "CourseMaintenance.h"

#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "platform/db/DbException.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The mask is set as the control is made, so it is in place before a date is exchanged with the
// edit.
CControlSpec CourseActionDateEdit(int id)
{
    return CControlSpec(id, ControlKind::Custom, QString(), ControlOptions{.maxLength = 10}, [](QWidget* parent) {
        auto* edit = new CMaskEdit(parent);
        edit->SetMask(kDateMask);
        return edit;
    });
}

// Whether the course already has an action of this code.
bool CourseActionOnCourse(long courseId, const QString& action)
{
    // Only the existence of a row matters, so a read-only snapshot is enough. A set that does not
    // open counts as no such action, and the question in OnOK is then not asked.
    CDiariedCourseActionSet set;
    set.m_params = {qlonglong(courseId), action};
    return CBaseSet::OpenSet(u"[DiariedCourse_CourseAction] WHERE [DiariedCourse_CourseAction].[DiariedCourseID] = ? AND "
                             "[DiariedCourse_CourseAction].[CourseAction] = ?"_s,
                             &set, CRecordset::snapshot, CRecordset::readOnly)
        && !set.IsEOF();
}

} // namespace

// ---- CCourseActionMainPage ----------------------------------------------------------------

CCourseActionMainPage::CCourseActionMainPage(QWidget* parent) : CMaintPage(u"Main"_s, parent)
{
    AddControls({
        {-1, ControlKind::Static, u"&Action Date:"_s},
        CourseActionDateEdit(IDC_ACTION_DATE),
        {IDC_ACTION_DATE_PICK, ControlKind::Button, u"..."_s},
        {-1, ControlKind::Static, u"A&ction:"_s},
        {IDC_ACTION,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* parent) {
             auto* combo = new CLookupCombo(parent);
             combo->SetSorted(true);
             return combo;
         }},
        {IDC_CLOSED, ControlKind::Check, u"C&losed"_s},
        {-1, ControlKind::Static, u"&Date Closed:"_s},
        CourseActionDateEdit(IDC_DATE_CLOSED),
        {IDC_DATE_CLOSED_PICK, ControlKind::Button, u"..."_s},
    });
}

bool CCourseActionMainPage::OnInitDialog()
{
    CMaintPage::OnInitDialog();
    // A new action starts with no action chosen.
    if (auto* combo = Item<QComboBox>(IDC_ACTION); combo && m_action.isEmpty())
        combo->setCurrentIndex(-1);
    EnableDateClosed();
    return true;
}

// Goes by the check box on screen and not by m_closed, so a click takes effect before the data is
// next exchanged.
void CCourseActionMainPage::EnableDateClosed()
{
    const bool closed = IsDlgButtonChecked(IDC_CLOSED) == 1;
    EnableItem(IDC_DATE_CLOSED, closed);
    EnableItem(IDC_DATE_CLOSED_PICK, closed);
}

bool CCourseActionMainPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_CLOSED) {
        EnableDateClosed();
        return true;
    }
    if (code == BN_CLICKED && (id == IDC_ACTION_DATE_PICK || id == IDC_DATE_CLOSED_PICK)) {
        // Both calendar buttons share this branch, and the button's id picks the edit that
        // receives the date.
        auto* edit = Item<CMaskEdit>(id == IDC_ACTION_DATE_PICK ? IDC_ACTION_DATE : IDC_DATE_CLOSED);
        if (edit && edit->isEnabled()) {
            CCalendarDlg picker(this);
            picker.AttachEdit(edit, true);
            picker.DoModal();
        }
        // The click counts as handled even when the edit is disabled and no calendar opens.
        return true;
    }
    return CMaintPage::OnCommand(id, code);
}

void CCourseActionMainPage::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate;
    DDX_Date(pDX, IDC_ACTION_DATE, m_actionDate, u"Invalid Action Date."_s, save, true);
    DDX_CBString(pDX, IDC_ACTION, m_action);
    if (save) {
        DDV_MaxChars(pDX, m_action, 50);
        DDV_Required(pDX, IDC_ACTION, u"Action must be entered"_s);
    }
    // The box has to be read before the date closed, because m_closed decides whether that date is
    // exchanged on a save. With the box cleared and half a date left in the edit, m_closed becomes
    // false, the edit is skipped and m_dateClosed is emptied, so the leftover text cannot stop the
    // save.
    int closed = m_closed ? 1 : 0;
    DDX_Check(pDX, IDC_CLOSED, closed);
    m_closed = closed == 1;
    // An open action keeps no date closed, whatever the edit held.
    if (!save || m_closed)
        DDX_Date(pDX, IDC_DATE_CLOSED, m_dateClosed, u"Invalid Closed Date."_s, m_closed, true);
    if (save && !m_closed)
        m_dateClosed.clear();
    // On loading, the box has just been written, so the date closed is enabled or disabled to
    // match it.
    if (!save)
        EnableDateClosed();
}

// Loads the controls from the set, or validates them and fills the set. On a save, false means the
// action was refused or a field failed validation. The status check comes first, so a refused
// action neither takes an id nor has its fields copied.
bool CCourseActionMainPage::TransferRecord(bool bSave, CRecordset* set)
{
    auto* action = dynamic_cast<CDiariedCourseActionSet*>(set);
    auto* sheet = qobject_cast<CDiariedCourseActionMaintSheet*>(GetSheet());
    if (!action || !sheet)
        return false;
    if (!bSave) {
        // The stored action is compared with the list without regard to case, so "site visit" is
        // not added beside "Site Visit".
        m_action = action->m_CourseAction;
        m_actionDate = action->m_ActionDate;
        m_closed = action->m_Closed;
        m_dateClosed = action->m_DateClosed;
        // An action no longer in use still shows as the action's own.
        if (auto* combo = Item<QComboBox>(IDC_ACTION);
            combo && !m_action.isEmpty() && combo->findText(m_action, Qt::MatchFixedString) < 0)
            CLookupCombo::AddString(combo, m_action);
        // Runs after the stored action has been put in the combo, so that the exchange can find it
        // there.
        return UpdateData(false);
    }
    if (sheet->IsAddMode()) {
        // The window checked the course's status as it read it; another user may have
        // cancelled the course since. Checked again inside the write, the course locked.
        try {
            // A database error here becomes the refusal text, and OnOK shows it in the same way as
            // a cancelled course.
            sheet->m_refusal = CourseActionRefusal(*action->m_pDatabase, sheet->CourseId());
        } catch (const CDBException& e) {
            sheet->m_refusal = e.m_strError;
        }
        if (!sheet->m_refusal.isEmpty())
            return false;
        // Only a new action gets an id; a changed one keeps the id it was read with.
        action->m_DiariedCourseActionID = CDiariedCourseActionSet::GetNextActionId();
    }
    action->m_DiariedCourseID = sheet->CourseId();
    // On a validation failure the set's action, dates and closed flag are left as they were.
    if (!UpdateData(true))
        return false;
    action->m_CourseAction = m_action;
    action->m_ActionDate = m_actionDate;
    action->m_Closed = m_closed;
    action->m_DateClosed = m_closed ? m_dateClosed : QString();
    return true;
}

// ---- CCourseActionNotesPage ----------------------------------------------------------------

CCourseActionNotesPage::CCourseActionNotesPage(QWidget* parent) : CMaintPage(u"Notes"_s, parent)
{
    AddControls({{-1, ControlKind::Static, u"Notes:"_s}, {IDC_NOTES, ControlKind::MultiEdit, QString()}});
}

void CCourseActionNotesPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NOTES, m_notes);
}

// Handles only the notes. The main page fills the other fields of the same set.
bool CCourseActionNotesPage::TransferRecord(bool bSave, CRecordset* set)
{
    auto* action = dynamic_cast<CDiariedCourseActionSet*>(set);
    if (!action)
        return false;
    if (!bSave) {
        m_notes = action->m_Notes;
        return UpdateData(false);
    }
    if (!UpdateData(true))
        return false;
    action->m_Notes = m_notes;
    return true;
}

// ---- CDiariedCourseActionMaintSheet -----------------------------------------------------------

CDiariedCourseActionMaintSheet::CDiariedCourseActionMaintSheet(long courseId, QWidget* parent)
    : CMaintSheet(u"Enter Details"_s, parent), m_mainPage(this), m_notesPage(this), m_courseId(courseId)
{
    // The pages are members of the sheet, so they live exactly as long as it does.
    AddPage(&m_mainPage);
    AddPage(&m_notesPage);
    // The action list is there before a stored action is loaded into it.
    if (auto* combo = m_mainPage.Item<QComboBox>(CCourseActionMainPage::IDC_ACTION)) {
        // If the list cannot be read, the message is shown and the sheet still opens, with
        // whatever actions were added before the error.
        try {
            QSqlQuery q = CAppDatabase::Get(false)->Prepare(u"SELECT CourseAction FROM ValidCourseAction WHERE InUse = TRUE"_s);
            CAppDatabase::Get(false)->Exec(q);
            while (q.next())
                CLookupCombo::AddString(combo, q.value(0).toString());
        } catch (const CDBException& e) {
            AfxMessageBox(e.m_strError, MB_OK);
        }
        combo->setCurrentIndex(-1);
    }
}

void CDiariedCourseActionMaintSheet::OnOK()
{
    // The question about a second action of the same code is asked before the write's
    // transaction begins: no transaction waits for the user.
    if (IsAddMode()) {
        // The open page may be Notes, so it is checked first. The main page is then read
        // explicitly, because the duplicate question needs its current action.
        if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
            return;
        if (!m_mainPage.UpdateData(true))
            return;
        // Any answer but Yes returns to the sheet with the entries kept and nothing written.
        if (CourseActionOnCourse(m_courseId, m_mainPage.m_action)
            && AfxMessageBox(kCourseActionAgainQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    // Clears the text of an earlier try, so that a refusal found after the base call comes from
    // this write.
    m_refusal.clear();
    CMaintSheet::OnOK();
    if (m_refusal.isEmpty())
        return;
    // The write's transaction has ended: the refusal is shown, and no action can be added.
    AfxMessageBox(m_refusal, MB_ICONEXCLAMATION);
    // Ending with IDCANCEL makes AddAction return false, so the caller does not take the action as
    // added.
    EndDialog(IDCANCEL);
}

// The mode set here switches on the duplicate question in OnOK and the status check and new id in
// TransferRecord.
bool CDiariedCourseActionMaintSheet::AddAction(CRecordset* set, long courseId)
{
    CDiariedCourseActionMaintSheet sheet(courseId);
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    sheet.m_mode = ERecordMode::Add;
    return sheet.DoModal() == IDOK;
}

// In update mode those steps are skipped, so an action of a cancelled course can still be changed.
bool CDiariedCourseActionMaintSheet::EditAction(CRecordset* set, long courseId)
{
    CDiariedCourseActionMaintSheet sheet(courseId);
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    sheet.m_mode = ERecordMode::Update;
    return sheet.DoModal() == IDOK;
}

// ---- CCourseActionsPage ----------------------------------------------------------------------

CCourseActionsPage::CCourseActionsPage(QWidget* parent) : CCoursePage(u"Actions"_s, parent)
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
        {IDC_DESIGNER, ControlKind::Button, u"&Designer"_s, ControlOptions{.hidden = true}},
    });
    m_pList->SetColumns(u"Date     ,Action                    ,Closed, Date Closed,"_s);
    // Every column in sight, the date closed too, with room for the frame and a scroll bar.
    int columns = 0;
    for (int c = 0; c < 4; ++c)
        columns += m_pList->GetColumnWidth(c);
    // Four columns totalling 400 pixels with a frame 1 pixel wide give 400 + 2 + 20 = 422.
    m_pList->setMinimumWidth(columns + 2 * m_pList->frameWidth() + 20);
    SetRecordList(m_pList);
    m_bDesignerAware = false;
}

// The list is read again each time the page becomes active. Without a document there is no course
// id to query, so the page refuses to activate.
bool CCourseActionsPage::OnSetActive()
{
    if (!m_pDocument)
        return false;
    m_set.m_params = {qlonglong(m_pDocument->m_nCourseId)};
    if (!FillListFromSet(u"DiariedCourse_CourseAction WHERE DiariedCourseID = ? ORDER BY ActionDate"_s, &m_set, m_pList))
        return false;
    m_pList->SelectItem(0);
    return CCoursePage::OnSetActive();
}

void CCourseActionsPage::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    auto* action = static_cast<CDiariedCourseActionSet*>(set);
    m_pList->SetItemString(row, mode == ERecordMode::Add ? 0 : CListCtrlEX::kFirstColumnOfExistingRow, action->m_ActionDate,
                           ListCellType::Date);
    m_pList->SetItemString(row, 1, action->m_CourseAction, ListCellType::String);
    m_pList->SetItemString(row, 2, action->m_Closed ? u"Yes"_s : u"No"_s, ListCellType::String);
    m_pList->SetItemString(row, 3, action->m_DateClosed, ListCellType::Date);
    // GetSelectedRecord reads this id back to open the action behind a line, so it must be the
    // action's id and not the course's.
    m_pList->SetItemData(row, std::uint32_t(action->m_DiariedCourseActionID));
}

// `pRow` must not be null; it receives the selected line, or a negative index when none is
// selected.
bool CCourseActionsPage::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = m_pList->GetSelectedIndex();
    if (*pRow < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    // Replaces parameters left from another query, such as the course id from OnSetActive, because
    // the one placeholder below stands for the action's id.
    set->m_params = {qlonglong(m_pList->GetItemData(*pRow))};
    // A dynaset without the read-only option, unlike the snapshot used for the duplicate test,
    // because the record may be changed or deleted.
    return CBaseSet::OpenSet(u"DiariedCourse_CourseAction WHERE DiariedCourseActionID = ?"_s, set, CRecordset::dynaset,
                             CRecordset::none);
}

void CCourseActionsPage::OnAdd()
{
    if (!m_pDocument)
        return;
    // An early answer from the status the window already holds. TransferRecord asks the database
    // again during the write.
    if (m_pDocument->m_course.m_Status == kCourseCancelled) {
        AfxMessageBox(kCourseActionCancelledMessage, MB_OK);
        return;
    }
    // Copied into the lambda by value, so the sheet gets the course id without going back to the
    // document.
    const long courseId = m_pDocument->m_nCourseId;
    // Drops the parameter of the last fill or selection, which has no place in adding a record.
    m_set.m_params.clear();
    AddRecord(&m_set, m_pList, [courseId](CRecordset* set) { return CDiariedCourseActionMaintSheet::AddAction(set, courseId); });
}

void CCourseActionsPage::OnUpdate()
{
    if (!m_pDocument)
        return;
    const long courseId = m_pDocument->m_nCourseId;
    EditRecord(&m_set, m_pList,
               [courseId](CRecordset* set) { return CDiariedCourseActionMaintSheet::EditAction(set, courseId); });
}

void CCourseActionsPage::OnDelete()
{
    DeleteRecord(&m_set, m_pList, kCourseActionDeleteQuestion);
    // Closed whatever came of the delete, so the set does not stay open on a record when the
    // question is declined.
    m_set.Close();
}

#include "moc_CourseActions.cpp"
