#pragma once

#include "framework/OutsidePrograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSettings>
#include <QString>

#include <utility>

// Writes the outside programs' settings file (owner-only) with the given values, and nothing else.
inline void WriteProgramSettings(const QList<std::pair<QString, QString>>& values)
{
    const QString path = COutsidePrograms::SettingsPath();
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    {
        QSettings settings(path, QSettings::IniFormat);
        for (const auto& [key, value] : values)
            settings.setValue(key, value);
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
