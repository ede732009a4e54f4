/*
 * Exercises the global pay change from the form down to the stored rows. Criteria are turned into
 * a plan whose lines either give an old and a new pay or a reason for refusal, and applying the
 * plan closes the old pay rows, adds new ones and may change the grade's amount. Some tests press
 * the buttons of the two windows and read the report, while others call the planning and applying
 * functions directly. The fixture lends them a report host that prints to a file and counts
 * previews, and helpers that flatten rows and plans into text. An answer to a question has to be
 * queued before the click that asks it.
 */
#include "pay/PayChangeRun.h"
#include "pay/PayChangeViews.h"
#include "pay/SalarySet.h"

#include "framework/AppDatabase.h"
#include "framework/CurrencyEdit.h"
#include "pay/tests/PayTestFixture.h"
#include "platform/db/DbException.h"
#include "reportengine/ReportHost.h"
#include "session/HiddenColumnRule.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

#include <QComboBox>
#include <QDate>
#include <QPrinter>
#include <QTemporaryDir>
#include <functional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Print preview as a PDF file in a private directory of the test's own.
class PdfHost : public CReportHost {
public:
    // Forms a path inside the temporary directory; the directory itself is not created here.
    QString PrivateDirectory() const override { return dir.filePath(u"private"_s); }
    // The name heads the report: the first test expects it on the opening title line.
    QString CompanyName() const override { return u"Kestro Test Ltd"_s; }
    void RunPrintPreview(CBaseView& view) override
    {
        // Counted before anything is printed, so a test that expects 0 previews proves that the
        // run never got as far as asking for one.
        ++previews;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"preview.pdf"_s));
        // The job goes to the PDF printer set up above, so a preview needs neither a dialog nor a
        // real printer. The file name is fixed, so a second preview in the same test writes to the
        // same file.
        view.PrintJob(printer, CBaseView::PrintMode::Preview);
    }
    // QTemporaryDir deletes its directory when destroyed. The host is a fixture member and
    // googletest builds a new fixture for each test, so no output carries over from one test to
    // the next.
    QTemporaryDir dir;
    int previews = 0;
};

// Puts the PDF host in place for the length of one test and gives the tests two text forms to
// compare: stored pay rows and plan lines.
class PayChangeTest : public PayTest {
protected:
    void SetUp() override
    {
        PayTest::SetUp();
        // Install hands back the host it replaces. It is kept so that TearDown can put it back.
        m_previous = CReportHost::Install(&m_host);
    }
    void TearDown() override
    {
        // The old host goes back before m_host is destroyed with the fixture; otherwise the
        // installed pointer would outlive the object it points to.
        CReportHost::Install(m_previous);
        PayTest::TearDown();
    }

    // Gives one text per row, fields parted by a bar and NULL left empty.
    // "2001-01-01||20000||Yearly|" is an open row from that date with no grade and no change
    // reason. The order by start date puts a closed row before the one that follows it, so whole
    // lists can be compared.
    QStringList PayRows(long id)
    {
        return Stored(
            u"SELECT [datefrom], [dateto], [pay], [GradeCode], [period], [changereason] FROM [e-payhist] WHERE [empid] = ? "
            "ORDER BY [datefrom]"_s,
            {qlonglong(id)});
    }

    // The lines of a plan: "id:post:refusal" or "id:post:old>new".
    static QStringList Lines(const CPayChangePlan& plan)
    {
        QStringList out;
        // Amounts are cut to two decimals here, so a pay of 1249.992 reads 1249.99 and a test that
        // cares about the rest must compare stored values. The "!" shows the nowZero flag, which
        // is not the same as a new pay of 0: 300 less 500 gives "0.00!", but 300 less 300 gives
        // "0.00" in a salary change.
        for (const CPayChangeLine& l : plan.lines)
            out << QString::number(l.empId) + u':' + l.post + u':'
                    + (l.IsValid() ? QString::number(l.oldPay, 'f', 2) + u'>' + QString::number(l.newPay, 'f', 2)
                               + (l.nowZero ? u"!"_s : QString())
                                   : l.invalid);
        return out;
    }

    // A default access leaves nobody out by department: plans made with it take in employees of
    // D1, of D2 and of no department.
    CEmployeeAccess All() const { return CEmployeeAccess(); }

    PdfHost m_host;
    // The host that was installed before the test; it is set in SetUp and put back in TearDown.
    CReportHost* m_previous = nullptr;
};

// Takes one employee through a trial run, a declined update, an accepted update and a second
// trial. The rise is 2.5% of 20,000, which is 500, so the new pay is 20,500.
TEST_P(PayChangeTest, APercentageRiseClosesTheOldRowAndAudits)
{
    ScriptedMessages messages;
    AddEmployee(1, u"Ash"_s);
    AddJob(1, u"2001-01-01"_s, u"Clerk"_s);
    AddPay(1, u"2001-01-01"_s, {}, 20000.0, QString(), u"Yearly"_s);
    CPayChange view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.GetDocumentTitle(), u"Global Pay Update - Salary"_s);
    view.Click(CPayChange::IDC_PERCENTAGE_RADIO);
    view.SetDlgItemText(CPayChange::IDC_PERCENTAGE, u"2.5"_s);
    // The field is read as day, month, year: this is 1 March 2008, stored as 2008-03-01.
    view.SetDlgItemText(CPayChange::IDC_EFFECTIVE_DATE, u"01/03/2008"_s);

    // Report Only changes nothing and says so in its title.
    view.Click(CPayChange::IDC_REPORT_ONLY);
    ASSERT_TRUE(view.HasReport());
    const QString trial = view.GetReportText();
    EXPECT_TRUE(
        trial.startsWith(u"#T#Kestro Test Ltd\n#T#Global Pay Change Report (No Changes Made)\n\n#E#Department: <<ALL>>\n"_s))
        << trial.toStdString();
    EXPECT_TRUE(trial.contains(u"#E#Percentage Change of: 2.50%\n#E#Effective Date: 01/03/2008\n"_s)) << trial.toStdString();
    EXPECT_TRUE(trial.contains(u"#L#1|Ash, Ann|Clerk|~20,000.00|~20,500.00|~500.00|\n"_s)) << trial.toStdString();
    // The row is still open and still holds the old pay, so the trial worked out its figures
    // without writing them.
    EXPECT_EQ(PayRows(1), QStringList{u"2001-01-01||20000||Yearly|"_s});

    // No to the question does nothing; Yes changes the pay.
    messages.Answer(IDNO);
    // The question is asked inside the click, so its answer has to be waiting before the button is
    // pressed.
    view.Click(CPayChange::IDC_UPDATE_PAY);
    // The one preview is the trial's; the declined update added none.
    EXPECT_EQ(m_host.previews, 1);
    messages.Answer(IDYES);
    view.Click(CPayChange::IDC_UPDATE_PAY);
    // Two questions for three button presses: a trial run does not ask.
    EXPECT_EQ(messages.Texts(), (QStringList{kPayChangeQuestion, kPayChangeQuestion}));
    const QString audit = view.GetReportText();
    EXPECT_TRUE(audit.contains(u"\n#T#Global Pay Change Audit\n\n"_s)) << audit.toStdString();
    EXPECT_TRUE(audit.contains(u"#L#1|Ash, Ann|Clerk|~20,000.00|~20,500.00|~500.00|\n"_s)) << audit.toStdString();
    EXPECT_TRUE(audit.contains(u"\n#O#|Totals||<"_s)) << audit.toStdString();
    // The old row ends the day before the effective date, here 29 February because 2008 is a leap
    // year, so the two rows neither overlap nor leave a gap. The new row keeps the pay period, has
    // no end date and carries the change reason.
    EXPECT_EQ(PayRows(1),
              (QStringList{u"2001-01-01|2008-02-29|20000||Yearly|"_s, u"2008-03-01||20500||Yearly|Global Pay Change"_s}));

    // A second trial run sees the changed data: the new row starts on the effective date.
    view.Click(CPayChange::IDC_REPORT_ONLY);
    EXPECT_TRUE(view.GetReportText().contains(u"(No Changes Made)"_s));
    EXPECT_TRUE(view.GetReportText().contains(u"#L#1|Ash, Ann|Clerk|^Invalid - Later Salary History Record Already Exists|\n"_s));
    EXPECT_EQ(PayRows(1).size(), 2);
}

// A pay change gives no pay above the largest a salary record holds (the pay history's window
// and the payroll import stop there too): the employee whose new pay would pass it is refused
// in the audit in the program's words and keeps his row; one that reaches it exactly is changed.
TEST_P(PayChangeTest, ANewPayAboveTheLargestIsRefusedForThatEmployee)
{
    ScriptedMessages messages;
    const double largest = CSalarySet::kLargestPay;
    for (const long id : {1L, 2L}) {
        AddEmployee(id, u"E%1"_s.arg(id));
        AddJob(id, u"2001-01-01"_s, u"Clerk"_s);
    }
    // The two employees stand on either side of the limit. Employee 1 goes from 9,998,999 to
    // exactly 9,999,999 and is accepted; employee 2 would go from 9,999,000 to 10,000,000 and is
    // refused.
    AddPay(1, u"2001-01-01"_s, {}, largest - 1000.0, QString(), u"Yearly"_s);
    AddPay(2, u"2001-01-01"_s, {}, largest - 999.0, QString(), u"Yearly"_s);
    CPayChange view;
    view.OnInitialUpdate();
    view.Click(CPayChange::IDC_AMOUNT_RADIO);
    view.SetDlgItemText(CPayChange::IDC_AMOUNT, u"1000"_s);
    view.SetDlgItemText(CPayChange::IDC_EFFECTIVE_DATE, u"01/03/2008"_s);
    messages.Answer(IDYES);
    view.Click(CPayChange::IDC_UPDATE_PAY);
    // The refusal is a line in the audit and not a message box, so the question is the one message
    // shown.
    EXPECT_EQ(messages.Texts(), QStringList{kPayChangeQuestion});
    const QString audit = view.GetReportText();
    EXPECT_TRUE(audit.contains(u"#L#1|E1, Ann|Clerk|~9,998,999.00|~9,999,999.00|~1,000.00|\n"_s)) << audit.toStdString();
    EXPECT_TRUE(audit.contains(
        u"#L#2|E2, Ann|Clerk|^Invalid - New pay is larger than 9,999,999.00, the largest a salary record holds|\n"_s))
        << audit.toStdString();
    // One refused employee does not hold back the others in the run: employee 1 is changed while
    // employee 2 keeps his open row.
    EXPECT_EQ(PayRows(1),
              (QStringList{u"2001-01-01|2008-02-29|9998999||Yearly|"_s, u"2008-03-01||9999999||Yearly|Global Pay Change"_s}));
    EXPECT_EQ(PayRows(2), QStringList{u"2001-01-01||9999000||Yearly|"_s});

    // By grade: the grade's new pay past the largest refuses every line and the grade's amount.
    CGradeChangeCriteria grade;
    grade.grade = u"G1"_s;
    grade.changeGradePay = true;
    grade.gradePay = largest;
    grade.kind = EPayChangeKind::Percentage;
    grade.percentage = 1.0;
    grade.effectiveDate = u"2009-03-01"_s;
    // The criteria carry their own "today", so this plan does not depend on the clock. Pay row 3,
    // open since 2001, is current on that day.
    grade.today = u"2009-01-01"_s;
    bool nowZero = false;
    // 9,999,999 plus 1% is 10,099,998.99.
    EXPECT_GT(GradeChangeNewPay(grade, &nowZero), largest);
    AddEmployee(3, u"E3"_s);
    AddJob(3, u"2001-01-01"_s, u"Clerk"_s);
    AddPay(3, u"2001-01-01"_s, {}, largest, u"G1"_s, u"Yearly"_s);
    const CPayChangePlan plan = PlanGradeChange(Db(), grade, All());
    EXPECT_EQ(Lines(plan),
              QStringList{u"3:Clerk:Invalid - New pay is larger than 9,999,999.00, the largest a salary record holds"_s});
    // The plan has no valid line left, but the write also asks for a new grade amount. That amount
    // is held to the same limit and has a message of its own, so a grade cannot be given a pay
    // that its employees' rows could not hold.
    const CResult refused = ApplyPayChange(Db(), plan,
                                           CPayChangeWrite{.effectiveDate = u"2009-03-01"_s,
                                                           .gradeCode = u"G1"_s,
                                                           .updateGradeAmount = true,
                                                           .newGradePay = plan.newGradePay,
                                                           .oldGradePay = largest});
    EXPECT_EQ(refused.Text(), kGradePayTooLarge.arg(u"G1"_s, u"9,999,999.00"_s));
    EXPECT_EQ(PayRows(3), QStringList{u"2001-01-01||9999999|G1|Yearly|"_s});
}

// Presses Report Only four times, with one more thing wrong or changed each time, and expects one
// message per press. Fields keep their values between presses, which is how the order of the
// checks shows.
TEST_P(PayChangeTest, TheFormRefusesWhatCannotRun)
{
    ScriptedMessages messages;
    CPayChange view;
    view.OnInitialUpdate();
    // No radio button is pressed first: the window opens with the absolute change chosen. That
    // kind needs an old pay to be picked, and none is, so the amount alone is not enough.
    view.Item<CCurrencyEdit>(CPayChange::IDC_ABSOLUTE)->SetValue(25000);
    view.Click(CPayChange::IDC_REPORT_ONLY);
    // The amount field has not been filled in, and a change by nothing is refused.
    view.Click(CPayChange::IDC_AMOUNT_RADIO);
    view.Click(CPayChange::IDC_REPORT_ONLY);
    view.Click(CPayChange::IDC_PERCENTAGE_RADIO);
    // Three decimals are too many for a percentage; 1.25 is accepted in a later test.
    view.SetDlgItemText(CPayChange::IDC_PERCENTAGE, u"1.234"_s);
    view.Click(CPayChange::IDC_REPORT_ONLY);
    // February has no 31st. The percentage is still the invalid 1.234, yet the message is about
    // the date, so the date is checked before the percentage.
    view.SetDlgItemText(CPayChange::IDC_EFFECTIVE_DATE, u"31/02/2008"_s);
    view.Click(CPayChange::IDC_REPORT_ONLY);
    EXPECT_EQ(messages.Texts(),
              (QStringList{u"Absolute change can only be applied to specific pay level."_s, u"No change from old pay."_s,
                           u"Invalid percentage change."_s, u"Invalid date."_s}));
    EXPECT_EQ(m_host.previews, 0);
}

// A change out of its range is refused with its limits written as a person writes them: every
// digit, no grouping, no exponent.
TEST_P(PayChangeTest, ARangeMessageWritesItsLimitsInFull)
{
    // Each case picks a kind of change, fills its field through a function (currency and text
    // fields are set differently) and names the message. The values lie outside the limits: 0 and
    // 12345678 for 1 to 9999999, -10000000 one below the lower limit of an amount, and 100.5 above
    // 100.
    const struct {
        int radio;
        std::function<void(CPayChange&)> type;
        const char* message;
    } cases[] = {
        {CPayChange::IDC_ABSOLUTE_RADIO, [](CPayChange& v) { v.Item<CCurrencyEdit>(CPayChange::IDC_ABSOLUTE)->SetValue(0); },
         "Please enter a number between 1 and 9999999."},
        {CPayChange::IDC_ABSOLUTE_RADIO,
         [](CPayChange& v) { v.Item<CCurrencyEdit>(CPayChange::IDC_ABSOLUTE)->SetValue(12345678); },
         "Please enter a number between 1 and 9999999."},
        {CPayChange::IDC_AMOUNT_RADIO, [](CPayChange& v) { v.Item<CCurrencyEdit>(CPayChange::IDC_AMOUNT)->SetValue(-10000000); },
         "Please enter a number between -9999999 and 9999999."},
        {CPayChange::IDC_PERCENTAGE_RADIO, [](CPayChange& v) { v.SetDlgItemText(CPayChange::IDC_PERCENTAGE, u"100.5"_s); },
         "Please enter a number between -99 and 100."},
    };
    // Messages and window are new for each case, so a value or text left by one case cannot
    // satisfy the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedMessages messages;
        CPayChange view;
        view.OnInitialUpdate();
        view.Click(c.radio);
        c.type(view);
        view.Click(CPayChange::IDC_REPORT_ONLY);
        // The whole text is compared because the number format is the point: 9999999 written with
        // six significant digits would come out as 1e+07.
        EXPECT_EQ(messages.Texts(), QStringList{QString::fromLatin1(c.message)});
    }
    EXPECT_EQ(m_host.previews, 0);
}

// Sets up one employee per rule and plans them together, so the expected list shows both who is
// refused and who gets no line. Then it applies the plan and checks that the valid lines alone
// added rows.
TEST_P(PayChangeTest, EachEmployeeIsTakenOrRefusedForItsOwnReason)
{
    // Dates compare with the effective date 2008-03-01.
    const struct {
        long id;
        const char* post;
        const char* band;
        double pay; // <0: no pay row
        const char* grade;
        const char* to; // the latest row's end
        const char* from;
        bool left;
    } employees[] = {
        {1, "Clerk", "", 20000, "", "", "2001-01-01", false},
        {2, "Clerk", "", -1, "", "", "", false},
        {3, "Clerk", "", 20000, "G1", "", "2001-01-01", false},
        {4, "Clerk", "B1", 20000, "", "", "2001-01-01", false},         // 20500 is above the band
        {5, "Clerk", "", 20000, "", "", "2008-03-01", false},           // starts on the effective date
        {6, "Clerk", "", 20000, "", "2008-02-29", "2001-01-01", false}, // ended the day before
        {7, "Clerk", "", 20000, "", "2009-12-31", "2001-01-01", false}, // ends later: valid
        {8, "Clerk", "", 20000, "", "", "2001-01-01", true},            // a leaver: no line
        {9, "Clerk", "GONE", 20000, "", "", "2001-01-01", false},       // a band without a row: limits 0
        {10, "Clerk", " ", 20000, " ", "", "2001-01-01", false},        // single blanks name nothing
    };
    // The band ends at 20,000, so employee 4's rise of 2.5% to 20,500 falls outside it although
    // the old pay was inside.
    Exec(u"INSERT INTO [v-salaryband] ([salaryband], [lowersalarylimit], [uppersalarylimit]) VALUES ('B1', 10000, 20000)"_s);
    for (const auto& e : employees) {
        AddEmployee(e.id, u"E"_s + QString::number(e.id), QString(), e.left);
        AddJob(e.id, u"2001-01-01"_s, QString::fromLatin1(e.post), QString::fromLatin1(e.band));
        // Employee 2, with pay -1, gets no pay row. An empty end date in the table is stored as
        // NULL, which makes the row open.
        if (e.pay >= 0)
            AddPay(e.id, QString::fromLatin1(e.from), *e.to ? QVariant(QString::fromLatin1(e.to)) : QVariant(), e.pay,
                   QString::fromLatin1(e.grade));
    }
    {
        // A row an older program kept after its employee was deleted.
        const OwnerChecksOff olderProgram(Db());
        Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (11, '2001-01-01', 'Clerk')"_s); // a job of nobody
    }
    CPayChangeCriteria c;
    c.kind = EPayChangeKind::Percentage;
    c.percentage = 2.5;
    c.effectiveDate = u"2008-03-01"_s;
    const CPayChangePlan plan = PlanSalaryChange(Db(), c, All());
    // Employee 8 has left and 11 has a job but no employee row, so neither has a line. A start
    // equal to the effective date already counts as later (5), and an end on the day before counts
    // as closed (6). An end after the effective date leaves the row open to change (7).
    EXPECT_EQ(Lines(plan),
              (QStringList{
                  u"1:Clerk:20000.00>20500.00"_s,
                  u"2:Clerk:Invalid - There is no salary record for this employee"_s,
                  u"3:Clerk:Invalid - Employee salary is based on a specific grade"_s,
                  u"4:Clerk:Invalid - New pay is invalid for the current salary band"_s,
                  u"5:Clerk:Invalid - Later Salary History Record Already Exists"_s,
                  u"6:Clerk:Invalid - Last Salary History Record Already Closed"_s,
                  u"7:Clerk:20000.00>20500.00"_s,
                  u"9:Clerk:Invalid - New pay is invalid for the current salary band"_s,
                  u"10:Clerk:20000.00>20500.00"_s,
              }));
    ASSERT_TRUE(ApplyPayChange(Db(), plan, CPayChangeWrite{.effectiveDate = u"2008-03-01"_s}).IsOk());
    // The old end date of 2009-12-31 is replaced by the day before the change and is not carried
    // over: the new row is open-ended.
    EXPECT_EQ(PayRows(7),
              (QStringList{u"2001-01-01|2008-02-29|20000||Monthly|"_s, u"2008-03-01||20500||Monthly|Global Pay Change"_s}));
    // Nine of the ten employees began with one pay row, and the three valid lines (1, 7 and 10)
    // added one each.
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-payhist]"_s), QStringList{u"12"_s});
}

// Checks the filters on department, post and old pay, and what happens when a change would take
// the pay to zero or below.
TEST_P(PayChangeTest, TheCriteriaChooseOnLatestJobAndPresentPay)
{
    AddEmployee(1, u"A"_s, u"D1"_s);
    AddJob(1, u"2001-01-01"_s, u"Clerk"_s);
    AddJob(1, u"2005-01-01"_s, u"Manager"_s); // the latest job decides the post
    // Half of a thousandth above 25,000: close enough to be chosen when the old pay asked for is
    // 25,000.
    AddPay(1, u"2001-01-01"_s, {}, 25000.0005);
    AddEmployee(2, u"B"_s);
    AddJob(2, u"2001-01-01"_s, u"Clerk"_s);
    // Two thousandths above 25,000: it prints as 25000.00, but the same old pay does not choose
    // it.
    AddPay(2, u"2001-01-01"_s, {}, 25000.002);
    AddEmployee(3, u"C"_s, u"D2"_s);
    AddJob(3, u"2001-01-01"_s, u"Clerk"_s);
    AddPay(3, u"2001-01-01"_s, {}, 300.0);
    // An old pay of -1 sets no filter. Choosing Clerk leaves out employee 1, who was a clerk but
    // whose latest job is Manager. "<<BLANK>>" chooses employee 2, who has no department; 99% off
    // 25,000.002 leaves about 250.00. Taking 500 from 300 would give -200, so the pay stops at 0
    // and is flagged; taking 300 lands on 0 and is not.
    const struct {
        const char* dept;
        const char* post;
        double oldPay;
        EPayChangeKind kind;
        double value;
        QStringList expected;
    } cases[] = {
        {"<<ALL>>", "Clerk", -1, EPayChangeKind::Amount, 100, {u"2:Clerk:25000.00>25100.00"_s, u"3:Clerk:300.00>400.00"_s}},
        {"<<ALL>>", "<<ALL>>", 25000, EPayChangeKind::Absolute, 26000, {u"1:Manager:25000.00>26000.00"_s}},
        {"<<BLANK>>", "<<ALL>>", -1, EPayChangeKind::Percentage, -99, {u"2:Clerk:25000.00>250.00"_s}},
        {"D2", "<<ALL>>", -1, EPayChangeKind::Amount, -500, {u"3:Clerk:300.00>0.00!"_s}},
        {"D2", "<<ALL>>", -1, EPayChangeKind::Amount, -300, {u"3:Clerk:300.00>0.00"_s}},
    };
    for (const auto& t : cases) {
        CPayChangeCriteria c;
        c.dept = QString::fromLatin1(t.dept);
        c.post = QString::fromLatin1(t.post);
        c.oldPay = t.oldPay;
        c.kind = t.kind;
        // The one value goes into all three fields, since the kind decides which of them is used.
        c.absolutePay = c.amount = c.percentage = t.value;
        c.effectiveDate = u"2008-03-01"_s;
        EXPECT_EQ(Lines(PlanSalaryChange(Db(), c, All())), t.expected) << t.dept << ' ' << t.post << ' ' << t.value;
    }
}

// Makes the write fail at the third of three employees and checks that neither pay rows nor the
// grade's amount keep a trace of it.
TEST_P(PayChangeTest, AFailureMidwayLeavesEveryRowAsItWas)
{
    for (long id : {1, 2, 3}) {
        AddEmployee(id, u"E"_s);
        AddJob(id, u"2001-01-01"_s, u"Clerk"_s);
        AddPay(id, u"2001-01-01"_s, {}, 1000.0 * id);
    }
    Exec(u"INSERT INTO [v-salarygrade] ([GradeCode], [SalaryAmount]) VALUES ('G1', 10)"_s);
    const QStringList before =
        Stored(u"SELECT [empid], [datefrom], [dateto], [pay] FROM [e-payhist] ORDER BY [empid], [datefrom]"_s);
    CPayChangeCriteria c;
    c.kind = EPayChangeKind::Amount;
    c.amount = 100;
    c.effectiveDate = u"2008-03-01"_s;
    const CPayChangePlan plan = PlanSalaryChange(Db(), c, All());
    // The failure is tied to employee 3, so the plan must hold all three lines or the test would
    // prove nothing.
    ASSERT_EQ(plan.lines.size(), 3u);
    // The old grade pay of 10 matches the stored amount. Otherwise the run would be refused
    // because the grade had changed, and the failure below would not be reached.
    CPayChangeWrite write{.effectiveDate = u"2008-03-01"_s,
                          .gradeCode = u"G1"_s,
                          .updateGradeAmount = true,
                          .newGradePay = 20.0,
                          .beforeEmployee =
                              [](long id) {
                                  // Called with the employee's id before that employee is written,
                                  // so employees 1 and 2 come first in the plan and have been
                                  // dealt with by the time this throws.
                                  if (id == 3)
                                      throw CDBException(u"The disk is full."_s);
                              },
                          .oldGradePay = 10.0};
    // The database error comes back as a failed result with its own text; it does not leave the
    // function as an exception.
    const CResult result = ApplyPayChange(Db(), plan, write);
    EXPECT_FALSE(result.IsOk());
    EXPECT_EQ(result.Text(), u"The disk is full."_s);
    // Rows of employees 1 and 2 must also read as before: the run is one transaction, rolled back
    // as a whole.
    EXPECT_EQ(Stored(u"SELECT [empid], [datefrom], [dateto], [pay] FROM [e-payhist] ORDER BY [empid], [datefrom]"_s), before);
    EXPECT_EQ(Stored(u"SELECT [SalaryAmount] FROM [v-salarygrade]"_s), QStringList{u"10"_s});
    // A transaction left open would take in whatever is written next on this connection.
    EXPECT_FALSE(Db().InTransaction());
}

// Runs a grade change through its window: who counts as being on the grade today, what the report
// says, and how the grade's own amount follows. It ends with a trial in apply mode.
TEST_P(PayChangeTest, TheGradeChangeTakesTheGradesCurrentRows)
{
    ScriptedMessages messages;
    // The window takes today from the clock, so the rows are dated around the real day.
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(u"yyyy-MM-dd"_s);
    const QString tomorrow = QDate::currentDate().addDays(1).toString(u"yyyy-MM-dd"_s);
    Exec(u"INSERT INTO [v-salarygrade] ([GradeCode], [InUse], [SalaryAmount], [PayPeriod]) VALUES ('G1', TRUE, 1000, 'Monthly'), "
         "('G2', TRUE, 5, 'Weekly')"_s);
    for (long id : {1, 2, 3, 4, 5, 6})
        AddEmployee(id, u"E"_s + QString::number(id));
    AddJob(1, u"2001-01-01"_s, u"Clerk"_s);
    AddPay(1, u"2001-01-01"_s, {}, 1000.0, u"G1"_s);
    AddPay(2, u"2001-01-01"_s, u"1899-12-30"_s, 1000.0, u"G1"_s); // open, with the empty date
    AddPay(3, u"2001-01-01"_s, {}, 1000.01, u"G1"_s);             // not the grade's pay
    AddPay(4, u"2001-01-01"_s, yesterday, 1000.0, u"G1"_s);       // ended yesterday
    AddPay(5, tomorrow, {}, 1000.0, u"G1"_s);                     // starts tomorrow
    AddPay(6, u"2001-01-01"_s, {}, 1000.0, u"G1"_s);
    AddPay(6, u"2002-01-01"_s, {}, 1000.0, u"G1"_s); // two current rows: the latest counts
    // Employee 6 is made a leaver, so neither of his two current rows leads to a line below.
    Exec(u"UPDATE [Employee] SET [left] = TRUE WHERE [empid] = 6"_s);
    AddEmployee(7, u"E7"_s);
    // Employee 7 has pay but no job. The line is still made, with "No Job Record" in place of the
    // post.
    AddPay(7, u"2002-01-01"_s, {}, 1000.0, u"G1"_s);

    CPayChangeGrade view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.GetDocumentTitle(), u"Global Pay Update - Grades"_s);
    // The first grade in use is already selected when the window opens, and its period is shown
    // with it.
    EXPECT_EQ(view.Item<QComboBox>(CPayChangeGrade::IDC_GRADE)->currentText(), u"G1"_s);
    EXPECT_EQ(view.GetDlgItemText(CPayChangeGrade::IDC_GRADE_PERIOD), u"Monthly"_s);
    view.Click(CPayChangeGrade::IDC_AMOUNT_RADIO);
    // Takes the grade from 1,000 to 0. Here a new pay of exactly 0 carries the zero flag, unlike a
    // salary change that lands on 0.
    view.Item<CCurrencyEdit>(CPayChangeGrade::IDC_AMOUNT)->SetValue(-1000);
    view.SetDlgItemText(CPayChangeGrade::IDC_EFFECTIVE_DATE, QDate::currentDate().addDays(1).toString(u"dd/MM/yyyy"_s));
    messages.Answer(IDYES);
    view.Click(CPayChangeGrade::IDC_UPDATE_PAY);
    // Employee 3 is refused for a difference of one penny, which shows that each pay is compared
    // with the grade's. Employees 4 (ended yesterday), 5 (starts tomorrow) and 6 (left) have no
    // line at all.
    EXPECT_EQ(
        Lines(view.LastPlan()),
        (QStringList{u"1:Clerk:1000.00>0.00!"_s, u"2:No Job Record:1000.00>0.00!"_s,
                     u"3:No Job Record:Invalid - Pay is not as specified by the grade"_s, u"7:No Job Record:1000.00>0.00!"_s}));
    const QString report = view.GetReportText();
    EXPECT_TRUE(report.contains(u"#E#Grade: G1\n#E#Amount Change by: "_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"Decrease"_s)) << report.toStdString();
    // The warning is a line of its own, directly after the employee it belongs to and before the
    // next one.
    EXPECT_TRUE(report.contains(u"|\n#L#|||^Warning - Pay is now zero|\n#L#~2|"_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"#L#~1|E1, Ann|Clerk|~1,000.00|~0.00|~"_s)) << report.toStdString();
    EXPECT_EQ(Stored(u"SELECT [SalaryAmount] FROM [v-salarygrade] WHERE [GradeCode] = 'G1'"_s), QStringList{u"0"_s});
    // The effective date is tomorrow, so the old row ends today. Its empty date of 1899-12-30 was
    // treated as no end and is now overwritten with a real one.
    EXPECT_EQ(PayRows(2),
              (QStringList{u"2001-01-01|"_s + today + u"|1000|G1|Monthly|"_s, tomorrow + u"||0|G1|Monthly|Global Pay Change"_s}));
    EXPECT_EQ(PayRows(3).size(), 1);
    EXPECT_EQ(PayRows(4).size(), 1);
    // The window shows the grade's new pay, so a second run compares with it.
    EXPECT_EQ(view.Item<CCurrencyEdit>(CPayChangeGrade::IDC_GRADE_PAY)->GetValue(), 0.0);

    // Apply mode gives every employee on the grade its present pay and leaves the grade.
    view.Item<QComboBox>(CPayChangeGrade::IDC_GRADE)->setCurrentIndex(1);
    view.Click(CPayChangeGrade::IDC_APPLY);
    // The effective date typed for the first run is still in the field. Nobody is paid by G2, yet
    // a report with its headings is written.
    view.Click(CPayChangeGrade::IDC_REPORT_ONLY);
    EXPECT_TRUE(view.GetReportText().contains(u"#E#Update Grade to: "_s));
    EXPECT_TRUE(view.GetReportText().contains(u"Increase"_s));
    // Applying a grade hands out its pay and leaves the grade's own amount at 5.
    EXPECT_EQ(Stored(u"SELECT [SalaryAmount] FROM [v-salarygrade] WHERE [GradeCode] = 'G2'"_s), QStringList{u"5"_s});
}

// A percentage leaves the grade's pay unrounded (1234.56 + 1.25% = 1249.992), while the Pay
// field shows 1249.99: the next runs take the stored amount, so the grade's employees follow it.
TEST_P(PayChangeTest, AGradesUnroundedPayIsTheOneItsEmployeesAreComparedWith)
{
    ScriptedMessages messages;
    Exec(
        u"INSERT INTO [v-salarygrade] ([GradeCode], [InUse], [SalaryAmount], [PayPeriod]) VALUES ('G1', TRUE, 1234.56, 'Monthly')"_s);
    AddEmployee(1, u"Ash"_s);
    AddEmployee(2, u"Bell"_s);
    AddPay(1, u"2001-01-01"_s, {}, 1234.56, u"G1"_s);
    AddPay(2, u"2001-01-01"_s, {}, 1234.56, u"G1"_s);
    // Gives a day relative to today in the form the date field takes. The three runs below use -2,
    // -1 and 0 because a row that starts on or after the effective date would be refused as a
    // later record.
    const auto day = [](int days) { return QDate::currentDate().addDays(days).toString(u"dd/MM/yyyy"_s); };
    // Each employee's new pay is the grade's own amount, to the last digit stored.
    const auto onGradePay = [this] {
        // The database compares the stored numbers, so a pay rounded to 1249.99 would not equal a
        // grade amount of 1249.992 and the count would drop below 2. Just the open rows are
        // counted; closed ones keep their earlier pay.
        return Stored(
            u"SELECT COUNT(*) FROM [e-payhist], [v-salarygrade] WHERE [e-payhist].[GradeCode] = [v-salarygrade].[GradeCode] "
            "AND [e-payhist].[dateto] IS NULL AND [e-payhist].[pay] = [v-salarygrade].[SalaryAmount]"_s);
    };
    CPayChangeGrade view;
    view.OnInitialUpdate();
    // One complete run: choose the kind of change, set the date, queue Yes, press Update Pay, and
    // return the plan's lines. The same window serves all three runs, so whatever it keeps between
    // them is tested too.
    const auto run = [&](const std::function<void()>& choose, const QString& effective) {
        choose();
        view.SetDlgItemText(CPayChangeGrade::IDC_EFFECTIVE_DATE, effective);
        messages.Answer(IDYES);
        view.Click(CPayChangeGrade::IDC_UPDATE_PAY);
        return Lines(view.LastPlan());
    };
    const auto percentage = [&view](const QString& percent) {
        return [&view, percent] {
            // Goes back to changing the grade first, since the run before may have left the window
            // in apply mode.
            view.Click(CPayChangeGrade::IDC_CHANGE);
            view.Click(CPayChangeGrade::IDC_PERCENTAGE_RADIO);
            view.SetDlgItemText(CPayChangeGrade::IDC_PERCENTAGE, percent);
        };
    };

    // 1234.56 plus 1.25% is 1249.992. The lines show two decimals, so they cannot tell whether it
    // was rounded; the count below does.
    EXPECT_EQ(run(percentage(u"1.25"_s), day(-2)),
              (QStringList{u"1:No Job Record:1234.56>1249.99"_s, u"2:No Job Record:1234.56>1249.99"_s}));
    EXPECT_EQ(view.GetDlgItemText(CPayChangeGrade::IDC_GRADE_PAY), FormatAmount(1249.99)) << "shown to the penny";
    EXPECT_EQ(onGradePay(), QStringList{u"2"_s});

    // Apply mode gives the stored amount, not the one shown.
    EXPECT_EQ(run([&view] { view.Click(CPayChangeGrade::IDC_APPLY); }, day(-1)),
              (QStringList{u"1:No Job Record:1249.99>1249.99"_s, u"2:No Job Record:1249.99>1249.99"_s}));
    // Had the displayed 1249.99 been handed out, the new open rows would differ from the stored
    // grade amount and this would be 0.
    EXPECT_EQ(onGradePay(), QStringList{u"2"_s});

    // A second change finds both employees on the grade's pay.
    EXPECT_EQ(run(percentage(u"1"_s), day(0)),
              (QStringList{u"1:No Job Record:1249.99>1262.49"_s, u"2:No Job Record:1249.99>1262.49"_s}));
    // 1249.992 plus 1% is 1262.49192, again stored in full for both the grade and its employees.
    EXPECT_EQ(onGradePay(), QStringList{u"2"_s});
    // The first row and one more from each of the three runs: applying a grade adds a row even
    // when the pay stays the same.
    EXPECT_EQ(PayRows(1).size(), 4);
    EXPECT_EQ(PayRows(2).size(), 4);
    // Three questions and nothing else, so none of the runs was refused.
    EXPECT_EQ(messages.Texts(), QStringList(3, kPayChangeQuestion));
}

// Checks the two limits on a user: which employees a run may reach, and whether the user may run
// it at all.
TEST_P(PayChangeTest, OnlyEmployeesTheUserMaySeeAreChanged)
{
    ScriptedMessages messages;
    AddEmployee(1, u"Seen"_s, u"D1"_s);
    AddEmployee(2, u"Hidden"_s, u"D2"_s);
    for (long id : {1, 2}) {
        AddJob(id, u"2001-01-01"_s, u"Clerk"_s);
        AddPay(id, u"2001-01-01"_s, {}, 100.0);
    }
    AddUser(u"JS"_s, 0, {{u"D1"_s, u"<<ALL>>"_s}});
    // The access of this user covers every department; it is the last argument that sets him
    // apart, and his run below is refused.
    AddUser(u"NO"_s, 0, {{u"<<ALL>>"_s, u"<<ALL>>"_s}}, true);
    ASSERT_TRUE(SignOnAs(u"JS"_s));
    CPayChange view;
    view.OnInitialUpdate();
    view.Click(CPayChange::IDC_AMOUNT_RADIO);
    view.Item<CCurrencyEdit>(CPayChange::IDC_AMOUNT)->SetValue(10);
    view.SetDlgItemText(CPayChange::IDC_EFFECTIVE_DATE, u"01/03/2008"_s);
    messages.Answer(IDYES);
    view.Click(CPayChange::IDC_UPDATE_PAY);
    // The hidden employee gets no line, not even a refusal, so the report does not give away that
    // he exists.
    EXPECT_EQ(Lines(view.LastPlan()), QStringList{u"1:Clerk:100.00>110.00"_s});
    EXPECT_EQ(PayRows(2).size(), 1);

    // A user without the right is refused where the change runs, whatever the menu showed.
    ASSERT_TRUE(SignOnAs(u"NO"_s));
    view.Click(CPayChange::IDC_REPORT_ONLY);
    // The window was opened by a user who had the right. The refusal therefore comes from a check
    // made when the button is pressed.
    EXPECT_EQ(messages.Texts().last(), kNoAccessMessage);
    // The one preview belongs to the first user's run.
    EXPECT_EQ(m_host.previews, 1);
}

// What the employee window's rule answers for the two tabs a pay change reads, as the
// employee area installs it at start-up (above this area): the Salary History tab hides
// [e-payhist], the Job History tab [e-jobs].
class TabRuleScope {
public:
    TabRuleScope()
    {
        // The profile flag is looked up each time the rule is asked, so the answer follows whoever
        // is signed on at that moment, also in windows that are already open.
        SetHiddenColumnRule([](const QString& table, const QString&) {
            // Other tables give an empty column and are not hidden.
            const QString column = table == u"e-payhist"_s ? u"SalaryHistory"_s : table == u"e-jobs"_s ? u"Job"_s : QString();
            return !column.isEmpty() && Session().ProfileFlag(column) == 1;
        });
    }
    // The rule is shared by the whole program, so it is emptied at the end of the scope; later
    // tests would otherwise run under it.
    ~TabRuleScope() { SetHiddenColumnRule({}); }
};

// A pay change reads and writes salary history, and chooses employees by their jobs and checks
// the new pay against the job's band: a user whose profile hides salary amounts, the Salary
// History tab or the Job History tab is refused it, saying why, from either window and either button, even
// in a window that opened before the profile changed; no report is written and no pay row or
// grade amount changes.
TEST_P(PayChangeTest, AProfileThatHidesSalariesIsRefusedEveryPayChange)
{
    const TabRuleScope rule;
    Exec(
        u"INSERT INTO [v-salarygrade] ([GradeCode], [InUse], [SalaryAmount], [PayPeriod]) VALUES ('G1', TRUE, 87654, 'Yearly')"_s);
    AddEmployee(1, u"Ash"_s);
    AddJob(1, u"2001-01-01"_s, u"Clerk"_s);
    AddPay(1, u"2001-01-01"_s, {}, 87654.0, QString(), u"Yearly"_s);
    AddEmployee(2, u"Bell"_s);
    AddJob(2, u"2001-01-01"_s, u"Clerk"_s);
    AddPay(2, u"2001-01-01"_s, {}, 87654.0, u"G1"_s, u"Yearly"_s);
    // A snapshot of both employees' pay rows and the grade's amount, taken before the first
    // profile and again after the last.
    const auto stored = [this] {
        return PayRows(1) + PayRows(2) + Stored(u"SELECT [GradeCode], [SalaryAmount] FROM [v-salarygrade]"_s);
    };
    const QStringList before = stored();
    const struct {
        const char* user;
        const char* flag;
        int value;
        QString message;
    } profiles[] = {
        {"NOSAL", "Salary", 1, kPayChangeSalaryHidden},
        {"NOHIST", "SalaryHistory", 1, kPayChangeSalaryHistoryHidden},
        {"NOJOB", "Job", 1, kPayChangeJobHistoryHidden},
    };
    for (const auto& profile : profiles) {
        SCOPED_TRACE(profile.user);
        ScriptedMessages messages;
        // The windows are opened and filled in by ADMIN, so they are ready to run. The restricted
        // user signs on afterwards, which puts an open window in front of a profile that forbids
        // it.
        Session().SignOff();
        ASSERT_TRUE(SignOnAs(u"ADMIN"_s));
        CPayChange salary;
        salary.OnInitialUpdate();
        salary.Click(CPayChange::IDC_AMOUNT_RADIO);
        salary.Item<CCurrencyEdit>(CPayChange::IDC_AMOUNT)->SetValue(100);
        CPayChangeGrade grade;
        grade.OnInitialUpdate();
        grade.Click(CPayChangeGrade::IDC_AMOUNT_RADIO);
        grade.Item<CCurrencyEdit>(CPayChangeGrade::IDC_AMOUNT)->SetValue(100);
        AddRestrictedUser(QLatin1StringView(profile.user), 0, {{kAllCode, kAllCode}},
                          [&](CProfileSet& p) { p.SetFlag(profile.flag, profile.value); });
        ASSERT_TRUE(SignOnAs(QLatin1StringView(profile.user)));
        // Both windows with both buttons, so a check missing from one of the four ways in would
        // show.
        const std::pair<CPayChangeBase*, int> presses[] = {{&salary, CPayChange::IDC_REPORT_ONLY},
                                                           {&salary, CPayChange::IDC_UPDATE_PAY},
                                                           {&grade, CPayChangeGrade::IDC_REPORT_ONLY},
                                                           {&grade, CPayChangeGrade::IDC_UPDATE_PAY}};
        for (const auto& [view, button] : presses) {
            // Messages pile up in the list; the count taken before the press picks out those that
            // this press added.
            const qsizetype shown = messages.Texts().size();
            view->Click(button);
            // The list holds the refusal and nothing else, so Update Pay refuses before it asks
            // its question. No answer is queued for it.
            EXPECT_EQ(messages.Texts().mid(shown), QStringList{profile.message})
                << view->GetDocumentTitle().toStdString() << button;
            EXPECT_FALSE(view->HasReport());
        }
        // The command itself refuses before its window opens.
        const qsizetype shown = messages.Texts().size();
        // The check shows the reason itself, so a caller needs just its true or false.
        EXPECT_FALSE(MayRunPayChange());
        EXPECT_EQ(messages.Texts().mid(shown), QStringList{profile.message});
    }
    EXPECT_EQ(m_host.previews, 0);
    // Compared once at the end, since no profile may have changed anything.
    EXPECT_EQ(stored(), before);
}

// The post and the band are the job history's: a profile that hides the Job History tab is
// offered no post to choose (choosing each in turn would tell who holds it) and is refused the
// run, whose invalid-band note would tell the band of the hidden job; who may see the tab gets
// the post and the note.
TEST_P(PayChangeTest, AProfileThatHidesTheJobHistoryIsShownNoPostNorBand)
{
    const TabRuleScope rule;
    ScriptedMessages messages;
    Exec(u"INSERT INTO [v-position] ([keyfield]) VALUES ('Clerk'), ('Porter')"_s);
    // Employee 1 earns 20,000 and a rise of 10% makes 22,000, which is above the band's 21,000.
    // That brings out the band note when the run is allowed.
    Exec(u"INSERT INTO [v-salaryband] ([salaryband], [lowersalarylimit], [uppersalarylimit]) VALUES ('B1', 1000, 21000)"_s);
    AddEmployee(1, u"Ash"_s);
    AddJob(1, u"2001-01-01"_s, u"Clerk"_s, u"B1"_s);
    AddPay(1, u"2001-01-01"_s, {}, 20000.0, QString(), u"Yearly"_s);
    AddEmployee(2, u"Bell"_s);
    AddJob(2, u"2001-01-01"_s, u"Porter"_s);
    AddPay(2, u"2001-01-01"_s, {}, 10000.0, QString(), u"Yearly"_s);
    AddRestrictedUser(u"NOJOB"_s, 0, {{kAllCode, kAllCode}}, [](CProfileSet& p) { p.SetFlag("Job", 1); });
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "Job History hidden" : "shown");
        ASSERT_TRUE(SignOnAs(hidden ? u"NOJOB"_s : u"ADMIN"_s));
        CPayChange view;
        view.OnInitialUpdate();
        const auto* posts = view.Item<QComboBox>(CPayChange::IDC_POST);
        // Three entries are the two posts and one that is not a post; the last is what remains
        // when the tab is hidden.
        EXPECT_EQ(posts->count(), hidden ? 1 : 3);
        EXPECT_EQ(posts->isEnabled(), !hidden);
        view.Click(CPayChange::IDC_PERCENTAGE_RADIO);
        view.SetDlgItemText(CPayChange::IDC_PERCENTAGE, u"10"_s);
        view.SetDlgItemText(CPayChange::IDC_EFFECTIVE_DATE, u"01/03/2008"_s);
        const qsizetype shown = messages.Texts().size();
        view.Click(CPayChange::IDC_REPORT_ONLY);
        EXPECT_EQ(view.HasReport(), !hidden);
        // With the tab shown the trial passes without a message; with it hidden the reason for the
        // refusal is the one message.
        EXPECT_EQ(messages.Texts().mid(shown), hidden ? QStringList{kPayChangeJobHistoryHidden} : QStringList());
        if (!hidden) {
            EXPECT_TRUE(view.GetReportText().contains(
                u"#L#1|Ash, Ann|Clerk|^Invalid - New pay is invalid for the current salary band|\n"_s))
                << view.GetReportText().toStdString();
            // The second employee's post is printed as well, which shows that the report carries
            // posts for those who may see them.
            EXPECT_TRUE(view.GetReportText().contains(u"Porter"_s));
        }
    }
}

// Two runs planned at the same time: the one written second finds the rows changed, says
// what changed and writes nothing.
TEST_P(PayChangeTest, ARunWritesOnlyWhatIsStillAsItPlanned)
{
    CPayChangeCriteria c;
    c.kind = EPayChangeKind::Amount;
    c.amount = 100;
    c.effectiveDate = u"2008-03-01"_s;
    const QString all = u"SELECT [empid], [datefrom], [dateto], [pay] FROM [e-payhist] ORDER BY [empid], [datefrom]"_s;
    // "meanwhile" is what happens between planning and writing, and "says" is the part of the
    // refusal that tells it. Employee 1 is affected in all three cases: his row is closed,
    // deleted, or followed by a later one.
    const struct {
        const char* name;
        std::function<void()> meanwhile;
        QString says;
    } cases[] = {
        {"another run",
         [&] {
             // A failed ASSERT leaves just this lambda and not the test, so the checks after it
             // still run.
             ASSERT_TRUE(
                 ApplyPayChange(Db(), PlanSalaryChange(Db(), c, All()), CPayChangeWrite{.effectiveDate = c.effectiveDate}));
         },
         u"the pay row from 01/01/2001 now ends on 29/02/2008."_s},
        {"row deleted", [&] { Exec(u"DELETE FROM [e-payhist] WHERE [empid] = 1"_s); },
         u"the pay row from 01/01/2001 no longer exists."_s},
        {"later row", [&] { AddPay(1, u"2008-01-01"_s, {}, 1500.0); }, u"a pay row from 01/01/2008 has been added."_s},
    };
    for (const auto& t : cases) {
        // Each case adds the same ids again, so what the last one left is cleared first, pay and
        // job rows before the employees they belong to.
        Exec(u"DELETE FROM [e-payhist]"_s);
        Exec(u"DELETE FROM [e-jobs]"_s);
        Exec(u"DELETE FROM [Employee]"_s);
        Exec(u"DELETE FROM [IdGiven]"_s);
        AddEmployee(1, u"Ash"_s);
        AddJob(1, u"2001-01-01"_s, u"Clerk"_s);
        AddPay(1, u"2001-01-01"_s, {}, 1000.0);
        AddEmployee(2, u"Birch"_s);
        AddJob(2, u"2001-01-01"_s, u"Clerk"_s);
        // This row ends after the effective date and is still valid, so the plan holds two changes
        // and a refusal for employee 1 has to stop employee 2's as well.
        AddPay(2, u"2001-01-01"_s, u"2009-12-31"_s, 2000.0);
        const CPayChangePlan planned = PlanSalaryChange(Db(), c, All());
        ASSERT_EQ(Lines(planned), (QStringList{u"1:Clerk:1000.00>1100.00"_s, u"2:Clerk:2000.00>2100.00"_s}));
        t.meanwhile();
        // Taken after the other change, so the later comparison shows that the refused run added
        // nothing to it.
        const QStringList before = Stored(all);
        const CResult result = ApplyPayChange(Db(), planned, CPayChangeWrite{.effectiveDate = c.effectiveDate});
        EXPECT_FALSE(result.IsOk()) << t.name;
        // The message names the first employee whose rows no longer match the plan, and the dates
        // are in day, month, year form.
        EXPECT_EQ(result.Text(),
                  u"The pay of employee 1 (Ash, Ann) has changed since this run read it: "_s + t.says
                      + u" Nothing has been changed."_s)
            << t.name;
        EXPECT_EQ(Stored(all), before) << t.name;
        EXPECT_FALSE(Db().InTransaction());
        // string_view compares the letters; two plain character pointers would be compared by
        // address.
        if (t.name == std::string_view("another run")) {
            // The same run again, planned after the first was written, says in its lines
            // why it changes nothing.
            EXPECT_EQ(Lines(PlanSalaryChange(Db(), c, All())),
                      (QStringList{u"1:Clerk:Invalid - Later Salary History Record Already Exists"_s,
                                   u"2:Clerk:Invalid - Later Salary History Record Already Exists"_s}));
        }
    }
}

// Two runs are planned from the same grade pay and the first is written. The second must notice
// that the grade has moved on.
TEST_P(PayChangeTest, AGradeRunWritesNothingWhenTheGradeChangedMeanwhile)
{
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    Exec(
        u"INSERT INTO [v-salarygrade] ([GradeCode], [InUse], [SalaryAmount], [PayPeriod]) VALUES ('G1', TRUE, 1000, 'Monthly')"_s);
    AddEmployee(1, u"Ash"_s);
    AddPay(1, u"2001-01-01"_s, {}, 1000.0, u"G1"_s);
    CGradeChangeCriteria c;
    c.grade = u"G1"_s;
    c.gradePay = 1000;
    c.kind = EPayChangeKind::Amount;
    c.amount = 100;
    // Tomorrow, so the row open today is the one to be closed, and the new row does not start on
    // or before "today".
    c.effectiveDate = QDate::currentDate().addDays(1).toString(u"yyyy-MM-dd"_s);
    c.today = today;
    // oldGradePay is the amount the run was planned on. The stored amount is checked against it
    // before the new one is written.
    const CPayChangeWrite write{.effectiveDate = c.effectiveDate,
                                .gradeCode = u"G1"_s,
                                .updateGradeAmount = true,
                                .newGradePay = 1100,
                                .oldGradePay = 1000};
    const CPayChangePlan first = PlanGradeChange(Db(), c, All());
    // Planned before the first is applied, so both plans expect a grade pay of 1,000.
    const CPayChangePlan second = PlanGradeChange(Db(), c, All());
    ASSERT_TRUE(ApplyPayChange(Db(), first, write));
    const QStringList after = PayRows(1);
    ASSERT_EQ(after.size(), 2);
    const CResult refused = ApplyPayChange(Db(), second, write);
    // Employee 1's rows have changed as well, but the grade is what the message reports: it is
    // checked ahead of the employees.
    EXPECT_EQ(refused.Text(),
              u"The pay of grade G1 has changed since this run read it: it is now 1100.00. Nothing has been changed."_s);
    EXPECT_EQ(PayRows(1), after);
    EXPECT_EQ(Stored(u"SELECT [SalaryAmount] FROM [v-salarygrade]"_s), QStringList{u"1100"_s});
}

// Without a grade a run must stop, both in the window and in the plan itself.
TEST_P(PayChangeTest, AGradeRunNeedsAGrade)
{
    ScriptedMessages messages;
    // No grade in use: the list is empty. Pay rows without a grade are never taken for one.
    Exec(u"INSERT INTO [v-salarygrade] ([GradeCode], [InUse], [SalaryAmount]) VALUES ('G1', FALSE, 10)"_s);
    AddEmployee(1, u"Ash"_s);
    AddPay(1, u"2001-01-01"_s, {}, 1000.0, QString());
    CPayChangeGrade view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.Item<QComboBox>(CPayChangeGrade::IDC_GRADE)->count(), 0);
    // A valid amount, so the missing grade is the one thing wrong.
    view.Item<CCurrencyEdit>(CPayChangeGrade::IDC_ABSOLUTE)->SetValue(500);
    view.Click(CPayChangeGrade::IDC_REPORT_ONLY);
    view.Click(CPayChangeGrade::IDC_APPLY);
    view.Click(CPayChangeGrade::IDC_UPDATE_PAY);
    // Two messages for three clicks: the two run buttons refuse, and switching to apply mode does
    // not.
    EXPECT_EQ(messages.Texts(), (QStringList{kNoGradeChosen, kNoGradeChosen}));
    EXPECT_EQ(m_host.previews, 0);
    EXPECT_EQ(PayRows(1).size(), 1);

    // The grade is left empty on purpose. Employee 1 has a current row without a grade, and a
    // plain comparison of the two could take him for a member.
    CGradeChangeCriteria c;
    c.changeGradePay = false;
    c.effectiveDate = u"2030-01-01"_s;
    c.today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    EXPECT_TRUE(PlanGradeChange(Db(), c, All()).lines.empty());
}

// Checks that pay does not leak to a user with limited access, through the Old Pay list or through
// a grade shared with employees outside that access.
TEST_P(PayChangeTest, AUserSeesOnlyThePayOfWhomTheyMaySee)
{
    ScriptedMessages messages;
    Exec(
        u"INSERT INTO [v-salarygrade] ([GradeCode], [InUse], [SalaryAmount], [PayPeriod]) VALUES ('G1', TRUE, 1000, 'Monthly')"_s);
    AddEmployee(1, u"Seen"_s, u"D1"_s);
    AddPay(1, u"2001-01-01"_s, {}, 1000.0, u"G1"_s);
    AddEmployee(2, u"Hidden"_s, u"D2"_s);
    AddPay(2, u"2001-01-01"_s, {}, 1000.0, u"G1"_s);
    AddEmployee(3, u"Hidden"_s, u"D2"_s);
    // An amount found nowhere else in the test, so any trace of it in the list would be a leak.
    AddPay(3, u"2001-01-01"_s, {}, 77777.0);
    AddEmployee(4, u"Seen"_s, u"D1"_s);
    AddPay(4, u"2001-01-01"_s, {}, 300.0);
    AddUser(u"JS"_s, 0, {{u"D1"_s, u"<<ALL>>"_s}});
    ASSERT_TRUE(SignOnAs(u"JS"_s));

    // The Old Pay list holds the pay of employees 1 and 4 only.
    CPayChange salary;
    salary.OnInitialUpdate();
    auto* oldPay = salary.Item<QComboBox>(CPayChange::IDC_OLD_PAY);
    QStringList offered;
    for (int i = 0; i < oldPay->count(); ++i)
        offered << oldPay->itemText(i);
    // Two visible amounts, 1,000 and 300, and one more entry that is not an amount of an employee.
    EXPECT_EQ(offered.size(), 3) << offered.join(u" / ").toStdString();
    EXPECT_FALSE(offered.join(u' ').contains(u"77"_s)) << offered.join(u" / ").toStdString();

    // The grade is paid to employee 2 too, whom JS may not see: its amount stays as it is.
    CPayChangeGrade grade;
    grade.OnInitialUpdate();
    // The absolute change is the kind already chosen when the window opens.
    grade.Item<CCurrencyEdit>(CPayChangeGrade::IDC_ABSOLUTE)->SetValue(1200);
    grade.SetDlgItemText(CPayChangeGrade::IDC_EFFECTIVE_DATE, QDate::currentDate().addDays(1).toString(u"dd/MM/yyyy"_s));
    messages.Answer(IDYES);
    grade.Click(CPayChangeGrade::IDC_UPDATE_PAY);
    // Changing the grade's amount would leave the hidden employee 2 on a pay that no longer
    // matches it, so the whole run is refused.
    EXPECT_EQ(messages.Texts().last(), kGradeHasHiddenEmployees.arg(u"G1"_s));
    EXPECT_EQ(Stored(u"SELECT [SalaryAmount] FROM [v-salarygrade]"_s), QStringList{u"1000"_s});
    // Still the four rows from the setup: employee 1, who could have been changed, was not changed
    // on his own.
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-payhist]"_s), QStringList{u"4"_s});

    // Applying the grade's present pay changes no grade: employee 1 alone gets it.
    grade.Click(CPayChangeGrade::IDC_APPLY);
    messages.Answer(IDYES);
    grade.Click(CPayChangeGrade::IDC_UPDATE_PAY);
    // A new pay equal to the old one is a valid line and is written as a new row. The hidden
    // employee is not mentioned, and his row stays as it was.
    EXPECT_EQ(Lines(grade.LastPlan()), QStringList{u"1:No Job Record:1000.00>1000.00"_s});
    EXPECT_EQ(PayRows(1).size(), 2);
    EXPECT_EQ(PayRows(2).size(), 1);
}

} // namespace

// A TEST_P test runs just for the parameters it is instantiated with; without this line the tests
// above would be compiled and not run.
KESTRO_ALL_BACKENDS(PayChangeTest);
