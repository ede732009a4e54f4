#pragma once

#include "framework/WindowKind.h"

// The view class names of the app area's window kinds, one constant each
// (WindowKind::UserList is "CUserList"), from their lines in app/AppWindowKinds.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_CONSTANT
#include "app/AppWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
