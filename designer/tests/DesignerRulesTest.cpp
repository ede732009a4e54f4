// The GUI-free rules of the Screen Designer: the stored descriptor, units, tab order,
// selection, the tracked frame, value conversions and the drag format.
#include "designer/ColumnTypes.h"
#include "designer/DesignerHost.h"
#include "designer/DialogUnits.h"
#include "designer/DynCtrlData.h"
#include "designer/DynDropTarget.h"
#include "designer/DynODBC.h"
#include "designer/DynToolBar.h"
#include "designer/DynTracker.h"

#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// Widens each byte through quint8 first, so a byte of 0x80 or more is not sign-extended over the
// bytes above it. The caller must leave four bytes from the offset. C0 1D FE FF, for instance,
// reads as 0xFFFE1DC0, which is -123456.
qint32 Le32(const QByteArray& b, int offset)
{
    return static_cast<qint32>(quint32(quint8(b[offset])) | quint32(quint8(b[offset + 1])) << 8
                               | quint32(quint8(b[offset + 2])) << 16 | quint32(quint8(b[offset + 3])) << 24);
}

} // namespace

TEST(DynCtrlDataTest, NewDescriptorHasTheDefaults)
{
    const QByteArray b = CDynCtrlData().ToBytes();
    // Fatal on purpose: the loop below indexes up to byte 767.
    ASSERT_EQ(b.size(), 768);
    // Going through all the bytes also pins the padding and the unused tail of each text to zero,
    // not just the fields that have setters.
    for (int i = 0; i < 768; ++i) {
        int expected = 0;
        // Both flags are four-byte little-endian numbers, so the 1 is in the lowest byte and the
        // three bytes after it stay 0.
        if (i == 664 || i == 748)
            expected = 1; // visible, factory visible
        if (i == 668)
            expected = 'C';
        ASSERT_EQ(quint8(b[i]), expected) << "byte " << i;
    }
}

TEST(DynCtrlDataTest, EachFieldLiesAtItsOffset)
{
    // The offsets are the stored format itself. Moving a field would make rows already saved read
    // back wrongly, so a failure here calls for restoring the layout rather than editing the
    // table.
    struct Case {
        int offset;
        void (CDynCtrlData::*set)(int);
    };
    const Case cases[] = {
        {0, &CDynCtrlData::SetKind},
        {4, &CDynCtrlData::SetLeft},
        {8, &CDynCtrlData::SetTop},
        {12, &CDynCtrlData::SetRight},
        {16, &CDynCtrlData::SetBottom},
        {20, &CDynCtrlData::SetWidth},
        {24, &CDynCtrlData::SetHeight},
        {656, &CDynCtrlData::SetOrdinal},
        {660, &CDynCtrlData::SetItemId},
        {672, &CDynCtrlData::SetFactoryLeftDU},
        {676, &CDynCtrlData::SetFactoryTopDU},
        {680, &CDynCtrlData::SetFactoryLeft},
        {684, &CDynCtrlData::SetFactoryTop},
        {688, &CDynCtrlData::SetFactoryWidth},
        {692, &CDynCtrlData::SetFactoryHeight},
        {760, &CDynCtrlData::SetTabOrder},
        {764, &CDynCtrlData::SetFactoryTabOrder},
    };
    for (const Case& c : cases) {
        // A new descriptor for each setter, so the value found at an offset can only come from the
        // setter under test.
        CDynCtrlData d;
        (d.*c.set)(-123456);
        // The four bytes of -123456 all differ, so a swapped byte order or a field stored in fewer
        // than four bytes cannot pass.
        EXPECT_EQ(Le32(d.ToBytes(), c.offset), -123456) << "offset " << c.offset;
    }
    CDynCtrlData d;
    d.SetCaption(QStringLiteral("Caption"));
    d.SetItems(QStringLiteral("A\r\nB\r\n"));
    d.SetMask(QStringLiteral("##/##"));
    d.SetFactoryCaption(QStringLiteral("Factory"));
    d.SetMultiLine(true);
    d.SetStored(true);
    d.SetFactoryStyle(0x50010000u);
    d.SetValueType('E');
    const QByteArray b = d.ToBytes();
    // The lengths are given because a QByteArray built from a bare literal stops at the first
    // zero. Eight bytes are the seven letters of the caption and its terminator.
    EXPECT_EQ(b.mid(28, 8), QByteArray("Caption\0", 8));
    // Six characters and the terminator: the line ends are stored as they were given, as CR LF
    // pairs.
    EXPECT_EQ(b.mid(88, 7), QByteArray("A\r\nB\r\n\0", 7));
    EXPECT_EQ(b.mid(604, 6), QByteArray("##/##\0", 6));
    EXPECT_EQ(b.mid(696, 8), QByteArray("Factory\0", 8));
    EXPECT_EQ(Le32(b, 600), 1);
    EXPECT_EQ(Le32(b, 756), 1);
    EXPECT_EQ(quint32(Le32(b, 752)), 0x50010000u);
    EXPECT_EQ(b[668], 'E');
}

TEST(DynCtrlDataTest, StoredBytesRoundTripExactly)
{
    // Whatever a stored row holds (padding, text after the terminator, reserved words)
    // comes back byte for byte.
    QByteArray field;
    // As 37 is odd, any 256 bytes in a row hold each byte value once. Flags, padding and the space
    // behind terminators thus get values no setter would write, and a descriptor that normalised
    // them on loading would fail.
    for (int i = 0; i < 3 * 768; ++i)
        field += static_cast<char>((i * 37 + 11) & 0xFF);
    const std::vector<CDynCtrlData> descriptors = SplitLayout(field);
    // Fatal on a wrong count, since joining the wrong number of descriptors would say nothing
    // about the bytes.
    ASSERT_EQ(descriptors.size(), 3u);
    EXPECT_EQ(JoinLayout(descriptors), field);
    EXPECT_EQ(JoinLayout(descriptors).size(), 2304);
    // A length that is not a multiple of 768 uses the whole descriptors only.
    EXPECT_EQ(SplitLayout(field + QByteArray(100, 'x')).size(), 3u);
    // One byte short of a whole descriptor gives none, rather than one padded out.
    EXPECT_EQ(SplitLayout(field.left(767)).size(), 0u);
}

TEST(DynCtrlDataTest, TextsAreWindows1252AndKeepTheirTerminator)
{
    CDynCtrlData d;
    d.SetCaption(QStringLiteral("£5 – café €"));
    // The literal is split after \xA3 because a hex escape takes in every hex digit that follows,
    // and the 5 would become part of it. The twelve bytes are eleven characters, one byte each,
    // and the terminator.
    EXPECT_EQ(d.ToBytes().mid(28, 12),
              QByteArray("\xA3"
                         "5 \x96 caf\xE9 \x80\0",
                         12));
    EXPECT_EQ(d.Caption(), QStringLiteral("£5 – café €"));
    // Omega has no place in Windows-1252 and turns into a question mark; the text keeps its
    // length.
    EXPECT_EQ(EncodeCodePage(QStringLiteral("Ωx")), QByteArray("?x"));
    // The code page leaves a few byte values unassigned. They must survive too, or the exact round
    // trip of stored rows would break for texts that hold them.
    for (int b = 0; b < 256; ++b) // every byte survives decoding and encoding
        ASSERT_EQ(EncodeCodePage(DecodeCodePage(QByteArray(1, char(b)))), QByteArray(1, char(b))) << b;
    // Sixty characters are cut to 51, so the last one lies at byte 78 and the terminator at byte
    // 79, short of the items at 88.
    d.SetCaption(QString(60, u'x'));
    EXPECT_EQ(d.Caption().size(), 51);
    EXPECT_EQ(d.ToBytes()[28 + 51], '\0');
    // The items have 512 bytes from offset 88, up to the multi-line flag at 600. One is kept for
    // the terminator, which leaves 511 characters.
    d.SetItems(QString(600, u'y'));
    EXPECT_EQ(d.Items().size(), 511);
}

TEST(DynCtrlDataTest, ComboItemsAreCutAtLineFeeds)
{
    struct Case {
        const char* items;
        QStringList expected;
    };
    // An item counts only once its line feed is reached: "Red\r\nGreen" gives Red alone, and "One"
    // gives nothing. A lone line end is still an item, an empty one, so code that builds such a
    // text must end its last item as well.
    const Case cases[] = {
        {"Red\r\nGreen\r\n", {QStringLiteral("Red"), QStringLiteral("Green")}},
        {"Red\r\nGreen", {QStringLiteral("Red")}},
        {"", {}},
        {"\r\n", {QString()}},
        {"One", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitComboItems(QString::fromLatin1(c.items)), c.expected) << c.items;
}

TEST(DialogUnitsTest, ConvertsWithFixedBaseUnitsRoundingHalvesUp)
{
    const CDialogUnits u = CDialogUnits::Fixed();
    struct Case {
        int pixels;
        bool horizontal;
        int units;
    };
    // Pixels to dialog units.
    const Case toUnits[] = {{100, true, 67}, {40, false, 25}, {150, true, 100}, {21, false, 13}, {0, true, 0}, {3, true, 2}};
    // Across, units are pixels * 4 / 6: 100 pixels give 66.67, so 67. Down they are pixels * 8 /
    // 13: 40 pixels give 24.6, so 25.
    for (const Case& c : toUnits)
        EXPECT_EQ(c.horizontal ? u.ToUnitsX(c.pixels) : u.ToUnitsY(c.pixels), c.units) << c.pixels;
    // Dialog units to pixels: 1 unit is 1.5 pixels across (2) and 1.625 down (2).
    const Case toPixels[] = {{2, true, 1}, {2, false, 1}, {6, true, 4}, {13, false, 8}, {101, true, 67}, {-1, true, -1}};
    // Halves go towards the larger number, not away from zero: 67 units are 100.5 pixels and give
    // 101, while -1 unit is -1.5 and gives -1. Converting there and back is therefore not exact,
    // as 100 pixels become 67 units and then 101 pixels.
    for (const Case& c : toPixels)
        EXPECT_EQ(c.horizontal ? u.ToPixelsX(c.units) : u.ToPixelsY(c.units), c.pixels) << c.units;
    // Width and height are converted as lengths of their own: 40 units across give 60 pixels and 8
    // down give 13.
    EXPECT_EQ(u.ToPixels(QRect(10, 16, 40, 8)), QRect(15, 26, 60, 13));
}

TEST(DialogUnitsTest, FontBaseUnitsFollowTheFont)
{
    QFont small;
    small.setPixelSize(10);
    QFont large;
    large.setPixelSize(30);
    const CDialogUnits a = CDialogUnits::FromFont(small);
    const CDialogUnits b = CDialogUnits::FromFont(large);
    // Only the order of the sizes is checked, because the pixel values depend on the fonts of the
    // machine that runs the test.
    EXPECT_GT(a.BaseX(), 0);
    EXPECT_GT(b.BaseX(), a.BaseX());
    EXPECT_GT(b.BaseY(), a.BaseY());
}

TEST(DesignerRulesTest, TabOrderPutsTheLaterOfEqualsFirst)
{
    // The sequence holds indexes into the orders, first stop first, and not new order numbers. In
    // {0, 0, 1, 2} both of the first two controls claim place 0 and index 1 wins as the later one,
    // giving {1, 0, 2, 3}. A plain stable sort would put index 0 first.
    struct Case {
        std::vector<int> orders;
        std::vector<int> sequence;
    };
    const Case cases[] = {
        {{0, 1, 2}, {0, 1, 2}},
        {{2, 1, 0}, {2, 1, 0}},
        // A stored created control (0) listed before the template's controls (0, 1, 2)
        // follows the template's first control and precedes its second.
        {{0, 0, 1, 2}, {1, 0, 2, 3}},
        {{5, 5, 5}, {2, 1, 0}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TabSequence(c.orders), c.sequence);
}

TEST(DesignerRulesTest, ClickSelectsTheInnermostControl)
{
    // Each rectangle is widened by 6 pixels on every side, so a click just outside a control still
    // lands on it.
    const QRect group = QRect(10, 10, 200, 100).adjusted(-6, -6, 6, 6);
    // Widened, the edit covers x 24 to 123 and y 34 to 66, wholly within the group's 4 to 215 and
    // 4 to 115. So (50, 50) hits both and (180, 90) only the group.
    const QRect edit = QRect(30, 40, 88, 21).adjusted(-6, -6, 6, 6);
    struct Case {
        std::vector<QRect> rects;
        QPoint click;
        // An index into the list, -1 for no hit. Entries without a window keep their place, so the
        // index can be used on the full list of controls.
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {{group, edit}, QPoint(50, 50), 1}, // the edit inside the group box, either order
        {{edit, group}, QPoint(50, 50), 0},
        {{group, edit}, QPoint(180, 90), 0}, // the group box beside the edit
        {{edit, group}, QPoint(180, 90), 1},
        {{group, edit}, QPoint(400, 400), -1},
        {{QRect(), group}, QPoint(20, 20), 1}, // an entry without a window is never hit
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(SelectControlAt(c.rects, c.click), c.expected);
}

TEST(DesignerRulesTest, TrackedFrameSnapsAndStaysInside)
{
    // Right and bottom are the edges themselves, not the last pixel inside: a control may end at
    // exactly 400 or 300.
    const DynRect client{0, 0, 400, 300};
    struct Case {
        DynRect in;
        bool moving;
        bool snap;
        DynRect out;
    };
    // A move shifts all four edges by the same amount, so the size is kept. Snapping 13, 22 to a
    // grid of 4 gives 12, 20, a shift of -1 and -2, which takes the bottom from 43 to 41 even
    // though 41 is off the grid. Past the right edge, 438 is 38 too far and the left goes from 350
    // to 312.
    const Case cases[] = {
        {{13, 22, 101, 43}, true, true, {12, 20, 100, 41}},         // moved onto the grid, left and up
        {{13, 22, 101, 43}, true, false, {13, 22, 101, 43}},        // no grid: no snapping
        {{13, 22, 101, 43}, false, true, {13, 22, 101, 43}},        // resizing does not snap
        {{350, 10, 438, 31}, true, false, {312, 10, 400, 31}},      // moved past the right edge: stops there
        {{-5, -7, 83, 14}, true, false, {0, 0, 88, 21}},            // past the top left
        {{100, 280, 188, 320}, false, false, {100, 280, 188, 300}}, // resized past the bottom: cut
        {{-9, 10, 50, 30}, false, false, {0, 10, 50, 30}},
    };
    for (const Case& c : cases) {
        // A resize must not shift the frame, so only the edge that crosses the client area is
        // pulled back and the size shrinks: from -9 to 50 becomes 0 to 50, and the right edge
        // stays where it was.
        const DynRect r = AdjustTrackRect(c.in, c.moving, 4, 4, c.snap, client);
        EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top;
    }
    EXPECT_EQ(PositionPaneText(12, 20), QStringLiteral(" x: 12, y: 20 "));
    EXPECT_EQ(SizePaneText(88, 21), QStringLiteral(" width: 88, height: 21 "));
}

TEST(DynODBCRulesTest, SqlTypesGiveTypeCodes)
{
    struct Case {
        short sqlType;
        int code;
    };
    // The codes are written as numbers and not through the kDyn names, so the test pins the values
    // themselves. NUMERIC and DECIMAL share the code of the character types, and BIGINT gives 0.
    const Case cases[] = {
        {SQL_BIT, 1},        {SQL_TINYINT, 2},         {SQL_SMALLINT, 3},   {SQL_INTEGER, 4},      {SQL_REAL, 6},
        {SQL_FLOAT, 7},      {SQL_DOUBLE, 7},          {SQL_BINARY, 9},     {SQL_VARBINARY, 9},    {SQL_CHAR, 10},
        {SQL_NUMERIC, 10},   {SQL_DECIMAL, 10},        {SQL_VARCHAR, 10},   {SQL_LONGVARCHAR, 11}, {SQL_LONGVARBINARY, 11},
        {SQL_TYPE_DATE, 15}, {SQL_TYPE_TIMESTAMP, 15}, {SQL_TIMESTAMP, 15}, {SQL_BIGINT, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DynTypeOf(c.sqlType), c.code) << c.sqlType;
}

TEST(DynODBCRulesTest, ValuesConvertToAndFromText)
{
    struct Case {
        int type;
        const char* stored; // text given to the field
        const char* shown;  // text it gives back; null when refused
        const char* error;
    };
    // Numbers are read leniently and never refused here: 300 in a byte wraps to 300 - 256 = 44,
    // "12abc" stops at the letters, and "abc" gives 0. Dates are strict and day first: 31/02/1999
    // does not exist and is refused. A time may come with colons but is given back with hyphens,
    // and the year 05 is taken as 2005.
    const Case cases[] = {
        {kDynBool, "TRUE", "TRUE", nullptr},
        {kDynBool, "tRuE", "TRUE", nullptr},
        {kDynBool, "yes", "FALSE", nullptr},
        {kDynByte, "300", "44", nullptr},
        {kDynInt, "-17", "-17", nullptr},
        {kDynLong, "123456789", "123456789", nullptr},
        {kDynLong, "12abc", "12", nullptr},
        {kDynLong, "abc", "0", nullptr},
        {kDynDouble, "2.5", "2.5", nullptr},
        {kDynDouble, "1e21", "1e+21", nullptr},
        {kDynSingle, "0.1", "0.1", nullptr},
        {kDynText, "Smith", "Smith", nullptr},
        {kDynDate, "31/12/1999", "31/12/1999", nullptr},
        {kDynDate, "31/12/1999 14-05-09", "31/12/1999 14-05-09", nullptr},
        {kDynDate, "31/12/1999 14:05:09", "31/12/1999 14-05-09", nullptr},
        {kDynDate, "1/2/05", "01/02/2005", nullptr},
        {kDynDate, "31/02/1999", nullptr, "Invalid Date."},
        {kDynDate, "tomorrow", nullptr, "Invalid Date."},
        {kDynBinary, "abc", nullptr, "Trying to store unsupported field type to data source"},
    };
    for (const Case& c : cases) {
        CDynField f;
        // The type has to be set before Allocate, which decides by it whether the field gets
        // storage.
        f.m_nType = c.type;
        f.Allocate();
        // Starts as true so that the check below proves the parser cleared it.
        bool isNull = true;
        QString error;
        // The last argument admits long columns. It is on here, so the refusal of kDynBinary comes
        // from its type and not from a missing permission.
        const bool stored = CDynODBC::ParseFieldValue(f, QString::fromUtf8(c.stored), isNull, &error, true);
        if (!c.shown) {
            EXPECT_FALSE(stored) << c.stored;
            EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.stored;
            continue;
        }
        ASSERT_TRUE(stored) << c.stored;
        EXPECT_FALSE(isNull);
        QString text;
        // None of the types accepted above is a long one, so the text comes back without asking
        // for long columns.
        EXPECT_TRUE(CDynODBC::FormatFieldValue(f, false, text, false)) << c.stored;
        EXPECT_EQ(text, QString::fromUtf8(c.shown)) << c.stored;
    }
}

TEST(DynODBCRulesTest, EmptyTextIsNullAndLongColumnsNeedAsking)
{
    CDynField number;
    number.m_nType = kDynLong;
    number.Allocate();
    // Starts as false, so a true afterwards was set by the parser.
    bool isNull = false;
    ASSERT_TRUE(CDynODBC::ParseFieldValue(number, QString(), isNull, nullptr, false));
    EXPECT_TRUE(isNull);
    // Filled beforehand to show that formatting a null clears the text instead of leaving it
    // alone.
    QString text = QStringLiteral("x");
    EXPECT_TRUE(CDynODBC::FormatFieldValue(number, true, text, false));
    EXPECT_TRUE(text.isEmpty());

    CDynField blob;
    blob.m_nType = kDynLongBinary;
    blob.Allocate();
    QString error;
    // Without the permission a long column is refused with the same message as an unsupported
    // type, so the message alone does not tell the two apart.
    EXPECT_FALSE(CDynODBC::ParseFieldValue(blob, QStringLiteral("abc"), isNull, &error, false));
    EXPECT_EQ(error, CDynODBC::kUnsupportedMessage);
    // The accented letter takes the text beyond ASCII, where storing and reading must agree on the
    // encoding to return it unchanged.
    ASSERT_TRUE(CDynODBC::ParseFieldValue(blob, QStringLiteral("abcé"), isNull, &error, true));
    EXPECT_FALSE(CDynODBC::FormatFieldValue(blob, false, text, false));
    EXPECT_TRUE(CDynODBC::FormatFieldValue(blob, false, text, true));
    EXPECT_EQ(text, QStringLiteral("abcé"));

    CDynField none; // a column of an unsupported type has no storage
    none.m_nType = kDynUnsupported;
    none.Allocate();
    EXPECT_EQ(none.m_pData, nullptr);
    // Even asking for long columns gets no text here; the missing storage has to be noticed before
    // it is read.
    EXPECT_FALSE(CDynODBC::FormatFieldValue(none, false, text, true));
}

TEST(DesignerRulesTest, SecretColumnsAreNeverOffered)
{
    struct Case {
        const char* table;
        const char* column;
        bool secret;
    };
    // Case and square brackets make no difference to the match. The table does: initials are held
    // back for Employee but not for e-jobs. The password column is held back when the table is
    // unknown (empty), yet offered for v-profile, so the table must be passed whenever it is
    // known.
    const Case cases[] = {
        {"Employee", "[Password]", true},
        {"employee", "PasswordExpiryDate", true},
        {"Employee", "[Initials]", true},
        {"Employee", "[Surname]", false},
        {"", "[Password]", true},
        {"e-jobs", "[Initials]", false},
        {"Employee", "[PasswordExpiryAttempts]", true},
        {"", "passwordexpiryattempts", true},
        {"v-profile", "[Password]", false}, // a profile's flag for the change-password command
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSecretColumn(QString::fromLatin1(c.table), QString::fromLatin1(c.column)), c.secret) << c.column;
}

TEST(DesignerRulesTest, DragDataCarriesTheKindInTheDesignerFormat)
{
    struct Case {
        int command;
        const char* text;
        int kindIndex;
    };
    // The dragged number and the index are separate numberings. Combo is "3" with index 3, but
    // group is "4" with index 2, so neither can be worked out from the other. An unknown command
    // gives an empty text and -1.
    const Case cases[] = {
        {ID_DYN_EDIT, "1", 0}, {ID_DYN_LABEL, "2", 1}, {ID_DYN_COMBO, "3", 3}, {ID_DYN_GROUP, "4", 2}, {32846, "", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CDynToolBar::DraggedText(c.command), QString::fromLatin1(c.text));
        EXPECT_EQ(CDynToolBar::KindIndex(c.command), c.kindIndex);
    }
    const auto data = MakeDesignerMimeData(QStringLiteral("3"));
    // The payload has a fixed size of 4096 bytes, however short the text in it is.
    EXPECT_EQ(data->data(kDesignerMimeType).size(), 4096);
    EXPECT_EQ(DroppedKind(data.get()), 3);

    QMimeData other;
    other.setText(QStringLiteral("3"));
    // The same "3" as plain text counts as no kind at all, so text dragged in from elsewhere
    // cannot create a control.
    EXPECT_EQ(DroppedKind(&other), 0);
    CDynDropTarget target;
    EXPECT_TRUE(target.OnDragEnter(data.get()));
    EXPECT_FALSE(target.OnDragEnter(&other));
    // The drop is refused by its own check and does not lean on the refused enter before it.
    EXPECT_FALSE(target.OnDrop(&other, QPoint(1, 1)));
}
