/*
 * Prints each chosen course as a block with its date, status, code and description, followed by
 * the delegates booked on it. WriteReport echoes the criteria, then runs two queries built on the
 * same course conditions: the first collects the places by course in memory, the second walks the
 * courses and prints each with its collected places. The courses come either from the preset
 * course or from the criteria on the three pages. CheckCriteria examines the same pages.
 */
#include "CourseDelegatesReport.h"

#include "CourseReportCriteria.h"
#include "CourseSets.h"

#include "employee/EmpWindowRules.h"
#include "framework/CommandTable.h"
#include "platform/ui/DataExchange.h"
#include "reportengine/ReportCriteria.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportWriter.h"
#include "training/TrainingWindowKinds.h"

#include <QHash>

using namespace Qt::StringLiterals;

// ---- CRepCourseDelegates ---------------------------------------------------------------------

bool CRepCourseDelegates::Open(long courseId)
{
    return OpenForCourse(WindowKind::CourseDelegatesReport, ID_COURSE_DELEGATES_REPORT, courseId);
}

CRepCourseDelegates::CRepCourseDelegates(QWidget* parent)
    : CSheetReportView({IDD, u"Course Delegates Report"_s, EReportDates::None}, parent)
{
    AddForm({{CurrentCourseSheetControl(m_mainPage, {&m_datePage, &m_advancedPage})}});
}

void CRepCourseDelegates::CheckCriteria(CDataExchange* pDX)
{
    RefuseCourseCriteria(pDX, CourseReportCriteria(m_mainPage, m_datePage, m_advancedPage), m_mainPage, m_advancedPage, nullptr,
                         true);
}

namespace {

// One booked place, held in memory between the query that reads it and the printing of its course.
struct CCourseDelegatesPlace {
    qint64 employee;
    QString name;
    QString status;
};

} // namespace

void CRepCourseDelegates::WriteReport(CReportTable& table)
{
    const CCourseDiaryCriteria criteria = CourseReportCriteria(m_mainPage, m_datePage, m_advancedPage);
    // The criteria lines: dates, statuses, types, administration (the code is not echoed).
    if (criteria.dateOption == 1) {
        // The dates are echoed only under date option 1, and either end may be left blank, in
        // which case its line is omitted.
        if (!criteria.fromDate.isEmpty())
            table.Echo(u"Start Date: "_s + ReportDateEcho(criteria.fromDate));
        if (!criteria.toDate.isEmpty())
            table.Echo(u"End Date: "_s + ReportDateEcho(criteria.toDate));
    }
    for (const QString& line : CourseStatusTypeEchoes(criteria))
        table.Echo(line);
    if (const QString administration = CourseAdministrationEcho(criteria); !administration.isEmpty())
        table.Echo(administration);
    // The heading stays empty here because each course writes its own further down, and its text
    // depends on whether the course has places.
    table.Heading(QString());
    table.Begin();

    // The courses: the preset one, or those of the criteria (code and description as typed
    // prefixes, their wildcards escaped).
    CCourseConditions courses;
    // The preset applies only when its box is ticked and an id is present. Otherwise the typed
    // criteria choose the courses.
    if (m_mainPage.m_bCurrentCourse && m_mainPage.m_nCurrentCourseID != 0) {
        courses.conditions << u"[DiariedCourse].DiariedCourseID = ?"_s;
        courses.values << qlonglong(m_mainPage.m_nCurrentCourseID);
    } else {
        courses = CoursePrefixConditions(criteria);
    }

    // The places of those courses, of the employees the user may see, in one statement.
    CReportSql places;
    // The course conditions are reused as a subquery, so the places read belong to the same
    // courses that the second query prints. Their values are handed over with the condition to
    // keep the parameters in step with the question marks.
    places.And(u"[DelegatePlace].DiariedCourseID IN (SELECT [DiariedCourse].DiariedCourseID FROM [DiariedCourse]"_s
                   + courses.Where() + u')',
               courses.values);
    // Each place is an employee's booking, which the Training tab lists (EmpPageListing).
    if (SignedOnProfileHidesRowsOf(u"DelegatePlace"))
        places.And(u"1 = 0"_s);
    places.Access();
    // Keyed by course id, so printing a course needs a lookup instead of a query of its own.
    // Appending keeps the statement's employee order within each course.
    QHash<qint64, QList<CCourseDelegatesPlace>> byCourse;
    RunQuery(u"SELECT [DelegatePlace].DiariedCourseID, [DelegatePlace].EmployeeID, [Employee].[Surname], "
             "[Employee].[Firstname], [DelegatePlace].[Status] FROM [DelegatePlace] INNER JOIN [Employee] ON "
             "[Employee].[empid] = [DelegatePlace].EmployeeID"_s
                 + places.Where() + u" ORDER BY [DelegatePlace].DiariedCourseID, [DelegatePlace].EmployeeID"_s,
             places.Values(), [&byCourse](const CReportRow& q) {
                 // Columns are read by position: 0 is the course, 1 the employee, 2 and 3 the
                 // surname and first name, 4 the status. Surname Smith and first name Ann become
                 // "Smith, Ann".
                 byCourse[q.Int(0)].append({q.Int(1), q.Text(2) + u", "_s + q.Text(3), q.Text(4)});
             });

    const QString titles = TitleLines();
    const QString placeHeading = ReportCell::Captions({{u"Employee ID"_s, 11}, {u"Employee Name"_s, 33}, {u"Status"_s, 21}});
    const QString noPlaceHeading = QString(114, u' ') + u',';
    CReportWriter& writer = table.Writer();
    // The id as second sort key gives courses that start on the same day a fixed order.
    RunQuery(u"SELECT [DiariedCourse].DiariedCourseID, StartDate, Status, CourseCode, Description FROM [DiariedCourse]"_s
                 + courses.Where() + u" ORDER BY StartDate, [DiariedCourse].DiariedCourseID"_s,
             courses.values, [&](const CReportRow& q) {
                 // A course without an entry in the hash yields an empty list, which selects the
                 // blank heading and the single line of text below.
                 const QList<CCourseDelegatesPlace> booked = byCourse.value(q.Int(0));
                 // The block has two lines: date and status, then code and description, for
                 // example "FA01 - First aid". The #E# marks are put on after CleanReportLine has
                 // treated the text, so they do not pass through it.
                 const QString block = u"#E#"_s + CleanReportLine(ReportDateCell(q.Text(1)) + u" - "_s + q.Text(2)) + u"\n#E#"_s
                     + CleanReportLine(q.Text(3) + u" - "_s + q.Text(4)) + u'\n';
                 const QString heading = u"#C#"_s + (booked.isEmpty() ? noPlaceHeading : placeHeading) + u'\n';
                 // The course's lines and heading are kept together, and head every page its
                 // places run on to.
                 writer.SetRepeatHeader(titles + u'\n' + block + u'\n' + heading,
                                        2 * (table.TitleHeight() + table.SectionHeight() + table.HeadingHeight()));
                 // The space asked for matches the five lines written next: a blank line, the two
                 // course lines, another blank line and the heading. With a section height of 6
                 // and a heading height of 5 that is 18 + 10 = 28. It must be requested before the
                 // text is written.
                 table.BeginBlock(3 * table.SectionHeight() + 2 * table.HeadingHeight());
                 CBaseView::WriteText(&writer, u'\n' + block + u'\n' + heading);
                 if (booked.isEmpty()) {
                     table.RowText(u"No Delegates are booked on this course|"_s);
                     // This leaves only the callback for the current course; the query goes on to
                     // the next one.
                     return;
                 }
                 // The three cells follow the order of the captions in placeHeading, so a column
                 // added to one must be added to the other.
                 for (const CCourseDelegatesPlace& place : booked)
                     table.Line().Number(place.employee).Cell(place.name).Cell(place.status);
             });
}

#include "moc_CourseDelegatesReport.cpp"
