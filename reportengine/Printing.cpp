#include "Printing.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramModule.h"

const CPrinting* Printing()
{
    static const CPrinting* printing = [] {
        QString error;
        const CPrinting* opened = ProgramModuleTable<CPrinting>(kPrintModule, kPrintModuleEntry, error);
        if (!opened)
            AfxMessageBox(error, MB_ICONSTOP);
        return opened;
    }();
    return printing;
}
