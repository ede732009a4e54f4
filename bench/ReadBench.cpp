// Times reading whole tables through a forward-only, read-only record set against each
// backend's bare client API (SQLite's library, the ODBC API, libpq) reading the same
// columns of the same rows into the same kinds of values with the same conversions, so
// that the cost the record-set layer adds is visible on realistic data. Then the same rows
// held in memory, as snapshots and dynasets hold them, against the bare API holding the same
// rows and moving through them: their time and the heap they take.

#include "BareRows.h"
#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "platform/db/Database.h"
#include "platform/db/OdbcReader.h"
#include "platform/db/PgReader.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteReader.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <libpq-fe.h>
#include <malloc.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct BoundColumn {
    const char* name;
    FieldKind kind;
};

// Every column the employee record set binds, in its order: all of [Employee] except the
// payroll-export and password columns at the end of the table.
constexpr BoundColumn kEmployeeColumns[] = {
    {"[empid]", FieldKind::Long},
    {"[Surname]", FieldKind::Text},
    {"[Firstname]", FieldKind::Text},
    {"[Middle Names]", FieldKind::Text},
    {"[title]", FieldKind::Text},
    {"[dob]", FieldKind::Date},
    {"[status]", FieldKind::Text},
    {"[sex]", FieldKind::Bool},
    {"[NIno]", FieldKind::Text},
    {"[Nochild]", FieldKind::Int},
    {"[disabled]", FieldKind::Bool},
    {"[regdisno]", FieldKind::Text},
    {"[nationality]", FieldKind::Text},
    {"[ethnic]", FieldKind::Text},
    {"[religion]", FieldKind::Text},
    {"[drivlic]", FieldKind::Bool},
    {"[licno]", FieldKind::Text},
    {"[carown]", FieldKind::Bool},
    {"[Carregno]", FieldKind::Text},
    {"[homeadd1]", FieldKind::Text},
    {"[homeadd2]", FieldKind::Text},
    {"[homeadd3]", FieldKind::Text},
    {"[homeadd4]", FieldKind::Text},
    {"[homeadd5]", FieldKind::Text},
    {"[homepost]", FieldKind::Text},
    {"[homephone]", FieldKind::Text},
    {"[homeemail]", FieldKind::Text},
    {"[hometype]", FieldKind::Text},
    {"[dateemploy]", FieldKind::Date},
    {"[left]", FieldKind::Bool},
    {"[dateleft]", FieldKind::Date},
    {"[leavereas]", FieldKind::Text},
    {"[leavenotes]", FieldKind::LongText},
    {"[reemploy]", FieldKind::Bool},
    {"[employtype]", FieldKind::Text},
    {"[holdays]", FieldKind::Double},
    {"[howrecruit]", FieldKind::Text},
    {"[recruit cost]", FieldKind::Double},
    {"[intextno]", FieldKind::Text},
    {"[coemail]", FieldKind::Text},
    {"[pensche]", FieldKind::Bool},
    {"[pendateelig]", FieldKind::Date},
    {"[pendatejoin]", FieldKind::Date},
    {"[phi]", FieldKind::Bool},
    {"[phidetails]", FieldKind::Text},
    {"[cocar]", FieldKind::Bool},
    {"[cocarreg]", FieldKind::Text},
    {"[cocarmake]", FieldKind::Text},
    {"[perspetrol]", FieldKind::Bool},
    {"[paidbonus]", FieldKind::Bool},
    {"[prp]", FieldKind::Bool},
    {"[portphone]", FieldKind::Bool},
    {"[portno]", FieldKind::Text},
    {"[commissiondets]", FieldKind::Text},
    {"[otherbens]", FieldKind::Text},
    {"[bankname]", FieldKind::Text},
    {"[bankadd1]", FieldKind::Text},
    {"[bankadd2]", FieldKind::Text},
    {"[bankadd3]", FieldKind::Text},
    {"[bankadd4]", FieldKind::Text},
    {"[bankpost]", FieldKind::Text},
    {"[banksort]", FieldKind::Text},
    {"[bankacc]", FieldKind::Text},
    {"[nok1name]", FieldKind::Text},
    {"[nok1rel]", FieldKind::Text},
    {"[nok1address1]", FieldKind::Text},
    {"[nok1address2]", FieldKind::Text},
    {"[nok1address3]", FieldKind::Text},
    {"[nok1address4]", FieldKind::Text},
    {"[nok1post]", FieldKind::Text},
    {"[nok1homeph]", FieldKind::Text},
    {"[nok1workph]", FieldKind::Text},
    {"[nok2name]", FieldKind::Text},
    {"[nok2rel]", FieldKind::Text},
    {"[nok2address1]", FieldKind::Text},
    {"[nok2address2]", FieldKind::Text},
    {"[nok2address3]", FieldKind::Text},
    {"[nok2address4]", FieldKind::Text},
    {"[nok2post]", FieldKind::Text},
    {"[nok2homeph]", FieldKind::Text},
    {"[nok2workph]", FieldKind::Text},
    {"[picFileName]", FieldKind::Text},
    {"[LocCode]", FieldKind::Text},
    {"[DeptCode]", FieldKind::Text},
    {"[SecLevel]", FieldKind::Int},
    {"[ReportsTo]", FieldKind::Int},
    {"[FixedTermEndDate]", FieldKind::Date},
    {"[WDSunday]", FieldKind::Text},
    {"[WDMonday]", FieldKind::Text},
    {"[WDTuesday]", FieldKind::Text},
    {"[WDWednesday]", FieldKind::Text},
    {"[WDThursday]", FieldKind::Text},
    {"[WDFriday]", FieldKind::Text},
    {"[WDSaturday]", FieldKind::Text},
    {"[KnownAs]", FieldKind::Text},
    {"[BankAccountName]", FieldKind::Text},
    {"[DoctorsName]", FieldKind::Text},
    {"[SurgeryAddress1]", FieldKind::Text},
    {"[SurgeryAddress2]", FieldKind::Text},
    {"[SurgeryTelephone]", FieldKind::Text},
    {"[UserDefChar1]", FieldKind::Text},
    {"[UserDefChar2]", FieldKind::Text},
    {"[UserDefChar3]", FieldKind::Text},
    {"[UserDefChar4]", FieldKind::Text},
    {"[UserDefChar5]", FieldKind::Text},
    {"[UserDefChar6]", FieldKind::Text},
    {"[UserDefChar7]", FieldKind::Text},
    {"[UserDefChar8]", FieldKind::Text},
    {"[UserDefChar9]", FieldKind::Text},
    {"[UserDefChar10]", FieldKind::Text},
    {"[UserDefNumber1]", FieldKind::Double},
    {"[UserDefNumber2]", FieldKind::Double},
    {"[UserDefNumber3]", FieldKind::Double},
    {"[UserDefNumber4]", FieldKind::Double},
    {"[UserDefNumber5]", FieldKind::Double},
    {"[SurgeryTelephone2]", FieldKind::Text},
    {"[PayrollID]", FieldKind::Text},
    {"[IncludeInPayroll]", FieldKind::Bool},
    {"[HolProfile]", FieldKind::Text},
};

// The absence record set's columns, in its order.
// clang-format off
constexpr BoundColumn kAbsenceColumns[] = {
    {"[empid]", FieldKind::Long},
    {"[datefrom]", FieldKind::Date},
    {"[dateto]", FieldKind::Date},
    {"[noofdays]", FieldKind::Double},
    {"[absreason]", FieldKind::Text},
    {"[comments]", FieldKind::LongText},
    {"[OpenEnded]", FieldKind::Bool},
};
// clang-format on

// One row held the way a record set holds it: a typed member for each column.
class RowValues {
public:
    explicit RowValues(std::span<const BoundColumn> columns) : m_columns(columns)
    {
        int texts = 0, longs = 0, ints = 0, doubles = 0, bools = 0;
        for (const BoundColumn& c : columns) {
            switch (c.kind) {
            case FieldKind::Long:
                m_slot.push_back(longs++);
                break;
            case FieldKind::Int:
                m_slot.push_back(ints++);
                break;
            case FieldKind::Double:
                m_slot.push_back(doubles++);
                break;
            case FieldKind::Bool:
                m_slot.push_back(bools++);
                break;
            default:
                m_slot.push_back(texts++);
                break;
            }
        }
        m_texts.resize(texts);
        m_longs.resize(longs);
        m_ints.resize(ints);
        m_doubles.resize(doubles);
        m_bools = std::make_unique<bool[]>(bools);
    }

    std::span<const BoundColumn> Columns() const { return m_columns; }
    QString& Text(int column) { return m_texts[m_slot[column]]; }
    long& Long(int column) { return m_longs[m_slot[column]]; }
    int& Int(int column) { return m_ints[m_slot[column]]; }
    double& Double(int column) { return m_doubles[m_slot[column]]; }
    bool& Bool(int column) { return m_bools[m_slot[column]]; }

    // Folds every member into one number: it keeps the reads from being optimised away, and
    // two readers that fold equal numbers read equal rows.
    std::uint64_t Fold() const
    {
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const int slot = m_slot[i];
            switch (m_columns[i].kind) {
            case FieldKind::Long:
                mix(static_cast<std::uint64_t>(m_longs[slot]));
                break;
            case FieldKind::Int:
                mix(static_cast<std::uint64_t>(m_ints[slot]));
                break;
            case FieldKind::Double:
                mix(std::bit_cast<std::uint64_t>(m_doubles[slot]));
                break;
            case FieldKind::Bool:
                mix(m_bools[slot] ? 1 : 2);
                break;
            default: {
                const QString& s = m_texts[slot];
                const qsizetype n = s.size();
                mix(static_cast<std::uint64_t>(n) << 32 | (n ? s[0].unicode() << 16 | s[n - 1].unicode() : 0));
                break;
            }
            }
        }
        return h;
    }

private:
    std::span<const BoundColumn> m_columns;
    std::vector<int> m_slot;
    std::vector<QString> m_texts;
    std::vector<long> m_longs;
    std::vector<int> m_ints;
    std::vector<double> m_doubles;
    std::unique_ptr<bool[]> m_bools;
};

// A record set over one table that binds the given columns to a RowValues.
class BoundSet : public CRecordset {
public:
    BoundSet(CDatabase* db, QString table, RowValues& row) : CRecordset(db), m_table(std::move(table)), m_row(row) { }
    QString GetDefaultSQL() override { return m_table; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        const auto columns = m_row.Columns();
        for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
            const QLatin1StringView name(columns[i].name);
            switch (columns[i].kind) {
            case FieldKind::Text:
                RFX_Text(pFX, name, m_row.Text(i));
                break;
            case FieldKind::Long:
                RFX_Long(pFX, name, m_row.Long(i));
                break;
            case FieldKind::Int:
                RFX_Int(pFX, name, m_row.Int(i));
                break;
            case FieldKind::Double:
                RFX_Double(pFX, name, m_row.Double(i));
                break;
            case FieldKind::Bool:
                RFX_Bool(pFX, name, m_row.Bool(i));
                break;
            case FieldKind::Date:
            case FieldKind::LongText:
                pFX->Bind(name, columns[i].kind, &m_row.Text(i));
                break;
            case FieldKind::Binary:
                break;
            }
        }
    }

private:
    QString m_table;
    RowValues& m_row;
};

struct Pass {
    double ms = 0;
    double cpuMs = 0; // the reading thread's own processor time
    std::int64_t rows = 0;
    std::uint64_t fold = 0;
};

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// When a read started: on the clock, and in the reading thread's own processor time, which
// on SQLite and through the ODBC driver holds the whole of either side's work (both run in
// this thread), and which a loaded machine does not stretch as it stretches the clock.
struct Started {
    Clock::time_point wall = Clock::now();
    double cpu = ThreadCpuMs();
};

void Stop(Pass& pass, const Started& start)
{
    pass.ms = Millis(start.wall);
    pass.cpuMs = ThreadCpuMs() - start.cpu;
}

std::uint64_t Combine(std::uint64_t total, std::uint64_t row)
{
    return total * 31 + row;
}

Pass ReadWithRecordset(CDatabase& db, const QString& table, std::span<const BoundColumn> columns, QString* sql = nullptr)
{
    RowValues row(columns);
    BoundSet set(&db, table, row);
    Pass pass;
    const Started start;
    set.Open(CRecordset::forwardOnly, QString(), CRecordset::readOnly);
    for (; !set.IsEOF(); set.MoveNext()) {
        pass.fold = Combine(pass.fold, row.Fold());
        ++pass.rows;
    }
    set.Close();
    Stop(pass, start);
    if (sql)
        *sql = db.Translate(set.GetSQL());
    return pass;
}

// Bytes the allocator has handed out and not taken back.
std::int64_t HeapInUse()
{
    return static_cast<std::int64_t>(mallinfo2().uordblks);
}

// The rows' own size: what their values take as the database holds them (text in UTF-8,
// whole numbers and fractions in 8 bytes, an int in 4, a flag in 1).
std::int64_t OwnSize(CDatabase& db, const QString& table, std::span<const BoundColumn> columns)
{
    RowValues row(columns);
    BoundSet set(&db, table, row);
    std::int64_t bytes = 0;
    set.Open(CRecordset::forwardOnly, QString(), CRecordset::readOnly);
    for (; !set.IsEOF(); set.MoveNext()) {
        for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
            switch (columns[i].kind) {
            case FieldKind::Long:
            case FieldKind::Double:
                bytes += 8;
                break;
            case FieldKind::Int:
                bytes += 4;
                break;
            case FieldKind::Bool:
                bytes += 1;
                break;
            case FieldKind::Binary:
                break;
            default:
                bytes += QStringView(row.Text(i)).toUtf8().size();
                break;
            }
        }
    }
    return bytes;
}

// Opens the set holding its rows (a read-only snapshot, or a dynaset that can update them)
// and moves through every row; `held` is the heap the open set takes.
Pass ReadHeld(CDatabase& db, const QString& table, std::span<const BoundColumn> columns, bool dynaset, std::int64_t* held,
              QString* sql = nullptr)
{
    RowValues row(columns);
    BoundSet set(&db, table, row);
    Pass pass;
    const std::int64_t before = HeapInUse();
    const Started start;
    set.Open(dynaset ? CRecordset::dynaset : CRecordset::snapshot, QString(), dynaset ? CRecordset::none : CRecordset::readOnly);
    *held = HeapInUse() - before;
    for (; !set.IsEOF(); set.MoveNext()) {
        pass.fold = Combine(pass.fold, row.Fold());
        ++pass.rows;
    }
    set.Close();
    Stop(pass, start);
    if (sql)
        *sql = db.Translate(set.GetSQL());
    return pass;
}

// Text and dates reach their QString members through the same conversions as the record
// set's, reusing each member's buffer, so that both sides do the same work.
void ConvertText(FieldKind kind, const char* p, qsizetype n, QString& out)
{
    if (!p)
        out.clear();
    else if (kind == FieldKind::Date)
        RowText::Date(p, n, out);
    else
        RowText::Decode(p, n, out);
}

// The same statement through the bare SQLite library.
Pass ReadBare(sqlite3* db, const QByteArray& sql, std::span<const BoundColumn> columns)
{
    RowValues row(columns);
    Pass pass;
    const int n = static_cast<int>(columns.size());
    const Started start;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw CDBException(QString::fromUtf8(sqlite3_errmsg(db)));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            const FieldKind kind = columns[i].kind;
            switch (kind) {
            case FieldKind::Long:
                row.Long(i) = static_cast<long>(sqlite3_column_int64(stmt, i));
                break;
            case FieldKind::Int:
                row.Int(i) = sqlite3_column_int(stmt, i);
                break;
            case FieldKind::Double:
                row.Double(i) = sqlite3_column_double(stmt, i);
                break;
            case FieldKind::Bool:
                row.Bool(i) = sqlite3_column_int(stmt, i) != 0;
                break;
            case FieldKind::Binary:
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                ConvertText(kind, text, text ? sqlite3_column_bytes(stmt, i) : 0, row.Text(i));
                break;
            }
            }
        }
        pass.fold = Combine(pass.fold, row.Fold());
        ++pass.rows;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw CDBException(QString::fromUtf8(sqlite3_errmsg(db)));
    Stop(pass, start);
    return pass;
}

// A statement's rows through one of the shared bare readers, each cell into its member.
template <typename Rows>
Pass ReadBareRows(Rows& rows, std::span<const BoundColumn> columns)
{
    RowValues row(columns);
    Pass pass;
    const int n = static_cast<int>(columns.size());
    while (rows.Next()) {
        for (int i = 0; i < n; ++i) {
            const FieldKind kind = columns[i].kind;
            switch (kind) {
            case FieldKind::Long:
                row.Long(i) = static_cast<long>(rows.Int(i));
                break;
            case FieldKind::Int:
                row.Int(i) = static_cast<int>(rows.Int(i));
                break;
            case FieldKind::Bool:
                row.Bool(i) = rows.Int(i) != 0;
                break;
            case FieldKind::Double:
                row.Double(i) = rows.Double(i);
                break;
            case FieldKind::Binary:
                break;
            default: {
                const std::string_view text = rows.Bytes(i);
                ConvertText(kind, rows.IsNull(i) ? nullptr : text.data(), qsizetype(text.size()), row.Text(i));
                break;
            }
            }
        }
        pass.fold = Combine(pass.fold, row.Fold());
        ++pass.rows;
    }
    return pass;
}

// A bare read timed from its statement's start until its rows are let go (the statement freed,
// with what the client library holds of its result, and any rows held), as the record set's
// time runs to its Close: `open` starts the statement, `read` reads its rows.
template <typename Open, typename Read>
Pass TimeBare(Open open, Read read)
{
    const Started start;
    Pass pass;
    {
        const auto rows = open();
        pass = read(*rows);
    }
    Stop(pass, start);
    return pass;
}

// The same statement through the bare ODBC API, as the record set's reader reads it: columns
// bound by their kinds, fetched in blocks when the driver can hand out a long value from
// inside one, a long value read whole with SQLGetData.
Pass ReadBareOdbc(SQLHDBC dbc, const QByteArray& sql, std::span<const BoundColumn> columns)
{
    return TimeBare([&] { return std::make_unique<BareOdbcRows>(dbc, sql, BareOdbcInBlock(dbc)); },
                    [&](BareOdbcRows& rows) { return ReadBareRows(rows, columns); });
}

// The same statement through bare libpq, as the record set's reader reads it: single-row mode.
Pass ReadBarePg(PGconn* conn, const QByteArray& sql, std::span<const BoundColumn> columns)
{
    return TimeBare([&] { return std::make_unique<BarePgRows>(conn, sql); },
                    [&](BarePgRows& rows) { return ReadBareRows(rows, columns); });
}

// The rows of a statement held bare, as a program holding them to move back and forth would
// hold them: each row's cells one after another in large blocks (a whole number or a fraction
// in its 8 bytes, a text as its length and its bytes as the library gives them), the row
// identity first where the statement reads one (`offset` 1); then every held row moved to,
// its cells set into the members with the same conversions as the forward read.
class BareHeldRows {
public:
    // Room for `n` more bytes of the row being held; a row that outgrows its block moves whole
    // to a fresh one.
    char* Room(std::size_t n)
    {
        if (m_used + n > m_capacity) {
            const std::size_t row = m_used - m_rowStart;
            m_capacity = std::max<std::size_t>(kBlock, row + n);
            auto block = std::make_unique_for_overwrite<char[]>(m_capacity);
            if (row > 0)
                std::memcpy(block.get(), m_blocks.back().get() + m_rowStart, row);
            m_blocks.push_back(std::move(block));
            m_rowStart = 0;
            m_used = row;
        }
        char* at = m_blocks.back().get() + m_used;
        m_used += n;
        return at;
    }
    void Whole(std::int64_t v) { std::memcpy(Room(sizeof v), &v, sizeof v); }
    void Fraction(double v) { std::memcpy(Room(sizeof v), &v, sizeof v); }
    void Text(std::string_view text)
    {
        const auto n = static_cast<std::uint32_t>(text.size());
        char* at = Room(sizeof n + n);
        std::memcpy(at, &n, sizeof n);
        if (n > 0)
            std::memcpy(at + sizeof n, text.data(), n);
    }
    void RowDone()
    {
        m_rows.push_back(m_blocks.back().get() + m_rowStart);
        m_rowStart = m_used;
    }
    const std::vector<const char*>& Rows() const { return m_rows; }

private:
    static constexpr std::size_t kBlock = 1 << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<const char*> m_rows;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
    std::size_t m_rowStart = 0;
};

template <typename Rows>
Pass ReadBareHeldRows(Rows& rows, std::span<const BoundColumn> columns, int offset)
{
    BareHeldRows held;
    const int n = static_cast<int>(columns.size());
    while (rows.Next()) {
        if (offset == 1)
            held.Whole(rows.Int(0));
        for (int i = 0; i < n; ++i) {
            const int c = i + offset;
            switch (columns[i].kind) {
            case FieldKind::Long:
            case FieldKind::Int:
            case FieldKind::Bool:
                held.Whole(rows.Int(c));
                break;
            case FieldKind::Double:
                held.Fraction(rows.Double(c));
                break;
            case FieldKind::Binary:
                break;
            default:
                held.Text(rows.Bytes(c));
                break;
            }
        }
        held.RowDone();
    }
    RowValues row(columns);
    Pass pass;
    for (const char* p : held.Rows()) {
        p += offset * sizeof(std::int64_t);
        for (int i = 0; i < n; ++i) {
            const FieldKind kind = columns[i].kind;
            std::int64_t whole = 0;
            switch (kind) {
            case FieldKind::Long:
            case FieldKind::Int:
            case FieldKind::Bool:
                std::memcpy(&whole, p, sizeof whole);
                p += sizeof whole;
                if (kind == FieldKind::Long)
                    row.Long(i) = static_cast<long>(whole);
                else if (kind == FieldKind::Int)
                    row.Int(i) = static_cast<int>(whole);
                else
                    row.Bool(i) = whole != 0;
                break;
            case FieldKind::Double:
                std::memcpy(&row.Double(i), p, sizeof(double));
                p += sizeof(double);
                break;
            case FieldKind::Binary:
                break;
            default: {
                std::uint32_t length = 0;
                std::memcpy(&length, p, sizeof length);
                p += sizeof length;
                ConvertText(kind, p, qsizetype(length), row.Text(i));
                p += length;
                break;
            }
            }
        }
        pass.fold = Combine(pass.fold, row.Fold());
        ++pass.rows;
    }
    return pass;
}

// One backend: the program's connection, and the bare client API on the same database.
struct Backend {
    QString name;
    QString bareName;
    std::unique_ptr<CDatabase> db;
    std::function<Pass(const QByteArray&, std::span<const BoundColumn>)> bare;
    // The same statement's rows held bare, the row identity first when `offset` is 1.
    std::function<Pass(const QByteArray&, std::span<const BoundColumn>, int offset)> held;
    std::unique_ptr<BareConnection> connection; // what `bare` reads through; closed before `db`
};

struct Outcome {
    QString backend;
    QString bareName;
    QString table;
    int columns = 0;
    // Each reader's last run, its time the median of the runs.
    Pass recordset;
    Pass bare;
    bool agree = true;
    // The same rows held in memory: a snapshot and a dynaset, the same rows held bare (the
    // dynaset's with their identity), their heap and the rows' own size.
    Pass snapshot;
    Pass dynaset;
    Pass bareSnapshot;
    Pass bareDynaset;
    std::int64_t snapshotBytes = 0;
    std::int64_t dynasetBytes = 0;
    std::int64_t ownBytes = 0;
};

Outcome Measure(Backend& backend, const QString& table, std::span<const BoundColumn> columns, int runs)
{
    Outcome out;
    out.backend = backend.name;
    out.bareName = backend.bareName;
    out.table = table;
    out.columns = static_cast<int>(columns.size());
    QString sql, snapshotSql, dynasetSql;
    // Learns the statements, and warms the caches.
    ReadWithRecordset(*backend.db, table, columns, &sql);
    ReadHeld(*backend.db, table, columns, false, &out.snapshotBytes, &snapshotSql);
    ReadHeld(*backend.db, table, columns, true, &out.dynasetBytes, &dynasetSql);
    const QByteArray utf8 = sql.toUtf8();
    const QByteArray snapshotUtf8 = snapshotSql.toUtf8();
    const QByteArray dynasetUtf8 = dynasetSql.toUtf8();
    // The bare side's connection warmed alike: its own page cache, which its first read fills.
    backend.bare(utf8, columns);
    // Interleaved, the program's reader and the bare one each first in every other run, so
    // that neither always reads after the other; each reader's median counts.
    auto inTurn = [run = 0](const std::function<Pass()>& program, const std::function<Pass()>& bare) mutable {
        std::pair<Pass, Pass> passes;
        if (run++ % 2 == 0) {
            passes.first = program();
            passes.second = bare();
        } else {
            passes.second = bare();
            passes.first = program();
        }
        return passes;
    };
    QList<double> recordsetMs, bareMs, snapshotMs, dynasetMs, bareSnapshotMs, bareDynasetMs;
    QList<double> recordsetCpu, bareCpu, snapshotCpu, dynasetCpu, bareSnapshotCpu, bareDynasetCpu;
    for (int run = 0; run < runs; ++run) {
        const auto [a, b] =
            inTurn([&] { return ReadWithRecordset(*backend.db, table, columns); }, [&] { return backend.bare(utf8, columns); });
        const auto [s, bs] = inTurn([&] { return ReadHeld(*backend.db, table, columns, false, &out.snapshotBytes); },
                                    [&] { return backend.held(snapshotUtf8, columns, 0); });
        const auto [d, bd] = inTurn([&] { return ReadHeld(*backend.db, table, columns, true, &out.dynasetBytes); },
                                    [&] { return backend.held(dynasetUtf8, columns, 1); });
        out.recordset = a;
        out.bare = b;
        out.snapshot = s;
        out.dynaset = d;
        out.bareSnapshot = bs;
        out.bareDynaset = bd;
        recordsetMs << a.ms;
        bareMs << b.ms;
        snapshotMs << s.ms;
        dynasetMs << d.ms;
        bareSnapshotMs << bs.ms;
        bareDynasetMs << bd.ms;
        recordsetCpu << a.cpuMs;
        bareCpu << b.cpuMs;
        snapshotCpu << s.cpuMs;
        dynasetCpu << d.cpuMs;
        bareSnapshotCpu << bs.cpuMs;
        bareDynasetCpu << bd.cpuMs;
        for (const Pass& p : std::initializer_list<Pass>{b, s, d, bs, bd})
            if (p.rows != a.rows || p.fold != a.fold)
                out.agree = false;
    }
    out.recordset.ms = Median(recordsetMs);
    out.bare.ms = Median(bareMs);
    out.snapshot.ms = Median(snapshotMs);
    out.dynaset.ms = Median(dynasetMs);
    out.bareSnapshot.ms = Median(bareSnapshotMs);
    out.bareDynaset.ms = Median(bareDynasetMs);
    out.recordset.cpuMs = Median(recordsetCpu);
    out.bare.cpuMs = Median(bareCpu);
    out.snapshot.cpuMs = Median(snapshotCpu);
    out.dynaset.cpuMs = Median(dynasetCpu);
    out.bareSnapshot.cpuMs = Median(bareSnapshotCpu);
    out.bareDynaset.cpuMs = Median(bareDynasetCpu);
    out.ownBytes = OwnSize(*backend.db, table, columns);
    return out;
}

// The program's time over the bare reader's.
double Ratio(double program, double bare)
{
    return bare > 0 ? program / bare : 0.0;
}

// Beside the ratio on the clock, the ratio of the reading thread's own processor time, on the
// backends where the thread does all of either side's work; PostgreSQL's server works apart.
QByteArray ProcessorRatio(const Outcome& o, const Pass& program, const Pass& bare)
{
    if (o.backend == QLatin1StringView("PostgreSQL"))
        return QByteArray("processor: server apart, no ratio");
    const double ratio = Ratio(program.cpuMs, bare.cpuMs);
    return "processor " + QByteArray::number(ratio, 'f', 2) + " " + GoalVerdict(ratio, ReadGoal(o.backend));
}

int Main()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times whole-table reads through record sets against each backend's bare client API."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("employees"), QStringLiteral("Employees to generate (default 100000)."));
    parser.addPositionalArgument(QStringLiteral("absences"), QStringLiteral("Absence rows to generate (default 1000000)."));
    const QCommandLineOption quick(QStringLiteral("quick"), QStringLiteral("Small data for CI: 2000 employees, 20000 absences."));
    const QCommandLineOption dir = BenchDirOption();
    const QCommandLineOption runs(QStringLiteral("runs"),
                                  QStringLiteral("Timed runs of each reader (default 3); the median counts."),
                                  QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption rebuild(QStringLiteral("rebuild"),
                                     QStringLiteral("Generate the database again even when it exists."));
    const QCommandLineOption postgres(
        QStringLiteral("postgres"),
        QStringLiteral("PostgreSQL server to copy the rows to (default: $KESTRO_TEST_PG; none: skipped)."),
        QStringLiteral("connection"));
    parser.addOptions({quick, dir, runs, rebuild, postgres});
    parser.process(*QCoreApplication::instance());

    BenchSizes sizes;
    if (parser.isSet(quick))
        sizes = BenchSizes{2000, 20000};
    const QStringList args = parser.positionalArguments();
    bool ok = true;
    if (!args.isEmpty())
        sizes.employees = args[0].toInt(&ok);
    if (ok && args.size() > 1)
        sizes.absences = args[1].toLongLong(&ok);
    const int runCount = parser.value(runs).toInt();
    if (!ok || sizes.employees < 1 || sizes.absences < 0 || runCount < 1 || args.size() > 2) {
        std::fprintf(stderr, "kestro_bench: give positive numbers of employees and absences (see --help).\n");
        return 2;
    }

    const QString folder = BenchFolder(parser, "kestro_bench");
    if (folder.isEmpty())
        return 1;
    const QString path = folder + QStringLiteral("/kestro-bench-%1-%2.sqlite").arg(sizes.employees).arg(sizes.absences);

    GenerateAndDescribe(path, sizes, parser.isSet(rebuild));

    std::vector<Backend> backends;
    {
        Backend b{QStringLiteral("SQLite"), QStringLiteral("sqlite3_step"), std::make_unique<CDatabase>(), {}, {}, {}};
        b.db->OpenSqliteFile(path);
        b.connection = std::make_unique<BareConnection>(*b.db);
        sqlite3* lite = b.connection->Sqlite();
        b.bare = [lite](const QByteArray& sql, std::span<const BoundColumn> columns) { return ReadBare(lite, sql, columns); };
        b.held = [lite](const QByteArray& sql, std::span<const BoundColumn> columns, int offset) {
            return TimeBare([&] { return std::make_unique<BareSqliteRows>(lite, sql); },
                            [&](BareSqliteRows& rows) { return ReadBareHeldRows(rows, columns, offset); });
        };
        backends.push_back(std::move(b));
    }
    const QString dsn = PrepareOdbcSource(folder, path);
    if (dsn.isEmpty()) {
        std::printf("  ODBC skipped: the SQLite ODBC driver is not installed\n");
    } else {
        Backend b{QStringLiteral("ODBC"), QStringLiteral("SQLFetch bound"), std::make_unique<CDatabase>(), {}, {}, {}};
        b.db->OpenOdbc(dsn);
        b.connection = std::make_unique<BareConnection>(*b.db);
        SQLHDBC dbc = b.connection->Odbc();
        b.bare = [dbc](const QByteArray& sql, std::span<const BoundColumn> columns) { return ReadBareOdbc(dbc, sql, columns); };
        b.held = [dbc](const QByteArray& sql, std::span<const BoundColumn> columns, int offset) {
            return TimeBare([&] { return std::make_unique<BareOdbcRows>(dbc, sql, BareOdbcInBlock(dbc)); },
                            [&](BareOdbcRows& rows) { return ReadBareHeldRows(rows, columns, offset); });
        };
        backends.push_back(std::move(b));
    }
    const QString server = parser.isSet(postgres) ? parser.value(postgres) : qEnvironmentVariable("KESTRO_TEST_PG");
    if (server.isEmpty() || server == QLatin1String("none")) {
        std::printf("  PostgreSQL skipped: no server given (--postgres or KESTRO_TEST_PG)\n");
    } else {
        const auto copyStart = Clock::now();
        const QString connection =
            PreparePostgres(server, path, sizes, {QStringLiteral("[Employee]"), QStringLiteral("[e-absence]")});
        std::printf("  PostgreSQL copy ready in %.1f s\n", Millis(copyStart) / 1000);
        Backend b{QStringLiteral("PostgreSQL"), QStringLiteral("libpq single row"), std::make_unique<CDatabase>(), {}, {}, {}};
        b.db->OpenPostgres(connection);
        CDatabase* db = b.db.get();
        b.bare = [db](const QByteArray& sql, std::span<const BoundColumn> columns) {
            return ReadBarePg(PgHandleOf(db->Handle()), sql, columns);
        };
        b.held = [db](const QByteArray& sql, std::span<const BoundColumn> columns, int offset) {
            return TimeBare([&] { return std::make_unique<BarePgRows>(PgHandleOf(db->Handle()), sql); },
                            [&](BarePgRows& rows) { return ReadBareHeldRows(rows, columns, offset); });
        };
        backends.push_back(std::move(b));
    }

    std::vector<Outcome> outcomes;
    for (Backend& b : backends) {
        outcomes.push_back(Measure(b, QStringLiteral("[Employee]"), kEmployeeColumns, runCount));
        outcomes.push_back(Measure(b, QStringLiteral("[e-absence]"), kAbsenceColumns, runCount));
    }
    // Each backend's record set against bare SQLite too: what the backend itself costs.
    const double bareSqliteEmployee = outcomes[0].bare.ms;

    std::printf("\nForward-only, read-only read of every row, median of %d interleaved runs (SQLite %s).\n", runCount,
                sqlite3_libversion());
    std::printf("Both sides bind the same members and convert alike: text and dates through the same\n"
                "decoder into reused strings, numbers from the client library's own form. Beside each ratio\n"
                "on the clock, the ratio of the reading thread's own processor time, where that thread does\n"
                "all of either side's work (SQLite, ODBC), which a loaded machine does not stretch.\n\n");
    // "vs SQLite" sets each backend beside bare SQLite, what the backend itself costs: a
    // contrast, not a goal; the goal is the ratio to the backend's own bare API.
    std::printf("%-11s %-12s %4s %9s %12s %-17s %9s %7s %11s  %s\n", "backend", "table", "cols", "rows", "record set", "bare API",
                "bare ms", "ratio", "vs SQLite", "verdict (vs SQLite: no goal)");
    bool agree = true;
    for (const Outcome& o : outcomes) {
        const bool employee = o.table == QLatin1StringView("[Employee]");
        std::printf("%-11s %-12s %4d %9lld %10.1fms %-17s %9.1f %7.2f", qPrintable(o.backend), qPrintable(o.table), o.columns,
                    static_cast<long long>(o.recordset.rows), o.recordset.ms, qPrintable(o.bareName), o.bare.ms,
                    o.bare.ms > 0 ? o.recordset.ms / o.bare.ms : 0.0);
        if (employee && bareSqliteEmployee > 0)
            std::printf(" %11.2f", o.recordset.ms / bareSqliteEmployee);
        else
            std::printf(" %11s", "");
        std::printf("  %s; %s%s\n",
                    GoalVerdict(o.bare.ms > 0 ? o.recordset.ms / o.bare.ms : 0.0, ReadGoal(o.backend)).constData(),
                    ProcessorRatio(o, o.recordset, o.bare).constData(), o.agree ? "" : "  READERS DISAGREE");
        agree = agree && o.agree;
    }

    std::printf("\nThe same rows held in memory (a read-only snapshot, an updatable dynaset): opening and moving\n"
                "through every row, against the bare API holding the same statement's rows (the dynaset's with\n"
                "their identity) and moving through them; the heap the open set takes against the rows' own\n"
                "size (text in UTF-8, numbers in 8 bytes).\n\n");
    std::printf("%-11s %-12s %9s %11s %9s %7s %11s %9s %7s %9s %9s %6s %9s %6s  %s\n", "backend", "table", "rows", "snapshot",
                "bare ms", "ratio", "dynaset", "bare ms", "ratio", "own MB", "snap MB", "x own", "dyna MB", "x own",
                "verdicts (snapshot, dynaset; x own: no goal)");
    for (const Outcome& o : outcomes) {
        const double own = static_cast<double>(o.ownBytes) / (1 << 20);
        const double snap = static_cast<double>(o.snapshotBytes) / (1 << 20);
        const double dyna = static_cast<double>(o.dynasetBytes) / (1 << 20);
        const double snapshotRatio = o.bareSnapshot.ms > 0 ? o.snapshot.ms / o.bareSnapshot.ms : 0.0;
        const double dynasetRatio = o.bareDynaset.ms > 0 ? o.dynaset.ms / o.bareDynaset.ms : 0.0;
        std::printf("%-11s %-12s %9lld %9.1fms %9.1f %7.2f %9.1fms %9.1f %7.2f %9.1f %9.1f %6.2f %9.1f %6.2f  %s; %s\n",
                    qPrintable(o.backend), qPrintable(o.table), static_cast<long long>(o.snapshot.rows), o.snapshot.ms,
                    o.bareSnapshot.ms, snapshotRatio, o.dynaset.ms, o.bareDynaset.ms, dynasetRatio, own, snap,
                    own > 0 ? snap / own : 0.0, dyna, own > 0 ? dyna / own : 0.0,
                    GoalVerdict(snapshotRatio, ReadGoal(o.backend)).constData(),
                    GoalVerdict(dynasetRatio, ReadGoal(o.backend)).constData());
        std::printf("%-11s %-12s %9s snapshot %s; dynaset %s\n", "", "", "",
                    ProcessorRatio(o, o.snapshot, o.bareSnapshot).constData(),
                    ProcessorRatio(o, o.dynaset, o.bareDynaset).constData());
    }
    backends.clear();

    for (const Outcome& o : outcomes) {
        const std::int64_t expected = o.table == QLatin1StringView("[Employee]") ? sizes.employees : sizes.absences;
        if (o.recordset.rows != expected) {
            std::fprintf(stderr, "kestro_bench: %s %s does not hold the generated rows.\n", qPrintable(o.backend),
                         qPrintable(o.table));
            return 1;
        }
    }
    if (!agree) {
        std::fprintf(stderr, "kestro_bench: the record set and the bare reader read different values.\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        return Main();
    } catch (const CDBException& e) {
        std::fprintf(stderr, "kestro_bench: %s\n", e.what());
        return 1;
    }
}
