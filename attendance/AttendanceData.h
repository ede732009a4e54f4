#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What the attendance record shows of one employee, read without any window: the days of
// each layer and the start and leave days.

// A run of days, both ends included, with the text the month view writes into each day.
struct CDayRange {
    QDate from;
    QDate to;
    QString text;
};

struct CEmployeeAttendance {
    bool exists = false;
    QString firstName;
    QString surname;
    QDate started;        // [dateemploy]; invalid when there is none
    QDate leftOn;         // [dateleft], only when [left] is TRUE
    bool visible = false; // the signed-on user may see the employee
    QList<CDayRange> holidays;
    QList<CDayRange> absences;
    QList<CDayRange> courses;
    QString Caption() const { return firstName + u' ' + surname; }
};

// The three layers, and which ones the signed-on user's profile withholds.
enum EAttendanceLayer : int { LayerHolidays = 0, LayerAbsences = 1, LayerCourses = 2 };
struct CLayerAccess {
    bool holidays = false;
    bool absences = false;
    bool courses = false;
    bool coursesCheck = false; // the Courses box is also withheld by the Training page
    bool Withheld(int layer) const { return layer == LayerHolidays ? holidays : layer == LayerAbsences ? absences : courses; }
};
CLayerAccess SignedOnLayerAccess();

// Reads the employee's name, dates and, when the user may see the employee, the days of
// every layer the profile does not withhold. A database failure is thrown.
CEmployeeAttendance ReadEmployeeAttendance(long empId);

// The employee shown after a move: ">" the next id, "<" the previous, "<<" the first,
// ">>" the last, among the employees the signed-on user may see; none when there is none.
// `more` tells whether another lies beyond it in the same direction.
struct CEmployeeStep {
    long empId = 0;
    QString firstName;
    QString surname;
    bool more = false;
};
std::optional<CEmployeeStep> StepEmployee(long fromEmpId, const QString& direction);
// Whether an employee the user may see lies after (next) or before the employee.
bool HasEmployeeBeyond(long empId, bool next);

// Every day of a range, both ends included; nothing when a date is missing or `to` is
// before `from`.
QList<QDate> DaysOf(const CDayRange& range);
