/*
 * Checks how one SQL text is rewritten for SQLite and for PostgreSQL, how date texts change
 * between their stored and held forms, and which column type a schema type becomes. The SQL and
 * date tests are driven by tables, and each row is traced by its own text, so a failure names its
 * row. Results are compared as whole strings, so a changed blank or letter case fails too.
 */
#include "platform/db/SqlDialect.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* sql;
    const char* sqlite;
    const char* postgres;
};

// Brackets stay for SQLite but become lower-case double-quoted names for PostgreSQL, which folds
// unquoted names to lower case and matches quoted ones exactly. PostgreSQL also treats a backslash
// in LIKE as an escape by default and SQLite does not, so ESCAPE '' is added there unless the
// statement brings its own. Text inside single quotes passes untouched, even where it looks like a
// bracketed name or a date.
const Case kCases[] = {
    {"date literal", "SELECT 1 WHERE d = #2005-03-07#", "SELECT 1 WHERE d = '2005-03-07'", "SELECT 1 WHERE d = '2005-03-07'"},
    {"midnight time is the same date", "d >= #2005-03-07 00:00:00#", "d >= '2005-03-07'", "d >= '2005-03-07'"},
    {"zero date", "d = #1899-12-30 00:00:00# OR d = #1899-12-30#", "d = '1899-12-30' OR d = '1899-12-30'",
     "d = '1899-12-30' OR d = '1899-12-30'"},
    {"time kept", "d < #2005-03-07 13:45:10#", "d < '2005-03-07 13:45:10'", "d < '2005-03-07 13:45:10'"},
    {"single-digit month and day", "d = #2005-3-7#", "d = '2005-03-07'", "d = '2005-03-07'"},
    {"hash that is no date", "SELECT '#' || x FROM t WHERE a # b", "SELECT '#' || x FROM t WHERE a # b",
     "SELECT '#' || x FROM t WHERE a # b"},
    {"brackets", "SELECT [e-jobs].[EmpID] FROM [e-jobs]", "SELECT [e-jobs].[EmpID] FROM [e-jobs]",
     "SELECT \"e-jobs\".\"empid\" FROM \"e-jobs\""},
    {"bracketed name with a blank", "SELECT [Middle Names] FROM [Employee]", "SELECT [Middle Names] FROM [Employee]",
     "SELECT \"middle names\" FROM \"employee\""},
    {"quotes protect their text", "WHERE n = 'O''Brien [x] #2005-01-01#'", "WHERE n = 'O''Brien [x] #2005-01-01#'",
     "WHERE n = 'O''Brien [x] #2005-01-01#'"},
    {"booleans pass", "WHERE [Left] = FALSE AND [InUse] = TRUE", "WHERE [Left] = FALSE AND [InUse] = TRUE",
     "WHERE \"left\" = FALSE AND \"inuse\" = TRUE"},
    {"like pattern", "WHERE [Surname] LIKE 'Sm%th_'", "WHERE [Surname] LIKE 'Sm%th_'",
     "WHERE \"surname\" LIKE 'Sm%th_' ESCAPE ''"},
    {"like with a quote and a backslash", "WHERE x LIKE 'O''B\\%'", "WHERE x LIKE 'O''B\\%'", "WHERE x LIKE 'O''B\\%' ESCAPE ''"},
    {"like with a parameter", "WHERE x like ? AND y = 1", "WHERE x like ? AND y = 1", "WHERE x like ? ESCAPE '' AND y = 1"},
    {"like with its own escape", "WHERE x LIKE 'a!%' ESCAPE '!'", "WHERE x LIKE 'a!%' ESCAPE '!'",
     "WHERE x LIKE 'a!%' ESCAPE '!'"},
    {"a word containing like", "SELECT likely FROM t", "SELECT likely FROM t", "SELECT likely FROM t"},
};

} // namespace

TEST(SqlDialect, TranslatesForEachBackend)
{
    const SqlDialect sqlite(SqlBackend::SQLite);
    const SqlDialect postgres(SqlBackend::PostgreSQL);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sqlite.Translate(QString::fromUtf8(c.sql)).toStdString(), c.sqlite);
        EXPECT_EQ(postgres.Translate(QString::fromUtf8(c.sql)).toStdString(), c.postgres);
    }
}

TEST(DbDate, StoredAndHeldForms)
{
    // The way back need not restore the input: "1899-12-30" is stored as it is but held as an
    // empty text, and a plain date gains 00:00:00 when held. "07/03/2005" passes both ways
    // unchanged, while "2005-02-30" gains a time although no such day exists.
    struct {
        const char* text;
        const char* stored;
        const char* member;
    } cases[] = {
        {"2005-03-07 00:00:00", "2005-03-07", "2005-03-07 00:00:00"},
        {"2005-03-07", "2005-03-07", "2005-03-07 00:00:00"},
        {"2005-03-07T08:30:00", "2005-03-07 08:30:00", "2005-03-07 08:30:00"},
        {"2005-03-07 08:30:00.000", "2005-03-07 08:30:00", "2005-03-07 08:30:00"},
        {"1899-12-30 00:00:00", "1899-12-30", ""},
        {"1899-12-30", "1899-12-30", ""},
        {"", "", ""},
        {"07/03/2005", "07/03/2005", "07/03/2005"},
        {"2005-02-30", "2005-02-30", "2005-02-30 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DbDate::ToStored(QString::fromUtf8(c.text)).toStdString(), c.stored);
        // The input here is the stored column, not the first one, so the row follows a value out
        // to the database and back.
        EXPECT_EQ(DbDate::ToMember(QString::fromUtf8(c.stored)).toStdString(), c.member);
    }
    EXPECT_TRUE(DbDate::IsZeroDate(QStringLiteral("1899-12-30 00:00:00")));
    // The day alone does not make a zero date; a time other than midnight makes it a real value.
    EXPECT_FALSE(DbDate::IsZeroDate(QStringLiteral("1899-12-30 10:00:00")));
}

TEST(SqlDialect, MapsSchemaTypes)
{
    const SqlDialect sqlite(SqlBackend::SQLite);
    const SqlDialect postgres(SqlBackend::PostgreSQL);
    EXPECT_EQ(sqlite.ColumnType(QStringLiteral("TEXT")), QStringLiteral("TEXT COLLATE NOCASE"));
    EXPECT_EQ(postgres.ColumnType(QStringLiteral("MEMO")), QStringLiteral("CITEXT"));
    EXPECT_EQ(postgres.ColumnType(QStringLiteral("BOOL")), QStringLiteral("BOOLEAN"));
    EXPECT_EQ(sqlite.ColumnType(QStringLiteral("DATE")), QStringLiteral("TEXT"));
    // A type name the mapping does not know gives an empty text.
    EXPECT_TRUE(sqlite.ColumnType(QStringLiteral("VARCHAR")).isEmpty());
}
