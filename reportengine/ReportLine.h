#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

class CReportWriter;
class CRowReader;

// One row of a report's query, read forward-only through the backend's own client
// library. A writer either takes values (Text, Int, ...) or has a CReportLine copy them
// straight from the driver's buffers into the report.
class CReportRow {
public:
    explicit CReportRow(const CRowReader& reader) : m_reader(reader) { }
    QString Text(int column) const;
    qint64 Int(int column) const;
    double Double(int column) const;
    bool Bool(int column) const { return Int(column) != 0; }
    // Whether the column is NULL or empty text.
    bool IsEmpty(int column) const;
    // The column's text into `out`, reusing its buffer ("" for NULL).
    void Read(int column, QString& out) const;
    // The column's text in a buffer of the row's own, valid until the next Peek.
    const QString& Peek(int column) const
    {
        Read(column, m_peek);
        return m_peek;
    }
    // The column's text as the client library holds it (UTF-8), valid until the next step;
    // false for NULL or a value the library does not hold as text.
    bool Raw(int column, const char** text, qsizetype* length) const;

private:
    friend class CReportLine;
    // The text of a column the library holds no text of, for a line's cell or IsEmpty
    // (Peek's text stays as it was).
    const QString& Scratch(int column) const
    {
        Read(column, m_scratch);
        return m_scratch;
    }

    const CRowReader& m_reader;
    mutable QString m_peek;
    mutable QString m_scratch;
};

// A line of the report written cell by cell straight into the report text, so a row of
// many cells costs no string per cell. Made by CReportTable (Line, BlockLine); the line
// ends, with its line feed and height, when the object goes:
//
//     table.Line().Employee(q, 0, 1, 2, repeat).Date(q, 3).Text(q, 4).Money(q.Double(5));
//
// A cell is ended by "|"; Right and Repeat mark the next cell; Part writes a piece of a
// cell, EndCell ends it. Every text written is cleaned (CleanReportCell) on its way in. The
// line gathers its characters in a buffer of its own and adds them to the report text in one
// piece.
class CReportLine {
public:
    // A line that starts with `start` (its tag) and adds `height` when it ends.
    CReportLine(CReportWriter& writer, int height, QStringView start = {});
    ~CReportLine();
    CReportLine(const CReportLine&) = delete;
    CReportLine& operator=(const CReportLine&) = delete;

    // ---- whole cells ------------------------------------------------------------------
    CReportLine& Text(const CReportRow& q, int column) { return Part(q, column).EndCell(); }
    // The stored date's day/month/year, taken by position; an empty cell for an empty date.
    CReportLine& Date(const CReportRow& q, int column);
    CReportLine& Cell(QStringView text) { return Part(text).EndCell(); }
    CReportLine& Empty() { return EndCell(); }
    // A right-aligned whole number.
    CReportLine& Number(qint64 value) { return Right().Part(value).EndCell(); }
    // A right-aligned amount: the regional format in print, "%.2f" in an export.
    CReportLine& Money(double value);
    // [Surname] "," [Firstname], no blank.
    CReportLine& Name(const CReportRow& q, int surname, int firstname);
    // The employee's number and name, both with the repeat marker when `repeat`.
    CReportLine& Employee(const CReportRow& q, int id, int surname, int firstname, bool repeat = false);
    // A code and its description ("code - description"), or an empty cell for no code.
    CReportLine& Code(const QString& code, const QHash<QString, QString>& descriptions);
    // The same with the code's description already found (null: the code has none).
    CReportLine& Code(const QString& code, const QString* description);
    // "Yes" or an empty cell.
    CReportLine& Flag(bool yes) { return yes ? Cell(u"Yes") : Empty(); }

    // ---- marks of the next cell -----------------------------------------------------------
    CReportLine& Right();
    CReportLine& Repeat(bool repeat);
    // Left-aligned and not cut at its column's end (a long text under narrow columns).
    CReportLine& NoCut();

    // ---- pieces of one cell ---------------------------------------------------------------
    CReportLine& Part(const CReportRow& q, int column);
    CReportLine& Part(QStringView text);
    CReportLine& Part(qint64 number);
    CReportLine& EndCell() { return Put(u'|'); }

private:
    CReportLine& Put(char16_t c)
    {
        if (m_used == kCapacity)
            Flush();
        m_buffer[m_used++] = c;
        return *this;
    }
    // Text as it is, uncleaned (the line's tag, a cleaned value).
    void PutText(QStringView text);
    // Latin-1 text (ASCII, or digits and signs).
    void PutLatin1(const char* text, qsizetype length);
    // UTF-8 text: ASCII copied as it is, anything else decoded.
    void PutUtf8(const char* text, qsizetype length);
    // Makes room for `length` characters; false when they cannot fit in the buffer at all.
    bool Reserve(qsizetype length);
    void Flush();

    static constexpr int kCapacity = 512;
    CReportWriter& m_writer;
    int m_height;
    int m_used = 0;
    char16_t m_buffer[kCapacity];
};
