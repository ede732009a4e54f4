/*
 * Connects the document pages and windows to the factories, hooks and window-kind table through
 * which the rest of the program reaches them. The lambdas run later, when an employee, applicant
 * or vacancy window needs its page or a wizard window is opened, so registering builds no page.
 * The commands are handed out separately, as a view of a fixed table.
 */
#include "DocumentsRegistration.h"

#include "DocList.h"
#include "DocOptionsDlg.h"
#include "DocumentsPage.h"
#include "RecruitmentDocuments.h"
#include "RecruitmentMerge.h"
#include "StandardDocsView.h"

#include "documents/DocumentsWindowKinds.h"
#include "employee/EmpDoc.h"
#include "employee/EmpOleSet.h"
#include "employee/EmpView.h"
#include "employee/EmployeeStore.h"
#include "framework/AreaContext.h"
#include "framework/CommandTable.h"
#include "framework/ViewFactory.h"
#include "recruitment/RecruitmentPages.h"
#include "recruitment/RecruitmentWindowKinds.h"
#include "recruitment/VXMergeFile.h"

void RegisterDocumentsArea(CAreaContext& context)
{
    SetEmpPageFactory(EEmpPage::Documents, [](CEmpView&) -> CBasePage* { return new CDocumentsPage; });
    SetEmployeeRowsDeleter(QStringLiteral("[EmployeeDocuments]"), &CEmpOleSet::DeleteForEmployee);
    EmployeeWindowHooks().addDocOptions = [](CEmpOleSet& set, bool linkAllowed, bool embedAllowed) {
        return AddDocOptions(set, linkAllowed, embedAllowed);
    };
    // The hook is given the base page type, so the cast picks out the Documents page. For another
    // kind of page it gives null and nothing is closed.
    EmployeeWindowHooks().closeOpenDocument = [](CBasePage& page) {
        if (auto* documents = dynamic_cast<CDocumentsPage*>(&page))
            documents->CloseOpenDocument();
    };
    context.AddWindowKind(WindowKind::StandardDocsView, ViewFactory<CStandardDocsView>());
    context.AddWindowKind(WindowKind::VXStandardDocsView, ViewFactory<CVXStandardDocsView>());
    context.AddWindowKind(WindowKind::DocList, ViewFactory<CDocList>());
    DeclareCodeList(DocGroupCodeList());
    // The applicant's and the vacancy's documents, in the same kind of store as the employee's.
    RecruitmentPageFactories().applicantDocuments = [](QWidget* parent) -> CVXBaseApplicantPage* {
        return new CVXApplicantDocumentsPage(parent);
    };
    RecruitmentPageFactories().vacancyDocuments = [](QWidget* parent) -> CVXBaseVacancyPage* {
        return new CVXVacancyDocumentsPage(parent);
    };
    // The recruitment letter queue and the mail-merge wizard, which the recruitment windows
    // reach through the mail-merge opener.
    context.AddWindowKind(WindowKind::VXMailMergeQueueView, ViewFactory<CVXMailMergeQueueView>(EViewStart::InFrame));
    // This kind gives two callables: one builds the view, the other makes the document it works
    // on. The view takes its own document class, so a document of another class, or none, gives
    // null instead of a view.
    context.AddWindowKind(
        WindowKind::VXMailMergeOperationView,
        [](CDocument* document, QWidget* frame) -> QWidget* {
            auto* doc = qobject_cast<CVXMailMergeOperationDoc*>(document);
            return doc ? new CVXMailMergeOperationView(doc, frame) : nullptr;
        },
        [] { return std::make_unique<CVXMailMergeOperationDoc>(); });
    MailMergeOpener() = &OpenMailMergeWizard;
}

std::span<const CCommandSpec> DocumentsCommands()
{
    using namespace CommandRow;
    // Static storage keeps the rows alive after the return. The span holds just a pointer and a
    // length, so a local array would leave it dangling.
    static constexpr CCommandSpec commands[] = {
#include "documents/DocumentsCommands.inc"
    };
    return commands;
}
