#pragma once

#include "framework/WindowKind.h"

// The view class names of the diary area's window kinds, one constant each
// (WindowKind::DiaryActionPersonnelView is "CDiaryActionPersonnelView"), from their lines in diary/DiaryWindowKinds.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_CONSTANT
#include "diary/DiaryWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
