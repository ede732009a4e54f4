/*
 * Starts other programs and opens web addresses, taking program paths and the help site from a
 * per-user settings file and falling back to built-in choices when the file gives nothing usable.
 * Both ways out go through a function that can be replaced; while none is set, Qt does the work.
 */
#include "OutsidePrograms.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace {

COutsidePrograms::Launcher& CurrentLauncher()
{
    static COutsidePrograms::Launcher launcher;
    return launcher;
}

COutsidePrograms::UrlOpener& CurrentOpener()
{
    static COutsidePrograms::UrlOpener opener;
    return opener;
}

bool IsRunnable(const QString& path)
{
    // An absolute path is required so that the answer does not depend on the current directory.
    const QFileInfo info(path);
    return !path.isEmpty() && info.isAbsolute() && info.isFile() && info.isExecutable();
}

// A value of the settings file, when the file is one only its owner can change.
QString Setting(const QString& key)
{
    const QString path = COutsidePrograms::SettingsPath();
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink())
        return QString();
    // Mode 0644 passes here, 0664 does not. A refused file gives the same empty value as a missing
    // key.
    if (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
        return QString();
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(key).toString().trimmed();
}

} // namespace

COutsidePrograms::Launcher COutsidePrograms::SetLauncher(Launcher launcher)
{
    // Moved out before the new one goes in, so the caller can hand the old one back later to
    // restore it.
    Launcher previous = std::move(CurrentLauncher());
    CurrentLauncher() = std::move(launcher);
    return previous;
}

COutsidePrograms::UrlOpener COutsidePrograms::SetUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(CurrentOpener());
    CurrentOpener() = std::move(opener);
    return previous;
}

QString COutsidePrograms::SettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Kestro/programs.conf");
}

QString COutsidePrograms::ConfiguredProgram(const QString& key)
{
    const QString program = Setting(key);
    return IsRunnable(program) ? QDir::cleanPath(program) : QString();
}

QString COutsidePrograms::QuilloProgram()
{
    const QString configured = ConfiguredProgram(QStringLiteral("Quillo"));
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("quillo"));
}

namespace {

// Only a web address: the help opens in the browser, never as a local program.
bool IsWebAddress(const QString& site)
{
    const QUrl url(site);
    return !site.isEmpty() && url.isValid() && (url.scheme() == QLatin1StringView("https") || url.scheme() == QLatin1StringView("http"));
}

} // namespace

bool COutsidePrograms::HelpSiteConfigured()
{
    return IsWebAddress(Setting(QStringLiteral("HelpSite")));
}

QString COutsidePrograms::HelpSite()
{
    QString site = Setting(QStringLiteral("HelpSite"));
    if (!IsWebAddress(site))
        site = kDefaultHelpSite;
    // Every trailing slash goes, not just one: "help//" becomes "help".
    while (site.endsWith(u'/'))
        site.chop(1);
    return site;
}

bool COutsidePrograms::Start(const QString& program, const QStringList& arguments)
{
    // QProcess would look up a bare name on PATH. The test comes before the replaced launcher, so
    // that one gets absolute paths only.
    if (!QFileInfo(program).isAbsolute())
        return false;
    if (CurrentLauncher())
        return CurrentLauncher()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

bool COutsidePrograms::OpenUrl(const QUrl& url)
{
    if (CurrentOpener())
        return CurrentOpener()(url);
    return QDesktopServices::openUrl(url);
}
