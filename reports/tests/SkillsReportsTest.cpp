/*
 * Drives the qualifications report and the skills matching report through their forms and checks
 * the rows, headings, messages and page breaks they produce. A common fixture inserts
 * qualifications and codes, and two derived fixtures add the data for one report each. A test
 * normally sets the record id if it needs one, opens the view with OnInitialUpdate, makes its
 * choices and then previews. The record id lives outside the view, so it has to be set before the
 * view opens and carries over to the next one.
 */
#include "reports/QualificationReports.h"

#include "framework/ListCtrlEX.h"
#include "framework/ShellContext.h"
#include "reportengine/ReportPieces.h"
#include "testsupport/reports/ReportsTest.h"

using namespace Qt::StringLiterals;

// The qualifications and skills matching reports on one small company: two departments, a
// leaver, an employee without a department and their qualifications.
class SkillsReportsTest : public SmallCompanyReportsTest {
protected:
    // The qualification and the grade are variants so that a test can store NULL in them, which
    // the blank cases rely on.
    void AddQualification(long id, const QVariant& qual, const QString& subject, const char* date, const QVariant& grade,
                          const QString& establishment = {}, const QString& notes = {})
    {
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
        // Only A and B are listed as grades. The rows below also use "2:1" and "C", which the
        // reports have to cope with as stored text.
        for (const char* code : {"A", "B"})
            Exec(u"INSERT INTO [v-Grades] ([keyfield]) VALUES (?)"_s, {QString::fromLatin1(code)});
    }

    // The lines of each page of the report written last.
    static QList<QStringList> PageLines(const CBaseView& view)
    {
        // Pages are separated by a form feed and a newline. A page without rows still adds an
        // empty list, so the size of the result is the number of pages. The three characters cut
        // off are the "#L#" mark.
        QList<QStringList> pages;
        for (const QString& page : view.GetReportText().split(u"\f\n"_s)) {
            QStringList lines;
            for (const QString& line : page.split(u'\n'))
                if (line.startsWith(u"#L#"_s))
                    lines << line.mid(3);
            pages << lines;
        }
        return pages;
    }
};

// ---- the qualifications report ---------------------------------------------------------------

class QualificationsReportTest : public SkillsReportsTest {
protected:
    void SetUp() override
    {
        SkillsReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddQualificationCodes();
        // The note has an empty line in the middle, which must survive as a printed line of its
        // own.
        AddQualification(1, u"DEG"_s, u"MATHS"_s, "2023-06-01", u"2:1"_s, u"Leeds Uni"_s, u"First\r\n\r\nThird"_s);
        AddQualification(1, u"GCSE"_s, u"ART"_s, "2023-09-01", u"A"_s, u"School"_s);
        AddQualification(1, u"GCSE"_s, u"MATHS"_s, "2023-03-15", u"C"_s); // the day before the range
        AddQualification(2, u"DEG"_s, u"ART"_s, "2023-07-01", Null());    // a leaver
        AddQualification(3, Null(), u"MATHS"_s, "2023-08-01", u"B"_s);
        // The end date belongs to the range, so this row is expected in the report.
        AddQualification(4, u"DEG"_s, u"ART"_s, "2024-03-15", Null()); // on the last day
    }
    // An employee's rows run from the newest date to the oldest, so September comes before June.
    // The second row for the same employee is marked as repeated, and the lines of a note follow
    // directly after the row they belong to.
    static QStringList AshRows()
    {
        return {u"~1|Ash,Ann|GCSE|ART|01/09/2023|A|School|"_s,
                Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|DEG|MATHS|01/06/2023|2:1|Leeds Uni|"_s), u"|^First|"_s, u"|^|"_s,
                u"|^Third|"_s};
    }
    static inline const QString kBell = u"~2|Bell,Ann|DEG|ART|01/07/2023|||"_s;
    // A missing qualification code leaves an empty cell and does not drop the row.
    static inline const QString kCole = u"~3|Cole,Ann||MATHS|01/08/2023|B||"_s;
    static inline const QString kDunn = u"~4|Dunn,Ann|DEG|ART|15/03/2024|||"_s;
};

TEST_P(QualificationsReportTest, RowsFollowTheCriteria)
{
    // With DEG chosen, Ash has a single row left. It is then the first for that employee and is
    // expected without the repeated mark, but its note still follows it.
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
    // Bell is a leaver and still appears, although the box for leavers is not ticked: the open
    // employee is reported on regardless of that.
    const struct {
        long employee;
        QStringList rows;
    } cases[] = {
        {1, AshRows()},
        {2, {kBell}},
    };
    for (const auto& c : cases) {
        // The view picks up the employee when it opens, so the id must be in place before
        // OnInitialUpdate.
        ViewParams().SetRecordId(c.employee);
        CRepQualifications view;
        view.OnInitialUpdate();
        EXPECT_TRUE(view.IsChecked(CRepQualifications::IDC_QUAL_CURRENT));
        EXPECT_FALSE(view.GetDlgItem(CReportView::IDC_DEPT)->isEnabled());
        // The department shown plays no part for the open employee.
        Choose(view, CReportView::IDC_DEPT, u"D2"_s);
        // Ash is not in D2, so the rows would vanish here if the choice of department still
        // counted.
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view), c.rows) << c.employee;
        EXPECT_TRUE(view.GetReportText().contains(u"\n#T#Qualifications Report\n#T#Employee: "_s + QString::number(c.employee)))
            << view.GetReportText().toStdString();
    }
    ViewParams().SetRecordId(1);
    CRepQualifications view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.GetDlgItemText(CRepQualifications::IDC_QUAL_NAME), u"1 - Ash, Ann"_s);
    ASSERT_TRUE(Preview(view));
    // The company name holds a percent sign, which must reach the title unchanged. With one
    // employee reported on, the name takes a title line and the criteria begin with the
    // qualification, without a department or location.
    EXPECT_TRUE(
        view.GetReportText().startsWith(u"#T#Kestro 100% Test Ltd\n#T#Qualifications Report\n#T#Employee: 1 - Ash, Ann\n\n"
                                        "#E#Qualification: <<ALL>>\n#E#Subject: <<ALL>>\n#E#Start Date: 16/03/2023\n"
                                        "#E#End Date: 15/03/2024\n\n#C#Employee ID,"_s))
        << view.GetReportText().toStdString();

    // From the main menu: nobody to report on alone.
    ViewParams().SetRecordId(0);
    CRepQualifications menu;
    menu.OnInitialUpdate();
    // Record id 0 stands for no open employee, so the form falls back to selection by criteria and
    // disables the other option.
    EXPECT_FALSE(menu.GetDlgItem(CRepQualifications::IDC_QUAL_CURRENT)->isEnabled());
    EXPECT_TRUE(menu.IsChecked(CRepQualifications::IDC_QUAL_BY));
    EXPECT_EQ(menu.GetDlgItemText(CRepQualifications::IDC_QUAL_NAME), u"None"_s);
}

TEST_P(QualificationsReportTest, BothDatesAreRequired)
{
    // The message catcher has to exist before the command runs, or the text would not be recorded.
    ScriptedMessages messages;
    CRepQualifications view;
    view.OnInitialUpdate();
    view.SetDlgItemText(CReportView::IDC_START, QString());
    view.DoCommand(CBaseView::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(messages.Texts(), QStringList{u"Invalid date."_s});
    // The missing date must stop the report before a preview is counted.
    EXPECT_EQ(m_host.previews, 0);
}

TEST_P(QualificationsReportTest, LaterPagesCountTheirRepeatedHeader)
{
    // Thirty April dates, which lie inside the default range, plus the row from SetUp make 31 rows
    // for employee 4. The temporary byte array behind constData lives until the call has returned,
    // so the pointer stays valid.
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
    // The room is tested before a row is added, so one more row goes in after the last exact fit;
    // hence the + 1. On a later page 23 - 4 - 4 = 15 lines are left once the titles cancel out,
    // which gives 16 rows.
    const int firstRows = (page - 4 * L - first) / L + 1;
    const int laterRows = (page - 4 * L - later) / L + 1;
    const QList<QStringList> pages = PageLines(view);
    // This has to be fatal, because the lines below index the pages directly.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].size(), firstRows);
    EXPECT_EQ(pages[1].size(), laterRows);
    EXPECT_EQ(pages[2].size(), 31 - firstRows - laterRows);
    // Later pages leave out the employee title and the criteria and put blank lines in their
    // place, which is why their header height is counted separately.
    EXPECT_TRUE(view.GetReportText().split(u"\f\n"_s)[1].startsWith(
        u"#T#Kestro 100% Test Ltd\n#T#Qualifications Report\n\n\n\n#C#Employee ID,"_s));
    // The repeated employee keeps its marker on the first line of a new page.
    EXPECT_TRUE(pages[1][0].startsWith(Repeated(u"~4|"_s)));
}

// The instantiation belongs to one fixture class, so each derived fixture needs its own line.
KESTRO_ALL_BACKENDS(QualificationsReportTest);

// ---- the skills matching report ------------------------------------------------------------------

class SkillsMatchingReportTest : public SkillsReportsTest {
protected:
    void SetUp() override
    {
        SkillsReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddQualificationCodes();
        // Ash alone holds both a DEG in MATHS and a GCSE in ART among current staff. Bell matches
        // the first of them but has left, so she must be missing from the results below.
        AddQualification(1, u"DEG"_s, u"MATHS"_s, "2020-06-01", u"A"_s);
        AddQualification(1, u"GCSE"_s, u"ART"_s, "2021-09-01", u"B"_s);
        AddQualification(2, u"DEG"_s, u"MATHS"_s, "2020-06-01", u"A"_s); // a leaver
        AddQualification(3, u"GCSE"_s, u"ART"_s, "2019-01-01", Null());
        AddQualification(4, u"DEG"_s, u"ART"_s, "2022-01-01", u"A"_s);
        // This row has no qualification code. It cannot fulfil a requirement by itself but is
        // listed once Dunn qualifies through the other row.
        AddQualification(4, Null(), u"MATHS"_s, "2018-01-01", u"B"_s);
    }
    // Adds requirements as the user does: the three lists chosen, then Add.
    static std::function<void(CRepSkillsMatching&)> Require(const QString& combine, const QList<QStringList>& requirements)
    {
        // The arguments are copied into the function, since it is called later, when the lists
        // passed in may be gone. Each requirement holds qualification, subject and grade in that
        // order.
        return [=](CRepSkillsMatching& v) {
            Choose(v, CRepSkillsMatching::IDC_SKILLS_AND_OR, combine);
            for (const QStringList& r : requirements) {
                Choose(v, CRepSkillsMatching::IDC_SKILLS_QUAL, r[0]);
                Choose(v, CRepSkillsMatching::IDC_SKILLS_SUBJECT, r[1]);
                Choose(v, CRepSkillsMatching::IDC_SKILLS_GRADE, r[2]);
                // Adding takes what the three lists show at that moment, so the choices have to
                // come first.
                v.OnAdd();
            }
        };
    }
    // The rows are ordered by date passed, newest first, not by the order in which they were
    // inserted.
    static inline const QStringList kAsh{u"~1|Ash,Ann|01/09/2021|GCSE|ART|B|"_s,
                                         Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|01/06/2020|DEG|MATHS|A|"_s)};
    static inline const QString kCole = u"~3|Cole,Ann|01/01/2019|GCSE|ART||"_s;
    static inline const QStringList kDunn{u"~4|Dunn,Ann|01/01/2022|DEG|ART|A|"_s,
                                          Repeated(u"~4|"_s) + Repeated(u"Dunn,Ann|01/01/2018||MATHS|B|"_s)};
};

// The requirements decide who is listed, not which rows: an employee who matches is printed with
// all their qualifications. The total therefore counts people, so Ash alone gives two rows and a
// count of 1.
TEST_P(SkillsMatchingReportTest, EmployeesWhoMeetTheRequirements)
{
    const QString all = kAllChoice;
    // The expected rows begin with the requirements themselves, the one added last on top. That is
    // why GCSE stands before DEG where DEG was added first.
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
             // Require only builds the function, so it is called here on the view at once, and the
             // department is chosen afterwards.
             Require(u"AND"_s, {{all, u"ART"_s, all}})(v);
             Choose(v, CReportView::IDC_DEPT, u"D2"_s);
         },
         QStringList{u"<<ALL>>|ART|<<ALL>>|"_s} + kDunn, 1},
    };
    for (const auto& c : cases) {
        CRepSkillsMatching view;
        view.OnInitialUpdate();
        // An empty std::function throws when called, so the case without a change to the form has
        // to be skipped here.
        if (c.form)
            c.form(view);
        ASSERT_TRUE(Preview(view)) << c.name;
        EXPECT_EQ(Lines(view), c.rows) << c.name << "\n" << view.GetReportText().toStdString();
        // The total is printed even when nobody matches, with a count of 0.
        EXPECT_EQ(Lines(view, u"#Z#"_s), QStringList{u"Number of Employees:|%1|||"_s.arg(c.count)}) << c.name;
    }
}

TEST_P(SkillsMatchingReportTest, HeaderAndSecondHeading)
{
    CRepSkillsMatching view;
    view.OnInitialUpdate();
    Require(u"OR"_s, {{u"DEG"_s, u"MATHS"_s, u"A"_s}})(view);
    ASSERT_TRUE(Preview(view));
    // The report has two column headings: one above the list of requirements and one above the
    // employees. The choice "OR" appears in the criteria as "At least one of the following".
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
    // its grade alone and is accepted, which leaves two entries with the newest in row 0.
    Require(u"AND"_s, {{u"DEG"_s, u"MATHS"_s, u"A"_s}, {u"DEG"_s, u"MATHS"_s, u"A"_s}, {u"DEG"_s, u"MATHS"_s, u"B"_s}})(view);
    EXPECT_EQ(messages.Texts(), QStringList{u"Entry already exists."_s});
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 2), u"B"_s);
    EXPECT_TRUE(remove->isEnabled());

    // The steps work on the same list one after the other, so their order matters: the row count
    // goes 2, 2, 1, 0. An answer of 0 means that no question is expected, just a message.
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
        // A fresh catcher for each step keeps the texts of earlier steps out of the comparison.
        ScriptedMessages step;
        if (s.answer)
            step.Answer(s.answer);
        // A selection left from an earlier step would change the outcome, so a step without one
        // clears it explicitly.
        if (s.selected >= 0)
            list->SelectItem(s.selected);
        else
            list->clearSelection();
        view.OnRemove();
        EXPECT_EQ(step.Texts(), QStringList{s.message});
        EXPECT_EQ(list->GetItemCount(), s.rowsAfter);
    }
    // With the last entry gone, the button must be disabled again, as it was when the form opened.
    EXPECT_FALSE(remove->isEnabled());
}

KESTRO_ALL_BACKENDS(SkillsMatchingReportTest);

// ---- access ------------------------------------------------------------------------------------

TEST_P(SkillsReportsTest, ARestrictedUserSeesOnlyTheirEmployees)
{
    AddQualificationCodes();
    // The three employees get the same qualification, so a difference in the results can come only
    // from what the user may see.
    for (long id : {1, 3, 4}) {
        AddQualification(id, u"DEG"_s, u"ART"_s, "2023-06-01", u"A"_s);
    }
    // The user is given D2 alone, which leaves Dunn as the one visible employee.
    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    SignOn(u"RU"_s);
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
        // Naming an employee by record id must not get round the access rule: the report is still
        // written, but without rows and without the name.
        EXPECT_EQ(Lines(view), QStringList());
        EXPECT_FALSE(view.GetReportText().contains(u"Ash"_s));
        // The id would otherwise still be set when the next view opens.
        ViewParams().SetRecordId(0);
    }
    {
        CRepSkillsMatching view;
        view.OnInitialUpdate();
        // Nothing is chosen before adding, so the requirement is <<ALL>> three times. Without an
        // entry the report would list nobody and the check would prove nothing.
        view.OnAdd();
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view), (QStringList{u"<<ALL>>|<<ALL>>|<<ALL>>|"_s, u"~4|Dunn,Ann|01/06/2023|DEG|ART|A|"_s}));
        // The total follows the same restriction as the rows and must not reveal that three people
        // match.
        EXPECT_EQ(Lines(view, u"#Z#"_s), QStringList{u"Number of Employees:|1|||"_s});
    }
}

KESTRO_ALL_BACKENDS(SkillsReportsTest);
