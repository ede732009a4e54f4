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
    explicit CReportRow(const CRowReader& reader) : m_reader(reader) {}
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
    // Appends the column's text to `out` ("" for NULL), decoded straight from the reader.
    void AppendText(int column, QString& out) const;
    // Appends a date cell: the stored date's day/month/year, taken by position; nothing for
    // an empty date.
    void AppendDate(int column, QString& out) const;

private:
    const CRowReader& m_reader;
    // For readers that hold no text of their own.
    mutable QString m_scratch;
    mutable QString m_peek;
};

// A line of the report written cell by cell straight into the report text, so a row of
// many cells costs no string per cell. Made by CReportTable (Line, BlockLine); the line
// ends, with its line feed and height, when the object goes:
//
//     table.Line().Employee(q, 0, 1, 2, repeat).Date(q, 3).Text(q, 4).Money(q.Double(5));
//
// A cell is ended by "|"; Right and Repeat mark the next cell; Part writes a piece of a
// cell, EndCell ends it.
class CReportLine {
public:
    CReportLine(CReportWriter& writer, int height);
    ~CReportLine();
    CReportLine(const CReportLine&) = delete;
    CReportLine& operator=(const CReportLine&) = delete;

    // ---- whole cells ------------------------------------------------------------------
    CReportLine& Text(const CReportRow& q, int column) { return Part(q, column).EndCell(); }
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
    CReportLine& EndCell();

private:
    CReportWriter& m_writer;
    QString& m_text;
    int m_height;
};
