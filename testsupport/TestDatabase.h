#pragma once

#include "framework/CommonTexts.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "session/DeptLoc.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The backends the database tests run on.
enum class TestBackend { Sqlite, Odbc, Postgres };
std::string BackendName(const testing::TestParamInfo<TestBackend>& info);
std::vector<TestBackend> AllBackends();

// A fresh database with the whole schema for one test, behind the program's shared
// connections. SQLite is a temporary file; ODBC is SQLite through unixODBC's driver;
// PostgreSQL is a schema of its own on the server that KESTRO_TEST_PG names.
class TestDatabase {
public:
    explicit TestDatabase(TestBackend backend, bool withSchema = true);
    ~TestDatabase();

    // The first shared connection.
    CDatabase& Db();
    TestBackend Backend() const { return m_backend; }
    // Skips the test when the backend is not configured here (fails when KESTRO_TEST_ALL_BACKENDS is set)
    // or when KESTRO_TEST_SQLITE_ONLY limits the run to SQLite.
    static bool Available(TestBackend backend, std::string* why);

    // Writes the ODBC data source that the ODBC tests use (once per test program).
    static void PrepareOdbc(const QString& folder);

private:
    TestBackend m_backend;
    QString m_path;
    QString m_schema;
};

// While it lives, `db` stores rows whose owner is not stored, as an older program's database
// holds them (before the database checked a row's owner): for tests of what such rows meet.
class OwnerChecksOff {
public:
    explicit OwnerChecksOff(CDatabase& db);
    ~OwnerChecksOff();
    OwnerChecksOff(const OwnerChecksOff&) = delete;
    OwnerChecksOff& operator=(const OwnerChecksOff&) = delete;

private:
    CDatabase& m_db;
};

// A file of plain text named `name` in `folder`, where a database is expected; its path.
QString WriteTextInsteadOfDatabase(const QString& folder, const QString& name);

// Stands in for the user at every message box: records each text and gives scripted answers
// (IDOK, or the next queued answer). What it records lives as long as the responder it
// installed: a message that reaches that responder after the object has gone (it was put back
// by a responder made after it and ended out of order, or kept by a window that outlived the
// test) is handed to the responder that stood before it, in the end the test main's, which
// fails the running test and answers; the program goes on with the next test.
// `messages = {}` starts the record and the answers afresh; the responder stays this one's.
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(ScriptedMessages&& other) noexcept;
    void Answer(int answer) { m_script->answers.push_back(answer); }
    const QStringList& Texts() const { return m_script->texts; }
    const std::vector<unsigned>& Types() const { return m_script->types; }

    struct Script {
        QStringList texts;
        std::vector<unsigned> types;
        std::deque<int> answers;
        MessageResponder previous;
        bool ended = false;
    };

private:
    std::shared_ptr<Script> m_script;
};

// Records each message shown while `db` has a transaction open (none may be: every other
// user's save waits while the box is open) and hands it on to the responder installed before
// it, a `ScriptedMessages` made first. `onShown`, when given, runs first for every message:
// another user acting while a question shows.
class MessagesInTransaction {
public:
    explicit MessagesInTransaction(CDatabase& db, std::function<void(const QString&)> onShown = {});
    ~MessagesInTransaction();
    MessagesInTransaction(const MessagesInTransaction&) = delete;
    MessagesInTransaction& operator=(const MessagesInTransaction&) = delete;
    const QStringList& Texts() const { return m_texts; }

private:
    QStringList m_texts;
    MessageResponder m_previous;
};

class CProfileSet;

// Stores, unless stored, each owner that a row of `table` naming `ownerIds` belongs to, by the
// references the schema declares for `table` (an owner named by one column, e.g. the employee
// of a job): the database keeps no row whose owner it does not hold.
void StoreOwnersOf(CDatabase& db, const QString& table, const QVariantList& ownerIds);

struct SchemaForeignKey;
struct SchemaTableDefinition;
// A row's values by column name in lower case.
using ColumnValues = QMap<QString, QVariant>;

// The values of a row of `table`: those given, and a filler of the column's type in every other
// column that is a key, is required or names an owner.
ColumnValues RowValuesOf(const SchemaTableDefinition& table, const ColumnValues& given);

// The values of the owner `key` names, as a row with `row`'s values names it.
ColumnValues OwnerValuesOf(const SchemaForeignKey& key, const ColumnValues& row);

// Stores, unless stored, the owners a row of `table` with `row`'s values names, and their own
// owners in turn (a delegate place's cost: its place, the place's course and employee), each
// with a filler in its other required columns; all but the reference named `exceptConstraint`
// and those that name every column it names (which would store its owner as theirs).
void StoreOwnersOf(CDatabase& db, const QString& table, const ColumnValues& row, const QString& exceptConstraint = {});

// Stores a row of `table` with `values`.
void InsertRow(CDatabase& db, const QString& table, const ColumnValues& values);

// How many rows name employee `empId` in the tables of the schema besides his own two
// ([Employee], [Employee2]): what any dialog may have written for him.
int RowsNamingEmployee(CDatabase& db, long empId);

// How many rows of `table` hold `values`.
long long CountRows(CDatabase& db, const QString& table, const ColumnValues& values);

// A gtest fixture over every backend.
class DatabaseTest : public testing::TestWithParam<TestBackend> {
protected:
    void SetUp() override;
    void TearDown() override;
    CDatabase& Db() { return m_db->Db(); }
    // The rows `sql` finds, each its cells joined by '|' (a truth value as 0 or 1): what the
    // program stored, to compare as text.
    QStringList Stored(const QString& sql, const QVariantList& values = {});

    // A profile with every page shown and every right clear, then `flags` applied.
    void AddProfile(const QString& code, const QString& description, const std::function<void(CProfileSet&)>& flags = {});
    // A user of `profile` at security level `level` with a password (empty: none at all)
    // who may see the department and location pairs of `rows`.
    void AddUser(const QString& initials, const QString& name, const QString& password, const QString& profile, int level,
                 const std::vector<CAccessRow>& rows = {{kAllCode, kAllCode}});
    void AddAccess(const QString& initials, const QString& dept, const QString& loc);
    // A user without a password of a profile of their own (named P<initials>, every page
    // shown, `flags` applied) who may see only `rows`: the restricted user of access tests.
    void AddRestrictedUser(const QString& initials, int level, const std::vector<CAccessRow>& rows,
                           const std::function<void(CProfileSet&)>& flags = {});
    std::unique_ptr<TestDatabase> m_db;
};

#define KESTRO_ALL_BACKENDS(Suite) INSTANTIATE_TEST_SUITE_P(Backends, Suite, testing::ValuesIn(AllBackends()), BackendName)
