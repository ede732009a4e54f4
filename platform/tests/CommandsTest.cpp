/*
 * Checks that a command's update handler governs both its menu action and its direct execution,
 * that user messages arrive in the expected order, and that timers are handled by the caller's own
 * ids.
 */
#include "platform/ui/Commands.h"
#include "platform/ui/UserMessage.h"

#include <QAction>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(Commands, UpdateHandlersGateTheMenuAndTheCommandItself)
{
    bool allowed = false;
    int runs = 0;
    CCommandMap map;
    QAction action(QStringLiteral("&Payroll Export..."));
    map.On(
        32800, [&] { ++runs; }, [&](CCmdUI* ui) { ui->Enable(allowed); });
    map.Bind(32800, &action);
    map.UpdateAll();
    EXPECT_FALSE(action.isEnabled());
    EXPECT_FALSE(map.Execute(32800)) << "a disabled command does not run, however it is reached";
    action.trigger();
    EXPECT_EQ(runs, 0);
    allowed = true;
    // QAction::trigger does nothing on a disabled action, so the changed flag has to reach the
    // action through UpdateAll before the trigger below can count a run.
    map.UpdateAll();
    EXPECT_TRUE(action.isEnabled());
    action.trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(map.Execute(1)) << "an unknown command";
}

class Receiver : public QObject {
public:
    std::vector<std::tuple<int, quintptr, qintptr>> got;

protected:
    void customEvent(QEvent* e) override
    {
        if (e->type() == CUserMessage::EventType()) {
            auto* m = static_cast<CUserMessage*>(e);
            got.emplace_back(m->Message(), m->WParam(), m->LParam());
        }
    }
};

TEST(Commands, UserMessagesArriveInOrder)
{
    Receiver r;
    PostUserMessage(&r, 0x46B);
    SendUserMessage(&r, WM_USER + 100, 1, 0);
    PostUserMessage(&r, 0x470, 0, 4);
    ASSERT_EQ(r.got.size(), 1u) << "a sent message arrives at once, posted ones later";
    QCoreApplication::sendPostedEvents(&r);
    ASSERT_EQ(r.got.size(), 3u);
    // The sent message took index 0, so the two posted ones follow at 1 and 2, in the order they
    // were posted.
    EXPECT_EQ(std::get<0>(r.got[1]), 0x46B);
    EXPECT_EQ(std::get<2>(r.got[2]), 4);
}

TEST(Commands, TimersById)
{
    QObject owner;
    CTimerIds timers(&owner);
    timers.SetTimer(5555, 500);
    // An id that belongs to no timer gives -1.
    EXPECT_EQ(timers.IdOf(-7), -1);
    timers.KillTimer(5555);
    // The second call finds the id already gone and must do no harm.
    timers.KillTimer(5555);
}

} // namespace
