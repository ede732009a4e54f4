#pragma once

class CAreaContext;

// The pay area at start-up: the salary band, salary grade and shift lists and the two
// global pay changes. Each view comes back filled and titled.
void RegisterPayArea(CAreaContext& context);
