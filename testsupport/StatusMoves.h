#pragma once

#include "framework/RecordStatus.h"
#include "platform/db/Result.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <map>

// How a test gives one command of a record kind, the way the program gives it. `quiet`: the
// command passes over a row it may not act on without calling that a failure (it works on a
// list of rows), so only "nothing written" is asked of it.
struct StatusCommandRun {
    std::function<CResult()> run;
    bool quiet = false;
};

// Every command of `kind` from every stored state it may not act from (its own target state
// apart: that is no move): `setup` stores the row in that state, the command is given through
// `runs`, and it is refused with `everything` (the rows it could write) unchanged. A command
// the declaration lets be refused somewhere and `runs` cannot give fails the test.
inline void TryEveryRefusedMove(const CStatusDeclaration& kind, const std::map<int, StatusCommandRun>& runs,
                                const std::function<void(const QString&)>& setup, const std::function<QStringList()>& everything)
{
    for (const CStatusCommand& command : kind.commands) {
        for (const QString& state : kind.states) {
            if (command.from.contains(state) || state == command.to)
                continue;
            SCOPED_TRACE((command.name + QStringLiteral(" from ") + state).toStdString());
            const auto found = runs.find(command.id);
            ASSERT_NE(found, runs.end()) << "no way of giving the command " << command.name.toStdString();
            setup(state);
            const QStringList before = everything();
            const CResult result = found->second.run();
            if (!found->second.quiet) {
                EXPECT_FALSE(result) << "refused";
            }
            EXPECT_EQ(everything(), before) << "nothing written";
        }
    }
}
