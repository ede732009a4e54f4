#pragma once

#include <QApplication>

// The application object of both programs and of the test programs. A failure thrown out of
// an event handler (a database error in the middle of a read, an I/O error) would otherwise
// leave through Qt's event loop and end the program, losing whatever the user had open. Like
// the window procedure of the framework the code was written for, it is caught here, once for
// every handler: its text is shown in a message box (stop icon) and logged, the event counts
// as handled and the program carries on. That covers the nested loops of modal dialogs and
// message boxes, timers and queued calls too, since every event passes through notify.
//
// Before Qt starts, fontconfig's configuration (its files of rules, some 15 ms to read) begins
// loading on a thread of its own, while Qt connects to the display: the first text any window
// measures would otherwise wait for it on the main thread.
class CFontConfigPreload {
protected:
    CFontConfigPreload();
};

// The preload's base comes first, so that it runs before QApplication's constructor.
class CApplication : private CFontConfigPreload, public QApplication {
public:
    CApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
