#pragma once

#include "platform/ui/MessageBox.h"

#include <QString>

// The program's own modules (built into one folder, see kestro_module): code that needs a
// library the first window does not is opened the first time it is used, so that the loader
// does not map and bind that library at every start.

// The address of the function `entry` of the module `file`, which is opened at the first call
// and stays open; null, with `error` naming the module and the reason, when it cannot be had.
// Safe to call from any thread.
void* ProgramModuleFunction(const char* file, const char* entry, QString& error);

// The table a module's entry returns (`const Table* entry()`): the table, opened once and
// kept; null, with `error` said, when the module or its entry is missing.
template <class Table> const Table* ProgramModuleTable(const char* file, const char* entry, QString& error)
{
    using Entry = const Table* (*)();
    void* address = ProgramModuleFunction(file, entry, error);
    return address ? reinterpret_cast<Entry>(address)() : nullptr;
}

// The same table for code on the main thread, opened at the first call and kept: a module
// that cannot be had is said once in a message box, and null is kept (what needed it then
// does nothing).
template <class Table> const Table* ProgramModuleTableOnce(const char* file, const char* entry)
{
    static const Table* table = [&] {
        QString error;
        const Table* opened = ProgramModuleTable<Table>(file, entry, error);
        if (!opened)
            AfxMessageBox(error, MB_ICONSTOP);
        return opened;
    }();
    return table;
}
