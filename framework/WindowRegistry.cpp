#include "WindowRegistry.h"

#include "framework/ChildFrame.h"
#include "framework/OrvaneDoc.h"
#include "framework/ShellContext.h"
#include "framework/ViewFactory.h"
#include "platform/ui/FirstField.h"
#include "platform/ui/PropertySheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QMdiArea>

#include <utility>

namespace {

// The program's kinds, installed once before its registry is made.
std::span<const CWindowKind> g_kinds;

bool UsesOrvaneDoc(const CWindowKind& kind)
{
    return QLatin1StringView(kind.pszDocument) == QLatin1StringView(WindowKindLine::OrvaneDoc);
}

// The first control of `view` that Tab stops at, else the view itself, takes the focus. A
// control whose focus goes on to another (a tabbed sheet's to its tab bar, hidden in a
// wizard) counts only when that other one can take it.
void GiveFocusToFirstControl(QWidget* view)
{
    const auto takesFocus = [](const QWidget* w) {
        while (w->focusProxy())
            w = w->focusProxy();
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    };
    for (QWidget* w = view->nextInFocusChain(); w && w != view; w = w->nextInFocusChain()) {
        if (view->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && takesFocus(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    view->setFocus(Qt::OtherFocusReason);
}

} // namespace

std::span<const CWindowKind> WindowKinds()
{
    return g_kinds;
}

std::span<const CWindowKind> SetWindowKinds(std::span<const CWindowKind> kinds)
{
    return std::exchange(g_kinds, kinds);
}

CDocTemplate::CDocTemplate(CWindowRegistry* registry, const CWindowKind& kind) : m_pRegistry(registry), m_kind(kind)
{
}

CDocTemplate::~CDocTemplate()
{
    // The documents go first; their windows, if any are left, lose their document.
    m_documents.clear();
}

bool CDocTemplate::CanOpen() const
{
    return m_viewFactory && (m_documentFactory || UsesOrvaneDoc(m_kind));
}

CMDIChildWnd* CDocTemplate::CreateFrame() const
{
    switch (m_kind.frame) {
    case EFrameStyle::Child:
        return new CChildFrame;
    case EFrameStyle::Child2:
        return new CChildFrm2;
    case EFrameStyle::Child3:
        return new CChildFrame3;
    case EFrameStyle::Child4:
        return new CChildFrame4;
    case EFrameStyle::Plain:
        break;
    }
    return new CMDIChildWnd;
}

std::optional<CDocTemplate::CNewWindow> CDocTemplate::MakeWindow(const QString& pathName)
{
    CNewWindow window;
    window.document = m_documentFactory ? m_documentFactory() : std::make_unique<COrvaneDoc>();
    if (!window.document)
        return std::nullopt;
    window.document->m_pTemplate = this;
    if (pathName.isEmpty()) {
        if (!window.document->OnNewDocument())
            return std::nullopt;
        window.document->SetTitle(QStringLiteral("Untitled%1").arg(++m_nUntitled));
    } else {
        if (!window.document->OnOpenDocument(pathName))
            return std::nullopt;
        window.document->SetPathName(pathName);
        window.document->SetTitle(pathName);
    }
    window.frame.reset(CreateFrame());
    window.frame->SetDocument(window.document.get());
    if (CShellContext* context = m_pRegistry->Context()) {
        window.title = context->GetViewTitle();
        window.mode = context->GetViewParam();
        window.frame->setWindowTitle(window.title);
    }
    window.view = m_viewFactory(window.document.get(), window.frame.get());
    if (!window.view)
        return std::nullopt;
    return window;
}

void CDocTemplate::PrepareNewWindow()
{
    if (!m_prepared && m_pRegistry->MdiArea() && CanOpen())
        m_prepared = MakeWindow(QString());
}

std::optional<CDocTemplate::CNewWindow> CDocTemplate::TakePreparedWindow()
{
    std::optional<CNewWindow> prepared = std::exchange(m_prepared, std::nullopt);
    const CShellContext* context = m_pRegistry->Context();
    // Made under another title or in another mode (what its Select does): made anew.
    if (prepared
        && (prepared->title != (context ? context->GetViewTitle() : QString())
            || prepared->mode != (context ? context->GetViewParam() : QString())))
        prepared.reset();
    return prepared;
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& pathName, bool bMakeVisible)
{
    QMdiArea* area = m_pRegistry->MdiArea();
    if (!area || !CanOpen())
        return nullptr;
    std::optional<CNewWindow> window = pathName.isEmpty() ? TakePreparedWindow() : std::nullopt;
    if (!window)
        window = MakeWindow(pathName);
    if (!window)
        return nullptr;
    std::unique_ptr<CDocument> document = std::move(window->document);
    QWidget* view = window->view;
    // The frame is owned by the MDI area from here on; WA_DeleteOnClose ends it.
    CMDIChildWnd* frame = window->frame.release();
    frame->setWidget(view);
    area->addSubWindow(frame);
    frame->resize(frame->sizeHint());
    if (frame->OpensAtTopLeft())
        frame->move(1, 1);

    CDocument* result = document.get();
    m_documents.push_back(std::move(document));
    result->AddFrame(frame);
    if (auto* form = qobject_cast<CFormView*>(view); form && !IsViewStarted(form))
        form->OnInitialUpdate();
    // The view has its contents only now.
    frame->FitToContent();
    if (bMakeVisible) {
        frame->showNormal();
        frame->KeepInsideWorkspace();
        area->setActiveSubWindow(frame);
        // The keyboard goes with it, to its first field, so that what a person types at once
        // lands there (not on a tab, a button, a hidden page or a choice that takes no text);
        // a field in sight that the view gave the keyboard itself keeps it. Left in the window
        // the command came from (a button pressed there, a message box answered over it), the
        // focus would make that window active again, the new one behind it.
        QWidget* focus = QApplication::focusWidget();
        const bool keep =
            frame->isAncestorOf(focus) && focus->isVisible() && TakesInput(focus) && !qobject_cast<QAbstractButton*>(focus);
        if (keep) {
            // Entered as Tab enters a field (a value selected, an empty date typed from its
            // start), so that what is typed replaces it rather than going after its end.
            QFocusEvent entered(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(focus, &entered);
        } else if (!FocusFirstField(view) && !frame->isAncestorOf(focus)) {
            GiveFocusToFirstControl(view);
        }
    }
    return result;
}

QList<CDocument*> CDocTemplate::GetDocuments() const
{
    QList<CDocument*> documents;
    for (const auto& document : m_documents)
        documents.append(document.get());
    return documents;
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->get() == document) {
            // It may be inside one of its own calls (its last window's end): delete later.
            it->release()->deleteLater();
            m_documents.erase(it);
            return;
        }
    }
}

CWindowRegistry::CWindowRegistry() : CWindowRegistry(WindowKinds())
{
}

CWindowRegistry::CWindowRegistry(std::span<const CWindowKind> kinds)
{
    m_templates.reserve(kinds.size());
    for (const CWindowKind& kind : kinds) {
        if (kind.bAppMenu)
            m_templates.push_back(std::make_unique<CAppMultiDocTemplate>(this, kind));
        else
            m_templates.push_back(std::make_unique<CDocTemplate>(this, kind));
        // A name that came twice would keep the first kind of that name.
        const QLatin1StringView name(kind.pszView);
        if (!m_byView.contains(name))
            m_byView.insert(name, m_templates.back().get());
    }
}

CWindowRegistry::~CWindowRegistry() = default;

CDocTemplate* CWindowRegistry::GetTemplate(int index) const
{
    if (index < 1 || index > GetCount())
        return nullptr;
    return m_templates[static_cast<size_t>(index - 1)].get();
}

CDocTemplate* CWindowRegistry::FindTemplate(QAnyStringView viewClass) const
{
    // View class names are plain ASCII: a name in any encoding is looked up by its ASCII
    // bytes, and one with any other character names no kind.
    constexpr qsizetype kLongestName = 64;
    char ascii[kLongestName];
    const qsizetype size = viewClass.size();
    if (size > kLongestName)
        return nullptr;
    bool plain = true;
    viewClass.visit([&](auto text) {
        for (qsizetype i = 0; i < size && plain; ++i) {
            char16_t c;
            if constexpr (std::is_same_v<decltype(text), QStringView>)
                c = text[i].unicode();
            else
                c = static_cast<unsigned char>(text.data()[i]);
            plain = c != 0 && c < 0x80;
            ascii[i] = static_cast<char>(c);
        }
    });
    if (!plain)
        return nullptr;
    return m_byView.value(QLatin1StringView(ascii, size), nullptr);
}

bool CWindowRegistry::SetViewFactory(QAnyStringView viewClass, CDocTemplate::ViewFactory factory)
{
    CDocTemplate* t = FindTemplate(viewClass);
    if (t)
        t->SetViewFactory(std::move(factory));
    return t != nullptr;
}

bool CWindowRegistry::SetDocumentFactory(QAnyStringView viewClass, CDocTemplate::DocumentFactory factory)
{
    CDocTemplate* t = FindTemplate(viewClass);
    if (t)
        t->SetDocumentFactory(std::move(factory));
    return t != nullptr;
}

bool CWindowRegistry::FindDocument(CDocTemplate* pTemplate, const QString& key)
{
    if (!pTemplate)
        return false;
    for (CDocument* document : pTemplate->GetDocuments()) {
        if (!document->GetPathName().endsWith(key))
            continue;
        QWidget* view = document->GetFirstView();
        if (!view)
            return false;
        view->setFocus();
        auto* frame = qobject_cast<CMDIChildWnd*>(view->parentWidget());
        if (!frame)
            return false;
        frame->showNormal();
        if (m_pMdiArea)
            m_pMdiArea->setActiveSubWindow(frame);
        return true;
    }
    return pTemplate->OpenDocumentFile(key) != nullptr;
}

bool CWindowRegistry::SaveAllModified()
{
    for (const auto& t : m_templates) {
        for (CDocument* document : t->GetDocuments()) {
            const QList<CMDIChildWnd*>& frames = document->GetFrames();
            if (m_pMdiArea && !frames.isEmpty())
                m_pMdiArea->setActiveSubWindow(frames.first());
            if (!document->SaveModified())
                return false;
        }
    }
    return true;
}

void CWindowRegistry::CloseAllDocuments()
{
    for (const auto& t : m_templates) {
        for (CDocument* document : t->GetDocuments())
            document->OnCloseDocument();
    }
}
