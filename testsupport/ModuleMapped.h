#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

// Whether this process has mapped the file named `file` (one of the program's modules, a
// library): whether it has been loaded, whatever thread loaded it.
inline bool ModuleMapped(const char* file)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(file);
}
