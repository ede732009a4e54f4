#pragma once

#include "platform/ui/Dialog.h"

class QWidget;

// The "..." button of a field (employee lookup, calendar), as narrow as its text.
CControlSpec::Factory DiarySmallButton();
// A masked date edit, dd/mm/yyyy.
CControlSpec::Factory DiaryDateEdit();
// Puts `second` right of `first`, in the grid cell of `first`, so that a "..." button plainly
// belongs to its field (or two fields of one caption share it).
void PlaceBesideInCell(QWidget* page, QWidget* first, QWidget* second);
