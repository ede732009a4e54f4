#pragma once

#include "app/ProgramDeclarations.h"

#include <gtest/gtest.h>

// The program's window kinds and commands, installed once before the first test as start-up
// installs them, so that a registry and a main frame made by a test hold every area's.
class ProgramDeclarationsInstalled : public testing::Environment {
public:
    void SetUp() override
    {
        const QStringList faults = InstallProgramDeclarations();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
};

inline testing::Environment* const g_programDeclarationsInstalled =
    testing::AddGlobalTestEnvironment(new ProgramDeclarationsInstalled);
