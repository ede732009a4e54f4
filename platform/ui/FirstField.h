#pragma once

class QWidget;

// The keyboard's place when a dialog or sheet opens: its first field that takes input, in
// Tab order. Labels, buttons, tabs and read-only or disabled fields are passed over, so that
// what a person types first lands in a field and not on a tab or a field shown only.
bool TakesInput(const QWidget* widget);
// The first field of `root` in sight (the page in front of a sheet) that a person types into:
// the first that takes input other than a check box or radio button (typed text would be lost
// on one), else the first check box or radio button; null when `root` has none.
QWidget* FirstField(QWidget* root);
// Gives FirstField the focus; the field, or null.
QWidget* FocusFirstField(QWidget* root);
