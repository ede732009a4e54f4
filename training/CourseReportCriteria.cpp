/*
 * Turns the ticks and text of the course selection pages into one criteria value, then checks it,
 * words it for a report and builds SQL conditions from it. CourseReportCriteria fills the value,
 * and CourseReportCheck finds a group with nothing ticked, which CourseReportCheckMessage puts
 * into words. The echo functions describe the restrictions in force. Two builders produce
 * conditions with bound values, one matching code and description whole and the other by prefix.
 * Over- and under-booking is not part of either builder's SQL: CourseBookingShows decides it from
 * a course's booked count and limits.
 */
#include "CourseReportCriteria.h"

#include "CourseSelection.h"
#include "CourseSets.h"

#include "employee/EmpWindowRules.h"
#include "platform/db/TypedLike.h"
#include "reportengine/ReportCriteria.h"

#include <array>

using namespace Qt::StringLiterals;

// Copies the pages' members as they stand, so the pages must already hold what the user entered.
// Nothing is validated here; CourseReportCheck does that on the result.
CCourseDiaryCriteria CourseReportCriteria(const CCourseSelectMainPage& main, const CCourseSelectDatePage& date,
                                          const CCourseSelectAdvancedPage& advanced, const CCourseSelectBookingPage* booking)
{
    CCourseDiaryCriteria c;
    c.courseCode = main.m_strCourseCode;
    c.description = main.m_strDescription;
    c.external = main.m_bExternal;
    c.internal = main.m_bInternal;
    c.dateOption = date.m_nDateOption;
    c.fromDate = date.m_strFromDate;
    c.toDate = date.m_strToDate;
    c.adHoc = advanced.m_bAdHoc;
    c.cancelled = advanced.m_bCancelled;
    c.completed = advanced.m_bCompleted;
    c.conference = advanced.m_bConference;
    c.scheduled = advanced.m_bScheduled;
    c.standard = advanced.m_bStandard;
    // A null booking page means the selection has none. The five booking fields then keep their
    // initial values, and callers pass withBooking as false to the check and the echoes.
    if (booking) {
        c.overBooked = booking->m_bOverBooked;
        c.underBooked = booking->m_bUnderBooked;
        c.other = booking->m_bOther;
        c.zeroMaximum = booking->m_bZeroMaximum;
        c.zeroMinimum = booking->m_bZeroMinimum;
    }
    return c;
}

// Returns the first group in which nothing is ticked, so a user with several empty groups is told
// of one at a time. The zero-places flags are not checked because they only narrow the result and
// may both be off.
ECourseReportCheck CourseReportCheck(const CCourseDiaryCriteria& c, bool withBooking)
{
    if (!c.internal && !c.external)
        return ECourseReportCheck::Administration;
    if (!c.standard && !c.conference && !c.adHoc)
        return ECourseReportCheck::Type;
    if (!c.scheduled && !c.cancelled && !c.completed)
        return ECourseReportCheck::Status;
    if (withBooking && !c.overBooked && !c.underBooked && !c.other)
        return ECourseReportCheck::Booking;
    return ECourseReportCheck::Passed;
}

// With serialComma the text reads "Standard, Conference, or Ad-hoc", without it "Standard,
// Conference or Ad-hoc". The administration message has two choices and ignores the flag. Passed
// gives an empty string.
QString CourseReportCheckMessage(ECourseReportCheck check, bool serialComma)
{
    const QString comma = serialComma ? u","_s : QString();
    switch (check) {
    case ECourseReportCheck::Administration:
        return u"You must include either Internal or External courses, or both."_s;
    case ECourseReportCheck::Type:
        return u"You must include either Standard, Conference"_s + comma + u" or Ad-hoc courses."_s;
    case ECourseReportCheck::Status:
        return u"You must include either Scheduled, Cancelled"_s + comma + u" or Completed courses."_s;
    case ECourseReportCheck::Booking:
        return u"You must include either Over-booked, Under-booked"_s + comma + u" or other courses."_s;
    case ECourseReportCheck::Passed:
        break;
    }
    return QString();
}

namespace {

// The echo of a group of three choices: nothing when all or none are on, else the text
// of the combination (indexed by the bits first | second << 1 | third << 2).
QString CourseReportThreeEcho(bool first, bool second, bool third, const std::array<const char16_t*, 6>& texts)
{
    // First and third ticked give 1 + 4 = 5, which picks texts[4]. Returning early on 0 and 7
    // keeps the index within 0 to 5, so a caller must order its six texts as first, second, first
    // and second, third, first and third, second and third.
    const int bits = (first ? 1 : 0) | (second ? 2 : 0) | (third ? 4 : 0);
    if (bits == 0 || bits == 7)
        return QString();
    return QString::fromUtf16(texts[std::size_t(bits - 1)]);
}

} // namespace

QStringList CourseReportEchoes(const CCourseDiaryCriteria& c, bool withBooking)
{
    QStringList lines;
    // Drops empty lines, so a group that restricts nothing can be passed in without a test at each
    // call.
    const auto add = [&lines](const QString& line) {
        if (!line.isEmpty())
            lines << line;
    };
    // Standard, Conference, Ad hoc.
    add(CourseReportThreeEcho(c.standard, c.conference, c.adHoc,
                              {u"Standard Courses Only", u"Conferences Only", u"Standard Courses and Conferences Only",
                               u"Ad Hoc Courses Only", u"Standard and Ad Hoc Courses Only",
                               u"Ad Hoc Courses and Conferences Only"}));
    // Scheduled, Cancelled, Completed.
    add(CourseReportThreeEcho(c.scheduled, c.cancelled, c.completed,
                              {u"Scheduled Courses Only", u"Cancelled Courses Only", u"Scheduled and Cancelled Courses Only",
                               u"Completed Courses Only", u"Scheduled and Completed Courses Only",
                               u"Cancelled and Completed Courses Only"}));
    add(CourseAdministrationEcho(c));
    // Over-booked, Under-booked, Other: what is left out.
    if (withBooking)
        add(CourseReportThreeEcho(c.overBooked, c.underBooked, c.other,
                                  {u"Excluding Under-booked Courses and Courses Within Min/Max Limits",
                                   u"Excluding Over-booked Courses and Courses Within Min/Max Limits",
                                   u"Excluding Courses Within Min/Max Limits", u"Excluding Over-booked and Under-booked Courses",
                                   u"Excluding Under-booked Courses", u"Excluding Over-booked Courses"}));
    // The dates count only under option 1, the same condition both SQL builders use, so dates left
    // over from another option are neither echoed nor applied. Either end may be blank, leaving
    // that side open.
    if (c.dateOption == 1) {
        if (!c.fromDate.isEmpty())
            add(u"Start Date: "_s + ReportDateEcho(c.fromDate));
        if (!c.toDate.isEmpty())
            add(u"End Date: "_s + ReportDateEcho(c.toDate));
    }
    if (!c.courseCode.isEmpty())
        add(u"Course Codes Matching: "_s + c.courseCode);
    if (!c.description.isEmpty())
        add(u"Descriptions Matching: "_s + c.description);
    if (c.zeroMaximum && c.zeroMinimum)
        add(u"Excluding Courses with Zero Minimum/Maximum Places"_s);
    else if (c.zeroMaximum)
        add(u"Excluding Courses with Zero Maximum Places"_s);
    else if (c.zeroMinimum)
        add(u"Excluding Courses with Zero Minimum Places"_s);
    return lines;
}

// Completed is the second choice here and cancelled the third, unlike in CourseReportEchoes, so
// the status texts follow a different order. Scheduled with cancelled gives 1 + 4 = 5 and picks
// the fifth text. Changing the argument order means reordering the texts with it.
QStringList CourseStatusTypeEchoes(const CCourseDiaryCriteria& c)
{
    QStringList lines;
    for (const QString& line :
         {CourseReportThreeEcho(c.scheduled, c.completed, c.cancelled,
                                {u"Scheduled Courses Only", u"Completed Courses Only", u"Scheduled and Completed Courses",
                                 u"Cancelled Courses Only", u"Scheduled and Cancelled Courses",
                                 u"Completed and Cancelled Courses"}),
          CourseReportThreeEcho(c.standard, c.conference, c.adHoc,
                                {u"Standard Courses Only", u"Conferences Only", u"Standard Courses and Conferences",
                                 u"Ad-hoc Courses Only", u"Standard and Ad-hoc Courses", u"Conferences and Ad-hoc Courses"})})
        if (!line.isEmpty())
            lines << line;
    return lines;
}

// Equal flags give no line: both ticked restricts nothing, and neither ticked is what
// CourseReportCheck reports as Administration.
QString CourseAdministrationEcho(const CCourseDiaryCriteria& c)
{
    if (c.internal == c.external)
        return QString();
    return c.internal ? u"Internal Courses Only"_s : u"External Courses Only"_s;
}

// The leading space lets the result follow a FROM clause directly, and no conditions give an empty
// string rather than a bare WHERE. Since the parts are joined with AND, a condition containing OR
// must bring its own parentheses.
QString CCourseConditions::Where() const
{
    return conditions.isEmpty() ? QString() : u" WHERE "_s + conditions.join(u" AND "_s);
}

// Gives two ORDER BY terms: the CASE puts NULLs first however the database itself sorts them, then
// the column orders the rest. The column goes into the SQL text unbound, so pass a fixed column
// name, not user input.
QString UndatedFirst(const QString& column)
{
    return u"CASE WHEN "_s + column + u" IS NULL THEN 0 ELSE 1 END, "_s + column;
}

// Each question mark is added together with its value, because values are bound by position. Keep
// the two in step when adding or moving a condition.
CCourseConditions CourseConditions(const CCourseDiaryCriteria& c)
{
    CCourseConditions out;
    QStringList& conditions = out.conditions;
    QVariantList& values = out.values;
    if (c.internal != c.external)
        conditions << (c.internal ? u"[DiariedCourse].Internal = TRUE"_s : u"[DiariedCourse].Internal = FALSE"_s);
    if (c.zeroMaximum)
        conditions << u"([DiariedCourse].MaximumPlaces > 0)"_s;
    if (c.zeroMinimum)
        conditions << u"([DiariedCourse].MinimumPlaces > 0)"_s;
    // Scheduled and completed ticked give "(Status = ? OR Status = ?)" with two values. Nothing
    // ticked gives "(1 = 0)", so no row matches. All three ticked still list all three words, so a
    // row whose column is NULL or holds another word is left out.
    const auto anyOf = [&](const QString& column, const std::vector<std::pair<bool, QString>>& words) {
        QStringList terms;
        for (const auto& [ticked, word] : words) {
            if (ticked) {
                terms << column + u" = ?"_s;
                values << word;
            }
        }
        conditions << (terms.isEmpty() ? u"(1 = 0)"_s : u'(' + terms.join(u" OR "_s) + u')');
    };
    anyOf(u"[DiariedCourse].Status"_s,
          {{c.scheduled, kCourseScheduled}, {c.cancelled, kCourseCancelled}, {c.completed, kCourseCompleted}});
    anyOf(u"[DiariedCourse].Type"_s,
          {{c.standard, kCourseTypeStandard}, {c.conference, kCourseTypeConference}, {c.adHoc, kCourseTypeAdHoc}});
    // The typed code and description match whole values, bound as typed.
    if (!c.courseCode.isEmpty()) {
        conditions << u"([DiariedCourse].CourseCode = ?)"_s;
        values << c.courseCode;
    }
    if (!c.description.isEmpty()) {
        conditions << u"([DiariedCourse].Description = ?)"_s;
        values << c.description;
    }
    // Both bounds are inclusive. A course with a NULL start date fails either comparison, so
    // setting one bound is enough to drop undated courses.
    if (c.dateOption == 1 && !c.fromDate.isEmpty()) {
        conditions << u"([DiariedCourse].StartDate >= ?)"_s;
        values << ReportStartBound(c.fromDate);
    }
    if (c.dateOption == 1 && !c.toDate.isEmpty()) {
        conditions << u"([DiariedCourse].StartDate <= ?)"_s;
        values << ReportEndBound(c.toDate);
    }
    return out;
}

// Unlike CourseConditions, code and description are matched by their beginning, through TypedLike
// and a Prefix pattern. The local add appends a condition and its values together, which keeps the
// binding order right.
CCourseConditions CoursePrefixConditions(const CCourseDiaryCriteria& c)
{
    CCourseConditions out;
    const auto add = [&out](const QString& condition, const QVariantList& values = {}) {
        out.conditions << condition;
        out.values << values;
    };
    if (!c.courseCode.isEmpty())
        add(TypedLike(u"[DiariedCourse].CourseCode"_s), {TypedLikePattern(c.courseCode, ETypedLike::Prefix)});
    if (!c.description.isEmpty())
        add(TypedLike(u"[DiariedCourse].Description"_s), {TypedLikePattern(c.description, ETypedLike::Prefix)});
    if (c.internal != c.external)
        add(c.internal ? u"[DiariedCourse].Internal = TRUE"_s : u"[DiariedCourse].Internal = FALSE"_s);
    if (c.dateOption == 1 && !c.fromDate.isEmpty())
        add(u"[DiariedCourse].StartDate >= ?"_s, {ReportStartBound(c.fromDate)});
    if (c.dateOption == 1 && !c.toDate.isEmpty())
        add(u"[DiariedCourse].StartDate <= ?"_s, {ReportEndBound(c.toDate)});
    const auto anyOf = [&add](const QString& column, const std::vector<std::pair<bool, QString>>& words) {
        QStringList marks;
        QVariantList values;
        for (const auto& [ticked, word] : words) {
            if (ticked) {
                marks << u"?"_s;
                values << word;
            }
        }
        // With all words ticked no condition is added, so rows with a NULL or unlisted word also
        // pass, unlike in CourseConditions. Two ticked give "IN (?, ?)". None ticked gives "IN
        // (NULL)", which is never true and so returns no rows.
        if (marks.size() < qsizetype(words.size()))
            add(column + u" IN ("_s + (marks.isEmpty() ? u"NULL"_s : marks.join(u", "_s)) + u')', values);
    };
    anyOf(u"[DiariedCourse].Status"_s,
          {{c.cancelled, kCourseCancelled}, {c.completed, kCourseCompleted}, {c.scheduled, kCourseScheduled}});
    anyOf(u"[DiariedCourse].Type"_s,
          {{c.standard, kCourseTypeStandard}, {c.adHoc, kCourseTypeAdHoc}, {c.conference, kCourseTypeConference}});
    return out;
}

// With limits 5 and 10, a count of 4 is under-booked, 11 is over-booked, and 5 to 10 gives an
// empty string. Both limits at zero count as no limits set.
QString CourseBookingStatus(int booked, int minimum, int maximum)
{
    if (minimum == 0 && maximum == 0)
        return QString();
    if (booked > maximum)
        return u"Over-booked"_s;
    if (booked < minimum)
        return u"Under-booked"_s;
    return QString();
}

// Hides a course when the case it falls in is unticked. With the minimum no greater than the
// maximum, exactly one of the three cases applies. If the minimum is greater, say 8 against a
// maximum of 4, a count of 5 is both over and under, and both ticks are needed.
bool CourseBookingShows(const CCourseDiaryCriteria& c, int booked, int minimum, int maximum)
{
    if (booked > maximum && !c.overBooked)
        return false;
    if (booked < minimum && !c.underBooked)
        return false;
    if (minimum <= booked && booked <= maximum && !c.other)
        return false;
    return true;
}

void AndVisibleDelegateCosts(CReportSql& sql)
{
    // A condition that is always false empties the result while leaving the query valid.
    if (SignedOnProfileHidesRowsOf(u"DelegatePlace_Cost"))
        sql.And(u"1 = 0"_s);
    // The access conditions are collected in a separate CReportSql so they can be wrapped before
    // joining the caller's query. The IS NULL branch keeps rows with no employee joined, which the
    // access test alone could drop. mid(7) cuts the length of " WHERE ", and the inner parentheses
    // hold the access conditions together beside the OR. The query must have [Employee] among its
    // tables.
    CReportSql access;
    access.Access();
    if (!access.Where().isEmpty())
        sql.And(u"([Employee].[empid] IS NULL OR ("_s + access.Where().mid(7) + u"))"_s, access.Values());
}
