#include "framework/ListCtrlEX.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Header text
// ---------------------------------------------------------------------------

struct ColumnExpect {
    const char* caption;
    Qt::Alignment align;
    int width;
};

struct HeaderCase {
    const char* header;
    std::vector<ColumnExpect> columns;
};

TEST(ListCtrlHeader, ParsesCaptionsTagsAndWidths)
{
    const Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
    const HeaderCase cases[] = {
        {"Date    ,Cost Type      ,Description       ,#R#Cost    ,",
         {{"Date", L, 72}, {"Cost Type", L, 135}, {"Description", L, 162}, {"Cost", R, 72}}},
        {"#70#Date,#R70#Cost,#150#Cost Type,Description,",
         {{"Date", L, 70}, {"Cost", R, 70}, {"Cost Type", L, 150}, {"Description", L, 99}}},
        {"User ID      ,User Name         ,", {{"User ID", L, 117}, {"User Name", L, 162}}},
        // only captions followed by a comma count
        {"First,Second", {{"First", L, 45}}},
        {"", {}},
        {"No comma", {}},
        {"#C#Centre  ,#L#Left,", {{"Centre", C, 72}, {"Left", L, 36}}},
        // another letter keeps the column left and its digits are no width
        {"#X70#Name,", {{"Name", L, 36}}},
        {"#L12#Left,", {{"Left", L, 12}}},
        {"##Plain,", {{"Plain", L, 45}}},
        // a blank before the second "#" means no tag at all
        {"#R #Cost,", {{"#R #Cost", L, 72}}},
        {"No#Tag#,", {{"No#Tag#", L, 63}}},
        // a width from the tag leaves the caption as written
        {"#R70#Cost  ,", {{"Cost  ", R, 70}}},
        {"#R#,", {{"", R, 0}}},
        {",", {{"", L, 0}}},
        {"#R99999999999#Big,", {{"Big", R, 32767}}},
        {"  Lead,", {{"  Lead", L, 54}}},
    };
    for (const HeaderCase& c : cases) {
        const std::vector<ListColumnDef> got = ParseListHeader(QString::fromUtf8(c.header));
        ASSERT_EQ(got.size(), c.columns.size()) << c.header;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].caption, QString::fromUtf8(c.columns[i].caption)) << c.header << " column " << i;
            EXPECT_EQ(got[i].align, c.columns[i].align) << c.header << " column " << i;
            EXPECT_EQ(got[i].width, c.columns[i].width) << c.header << " column " << i;
        }
    }
}

TEST(ListCtrlHeader, StretchesAndFitsTheLastColumn)
{
    struct StretchCase {
        int client;
        std::vector<int> widths;
        int minimum;
        int expected;
    };
    const StretchCase stretches[] = {
        {500, {72, 135, 162, 72}, 72, 131},
        {500, {100}, 100, 500},
        {300, {200, 150, 80}, 80, 80}, // too narrow: the last column keeps its own width
        {300, {400, 80}, 80, 80},      // never negative
        {300, {}, 0, 0},
    };
    for (const StretchCase& c : stretches)
        EXPECT_EQ(StretchedLastColumnWidth(c.client, c.widths, c.minimum), c.expected) << c.client;

    struct FitCase {
        int stretched, rows, perPage, room, expected;
    };
    // clang-format off
    const FitCase fits[] = {
        {200, 0, 10, 16, 200},
        {200, 10, 10, 16, 200}, // exactly one page still fits
        {200, 11, 10, 16, 184},
        {10, 11, 10, 16, 0},
        {200, 11, 10, 0, 200},  // an overlay scroll bar takes no room
    };
    // clang-format on
    for (const FitCase& c : fits)
        EXPECT_EQ(FittedLastColumnWidth(c.stretched, c.rows, c.perPage, c.room), c.expected) << c.rows;
}

// ---------------------------------------------------------------------------
// Typed cells
// ---------------------------------------------------------------------------

TEST(ListCtrlCells, NamesTheTypes)
{
    const struct {
        const char* name;
        ListCellType type;
    } cases[] = {
        {"NUMBER", ListCellType::Number},  {"STRING", ListCellType::String}, {"CURRENCY", ListCellType::Currency},
        {"MONEY", ListCellType::Money},    {"BOOL", ListCellType::Bool},     {"DATE", ListCellType::Date},
        {"number", ListCellType::Unknown}, {"", ListCellType::Unknown},      {"TEXT", ListCellType::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListCellTypeFromName(c.name), c.type) << c.name;
}

TEST(ListCtrlCells, FormatsNumbersByType)
{
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    const struct {
        double value;
        const char* type;
        const char* shown; // nullptr: the type writes nothing
    } cases[] = {
        {2.9, "NUMBER", "2"},
        {-2.9, "NUMBER", "-2"},
        {-0.5, "NUMBER", "0"},
        {42, "NUMBER", "42"},
        {12345678901.0, "NUMBER", "12345678901"},
        {1234.5, "CURRENCY", "1234.50"},
        {-7.125, "CURRENCY", "-7.13"},
        {0, "CURRENCY", "0.00"},
        {1234.5, "MONEY", "£1,234.50"},
        {-1234.5, "MONEY", "-£1,234.50"},
        {1234567.891, "MONEY", "£1,234,567.89"},
        {0, "MONEY", "£0.00"},
        {-0.001, "MONEY", "£0.00"}, // rounds to nothing: no negative form
        {0, "BOOL", "No"},
        {-1, "BOOL", "Yes"},
        {0.5, "BOOL", "Yes"},
        {3, "DATE", nullptr},
        {3, "TEXT", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> got =
            FormatListNumber(c.value, ListCellTypeFromName(c.type), QStringLiteral("Yes"), QStringLiteral("No"), gb);
        if (c.shown == nullptr) {
            EXPECT_FALSE(got.has_value()) << c.type << " " << c.value;
        } else {
            ASSERT_TRUE(got.has_value()) << c.type << " " << c.value;
            EXPECT_EQ(*got, QString::fromUtf8(c.shown)) << c.type << " " << c.value;
        }
    }
}

TEST(ListCtrlCells, FormatsTextsAndDates)
{
    const struct {
        const char* text;
        const char* type;
        const char* shown;
    } cases[] = {
        {"1899-12-30 00:00:00", "DATE", ""},
        {"1899-12-30", "DATE", ""},
        {"2005-03-07 00:00:00", "DATE", "07/03/2005"},
        {"2005-03-07", "DATE", "07/03/2005"},
        {"2005-03-07 13:45:00", "DATE", "07/03/2005"},
        {"", "DATE", ""},
        {"First line\r\nSecond line", "STRING", "First line"},
        {"First\nSecond", "STRING", "First"}, // a bare line feed keeps the last letter
        {"\r\nSecond", "STRING", ""},
        {"\nSecond", "STRING", ""},
        {"Ends in return\r", "STRING", "Ends in return\r"},
        {"Plain", "STRING", "Plain"},
        {"2005-03-07", "STRING", "2005-03-07"},
        {"a\r\nb", "MONEY", "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatListString(QString::fromUtf8(c.text), ListCellTypeFromName(c.type)), QString::fromUtf8(c.shown))
            << c.type << " " << c.text;
    }
}

TEST(ListCtrlCells, FindsTheSortedPosition)
{
    const struct {
        std::vector<std::uint32_t> keys;
        std::uint32_t key;
        bool refuse;
        int expected;
    } cases[] = {
        {{}, 7, true, 0},
        {{10}, 5, true, 0},
        {{10}, 15, true, 1},
        {{10}, 10, true, -1},
        {{10}, 10, false, 0},
        {{10, 20, 30}, 5, true, 0},
        {{10, 20, 30}, 15, true, 1},
        {{10, 20, 30}, 25, true, 2},
        {{10, 20, 30}, 35, true, 3},
        {{10, 20, 30}, 20, true, -1},
        {{10, 20, 30}, 20, false, 1},
        {{10, 20, 30, 40}, 40, false, 3},
        // keys compare unsigned: the high bit makes a large key, not a negative one
        {{1, 0x80000000u}, 0xFFFFFFFFu, true, 2},
        {{1, 0x80000000u}, 2, true, 1},
    };
    for (const auto& c : cases) {
        const auto keyAt = [&](int row) { return c.keys[size_t(row)]; };
        EXPECT_EQ(SortedInsertPosition(int(c.keys.size()), keyAt, c.key, c.refuse), c.expected)
            << "key " << c.key << " among " << c.keys.size();
    }
}

// ---------------------------------------------------------------------------
// The control
// ---------------------------------------------------------------------------

TEST(ListCtrlWidget, SetsColumnsStretchedToTheEdge)
{
    CListCtrlEX list;
    EXPECT_EQ(list.m_nLastColumn, -1);
    list.resize(500, 300);
    list.SetColumns("Date    ,Cost Type      ,Description       ,#R#Cost    ,");

    ASSERT_EQ(list.GetColumnCount(), 4);
    EXPECT_EQ(list.m_nLastColumn, 3);
    EXPECT_EQ(list.GetColumnWidth(0), 72);
    EXPECT_EQ(list.GetColumnWidth(1), 135);
    EXPECT_EQ(list.GetColumnWidth(2), 162);
    EXPECT_EQ(list.m_nLastColumnWidth, list.contentsRect().width() - 72 - 135 - 162);
    EXPECT_EQ(list.GetColumnWidth(3), list.m_nLastColumnWidth);
    EXPECT_EQ(list.GetColumnCaption(3), QStringLiteral("Cost"));
    EXPECT_EQ(list.GetColumnAlignment(3), Qt::AlignRight);

    CListCtrlEX empty;
    empty.SetColumns("");
    EXPECT_EQ(empty.GetColumnCount(), 0);
    EXPECT_EQ(empty.m_nLastColumn, -1);
}

TEST(ListCtrlWidget, WritesTypedCellsIntoRows)
{
    CListCtrlEX list;
    list.SetColumns("Date      ,Type      ,#R#Cost    ,Paid  ,Notes           ,");

    list.SetItemString(0, 0, "2005-03-07 00:00:00", ListCellType::Date);
    list.SetItemString(0, 1, QStringLiteral("Travel"), ListCellType::String);
    list.SetItemNumber(0, 2, 1234.5, ListCellType::Money);
    list.SetItemNumber(0, 3, -1, ListCellType::Bool, "Yes", "No");
    list.SetItemString(0, 4, "Train\r\nand taxi", ListCellType::String);
    list.SetItemString(1, 0, "1899-12-30 00:00:00", ListCellType::Date); // appends
    list.SetItemNumber(1, 3, 0, ListCellType::Bool, "Yes", "No");
    list.SetItemString(0, 0, "2004-01-02", ListCellType::Date);   // inserts before row 0
    list.SetItemString(0, 999, "2004-01-03", ListCellType::Date); // rewrites that row's first cell
    list.SetItemNumber(0, 2, 5, ListCellType::Unknown);           // an unknown type writes nothing
    list.SetItemString(7, 1, "nowhere", ListCellType::String);    // no such row: nothing happens
    list.SetItemString(1, 9, "nowhere", ListCellType::String);    // no such column

    ASSERT_EQ(list.GetItemCount(), 3);
    const char* expected[3][5] = {
        {"03/01/2004", "", "", "", ""},
        {"07/03/2005", "Travel", "£1,234.50", "Yes", "Train"},
        {"", "", "", "No", ""},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(list.GetItemText(r, c), QString::fromUtf8(expected[r][c])) << r << "," << c;
    }
    EXPECT_EQ(list.GetItemText(3, 0), QString());

    // The view shows the column's alignment, except that the first column is always left.
    EXPECT_EQ(list.model()->index(1, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(list.model()->index(1, 2).data().toString(), QStringLiteral("£1,234.50"));

    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_FALSE(list.DeleteItem(5));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("Travel"));
}

// What a column shows is whole at the list's font: its caption, and a date written to it,
// however few blanks the header text gave the column ("23/12/20..." before).
TEST(ListCtrlWidget, DatesAndCaptionsAreNeverCut)
{
    for (const int pointSize : {9, 14}) {
        CListCtrlEX list;
        QFont font = list.font();
        font.setPointSize(pointSize);
        list.setFont(font);
        list.resize(900, 200);
        list.SetColumns("Date ,WWWWWWWW,Action Date,#0#Key,Notes,");
        list.SetItemString(0, 0, "2020-12-23", ListCellType::Date);
        list.SetItemString(0, 2, "2008-08-28 00:00:00", ListCellType::Date);
        list.SetItemString(1, 0, "2021-11-30", ListCellType::Date);

        const int room = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
        auto whole = [&](int row, int column) {
            const QString text = list.GetItemText(row, column);
            return list.fontMetrics().elidedText(text, Qt::ElideRight, list.GetColumnWidth(column) - room) == text;
        };
        EXPECT_TRUE(whole(0, 0)) << pointSize << ": " << list.GetColumnWidth(0);
        EXPECT_TRUE(whole(1, 0)) << pointSize;
        EXPECT_TRUE(whole(0, 2)) << pointSize;
        for (int c = 0; c < 3; ++c)
            EXPECT_GE(list.GetColumnWidth(c), list.header()->sectionSizeHint(c)) << pointSize << ": caption " << c;
        EXPECT_EQ(list.GetColumnWidth(3), 0) << "a column hidden on purpose stays hidden";
    }
}

// A list filled again with the texts it showed widens its columns as the first fill did, and
// after its font grows, to the texts' widths at the new font: widths kept from the first fill
// are not taken for the new font.
TEST(ListCtrlWidget, RefilledTextsAreWholeAtTheFontTheyAreShownIn)
{
    CListCtrlEX list;
    list.resize(900, 200);
    list.SetColumns("Id ,Name ,Notes,");
    const QString texts[][2] = {
        {QStringLiteral("Wilhelmina Worthington-Smythe"), QStringLiteral("\u0141\u00f3d\u017a Wroc\u0142aw")},
        {QStringLiteral("Wilhelmina Worthington-Smytha"),
         QStringLiteral("\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439")},
        {QStringLiteral("Al"), QStringLiteral("Short")},
    };
    const int room = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    auto fill = [&] {
        list.DeleteAllItemsForRefill();
        CListCtrlEX::Fill filling(&list);
        for (int r = 0; r < 3; ++r) {
            QString row[] = {QString::number(r + 1), texts[r][0], texts[r][1]};
            list.InsertItemTexts(r, row);
        }
    };
    auto allWhole = [&] {
        for (int r = 0; r < 3; ++r) {
            for (int c = 1; c < 3; ++c) {
                const QString text = list.GetItemText(r, c);
                if (list.fontMetrics().elidedText(text, Qt::ElideRight, list.GetColumnWidth(c) - room) != text)
                    return false;
            }
        }
        return true;
    };
    fill();
    ASSERT_TRUE(allWhole());
    const int nameWidth = list.GetColumnWidth(1);
    fill();
    EXPECT_TRUE(allWhole());
    EXPECT_EQ(list.GetColumnWidth(1), nameWidth) << "the same texts, the same width";

    QFont larger = list.font();
    larger.setPointSize(larger.pointSize() * 2);
    list.setFont(larger);
    fill();
    EXPECT_TRUE(allWhole()) << "at the larger font";
    EXPECT_GT(list.GetColumnWidth(1), nameWidth);
}

TEST(ListCtrlWidget, NarrowsTheLastColumnWhileRowsScroll)
{
    CListCtrlEX list;
    list.resize(400, 200);
    list.SetColumns("Name      ,Notes ,");
    const int full = list.m_nLastColumnWidth;
    list.SetItemString(0, 0, "Row", ListCellType::String);
    const int perPage = list.GetCountPerPage();
    ASSERT_GT(perPage, 1);

    for (int r = 1; r < perPage; ++r)
        list.SetItemString(r, 0, "Row", ListCellType::String);
    EXPECT_EQ(list.GetColumnWidth(1), full) << "one full page still fits";

    list.SetItemString(perPage, 0, "Row", ListCellType::String);
    EXPECT_EQ(list.GetColumnWidth(1), full - list.ScrollBarRoom());

    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetColumnWidth(1), full);
}

// The page the list reckons with is the page the view shows: a full page of rows leaves the
// scroll bar without a range, one more row gives it one, and every row is as high as the
// row the list measures, after rows written one by one and after a fill.
TEST(ListCtrlWidget, ThePageItReckonsIsThePageItShows)
{
    QWidget window;
    window.resize(400, 200);
    auto* list = new CListCtrlEX(&window);
    list->setGeometry(0, 0, 400, 200);
    window.show();
    list->SetColumns("Name      ,Notes ,");
    list->SetItemString(0, 0, "Row", ListCellType::String);
    const int perPage = list->GetCountPerPage();
    ASSERT_GT(perPage, 1);
    auto rowHeights = [&] {
        std::vector<int> heights;
        for (int r = 0; r < list->GetItemCount(); ++r)
            heights.push_back(list->visualRect(list->model()->index(r, 0)).height());
        return heights;
    };
    for (int r = 1; r < perPage; ++r)
        list->SetItemString(r, 0, "Row", ListCellType::String);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "one full page fits";
    const int rowHeight = rowHeights().front();
    EXPECT_EQ(rowHeights(), std::vector<int>(std::size_t(perPage), rowHeight));
    EXPECT_EQ(list->viewport()->height() / rowHeight, perPage);

    list->DeleteAllItemsForRefill();
    {
        CListCtrlEX::Fill fill(list);
        for (int r = 0; r <= perPage; ++r)
            list->SetItemString(r, 0, "Row", ListCellType::String);
    }
    QCoreApplication::processEvents();
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "one row more than a page scrolls";
    EXPECT_EQ(rowHeights(), std::vector<int>(std::size_t(perPage) + 1, rowHeight));

    // The same rows at a larger font are measured again, though row 0 holds what it held.
    QFont larger = list->font();
    larger.setPointSize(larger.pointSize() * 2);
    list->setFont(larger);
    QCoreApplication::processEvents();
    const int largerHeight = rowHeights().front();
    EXPECT_GT(largerHeight, rowHeight);
    EXPECT_EQ(rowHeights(), std::vector<int>(std::size_t(perPage) + 1, largerHeight));
    EXPECT_EQ(list->GetCountPerPage(), list->viewport()->height() / largerHeight);
}

// The keys of a report list: Home and End go to the first and last row, Left and Right
// scroll sideways and keep the row, Tab leaves the list for the next control.
TEST(ListCtrlWidget, KeysMoveAsInAReportList)
{
    QWidget window;
    window.resize(300, 200);
    auto* list = new CListCtrlEX(&window);
    list->setGeometry(0, 0, 300, 170);
    auto* next = new QLineEdit(&window);
    next->setGeometry(0, 175, 300, 25);
    window.show();
    list->SetColumns("#300#Name,#300#Notes,");
    for (int r = 0; r < 30; ++r)
        list->SetItemNumber(r, 0, r + 1, ListCellType::Number);
    QCoreApplication::processEvents();
    list->SelectItem(5);
    ASSERT_EQ(window.focusWidget(), list);
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list, &event);
    };
    press(Qt::Key_End);
    EXPECT_EQ(list->GetSelectedItem(), 29);
    press(Qt::Key_Home);
    EXPECT_EQ(list->GetSelectedItem(), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(list->GetSelectedItem(), 1);

    QScrollBar* sideways = list->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    press(Qt::Key_Right);
    EXPECT_GT(sideways->value(), 0);
    EXPECT_EQ(list->GetSelectedItem(), 1);
    EXPECT_EQ(list->currentIndex(), list->model()->index(1, 0));
    press(Qt::Key_Left);
    EXPECT_EQ(sideways->value(), 0);
    EXPECT_EQ(list->GetSelectedItem(), 1);

    press(Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), next);
    EXPECT_EQ(list->GetSelectedItem(), 1);
}

// Rows written inside a fill end as the same list as rows written one by one: cells, item
// data, the last column fitted to the scrolling rows, a selection afterwards; and the view
// hears of them once, not once for each row and cell.
TEST(ListCtrlWidget, AFillShowsItsRowsOnceAsTheyWouldBeOneByOne)
{
    auto write = [](CListCtrlEX& list, int from, int to) {
        for (int r = from; r < to; ++r) {
            list.SetItemNumber(r, 0, r + 1, ListCellType::Number);
            list.SetItemString(r, 1, QStringLiteral("Name %1\nsecond line").arg(r), ListCellType::String);
            list.SetItemData(r, std::uint32_t(100 + r));
        }
    };
    CListCtrlEX plain;
    CListCtrlEX filled;
    for (CListCtrlEX* list : {&plain, &filled}) {
        list->resize(400, 200);
        list->SetColumns("Id  ,Name      ,");
        write(*list, 0, 3);
    }
    write(plain, 3, 200);
    int inserts = 0;
    int resets = 0;
    QObject::connect(filled.model(), &QAbstractItemModel::rowsInserted, [&inserts] { ++inserts; });
    QObject::connect(filled.model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    {
        CListCtrlEX::Fill fill(&filled);
        {
            CListCtrlEX::Fill inner(&filled);
            write(filled, 3, 100);
        }
        EXPECT_EQ(resets, 0) << "an inner fill shows nothing yet";
        write(filled, 100, 200);
    }
    EXPECT_EQ(inserts, 0);
    EXPECT_EQ(resets, 1);

    ASSERT_EQ(filled.GetItemCount(), 200);
    EXPECT_EQ(filled.model()->rowCount(), 200);
    for (int r : {0, 3, 150, 199}) {
        EXPECT_EQ(filled.GetItemText(r, 0), plain.GetItemText(r, 0));
        EXPECT_EQ(filled.GetItemText(r, 1), plain.GetItemText(r, 1));
        EXPECT_EQ(filled.GetItemWholeText(r, 1), plain.GetItemWholeText(r, 1));
        EXPECT_EQ(filled.GetItemData(r), plain.GetItemData(r));
    }
    EXPECT_EQ(filled.GetColumnWidth(1), plain.GetColumnWidth(1));
    EXPECT_LT(filled.GetColumnWidth(1), filled.m_nLastColumnWidth) << "narrowed for the scroll bar";
    filled.SelectItem(150);
    EXPECT_EQ(filled.GetSelectedItem(), 150);
    EXPECT_EQ(filled.GetSelectedText(1), QStringLiteral("Name 150"));
}

// Inside a fill the columns widen as they do row by row outside one, and to show every text
// whole: short and long texts, wide and narrow letters, accented ones and ones outside
// Latin-1, a column the caller narrows halfway and one hidden on purpose.
TEST(ListCtrlWidget, AFillWidensItsColumnsAsRowsWrittenOutsideOneDo)
{
    using namespace Qt::StringLiterals;
    const std::vector<std::vector<QString>> rows = {
        {u"1"_s, u"Smith"_s, u"iiii"_s, u"D1"_s, u"hidden"_s},
        {u"22"_s, u"WWWWWWWWWWWWWWWW"_s, u"John"_s, u"D2"_s, u"hidden"_s},
        {u"333"_s, u"\u00C5ngstr\u00F6m-\u00C6lfric"_s, u"Mary Anne"_s, u"Sales"_s, u"hidden"_s},
        {u"4444"_s, u"\u03A9\u03BC\u03AD\u03B3\u03B1\u03C3\u03BF\u03C0\u03BF\u03C5\u03BB\u03BF\u03C2"_s, u"Li"_s, u"D4"_s,
         u"hidden"_s},
        // After the caller narrows column 2: texts narrower than it was, which widen it again.
        {u"5"_s, u"o'Neil"_s, u"Mary"_s, u"D5"_s, u"hidden"_s},
        {u"6"_s, u"Ng"_s, u"\u6C5F"_s, u"\u4E00\u4E00\u4E00\u4E00\u4E00\u4E00\u4E00\u4E00"_s, u"hidden"_s},
    };
    constexpr std::size_t kNarrowedAfter = 4;
    auto write = [&](CListCtrlEX& list, std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r) {
            std::vector<QString> texts = rows[r];
            list.InsertItemTexts(int(r), texts);
        }
    };
    CListCtrlEX plain;
    CListCtrlEX filled;
    for (CListCtrlEX* list : {&plain, &filled}) {
        list->resize(400, 200);
        list->SetColumns("Id  ,Name  ,Other ,Dept  ,#0#Key,Loc ,");
    }
    auto narrow = [](CListCtrlEX& list) { list.SetColumnWidth(2, 10); };
    write(plain, 0, kNarrowedAfter);
    narrow(plain);
    write(plain, kNarrowedAfter, rows.size());
    {
        CListCtrlEX::Fill fill(&filled);
        write(filled, 0, kNarrowedAfter);
        narrow(filled);
        write(filled, kNarrowedAfter, rows.size());
    }
    const int room = 2 * (filled.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &filled) + 1);
    for (int c = 0; c < filled.GetColumnCount(); ++c)
        EXPECT_EQ(filled.GetColumnWidth(c), plain.GetColumnWidth(c)) << "column " << c;
    EXPECT_EQ(filled.GetColumnWidth(4), 0) << "a column hidden on purpose stays hidden";
    for (int r = 0; r < filled.GetItemCount(); ++r) {
        for (int c : {0, 1, 2, 3}) {
            if (c == 2 && std::size_t(r) < kNarrowedAfter)
                continue; // cut by the caller's narrowing
            const QString text = filled.GetItemText(r, c);
            EXPECT_EQ(filled.fontMetrics().elidedText(text, Qt::ElideRight, filled.GetColumnWidth(c) - room), text)
                << r << "," << c << ": " << filled.GetColumnWidth(c);
        }
    }
}

// Rows whose texts grow a little longer one after another (a list sorted by a name) widen a
// column many times: inside a fill the header is resized once for each column the rows widen,
// as the fill ends, and the columns end as wide as rows written one by one make them.
TEST(ListCtrlWidget, AFillSizesEachColumnOnceWhenItEnds)
{
    using namespace Qt::StringLiterals;
    CListCtrlEX plain;
    CListCtrlEX filled;
    for (CListCtrlEX* list : {&plain, &filled}) {
        list->resize(400, 200);
        list->SetColumns("Id  ,Name  ,Other ,Dept  ,");
    }
    const auto row = [](int r) {
        return std::vector<QString>{QString::number(r), QString(r + 1, u'W'), u"M"_s + QString(r / 2, u'm'), u"D"_s};
    };
    constexpr int kRows = 40;
    for (int r = 0; r < kRows; ++r) {
        std::vector<QString> texts = row(r);
        plain.InsertItemTexts(r, texts);
    }
    QList<int> resized;
    QObject::connect(filled.header(), &QHeaderView::sectionResized, [&resized](int column, int, int) { resized << column; });
    {
        CListCtrlEX::Fill fill(&filled);
        for (int r = 0; r < kRows; ++r) {
            std::vector<QString> texts = row(r);
            filled.InsertItemTexts(r, texts);
        }
        EXPECT_TRUE(resized.isEmpty()) << "the header was resized while the fill was open";
    }
    for (int c = 0; c + 1 < filled.GetColumnCount(); ++c)
        EXPECT_LE(resized.count(c), 1) << "column " << c;
    EXPECT_GT(resized.count(1), 0) << "the names widened their column";
    for (int c = 0; c < filled.GetColumnCount(); ++c)
        EXPECT_EQ(filled.GetColumnWidth(c), plain.GetColumnWidth(c)) << "column " << c;
}

// A row of texts handed over whole ends as the same row its cells written one by one as
// STRING cells make: the first line shown and the whole text kept, texts past the last
// column dropped, missing ones empty, the row placed where column 0 would place it.
TEST(ListCtrlWidget, ARowOfTextsShowsAsItsCellsWrittenOneByOne)
{
    struct RowCase {
        int row;
        std::vector<QString> texts;
    };
    const RowCase cases[] = {
        {0, {QStringLiteral("1"), QStringLiteral("Smith"), QStringLiteral("John A"), QStringLiteral("D1"), QStringLiteral("L1")}},
        {1, {QStringLiteral("2"), QStringLiteral("Two\r\nlines"), QString(), QStringLiteral("Ends\n"), QStringLiteral("L2")}},
        {0, {QStringLiteral("3"), QStringLiteral("Before row 0")}},
        {99,
         {QStringLiteral("4"), QStringLiteral("Past the end"), QString(), QString(), QStringLiteral("L4"),
          QStringLiteral("no column")}},
        {-5, {QStringLiteral("5\nsecond")}},
        {2, {}},
        // A line feed at each place of a text read four characters at a time (the last four
        // again when the length is no multiple of four), and characters that hold the line
        // feed's byte without being one.
        {99,
         {QStringLiteral("6"), QStringLiteral("abcd\nx"), QStringLiteral("abc\n"), QStringLiteral("abcde\n"),
          QString::fromUtf16(u"\u010A\u0A0A\u0A00\u000B\u010Aab")}},
        {99, {QStringLiteral("7\n"), QStringLiteral("ab\ncdefg")}},
    };
    const auto header = "Id  ,Surname   ,Other Names ,Dept  ,Loc  ,";
    CListCtrlEX byCell;
    CListCtrlEX byRow;
    CListCtrlEX inFill; // rows of texts written inside a fill, which looks at each text once
    for (CListCtrlEX* list : {&byCell, &byRow, &inFill}) {
        list->resize(400, 200);
        list->SetColumns(header);
    }
    int inserted = 0;
    QObject::connect(byRow.model(), &QAbstractItemModel::rowsInserted, [&inserted] { ++inserted; });
    {
        CListCtrlEX::Fill fill(&inFill);
        for (const RowCase& c : cases) {
            const int at = std::clamp(c.row, 0, byCell.GetItemCount());
            byCell.SetItemString(c.row, 0, c.texts.empty() ? QString() : c.texts[0], ListCellType::String);
            for (std::size_t i = 1; i < c.texts.size(); ++i)
                byCell.SetItemString(at, int(i), c.texts[i], ListCellType::String);
            std::vector<QString> texts = c.texts;
            byRow.InsertItemTexts(c.row, texts);
            texts = c.texts;
            inFill.InsertItemTexts(c.row, texts);
        }
    }
    EXPECT_EQ(inserted, int(std::size(cases))) << "one insert a row";
    for (const CListCtrlEX* list : {&byRow, &inFill}) {
        const char* how = list == &byRow ? "by row" : "in a fill";
        ASSERT_EQ(list->GetItemCount(), byCell.GetItemCount()) << how;
        for (int r = 0; r < byCell.GetItemCount(); ++r) {
            for (int col = 0; col < 6; ++col) {
                EXPECT_EQ(list->GetItemText(r, col), byCell.GetItemText(r, col)) << how << " " << r << "," << col;
                EXPECT_EQ(list->GetItemWholeText(r, col), byCell.GetItemWholeText(r, col)) << how << " " << r << "," << col;
            }
        }
        for (int col = 0; col < list->GetColumnCount(); ++col)
            EXPECT_EQ(list->GetColumnWidth(col), byCell.GetColumnWidth(col)) << how << " column " << col;
    }
    EXPECT_EQ(byRow.GetItemText(0, 0), QStringLiteral("5"));
    EXPECT_EQ(byRow.GetItemWholeText(0, 0), QStringLiteral("5\nsecond"));
    EXPECT_EQ(byRow.GetItemText(4, 1), QStringLiteral("Two"));
    EXPECT_EQ(byRow.GetItemWholeText(4, 1), QStringLiteral("Two\r\nlines"));
    EXPECT_EQ(byRow.GetItemText(5, 4), QStringLiteral("L4"));
    EXPECT_EQ(byRow.GetColumnWidth(4), byCell.GetColumnWidth(4));
}

// A list refilled in the storage of its last rows ends as the same list filled afresh,
// whatever the shapes of the rows before and after (more cells or fewer, a whole text of
// several lines before and one line after, item data set before and not after, more rows
// than there are rows to reuse, then fewer); the texts handed back are the caller's to write
// its next row into, in place, without touching a row already listed.
TEST(ListCtrlWidget, ARefillInTheLastRowsStorageEndsAsAFreshFill)
{
    using Rows = std::vector<std::vector<QString>>;
    const Rows first = {
        {QStringLiteral("1"), QStringLiteral("Two\nlines"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"),
         QStringLiteral("no column")},
        {QStringLiteral("2")},
        {QStringLiteral("3"), QStringLiteral("Smith"), QString(), QStringLiteral("D1"), QStringLiteral("L1")},
        {QStringLiteral("4"), QStringLiteral("a\r\nb"), QStringLiteral("c\nd")},
    };
    const Rows second = {
        {QStringLiteral("10"), QStringLiteral("One line")},
        {QStringLiteral("11"), QStringLiteral("New\nwhole"), QStringLiteral("Other")},
        {},
        {QStringLiteral("13"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
        {QStringLiteral("14")},
        {QStringLiteral("15"), QString(), QStringLiteral("x")},
    };
    const Rows third = {{QStringLiteral("20"), QStringLiteral("Brown")}, {QStringLiteral("21")}};
    const auto header = "Id  ,Surname   ,Other Names ,Dept  ,Loc  ,";

    // Writes the rows as a caller refilling its list does: each row's texts into the strings
    // the list handed back for the last one, in their own storage where they have room.
    auto fill = [](CListCtrlEX& list, const Rows& rows, bool withData) {
        CListCtrlEX::Fill scope(&list);
        std::vector<QString> texts(6);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                if (rows[r][c].isNull()) {
                    texts[c] = QString();
                    continue;
                }
                texts[c].resize(rows[r][c].size());
                std::copy(rows[r][c].begin(), rows[r][c].end(), texts[c].data());
            }
            list.InsertItemTexts(int(r), std::span<QString>(texts.data(), rows[r].size()));
            if (withData)
                list.SetItemData(int(r), std::uint32_t(500 + r));
        }
    };
    auto same = [](const CListCtrlEX& refilled, const CListCtrlEX& fresh, const char* step) {
        ASSERT_EQ(refilled.GetItemCount(), fresh.GetItemCount()) << step;
        for (int r = 0; r < fresh.GetItemCount(); ++r) {
            EXPECT_EQ(refilled.GetItemData(r), fresh.GetItemData(r)) << step << " row " << r;
            for (int col = 0; col < 6; ++col) {
                EXPECT_EQ(refilled.GetItemText(r, col), fresh.GetItemText(r, col)) << step << " " << r << "," << col;
                EXPECT_EQ(refilled.GetItemWholeText(r, col), fresh.GetItemWholeText(r, col)) << step << " " << r << "," << col;
            }
        }
    };

    CListCtrlEX refilled;
    refilled.resize(400, 200);
    refilled.SetColumns(header);
    fill(refilled, first, true);
    for (const auto& [rows, step] : {std::pair{&second, "more rows"}, std::pair{&third, "fewer rows"}}) {
        int resets = 0;
        auto counted = QObject::connect(refilled.model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
        refilled.DeleteAllItemsForRefill();
        EXPECT_EQ(refilled.GetItemCount(), 0) << step;
        EXPECT_EQ(refilled.model()->rowCount(), 0) << step;
        fill(refilled, *rows, false);
        QObject::disconnect(counted);
        EXPECT_EQ(resets, 2) << step << ": emptied, then filled";

        CListCtrlEX fresh;
        fresh.resize(400, 200);
        fresh.SetColumns(header);
        fill(fresh, *rows, false);
        same(refilled, fresh, step);
    }
    EXPECT_EQ(refilled.GetItemText(0, 1), QStringLiteral("Brown"));
    EXPECT_EQ(refilled.GetItemWholeText(1, 1), QString());

    // While spare rows remain: a column added, rows placed at the top and in the middle, a row
    // written by the cell setters, one deleted. The refilled list ends as a fresh one does.
    auto mixed = [](CListCtrlEX& list) {
        list.InsertColumn(1, QStringLiteral("Added"), Qt::AlignLeft, 40);
        CListCtrlEX::Fill scope(&list);
        std::vector<QString> texts(6);
        auto put = [&](int row, std::initializer_list<QString> cells) {
            std::copy(cells.begin(), cells.end(), texts.begin());
            list.InsertItemTexts(row, std::span<QString>(texts.data(), cells.size()));
        };
        put(0, {QStringLiteral("30"), QStringLiteral("Last")});
        put(0, {QStringLiteral("31"), QStringLiteral("First\nof two")});
        put(1, {QStringLiteral("32"), QString(), QStringLiteral("Middle"), QStringLiteral("m")});
        list.SetItemString(1, 0, u"33", ListCellType::String);
        list.SetItemString(1, 3, u"set\nby cell", ListCellType::String);
        list.SetItemData(2, 700);
        list.DeleteItem(1);
        put(list.GetItemCount(), {QStringLiteral("34")});
        list.SetItemData(3, 701);
    };
    fill(refilled, second, true);
    refilled.DeleteAllItemsForRefill();
    mixed(refilled);
    CListCtrlEX fresh;
    fresh.resize(400, 200);
    fresh.SetColumns(header);
    mixed(fresh);
    same(refilled, fresh, "rows placed anywhere");
    ASSERT_EQ(refilled.GetItemCount(), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(refilled.GetItemText(r, 0),
                  (QStringList{QStringLiteral("31"), QStringLiteral("32"), QStringLiteral("30"), QStringLiteral("34")}[r]));
    EXPECT_EQ(refilled.GetItemData(1), 700u);
}

// The list's header keeps what it measured of each caption across the resets of its fills; it
// still measures as a header measuring afresh does through a refill, other captions, a column
// put in front, a larger font and the sort indicator.
TEST(ListCtrlWidget, TheHeaderMeasuresCaptionsAsAFreshHeaderDoes)
{
    CListCtrlEX list;
    list.resize(400, 200);
    QHeaderView fresh(Qt::Horizontal);
    fresh.setMinimumSectionSize(0); // as the list's
    fresh.setModel(list.model());
    auto same = [&](const char* step) {
        QHeaderView* header = list.header();
        ASSERT_EQ(header->count(), fresh.count()) << step;
        for (int c = 0; c < fresh.count(); ++c)
            EXPECT_EQ(header->sectionSizeHint(c), fresh.sectionSizeHint(c)) << step << ", column " << c;
        EXPECT_EQ(header->sizeHint().height(), fresh.sizeHint().height()) << step;
    };
    list.SetColumns("Id  ,Surname   ,Dept  ,");
    same("first captions");
    list.SetItemString(0, 0, u"1", ListCellType::String);
    list.DeleteAllItemsForRefill();
    {
        CListCtrlEX::Fill fill(&list);
        list.SetItemString(0, 0, u"2", ListCellType::String);
    }
    same("after a refill");
    list.SetColumns("Identifier Number ,Id ,Dept\nLocation ,");
    same("other captions");
    list.InsertColumn(0, QStringLiteral("Put in front"), Qt::AlignLeft, 60);
    same("a column put in front");
    QFont larger = list.font();
    larger.setPointSize(larger.pointSize() * 2);
    list.setFont(larger);
    fresh.setFont(larger);
    same("a larger font");
    list.header()->setSortIndicatorShown(true);
    fresh.setSortIndicatorShown(true);
    same("the sort indicator shown");
}

TEST(ListCtrlWidget, SelectsRowsAndReadsTheSelection)
{
    CListCtrlEX list;
    list.SetColumns("ID   ,Name          ,");
    for (int r = 0; r < 3; ++r) {
        list.SetItemNumber(r, 0, r + 1, ListCellType::Number);
        list.SetItemString(r, 1, QStringLiteral("Name %1").arg(r + 1), ListCellType::String);
    }
    EXPECT_EQ(list.GetSelectedItem(), -1);
    EXPECT_EQ(list.GetSelectedText(1), QString());

    list.SelectItem(-4);
    EXPECT_EQ(list.GetSelectedItem(), 0);
    list.SelectItem(2);
    EXPECT_EQ(list.GetSelectedItem(), 2);
    EXPECT_EQ(list.GetSelectedText(1), QStringLiteral("Name 3"));

    // Deleting the selected last row and selecting past the end leaves nothing selected.
    EXPECT_TRUE(list.DeleteItem(2));
    list.SelectItem(2);
    EXPECT_EQ(list.GetSelectedItem(), -1);

    list.SetMultiSelect(true);
    list.selectionModel()->select(list.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.selectionModel()->select(list.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(list.GetSelectedItem(), 0) << "the lowest selected row";
}

TEST(ListCtrlWidget, SortedInsertKeepsKeyOrderAndRefusesDuplicates)
{
    CListCtrlEX list;
    list.SetColumns("Year,Notes    ,");
    EXPECT_EQ(list.InsertSortedRow(2005, 2005, true), 0);
    EXPECT_EQ(list.InsertSortedRow(2003, 2003, true), 0);
    EXPECT_EQ(list.InsertSortedRow(2004, 2004, true), 1);
    EXPECT_EQ(list.InsertSortedRow(2004, 1999, true), -1);
    ASSERT_EQ(list.GetItemCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(list.GetItemText(r, 0), QString::number(2003 + r));
        EXPECT_EQ(list.GetItemData(r), std::uint32_t(2003 + r));
    }
    EXPECT_EQ(list.InsertSortedRow(2004, 1999, false), 1);
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("1999"));
    EXPECT_EQ(list.GetItemCount(), 4);
}

// A user fills a list, it sorts itself by key, and a double-click on a row asks the
// window for Update on that row.
TEST(ListCtrlWidget, DoubleClickOnARowAsksForUpdate)
{
    QWidget window;
    window.resize(400, 300);
    auto* list = new CListCtrlEX(&window);
    list->setGeometry(0, 0, 400, 300);
    std::vector<int> commands;
    QObject::connect(list, &CListCtrlEX::commandRequested, &window, [&](int id) { commands.push_back(id); });
    window.show();

    list->SetColumns("No. ,Name            ,");
    const struct {
        std::uint32_t key;
        const char* name;
    } people[] = {{30, "Carter"}, {10, "Abbott"}, {20, "Baker"}};
    for (const auto& p : people) {
        const int row = list->InsertSortedRow(p.key, int(p.key), true);
        list->SetItemString(row, 1, p.name, ListCellType::String);
    }
    ASSERT_EQ(list->GetItemText(1, 1), QStringLiteral("Baker"));

    const QPoint at = list->visualRect(list->model()->index(1, 1)).center();
    ASSERT_TRUE(list->viewport()->rect().contains(at));
    const auto send = [&](QEvent::Type type) {
        QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    EXPECT_TRUE(commands.empty()) << "a single click only selects";
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);

    EXPECT_EQ(commands, std::vector<int>{1064});
    EXPECT_EQ(list->GetSelectedItem(), 1);
    EXPECT_EQ(list->GetSelectedText(1), QStringLiteral("Baker"));
    EXPECT_EQ(list->GetItemData(list->GetSelectedItem()), 20u);
}

} // namespace
