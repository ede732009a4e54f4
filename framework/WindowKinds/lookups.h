#pragma once

// The view class names of the lookups area's window kinds, one constant each
// (WindowKind::TabView is "CTabView"), from their lines in framework/WindowKinds/lookups.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND(number, constant, view, document, frame, menu) inline constexpr char constant[] = view;
#include "framework/WindowKinds/lookups.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
