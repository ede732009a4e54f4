#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The parameter block a command hands to the window it opens: its title, the parameter and
// lookup table it names, and the record it is about. A value stays until the next setter
// overwrites it. There is one for the program; the application object's setters and the
// areas that open windows of their own (an employee, a report for one employee) write it,
// and the window's view reads it as it opens.
class CViewParams {
public:
    // The title of command nID (its string's text after the line feed).
    void SetViewTitle(unsigned nID);
    void SetViewTitleText(const QString& title) { m_strViewTitle = title; }
    QString GetViewTitle() const { return m_strViewTitle; }
    void SetViewParam(const QString& param) { m_strViewParam = param; }
    QString GetViewParam() const { return m_strViewParam; }
    void SetRecordId(long id) { m_nRecordId = id; }
    long GetRecordId() const { return m_nRecordId; }
    void SetLookupTable(const QString& table) { m_strLookupTable = table; }
    QString GetLookupTable() const { return m_strLookupTable; }

private:
    QString m_strViewTitle;
    QString m_strViewParam;
    QString m_strLookupTable;
    long m_nRecordId = 0;
};

CViewParams& ViewParams();

// What the main frame, its windows and documents need of the application object: the
// signed-on user's profile, the parameter block a command hands to the window it opens,
// the state of the background work, and the Screen Designer's flags. The application
// object provides it; tests and a program without a sign-on give a stand-in.
class CShellContext {
public:
    virtual ~CShellContext() = default;

    // The value of one flag column of the signed-on user's [v-profile] row, by its name
    // without brackets: 1 for a BOOL column that is TRUE, the stored number for a page
    // column, 0 when the column does not restrict. Fails closed: with nobody signed on or
    // a profile that could not be read, every flag reads 1.
    virtual int ProfileFlag(const QString& column) const = 0;

    // The signed-on user and the data source of the run.
    virtual QString GetUserInitials() const = 0;
    virtual QString GetDataSourceName() const = 0;

    // The parameter block for the next window. SetViewTitle keeps the title of a command
    // id (its string's text after the line feed).
    virtual void SetViewTitle(unsigned nID) = 0;
    virtual QString GetViewTitle() const = 0;
    virtual void SetViewParam(const QString& param) = 0;
    virtual QString GetViewParam() const = 0;
    virtual void SetLookupTable(const QString& table) = 0;
    virtual void SetRecordId(long id) = 0;

    // The open-ended absence update: running while its idle event is not signalled. Start
    // runs the update's worker; the conflicts are those it found.
    virtual bool AbsenceUpdateRunning() const = 0;
    virtual void StartAbsenceUpdate() = 0;
    virtual QStringList OpenEndedAbsenceConflicts() const = 0;

    // The employee tree's fill (tree fill running) and the request that stops it because
    // its window is closing (tree window closing).
    virtual bool TreeFillRunning() const = 0;
    virtual void SetTreeWindowClosing() = 0;
    // A window of an employee closes: forget that employee's open holiday card and
    // attendance record, so a new one may open.
    virtual void ForgetEmployeeWindows(long empId) = 0;

    // The Screen Designer's show-grid flag.
    virtual bool GetShowGrid() const = 0;
    virtual void SetShowGrid(bool show) = 0;

    // The exit guard, asked when the main window is closed: false keeps the program running.
    virtual bool SaveAllModified() = 0;
};

// A context with nobody to restrict: every flag clear, nothing running, the parameter
// block kept here. Tests set flags and states on it.
class CStandInShellContext : public CShellContext {
public:
    int ProfileFlag(const QString& column) const override { return m_flags.value(column, 0); }
    QString GetUserInitials() const override { return m_strUserInitials; }
    QString GetDataSourceName() const override { return m_strDataSourceName; }
    void SetViewTitle(unsigned nID) override;
    QString GetViewTitle() const override { return m_strViewTitle; }
    void SetViewParam(const QString& param) override { m_strViewParam = param; }
    QString GetViewParam() const override { return m_strViewParam; }
    void SetLookupTable(const QString& table) override { m_strLookupTable = table; }
    void SetRecordId(long id) override { m_nRecordId = id; }
    bool AbsenceUpdateRunning() const override { return m_bAbsenceUpdateRunning; }
    void StartAbsenceUpdate() override { ++m_nAbsenceUpdatesStarted; }
    QStringList OpenEndedAbsenceConflicts() const override { return m_conflicts; }
    bool TreeFillRunning() const override { return m_bTreeFillRunning; }
    void SetTreeWindowClosing() override { m_bTreeWindowClosing = true; }
    void ForgetEmployeeWindows(long empId) override { m_forgotten.append(empId); }
    bool GetShowGrid() const override { return m_bShowGrid; }
    void SetShowGrid(bool show) override { m_bShowGrid = show; }
    bool SaveAllModified() override { return m_bMayExit; }

    QHash<QString, int> m_flags;
    QString m_strUserInitials;
    QString m_strDataSourceName = QStringLiteral("Personnel");
    QString m_strViewTitle;
    QString m_strViewParam;
    QString m_strLookupTable;
    long m_nRecordId = 0;
    bool m_bAbsenceUpdateRunning = false;
    int m_nAbsenceUpdatesStarted = 0;
    QStringList m_conflicts;
    bool m_bTreeFillRunning = false;
    bool m_bTreeWindowClosing = false;
    QList<long> m_forgotten;
    bool m_bShowGrid = false;
    bool m_bMayExit = true;
};
