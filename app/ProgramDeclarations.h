#pragma once

#include <QStringList>

#include <span>

struct CCommandSpec;
struct CWindowKind;

// Orvane's window kinds and main-frame commands, gathered from every area's declarations
// (AREA/<Area>WindowKinds.inc and AREA/<Area>Commands.inc) and placed by the main frame's
// menu layout (app/MainMenu.cpp). Start-up installs them before it makes the window
// registry and the main frame, as the test programs that build those do.

// Every area's kinds, in the order of their numbers.
std::span<const CWindowKind> ProgramWindowKinds();

// Every area's command rows, area by area.
std::span<const std::span<const CCommandSpec>> AreaCommandRows();

// Installs the kinds (SetWindowKinds) and the commands in menu order with the toolbar
// (SetMainFrameCommands). What does not fit the menu layout is given back, one text each;
// start-up refuses to go on with any.
QStringList InstallProgramDeclarations();
