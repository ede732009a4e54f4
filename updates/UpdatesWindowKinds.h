#pragma once

#include "framework/WindowKind.h"

// The view class names of the updates area's window kinds, one constant each
// (WindowKind::UpdateWizardReportsToView is "CUpdateWizardReportsToView"), from their lines in updates/UpdatesWindowKinds.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_CONSTANT
#include "updates/UpdatesWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
