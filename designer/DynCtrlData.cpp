/*
 * Keeps a control descriptor as one fixed-size byte block and reads or writes its numbers and
 * texts in place, so a block that is loaded and saved without changes comes out byte for byte the
 * same. SplitLayout cuts a layout field into such blocks and JoinLayout puts them together again.
 * Texts pass through EncodeCodePage and DecodeCodePage on their way in and out, one byte for each
 * UTF-16 unit.
 */
#include "DynCtrlData.h"

#include <QStringList>

namespace {

// Windows-1252 at 0x80..0x9F; the five unassigned bytes map to the same C1 code point so
// that every byte survives a round trip.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char EncodeChar(QChar c)
{
    const char16_t u = c.unicode();
    // Outside 0x80..0x9F a byte and its code point have the same value. Inside that range the
    // table is searched: the euro sign U+20AC stands at index 0 and so becomes 0x80.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == u)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QString DecodeCodePage(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += (b >= 0x80 && b <= 0x9F) ? QChar(kHighControls[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QByteArray EncodeCodePage(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += EncodeChar(c);
    return out;
}

CDynCtrlData::CDynCtrlData()
{
    SetVisible(true);
    SetFactoryVisible(true);
    SetValueType('C');
}

CDynCtrlData CDynCtrlData::FromBytes(const char* bytes)
{
    CDynCtrlData d;
    for (int i = 0; i < kSize; ++i)
        d.m_bytes[i] = static_cast<unsigned char>(bytes[i]);
    return d;
}

QByteArray CDynCtrlData::ToBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(m_bytes.data()), kSize);
}

qint32 CDynCtrlData::Get(int offset) const
{
    // Each byte is widened to unsigned before the shift, since a byte of 0x80 or more shifted by
    // 24 would not fit a signed int.
    const quint32 v = quint32(m_bytes[offset]) | (quint32(m_bytes[offset + 1]) << 8) | (quint32(m_bytes[offset + 2]) << 16)
        | (quint32(m_bytes[offset + 3]) << 24);
    return static_cast<qint32>(v);
}

void CDynCtrlData::Set(int offset, qint32 value)
{
    const auto v = static_cast<quint32>(value);
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

QString CDynCtrlData::GetText(int offset, int width) const
{
    int n = 0;
    while (n < width && m_bytes[offset + n] != 0)
        ++n;
    return DecodeCodePage(QByteArray(reinterpret_cast<const char*>(m_bytes.data() + offset), n));
}

void CDynCtrlData::SetText(int offset, int width, const QString& text)
{
    // A field of width 52 keeps at most 51 bytes of text. The loop then writes the whole field,
    // zeros after the text included, so that no remains of a longer old text make operator== see a
    // difference.
    const QByteArray bytes = EncodeCodePage(text).left(width - 1);
    for (int i = 0; i < width; ++i)
        m_bytes[offset + i] = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
}

std::vector<CDynCtrlData> SplitLayout(const QByteArray& field)
{
    std::vector<CDynCtrlData> out;
    const qsizetype count = field.size() / CDynCtrlData::kSize;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        out.push_back(CDynCtrlData::FromBytes(field.constData() + i * CDynCtrlData::kSize));
    return out;
}

QByteArray JoinLayout(const std::vector<CDynCtrlData>& descriptors)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(descriptors.size()) * CDynCtrlData::kSize);
    for (const CDynCtrlData& d : descriptors)
        out += d.ToBytes();
    return out;
}

QStringList SplitComboItems(const QString& items)
{
    QStringList out;
    qsizetype start = 0;
    for (;;) {
        // "A\r\nB\r\nC" gives "A" and "B": the first cut has lf = 2 and end = 1, the second starts
        // at 3. A line feed right at start yields an empty entry; a length of -1 would make mid()
        // return the whole rest.
        const qsizetype lf = items.indexOf(u'\n', start);
        if (lf < 0)
            break;
        // The character before the line feed is taken to be its carriage return.
        const qsizetype end = lf > start ? lf - 1 : start;
        out << items.mid(start, end - start);
        start = lf + 1;
    }
    return out;
}
