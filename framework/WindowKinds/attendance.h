#pragma once

// The view class names of the attendance area's window kinds, one constant each
// (WindowKind::EARForm is "CEARForm"), from their lines in framework/WindowKinds/attendance.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND(number, constant, view, document, frame, menu) inline constexpr char constant[] = view;
#include "framework/WindowKinds/attendance.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
