#include "AwayFromWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QThread>
#include <QWidget>

#include <memory>
#include <utility>

namespace {

// Holds back the paints of every widget but a progress bar showing no text, and asks them
// again when it goes.
class PaintsHeld : public QObject {
public:
    PaintsHeld() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintsHeld() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const QPointer<QWidget>& widget : std::as_const(m_held))
            if (widget)
                widget->update();
    }
    PaintsHeld(const PaintsHeld&) = delete;
    PaintsHeld& operator=(const PaintsHeld&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        if (const auto* bar = qobject_cast<const QProgressBar*>(watched); bar && !bar->isTextVisible())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!m_held.contains(widget))
            m_held << widget;
        return true;
    }

private:
    QList<QPointer<QWidget>> m_held;
};

} // namespace

void RunAwayFromWindow(const char* name, const std::function<void()>& job, WhileAway window)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        job();
        return;
    }
    std::unique_ptr<PaintsHeld> held;
    if (window == WhileAway::NoText)
        held = std::make_unique<PaintsHeld>();
    const std::unique_ptr<QThread> thread(QThread::create(job));
    thread->setObjectName(QString::fromLatin1(name));
    QEventLoop wait;
    QObject::connect(thread.get(), &QThread::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop ends early when the application quits meanwhile: the job is waited for all the same.
    thread->wait();
}
