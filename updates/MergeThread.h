#pragma once

#include "updates/MergeDataFile.h"

#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>

// The document merge's two flags, shared by the merge page, its thread and the program's
// exit guard: "idle" is clear while a merge runs; "go on" (the merge start hand-shake) is
// set by the merge page before the thread starts and cleared by Cancel, and the thread
// tests it before each stage and each employee.
struct CDocumentMergeFlags {
    std::atomic<bool> idle{true};
    std::atomic<bool> goOn{true};
    // Told each time the idle flag changes (from the merge thread too); start-up passes it
    // on to the application's exit guard.
    std::function<void(bool idle)> onIdleChanged;
    void SetIdle(bool value)
    {
        idle = value;
        if (onIdleChanged)
            onIdleChanged(value);
    }
};
CDocumentMergeFlags& DocumentMergeFlags();

// The messages the thread posts to the merge page: the merge is about to start, the thread
// has ended.
enum : int { WM_MERGE_STARTED = 0x46F, WM_MERGE_ENDED = 0x46E };

// The merge's worker: writes the merge data file of the list's employees into the user's
// private directory, on a connection of its own, and checks the template. It works on a copy
// of the list, so the window may empty its own list at any time. The merged documents are
// made and opened by the merge page once the thread has ended (opening goes through the
// desktop, which belongs to the main thread); the page then removes the data file.
class CMergeThread : public QThread {
public:
    struct Setup {
        QString dataSourceName;
        QString privateDirectory;
        QString templateName;
        bool printDirectly = false;
        CMergeDataRequest data; // ids copied; keepGoing is set by the thread
    };
    enum class EEnd { Ready, Cancelled, NoConnection, NoFileName, CannotCreateFile, NoTemplate, Failed };

    CMergeThread(Setup setup, QObject* page);
    ~CMergeThread() override;

    // After WM_MERGE_ENDED: how the thread ended, and the data file (Ready only).
    EEnd End() const { return m_end; }
    QString DataFile() const { return m_dataFile; }
    QString ErrorText() const { return m_error; }
    int EmployeesWritten() const { return m_written; }
    // The employees of the list the data file leaves out (they could not be read).
    const QList<long>& EmployeesSkipped() const { return m_skipped; }
    const Setup& GetSetup() const { return m_setup; }

protected:
    void run() override;

private:
    void Work();

    Setup m_setup;
    QPointer<QObject> m_page;
    EEnd m_end = EEnd::Failed;
    QString m_dataFile;
    QString m_error;
    int m_written = 0;
    QList<long> m_skipped;
};
