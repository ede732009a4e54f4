#include "employee/EmpWindowRules.h"
#include "session/HiddenColumnRule.h"

#include "lookups/SystemParameters.h"
#include "pay/PayrollExportRun.h"
#include "pay/PayrollImportRun.h"
#include "pay/PayrollImportView.h"
#include "pay/PayrollProfileSets.h"
#include "pay/tests/PayTestFixture.h"
#include "reportengine/ExportFileDialog.h"
#include "reportengine/ReportHost.h"

#include <QComboBox>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// "[table].[column]" of the payroll profile dialog's list, as its table and column.
std::pair<QString, QString> SplitField(const QString& field)
{
    const qsizetype dot = field.indexOf(u"].["_s);
    return {field.mid(1, dot - 1), field.mid(dot + 3).chopped(1)};
}

// The audit a finished import shows, not shown.
class NoPreviewHost : public CReportHost {
public:
    void RunPrintPreview(CBaseView&) override { }
};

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
        RegisterHiddenColumnRule();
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
        SetHiddenColumnRule({});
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
    // The payroll profile "Staff" sends the surname and `fields` on U lines.
    void SendOnUpdates(const QStringList& fields)
    {
        Exec(u"DELETE FROM [v-ProfileLines] WHERE [Name] = 'Staff'"_s);
        const QString line = u"INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES ('Staff', 'U', ?, ?)"_s;
        Exec(line, {u"[Employee].[Surname]"_s, 1});
        for (int i = 0; i < fields.size(); ++i)
            Exec(line, {fields[i], i + 2});
    }
    // The export as its window runs it for the signed-on user: what it fails with, or nothing.
    QString Export()
    {
        PayrollExportOptions options{u"Staff"_s, QString(), false, false, QDate(2024, 6, 1), Session().AccessFilter()};
        options.columnHidden = SignedOnHidesColumn;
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
    // The first column an N, U or L line writes that `page` holds, as "[table].[column]", or nothing.
    static QString FirstHiddenImportColumn(EEmpPage page)
    {
        for (const PayrollImportColumn& c : PayrollImportColumns()) {
            const QString field = u"[%1].[%2]"_s.arg(PayrollImportTableName(c.table), QString::fromLatin1(c.column));
            if (Hidden(field, page))
                return field;
        }
        return QString();
    }
    // Signs on, in turn, a user whose profile hides each page a profile may hide, and calls
    // `check` with the first column an import line writes of that page (or nothing).
    void ForEachHidingProfile(const std::function<void(const QString& hidden)>& check)
    {
        for (const EmpPageSpec& spec : EmpPageTable()) {
            if (!spec.profileColumn || !spec.forExisting)
                continue;
            SCOPED_TRACE(spec.title);
            SignOnHiding(spec.page);
            check(FirstHiddenImportColumn(spec.page));
        }
    }
    // Employee 1's rows a U line would change.
    QStringList EmployeeRows()
    {
        QStringList out;
        for (const QString& sql :
             {u"SELECT [Surname], [BankAcc], [banksort] FROM [Employee]"_s,
              u"SELECT [empid], [datefrom], [pay] FROM [e-payhist]"_s, u"SELECT [empid], [datefrom], [position] FROM [e-jobs]"_s})
            out += Stored(sql);
        return out;
    }

    QTemporaryDir m_dir;
    int m_files = 0;
};

// Each page a profile may hide, and each column the payroll profile dialog offers of it: the
// export is refused with that column's name, nothing written and nobody recorded as sent. The
// columns of the pages the profile shows are sent, all of them in one export: a profile is
// refused if any column it sends is hidden, so one refused among them would refuse it.
TEST_P(PayrollHiddenPagesTest, TheExportRefusesAProfileThatSendsAHiddenColumn)
{
    int refusedPages = 0;
    for (const EmpPageSpec& spec : EmpPageTable()) {
        if (!spec.profileColumn || !spec.forExisting)
            continue;
        SCOPED_TRACE(spec.title);
        SignOnHiding(spec.page);
        QStringList shown;
        for (const QString& field : PayrollOfferedFields()) {
            if (!Hidden(field, spec.page)) {
                shown << field;
                continue;
            }
            SendOnUpdates({field});
            EXPECT_EQ(Export(), CPayrollExportRun::HiddenColumnText(u"Staff"_s, field)) << field.toStdString();
            EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [PIEmployee]"_s), QStringList{u"0"_s}) << field.toStdString();
        }
        refusedPages += shown.size() < PayrollOfferedFields().size() ? 1 : 0;
        SendOnUpdates(shown);
        EXPECT_FALSE(Export().startsWith(u"Your access profile hides"_s)) << shown.join(u' ').toStdString();
        Exec(u"DELETE FROM [PIEmployee]"_s);
        Exec(u"DELETE FROM [PIEmployee2]"_s);
        Exec(u"DELETE FROM [PIE-PayHist]"_s);
        Exec(u"DELETE FROM [PIE-Jobs]"_s);
    }
    EXPECT_GT(refusedPages, 0) << "the dialog offers columns of pages a profile may hide";
}

// A U line writes every column the import carries: a profile that hides a page of one of them
// applies none, the audit naming the column, and the employee's rows stay as stored; a profile
// whose hidden page the lines do not write is not refused for it.
TEST_P(PayrollHiddenPagesTest, TheImportAppliesNoLineThatWouldChangeAHiddenColumn)
{
    const QStringList before = EmployeeRows();
    QStringList fields(kPayrollImportFieldCount);
    fields[0] = u"'Changed'"_s;
    const QString line = u"'U','P1',"_s + fields.join(u',');
    ForEachHidingProfile([&](const QString& hidden) {
        CPayrollImportRun run(Db());
        ASSERT_TRUE(run.Begin());
        const PayrollImportLine head = run.ReadLine(line, u"'"_s);
        ASSERT_EQ(head.code, kImportApplied);
        run.ImportUpdatedEmployee(head.rest, head.payrollNumber, u"'"_s);
        if (hidden.isEmpty()) {
            EXPECT_NE(run.Results().back(), kImportNotAllowed);
            run.Cancel();
            return;
        }
        EXPECT_EQ(run.Results().back(), kImportNotAllowed);
        EXPECT_EQ(run.Details().back(), u"Your access profile hides %1, which this line carries."_s.arg(hidden));
        ASSERT_TRUE(run.Commit());
        EXPECT_EQ(EmployeeRows(), before);
    });
}

// The import window as a user runs it: a file whose U line writes a column of a page the
// profile hides is refused before the run, naming the column, nothing applied and no audit
// made; a profile whose hidden page the lines do not write imports the file.
TEST_P(PayrollHiddenPagesTest, TheImportWindowRefusesAFileThatWouldChangeAHiddenColumnBeforeItRuns)
{
    NoPreviewHost host;
    CReportHost* previousHost = CReportHost::Install(&host);
    const bool inUse = std::exchange(GetSystemParameters().m_PayrollInUse, true);
    const auto restore = qScopeGuard([&] {
        GetSystemParameters().m_PayrollInUse = inUse;
        CReportHost::Install(previousHost);
    });
    const QString path = m_dir.filePath(u"import.csv"_s);
    // A valid U line: the names, the start, the leaver flag, the pay and the job.
    QStringList fields(kPayrollImportFieldCount);
    fields[0] = u"'Changed'"_s;
    fields[1] = u"'Ann'"_s;
    fields[12] = u"01/01/2020"_s;
    fields[13] = u"N"_s;
    fields[54] = u"01/01/2020"_s;
    fields[56] = u"100"_s;
    fields[57] = u"'Monthly'"_s;
    fields[59] = u"01/01/2020"_s;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((u"'U','P1',"_s + fields.join(u',') + u"\r\n"_s).toUtf8());
    }
    bool refusedAny = false;
    bool importedAny = false;
    ForEachHidingProfile([&](const QString& hidden) {
        const QStringList before = EmployeeRows();
        ScriptedMessages messages;
        CPayrollImport view;
        view.OnInitialUpdate();
        view.Item<QComboBox>(CPayrollImport::IDC_QUALIFIER)->setCurrentIndex(0); // "'"
        CModalDriver::Push([&](CDialog& d) {
            auto& dialog = static_cast<CExportFileDialog&>(d);
            dialog.SetPathName(path);
            dialog.Click(IDOK);
        });
        view.Click(CPayrollImport::IDC_IMPORT_RUN);
        if (hidden.isEmpty()) {
            importedAny = true;
            EXPECT_EQ(messages.Texts(), QStringList{u"Payroll Import Complete."_s});
            ASSERT_NE(view.LastRun(), nullptr);
            EXPECT_EQ(view.LastRun()->UpdatedCount(), 1) << view.LastRun()->Details().join(u'|').toStdString();
            return;
        }
        refusedAny = true;
        EXPECT_EQ(messages.Texts(), QStringList{CPayrollImport::HiddenColumnMessage(hidden)});
        EXPECT_EQ(view.LastRun(), nullptr) << "no run, so no audit";
        EXPECT_EQ(EmployeeRows(), before);
    });
    EXPECT_TRUE(refusedAny && importedAny) << "the import writes columns of some pages a profile may hide, not all";
}

KESTRO_ALL_BACKENDS(PayrollHiddenPagesTest);
