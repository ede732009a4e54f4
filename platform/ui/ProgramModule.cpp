#include "ProgramModule.h"

#include <QMutex>
#include <QMutexLocker>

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
