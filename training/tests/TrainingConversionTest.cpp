/*
 * Checks the conversion of old training history into diaried courses with places, costs and a
 * single budget. NeedTrainingConversion decides whether there is something to convert,
 * ConvertTrainingData writes everything or nothing, and OfferTrainingConversion joins the two with
 * a question and a closing message. The history rows stay in their table, so it is the courses
 * written by the first run that stop a second one. Further tests leave rows whose owner is not
 * stored and run the schema upgrade and the conversion over them.
 */
#include "TrainingTestFixture.h"

#include "platform/db/SqliteReader.h"
#include "schema/Schema.h"
#include "training/TrainingConversion.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

class TrainingConversionTest : public TrainingTest {
protected:
    void AddHistory(long empId, const QString& date, const QString& code, double days, double cost, double expenses,
                    const QString& notes = QString())
    {
        // The employee is stored first, since the conversion takes only the history of stored
        // employees.
        StoreOwnersOf(Db(), u"e-training"_s, {qlonglong(empId)});
        Exec(u"INSERT INTO [e-training] ([empid], [CourseDate], [CourseCode], [DurationDays], [Type], [Cost], [Expenses], "
             "[Notes]) VALUES (?, ?, ?, ?, TRUE, ?, ?, ?)"_s,
             {qlonglong(empId), date, code, days, cost, expenses, notes});
    }
    void AddCode(const QString& code, const QString& description)
    {
        // The conversion looks up a course's description here; a code that is missing gets the
        // text No Description.
        Exec(u"INSERT INTO [v-courses] ([keyfield], [description]) VALUES (?, ?)"_s, {code, description});
    }
    QStringList Courses()
    {
        return Stored(u"SELECT [DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Type], [Status] "
                      "FROM [DiariedCourse] ORDER BY [DiariedCourseID]"_s);
    }
    // A fixed day passed to the conversion, so that whether a course counts as completed or
    // scheduled does not depend on the clock: 2001 lies before it and 2030 after.
    static inline const QDate kToday{2024, 6, 1};
};

TEST_P(TrainingConversionTest, EachHistoryRowBecomesACourseWithItsPlaceAndCosts)
{
    AddCode(u"FA"_s, u"First aid"_s);
    AddHistory(7, u"2001-06-12"_s, u"FA"_s, 2.5, 100.0, 20.0, u"passed"_s);
    // Same course and day for another employee: a course of its own. No costs.
    AddHistory(8, u"2001-06-12"_s, u"FA"_s, 1, 0, 0);
    // A code without a description, and a course after today.
    AddHistory(8, u"2030-01-07"_s, u"XX"_s, 0.5, 0, 15.5);
    ASSERT_TRUE(NeedTrainingConversion(Db()));

    ASSERT_TRUE(ConvertTrainingData(Db(), nullptr, kToday).IsOk());

    // The 2.5 days from 12 June take up three calendar days and end on the 14th, while 1 day and
    // half a day end on the day they start. The two rows for the same course and day stay separate
    // courses.
    EXPECT_EQ(Courses(),
              QStringList({u"1|FA|First aid|2001-06-12|2001-06-14|Ad Hoc|Completed"_s,
                           u"2|FA|First aid|2001-06-12|2001-06-12|Ad Hoc|Completed"_s,
                           u"3|XX|No Description|2030-01-07|2030-01-07|Ad Hoc|Scheduled"_s}));
    // A place takes the status of its course, and the notes of the history row go to the place.
    EXPECT_EQ(
        Stored(u"SELECT [DiariedCourseID], [EmployeeID], [Status], [Notes] FROM [DelegatePlace] ORDER BY [DiariedCourseID]"_s),
        QStringList({u"1|7|Completed|passed"_s, u"2|8|Completed|"_s, u"3|8|Scheduled|"_s}));
    // The row's cost goes to the course. Only the first history row has one, as a cost of zero
    // writes no row.
    EXPECT_EQ(Stored(u"SELECT [CourseCostID], [DiariedCourseID], [CostType], [Description], [Date], [Cost], [BudgetHolder], "
                     "[BudgetType] FROM [DiariedCourse_Cost]"_s),
              QStringList{u"1|1|Cost Type 1|Diaried Course Cost Description|2001-06-12|100|Budget Holder 1|Budget Type 1"_s});
    // The expenses go to the employee's place. The second history row has none, so the second cost
    // belongs to course 3.
    EXPECT_EQ(Stored(u"SELECT [DelegateCostID], [DiariedCourseID], [EmployeeID], [Description], [Cost], [BudgetHolder], "
                     "[BudgetType] FROM [DelegatePlace_Cost] ORDER BY [DelegateCostID]"_s),
              QStringList({u"1|1|7|Delegate Place Cost Description|20|Budget Holder 1|Budget Type 1"_s,
                           u"2|3|8|Delegate Place Cost Description|15.5|Budget Holder 1|Budget Type 1"_s}));
    // One budget over the whole history for all of its cost and expenses.
    EXPECT_EQ(Stored(u"SELECT [BudgetYear], [Periods], [StartDate], [EndDate] FROM [ValidBudgetYear]"_s),
              QStringList{u"Budget Year 1|1|2001-06-12|2030-01-07"_s});
    // The cost of 100 and the expenses of 20 and 15.5, all in the budget's one period.
    EXPECT_EQ(Stored(u"SELECT [Amount] FROM [Period_TrainingBudget] WHERE [Period] = 1"_s), QStringList{u"135.5"_s});
    EXPECT_EQ(Stored(u"SELECT [TrainingBudget] FROM [TrainingBudget]"_s), QStringList{u"135.5"_s});
    // The holder, type and cost type the conversion makes up are stored as not in use. UNION ALL
    // keeps all three rows, where a plain UNION would fold the equal values into one.
    EXPECT_EQ(Stored(u"SELECT [InUse] FROM [ValidBudgetHolder] UNION ALL SELECT [InUse] FROM [ValidBudgetType] UNION ALL "
                     "SELECT [InUse] FROM [ValidCostType]"_s),
              QStringList({u"0"_s, u"0"_s, u"0"_s}));
    // The history stays; the conversion is not offered again.
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-training]"_s), QStringList{u"3"_s});
    EXPECT_FALSE(NeedTrainingConversion(Db()));
}

TEST_P(TrainingConversionTest, TheConversionIsOfferedOnlyForHistoryWithoutTrainingAdministration)
{
    EXPECT_FALSE(NeedTrainingConversion(Db())) << "no history";
    AddHistory(7, u"2001-06-12"_s, u"FA"_s, 1, 0, 0);
    EXPECT_TRUE(NeedTrainingConversion(Db()));
    Exec(u"INSERT INTO [ValidStandardCourse] ([CourseCode], [InUse]) VALUES ('FA', TRUE)"_s);
    EXPECT_FALSE(NeedTrainingConversion(Db())) << "a standard course";
    // Taken out again so that the diaried course below is tested by itself; either one is enough
    // to stop the offer.
    Exec(u"DELETE FROM [ValidStandardCourse]"_s);
    AddCourse(1, u"FA"_s, u"2024-01-02"_s, u"2024-01-02"_s);
    EXPECT_FALSE(NeedTrainingConversion(Db())) << "a diaried course";
}

// The question asked at every sign-on reads no more than the history it asks about: a large
// company with no history at all is not walked employee by employee (counted in SQLite's own
// steps of the statements run, on the embedded database, where the handle is ours).
TEST_P(TrainingConversionTest, TheSignOnQuestionDoesNotWalkEveryEmployee)
{
    // Null when the backend is not SQLite, and the test is then skipped.
    sqlite3* handle = SqliteHandleOf(Db().Handle());
    if (!handle)
        GTEST_SKIP() << "SQLite's own steps are counted on the embedded database";
    constexpr int kEmployees = 1000;
    QVariantList ids;
    for (int id = 1; id <= kEmployees; ++id)
        ids << id;
    // Stores the employees alone, without any history.
    StoreOwnersOf(Db(), u"e-training"_s, ids);
    struct Steps {
        // SQLite calls this as a statement finishes, with the statement as third argument. Its
        // virtual machine steps are added to the total that the context points to; the last
        // argument, 0, leaves the statement's own counter as it is.
        static int Profiled(unsigned, void* context, void* statement, void*)
        {
            *static_cast<long long*>(context) +=
                sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 0);
            return 0;
        }
    };
    long long steps = 0;
    sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE, &Steps::Profiled, &steps);
    const bool needed = NeedTrainingConversion(Db());
    // An empty mask switches the trace off. This has to happen before steps goes out of scope, as
    // SQLite holds its address.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    EXPECT_FALSE(needed);
    // Visiting every employee would take at least one step each, so a count below their number
    // rules that out.
    EXPECT_LT(steps, kEmployees) << "SQLite steps for the question";

    // A history row of a stored employee is still found.
    AddHistory(kEmployees, u"2001-06-12"_s, u"FA"_s, 1, 0, 0);
    EXPECT_TRUE(NeedTrainingConversion(Db()));
}

TEST_P(TrainingConversionTest, AFailedRowLeavesNothingOfTheConversion)
{
    AddHistory(7, u"2001-06-12"_s, u"FA"_s, 1, 10, 0);
    // The first row has no expenses and converts without touching the place costs. The second has
    // 5, whose insert hits the trigger, so the failure comes when there is already work to take
    // back.
    AddHistory(8, u"2001-06-13"_s, u"FA"_s, 1, 0, 5);
    // The second row's place cost cannot be written.
    QSqlQuery q(Db().Handle());
    // PostgreSQL triggers have to call a function, while SQLite can raise the error in the
    // trigger's own body.
    if (GetParam() == TestBackend::Postgres) {
        ASSERT_TRUE(q.exec(u"CREATE FUNCTION refuse_costs() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'costs are frozen'; "
                           "END $$ LANGUAGE plpgsql"_s));
        // The bracketed names have to be translated for PostgreSQL; SQLite reads them as they are.
        ASSERT_TRUE(q.exec(Db().Translate(
            u"CREATE TRIGGER refuse BEFORE INSERT ON [DelegatePlace_Cost] FOR EACH ROW EXECUTE FUNCTION refuse_costs()"_s)))
            << q.lastError().text().toStdString();
    } else {
        ASSERT_TRUE(q.exec(
            u"CREATE TRIGGER refuse BEFORE INSERT ON [DelegatePlace_Cost] BEGIN SELECT RAISE(ABORT, 'costs are frozen'); END"_s));
    }

    const CResult converted = ConvertTrainingData(Db(), nullptr, kToday);

    EXPECT_FALSE(converted.IsOk());
    // The database's own error text must reach the caller, not just the fact of the failure.
    EXPECT_TRUE(converted.Text().contains(u"costs are frozen"_s)) << converted.Text().toStdString();
    for (const char16_t* table : {u"DiariedCourse", u"DelegatePlace", u"DiariedCourse_Cost", u"ValidBudgetYear",
                                  u"TrainingBudget", u"Period_TrainingBudget", u"ValidBudgetHolder", u"ValidCostType"})
        EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [%1]"_s.arg(QString::fromUtf16(table))), QStringList{u"0"_s})
            << QString::fromUtf16(table).toStdString();
    // Still offered, since nothing was converted.
    EXPECT_TRUE(NeedTrainingConversion(Db()));
}

TEST_P(TrainingConversionTest, ARunAfterACourseWasDiariedIsRefusedAndAnExistingBudgetIsKept)
{
    AddHistory(7, u"2001-06-12"_s, u"FA"_s, 1, 10, 0);
    AddCourse(1, u"FA"_s, u"2024-01-02"_s, u"2024-01-02"_s);
    EXPECT_FALSE(ConvertTrainingData(Db(), nullptr, kToday).IsOk());
    // The course stored beforehand is the only one, so the refused run added nothing.
    EXPECT_EQ(Courses().size(), 1);

    Exec(u"DELETE FROM [DiariedCourse]"_s);
    Exec(u"DELETE FROM [IdGiven]"_s);
    // These are the names the conversion gives its own budget, so it meets a row with the same
    // key. The amount stays 999 and is not replaced by the 10 of the history.
    Exec(u"INSERT INTO [TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], [TrainingBudget]) VALUES "
         "('Budget Holder 1', 'Budget Type 1', 'Budget Year 1', 999)"_s);
    ASSERT_TRUE(ConvertTrainingData(Db(), nullptr, kToday).IsOk());
    EXPECT_EQ(Stored(u"SELECT [TrainingBudget] FROM [TrainingBudget]"_s), QStringList{u"999"_s});
}

TEST_P(TrainingConversionTest, TheOfferAsksAndConvertsOnlyOnYes)
{
    AddHistory(7, u"2001-06-12"_s, u"FA"_s, 1, 10, 0);
    {
        // Lives only in this block, so the refusal's texts and answer are gone before the second
        // round starts.
        ScriptedMessages messages;
        messages.Answer(IDNO);
        OfferTrainingConversion();
        EXPECT_EQ(messages.Texts(), QStringList{kConversionQuestion});
        EXPECT_TRUE(Courses().isEmpty());
    }
    ScriptedMessages messages;
    messages.Answer(IDYES);
    OfferTrainingConversion();
    EXPECT_EQ(messages.Texts(), QStringList({kConversionQuestion, kConversionDoneMessage}));
    EXPECT_EQ(Courses().size(), 1);
    // Not offered again.
    OfferTrainingConversion();
    // Still the two messages of the conversion: the last offer asked nothing.
    EXPECT_EQ(messages.Texts().size(), 2);
}

// What the program logs while it lives, kept instead of printed.
class KeptLog {
public:
    // Qt takes a plain function as message handler, so the list is reached through a static
    // pointer and only one KeptLog may exist at a time. The list belongs to the caller and must
    // outlive this object.
    explicit KeptLog(QStringList* texts) : m_previous(qInstallMessageHandler(&Keep)) { s_texts = texts; }
    ~KeptLog()
    {
        // The earlier handler is put back first, so no message arrives here once the pointer is
        // cleared.
        qInstallMessageHandler(m_previous);
        s_texts = nullptr;
    }
    // A copy would put the earlier handler back a second time when destroyed.
    KeptLog(const KeptLog&) = delete;
    KeptLog& operator=(const KeptLog&) = delete;

private:
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        // The handler is installed before the constructor sets the pointer, so a message in
        // between finds it null and is dropped.
        if (s_texts)
            s_texts->append(text);
    }
    static inline QStringList* s_texts = nullptr;
    QtMessageHandler m_previous;
};

// An upgraded database keeps the training history of an employee an older version deleted.
// The conversion takes the history of the employees stored and names the rest once, in its
// message and in the log; it is not offered again, nor for a history that is all of employees
// not stored.
TEST_P(TrainingConversionTest, HistoryOfAnEmployeeNotStoredIsLeftAndNamedOnce)
{
    AddHistory(7, u"2001-06-12"_s, u"FA"_s, 1, 10, 2);
    {
        // Lets rows be written for employees 404 and 405, who are not stored. The block ends its
        // life before the conversion runs, so that runs with the checks in their usual state.
        const OwnerChecksOff olderProgram(Db());
        Exec(u"INSERT INTO [e-training] ([empid], [CourseDate], [CourseCode], [DurationDays], [Type], [Cost], [Expenses]) "
             "VALUES (404, '2001-07-01', 'FA', 1, TRUE, 500, 50), (404, '2001-08-01', 'FA', 1, TRUE, 0, 0), "
             "(405, '2001-09-01', 'FA', 1, TRUE, 0, 0)"_s);
    }
    ASSERT_TRUE(NeedTrainingConversion(Db()));
    QStringList logged;
    const KeptLog log(&logged);
    ScriptedMessages messages;
    messages.Answer(IDYES);
    OfferTrainingConversion();
    // Employee 404 has two history rows but is named once, in the same message that reports the
    // conversion done.
    EXPECT_EQ(messages.Texts(),
              QStringList({kConversionQuestion, kConversionDoneMessage + u"\n\n"_s + kConversionKeptMessage.arg(u"404, 405"_s)}));
    EXPECT_EQ(logged.filter(u"404, 405"_s).size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_EQ(Stored(u"SELECT [EmployeeID] FROM [DelegatePlace]"_s), QStringList{u"7"_s});
    // Employee 7's cost of 10 and expenses of 2. The 500 and 50 of employee 404 must not enter the
    // budget.
    EXPECT_EQ(Stored(u"SELECT [TrainingBudget] FROM [TrainingBudget]"_s), QStringList{u"12"_s}) << "the cost converted";
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-training]"_s), QStringList{u"4"_s}) << "the history stays";
    EXPECT_FALSE(NeedTrainingConversion(Db()));

    // Removes what was converted, as a diaried course alone would already make the answer no.
    // Costs and places go before the courses they belong to. Then employee 7's history goes, which
    // leaves only rows of employees who are not stored.
    Exec(u"DELETE FROM [DelegatePlace_Cost]"_s);
    Exec(u"DELETE FROM [DiariedCourse_Cost]"_s);
    Exec(u"DELETE FROM [DelegatePlace]"_s);
    Exec(u"DELETE FROM [DiariedCourse]"_s);
    Exec(u"DELETE FROM [IdGiven]"_s);
    Exec(u"DELETE FROM [e-training] WHERE [empid] = 7"_s);
    EXPECT_FALSE(NeedTrainingConversion(Db())) << "nothing of a stored employee to convert";
}

// Every upgrade step, and then the conversion, on a database holding in every table whose rows
// belong to an owner a row whose owner is not stored (an employee's rows name employee 404), as
// an older version left them: each step runs over them, and they are kept.
TEST_P(TrainingConversionTest, EveryUpgradeStepAndTheConversionRunOverRowsWhoseOwnerIsNotStored)
{
    AddHistory(7, u"2001-06-12"_s, u"FA"_s, 1, 10, 0);
    QStringList tied;
    {
        const OwnerChecksOff olderProgram(Db());
        // Walks the schema definition rather than a fixed list of tables, so a table that gets an
        // owner later is covered without a change here.
        for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
            const QList<SchemaForeignKey> ties = table.ForeignKeys();
            if (ties.isEmpty())
                continue;
            ColumnValues given;
            // Only a tie to Employee through a single column is given 404; the remaining values
            // are left to RowValuesOf.
            for (const SchemaForeignKey& tie : ties)
                if (tie.parent.compare(u"Employee"_s, Qt::CaseInsensitive) == 0 && tie.columns.size() == 1)
                    given.insert(tie.columns.front().toLower(), qlonglong(404));
            tied << table.name;
            InsertRow(Db(), table.name, RowValuesOf(table, given));
        }
    }
    // Guards the test itself: without a history row for 404 the later checks on the conversion
    // would prove nothing.
    ASSERT_TRUE(tied.contains(u"e-training"_s)) << tied.join(u", "_s).toStdString();
    // Gives each table's name with its row count, so a difference names the table that lost or
    // gained rows.
    const auto counts = [this, &tied] {
        QStringList out;
        for (const QString& table : tied)
            out << table + u' ' + Stored(u"SELECT COUNT(*) FROM [%1]"_s.arg(table)).join(u',');
        return out;
    };
    const QStringList before = counts();
    // Level 0 makes the upgrade start from the beginning and run every step.
    Exec(u"UPDATE [SchemaLevel] SET [Level] = 0"_s);
    ASSERT_NO_THROW(UpgradeKestroSchema(Db()));
    EXPECT_EQ(StoredSchemaLevel(Db()), KestroSchemaLevel());
    EXPECT_EQ(counts(), before) << "every row is kept";

    ASSERT_TRUE(NeedTrainingConversion(Db()));
    QStringList kept;
    const CResult converted = ConvertTrainingData(Db(), nullptr, kToday, &kept);
    EXPECT_TRUE(converted.IsOk()) << converted.Text().toStdString();
    // Holds the employees whose history was left. Employee 7 is stored and converted, so only 404
    // is named.
    EXPECT_EQ(kept, QStringList{u"404"_s});
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [DelegatePlace] WHERE [EmployeeID] = 7"_s), QStringList{u"1"_s});
    EXPECT_FALSE(NeedTrainingConversion(Db()));
}

// The duration is rounded up to whole days and the first day counts as one of them: 2.5 days
// become three, so a course from Friday ends on Sunday. Nothing up to one day, zero included,
// moves the end past the start. Weekends are not skipped, so 5 days end on Tuesday.
TEST(TrainingConversionDates, ACourseEndsOnItsLastWorkingDayCountingWeekends)
{
    const QDate friday(2001, 6, 15);
    const struct {
        double days;
        QDate end;
    } cases[] = {
        {0, friday},
        {0.5, friday},
        {1, friday},
        {1.5, friday.addDays(1)},
        {2, friday.addDays(1)},
        {2.5, friday.addDays(2)},
        {5, friday.addDays(4)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConversionEndDate(friday, c.days), c.end) << c.days;
    // Without a valid start there is no end date to give, whatever the duration.
    EXPECT_FALSE(ConversionEndDate(QDate(), 3).isValid());
}

// Gives the TEST_P tests above their backends; the date test needs no database and runs once.
KESTRO_ALL_BACKENDS(TrainingConversionTest);

} // namespace
