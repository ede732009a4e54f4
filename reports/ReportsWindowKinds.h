#pragma once

#include "framework/WindowKind.h"

// The view class names of the reports area's window kinds, one constant each
// (WindowKind::RepPhone is "CRepPhone"), from their lines in reports/ReportsWindowKinds.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_CONSTANT
#include "reports/ReportsWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
