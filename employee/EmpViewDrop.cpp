/*
 * Takes a file dragged onto the employee window and records it as a document of that employee. The
 * drag handlers feed ApplyDragEffect, which answers the drag source and keeps the point and effect
 * that paintEvent draws from while m_bDragging is set. A drop hands one path to DropDocument,
 * which works out whether the file can be linked or stored, opens an empty set and lets
 * CDocOptionsDialog add the row to it. Only then are the bytes read, the row completed and the
 * Documents page given its new list line.
 */
#include "EmpView.h"
#include "employee/EmpViewDetail.h"

#include "employee/EmpDoc.h"
#include "employee/EmpItemStorage.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpSet.h"
#include "employee/EmployeeMessages.h"
#include "framework/BaseWindows.h"
#include "framework/RecordWrite.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionFocusRect>

using namespace EmpViewDetail;

// ---- Dropped documents --------------------------------------------------------------------

namespace {

// "Drag/Drop Options": what a dropped document is called, its notes, and whether it is
// stored or linked. OK adds the row to the set in its own transaction.
class CDocOptionsDialog : public CDialog {
public:
    CDocOptionsDialog(CEmpOleSet& set, long empId, bool linkAllowed, bool embedAllowed)
        : CDialog(QStringLiteral("Drag/Drop Options"),
                  {
                      {IDC_DOC_DESCRIPTION, ControlKind::Edit, QStringLiteral("Description:"), ControlOptions{.maxLength = 50}},
                      {IDC_DOC_NOTES, ControlKind::MultiEdit, QStringLiteral("Notes:")},
                      {IDC_DOC_LINKED, ControlKind::Radio, QStringLiteral("Linked"), ControlOptions{.group = true}},
                      {IDC_DOC_EMBEDDED, ControlKind::Radio, QStringLiteral("Embedded")},
                      {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
                      {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
                  }),
          m_set(set),
          m_empId(empId),
          m_bLink(linkAllowed),
          m_bEmbed(embedAllowed)
    {
        // The index follows the order of the radio group: 0 is Linked, 1 is Embedded. Storing is
        // preselected wherever it is allowed.
        m_nChoice = embedAllowed ? 1 : 0;
    }

protected:
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // A choice the data does not allow is greyed, and the other one is forced.
        EnableItem(IDC_DOC_LINKED, m_bLink);
        EnableItem(IDC_DOC_EMBEDDED, m_bEmbed);
        return true;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_DOC_DESCRIPTION, m_strDescription);
        // Trimming comes before the test, so a description of spaces only is refused like an empty
        // one.
        if (pDX->m_bSaveAndValidate) {
            m_strDescription = m_strDescription.trimmed();
            if (m_strDescription.isEmpty()) {
                AfxMessageBox(kDescriptionRequiredMessage, MB_ICONEXCLAMATION);
                pDX->Fail();
            }
            DDV_MaxChars(pDX, m_strDescription, 50);
        }
        DDX_Text(pDX, IDC_DOC_NOTES, m_strNotes);
        DDX_Radio(pDX, IDC_DOC_LINKED, m_nChoice);
        // Applies the rule of the greyed buttons to the value itself: with linkAllowed true and
        // embedAllowed false, m_nChoice ends at 0 whatever the control returned, and OnOK stores
        // m_Type as true.
        if (pDX->m_bSaveAndValidate) {
            if (!m_bLink)
                m_nChoice = 1;
            if (!m_bEmbed)
                m_nChoice = 0;
        }
    }
    void OnOK() override
    {
        CRecordWrite write;
        write.check = [this] { return UpdateData(true); };
        write.guard = [this] { return EmployeeGuard(m_empId); };
        write.fill = [this] {
            m_set.m_empid = m_empId;
            m_set.m_Description = m_strDescription;
            m_set.m_Notes = m_strNotes;
            m_set.m_Type = m_nChoice == 0;
            m_set.m_InUse = false;
            return true;
        };
        const bool saved = WriteRecord(&m_set, ERecordMode::Add, write);
        // A write that fails leaves the dialog open with the user's entries, so OK can be pressed
        // again.
        if (!saved)
            return;
        EndDialog(IDOK);
    }

private:
    CEmpOleSet& m_set;
    long m_empId;
    bool m_bLink;
    bool m_bEmbed;
    QString m_strDescription;
    QString m_strNotes;
    int m_nChoice = 1;
};

} // namespace

bool RunDocOptionsDialog(CEmpOleSet& set, bool linkAllowed, bool embedAllowed)
{
    // GetActiveEmpDoc follows the working view, so DropDocument sets its CWorkingViewScope before
    // calling here; otherwise the row could go to the employee of another window.
    const CEmpDoc* document = GetActiveEmpDoc();
    CDocOptionsDialog dlg(set, document ? document->m_nEmpID : 0, linkAllowed, embedAllowed);
    return dlg.DoModal() == IDOK;
}

void CEmpView::ApplyDragEffect(QDropEvent* event, QPoint point)
{
    // The 2 by 2 square round the point, as the focus rectangle is drawn.
    const QRect square(point - QPoint(1, 1), QSize(2, 2));
    // The whole square must lie inside the view: at point (0, 0) it starts at (-1, -1), so
    // contains gives false, while (1, 1) covers pixels 0 to 1 and passes.
    const Qt::KeyboardModifiers keys = event->modifiers();
    const EDropEffect effect =
        DropEffectFor(rect().contains(square), keys.testFlag(Qt::ControlModifier), keys.testFlag(Qt::ShiftModifier));
    if (point != m_dragPoint || effect != m_lastEffect) {
        m_dragPoint = point;
        m_lastEffect = effect;
        update();
    }
    switch (effect) {
    case EDropEffect::None:
        event->ignore();
        return;
    case EDropEffect::Copy:
        event->setDropAction(Qt::CopyAction);
        break;
    case EDropEffect::Move:
        event->setDropAction(Qt::MoveAction);
        break;
    case EDropEffect::Link:
        event->setDropAction(Qt::LinkAction);
        break;
    }
    // Plain accept keeps the action set above; acceptProposedAction would put the source's
    // proposal back. The action is not passed on to DropDocument: linking or storing is decided in
    // the dialog.
    event->accept();
}

void CEmpView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    m_bDragging = true;
    ApplyDragEffect(event, event->position().toPoint());
}

void CEmpView::dragMoveEvent(QDragMoveEvent* event)
{
    ApplyDragEffect(event, event->position().toPoint());
}

void CEmpView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_bDragging = false;
    update();
    event->accept();
}

void CEmpView::dropEvent(QDropEvent* event)
{
    m_bDragging = false;
    update();
    QString path;
    // Only the first local file is taken, however many were dropped. If there is none, as with a
    // web address, path stays empty and DropDocument finds it can be neither linked nor stored.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            path = url.toLocalFile();
            break;
        }
    }
    if (DropDocument(path))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CEmpView::paintEvent(QPaintEvent* event)
{
    CFormView::paintEvent(event);
    if (!m_bDragging || m_lastEffect == EDropEffect::None)
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = QRect(m_dragPoint - QPoint(1, 1), QSize(2, 2));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

bool CEmpView::DropDocument(const QString& path)
{
    CEmpDoc* doc = m_pDocument;
    if (!doc || (!path.isEmpty() && !MayUseChosenFile(path)))
        return false;
    // What the data allows: a file that is there can be linked; a regular file within the
    // size limit can be stored as well. Anything else can be neither.
    const QFileInfo dropped(path);
    // Judged on the dropped path itself, before fileName is switched to the link's target; the
    // size and readability tests below then apply to the target.
    const bool shortcut = !path.isEmpty() && (IsShortcutName(dropped.fileName()) || dropped.isSymLink());
    QString fileName = path;
    if (dropped.isSymLink())
        fileName = dropped.symLinkTarget();
    const QFileInfo target(fileName);
    DropCapability capability;
    capability.canLink = !path.isEmpty() && target.exists();
    capability.canEmbed = !path.isEmpty() && target.isFile() && target.isReadable() && target.size() <= kMaxStoredDocumentBytes;
    const DropCheck check = CheckDropCapability(capability);
    if (!check.message.isEmpty())
        AfxMessageBox(check.message, MB_OK);
    if (check.refuse)
        return false;

    CBasePage* documents = GetPage(EEmpPage::Documents);
    // The new row goes into the Documents page's list, so that page must exist and be in front; a
    // drop elsewhere ends with nothing stored.
    if (!documents || GetActivePage() != documents || Session().ProfileFlag(QStringLiteral("Document")) == 2)
        return false;

    CWorkingViewScope scope(this);
    doc->CloseItemStorage();
    CEmpOleSet fresh;
    if (!CBaseSet::OpenSet(QStringLiteral("[EmployeeDocuments] WHERE 1 = 0"), &fresh, CRecordset::dynaset, CRecordset::none))
        return false;
    // A shortcut is not offered for storing, even when its target is a readable file within the
    // limit: canEmbed is then true, embedAllowed false, and the dialog settles on Linked.
    const bool embedAllowed = capability.canEmbed && !shortcut;
    const bool added = EmployeeWindowHooks().addDocOptions
        ? EmployeeWindowHooks().addDocOptions(fresh, capability.canLink, embedAllowed)
        : RunDocOptionsDialog(fresh, capability.canLink, embedAllowed);
    if (!added || fresh.IsEOF())
        return false;

    CWaitCursor wait;
    const bool link = fresh.m_Type;
    // Stored: the file's own bytes, read without following a link; linked: only where it is.
    std::optional<QByteArray> bytes;
    if (!link)
        bytes = ReadDocumentFile(path);
    if (!fresh.CompleteNewDocument(shortcut ? QStringLiteral("Shortcut") : StoredDocumentTypeOf(fileName).typeName, fileName,
                                   bytes))
        return false;
    // Reached only when the row is complete, so a failure above leaves the list as it was.
    documents->AddListRow(0, &fresh, ERecordMode::Add);
    return true;
}
