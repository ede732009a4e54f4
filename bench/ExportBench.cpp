// Times the exports people wait for, on SQLite, on the same file through the SQLite ODBC driver
// (when installed) and on PostgreSQL (when KESTRO_TEST_PG names a server), at each size of
// --sizes, in interleaved rounds (TimeInTurns):
//   Orvane's Internal Phone List run and exported to a comma-separated file (the report's
//     writer, the export and the file), each time from a report window of its own, against a bare writer running the very
//     statements the report ran through the backend's own client library and writing the same cells;
//   Kestro Answers' Export Data of a query over every employee already in the grid against a
//     bare writer writing the same fields from the same cells, read through the backend's own
//     client library before the clock (the user waits for Export Data alone, the grid being
//     filled already; its filling is the grid bench's). A small grid's export is timed in more
//     rounds, as many as it takes to write 200,000 rows, each turn after the turns before it
//     have left nothing to the disk (SettleFiles), so that both sides' flushes write only their
//     own file.
// Beside each export's times, the window's longest pause while the program's side ran and the
// processor time its thread spent in it (each against 50 ms), from rounds of the program's own
// after the timed ones: the probe turns the window's loop without a stop, processor time the
// window does not spend in a person's use.
// Each bare writer does what the program's export does to a cell: a text cell between double
// quotes with every quote doubled, an apostrophe first when it begins like a formula ("=",
// "+", "-", "@", a tab or a carriage return, NULs passed over), NULs dropped; a number bare
// unless it holds the separator, a quote or a line end. It writes as the program writes an
// export: a fresh file for its owner alone beside the chosen one, on the disk, then renamed
// over it. The bench fails when a bare file differs from the program's by one byte.

#include "BareRows.h"
#include "BenchBackends.h"
#include "GenerateDatabase.h"
#include "QuilloBenchColumns.h"

#include "framework/AppDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/OdbcReader.h"
#include "platform/db/PgReader.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteReader.h"
#include "quillo/GridView.h"
#include "quillo/QueryExport.h"
#include "quillo/QueryRights.h"
#include "reportengine/ReportExporter.h"
#include "reportengine/ReportHost.h"
#include "reports/StaffReports.h"
#include "session/Session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <QThreadPool>

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// The exports are to stay within this of their bare writers.
constexpr double kExportGoal = 1.5;
// The rows Export Data writes in each round's turns at least, a small grid's export timed in
// more rounds.
constexpr int kExportRowsATurn = 200000;
constexpr char kSeparator = ',';

class ExportBenchHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir.path(); }
    QString CompanyName() const override { return QStringLiteral("Kestro Benchmark Ltd"); }
    QTemporaryDir dir;
};

// ---- the bare writer's file ------------------------------------------------------------------

// Bytes gathered in blocks and written to a fresh file beside the chosen one (0600), which
// goes to the disk and is then renamed over the chosen name.
class BareFile {
public:
    explicit BareFile(const QString& path) : m_path(QFile::encodeName(path)), m_temp(m_path + ".bare-new")
    {
        m_fd = ::open(m_temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        m_block.reserve(kBlock + 4096);
    }
    ~BareFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    BareFile(const BareFile&) = delete;
    BareFile& operator=(const BareFile&) = delete;

    std::string& Out() { return m_block; }
    // After each line: a full block goes to the file.
    void LineDone()
    {
        if (m_block.size() >= kBlock)
            Send();
    }
    bool Close()
    {
        Send();
        const bool ok = m_fd >= 0 && m_ok && ::fsync(m_fd) == 0 && ::close(m_fd) == 0;
        m_fd = -1;
        return ok && ::rename(m_temp.constData(), m_path.constData()) == 0;
    }

private:
    static constexpr size_t kBlock = 256 * 1024;
    void Send()
    {
        const char* p = m_block.data();
        size_t left = m_block.size();
        while (m_ok && left > 0) {
            const ssize_t n = ::write(m_fd, p, left);
            m_ok = n > 0;
            p += n > 0 ? n : 0;
            left -= n > 0 ? size_t(n) : 0;
        }
        m_block.clear();
    }
    QByteArray m_path, m_temp;
    int m_fd = -1;
    bool m_ok = true;
    std::string m_block;
};

// ---- cells as the exports write them, in UTF-8 -----------------------------------------------

bool StartsLikeAFormula(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == '\0')
        ++i;
    if (i == text.size())
        return false;
    const char c = text[i];
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// Between double quotes, every quote doubled, NULs dropped; an apostrophe first for a formula.
void TextCell(std::string& out, std::string_view text)
{
    out += '"';
    if (StartsLikeAFormula(text))
        out += '\'';
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            out.append(text.data() + run, i - run + 1);
            out += '"';
            run = i + 1;
        } else if (text[i] == '\0') {
            out.append(text.data() + run, i - run);
            run = i + 1;
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

// A sign, digits with "." or "," among them, a "%" at the end.
bool IsPlainNumber(std::string_view text)
{
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.remove_prefix(1);
    if (!text.empty() && text.back() == '%')
        text.remove_suffix(1);
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '.' && c != ',')
            return false;
    }
    return digit;
}

// A number's field: bare, unless it is no number and begins like a formula (a text cell) or
// holds the separator, a quote or a line end (quoted).
void NumberCell(std::string& out, std::string_view text)
{
    if (text.find('\0') != std::string_view::npos) {
        std::string clean;
        for (char c : text)
            if (c != '\0')
                clean += c;
        NumberCell(out, clean);
        return;
    }
    if (StartsLikeAFormula(text) && !IsPlainNumber(text)) {
        TextCell(out, text);
        return;
    }
    for (char c : text) {
        if (c == kSeparator || c == '"' || c == '\n' || c == '\r') {
            out += '"';
            for (char d : text) {
                out += d;
                if (d == '"')
                    out += '"';
            }
            out += '"';
            return;
        }
    }
    out += text;
}

void AppendWhole(std::string& out, qint64 value)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, size_t(end - buffer));
}

// ---- the Internal Phone List -----------------------------------------------------------------

// A report cell's text: line ends (a carriage return and line feed together one) and the cell
// separator become blanks, NULs go; the blanks at its end are trimmed on the way out.
void AppendReportText(std::string& out, std::string_view value)
{
    bool plain = true;
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || c == '|' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\0') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += value;
        return;
    }
    const QString text = QString::fromUtf8(value.data(), qsizetype(value.size()));
    QString clean;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (c == 0)
            continue;
        const bool end = c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
        clean += end || c == u'|' || (i == 0 && c == 0x00AC) ? QChar(u' ') : QChar(c);
    }
    out += clean.toStdString();
}

std::string_view TrimEnd(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The cells of one phone list row (the number, the name, extension, mobile, department and
// location with their descriptions), a text at a time as the rows give them.
class BarePhoneLine {
public:
    BarePhoneLine(std::string& out, const std::unordered_map<std::string, std::string>& depts,
                  const std::unordered_map<std::string, std::string>& locs)
        : m_out(out), m_depts(depts), m_locs(locs)
    {
    }
    void Begin() { m_column = 0; }
    void Null() { Take(std::string_view()); }
    void Whole(qint64 v)
    {
        if (m_column == 0) {
            AppendWhole(m_out, v);
            ++m_column;
            return;
        }
        std::string text;
        AppendWhole(text, v);
        Take(text);
    }
    void Fraction(double v) { Take(std::to_string(v)); }
    void Text(const char* p, qsizetype n) { Take(std::string_view(p, size_t(n))); }

private:
    void Take(std::string_view value)
    {
        switch (m_column++) {
        case 0: // the number as text (ODBC, PostgreSQL's text form)
            AppendWhole(m_out, std::atoll(std::string(value).c_str()));
            break;
        case 1:
            m_cell.clear();
            AppendReportText(m_cell, value);
            m_cell += ',';
            break;
        case 2:
            AppendReportText(m_cell, value);
            Cell();
            break;
        case 3:
        case 4:
            m_cell.clear();
            AppendReportText(m_cell, value);
            Cell();
            break;
        default: {
            m_cell.clear();
            if (!value.empty()) {
                AppendReportText(m_cell, value);
                m_cell += " - ";
                const auto& names = m_column == 6 ? m_depts : m_locs;
                if (const auto it = names.find(std::string(value)); it != names.end())
                    AppendReportText(m_cell, it->second);
            }
            Cell();
            if (m_column == 7)
                m_out += '\n';
        }
        }
    }
    void Cell()
    {
        m_out += kSeparator;
        TextCell(m_out, TrimEnd(m_cell));
    }
    std::string& m_out;
    const std::unordered_map<std::string, std::string>& m_depts;
    const std::unordered_map<std::string, std::string>& m_locs;
    std::string m_cell;
    int m_column = 0;
};

// Two texts of a row, kept (a code and its description).
struct BarePairs {
    std::unordered_map<std::string, std::string>& into;
    int column = 0;
    std::string key;
    void Null() { Text("", 0); }
    void Whole(qint64 v) { Text(std::to_string(v).c_str(), qsizetype(std::to_string(v).size())); }
    void Fraction(double v) { Text(std::to_string(v).c_str(), qsizetype(std::to_string(v).size())); }
    void Text(const char* p, qsizetype n)
    {
        if (column == 0)
            key.assign(p, size_t(n));
        else
            into[key].assign(p, size_t(n));
    }
};

// The report's statements run bare in the order it ran them: the descriptions read into
// tables, the employees written a line each after the export's fixed lines (`header`).
template <typename Open>
bool BarePhoneList(const std::vector<QByteArray>& statements, const QByteArray& header, const QString& path, Open open)
{
    std::unordered_map<std::string, std::string> depts, locs;
    BareFile file(path);
    file.Out().append(header.constData(), size_t(header.size()));
    for (const QByteArray& sql : statements) {
        auto rows = open(sql);
        const int columns = rows->Columns();
        if (sql.contains("FROM [v-dept]") || sql.contains("FROM \"v-dept\"") || sql.contains("FROM [v-loc]")
            || sql.contains("FROM \"v-loc\"")) {
            BarePairs pairs{sql.contains("v-dept") ? depts : locs};
            while (rows->Next())
                for (pairs.column = 0; pairs.column < columns; ++pairs.column)
                    rows->Put(pairs.column, pairs);
        } else if (sql.contains("[portno]") || sql.contains("\"portno\"")) {
            BarePhoneLine line(file.Out(), depts, locs);
            while (rows->Next()) {
                line.Begin();
                for (int c = 0; c < columns; ++c)
                    rows->Put(c, line);
                file.LineDone();
            }
        } else {
            while (rows->Next()) { }
        }
    }
    return file.Close();
}

// ---- Kestro Answers' Export Data ---------------------------------------------------------------

// One field of a row as the grid holds it: its text (a number in decimal, a date as
// day/month/year, a yes/no by its texts), and whether Export Data writes it as it stands
// (a yes/no text, an empty number) rather than as a field of its column's kind.
struct BareAnswersCell {
    std::string text;
    bool asItStands = false;
};

// A row's fields taken into `cells`, a column at a time: what the grid holds once filled.
struct BareAnswersLine {
    std::vector<BareAnswersCell>& cells;
    int column = 0;
    void Null() { cells.push_back({std::string(), kQuilloBenchColumns[column].type == 0}); }
    void Whole(qint64 v)
    {
        if (column == kQuilloBenchYesNo) {
            cells.push_back({v ? kQuilloBenchColumns[column].trueText : kQuilloBenchColumns[column].falseText, true});
            return;
        }
        std::string text;
        AppendWhole(text, v);
        Field(text);
    }
    void Fraction(double v) { Field(QByteArray::number(v, 'g', QLocale::FloatingPointShortest).toStdString()); }
    void Text(const char* p, qsizetype n)
    {
        std::string_view text(p, size_t(n));
        if (column == kQuilloBenchYesNo && n == 1 && (p[0] == '1' || p[0] == 't' || p[0] == '0' || p[0] == 'f')) {
            Whole(p[0] == '1' || p[0] == 't' ? 1 : 0);
            return;
        }
        if (kQuilloBenchColumns[column].type == 2) {
            // A stored date (the year may have three digits) as day/month/year.
            const size_t dash = text.find('-');
            if ((dash == 3 || dash == 4) && text.size() >= dash + 6) {
                std::string date;
                date.append(text.substr(dash + 4, 2)).append(1, '/').append(text.substr(dash + 1, 2)).append(1, '/');
                date.append(text.substr(0, dash));
                Field(date);
                return;
            }
        }
        Field(text);
    }
    void Field(std::string_view text) { cells.push_back({std::string(text), false}); }
};

// The grid's rows as the bare side holds them: every cell's text, row after row.
struct BareAnswersGrid {
    std::vector<BareAnswersCell> cells;
    int columns = 0;
    int Rows() const { return columns > 0 ? int(cells.size() / size_t(columns)) : 0; }
};

template <typename Rows>
BareAnswersGrid BareAnswersRows(Rows& rows)
{
    BareAnswersGrid grid;
    grid.columns = rows.Columns();
    BareAnswersLine line{grid.cells};
    while (rows.Next())
        for (line.column = 0; line.column < grid.columns; ++line.column)
            rows.Put(line.column, line);
    return grid;
}

// The query read bare on the bare connection of the grid's connection `db`, its cells kept as
// the grid keeps them: what the grid held before Export Data, read outside the clock.
BareAnswersGrid BareAnswersRead(CDatabase& db, const QString& sql)
{
    const QString translated = db.Translate(sql);
    const BareConnection& bare = BareConnection::Of(db);
    if (sqlite3* lite = bare.Sqlite()) {
        BareSqliteRows rows(lite, translated.toUtf8());
        return BareAnswersRows(rows);
    }
    if (PGconn* pg = bare.Pg()) {
        BarePgRows rows(pg, CPgReader::NumberPlaceholders(translated));
        return BareAnswersRows(rows);
    }
    SQLHDBC odbc = bare.Odbc();
    BareOdbcRows rows(odbc, translated.toUtf8(), BareOdbcInBlock(odbc));
    return BareAnswersRows(rows);
}

// Export Data done bare: the cells held written as the export writes them, each field followed
// by the separator, a line a row.
bool BareAnswersExport(const BareAnswersGrid& grid, const QString& path)
{
    BareFile file(path);
    std::string& out = file.Out();
    size_t at = 0;
    for (int row = 0; row < grid.Rows(); ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const BareAnswersCell& cell = grid.cells[at++];
            if (cell.asItStands)
                out += cell.text;
            else if (kQuilloBenchColumns[column].type == 0)
                NumberCell(out, cell.text);
            else
                TextCell(out, cell.text);
            out += kSeparator;
        }
        out += '\n';
        file.LineDone();
    }
    return file.Close();
}

// ---- the comparisons -------------------------------------------------------------------------

// What the turns before left to the disk written out: the space of the files the program's
// exports replaced given back (on the threads it hands that to), then every file of the folder's
// file system that is not yet on the disk. Outside the clock, before each turn, so that neither
// side's flush writes out what the other side, or its own last turn, left behind.
void SettleFiles(const QString& folder)
{
    QThreadPool::globalInstance()->waitForDone();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the two files are the same; the first line where they differ said when not.
bool SameFile(const char* what, const QString& backend, const QByteArray& program, const QByteArray& bare)
{
    if (program == bare)
        return true;
    qsizetype at = 0;
    while (at < program.size() && at < bare.size() && program[at] == bare[at])
        ++at;
    const qsizetype line = program.lastIndexOf('\n', at - 1) + 1;
    std::fprintf(stderr, "kestro_export_bench: %s on %s: the bare file differs at byte %lld:\n  program: %s\n  bare:    %s\n",
                 what, qPrintable(backend), qlonglong(at), program.mid(line, 160).constData(), bare.mid(line, 160).constData());
    return false;
}

struct ExportBenchBackend {
    QString name;
    QString dataSource;
    std::function<QByteArray(const QByteArray&)> translate;
};

// The statements the Internal Phone List ran on SQLite, with their values in place.
std::vector<QByteArray> g_traced;

int TraceStatement(unsigned, void*, void* statement, void*)
{
    if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
        g_traced.emplace_back(sql);
        sqlite3_free(sql);
    }
    return 0;
}

// The Internal Phone List, every employee with an extension by number, exported with its
// criteria lines and comma-separated, against the bare writer. `statements` holds the report's
// statements as SQLite ran them (taken on the first backend, SQLite).
bool PhoneListTurns(const ExportBenchBackend& backend, const QString& folder, std::vector<QByteArray>& statements, int rounds)
{
    // Each export from a report window of its own, as a person opens the report and exports
    // it: the window is opened outside the clock, before each turn.
    std::unique_ptr<CRepPhone> view;
    const auto open = [&view] {
        view.reset();
        view = std::make_unique<CRepPhone>();
        view->OnInitialUpdate();
        return view->UpdateData(true);
    };
    if (!open())
        return false;
    CExportOptions options;
    options.separator = QChar(u',');
    const QString programPath = folder + QStringLiteral("/phone-list-program.csv");
    const QString barePath = folder + QStringLiteral("/phone-list-bare.csv");
    CDatabase& db = *CAppDatabase::Get(false);
    if (sqlite3* lite = SqliteHandleOf(db.Handle())) {
        g_traced.clear();
        sqlite3_trace_v2(lite, SQLITE_TRACE_STMT, &TraceStatement, nullptr);
        const bool exported = view->ExportTo(programPath, options);
        sqlite3_trace_v2(lite, 0, nullptr, nullptr);
        if (!exported)
            return false;
        statements = g_traced;
    } else if (!view->ExportTo(programPath, options)) {
        return false;
    }
    if (statements.empty()) {
        std::fprintf(stderr, "kestro_export_bench: the phone list's statements were not taken on SQLite\n");
        return false;
    }
    std::vector<QByteArray> own;
    for (const QByteArray& sql : statements)
        own.push_back(backend.translate(sql));
    std::function<bool(const QByteArray&)> bare;
    const BareConnection plain(db);
    if (sqlite3* lite = plain.Sqlite())
        bare = [own, lite, barePath](const QByteArray& header) {
            return BarePhoneList(own, header, barePath,
                                 [lite](const QByteArray& sql) { return std::make_unique<BareSqliteRows>(lite, sql); });
        };
    else if (PGconn* pg = plain.Pg())
        bare = [own, pg, barePath](const QByteArray& header) {
            return BarePhoneList(own, header, barePath,
                                 [pg](const QByteArray& sql) { return std::make_unique<BarePgRows>(pg, sql); });
        };
    else
        bare = [own, odbc = plain.Odbc(), barePath, inBlock = BareOdbcInBlock(plain.Odbc())](const QByteArray& header) {
            return BarePhoneList(own, header, barePath, [odbc, inBlock](const QByteArray& sql) {
                return std::make_unique<BareOdbcRows>(odbc, sql, inBlock);
            });
        };
    // The export's fixed lines (the criteria) are what the program wrote before the first
    // employee: the bare writer copies them.
    if (!bare({}))
        return false;
    const QByteArray program = FileBytes(programPath);
    const QByteArray lines = FileBytes(barePath);
    if (!program.endsWith(lines)) {
        SameFile("the Internal Phone List", backend.name, program, lines);
        return false;
    }
    const QByteArray header = program.left(program.size() - lines.size());
    const qsizetype rows = lines.count('\n');
    bool ok = true;
    QList<Pause> pauses;
    const auto exportList = [&] { ok = view->ExportTo(programPath, options) && ok; };
    const TurnTimes times = TimeInTurns(
        rounds, exportList, [&] { ok = bare(header) && ok; }, [&] { ok = open() && ok; });
    for (int round = 0; round < rounds; ++round) {
        ok = open() && ok;
        pauses << LongestPauseOf(exportList);
    }
    ok = SameFile("the Internal Phone List", backend.name, FileBytes(programPath), FileBytes(barePath)) && ok;
    PrintTurns(backend.name, "Internal Phone List export", "bare query and CSV", times, size_t(rows), "a row", kExportGoal);
    std::printf("  %-10s %-27s %s\n", qPrintable(backend.name), "", PauseVerdict(pauses).constData());
    return ok;
}

// Export Data of the grid's result of a query over every employee against the bare writer.
bool AnswersTurns(const ExportBenchBackend& backend, const QString& folder, int employees, int rounds)
{
    if (!Session().Profile().LoadForUser(QStringLiteral("ADMIN"))) {
        std::fprintf(stderr, "kestro_export_bench: %s: cannot read ADMIN's profile\n", qPrintable(backend.name));
        return false;
    }
    quillo::CQueryGrid grid;
    const quillo::CQueryStatement st = AddQuilloBenchQuery(grid);
    if (!st.error.isEmpty() || !st.params.isEmpty()) {
        std::fprintf(stderr, "kestro_export_bench: %s: %s\n", qPrintable(backend.name), qPrintable(st.error));
        return false;
    }
    if (!grid.RunQuery() || grid.ResultRowCount() != employees) {
        std::fprintf(stderr, "kestro_export_bench: %s: the grid has %d rows of %d\n", qPrintable(backend.name),
                     grid.ResultRowCount(), employees);
        return false;
    }
    grid.clearSelection();
    const QString programPath = folder + QStringLiteral("/answers-program.csv");
    const QString barePath = folder + QStringLiteral("/answers-bare.csv");
    CDatabase& db = *grid.QueryDatabase();
    const BareConnection plain(db);
    // The bare side's rows, read before the clock as the grid's were: both sides write a
    // file from the cells they hold.
    const BareAnswersGrid bareGrid = BareAnswersRead(db, st.sql);
    if (bareGrid.Rows() != employees) {
        std::fprintf(stderr, "kestro_export_bench: %s: the bare read has %d rows of %d\n", qPrintable(backend.name),
                     bareGrid.Rows(), employees);
        return false;
    }
    bool ok = true;
    QList<Pause> pauses;
    const auto exportData = [&] { ok = quillo::WriteQueryExport(grid, programPath, QChar(u',')) && ok; };
    // A small grid's export takes a few milliseconds, and the file's flush to the disk is a large
    // and unsteady part of them: it takes as many rounds as it takes to write kExportRowsATurn
    // rows in each (of one export each, as a person exports once), and each turn starts with
    // nothing left to the disk by the turns before it.
    const int turns = rounds * std::max(1, kExportRowsATurn / std::max(1, employees));
    const TurnTimes times = TimeInTurns(
        turns, exportData, [&] { ok = BareAnswersExport(bareGrid, barePath) && ok; }, [&folder] { SettleFiles(folder); });
    for (int round = 0; round < rounds; ++round)
        pauses << LongestPauseOf(exportData);
    ok = SameFile("Export Data", backend.name, FileBytes(programPath), FileBytes(barePath)) && ok;
    const QByteArray work = "Export Data of the grid, " + QByteArray::number(turns) + " rounds";
    PrintTurns(backend.name, work.constData(), "bare CSV of the same cells", times, size_t(employees), "a row", kExportGoal);
    std::printf("  %-10s %-27s %s\n", qPrintable(backend.name), "", PauseVerdict(pauses).constData());
    return ok;
}

// The rows the exports meet beyond the generated ones: a description for every department and
// location, mobiles written the international way (a spreadsheet would take "+44" for a
// formula), and names holding a quote.
void PrepareExportRows(const QString& path)
{
    CDatabase db;
    db.OpenSqliteFile(path);
    db.ExecuteSQL(
        QStringLiteral("INSERT INTO [v-dept] ([DeptCode], [DeptDesc]) SELECT DISTINCT [DeptCode], 'Department ' || [DeptCode] "
                       "FROM [Employee] WHERE [DeptCode] <> '' AND [DeptCode] NOT IN (SELECT [DeptCode] FROM [v-dept])"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc]) SELECT DISTINCT [LocCode], 'Location ' || [LocCode] "
                                 "FROM [Employee] WHERE [LocCode] <> '' AND [LocCode] NOT IN (SELECT [LocCode] FROM [v-loc])"));
    db.ExecuteSQL(QStringLiteral("UPDATE [Employee] SET [portno] = '+44 ' || substr([portno], 2) "
                                 "WHERE [empid] % 7 = 0 AND [portno] LIKE '07%'"));
    db.ExecuteSQL(QStringLiteral("UPDATE [Employee] SET [Firstname] = [Firstname] || ' \"Jo\"' "
                                 "WHERE [empid] % 101 = 0 AND [Firstname] NOT LIKE '%\"%'"));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EndAtAnyMessage("kestro_export_bench");
    QCommandLineParser parser;
    parser.addHelpOption();
    const std::optional<BenchSizesRun> run =
        ParseSizesCommandLine(parser, "kestro_export_bench", QStringLiteral("20000,180000"), 5);
    if (!run)
        return 1;
    const int rounds = run->rounds;
    const QString server = qEnvironmentVariable("KESTRO_TEST_PG");
    ExportBenchHost host;
    CReportHost::Install(&host);
    // This run's export files, in a folder of its own.
    QTemporaryDir work(run->folder + QStringLiteral("/export-run-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "kestro_export_bench: cannot make a folder in %s\n", qPrintable(run->folder));
        return 1;
    }
    bool ok = true;
    for (const int count : run->sizes) {
        BenchSizes sizes;
        sizes.employees = count;
        sizes.absences = count;
        const QString path = run->folder + QStringLiteral("/kestro-export-bench-%1.sqlite").arg(count);
        GenerateAndDescribe(path, sizes, false);
        PrepareExportRows(path);
        const auto same = [](const QByteArray& sql) { return sql; };
        std::vector<ExportBenchBackend> backends{{QStringLiteral("SQLite"), path, same}};
        if (const QString dsn = PrepareOdbcSource(run->folder, path); !dsn.isEmpty())
            backends.push_back({QStringLiteral("ODBC"), dsn, same});
        else
            std::printf("ODBC skipped: the SQLite ODBC driver is not installed\n");
        if (!server.isEmpty())
            backends.push_back(
                {QStringLiteral("PostgreSQL"),
                 PreparePostgres(server, path, sizes,
                                 {QStringLiteral("[Employee]"), QStringLiteral("[v-dept]"), QStringLiteral("[v-loc]")},
                                 QStringLiteral("export")),
                 [](const QByteArray& sql) {
                     return SqlDialect(SqlBackend::PostgreSQL).Translate(QString::fromUtf8(sql)).toUtf8();
                 }});
        else
            std::printf("PostgreSQL skipped: KESTRO_TEST_PG names no server\n");
        std::printf("%d employees, median of %d interleaved rounds:\n", count, rounds);
        std::vector<QByteArray> statements;
        for (const ExportBenchBackend& backend : backends) {
            CAppDatabase::CloseAll();
            CAppDatabase::SetDataSourceName(backend.dataSource);
            if (!CAppDatabase::Get(false))
                return 1;
            Session().SetUserInitials(QStringLiteral("ADMIN"));
            Session().ReloadProfile();
            ok = PhoneListTurns(backend, work.path(), statements, rounds) && ok;
            ok = AnswersTurns(backend, work.path(), count, rounds) && ok;
            Session().SignOff();
        }
    }
    CReportHost::Install(nullptr);
    CAppDatabase::CloseAll();
    return ok ? 0 : 1;
}
