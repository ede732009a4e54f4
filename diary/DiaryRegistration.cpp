#include "DiaryRegistration.h"

#include "diary/DiaryAccess.h"
#include "diary/DiaryActionSheet.h"
#include "diary/DiaryRules.h"
#include "diary/DiaryView.h"

#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "app/OrvaneApp.h"
#include "app/ProfileSet.h"
#include "app/WindowRegistry.h"
#include "app/OrvaneDoc.h"
#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "framework/AppHooks.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"

namespace {

enum : int { ID_DIARY_ACCESS = 32985 };

// The profile right of a command, checked where the command runs (fails closed).
bool MayUse(const char* flag)
{
    const COrvaneApp* app = COrvaneApp::Get();
    if (!app || app->GetUserInitials().isEmpty() || app->GetProfileSet().FlagValue(QString::fromLatin1(flag)) != 0) {
        AfxMessageBox(kNoAccessMessage, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// The Diary button of a record dialog: a system action for its record.
bool AddSystemAction(const CDiaryActionRequest& request)
{
    if (!MayUse("Diary_Personnel"))
        return false;
    CDiaryActionSheet sheet(kAddActionTitle, nullptr, 0);
    sheet.SetSystemActionID(request.recordTypeId);
    sheet.SetMode(QStringLiteral("ADD_SYSTEM_ACTION"));
    sheet.SetEmpID(request.empId);
    sheet.SetProposedDate(request.proposedDate);
    sheet.SetStoredLookupDate(request.lookupDate);
    sheet.SetNoteID(request.noteId);
    return sheet.DoModal() == IDOK && sheet.SaveAction();
}

bool DeleteRecordActions(long empId, const QString& displayDate, unsigned recordTypeId, long noteId)
{
    try {
        return DeleteDiaryActions(empId, displayDate, recordTypeId, noteId);
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
}

} // namespace

void OpenPersonnelActionDiary(bool alwaysOpen, long empId)
{
    COrvaneApp* app = COrvaneApp::Get();
    CMainFrame* frame = CMainFrame::Get();
    if (!app || !frame)
        return;
    if (!alwaysOpen && !HasOpenDiaryActionsFor(app->GetUserInitials()))
        return;
    if (!MayUse("Diary_Personnel"))
        return;
    CDiaryActionPersonnelView::NextEmployeeFilter() = empId;
    app->SetViewTitle(ID_PERSONNEL_ACTION_DIARY);
    if (CDocTemplate* t = frame->Registry().FindTemplate(u"CDiaryActionPersonnelView"))
        t->OpenDocumentFile();
}

void RegisterDiary(CWindowRegistry& registry, CMainFrame& frame)
{
    RegisterDiaryStrings();
    registry.SetViewFactory("CDiaryActionPersonnelView", [](CDocument*, QWidget* parent) -> QWidget* {
        auto* view = new CDiaryActionPersonnelView(parent);
        if (const COrvaneApp* app = COrvaneApp::Get(); app && !app->GetViewTitle().isEmpty())
            view->SetDocumentTitle(app->GetViewTitle());
        view->OnInitialUpdate();
        return view;
    });
    registry.SetViewFactory("CDiaryAccessView", [](CDocument*, QWidget* parent) -> QWidget* {
        auto* view = new CDiaryAccessView(parent);
        view->OnInitialUpdate();
        return view;
    });
    // The first diary request of a run opens the window only when the user has open
    // actions; every later one opens it.
    frame.SetCommandHandler(ID_PERSONNEL_ACTION_DIARY, [] {
        OpenPersonnelActionDiary(PersonnelDiaryOpenedBefore(), 0);
        PersonnelDiaryOpenedBefore() = true;
    });
    frame.SetCommandHandler(ID_DIARY_ACCESS, [&frame] {
        if (MayUse("Diary_Access"))
            frame.OpenCommandWindow(ID_DIARY_ACCESS);
    });
    EmployeeWindowHooks().openPersonnelDiary = OpenPersonnelActionDiary;
    CAppHooks& hooks = AppHooks();
    hooks.addDiaryAction = AddSystemAction;
    hooks.countDiaryActions = CountDiaryActions;
    hooks.deleteDiaryActions = DeleteRecordActions;
}
