/*
 * Runs the training history and catalogue reports on a small company and compares the text they
 * produce, row by row, with what is expected. The shared fixture only adds helpers for inserting
 * records; the catalogue and training fixtures build their own data on top of it, and the access
 * test adds its own. A view is opened with OnInitialUpdate, its controls are changed, and Preview
 * then builds the report that Lines, GetReportText and Exported read. Rows, total lines and
 * headings are told apart by their tags, such as #O# for totals and #E# for criteria. The rights
 * of the signed-on user decide which records reach both the rows and the totals.
 */
#include "training/TrainingCatalogueReports.h"
#include "training/TrainingReport.h"

#include "employee/EmpWindowRules.h"
#include "framework/ListCtrlEX.h"
#include "framework/ShellContext.h"
#include "reportengine/ReportPieces.h"
#include "testsupport/reports/ReportsTest.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

// The training history and catalogue reports on one small company: two departments, a
// leaver, an employee without a department, the catalogue and training records.
class TrainingHistoryReportsTest : public SmallCompanyReportsTest {
protected:
    void AddStandardCourse(const QString& code, const QString& description, bool internal, const QVariant& provider, bool inUse)
    {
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
        Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description]) VALUES (?, ?, ?)"_s,
             {qlonglong(id), code, description});
    }
    void AddTraining(long id, const char* date, const QString& course, double days, double cost, double expenses,
                     const QString& notes = {})
    {
        Exec(u"INSERT INTO [e-training] ([empid], [CourseDate], [CourseCode], [DurationDays], [Cost], [Expenses], [Notes]) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
             {qlonglong(id), QString::fromLatin1(date), course, days, cost, expenses, OrNull(notes)});
    }
};

// ---- the standard catalogue ------------------------------------------------------------------

class TrainingCatalogueReportsTest : public TrainingHistoryReportsTest {
protected:
    void SetUp() override
    {
        TrainingHistoryReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddStandardCourse(u"FA"_s, u"First Aid"_s, true, u"In-house"_s, true);
        AddStandardCourse(u"MH"_s, u"Manual Handling"_s, false, u"Acme"_s, true);
        AddStandardCourse(u"OLD"_s, u"Old Course"_s, true, u"Acme"_s, false);
        // A course without a provider prints an empty cell, as in "QU'O|Quoted|External||".
        AddStandardCourse(u"QU'O"_s, u"Quoted"_s, false, Null(), true);
        AddDiariedCourse(3, u"MH"_s, u"Scheduled handling"_s);
        // The two SC runs are inserted with ID 7 before ID 5, yet "First run" is the description
        // expected. The lowest ID therefore decides, not the order of the inserts.
        AddDiariedCourse(7, u"SC"_s, u"Second run"_s);
        AddDiariedCourse(5, u"SC"_s, u"First run"_s);
        AddNeed(u"Lifting"_s, u"MH"_s, true);   // the standard course's description wins
        AddNeed(u"Quotes"_s, u"QU'O"_s, true);  // a code with a quote still finds its course
        AddNeed(u"Retired"_s, u"OLD"_s, true);  // a course no longer in use still names it
        AddNeed(u"Safety"_s, u""_s, true);      // no course
        AddNeed(u"Scheduled"_s, u"SC"_s, true); // only scheduled: the first one entered
        AddNeed(u"Unknown"_s, u"XX"_s, true);   // no course of that code at all
        AddNeed(u"Zapped"_s, u"FA"_s, false);
    }
};

TEST_P(TrainingCatalogueReportsTest, StandardCoursesInUseOrAll)
{
    // Ticking the box does two things: it lets OLD in, and it adds a last column that says Yes or
    // No for every course. That is why the rows of the other courses change as well.
    const auto all = [](CRepStandardCourses& v) { v.CheckDlgButton(CRepStandardCourses::IDC_CATALOGUE_NOT_IN_USE, 1); };
    RunCases<CRepStandardCourses>({
        {"as opened: in use only",
         nullptr,
         {u"FA|First Aid|Internal|In-house|"_s, u"MH|Manual Handling|External|Acme|"_s, u"QU'O|Quoted|External||"_s}},
        {"not in use included",
         all,
         {u"FA|First Aid|Internal|In-house|Yes|"_s, u"MH|Manual Handling|External|Acme|Yes|"_s,
          u"OLD|Old Course|Internal|Acme|No|"_s, u"QU'O|Quoted|External||Yes|"_s}},
    });
    // A second view is opened to look at the box before anything touches it, and then at the
    // headings. The criteria line and the "In Use" column belong to the ticked box; the spaces in
    // the headings are the column widths and part of the expected text.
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
    // The rows come in order of the need's name. A need keeps its course code even when no
    // description can be found, as with "Unknown|XX||", while a need without a course leaves both
    // cells empty.
    const QStringList inUse{u"Lifting|MH|Manual Handling|"_s, u"Quotes|QU'O|Quoted|"_s,
                            u"Retired|OLD|Old Course|"_s,     u"Safety|||"_s,
                            u"Scheduled|SC|First run|"_s,     u"Unknown|XX||"_s};
    QStringList all;
    // With unused needs included, the same six rows gain a "Yes" cell, and Zapped, last by name,
    // follows with "No".
    for (const QString& row : inUse)
        all << row + u"Yes|"_s;
    all << u"Zapped|FA|First Aid|No|"_s;
    RunCases<CRepStandardTrainingNeeds>({
        {"as opened: in use only", nullptr, inUse},
        {"not in use included",
         [](CRepStandardTrainingNeeds& v) { v.CheckDlgButton(CRepStandardTrainingNeeds::IDC_CATALOGUE_NOT_IN_USE, 1); }, all},
    });
    // With the box unticked there is no criteria line, but the blank lines before and after its
    // place remain, hence three line breaks between the title and the column headings.
    CRepStandardTrainingNeeds view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    EXPECT_TRUE(
        view.GetReportText().startsWith(u"#T#Kestro 100% Test Ltd\n#T#Standard Training Needs Report\n\n\n#C#Training Need"_s))
        << view.GetReportText().toStdString();
}

KESTRO_ALL_BACKENDS(TrainingCatalogueReportsTest);

// ---- the training report -------------------------------------------------------------------------

class TrainingReportTest : public TrainingHistoryReportsTest {
protected:
    void SetUp() override
    {
        TrainingHistoryReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The training report takes its descriptions from this table, not from the standard
        // catalogue. ZZ is left out on purpose, so its record must still be listed, with an empty
        // description. The doubled quote is SQL's way of writing QU'O.
        Exec(u"INSERT INTO [v-courses] ([keyfield], [description]) VALUES ('FA', 'First Aid'), ('MH', 'Manual Handling'), "
             "('QU''O', 'Quoted')"_s);
        // The report opens on 16/03/2023 to 15/03/2024, both days included, and the records below
        // are placed around those limits. In that range employee 1 costs 100 + 50 + 10 = 160 with
        // expenses of 20 + 0 + 5 = 25, the figures the subtotals are checked against.
        AddTraining(1, "2023-06-01", u"FA"_s, 1.5, 100, 20, u"Line one\r\nLine two"_s);
        AddTraining(1, "2023-09-01", u"MH"_s, 1, 50, 0);
        AddTraining(1, "2024-03-15", u"ZZ"_s, 0.5, 10, 5); // on the last day; no such course
        AddTraining(1, "2023-03-15", u"FA"_s, 1, 1, 1);    // the day before the range
        AddTraining(2, "2023-07-01", u"FA"_s, 1, 70, 0);   // a leaver
        AddTraining(3, "2023-07-01", u"MH"_s, 2, 30, 0);
        AddTraining(4, "2023-08-01", u"QU'O"_s, 1, 40, 10);
    }
    // Builds a row of employee 1 that is not the first in the list. Its number and name pass
    // through Repeated, because the preview shows them only on the employee's first row; the
    // remaining cells are given as they stand.
    static QString Ash(const char* cells) { return Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|"_s + QString::fromLatin1(cells)); }
    static QStringList AshRows()
    {
        // The two lines of the note become two rows of their own below the record they belong to.
        // That makes five entries for three records, so indexes 3 and 4 are the MH and ZZ rows.
        return {u"~1|Ash,Ann|FA|First Aid|01/06/2023|~1.50|~100.00|~20.00|~120.00|"_s, u"|^Line one|"_s, u"|^Line two|"_s,
                Ash("MH|Manual Handling|01/09/2023|~1.00|~50.00|~0.00|~50.00|"),
                Ash("ZZ||15/03/2024|~0.50|~10.00|~5.00|~15.00|")};
    }
    // Employees 3 and 4 have one record each, so their rows are always first rows and can be
    // shared by several cases. Employee 3 is the one without a department.
    static inline const QString kCole = u"~3|Cole,Ann|MH|Manual Handling|01/07/2023|~2.00|~30.00|~0.00|~30.00|"_s;
    static inline const QString kDunn = u"~4|Dunn,Ann|QU'O|Quoted|01/08/2023|~1.00|~40.00|~10.00|~50.00|"_s;
    // Builds a totals line in the columns of the report: four empty cells, the caption under the
    // course date, an empty duration, then cost, expenses and their sum. Totals("Subtotals:", '<',
    // 160, 25) therefore ends in 160, 25 and 185 as money. The mark differs between subtotals and
    // grand totals.
    static QString Totals(const char* caption, QChar mark, double cost, double expenses)
    {
        return u"||||"_s + QString::fromLatin1(caption) + u"||"_s + mark + ReportMoney(cost, EMoneySign::With) + u'|' + mark
            + ReportMoney(expenses, EMoneySign::With) + u'|' + mark + ReportMoney(cost + expenses, EMoneySign::With) + u'|';
    }
};

TEST_P(TrainingReportTest, RowsFollowTheCriteria)
{
    // Filtering can change which row is an employee's first. With MH alone, Ash's MH row opens the
    // group and shows the number and name in full, so it is written out here instead of being
    // taken from AshRows.
    RunCases<CRepTrain>({
        {"as opened: current staff, the year to today", nullptr, AshRows() + QStringList{kCole, kDunn}},
        {"one course",
         [](CRepTrain& v) { Choose(v, CRepTrain::IDC_TRAIN_COURSE, u"MH"_s); },
         {u"~1|Ash,Ann|MH|Manual Handling|01/09/2023|~1.00|~50.00|~0.00|~50.00|"_s, kCole}},
        {"a course code with a quote", [](CRepTrain& v) { Choose(v, CRepTrain::IDC_TRAIN_COURSE, u"QU'O"_s); }, {kDunn}},
        {"<<BLANK>> department", [](CRepTrain& v) { Choose(v, CReportView::IDC_DEPT, kBlankChoice); }, {kCole}},
        {"blank dates open the range",
         [](CRepTrain& v) {
             // Without dates the record of 15/03/2023 comes in and becomes Ash's first row. The
             // row of 1 June then turns into a repeated one, so only the last two entries of
             // AshRows can be used again.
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
    // One subtotal line per listed employee, in the order of the rows, then the grand totals: 160
    // + 30 + 40 = 230 and 25 + 0 + 10 = 35. The leaver's 70 is in neither.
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
    // QStringList's contains compares whole entries, so these checks also prove that the preview's
    // marks and the closing bar are absent. The MH row is a repeated one in the preview, yet it
    // carries "1|Ash,Ann" here.
    EXPECT_TRUE(exported.contains(u"||||Subtotals:||160.00|25.00|185.00"_s)) << exported.join(u'\n').toStdString();
    EXPECT_TRUE(exported.contains(u"||||Grand Totals:||230.00|35.00|265.00"_s)) << exported.join(u'\n').toStdString();
    EXPECT_TRUE(exported.contains(u"1|Ash,Ann|MH|Manual Handling|01/09/2023|1.00|50.00|0.00|50.00"_s))
        << exported.join(u'\n').toStdString();

    // Nothing in the range: the grand totals alone, at zero.
    CRepTrain empty;
    empty.OnInitialUpdate();
    empty.SetDlgItemText(CReportView::IDC_END, u"01/01/2000"_s);
    empty.SetDlgItemText(CReportView::IDC_START, u"01/01/1999"_s);
    ASSERT_TRUE(Preview(empty));
    EXPECT_EQ(Lines(empty), QStringList());
    // No employee means no subtotal line, but the grand totals line is still printed.
    EXPECT_EQ(Lines(empty, u"#O#"_s), QStringList{Totals("Grand Totals:", u'>', 0, 0)});
}

KESTRO_ALL_BACKENDS(TrainingReportTest);

// ---- access ------------------------------------------------------------------------------------

TEST_P(TrainingHistoryReportsTest, ARestrictedUserSeesOnlyTheirEmployees)
{
    Exec(u"INSERT INTO [v-courses] ([keyfield], [description]) VALUES ('FA', 'First Aid')"_s);
    // The plain fixture holds no training, so three employees get the same record and only their
    // departments tell them apart.
    for (long id : {1, 3, 4}) {
        AddTraining(id, "2023-06-01", u"FA"_s, 1, 10, 0);
    }
    // Access to D2 in any location leaves Dunn alone. Cole, who has no department, is not visible
    // to this user either.
    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    SignOn(u"RU"_s);
    {
        CRepTrain view;
        view.OnInitialUpdate();
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view), QStringList{u"~4|Dunn,Ann|FA|First Aid|01/06/2023|~1.00|~10.00|~0.00|~10.00|"_s});
        EXPECT_EQ(Lines(view, u"#O#"_s).size(), 2); // Dunn's sub-totals and the grand totals
        // The grand total must be Dunn's 10 and not the 30 that all three records would give.
        EXPECT_TRUE(Lines(view, u"#O#"_s).last().contains(ReportMoney(10, EMoneySign::With)));
    }
}

// A profile that hides the employee's training tab, or shows names only, gets no training
// record in the report, nor its costs in the totals.
TEST_P(TrainingReportTest, AProfileHidingTheTrainingTabGetsNoRecord)
{
    const char* const hiding[] = {EmpPageSpecOf(EEmpPage::Training).profileColumn, "Total"};
    for (const char* column : hiding) {
        // A separate user is made for each column, named from its first letters, so "Total" gives
        // HTOT. The two profiles therefore never mix.
        const QString initials = u"H"_s + QString::fromLatin1(column).left(3).toUpper();
        // This user may see every department and location, so an empty report can come only from
        // the one flag that is set.
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [column](CProfileSet& p) { p.SetFlag(column, 1); });
        SignOn(initials);
        CRepTrain view;
        view.OnInitialUpdate();
        ASSERT_TRUE(Preview(view)) << column;
        EXPECT_EQ(Lines(view), QStringList{}) << column;
        // 100.00 is the cost of Ash's first record, which would show up in a total if hidden
        // records were still added in.
        for (const QString& totals : Lines(view, u"#O#"_s))
            EXPECT_FALSE(totals.contains(u"100.00"_s)) << column << ": " << totals.toStdString();
    }
}

KESTRO_ALL_BACKENDS(TrainingHistoryReportsTest);
