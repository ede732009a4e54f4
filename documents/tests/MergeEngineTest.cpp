#include "documents/MergeEngine.h"
#include "documents/tests/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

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
    EXPECT_TRUE(content.contains("1 High St<text:line-break/>Leeds"));
    // The text around the fields is kept byte for byte.
    EXPECT_TRUE(content.contains("<text:p text:style-name=\"P1\">Dear "));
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
    EXPECT_FALSE(document.contains("fldChar"));
    // The shown result's run properties stay with the value.
    EXPECT_TRUE(document.contains("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">O&apos;Brien &amp; &lt;Sons&gt;</w:t></w:r>"));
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
    EXPECT_FALSE(MergeOpenDocumentXml("<a><b></a>", {}).has_value());
    EXPECT_FALSE(MergeWordXml("<w:document", {}).has_value());
    EXPECT_EQ(DetectDocumentKind(QByteArray("PK\x03\x04garbage")), DocumentKind::Unknown);
    EXPECT_TRUE(DocumentPreviewText(QByteArray()).isEmpty());
}

TEST(MergeEngine, BlankDocumentsAreValidOfTheirKind)
{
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
    EXPECT_EQ(data.Record(0).value(u"firstname"_s), u"Jo"_s);
    EXPECT_TRUE(data.Record(1).isEmpty());
}
