#pragma once

// The view class names of the pay area's window kinds, one constant each
// (WindowKind::PayChange is "CPayChange"), from their lines in framework/WindowKinds/pay.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND(number, constant, view, document, frame, menu) inline constexpr char constant[] = view;
#include "framework/WindowKinds/pay.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
