#pragma once

#include "framework/WindowKind.h"

// The view class names of the attendance area's window kinds, one constant each
// (WindowKind::EARForm is "CEARForm"), from their lines in attendance/AttendanceWindowKinds.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_CONSTANT
#include "attendance/AttendanceWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
