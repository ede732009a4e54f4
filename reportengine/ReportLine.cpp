#include "ReportLine.h"

#include "BaseView.h"
#include "ReportCriteria.h"
#include "ReportFormat.h"
#include "ReportWriter.h"

#include "platform/db/RowReader.h"

#include <charconv>

namespace {

bool IsAscii(const char* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

void AppendUtf8(const char* p, qsizetype n, QString& out)
{
    // Pure ASCII, by far the common case, skips the decoder and any string of its own.
    if (IsAscii(p, n))
        out.append(QLatin1StringView(p, n));
    else
        out.append(QString::fromUtf8(p, n));
}

} // namespace

// ---- CReportRow ----------------------------------------------------------------------------

QString CReportRow::Text(int column) const
{
    QString out;
    if (!m_reader.IsNull(column))
        m_reader.Text(column, out);
    return out;
}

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
    if (m_reader.IsNull(column))
        return true;
    m_reader.Text(column, m_scratch);
    return m_scratch.isEmpty();
}

void CReportRow::Read(int column, QString& out) const
{
    if (m_reader.IsNull(column))
        out.clear();
    else
        m_reader.Text(column, out);
}

void CReportRow::AppendText(int column, QString& out) const
{
    const char* p = nullptr;
    qsizetype n = 0;
    if (m_reader.RawText(column, &p, &n)) {
        AppendUtf8(p, n, out);
        return;
    }
    if (m_reader.IsNull(column))
        return;
    m_reader.Text(column, m_scratch);
    out.append(m_scratch);
}

void CReportRow::AppendDate(int column, QString& out) const
{
    const char* p = nullptr;
    qsizetype n = 0;
    if (m_reader.RawText(column, &p, &n) && n >= 10 && IsAscii(p, 10)) {
        const char cell[] = {p[8], p[9], '/', p[5], p[6], '/', p[0], p[1], p[2], p[3]};
        out.append(QLatin1StringView(cell, sizeof cell));
        return;
    }
    if (!m_reader.IsNull(column))
        out.append(ReportDateCell(Text(column)));
}

// ---- CReportLine ---------------------------------------------------------------------------

CReportLine::CReportLine(CReportWriter& writer, int height) : m_writer(writer), m_text(writer.Buffer()), m_height(height) {}

CReportLine::~CReportLine()
{
    m_text.append(ReportFormat::kLineFeed);
    m_writer.AddHeight(m_height);
}

CReportLine& CReportLine::Date(const CReportRow& q, int column)
{
    q.AppendDate(column, m_text);
    return EndCell();
}

CReportLine& CReportLine::Money(double value)
{
    return Right().Cell(CBaseView::FormatMoney(value, m_writer.IsExporting()));
}

CReportLine& CReportLine::Name(const CReportRow& q, int surname, int firstname)
{
    return Part(q, surname).Part(u",").Part(q, firstname).EndCell();
}

CReportLine& CReportLine::Employee(const CReportRow& q, int id, int surname, int firstname, bool repeat)
{
    Repeat(repeat).Number(q.Int(id));
    return Repeat(repeat).Name(q, surname, firstname);
}

CReportLine& CReportLine::Code(const QString& code, const QHash<QString, QString>& descriptions)
{
    if (!code.isEmpty())
        Part(code).Part(u" - ").Part(descriptions.value(code));
    return EndCell();
}

CReportLine& CReportLine::NoCut()
{
    m_text.append(ReportFormat::kNoCut);
    return *this;
}

CReportLine& CReportLine::Right()
{
    m_text.append(ReportFormat::kRightAlign);
    return *this;
}

CReportLine& CReportLine::Repeat(bool repeat)
{
    if (repeat)
        m_text.append(ReportFormat::kRepeatMarker);
    return *this;
}

CReportLine& CReportLine::Part(const CReportRow& q, int column)
{
    q.AppendText(column, m_text);
    return *this;
}

CReportLine& CReportLine::Part(QStringView text)
{
    m_text.append(text);
    return *this;
}

CReportLine& CReportLine::Part(qint64 number)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    m_text.append(QLatin1StringView(buffer, end - buffer));
    return *this;
}

CReportLine& CReportLine::EndCell()
{
    m_text.append(ReportFormat::kCellSeparator);
    return *this;
}
