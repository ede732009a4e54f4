/*
 * Fills merge fields in OpenDocument and Word files, joins many filled letters into one document,
 * extracts preview text and makes blank documents. A document is a zip: its kind is detected from
 * the entries, the XML parts that can hold fields are rewritten, and the entries are zipped again.
 * The rewriting goes through CXmlSplicer, which parses to find positions but copies the original
 * text, so markup outside the fields is kept. Field names are matched trimmed and in lower case on
 * both sides. Failures come back as empty results, except in MergeLetters, which also lists the
 * records that failed.
 */
#include "MergeEngine.h"

#include "employee/EmpWindowRules.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/ProgramModule.h"

#include <QDebug>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

const QString kOdfMimeType = QStringLiteral("application/vnd.oasis.opendocument.text");
const QString kOdfTemplateMimeType = QStringLiteral("application/vnd.oasis.opendocument.text-template");
// Elements are recognised by namespace URI and not by prefix, so a document that binds another
// prefix to the same URI is still understood.
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kWordNs = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Text as XML character data: the five characters XML reserves, escaped.
QString XmlText(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '<':
            s += QLatin1StringView("&lt;");
            break;
        case '>':
            s += QLatin1StringView("&gt;");
            break;
        case '&':
            s += QLatin1StringView("&amp;");
            break;
        case '"':
            s += QLatin1StringView("&quot;");
            break;
        case '\'':
            s += QLatin1StringView("&apos;");
            break;
        default:
            // What XML cannot hold at all (control characters other than tab, U+FFFE and
            // U+FFFF) is dropped, and so is half a surrogate pair.
            if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                break;
            // A high surrogate needs a low one right after it, a low one needs a high one right
            // before it. Each half of a good pair passes this test in its own turn, so the pair is
            // copied in two steps. In high, high, low the first is dropped and the other two stay.
            if (c.isSurrogate()) {
                const bool paired = c.isHighSurrogate() ? i + 1 < text.size() && text[i + 1].isLowSurrogate()
                                                        : i > 0 && text[i - 1].isHighSurrogate();
                if (!paired)
                    break;
            }
            s += c;
        }
    }
    return s;
}

// The value's lines: CR LF, CR and LF each end one.
QStringList ValueLines(const QString& value)
{
    QString v = value;
    // CR LF goes first; if lone CRs were turned first, a CR LF would end two lines. "A\r\nB" gives
    // A and B, and an empty value gives one empty line, so callers have at least one line to
    // write.
    v.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    v.replace(u'\r', u'\n');
    return v.split(u'\n');
}

QString ValueOf(const QHash<QString, QString>& values, const QString& field)
{
    // Uses the same key form as MergeData::Record: " City " finds "city". A name without a value
    // gives an empty string, so an unknown field is blanked in the letter and is not an error.
    return values.value(field.trimmed().toLower());
}

bool WellFormed(const QString& xml)
{
    // The reader is also at its end once it meets an error, so the loop stops on broken input and
    // the error is asked for afterwards.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// Walks a part token by token and copies it as it is, except the spans that a caller
// replaces: the document keeps every byte it had outside its merge fields.
class CXmlSplicer {
public:
    explicit CXmlSplicer(const QString& xml) : m_xml(xml), m_reader(xml) { }

    QXmlStreamReader& Reader() { return m_reader; }
    // Reads the next token; the token's raw text is [TokenStart(), Offset()).
    QXmlStreamReader::TokenType Next()
    {
        // For tokens other than start tags, the raw text begins where the reader stood before the
        // read. For a start tag the position is searched backwards: in "ab<b>" the offset after
        // the tag is 5, and the search from 4 finds the "<" at 2.
        const qint64 before = m_reader.characterOffset();
        const auto token = m_reader.readNext();
        // Text is ended by the "<" after it, which the reader has then read already: a start
        // tag begins at its own "<" ("<" cannot stand inside the tag).
        m_tokenStart = token == QXmlStreamReader::StartElement ? m_xml.lastIndexOf(u'<', m_reader.characterOffset() - 1) : before;
        return token;
    }
    qint64 TokenStart() const { return m_tokenStart; }
    qint64 Offset() const { return m_reader.characterOffset(); }
    QString Raw(qint64 from, qint64 to) const { return m_xml.mid(from, to - from); }
    // The text from what was copied so far up to `from` is kept; [from, to) becomes `text`.
    void Replace(qint64 from, qint64 to, const QString& text)
    {
        // Calls must come in document order with spans that do not overlap, because m_copied only
        // moves forward. With nothing copied yet, replacing [10, 14) writes characters 0 to 9,
        // then the new text, and goes on from 14. Equal bounds insert without removing anything.
        m_out += m_xml.mid(m_copied, from - m_copied);
        m_out += text;
        m_copied = to;
    }
    // Reads to the end tag of the element just started; the offset is then after it.
    void SkipElement() { m_reader.skipCurrentElement(); }
    std::optional<QByteArray> Finish()
    {
        // A reading error means the positions found so far cannot be relied on, so no partial
        // result is given.
        if (m_reader.hasError())
            return std::nullopt;
        m_out += m_xml.mid(m_copied);
        // The pieces put in are raw XML, so the joined text is parsed once more before it is
        // handed out.
        if (!WellFormed(m_out))
            return std::nullopt;
        return m_out.toUtf8();
    }

private:
    // A reference, not a copy: the caller's string must outlive the splicer and stay unchanged,
    // since all offsets point into it. That is why callers keep the decoded part in a local
    // variable.
    const QString& m_xml;
    QXmlStreamReader m_reader;
    QString m_out;
    qint64 m_copied = 0;
    qint64 m_tokenStart = 0;
};

QString Prefixed(const QString& prefix, const char* name)
{
    // With the prefix "text" the name "line-break" becomes "text:line-break". An empty prefix
    // means the namespace is the default one, and a colon would then be wrong.
    return prefix.isEmpty() ? QString::fromLatin1(name) : prefix + u':' + QLatin1StringView(name);
}

// An OpenDocument value: text, its line breaks as line-break elements.
QString OdfValue(const QString& prefix, const QString& value)
{
    // The value is split before it is escaped, because XmlText drops line ends as control
    // characters. "A\nB" with the prefix "text" gives A<text:line-break/>B.
    const QStringList lines = ValueLines(value);
    QStringList parts;
    for (const QString& line : lines)
        parts << XmlText(line);
    return parts.join(u'<' + Prefixed(prefix, "line-break") + QStringLiteral("/>"));
}

// A Word run holding the value with the run properties `rPr` (raw XML, may be empty).
QString WordRun(const QString& prefix, const QString& rPr, const QString& value)
{
    const QString r = Prefixed(prefix, "r");
    const QString t = Prefixed(prefix, "t");
    // The run properties go in first, as Word's schema has them ahead of the run's content. The
    // closing tags below must use the same prefixed names.
    QString run = u'<' + r + u'>' + rPr;
    const QStringList lines = ValueLines(value);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            run += u'<' + Prefixed(prefix, "br") + QStringLiteral("/>");
        // Without xml:space="preserve" Word may drop spaces at the start or end of the value. An
        // empty value still writes one empty text element.
        run += u'<' + t + QStringLiteral(" xml:space=\"preserve\">") + XmlText(lines[i]) + QStringLiteral("</") + t + u'>';
    }
    return run + QStringLiteral("</") + r + u'>';
}

// The field name of a Word field instruction " MERGEFIELD  Name \* MERGEFORMAT ", or empty
// when the instruction is no merge field.
QString MergeFieldName(const QString& instruction)
{
    // A quoted name may hold spaces: MERGEFIELD "First Name" gives First Name, while without
    // quotes the name ends at the first space. Switches after the name are ignored, and the
    // keyword matches in any case.
    static const QRegularExpression pattern(QStringLiteral(R"re(^\s*MERGEFIELD\s+(?:"([^"]*)"|(\S+)))re"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(instruction);
    if (!m.hasMatch())
        return QString();
    // One group is filled, depending on the quotes. A name of two quotes with nothing between them
    // leaves both empty, which callers take as no merge field.
    return m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
}

// What one Word run holds, as far as fields go.
struct WordRunInfo {
    // Offsets into the splicer's text; the end is just after the run's closing tag.
    qint64 start = 0;
    qint64 end = 0;
    QString fldChar;     // "begin", "separate", "end" or empty
    QString instruction; // its instrText
    QString rPr;         // its run properties, raw
};

// Reads a run that has just started, to its end.
WordRunInfo ReadWordRun(CXmlSplicer& splicer)
{
    WordRunInfo info;
    info.start = splicer.TokenStart();
    QXmlStreamReader& reader = splicer.Reader();
    // The run's own start tag has been read already, so counting begins at 1 and reaches 0 at its
    // end tag.
    int depth = 1;
    qint64 rPrStart = -1;
    bool inInstr = false;
    while (depth > 0 && !reader.atEnd()) {
        const auto token = splicer.Next();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Skipped only after the depth was raised, because the end tag of a foreign element
            // lowers it again.
            if (reader.namespaceUri() != kWordNs)
                continue;
            const auto name = reader.name();
            // At depth 2 the element is a direct child of the run. Properties of a run nested
            // deeper belong to other text and must not be taken.
            if (depth == 2 && name == QLatin1StringView("rPr"))
                rPrStart = splicer.TokenStart();
            else if (name == QLatin1StringView("fldChar"))
                info.fldChar = reader.attributes().value(kWordNs, QStringLiteral("fldCharType")).toString();
            else if (name == QLatin1StringView("instrText"))
                inInstr = true;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (reader.namespaceUri() == kWordNs && reader.name() == QLatin1StringView("instrText"))
                inInstr = false;
            if (depth == 1 && rPrStart >= 0 && info.rPr.isEmpty() && reader.name() == QLatin1StringView("rPr"))
                info.rPr = splicer.Raw(rPrStart, splicer.Offset());
        } else if (token == QXmlStreamReader::Characters && inInstr) {
            // Appended, because the reader may deliver one instruction in several pieces.
            info.instruction += reader.text();
        }
    }
    info.end = splicer.Offset();
    return info;
}

} // namespace

// ---- Kinds ----

DocumentKind DetectDocumentKind(const QByteArray& bytes)
{
    // A zip file with entries begins with these two letters, so other files are turned away
    // without calling the zip library.
    if (!bytes.startsWith("PK"))
        return DocumentKind::Unknown;
    const auto entries = ReadZip(bytes);
    if (!entries)
        return DocumentKind::Unknown;
    // The first entry that decides wins. A mimetype entry with some other type does not end the
    // search, so a later word/document.xml can still make it a Word file.
    for (const ZipEntry& e : *entries) {
        if (e.name == QLatin1StringView("mimetype")) {
            const QString type = QString::fromUtf8(e.data).trimmed();
            if (type == kOdfMimeType || type == kOdfTemplateMimeType)
                return DocumentKind::OpenDocumentText;
        }
        if (e.name == QLatin1StringView("word/document.xml"))
            return DocumentKind::WordXml;
    }
    return DocumentKind::Unknown;
}

QString DocumentKindExtension(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::OpenDocumentText:
        return QStringLiteral(".odt");
    case DocumentKind::WordXml:
        return QStringLiteral(".docx");
    case DocumentKind::Unknown:
        break;
    }
    return QString();
}

// ---- Zip containers ----

namespace {

// The zip library's functions, its module opened at the first call. A merge may run on a
// worker thread: a module that cannot be had is said on the program's error output, and the
// documents' own messages say what could not be done.
const CZipFunctions* Zip()
{
    return ProgramModuleTableOnce<CZipFunctions>(kZipModule, kZipModuleEntry,
                                                 [](const QString& error) { qWarning().noquote() << error; });
}

} // namespace

std::optional<std::vector<ZipEntry>> ReadZip(const QByteArray& bytes)
{
    const CZipFunctions* zip = Zip();
    // A zip library that cannot be loaded looks to callers like a container that cannot be read:
    // both give no entries. The size limit for stored documents is handed on to the reader.
    return zip ? zip->read(bytes, kMaxStoredDocumentBytes) : std::nullopt;
}

std::optional<QByteArray> WriteZip(const std::vector<ZipEntry>& entries)
{
    const CZipFunctions* zip = Zip();
    return zip ? zip->write(entries) : std::nullopt;
}

// ---- Merge data ----

QHash<QString, QString> MergeData::Record(int index) const
{
    QHash<QString, QString> values;
    // An index out of range gives no values at all, so merging with the result blanks the fields.
    if (index < 0 || index >= records.size())
        return values;
    const QStringList& record = records[index];
    // Values are paired with names by position. With the names A, B, C and the record 1, 2, field
    // C becomes empty; values beyond the last name are ignored. If two names are equal after
    // trimming and lowering, the later column wins.
    for (int i = 0; i < names.size(); ++i)
        values.insert(names[i].trimmed().toLower(), i < record.size() ? record[i] : QString());
    return values;
}

MergeData ParseMergeData(const QString& text)
{
    QList<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    // Tells a blank line from a line with an empty field. A line holding just "" has any set and
    // gives a record with one empty field; a line with no characters gives none.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes, commas and line ends are plain text, so one value can span several lines.
        // The field goes on after the closing quote: a"b,c"d is read as ab,cd.
        if (quoted) {
            if (c == u'"') {
                // Two quotes inside a quoted field stand for one: "x ""y""" gives x "y". The
                // second is stepped over so that it does not close the field.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            // Steps over the LF of a CR LF so the pair ends one line.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            if (any || !field.isEmpty()) {
                fields << field;
                lines << fields;
            }
            fields.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // Takes in a last line that has no line end after it. A quote that was not closed ends here as
    // well, with the rest of the text in its field.
    if (any || !field.isEmpty()) {
        fields << field;
        lines << fields;
    }
    MergeData data;
    if (!lines.isEmpty()) {
        // The first line that is not blank gives the column names, and the lines after it are the
        // records. Text without such a line gives neither names nor records.
        data.names = lines.takeFirst();
        data.records = lines;
    }
    return data;
}

std::optional<MergeData> ReadMergeDataFile(const QString& path)
{
    // A data file may be named by a person or stored: it passes the gate.
    constexpr qint64 kMaxMergeDataBytes = 256 * 1024 * 1024;
    QByteArray bytes;
    // Any outcome other than a full read, such as a refused or oversized file, gives the caller
    // the same empty result.
    if (ReadChosenFile(path, kMaxMergeDataBytes, &bytes) != ChosenFileRead::Read)
        return std::nullopt;
    return ParseMergeData(QString::fromUtf8(bytes));
}

// ---- Merging one part ----

std::optional<QByteArray> MergeOpenDocumentXml(const QByteArray& xml, const QHash<QString, QString>& values)
{
    // Kept in a variable of its own because the splicer refers to it and does not copy it.
    const QString text = QString::fromUtf8(xml);
    CXmlSplicer splicer(text);
    QXmlStreamReader& reader = splicer.Reader();
    while (!reader.atEnd()) {
        if (splicer.Next() != QXmlStreamReader::StartElement || reader.namespaceUri() != kTextNs)
            continue;
        // A field of the merge's data source: its shown text becomes the record's value.
        if (reader.name() == QLatin1StringView("database-display")) {
            const QString column = reader.attributes().value(kTextNs, QStringLiteral("column-name")).toString();
            const QString prefix = reader.prefix().toString();
            const qint64 start = splicer.TokenStart();
            // Moves past the whole element, so the replaced span covers both tags and the old
            // shown text. The field itself is gone afterwards: the result holds plain text and
            // cannot be merged again, so each letter must start from the unmerged document.
            splicer.SkipElement();
            splicer.Replace(start, splicer.Offset(), OdfValue(prefix, ValueOf(values, column)));
        }
    }
    return splicer.Finish();
}

std::optional<QByteArray> MergeWordXml(const QByteArray& xml, const QHash<QString, QString>& values)
{
    const QString text = QString::fromUtf8(xml);
    CXmlSplicer splicer(text);
    QXmlStreamReader& reader = splicer.Reader();
    // A field made of runs: begin, instruction, separate, shown result, end. Its runs are
    // held until its end shows whether it is a merge field.
    std::vector<WordRunInfo> fieldRuns;
    // The number of fields open at this point: 0 outside, 1 in a field, more in fields nested in
    // it. Only the outermost field is judged and replaced.
    int fieldDepth = 0;
    QString instruction;
    QString resultRPr;
    bool inResult = false;
    QString prefix;
    while (!reader.atEnd()) {
        const auto token = splicer.Next();
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() != kWordNs) {
            continue;
        }
        const auto name = reader.name();
        // The short form, where one element carries the instruction as an attribute and wraps the
        // shown runs. If it is no merge field, the loop goes on into it and its runs are looked at
        // like others.
        if (name == QLatin1StringView("fldSimple")) {
            const QString field = MergeFieldName(reader.attributes().value(kWordNs, QStringLiteral("instr")).toString());
            const QString pre = reader.prefix().toString();
            const qint64 start = splicer.TokenStart();
            if (field.isEmpty())
                continue;
            // Its shown runs go; one run with the value takes their properties.
            QString rPr;
            int depth = 1;
            // Set at the first run and then left on, so that run properties are looked for only
            // once a run has begun. The first ones found are kept for the new run.
            bool inRun = false;
            qint64 rPrStart = -1;
            while (depth > 0 && !reader.atEnd()) {
                const auto t = splicer.Next();
                if (t == QXmlStreamReader::StartElement) {
                    ++depth;
                    if (reader.name() == QLatin1StringView("r"))
                        inRun = true;
                    else if (inRun && rPr.isEmpty() && reader.name() == QLatin1StringView("rPr"))
                        rPrStart = splicer.TokenStart();
                } else if (t == QXmlStreamReader::EndElement) {
                    --depth;
                    if (rPrStart >= 0 && rPr.isEmpty() && reader.name() == QLatin1StringView("rPr"))
                        rPr = splicer.Raw(rPrStart, splicer.Offset());
                }
            }
            // The new run takes the place of the whole element, wrapper included. A value of
            // "Oslo" leaves one ordinary run showing Oslo.
            splicer.Replace(start, splicer.Offset(), WordRun(pre, rPr, ValueOf(values, field)));
            continue;
        }
        if (name != QLatin1StringView("r"))
            continue;
        const QString runPrefix = reader.prefix().toString();
        // Reads to the run's end tag, so the loop continues behind the run with its offsets and
        // properties known.
        const WordRunInfo run = ReadWordRun(splicer);
        if (run.fldChar == QLatin1StringView("begin")) {
            // Only an outermost begin clears the collected state. A begin inside an open field
            // just raises the depth, or the outer field's runs would be lost.
            if (fieldDepth == 0) {
                fieldRuns.clear();
                instruction.clear();
                resultRPr.clear();
                inResult = false;
                prefix = runPrefix;
            }
            ++fieldDepth;
        }
        if (fieldDepth == 0)
            continue;
        fieldRuns.push_back(run);
        // Word may split an instruction over several runs, so the parts are joined: " MERGE" and
        // "FIELD City " give a usable MERGEFIELD instruction. Text of nested fields and text after
        // the separator is left out.
        if (fieldDepth == 1 && !inResult)
            instruction += run.instruction;
        if (run.fldChar == QLatin1StringView("separate") && fieldDepth == 1) {
            inResult = true;
        } else if (inResult && fieldDepth == 1 && run.fldChar.isEmpty() && resultRPr.isEmpty()) {
            // The first shown run that has properties sets the look of the merged value, so the
            // letter keeps the formatting the field was displayed with.
            resultRPr = run.rPr;
        } else if (run.fldChar == QLatin1StringView("end")) {
            // An end at depth 2 or more closes a nested field and the outer one goes on. The outer
            // field is decided when the depth is back at 0.
            --fieldDepth;
            if (fieldDepth == 0) {
                const QString field = MergeFieldName(instruction);
                // Only a field whose runs lie side by side is replaced; anything else (a
                // field across paragraphs) stays as it was.
                bool adjacent = true;
                // Each gap between two neighbouring runs must be blank. A gap such as
                // "</w:p><w:p>" holds markup, and replacing across it would remove tags whose
                // partners lie outside the span.
                for (size_t i = 1; i < fieldRuns.size(); ++i)
                    adjacent = adjacent && splicer.Raw(fieldRuns[i - 1].end, fieldRuns[i].start).trimmed().isEmpty();
                if (!field.isEmpty() && adjacent) {
                    // A field without a formatted result falls back to the properties of its begin
                    // run.
                    const QString rPr = resultRPr.isEmpty() ? fieldRuns.front().rPr : resultRPr;
                    splicer.Replace(fieldRuns.front().start, fieldRuns.back().end, WordRun(prefix, rPr, ValueOf(values, field)));
                }
                fieldRuns.clear();
            }
        }
    }
    return splicer.Finish();
}

// ---- Whole documents ----

namespace {

bool IsMergedPart(DocumentKind kind, const QString& name)
{
    // In OpenDocument, page headers and footers are kept in styles.xml, so fields can stand there
    // as well as in the content.
    if (kind == DocumentKind::OpenDocumentText)
        return name == QLatin1StringView("content.xml") || name == QLatin1StringView("styles.xml");
    // The digits are optional: header.xml and footer2.xml match, word/footnotes.xml does not and
    // is left as it is.
    static const QRegularExpression wordParts(QStringLiteral(R"(^word/(document|header\d*|footer\d*)\.xml$)"));
    return wordParts.match(name).hasMatch();
}

} // namespace

std::optional<QByteArray> MergeDocument(const QByteArray& document, const QHash<QString, QString>& values)
{
    const DocumentKind kind = DetectDocumentKind(document);
    if (kind == DocumentKind::Unknown)
        return std::nullopt;
    auto entries = ReadZip(document);
    if (!entries)
        return std::nullopt;
    // The parts are changed in place, so the entries keep their order and those not merged are
    // written back with the data they had.
    for (ZipEntry& e : *entries) {
        if (!IsMergedPart(kind, e.name))
            continue;
        const auto merged =
            kind == DocumentKind::OpenDocumentText ? MergeOpenDocumentXml(e.data, values) : MergeWordXml(e.data, values);
        // One part that cannot be merged fails the whole document, so no letter goes out half
        // filled.
        if (!merged)
            return std::nullopt;
        e.data = *merged;
    }
    return WriteZip(*entries);
}

namespace {

const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");

// Where the letters go in a body part: the element holding them, its children, and where
// its content starts and ends.
struct BodyChild {
    QString ns;
    QString name;
    qint64 start = 0;
    // Stays 0 until the child's end tag is read.
    qint64 end = 0;
};
struct BodySpan {
    QString prefix; // the body element's namespace prefix
    // Both bounds stay at -1 until found, which the check at the end of FindBody relies on.
    qint64 contentStart = -1;
    qint64 contentEnd = -1;
    std::vector<BodyChild> children;
};

// The element `name` of `ns` (the first one) and its children; nothing when it is missing,
// empty in the short form, or the part is not well-formed.
std::optional<BodySpan> FindBody(const QString& xml, const QString& ns, QLatin1StringView name)
{
    CXmlSplicer splicer(xml);
    QXmlStreamReader& reader = splicer.Reader();
    BodySpan body;
    int depth = 0; // inside the body: 1 for its children
    while (!reader.atEnd()) {
        const auto token = splicer.Next();
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 0 && reader.namespaceUri() == ns && reader.name() == name) {
                body.prefix = reader.prefix().toString();
                body.contentStart = splicer.Offset();
                depth = 1;
                continue;
            }
            // Must come before the depth is raised: at 1 the element is a direct child of the
            // body, while deeper elements are just part of their child's span.
            if (depth == 1)
                body.children.push_back({reader.namespaceUri().toString(), reader.name().toString(), splicer.TokenStart(), 0});
            if (depth > 0)
                ++depth;
        } else if (token == QXmlStreamReader::EndElement && depth > 0) {
            // Lowered first, so 1 means that a direct child has just closed. That is the child
            // pushed last, as siblings cannot overlap, and 0 means the body itself has closed.
            --depth;
            if (depth == 1)
                body.children.back().end = splicer.Offset();
            if (depth == 0) {
                // The offset is behind the end tag, so searching back for "</" gives the place
                // where that tag starts, which is where the content ends.
                body.contentEnd = xml.lastIndexOf(QStringLiteral("</"), splicer.Offset() - 1);
                break;
            }
        }
    }
    // Also catches the short form: for <w:body/> the search finds no "</" inside it, so the end
    // lies before the start. There would be no place to put letters in.
    if (reader.hasError() || body.contentEnd < body.contentStart || body.contentStart < 0)
        return std::nullopt;
    return body;
}

// Declarations an OpenDocument text holds once, before its paragraphs.
bool IsOdfDeclaration(const BodyChild& child)
{
    static const QStringList names = {QStringLiteral("variable-decls"), QStringLiteral("sequence-decls"),
                                      QStringLiteral("user-field-decls"), QStringLiteral("dde-connection-decls"),
                                      QStringLiteral("tracked-changes")};
    return (child.ns == kTextNs && names.contains(child.name))
        || (child.ns == kOfficeNs && child.name == QLatin1StringView("forms"));
}

const QString kLetterBreakStyle = QStringLiteral("KestroLetterBreak");

// The OpenDocument content with the paragraph style that starts a letter on a new page.
std::optional<QString> WithLetterBreakStyle(const QString& xml)
{
    // The style declares the namespaces it uses itself, so it is valid whatever prefixes the
    // document has.
    const QString style = QStringLiteral("<style:style xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                                         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" style:name=\"")
        + kLetterBreakStyle
        + QStringLiteral("\" style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"page\"/></style:style>");
    CXmlSplicer splicer(xml);
    QXmlStreamReader& reader = splicer.Reader();
    while (!reader.atEnd()) {
        if (splicer.Next() != QXmlStreamReader::StartElement || reader.namespaceUri() != kOfficeNs)
            continue;
        const QString prefix = reader.prefix().toString();
        const qint64 start = splicer.TokenStart();
        const qint64 afterStart = splicer.Offset();
        if (reader.name() == QLatin1StringView("automatic-styles")) {
            // The style goes in right before the end tag, behind the styles already there. The
            // short form has no end tag: the offset does not move when it is skipped, and the
            // element is then written out in full around the style.
            splicer.SkipElement();
            if (splicer.Offset() == afterStart) // <office:automatic-styles/>
                splicer.Replace(start, afterStart,
                                u'<' + Prefixed(prefix, "automatic-styles") + u'>' + style + QStringLiteral("</")
                                    + Prefixed(prefix, "automatic-styles") + u'>');
            else
                splicer.Replace(xml.lastIndexOf(QStringLiteral("</"), splicer.Offset() - 1),
                                xml.lastIndexOf(QStringLiteral("</"), splicer.Offset() - 1), style);
            break;
        }
        if (reader.name() == QLatin1StringView("body")) {
            // No automatic styles yet: they come before the body.
            splicer.Replace(start, start,
                            u'<' + Prefixed(prefix, "automatic-styles") + u'>' + style + QStringLiteral("</")
                                + Prefixed(prefix, "automatic-styles") + u'>');
            break;
        }
    }
    // If neither element was met, nothing was replaced and the text comes back as it was.
    const auto out = splicer.Finish();
    if (!out)
        return std::nullopt;
    return QString::fromUtf8(*out);
}

} // namespace

MergedLetters MergeLetters(const QByteArray& document, const MergeData& data)
{
    MergedLetters out;
    // Used when no combined document can be made: it drops all partial results and lists each
    // record as failed, so the caller does not find a letter count without a document.
    const auto failAll = [&] {
        out.failed.clear();
        for (int i = 0; i < data.records.size(); ++i)
            out.failed << i;
        out.letters = 0;
        out.document.reset();
        return out;
    };
    const DocumentKind kind = DetectDocumentKind(document);
    auto entries = kind == DocumentKind::Unknown ? std::nullopt : ReadZip(document);
    if (!entries || data.records.isEmpty())
        return failAll();
    const bool odf = kind == DocumentKind::OpenDocumentText;
    const QString bodyPart = odf ? QStringLiteral("content.xml") : QStringLiteral("word/document.xml");
    const auto mergePart = [odf](const QByteArray& xml, const QHash<QString, QString>& values) {
        return odf ? MergeOpenDocumentXml(xml, values) : MergeWordXml(xml, values);
    };

    // The values every letter has alike.
    QHash<QString, QString> shared;
    // Headers, footers and styles exist once in the combined document, so they can show only
    // values that are the same in all letters. These two are taken from the first record; other
    // fields in those parts come out empty.
    for (const char* field : {"currentdate", "username"}) {
        const QString key = QLatin1StringView(field);
        if (data.names.contains(key, Qt::CaseInsensitive))
            shared.insert(key, data.Record(0).value(key));
    }

    // Points into the entries, so no entry may be added or removed until the new body has been
    // written through it.
    ZipEntry* body = nullptr;
    for (ZipEntry& e : *entries) {
        if (e.name == bodyPart) {
            body = &e;
        } else if (IsMergedPart(kind, e.name)) {
            const auto merged = mergePart(e.data, shared);
            if (!merged)
                return failAll();
            e.data = *merged;
        }
    }
    if (!body)
        return failAll();

    // Each letter's body, the first letter's part around them.
    QString frame;
    std::optional<BodySpan> frameBody;
    QString letters;
    const QString bodyNs = odf ? kTextNs : kWordNs;
    for (int i = 0; i < data.records.size(); ++i) {
        // Each record is merged into the same unfilled part. body->data must not change before the
        // loop is over, or later letters would find no fields left.
        const auto merged = mergePart(body->data, data.Record(i));
        const QString xml = merged ? QString::fromUtf8(*merged) : QString();
        const auto span = merged
            ? (odf ? FindBody(xml, kOfficeNs, QLatin1StringView("text")) : FindBody(xml, kWordNs, QLatin1StringView("body")))
            : std::nullopt;
        // A record that cannot be merged is noted by its index and the others go on.
        if (!span) {
            out.failed << i;
            continue;
        }
        // The first letter that worked, not always record 0. If record 0 fails and record 1
        // succeeds, record 1 supplies the frame and gets no page break before it.
        const bool first = !frameBody.has_value();
        // From the second letter on, an empty paragraph starts a new page. OpenDocument does it
        // through a style, which is added further down, and Word through a page break inside a
        // run.
        if (!first) {
            letters += odf
                ? QStringLiteral("<text:p xmlns:text=\"") + kTextNs + QStringLiteral("\" text:style-name=\"") + kLetterBreakStyle
                    + QStringLiteral("\"/>")
                : u'<' + Prefixed(span->prefix, "p") + QStringLiteral("><") + Prefixed(span->prefix, "r") + QStringLiteral("><")
                    + Prefixed(span->prefix, "br") + u' ' + Prefixed(span->prefix, "type") + QStringLiteral("=\"page\"/></")
                    + Prefixed(span->prefix, "r") + QStringLiteral("></") + Prefixed(span->prefix, "p") + u'>';
        }
        for (const BodyChild& child : span->children) {
            // The section properties close the body once; declarations stand once, first.
            if (!odf && child.ns == bodyNs && child.name == QLatin1StringView("sectPr"))
                continue;
            if (odf && !first && IsOdfDeclaration(child))
                continue;
            // Copied as raw text, so the letter keeps its own markup. The text between children is
            // not copied.
            letters += xml.mid(child.start, child.end - child.start);
        }
        if (first) {
            // The offsets in frameBody are valid for exactly this text, so the two are kept
            // together.
            frame = xml;
            frameBody = span;
        }
        ++out.letters;
    }
    if (!frameBody)
        return failAll();

    // Left out of the letters above and put back once, from the framing letter. In Word the body's
    // own section properties come after its last paragraph.
    QString sectPr;
    if (!odf) {
        for (const BodyChild& child : frameBody->children)
            if (child.ns == kWordNs && child.name == QLatin1StringView("sectPr"))
                sectPr = frame.mid(child.start, child.end - child.start);
    }
    // Everything before and after the framing letter's content stays, with all letters between.
    // The style must be added after this step: it goes in ahead of the body and would shift the
    // offsets used here.
    QString combined = frame.left(frameBody->contentStart) + letters + sectPr + frame.mid(frameBody->contentEnd);
    // A single letter has no break paragraph, so it does not need the style.
    if (odf && out.letters > 1) {
        const auto styled = WithLetterBreakStyle(combined);
        if (!styled)
            return failAll();
        combined = *styled;
    }
    // The last check on the joined text, which for Word has not been parsed as a whole before.
    if (!WellFormed(combined))
        return failAll();
    body->data = combined.toUtf8();
    out.document = WriteZip(*entries);
    if (!out.document)
        return failAll();
    return out;
}

QString DocumentPreviewText(const QByteArray& document, int maxChars)
{
    const DocumentKind kind = DetectDocumentKind(document);
    if (kind == DocumentKind::Unknown)
        return QString();
    const auto entries = ReadZip(document);
    if (!entries)
        return QString();
    const QString part =
        kind == DocumentKind::OpenDocumentText ? QStringLiteral("content.xml") : QStringLiteral("word/document.xml");
    const QString ns = kind == DocumentKind::OpenDocumentText ? kTextNs : kWordNs;
    for (const ZipEntry& e : *entries) {
        if (e.name != part)
            continue;
        QXmlStreamReader reader(e.data);
        QString text;
        // Text counts inside a paragraph of an OpenDocument, inside a text run of Word.
        int inText = 0;
        const QLatin1StringView textElement(kind == DocumentKind::OpenDocumentText ? "p" : "t");
        // Stops as soon as there is enough text, so a long document is not read to its end. Broken
        // XML ends the loop too, and the text found up to there is used.
        while (!reader.atEnd() && text.size() < maxChars) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement && reader.namespaceUri() == ns) {
                const auto name = reader.name();
                // Headings are elements of their own in OpenDocument and hold text like
                // paragraphs. The end tag below tests the same names, so the count returns to 0.
                if (name == textElement || name == QLatin1StringView("h"))
                    ++inText;
                else if (name == QLatin1StringView("tab"))
                    text += u'\t';
                else if (name == QLatin1StringView("br") || name == QLatin1StringView("line-break"))
                    text += u'\n';
                else if (name == QLatin1StringView("s"))
                    text += u' ';
            } else if (token == QXmlStreamReader::EndElement && reader.namespaceUri() == ns) {
                const auto name = reader.name();
                if (name == textElement || name == QLatin1StringView("h"))
                    --inText;
                // Tested apart from the text count, because in Word the text elements are counted
                // but it is the end of the paragraph that ends a line.
                if (name == QLatin1StringView("p") || name == QLatin1StringView("h"))
                    text += u'\n';
            } else if (token == QXmlStreamReader::Characters && inText > 0) {
                text += reader.text();
            }
        }
        // The last piece of text may run past the limit, so the text is cut. Trimming comes after
        // the cut and can make it shorter still.
        return text.left(maxChars).trimmed();
    }
    return QString();
}

QByteArray NewBlankDocument(DocumentKind kind)
{
    std::vector<ZipEntry> entries;
    if (kind == DocumentKind::OpenDocumentText) {
        // An OpenDocument package has its mimetype entry first and not compressed, so this entry
        // must stay ahead of the others. Its text is also what DetectDocumentKind looks for.
        entries.push_back({QStringLiteral("mimetype"), kOdfMimeType.toUtf8(), false});
        entries.push_back(
            {QStringLiteral("META-INF/manifest.xml"),
             QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                               "manifest:version=\"1.2\">"
                               "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
                               "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
                               "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                               "</manifest:manifest>"),
             true});
        // The body has a start and an end tag around one empty paragraph. FindBody needs this long
        // form to find a place for letters.
        entries.push_back(
            {QStringLiteral("content.xml"),
             QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
                               "<office:body><office:text><text:p/></office:text></office:body>"
                               "</office:document-content>"),
             true});
    } else if (kind == DocumentKind::WordXml) {
        entries.push_back(
            {QStringLiteral("[Content_Types].xml"),
             QByteArrayLiteral(
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                 "<Override PartName=\"/word/document.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                 "</Types>"),
             true});
        // Leads a reader of the package to the main part. The target must match the entry name
        // used below, which is also the name DetectDocumentKind and the merge look for.
        entries.push_back(
            {QStringLiteral("_rels/.rels"),
             QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                               "<Relationship Id=\"rId1\" "
                               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                               "Target=\"word/document.xml\"/></Relationships>"),
             true});
        entries.push_back(
            {QStringLiteral("word/document.xml"),
             QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                               "<w:body><w:p/></w:body></w:document>"),
             true});
    }
    // An unknown kind and a zip that could not be written both give an empty array, so callers
    // must test for that before storing the result.
    return entries.empty() ? QByteArray() : WriteZip(entries).value_or(QByteArray());
}
