#include "employee/EmpSet.h"
#include "employee/EmployeeStore.h"
#include "framework/AppDatabase.h"
#include "holidays/HolYearCloseRun.h"
#include "pay/PayChangeRun.h"
#include "pay/PayrollImportReader.h"
#include "pay/PayrollImportRun.h"
#include "pay/tests/PayTestFixture.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "testsupport/LockOrderRecorder.h"
#include "testsupport/LockWait.h"
#include "testsupport/StatementHook.h"
#include "testsupport/TestDatabase.h"
#include "training/TrainingConversion.h"
#include "updates/HolidayAllocation.h"
#include "updates/ReportsToChange.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A writer of the program on a connection of its own: its failure, empty when it wrote.
using Writer = std::function<QString(CDatabase&)>;

// Another user's write on a connection and a thread of its own: `statements` in one
// transaction, or one of the program's writers, begun when the writer of the test is part way.
// Its failure, empty when it committed.
class OtherWrite {
public:
    OtherWrite(QString source, std::vector<QString> statements)
        : m_source(std::move(source)), m_write([statements = std::move(statements)](CDatabase& db) {
              db.BeginTrans();
              for (const QString& sql : statements)
                  db.ExecuteSQL(sql);
              if (!db.CommitTrans())
                  return db.TransactionErrorText(u"not committed"_s);
              return QString();
          })
    {
    }
    OtherWrite(QString source, Writer write) : m_source(std::move(source)), m_write(std::move(write)) { }
    ~OtherWrite() { Wait(); }

    // Starts the write and returns once it has committed or waits for a lock (bounded).
    void Start()
    {
        m_done = std::async(std::launch::async, [this] {
            try {
                CDatabase db;
                db.Open(m_source);
                return m_write(db);
            } catch (const CDBException& e) {
                return e.m_strError;
            }
        });
        m_waited = WaitsForALockOrEnds(m_source, m_done);
    }
    QString Wait()
    {
        if (m_done.valid())
            m_failure = m_done.get();
        return m_failure;
    }
    bool Waited() const { return m_waited; }

private:
    QString m_source;
    Writer m_write;
    std::future<QString> m_done;
    QString m_failure;
    bool m_waited = false;
};

// The order in which the writers that hold many rows take their locks, and what each does
// when it meets another user's write in progress (PostgreSQL, which locks rows; a SQLite
// writer holds the whole file and waits for nobody once it writes).
class LockOrderTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() != TestBackend::Postgres)
            GTEST_SKIP() << "only a server locks rows one by one";
        Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s);
        Exec(u"INSERT INTO [v-position] ([keyfield]) VALUES ('Clerk')"_s);
        Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"_s);
        Exec(u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', '2025', '2025-01-01', "
             "'2025-12-31')"_s);
        Exec(u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', '2026', '2026-01-01', "
             "'2026-12-31')"_s);
        // 1 holds his next year already, 2 does not; each has his pay and job, 3 has no year yet.
        for (long id : {1, 2, 3}) {
            Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [HolProfile], [holdays], [PayrollID], "
                 "[IncludeInPayroll], [Left]) VALUES (?, ?, 'Ann', 'CAL', 25, ?, TRUE, FALSE)"_s,
                 {qlonglong(id), u"Surname%1"_s.arg(id), u"P%1"_s.arg(id)});
            Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (?)"_s, {qlonglong(id)});
            Exec(u"INSERT INTO [e-payhist] ([empid], [datefrom], [pay], [period]) VALUES (?, '2024-01-01', 25000, 'Monthly')"_s,
                 {qlonglong(id)});
            Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (?, '2024-01-01', 'Clerk')"_s, {qlonglong(id)});
        }
        for (long id : {1, 2}) {
            Exec(u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
                 "VALUES (?, '2025', 25, 0, 'CAL', TRUE)"_s,
                 {qlonglong(id)});
            Exec(u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
                 "VALUES (?, 'CAL', '2025', '2025-03-03', '2025-03-05', 3)"_s,
                 {qlonglong(id)});
        }
        Exec(u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
             "VALUES (1, '2026', 25, 0, 'CAL', TRUE)"_s);
        // 3 is paid on a grade; 1 has training history from before the course diary.
        Exec(u"INSERT INTO [v-salarygrade] ([GradeCode], [InUse], [SalaryAmount], [PayPeriod]) "
             "VALUES ('G1', TRUE, 25000, 'Monthly')"_s);
        Exec(u"UPDATE [e-payhist] SET [GradeCode] = 'G1' WHERE [empid] = 3"_s);
        Exec(u"INSERT INTO [v-dept] ([DeptCode]) VALUES ('SALES')"_s);
        Exec(u"INSERT INTO [e-training] ([empid], [CourseDate], [CourseCode], [DurationDays], [Type], [Cost], [Expenses]) "
             "VALUES (1, '2020-03-02', 'FIRST', 1, FALSE, 40, 25)"_s);
    }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }

    static CHolidayAllocationRequest Allocation() { return {u"2025-06-02"_s, u"2025-06-06"_s, 5.0, u"Shutdown"_s}; }
    static HolYearCloseCriteria Close()
    {
        HolYearCloseCriteria c;
        c.profile = u"CAL"_s;
        c.year = u"2025"_s;
        c.start = u"2025-01-01"_s;
        c.end = u"2025-12-31"_s;
        return c;
    }
    // A payroll import of `lines` on `db`, committed, as the import window runs it (its starters'
    // ids, then the employees its other lines name held, then its lines); its failure, empty
    // when every line was applied.
    static QString Import(CDatabase& db, const QStringList& lines)
    {
        CPayrollImportRun run(db, PayrollImportRights{{}, true, true, false});
        int starters = 0;
        QStringList held;
        for (const QString& line : lines) {
            const PayrollImportLine head = ParsePayrollImportLine(line, u"'"_s);
            starters += head.identifier == 'N' ? 1 : 0;
            if (head.identifier != 'N')
                held << head.payrollNumber;
        }
        run.TakeStarterIds(starters);
        run.HoldEmployees(held);
        for (const QString& line : lines)
            ApplyPayrollImportLine(run, line);
        const std::vector<int> results = run.Results();
        if (const CResult committed = run.Commit(); !committed)
            return committed.Text();
        for (std::size_t i = 0; i < results.size(); ++i)
            if (results[i] != kImportApplied)
                return u"line %1: %2 %3"_s.arg(i + 1).arg(results[i]).arg(run.Details().value(qsizetype(i)));
        return QString();
    }
    QString Import(const QStringList& lines) { return Import(Db(), lines); }
    static Writer ImportOf(const QStringList& payrollNumbers)
    {
        QStringList lines;
        for (const QString& number : payrollNumbers)
            lines << PayrollImportTestLine('U', number, u"Upton"_s);
        return [lines](CDatabase& db) { return Import(db, lines); };
    }
    // A Global Pay Change of every employee's pay to 30,000 from 01/06/2025.
    static QString PayChange(CDatabase& db)
    {
        CPayChangeCriteria c;
        c.absolutePay = 30000;
        c.effectiveDate = u"2025-06-01"_s;
        const CPayChangePlan plan = PlanSalaryChange(db, c, {});
        return ApplyPayChange(db, plan, {.effectiveDate = c.effectiveDate}).Text();
    }
    // A Reports To change of the employees `ids`, in that order, to employee 3.
    static Writer ReportsToOf(const QList<long>& ids)
    {
        return [ids](CDatabase& db) { return ApplyReportsTo(db, 3, PlanReportsTo(db, ids, QString(), {})).Text(); };
    }

    // `first` runs on the test's connection; as it is about to send its first statement that
    // contains `fragment`, another user starts `second` on a connection of his own. What each
    // said, and whether the second waited for the first.
    struct TwoWriters {
        QString first;
        QString second;
        bool secondWaited = false;
    };
    TwoWriters AtOnce(const Writer& first, const QString& fragment, const Writer& second)
    {
        TwoWriters outcome;
        OtherWrite other(Db().GetDataSourceName(), second);
        {
            StatementHook hook(fragment, [&] { other.Start(); });
            outcome.first = first(Db());
            EXPECT_TRUE(hook.Fired()) << fragment.toStdString();
        }
        outcome.second = other.Wait();
        outcome.secondWaited = other.Waited();
        return outcome;
    }
    // The employees with more than one open row of `table`.
    QStringList TwoOpenRows(const QString& table)
    {
        return Stored(u"SELECT [empid] FROM [%1] WHERE [dateto] IS NULL OR [dateto] = '1899-12-30' GROUP BY [empid] "
                      "HAVING COUNT(*) > 1"_s.arg(table));
    }
};

// Each writer that holds many rows, and the employee's own save and delete, takes its locks in
// the declared order: the owners first, then their rows, then the shared lists. The failure
// names the lock taken out of order. (The records the employee window's pages add are checked
// page by page with the program started.)
TEST_P(LockOrderTest, EveryBulkWriterTakesItsLocksInTheDeclaredOrder)
{
    const struct {
        const char* name;
        std::function<QString()> write; // its failure, empty when it wrote
    } writers[] = {
        {"holiday allocation",
         [&] {
             const CHolidayAllocationPlan plan = PlanHolidayAllocation(Db(), Allocation(), {1, 2, 3}, QString(), {});
             if (plan.bookings.size() != 3)
                 return u"the plan books %1 employees"_s.arg(plan.bookings.size());
             return ApplyHolidayAllocation(Db(), Allocation(), plan).Text();
         }},
        {"close holiday year",
         [&] {
             HolYearClosePlan plan;
             QString error;
             ApplyHolidayYearClose(Db(), Close(), &plan, &error);
             return error;
         }},
        {"payroll import",
         [&] {
             return Import({PayrollImportTestLine('U', u"P1"_s, u"Upton"_s), PayrollImportTestLine('N', u"P9"_s, u"Newman"_s),
                            PayrollImportTestLine('L', u"P2"_s, u"Leaver"_s)});
         }},
        {"grade pay change",
         [&] {
             CGradeChangeCriteria c;
             c.grade = u"G1"_s;
             c.gradePay = 25000;
             c.kind = EPayChangeKind::Amount;
             c.amount = 100;
             c.effectiveDate = u"2025-02-01"_s;
             c.today = u"2025-01-15"_s;
             const CPayChangePlan plan = PlanGradeChange(Db(), c, {});
             if (plan.lines.size() != 1 || !plan.lines.front().IsValid())
                 return u"the plan changes %1 pays"_s.arg(plan.lines.size());
             return ApplyPayChange(Db(), plan,
                                   {.effectiveDate = c.effectiveDate,
                                    .gradeCode = c.grade,
                                    .updateGradeAmount = true,
                                    .newGradePay = plan.newGradePay,
                                    .oldGradePay = c.gradePay})
                 .Text();
         }},
        {"salary pay change",
         [&] {
             CPayChangeCriteria c;
             c.absolutePay = 30000;
             c.effectiveDate = u"2025-06-01"_s;
             const CPayChangePlan plan = PlanSalaryChange(Db(), c, {});
             if (plan.lines.size() < 2)
                 return u"the plan changes %1 pays"_s.arg(plan.lines.size());
             return ApplyPayChange(Db(), plan, {.effectiveDate = c.effectiveDate}).Text();
         }},
        {"training conversion", [&] { return ConvertTrainingData(Db(), nullptr, QDate(2026, 1, 1), nullptr).Text(); }},
        {"employee save",
         [&] {
             // His window's save, naming a department of the shared list.
             CEmpSet emp;
             CEmpSet2 emp2;
             if (!LoadEmployee(2, emp, emp2, nullptr))
                 return u"employee 2 not read"_s;
             EmployeeSaveRequest request;
             request.writePages = [&](CTransaction&, long) -> CResult {
                 emp.m_Surname = u"Renamed"_s;
                 emp.m_DeptCode = u"SALES"_s;
                 return {};
             };
             const EmployeeSaveResult saved = WriteEmployee(emp, emp2, request);
             return saved.Saved() ? QString() : saved.Message();
         }},
        {"employee delete",
         [&] {
             const EmployeeDeleteResult deleted = DeleteEmployeeRecord(3);
             return deleted.status == EmployeeDeleteResult::Status::Deleted ? QString() : deleted.error;
         }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        LockOrderRecorder recorder;
        const QString failure = writer.write();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_FALSE(recorder.Taken().isEmpty());
        EXPECT_TRUE(recorder.OutOfOrder().isEmpty()) << recorder.OutOfOrder().join(u'\n').toStdString() << "\nin\n"
                                                     << recorder.Taken().join(u'\n').toStdString();
    }
}

// The recorder tells one transaction from the next, by the writer running when it began: an
// employee held with a shared list in one transaction and his row written in the next keep the
// order; the same in one transaction do not.
TEST_P(LockOrderTest, EachTransactionIsRecordedApartUnderItsWriter)
{
    ASSERT_EQ(LockRankOf(u"[v-position]"_s), ELockRank::SharedList);
    ASSERT_EQ(LockRankOf(u"[e-jobs]"_s), ELockRank::OwnersRow);
    const QString owner = u"SELECT [empid] FROM [Employee] WHERE [empid] = ? FOR UPDATE"_s;
    const QString list = u"UPDATE [v-position] SET [keyfield] = 'Clerk' WHERE [keyfield] = ?"_s;
    const QString row = u"UPDATE [e-jobs] SET [position] = 'Clerk' WHERE [empid] = ?"_s;
    const auto write = [this](const QStringList& statements, const QVariant& value) {
        CTransaction transaction(Db());
        for (const QString& sql : statements)
            Exec(sql, {value});
        ASSERT_TRUE(transaction.Commit());
    };
    LockOrderRecorder recorder;
    recorder.SetWriter(u"apart"_s);
    write({owner}, 1);
    write({list}, u"Clerk"_s);
    write({row}, 1);
    recorder.SetWriter(u"together"_s);
    write({owner}, 1); // a transaction of its own, then the three in one
    {
        CTransaction transaction(Db());
        Exec(owner, {1});
        Exec(list, {u"Clerk"_s});
        Exec(row, {1});
        ASSERT_TRUE(transaction.Commit());
    }
    // Outside any transaction: each statement its own, and none recorded as one.
    Exec(list, {u"Clerk"_s});

    const QList<LockOrderRecorder::TransactionLocks> transactions = recorder.Transactions();
    ASSERT_EQ(transactions.size(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(transactions[i].writer, i < 3 ? u"apart"_s : u"together"_s);
        EXPECT_EQ(transactions[i].taken.size(), 1);
        EXPECT_TRUE(transactions[i].outOfOrder.isEmpty()) << transactions[i].outOfOrder.join(u'\n').toStdString();
    }
    EXPECT_EQ(transactions[4].writer, u"together"_s);
    EXPECT_EQ(transactions[4].taken.size(), 3);
    EXPECT_EQ(transactions[4].outOfOrder, QStringList{u"e-jobs (owner's row of employee#1) after a shared list"_s})
        << transactions[4].taken.join(u'\n').toStdString();
}

// Another user deletes an employee just as an allocation books his holiday: the delete holds
// him first, then his rows, as the allocation does, so the delete waits for the allocation and
// then deletes him with his new holiday. Neither is told of a deadlock.
TEST_P(LockOrderTest, AnAllocationAndAnEmployeeDeleteAtOnceEachFinish)
{
    const CHolidayAllocationPlan plan = PlanHolidayAllocation(Db(), Allocation(), {1, 2}, QString(), {});
    ASSERT_EQ(plan.bookings.size(), 2u);
    OtherWrite deletion(Db().GetDataSourceName(),
                        {u"SELECT [empid] FROM [Employee] WHERE [empid] = 2 FOR UPDATE"_s,
                         u"DELETE FROM [e-hols] WHERE [empid] = 2"_s, u"DELETE FROM [e-holyear] WHERE [empid] = 2"_s,
                         u"DELETE FROM [e-payhist] WHERE [empid] = 2"_s, u"DELETE FROM [e-jobs] WHERE [empid] = 2"_s,
                         u"DELETE FROM [Employee2] WHERE [empid] = 2"_s, u"DELETE FROM [Employee] WHERE [empid] = 2"_s});
    CResult booked;
    bool started = false;
    {
        // As the allocation writes its holidays, its years held.
        StatementHook hook(u"INSERT INTO [e-hols]"_s, [&] {
            if (!std::exchange(started, true))
                deletion.Start();
        });
        booked = ApplyHolidayAllocation(Db(), Allocation(), plan);
        EXPECT_TRUE(hook.Fired());
    }
    const QString deleted = deletion.Wait();
    EXPECT_TRUE(booked) << booked.Text().toStdString();
    EXPECT_TRUE(deleted.isEmpty()) << deleted.toStdString();
    EXPECT_TRUE(deletion.Waited()) << "the delete waited for the allocation";
    EXPECT_EQ(Stored(u"SELECT [empid], [StartDate] FROM [e-hols] WHERE [StartDate] = '2025-06-02'"_s),
              QStringList{u"1|2025-06-02"_s});
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = 2"_s), QStringList{u"0"_s});
}

// A new employee saved with his years of the profile, this one and the next, while Close
// Holiday Year reads which years to close: the close takes only the years of the employees it
// held, so his are left as he was saved, and nobody is shown the database's duplicate-key text.
// An employee whose year the close holds is closed and carried as ever.
TEST_P(LockOrderTest, ANewEmployeeSavedDuringACloseKeepsHisYearsAndTheCloseGoesThrough)
{
    OtherWrite saving(Db().GetDataSourceName(),
                      {u"INSERT INTO [Employee] ([empid], [Surname], [HolProfile], [holdays]) VALUES (9, 'New', 'CAL', 20)"_s,
                       u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
                       "VALUES (9, '2025', 20, 0, 'CAL', TRUE)"_s,
                       u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
                       "VALUES (9, '2026', 20, 0, 'CAL', TRUE)"_s});
    HolYearClosePlan plan;
    QString error;
    bool closed = false;
    {
        // He is committed as the close reads the years it closes.
        StatementHook hook(u"LEFT JOIN [Employee] ON"_s, [&] {
            saving.Start();
            saving.Wait();
        });
        closed = ApplyHolidayYearClose(Db(), Close(), &plan, &error);
        EXPECT_TRUE(hook.Fired());
    }
    EXPECT_TRUE(saving.Wait().isEmpty()) << saving.Wait().toStdString();
    ASSERT_TRUE(closed) << error.toStdString();
    EXPECT_EQ(
        Stored(u"SELECT [empid], [YearNo], [PrevYear], [Open] FROM [e-holyear] ORDER BY [empid], [YearNo]"_s),
        (QStringList{u"1|2025|0|0"_s, u"1|2026|22|1"_s, u"2|2025|0|0"_s, u"2|2026|22|1"_s, u"9|2025|0|1"_s, u"9|2026|0|1"_s}));
}

// Two closes of one year at once: the second waits for the first, then finds the years closed
// and closes nothing more; neither is told of a deadlock or a duplicate key.
TEST_P(LockOrderTest, TwoClosesAtOnceCloseTheYearOnce)
{
    const QString source = Db().GetDataSourceName();
    std::future<QString> second;
    HolYearClosePlan plan;
    QString error;
    bool closed = false;
    {
        StatementHook hook(u"INSERT INTO [e-holyear]"_s, [&] {
            if (second.valid())
                return;
            second = std::async(std::launch::async, [source] {
                CDatabase db;
                db.Open(source);
                HolYearClosePlan written;
                QString failure;
                if (!ApplyHolidayYearClose(db, Close(), &written, &failure))
                    return failure;
                return u"%1 lines"_s.arg(written.lines.size());
            });
            EXPECT_TRUE(WaitsForALockOrEnds(source, second)) << "the second close waits for the first";
        });
        closed = ApplyHolidayYearClose(Db(), Close(), &plan, &error);
        EXPECT_TRUE(hook.Fired());
    }
    ASSERT_TRUE(second.valid());
    EXPECT_EQ(second.get(), u"0 lines"_s);
    ASSERT_TRUE(closed) << error.toStdString();
    EXPECT_EQ(plan.lines.size(), 2u);
    EXPECT_EQ(Stored(u"SELECT [empid], [YearNo], [PrevYear], [Open] FROM [e-holyear] ORDER BY [empid], [YearNo]"_s),
              (QStringList{u"1|2025|0|0"_s, u"1|2026|22|1"_s, u"2|2025|0|0"_s, u"2|2026|22|1"_s}));
}

// A payroll import's U line for employee 2 while another user's Global Pay Change of his pay
// is written and not yet committed: the line waits for the change, then plans on the pay the
// change left (its own start date no longer the latest pay's) and is refused, the change's
// new pay the only open row. Neither user is told it worked when it did not.
TEST_P(LockOrderTest, AnUpdateLineDuringAPayChangePlansOnThePayTheChangeLeft)
{
    OtherWrite import(Db().GetDataSourceName(), ImportOf({u"P2"_s}));
    QString changed;
    {
        // The change holds its employees and has closed their pays when the import starts.
        StatementHook hook(u"INSERT INTO [e-payhist]"_s, [&] { import.Start(); });
        changed = PayChange(Db());
        EXPECT_TRUE(hook.Fired());
    }
    EXPECT_TRUE(changed.isEmpty()) << changed.toStdString();
    EXPECT_EQ(import.Wait(), u"line 1: %1 "_s.arg(int(kImportNoSalary)));
    EXPECT_TRUE(import.Waited()) << "the line waited for the pay change";
    EXPECT_EQ(Stored(u"SELECT [datefrom], [dateto], [pay] FROM [e-payhist] WHERE [empid] = 2 ORDER BY [datefrom]"_s),
              (QStringList{u"2024-01-01|2025-05-31|25000"_s, u"2025-06-01||30000"_s}));
    EXPECT_TRUE(TwoOpenRows(u"e-payhist"_s).isEmpty());
}

// The other way about: the import's line has changed employee 2's pay in place and is not
// committed when the pay change starts. The change waits, then finds the pay it planned on
// changed and is refused in its own words; his one pay row stays open.
TEST_P(LockOrderTest, APayChangeDuringAnUpdateLineIsRefusedInWords)
{
    OtherWrite change(Db().GetDataSourceName(), Writer(&LockOrderTest::PayChange));
    QString imported;
    {
        StatementHook hook(u"UPDATE [e-jobs]"_s, [&] { change.Start(); });
        imported = Import({PayrollImportTestLine('U', u"P2"_s, u"Upton"_s)});
        EXPECT_TRUE(hook.Fired());
    }
    EXPECT_TRUE(imported.isEmpty()) << imported.toStdString();
    EXPECT_TRUE(change.Waited()) << "the pay change waited for the import";
    EXPECT_EQ(change.Wait(),
              u"The pay of employee 2 (Surname2, Ann) has changed since this run read it: the pay row from "
              "01/01/2024 now pays 26000.00. Nothing has been changed."_s);
    EXPECT_EQ(Stored(u"SELECT [empid], [datefrom], [dateto], [pay] FROM [e-payhist] ORDER BY [empid], [datefrom]"_s),
              (QStringList{u"1|2024-01-01||25000"_s, u"2|2024-01-01||26000"_s, u"3|2024-01-01||25000"_s}));
}

// A job another user saves for employee 2 from his window (his job closed and a new one
// added), not yet committed when the import's U line for him runs: the line waits for the
// save, then plans on his jobs as saved and is refused; his new job stays the one open.
TEST_P(LockOrderTest, AnUpdateLineDuringAJobSavePlansOnTheJobsSaved)
{
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    CTransaction saving(other);
    ASSERT_TRUE(saving.IsActive());
    // As the job window's save goes: the employee held, the open job closed, the new one added.
    other.ExecuteSQL(u"SELECT [empid] FROM [Employee] WHERE [empid] = 2 FOR UPDATE"_s);
    other.ExecuteSQL(u"UPDATE [e-jobs] SET [dateto] = '2025-05-31' WHERE [empid] = 2"_s);
    other.ExecuteSQL(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (2, '2025-06-01', 'Clerk')"_s);
    OtherWrite import(Db().GetDataSourceName(), ImportOf({u"P2"_s}));
    import.Start();
    EXPECT_TRUE(import.Waited()) << "the line waits for the save";
    ASSERT_TRUE(saving.Commit());
    EXPECT_EQ(import.Wait(), u"line 1: %1 "_s.arg(int(kImportNoJob)));
    EXPECT_EQ(Stored(u"SELECT [datefrom], [dateto] FROM [e-jobs] WHERE [empid] = 2 ORDER BY [datefrom]"_s),
              (QStringList{u"2024-01-01|2025-05-31"_s, u"2025-06-01|"_s}));
    EXPECT_EQ(Stored(u"SELECT [pay], [dateto] FROM [e-payhist] WHERE [empid] = 2"_s), QStringList{u"25000|"_s})
        << "nothing of the refused line is written";
    EXPECT_TRUE(TwoOpenRows(u"e-jobs"_s).isEmpty());
}

// Two writers of the same employees, given them in opposite orders, at once: each holds them
// in the order of their ids, so the second waits for the first where they meet and then goes
// on with what the first left, or is refused in its own words. Nobody is told of a deadlock.
TEST_P(LockOrderTest, TwoWritersGivenTheSameEmployeesInOppositeOrdersNeverDeadlock)
{
    // Employee 3 has a year to close too, and nobody yet has 2026 but employee 1.
    Exec(u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
         "VALUES (3, '2025', 25, 0, 'CAL', TRUE)"_s);
    const Writer allocation = [](CDatabase& db) {
        const CHolidayAllocationRequest request{u"2026-06-01"_s, u"2026-06-05"_s, 5.0, u"Shutdown"_s};
        const CHolidayAllocationPlan plan = PlanHolidayAllocation(db, request, {3, 2}, QString(), {});
        if (plan.bookings.size() != 2)
            return u"the plan books %1 employees"_s.arg(plan.bookings.size());
        return ApplyHolidayAllocation(db, request, plan).Text();
    };
    const Writer close = [](CDatabase& db) {
        HolYearClosePlan plan;
        QString error;
        ApplyHolidayYearClose(db, Close(), &plan, &error);
        return error;
    };
    const struct {
        const char* name;
        Writer first;
        QString fragment; // the statement of the first before which the second starts
        Writer second;
        QString secondSays; // empty: it wrote
    } pairs[] = {
        {"an import against a pay change", ImportOf({u"P2"_s, u"P1"_s}), u"UPDATE [e-jobs]"_s, Writer(&LockOrderTest::PayChange),
         u"The pay of employee 1 (Surname1, Ann) has changed since this run read it: the pay row from 01/01/2024 now pays "
         "26000.00. Nothing has been changed."_s},
        {"two imports", ImportOf({u"P2"_s, u"P1"_s}), u"UPDATE [e-jobs]"_s, ImportOf({u"P1"_s, u"P2"_s}), QString()},
        {"an import against a Reports To change", ImportOf({u"P2"_s, u"P1"_s}), u"UPDATE [e-jobs]"_s, ReportsToOf({1, 2}),
         QString()},
        {"two Reports To changes", ReportsToOf({2, 1}), u"SET [ReportsTo]"_s, ReportsToOf({1, 2}), QString()},
        {"a holiday allocation against Close Holiday Year", allocation, u"INSERT INTO [e-hols]"_s, close, QString()},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const TwoWriters outcome = AtOnce(pair.first, pair.fragment, pair.second);
        EXPECT_TRUE(outcome.first.isEmpty()) << outcome.first.toStdString();
        EXPECT_EQ(outcome.second, pair.secondSays);
        EXPECT_TRUE(outcome.secondWaited) << "the second waited for the first";
        EXPECT_FALSE(outcome.second.contains(u"deadlock"_s, Qt::CaseInsensitive)) << outcome.second.toStdString();
        EXPECT_TRUE(TwoOpenRows(u"e-payhist"_s).isEmpty());
        EXPECT_TRUE(TwoOpenRows(u"e-jobs"_s).isEmpty());
    }
    // The close went on with the years the allocation gave employees 2 and 3, and closed 2025.
    EXPECT_EQ(Stored(u"SELECT [empid], [YearNo], [Open] FROM [e-holyear] ORDER BY [empid], [YearNo]"_s),
              (QStringList{u"1|2025|0"_s, u"1|2026|1"_s, u"2|2025|0"_s, u"2|2026|1"_s, u"3|2025|0"_s, u"3|2026|1"_s}));
    EXPECT_EQ(Stored(u"SELECT [empid] FROM [e-hols] WHERE [StartDate] = '2026-06-01' ORDER BY [empid]"_s),
              (QStringList{u"2"_s, u"3"_s}));
    EXPECT_EQ(Stored(u"SELECT [empid], [ReportsTo] FROM [Employee] WHERE [empid] < 3 ORDER BY [empid]"_s),
              (QStringList{u"1|3"_s, u"2|3"_s}));
}

// The recorder tells owners of one table taken against the order of their keys.
TEST_P(LockOrderTest, OwnersOfOneTableTakenAgainstTheirKeysAreOutOfOrder)
{
    const auto hold = [this](const QList<long>& ids) {
        CTransaction transaction(Db());
        for (long id : ids)
            Exec(u"SELECT [empid] FROM [Employee] WHERE [empid] = ? FOR UPDATE"_s, {qlonglong(id)});
        EXPECT_TRUE(transaction.Commit());
    };
    LockOrderRecorder recorder;
    hold({1, 2, 2, 3});
    hold({2, 1});
    const QList<LockOrderRecorder::TransactionLocks> transactions = recorder.Transactions();
    ASSERT_EQ(transactions.size(), 2);
    EXPECT_TRUE(transactions[0].outOfOrder.isEmpty()) << transactions[0].outOfOrder.join(u'\n').toStdString();
    EXPECT_EQ(transactions[1].outOfOrder,
              QStringList{u"employee#1 (owner) after employee#2 (owner): not in ascending key order"_s});
}

} // namespace

KESTRO_ALL_BACKENDS(LockOrderTest);
