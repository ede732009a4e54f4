#pragma once

class QWidget;

// The keyboard's place when a dialog or sheet opens: its first field that takes input, in
// Tab order. Labels, buttons, tabs and read-only or disabled fields are passed over, so that
// what a person types first lands in a field and not on a tab or a field shown only.
bool TakesInput(const QWidget* widget);
// Gives the first field of `root` in sight (the page in front of a sheet) that takes input
// the focus; the field, or null when `root` has none.
QWidget* FocusFirstField(QWidget* root);
