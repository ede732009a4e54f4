#pragma once

#include <QApplication>

#include <atomic>
#include <functional>
#include <thread>

// The application object of both programs and of the test programs. A failure thrown out of
// an event handler (a database error in the middle of a read, an I/O error) would otherwise
// leave through Qt's event loop and end the program, losing whatever the user had open. Like
// the window procedure of the framework the code was written for, it is caught here, once for
// every handler: its text is shown in a message box (stop icon) and logged, the event counts
// as handled and the program carries on. That covers the nested loops of modal dialogs and
// message boxes, timers and queued calls too, since every event passes through notify.
//
// A program's own start may have fontconfig's configuration (its files of rules, read once per
// process: 5 to 9 ms) load on a thread of its own while Qt starts: the first text a window
// measures would otherwise wait for it on the main thread. Qt's own load later finds it done.
// Should Qt come while it runs, Qt does not wait but loads it all again beside it (fontconfig
// keeps whichever ends first): a program about to show its first text calls
// WaitForFontsUnderWay() so that it waits for the rest of the load instead. The application
// object waits for the load before it goes, since Qt destroys fontconfig's configuration as it
// ends; the test programs, which start and end many times a second, load it as Qt asks.
// `beforeFonts`, when given, runs on the load's thread before it: a program loading its
// database's client library meanwhile has the font configuration wait for that (both at once
// slowed Qt's own start, and with it the connection, more than the fonts gained).
class CFontConfigPreload {
protected:
    CFontConfigPreload(bool start, std::function<void()> first);
    ~CFontConfigPreload();
    void WaitForFontConfig();
    // Waits for the load once its thread has begun it; a load still waiting for `first` is not
    // waited for (Qt's own load then comes first, as without this).
    void WaitIfLoading();

private:
    std::thread m_thread;
    std::atomic<bool> m_loading{false};
};

// The preload's base comes first, so that its thread starts before QApplication's constructor.
class CApplication : private CFontConfigPreload, public QApplication {
public:
    enum class Fonts { AsQtAsks, LoadMeanwhile };

    CApplication(int& argc, char** argv, Fonts fonts = Fonts::AsQtAsks, std::function<void()> beforeFonts = {});
    ~CApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Before the program's first text: waits for the rest of the font configuration's load
    // when its thread is in it (see CFontConfigPreload). Nothing for an application object
    // that loads it as Qt asks, or once it has been waited for.
    static void WaitForFontsUnderWay();
};
