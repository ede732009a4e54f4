#pragma once

#include <QString>

class QWidget;

// The width a top-level window needs so that the desktop draws its whole title beside the
// title bar's buttons; a window narrower than that shows it cut ("Ke... el").
int WindowTitleRoom(const QString& title);

// Widens a dialog (never narrows it) to keep its title whole.
void KeepTitleWhole(QWidget* window);
