/*
 * Checks the reading side of the payroll import from the bottom up: one field cut from a line, the
 * head of a line, dates and numbers, then whole records taken from a file. These checks are plain
 * tables or comparisons with a Qt parser or expression, and use no database. The later ones run on
 * the payroll fixture, because titles, periods and grades are accepted only when the database
 * knows them. There a line's 63 fields are built as text, read into a record, and the result or
 * the stored values compared. The last test feeds the export's formatter into the import's reader,
 * so a change to the quoting on either side shows up here.
 */
#include "pay/PayrollExportFormat.h"
#include "pay/PayrollImportReader.h"

#include "pay/tests/PayTestFixture.h"
#include "platform/ui/FileChooser.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The reader takes the field off the front of `rest` and leaves what follows its comma. The two
// failures differ in what they leave: without a comma `rest` ends up empty, while a field that is
// never closed leaves `rest` as it was.
TEST(PayrollImportReaderTest, AFieldIsCutWholeFromTheLine)
{
    // In the case `"Smith" Jr,"x",` the quote after Smith is followed by a blank and the one
    // before x by a letter, so neither closes the field. Only the last quote stands before a
    // comma; the value is therefore `Smith" Jr,"x` and nothing is left.
    const struct {
        const char* name;
        QString rest;
        QString qualifier;
        bool read;
        QString value;
        QString left;
    } cases[] = {
        {"plain", u"Smith,Ann,"_s, QString(), true, u"Smith"_s, u"Ann,"_s},
        {"empty", u",Ann,"_s, QString(), true, QString(), u"Ann,"_s},
        {"no comma left", u"Smith"_s, QString(), false, QString(), u"Smith"_s},
        {"enclosed, with a comma", u"'Smith, Jr','Ann',"_s, u"'"_s, true, u"Smith, Jr"_s, u"'Ann',"_s},
        {"enclosed, ending in a comma", u"'Smith,',x,"_s, u"'"_s, true, u"Smith,"_s, u"x,"_s},
        {"enclosed empty", u"'',x,"_s, u"'"_s, true, QString(), u"x,"_s},
        {"doubled qualifier", u"'O''Neil',x,"_s, u"'"_s, true, u"O'Neil"_s, u"x,"_s},
        {"double quotes", u"\"say \"\"hi\"\", then\",x,"_s, u"\""_s, true, u"say \"hi\", then"_s, u"x,"_s},
        {"not enclosed under a qualifier", u"12/05/2020,x,"_s, u"'"_s, true, u"12/05/2020"_s, u"x,"_s},
        {"never closed", u"'Smith,x,"_s, u"'"_s, false, QString(), u"'Smith,x,"_s},
        // A qualifier closes the field only before its comma; elsewhere it is part of the text.
        {"a lone qualifier inside", u"'O'Brien',x,"_s, u"'"_s, true, u"O'Brien"_s, u"x,"_s},
        {"a qualifier before a blank", u"\"Smith\" Jr,\"x\","_s, u"\""_s, true, u"Smith\" Jr,\"x"_s, QString()},
        {"a line break inside", u"'Mc\nDonald',x,"_s, u"'"_s, true, u"Mc\nDonald"_s, u"x,"_s},
    };
    // `rest` is copied from the case because the reader shortens it in place.
    for (const auto& c : cases) {
        QString value;
        QString rest = c.rest;
        EXPECT_EQ(ReadPayrollImportField(value, rest, c.qualifier), c.read) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_EQ(rest, c.left) << c.name;
    }
}

// The head is stricter than a later field: with a qualifier set, an unenclosed identifier is
// refused, though the field reader alone accepts an unenclosed value. An empty payroll number
// still reports its identifier, here D.
TEST(PayrollImportReaderTest, ALinesHeadGivesItsIdentifierAndPayrollNumber)
{
    // Sixty characters without a comma get a line past the short-line check, which therefore
    // cannot be counting fields: `D,,` and the padding make 63 characters and pass, while the 10
    // of `N,P1,Smith` do not.
    const QString pad = QString(60, u'x');
    const struct {
        const char* name;
        QString line;
        QString qualifier;
        int code;
        char identifier;
        QString number;
    } cases[] = {
        {"short line", u"N,P1,Smith"_s, QString(), kImportShortLine, 0, QString()},
        {"blank line", QString(), u"'"_s, kImportShortLine, 0, QString()},
        {"plain", u"U,P1,"_s + pad, QString(), kImportApplied, 'U', u"P1"_s},
        {"qualified", u"'L','P 2',"_s + pad, u"'"_s, kImportApplied, 'L', u"P 2"_s},
        {"not enclosed under a qualifier", u"N,P1,"_s + pad, u"'"_s, kImportWrongQualifier, 0, QString()},
        {"enclosed under None", u"'N','P1',"_s + pad, QString(), kImportNoIdentifier, 0, QString()},
        {"small letter", u"n,P1,"_s + pad, QString(), kImportNoIdentifier, 0, QString()},
        {"no payroll number", u"D,,"_s + pad, QString(), kImportInvalidPayrollNumber, 'D', QString()},
    };
    for (const auto& c : cases) {
        const PayrollImportLine line = ParsePayrollImportLine(c.line, c.qualifier);
        EXPECT_EQ(line.code, c.code) << c.name;
        // For the other codes the identifier and number in the table are mere fillers and are not
        // compared.
        if (c.code == kImportApplied || c.code == kImportInvalidPayrollNumber) {
            EXPECT_EQ(line.identifier, c.identifier) << c.name;
            EXPECT_EQ(line.payrollNumber, c.number) << c.name;
        }
    }
    EXPECT_EQ(PayrollImportCodeText(kImportShortLine), u"Invalid data line - not enough data"_s);
    EXPECT_EQ(PayrollImportCodeText(kImportWrongQualifier), u"Incorrect text qualifier"_s);
}

// A date of the file takes a year from 1000 to 9999, as every other date input does.
TEST(PayrollImportReaderTest, DatesTakeTheYears1000To9999)
{
    // The day comes first, so 7/3/1980 is stored as 1980-03-07. An empty `stored` means the date
    // is refused, as for 29/02/2021, a day that year does not have.
    const struct {
        QString text;
        QString stored;
    } cases[] = {
        {u"01/01/0001"_s, QString()},       {u"31/12/0999"_s, QString()},     {u"01/01/1000"_s, u"1000-01-01"_s},
        {u"31/12/9999"_s, u"9999-12-31"_s}, {u"7/3/1980"_s, u"1980-03-07"_s}, {u"29/02/2021"_s, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PayrollImportDate(c.text), c.stored) << c.text.toStdString();
}

// A date in the form files write (digits between strokes) is read as the date parser reads it,
// whatever its day, month and year: every day and month either side of their ranges, with
// and without a leading zero, in leap and common years and either side of the years taken.
TEST(PayrollImportReaderTest, DatesInDigitsReadAsTheDateParserReadsThem)
{
    // The expected value comes from Qt's own parser plus the year limits, so any shortcut taken in
    // PayrollImportDate must agree with it on both accepted and refused texts.
    const auto parsed = [](const QString& text) {
        const QDate date = QDate::fromString(text, u"d/M/yyyy"_s);
        return date.isValid() && date.year() >= 1000 && date.year() <= 9999 ? date.toString(u"yyyy-MM-dd"_s) : QString();
    };
    // The years are texts so that 0999 keeps its leading zero. 1900 and 2000 are both here because
    // only the second is a leap year: 29/2/2000 is a date and 29/2/1900 is not.
    for (const char* year : {"0999", "1000", "1900", "2000", "2023", "2024", "9999"})
        for (int month = 0; month <= 13; ++month)
            for (int day = 0; day <= 32; ++day)
                for (const bool zeros : {false, true}) {
                    // Day 7 and month 3 give 07/03 with zeros and 7/3 without; the year fills the
                    // last place in either form.
                    const QString text =
                        (zeros ? u"%1/%2/%3"_s.arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'))
                               : u"%1/%2/%3"_s.arg(day).arg(month))
                            .arg(QLatin1String(year));
                    EXPECT_EQ(PayrollImportDate(text), parsed(text)) << text.toStdString();
                }
    // What is no such form goes to the parser as it did.
    for (const QString& text : {u"1/2/20234"_s, u"123/1/2020"_s, u"1//2020"_s, u"/1/2020"_s, u"1/1/"_s, u" 1/1/2020"_s,
                                u"1/1/2020 "_s, u"1-1-2020"_s, u"١/1/2020"_s, QString(), u"+1/1/2020"_s})
        EXPECT_EQ(PayrollImportDate(text), parsed(text)) << text.toStdString();
}

// A number field is read as the expressions of a plain decimal number read it: the number a
// value begins with, and whether the value is wholly one.
TEST(PayrollImportReaderTest, NumbersReadAsTheirExpressionsReadThem)
{
    // Without Qt's Unicode option `\d` takes ASCII digits only, so the Arabic digits below are no
    // number.
    const QRegularExpression leading(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"_s);
    // `$` also matches before a final line break, so `12` followed by one counts as wholly a
    // number, whereas `12` followed by a blank does not.
    const QRegularExpression whole(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    for (const QString& text : {QString(),
                                u"0"_s,
                                u"12500.00"_s,
                                u"-3"_s,
                                u"+3"_s,
                                u".5"_s,
                                u"-.5"_s,
                                u"5."_s,
                                u"."_s,
                                u"+"_s,
                                u"-"_s,
                                u"+-1"_s,
                                u"1.2.3"_s,
                                u"1,000"_s,
                                u"12 "_s,
                                u" 12"_s,
                                u"12\n"_s,
                                u"1e5"_s,
                                u"0x10"_s,
                                u"١٢"_s,
                                u"12abc"_s,
                                u"00012.50000"_s,
                                u"99999999999999999999.5"_s,
                                u"..5"_s,
                                u"-.x"_s}) {
        const QRegularExpressionMatch m = leading.match(text);
        bool ok = false;
        // Reading stops where the plain decimal ends: 1.2.3 gives 1.2, 1,000 gives 1 and 1e5 gives
        // 1, each with `ok` set though none is wholly a number. Without a leading number the
        // result is 0 and `ok` is false.
        const double number = PayrollLeadingNumber(text, &ok);
        EXPECT_EQ(ok, m.hasMatch()) << text.toStdString();
        EXPECT_EQ(number, m.hasMatch() ? m.captured(0).toDouble() : 0.0) << text.toStdString();
        EXPECT_EQ(IsPayrollImportNumber(text), whole.match(text).hasMatch()) << text.toStdString();
    }
}

// The file is read a record at a time: a qualified field open at a line's end goes on over
// the next line, numbered from its first; a line that is not UTF-8 is given with why.
TEST(PayrollImportReaderTest, TheFileIsReadARecordAtATime)
{
    // Chopping the last character removes the qualifier that closes Ann, which leaves that field
    // open at the line's end.
    const QString starter = u"'N','P1','Smith','Ann'"_s;
    // CR, LF and CR LF each end one line, so `a`, CR, CR LF, `b` is three lines with an empty
    // second, and a line end at the very end of the file starts no further record. A joined field
    // holds a single LF whatever ended the line. A line that is not UTF-8 does not stop the
    // reading: the next one still comes, under its own number.
    const struct {
        const char* name;
        QByteArray bytes;
        QString qualifier;
        QStringList records; // "line|text", "first-last|text" or "line!error"
    } cases[] = {
        {"lines", "a\r\nb\nc", u"'"_s, {u"1|a"_s, u"2|b"_s, u"3|c"_s}},
        {"a field over two lines",
         (starter.chopped(1) + u"\r\nBell',x\r\nnext"_s).toUtf8(),
         u"'"_s,
         {u"1-2|'N','P1','Smith','Ann\nBell',x"_s, u"3|next"_s}},
        {"no qualifier never joins", "N,P1,'Smith\nx", QString(), {u"1|N,P1,'Smith"_s, u"2|x"_s}},
        {"the rest of a D line is not read", "'D','P1','x\ny", u"'"_s, {u"1|'D','P1','x"_s, u"2|y"_s}},
        {"open at the end of the file",
         "'U','P1','Smith\nJones",
         u"'"_s,
         {u"1!text opened on line 1 is never closed by its qualifier"_s}},
        {"CR alone", "a\rb\r\rc\r", u"'"_s, {u"1|a"_s, u"2|b"_s, u"3|"_s, u"4|c"_s}},
        {"CR, then CR LF", "a\r\r\nb", u"'"_s, {u"1|a"_s, u"2|"_s, u"3|b"_s}},
        {"a field over three lines, a doubled qualifier at each end",
         (starter.chopped(1) + u"''\nn''\nx',y\nnext"_s).toUtf8(),
         u"'"_s,
         {u"1-3|'N','P1','Smith','Ann''\nn''\nx',y"_s, u"4|next"_s}},
        {"a field over CR lines",
         (starter.chopped(1) + u"\rBell',x\rnext"_s).toUtf8(),
         u"'"_s,
         {u"1-2|'N','P1','Smith','Ann\nBell',x"_s, u"3|next"_s}},
        {"not UTF-8", "ok\nZo\xEB\nok", u"'"_s, {u"1|ok"_s, u"2!line 2 is not UTF-8 text (byte 3 is 0xEB)"_s, u"3|ok"_s}},
        {"an overlong form", "\xC0\xAF", u"'"_s, {u"1!line 1 is not UTF-8 text (byte 1 is 0xC0)"_s}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        {
            // The inner block closes the file, and so flushes it, before it is read back.
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        CPayrollImportFile file(path, c.qualifier);
        ASSERT_EQ(file.Open(), ChosenFileRead::Read);
        QStringList records;
        // One record serves every call, so Next must clear the error and line numbers of the
        // previous one; otherwise the good line after a bad one would be listed as an error.
        PayrollImportRecordText record;
        while (file.Next(record))
            records << (!record.error.isEmpty()             ? u"%1!%2"_s.arg(record.line).arg(record.error)
                            : record.lastLine > record.line ? u"%1-%2|%3"_s.arg(record.line).arg(record.lastLine).arg(record.text)
                                                            : u"%1|%2"_s.arg(record.line).arg(record.text));
        EXPECT_EQ(records, c.records) << c.name;
        // Once Next has returned false the count covers the whole file, line ends and refused
        // lines included.
        EXPECT_EQ(file.BytesRead(), c.bytes.size()) << c.name;
    }
}

// Field checks look codes up in the database, so these tests need the payroll fixture, and each
// starts from the same valid line.
class PayrollImportFieldsTest : public PayTest {
protected:
    void SetUp() override
    {
        PayTest::SetUp();
        // A skip or fatal failure in the base only leaves the base's own function, so it has to be
        // tested here before any row is inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Fields() uses these two codes; without their rows even the unchanged line would be
        // refused.
        Exec(u"INSERT INTO [v-title] ([keyfield]) VALUES ('Mrs')"_s);
        Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s);
    }
    // A valid line's 63 fields, with `changes` (field number, text as written) applied.
    static QString Fields(const std::vector<std::pair<int, QString>>& changes = {})
    {
        // Fields are numbered from 1 and the list from 0, so f[56] is field 57, the pay. Entries
        // not set below stay empty.
        QStringList f(kPayrollImportFieldCount);
        f[0] = u"Smith"_s;
        f[1] = u"Ann"_s;
        f[3] = u"Mrs"_s;
        f[4] = u"07/03/1980"_s;
        f[12] = u"01/02/2020"_s;
        f[13] = u"N"_s;
        f[54] = u"01/02/2020"_s;
        f[56] = u"25000.55"_s;
        f[57] = u"Monthly"_s;
        f[59] = u"01/02/2020"_s;
        for (const auto& [field, text] : changes)
            f[field - 1] = text;
        // The comma after the last field is needed, since a field is only read up to its comma.
        return f.join(u',') + u',';
    }
    bool Read(const QString& rest, PayrollImportRecord& record, const QString& qualifier = QString())
    {
        return ReadPayrollImportFields(rest, qualifier, Db(), record);
    }
};

TEST_P(PayrollImportFieldsTest, EachFieldIsCheckedByItsRule)
{
    PayrollImportRecord record;
    ASSERT_TRUE(Read(Fields(), record));
    EXPECT_EQ(record.Field(1), u"Smith"_s);
    EXPECT_EQ(record.Field(5), u"1980-03-07"_s);
    EXPECT_EQ(record.Field(15), QString());
    EXPECT_DOUBLE_EQ(record.Number(57), 25000.55);
    EXPECT_FALSE(record.Left());

    // Each case alters the valid line above, so a refusal comes from the change. A pay of zero
    // passes as 0 but not as 0.00. The title with an apostrophe must end as an unknown code, not
    // as a database error.
    const struct {
        const char* name;
        std::vector<std::pair<int, QString>> changes;
        bool passes;
    } cases[] = {
        {"empty surname", {{1, QString()}}, false},
        {"surname with #", {{1, u"#Smith"_s}}, false},
        {"unknown title", {{4, u"Sir"_s}}, false},
        {"empty title", {{4, QString()}}, true},
        {"title as a code with a quote", {{4, u"O'Brien"_s}}, false},
        {"not a date", {{5, u"31/02/1980"_s}}, false},
        {"date employed missing", {{13, QString()}}, false},
        {"left y", {{14, u"y"_s}, {15, u"01/03/2021"_s}}, true},
        {"left Yes", {{14, u"Yes"_s}}, false},
        {"left Y without a date", {{14, u"Y"_s}}, false},
        {"pay 0", {{57, u"0"_s}}, true},
        {"pay 0.00", {{57, u"0.00"_s}}, false},
        {"pay negative", {{57, u"-5"_s}}, false},
        {"pay missing", {{57, QString()}}, false},
        {"unknown period", {{58, u"Fortnightly"_s}}, false},
        {"unknown grade", {{59, u"G9"_s}}, false},
        {"job from missing", {{60, QString()}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(Fields(c.changes), record), c.passes) << c.name;

    // 62 fields are too few; more than 63 are ignored.
    const QString all = Fields();
    // Searching from the last character but one skips the final comma and finds the one that ends
    // field 62; the cut keeps that comma, so exactly 62 complete fields remain.
    EXPECT_FALSE(Read(all.left(all.lastIndexOf(u',', -2) + 1), record));
    EXPECT_TRUE(Read(all + u"extra,more,"_s, record));
}

// A text holding the qualifier, a comma and a line break, written by the export and read
// by the import, comes back with its line break as a space.
TEST_P(PayrollImportFieldsTest, AValueSurvivesTheExportAndTheImport)
{
    for (const QString& qualifier : {u"'"_s, u"\""_s}) {
        // The name holds both qualifiers, so in each round one is doubled and the other is plain
        // text. The CR LF pair must come back as one space, not two.
        const QString surname = u"O'Neil, \"Jr\"\r\nthe second"_s;
        // The formatter encloses the text itself, so it goes into the line as it is, while the
        // three fields after it are enclosed by hand. Splitting happens before the name is put in,
        // so its comma cannot shift the fields.
        const PayrollFieldText written = FormatPayrollValue(surname, qualifier, PayrollColumnKind::Text);
        ASSERT_FALSE(written.refused);
        QStringList f = Fields().split(u',');
        f[0] = written.text;
        for (int i : {1, 2, 3})
            f[i] = qualifier + f[i] + qualifier;
        // The split also yields an empty entry after the last comma, which makes the join restore
        // that comma. The third field is read here as an enclosed empty text, and the dates and
        // pay stay unenclosed, which the reader accepts.
        PayrollImportRecord record;
        ASSERT_TRUE(Read(f.join(u','), record, qualifier)) << qualifier.toStdString();
        EXPECT_EQ(record.Field(1), u"O'Neil, \"Jr\" the second"_s);
        EXPECT_EQ(record.Field(2), u"Ann"_s);
    }
}

} // namespace

// Parameterised tests run only once their suite is given its parameters; the plain tests above do
// not depend on this.
KESTRO_ALL_BACKENDS(PayrollImportFieldsTest);
