#pragma once

#include "framework/WindowKind.h"

// The view class names of the pay area's window kinds, one constant each
// (WindowKind::PayChange is "CPayChange"), from their lines in pay/PayWindowKinds.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_CONSTANT
#include "pay/PayWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
