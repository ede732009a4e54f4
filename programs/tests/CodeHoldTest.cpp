// A code is held by every save in progress that names it, for every code list the program
// declares at start-up and every column its in-use checks find a code in: a delete meanwhile
// does not go through, and a save that comes after a delete in progress does not write a record
// naming a code that is gone. The lists and columns come from the declarations the real
// start-up installs, the rows from the schema.
#include "app/UserLoginDlg.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/ProgramDeclarationsInstalled.h"
#include "employee/EmployeeFields.h"
#include "framework/AppDatabase.h"
#include "framework/BaseSet.h"
#include "framework/CodeHolds.h"
#include "framework/InUseDelete.h"
#include "pay/PayChangeRun.h"
#include "pay/PayrollImportRun.h"
#include "pay/tests/PayTestFixture.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"
#include "programs/OrvaneStartup.h"
#include "programs/tests/AdminSignOn.h"
#include "schema/Schema.h"
#include "testsupport/LockWait.h"
#include "training/TrainingConversion.h"

#include <QApplication>
#include <QUuid>

#include <QDate>

#include <deque>
#include <functional>
#include <future>
#include <map>
#include <tuple>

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

    // Every other code a row of `table` that names a code in `column` names is one its list
    // holds (a budget names its holder and its type).
    void AddOtherCodes(const QString& table, const QString& column, const ColumnValues& values)
    {
        for (const CodeListDeclaration& otherList : DeclaredCodeLists())
            for (const CodeUseCheck& otherUse : otherList.uses) {
                const CodeColumns otherNamed = CodeColumnsOf(otherUse);
                if (CSchemaDefinition::PlainName(otherNamed.table)
                        .compare(CSchemaDefinition::PlainName(table), Qt::CaseInsensitive)
                    != 0)
                    continue;
                for (const QString& otherColumn : otherNamed.columns) {
                    const QString key = CSchemaDefinition::PlainName(otherColumn).toLower();
                    if (otherColumn != column && values.contains(key) && !values.value(key).toString().isEmpty())
                        AddCode(Db(), otherList, values.value(key).toString());
                }
            }
    }

    // The column of `table` that may hold typed text beside the list's codes; null when every
    // value there is a code of the list.
    static const TypedCodeColumn* TypedColumnOf(const CodeListDeclaration& list, const QString& table, const QString& column)
    {
        for (const TypedCodeColumn& typed : list.typed)
            if (CSchemaDefinition::PlainName(typed.table).compare(CSchemaDefinition::PlainName(table), Qt::CaseInsensitive) == 0
                && CSchemaDefinition::PlainName(typed.column).compare(CSchemaDefinition::PlainName(column), Qt::CaseInsensitive)
                    == 0)
                return &typed;
        return nullptr;
    }

    // The values of a row naming `code` in `column`, and how its writer names it: as a code
    // of the list, or, in a column that may hold typed text, as typed text.
    static ColumnValues RowWriting(const TypedCodeColumn* typed, const QString& table, const QString& column, const QString& code,
                                   bool asCode)
    {
        ColumnValues values = RowNaming(table, column, code);
        if (typed && !typed->kindColumn.isEmpty())
            values.insert(CSchemaDefinition::PlainName(typed->kindColumn).toLower(),
                          asCode ? typed->codeKind : typed->codeKind + u" not"_s);
        return values;
    }
    static void NameAs(AnyRowSet& record, const TypedCodeColumn* typed, const QString& column, bool asCode)
    {
        if (typed && asCode)
            record.NameCodes({.asCodes = {column}});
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
                // Where the column may hold typed text too, the row names the code as a code.
                const TypedCodeColumn* typed = TypedColumnOf(list, named.table, column);
                const ColumnValues values = RowWriting(typed, named.table, column, code, true);
                AddCode(Db(), list, code);
                AddOtherCodes(named.table, column, values);

                // A save in progress names the code: the delete does not go through meanwhile.
                {
                    CTransaction save(Db());
                    ASSERT_TRUE(save.IsActive());
                    AnyRowSet record(&Db(), named.table, values);
                    NameAs(record, typed, column, true);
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
                    NameAs(record, typed, column, true);
                    EXPECT_THROW(record.Add(), CDBException) << "the save wrote under the delete";
                    ASSERT_TRUE(deleting.Commit());
                }
                AnyRowSet record(&other, named.table, values);
                NameAs(record, typed, column, true);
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

// A column that may hold typed text beside a list's codes (a non-standard course's code, an ad
// hoc need) takes a value its list does not have where the row says it is typed, and refuses
// it where the row or its writer names it as a code, for every such column start-up declares.
TEST_P(CodeHoldTest, ATypedValueIsWrittenWhereACodeGoneIsRefused)
{
    COrvaneStartup startup(app, instance);
    SignOnAdminWhenAsked();
    ASSERT_TRUE(startup.InitInstance({u"orvane"_s, CAppDatabase::GetDataSourceName()}));
    int typedColumns = 0;
    for (const CodeListDeclaration& list : DeclaredCodeLists()) {
        for (const TypedCodeColumn& typed : list.typed) {
            SCOPED_TRACE((list.table + u": "_s + typed.table + u"."_s + typed.column).toStdString());
            ++typedColumns;
            bool named = false;
            for (const CodeUseCheck& use : list.uses) {
                const CodeColumns columns = CodeColumnsOf(use);
                named = named
                    || (CSchemaDefinition::PlainName(columns.table)
                                .compare(CSchemaDefinition::PlainName(typed.table), Qt::CaseInsensitive)
                            == 0
                        && columns.columns.contains(typed.column, Qt::CaseInsensitive));
            }
            ASSERT_TRUE(named) << "a typed column is one the list's in-use checks find its codes in";
            const QString code = u"TYPED"_s;
            for (const bool asCode : {false, true}) {
                SCOPED_TRACE(asCode ? "named as a code" : "typed");
                const ColumnValues values = RowWriting(&typed, typed.table, typed.column, code, asCode);
                AddOtherCodes(typed.table, typed.column, values);
                CTransaction save(Db());
                ASSERT_TRUE(save.IsActive());
                AnyRowSet record(&Db(), typed.table, values);
                NameAs(record, &typed, typed.column, asCode);
                if (asCode) {
                    try {
                        record.Add();
                        ADD_FAILURE() << "a code no longer in its list was written";
                    } catch (const CDBException& e) {
                        EXPECT_EQ(e.m_strError, (list.goneMessage.isEmpty() ? kCodeGoneMessage : list.goneMessage).arg(code));
                    }
                } else {
                    EXPECT_NO_THROW(record.Add());
                    EXPECT_TRUE(Db().HasRow(u"SELECT %2 FROM %1 WHERE %2 = ?"_s.arg(typed.table, typed.column), {code}));
                }
                save.Rollback();
            }
        }
    }
    EXPECT_GT(typedColumns, 0);
}

// The writers of many rows in plain statements hold each code their rows name as a record set
// does: the payroll import, the bulk pay change and the training conversion. Each code is one
// of a list the start-up declares, found by the column the writer stores it in.
// An employee page's code field offers the codes of the list its declaration names (`.codes`):
// that list refuses to delete a code an employee holds there only when one of its in-use checks
// finds a code in the field's column. A list without one would let a code in use be deleted.
TEST_P(CodeHoldTest, EveryEmployeeCodeFieldsListFindsItsCodesInTheFieldsColumn)
{
    COrvaneStartup startup(app, instance);
    SignOnAdminWhenAsked();
    ASSERT_TRUE(startup.InitInstance({u"orvane"_s, CAppDatabase::GetDataSourceName()}));
    const auto same = [](const QString& a, const QString& b) {
        return CSchemaDefinition::PlainName(a).compare(CSchemaDefinition::PlainName(b), Qt::CaseInsensitive) == 0;
    };
    // The Work page fills these two with the codes in use alone, from their lists.
    const std::map<QString, QString> filledByThePage = {{u"DeptCode"_s, u"[v-dept]"_s}, {u"LocCode"_s, u"[v-loc]"_s}};
    int fields = 0;
    for (const EmployeeField& field : EmployeeFields()) {
        const QString column = u'[' + CSchemaDefinition::PlainName(field.column) + u']';
        const auto filled = filledByThePage.find(CSchemaDefinition::PlainName(field.column));
        const QString codes = filled != filledByThePage.end() ? filled->second : field.codes;
        if (codes.isEmpty()) {
            // A list of fixed choices (a working day) is the control's own.
            EXPECT_FALSE(field.input == FieldInput::Code && !field.control)
                << "the code field " << column.toStdString() << " names no code list (`.codes`)";
            continue;
        }
        ++fields;
        const QString table = field.InSecondRow() ? u"Employee2"_s : u"Employee"_s;
        bool declared = false;
        bool checked = false;
        for (const CodeListDeclaration& list : DeclaredCodeLists()) {
            if (!same(list.table, codes))
                continue;
            declared = true;
            for (const CodeUseCheck& use : list.uses) {
                const CodeColumns named = CodeColumnsOf(use);
                checked = checked || (same(named.table, table) && named.columns.contains(column, Qt::CaseInsensitive));
            }
        }
        EXPECT_TRUE(declared) << codes.toStdString() << ", the list of [" << table.toStdString() << "]." << column.toStdString()
                              << ", is no code list the program declares";
        EXPECT_TRUE(checked) << "no in-use check of " << codes.toStdString() << " finds a code in [" << table.toStdString()
                             << "]." << column.toStdString() << ": a code an employee holds there could be deleted";
    }
    EXPECT_GE(fields, 12) << "the employee pages' code fields declare their lists";
}

TEST_P(CodeHoldTest, TheBulkWritersHoldTheCodesTheirRowsName)
{
    COrvaneStartup startup(app, instance);
    SignOnAdminWhenAsked();
    ASSERT_TRUE(startup.InitInstance({u"orvane"_s, CAppDatabase::GetDataSourceName()}));

    // The list whose in-use checks find a code in `column` of `table`.
    const auto listNaming = [](const QString& table, const QString& column) -> const CodeListDeclaration* {
        for (const CodeListDeclaration& list : DeclaredCodeLists())
            for (const CodeUseCheck& use : list.uses) {
                const CodeColumns named = CodeColumnsOf(use);
                if (CSchemaDefinition::PlainName(named.table).compare(table, Qt::CaseInsensitive) == 0
                    && named.columns.contains(u'[' + column + u']', Qt::CaseInsensitive))
                    return &list;
            }
        return nullptr;
    };
    const auto exec = [this](const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); };
    exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [PayrollID], [IncludeInPayroll], [Left]) "
         "VALUES (1, 'Ash', 'Ann', 'P1', TRUE, FALSE)"_s);
    exec(u"INSERT INTO [Employee2] ([empid]) VALUES (1)"_s);
    exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s);
    // His job names another post than the import's line: only the line's write names its post.
    exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (1, '2024-01-01', 'Porter')"_s);
    // Every code each writer names, each writer's own deleted in its turn.
    for (const auto& [table, column, code] :
         {std::tuple{u"e-jobs"_s, u"position"_s, u"Clerk"_s}, std::tuple{u"e-jobs"_s, u"position"_s, u"Porter"_s},
          std::tuple{u"e-payhist"_s, u"GradeCode"_s, u"G1"_s}})
        if (const CodeListDeclaration* list = listNaming(table, column))
            AddCode(Db(), *list, code);
    exec(u"INSERT INTO [e-training] ([empid], [CourseDate], [CourseCode], [DurationDays], [Type], [Cost], [Expenses]) "
         "VALUES (1, '2020-03-02', 'FIRST', 1, FALSE, 0, 25)"_s);

    // Each writer on a connection: its failure, empty when it wrote.
    const struct {
        const char* name;
        QString table; // where it stores the code
        QString column;
        QString code;
        bool remade; // the writer adds the code itself when it is not there
        std::function<QString(CDatabase&)> write;
    } writers[] = {
        {"payroll import", u"e-jobs"_s, u"position"_s, u"Clerk"_s, false,
         [](CDatabase& db) {
             CPayrollImportRun run(db, PayrollImportRights{{}, true, true, false});
             ApplyPayrollImportLine(run, PayrollImportTestLine('U', u"P1"_s, u"Ash"_s));
             const std::vector<int> results = run.Results();
             const QStringList details = run.Details();
             if (const CResult committed = run.Commit(); !committed)
                 return committed.Text();
             if (results == std::vector<int>{kImportApplied})
                 return QString();
             return details.value(0).isEmpty() ? u"not applied: %1"_s.arg(results.empty() ? -1 : results.front())
                                               : details.value(0);
         }},
        {"bulk pay change", u"e-payhist"_s, u"GradeCode"_s, u"G1"_s, false,
         [](CDatabase& db) {
             CGradeChangeCriteria criteria;
             criteria.grade = u"G1"_s;
             criteria.changeGradePay = false;
             criteria.kind = EPayChangeKind::Absolute;
             criteria.absolutePay = 30000;
             criteria.effectiveDate = u"2025-01-01"_s;
             criteria.today = u"2024-06-01"_s;
             const CPayChangePlan plan = PlanGradeChange(db, criteria, {});
             if (plan.lines.size() != 1 || !plan.lines.front().IsValid())
                 return u"the plan changes no pay"_s;
             return ApplyPayChange(db, plan, {.effectiveDate = criteria.effectiveDate, .gradeCode = criteria.grade}).Text();
         }},
        {"training conversion", u"DelegatePlace_Cost"_s, u"CostType"_s, kConversionCostType, true,
         [](CDatabase& db) { return ConvertTrainingData(db, nullptr, QDate(2026, 1, 1), nullptr).Text(); }},
    };
    CDatabase other;
    OpenOther(other);
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        const CodeListDeclaration* list = listNaming(writer.table, writer.column);
        ASSERT_NE(list, nullptr) << "a declared list names " << writer.table.toStdString() << "." << writer.column.toStdString();
        if (!Db().HasRow(u"SELECT %2 FROM %1 WHERE %2 = ?"_s.arg(list->table, list->keyColumn), {writer.code}))
            AddCode(Db(), *list, writer.code);
        // The pay the import and the change replace, written again for each.
        exec(u"DELETE FROM [e-payhist]"_s);
        exec(u"INSERT INTO [e-payhist] ([empid], [datefrom], [pay], [period], [GradeCode]) "
             "VALUES (1, '2024-01-01', 25000, 'Monthly', 'G1')"_s);
        const QStringList before = Stored(u"SELECT * FROM %1 ORDER BY 1"_s.arg(u'[' + writer.table + u']'));
        const auto remove = [list, &writer](CDatabase& db) {
            return [&db, list, &writer] {
                db.ExecuteSQL(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(list->table, list->keyColumn), {writer.code});
            };
        };

        // Its write in progress: the code is not deleted meanwhile.
        {
            CTransaction save(Db());
            ASSERT_TRUE(save.IsActive());
            ASSERT_EQ(writer.write(Db()), QString());
            EXPECT_FALSE(DeleteUnlessInUse(other, list->uses, writer.code, remove(other)).IsOk())
                << "the delete went through under the write";
            save.Rollback();
        }
        EXPECT_TRUE(Db().HasRow(u"SELECT %2 FROM %1 WHERE %2 = ?"_s.arg(list->table, list->keyColumn), {writer.code}));
        EXPECT_EQ(Stored(u"SELECT * FROM %1 ORDER BY 1"_s.arg(u'[' + writer.table + u']')), before);

        // A delete in progress as the write starts: the write waits for it, then is refused in
        // the program's words (on a server it read the code before the delete committed, so
        // only its hold finds the code gone). Nothing of it is written.
        {
            CTransaction deleting(Db());
            ASSERT_TRUE(deleting.IsActive());
            remove(Db())();
            const bool odbc = GetParam() == TestBackend::Odbc;
            const QString source = odbc ? Db().GetDatabaseFile() : Db().GetDataSourceName();
            std::future<QString> waiting = std::async(std::launch::async, [&writer, source, odbc] {
                CDatabase db;
                if (odbc)
                    db.OpenSqliteFile(source);
                else
                    db.Open(source);
                return writer.write(db);
            });
            if (GetParam() == TestBackend::Postgres) {
                EXPECT_TRUE(WaitsForALockOrEnds(Db().GetDataSourceName(), waiting)) << "the write waits for the delete";
            }
            ASSERT_TRUE(deleting.Commit());
            const QString refused = waiting.get();
            if (GetParam() == TestBackend::Postgres) {
                EXPECT_EQ(refused, (list->goneMessage.isEmpty() ? kCodeGoneMessage : list->goneMessage).arg(writer.code));
            } else if (writer.remade) {
                // A file's writer waits for the delete before it reads anything, and then makes
                // the code again as it would on a database that never had it.
                continue;
            } else {
                EXPECT_NE(refused, QString());
            }
        }
        EXPECT_EQ(Stored(u"SELECT * FROM %1 ORDER BY 1"_s.arg(u'[' + writer.table + u']')), before);

        // Once the code is gone: refused, or made again.
        const QString written = writer.write(other);
        if (writer.remade) {
            EXPECT_EQ(written, QString());
            EXPECT_TRUE(Db().HasRow(u"SELECT %2 FROM %1 WHERE %2 = ?"_s.arg(list->table, list->keyColumn), {writer.code}));
        } else {
            EXPECT_NE(written, QString());
            EXPECT_EQ(Stored(u"SELECT * FROM %1 ORDER BY 1"_s.arg(u'[' + writer.table + u']')), before);
        }
    }
}

KESTRO_ALL_BACKENDS(CodeHoldTest);

} // namespace
