#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CDocument;
class QWidget;

// What a feature area is given when the program starts: the places where it adds its window
// kinds and the handlers of its commands, and the parameter block a command hands to the
// window it opens. Each area has one entry point, Register<Area>Area(CAreaContext&), that
// start-up calls once; the area adds its pages, deleters, overlap finders and hooks there too.
// The application implements it; a registration that names a window kind or a command the
// program does not have is recorded, and start-up refuses to go on.
class CAreaContext {
public:
    using ViewFactory = std::function<QWidget*(CDocument* document, QWidget* frame)>;
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;

    virtual ~CAreaContext() = default;

    // Installs the view (and, for a kind with a document of its own, the document) of a
    // window kind by its view class. False for a class no kind has.
    [[nodiscard]] virtual bool SetViewFactory(QAnyStringView viewClass, ViewFactory factory) = 0;
    [[nodiscard]] virtual bool SetDocumentFactory(QAnyStringView viewClass, DocumentFactory factory) = 0;
    // Installs the handler of a main-frame command that belongs to the area. False for a
    // command the table does not have.
    [[nodiscard]] virtual bool SetCommandHandler(int nID, std::function<void()> handler) = 0;
    // The usual handler of a command that opens a window (its title, table and parameter,
    // then a new window of its kind).
    virtual CDocument* OpenCommandWindow(int nID) = 0;

    // The parameter block of the window being opened.
    virtual QString GetViewTitle() const = 0;
    virtual QString GetViewParam() const = 0;
    virtual void SetViewParam(const QString& param) = 0;
    virtual QString GetLookupTable() const = 0;

    // The main window, the parent of the area's dialogs.
    virtual QWidget* MainWindow() const = 0;

    // What areas call: the setters above, each recorded. One that did not take is kept,
    // with the name or id it gave, for start-up to refuse.
    void AddWindowKind(QAnyStringView viewClass, ViewFactory view, DocumentFactory document = {})
    {
        Require(SetViewFactory(viewClass, std::move(view)), viewClass.toString());
        if (document)
            Require(SetDocumentFactory(viewClass, std::move(document)), viewClass.toString());
    }
    void AddCommand(int nID, std::function<void()> handler)
    {
        Require(SetCommandHandler(nID, std::move(handler)), QStringLiteral("command %1").arg(nID));
    }
    void Require(bool registered, const QString& what)
    {
        if (!registered)
            m_failures.append(what);
    }
    // The registrations that did not take, in order.
    const QStringList& Failures() const { return m_failures; }

private:
    QStringList m_failures;
};
