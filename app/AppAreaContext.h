#pragma once

#include "framework/AreaContext.h"

#include <span>

struct CCommandSpec;
class CMainFrame;
class COrvaneApp;
class CWindowRegistry;

// The area context of Orvane: window kinds go to the main frame's registry, command
// handlers to the main frame, and the parameter block is the application object's.
class CAppAreaContext : public CAreaContext {
public:
    CAppAreaContext(COrvaneApp& app, CWindowRegistry& registry, CMainFrame& frame);

    bool SetViewFactory(QAnyStringView viewClass, ViewFactory factory) override;
    bool SetDocumentFactory(QAnyStringView viewClass, DocumentFactory factory) override;
    bool SetCommandHandler(int nID, std::function<void()> handler) override;
    CDocument* OpenCommandWindow(int nID) override;
    QString GetViewTitle() const override;
    QString GetViewParam() const override;
    void SetViewParam(const QString& param) override;
    QString GetLookupTable() const override;
    QWidget* MainWindow() const override;

private:
    COrvaneApp& m_app;
    CWindowRegistry& m_registry;
    CMainFrame& m_frame;
};

// The application's own windows: users and access profiles.
void RegisterApplicationArea(CAreaContext& context);

// The application's main-frame commands, one row each (app/AppCommands.inc): the frame's own,
// the ones every window shares and the users' and access profiles' windows.
std::span<const CCommandSpec> AppCommands();
