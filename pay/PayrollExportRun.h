#pragma once

#include "pay/PayrollExportFormat.h"
#include "platform/db/Result.h"
#include "session/Session.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLockFile;

class CDatabase;

// What a payroll export run is asked for.
struct PayrollExportOptions {
    QString profile;
    QString qualifier;        // "'", "\"" or empty for none
    bool changesOnly = false; // only employees whose exported values changed
    bool includeFutureStarters = false;
    QDate today;
    CAccessFilter access;      // the employees the user may see; the run never names others
    bool salaryHidden = false; // the user may not see salaries: a profile that exports a salary column is refused
    // Whether the user's profile hides a column of a table ("Employee", "Employee2", "e-payhist",
    // "e-jobs"): a profile that exports one is refused. None is hidden when not given.
    std::function<bool(const QString& table, const QString& column)> columnHidden;
    // Told of the employees looked at so far, out of how many, as the run reads them.
    std::function<void(int done, int total)> progress;
};

// One snapshot row's change: the row added with its first values, the named columns set, or
// the row removed (a deleted employee's, once his D line is written).
struct PayrollSnapshotWrite {
    enum class Op { Insert, Update, Delete };
    QString table; // "PIEmployee", "PIEmployee2", "PIE-PayHist" or "PIE-Jobs"
    long empId = 0;
    Op op = Op::Update;
    QStringList columns;
    QVariantList values;
};

// The payroll export of one profile: the D lines of employees deleted since the last export,
// then an N, U or L line for each employee in the payroll, and what the snapshot tables are to
// remember of them. Plan() reads everything and changes nothing; Write() writes the file (a
// temporary file, created for the owner alone, flushed and then renamed over the chosen one)
// and only then records every snapshot change in one transaction. A run that fails at any
// step records nobody as sent.
class CPayrollExportRun {
public:
    CPayrollExportRun(CDatabase& db, PayrollExportOptions options);

    // Reads the profile, the employees and their snapshots. Fails with kNoProfileLines when
    // the profile has no line of any category, with SalaryHiddenText when the user may not see
    // salaries and the profile exports a column of SalaryColumns(), with HiddenColumnText when
    // it exports a column the user's profile hides, or with the database's text.
    CResult Plan();
    // Holds `path` for this run until it ends: another run writing the same file at the same
    // time is refused, before it touches the file or the snapshot. Finds too whether the last
    // run to `path` ended between giving its file the name and recording it (UnfinishedText).
    CResult Reserve(const QString& path);
    // Empty, or what the user is told of a run to the reserved path that did not finish: its
    // file may have been sent with nobody recorded as exported.
    const QString& UnfinishedText() const { return m_unfinished; }
    static QString UnfinishedTextFor(const QString& path);
    // The file that marks a run to `path` as pending from just before its file takes the name
    // until the run is recorded or undone.
    static QString PendingPath(const QString& path);
    // Records the snapshot changes and writes the planned lines to `path` in one transaction;
    // the file takes its name just before the commit, and a failed commit puts back the file
    // that was there. A failed run leaves the file and the snapshot as they were.
    CResult Write(const QString& path);

    QString Frequency() const { return m_frequency; }
    // The lines planned, each without its line end: every D line first.
    const QStringList& Lines() const { return m_lines; }
    // Employees left out, each with its reason: a value that cannot be written without a
    // qualifier, no current pay row, or a pay row without a Period.
    const QStringList& Refused() const { return m_refused; }
    const std::vector<PayrollSnapshotWrite>& SnapshotWrites() const { return m_writes; }
    int NewCount() const { return m_new; }
    int UpdatedCount() const { return m_updated; }
    int LeftCount() const { return m_left; }
    int DeletedCount() const { return m_deleted; }

    static const QString kNoProfileLines;
    static QString SalaryHiddenText(const QString& profile, const QString& field);
    static QString HiddenColumnText(const QString& profile, const QString& field);
    static QString BusyText(const QString& path);

private:
    struct Field;
    void PlanDeleted(const std::vector<Field>& fields);
    void PlanEmployees(const std::map<char, std::vector<Field>>& fields);
    void ClearPlan();
    static QString RefusedText(long empId, const QString& column);
    static QString NoCurrentPayText(long empId);

    CDatabase& m_db;
    PayrollExportOptions m_options;
    // The columns read from [Employee], [Employee2], [e-payhist] and [e-jobs] and their
    // snapshots, and their kinds: those the profile's lines name.
    std::array<QStringList, 4> m_columns;
    std::array<std::vector<PayrollColumnKind>, 4> m_kinds;
    std::vector<int> m_accessColumns; // of [Employee]: SecLevel, DeptCode, LocCode
    QString m_frequency;
    QStringList m_lines;
    QStringList m_refused;
    std::vector<PayrollSnapshotWrite> m_writes;
    int m_new = 0;
    int m_updated = 0;
    int m_left = 0;
    int m_deleted = 0;
    QString m_reservedPath;
    QString m_unfinished;
    std::shared_ptr<QLockFile> m_reservation;
};
