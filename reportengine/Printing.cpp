#include "Printing.h"

#include "platform/ui/ProgramModule.h"

const CPrinting* Printing()
{
    return ProgramModuleTableOnce<CPrinting>(kPrintModule, kPrintModuleEntry);
}
