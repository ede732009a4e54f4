#include "QuilloFixture.h"

#include "employee/EmpWindowRules.h"
#include "platform/db/RowReader.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteReader.h"
#include "platform/db/Transaction.h"
#include "quillo/AddCriteriaDlg.h"
#include "quillo/FieldView.h"
#include "quillo/GraphDlg.h"
#include "quillo/GridView.h"
#include "quillo/MainFrame.h"
#include "quillo/QueryBuilder.h"
#include "quillo/QueryExport.h"
#include "quillo/QueryRights.h"
#include "reportengine/ReportExporter.h"
#include "reportengine/ReportProgress.h"
#include "reportengine/tests/ExportProgress.h"
#include "session/DeptLoc.h"
#include "session/SalaryColumns.h"
#include "session/Session.h"
#include "testsupport/GlobalsScope.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <clocale>
#include <map>
#include <optional>
#include <set>
#include <string>

using namespace Qt::StringLiterals;
using namespace quillo;

namespace {

CDictEntry QueryTestEntry(const QString& group, const QString& table, const QString& column, int type = 1,
                          const QString& trueText = u"-"_s, const QString& falseText = u"-"_s)
{
    CDictEntry e;
    e.m_nType = type;
    e.m_nOrder = 1;
    e.m_strGroupKey = group;
    e.m_strGroupCaption = group;
    e.m_strTable = table;
    e.m_strColumn = column;
    e.m_strCaption = column.mid(1, column.size() - 2);
    e.m_strTrueText = trueText;
    e.m_strFalseText = falseText;
    return e;
}

} // namespace

TEST(QueryCriteria, EachCellReadsAsConditionsWithBoundValuesOrIsRefused)
{
    struct Case {
        QString text;
        QString sql; // empty: refused
        QVariantList params;
    };
    const QString col = u"[T].[C]"_s;
    const Case cases[] = {
        {u"='Smith'"_s, u"[T].[C] = ?"_s, {u"Smith"_s}},
        {u"='O''Brien'"_s, u"[T].[C] = ?"_s, {u"O'Brien"_s}},
        {u"= 5 OR [T].[C]> 7"_s, u"[T].[C] = ? OR [T].[C] > ?"_s, {5LL, 7LL}},
        {u">= 2.5 AND <= 3"_s, u"[T].[C] >= ? AND [T].[C] <= ?"_s, {2.5, 3LL}},
        {u"=#7/5/03#"_s, u"[T].[C] = ?"_s, {u"2003-05-07"_s}},
        {u"<>#2003-05-07#"_s, u"[T].[C] <> ?"_s, {u"2003-05-07"_s}},
        {u"= TRUE"_s, u"[T].[C] = ?"_s, {true}},
        {u"LIKE 'Sm*'"_s, u"[T].[C] LIKE ? ESCAPE '!'"_s, {u"Sm%"_s}},
        {u"NOT LIKE '5%_?'"_s, u"NOT ([T].[C] LIKE ? ESCAPE '!')"_s, {u"5!%!__"_s}},
        {u"is not null"_s, u"[T].[C] IS NOT NULL"_s, {}},
        // Anything beyond conditions on the column itself never reaches the database.
        {u"= 'x' OR 1=1"_s, {}, {}},
        {u"= 'x'; DELETE FROM [Employee]"_s, {}, {}},
        {u"= 'x' OR [Users].[Password] = 'y'"_s, {}, {}},
        {u"= 'unclosed"_s, {}, {}},
        {u"Smith"_s, {}, {}},
        {u"= 5x"_s, {}, {}},
        {u"=#31/02/2003#"_s, {}, {}},
    };
    for (const Case& c : cases) {
        QString sql;
        QVariantList params;
        const bool read = ParseCriteria(c.text, col, 1, &sql, &params);
        EXPECT_EQ(read, !c.sql.isEmpty()) << c.text.toStdString();
        if (read && !c.sql.isEmpty()) {
            EXPECT_EQ(sql, c.sql) << c.text.toStdString();
            EXPECT_EQ(params, c.params) << c.text.toStdString();
        }
    }
}

TEST(QueryStatement, TablesJoinInOrderOfFirstUseAndTheAccessFilterStandsApart)
{
    const CDictEntry id = QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[empid]"_s, 0);
    const CDictEntry t1 = QueryTestEntry(u"[G1]"_s, u"[T1]"_s, u"[a]"_s);
    const CDictEntry t1b = QueryTestEntry(u"[G1]"_s, u"[T1]"_s, u"[b]"_s);
    const CDictEntry t2 = QueryTestEntry(u"[G2]"_s, u"[employee]"_s, u"[c]"_s);
    struct Case {
        std::vector<CQueryColumn> columns;
        QString access;
        QString sql;
        QString error;
        int leading;
    };
    const Case cases[] = {
        {{{id, {}}}, {}, u"SELECT [Employee].[empid] FROM [Employee] ORDER BY [Employee].[empid]"_s, {}, 1},
        {{{id, u"= 3 OR = 4"_s}, {t1, {}}, {t1b, u"='x'"_s}, {t2, {}}},
         u"SecLevel >= ?"_s,
         u"SELECT [Employee].[empid], [T1].[a], [T1].[b], [employee].[c] FROM ([Employee] INNER JOIN [T1] ON "
         "[Employee].[empid] = [T1].[empid]) INNER JOIN [employee] ON [Employee].[empid] = [employee].[empid] "
         "WHERE (([Employee].[empid] = ? OR [Employee].[empid] = ?) AND ([T1].[b] = ?)) AND [Employee].[empid] IN "
         "(SELECT [empid] FROM [Employee] WHERE SecLevel >= ?) ORDER BY [Employee].[empid]"_s,
         {},
         1},
        {{{t1, {}}, {id, {}}},
         {},
         u"SELECT [T1].[a], [Employee].[empid] FROM [Employee] INNER JOIN [T1] ON [Employee].[empid] = [T1].[empid] ORDER BY [Employee].[empid]"_s,
         {},
         0},
        {{}, {}, {}, kNoFieldMessage, 0},
        {{{t1, {}}}, {}, {}, kNoKeyFieldMessage, 0},
        {{{id, {}}, {QueryTestEntry(u"[Sec]"_s, u"[Users]"_s, u"[Password]"_s), {}}},
         {},
         {},
         u"The field \"Password\" cannot be queried."_s,
         1},
    };
    for (const Case& c : cases) {
        const CQueryStatement st = BuildQueryStatement(c.columns, c.access, {7});
        EXPECT_EQ(st.error, c.error);
        EXPECT_EQ(st.sql, c.sql);
        if (c.error.isEmpty()) {
            EXPECT_EQ(st.leadingEmployee, c.leading);
        }
    }
}

class QuilloQueryTest : public QuilloTest {
protected:
    void TearDown() override
    {
        Session().SignOff();
        QuilloTest::TearDown();
    }
    void AddEmployee(int id, const QString& surname, const QString& dept, int level = 5)
    {
        Exec(
            u"INSERT INTO [Employee] ([empid], [Surname], [DeptCode], [LocCode], [SecLevel], [sex]) VALUES (?, ?, ?, 'L1', ?, ?)"_s,
            {qlonglong(id), surname, dept, level, id % 2 == 1});
    }
    void AddJob(int id, const QString& from, const QString& position)
    {
        Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (?, ?, ?)"_s, {qlonglong(id), from, position});
    }
    void SignOn(const QString& initials)
    {
        Session().SetUserInitials(initials);
        ASSERT_TRUE(Session().Profile().LoadForUser(initials));
    }
    // `employees` employees numbered from 1, "Surname1" and on; ADMIN signed on; `grid` shown at
    // 500x300 with the number and surname columns.
    void NumbersAndSurnamesOf(int employees, CQueryGrid& grid)
    {
        {
            CTransaction trans(Db());
            for (int id = 1; id <= employees; ++id)
                AddEmployee(id, u"Surname%1"_s.arg(id), u"D1"_s);
            ASSERT_TRUE(trans.Commit());
        }
        SignOn(u"ADMIN"_s);
        grid.resize(500, 300);
        grid.show();
        grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[empid]"_s, 0));
        grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s));
    }
    // The captions of the fields the dictionary offers the signed-on user, in its order.
    QStringList OfferedCaptions()
    {
        CMainFrame frame(m_strDictionary);
        frame.OnInitialUpdate();
        QStringList captions;
        const CDictList& store = frame.GetFieldView()->m_pInsertTablesDlg->m_aEntries;
        for (int i = 0; i < store.Count(); ++i)
            captions << store.At(i).m_strCaption;
        return captions;
    }
    static QList<QStringList> GridRows(const CQueryGrid& grid)
    {
        QList<QStringList> rows;
        for (int r = 0; r < grid.ResultRowCount(); ++r) {
            QStringList row;
            for (int c = 1; c <= grid.GetColCount(); ++c)
                row << grid.ResultText(r, c);
            rows << row;
        }
        return rows;
    }
};

// A long query shows the rows read so far each time the window answers, as they come: what
// shows at each turn is the start of the whole result, each employee's repeated values blanked
// already, and the rows already shown stay as they were.
TEST_P(QuilloQueryTest, TheRowsReadShowAsTheyComeEachAsTheWholeResultShowsIt)
{
    constexpr int kEmployees = 150;
    for (int id = 1; id <= kEmployees; ++id) {
        AddEmployee(id, u"Surname%1"_s.arg(id), u"D1"_s);
        // One, two or three jobs: an employee's rows may straddle the rows shown at a turn.
        for (int job = 0; job <= id % 3; ++job)
            AddJob(id, u"20%1-01-01 00:00:00"_s.arg(10 + job), u"CLERK"_s);
    }
    SignOn(u"ADMIN"_s);
    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[empid]"_s, 0));
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s));
    grid.AddColumn(QueryTestEntry(u"[Jobs]"_s, u"[e-jobs]"_s, u"[datefrom]"_s, 2));
    const auto restore = qScopeGuard([] { CQueryGrid::SetQuerySlice(-1); });
    CQueryGrid::SetQuerySlice(0);
    std::vector<QList<QStringList>> shown;
    bool running = false;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (running)
            shown.push_back(GridRows(grid));
    });
    turns.start();
    ScriptedMessages messages;
    running = true;
    ASSERT_TRUE(grid.RunQuery());
    running = false;
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
    const QList<QStringList> whole = GridRows(grid);
    // Each employee's number and surname on the first of its rows only.
    QList<QStringList> expected;
    for (int id = 1; id <= kEmployees; ++id)
        for (int job = 0; job <= id % 3; ++job)
            expected << (job == 0 ? QStringList{QString::number(id), u"Surname%1"_s.arg(id)} : QStringList{QString(), QString()});
    ASSERT_EQ(whole.size(), expected.size());
    for (int r = 0; r < whole.size(); ++r)
        ASSERT_EQ(whole[r].mid(0, 2), expected[r]) << r;
    int between = 0, last = 0;
    for (const QList<QStringList>& rows : shown) {
        ASSERT_LE(rows.size(), whole.size());
        EXPECT_GE(rows.size(), last);
        last = int(rows.size());
        if (!rows.isEmpty() && rows.size() < whole.size())
            ++between;
        EXPECT_EQ(rows, whole.mid(0, rows.size())) << rows.size() << " rows shown";
    }
    EXPECT_GT(between, 1) << "the rows showed only once they were all read";
}

// While a long query reads, the rows it appends below a view already full of rows change
// nothing in view: the cells in view are painted as the view fills and once the read ends, not
// again at every stretch of rows shown, and the view still knows of every row read.
TEST_P(QuilloQueryTest, RowsReadBelowAFullViewDoNotPaintTheCellsInViewAgain)
{
    constexpr int kEmployees = 1500;
    CQueryGrid grid;
    ASSERT_NO_FATAL_FAILURE(NumbersAndSurnamesOf(kEmployees, grid));
    QApplication::processEvents();
    const auto restore = qScopeGuard([] { CQueryGrid::SetQuerySlice(-1); });
    CQueryGrid::SetQuerySlice(0);
    // Each paint of the cells, with the rows the view held then.
    struct PaintLog : QObject {
        const CQueryGrid* grid = nullptr;
        QList<int> rows;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                rows << grid->ResultRowCount();
            return false;
        }
    } paints;
    paints.grid = &grid;
    grid.viewport()->installEventFilter(&paints);
    std::set<int> shownCounts;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] { shownCounts.insert(grid.ResultRowCount()); });
    turns.start();
    ScriptedMessages messages;
    ASSERT_TRUE(grid.RunQuery());
    QApplication::processEvents();
    turns.stop();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
    ASSERT_EQ(grid.ResultRowCount(), kEmployees);
    QStringList painted;
    for (int rows : paints.rows)
        painted << QString::number(rows);
    // The rows came in more than twenty stretches, and the cells were painted for a few of them:
    // as the view filled, and when the row headers widened for four digits.
    EXPECT_GT(shownCounts.size(), 20u);
    EXPECT_LE(paints.rows.size(), 6) << "painted with these rows: " << painted.join(u' ').toStdString();
    // The rows came into view as they were read: the view was painted full of rows before the
    // last of them came.
    const int inView = grid.viewport()->height() / grid.rowHeight(1);
    EXPECT_TRUE(
        std::any_of(paints.rows.begin(), paints.rows.end(), [&](int rows) { return rows >= inView && rows < kEmployees; }))
        << "painted with these rows: " << painted.join(u' ').toStdString();
    // What shows at the end is what the view paints afresh.
    const QImage onScreen = grid.screen()->grabWindow(grid.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(onScreen, grid.grab().toImage().convertToFormat(QImage::Format_RGB32));
    // The scroll bar reaches the last row.
    grid.scrollToBottom();
    QApplication::processEvents();
    const int lastAt = grid.rowViewportPosition(kEmployees);
    EXPECT_GE(lastAt, 0);
    EXPECT_LE(lastAt + grid.rowHeight(kEmployees), grid.viewport()->height());
    EXPECT_EQ(grid.ResultText(kEmployees - 1, 2), u"Surname%1"_s.arg(kEmployees));
}

TEST_P(QuilloQueryTest, TwoTablesWithCriteriaGiveTheBareSqlsRowsWithRepeatsBlanked)
{
    AddEmployee(1, u"Adams"_s, u"D1"_s);
    AddEmployee(2, u"O'Brien"_s, u"D1"_s);
    AddEmployee(3, u"Carter"_s, u"D2"_s);
    AddJob(1, u"2020-01-01 00:00:00"_s, u"CLERK"_s);
    AddJob(1, u"2021-01-01 00:00:00"_s, u"CLERK"_s);
    AddJob(2, u"2020-01-01 00:00:00"_s, u"CLERK"_s);
    AddJob(3, u"2020-01-01 00:00:00"_s, u"MANAGER"_s);
    SignOn(u"ADMIN"_s);

    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[empid]"_s, 0));
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s));
    grid.AddColumn(QueryTestEntry(u"[Personal]"_s, u"[Employee]"_s, u"[sex]"_s, 0, u"Male"_s, u"Female"_s));
    grid.AddColumn(QueryTestEntry(u"[Jobs]"_s, u"[e-jobs]"_s, u"[position]"_s));
    grid.SetCriteriaText(2, u"<> 'Carter'"_s);
    grid.SetCriteriaText(4, u"='CLERK'"_s);
    ScriptedMessages messages;
    ASSERT_TRUE(grid.RunQuery());
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();

    // The bare statement, run by hand.
    QSqlQuery bare = Db().Prepare(u"SELECT [Employee].[empid], [Employee].[Surname], [e-jobs].[position] FROM [Employee] "
                                  "INNER JOIN [e-jobs] ON [Employee].[empid] = [e-jobs].[empid] WHERE [Employee].[Surname] "
                                  "<> 'Carter' AND [e-jobs].[position] = 'CLERK' ORDER BY [Employee].[empid]"_s);
    Db().Exec(bare);
    int n = 0;
    while (bare.next())
        ++n;
    EXPECT_EQ(grid.ResultRowCount(), n);
    EXPECT_EQ(GridRows(grid),
              (QList<QStringList>{{u"1"_s, u"Adams"_s, u"Male"_s, u"CLERK"_s},
                                  {QString(), QString(), QString(), u"CLERK"_s},
                                  {u"2"_s, u"O'Brien"_s, u"Female"_s, u"CLERK"_s}}));
    // Result cells are read-only; the criteria stay as typed.
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(grid.CriteriaText(2), u"<> 'Carter'"_s);
    // Each column offers its values as criteria, which read back as criteria.
    EXPECT_EQ(grid.CriteriaChoiceList(2), (QStringList{u"='Adams'"_s, u"='O''Brien'"_s, u"Other..."_s}));
    EXPECT_EQ(grid.CriteriaChoiceList(3), (QStringList{u"= TRUE"_s, u"= FALSE"_s, u"Other..."_s}));
    EXPECT_EQ(grid.CriteriaChoiceList(1), (QStringList{u"= 1"_s, u"= 2"_s, u"Other..."_s}));
    grid.SetCriteriaText(2, u"='O''Brien'"_s);
    grid.SetCriteriaText(3, u"= FALSE"_s);
    ASSERT_TRUE(grid.RunQuery());
    EXPECT_EQ(GridRows(grid), (QList<QStringList>{{u"2"_s, u"O'Brien"_s, u"Female"_s, u"CLERK"_s}}));

    // A criterion that does not read refuses the run with a message and asks the database nothing.
    grid.SetCriteriaText(2, u"<> 'Carter' OR 1=1"_s);
    EXPECT_FALSE(grid.RunQuery());
    EXPECT_EQ(grid.ResultRowCount(), 0);
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts().first().startsWith(u"The criteria of \"Surname\" cannot be read"_s));
}

// The rows a run finds among stored employees are those its criteria ask for: one column's
// conditions stand together, so an OR among them never escapes another column's criteria; in
// LIKE only "*" and "?" are wildcards, "%" and "_" match themselves. The export holds the same rows.
TEST_P(QuilloQueryTest, TheRowsFoundAreThoseTheCriteriaAskFor)
{
    const struct {
        int id;
        const char* surname;
        const char* dept;
    } stored[] = {{1, "Abbot", "HR"},   {2, "A", "HR"},        {3, "B", "SALES"},     {4, "A", "SALES"},
                  {5, "Ab%x", "SALES"}, {6, "B_ker", "SALES"}, {7, "Baker", "SALES"}, {8, "Ab", "HR"}};
    for (const auto& e : stored)
        AddEmployee(e.id, QString::fromLatin1(e.surname), QString::fromLatin1(e.dept));
    SignOn(u"ADMIN"_s);

    const struct {
        const char* surname;
        const char* dept;
        QStringList ids;
    } cases[] = {
        {"= 'A' OR = 'B'", "= 'SALES'", {u"3"_s, u"4"_s}},
        {"= 'A' OR [Employee].[Surname]= 'B'", "= 'SALES'", {u"3"_s, u"4"_s}},
        {"= 'A'", "= 'SALES' OR = 'HR'", {u"2"_s, u"4"_s}},
        {"= 'B' OR = 'Baker'", "<> 'HR' AND <> 'SALES' OR = 'SALES'", {u"3"_s, u"7"_s}},
        {"LIKE 'Ab*'", "", {u"1"_s, u"5"_s, u"8"_s}},
        {"LIKE 'Ab%'", "", {}},
        {"LIKE 'Ab%*'", "", {u"5"_s}},
        {"LIKE 'B_ker'", "", {u"6"_s}},
        {"LIKE 'B?ker'", "", {u"6"_s, u"7"_s}},
        {"LIKE 'A?'", "= 'HR'", {u"8"_s}},
        {"NOT LIKE '*_*'", "= 'SALES'", {u"3"_s, u"4"_s, u"5"_s, u"7"_s}},
        {"NOT LIKE 'B*' OR = 'Baker'", "= 'SALES'", {u"4"_s, u"5"_s, u"7"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.surname) + " / " + c.dept);
        CQueryGrid grid;
        grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[empid]"_s, 0));
        grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s));
        grid.AddColumn(QueryTestEntry(u"[Work]"_s, u"[Employee]"_s, u"[DeptCode]"_s));
        grid.SetCriteriaText(2, QString::fromLatin1(c.surname));
        grid.SetCriteriaText(3, QString::fromLatin1(c.dept));
        ScriptedMessages messages;
        ASSERT_TRUE(grid.RunQuery());
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
        QStringList found;
        for (int r = 0; r < grid.ResultRowCount(); ++r)
            found << grid.ResultText(r, 1);
        EXPECT_EQ(found, c.ids);
        QStringList exported;
        const QStringList lines = QueryExportText(grid, u',').split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : lines)
            exported << line.section(u',', 0, 0).trimmed();
        EXPECT_EQ(exported, c.ids) << "the export holds the rows found";
    }
}

// The criteria lists are found among the rows when first opened: a column taken out after the
// run leaves each other column offering its own values, not its neighbour's.
TEST_P(QuilloQueryTest, ChoicesAfterAColumnIsRemovedAreTheColumnsOwn)
{
    AddEmployee(1, u"Adams"_s, u"D1"_s);
    AddEmployee(2, u"O'Brien"_s, u"D1"_s);
    AddJob(1, u"2020-01-01 00:00:00"_s, u"CLERK"_s);
    AddJob(1, u"2021-01-01 00:00:00"_s, u"MANAGER"_s);
    SignOn(u"ADMIN"_s);

    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[empid]"_s, 0));
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s));
    grid.AddColumn(QueryTestEntry(u"[Jobs]"_s, u"[e-jobs]"_s, u"[position]"_s));
    ASSERT_TRUE(grid.RunQuery());
    ASSERT_EQ(grid.ResultRowCount(), 2);
    grid.RemoveColumn(1);
    EXPECT_EQ(grid.CriteriaChoiceList(1), (QStringList{u"='Adams'"_s, kOtherCriteria}));
    // The query sorts by the employee's id alone, so one employee's two jobs come in the
    // database's own order: the job's choices are compared apart from their order.
    QStringList jobChoices = grid.CriteriaChoiceList(2);
    ASSERT_EQ(jobChoices.size(), 3);
    EXPECT_EQ(jobChoices.takeLast(), kOtherCriteria);
    jobChoices.sort();
    EXPECT_EQ(jobChoices, (QStringList{u"='CLERK'"_s, u"='MANAGER'"_s}));
}

// Each cell shows its value's own text however it looks (a text like a number keeps its form,
// a number its shortest one), and each column offers its distinct values in the order the
// rows give them, also past the rows where a column of ever new values stops being shared.
TEST_P(QuilloQueryTest, CellsShowTheirValuesTextAndChoicesFollowTheRows)
{
    struct Row {
        QVariant surname;
        QVariant days;
        QString surnameText;
        QString daysText;
    };
    const Row rows[] = {
        {u"1.50"_s, 2.5, u"1.50"_s, u"2.5"_s},
        {u"007"_s, 1.0, u"007"_s, u"1"_s},
        {u"-2e3"_s, QVariant(), u"-2e3"_s, {}},
        {u"Inf"_s, 0.1, u"Inf"_s, u"0.1"_s},
        {u"Zo\u00eb"_s, 2.5, u"Zo\u00eb"_s, u"2.5"_s},
        {u"Adams"_s, 1.0, u"Adams"_s, u"1"_s},
        {u""_s, QVariant(), {}, {}},
        {QVariant(), 3.0, {}, u"3"_s},
        {u"Adams"_s, 2.5, u"Adams"_s, u"2.5"_s},
    };
    int id = 0;
    for (const Row& r : rows)
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [holdays], [SecLevel]) VALUES (?, ?, ?, 5)"_s,
             {qlonglong(++id), r.surname, r.days});
    // Then enough employees of names never repeated for the names to stop being shared.
    {
        CTransaction trans(Db());
        for (int i = 0; i < 1500; ++i)
            Exec(u"INSERT INTO [Employee] ([empid], [Surname], [holdays], [SecLevel]) VALUES (?, ?, 1, 5)"_s,
                 {qlonglong(++id), u"N%1"_s.arg(i, 4, 10, QChar(u'0'))});
        ASSERT_TRUE(trans.Commit());
    }
    SignOn(u"ADMIN"_s);
    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[empid]"_s, 0));
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s));
    grid.AddColumn(QueryTestEntry(u"[Personal]"_s, u"[Employee]"_s, u"[holdays]"_s, 0));
    ScriptedMessages messages;
    ASSERT_TRUE(grid.RunQuery());
    ASSERT_EQ(grid.ResultRowCount(), id);
    for (int r = 0; r < int(std::size(rows)); ++r) {
        EXPECT_EQ(grid.ResultText(r, 2), rows[r].surnameText) << r;
        EXPECT_EQ(grid.ResultText(r, 3), rows[r].daysText) << r;
    }
    EXPECT_EQ(grid.ResultText(id - 1, 2), u"N1499"_s);
    QStringList surnames{u"='1.50'"_s, u"='007'"_s, u"='-2e3'"_s, u"='Inf'"_s, u"='Zo\u00eb'"_s, u"='Adams'"_s};
    for (int i = 0; i < 1500; ++i)
        surnames << u"='N%1'"_s.arg(i, 4, 10, QChar(u'0'));
    surnames << kOtherCriteria;
    EXPECT_EQ(grid.CriteriaChoiceList(2), surnames);
    EXPECT_EQ(grid.CriteriaChoiceList(3), (QStringList{u"= 2.5"_s, u"= 1"_s, u"= 0.1"_s, u"= 3"_s, kOtherCriteria}));
    EXPECT_EQ(grid.CriteriaChoiceList(1).size(), id + 1);
    EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_P(QuilloQueryTest, ARestrictedUsersQueryListsOnlyTheirEmployees)
{
    AddEmployee(1, u"Adams"_s, u"D1"_s);
    AddEmployee(2, u"Baker"_s, u"D2"_s);
    AddEmployee(3, u"Carter"_s, u"D1"_s, 1);
    AddRestrictedUser(u"RU"_s, 5, {{u"D1"_s, kAllCode}});
    SignOn(u"RU"_s);

    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s));
    ScriptedMessages messages;
    // Neither no criteria nor an OR among them reaches past the access.
    for (const QString& criteria : {QString(), u"= 'Baker' OR = 'Adams'"_s}) {
        grid.SetCriteriaText(1, criteria);
        ASSERT_TRUE(grid.RunQuery());
        EXPECT_EQ(GridRows(grid), (QList<QStringList>{{u"Adams"_s}})) << criteria.toStdString();
    }
}

TEST_P(QuilloQueryTest, FieldsTheProfileHidesStayOutOfTheDictionaryTheQueryAndItsRows)
{
    AddEmployee(1, u"Adams"_s, u"D1"_s);
    AddEmployee(2, u"Baker"_s, u"D1"_s);
    AddJob(1, u"2020-01-01 00:00:00"_s, u"CLERK"_s);
    Exec(u"UPDATE [Employee] SET [homeadd1] = 'Secret Street'"_s);
    Exec(u"UPDATE [e-jobs] SET [pay] = 50000"_s);
    Exec(u"INSERT INTO [e-Notes] ([NoteID], [empid], [NCat], [Details]) VALUES (1, 1, 'GENERAL', 'g')"_s);
    Exec(u"INSERT INTO [e-Notes] ([NoteID], [empid], [NCat], [Details]) VALUES (2, 2, 'SECRET', 's')"_s);
    // Home address and salary amounts hidden, notes of one category refused.
    AddRestrictedUser(u"RU"_s, 0, {{kAllCode, kAllCode}}, [](CProfileSet& p) {
        p.SetFlag("Address", 1);
        p.SetFlag("Salary", true);
    });
    Exec(u"INSERT INTO [v-notesprofile] ([Profile], [NotesCat]) VALUES ('PRU', 'SECRET')"_s);
    WriteDictionary("N N 1.-/-.[KeyFields].Key Fields.[Employee].[empid].Employee ID\n"
                    "T N 2.-/-.[KeyFields].Key Fields.[Employee].[Surname].Surname\n"
                    "T N 1.-/-.[Address].Home Address.[Employee].[homeadd1].Address Line 1\n"
                    "T N 1.-/-.[Jobs].Jobs.[e-jobs].[position].Position\n"
                    "N N 2.-/-.[Jobs].Jobs.[e-jobs].[pay].Pay\n"
                    "T N 1.-/-.[Notes].Notes.[e-Notes].[NCat].Note Category\n"
                    "T N 1.-/-.[User].User Fields.[Employee].[UserDefChar1].User Text 1\n");
    SignOn(u"ADMIN"_s);
    EXPECT_EQ(OfferedCaptions(),
              (QStringList{u"Employee ID"_s, u"Surname"_s, u"Address Line 1"_s, u"Position"_s, u"Pay"_s, u"Note Category"_s,
                           u"User Text 1"_s}));
    SignOn(u"RU"_s);
    EXPECT_EQ(OfferedCaptions(), (QStringList{u"Employee ID"_s, u"Surname"_s, u"Position"_s, u"Note Category"_s}));

    // A hidden field that reaches the grid all the same (a hand-made template) refuses the
    // run: neither its values nor criteria on it reach the database.
    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[empid]"_s, 0));
    ScriptedMessages messages;
    for (const CDictEntry& hidden : {QueryTestEntry(u"[Address]"_s, u"[Employee]"_s, u"[homeadd1]"_s),
                                     QueryTestEntry(u"[Jobs]"_s, u"[e-jobs]"_s, u"[pay]"_s, 0),
                                     QueryTestEntry(u"[User]"_s, u"[employee]"_s, u"[userdefchar1]"_s)}) {
        grid.AddColumn(hidden);
        grid.SetCriteriaText(2, u"> 0"_s);
        EXPECT_FALSE(grid.RunQuery()) << hidden.m_strColumn.toStdString();
        EXPECT_EQ(grid.ResultRowCount(), 0);
        grid.RemoveColumn(2);
    }
    ASSERT_EQ(messages.Texts().size(), 3);
    EXPECT_EQ(messages.Texts().first(), u"The field \"homeadd1\" cannot be queried."_s);

    // Fields the profile shows run, and the notes of a refused category stay out of the rows.
    grid.AddColumn(QueryTestEntry(u"[Notes]"_s, u"[e-Notes]"_s, u"[NCat]"_s));
    ASSERT_TRUE(grid.RunQuery());
    EXPECT_EQ(GridRows(grid), (QList<QStringList>{{u"1"_s, u"GENERAL"_s}}));
    grid.AddColumn(QueryTestEntry(u"[Jobs]"_s, u"[e-jobs]"_s, u"[position]"_s));
    ASSERT_TRUE(grid.RunQuery());
    EXPECT_EQ(GridRows(grid), (QList<QStringList>{{u"1"_s, u"GENERAL"_s, u"CLERK"_s}}));
}

// Each table of the database that a history tab of the employee window lists is hidden, with
// its payroll export's copy, from a profile that hides that tab, and from no profile that hides
// another tab only.
TEST_P(QuilloQueryTest, AHiddenHistoryTabHidesItsTableAndItsPayrollCopy)
{
    const QSqlDatabase handle = Db().Handle();
    std::set<EEmpPage> listing;
    for (QString table : handle.tables(QSql::Tables)) {
        table = table.mid(table.indexOf(u'.') + 1);
        const std::optional<EEmpPage> page = EmpPageListing(table);
        if (!page)
            continue;
        listing.insert(*page);
        for (EEmpPage hidden : EmpListingPages()) {
            const QString column = QString::fromLatin1(EmpPageSpecOf(hidden).profileColumn);
            const CQueryRights rights([&](const QString& setting) { return setting == column ? 1 : 0; }, QString());
            const bool expected = EmpPageSpecOf(hidden).profileColumn == EmpPageSpecOf(*page).profileColumn;
            for (const QString& name : {table, u"pi"_s + table})
                EXPECT_EQ(rights.Hides(u'[' + name + u']', u"[empid]"_s), expected)
                    << name.toStdString() << " with " << column.toStdString() << " hidden";
        }
    }
    EXPECT_EQ(listing.size(), EmpListingPages().size()) << "a table a tab lists is not in the database";
}

// Every column a hidden salary covers, in the dictionary as Kestro Answers is shipped with
// it or added by hand: a profile that hides salary amounts is offered none of them, and a
// query naming one (a hand-made template) is refused before it reaches the database.
TEST_P(QuilloQueryTest, EverySalaryColumnIsHiddenFromAProfileThatHidesSalaries)
{
    AddEmployee(1, u"Adams"_s, u"D1"_s);
    AddRestrictedUser(u"RU"_s, 0, {{kAllCode, kAllCode}}, [](CProfileSet& p) { p.SetFlag("Salary", true); });
    QByteArray dictionary = "N N 1.-/-.[KeyFields].Key Fields.[Employee].[empid].Employee ID\n";
    QStringList captions;
    for (const SalaryColumn& c : SalaryColumns()) {
        const QString caption = QString::fromLatin1(c.table) + u' ' + QString::fromLatin1(c.column);
        captions << caption;
        dictionary += (c.kind == ESalaryColumnKind::Amount ? "N" : "T") + " N 1.-/-.[Salary].Salary.["_ba + c.table + "].["
            + c.column + "]." + caption.toLatin1() + "\n";
    }
    WriteDictionary(dictionary);
    SignOn(u"ADMIN"_s);
    EXPECT_EQ(OfferedCaptions(), QStringList{u"Employee ID"_s} + captions);
    SignOn(u"RU"_s);
    EXPECT_EQ(OfferedCaptions(), QStringList{u"Employee ID"_s});

    ScriptedMessages messages;
    for (const SalaryColumn& c : SalaryColumns()) {
        CQueryGrid grid;
        grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[empid]"_s, 0));
        grid.AddColumn(QueryTestEntry(u"[Salary]"_s, u'[' + QString::fromLatin1(c.table) + u']',
                                      u'[' + QString::fromLatin1(c.column) + u']', c.kind == ESalaryColumnKind::Amount ? 0 : 1));
        EXPECT_FALSE(grid.RunQuery()) << c.table << '.' << c.column;
        EXPECT_EQ(grid.ResultRowCount(), 0) << c.table << '.' << c.column;
        EXPECT_EQ(messages.Texts().value(messages.Texts().size() - 1),
                  u"The field \"%1\" cannot be queried."_s.arg(QString::fromLatin1(c.column)))
            << c.table << '.' << c.column;
    }
}

TEST_P(QuilloQueryTest, QueriesRunOnAConnectionThatCannotWrite)
{
    AddEmployee(1, u"Adams"_s, u"D1"_s);
    AddEmployee(2, u"Baker"_s, u"D1"_s);
    SignOn(u"ADMIN"_s);
    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s));
    ASSERT_TRUE(grid.RunQuery());
    EXPECT_EQ(grid.ResultRowCount(), 2);
    for (const QString& write : {u"DELETE FROM [Employee]"_s, u"UPDATE [Employee] SET [Surname] = 'X'"_s,
                                 u"INSERT INTO [Employee] ([empid], [Surname]) VALUES (9, 'Z')"_s}) {
        EXPECT_THROW(grid.QueryDatabase()->ExecuteSQL(write), CDBException) << write.toStdString();
    }
    // Nor can a statement on it make it writable again: it stays read-only whatever it ran.
    auto read = [&grid](const QString& sql) {
        grid.ReadQuery(sql, {}, [](CRowReader& reader) {
            while (reader.Next()) { }
        });
    };
    const bool server = grid.QueryDatabase()->Dialect().Backend() == SqlBackend::PostgreSQL;
    const QString file = Db().GetDatabaseFile();
    const QStringList reopeners = server
        ? QStringList{u"SELECT set_config('default_transaction_read_only', 'off', false)"_s,
                      u"SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"_s, u"SET default_transaction_read_only = off"_s}
        : QStringList{u"PRAGMA query_only = 0"_s, u"ATTACH DATABASE '%1' AS w"_s.arg(file)};
    for (const QString& reopener : reopeners) {
        try {
            read(reopener);
        } catch (const CDBException&) {
        }
        QStringList writes{u"DELETE FROM [Employee]"_s, u"UPDATE [Employee] SET [Surname] = 'X'"_s};
        if (!server)
            writes << u"DELETE FROM w.[Employee]"_s;
        for (const QString& write : writes) {
            EXPECT_THROW(read(write), CDBException) << reopener.toStdString() << " / " << write.toStdString();
            EXPECT_EQ(Db().ScalarQuery(u"SELECT COUNT(*) FROM [Employee] WHERE [Surname] <> 'X'"_s).toInt(), 2)
                << reopener.toStdString() << " / " << write.toStdString();
        }
    }

    // The program's own connection still writes, and the next run sees it.
    Exec(u"DELETE FROM [Employee] WHERE [empid] = 2"_s);
    ASSERT_TRUE(grid.RunQuery());
    EXPECT_EQ(GridRows(grid), (QList<QStringList>{{u"Adams"_s}}));
}

namespace {
// The threads of this process, by their ids, each with its name.
std::map<QString, QString> ProcessThreads()
{
    std::map<QString, QString> threads;
    for (const QString& id : QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(u"/proc/self/task/%1/comm"_s.arg(id));
        threads[id] = name.open(QIODevice::ReadOnly) ? QString::fromUtf8(name.readAll()).trimmed() : QString();
    }
    return threads;
}
} // namespace

// Every query's rows are read on the one thread kept for such reads, whose heap the start-up
// makes room in and each result's rows leave ready for the next: a thread started for a query
// would take its memory from a heap of its own, every page of it new to the process. And the
// grid's connection maps the whole database file, where the program's other connections map
// its first 256 MB: a long table's pages past those are not read into memory of the grid's own.
TEST_P(QuilloQueryTest, EveryQueryIsReadOnTheThreadKeptForItOverTheWholeFileMapped)
{
    constexpr int kEmployees = 600;
    CQueryGrid grid;
    ASSERT_NO_FATAL_FAILURE(NumbersAndSurnamesOf(kEmployees, grid));
    // As the start-up does once the main window shows.
    CQueryGrid::MakeRoomForQueries();
    ASSERT_TRUE(grid.RunQuery());
    // The next query's rows, each stretch shown before the reader reads on: the threads there
    // are while it reads.
    const auto restore = qScopeGuard([] { CQueryGrid::SetQuerySlice(-1); });
    CQueryGrid::SetQuerySlice(0);
    const std::map<QString, QString> before = ProcessThreads();
    QStringList started;
    int stretches = 0;
    QObject::connect(grid.Model(), &QAbstractItemModel::rowsInserted, &grid, [&] {
        ++stretches;
        // Qt's pool of painting threads comes and goes as it likes.
        for (const auto& [id, name] : ProcessThreads())
            if (!before.count(id) && !started.contains(name) && name != u"Thread (pooled)"_s)
                started << name;
    });
    ScriptedMessages messages;
    ASSERT_TRUE(grid.RunQuery());
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
    EXPECT_EQ(grid.ResultRowCount(), kEmployees);
    EXPECT_EQ(grid.ResultText(kEmployees - 1, 2), u"Surname%1"_s.arg(kEmployees));
    EXPECT_GT(stretches, 2);
    EXPECT_TRUE(started.isEmpty()) << "threads started for the query: " << started.join(u", "_s).toStdString();

    if (grid.QueryDatabase()->Dialect().Backend() == SqlBackend::SQLite) {
        // SQLite keeps a mapping to its own ceiling, 2 GB where it is built as it ships.
        EXPECT_GE(grid.QueryDatabase()->ScalarQuery(u"PRAGMA mmap_size"_s).toLongLong(), 1LL << 30);
        EXPECT_EQ(Db().ScalarQuery(u"PRAGMA mmap_size"_s).toLongLong(), kSqliteMmapBytes);
    }
}

KESTRO_ALL_BACKENDS(QuilloQueryTest);

// A result far longer than a block goes out in several blocks of whole lines, and the file
// holds the fields line by line: nothing lost, doubled or split at a block's edge, a character
// outside the basic plane included, and the formula guard on every line that needs it.
TEST(QueryExport, ALongResultIsWrittenInBlocksWithEveryByteInPlace)
{
    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[empid]"_s, 0));
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s, 1));
    const int rows = 3 * int(CExportBlocks::kBlock / 16);
    grid.SetResultRowCount(rows);
    QByteArray expected;
    for (int r = 0; r < rows; ++r) {
        const QString n = QString::number(r);
        const bool formula = r % 3 == 0;
        grid.SetCellText(r + 1, 0, n);
        grid.SetCellText(r + 1, 1, (formula ? u"="_s : u"\u00DCnal \U0001F600 "_s) + n);
        expected += n.toLatin1() + ",\"" + (formula ? QByteArray("'=") : QByteArray("\xC3\x9Cnal \xF0\x9F\x98\x80 "))
            + n.toLatin1() + "\",\n";
    }
    grid.clearSelection();

    std::vector<QByteArray> blocks;
    ASSERT_TRUE(QueryExport(grid, u',', [&](QByteArrayView block) {
        blocks.emplace_back(block.toByteArray());
        return true;
    }));
    EXPECT_GT(blocks.size(), 2u);
    for (const QByteArray& block : blocks)
        EXPECT_TRUE(block.endsWith('\n'));

    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.csv"_s);
    ASSERT_TRUE(WriteQueryExport(grid, path, u','));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
    EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A long Export Data shows its progress while the window answers, and its Cancel stops it
// where it is: the file that was there stays as it was and nothing half written is left beside
// it. Let run, the file holds every line.
TEST(QueryExport, ALongExportShowsItsProgressAndItsCancelLeavesTheFileThatWasThere)
{
    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[empid]"_s, 0));
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s, 1));
    // Enough lines for the file to take several of the window's turns to write.
    constexpr int kRows = 600000;
    CQueryModel::Cells cells;
    for (int r = 0; r < kRows; ++r) {
        cells.push_back(QString::number(r));
        cells.push_back(u"Surname "_s + QString::number(r));
    }
    grid.Model()->SetResults(kRows, std::move(cells));
    grid.clearSelection();
    const QByteArray whole = QueryExportText(grid, u',').toUtf8();

    QTemporaryDir dir;
    const QString path = dir.filePath(u"existing.csv"_s);
    struct Case {
        const char* name;
        bool cancel;
    } cases[] = {{"cancelled", true}, {"let run", false}};
    for (const Case& c : cases) {
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        ScriptedMessages messages;
        CancelWhenSaid cancel{c.cancel ? kWritingExportFileText : u"(never said)"_s};
        bool written = false;
        WithTurnsLooked([&cancel] { cancel.Look(); }, [&] { written = WriteQueryExport(grid, path, u',', &grid); });
        EXPECT_FALSE(cancel.said.isEmpty()) << c.name << ": its progress never showed";
        EXPECT_TRUE(std::all_of(cancel.said.begin(), cancel.said.end(),
                                [](const QString& said) { return said == kWritingExportFileText; }))
            << c.name << ": " << cancel.said.join(u" / "_s).toStdString();
        EXPECT_EQ(cancel.cancelled, c.cancel) << c.name;
        EXPECT_EQ(written, !c.cancel) << c.name;
        EXPECT_EQ(ShownExportProgress(), nullptr) << c.name;
        EXPECT_TRUE(messages.Texts().isEmpty()) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == (c.cancel ? QByteArray("old") : whole)) << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList({u".existing.csv*"_s}, QDir::Files | QDir::Hidden), QStringList{}) << c.name;
    }
}

TEST(QueryExport, FieldsAreQuotedAsSpreadsheetsReadThem)
{
    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[empid]"_s, 0));
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s, 1));
    grid.AddColumn(QueryTestEntry(u"[Personal]"_s, u"[Employee]"_s, u"[dob]"_s, 2));
    grid.SetCriteriaText(1, u"> 1"_s);
    const QStringList cells[] = {{u"1"_s, u"Say \"hi\""_s, u"07/05/2003"_s},
                                 {u"1,5"_s, u"two\nlines"_s, QString()},
                                 {u"-2"_s, u"=HYPERLINK(\"x\")"_s, u"+44"_s},
                                 {u"-x"_s, u"@SUM(A1)"_s, u"-"_s}};
    grid.SetResultRowCount(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            grid.SetCellText(r + 1, c, cells[r][c]);

    struct Case {
        const char* name;
        std::function<void()> select;
        QChar separator;
        QString text;
    };
    // Every field is followed by the separator; a text that a spreadsheet would run as a
    // formula gets an apostrophe first, a negative number stays a number.
    const QString all = u"1,\"Say \"\"hi\"\"\",\"07/05/2003\",\n"
                        "\"1,5\",\"two\nlines\",\"\",\n"
                        "-2,\"'=HYPERLINK(\"\"x\"\")\",\"'+44\",\n"
                        "\"'-x\",\"'@SUM(A1)\",\"'-\",\n"_s;
    // Result rows 2 and 4, from column `left` to the last.
    const auto rowsTwoAndFour = [&grid](int left) {
        return [&grid, left] {
            grid.clearSelection();
            for (const int row : {2, 4})
                grid.setRangeSelected({row, left, row, 2}, true);
        };
    };
    const Case cases[] = {
        {"nothing selected: every result row", [&] { grid.clearSelection(); }, u',', all},
        {"tab-delimited", [&] { grid.clearSelection(); }, u'\t',
         u"1\t\"Say \"\"hi\"\"\"\t\"07/05/2003\"\t\n1,5\t\"two\nlines\"\t\"\"\t\n"
         "-2\t\"'=HYPERLINK(\"\"x\"\")\"\t\"'+44\"\t\n\"'-x\"\t\"'@SUM(A1)\"\t\"'-\"\t\n"_s},
        {"one cell: still every row",
         [&] {
             grid.clearSelection();
             grid.setRangeSelected({1, 1, 1, 1}, true);
         },
         u',', all},
        {"two cells of one column",
         [&] {
             grid.clearSelection();
             grid.setRangeSelected({1, 1, 2, 1}, true);
         },
         u',', u"\"Say \"\"hi\"\"\",\n\"two\nlines\",\n"_s},
        {"a whole column: header and criteria first",
         [&] {
             grid.clearSelection();
             grid.setRangeSelected({0, 0, 4, 0}, true);
         },
         u',', u"empid,\n> 1,\n1,\n\"1,5\",\n-2,\n\"'-x\",\n"_s},
        {"rows apart, every column", rowsTwoAndFour(0), u',', u"\"1,5\",\"two\nlines\",\"\",\n\"'-x\",\"'@SUM(A1)\",\"'-\",\n"_s},
        {"rows apart, two columns", rowsTwoAndFour(1), u',', u"\"two\nlines\",\"\",\n\"'@SUM(A1)\",\"'-\",\n"_s},
    };
    for (const Case& c : cases) {
        c.select();
        EXPECT_EQ(QueryExportText(grid, c.separator), c.text) << c.name;
        // The file's bytes are the text's.
        QByteArray bytes;
        ASSERT_TRUE(QueryExport(grid, c.separator, [&](QByteArrayView block) {
            bytes += block.toByteArray();
            return true;
        }));
        EXPECT_EQ(bytes, c.text.toUtf8()) << c.name;
    }

    // The file holds the text; a file that cannot be written says so.
    QTemporaryDir dir;
    grid.clearSelection();
    const QString path = dir.filePath(u"out.csv"_s);
    ScriptedMessages messages;
    ASSERT_TRUE(WriteQueryExport(grid, path, u','));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QueryExportText(grid, u','));
    EXPECT_FALSE(WriteQueryExport(grid, dir.filePath(u"missing/out.csv"_s), u','));
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts().first().startsWith(u"The data could not be written to"_s));
}

TEST(QueryGraph, WholeColumnsGiveCategoriesInOrderWithCountsOrSums)
{
    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[DeptCode]"_s));
    grid.AddColumn(QueryTestEntry(u"[Pay]"_s, u"[Employee]"_s, u"[pay]"_s, 0));
    grid.AddColumn(QueryTestEntry(u"[Pay]"_s, u"[Employee]"_s, u"[other]"_s, 0));
    const QStringList rows[] = {{u"D2"_s, u"100.5"_s, {}}, {u"D1"_s, u"20x"_s, {}}, {{}, u"7"_s, {}}, {u"D2"_s, {}, {}}};
    grid.SetResultRowCount(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            grid.SetCellText(r + 1, c, rows[r][c]);
    grid.SetCriteriaText(1, u"= 'D2'"_s);

    struct Case {
        const char* name;
        std::vector<QTableWidgetSelectionRange> ranges;
        bool drawn;
        QStringList labels;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"one column counts rows", {{0, 0, 4, 0}}, true, {u"D2"_s, u"D1"_s}, {2.0, 1.0}},
        {"two columns sum the second", {{0, 0, 4, 1}}, true, {u"D2"_s, u"D1"_s}, {100.5, 20.0}},
        {"three columns", {{0, 0, 4, 2}}, false, {}, {}},
        {"part of a column", {{1, 0, 4, 0}}, false, {}, {}},
        {"nothing", {}, false, {}, {}},
    };
    for (const Case& c : cases) {
        grid.clearSelection();
        for (const QTableWidgetSelectionRange& range : c.ranges)
            grid.setRangeSelected(range, true);
        CGraphData data;
        EXPECT_EQ(LoadGraphSelection(grid, &data), c.drawn) << c.name;
        if (c.drawn) {
            EXPECT_EQ(data.labels, c.labels) << c.name;
            EXPECT_EQ(data.values, c.values) << c.name;
        }
    }
}

// The second column's numbers are summed as stored, whatever the user's locale: under a German
// one (which the program takes at its start, as Qt's start does) 10 and "2.5" still make 12.5,
// and a text that begins with no number counts 0.
TEST(QueryGraph, TheSumsReadTheNumbersAlikeInEveryLocale)
{
    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[DeptCode]"_s));
    grid.AddColumn(QueryTestEntry(u"[Pay]"_s, u"[Employee]"_s, u"[pay]"_s, 0));
    const QStringList rows[] = {{u"D1"_s, u"10"_s}, {u"D1"_s, u"2.5"_s}, {u"D1"_s, u"n/a"_s}, {u"D2"_s, u"1,5"_s}};
    grid.SetResultRowCount(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            grid.SetCellText(r + 1, c, rows[r][c]);
    TestGlobalsScope globals;
    const std::string before = std::setlocale(LC_ALL, nullptr);
    globals.OnEnd([before] { std::setlocale(LC_ALL, before.c_str()); });
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale))
            continue; // a machine without the German locale
        grid.clearSelection();
        grid.setRangeSelected({0, 0, 4, 1}, true);
        CGraphData data;
        ASSERT_TRUE(LoadGraphSelection(grid, &data)) << locale;
        EXPECT_EQ(data.labels, (QStringList{u"D1"_s, u"D2"_s})) << locale;
        EXPECT_EQ(data.values, (std::vector<double>{12.5, 1.0})) << locale;
    }
}

// A column of more distinct values than the graph holds: the first 400 in the order they come,
// each counted on every row that holds it, however far down; the rest counted once each as
// left out, however many rows repeat them.
TEST(QueryGraph, ManyValuesKeepTheFirstCategoriesAndCountTheRestOnce)
{
    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s));
    const int distinct = 1500;
    const int rows = 3 * distinct;
    grid.SetResultRowCount(rows);
    for (int r = 0; r < rows; ++r)
        grid.SetCellText(r + 1, 0, QStringLiteral("V%1").arg(r % distinct));
    grid.selectColumn(0);
    CGraphData data;
    ASSERT_TRUE(LoadGraphSelection(grid, &data));
    ASSERT_EQ(data.labels.size(), CGraphData::kMostCategories);
    EXPECT_EQ(data.labels.first(), u"V0"_s);
    EXPECT_EQ(data.labels.last(), QStringLiteral("V%1").arg(CGraphData::kMostCategories - 1));
    EXPECT_EQ(data.values, std::vector<double>(size_t(CGraphData::kMostCategories), 3.0));
    EXPECT_EQ(data.leftOut, distinct - CGraphData::kMostCategories);
}

// "Other..." opens Add Criteria as a table: the headings "Join", "Operator" and "Query
// String" over four rows (the first without a join), each field in its heading's column and
// named by it.
TEST(QueryCriteria, AddCriteriaIsATableOfFourRowsUnderItsHeadings)
{
    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s, 1));
    bool shown = false;
    CModalDriver::Push([&shown](CDialog& dialog) {
        shown = true;
        dialog.show();
        QApplication::processEvents();
        QList<QLabel*> headings;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->text().startsWith(u"Add query criteria"_s))
                headings << label;
        std::sort(headings.begin(), headings.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
        QStringList texts;
        for (QLabel* heading : headings)
            texts << heading->text();
        ASSERT_EQ(texts, (QStringList{u"Join"_s, u"Operator"_s, u"Query String"_s}));
        const std::array<int, CAddCriteriaDlg::kRows>* columns[] = {&CAddCriteriaDlg::kJoinIds, &CAddCriteriaDlg::kOperatorIds,
                                                                    &CAddCriteriaDlg::kValueIds};
        for (int k = 0; k < CAddCriteriaDlg::kRows; ++k) {
            const QWidget* rowField = dialog.GetDlgItem(CAddCriteriaDlg::kValueIds[size_t(k)]);
            for (int c = 0; c < 3; ++c) {
                const QWidget* field = (*columns[c])[size_t(k)] ? dialog.GetDlgItem((*columns[c])[size_t(k)]) : nullptr;
                if (c == 0 && k == 0) {
                    EXPECT_EQ(field, nullptr) << "row 0 has no join";
                    continue;
                }
                ASSERT_NE(field, nullptr) << k << c;
                EXPECT_EQ(field->accessibleName(), texts[c]) << k << c;
                EXPECT_EQ(field->x(), headings[c]->x()) << "under its heading: " << k << c;
                EXPECT_GT(field->y(), headings[c]->y()) << k << c;
                EXPECT_EQ(field->geometry().center().y(), rowField->geometry().center().y()) << "on its row: " << k << c;
            }
            if (k > 0) {
                EXPECT_GT(rowField->y(), dialog.GetDlgItem(CAddCriteriaDlg::kValueIds[size_t(k - 1)])->y()) << k;
            }
        }
        EXPECT_EQ(headings[1]->buddy(), dialog.GetDlgItem(CAddCriteriaDlg::kOperatorIds[0]));
        dialog.Click(IDCANCEL);
    });
    grid.SetCriteriaText(1, u"Other..."_s);
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    CModalDriver::Clear();
}

TEST(QueryCriteria, AddCriteriaComposesConditionsTheRunReads)
{
    CQueryGrid grid;
    grid.AddColumn(QueryTestEntry(u"[KeyFields]"_s, u"[Employee]"_s, u"[Surname]"_s, 1));
    grid.AddColumn(QueryTestEntry(u"[Personal]"_s, u"[Employee]"_s, u"[dob]"_s, 2));
    grid.AddColumn(QueryTestEntry(u"[Personal]"_s, u"[Employee]"_s, u"[sex]"_s, 0, u"Male"_s, u"Female"_s));
    struct Case {
        int column;
        std::vector<QStringList> rows; // join, operator, value as typed
        bool ok;
        QString text;
    };
    const Case cases[] = {
        {1,
         {{QString(), u"="_s, u"O'Brien"_s}, {u"OR"_s, u">"_s, u"'Smith'"_s}},
         true,
         u"= 'O''Brien' OR [Employee].[Surname]> 'Smith'"_s},
        {2,
         {{QString(), u">="_s, u"1/2/1990"_s}, {u"AND"_s, u"<"_s, u"#2000-01-01#"_s}},
         true,
         u">= #1/2/1990# AND [Employee].[dob]< #2000-01-01#"_s},
        {3, {{QString(), u"="_s, u"Female"_s}}, true, u"= FALSE"_s},
        // A row after an empty one is not read.
        {1, {{QString(), u"="_s, u"A"_s}, {u"OR"_s, u"="_s, QString()}, {u"OR"_s, u"="_s, u"C"_s}}, true, u"= 'A'"_s},
        {1, {{QString(), u"="_s, u"A"_s}}, false, QString()},
    };
    for (const Case& c : cases) {
        CModalDriver::Push([&](CDialog& dialog) {
            for (size_t k = 0; k < c.rows.size(); ++k) {
                if (k > 0)
                    dialog.Item<QComboBox>(CAddCriteriaDlg::kJoinIds[k])->setCurrentText(c.rows[k][0]);
                dialog.Item<QComboBox>(CAddCriteriaDlg::kOperatorIds[k])->setCurrentText(c.rows[k][1]);
                dialog.Item<QLineEdit>(CAddCriteriaDlg::kValueIds[k])->setText(c.rows[k][2]);
            }
            dialog.Click(c.ok ? IDOK : IDCANCEL);
        });
        grid.SetCriteriaText(c.column, u"Other..."_s);
        QApplication::processEvents();
        EXPECT_EQ(grid.CriteriaText(c.column), c.text) << c.text.toStdString();
        // What the dialog writes, the run reads.
        QString sql;
        QVariantList params;
        const CDictEntry& e = grid.m_aColumns.At(c.column - 1);
        if (!c.text.isEmpty()) {
            EXPECT_TRUE(ParseCriteria(c.text, e.m_strTable + u'.' + e.m_strColumn, e.m_nType, &sql, &params))
                << c.text.toStdString();
        }
        grid.SetCriteriaText(c.column, QString());
    }
    CModalDriver::Clear();
}
