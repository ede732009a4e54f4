// Times the payroll export of every employee in mode Changes (a twentieth of them changed since
// the last export) and the payroll import of a file of new-employee lines (the whole run in one
// transaction, at two sizes), against bare SQL doing the same reads and writes through each
// backend's own client API (SQLite, ODBC, and PostgreSQL when KESTRO_TEST_PG names a server), in
// interleaved rounds. The bare export writes its file as the export does; the bare import reads
// and parses its file inside the clock, looks each code up once and keeps each line in a
// savepoint of its own, as the import does. Prints the ratio of each on each backend.

#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "framework/IdKeys.h"
#include "pay/PayrollExportFormat.h"
#include "pay/PayrollExportRun.h"
#include "pay/PayrollImportReader.h"
#include "pay/PayrollImportRun.h"
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHash>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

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

const QStringList kEmployeeColumns = {QStringLiteral("PayrollID"),  QStringLiteral("Surname"), QStringLiteral("Firstname"),
                                      QStringLiteral("KnownAs"),    QStringLiteral("dob"),     QStringLiteral("NIno"),
                                      QStringLiteral("dateemploy"), QStringLiteral("left"),    QStringLiteral("homeadd1"),
                                      QStringLiteral("homepost")};
const QStringList kAccessColumns = {QStringLiteral("SecLevel"), QStringLiteral("DeptCode"), QStringLiteral("LocCode")};

QString Columns(const QString& table, const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns)
        out << QStringLiteral("[%1].[%2]").arg(table, c);
    return out.join(QStringLiteral(", "));
}

// The export's profile: the same fields on every kind of line.
void AddProfile(CDatabase& db)
{
    db.ExecuteSQL(QStringLiteral("DELETE FROM [v-ProfileLines] WHERE [Name] = 'Bench'"));
    db.ExecuteSQL(QStringLiteral("DELETE FROM [v-ProfileHeader] WHERE [Name] = 'Bench'"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('Bench', 'Annual')"));
    QStringList fields;
    for (const QString& c : kEmployeeColumns)
        fields << QStringLiteral("[Employee].[%1]").arg(c);
    fields << QStringLiteral("[e-payhist].[pay]") << QStringLiteral("[e-payhist].[datefrom]")
           << QStringLiteral("[e-jobs].[position]") << QStringLiteral("[e-jobs].[datefrom]");
    for (const char* category : {"N", "U", "L", "D"})
        for (int i = 0; i < fields.size(); ++i)
            db.ExecuteSQL(
                QStringLiteral("INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES ('Bench', ?, ?, ?)"),
                {QString::fromLatin1(category), fields[i], i + 1});
}

// The reads the export makes, written out bare.
double BareExportReads(CDatabase& db, const QString& today)
{
    const QString condition = QStringLiteral("[Employee].[IncludeInPayroll] = TRUE AND [Employee].[dateemploy] <= ?");
    const QString in =
        QStringLiteral(" WHERE [%1].[empid] IN (SELECT [Employee].[empid] FROM [Employee] WHERE ") + condition + u')';
    const QStringList employee = kEmployeeColumns + kAccessColumns;
    // The deleted employees: those sent before and no longer held, with their sent rows.
    const QString gone = QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM [Employee] WHERE [Employee].[empid] = "
                                        "[PIEmployee].[empid])");
    const QString goneIn = QStringLiteral(" WHERE [%1].[empid] IN (SELECT [PIEmployee].[empid] FROM [PIEmployee]") + gone + u')';
    const QList<std::pair<QString, QVariantList>> reads = {
        {QStringLiteral("SELECT [PIEmployee].[empid], [PIEmployee].[dateemploy], ")
             + Columns(QStringLiteral("PIEmployee"), employee) + QStringLiteral(" FROM [PIEmployee]") + gone
             + QStringLiteral(" ORDER BY [PIEmployee].[empid]"),
         {}},
        {QStringLiteral("SELECT [PIEmployee2].[empid] FROM [PIEmployee2]") + goneIn.arg(QStringLiteral("PIEmployee2")), {}},
        {QStringLiteral("SELECT [PIE-PayHist].[empid], [PIE-PayHist].[datefrom], [PIE-PayHist].[period], [PIE-PayHist].[pay], "
                        "[PIE-PayHist].[datefrom] FROM [PIE-PayHist]")
             + goneIn.arg(QStringLiteral("PIE-PayHist")),
         {}},
        {QStringLiteral("SELECT [PIE-Jobs].[empid], [PIE-Jobs].[datefrom], [PIE-Jobs].[position], [PIE-Jobs].[datefrom] FROM "
                        "[PIE-Jobs]")
             + goneIn.arg(QStringLiteral("PIE-Jobs")),
         {}},
        {QStringLiteral("SELECT [Employee].[empid], [Employee].[dateemploy], [Employee].[left], ")
             + Columns(QStringLiteral("Employee"), employee) + QStringLiteral(" FROM [Employee] WHERE ") + condition
             + QStringLiteral(" ORDER BY [Employee].[empid]"),
         {today}},
        {QStringLiteral("SELECT [e-payhist].[empid], [e-payhist].[datefrom], [e-payhist].[period], [e-payhist].[pay], "
                        "[e-payhist].[datefrom] "
                        "FROM [e-payhist]")
             + in.arg(QStringLiteral("e-payhist")) + QStringLiteral(" ORDER BY [e-payhist].[empid], [e-payhist].[datefrom] DESC"),
         {today}},
        {QStringLiteral("SELECT [e-jobs].[empid], [e-jobs].[datefrom], [e-jobs].[position], [e-jobs].[datefrom] FROM [e-jobs]")
             + in.arg(QStringLiteral("e-jobs")) + QStringLiteral(" ORDER BY [e-jobs].[empid], [e-jobs].[datefrom] DESC"),
         {today}},
        {QStringLiteral("SELECT [Employee2].[empid] FROM [Employee2]") + in.arg(QStringLiteral("Employee2")), {today}},
        {QStringLiteral("SELECT [PIEmployee].[empid], ") + Columns(QStringLiteral("PIEmployee"), employee)
             + QStringLiteral(" FROM [PIEmployee]") + in.arg(QStringLiteral("PIEmployee")),
         {today}},
        {QStringLiteral("SELECT [PIEmployee2].[empid] FROM [PIEmployee2]") + in.arg(QStringLiteral("PIEmployee2")), {today}},
        {QStringLiteral("SELECT [PIE-PayHist].[empid], [PIE-PayHist].[pay], [PIE-PayHist].[datefrom] FROM [PIE-PayHist]")
             + in.arg(QStringLiteral("PIE-PayHist")),
         {today}},
        {QStringLiteral("SELECT [PIE-Jobs].[empid], [PIE-Jobs].[position], [PIE-Jobs].[datefrom] FROM [PIE-Jobs]")
             + in.arg(QStringLiteral("PIE-Jobs")),
         {today}},
    };
    double fold = 0;
    for (const auto& [sql, params] : reads)
        fold += ReadBare(db, sql, params).fold;
    return fold;
}

// The snapshot writes of a run, as the same statements run bare.
std::vector<BareStatement> BareSnapshotWrites(const std::vector<PayrollSnapshotWrite>& writes)
{
    std::vector<BareStatement> out;
    for (const PayrollSnapshotWrite& w : writes) {
        QStringList sets;
        for (const QString& c : w.columns)
            sets << QStringLiteral("[%1] = ?").arg(c);
        QVariantList params = w.values;
        params << qlonglong(w.empId);
        out.push_back(
            {QStringLiteral("UPDATE [%1] SET %2 WHERE [%1].[empid] = ?").arg(w.table, sets.join(QStringLiteral(", "))), params});
    }
    return out;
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

// One import line done bare: in a savepoint of its own, as the import keeps each line, its
// payroll number looked up, the next id read (the bare side counts it on) and its four rows
// added; all added to `statements`, which the run writes in its one transaction.
void BareImportLine(const QString& payrollNumber, const PayrollImportRecord& record, qlonglong id,
                    std::vector<BareStatement>& statements)
{
    statements.push_back({QStringLiteral("SAVEPOINT bare_line"), {}});
    statements.push_back({QStringLiteral("SELECT [empid] FROM [Employee] WHERE [Employee].[PayrollID] = ?"), {payrollNumber}});
    statements.push_back({QStringLiteral("SELECT MAX([empid]) FROM [Employee]"), {}});
    statements.push_back({QStringLiteral("SELECT MAX([empid]) FROM [PIEmployee]"), {}});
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
            values << (c.field == 14 ? QVariant(record.Left())
                           : number  ? QVariant(record.Number(c.field))
                                     : QVariant(record.Field(c.field)));
        }
        statements.push_back({QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                                  .arg(QString::fromLatin1(names[t]), columns.join(QStringLiteral(", ")),
                                       QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                              values});
    }
    statements.push_back({QStringLiteral("RELEASE SAVEPOINT bare_line"), {}});
}

// The import done bare from its file: the file read and each line parsed as the import parses
// it, each code looked up once a run (as the import does) through the client API, then the
// lines written. The payroll numbers are the file's own with "BARE" for "BENCH", so that the
// bare side adds employees of its own.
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
    PayrollImportRecord record;
    for (const QString& line : lines) {
        const PayrollImportLine head = ParsePayrollImportLine(line, QStringLiteral("'"));
        if (!ReadPayrollImportFields(head.rest, QStringLiteral("'"), lookup, record))
            throw CDBException(QStringLiteral("A bare import line could not be read."));
        QString number = head.payrollNumber;
        number.replace(QStringLiteral("BENCH"), QStringLiteral("BARE"));
        BareImportLine(number, record, next++, statements);
    }
    qint64 found = 0;
    WriteBare(db, statements, &found);
}

// The export's file written bare as the export writes it: its lines in UTF-8 to a new file
// beside it, forced to the disk, then given the file's name.
void BareExportFile(const QString& path, const QStringList& lines)
{
    const QString temporary = path + QStringLiteral(".new");
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw CDBException(QStringLiteral("The bare export file cannot be written."));
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += kPayrollLineEnd;
    }
    if (out.write(bytes) != bytes.size() || !out.flush() || ::fsync(out.handle()) != 0)
        throw CDBException(QStringLiteral("The bare export file cannot be written."));
    out.close();
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        throw CDBException(QStringLiteral("The bare export file cannot be renamed."));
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
    for (const char* table : {"Employee", "Employee2", "e-payhist", "e-jobs"})
        db.ExecuteSQL(QStringLiteral("DELETE FROM [%1] WHERE [empid] > ?").arg(QString::fromLatin1(table)), {employees});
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
            QList<double> ours, bare;
            std::vector<QList<double>> oursImport(lineCounts.size()), bareImports(lineCounts.size());
            std::vector<qint64> imported(lineCounts.size(), 0);
            int lines = 0;
            for (int round = 0; round < rounds; ++round) {
                db.ExecuteSQL(QStringLiteral("UPDATE [Employee] SET [KnownAs] = ? WHERE [empid] % 20 = 0"),
                              {QStringLiteral("Round %1 on %2").arg(round).arg(b.name)});
                auto start = Clock::now();
                CPayrollExportRun changes(db, options(true));
                if (!changes.Plan() || !changes.Write(file))
                    throw CDBException(QStringLiteral("The export failed."));
                ours << Seconds(start);
                lines = int(changes.Lines().size());
                const std::vector<BareStatement> writes = BareSnapshotWrites(changes.SnapshotWrites());
                const QStringList exportLines = changes.Lines();
                start = Clock::now();
                BareExportReads(db, todayText);
                const qint64 bareWritten = WriteBare(db, writes);
                BareExportFile(bareFile, exportLines);
                bare << Seconds(start);
                // Every snapshot row the export wrote, written again bare: each statement changes a row.
                if (bareWritten < qint64(writes.size())) {
                    std::fprintf(stderr, "kestro_payroll_bench: %s: the bare snapshot writes changed %lld rows of %zu\n",
                                 qPrintable(b.name), qlonglong(bareWritten), writes.size());
                    sameWork = false;
                }
                if (FileBytes(file) != FileBytes(bareFile)) {
                    std::fprintf(stderr, "kestro_payroll_bench: %s: the bare export file differs from the program's\n",
                                 qPrintable(b.name));
                    sameWork = false;
                }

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
                    const auto ourImport = [&] {
                        const auto start = Clock::now();
                        CPayrollImportRun import(db, PayrollImportRights{CAccessFilter{{}, {}, true}, true, true, false});
                        if (!import.Begin())
                            throw CDBException(QStringLiteral("The import could not begin."));
                        CPayrollImportFile file(importFile, QStringLiteral("'"));
                        if (!file.Open())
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
            const double exportRatio = Median(ours) / Median(bare);
            std::printf(
                "%s: export in mode Changes of %d employees (%d lines), median of %d rounds: %.3f s (%.2f us an employee), "
                "bare %.3f s (%.2f us), ratio %.2f %s\n",
                qPrintable(b.name), sizes.employees, lines, rounds, Median(ours), Median(ours) * 1e6 / sizes.employees,
                Median(bare), Median(bare) * 1e6 / sizes.employees, exportRatio,
                GoalVerdict(exportRatio, kExportGoal).constData());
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
