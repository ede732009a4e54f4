#include "OutsidePrograms.h"

#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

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
    const QFileInfo info(path);
    return !path.isEmpty() && info.isAbsolute() && info.isFile() && info.isExecutable();
}

// Why a file or folder of the settings' path may not be trusted: empty when it is the
// user's own and nobody else may change it. `follow` reads a folder through a link (a link
// the user made to a folder of their own is fine; one to another user's folder is not).
QString UntrustedBecause(const QString& path, bool follow, const QString& what)
{
    struct stat st { };
    const QByteArray native = QFile::encodeName(path);
    if ((follow ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
        return QStringLiteral("%1 cannot be read").arg(what);
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 is a link").arg(what);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(what);
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("other users may change %1").arg(what);
    return QString();
}

// A value of the settings file, when the file is one only its owner can change.
QString Setting(const QString& key)
{
    const QString path = COutsidePrograms::SettingsPath();
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return QString();
    // The user is told why the file is ignored once for each reason: the main frame reads the
    // settings at every command update, and a box at each would bring up the next one as it
    // closed. A reason told again after the file was once read is told again.
    static QString told;
    const QString refusal = COutsidePrograms::SettingsRefusal();
    if (!refusal.isEmpty()) {
        if (refusal != told)
            AfxMessageBox(refusal, MB_ICONEXCLAMATION);
        told = refusal;
        return QString();
    }
    told.clear();
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(key).toString().trimmed();
}

} // namespace

COutsidePrograms::Launcher COutsidePrograms::SetLauncher(Launcher launcher)
{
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
    return ConfigFolder() + QStringLiteral("/Kestro/programs.conf");
}

QString COutsidePrograms::ConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString COutsidePrograms::SettingsRefusal()
{
    const QString path = SettingsPath();
    QString why = UntrustedBecause(path, false, QStringLiteral("it"));
    // Each folder from the file's own up to the configuration folder: whoever may change one
    // of them may put a file of their own in the settings' place.
    const QString top = QDir::cleanPath(ConfigFolder());
    QString folder = QFileInfo(path).absolutePath();
    while (why.isEmpty()) {
        why = UntrustedBecause(folder, true, QStringLiteral("the folder %1").arg(folder));
        if (QDir::cleanPath(folder) == top || !folder.startsWith(top + u'/'))
            break;
        folder = QFileInfo(folder).absolutePath();
    }
    return why.isEmpty() ? QString() : kSettingsIgnoredMessage.arg(path, why);
}

QString COutsidePrograms::ConfiguredProgram(const QString& key)
{
    const QString program = Setting(key);
    return IsRunnable(program) ? QDir::cleanPath(program) : QString();
}

QString COutsidePrograms::WordProcessorProgram()
{
    return ConfiguredProgram(QStringLiteral("WordProcessor"));
}

QStringList COutsidePrograms::WordProcessorPrintArguments(const QString& document)
{
    return {QStringLiteral("-p"), document};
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
    return !site.isEmpty() && url.isValid()
        && (url.scheme() == QLatin1StringView("https") || url.scheme() == QLatin1StringView("http"));
}

} // namespace

bool COutsidePrograms::HelpSiteConfigured()
{
    return IsWebAddress(Setting(QStringLiteral("HelpSite")));
}

QString COutsidePrograms::NotSetUpPrompt(const QString& what, const QString& example)
{
    return QStringLiteral("No %1 set up: add %2 to %3").arg(what, example, SettingsPath());
}

QString COutsidePrograms::HelpSiteNotSetUpPrompt()
{
    return NotSetUpPrompt(QStringLiteral("help site"), QStringLiteral("HelpSite=https://..."));
}

namespace {

const QString kHelpKeyAnswerName = QStringLiteral("helpKeyWithoutSite");

// The help command is disabled while no help site is set up, so F1 would reach nothing: the
// key is taken before the command sees it, and answered with where help would come from.
class CHelpKeyWithoutSite : public QObject {
public:
    explicit CHelpKeyWithoutSite(QWidget* frame) : QObject(frame), m_frame(frame)
    {
        setObjectName(kHelpKeyAnswerName);
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !widget || widget->window() != m_frame
            || COutsidePrograms::HelpSiteConfigured())
            return false;
        key->accept();
        if (event->type() == QEvent::KeyPress)
            COutsidePrograms::SayWhereHelpComesFrom(m_frame);
        return true;
    }
    bool said = false;

private:
    QWidget* m_frame;
};

} // namespace

void COutsidePrograms::AnswerHelpKeyWithoutSite(QWidget* frame)
{
    new CHelpKeyWithoutSite(frame);
}

void COutsidePrograms::SayWhereHelpComesFrom(QWidget* frame)
{
    auto* answer = frame
        ? static_cast<CHelpKeyWithoutSite*>(frame->findChild<QObject*>(kHelpKeyAnswerName, Qt::FindDirectChildrenOnly))
        : nullptr;
    if (answer) {
        if (answer->said)
            return;
        answer->said = true;
    }
    AfxMessageBox(HelpSiteNotSetUpPrompt(), MB_OK | MB_ICONINFORMATION);
}

QString COutsidePrograms::HelpSite()
{
    QString site = Setting(QStringLiteral("HelpSite"));
    if (!IsWebAddress(site))
        site = kDefaultHelpSite;
    while (site.endsWith(u'/'))
        site.chop(1);
    return site;
}

bool COutsidePrograms::Start(const QString& program, const QStringList& arguments)
{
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

bool COutsidePrograms::OpenHelpTopic(unsigned context)
{
    return OpenUrl(QUrl(HelpSite() + QStringLiteral("/index.php?_a=knowledgebase&context=%1").arg(context)));
}
