#pragma once

// The view class names of the diary area's window kinds, one constant each
// (WindowKind::DiaryActionPersonnelView is "CDiaryActionPersonnelView"), from their lines in framework/WindowKinds/diary.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND(number, constant, view, document, frame, menu) inline constexpr char constant[] = view;
#include "framework/WindowKinds/diary.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
