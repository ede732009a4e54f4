#include "DictEntry.h"

#include "quillo/QuilloLogging.h"

#include <QByteArray>
#include <QIODevice>
#include <QRegularExpression>

#include <climits>

namespace {

// One read of at most kReadLength bytes, up to and including a line end; a carriage
// return before a line feed is read as part of the line end. Empty at the end of the file.
QByteArray DictReadPiece(QIODevice& file)
{
    QByteArray piece;
    char c = 0;
    while (piece.size() < CDictEntry::kReadLength && file.getChar(&c)) {
        if (c == '\r') {
            char next = 0;
            if (file.peek(&next, 1) == 1 && next == '\n')
                continue;
        }
        piece.append(c);
        if (c == '\n')
            break;
    }
    return piece;
}

inline int DictCode(char c)
{
    return static_cast<unsigned char>(c);
}

// The field that begins at `pos`: its first character always belongs to it, its separator
// is looked for from the second on. Moves `pos` past the separator; a field without one
// runs to the line's end and leaves nothing for the fields after it.
QByteArray DictTakeField(const QByteArray& line, qsizetype& pos, char separator)
{
    if (pos >= line.size())
        return {};
    const qsizetype end = line.indexOf(separator, pos + 1);
    if (end < 0) {
        QByteArray field = line.mid(pos);
        pos = line.size();
        return field;
    }
    QByteArray field = line.mid(pos, end - pos);
    pos = end + 1;
    return field;
}

} // namespace

bool IsDictionaryName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\[[A-Za-z0-9_][A-Za-z0-9_ \\-]*\\]$"));
    return pattern.match(name).hasMatch();
}

int DictionaryNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // A number too long for an order is held at the largest order there is.
        if (value > INT_MAX) {
            value = INT_MAX;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

int CDictEntry::ReadLine(QIODevice& file)
{
    QByteArray line = DictReadPiece(file);
    while (!line.isEmpty() && DictCode(line.back()) < 30)
        line.chop(1);
    if (line.isEmpty() || DictCode(line[0]) >= 128)
        return EndOfDictionary;
    if (line[0] == '#' || DictCode(line[0]) == 30)
        return Skipped;
    // Any other control character first (a tab, say) ends the dictionary too.
    if (DictCode(line[0]) < 30)
        return EndOfDictionary;

    CDictEntry entry;
    entry.m_nType = line[0] == 'N' ? 0 : line[0] == 'D' ? 2 : 1;
    const char kind = line.size() > 2 ? line[2] : ' ';
    entry.m_nKind = kind == 'F' ? 2 : kind == 'P' ? 1 : 0;
    qsizetype pos = 4;
    entry.m_nOrder = DictionaryNumber(QString::fromLatin1(DictTakeField(line, pos, '.')));
    entry.m_strTrueText = QString::fromLatin1(DictTakeField(line, pos, '/'));
    entry.m_strFalseText = QString::fromLatin1(DictTakeField(line, pos, '.'));
    entry.m_strGroupKey = QString::fromLatin1(DictTakeField(line, pos, '.'));
    entry.m_strGroupCaption = QString::fromLatin1(DictTakeField(line, pos, '.'));
    entry.m_strTable = QString::fromLatin1(DictTakeField(line, pos, '.'));
    entry.m_strColumn = QString::fromLatin1(DictTakeField(line, pos, '.'));
    if (pos < line.size()) {
        // The caption ends before the first character, after its first, of code 30 or
        // less or 128 or more.
        qsizetype end = pos + 1;
        while (end < line.size() && DictCode(line[end]) > 30 && DictCode(line[end]) < 128)
            ++end;
        entry.m_strCaption = QString::fromLatin1(line.mid(pos, end - pos));
    }
    if (!IsDictionaryName(entry.m_strTable) || !IsDictionaryName(entry.m_strColumn)) {
        qCWarning(lcQuillo).noquote() << "A field dictionary line was left out: its table or column is no bracketed name:"
                                      << QString::fromLatin1(line.left(60));
        return Skipped;
    }
    *this = entry;
    return FieldLine;
}
