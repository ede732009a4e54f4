/*
 * Runs the two holiday reports, by date and by employee, on stored holidays and compares the text
 * of their previews and exports with exact expected lines. SetUp stores jobs and holidays that
 * each strain one rule, such as weekends, ended jobs, shared names and a holiday without an owner.
 * A test then opens a view, calls OnInitialUpdate, fills in its form, previews it and reads the
 * report text. The tests share these rows, so one more holiday in SetUp can change rows,
 * subtotals, grand totals and page breaks in several of them.
 */
#include "reports/HolidayListReports.h"

#include "testsupport/reports/ReportsTest.h"

using namespace Qt::StringLiterals;

// Holidays around a range from Friday 1 March 2024 to Tuesday 12 March 2024, in the small
// company, where Bell has left and has no job at all.
class HolidayListReportsTest : public SmallCompanyReportsTest {
protected:
    void SetUp() override
    {
        SmallCompanyReportsTest::SetUp();
        // A skip or fatal failure inside the base SetUp only leaves that function, so it has to be
        // checked here before more rows are stored.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddEmployee(6, u"Ash"_s); // the same name as employee 1
        // Ended the day before the Clerk job begins, so a Junior in any expected row would mean
        // that a past job was picked.
        AddJob(1, "2019-01-01", u"2020-12-31"_s, u"Junior"_s);
        AddJob(1, "2021-01-01", Null(), u"Clerk"_s);
        AddJob(3, "2021-01-01", u"1899-12-30"_s, u"Porter"_s); // the empty date: still current
        AddJob(4, "2021-01-01", u"2023-12-31"_s, u"Driver"_s); // every job ended
        AddJob(6, "2021-01-01", Null(), u"Fitter"_s);
        AddHoliday(1, "2024-03-01", "2024-03-05", 3, u"A\nB"_s);            // Friday to Tuesday
        AddHoliday(1, "2024-03-12", "2024-03-14", 1.5, QString(250, u'x')); // starts on the last day
        AddHoliday(1, "2024-02-28", "2024-03-01", 2);                       // starts before the range
        AddHoliday(2, "2024-03-04", "2024-03-04", 1);
        AddHoliday(3, "2024-03-04", "2024-03-04", 0.5);
        AddHoliday(3, "2024-03-09", "2024-03-10", 0); // a weekend
        AddHoliday(4, "2024-03-04", "2024-03-04", 1);
        AddHoliday(6, "2024-03-02", "2024-03-02", 1);
        {
            // A row an older program kept after its employee was deleted.
            const OwnerChecksOff olderProgram(Db());
            // Calls InsertHoliday directly because AddHoliday would store the owner rows first.
            // Employee 99 appears in none of the expected lists, nor is the day counted in a grand
            // total.
            InsertHoliday(99, "2024-03-04", "2024-03-04", 1); // nobody's
        }
    }

    void AddJob(long emp, const char* from, const QVariant& to, const QString& post)
    {
        // The end date is a QVariant so that a caller can pass either Null() or a date as text;
        // the reports must treat the text 1899-12-30 as a job without an end.
        Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (?, ?, ?, ?)"_s,
             {qlonglong(emp), QString::fromLatin1(from), to, post});
    }
    // A holiday of the employee's year 1 of profile P, the year stored first.
    void AddHoliday(long emp, const char* start, const char* end, double taken, const QString& narrative = QString())
    {
        // Profile P and year 1 must match the literals in InsertHoliday's statement, or the
        // holiday would point at a different year from the one stored here.
        StoreOwnersOf(Db(), u"e-hols"_s,
                      ColumnValues{{u"empid"_s, qlonglong(emp)}, {u"profile"_s, u"P"_s}, {u"yearno"_s, u"1"_s}});
        InsertHoliday(emp, start, end, taken, narrative);
    }
    // The holiday alone, as an older program kept one whose employee and year are gone.
    void InsertHoliday(long emp, const char* start, const char* end, double taken, const QString& narrative = QString())
    {
        // Taken is stored as given and not worked out from the dates: 28 February to 1 March spans
        // three working days but is stored as 2. Totals in the expected reports therefore follow
        // this figure, not the calendar.
        Exec(
            u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken], [Nar]) VALUES (?, 'P', '1', ?, ?, ?, ?)"_s,
            {qlonglong(emp), QString::fromLatin1(start), QString::fromLatin1(end), taken, OrNull(narrative)});
    }
    static void Range(CReportView& v, const QString& start, const QString& end)
    {
        // The form takes dates as day/month/year, while the stored rows above use year-month-day.
        v.SetDlgItemText(CReportView::IDC_START, start);
        v.SetDlgItemText(CReportView::IDC_END, end);
    }
    // The rows and totals lines in order, tags kept.
    static QStringList Body(const CBaseView& view)
    {
        QStringList out;
        // Keeping rows and totals in one list also checks that each subtotal stands directly after
        // its own group; titles and captions are dropped.
        for (const QString& line : view.GetReportText().split(u'\n'))
            if (line.startsWith(u"#L#"_s) || line.startsWith(u"#O#"_s))
                out << line;
        return out;
    }
};

// ---- Holiday List by Date -------------------------------------------------------------------

TEST_P(HolidayListReportsTest, ByDateListsEachWorkingDayOfEachHoliday)
{
    const auto range = [](CRepHolidayListDate& v) { Range(v, u"01/03/2024"_s, u"12/03/2024"_s); };
    // Two holidays of employee 1 cover 1 March, the one from 28 February and the one to 5 March,
    // so the day is listed twice. The second row has its date marked as a repeat.
    const QStringList first{u"01/03/2024|~1|Ash,Ann|"_s, Repeated(u"01/03/2024|~1|Ash,Ann|"_s)};
    // The holiday of 12 to 14 March gives one row only, because its other two days lie after the
    // range.
    const QStringList last{u"05/03/2024|~1|Ash,Ann|"_s, u"12/03/2024|~1|Ash,Ann|"_s};
    // Within a day the rows run by employee number. Employee 6 has no row since 2 March is a
    // Saturday, and the last case expects nothing although Cole's holiday covers both of its days.
    RunCases<CRepHolidayListDate>({
        {"range", range,
         first
             + QStringList{u"04/03/2024|~1|Ash,Ann|"_s, Repeated(u"04/03/2024|~3|Cole,Ann|"_s),
                           Repeated(u"04/03/2024|~4|Dunn,Ann|"_s)}
             + last},
        {"with leavers",
         [&](CRepHolidayListDate& v) {
             range(v);
             v.CheckDlgButton(CRepHolidayListDate::IDC_DATE_LEAVERS, 1);
         },
         first
             + QStringList{u"04/03/2024|~1|Ash,Ann|"_s, Repeated(u"04/03/2024|~2|Bell,Ann|"_s),
                           Repeated(u"04/03/2024|~3|Cole,Ann|"_s), Repeated(u"04/03/2024|~4|Dunn,Ann|"_s)}
             + last},
        {"one department",
         [&](CRepHolidayListDate& v) {
             range(v);
             // Dunn's row is now the first of its day, so its date is expected without the repeat
             // mark it carries in the full list.
             Choose(v, CReportView::IDC_DEPT, u"D2"_s);
         },
         {u"04/03/2024|~4|Dunn,Ann|"_s}},
        {"blank department",
         [&](CRepHolidayListDate& v) {
             range(v);
             Choose(v, CReportView::IDC_DEPT, kBlankChoice);
         },
         {u"04/03/2024|~3|Cole,Ann|"_s}},
        {"a weekend alone", [](CRepHolidayListDate& v) { Range(v, u"09/03/2024"_s, u"10/03/2024"_s); }, {}},
    });
}

TEST_P(HolidayListReportsTest, ByDateHeaderPagesExportAndARestrictedUser)
{
    {
        CRepHolidayListDate view;
        view.OnInitialUpdate();
        Range(view, u"01/03/2024"_s, u"12/03/2024"_s);
        Choose(view, CReportView::IDC_DEPT, u"D1"_s);
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view, u"#E#"_s),
                  (QStringList{u"Department: D1 - Sales"_s, u"Location: <<ALL>>"_s, u"Start Date: 01/03/2024"_s,
                               u"End Date: 12/03/2024"_s}));
        // The captions are padded to the column widths: 4 + 17 = 21 characters for the date, 12
        // for the number and 13 + 47 = 60 for the name.
        EXPECT_EQ(Lines(view, u"#C#"_s),
                  QStringList{u"Date"_s + QString(17, u' ') + u",Employee ID ,Employee Name"_s + QString(47, u' ') + u','});
        // The export keeps the date on every row of a day.
        const QStringList exported = Exported(view);
        // Both rows of 1 March must be equal here, so the export may carry neither the repeat mark
        // nor the alignment sign of the preview.
        EXPECT_EQ(exported.count(u"01/03/2024|1|Ash,Ann"_s), 2) << exported.join(u'\n').toStdString();
    }
    {
        // Header 2T + 4E + 2N + C = 2058; a row fits while y + N + 4F <= 3100: three rows on the
        // first page; later pages open with the titles, one blank line and the captions.
        CRepHolidayListDate view;
        view.OnInitialUpdate();
        Range(view, u"01/03/2024"_s, u"12/03/2024"_s);
        // The range gives seven rows: two on 1 March, three on 4 March and one each on 5 and 12
        // March. Three fit on the first page, so the second opens with Cole's row of 4 March.
        ASSERT_TRUE(Preview(view, 3100));
        EXPECT_EQ(view.m_nMaxPage, 2);
        const QString text = view.GetReportText();
        const QString second = text.mid(text.indexOf(u'\f'));
        EXPECT_TRUE(second.startsWith(u"\f\n#T#Kestro 100% Test Ltd\n#T#Holiday List by Date\n\n#C#Date "_s))
            << text.toStdString();
        // The first row of the new page is still a repeat of the day above.
        EXPECT_TRUE(second.contains(u"#C#"_s + u"Date"_s + QString(17, u' ') + u",Employee ID ,Employee Name"_s
                                    + QString(47, u' ') + u",\n#L#"_s + kRepeat + u"04/03/2024|~3|"_s))
            << text.toStdString();
    }
    // Has to follow the blocks above, which expect rows from other departments; after SignOn only
    // Dunn's row in D2 is left.
    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    SignOn(u"RU"_s);
    RunCases<CRepHolidayListDate>({{"restricted to D2",
                                    [](CRepHolidayListDate& v) { Range(v, u"01/03/2024"_s, u"12/03/2024"_s); },
                                    {u"04/03/2024|~4|Dunn,Ann|"_s}}});
}

// ---- Holiday List by Employee ---------------------------------------------------------------

TEST_P(HolidayListReportsTest, ByEmployeeGroupsWithSubTotals)
{
    // This report picks holidays by their start date. The one from 28 February is missing although
    // it reaches into the range, while the one from 12 March shows its full dates and all 1.5
    // days, making 3.00 + 1.50 = 4.50.
    const QStringList ash{u"#L#~1|Ash,Ann|Clerk|01/03/2024|05/03/2024|~3.00|"_s,
                          u"#L#"_s + kRepeat + u"~1|"_s + kRepeat + u"Ash,Ann|"_s + kRepeat
                              + u"Clerk|12/03/2024|14/03/2024|~1.50|"_s,
                          u"#O#|||||<4.50|"_s};
    // The weekend holiday of no days is listed here, unlike in the list by date, and adds nothing
    // to the subtotal.
    const QStringList cole{u"#L#~3|Cole,Ann|Porter|04/03/2024|04/03/2024|~0.50|"_s,
                           u"#L#"_s + kRepeat + u"~3|"_s + kRepeat + u"Cole,Ann|"_s + kRepeat
                               + u"Porter|09/03/2024|10/03/2024|~0.00|"_s,
                           u"#O#|||||<0.50|"_s};
    const QStringList ash6{u"#L#~6|Ash,Ann|Fitter|02/03/2024|02/03/2024|~1.00|"_s, u"#O#|||||<1.00|"_s};
    const QStringList bell{u"#L#~2|Bell,Ann||04/03/2024|04/03/2024|~1.00|"_s, u"#O#|||||<1.00|"_s};
    // The Driver job ended in 2023, so the post is empty but the holiday must still be listed.
    const QStringList dunn{u"#L#~4|Dunn,Ann||04/03/2024|04/03/2024|~1.00|"_s, u"#O#|||||<1.00|"_s};
    struct Case {
        const char* name;
        std::function<void(CRepHolidayListEmployee&)> form;
        QStringList body;
    };
    const auto range = [](CRepHolidayListEmployee& v) { Range(v, u"01/03/2024"_s, u"12/03/2024"_s); };
    // The grand total is the sum of the subtotals: 4.50 + 0.50 + 1.00 + 1.00 = 7.00, and Bell's
    // day makes it 8.00 with leavers.
    const std::vector<Case> cases{
        {"by id: current post only; every job ended, an empty post", range,
         ash + cole + dunn + ash6 + QStringList{u"#O#||||Grand Total|>7.00|"_s}},
        {"with leavers: no job, an empty post",
         [&](CRepHolidayListEmployee& v) {
             range(v);
             v.CheckDlgButton(CRepHolidayListEmployee::IDC_EMP_LEAVERS, 1);
         },
         ash + bell + cole + dunn + ash6 + QStringList{u"#O#||||Grand Total|>8.00|"_s}},
        {"by name: the same name interleaved by date",
         [&](CRepHolidayListEmployee& v) {
             range(v);
             // Rows now run by name and then by start date, so employee 6's holiday of 2 March
             // falls between the two of employee 1. A change of number ends the group even under
             // the same name: employee 1 gets two subtotals, 3.00 and 1.50, and no repeat marks.
             v.Click(CRepHolidayListEmployee::IDC_SORT_NAME);
         },
         {u"#L#Ash,Ann|~1|Clerk|01/03/2024|05/03/2024|~3.00|"_s, u"#O#|||||<3.00|"_s,
          u"#L#Ash,Ann|~6|Fitter|02/03/2024|02/03/2024|~1.00|"_s, u"#O#|||||<1.00|"_s,
          u"#L#Ash,Ann|~1|Clerk|12/03/2024|14/03/2024|~1.50|"_s, u"#O#|||||<1.50|"_s,
          u"#L#Cole,Ann|~3|Porter|04/03/2024|04/03/2024|~0.50|"_s,
          u"#L#"_s + kRepeat + u"Cole,Ann|"_s + kRepeat + u"~3|"_s + kRepeat + u"Porter|09/03/2024|10/03/2024|~0.00|"_s,
          u"#O#|||||<0.50|"_s, u"#L#Dunn,Ann|~4||04/03/2024|04/03/2024|~1.00|"_s, u"#O#|||||<1.00|"_s,
          u"#O#||||Grand Total|>7.00|"_s}},
        {"only days of nothing: no grand total",
         [](CRepHolidayListEmployee& v) { Range(v, u"09/03/2024"_s, u"10/03/2024"_s); },
         {u"#L#~3|Cole,Ann|Porter|09/03/2024|10/03/2024|~0.00|"_s, u"#O#|||||<0.00|"_s}},
        {"narrative: line breaks and long text cut",
         [&](CRepHolidayListEmployee& v) {
             range(v);
             Choose(v, CReportView::IDC_DEPT, u"D1"_s);
             // Narrative lines follow their own holiday, before the subtotal. The line break in
             // the first gives two lines, and the 250 characters of the second are cut into 110 +
             // 110 + 30.
             v.CheckDlgButton(CRepHolidayListEmployee::IDC_NARRATIVE, 1);
         },
         {ash[0], u"#L#|^A|"_s, u"#L#|^B|"_s, ash[1], u"#L#|^"_s + QString(110, u'x') + u'|',
          u"#L#|^"_s + QString(110, u'x') + u'|', u"#L#|^"_s + QString(30, u'x') + u'|', ash[2], ash6[0], ash6[1],
          u"#O#||||Grand Total|>5.50|"_s}},
    };
    for (const Case& c : cases) {
        // A new view for each case keeps boxes and choices set by one form from carrying over into
        // the next.
        CRepHolidayListEmployee view;
        view.OnInitialUpdate();
        c.form(view);
        // Ends the whole test when a preview fails, whereas a wrong body below is reported and the
        // remaining cases still run.
        ASSERT_TRUE(Preview(view)) << c.name;
        EXPECT_EQ(Body(view), c.body) << c.name << "\n" << view.GetReportText().toStdString();
    }
}

TEST_P(HolidayListReportsTest, ByEmployeeHeaderExportAndARestrictedUser)
{
    {
        CRepHolidayListEmployee view;
        view.OnInitialUpdate();
        Range(view, u"01/03/2024"_s, u"12/03/2024"_s);
        view.CheckDlgButton(CRepHolidayListEmployee::IDC_NARRATIVE, 1);
        view.CheckDlgButton(CRepHolidayListEmployee::IDC_EMP_LEAVERS, 1);
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view, u"#E#"_s),
                  (QStringList{u"Department: <<ALL>>"_s, u"Location: <<ALL>>"_s, u"Start Date: 01/03/2024"_s,
                               u"End Date: 12/03/2024"_s, u"Including Leavers"_s, u"Including Narrative"_s}));
        EXPECT_EQ(Lines(view, u"#C#"_s),
                  QStringList{u"Employee ID ,Employee Name"_s + QString(22, u' ') + u",Post"_s + QString(24, u' ')
                              + u",Start Date     ,End Date       ,Days     ,"_s});
        // The same view is previewed again with its dates and leavers box unchanged; only the
        // first two columns change places, each keeping its width.
        view.Click(CRepHolidayListEmployee::IDC_SORT_NAME);
        view.CheckDlgButton(CRepHolidayListEmployee::IDC_NARRATIVE, 0);
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view, u"#C#"_s),
                  QStringList{u"Employee Name"_s + QString(22, u' ') + u",Employee ID ,Post"_s + QString(24, u' ')
                              + u",Start Date     ,End Date       ,Days     ,"_s});
        // The export keeps the employee on each of their rows.
        const QStringList exported = Exported(view);
        EXPECT_TRUE(exported.contains(u"Cole,Ann|3|Porter|09/03/2024|10/03/2024|0.00"_s)) << exported.join(u'\n').toStdString();
    }
    // The two grants add up: everyone in D2, and in D1 those at location L1. Cole, who has no
    // department, falls under neither and drops out.
    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}, {u"D1"_s, u"L1"_s}});
    SignOn(u"RU"_s);
    CRepHolidayListEmployee view;
    view.OnInitialUpdate();
    Range(view, u"01/03/2024"_s, u"12/03/2024"_s);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view),
              (QStringList{u"~1|Ash,Ann|Clerk|01/03/2024|05/03/2024|~3.00|"_s,
                           kRepeat + u"~1|"_s + kRepeat + u"Ash,Ann|"_s + kRepeat + u"Clerk|12/03/2024|14/03/2024|~1.50|"_s,
                           u"~4|Dunn,Ann||04/03/2024|04/03/2024|~1.00|"_s, u"~6|Ash,Ann|Fitter|02/03/2024|02/03/2024|~1.00|"_s}));
}

TEST_P(HolidayListReportsTest, ByEmployeeListsEveryHolidayOnceWhateverTheJobs)
{
    // Eve's fixed-term job ends next year; Fox holds two open jobs, the later begun last;
    // Gray left, her job ended with her.
    AddEmployee(7, u"Eve"_s);
    AddEmployee(8, u"Fox"_s);
    AddEmployee(9, u"Gray"_s, u"D1"_s, u"L1"_s, true);
    AddJob(7, "2023-07-01", u"2025-06-30"_s, u"Temp"_s);
    AddJob(8, "2020-01-01", Null(), u"Cook"_s);
    AddJob(8, "2022-01-01", u"1899-12-30"_s, u"Baker"_s);
    AddJob(9, "2020-01-01", u"2024-03-08"_s, u"Guard"_s);
    AddHoliday(7, "2024-03-05", "2024-03-05", 1);
    AddHoliday(8, "2024-03-06", "2024-03-07", 2);
    AddHoliday(9, "2024-03-04", "2024-03-04", 1);
    const auto run = [this](bool leavers) {
        CRepHolidayListEmployee view;
        view.OnInitialUpdate();
        // Starting on 4 March leaves out Ash's holiday of 1 to 5 March, again because the start
        // date decides, and employee 6's of 2 March.
        Range(view, u"04/03/2024"_s, u"12/03/2024"_s);
        Choose(view, CReportView::IDC_DEPT, u"D1"_s);
        view.CheckDlgButton(CRepHolidayListEmployee::IDC_EMP_LEAVERS, leavers ? 1 : 0);
        // EXPECT rather than ASSERT, because a fatal assertion returns no value and would not
        // compile in a lambda that returns the rows.
        EXPECT_TRUE(Preview(view));
        return Lines(view);
    };
    const QString ash = u"~1|Ash,Ann|Clerk|12/03/2024|14/03/2024|~1.50|"_s;
    // An end date later than the range still counts as a current job, so the post is shown.
    const QString eve = u"~7|Eve,Ann|Temp|05/03/2024|05/03/2024|~1.00|"_s;
    // Two open jobs must give one row, not two, with the post of the job begun in 2022.
    const QString fox = u"~8|Fox,Ann|Baker|06/03/2024|07/03/2024|~2.00|"_s;
    EXPECT_EQ(run(false), (QStringList{ash, eve, fox}));
    // Leavers: Bell never had a job, Gray's has ended: both with an empty post.
    EXPECT_EQ(run(true),
              (QStringList{ash, u"~2|Bell,Ann||04/03/2024|04/03/2024|~1.00|"_s, eve, fox,
                           u"~9|Gray,Ann||04/03/2024|04/03/2024|~1.00|"_s}));
    // Holiday List by Date lists the same holidays once each.
    CRepHolidayListDate byDate;
    byDate.OnInitialUpdate();
    // A single day is a valid range; it cuts Fox's two-day holiday to one row, and the second open
    // job must not double it.
    Range(byDate, u"06/03/2024"_s, u"06/03/2024"_s);
    ASSERT_TRUE(Preview(byDate));
    EXPECT_EQ(Lines(byDate), QStringList{u"06/03/2024|~8|Fox,Ann|"_s});
}

// A TEST_P body runs once for each parameter its suite is instantiated with, so without this line
// none of the tests above would run.
KESTRO_ALL_BACKENDS(HolidayListReportsTest);
