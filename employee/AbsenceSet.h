#pragma once

#include "framework/BaseSet.h"

#include <QDate>
#include <QString>

// One employee's absences, [e-absence]; a row is identified by the employee and its first
// day. An open-ended absence ([OpenEnded] TRUE) has been counted up to [dateto]; an
// employee has at most one, and no absence starting after it.
class CAbsenceSet : public CBaseSet {
public:
    explicit CAbsenceSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-absence]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Deletes every absence of the employee; a database failure is ignored.
    static void DeleteForEmployee(long empId);
    // The same delete inside the caller's transaction, reporting a failure: the employee
    // delete runs it in its transaction.
    static CResult DeleteRowsForEmployee(CTransaction& transaction, long empId);
    // Whether an absence of the employee lies on any day from dateFrom to dateTo (both ends
    // count); the absence starting on excludeFrom, when given, is left out of the test.
    static bool FindOverlap(long empId, const QString& dateFrom, const QString& dateTo, const QString& excludeFrom);
    // Ends the employee's open-ended absence on leaveDate and counts its days up to it.
    // Runs no transaction of its own; a failure of the write is thrown to the caller.
    static void CloseOpenEnded(long empId, const QString& leaveDate);
    // Whether an open-ended absence that started on or before `date` is running then; only
    // dates from today to today plus nDays days are asked about.
    static bool CheckOpenEndedClash(long empId, const QString& date, int nDays);
    static bool CheckOpenEndedClash(long empId, const QString& date, int nDays, const QDate& today);

    long m_empid = 0;
    QString m_datefrom;
    QString m_dateto;
    double m_noofdays = 0;
    QString m_absreason;
    QString m_comments;
    bool m_OpenEnded = false;
};

// The days of an absence of the employee from `from` to `to` inclusive, each day counting
// the employee's weight for its weekday; 0 when `to` is before `from` or either is no date.
double CountAbsenceDays(long empId, const QString& from, const QString& to);

// The start ("yyyy-mm-dd") of the earliest holiday of the employee that is running today
// or starts within the holiday warning days of the system parameters; empty for none.
QString FindHolidaysInRange(long empId);
QString FindHolidaysInRange(long empId, int warningDays, const QDate& today);
// The same for course bookings, within the course warning days.
QString FindTrainingInRange(long empId);
QString FindTrainingInRange(long empId, int warningDays, const QDate& today);

// Summed absence days for the absence reports: [Days], then [absreason] when by reason,
// then [DeptCode] (level 1) or [LocCode] (level 2); bound by position.
class CAbsenceSummarySet : public CBaseSet {
public:
    CAbsenceSummarySet(bool bReason, int nLevel, CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-absence]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    double m_Days = 0;
    QString m_absreason;
    QString m_DeptCode;
    QString m_LocCode;

private:
    bool m_bReason;
    int m_nLevel;
};

// Puts the absence rules where the rest of the program reaches them: the employee delete's
// step for [e-absence] and the absence finder of the overlap check.
void RegisterAbsenceRules();
