#pragma once

#include "framework/AreaContext.h"

#include <QString>
#include <QWidget>

// How every area makes the view of a window kind: the view in its frame, titled with the
// text of the command that opened it where the kind takes one, then set up. One helper for
// every area's registration, so that no area keeps a copy of its own.

// What a view does when its frame gets it.
enum class EViewStart {
    Now,     // the factory runs the view's OnInitialUpdate
    InFrame, // the window registry runs it once the frame holds the view (form views)
};

// Marks a view its factory has set up, so that the window registry does not set it up again
// once the frame holds it: a form's set-up runs once, and running it twice read a window's
// lists and choices twice at every opening.
inline void MarkViewStarted(QWidget* view)
{
    view->setProperty("kestroViewStarted", true);
}

inline bool IsViewStarted(const QWidget* view)
{
    return view->property("kestroViewStarted").toBool();
}

// The view in `frame`, set up as `start` says.
template <typename View>
View* CreateView(QWidget* frame, EViewStart start = EViewStart::Now)
{
    auto* view = new View(frame);
    if (start == EViewStart::Now) {
        view->OnInitialUpdate();
        MarkViewStarted(view);
    }
    return view;
}

// The view in `frame`, titled with `title` when one is given, then set up as `start` says.
template <typename View>
View* CreateTitledView(QWidget* frame, const QString& title, EViewStart start = EViewStart::Now)
{
    auto* view = new View(frame);
    if (!title.isEmpty())
        view->SetDocumentTitle(title);
    if (start == EViewStart::Now) {
        view->OnInitialUpdate();
        MarkViewStarted(view);
    }
    return view;
}

// A window kind whose view keeps a title of its own.
template <typename View>
CAreaContext::ViewFactory ViewFactory(EViewStart start = EViewStart::Now)
{
    return [start](CDocument*, QWidget* frame) -> QWidget* { return CreateView<View>(frame, start); };
}

// A window kind whose view is titled with the text of the command that opened it.
template <typename View>
CAreaContext::ViewFactory TitledViewFactory(const CAreaContext& context, EViewStart start = EViewStart::Now)
{
    return [&context, start](CDocument*, QWidget* frame) -> QWidget* {
        return CreateTitledView<View>(frame, context.GetViewTitle(), start);
    };
}
