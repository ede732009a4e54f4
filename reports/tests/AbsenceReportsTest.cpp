/*
 * Checks four absence reports by filling a small company's database with absences, running each
 * report's form in preview and comparing the printed lines with expected text. The fixtures build
 * on one another: a shared one adds reasons, a fifth employee and the insert helper, the analysis
 * and open-ended ones add their own rows, and the summary tests reuse the analysis rows. A test
 * calls OnInitialUpdate, sets the criteria, runs Preview and then reads the text, in that order.
 * The expected figures are sums of the inserted rows, so a changed row shifts totals and shares in
 * several tests. Signing on as a restricted user comes last, as it holds for the rest of a test.
 */
#include "reports/AbsenceReports.h"

#include "testsupport/reports/ReportsTest.h"

using namespace Qt::StringLiterals;

class AbsenceReportsTest : public SmallCompanyReportsTest {
protected:
    void SetUp() override
    {
        SmallCompanyReportsTest::SetUp();
        // A skip or a failed assertion in the base SetUp returns from that function alone, so each
        // derived SetUp has to check before it touches the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(u"INSERT INTO [v-absreas] ([keyfield]) VALUES ('SICK')"_s);
        Exec(u"INSERT INTO [v-absreas] ([keyfield]) VALUES ('HOL')"_s);
        // Eyre's department is an empty string while Cole's, employee 3, is NULL. The
        // blank-department cases need both, as the reports must treat the two alike.
        AddEmployee(5, u"Eyre"_s, u""_s);
    }

    // The end date and the reason are variants so that a test can store NULL in them. Values are
    // bound, not pasted into the SQL, so a reason such as DR'S needs no doubled quote here.
    void AddAbsence(long emp, const char* from, const QVariant& to, double days, const QVariant& reason, bool open = false,
                    const QString& comments = QString())
    {
        // The cast is needed because QVariant has no constructor for long, which makes a plain
        // long ambiguous.
        Exec(u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [absreason], [OpenEnded], [comments]) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
             {qlonglong(emp), QString::fromLatin1(from), to, days, reason, open, OrNull(comments)});
    }
};

// ---- Absence Analysis -----------------------------------------------------------------------

class AbsenceAnalysisTest : public AbsenceReportsTest {
protected:
    // With the range the form opens with, 16/03/2023 to 15/03/2024, and no leavers, five of these
    // rows count: two of Ash's and one each of Cole, Dunn and Eyre. Both ends of the range are
    // included, and an absence belongs to it by its start date, so the first row stays out
    // although it ends inside.
    void SetUp() override
    {
        AbsenceReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddAbsence(1, "2023-03-15", u"2023-03-20"_s, 5, u"SICK"_s); // starts a day before the range
        AddAbsence(1, "2023-03-16", u"2023-03-20"_s, 4.5, u"SICK"_s, false, u"Flu\r\nBack Monday"_s);
        AddAbsence(1, "2024-03-15", u"2024-03-20"_s, 2, u"HOL"_s, true, QString(250, u'a')); // on the end date, open
        AddAbsence(2, "2023-05-01", u"2023-05-01"_s, 1, u"SICK"_s, false, u"one\n\ntwo"_s);
        AddAbsence(3, "2023-06-01", u"2023-06-03"_s, 3, u"HOL"_s);
        // The third decimal shows where rounding happens: the row prints as 2.13, but sums and
        // shares are worked out from 2.126.
        AddAbsence(4, "2023-07-01", u"2023-07-02"_s, 2.126, u"SICK"_s);
        AddAbsence(5, "2023-08-01", Null(), 1, u"HOL"_s);
        {
            // A row an older program kept after its employee was deleted.
            const OwnerChecksOff olderProgram(Db());
            // The day lies inside the range, so a report that counted it would print 13.63 days
            // for the company instead of 12.63. The guard lasts to the end of this block, which
            // keeps the checks on for the other inserts.
            AddAbsence(99, "2023-09-01", u"2023-09-01"_s, 1, u"SICK"_s); // nobody's
        }
    }
};

TEST_P(AbsenceAnalysisTest, RowsFollowTheCriteria)
{
    // A comment prints below its row, one line for each line of its text, and the line break
    // itself is not printed.
    const QStringList ashSick{u"~1|Ash,Ann|16/03/2023|20/03/2023|~4.50|SICK||"_s, u"|^Flu|"_s, u"|^Back Monday|"_s};
    // Ash's second row carries the repeat mark on the number and the name. An open absence prints
    // no end date, although 20/03/2024 is stored, and the comment of 250 characters wraps into
    // lines of 110, 110 and 30.
    const QStringList ashHoliday{Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|15/03/2024||~2.00|HOL|Yes|"_s),
                                 u"|^"_s + QString(110, u'a') + u'|', u"|^"_s + QString(110, u'a') + u'|',
                                 u"|^"_s + QString(30, u'a') + u'|'};
    const QString cole = u"~3|Cole,Ann|01/06/2023|03/06/2023|~3.00|HOL||"_s;
    const QString dunn = u"~4|Dunn,Ann|01/07/2023|02/07/2023|~2.13|SICK||"_s;
    // Eyre's absence has no end date but is not flagged as open, so both the end date and the Open
    // cell are empty. The Open cell follows the flag, not the missing date.
    const QString eyre = u"~5|Eyre,Ann|01/08/2023||~1.00|HOL||"_s;
    // When one reason leaves Ash a single row, that row is the first for the employee and has no
    // repeat mark, which is why the case replaces the head of ashHoliday and keeps the rest.
    RunCases<CRepAbs>({
        {"as opened", nullptr, ashSick + ashHoliday + QStringList{cole, dunn, eyre}},
        {"one reason", [](CRepAbs& v) { Choose(v, CRepAbs::IDC_REASON, u"HOL"_s); },
         QStringList{u"~1|Ash,Ann|15/03/2024||~2.00|HOL|Yes|"_s} + ashHoliday.mid(1) + QStringList{cole, eyre}},
        {"blank department: NULL and empty codes",
         [](CRepAbs& v) { Choose(v, CReportView::IDC_DEPT, kBlankChoice); },
         {cole, eyre}},
        {"with leavers, one department and reason",
         [](CRepAbs& v) {
             // Including leavers adds an eighth cell to every row, empty for Ash and Yes for Bell.
             // Bell's comment has an empty line in the middle, which is not printed.
             v.CheckDlgButton(CRepAbs::IDC_ABS_LEAVERS, 1);
             Choose(v, CReportView::IDC_DEPT, u"D1"_s);
             Choose(v, CRepAbs::IDC_REASON, u"SICK"_s);
         },
         {u"~1|Ash,Ann|16/03/2023|20/03/2023|~4.50|SICK|||"_s, u"|^Flu|"_s, u"|^Back Monday|"_s,
          u"~2|Bell,Ann|01/05/2023|01/05/2023|~1.00|SICK||Yes|"_s, u"|^one|"_s, u"|^two|"_s}},
        {"a range without absences",
         [](CRepAbs& v) {
             v.SetDlgItemText(CReportView::IDC_START, u"01/01/2020"_s);
             v.SetDlgItemText(CReportView::IDC_END, u"31/12/2020"_s);
         },
         {}},
    });
}

// A person who runs the report again and again, over one range and then another, gets each
// range's rows every time, and the server keeps no statement of the report's query: it is planned
// with each run's range, never with one plan settled on for any range.
TEST_P(AbsenceAnalysisTest, RunAgainAndAgainEachRunIsPlannedWithItsRange)
{
    // The number makes each count a different text, as in 1 > 0 and then 2 > 0, without changing
    // its result. The text itself contains e-absence, so a count that was kept would be found by
    // the next one.
    int asked = 0;
    // The statements of absences the server keeps for the connection (none but on PostgreSQL);
    // each count a text of its own, run once, so that it is never kept itself.
    const auto kept = [&] {
        if (GetParam() != TestBackend::Postgres)
            return 0;
        return Db()
            .ScalarQuery(
                u"SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE '%e-absence%' AND %1 > 0"_s.arg(++asked))
            .toInt();
    };
    // Statements may already be kept when the test starts, so the count at the end is compared
    // with this one and not with zero.
    const int before = kept();
    QStringList asOpened;
    // PostgreSQL plans the first five executions of a prepared statement with their values and may
    // then settle on one general plan; eight runs go past that point. Even runs use the opening
    // range and odd runs the year 2020, which has no absences.
    for (int run = 0; run < 8; ++run) {
        CRepAbs view;
        view.OnInitialUpdate();
        if (run % 2 == 1) {
            view.SetDlgItemText(CReportView::IDC_START, u"01/01/2020"_s);
            view.SetDlgItemText(CReportView::IDC_END, u"31/12/2020"_s);
        }
        ASSERT_TRUE(Preview(view)) << "run " << run;
        if (run == 0)
            asOpened = Lines(view);
        // Run 0 is compared with itself here, so it proves nothing until its size is checked after
        // the loop.
        EXPECT_EQ(Lines(view), run % 2 == 1 ? QStringList() : asOpened) << "run " << run;
    }
    // Three lines for Ash's sickness, four for the holiday and one each for Cole, Dunn and Eyre.
    EXPECT_EQ(asOpened.size(), 10);
    EXPECT_EQ(kept(), before);
}

TEST_P(AbsenceAnalysisTest, HeadingEchoesAndExport)
{
    CRepAbs view;
    view.OnInitialUpdate();
    view.CheckDlgButton(CRepAbs::IDC_ABS_LEAVERS, 1);
    Choose(view, CRepAbs::IDC_REASON, u"SICK"_s);
    Choose(view, CReportView::IDC_DEPT, u"D1"_s);
    ASSERT_TRUE(Preview(view));
    // The criteria are echoed in a fixed order, and the leavers line comes last.
    EXPECT_EQ(Lines(view, u"#E#"_s),
              (QStringList{u"Department: D1 - Sales"_s, u"Location: <<ALL>>"_s, u"Start Date: 16/03/2023"_s,
                           u"End Date: 15/03/2024"_s, u"Reason: SICK"_s, u"Including Leavers"_s}));
    // The Leaver? column is in the heading because leavers are included in this run.
    EXPECT_EQ(Lines(view, u"#C#"_s),
              QStringList{u"Employee ID,Employee Name                    ,Start Date   ,End Date     ,Number Of Days,"
                          "Absence Reason                ,Open  ,Leaver?,"_s});
    // The same view is run a second time with new criteria, so nothing of the first run may remain
    // in the export.
    Choose(view, CReportView::IDC_DEPT, kAllChoice);
    view.CheckDlgButton(CRepAbs::IDC_ABS_LEAVERS, 0);
    Choose(view, CRepAbs::IDC_REASON, u"HOL"_s);
    // The export repeats the employee on each of their rows.
    const QStringList exported = Exported(view);
    // The row is accepted with or without a separator after its last cell. Unlike the preview, the
    // export carries no alignment mark before the numbers.
    EXPECT_TRUE(exported.contains(u"1|Ash,Ann|15/03/2024||2.00|HOL|Yes|"_s)
                || exported.contains(u"1|Ash,Ann|15/03/2024||2.00|HOL|Yes"_s))
        << exported.join(u'\n').toStdString();
}

TEST_P(AbsenceAnalysisTest, ARestrictedUserSeesOnlyTheirEmployees)
{
    // The user is granted department D2, and Dunn is the one employee there with an absence in the
    // range.
    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    SignOn(u"RU"_s);
    CRepAbs view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view), QStringList{u"~4|Dunn,Ann|01/07/2023|02/07/2023|~2.13|SICK||"_s});
}

KESTRO_ALL_BACKENDS(AbsenceAnalysisTest);

// ---- Absence Summary ------------------------------------------------------------------------

class AbsenceSummaryTest : public AbsenceAnalysisTest {
protected:
    // The report's rows, totals and bold lines in order, tags kept.
    static QStringList Body(const CBaseView& view)
    {
        QStringList out;
        // Rows, totals and bold lines are taken in one pass with their tags, so that a total
        // printed in the wrong place among the rows fails the comparison.
        for (const QString& line : view.GetReportText().split(u'\n'))
            if (line.startsWith(u"#L#"_s) || line.startsWith(u"#O#"_s) || line.startsWith(u"#B#"_s))
                out << line;
        return out;
    }
    struct SummaryCase {
        const char* name;
        std::function<void(CRepAbsenceSummary&)> form;
        QStringList body;
    };
    void RunSummaryCases(const std::vector<SummaryCase>& cases)
    {
        for (const SummaryCase& c : cases) {
            CRepAbsenceSummary view;
            view.OnInitialUpdate();
            // A case given nullptr holds an empty function, which would throw if called; it stands
            // for the form as it opens.
            if (c.form)
                c.form(view);
            // A failed assertion leaves this helper but not the test that called it, so the
            // remaining cases of the list are skipped and the test goes on.
            ASSERT_TRUE(Preview(view)) << c.name;
            EXPECT_EQ(Body(view), c.body) << c.name << "\n" << view.GetReportText().toStdString();
        }
    }
};

TEST_P(AbsenceSummaryTest, DaysByLevelAndReason)
{
    const auto dept = [](CRepAbsenceSummary& v) { v.Click(CReportView::IDC_LEVEL_DEPT); };
    const auto byReason = [](CRepAbsenceSummary& v) { v.CheckDlgButton(CRepAbsenceSummary::IDC_BREAK_DOWN, 1); };
    // The five rows add up to 4.5 + 2 + 3 + 2.126 + 1 = 12.626 days, and Bell's day makes 13.626.
    // Shares are taken from the unrounded sums: D2 has 2.126 / 12.626 = 16.84 percent, where the
    // printed figures would give 16.86. By department and reason, the lines after the last
    // sub-total sum each reason over the company.
    RunSummaryCases({
        {"company", nullptr, {u"#B#Number of Absence Days: 12.63|"_s}},
        {"company with leavers",
         [](CRepAbsenceSummary& v) { v.CheckDlgButton(CRepAbsenceSummary::IDC_SUMMARY_LEAVERS, 1); },
         {u"#B#Number of Absence Days: 13.63|"_s}},
        {"department: NULL and empty codes are one line",
         dept,
         {u"#L#<<BLANK>>|~4.00|~31.68|"_s, u"#L#D1 - Sales|~6.50|~51.48|"_s, u"#L#D2 - Stores|~2.13|~16.84|"_s,
          u"#O#Company Total|>12.63||"_s}},
        {"location",
         [](CRepAbsenceSummary& v) { v.Click(CReportView::IDC_LEVEL_LOC); },
         {u"#L#L1 - Leeds|~12.63|~100.00|"_s, u"#O#Company Total|>12.63||"_s}},
        {"company by reason", byReason, {u"#L#HOL|~6.00|~47.52|"_s, u"#L#SICK|~6.63|~52.48|"_s, u"#O#|>12.63||"_s}},
        {"department by reason",
         [&](CRepAbsenceSummary& v) {
             dept(v);
             byReason(v);
         },
         {u"#L#<<BLANK>>|HOL|~4.00|~31.68|"_s, u"#O#||<4.00|<31.68|"_s, u"#L#D1 - Sales|HOL|~2.00|~15.84|"_s,
          u"#L#"_s + kRepeat + u"D1 - Sales|SICK|~4.50|~35.64|"_s, u"#O#||<6.50|<51.48|"_s,
          u"#L#D2 - Stores|SICK|~2.13|~16.84|"_s, u"#O#||<2.13|<16.84|"_s, u"#L#HOL|~6.00|~47.52|"_s, u"#L#SICK|~6.63|~52.48|"_s,
          u"#O#|>12.63||"_s}},
    });
}

TEST_P(AbsenceSummaryTest, ZeroDaysAndARestrictedUser)
{
    // The absence lies in 2020, outside the opening range, so it does not disturb the restricted
    // cases below.
    AddAbsence(4, "2020-06-01", u"2020-06-01"_s, 0, u"SICK"_s);
    const auto range2020 = [](CRepAbsenceSummary& v) {
        v.SetDlgItemText(CReportView::IDC_START, u"01/01/2020"_s);
        v.SetDlgItemText(CReportView::IDC_END, u"31/12/2020"_s);
    };
    // Nothing to divide by: the shares print 0.00; a group of no days has no sub-total.
    RunSummaryCases({
        {"zero total by department",
         [&](CRepAbsenceSummary& v) {
             range2020(v);
             v.Click(CReportView::IDC_LEVEL_DEPT);
         },
         {u"#L#D2 - Stores|~0.00|~0.00|"_s, u"#O#Company Total|>0.00||"_s}},
        {"zero total by department and reason",
         [&](CRepAbsenceSummary& v) {
             range2020(v);
             v.Click(CReportView::IDC_LEVEL_DEPT);
             v.CheckDlgButton(CRepAbsenceSummary::IDC_BREAK_DOWN, 1);
         },
         {u"#L#D2 - Stores|SICK|~0.00|~0.00|"_s, u"#L#SICK|~0.00|~0.00|"_s, u"#O#|>0.00||"_s}},
    });
    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    SignOn(u"RU"_s);
    // Shares are of the days the user may see: D2 alone is 100 percent here, against 16.84 for an
    // unrestricted user.
    RunSummaryCases({
        {"restricted company", nullptr, {u"#B#Number of Absence Days: 2.13|"_s}},
        {"restricted department",
         [](CRepAbsenceSummary& v) { v.Click(CReportView::IDC_LEVEL_DEPT); },
         {u"#L#D2 - Stores|~2.13|~100.00|"_s, u"#O#Company Total|>2.13||"_s}},
    });
}

// A suite's instantiation also covers tests defined after it, so the by-reason test below runs on
// the same backends.
KESTRO_ALL_BACKENDS(AbsenceSummaryTest);

// ---- Absence Summary by Reason --------------------------------------------------------------

TEST_P(AbsenceSummaryTest, ByReasonDaysByLevel)
{
    const auto dept = [](CRepAbsenceSummaryReason& v) { v.Click(CRepAbsenceSummaryReason::IDC_REASON_LEVEL_DEPT); };
    // Forms and bodies are matched by position, so a form added here needs its body at the same
    // place in the next list.
    const std::vector<std::pair<const char*, std::function<void(CRepAbsenceSummaryReason&)>>> forms{
        {"company", nullptr},
        {"company with leavers",
         [](CRepAbsenceSummaryReason& v) { v.CheckDlgButton(CRepAbsenceSummaryReason::IDC_REASON_LEAVERS, 1); }},
        {"department: NULL and empty codes of a reason are one line", dept},
        {"location", [](CRepAbsenceSummaryReason& v) { v.Click(CRepAbsenceSummaryReason::IDC_REASON_LEVEL_LOC); }},
    };
    // With a level chosen, each reason lists its departments or locations and a sub-total; then
    // each department or location is summed over the reasons. D1 has 2.00 of HOL and 4.50 of SICK,
    // so 6.50 in that last part. The second row of a reason leaves the reason cell empty.
    const std::vector<QStringList> bodies{
        {u"#L#HOL|~6.00|"_s, u"#L#SICK|~6.63|"_s, u"#O#Company Total|>12.63|"_s},
        {u"#L#HOL|~6.00|"_s, u"#L#SICK|~7.63|"_s, u"#O#Company Total|>13.63|"_s},
        {u"#L#HOL|<<BLANK>>|~4.00|"_s, u"#L#|D1 - Sales|~2.00|"_s, u"#O#||<6.00|"_s, u"#L#SICK|D1 - Sales|~4.50|"_s,
         u"#L#|D2 - Stores|~2.13|"_s, u"#O#||<6.63|"_s, u"#L#<<BLANK>>|~4.00|"_s, u"#L#D1 - Sales|~6.50|"_s,
         u"#L#D2 - Stores|~2.13|"_s, u"#O#Company Total|>12.63|"_s},
        {u"#L#HOL|L1 - Leeds|~6.00|"_s, u"#O#||<6.00|"_s, u"#L#SICK|L1 - Leeds|~6.63|"_s, u"#O#||<6.63|"_s,
         u"#L#L1 - Leeds|~12.63|"_s, u"#O#Company Total|>12.63|"_s},
    };
    for (size_t i = 0; i < forms.size(); ++i) {
        CRepAbsenceSummaryReason view;
        view.OnInitialUpdate();
        if (forms[i].second)
            forms[i].second(view);
        ASSERT_TRUE(Preview(view)) << forms[i].first;
        EXPECT_EQ(Body(view), bodies[i]) << forms[i].first << "\n" << view.GetReportText().toStdString();
    }

    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    SignOn(u"RU"_s);
    CRepAbsenceSummaryReason view;
    view.OnInitialUpdate();
    dept(view);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Body(view),
              (QStringList{u"#L#SICK|D2 - Stores|~2.13|"_s, u"#O#||<2.13|"_s, u"#L#D2 - Stores|~2.13|"_s,
                           u"#O#Company Total|>2.13|"_s}));
    // The text runs across the line ends, so it also checks that the level is the last line echoed
    // and that one blank line separates it from the column heading.
    EXPECT_TRUE(view.GetReportText().contains(u"#E#Broken Down by Department\n\n#C#Reason"_s))
        << view.GetReportText().toStdString();
}

// ---- Open Ended Absences --------------------------------------------------------------------

class OpenEndedAbsencesTest : public AbsenceReportsTest {
protected:
    void SetUp() override
    {
        AbsenceReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The quote is doubled because the value stands in the SQL text; what is stored is DR'S.
        Exec(u"INSERT INTO [v-absreas] ([keyfield]) VALUES ('DR''S')"_s);
        // Ash's later absence is inserted first, while the expected rows put 2020 before 2024, so
        // the order must come from the report and not from the inserts.
        AddAbsence(1, "2024-03-01", Null(), 2, u"HOL"_s, true);
        AddAbsence(1, "2020-01-10", Null(), 12.5, u"SICK"_s, true); // long before any range
        AddAbsence(2, "2023-01-01", Null(), 3, u"SICK"_s, true);    // a leaver's
        AddAbsence(3, "2006-03-07", Null(), 1, u"SICK"_s, true);    // NULL department
        AddAbsence(4, "2024-02-01", u"2024-02-02"_s, 1, u"SICK"_s); // closed
        AddAbsence(4, "2024-02-05", Null(), 0.25, u"DR'S"_s, true);
        AddAbsence(5, "2024-01-01", Null(), 4, u"HOL"_s, true); // empty department
        {
            // A row an older program kept after its employee was deleted.
            const OwnerChecksOff olderProgram(Db());
            // If this row were counted, the opening totals would be 6 and 20.75 instead of 5 and
            // 19.75.
            AddAbsence(99, "2024-01-01", Null(), 1, u"SICK"_s, true); // nobody's
        }
    }
    struct OpenCase {
        const char* name;
        std::function<void(CRepOpenEndedAbsences&)> form;
        QStringList rows;
        QString totals;
    };
    void RunOpenCases(const std::vector<OpenCase>& cases)
    {
        for (const OpenCase& c : cases) {
            CRepOpenEndedAbsences view;
            view.OnInitialUpdate();
            if (c.form)
                c.form(view);
            ASSERT_TRUE(Preview(view)) << c.name;
            EXPECT_EQ(Lines(view), c.rows) << c.name << "\n" << view.GetReportText().toStdString();
            // Exactly one totals line is expected, even when no row matches.
            EXPECT_EQ(Lines(view, u"#O#"_s), QStringList{c.totals}) << c.name;
        }
    }
};

TEST_P(OpenEndedAbsencesTest, RowsAndTotalsFollowTheCriteria)
{
    const QString ashSick = u"~1|Ash,Ann|10/01/2020|~12.50|SICK|"_s;
    const QString ashHoliday = u"~1|Ash,Ann|01/03/2024|~2.00|HOL|"_s;
    const QString cole = u"~3|Cole,Ann|07/03/2006|~1.00|SICK|"_s;
    const QString dunn = u"~4|Dunn,Ann|05/02/2024|~0.25|DR'S|"_s;
    const QString eyre = u"~5|Eyre,Ann|01/01/2024|~4.00|HOL|"_s;
    // The Employees figure counts printed rows: Ash's two absences count twice, so four people
    // give 5. The days are 12.5 + 2 + 1 + 0.25 + 4 = 19.75. No dates are set or echoed, and
    // absences from 2006 and 2020 are listed.
    RunOpenCases({
        {"as opened: every open absence of a present employee",
         nullptr,
         {ashSick, ashHoliday, cole, dunn, eyre},
         u"Employees:|>5|Total Days:|>19.75|"_s},
        {"one reason",
         [](CRepOpenEndedAbsences& v) { Choose(v, CRepOpenEndedAbsences::IDC_OPEN_REASON, u"SICK"_s); },
         {ashSick, cole},
         u"Employees:|>2|Total Days:|>13.50|"_s},
        {"a reason holding a quote",
         [](CRepOpenEndedAbsences& v) { Choose(v, CRepOpenEndedAbsences::IDC_OPEN_REASON, u"DR'S"_s); },
         {dunn},
         u"Employees:|>1|Total Days:|>0.25|"_s},
        {"blank department: NULL and empty codes",
         [](CRepOpenEndedAbsences& v) { Choose(v, CReportView::IDC_DEPT, kBlankChoice); },
         {cole, eyre},
         u"Employees:|>2|Total Days:|>5.00|"_s},
        {"nothing matches",
         [](CRepOpenEndedAbsences& v) {
             Choose(v, CReportView::IDC_DEPT, u"D2"_s);
             Choose(v, CRepOpenEndedAbsences::IDC_OPEN_REASON, u"HOL"_s);
         },
         {},
         u"Employees:|>0|Total Days:|>0.00|"_s},
    });
}

TEST_P(OpenEndedAbsencesTest, HeaderPagesAndARestrictedUser)
{
    {
        CRepOpenEndedAbsences view;
        view.OnInitialUpdate();
        Choose(view, CReportView::IDC_DEPT, u"D1"_s);
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view, u"#E#"_s),
                  (QStringList{u"Department: D1 - Sales"_s, u"Location: <<ALL>>"_s, u"Reason: <<ALL>>"_s}));
        // The padding is part of the column width: the name column is 13 + 51 = 64 characters and
        // the reason column 14 + 28 = 42.
        EXPECT_EQ(Lines(view, u"#C#"_s),
                  QStringList{u"Employee ID,Employee Name"_s + QString(51, u' ')
                              + u",Start Date   ,Number Of Days  ,Absence Reason"_s + QString(28, u' ') + u','});
    }
    {
        // Header 2T + 3E + 2N + C = 1819; a row fits while y + N + 4F <= 2900: three rows on the
        // first page; a later page's header (2T + 2N + C = 1102) holds the other two and the
        // totals, without the criteria lines.
        CRepOpenEndedAbsences view;
        // The two header heights differ by 717, the three criteria lines of 239 each that the
        // second page leaves out.
        view.OnInitialUpdate();
        ASSERT_TRUE(Preview(view, 2900));
        EXPECT_EQ(view.m_nMaxPage, 2);
        const QString text = view.GetReportText();
        // A form feed separates the pages, so this is the text from the second page on. The
        // percent sign in the company name must print as it stands.
        const QString second = text.mid(text.indexOf(u'\f'));
        EXPECT_TRUE(second.startsWith(u"\f\n#T#Kestro 100% Test Ltd\n#T#Open Ended Absences Report\n\n\n#C#Employee ID,"_s))
            << text.toStdString();
        EXPECT_EQ(second.count(u"#L#"_s), 2) << text.toStdString();
        EXPECT_FALSE(second.contains(u"#E#"_s));
    }
    AddUser(u"RU"_s, 0, {{u"D1"_s, kAllCode}});
    SignOn(u"RU"_s);
    // Bell is in D1 too but has left, so Ash's two rows remain, 12.5 + 2 = 14.50 days.
    RunOpenCases({{"restricted to D1",
                   nullptr,
                   {u"~1|Ash,Ann|10/01/2020|~12.50|SICK|"_s, u"~1|Ash,Ann|01/03/2024|~2.00|HOL|"_s},
                   u"Employees:|>2|Total Days:|>14.50|"_s}});
}

KESTRO_ALL_BACKENDS(OpenEndedAbsencesTest);
