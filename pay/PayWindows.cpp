/*
 * Ties each window kind of the pay area to a function that builds its view when called. The lists
 * use Factory; the two pay changes use ReportFactory, which also titles the view from the context
 * before its initial update.
 */
#include "PayWindows.h"

#include "framework/AreaContext.h"
#include "framework/WindowKindNames.h"
#include "pay/PayChangeViews.h"
#include "pay/PayCodeLists.h"

namespace {

template <typename View>
CAreaContext::ViewFactory Factory()
{
    return [](CDocument*, QWidget* frame) -> QWidget* {
        auto* view = new View(frame);
        view->OnInitialUpdate();
        return view;
    };
}

template <typename View>
CAreaContext::ViewFactory ReportFactory(const CAreaContext& context)
{
    // The context is held by reference, so it must outlive the factory; its title is read when a
    // view is built, not at registration.
    return [&context](CDocument*, QWidget* frame) -> QWidget* {
        auto* view = new View(frame);
        // The window's title is the text of the command that opened it.
        if (const QString title = context.GetViewTitle(); !title.isEmpty())
            view->SetDocumentTitle(title);
        view->OnInitialUpdate();
        return view;
    };
}

} // namespace

void RegisterPayArea(CAreaContext& context)
{
    context.AddWindowKind(WindowKind::SalaryBandList, Factory<CSalaryBandList>());
    context.AddWindowKind(WindowKind::SalaryGradeList, Factory<CSalaryGradeList>());
    context.AddWindowKind(WindowKind::ShiftList, Factory<CShiftList>());
    context.AddWindowKind(WindowKind::PayChange, ReportFactory<CPayChange>(context));
    context.AddWindowKind(WindowKind::PayChangeGrade, ReportFactory<CPayChangeGrade>(context));
}
