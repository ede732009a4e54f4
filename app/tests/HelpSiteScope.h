#pragma once

#include "framework/OutsidePrograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSettings>
#include <QUrl>

// For one test: the help site set up in the programs' settings file, and every address
// the program opens recorded instead of opened. Both go back when the scope ends.
class CHelpSiteScope {
public:
    explicit CHelpSiteScope(const QString& site)
        : m_previous(COutsidePrograms::SetUrlOpener([this](const QUrl& url) {
              opened << url;
              return true;
          }))
    {
        const QString path = COutsidePrograms::SettingsPath();
        QDir().mkpath(QFileInfo(path).path());
        {
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue(QStringLiteral("HelpSite"), site);
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ~CHelpSiteScope()
    {
        QFile::remove(COutsidePrograms::SettingsPath());
        COutsidePrograms::SetUrlOpener(m_previous);
    }
    CHelpSiteScope(const CHelpSiteScope&) = delete;
    CHelpSiteScope& operator=(const CHelpSiteScope&) = delete;

    QList<QUrl> opened;

private:
    COutsidePrograms::UrlOpener m_previous;
};
