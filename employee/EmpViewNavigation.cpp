/*
 * Moves the employee window to another employee and keeps its title in step. MoveToEmployee saves
 * the present employee first, looks up the target id, then either activates a window that already
 * shows the target or reloads this window's own sets and pages. A failed save or search leaves the
 * window where it was.
 */
#include "EmpView.h"
#include "employee/EmpViewDetail.h"

#include "employee/EmpDoc.h"
#include "employee/EmpSet.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeMessages.h"
#include "employee/EmployeeStore.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

using namespace EmpViewDetail;

// ---- Navigation ---------------------------------------------------------------------------

void CEmpView::MoveToEmployee(const QString& direction)
{
    const bool forward = direction == QLatin1StringView(">") || direction == QLatin1StringView(">>");
    if ((forward && m_bAtLast) || (!forward && m_bAtFirst))
        return;
    CEmpDoc* doc = m_pDocument;
    if (!doc || doc->IsNew() || !m_pSheet)
        return;
    CWaitCursor wait;
    doc->CloseItemStorage();
    if (!SaveEmployee(true))
        return;
    const long oldId = doc->m_nEmpID;
    QString error;
    const std::optional<long> target = FindEmployeeId(direction, oldId, &error);
    if (!target) {
        if (!error.isEmpty())
            AfxMessageBox(error, MB_ICONEXCLAMATION);
        return;
    }
    // If the target is already open elsewhere, that window comes forward and this one closes, its
    // m_bChanged cleared because the save above has already run.
    if (CEmpDoc* other = OpenEmployeeWindows().Find(*target); other && other != doc && other->GetView()) {
        ActivateWindowOf(other->GetView());
        doc->m_bChanged = false;
        CloseParentFrame();
        return;
    }
    EmployeeNeighbours neighbours;
    if (!LoadEmployee(*target, doc->m_set, doc->m_set2, &neighbours, &error) || doc->m_set.IsEOF()) {
        AfxMessageBox(error.isEmpty() ? kEmployeeNotFoundMessage : error, MB_ICONEXCLAMATION);
        // Back to the employee the window was on.
        LoadEmployee(oldId, doc->m_set, doc->m_set2, nullptr, &error);
        return;
    }
    m_bAtFirst = neighbours.AtFirst();
    m_bAtLast = neighbours.AtLast();
    doc->m_nEmpID = *target;
    // The order matters: BuildPages decides the restriction from the newly loaded m_set, and the
    // user fields are later read by m_nEmpID, set just above. SaveEmployee(false) writes nothing;
    // it shows the record in the active page.
    BuildPages(true);
    LoadPages();
    SaveEmployee(false);
    RekeyOpenEmployee(oldId, *target, doc);
    UpdateCaption(false);
    doc->m_bChanged = false;
}

void CEmpView::SetCaption(long id, bool left, const QString& surname, const QString& firstname, bool shortForm)
{
    const QString caption = EmployeeCaption(id, surname, firstname, left && !SignedOnHidesWhoHasLeft(), shortForm);
    if (CMDIChildWnd* frame = Frame())
        frame->setWindowTitle(caption);
    if (m_pDocument)
        m_pDocument->SetTitle(caption);
}

void CEmpView::UpdateCaption(bool shortForm)
{
    const CEmpDoc* doc = m_pDocument;
    // With the set closed or empty the old title stays.
    if (doc && doc->m_set.IsOpen() && !doc->m_set.IsEOF())
        SetCaption(doc->m_set.m_empid, doc->m_set.m_left, doc->m_set.m_Surname, doc->m_set.m_Firstname, shortForm);
}
