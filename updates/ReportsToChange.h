#pragma once

#include "platform/db/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class CDatabase;

// The reports-to change without its window: the checks on the new manager, the employees
// that will be changed, and the change itself, written in one transaction.

inline const QString kManagerNotValid = QStringLiteral(
    "The selected manager is not valid.  This is either because the employee appears on the update list or is marked as "
    "a leaver.  You must select a different manager.");
inline const QString kSpecifyValidManager = QStringLiteral("You must specify a valid manager before continuing with the update.");
inline const QString kReportsToBusy = QStringLiteral(
    "Another user was changing these employees while their manager was being changed. Nothing has been changed; please "
    "run the update again.");
inline const QString kNoManagerSelected = QStringLiteral("No Manager Selected");

// The manager's check: found (among the employees the user may see), not a leaver, not on
// the list. `name` gets "Surname, Firstname Middle Names". A refused statement is passed on
// as CDBException.
bool ValidateManager(CDatabase& db, long managerId, const QList<long>& listIds, const QString& accessSql,
                     const QVariantList& accessParams, QString* name);

struct CReportsToLine {
    long empId = 0;
    QString surname;
    QString firstname;
    QString dept;
    QString loc;
};

struct CReportsToPlan {
    // The employees found, in list order; those no longer there (or not visible) are left out.
    QList<CReportsToLine> lines;
    int statements = 0;
};

// Reads the employees of the list the user may see. A refused statement is passed on as
// CDBException: an employee is never dropped because a statement failed.
CReportsToPlan PlanReportsTo(CDatabase& db, const QList<long>& ids, const QString& accessSql, const QVariantList& accessParams);

// Sets [ReportsTo] of every employee of the plan to the manager, in one transaction.
CResult ApplyReportsTo(CDatabase& db, long managerId, const CReportsToPlan& plan);

// The audit report's row of an employee: "#L#~id|surname|firstname|dept|loc|\n".
QString ReportsToLine(const CReportsToLine& line);
