#include "employee/EmpWindowRules.h"

#include "pay/PayrollExportRun.h"
#include "pay/PayrollHiddenColumns.h"
#include "pay/PayrollImportRun.h"
#include "pay/PayrollProfileSets.h"
#include "pay/tests/PayTestFixture.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// "[table].[column]" of the payroll profile dialog's list, as its table and column.
std::pair<QString, QString> SplitField(const QString& field)
{
    const qsizetype dot = field.indexOf(u"].["_s);
    return {field.mid(1, dot - 1), field.mid(dot + 3).chopped(1)};
}

} // namespace

// The payroll files and a profile that hides a page of the employee window: the export refuses
// a payroll profile that sends a column of that page, naming it, and the import applies no line
// that would write one. The rule is the one start-up installs.
class PayrollHiddenPagesTest : public PayTest {
protected:
    void SetUp() override
    {
        PayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterPayrollColumnRule();
        ASSERT_TRUE(m_dir.isValid());
        Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s);
        Exec(u"INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('Staff', 'Monthly')"_s);
        AddEmployee(1, u"Ash"_s);
        Exec(u"UPDATE [Employee] SET [PayrollID] = 'P1', [IncludeInPayroll] = TRUE, [dateemploy] = '2020-01-01', "
             "[left] = FALSE, [BankAcc] = '12345678', [banksort] = '10-20-30' WHERE [empid] = 1"_s);
        Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (1)"_s);
        AddPay(1, u"2020-01-01"_s, QVariant(), 100);
        AddJob(1, u"2020-01-01"_s, u"Clerk"_s);
    }
    void TearDown() override
    {
        SetPayrollHiddenColumnRule({});
        PayTest::TearDown();
    }

    // A user whose profile hides `page` alone, signed on.
    void SignOnHiding(EEmpPage page)
    {
        const QString column = QString::fromLatin1(EmpPageSpecOf(page).profileColumn);
        const QString initials = u"H"_s + QString::number(int(page));
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) { set.SetFlag(column, 1); });
        ASSERT_TRUE(SignOnAs(initials));
    }
    // The payroll profile "Staff" sends the surname and `field` on U lines.
    void SendOnUpdates(const QString& field)
    {
        Exec(u"DELETE FROM [v-ProfileLines] WHERE [Name] = 'Staff'"_s);
        const QString line = u"INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES ('Staff', 'U', ?, ?)"_s;
        Exec(line, {u"[Employee].[Surname]"_s, 1});
        Exec(line, {field, 2});
    }
    // The export as its window runs it for the signed-on user: what it fails with, or nothing.
    QString Export()
    {
        PayrollExportOptions options{u"Staff"_s, QString(), false, false, QDate(2024, 6, 1), Session().AccessFilter()};
        options.columnHidden = PayrollColumnHidden;
        CPayrollExportRun run(Db(), options);
        if (const CResult planned = run.Plan(); !planned)
            return planned.Text();
        const QString path = m_dir.filePath(u"export%1.csv"_s.arg(++m_files));
        if (const CResult written = run.Write(path); !written)
            return written.Text();
        return QString();
    }
    // Whether the profile now signed on hides `field`, as the employee window decides it.
    static bool Hidden(const QString& field, EEmpPage page)
    {
        const QString column = QString::fromLatin1(EmpPageSpecOf(page).profileColumn);
        const auto [table, name] = SplitField(field);
        return ProfileHidesColumn(table, name, [&](const QString& c) { return c == column ? 1 : 0; });
    }

    QTemporaryDir m_dir;
    int m_files = 0;
};

// Each page a profile may hide, and each column the payroll profile dialog offers of it: the
// export is refused with that column's name, nothing written and nobody recorded as sent; a
// column of a page the profile shows is sent.
TEST_P(PayrollHiddenPagesTest, TheExportRefusesAProfileThatSendsAHiddenColumn)
{
    int refusedPages = 0;
    for (const EmpPageSpec& spec : EmpPageTable()) {
        if (!spec.profileColumn || !spec.forExisting)
            continue;
        SCOPED_TRACE(spec.title);
        SignOnHiding(spec.page);
        bool any = false;
        for (const QString& field : PayrollOfferedFields()) {
            SendOnUpdates(field);
            const QString failure = Export();
            if (Hidden(field, spec.page)) {
                any = true;
                EXPECT_EQ(failure, CPayrollExportRun::HiddenColumnText(u"Staff"_s, field)) << field.toStdString();
                EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [PIEmployee]"_s), QStringList{u"0"_s}) << field.toStdString();
            } else {
                EXPECT_FALSE(failure.startsWith(u"Your access profile hides"_s)) << field.toStdString();
                Exec(u"DELETE FROM [PIEmployee]"_s);
                Exec(u"DELETE FROM [PIEmployee2]"_s);
                Exec(u"DELETE FROM [PIE-PayHist]"_s);
                Exec(u"DELETE FROM [PIE-Jobs]"_s);
            }
        }
        refusedPages += any ? 1 : 0;
    }
    EXPECT_GT(refusedPages, 0) << "the dialog offers columns of pages a profile may hide";
}

// A U line writes every column the import carries: a profile that hides a page of one of them
// applies none, the audit naming the column, and the employee's rows stay as stored; a profile
// whose hidden page the lines do not write is not refused for it.
TEST_P(PayrollHiddenPagesTest, TheImportAppliesNoLineThatWouldChangeAHiddenColumn)
{
    const QStringList stored{u"SELECT [Surname], [BankAcc], [banksort] FROM [Employee]"_s,
                             u"SELECT [empid], [datefrom], [pay] FROM [e-payhist]"_s,
                             u"SELECT [empid], [datefrom], [position] FROM [e-jobs]"_s};
    const auto rows = [&] {
        QStringList out;
        for (const QString& sql : stored)
            out += Stored(sql);
        return out;
    };
    const QStringList before = rows();
    QStringList fields(kPayrollImportFieldCount);
    fields[0] = u"'Changed'"_s;
    const QString line = u"'U','P1',"_s + fields.join(u',');
    for (const EmpPageSpec& spec : EmpPageTable()) {
        if (!spec.profileColumn || !spec.forExisting)
            continue;
        SCOPED_TRACE(spec.title);
        SignOnHiding(spec.page);
        QString hidden;
        for (const PayrollImportColumn& c : PayrollImportColumns()) {
            const QString field = u"[%1].[%2]"_s.arg(PayrollImportTableName(c.table), QString::fromLatin1(c.column));
            if (hidden.isEmpty() && Hidden(field, spec.page))
                hidden = field;
        }
        CPayrollImportRun run(Db());
        ASSERT_TRUE(run.Begin());
        const PayrollImportLine head = run.ReadLine(line, u"'"_s);
        ASSERT_EQ(head.code, kImportApplied);
        run.ImportUpdatedEmployee(head.rest, head.payrollNumber, u"'"_s);
        if (hidden.isEmpty()) {
            EXPECT_NE(run.Results().back(), kImportNotAllowed);
            run.Cancel();
            continue;
        }
        EXPECT_EQ(run.Results().back(), kImportNotAllowed);
        EXPECT_EQ(run.Details().back(), u"Your access profile hides %1, which this line carries."_s.arg(hidden));
        ASSERT_TRUE(run.Commit());
        EXPECT_EQ(rows(), before);
    }
}

KESTRO_ALL_BACKENDS(PayrollHiddenPagesTest);
