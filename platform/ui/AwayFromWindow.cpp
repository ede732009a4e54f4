#include "AwayFromWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QThread>

#include <memory>

void RunAwayFromWindow(const char* name, const std::function<void()>& job)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        job();
        return;
    }
    const std::unique_ptr<QThread> thread(QThread::create(job));
    thread->setObjectName(QString::fromLatin1(name));
    QEventLoop wait;
    QObject::connect(thread.get(), &QThread::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop ends early when the application quits meanwhile: the job is waited for all the same.
    thread->wait();
}
