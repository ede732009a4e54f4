#include "TrainingCatalogueReports.h"

using namespace Qt::StringLiterals;

namespace {

// The heading of a catalogue list: its captions, and "In Use" last when entries no longer
// in use are listed too.
QString CatalogueHeading(const QList<std::pair<QString, int>>& captions, bool all)
{
    return ReportCell::Captions(captions) + (all ? u"In Use,"_s : QString());
}

} // namespace

// ---- the standard courses ------------------------------------------------------------------

CRepStandardCourses::CRepStandardCourses(QWidget* parent) : CReportView({IDD, u"Standard Courses Report"_s}, parent)
{
    AddForm({{GroupControl(u"Selection Criteria:"_s),
              {IDC_CATALOGUE_NOT_IN_USE, ControlKind::Check, u"&Include courses not in use"_s}}});
}

void CRepStandardCourses::WriteReport(CReportTable& table)
{
    const bool all = IsChecked(IDC_CATALOGUE_NOT_IN_USE);
    if (all)
        table.Echo(u"Including Courses Not In Use"_s);
    table.Heading(
        CatalogueHeading({{u"Course Code"_s, 28}, {u"Description"_s, 69}, {u"Administration"_s, 16}, {u"Provider"_s, 42}}, all));
    table.Begin();
    RunQuery(u"SELECT [CourseCode], [Description], [Internal], [Provider], [InUse] FROM [ValidStandardCourse]"_s
                 + (all ? QString() : u" WHERE [InUse] = TRUE"_s) + u" ORDER BY [CourseCode]"_s,
             {}, [&](const CReportRow& q) {
                 CReportLine line = table.Line();
                 line.Text(q, 0).Text(q, 1).Cell(q.Bool(2) ? u"Internal" : u"External").Text(q, 3);
                 if (all)
                     line.Cell(q.Bool(4) ? u"Yes" : u"No");
             });
}

// ---- the standard training needs -------------------------------------------------------------

CRepStandardTrainingNeeds::CRepStandardTrainingNeeds(QWidget* parent)
    : CReportView({IDD, u"Standard Training Needs Report"_s}, parent)
{
    AddForm({{GroupControl(u"Selection Criteria:"_s),
              {IDC_CATALOGUE_NOT_IN_USE, ControlKind::Check, u"&Include training needs not in use"_s}}});
}

void CRepStandardTrainingNeeds::WriteReport(CReportTable& table)
{
    const bool all = IsChecked(IDC_CATALOGUE_NOT_IN_USE);
    if (all)
        table.Echo(u"Including Training Needs Not In Use"_s);
    table.Heading(CatalogueHeading({{u"Training Need"_s, 57}, {u"Course Code"_s, 33}, {u"Description"_s, 74}}, all));
    table.Begin();
    // The course's description: the standard course's (in use or not), else that of a
    // scheduled course of the code, the first one entered; none for a need without a course.
    // Read in the one query, the code compared as a value, so a code of any text finds its
    // description.
    RunQuery(
        u"SELECT [n].[TrainingNeed], [n].[CourseCode], "
        "CASE WHEN [s].[CourseCode] IS NOT NULL THEN [s].[Description] ELSE "
        "(SELECT [d].[Description] FROM [DiariedCourse] AS [d] WHERE [d].[DiariedCourseID] = "
        "(SELECT MIN([d2].[DiariedCourseID]) FROM [DiariedCourse] AS [d2] WHERE [d2].[CourseCode] = [n].[CourseCode])) END, "
        "[n].[InUse] "
        "FROM [ValidStandardTrainingNeed] AS [n] LEFT JOIN [ValidStandardCourse] AS [s] ON [s].[CourseCode] = [n].[CourseCode]"_s
            + (all ? QString() : u" WHERE [n].[InUse] = TRUE"_s) + u" ORDER BY [n].[TrainingNeed]"_s,
        {}, [&](const CReportRow& q) {
            CReportLine line = table.Line();
            line.Text(q, 0).Text(q, 1);
            if (q.IsEmpty(1))
                line.Empty();
            else
                line.Text(q, 2);
            if (all)
                line.Cell(q.Bool(3) ? u"Yes" : u"No");
        });
}
