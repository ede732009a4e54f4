// The field dictionary as the query tool reads it: one line at a time, and the whole file
// into its places.
#include "quillo/DictList.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

struct DictLineCase {
    const char* name;
    QByteArray text;     // the file from the line on
    int result;          // what ReadLine gives
    CDictEntry expected; // the entry afterwards (a field line) or unchanged
};

CDictEntry Entry(int type, int kind, int order, const char* trueText, const char* falseText, const char* key, const char* group,
                 const char* table, const char* column, const char* caption)
{
    CDictEntry e;
    e.m_nType = type;
    e.m_nKind = kind;
    e.m_nOrder = order;
    e.m_strTrueText = QString::fromLatin1(trueText);
    e.m_strFalseText = QString::fromLatin1(falseText);
    e.m_strGroupKey = QString::fromLatin1(key);
    e.m_strGroupCaption = QString::fromLatin1(group);
    e.m_strTable = QString::fromLatin1(table);
    e.m_strColumn = QString::fromLatin1(column);
    e.m_strCaption = QString::fromLatin1(caption);
    return e;
}

// What a scratch entry holds before a line that must leave it alone.
CDictEntry Untouched()
{
    return Entry(1, 0, 9, "t", "f", "[Old]", "Old", "[Old]", "[old]", "Old");
}

} // namespace

// Shows an entry whole when a case fails.
void PrintTo(const CDictEntry& e, std::ostream* os)
{
    *os << e.m_nType << "/" << e.m_nKind << "/" << e.m_nOrder << " [" << e.m_strTrueText.toStdString() << "|"
        << e.m_strFalseText.toStdString() << "|" << e.m_strGroupKey.toStdString() << "|" << e.m_strGroupCaption.toStdString()
        << "|" << e.m_strTable.toStdString() << "|" << e.m_strColumn.toStdString() << "|" << e.m_strCaption.toStdString() << "]";
}

TEST(DictionaryLine, EachLineReadsAsTheFileFormatSays)
{
    const QByteArray prefix41 = "T N 1.-/-.[G].Group.[Employee].[Surname]."; // 41 characters before the caption
    const DictLineCase cases[] = {
        {"number field", "N N 1.Yes/No.[KeyFields].Key Fields.[Employee].[empid].Employee ID\n", 1,
         Entry(0, 0, 1, "Yes", "No", "[KeyFields]", "Key Fields", "[Employee]", "[empid]", "Employee ID")},
        {"date field, set aside with F", "D F 12.-/-.[Dates].Dates.[Employee].[dob].Date of Birth\r\n", 1,
         Entry(2, 2, 12, "-", "-", "[Dates]", "Dates", "[Employee]", "[dob]", "Date of Birth")},
        {"P sets aside", "T P 3.-/-.[G].G.[Employee].[title].Title\n", 1,
         Entry(1, 1, 3, "-", "-", "[G]", "G", "[Employee]", "[title]", "Title")},
        {"letters are exact: d is text, f is offered", "d f 2.-/-.[G].G.[Employee].[dob].Born\n", 1,
         Entry(1, 0, 2, "-", "-", "[G]", "G", "[Employee]", "[dob]", "Born")},
        {"a blank first is a text field", "  N 4.-/-.[G].G.[Employee].[title].Title\n", 1,
         Entry(1, 0, 4, "-", "-", "[G]", "G", "[Employee]", "[title]", "Title")},
        {"order read as atoi: blanks, sign, stops at a letter", "N N  -7x.-/-.[G].G.[Employee].[empid].Id\n", 1,
         Entry(0, 0, -7, "-", "-", "[G]", "G", "[Employee]", "[empid]", "Id")},
        {"a field takes its first character even when it is its separator", "N N 5./Yes/No.[G].G.[Employee].[left].Left\n", 1,
         Entry(0, 0, 5, "/Yes", "No", "[G]", "G", "[Employee]", "[left]", "Left")},
        {"a true text may hold a dot, the caption dots, slashes and trailing blanks",
         "N N 2.Y.es/No.[G].My Group.[Employee].[left].Left a.k.a. in/out  \n", 1,
         Entry(0, 0, 2, "Y.es", "No", "[G]", "My Group", "[Employee]", "[left]", "Left a.k.a. in/out  ")},
        {"names with blanks and hyphens", "N N 1.-/-.[Pay].Pay.[e-payhist].[recruit cost].Cost\n", 1,
         Entry(0, 0, 1, "-", "-", "[Pay]", "Pay", "[e-payhist]", "[recruit cost]", "Cost")},
        {"comment", "# N N 1.-/-.[G].G.[Employee].[empid].Id\n", 2, Untouched()},
        {"code 30 first", "\x1eN N 1.-/-.[G].G.[Employee].[empid].Id\n", 2, Untouched()},
        {"empty line ends", "\nN N 1.-/-.[G].G.[Employee].[empid].Id\n", 3, Untouched()},
        {"end of file ends", "", 3, Untouched()},
        {"a tab first ends", "\tN N 1.-/-.[G].G.[Employee].[empid].Id\n", 3, Untouched()},
        {"a code below 30 first ends", "\x01N N 1.-/-.[G].G.[Employee].[empid].Id\n", 3, Untouched()},
        {"a byte of 128 or more first ends", "\xe9N N 1.-/-.[G].G.[Employee].[empid].Id\n", 3, Untouched()},
        {"a line of 149 characters is read whole", prefix41 + QByteArray(149 - 41, 'c') + "\n", 1,
         Entry(1, 0, 1, "-", "-", "[G]", "Group", "[Employee]", "[Surname]", QByteArray(149 - 41, 'c').constData())},
        // Refused: the table or column would reach SQL.
        {"a table that is no bracketed name", "T N 1.-/-.[G].G.Employee.[Surname].Surname\n", 2, Untouched()},
        {"a column that carries SQL", "T N 1.-/-.[G].G.[Employee].[Surname]];DROP TABLE x--].Surname\n", 2, Untouched()},
        {"a quote in a name", "T N 1.-/-.[G].G.[Employee].[Sur'name].Surname\n", 2, Untouched()},
        {"missing separators stop at the line end", "T N 1.-/-.[G]\n", 2, Untouched()},
        {"a line too short for its letters", "N\n", 2, Untouched()},
    };
    for (const DictLineCase& c : cases) {
        QByteArray data = c.text;
        QBuffer file(&data);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        CDictEntry entry = Untouched();
        EXPECT_EQ(entry.ReadLine(file), c.result) << c.name;
        EXPECT_EQ(entry, c.expected) << c.name;
    }
}

namespace {

// The offered entries, the set-aside ones, and how many were left out, after reading `text`.
struct DictRead {
    QStringList offered;
    QStringList setAside;
    CDictionaryOverflow overflow;
};

DictRead ReadAll(QByteArray text, const CDictList& columns = CDictList(0), int storeSlots = 600, int setAsideSlots = 50)
{
    QBuffer file(&text);
    file.open(QIODevice::ReadOnly);
    CDictList store(storeSlots);
    CDictList setAside(setAsideSlots);
    DictRead read;
    read.overflow = ReadDictionary(file, columns, setAside, [&store](const CDictEntry& e) { return store.Add(e); });
    for (int i = 0; i < store.Count(); ++i)
        read.offered << store.At(i).m_strCaption;
    for (int i = 0; i < setAside.Count(); ++i)
        read.setAside << setAside.At(i).m_strCaption;
    return read;
}

QByteArray Line(const char* caption, const char* column = "[empid]", char kind = 'N', const char* key = "[G]")
{
    return QByteArray("N ") + kind + " 1.-/-." + key + ".Group.[Employee]." + column + "." + caption + "\n";
}

} // namespace

TEST(DictionaryFile, FieldsGoToTheirPlacesInFileOrderUntilTheEnd)
{
    // Comments and code-30 lines anywhere; an empty line ends it all.
    DictRead read = ReadAll("# heading\n" + Line("A") + "\x1e skipped\n" + Line("B", "[empid]", 'P') + Line("C")
                            + Line("D", "[empid]", 'F') + "\n" + Line("After the end"));
    EXPECT_EQ(read.offered, (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(read.setAside, (QStringList{QStringLiteral("B"), QStringLiteral("D")}));

    // No line end at the end of the file: the last line still counts. Duplicates stay.
    read = ReadAll(Line("A") + Line("A") + "N N 1.-/-.[G].G.[Employee].[empid].Last");
    EXPECT_EQ(read.offered, (QStringList{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("Last")}));
}

TEST(DictionaryFile, LongLinesAreReadInPiecesOf150)
{
    const QByteArray head = "T N 1.-/-.[G].Group.[Employee].[Surname]."; // 41 characters
    // Exactly 150 characters: the line end is read alone, as an empty line, which ends it.
    DictRead read = ReadAll(head + QByteArray(150 - head.size(), 'a') + "\n" + Line("Never"));
    ASSERT_EQ(read.offered.size(), 1);
    EXPECT_EQ(read.offered[0].size(), 150 - head.size());
    // 151 characters: the rest is a line of its own (here a field line of its own).
    const QByteArray rest = "T N 2.-/-.[G].Group.[Employee].[title].Rest";
    read = ReadAll(head + QByteArray(150 - head.size(), 'b') + rest + "\n" + Line("Next"));
    EXPECT_EQ(read.offered, (QStringList{QString(150 - head.size(), u'b'), QStringLiteral("Rest"), QStringLiteral("Next")}));
}

TEST(DictionaryFile, FieldsThatAreQueryColumnsAreNotOfferedAgain)
{
    CDictList columns(600);
    QByteArray one = Line("In the query", "[Surname]");
    QBuffer file(&one);
    file.open(QIODevice::ReadOnly);
    CDictEntry column;
    ASSERT_EQ(column.ReadLine(file), CDictEntry::FieldLine);
    ASSERT_TRUE(columns.Add(column));
    // Same group key, table and column: left out, whatever its caption. A difference in
    // letter case is another field.
    const DictRead read =
        ReadAll(Line("Again", "[Surname]") + Line("Other key", "[Surname]", 'N', "[H]") + Line("Case", "[SURNAME]"), columns);
    EXPECT_EQ(read.offered, (QStringList{QStringLiteral("Other key"), QStringLiteral("Case")}));
}

TEST(DictionaryFile, FieldsBeyondThePlacesAreCountedNotLost)
{
    // The store and the set-aside list take what they have room for; the rest is counted
    // so the user can be told.
    const DictRead read =
        ReadAll(Line("1") + Line("2") + Line("3") + Line("P1", "[empid]", 'P') + Line("P2", "[empid]", 'F'), CDictList(0), 2, 1);
    EXPECT_EQ(read.offered, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(read.setAside, QStringList{QStringLiteral("P1")});
    EXPECT_EQ(read.overflow.offered, 1);
    EXPECT_EQ(read.overflow.setAside, 1);
}

TEST(DictionaryList, FieldsTakeTheirPlaceByOrderNumber)
{
    struct OrderCase {
        const char* name;
        std::vector<int> arriving;
        std::vector<int> listed;
    };
    const OrderCase cases[] = {
        {"3, 1, 2 are listed 1, 2, 3", {3, 1, 2}, {1, 2, 3}},
        {"equal numbers keep their arrival", {2, 1, 2, 1}, {1, 1, 2, 2}},
        {"an order 0 goes to the top of 1 and 2", {1, 2, 0}, {0, 1, 2}},
        {"a later 5 goes in front of the 0, which counts as the end", {1, 2, 0, 5}, {5, 0, 1, 2}},
    };
    for (const OrderCase& c : cases) {
        CDictList list(10);
        int n = 0;
        for (int order : c.arriving) {
            CDictEntry e;
            e.m_strGroupKey = QStringLiteral("[G]");
            e.m_nOrder = order;
            e.m_strCaption = QString::number(++n);
            ASSERT_GE(list.InsertOrdered(e), 0) << c.name;
        }
        std::vector<int> listed;
        for (int i = 0; i < list.Count(); ++i)
            listed.push_back(list.At(i).m_nOrder);
        EXPECT_EQ(listed, c.listed) << c.name;
    }
}

TEST(DictionaryList, AFullListRefusesAndKeepsWhatItHas)
{
    CDictList list(2);
    CDictEntry e;
    e.m_strGroupKey = QStringLiteral("[G]");
    e.m_strCaption = QStringLiteral("a");
    EXPECT_TRUE(list.Add(e));
    EXPECT_GE(list.InsertOrdered(e), 0);
    EXPECT_FALSE(list.Add(e));
    EXPECT_EQ(list.InsertOrdered(e), -1);
    EXPECT_EQ(list.Count(), 2);
    // An entry without a group key would read as a free slot: never stored.
    EXPECT_FALSE(CDictList(3).Add(CDictEntry()));
    list.RemoveAt(0);
    EXPECT_EQ(list.Count(), 1);
}
