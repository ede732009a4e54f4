#pragma once

class QDialog;

// A dialog opens at the size its contents ask for, as far as its screen holds it with its
// title bar (DoModal does so). Left to itself a window opens at two thirds of the screen at
// most, and a list in it shrinks to its least height. A dialog sized by its own code keeps
// that size.
void OpenAtContentSize(QDialog* dialog);
