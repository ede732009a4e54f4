#pragma once

#include "framework/AreaContext.h"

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
