// Many users at once on one database for a given time, each a process of its own doing what
// people do through the program's own code: employee saves, new employees under a typed id,
// deletes, holiday bookings, holiday year closes, payroll imports of several lines in no
// particular employee order with a starter among them, and Global Pay Changes. Each operation
// is counted by kind as one that wrote, one refused in the program's words, or one refused in
// the database's own text (deadlocks, and lock failures reaching the user raw, apart); one
// that found nothing to do is not counted. Afterwards every declared reference, of one column
// or several, is checked for rows naming an owner that is not there, and every employee for
// more than one open salary row.
//
//   kestro_soak_bench [--users 16] [--seconds 150] [--employees 200] [--sqlite FILE] [--kill-every 5]
//
// PostgreSQL when KESTRO_TEST_PG names a server and no --sqlite is given (a schema of its own,
// dropped at the end); else a shared SQLite file. --kill-every kills a user's process with
// SIGKILL every so many seconds and starts him again; a killed user's counts are lost.
#include "employee/EmpSet.h"
#include "employee/EmployeeStore.h"
#include "framework/AppDatabase.h"
#include "holidays/HolYearCloseRun.h"
#include "pay/PayChangeRun.h"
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
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Whether a text shown to a user is the database's own rather than the program's.
bool IsRawDatabaseText(const QString& text)
{
    static const QRegularExpression raw(
        u"deadlock|violates|duplicate key|constraint|could not serialize|syntax error|ERROR:|SQLSTATE|database is locked|out of range"_s,
        QRegularExpression::CaseInsensitiveOption);
    return raw.match(text).hasMatch();
}

// What a user does, one kind of operation each.
enum OpKind { kBooking, kYearClose, kImport, kSave, kTypedId, kPayChange, kDelete, kKinds };
const char* const kKindNames[kKinds] = {"booking", "year-close", "import", "save", "typed-id", "pay-change", "delete"};

// Per kind: operations that wrote, that were refused in the program's words, that were
// refused in the database's own text (or in none), those of them that were a deadlock, and
// those that met another user's lock (in words or not). An operation that found nothing to do
// is none of these: it is not counted as done.
struct KindTally {
    long wrote = 0;
    long refused = 0;
    long raw = 0;
    long deadlocks = 0;
    long locked = 0;
};

// A text as the report groups it: ids, amounts and dates as "#".
QString Grouped(const QString& text)
{
    static const QRegularExpression number(u"\\d+(?:[./]\\d+)*"_s);
    return QString(text.left(200)).replace(number, u"#"_s).simplified();
}

struct Tally {
    KindTally kinds[kKinds];
    QMap<QString, int> texts; // everything said, for the report
    QMap<QString, int> reportedTexts;

    // On stdout, at once: the counts so far as one block, and what was said since the last report.
    void Report()
    {
        for (int k = 0; k < kKinds; ++k) {
            const KindTally& t = kinds[k];
            std::printf("kind %s %ld %ld %ld %ld %ld\n", kKindNames[k], t.wrote, t.refused, t.raw, t.deadlocks, t.locked);
        }
        std::printf("counted\n");
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            if (const int since = it.value() - reportedTexts.value(it.key()); since > 0)
                std::printf("said %d x %s%s\n", since, IsRawDatabaseText(it.key()) ? "[raw] " : "", qPrintable(it.key()));
        reportedTexts = texts;
        std::fflush(stdout);
    }

    void Wrote(OpKind kind) { ++kinds[kind].wrote; }
    void Saved(OpKind kind, const EmployeeSaveResult& saved)
    {
        if (saved.Saved())
            Wrote(kind);
        else
            Refused(kind, saved.Message());
    }
    // A refusal the user is shown; `lockKind` when the failure carries the driver's kind.
    void Refused(OpKind kind, const QString& shown, CDBException::Kind lockKind = CDBException::Kind::General)
    {
        KindTally& k = kinds[kind];
        const QString text = shown.isEmpty() ? u"(refused without a word)"_s : shown;
        ++texts[u"%1: %2"_s.arg(QLatin1StringView(kKindNames[kind]), Grouped(text))];
        const bool raw = shown.isEmpty() || IsRawDatabaseText(text);
        if (lockKind == CDBException::Kind::Locked)
            ++k.locked;
        // A deadlock is what the database says of one, or a lock failure that reached the
        // user in the driver's text, whatever it says.
        if (text.contains(u"deadlock"_s, Qt::CaseInsensitive) || (raw && lockKind == CDBException::Kind::Locked))
            ++k.deadlocks;
        if (raw)
            ++k.raw;
        else
            ++k.refused;
    }
    // A line of a run refused in words, or in the database's text, within an operation
    // counted as a whole: said, and raw text counted.
    void Said(OpKind kind, const QString& text)
    {
        if (text.isEmpty())
            return;
        ++texts[u"%1 also: %2"_s.arg(QLatin1StringView(kKindNames[kind]), Grouped(text))];
        if (IsRawDatabaseText(text)) {
            ++kinds[kind].raw;
            if (text.contains(u"deadlock"_s, Qt::CaseInsensitive))
                ++kinds[kind].deadlocks;
        }
    }
};

QString ImportLine(char id, const QString& payrollNumber, const QString& surname, const QString& payFrom, double pay,
                   const QString& jobFrom)
{
    QStringList f(kPayrollImportFieldCount);
    f[0] = u"'"_s + surname + u"'"_s;
    f[1] = u"'Ann'"_s;
    f[12] = u"01/02/2020"_s;
    f[13] = u"N"_s;
    f[54] = payFrom;
    f[56] = QString::number(pay, 'f', 0);
    f[57] = u"'Monthly'"_s;
    f[59] = jobFrom;
    f[61] = u"'Clerk'"_s;
    return u"'"_s + QLatin1Char(id) + u"','"_s + payrollNumber + u"',"_s + f.join(u',');
}

// What a refused import line's code says, for the report.
QString ImportCodeText(int code)
{
    switch (code) {
    case kImportNoSalary:
        return u"the latest pay row is not the file's (changed since the file was written)"_s;
    case kImportNoJob:
        return u"the latest job row is not the file's (changed since the file was written)"_s;
    case kImportNoEmployee:
        return u"no employee has the payroll number (deleted)"_s;
    case kImportPayrollNumberExists:
        return u"the payroll number is stored already"_s;
    default:
        return u"refused with code %1"_s.arg(QChar(u'A' + code));
    }
}

// A stored yyyy-mm-dd date as the payroll file writes it; the default when none is stored.
QString FileDate(const QVariant& stored)
{
    const QDate day = QDate::fromString(stored.toString().left(10), Qt::ISODate);
    return (day.isValid() ? day : QDate(2024, 1, 1)).toString(u"dd/MM/yyyy"_s);
}

constexpr int kDepartments = 10;
QString DepartmentOf(long empId)
{
    return u"D%1"_s.arg(empId % kDepartments);
}

void Seed(CDatabase& db, int employees)
{
    CTransaction seeding(db);
    seeding.Started().ThrowIfFailed();
    for (
        const QString& sql :
        {u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s, u"INSERT INTO [v-position] ([keyfield]) VALUES ('Clerk')"_s,
         u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"_s,
         u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', '2025', '2025-01-01', '2025-12-31')"_s,
         u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', '2026', '2026-01-01', '2026-12-31')"_s})
        db.ExecuteSQL(sql);
    for (int d = 0; d < kDepartments; ++d)
        db.ExecuteSQL(u"INSERT INTO [v-dept] ([DeptCode]) VALUES (?)"_s, {DepartmentOf(d)});
    for (int id = 1; id <= employees; ++id) {
        const QVariantList key{qlonglong(id)};
        db.ExecuteSQL(
            u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [HolProfile], [holdays], [PayrollID], "
            "[IncludeInPayroll], [Left], [SecLevel], [DeptCode]) VALUES (?, ?, 'Ann', 'CAL', 25, ?, TRUE, FALSE, 0, ?)"_s,
            {qlonglong(id), u"Surname%1"_s.arg(id), u"P%1"_s.arg(id), DepartmentOf(id)});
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

// The bench's own calendar, shared by every user (and a user started again after a kill):
// it moves on a day every tenth of a second from the bench's start, so each pay change has
// a date after those before it, and a holiday year is added every few seconds.
struct BenchClock {
    qint64 startMs = 0;
    qint64 Elapsed() const { return QDateTime::currentMSecsSinceEpoch() - startMs; }
    QDate Today() const { return QDate(2025, 1, 1).addDays(Elapsed() / 100); }
    int LatestYear() const { return 2026 + int(Elapsed() / 5000); }
};

// The highest holiday year of the profile, added first when the calendar has reached a later
// one (what a person does in the Holiday Years list; not an operation counted).
int ProfileYearNow(CDatabase& db, const BenchClock& clock)
{
    int latest = db.ScalarQuery(u"SELECT MAX([YearNo]) FROM [v-holyear] WHERE [Profile] = 'CAL'"_s).toInt();
    if (latest < clock.LatestYear()) {
        const int next = latest + 1;
        try {
            db.ExecuteSQL(u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', ?, ?, ?)"_s,
                          {QString::number(next), u"%1-01-01"_s.arg(next), u"%1-12-31"_s.arg(next)});
            latest = next;
        } catch (const CDBException&) { // another user added it first
            latest = db.ScalarQuery(u"SELECT MAX([YearNo]) FROM [v-holyear] WHERE [Profile] = 'CAL'"_s).toInt();
        }
    }
    return latest;
}

// One user: operations at random until the time is up; the tally on stdout.
int RunUser(const QString& source, int user, int generation, int seconds, int employees, const BenchClock& benchClock)
{
    Tally tally;
    OpKind kind = kBooking;
    // A message the code shows itself (not returned to the bench) is said too.
    SetMessageResponder([&tally, &kind](const QString& text, unsigned) {
        tally.Said(kind, text);
        return IDOK;
    });
    CAppDatabase::SetDataSourceName(source);
    CDatabase& db = *CAppDatabase::Get(false);
    QRandomGenerator random(quint32(user * 7919 + generation * 104729 + 1));
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer reported; // the tally is reported every second, so a user killed keeps what he did
    reported.start();
    long made = 0;
    while (clock.elapsed() < qint64(seconds) * 1000) {
        // One of the employees stored: the first from a number at random (deleted ones are
        // not offered by the program's lists).
        const auto storedEmployee = [&]() -> long {
            const long drawn = long(random.bounded(employees)) + 1;
            const QVariant firstStored =
                db.ScalarQuery(u"SELECT MIN([empid]) FROM [Employee] WHERE [empid] >= ? AND [empid] <= ?"_s,
                               {qlonglong(drawn), qlonglong(employees)});
            return firstStored.isNull() ? drawn : long(firstStored.toLongLong());
        };
        const long empId = storedEmployee();
        const int pick = int(random.bounded(100));
        kind = pick < 30 ? kBooking
            : pick < 35  ? kYearClose
            : pick < 50  ? kImport
            : pick < 68  ? kSave
            : pick < 80  ? kTypedId
            : pick < 88  ? kPayChange
            : pick < 89  ? kDelete
                         : kBooking;
        try {
            switch (kind) {
            case kBooking: { // a holiday booked for one employee in the profile's latest year
                const int year = ProfileYearNow(db, benchClock);
                QDate day = QDate(year, 1, 1).addDays(7 * random.bounded(50));
                day = day.addDays((8 - day.dayOfWeek()) % 7); // a Monday
                const CHolidayAllocationRequest request{day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate), 2.0,
                                                        u"Soak"_s};
                const CHolidayAllocationPlan plan = PlanHolidayAllocation(db, request, {empId}, QString(), {});
                if (!plan.bookings.empty()) {
                    if (const CResult applied = ApplyHolidayAllocation(db, request, plan); applied)
                        tally.Wrote(kind);
                    else
                        tally.Refused(kind, applied.Text(), applied.GetKind());
                } else if (!plan.notUpdated.isEmpty()) { // the audit's reason, e.g. a booking already there
                    const QStringList cells = plan.notUpdated.front().split(u'|');
                    tally.Refused(kind, cells.size() > 3 ? cells[3] : plan.notUpdated.front());
                }
                break;
            }
            case kYearClose: { // Close Holiday Year: the earliest open year, while a later year stands
                const int latest = ProfileYearNow(db, benchClock);
                const int earliest =
                    db.ScalarQuery(u"SELECT MIN([YearNo]) FROM [e-holyear] WHERE [Profile] = 'CAL' AND [Open] = TRUE"_s).toInt();
                if (earliest == 0 || earliest >= latest) // every year closed that may be: nothing to do
                    break;
                HolYearCloseCriteria c;
                c.profile = u"CAL"_s;
                c.year = QString::number(earliest);
                c.start = u"%1-01-01"_s.arg(earliest);
                c.end = u"%1-12-31"_s.arg(earliest);
                HolYearClosePlan plan;
                QString failure;
                if (!ApplyHolidayYearClose(db, c, &plan, &failure))
                    tally.Refused(kind, failure);
                else if (!plan.lines.empty())
                    tally.Wrote(kind);
                break;
            }
            case kImport: { // a payroll import: updates of employees in no particular order, and a starter
                const int updates = 2 + int(random.bounded(5));
                QStringList lines;
                QStringList held;
                for (int i = 0; i < updates; ++i) {
                    const long id = storedEmployee();
                    const QString number = u"P%1"_s.arg(id);
                    if (held.contains(number))
                        continue;
                    held << number;
                    // The file carries the dates the payroll holds: the latest pay and job rows.
                    const QVariant payFrom =
                        db.ScalarQuery(u"SELECT MAX([datefrom]) FROM [e-payhist] WHERE [empid] = ?"_s, {qlonglong(id)});
                    const QVariant jobFrom =
                        db.ScalarQuery(u"SELECT MAX([datefrom]) FROM [e-jobs] WHERE [empid] = ?"_s, {qlonglong(id)});
                    lines << ImportLine('U', number, u"Upton"_s, FileDate(payFrom), 20000 + random.bounded(20000),
                                        FileDate(jobFrom));
                }
                lines.insert(int(random.bounded(lines.size() + 1)),
                             ImportLine('N', u"S%1-%2-%3"_s.arg(user).arg(generation).arg(++made), u"Newman"_s, u"01/01/2024"_s,
                                        26000, u"01/01/2024"_s));
                CPayrollImportRun run(db, PayrollImportRights{{}, true, true, false});
                run.TakeStarterIds(1);
                if (const CResult begun = run.Begin(); !begun) {
                    tally.Refused(kind, begun.Text(), begun.GetKind());
                    break;
                }
                run.HoldEmployees(held);
                for (const QString& line : lines) {
                    if (run.Ended())
                        break;
                    const PayrollImportLine head = run.ReadLine(line, u"'"_s);
                    if (head.code != kImportApplied)
                        continue;
                    if (head.identifier == 'N')
                        run.ImportNewEmployee(head.rest, head.payrollNumber, u"'"_s);
                    else
                        run.ImportUpdatedEmployee(head.rest, head.payrollNumber, u"'"_s);
                }
                const CResult committed = run.Commit();
                for (std::size_t i = 0; i < run.Results().size(); ++i)
                    if (run.Results()[i] != kImportApplied)
                        tally.Said(kind,
                                   i < std::size_t(run.Details().size()) && !run.Details()[int(i)].isEmpty()
                                       ? run.Details()[int(i)]
                                       : ImportCodeText(run.Results()[i]));
                if (!committed)
                    tally.Refused(kind, committed.Text(), committed.GetKind());
                else if (run.ImportedCount() > 0)
                    tally.Wrote(kind);
                else
                    tally.Refused(kind, u"Payroll Import Complete. Employees Imported: 0"_s);
                break;
            }
            case kSave: { // the employee's window saved
                CEmpSet emp;
                CEmpSet2 emp2;
                QString error;
                if (!LoadEmployee(empId, emp, emp2, nullptr, &error) || emp.IsEOF()) // deleted meanwhile
                    break;
                EmployeeSaveRequest request;
                request.writePages = [&](CTransaction&, long) -> CResult {
                    emp.m_Surname = u"Saved%1"_s.arg(user);
                    emp.m_DeptCode = DepartmentOf(empId);
                    return {};
                };
                tally.Saved(kind, WriteEmployee(emp, emp2, request));
                break;
            }
            case kTypedId: { // a new employee under a typed id: mostly the next free one, else one in use or deleted
                long typed = empId;
                if (random.bounded(4) != 0)
                    typed = db.ScalarQuery(u"SELECT MAX([empid]) FROM [Employee]"_s).toLongLong() + 1;
                CEmpSet emp;
                CEmpSet2 emp2;
                QString error;
                if (!OpenEmployeeSetsForNew(emp, emp2, &error)) {
                    tally.Refused(kind, error);
                    break;
                }
                EmployeeSaveRequest request;
                request.newEmployee = true;
                request.typedId = typed;
                const QString payrollId = u"T%1-%2-%3"_s.arg(user).arg(generation).arg(++made);
                request.writePages = [&](CTransaction& transaction, long id) -> CResult {
                    emp.m_Surname = u"Typed%1"_s.arg(user);
                    emp.m_Firstname = u"Ann"_s;
                    emp.m_DeptCode = DepartmentOf(id);
                    emp.m_HolProfile = u"CAL"_s;
                    emp.m_holdays = 25;
                    emp.m_PayrollID = payrollId;
                    emp.m_IncludeInPayroll = true;
                    transaction.Db().ExecuteSQL(
                        u"INSERT INTO [e-payhist] ([empid], [datefrom], [pay], [period]) VALUES (?, '2024-01-01', 25000, 'Monthly')"_s,
                        {qlonglong(id)});
                    transaction.Db().ExecuteSQL(
                        u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (?, '2024-01-01', 'Clerk')"_s,
                        {qlonglong(id)});
                    return {};
                };
                tally.Saved(kind, WriteEmployee(emp, emp2, request));
                break;
            }
            case kPayChange: { // Global Pay Change of one department, effective the bench's today
                CPayChangeCriteria criteria;
                criteria.dept = DepartmentOf(empId);
                criteria.kind = EPayChangeKind::Percentage;
                criteria.percentage = 1.0 + random.bounded(5);
                criteria.effectiveDate = benchClock.Today().toString(Qt::ISODate);
                const CPayChangePlan plan = PlanSalaryChange(db, criteria, {});
                if (plan.lines.empty())
                    break;
                const bool anyValid =
                    std::any_of(plan.lines.begin(), plan.lines.end(), [](const CPayChangeLine& l) { return l.IsValid(); });
                for (const CPayChangeLine& line : plan.lines)
                    if (!line.IsValid())
                        tally.Said(kind, line.invalid);
                if (!anyValid) {
                    tally.Refused(kind, plan.lines.front().invalid);
                    break;
                }
                CPayChangeWrite write;
                write.effectiveDate = criteria.effectiveDate;
                if (const CResult applied = ApplyPayChange(db, plan, write); applied)
                    tally.Wrote(kind);
                else
                    tally.Refused(kind, applied.Text(), applied.GetKind());
                break;
            }
            case kDelete: { // an employee deleted, while three in four of those first stored stay
                if (db.ScalarQuery(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] <= ?"_s, {qlonglong(employees)}).toInt()
                        <= employees * 3 / 4
                    || db.ScalarQuery(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = ?"_s, {qlonglong(empId)}).toInt() == 0)
                    break;
                const EmployeeDeleteResult deleted = DeleteEmployeeRecord(empId);
                if (deleted.status == EmployeeDeleteResult::Status::Deleted)
                    tally.Wrote(kind);
                else
                    tally.Refused(kind, deleted.error, deleted.locked ? CDBException::Kind::Locked : CDBException::Kind::General);
                break;
            }
            case kKinds:
                break;
            }
        } catch (const CDBException& e) {
            tally.Refused(kind, e.m_strError, e.GetKind());
        }
        if (reported.elapsed() >= 1000) {
            tally.Report();
            reported.restart();
        }
    }
    tally.Report();
    return 0;
}

// Rows that name an owner who is not stored, for every declared reference (of one column or
// of several); a row with a column of its reference empty names nobody.
long Orphans(CDatabase& db, int* references)
{
    long total = 0;
    for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables())
        for (const SchemaForeignKey& key : table.ForeignKeys()) {
            if (key.columns.size() != key.parentColumns.size() || key.columns.isEmpty()) {
                std::printf("reference of %s not checked: its columns do not pair\n", qPrintable(table.name));
                continue;
            }
            QStringList present;
            QStringList matched;
            for (qsizetype i = 0; i < key.columns.size(); ++i) {
                present << u"c.[%1] IS NOT NULL"_s.arg(key.columns[i]);
                matched << u"p.[%1] = c.[%2]"_s.arg(key.parentColumns[i], key.columns[i]);
            }
            const long found =
                db
                    .ScalarQuery(u"SELECT COUNT(*) FROM [%1] c WHERE %2 AND NOT EXISTS (SELECT 1 FROM [%3] p WHERE %4)"_s.arg(
                        table.name, present.join(u" AND "_s), CSchemaDefinition::PlainName(key.parent), matched.join(u" AND "_s)))
                    .toLongLong();
            ++*references;
            if (found > 0)
                std::printf("orphans: %ld rows of %s name a %s (%s) that is not stored\n", found, qPrintable(table.name),
                            qPrintable(key.parent), qPrintable(key.columns.join(u", "_s)));
            total += found;
        }
    return total;
}

// Employees with more than one open salary row.
long TwoOpenPayRows(CDatabase& db)
{
    const long found = db.ScalarQuery(u"SELECT COUNT(*) FROM (SELECT [empid] FROM [e-payhist] WHERE [dateto] IS NULL "
                                      "GROUP BY [empid] HAVING COUNT(*) > 1) twice"_s)
                           .toLongLong();
    if (found > 0)
        std::printf("two open salary rows: %ld employees, e.g. %s\n", found,
                    qPrintable(db.ScalarQuery(u"SELECT MIN([empid]) FROM (SELECT [empid] FROM [e-payhist] WHERE [dateto] IS "
                                              "NULL GROUP BY [empid] HAVING COUNT(*) > 1) twice"_s)
                                   .toString()));
    return found;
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
    const QCommandLineOption killEvery(u"kill-every"_s, u"kill -9 a user every s seconds and start him again (0: never)"_s,
                                       u"s"_s, u"0"_s);
    const QCommandLineOption worker(u"worker"_s, u"(one user's process)"_s, u"n"_s);
    const QCommandLineOption generation(u"generation"_s, u"(how many times the user was started again)"_s, u"n"_s, u"0"_s);
    const QCommandLineOption startedAt(u"started-at"_s, u"(the bench's start, ms since the epoch)"_s, u"ms"_s);
    const QCommandLineOption source(u"source"_s, u"(the database of a user's process)"_s, u"source"_s);
    parser.addOptions({users, seconds, employees, sqlite, killEvery, worker, generation, startedAt, source});
    parser.process(app);
    const int runFor = parser.value(seconds).toInt();
    const int stored = parser.value(employees).toInt();
    if (parser.isSet(worker))
        return RunUser(parser.value(source), parser.value(worker).toInt(), parser.value(generation).toInt(), runFor, stored,
                       BenchClock{parser.value(startedAt).toLongLong()});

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

    // One process per user; with kills, a user killed is started again for the time left.
    const BenchClock benchClock{QDateTime::currentMSecsSinceEpoch()};
    const auto startUser = [&](int user, int startedAgain, int secondsLeft) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       {u"--worker"_s, QString::number(user), u"--generation"_s, QString::number(startedAgain), u"--source"_s,
                        database, u"--seconds"_s, QString::number(secondsLeft), u"--employees"_s, QString::number(stored),
                        u"--started-at"_s, QString::number(benchClock.startMs)});
        return process;
    };
    const int userCount = parser.value(users).toInt();
    std::vector<std::unique_ptr<QProcess>> processes;
    std::vector<QByteArray> outputs(static_cast<std::size_t>(userCount)); // what each running user printed so far
    std::vector<QByteArray> ended;                                        // what each user killed printed
    std::vector<int> generations(static_cast<std::size_t>(userCount), 0);
    for (int user = 1; user <= userCount; ++user)
        processes.push_back(startUser(user, 0, runFor));
    // The users' pipes are drained while they run, so none waits on a full pipe.
    const auto drain = [&](std::size_t user, int waitMs) {
        processes[user]->waitForReadyRead(waitMs);
        outputs[user] += processes[user]->readAllStandardOutput();
    };
    long kills = 0;
    const int every = parser.value(killEvery).toInt();
    QRandomGenerator random(quint32(QCoreApplication::applicationPid()));
    qint64 nextKill = qint64(every) * 1000;
    for (;;) {
        bool running = false;
        for (std::size_t user = 0; user < processes.size(); ++user)
            if (processes[user]->state() != QProcess::NotRunning) {
                running = true;
                drain(user, 20);
            }
        if (!running)
            break;
        if (every > 0 && benchClock.Elapsed() >= nextKill && nextKill + 1000 < qint64(runFor) * 1000) {
            nextKill += qint64(every) * 1000;
            const std::size_t victim = random.bounded(quint32(userCount));
            processes[victim]->kill(); // SIGKILL: whatever it was writing is cut off
            processes[victim]->waitForFinished(-1);
            outputs[victim] += processes[victim]->readAllStandardOutput();
            ended.push_back(std::exchange(outputs[victim], {}));
            ++kills;
            const int left = int((qint64(runFor) * 1000 - benchClock.Elapsed()) / 1000);
            processes[victim] = startUser(int(victim) + 1, ++generations[victim], std::max(left, 1));
        }
    }
    for (std::size_t user = 0; user < processes.size(); ++user) {
        processes[user]->waitForFinished(-1);
        outputs[user] += processes[user]->readAllStandardOutput();
        ended.push_back(std::move(outputs[user]));
    }

    // A user's counts are his last whole block, his texts what each report added.
    KindTally kinds[kKinds];
    static const QRegularExpression kindLine(u"^kind (\\S+) (\\d+) (\\d+) (\\d+) (\\d+) (\\d+)$"_s);
    static const QRegularExpression said(u"^said (\\d+) x (.*)$"_s);
    QMap<QString, long> texts;
    for (const QByteArray& output : ended) {
        KindTally block[kKinds];
        KindTally last[kKinds];
        for (const QString& line : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts)) {
            if (const QRegularExpressionMatch m = kindLine.match(line); m.hasMatch()) {
                for (int k = 0; k < kKinds; ++k)
                    if (m.captured(1) == QLatin1StringView(kKindNames[k]))
                        block[k] = KindTally{m.captured(2).toLong(), m.captured(3).toLong(), m.captured(4).toLong(),
                                             m.captured(5).toLong(), m.captured(6).toLong()};
            } else if (line == u"counted"_s) {
                std::copy(std::begin(block), std::end(block), std::begin(last));
            } else if (const QRegularExpressionMatch t = said.match(line); t.hasMatch()) {
                texts[t.captured(2)] += t.captured(1).toLong();
            } else {
                std::printf("%s\n", qPrintable(line));
            }
        }
        for (int k = 0; k < kKinds; ++k) {
            kinds[k].wrote += last[k].wrote;
            kinds[k].refused += last[k].refused;
            kinds[k].raw += last[k].raw;
            kinds[k].deadlocks += last[k].deadlocks;
            kinds[k].locked += last[k].locked;
        }
    }
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        std::printf("shown %ld times: %s\n", it.value(), qPrintable(it.key()));
    long ops = 0, deadlocks = 0, raw = 0, refused = 0;
    std::printf("%-11s %9s %9s %9s %9s %9s\n", "kind", "wrote", "refused", "raw", "deadlock", "locked");
    for (int k = 0; k < kKinds; ++k) {
        const KindTally& t = kinds[k];
        std::printf("%-11s %9ld %9ld %9ld %9ld %9ld\n", kKindNames[k], t.wrote, t.refused, t.raw, t.deadlocks, t.locked);
        ops += t.wrote + t.refused + t.raw;
        refused += t.refused;
        deadlocks += t.deadlocks;
        raw += t.raw;
    }
    long orphans = 0;
    long twoOpen = 0;
    int references = 0;
    try {
        CDatabase db;
        db.Open(database);
        orphans = Orphans(db, &references);
        twoOpen = TwoOpenPayRows(db);
        for (const char* table : {"Employee", "e-payhist", "e-jobs", "e-holyear", "e-hols"})
            std::printf("rows of %s: %lld\n", table,
                        db.ScalarQuery(u"SELECT COUNT(*) FROM [%1]"_s.arg(QLatin1StringView(table))).toLongLong());
        db.Close();
        if (!onFile) {
            admin.ExecuteSQL(u"SET client_min_messages = warning"_s);
            admin.ExecuteSQL(u"DROP SCHEMA %1 CASCADE"_s.arg(schema));
        }
    } catch (const CDBException& e) {
        std::fprintf(stderr, "kestro_soak_bench: %s\n", qPrintable(e.m_strError));
        return 1;
    }
    std::printf("%s, %d users, %d s, %ld kills: %ld operations done (%.1f a second), %ld refused in words, %ld deadlocks, "
                "%ld raw database texts, %ld orphan rows over %d references, %ld employees with two open salary rows\n",
                onFile ? "SQLite" : "PostgreSQL", userCount, runFor, kills, ops, double(ops) / runFor, refused, deadlocks, raw,
                orphans, references, twoOpen);
    return deadlocks + raw + orphans + twoOpen == 0 ? 0 : 2;
}
