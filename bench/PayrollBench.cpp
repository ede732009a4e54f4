// Times the payroll export of every employee in mode Changes (a twentieth of them changed since
// the last export) and the payroll import of a file of new-employee lines (the whole run in one
// transaction, at two sizes), against bare SQL doing the same reads and writes through each
// backend's own client API (SQLite, ODBC, and PostgreSQL when KESTRO_TEST_PG names a server), in
// interleaved rounds, each side first in every other round. The bare export runs the export's
// statements, compares the rows with the last export's snapshot, builds each line itself and
// writes its file and the snapshot as the export does; the run fails when the two files differ.
// The bare import reads its file inside the clock and parses it with a reading of its own, not
// the program's parser, looks each code up once and keeps each line in a savepoint of its own,
// as the import does. Prints the ratio of each on each backend beside its goal.

#include "BareRows.h"
#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "framework/IdKeys.h"
#include "pay/PayrollExportRun.h"
#include "pay/PayrollImportReader.h"
#include "pay/PayrollImportRun.h"
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/FileChooser.h"

#include <QByteArrayView>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The export may take this much longer than the bare side doing the same reads and writes and
// writing the same file; the import this much longer than the bare side's same lines.
constexpr double kExportGoal = 2.0;
constexpr double kImportGoal = 2.0;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const QStringList kAccessColumns = {QStringLiteral("SecLevel"), QStringLiteral("DeptCode"), QStringLiteral("LocCode")};

QString Columns(const QString& table, const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns)
        out << QStringLiteral("[%1].[%2]").arg(table, c);
    return out.join(QStringLiteral(", "));
}

// ---- the export done bare ---------------------------------------------------------------------
// The export of the bench's profile written bare: the statements the export runs, read through
// the backend's client library (SQLite's, the ODBC API, libpq), the rows compared with the last
// export's snapshot in mode Changes, each line of the file built from the cells, the file
// written as the export writes it and the snapshot rows written as it writes them.

// A profile field: the table it is read from (as the profile names it) and its column.
struct ProfileField {
    const char* table;
    const char* column;
};
const std::vector<ProfileField>& ProfileFields()
{
    static const std::vector<ProfileField> fields = [] {
        std::vector<ProfileField> out;
        for (const char* c :
             {"PayrollID", "Surname", "Firstname", "KnownAs", "dob", "NIno", "dateemploy", "left", "homeadd1", "homepost"})
            out.push_back({"Employee", c});
        out.insert(out.end(), {{"e-payhist", "pay"}, {"e-payhist", "datefrom"}, {"e-jobs", "position"}, {"e-jobs", "datefrom"}});
        return out;
    }();
    return fields;
}
const char* const kProfileCategories[] = {"N", "U", "L", "D"};

// How the bare side takes and writes each column the profile names, as the schema declares it.
enum class BareKind { Text, Date, YesNo, Whole, Floating };
BareKind BareKindOf(const QString& column)
{
    if (column == QLatin1String("dob") || column == QLatin1String("dateemploy") || column == QLatin1String("datefrom"))
        return BareKind::Date;
    if (column == QLatin1String("left"))
        return BareKind::YesNo;
    if (column == QLatin1String("SecLevel"))
        return BareKind::Whole;
    if (column == QLatin1String("pay"))
        return BareKind::Floating;
    return BareKind::Text;
}

// One cell: a date as yyyymmdd (a text that is no date, or the empty date 1899-12-30, is
// null), a truth value as 1 or 0, a number as such, anything else decoded into a QString.
struct BareCell {
    bool null = true;
    qint64 whole = 0;
    double fraction = 0;
    QString text;
};

qint64 BareDateNumber(std::string_view b)
{
    if (b.size() < 10 || b[4] != '-' || b[7] != '-')
        return 0;
    qint64 n = 0;
    for (const size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (b[i] < '0' || b[i] > '9')
            return 0;
        n = n * 10 + (b[i] - '0');
    }
    const int y = int(n / 10000), m = int(n / 100 % 100), d = int(n % 100);
    return !QDate::isValid(y, m, d) || n == 18991230 ? 0 : n;
}

template <typename Rows>
BareCell BareCellOf(const Rows& rows, int c, BareKind kind)
{
    BareCell cell;
    if (rows.IsNull(c))
        return cell;
    cell.null = false;
    switch (kind) {
    case BareKind::Text: {
        const std::string_view b = rows.Bytes(c);
        cell.text = QString::fromUtf8(b.data(), qsizetype(b.size()));
        break;
    }
    case BareKind::Date:
        cell.whole = BareDateNumber(rows.Bytes(c));
        cell.null = cell.whole == 0;
        break;
    case BareKind::YesNo: {
        const std::string_view b = rows.Bytes(c);
        cell.whole = b == "1" || b == "-1" || b == "t"
            || QByteArrayView(b.data(), qsizetype(b.size())).compare("true", Qt::CaseInsensitive) == 0;
        break;
    }
    case BareKind::Whole:
        cell.whole = rows.Int(c);
        break;
    case BareKind::Floating:
        cell.fraction = rows.Double(c);
        break;
    }
    return cell;
}

// Whether the live cell is what the snapshot holds: a null text is an empty one, a null date
// the empty date.
bool BareSame(const BareCell& a, const BareCell& b, BareKind kind)
{
    if (kind == BareKind::Text)
        return a.text == b.text;
    if (kind == BareKind::Date)
        return a.whole == b.whole;
    if (a.null || b.null)
        return a.null == b.null;
    return kind == BareKind::Floating ? a.fraction == b.fraction : a.whole == b.whole;
}

QString BareDateText(qint64 n, bool forFile)
{
    // A date number is yyyymmdd, four digits of year.
    const int y = int(n / 10000), m = int(n / 100 % 100), d = int(n % 100);
    const char digits[] = "0123456789";
    char out[10];
    const auto put = [&](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[at + i] = digits[value % 10];
    };
    if (forFile) {
        put(0, d, 2), put(3, m, 2), put(6, y, 4);
        out[2] = out[5] = '/';
    } else {
        put(0, y, 4), put(5, m, 2), put(8, d, 2);
        out[4] = out[7] = '-';
    }
    return QString::fromLatin1(out, 10);
}

// The value the snapshot column takes.
QVariant BareSnapshotValue(const BareCell& cell, BareKind kind)
{
    if (cell.null)
        return QVariant(QMetaType(QMetaType::QString));
    switch (kind) {
    case BareKind::YesNo:
        return cell.whole != 0;
    case BareKind::Whole:
        return cell.whole;
    case BareKind::Floating:
        return cell.fraction;
    case BareKind::Date:
        return BareDateText(cell.whole, false);
    case BareKind::Text:
        break;
    }
    return cell.text;
}

// A field of a line, qualified with "'": a text with its line breaks made blanks and its
// qualifiers doubled, a date as dd/mm/yyyy, a number in its shortest fixed notation.
void AppendBareField(QString& line, const BareCell& cell, BareKind kind)
{
    switch (kind) {
    case BareKind::YesNo:
        line += !cell.null && cell.whole ? u'Y' : u'N';
        return;
    case BareKind::Whole:
        if (!cell.null)
            line += QString::number(cell.whole);
        return;
    case BareKind::Floating:
        if (!cell.null) {
            char digits[400];
            const auto end = std::to_chars(digits, digits + sizeof digits, cell.fraction, std::chars_format::fixed).ptr;
            line += QLatin1String(digits, end - digits);
        }
        return;
    case BareKind::Date:
        if (!cell.null)
            line += BareDateText(cell.whole, true);
        return;
    case BareKind::Text:
        break;
    }
    line += u'\'';
    for (qsizetype i = 0; i < cell.text.size(); ++i) {
        const QChar ch = cell.text[i];
        if (ch == u'\r') {
            if (i + 1 < cell.text.size() && cell.text[i + 1] == u'\n')
                ++i;
            line += u' ';
        } else if (ch == u'\n') {
            line += u' ';
        } else {
            if (ch == u'\'')
                line += u'\'';
            line += ch;
        }
    }
    line += u'\'';
}

// The columns read from each source: the profile's, then (of [Employee]) the access columns
// the snapshot keeps.
enum BareSource { kEmp = 0, kEmp2 = 1, kPay = 2, kJob = 3 };
const char* const kBareLive[] = {"Employee", "Employee2", "e-payhist", "e-jobs"};
const char* const kBareSnapshot[] = {"PIEmployee", "PIEmployee2", "PIE-PayHist", "PIE-Jobs"};
struct BareLayout {
    std::array<QStringList, 4> columns;
    std::array<std::vector<BareKind>, 4> kinds;
    std::vector<std::pair<int, int>> fields; // source and index of each field of a line
    std::vector<int> access;                 // of [Employee]
    BareLayout()
    {
        for (const ProfileField& f : ProfileFields()) {
            const int source = int(
                std::find_if(std::begin(kBareLive), std::end(kBareLive), [&](const char* t) { return qstrcmp(t, f.table) == 0; })
                - std::begin(kBareLive));
            fields.push_back({source, Add(source, QString::fromLatin1(f.column))});
        }
        for (const QString& c : kAccessColumns)
            access.push_back(Add(kEmp, c));
    }
    int Add(int source, const QString& column)
    {
        if (const qsizetype at = columns[size_t(source)].indexOf(column); at >= 0)
            return int(at);
        columns[size_t(source)] << column;
        kinds[size_t(source)].push_back(BareKindOf(column));
        return int(columns[size_t(source)].size() - 1);
    }
    QString Select(int source, const QString& table, const QStringList& leading) const
    {
        return QStringLiteral("SELECT ")
            + Columns(table, QStringList{QStringLiteral("empid")} + leading + columns[size_t(source)])
            + QStringLiteral(" FROM [%1]").arg(table);
    }
};

struct BareRow {
    BareCell extra; // [dateemploy] of a snapshot, [datefrom] of a pay or job row
    QString period;
    std::vector<BareCell> cells;
};
using BareRows = std::unordered_map<long, std::vector<BareRow>>;

// A statement's rows by employee: [empid], `leading` date and period columns, then the source's.
template <typename Open>
BareRows ReadBareRows(Open& open, const QString& sql, int leading, const std::vector<BareKind>& kinds)
{
    BareRows out;
    auto rows = open(sql);
    while (rows.Next()) {
        BareRow row;
        if (leading > 0)
            row.extra = BareCellOf(rows, 1, BareKind::Date);
        if (leading > 1 && !rows.IsNull(2)) {
            const std::string_view b = rows.Bytes(2);
            row.period = QString::fromUtf8(b.data(), qsizetype(b.size()));
        }
        row.cells.reserve(kinds.size());
        for (size_t c = 0; c < kinds.size(); ++c)
            row.cells.push_back(BareCellOf(rows, 1 + leading + int(c), kinds[c]));
        out[long(rows.Int(0))].push_back(std::move(row));
    }
    return out;
}

const BareRow* BareFirst(const BareRows& rows, long id)
{
    const auto found = rows.find(id);
    return found == rows.end() || found->second.empty() ? nullptr : &found->second.front();
}

// What a bare export did: its lines and its snapshot writes, and the rows those changed.
struct BareExportDone {
    qint64 lines = 0;
    qint64 writes = 0;
    qint64 changed = 0;
};

// The file written as the export writes it: the run holds the file by a lock beside it; the
// lines go to a temporary file for the owner alone, on the disk before anything else; the
// file that was there keeps a second name; a pending mark goes on the disk; the temporary
// takes the name; `record` records the run; the mark, the second name and the lock go.
void BareWriteExportFile(const QString& path, const QByteArray& bytes, const std::function<void()>& record)
{
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const auto fail = [](const char* what) {
        throw CDBException(QStringLiteral("The bare export %1.").arg(QLatin1String(what)));
    };
    const QByteArray lock = target + ".lock";
    const int held = ::open(lock.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (held < 0)
        fail("file is held by another run");
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        fail("file cannot be made");
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            fail("file cannot be written");
        done += n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        fail("file cannot be written");
    const QByteArray previous = temporary + "-previous";
    const bool hadFile = ::access(target.constData(), F_OK) == 0;
    if (hadFile && ::link(target.constData(), previous.constData()) != 0)
        fail("file's previous one cannot be kept");
    const QByteArray pending = target + ".pending";
    ::unlink(pending.constData());
    const int mark = ::open(pending.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const QByteArray markText = target + '\n';
    if (mark < 0 || ::write(mark, markText.constData(), size_t(markText.size())) != markText.size() || ::fsync(mark) != 0
        || ::close(mark) != 0)
        fail("pending mark cannot be written");
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (std::rename(temporary.constData(), target.constData()) != 0)
        fail("file cannot be renamed");
    record();
    ::unlink(pending.constData());
    if (hadFile)
        ::unlink(previous.constData());
    ::close(held);
    ::unlink(lock.constData());
}

// The export in mode Changes of the profile "Bench" done bare; `open(sql)` gives a statement's
// rows through the backend's client library.
template <typename Open>
BareExportDone BareExport(CDatabase& db, Open open, const QString& today, const QString& path)
{
    static const BareLayout layout;
    QString frequency;
    {
        auto rows = open(QStringLiteral("SELECT [Frequency] FROM [v-ProfileHeader] WHERE [v-ProfileHeader].[Name] = 'Bench'"));
        if (rows.Next() && !rows.IsNull(0)) {
            const std::string_view b = rows.Bytes(0);
            frequency = QString::fromUtf8(b.data(), qsizetype(b.size()));
        }
    }
    // The profile's lines: the bare side writes the fields the bench gave it, in their order.
    std::map<QString, QStringList> lines;
    {
        auto rows = open(QStringLiteral("SELECT [Category], [Field] FROM [v-ProfileLines] WHERE [v-ProfileLines].[Name] = "
                                        "'Bench' ORDER BY [v-ProfileLines].[Category], [v-ProfileLines].[Order]"));
        while (rows.Next()) {
            const std::string_view c = rows.Bytes(0), f = rows.Bytes(1);
            lines[QString::fromUtf8(c.data(), qsizetype(c.size()))] << QString::fromUtf8(f.data(), qsizetype(f.size()));
        }
    }
    QStringList expected;
    for (const ProfileField& f : ProfileFields())
        expected << QStringLiteral("[%1].[%2]").arg(QLatin1String(f.table), QLatin1String(f.column));
    for (const char* category : kProfileCategories)
        if (lines[QString::fromLatin1(category)] != expected)
            throw CDBException(QStringLiteral("The bare export does not know the profile's lines."));

    QString file;
    std::vector<BareStatement> writes;
    qint64 lineCount = 0;
    const auto writeLine = [&](char category, const std::array<const std::vector<BareCell>*, 4>& rows) {
        file += u'\'';
        file += QLatin1Char(category);
        file += QStringLiteral("',");
        for (size_t i = 0; i < layout.fields.size(); ++i) {
            const auto [source, index] = layout.fields[i];
            if (rows[size_t(source)])
                AppendBareField(file, (*rows[size_t(source)])[size_t(index)], layout.kinds[size_t(source)][size_t(index)]);
            if (i + 1 < layout.fields.size())
                file += u',';
        }
        file += QStringLiteral("\r\n");
        ++lineCount;
    };

    // The D lines: employees sent before and no longer held.
    {
        const QString gone =
            QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM [Employee] WHERE [Employee].[empid] = [PIEmployee].[empid])");
        const QString goneIn =
            QStringLiteral(" WHERE [%1].[empid] IN (SELECT [PIEmployee].[empid] FROM [PIEmployee]") + gone + u')';
        const BareRows deleted = ReadBareRows(open,
                                              layout.Select(kEmp, QStringLiteral("PIEmployee"), {QStringLiteral("dateemploy")})
                                                  + gone + QStringLiteral(" ORDER BY [PIEmployee].[empid]"),
                                              1, layout.kinds[kEmp]);
        const BareRows snapshot2 = ReadBareRows(
            open, layout.Select(kEmp2, QStringLiteral("PIEmployee2"), {}) + goneIn.arg(QStringLiteral("PIEmployee2")), 0,
            layout.kinds[kEmp2]);
        const BareRows pay = ReadBareRows(
            open,
            layout.Select(kPay, QStringLiteral("PIE-PayHist"), {QStringLiteral("datefrom"), QStringLiteral("period")})
                + goneIn.arg(QStringLiteral("PIE-PayHist")),
            2, layout.kinds[kPay]);
        const BareRows job = ReadBareRows(open,
                                          layout.Select(kJob, QStringLiteral("PIE-Jobs"), {QStringLiteral("datefrom")})
                                              + goneIn.arg(QStringLiteral("PIE-Jobs")),
                                          1, layout.kinds[kJob]);
        std::vector<long> ids;
        for (const auto& [id, rows] : deleted)
            ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        const qint64 todayNumber = BareDateNumber(today.toStdString());
        for (const long id : ids) {
            const BareRow& e = deleted.at(id).front();
            if (!e.extra.null && e.extra.whole > todayNumber)
                continue;
            const BareRow* payRow = BareFirst(pay, id);
            if (!payRow || payRow->period != frequency)
                continue;
            const BareRow* emp2 = BareFirst(snapshot2, id);
            const BareRow* jobRow = BareFirst(job, id);
            writeLine('D', {&e.cells, emp2 ? &emp2->cells : nullptr, &payRow->cells, jobRow ? &jobRow->cells : nullptr});
            for (const char* table : {"PIE-Jobs", "PIE-PayHist"})
                writes.push_back(
                    {QStringLiteral("DELETE FROM [%1] WHERE [%1].[empid] = ?").arg(QLatin1String(table)), {qlonglong(id)}});
            writes.push_back({QStringLiteral("DELETE FROM [PIEmployee] WHERE [PIEmployee].[empid] = ? AND NOT EXISTS (SELECT 1 "
                                             "FROM [Employee] WHERE [Employee].[empid] = ?)"),
                              {qlonglong(id), qlonglong(id)}});
            writes.push_back({QStringLiteral("DELETE FROM [PIEmployee2] WHERE [PIEmployee2].[empid] = ?"), {qlonglong(id)}});
        }
    }

    // The N, U and L lines: every employee in the payroll who has started.
    const QString condition =
        QStringLiteral("[Employee].[IncludeInPayroll] = TRUE AND [Employee].[dateemploy] <= '%1'").arg(today);
    const QString in =
        QStringLiteral(" WHERE [%1].[empid] IN (SELECT [Employee].[empid] FROM [Employee] WHERE ") + condition + u')';
    struct Employee {
        long id = 0;
        BareCell start;
        bool left = false;
        std::vector<BareCell> cells;
    };
    std::vector<Employee> employees;
    {
        auto rows = open(layout.Select(kEmp, QStringLiteral("Employee"), {QStringLiteral("dateemploy"), QStringLiteral("left")})
                         + QStringLiteral(" WHERE ") + condition + QStringLiteral(" ORDER BY [Employee].[empid]"));
        const std::vector<BareKind>& kinds = layout.kinds[kEmp];
        while (rows.Next()) {
            Employee e;
            e.id = long(rows.Int(0));
            e.start = BareCellOf(rows, 1, BareKind::Date);
            e.left = BareCellOf(rows, 2, BareKind::YesNo).whole != 0;
            e.cells.reserve(kinds.size());
            for (size_t c = 0; c < kinds.size(); ++c)
                e.cells.push_back(BareCellOf(rows, 3 + int(c), kinds[c]));
            employees.push_back(std::move(e));
        }
    }
    const BareRows pay = ReadBareRows(
        open,
        layout.Select(kPay, QStringLiteral("e-payhist"), {QStringLiteral("datefrom"), QStringLiteral("period")})
            + in.arg(QStringLiteral("e-payhist")) + QStringLiteral(" ORDER BY [e-payhist].[empid], [e-payhist].[datefrom] DESC"),
        2, layout.kinds[kPay]);
    const BareRows job = ReadBareRows(open,
                                      layout.Select(kJob, QStringLiteral("e-jobs"), {QStringLiteral("datefrom")})
                                          + in.arg(QStringLiteral("e-jobs"))
                                          + QStringLiteral(" ORDER BY [e-jobs].[empid], [e-jobs].[datefrom] DESC"),
                                      1, layout.kinds[kJob]);
    const BareRows employee2 =
        ReadBareRows(open, layout.Select(kEmp2, QStringLiteral("Employee2"), {}) + in.arg(QStringLiteral("Employee2")), 0,
                     layout.kinds[kEmp2]);
    BareRows snapshots[4];
    for (int s = 0; s < 4; ++s) {
        const QString table = QString::fromLatin1(kBareSnapshot[s]);
        snapshots[s] = ReadBareRows(open, layout.Select(s, table, {}) + in.arg(table), 0, layout.kinds[size_t(s)]);
    }

    const qint64 todayNumber = BareDateNumber(today.toStdString());
    for (const Employee& e : employees) {
        const auto payRows = pay.find(e.id);
        if (payRows == pay.end())
            continue;
        const auto current = [&](const BareCell& from) {
            return !from.null && (e.start.null || from.whole >= e.start.whole) && from.whole <= todayNumber;
        };
        const BareRow* payRow = nullptr;
        for (const BareRow& row : payRows->second)
            if (current(row.extra)) {
                payRow = &row;
                break;
            }
        if (!payRow || payRow->period.trimmed().isEmpty() || payRow->period != frequency)
            continue;
        const BareRow* jobRow = nullptr;
        if (const auto jobRows = job.find(e.id); jobRows != job.end())
            for (const BareRow& row : jobRows->second)
                if (current(row.extra)) {
                    jobRow = &row;
                    break;
                }
        const BareRow* snapshot[4];
        for (int s = 0; s < 4; ++s)
            snapshot[s] = BareFirst(snapshots[s], e.id);
        const char category = e.left ? 'L' : snapshot[kEmp] ? 'U' : 'N';
        const BareRow* emp2 = BareFirst(employee2, e.id);
        const std::array<const std::vector<BareCell>*, 4> live = {&e.cells, emp2 ? &emp2->cells : nullptr, &payRow->cells,
                                                                  jobRow ? &jobRow->cells : nullptr};
        // A snapshot row not made yet starts with the ids, the start date, the pay row's start
        // and frequency and the job row's start; compared with those, every other value is new.
        std::array<std::vector<std::pair<QString, QVariant>>, 4> first;
        std::array<std::vector<BareCell>, 4> fresh;
        std::array<const std::vector<BareCell>*, 4> before{};
        for (int s = 0; s < 4; ++s) {
            if (snapshot[s]) {
                before[size_t(s)] = &snapshot[s]->cells;
                continue;
            }
            fresh[size_t(s)].resize(layout.columns[size_t(s)].size());
            const auto put = [&](const QString& column, const BareCell& cell) {
                if (const qsizetype at = layout.columns[size_t(s)].indexOf(column); at >= 0)
                    fresh[size_t(s)][size_t(at)] = cell;
            };
            if (s == kEmp) {
                put(QStringLiteral("dateemploy"), e.start);
                first[size_t(s)] = {{QStringLiteral("dateemploy"), BareSnapshotValue(e.start, BareKind::Date)}};
            } else if (s == kPay) {
                put(QStringLiteral("datefrom"), payRow->extra);
                first[size_t(s)] = {{QStringLiteral("datefrom"), BareSnapshotValue(payRow->extra, BareKind::Date)},
                                    {QStringLiteral("period"), frequency}};
            } else if (s == kJob && jobRow) {
                put(QStringLiteral("datefrom"), jobRow->extra);
                first[size_t(s)] = {{QStringLiteral("datefrom"), BareSnapshotValue(jobRow->extra, BareKind::Date)}};
            }
            before[size_t(s)] = &fresh[size_t(s)];
        }
        bool changed = category == 'N';
        std::array<std::vector<std::pair<QString, QVariant>>, 4> stored;
        std::array<std::vector<bool>, 4> storedAt;
        for (int s = 0; s < 4; ++s)
            storedAt[size_t(s)].assign(layout.columns[size_t(s)].size(), false);
        const auto store = [&](int source, int index) {
            if (storedAt[size_t(source)][size_t(index)])
                return;
            storedAt[size_t(source)][size_t(index)] = true;
            stored[size_t(source)].push_back(
                {layout.columns[size_t(source)][index],
                 BareSnapshotValue((*live[size_t(source)])[size_t(index)], layout.kinds[size_t(source)][size_t(index)])});
        };
        for (const auto& [source, index] : layout.fields) {
            if (!live[size_t(source)])
                continue;
            if (!BareSame((*live[size_t(source)])[size_t(index)], (*before[size_t(source)])[size_t(index)],
                          layout.kinds[size_t(source)][size_t(index)])) {
                changed = true;
                store(source, index);
            }
        }
        for (const int index : layout.access)
            if (!BareSame(e.cells[size_t(index)], (*before[kEmp])[size_t(index)], layout.kinds[kEmp][size_t(index)]))
                store(kEmp, index);
        for (int s = 0; s < 4; ++s) {
            if (s == kJob && !jobRow)
                continue;
            const QString table = QString::fromLatin1(kBareSnapshot[s]);
            if (!snapshot[s]) {
                QStringList names{QStringLiteral("[empid]")};
                QVariantList values{qlonglong(e.id)};
                for (const auto& [column, value] : stored[size_t(s)])
                    names << u'[' + column + u']', values << value;
                for (const auto& [column, value] : first[size_t(s)])
                    if (!layout.columns[size_t(s)].contains(column)
                        || !storedAt[size_t(s)][size_t(layout.columns[size_t(s)].indexOf(column))])
                        names << u'[' + column + u']', values << value;
                writes.push_back({QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                                      .arg(table, names.join(QStringLiteral(", ")),
                                           QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                                  values});
            } else if (!stored[size_t(s)].empty()) {
                QStringList sets;
                QVariantList values;
                for (const auto& [column, value] : stored[size_t(s)])
                    sets << QStringLiteral("[%1] = ?").arg(column), values << value;
                values << qlonglong(e.id);
                writes.push_back(
                    {QStringLiteral("UPDATE [%1] SET %2 WHERE [%1].[empid] = ?").arg(table, sets.join(QStringLiteral(", "))),
                     values});
            }
        }
        if (changed)
            writeLine(category, live);
    }

    BareExportDone done;
    done.lines = lineCount;
    done.writes = qint64(writes.size());
    BareWriteExportFile(path, file.toUtf8(), [&] { done.changed = WriteBare(db, writes); });
    return done;
}

// The bare export through the client library of the bare connection of `db`.
BareExportDone BareExportOn(CDatabase& db, const QString& today, const QString& path)
{
    const BareConnection& bare = BareConnection::Of(db);
    if (sqlite3* lite = bare.Sqlite())
        return BareExport(
            db, [&](const QString& sql) { return BareSqliteRows(lite, db.Translate(sql).toUtf8()); }, today, path);
    if (PGconn* pg = bare.Pg())
        return BareExport(
            db, [&](const QString& sql) { return BarePgRows(pg, db.Translate(sql).toUtf8()); }, today, path);
    const auto odbc = static_cast<SQLHDBC>(bare.Odbc());
    const bool inBlock = BareOdbcInBlock(odbc);
    return BareExport(
        db, [&](const QString& sql) { return BareOdbcRows(odbc, db.Translate(sql).toUtf8(), inBlock); }, today, path);
}

// The export's profile: the same fields on every kind of line.
void AddProfile(CDatabase& db)
{
    db.ExecuteSQL(QStringLiteral("DELETE FROM [v-ProfileLines] WHERE [Name] = 'Bench'"));
    db.ExecuteSQL(QStringLiteral("DELETE FROM [v-ProfileHeader] WHERE [Name] = 'Bench'"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('Bench', 'Annual')"));
    QStringList fields;
    for (const ProfileField& f : ProfileFields())
        fields << QStringLiteral("[%1].[%2]").arg(QLatin1String(f.table), QLatin1String(f.column));
    for (const char* category : kProfileCategories)
        for (int i = 0; i < fields.size(); ++i)
            db.ExecuteSQL(
                QStringLiteral("INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES ('Bench', ?, ?, ?)"),
                {QString::fromLatin1(category), fields[i], i + 1});
}

// A new employee's import line, qualified with "'".
QString ImportLine(const QString& payrollNumber, int i)
{
    QStringList f(kPayrollImportFieldCount);
    f[0] = QStringLiteral("'Bench%1'").arg(i);
    f[1] = QStringLiteral("'Ann'");
    f[4] = QStringLiteral("01/02/1980");
    f[6] = QStringLiteral("'1 High Street'");
    f[11] = QStringLiteral("'AB1 2CD'");
    f[12] = QStringLiteral("01/02/2020");
    f[13] = QStringLiteral("N");
    f[24] = QStringLiteral("'Cost centre 1'");
    f[44] = QStringLiteral("2.5");
    f[54] = QStringLiteral("01/02/2020");
    f[56] = QStringLiteral("25000.55");
    f[57] = QStringLiteral("'Annual'");
    f[59] = QStringLiteral("01/02/2020");
    return QStringLiteral("'N','%1',").arg(payrollNumber) + f.join(u',');
}

// An import line as the bare side reads it, with none of the program's parser: its payroll
// number and its 63 fields, field 1 at index 0, dates as "yyyy-mm-dd".
struct BareImportFields {
    QString payrollNumber;
    std::array<QString, kPayrollImportFieldCount> values;
    const QString& Field(int number) const { return values[size_t(number - 1)]; }
};

// The fields the file gives bare, in the qualifier "'": none of dates, flags and numbers; the
// codes found by these statements.
bool BareIsTextField(int field)
{
    const int bare[] = {5, 13, 14, 15, 55, 56, 57, 60, 61};
    return !(field >= 45 && field <= 54) && std::find(std::begin(bare), std::end(bare), field) == std::end(bare);
}

const char* BareCodeLookup(int field)
{
    switch (field) {
    case 4:
        return "SELECT [keyfield] FROM [v-title] WHERE [keyfield] = ?";
    case 58:
        return "SELECT [keyfield] FROM [v-period] WHERE [keyfield] = ?";
    case 59:
        return "SELECT [GradeCode] FROM [v-salarygrade] WHERE [GradeCode] = ?";
    case 62:
        return "SELECT [keyfield] FROM [v-position] WHERE [keyfield] = ?";
    case 63:
        return "SELECT [salaryband] FROM [v-salaryband] WHERE [salaryband] = ?";
    default:
        return nullptr;
    }
}

// The next field of `line` from `at`, ended by its comma (the line's end counts as one); a
// text field opened by the qualifier runs to the qualifier before its comma, a doubled
// qualifier standing for one. False at the line's end.
bool BareCutField(QStringView line, qsizetype& at, bool text, QString& value)
{
    if (at > line.size())
        return false;
    value.clear();
    if (text && at < line.size() && line[at] == u'\'') {
        for (qsizetype i = at + 1; i < line.size(); ++i) {
            if (line[i] != u'\'') {
                value += line[i];
                continue;
            }
            if (i + 1 < line.size() && line[i + 1] == u'\'') {
                value += u'\'';
                ++i;
                continue;
            }
            if (i + 1 == line.size() || line[i + 1] == u',') {
                at = i + 2;
                return true;
            }
            value += u'\'';
        }
        return false;
    }
    qsizetype comma = line.indexOf(u',', at);
    if (comma < 0)
        comma = line.size();
    value = line.mid(at, comma - at).toString();
    at = comma + 1;
    return true;
}

// "d/m/yyyy" as "yyyy-mm-dd", or an empty text when it is no date.
QString BareImportDate(QStringView text)
{
    const QList<QStringView> parts = text.split(u'/');
    if (parts.size() != 3)
        return QString();
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts[0].toInt(&okDay), month = parts[1].toInt(&okMonth), year = parts[2].toInt(&okYear);
    if (!okDay || !okMonth || !okYear || parts[2].size() != 4 || !QDate::isValid(year, month, day) || year < 1000)
        return QString();
    return QStringLiteral("%1-%2-%3").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0')).arg(day, 2, 10, QChar(u'0'));
}

// Digits with at most one point, after an optional sign.
bool BareIsNumber(QStringView text)
{
    qsizetype i = !text.isEmpty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i].isDigit())
            digit = true;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// A line the bench wrote, read bare; nothing when it does not read. Each code is looked up
// through `codeExists`.
std::optional<BareImportFields> BareReadImportLine(QStringView line, const PayrollCodeLookup& codeExists)
{
    BareImportFields out;
    if (!line.startsWith(u"'N',"))
        return std::nullopt;
    qsizetype at = 4;
    if (!BareCutField(line, at, true, out.payrollNumber) || out.payrollNumber.isEmpty())
        return std::nullopt;
    for (int field = 1; field <= kPayrollImportFieldCount; ++field) {
        QString& value = out.values[size_t(field - 1)];
        const bool text = BareIsTextField(field);
        if (!BareCutField(line, at, text, value) || value.contains(QChar(0)))
            return std::nullopt;
        if (text && PayrollImportTextWidth(field) > 0 && value.size() > PayrollImportTextWidth(field))
            return std::nullopt;
        if ((field == 1 || field == 2) && (value.isEmpty() || value.startsWith(u'#')))
            return std::nullopt;
        if (const char* sql = BareCodeLookup(field); sql && !value.isEmpty() && !codeExists(QString::fromLatin1(sql), value))
            return std::nullopt;
        if (field == 14) {
            value = value.toUpper();
            if (value != u"Y" && value != u"N")
                return std::nullopt;
        }
        const bool date = field == 5 || field == 13 || field == 15 || field == 55 || field == 56 || field == 60 || field == 61;
        const bool requiredDate = field == 13 || field == 55 || field == 60;
        if (date && value.isEmpty() && (requiredDate || (field == 15 && out.Field(14) == u"Y")))
            return std::nullopt;
        if (date && !value.isEmpty() && (value = BareImportDate(value)).isEmpty())
            return std::nullopt;
        const bool number = (field >= 45 && field <= 54) || field == 57;
        if (number && (value.isEmpty() ? field == 57 : !BareIsNumber(value) || (value != u"0" && value.toDouble() <= 0)))
            return std::nullopt;
    }
    return out;
}

// One import line done bare: in a savepoint of its own, as the import keeps each line, its
// payroll number looked up and its four rows added under the next id of the run's block; all
// added to `statements`, which the run writes in its one transaction.
void BareImportLine(const QString& payrollNumber, const BareImportFields& record, qlonglong id,
                    std::vector<BareStatement>& statements)
{
    statements.push_back({QStringLiteral("SAVEPOINT bare_line"), {}});
    statements.push_back({QStringLiteral("SELECT [empid] FROM [Employee] WHERE [Employee].[PayrollID] = ?"), {payrollNumber}});
    const char* const names[] = {"Employee", "Employee2", "e-payhist", "e-jobs"};
    for (int t : {1, 0, 2, 3}) {
        QStringList columns{QStringLiteral("[empid]")};
        QVariantList values{id};
        if (t == 0)
            columns << QStringLiteral("[PayrollID]") << QStringLiteral("[IncludeInPayroll]"), values << payrollNumber << true;
        for (const PayrollImportColumn& c : PayrollImportColumns()) {
            if (int(c.table) != t)
                continue;
            columns << QStringLiteral("[%1]").arg(QString::fromLatin1(c.column));
            const bool number = (c.field >= 45 && c.field <= 54) || c.field == 57;
            values << (c.field == 14 ? QVariant(record.Field(14) == u"Y")
                           : number  ? QVariant(record.Field(c.field).toDouble())
                                     : QVariant(record.Field(c.field)));
        }
        statements.push_back({QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                                  .arg(QString::fromLatin1(names[t]), columns.join(QStringLiteral(", ")),
                                       QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                              values});
    }
    statements.push_back({QStringLiteral("RELEASE SAVEPOINT bare_line"), {}});
}

// The import done bare from its file: the file read and each line parsed by the bare side's own
// reading (BareReadImportLine) to the same values the import takes, each code looked up once a run (as the import does) through
// the client API, then the lines written. The payroll numbers are the file's own with "BARE" for "BENCH", so that the bare side
// adds employees of its own.
void BareImport(CDatabase& db, const QString& importFile, qlonglong next)
{
    QFile in(importFile);
    if (!in.open(QIODevice::ReadOnly))
        throw CDBException(QStringLiteral("The import file cannot be read."));
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QHash<QString, bool> codes;
    const PayrollCodeLookup lookup = [&](const QString& sql, const QString& value) {
        const QString key = sql + QChar(0) + value;
        if (const auto known = codes.constFind(key); known != codes.cend())
            return *known;
        const bool found = ReadBare(db, sql, {value}).rows > 0;
        codes.insert(key, found);
        return found;
    };
    // The new ids' lock, taken once for the run as the import takes it: on PostgreSQL the key's
    // own lock in a savepoint; on SQLite the write lock, by a write that changes nothing.
    std::vector<BareStatement> statements;
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
        statements.insert(statements.end(),
                          {{QStringLiteral("SAVEPOINT bare_lock"), {}},
                           {QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(current_schema()::text || ?))"),
                            {IdKey::Employee().LockName()}},
                           {QStringLiteral("RELEASE SAVEPOINT bare_lock"), {}}});
    else
        statements.push_back({QStringLiteral("UPDATE [Employee] SET [empid] = [empid] WHERE 1 = 0"), {}});
    // The starters' ids taken as one block, as the import takes them: the key's mark read with
    // the columns' maxima above it and raised past the block, in one statement on PostgreSQL.
    const QString above = QStringLiteral("(SELECT MAX([empid]) FROM [Employee] WHERE [empid] > [IdMark].[Highest]), "
                                         "(SELECT MAX([empid]) FROM [PIEmployee] WHERE [empid] > [IdMark].[Highest])");
    const QString mark = IdKey::Employee().MarkName();
    const qlonglong count = lines.size();
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
        statements.push_back({QStringLiteral("UPDATE [IdMark] SET [Highest] = GREATEST([IdMark].[Highest], %1) + ? "
                                             "WHERE [KeyName] = ? AND [Highest] IS NOT NULL RETURNING [Highest]")
                                  .arg(above),
                              {count, mark}});
    else
        statements.insert(statements.end(),
                          {{QStringLiteral("SELECT [IdMark].[Highest], %1 FROM [IdMark] WHERE [KeyName] = ?").arg(above), {mark}},
                           {QStringLiteral("UPDATE [IdMark] SET [Highest] = ? WHERE [KeyName] = ?"), {next + count - 1, mark}}});
    for (const QString& line : lines) {
        const std::optional<BareImportFields> record = BareReadImportLine(line, lookup);
        if (!record)
            throw CDBException(QStringLiteral("A bare import line could not be read."));
        QString number = record->payrollNumber;
        number.replace(QStringLiteral("BENCH"), QStringLiteral("BARE"));
        BareImportLine(number, *record, next++, statements);
    }
    qint64 found = 0;
    WriteBare(db, statements, &found);
}

// Whether the bare reading of each line gives the payroll number and the values the program's
// parser gives: a bare import that read other values would time other work.
bool SameReading(CDatabase& db, const QStringList& lines)
{
    QHash<QString, bool> codes;
    const PayrollCodeLookup lookup = [&](const QString& sql, const QString& value) {
        const QString key = sql + QChar(0) + value;
        if (const auto known = codes.constFind(key); known != codes.cend())
            return *known;
        return *codes.insert(key, ReadBare(db, sql, {value}).rows > 0);
    };
    for (const QString& line : lines) {
        const PayrollImportLine head = ParsePayrollImportLine(line, QStringLiteral("'"));
        PayrollImportRecord record;
        const std::optional<BareImportFields> bare = BareReadImportLine(line, lookup);
        if (!bare || !ReadPayrollImportFields(head.rest, QStringLiteral("'"), lookup, record)
            || bare->payrollNumber != head.payrollNumber || bare->values != record.values) {
            std::fprintf(stderr, "kestro_payroll_bench: the bare reading of an import line differs from the import's: %s\n",
                         qPrintable(line));
            return false;
        }
    }
    return true;
}

// The employees an import made: those above the generated ones.
qint64 ImportedEmployees(CDatabase& db, int employees)
{
    return db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [Employee] WHERE [empid] > ?"), {employees}).toLongLong();
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The employees the import made (ids above the generated ones), with their rows.
void RemoveImported(CDatabase& db, int employees)
{
    for (const char* table : {"Employee2", "e-payhist", "e-jobs", "Employee"})
        db.ExecuteSQL(QStringLiteral("DELETE FROM [%1] WHERE [empid] > ?").arg(QString::fromLatin1(table)), {employees});
    // Each round imports the same starters under the same numbers, as into a database that never
    // gave them: the numbers the last round's starters took are let go.
    db.ExecuteSQL(QStringLiteral("DELETE FROM [IdGiven] WHERE [KeyName] = '[Employee].[empid]' AND [Number] > ?"), {employees});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption linesOption(QStringLiteral("lines"),
                                         QStringLiteral("Import lines of each round, one size or several separated by commas."),
                                         QStringLiteral("n,m"), QStringLiteral("2000,10000"));
    parser.addOption(linesOption);
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, "kestro_payroll_bench", 50000, 3);
    if (!run)
        return 1;
    const int rounds = run->rounds;
    std::vector<int> lineCounts;
    for (const QString& size : parser.value(linesOption).split(u','))
        lineCounts.push_back(qMax(1, size.toInt()));
    BenchSizes sizes = run->sizes;
    sizes.absences = sizes.employees;
    const QString folder = run->folder;
    const QString source = folder + QStringLiteral("/kestro-payroll-bench-%1.sqlite").arg(sizes.employees);
    GenerateAndDescribe(source, sizes, false);
    const QString path = folder + QStringLiteral("/kestro-payroll-bench-work.sqlite");
    if (!CopyBenchDatabase("kestro_payroll_bench", source, {path}))
        return 1;
    const QString server = qEnvironmentVariable("KESTRO_TEST_PG");
    const QDate today(2030, 1, 1);
    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString file = folder + QStringLiteral("/kestro-payroll-bench.csv");
    const QString bareFile = folder + QStringLiteral("/kestro-payroll-bench-bare.csv");
    const QString importFile = folder + QStringLiteral("/kestro-payroll-bench-import.csv");

    // Whether every measured pair did the same work: the same export file, every import line
    // applied on both sides.
    bool sameWork = true;
    try {
        std::vector<BenchBackend> backends;
        {
            BenchBackend b{QStringLiteral("SQLite"), std::make_unique<CDatabase>(), {}};
            b.db->OpenSqliteFile(path);
            backends.push_back(std::move(b));
        }
        if (const QString dsn = PrepareOdbcSource(folder, path); !dsn.isEmpty()) {
            BenchBackend b{QStringLiteral("ODBC"), std::make_unique<CDatabase>(), {}};
            b.db->OpenOdbc(dsn);
            backends.push_back(std::move(b));
        }
        if (!server.isEmpty()) {
            const QString connection = PreparePostgres(
                server, source, sizes, {QStringLiteral("[Employee]"), QStringLiteral("[e-payhist]"), QStringLiteral("[e-jobs]")},
                QStringLiteral("payroll"));
            BenchBackend b{QStringLiteral("PostgreSQL"), std::make_unique<CDatabase>(), {}};
            b.db->OpenPostgres(connection);
            backends.push_back(std::move(b));
        }
        for (BenchBackend& b : backends)
            b.bare = std::make_unique<BareConnection>(*b.db);

        for (BenchBackend& b : backends) {
            CDatabase& db = *b.db;
            // Each backend starts from no snapshot; the first export (mode All) sends everyone.
            for (const char* table : {"PIEmployee", "PIEmployee2", "PIE-PayHist", "PIE-Jobs"})
                db.ExecuteSQL(QStringLiteral("DELETE FROM [%1]").arg(QString::fromLatin1(table)));
            RemoveImported(db, sizes.employees);
            AddProfile(db);
            if (db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [v-period] WHERE [keyfield] = 'Annual'")).toInt() == 0)
                db.ExecuteSQL(QStringLiteral("INSERT INTO [v-period] ([keyfield]) VALUES ('Annual')"));
            const auto options = [&](bool changes) {
                return PayrollExportOptions{QStringLiteral("Bench"), QStringLiteral("'"), changes, false, today, CAccessFilter()};
            };
            {
                const auto start = Clock::now();
                CPayrollExportRun first(db, options(false));
                if (!first.Plan() || !first.Write(file))
                    throw CDBException(QStringLiteral("The first export failed."));
                std::printf("%s: first export (mode All) %lld lines, %zu snapshot rows, %.2f s\n", qPrintable(b.name),
                            qlonglong(first.Lines().size()), first.SnapshotWrites().size(), Seconds(start));
            }
            // Each turn finds a twentieth of the employees changed since the last export: the
            // known-as name their snapshot holds is put back before every turn, through the
            // connection of the side about to run, so that both sides always do the same work.
            db.ExecuteSQL(QStringLiteral("UPDATE [Employee] SET [KnownAs] = ? WHERE [empid] % 20 = 0"),
                          {QStringLiteral("Changed on %1").arg(b.name)});
            const std::vector<BareStatement> unsent = {
                {QStringLiteral("UPDATE [PIEmployee] SET [KnownAs] = 'Sent before' WHERE [empid] % 20 = 0"), {}}};
            QFile::remove(bareFile + QStringLiteral(".lock"));
            qint64 lines = 0, writes = 0;
            BareExportDone bareDone;
            const TurnTimes exportTimes = TimeInTurns(
                rounds,
                [&] {
                    CPayrollExportRun changes(db, options(true));
                    if (!changes.Plan() || !changes.Write(file))
                        throw CDBException(QStringLiteral("The export failed."));
                    lines = changes.Lines().size();
                    writes = qint64(changes.SnapshotWrites().size());
                },
                [&] { bareDone = BareExportOn(db, todayText, bareFile); }, [&] { PutBack(db, unsent); },
                [&] { PutBackBare(db, unsent); });
            // The same lines and the same snapshot writes, each of which changed its row.
            if (lines == 0 || bareDone.lines != lines || bareDone.writes != writes || bareDone.changed != writes) {
                std::fprintf(stderr,
                             "kestro_payroll_bench: %s: the export wrote %lld lines and %lld snapshot rows, the bare export "
                             "%lld lines and %lld snapshot rows changing %lld\n",
                             qPrintable(b.name), lines, writes, bareDone.lines, bareDone.writes, bareDone.changed);
                sameWork = false;
            }
            if (FileBytes(file) != FileBytes(bareFile)) {
                std::fprintf(stderr, "kestro_payroll_bench: %s: the bare export file differs from the program's\n",
                             qPrintable(b.name));
                sameWork = false;
            }
            std::printf("%s: export in mode Changes of %d employees (%lld lines, %lld snapshot rows written), medians of %d "
                        "interleaved rounds:\n",
                        qPrintable(b.name), sizes.employees, lines, writes, rounds);
            PrintTurns(b.name, "export in mode Changes", "bare export", exportTimes, std::size_t(sizes.employees), "an employee",
                       kExportGoal);

            std::vector<QList<double>> oursImport(lineCounts.size()), bareImports(lineCounts.size());
            std::vector<qint64> imported(lineCounts.size(), 0);
            for (int round = 0; round < rounds; ++round) {
                // The import of each size: new employees from a file, the whole run in one transaction,
                // against the same reads and writes done bare; which goes first alternates.
                for (size_t size = 0; size < lineCounts.size(); ++size) {
                    const int lineCount = lineCounts[size];
                    QStringList text;
                    for (int i = 0; i < lineCount; ++i)
                        text << ImportLine(QStringLiteral("BENCH%1-%2").arg(round).arg(i), i);
                    {
                        QFile out(importFile);
                        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                            throw CDBException(QStringLiteral("The import file cannot be written."));
                        out.write((text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
                    }
                    if (round == 0)
                        sameWork = SameReading(db, text) && sameWork;
                    const auto ourImport = [&] {
                        const auto start = Clock::now();
                        CPayrollImportRun import(db, PayrollImportRights{CAccessFilter{{}, {}, true}, true, true, false});
                        if (!import.Begin())
                            throw CDBException(QStringLiteral("The import could not begin."));
                        // As the import window does: the file counted first, its starters' ids
                        // taken as one block.
                        {
                            CPayrollImportFile counted(importFile, QStringLiteral("'"));
                            if (counted.Open() != ChosenFileRead::Read)
                                throw CDBException(QStringLiteral("The import file cannot be read."));
                            import.TakeStarterIds(CountPayrollImportStarters(counted, QStringLiteral("'")));
                        }
                        CPayrollImportFile file(importFile, QStringLiteral("'"));
                        if (file.Open() != ChosenFileRead::Read)
                            throw CDBException(QStringLiteral("The import file cannot be read."));
                        PayrollImportRecordText record;
                        while (file.Next(record)) {
                            import.SetLineNumber(record.line);
                            const PayrollImportLine head = import.ReadLine(record.text, QStringLiteral("'"));
                            import.ImportNewEmployee(head.rest, head.payrollNumber, QStringLiteral("'"));
                        }
                        if (const CResult committed = import.Commit(); !committed)
                            throw CDBException(committed.Text());
                        oursImport[size] << Seconds(start);
                        imported[size] = import.ImportedCount();
                        const qint64 added = ImportedEmployees(db, sizes.employees);
                        if (imported[size] != lineCount || added != lineCount) {
                            std::fprintf(
                                stderr,
                                "kestro_payroll_bench: %s: the import applied %lld lines and added %lld employees of %d\n",
                                qPrintable(b.name), imported[size], added, lineCount);
                            sameWork = false;
                        }
                        RemoveImported(db, sizes.employees);
                    };
                    const auto bareImport = [&] {
                        const qlonglong next =
                            db.ScalarQuery(QStringLiteral("SELECT MAX([empid]) FROM [Employee]")).toLongLong() + 1;
                        const auto start = Clock::now();
                        BareImport(db, importFile, next);
                        bareImports[size] << Seconds(start);
                        if (const qint64 added = ImportedEmployees(db, sizes.employees); added != lineCount) {
                            std::fprintf(stderr, "kestro_payroll_bench: %s: the bare import added %lld employees of %d\n",
                                         qPrintable(b.name), added, lineCount);
                            sameWork = false;
                        }
                        RemoveImported(db, sizes.employees);
                    };
                    if (round % 2 == 0) {
                        ourImport();
                        bareImport();
                    } else {
                        bareImport();
                        ourImport();
                    }
                }
            }
            for (size_t size = 0; size < lineCounts.size(); ++size) {
                const int lineCount = lineCounts[size];
                const double ourMedian = Median(oursImport[size]), bareMedian = Median(bareImports[size]);
                std::printf("%s: import of %d lines (%lld applied), median of %d rounds: %.3f s (%.1f us a line), bare %.3f s "
                            "(%.1f us), ratio %.2f %s\n",
                            qPrintable(b.name), lineCount, imported[size], rounds, ourMedian, ourMedian * 1e6 / lineCount,
                            bareMedian, bareMedian * 1e6 / lineCount, ourMedian / bareMedian,
                            GoalVerdict(ourMedian / bareMedian, kImportGoal).constData());
            }
        }
    } catch (const CDBException& e) {
        std::fprintf(stderr, "kestro_payroll_bench: %s\n", qPrintable(e.m_strError));
        return 1;
    }
    QFile::remove(file);
    QFile::remove(bareFile);
    QFile::remove(importFile);
    return sameWork ? 0 : 1;
}
