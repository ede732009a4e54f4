#pragma once

#include "DbException.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

// A forward-only read straight through a backend's own client library, for the reports
// and exports that read every row of large tables: values go from the driver's buffers
// into the bound members without the per-cell copies of the generic driver path.
class CRowReader {
public:
    virtual ~CRowReader() = default;

    // Steps to the next row: false at the end; throws CDBException on failure.
    virtual bool Next() = 0;

    virtual int ColumnCount() const = 0;
    virtual QString ColumnName(int column) const = 0;
    virtual QMetaType ColumnType(int column) const = 0;

    virtual bool IsNull(int column) const = 0;
    virtual qint64 Int64(int column) const = 0;
    virtual double Double(int column) const = 0;
    virtual QByteArray Bytes(int column) const = 0;
    // Text decoded into `out`, reusing its buffer.
    virtual void Text(int column, QString& out) const = 0;
    // A cell that may be NULL, taken whole: false for NULL (`out` cleared, or 0), else the
    // value as Text() or Int64() gives it. A reader that finds both in one look at the cell
    // gives them so (SQLite looks the cell up again for every question asked of it).
    virtual bool TextUnlessNull(int column, QString& out) const
    {
        if (IsNull(column)) {
            out.clear();
            return false;
        }
        Text(column, out);
        return true;
    }
    virtual bool Int64UnlessNull(int column, qint64& out) const
    {
        const bool null = IsNull(column);
        out = null ? 0 : Int64(column);
        return !null;
    }
    // A stored date in the held form ("yyyy-mm-dd hh:mm:ss"; the zero date as empty).
    virtual void Date(int column, QString& out) const = 0;
    // The value as the generic path would give it (for columns no member is bound to).
    virtual QVariant Value(int column) const = 0;
    // The cell's text as the client library holds it (UTF-8), valid until the next step; false
    // for a cell the library does not hold as text (Text() then converts it).
    virtual bool RawText(int column, const char** text, qsizetype* length) const
    {
        Q_UNUSED(column);
        Q_UNUSED(text);
        Q_UNUSED(length);
        return false;
    }

    // The rows a statement that writes changed, once it has run to its end (Next() has answered
    // false); -1 for a statement that returns rows, or when the library cannot tell.
    virtual qint64 ChangedRows() const { return -1; }

    // Frees the connection for other statements while rows are still to be read
    // (a reader whose rows hold the connection reads them ahead).
    virtual void Detach() { }
};

// What the caller knows of a result's size. A small one (a read by a key, or of aggregates)
// may come whole in one piece where a library would otherwise hand rows over one at a time
// so that a large result never sits in memory whole; either way the rows read the same.
enum class ResultSize { Any, Small };

// How a bound value travels to a client library: every reader sends a value alike.
enum class ParamKind { Null, Whole, Fraction, Bytes, Text };
ParamKind KindOfParam(const QVariant& value);

// Conversions every reader shares, so that the backends hold values alike.
namespace RowText {
// UTF-8 bytes into `out`; pure ASCII, by far the common case, skips the decoder.
void Decode(const char* p, qsizetype n, QString& out);
// A stored date's bytes into the held form ("yyyy-mm-dd hh:mm:ss"; the zero date as empty).
void Date(const char* p, qsizetype n, QString& out);
// A whole number or a number with a fraction from text, independent of the locale;
// "t"/"f" (PostgreSQL's booleans) read as 1 and 0.
qint64 ToInt64(const char* p, qsizetype n);
double ToDouble(const char* p, qsizetype n);
} // namespace RowText
