#pragma once

// The view class names of the documents area's window kinds, one constant each
// (WindowKind::StandardDocsView is "CStandardDocsView"), from their lines in framework/WindowKinds/documents.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND(number, constant, view, document, frame, menu) inline constexpr char constant[] = view;
#include "framework/WindowKinds/documents.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
