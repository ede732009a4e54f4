#pragma once

// The view class names of the employee area's window kinds, one constant each
// (WindowKind::EmpView is "CEmpView"), from their lines in framework/WindowKinds/employee.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND(number, constant, view, document, frame, menu) inline constexpr char constant[] = view;
#include "framework/WindowKinds/employee.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
