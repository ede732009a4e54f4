#include "OrvaneDoc.h"

#include "framework/ChildFrame.h"
#include "framework/ShellContext.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"

#include <QMdiArea>

CDocument::CDocument() = default;

CDocument::~CDocument() = default;

QWidget* CDocument::GetFirstView() const
{
    return m_frames.isEmpty() ? nullptr : m_frames.first()->widget();
}

void CDocument::OnCloseDocument()
{
    // Closing a window may remove this document, so close from a copy of the list.
    const QList<CMDIChildWnd*> frames = m_frames;
    for (CMDIChildWnd* frame : frames)
        frame->DestroyWindow();
}

void CDocument::AddFrame(CMDIChildWnd* frame)
{
    m_frames.append(frame);
    // The frame is only a QObject by the time it says so: it is forgotten by the pointer kept
    // here, never cast back from what the signal passes.
    connect(frame, &QObject::destroyed, this, [this, frame] { OnFrameDestroyed(frame); });
}

void CDocument::OnFrameDestroyed(CMDIChildWnd* frame)
{
    m_frames.removeAll(frame);
    if (m_frames.isEmpty() && m_pTemplate)
        m_pTemplate->RemoveDocument(this);
}

COrvaneDoc::COrvaneDoc() = default;

COrvaneDoc::~COrvaneDoc() = default;

COrvaneDoc* COrvaneDoc::GetActive()
{
    CShellFrame* frame = CShellFrame::Get();
    if (!frame || !frame->MdiArea())
        return nullptr;
    auto* child = qobject_cast<CMDIChildWnd*>(frame->MdiArea()->activeSubWindow());
    return child ? qobject_cast<COrvaneDoc*>(child->GetDocument()) : nullptr;
}

bool COrvaneDoc::CanCloseFrame(CMDIChildWnd* frame)
{
    CShellContext* context = GetDocTemplate() ? GetDocTemplate()->Registry()->Context() : nullptr;
    if (context && context->TreeFillRunning()) {
        // The tree thread sees the request, stops and closes the window itself.
        context->SetTreeWindowClosing();
        return false;
    }
    if (context)
        context->ForgetEmployeeWindows(m_nEmpId);
    return CDocument::CanCloseFrame(frame);
}

#include "moc_OrvaneDoc.cpp"
