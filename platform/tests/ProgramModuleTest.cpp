// The program's modules: what cannot be opened is named in the error a person is shown.
#include "platform/chart/ChartDrawing.h"
#include "platform/ui/ProgramModule.h"

#include <gtest/gtest.h>

TEST(ProgramModule, WhatCannotBeHadIsNamed)
{
    // Each case spoils one half of the pair, a missing file with the real entry, then the real
    // module with a missing entry, so loading and lookup fail separately.
    struct {
        const char* file;
        const char* entry;
        // Sought anywhere in the error, so the wording around it may vary.
        const char* named;
    } cases[] = {
        {"kestro_no_such_module.so", kChartModuleEntry, "kestro_no_such_module.so cannot be loaded"},
        {kChartModule, "KestroNoSuchEntry", "lacks its entry KestroNoSuchEntry"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(ProgramModuleFunction(c.file, c.entry, error), nullptr) << c.file;
        EXPECT_TRUE(error.contains(QLatin1StringView(c.named))) << qPrintable(error);
    }
    QString error;
    const CChartDrawing* drawing = ProgramModuleTable<CChartDrawing>(kChartModule, kChartModuleEntry, error);
    // Ends the test on null, since createView is read through the pointer below.
    ASSERT_NE(drawing, nullptr) << qPrintable(error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_NE(drawing->createView, nullptr);
}
