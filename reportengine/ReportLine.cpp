/*
 * Copies query values into report lines with few string allocations. CReportRow reads columns from
 * the driver, raw where it can; CReportLine gathers cells in a fixed buffer, hands it to the
 * writer when the next piece does not fit, and writes the rest when it is destroyed. Text is
 * copied and checked in one pass, and only text that fails the check, or is too long for the
 * buffer, takes the slower route. Since characters wait in the buffer, a line must be gone before
 * anything else is written to the same writer, or the order of the text breaks.
 */
#include "ReportLine.h"

#include "BaseView.h"
#include "ReportCriteria.h"
#include "ReportFormat.h"
#include "ReportWriter.h"

#include "platform/db/RowReader.h"

#include <algorithm>
#include <charconv>

// ---- CReportRow ----------------------------------------------------------------------------

QString CReportRow::Text(int column) const
{
    QString out;
    if (!m_reader.IsNull(column))
        m_reader.Text(column, out);
    return out;
}

// NULL reads as 0, so a caller that must tell it from a stored 0 needs another test; Bool, built
// on this, gives false for NULL.
qint64 CReportRow::Int(int column) const
{
    return m_reader.IsNull(column) ? 0 : m_reader.Int64(column);
}

double CReportRow::Double(int column) const
{
    return m_reader.IsNull(column) ? 0.0 : m_reader.Double(column);
}

bool CReportRow::IsEmpty(int column) const
{
    const char* p = nullptr;
    qsizetype n = 0;
    if (m_reader.RawText(column, &p, &n))
        return n == 0;
    // NULL also comes here: Raw text is refused for it, Read clears the scratch string, and the
    // answer is true.
    return Scratch(column).isEmpty();
}

void CReportRow::Read(int column, QString& out) const
{
    // Cleared explicitly because callers reuse `out` from row to row; otherwise a NULL would show
    // the previous row's text.
    if (m_reader.IsNull(column))
        out.clear();
    else
        m_reader.Text(column, out);
}

bool CReportRow::Raw(int column, const char** text, qsizetype* length) const
{
    return m_reader.RawText(column, text, length);
}

// ---- CReportLine ---------------------------------------------------------------------------

namespace {

// The ASCII characters that end a line or a page (CleanReportCell replaces them).
bool IsAsciiLineEnd(unsigned char c)
{
    return c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

CReportLine::CReportLine(CReportWriter& writer, int height, QStringView start) : m_writer(writer), m_height(height)
{
    PutText(start);
}

// The line feed goes through Put, which makes room if the buffer is just full. The height is added
// only now, so the writer does not count a line still being written.
CReportLine::~CReportLine()
{
    Put(u'\n');
    Flush();
    m_writer.AddHeight(m_height);
}

void CReportLine::Flush()
{
    m_writer.Append(QStringView(m_buffer, m_used));
    m_used = 0;
}

// With 500 characters held, a request for 20 exceeds the 12 left, so the buffer is flushed and the
// answer is true. A request for 600 also flushes but answers false; the caller may then append
// straight to the writer, as everything earlier is already there.
bool CReportLine::Reserve(qsizetype length)
{
    if (length > kCapacity - m_used)
        Flush();
    return length <= kCapacity;
}

void CReportLine::PutLatin1(const char* text, qsizetype length)
{
    if (!Reserve(length)) {
        m_writer.Append(QLatin1StringView(text, length));
        return;
    }
    // The cast keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes U+00E9, not U+FFE9.
    for (qsizetype i = 0; i < length; ++i)
        m_buffer[m_used + i] = static_cast<unsigned char>(text[i]);
    m_used += int(length);
}

void CReportLine::PutUtf8(const char* text, qsizetype length)
{
    if (Reserve(length)) {
        // Pure ASCII without a separator or line end, by far the common case, is copied as
        // it is; anything else is decoded and cleaned.
        bool plain = true;
        // Characters are written past m_used, which moves on only if the whole text proves plain.
        // After a failed check they are simply overwritten by the decoded text.
        for (qsizetype i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            plain = plain && c < 0x80 && c != '|' && !IsAsciiLineEnd(c);
            m_buffer[m_used + i] = c;
        }
        if (plain) {
            m_used += int(length);
            return;
        }
    }
    Part(QString::fromUtf8(text, length));
}

CReportLine& CReportLine::Date(const CReportRow& q, int column)
{
    const char* p = nullptr;
    qsizetype n = 0;
    const auto plain = [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '|' && !IsAsciiLineEnd(c); };
    // Only the first ten bytes are looked at, so a time after the date is ignored: "2024-03-15
    // 00:00:00" becomes "15/03/2024". NULL, shorter text and text with unusual bytes go through
    // ReportDateCell instead.
    if (q.Raw(column, &p, &n) && n >= 10 && std::all_of(p, p + 10, plain)) {
        // The stored "no date" is no date, as every other reader of a date gives it.
        if (std::equal(p, p + 10, "1899-12-30"))
            return EndCell();
        const char cell[] = {p[8], p[9], '/', p[5], p[6], '/', p[0], p[1], p[2], p[3]};
        // The array has no terminating NUL, so its size is exactly the ten characters of the cell.
        PutLatin1(cell, sizeof cell);
    } else {
        Part(ReportDateCell(q.Text(column)));
    }
    return EndCell();
}

CReportLine& CReportLine::Money(double value)
{
    return Right().Cell(CBaseView::FormatMoney(value, m_writer.IsExporting()));
}

CReportLine& CReportLine::Name(const CReportRow& q, int surname, int firstname)
{
    // The comma is written whatever the columns hold, so two empty names still give a cell of ",".
    return Part(q, surname).Put(u',').Part(q, firstname).EndCell();
}

CReportLine& CReportLine::Employee(const CReportRow& q, int id, int surname, int firstname, bool repeat)
{
    // The repeat marker comes before the right-align mark that Number adds. It is asked for again
    // before the name because a mark holds for one cell only.
    Repeat(repeat).Number(q.Int(id));
    return Repeat(repeat).Name(q, surname, firstname);
}

CReportLine& CReportLine::Code(const QString& code, const QHash<QString, QString>& descriptions)
{
    if (code.isEmpty())
        return EndCell();
    // Found without copying the description: a row costs no reference count taken and given back.
    const auto it = descriptions.constFind(code);
    return Code(code, it != descriptions.constEnd() ? &*it : nullptr);
}

CReportLine& CReportLine::Code(const QString& code, const QString* description)
{
    // A code without a description keeps the dash: "A1" gives "A1 - ".
    if (!code.isEmpty()) {
        Part(code).Part(u" - ");
        if (description)
            Part(*description);
    }
    return EndCell();
}

CReportLine& CReportLine::Right()
{
    return Put(ReportFormat::kRightAlign.unicode());
}

CReportLine& CReportLine::Repeat(bool repeat)
{
    return repeat ? Put(ReportFormat::kRepeatMarker.unicode()) : *this;
}

CReportLine& CReportLine::NoCut()
{
    return Put(ReportFormat::kNoCut.unicode());
}

CReportLine& CReportLine::Part(const CReportRow& q, int column)
{
    const char* p = nullptr;
    qsizetype n = 0;
    if (q.Raw(column, &p, &n))
        PutUtf8(p, n);
    else
        Part(q.Scratch(column));
    return *this;
}

CReportLine& CReportLine::Part(QStringView text)
{
    // Text with nothing to clean, by far the common case, is checked as it is copied: one
    // pass over it instead of two.
    if (!text.startsWith(ReportFormat::kRepeatMarker) && Reserve(text.size())) {
        const char16_t* in = text.utf16();
        char16_t* out = m_buffer + m_used;
        bool plain = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = in[i];
            // Below a blank only NUL and the line ends need cleaning; above it, the separator
            // and the other line ends.
            plain = plain
                && (c >= 0x20 ? c != ReportFormat::kCellSeparator.unicode() && c != 0x85 && c != 0x2028 && c != 0x2029
                              : c != 0 && !IsAsciiLineEnd(static_cast<unsigned char>(c)));
            out[i] = c;
        }
        // As in PutUtf8, a copy that fails the check is left uncounted, and the text is written
        // again below.
        if (plain) {
            m_used += int(text.size());
            return *this;
        }
    }
    // Text longer than the buffer arrives here unchecked, so it is tested first and a cleaned copy
    // is made only if needed.
    if (NeedsCleaning(text))
        PutText(CleanReportCell(text));
    else
        PutText(text);
    return *this;
}

void CReportLine::PutText(QStringView text)
{
    if (Reserve(text.size())) {
        std::copy(text.utf16(), text.utf16() + text.size(), m_buffer + m_used);
        m_used += int(text.size());
    } else {
        // Reserve has already flushed the buffer, so this text lands after the earlier cells.
        m_writer.Append(text);
    }
}

CReportLine& CReportLine::Part(qint64 number)
{
    // The longest value, -9223372036854775808, has 20 characters, so the conversion cannot run out
    // of room. No NUL is written; the length comes from the end pointer.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    PutLatin1(buffer, end - buffer);
    return *this;
}
