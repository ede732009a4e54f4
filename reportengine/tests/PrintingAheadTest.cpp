// A report window begins loading the print support as it opens, on a thread of its own, so that
// the window's first print, preview or export does not stop the window while the library and
// the system's printers load.
#include "reportengine/Printing.h"
#include "reportengine/ReportView.h"
#include "testsupport/ModuleMapped.h"

#include <QPagedPaintDevice>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// A report window of no report.
class CRepBlank : public CReportView {
public:
    CRepBlank() : CReportView({1, QStringLiteral("Blank")}) { }
    void WriteReport(CReportTable&) override { }
};

} // namespace

// Run in a process of its own, which has loaded nothing of the print module before: opening a
// report window loads it while the window's thread never asks for a printer, and the window's
// first printer then comes from it.
TEST(PrintingAheadTest, AReportWindowLoadsThePrintModuleBeforeItsThreadAsksForAPrinter)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto openAndLook = [] {
        if (ModuleMapped(kPrintModule))
            std::_Exit(2);
        {
            CRepBlank view;
        }
        // Waits for the load, without a printer asked for on this thread.
        for (int look = 0; look < 6000 && !ModuleMapped(kPrintModule); ++look)
            QThread::msleep(10);
        if (!ModuleMapped(kPrintModule))
            std::_Exit(3);
        const CPrinting* printing = Printing();
        if (!printing || !printing->newPrinter())
            std::_Exit(4);
        std::_Exit(0);
    };
    EXPECT_EXIT(openAndLook(), testing::ExitedWithCode(0), "");
}
