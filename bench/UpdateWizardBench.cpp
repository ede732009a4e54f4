// Times the update wizard's bulk work over a large database on every backend (SQLite, the same
// file through ODBC, and PostgreSQL when KESTRO_TEST_PG names a server), each against bare SQL
// doing the same work through the backend's client API on the same connection, in interleaved
// rounds (medians):
//   the global holiday allocation over every employee: the whole run (planned with one pass
//     over each table, then written in one transaction) against the same reads and writes
//     bare, each side starting from the same rows (what a run wrote is put back outside the
//     clock), and the planning alone against the reads alone;
//   the document merge's data file for the first --merge employees: the file written piece by
//     piece as the merge thread writes it, against a bare writer that reads the same rows,
//     puts every field in the form of its column and writes the very same file (checked).
// Prints the ratios, the cost of each employee and the statements the allocation starts.

#include "BareRows.h"
#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "employee/EmpMergeFile.h"
#include "platform/db/Database.h"
#include "platform/db/OdbcReader.h"
#include "platform/db/PgReader.h"
#include "platform/db/SqliteReader.h"
#include "updates/HolidayAllocation.h"
#include "updates/MergeDataFile.h"
#include "updates/UpdateSql.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>

#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Every employee on profile CAL with a 2030 year; every even one holds its year row already
// and three holidays in it; one in ten has left.
void AddHolidayYears(const QString& path)
{
    CDatabase db;
    db.OpenSqliteFile(path);
    // The holidays before their years, which keep them.
    db.ExecuteSQL(QStringLiteral("DELETE FROM [e-hols] WHERE [Profile] = 'CAL'"));
    db.ExecuteSQL(QStringLiteral("DELETE FROM [e-holyear] WHERE [Profile] = 'CAL'"));
    db.ExecuteSQL(QStringLiteral("DELETE FROM [v-holyear] WHERE [Profile] = 'CAL'"));
    db.BeginTrans();
    db.ExecuteSQL(QStringLiteral("INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES "
                                 "('CAL', '2030', '2030-01-01', '2030-12-31')"));
    db.ExecuteSQL(QStringLiteral("UPDATE [Employee] SET [HolProfile] = 'CAL', [holdays] = 25, [dateemploy] = '2020-01-01', "
                                 "[left] = (CASE WHEN [empid] % 10 = 3 THEN 1 ELSE 0 END)"));
    QSqlQuery year =
        db.Prepare(QStringLiteral("INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
                                  "VALUES (?, '2030', 25, 2, 'CAL', 1)"));
    QSqlQuery hol =
        db.Prepare(QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) "
                                  "VALUES (?, 'CAL', '2030', ?, ?, 1)"));
    QSqlQuery ids = db.Prepare(QStringLiteral("SELECT [empid] FROM [Employee] WHERE [empid] % 2 = 0 ORDER BY [empid]"));
    db.Exec(ids);
    QList<qlonglong> even;
    while (ids.next())
        even << ids.value(0).toLongLong();
    for (qlonglong id : even) {
        db.Exec(year, {id});
        for (int h = 0; h < 3; ++h) {
            const QString day = QStringLiteral("2030-0%1-10").arg(2 + 2 * h);
            db.Exec(hol, {id, day, day});
        }
    }
    db.CommitTrans();
}

QList<long> EmployeeIds(CDatabase& db, int limit)
{
    QList<long> ids;
    QSqlQuery q = db.Prepare(QStringLiteral("SELECT [empid] FROM [Employee] ORDER BY [empid]"));
    db.Exec(q);
    while (q.next() && ids.size() < limit)
        ids << long(q.value(0).toLongLong());
    return ids;
}

const CHolidayAllocationRequest kRequest{QStringLiteral("2030-08-05"), QStringLiteral("2030-08-09"), 5.0,
                                         QStringLiteral("Shutdown")};

// Puts back what an allocation wrote, as AddHolidayYears left it: its holidays gone, and the
// year rows it added (only the even employees held one).
std::vector<BareStatement> AllocationUndo()
{
    return {{QStringLiteral("DELETE FROM [e-hols] WHERE [StartDate] = ? AND [EndDate] = ? AND [Nar] = ?"),
             {kRequest.start, kRequest.end, kRequest.notes}},
            {QStringLiteral("DELETE FROM [e-holyear] WHERE [Profile] = 'CAL' AND [YearNo] = '2030' AND [empid] % 2 = 1"), {}}};
}

// The planning's reads over every employee.
const QStringList kAllocationReads = {
    QStringLiteral(
        "SELECT [Profile], [YearNo], [StartDate], [EndDate] FROM [v-holyear] ORDER BY [Profile], [StartDate], [YearNo]"),
    QStringLiteral("SELECT [empid], [Surname], [Firstname], [left], [dateemploy], [HolProfile], [holdays] FROM [Employee] "
                   "ORDER BY [empid]"),
    QStringLiteral("SELECT [empid], [Profile], [YearNo], [Open], [PrevYear], [StartDate], [EndDate] FROM [e-holyear] "
                   "ORDER BY [empid], [Profile], [StartDate], [YearNo]"),
    QStringLiteral("SELECT DISTINCT [empid] FROM [e-hols] WHERE [StartDate] <= '2030-08-09' AND [EndDate] >= '2030-08-05' "
                   "ORDER BY [empid]"),
    QStringLiteral("SELECT [empid], [Profile], [YearNo], SUM([Taken]) FROM [e-hols] GROUP BY [empid], [Profile], [YearNo] "
                   "ORDER BY [empid], [Profile], [YearNo]"),
};

// The rows of a plan in batches of up to kIdSliceSize rows of one profile and year, in plan order.
template <typename Row>
std::vector<std::vector<const Row*>> BareBatches(const std::vector<Row>& rows)
{
    std::vector<std::vector<const Row*>> batches;
    std::map<std::pair<QString, QString>, std::size_t> filling;
    for (const Row& row : rows) {
        auto at = filling.find({row.profile, row.yearNo});
        if (at == filling.end() || batches[at->second].size() >= std::size_t(kIdSliceSize)) {
            batches.emplace_back();
            at = filling.insert_or_assign({row.profile, row.yearNo}, batches.size() - 1).first;
        }
        batches[at->second].push_back(&row);
    }
    return batches;
}

// What the allocation writes, as bare statements: the year rows, then the holidays. With
// `checks`, the checks the allocation makes before it writes each batch of employees: that none
// has the year row it is to be given, and that every booking's year is still there and open
// (taken for the transaction) and none has a holiday in the range.
std::vector<BareStatement> BareAllocationWrites(const CHolidayAllocationPlan& plan, bool checks)
{
    std::vector<BareStatement> out;
    const auto withIds = [](const QString& head, const auto& batch, QVariantList values, const QString& tail) {
        for (const auto* row : batch)
            values << qlonglong(row->empId);
        return BareStatement{head + Placeholders(int(batch.size())) + tail, values};
    };
    for (const auto& batch : BareBatches(plan.yearRows)) {
        if (checks)
            out.push_back(
                withIds(QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [Profile] = ? AND [YearNo] = ? AND [empid] IN ("),
                        batch, {batch.front()->profile, batch.front()->yearNo}, QStringLiteral(")")));
        for (const CAllocationYearRow* row : batch)
            out.push_back(
                {QStringLiteral("INSERT INTO [e-holyear] ([empid], [Profile], [YearNo], [Notes], [Entitlement], [Open], "
                                "[PrevYear]) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {qlonglong(row->empId), row->profile, row->yearNo, QString(), row->entitlement, true, 0.0}});
    }
    for (const auto& batch : BareBatches(plan.bookings)) {
        if (checks) {
            out.push_back(
                withIds(QStringLiteral("UPDATE [e-holyear] SET [Open] = [Open] WHERE [Profile] = ? AND [YearNo] = ? AND "
                                       "[Open] = ? AND [empid] IN ("),
                        batch, {batch.front()->profile, batch.front()->yearNo, true}, QStringLiteral(")")));
            out.push_back(
                withIds(QStringLiteral("SELECT [empid], [StartDate], [EndDate] FROM [e-hols] WHERE [StartDate] <= ? AND "
                                       "[EndDate] >= ? AND [empid] IN ("),
                        batch, {kRequest.end, kRequest.start}, QStringLiteral(") ORDER BY [empid], [StartDate]")));
        }
        for (const CAllocationBooking* booking : batch)
            out.push_back(
                {QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken], [Nar]) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {qlonglong(booking->empId), booking->profile, booking->yearNo, kRequest.start, kRequest.end, kRequest.days,
                  kRequest.notes}});
    }
    return out;
}

// ---- the bare merge data file ----

// What the bare writer knows before the clock: the header line, the two statements of each
// slice of the list (in the backend's dialect) with the form of each field of a line, and the
// fixed text between the two tables' fields. A field whose form is Empty is not read. The list
// is read in the slices the program reads it in, so that neither side holds more rows at once.
struct BareMerge {
    QByteArray header;
    QByteArray middle;
    std::vector<std::pair<QByteArray, QByteArray>> slices; // [Employee]'s statement, [Employee2]'s
    std::vector<MergeForm> employeeForms;
    std::vector<MergeForm> employee2Forms;
};

BareMerge MakeBareMerge(CDatabase& db, const CMergeDataRequest& request, const QByteArray& header)
{
    BareMerge shape;
    shape.header = header;
    shape.middle = ',' + request.today.toString(QStringLiteral("dd/MM/yyyy")).toUtf8() + ','
        + MergeValue(MergeForm::Text, request.userName).toUtf8();
    const auto columns = [&](const QString& table, bool employee2, std::vector<MergeForm>& forms) {
        QStringList names = MergeTableColumns(db, table);
        if (employee2)
            names.removeFirst(); // its key
        QStringList read{QStringLiteral("[empid]")};
        for (const QString& c : names) {
            forms.push_back(MergeFormOf(c, employee2));
            if (forms.back() != MergeForm::Empty)
                read << QStringLiteral("[%1]").arg(c);
        }
        return read.join(QStringLiteral(", "));
    };
    const QString employee = columns(QStringLiteral("[Employee]"), false, shape.employeeForms);
    const QString employee2 = columns(QStringLiteral("[Employee2]"), true, shape.employee2Forms);
    for (qsizetype from = 0; from < request.ids.size(); from += kIdSliceSize) {
        QStringList ids;
        for (const long id : request.ids.mid(from, kIdSliceSize))
            ids << QString::number(id);
        const auto statement = [&](const QString& read, const QString& table) {
            return db
                .Translate(
                    QStringLiteral("SELECT %1 FROM %2 WHERE [empid] IN (%3) ORDER BY [empid]").arg(read, table, ids.join(u',')))
                .toUtf8();
        };
        shape.slices.emplace_back(statement(employee, QStringLiteral("[Employee]")),
                                  statement(employee2, QStringLiteral("[Employee2]")));
    }
    return shape;
}

// A value on one line, a quote inside doubled, a line break (CR LF, LF or CR) a blank.
void BareOneLine(QByteArray& out, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += ' ';
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '"') {
            out += "\"\"";
        } else {
            out += c;
        }
    }
}

// Row `rows`' fields, from its column 1 on, in their forms, each after a comma but the first
// when `first`.
template <typename Rows>
void BareMergeFields(QByteArray& out, const Rows& rows, const std::vector<MergeForm>& forms, bool first)
{
    int c = 1;
    for (const MergeForm form : forms) {
        if (!first)
            out += ',';
        first = false;
        if (form == MergeForm::Empty) {
            out += "\"\"";
            continue;
        }
        const int at = c++;
        switch (form) {
        case MergeForm::Text:
        case MergeForm::PlainText: {
            const std::string_view text = rows.Bytes(at);
            if (form == MergeForm::PlainText && text.find_first_of(",\"") == std::string_view::npos) {
                BareOneLine(out, text);
            } else {
                out += '"';
                BareOneLine(out, text);
                out += '"';
            }
            break;
        }
        case MergeForm::Date: {
            std::string_view s = rows.Bytes(at);
            while (!s.empty() && s.front() == ' ')
                s.remove_prefix(1);
            while (!s.empty() && s.back() == ' ')
                s.remove_suffix(1);
            if (s.empty())
                break;
            const auto part = [&s](size_t from, size_t count) {
                return from < s.size() ? s.substr(from, count) : std::string_view();
            };
            const std::string_view day = part(8, 2), month = part(5, 2), year = part(0, 4);
            out.append(day.data(), qsizetype(day.size()));
            out += '/';
            out.append(month.data(), qsizetype(month.size()));
            out += '/';
            out.append(year.data(), qsizetype(year.size()));
            break;
        }
        case MergeForm::Number: {
            char buffer[24];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, int(rows.Int(at))).ptr;
            out.append(buffer, end - buffer);
            break;
        }
        case MergeForm::Amount:
            out += QByteArray::number(rows.Double(at), 'f', 2);
            break;
        case MergeForm::YesNo:
            out += rows.Int(at) != 0 ? "Yes" : "No";
            break;
        case MergeForm::Sex:
            out += rows.Int(at) != 0 ? "Male" : "Female";
            break;
        case MergeForm::Empty:
            break;
        }
    }
}

// The merge data file written bare through `open` (a statement's rows); its length.
template <typename Open>
qint64 WriteBareMerge(const BareMerge& shape, const QString& path, Open open)
{
    QByteArray none;
    for (size_t i = 0; i < shape.employee2Forms.size(); ++i)
        none += ",\"\"";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw CDBException(QStringLiteral("Cannot write the bare merge data file."));
    QByteArray pending = shape.header;
    qint64 written = 0;
    std::vector<std::pair<qint64, QByteArray>> second;
    for (const auto& [employeeSql, employee2Sql] : shape.slices) {
        // The slice's [Employee2] fields first, in id order, then each line in the order of
        // [Employee]'s rows (the list's, ascending ids), the two joined on the way.
        second.clear();
        {
            const auto rows = open(employee2Sql);
            while (rows->Next()) {
                QByteArray fields;
                BareMergeFields(fields, *rows, shape.employee2Forms, false);
                second.emplace_back(rows->Int(0), std::move(fields));
            }
        }
        const auto rows = open(employeeSql);
        auto at = second.cbegin();
        while (rows->Next()) {
            const qint64 id = rows->Int(0);
            BareMergeFields(pending, *rows, shape.employeeForms, true);
            pending += shape.middle;
            while (at != second.cend() && at->first < id)
                ++at;
            pending += at != second.cend() && at->first == id ? at->second : none;
            pending += "\r\n";
            if (pending.size() >= 64 * 1024) {
                written += file.write(pending);
                pending.resize(0);
            }
        }
    }
    written += file.write(pending);
    return written;
}

// The bare merge writer on the bare connection of the program's connection `db`, through its
// client library.
qint64 WriteBareMergeOn(CDatabase& db, const BareMerge& shape, const QString& path)
{
    const BareConnection& bare = BareConnection::Of(db);
    if (sqlite3* lite = bare.Sqlite())
        return WriteBareMerge(shape, path, [lite](const QByteArray& sql) { return std::make_unique<BareSqliteRows>(lite, sql); });
    if (PGconn* pg = bare.Pg())
        return WriteBareMerge(shape, path, [pg](const QByteArray& sql) { return std::make_unique<BarePgRows>(pg, sql); });
    SQLHDBC dbc = bare.Odbc();
    const bool inBlock = BareOdbcInBlock(dbc);
    return WriteBareMerge(shape, path,
                          [dbc, inBlock](const QByteArray& sql) { return std::make_unique<BareOdbcRows>(dbc, sql, inBlock); });
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption mergeOption(QStringLiteral("merge"), QStringLiteral("Employees of the merge data file."),
                                         QStringLiteral("n"), QStringLiteral("5000"));
    parser.addOption(mergeOption);
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, "kestro_updates_bench", 20000, 5);
    if (!run)
        return 1;
    const BenchSizes sizes = run->sizes;
    const QString folder = run->folder;
    const int rounds = run->rounds;
    const QString source = folder + QStringLiteral("/kestro-updates-bench-%1.sqlite").arg(sizes.employees);
    GenerateAndDescribe(source, sizes, false);
    AddHolidayYears(source);
    // The allocations are made on a copy, so that a run stopped half way leaves the generated file whole.
    const QString work = folder + QStringLiteral("/kestro-updates-bench-work.sqlite");
    if (!CopyBenchDatabase("kestro_updates_bench", source, {work}))
        return 1;
    const QString programFile = folder + QStringLiteral("/kestro-updates-bench-merge.txt");
    const QString bareFile = folder + QStringLiteral("/kestro-updates-bench-merge-bare.txt");

    bool ok = true;
    try {
        std::vector<BenchBackend> backends =
            OpenBenchBackends(folder, work, sizes,
                              {QStringLiteral("[Employee]"), QStringLiteral("[Employee2]"), QStringLiteral("[e-holyear]"),
                               QStringLiteral("[e-hols]"), QStringLiteral("[v-holyear]")},
                              QStringLiteral("allocation"));
        const QList<long> all = EmployeeIds(*backends.front().db, sizes.employees);
        const std::size_t items = std::size_t(all.size());
        for (BenchBackend& b : backends) {
            CDatabase& db = *b.db;

            // ---- the holiday allocation ----
            PutBack(db, AllocationUndo());
            const CHolidayAllocationPlan first = PlanHolidayAllocation(db, kRequest, all, QString(), {});
            const std::vector<BareStatement> writes = BareAllocationWrites(first, true);
            const std::vector<BareStatement> unchecked = BareAllocationWrites(first, false);
            // Each year row and holiday added, and each booking's year held.
            const qint64 expected = qint64(first.yearRows.size() + 2 * first.bookings.size());
            if (b.name == QLatin1StringView("SQLite")) {
                // The statements of one whole run.
                {
                    const SqliteStatementCounter statements(SqliteHandleOf(db.Handle()));
                    const CHolidayAllocationPlan plan = PlanHolidayAllocation(db, kRequest, all, QString(), {});
                    const int reading = statements.Count();
                    const CResult written = ApplyHolidayAllocation(db, kRequest, plan);
                    if (!written)
                        throw CDBException(written.Text());
                    std::printf("  one allocation: %d statements, %d of them planning (reported %d)\n", statements.Count(),
                                reading, plan.statements);
                }
                PutBack(db, AllocationUndo());
            }
            const auto readBare = [&] {
                for (const QString& sql : kAllocationReads)
                    ReadBare(db, sql, {});
            };
            qint64 bareChanged = 0;
            qint64 bareFound = 0;
            const TurnTimes whole = TimeInTurns(
                rounds,
                [&] {
                    const CHolidayAllocationPlan plan = PlanHolidayAllocation(db, kRequest, all, QString(), {});
                    if (const CResult written = ApplyHolidayAllocation(db, kRequest, plan); !written)
                        throw CDBException(written.Text());
                },
                [&] {
                    readBare();
                    bareFound = 0;
                    bareChanged = WriteBare(db, writes, &bareFound);
                },
                [&] { PutBack(db, AllocationUndo()); }, [&] { PutBackBare(db, AllocationUndo()); });
            // The checks' share of the bare side: the same writes with and without them, both bare.
            const TurnTimes checks = TimeInTurns(
                rounds, [&] { WriteBare(db, writes); }, [&] { WriteBare(db, unchecked); },
                [&] { PutBackBare(db, AllocationUndo()); }, [&] { PutBackBare(db, AllocationUndo()); });
            std::size_t booked = 0;
            const TurnTimes planning = TimeInTurns(
                rounds, [&] { booked = PlanHolidayAllocation(db, kRequest, all, QString(), {}).bookings.size(); }, readBare);
            if (bareChanged != expected || bareFound != 0 || booked != first.bookings.size()) {
                std::fprintf(stderr,
                             "kestro_updates_bench: %s: the bare writes changed %lld rows of %lld, their checks found %lld\n",
                             qPrintable(b.name), qlonglong(bareChanged), qlonglong(expected), qlonglong(bareFound));
                ok = false;
            }
            std::printf(
                "%-10s %6lld employees: holiday allocation, %zu booked, %zu year rows made, %lld not updated; medians of %d "
                "interleaved rounds:\n",
                qPrintable(b.name), qlonglong(all.size()), first.bookings.size(), first.yearRows.size(),
                qlonglong(first.notUpdated.size()), rounds);
            PrintTurns(b.name, "allocation (plan and write)", "bare reads and writes", whole, items, "an employee", 2.0);
            PrintTurns(b.name, "plan alone", "bare reads", planning, items, "an employee", 2.0);
            std::printf("  %-10s the bare side's checks: %.1f ms (%.2f us an employee) of its writes' %.1f ms\n",
                        qPrintable(b.name), (checks.program - checks.bare) * 1e3,
                        (checks.program - checks.bare) * 1e6 / double(qMax<std::size_t>(1, items)), checks.program * 1e3);

            // ---- the merge data file ----
            CMergeDataRequest data;
            data.ids = all.mid(0, parser.value(mergeOption).toInt());
            data.userName = QStringLiteral("Admin");
            data.today = QDate(2030, 8, 1);
            CMergeDataText text;
            qint64 bytes = 0;
            const auto writeProgram = [&] {
                QFile out(programFile);
                if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    throw CDBException(QStringLiteral("Cannot write the merge data file."));
                text = WriteMergeData(
                    db, data, [&out](QByteArrayView piece) { return out.write(piece.data(), piece.size()) == piece.size(); });
                bytes = out.size();
                if (text.notWritten)
                    throw CDBException(QStringLiteral("Cannot write the merge data file."));
            };
            writeProgram();
            const QByteArray programBytes = FileBytes(programFile);
            const BareMerge shape = MakeBareMerge(db, data, programBytes.left(programBytes.indexOf("\r\n") + 2));
            qint64 bareBytes = 0;
            const TurnTimes merge = TimeInTurns(rounds, writeProgram, [&] { bareBytes = WriteBareMergeOn(db, shape, bareFile); });
            const QByteArray bareText = FileBytes(bareFile);
            const bool same = FileBytes(programFile) == bareText;
            if (!same) {
                const QList<QByteArray> ours = programBytes.split('\n'), theirs = bareText.split('\n');
                for (qsizetype i = 0; i < qMin(ours.size(), theirs.size()); ++i) {
                    if (ours[i] != theirs[i]) {
                        std::fprintf(stderr,
                                     "kestro_updates_bench: %s: line %lld of the merge data files differs:\n  program: %s\n  "
                                     "bare:    %s\n",
                                     qPrintable(b.name), qlonglong(i + 1), ours[i].constData(), theirs[i].constData());
                        break;
                    }
                }
                ok = false;
            }
            const double perLine = 1e6 / double(qMax(1, text.employees));
            std::printf(
                "  %-10s merge data file of %d employees, %lld bytes (bare %lld, %s): %8.1f ms (%.2f us an employee), bare "
                "%8.1f ms (%.2f us); ratio %.2f %s\n",
                qPrintable(b.name), text.employees, qlonglong(bytes), qlonglong(bareBytes),
                same ? "the same file" : "a different file", merge.program * 1e3, merge.program * perLine, merge.bare * 1e3,
                merge.bare * perLine, merge.program / merge.bare, GoalVerdict(merge.program / merge.bare, 1.5).constData());
            std::fflush(stdout);
        }
    } catch (const CDBException& e) {
        std::fprintf(stderr, "kestro_updates_bench: %s\n", qPrintable(e.m_strError));
        return 1;
    }
    QFile::remove(programFile);
    QFile::remove(bareFile);
    return ok ? 0 : 1;
}
