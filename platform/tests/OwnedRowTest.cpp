// Every row the schema declares as belonging to another (a FOREIGN KEY: an employee's job, a
// course's delegate place, an applicant's action) is refused by the database itself when its
// owner is not stored, whatever code writes it, on every connection; with its owners stored it
// is taken. The tables and owners are those the schema files declare.
#include "platform/db/ServerSentence.h"
#include "schema/Schema.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>

namespace {

// A value of the column's declared type, told apart by `n`.
QVariant Filler(const SchemaColumnDefinition& column, int n)
{
    const QString type = column.definition.section(u' ', 0, 0).section(u'(', 0, 0).toUpper();
    if (type == QLatin1StringView("LONG") || type == QLatin1StringView("INT"))
        return qlonglong(900000 + n);
    if (type == QLatin1StringView("DOUBLE") || type == QLatin1StringView("MONEY"))
        return double(n);
    if (type == QLatin1StringView("DATE"))
        return QStringLiteral("2020-01-%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0'));
    if (type == QLatin1StringView("BOOL"))
        return false;
    if (type == QLatin1StringView("BINARY"))
        return QByteArray("x");
    return QStringLiteral("Row %1").arg(n);
}

using Values = QMap<QString, QVariant>; // by column name in lower case

class OwnedRowTest : public DatabaseTest {
protected:
    // The row's values: those given, and a filler in every other column that is a key, is
    // required or names an owner.
    Values RowValues(const SchemaTableDefinition& table, const Values& given)
    {
        QStringList needed = table.KeyColumns();
        for (const SchemaForeignKey& key : table.ForeignKeys())
            needed << key.columns;
        Values values;
        for (const SchemaColumnDefinition& column : table.columns) {
            const QString name = column.name.toLower();
            if (given.contains(name))
                values[name] = given.value(name);
            else if (needed.contains(column.name, Qt::CaseInsensitive)
                     || column.definition.contains(QLatin1StringView("NOT NULL"), Qt::CaseInsensitive))
                values[name] = Filler(column, ++m_seed);
        }
        return values;
    }

    // The values of the owner `key` names, as the row names it.
    static Values OwnerValues(const SchemaForeignKey& key, const Values& row)
    {
        Values owner;
        for (qsizetype i = 0; i < key.columns.size(); ++i)
            owner[key.parentColumns[i].toLower()] = row.value(key.columns[i].toLower());
        return owner;
    }

    // Stores the owners of the row (and theirs), except the one `missing` names.
    void StoreOwners(const SchemaTableDefinition& table, const Values& row, const SchemaForeignKey* missing = nullptr)
    {
        for (const SchemaForeignKey& key : table.ForeignKeys()) {
            if (missing && key.constraint == missing->constraint)
                continue;
            const SchemaTableDefinition& owner = *KestroSchemaDefinition().Table(key.parent);
            const Values values = RowValues(owner, OwnerValues(key, row));
            if (Count(owner, OwnerValues(key, row)) > 0)
                continue;
            StoreOwners(owner, values);
            Insert(owner, values);
        }
    }

    void Insert(const SchemaTableDefinition& table, const Values& values)
    {
        QStringList columns, marks;
        QVariantList bound;
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns << QStringLiteral("[%1]").arg(it.key());
            marks << QStringLiteral("?");
            bound << it.value();
        }
        Db().ExecuteSQL(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                            .arg(table.name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        bound);
    }

    long long Count(const SchemaTableDefinition& table, const Values& values)
    {
        QStringList where;
        QVariantList bound;
        for (auto it = values.begin(); it != values.end(); ++it) {
            where << QStringLiteral("[%1] = ?").arg(it.key());
            bound << it.value();
        }
        return Db()
            .ScalarQuery(
                QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE %2").arg(table.name, where.join(QStringLiteral(" AND "))), bound)
            .toLongLong();
    }

    // Writes the row with its owners, but for `missing`, in one transaction: the commit's outcome.
    CResult Write(const SchemaTableDefinition& table, const Values& row, const SchemaForeignKey* missing)
    {
        CTransaction transaction(Db());
        transaction.Started().ThrowIfFailed();
        StoreOwners(table, row, missing);
        Insert(table, row);
        return transaction.Commit();
    }

    // Runs `check` for every owner the schema declares a row of a table to have.
    static void ForEachOwner(const std::function<void(const SchemaTableDefinition&, const SchemaForeignKey&)>& check)
    {
        int owned = 0;
        for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
            for (const SchemaForeignKey& key : table.ForeignKeys()) {
                ++owned;
                SCOPED_TRACE(key.constraint.toStdString() + " of " + table.name.toStdString());
                check(table, key);
            }
        }
        EXPECT_GT(owned, 0) << "the schema declares no owned rows";
    }

    int m_seed = 0;
};

TEST_P(OwnedRowTest, ARowWhoseOwnerIsNotStoredIsRefusedByTheDatabase)
{
    ForEachOwner([this](const SchemaTableDefinition& table, const SchemaForeignKey& key) {
        const Values row = RowValues(table, {});
        const CResult refused = Write(table, row, &key);
        ASSERT_FALSE(refused.IsOk()) << "a row of a missing owner was kept";
        EXPECT_EQ(refused.Text(), kOwnerGoneSentence) << "the program's sentence, not the database's";
        EXPECT_EQ(Count(table, row), 0);
        EXPECT_FALSE(Db().InTransaction());

        // The same row with its owner there is taken.
        const CResult taken = Write(table, row, nullptr);
        EXPECT_TRUE(taken.IsOk()) << taken.Text().toStdString();
        EXPECT_EQ(Count(table, row), 1);
    });
}

// A delete of the owner leaves none of its rows: the delete is refused while one is stored.
TEST_P(OwnedRowTest, AnOwnerIsNotDeletedFromUnderItsRows)
{
    ForEachOwner([this](const SchemaTableDefinition& table, const SchemaForeignKey& key) {
        const Values row = RowValues(table, {});
        ASSERT_TRUE(Write(table, row, nullptr).IsOk());
        QStringList where;
        for (const QString& column : key.parentColumns)
            where << QStringLiteral("[%1] = ?").arg(column);
        CTransaction transaction(Db());
        transaction.Started().ThrowIfFailed();
        Db().ExecuteSQL(QStringLiteral("DELETE FROM [%1] WHERE %2").arg(key.parent, where.join(QStringLiteral(" AND "))),
                        OwnerValues(key, row).values());
        const CResult refused = transaction.Commit();
        EXPECT_FALSE(refused.IsOk());
        EXPECT_EQ(refused.Text(), kOwnerGoneSentence);
        EXPECT_EQ(Count(table, row), 1);
    });
}

// Every connection checks them: a second one, opened as the program opens its connections.
TEST_P(OwnedRowTest, EveryConnectionChecksTheOwner)
{
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    CResult refused;
    {
        CTransaction transaction(other);
        transaction.Started().ThrowIfFailed();
        other.ExecuteSQL(QStringLiteral("INSERT INTO [e-Notes] ([NoteID], [empid]) VALUES (990001, 990001)"));
        refused = transaction.Commit();
    }
    EXPECT_EQ(refused.Text(), kOwnerGoneSentence);
    EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [e-Notes] WHERE [NoteID] = 990001")).toInt(), 0);
}

KESTRO_ALL_BACKENDS(OwnedRowTest);

} // namespace
