#pragma once

// The view class names of the holidays area's window kinds, one constant each
// (WindowKind::RepHol is "CRepHol"), from their lines in framework/WindowKinds/holidays.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND(number, constant, view, document, frame, menu) inline constexpr char constant[] = view;
#include "framework/WindowKinds/holidays.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
