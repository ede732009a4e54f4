// The database client libraries are opened when a connection first needs one: a library or a
// function that cannot be had is named in the error the connection reports, never met as a
// crash at the first call.
#include "platform/db/ClientLibraries.h"
#include "platform/db/DbException.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <dlfcn.h>

namespace {

TEST(ClientLibraries, WhatCannotBeLoadedIsNamed)
{
    struct Case {
        const char* file;
        const char* function;
        const char* named; // besides the library, which every error names
    };
    const Case cases[] = {
        {"libkestro-no-such-client.so.1", "PQclear", "libkestro-no-such-client.so.1"},
        {"libc.so.6", "kestro_no_such_function", "kestro_no_such_function"},
    };
    for (const Case& c : cases) {
        void (*slot)() = nullptr;
        try {
            OpenClientLibrary(c.file, "PostgreSQL client", {{c.function, &slot}});
            ADD_FAILURE() << c.file << " opened with " << c.function;
        } catch (const CDBException& e) {
            const QString text = e.m_strError;
            EXPECT_TRUE(text.contains(QLatin1StringView(c.file)) && text.contains(QLatin1StringView(c.named))
                        && text.contains(QLatin1StringView("PostgreSQL client")))
                << text.toStdString();
        }
        EXPECT_EQ(slot, nullptr) << c.function;
    }
}

bool PqLoaded()
{
    return dlopen(kPqLibrary, RTLD_NOW | RTLD_NOLOAD) != nullptr;
}

// In a process of its own, which has not loaded libpq through some other test.
TEST(ClientLibrariesDeathTest, APreloadOpensTheLibraryOfAServerAloneAndSaysNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool before = PqLoaded();
            {
                const CClientLibraryPreload file(QStringLiteral("/tmp/kestro-preload-test.sqlite"));
                file.WaitUntilLoaded();
            }
            const bool afterFile = PqLoaded();
            // The server is not reached: only its library is opened, and it is open once the
            // preload says so.
            bool loadedWhenSaid = false;
            {
                const CClientLibraryPreload server(QStringLiteral("host=/kestro-no-such-folder dbname=none"));
                server.WaitUntilLoaded();
                loadedWhenSaid = PqLoaded();
            }
            std::_Exit(!before && !afterFile && loadedWhenSaid ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^$");
}

} // namespace
