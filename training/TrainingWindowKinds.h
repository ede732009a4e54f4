#pragma once

#include "framework/WindowKind.h"

// The view class names of the training area's window kinds, one constant each
// (WindowKind::RepTrain is "CRepTrain"), from their lines in training/TrainingWindowKinds.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND KESTRO_WINDOW_KIND_CONSTANT
#include "training/TrainingWindowKinds.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
