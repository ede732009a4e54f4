#pragma once

#include "framework/WindowKind.h"

// The view class names of the recruitment area's window kinds, one constant each
// (WindowKind::VXAnalysisCode1List is "CVXAnalysisCode1List"), from their lines in recruitment/RecruitmentWindowKinds.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_CONSTANT
#include "recruitment/RecruitmentWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
