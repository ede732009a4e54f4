/*
 * Fills a small company with holidays, course bookings and absences around March 2024 and checks
 * the text, page count and form state the attendance report gives for them. SetUp stores the rows,
 * a helper per employee holds the lines those rows must produce, and the tests compare them with
 * what Body keeps of a preview. A view is opened with OnInitialUpdate, then given its dates and
 * criteria, then previewed. The record id in ViewParams decides whether the form opens on one
 * employee, so it is set before the view is made. A change to a stored row also changes the
 * expected lines and their totals.
 */
#include "reports/AttendanceReport.h"

#include "framework/ShellContext.h"
#include "testsupport/reports/ReportsTest.h"

using namespace Qt::StringLiterals;

// Holidays, course bookings and absences around March 2024.
class AttendanceReportTest : public SmallCompanyReportsTest {
protected:
    void SetUp() override
    {
        SmallCompanyReportsTest::SetUp();
        // A skip or fatal failure in the base class returns only from its own SetUp, so without
        // this check the inserts below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the text before the line break reaches the report: the row reads "Trip".
        AddHoliday(1, "2024-03-04", "2024-03-05", 2, u"Trip\r\nsecond line"_s);
        // Longer than a row shows: the expected line holds the first 100 of the 150 characters.
        AddHoliday(1, "2024-03-10", "2024-03-10", 1, QString(150, u'n'));
        // Its last day, 1 March, is in the range, yet the holiday is neither listed nor counted:
        // the start date decides. Ash's holiday total is therefore 2 + 1 = 3.00 and not 6.00.
        AddHoliday(1, "2024-02-28", "2024-03-01", 3); // begins before the range
        AddAbsence(1, "2024-03-04", u"2024-03-04"_s, 1, u"SICK"_s, false, u"Flu\r\nmore"_s);
        // No end date and a NULL reason: the row has an empty end cell and still counts its 3
        // days. Together with the empty reason below it makes one blank-reason line of 3 + 0.5 =
        // 3.50.
        AddAbsence(1, "2024-03-20", Null(), 3, Null(), true);
        AddAbsence(1, "2024-03-31", u"2024-03-31"_s, 0.5, u""_s); // on the last day; an empty reason
        AddCourse(10, u"FA"_s, u"First Aid"_s, "2024-03-04", "2024-03-05", 2);
        AddCourse(11, u"MH"_s, u"Manual Handling"_s, "2024-03-20", "2024-03-20", 0.5);
        AddCourse(12, u"IT"_s, u"Spreadsheets"_s, "2024-04-01", "2024-04-01", 1); // after the range
        AddBooking(10, 1, u"Cancelled"_s);                                        // every booking counts
        AddBooking(11, 1, u"Booked"_s);
        AddBooking(12, 1, u"Booked"_s);
        AddAbsence(2, "2024-03-05", u"2024-03-05"_s, 1, u"SICK"_s);
        AddHoliday(3, "2024-03-06", "2024-03-06", 1, u"Abc\nDef"_s); // a bare line feed loses no character
    }

    void AddHoliday(long emp, const char* start, const char* end, double taken, const QString& narrative = QString())
    {
        // The employee, profile and year given here are the ones the insert below writes, so
        // change both together.
        StoreOwnersOf(Db(), u"e-hols"_s,
                      ColumnValues{{u"empid"_s, qlonglong(emp)}, {u"profile"_s, u"P"_s}, {u"yearno"_s, u"1"_s}});
        Exec(
            u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken], [Nar]) VALUES (?, 'P', '1', ?, ?, ?, ?)"_s,
            {qlonglong(emp), QString::fromLatin1(start), QString::fromLatin1(end), taken, OrNull(narrative)});
    }
    // The end date and the reason are variants so that a test can store NULL as well as an empty
    // string. The days are stored as given and not worked out from the dates, which lets an
    // absence without an end still have a length.
    void AddAbsence(long emp, const char* from, const QVariant& to, double days, const QVariant& reason, bool open = false,
                    const QString& comments = QString())
    {
        Exec(u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [absreason], [OpenEnded], [comments]) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
             {qlonglong(emp), QString::fromLatin1(from), to, days, reason, open, OrNull(comments)});
    }
    // The days go into Duration, the figure the report shows and adds up for a booking; half days
    // are allowed.
    void AddCourse(long id, const QString& code, const QString& description, const char* start, const char* end, double days)
    {
        Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Duration]) "
             "VALUES (?, ?, ?, ?, ?, ?)"_s,
             {qlonglong(id), code, description, QString::fromLatin1(start), QString::fromLatin1(end), days});
    }
    void AddBooking(long course, long emp, const QString& status)
    {
        Exec(u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (?, ?, ?)"_s,
             {qlonglong(course), qlonglong(emp), status});
    }
    // Types the range as day/month/year. The last day belongs to it: the absence of 31 March is
    // reported, the course of 1 April is not.
    static void March(CReportView& v)
    {
        v.SetDlgItemText(CReportView::IDC_START, u"01/03/2024"_s);
        v.SetDlgItemText(CReportView::IDC_END, u"31/03/2024"_s);
    }
    // The employee lines, section, rows and totals in order, tags kept.
    static QStringList Body(const CBaseView& view)
    {
        // Titles, criteria, captions and page breaks are left out, so the same expected lines
        // serve however the report is cut into pages. An employee line repeated on a later page is
        // kept, though.
        QStringList out;
        for (const QString& line : view.GetReportText().split(u'\n'))
            if (line.startsWith(u"#T#Employee:"_s) || line.startsWith(u"#L#"_s) || line.startsWith(u"#O#"_s)
                || line.startsWith(u"#S#"_s))
                out << line;
        return out;
    }
    // Builds the closing block of an employee: holiday total, one line per course, training total,
    // one line per absence reason, absence total, grand total. The figures arrive as finished text
    // and nothing is added up here, so the caller must keep them consistent.
    static QStringList Summary(const QString& holiday, const QStringList& courses, const QString& training,
                               const QStringList& reasons, const QString& absent, const QString& grand)
    {
        return QStringList{u"#S#Attendance Summary"_s, u"#O#|Total days Holiday|<"_s + holiday + u"|||"_s} + courses
            + QStringList{u"#O#|Total days Training|<"_s + training + u"|||"_s} + reasons
            + QStringList{u"#O#|Total days Absent|<"_s + absent + u"|||"_s, u"#O#|Grand Total|>"_s + grand + u"|||"_s};
    }
    // Rows of all three kinds are merged by start date, and the order of rows that share a date is
    // checked too. The totals are 3.00 holiday, 2 + 0.5 = 2.50 training and 1 + 3 + 0.5 = 4.50
    // absent, 10.00 in all. The cancelled First Aid booking is among them.
    QStringList Ash() const
    {
        return QStringList{u"#T#Employee: 1 - Ash, Ann"_s,
                           u"#L#Holiday|Trip|~2.00|04/03/2024|05/03/2024|"_s,
                           u"#L#Training Course|FA - First Aid|~2.00|04/03/2024|05/03/2024|"_s,
                           u"#L#Absence|SICK - Flu|~1.00|04/03/2024|04/03/2024|"_s,
                           u"#L#Holiday|"_s + QString(100, u'n') + u"|~1.00|10/03/2024|10/03/2024|"_s,
                           u"#L#Absence||~3.00|20/03/2024||"_s,
                           u"#L#Training Course|MH - Manual Handling|~0.50|20/03/2024|20/03/2024|"_s,
                           u"#L#Absence||~0.50|31/03/2024|31/03/2024|"_s}
        + Summary(u"3.00"_s, {u"#L#|FA - First Aid|~2.00|||"_s, u"#L#|MH - Manual Handling|~0.50|||"_s}, u"2.50"_s,
                  {u"#L#|Days absent - |~3.50|||"_s, u"#L#|Days absent - SICK|~1.00|||"_s}, u"4.50"_s, u"10.00"_s);
    }
    // An absence without comments shows its reason alone, with no dash after it.
    QStringList Bell() const
    {
        return QStringList{u"#T#Employee: 2 - Bell, Ann"_s, u"#L#Absence|SICK|~1.00|05/03/2024|05/03/2024|"_s}
        + Summary(u"0.00"_s, {}, u"0.00"_s, {u"#L#|Days absent - SICK|~1.00|||"_s}, u"1.00"_s, u"1.00"_s);
    }
    QStringList Cole() const
    {
        return QStringList{u"#T#Employee: 3 - Cole, Ann"_s, u"#L#Holiday|Abc|~1.00|06/03/2024|06/03/2024|"_s}
        + Summary(u"1.00"_s, {}, u"0.00"_s, {}, u"0.00"_s, u"1.00"_s);
    }
    // An employee with nothing in the range still gets the employee line and a summary of zeros.
    QStringList Dunn() const
    {
        return QStringList{u"#T#Employee: 4 - Dunn, Ann"_s} + Summary(u"0.00"_s, {}, u"0.00"_s, {}, u"0.00"_s, u"0.00"_s);
    }
};

TEST_P(AttendanceReportTest, EachEmployeeMergedInDateOrderWithASummary)
{
    // A current id of 0 opens the form with no employee, and a null form function leaves the
    // criteria as they open. Each employee takes one page here, so Ash, Cole and Dunn make 3; an
    // empty report still counts as 1.
    struct Case {
        const char* name;
        long current;
        std::function<void(CRepAttendance&)> form;
        QStringList body;
        int pages;
    };
    const std::vector<Case> cases{
        {"by criteria: every present employee", 0, nullptr, Ash() + Cole() + Dunn(), 3},
        {"one department with leavers", 0,
         [](CRepAttendance& v) {
             Choose(v, CReportView::IDC_DEPT, u"D1"_s);
             v.CheckDlgButton(CRepAttendance::IDC_ATT_LEAVERS, 1);
         },
         Ash() + Bell(), 2},
        {"blank department: NULL and empty codes", 0, [](CRepAttendance& v) { Choose(v, CReportView::IDC_DEPT, kBlankChoice); },
         Cole(), 1},
        {"nobody matches: an empty report", 0, [](CRepAttendance& v) { Choose(v, CReportView::IDC_LOC, kBlankChoice); }, {}, 1},
        {"the open employee, a leaver, whatever the criteria", 2,
         [](CRepAttendance& v) { Choose(v, CReportView::IDC_DEPT, u"D2"_s); }, Bell(), 1},
        {"the open employee's page, then By chosen", 2,
         [](CRepAttendance& v) {
             // With an employee open the department is ignored, as the case before shows with D2
             // chosen and Bell printed. Clicking By brings the criteria into force, and the same
             // D2 now gives Dunn.
             v.Click(CRepAttendance::IDC_ATT_BY);
             Choose(v, CReportView::IDC_DEPT, u"D2"_s);
         },
         Dunn(), 1},
    };
    for (const Case& c : cases) {
        // Set anew for each case, 0 included, or the employee of one case would carry over into
        // the next.
        ViewParams().SetRecordId(c.current);
        CRepAttendance view;
        view.OnInitialUpdate();
        March(view);
        if (c.form)
            c.form(view);
        ASSERT_TRUE(Preview(view)) << c.name;
        EXPECT_EQ(Body(view), c.body) << c.name << "\n" << view.GetReportText().toStdString();
        EXPECT_EQ(view.m_nMaxPage, c.pages) << c.name;
    }
}

TEST_P(AttendanceReportTest, TheFormAndTheHeadings)
{
    {
        CRepAttendance view;
        view.OnInitialUpdate();
        // With no employee open the form has nobody to offer as current, so that choice is
        // disabled and the criteria are live.
        EXPECT_EQ(view.GetDlgItemText(CRepAttendance::IDC_ATT_NAME), u"None"_s);
        EXPECT_FALSE(view.GetDlgItem(CRepAttendance::IDC_ATT_CURRENT)->isEnabled());
        EXPECT_TRUE(view.IsChecked(CRepAttendance::IDC_ATT_BY));
        EXPECT_TRUE(view.GetDlgItem(CReportView::IDC_DEPT)->isEnabled());
        March(view);
        view.CheckDlgButton(CRepAttendance::IDC_ATT_LEAVERS, 1);
        Choose(view, CReportView::IDC_DEPT, u"D1"_s);
        ASSERT_TRUE(Preview(view));
        // The criteria once, under the first employee's titles; every later employee on a
        // page of its own with the titles, its line and the captions.
        const QString captions = u"#C#Reason"_s + QString(18, u' ') + u",Description"_s + QString(59, u' ') + u",Days"_s
            + QString(12, u' ') + u",Start Date"_s + QString(10, u' ') + u",End Date"_s + QString(12, u' ') + u",\n"_s;
        // The captions are padded with spaces to fixed widths of 24, 70, 16, 20 and 20 characters,
        // so the comparison is exact to the space.
        const QString text = view.GetReportText();
        EXPECT_TRUE(text.startsWith(
            u"#T#Kestro 100% Test Ltd\n#T#Employee Attendance Report\n\n#E#Department: D1 - Sales\n#E#Location: <<ALL>>\n"
            "#E#Start Date: 01/03/2024\n#E#End Date: 31/03/2024\n#E#Including Leavers\n#T#Employee: 1 - Ash, Ann\n\n\n"_s
            + captions + u"#L#Holiday|Trip|"_s))
            << text.toStdString();
        EXPECT_TRUE(text.contains(
            u"\f\n#T#Kestro 100% Test Ltd\n#T#Employee Attendance Report\n#T#Employee: 2 - Bell, Ann\n\n\n"_s + captions))
            << text.toStdString();
        // Department, location, two dates and the leavers line: five criteria for a report of two
        // pages, which proves that the second page has none.
        EXPECT_EQ(text.count(u"#E#"_s), 5);
        // The export gives every row and total.
        const QStringList exported = Exported(view);
        // An exported row has no tag, no alignment mark before the number and no closing bar.
        EXPECT_TRUE(exported.contains(u"Absence|SICK - Flu|1.00|04/03/2024|04/03/2024"_s)) << exported.join(u'\n').toStdString();
    }
    {
        ViewParams().SetRecordId(1);
        CRepAttendance view;
        view.OnInitialUpdate();
        EXPECT_EQ(view.GetDlgItemText(CRepAttendance::IDC_ATT_NAME), u"1 - Ash, Ann"_s);
        EXPECT_TRUE(view.IsChecked(CRepAttendance::IDC_ATT_CURRENT));
        // The criteria are disabled while the report is for the open employee, which is also why
        // only the two date lines are counted further down.
        EXPECT_FALSE(view.GetDlgItem(CReportView::IDC_DEPT)->isEnabled());
        EXPECT_FALSE(view.GetDlgItem(CRepAttendance::IDC_ATT_LEAVERS)->isEnabled());
        March(view);
        // A long list goes on over pages, each opening with the titles, the employee's line
        // and the captions; the criteria are not repeated.
        ASSERT_TRUE(Preview(view, 4000));
        EXPECT_GT(view.m_nMaxPage, 1);
        const QStringList pages = view.GetReportText().split(u"\f\n"_s);
        // Fatal on purpose, since the pages are indexed next; it also ties the page breaks in the
        // text to the page count.
        ASSERT_EQ(pages.size(), view.m_nMaxPage);
        EXPECT_TRUE(pages[0].startsWith(u"#T#Kestro 100% Test Ltd\n#T#Employee Attendance Report\n\n#E#Start Date: 01/03/2024\n"
                                        "#E#End Date: 31/03/2024\n#T#Employee: 1 - Ash, Ann\n\n\n#C#"_s))
            << pages[0].toStdString();
        for (qsizetype i = 1; i < pages.size(); ++i)
            EXPECT_TRUE(pages[i].startsWith(
                u"#T#Kestro 100% Test Ltd\n#T#Employee Attendance Report\n#T#Employee: 1 - Ash, Ann\n\n\n#C#"_s))
                << pages[i].toStdString();
        EXPECT_EQ(view.GetReportText().count(u"#E#"_s), 2);
        // Employee lines come back on each page, so they are dropped here and from Ash's list.
        // What remains must match exactly: a row lost or printed twice at a page break would fail.
        QStringList all;
        for (const QString& line : Body(view))
            if (!line.startsWith(u"#T#"_s))
                all << line;
        EXPECT_EQ(all, Ash().mid(1));
    }
}

TEST_P(AttendanceReportTest, ARestrictedUserSeesOnlyTheirEmployees)
{
    // The user is given department D2 with all locations, and only Dunn is in it.
    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    SignOn(u"RU"_s);
    {
        CRepAttendance view;
        view.OnInitialUpdate();
        March(view);
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Body(view), Dunn());
    }
    {
        // Opened for an employee the user may not see: not named, not written.
        ViewParams().SetRecordId(1);
        CRepAttendance view;
        view.OnInitialUpdate();
        EXPECT_EQ(view.GetDlgItemText(CRepAttendance::IDC_ATT_NAME), QString());
        March(view);
        ASSERT_TRUE(Preview(view));
        // The whole text is empty, titles included, so the report does not even show that such an
        // employee exists.
        EXPECT_EQ(view.GetReportText(), QString());
    }
}

// The tests are value-parameterized, so their bodies run only when the suite is instantiated for
// this fixture.
KESTRO_ALL_BACKENDS(AttendanceReportTest);
