#include "pay/PayrollExportRun.h"
#include "pay/PayrollImportRun.h"

#include "framework/AppDatabase.h"
#include "pay/tests/PayTestFixture.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "reportengine/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class PayrollExportRunTest : public PayTest {
protected:
    void SetUp() override
    {
        PayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        Exec(u"INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('Staff', 'Monthly')"_s);
    }
    void AddLine(const QString& category, const QString& field)
    {
        const int order =
            Db().ScalarQuery(u"SELECT COUNT(*) FROM [v-ProfileLines] WHERE [Category] = ?"_s, {category}).toInt() + 1;
        Exec(u"INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES ('Staff', ?, ?, ?)"_s,
             {category, field, order});
    }
    // An employee in the payroll from 2020, paid monthly, with a job.
    void AddPayrollEmployee(long id, const QString& surname, double pay = 25000.50, const QString& dept = QString())
    {
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [PayrollID], [IncludeInPayroll], [dateemploy], [left], "
             "[DeptCode], [SecLevel], [Password]) VALUES (?, ?, 'Ann', ?, TRUE, '2020-01-01', FALSE, ?, 0, 'secret')"_s,
             {qlonglong(id), surname, u"P%1"_s.arg(id), dept});
        AddPay(id, u"2020-01-01"_s, QVariant(), pay);
        AddJob(id, u"2020-01-01"_s, u"Clerk"_s);
    }
    // The profile's changes since the last run, for the signed-on user, without a qualifier.
    PayrollExportOptions ChangesOnly() const
    {
        return {u"Staff"_s, QString(), true, false, QDate(2024, 6, 1), Session().AccessFilter()};
    }
    // PostgreSQL: each commit that records a new employee is held back two seconds.
    void HoldBackTheCommit()
    {
        Exec(u"CREATE FUNCTION hold_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(2); RETURN NULL; "
             "END $$"_s);
        Exec(u"CREATE CONSTRAINT TRIGGER hold_commit AFTER INSERT ON piemployee DEFERRABLE INITIALLY DEFERRED "
             "FOR EACH ROW EXECUTE FUNCTION hold_commit()"_s);
    }
    // Another clerk's run of ChangesOnly() into `path`, on a connection and thread of its own;
    // its failure's text, empty when it was written.
    std::future<QString> ExportElsewhere(const QString& path)
    {
        return std::async(std::launch::async, [path, source = Db().GetDataSourceName(), options = ChangesOnly()]() -> QString {
            try {
                CDatabase db;
                db.Open(source);
                CPayrollExportRun run(db, options);
                if (const CResult planned = run.Plan(); !planned)
                    return planned.Text();
                const CResult written = run.Write(path);
                return written ? QString() : written.Text();
            } catch (const CDBException& e) {
                return e.m_strError;
            }
        });
    }
    // Whether the file takes its name within ten seconds.
    static bool FileNamed(const QString& path)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!QFile::exists(path) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return QFile::exists(path);
    }
    // Runs the export into a new file; the file's bytes, or the failure's text.
    QByteArray Export(const QString& qualifier, bool changesOnly = true)
    {
        CPayrollExportRun run(Db(), {u"Staff"_s, qualifier, changesOnly, false, QDate(2024, 6, 1), Session().AccessFilter()});
        if (const CResult planned = run.Plan(); !planned)
            return planned.Text().toUtf8();
        const QString path = m_dir.filePath(u"export%1.csv"_s.arg(++m_files));
        if (const CResult written = run.Write(path); !written)
            return written.Text().toUtf8();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0)
            << "the export file is its owner's alone";
        return file.readAll();
    }

    QTemporaryDir m_dir;
    int m_files = 0;
};

// The export writes what changed since it last ran, byte for byte: a new employee's N line,
// nothing once he is sent, a U line after a rename; every line of the profile's categories
// with the qualifier around texts only, and in mode All every employee again.
TEST_P(PayrollExportRunTest, EachRunSendsWhatChangedSinceTheLast)
{
    for (const char* category : {"N", "U"}) {
        AddLine(QString::fromLatin1(category), u"[Employee].[Surname]"_s);
        AddLine(QString::fromLatin1(category), u"[e-payhist].[pay]"_s);
    }
    AddPayrollEmployee(1, u"Smith"_s);

    EXPECT_EQ(Export(u"'"_s), "'N','Smith',25000.5\r\n");
    EXPECT_EQ(Export(u"'"_s), "") << "nothing changed";
    Exec(u"UPDATE [Employee] SET [Surname] = 'Smyth' WHERE [empid] = 1"_s);
    EXPECT_EQ(Export(u"'"_s), "'U','Smyth',25000.5\r\n");
    EXPECT_EQ(Export(QString(), false), "U,Smyth,25000.5\r\n") << "mode All";
    EXPECT_EQ(Stored(u"SELECT [PIEmployee].[empid], [Surname], [pay] FROM [PIEmployee], [PIE-PayHist] "
                     "WHERE [PIEmployee].[empid] = [PIE-PayHist].[empid]"_s)
                  .join(u';')
                  .replace(u"25000.50"_s, u"25000.5"_s),
              u"1|Smyth|25000.5"_s);
}

// A deleted employee's D line comes from what was last sent, before every other line; his
// snapshot then goes, so the next run sends nothing for him. Employees the user may not see
// are neither exported nor recorded, and the password columns are never read: a profile line
// naming one (not offered, but stored by hand) gives an empty field.
TEST_P(PayrollExportRunTest, DeletedAndHiddenEmployeesAndPasswords)
{
    for (const char* category : {"N", "D"}) {
        AddLine(QString::fromLatin1(category), u"[Employee].[PayrollID]"_s);
        AddLine(QString::fromLatin1(category), u"[Employee].[Password]"_s);
        AddLine(QString::fromLatin1(category), u"[e-jobs].[position]"_s);
    }
    AddPayrollEmployee(1, u"Gone"_s, 100, u"SALES"_s);
    AddPayrollEmployee(2, u"Stays"_s, 100, u"SALES"_s);
    AddPayrollEmployee(3, u"Hidden"_s, 100, u"ADMIN"_s);
    EXPECT_EQ(Export(QString()), "N,P1,,Clerk\r\nN,P2,,Clerk\r\nN,P3,,Clerk\r\n");
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [PIEmployee] WHERE [Password] IS NOT NULL"_s), QStringList{u"0"_s});

    // Deleted with their rows: the database keeps no row of an employee it no longer holds.
    for (const char* table : {"e-payhist", "e-jobs", "Employee"})
        Exec(u"DELETE FROM [%1] WHERE [empid] IN (1, 3)"_s.arg(QString::fromLatin1(table)));
    AddPayrollEmployee(4, u"New"_s, 100, u"SALES"_s);
    AddUser(u"SAL"_s, 0, {{u"SALES"_s, u"<<ALL>>"_s}});
    ASSERT_TRUE(SignOnAs(u"SAL"_s));
    AddPayrollEmployee(5, u"Unseen"_s, 100, u"ADMIN"_s);
    EXPECT_EQ(Export(QString()), "D,P1,,Clerk\r\nN,P4,,Clerk\r\n");
    EXPECT_EQ(Stored(u"SELECT [empid] FROM [PIEmployee] ORDER BY [empid]"_s), (QStringList{u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_EQ(Stored(u"SELECT [empid] FROM [PIE-Jobs] ORDER BY [empid]"_s), (QStringList{u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_EQ(Export(QString()), "");
}

// A run whose file cannot be written, or whose snapshot changes cannot all be recorded,
// records nobody as sent, and leaves no file claiming otherwise.
TEST_P(PayrollExportRunTest, AFailedRunRecordsNobody)
{
    AddLine(u"N"_s, u"[Employee].[Surname]"_s);
    AddPayrollEmployee(1, u"Ash"_s);
    AddPayrollEmployee(2, u"Birch"_s);
    {
        CPayrollExportRun run(Db(), {u"Staff"_s, QString(), true, false, QDate(2024, 6, 1), Session().AccessFilter()});
        ASSERT_TRUE(run.Plan());
        EXPECT_FALSE(run.Write(m_dir.filePath(u"missing/export.csv"_s)));
    }
    {
        CPayrollExportRun run(Db(), {u"Staff"_s, QString(), true, false, QDate(2024, 6, 1), Session().AccessFilter()});
        ASSERT_TRUE(run.Plan());
        Exec(u"INSERT INTO [PIEmployee2] ([empid]) VALUES (2)"_s); // made by another run meanwhile
        const QString path = m_dir.filePath(u"export.csv"_s);
        EXPECT_FALSE(run.Write(path));
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(QFile::exists(CPayrollExportRun::PendingPath(path))) << "an undone run is not pending";
        EXPECT_EQ(run.NewCount(), 0);
    }
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [PIEmployee]"_s), QStringList{u"0"_s});
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [PIEmployee2]"_s), QStringList{u"1"_s});
    EXPECT_EQ(Export(QString()), "N,Ash\r\nN,Birch\r\n") << "both still new";
}

// Without a qualifier a value holding a comma would shift every later field: the employee is
// reported and neither written nor recorded. With one, a value holding the qualifier, a comma
// and a line break comes back whole through the import (the line break as a blank).
TEST_P(PayrollExportRunTest, AValueWithQualifierCommaAndLineBreakSurvivesTheRoundTrip)
{
    Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s);
    Exec(u"INSERT INTO [v-position] ([keyfield]) VALUES ('Clerk')"_s);
    // The import's fixed layout, as a profile: the payroll number, then its 63 fields.
    AddLine(u"N"_s, u"[Employee].[PayrollID]"_s);
    static const char* const tables[] = {"[Employee].", "[Employee2].", "[e-payhist].", "[e-jobs]."};
    for (const PayrollImportColumn& c : PayrollImportColumns())
        AddLine(u"N"_s, QString::fromLatin1(tables[int(c.table)]) + u'[' + QString::fromLatin1(c.column) + u']');
    const QString surname = u"O'Hara, of\nKerry"_s;
    AddPayrollEmployee(1, surname);

    CPayrollExportRun refused(Db(), {u"Staff"_s, QString(), true, false, QDate(2024, 6, 1), Session().AccessFilter()});
    ASSERT_TRUE(refused.Plan());
    EXPECT_TRUE(refused.Lines().isEmpty());
    EXPECT_EQ(refused.Refused().size(), 1);

    const QByteArray file = Export(u"'"_s);
    ASSERT_TRUE(file.startsWith("'N','P1','O''Hara, of Kerry','Ann',")) << file.constData();
    // The employee leaves this database and comes back through the import.
    for (const char* table : {"Employee2", "e-payhist", "e-jobs", "Employee"})
        Exec(u"DELETE FROM [%1]"_s.arg(QString::fromLatin1(table)));
    CPayrollImportRun import(Db());
    const PayrollImportLine head = import.ReadLine(QString::fromUtf8(file).chopped(2), u"'"_s);
    ASSERT_EQ(head.code, kImportApplied);
    import.ImportNewEmployee(head.rest, head.payrollNumber, u"'"_s);
    EXPECT_EQ(import.Results(), std::vector<int>{kImportApplied}) << import.LastError().toStdString();
    EXPECT_EQ(Stored(u"SELECT [Surname], [PayrollID] FROM [Employee]"_s), QStringList{u"O'Hara, of Kerry|P1"_s});
    EXPECT_EQ(Stored(u"SELECT [pay], [period] FROM [e-payhist]"_s).join(u';').replace(u"25000.50"_s, u"25000.5"_s),
              u"25000.5|Monthly"_s);
}

QByteArray ReadExportFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// Two clerks export the same profile to the same file, both reading before either writes:
// the first run's file and snapshot stand, and the second, refused, leaves them as they are.
TEST_P(PayrollExportRunTest, TwoRunsToOneFileNeverLoseTheFirst)
{
    AddLine(u"N"_s, u"[Employee].[Surname]"_s);
    AddPayrollEmployee(1, u"Ash"_s);
    CDatabase* other = CAppDatabase::Get(true);
    ASSERT_NE(other, nullptr);
    CPayrollExportRun first(Db(), {u"Staff"_s, QString(), true, false, QDate(2024, 6, 1), Session().AccessFilter()});
    CPayrollExportRun second(*other, {u"Staff"_s, u"'"_s, true, false, QDate(2024, 6, 1), Session().AccessFilter()});
    ASSERT_TRUE(first.Plan());
    ASSERT_TRUE(second.Plan());
    const QString path = m_dir.filePath(u"payroll.csv"_s);
    ASSERT_TRUE(first.Write(path));
    const CResult refused = second.Write(path);
    EXPECT_FALSE(refused);
    EXPECT_EQ(ReadExportFile(path), "N,Ash\r\n") << refused.Text().toStdString();
    EXPECT_EQ(Stored(u"SELECT [empid] FROM [PIEmployee]"_s), QStringList{u"1"_s});
    EXPECT_EQ(Export(QString()), "") << "he has been sent";
}

// Another user deletes a new employee after the export has read him: the run is refused with
// the program's own sentence, sends and records nobody, and the next run sends the others
// without him (he was never sent, so he needs no deletion line either).
TEST_P(PayrollExportRunTest, AnEmployeeDeletedDuringTheExportIsNotSentAsAStarter)
{
    for (const char* category : {"N", "D"})
        AddLine(QString::fromLatin1(category), u"[Employee].[Surname]"_s);
    AddPayrollEmployee(1, u"Ash"_s);
    AddPayrollEmployee(2, u"Birch"_s);
    CDatabase* other = CAppDatabase::Get(true);
    ASSERT_NE(other, nullptr);
    const QString path = m_dir.filePath(u"payroll.csv"_s);
    {
        CPayrollExportRun run(Db(), ChangesOnly());
        ASSERT_TRUE(run.Plan());
        for (const char* table : {"e-payhist", "e-jobs", "Employee2", "Employee"})
            other->ExecuteSQL(u"DELETE FROM [%1] WHERE [empid] = 2"_s.arg(QLatin1String(table)));
        const CResult refused = run.Write(path);
        EXPECT_TRUE(refused.Text().startsWith(u"Employee 2 has changed since the export read him."_s))
            << refused.Text().toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [PIEmployee]"_s), QStringList{u"0"_s});
    EXPECT_EQ(Export(QString()), "N,Ash\r\n");
    EXPECT_EQ(Export(QString()), "") << "nobody left to send";
}

// Two clerks export the same profile at once, each to a file of his own: the first records the
// new employee, and the second, which read him as new too, is refused with the program's own
// sentence (never the database's duplicate-key text) and records nothing.
TEST_P(PayrollExportRunTest, TwoRunsAtOnceToTwoFilesRefuseTheSecondInTheProgramsWords)
{
    AddLine(u"N"_s, u"[Employee].[Surname]"_s);
    AddPayrollEmployee(1, u"Ash"_s);
    CPayrollExportRun first(Db(), ChangesOnly());
    CPayrollExportRun second(*CAppDatabase::Get(true), ChangesOnly());
    ASSERT_TRUE(first.Plan() && second.Plan());
    ASSERT_TRUE(first.Write(m_dir.filePath(u"first.csv"_s)));
    const QString secondPath = m_dir.filePath(u"second.csv"_s);
    const CResult refused = second.Write(secondPath);
    EXPECT_TRUE(refused.Text().startsWith(u"The payroll snapshot of employee 1 has changed since the export read it."_s))
        << refused.Text().toStdString();
    EXPECT_FALSE(QFile::exists(secondPath));
    EXPECT_EQ(ReadExportFile(m_dir.filePath(u"first.csv"_s)), "N,Ash\r\n");
    EXPECT_EQ(Stored(u"SELECT [empid] FROM [PIEmployee]"_s), QStringList{u"1"_s});
}

// While one run holds a file, a second run to it is refused with a message before it reads,
// writes or records anything; once the first has ended the file is free again.
TEST_P(PayrollExportRunTest, ASecondRunAtOnceIsRefusedBeforeItTouchesAnything)
{
    AddLine(u"N"_s, u"[Employee].[Surname]"_s);
    AddPayrollEmployee(1, u"Ash"_s);
    const QString path = m_dir.filePath(u"payroll.csv"_s);
    CPayrollExportRun first(Db(), {u"Staff"_s, QString(), true, false, QDate(2024, 6, 1), Session().AccessFilter()});
    ASSERT_TRUE(first.Reserve(path));
    ASSERT_TRUE(first.Plan());
    CPayrollExportRun second(*CAppDatabase::Get(true),
                             {u"Staff"_s, QString(), true, false, QDate(2024, 6, 1), Session().AccessFilter()});
    const CResult busy = second.Reserve(path);
    EXPECT_EQ(busy.Text(), CPayrollExportRun::BusyText(path));
    EXPECT_FALSE(second.Write(path)) << "Write asks for the file too";
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [PIEmployee]"_s), QStringList{u"0"_s});
    ASSERT_TRUE(first.Write(path));
    EXPECT_EQ(ReadExportFile(path), "N,Ash\r\n");
    CPayrollExportRun third(Db(), {u"Staff"_s, QString(), false, false, QDate(2024, 6, 1), Session().AccessFilter()});
    EXPECT_TRUE(third.Reserve(path));
}

// PostgreSQL: the commit of a run is held back (a deferred trigger that sleeps) while another
// thread watches. From the moment the file has its name until the run is recorded, the run is
// marked as pending beside it, so that a run ended there is found by the next; once recorded
// the mark is gone.
TEST_P(PayrollExportRunTest, ARunIsMarkedPendingFromTheFilesNamingUntilItIsRecorded)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "a commit held back by a trigger needs the server's deferred triggers";
    AddLine(u"N"_s, u"[Employee].[Surname]"_s);
    AddPayrollEmployee(1, u"Ash"_s);
    HoldBackTheCommit();
    const QString path = m_dir.filePath(u"payroll.csv"_s);
    std::future<QString> writing = ExportElsewhere(path);
    ASSERT_TRUE(FileNamed(path)) << "the file took its name";
    const bool pendingWhileCommitting = QFile::exists(CPayrollExportRun::PendingPath(path));
    const QStringList recordedWhileCommitting = Stored(u"SELECT COUNT(*) FROM [PIEmployee]"_s);
    const QString failure = writing.get();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(recordedWhileCommitting, QStringList{u"0"_s}) << "the run was not recorded yet";
    EXPECT_TRUE(pendingWhileCommitting);
    EXPECT_FALSE(QFile::exists(CPayrollExportRun::PendingPath(path)));
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [PIEmployee]"_s), QStringList{u"1"_s});
}

// PostgreSQL: two clerks export at once to files of their own, the first's commit held back (a
// deferred trigger that sleeps) while the second records the same new employee. The second
// waits for the first to end, then is refused in the program's own words; only the first's
// file and record stand.
TEST_P(PayrollExportRunTest, ASecondRunWaitsForTheFirstsCommitThenIsRefusedInTheProgramsWords)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "a commit held back by a trigger needs the server's deferred triggers";
    AddLine(u"N"_s, u"[Employee].[Surname]"_s);
    AddPayrollEmployee(1, u"Ash"_s);
    CPayrollExportRun second(Db(), ChangesOnly());
    ASSERT_TRUE(second.Plan());
    HoldBackTheCommit();
    const QString firstPath = m_dir.filePath(u"first.csv"_s);
    std::future<QString> writing = ExportElsewhere(firstPath);
    ASSERT_TRUE(FileNamed(firstPath)) << "the first run is committing";
    const QString secondPath = m_dir.filePath(u"second.csv"_s);
    const CResult refused = second.Write(secondPath);
    const QString failure = writing.get();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_TRUE(refused.Text().startsWith(u"The payroll snapshot of employee 1 has changed since the export read it."_s))
        << refused.Text().toStdString();
    EXPECT_FALSE(QFile::exists(secondPath));
    EXPECT_EQ(ReadExportFile(firstPath), "N,Ash\r\n");
    EXPECT_EQ(Stored(u"SELECT [empid] FROM [PIEmployee]"_s), QStringList{u"1"_s});
}

// A run killed part way leaves its hidden temporary, and perhaps the second name of the file it
// replaced, beside the file; the next run to the same file takes them away, and no other's.
TEST_P(PayrollExportRunTest, ARunRemovesWhatAKilledRunToTheSameFileLeft)
{
    AddLine(u"N"_s, u"[Employee].[Surname]"_s);
    AddPayrollEmployee(1, u"Ash"_s);
    const QString path = m_dir.filePath(u"export1.csv"_s);
    const QString leftover = QFileInfo(ExportTemporaryTemplate(path)).fileName().replace(u"XXXXXX"_s, u"k1LLed"_s);
    for (const QString& name : {leftover, leftover + u"-previous"_s, u".export2.csv.part-k1LLed"_s}) {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("N,Half");
    }
    EXPECT_EQ(Export(QString()), "N,Ash\r\n");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u".export2.csv.part-k1LLed"_s, u"export1.csv"_s}));
}

// A profile that exports a salary column (pay, grade or band) is refused to a user who may
// not see salaries, whatever else it exports; one without any runs.
TEST_P(PayrollExportRunTest, HiddenSalariesRefuseOnlyAProfileThatExportsASalaryColumn)
{
    AddLine(u"U"_s, u"[Employee].[Surname]"_s);
    AddPayrollEmployee(1, u"Ash"_s);
    PayrollExportOptions options{u"Staff"_s, QString(), false, false, QDate(2024, 6, 1), Session().AccessFilter()};
    options.salaryHidden = true;
    for (const char* field : {"[e-payhist].[Pay]", "[e-payhist].[GradeCode]", "[e-jobs].[SalaryBand]"}) {
        Exec(u"DELETE FROM [v-ProfileLines] WHERE [Category] = 'D'"_s);
        AddLine(u"D"_s, QLatin1String(field));
        CPayrollExportRun refused(Db(), options);
        EXPECT_EQ(refused.Plan().Text(), CPayrollExportRun::SalaryHiddenText(u"Staff"_s, QLatin1String(field))) << field;
        EXPECT_TRUE(refused.Lines().isEmpty()) << field;
    }
    Exec(u"DELETE FROM [v-ProfileLines] WHERE [Category] = 'D'"_s);
    AddLine(u"N"_s, u"[e-payhist].[datefrom]"_s);
    CPayrollExportRun allowed(Db(), options);
    EXPECT_TRUE(allowed.Plan());
    EXPECT_EQ(allowed.Lines(), QStringList{u"N,01/01/2020"_s});
}

} // namespace

KESTRO_ALL_BACKENDS(PayrollExportRunTest);
