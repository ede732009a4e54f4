#pragma once

#include "framework/WindowKind.h"

// The view class names of the lookups area's window kinds, one constant each
// (WindowKind::TabView is "CTabView"), from their lines in lookups/LookupsWindowKinds.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_CONSTANT
#include "lookups/LookupsWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
