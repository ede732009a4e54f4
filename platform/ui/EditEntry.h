#pragma once

class QLineEdit;

// A number field is entered to be typed over: entering it by mouse, Tab or a shortcut
// selects its whole value, so that what is typed replaces the value rather than going in
// front of it ("0.00" and 27000 typed must give 27000, not 270000). A click in a field that
// already has the focus places the caret as usual. Safe to call more than once.
void SelectWholeValueOnEntry(QLineEdit* edit);
