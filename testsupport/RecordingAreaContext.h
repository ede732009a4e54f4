#pragma once

#include "framework/AreaContext.h"

#include <QString>

#include <map>
#include <utility>

// What start-up gives an area, keeping the window kinds it installs by view class; the title
// is that of the command a test opens a window as.
class RecordingAreaContext : public CAreaContext {
public:
    bool SetViewFactory(QAnyStringView viewClass, ViewFactory factory) override
    {
        views[viewClass.toString()] = std::move(factory);
        return true;
    }
    bool SetDocumentFactory(QAnyStringView, DocumentFactory) override { return true; }
    bool SetCommandHandler(int, std::function<void()>) override { return true; }
    CDocument* OpenCommandWindow(int) override { return nullptr; }
    QString GetViewTitle() const override { return title; }
    QString GetViewParam() const override { return QString(); }
    void SetViewParam(const QString&) override { }
    QString GetLookupTable() const override { return QString(); }
    QWidget* MainWindow() const override { return nullptr; }
    std::map<QString, ViewFactory> views;
    QString title;
};
