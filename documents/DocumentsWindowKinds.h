#pragma once

#include "framework/WindowKind.h"

// The view class names of the documents area's window kinds, one constant each
// (WindowKind::StandardDocsView is "CStandardDocsView"), from their lines in documents/DocumentsWindowKinds.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_CONSTANT
#include "documents/DocumentsWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
