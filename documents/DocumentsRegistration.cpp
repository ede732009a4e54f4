#include "DocumentsRegistration.h"

#include "DocList.h"
#include "DocOptionsDlg.h"
#include "EmpPage19.h"
#include "StandardDocsView.h"

#include "app/WindowRegistry.h"
#include "employee/EmpDoc.h"
#include "employee/EmpOleSet.h"
#include "employee/EmpView.h"
#include "employee/EmployeeStore.h"

void RegisterDocuments(CWindowRegistry& registry)
{
    SetEmpPageFactory(EEmpPage::Documents, [](CEmpView&) -> CBasePage* { return new CEmpPage19; });
    SetEmployeeRowsDeleter(QStringLiteral("[EmployeeDocuments]"), &CEmpOleSet::DeleteForEmployee);
    EmployeeWindowHooks().addDocOptions = [](CEmpOleSet& set, bool linkAllowed, bool embedAllowed) {
        return AddDocOptions(set, linkAllowed, embedAllowed);
    };
    EmployeeWindowHooks().closeOpenDocument = [](CBasePage& page) {
        if (auto* documents = dynamic_cast<CEmpPage19*>(&page))
            documents->CloseOpenDocument();
    };
    registry.SetViewFactory("CStandardDocsView", [](CDocument*, QWidget* frame) -> QWidget* {
        auto* view = new CStandardDocsView(frame);
        view->OnInitialUpdate();
        return view;
    });
    registry.SetViewFactory("CVXStandardDocsView", [](CDocument*, QWidget* frame) -> QWidget* {
        auto* view = new CVXStandardDocsView(frame);
        view->OnInitialUpdate();
        return view;
    });
    registry.SetViewFactory("CDocList", [](CDocument*, QWidget* frame) -> QWidget* {
        auto* view = new CDocList(frame);
        view->OnInitialUpdate();
        return view;
    });
}
