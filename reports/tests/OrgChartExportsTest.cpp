/*
 * Plants employees, jobs and posts in a test database and compares the comma-separated lines of
 * two organisation chart exports: employees under their managers, and posts with their holders.
 * The fixture's helpers write the rows and build options with a fixed date, so whether a job is
 * current never depends on the day the tests run. Most cases ask OrgPlusLines and PostOrgLines for
 * the lines directly; the others run the export windows and read back the file. In those, the
 * answer to a dialog is queued before the command that opens it. Who is signed on also shapes the
 * output, so rows and profiles are set up before SignOn.
 */
#include "reports/OrgChartExports.h"

#include "testsupport/reports/ReportsTest.h"

#include "reportengine/ExportFileDialog.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// Today is 15/03/2024.
class OrgChartExportTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so this one
        // has to stop by itself before it adds rows.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDeptsAndLeeds();
    }
    // A manager of 0 stands for nobody: the export then leaves Reports To empty.
    void ReportsTo(long id, long manager) { SetEmployee(id, u"[ReportsTo] = ?"_s, {qlonglong(manager)}); }
    // Without an end date the job is stored with NULL and stays open. The dates are given as
    // yyyy-mm-dd text.
    void Job(long id, const QString& post, const char* from, const QVariant& to = QVariant())
    {
        Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (?, ?, ?, ?)"_s,
             {qlonglong(id), QString::fromLatin1(from), to.isValid() ? to : Null(), post});
    }
    // A post fills number times shares lines when its positions are exported: 3 and 1 give three
    // lines, 1 and 2 give two job-share lines, and a number of 0 gives none.
    void Post(const QString& key, const QVariant& reportsTo, int number = 1, int shares = 1)
    {
        Exec(u"INSERT INTO [v-position] ([keyfield], [reportsto], [number], [shares], [inuse]) VALUES (?, ?, ?, ?, ?)"_s,
             {key, reportsTo.isValid() ? reportsTo : Null(), number, shares, true});
    }
    // The two flags change places here: this helper takes reportsTo before titles, while the
    // options take titles first. Swapping either order silently ticks the wrong box, as both are
    // bool.
    static COrgPlusOptions Employees(bool reportsTo = true, bool titles = false, const QString& dept = kAllChoice)
    {
        return {dept, kAllChoice, titles, reportsTo, QDate(2024, 3, 15)};
    }
    static CPostOrgOptions Posts(const QString& start = kMostSeniorPost, bool names = true)
    {
        // The comma in the company name is deliberate test data: it makes the export put the name
        // in quotes on the company's line.
        return {start, names, QDate(2024, 3, 15), u"Kestro, Ltd"_s};
    }
};

// From Ash the climb goes 1, 2, 3 and stops because 3 leads back to 1, so the lines come out as 3,
// 2, 1. Bell and Cole are then already written and are not repeated when their own turn comes.
// Dunn, his own manager, gets an empty Reports To.
TEST_P(OrgChartExportTest, ALoopOfManagersEndsAndListsEachOnce)
{
    AddEmployee(1, u"Ash"_s);
    AddEmployee(2, u"Bell"_s);
    AddEmployee(3, u"Cole"_s);
    AddEmployee(4, u"Dunn"_s);
    ReportsTo(1, 2);
    ReportsTo(2, 3);
    ReportsTo(3, 1); // closes the loop
    ReportsTo(4, 4); // reports to themselves
    // Ash's chain is written top down; the link from Cole back to Ash closes the loop and is empty.
    EXPECT_EQ(OrgPlusLines(Employees()),
              (QStringList{u"Employee ID,Reports To,Name"_s, u"3,,\"Ann Cole\""_s, u"2,3,\"Ann Bell\""_s, u"1,2,\"Ann Ash\""_s,
                           u"4,,\"Ann Dunn\""_s}));
}

TEST_P(OrgChartExportTest, ManagersComeFirstOnceAndStopAtTheSelection)
{
    AddEmployee(1, u"Ash"_s);
    AddEmployee(2, u"Bell"_s);
    AddEmployee(3, u"Cole"_s, u"D2"_s);
    // Dunn is in D1, so only his having left keeps him out of the D1 selection and out of O'Neil's
    // Reports To.
    AddEmployee(4, u"Dunn"_s, u"D1"_s, u"L1"_s, true);
    AddEmployee(5, u"Eve"_s, u"D2"_s);
    AddEmployee(6, u"O'Neil, \"Jo\""_s);
    ReportsTo(1, 2); // a manager later in the selection
    // With D1 selected, Cole is still listed as Bell's manager, but with an empty Reports To; Eve
    // appears only when every department is chosen.
    ReportsTo(2, 3); // a manager in another department
    ReportsTo(3, 5); // not climbed past: outside the selection
    ReportsTo(6, 4); // a manager who has left
    Job(1, u"Clerk, \"junior\""_s, "2020-01-01");
    Job(2, u"Old"_s, "2010-01-01", u"2019-12-31"_s);
    // The end date is inclusive: a job ending on the export's own date still gives Bell the title
    // Head.
    Job(2, u"Head"_s, "2020-01-01", u"2024-03-15"_s);
    // Starts one day after the export's date, so Cole has no title and her last field is empty,
    // without quotes.
    Job(3, u"Later"_s, "2024-03-16");

    struct Case {
        const char* name;
        COrgPlusOptions options;
        QStringList lines;
    } cases[] = {
        {"neither box: the selection alone",
         Employees(false, false, u"D1"_s),
         {u"Employee ID,Name"_s, u"1,\"Ann Ash\""_s, u"2,\"Ann Bell\""_s, u"6,\"Ann O'Neil, \"\"Jo\"\"\""_s}},
        {"reports to and titles",
         Employees(true, true, u"D1"_s),
         {u"Employee ID,Reports To,Name,Post"_s, u"3,,\"Ann Cole\","_s, u"2,3,\"Ann Bell\",\"Head\""_s,
          u"1,2,\"Ann Ash\",\"Clerk, \"\"junior\"\"\""_s, u"6,,\"Ann O'Neil, \"\"Jo\"\"\","_s}},
        {"every department: Cole climbs to Eve",
         Employees(true, false),
         {u"Employee ID,Reports To,Name"_s, u"5,,\"Ann Eve\""_s, u"3,5,\"Ann Cole\""_s, u"2,3,\"Ann Bell\""_s,
          u"1,2,\"Ann Ash\""_s, u"6,,\"Ann O'Neil, \"\"Jo\"\"\""_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrgPlusLines(c.options), c.lines) << c.name;
}

// A manager the user may not see is left out altogether, unlike one merely outside the chosen
// department, who is still listed. Ash therefore has an empty Reports To, and Boss has an empty
// holder instead of "Vacant", which would wrongly say that nobody fills the post.
TEST_P(OrgChartExportTest, ARestrictedUserSeesNeitherHiddenEmployeesNorHiddenHolders)
{
    AddEmployee(1, u"Ash"_s);
    AddEmployee(2, u"Bell"_s, u"D2"_s);
    ReportsTo(1, 2);
    Post(u"Boss"_s, QVariant());
    Post(u"Boss's PA"_s, u"Boss"_s);
    Job(1, u"Boss's PA"_s, "2020-01-01");
    Job(2, u"Boss"_s, "2020-01-01");
    AddUser(u"RU"_s, 0, {{u"D1"_s, kAllCode}});
    SignOn(u"RU"_s);
    EXPECT_EQ(OrgPlusLines(Employees()), (QStringList{u"Employee ID,Reports To,Name"_s, u"1,,\"Ann Ash\""_s}));
    // Bell's post is filled, but not by a name the user may see.
    EXPECT_EQ(*PostOrgLines(Posts()),
              (QStringList{u"Post ID,Reports To ID,Post,Employee"_s, u"0,,Company,\"Kestro, Ltd\""_s, u"1,0,\"Boss\","_s,
                           u"2,1,\"Boss's PA\",\"Ann Ash\""_s}));
}

// Lines are numbered as they are written, from 0 for the company, and each post names its parent's
// number. Clerk's three positions go to Ash, to Cole, whose job ends today, and to nobody. "None"
// has no positions and so no line, which leaves "Under none" without a parent number. The two loop
// posts are missing from the full chart, as neither reports to nobody; started from Loop A, the
// walk stops on coming back to it.
TEST_P(OrgChartExportTest, PostsWalkDepthFirstWithEveryPosition)
{
    AddEmployee(1, u"Ash"_s);
    AddEmployee(2, u"Bell"_s);
    AddEmployee(3, u"Cole"_s);
    AddEmployee(4, u"Dunn"_s, u"D1"_s, u"L1"_s, true);
    Post(u"Chief"_s, QVariant(), 1, 1);
    Post(u"Clerk"_s, u"Chief"_s, 3, 1);
    Post(u"Head's PA"_s, u"Chief"_s, 1, 2);
    Post(u"None"_s, u"Chief"_s, 0, 1);
    Post(u"Under none"_s, u"None"_s, 1, 1);
    Post(u"Loop A"_s, u"Loop B"_s, 1, 1);
    Post(u"Loop B"_s, u"Loop A"_s, 1, 1);
    Job(1, u"Clerk"_s, "2020-01-01");
    Job(3, u"Clerk"_s, "2020-01-01", u"2024-03-15"_s);
    Job(2, u"Clerk"_s, "2020-01-01", u"2024-03-14"_s); // ended yesterday
    Job(4, u"Clerk"_s, "2020-01-01");                  // has left

    struct Case {
        const char* name;
        CPostOrgOptions options;
        QStringList lines;
    } cases[] = {
        {"the most senior post, with names",
         Posts(),
         {u"1,0,\"Chief\",\"Vacant\""_s, u"2,1,\"Clerk\",\"Ann Ash\""_s, u"3,1,\"Clerk\",\"Ann Cole\""_s,
          u"4,1,\"Clerk\",\"Vacant\""_s, u"5,1,\"Head's PA\",\"Vacant Job Share\""_s, u"6,1,\"Head's PA\",\"Vacant Job Share\""_s,
          u"7,,\"Under none\",\"Vacant\""_s}},
        {"a start post with an apostrophe, without names",
         Posts(u"Head's PA"_s, false),
         {u"1,0,\"Head's PA\","_s, u"2,0,\"Head's PA\","_s}},
        {"a loop of posts ends", Posts(u"Loop A"_s), {u"1,0,\"Loop A\",\"Vacant\""_s, u"2,1,\"Loop B\",\"Vacant\""_s}},
    };
    for (const Case& c : cases) {
        const std::optional<QStringList> lines = PostOrgLines(c.options);
        // The lines are read through the optional below, so a missing result has to end the test
        // here.
        ASSERT_TRUE(lines) << c.name;
        // The header and the company's line are the same in each case; they are cut off here and
        // compared separately.
        EXPECT_EQ(lines->mid(2), c.lines) << c.name;
        EXPECT_EQ(lines->mid(0, 2), (QStringList{u"Post ID,Reports To ID,Post,Employee"_s, u"0,,Company,\"Kestro, Ltd\""_s}))
            << c.name;
    }
}

TEST_P(OrgChartExportTest, TheWindowsWriteTheFileTheUserChose)
{
    AddEmployee(1, u"Ash"_s);
    QString path = m_host.dir.filePath(u"org.txt"_s);
    // The outer lambda holds path by reference and the queued one copies it, so each call uses the
    // path as it is at that moment. Change path first, then call choose, then run the command that
    // opens the dialog.
    const auto choose = [&path](const QString& title) {
        CModalDriver::Push([path, title](CDialog& d) {
            EXPECT_EQ(d.windowTitle(), title);
            static_cast<CExportFileDialog&>(d).SetPathName(path);
            d.Click(IDOK);
        });
    };
    const auto read = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ScriptedMessages messages;

    CRepOrgPlus employees;
    employees.OnInitialUpdate();
    employees.CheckDlgButton(CRepOrgPlus::IDC_REPORTS_TO, 1);
    choose(u"Export Org Plus Data"_s);
    employees.DoCommand(CRepOrgPlus::IDC_EXPORT_RUN);
    EXPECT_EQ(read(), QByteArray("Employee ID,Reports To,Name\r\n1,,\"Ann Ash\"\r\n"));

    CRepPostOrg posts;
    posts.OnInitialUpdate();
    // No post reports to nobody: refused before any file is asked for.
    posts.DoCommand(CRepPostOrg::IDC_EXPORT_RUN);
    // A single space as the parent counts as reporting to nobody, so Chief becomes the senior post
    // and the same command now succeeds.
    Post(u"Chief"_s, u" "_s);
    path = m_host.dir.filePath(u"posts.txt"_s);
    choose(u"Export Organisation Chart Data"_s);
    posts.DoCommand(CRepPostOrg::IDC_EXPORT_RUN);
    // This company name has no comma and is written without quotes. The percent sign must come
    // through unchanged.
    EXPECT_EQ(read(), QByteArray("Post ID,Reports To ID,Post,Employee\r\n0,,Company,Kestro 100% Test Ltd\r\n1,0,\"Chief\",\r\n"));
    // The refusal stands between the two successes, which shows that the middle command ended with
    // its message and used no queued dialog.
    EXPECT_EQ(messages.Texts(), (QStringList{kOrgPlusDone, kNoSeniorPost, kPostOrgDone}));
}

TEST_P(OrgChartExportTest, WhatTheProfileHidesAndFormulaTextsAreNotExportedAsTheyAre)
{
    AddEmployee(1, u"Ash"_s);
    AddEmployee(2, u"Bell"_s);
    // The first name opens the whole name, so the apostrophe goes before the full text: "=1+2" and
    // Ash give "'=1+2 Ash", inside the quotes.
    SetEmployee(1, u"[Firstname] = ?"_s, {u"=1+2"_s});
    SetEmployee(2, u"[Firstname] = ?"_s, {u"+44"_s});
    Post(u"Boss"_s, QVariant());
    Post(u"@Clerk"_s, u"Boss"_s);
    Job(1, u"@Clerk"_s, "2020-01-01", u"1899-12-30"_s); // the stored "no date": current
    Job(2, u"Boss"_s, "2020-01-01");
    // Formula-like names, titles and posts are written with an apostrophe first.
    EXPECT_EQ(OrgPlusLines(Employees(false, true)),
              (QStringList{u"Employee ID,Name,Post"_s, u"1,\"'=1+2 Ash\",\"'@Clerk\""_s, u"2,\"'+44 Bell\",\"Boss\""_s}));
    EXPECT_EQ(PostOrgLines(Posts())->mid(2), (QStringList{u"1,0,\"Boss\",\"'+44 Bell\""_s, u"2,1,\"'@Clerk\",\"'=1+2 Ash\""_s}));
    // A profile that hides the Job page: no titles, and no holder is named on the posts.
    AddUser(u"RU"_s, 0, {{kAllCode, kAllCode}});
    Exec(u"UPDATE [v-profile] SET [Job] = 1 WHERE [Profile] = 'PRU'"_s);
    SignOn(u"RU"_s);
    // Titles are asked for, yet the Post column is gone from the header too, not just emptied.
    EXPECT_EQ(OrgPlusLines(Employees(false, true)),
              (QStringList{u"Employee ID,Name"_s, u"1,\"'=1+2 Ash\""_s, u"2,\"'+44 Bell\""_s}));
    // The posts keep their Employee column, but it is empty instead of "Vacant", since both posts
    // are in fact held.
    EXPECT_EQ(PostOrgLines(Posts())->mid(2), (QStringList{u"1,0,\"Boss\","_s, u"2,1,\"'@Clerk\","_s}));
}

// A profile that hides the Work page hides whom anyone reports to: the file has no Reports To
// column, whichever box is ticked, and its lines follow the selection alone, so that two
// different reporting chains planted give the same file. ADMIN's follows them. The window
// writes what the rule gives.
TEST_P(OrgChartExportTest, AProfileHidingTheWorkPageExportsNoReportingChain)
{
    AddEmployee(1, u"Ash"_s);
    AddEmployee(2, u"Bell"_s);
    AddEmployee(3, u"Cole"_s);
    AddUser(u"RU"_s, 0, {{kAllCode, kAllCode}});
    Exec(u"UPDATE [v-profile] SET [Work] = 1 WHERE [Profile] = 'PRU'"_s);
    const QStringList hidden{u"Employee ID,Name"_s, u"1,\"Ann Ash\""_s, u"2,\"Ann Bell\""_s, u"3,\"Ann Cole\""_s};
    const struct {
        long ashTo, bellTo, coleTo;
        QStringList admin;
    } chains[] = {
        {3, 1, 0, {u"Employee ID,Reports To,Name"_s, u"3,,\"Ann Cole\""_s, u"1,3,\"Ann Ash\""_s, u"2,1,\"Ann Bell\""_s}},
        {2, 0, 1, {u"Employee ID,Reports To,Name"_s, u"2,,\"Ann Bell\""_s, u"1,2,\"Ann Ash\""_s, u"3,1,\"Ann Cole\""_s}},
    };
    // Each round overwrites all three managers, so nothing of the former chain remains. In the
    // first, Ash reports to Cole and Bell to Ash, giving ADMIN 3, 1, 2; RU gets 1, 2, 3 both
    // times.
    for (const auto& chain : chains) {
        ReportsTo(1, chain.ashTo);
        ReportsTo(2, chain.bellTo);
        ReportsTo(3, chain.coleTo);
        SignOn(u"ADMIN"_s);
        EXPECT_EQ(OrgPlusLines(Employees()), chain.admin);
        SignOn(u"RU"_s);
        EXPECT_EQ(OrgPlusLines(Employees()), hidden);
        EXPECT_EQ(OrgPlusLines(Employees(false)), hidden);
    }

    const QString path = m_host.dir.filePath(u"org.txt"_s);
    ScriptedMessages messages;
    CModalDriver::Push([path](CDialog& d) {
        static_cast<CExportFileDialog&>(d).SetPathName(path);
        d.Click(IDOK);
    });
    // The loop leaves RU signed on, so this window runs under the hiding profile, and ticking its
    // box must add no column.
    CRepOrgPlus employees;
    employees.OnInitialUpdate();
    employees.CheckDlgButton(CRepOrgPlus::IDC_REPORTS_TO, 1);
    employees.DoCommand(CRepOrgPlus::IDC_EXPORT_RUN);
    EXPECT_EQ(messages.Texts(), QStringList{kOrgPlusDone});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Employee ID,Name\r\n1,\"Ann Ash\"\r\n2,\"Ann Bell\"\r\n3,\"Ann Cole\"\r\n"));
}

TEST_P(OrgChartExportTest, TheFileReplacesALinkAndIsTheUsersAlone)
{
    AddEmployee(1, u"Ash"_s);
    // The chosen path is a link to another file: the link is replaced, its target untouched.
    const QString target = m_host.dir.filePath(u"target.txt"_s);
    const QString path = m_host.dir.filePath(u"org.txt"_s);
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    // QFile::link takes the existing file first and the name of the new link second.
    ASSERT_TRUE(QFile::link(target, path));
    ScriptedMessages messages;
    messages.Answer(IDYES); // replace the file that is there
    CModalDriver::Push([path](CDialog& d) {
        static_cast<CExportFileDialog&>(d).SetPathName(path);
        d.Click(IDOK);
    });
    CRepOrgPlus employees;
    employees.OnInitialUpdate();
    employees.DoCommand(CRepOrgPlus::IDC_EXPORT_RUN);
    // The two messages are the question about replacing the file, answered above, and the closing
    // one.
    ASSERT_EQ(messages.Texts().size(), 2);
    EXPECT_EQ(messages.Texts().last(), kOrgPlusDone);
    const QFileInfo written(path);
    EXPECT_FALSE(written.isSymLink());
    // Masks out the owner's bits and expects nothing to be left: neither the group nor others may
    // read or write the file.
    EXPECT_EQ(written.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Had the export written through the link, its lines would be here in place of "keep".
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Employee ID,Name\r\n1,\"Ann Ash\"\r\n"));
}

// GoogleTest runs TEST_P cases only for a suite that is instantiated with parameters, so a new
// fixture needs such a line of its own.
KESTRO_ALL_BACKENDS(OrgChartExportTest);
