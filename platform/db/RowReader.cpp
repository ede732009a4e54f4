#include "RowReader.h"

#include "SqlDialect.h"

#include <charconv>
#include <cstring>

ParamKind KindOfParam(const QVariant& value)
{
    if (value.isNull())
        return ParamKind::Null;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ParamKind::Whole;
    case QMetaType::Double:
    case QMetaType::Float:
        return ParamKind::Fraction;
    case QMetaType::QByteArray:
        return ParamKind::Bytes;
    default:
        return ParamKind::Text;
    }
}

namespace RowText {

void Decode(const char* p, qsizetype n, QString& out)
{
    // Eight bytes at a time: a text is ASCII when no byte has its top bit set.
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        memcpy(&word, p + i, sizeof word);
        if (word & 0x8080808080808080ull)
            break;
    }
    for (; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80) {
            out = QString::fromUtf8(p, n);
            return;
        }
    }
    // A buffer another string still shares (a value already handed on) is left to it: a
    // new one of the text's size is taken, instead of a copy of the old text made only to
    // be overwritten (or a buffer with room to grow that a value read never uses).
    if (!out.isDetached())
        out = QString(n, Qt::Uninitialized);
    else
        out.resize(n);
    QChar* d = out.data();
    for (qsizetype i = 0; i < n; ++i)
        d[i] = QLatin1Char(p[i]);
}

void Date(const char* p, qsizetype n, QString& out)
{
    if (n == 10 && p[4] == '-' && p[7] == '-') {
        // A plain stored date: held with its midnight time, and the zero date as empty.
        if (qstrncmp(p, "1899-12-30", 10) == 0) {
            out.clear();
            return;
        }
        static const char kMidnight[] = " 00:00:00";
        out.resize(19);
        QChar* d = out.data();
        for (int i = 0; i < 10; ++i)
            d[i] = QLatin1Char(p[i]);
        for (int i = 0; i < 9; ++i)
            d[10 + i] = QLatin1Char(kMidnight[i]);
        return;
    }
    QString text;
    if (p)
        Decode(p, n, text);
    out = DbDate::ToMember(text);
}

qint64 ToInt64(const char* p, qsizetype n)
{
    if (!p || n == 0)
        return 0;
    if (n == 1 && (p[0] == 't' || p[0] == 'f'))
        return p[0] == 't' ? 1 : 0;
    qint64 v = 0;
    const auto r = std::from_chars(p, p + n, v);
    if (r.ec == std::errc() && r.ptr == p + n)
        return v;
    // A number with a fraction where a whole one is bound: its whole part, as the generic path gives.
    return static_cast<qint64>(ToDouble(p, n));
}

double ToDouble(const char* p, qsizetype n)
{
    if (!p || n == 0)
        return 0;
    if (n == 1 && (p[0] == 't' || p[0] == 'f'))
        return p[0] == 't' ? 1 : 0;
    double v = 0;
    std::from_chars(p, p + n, v);
    return v;
}

} // namespace RowText
