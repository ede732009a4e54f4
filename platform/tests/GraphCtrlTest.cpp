// The chart wrapper and the chart library under it: where each write lands in the library,
// what an indexed property counts, and the chart the library draws from the properties.
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/GraphCtrl.h"
#include "platform/chart/GraphWindow.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

class GraphCtrlTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(640, 480);
        ASSERT_TRUE(m_graph.Create(0, GRAPH_WS_CHILD | GRAPH_WS_VISIBLE, QRect(0, 0, 640, 480), m_parent.get(), 1));
        ASSERT_NE(m_graph.GetHandle(), nullptr);
    }
    void TearDown() override { CModalDriver::Clear(); }
    HGRAPH h() const { return m_graph.GetHandle(); }

    std::unique_ptr<QWidget> m_parent;
    CGraphCtrl m_graph;
};

// The properties, by value type, the indices their library functions take and whether they
// can be written: a slip in the list would bind a member to another property's functions.
TEST(GraphPropertiesTest, TheListHoldsEveryPropertyOnceByKind)
{
    std::map<std::pair<EGraphValue, int>, int> kinds;
    int readOnly = 0;
    int arraysWithoutIndex = 0;
    QStringList names;
    for (int i = 0; i < int(EGraphProp::Count); ++i) {
        const CGraphPropertyInfo& info = GraphPropertyInfo(EGraphProp(i));
        ++kinds[{info.type, info.indices}];
        readOnly += info.writable ? 0 : 1;
        arraysWithoutIndex += info.dimensions != info.indices ? 1 : 0;
        names << QString::fromLatin1(info.name);
    }
    EXPECT_EQ(int(EGraphProp::Count), 166);
    EXPECT_EQ(names.removeDuplicates(), 0);
    const std::map<std::pair<EGraphValue, int>, int> expected{
        {{EGraphValue::Long, 0}, 88}, {{EGraphValue::Double, 0}, 10}, {{EGraphValue::Text, 0}, 24},
        {{EGraphValue::Long, 1}, 19}, {{EGraphValue::Double, 1}, 4},  {{EGraphValue::Text, 1}, 7},
        {{EGraphValue::Long, 2}, 2},  {{EGraphValue::Double, 2}, 9},  {{EGraphValue::Text, 2}, 3},
    };
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(readOnly, 11);
    EXPECT_EQ(arraysWithoutIndex, 3);
    EXPECT_STREQ(GraphPropertyInfo(EGraphProp::GraphData).name, "GraphData");
    EXPECT_STREQ(GraphPropertyInfo(EGraphProp::HotButton).name, "HotButton");
}

TEST_F(GraphCtrlTest, WritesReachTheLibraryAtTheirIndicesAndReadBack)
{
    m_graph.NumPoints = 7;
    m_graph.XAxisMax = 2.5;
    m_graph.GraphTitle = "Acme\nGender Mix Chart";
    m_graph.FontSize.SetCount(2);
    const long sizes[] = {150, 85};
    m_graph.FontSize.SetFromArray(sizes);
    m_graph.GraphData.SetCounts(2, 3);
    const double data[] = {1, 2, 3, 4, 5, 6};
    m_graph.GraphData.SetFromArray(data);
    m_graph.YLabelText[1][2] = QStringLiteral("y");

    EXPECT_EQ(GraphGetLong(h(), EGraphProp::NumPoints), 7);
    EXPECT_EQ(long(m_graph.NumPoints), 7);
    EXPECT_DOUBLE_EQ(double(m_graph.XAxisMax), 2.5);
    EXPECT_EQ(GraphGetText(h(), EGraphProp::GraphTitle), QStringLiteral("Acme\nGender Mix Chart"));
    EXPECT_EQ(GraphGetLong(h(), EGraphProp::FontSize, 0), 150);
    EXPECT_EQ(GraphGetLong(h(), EGraphProp::FontSize, 1), 85);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_DOUBLE_EQ(GraphGetDouble(h(), EGraphProp::GraphData, row, column), data[row * 3 + column])
                << row << "," << column;
    EXPECT_DOUBLE_EQ(double(m_graph.GraphData[1][2]), 6.0);
    EXPECT_EQ(GraphGetText(h(), EGraphProp::YLabelText, 1, 2), QStringLiteral("y"));
}

TEST_F(GraphCtrlTest, ASubscriptRaisesTheCountAndSetAllFillsOnlyBelowIt)
{
    m_graph.LegendText.SetCount(2);
    m_graph.LegendText[5] = QStringLiteral("sixth");
    EXPECT_EQ(m_graph.LegendText.GetCount(), 6);
    EXPECT_EQ(GraphGetText(h(), EGraphProp::LegendText, 5), QStringLiteral("sixth"));

    // Count 0: nothing is written.
    m_graph.ToolStat.SetAll(1);
    EXPECT_FALSE(h()->Value(EGraphProp::ToolStat, 0, 0).isValid());
    m_graph.ToolStat.SetCount(3);
    m_graph.ToolStat.SetAll(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GraphGetLong(h(), EGraphProp::ToolStat, i), 1) << i;
    EXPECT_FALSE(h()->Value(EGraphProp::ToolStat, 3, 0).isValid());

    // A row of a two-index property counts its rows.
    m_graph.GraphData.SetCounts(1, 4);
    m_graph.GraphData[2][1] = 9.0;
    EXPECT_EQ(m_graph.GraphData.GetRows(), 3);
    EXPECT_DOUBLE_EQ(GraphGetDouble(h(), EGraphProp::GraphData, 2, 1), 9.0);
}

// Properties declared as arrays that the library keeps as one value, read-only properties,
// a chart not yet created and long texts.
TEST_F(GraphCtrlTest, IndexlessArraysReadOnlyPropertiesAndLongTexts)
{
    m_graph.OverlayColor[3] = 9;
    EXPECT_EQ(GraphGetLong(h(), EGraphProp::OverlayColor), 9);
    EXPECT_EQ(long(m_graph.OverlayColor[0]), 9);
    EXPECT_FALSE(h()->Value(EGraphProp::OverlayColor, 3, 0).isValid());

    m_graph.HitX = 5.0;
    m_graph.HotButton = 1;
    EXPECT_DOUBLE_EQ(double(m_graph.HitX), 0.0);
    EXPECT_EQ(long(m_graph.HotButton), 0);

    const QString longText(100, u'x');
    m_graph.BottomTitle = longText;
    EXPECT_EQ(QString(m_graph.BottomTitle), QString(83, u'x'));

    CGraphCtrl uncreated;
    uncreated.NumSets = 2; // goes to no chart
    EXPECT_EQ(long(uncreated.NumSets), 0);
    EXPECT_EQ(QString(uncreated.GraphTitle), QString());
}

void DescribePie(CGraphCtrl& graph)
{
    graph.GraphType = 2;
    graph.NumSets = 1;
    graph.NumPoints = 2;
    graph.GraphData.SetCounts(1, 2);
    const double values[] = {3, 1};
    graph.GraphData.SetFromArray(values);
    graph.LegendText.SetCount(2);
    const char* legends[] = {"Males: 3", "Females: 1"};
    graph.LegendText.SetFromArray(legends);
    graph.GraphTitle = "Acme Ltd\nGender Mix Chart";
    graph.BottomTitle = "Report Date: 15/03/2024";
}

TEST_F(GraphCtrlTest, DrawModeThreeDrawsTheDescribedChart)
{
    DescribePie(m_graph);
    EXPECT_EQ(h()->Chart(), nullptr);
    m_graph.DrawMode = 3;
    ASSERT_NE(h()->Chart(), nullptr);
    const auto series = h()->Chart()->series();
    ASSERT_EQ(series.size(), 1);
    auto* pie = qobject_cast<QPieSeries*>(series[0]);
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 2);
    EXPECT_EQ(pie->slices()[0]->label(), QStringLiteral("Males: 3"));
    EXPECT_DOUBLE_EQ(pie->slices()[0]->value(), 3.0);
    EXPECT_EQ(pie->slices()[1]->label(), QStringLiteral("Females: 1"));

    // Bars of two sets: one bar set for each, named by the legend, the points labelled.
    m_graph.GraphType = 4;
    m_graph.NumSets = 2;
    m_graph.NumPoints = 2;
    m_graph.GraphData.SetCounts(2, 2);
    const double values[] = {1, 2, 3, 4};
    m_graph.GraphData.SetFromArray(values);
    m_graph.LabelText.SetCount(2);
    const char* labels[] = {"<<BLANK>>", "D1"};
    m_graph.LabelText.SetFromArray(labels);
    m_graph.DrawMode = 3;
    auto* bars = qobject_cast<QBarSeries*>(h()->Chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 2);
    EXPECT_EQ(bars->barSets()[0]->label(), QStringLiteral("Males: 3"));
    EXPECT_DOUBLE_EQ(bars->barSets()[1]->at(0), 3.0);
    EXPECT_DOUBLE_EQ(bars->barSets()[1]->at(1), 4.0);

    EXPECT_EQ(h()->NamedBars(), nullptr);

    // One set with a name for each point: a bar of its own for each, each named, the labels
    // shown as they were given.
    m_graph.NumSets = 1;
    m_graph.LegendText.SetCount(2);
    m_graph.DrawMode = 3;
    const CNamedBars* named = h()->NamedBars();
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->values, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(named->labels, (QStringList{QStringLiteral("<<BLANK>>"), QStringLiteral("D1")}));
    EXPECT_EQ(named->names, (QStringList{QStringLiteral("Males: 3"), QStringLiteral("Females: 1")}));
    EXPECT_NE(named->Colour(0), named->Colour(1));
}

// One set of many points, each named: every point has its bar, its label and its name in the
// legend in its bar's colour, the points taking 20 colours in turn; and the chart holds as many
// items for 400 points as for 4 (the bars, labels and names are painted by one), so its work
// does not grow with an item for each.
TEST_F(GraphCtrlTest, NamedPointsArePaintedFromTheirValuesWithoutAnItemForEachBar)
{
    std::map<int, qsizetype> items;
    for (const int n : {4, 400}) {
        SCOPED_TRACE(n);
        m_graph.GraphType = 3;
        m_graph.NumSets = 1;
        m_graph.NumPoints = n;
        m_graph.GraphData.SetCounts(1, n);
        m_graph.LabelText.SetCount(n);
        m_graph.LegendText.SetCount(n);
        for (int i = 0; i < n; ++i) {
            m_graph.GraphData[0][i] = double(7 - i % 7);
            m_graph.LabelText[i] = QStringLiteral("V%1").arg(i);
            m_graph.LegendText[i] = QStringLiteral("V%1: %2").arg(i).arg(7 - i % 7);
        }
        m_graph.DrawMode = 3;
        const CNamedBars* bars = h()->NamedBars();
        ASSERT_NE(bars, nullptr);
        ASSERT_EQ(bars->values.size(), size_t(n));
        ASSERT_EQ(bars->labels.size(), n);
        ASSERT_EQ(bars->names.size(), n);
        // The value axis, and so the chart's own items, the same for both.
        EXPECT_DOUBLE_EQ(bars->top, 7.0);
        QSet<QRgb> colours;
        for (int i = 0; i < n; ++i) {
            EXPECT_DOUBLE_EQ(bars->values[size_t(i)], double(7 - i % 7));
            EXPECT_EQ(bars->labels[i], QStringLiteral("V%1").arg(i));
            EXPECT_EQ(bars->names[i], QStringLiteral("V%1: %2").arg(i).arg(7 - i % 7));
            EXPECT_EQ(bars->Colour(i), bars->Colour(i % 20)) << i;
            colours.insert(bars->Colour(i).rgb());
        }
        EXPECT_EQ(colours.size(), std::min(n, 20));
        m_parent->show();
        QCoreApplication::sendPostedEvents();
        ASSERT_NE(h()->Chart()->scene(), nullptr);
        items[n] = h()->Chart()->scene()->items().size();
        // The first bar is drawn in its colour.
        const QImage picture = h()->Picture(QSize(800, 500));
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; ++y)
            for (int x = 0; x < picture.width() && !drawn; ++x)
                drawn = QColor(picture.pixel(x, y)) == bars->Colour(0);
        EXPECT_TRUE(drawn);
    }
    EXPECT_EQ(items[400], items[4]);
}

bool HasInk(const QImage& image, const QColor& background)
{
    const QRgb paper = background.rgb();
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ink += (image.pixel(x, y) & 0xFFFFFF) != (paper & 0xFFFFFF) ? 1 : 0;
    return ink > 200;
}

TEST_F(GraphCtrlTest, AChartRendersToAPictureAndPrintsOnARegisteredPainter)
{
    DescribePie(m_graph);
    m_graph.Background.SetCount(1);
    m_graph.Background[0] = 15;
    m_graph.DrawMode = 3;
    const QImage picture = h()->Picture(QSize(800, 500));
    EXPECT_TRUE(HasInk(picture, Qt::white));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    {
        QPdfWriter pdf(path);
        pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter painter(&pdf);
        const quint32 identity = GraphRegisterPrintTarget(&painter);
        m_graph.PrintInfo[12] = long(identity & 0xFFFF);
        m_graph.PrintInfo[13] = long(identity >> 16);
        m_graph.PrintInfo[3] = 250;
        m_graph.PrintInfo[4] = 180;
        m_graph.DrawMode = 5;
        GraphReleasePrintTarget(identity);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GT(file.size(), 3000);
}

TEST_F(GraphCtrlTest, TheParameterPagesChangeTheChartKind)
{
    DescribePie(m_graph);
    m_graph.DrawMode = 3;
    bool shown = false;
    CModalDriver::Push([&shown](CDialog& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Chart Parameters"));
        dialog.Item<QComboBox>(101)->setCurrentIndex(1); // Bars
        dialog.Click(IDOK);
    });
    m_graph.PropertyPages = 2;
    EXPECT_TRUE(shown);
    EXPECT_EQ(long(m_graph.GraphType), 4);
    EXPECT_NE(h()->NamedBars(), nullptr);
}

} // namespace
