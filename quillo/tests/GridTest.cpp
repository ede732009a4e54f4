// The query grid apart from the database: where a new column goes, the row headers' width,
// Undo on the criteria row, and a long result's fill and scrolling.
#include "QuilloFixture.h"

#include "platform/chart/GraphWindow.h"
#include "platform/db/Transaction.h"
#include "quillo/GraphDlg.h"
#include "quillo/GridView.h"
#include "session/Session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace quillo;

namespace {

CDictEntry GridTestEntry(const QString& caption)
{
    CDictEntry e;
    e.m_nType = 1;
    e.m_nOrder = 1;
    e.m_strGroupKey = u"[G]"_s;
    e.m_strGroupCaption = u"G"_s;
    e.m_strTable = u"[Employee]"_s;
    e.m_strColumn = u"["_s + caption + u"]"_s;
    e.m_strCaption = caption;
    return e;
}

QStringList GridTestHeaders(const CQueryGrid& grid)
{
    QStringList headers;
    for (int c = 1; c <= grid.GetColCount(); ++c)
        headers << grid.HeaderText(c);
    return headers;
}

} // namespace

TEST(QueryGrid, ANewFieldGoesInFrontOfTheOneWholeColumnSelectedElseAtTheEnd)
{
    struct Case {
        const char* name;
        bool results;                                   // the grid holds two result rows
        std::vector<QTableWidgetSelectionRange> ranges; // selected before the field is added
        QStringList headers;
    };
    const Case cases[] = {
        {"nothing selected", true, {}, {u"A"_s, u"B"_s, u"C"_s, u"New"_s}},
        {"one whole column", true, {{0, 1, 2, 1}}, {u"A"_s, u"New"_s, u"B"_s, u"C"_s}},
        {"the first whole column", true, {{0, 0, 2, 0}}, {u"New"_s, u"A"_s, u"B"_s, u"C"_s}},
        {"two whole columns", true, {{0, 0, 2, 1}}, {u"A"_s, u"B"_s, u"C"_s, u"New"_s}},
        {"part of a column", true, {{1, 1, 2, 1}}, {u"A"_s, u"B"_s, u"C"_s, u"New"_s}},
        // Without results a criteria cell is no column selection.
        {"a criteria cell", false, {{0, 1, 0, 1}}, {u"A"_s, u"B"_s, u"C"_s, u"New"_s}},
    };
    for (const Case& c : cases) {
        CQueryGrid grid;
        for (const QString& caption : {u"A"_s, u"B"_s, u"C"_s})
            ASSERT_TRUE(grid.AddColumn(GridTestEntry(caption)));
        grid.SetCriteriaText(3, u"= 'c'"_s);
        if (c.results) {
            grid.SetResultRowCount(2);
            grid.SetCellText(1, 2, u"c1"_s);
        }
        for (const QTableWidgetSelectionRange& range : c.ranges)
            grid.setRangeSelected(range, true);
        ASSERT_TRUE(grid.AddColumn(GridTestEntry(u"New"_s)));
        EXPECT_EQ(GridTestHeaders(grid), c.headers) << c.name;
        // Every column still shows its own entry, criteria and results.
        for (int col = 1; col <= grid.GetColCount(); ++col)
            EXPECT_EQ(grid.m_aColumns.At(col - 1).m_strCaption, grid.HeaderText(col)) << c.name;
        const int cAt = int(c.headers.indexOf(u"C"_s)) + 1;
        EXPECT_EQ(grid.CriteriaText(cAt), u"= 'c'"_s) << c.name;
        if (c.results) {
            EXPECT_EQ(grid.ResultText(0, cAt), u"c1"_s) << c.name;
            EXPECT_EQ(grid.ResultText(0, int(c.headers.indexOf(u"New"_s)) + 1), QString()) << c.name;
        }
    }
}

TEST(QueryGrid, TheRowHeadersWidenForLongCaptionsOnly)
{
    struct Case {
        int length;
        int width;
    };
    // 12 pixels for each whole 8 characters; beyond the first 35, plus 20.
    const Case cases[] = {{7, 35}, {23, 35}, {24, 56}, {40, 80}};
    for (const Case& c : cases) {
        CQueryGrid grid;
        EXPECT_EQ(grid.RowHeaderWidth(), CQueryGrid::kRowHeaderWidth);
        grid.AddColumn(GridTestEntry(QString(c.length, u'x')));
        EXPECT_EQ(grid.RowHeaderWidth(), c.width) << c.length;
        EXPECT_GE(grid.verticalHeader()->minimumWidth(), c.width) << c.length;
        // A shorter caption after it never narrows them.
        grid.AddColumn(GridTestEntry(u"x"_s));
        EXPECT_EQ(grid.RowHeaderWidth(), c.width) << c.length;
    }
}

TEST(QueryGrid, UndoTakesBackTheLastCriteriaChange)
{
    CQueryGrid grid;
    grid.AddColumn(GridTestEntry(u"A"_s));
    grid.AddColumn(GridTestEntry(u"B"_s));
    grid.SetCriteriaText(1, u"= 'x'"_s);
    grid.SetCriteriaText(2, u"= 'y'"_s);
    QTest::keyClick(&grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid.CriteriaText(2), QString());
    EXPECT_EQ(grid.CriteriaText(1), u"= 'x'"_s);
    // Undo again brings the change back, as an edit box's Undo does.
    QTest::keyClick(&grid, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(grid.CriteriaText(2), u"= 'y'"_s);
}

TEST(QueryGraph, ResizingKeepsWhatTheUserChangedOnTheChart)
{
    CGraphData data;
    data.labels = QStringList{u"A"_s, u"B"_s};
    data.values = {2.0, 1.0};
    data.columns = 1;
    CGraphDlg dlg(data);
    dlg.show();
    QApplication::processEvents();
    // As the chart's own toolbar would change them.
    dlg.Graph().GraphType = 2;
    dlg.Graph().Rotation = 15;
    dlg.resize(700, 480);
    QApplication::processEvents();
    EXPECT_EQ(int(dlg.Graph().GraphType), 2);
    EXPECT_EQ(int(dlg.Graph().Rotation), 15);
    EXPECT_EQ(int(dlg.Graph().NumPoints), 2);
    // The chart still covers the whole window.
    ASSERT_NE(dlg.Graph().GetHandle(), nullptr);
    EXPECT_EQ(dlg.Graph().GetHandle()->geometry(), dlg.rect());
}

// A long result: how long the grid takes to fill against the bare statement, and to scroll.
// Set KESTRO_QUILLO_BENCH to run it (it writes 200,000 employees).
class QuilloGridBench : public QuilloTest { };

TEST_P(QuilloGridBench, TwoHundredThousandEmployeesFillAndScroll)
{
    if (qEnvironmentVariableIsEmpty("KESTRO_QUILLO_BENCH"))
        GTEST_SKIP() << "set KESTRO_QUILLO_BENCH to run";
    constexpr int kEmployees = 200000;
    {
        CTransaction trans(Db());
        QSqlQuery insert = Db().Prepare(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [DeptCode], [LocCode], "
                                        "[SecLevel], [dob]) VALUES (?, ?, ?, 'D1', 'L1', 5, ?)"_s);
        for (int i = 1; i <= kEmployees; ++i)
            Db().Exec(insert,
                      {qlonglong(i), u"Surname%1"_s.arg(i % 5000), u"First%1"_s.arg(i % 97),
                       u"1970-01-%1"_s.arg(1 + i % 28, 2, 10, QChar(u'0'))});
        ASSERT_TRUE(trans.Commit());
    }
    Session().SetUserInitials(u"ADMIN"_s);
    ASSERT_TRUE(Session().Profile().LoadForUser(u"ADMIN"_s));

    const QString bareSql = u"SELECT [Employee].[empid], [Employee].[Surname], [Employee].[Firstname], [Employee].[dob] "
                            "FROM [Employee] ORDER BY [Employee].[empid]"_s;
    QElapsedTimer timer;
    timer.start();
    {
        QSqlQuery bare = Db().Prepare(bareSql);
        Db().Exec(bare);
        int n = 0;
        while (bare.next()) {
            for (int j = 0; j < 4; ++j)
                (void)bare.value(j);
            ++n;
        }
        ASSERT_EQ(n, kEmployees);
    }
    const qint64 bareMs = timer.elapsed();

    CQueryGrid grid;
    grid.resize(1000, 700);
    grid.show();
    for (const char* column : {"[empid]", "[Surname]", "[Firstname]", "[dob]"}) {
        CDictEntry e = GridTestEntry(QString::fromLatin1(column).mid(1).chopped(1));
        e.m_strGroupKey = u"[KeyFields]"_s;
        e.m_nType = QLatin1String(column) == QLatin1String("[dob]") ? 2 : 1;
        grid.AddColumn(e);
    }
    // The first run also opens the grid's own connection, whose page cache is still empty;
    // the bare statement above ran on a connection that had just written the rows.
    timer.restart();
    ASSERT_TRUE(grid.RunQuery());
    QApplication::processEvents();
    const qint64 firstMs = timer.elapsed();
    timer.restart();
    ASSERT_TRUE(grid.RunQuery());
    QApplication::processEvents();
    const qint64 fillMs = timer.elapsed();
    EXPECT_EQ(grid.ResultRowCount(), kEmployees);

    // Scrolling: page by page through the top, then jumps across the whole result.
    timer.restart();
    qint64 slowest = 0;
    QScrollBar* bar = grid.verticalScrollBar();
    for (int step = 0; step < 200; ++step) {
        QElapsedTimer one;
        one.start();
        bar->setValue(step < 100 ? step * 30 : (step - 100) * (bar->maximum() / 100));
        grid.viewport()->repaint();
        slowest = qMax(slowest, one.elapsed());
    }
    const qint64 scrollMs = timer.elapsed();
    std::printf("200000 rows: bare SQL %lld ms, first run %lld ms, grid fill %lld ms (%.2fx), 200 scroll steps %lld ms, "
                "slowest %lld ms\n",
                static_cast<long long>(bareMs), static_cast<long long>(firstMs), static_cast<long long>(fillMs),
                double(fillMs) / double(qMax<qint64>(1, bareMs)), static_cast<long long>(scrollMs),
                static_cast<long long>(slowest));
    Session().SignOff();
}

KESTRO_ALL_BACKENDS(QuilloGridBench);
