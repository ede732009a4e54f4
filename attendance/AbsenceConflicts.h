#pragma once

#include "attendance/OpenEndedAbsenceThread.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

struct CAccessFilter;

// Texts of the conflicts criteria and window.
inline const QString kNoOpenEndedAbsences = QStringLiteral("There are no employees with open ended absences.");
inline const QString kSelectALine = QStringLiteral("Please select a line.");
inline const QString kEmployeeNoLongerAvailable =
    QStringLiteral("Employee %1 is no longer available. It may have been deleted by you or another user.");
inline const QString kConflictsTitle = QStringLiteral("Open Ended Absence Conflicts");
inline const QString kConflictColumns = QStringLiteral("Employee ID,Employee Name,Absence Conflicts With,Date,");

// The employee condition of the chosen department and location entry: "<<ALL>>" none,
// "<<BLANK>>" an empty code (NULL or empty text, as "<<BLANK>>" matches everywhere), any
// other code that code, bound as a value. Appended to an employee query as " AND ...".
struct CEmployeeCondition {
    QString sql;
    QVariantList params;
};
CEmployeeCondition DeptLocCondition(const QString& dept, const QString& loc);

// One row of the conflicts window.
struct CConflictRow {
    QString empIdText;
    QString name; // [Surname] + "," + [Firstname]
    QString kind; // "Holiday" or "Training Course"
    QString date; // dd/mm/yyyy
};

// The rows of the conflict list as the window lists them, in the list's order: holiday
// and course entries as the criteria's check boxes allow, each for an employee who is
// still there, inside the chosen department and location, and whom the user may see.
// Any other entry (the "?" marker among them) is left out.
std::vector<CConflictRow> ConflictRows(const QStringList& conflicts, const CAbsenceConflictCriteria& criteria,
                                       const CAccessFilter& access);

// The open-ended absences of employees the user may see.
int CountVisibleOpenEndedAbsences(const CAccessFilter& access);

// The "Show Conflicts With" line of the report.
QString ShowConflictsLine(bool holidays, bool courses);
