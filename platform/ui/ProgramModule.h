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

// Begins opening the module `file` on a thread of its own, for a window that will soon want it:
// the loader maps and binds the module and the libraries it brings there, which the window's
// thread then need not do. `warm`, when given, then runs there on the table `entry` returns:
// what the module's first use does that may be done off the window's thread. Once per module
// and process, and not after WaitForProgramModuleAhead; nothing is said there of a module that
// cannot be had (its first use says it).
void OpenProgramModuleAhead(const char* file, const char* entry, void (*warm)(const void* table) = nullptr);

// Waits for the opening of `file` begun ahead, if one was; it is not begun after. A module's
// first use waits so when `warm` must not run beside it; the application waits for every
// opening before it goes.
void WaitForProgramModuleAhead(const char* file);

// The table a module's entry returns (`const Table* entry()`); the module stays open. Null,
// with `error` said, when the module or its entry is missing.
template <class Table>
const Table* ProgramModuleTable(const char* file, const char* entry, QString& error)
{
    using Entry = const Table* (*)();
    void* address = ProgramModuleFunction(file, entry, error);
    return address ? reinterpret_cast<Entry>(address)() : nullptr;
}

// Says why a module cannot be had in a message box: for code on the main thread.
inline void SayModuleMissing(const QString& error)
{
    AfxMessageBox(error, MB_ICONSTOP);
}

// The same table, opened at the first call and kept: a module that cannot be had is said
// once, by `say`, and null is kept (what needed it then does nothing).
template <class Table>
const Table* ProgramModuleTableOnce(const char* file, const char* entry, void (*say)(const QString&) = SayModuleMissing)
{
    static const Table* table = [&] {
        QString error;
        const Table* opened = ProgramModuleTable<Table>(file, entry, error);
        if (!opened)
            say(error);
        return opened;
    }();
    return table;
}
