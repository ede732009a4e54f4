// A code is held by every save in progress that names it, for every code list the program
// declares at start-up and every column its in-use checks find a code in: a delete meanwhile
// does not go through, and a save that comes after a delete in progress does not write a record
// naming a code that is gone. The lists and columns come from the declarations the real
// start-up installs, the rows from the schema.
#include "app/UserLoginDlg.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/ProgramDeclarationsInstalled.h"
#include "framework/AppDatabase.h"
#include "framework/BaseSet.h"
#include "framework/CodeHolds.h"
#include "framework/InUseDelete.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"
#include "programs/OrvaneStartup.h"
#include "programs/tests/AdminSignOn.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QUuid>

#include <deque>

namespace {

using namespace Qt::StringLiterals;

// The values of a row of `table` that names `code` in `column`: a filler of its type in every
// other column that must have one (the schema's own rows of a kind, as the tests make them).
ColumnValues RowNaming(const QString& table, const QString& column, const QString& code)
{
    const SchemaTableDefinition* definition = KestroSchemaDefinition().Table(CSchemaDefinition::PlainName(table));
    if (!definition) {
        ADD_FAILURE() << "no table " << table.toStdString() << " is declared";
        return {};
    }
    return RowValuesOf(*definition, {{CSchemaDefinition::PlainName(column).toLower(), code}});
}

// A record of any table, as a save writes it through the program's record sets: the columns
// given, each bound by the kind of its value.
class AnyRowSet : public CBaseSet {
public:
    AnyRowSet(CDatabase* db, QString table, const ColumnValues& values) : CBaseSet(db), m_table(std::move(table))
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            m_cells.push_back({u'[' + it.key() + u']', it.value()});
    }
    QString GetDefaultSQL() override { return m_table; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        for (Cell& cell : m_cells) {
            switch (cell.value.typeId()) {
            case QMetaType::LongLong:
                RFX_Long(pFX, cell.column, cell.number);
                break;
            case QMetaType::Double:
                RFX_Double(pFX, cell.column, cell.real);
                break;
            case QMetaType::Bool:
                RFX_Bool(pFX, cell.column, cell.flag);
                break;
            default:
                RFX_Text(pFX, cell.column, cell.text);
            }
        }
    }
    // Adds the row with the values given.
    void Add()
    {
        Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
        AddNew();
        for (Cell& cell : m_cells) {
            cell.number = static_cast<long>(cell.value.toLongLong());
            cell.real = cell.value.toDouble();
            cell.flag = cell.value.toBool();
            cell.text = cell.value.toString();
        }
        Update();
    }

private:
    struct Cell {
        QString column;
        QVariant value;
        long number = 0;
        double real = 0;
        bool flag = false;
        QString text;
    };
    QString m_table;
    std::deque<Cell> m_cells; // members stay where they are bound
};

class CodeHoldTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAdminPassword(u"ADMINPW"_s);
    }

    // Another user's connection, which gives up waiting for a lock at once so that a wait
    // shows as a failure (for ODBC the same file opened directly, as the driver keeps its own
    // wait). The fixture's connection never waits here.
    void OpenOther(CDatabase& other)
    {
        if (GetParam() == TestBackend::Odbc)
            other.OpenSqliteFile(Db().GetDatabaseFile());
        else
            other.Open(Db().GetDataSourceName());
        if (other.Dialect().Backend() == SqlBackend::PostgreSQL)
            other.ExecuteSQL(u"SET lock_timeout = 100"_s);
        else
            other.ExecuteSQL(u"PRAGMA busy_timeout = 100"_s);
    }

    static void AddCode(CDatabase& db, const CodeListDeclaration& list, const QString& code)
    {
        const SchemaTableDefinition* definition = KestroSchemaDefinition().Table(CSchemaDefinition::PlainName(list.table));
        ASSERT_NE(definition, nullptr) << list.table.toStdString();
        InsertRow(db, definition->name,
                  RowValuesOf(*definition, {{CSchemaDefinition::PlainName(list.keyColumn).toLower(), code}}));
    }

    const QString instance = u"KestroTest-"_s + QUuid::createUuid().toString(QUuid::Id128);
};

TEST_P(CodeHoldTest, ACodeASaveInProgressNamesIsNeitherDeletedNorWrittenOnceGone)
{
    COrvaneStartup startup(app, instance);
    SignOnAdminWhenAsked();
    ASSERT_TRUE(startup.InitInstance({u"orvane"_s, CAppDatabase::GetDataSourceName()}));
    ASSERT_FALSE(DeclaredCodeLists().empty()) << "start-up declares the code lists";

    CDatabase other;
    OpenOther(other);
    const QString code = u"HELD"_s;
    int uses = 0;
    for (const CodeListDeclaration& list : DeclaredCodeLists()) {
        for (const CodeUseCheck& use : list.uses) {
            const CodeColumns named = CodeColumnsOf(use);
            SCOPED_TRACE((list.table + u": "_s + use.sql).toStdString());
            ASSERT_FALSE(named.columns.isEmpty()) << "an in-use check names the table and columns it finds a code in";
            const auto remove = [&list, &code](CDatabase& db) {
                return [&db, &list, &code] {
                    db.ExecuteSQL(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(list.table, list.keyColumn), {code});
                };
            };
            for (const QString& column : named.columns) {
                SCOPED_TRACE(column.toStdString());
                ++uses;
                const ColumnValues values = RowNaming(named.table, column, code);
                AddCode(Db(), list, code);
                // Every other code the row names is one its list holds (a budget names its
                // holder and its type).
                for (const CodeListDeclaration& otherList : DeclaredCodeLists())
                    for (const CodeUseCheck& otherUse : otherList.uses) {
                        const CodeColumns otherNamed = CodeColumnsOf(otherUse);
                        if (CSchemaDefinition::PlainName(otherNamed.table)
                                .compare(CSchemaDefinition::PlainName(named.table), Qt::CaseInsensitive)
                            != 0)
                            continue;
                        for (const QString& otherColumn : otherNamed.columns) {
                            const QString key = CSchemaDefinition::PlainName(otherColumn).toLower();
                            if (otherColumn != column && values.contains(key) && !values.value(key).toString().isEmpty())
                                AddCode(Db(), otherList, values.value(key).toString());
                        }
                    }

                // A save in progress names the code: the delete does not go through meanwhile.
                {
                    CTransaction save(Db());
                    ASSERT_TRUE(save.IsActive());
                    AnyRowSet record(&Db(), named.table, values);
                    ASSERT_NO_THROW(record.Add());
                    const CResult deleted = DeleteUnlessInUse(other, list.uses, code, remove(other));
                    EXPECT_FALSE(deleted.IsOk()) << "the delete went through under the save";
                    save.Rollback();
                }
                EXPECT_TRUE(Db().HasRow(u"SELECT %2 FROM %1 WHERE %2 = ?"_s.arg(list.table, list.keyColumn), {code}));

                // A delete in progress: the save does not write meanwhile, and once the delete
                // has committed it is refused in the program's words.
                {
                    CTransaction deleting(Db());
                    ASSERT_TRUE(deleting.IsActive());
                    remove(Db())();
                    AnyRowSet record(&other, named.table, values);
                    EXPECT_THROW(record.Add(), CDBException) << "the save wrote under the delete";
                    ASSERT_TRUE(deleting.Commit());
                }
                AnyRowSet record(&other, named.table, values);
                try {
                    record.Add();
                    ADD_FAILURE() << "a save naming a deleted code was written";
                } catch (const CDBException& e) {
                    const QString gone = list.goneMessage.isEmpty() ? kCodeGoneMessage : list.goneMessage;
                    EXPECT_EQ(e.m_strError, gone.arg(code));
                }
                EXPECT_FALSE(Db().HasRow(u"SELECT %2 FROM %1 WHERE %2 = ?"_s.arg(named.table, column), {code}))
                    << "nothing names the deleted code";
            }
        }
    }
    EXPECT_GT(uses, 0);
}

KESTRO_ALL_BACKENDS(CodeHoldTest);

} // namespace
