#pragma once

class QWidget;

// Puts a criteria field (and what stands after it: its "..." button or a label) beside the
// option button that chooses it, on the option's row and in its frame, as a report form draws
// an option and the field it names. The field may stand in a cell of its own with its button:
// both leave it.
void PutBesideOption(QWidget* form, QWidget* option, QWidget* field, QWidget* after = nullptr);
