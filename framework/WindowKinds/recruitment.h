#pragma once

// The view class names of the recruitment area's window kinds, one constant each
// (WindowKind::VXAnalysisCode1List is "CVXAnalysisCode1List"), from their lines in framework/WindowKinds/recruitment.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND(number, constant, view, document, frame, menu) inline constexpr char constant[] = view;
#include "framework/WindowKinds/recruitment.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
