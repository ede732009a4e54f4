#pragma once

#include <span>

struct CMenuLine;

// The main frame's menu layout: every command's place, menu by menu, then the commands on no
// menu (framework/CommandTable.h). The rows themselves are the areas'.
std::span<const CMenuLine> MainMenuLayout();
// The buttons of the Standard toolbar in order, 0 for a separator.
std::span<const int> MainToolBarButtons();
