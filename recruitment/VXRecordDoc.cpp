/*
 * Decides whether a record window may close and carries out its shared commands. A close runs
 * through CanCloseFrame and SaveModified, a cancel through OnFileCancel and QueryCancel; both turn
 * on m_bModified and call ReleaseRecord only once the user has agreed. The free functions at the
 * end link command numbers and the date picker to the window.
 */
#include "VXRecordDoc.h"

#include "framework/CalendarDlg.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/MaskEdit.h"
#include "platform/ui/Commands.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

CVXRecordDoc::CVXRecordDoc(unsigned cancelStyle) : m_cancelStyle(cancelStyle)
{
}

bool CVXRecordDoc::CanCloseFrame(CMDIChildWnd*)
{
    if (!SaveModified())
        return false;
    ReleaseRecord();
    return true;
}

bool CVXRecordDoc::SaveModified()
{
    if (!m_bModified)
        return true;
    if (IsUnsaved())
        return QueryCancel();
    // Yes closes only if the save succeeds, No closes without saving, and Cancel keeps the window
    // open.
    const int answer = AfxMessageBox(SaveChangesQuestion(), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES)
        return OnSaveDocument();
    return answer == IDNO;
}

bool CVXRecordDoc::QueryCancel()
{
    if (!m_bModified)
        return true;
    // Only Yes lets the changes go, so m_cancelStyle has to offer a Yes button.
    return AfxMessageBox(CancelQuestion(), m_cancelStyle) == IDYES;
}

void CVXRecordDoc::OnFileCancel()
{
    if (!QueryCancel())
        return;
    // Cleared before closing, so that SaveModified would have nothing left to ask.
    m_bModified = false;
    CloseWindow();
}

void CVXRecordDoc::CloseWindow()
{
    ReleaseRecord();
    const QList<CMDIChildWnd*> frames = GetFrames();
    for (CMDIChildWnd* frame : frames)
        frame->DestroyWindow();
}

bool VXRecordCommand(CVXRecordDoc* document, int nID, int deleteId)
{
    if (!document)
        return false;
    // True means the command was recognised, not that it succeeded. The delete command differs by
    // window and is known only at run time, hence comparisons instead of a switch.
    if (nID == ID_SAVE)
        document->OnFileSave();
    else if (nID == ID_CANCEL)
        document->OnFileCancel();
    else if (nID == deleteId)
        document->DeleteRecord();
    else
        return false;
    return true;
}

bool VXRecordCommandUI(const CVXRecordDoc* document, int nID, CCmdUI* ui, int deleteId)
{
    if (!document)
        return false;
    if (nID == ID_SAVE)
        ui->Enable(document->CanSave());
    else if (nID == ID_CANCEL)
        ui->Enable(true);
    else if (nID == deleteId)
        ui->Enable(document->CanDelete());
    else
        return false;
    return true;
}

void VXRecordPickDate(CControlHost* host, int editId, QWidget* parent)
{
    auto* edit = host->Item<CMaskEdit>(editId);
    if (!edit || edit->isReadOnly() || !edit->isEnabled())
        return;
    CCalendarDlg picker(parent);
    picker.AttachEdit(edit, true);
    picker.DoModal();
}
