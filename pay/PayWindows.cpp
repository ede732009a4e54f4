#include "PayWindows.h"

#include "pay/PayChangeViews.h"
#include "pay/PayCodeLists.h"

#include "app/OrvaneApp.h"
#include "app/WindowRegistry.h"

namespace {

template <typename View>
CDocTemplate::ViewFactory Factory()
{
    return [](CDocument*, QWidget* frame) -> QWidget* {
        auto* view = new View(frame);
        view->OnInitialUpdate();
        return view;
    };
}

template <typename View>
CDocTemplate::ViewFactory ReportFactory()
{
    return [](CDocument*, QWidget* frame) -> QWidget* {
        auto* view = new View(frame);
        // The window's title is the text of the command that opened it.
        if (const COrvaneApp* app = COrvaneApp::Get(); app && !app->GetViewTitle().isEmpty())
            view->SetDocumentTitle(app->GetViewTitle());
        view->OnInitialUpdate();
        return view;
    };
}

} // namespace

void RegisterPayWindows(CWindowRegistry& registry)
{
    registry.SetViewFactory("CSalaryBandList", Factory<CSalaryBandList>());
    registry.SetViewFactory("CSalaryGradeList", Factory<CSalaryGradeList>());
    registry.SetViewFactory("CShiftList", Factory<CShiftList>());
    registry.SetViewFactory("CPayChange", ReportFactory<CPayChange>());
    registry.SetViewFactory("CPayChangeGrade", ReportFactory<CPayChangeGrade>());
}
