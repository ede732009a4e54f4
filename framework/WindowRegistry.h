#pragma once

#include <QAnyStringView>
#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QMdiArea>
#include <QPointer>
#include <QString>

#include "framework/WindowKind.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CDocument;
class CMDIChildWnd;
class CShellContext;
class CWindowRegistry;
class QWidget;

// Every kind of window of the program, in the order of registration: what the program
// installed before making its registry (the areas declare them, framework/WindowKind.h).
std::span<const CWindowKind> WindowKinds();
// Installs the program's kinds; gives back the kinds installed before.
std::span<const CWindowKind> SetWindowKinds(std::span<const CWindowKind> kinds);

// A document template: makes the document, the frame and the view of one kind of window
// and keeps the documents it made. The view (and a document of its own, for the kinds
// that have one) come from factories that the area owning the window installs; until
// then the kind cannot be opened.
class CDocTemplate {
public:
    using ViewFactory = std::function<QWidget*(CDocument* document, QWidget* frame)>;
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;

    CDocTemplate(CWindowRegistry* registry, const CWindowKind& kind);
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    const CWindowKind& Kind() const { return m_kind; }
    CWindowRegistry* Registry() const { return m_pRegistry; }
    // The templates whose windows share the main frame's menu and accelerators.
    virtual bool IsAppTemplate() const { return false; }

    void SetViewFactory(ViewFactory factory) { m_viewFactory = std::move(factory); }
    void SetDocumentFactory(DocumentFactory factory) { m_documentFactory = std::move(factory); }
    // Its factories are installed: a window of this kind can open.
    bool CanOpen() const;

    // Opens a new document with a window: a new one when pathName is empty, else one
    // under that path name (a record key). The window takes the view title of the
    // parameter block. Null when the kind cannot open or the document refuses.
    CDocument* OpenDocumentFile(const QString& pathName = QString(), bool bMakeVisible = true);
    // Builds a new window of this kind ahead, hidden and outside the workspace, under the view
    // title and parameter of the parameter block: the next new window opened under that title
    // and parameter (the command's mode) is this one,
    // which then joins the workspace, starts its view and shows. Until then its view has read
    // nothing (neither the database nor the user's rights). One is kept at a time.
    void PrepareNewWindow();
    // The open documents, in the order they opened.
    QList<CDocument*> GetDocuments() const;

private:
    friend class CDocument;
    void RemoveDocument(CDocument* document);
    CMDIChildWnd* CreateFrame() const;
    // A document's window, its view made and nothing shown.
    struct CNewWindow {
        std::unique_ptr<CDocument> document;
        std::unique_ptr<CMDIChildWnd> frame; // goes before its document
        QWidget* view = nullptr;
        // The parameter block it was made under: its view took its mode from it.
        QString title;
        QString mode;
    };
    // A new document's when `pathName` is empty, else the document of that path name's.
    std::optional<CNewWindow> MakeWindow(const QString& pathName);
    std::optional<CNewWindow> TakePreparedWindow();

    CWindowRegistry* m_pRegistry;
    CWindowKind m_kind;
    ViewFactory m_viewFactory;
    DocumentFactory m_documentFactory;
    std::vector<std::unique_ptr<CDocument>> m_documents;
    int m_nUntitled = 0;
    std::optional<CNewWindow> m_prepared;
};

// The template of every kind declared with AppMenu (all but the recruitment lists and
// reports): its windows borrow the main frame's menu and accelerators. In Qt the frame's one menu bar
// serves every child window anyway, so the difference is only the name.
class CAppMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    bool IsAppTemplate() const override { return true; }
};

// Every document template of the program, made once in the order of registration.
class CWindowRegistry {
public:
    // A template for each of the program's kinds (WindowKinds()), or for each of `kinds`.
    CWindowRegistry();
    explicit CWindowRegistry(std::span<const CWindowKind> kinds);
    ~CWindowRegistry();
    CWindowRegistry(const CWindowRegistry&) = delete;
    CWindowRegistry& operator=(const CWindowRegistry&) = delete;

    int GetCount() const { return static_cast<int>(m_templates.size()); }
    // By place in the order of registration, from 1; null outside 1..GetCount().
    CDocTemplate* GetTemplate(int index) const;
    // By view class name; null for a name no kind has.
    CDocTemplate* FindTemplate(QAnyStringView viewClass) const;

    // Installs the factories of a kind by its view class; false for an unknown class.
    [[nodiscard]] bool SetViewFactory(QAnyStringView viewClass, CDocTemplate::ViewFactory factory);
    [[nodiscard]] bool SetDocumentFactory(QAnyStringView viewClass, CDocTemplate::DocumentFactory factory);

    // Brings the window of an open document of the template whose path name ends in key
    // to the front, or opens a new one under that key. False when no window results.
    bool FindDocument(CDocTemplate* pTemplate, const QString& key);
    // The exit guard's last step: every open document, template by template, may save its
    // changes (its window is brought forward first so the user sees which). False as soon
    // as one keeps the program running.
    bool SaveAllModified();
    // Closes every window of every template (the documents go with them).
    void CloseAllDocuments();

    // The MDI client the windows open in and the application's context; the main frame
    // sets both.
    void SetMdiArea(QMdiArea* area) { m_pMdiArea = area; }
    QMdiArea* MdiArea() const { return m_pMdiArea; }
    void SetContext(CShellContext* context) { m_pContext = context; }
    CShellContext* Context() const { return m_pContext; }

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    // The templates by view class name, for FindTemplate: the main frame looks up the window
    // of every command at each command update.
    QHash<QLatin1StringView, CDocTemplate*> m_byView;
    QPointer<QMdiArea> m_pMdiArea;
    CShellContext* m_pContext = nullptr;
};
