#include "employee/EmpPageData.h"
#include "employee/EmpSet.h"
#include "employee/EmployeeMessages.h"
#include "employee/EmployeeStore.h"
#include "employee/NotesSet.h"
#include "employee/QualificationSet.h"
#include "framework/AppDatabase.h"
#include "framework/CodeHolds.h"
#include "framework/IdKeys.h"
#include "framework/InUseDelete.h"
#include "framework/JobSet.h"
#include "framework/RecordGuard.h"
#include "lookups/LookupsRegistration.h"
#include "pay/PayrollImportRun.h"
#include "platform/db/SqliteReader.h"
#include "platform/ui/StringTable.h"
#include "recruitment/VXSets.h"
#include "session/ProfileSet.h"
#include "session/Session.h"
#include "testsupport/GlobalsScope.h"
#include "testsupport/HeldWrite.h"
#include "testsupport/ProgramScope.h"
#include "testsupport/StatementHook.h"
#include "testsupport/TestDatabase.h"

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlRecord>

#include <functional>
#include <map>
#include <set>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// One row for an employee in a table the delete empties. "?" is the employee id; %1 a key
// number of the row's own, for tables whose key is not the employee.
struct DependentRow {
    QString table;
    QString column;
    QString insert;
};

const std::vector<DependentRow>& DependentRows()
{
    // clang-format off
    static const std::vector<DependentRow> rows = {
        {u"[Action_Diary_Personnel]"_s, u"[EmpID]"_s,
         u"INSERT INTO [Action_Diary_Personnel] ([ActionID], [UserID], [EmpID], [Status]) VALUES (%1, 'ADM', ?, FALSE)"_s},
        {u"[e-absence]"_s, u"[empid]"_s, u"INSERT INTO [e-absence] ([empid], [datefrom], [noofdays]) VALUES (?, '2024-01-02', 1)"_s},
        {u"[e-appraisal]"_s, u"[empid]"_s, u"INSERT INTO [e-appraisal] ([empid], [rdate], [doneby]) VALUES (?, '2024-01-02', 'HR')"_s},
        {u"[e-benefit]"_s, u"[empid]"_s, u"INSERT INTO [e-benefit] ([empid], [BenCode], [StartDate]) VALUES (?, 'CAR', '2024-01-02')"_s},
        {u"[e-carhistory]"_s, u"[empid]"_s,
         u"INSERT INTO [e-carhistory] ([empid], [DateIssued], [Make]) VALUES (?, '2024-01-02', 'Ford')"_s},
        {u"[e-discipline]"_s, u"[empid]"_s, u"INSERT INTO [e-discipline] ([empid], [ActDate]) VALUES (?, '2024-01-02')"_s},
        {u"[e-griev]"_s, u"[empid]"_s, u"INSERT INTO [e-griev] ([empid], [grdate]) VALUES (?, '2024-01-02')"_s},
        {u"[e-holyear]"_s, u"[empid]"_s, u"INSERT INTO [e-holyear] ([empid], [YearNo], [Profile], [Open]) VALUES (?, '2024', 'STD', TRUE)"_s},
        {u"[e-hols]"_s, u"[empid]"_s,
         u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [Taken]) VALUES (?, 'STD', '2024', '2024-01-02', 1)"_s},
        {u"[e-jobs]"_s, u"[empid]"_s, u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (?, '2024-01-02', 'CLERK')"_s},
        {u"[e-notes]"_s, u"[empid]"_s, u"INSERT INTO [e-Notes] ([NoteID], [empid], [NCat]) VALUES (%1, ?, 'GEN')"_s},
        {u"[e-training]"_s, u"[empid]"_s,
         u"INSERT INTO [e-training] ([empid], [CourseDate], [CourseCode]) VALUES (?, '2024-01-02', 'FIRSTAID')"_s},
        {u"[e-qualifications]"_s, u"[EmpID]"_s,
         u"INSERT INTO [e-qualifications] ([EmpID], [QualCode], [SubjectCode]) VALUES (?, 'GCSE', 'MATHS')"_s},
        {u"[EmployeeDocuments]"_s, u"[empid]"_s,
         u"INSERT INTO [EmployeeDocuments] ([empid], [Description], [InUse]) VALUES (?, 'CV', TRUE)"_s},
        {u"[e-payhist]"_s, u"[empid]"_s, u"INSERT INTO [e-payhist] ([empid], [datefrom], [pay]) VALUES (?, '2024-01-02', 100)"_s},
        {u"[DelegatePlace]"_s, u"[EmployeeID]"_s,
         u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (1, ?, 'Scheduled')"_s},
        {u"[DelegatePlace_Cost]"_s, u"[EmployeeID]"_s,
         u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [Cost]) VALUES (%1, 1, ?, 10)"_s},
        {u"[DelegatePlace_DelegateAction]"_s, u"[EmployeeID]"_s,
         u"INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DiariedCourseID], [EmployeeID], [Closed]) "
         "VALUES (%1, 1, ?, FALSE)"_s},
        {u"[Employee_TNAProfile]"_s, u"[EmployeeID]"_s, u"INSERT INTO [Employee_TNAProfile] ([EmployeeID], [TNAProfile]) VALUES (?, 'OFFICE')"_s},
        {u"[Employee_TrainingNeed]"_s, u"[EmployeeID]"_s,
         u"INSERT INTO [Employee_TrainingNeed] ([EmployeeID], [TrainingNeed], [Status]) VALUES (?, 'First Aid', 'Outstanding')"_s},
        {u"[Employee2]"_s, u"[empid]"_s, u"INSERT INTO [Employee2] ([empid]) VALUES (?)"_s},
    };
    // clang-format on
    return rows;
}

// Counts the statements SQLite runs on one connection while it lives.
class StatementCounter {
public:
    explicit StatementCounter(sqlite3* handle) : m_handle(handle)
    {
        if (m_handle)
            sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementCounter::Traced, this);
    }
    ~StatementCounter()
    {
        if (m_handle)
            sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
    }
    int Count() const { return m_count; }

private:
    static int Traced(unsigned, void* context, void*, void* text)
    {
        // Statements that triggers run are reported with a leading "--"; they are not ours.
        if (!QByteArray(static_cast<const char*>(text)).startsWith("--"))
            ++static_cast<StatementCounter*>(context)->m_count;
        return 0;
    }
    sqlite3* m_handle;
    int m_count = 0;
};

class EmployeeStoreTest : public DatabaseTest {
protected:
    void TearDown() override
    {
        for (const EmployeeCascadeTable& t : EmployeeCascadeTables())
            SetEmployeeRowsDeleter(t.table, {});
        DatabaseTest::TearDown();
    }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    long Count(const QString& sql, const QVariantList& values = {}) { return Db().ScalarQuery(sql, values).toInt(); }
    void AddEmployee(long id, const QString& surname, int reportsTo = 0, bool left = false)
    {
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [ReportsTo], [Left]) VALUES (?, ?, 'Jo', ?, ?)"_s,
             {qlonglong(id), surname, reportsTo, left});
    }
    // The employee with one row in every table the delete empties, and an applicant it was made from.
    void AddEmployeeWithEverything(long id, int reportsTo = 0)
    {
        AddEmployee(id, u"Full"_s, reportsTo);
        StoreOwnersOf(Db(), u"DelegatePlace"_s, ColumnValues{{u"diariedcourseid"_s, 1}}); // the course of his place
        for (const DependentRow& row : DependentRows())
            Exec(row.insert.contains(u"%1"_s) ? row.insert.arg(id) : row.insert, {qlonglong(id)});
        Exec(u"INSERT INTO [Applicant] ([ApplicantID], [Surname], [EmpID]) VALUES (?, 'Full', ?)"_s,
             {qlonglong(100 + id), qlonglong(id)});
    }
    long RowsOf(const DependentRow& row, long id)
    {
        return Count(u"SELECT COUNT(*) FROM %1 WHERE %1.%2 = ?"_s.arg(row.table, row.column), {qlonglong(id)});
    }
    // Every row of the employee, counted table by table.
    long AllRowsOf(long id)
    {
        long total = Count(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = ?"_s, {qlonglong(id)});
        for (const DependentRow& row : DependentRows()) {
            if (Db().TableExists(row.table))
                total += RowsOf(row, id);
        }
        return total;
    }
    static long EveryRowCount() { return static_cast<long>(DependentRows().size()) + 1; }
    // ADMIN signed on, one employee stored and the codes a payroll import's starter line names.
    void StartImportingAsAdmin()
    {
        Session().SetUserInitials(u"ADMIN"_s);
        ASSERT_TRUE(Session().Profile().LoadForUser(u"ADMIN"_s));
        AddEmployee(1, u"Old"_s);
        Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s);
        Exec(u"INSERT INTO [v-position] ([keyfield]) VALUES ('Clerk')"_s);
    }
    // Saves employee `id` as his window does, the pages making `change` to his row.
    EmployeeSaveResult SaveEmployee(long id, const std::function<void(CEmpSet&)>& change)
    {
        CEmpSet emp;
        CEmpSet2 emp2;
        if (!LoadEmployee(id, emp, emp2, nullptr)) {
            ADD_FAILURE() << "employee " << id << " not read";
            return {};
        }
        EmployeeSaveRequest request;
        request.writePages = [&](CTransaction&, long) -> CResult {
            change(emp);
            return {};
        };
        return WriteEmployee(emp, emp2, request);
    }
};

// A new employee, Newman, saved as the Main page saves one: with the id typed, or 0 for the
// next one given.
EmployeeSaveResult SaveNewman(long typed = 0)
{
    CEmpSet emp;
    CEmpSet2 emp2;
    EXPECT_TRUE(OpenEmployeeSetsForNew(emp, emp2));
    EmployeeSaveRequest request;
    request.newEmployee = true;
    request.typedId = typed;
    request.writePages = [&emp](CTransaction&, long) -> CResult {
        emp.m_Surname = u"Newman"_s;
        return {};
    };
    return WriteEmployee(emp, emp2, request);
}

TEST_P(EmployeeStoreTest, LoadReadsBothRowsAndTheNeighbours)
{
    for (long id : {3, 5, 9})
        AddEmployee(id, u"E%1"_s.arg(id));
    Exec(u"INSERT INTO [Employee2] ([empid], [SurgeryPostcode]) VALUES (5, 'LS2')"_s);

    struct Case {
        long id;
        bool found;
        std::optional<long> previous;
        std::optional<long> next;
    };
    const Case cases[] = {
        {5, true, 3, 9},
        {3, true, std::nullopt, 5},
        {9, true, 5, std::nullopt},
        {4, false, 3, 5},
    };
    for (const Case& c : cases) {
        CEmpSet emp;
        CEmpSet2 emp2;
        EmployeeNeighbours around;
        QString error;
        ASSERT_TRUE(LoadEmployee(c.id, emp, emp2, &around, &error)) << error.toStdString();
        EXPECT_EQ(!emp.IsEOF(), c.found) << c.id;
        if (c.found) {
            EXPECT_EQ(emp.m_Surname, u"E%1"_s.arg(c.id));
        }
        EXPECT_EQ(around.previousId, c.previous) << c.id;
        EXPECT_EQ(around.nextId, c.next) << c.id;
        EXPECT_EQ(around.AtFirst(), !c.previous);
        EXPECT_EQ(around.AtLast(), !c.next);
        EXPECT_TRUE(emp.CanUpdate()) << "the window edits the rows it loaded";
    }

    CEmpSet emp;
    CEmpSet2 emp2;
    ASSERT_TRUE(LoadEmployee(5, emp, emp2, nullptr));
    ASSERT_FALSE(emp2.IsEOF());
    EXPECT_EQ(emp2.m_SurgeryPostcode, u"LS2"_s);
}

TEST_P(EmployeeStoreTest, LoadRunsTheSameFewStatementsWhateverTheHistory)
{
    sqlite3* handle = SqliteHandleOf(Db().Handle());
    if (!handle)
        GTEST_SKIP() << "statements are counted on the SQLite driver only";
    AddEmployee(1, u"New"_s);
    AddEmployee(2, u"Long"_s);
    AddEmployee(3, u"Last"_s);
    for (long id : {1, 2, 3})
        Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (?)"_s, {qlonglong(id)});
    ASSERT_TRUE(Db().BeginTrans());
    for (int i = 0; i < 400; ++i) {
        const QString day = QDate(1990, 1, 1).addDays(i * 20).toString(u"yyyy-MM-dd"_s);
        Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (2, ?, 'CLERK')"_s, {day});
        Exec(u"INSERT INTO [e-payhist] ([empid], [datefrom], [pay]) VALUES (2, ?, 1)"_s, {day});
        Exec(u"INSERT INTO [e-absence] ([empid], [datefrom], [noofdays]) VALUES (2, ?, 1)"_s, {day});
    }
    ASSERT_TRUE(Db().CommitTrans());

    for (long id : {1, 2, 3}) {
        CEmpSet emp;
        CEmpSet2 emp2;
        EmployeeNeighbours around;
        StatementCounter counter(handle);
        ASSERT_TRUE(LoadEmployee(id, emp, emp2, &around));
        EXPECT_EQ(counter.Count(), kLoadEmployeeStatements) << "employee " << id;
    }
}

TEST_P(EmployeeStoreTest, FindsTheEmployeeOneMoveAway)
{
    for (long id : {4, 2, 8, 6})
        AddEmployee(id, u"E"_s);
    struct Case {
        const char* direction;
        long current;
        std::optional<long> expected;
    };
    const Case cases[] = {
        {">", 4, 6},  {">", 5, 6},  {">", 8, std::nullopt}, {"<", 4, 2}, {"<", 2, std::nullopt},
        {"<<", 6, 2}, {">>", 2, 8}, {"?", 4, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindEmployeeId(QString::fromLatin1(c.direction), c.current), c.expected) << c.direction << ' ' << c.current;
}

// An id typed for a new employee is held from his save on: once he is deleted, the next
// employee given an id gets one above it, never his, and his id typed again is refused by the
// save in its own words (the Main page asks first; the save asks again, under the key's lock,
// for an employee deleted since), with nothing written.
TEST_P(EmployeeStoreTest, ATypedIdIsNeverGivenAgainOnceItsEmployeeIsDeleted)
{
    AddEmployee(1, u"Old"_s);
    const auto save = [](long typed) { return SaveNewman(typed); };
    ASSERT_EQ(save(50).empId, 50);
    ASSERT_EQ(DeleteEmployeeRecord(50).status, EmployeeDeleteResult::Status::Deleted);

    const EmployeeSaveResult again = save(50);
    EXPECT_FALSE(again.Saved());
    EXPECT_FALSE(again.duplicateKey);
    EXPECT_EQ(again.Message(), kEmployeeIdGivenBeforeMessage.arg(50));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = 50"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee2] WHERE [empid] = 50"_s), 0);

    const EmployeeSaveResult next = save(0);
    EXPECT_TRUE(next.Saved()) << next.error.toStdString();
    EXPECT_EQ(next.empId, 51);
    EXPECT_EQ(save(1).Message(), u"Record already exists."_s) << "a stored employee's id is his, not given before";
}

TEST_P(EmployeeStoreTest, NewEmployeeIdIsTheHighestPlusOneOrTheTypedOne)
{
    struct Case {
        std::vector<long> existing; // in the order they were stored
        long typed;
        bool saved;
        long id; // saved, or tried
    };
    const Case cases[] = {
        {{}, 0, true, 1},
        {{7, 1, 2}, 0, true, 8},
        {{1, 2}, 5, true, 5},
        {{1, 2}, 2, false, 2},
    };
    for (const Case& c : cases) {
        Exec(u"DELETE FROM [Employee2]"_s);
        Exec(u"DELETE FROM [e-jobs]"_s);
        Exec(u"DELETE FROM [Employee]"_s);
        // Each case starts as a new database: no employee was ever given an id.
        Exec(u"DELETE FROM [IdGiven]"_s);
        for (long id : c.existing)
            AddEmployee(id, u"Old"_s);

        CEmpSet emp;
        CEmpSet2 emp2;
        ASSERT_TRUE(OpenEmployeeSetsForNew(emp, emp2));
        EmployeeSaveRequest request;
        request.newEmployee = true;
        request.typedId = c.typed;
        request.writePages = [&](CTransaction&, long id) -> CResult {
            emp.m_Surname = u"Newman"_s;
            // The first job goes in with the employee, in the same transaction.
            Db().ExecuteSQL(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (?, '2024-01-01', 'CLERK')"_s,
                            {qlonglong(id)});
            return {};
        };
        const EmployeeSaveResult result = WriteEmployee(emp, emp2, request);
        EXPECT_EQ(result.Saved(), c.saved) << result.error.toStdString();
        EXPECT_EQ(result.empId, c.id);
        const long rowsAfter = static_cast<long>(c.existing.size()) + (c.saved ? 1 : 0);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee]"_s), rowsAfter);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee2]"_s), c.saved ? 1 : 0);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-jobs]"_s), c.saved ? 1 : 0) << "the pages' rows go with the employee";
        if (c.saved) {
            EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = ? AND [Surname] = 'Newman'"_s, {qlonglong(c.id)}),
                      1);
            EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee2] WHERE [empid] = ?"_s, {qlonglong(c.id)}), 1);
        } else {
            EXPECT_TRUE(result.duplicateKey);
            EXPECT_EQ(result.Message(), u"Record already exists."_s);
            EXPECT_FALSE(result.error.isEmpty());
        }
    }
}

TEST_P(EmployeeStoreTest, NewEmployeeStartsAsNotLeftAndLinksItsApplicant)
{
    AddEmployee(1, u"Gone"_s, 0, true);
    Exec(u"UPDATE [Employee] SET [dateleft] = '2020-01-01', [leavereas] = 'RESIGNED', [reemploy] = TRUE, [leavenotes] = 'x'"_s);
    Exec(u"INSERT INTO [Applicant] ([ApplicantID], [Surname]) VALUES (55, 'Newman')"_s);

    // The sets held a leaver before the new employee was entered.
    CEmpSet emp;
    CEmpSet2 emp2;
    ASSERT_TRUE(LoadEmployee(1, emp, emp2, nullptr));
    ASSERT_TRUE(emp.m_left);
    ASSERT_TRUE(OpenEmployeeSetsForNew(emp, emp2));

    long userFieldsFor = 0;
    bool userFieldsInTheSave = false;
    EmployeeSaveRequest request;
    request.newEmployee = true;
    request.applicantId = 55;
    request.writePages = [&](CTransaction&, long) -> CResult {
        emp.m_Surname = u"Newman"_s;
        emp2.m_SurgeryPostcode = u"YO1"_s;
        return {};
    };
    request.writeUserFields = [&](CTransaction&, long id) -> CResult {
        userFieldsFor = id;
        // The user fields are written in the save's transaction: nobody else sees the employee yet.
        CDatabase other;
        other.Open(CAppDatabase::GetDataSourceName());
        userFieldsInTheSave =
            other.ScalarQuery(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = ?"_s, {qlonglong(id)}).toInt() == 0;
        Db().ExecuteSQL(u"UPDATE [Employee] SET [UserDefChar1] = 'uf' WHERE [empid] = ?"_s, {qlonglong(id)});
        return {};
    };
    const EmployeeSaveResult result = WriteEmployee(emp, emp2, request);
    ASSERT_TRUE(result.Saved()) << result.error.toStdString();
    EXPECT_EQ(result.empId, 2);
    EXPECT_EQ(userFieldsFor, 2);
    EXPECT_TRUE(userFieldsInTheSave);
    EXPECT_EQ(
        Count(
            u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = 2 AND [Left] = FALSE AND [dateleft] IS NULL AND "
            "([leavereas] IS NULL OR [leavereas] = '') AND [reemploy] = FALSE AND [leavenotes] IS NULL AND [UserDefChar1] = 'uf'"_s),
        1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee2] WHERE [empid] = 2 AND [SurgeryPostcode] = 'YO1'"_s), 1);
    EXPECT_EQ(Count(u"SELECT [EmpID] FROM [Applicant] WHERE [ApplicantID] = 55"_s), 2);
}

// Two users convert one applicant: the second save, made after the first linked it, is
// refused and keeps nothing of its new employee.
TEST_P(EmployeeStoreTest, AnApplicantConvertedMeanwhileIsNotConvertedTwice)
{
    AddEmployee(1, u"Other"_s);
    Exec(u"INSERT INTO [Applicant] ([ApplicantID], [Surname]) VALUES (55, 'Newman')"_s);
    CEmpSet emp;
    CEmpSet2 emp2;
    ASSERT_TRUE(OpenEmployeeSetsForNew(emp, emp2));
    // The other user's conversion is saved while this user's wizard is open.
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    other.ExecuteSQL(u"INSERT INTO [Employee] ([empid], [Surname]) VALUES (2, 'Newman')"_s);
    other.ExecuteSQL(u"UPDATE [Applicant] SET [EmpID] = 2 WHERE [ApplicantID] = 55"_s);

    bool userFieldsWritten = false;
    EmployeeSaveRequest request;
    request.newEmployee = true;
    request.applicantId = 55;
    request.writePages = [&](CTransaction& transaction, long id) -> CResult {
        emp.m_Surname = u"Newman"_s;
        transaction.Db().ExecuteSQL(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (?, '2024-01-02', 'CLERK')"_s,
                                    {qlonglong(id)});
        return {};
    };
    request.writeUserFields = [&](CTransaction&, long) -> CResult {
        userFieldsWritten = true;
        return {};
    };
    const EmployeeSaveResult result = WriteEmployee(emp, emp2, request);
    EXPECT_FALSE(result.Saved());
    EXPECT_EQ(result.error, kApplicantConvertedMessage.arg(55).arg(2));
    EXPECT_FALSE(userFieldsWritten);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee]"_s), 2) << "no third employee";
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-jobs]"_s), 0);
    EXPECT_EQ(Count(u"SELECT [EmpID] FROM [Applicant] WHERE [ApplicantID] = 55"_s), 2) << "the first conversion keeps its link";
}

// Two users convert one applicant at once, each typing an employee id: the other user's
// conversion commits just as this user's write reaches the applicant's row. This write waits
// for the row, finds the link made and is refused; nothing of its employee stays and the
// first employee keeps its link. (SQLite's write transaction shuts the other user out from
// its start, so only PostgreSQL lets the two overlap.)
TEST_P(EmployeeStoreTest, TwoUsersTypingIdsConvertAnApplicantOnce)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "the writes cannot overlap on SQLite";
    Exec(u"INSERT INTO [Applicant] ([ApplicantID], [Surname], [EmpID]) VALUES (55, 'Newman', 0)"_s);
    CEmpSet emp;
    CEmpSet2 emp2;
    ASSERT_TRUE(OpenEmployeeSetsForNew(emp, emp2));
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    StatementHook hook(u"UPDATE [Applicant] SET"_s, [&] {
        other.BeginTrans();
        other.ExecuteSQL(u"INSERT INTO [Employee] ([empid], [Surname]) VALUES (100, 'Newman')"_s);
        other.ExecuteSQL(u"UPDATE [Applicant] SET [EmpID] = 100 WHERE [ApplicantID] = 55"_s);
        other.CommitTrans();
    });
    EmployeeSaveRequest request;
    request.newEmployee = true;
    request.typedId = 101;
    request.applicantId = 55;
    request.writePages = [&](CTransaction&, long) -> CResult {
        emp.m_Surname = u"Newman"_s;
        return {};
    };
    const EmployeeSaveResult result = WriteEmployee(emp, emp2, request);
    EXPECT_TRUE(hook.Fired());
    EXPECT_FALSE(result.Saved());
    EXPECT_EQ(result.error, kApplicantConvertedMessage.arg(55).arg(100));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = 101"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee2] WHERE [empid] = 101"_s), 0);
    EXPECT_EQ(Count(u"SELECT [EmpID] FROM [Applicant] WHERE [ApplicantID] = 55"_s), 100);
}

// The department and location an employee is saved into must be stored when the save writes
// him; those he already has are his whatever became of them.
TEST_P(EmployeeStoreTest, AnEmployeeIsSavedOnlyIntoADepartmentAndLocationStillThere)
{
    // The department and location lists, as start-up declares them.
    TestGlobalsScope globals;
    globals.Keep(DeclaredCodeLists());
    DeclareLookupsCodeLists();
    Exec(u"INSERT INTO [v-dept] ([DeptCode]) VALUES ('D1'), ('D2')"_s);
    Exec(u"INSERT INTO [v-loc] ([LocCode]) VALUES ('L1')"_s);
    struct Case {
        const char* what;
        QString storedDept, storedLoc, dept, loc;
        QString refusal; // empty: saved
    };
    const Case cases[] = {
        {"another department that is there", u"D1"_s, u"L1"_s, u"D2"_s, u"L1"_s, {}},
        {"a department deleted meanwhile", u"D1"_s, u"L1"_s, u"GONE"_s, u"L1"_s, kDeptGoneMessage.arg(u"GONE"_s)},
        {"a location deleted meanwhile", u"D1"_s, u"L1"_s, u"D1"_s, u"GONE"_s, kLocGoneMessage.arg(u"GONE"_s)},
        {"his own department, deleted long ago, kept", u"OLD"_s, u"L1"_s, u"OLD"_s, u"L1"_s, {}},
        {"no department", u"D1"_s, u"L1"_s, QString(), u"L1"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(u"DELETE FROM [Employee2]"_s);
        Exec(u"DELETE FROM [Employee]"_s);
        Exec(u"DELETE FROM [IdGiven]"_s); // as a new database, where his number was never given
        AddEmployee(1, u"Before"_s);
        Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (1)"_s);
        Exec(u"UPDATE [Employee] SET [DeptCode] = ?, [LocCode] = ? WHERE [empid] = 1"_s, {c.storedDept, c.storedLoc});
        const EmployeeSaveResult result = SaveEmployee(1, [&c](CEmpSet& emp) {
            emp.m_Surname = u"After"_s;
            emp.m_DeptCode = c.dept;
            emp.m_LocCode = c.loc;
        });
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(result.status, EmployeeSaveResult::Status::Saved) << result.error.toStdString();
            EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [Surname] = 'After'"_s), 1);
        } else {
            EXPECT_EQ(result.status, EmployeeSaveResult::Status::NotSaved);
            EXPECT_EQ(result.Message(), c.refusal);
            EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [Surname] = 'Before'"_s), 1) << "nothing written";
        }
    }
}

// Two users on PostgreSQL: a department deleted while an employee is saved into it. Whichever
// comes first, the other is refused: the save waits for the delete and finds the department
// gone, or the delete waits for the save and finds it in use.
TEST_P(EmployeeStoreTest, ADepartmentDeletedWhileAnEmployeeIsSavedIntoItIsRefusedOneWayOrTheOther)
{
    if (Db().Dialect().Backend() != SqlBackend::PostgreSQL)
        GTEST_SKIP() << "PostgreSQL's sessions say what they wait for; SQLite's writers wait for the whole file";
    // The department and location lists, as start-up declares them.
    TestGlobalsScope globals;
    globals.Keep(DeclaredCodeLists());
    DeclareLookupsCodeLists();
    Exec(u"INSERT INTO [v-dept] ([DeptCode]) VALUES ('D1'), ('D2')"_s);
    AddEmployee(1, u"Before"_s);
    Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (1)"_s);
    Exec(u"UPDATE [Employee] SET [DeptCode] = 'D1' WHERE [empid] = 1"_s);
    const std::vector<CodeUseCheck> checks = {
        {u"SELECT [DeptCode] FROM [employee] WHERE [employee].[deptcode] = ?"_s, u"in use"_s}};

    {
        // The delete first: the save waits for it, then is refused.
        HeldWrite remove(Db().GetDataSourceName(), {{u"DELETE FROM [v-dept] WHERE [DeptCode] = 'D2'"_s, {}}});
        EmployeeSaveResult result;
        EXPECT_TRUE(remove.While([&] { result = SaveEmployee(1, [](CEmpSet& emp) { emp.m_DeptCode = u"D2"_s; }); }))
            << "the save waited for the delete";
        EXPECT_EQ(result.Message(), kDeptGoneMessage.arg(u"D2"_s));
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [DeptCode] = 'D1'"_s), 1);
    }
    Exec(u"INSERT INTO [v-dept] ([DeptCode]) VALUES ('D2')"_s);
    {
        // The save first (its hold on the department, then its row): the delete waits for it,
        // then finds the department in use.
        HeldWrite save(Db().GetDataSourceName(),
                       {{u"SELECT 1 FROM [v-dept] WHERE [DeptCode] = 'D2' FOR KEY SHARE"_s, {}},
                        {u"UPDATE [Employee] SET [DeptCode] = 'D2' WHERE [empid] = 1"_s, {}}});
        CResult deleted;
        EXPECT_TRUE(save.While([&] {
            deleted = DeleteUnlessInUse(Db(), checks, u"D2"_s,
                                        [this] { Db().ExecuteSQL(u"DELETE FROM [v-dept] WHERE [DeptCode] = 'D2'"_s); });
        })) << "the delete waited for the save";
        EXPECT_EQ(deleted.Text(), u"in use"_s);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [v-dept] WHERE [DeptCode] = 'D2'"_s), 1);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [DeptCode] = 'D2'"_s), 1);
    }
}

TEST_P(EmployeeStoreTest, ExistingEmployeeSaveAndItsFailures)
{
    AddEmployee(1, u"Before"_s);
    Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (1)"_s);
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (1, '2024-01-01', 'CLERK')"_s);

    CEmpSet emp;
    CEmpSet2 emp2;
    ASSERT_TRUE(LoadEmployee(1, emp, emp2, nullptr));

    // A page whose rows cannot be written undoes the whole save.
    EmployeeSaveRequest failing;
    failing.writePages = [&](CTransaction&, long id) -> CResult {
        emp.m_Surname = u"During"_s;
        Db().ExecuteSQL(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (?, '2024-01-01', 'AGAIN')"_s,
                        {qlonglong(id)});
        return {};
    };
    EmployeeSaveResult result = WriteEmployee(emp, emp2, failing);
    EXPECT_EQ(result.status, EmployeeSaveResult::Status::NotSaved);
    EXPECT_TRUE(result.duplicateKey);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [Surname] = 'Before'"_s), 1);
    EXPECT_EQ(emp.m_Surname, u"Before"_s) << "the set holds the stored row again";

    // The user-defined fields are part of the same save: their failure undoes the rows too.
    EmployeeSaveRequest request;
    request.writePages = [&](CTransaction&, long) -> CResult {
        emp.m_Surname = u"During"_s;
        emp2.m_MedicalNotes = u"Asthma"_s;
        return {};
    };
    request.writeUserFields = [&](CTransaction&, long id) {
        Db().ExecuteSQL(u"UPDATE [Employee] SET [UserDefChar2] = 'lost' WHERE [empid] = ?"_s, {qlonglong(id)});
        return CResult::Failure(u"user field failure"_s);
    };
    result = WriteEmployee(emp, emp2, request);
    EXPECT_EQ(result.status, EmployeeSaveResult::Status::NotSaved);
    EXPECT_FALSE(result.duplicateKey);
    EXPECT_EQ(result.Message(), u"user field failure"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [Surname] = 'Before' AND [UserDefChar2] IS NULL"_s), 1)
        << "neither the rows nor the user fields are written";
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee2] WHERE [MedicalNotes] = 'Asthma'"_s), 0);

    // The same values saved again are written, the user fields with them: nothing of the
    // failed try is taken as stored.
    request.writeUserFields = [&](CTransaction&, long id) {
        Db().ExecuteSQL(u"UPDATE [Employee] SET [UserDefChar2] = 'kept' WHERE [empid] = ?"_s, {qlonglong(id)});
        return CResult{};
    };
    result = WriteEmployee(emp, emp2, request);
    EXPECT_TRUE(result.Saved());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [Surname] = 'During' AND [UserDefChar2] = 'kept'"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee2] WHERE [MedicalNotes] = 'Asthma'"_s), 1);

    // Without its second row the employee cannot be saved; nothing is written.
    Exec(u"DELETE FROM [Employee2]"_s);
    ASSERT_TRUE(LoadEmployee(1, emp, emp2, nullptr));
    request.writeUserFields = {};
    request.writePages = [&](CTransaction&, long) -> CResult {
        emp.m_Surname = u"After"_s;
        return {};
    };
    result = WriteEmployee(emp, emp2, request);
    EXPECT_EQ(result.status, EmployeeSaveResult::Status::NotSaved);
    EXPECT_FALSE(result.duplicateKey);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [Surname] = 'During'"_s), 1);
}

// Another user deletes the employee while his window is open: its save, whether it changed
// his row or only the rows of his pages, is refused in the program's words and writes nothing.
TEST_P(EmployeeStoreTest, AnEmployeeAnotherUserDeletedIsNotSaved)
{
    struct Case {
        const char* what;
        long id;
        std::function<void(CEmpSet&)> change;
    };
    const Case cases[] = {
        {"his surname changed", 1, [](CEmpSet& emp) { emp.m_Surname = u"After"_s; }},
        {"nothing of his own row changed", 2, [](CEmpSet&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddEmployee(c.id, u"Before"_s);
        Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (?)"_s, {qlonglong(c.id)});
        CEmpSet emp;
        CEmpSet2 emp2;
        ASSERT_TRUE(LoadEmployee(c.id, emp, emp2, nullptr));
        {
            CDatabase other;
            other.Open(Db().GetDataSourceName());
            other.ExecuteSQL(u"DELETE FROM [Employee2] WHERE [empid] = ?"_s, {qlonglong(c.id)});
            other.ExecuteSQL(u"DELETE FROM [Employee] WHERE [empid] = ?"_s, {qlonglong(c.id)});
        }
        EmployeeSaveRequest request;
        bool pagesWritten = false;
        request.writePages = [&](CTransaction&, long) -> CResult {
            pagesWritten = true;
            c.change(emp);
            return {};
        };
        const EmployeeSaveResult result = WriteEmployee(emp, emp2, request);
        EXPECT_FALSE(result.Saved());
        EXPECT_EQ(result.Message(), kEmployeeGoneMessage);
        EXPECT_FALSE(pagesWritten) << "nothing of his pages is written";
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = ?"_s, {qlonglong(c.id)}), 0);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee2] WHERE [empid] = ?"_s, {qlonglong(c.id)}), 0);
    }
}

// A deleted employee whose leaver line the payroll export has not sent yet keeps his id: a new
// employee saved from the window takes the next one, as the payroll import's starters do, so
// that the export never sends his leaver line for somebody else.
TEST_P(EmployeeStoreTest, ANewEmployeeSkipsTheIdOfADeletedEmployeeTheExportStillHolds)
{
    AddEmployee(1, u"First"_s);
    AddEmployee(2, u"Gone"_s);
    Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (2)"_s);
    Exec(u"INSERT INTO [PIEmployee] ([empid]) VALUES (1)"_s);
    Exec(u"INSERT INTO [PIEmployee] ([empid]) VALUES (2)"_s);
    const EmployeeDeleteResult deleted = DeleteEmployeeRecord(2);
    ASSERT_TRUE(deleted.Deleted()) << deleted.failedTable.toStdString() << ": " << deleted.error.toStdString();
    CEmpSet emp;
    CEmpSet2 emp2;
    ASSERT_TRUE(OpenEmployeeSetsForNew(emp, emp2));
    EmployeeSaveRequest request;
    request.newEmployee = true;
    const EmployeeSaveResult saved = WriteEmployee(emp, emp2, request);
    ASSERT_TRUE(saved.Saved()) << saved.error.toStdString();
    EXPECT_EQ(saved.empId, 3);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [PIEmployee] WHERE [empid] = 2"_s), 1) << "the leaver line still waits";
}

TEST_P(EmployeeStoreTest, TwoWritersTakeTheIdWhenTheySave)
{
    AddEmployee(1, u"First"_s);
    // Writer B opens its new-employee window first, on a connection of its own ...
    CDatabase other;
    other.Open(CAppDatabase::GetDataSourceName());
    CEmpSet empB(&other);
    CEmpSet2 emp2B(&other);
    ASSERT_TRUE(OpenEmployeeSetsForNew(empB, emp2B));
    // ... writer A saves first ...
    CEmpSet empA;
    CEmpSet2 emp2A;
    ASSERT_TRUE(OpenEmployeeSetsForNew(empA, emp2A));
    EmployeeSaveRequest request;
    request.newEmployee = true;
    const EmployeeSaveResult a = WriteEmployee(empA, emp2A, request);
    ASSERT_TRUE(a.Saved()) << a.error.toStdString();
    // ... so B's id is taken after A's.
    const EmployeeSaveResult b = WriteEmployee(empB, emp2B, request);
    ASSERT_TRUE(b.Saved()) << b.error.toStdString();
    EXPECT_EQ(a.empId, 2);
    EXPECT_EQ(b.empId, 3);
    empB.Close();
    emp2B.Close();
    other.Close();
}

TEST_P(EmployeeStoreTest, WritersSavingAtOnceGetDistinctIds)
{
    constexpr int kWriters = 3;
    constexpr int kEach = 8;
    const QString source = CAppDatabase::GetDataSourceName();
    struct Outcome {
        std::vector<long> ids;
        QString failure;
    };
    Outcome outcomes[kWriters];
    std::vector<std::thread> writers;
    for (Outcome& outcome : outcomes) {
        writers.emplace_back([&source, &outcome] {
            try {
                CDatabase db;
                db.Open(source);
                for (int i = 0; i < kEach; ++i) {
                    CEmpSet emp(&db);
                    CEmpSet2 emp2(&db);
                    QString error;
                    if (!OpenEmployeeSetsForNew(emp, emp2, &error)) {
                        outcome.failure = error;
                        return;
                    }
                    EmployeeSaveRequest request;
                    request.newEmployee = true;
                    const EmployeeSaveResult result = WriteEmployee(emp, emp2, request);
                    if (!result.Saved()) {
                        outcome.failure = result.error;
                        return;
                    }
                    outcome.ids.push_back(result.empId);
                }
            } catch (const CDBException& e) {
                outcome.failure = e.m_strError;
            }
        });
    }
    for (std::thread& t : writers)
        t.join();

    std::set<long> ids;
    for (const Outcome& outcome : outcomes) {
        EXPECT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
        ids.insert(outcome.ids.begin(), outcome.ids.end());
    }
    EXPECT_EQ(ids.size(), std::size_t(kWriters * kEach));
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), kWriters * kEach);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee2]"_s), kWriters * kEach);
}

TEST_P(EmployeeStoreTest, DeleteEmptiesEveryTableAndKeepsOthersReportsTo)
{
    AddEmployeeWithEverything(1);
    AddEmployeeWithEverything(2, /*reportsTo*/ 1);
    AddEmployee(3, u"Leaver"_s, 1, true);
    ASSERT_EQ(AllRowsOf(1), EveryRowCount());

    EXPECT_TRUE(HasReportingEmployees(1, true));
    EXPECT_TRUE(HasDiaryActions(1));
    EXPECT_EQ(DeleteEmployeeRecord(1).status, EmployeeDeleteResult::Status::DiaryActionsPending)
        << "the diary actions go only with the user's agreement";
    EXPECT_EQ(AllRowsOf(1), EveryRowCount());

    long documentsWhenClosed = -1;
    long qualificationsWhenClosed = -1;
    EmployeeDeleteRequest request;
    request.deleteDiaryActions = true;
    request.closeOpenDocument = [&] {
        documentsWhenClosed = Count(u"SELECT COUNT(*) FROM [EmployeeDocuments] WHERE [empid] = 1"_s);
        qualificationsWhenClosed = Count(u"SELECT COUNT(*) FROM [e-qualifications] WHERE [EmpID] = 1"_s);
    };
    const EmployeeDeleteResult result = DeleteEmployeeRecord(1, request);
    ASSERT_TRUE(result.Deleted()) << result.failedTable.toStdString() << ": " << result.error.toStdString();
    EXPECT_EQ(documentsWhenClosed, 1) << "the open document is closed before the documents go";
    EXPECT_EQ(qualificationsWhenClosed, 0);

    for (const DependentRow& row : DependentRows()) {
        EXPECT_EQ(RowsOf(row, 1), 0) << row.table.toStdString();
        EXPECT_EQ(RowsOf(row, 2), 1) << row.table.toStdString() << " of another employee";
    }
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = 1"_s), 0);
    EXPECT_EQ(Count(u"SELECT [ReportsTo] FROM [Employee] WHERE [empid] = 2"_s), 1) << "the reports-to link is left as it was";
    EXPECT_EQ(Count(u"SELECT [ReportsTo] FROM [Employee] WHERE [empid] = 3"_s), 1);
    EXPECT_EQ(Count(u"SELECT [EmpID] FROM [Applicant] WHERE [ApplicantID] = 101"_s), 0) << "the applicant's link is cleared";
    EXPECT_EQ(Count(u"SELECT [EmpID] FROM [Applicant] WHERE [ApplicantID] = 102"_s), 2);
}

// The delete reaches every table the program builds with an employee id column: read from
// the database itself, so a new history table left out of the cascade fails here.
TEST_P(EmployeeStoreTest, EveryTableWithAnEmployeeIdIsInTheDelete)
{
    // Tables holding an employee id that the cascade does not empty, and why.
    const std::map<QString, QString> handledOtherwise = {
        {u"employee"_s, u"the employee's own row, deleted last"_s},
        {u"employee2"_s, u"the employee's second row, deleted last"_s},
        {u"action_diary_personnel"_s, u"deleted first, and only when the user agrees"_s},
        {u"applicant"_s, u"the applicant the employee was made from stays; its link is cleared"_s},
        {u"piemployee"_s, u"the last payroll export's copy, which tells the next export who was deleted"_s},
        {u"piemployee2"_s, u"the last payroll export's copy"_s},
        {u"pie-payhist"_s, u"the last payroll export's copy"_s},
        {u"pie-jobs"_s, u"the last payroll export's copy"_s},
    };
    auto bare = [](QString name) { return name.remove(u'[').remove(u']').toLower(); };
    std::map<QString, QString> cascade; // table -> employee column
    for (const EmployeeCascadeTable& t : EmployeeCascadeTables())
        cascade.emplace(bare(t.table), bare(t.employeeColumn));
    std::set<QString> dependentRows;
    for (const DependentRow& row : DependentRows())
        dependentRows.insert(bare(row.table));

    const QSqlDatabase handle = Db().Handle();
    int found = 0;
    for (const QString& qualified : handle.tables(QSql::Tables)) {
        // PostgreSQL names the tables of every schema but the public one with their schema:
        // only the test database's own count.
        QString table = qualified;
        if (const qsizetype dot = qualified.indexOf(u'.'); dot >= 0) {
            if (qualified.left(dot) != Db().ScalarQuery(u"SELECT current_schema()"_s).toString())
                continue;
            table = qualified.mid(dot + 1);
        }
        const QSqlRecord columns = handle.record(qualified);
        for (int i = 0; i < columns.count(); ++i) {
            const QString column = columns.fieldName(i).toLower();
            if (column != u"empid"_s && column != u"employeeid"_s)
                continue;
            ++found;
            const QString name = table.toLower();
            if (handledOtherwise.contains(name))
                continue;
            const auto it = cascade.find(name);
            EXPECT_TRUE(it != cascade.end()) << "[" << table.toStdString() << "] holds employee ids and the delete leaves them";
            if (it != cascade.end()) {
                EXPECT_EQ(it->second, column) << table.toStdString();
            }
        }
    }
    EXPECT_GT(found, static_cast<int>(cascade.size())) << "the tables were read";
    // Every table of the cascade exists, and the delete test fills it.
    for (const auto& [table, column] : cascade) {
        EXPECT_TRUE(Db().TableExists(u'[' + table + u']')) << table.toStdString();
        EXPECT_TRUE(dependentRows.contains(table)) << table.toStdString() << " gets no row in the delete test";
    }
}

// A payroll import D line deletes the employee through the employee delete, as start-up
// installs it: all or nothing, and never one with diary actions nobody agreed to delete.
TEST_P(EmployeeStoreTest, PayrollImportDeleteLinesUseTheEmployeeDelete)
{
    TestProgramScope program;
    Session().SetUserInitials(u"ADMIN"_s);
    ASSERT_TRUE(Session().Profile().LoadForUser(u"ADMIN"_s));
    RegisterPayrollImportDelete();
    AddEmployeeWithEverything(1);
    AddEmployee(3, u"Leaver"_s, 1, true); // only a leaver reports to him
    Exec(u"UPDATE [Employee] SET [PayrollID] = 'P1', [IncludeInPayroll] = TRUE WHERE [empid] = 1"_s);
    CPayrollImportRun run(Db());
    run.ImportDeletedEmployee(u"P1"_s);
    EXPECT_EQ(AllRowsOf(1), EveryRowCount()) << "diary actions keep the employee";
    Exec(u"DELETE FROM [Action_Diary_Personnel] WHERE [EmpID] = 1"_s);
    run.ImportDeletedEmployee(u"P1"_s);
    run.ImportDeletedEmployee(u"P1"_s);

    EXPECT_EQ(run.Results(), (std::vector<int>{kImportNotDeleted, kImportApplied, kImportNoEmployee}));
    EXPECT_EQ(run.Details().front(), u"The employee has actions in the personnel action diary."_s) << "the audit says why";
    EXPECT_EQ(run.DeletedCount(), 1);
    EXPECT_EQ(run.DeletedReportedTo(), QStringList{u"1|Jo Full|"_s});
    EXPECT_EQ(AllRowsOf(1), 0);
    EXPECT_EQ(Count(u"SELECT [EmpID] FROM [Applicant] WHERE [ApplicantID] = 101"_s), 0) << "the applicant's link is cleared";
}

// PostgreSQL: a payroll import is part way, its starter written and not yet committed, when
// another user saves a new employee. The save does not wait for the import to end: it is
// written at once under a number above every one the import took (its starter's, and the rest
// of a block it took at its start, though unused), and both stand once the import commits.
// (SQLite's write transaction shuts every other writer out from its start.)
// A starter's N line under `payrollNumber`, as a payroll file gives it, read and imported by `run`.
void ImportStarterLine(CPayrollImportRun& run, const QString& payrollNumber)
{
    QStringList f(kPayrollImportFieldCount);
    f[0] = u"'Starter'"_s;
    f[1] = u"'Ann'"_s;
    f[12] = u"01/02/2020"_s;
    f[13] = u"N"_s;
    f[54] = u"01/02/2020"_s;
    f[56] = u"25000"_s;
    f[57] = u"'Monthly'"_s;
    f[59] = u"01/02/2020"_s;
    f[61] = u"'Clerk'"_s;
    const PayrollImportLine head = run.ReadLine(u"'N','"_s + payrollNumber + u"',"_s + f.join(u','), u"'"_s);
    ASSERT_EQ(head.code, kImportApplied);
    run.ImportNewEmployee(head.rest, head.payrollNumber, u"'"_s);
}

TEST_P(EmployeeStoreTest, ANewEmployeeIsSavedWhileAPayrollImportIsAddingStarters)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "the writes cannot overlap on SQLite";
    TestProgramScope program;
    ASSERT_NO_FATAL_FAILURE(StartImportingAsAdmin());
    // A save that waited for the import would give up here, long before the import ends.
    Db().ExecuteSQL(u"SET lock_timeout = 2000"_s);

    CDatabase importer;
    importer.Open(Db().GetDataSourceName());
    const struct {
        const char* name;
        int block; // the starters' ids the run takes at its start
    } ways[] = {{"each id taken alone", 0}, {"a block of three taken first", 3}};
    long employees = 1;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const QString payrollNumber = u"P%1"_s.arg(way.block);
        CPayrollImportRun run(importer, PayrollImportRights::OfSignedOnUser());
        run.TakeStarterIds(way.block);
        ASSERT_NO_FATAL_FAILURE(ImportStarterLine(run, payrollNumber));
        ASSERT_EQ(run.Results(), std::vector<int>{kImportApplied}) << run.LastError().toStdString();

        CEmpSet emp;
        CEmpSet2 emp2;
        ASSERT_TRUE(OpenEmployeeSetsForNew(emp, emp2));
        EmployeeSaveRequest request;
        request.newEmployee = true;
        request.writePages = [&](CTransaction&, long) -> CResult {
            emp.m_Surname = u"Newman"_s;
            return {};
        };
        const EmployeeSaveResult saved = WriteEmployee(emp, emp2, request);
        ASSERT_TRUE(saved.Saved()) << saved.error.toStdString();

        ASSERT_TRUE(run.Commit());
        employees += 2;
        const long starter = Count(u"SELECT [empid] FROM [Employee] WHERE [PayrollID] = ?"_s, {payrollNumber});
        EXPECT_GT(starter, 1);
        EXPECT_GT(saved.empId, starter + std::max(way.block - 1, 0)) << "the save's number is above those the import took";
        EXPECT_EQ(
            Count(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = ? AND [Surname] = 'Newman'"_s, {qlonglong(saved.empId)}), 1);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee]"_s), employees);
    }
}

// A block of new employee ids another user's run has taken and committed before it writes the
// rows (on PostgreSQL the payroll import takes its starters' ids so) is held as if stored: the
// next free number typed for a new employee is refused in the program's words, nothing written,
// and the run's starters are then all stored under their own ids, none refused. A number above
// the block is saved.
TEST_P(EmployeeStoreTest, ATypedIdAnImportHasTakenIsRefusedAndTheImportStoresItsStarters)
{
    TestProgramScope program;
    ASSERT_NO_FATAL_FAILURE(StartImportingAsAdmin());
    const auto save = [](long typed) { return SaveNewman(typed); };
    const auto expectRefused = [&](long typed) {
        const EmployeeSaveResult refused = save(typed);
        EXPECT_FALSE(refused.Saved());
        EXPECT_EQ(refused.Message(), kEmployeeIdHandedOutMessage.arg(typed));
        EXPECT_EQ(TypedEmployeeIdRefusal(typed), kEmployeeIdHandedOutMessage.arg(typed)) << "the Main page says so first";
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = ?"_s, {qlonglong(typed)}), 0);
    };

    CDatabase importer;
    if (GetParam() == TestBackend::Odbc)
        importer.OpenSqliteFile(Db().GetDatabaseFile());
    else
        importer.Open(Db().GetDataSourceName());
    // The block as the import takes it on PostgreSQL, on every backend: committed at once.
    long first = 0;
    {
        CTransaction taking(importer);
        ASSERT_TRUE(taking.IsActive());
        first = IdKey::Employee().NextHandedOut(importer, 2);
        ASSERT_TRUE(taking.Commit());
    }
    EXPECT_EQ(first, 2);
    expectRefused(2);
    expectRefused(3);
    const EmployeeSaveResult above = save(4);
    EXPECT_TRUE(above.Saved()) << above.error.toStdString();

    if (GetParam() != TestBackend::Postgres)
        return; // elsewhere the import's transaction shuts every other writer out from its start
    // The import itself, its block taken and committed before its lines are written.
    CPayrollImportRun run(importer, PayrollImportRights::OfSignedOnUser());
    run.TakeStarterIds(2);
    const long block = Count(u"SELECT [Highest] FROM [IdMark] WHERE [KeyName] = ?"_s, {IdKey::Employee().MarkName()}) - 1;
    EXPECT_EQ(block, 5);
    expectRefused(block);
    for (const QString& payrollNumber : {u"P1"_s, u"P2"_s}) {
        ASSERT_NO_FATAL_FAILURE(ImportStarterLine(run, payrollNumber));
        expectRefused(block + 1);
    }
    EXPECT_EQ(run.Results(), (std::vector<int>{kImportApplied, kImportApplied})) << run.LastError().toStdString();
    ASSERT_TRUE(run.Commit());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] IN (?, ?) AND [PayrollID] IN ('P1', 'P2')"_s,
                    {qlonglong(block), qlonglong(block + 1)}),
              2);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee2] WHERE [empid] IN (?, ?)"_s, {qlonglong(block), qlonglong(block + 1)}), 2);
    EXPECT_EQ(save(block).Message(), u"Record already exists."_s) << "a starter's id is his once stored";

    // Another program stores a starter's number while the import runs, past every check: the
    // line is refused and audited in the program's words, not the constraint's.
    CPayrollImportRun second(importer, PayrollImportRights::OfSignedOnUser());
    second.TakeStarterIds(1);
    const long taken = block + 2;
    Exec(u"INSERT INTO [Employee] ([empid], [Surname]) VALUES (?, 'Outsider')"_s, {qlonglong(taken)});
    ASSERT_NO_FATAL_FAILURE(ImportStarterLine(second, u"P9"_s));
    EXPECT_EQ(second.Results(), std::vector<int>{kImportWriteRefused});
    EXPECT_EQ(second.Details().value(0),
              u"The employee ID %1 given to this new employee was stored meanwhile by another user."_s.arg(taken));
    ASSERT_TRUE(second.Commit());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [PayrollID] = 'P9'"_s), 0);
}

// PostgreSQL: an id the payroll import handed to a starter it did not store (his line refused,
// the run cancelled, or the program running it killed) is refused to a typed new employee only
// while that run goes on; once it has ended the id is free to be typed again.
TEST_P(EmployeeStoreTest, AnIdAnImportHandedOutAndDidNotUseIsFreeOnceTheImportHasEnded)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "only on a server does the import hand its starters' ids out before it writes them";
    TestProgramScope program;
    ASSERT_NO_FATAL_FAILURE(StartImportingAsAdmin());
    Exec(u"UPDATE [Employee] SET [PayrollID] = 'P1' WHERE [empid] = 1"_s);
    const auto save = [](long typed) { return SaveNewman(typed); };
    const struct {
        const char* end;
        std::function<void(CDatabase& importer, CPayrollImportRun& run)> endRun;
    } cases[] = {
        {"the starter's line refused, the rest committed",
         [](CDatabase&, CPayrollImportRun& run) {
             ASSERT_NO_FATAL_FAILURE(ImportStarterLine(run, u"P1"_s));
             EXPECT_EQ(run.Results(), std::vector<int>{kImportPayrollNumberExists});
             EXPECT_TRUE(run.Commit());
         }},
        {"the run cancelled", [](CDatabase&, CPayrollImportRun& run) { run.Cancel(); }},
        {"the program running it killed",
         [this](CDatabase& importer, CPayrollImportRun&) {
             Db().ExecuteSQL(u"SELECT pg_terminate_backend(?)"_s, {importer.ScalarQuery(u"SELECT pg_backend_pid()"_s)});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        CDatabase importer;
        importer.Open(Db().GetDataSourceName());
        auto run = std::make_unique<CPayrollImportRun>(importer, PayrollImportRights::OfSignedOnUser());
        run->TakeStarterIds(1);
        const long handed = Count(u"SELECT [Highest] FROM [IdMark] WHERE [KeyName] = ?"_s, {IdKey::Employee().MarkName()});
        const EmployeeSaveResult refused = save(handed);
        EXPECT_EQ(refused.Message(), kEmployeeIdHandedOutMessage.arg(handed)) << "held while the run goes on";
        c.endRun(importer, *run);
        run.reset();
        EXPECT_EQ(TypedEmployeeIdRefusal(handed), QString());
        const EmployeeSaveResult saved = save(handed);
        EXPECT_TRUE(saved.Saved()) << saved.error.toStdString();
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = ? AND [Surname] = 'Newman'"_s, {qlonglong(handed)}), 1);
    }
}

// Another user's long write holds what the employee's save needs past the wait (on SQLite the
// file, on PostgreSQL the new ids' lock, as an import taking its starters' ids holds it): the
// save is refused in the program's own words (not SQLite's "database is locked" nor the
// server's "canceling statement due to lock timeout"), nothing written, and goes through once
// the other write has ended.
TEST_P(EmployeeStoreTest, ASaveWhileAnotherUsersLongWriteHoldsItIsRefusedInWords)
{
    const bool postgres = GetParam() == TestBackend::Postgres;
    const auto save = [] { return SaveNewman(); };
    CDatabase other;
    if (postgres) {
        other.Open(Db().GetDataSourceName());
        ASSERT_TRUE(other.BeginTrans());
        IdKey::Employee().Lock(other);
    } else {
        other.OpenSqliteFile(Db().GetDatabaseFile());
        ASSERT_TRUE(other.BeginTrans());
        other.ExecuteSQL(u"INSERT INTO [v-dept] ([DeptCode]) VALUES ('LONG')"_s);
    }
    // The program's wait, shortened.
    const QString wait = postgres ? u"SET lock_timeout = %1"_s : u"PRAGMA busy_timeout = %1"_s;
    Db().ExecuteSQL(wait.arg(100));
    const EmployeeSaveResult refused = save();
    Db().ExecuteSQL(wait.arg(kLockTimeoutMs));
    EXPECT_FALSE(refused.Saved());
    EXPECT_EQ(refused.Message(), kSqliteBusySentence);
    ASSERT_TRUE(other.CommitTrans());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee]"_s), 0);
    const EmployeeSaveResult saved = save();
    EXPECT_TRUE(saved.Saved()) << saved.error.toStdString();
}

// A D line deletes only an employee the user may see, and only with the profile's right to
// delete employees: one of another department is not found, and neither is deleted.
TEST_P(EmployeeStoreTest, PayrollImportDeleteLinesKeepToTheUsersRights)
{
    TestProgramScope program;
    RegisterPayrollImportDelete();
    const auto addPayrollEmployee = [this](long id, const QString& dept) {
        AddEmployee(id, u"Staff"_s);
        Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (?)"_s, {qlonglong(id)});
        Exec(u"UPDATE [Employee] SET [PayrollID] = ?, [IncludeInPayroll] = TRUE, [DeptCode] = ?, [SecLevel] = 0 "
             "WHERE [empid] = ?"_s,
             {u"P%1"_s.arg(id), dept, qlonglong(id)});
    };
    addPayrollEmployee(1, u"D1"_s);
    addPayrollEmployee(2, u"D2"_s);
    const struct {
        const char* user;
        bool deleteRefused;
        std::vector<int> results;
        long left; // employees still there
    } cases[] = {
        {"NODEL", true, {kImportNotAllowed, kImportNoEmployee}, 2},
        {"DONE", false, {kImportApplied, kImportNoEmployee}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        const QString initials = QString::fromLatin1(c.user);
        AddRestrictedUser(initials, 0, {{u"D1"_s, u"<<ALL>>"_s}},
                          [&c](CProfileSet& profile) { profile.SetFlag("DeleteEmployee", c.deleteRefused); });
        Session().SetUserInitials(initials);
        ASSERT_TRUE(Session().Profile().LoadForUser(initials));
        CPayrollImportRun run(Db());
        run.ImportDeletedEmployee(u"P1"_s);
        run.ImportDeletedEmployee(u"P2"_s);
        EXPECT_EQ(run.Results(), c.results);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee]"_s), c.left);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = 2"_s), 1) << "the hidden employee stays";
    }
}

// Another user's holiday save holds the employee, as every save of one of his records locks
// him first, and writes a holiday. The delete waits for that save (neither waits for the other
// for ever), then takes its holiday with the rest: nothing of his is left behind.
TEST_P(EmployeeStoreTest, ADeleteWaitsForASaveThatHoldsTheEmployeeAndLeavesNothingOfHis)
{
    if (Db().Dialect().Backend() != SqlBackend::PostgreSQL)
        GTEST_SKIP() << "PostgreSQL's sessions say what they wait for; SQLite's writers wait for the whole file";
    AddEmployeeWithEverything(1);
    HeldWrite save(Db().GetDataSourceName(),
                   {{u"SELECT [empid] FROM [Employee] WHERE [empid] = 1 FOR UPDATE"_s, {}},
                    {u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [Taken]) "
                     "VALUES (1, 'STD', '2024', '2024-06-03', 1)"_s,
                     {}}});
    EmployeeDeleteRequest request;
    request.deleteDiaryActions = true;
    EmployeeDeleteResult result;
    EXPECT_TRUE(save.While([&] { result = DeleteEmployeeRecord(1, request); })) << "the delete waited for the save";
    EXPECT_TRUE(save.failure.isEmpty()) << save.failure.toStdString();
    EXPECT_TRUE(result.Deleted()) << result.error.toStdString();
    EXPECT_EQ(AllRowsOf(1), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-hols] WHERE [empid] = 1"_s), 0) << "the holiday saved meanwhile went with him";
}

// An employee deleted meanwhile by another user is not deleted again: the delete says he is gone.
TEST_P(EmployeeStoreTest, ADeleteOfAnEmployeeAlreadyGoneSaysSo)
{
    EmployeeDeleteRequest request;
    request.deleteDiaryActions = true;
    const EmployeeDeleteResult result = DeleteEmployeeRecord(1, request);
    EXPECT_FALSE(result.Deleted());
    EXPECT_EQ(result.error, kEmployeeGoneMessage);
}

TEST_P(EmployeeStoreTest, DeleteEmptiesTheTablesInOrderThroughTheirOwnDeletes)
{
    AddEmployeeWithEverything(1);
    QStringList order;
    for (const EmployeeCascadeTable& t : EmployeeCascadeTables()) {
        const QString table = t.table;
        const QString column = t.employeeColumn;
        SetEmployeeRowsDeleter(table, [&order, table, column](CTransaction& transaction, long empId) {
            order << table;
            // The rows go all the same: the database keeps none of an employee it no longer holds.
            transaction.Db().ExecuteSQL(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(table, column), {qlonglong(empId)});
            return CResult();
        });
    }
    EmployeeDeleteRequest request;
    request.deleteDiaryActions = true;
    request.closeOpenDocument = [&order] { order << u"(close document)"_s; };
    ASSERT_TRUE(DeleteEmployeeRecord(1, request).Deleted());
    // Every table through its own delete, in the cascade's order; the open document is
    // closed just before the documents go.
    QStringList expected;
    for (const EmployeeCascadeTable& t : EmployeeCascadeTables()) {
        if (t.table == u"[EmployeeDocuments]"_s)
            expected << u"(close document)"_s;
        expected << t.table;
    }
    ASSERT_TRUE(expected.contains(u"(close document)"_s));
    EXPECT_EQ(order, expected);
}

// Each history set deletes the one employee's rows inside the caller's transaction, and a
// failure carries the driver's text.
TEST_P(EmployeeStoreTest, EmployeeRowsAreDeletedOrTheFailureReported)
{
    AddEmployee(5, u"Five"_s);
    AddEmployee(6, u"Six"_s);
    Exec(QStringLiteral(
        "INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (5, '2001-01-01', 'A'), (6, '2001-01-01', 'A')"));
    Exec(QStringLiteral("INSERT INTO [e-Notes] ([NoteID], [empid]) VALUES (1, 5), (2, 6)"));
    Exec(QStringLiteral("INSERT INTO [e-qualifications] ([EmpID], [QualCode]) VALUES (5, 'X'), (6, 'Y')"));
    EXPECT_TRUE(CJobSet::HasJobs(5));
    {
        CTransaction transaction(Db());
        EXPECT_TRUE(CJobSet::DeleteForEmployee(transaction, 5).IsOk());
        EXPECT_TRUE(CNotesSet::DeleteForEmployee(transaction, 5).IsOk());
        EXPECT_TRUE(CQualificationSet::DeleteForEmployee(transaction, 5).IsOk());
        EXPECT_TRUE(transaction.Commit().IsOk());
    }
    EXPECT_FALSE(CJobSet::HasJobs(5));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [e-jobs]")) + Count(QStringLiteral("SELECT COUNT(*) FROM [e-Notes]"))
                  + Count(QStringLiteral("SELECT COUNT(*) FROM [e-qualifications]")),
              3);

    Exec(QStringLiteral("DROP TABLE [e-Notes]"));
    CTransaction transaction(Db());
    const CResult failed = CNotesSet::DeleteForEmployee(transaction, 6);
    EXPECT_FALSE(failed.IsOk());
    EXPECT_FALSE(failed.Text().isEmpty());
}

TEST_P(EmployeeStoreTest, AFailureMidwayUndoesTheWholeDelete)
{
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        QString failedTable;
    };
    const Case cases[] = {
        {"an area's own delete fails",
         [] {
             SetEmployeeRowsDeleter(u"[e-training]"_s,
                                    [](CTransaction&, long) { return CResult::Failure(u"training rows locked"_s); });
         },
         u"[e-training]"_s},
        {"a late table cannot be written", [this] { Exec(u"DROP TABLE [DelegatePlace_Cost]"_s); }, u"[DelegatePlace_Cost]"_s},
        {"the second employee row is missing", [this] { Exec(u"DELETE FROM [Employee2] WHERE [empid] = 1"_s); },
         u"[Employee2]"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        AddEmployeeWithEverything(1);
        c.breakIt();
        const long before = AllRowsOf(1);
        EmployeeDeleteRequest request;
        request.deleteDiaryActions = true;
        const EmployeeDeleteResult result = DeleteEmployeeRecord(1, request);
        EXPECT_EQ(result.status, EmployeeDeleteResult::Status::Failed);
        EXPECT_EQ(result.failedTable, c.failedTable);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(AllRowsOf(1), before) << "nothing of the employee is deleted";
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Applicant] WHERE [EmpID] = 1"_s), 1);
    }
}

TEST_P(EmployeeStoreTest, ReportingEmployeesWithAndWithoutLeavers)
{
    AddEmployee(1, u"Boss"_s);
    AddEmployee(2, u"Staff"_s, 1, true);
    AddEmployee(3, u"Other"_s, 2);
    struct Case {
        long id;
        bool includeLeavers;
        bool expected;
    };
    const Case cases[] = {{1, true, true}, {1, false, false}, {2, false, true}, {3, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(HasReportingEmployees(c.id, c.includeLeavers), c.expected) << c.id << ' ' << c.includeLeavers;
}

TEST(EmployeeMessages, TextsOfTheDeleteQuestions)
{
    EXPECT_EQ(ConfirmDeleteEmployeeQuestion(u"Ann"_s, u"Lee"_s),
              u"Are you sure you want to permanently delete employee - Ann Lee"_s);
    EXPECT_EQ(LoadString(IDS_DELEGATE_PLACE_OPEN),
              u"Unable to delete this employee.  There is a Delegate Place window open for this employee."_s);
    EXPECT_EQ(LoadString(IDS_EMPLOYEE_REPORTED_TO),
              u"This employee is reported to by at least one other employee.  The Global 'Reports To' Update should be used to "
              "re-assign any such employees."_s);
    EXPECT_EQ(kDiaryActionsQuestion,
              u"This employee has outstanding actions in the diary that will need to be deleted first. "
              "Do you wish to delete them now?"_s);
}

KESTRO_ALL_BACKENDS(EmployeeStoreTest);

} // namespace
