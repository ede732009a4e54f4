#include "ProgramModule.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <dlfcn.h>

void* ProgramModuleFunction(const char* file, const char* entry, QString& error)
{
    // dlopen keeps one copy of a module however often it is asked; the lock keeps dlerror's
    // text with the call that failed.
    static QMutex lock;
    QMutexLocker locker(&lock);
    const QByteArray path = QByteArrayLiteral(KESTRO_MODULE_DIR "/") + file;
    void* module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        error = QStringLiteral("The program's module %1 cannot be loaded: %2")
                    .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    void* address = dlsym(module, entry);
    if (!address)
        error = QStringLiteral("The program's module %1 lacks its entry %2.")
                    .arg(QString::fromLocal8Bit(path), QLatin1StringView(entry));
    return address;
}

namespace {

// The openings begun ahead, each joined by WaitForProgramModuleAhead or, at the latest, before
// the application goes.
struct ModulesAhead {
    std::mutex mutex;
    // By module: its opening; a module waited for keeps an empty one, and is not begun again.
    std::map<std::string, std::thread> openings;
    bool waitAtExit = false;
    void Wait(const std::string& file)
    {
        const std::lock_guard lock(mutex);
        std::thread& opening = openings[file];
        if (opening.joinable())
            opening.join();
    }
    void WaitForAll()
    {
        const std::lock_guard lock(mutex);
        for (auto& [file, opening] : openings)
            if (opening.joinable())
                opening.join();
    }
    ~ModulesAhead() { WaitForAll(); }
};

ModulesAhead& Ahead()
{
    static ModulesAhead ahead;
    return ahead;
}

} // namespace

void OpenProgramModuleAhead(const char* file, const char* entry, void (*warm)(const void* table))
{
    ModulesAhead& ahead = Ahead();
    const std::lock_guard lock(ahead.mutex);
    if (!QCoreApplication::instance() || ahead.openings.count(file) > 0)
        return;
    if (!std::exchange(ahead.waitAtExit, true))
        qAddPostRoutine([] { Ahead().WaitForAll(); });
    ahead.openings[file] = std::thread([file = std::string(file), entry = std::string(entry), warm] {
        QString error;
        void* address = ProgramModuleFunction(file.c_str(), entry.c_str(), error);
        if (address && warm)
            warm(reinterpret_cast<const void* (*)()>(address)());
    });
}

void WaitForProgramModuleAhead(const char* file)
{
    Ahead().Wait(file);
}
