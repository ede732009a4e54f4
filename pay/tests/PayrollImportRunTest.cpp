#include "pay/PayrollImportRun.h"

#include "pay/tests/PayTestFixture.h"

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
    // An N line of a new starter, with `surname`.
    static QString NewLine(const QString& payrollNumber, const QString& surname)
    {
        QStringList f(kPayrollImportFieldCount);
        f[0] = u"'"_s + surname + u"'"_s;
        f[1] = u"'Ann'"_s;
        f[12] = u"01/02/2020"_s;
        f[13] = u"N"_s;
        f[24] = u"'Blue'"_s;    // user-defined text 1
        f[44] = u"2.5"_s;       // user-defined number 1
        f[34] = u"'Green'"_s;   // user-defined text 11
        f[54] = u"01/02/2020"_s;
        f[56] = u"25000.55"_s;
        f[57] = u"'Monthly'"_s;
        f[59] = u"01/02/2020"_s;
        f[61] = u"'Clerk'"_s;
        return u"'N','"_s + payrollNumber + u"',"_s + f.join(u',');
    }
    void Import(CPayrollImportRun& run, const QString& line)
    {
        const PayrollImportLine head = run.ReadLine(line, u"'"_s);
        if (head.code == kImportApplied && head.identifier == 'N')
            run.ImportNewEmployee(head.rest, head.payrollNumber, u"'"_s);
    }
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

    EXPECT_EQ(run.Results(), (std::vector<int>{kImportApplied, kImportInvalidFormat, kImportShortLine, kImportPayrollNumberExists}));
    EXPECT_EQ(run.NewCount(), 1);
    EXPECT_EQ(run.ImportedCount(), 1);
    EXPECT_EQ(Stored(u"SELECT [empid], [Surname], [Firstname], [PayrollID], [IncludeInPayroll], [dateemploy], [UserDefChar1], "
                     "[UserDefNumber1] FROM [Employee] WHERE [PayrollID] IS NOT NULL"_s)
                  .join(u';')
                  .replace(u"true"_s, u"1"_s),
              u"8|Smith|Ann|P100|1|2020-02-01|Blue|2.5"_s);
    EXPECT_EQ(Stored(u"SELECT [empid], [UserDefChar11] FROM [Employee2]"_s), QStringList{u"8|Green"_s});
    EXPECT_EQ(Stored(u"SELECT [empid], [datefrom], [pay], [period] FROM [e-payhist]"_s), QStringList{u"8|2020-02-01|25000.55|Monthly"_s});
    EXPECT_EQ(Stored(u"SELECT [empid], [datefrom], [position] FROM [e-jobs]"_s), QStringList{u"8|2020-02-01|Clerk"_s});
}

} // namespace

KESTRO_ALL_BACKENDS(PayrollImportRunTest);
