// Times the staff reports over a large generated database, on SQLite, on the same file through
// the SQLite ODBC driver (when installed) and (when a server is given) PostgreSQL. For each
// report:
//   data phase: the writer's pass (query, filters, cells, page arithmetic, the report file)
//     against a bare writer running the very statements the writer ran, with the same
//     values, through the backend's own client library, doing the same work with the same
//     conversions. The bare text starts with the report's own fixed lines (titles,
//     criteria, captions) and is saved as the report file is (UTF-8). A report with a bare
//     writer of its own (the holiday list by date) gets the very lines the report writes,
//     and the bench checks that both saved the same file; for the others every value of
//     every row becomes a cell (texts decoded from the library's UTF-8, whole numbers in
//     decimal, fractions with two decimals, stored dates as day/month/year), each cell ended
//     by "|", each row a "#L#" line — fewer characters than the report, as the lengths
//     printed show. The two run interleaved, best of --runs; the time of reading the rows
//     alone, writing nothing, is shown beside them;
//   layout: every page drawn to a PDF file from the written report, against a bare
//     QPainter drawing the same lines to a PDF;
// and the number of statements the writer ran, which must not grow with the rows.

#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "reports/EmployeeReports.h"
#include "reports/StaffReports.h"
// The absence, holiday list and attendance reports.
#include "reports/AbsenceReports.h"
#include "reports/AttendanceReport.h"
#include "reports/HolidayListReports.h"

#include "framework/AppDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/OdbcReader.h"
#include "platform/db/PgReader.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteReader.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportHost.h"
#include "session/Session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class BenchHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir.path(); }
    QString CompanyName() const override { return QStringLiteral("Kestro Benchmark Ltd"); }
    QTemporaryDir dir;
};

// The statements a connection runs, with their values in place.
std::vector<QByteArray> g_statements;

int Traced(unsigned, void*, void* statement, void*)
{
    if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
        g_statements.emplace_back(sql);
        sqlite3_free(sql);
    }
    return 0;
}

// What a bare writer knows of a report before the clock starts: the lines the report
// writes before its first data line (titles, criteria, captions: fixed text the bare copies),
// how its rows become lines and, for a report over a range of days, the range.
enum class BareKind {
    Cells,       // each value of each row a cell, each row a line
    HolidayDays, // the holiday list by date: a line for each working day of each holiday
};
struct BareShape {
    BareKind kind = BareKind::Cells;
    QString header;
    QDate first, last;
};

// Saves a report text as the report file is saved (UTF-8, a piece at a time); gives its length.
qsizetype SaveBareText(const QString& text, const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        constexpr qsizetype kPiece = 1 << 15;
        for (qsizetype at = 0; at < text.size();) {
            qsizetype n = std::min(kPiece, text.size() - at);
            if (at + n < text.size() && text[at + n - 1].isHighSurrogate())
                --n;
            file.write(QStringView(text).sliced(at, n).toUtf8());
            at += n;
        }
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
    explicit BareText(const BareShape& shape) : m_text(BareBuffer(shape.header)) {}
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
    explicit BareHolidayDays(const BareShape& shape) : m_shape(shape) {}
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
    explicit BareReadAlone(const BareShape&) {}
    void BeginRow() {}
    void EndRow() {}
    void Text(const char* p, qsizetype n) { m_fold += n + (n > 0 ? p[0] : 0); }
    void Whole(qint64 value) { m_fold += qsizetype(value); }
    void Fraction(double value) { m_fold += qsizetype(value); }
    void Null() {}
    qsizetype Save(const QString&) const { return m_fold; }

private:
    qsizetype m_fold = 0;
};

// Whether a PostgreSQL column holds numbers: their text is converted as a number.
enum class PgKind { Text, Whole, Fraction };
PgKind KindOfPgColumn(Oid type)
{
    switch (type) {
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 16: // bool
        return PgKind::Whole;
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        return PgKind::Fraction;
    default:
        return PgKind::Text;
    }
}

// The bare writer (or reading alone) over SQLite's own statements.
template <typename Sink>
qsizetype BareSqlite(sqlite3* db, const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file)
{
    Sink text(shape);
    for (const QByteArray& sql : statements) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &q, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "kestro_staff_reports_bench: %s\n", sqlite3_errmsg(db));
            continue;
        }
        const int columns = sqlite3_column_count(q);
        while (sqlite3_step(q) == SQLITE_ROW) {
            text.BeginRow();
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(q, c)) {
                case SQLITE_NULL: text.Null(); break;
                case SQLITE_INTEGER: text.Whole(sqlite3_column_int64(q, c)); break;
                case SQLITE_FLOAT: text.Fraction(sqlite3_column_double(q, c)); break;
                default:
                    text.Text(reinterpret_cast<const char*>(sqlite3_column_text(q, c)), sqlite3_column_bytes(q, c));
                    break;
                }
            }
            text.EndRow();
        }
        sqlite3_finalize(q);
    }
    return text.Save(file);
}

// The bare writer (or reading alone) over libpq: each statement's rows in one result, read
// cell by cell.
template <typename Sink>
qsizetype BarePg(PGconn* conn, const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file)
{
    Sink text(shape);
    for (const QByteArray& sql : statements) {
        PGresult* r = PQexec(conn, sql.constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "kestro_staff_reports_bench: %s\n", PQresultErrorMessage(r));
            PQclear(r);
            continue;
        }
        const int columns = PQnfields(r);
        std::vector<PgKind> kinds;
        for (int c = 0; c < columns; ++c)
            kinds.push_back(KindOfPgColumn(PQftype(r, c)));
        const int rows = PQntuples(r);
        for (int k = 0; k < rows; ++k) {
            text.BeginRow();
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(r, k, c)) {
                    text.Null();
                    continue;
                }
                const char* p = PQgetvalue(r, k, c);
                const int n = PQgetlength(r, k, c);
                switch (kinds[c]) {
                case PgKind::Whole: text.Whole(RowText::ToInt64(p, n)); break;
                case PgKind::Fraction: text.Fraction(RowText::ToDouble(p, n)); break;
                case PgKind::Text: text.Text(p, n); break;
                }
            }
            text.EndRow();
        }
        PQclear(r);
    }
    return text.Save(file);
}

// The bare writer (or reading alone) over the ODBC API, reading as the program's ODBC reader
// reads: whole numbers and fractions bound as such, text columns sized from their declared
// size (256 bytes when long or unknown, the rest of a longer value read with SQLGetData), a
// block of rows at a time only when the driver can hand out a long value from inside a block.
template <typename Sink>
qsizetype BareOdbc(SQLHDBC dbc, const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file)
{
    Sink text(shape);
    SQLUINTEGER extensions = 0;
    SQLGetInfo(dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
    const bool inBlock = (extensions & SQL_GD_BOUND) && (extensions & SQL_GD_ANY_ORDER) && (extensions & SQL_GD_BLOCK);
    enum class Kind { Whole, Fraction, Text };
    struct Column {
        Kind kind = Kind::Text;
        SQLLEN width = 0;
        std::vector<char> data;
        std::vector<SQLLEN> ind;
    };
    std::string longValue;
    for (const QByteArray& sql : statements) {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        if (!SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.constData())), SQLINTEGER(sql.size())))) {
            std::fprintf(stderr, "kestro_staff_reports_bench: a bare ODBC statement failed\n");
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            continue;
        }
        SQLSMALLINT count = 0;
        SQLNumResultCols(stmt, &count);
        std::vector<Column> columns(static_cast<size_t>(count));
        SQLLEN rowBytes = 0;
        for (SQLSMALLINT c = 0; c < count; ++c) {
            SQLCHAR name[256];
            SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeCol(stmt, SQLUSMALLINT(c + 1), name, sizeof name, &nameLength, &type, &size, &decimals, &nullable);
            Column& column = columns[size_t(c)];
            if (type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT || type == SQL_BIGINT || type == SQL_BIT) {
                column.kind = Kind::Whole;
                column.width = sizeof(qint64);
            } else if (type == SQL_REAL || type == SQL_FLOAT || type == SQL_DOUBLE) {
                column.kind = Kind::Fraction;
                column.width = sizeof(double);
            } else {
                column.width = (size > 0 && size <= 64 ? SQLLEN(size) * 4 : 256) + 1;
            }
            rowBytes += column.width + SQLLEN(sizeof(SQLLEN));
        }
        SQLULEN rows = 1, fetched = 0;
        if (inBlock && rowBytes > 0) {
            rows = std::clamp<SQLULEN>(SQLULEN((1 << 20) / rowBytes), 1, 512);
            SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0);
        }
        SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        for (SQLSMALLINT c = 0; c < count; ++c) {
            Column& column = columns[size_t(c)];
            column.data.resize(size_t(column.width) * rows);
            column.ind.resize(rows);
            const SQLSMALLINT cType = column.kind == Kind::Whole ? SQL_C_SBIGINT : column.kind == Kind::Fraction ? SQL_C_DOUBLE : SQL_C_CHAR;
            SQLBindCol(stmt, SQLUSMALLINT(c + 1), cType, column.data.data(), column.width, column.ind.data());
        }
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            for (SQLULEN r = 0; r < fetched; ++r) {
                text.BeginRow();
                for (SQLSMALLINT c = 0; c < count; ++c) {
                    const Column& column = columns[size_t(c)];
                    const SQLLEN n = column.ind[r];
                    const char* p = column.data.data() + r * column.width;
                    if (n == SQL_NULL_DATA) {
                        text.Null();
                    } else if (column.kind == Kind::Whole) {
                        qint64 value;
                        std::memcpy(&value, p, sizeof value);
                        text.Whole(value);
                    } else if (column.kind == Kind::Fraction) {
                        double value;
                        std::memcpy(&value, p, sizeof value);
                        text.Fraction(value);
                    } else if (n == SQL_NO_TOTAL || n > column.width - 1) {
                        // A long value: read whole, piece by piece.
                        longValue.clear();
                        if (rows > 1)
                            SQLSetPos(stmt, SQLSETPOSIROW(r + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE);
                        char piece[4096];
                        SQLLEN got = 0;
                        while (SQL_SUCCEEDED(SQLGetData(stmt, SQLUSMALLINT(c + 1), SQL_C_CHAR, piece, sizeof piece, &got))) {
                            const SQLLEN room = SQLLEN(sizeof piece) - 1;
                            const bool more = got == SQL_NO_TOTAL || got > room;
                            longValue.append(piece, size_t(more ? room : got));
                            if (!more)
                                break;
                        }
                        text.Text(longValue.data(), qsizetype(longValue.size()));
                    } else {
                        text.Text(p, n);
                    }
                }
                text.EndRow();
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
    return text.Save(file);
}

// The same lines drawn by a bare QPainter: each line's text at its place, a new page at
// each form feed.
int DrawBare(const QString& report, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter painter(&printer);
    painter.setFont(QFont(kReportFontFamily, 9));
    const int lineHeight = painter.fontMetrics().height();
    const int bottom = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    int y = 0;
    int pages = 1;
    for (const QString& line : report.split(u'\n')) {
        if (line.startsWith(ReportFormat::kFormFeed) || y + lineHeight > bottom) {
            printer.newPage();
            ++pages;
            y = 0;
            if (line.startsWith(ReportFormat::kFormFeed))
                continue;
        }
        int x = 0;
        for (const QString& cell : line.mid(3).split(u'|')) {
            painter.drawText(x, y + lineHeight, cell);
            x += printer.resolution();
        }
        y += lineHeight;
    }
    return pages;
}

struct BenchReport {
    const char* name;
    std::function<std::unique_ptr<CReportView>()> make;
    BareKind bare = BareKind::Cells;
};

const std::vector<BenchReport>& Reports()
{
    static const std::vector<BenchReport> reports = {
        {"Benefits List", [] { return std::make_unique<CRepBen>(); }},
        {"Company Car", [] { return std::make_unique<CRepCar>(); }},
        {"Emergency Contact List", [] { return std::make_unique<CRepEmr>(); }},
        {"Length Of Service", [] { return std::make_unique<CRepLOS>(); }},
        {"Notes", [] { return std::make_unique<CRepNotes>(); }},
        {"Leaver Analysis", [] { return std::make_unique<CRepLeaver>(); }},
        {"Leaver Analysis Summary", [] { return std::make_unique<CRepLeaverSummary>(); }},
        {"Internal Phone List", [] { return std::make_unique<CRepPhone>(); }},
        {"Phone List by Dept/Loc", [] { return std::make_unique<CRepPhoneDeptLoc>(); }},
        {"Employee Details", [] { return std::make_unique<CRepEmployee>(); }},
        {"Employment Details", [] { return std::make_unique<CRepEmployment>(); }},
        {"Job Details", [] { return std::make_unique<CRepJobs>(); }},
        {"Pay Details", [] { return std::make_unique<CRepPay>(); }},
        // The absence, holiday list and attendance reports.
        {"Absence Analysis", [] { return std::make_unique<CRepAbs>(); }},
        {"Absence Summary", [] { return std::make_unique<CRepAbsenceSummary>(); }},
        {"Absence Summary by Reason", [] { return std::make_unique<CRepAbsenceSummaryReason>(); }},
        {"Open Ended Absences", [] { return std::make_unique<CRepOpenEndedAbsences>(); }},
        {"Holiday List by Date", [] { return std::make_unique<CRepHolidayListDate>(); }, BareKind::HolidayDays},
        {"Holiday List by Employee", [] { return std::make_unique<CRepHolidayListEmployee>(); }},
        {"Employee Attendance", [] { return std::make_unique<CRepAttendance>(); }},
    };
    return reports;
}

// A report's form as the benchmark sets it: every date from 1900 on.
std::unique_ptr<CReportView> OpenReport(const BenchReport& report)
{
    std::unique_ptr<CReportView> view = report.make();
    view->OnInitialUpdate();
    if (view->GetDlgItem(CReportView::IDC_START))
        view->SetDlgItemText(CReportView::IDC_START, QStringLiteral("01/01/1900"));
    if (!view->UpdateData(true))
        return nullptr;
    return view;
}

// The writer's pass as an export runs it; its time.
double DataPass(CBaseView& view)
{
    QPrinter printer(QPrinter::HighResolution);
    CPainterDC measure(nullptr, printer.resolution(), printer.resolution(), true);
    CPrintInfo info;
    info.m_rectDraw = CBaseView::PrintArea(printer);
    view.m_bExporting = true;
    view.m_bRegenerate = true;
    const auto start = Clock::now();
    view.OnPrint(&measure, &info);
    const double seconds = Seconds(start);
    view.m_bExporting = false;
    return seconds;
}

struct Backend {
    const char* name;
    QString dataSource;
    // The bare writer over the backend's client library, on the program's own connection.
    std::function<qsizetype(const std::vector<QByteArray>&, const BareShape&, const QString&)> bare;
    std::function<qsizetype(const std::vector<QByteArray>&, const BareShape&, const QString&)> read;
    // The captured statements as this backend runs them.
    std::function<QByteArray(const QByteArray&)> translate;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EndAtAnyMessage("kestro_staff_reports_bench");
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Interleaved runs of each side (default 3); the best counts."),
                                        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption reportOption(QStringLiteral("report"), QStringLiteral("Only the reports whose name contains this text."),
                                          QStringLiteral("name"));
    const QCommandLineOption noLayoutOption(QStringLiteral("no-layout"), QStringLiteral("Time the data phase only."));
    const QCommandLineOption postgresOption(
        QStringLiteral("postgres"), QStringLiteral("PostgreSQL server to copy the rows to (default: $KESTRO_TEST_PG; none: skipped)."),
        QStringLiteral("connection"));
    parser.addOptions({runsOption, reportOption, noLayoutOption, postgresOption});
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, "kestro_staff_reports_bench", 50000);
    if (!run)
        return 1;
    const BenchSizes sizes = run->sizes;
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const QString only = parser.value(reportOption);
    const bool layout = !parser.isSet(noLayoutOption);
    const QString folder = run->folder;
    const QString path = folder + QStringLiteral("/kestro-reports-bench-%1.sqlite").arg(sizes.employees);
    const BenchDatabase data = GenerateDatabase(path, sizes);
    std::printf("Database %s: %d employees (%s)\n", qPrintable(path), sizes.employees, data.reused ? "existing" : "generated");
    {
        // Benefits and cars are not generated: one of each for every employee.
        CDatabase db;
        db.OpenSqliteFile(path);
        db.ExecuteSQL(QStringLiteral("DELETE FROM [e-benefit]"));
        db.ExecuteSQL(QStringLiteral("DELETE FROM [e-carhistory]"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [e-benefit] ([empid], [BenCode], [StartDate], [Number], [AnnualValue]) "
                                     "SELECT [empid], 'CAR', '2000-01-01', 1, 1234.5 FROM [Employee]"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [e-carhistory] ([empid], [DateIssued], [Make], [Model], [RegNo]) "
                                     "SELECT [empid], '2000-01-01', 'Ford', 'Focus', 'AB12 CDE' FROM [Employee]"));
        // Holidays and course bookings are not generated either: four holidays of one to
        // five days for every employee, and each employee booked on one of ten courses.
        db.ExecuteSQL(QStringLiteral("DELETE FROM [e-hols]"));
        db.ExecuteSQL(QStringLiteral("DELETE FROM [DelegatePlace]"));
        db.ExecuteSQL(QStringLiteral("DELETE FROM [DiariedCourse]"));
        for (int k = 0; k < 4; ++k)
            db.ExecuteSQL(QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken], [Nar]) "
                                         "SELECT [empid], 'CAL', '2023', date('2023-01-02', '+' || ([empid] % 60 + %1) || ' days'), "
                                         "date('2023-01-02', '+' || ([empid] % 60 + %1 + [empid] % 5) || ' days'), [empid] % 5 + 1, "
                                         "'Holiday narrative' FROM [Employee]")
                              .arg(k * 80));
        for (int k = 0; k < 10; ++k)
            db.ExecuteSQL(QStringLiteral("INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], "
                                         "[EndDate], [Duration]) VALUES (%1, 'C%1', 'Course %1', date('2023-02-01', '+%2 days'), "
                                         "date('2023-02-01', '+%3 days'), 2)")
                              .arg(k + 1)
                              .arg(k * 20)
                              .arg(k * 20 + 1));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) "
                                     "SELECT [empid] % 10 + 1, [empid], 'Booked' FROM [Employee]"));
        // Every code the employees hold is a department or location of its own table.
        db.ExecuteSQL(QStringLiteral("INSERT INTO [v-dept] ([DeptCode], [DeptDesc]) SELECT DISTINCT [DeptCode], 'Department' FROM [Employee] "
                                     "WHERE [DeptCode] <> '' AND [DeptCode] NOT IN (SELECT [DeptCode] FROM [v-dept])"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc]) SELECT DISTINCT [LocCode], 'Location' FROM [Employee] "
                                     "WHERE [LocCode] <> '' AND [LocCode] NOT IN (SELECT [LocCode] FROM [v-loc])"));
    }

    std::vector<Backend> backends;
    backends.push_back(
        {"SQLite", path,
         [](const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file) {
             return shape.kind == BareKind::HolidayDays
                 ? BareSqlite<BareHolidayDays>(SqliteHandleOf(CAppDatabase::Get(false)->Handle()), statements, shape, file)
                 : BareSqlite<BareText>(SqliteHandleOf(CAppDatabase::Get(false)->Handle()), statements, shape, file);
         },
         [](const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file) {
             return BareSqlite<BareReadAlone>(SqliteHandleOf(CAppDatabase::Get(false)->Handle()), statements, shape, file);
         },
         [](const QByteArray& sql) { return sql; }});
    if (const QString dsn = PrepareOdbcSource(folder, path); dsn.isEmpty()) {
        std::printf("ODBC skipped: the SQLite ODBC driver is not installed\n");
    } else {
        backends.push_back(
            {"ODBC", dsn,
             [](const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file) {
                 return shape.kind == BareKind::HolidayDays
                     ? BareOdbc<BareHolidayDays>(OdbcHandleOf(CAppDatabase::Get(false)->Handle()), statements, shape, file)
                     : BareOdbc<BareText>(OdbcHandleOf(CAppDatabase::Get(false)->Handle()), statements, shape, file);
             },
             [](const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file) {
                 return BareOdbc<BareReadAlone>(OdbcHandleOf(CAppDatabase::Get(false)->Handle()), statements, shape, file);
             },
             [](const QByteArray& sql) { return sql; }});
    }
    const QString server = parser.isSet(postgresOption) ? parser.value(postgresOption) : qEnvironmentVariable("KESTRO_TEST_PG");
    if (server.isEmpty()) {
        std::printf("PostgreSQL skipped: no server given (--postgres or KESTRO_TEST_PG)\n");
    } else {
        const auto copyStart = Clock::now();
        const QString connection = PreparePostgres(server, path, sizes,
                                                   {QStringLiteral("[Employee]"), QStringLiteral("[Employee2]"), QStringLiteral("[e-benefit]"),
                                                    QStringLiteral("[e-carhistory]"), QStringLiteral("[e-Notes]"), QStringLiteral("[v-dept]"),
                                                    QStringLiteral("[v-loc]"), QStringLiteral("[v-NotesCat]"), QStringLiteral("[e-jobs]"),
                                                    QStringLiteral("[e-payhist]"), QStringLiteral("[e-absence]"),
                                                    QStringLiteral("[e-hols]"), QStringLiteral("[DiariedCourse]"), QStringLiteral("[DelegatePlace]")},
                                                   QStringLiteral("reports"));
        std::printf("PostgreSQL copy ready in %.1f s\n", Seconds(copyStart));
        backends.push_back(
            {"PostgreSQL", connection,
             [](const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file) {
                 return shape.kind == BareKind::HolidayDays
                     ? BarePg<BareHolidayDays>(PgHandleOf(CAppDatabase::Get(false)->Handle()), statements, shape, file)
                     : BarePg<BareText>(PgHandleOf(CAppDatabase::Get(false)->Handle()), statements, shape, file);
             },
             [](const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file) {
                 return BarePg<BareReadAlone>(PgHandleOf(CAppDatabase::Get(false)->Handle()), statements, shape, file);
             },
             [](const QByteArray& sql) {
                 return SqlDialect(SqlBackend::PostgreSQL).Translate(QString::fromUtf8(sql)).toUtf8();
             }});
    }

    BenchHost host;
    CReportHost::Install(&host);
    // The statements of each report, as its writer ran them on SQLite.
    std::map<std::string, std::vector<QByteArray>> captured;
    double worstData = 0, worstLayout = 0;
    for (const Backend& backend : backends) {
        CAppDatabase::CloseAll();
        CAppDatabase::SetDataSourceName(backend.dataSource);
        if (!CAppDatabase::Get(false))
            return 1;
        Session().SetUserInitials(QStringLiteral("ADMIN"));
        Session().ReloadProfile();
        std::printf("\n%s, best of %d interleaved runs:\n", backend.name, runs);
        for (const BenchReport& report : Reports()) {
            if (!only.isEmpty() && !QString::fromLatin1(report.name).contains(only, Qt::CaseInsensitive))
                continue;
            std::unique_ptr<CReportView> view = OpenReport(report);
            if (!view)
                return 1;
            CBaseView& base = *view;
            std::vector<QByteArray>& statements = captured[report.name];
            sqlite3* lite = SqliteHandleOf(CAppDatabase::Get(false)->Handle());
            if (lite) {
                // The first pass learns the statements and warms the caches.
                g_statements.clear();
                sqlite3_trace_v2(lite, SQLITE_TRACE_STMT, &Traced, nullptr);
                DataPass(base);
                sqlite3_trace_v2(lite, 0, nullptr, nullptr);
                statements = g_statements;
            } else {
                DataPass(base);
            }
            std::vector<QByteArray> own;
            for (const QByteArray& sql : statements)
                own.push_back(backend.translate(sql));
            // The bare writer's fixed text and range, taken before the clock.
            BareShape shape;
            shape.kind = report.bare;
            {
                const QString& text = base.GetReportText();
                const qsizetype data = text.startsWith(u"#L#") ? 0 : text.indexOf(u"\n#L#");
                shape.header = data < 0 ? text : text.left(data == 0 ? 0 : data + 1);
            }
            if (shape.kind == BareKind::HolidayDays) {
                // The range is the statement's: holidays that start by its last day and end
                // on or after its first.
                const auto bound = [&statements](const char* pattern) {
                    for (const QByteArray& sql : statements) {
                        const QRegularExpressionMatch m =
                            QRegularExpression(QLatin1StringView(pattern)).match(QString::fromUtf8(sql));
                        if (m.hasMatch())
                            return QDate::fromString(m.captured(1).left(10), u"yyyy-MM-dd");
                    }
                    return QDate();
                };
                shape.first = bound(R"(\[EndDate\] >= '([^']*)')");
                shape.last = bound(R"(\[StartDate\] <= '([^']*)')");
            }
            const QString bareFile = host.dir.filePath(QStringLiteral("bare.rpt"));
            double dataSeconds = 0, bareSeconds = 0, readSeconds = 0;
            qsizetype bareLength = 0;
            for (int run = 0; run < runs; ++run) {
                const double program = DataPass(base);
                auto start = Clock::now();
                bareLength = backend.bare(own, shape, bareFile);
                const double bare = Seconds(start);
                start = Clock::now();
                backend.read(own, shape, bareFile);
                const double read = Seconds(start);
                dataSeconds = run == 0 ? program : std::min(dataSeconds, program);
                bareSeconds = run == 0 ? bare : std::min(bareSeconds, bare);
                readSeconds = run == 0 ? read : std::min(readSeconds, read);
            }
            // Whether the bare writer saved the very file the report saved.
            const auto fileBytes = [](const QString& name) {
                QFile file(name);
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            };
            const bool same = fileBytes(host.dir.filePath(QStringLiteral("qx.rpt"))) == fileBytes(bareFile);
            const double dataRatio = dataSeconds / std::max(bareSeconds, 1e-6);
            worstData = std::max(worstData, dataRatio);
            std::printf("  %-24s %zu statements, %7d lines, %8lld chars (bare %8lld, %s); data %.3f s vs bare %.3f s: ratio %.2f "
                        "(reading alone %.3f s)\n",
                        report.name, statements.size(), int(base.GetReportText().count(u'\n')),
                        qlonglong(base.GetReportText().size()), qlonglong(bareLength),
                        same ? "the same file" : "a different file", dataSeconds, bareSeconds, dataRatio, readSeconds);

            if (!layout || !lite)
                continue;
            // Layout: the preview's pass drawing every page to a PDF.
            const QString pdf = host.dir.filePath(QStringLiteral("report.pdf"));
            QPrinter pdfPrinter(QPrinter::HighResolution);
            pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
            pdfPrinter.setOutputFileName(pdf);
            auto start = Clock::now();
            base.PrintJob(pdfPrinter, CBaseView::PrintMode::Preview);
            // The preview's pass writes the report again before drawing it.
            const double layoutSeconds = Seconds(start) - dataSeconds;
            start = Clock::now();
            const int barePages = DrawBare(base.GetReportText(), host.dir.filePath(QStringLiteral("bare.pdf")));
            const double bareLayoutSeconds = Seconds(start);
            const double layoutRatio = layoutSeconds / std::max(bareLayoutSeconds, 1e-6);
            worstLayout = std::max(worstLayout, layoutRatio);
            std::printf("  %-24s %5d pages (bare %d); layout %.3f s vs bare QPainter %.3f s: ratio %.2f\n", "", base.m_nMaxPage, barePages,
                        layoutSeconds, bareLayoutSeconds, layoutRatio);
        }
    }
    std::printf("worst ratios: data / bare %.2f, layout / bare QPainter %.2f\n", worstData, worstLayout);
    CReportHost::Install(nullptr);
    CAppDatabase::CloseAll();
    return 0;
}
