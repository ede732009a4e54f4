#pragma once

#include "platform/ui/Dialog.h"

#include <QString>
#include <QStringList>

#include <memory>

class CDatabase;

namespace quillo {

class CMainFrame;

// The data source of the command line: the first argument after the program, unless there
// is none or it begins with "0"; then "Personnel".
QString QuilloDataSource(const QStringList& arguments);
// An argument as the launch-token test reads it: cut before its first control character or
// character beyond ASCII.
QString LaunchTokenText(const QString& argument);
// The database file a SQLite data source names when that file is not there; empty when it is
// there or the data source is no SQLite file.
QString MissingDatabaseFile(const QString& dataSourceName);

// The query tool's start-up: the launch token that Kestro Personnel passes signs its user on
// once; without one the sign-on asks. Then the main window opens and reads the field
// dictionary. Signs off when made and when destroyed, as the main program's object does.
class CQuilloApp {
public:
    // The field dictionary installed beside the program.
    static QString DefaultDictionaryPath();

    explicit CQuilloApp(QString dictionaryPath = DefaultDictionaryPath());
    ~CQuilloApp();
    CQuilloApp(const CQuilloApp&) = delete;
    CQuilloApp& operator=(const CQuilloApp&) = delete;

    // False ends the program with ExitCode(): the database could not be opened or the
    // sign-on was refused.
    bool InitInstance(const QStringList& arguments);
    int ExitCode() const { return m_nExitCode; }
    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    // Whether a launch token signed the user on (no sign-on was asked).
    bool SignedOnByToken() const { return m_bSignedOnByToken; }

    // The argument count as the process received it, the program included.
    int m_nSavedArgc = 0;

private:
    // The initials and name of the user a launch token among the arguments was issued for,
    // taking that token; empty when none was valid.
    bool AcceptLaunchToken(const QStringList& arguments, CDatabase& db, QString& initials, QString& name);

    QString m_strDictionaryPath;
    // F1 in a dialog of the tool (its sign-on included) opens the help as the help command
    // does; the request it replaced is put back when the tool ends.
    CDialog::HelpRequest m_previousHelpRequest;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    int m_nExitCode = 0;
    bool m_bSignedOnByToken = false;
};

} // namespace quillo
