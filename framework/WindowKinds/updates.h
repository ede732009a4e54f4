#pragma once

// The view class names of the updates area's window kinds, one constant each
// (WindowKind::UpdateWizardReportsToView is "CUpdateWizardReportsToView"), from their lines in framework/WindowKinds/updates.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND(number, constant, view, document, frame, menu) inline constexpr char constant[] = view;
#include "framework/WindowKinds/updates.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
