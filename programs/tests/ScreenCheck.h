#pragma once

// What a person sees and can click in one window, checked on real widgets: every field has
// its label, lies whole inside its page and window and over no other control, is at least
// its minimum size; a list's columns are as wide as the cells they show; the window is at
// least its content's size, lies wholly inside the workspace and its title is whole; a
// click on a control gives it the focus.
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

// The input controls of `root` a person can see (not the parts inside another control).
// The screen the checks stand for: KESTRO_SCREEN_SIZE as "1024x768", else 1280x800. The main
// window is given its size, restored.
QSize CheckedScreenSize();

QList<QWidget*> VisibleInputControls(QWidget* root);

// The faults of the layout of the visible part of `window` (a child frame or a dialog),
// each as "<where>: <what>", prefixed with `name`.
QStringList LayoutFaults(QWidget* window, const QString& name);

// The enabled visible controls of `window` a mouse click does not give the focus to.
QStringList ClickFaults(QWidget* window, const QString& name);

// The enabled visible controls of `page` that Tab, pressed from its first control, never
// reaches before coming back round.
QStringList TabFaults(QWidget* page, const QString& name);

// The letter "&" marks in a caption (lower case), or a null character when it marks none.
QChar MnemonicOf(const QString& caption);

// Each letter that two or more captions a person can see in `window` (labels, buttons, check
// boxes, group boxes, tabs) mark at once, as "<name>: "x" in <captions>".
QStringList MnemonicClashes(QWidget* window, const QString& name);

// The same for every menu under `menus` (the menu bar's titles, each menu's items).
class QMenuBar;
QStringList MenuMnemonicClashes(QMenuBar* menus);

// The customise sheet as a person opens it, from the last item of `frame`'s bars' context
// menu: `visit` sees each of its pages, named "<name> - <page>".
#include <functional>
class QMainWindow;
void VisitCustomiseSheet(QMainWindow* frame, const QString& name, const std::function<void(const QString&, QWidget*)>& visit);

// A help site named in the program's settings, and the addresses the program opens, kept
// here instead of going to a browser; both as they were when it ends. For the F1 checks.
#include "framework/OutsidePrograms.h"
#include <QList>
#include <QUrl>
class CapturedHelp {
public:
    CapturedHelp();
    ~CapturedHelp();
    CapturedHelp(const CapturedHelp&) = delete;
    CapturedHelp& operator=(const CapturedHelp&) = delete;
    QList<QUrl> opened;

private:
    COutsidePrograms::UrlOpener m_previous;
};
