/*
 * Ties three wizard views and three commands to the context passed in. When a command runs, its
 * lambda hands its id and the name of a profile right to OpenIfAllowed, which either refuses with
 * a message or asks the context to open the window. The command rows are supplied separately, as a
 * span over a constant table.
 */
#include "UpdatesRegistration.h"

#include "framework/AreaContext.h"
#include "framework/CommandTable.h"
#include "framework/ViewFactory.h"
#include "platform/ui/MessageBox.h"
#include "session/ProfileSet.h"
#include "session/Session.h"
#include "updates/UpdateWizardViews.h"
#include "updates/UpdatesWindowKinds.h"

namespace {

enum : int { ID_ALLOCATE_HOLIDAYS = 32993, ID_REPORTS_TO = 32984, ID_DOCUMENT_MERGE = 32986 };

// Opens the command's window when the user's profile allows it (the right is checked here,
// not only where the menu item is enabled).
void OpenIfAllowed(CAreaContext& context, int id, const char* right)
{
    // Zero grants the right: a flag of 1, say, shows the message and opens nothing.
    if (Session().ProfileFlag(QString::fromLatin1(right)) != 0) {
        AfxMessageBox(kNoAccessMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    context.OpenCommandWindow(id);
}

} // namespace

void RegisterUpdatesArea(CAreaContext& context)
{
    context.AddWindowKind(WindowKind::UpdateWizardHolidayView,
                          TitledViewFactory<CUpdateWizardHolidayView>(context, EViewStart::InFrame));
    context.AddWindowKind(WindowKind::UpdateWizardReportsToView,
                          TitledViewFactory<CUpdateWizardReportsToView>(context, EViewStart::InFrame));
    context.AddWindowKind(WindowKind::UpdateWizardDocumentsView,
                          TitledViewFactory<CUpdateWizardDocumentsView>(context, EViewStart::InFrame));
    // The lambda keeps a reference, so the context must outlive the commands registered with it.
    context.AddCommand(ID_ALLOCATE_HOLIDAYS, [&context] { OpenIfAllowed(context, ID_ALLOCATE_HOLIDAYS, "Holiday"); });
    context.AddCommand(ID_REPORTS_TO, [&context] { OpenIfAllowed(context, ID_REPORTS_TO, "Work"); });
    context.AddCommand(ID_DOCUMENT_MERGE, [&context] { OpenIfAllowed(context, ID_DOCUMENT_MERGE, "PersonnelMailMerge"); });
}

std::span<const CCommandSpec> UpdatesCommands()
{
    using namespace CommandRow;
    // Static storage keeps the returned span valid after the function ends.
    static constexpr CCommandSpec commands[] = {
#include "updates/UpdatesCommands.inc"
    };
    return commands;
}
