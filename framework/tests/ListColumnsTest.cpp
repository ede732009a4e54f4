/*
 * Checks that one declaration of a list's columns yields everything that must agree with it: the
 * header text, the cell texts, the date and key positions, and the key query with its bound
 * values. A record goes through WriteRow into cell texts, KeyValues turns key cells back into
 * stored values, and these fill the placeholders of KeySQL to find the record again. A key must
 * therefore survive being shown as text, and a declaration that breaks such a rule throws when it
 * is built. The first tests use a plain struct as the record, the last one real record sets on a
 * database.
 */
#include "framework/DateText.h"
#include "framework/JobSet.h"
#include "framework/ListColumns.h"
#include "framework/tests/SampleSet.h"
#include "testsupport/TestDatabase.h"

using namespace Qt::StringLiterals;

namespace {

// A row of a list as a record set gives it.
struct Row {
    QString code;
    // Dates are texts in stored form, year first, with or without a time part; the list shows them
    // day first.
    QString from;
    QString to;
    double days = 0;
    // Declared() has no column for this; it serves the refused money key further down.
    double amount = 0;
    bool closed = false;
};

// Declared as the absence tab declares its columns: key text and date, a date of its own
// rule, a right-aligned number.
const TListColumns<Row>& Declared()
{
    // Built on the first call and then shared, so a faulty declaration would throw in whichever
    // test asks first. End computes its text, blank for a closed row, and is a date column only
    // through the cell type given beside the function.
    static const TListColumns<Row> columns{
        Column(u"Reason"_s, 12, TextColumn(&Row::code)).Key(u"absreason"_s),
        Column(u"Start"_s, 8, DateColumn(&Row::from)).Key(u"datefrom"_s),
        Column(u"End"_s, 8, TextColumn<Row>([](const Row& r) { return r.closed ? QString() : r.to; }, ListCellType::Date)),
        Column(u"Days"_s, 6, NumberColumn(&Row::days, ListCellType::Currency)).Right(),
        Column(u"Closed"_s, 0, YesNoColumn(&Row::closed)),
    };
    return columns;
}

// Gives the texts as displayed, so that one comparison covers each cell of the row and the number
// of columns too.
QStringList Cells(const CListCtrlEX& list, int row)
{
    QStringList out;
    for (int c = 0; c < list.GetColumnCount(); ++c)
        out << list.GetItemText(row, c);
    return out;
}

TEST(ListColumnsTest, TheHeaderIsDerivedAndReadsBackAsDeclared)
{
    // The header texts the windows wrote by hand before they were declared.
    const struct {
        const char* what;
        QList<CColumnCaption> captions;
        QString header;
    } cases[] = {
        {"the absence tab",
         {{u"Reason"_s, 12}, {u"Start"_s, 8}, {u"End"_s, 8}, {u"Days"_s, 6, true}, {u"Comments"_s, 22}},
         u"Reason      ,Start   ,End     ,#R#Days  ,Comments              ,"_s},
        {"the budget year list: widths of the captions' own",
         {{u"Budget Year"_s}, {u"Start Date"_s}, {u"End Date"_s, 9}, {u"Periods"_s}},
         u"Budget Year,Start Date,End Date ,Periods,"_s},
        {"a caption wider than its width keeps its text", {{u"Leaving Reason"_s, 4}}, u"Leaving Reason,"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ColumnHeader(c.captions), c.header);
        EXPECT_TRUE(CaptionProblems(c.captions).isEmpty());
        const std::vector<ListColumnDef> parsed = ParseListHeader(ColumnHeader(c.captions));
        // Stops here on a wrong count, because the loop below indexes both lists together.
        ASSERT_EQ(parsed.size(), size_t(c.captions.size()));
        for (qsizetype i = 0; i < c.captions.size(); ++i) {
            EXPECT_EQ(parsed[size_t(i)].caption, c.captions[i].caption);
            EXPECT_EQ(parsed[size_t(i)].align, c.captions[i].right ? Qt::AlignRight : Qt::AlignLeft);
            // Blanks pad a caption up to its width but nothing is cut, so the longer of the two
            // counts: "End Date" with 9 is 9 characters wide, "Leaving Reason" with 4 keeps its
            // 14.
            EXPECT_EQ(parsed[size_t(i)].width, std::max<int>(c.captions[i].width, c.captions[i].caption.size()) * kListCharWidth);
        }
    }
    // The right-align tag stands outside the padding: Days has four letters and two blanks for its
    // width of 6. Closed declares 0 and takes the length of its caption.
    EXPECT_EQ(Declared().Header(), u"Reason      ,Start   ,End     ,#R#Days  ,Closed,"_s);
}

TEST(ListColumnsTest, PositionsCellsAndKeyFollowTheDeclaration)
{
    const TListColumns<Row>& columns = Declared();
    EXPECT_EQ(columns.DateColumns(), (std::vector<int>{1, 2}));
    EXPECT_EQ(columns.KeyColumns(), (std::vector<int>{0, 1}));
    EXPECT_EQ(columns.Position(u"Days"_s), 3);
    EXPECT_EQ(columns.Position(u"Comments"_s), -1);
    // The owner's column comes first, then the key columns in list order. Values bound to the
    // placeholders must follow the same order.
    EXPECT_EQ(columns.KeySQL(u"[e-absence]"_s, u"empid"_s),
              u"[e-absence] where [e-absence].empid = ? and [e-absence].absreason = ? and [e-absence].datefrom = ?"_s);

    CListCtrlEX list;
    list.SetColumns(columns.Header());
    ASSERT_EQ(list.GetColumnCount(), 5);
    EXPECT_EQ(list.GetColumnAlignment(3), Qt::AlignRight);
    const Row sick{u"SICK"_s, u"2024-03-01"_s, u"2024-03-04"_s, 2.5, 0, false};
    columns.WriteRow(list, 0, sick, ERowWrite::Insert);
    // The time part is dropped from Start, and End stays blank although the record holds a date,
    // because the row is closed.
    columns.WriteRow(list, 1, Row{u"LEAVE"_s, u"2023-12-31 00:00:00"_s, u"2024-01-02"_s, 1, 0, true}, ERowWrite::Insert);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(Cells(list, 0), (QStringList{u"SICK"_s, u"01/03/2024"_s, u"04/03/2024"_s, u"2.50"_s, u"No"_s}));
    EXPECT_EQ(Cells(list, 1), (QStringList{u"LEAVE"_s, u"31/12/2023"_s, QString(), u"1.00"_s, u"Yes"_s}));

    // The key's values as SQL compares them: the date cell back in its stored form.
    EXPECT_EQ(columns.KeyValues(list, 1), (QVariantList{u"LEAVE"_s, u"2023-12-31"_s}));

    // An update rewrites the row in its place; a history tab keeps the first cell as listed.
    Row changed = sick;
    changed.code = u"HOLS"_s;
    changed.days = 3;
    // The code is now HOLS but the first cell must still read SICK, while Days moves from 2.50 to
    // 3.00.
    columns.WriteRow(list, 0, changed, ERowWrite::KeepFirstCell);
    EXPECT_EQ(Cells(list, 0), (QStringList{u"SICK"_s, u"01/03/2024"_s, u"04/03/2024"_s, u"3.00"_s, u"No"_s}));
    columns.WriteRow(list, 0, changed, ERowWrite::Rewrite);
    // The count matters because SetItemString on column 0 inserts a row; a rewrite done that way
    // would leave three.
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(Cells(list, 0), (QStringList{u"HOLS"_s, u"01/03/2024"_s, u"04/03/2024"_s, u"3.00"_s, u"No"_s}));
}

TEST(ListColumnsTest, ADeclarationThatWouldNotReadBackIsRefused)
{
    // Runs a declaration and returns the text of its refusal. Only std::logic_error and its
    // subclasses are caught, so another kind of exception fails the test.
    const auto refusal = [](const std::function<void()>& declare) -> std::string {
        try {
            declare();
        } catch (const std::logic_error& e) {
            return e.what();
        }
        // Matches no expected message, so a declaration that is wrongly accepted shows up as a
        // readable difference.
        return "(accepted)";
    };
    const struct {
        const char* what;
        // Wrapped in a function so that the throw happens inside the try of refusal and not while
        // this table is being built.
        std::function<void()> declare;
        const char* message;
    } cases[] = {
        {"a comma in a caption would split it", [] { TListColumns<Row>{Column(u"Reg., No"_s, 10, TextColumn(&Row::code))}; },
         "the caption \"Reg., No\" holds a comma, which would end it"},
        {"a caption that starts with a tag", [] { TListColumns<Row>{Column(u"#Days"_s, 0, TextColumn(&Row::code))}; },
         "the caption \"#Days\" would not read back as written"},
        {"a date column given a number",
         [] {
             // Filled in member by member to get the mismatch: the type says Date, but the
             // function supplied returns a number.
             TListColumns<Row>{
                 Column(u"Start"_s, 0, TListColumn<Row>{ListCellType::Date, {}, [](const Row& r) { return r.days; }})};
         },
         "the column \"Start\" has cells of another kind than it declares"},
        {"a key on money cannot be read back from the list",
         [] {
             // Money is shown rounded and with separators: 1234567.891 reads £1,234,567.89, from
             // which the stored value cannot be recovered for the query.
             TListColumns<Row>{Column(u"Code"_s, 0, TextColumn(&Row::code)).Key(u"code"_s),
                               Column(u"Value"_s, 0, NumberColumn(&Row::amount, ListCellType::Money)).Key(u"value"_s)};
         },
         "the key column \"Value\" shows a value its text does not give back"},
        {"one stored column twice in the key",
         [] {
             // The two spellings differ only in case, so stored column names are compared without
             // regard to it; the message quotes the later spelling.
             TListColumns<Row>{Column(u"Start"_s, 0, DateColumn(&Row::from)).Key(u"datefrom"_s),
                               Column(u"From"_s, 0, DateColumn(&Row::to)).Key(u"DateFrom"_s)};
         },
         "the key column \"From\" repeats the stored column DateFrom"},
        {"a list window keyed by another column than its first",
         [] {
             ListOnColumns<CSampleSet>({},
                                       {Column(u"Description"_s, 0, TextColumn(&CSampleSet::m_LocDesc)),
                                        Column(u"Location"_s, 0, TextColumn(&CSampleSet::m_LocCode)).Key(u"LocCode"_s)},
                                       u"[v-loc]"_s);
         },
         "a list window's key is its first column alone"},
        {"a list that also writes its header by hand",
         [] {
             ListOnColumns<CSampleSet>({.header = u"Location,"_s},
                                       {Column(u"Location"_s, 0, TextColumn(&CSampleSet::m_LocCode)).Key(u"LocCode"_s)},
                                       u"[v-loc]"_s);
         },
         "a list declared by its columns gives no header, cells or position query of its own"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.declare), c.message) << c.what;
}

// The derived queries find exactly the listed row on every backend, also where only the
// date tells two rows apart and where a key holds a quote.
class ListColumnsDatabaseTest : public DatabaseTest { };

TEST_P(ListColumnsDatabaseTest, TheDerivedKeyQueriesFindTheListedRow)
{
    StoreOwnersOf(Db(), u"e-jobs"_s, {1, 2});
    // Employee 1 has two jobs with the same position, and employee 2 starts on the same day as the
    // second of them. A query that left out either the employee or the date would find two rows
    // for that job.
    Db().ExecuteSQL(
        u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES "
        "(1, '2020-01-01', '2020-12-31', 'Clerk'), (1, '2021-01-01', NULL, 'Clerk'), (2, '2021-01-01', NULL, 'Driver')"_s);
    static const TListColumns<CJobSet> jobs{
        Column(u"From"_s, 8, DateColumn(&CJobSet::m_datefrom)).Key(u"datefrom"_s),
        Column(u"To"_s, 9, DateColumn(&CJobSet::m_dateto)),
        Column(u"Post"_s, 14, TextColumn(&CJobSet::m_position)),
    };
    CListCtrlEX list;
    list.SetColumns(jobs.Header());
    CJobSet set;
    set.m_params = {1};
    ASSERT_TRUE(CBaseSet::OpenSet(u"[e-jobs] where [e-jobs].empid = ? order by [e-jobs].datefrom"_s, &set,
                                  CRecordset::forwardOnly, CRecordset::readOnly));
    // The set itself serves as the record: MoveNext refills the members that the columns read, so
    // each row must be written before the set moves on.
    for (int row = 0; !set.IsEOF(); set.MoveNext(), ++row)
        jobs.WriteRow(list, row, set, ERowWrite::Insert);
    set.Close();
    ASSERT_EQ(list.GetItemCount(), 2);
    for (int row = 0; row < 2; ++row) {
        CJobSet found;
        // The employee goes in front because KeySQL names that column first; list row 1 gives 1
        // and 2021-01-01.
        found.m_params = QVariantList{1} + jobs.KeyValues(list, row);
        ASSERT_TRUE(
            CBaseSet::OpenSet(jobs.KeySQL(u"[e-jobs]"_s, u"empid"_s), &found, CRecordset::forwardOnly, CRecordset::readOnly));
        ASSERT_FALSE(found.IsEOF()) << row;
        EXPECT_EQ(found.m_empid, 1);
        EXPECT_EQ(DbDateToDisplay(found.m_datefrom), list.GetItemText(row, 0));
        // Moving on must reach the end at once, otherwise the key would fit more than one record.
        found.MoveNext();
        EXPECT_TRUE(found.IsEOF()) << "one row for list row " << row;
    }

    // A list window on its columns positions by its first column, bound.
    Db().ExecuteSQL(
        u"INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES ('O''N', 'Omagh', TRUE), ('ON', 'Other', TRUE)"_s);
    // The two codes differ only by the quote, and the sort order is expected to list O'N first.
    const RecordListSpec<CSampleSet> spec =
        ListOnColumns<CSampleSet>({.title = u"Locations"_s, .sortOrder = u"[LocCode]"_s},
                                  {Column(u"Location"_s, 13, TextColumn(&CSampleSet::m_LocCode)).Key(u"loccode"_s),
                                   Column(u"Description"_s, 17, TextColumn(&CSampleSet::m_LocDesc)),
                                   Column(u"In Use"_s, 0, YesNoColumn(&CSampleSet::m_InUse))},
                                  u"[v-loc]"_s);
    EXPECT_EQ(spec.header, u"Location     ,Description      ,In Use,"_s);
    EXPECT_EQ(spec.positionSQL, u"[v-loc] where [v-loc].loccode = ?"_s);
    TRecordList<CSampleSet> view(spec);
    // Called directly, as no surrounding window does it here; the rows checked below are in the
    // list after this call.
    view.OnInitialUpdate();
    CListCtrlEX* shown = view.GetList();
    ASSERT_EQ(shown->GetItemCount(), 2);
    EXPECT_EQ(Cells(*shown, 0), (QStringList{u"O'N"_s, u"Omagh"_s, u"Yes"_s}));
    CSampleSet selected;
    int row = -1;
    shown->SelectItem(0);
    // The code O'N travels as a bound value; pasted into the SQL text, its quote would end the
    // literal early. Reading Omagh and not Other shows that the right record was found.
    ASSERT_TRUE(view.GetSelectedRecord(&selected, &row));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(selected.m_LocDesc, u"Omagh"_s);
}

// A TEST_P body runs only for a suite that has been instantiated.
KESTRO_ALL_BACKENDS(ListColumnsDatabaseTest);

} // namespace
