// The tests' stand-in for the user at message boxes: a message nobody scripted fails the test
// that showed it and the program goes on, even when it reaches a script whose object has gone.
#include "platform/ui/MessageBox.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace {

TEST(ScriptedMessages, AnswersInOrderAndHandsBackToTheOneBeforeItWhenItEnds)
{
    ScriptedMessages outer;
    {
        ScriptedMessages inner;
        inner.Answer(IDNO);
        EXPECT_EQ(AfxMessageBox(QStringLiteral("Delete it?"), MB_YESNO), IDNO);
        EXPECT_EQ(AfxMessageBox(QStringLiteral("Sure?"), MB_YESNO), IDYES) << "no answer left: Yes";
        EXPECT_EQ(inner.Texts(), (QStringList{QStringLiteral("Delete it?"), QStringLiteral("Sure?")}));
    }
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Saved.")), IDOK);
    EXPECT_EQ(outer.Texts(), QStringList{QStringLiteral("Saved.")});
}

// Two scripts ended out of order leave installed the responder of the one that ended first;
// a message reaching it is the test main's unexpected message: a failure of this test, no crash.
TEST(ScriptedMessages, AMessageReachingAScriptWhoseObjectHasGoneFailsTheTestAndIsAnswered)
{
    // The responder the test found is put back at its end, whatever the scripts left.
    MessageResponder found = SetMessageResponder({});
    SetMessageResponder(found);
    const auto restore = qScopeGuard([&found] { SetMessageResponder(std::move(found)); });
    auto first = std::make_unique<ScriptedMessages>();
    auto second = std::make_unique<ScriptedMessages>();
    first.reset();
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Still scripted")), IDOK);
    EXPECT_EQ(second->Texts(), QStringList{QStringLiteral("Still scripted")}) << "the newer script still answers";
    second.reset(); // puts back the responder of `first`, whose object is gone
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = AfxMessageBox(QStringLiteral("A stray message")), "Unexpected message box: A stray message");
    EXPECT_EQ(answer, IDOK);
    EXPECT_NONFATAL_FAILURE(answer = AfxMessageBox(QStringLiteral("Go on?"), MB_YESNO), "Unexpected message box: Go on?");
    EXPECT_EQ(answer, IDOK) << "answered as the test main answers";
    ScriptedMessages later;
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Next")), IDOK);
    EXPECT_EQ(later.Texts(), QStringList{QStringLiteral("Next")}) << "a script made afterwards answers as before";
}

// `messages = {}` starts the record afresh; once the script ends, a message fails the test
// instead of reaching the script's gone object.
TEST(ScriptedMessages, StartedAfreshItStillAnswersAndItsEndPutsBackTheOneBeforeIt)
{
    {
        ScriptedMessages messages;
        messages.Answer(IDNO);
        EXPECT_EQ(AfxMessageBox(QStringLiteral("First?"), MB_YESNO), IDNO);
        messages = {};
        EXPECT_TRUE(messages.Texts().isEmpty());
        messages.Answer(IDCANCEL);
        EXPECT_EQ(AfxMessageBox(QStringLiteral("Second?"), MB_YESNOCANCEL), IDCANCEL);
        EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Second?")});
        EXPECT_EQ(messages.Types(), std::vector<unsigned>{MB_YESNOCANCEL});
    }
    EXPECT_NONFATAL_FAILURE(AfxMessageBox(QStringLiteral("After the script")), "Unexpected message box: After the script");
}

TEST(ScriptedMessages, AMessageNobodyScriptedFailsOnlyTheTestThatShowedIt)
{
    EXPECT_NONFATAL_FAILURE(AfxMessageBox(QStringLiteral("Nobody expected this.")),
                            "Unexpected message box: Nobody expected this.");
}

} // namespace
