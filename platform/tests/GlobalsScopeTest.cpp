// The scope the tests keep their globals in: whatever a test changed through it is as it was
// once the scope ends, however many times and in whatever order the test changed it.
#include "testsupport/GlobalsScope.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>

namespace {

TEST(TestGlobalsScope, PutsBackValuesGettersAndSettersAndRunsTheLatestUndoFirst)
{
    QString global = QStringLiteral("start");
    std::function<int()> hook = [] { return 1; };
    int viaSetter = 10;
    QStringList undone;
    {
        TestGlobalsScope scope;
        scope.Keep(global) = QStringLiteral("first");
        scope.Keep(global) = QStringLiteral("second"); // kept twice: the first value wins
        scope.Keep(hook) = [] { return 2; };
        scope.Keep([&] { return viaSetter; }, [&](int value) { viaSetter = value; });
        viaSetter = 11;
        scope.OnEnd([&] { undone << QStringLiteral("a"); });
        scope.OnEnd([&] { undone << QStringLiteral("b"); });
        EXPECT_EQ(global, QStringLiteral("second"));
        EXPECT_EQ(hook(), 2);
    }
    EXPECT_EQ(global, QStringLiteral("start"));
    EXPECT_EQ(hook(), 1);
    EXPECT_EQ(viaSetter, 10);
    EXPECT_EQ(undone, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

TEST(TestGlobalsScope, RestoreRunsOnceAndTheEndDoesNothingMore)
{
    int global = 1;
    TestGlobalsScope scope;
    scope.Keep(global) = 2;
    scope.Restore();
    EXPECT_EQ(global, 1);
    global = 3; // after the restore, no longer the scope's to put back
    scope.Restore();
    EXPECT_EQ(global, 3);
}

// Set, unset and absent variables each come back as they were: a variable that was absent is
// absent again, not set to an empty value.
TEST(TestGlobalsScope, EnvironmentVariablesComeBackSetOrAbsent)
{
    const char* const name = "KESTRO_GLOBALS_SCOPE_TEST";
    struct Case {
        QByteArray before; // null: absent
        QByteArray during; // null: unset
    };
    for (const Case& c :
         {Case{QByteArray(), QByteArrayLiteral("x")}, Case{QByteArrayLiteral("kept"), QByteArray()},
          Case{QByteArrayLiteral("kept"), QByteArrayLiteral("")}, Case{QByteArrayLiteral(""), QByteArrayLiteral("y")}}) {
        if (c.before.isNull())
            qunsetenv(name);
        else
            qputenv(name, c.before);
        {
            TestGlobalsScope scope;
            scope.SetEnvironment(name, c.during);
            EXPECT_EQ(qEnvironmentVariableIsSet(name), !c.during.isNull()) << c.during.constData();
            if (!c.during.isNull()) {
                EXPECT_EQ(qgetenv(name), c.during);
            }
        }
        EXPECT_EQ(qEnvironmentVariableIsSet(name), !c.before.isNull()) << c.before.constData();
        EXPECT_EQ(qgetenv(name), c.before.isNull() ? QByteArray() : c.before);
    }
    qunsetenv(name);
}

} // namespace
