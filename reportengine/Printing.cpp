/*
 * Fetches the print module's function table on demand, after any load begun ahead.
 */
#include "Printing.h"

#include "platform/ui/ProgramModule.h"

#include <QPagedPaintDevice>

void LoadPrintingAhead()
{
    OpenProgramModuleAhead(kPrintModule, kPrintModuleEntry,
                           [](const void* table) { static_cast<const CPrinting*>(table)->newPrinter(); });
}

const CPrinting* Printing()
{
    // Comes first, so the lookup below never overlaps a load still running.
    WaitForProgramModuleAhead(kPrintModule);
    return ProgramModuleTableOnce<CPrinting>(kPrintModule, kPrintModuleEntry);
}
