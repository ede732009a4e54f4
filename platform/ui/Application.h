#pragma once

#include <QApplication>

// The application object of both programs and of the test programs. A failure thrown out of
// an event handler (a database error in the middle of a read, an I/O error) would otherwise
// leave through Qt's event loop and end the program, losing whatever the user had open. Like
// the window procedure of the framework the code was written for, it is caught here, once for
// every handler: its text is shown in a message box (stop icon) and logged, the event counts
// as handled and the program carries on. That covers the nested loops of modal dialogs and
// message boxes, timers and queued calls too, since every event passes through notify.
class CApplication : public QApplication {
public:
    CApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
