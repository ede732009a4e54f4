/*
 * Ties nine staff report window kinds to the view classes that show them. Registering opens no
 * window: a view is built when the factory of its kind is called.
 */
#include "ReportsArea.h"

#include "reports/StaffReports.h"

#include "framework/AreaContext.h"
#include "framework/WindowKindNames.h"

namespace {

// The lambda holds the context by reference, so the context must outlive the factories made here.
// The title is asked for when the window opens, not at registration.
template <typename View>
CAreaContext::ViewFactory ReportFactory(const CAreaContext& context)
{
    // The window's title is the text of the command that opened it.
    return [&context](CDocument*, QWidget* frame) -> QWidget* { return OpenReportView<View>(frame, context.GetViewTitle()); };
}

} // namespace

void RegisterReportsArea(CAreaContext& context)
{
    context.AddWindowKind(WindowKind::RepBen, ReportFactory<CRepBen>(context));
    context.AddWindowKind(WindowKind::RepCar, ReportFactory<CRepCar>(context));
    context.AddWindowKind(WindowKind::RepEmr, ReportFactory<CRepEmr>(context));
    context.AddWindowKind(WindowKind::RepLOS, ReportFactory<CRepLOS>(context));
    context.AddWindowKind(WindowKind::RepNotes, ReportFactory<CRepNotes>(context));
    context.AddWindowKind(WindowKind::RepLeaver, ReportFactory<CRepLeaver>(context));
    context.AddWindowKind(WindowKind::RepLeaverSummary, ReportFactory<CRepLeaverSummary>(context));
    context.AddWindowKind(WindowKind::RepPhone, ReportFactory<CRepPhone>(context));
    context.AddWindowKind(WindowKind::RepPhoneDeptLoc, ReportFactory<CRepPhoneDeptLoc>(context));
}
