/*
 * Prints the costs of the chosen courses, course by course, with a total per section, per course
 * and for the whole report. WriteReport turns the pages' values into one set of course conditions,
 * reads the costs of both levels into hashes keyed by course, then runs the course query and picks
 * each course's rows from the hashes. Page breaks depend on order throughout: the repeat header is
 * set first, then the room is tested, then the text is written and its height added. The grand
 * totals build up inside the course callback, so they can only be written after that query has
 * run.
 */
#include "TrainingCostDetailReport.h"

#include "CourseReportCriteria.h"

#include "framework/CommandTable.h"
#include "platform/ui/DataExchange.h"
#include "reportengine/ReportCriteria.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportTable.h"
#include "reportengine/ReportWriter.h"
#include "training/TrainingWindowKinds.h"

#include <QHash>

using namespace Qt::StringLiterals;

bool CRepTrainingCostDetail::Open(long courseId)
{
    return OpenForCourse(WindowKind::RepTrainingCostDetail, ID_COST_DETAIL_REPORT, courseId);
}

CRepTrainingCostDetail::CRepTrainingCostDetail(QWidget* parent)
    : CSheetReportView({IDD, u"Training Cost Detail Report"_s, EReportDates::None}, parent)
{
    AddForm({{CurrentCourseSheetControl(m_mainPage, {&m_datePage, &m_advancedPage, &m_costsPage})}});
}

void CRepTrainingCostDetail::CheckCriteria(CDataExchange* pDX)
{
    // The three pages are gathered into the same criteria value that WriteReport builds, so what
    // is checked here is what the report later uses.
    RefuseCourseCriteria(pDX, CourseReportCriteria(m_mainPage, m_datePage, m_advancedPage), m_mainPage, m_advancedPage, nullptr,
                         false);
}

namespace {

struct CostDetailRow {
    QString date;
    QString description;
    QString costType;
    double cost = 0;
    qint64 employee = 0;
    QString name;
};

QString CostDetailAmount(double amount)
{
    return QString::number(amount, 'f', 2);
}

// The block's page test: a break writes the repeated lines, which stand for the block's own
// captions, so the caller writes them only when the page was not broken.
bool CostDetailBreak(CReportTable& table, int height)
{
    return table.Writer().BreakPageIfFull(height, 4 * table.FooterHeight());
}

void CostDetailWrite(CReportTable& table, const QString& text, int height)
{
    // The height is the caller's count of the lines in the text and has to match it, since later
    // break tests rely on the sum. A section's text, for example, is an empty line, a caption and
    // a heading line, so it counts normal + 2 * heading.
    CBaseView::WriteText(&table.Writer(), text);
    table.Writer().AddHeight(height);
}

} // namespace

void CRepTrainingCostDetail::WriteReport(CReportTable& table)
{
    CReportWriter& writer = table.Writer();
    const int normal = table.Normal(), title = table.TitleHeight(), subTitle = table.SectionHeight(),
              heading = table.HeadingHeight(), totals = table.TotalHeight();

    // The header: the titles, then the criteria lines of the pages' values (also when the
    // report is limited to the current course).
    const CCourseDiaryCriteria criteria = CourseReportCriteria(m_mainPage, m_datePage, m_advancedPage);
    QStringList echo;
    // The end date is echoed only together with a start date.
    if (criteria.dateOption == 1 && !criteria.fromDate.isEmpty()) {
        echo << u"Start Date: "_s + ReportDateEcho(criteria.fromDate);
        if (!criteria.toDate.isEmpty())
            echo << u"End Date: "_s + ReportDateEcho(criteria.toDate);
    }
    echo << CourseStatusTypeEchoes(criteria);
    if (const QString administration = CourseAdministrationEcho(criteria); !administration.isEmpty())
        echo << administration;
    if (m_costsPage.m_bShowNoCosts)
        echo << u"Including Courses Without Costs"_s;
    const QString titles = TitleLines() + u'\n';
    const int titlesHeight = 2 * title + normal;
    QString header = titles;
    for (const QString& line : echo)
        header += u"#E#"_s + line + u'\n';
    CBaseView::WriteText(&writer, header);
    // The first page holds the titles and one subTitle line per criterion, so three criteria put
    // the next text at titlesHeight + 3 * subTitle. The repeat header has the titles alone, so
    // later pages do not show the criteria again.
    writer.SetY(titlesHeight + int(echo.size()) * subTitle);
    writer.SetRepeatHeader(titles, titlesHeight);

    // The courses: the preset one, or those of the criteria (code and description typed
    // prefixes with their wildcards escaped, every value bound).
    CCourseConditions courses;
    // Both parts are needed: a ticked box without a course id falls through to the ordinary
    // criteria.
    if (m_mainPage.m_bCurrentCourse && m_mainPage.m_nCurrentCourseID != 0) {
        courses.conditions << u"[DiariedCourse].DiariedCourseID = ?"_s;
        courses.values << qlonglong(m_mainPage.m_nCurrentCourseID);
    } else {
        courses = CoursePrefixConditions(criteria);
    }
    // The subselect carries the placeholders of the course conditions, so each query that includes
    // it has to bind courses.values again. It also keeps the cost queries to the same courses as
    // the course query below.
    const QString chosen = u" IN (SELECT [DiariedCourse].DiariedCourseID FROM [DiariedCourse]"_s + courses.Where() + u')';

    // Both levels' costs of the chosen courses, read once. A delegate cost names its
    // employee, so only the employees the user may see count (an employee no longer on file
    // hides nobody: the row stays, its name empty).
    QHash<qint64, QList<CostDetailRow>> courseCosts, delegateCosts;
    RunQuery(
        u"SELECT DiariedCourseID, [Date], [Description], [CostType], [Cost] FROM [DiariedCourse_Cost] WHERE DiariedCourseID"_s
            + chosen + u" ORDER BY DiariedCourseID, "_s + UndatedFirst(u"[Date]"_s) + u", CourseCostID"_s,
        courses.values, [&courseCosts](const CReportRow& q) {
            // The values fill CostDetailRow by position, so their order must follow its fields. A
            // course cost has no employee and gets 0 and an empty name.
            courseCosts[q.Int(0)].append({q.Text(1), q.Text(2), q.Text(3), q.Double(4), 0, QString()});
        });
    CReportSql places;
    // The course condition and its values go in together, before the visibility condition is
    // added, so Where() and Values() stay in step.
    places.And(u"[DelegatePlace_Cost].DiariedCourseID"_s + chosen, courses.values);
    AndVisibleDelegateCosts(places);
    RunQuery(u"SELECT [DelegatePlace_Cost].DiariedCourseID, [DelegatePlace_Cost].[Date], [DelegatePlace_Cost].[Description], "
             "[DelegatePlace_Cost].[CostType], [DelegatePlace_Cost].[Cost], [DelegatePlace_Cost].EmployeeID, "
             "[Employee].[Surname], [Employee].[Firstname] FROM [DelegatePlace_Cost] LEFT JOIN [Employee] ON "
             "[Employee].[empid] = [DelegatePlace_Cost].EmployeeID"_s
                 + places.Where() + u" ORDER BY [DelegatePlace_Cost].DiariedCourseID, "_s
                 + UndatedFirst(u"[DelegatePlace_Cost].[Date]"_s)
                 + u", [DelegatePlace_Cost].EmployeeID, [DelegatePlace_Cost].DelegateCostID"_s,
             places.Values(), [&delegateCosts](const CReportRow& q) {
                 delegateCosts[q.Int(0)].append(
                     {q.Text(1), q.Text(2), q.Text(3), q.Double(4), q.Int(5), q.Text(6) + u", "_s + q.Text(7)});
             });

    const QString courseLevel = u"\n#C#Course Level Costs,\n"_s;
    const QString courseHeading =
        u"#C#Date            ,Description                              ,Cost Type                                   ,Cost              ,\n"_s;
    const QString delegateLevel = u"\n#C#Delegate Level Costs,\n"_s;
    const QString delegateHeading =
        u"#C#Date            ,Employee ID ,Employee Name                      ,Description                                ,Cost Type                          ,Cost             ,\n"_s;
    const QString repeat = QString(ReportFormat::kRepeatMarker);
    const auto section = [&](const QString& caption, const QString& headingLine) {
        // Set before the break test, so that a page broken here or later in the section starts
        // with this caption and heading. After a break they are already on the page and are not
        // written twice.
        writer.SetRepeatHeader(titles + caption + headingLine, titlesHeight + normal + 2 * heading);
        // Asks for one normal line more than the section's opening takes, so that a heading is not
        // left at the foot of a page without a row below it.
        if (!CostDetailBreak(table, 2 * normal + 2 * heading))
            CostDetailWrite(table, caption + headingLine, normal + 2 * heading);
    };
    const auto row = [&](const QString& text) {
        CostDetailBreak(table, normal);
        CostDetailWrite(table, text + u'\n', normal);
    };
    const auto sectionTotal = [&](const QString& text) {
        // The total's height is added before the test, which then asks for no further room: 0
        // means that the total itself is already counted.
        writer.AddHeight(totals);
        CostDetailBreak(table, 0);
        CBaseView::WriteText(&writer, text);
    };

    double grandCourse = 0, grandDelegate = 0;
    RunQuery(
        u"SELECT [DiariedCourse].DiariedCourseID, StartDate, CourseCode, Description FROM [DiariedCourse]"_s + courses.Where()
            + u" ORDER BY "_s + UndatedFirst(u"StartDate"_s) + u", [DiariedCourse].DiariedCourseID"_s,
        courses.values, [&](const CReportRow& q) {
            // value() gives an empty list for a course without costs and adds no entry to the
            // hash.
            const QList<CostDetailRow> ownCosts = courseCosts.value(q.Int(0));
            const QList<CostDetailRow> placeCosts = delegateCosts.value(q.Int(0));
            // Delegate costs left out by the visibility condition are not in the hash, so a course
            // that has only such costs counts here as one without costs.
            if (ownCosts.isEmpty() && placeCosts.isEmpty() && !m_costsPage.m_bShowNoCosts)
                return;
            const QString courseLine = u"\n#E#"_s
                + CleanReportLine(u"Course: "_s + ReportDateEcho(q.Text(1)) + u", "_s + q.Text(2) + u" - "_s + q.Text(3)) + u'\n';
            writer.SetRepeatHeader(titles + courseLine, titlesHeight + normal + subTitle);
            // The room asked for is the sum of what must stay together: the course line with its
            // empty line (normal + subTitle), the section's opening (normal + 2 * heading) and one
            // row (normal).
            if (!CostDetailBreak(table, subTitle + 2 * heading + 3 * normal))
                CostDetailWrite(table, courseLine, normal + subTitle);

            section(courseLevel, courseHeading);
            double total = 0;
            QString previousDate;
            bool first = true;
            for (const CostDetailRow& cost : ownCosts) {
                const QString date = ReportDateEcho(cost.date);
                // The first flag matters for undated costs, which sort to the top: an empty date
                // would otherwise equal the still empty previousDate and be marked as a repeat
                // with nothing above it.
                const bool sameDate = !first && cost.date == previousDate;
                row(u"#L#"_s + (sameDate ? repeat : QString()) + CleanReportCell(date) + u'|' + CleanReportCell(cost.description)
                    + u'|' + CleanReportCell(cost.costType) + u"|~"_s + CostDetailAmount(cost.cost) + u'|');
                previousDate = cost.date;
                first = false;
                total += cost.cost;
            }
            sectionTotal(u"#O#|||>"_s + CostDetailAmount(total) + u"|\n"_s);
            grandCourse += total;
            double courseTotal = total;

            section(delegateLevel, delegateHeading);
            // The total and the repeat state start afresh, or the second section would include the
            // course level sum and compare its first row with the last one of the section before.
            total = 0;
            previousDate.clear();
            first = true;
            QString previousEmployee;
            for (const CostDetailRow& cost : placeCosts) {
                const bool sameDate = !first && cost.date == previousDate;
                if (!sameDate)
                    previousEmployee.clear();
                const QString employee = QString::number(cost.employee);
                // An employee counts as repeated only within one date: employee 7 on two rows of
                // the same day is marked on the second, but printed in full again on the next day.
                const bool sameEmployee = sameDate && employee == previousEmployee;
                QString text = u"#L#"_s + (sameDate ? repeat : QString()) + CleanReportCell(ReportDateEcho(cost.date));
                if (sameEmployee)
                    text += u'|' + repeat + u'~' + employee + u'|' + repeat + CleanReportCell(cost.name);
                else
                    text += u"|~"_s + employee + u'|' + CleanReportCell(cost.name);
                text += u'|' + CleanReportCell(cost.description) + u'|' + CleanReportCell(cost.costType) + u"|~"_s
                    + CostDetailAmount(cost.cost) + u'|';
                row(text);
                previousDate = cost.date;
                previousEmployee = employee;
                first = false;
                total += cost.cost;
            }
            sectionTotal(u"#O#|||||>"_s + CostDetailAmount(total) + u"|\n"_s);
            grandDelegate += total;
            // courseTotal already holds the course level sum, so 100.00 there and 50.00 here give
            // course costs of 150.00.
            courseTotal += total;

            // Two heights, for the empty line and the total line that the text below consists of.
            writer.AddHeight(2 * totals);
            CostDetailBreak(table, 0);
            CBaseView::WriteText(&writer, u"\n#O#||||Course Costs|>"_s + CostDetailAmount(courseTotal) + u"|\n"_s);
        });

    // Back to the titles alone, or a page broken for the grand totals would open with the last
    // course's delegate heading.
    writer.SetRepeatHeader(titles, titlesHeight);
    CostDetailBreak(table, normal + 3 * totals);
    // Written whether or not the page was broken, because the repeat header no longer contains
    // this caption.
    CostDetailWrite(table, u"\n#C#Grand Totals              ,                       ,\n"_s, normal + heading);
    CostDetailWrite(table,
                    u"#O#Course Level Costs|<"_s + CostDetailAmount(grandCourse) + u"|\n#O#Delegate Level Costs|<"_s
                        + CostDetailAmount(grandDelegate) + u"|\n#O#Grand Total|>"_s
                        + CostDetailAmount(grandCourse + grandDelegate) + u"|\n"_s,
                    3 * totals);
}

#include "moc_TrainingCostDetailReport.cpp"
