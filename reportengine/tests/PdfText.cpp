/*
 * Pulls the text out of a PDF's bytes, page by page. Objects are found by scanning for their
 * headers, not through the cross-reference table, and then followed by number: catalog to page
 * list, page to fonts and content. Each font's character map turns the hex codes of the content
 * stream into text, and each block between BT and ET becomes one string. Only the forms matched
 * here are read: generation 0 references, a flat page list and hex strings shown with Tj.
 */
#include "PdfText.h"

#include <QHash>
#include <QRegularExpression>
#include <QtEndian>

namespace {

struct PdfObject {
    // For an object without a stream this holds its whole body, up to endobj.
    QByteArray dict;
    QByteArray stream;
};

QHash<int, PdfObject> ReadObjects(const QByteArray& pdf)
{
    QHash<int, PdfObject> objects;
    static const QRegularExpression start(QStringLiteral("(?:^|\\n)(\\d+) 0 obj"));
    // Offsets matched in the text are used as offsets into the bytes below, so the two must stay
    // the same length; a UTF-8 decoding could shift them after binary data.
    const QString text = QString::fromLatin1(pdf); // one character per byte
    auto it = start.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int id = m.captured(1).toInt();
        const qsizetype body = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endobj", body);
        const qsizetype streamAt = pdf.indexOf("stream", body);
        PdfObject object;
        // A stream keyword beyond this object's endobj belongs to a later object.
        if (streamAt >= 0 && (end < 0 || streamAt < end)) {
            object.dict = pdf.mid(body, streamAt - body);
            // The 6 is the length of the keyword. The line end after it is not data: left in, it
            // would stand before the zlib header and the stream would not inflate.
            qsizetype data = streamAt + 6;
            if (pdf.mid(data, 2) == "\r\n")
                data += 2;
            else if (pdf.at(data) == '\n')
                ++data;
            const qsizetype dataEnd = pdf.indexOf("endstream", data);
            object.stream = pdf.mid(data, dataEnd - data);
        } else {
            object.dict = pdf.mid(body, end - body);
        }
        objects.insert(id, object);
    }
    return objects;
}

QByteArray StreamOf(const PdfObject& object)
{
    if (!object.dict.contains("/FlateDecode"))
        return object.stream;
    // qUncompress wants the expected size in four big-endian bytes before the zlib data. The true
    // size is not known here, so a guess is given, 1824 for a stream of 100 bytes; Qt enlarges its
    // buffer when the guess is too low.
    QByteArray framed(4, '\0');
    qToBigEndian<quint32>(quint32(object.stream.size() * 8 + 1024), framed.data());
    return qUncompress(framed + object.stream);
}

// Gives -1 when the key is missing or its value is not a single reference, an array for instance.
// No object is stored under that number, so looking it up with value() yields an empty object.
int Reference(const QByteArray& dict, const char* key)
{
    static const QRegularExpression ref(QStringLiteral("^\\s*(\\d+) 0 R"));
    const qsizetype at = dict.indexOf(key);
    if (at < 0)
        return -1;
    const QRegularExpressionMatch m = ref.match(QString::fromLatin1(dict.mid(at + qstrlen(key))));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QList<int> References(const QByteArray& text)
{
    QList<int> ids;
    static const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
    auto it = ref.globalMatch(QString::fromLatin1(text));
    while (it.hasNext())
        ids << it.next().captured(1).toInt();
    return ids;
}

// Four digits make one UTF-16 unit, so 00480069 reads as Hi; a shorter rest is dropped.
QString HexToText(const QString& hex)
{
    QString text;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        text += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return text;
}

QHash<uint, QString> ReadCMap(const QByteArray& cmap)
{
    QHash<uint, QString> map;
    const QString text = QString::fromLatin1(cmap);
    static const QRegularExpression sections(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>|\\[|\\]"));
    auto it = sections.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch section = it.next();
        QStringList tokens;
        auto t = hex.globalMatch(section.captured(2));
        while (t.hasNext()) {
            const QRegularExpressionMatch m = t.next();
            tokens << (m.captured(1).isEmpty() ? m.captured(0) : m.captured(1));
        }
        if (section.captured(1) == QStringLiteral("bfchar")) {
            for (qsizetype i = 0; i + 1 < tokens.size(); i += 2)
                map.insert(tokens[i].toUInt(nullptr, 16), HexToText(tokens[i + 1]));
            continue;
        }
        for (qsizetype i = 0; i + 2 < tokens.size();) {
            const uint from = tokens[i].toUInt(nullptr, 16);
            const uint to = tokens[i + 1].toUInt(nullptr, 16);
            if (tokens[i + 2] == QStringLiteral("[")) {
                // The array form gives each code its own text: 0003 0005 [0041 0042 0043] maps 3,
                // 4 and 5 to A, B and C. Whatever is left before the closing bracket is then
                // skipped, so that i lands on the next range.
                qsizetype k = i + 3;
                for (uint code = from; code <= to && k < tokens.size() && tokens[k] != QStringLiteral("]"); ++code, ++k)
                    map.insert(code, HexToText(tokens[k]));
                while (k < tokens.size() && tokens[k] != QStringLiteral("]"))
                    ++k;
                i = k + 1;
            } else {
                const QString first = HexToText(tokens[i + 2]);
                // The single form counts up from the first character: 0010 0012 0041 maps 10, 11
                // and 12 hex to A, B and C.
                for (uint code = from; code <= to; ++code)
                    map.insert(code, QString(QChar(char16_t(first.at(0).unicode() + (code - from)))));
                i += 3;
            }
        }
    }
    return map;
}

} // namespace

QList<QStringList> PdfPageTexts(const QByteArray& pdf)
{
    const QHash<int, PdfObject> objects = ReadObjects(pdf);
    int pagesId = -1;
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->dict.contains("/Type /Catalog"))
            pagesId = Reference(it->dict, "/Pages");
    QList<QStringList> pages;
    if (!objects.contains(pagesId))
        return pages;
    const QByteArray pagesDict = objects[pagesId].dict;
    const qsizetype kids = pagesDict.indexOf("/Kids");
    const QList<int> pageIds = References(pagesDict.mid(kids, pagesDict.indexOf(']', kids) - kids));

    QHash<int, QHash<uint, QString>> cmaps; // by font object
    static const QRegularExpression fontEntry(QStringLiteral("/(\\w+)\\s+(\\d+) 0 R"));
    static const QRegularExpression op(QStringLiteral("/(\\w+)\\s+[\\d.]+\\s+Tf|<([0-9A-Fa-f]*)>\\s*Tj|\\bBT\\b|\\bET\\b"));
    for (int pageId : pageIds) {
        const PdfObject& page = objects[pageId];
        const int resourcesId = Reference(page.dict, "/Resources");
        const QByteArray resources = objects.value(resourcesId).dict;
        const qsizetype fontsAt = resources.indexOf("/Font");
        QHash<QString, int> fonts;
        if (fontsAt >= 0) {
            const QByteArray fontDict = resources.mid(fontsAt + 5, resources.indexOf(">>", fontsAt) - fontsAt - 5);
            auto f = fontEntry.globalMatch(QString::fromLatin1(fontDict));
            while (f.hasNext()) {
                const QRegularExpressionMatch m = f.next();
                fonts.insert(m.captured(1), m.captured(2).toInt());
            }
        }
        const QString content = QString::fromLatin1(StreamOf(objects.value(Reference(page.dict, "/Contents"))));
        QStringList texts;
        QString current;
        // Until a font is chosen, codes add nothing to the text, and neither does a code the
        // font's map lacks.
        const QHash<uint, QString>* cmap = nullptr;
        auto o = op.globalMatch(content);
        while (o.hasNext()) {
            const QRegularExpressionMatch m = o.next();
            if (!m.captured(1).isEmpty()) {
                const int fontId = fonts.value(m.captured(1), -1);
                if (!cmaps.contains(fontId))
                    cmaps.insert(fontId, ReadCMap(StreamOf(objects.value(Reference(objects.value(fontId).dict, "/ToUnicode")))));
                // An insert may move the entries, so the pointer is taken afresh at each font
                // choice, the only place that inserts.
                cmap = &cmaps[fontId];
            } else if (m.captured(0).startsWith(u'<')) {
                const QString hex = m.captured(2);
                for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
                    QString piece = cmap ? cmap->value(hex.mid(i, 4).toUInt(nullptr, 16)) : QString();
                    // The space glyph is mapped to the tab, which shares it.
                    piece.replace(u'\t', u' ');
                    current += piece;
                }
            } else if (m.captured(0) == QStringLiteral("ET")) {
                // A block that showed no text still adds an empty string, so positions in the list
                // follow the blocks.
                texts << current;
                current.clear();
            } else {
                current.clear();
            }
        }
        pages << texts;
    }
    return pages;
}
