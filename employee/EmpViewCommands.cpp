/*
 * Decides which of the employee window's commands are enabled and runs them. CommandFacts gathers
 * the state of the view, document, frame and hooks, and EmpCommandEnabled turns those facts into
 * an answer for both the command UI and OnCmdMsg, so the two follow the same rules. Holiday card,
 * attendance and diary are carried out by installed hooks. Closing is queued to the frame, so a
 * handler finishes before its window goes.
 */
#include "EmpView.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeMessages.h"
#include "employee/EmployeeStore.h"
#include "employee/EmployeeWindowKinds.h"
#include "framework/BaseWindows.h"
#include "framework/CommandTable.h"
#include "framework/ShellContext.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "platform/ui/Commands.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

// ---- Commands -----------------------------------------------------------------------------

EmpCommandFacts CEmpView::CommandFacts() const
{
    EmpCommandFacts f;
    const CEmpDoc* doc = m_pDocument;
    f.loaded = doc && m_pSheet;
    // Having no document counts as new, so facts can be gathered even when the document has gone.
    f.isNew = !doc || doc->IsNew();
    f.restricted = m_bRestricted;
    f.atFirst = m_bAtFirst;
    f.atLast = m_bAtLast;
    // The active index counts from 0: with 5 pages the last page is index 4.
    f.wizardOnLastPage = m_bWizard && m_pSheet && m_pSheet->GetActiveIndex() == m_pSheet->GetPageCount() - 1;
    CShellFrame* frame = CShellFrame::Get();
    f.diaryWindowOpen = frame && frame->FindChildByTitle(ID_PERSONNEL_ACTION_DIARY, false);
    f.holidayCardAvailable = static_cast<bool>(EmployeeWindowHooks().openHolidayCard);
    f.attendanceAvailable = static_cast<bool>(EmployeeWindowHooks().openAttendanceRecord);
    f.diaryAvailable = static_cast<bool>(EmployeeWindowHooks().openPersonnelDiary);
    // Passed as a function, so a profile column is looked up when a rule asks for it.
    f.profileFlag = [](const QString& column) { return Session().ProfileFlag(column); };
    return f;
}

bool CEmpView::IsCommandEnabled(int nID) const
{
    // An id the rules do not know gives no answer, which counts as disabled here.
    return EmpCommandEnabled(nID, CommandFacts()).value_or(false);
}

bool CEmpView::OnUpdateCmdUI(int nID, CCmdUI* ui)
{
    // No answer means the command is not one of this window's: the UI item is left untouched and
    // false is returned.
    const std::optional<bool> enabled = EmpCommandEnabled(nID, CommandFacts());
    if (!enabled)
        return false;
    ui->Enable(*enabled);
    return true;
}

bool CEmpView::OnCmdMsg(int nID)
{
    // Each command checks its right here too: a posted or scripted command runs only as the
    // user could run it.
    const auto run = [this, nID](void (CEmpView::*handler)()) {
        if (IsCommandEnabled(nID))
            (this->*handler)();
        // True even when the command was disabled and did not run: it still counts as handled.
        return true;
    };
    switch (nID) {
    case ID_SAVE:
        return run(&CEmpView::OnSave);
    case ID_CANCEL:
        return run(&CEmpView::OnCancel);
    case ID_FIRST_EMPLOYEE:
        return run(&CEmpView::OnFirstEmployee);
    case ID_PREVIOUS_EMPLOYEE:
        return run(&CEmpView::OnPreviousEmployee);
    case ID_NEXT_EMPLOYEE:
        return run(&CEmpView::OnNextEmployee);
    case ID_LAST_EMPLOYEE:
        return run(&CEmpView::OnLastEmployee);
    case ID_DELETE_EMPLOYEE:
        return run(&CEmpView::OnDelete);
    case ID_HOLIDAY_CARD_EMPLOYEE:
        return run(&CEmpView::OnHolidayCard);
    case ID_EMPLOYEE_ATTENDANCE_RECORD:
        return run(&CEmpView::OnAttendanceRecord);
    case ID_PERSONNEL_ACTION_DIARY:
        return run(&CEmpView::OnPersonnelDiary);
    case ID_EMPLOYEE_ATTENDANCE_REPORT:
    case ID_EMPLOYEE_DETAILS_REPORT:
    case ID_QUALIFICATIONS_REPORT:
    case ID_TRAINING_DETAILS_REPORT:
    case ID_TRAINING_NEEDS_REPORT:
        OnEmployeeReport(nID);
        return true;
    default:
        return false;
    }
}

void CEmpView::OnSave()
{
    CEmpDoc* doc = m_pDocument;
    // Taken before the save, because the choice below depends on what the window was when Save was
    // chosen.
    const bool creating = doc->IsNew();
    if (!SaveEmployee(true))
        return;
    // Cleared before the close is requested, so the close finds a document without changes.
    doc->m_bChanged = false;
    // A new employee's window has closed itself already.
    if (!creating)
        CloseParentFrame();
}

void CEmpView::OnCancel()
{
    CloseParentFrame();
}

void CEmpView::CloseParentFrame()
{
    // Queued, so the close runs from the event loop after the calling handler has returned, not
    // while a method of this view is still on the stack.
    if (CMDIChildWnd* frame = Frame())
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

bool CEmpView::IsDelegatePlaceOpen(long empId) const
{
    // An installed hook replaces the search below altogether.
    if (EmployeeWindowHooks().isDelegatePlaceOpen)
        return EmployeeWindowHooks().isDelegatePlaceOpen(empId);
    CShellFrame* frame = CShellFrame::Get();
    CDocTemplate* places = frame ? frame->Registry().FindTemplate(WindowKind::PlaceView) : nullptr;
    if (!places)
        return false;
    for (const CDocument* document : places->GetDocuments()) {
        const QVariant id = document->property("EmployeeID");
        // An unset property would convert to 0 and match an id of 0, hence the validity test.
        if (id.isValid() && id.toLongLong() == empId)
            return true;
    }
    return false;
}

void CEmpView::OnDelete()
{
    CEmpDoc* doc = m_pDocument;
    const long id = doc->m_nEmpID;
    // An open Delegate Place window refuses the delete before the user is asked anything.
    if (IsDelegatePlaceOpen(id)) {
        AfxMessageBox(LoadString(IDS_DELEGATE_PLACE_OPEN), MB_OK);
        return;
    }
    if (AfxMessageBox(ConfirmDeleteEmployeeQuestion(doc->GetFirstname(), doc->GetSurname()), MB_YESNO | MB_ICONEXCLAMATION)
        != IDYES)
        return;
    // A notice, not a refusal: the delete goes on after it.
    if (CEmpDoc::HasReportingEmployees(id, true))
        AfxMessageBox(LoadString(IDS_EMPLOYEE_REPORTED_TO), MB_OK);
    if (doc->DeleteEmployee())
        CloseParentFrame();
}

void CEmpView::OnHolidayCard()
{
    // Calling an empty std::function throws, so the hook is tested first.
    if (EmployeeWindowHooks().openHolidayCard)
        EmployeeWindowHooks().openHolidayCard(m_pDocument->m_nEmpID);
}

void CEmpView::OnAttendanceRecord()
{
    if (EmployeeWindowHooks().openAttendanceRecord)
        EmployeeWindowHooks().openAttendanceRecord(m_pDocument->m_nEmpID);
}

void CEmpView::OnPersonnelDiary()
{
    if (!EmployeeWindowHooks().openPersonnelDiary)
        return;
    // The hook gets the flag as it stood before this call: false the first time in a run, true
    // afterwards, unless the main frame's diary has already set it.
    EmployeeWindowHooks().openPersonnelDiary(PersonnelDiaryOpenedBefore(), m_pDocument->m_nEmpID);
    PersonnelDiaryOpenedBefore() = true;
}

void CEmpView::OnEmployeeReport(int nID)
{
    CShellFrame* frame = CShellFrame::Get();
    if (!frame)
        return;
    // The id travels in the shared view params, not as an argument, so it must be stored before
    // the report is opened.
    ViewParams().SetRecordId(m_pDocument->m_nEmpID);
    frame->OpenEmployeeReport(nID);
}
