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
#include "programs/tests/PlantedRows.h"
#include "schema/Schema.h"
#include "testsupport/LockOrderRecorder.h"

#include <QApplication>
#include <QDate>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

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

// A save's questions and notices about the employee's other records (an overlapping holiday,
// absence or course, records before a date) only advise: a user whose profile hides the tab
// that lists them is told nothing that follows its rows, while its refusals, which keep the
// stored data sound, stay everyone's. Every record the employee window's list pages add (the
// kinds from its page table, as start-up builds it) is saved as a person fills it, every
// question answered Yes, by a user whose profile hides one history tab, once with no row of the
// employee in the tables that tab lists and once with one of his rows dated on the first day a
// person types in each: a save that goes through both times shows the same. ADMIN, who sees
// every tab, is told of them.
TEST_P(SaveDependencyTest, NoSaveAsksAboutARowOfAHiddenTab)
{
    COrvaneStartup startup(app, instance);
    CEmpView* view = StartWithEmployeeOpen(startup);
    ASSERT_NE(view, nullptr);
    // The planted rows stand on the first day a person types, so that the dates typed meet them.
    const QString today = FirstDayAPersonTypes().toString(Qt::ISODate);
    // The course the planted bookings are on, that day.
    Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Duration], "
         "[Internal], [Status], [Type]) VALUES (2, 'FA', 'First aid', ?, ?, 1, FALSE, 'Scheduled', 'Ad Hoc')"_s,
         {today, today});
    // The tables the history tabs list whose rows belong to the employee himself (a booking's
    // costs and actions are the booking's), in the order the schema makes them: the employee's
    // delete takes them with him.
    std::vector<const SchemaTableDefinition*> listed;
    for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
        const auto keys = table.ForeignKeys();
        if (EmpPageListing(table.name)
            && std::any_of(keys.begin(), keys.end(), [](const SchemaForeignKey& key) { return key.parent == u"Employee"_s; }))
            listed.push_back(&table);
    }
    // What each Add showed, and whether it saved, by its page, with a row of employee 7 planted
    // in each listed table `planted` names.
    struct Shown {
        QStringList texts;
        bool saved = false;
    };
    const auto saves = [&](const std::function<bool(const QString& table)>& planted) {
        std::map<std::string, Shown> shown;
        ForEachAddingPage(view, [&](const EmpPageSpec& spec, CBasePage* page) {
            if (QWidget* add = page->GetDlgItem(IDC_ADD); !add || !add->isEnabled())
                return;
            qlonglong number = 500;
            for (const SchemaTableDefinition* table : listed) {
                if (!planted(table->name))
                    continue;
                ++number;
                const ColumnValues row = PlantedHistoryRow(*table, 7, 2, u"Pz%1"_s.arg(number), today, number);
                StoreOwnersOf(Db(), table->name, row);
                InsertRow(Db(), table->name, row);
            }
            ScriptedMessages messages; // every question answered Yes, as a person goes on
            QString table;
            bool saved = false;
            CModalDriver::Push([&](CDialog& dialog) {
                auto* record = dynamic_cast<CBaseDialog*>(&dialog);
                table = record ? record->m_pSet->GetTableName() : QString();
                FillAsAPersonWould(dialog);
                dialog.Click(IDOK);
                saved = dialog.HasEnded();
                if (!dialog.HasEnded())
                    dialog.Click(IDCANCEL);
            });
            page->Click(IDC_ADD);
            CModalDriver::Clear();
            shown[spec.pageClass] = {messages.Texts(), saved};
            PutBackEmployee(table); // his planted rows go with him
        });
        return shown;
    };
    // The pages whose saves went through both times and showed different things.
    const auto differing = [](const std::map<std::string, Shown>& a, const std::map<std::string, Shown>& b) {
        std::set<std::string> pages;
        for (const auto& [page, first] : a)
            if (const auto second = b.find(page);
                second != b.end() && first.saved && second->second.saved && first.texts != second->second.texts)
                pages.insert(page);
        return pages;
    };

    // ADMIN is told of a holiday and a course on an absence's day.
    const auto none = [](const QString&) { return false; };
    const auto bookings = [](const QString& table) {
        return table.compare(u"e-hols"_s, Qt::CaseInsensitive) == 0
            || table.compare(u"DelegatePlace"_s, Qt::CaseInsensitive) == 0;
    };
    EXPECT_TRUE(differing(saves(none), saves(bookings)).contains("CAbsencePage"))
        << "an absence over a holiday or a course is asked about";

    std::set<QString> settings;
    for (const EEmpPage page : EmpListingPages())
        settings.insert(QString::fromLatin1(EmpPageSpecOf(page).profileColumn));
    int user = 0;
    int compared = 0;
    for (const QString& setting : settings) {
        SCOPED_TRACE(setting.toStdString());
        const auto flag = [&](const QString& c) { return c == setting ? 1 : 0; };
        const QString initials = u"S%1"_s.arg(++user);
        AddRestrictedUser(initials, 0, {{u"<<ALL>>"_s, u"<<ALL>>"_s}}, [&](CProfileSet& p) { p.SetFlag(setting, 1); });
        ASSERT_TRUE(SignOnAs(initials));
        const auto hidden = [&](const QString& table) {
            const std::optional<EEmpPage> page = EmpPageListing(table);
            return page && ProfileHidesEmpPage(*page, flag);
        };
        const std::map<std::string, Shown> without = saves(none);
        const std::map<std::string, Shown> with = saves(hidden);
        for (const auto& [page, shown] : without) {
            // A page whose own tab the profile hides is not this user's to add on.
            const std::optional<EEmpPage> own = FindEmpPage(QString::fromStdString(page));
            if (own && ProfileHidesEmpPage(*own, flag))
                continue;
            compared += shown.saved && with.contains(page) && with.at(page).saved ? 1 : 0;
        }
        for (const std::string& page : differing(without, with)) {
            const std::optional<EEmpPage> own = FindEmpPage(QString::fromStdString(page));
            if (own && ProfileHidesEmpPage(*own, flag))
                continue;
            ADD_FAILURE() << page << " tells of rows of a hidden tab: \"" << without.at(page).texts.join(u" | "_s).toStdString()
                          << "\" / \"" << with.at(page).texts.join(u" | "_s).toStdString() << '"';
        }
    }
    EXPECT_GE(compared, 50) << "the saves went through for the profiles";
    ASSERT_TRUE(SignOnAs(u"ADMIN"_s));
}

KESTRO_ALL_BACKENDS(SaveDependencyTest);

} // namespace
