#pragma once

// The view class names of the app area's window kinds, one constant each
// (WindowKind::UserList is "CUserList"), from their lines in framework/WindowKinds/app.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND(number, constant, view, document, frame, menu) inline constexpr char constant[] = view;
#include "framework/WindowKinds/app.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
