/*
 * Checks the standard catalogue, training, qualifications and skills matching reports by filling a
 * test database, working the report views as a user would and comparing the text they write. A
 * base fixture supplies the employees and the insert helpers, and derived fixtures add the rows
 * for one report area in SetUp. A test opens a view with OnInitialUpdate, changes its form,
 * previews it and picks lines out by prefix, such as #L# for rows and #O# for totals. The record
 * id in ViewParams is shared state that decides which employee the qualifications view opens for,
 * so it is set before the view is built.
 */
#include "reports/QualificationReports.h"
#include "reports/TrainingCatalogueReports.h"
#include "reports/TrainingReport.h"

#include "framework/ListCtrlEX.h"
#include "framework/ShellContext.h"
#include "reportengine/ReportPieces.h"
#include "testsupport/reports/ReportsTest.h"

using namespace Qt::StringLiterals;

// The training and skills reports on one small company: two departments, a leaver, an
// employee without a department, the catalogue, training records and qualifications.
class TrainingReportsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested for here, or the inserts below would still run. The derived fixtures repeat
        // the test for the same reason.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Zero stands for no open employee, as when a report is started from the main menu.
        ViewParams().SetRecordId(0);
        AddDeptsAndLeeds();
        // Expected rows lean on these four: Bell is the leaver, Cole answers to the <<BLANK>>
        // department, and Dunn is the one employee expected for D2. Another employee with matching
        // records would change rows and totals in several tests.
        AddEmployee(1, u"Ash"_s);
        AddEmployee(2, u"Bell"_s, u"D1"_s, u"L1"_s, true);
        AddEmployee(3, u"Cole"_s, QString());
        AddEmployee(4, u"Dunn"_s, u"D2"_s);
    }
    void TearDown() override
    {
        // Some tests end with an employee still set, such as 4 in the paging test, and a failed
        // ASSERT leaves a test before its own reset, so the id goes back to zero here.
        ViewParams().SetRecordId(0);
        ReportsTest::TearDown();
    }

    void AddStandardCourse(const QString& code, const QString& description, bool internal, const QVariant& provider, bool inUse)
    {
        // Values are bound to the placeholders, not pasted into the SQL, so a code such as QU'O
        // goes in with its quote as it stands. The provider is a QVariant so that a test can store
        // NULL for it.
        Exec(
            u"INSERT INTO [ValidStandardCourse] ([CourseCode], [Description], [Internal], [Provider], [InUse]) VALUES (?, ?, ?, ?, ?)"_s,
            {code, description, internal, provider, inUse});
    }
    void AddNeed(const QString& need, const QVariant& course, bool inUse)
    {
        Exec(u"INSERT INTO [ValidStandardTrainingNeed] ([TrainingNeed], [CourseCode], [InUse]) VALUES (?, ?, ?)"_s,
             {need, course, inUse});
    }
    void AddDiariedCourse(long id, const QString& code, const QString& description)
    {
        // QVariant has no constructor for long, and the conversion would be ambiguous, so the id
        // is cast to qlonglong.
        Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description]) VALUES (?, ?, ?)"_s,
             {qlonglong(id), code, description});
    }
    void AddTraining(long id, const char* date, const QString& course, double days, double cost, double expenses,
                     const QString& notes = {})
    {
        // Dates go in as yyyy-mm-dd text and are expected back as dd/mm/yyyy, so 2023-06-01 is
        // looked for as 01/06/2023. The total cost is not stored: the expected column is cost plus
        // expenses, 100 + 20 = 120 for Ash's first course.
        Exec(u"INSERT INTO [e-training] ([empid], [CourseDate], [CourseCode], [DurationDays], [Cost], [Expenses], [Notes]) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
             {qlonglong(id), QString::fromLatin1(date), course, days, cost, expenses, OrNull(notes)});
    }
    void AddQualification(long id, const QVariant& qual, const QString& subject, const char* date, const QVariant& grade,
                          const QString& establishment = {}, const QString& notes = {})
    {
        // Qualification code and grade are QVariants because the tests need rows where either is
        // NULL; such rows are still reported, with an empty cell.
        Exec(u"INSERT INTO [e-qualifications] ([EmpID], [QualCode], [SubjectCode], [DatePassed], [Grade], [Establishment], "
             u"[Notes]) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
             {qlonglong(id), qual, subject, QString::fromLatin1(date), grade, OrNull(establishment), OrNull(notes)});
    }
    void AddQualificationCodes()
    {
        for (const char* code : {"DEG", "GCSE"})
            Exec(u"INSERT INTO [v-qualificationlevel] ([QualCode], [Description]) VALUES (?, 'd')"_s,
                 {QString::fromLatin1(code)});
        for (const char* code : {"ART", "MATHS"})
            Exec(u"INSERT INTO [v-qualsubjects] ([SubjectCode], [Description]) VALUES (?, 'd')"_s, {QString::fromLatin1(code)});
        // Ash's grade 2:1 is left out of this table and is still expected in print, so a grade
        // need not be listed here for its row to be reported.
        for (const char* code : {"A", "B"})
            Exec(u"INSERT INTO [v-Grades] ([keyfield]) VALUES (?)"_s, {QString::fromLatin1(code)});
    }

    // The lines of each page of the report written last.
    static QList<QStringList> PageLines(const CBaseView& view)
    {
        QList<QStringList> pages;
        // Pages are parted by a form feed and a newline. A page without #L# lines still adds an
        // empty list, so the index in the result stays the page number, counted from zero.
        for (const QString& page : view.GetReportText().split(u"\f\n"_s)) {
            QStringList lines;
            // Titles, criteria, headings and totals carry other prefixes and are dropped; mid(3)
            // then cuts the three characters of #L# off the row.
            for (const QString& line : page.split(u'\n'))
                if (line.startsWith(u"#L#"_s))
                    lines << line.mid(3);
            pages << lines;
        }
        return pages;
    }
};

// ---- the standard catalogue ------------------------------------------------------------------

class TrainingCatalogueReportsTest : public TrainingReportsTest {
protected:
    void SetUp() override
    {
        TrainingReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddStandardCourse(u"FA"_s, u"First Aid"_s, true, u"In-house"_s, true);
        AddStandardCourse(u"MH"_s, u"Manual Handling"_s, false, u"Acme"_s, true);
        // The one course out of use: it drops out of the course list as opened, but must still
        // lend its description to the need that names it.
        AddStandardCourse(u"OLD"_s, u"Old Course"_s, true, u"Acme"_s, false);
        AddStandardCourse(u"QU'O"_s, u"Quoted"_s, false, Null(), true);
        AddDiariedCourse(3, u"MH"_s, u"Scheduled handling"_s);
        // SC goes in with id 7 before id 5, and First run is the description expected, so the row
        // with the lower DiariedCourseID has to win although it was inserted later.
        AddDiariedCourse(7, u"SC"_s, u"Second run"_s);
        AddDiariedCourse(5, u"SC"_s, u"First run"_s);
        AddNeed(u"Lifting"_s, u"MH"_s, true);   // the standard course's description wins
        AddNeed(u"Quotes"_s, u"QU'O"_s, true);  // a code with a quote still finds its course
        AddNeed(u"Retired"_s, u"OLD"_s, true);  // a course no longer in use still names it
        AddNeed(u"Safety"_s, u""_s, true);      // no course
        AddNeed(u"Scheduled"_s, u"SC"_s, true); // only scheduled: the first one entered
        AddNeed(u"Unknown"_s, u"XX"_s, true);   // no course of that code at all
        // The need itself is out of use while its course FA is in use. Retired is the reverse, so
        // the two rows together show that the need's own flag decides whether it is listed.
        AddNeed(u"Zapped"_s, u"FA"_s, false);
    }
};

TEST_P(TrainingCatalogueReportsTest, StandardCoursesInUseOrAll)
{
    const auto all = [](CRepStandardCourses& v) { v.CheckDlgButton(CRepStandardCourses::IDC_CATALOGUE_NOT_IN_USE, 1); };
    // A case is a name, a change to the form and the rows expected; nullptr leaves the form as it
    // opened. Ticking the box brings in OLD and also adds a Yes or No cell to the end of each row.
    RunCases<CRepStandardCourses>({
        {"as opened: in use only",
         nullptr,
         {u"FA|First Aid|Internal|In-house|"_s, u"MH|Manual Handling|External|Acme|"_s, u"QU'O|Quoted|External||"_s}},
        {"not in use included",
         all,
         {u"FA|First Aid|Internal|In-house|Yes|"_s, u"MH|Manual Handling|External|Acme|Yes|"_s,
          u"OLD|Old Course|Internal|Acme|No|"_s, u"QU'O|Quoted|External||Yes|"_s}},
    });
    // The cases above compare rows only, so a further view checks that the box starts unticked and
    // that ticking it adds the criterion line and the In Use heading.
    CRepStandardCourses view;
    view.OnInitialUpdate();
    EXPECT_FALSE(view.IsChecked(CRepStandardCourses::IDC_CATALOGUE_NOT_IN_USE));
    all(view);
    ASSERT_TRUE(Preview(view));
    EXPECT_TRUE(view.GetReportText().startsWith(
        u"#T#Kestro 100% Test Ltd\n#T#Standard Courses Report\n\n#E#Including Courses Not In Use\n\n"
        "#C#Course Code                 ,Description                                                          ,"
        "Administration  ,Provider                                  ,In Use,\n"_s))
        << view.GetReportText().toStdString();
}

TEST_P(TrainingCatalogueReportsTest, StandardTrainingNeedsNameTheirCourses)
{
    // One row for each way of finding a description: from the standard course, from the scheduled
    // one, or not at all, where the cell stays empty but the need is still listed.
    const QStringList inUse{u"Lifting|MH|Manual Handling|"_s, u"Quotes|QU'O|Quoted|"_s,
                            u"Retired|OLD|Old Course|"_s,     u"Safety|||"_s,
                            u"Scheduled|SC|First run|"_s,     u"Unknown|XX||"_s};
    QStringList all;
    // The wider list is built from the narrower one, since the same needs come back with an added
    // Yes cell. Only Zapped is new, and it sorts last by name.
    for (const QString& row : inUse)
        all << row + u"Yes|"_s;
    all << u"Zapped|FA|First Aid|No|"_s;
    RunCases<CRepStandardTrainingNeeds>({
        {"as opened: in use only", nullptr, inUse},
        {"not in use included",
         [](CRepStandardTrainingNeeds& v) { v.CheckDlgButton(CRepStandardTrainingNeeds::IDC_CATALOGUE_NOT_IN_USE, 1); }, all},
    });
    CRepStandardTrainingNeeds view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    // With the box unticked there is no criterion line, so the two blank lines that would stand
    // around it meet: three newlines follow the title before the column heading.
    EXPECT_TRUE(
        view.GetReportText().startsWith(u"#T#Kestro 100% Test Ltd\n#T#Standard Training Needs Report\n\n\n#C#Training Need"_s))
        << view.GetReportText().toStdString();
}

// TEST_P only defines a test for its own fixture and does not run it until that fixture is
// instantiated with parameters. Derived fixtures do not inherit this, so a new fixture class needs
// its own line like this one.
KESTRO_ALL_BACKENDS(TrainingCatalogueReportsTest);

// ---- the training report -------------------------------------------------------------------------

class TrainingReportTest : public TrainingReportsTest {
protected:
    void SetUp() override
    {
        TrainingReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // This is literal SQL rather than bound values, so the quote in QU'O has to be doubled. ZZ
        // is left out on purpose, which gives the training row using it an empty description.
        Exec(u"INSERT INTO [v-courses] ([keyfield], [description]) VALUES ('FA', 'First Aid'), ('MH', 'Manual Handling'), "
             "('QU''O', 'Quoted')"_s);
        AddTraining(1, "2023-06-01", u"FA"_s, 1.5, 100, 20, u"Line one\r\nLine two"_s);
        AddTraining(1, "2023-09-01", u"MH"_s, 1, 50, 0);
        AddTraining(1, "2024-03-15", u"ZZ"_s, 0.5, 10, 5); // on the last day; no such course
        AddTraining(1, "2023-03-15", u"FA"_s, 1, 1, 1);    // the day before the range
        AddTraining(2, "2023-07-01", u"FA"_s, 1, 70, 0);   // a leaver
        AddTraining(3, "2023-07-01", u"MH"_s, 2, 30, 0);
        AddTraining(4, "2023-08-01", u"QU'O"_s, 1, 40, 10);
    }
    // Builds a later row of Ash's. The id cell and the rest of the row are wrapped separately,
    // because the first row of an employee shows both plainly and the following ones mark them as
    // repeated.
    static QString Ash(const char* cells) { return Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|"_s + QString::fromLatin1(cells)); }
    static QStringList AshRows()
    {
        // Oldest course first. The two note lines become rows of their own straight after their
        // course, so the list has five entries for three courses, and entries 3 and 4 are the MH
        // and ZZ rows that other cases pick out.
        return {u"~1|Ash,Ann|FA|First Aid|01/06/2023|~1.50|~100.00|~20.00|~120.00|"_s, u"|^Line one|"_s, u"|^Line two|"_s,
                Ash("MH|Manual Handling|01/09/2023|~1.00|~50.00|~0.00|~50.00|"),
                Ash("ZZ||15/03/2024|~0.50|~10.00|~5.00|~15.00|")};
    }
    static inline const QString kCole = u"~3|Cole,Ann|MH|Manual Handling|01/07/2023|~2.00|~30.00|~0.00|~30.00|"_s;
    static inline const QString kDunn = u"~4|Dunn,Ann|QU'O|Quoted|01/08/2023|~1.00|~40.00|~10.00|~50.00|"_s;
    // Four empty cells put the caption under Course Date, and the duration stays empty because it
    // is not totalled. The last amount is worked out here: 160 and 25 give 185. The mark is '<'
    // for an employee's subtotals and '>' for the grand totals.
    static QString Totals(const char* caption, QChar mark, double cost, double expenses)
    {
        return u"||||"_s + QString::fromLatin1(caption) + u"||"_s + mark + ReportMoney(cost, EMoneySign::With) + u'|' + mark
            + ReportMoney(expenses, EMoneySign::With) + u'|' + mark + ReportMoney(cost + expenses, EMoneySign::With) + u'|';
    }
};

TEST_P(TrainingReportTest, RowsFollowTheCriteria)
{
    // As opened the range runs from 16/03/2023 to 15/03/2024, both days included, so Ash's ZZ row
    // on the last day is in and the FA row of 15/03/2023 is out. In the one-course case Ash's MH
    // row is the first of the report and so carries the plain id and name, unlike in AshRows.
    RunCases<CRepTrain>({
        {"as opened: current staff, the year to today", nullptr, AshRows() + QStringList{kCole, kDunn}},
        {"one course",
         [](CRepTrain& v) { Choose(v, CRepTrain::IDC_TRAIN_COURSE, u"MH"_s); },
         {u"~1|Ash,Ann|MH|Manual Handling|01/09/2023|~1.00|~50.00|~0.00|~50.00|"_s, kCole}},
        {"a course code with a quote", [](CRepTrain& v) { Choose(v, CRepTrain::IDC_TRAIN_COURSE, u"QU'O"_s); }, {kDunn}},
        {"<<BLANK>> department", [](CRepTrain& v) { Choose(v, CReportView::IDC_DEPT, kBlankChoice); }, {kCole}},
        {"blank dates open the range",
         [](CRepTrain& v) {
             // With both ends blank, the row of 15/03/2023 comes in and leads Ash's block. It
             // takes the plain id and name, and the June row becomes a repeated one, so that row
             // is written out anew instead of being taken from AshRows.
             v.SetDlgItemText(CReportView::IDC_START, QString());
             v.SetDlgItemText(CReportView::IDC_END, QString());
         },
         QStringList{u"~1|Ash,Ann|FA|First Aid|15/03/2023|~1.00|~1.00|~1.00|~2.00|"_s,
                     Ash("FA|First Aid|01/06/2023|~1.50|~100.00|~20.00|~120.00|"), u"|^Line one|"_s, u"|^Line two|"_s,
                     AshRows()[3], AshRows()[4], kCole, kDunn}},
    });
}

TEST_P(TrainingReportTest, EachEmployeeEndsInSubtotalsAndTheReportInGrandTotals)
{
    CRepTrain view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    // Ash's costs are 100 + 50 + 10 = 160 and expenses 20 + 0 + 5 = 25. With Cole's 30 and 0 and
    // Dunn's 40 and 10 the report comes to 230 and 35. Bell's 70 must not be in it.
    EXPECT_EQ(Lines(view, u"#O#"_s),
              (QStringList{Totals("Subtotals:", u'<', 160, 25), Totals("Subtotals:", u'<', 30, 0),
                           Totals("Subtotals:", u'<', 40, 10), Totals("Grand Totals:", u'>', 230, 35)}));
    EXPECT_TRUE(view.GetReportText().startsWith(
        u"#T#Kestro 100% Test Ltd\n#T#Training Report\n\n#E#Department: <<ALL>>\n#E#Location: <<ALL>>\n#E#Start Date: "
        u"16/03/2023\n"
        "#E#End Date: 15/03/2024\n#E#Course: <<ALL>>\n\n#C#Employee ID,Employee Name                    ,Course Code             "
        "          ,"
        "Course Description                           ,Course Date  ,Duration,Cost          ,Expenses   ,Total Cost      ,\n"_s))
        << view.GetReportText().toStdString();
    // The export: the employee on every row, amounts and totals as plain numbers.
    const QStringList exported = Exported(view);
    EXPECT_TRUE(exported.contains(u"||||Subtotals:||160.00|25.00|185.00"_s)) << exported.join(u'\n').toStdString();
    EXPECT_TRUE(exported.contains(u"||||Grand Totals:||230.00|35.00|265.00"_s)) << exported.join(u'\n').toStdString();
    // Ash's second course is checked because the preview marks its id and name as repeated, while
    // the export has to give them in full.
    EXPECT_TRUE(exported.contains(u"1|Ash,Ann|MH|Manual Handling|01/09/2023|1.00|50.00|0.00|50.00"_s))
        << exported.join(u'\n').toStdString();

    // Nothing in the range: the grand totals alone, at zero.
    CRepTrain empty;
    empty.OnInitialUpdate();
    empty.SetDlgItemText(CReportView::IDC_END, u"01/01/2000"_s);
    empty.SetDlgItemText(CReportView::IDC_START, u"01/01/1999"_s);
    ASSERT_TRUE(Preview(empty));
    EXPECT_EQ(Lines(empty), QStringList());
    // No employee means no subtotal line, but the grand totals are still written.
    EXPECT_EQ(Lines(empty, u"#O#"_s), QStringList{Totals("Grand Totals:", u'>', 0, 0)});
}

KESTRO_ALL_BACKENDS(TrainingReportTest);

// ---- the qualifications report ---------------------------------------------------------------

class QualificationsReportTest : public TrainingReportsTest {
protected:
    void SetUp() override
    {
        TrainingReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddQualificationCodes();
        AddQualification(1, u"DEG"_s, u"MATHS"_s, "2023-06-01", u"2:1"_s, u"Leeds Uni"_s, u"First\r\n\r\nThird"_s);
        AddQualification(1, u"GCSE"_s, u"ART"_s, "2023-09-01", u"A"_s, u"School"_s);
        // Grade C and this date are expected nowhere in the default range, so a start date off by
        // one day would show up as an extra row for Ash.
        AddQualification(1, u"GCSE"_s, u"MATHS"_s, "2023-03-15", u"C"_s); // the day before the range
        AddQualification(2, u"DEG"_s, u"ART"_s, "2023-07-01", Null());    // a leaver
        // Without a qualification code the row must still be listed, with an empty cell, which
        // would fail if the report dropped rows that have no matching code.
        AddQualification(3, Null(), u"MATHS"_s, "2023-08-01", u"B"_s);
        AddQualification(4, u"DEG"_s, u"ART"_s, "2024-03-15", Null()); // on the last day
    }
    static QStringList AshRows()
    {
        // Newest first here, unlike the training report, so GCSE of September leads and DEG of
        // June is the repeated row. The empty middle line of the notes keeps a row of its own.
        return {u"~1|Ash,Ann|GCSE|ART|01/09/2023|A|School|"_s,
                Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|DEG|MATHS|01/06/2023|2:1|Leeds Uni|"_s), u"|^First|"_s, u"|^|"_s,
                u"|^Third|"_s};
    }
    static inline const QString kBell = u"~2|Bell,Ann|DEG|ART|01/07/2023|||"_s;
    static inline const QString kCole = u"~3|Cole,Ann||MATHS|01/08/2023|B||"_s;
    static inline const QString kDunn = u"~4|Dunn,Ann|DEG|ART|15/03/2024|||"_s;
};

TEST_P(QualificationsReportTest, RowsFollowTheCriteria)
{
    // Bell appears only once leavers are ticked. When DEG is chosen, Ash's GCSE row falls away and
    // the DEG row becomes the first, so it is written out with plain id and name instead of being
    // taken from AshRows.
    RunCases<CRepQualifications>({
        {"as opened: current staff", nullptr, AshRows() + QStringList{kCole, kDunn}},
        {"with leavers", [](CRepQualifications& v) { v.CheckDlgButton(CRepQualifications::IDC_QUAL_LEAVERS, 1); },
         AshRows() + QStringList{kBell, kCole, kDunn}},
        {"one qualification",
         [](CRepQualifications& v) { Choose(v, CRepQualifications::IDC_QUAL_CODE, u"DEG"_s); },
         {u"~1|Ash,Ann|DEG|MATHS|01/06/2023|2:1|Leeds Uni|"_s, u"|^First|"_s, u"|^|"_s, u"|^Third|"_s, kDunn}},
        {"one subject",
         [](CRepQualifications& v) { Choose(v, CRepQualifications::IDC_QUAL_SUBJECT, u"ART"_s); },
         {AshRows()[0], kDunn}},
        {"one department", [](CRepQualifications& v) { Choose(v, CReportView::IDC_DEPT, u"D2"_s); }, {kDunn}},
        {"<<BLANK>> department", [](CRepQualifications& v) { Choose(v, CReportView::IDC_DEPT, kBlankChoice); }, {kCole}},
    });
}

TEST_P(QualificationsReportTest, TheOpenEmployeeAloneLeaverOrNot)
{
    // Employee 2 is the leaver: opened directly, Bell is reported without the leavers box being
    // ticked.
    const struct {
        long employee;
        QStringList rows;
    } cases[] = {
        {1, AshRows()},
        {2, {kBell}},
    };
    for (const auto& c : cases) {
        // The id has to be in place before the view is built and opened, as it makes the view
        // start on the open employee with the department list disabled.
        ViewParams().SetRecordId(c.employee);
        CRepQualifications view;
        view.OnInitialUpdate();
        EXPECT_TRUE(view.IsChecked(CRepQualifications::IDC_QUAL_CURRENT));
        EXPECT_FALSE(view.GetDlgItem(CReportView::IDC_DEPT)->isEnabled());
        // The department shown plays no part for the open employee.
        Choose(view, CReportView::IDC_DEPT, u"D2"_s);
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view), c.rows) << c.employee;
        EXPECT_TRUE(view.GetReportText().contains(u"\n#T#Qualifications Report\n#T#Employee: "_s + QString::number(c.employee)))
            << view.GetReportText().toStdString();
    }
    // The report for one employee has a third title line naming the employee and no department or
    // location criteria. The paging test counts on this layout of three titles and four criteria.
    ViewParams().SetRecordId(1);
    CRepQualifications view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.GetDlgItemText(CRepQualifications::IDC_QUAL_NAME), u"1 - Ash, Ann"_s);
    ASSERT_TRUE(Preview(view));
    EXPECT_TRUE(
        view.GetReportText().startsWith(u"#T#Kestro 100% Test Ltd\n#T#Qualifications Report\n#T#Employee: 1 - Ash, Ann\n\n"
                                        "#E#Qualification: <<ALL>>\n#E#Subject: <<ALL>>\n#E#Start Date: 16/03/2023\n"
                                        "#E#End Date: 15/03/2024\n\n#C#Employee ID,"_s))
        << view.GetReportText().toStdString();

    // From the main menu: nobody to report on alone.
    ViewParams().SetRecordId(0);
    // With no record id the choice of the open employee is disabled, the selection by criteria is
    // ticked instead and the name reads None.
    CRepQualifications menu;
    menu.OnInitialUpdate();
    EXPECT_FALSE(menu.GetDlgItem(CRepQualifications::IDC_QUAL_CURRENT)->isEnabled());
    EXPECT_TRUE(menu.IsChecked(CRepQualifications::IDC_QUAL_BY));
    EXPECT_EQ(menu.GetDlgItemText(CRepQualifications::IDC_QUAL_NAME), u"None"_s);
}

TEST_P(QualificationsReportTest, BothDatesAreRequired)
{
    // The message recorder has to exist before the command that raises the message. Unlike the
    // training report, where blank dates open the range, a blank start date here stops the
    // preview, so the host must count none.
    ScriptedMessages messages;
    CRepQualifications view;
    view.OnInitialUpdate();
    view.SetDlgItemText(CReportView::IDC_START, QString());
    view.DoCommand(CBaseView::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(messages.Texts(), QStringList{u"Invalid date."_s});
    EXPECT_EQ(m_host.previews, 0);
}

TEST_P(QualificationsReportTest, LaterPagesCountTheirRepeatedHeader)
{
    // These 30 rows and Dunn's own of 15/03/2024 make 31, all within the default range. The
    // temporary byte array behind constData() lives until the call ends, and the helper turns the
    // text into a QString before then.
    for (int i = 0; i < 30; ++i)
        AddQualification(4, u"GCSE"_s, u"ART"_s, QString::asprintf("2023-04-%02d", i + 1).toLatin1().constData(), u"A"_s);
    ViewParams().SetRecordId(4);
    CRepQualifications view;
    view.OnInitialUpdate();
    // A page takes rows while the used height and four footer lines fit.
    const int page = 2 * T + 23 * L;
    ASSERT_TRUE(Preview(view, page));
    const int first = 3 * T + 4 * E + 2 * L + L; // three titles, four criteria, two blank lines, the heading
    const int later = 2 * T + 3 * L + L;         // two titles, three blank lines, the heading
    // The +1 is there because the height is tested before a row is placed, so a row that starts
    // exactly at the limit still goes in. For a later page the 2 * T cancels and (23 - 4 - 4) * L
    // / L + 1 gives 16 rows.
    const int firstRows = (page - 4 * L - first) / L + 1;
    const int laterRows = (page - 4 * L - later) / L + 1;
    const QList<QStringList> pages = PageLines(view);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].size(), firstRows);
    EXPECT_EQ(pages[1].size(), laterRows);
    // Whatever the first two pages did not take, so no row may be lost or printed twice at a page
    // break.
    EXPECT_EQ(pages[2].size(), 31 - firstRows - laterRows);
    // The second page repeats only the two general titles and the column heading; the employee
    // title and the criteria are left out, with three blank lines before the heading.
    EXPECT_TRUE(view.GetReportText().split(u"\f\n"_s)[1].startsWith(
        u"#T#Kestro 100% Test Ltd\n#T#Qualifications Report\n\n\n\n#C#Employee ID,"_s));
    // The repeated employee keeps its marker on the first line of a new page.
    EXPECT_TRUE(pages[1][0].startsWith(Repeated(u"~4|"_s)));
}

KESTRO_ALL_BACKENDS(QualificationsReportTest);

// ---- the skills matching report ------------------------------------------------------------------

class SkillsMatchingReportTest : public TrainingReportsTest {
protected:
    void SetUp() override
    {
        TrainingReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddQualificationCodes();
        // Ash alone meets both DEG, MATHS, A and GCSE, ART, B. Cole supplies the blank grade, and
        // Dunn's second row has no qualification code, so it shows what is listed for an employee
        // found through another row.
        AddQualification(1, u"DEG"_s, u"MATHS"_s, "2020-06-01", u"A"_s);
        AddQualification(1, u"GCSE"_s, u"ART"_s, "2021-09-01", u"B"_s);
        AddQualification(2, u"DEG"_s, u"MATHS"_s, "2020-06-01", u"A"_s); // a leaver
        AddQualification(3, u"GCSE"_s, u"ART"_s, "2019-01-01", Null());
        AddQualification(4, u"DEG"_s, u"ART"_s, "2022-01-01", u"A"_s);
        AddQualification(4, Null(), u"MATHS"_s, "2018-01-01", u"B"_s);
    }
    // Adds requirements as the user does: the three lists chosen, then Add.
    static std::function<void(CRepSkillsMatching&)> Require(const QString& combine, const QList<QStringList>& requirements)
    {
        // Capturing by copy matters: the arguments are references, often to temporaries in a table
        // of cases, and the returned function runs after they are gone. A requirement must hold
        // three entries in the order qualification, subject, grade.
        return [=](CRepSkillsMatching& v) {
            Choose(v, CRepSkillsMatching::IDC_SKILLS_AND_OR, combine);
            for (const QStringList& r : requirements) {
                Choose(v, CRepSkillsMatching::IDC_SKILLS_QUAL, r[0]);
                Choose(v, CRepSkillsMatching::IDC_SKILLS_SUBJECT, r[1]);
                Choose(v, CRepSkillsMatching::IDC_SKILLS_GRADE, r[2]);
                v.OnAdd();
            }
        };
    }
    // Newest first, and the date comes before the codes, unlike in the qualifications report.
    static inline const QStringList kAsh{u"~1|Ash,Ann|01/09/2021|GCSE|ART|B|"_s,
                                         Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|01/06/2020|DEG|MATHS|A|"_s)};
    static inline const QString kCole = u"~3|Cole,Ann|01/01/2019|GCSE|ART||"_s;
    static inline const QStringList kDunn{u"~4|Dunn,Ann|01/01/2022|DEG|ART|A|"_s,
                                          Repeated(u"~4|"_s) + Repeated(u"Dunn,Ann|01/01/2018||MATHS|B|"_s)};
};

TEST_P(SkillsMatchingReportTest, EmployeesWhoMeetTheRequirements)
{
    const QString all = kAllChoice;
    // The rows start with the requirements, the last one added on top, followed by the employees
    // found. An employee who qualifies is listed with every qualification held: asking for ART in
    // D2 also brings Dunn's MATHS row. The count is of employees, not rows, so three employees
    // with five rows give 3. Under OR, Ash and Dunn meet DEG with grade A and Cole meets the blank
    // grade; Bell, a leaver, is not counted although DEG with A would fit.
    const struct {
        const char* name;
        std::function<void(CRepSkillsMatching&)> form;
        QStringList rows;
        int count;
    } cases[] = {
        {"no requirement: no query", nullptr, {}, 0},
        {"anything at all: any row with both codes", Require(u"AND"_s, {{all, all, all}}),
         QStringList{u"<<ALL>>|<<ALL>>|<<ALL>>|"_s} + kAsh + QStringList{kCole} + kDunn, 3},
        {"both of two, newest first", Require(u"AND"_s, {{u"DEG"_s, u"MATHS"_s, u"A"_s}, {u"GCSE"_s, u"ART"_s, u"B"_s}}),
         QStringList{u"GCSE|ART|B|"_s, u"DEG|MATHS|A|"_s} + kAsh, 1},
        {"either of two", Require(u"OR"_s, {{u"DEG"_s, all, u"A"_s}, {u"GCSE"_s, u"ART"_s, kBlankChoice}}),
         QStringList{u"GCSE|ART|<<BLANK>>|"_s, u"DEG|<<ALL>>|A|"_s} + kAsh + QStringList{kCole} + kDunn, 3},
        {"another grade does not do", Require(u"AND"_s, {{u"DEG"_s, u"MATHS"_s, u"B"_s}}), QStringList{u"DEG|MATHS|B|"_s}, 0},
        {"a blank grade only by a blank grade", Require(u"AND"_s, {{all, all, kBlankChoice}}),
         QStringList{u"<<ALL>>|<<ALL>>|<<BLANK>>|"_s, kCole}, 1},
        {"one department",
         [&](CRepSkillsMatching& v) {
             Require(u"AND"_s, {{all, u"ART"_s, all}})(v);
             Choose(v, CReportView::IDC_DEPT, u"D2"_s);
         },
         QStringList{u"<<ALL>>|ART|<<ALL>>|"_s} + kDunn, 1},
    };
    for (const auto& c : cases) {
        CRepSkillsMatching view;
        view.OnInitialUpdate();
        // A case made with nullptr holds an empty std::function, and calling that would throw.
        if (c.form)
            c.form(view);
        ASSERT_TRUE(Preview(view)) << c.name;
        EXPECT_EQ(Lines(view), c.rows) << c.name << "\n" << view.GetReportText().toStdString();
        EXPECT_EQ(Lines(view, u"#Z#"_s), QStringList{u"Number of Employees:|%1|||"_s.arg(c.count)}) << c.name;
    }
}

TEST_P(SkillsMatchingReportTest, HeaderAndSecondHeading)
{
    CRepSkillsMatching view;
    view.OnInitialUpdate();
    Require(u"OR"_s, {{u"DEG"_s, u"MATHS"_s, u"A"_s}})(view);
    ASSERT_TRUE(Preview(view));
    // Requirements and employees are two tables with headings of their own, yet both use #L# rows,
    // which is why Lines returns them as one list in the tests above.
    EXPECT_TRUE(view.GetReportText().startsWith(
        u"#T#Kestro 100% Test Ltd\n#T#Skills Matching Report\n\n#E#Department: <<ALL>>\n#E#Location: <<ALL>>\n"
        "#E#Selection Criteria: At least one of the following\n\n#C#Qualification                                          ,"
        "Subject                                                ,Grade                     ,\n#L#DEG|MATHS|A|\n\n"
        "#C#Employee ID,Employee Name                     ,Date Passed,Qualification                                     ,"
        "Subject                                           ,Grade     ,\n#L#~1|"_s))
        << view.GetReportText().toStdString();
    EXPECT_TRUE(view.GetReportText().endsWith(u"\n\n#Z#Number of Employees:|1|||\n"_s)) << view.GetReportText().toStdString();
}

TEST_P(SkillsMatchingReportTest, AddingAndRemovingRequirements)
{
    ScriptedMessages messages;
    CRepSkillsMatching view;
    view.OnInitialUpdate();
    CListCtrlEX* list = view.Requirements();
    ASSERT_NE(list, nullptr);
    QWidget* remove = view.GetDlgItem(CRepSkillsMatching::IDC_SKILLS_REMOVE);
    EXPECT_FALSE(remove->isEnabled());
    // The second requirement equals the first and is refused with a message. The third differs in
    // the grade alone and is accepted, so two lines remain, with the newest, grade B, at index 0.
    Require(u"AND"_s, {{u"DEG"_s, u"MATHS"_s, u"A"_s}, {u"DEG"_s, u"MATHS"_s, u"A"_s}, {u"DEG"_s, u"MATHS"_s, u"B"_s}})(view);
    EXPECT_EQ(messages.Texts(), QStringList{u"Entry already exists."_s});
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 2), u"B"_s);
    EXPECT_TRUE(remove->isEnabled());

    // An answer of 0 means that no question is expected, only a notice. The steps build on each
    // other: the refusal keeps both lines, and the two confirmed deletions then take the list from
    // 2 to 1 to 0.
    const struct {
        int selected;
        int answer;
        QString message;
        int rowsAfter;
    } steps[] = {
        {-1, 0, u"Please select a line."_s, 2},
        {0, IDNO, u"Are you sure you want to delete this item?"_s, 2},
        {0, IDYES, u"Are you sure you want to delete this item?"_s, 1},
        {0, IDYES, u"Are you sure you want to delete this item?"_s, 0},
    };
    for (const auto& s : steps) {
        // A recorder for one step, so that its texts can be compared with that step's single
        // message.
        ScriptedMessages step;
        if (s.answer)
            step.Answer(s.answer);
        if (s.selected >= 0)
            list->SelectItem(s.selected);
        else
            list->clearSelection();
        view.OnRemove();
        EXPECT_EQ(step.Texts(), QStringList{s.message});
        EXPECT_EQ(list->GetItemCount(), s.rowsAfter);
    }
    // The last line is gone, so the button must be disabled again, as it was before the first
    // requirement.
    EXPECT_FALSE(remove->isEnabled());
}

KESTRO_ALL_BACKENDS(SkillsMatchingReportTest);

// ---- access ------------------------------------------------------------------------------------

TEST_P(TrainingReportsTest, ARestrictedUserSeesOnlyTheirEmployees)
{
    AddQualificationCodes();
    Exec(u"INSERT INTO [v-courses] ([keyfield], [description]) VALUES ('FA', 'First Aid')"_s);
    // The three employees get the same records, so the rows that come back differ only by who may
    // be seen. Everything is inserted before the restricted user signs on.
    for (long id : {1, 3, 4}) {
        AddTraining(id, "2023-06-01", u"FA"_s, 1, 10, 0);
        AddQualification(id, u"DEG"_s, u"ART"_s, "2023-06-01", u"A"_s);
    }
    // The user is given department D2, where Dunn is, so Ash and Cole must vanish from rows,
    // totals and counts alike.
    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    SignOn(u"RU"_s);
    {
        CRepTrain view;
        view.OnInitialUpdate();
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view), QStringList{u"~4|Dunn,Ann|FA|First Aid|01/06/2023|~1.00|~10.00|~0.00|~10.00|"_s});
        EXPECT_EQ(Lines(view, u"#O#"_s).size(), 2); // Dunn's sub-totals and the grand totals
        // A grand total of 10 rather than 30 shows that the amounts of hidden employees are not
        // added in.
        EXPECT_TRUE(Lines(view, u"#O#"_s).last().contains(ReportMoney(10, EMoneySign::With)));
    }
    {
        CRepQualifications view;
        view.OnInitialUpdate();
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view), QStringList{u"~4|Dunn,Ann|DEG|ART|01/06/2023|A||"_s});
    }
    {
        // Opened for an employee the user may not see: not named, not listed.
        ViewParams().SetRecordId(1);
        CRepQualifications view;
        view.OnInitialUpdate();
        EXPECT_EQ(view.GetDlgItemText(CRepQualifications::IDC_QUAL_NAME), QString());
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view), QStringList());
        EXPECT_FALSE(view.GetReportText().contains(u"Ash"_s));
        // Back to zero so that the next view does not open with Ash's id; TearDown would come too
        // late for that.
        ViewParams().SetRecordId(0);
    }
    {
        CRepSkillsMatching view;
        view.OnInitialUpdate();
        // Adding without choosing anything gives a requirement of three <<ALL>> cells, which Ash
        // and Cole would meet as well, so the count of 1 comes from the user's access alone.
        view.OnAdd();
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view), (QStringList{u"<<ALL>>|<<ALL>>|<<ALL>>|"_s, u"~4|Dunn,Ann|01/06/2023|DEG|ART|A|"_s}));
        EXPECT_EQ(Lines(view, u"#Z#"_s), QStringList{u"Number of Employees:|1|||"_s});
    }
}

KESTRO_ALL_BACKENDS(TrainingReportsTest);
