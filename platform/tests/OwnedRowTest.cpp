// Every row the schema declares as belonging to another (a FOREIGN KEY: an employee's job, a
// course's delegate place, an applicant's action) is refused by the database itself when its
// owner is not stored, whatever code writes it, on every connection; with its owners stored it
// is taken. The tables and owners are those the schema files declare.
#include "platform/db/ServerSentence.h"
#include "schema/Schema.h"
#include "schema/SchemaDefinition.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Values = ColumnValues;

class OwnedRowTest : public DatabaseTest {
protected:
    Values RowValues(const SchemaTableDefinition& table, const Values& given) { return RowValuesOf(table, given); }

    static Values OwnerValues(const SchemaForeignKey& key, const Values& row) { return OwnerValuesOf(key, row); }

    // Stores the owners of the row (and theirs), except the one `missing` names.
    void StoreOwners(const SchemaTableDefinition& table, const Values& row, const SchemaForeignKey* missing = nullptr)
    {
        StoreOwnersOf(Db(), table.name, row, missing ? missing->constraint : QString());
    }

    void Insert(const SchemaTableDefinition& table, const Values& values) { InsertRow(Db(), table.name, values); }

    long long Count(const SchemaTableDefinition& table, const Values& values) { return CountRows(Db(), table.name, values); }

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
};

TEST_P(OwnedRowTest, ARowWhoseOwnerIsNotStoredIsRefusedByTheDatabase)
{
    ForEachOwner([this](const SchemaTableDefinition& table, const SchemaForeignKey& key) {
        const Values row = RowValues(table, {});
        const CResult refused = Write(table, row, &key);
        ASSERT_FALSE(refused.IsOk()) << "a row of a missing owner was kept";
        EXPECT_EQ(refused.Text(), kRowChangedSentence) << "the program's sentence, not the database's";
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
        EXPECT_EQ(refused.Text(), kRowChangedSentence);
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
    EXPECT_EQ(refused.Text(), kRowChangedSentence);
    EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [e-Notes] WHERE [NoteID] = 990001")).toInt(), 0);
}

KESTRO_ALL_BACKENDS(OwnedRowTest);

// A column that holds an owner's key (an employee's, an applicant's, a vacancy's, a course's)
// is tied to that owner by a FOREIGN KEY of its table, so that a new table cannot forget its
// owner. The owners and the names their keys go by are those the schema's own FOREIGN KEYs
// name; a column left untied is named here with the reason.
TEST(OwnerKeys, EveryColumnHoldingAnOwnersKeyIsTiedToItOrNamedWithItsReason)
{
    // The payroll export's copy of what it last sent: the row of an employee deleted since must
    // outlive him, for the next export to send his leaving.
    const QString kSnapshot = u"the payroll export's copy of what it last sent, kept after a delete"_s;
    // table.column (lower case) -> why the database does not tie it to its owner.
    const QMap<QString, QString> untied{
        {u"applicant.empid"_s,
         u"0 until the applicant is taken on, which no FOREIGN KEY takes; the employee delete "
         "clears it in its own transaction"_s},
        {u"action_diary_personnel.empid"_s,
         u"0 for an action about no employee, which no FOREIGN KEY takes; the "
         "employee delete removes the employee's actions in its own transaction"_s},
        {u"applicant_action.vacancyref"_s, u"tied through its applicant, whose vacancy it repeats"_s},
        {u"applicant_cost.vacancyref"_s, u"tied through its applicant, whose vacancy it repeats"_s},
        {u"applicantoledocument.vacancyref"_s, u"tied through its applicant, whose vacancy it repeats"_s},
        {u"vacancy_cost.applicantid"_s,
         u"a vacancy's cost is laid out as an applicant's, its applicant 0: it belongs "
         "to its vacancy"_s},
        {u"piemployee.empid"_s, kSnapshot},
        {u"piemployee2.empid"_s, kSnapshot},
        {u"pie-payhist.empid"_s, kSnapshot},
        {u"pie-jobs.empid"_s, kSnapshot},
    };
    const CSchemaDefinition& schema = KestroSchemaDefinition();
    // Every name an owner's key goes by: the owner's own key column and each column a
    // FOREIGN KEY ties to it.
    QMap<QString, QString> owners; // column name (lower case) -> owner table
    for (const SchemaTableDefinition& table : schema.Tables())
        for (const SchemaForeignKey& key : table.ForeignKeys())
            if (key.columns.size() == 1) {
                owners.insert(CSchemaDefinition::PlainName(key.columns.first()).toLower(), key.parent);
                owners.insert(CSchemaDefinition::PlainName(key.parentColumns.first()).toLower(), key.parent);
            }
    ASSERT_FALSE(owners.isEmpty()) << "the schema ties no row to an owner";

    QStringList untiedFound;
    for (const SchemaTableDefinition& table : schema.Tables()) {
        QStringList tied;
        for (const SchemaForeignKey& key : table.ForeignKeys())
            for (const QString& column : key.columns)
                tied << CSchemaDefinition::PlainName(column).toLower();
        for (const SchemaColumnDefinition& column : table.columns) {
            const QString name = column.name.toLower();
            const auto owner = owners.constFind(name);
            if (owner == owners.cend() || owner->compare(table.name, Qt::CaseInsensitive) == 0 || tied.contains(name))
                continue;
            const QString place = table.name.toLower() + u'.' + name;
            untiedFound << place;
            EXPECT_TRUE(untied.contains(place))
                << table.name.toStdString() << "." << column.name.toStdString() << " holds the key of " << owner->toStdString()
                << " but no FOREIGN KEY ties it there; declare one, or name it in `untied` "
                << "with the reason";
        }
    }
    for (auto it = untied.cbegin(); it != untied.cend(); ++it)
        EXPECT_TRUE(untiedFound.contains(it.key())) << it.key().toStdString() << " is tied now or gone: take it off the list";
}

} // namespace
