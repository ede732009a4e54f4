#include "holidays/HolProfileYearList.h"
#include "holidays/HolProfileYearSet.h"
#include "holidays/HolYearClose.h"
#include "holidays/HolYearCloseRun.h"
#include "holidays/HolidayRules.h"
#include "holidays/tests/HolidayTestFixture.h"

#include "framework/AppDatabase.h"
#include "framework/InUseDelete.h"
#include "framework/RecordExchange.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/PrintInfo.h"
#include "reportengine/ReportHost.h"
#include "reportengine/tests/RecordingDC.h"
#include "session/ProfileSet.h"
#include "session/Session.h"
#include "testsupport/HeldWrite.h"
#include "testsupport/StatementHook.h"

#include <QComboBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Print preview as a PDF file in a private directory of the test's own.
class PdfHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir.filePath(u"private"_s); }
    QString CompanyName() const override { return u"Kestro Test Ltd"_s; }
    void RunPrintPreview(CBaseView& view) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"preview.pdf"_s));
        view.PrintJob(printer, CBaseView::PrintMode::Preview);
    }
    QTemporaryDir dir;
};

// The bulk close of a profile's year: the report's lines, the trial run that writes nothing,
// the real run and the one transaction it writes in.
class HolYearCloseTest : public HolidayTest {
protected:
    void SetUp() override
    {
        HolidayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterValidationStrings();
        // The close is refused to anyone without the holiday right; ADMIN without a profile has it.
        Session().SetUserInitials(u"ADMIN"_s);
        Session().SetUserName(u"Admin"_s);
        ASSERT_TRUE(Session().ReloadProfile());
        m_previous = CReportHost::Install(&m_host);
        Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"_s);
        AddProfileYear(u"CAL"_s, u"2023"_s, u"2023-01-01"_s, u"2023-12-31"_s);
        AddProfileYear(u"CAL"_s, u"2024"_s, u"2024-01-01"_s, u"2024-12-31"_s);
        // 1 holds next year's row already; 2 takes more than is left and gets a new row.
        AddEmployee(1, u"CAL"_s);
        AddEmpYear(1, u"CAL"_s, u"2023"_s, true, 20, 5);
        AddEmpYear(1, u"CAL"_s, u"2024"_s, true, 22, 0);
        AddHoliday(1, u"CAL"_s, u"2023"_s, u"2023-05-01"_s, u"2023-05-18"_s, 18);
        AddEmployee(2, u"CAL"_s);
        AddEmpYear(2, u"CAL"_s, u"2023"_s, true, 20, 0);
        AddHoliday(2, u"CAL"_s, u"2023"_s, u"2023-06-01"_s, u"2023-06-10"_s, 20);
        AddHoliday(2, u"CAL"_s, u"2023"_s, u"2023-07-01"_s, u"2023-07-03"_s, 3);
        // 3 left before the next year starts: nothing for the next year.
        AddEmployee(3, u"CAL"_s);
        Exec(u"UPDATE [Employee] SET [left] = ?, [dateleft] = '2023-11-30' WHERE [empid] = 3"_s, {true});
        AddEmpYear(3, u"CAL"_s, u"2023"_s, true, 20, 0);
        // 4 still holds an earlier open year: passed over.
        AddEmployee(4, u"CAL"_s);
        AddEmpYear(4, u"CAL"_s, u"2022"_s, true, 20, 0, u"2022-01-01"_s, u"2022-12-31"_s);
        AddEmpYear(4, u"CAL"_s, u"2023"_s, true, 20, 0);
    }
    void TearDown() override
    {
        Session().SignOff();
        CReportHost::Install(m_previous);
        CModalDriver::Clear();
        HolidayTest::TearDown();
    }
    static QStringList Lines(const QString& report)
    {
        QStringList out;
        for (const QString& line : report.split(u'\n'))
            if (line.startsWith(u"#L#") || line.startsWith(u"#O#"))
                out << line;
        return out;
    }
    QStringList Years()
    {
        return Stored(
            u"SELECT [empid], [YearNo], [Entitlement], [PrevYear], [Open] FROM [e-holyear] ORDER BY [empid], [YearNo]"_s);
    }
    void Choose(CHolYearClose& view, int id, const QString& text)
    {
        auto* combo = view.Item<QComboBox>(id);
        const int at = combo->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        combo->setCurrentIndex(at);
    }

    PdfHost m_host;
    CReportHost* m_previous = nullptr;
};

TEST_P(HolYearCloseTest, TheTrialAndTheRealRunWriteTheSameLines)
{
    const QStringList before = Years();
    CHolYearClose view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.Item<QComboBox>(CHolYearClose::IDC_PROFILE)->itemText(0), u"Any Date"_s);
    Choose(view, CHolYearClose::IDC_PROFILE, u"CAL"_s);
    Choose(view, CHolYearClose::IDC_YEAR, u"2023"_s);
    EXPECT_EQ(view.GetDlgItemText(CHolYearClose::IDC_START), u"01/01/2023"_s);

    const QStringList expected = {
        u"#L#~1|Surname1,Ann|~25.00|~18.00|~7.00|~0.00|No|"_s,
        u"#L#~2|Surname2,Ann|~20.00|~23.00|~-3.00|~-3.00|Yes|"_s,
        u"#L#~3|Surname3,Ann|~20.00|~0.00|~20.00|~0.00|No|"_s,
        u"#O#|Grand Totals:|>65.00|>41.00|>24.00|>-3.00||"_s,
    };
    view.Click(CHolYearClose::IDC_REPORT_ONLY);
    ASSERT_TRUE(view.HasReport());
    const QString trial = view.GetReportText();
    EXPECT_TRUE(
        trial.startsWith(u"#T#Kestro Test Ltd\n#T#Close Holiday Year Report (No Changes Made)\n\n#E#Profile: CAL\n#E#Year: 2023\n"
                         "#E#Start Date: 01/01/2023\n#E#End Date: 31/12/2023\n\n\n#C#Employee ID,"_s))
        << trial.toStdString();
    EXPECT_EQ(Lines(trial), expected);
    EXPECT_EQ(Years(), before) << "a trial run changes nothing";

    ScriptedMessages messages;
    messages.Answer(IDNO);
    view.Click(CHolYearClose::IDC_CLOSE_YEAR);
    EXPECT_EQ(Years(), before);
    messages.Answer(IDYES);
    view.Click(CHolYearClose::IDC_CLOSE_YEAR);
    EXPECT_EQ(messages.Texts(), QStringList({kHolYearCloseQuestion, kHolYearCloseQuestion}));
    const QString audit = view.GetReportText();
    EXPECT_TRUE(audit.contains(u"\n#T#Close Holiday Year Audit\n\n"_s)) << audit.toStdString();
    EXPECT_EQ(Lines(audit), expected);
    EXPECT_EQ(Years(),
              QStringList({u"1|2023|20|5|0"_s, u"1|2024|22|7|1"_s, u"2|2023|20|0|0"_s, u"2|2024|25|-3|1"_s, u"3|2023|20|0|0"_s,
                           u"4|2022|20|0|1"_s, u"4|2023|20|0|1"_s}));

    // Run again, nothing is left open in 2023 but the passed-over year.
    view.Click(CHolYearClose::IDC_REPORT_ONLY);
    EXPECT_EQ(Lines(view.GetReportText()), QStringList{u"#O#|Grand Totals:|>0.00|>0.00|>0.00|>0.00||"_s});
}

// The grand totals' double rules run above and below their figures, never through them:
// the report drawn again on a device that records where each text and rule goes.
TEST_P(HolYearCloseTest, TheGrandTotalsRulesClearTheirFigures)
{
    CHolYearClose view;
    view.OnInitialUpdate();
    Choose(view, CHolYearClose::IDC_PROFILE, u"CAL"_s);
    Choose(view, CHolYearClose::IDC_YEAR, u"2023"_s);
    view.Click(CHolYearClose::IDC_REPORT_ONLY);
    ASSERT_TRUE(view.HasReport());
    CRecordingDC dc;
    CPrintInfo info;
    info.m_rectDraw.right = 10000;
    info.m_rectDraw.bottom = -10000;
    view.m_bRegenerate = true;
    view.RunPrintLoop(dc, info, [&dc] { dc.NewPage(); });
    const CRecordingDC::Text* figure = dc.Find(u"65.00"_s);
    ASSERT_NE(figure, nullptr);
    // The figure's top is its y; its characters reach one line of its font below that.
    const int bottom = figure->y - view.m_nBoldLineHeight;
    ASSERT_EQ(dc.lines.size(), 16) << "two rules above and two below each of four figures";
    for (const CRecordingDC::Line& rule : dc.lines)
        EXPECT_TRUE(rule.y1 >= figure->y || rule.y1 <= bottom) << rule.y1 << " between " << figure->y << " and " << bottom;
}

// A year whose profile has no later year: the real close says so first, in the words one
// employee's close uses, with no transaction open, and closes nothing unless the user goes on;
// going on closes the year with the usual arithmetic and lines. The trial run asks nothing.
TEST_P(HolYearCloseTest, ClosingAYearWithNoNextYearSaysSoFirstAndMayStop)
{
    Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CALENDAR')"_s);
    AddProfileYear(u"CALENDAR"_s, u"2026"_s, u"2026-01-01"_s, u"2026-12-31"_s);
    AddEmployee(5, u"CALENDAR"_s);
    AddEmpYear(5, u"CALENDAR"_s, u"2026"_s, true, 23, 0);
    AddHoliday(5, u"CALENDAR"_s, u"2026"_s, u"2026-03-02"_s, u"2026-03-04"_s, 3);
    const QString told = kNoNextYearMessage + u"\n\n"_s + kCloseWithoutNextYearQuestion;
    const QString line = u"#L#~5|Surname5,Ann|~23.00|~3.00|~5.00|~15.00|No|"_s;
    const struct {
        const char* name;
        std::vector<int> answers;
        QStringList shown;
        QString stored; // the year's row after
    } cases[] = {
        {"stopped when told", {IDNO}, {told}, u"5|2026|23|0|1"_s},
        {"stopped at the last question", {IDYES, IDNO}, {told, kHolYearCloseQuestion}, u"5|2026|23|0|1"_s},
        {"closed all the same", {IDYES, IDYES}, {told, kHolYearCloseQuestion}, u"5|2026|23|0|0"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CHolYearClose view;
        view.OnInitialUpdate();
        Choose(view, CHolYearClose::IDC_PROFILE, u"CALENDAR"_s);
        Choose(view, CHolYearClose::IDC_YEAR, u"2026"_s);
        view.Click(CHolYearClose::IDC_MAXIMUM_OF);
        view.SetDlgItemText(CHolYearClose::IDC_MAXIMUM, u"5"_s);
        ScriptedMessages messages;
        for (int answer : c.answers)
            messages.Answer(answer);
        MessagesInTransaction noneOpen(*CAppDatabase::Get(false));
        view.Click(CHolYearClose::IDC_REPORT_ONLY);
        EXPECT_EQ(messages.Texts(), QStringList()) << "a trial run asks nothing";
        EXPECT_TRUE(Lines(view.GetReportText()).contains(line));
        view.Click(CHolYearClose::IDC_CLOSE_YEAR);
        EXPECT_EQ(messages.Texts(), c.shown);
        EXPECT_EQ(noneOpen.Texts(), QStringList()) << "asked with a transaction open";
        EXPECT_EQ(Stored(u"SELECT [empid], [YearNo], [Entitlement], [PrevYear], [Open] FROM [e-holyear] WHERE [empid] = 5"_s),
                  QStringList{c.stored});
        if (c.stored.endsWith(u"|0"_s)) {
            EXPECT_TRUE(view.GetReportText().contains(u"\n#T#Close Holiday Year Audit\n\n"_s));
            EXPECT_TRUE(Lines(view.GetReportText()).contains(line)) << view.GetReportText().toStdString();
        }
    }
}

TEST_P(HolYearCloseTest, ACarryIsCappedAndANegativeRestIsLostAsItIs)
{
    struct Case {
        double available, taken;
        bool useMaximum;
        double maximum, carried, lost;
    };
    for (const Case& c : {Case{25, 18, false, 0, 7, 0}, Case{25, 18, true, 5, 5, 2}, Case{20, 23, false, 0, -3, -3},
                          Case{20, 23, true, 5, -3, -3}, Case{25, 20, true, 5, 5, 0}, Case{25, 0, true, 30, 25, 0}}) {
        double carried = 0, lost = 0;
        CarryAndLoss(c.available, c.taken, c.useMaximum, c.maximum, &carried, &lost);
        EXPECT_EQ(carried, c.carried) << c.available << '-' << c.taken << " max " << c.maximum;
        EXPECT_EQ(lost, c.lost) << c.available << '-' << c.taken << " max " << c.maximum;
    }
}

TEST_P(HolYearCloseTest, AFailedWriteLeavesEveryYearAsItWas)
{
    HolYearCloseCriteria criteria{u"CAL"_s, u"2023"_s, u"2023-01-01"_s, u"2023-12-31"_s, false, 0};
    CDatabase& db = *CAppDatabase::Get(false);
    HolYearClosePlan plan = PlanHolidayYearClose(db, criteria);
    ASSERT_EQ(plan.lines.size(), 3u);
    const QStringList before = Years();
    // Once employee 1's year is written, employee 2's next year appears in the same
    // transaction: creating it then fails after other rows were written.
    StatementHook hook(u"SET [Open] = ? WHERE [empid]"_s, [&] {
        db.ExecuteSQL(u"INSERT INTO [e-holyear] ([empid], [Profile], [YearNo], [Open]) VALUES (2, 'CAL', '2024', ?)"_s, {true});
    });
    QString error;
    EXPECT_FALSE(ApplyHolidayYearClose(db, criteria, &plan, &error));
    EXPECT_TRUE(hook.Fired());
    EXPECT_EQ(error, kHolYearCloseChangedMessage) << "said in the program's words, not the database's";
    EXPECT_EQ(Years(), before);
    EXPECT_EQ(plan.lines.size(), 3u) << "the plan given is left as it was";
}

TEST_P(HolYearCloseTest, AHolidayBookedAfterThePlanWasReadIsCountedInTheDaysCarried)
{
    AddEmployee(5, u"Any Date"_s);
    AddEmpYear(5, u"Any Date"_s, u"2023/24"_s, true, 10, 1, u"2023-03-15"_s, u"2024-03-14"_s);
    AddHoliday(5, u"Any Date"_s, u"2023/24"_s, u"2023-04-01"_s, u"2023-04-02"_s, 2);
    struct Case {
        QString profile;
        QString year;    // chosen in the list; empty for a special profile, whose range is typed
        QString booking; // another user's holiday, committed once the window has read its plan
        QString line;    // the audit line of the employee, his holiday counted
        QString stored;  // his year rows after the close
    };
    const std::vector<Case> cases = {
        {u"CAL"_s, u"2023"_s,
         u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
         "VALUES (1, 'CAL', '2023', '2023-09-04', '2023-09-08', 5)"_s,
         u"#L#~1|Surname1,Ann|~25.00|~23.00|~2.00|~0.00|No|"_s, u"1|2023|20|5|0,1|2024|22|2|1"_s},
        {u"Any Date"_s, QString(),
         u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
         "VALUES (5, 'Any Date', '2023/24', '2023-09-04', '2023-09-06', 3)"_s,
         u"#L#~5|Surname5,Ann|~11.00|~5.00|~6.00|~0.00|No|"_s, u"5|2023/24|10|1|0"_s},
    };
    CDatabase other;
    other.Open(CAppDatabase::GetDataSourceName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile.toStdString());
        CHolYearClose view;
        view.OnInitialUpdate();
        Choose(view, CHolYearClose::IDC_PROFILE, c.profile);
        if (c.year.isEmpty()) {
            view.SetDlgItemText(CHolYearClose::IDC_START, u"01/03/2023"_s);
            view.SetDlgItemText(CHolYearClose::IDC_END, u"31/03/2024"_s);
        } else {
            Choose(view, CHolYearClose::IDC_YEAR, c.year);
        }
        const QString employee = c.line.section(u'|', 0, 0).mid(4);
        ScriptedMessages messages;
        messages.Answer(IDYES);
        // The other user books just as the window reads its employees' years, the days taken
        // already read.
        StatementHook hook(u"LEFT JOIN [Employee] ON"_s, [&] { other.ExecuteSQL(c.booking); });
        view.Click(CHolYearClose::IDC_CLOSE_YEAR);
        EXPECT_TRUE(hook.Fired());
        EXPECT_EQ(messages.Texts(), QStringList{kHolYearCloseQuestion});
        const QStringList lines = Lines(view.GetReportText());
        EXPECT_TRUE(lines.contains(c.line)) << lines.join(u'\n').toStdString();
        EXPECT_EQ(Stored(u"SELECT [empid], [YearNo], [Entitlement], [PrevYear], [Open] FROM [e-holyear] WHERE [empid] = ? "
                         "ORDER BY [YearNo]"_s,
                         {employee.toLongLong()})
                      .join(u','),
                  c.stored);
    }
}

// PostgreSQL: a holiday another user is booking as the close begins. The booking holds the
// employee, then his year, as it writes the holiday; the close waits for it, then counts it.
TEST_P(HolYearCloseTest, AHolidayBeingBookedAsTheCloseBeginsIsWaitedForAndCounted)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "a SQLite writer holds the whole file: the close cannot start beside the booking";
    HeldWrite booking(Db().GetDataSourceName(),
                      {{u"SELECT [empid] FROM [Employee] WHERE [empid] = 1 FOR UPDATE"_s, {}},
                       {u"UPDATE [e-holyear] SET [Open] = [Open] WHERE [empid] = 1 AND [Profile] = 'CAL' AND [YearNo] = '2023' "
                        "AND [Open] = ?"_s,
                        {true}},
                       {u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
                        "VALUES (1, 'CAL', '2023', '2023-09-04', '2023-09-08', 5)"_s,
                        {}}});
    CHolYearClose view;
    view.OnInitialUpdate();
    Choose(view, CHolYearClose::IDC_PROFILE, u"CAL"_s);
    Choose(view, CHolYearClose::IDC_YEAR, u"2023"_s);
    ScriptedMessages messages;
    messages.Answer(IDYES);
    EXPECT_TRUE(booking.While([&] { view.Click(CHolYearClose::IDC_CLOSE_YEAR); })) << "the close waited for the booking";
    ASSERT_TRUE(booking.failure.isEmpty()) << booking.failure.toStdString();
    EXPECT_TRUE(Lines(view.GetReportText()).contains(u"#L#~1|Surname1,Ann|~25.00|~23.00|~2.00|~0.00|No|"_s));
    EXPECT_EQ(Stored(u"SELECT [YearNo], [PrevYear], [Open] FROM [e-holyear] WHERE [empid] = 1 ORDER BY [YearNo]"_s),
              QStringList({u"2023|5|0"_s, u"2024|2|1"_s}));
}

// Another user deletes the profile's next year, which nobody holds yet, as the close writes the
// employees' next years into it. PostgreSQL: the delete sees none of the close's rows before it
// commits and goes first, and the close, holding the year last, is refused in words with nothing
// closed. SQLite: the close holds the whole file, so the delete gives up and the close goes
// through. Either way no employee's year is left naming a year that is gone.
TEST_P(HolYearCloseTest, TheNextYearDeletedAsTheCloseWritesLeavesNoYearInIt)
{
    Exec(u"DELETE FROM [e-holyear] WHERE [YearNo] = '2024'"_s);
    const bool postgres = GetParam() == TestBackend::Postgres;
    CDatabase other;
    other.Open(CAppDatabase::GetDataSourceName());
    if (!postgres)
        other.ExecuteSQL(u"PRAGMA busy_timeout = 100"_s);
    CHolYearClose view;
    view.OnInitialUpdate();
    Choose(view, CHolYearClose::IDC_PROFILE, u"CAL"_s);
    Choose(view, CHolYearClose::IDC_YEAR, u"2023"_s);
    ScriptedMessages messages;
    messages.Answer(IDYES);
    CResult deleted;
    {
        StatementHook hook(u"INSERT INTO [e-holyear]"_s, [&] {
            deleted = DeleteGuarded(other, ProfileYearDeleteGuard(u"CAL"_s, u"2024"_s), [&other] {
                other.ExecuteSQL(u"DELETE FROM [v-holyear] WHERE [Profile] = 'CAL' AND [YearNo] = '2024'"_s);
            });
        });
        view.Click(CHolYearClose::IDC_CLOSE_YEAR);
        EXPECT_TRUE(hook.Fired());
    }
    if (postgres) {
        EXPECT_TRUE(deleted) << deleted.Text().toStdString();
        EXPECT_EQ(messages.Texts(), QStringList({kHolYearCloseQuestion, ProfileYearGoneMessage(u"CAL"_s, u"2024"_s)}));
        EXPECT_EQ(
            Years(),
            (QStringList{u"1|2023|20|5|1"_s, u"2|2023|20|0|1"_s, u"3|2023|20|0|1"_s, u"4|2022|20|0|1"_s, u"4|2023|20|0|1"_s}))
            << "nothing closed";
    } else {
        EXPECT_FALSE(deleted) << "the delete gives up while the close holds the file";
        EXPECT_EQ(messages.Texts(), QStringList{kHolYearCloseQuestion});
        EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-holyear] WHERE [YearNo] = '2024'"_s), QStringList{u"2"_s});
    }
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-holyear] y WHERE [YearNo] <> '2022' AND NOT EXISTS (SELECT 1 FROM [v-holyear] v "
                     "WHERE v.[Profile] = y.[Profile] AND v.[YearNo] = y.[YearNo])"_s),
              QStringList{u"0"_s})
        << "no year in a year that is gone";
}

TEST_P(HolYearCloseTest, ASpecialProfileClosesTheYearsEndingInTheRange)
{
    AddEmployee(5, u"Any Date"_s);
    AddEmpYear(5, u"Any Date"_s, u"2023/24"_s, true, 10, 1, u"2023-03-15"_s, u"2024-03-14"_s);
    AddHoliday(5, u"Any Date"_s, u"2023/24"_s, u"2023-04-01"_s, u"2023-04-02"_s, 2);
    CHolYearClose view;
    view.OnInitialUpdate();
    EXPECT_TRUE(view.GetDlgItem(CHolYearClose::IDC_START)->isEnabled());
    EXPECT_FALSE(view.GetDlgItem(CHolYearClose::IDC_YEAR)->isEnabled());
    view.SetDlgItemText(CHolYearClose::IDC_START, u"01/03/2023"_s);
    view.SetDlgItemText(CHolYearClose::IDC_END, u"31/03/2024"_s);
    view.Click(CHolYearClose::IDC_REPORT_ONLY);
    const QString report = view.GetReportText();
    EXPECT_TRUE(report.contains(u"#E#Profile: Any Date\n#E#Holiday Years Ending Between: 01/03/2023 and 31/03/2024\n"_s))
        << report.toStdString();
    EXPECT_EQ(
        Lines(report),
        QStringList({u"#L#~5|Surname5,Ann|~11.00|~2.00|~9.00|~0.00|No|"_s, u"#O#|Grand Totals:|>11.00|>2.00|>9.00|>0.00||"_s}));
    EXPECT_EQ(HolYearCloseDefaultStart(QDate(2024, 2, 29)), QDate(2023, 3, 1));
    EXPECT_EQ(HolYearCloseDefaultStart(QDate(2024, 12, 31)), QDate(2024, 1, 1));
    EXPECT_EQ(HolYearCloseDefaultStart(QDate(2024, 6, 10)), QDate(2023, 6, 11));
}

TEST_P(HolYearCloseTest, OnlyEmployeesTheUserMaySeeAreListedAndClosed)
{
    // JS may see department D1 only: employee 2 of D1 is listed and closed, the others are
    // neither listed nor touched.
    Exec(u"UPDATE [Employee] SET [DeptCode] = 'D1', [SecLevel] = 0 WHERE [empid] = 2"_s);
    Exec(u"UPDATE [Employee] SET [DeptCode] = 'D2', [SecLevel] = 0 WHERE [empid] <> 2"_s);
    AddRestrictedUser(u"JS"_s, 0, {{u"D1"_s, kAllCode}});
    Session().SetUserInitials(u"JS"_s);
    Session().SetUserName(u"JS"_s);
    ASSERT_TRUE(Session().ReloadProfile());

    const QStringList before = Years();
    CHolYearClose view;
    view.OnInitialUpdate();
    Choose(view, CHolYearClose::IDC_PROFILE, u"CAL"_s);
    Choose(view, CHolYearClose::IDC_YEAR, u"2023"_s);
    const QStringList expected = {u"#L#~2|Surname2,Ann|~20.00|~23.00|~-3.00|~-3.00|Yes|"_s,
                                  u"#O#|Grand Totals:|>20.00|>23.00|>-3.00|>-3.00||"_s};
    view.Click(CHolYearClose::IDC_REPORT_ONLY);
    EXPECT_EQ(Lines(view.GetReportText()), expected);

    ScriptedMessages messages;
    messages.Answer(IDYES);
    view.Click(CHolYearClose::IDC_CLOSE_YEAR);
    EXPECT_EQ(Lines(view.GetReportText()), expected);
    QStringList after = before;
    after.replace(after.indexOf(u"2|2023|20|0|1"_s), u"2|2023|20|0|0"_s);
    after.insert(after.indexOf(u"2|2023|20|0|0"_s) + 1, u"2|2024|25|-3|1"_s);
    EXPECT_EQ(Years(), after);
}

KESTRO_ALL_BACKENDS(HolYearCloseTest);

} // namespace
