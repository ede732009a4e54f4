#pragma once

class QWidget;

// The base of the help contexts of forms and dialogs: a window's topic is it plus its help id.
inline constexpr unsigned kResourceHelpBase = 0x20000;
// The base of the help contexts of commands: a menu command's topic is it plus its id.
inline constexpr unsigned kCommandHelpBase = 0x10000;

// The context F1 shows in a child window whose view is `view` (see ResolveHelpContext): the
// topic the view answers when it answers the frame's commands, else a list window's help id
// on the help base, else, for a window with no form or page of its own numbered (an empty
// form hosting a sheet, a list on the shared list form), the topic of the first menu command
// that opens its kind, else the window's default topic. Every kind of child frame asks it.
unsigned ChildWindowHelpContext(QWidget* view, unsigned context);
