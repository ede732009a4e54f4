#pragma once

#include "CourseDiaryView.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class CCourseSelectMainPage;
class CCourseSelectDatePage;
class CCourseSelectAdvancedPage;
class CCourseSelectBookingPage;

// The course criteria of the course reports as pure functions of the pages' values: the
// refusals of an impossible choice, the criteria lines a report echoes, and the conditions
// over [DiariedCourse] with every typed value bound.

// The values the pages hold; a report without a Booking page keeps its defaults.
CCourseDiaryCriteria CourseReportCriteria(const CCourseSelectMainPage& main, const CCourseSelectDatePage& date,
                                          const CCourseSelectAdvancedPage& advanced,
                                          const CCourseSelectBookingPage* booking = nullptr);

// The first check a choice fails, in the order they are made.
enum class ECourseReportCheck { Passed, Administration, Type, Status, Booking };
ECourseReportCheck CourseReportCheck(const CCourseDiaryCriteria& criteria, bool withBooking);
// The refusal's message. The printed reports write "Conference, or Ad-hoc"; the course
// diary form has no comma before "or" in the last three.
QString CourseReportCheckMessage(ECourseReportCheck check, bool serialComma);

// The criteria lines, without their tag, in the order they are printed: types, statuses,
// administration, booking level (when `withBooking`), dates, code, description, zero places.
QStringList CourseReportEchoes(const CCourseDiaryCriteria& criteria, bool withBooking = true);

// The criteria lines of the reports that list what is booked course by course (course
// delegates, cost detail, training details): the statuses, then the types, each when some
// but not all are ticked.
QStringList CourseStatusTypeEchoes(const CCourseDiaryCriteria& criteria);
// "Internal Courses Only" or "External Courses Only" when only one is ticked, else nothing.
QString CourseAdministrationEcho(const CCourseDiaryCriteria& criteria);

// The conditions over [DiariedCourse] and their values, in order. A group with nothing
// ticked matches nothing (the checks refuse that choice before any report runs).
struct CCourseConditions {
    QStringList conditions;
    QVariantList values;
    // " WHERE " and the conditions joined by " AND ", or nothing.
    QString Where() const;
};
CCourseConditions CourseConditions(const CCourseDiaryCriteria& criteria);

// The terms of an ORDER BY that puts the rows without a date in `column` first, then the dated
// ones by date: the same on every database (SQLite sorts a NULL first, PostgreSQL last).
QString UndatedFirst(const QString& column);

// The courses of the reports that list places (course delegates, training details): code
// and description as typed prefixes (their wildcards escaped, ESCAPE '!'), administration,
// the start-date range while it is chosen, and the statuses and types ticked.
CCourseConditions CoursePrefixConditions(const CCourseDiaryCriteria& criteria);

// The course booking report's booking status of a course: "Over-booked" over its maximum,
// "Under-booked" under its minimum, nothing within them or when both limits are 0.
QString CourseBookingStatus(int booked, int minimum, int maximum);
// Whether the course booking report prints a course of `booked` scheduled places.
bool CourseBookingShows(const CCourseDiaryCriteria& criteria, int booked, int minimum, int maximum);

class CReportSql;
// For a query of [DelegatePlace_Cost] LEFT JOIN [Employee]: only the delegate costs of
// employees the signed-on user may see (a cost whose employee is no longer on file names
// nobody and stays), and none for a profile that hides the Training tab, which lists the
// bookings they are costs of. Every report of delegate costs applies it, the details and the sums.
void AndVisibleDelegateCosts(CReportSql& sql);
