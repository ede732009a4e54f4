// Many users at once on one database for a given time, each a process of its own doing what
// people do through the program's own code: employee saves and deletes, holiday bookings,
// holiday year closes and payroll imports. Afterwards every declared reference is checked for
// rows naming an owner that is not there, and every text a user would have been shown that is
// the database's own (a deadlock, a key or reference refused) is counted and printed.
//
//   kestro_soak_bench [--users 16] [--seconds 150] [--employees 200] [--sqlite FILE]
//
// PostgreSQL when KESTRO_TEST_PG names a server and no --sqlite is given (a schema of its own,
// dropped at the end); else a shared SQLite file.
#include "employee/EmpSet.h"
#include "employee/EmployeeStore.h"
#include "framework/AppDatabase.h"
#include "holidays/HolYearCloseRun.h"
#include "pay/PayrollImportReader.h"
#include "pay/PayrollImportRun.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"
#include "schema/Schema.h"
#include "schema/SchemaDefinition.h"
#include "updates/HolidayAllocation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Whether a text shown to a user is the database's own rather than the program's.
bool IsRawDatabaseText(const QString& text)
{
    static const QRegularExpression raw(
        u"deadlock|violates|duplicate key|constraint|could not serialize|syntax error|ERROR:|SQLSTATE|database is locked"_s,
        QRegularExpression::CaseInsensitiveOption);
    return raw.match(text).hasMatch();
}

struct Tally {
    long ops = 0;
    long refused = 0;
    long deadlocks = 0;
    long raw = 0;
    QMap<QString, int> rawTexts;
    QMap<QString, int> texts; // everything said, for the report

    void Said(const QString& text)
    {
        if (text.isEmpty())
            return;
        ++refused;
        ++texts[text.left(160).simplified()];
        if (text.contains(u"deadlock detected"_s, Qt::CaseInsensitive))
            ++deadlocks;
        if (IsRawDatabaseText(text)) {
            ++raw;
            ++rawTexts[text.left(200).simplified()];
        }
    }
};

QString ImportLine(char id, const QString& payrollNumber, const QString& surname)
{
    QStringList f(kPayrollImportFieldCount);
    f[0] = u"'"_s + surname + u"'"_s;
    f[1] = u"'Ann'"_s;
    f[12] = u"01/02/2020"_s;
    f[13] = u"N"_s;
    f[54] = u"01/01/2024"_s;
    f[56] = u"26000"_s;
    f[57] = u"'Monthly'"_s;
    f[59] = u"01/01/2024"_s;
    f[61] = u"'Clerk'"_s;
    return u"'"_s + QLatin1Char(id) + u"','"_s + payrollNumber + u"',"_s + f.join(u',');
}

void Seed(CDatabase& db, int employees)
{
    CTransaction seeding(db);
    seeding.Started().ThrowIfFailed();
    for (
        const QString& sql :
        {u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s, u"INSERT INTO [v-position] ([keyfield]) VALUES ('Clerk')"_s,
         u"INSERT INTO [v-dept] ([DeptCode]) VALUES ('SALES')"_s, u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"_s,
         u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', '2025', '2025-01-01', '2025-12-31')"_s,
         u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', '2026', '2026-01-01', '2026-12-31')"_s})
        db.ExecuteSQL(sql);
    for (int id = 1; id <= employees; ++id) {
        const QVariantList key{qlonglong(id)};
        db.ExecuteSQL(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [HolProfile], [holdays], [PayrollID], "
                      "[IncludeInPayroll], [Left], [SecLevel]) VALUES (?, ?, 'Ann', 'CAL', 25, ?, TRUE, FALSE, 0)"_s,
                      {qlonglong(id), u"Surname%1"_s.arg(id), u"P%1"_s.arg(id)});
        db.ExecuteSQL(u"INSERT INTO [Employee2] ([empid]) VALUES (?)"_s, key);
        db.ExecuteSQL(
            u"INSERT INTO [e-payhist] ([empid], [datefrom], [pay], [period]) VALUES (?, '2024-01-01', 25000, 'Monthly')"_s, key);
        db.ExecuteSQL(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (?, '2024-01-01', 'Clerk')"_s, key);
        db.ExecuteSQL(u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
                      "VALUES (?, '2025', 25, 0, 'CAL', TRUE)"_s,
                      key);
    }
    seeding.Commit().ThrowIfFailed();
}

// One user: operations at random until the time is up; the tally on stdout.
int RunUser(const QString& source, int user, int seconds, int employees)
{
    Tally tally;
    SetMessageResponder([&tally](const QString& text, unsigned) {
        tally.Said(text);
        return IDOK;
    });
    CAppDatabase::SetDataSourceName(source);
    CDatabase& db = *CAppDatabase::Get(false);
    QRandomGenerator random(quint32(user * 7919 + 1));
    QElapsedTimer clock;
    clock.start();
    long made = 0;
    while (clock.elapsed() < qint64(seconds) * 1000) {
        const long empId = long(random.bounded(employees)) + 1;
        QString failure;
        try {
            switch (random.bounded(5)) {
            case 0: { // a holiday booked for one employee
                const QDate day = QDate(2025, 1, 6).addDays(7 * random.bounded(50));
                const CHolidayAllocationRequest request{day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate), 2.0,
                                                        u"Soak"_s};
                const CHolidayAllocationPlan plan = PlanHolidayAllocation(db, request, {empId}, QString(), {});
                if (!plan.bookings.empty())
                    failure = ApplyHolidayAllocation(db, request, plan).Text();
                break;
            }
            case 1: { // Close Holiday Year
                HolYearCloseCriteria c;
                c.profile = u"CAL"_s;
                c.year = u"2025"_s;
                c.start = u"2025-01-01"_s;
                c.end = u"2025-12-31"_s;
                HolYearClosePlan plan;
                ApplyHolidayYearClose(db, c, &plan, &failure);
                break;
            }
            case 2: { // a payroll import of an update and a starter
                CPayrollImportRun run(db, PayrollImportRights{{}, true, true, false});
                run.TakeStarterIds(1);
                for (const QString& line : {ImportLine('U', u"P%1"_s.arg(empId), u"Upton"_s),
                                            ImportLine('N', u"S%1-%2"_s.arg(user).arg(++made), u"Newman"_s)}) {
                    const PayrollImportLine head = run.ReadLine(line, u"'"_s);
                    if (head.code != kImportApplied)
                        continue;
                    if (head.identifier == 'N')
                        run.ImportNewEmployee(head.rest, head.payrollNumber, u"'"_s);
                    else
                        run.ImportUpdatedEmployee(head.rest, head.payrollNumber, u"'"_s);
                }
                if (const CResult committed = run.Commit(); !committed)
                    failure = committed.Text();
                for (const QString& detail : run.Details())
                    if (!detail.isEmpty())
                        tally.Said(detail);
                break;
            }
            case 3: { // the employee's window saved
                CEmpSet emp;
                CEmpSet2 emp2;
                QString error;
                if (!LoadEmployee(empId, emp, emp2, nullptr, &error) || emp.IsEOF()) // deleted meanwhile
                    break;
                EmployeeSaveRequest request;
                request.writePages = [&](CTransaction&, long) -> CResult {
                    emp.m_Surname = u"Saved%1"_s.arg(user);
                    emp.m_DeptCode = u"SALES"_s;
                    return {};
                };
                const EmployeeSaveResult saved = WriteEmployee(emp, emp2, request);
                if (!saved.Saved())
                    failure = saved.Message();
                break;
            }
            case 4: { // an employee deleted (one in twenty of the picks, so most stay)
                if (random.bounded(20) != 0)
                    break;
                const EmployeeDeleteResult deleted = DeleteEmployeeRecord(empId);
                if (deleted.status != EmployeeDeleteResult::Status::Deleted)
                    failure = deleted.error;
                break;
            }
            }
        } catch (const CDBException& e) {
            failure = e.m_strError;
        }
        ++tally.ops;
        tally.Said(failure);
    }
    std::printf("user %d ops %ld refused %ld deadlocks %ld raw %ld\n", user, tally.ops, tally.refused, tally.deadlocks,
                tally.raw);
    for (auto it = tally.texts.cbegin(); it != tally.texts.cend(); ++it)
        std::printf("said %d x %s%s\n", it.value(), IsRawDatabaseText(it.key()) ? "[raw] " : "", qPrintable(it.key()));
    return 0;
}

// Rows that name an owner who is not stored, for every declared reference.
long Orphans(CDatabase& db)
{
    long total = 0;
    for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables())
        for (const SchemaForeignKey& key : table.ForeignKeys()) {
            if (key.columns.size() != 1 || key.parentColumns.size() != 1)
                continue;
            const long found = db.ScalarQuery(u"SELECT COUNT(*) FROM [%1] WHERE [%2] IS NOT NULL AND [%2] NOT IN "
                                              "(SELECT [%4] FROM [%3])"_s.arg(table.name, key.columns.front(),
                                                                              CSchemaDefinition::PlainName(key.parent),
                                                                              key.parentColumns.front()))
                                   .toLongLong();
            if (found > 0)
                std::printf("orphans: %ld rows of %s name a %s that is not stored\n", found, qPrintable(table.name),
                            qPrintable(key.parent));
            total += found;
        }
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption users(u"users"_s, u"users at once"_s, u"n"_s, u"16"_s);
    const QCommandLineOption seconds(u"seconds"_s, u"how long"_s, u"s"_s, u"150"_s);
    const QCommandLineOption employees(u"employees"_s, u"employees stored"_s, u"n"_s, u"200"_s);
    const QCommandLineOption sqlite(u"sqlite"_s, u"a shared SQLite file instead of PostgreSQL"_s, u"file"_s);
    const QCommandLineOption worker(u"worker"_s, u"(one user's process)"_s, u"n"_s);
    const QCommandLineOption source(u"source"_s, u"(the database of a user's process)"_s, u"source"_s);
    parser.addOptions({users, seconds, employees, sqlite, worker, source});
    parser.process(app);
    const int runFor = parser.value(seconds).toInt();
    const int stored = parser.value(employees).toInt();
    if (parser.isSet(worker))
        return RunUser(parser.value(source), parser.value(worker).toInt(), runFor, stored);

    const QString server = qEnvironmentVariable("KESTRO_TEST_PG");
    const bool onFile = parser.isSet(sqlite) || server.isEmpty();
    const QString schema = u"soak_%1"_s.arg(QCoreApplication::applicationPid());
    QString database;
    CDatabase admin;
    try {
        if (onFile) {
            database = parser.isSet(sqlite) ? parser.value(sqlite) : u"kestro-soak.sqlite"_s;
            QFile::remove(database);
        } else {
            admin.Open(server);
            admin.ExecuteSQL(u"CREATE SCHEMA %1"_s.arg(schema));
            database = server + u" options=-csearch_path=%1,public"_s.arg(schema);
        }
        CDatabase db;
        db.Open(database);
        EnsureKestroSchema(db);
        Seed(db, stored);
    } catch (const CDBException& e) {
        std::fprintf(stderr, "kestro_soak_bench: %s\n", qPrintable(e.m_strError));
        return 1;
    }

    std::vector<std::unique_ptr<QProcess>> processes;
    for (int user = 1; user <= parser.value(users).toInt(); ++user) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       {u"--worker"_s, QString::number(user), u"--source"_s, database, u"--seconds"_s, QString::number(runFor),
                        u"--employees"_s, QString::number(stored)});
        processes.push_back(std::move(process));
    }
    long ops = 0, deadlocks = 0, raw = 0, refused = 0;
    static const QRegularExpression summary(u"^user \\d+ ops (\\d+) refused (\\d+) deadlocks (\\d+) raw (\\d+)"_s);
    static const QRegularExpression said(u"^said (\\d+) x (.*)$"_s);
    QMap<QString, long> texts;
    for (auto& process : processes) {
        process->waitForFinished(-1);
        for (const QString& line : QString::fromUtf8(process->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
            if (const QRegularExpressionMatch m = summary.match(line); m.hasMatch()) {
                ops += m.captured(1).toLong();
                refused += m.captured(2).toLong();
                deadlocks += m.captured(3).toLong();
                raw += m.captured(4).toLong();
            } else if (const QRegularExpressionMatch t = said.match(line); t.hasMatch()) {
                texts[t.captured(2)] += t.captured(1).toLong();
            } else {
                std::printf("%s\n", qPrintable(line));
            }
        }
    }
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        std::printf("shown %ld times: %s\n", it.value(), qPrintable(it.key()));
    long orphans = 0;
    try {
        CDatabase db;
        db.Open(database);
        orphans = Orphans(db);
        db.Close();
        if (!onFile) {
            admin.ExecuteSQL(u"SET client_min_messages = warning"_s);
            admin.ExecuteSQL(u"DROP SCHEMA %1 CASCADE"_s.arg(schema));
        }
    } catch (const CDBException& e) {
        std::fprintf(stderr, "kestro_soak_bench: %s\n", qPrintable(e.m_strError));
        return 1;
    }
    std::printf("%s, %s users, %d s: %ld operations (%.1f a second), %ld refused, %ld deadlocks, %ld raw database texts, "
                "%ld orphan rows\n",
                onFile ? "SQLite" : "PostgreSQL", qPrintable(parser.value(users)), runFor, ops, double(ops) / runFor, refused,
                deadlocks, raw, orphans);
    return deadlocks + raw + orphans == 0 ? 0 : 2;
}
