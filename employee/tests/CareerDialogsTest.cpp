#include "EmpPageTestFixture.h"

#include "designer/DesignerState.h"
#include "designer/DynCtrlData.h"
#include "designer/DynPropSheet.h"
#include "designer/DynUserDef.h"
#include "employee/CareerPages.h"
#include "employee/EmpView.h"
#include "employee/EmpViewDetail.h"
#include "employee/JobDlg.h"
#include "employee/PayHistDlg.h"
#include "framework/AppHooks.h"
#include "framework/JobSet.h"
#include "framework/ListCtrlEX.h"
#include "pay/SalarySet.h"
#include "session/SalaryColumns.h"
#include "testsupport/HeldWrite.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <QApplication>
#include <QTest>

#include <functional>

namespace {

class CareerDialogsTest : public EmpWindowTest {
protected:
    void SetUp() override
    {
        EmpWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddEmployee(7, u"Smith"_s, u"Jo"_s, {{u"dateemploy"_s, u"2019-01-01"_s}});
        AddEmployee(8, u"Brown"_s, u"Al"_s);
        AppHooks().activeEmployeeId = [] { return 7L; };
        Exec(u"INSERT INTO [v-salaryband] ([salaryband], [lowersalarylimit], [uppersalarylimit], [inuse]) VALUES "
             "('LOW', 1000, 5000, TRUE), ('MID', 10000, 20000, TRUE)"_s);
    }
    // Employee 7's window is the active one, as when a user works on its tabs.
    void OpenWindow() { OpenWorkingView(7); }
    void AddJobRow(long emp, const QString& from, const QVariant& to, const QString& post = QString(),
                   const QString& band = QString())
    {
        Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position], [SalaryBand]) VALUES (?, ?, ?, ?, ?)"_s,
             {qlonglong(emp), from, to, post, band});
    }
    void AddPayRow(const QString& from, const QVariant& to, double pay, const QString& grade = QString())
    {
        Exec(u"INSERT INTO [e-payhist] ([empid], [datefrom], [dateto], [pay], [GradeCode]) VALUES (7, ?, ?, ?, ?)"_s,
             {from, to, pay, grade});
    }
    static void Pick(CDialog& dlg, int id, const QString& code)
    {
        auto* combo = dlg.Item<QComboBox>(id);
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(code);
        ASSERT_GE(index, 0) << code.toStdString();
        combo->setCurrentIndex(index);
    }
    // Adds a job as a user does, after `look` has seen the dialog; true when it was saved.
    bool AddJob(const QString& from, const QString& to, const QString& post = QString(), const QString& band = QString(),
                const std::function<void(CDialog&)>& look = {})
    {
        CModalDriver::Push([=](CDialog& dlg) {
            if (look)
                look(dlg);
            dlg.SetDlgItemText(CJobDlg::IDC_FROM, from);
            dlg.SetDlgItemText(CJobDlg::IDC_TO, to);
            if (!post.isEmpty())
                Pick(dlg, CJobDlg::IDC_POST, post);
            if (!band.isEmpty())
                Pick(dlg, CJobDlg::IDC_BAND, band);
            dlg.Click(IDOK);
            if (!dlg.HasEnded())
                dlg.Click(IDCANCEL);
        });
        CJobSet set;
        EXPECT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
        return CJobDlg::AddEntry(&set);
    }
    bool AddPay(const QString& from, const QString& to, const QString& pay)
    {
        CModalDriver::Push([=](CDialog& dlg) {
            dlg.SetDlgItemText(CPayHistDlg::IDC_FROM, from);
            dlg.SetDlgItemText(CPayHistDlg::IDC_TO, to);
            dlg.SetDlgItemText(CPayHistDlg::IDC_PAY, pay);
            dlg.Click(IDOK);
            if (!dlg.HasEnded())
                dlg.Click(IDCANCEL);
        });
        CSalarySet set;
        EXPECT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
        return CPayHistDlg::AddEntry(&set);
    }
    QString JobEnd(const QString& from)
    {
        return StoredDate(u"SELECT [dateto] FROM [e-jobs] WHERE [empid] = 7 AND [datefrom] = ?"_s, {from});
    }
    int Jobs() { return Count(u"SELECT COUNT(*) FROM [e-jobs] WHERE [empid] = 7"_s); }
    int Pays() { return Count(u"SELECT COUNT(*) FROM [e-payhist] WHERE [empid] = 7"_s); }
};

// A person clicks into a field of the shown dialog and types.
void ClickAndType(CDialog& dlg, int id, const QString& typed)
{
    QWidget* field = dlg.GetDlgItem(id);
    ASSERT_NE(field, nullptr) << id;
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    ASSERT_TRUE(field->hasFocus()) << id;
    QTest::keyClicks(field, typed);
}

void ShowForTyping(CDialog& dlg)
{
    dlg.show();
    dlg.activateWindow();
    QApplication::processEvents();
}

// What is typed is what is stored: the amount is not pushed in front of the "0.00" the
// field showed, nor the hours in front of "0", and the date fills from its start wherever
// in the empty field the click landed.
TEST_P(CareerDialogsTest, AmountsHoursAndDatesAreStoredAsAPersonTypesThem)
{
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& dlg) {
        ShowForTyping(dlg);
        EXPECT_EQ(dlg.GetDlgItemText(CPayHistDlg::IDC_PAY), u"0.00"_s);
        ClickAndType(dlg, CPayHistDlg::IDC_FROM, u"07/04/2024"_s);
        ClickAndType(dlg, CPayHistDlg::IDC_PAY, u"27000"_s);
        dlg.Click(IDOK);
        if (!dlg.HasEnded())
            dlg.Click(IDCANCEL);
    });
    {
        CSalarySet set;
        ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
        ASSERT_TRUE(CPayHistDlg::AddEntry(&set)) << messages.Texts().join(u'|').toStdString();
    }
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [pay] FROM [e-payhist] WHERE [empid] = 7"_s).toDouble(), 27000);
    EXPECT_EQ(StoredDate(u"SELECT [datefrom] FROM [e-payhist] WHERE [empid] = 7"_s), u"2024-04-07"_s);

    CModalDriver::Push([](CDialog& dlg) {
        ShowForTyping(dlg);
        EXPECT_EQ(dlg.GetDlgItemText(CJobDlg::IDC_HOURS), u"0"_s);
        ClickAndType(dlg, CJobDlg::IDC_FROM, u"07/04/2024"_s);
        ClickAndType(dlg, CJobDlg::IDC_HOURS, u"37.5"_s);
        EXPECT_EQ(dlg.GetDlgItemText(CJobDlg::IDC_HOURS), u"37.5"_s);
        dlg.Click(IDOK);
        if (!dlg.HasEnded())
            dlg.Click(IDCANCEL);
    });
    {
        CJobSet set;
        ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
        ASSERT_TRUE(CJobDlg::AddEntry(&set)) << messages.Texts().join(u'|').toStdString();
    }
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [HoursPerWeek] FROM [e-jobs] WHERE [empid] = 7"_s).toDouble(), 37.5);
    EXPECT_EQ(StoredDate(u"SELECT [datefrom] FROM [e-jobs] WHERE [empid] = 7"_s), u"2024-04-07"_s);
}

TEST_P(CareerDialogsTest, ANewJobClosesTheOpenOneAndOverlapsAreRefused)
{
    ScriptedMessages messages;
    AddJobRow(7, u"2020-01-01"_s, QVariant());
    ASSERT_TRUE(AddJob(u"15/06/2023"_s, QString()));
    EXPECT_EQ(JobEnd(u"2020-01-01"_s), u"2023-06-14"_s) << "closed on the day before the new start";
    EXPECT_EQ(JobEnd(u"2023-06-15"_s), QString());
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();

    // Open-ended jobs that do not start after every other start and end.
    const struct {
        QString from, to, message;
    } refused[] = {
        {u"15/06/2023"_s, QString(), kJobOverlapMessage},       // on another job's start
        {u"01/06/2023"_s, QString(), kJobOverlapMessage},       // before the open job
        {u"10/06/2023"_s, u"20/06/2023"_s, kJobOverlapMessage}, // reaches into the open job
        {u"01/03/2021"_s, u"01/04/2021"_s, kJobOverlapMessage}, // inside the closed job
    };
    for (const auto& c : refused) {
        messages = {};
        EXPECT_FALSE(AddJob(c.from, c.to)) << c.from.toStdString();
        EXPECT_EQ(messages.Texts(), QStringList{c.message}) << c.from.toStdString();
    }
    EXPECT_EQ(Jobs(), 2);
    EXPECT_EQ(JobEnd(u"2020-01-01"_s), u"2023-06-14"_s) << "a refused save changes nothing";

    // A dated job before every other job is accepted and leaves the open job open.
    EXPECT_TRUE(AddJob(u"01/01/2019"_s, u"31/12/2019"_s));
    EXPECT_EQ(JobEnd(u"2023-06-15"_s), QString());

    // Changing the closed 2020 job to open-ended while later jobs exist.
    messages = {};
    CModalDriver::Push([](CDialog& dlg) {
        EXPECT_TRUE(dlg.Item<QLineEdit>(CJobDlg::IDC_FROM)->isReadOnly()) << "the start is the row's key";
        dlg.SetDlgItemText(CJobDlg::IDC_TO, QString());
        dlg.Click(IDOK);
        EXPECT_FALSE(dlg.HasEnded());
        dlg.Click(IDCANCEL);
    });
    CJobSet job;
    job.m_params = {7, u"2020-01-01"_s};
    ASSERT_TRUE(
        CBaseSet::OpenSet(u"[e-jobs] WHERE [empid] = ? AND [datefrom] = ?"_s, &job, CRecordset::dynaset, CRecordset::none));
    EXPECT_FALSE(CJobDlg::UpdateEntry(&job));
    EXPECT_EQ(messages.Texts(), QStringList{kLaterOpenJobMessage});
}

TEST_P(CareerDialogsTest, AFullPostIsRefusedUnlessTheJobAlreadyHoldsIt)
{
    Exec(
        u"INSERT INTO [v-position] ([keyfield], [number], [shares], [inuse]) VALUES ('CLERK', 1, 1, TRUE), ('CHIEF', 1, 1, TRUE)"_s);
    AddJobRow(8, u"2020-01-01"_s, QVariant(), u"CLERK"_s); // employee 8 fills the one place today
    ScriptedMessages messages;
    EXPECT_FALSE(AddJob(u"01/01/2024"_s, QString(), u"CLERK"_s));
    EXPECT_EQ(messages.Texts(), QStringList{kPostFullMessage});
    EXPECT_EQ(messages.Types(), std::vector<unsigned>{MB_OK});
    EXPECT_EQ(Jobs(), 0);

    // Employee 7 already in the post (over its head count): changing the job keeps it.
    AddJobRow(7, u"2021-01-01"_s, QVariant(), u"CLERK"_s);
    messages = {};
    CModalDriver::Push([](CDialog& dlg) {
        dlg.SetDlgItemText(CJobDlg::IDC_NOTES, u"unchanged post"_s);
        dlg.Click(IDOK);
    });
    CJobSet job;
    job.m_params = {7};
    ASSERT_TRUE(CBaseSet::OpenSet(u"[e-jobs] WHERE [empid] = ?"_s, &job, CRecordset::dynaset, CRecordset::none));
    EXPECT_TRUE(CJobDlg::UpdateEntry(&job));
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(Scalar(u"SELECT [notes] FROM [e-jobs] WHERE [empid] = 7"_s).toString(), u"unchanged post"_s);
}

TEST_P(CareerDialogsTest, TheBandMustHoldTheLatestPayAndARefusalUndoesTheWholeSave)
{
    AddJobRow(7, u"2020-01-01"_s, QVariant());
    AddPayRow(u"2020-01-01"_s, QVariant(), 20000.01);
    ScriptedMessages messages;
    EXPECT_FALSE(AddJob(u"15/06/2023"_s, QString(), QString(), u"MID"_s));
    EXPECT_EQ(messages.Texts(), QStringList{kOutsideBandsMessage});
    EXPECT_EQ(Jobs(), 1);
    EXPECT_EQ(JobEnd(u"2020-01-01"_s), QString()) << "the closing of the previous job was rolled back";

    Exec(u"UPDATE [e-payhist] SET [pay] = 20000"_s);
    messages = {};
    EXPECT_TRUE(AddJob(u"15/06/2023"_s, QString(), QString(), u"MID"_s)) << "the upper limit itself is within";
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(JobEnd(u"2020-01-01"_s), u"2023-06-14"_s);
    EXPECT_EQ(Scalar(u"SELECT [SalaryBand] FROM [e-jobs] WHERE [datefrom] = '2023-06-15'"_s).toString(), u"MID"_s);
}

// Pay History Add while another user's write holds the employee past the program's wait (here
// shortened): the save is refused in the program's words on every backend, never the server's
// "canceling statement due to lock timeout", and no row is written.
TEST_P(CareerDialogsTest, APayAddedWhileAnotherUserHoldsTheEmployeePastTheWaitIsRefusedInWords)
{
    AddJobRow(7, u"2020-01-01"_s, QVariant());
    const EmployeeHeldPastTheWait held(Db(), 7);
    ScriptedMessages messages;
    messages.Answer(IDYES);
    const bool added = AddPay(u"01/01/2021"_s, QString(), u"100.00"_s);
    EXPECT_FALSE(added);
    EXPECT_TRUE(messages.Texts().contains(kSqliteBusySentence)) << messages.Texts().join(u'|').toStdString();
    EXPECT_FALSE(messages.Texts().join(u'|').contains(u"timeout"_s)) << messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(Pays(), 0);
}

TEST_P(CareerDialogsTest, APayIsCheckedAgainstTheBandOfTheJobInForceForItsPeriod)
{
    AddJobRow(7, u"2018-01-01"_s, u"2019-12-31"_s, u"JUNIOR"_s, u"LOW"_s);
    AddJobRow(7, u"2020-01-01"_s, QVariant(), u"SENIOR"_s, u"MID"_s);
    const struct {
        QString from, to, pay;
        bool saved;
    } cases[] = {
        {u"01/06/2019"_s, u"30/06/2019"_s, u"15000"_s, false}, // backdated: the low band of the job then
        {u"01/06/2019"_s, u"30/06/2019"_s, u"5000"_s, true},   // its upper limit
        {u"01/01/2024"_s, QString(), u"25000"_s, false},       // above today's band
        {u"01/01/2024"_s, QString(), u"10000"_s, true},        // its lower limit
    };
    for (const auto& c : cases) {
        ScriptedMessages messages;
        EXPECT_EQ(AddPay(c.from, c.to, c.pay), c.saved) << c.from.toStdString() << " " << c.pay.toStdString();
        EXPECT_EQ(messages.Texts(), c.saved ? QStringList() : QStringList{kOutsideJobBandMessage}) << c.pay.toStdString();
    }
    EXPECT_EQ(Pays(), 2);

    // A second open pay row closes the first on the day before.
    ASSERT_TRUE(AddPay(u"01/07/2024"_s, QString(), u"12000"_s));
    EXPECT_EQ(StoredDate(u"SELECT [dateto] FROM [e-payhist] WHERE [datefrom] = '2024-01-01'"_s), u"2024-06-30"_s);
    ScriptedMessages messages;
    EXPECT_FALSE(AddPay(u"01/05/2024"_s, QString(), u"12000"_s));
    EXPECT_EQ(messages.Texts(), QStringList{kSalaryOverlapMessage});
}

TEST_P(CareerDialogsTest, AnEmployeesFirstRowsStartOnTheDateCommencedAndAFixedTermLocksTheEnd)
{
    Exec(u"UPDATE [Employee] SET [FixedTermEndDate] = '2025-03-31' WHERE [empid] = 7"_s);
    OpenWindow();
    for (bool job : {true, false}) {
        CModalDriver::Push([](CDialog& dlg) {
            EXPECT_EQ(dlg.GetDlgItemText(CPeriodRecordDlg::IDC_FROM), u"01/01/2019"_s) << "the date commenced";
            EXPECT_EQ(dlg.GetDlgItemText(CPeriodRecordDlg::IDC_TO), u"31/03/2025"_s) << "the contract's end";
            EXPECT_TRUE(dlg.Item<QLineEdit>(CPeriodRecordDlg::IDC_TO)->isReadOnly());
            EXPECT_FALSE(dlg.GetDlgItem(CPeriodRecordDlg::IDC_TO_BUTTON)->isEnabled());
            dlg.Click(IDCANCEL);
        });
        if (job) {
            CJobSet set;
            ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
            EXPECT_FALSE(CJobDlg::AddEntry(&set));
        } else {
            CSalarySet set;
            ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
            EXPECT_FALSE(CPayHistDlg::AddEntry(&set));
        }
    }
}

// "Hide Salary Amount" prevents amendments to the salary history: the pay dialog shows a row
// without its amount or grade, every control read-only, and Save writes nothing, for a stored
// row and a new one alike. The job dialog offers no band, checks none against the hidden pay
// and writes none, for a new job too; the rest of the job is saved.
TEST_P(CareerDialogsTest, AHiddenAmountIsNeitherShownNorAmendedNorCheckedAgainst)
{
    Exec(u"INSERT INTO [v-salarygrade] ([GradeCode], [InUse], [SalaryAmount], [PayPeriod]) VALUES ('G1', TRUE, 12000, 'YEAR')"_s);
    Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('YEAR'), ('MONTH')"_s);
    AddPayRow(u"2023-01-01"_s, QVariant(), 30000, u"G1"_s);
    SignOnAs(u"JS"_s, [](CProfileSet& p) { p.SetFlag("Salary", true); });
    const QString payRows = u"SELECT [datefrom], [dateto], [pay], [GradeCode], [notes] FROM [e-payhist] ORDER BY [datefrom]"_s;
    const QStringList before = DatabaseTest::Stored(payRows);

    for (const bool add : {false, true}) {
        SCOPED_TRACE(add ? "a new row" : "a stored row");
        CModalDriver::Push([](CDialog& dlg) {
            EXPECT_EQ(dlg.GetDlgItemText(CPayHistDlg::IDC_PAY), kHiddenAmount);
            EXPECT_TRUE(dlg.Item<QLineEdit>(CPayHistDlg::IDC_PAY)->isReadOnly());
            EXPECT_FALSE(dlg.GetDlgItem(CPayHistDlg::IDC_GRADE)->isEnabled());
            EXPECT_EQ(dlg.Item<QComboBox>(CPayHistDlg::IDC_GRADE)->count(), 0);
            for (const int id : {int(CPayHistDlg::IDC_FROM), int(CPayHistDlg::IDC_TO), int(CPayHistDlg::IDC_NOTES)})
                if (auto* edit = dlg.Item<QLineEdit>(id)) {
                    EXPECT_TRUE(edit->isReadOnly()) << id;
                }
            EXPECT_FALSE(dlg.GetDlgItem(IDOK)->isEnabled());
            dlg.SetDlgItemText(CPayHistDlg::IDC_FROM, u"01/01/2024"_s);
            dlg.SetDlgItemText(CPayHistDlg::IDC_PAY, u"99999"_s);
            dlg.SetDlgItemText(CPayHistDlg::IDC_NOTES, u"seen blind"_s);
            dlg.Click(IDOK);
            EXPECT_FALSE(dlg.HasEnded()) << "Save writes nothing";
            dlg.Click(IDCANCEL);
        });
        CSalarySet set;
        set.m_params = {7};
        ASSERT_TRUE(CBaseSet::OpenSet(u"[e-payhist] WHERE [empid] = ?"_s, &set, CRecordset::dynaset, CRecordset::none));
        EXPECT_FALSE(add ? CPayHistDlg::AddEntry(&set) : CPayHistDlg::UpdateEntry(&set));
        EXPECT_EQ(DatabaseTest::Stored(payRows), before);
    }

    // The job dialog: the pay in force hidden, no band offered for a stored job or a new one.
    // LOW would refuse the stored pay of 30000 and MID would take it: neither is asked.
    AddJobRow(7, u"2023-01-01"_s, QVariant(), QString(), u"MID"_s);
    CModalDriver::Push([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(CJobDlg::IDC_PAY), kHiddenAmount);
        EXPECT_FALSE(dlg.GetDlgItem(CJobDlg::IDC_BAND)->isEnabled());
        dlg.Click(IDCANCEL);
    });
    CJobSet job;
    job.m_params = {7};
    ASSERT_TRUE(CBaseSet::OpenSet(u"[e-jobs] WHERE [empid] = ?"_s, &job, CRecordset::dynaset, CRecordset::none));
    EXPECT_FALSE(CJobDlg::UpdateEntry(&job));
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(CJobDlg::IDC_PAY), kHiddenAmount);
        EXPECT_FALSE(dlg.GetDlgItem(CJobDlg::IDC_BAND)->isEnabled());
        EXPECT_EQ(dlg.Item<QComboBox>(CJobDlg::IDC_BAND)->count(), 0);
        dlg.SetDlgItemText(CJobDlg::IDC_FROM, u"01/02/2024"_s);
        dlg.Click(IDOK);
        if (!dlg.HasEnded())
            dlg.Click(IDCANCEL);
    });
    CJobSet added;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &added, CRecordset::dynaset, CRecordset::none));
    EXPECT_TRUE(CJobDlg::AddEntry(&added));
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / "_s).toStdString();
    EXPECT_EQ(DatabaseTest::Stored(
                  u"SELECT [datefrom], COALESCE([SalaryBand], '') FROM [e-jobs] WHERE [empid] = 7 ORDER BY [datefrom]"_s),
              (QStringList{u"2023-01-01|MID"_s, u"2024-02-01|"_s}));
}

// A profile that hides the Salary History tab hides the pay the job dialog would check a band
// against: the dialog offers no band, checks none and writes none, for a stored job and a new
// one, and saves the rest. Either band here would refuse the stored pay of 30000.
TEST_P(CareerDialogsTest, AHiddenSalaryHistoryTabLeavesTheJobsBandUncheckedAndUnwritten)
{
    AddPayRow(u"2023-01-01"_s, QVariant(), 30000);
    AddJobRow(7, u"2023-01-01"_s, QVariant(), QString(), u"MID"_s);
    SignOnAs(u"JS"_s, [](CProfileSet& p) { p.SetFlag("SalaryHistory", 1); });
    const auto bandNotOffered = [](CDialog& dlg) {
        EXPECT_FALSE(dlg.GetDlgItemText(CJobDlg::IDC_PAY).contains(u"30"_s));
        EXPECT_FALSE(dlg.GetDlgItem(CJobDlg::IDC_BAND)->isEnabled());
        EXPECT_EQ(dlg.Item<QComboBox>(CJobDlg::IDC_BAND)->count(), 0);
    };
    ScriptedMessages messages;
    CModalDriver::Push([&](CDialog& dlg) {
        bandNotOffered(dlg);
        dlg.SetDlgItemText(CJobDlg::IDC_NOTES, u"moved desk"_s);
        dlg.Click(IDOK);
        if (!dlg.HasEnded())
            dlg.Click(IDCANCEL);
    });
    CJobSet job;
    job.m_params = {7};
    ASSERT_TRUE(CBaseSet::OpenSet(u"[e-jobs] WHERE [empid] = ?"_s, &job, CRecordset::dynaset, CRecordset::none));
    EXPECT_TRUE(CJobDlg::UpdateEntry(&job));
    EXPECT_TRUE(AddJob(u"01/02/2024"_s, QString(), QString(), QString(), bandNotOffered));
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / "_s).toStdString();
    EXPECT_EQ(DatabaseTest::Stored(u"SELECT [datefrom], COALESCE([SalaryBand], ''), COALESCE([notes], '') FROM [e-jobs] "
                                   "WHERE [empid] = 7 ORDER BY [datefrom]"_s),
              (QStringList{u"2023-01-01|MID|moved desk"_s, u"2024-02-01||"_s}));
}

// A user field the Screen Designer bound to a salary column (the pay, the grade, the band)
// keeps a hidden salary hidden: it shows nothing and cannot be changed, on the pay and the job
// dialog alike, and the designer no longer offers the column for binding.
TEST_P(CareerDialogsTest, AHiddenSalaryStaysHiddenInUserDefinedFields)
{
    AddPayRow(u"2023-01-01"_s, QVariant(), 30000);
    AddJobRow(7, u"2023-01-01"_s, QVariant());
    const auto salaryField = [](int ordinal, int row) {
        CDynCtrlData field;
        field.SetKind(1);
        field.SetLeft(20);
        field.SetTop(300 + 30 * row);
        field.SetRight(200);
        field.SetBottom(321 + 30 * row);
        field.SetOrdinal(ordinal);
        field.SetStored(true);
        return field;
    };
    // Every salary column of each dialog's table, bound to a field of its layout (ids from 50)
    // and given a value of its own.
    struct Table {
        bool job;
        QString name;
        QStringList columns;
        QStringList values;
    };
    std::vector<Table> tables{{false, u"e-payhist"_s, {}, {}}, {true, u"e-jobs"_s, {}, {}}};
    for (Table& t : tables) {
        t.columns = SalaryColumnsOf(t.name);
        ASSERT_FALSE(t.columns.isEmpty()) << t.name.toStdString();
        QSqlQuery all = Db().Prepare(u"SELECT * FROM [%1] WHERE 1 = 0"_s.arg(t.name));
        Db().Exec(all);
        std::vector<CDynCtrlData> fields;
        for (const QString& column : t.columns) {
            const int ordinal = all.record().indexOf(column);
            ASSERT_GE(ordinal, 0) << column.toStdString();
            const bool amount = FindSalaryColumn(t.name, column)->kind == ESalaryColumnKind::Amount;
            const QVariant value = amount ? QVariant(30000.0 + double(fields.size())) : QVariant(u"SAL%1"_s.arg(fields.size()));
            t.values << value.toString();
            Exec(u"UPDATE [%1] SET [%2] = ?"_s.arg(t.name, column), {value});
            // A grade or band that exists and is in use, as one the dialog offered would be.
            const ESalaryColumnKind kind = FindSalaryColumn(t.name, column)->kind;
            if (kind == ESalaryColumnKind::Grade)
                Exec(u"INSERT INTO [v-salarygrade] ([GradeCode], [InUse], [SalaryAmount]) VALUES (?, TRUE, 30000)"_s, {value});
            else if (kind == ESalaryColumnKind::Band)
                Exec(u"INSERT INTO [v-salaryband] ([salaryband], [lowersalarylimit], [uppersalarylimit], [inuse]) "
                     "VALUES (?, 0, 1000000, TRUE)"_s,
                     {value});
            fields.push_back(salaryField(ordinal, int(fields.size())));
        }
        ASSERT_TRUE(WriteLayout(t.job ? int(CJobDlg::IDD) : int(CPayHistDlg::IDD), fields));
    }
    const auto stored = [this](const Table& t) {
        QStringList out;
        for (const QString& column : t.columns)
            out << Scalar(u"SELECT [%1] FROM [%2] WHERE [empid] = 7"_s.arg(column, t.name)).toString();
        return out;
    };
    const auto update = [](bool job, const std::function<void(CDialog&)>& work) {
        CModalDriver::Push(work);
        if (job) {
            CJobSet set;
            set.m_params = {7};
            EXPECT_TRUE(CBaseSet::OpenSet(u"[e-jobs] WHERE [empid] = ?"_s, &set, CRecordset::dynaset, CRecordset::none));
            CJobDlg::UpdateEntry(&set);
        } else {
            CSalarySet set;
            set.m_params = {7};
            EXPECT_TRUE(CBaseSet::OpenSet(u"[e-payhist] WHERE [empid] = ?"_s, &set, CRecordset::dynaset, CRecordset::none));
            CPayHistDlg::UpdateEntry(&set);
        }
    };

    for (const Table& t : tables) {
        update(t.job, [&t](CDialog& dlg) {
            for (int i = 0; i < t.columns.size(); ++i)
                EXPECT_TRUE(dlg.GetDlgItemText(50 + i).startsWith(t.values[i]))
                    << t.columns[i].toStdString() << ": a user who may see the salary sees it";
            dlg.Click(IDCANCEL);
        });
    }
    SignOnAs(u"JS"_s, [](CProfileSet& p) { p.SetFlag("Salary", true); });
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name.toStdString());
        update(t.job, [&t](CDialog& dlg) {
            for (int i = 0; i < t.columns.size(); ++i) {
                QWidget* field = dlg.GetDlgItem(50 + i);
                ASSERT_NE(field, nullptr);
                EXPECT_EQ(dlg.GetDlgItemText(50 + i), QString()) << t.columns[i].toStdString();
                EXPECT_FALSE(field->isEnabled()) << t.columns[i].toStdString();
                dlg.SetDlgItemText(50 + i, u"1"_s);
            }
            dlg.SetDlgItemText(CPeriodRecordDlg::IDC_NOTES, u"seen blind"_s);
            dlg.Click(IDOK);
            // The pay dialog saves nothing for such a user; the job dialog saves the rest.
            EXPECT_EQ(dlg.HasEnded(), t.job);
            if (!dlg.HasEnded())
                dlg.Click(IDCANCEL);
        });
        const QStringList after = stored(t);
        for (int i = 0; i < t.columns.size(); ++i)
            EXPECT_TRUE(after[i].startsWith(t.values[i])) << t.columns[i].toStdString() << ": " << after[i].toStdString();
        EXPECT_EQ(Scalar(u"SELECT [notes] FROM [%1] WHERE [empid] = 7"_s.arg(t.name)).toString(),
                  t.job ? u"seen blind"_s : QString());
    }

    // The Screen Designer's Control Properties offer every column but the hidden one.
    CDesignerState state;
    CDesignerState::Install(&state);
    state.m_bDesignerActive = true;
    QWidget page;
    auto* designed = static_cast<CPayHistDlg*>(CHistoryRecordDlg::OpenDesignerCopy<CPayHistDlg>(&page));
    QWidget* field = designed->GetDlgItem(50);
    ASSERT_NE(field, nullptr);
    const QPoint inside = field->geometry().topLeft() + QPoint(5, 5);
    designed->OnLButtonDown(inside);
    designed->OnLButtonUp(inside);
    QStringList offered;
    CModalDriver::Push([&offered](CDialog& dialog) {
        auto& sheet = static_cast<CDynPropSheet&>(dialog);
        sheet.SetActivePage(1);
        auto* list = qobject_cast<CListCtrlEX*>(sheet.GetDlgItem(IDC_DYN_FIELDS));
        for (int row = 0; list && row < list->GetItemCount(); ++row)
            offered << list->GetItemText(row, 1);
        sheet.Click(IDCANCEL);
    });
    designed->OnRButtonDown(inside);
    state.m_bDesignerActive = false;
    delete designed;
    CDesignerState::Install(nullptr);
    EXPECT_TRUE(offered.contains(u"[notes]"_s, Qt::CaseInsensitive)) << offered.join(u',').toStdString();
    for (const QString& column : SalaryColumnsOf(u"e-payhist"_s))
        EXPECT_FALSE(offered.contains(u'[' + column + u']', Qt::CaseInsensitive)) << offered.join(u',').toStdString();
}

KESTRO_ALL_BACKENDS(CareerDialogsTest);

} // namespace
