/*
 * Passes each area request on to one of three objects: factories to the registry, command handlers
 * and windows to the main frame, and the view title, view parameter and lookup table to the
 * application. It holds them by reference and keeps no state of its own, so all three must outlive
 * it.
 */
#include "AppAreaContext.h"

#include "app/MainFrame.h"
#include "app/OrvaneApp.h"
#include "framework/WindowRegistry.h"

CAppAreaContext::CAppAreaContext(COrvaneApp& app, CWindowRegistry& registry, CMainFrame& frame)
    : m_app(app), m_registry(registry), m_frame(frame)
{
}

bool CAppAreaContext::SetViewFactory(QAnyStringView viewClass, ViewFactory factory)
{
    return m_registry.SetViewFactory(viewClass, std::move(factory));
}

bool CAppAreaContext::SetDocumentFactory(QAnyStringView viewClass, DocumentFactory factory)
{
    return m_registry.SetDocumentFactory(viewClass, std::move(factory));
}

bool CAppAreaContext::SetCommandHandler(int nID, std::function<void()> handler)
{
    // The frame returns false for an id that is not in the command table; an empty handler removes
    // the one installed before.
    return m_frame.SetCommandHandler(nID, std::move(handler));
}

CDocument* CAppAreaContext::OpenCommandWindow(int nID)
{
    return m_frame.OpenCommandWindow(nID);
}

QString CAppAreaContext::GetViewTitle() const
{
    return m_app.GetViewTitle();
}

QString CAppAreaContext::GetViewParam() const
{
    return m_app.GetViewParam();
}

void CAppAreaContext::SetViewParam(const QString& param)
{
    m_app.SetViewParam(param);
}

QString CAppAreaContext::GetLookupTable() const
{
    return m_app.GetLookupTable();
}

QWidget* CAppAreaContext::MainWindow() const
{
    return &m_frame;
}
