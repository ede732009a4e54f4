#include "framework/AppDatabase.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TypedLike.h"
#include "schema/Schema.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <deque>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// [v-loc]: a code table with a unique key.
class LocRows : public CRecordset {
public:
    using CRecordset::CRecordset;
    QString GetDefaultSQL() override { return QStringLiteral("[v-loc]"); }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Text(pFX, "[LocCode]", code);
        RFX_Text(pFX, "[LocDesc]", desc);
        RFX_Bool(pFX, "[InUse]", inUse);
    }
    QString code;
    QString desc;
    bool inUse = false;
};

// [e-qualifications]: no key, so identical rows can exist.
class QualRows : public CRecordset {
public:
    using CRecordset::CRecordset;
    QString GetDefaultSQL() override { return QStringLiteral("[e-qualifications]"); }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Long(pFX, "[EmpID]", empId);
        RFX_Text(pFX, "[QualCode]", qual);
        RFX_Text(pFX, "[SubjectCode]", subject);
        pFX->Bind("[DatePassed]", FieldKind::Date, &passed);
        pFX->Bind("[Grade]", FieldKind::LongText, &grade);
    }
    long empId = 0;
    QString qual;
    QString subject;
    QString passed;
    QString grade;
};

// [Employee]: a member of every kind over nullable columns.
class EmpCells : public CRecordset {
public:
    using CRecordset::CRecordset;
    QString GetDefaultSQL() override { return QStringLiteral("[Employee]"); }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Long(pFX, "[empid]", id);
        RFX_Text(pFX, "[Surname]", surname);
        RFX_Text(pFX, "[Middle Names]", middle);
        RFX_Long(pFX, "[ReportsTo]", reportsTo);
        RFX_Int(pFX, "[Nochild]", children);
        RFX_Bool(pFX, "[sex]", sex);
        RFX_Double(pFX, "[holdays]", holidays);
        pFX->Bind("[dob]", FieldKind::Date, &born);
    }
    long id = 0;
    QString surname;
    QString middle;
    long reportsTo = 0;
    int children = 0;
    bool sex = false;
    double holidays = 0;
    QString born;
};

// A window's set over every column of a table as the schema declares it, each bound by its
// declared type.
class DeclaredRow : public CRecordset {
public:
    struct Cell {
        QString column;
        FieldKind kind;
        bool identifying; // of the key, or of an index where the table declares no key
        QString text;
        long whole = 0;
        int small = 0;
        double number = 0;
        bool flag = false;
        QByteArray bytes;
    };

    DeclaredRow(CDatabase* db, const SchemaTableDefinition& table) : CRecordset(db), m_table(table.name)
    {
        QStringList identifying = table.KeyColumns();
        if (identifying.isEmpty()) {
            for (const SchemaIndexDefinition* index : KestroSchemaDefinition().IndexesOn(table.name))
                for (const SchemaColumnDefinition& column : table.columns)
                    if (index->create.contains(u'[' + column.name + u']', Qt::CaseInsensitive))
                        identifying << column.name;
        }
        for (const SchemaColumnDefinition& column : table.columns)
            m_cells.push_back(Cell{u'[' + column.name + u']', KindOf(column.definition),
                                   identifying.contains(column.name, Qt::CaseInsensitive)});
    }
    static FieldKind KindOf(const QString& definition)
    {
        static const QHash<QString, FieldKind> kinds{{u"TEXT"_s, FieldKind::Text},     {u"MEMO"_s, FieldKind::LongText},
                                                     {u"LONG"_s, FieldKind::Long},     {u"INT"_s, FieldKind::Int},
                                                     {u"DOUBLE"_s, FieldKind::Double}, {u"BOOL"_s, FieldKind::Bool},
                                                     {u"DATE"_s, FieldKind::Date},     {u"BINARY"_s, FieldKind::Binary}};
        const QString type = definition.section(u' ', 0, 0).section(u'(', 0, 0).toUpper();
        EXPECT_TRUE(kinds.contains(type)) << "a column of type " << type.toStdString();
        return kinds.value(type, FieldKind::Text);
    }
    // The value of a kind a row of `seed` holds, as it is stored.
    static QVariant SeedValue(FieldKind kind, int seed)
    {
        switch (kind) {
        case FieldKind::Text:
        case FieldKind::LongText:
            return u"r%1"_s.arg(seed);
        case FieldKind::Long:
        case FieldKind::Int:
            return seed;
        case FieldKind::Double:
            return seed + 0.5;
        case FieldKind::Bool:
            return seed % 2 != 0;
        case FieldKind::Date:
            return QDate(2001, 1, 1).addDays(seed).toString(u"yyyy-MM-dd"_s);
        case FieldKind::Binary:
            return QByteArray("b") + QByteArray::number(seed);
        }
        return QVariant();
    }
    // Adds a row of `seed` through `db`, as another user's program would.
    void Insert(CDatabase& db, int seed) const
    {
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (const Cell& cell : m_cells) {
            names << cell.column;
            marks << u"?"_s;
            values << SeedValue(cell.kind, seed);
        }
        db.ExecuteSQL(u"INSERT INTO [%1] (%2) VALUES (%3)"_s.arg(m_table, names.join(u", "), marks.join(u", ")), values);
    }
    // Gives the members the values of a row of `seed`: every column, or only those that do not
    // identify the row (all where every column does).
    void Fill(int seed, bool keyToo)
    {
        const bool any = std::any_of(m_cells.begin(), m_cells.end(), [](const Cell& c) { return !c.identifying; });
        for (Cell& cell : m_cells) {
            if (cell.identifying && !keyToo && any)
                continue;
            const QVariant v = SeedValue(cell.kind, seed);
            cell.text = v.toString();
            cell.whole = v.toInt();
            cell.small = v.toInt();
            cell.number = v.toDouble();
            cell.flag = v.toBool();
            cell.bytes = v.toByteArray();
        }
    }
    // The highest row: the one added last.
    QString Highest(const CDatabase& db) const
    {
        const QString rowId = db.Dialect().RowIdColumn();
        return u"%1 = (SELECT MAX(%1) FROM [%2])"_s.arg(rowId, m_table);
    }
    QString GetDefaultSQL() override { return u'[' + m_table + u']'; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        for (Cell& cell : m_cells) {
            switch (cell.kind) {
            case FieldKind::Text:
            case FieldKind::LongText:
            case FieldKind::Date:
                pFX->Bind(cell.column, cell.kind, &cell.text);
                break;
            case FieldKind::Long:
                pFX->Bind(cell.column, cell.kind, &cell.whole);
                break;
            case FieldKind::Int:
                pFX->Bind(cell.column, cell.kind, &cell.small);
                break;
            case FieldKind::Double:
                pFX->Bind(cell.column, cell.kind, &cell.number);
                break;
            case FieldKind::Bool:
                pFX->Bind(cell.column, cell.kind, &cell.flag);
                break;
            case FieldKind::Binary:
                pFX->Bind(cell.column, cell.kind, &cell.bytes);
                break;
            }
        }
    }

    QString m_table;
    std::deque<Cell> m_cells; // bound by address: never added to once bound
};

// A set over a row's key columns, each bound as a case binds it, and one text column to edit.
class KeyedRow : public CRecordset {
public:
    KeyedRow(CDatabase* db, QString table, std::vector<std::pair<QString, FieldKind>> key, QString edited)
        : CRecordset(db),
          m_table(std::move(table)),
          m_key(std::move(key)),
          m_edited(std::move(edited)),
          m_texts(m_key.size()),
          m_wholes(m_key.size())
    {
    }
    QString GetDefaultSQL() override { return m_table; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        for (std::size_t i = 0; i < m_key.size(); ++i) {
            if (m_key[i].second == FieldKind::Long)
                pFX->Bind(m_key[i].first, FieldKind::Long, &m_wholes[i]);
            else
                pFX->Bind(m_key[i].first, m_key[i].second, &m_texts[i]);
        }
        RFX_Text(pFX, m_edited, m_text);
    }

    QString m_table;
    std::vector<std::pair<QString, FieldKind>> m_key;
    QString m_edited;
    std::vector<QString> m_texts; // sized once: bound by address
    std::vector<long> m_wholes;
    QString m_text;
};

class RecordsetTest : public DatabaseTest {
protected:
    void AddLoc(const QString& code, const QString& desc, bool inUse)
    {
        Db().ExecuteSQL(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES (?, ?, ?)"),
                        {code, desc, inUse});
    }
    void AddQual(long emp, const QString& qual, const QVariant& passed, const QVariant& grade)
    {
        StoreOwnersOf(Db(), QStringLiteral("e-qualifications"), {static_cast<qlonglong>(emp)});
        Db().ExecuteSQL(
            QStringLiteral("INSERT INTO [e-qualifications] ([EmpID], [QualCode], [SubjectCode], [DatePassed], [Grade]) "
                           "VALUES (?, ?, 'MATHS', ?, ?)"),
            {static_cast<qlonglong>(emp), qual, passed, grade});
    }
    QStringList Column(const QString& sql)
    {
        QStringList out;
        QSqlQuery q = Db().Prepare(sql);
        Db().Exec(q);
        while (q.next())
            out << (q.value(0).isNull() ? QStringLiteral("<NULL>") : q.value(0).toString());
        return out;
    }
};

TEST_P(RecordsetTest, OpensEachFormOfSql)
{
    AddLoc(QStringLiteral("LON"), QStringLiteral("London"), true);
    AddLoc(QStringLiteral("LDS"), QStringLiteral("Leeds"), false);
    AddLoc(QStringLiteral("YRK"), QStringLiteral("York"), true);

    LocRows all(&Db());
    all.m_strSort = QStringLiteral("[LocCode]");
    ASSERT_TRUE(all.Open());
    QStringList codes;
    for (; !all.IsEOF(); all.MoveNext())
        codes << all.code;
    EXPECT_EQ(codes, (QStringList{QStringLiteral("LDS"), QStringLiteral("LON"), QStringLiteral("YRK")}));

    // A table name with a condition reads only the matching rows; booleans compare with TRUE.
    LocRows inUse(&Db());
    inUse.Open(CRecordset::dynaset, QStringLiteral("[v-loc] WHERE [v-loc].[InUse] = TRUE ORDER BY [LocCode] DESC"));
    ASSERT_FALSE(inUse.IsEOF());
    EXPECT_EQ(inUse.code, QStringLiteral("YRK"));
    EXPECT_TRUE(inUse.inUse);
    inUse.MoveNext();
    EXPECT_EQ(inUse.code, QStringLiteral("LON"));
    inUse.MoveNext();
    EXPECT_TRUE(inUse.IsEOF());

    // A whole SELECT is bound by position, whatever its columns are called.
    LocRows renamed(&Db());
    renamed.m_params = {QStringLiteral("nowhere")};
    renamed.Open(CRecordset::snapshot,
                 QStringLiteral("SELECT [LocDesc] AS a, [LocCode] AS b, [InUse] AS c FROM [v-loc] WHERE [LocCode] = ?"),
                 CRecordset::readOnly);
    EXPECT_TRUE(renamed.IsEOF());
    renamed.m_params = {QStringLiteral("LDS")};
    renamed.Requery();
    ASSERT_FALSE(renamed.IsEOF());
    EXPECT_EQ(renamed.code, QStringLiteral("Leeds"));
    EXPECT_EQ(renamed.desc, QStringLiteral("LDS"));
    ASSERT_EQ(renamed.GetColumnInfo().size(), 3u);
    EXPECT_EQ(renamed.GetColumnInfo()[1].m_strName.toLower(), QStringLiteral("b"));
}

TEST_P(RecordsetTest, ComparesTextWithoutRegardToCase)
{
    AddLoc(QStringLiteral("LON"), QStringLiteral("London"), true);
    AddLoc(QStringLiteral("abc"), QStringLiteral("first"), true);
    LocRows set(&Db());
    set.m_params = {QStringLiteral("lon"), QStringLiteral("LON%")};
    set.Open(CRecordset::snapshot, QStringLiteral("[v-loc] WHERE [LocCode] = ? AND [LocDesc] LIKE ?"), CRecordset::readOnly);
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.code, QStringLiteral("LON"));
    EXPECT_EQ(Column(QStringLiteral("SELECT [LocCode] FROM [v-loc] ORDER BY [LocCode]")),
              (QStringList{QStringLiteral("abc"), QStringLiteral("LON")}));
}

TEST_P(RecordsetTest, LikePatternsTreatQuotesAndBackslashesAsText)
{
    AddLoc(QStringLiteral("A1"), QStringLiteral("O'Brien\\Sons"), true);
    AddLoc(QStringLiteral("A2"), QStringLiteral("OBrienXSons"), true);
    EXPECT_EQ(Column(QStringLiteral("SELECT [LocCode] FROM [v-loc] WHERE [LocDesc] LIKE 'O''Brien\\%'")),
              QStringList{QStringLiteral("A1")});
    EXPECT_EQ(Column(QStringLiteral("SELECT [LocCode] FROM [v-loc] WHERE [LocDesc] LIKE '%_Sons' ORDER BY [LocCode]")),
              (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
}

// A typed search's condition finds the same rows on every backend: "*" and "?" are its only
// wildcards, and the database's own ("%", "_"), the escape character and a backslash match themselves.
TEST_P(RecordsetTest, TypedSearchesTakeOnlyStarAndQuestionMarkAsWildcards)
{
    const QStringList stored{u"100%"_s, u"1000"_s, u"a_b"_s, u"axb"_s, u"a!b"_s, u"O\\B"_s, u"OXB"_s};
    for (int i = 0; i < stored.size(); ++i)
        AddLoc(u"L%1"_s.arg(i), stored[i], true);
    struct Case {
        QString typed;
        ETypedLike match;
        QStringList found;
    };
    const Case cases[] = {
        {u"100%"_s, ETypedLike::Whole, {u"100%"_s}},
        {u"10"_s, ETypedLike::Whole, {}},
        {u"10"_s, ETypedLike::Prefix, {u"100%"_s, u"1000"_s}},
        {u"a_b"_s, ETypedLike::Whole, {u"a_b"_s}},
        {u"a!b"_s, ETypedLike::Whole, {u"a!b"_s}},
        {u"A?B"_s, ETypedLike::Whole, {u"a!b"_s, u"a_b"_s, u"axb"_s}},
        {u"*%"_s, ETypedLike::Whole, {u"100%"_s}},
        {u"%"_s, ETypedLike::Prefix, {}},
        {u"O\\"_s, ETypedLike::Prefix, {u"O\\B"_s}},
        {u"*"_s, ETypedLike::Whole, stored},
    };
    for (const Case& c : cases) {
        QSqlQuery q = Db().Prepare(u"SELECT [LocDesc] FROM [v-loc] WHERE "_s + TypedLike(u"[LocDesc]"_s));
        Db().Exec(q, {TypedLikePattern(c.typed, c.match)});
        QStringList found;
        while (q.next())
            found << q.value(0).toString();
        found.sort();
        QStringList expected = c.found;
        expected.sort();
        EXPECT_EQ(found, expected) << c.typed.toStdString();
    }
}

TEST_P(RecordsetTest, AddsRowsWithDatesAndLongTextsInTheirStoredForms)
{
    StoreOwnersOf(Db(), QStringLiteral("e-qualifications"), {7, 8});
    QualRows set(&Db());
    set.Open();
    set.AddNew();
    set.empId = 7;
    set.qual = QStringLiteral("GCSE");
    set.passed = QStringLiteral("2005-03-07 00:00:00");
    set.grade = QStringLiteral("A*");
    ASSERT_TRUE(set.Update());
    set.AddNew();
    set.empId = 8;
    set.qual = QStringLiteral("NONE");
    ASSERT_TRUE(set.Update());

    EXPECT_EQ(Column(QStringLiteral("SELECT [DatePassed] FROM [e-qualifications] ORDER BY [EmpID]")),
              (QStringList{QStringLiteral("2005-03-07"), QStringLiteral("<NULL>")}));
    EXPECT_EQ(Column(QStringLiteral("SELECT [Grade] FROM [e-qualifications] ORDER BY [EmpID]")),
              (QStringList{QStringLiteral("A*"), QStringLiteral("<NULL>")}));
    // A date literal with or without its midnight time finds the same stored value.
    EXPECT_EQ(Column(QStringLiteral("SELECT [EmpID] FROM [e-qualifications] WHERE [DatePassed] = #2005-03-07 00:00:00#")),
              QStringList{QStringLiteral("7")});
    EXPECT_EQ(Column(QStringLiteral("SELECT [EmpID] FROM [e-qualifications] WHERE [DatePassed] >= #2005-03-07#")),
              QStringList{QStringLiteral("7")});

    QualRows back(&Db());
    back.m_strSort = QStringLiteral("[EmpID]");
    back.Open(CRecordset::snapshot, QString(), CRecordset::readOnly);
    EXPECT_EQ(back.passed, QStringLiteral("2005-03-07 00:00:00"));
    EXPECT_EQ(back.grade, QStringLiteral("A*"));
    back.MoveNext();
    EXPECT_TRUE(back.passed.isEmpty());
    EXPECT_TRUE(back.IsFieldNull(&back.passed));
}

// A set opened only to add rows reads none of the rows its SQL selects, in each form of SQL,
// and still adds, stands on and edits the rows it adds.
TEST_P(RecordsetTest, AnAppendOnlySetReadsNoRowsAndKeepsTheRowsItAdds)
{
    for (int i = 0; i < 30; ++i)
        AddLoc(QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Place %1").arg(i), i % 2 == 0);
    const struct {
        const char* name;
        QString sql;
        QString sort;
    } forms[] = {
        {"default SQL", QString(), QString()},
        {"table with a condition and an order", QStringLiteral("[v-loc] WHERE [InUse] = TRUE"), QStringLiteral("[LocCode]")},
        {"whole SELECT", QStringLiteral("SELECT [LocCode], [LocDesc], [InUse] FROM [v-loc] ORDER BY [LocCode]"), QString()},
    };
    int added = 0;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        LocRows set(&Db());
        set.m_strSort = form.sort;
        ASSERT_TRUE(set.Open(CRecordset::dynaset, form.sql, CRecordset::appendOnly));
        EXPECT_TRUE(set.IsEOF());
        EXPECT_EQ(set.GetRecordCount(), 0);
        EXPECT_EQ(set.GetColumnInfo().size(), 3u) << "the columns are described all the same";

        const QString code = QStringLiteral("NEW%1").arg(++added);
        set.AddNew();
        set.code = code;
        set.desc = QStringLiteral("added");
        ASSERT_TRUE(set.Update());
        set.MoveLast();
        EXPECT_EQ(set.code, code);
        set.Edit();
        set.desc = QStringLiteral("edited");
        ASSERT_TRUE(set.Update());
        EXPECT_EQ(Column(QStringLiteral("SELECT [LocDesc] FROM [v-loc] WHERE [LocCode] = '%1'").arg(code)),
                  QStringList{QStringLiteral("edited")});
    }
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM [v-loc]")), QStringList{QStringLiteral("33")});
}

TEST_P(RecordsetTest, ZeroDateReadsAsEmpty)
{
    AddQual(1, QStringLiteral("OLD"), QStringLiteral("1899-12-30 00:00:00"), QVariant());
    QualRows set(&Db());
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_TRUE(set.passed.isEmpty());
}

TEST_P(RecordsetTest, EditAndDeleteTouchOnlyTheCurrentRowAmongIdenticalOnes)
{
    for (int i = 0; i < 3; ++i)
        AddQual(5, QStringLiteral("NVQ"), QStringLiteral("2010-01-01"), QStringLiteral("Pass"));

    QualRows set(&Db());
    set.Open();
    set.MoveNext();
    set.Edit();
    set.grade = QStringLiteral("Merit");
    ASSERT_TRUE(set.Update());
    EXPECT_EQ(Column(QStringLiteral("SELECT [Grade] FROM [e-qualifications] ORDER BY [Grade]")),
              (QStringList{QStringLiteral("Merit"), QStringLiteral("Pass"), QStringLiteral("Pass")}));

    // A second edit of the same row still finds it (its stored identity was kept up to date).
    set.Edit();
    set.grade = QStringLiteral("Distinction");
    ASSERT_TRUE(set.Update());
    EXPECT_EQ(set.grade, QStringLiteral("Distinction"));

    set.MoveFirst();
    set.Delete();
    EXPECT_TRUE(set.IsDeleted());
    EXPECT_EQ(Column(QStringLiteral("SELECT [Grade] FROM [e-qualifications] ORDER BY [Grade]")),
              (QStringList{QStringLiteral("Distinction"), QStringLiteral("Pass")}));
    set.MoveNext();
    EXPECT_EQ(set.grade, QStringLiteral("Distinction"));
}

TEST_P(RecordsetTest, EveryHeldRowSavesAndDeletesTheStoredRowItWasReadFrom)
{
    // Rows past the first are held packed as they are read, the first apart: each must still
    // find its own stored row, not a neighbour's.
    const QStringList grades{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                             QStringLiteral("E")};
    for (const QString& grade : grades)
        AddQual(5, QStringLiteral("NVQ"), QStringLiteral("2010-01-01"), grade);

    QualRows set(&Db());
    set.m_strSort = QStringLiteral("[Grade]");
    set.Open();
    set.MoveNext();
    set.MoveNext();
    ASSERT_EQ(set.grade, QStringLiteral("C"));
    set.Edit();
    set.grade = QStringLiteral("C2");
    ASSERT_TRUE(set.Update());
    set.MoveNext();
    ASSERT_EQ(set.grade, QStringLiteral("D"));
    set.Delete();
    set.MoveLast();
    ASSERT_EQ(set.grade, QStringLiteral("E"));
    set.Edit();
    set.grade = QStringLiteral("E2");
    ASSERT_TRUE(set.Update());
    EXPECT_EQ(Column(QStringLiteral("SELECT [Grade] FROM [e-qualifications] ORDER BY [Grade]")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C2"), QStringLiteral("E2")}));
}

TEST_P(RecordsetTest, EditWritesOnlyTheColumnsItChanged)
{
    AddLoc(QStringLiteral("LON"), QStringLiteral("London"), false);
    LocRows set(&Db());
    set.Open();
    // Another writer changes a column after this set read the row.
    CDatabase* second = CAppDatabase::Get(true);
    second->ExecuteSQL(QStringLiteral("UPDATE [v-loc] SET [LocDesc] = 'Greater London'"));
    set.Edit();
    set.inUse = true;
    ASSERT_TRUE(set.Update());
    EXPECT_EQ(Column(QStringLiteral("SELECT [LocDesc] FROM [v-loc]")), QStringList{QStringLiteral("Greater London")});
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM [v-loc] WHERE [InUse] = TRUE")), QStringList{QStringLiteral("1")});
}

TEST_P(RecordsetTest, ChangeToARowDeletedMeanwhileFails)
{
    AddLoc(QStringLiteral("LON"), QStringLiteral("London"), false);
    LocRows set(&Db());
    set.Open();
    Db().ExecuteSQL(QStringLiteral("DELETE FROM [v-loc]"));
    set.Edit();
    set.desc = QStringLiteral("Londinium");
    try {
        set.Update();
        FAIL() << "an update of a vanished row reported success";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.GetKind(), CDBException::Kind::RowChanged);
    }
}

// Of every table whose rows are told apart by more than one whole number (a key of other or
// several columns, or the indexed columns where none is declared): a window still open on the
// highest row, which another user deletes and replaces by a different row, is refused on save
// and on delete, and the newcomer's row stays as it was. SQLite gives the new row the deleted
// one's row id. Before that, the same window saves its own changes, its row's key too.
TEST_P(RecordsetTest, AWindowOnARowDeletedAndReplacedMeanwhileIsRefused)
{
    CDatabase other;
    if (GetParam() == TestBackend::Odbc)
        other.OpenSqliteFile(Db().GetDatabaseFile());
    else
        other.Open(Db().GetDataSourceName());
    // Rows stand here for owners that are not stored: what ties a row to its owner is another
    // matter, tested on its own, and a newcomer's owner does not decide whether it is refused.
    const OwnerChecksOff mine(Db());
    const OwnerChecksOff others(other);
    const auto refused = [](const std::function<void()>& write, const char* what) {
        try {
            write();
            ADD_FAILURE() << what << " reported success";
        } catch (const CDBException& e) {
            EXPECT_EQ(e.GetKind(), CDBException::Kind::RowChanged) << what << ": " << e.what();
            EXPECT_EQ(e.m_strError, u"The record has been changed or deleted by another user."_s) << what;
        }
    };
    int tables = 0;
    for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
        const QStringList key = table.KeyColumns();
        if (key.size() == 1 && QStringList{u"LONG"_s, u"INT"_s}.contains(table.Column(key[0])->definition.section(u' ', 0, 0)))
            continue; // a declared id key's number is never given twice
        if (key.isEmpty() && KestroSchemaDefinition().IndexesOn(table.name).isEmpty())
            continue; // nothing tells its rows apart but where they are stored
        SCOPED_TRACE(table.name.toStdString());
        ++tables;
        DeclaredRow window(&Db(), table);
        window.Insert(Db(), 7001);
        window.m_strFilter = window.Highest(Db());
        ASSERT_TRUE(window.Open());
        ASSERT_FALSE(window.IsEOF());
        window.Edit();
        window.Fill(7002, true);
        EXPECT_TRUE(window.Update()) << "the window changes its own row, its key too";
        window.Edit();
        window.Fill(7003, false);
        EXPECT_TRUE(window.Update()) << "and again, from the key it wrote";

        // A second window reads the row as it now stands; the first holds it as it wrote it.
        DeclaredRow reader(&Db(), table);
        reader.m_strFilter = reader.Highest(Db());
        ASSERT_TRUE(reader.Open());
        ASSERT_FALSE(reader.IsEOF());

        other.ExecuteSQL(u"DELETE FROM [%1] WHERE %2"_s.arg(table.name, window.Highest(other)));
        DeclaredRow(&other, table).Insert(other, 7005);
        const QString rowId = Db().Dialect().RowIdColumn();
        const QVariantList newcomerId{Db().ScalarQuery(u"SELECT MAX(%1) FROM [%2]"_s.arg(rowId, table.name))};
        const QString newcomer = u"SELECT * FROM [%1] WHERE %2 = ?"_s.arg(table.name, rowId);
        const QStringList stored = Stored(newcomer, newcomerId);
        ASSERT_EQ(stored.size(), 1);

        for (DeclaredRow* stale : {&window, &reader}) {
            stale->Edit();
            stale->Fill(7006, false);
            refused([&] { stale->Update(); }, "the update");
            stale->CancelUpdate();
            refused([&] { stale->Delete(); }, "the delete");
        }
        EXPECT_EQ(Stored(newcomer, newcomerId), stored) << "the newcomer's row is unchanged";

        // A window opened on the newcomer deletes it.
        DeclaredRow fresh(&Db(), table);
        fresh.m_strFilter = fresh.Highest(Db());
        ASSERT_TRUE(fresh.Open());
        ASSERT_FALSE(fresh.IsEOF());
        fresh.Delete();
        EXPECT_TRUE(Stored(newcomer, newcomerId).isEmpty());
    }
    EXPECT_GT(tables, 0);
}

// A row whose key the set reads in another form than the stored one is still its own row: a
// window on it saves and deletes it.
TEST_P(RecordsetTest, ARowWhoseKeyIsReadInAnotherFormStillSavesAndDeletes)
{
    struct Case {
        const char* what;
        QString table;
        QString insert;
        std::vector<std::pair<QString, FieldKind>> key;
        QString edited;
    };
    const Case cases[] = {
        {"a zero date",
         u"[e-jobs]"_s,
         u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (1, '1899-12-30', 'A')"_s,
         {{u"[empid]"_s, FieldKind::Long}, {u"[datefrom]"_s, FieldKind::Date}},
         u"[position]"_s},
        {"a date with its midnight written out",
         u"[e-jobs]"_s,
         u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (1, '2020-01-01 00:00:00', 'A')"_s,
         {{u"[empid]"_s, FieldKind::Long}, {u"[datefrom]"_s, FieldKind::Date}},
         u"[position]"_s},
        {"a date bound as text",
         u"[e-jobs]"_s,
         u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (1, '2021-02-03', 'A')"_s,
         {{u"[empid]"_s, FieldKind::Text}, {u"[datefrom]"_s, FieldKind::Text}},
         u"[position]"_s},
        {"a whole number over a text code",
         u"[v-loc]"_s,
         u"INSERT INTO [v-loc] ([LocCode], [LocDesc]) VALUES ('012', 'A')"_s,
         {{u"[LocCode]"_s, FieldKind::Long}},
         u"[LocDesc]"_s},
    };
    const QString rowId = Db().Dialect().RowIdColumn();
    StoreOwnersOf(Db(), u"e-jobs"_s, {1}); // the employee of the jobs
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString count = u"SELECT COUNT(*) FROM %1"_s.arg(c.table);
        const QStringList before = Stored(count);
        Db().ExecuteSQL(c.insert);
        const QString highest = u"%1 = (SELECT MAX(%1) FROM %2)"_s.arg(rowId, c.table);
        const QString row = u"SELECT %1 FROM %2 WHERE %3"_s.arg(c.edited, c.table, highest);
        KeyedRow window(&Db(), c.table, c.key, c.edited);
        window.m_strFilter = highest;
        ASSERT_TRUE(window.Open());
        ASSERT_FALSE(window.IsEOF());
        window.Edit();
        window.m_text = u"B"_s;
        EXPECT_TRUE(window.Update());
        EXPECT_EQ(Stored(row), QStringList{u"B"_s});
        window.Delete();
        EXPECT_EQ(Stored(count), before);
    }
}

// Codes and searches ignore case in every alphabet, not only A-Z: a key, a comparison, a typed
// search and the order of rows the record set stored.
TEST_P(RecordsetTest, ComparesTextWithoutRegardToCaseInEveryAlphabet)
{
    LocRows set(&Db());
    set.Open();
    for (const auto& [code, desc] : {std::pair{u"ÉTÉ"_s, u"Été à Ωmega"_s}, std::pair{u"ΣΑΣ"_s, u"Greek"_s},
                                     std::pair{u"Éb"_s, u"Latin"_s}, std::pair{u"éa"_s, u"Latin"_s}}) {
        set.AddNew();
        set.code = code;
        set.desc = desc;
        set.inUse = true;
        ASSERT_TRUE(set.Update());
    }
    struct Case {
        const char* what;
        QString condition;
        QVariant value;
        QStringList codes;
    };
    const Case cases[] = {
        {"a code", u"[LocCode] = ?"_s, u"été"_s, {u"ÉTÉ"_s}},
        {"Greek", u"[LocCode] = ?"_s, u"σασ"_s, {u"ΣΑΣ"_s}},
        {"an accent is no case", u"[LocCode] = ?"_s, u"ete"_s, {}},
        {"a typed search", TypedLike(u"[LocDesc]"_s), TypedLikePattern(u"ÉTÉ À ω*"_s), {u"ÉTÉ"_s}},
        {"a typed one-letter wildcard", TypedLike(u"[LocCode]"_s), TypedLikePattern(u"?té"_s), {u"ÉTÉ"_s}},
    };
    for (const Case& c : cases) {
        QSqlQuery q = Db().Prepare(u"SELECT [LocCode] FROM [v-loc] WHERE "_s + c.condition);
        Db().Exec(q, {c.value});
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        EXPECT_EQ(codes, c.codes) << c.what;
    }
    // Upper and lower case sort together.
    EXPECT_EQ(Column(u"SELECT [LocCode] FROM [v-loc] WHERE [LocCode] IN ('ÉB', 'ÉA') ORDER BY [LocCode]"_s),
              (QStringList{u"éa"_s, u"Éb"_s}));
    // The key holds whatever the case.
    set.AddNew();
    set.code = u"σασ"_s;
    try {
        set.Update();
        ADD_FAILURE() << "a code differing only in case was written";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.IsDuplicateKey()) << e.m_strError.toStdString();
    }
}

TEST_P(RecordsetTest, DuplicateKeyIsRecognised)
{
    AddLoc(QStringLiteral("LON"), QStringLiteral("London"), true);
    LocRows set(&Db());
    set.Open();
    set.AddNew();
    set.code = QStringLiteral("LON");
    try {
        set.Update();
        FAIL() << "a duplicate key was written";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.IsDuplicateKey()) << e.m_strError.toStdString();
    }
}

TEST_P(RecordsetTest, ReadOnlyAndJoinedSetsRefuseWrites)
{
    AddLoc(QStringLiteral("LON"), QStringLiteral("London"), true);
    LocRows readOnly(&Db());
    readOnly.Open(CRecordset::dynaset, QString(), CRecordset::readOnly);
    EXPECT_FALSE(readOnly.CanUpdate());
    EXPECT_THROW(readOnly.AddNew(), CDBException);

    LocRows joined(&Db());
    joined.Open(CRecordset::dynaset, QStringLiteral("SELECT a.[LocCode], b.[LocDesc], a.[InUse] FROM [v-loc] a, [v-loc] b"));
    EXPECT_FALSE(joined.CanUpdate());
    EXPECT_THROW(joined.Edit(), CDBException);
}

TEST_P(RecordsetTest, ForwardOnlyStreamsEveryRow)
{
    Db().BeginTrans();
    for (int i = 0; i < 250; ++i)
        AddQual(i, QStringLiteral("Q%1").arg(i), QStringLiteral("2001-01-01"), QVariant());
    Db().CommitTrans();
    QualRows set(&Db());
    set.m_strSort = QStringLiteral("[EmpID]");
    set.Open(CRecordset::forwardOnly, QString(), CRecordset::readOnly);
    long sum = 0;
    long rows = 0;
    for (; !set.IsEOF(); set.MoveNext()) {
        sum += set.empId;
        ++rows;
    }
    EXPECT_EQ(rows, 250);
    EXPECT_EQ(sum, 249 * 250 / 2);
    EXPECT_EQ(set.GetRecordCount(), 250);
    EXPECT_THROW(set.MovePrev(), CDBException);
}

// A forward-only read goes straight through each backend's client library: values longer
// than its buffers, text beyond ASCII, NULLs and dates read as the generic path reads them,
// bound values select the rows, and other statements can run while rows are still pending.
TEST_P(RecordsetTest, ForwardOnlyReadsWholeValuesAndLetsOtherStatementsRunMidway)
{
    const QString longGrade = QString(3000, u'x') + QStringLiteral("\u00e9\u20ac end");
    struct Case {
        long emp;
        QVariant passed;
        QVariant grade;
        QString wantPassed;
        QString wantGrade;
    };
    const std::vector<Case> cases = {
        {1, QStringLiteral("2001-02-03"), longGrade, QStringLiteral("2001-02-03 00:00:00"), longGrade},
        {2, QVariant(), QStringLiteral("Distinction \u00fc"), QString(), QStringLiteral("Distinction \u00fc")},
        {3, QStringLiteral("1899-12-30"), QVariant(), QString(), QString()},
        {4, QStringLiteral("2010-05-06 07:08:09"), QString(300, u'\u00e5'), QStringLiteral("2010-05-06 07:08:09"),
         QString(300, u'\u00e5')},
    };
    Db().BeginTrans();
    for (int k = 0; k < 600; ++k) {
        for (const Case& c : cases)
            AddQual(c.emp + 10 * k, QStringLiteral("Q%1").arg(k), c.passed, c.grade);
    }
    AddQual(99999, QStringLiteral("OTHER"), QVariant(), QVariant());
    Db().CommitTrans();

    QualRows set(&Db());
    set.m_strFilter = QStringLiteral("[QualCode] LIKE ?");
    set.m_params = {QStringLiteral("q%")};
    set.m_strSort = QStringLiteral("[EmpID]");
    set.Open(CRecordset::forwardOnly, QString(), CRecordset::readOnly);
    long rows = 0;
    for (; !set.IsEOF(); set.MoveNext()) {
        const Case& c = cases[(set.empId % 10) - 1];
        ASSERT_EQ(set.empId / 10, rows / 4);
        EXPECT_EQ(set.passed, c.wantPassed) << set.empId;
        EXPECT_EQ(set.grade, c.wantGrade) << set.empId;
        EXPECT_EQ(set.IsFieldNull(&set.grade), c.grade.isNull()) << set.empId;
        if (rows == 5) {
            // Mid-read: a statement and a written transaction on the same connection.
            EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [e-qualifications]")).toInt(), 2401);
            ASSERT_TRUE(Db().BeginTrans());
            AddLoc(QStringLiteral("MID"), QStringLiteral("Midway"), true);
            ASSERT_TRUE(Db().CommitTrans());
            LocRows other(&Db());
            other.Open(CRecordset::forwardOnly, QString(), CRecordset::readOnly);
            EXPECT_EQ(other.code, QStringLiteral("MID"));
        }
        ++rows;
    }
    EXPECT_EQ(rows, 2400);

    QualRows bad(&Db());
    EXPECT_THROW(
        bad.Open(CRecordset::forwardOnly, QStringLiteral("SELECT [nosuchcolumn] FROM [e-qualifications]"), CRecordset::readOnly),
        CDBException);
    // The connection is still usable after the refused statement.
    EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [v-loc]")).toInt(), 1);
}

// Each kind of member tells a NULL cell from an empty text, a 0 and FALSE, row after row (a
// member keeps nothing of the row before), and holds the same whether the rows stream forward
// only or are held whole, and whether a held row is the first one read or is moved to again.
TEST_P(RecordsetTest, EveryKindOfMemberTellsNullFromEmptyAndZero)
{
    const QVariant null;
    struct Case {
        long id;
        QVariant surname, middle, reportsTo, children, sex, holidays, born;
        QString bornRead; // as a date member holds it
    };
    const std::vector<Case> cases = {
        {1, QStringLiteral(""), null, 0, 0, false, 0.0, null, QString()},
        {2, null, QStringLiteral(""), null, null, null, null, QStringLiteral("2001-02-03"),
         QStringLiteral("2001-02-03 00:00:00")},
        {3, QStringLiteral("\u00dcnal"), QStringLiteral("A"), 7, 2, true, 2.5, null, QString()},
        {4, QStringLiteral("0"), QStringLiteral(" "), -1, -3, false, -0.5, QStringLiteral("1899-12-30"), QString()},
        {5, null, null, null, null, null, null, null, QString()},
    };
    for (const Case& c : cases) {
        Db().ExecuteSQL(
            QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Middle Names], [ReportsTo], [Nochild], [sex], "
                           "[holdays], [dob]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {qlonglong(c.id), c.surname, c.middle, c.reportsTo, c.children, c.sex, c.holidays, c.born});
    }
    const auto expectRow = [](const EmpCells& set, const Case& c) {
        ASSERT_FALSE(set.IsEOF());
        ASSERT_EQ(set.id, c.id);
        EXPECT_EQ(set.IsFieldNull(&set.surname), c.surname.isNull()) << c.id;
        EXPECT_EQ(set.surname, c.surname.toString()) << c.id;
        EXPECT_EQ(set.IsFieldNull(&set.middle), c.middle.isNull()) << c.id;
        EXPECT_EQ(set.middle, c.middle.toString()) << c.id;
        EXPECT_EQ(set.IsFieldNull(&set.reportsTo), c.reportsTo.isNull()) << c.id;
        EXPECT_EQ(set.reportsTo, c.reportsTo.toInt()) << c.id;
        EXPECT_EQ(set.IsFieldNull(&set.children), c.children.isNull()) << c.id;
        EXPECT_EQ(set.children, c.children.toInt()) << c.id;
        EXPECT_EQ(set.IsFieldNull(&set.sex), c.sex.isNull()) << c.id;
        EXPECT_EQ(set.sex, c.sex.toBool()) << c.id;
        EXPECT_EQ(set.IsFieldNull(&set.holidays), c.holidays.isNull()) << c.id;
        EXPECT_EQ(set.holidays, c.holidays.toDouble()) << c.id;
        EXPECT_EQ(set.IsFieldNull(&set.born), c.born.isNull()) << c.id;
        EXPECT_EQ(set.born, c.bornRead) << c.id;
    };
    // Read row by row, or whole as a set known to read few rows (even when it reads more).
    for (const ResultSize size : {ResultSize::Any, ResultSize::Small}) {
        SCOPED_TRACE(size == ResultSize::Small ? "small" : "any size");
        for (const unsigned openType : {CRecordset::forwardOnly, CRecordset::snapshot}) {
            SCOPED_TRACE(openType == CRecordset::forwardOnly ? "forward only" : "snapshot");
            EmpCells set(&Db());
            set.m_resultSize = size;
            set.m_strSort = QStringLiteral("[empid]");
            set.Open(openType, QString(), CRecordset::readOnly);
            for (const Case& c : cases) {
                expectRow(set, c);
                set.MoveNext();
            }
            EXPECT_TRUE(set.IsEOF());
        }
    }
    // Each row as the first one an updatable set reads, after a row with other values, and again
    // from the held row once an edit is cancelled.
    EmpCells set(&Db());
    set.m_strFilter = QStringLiteral("[empid] = ?");
    for (const auto& order : {std::vector<int>{0, 1, 2, 3, 4}, std::vector<int>{4, 3, 2, 1, 0}}) {
        // Backwards, each row is read whole, as a set that reads by a key reads it.
        set.m_resultSize = order.front() == 0 ? ResultSize::Any : ResultSize::Small;
        for (const int i : order) {
            const Case& c = cases[static_cast<std::size_t>(i)];
            set.m_params = {qlonglong(c.id)};
            set.Open(CRecordset::dynaset);
            expectRow(set, c);
            set.Edit();
            set.surname = QStringLiteral("typed");
            set.holidays = 9;
            set.CancelUpdate();
            expectRow(set, c);
        }
    }
}

// The rows a set holds are the rows as read, whatever the caller did to the members since:
// members changed and then put back by a cancelled edit or a move, or written by an update,
// come back as the row was read, with only what an edit wrote changed.
TEST_P(RecordsetTest, HeldRowsKeepTheValuesAsReadWhateverTheMembersHoldSince)
{
    // Each bound member's value, and "(null)" after those the set reads as NULL.
    const auto seen = [](const EmpCells& set) {
        const std::initializer_list<const void*> members = {&set.id,       &set.surname, &set.middle,   &set.reportsTo,
                                                            &set.children, &set.sex,     &set.holidays, &set.born};
        std::vector<std::string> out;
        for (int i = 0; i < set.GetBoundFieldCount(); ++i)
            out.push_back(set.GetBoundValue(i).toString().toStdString() + (set.IsFieldNull(members.begin()[i]) ? " (null)" : ""));
        return out;
    };
    const auto scribble = [](EmpCells& set) {
        set.surname = QStringLiteral("typed");
        set.middle = QStringLiteral("over");
        set.reportsTo = 99;
        set.children = 9;
        set.sex = !set.sex;
        set.holidays = 9.5;
        set.born = QStringLiteral("2030-01-01 00:00:00");
    };
    const QString stored =
        QStringLiteral("SELECT [empid], [Surname], [Middle Names], [Nochild] FROM [Employee] ORDER BY [empid]");
    const QStringList asStored = {QStringLiteral("1|\u00dcnal||3"), QStringLiteral("2|||0")};

    struct Case {
        const char* name;
        std::function<void(EmpCells&)> act; // after the members were changed
        long currentId;                     // the row current afterwards
        int childrenWritten;                // -1: none
        QStringList storedAfter;
    };
    const std::vector<Case> cases = {
        {"edit cancelled",
         [](EmpCells& set) {
             set.Edit();
             set.CancelUpdate();
         },
         1, -1, asStored},
        {"moved away and back",
         [](EmpCells& set) {
             set.MoveNext();
             set.MovePrev();
         },
         1, -1, asStored},
        {"moved last and first",
         [](EmpCells& set) {
             set.MoveLast();
             set.MoveFirst();
         },
         1, -1, asStored},
        {"requeried", [](EmpCells& set) { set.Requery(); }, 1, -1, asStored},
        {"one column edited, then moved away and back",
         [](EmpCells& set) {
             set.Edit();
             set.children = 5;
             ASSERT_TRUE(set.Update());
             set.MoveNext();
             set.MovePrev();
         },
         1,
         5,
         {QStringLiteral("1|\u00dcnal||5"), QStringLiteral("2|||0")}},
        {"deleted",
         [](EmpCells& set) {
             set.Delete();
             set.MoveFirst();
         },
         2,
         -1,
         {QStringLiteral("2|||0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().ExecuteSQL(QStringLiteral("DELETE FROM [Employee]"));
        Db().ExecuteSQL(QStringLiteral("DELETE FROM [IdGiven]"));
        Db().ExecuteSQL(
            QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Middle Names], [ReportsTo], [Nochild], [sex], "
                           "[holdays], [dob]) VALUES (1, ?, NULL, 7, 3, TRUE, 2.5, '2001-02-03'), "
                           "(2, '', '', NULL, 0, NULL, NULL, NULL)"),
            {QStringLiteral("\u00dcnal")});
        // The rows as a set that changes nothing reads them.
        std::vector<std::string> expected[3];
        EmpCells reference(&Db());
        reference.m_strSort = QStringLiteral("[empid]");
        reference.Open(CRecordset::snapshot, QString(), CRecordset::readOnly);
        expected[1] = seen(reference);
        reference.MoveNext();
        expected[2] = seen(reference);
        reference.Close();

        EmpCells set(&Db());
        set.m_strSort = QStringLiteral("[empid]");
        set.Open(CRecordset::dynaset);
        EXPECT_EQ(seen(set), expected[1]);
        if (c.childrenWritten >= 0)
            expected[1][4] = std::to_string(c.childrenWritten);

        scribble(set);
        c.act(set);
        EXPECT_FALSE(set.IsEOF());
        EXPECT_EQ(seen(set), expected[c.currentId]);
        EXPECT_EQ(Stored(stored), c.storedAfter);
    }
}

TEST_P(RecordsetTest, NestedRollbackUndoesTheWholeTransaction)
{
    ASSERT_TRUE(Db().BeginTrans());
    AddLoc(QStringLiteral("A"), QStringLiteral("a"), true);
    ASSERT_TRUE(Db().BeginTrans());
    AddLoc(QStringLiteral("B"), QStringLiteral("b"), true);
    EXPECT_TRUE(Db().Rollback());
    EXPECT_FALSE(Db().CommitTrans()) << "an outer commit after an inner rollback must fail";
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM [v-loc]")), QStringList{QStringLiteral("0")});

    ASSERT_TRUE(Db().BeginTrans());
    AddLoc(QStringLiteral("C"), QStringLiteral("c"), true);
    EXPECT_TRUE(Db().CommitTrans());
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM [v-loc]")), QStringList{QStringLiteral("1")});
}

KESTRO_ALL_BACKENDS(RecordsetTest);

} // namespace
