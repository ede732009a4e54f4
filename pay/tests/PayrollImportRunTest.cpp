#include "pay/PayrollImportRun.h"

#include "pay/tests/PayTestFixture.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace {

class PayrollImportRunTest : public PayTest {
protected:
    void SetUp() override
    {
        PayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s);
        Exec(u"INSERT INTO [v-position] ([keyfield]) VALUES ('Clerk')"_s);
    }
    // A line of a starter with `surname` and no middle names, with `changes` (field, text as written).
    static QString NewLine(const QString& payrollNumber, const QString& surname, char id = 'N',
                           const std::vector<std::pair<int, QString>>& changes = {})
    {
        QStringList f(kPayrollImportFieldCount);
        f[0] = u"'"_s + surname + u"'"_s;
        f[1] = u"'Ann'"_s;
        f[12] = u"01/02/2020"_s;
        f[13] = u"N"_s;
        f[24] = u"'Blue'"_s;  // user-defined text 1
        f[44] = u"2.5"_s;     // user-defined number 1
        f[34] = u"'Green'"_s; // user-defined text 11
        f[54] = u"01/02/2020"_s;
        f[56] = u"25000.55"_s;
        f[57] = u"'Monthly'"_s;
        f[59] = u"01/02/2020"_s;
        f[61] = u"'Clerk'"_s;
        for (const auto& [field, text] : changes)
            f[field - 1] = text;
        return u"'"_s + QLatin1Char(id) + u"','"_s + payrollNumber + u"',"_s + f.join(u',');
    }
    void Import(CPayrollImportRun& run, const QString& line) { ApplyPayrollImportLine(run, line); }
};

// A valid N line makes the employee with his pay and job under the next free id (above the
// export's deleted employees too); a bad surname, a short line and a payroll number already
// taken make nothing, each with its code.
TEST_P(PayrollImportRunTest, NewEmployeeLinesAreAppliedWholeOrNotAtAll)
{
    AddEmployee(3, u"Ash"_s);
    Exec(u"INSERT INTO [PIEmployee] ([empid], [Surname]) VALUES (7, 'Gone')"_s);
    CPayrollImportRun run(Db());
    Import(run, NewLine(u"P100"_s, u"Smith"_s));
    Import(run, NewLine(u"P101"_s, u"#Smith"_s));
    Import(run, u"'N','P102','Smith'"_s);
    Import(run, NewLine(u"P100"_s, u"Jones"_s));

    EXPECT_EQ(run.Results(),
              (std::vector<int>{kImportApplied, kImportInvalidFormat, kImportShortLine, kImportPayrollNumberExists}));
    EXPECT_EQ(run.NewCount(), 1);
    EXPECT_EQ(run.ImportedCount(), 1);
    EXPECT_EQ(Stored(u"SELECT [empid], [Surname], [Firstname], [PayrollID], [IncludeInPayroll], [dateemploy], [UserDefChar1], "
                     "[UserDefNumber1] FROM [Employee] WHERE [PayrollID] IS NOT NULL"_s)
                  .join(u';')
                  .replace(u"true"_s, u"1"_s),
              u"8|Smith|Ann|P100|1|2020-02-01|Blue|2.5"_s);
    EXPECT_EQ(Stored(u"SELECT [empid], [UserDefChar11] FROM [Employee2]"_s), QStringList{u"8|Green"_s});
    EXPECT_EQ(Stored(u"SELECT [empid], [datefrom], [pay], [period] FROM [e-payhist]"_s),
              QStringList{u"8|2020-02-01|25000.55|Monthly"_s});
    EXPECT_EQ(Stored(u"SELECT [empid], [datefrom], [position] FROM [e-jobs]"_s), QStringList{u"8|2020-02-01|Clerk"_s});
}

// A starter's fields the line leaves empty are stored alike on every backend: a text given
// empty between qualifiers and an empty date as nulls, a text given as nothing as an empty
// text, an empty number as 0; texts, dates and numbers given as written.
TEST_P(PayrollImportRunTest, AStartersEmptyFieldsAreStoredAlikeOnEveryBackend)
{
    CPayrollImportRun run(Db());
    Import(run, NewLine(u"P300"_s, u"O'Neil"_s, 'N', {{1, u"'O''Neil'"_s}, {3, u"''"_s}, {7, u"'1 High St, Leeds'"_s}}));
    ASSERT_EQ(run.Results(), std::vector<int>{kImportApplied});
    const auto isNull = [](const char* column) {
        return u"CASE WHEN [%1] IS NULL THEN 'null' ELSE 'text' END"_s.arg(QLatin1String(column));
    };
    EXPECT_EQ(Stored(u"SELECT [Surname], %1, %2, [homeadd2], %3, [homeadd1], [UserDefNumber2], [UserDefNumber1] FROM [Employee] "
                     "WHERE [PayrollID] = 'P300'"_s.arg(isNull("Middle Names"), isNull("homeadd2"), isNull("dob"))),
              QStringList{u"O'Neil|null|text||null|1 High St, Leeds|0|2.5"_s});
    EXPECT_EQ(Stored(u"SELECT [pay], %1 FROM [e-payhist] WHERE [empid] IN (SELECT [empid] FROM [Employee] WHERE [PayrollID] = "
                     "'P300')"_s.arg(isNull("dateto"))),
              QStringList{u"25000.55|null"_s});
}

// A starter is stored with the level every new employee gets, so that a user whose profile
// compares levels finds him as he finds one made in the employee window (no level: found by
// no such user).
TEST_P(PayrollImportRunTest, AStarterHasTheNewEmployeesSecurityLevelAndIsSeenByAProfileUser)
{
    AddUser(u"CLK"_s, 0, {{u"<<ALL>>"_s, u"<<ALL>>"_s}});
    {
        CPayrollImportRun run(Db());
        Import(run, NewLine(u"P200"_s, u"Starter"_s));
        ASSERT_EQ(run.Results(), std::vector<int>{kImportApplied});
        ASSERT_TRUE(run.Commit());
    }
    EXPECT_EQ(Stored(u"SELECT [SecLevel] FROM [Employee] WHERE [PayrollID] = 'P200'"_s),
              QStringList{QString::number(kNewEmployeeSecLevel)});

    ASSERT_TRUE(SignOnAs(u"CLK"_s));
    const CAccessFilter filter = Session().AccessFilter();
    ASSERT_TRUE(filter.readable);
    ASSERT_FALSE(filter.sql.isEmpty()) << "the profile compares levels";
    EXPECT_EQ(Stored(u"SELECT [Surname] FROM [Employee] WHERE [PayrollID] = 'P200' AND "_s + filter.sql, filter.params),
              QStringList{u"Starter"_s});
}

// U and L lines: the details replaced, the pay and job rows changed in place or added; a
// line whose change cannot be made writes nothing and records why.
TEST_P(PayrollImportRunTest, UpdateAndLeaverLinesChangeTheEmployeeOrNothing)
{
    const auto employee = [this](long id, const QString& payroll, bool included) {
        AddEmployee(id, u"Old"_s);
        Exec(u"UPDATE [Employee] SET [PayrollID] = ?, [IncludeInPayroll] = ?, [Middle Names] = 'Kay' WHERE [empid] = ?"_s,
             {payroll, included, qlonglong(id)});
    };
    employee(1, u"P1"_s, true); // latest pay from the line's date: edited in place
    AddPay(1, u"2020-02-01"_s, {}, 100);
    AddJob(1, u"2020-02-01"_s, u"Clerk"_s);
    employee(2, u"P2"_s, true); // latest pay closed before the line's date: a row added
    AddPay(2, u"2019-01-01"_s, u"2019-12-31"_s, 100);
    AddJob(2, u"2020-02-01"_s, u"Clerk"_s);
    employee(3, u"P3"_s, true); // latest pay still open from another date
    AddPay(3, u"2019-01-01"_s, {}, 100);
    AddJob(3, u"2020-02-01"_s, u"Clerk"_s);
    employee(4, u"P4"_s, true); // no job
    AddPay(4, u"2020-02-01"_s, {}, 100);
    employee(5, u"P5"_s, false); // not in the payroll
    employee(6, u"P6"_s, true);  // a manager who leaves; one active report, one who left
    AddPay(6, u"2020-02-01"_s, {}, 100);
    AddJob(6, u"2020-02-01"_s, u"Clerk"_s);
    AddEmployee(7, u"Report"_s);
    AddEmployee(9, u"Gone"_s, QString(), true);
    Exec(u"UPDATE [Employee] SET [ReportsTo] = 6 WHERE [empid] IN (7, 9)"_s);

    const std::vector<std::pair<int, QString>> leaving{{14, u"Y"_s}, {15, u"28/02/2021"_s}};
    CPayrollImportRun run(Db());
    Import(run, NewLine(u"P1"_s, u"New1"_s, 'U', {{3, u"''"_s}}));
    Import(run, NewLine(u"P2"_s, u"New2"_s, 'U'));
    Import(run, NewLine(u"P3"_s, u"New3"_s, 'U'));
    Import(run, NewLine(u"P4"_s, u"New4"_s, 'U'));
    Import(run, NewLine(u"P5"_s, u"New5"_s, 'U'));
    Import(run, NewLine(u"P8"_s, u"New8"_s, 'U'));
    Import(run, NewLine(u"P6"_s, u"New6"_s, 'L'));
    Import(run, NewLine(u"P6"_s, u"New6"_s, 'L', leaving));

    EXPECT_EQ(run.Results(),
              (std::vector<int>{kImportApplied, kImportApplied, kImportNoSalary, kImportNoJob, kImportNotInPayroll,
                                kImportNoEmployee, kImportNotLeaver, kImportApplied}));
    EXPECT_EQ(run.UpdatedCount(), 2);
    EXPECT_EQ(run.LeftCount(), 1);
    EXPECT_EQ(run.LeaversReportedTo(), QStringList{u"6|Ann Old|"_s});
    EXPECT_EQ(
        Stored(u"SELECT [empid], [Surname], [Middle Names], [dateleft] FROM [Employee] WHERE [empid] <= 6 ORDER BY [empid]"_s),
        (QStringList{u"1|New1||"_s, u"2|New2||"_s, u"3|Old|Kay|"_s, u"4|Old|Kay|"_s, u"5|Old|Kay|"_s, u"6|New6||2021-02-28"_s}));
    EXPECT_EQ(
        Stored(u"SELECT [empid], [datefrom], [pay] FROM [e-payhist] WHERE [empid] <= 3 ORDER BY [empid], [datefrom]"_s),
        (QStringList{u"1|2020-02-01|25000.55"_s, u"2|2019-01-01|100"_s, u"2|2020-02-01|25000.55"_s, u"3|2019-01-01|100"_s}));
    EXPECT_EQ(Stored(u"SELECT [UserDefChar11] FROM [Employee2] WHERE [empid] = 1"_s), QStringList{u"Green"_s});
}

} // namespace

KESTRO_ALL_BACKENDS(PayrollImportRunTest);
