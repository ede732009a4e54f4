// LIKE on the program's SQLite connections: case folded in every alphabet, "%" and "_"
// over whole characters, the escape character, and text that is not valid UTF-8.

#include "platform/db/Database.h"
#include "platform/db/SqliteReader.h"
#include "platform/db/TypedLike.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The texts are byte arrays rather than strings so that a case can hold bytes that are not valid
// UTF-8. An array made from "" is empty but not null, so it is bound as empty text and not as
// NULL.
struct LikeCase {
    const char* what;
    QByteArray text;
    QByteArray pattern;
    bool escaped; // with ESCAPE '!'
    // Compared with what Like returns, so a NULL result (-1) fails a case that expects 0.
    int matches;
};

// Where a hex escape comes before a letter such as "b", the literal is split in two, since the
// compiler would otherwise read the letter as another hex digit. In "aXbYbZc" against "a%b%c" the
// second run has to take in "YbZ": ending it at an earlier letter leaves text that "c" does not
// match.
const LikeCase kLikeCases[] = {
    {"a prefix in another case", "Williams12", "wil%", false, 1},
    {"not a prefix", "Jones", "wil%", false, 0},
    {"a whole text", "Smith", "SMITH", false, 1},
    {"shorter than the pattern", "Smi", "smith", false, 0},
    {"longer than the pattern", "Smithe", "smith", false, 0},
    {"accented letters fold", "\xc3\x89t\xc3\xa9", "\xc3\xa9T\xc3\x89", false, 1},
    {"an accent is no case", "ete", "\xc3\xa9t\xc3\xa9", false, 0},
    {"Greek", "\xce\xa3\xce\x91\xce\xa3", "\xcf\x83\xce\xb1%", false, 1},
    {"one character of two bytes", "\xc3\xa9t\xc3\xa9", "_t_", false, 1},
    {"one character of four bytes", "x\xf0\x9f\x98\x80y", "x_y", false, 1},
    {"a run in the middle, taken back", "aXbYbZc", "a%b%c", false, 1},
    {"a run that cannot end", "aXbYbZd", "a%b%c", false, 0},
    {"runs only", "anything", "%%", false, 1},
    {"a run on empty text", "", "%", false, 1},
    {"an empty pattern", "", "", false, 1},
    {"an empty pattern on text", "a", "", false, 0},
    {"a run then one character", "ab", "%_", false, 1},
    {"the last characters", "O'Neil3", "%neil_", false, 1},
    {"an escaped run", "50%", "50!%", true, 1},
    {"an escaped run is no run", "500", "50!%", true, 0},
    {"an escaped wildcard", "a_b", "a!_b", true, 1},
    {"an escaped wildcard is no wildcard", "axb", "a!_b", true, 0},
    {"the escape itself", "hi!", "hi!!", true, 1},
    {"an escaped run then a run", "%x", "!%%", true, 1},
    {"the escape unescaped is no wildcard", "hi!", "hi!", false, 1},
    {"a byte that starts no character",
     "a\xff"
     "b",
     "A_B", false, 1},
    {"a cut-off character", "ab\xc3", "ab%", false, 1},
};

// A program connection on a new file, as the program opens one.
class SqliteLikeTest : public testing::Test {
protected:
    // Runs before each test on a fixture of its own, so every test starts with an empty database
    // and two of them can each create a table t.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db.OpenSqliteFile(m_dir.filePath(u"like.sqlite"_s));
    }

    // `text` LIKE `pattern` with the bytes as given, valid UTF-8 or not: 1, 0, or -1 for NULL
    // (a null array binds NULL).
    int Like(const QByteArray& text, const QByteArray& pattern, bool escaped)
    {
        // The text goes through SQLite's own interface because a QString could not carry invalid
        // UTF-8 bytes unchanged.
        sqlite3* lite = SqliteHandleOf(m_db.Handle());
        // EXPECT and not ASSERT, here and below: a fatal assertion returns without a value, which
        // a function returning int cannot do.
        EXPECT_NE(lite, nullptr);
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(lite, escaped ? "SELECT ? LIKE ? ESCAPE '!'" : "SELECT ? LIKE ?", -1, &stmt, nullptr),
                  SQLITE_OK);
        int i = 0;
        for (const QByteArray& value : {text, pattern}) {
            // SQLite numbers its parameters from 1, so the count goes up before the bind: text is
            // 1, pattern is 2.
            ++i;
            if (value.isNull())
                sqlite3_bind_null(stmt, i);
            else
                sqlite3_bind_text(stmt, i, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        // A SELECT without a table gives exactly one row, so a single step reaches the answer.
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        // The type is asked first because sqlite3_column_int turns NULL into 0, which would look
        // like "no match".
        const int result = sqlite3_column_type(stmt, 0) == SQLITE_NULL ? -1 : sqlite3_column_int(stmt, 0);
        // The result has been copied out by now; the column can't be read after this. A statement
        // left unfinalized would hold the connection open.
        sqlite3_finalize(stmt);
        return result;
    }

    // Declared before the database, so it is destroyed after it: the connection goes before the
    // directory with its file is removed.
    QTemporaryDir m_dir;
    CDatabase m_db;
};

TEST_F(SqliteLikeTest, MatchesByWholeCharactersWithoutRegardToCase)
{
    for (const LikeCase& c : kLikeCases)
        EXPECT_EQ(Like(c.text, c.pattern, c.escaped), c.matches) << c.what;
}

// Rows of one statement against one pattern, as a search runs it: each row is matched on its
// own, whatever the rows before it were.
TEST_F(SqliteLikeTest, EachRowOfAStatementIsMatchedOnItsOwn)
{
    m_db.ExecuteSQL(u"CREATE TABLE t (n INTEGER, s TEXT)"_s);
    // The position of a text is its n, which the expected lists below name. The null string at 3
    // is stored as NULL and is in none of them.
    const QStringList texts = {u"Wilson"_s, u"wILLIAMS"_s, u"Walker"_s, QString(), u"Wi"_s, u"WIL"_s, u"\u00c9wil"_s};
    for (int i = 0; i < texts.size(); ++i)
        m_db.ExecuteSQL(u"INSERT INTO t VALUES (?, ?)"_s, {i, texts[i].isNull() ? QVariant() : QVariant(texts[i])});
    QSqlQuery q(m_db.Handle());
    // For "w_l%" the "_" takes the "i" of Wilson, wILLIAMS and WIL and the "a" of Walker, giving
    // 0, 1, 2 and 5; "Wi" ends before the "l".
    for (const auto& [pattern, expected] : {std::pair{u"wil%"_s, QList<int>{0, 1, 5}}, std::pair{u"%wil"_s, QList<int>{5, 6}},
                                            std::pair{u"w_l%"_s, QList<int>{0, 1, 2, 5}}}) {
        ASSERT_TRUE(q.prepare(u"SELECT n FROM t WHERE s LIKE ? ESCAPE '!' ORDER BY n"_s));
        q.addBindValue(pattern);
        ASSERT_TRUE(q.exec());
        QList<int> found;
        while (q.next())
            found << q.value(0).toInt();
        EXPECT_EQ(found, expected) << pattern.toStdString();
    }
}

// The range a prefix search adds for the index keeps every row its LIKE finds, in every
// alphabet, with wildcards, escaped characters and bytes that start no character; and the
// database looks the range up in the column's index instead of reading the table.
TEST_F(SqliteLikeTest, APrefixRangeKeepsEveryRowTheLikeFindsAndUsesTheIndex)
{
    // NOCASE folds only the ASCII letters, while the LIKE tested here folds the others too. In the
    // index "É" and "é" therefore stand apart, and a range for "ét" has to take in both "Été" (10)
    // and "éTAGE" (11).
    m_db.ExecuteSQL(u"CREATE TABLE t (n INTEGER PRIMARY KEY, s TEXT COLLATE NOCASE)"_s);
    m_db.ExecuteSQL(u"CREATE INDEX ix_t_s ON t (s)"_s);
    const QList<QByteArray> texts = {"Smith",
                                     "SMYTHE",
                                     "smalley",
                                     "Sm",
                                     "S",
                                     "Sn",
                                     "Sma\xc3\xafl",
                                     "sM_x",
                                     "Sm%y",
                                     "Sm!z",
                                     "\xc3\x89t\xc3\xa9",
                                     "\xc3\xa9TAGE",
                                     "\xc3\x89u",
                                     "\xce\xa3\xce\x91\xce\xa3",
                                     "\xcf\x83\xce\xb1x",
                                     "a\xff"
                                     "b",
                                     "A\xff"
                                     "c",
                                     "z",
                                     "Z{",
                                     "zz",
                                     "\xf0\x9f\x98\x80x",
                                     "",
                                     QByteArray()};
    sqlite3* lite = SqliteHandleOf(m_db.Handle());
    ASSERT_NE(lite, nullptr);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(lite, "INSERT INTO t (n, s) VALUES (?, ?)", -1, &insert, nullptr), SQLITE_OK);
    for (int i = 0; i < texts.size(); ++i) {
        sqlite3_bind_int(insert, 1, i);
        if (texts[i].isNull())
            sqlite3_bind_null(insert, 2);
        else
            sqlite3_bind_text(insert, 2, texts[i].constData(), int(texts[i].size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // Makes the statement ready to run again. The bound values outlast a reset, but both
        // parameters are bound anew on each pass, NULL included.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // Values are bound by position, so params must follow the order of the placeholders in sql.
    const auto rows = [this](const QString& sql, const QVariantList& params) {
        QSqlQuery q(m_db.Handle());
        EXPECT_TRUE(q.prepare(sql));
        for (const QVariant& value : params)
            q.addBindValue(value);
        EXPECT_TRUE(q.exec()) << sql.toStdString();
        QList<int> found;
        while (q.next())
            found << q.value(0).toInt();
        return found;
    };
    const QString like = u"SELECT n FROM t WHERE "_s + TypedLike(u"s"_s);
    // "A?c" has to find the text "A\xffc", so a byte that starts no character counts as one
    // character. "Sm?t*h" finds Smith with "i" for the "?" and nothing for the "*".
    for (const QString& typed :
         {u"sm"_s, u"SM"_s, u"Sma"_s, u"s"_s, u"sm_"_s, u"Sm%"_s, u"sm!"_s, u"\u00e9t"_s, u"\u00c9"_s, u"\u03c3\u03b1"_s,
          u"\u03a3"_s, u"a"_s, u"A?c"_s, u"Sm?t*h"_s, u"z"_s, u"Z"_s, QString::fromUcs4(U"\U0001F600")}) {
        const QString pattern = TypedLikePattern(typed, ETypedLike::Prefix);
        const CTypedPrefixRange range = TypedPrefixRange(u"s"_s, typed);
        // An empty range would leave the AND below without a condition, so the test stops here.
        ASSERT_FALSE(range.sql.isEmpty()) << typed.toStdString();
        const QList<int> found = rows(like + u" ORDER BY n"_s, {pattern});
        // Without this, two empty lists would compare equal and prove nothing about the range.
        EXPECT_FALSE(found.isEmpty()) << typed.toStdString();
        // The pattern comes first because the LIKE stands before the range in the statement. Both
        // queries order by n, so the lists compare row for row.
        EXPECT_EQ(rows(like + u" AND "_s + range.sql + u" ORDER BY n"_s, QVariantList{pattern} + range.params), found)
            << typed.toStdString();
        QSqlQuery plan(m_db.Handle());
        ASSERT_TRUE(plan.prepare(u"EXPLAIN QUERY PLAN "_s + like + u" AND "_s + range.sql));
        for (const QVariant& value : QVariantList{pattern} + range.params)
            plan.addBindValue(value);
        ASSERT_TRUE(plan.exec() && plan.next());
        // Column 3 of EXPLAIN QUERY PLAN is the readable detail, which names the index used.
        EXPECT_TRUE(plan.value(3).toString().contains(u"ix_t_s"_s)) << plan.value(3).toString().toStdString();
    }
    // Nothing literal to begin with, or a zero character: no range.
    for (const QString& typed : {u"*son"_s, u"?m"_s, QString(), QString(u"a\0b"_s)})
        EXPECT_TRUE(TypedPrefixRange(u"s"_s, typed).sql.isEmpty()) << typed.toStdString();
}

TEST_F(SqliteLikeTest, NullGivesNullAndAnEscapeMustBeOneCharacter)
{
    // A NULL on either side makes the result NULL; the two calls also cover the forms without and
    // with ESCAPE.
    EXPECT_EQ(Like(QByteArray(), "a%", false), -1);
    EXPECT_EQ(Like("a", QByteArray(), true), -1);
    QSqlQuery q(m_db.Handle());
    // Passes whether the error shows in exec or only when the first row is fetched.
    EXPECT_FALSE(q.exec(u"SELECT 'a' LIKE 'a' ESCAPE '!!'"_s) && q.next());
}

} // namespace
