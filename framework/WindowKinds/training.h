#pragma once

// The view class names of the training area's window kinds, one constant each
// (WindowKind::TrainList is "CTrainList"), from their lines in framework/WindowKinds/training.inc.
namespace WindowKind {
#define KESTRO_WINDOW_KIND(number, constant, view, document, frame, menu) inline constexpr char constant[] = view;
#include "framework/WindowKinds/training.inc"
#undef KESTRO_WINDOW_KIND
} // namespace WindowKind
