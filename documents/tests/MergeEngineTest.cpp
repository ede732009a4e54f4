/*
 * Checks that filling a template with named values gives a document that is still valid of its
 * kind, for OpenDocument and Word alike. Most results are looked at twice: as the raw bytes of one
 * zip part, through Part and IsWellFormed, which shows escaping and leftover field markup, and as
 * the text from DocumentPreviewText, which shows what a reader sees. Further tests cover refused
 * input, the reading of merge data text, and the joining of one letter per record into a single
 * document. The tests share no state, so they need no order.
 */
#include "documents/MergeEngine.h"
#include "documents/tests/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty array both when the zip cannot be read and when no entry has the name. A check
// that something is absent would therefore pass on a missing part, so pair it with a check that
// fails on empty bytes.
QByteArray Part(const QByteArray& document, const QString& name)
{
    const auto entries = ReadZip(document);
    if (!entries)
        return {};
    for (const ZipEntry& e : *entries)
        if (e.name == name)
            return e.data;
    return {};
}

// The reader stops at the first error, so hasError after the loop covers the whole text. Empty
// input counts as not well formed, because the reader reports a premature end.
bool IsWellFormed(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// An employee whose values would each break a document written without escaping.
QHash<QString, QString> AwkwardEmployee()
{
    return {
        {u"surname"_s, u"O'Brien & <Sons>"_s},
        {u"firstname"_s, u"Ann \"Nan\""_s},
        {u"homeaddress1"_s, u"1 High St\r\nLeeds"_s},
    };
}

} // namespace

TEST(MergeEngine, OpenDocumentTemplateHoldsTheEmployeesValuesAndStaysValid)
{
    // A refused merge turns into an empty array, which the next assertion catches before the bytes
    // are looked into.
    const QByteArray merged = MergeDocument(MakeOdtTemplate(), AwkwardEmployee()).value_or(QByteArray());
    ASSERT_FALSE(merged.isEmpty());
    EXPECT_EQ(DetectDocumentKind(merged), DocumentKind::OpenDocumentText);

    // The container stays an OpenDocument: "mimetype" first and stored as it is.
    const auto entries = ReadZip(merged);
    ASSERT_TRUE(entries.has_value());
    ASSERT_FALSE(entries->empty());
    EXPECT_EQ(entries->front().name, u"mimetype"_s);
    EXPECT_FALSE(entries->front().compressed);

    const QByteArray content = Part(merged, u"content.xml"_s);
    EXPECT_TRUE(IsWellFormed(content));
    EXPECT_FALSE(content.contains("database-display"));
    EXPECT_TRUE(content.contains("O&apos;Brien &amp; &lt;Sons&gt;"));
    // The value's "\r\n" must give one break, not two, and the break must be an element: a raw
    // line end in the XML would be shown as a space.
    EXPECT_TRUE(content.contains("1 High St<text:line-break/>Leeds"));
    // The text around the fields is kept byte for byte.
    EXPECT_TRUE(content.contains("<text:p text:style-name=\"P1\">Dear "));
    // The last field has no value in the data, so it becomes empty text and leaves "data: ."
    // behind; its name does not show.
    EXPECT_EQ(DocumentPreviewText(merged), u"Dear Ann \"Nan\" O'Brien & <Sons>,\n1 High St\nLeeds\nA field not in the data: ."_s);
}

TEST(MergeEngine, WordTemplateHoldsTheEmployeesValuesAndStaysValid)
{
    const QByteArray merged = MergeDocument(MakeDocxTemplate(), AwkwardEmployee()).value_or(QByteArray());
    ASSERT_FALSE(merged.isEmpty());
    EXPECT_EQ(DetectDocumentKind(merged), DocumentKind::WordXml);
    const QByteArray document = Part(merged, u"word/document.xml"_s);
    EXPECT_TRUE(IsWellFormed(document));
    EXPECT_FALSE(document.contains("MERGEFIELD"));
    // A Word field can be spread over runs marked by fldChar elements. These must go together with
    // the instruction text, or Word would still see a field.
    EXPECT_FALSE(document.contains("fldChar"));
    // The shown result's run properties stay with the value.
    EXPECT_TRUE(
        document.contains("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">O&apos;Brien &amp; &lt;Sons&gt;</w:t></w:r>"));
    // The line break closes the text element and opens a second one, since w:br stands beside w:t
    // in a run and not inside it.
    EXPECT_TRUE(document.contains("1 High St</w:t><w:br/><w:t xml:space=\"preserve\">Leeds"));
    // A field that is no merge field is left alone.
    EXPECT_TRUE(document.contains("PAGE"));
    EXPECT_EQ(DocumentPreviewText(merged), u"Dear Ann \"Nan\" O'Brien & <Sons>,\n1 High St\nLeeds\nPage 1"_s);
    // The header's fields are merged too.
    EXPECT_TRUE(Part(merged, u"word/header1.xml"_s).contains("O&apos;Brien"));
}

TEST(MergeEngine, BrokenTemplatesAreRefused)
{
    EXPECT_FALSE(MergeDocument(QByteArray("not a document"), {}).has_value());
    // The element b is never closed, so the XML itself is broken although no zip is involved.
    EXPECT_FALSE(MergeOpenDocumentXml("<a><b></a>", {}).has_value());
    EXPECT_FALSE(MergeWordXml("<w:document", {}).has_value());
    // The bytes start with a zip entry's signature but no archive follows, so the kind must not be
    // judged by the signature alone. The escape \x04 ends before "garbage" because g is no
    // hexadecimal digit.
    EXPECT_EQ(DetectDocumentKind(QByteArray("PK\x03\x04garbage")), DocumentKind::Unknown);
    EXPECT_TRUE(DocumentPreviewText(QByteArray()).isEmpty());
}

TEST(MergeEngine, BlankDocumentsAreValidOfTheirKind)
{
    // A blank document has no fields to fill, yet it must pass through the merge and keep its
    // kind.
    for (DocumentKind kind : {DocumentKind::OpenDocumentText, DocumentKind::WordXml}) {
        const QByteArray blank = NewBlankDocument(kind);
        EXPECT_EQ(DetectDocumentKind(blank), kind);
        const auto merged = MergeDocument(blank, AwkwardEmployee());
        ASSERT_TRUE(merged.has_value());
        EXPECT_EQ(DetectDocumentKind(*merged), kind);
    }
}

TEST(MergeEngine, MergeDataFileIsReadAsTheProgramWritesIt)
{
    struct Case {
        const char* name;
        QString text;
        QStringList names;
        QList<QStringList> records;
    };
    // Inside quotes a doubled quote stands for one, so "x, ""y""" is read as x, "y" and its comma
    // splits nothing. A header without records gives an empty list, while a line of two commas
    // gives one record of three empty fields.
    const Case cases[] = {
        {"plain", u"A,B\r\n1,2\r\n"_s, {u"A"_s, u"B"_s}, {{u"1"_s, u"2"_s}}},
        {"quoted comma and quote", u"A,B\r\n\"x, \"\"y\"\"\",2\r\n"_s, {u"A"_s, u"B"_s}, {{u"x, \"y\""_s, u"2"_s}}},
        {"line break in quotes", u"A\r\n\"one\r\ntwo\"\r\n"_s, {u"A"_s}, {{u"one\r\ntwo"_s}}},
        {"empty fields", u"A,B,C\n,,\n"_s, {u"A"_s, u"B"_s, u"C"_s}, {{u""_s, u""_s, u""_s}}},
        {"header only", u"A,B\r\n"_s, {u"A"_s, u"B"_s}, {}},
        {"two records, no last line end", u"A\n1\n2"_s, {u"A"_s}, {{u"1"_s}, {u"2"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MergeData data = ParseMergeData(c.text);
        EXPECT_EQ(data.names, c.names);
        EXPECT_EQ(data.records, c.records);
    }
    const MergeData data = ParseMergeData(u"Surname,FirstName\r\n\"Smith\",\"Jo\"\r\n"_s);
    // The header says FirstName but the value is found under firstname: a record's keys are in
    // lower case, like the names in AwkwardEmployee.
    EXPECT_EQ(data.Record(0).value(u"firstname"_s), u"Jo"_s);
    // There is one record, at index 0; asking past the end gives an empty record.
    EXPECT_TRUE(data.Record(1).isEmpty());
}

TEST(MergeEngine, CharactersADocumentCannotHoldAreDroppedAndTheRestIsMerged)
{
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    // XML 1.0 allows neither U+FFFE, U+FFFF nor the control character 7, so the surname comes out
    // as Smith. In the first name the high half before "e" and the low half after it stand alone
    // and go, while the last two form a pair, leaving "Joe" and one whole character.
    const QHash<QString, QString> values{
        {u"surname"_s, u"Sm"_s + QChar(0xFFFF) + u"ith"_s + QChar(0xFFFE) + QChar(0x0007)},
        {u"firstname"_s, u"Jo"_s + high + u"e"_s + low + high + low}, // halves alone go; a whole pair stays
        {u"homeaddress1"_s, u"1 High St"_s},
    };
    for (const QByteArray& document : {MakeOdtTemplate(), MakeDocxTemplate()}) {
        const auto merged = MergeDocument(document, values);
        ASSERT_TRUE(merged.has_value());
        EXPECT_TRUE(DocumentPreviewText(*merged).startsWith(u"Dear Joe"_s + high + low + u" Smith,"_s))
            << DocumentPreviewText(*merged).toStdString();
    }
}

TEST(MergeEngine, EveryLetterGoesIntoOneDocumentInTheRecordsOrder)
{
    const MergeData data = ParseMergeData(u"Surname,FirstName,HomeAddress1,CurrentDate\r\n"
                                          "\"Ash\",\"Ann\",\"1 Ash Row\",02/06/2025\r\n"
                                          "\"Bell\",\"Bo\",\"2 Bell Row\",02/06/2025\r\n"
                                          "\"Cole\",\"Cy\",\"3 Cole Row\",02/06/2025\r\n"_s);
    struct Case {
        const char* name;
        QByteArray document;
        QString part;
        QByteArray pageBreak;
    };
    const Case cases[] = {
        {"OpenDocument", MakeOdtTemplate(), u"content.xml"_s, "text:style-name=\"KestroLetterBreak\""},
        {"Word", MakeDocxTemplate(), u"word/document.xml"_s, "<w:br w:type=\"page\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MergedLetters letters = MergeLetters(c.document, data);
        ASSERT_TRUE(letters.document.has_value());
        EXPECT_EQ(letters.letters, 3);
        EXPECT_TRUE(letters.failed.isEmpty());
        EXPECT_EQ(DetectDocumentKind(*letters.document), DetectDocumentKind(c.document));
        const QByteArray body = Part(*letters.document, c.part);
        EXPECT_TRUE(IsWellFormed(body));
        // Breaks stand between letters only: three letters need two, and a third would add an
        // empty page.
        EXPECT_EQ(body.count(c.pageBreak), 2);
        const QString text = DocumentPreviewText(*letters.document, 100000);
        const qsizetype ash = text.indexOf(u"Dear Ann Ash,"_s);
        const qsizetype bell = text.indexOf(u"Dear Bo Bell,"_s);
        const qsizetype cole = text.indexOf(u"Dear Cy Cole,"_s);
        // indexOf gives -1 for a missing text. With the first position at least 0 and each next
        // one greater, the three checks prove both presence and order.
        EXPECT_GE(ash, 0) << text.toStdString();
        EXPECT_GT(bell, ash);
        EXPECT_GT(cole, bell);
        EXPECT_TRUE(text.contains(u"3 Cole Row"_s));
    }
    // A part every letter shares holds no one letter's values.
    const QByteArray header = Part(*MergeLetters(MakeDocxTemplate(), data).document, u"word/header1.xml"_s);
    // This also fails on a missing header, without which the two absence checks below would prove
    // nothing.
    EXPECT_TRUE(IsWellFormed(header));
    EXPECT_FALSE(header.contains("Ash"));
    EXPECT_FALSE(header.contains("MERGEFIELD"));

    // A document of no kind the merge knows gives no letter; every record is named.
    const MergedLetters none = MergeLetters(QByteArray("not a document"), data);
    EXPECT_FALSE(none.document.has_value());
    // Failed records are named by their index in the data, counted from 0.
    EXPECT_EQ(none.failed, (QList<int>{0, 1, 2}));
}
