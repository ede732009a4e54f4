// The work pages of the employee window, used as a user does: Work, Work 2, Benefits,
// Leaver and the new employee's Initial Job.
#include "EmpPageTestFixture.h"

#include "employee/AddressPage.h"
#include "employee/BenefitsPage.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageInitialJob.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpSet.h"
#include "employee/EmployeeMessages.h"
#include "employee/LeaverPage.h"
#include "employee/Work2Page.h"
#include "employee/WorkPage.h"
#include "framework/CurrencyEdit.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "platform/ui/StringTable.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Drives the work, leaver, benefits and initial job pages through their controls, then reads the
// tables back to see what was stored. A typical test inserts rows, opens a document, loads a page
// from it and creates the controls; UpdateData(true) then checks the entries. Save asks the pages'
// questions and writes the whole employee, while a direct SaveToRecord writes only what the page
// itself writes. ScriptedMessages records each text shown and hands out queued answers, so answers
// must be queued in the order the questions come. The helpers below add job and pay rows and read
// back their ends, an empty end meaning a row still open.
class EmpPageWorkTest : public EmpPageTest {
protected:
    // The end is a QVariant so that a caller can pass either a date text such as 2019-12-31 or
    // Null() for a job still open. JobEnd finds the row again by its start date, so give each job
    // of one employee a different start.
    void AddJob(long id, const QString& from, const QVariant& to, const QString& post = u"CLERK"_s)
    {
        Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (?, ?, ?, ?)"_s,
             {qlonglong(id), from, to, post});
    }
    void AddPay(long id, const QString& from, const QVariant& to, double pay = 1000)
    {
        Exec(u"INSERT INTO [e-payhist] ([empid], [datefrom], [dateto], [pay], [period]) VALUES (?, ?, ?, ?, 'Monthly')"_s,
             {qlonglong(id), from, to, pay});
    }
    // A null that still carries the string type, so the bound value is an SQL NULL and not an
    // empty text. Rows inserted with it count as open.
    static QVariant Null() { return QVariant(QMetaType(QMetaType::QString)); }
    QString JobEnd(long id, const QString& from)
    {
        return StoredDate(u"SELECT [dateto] FROM [e-jobs] WHERE [empid] = ? AND [datefrom] = ?"_s, {qlonglong(id), from});
    }
    QString PayEnd(long id, const QString& from)
    {
        return StoredDate(u"SELECT [dateto] FROM [e-payhist] WHERE [empid] = ? AND [datefrom] = ?"_s, {qlonglong(id), from});
    }
};

// ---- Leaver -----------------------------------------------------------------------------------

TEST_P(EmpPageWorkTest, LeaverSaveClosesTheOpenJobPayAndAbsence)
{
    // The reason has to be in the code table for Choose to find it in the combo box later; Choose
    // fails the test when the text is not listed.
    AddCodes(u"[v-leavereas]"_s, {u"RESIGNED"_s});
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"dateemploy"_s, u"2020-01-06"_s}});
    // A current employee who reports to number 7 makes ticking Left show kReportedToMessage.
    // AddEmployee stores left as FALSE unless told otherwise, so this row counts as current.
    AddEmployee(8, u"Jones"_s, u"Ann"_s, {{u"ReportsTo"_s, 7}});
    AddJob(7, u"2018-01-01"_s, u"2019-12-31"_s);
    AddJob(7, u"2020-01-06"_s, Null());
    // The end 1899-12-30 is day zero of OLE dates and means no end, as NULL does. The save must
    // therefore treat this row as open, although its column holds a value.
    AddPay(7, u"2024-05-01"_s, u"1899-12-30"_s); // open, starting after the date left
    Exec(
        u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [OpenEnded]) VALUES (7, '2024-04-22', '2024-04-25', 4, TRUE)"_s);
    // An action whose Status is FALSE is still open, which brings kOpenDiaryActionsMessage at the
    // end of the save.
    Exec(u"INSERT INTO [Action_Diary_Personnel] ([ActionID], [UserID], [EmpID], [Status]) VALUES (1, 'ADMIN', 7, FALSE)"_s);
    auto doc = OpenDocument(7);
    CLeaverPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    EXPECT_FALSE(page.GetDlgItem(CLeaverPage::IDC_REASON)->isEnabled());
    EXPECT_TRUE(page.Item<QLineEdit>(CLeaverPage::IDC_DATE_LEFT)->isReadOnly());

    // Must exist before the click: ticking Left already shows a message, and it has to be the
    // first text in the list compared below.
    ScriptedMessages messages;
    page.Click(CLeaverPage::IDC_LEFT);
    EXPECT_TRUE(page.GetDlgItem(CLeaverPage::IDC_REASON)->isEnabled());
    EXPECT_TRUE(doc->m_bChanged);
    EXPECT_FALSE(page.UpdateData(true)) << "a leaver needs a date left";
    // One day before the employment date of 06/01/2020, so it is refused with
    // kBeforeJoinDateMessage. The empty date before it gave kInvalidDateMessage instead, and the
    // joining day itself passes.
    page.SetDlgItemText(CLeaverPage::IDC_DATE_LEFT, u"05/01/2020"_s);
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.GetFailedControl(), int(CLeaverPage::IDC_DATE_LEFT));
    page.SetDlgItemText(CLeaverPage::IDC_DATE_LEFT, u"06/01/2020"_s);
    EXPECT_TRUE(page.UpdateData(true)) << "leaving on the day of joining";
    page.SetDlgItemText(CLeaverPage::IDC_DATE_LEFT, u"30/04/2024"_s);
    Choose(page, CLeaverPage::IDC_REASON, u"RESIGNED"_s);
    ASSERT_TRUE(page.UpdateData(true));

    // Two answers for two questions: one covers the open job and the open pay together, the other
    // covers the absence. The diary message that follows is only shown and needs no answer queued.
    messages.Answer(IDYES);
    messages.Answer(IDYES);
    ASSERT_TRUE(Save(*doc, {&page}).Saved());
    EXPECT_EQ(messages.Texts(),
              (QStringList{kReportedToMessage, kInvalidDateMessage, kBeforeJoinDateMessage, LoadString(IDS_OPEN_HISTORY_QUESTION),
                           kEndAbsenceQuestion, kOpenDiaryActionsMessage}));
    EXPECT_EQ(JobEnd(7, u"2020-01-06"_s), u"2024-04-30"_s);
    EXPECT_EQ(JobEnd(7, u"2018-01-01"_s), u"2019-12-31"_s) << "a job ended before stays as it was";
    // Ending this pay on the date left, 2024-04-30, would put its end before its start of
    // 2024-05-01, so the start is used as the end.
    EXPECT_EQ(PayEnd(7, u"2024-05-01"_s), u"2024-05-01"_s) << "a row starting after the date left ends on its own start";
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-absence] WHERE [empid] = 7"_s), u"2024-04-30"_s);
    EXPECT_FALSE(Scalar(u"SELECT [OpenEnded] FROM [e-absence] WHERE [empid] = 7"_s).toBool());
    // The days are counted again up to the new end: five weekdays from the 22nd to the 26th, then
    // the 29th and 30th, make 7. The weekend is not counted, and the stored 4 is replaced.
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [noofdays] FROM [e-absence] WHERE [empid] = 7"_s).toDouble(),
                     7.0); // Monday 22nd to Tuesday 30th
    EXPECT_TRUE(Scalar(u"SELECT [left] FROM [Employee] WHERE [empid] = 7"_s).toBool());
    EXPECT_EQ(StoredDate(u"SELECT [dateleft] FROM [Employee] WHERE [empid] = 7"_s), u"2024-04-30"_s);
    EXPECT_EQ(Scalar(u"SELECT [leavereas] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"RESIGNED"_s);
}

TEST_P(EmpPageWorkTest, LeaverAnsweringNoKeepsRowsAndClearingLeftEmptiesTheDetails)
{
    // Already stored as a leaver with every detail filled, so that clearing Left later has a date,
    // a reason and a re-employ flag to empty.
    AddEmployee(7, u"Smith"_s, u"John"_s,
                {{u"dateemploy"_s, u"2020-01-06"_s},
                 {u"left"_s, true},
                 {u"dateleft"_s, u"2024-04-30"_s},
                 {u"leavereas"_s, u"RESIGNED"_s},
                 {u"reemploy"_s, true}});
    // The one employee reporting to number 7 has left too, so ticking Left again must stay silent.
    // In the test above the same row was a current employee and did cause a message.
    AddEmployee(8, u"Jones"_s, u"Ann"_s, {{u"ReportsTo"_s, 7}, {u"left"_s, true}});
    AddJob(7, u"2020-01-06"_s, Null());
    // Starts one day after the date left, 2024-04-30. Such an absence cannot be ended on that
    // date, so the page offers to delete it instead of asking to end it.
    Exec(
        u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [OpenEnded]) VALUES (7, '2024-05-01', '2024-05-01', 1, TRUE)"_s);
    auto doc = OpenDocument(7);
    CLeaverPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    EXPECT_EQ(page.GetDlgItemText(CLeaverPage::IDC_DATE_LEFT), u"30/04/2024"_s);
    ScriptedMessages messages;
    // The No belongs to the open history question and the Yes to the deletion of the absence.
    // Swapping them would close the job and keep the absence.
    messages.Answer(IDNO);
    messages.Answer(IDYES);
    // The two halves are called directly here, first the questions and then the writing.
    // SaveToRecord acts on the answers that AskBeforeSave collected, so this order is required;
    // the job and absence rows change without WriteEmployee being involved.
    ASSERT_TRUE(page.AskBeforeSave());
    page.SaveToRecord();
    EXPECT_EQ(JobEnd(7, u"2020-01-06"_s), QString()) << "No leaves the job open";
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-absence] WHERE [empid] = 7"_s), 0)
        << "an absence starting after leaving is deleted";
    EXPECT_EQ(messages.Texts(), (QStringList{LoadString(IDS_OPEN_HISTORY_QUESTION), kDeleteLateAbsenceQuestion}));

    // Left starts ticked, so the first click clears it and the second ticks it again, which is
    // when a message about people reporting to this one could appear. The count staying at 2 shows
    // that none did.
    page.Click(CLeaverPage::IDC_LEFT);
    page.Click(CLeaverPage::IDC_LEFT);
    EXPECT_EQ(messages.Texts().size(), 2) << "only former employees report to this one";
    // The third click leaves the box clear for the save, which must then empty the date left, the
    // reason and the re-employ flag together.
    page.Click(CLeaverPage::IDC_LEFT);
    ASSERT_TRUE(page.UpdateData(true));
    ASSERT_TRUE(Save(*doc, {&page}).Saved());
    EXPECT_FALSE(Scalar(u"SELECT [left] FROM [Employee] WHERE [empid] = 7"_s).toBool());
    EXPECT_EQ(StoredDate(u"SELECT [dateleft] FROM [Employee] WHERE [empid] = 7"_s), QString());
    EXPECT_EQ(Scalar(u"SELECT [leavereas] FROM [Employee] WHERE [empid] = 7"_s).toString(), QString());
    EXPECT_FALSE(Scalar(u"SELECT [reemploy] FROM [Employee] WHERE [empid] = 7"_s).toBool());
}

// A refused delete of the late absence fails the whole save: nothing of it stays, the
// employee is not marked as left, and the refusal is the save's only failure text.
TEST_P(EmpPageWorkTest, LeaverSaveRollsBackWhenTheLateAbsenceCannotBeDeleted)
{
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"dateemploy"_s, u"2020-01-06"_s}});
    AddJob(7, u"2020-01-06"_s, Null());
    Exec(
        u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [OpenEnded]) VALUES (7, '2024-05-01', '2024-05-01', 1, TRUE)"_s);
    // The trigger is created on the raw database handle in each backend's own SQL, which is why
    // the table name stands in double quotes here and not in square brackets.
    QSqlQuery refuse(Db().Handle());
    // PostgreSQL needs a function that raises the error and a trigger that calls it; the other
    // branch uses RAISE(ABORT), which SQLite allows inside the trigger body. Both raise the same
    // text, so one check on the result serves both backends.
    if (GetParam() == TestBackend::Postgres) {
        ASSERT_TRUE(refuse.exec(u"CREATE FUNCTION refuse_absence_delete() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$ BEGIN RAISE EXCEPTION 'absence delete refused'; END $$"_s))
            << refuse.lastError().text().toStdString();
        ASSERT_TRUE(refuse.exec(u"CREATE TRIGGER refuse_absence_delete BEFORE DELETE ON \"e-absence\" FOR EACH ROW "
                                "EXECUTE FUNCTION refuse_absence_delete()"_s))
            << refuse.lastError().text().toStdString();
    } else {
        ASSERT_TRUE(refuse.exec(u"CREATE TRIGGER refuse_absence_delete BEFORE DELETE ON \"e-absence\" "
                                "BEGIN SELECT RAISE(ABORT, 'absence delete refused'); END"_s))
            << refuse.lastError().text().toStdString();
    }
    auto doc = OpenDocument(7);
    CLeaverPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    ScriptedMessages messages;
    page.Click(CLeaverPage::IDC_LEFT);
    page.SetDlgItemText(CLeaverPage::IDC_DATE_LEFT, u"30/04/2024"_s);
    ASSERT_TRUE(page.UpdateData(true));
    // The answers are queued before Save because Save asks the pages' questions first, with no
    // transaction open. The refusal comes later, while the rows are being written.
    messages.Answer(IDYES); // end the open job
    messages.Answer(IDYES); // delete the absence starting after the date left

    const EmployeeSaveResult result = Save(*doc, {&page});
    EXPECT_FALSE(result.Saved());
    // The database's own text has to survive into the result, since the caller has nothing else to
    // show the user.
    EXPECT_TRUE(result.error.contains(u"absence delete refused"_s)) << result.error.toStdString();
    EXPECT_EQ(messages.Texts(), (QStringList{LoadString(IDS_OPEN_HISTORY_QUESTION), kDeleteLateAbsenceQuestion}))
        << "the window shows the one failure text; nothing else is shown on the way";
    // What the pages put into the record before the refusal must not reach the table: the employee
    // is still current, with no date left.
    EXPECT_FALSE(Scalar(u"SELECT [left] FROM [Employee] WHERE [empid] = 7"_s).toBool());
    EXPECT_EQ(StoredDate(u"SELECT [dateleft] FROM [Employee] WHERE [empid] = 7"_s), QString());
    EXPECT_EQ(JobEnd(7, u"2020-01-06"_s), QString()) << "the job's end is rolled back with the rest";
    // The absence whose deletion was refused is still there, and as the checks above show, the job
    // it was saved with is open again too.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-absence] WHERE [empid] = 7"_s), 1);
}

// A leaver's save asks only about the open rows of the tabs the user's profile shows, and
// ends only those when answered Yes; the rows of a hidden tab are left as they are. The
// administrator is asked about all of them.
TEST_P(EmpPageWorkTest, LeaverSaveAsksOnlyAboutTheTabsTheProfileShows)
{
    const QString history = LoadString(IDS_OPEN_HISTORY_QUESTION);
    struct Case {
        const char* user;
        std::vector<const char*> hidden; // the profile's page settings at 1
        QStringList asked;
        bool jobEnded, payEnded, absenceEnded;
    };
    // One question covers job and pay together, so hiding one of the two tabs still leaves it to
    // be asked, but a Yes then ends only the visible kind. It disappears when both tabs are
    // hidden, as for NOJOBPAY.
    const Case cases[] = {
        {"ADMIN", {}, {history, kEndAbsenceQuestion}, true, true, true},
        {"NOJOB", {"Job"}, {history, kEndAbsenceQuestion}, false, true, true},
        {"NOPAY", {"SalaryHistory"}, {history, kEndAbsenceQuestion}, true, false, true},
        {"NOJOBPAY", {"Job", "SalaryHistory"}, {kEndAbsenceQuestion}, false, false, true},
        {"NOABS", {"Absence"}, {history}, true, true, false},
    };
    // Raised before use, so the cases work on employees 11 to 15. A new employee for each case
    // keeps the rows one case closed or left open out of the next.
    long id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // For ADMIN the fixture creates no profile and does not call the function, which suits its
        // empty list. For the others, setting a page's flag to 1 hides that tab.
        SignOnAs(QString::fromLatin1(c.user), [&c](CProfileSet& p) {
            for (const char* setting : c.hidden)
                p.SetFlag(setting, 1);
        });
        ++id;
        AddEmployee(id, u"Smith"_s, u"John"_s, {{u"dateemploy"_s, u"2020-01-06"_s}});
        AddJob(id, u"2020-01-06"_s, Null());
        AddPay(id, u"2020-01-06"_s, Null());
        Exec(u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [OpenEnded]) VALUES (?, '2024-04-22', "
             "'2024-04-25', 4, TRUE)"_s,
             {qlonglong(id)});
        auto doc = OpenDocument(id);
        CLeaverPage page;
        page.LoadFromRecord(doc.get());
        page.EnsureCreated();
        ScriptedMessages messages;
        page.Click(CLeaverPage::IDC_LEFT);
        page.SetDlgItemText(CLeaverPage::IDC_DATE_LEFT, u"30/04/2024"_s);
        ASSERT_TRUE(page.UpdateData(true));
        // Queues exactly one Yes for each question expected. The comparison of texts below then
        // catches a question too many as well as one missing.
        for (qsizetype i = 0; i < c.asked.size(); ++i)
            messages.Answer(IDYES);
        ASSERT_TRUE(Save(*doc, {&page}).Saved());
        EXPECT_EQ(messages.Texts(), c.asked);
        EXPECT_EQ(JobEnd(id, u"2020-01-06"_s), c.jobEnded ? u"2024-04-30"_s : QString());
        EXPECT_EQ(PayEnd(id, u"2020-01-06"_s), c.payEnded ? u"2024-04-30"_s : QString());
        // OpenEnded is the opposite of absenceEnded: an absence on a hidden tab must stay
        // open-ended, although the employee is marked as left in every case.
        EXPECT_EQ(Scalar(u"SELECT [OpenEnded] FROM [e-absence] WHERE [empid] = ?"_s, {qlonglong(id)}).toBool(), !c.absenceEnded);
        EXPECT_TRUE(Scalar(u"SELECT [left] FROM [Employee] WHERE [empid] = ?"_s, {qlonglong(id)}).toBool());
    }
}

// ---- Work ----------------------------------------------------------------------------------------

// A page's code field takes its list from either kind of code list: a table of codes alone
// ([keyfield]) and a table of codes and their descriptions (the code in its key column).
TEST_P(EmpPageWorkTest, ACodeFieldListsTheCodesOfEitherKindOfCodeList)
{
    Exec(u"INSERT INTO [v-employtype] ([keyfield]) VALUES ('PERM'), ('TEMP')"_s);
    // HULL is out of use but is expected in the list as well, so filling a code list does not
    // filter on InUse.
    Exec(
        u"INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES ('LEEDS', 'Leeds office', TRUE), ('HULL', 'Hull depot', FALSE)"_s);
    struct Case {
        QString table;
        QString column;
        QStringList codes;
    };
    for (const Case& c : {Case{u"[v-employtype]"_s, u"[keyfield]"_s, {u"PERM"_s, u"TEMP"_s}},
                          Case{u"[v-loc]"_s, u"[LocCode]"_s, {u"HULL"_s, u"LEEDS"_s}}}) {
        SCOPED_TRACE(c.table.toStdString());
        EXPECT_EQ(CodeColumnOf(c.table), c.column);
        CLookupCombo combo;
        combo.SetSorted(true);
        // The result is the number of codes filled in. Both tables hold two rows, so 2 shows that
        // the right key column was read and no row was dropped.
        EXPECT_EQ(FillCodeCombo(&combo, c.table), 2) << "no message, every code";
        for (const QString& code : c.codes)
            EXPECT_GE(combo.findText(code), 0) << code.toStdString();
    }
    // A table that cannot be found gets the column of the plain code lists as its answer, so
    // callers receive a usable name and not an empty one.
    EXPECT_EQ(CodeColumnOf(u"[no-such-table]"_s), u"[keyfield]"_s);
}

// The length of service is shown as soon as the page exists, also when nothing has been
// typed yet: the label's caption is a form, never text for the user.
TEST_P(EmpPageWorkTest, LengthOfServiceNeverShowsItsForm)
{
    // No employment date is given, so there is nothing to count from and the label has to show
    // zero years and months.
    AddEmployee(7, u"Smith"_s, u"John"_s);
    auto doc = OpenDocument(7);
    CWorkPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    EXPECT_EQ(page.GetDlgItemText(CWorkPage::IDC_SERVICE), u"0 years 0 months"_s);
}

TEST_P(EmpPageWorkTest, WorkPageChecksLevelAccessAndReportsTo)
{
    // JS has security level 5 and may see every department, but only in location L1. The refusals
    // below depend on this pair.
    SignOnAs(u"JS"_s, {}, 5, {{u"<<ALL>>"_s, u"L1"_s}});
    // D9 is out of use yet belongs to the employee. The page has to keep showing and saving it,
    // although it is no longer a code in use.
    Exec(u"INSERT INTO [v-dept] ([DeptCode], [InUse]) VALUES ('D1', TRUE), ('D9', FALSE)"_s);
    Exec(u"INSERT INTO [v-loc] ([LocCode], [InUse]) VALUES ('L1', TRUE), ('L2', TRUE)"_s);
    AddEmployee(7, u"Smith"_s, u"John"_s,
                {{u"dateemploy"_s, u"2020-01-06"_s},
                 {u"SecLevel"_s, 5},
                 {u"DeptCode"_s, u"D9"_s},
                 {u"LocCode"_s, u"L1"_s},
                 {u"holdays"_s, 25}});
    AddEmployee(8, u"Boss"_s, u"Big"_s, {{u"left"_s, true}, {u"SecLevel"_s, 5}, {u"LocCode"_s, u"L1"_s}});
    // L2 lies outside the access of JS, so this employee exists but may not be seen. The Reports
    // To field must then give away no name.
    AddEmployee(9, u"Hidden"_s, u"Hal"_s, {{u"SecLevel"_s, 5}, {u"LocCode"_s, u"L2"_s}});
    AddJob(7, u"2020-01-06"_s, Null(), u"CLERK"_s);
    AddPay(7, u"2020-01-06"_s, Null(), 1234.5);
    auto doc = OpenDocument(7);
    CWorkPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    page.OnSetActive();
    EXPECT_EQ(page.GetDlgItemText(CWorkPage::IDC_POST), u"CLERK"_s);
    EXPECT_EQ(page.Item<CCurrencyEdit>(CWorkPage::IDC_PAY)->GetValue(), 1234.5);
    EXPECT_EQ(page.GetDlgItemText(CWorkPage::IDC_DEPARTMENT), u"D9"_s) << "a department out of use is kept";
    // Filling the controls, including the department that is out of use, must not count as an
    // edit; otherwise merely opening the page would mark the employee as changed.
    EXPECT_FALSE(doc->m_bChanged);

    ScriptedMessages messages;
    // Level 4 is below 5 and is refused with a message naming 5, while 6 is accepted and stored at
    // the end.
    Type(page, CWorkPage::IDC_SECURITY_LEVEL, u"4"_s);
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.GetFailedControl(), int(CWorkPage::IDC_SECURITY_LEVEL));
    Type(page, CWorkPage::IDC_SECURITY_LEVEL, u"6"_s);
    // The entries become D9 with L2, a pair the access row <<ALL>> / L1 does not cover. The
    // failure is reported on the department control, although the location is what was changed.
    Choose(page, CWorkPage::IDC_LOCATION, u"L2"_s);
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.GetFailedControl(), int(CWorkPage::IDC_DEPARTMENT));
    Choose(page, CWorkPage::IDC_LOCATION, u"L1"_s);
    // Number 7 is the employee's own, so it is refused as reporting to oneself; 99 matches no
    // employee and gives the missing message. Neither is a question, so no answer is queued.
    Type(page, CWorkPage::IDC_REPORTS_TO, u"7"_s);
    EXPECT_FALSE(page.UpdateData(true));
    Type(page, CWorkPage::IDC_REPORTS_TO, u"99"_s);
    EXPECT_FALSE(page.UpdateData(true));
    // A manager the user may not see is named by the number alone.
    Type(page, CWorkPage::IDC_REPORTS_TO, u"9"_s);
    EXPECT_EQ(page.GetDlgItem(CWorkPage::IDC_REPORTS_TO)->toolTip(), u"9"_s);
    Type(page, CWorkPage::IDC_REPORTS_TO, u"8"_s);
    EXPECT_EQ(page.GetDlgItem(CWorkPage::IDC_REPORTS_TO)->toolTip(), u"Boss, Big"_s);
    // A manager who has left is a question, not a refusal: No stops the check and Yes lets it
    // pass. The No is not remembered, so the same question stands twice in the list.
    messages.Answer(IDNO);
    EXPECT_FALSE(page.UpdateData(true));
    messages.Answer(IDYES);
    EXPECT_TRUE(page.UpdateData(true));
    EXPECT_EQ(messages.Texts(),
              (QStringList{kSecurityLevelMessage.arg(5), kDeptLocAccessMessage, kReportsToSelfMessage, kReportsToMissingMessage,
                           LoadString(IDS_REPORTS_TO_LEAVER), LoadString(IDS_REPORTS_TO_LEAVER)}));
    EXPECT_TRUE(doc->m_bChanged);

    ASSERT_TRUE(Save(*doc, {&page}).Saved());
    EXPECT_EQ(Scalar(u"SELECT [ReportsTo] FROM [Employee] WHERE [empid] = 7"_s).toInt(), 8);
    EXPECT_EQ(Scalar(u"SELECT [SecLevel] FROM [Employee] WHERE [empid] = 7"_s).toInt(), 6);
    // The department out of use and the 25 holidays were not touched on the page and must come
    // back from the save unchanged.
    EXPECT_EQ(Scalar(u"SELECT [DeptCode] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"D9"_s);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [holdays] FROM [Employee] WHERE [empid] = 7"_s).toDouble(), 25.0);
}

// A number longer than its field is typed whole and refused by the range check: cutting it
// would store another number (1000 as 100).
TEST_P(EmpPageWorkTest, NumbersTooLongForTheirFieldAreRefusedNotCut)
{
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"dateemploy"_s, u"2020-01-06"_s}, {u"SecLevel"_s, 5}});
    auto doc = OpenDocument(7);
    CWorkPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    // Each text is one digit longer than the largest value allowed: 1000 against 999 and
    // 1000000000 against 999999999. The second still fits a 32-bit integer, so it is the range
    // check that refuses it and not an overflow.
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {CWorkPage::IDC_SECURITY_LEVEL, "1000", "Please enter an integer between 0 and 999."},
        {CWorkPage::IDC_REPORTS_TO, "1000000000", "Please enter an integer between 0 and 999999999."},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, so the list compared holds just this case's message.
        ScriptedMessages messages;
        Type(page, c.id, QString::fromLatin1(c.typed));
        EXPECT_EQ(page.GetDlgItemText(c.id), QString::fromLatin1(c.typed));
        EXPECT_FALSE(page.UpdateData(true)) << c.typed;
        EXPECT_EQ(page.GetFailedControl(), c.id);
        EXPECT_EQ(messages.Texts(), QStringList{QString::fromLatin1(c.message)});
        // Puts an acceptable level back before the next case; otherwise the level would be refused
        // again and the Reports To field would not be the one to fail.
        Type(page, c.id, u"5"_s);
    }
    EXPECT_EQ(Scalar(u"SELECT [SecLevel] FROM [Employee] WHERE [empid] = 7"_s).toInt(), 5);
}

// The home and company e-mail addresses take as much as the database holds: a stored long
// address is shown whole, and a long one typed is saved whole.
TEST_P(EmpPageWorkTest, EmailAddressesTakeWhatTheDatabaseHolds)
{
    const QString stored = u"firstname.middlename.lastname@example-company.co.uk"_s; // 50 characters
    // 64 characters, longer than the stored address, so both the entry field and the database
    // column are tested beyond what is already there.
    const QString typed = u"someone.with.a.rather.long.name@subsidiary.example-company.co.uk"_s;
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"dateemploy"_s, u"2020-01-06"_s}, {u"homeemail"_s, stored}, {u"coemail"_s, stored}});
    auto doc = OpenDocument(7);
    CAddressPage address;
    address.LoadFromRecord(doc.get());
    address.EnsureCreated();
    CWorkPage work;
    work.LoadFromRecord(doc.get());
    work.EnsureCreated();
    work.OnSetActive();
    EXPECT_EQ(address.GetDlgItemText(CAddressPage::IDC_HOME_EMAIL), stored);
    EXPECT_EQ(work.GetDlgItemText(CWorkPage::IDC_COMPANY_EMAIL), stored);
    Type(address, CAddressPage::IDC_HOME_EMAIL, typed);
    Type(work, CWorkPage::IDC_COMPANY_EMAIL, typed);
    EXPECT_EQ(address.GetDlgItemText(CAddressPage::IDC_HOME_EMAIL), typed);
    EXPECT_EQ(work.GetDlgItemText(CWorkPage::IDC_COMPANY_EMAIL), typed);
    ScriptedMessages messages;
    ASSERT_TRUE(address.UpdateData(true));
    ASSERT_TRUE(work.UpdateData(true));
    // Both pages write into the same document and are saved in one go, so neither may overwrite
    // the address the other one took.
    ASSERT_TRUE(Save(*doc, {&address, &work}).Saved()) << messages.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(u"SELECT [homeemail] FROM [Employee] WHERE [empid] = 7"_s).toString(), typed);
    EXPECT_EQ(Scalar(u"SELECT [coemail] FROM [Employee] WHERE [empid] = 7"_s).toString(), typed);
}

TEST_P(EmpPageWorkTest, FixedTermEndMustFollowTheCurrentRecordsAndEndsThem)
{
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"dateemploy"_s, u"2020-01-06"_s}, {u"FixedTermEndDate"_s, u"2025-12-31"_s}});
    AddJob(7, u"2020-01-06"_s, u"2023-12-31"_s);
    // This job and the pay below end on 2025-12-31, the same day as the fixed term, which marks
    // their end as given by the term. The job before them ended on another day and must stay as it
    // is.
    AddJob(7, u"2024-01-01"_s, u"2025-12-31"_s);
    AddPay(7, u"2024-03-01"_s, u"2025-12-31"_s);
    auto doc = OpenDocument(7);
    CWorkPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    page.OnSetActive();
    EXPECT_EQ(page.IsDlgButtonChecked(CWorkPage::IDC_FIXED_TERM), 1);
    EXPECT_EQ(page.GetDlgItemText(CWorkPage::IDC_FIXED_TERM_END), u"31/12/2025"_s);

    ScriptedMessages messages;
    // The day the current job starts is refused: the term must end after it. 02/01/2024 passes the
    // job but lies before the pay's start of 01/03/2024, and 02/03/2024 follows both.
    page.SetDlgItemText(CWorkPage::IDC_FIXED_TERM_END, u"01/01/2024"_s);
    EXPECT_FALSE(page.UpdateData(true));
    page.SetDlgItemText(CWorkPage::IDC_FIXED_TERM_END, u"02/01/2024"_s);
    EXPECT_FALSE(page.UpdateData(true));
    page.SetDlgItemText(CWorkPage::IDC_FIXED_TERM_END, u"02/03/2024"_s);
    EXPECT_TRUE(page.UpdateData(true));
    // Starting after the fixed term ends is refused, once the date's own questions are answered.
    page.SetDlgItemText(CWorkPage::IDC_DATE_COMMENCED, u"03/03/2024"_s);
    // Two questions come first: the date is far from today, and there are records from before it,
    // such as the job of 2020. Only after both are answered Yes is 03/03/2024 refused for lying
    // after the term's end of 02/03/2024.
    messages.Answer(IDYES);
    messages.Answer(IDYES);
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.GetFailedControl(), int(CWorkPage::IDC_DATE_COMMENCED));
    page.SetDlgItemText(CWorkPage::IDC_DATE_COMMENCED, u"06/01/2020"_s);
    // Going back to 06/01/2020 is a change of date again, so its distance from today is asked
    // about once more. No record starts before that day, so the second question does not come.
    messages.Answer(IDYES);
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_EQ(messages.Texts(),
              (QStringList{kFixedTermJobMessage, kFixedTermPayMessage, kDateCommencedQuestion, LoadString(IDS_COMMENCEMENT_DATE),
                           kFixedTermOrderMessage, kDateCommencedQuestion}));
    // SaveToRecord itself moves the end of the latest job and pay from 2025-12-31 to 2024-03-02.
    // The job that ended in 2023 keeps its own end.
    page.SaveToRecord();
    EXPECT_EQ(JobEnd(7, u"2024-01-01"_s), u"2024-03-02"_s);
    EXPECT_EQ(PayEnd(7, u"2024-03-01"_s), u"2024-03-02"_s);
    EXPECT_EQ(JobEnd(7, u"2020-01-06"_s), u"2023-12-31"_s);

    // Off the fixed term: the latest rows lose the end the term gave them.
    page.Click(CWorkPage::IDC_FIXED_TERM);
    // An emptied date field keeps its separators with blanks between them, so the blanks are
    // removed before comparing.
    EXPECT_EQ(page.GetDlgItemText(CWorkPage::IDC_FIXED_TERM_END).remove(u' '), u"//"_s);
    ASSERT_TRUE(page.UpdateData(true));
    page.SaveToRecord();
    EXPECT_EQ(JobEnd(7, u"2024-01-01"_s), QString());
    EXPECT_EQ(PayEnd(7, u"2024-03-01"_s), QString());
    EXPECT_EQ(doc->m_set.m_FixedTermEndDate, QString());
}

// A commencement date moved after the employee's records asks about them only when the user
// may see one: a record of a tab the profile hides, or a note of a category it may not read,
// is not asked about. The question only advises; the date is saved either way.
TEST_P(EmpPageWorkTest, CommencementDateAsksOnlyAboutRecordsTheUserMaySee)
{
    const QString earlier = LoadString(IDS_COMMENCEMENT_DATE);
    struct Case {
        const char* user;
        std::vector<const char*> hidden; // the profile's page settings at 1
        bool noteReadable;
        bool asked;
    };
    // Either record is enough to bring the question, so it disappears only when both are out of
    // the user's sight. The last case has a readable category but no Note tab, and the category
    // alone does not count.
    const Case cases[] = {
        {"ADMIN", {}, true, true},
        {"NOAPPR", {"Appraisal"}, true, true},          // the note still tells
        {"NOCAT", {}, false, true},                     // the appraisal still tells
        {"NONE", {"Appraisal"}, false, false},          // neither the appraisal nor the note's category
        {"NONOTE", {"Appraisal", "Note"}, true, false}, // neither tab
    };
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"dateemploy"_s, u"2020-01-06"_s}});
    // The appraisal and the note are both dated 2020-02-03, after the stored employment date and
    // before the 01/03/2020 entered below, so either one lies before the new date.
    Exec(u"INSERT INTO [e-appraisal] ([empid], [rdate]) VALUES (7, '2020-02-03')"_s);
    Exec(u"INSERT INTO [e-Notes] ([NoteID], [empid], [ndate], [NCat], [Details]) VALUES (1, 7, '2020-02-03', 'PRIVATE', 'x')"_s);
    // The cases can share employee 7 because nothing is saved: each opens its own document and
    // stops at UpdateData.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        SignOnAs(QString::fromLatin1(c.user), [&c](CProfileSet& p) {
            for (const char* setting : c.hidden)
                p.SetFlag(setting, 1);
        });
        // The row names the category PRIVATE for the user's profile, P followed by the initials,
        // for example PNOCAT. With that row present the note no longer counts for this user.
        if (!c.noteReadable)
            Exec(u"INSERT INTO [v-notesprofile] ([Profile], [NotesCat]) VALUES (?, 'PRIVATE')"_s,
                 {u"P"_s + QString::fromLatin1(c.user)});
        auto doc = OpenDocument(7);
        CWorkPage page;
        page.LoadFromRecord(doc.get());
        page.EnsureCreated();
        page.OnSetActive();
        ScriptedMessages messages;
        page.SetDlgItemText(CWorkPage::IDC_DATE_COMMENCED, u"01/03/2020"_s);
        // The first Yes answers the question about the date itself, which every case gets. The
        // second is queued only where the question about earlier records is expected.
        messages.Answer(IDYES);
        if (c.asked)
            messages.Answer(IDYES);
        ASSERT_TRUE(page.UpdateData(true));
        const QStringList expected = c.asked ? QStringList{kDateCommencedQuestion, earlier} : QStringList{kDateCommencedQuestion};
        EXPECT_EQ(messages.Texts(), expected);
    }
}

TEST_P(EmpPageWorkTest, FixedTermChangeLeavesARowEndedForAnotherReason)
{
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"dateemploy"_s, u"2020-01-06"_s}, {u"FixedTermEndDate"_s, u"2025-12-31"_s}});
    // The job ended on 2024-02-01 and not on the term's 2025-12-31, so the term did not set its
    // end. Moving the term to 2026 must not stretch or reopen it.
    AddJob(7, u"2024-01-01"_s, u"2024-02-01"_s);
    auto doc = OpenDocument(7);
    CWorkPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    page.OnSetActive();
    page.SetDlgItemText(CWorkPage::IDC_FIXED_TERM_END, u"30/06/2026"_s);
    ASSERT_TRUE(page.UpdateData(true));
    page.SaveToRecord();
    EXPECT_EQ(JobEnd(7, u"2024-01-01"_s), u"2024-02-01"_s);
    EXPECT_EQ(doc->m_set.m_FixedTermEndDate.left(10), u"2026-06-30"_s);
}

TEST_P(EmpPageWorkTest, DateCommencedFarFromTodayIsAskedAboutOnce)
{
    // The dates are taken relative to the current day because the question depends on the distance
    // from today; fixed dates would change the outcome as time passes.
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"dateemploy"_s, Stored(QDate::currentDate())}});
    auto doc = OpenDocument(7);
    CWorkPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    page.OnSetActive();
    ScriptedMessages messages;
    page.SetDlgItemText(CWorkPage::IDC_DATE_COMMENCED, Today(-40));
    messages.Answer(IDNO);
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.GetFailedControl(), int(CWorkPage::IDC_DATE_COMMENCED));
    // After a No the same date is asked about again. Once it is answered Yes the date counts as
    // accepted, so the third check passes in silence: three checks, two questions.
    messages.Answer(IDYES);
    EXPECT_TRUE(page.UpdateData(true));
    EXPECT_TRUE(page.UpdateData(true));
    EXPECT_EQ(messages.Texts(), (QStringList{kDateCommencedQuestion, kDateCommencedQuestion}));
}

TEST_P(EmpPageWorkTest, WorkPageHidesWhatTheProfileHides)
{
    SignOnAs(u"JS"_s, [](CProfileSet& p) { p.SetFlag("Salary", true); });
    // From 2000-03-01 five full years end on 2005-03-01 and one more month on 2005-04-01; the 14
    // days left over up to 2005-04-15 are dropped, giving 5 years 1 month.
    AddEmployee(7, u"Smith"_s, u"John"_s,
                {{u"dateemploy"_s, u"2000-03-01"_s}, {u"left"_s, true}, {u"dateleft"_s, u"2005-04-15"_s}});
    auto doc = OpenDocument(7);
    CWorkPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    page.OnSetActive();
    for (int id : {CWorkPage::IDC_PAY, CWorkPage::IDC_PAY_PERIOD, CWorkPage::IDC_SALARY_BAND})
        EXPECT_FALSE(page.GetDlgItem(id)->isVisibleTo(&page)) << id;
    EXPECT_TRUE(page.GetDlgItem(CWorkPage::IDC_POST)->isVisibleTo(&page));
    EXPECT_EQ(page.GetDlgItemText(CWorkPage::IDC_SERVICE), u"5 years 1 month"_s) << "a leaver's service ends when they left";

    // For a new employee the page leaves out post, shift and hours, since these are entered on the
    // Initial Job page.
    auto created = NewDocument();
    CWorkPage wizardPage;
    wizardPage.SetEmpDoc(created.get());
    wizardPage.EnsureCreated();
    for (int id : {CWorkPage::IDC_POST, CWorkPage::IDC_SHIFT, CWorkPage::IDC_WORKING_HOURS})
        EXPECT_FALSE(wizardPage.GetDlgItem(id)->isVisibleTo(&wizardPage)) << id;
    // Going back from the wizard page with no date commenced is allowed; going on is not.
    wizardPage.OnSetActive();
    ScriptedMessages messages;
    EXPECT_TRUE(wizardPage.OnWizardBack());
    wizardPage.OnSetActive();
    EXPECT_FALSE(wizardPage.UpdateData(true));
    // One message for both steps shows that going back was silent and that only the full check
    // complained about the missing date.
    EXPECT_EQ(messages.Texts(), QStringList{kInvalidDateMessage});
}

// The current job and pay the page shows are read only for a user who may see them: what a
// profile hides is neither in its control nor shown.
TEST_P(EmpPageWorkTest, WorkPageReadsNoJobOrPayTheProfileHides)
{
    using W = CWorkPage;
    const std::vector<int> all = {W::IDC_POST,        W::IDC_SHIFT, W::IDC_WORKING_HOURS,
                                  W::IDC_SALARY_BAND, W::IDC_PAY,   W::IDC_PAY_PERIOD};
    struct Case {
        const char* setting; // the profile column set (none: nothing hidden)
        std::vector<int> hidden;
    };
    // Hiding Job takes away all six controls, the pay included. Hiding SalaryHistory takes away
    // the pay and its period but leaves the salary band, which is stored with the job and not with
    // the pay history.
    const Case cases[] = {
        {nullptr, {}},
        {"Salary", {W::IDC_SALARY_BAND, W::IDC_PAY, W::IDC_PAY_PERIOD}},
        {"Job", all},
        {"SalaryHistory", {W::IDC_PAY, W::IDC_PAY_PERIOD}},
    };
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"dateemploy"_s, u"2020-01-06"_s}});
    // Every field the page shows from the job is filled, so an empty control below can only mean
    // that the value was held back.
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position], [Shift], [HoursPerWeek], [SalaryBand]) "
         "VALUES (7, '2020-01-06', 'CLERK', 'EARLY', 37.5, 'B1')"_s);
    AddPay(7, u"2020-01-06"_s, Null(), 1234.5);
    for (const Case& c : cases) {
        // The initials are made from the first eight letters of the setting, so SalaryHistory
        // signs on as SALARYHI and stays distinct from SALARY. NONE still gets a profile, unlike
        // ADMIN, but one that hides nothing.
        const QString user = c.setting ? QString::fromLatin1(c.setting).left(8).toUpper() : u"NONE"_s;
        SCOPED_TRACE(user.toStdString());
        SignOnAs(user, [&c](CProfileSet& p) {
            // The text is compared through a byte view because comparing the two pointers would
            // not compare the letters. Salary is set as a yes/no value, the page settings as the
            // number 1.
            if (c.setting && QByteArrayView(c.setting) == "Salary")
                p.SetFlag("Salary", true);
            else if (c.setting)
                p.SetFlag(c.setting, 1);
        });
        auto doc = OpenDocument(7);
        W page;
        page.LoadFromRecord(doc.get());
        page.EnsureCreated();
        page.OnSetActive();
        for (int id : all) {
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), id) != c.hidden.end();
            EXPECT_EQ(page.GetDlgItem(id)->isVisibleTo(&page), !hidden) << id;
            // Being invisible is not enough: a hidden control must be empty too, and a visible one
            // must hold its value.
            EXPECT_EQ(page.GetDlgItemText(id).isEmpty(), hidden) << id << " holds " << page.GetDlgItemText(id).toStdString();
        }
    }
}

// ---- Work 2 ----------------------------------------------------------------------------------------

TEST_P(EmpPageWorkTest, WorkTwoPayrollNumberIsRequiredAndUnique)
{
    AddEmployee(8, u"Jones"_s, u"Ann"_s, {{u"PayrollID"_s, u"P8"_s}});
    // Employee 9 stands only in the payroll export's table and no longer in Employee. Its number
    // P9 is therefore refused as that of a deleted employee, with a different message from one in
    // use.
    Exec(u"INSERT INTO [PIEmployee] ([empid], [Surname], [PayrollID]) VALUES (9, 'Gone', 'P9')"_s);
    auto doc = NewDocument();
    CWork2Page page;
    page.SetEmpDoc(doc.get());
    page.EnsureCreated();
    page.OnSetActive();
    // A new employee starts with default working days, Yes for Monday and No for Sunday, without
    // anyone choosing them.
    EXPECT_EQ(page.GetDlgItemText(CWork2Page::IDC_MONDAY), u"Yes"_s);
    EXPECT_EQ(page.GetDlgItemText(CWork2Page::IDC_SUNDAY), u"No"_s);
    const QStringList listed = [&] {
        QStringList entries;
        auto* combo = page.Item<QComboBox>(CWork2Page::IDC_FRIDAY);
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        return entries;
    }();
    // The entries stand in text order, not by length of day: the blank first, then the fractions,
    // then No and Yes. The blank entry is a single space and not an empty text.
    EXPECT_EQ(listed, (QStringList{u" "_s, u"1/2 Day"_s, u"1/4 Day"_s, u"3/4 Day"_s, u"No"_s, u"Yes"_s}));

    ScriptedMessages messages;
    // Ticking the box is what makes the number editable, and from then on a number is required.
    // Going back passes without one, while the full check refuses it.
    page.Click(CWork2Page::IDC_INCLUDE_IN_PAYROLL);
    EXPECT_FALSE(page.Item<QLineEdit>(CWork2Page::IDC_PAYROLL_NUMBER)->isReadOnly());
    EXPECT_TRUE(page.OnWizardBack()) << "going back leaves an unfinished number alone";
    page.OnSetActive();
    EXPECT_FALSE(page.UpdateData(true));
    // P8 belongs to a current employee. The lower-case p9 is refused against the stored P9, so the
    // comparison ignores case.
    for (const QString& number : {u"P8"_s, u"p9"_s}) {
        Type(page, CWork2Page::IDC_PAYROLL_NUMBER, number);
        EXPECT_FALSE(page.UpdateData(true)) << number.toStdString();
        EXPECT_EQ(page.GetFailedControl(), int(CWork2Page::IDC_PAYROLL_NUMBER));
    }
    EXPECT_EQ(messages.Texts(),
              (QStringList{kPayrollNumberRequiredMessage, kPayrollNumberInUseMessage, kPayrollNumberDeletedMessage}));
    Type(page, CWork2Page::IDC_PAYROLL_NUMBER, u"P10"_s);
    Choose(page, CWork2Page::IDC_MONDAY, u" "_s);
    Choose(page, CWork2Page::IDC_FRIDAY, u"1/2 Day"_s);
    Type(page, CWork2Page::IDC_HOW_RECRUITED, u"Agency"_s);
    ASSERT_TRUE(page.UpdateData(true));
    page.SaveToRecord();
    EXPECT_EQ(doc->m_set.m_WDMonday, QString()) << "the blank entry stores an empty text";
    EXPECT_EQ(doc->m_set.m_WDFriday, u"1/2 Day"_s);
    // Saturday was not touched, so its default is stored like a chosen value.
    EXPECT_EQ(doc->m_set.m_WDSaturday, u"No"_s);
    EXPECT_TRUE(doc->m_set.m_IncludeInPayroll);
    EXPECT_EQ(doc->m_set.m_PayrollID, u"P10"_s);
    EXPECT_EQ(doc->m_set.m_howrecruit, u"Agency"_s);
}

TEST_P(EmpPageWorkTest, WorkTwoRecruitmentCostNeedsTwoDecimals)
{
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"PayrollID"_s, u"P7"_s}, {u"WDMonday"_s, u"1/4 Day"_s}});
    // An empty payroll number on another employee must not count as a number in use.
    AddEmployee(8, u"Jones"_s, u"Ann"_s, {{u"PayrollID"_s, QString()}});
    auto doc = OpenDocument(7);
    CWork2Page page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    EXPECT_EQ(page.GetDlgItemText(CWork2Page::IDC_MONDAY), u"1/4 Day"_s);
    EXPECT_EQ(page.GetDlgItemText(CWork2Page::IDC_TUESDAY), u" "_s) << "an empty day shows the blank entry";
    EXPECT_TRUE(page.Item<QLineEdit>(CWork2Page::IDC_PAYROLL_NUMBER)->isReadOnly());
    ScriptedMessages messages;
    // 12.345 has three decimals and 1.2.3 is not a number; both get the same message. 1000000
    // below is well formed but too large, so its message has to be a different one.
    for (const QString& cost : {u"12.345"_s, u"1.2.3"_s}) {
        page.SetDlgItemText(CWork2Page::IDC_RECRUITMENT_COST, cost);
        EXPECT_FALSE(page.UpdateData(true)) << cost.toStdString();
    }
    page.SetDlgItemText(CWork2Page::IDC_RECRUITMENT_COST, u"1000000"_s);
    EXPECT_FALSE(page.UpdateData(true));
    ASSERT_EQ(messages.Texts().size(), 3);
    EXPECT_EQ(messages.Texts().mid(0, 2), (QStringList{kInvalidValueMessage, kInvalidValueMessage}));
    EXPECT_NE(messages.Texts()[2], kInvalidValueMessage);
    page.SetDlgItemText(CWork2Page::IDC_RECRUITMENT_COST, u"250.50"_s);
    ASSERT_TRUE(page.UpdateData(true)) << "the employee's own number, and an empty one elsewhere, pass";
    ASSERT_TRUE(Save(*doc, {&page}).Saved());
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [recruit cost] FROM [Employee] WHERE [empid] = 7"_s).toDouble(), 250.5);
    EXPECT_EQ(Scalar(u"SELECT [PayrollID] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"P7"_s)
        << "kept though not included";
}

// ---- Benefits ---------------------------------------------------------------------------------------

TEST_P(EmpPageWorkTest, BenefitsKeepDetailsOnlyWhileTicked)
{
    // The company car is not ticked although a registration is stored. The page shows that old
    // detail read only and does not drop it on loading, so looking at the page changes nothing.
    AddEmployee(7, u"Smith"_s, u"John"_s,
                {{u"cocar"_s, false}, {u"cocarreg"_s, u"OLD1"_s}, {u"pensche"_s, true}, {u"pendateelig"_s, u"2020-01-01"_s}});
    auto doc = OpenDocument(7);
    CBenefitsPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    EXPECT_FALSE(doc->m_bChanged) << "showing the page changes nothing";
    EXPECT_TRUE(page.Item<QLineEdit>(CBenefitsPage::IDC_REGISTRATION)->isReadOnly());
    EXPECT_EQ(page.GetDlgItemText(CBenefitsPage::IDC_REGISTRATION), u"OLD1"_s);
    EXPECT_FALSE(page.GetDlgItem(CBenefitsPage::IDC_PERSONAL_PETROL)->isEnabled());
    page.Click(CBenefitsPage::IDC_BONUS);
    EXPECT_TRUE(doc->m_bChanged);

    ScriptedMessages messages;
    // One day before the eligibility date of 01/01/2020, so it is refused; joining on that same
    // day passes.
    page.SetDlgItemText(CBenefitsPage::IDC_PENSION_JOINED, u"31/12/2019"_s);
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.GetFailedControl(), int(CBenefitsPage::IDC_PENSION_JOINED));
    EXPECT_EQ(messages.Texts(), QStringList{kPensionJoinMessage});
    page.SetDlgItemText(CBenefitsPage::IDC_PENSION_JOINED, u"01/01/2020"_s);
    EXPECT_TRUE(page.UpdateData(true));

    page.Click(CBenefitsPage::IDC_COMPANY_CAR);
    Type(page, CBenefitsPage::IDC_REGISTRATION, u"ab12cde"_s);
    EXPECT_EQ(page.GetDlgItemText(CBenefitsPage::IDC_REGISTRATION), u"AB12CDE"_s);
    page.Click(CBenefitsPage::IDC_PERSONAL_PETROL);
    // Clearing the company car only disables the petrol box; its tick stays on the page, so
    // ticking the car again would not lose it. The detail is dropped when the page is saved.
    page.Click(CBenefitsPage::IDC_COMPANY_CAR);
    EXPECT_FALSE(page.GetDlgItem(CBenefitsPage::IDC_PERSONAL_PETROL)->isEnabled());
    EXPECT_EQ(page.IsDlgButtonChecked(CBenefitsPage::IDC_PERSONAL_PETROL), 1);
    // Clearing the pension scheme drops the date joined on saving but keeps the date of
    // eligibility, as the checks below show.
    page.Click(CBenefitsPage::IDC_PENSION_SCHEME);
    ASSERT_TRUE(page.UpdateData(true));
    ASSERT_TRUE(Save(*doc, {&page}).Saved());
    EXPECT_EQ(Scalar(u"SELECT [cocarreg] FROM [Employee] WHERE [empid] = 7"_s).toString(), QString());
    EXPECT_FALSE(Scalar(u"SELECT [perspetrol] FROM [Employee] WHERE [empid] = 7"_s).toBool());
    EXPECT_EQ(StoredDate(u"SELECT [pendatejoin] FROM [Employee] WHERE [empid] = 7"_s), QString());
    EXPECT_EQ(StoredDate(u"SELECT [pendateelig] FROM [Employee] WHERE [empid] = 7"_s), u"2020-01-01"_s);
    EXPECT_TRUE(Scalar(u"SELECT [paidbonus] FROM [Employee] WHERE [empid] = 7"_s).toBool());
}

// ---- Initial Job --------------------------------------------------------------------------------------

class EmpPageInitialJobTest : public EmpPageWorkTest {
protected:
    void SetUp() override
    {
        EmpPageWorkTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be checked again here before touching the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // FULL has a single place, which the open job of employee 8 takes up, so choosing it is
        // refused. CLERK has places left.
        Exec(
            u"INSERT INTO [v-position] ([keyfield], [number], [shares], [inuse]) VALUES ('CLERK', 2, 1, TRUE), ('FULL', 1, 1, TRUE)"_s);
        AddEmployee(8, u"Jones"_s, u"Ann"_s);
        AddJob(8, u"2020-01-01"_s, Null(), u"FULL"_s);
        AddCodes(u"[v-period]"_s, {u"Monthly"_s, u"Weekly"_s});
        // G1 at 1500 falls inside the band B1 of 1000 to 2000 added below, and G3 at 2500 falls
        // outside it. The grade checks depend on these amounts.
        Exec(u"INSERT INTO [v-salarygrade] ([GradeCode], [InUse], [SalaryAmount], [PayPeriod]) VALUES ('G1', TRUE, 1500, "
             u"'Monthly'), "
             "('G3', TRUE, 2500, 'Monthly')"_s);
        Exec(
            u"INSERT INTO [v-salaryband] ([salaryband], [lowersalarylimit], [uppersalarylimit], [inuse]) VALUES ('B1', 1000, 2000, TRUE)"_s);
        Exec(u"INSERT INTO [v-shift] ([ShiftCode], [InUse]) VALUES ('DAY', TRUE)"_s);
    }
};

TEST_P(EmpPageInitialJobTest, PayMustFallWithinTheBandAndFinishWritesOneJobAndOnePay)
{
    auto doc = NewDocument();
    // The Work page of the wizard holds the start and the fixed term.
    // (entered on the page, not yet in the document the wizard writes)
    CEmpDoc entered;
    entered.m_set.m_dateemploy = u"2024-07-01 00:00:00"_s;
    entered.m_set.m_FixedTermEndDate = u"2025-06-30 00:00:00"_s;
    CWorkPage work;
    work.LoadFromRecord(&entered);
    // The page is loaded from the separate document first and then attached to the real one. The
    // dates are thus held by the page alone until its SaveToRecord puts them into the document.
    work.SetEmpDoc(doc.get());
    // Set directly because this page's controls are not created in the test; without it the page
    // would not count as having a fixed term.
    work.m_bFixedTerm = true;
    CEmpPageInitialJob page;
    page.SetEmpDoc(doc.get());
    page.EnsureCreated();
    page.OnSetActive();
    // The blank entry and DAY.
    EXPECT_EQ(page.Item<QComboBox>(CEmpPageInitialJob::IDC_SHIFT)->count(), 2);

    ScriptedMessages messages;
    Choose(page, CEmpPageInitialJob::IDC_POST, u"CLERK"_s);
    // With no pay entered the band is refused at once and the combo box returns to its blank
    // entry. With 1000, the lower limit itself, the same choice is accepted.
    Choose(page, CEmpPageInitialJob::IDC_BAND, u"B1"_s);
    EXPECT_EQ(page.GetDlgItemText(CEmpPageInitialJob::IDC_BAND), u" "_s) << "no pay is outside the band";
    Type(page, CEmpPageInitialJob::IDC_PAY, u"1000"_s);
    Choose(page, CEmpPageInitialJob::IDC_BAND, u"B1"_s);
    EXPECT_EQ(page.GetDlgItemText(CEmpPageInitialJob::IDC_BAND), u"B1"_s);
    // One hundredth above the upper limit. The failure is reported on the band and not on the pay.
    Type(page, CEmpPageInitialJob::IDC_PAY, u"2000.01"_s);
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.GetFailedControl(), int(CEmpPageInitialJob::IDC_BAND));
    Type(page, CEmpPageInitialJob::IDC_PAY, u"2000"_s);
    EXPECT_TRUE(page.UpdateData(true)) << "the upper limit itself passes";

    // G3 would bring a pay of 2500, above the band's 2000, so the choice is undone and the pay
    // stays as typed.
    Choose(page, CEmpPageInitialJob::IDC_GRADE, u"G3"_s);
    EXPECT_EQ(page.GetDlgItemText(CEmpPageInitialJob::IDC_GRADE), u" "_s) << "the previous grade comes back";
    // A grade that fits fills in its own pay and period, 1500 and Monthly, and locks both so that
    // they cannot drift away from the grade.
    Choose(page, CEmpPageInitialJob::IDC_GRADE, u"G1"_s);
    EXPECT_EQ(page.Item<CCurrencyEdit>(CEmpPageInitialJob::IDC_PAY)->GetValue(), 1500.0);
    EXPECT_EQ(page.GetDlgItemText(CEmpPageInitialJob::IDC_PERIOD), u"Monthly"_s);
    EXPECT_TRUE(page.Item<QLineEdit>(CEmpPageInitialJob::IDC_PAY)->isReadOnly());
    EXPECT_FALSE(page.GetDlgItem(CEmpPageInitialJob::IDC_PERIOD)->isEnabled());

    Choose(page, CEmpPageInitialJob::IDC_POST, u"FULL"_s);
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.GetFailedControl(), int(CEmpPageInitialJob::IDC_POST));
    EXPECT_TRUE(page.OnWizardBack()) << "going back with a full post is allowed";
    page.OnSetActive();
    EXPECT_EQ(messages.Texts(),
              (QStringList{PayOutsideBandMessage(1000, 2000), PayOutsideBandMessage(1000, 2000), kGradeOutsideBandMessage,
                           kPostFullMessage}));

    Choose(page, CEmpPageInitialJob::IDC_POST, u"CLERK"_s);
    Choose(page, CEmpPageInitialJob::IDC_SHIFT, u"DAY"_s);
    Type(page, CEmpPageInitialJob::IDC_HOURS, u"37.5"_s);
    ASSERT_TRUE(page.UpdateData(true));
    // The pages write in the order of the list, so the Work page stands first: its start and fixed
    // term reach the document before the Initial Job page writes rows with those dates.
    const EmployeeSaveResult saved = Save(*doc, {&work, &page});
    ASSERT_TRUE(saved.Saved()) << saved.Message().toStdString();
    const qlonglong id = saved.empId;
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-jobs] WHERE [empid] = ?"_s, {id}), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-payhist] WHERE [empid] = ?"_s, {id}), 1);
    EXPECT_EQ(Scalar(u"SELECT [position] FROM [e-jobs] WHERE [empid] = ?"_s, {id}).toString(), u"CLERK"_s);
    EXPECT_EQ(StoredDate(u"SELECT [datefrom] FROM [e-jobs] WHERE [empid] = ?"_s, {id}), u"2024-07-01"_s);
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-jobs] WHERE [empid] = ?"_s, {id}), u"2025-06-30"_s);
    // The pay goes to the pay history alone; the job row keeps the salary band but leaves its own
    // pay column NULL.
    EXPECT_TRUE(Scalar(u"SELECT [pay] FROM [e-jobs] WHERE [empid] = ?"_s, {id}).isNull());
    EXPECT_EQ(Scalar(u"SELECT [SalaryBand] FROM [e-jobs] WHERE [empid] = ?"_s, {id}).toString(), u"B1"_s);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [HoursPerWeek] FROM [e-jobs] WHERE [empid] = ?"_s, {id}).toDouble(), 37.5);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [pay] FROM [e-payhist] WHERE [empid] = ?"_s, {id}).toDouble(), 1500.0);
    EXPECT_EQ(Scalar(u"SELECT [GradeCode] FROM [e-payhist] WHERE [empid] = ?"_s, {id}).toString(), u"G1"_s);
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-payhist] WHERE [empid] = ?"_s, {id}), u"2025-06-30"_s);
}

// Several entries wrong at once are refused one at a time, in the page's order, each with
// the focus left on its control.
TEST_P(EmpPageInitialJobTest, WrongEntriesAreRefusedOneAtATimeInThePagesOrder)
{
    auto doc = NewDocument();
    CEmpPageInitialJob page;
    page.SetEmpDoc(doc.get());
    page.EnsureCreated();
    page.OnSetActive();
    using P = CEmpPageInitialJob;
    // The order of these entries matters. The band can only be chosen while the pay fits it, so
    // 1500 goes in first and is spoilt at the end, after the band is set.
    Type(page, P::IDC_PAY, u"1500"_s);
    Choose(page, P::IDC_BAND, u"B1"_s);
    Choose(page, P::IDC_POST, u"FULL"_s);
    Type(page, P::IDC_HOURS, u"200"_s);
    Type(page, P::IDC_PAY, u"10000000"_s);
    const struct {
        int id;
        QString message; // empty: a number's range, in the form every range check words it
        std::function<void()> mend;
    } refusals[] = {
        {P::IDC_HOURS, QString(), [&] { Type(page, P::IDC_HOURS, u"37.5"_s); }},
        {P::IDC_POST, kPostFullMessage, [&] { Choose(page, P::IDC_POST, u"CLERK"_s); }},
        {P::IDC_PAY, QString(), [&] { Type(page, P::IDC_PAY, u"2500"_s); }},
        {P::IDC_BAND, PayOutsideBandMessage(1000, 2000), [&] { Type(page, P::IDC_PAY, u"1800"_s); }},
    };
    for (const auto& r : refusals) {
        ScriptedMessages messages;
        EXPECT_FALSE(page.UpdateData(true)) << r.id;
        EXPECT_EQ(page.GetFailedControl(), r.id);
        // Exactly one message for each check: the first fault ends it, although others are still
        // waiting.
        ASSERT_EQ(messages.Texts().size(), 1) << r.id;
        if (r.message.isEmpty())
            EXPECT_TRUE(messages.Texts().front().startsWith(u"Please enter a number between 0 and "_s)) << r.id;
        else
            EXPECT_EQ(messages.Texts().front(), r.message);
        r.mend();
    }
    ScriptedMessages none;
    EXPECT_TRUE(page.UpdateData(true));
    EXPECT_TRUE(none.Texts().isEmpty());
}

TEST_P(EmpPageInitialJobTest, NothingIsWrittenForAnIdTheTableHolds)
{
    auto doc = NewDocument();
    // Employee 8 is already in the table from SetUp, while the document is that of a new employee.
    doc->m_nEmpID = 8;
    CEmpPageInitialJob page;
    page.SetEmpDoc(doc.get());
    page.m_job.post = u"CLERK"_s;
    page.SaveToRecord();
    // The one job is the row SetUp added, so the page wrote neither a job nor a pay for the number
    // already taken.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-jobs] WHERE [empid] = 8"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-payhist] WHERE [empid] = 8"_s), 0);
}

// Parameterised tests run only for a suite that is instantiated, so the derived fixture needs its
// own line as well as the base one.
KESTRO_ALL_BACKENDS(EmpPageWorkTest);
KESTRO_ALL_BACKENDS(EmpPageInitialJobTest);

} // namespace
