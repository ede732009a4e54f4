// The dictionary shipped with Kestro Answers: every table it offers answers a query with the
// rows stored there, each field showing its value as its type and texts say, and the
// questions people ask of it can be put.
#include "QuilloFixture.h"

#include "employee/EmpWindowRules.h"
#include "employee/EmployeeFields.h"
#include "platform/db/Transaction.h"
#include "quillo/FieldView.h"
#include "quillo/GraphDlg.h"
#include "quillo/GridView.h"
#include "quillo/MainFrame.h"
#include "quillo/QueryExport.h"
#include "session/SalaryColumns.h"
#include "session/Session.h"

#include <QAction>
#include <QMap>

#include <map>
#include <optional>
#include <set>

using namespace Qt::StringLiterals;
using namespace quillo;

class QuilloShippedDictionaryTest : public QuilloTest {
protected:
    void TearDown() override
    {
        Session().SignOff();
        QuilloTest::TearDown();
    }

    // The fields the shipped dictionary offers the signed-on administrator, in its order.
    std::vector<CDictEntry> Offered(CMainFrame& frame)
    {
        frame.OnInitialUpdate();
        std::vector<CDictEntry> entries;
        const CDictList& store = frame.GetFieldView()->m_pInsertTablesDlg->m_aEntries;
        for (int i = 0; i < store.Count(); ++i)
            entries.push_back(store.At(i));
        return entries;
    }

    // Runs the grid's query as the Run Query button does; its rows.
    static QList<QStringList> Run(CMainFrame& frame)
    {
        ScriptedMessages messages;
        frame.Action(ID_RUN_QUERY)->trigger();
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
        const CQueryGrid* grid = frame.GetGridView()->Grid();
        QList<QStringList> rows;
        for (int r = 0; r < grid->ResultRowCount(); ++r) {
            QStringList row;
            for (int c = 1; c <= grid->GetColCount(); ++c)
                row << grid->ResultText(r, c);
            rows << row;
        }
        return rows;
    }

    static void SetColumns(CMainFrame& frame, const std::vector<CDictEntry>& entries, const QStringList& criteria = {})
    {
        CQueryGrid* grid = frame.GetGridView()->Grid();
        while (grid->GetColCount() > 0)
            grid->RemoveColumn(1);
        for (size_t i = 0; i < entries.size(); ++i) {
            ASSERT_TRUE(grid->AddColumn(entries[i]));
            grid->SetCriteriaText(int(i) + 1, criteria.value(int(i)));
        }
    }

    void SignOnAdmin()
    {
        Session().SetUserInitials(u"ADMIN"_s);
        ASSERT_TRUE(Session().Profile().LoadForUser(u"ADMIN"_s));
    }
};

TEST_P(QuilloShippedDictionaryTest, EachTableAnswersWithItsRowsAndEachFieldShowsItsValue)
{
    SignOnAdmin();
    CMainFrame frame(QStringLiteral(KESTRO_QUILLO_DICTIONARY));
    const std::vector<CDictEntry> offered = Offered(frame);
    ASSERT_GT(offered.size(), 100u);

    // One row for employee 1 in each table, every offered column holding a value of its
    // type; the value each should show.
    QMap<QString, std::vector<CDictEntry>> byTable;
    QMap<QString, std::vector<CDictEntry>> byGroup;
    for (const CDictEntry& e : offered) {
        byTable[e.m_strTable].push_back(e);
        byGroup[e.m_strGroupKey].push_back(e);
    }
    auto stored = [](const CDictEntry& e) -> QVariant {
        if (e.m_nType == 2)
            return u"2021-03-04"_s;
        if (e.m_nType == 1)
            return u"t"_s + e.m_strColumn.mid(1, e.m_strColumn.size() - 2);
        if (e.m_strTrueText != u"-"_s)
            return true;
        return e.m_strColumn == u"[empid]"_s ? 1 : 2;
    };
    auto shown = [](const CDictEntry& e) {
        if (e.m_nType == 2)
            return u"04/03/2021"_s;
        if (e.m_nType == 1)
            return u"t"_s + e.m_strColumn.mid(1, e.m_strColumn.size() - 2);
        if (e.m_strTrueText != u"-"_s)
            return e.m_strTrueText;
        return e.m_strColumn == u"[empid]"_s ? u"1"_s : u"2"_s;
    };
    ASSERT_TRUE(byTable.contains(u"[Employee]"_s));
    // In one transaction: the database checks a row's owners as it commits, and a holiday's
    // year, named by the same values, is stored after the holiday in the order of names.
    CTransaction rows(Db());
    ASSERT_TRUE(rows.IsActive());
    for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
        QStringList columns;
        QVariantList values;
        for (const CDictEntry& e : *it) {
            columns << e.m_strColumn;
            values << stored(e);
        }
        if (!columns.contains(u"[empid]"_s)) {
            columns << u"[empid]"_s;
            values << 1;
        }
        if (it.key() == u"[Employee]"_s) {
            columns << u"[SecLevel]"_s;
            values << 5;
        }
        if (it.key() == u"[e-Notes]"_s) {
            columns << u"[NoteID]"_s;
            values << 1;
        }
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << u"?"_s;
        Exec(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(it.key(), columns.join(u", "_s), marks.join(u", "_s)), values);
    }
    ASSERT_TRUE(rows.Commit().IsOk());

    const CDictEntry id = offered.front();
    ASSERT_EQ(id.m_strColumn, u"[empid]"_s);
    for (auto it = byGroup.cbegin(); it != byGroup.cend(); ++it) {
        std::vector<CDictEntry> columns{id};
        QStringList expected{u"1"_s};
        for (const CDictEntry& e : *it) {
            if (e.m_strColumn == id.m_strColumn && e.m_strTable == id.m_strTable)
                continue;
            columns.push_back(e);
            expected << shown(e);
        }
        SetColumns(frame, columns);
        EXPECT_EQ(Run(frame), QList<QStringList>{expected}) << it.key().toStdString();
    }
}

// "Everyone in Sales whose current job started after 1/1/2020, with their salary" and
// "absences over 5 days this year by reason".
TEST_P(QuilloShippedDictionaryTest, TheQuestionsPeopleAskCanBePut)
{
    const QString thisYear = QString::number(QDate::currentDate().year());
    struct Person {
        int id;
        const char* surname;
        const char* dept;
    };
    for (const Person& p : {Person{1, "Adams", "Sales"}, Person{2, "Baker", "Sales"}, Person{3, "Carter", "Admin"}})
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [DeptCode], [SecLevel]) VALUES (?, ?, ?, 5)"_s,
             {p.id, QString::fromLatin1(p.surname), QString::fromLatin1(p.dept)});
    // Adams's current job began in 2021, Baker's in 2019 (an older one ended), Carter is not in Sales.
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [pay]) VALUES (1, '2018-01-01', '2020-12-31', 20000)"_s);
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [pay]) VALUES (1, '2021-01-01', 25000)"_s);
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [pay]) VALUES (2, '2019-01-01', NULL, 30000)"_s);
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [pay]) VALUES (3, '2022-01-01', 40000)"_s);
    Exec(u"INSERT INTO [e-absence] ([empid], [datefrom], [noofdays], [absreason]) VALUES (1, ?, 7, 'SICK')"_s,
         {thisYear + u"-01-10"_s});
    Exec(u"INSERT INTO [e-absence] ([empid], [datefrom], [noofdays], [absreason]) VALUES (2, ?, 3, 'SICK')"_s,
         {thisYear + u"-02-10"_s});
    Exec(u"INSERT INTO [e-absence] ([empid], [datefrom], [noofdays], [absreason]) VALUES (3, '2001-02-10', 9, 'INJURY')"_s);
    Exec(u"INSERT INTO [e-absence] ([empid], [datefrom], [noofdays], [absreason]) VALUES (3, ?, 6, 'INJURY')"_s,
         {thisYear + u"-03-10"_s});
    SignOnAdmin();
    CMainFrame frame(QStringLiteral(KESTRO_QUILLO_DICTIONARY));
    const std::vector<CDictEntry> offered = Offered(frame);
    auto field = [&offered](const QString& caption) {
        for (const CDictEntry& e : offered)
            if (e.m_strCaption == caption)
                return e;
        ADD_FAILURE() << "no field " << caption.toStdString();
        return CDictEntry();
    };

    SetColumns(frame, {field(u"Surname"_s), field(u"Department"_s), field(u"Job From"_s), field(u"Job To"_s), field(u"Salary"_s)},
               {QString(), u"= 'Sales'"_s, u"> #1/1/2020#"_s, u"IS NULL"_s, QString()});
    EXPECT_EQ(Run(frame), (QList<QStringList>{{u"Adams"_s, u"Sales"_s, u"01/01/2021"_s, QString(), u"25000"_s}}));

    SetColumns(frame, {field(u"Absence Reason"_s), field(u"Surname"_s), field(u"Days Absent"_s), field(u"Absent From"_s)},
               {QString(), QString(), u"> 5"_s, u">= #1/1/%1#"_s.arg(thisYear)});
    EXPECT_EQ(Run(frame),
              (QList<QStringList>{{u"SICK"_s, u"Adams"_s, u"7"_s, u"10/01/"_s + thisYear},
                                  {u"INJURY"_s, u"Carter"_s, u"6"_s, u"10/03/"_s + thisYear}}));
}

// The shipped dictionary offers the pay, the grades and the bands in more than one place: a
// profile that hides salary amounts is offered none of the columns of the salary list, and
// still the fields that say who the employees are.
TEST_P(QuilloShippedDictionaryTest, AProfileThatHidesSalariesIsOfferedNoSalaryColumn)
{
    SignOnAdmin();
    int salaryFields = 0;
    {
        CMainFrame frame(QStringLiteral(KESTRO_QUILLO_DICTIONARY));
        for (const CDictEntry& e : Offered(frame))
            salaryFields += IsSalaryColumn(e.m_strTable, e.m_strColumn) ? 1 : 0;
    }
    ASSERT_GT(salaryFields, 0) << "the administrator is offered the salary columns";

    AddRestrictedUser(u"RU"_s, 0, {{kAllCode, kAllCode}}, [](CProfileSet& p) { p.SetFlag("Salary", true); });
    Session().SetUserInitials(u"RU"_s);
    ASSERT_TRUE(Session().Profile().LoadForUser(u"RU"_s));
    CMainFrame frame(QStringLiteral(KESTRO_QUILLO_DICTIONARY));
    const std::vector<CDictEntry> offered = Offered(frame);
    bool surname = false;
    for (const CDictEntry& e : offered) {
        EXPECT_FALSE(IsSalaryColumn(e.m_strTable, e.m_strColumn)) << e.m_strTable.toStdString() << e.m_strColumn.toStdString();
        surname = surname || e.m_strColumn.compare(u"[Surname]"_s, Qt::CaseInsensitive) == 0;
    }
    EXPECT_TRUE(surname);
}

// Kestro Answers offers only the fields its dictionary lists: every column of the employee's
// rows is offered to the administrator in Insert Tables, or is named here as one it keeps back.
// A column added to the employee's rows fails here until its line is added to
// quillo/newdict.txt or it is named below.
TEST_P(QuilloShippedDictionaryTest, EveryEmployeeColumnIsOfferedOrKeptBack)
{
    const std::set<QString> keptBack = {
        // [Employee]: the picture's file, the security level the access filter reads, the
        // working days the holiday rules weigh, the payroll's own id.
        u"[picFileName]"_s, u"[SecLevel]"_s,   u"[WDSunday]"_s, u"[WDMonday]"_s,   u"[WDTuesday]"_s,
        u"[WDWednesday]"_s, u"[WDThursday]"_s, u"[WDFriday]"_s, u"[WDSaturday]"_s, u"[PayrollID]"_s,
    };
    SignOnAdmin();
    CMainFrame frame(QStringLiteral(KESTRO_QUILLO_DICTIONARY));
    std::set<QString> offered;
    for (const CDictEntry& e : Offered(frame))
        if (e.m_strTable.compare(u"[Employee]"_s, Qt::CaseInsensitive) == 0)
            offered.insert(e.m_strColumn.toLower());
    for (const EmployeeField& field : EmployeeFields()) {
        // The dictionary has no table of the second row ([Employee2]): none of its columns is offered.
        if (field.InSecondRow())
            continue;
        const QString& column = field.column;
        EXPECT_NE(offered.contains(column.toLower()), keptBack.contains(column))
            << column.toStdString()
            << (keptBack.contains(column) ? " is kept back and offered" : " is neither offered nor kept back");
    }
}

// Signed on as a user whose profile hides a page of the employee window, Kestro Answers offers
// none of that page's fields in its field view: the employee's own columns the page shows, and
// every field of a table its tab lists. A query that names one all the same (a hand-made
// template) is refused before it reads anything, and its graph and export then have nothing of
// it to show.
TEST_P(QuilloShippedDictionaryTest, AProfileThatHidesAPageIsOfferedNothingOfItAndShownNothingOfIt)
{
    Exec(u"INSERT INTO [Employee] ([empid], [Surname], [DeptCode], [LocCode], [SecLevel]) VALUES (1, 'Adams', 'D1', 'L1', 5)"_s);
    SignOnAdmin();
    std::vector<CDictEntry> all;
    {
        CMainFrame frame(QStringLiteral(KESTRO_QUILLO_DICTIONARY));
        all = Offered(frame);
    }
    const auto bare = [](const QString& name) { return name.mid(1, name.size() - 2).toLower(); };
    const CDictEntry* empid = nullptr;
    for (const CDictEntry& e : all)
        if (bare(e.m_strTable) == u"employee"_s && bare(e.m_strColumn) == u"empid"_s)
            empid = &e;
    ASSERT_NE(empid, nullptr);

    // Every setting that hides something of an employee: each page's (the Main page's personal
    // details among them), every page at once, and the salary amounts.
    std::set<QString> settings = {u"Total"_s, u"Salary"_s};
    for (const EmpPageSpec& spec : EmpPageTable()) {
        if (spec.profileColumn)
            settings.insert(QString::fromLatin1(spec.profileColumn));
        if (const char* columns = EmpPageColumnsSetting(spec.page))
            settings.insert(QString::fromLatin1(columns));
    }
    ASSERT_TRUE(settings.contains(u"Main"_s));
    int user = 0;
    int withheld = 0;
    std::map<QString, int> withheldBy;
    for (const QString& setting : settings) {
        SCOPED_TRACE(setting.toStdString());
        const auto flag = [&](const QString& c) { return c == setting ? 1 : 0; };
        // What the employee window hides from this profile, as it decides it, and the salary
        // amounts the salary rule hides.
        const QSet<QString> hiddenColumns = HiddenEmployeeColumns(flag);
        const auto hidden = [&](const CDictEntry& e) {
            if (setting == u"Salary"_s && IsSalaryColumn(e.m_strTable, e.m_strColumn))
                return true;
            const QString table = bare(e.m_strTable);
            if (table == u"employee"_s || table == u"employee2"_s)
                return hiddenColumns.contains(bare(e.m_strColumn));
            const std::optional<EEmpPage> page = EmpPageListing(table);
            return page && ProfileHidesEmpPage(*page, flag);
        };
        const QString initials = u"H%1"_s.arg(++user);
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& p) { p.SetFlag(setting, 1); });
        Session().SetUserInitials(initials);
        ASSERT_TRUE(Session().Profile().LoadForUser(initials));
        CMainFrame frame(QStringLiteral(KESTRO_QUILLO_DICTIONARY));
        for (const CDictEntry& e : Offered(frame))
            EXPECT_FALSE(hidden(e)) << e.m_strTable.toStdString() << e.m_strColumn.toStdString() << " is offered";

        for (const CDictEntry& e : all) {
            if (!hidden(e))
                continue;
            ++withheld;
            ++withheldBy[setting];
            const std::string name = e.m_strTable.toStdString() + e.m_strColumn.toStdString();
            // A query of what the profile shows fills the grid first: the refused one empties it.
            SetColumns(frame, {*empid});
            EXPECT_EQ(Run(frame), QList<QStringList>{{u"1"_s}}) << name;
            SetColumns(frame, {*empid, e});
            ScriptedMessages messages;
            frame.Action(ID_RUN_QUERY)->trigger();
            EXPECT_EQ(messages.Texts(), QStringList{u"The field \"%1\" cannot be queried."_s.arg(e.m_strCaption)}) << name;
            CQueryGrid* grid = frame.GetGridView()->Grid();
            EXPECT_EQ(grid->ResultRowCount(), 0) << name;
            grid->selectColumn(1);
            frame.Action(ID_GRAPH)->trigger();
            EXPECT_EQ(frame.GraphWindow(), nullptr) << name;
            frame.Action(ID_EXPORT_DATA)->trigger();
            EXPECT_EQ(messages.Texts().mid(1), (QStringList{kCannotGraphMessage, kNoDataToExportMessage})) << name;
        }
        Session().SignOff();
    }
    EXPECT_GT(withheld, 50) << "the pages' fields are in the shipped dictionary";
    EXPECT_GT(withheldBy[u"Main"_s], 0) << "the Main page's personal details are in the shipped dictionary";
    EXPECT_GT(withheldBy[u"Salary"_s], 0) << "the salary amounts are in the shipped dictionary";
}

KESTRO_ALL_BACKENDS(QuilloShippedDictionaryTest);
