#pragma once

class CWindowRegistry;

// Installs the factories of the pay windows in the main frame's registry: the salary
// band, salary grade and shift lists and the two global pay changes. Each view comes back
// filled and titled.
void RegisterPayWindows(CWindowRegistry& registry);
