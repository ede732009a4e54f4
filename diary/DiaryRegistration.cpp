#include "DiaryRegistration.h"

#include "diary/DiaryAccess.h"
#include "diary/DiaryActionSheet.h"
#include "diary/DiaryRules.h"
#include "diary/DiaryView.h"

#include "diary/DiaryWindowKinds.h"
#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "framework/AppHooks.h"
#include "framework/AreaContext.h"
#include "framework/CommandTable.h"
#include "framework/OrvaneDoc.h"
#include "framework/ShellContext.h"
#include "framework/ShellFrame.h"
#include "framework/ViewFactory.h"
#include "framework/WindowRegistry.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

namespace {

enum : int { ID_DIARY_ACCESS = 32985 };

// The profile right of a command, checked where the command runs (fails closed).
bool MayUse(const char* flag)
{
    if (Session().ProfileFlag(QString::fromLatin1(flag)) != 0) {
        AfxMessageBox(kNoAccessMessage, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// The Diary button of a record dialog: a system action for its record; the new action's
// id, 0 when none was saved.
long AddSystemAction(const CDiaryActionRequest& request)
{
    if (!MayUse("Diary_Personnel"))
        return 0;
    CDiaryActionSheet sheet(kAddActionTitle, nullptr, 0);
    sheet.SetSystemActionID(request.recordTypeId);
    sheet.SetMode(QStringLiteral("ADD_SYSTEM_ACTION"));
    sheet.SetEmpID(request.empId);
    sheet.SetProposedDate(request.actionDate);
    // The dialog hands over its date as shown; the action keeps it in the stored form.
    sheet.SetLookupDate(request.lookupDate);
    sheet.SetNoteID(request.noteId);
    if (sheet.DoModal() != IDOK || !sheet.SaveAction())
        return 0;
    return sheet.Action().id;
}

bool DeleteRaisedActions(const QList<long>& actionIds)
{
    QString error;
    if (DeleteDiaryActionsById(actionIds, &error))
        return true;
    if (!error.isEmpty())
        AfxMessageBox(error, MB_ICONEXCLAMATION);
    return false;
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
    CShellFrame* frame = CShellFrame::Get();
    if (!frame)
        return;
    if (!alwaysOpen && !HasOpenDiaryActionsFor(Session().UserInitials()))
        return;
    if (!MayUse("Diary_Personnel"))
        return;
    CDiaryActionPersonnelView::NextEmployeeFilter() = empId;
    ViewParams().SetViewTitle(ID_PERSONNEL_ACTION_DIARY);
    if (CDocTemplate* t = frame->Registry().FindTemplate(WindowKind::DiaryActionPersonnelView))
        t->OpenDocumentFile();
}

void RegisterDiaryArea(CAreaContext& context)
{
    RegisterDiaryStrings();
    context.AddWindowKind(WindowKind::DiaryActionPersonnelView, TitledViewFactory<CDiaryActionPersonnelView>(context));
    context.AddWindowKind(WindowKind::DiaryAccessView, ViewFactory<CDiaryAccessView>());
    // The first diary request of a run opens the window only when the user has open
    // actions; every later one opens it.
    context.AddCommand(ID_PERSONNEL_ACTION_DIARY, [] {
        OpenPersonnelActionDiary(PersonnelDiaryOpenedBefore(), 0);
        PersonnelDiaryOpenedBefore() = true;
    });
    context.AddCommand(ID_DIARY_ACCESS, [&context] {
        if (MayUse("Diary_Access"))
            context.OpenCommandWindow(ID_DIARY_ACCESS);
    });
    EmployeeWindowHooks().openPersonnelDiary = OpenPersonnelActionDiary;
    InstallRecordDiaryHooks();
}

void InstallRecordDiaryHooks()
{
    CAppHooks& hooks = AppHooks();
    hooks.addDiaryAction = AddSystemAction;
    hooks.countDiaryActions = CountDiaryActions;
    hooks.deleteDiaryActions = DeleteRecordActions;
    hooks.deleteDiaryActionsById = DeleteRaisedActions;
}

std::span<const CCommandSpec> DiaryCommands()
{
    using namespace CommandRow;
    static constexpr CCommandSpec commands[] = {
#include "diary/DiaryCommands.inc"
    };
    return commands;
}
