#pragma once

#include "framework/WindowKind.h"

// The view class names of the holidays area's window kinds, one constant each
// (WindowKind::RepHol is "CRepHol"), from their lines in holidays/HolidaysWindowKinds.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_CONSTANT
#include "holidays/HolidaysWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
