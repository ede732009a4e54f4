#pragma once

// The view class names of the window kinds: one constant each (WindowKind::EmpView is
// "CEmpView"), used by the command table and by the area that installs the kind's
// factories. The kinds themselves are declared once, in framework/WindowKinds.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND(constant, view, document, frame, menu) inline constexpr char constant[] = view;
#include "framework/WindowKinds.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
