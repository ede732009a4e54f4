// Every record the employee window's list pages add belongs to its employee (and a holiday
// to its holiday year): a save made after another user deleted the employee, or closed the
// year, while the Add's dialog was open is refused and writes nothing, whatever that dialog
// is (a record's dialog, a need's sheet, a profile to give). The kinds come from the window's
// own page table, as start-up builds it.
#include "app/MainFrame.h"
#include "app/UserLoginDlg.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/ProgramDeclarationsInstalled.h"
#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeWindows.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "holidays/HolidayDlg.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "programs/OrvaneStartup.h"
#include "programs/tests/AdminSignOn.h"
#include "programs/tests/EmployeeWindowPages.h"
#include "programs/tests/FillAsAPerson.h"
#include "schema/Schema.h"
#include "testsupport/LockOrderRecorder.h"

#include <QApplication>
#include <QDate>
#include <QUuid>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// Deletes employee 7 with his rows, in one transaction: the database keeps no row of an
// employee it no longer holds.
void DeleteEmployeeWithRows(CDatabase& db)
{
    CTransaction transaction(db);
    for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
        for (const SchemaForeignKey& key : table.ForeignKeys()) {
            if (key.parent == u"Employee"_s)
                db.ExecuteSQL(u"DELETE FROM [%1] WHERE [%2] = 7"_s.arg(table.name, key.columns.first()));
        }
    }
    db.ExecuteSQL(u"DELETE FROM [Employee] WHERE [empid] = 7"_s);
    transaction.Commit().ThrowIfFailed();
}

class SaveDependencyTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAdminPassword(u"ADMINPW"_s);
        Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"_s);
        // The codes a qualification must name.
        Exec(u"INSERT INTO [v-qualificationlevel] ([QualCode], [Description]) VALUES ('DEG', 'Degree')"_s);
        Exec(u"INSERT INTO [v-qualsubjects] ([SubjectCode], [Description]) VALUES ('LAW', 'Law')"_s);
        // This calendar year, which the Holidays page shows first, and the next, which a person
        // gives him on the Holiday Profiles page.
        const int year = QDate::currentDate().year();
        for (int y : {year, year + 1})
            Exec(u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', ?, ?, ?)"_s,
                 {QString::number(y), QDate(y, 1, 1).toString(Qt::ISODate), QDate(y, 12, 31).toString(Qt::ISODate)});
        StoreTrainingChoices(Db());
        AddEmployee();
    }

    void AddEmployee(CDatabase* db = nullptr)
    {
        const auto exec = [&](const QString& sql) { db ? (void)db->ExecuteSQL(sql) : Exec(sql); };
        exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [SecLevel], [Left], [dateemploy], [HolProfile]) "
             "VALUES (7, 'Smith', 'Jo', 0, FALSE, '2020-01-01', 'CAL')"_s);
        exec(u"INSERT INTO [Employee2] ([empid]) VALUES (7)"_s);
        exec(u"INSERT INTO [e-holyear] ([empid], [YearNo], [Profile], [Entitlement], [PrevYear], [Open]) "
             "VALUES (7, '%1', 'CAL', 25, 0, TRUE)"_s.arg(QDate::currentDate().year()));
    }

    // The rows of `table` that belong to employee 7, whatever its employee column is called;
    // `sql` gets the table and that column.
    QVariant OnRowsOf(const QString& table, const QString& sql)
    {
        for (const QString& column : {u"[empid]"_s, u"[EmployeeID]"_s})
            try {
                return Scalar(sql.arg(table, column));
            } catch (const CDBException&) {
            }
        return -1;
    }
    int RowsOf(const QString& table) { return OnRowsOf(table, u"SELECT COUNT(*) FROM %1 WHERE %2 = 7"_s).toInt(); }
    // The rows of employee 7 in every table of the schema that names an employee, but his own
    // two: what a dialog of any kind may have written for him.
    int RowsEverywhere() { return RowsNamingEmployee(Db(), 7); }
    void DeleteRowsOf(const QString& table) { OnRowsOf(table, u"DELETE FROM %1 WHERE %2 = 7"_s); }

    // The program started and signed on, employee 7's window open: its view, null when it did not open.
    static CEmpView* StartWithEmployeeOpen(COrvaneStartup& startup) { return ::StartWithEmployeeOpen(startup, 7); }
    // Each list page of the employee window that adds a record, made the active page, in the
    // order of the window's page table as start-up builds it.
    static void ForEachAddingPage(CEmpView* view, const std::function<void(const EmpPageSpec& spec, CBasePage* page)>& visit)
    {
        ForEachListPage(view, [&](const EmpPageSpec& spec, CBasePage* page) {
            if (QWidget* add = page->GetDlgItem(IDC_ADD); add && add->isEnabled())
                visit(spec, page);
        });
    }
    // Employee 7 as the fixture made him, without the rows a save gave him in `table`.
    void PutBackEmployee(const QString& table)
    {
        if (!table.isEmpty())
            DeleteRowsOf(table);
        DeleteEmployeeWithRows(Db());
        // As a new database, where his number was never given.
        Exec(u"DELETE FROM [IdGiven]"_s);
        AddEmployee();
    }

    const QString instance = u"KestroTest-"_s + QUuid::createUuid().toString(QUuid::Id128);
};

// What another user does while the dialog is open, and what the save must then say.
struct Meanwhile {
    const char* what;
    std::function<void(CDatabase& other)> act;
    QString refusal;
    // Whether the change concerns the record's kind (only holidays hang on their year).
    std::function<bool(const QString& table)> applies;
};

TEST_P(SaveDependencyTest, ARecordWhoseParentChangedMeanwhileIsRefusedAndNothingIsWritten)
{
    COrvaneStartup startup(app, instance);
    CEmpView* view = StartWithEmployeeOpen(startup);
    ASSERT_NE(view, nullptr);

    CDatabase other;
    other.Open(Db().GetDataSourceName());
    const std::vector<Meanwhile> changes = {
        {"the employee deleted", [](CDatabase& db) { DeleteEmployeeWithRows(db); }, kEmployeeGoneMessage,
         [](const QString&) { return true; }},
        {"the holiday year closed",
         [](CDatabase& db) { db.ExecuteSQL(u"UPDATE [e-holyear] SET [Open] = ? WHERE [empid] = 7"_s, {false}); },
         kHolidayYearClosedMessage, [](const QString& table) { return table.contains(u"e-hols"_s, Qt::CaseInsensitive); }},
    };

    int kinds = 0;
    int refusedBySave = 0;
    ForEachAddingPage(view, [&](const EmpPageSpec& spec, CBasePage* page) {
        for (const Meanwhile& change : changes) {
            SCOPED_TRACE(std::string(spec.pageClass) + ", " + change.what);
            if (QWidget* add = page->GetDlgItem(IDC_ADD); !add || !add->isEnabled())
                continue;
            ScriptedMessages messages;
            QString table;
            int before = -1;
            bool applied = false;
            CModalDriver::Push([&](CDialog& dialog) {
                auto* record = dynamic_cast<CBaseDialog*>(&dialog);
                // A dialog of another kind (a profile to give, a need's sheet) is counted over
                // every table that names the employee.
                table = record ? record->m_pSet->GetTableName() : QString();
                before = record ? RowsOf(table) : RowsEverywhere();
                FillAsAPersonWould(dialog);
                if (!change.applies(table)) {
                    dialog.Click(IDCANCEL);
                    return;
                }
                applied = true;
                change.act(other);
                // What the other user left (an employee's delete takes his rows with him) is
                // what a refused save must leave.
                before = record ? RowsOf(table) : RowsEverywhere();
                dialog.Click(IDOK);
                // A record's dialog stays open on a refused save; a dialog of another kind
                // (a profile to choose) closes, and the page's write is then refused.
                if (record) {
                    EXPECT_FALSE(dialog.HasEnded()) << "the dialog stays open";
                }
                if (!dialog.HasEnded())
                    dialog.Click(IDCANCEL);
            });
            page->Click(IDC_ADD);
            EXPECT_FALSE(CModalDriver::HasScript()) << "Add opened the record's dialog";
            CModalDriver::Clear();
            if (!applied)
                continue;
            // A lookup that leads to another window (a course to book) and offers nothing to
            // choose here writes nothing and says nothing: no save was tried.
            if (table.isEmpty() && messages.Texts().isEmpty()) {
                EXPECT_EQ(RowsEverywhere(), before) << spec.pageClass;
                continue;
            }
            ++kinds;
            // Refused: by the save, on the stored rows, or already by the dialog's own checks
            // when they read what changed (a holiday year checks the employee's profile).
            const QString shown = messages.Texts().join(u" | "_s);
            EXPECT_FALSE(messages.Texts().isEmpty()) << table.toStdString();
            EXPECT_LE(messages.Texts().count(change.refusal), 1) << table.toStdString() << ": " << shown.toStdString();
            if (!messages.Texts().isEmpty() && messages.Texts().last() == change.refusal)
                ++refusedBySave;
            EXPECT_EQ(table.isEmpty() ? RowsEverywhere() : RowsOf(table), before) << spec.pageClass << " " << table.toStdString();
            // As it was, for the next kind.
            PutBackEmployee(table);
        }
    });
    EXPECT_GE(kinds, 10) << "every history tab and the holidays were tried";
    EXPECT_GE(refusedBySave, kinds - 2) << "the save itself refused what its dialog could not see";
}

// Every record the employee window's list pages add is saved taking its locks in the one
// order: the employee first, then his rows, then the codes and lists they name. The kinds come
// from the window's page table; only a server locks rows one by one.
TEST_P(SaveDependencyTest, EveryPageSaveTakesItsLocksInTheDeclaredOrder)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "only a server locks rows one by one";
    COrvaneStartup startup(app, instance);
    CEmpView* view = StartWithEmployeeOpen(startup);
    ASSERT_NE(view, nullptr);

    // A benefit to give, which the benefit's dialog must name.
    Exec(u"INSERT INTO [v-benefit] ([keyfield]) VALUES ('CAR')"_s);
    int saved = 0;
    ForEachAddingPage(view, [&](const EmpPageSpec& spec, CBasePage* page) {
        SCOPED_TRACE(spec.pageClass);
        QString table;
        QString failure;
        QStringList taken;
        QStringList outOfOrder;
        {
            // From Add to the end of its save, which a page may write after its dialog has closed.
            const LockOrderRecorder recorder;
            failure = AddAsAPerson(page, Db(), 7, &table, WhatAPersonChoosesOn(spec.page));
            taken = recorder.Taken();
            outOfOrder = recorder.OutOfOrder();
        }
        EXPECT_EQ(failure, QString());
        if (failure.isEmpty()) {
            ++saved;
            EXPECT_FALSE(taken.isEmpty());
            EXPECT_TRUE(outOfOrder.isEmpty()) << outOfOrder.join(u'\n').toStdString() << "\nin\n"
                                              << taken.join(u'\n').toStdString();
        }
        PutBackEmployee(table);
    });
    EXPECT_GE(saved, 10) << "every history tab and the holidays";
}

KESTRO_ALL_BACKENDS(SaveDependencyTest);

} // namespace
