/*
 * Holds one employee's record for an employee window and answers for what the user has entered,
 * saved or opened there. The Get functions prefer the value on the window's page and fall back on
 * the loaded row. A stored document is worked on as a file copy: OpenItemStorage creates it,
 * OnSaveDocument reads it back into the row, and CloseItemStorage does both the last save and the
 * clearing up. Closing the window and deleting the employee both go through CloseItemStorage,
 * which needs the document's row still open.
 */
#include "EmpDoc.h"

#include "employee/EmpItemStorage.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeLogging.h"
#include "employee/EmployeeMessages.h"
#include "employee/EmployeeStore.h"
#include "framework/BaseWindows.h"
#include "framework/OutsidePrograms.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/ReportHost.h"

#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>

namespace {

// The constant exists for its initialiser: the comma expression registers the question during
// static initialisation, so that SaveModified can load it by its id.
const bool g_docStrings = (RegisterStrings({{IDS_SAVE_CHANGES, kSaveChangesQuestion}}), true);

} // namespace

// m_set and m_set2 are references to the objects the two pointers own. The pointers must therefore
// be declared before the references and must not be reset while the document lives.
CEmpDoc::CEmpDoc() : m_pSet(std::make_unique<CEmpSet>()), m_pSet2(std::make_unique<CEmpSet2>()), m_set(*m_pSet), m_set2(*m_pSet2)
{
}

CEmpDoc::~CEmpDoc()
{
    // The window's entry goes with it; another window's entry for the same employee stays.
    OpenEmployeeWindows().ForgetDocument(this);
    // Only takes the file away. Changes in it are read back by CloseItemStorage, which
    // SaveModified calls before it lets a window close.
    if (m_pWorkingCopy)
        m_pWorkingCopy->Remove();
}

CEmpView* CEmpDoc::GetView() const
{
    return qobject_cast<CEmpView*>(GetFirstView());
}

bool CEmpDoc::CanCloseFrame(CMDIChildWnd*)
{
    return SaveModified();
}

// Returns false when the window has to stay open. An unsaved new employee is only offered to be
// abandoned, with no choice to save; an existing one gets Yes, No and Cancel.
bool CEmpDoc::SaveModified()
{
    // Ending the program asks as closing the window does: changes never go unasked.
    if (IsNew() && m_bChanged) {
        if (AfxMessageBox(kCancelNewEmployeeQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    } else if (m_bChanged) {
        const int answer = AfxMessageBox(LoadString(IDS_SAVE_CHANGES), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES) {
            CEmpView* view = GetView();
            // A save that fails, or has no view to run it, keeps the window open so that the
            // entries are not lost.
            if (!view || !view->SaveEmployee(true))
                return false;
        }
    }
    // Also reached after No: an opened document is written back on its own, whatever was answered
    // about the employee's details.
    CloseItemStorage();
    return true;
}

// ---- Values as entered ----

std::optional<QVariant> CEmpDoc::EnteredValue(int page, const QString& field) const
{
    // The accessors are called while this employee's window is the active one; the view
    // asked is this document's own, so no other window's page is ever read.
    const CEmpView* view = GetView();
    if (!view)
        return std::nullopt;
    // The cast yields null both for a page that is not there and for one that offers no entered
    // values. The empty result then sends the caller to the stored row.
    const auto* fields = dynamic_cast<const CEmpPageFields*>(view->GetPage(static_cast<EEmpPage>(page)));
    return fields ? fields->EnteredValue(field) : std::nullopt;
}

QString CEmpDoc::GetDateCommenced() const
{
    // A date typed but not yet saved comes from the Work page; m_set answers only when the page
    // gives no value. An empty value given by the page still counts as an answer, so it is not
    // replaced by the stored date. The functions below follow the same pattern.
    return EnteredValue(int(EEmpPage::Work), QStringLiteral("dateemploy")).value_or(m_set.m_dateemploy).toString();
}

QString CEmpDoc::GetDateLeft() const
{
    return EnteredValue(int(EEmpPage::Leaver), QStringLiteral("dateleft")).value_or(m_set.m_dateleft).toString();
}

bool CEmpDoc::GetLeftFlag() const
{
    return EnteredValue(int(EEmpPage::Leaver), QStringLiteral("left")).value_or(m_set.m_left).toBool();
}

QString CEmpDoc::GetDateOfBirth() const
{
    return EnteredValue(int(EEmpPage::Main), QStringLiteral("dob")).value_or(m_set.m_dob).toString();
}

double CEmpDoc::GetHolidayDays() const
{
    return EnteredValue(int(EEmpPage::Work), QStringLiteral("holdays")).value_or(m_set.m_holdays).toDouble();
}

bool CEmpDoc::IsFixedTerm() const
{
    // The row's side of this answer is derived: an employee counts as fixed-term when an end date
    // is stored, and the page's own value goes before that.
    return EnteredValue(int(EEmpPage::Work), QStringLiteral("FixedTerm")).value_or(!m_set.m_FixedTermEndDate.isEmpty()).toBool();
}

QString CEmpDoc::GetFixedTermEndDate() const
{
    return EnteredValue(int(EEmpPage::Work), QStringLiteral("FixedTermEndDate")).value_or(m_set.m_FixedTermEndDate).toString();
}

long CEmpDoc::GetReportsTo() const
{
    // QVariant converts to long long but has no conversion function for long, hence the cast.
    return long(EnteredValue(int(EEmpPage::Work), QStringLiteral("ReportsTo")).value_or(m_set.m_ReportsTo).toLongLong());
}

QString CEmpDoc::GetTitle() const
{
    return EnteredValue(int(EEmpPage::Main), QStringLiteral("title")).value_or(m_set.m_title).toString().trimmed();
}

QString CEmpDoc::GetSurname() const
{
    return EnteredValue(int(EEmpPage::Main), QStringLiteral("Surname")).value_or(m_set.m_Surname).toString().trimmed();
}

QString CEmpDoc::GetFirstname() const
{
    return EnteredValue(int(EEmpPage::Main), QStringLiteral("Firstname")).value_or(m_set.m_Firstname).toString().trimmed();
}

QString CEmpDoc::GetHomeAddress1() const
{
    return EnteredValue(int(EEmpPage::Address), QStringLiteral("homeadd1")).value_or(m_set.m_homeadd1).toString();
}

QString CEmpDoc::GetHomeAddress2() const
{
    return EnteredValue(int(EEmpPage::Address), QStringLiteral("homeadd2")).value_or(m_set.m_homeadd2).toString();
}

QString CEmpDoc::GetHomeAddress3() const
{
    return EnteredValue(int(EEmpPage::Address), QStringLiteral("homeadd3")).value_or(m_set.m_homeadd3).toString();
}

// ---- Other operations ----

void CEmpDoc::RefreshTrainingPage()
{
    CEmpView* view = GetView();
    CBasePage* page = view ? view->GetPage(EEmpPage::Training) : nullptr;
    // Does nothing for a page not yet created or while no reload function is installed, so it may
    // be called at any time.
    if (page && page->IsCreated() && EmployeeWindowHooks().reloadTrainingBookings)
        EmployeeWindowHooks().reloadTrainingBookings(*page);
}

bool CEmpDoc::HasReportingEmployees(long id, bool includeLeavers)
{
    QString error;
    // The :: is needed: without it the name would find this member and not the function of the
    // employee store.
    const bool reporting = ::HasReportingEmployees(id, includeLeavers, &error);
    if (!error.isEmpty())
        AfxMessageBox(error, MB_ICONEXCLAMATION);
    return reporting;
}

// Returns true only when the rows are gone. A failed look-up of diary actions stops before
// anything is touched, since the user could not be asked the right question.
bool CEmpDoc::DeleteEmployee()
{
    QString error;
    const bool actions = HasDiaryActions(m_nEmpID, &error);
    if (!error.isEmpty()) {
        AfxMessageBox(error, MB_ICONEXCLAMATION);
        return false;
    }
    EmployeeDeleteRequest request;
    if (actions) {
        if (AfxMessageBox(kDiaryActionsQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        // Set only after the user's Yes. Without it, actions added in the meantime come back as
        // DiaryActionsPending and the employee stays.
        request.deleteDiaryActions = true;
    }
    // A document the user has open is read back into its row before the rows go, in its
    // own write, so a delete that fails loses none of the user's changes to it.
    CloseItemStorage();
    CEmpView* view = GetView();
    // Handed to the delete as a callback, so the deleting code decides when the Documents page
    // closes its document. Either the page or the hook may be missing, and then it does nothing.
    request.closeOpenDocument = [view] {
        CBasePage* page = view ? view->GetPage(EEmpPage::Documents) : nullptr;
        if (page && EmployeeWindowHooks().closeOpenDocument)
            EmployeeWindowHooks().closeOpenDocument(*page);
    };
    const EmployeeDeleteResult result = DeleteEmployeeRecord(m_nEmpID, request);
    switch (result.status) {
    case EmployeeDeleteResult::Status::Deleted:
        // Cleared so that closing the window does not ask to save an employee who no longer
        // exists.
        m_bChanged = false;
        return true;
    case EmployeeDeleteResult::Status::DiaryActionsPending:
        // Actions were added while the user was asked: nothing was deleted, ask again next time.
        return false;
    case EmployeeDeleteResult::Status::Failed:
        break;
    }
    AfxMessageBox(result.error.isEmpty() ? QStringLiteral("The employee could not be deleted.") : result.error,
                  MB_ICONEXCLAMATION);
    return false;
}

// ---- Item storage ----

bool CEmpDoc::OpenItemStorage()
{
    if (!m_docSet.IsOpen() || m_docSet.IsEOF() || m_docSet.IsBOF())
        return false;
    // A second call keeps the existing working copy; creating it anew would lose what the user has
    // changed in it.
    if (m_bItemStorageOpen)
        return true;
    // A linked document stays where it is: there is nothing stored to work on.
    if (!m_docSet.m_Type) {
        // Held locally until Create succeeds, so a failure leaves the document without a half-made
        // copy and the storage still marked as closed.
        auto copy = std::make_unique<CDocumentWorkingCopy>();
        const QString name = m_docSet.m_Location.isEmpty() ? m_docSet.m_Description : m_docSet.m_Location;
        if (!copy->Create(CReportHost::Get().PrivateDirectory(), name, m_docSet.m_Documents))
            return false;
        m_pWorkingCopy = std::move(copy);
    }
    // Set for a linked document too, although it has no copy, so that CloseItemStorage still
    // closes the document's row.
    m_bItemStorageOpen = true;
    return true;
}

bool CEmpDoc::OnSaveDocument()
{
    // Having no copy open counts as success, which covers linked documents.
    if (!m_pWorkingCopy || !m_pWorkingCopy->IsOpen())
        return true;
    const std::optional<QByteArray> bytes = m_pWorkingCopy->ReadBack();
    if (!bytes) {
        AfxMessageBox(kDocumentNotFoundMessage, MB_ICONEXCLAMATION);
        return false;
    }
    // A document that was only looked at has the same bytes as when it was opened, and its row is
    // not written.
    if (*bytes == m_pWorkingCopy->Original() || !m_docSet.IsOpen() || m_docSet.IsEOF())
        return true;
    try {
        m_docSet.Edit();
        m_docSet.m_Documents = *bytes;
        m_docSet.Update();
    } catch (const CDBException& e) {
        // Ends the edit begun above, so that the set is not left in the middle of a change.
        m_docSet.CancelUpdate();
        qCWarning(lcEmployee).noquote() << "An employee document could not be saved:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// The order matters: the copy is read back while its file and row are still there, then the file
// is removed, and the set is closed last. A repeated call returns at once.
void CEmpDoc::CloseItemStorage()
{
    if (!m_bItemStorageOpen)
        return;
    OnSaveDocument();
    if (m_pWorkingCopy)
        m_pWorkingCopy->Remove();
    m_pWorkingCopy.reset();
    if (m_docSet.IsOpen())
        m_docSet.Close();
    m_bItemStorageOpen = false;
}

QString CEmpDoc::WorkingCopyPath() const
{
    return m_pWorkingCopy ? m_pWorkingCopy->Path() : QString();
}

bool CEmpDoc::OpenStoredDocument()
{
    if (!m_docSet.IsOpen() || m_docSet.IsEOF())
        return false;
    // A link: a regular file of an openable type that nobody may run.
    if (m_docSet.m_Type)
        return OpenLinkedDocumentFile(m_docSet.m_Location);
    const QString name = m_docSet.m_Location.isEmpty() ? m_docSet.m_Description : m_docSet.m_Location;
    // The type is judged by the name the working copy will carry, and before the copy is made, so
    // a refused type is not written out as a file here.
    if (!StoredDocumentTypeOf(WorkingCopyName(name)).openable) {
        AfxMessageBox(kDocumentTypeNotOpenedMessage, MB_ICONEXCLAMATION);
        return false;
    }
    if (!OpenItemStorage()) {
        AfxMessageBox(kDocumentNotOpenedMessage, MB_ICONEXCLAMATION);
        return false;
    }
    const QString path = WorkingCopyPath();
    if (!COutsidePrograms::OpenUrl(QUrl::fromLocalFile(path))) {
        AfxMessageBox(kDocumentNotOpenedMessage, MB_ICONEXCLAMATION);
        return false;
    }
    // The storage stays open while the other program has the file; its changes reach the row at
    // the next OnSaveDocument or CloseItemStorage.
    return true;
}

CEmpDoc* GetActiveEmpDoc()
{
    CEmpView* view = GetActiveEmpView();
    return view ? view->GetDocument() : nullptr;
}

#include "moc_EmpDoc.cpp"
