#pragma once

#include "framework/WindowKind.h"

// The view class names of the employee area's window kinds, one constant each
// (WindowKind::EmpView is "CEmpView"), from their lines in employee/EmployeeWindowKinds.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_CONSTANT
#include "employee/EmployeeWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
