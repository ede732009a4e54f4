#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

// The outside programs and web pages the main frame starts. Programs are named in the
// settings file "Kestro/programs.conf" of the user's configuration folder, each by an
// absolute path, and started with an argument list, never through a shell:
//   ReportViewer=/path   opens a report file chosen by User Defined Report (without one the
//                        desktop's handler for the file opens it)
//   ReportDesigner=/path Report Designer (without one the command is disabled)
//   Updater=/path        Check for Updates (without one the command is disabled)
//   Quillo=/path         Kestro Answers (default: "quillo" beside this program)
//   WordProcessor=/path  prints a mail-merged document chosen to be printed directly, started
//                        in its print mode: the program, "-p" and the document (without one the
//                        merged document opens for the user to print, who is told why)
//   HelpSite=https://... the help site of Help Topics, Help, Frequently Asked Questions and
//                        Helpdesk (without one those commands are disabled)
// The settings file is read only when it is no link, and it and each folder up to the
// configuration folder belong to the user and no one else may change them; otherwise it is
// ignored and the user is told why.
class COutsidePrograms {
public:
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;
    using UrlOpener = std::function<bool(const QUrl& url)>;

    // Replace how programs start and pages open (tests); an empty one restores the real
    // QProcess::startDetached and QDesktopServices::openUrl. Each returns the one before.
    static Launcher SetLauncher(Launcher launcher);
    static UrlOpener SetUrlOpener(UrlOpener opener);

    static QString SettingsPath();
    // The user's configuration folder the settings live under.
    static QString ConfigFolder();
    // Why the settings file is not to be trusted (the message shown), or empty when it may be read.
    static QString SettingsRefusal();
    // The program a setting names, when it is the absolute path of an executable file;
    // empty otherwise.
    static QString ConfiguredProgram(const QString& key);
    // The word processor that prints merged documents; empty when none is set up.
    static QString WordProcessorProgram();
    // The arguments that start the word processor printing `document` to the default printer
    // and ending.
    static QStringList WordProcessorPrintArguments(const QString& document);
    // Kestro Answers: the configured program, else "quillo" in this program's folder.
    static QString QuilloProgram();
    // The help site's address, without a trailing slash.
    static QString HelpSite();
    // Whether the settings name a help site (a web address); without one the help
    // commands are disabled.
    static bool HelpSiteConfigured();
    // The prompt of a command that waits for a setting: what is not set up (`what`, "help
    // site"), the line to add (`example`, "HelpSite=https://...") and the settings file.
    static QString NotSetUpPrompt(const QString& what, const QString& example);
    // The prompt of the help commands while no help site is set up.
    static QString HelpSiteNotSetUpPrompt();
    // F1 anywhere in `frame` (a main window) while no help site is set up says, once in the
    // frame's life, where help would come from (the prompt above), instead of reaching the
    // disabled help command; later presses say nothing. Lasts as long as `frame`.
    static void AnswerHelpKeyWithoutSite(QWidget* frame);
    // The same answer to F1 elsewhere (a dialog of `frame`): said once with the frame's.
    static void SayWhereHelpComesFrom(QWidget* frame);

    // Starts a program by its absolute path with its arguments; false when it did not start.
    static bool Start(const QString& program, const QStringList& arguments);
    static bool OpenUrl(const QUrl& url);
    // Opens the help site's topic of a help context.
    static bool OpenHelpTopic(unsigned context);
};

// Shown when the settings file is ignored: its path and why.
inline const QString kSettingsIgnoredMessage = QStringLiteral("The settings file %1 is ignored: %2.");

// A merged document to be printed directly, when no word processor is named or it cannot start.
inline const QString kNoWordProcessorMessage =
    QStringLiteral("No word processor is set up to print the merged document: add WordProcessor=/path/to/program to %1.\n\n"
                   "The merged document opens for you to print it.");
inline const QString kWordProcessorNotStartedMessage =
    QStringLiteral("The word processor %1 could not be started to print the merged document.\n\n"
                   "The merged document opens for you to print it.");

// The help site used when the settings name none.
inline const QString kDefaultHelpSite = QStringLiteral("https://help.kestro.example");
