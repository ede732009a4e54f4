#include "EmpView.h"
#include "employee/EmpViewDetail.h"

#include "designer/DesignerPage.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpSet.h"
#include "employee/EmployeeMessages.h"
#include "employee/EmployeeStore.h"
#include "employee/SearchEmployee.h"
#include "framework/AppDatabase.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageWatch.h"
#include "platform/ui/UserMessage.h"

using namespace EmpViewDetail;

// ---- Saving -------------------------------------------------------------------------------

bool CEmpView::SaveEmployee(bool save)
{
    CWaitCursor wait;
    CWorkingViewScope scope(this);
    CEmpDoc* doc = m_pDocument;
    if (!doc || !m_pSheet)
        return false;
    CBasePage* page = GetActivePage();
    if (!save) {
        if (!page)
            return true;
        const bool shown = page->UpdateData(false);
        return page->OnSetActive() && shown;
    }
    if (page && !page->UpdateData(true))
        return false;
    // Nothing of an employee the user may not see is written, whichever way the save came.
    if (m_bRestricted && !doc->IsNew())
        return true;
    // The pages' questions are asked before the save's transaction begins.
    for (const QPointer<CBasePage>& built : m_pages)
        if (auto* asking = dynamic_cast<CEmpPageBase*>(built.data()); asking && !asking->AskBeforeSave())
            return false;
    const bool creating = doc->IsNew();
    bool refused = false;
    {
        // What is said inside the save's transactions is shown once they have ended.
        const CHeldMessages held;
        refused = WriteRecord();
    }
    if (refused)
        return false;
    // The lookup behind this window lists the employee as he is now stored.
    CSearchEmployee::EmployeeSaved(doc->m_nEmpID);
    if (creating)
        AfterNewEmployeeSaved();
    return true;
}

bool CEmpView::WriteRecord()
{
    CEmpDoc* doc = m_pDocument;
    auto* idField = dynamic_cast<CEmpIdField*>(GetPage(EEmpPage::Main));
    const bool isNew = doc->IsNew();
    const long typedId = isNew && idField ? idField->GetEmployeeIdField() : 0;

    EmployeeSaveRequest request;
    request.newEmployee = isNew;
    request.typedId = typedId;
    request.applicantId = m_bFromApplicant ? m_nApplicantID : 0;
    if (m_bFromApplicant && isNew)
        request.carried = doc->m_carried;
    // A manager named anew is held by the save, with the employee, in the order of their ids.
    if (const long reportsTo = doc->GetReportsTo(); reportsTo != (isNew ? 0 : doc->m_set.m_ReportsTo))
        request.reportsTo = reportsTo;
    request.writePages = [this, doc, isNew, idField](CTransaction&, long empId) -> CResult {
        if (isNew) {
            doc->m_nEmpID = empId;
            // The Main page writes [empid] of a new employee from its field.
            if (idField)
                idField->SetEmployeeIdField(empId);
        }
        for (const QPointer<CBasePage>& page : m_pages)
            if (page)
                page->SaveToRecord();
        // The id is the one the save gave (or the employee already has), whatever a page wrote.
        doc->m_set.m_empid = empId;
        doc->m_set2.m_empid = empId;
        return {};
    };
    request.writeUserFields = [this](CTransaction& transaction, long empId) { return WriteUserFields(transaction, empId); };

    // The user-defined fields are checked before the save's transaction begins: a refusal is
    // said with nothing held, and nothing is written.
    for (EEmpPage p : EmpDesignerPages()) {
        auto* page = dynamic_cast<CDesignerPage*>(GetPage(p));
        if (page && page->IsCreated() && !page->CheckUserFields())
            return true;
    }

    const EmployeeSaveResult result = WriteEmployee(doc->m_set, doc->m_set2, request);
    if (result.Saved())
        return false;
    if (isNew) {
        // Nothing was written: the next try starts from what the user typed, not from
        // an id the system took, which another user may have by then.
        doc->m_nEmpID = 0;
        if (idField)
            idField->SetEmployeeIdField(typedId);
    }
    AfxMessageBox(result.Message().isEmpty() ? QStringLiteral("The employee could not be saved.") : result.Message(),
                  MB_ICONEXCLAMATION);
    return true;
}

CResult CEmpView::WriteUserFields(CTransaction& transaction, long empId)
{
    CEmpDoc* doc = m_pDocument;
    // Each set reads the employee's row as this save's transaction has just written it; a set
    // that cannot be read is opened once more, and then the step gives up.
    QString error;
    const auto ready = [empId, &error, &transaction](CDynODBC& set, const QString& select) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (set.IsOpen() && attempt == 0) {
                    set.Requery();
                } else {
                    if (set.IsOpen())
                        set.Close();
                    set.m_pDatabase = &transaction.Db();
                    set.m_params = {Id(empId)};
                    set.Open(CRecordset::dynaset, select + QStringLiteral(" WHERE empid = ?"), CRecordset::none);
                }
                if (!set.IsEOF())
                    return true;
                error = QStringLiteral("The employee's row could not be read.");
            } catch (const CDBException& e) {
                error = e.m_strError;
            }
            if (set.IsOpen())
                set.Close();
        }
        return false;
    };
    if (!ready(doc->m_userFields1, EmployeeUserFieldSelect()) || !ready(doc->m_userFields2, Employee2UserFieldSelect()))
        return CResult::Failure(error);
    m_bUserFieldsPending = false;
    doc->m_userFields1.Edit();
    doc->m_userFields2.Edit();
    CWorkingViewScope scope(this);
    for (EEmpPage p : EmpDesignerPages()) {
        auto* page = dynamic_cast<CDesignerPage*>(GetPage(p));
        if (!page || !page->IsCreated())
            continue;
        if (!DDX_UserFields(page, true, true)) {
            // Checked before the transaction: a value refused now is a fault of the program.
            doc->m_userFields1.CancelUpdate();
            doc->m_userFields2.CancelUpdate();
            return CResult::Failure(QStringLiteral("The user-defined fields could not be saved."));
        }
    }
    try {
        doc->m_userFields2.Update();
        doc->m_userFields1.Update();
    } catch (const CDBException&) {
        // The save's transaction is undone; the next save edits the sets afresh.
        doc->m_userFields1.CancelUpdate();
        doc->m_userFields2.CancelUpdate();
        throw;
    }
    return {};
}

void CEmpView::AfterNewEmployeeSaved()
{
    CEmpDoc* doc = m_pDocument;
    doc->m_bChanged = false;
    const long id = doc->m_nEmpID;
    const bool more = AfxMessageBox(kEmployeeCreatedQuestion, MB_YESNO | MB_ICONINFORMATION) == IDYES;
    // This window closes either way; it keeps no claim on the employee.
    OpenEmployeeWindows().ForgetDocument(doc);
    CloseParentFrame();
    if (more)
        OpenEmployee(id, -1);
}
