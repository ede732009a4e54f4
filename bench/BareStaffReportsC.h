#pragma once
// The bare writers of the absence reports and of the holiday list by employee, for the staff
// reports bench: each writes the very file its report writes, from the rows of the statements
// the report ran, read through the backend's client library, without the program's report
// code; the report's fixed lines (titles, criteria, captions) are copied from the report, as
// every bare writer's are.

#include "BareReportText.h"

#include <QChar>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <string_view>
#include <unordered_map>

namespace {

// ---- pieces of a line, from a row's bytes ------------------------------------------------

// The report's fixed text: its lines up to and including its first captions line (the whole
// header when it has none), in the bare writers' buffer.
inline QString& BareCaptionedBuffer(const BareShape& shape)
{
    QString& text = BareBuffer(QString());
    const qsizetype captions = shape.header.startsWith(u"#C#") ? 0 : shape.header.indexOf(u"\n#C#");
    const qsizetype end = captions < 0 ? -1 : shape.header.indexOf(u'\n', captions + 1);
    text.append(end < 0 ? QStringView(shape.header) : QStringView(shape.header).left(end + 1));
    return text;
}

// A right-aligned whole number as a cell, with the repeat marker when `repeat`.
inline void BareIdCell(QString& out, qint64 id, bool repeat)
{
    if (repeat)
        out.append(QChar(0x00AC));
    out.append(u'~');
    BareNumber(out, id);
    out.append(u'|');
}

// Days with two decimals, right-aligned, as a cell.
inline void BareDaysCell(QString& out, double days)
{
    out.append(u'~');
    BareFixed2(out, days);
    out.append(u'|');
}

// A stored date as a date cell: day/month/year taken by position, an empty cell for no date
// and for the stored "no date".
template <typename Rows>
void BareRowDateCell(QString& out, const Rows& rows, int c, QString& scratch)
{
    const std::string_view b = rows.IsNull(c) ? std::string_view() : rows.Bytes(c);
    if (b.size() >= 10 && BarePlain(b.substr(0, 10))) {
        if (b.substr(0, 10) != "1899-12-30") {
            const char cell[] = {b[8], b[9], '/', b[5], b[6], '/', b[0], b[1], b[2], b[3], '|'};
            out.append(QLatin1StringView(cell, sizeof cell));
        } else {
            out.append(u'|');
        }
        return;
    }
    BareDateCell(out, BareValue(rows, c, scratch));
}

// A stored date as the criteria echo it: day/month/year taken by position, whatever the date
// ("//" for none), as a cell.
template <typename Rows>
void BareRowEchoCell(QString& out, const Rows& rows, int c, QString& scratch)
{
    const std::string_view b = rows.IsNull(c) ? std::string_view() : rows.Bytes(c);
    if (b.size() >= 10 && BarePlain(b.substr(0, 10))) {
        const char cell[] = {b[8], b[9], '/', b[5], b[6], '/', b[0], b[1], b[2], b[3], '|'};
        out.append(QLatin1StringView(cell, sizeof cell));
        return;
    }
    const QStringView text(BareValue(rows, c, scratch));
    const auto part = [text](qsizetype from, qsizetype length) { return text.mid(from, length); };
    QString echo;
    echo.append(part(8, 2));
    echo.append(u'/');
    echo.append(part(5, 2));
    echo.append(u'/');
    echo.append(text.left(4));
    BareCell(out, echo);
}

// ---- Absence Analysis --------------------------------------------------------------------
// A line for each absence: the employee (the number and name marked as repeats after the
// employee's first), the start, the end (none when open), the days, the reason and "Yes" when
// open; then the comments wrapped, a line each, and a blank line.
class BareAbsenceAnalysis {
public:
    explicit BareAbsenceAnalysis(const BareShape& shape) : m_text(BareCaptionedBuffer(shape)) { }

    template <typename Rows>
    void Read(BareRole, Rows& rows)
    {
        while (rows.Next()) {
            const qint64 id = rows.Int(0);
            const bool repeat = m_any && id == m_last;
            m_any = true;
            m_last = id;
            const bool open = rows.Int(7) != 0;
            m_text.append(QLatin1StringView("#L#"));
            BareIdCell(m_text, id, repeat);
            BareNameCell(m_text, rows, 1, 2, repeat, m_value);
            BareRowDateCell(m_text, rows, 3, m_value);
            if (open)
                m_text.append(u'|');
            else
                BareRowDateCell(m_text, rows, 4, m_value);
            BareDaysCell(m_text, rows.Double(5));
            BareColumnCell(m_text, rows, 6, m_value);
            m_text.append(open ? QLatin1StringView("Yes|\n") : QLatin1StringView("|\n"));
            BareTextLines(m_text, BareValue(rows, 9, m_value));
        }
    }

    qsizetype Save(const QString& path) const { return SaveBareText(m_text, path); }

private:
    QString& m_text;
    QString m_value;
    bool m_any = false;
    qint64 m_last = 0;
};

// ---- Absence Summary ---------------------------------------------------------------------
// At the company level, not broken down: the company's days of absence, a bold line.
class BareAbsenceSummary {
public:
    explicit BareAbsenceSummary(const BareShape& shape) : m_text(BareCaptionedBuffer(shape)) { }

    template <typename Rows>
    void Read(BareRole, Rows& rows)
    {
        while (rows.Next())
            m_total = rows.Double(0);
    }

    qsizetype Save(const QString& path)
    {
        m_text.append(QLatin1StringView("#B#Number of Absence Days: "));
        BareFixed2(m_text, m_total < 0 ? 0.0 : m_total);
        m_text.append(QLatin1StringView("|\n"));
        return SaveBareText(m_text, path);
    }

private:
    QString& m_text;
    double m_total = 0;
};

// ---- Absence Summary by Reason -----------------------------------------------------------
// At the company level: the company's days (the first statement), then a line for each
// reason with its days (the second), then the company's total and a blank line.
class BareAbsenceSummaryReason {
public:
    explicit BareAbsenceSummaryReason(const BareShape& shape) : m_text(BareCaptionedBuffer(shape)) { }

    template <typename Rows>
    void Read(BareRole, Rows& rows)
    {
        if (m_statement++ == 0) {
            while (rows.Next())
                m_total = rows.Double(0);
            return;
        }
        while (rows.Next()) {
            m_text.append(QLatin1StringView("#L#"));
            BareColumnCell(m_text, rows, 1, m_value);
            BareDaysCell(m_text, rows.Double(0));
            m_text.append(u'\n');
        }
    }

    qsizetype Save(const QString& path)
    {
        m_text.append(QLatin1StringView("#O#Company Total|>"));
        BareFixed2(m_text, m_total < 0 ? 0.0 : m_total);
        m_text.append(QLatin1StringView("|\n\n"));
        return SaveBareText(m_text, path);
    }

private:
    QString& m_text;
    QString m_value;
    int m_statement = 0;
    double m_total = 0;
};

// ---- Open Ended Absences -----------------------------------------------------------------
// A line for each open absence (the employee's number and name, the start, the days, the
// reason), then a blank line and the number of lines and the days.
class BareOpenEndedAbsences {
public:
    explicit BareOpenEndedAbsences(const BareShape& shape) : m_text(BareCaptionedBuffer(shape)) { }

    template <typename Rows>
    void Read(BareRole, Rows& rows)
    {
        while (rows.Next()) {
            const double days = rows.Double(4);
            m_text.append(QLatin1StringView("#L#"));
            BareIdCell(m_text, rows.Int(0), false);
            BareNameCell(m_text, rows, 1, 2, false, m_value);
            BareRowDateCell(m_text, rows, 3, m_value);
            BareDaysCell(m_text, days);
            BareColumnCell(m_text, rows, 5, m_value);
            m_text.append(u'\n');
            ++m_lines;
            m_days += days;
        }
    }

    qsizetype Save(const QString& path)
    {
        m_text.append(QLatin1StringView("\n#O#Employees:|>"));
        BareNumber(m_text, m_lines);
        m_text.append(QLatin1StringView("|Total Days:|>"));
        BareFixed2(m_text, m_days);
        m_text.append(QLatin1StringView("|\n"));
        return SaveBareText(m_text, path);
    }

private:
    QString& m_text;
    QString m_value;
    qint64 m_lines = 0;
    double m_days = 0;
};

// ---- Holiday List by Employee ------------------------------------------------------------
// The posts of the employees' current jobs first (the last row of an employee wins); then a
// line for each holiday: the employee's number, name and post (repeats after the employee's
// first line), the start and end as day/month/year and the days; each employee's holidays
// end with their sub-total and a blank line; the grand total last, when there are days.
class BareHolidayEmployees {
public:
    explicit BareHolidayEmployees(const BareShape& shape) : m_text(BareCaptionedBuffer(shape)) { }

    template <typename Rows>
    void Read(BareRole, Rows& rows)
    {
        if (m_statement++ == 0) {
            while (rows.Next())
                BareValue(rows, 1, m_posts[rows.Int(0)]);
            return;
        }
        while (rows.Next()) {
            const qint64 id = rows.Int(0);
            const bool repeat = m_any && id == m_last;
            m_any = true;
            m_last = id;
            if (!repeat) {
                CloseGroup();
                m_subTotal = 0;
                m_open = true;
            }
            const double days = rows.Double(5);
            m_subTotal += days;
            m_text.append(QLatin1StringView("#L#"));
            BareIdCell(m_text, id, repeat);
            BareNameCell(m_text, rows, 1, 2, repeat, m_value);
            if (repeat)
                m_text.append(QChar(0x00AC));
            if (const auto post = m_posts.find(id); post != m_posts.end())
                BareCell(m_text, post->second);
            else
                m_text.append(u'|');
            BareRowEchoCell(m_text, rows, 3, m_value);
            BareRowEchoCell(m_text, rows, 4, m_value);
            BareDaysCell(m_text, days);
            m_text.append(u'\n');
        }
    }

    qsizetype Save(const QString& path)
    {
        CloseGroup();
        if (m_grandTotal > 0) {
            m_text.append(QLatin1StringView("#O#||||Grand Total|>"));
            BareFixed2(m_text, m_grandTotal);
            m_text.append(QLatin1StringView("|\n\n"));
        }
        return SaveBareText(m_text, path);
    }

private:
    void CloseGroup()
    {
        if (!m_open)
            return;
        m_text.append(QLatin1StringView("#O#|||||<"));
        BareFixed2(m_text, m_subTotal);
        m_text.append(QLatin1StringView("|\n\n"));
        m_grandTotal += m_subTotal;
        m_open = false;
    }

    QString& m_text;
    QString m_value;
    std::unordered_map<qint64, QString> m_posts;
    int m_statement = 0;
    bool m_any = false;
    bool m_open = false;
    qint64 m_last = 0;
    double m_subTotal = 0, m_grandTotal = 0;
};

} // namespace
