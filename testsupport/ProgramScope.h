#pragma once

#include "framework/AppDatabase.h"
#include "framework/ShellContext.h"
#include "schema/Schema.h"
#include "session/Session.h"

// What the application object does around a test of an area that runs without it: nobody is
// signed on at the start, a new database gets the whole schema, the window parameter block
// starts empty, and at the end the user is signed off and the shared connections close.
class TestProgramScope {
public:
    TestProgramScope()
    {
        Session().SignOff();
        ViewParams() = CViewParams();
        CAppDatabase::SetInitialiser([](CDatabase& db) { EnsureKestroSchema(db); });
    }
    ~TestProgramScope()
    {
        Session().SignOff();
        CAppDatabase::CloseAll();
    }
    TestProgramScope(const TestProgramScope&) = delete;
    TestProgramScope& operator=(const TestProgramScope&) = delete;
};
