#pragma once
// What the staff reports bench's bare writers share: what a bare writer knows of a report
// before the clock starts (its kind, its fixed lines, its statements' roles), the bare text
// buffer and its save, running a report's statements through a writer, and the pieces of a
// report line (cells cleaned as the reports clean them, dates, numbers, wrapped text). The
// bare writers of the single reports are in BareStaffReportsA.h, B.h and C.h and in the bench.

#include "BareRows.h"

#include "reportengine/ReportFormat.h"

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QFile>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// What a bare writer knows of a report before the clock starts: the lines the report
// writes before its first data line (titles, criteria, captions: fixed text the bare copies),
// how its rows become lines and, for a report over a range of days, the range.
enum class BareKind {
    Cells,       // each value of each row a cell, each row a line
    HolidayDays, // the holiday list by date: a line for each working day of each holiday
    Attendance,  // the employee attendance report: each employee's items merged by date, then totals
    Details,     // the employee details report: each employee's sections
    // The staff reports of BareStaffReportsA.h, each its report's lines.
    Benefits,
    CompanyCar,
    EmergencyContacts,
    LengthOfService,
    NotesList,
    PhoneList,

    // The writers of BareStaffReportsB.h.
    Leavers,       // the leaver analysis: a line for each leaver
    LeaverSummary, // the leaver analysis summary: the counts by reason, the empty ones merged, the total
    PhoneDeptLoc,  // the phone list by department: the codes' descriptions, then a line for each employee
    Employment,    // the employment details: the pay in force, then each employee's latest post
    JobDetails,    // the job details: the pay rows, then each job row with the pay in force
    PayDetails,    // the pay details: the jobs, then each pay row with the job in force
    // The absence analysis, the absence summary and the summary by reason at the company level,
    // the open ended absences, the holiday list by employee (BareStaffReportsC.h).
    AbsenceAnalysis,
    AbsenceSummary,
    AbsenceSummaryReason,
    OpenEndedAbsences,
    HolidayEmployees,
};
// What each statement a bare writer runs reads, known from the statement's text.
enum class BareRole {
    Other, // read through, nothing written
    AttendanceItems,
    Managers,
    Jobs,
    Pays,
    Benefits2,
    Appraisal,
    Absence,
    CarHistory,
    Disciplinary,
    Grievance,
    Notes,
    Training,
    Qualifications,
    Documents,
    HolidayYears,
    Holidays,
    Employees,
};
struct BareShape {
    BareKind kind = BareKind::Cells;
    QString header;
    QDate first, last;
    // For the reports written employee by employee: the title lines, the criteria printed
    // on the first page, the captions line (with its line feed) and each statement's role.
    QString titles, echo, captions;
    std::vector<BareRole> roles;
};

// Saves a report text as the report file is saved (UTF-8, a piece at a time, into a new file
// put in the old one's place, the old one removed first); gives its length. Truncating the old
// file in place instead made the file system write its blocks out there and then, which cost
// the bare side milliseconds the report's own save never pays.
qsizetype SaveBareText(const QString& text, const QString& path)
{
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        constexpr qsizetype kPiece = 1 << 15;
        for (qsizetype at = 0; at < text.size();) {
            qsizetype n = std::min(kPiece, text.size() - at);
            if (at + n < text.size() && text[at + n - 1].isHighSurrogate())
                --n;
            file.write(QStringView(text).sliced(at, n).toUtf8());
            at += n;
        }
        file.close();
        QFile::remove(path);
        QFile::rename(part, path);
    }
    return text.size();
}

// The bare writers' text: like the report view's, it keeps its room from one round to the
// next, so that neither side pays for new memory in a later round.
QString& BareBuffer(const QString& header)
{
    static QString text;
    text.resize(0);
    text.append(header);
    return text;
}

// Appends a value as text: ASCII as it is, anything else decoded from UTF-8.
void AppendUtf8(QString& text, const char* p, qsizetype n)
{
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i)
        ascii = static_cast<unsigned char>(p[i]) < 0x80;
    if (ascii)
        text.append(QLatin1StringView(p, n));
    else
        text.append(QString::fromUtf8(p, n));
}

// The bare writer: each value as a cell of one text, as a report writes it.
class BareText {
public:
    explicit BareText(const BareShape& shape) : m_text(BareBuffer(shape.header)) { }
    void BeginRow() { m_text.append(QLatin1StringView("#L#")); }
    void EndRow() { m_text.append(u'\n'); }
    void Text(const char* p, qsizetype n)
    {
        if (IsStoredDate(p, n)) {
            const char cell[] = {p[8], p[9], '/', p[5], p[6], '/', p[0], p[1], p[2], p[3], '|'};
            m_text.append(QLatin1StringView(cell, sizeof cell));
            return;
        }
        AppendUtf8(m_text, p, n);
        m_text.append(u'|');
    }
    void Whole(qint64 value)
    {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        *end = '|';
        m_text.append(QLatin1StringView(buffer, end + 1 - buffer));
    }
    void Fraction(double value)
    {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, 2).ptr;
        *end = '|';
        m_text.append(QLatin1StringView(buffer, end + 1 - buffer));
    }
    void Null() { m_text.append(u'|'); }
    qsizetype Save(const QString& path) const { return SaveBareText(m_text, path); }

private:
    static bool IsStoredDate(const char* p, qsizetype n)
    {
        return n >= 10 && p[4] == '-' && p[7] == '-' && p[0] >= '0' && p[0] <= '9';
    }
    QString& m_text;
};

// The bare holiday list by date: the rows (employee id, surname, first name, start, end)
// kept as the days of the range each covers, then a line for each working day of each, day
// by day, the holidays of a day in the order read; a day's first line shows the date, the
// others repeat it.
class BareHolidayDays {
public:
    explicit BareHolidayDays(const BareShape& shape) : m_shape(shape) { }
    void BeginRow()
    {
        m_column = 0;
        m_row = Holiday();
        m_valid = true;
    }
    void Text(const char* p, qsizetype n)
    {
        switch (m_column++) {
        case 0:
            m_row.empid = RowText::ToInt64(p, n);
            break;
        case 1:
            AppendUtf8(m_row.name, p, n);
            break;
        case 2:
            m_row.name.append(u',');
            AppendUtf8(m_row.name, p, n);
            break;
        case 3:
            m_row.from = Day(p, n);
            break;
        case 4:
            m_row.to = Day(p, n);
            break;
        }
    }
    void Whole(qint64 value)
    {
        if (m_column++ == 0)
            m_row.empid = value;
    }
    void Fraction(double) { ++m_column; }
    void Null()
    {
        if (m_column == 3 || m_column == 4)
            m_valid = false;
        if (m_column == 2)
            m_row.name.append(u',');
        ++m_column;
    }
    void EndRow()
    {
        const qint64 days = m_shape.first.daysTo(m_shape.last);
        if (!m_valid || m_row.from == kNoDay || m_row.to == kNoDay)
            return;
        m_row.from = std::max<qint64>(m_row.from, 0);
        m_row.to = std::min(m_row.to, days);
        if (m_row.from > m_row.to)
            return;
        if (NeedsCleaning(m_row.name))
            m_row.name = CleanReportCell(m_row.name);
        m_holidays.push_back(std::move(m_row));
    }
    qsizetype Save(const QString& path)
    {
        QString& text = BareBuffer(m_shape.header);
        const qint64 days = m_shape.first.daysTo(m_shape.last);
        const int weekday = m_shape.first.dayOfWeek() - 1;
        const auto working = [weekday](qint64 day) { return (weekday + day) % 7 < 5; };
        // The holidays of each day, in the order read.
        std::vector<qint64> starts(size_t(days) + 2, 0);
        for (const Holiday& h : m_holidays)
            for (qint64 d = h.from; d <= h.to; ++d)
                if (working(d))
                    ++starts[size_t(d) + 1];
        for (size_t d = 1; d < starts.size(); ++d)
            starts[d] += starts[d - 1];
        std::vector<quint32> lines(size_t(starts.back()));
        std::vector<qint64> next(starts.begin(), starts.end() - 1);
        for (size_t i = 0; i < m_holidays.size(); ++i)
            for (qint64 d = m_holidays[i].from; d <= m_holidays[i].to; ++d)
                if (working(d))
                    lines[size_t(next[size_t(d)]++)] = quint32(i);
        // The text's length known, it is made in place.
        qsizetype length = text.size();
        for (qint64 d = 0; d <= days; ++d)
            for (qint64 k = starts[size_t(d)]; k < starts[size_t(d) + 1]; ++k)
                length += 3 + (k != starts[size_t(d)]) + 12 + 20 + 1 + m_holidays[lines[size_t(k)]].name.size() + 2;
        text.reserve(length);
        for (qint64 d = 0; d <= days; ++d) {
            if (starts[size_t(d)] == starts[size_t(d) + 1])
                continue;
            const QDate date = m_shape.first.addDays(d);
            char dayText[16];
            std::snprintf(dayText, sizeof dayText, "%02d/%02d/%04d|~", date.day(), date.month(), date.year());
            for (qint64 k = starts[size_t(d)]; k < starts[size_t(d) + 1]; ++k) {
                const Holiday& h = m_holidays[lines[size_t(k)]];
                text.append(QLatin1StringView("#L#"));
                if (k != starts[size_t(d)])
                    text.append(QChar(0x00AC));
                text.append(QLatin1StringView(dayText, 12));
                char id[24];
                const auto end = std::to_chars(id, id + sizeof id, h.empid).ptr;
                text.append(QLatin1StringView(id, end - id));
                text.append(u'|');
                text.append(h.name);
                text.append(QLatin1StringView("|\n"));
            }
        }
        return SaveBareText(text, path);
    }

private:
    static constexpr qint64 kNoDay = std::numeric_limits<qint64>::min();
    struct Holiday {
        qint64 empid = 0;
        QString name;
        qint64 from = kNoDay, to = kNoDay;
    };
    // The stored date's day counted from the range's first; kNoDay for no date.
    qint64 Day(const char* p, qsizetype n) const
    {
        if (n < 10 || p[4] != '-' || p[7] != '-')
            return kNoDay;
        const auto number = [p](int from, int count) {
            int value = 0;
            for (int i = from; i < from + count; ++i) {
                if (p[i] < '0' || p[i] > '9')
                    return -1;
                value = value * 10 + (p[i] - '0');
            }
            return value;
        };
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        return date.isValid() ? m_shape.first.daysTo(date) : kNoDay;
    }
    const BareShape& m_shape;
    std::vector<Holiday> m_holidays;
    Holiday m_row;
    int m_column = 0;
    bool m_valid = true;
};

// Reading alone, for comparison: each value touched, nothing written.
class BareReadAlone {
public:
    explicit BareReadAlone(const BareShape&) { }
    void BeginRow() { }
    void EndRow() { }
    void Text(const char* p, qsizetype n) { m_fold += n + (n > 0 ? p[0] : 0); }
    void Whole(qint64 value) { m_fold += qsizetype(value); }
    void Fraction(double value) { m_fold += qsizetype(value); }
    void Null() { }
    qsizetype Save(const QString&) const { return m_fold; }

private:
    qsizetype m_fold = 0;
};

// Runs the statements through `open` (a statement's rows) and gives every cell of every row
// to the sink (a writer of the cells in order, or reading alone); the sink then saves.
template <typename Sink, typename Open>
qsizetype RunBareSink(const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file, Open open)
{
    Sink sink(shape);
    for (const QByteArray& sql : statements) {
        const auto rows = open(sql);
        const int columns = rows->Columns();
        while (rows->Next()) {
            sink.BeginRow();
            for (int c = 0; c < columns; ++c)
                rows->Put(c, sink);
            sink.EndRow();
        }
    }
    return sink.Save(file);
}

// Runs the statements through `open` (a statement's rows) and gives each row set to the
// writer with its statement's role; the writer then saves the file.
template <typename Writer, typename Open>
qsizetype RunBareWriter(const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file, Open open)
{
    Writer writer(shape);
    for (size_t k = 0; k < statements.size(); ++k) {
        auto rows = open(statements[k]);
        writer.Read(k < shape.roles.size() ? shape.roles[k] : BareRole::Other, *rows);
    }
    return writer.Save(file);
}

// ---- the text of a report line, as the reports write it --------------------------------

// A cell's text: line ends become blanks (a carriage return and line feed one blank), as do
// the cell separator and a repeat marker at the start; a line's text: only the line ends.
void BareClean(QString& out, QStringView value, bool cell)
{
    const auto reserved = [cell](QChar c, qsizetype at) {
        return c == u'\r' || c == u'\n' || (cell && (c == u'|' || (at == 0 && c == QChar(0x00AC))));
    };
    qsizetype first = 0;
    while (first < value.size() && !reserved(value[first], first))
        ++first;
    out.append(value.first(first));
    for (qsizetype i = first; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
            continue;
        out.append(reserved(c, i) ? QChar(u' ') : c);
    }
}

// A cell: the value cleaned, then "|".
void BareCell(QString& out, QStringView value)
{
    BareClean(out, value, true);
    out.append(u'|');
}

// A character a report replaces in a cell: "|" and the characters that end a line or a
// page; the repeat marker only where it opens the piece.
inline bool BareReservedInCell(char16_t c, qsizetype at)
{
    switch (c) {
    case u'|':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x85:
    case 0x2028:
    case 0x2029:
    case 0:
        return true;
    default:
        return at == 0 && c == 0x00AC;
    }
}

// A piece of a cell, cleaned as a report cleans a cell: each reserved character a blank (a
// carriage return and line feed together one blank), a NUL dropped.
inline void BareCleanPiece(QString& out, QStringView value)
{
    qsizetype first = 0;
    while (first < value.size() && !BareReservedInCell(value[first].unicode(), first))
        ++first;
    out.append(value.first(first));
    for (qsizetype i = first; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if ((c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') || c == 0)
            continue;
        out.append(BareReservedInCell(c, i) ? QChar(u' ') : QChar(c));
    }
}

// Whether bytes of a value go into a cell as they are: ASCII with no separator and nothing
// that ends a line or a page.
inline bool BarePlain(std::string_view b)
{
    return std::all_of(b.begin(), b.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && u != '|' && u != '\n' && u != '\r' && u != '\v' && u != '\f';
    });
}

// A column's text as a piece of a cell: plain bytes as the library holds them, anything else
// decoded (into `scratch`) and cleaned; nothing for NULL.
template <typename Rows>
void BareColumnPiece(QString& out, const Rows& rows, int c, QString& scratch)
{
    if (rows.IsNull(c))
        return;
    const std::string_view b = rows.Bytes(c);
    if (BarePlain(b)) {
        out.append(QLatin1StringView(b.data(), qsizetype(b.size())));
        return;
    }
    scratch = QString::fromUtf8(b.data(), qsizetype(b.size()));
    BareCleanPiece(out, scratch);
}

// A column's text as a cell.
template <typename Rows>
void BareColumnCell(QString& out, const Rows& rows, int c, QString& scratch)
{
    BareColumnPiece(out, rows, c, scratch);
    out.append(u'|');
}

// Surname "," first name as a cell, each name cleaned on its own, with the repeat marker when
// the row repeats the employee above.
template <typename Rows>
void BareNameCell(QString& out, const Rows& rows, int surname, int firstname, bool repeat, QString& scratch)
{
    if (repeat)
        out.append(QChar(0x00AC));
    BareColumnPiece(out, rows, surname, scratch);
    out.append(u',');
    BareColumnPiece(out, rows, firstname, scratch);
    out.append(u'|');
}

// A stored date as day/month/year, taken by position, as a cell ("" for no date, also for
// the stored "no date" the reports leave empty).
void BareDateCell(QString& out, QStringView stored)
{
    if (!stored.isEmpty() && !stored.startsWith(u"1899-12-30")) {
        const qsizetype start = out.size();
        BareClean(out, stored.mid(8, 2), true);
        out.append(u'/');
        BareClean(out, stored.mid(5, 2), true);
        out.append(u'/');
        BareClean(out, stored.left(4), true);
        if (out.size() - start == 2) // "//": nothing of a date
            out.truncate(start);
    }
    out.append(u'|');
}

// Two decimals, as a number's text in the report.
void BareFixed2(QString& out, double value)
{
    char buffer[48];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
    out.append(QLatin1StringView(buffer, end - buffer));
}

void BareNumber(QString& out, qint64 value)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(QLatin1StringView(buffer, end - buffer));
}

// A right-aligned whole number as a cell: "~" and its digits.
void BareRightNumber(QString& out, qint64 value)
{
    out.append(u'~');
    BareNumber(out, value);
    out.append(u'|');
}

// An amount as an export writes it: right-aligned, two decimals.
void BareMoney(QString& out, double value)
{
    out.append(u'~');
    BareFixed2(out, value);
    out.append(u'|');
}

// A column's text decoded into `out` (emptied first; "" for NULL).
template <typename Rows>
const QString& BareValue(const Rows& rows, int c, QString& out)
{
    out.resize(0);
    if (!rows.IsNull(c)) {
        const std::string_view b = rows.Bytes(c);
        AppendUtf8(out, b.data(), qsizetype(b.size()));
    }
    return out;
}
template <typename Rows>
QString BareValue(const Rows& rows, int c)
{
    QString out;
    BareValue(rows, c, out);
    return out;
}
template <typename Rows>
bool BareIsEmpty(const Rows& rows, int c)
{
    return rows.IsNull(c) || rows.Bytes(c).empty();
}

// A long text cut into lines of at most `width` characters: at each line break (a pair of
// breaks counts once), else at the last blank that keeps the line within the width, else at
// the width. Each line goes to `line`.
template <typename Line>
void BareWrap(QStringView text, Line line, qsizetype width = 110)
{
    const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
    const qsizetype length = text.size();
    qsizetype pos = 0;
    while (pos < length) {
        const QStringView chunk = text.mid(pos, width + 1);
        qsizetype breakAt = -1;
        for (qsizetype i = 0; i < chunk.size(); ++i)
            if (isBreak(chunk[i])) {
                breakAt = i;
                break;
            }
        if (breakAt >= 0) {
            line(chunk.left(breakAt));
            pos += breakAt + 1;
            if (pos < length && isBreak(text[pos]))
                ++pos;
        } else if (length - pos >= width) {
            const qsizetype blank = chunk.lastIndexOf(u' ');
            if (blank >= 0) {
                line(chunk.left(blank));
                pos += blank + 1;
            } else {
                line(chunk.left(width));
                pos += width;
            }
        } else {
            line(chunk);
            pos = length;
        }
    }
}

// Appends the wrapped text's lines, each a line with an empty first cell and the line
// left-aligned and not cut, then a blank line.
void BareTextLines(QString& out, QStringView text)
{
    BareWrap(text, [&out](QStringView line) {
        out.append(QLatin1StringView("#L#|^"));
        BareCell(out, line);
        out.append(u'\n');
    });
    out.append(u'\n');
}

// The first line of a long text: up to its first line feed (a carriage return before it
// dropped); a text without one gives its first 100 characters.
QStringView BareFirstLine(QStringView text)
{
    const qsizetype feed = text.indexOf(u'\n');
    if (feed < 0)
        return text.left(100);
    return text.left(feed > 0 && text[feed - 1] == u'\r' ? feed - 1 : feed);
}

// The employee's title line.
template <typename Rows>
void BareEmployeeTitle(QString& out, const Rows& rows, int id, int surname, int firstname, QString& scratch)
{
    out.append(QLatin1StringView("#T#Employee: "));
    BareNumber(out, rows.Int(id));
    out.append(QLatin1StringView(" - "));
    BareClean(out, BareValue(rows, surname, scratch), false);
    out.append(QLatin1StringView(", "));
    BareClean(out, BareValue(rows, firstname, scratch), false);
    out.append(u'\n');
}

} // namespace
