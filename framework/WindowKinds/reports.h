#pragma once

// The view class names of the reports area's window kinds, one constant each
// (WindowKind::RepPhone is "CRepPhone"), from their lines in framework/WindowKinds/reports.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND(number, constant, view, document, frame, menu) inline constexpr char constant[] = view;
#include "framework/WindowKinds/reports.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
