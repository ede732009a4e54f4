#include "pay/PayrollExportView.h"
#include "pay/PayrollImportView.h"

#include "pay/PayrollExportRun.h"
#include "pay/PayrollImportRun.h"
#include "pay/PayrollProfileSets.h"
#include "session/SalaryColumns.h"

#include "framework/AppDatabase.h"
#include "framework/ChildFrame.h"
#include "framework/IdKeys.h"
#include "framework/OrvaneDoc.h"
#include "lookups/SystemParameters.h"
#include "pay/PayrollImportRun.h"
#include "pay/tests/PayTestFixture.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/ServerSentence.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ThreadTime.h"
#include "reportengine/ExportFileDialog.h"
#include "reportengine/ReportHost.h"

#include "framework/StatusProgress.h"
#include "testsupport/LockOrderRecorder.h"
#include "testsupport/StatementHook.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <set>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Print preview as a PDF file in a private directory of the test's own.
class PayrollPdfHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir.filePath(u"private"_s); }
    QString CompanyName() const override { return u"Kestro Test Ltd"_s; }
    void RunPrintPreview(CBaseView& view) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"preview.pdf"_s));
        view.PrintJob(printer, CBaseView::PrintMode::Preview);
    }
    QTemporaryDir dir;
};

// The audits' heading of the four counts, each caption 22 characters wide.
QString PayrollCountsHeading()
{
    QString heading = u"#C#"_s;
    for (const char* caption : {"New Employees", "Updated Employees", "Employees Left", "Deleted Employees"})
        heading += QString::fromLatin1(caption).leftJustified(22) + u',';
    return heading + u'\n';
}

class PayrollWindowsTest : public PayTest {
protected:
    void SetUp() override
    {
        PayTest::SetUp();
        m_previous = CReportHost::Install(&m_host);
        m_inUse = GetSystemParameters().m_PayrollInUse;
        GetSystemParameters().m_PayrollInUse = true;
        CReportView::SetToday(QDate(2024, 6, 1));
    }
    void TearDown() override
    {
        CReportView::SetToday(QDate());
        GetSystemParameters().m_PayrollInUse = m_inUse;
        CReportHost::Install(m_previous);
        PayTest::TearDown();
    }
    // A user whose profile refuses the payroll interface.
    void SignOnWithoutPayrollRight()
    {
        AddUser(u"NOP"_s, 9, {{u"<<ALL>>"_s, u"<<ALL>>"_s}});
        Exec(u"UPDATE [v-profile] SET [PayrollInterface] = TRUE WHERE [Profile] = 'PNOP'"_s);
        ASSERT_TRUE(SignOnAs(u"NOP"_s));
    }
    // The profile "Staff": monthly pay, each new starter's surname.
    void AddSurnameProfile()
    {
        Exec(u"INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('Staff', 'Monthly')"_s);
        Exec(u"INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES ('Staff', 'N', "
             "'[Employee].[Surname]', 1)"_s);
    }
    // An employee in the payroll, employed since 2020 and not a leaver.
    void AddPayrolledEmployee(int id, const QString& surname)
    {
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [IncludeInPayroll], [dateemploy], [left]) "
             "VALUES (?, ?, TRUE, '2020-01-01', FALSE)"_s,
             {id, surname});
    }
    // The file dialog's answer: this file.
    static void ChooseFile(const QString& path, const QString& title)
    {
        CModalDriver::Push([path, title](CDialog& d) {
            auto& dialog = static_cast<CExportFileDialog&>(d);
            EXPECT_EQ(dialog.windowTitle(), title);
            dialog.SetPathName(path);
            dialog.Click(IDOK);
        });
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    PayrollPdfHost m_host;
    CReportHost* m_previous = nullptr;
    bool m_inUse = false;
};

// The export runs only with the payroll in use and the profile's right, checked when the
// button is pressed; a run writes the file, says so, and shows its audit.
TEST_P(PayrollWindowsTest, TheExportWindowChecksThenExportsAndAudits)
{
    ScriptedMessages messages;
    AddSurnameProfile();
    AddPayrolledEmployee(1, u"Ash"_s);
    AddPay(1, u"2020-01-01"_s, {}, 100);
    CPayrollExport view;
    view.OnInitialUpdate();
    const QString path = m_host.dir.filePath(u"payroll.csv"_s);

    GetSystemParameters().m_PayrollInUse = false;
    view.Click(CPayrollExport::IDC_EXPORT_RUN);
    EXPECT_EQ(messages.Texts(), QStringList{kPayrollNotInUseMessage});
    GetSystemParameters().m_PayrollInUse = true;

    SignOnWithoutPayrollRight();
    view.Click(CPayrollExport::IDC_EXPORT_RUN);
    EXPECT_EQ(messages.Texts().last(), kNoAccessMessage);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(SignOnAs(u"ADMIN"_s));

    view.Click(CPayrollExport::IDC_MODE_CHANGES);
    ChooseFile(path, u"Payroll Export File"_s);
    view.Click(CPayrollExport::IDC_EXPORT_RUN);
    EXPECT_EQ(messages.Texts().last(), u"Payroll Export Complete."_s);
    EXPECT_EQ(Read(path), "N,Ash\r\n");
    // The audit as its layout gives it: two blank lines before the counts, the total a
    // label and its value.
    EXPECT_EQ(view.GetReportText(),
              u"#T#Kestro Test Ltd\n#T#Payroll Export Audit - Changed Records\n\n#E#Profile: Staff\n"
              "#E#Payment Frequency: Monthly\n#E#Report Date: 01/06/2024\n\n\n"_s
                  + PayrollCountsHeading() + u"#L#~1|~0|~0|~0|\n\n#Z#Employees Exported:|1|||\n"_s);
    EXPECT_EQ(view.GetDocumentTitle(), u"Payroll Export"_s);
}

// A run that ended after its file took the name and before it was recorded (the program
// killed) leaves its mark: the next run to that file says so, naming it, before it writes the
// file again; once that run is recorded the mark is gone.
TEST_P(PayrollWindowsTest, TheExportSaysTheLastRunDidNotFinishNamingItsFile)
{
    ScriptedMessages messages;
    AddSurnameProfile();
    AddPayrolledEmployee(1, u"Ash"_s);
    AddPay(1, u"2020-01-01"_s, {}, 100);
    CPayrollExport view;
    view.OnInitialUpdate();
    const QString path = m_host.dir.filePath(u"payroll.csv"_s);
    {
        QFile mark(CPayrollExportRun::PendingPath(path));
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    }
    view.Click(CPayrollExport::IDC_MODE_CHANGES);
    ChooseFile(path, u"Payroll Export File"_s);
    view.Click(CPayrollExport::IDC_EXPORT_RUN);
    EXPECT_EQ(messages.Texts(), (QStringList{CPayrollExportRun::UnfinishedTextFor(path), u"Payroll Export Complete."_s}));
    EXPECT_TRUE(messages.Texts().first().contains(QDir::toNativeSeparators(path)));
    EXPECT_EQ(Read(path), "N,Ash\r\n");
    EXPECT_FALSE(QFile::exists(CPayrollExportRun::PendingPath(path)));

    // Recorded: the next run has nothing to say of the last.
    ChooseFile(path, u"Payroll Export File"_s);
    view.Click(CPayrollExport::IDC_EXPORT_RUN);
    EXPECT_EQ(messages.Texts().count(CPayrollExportRun::UnfinishedTextFor(path)), 1);
    EXPECT_TRUE(messages.Texts().last().startsWith(u"Payroll Export Complete."_s));
}

// Employees whose pay rows no profile covers are not exported, and the run says who and why
// instead of calling an empty file complete; the audit lists them too.
TEST_P(PayrollWindowsTest, TheExportSaysWhyEachEmployeeWasNotExported)
{
    ScriptedMessages messages;
    AddSurnameProfile();
    for (const auto& [id, surname] : {std::pair{1, u"Ash"_s}, {2, u"Bell"_s}, {3, u"Cole"_s}, {4, u"Dale"_s}})
        AddPayrolledEmployee(id, surname);
    AddPay(1, u"2020-01-01"_s, {}, 100, QString(), QString()); // no Period, as the wizard lets it be
    AddPay(2, u"2020-01-01"_s, {}, 100, QString(), u""_s);
    AddPay(3, u"2020-01-01"_s, {}, 100, QString(), u"Weekly"_s); // another profile's employee
    AddPay(4, u"2025-01-01"_s, {}, 100);                         // not paid yet
    CPayrollExport view;
    view.OnInitialUpdate();
    const QString path = m_host.dir.filePath(u"payroll.csv"_s);
    const QStringList reasons = {
        u"Employee 1 was not exported: the current pay row has no Period (this profile exports Monthly pay)."_s,
        u"Employee 2 was not exported: the current pay row has no Period (this profile exports Monthly pay)."_s,
        u"Employee 4 was not exported: the employee has no current pay row."_s,
    };
    ChooseFile(path, u"Payroll Export File"_s);
    view.Click(CPayrollExport::IDC_EXPORT_RUN);
    EXPECT_EQ(messages.Texts().join(u"\n---\n").toStdString(),
              (u"Payroll Export Complete.\n\nNo employee was exported.\n\n"_s + reasons.join(u'\n')
               + u"\n\nThe audit report lists each employee not exported."_s)
                  .toStdString());
    EXPECT_EQ(Read(path), "");
    const QString report = view.GetReportText();
    for (const QString& reason : reasons)
        EXPECT_TRUE(report.contains(u"#L#"_s + reason + u"|\n"_s)) << report.toStdString();

    // Once the Period is set, the employee goes and the run is plainly complete.
    Exec(u"UPDATE [e-payhist] SET [period] = 'Monthly' WHERE [empid] IN (1, 2, 4)"_s);
    Exec(u"UPDATE [e-payhist] SET [datefrom] = '2020-01-01' WHERE [empid] = 4"_s);
    ChooseFile(path, u"Payroll Export File"_s);
    messages.Answer(IDYES); // the file is there: replaced
    view.Click(CPayrollExport::IDC_EXPORT_RUN);
    EXPECT_EQ(messages.Texts().last(), u"Payroll Export Complete."_s);
    EXPECT_EQ(Read(path), "N,Ash\r\nN,Bell\r\nN,Dale\r\n");
}

// The window keeps its size and its buttons their places when an export writes its audit: a
// click where Close was must not start a second export.
TEST_P(PayrollWindowsTest, TheExportWindowKeepsItsSizeAfterAnExport)
{
    ScriptedMessages messages;
    AddSurnameProfile();
    AddPayrolledEmployee(1, u"Ash"_s);
    AddPay(1, u"2020-01-01"_s, {}, 100);
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    auto* view = new CPayrollExport;
    auto* frame = new CMDIChildWnd;
    frame->setWidget(view);
    area.addSubWindow(frame);
    view->OnInitialUpdate();
    frame->show();
    frame->FitToContent();
    QCoreApplication::processEvents();
    const auto placeOf = [&](int id) { return view->GetDlgItem(id)->mapTo(frame, QPoint(0, 0)); };
    const QSize size = frame->size();
    const QPoint close = placeOf(CBaseView::IDC_CLOSE);
    const QPoint run = placeOf(CPayrollExport::IDC_EXPORT_RUN);
    for (const int mode : {int(CPayrollExport::IDC_MODE_ALL), int(CPayrollExport::IDC_MODE_CHANGES)}) {
        view->Click(mode);
        ChooseFile(m_host.dir.filePath(u"payroll%1.csv"_s.arg(mode)), u"Payroll Export File"_s);
        view->Click(CPayrollExport::IDC_EXPORT_RUN);
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.Texts().last().startsWith(u"Payroll Export Complete."_s));
        EXPECT_EQ(frame->size(), size);
        EXPECT_EQ(placeOf(CBaseView::IDC_CLOSE), close);
        EXPECT_EQ(placeOf(CPayrollExport::IDC_EXPORT_RUN), run);
        EXPECT_EQ(frame->windowTitle(), u"Payroll Export"_s);
    }
}

// An import line, qualified with "'": `id`, the payroll number, then a valid 63 fields with
// `changes` (field number, text as written).
QString PayrollImportFileLine(char id, const QString& payrollNumber, const std::vector<std::pair<int, QString>>& changes = {})
{
    QStringList f(kPayrollImportFieldCount);
    f[0] = u"'Smith'"_s;
    f[1] = u"'Ann'"_s;
    f[12] = u"01/02/2020"_s;
    f[13] = u"N"_s;
    f[54] = u"01/02/2020"_s;
    f[56] = u"25000.55"_s;
    f[57] = u"'Monthly'"_s;
    f[59] = u"01/02/2020"_s;
    for (const auto& [field, text] : changes)
        f[field - 1] = text;
    return u"'"_s + QLatin1Char(id) + u"','"_s + payrollNumber + u"',"_s + f.join(u',');
}

// What the import says when its run is over with lines refused.
QString PayrollImportOutcome(int imported, int refused)
{
    return u"Payroll Import Complete.\n\nEmployees Imported: %1\nLines not applied: %2 (the audit report gives the reason for each)"_s
        .arg(imported)
        .arg(refused);
}

// A starter's import line, qualified with "'", with `surname`.
QString PayrollStarterLine(const QString& payrollNumber, const QString& surname)
{
    return PayrollImportFileLine('N', payrollNumber, {{1, u"'"_s + surname + u"'"_s}});
}

// The Import button applies the file as it reads it, with no question: each line is applied
// or listed with its reason, whole lines of any length, the last one without a line feed
// too; the audit is laid out line for line.
TEST_P(PayrollWindowsTest, TheImportWindowAppliesWithoutAQuestionAndAudits)
{
    ScriptedMessages messages;
    Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s);
    const QString path = m_host.dir.filePath(u"payroll.csv"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Anything after the 63rd field is ignored, however long the line.
        file.write((PayrollStarterLine(u"P1"_s, u"#Smith"_s) + u"\r\n'N','P2'\r\n"_s + PayrollStarterLine(u"P3"_s, u"Smith"_s)
                    + u",'"_s + QString(5000, u'x') + u"'"_s)
                       .toUtf8());
    }
    CPayrollImport view;
    view.OnInitialUpdate();
    view.Item<QComboBox>(CPayrollImport::IDC_QUALIFIER)->setCurrentIndex(0);

    GetSystemParameters().m_PayrollInUse = false;
    view.Click(CPayrollImport::IDC_IMPORT_RUN);
    EXPECT_EQ(messages.Texts(), QStringList{kPayrollNotInUseMessage});
    GetSystemParameters().m_PayrollInUse = true;
    SignOnWithoutPayrollRight();
    view.Click(CPayrollImport::IDC_IMPORT_RUN);
    EXPECT_EQ(messages.Texts().last(), kNoAccessMessage);
    ASSERT_TRUE(SignOnAs(u"ADMIN"_s));

    const qsizetype before = messages.Texts().size();
    ChooseFile(path, u"Payroll Import File"_s);
    view.Click(CPayrollImport::IDC_IMPORT_RUN);
    EXPECT_EQ(messages.Texts().mid(before), QStringList{PayrollImportOutcome(1, 2)});
    EXPECT_EQ(Stored(u"SELECT [Surname], [PayrollID] FROM [Employee]"_s), QStringList{u"Smith|P3"_s});
    EXPECT_EQ(view.GetReportText(),
              u"#T#Kestro Test Ltd\n#T#Payroll Import Audit\n\n#E#Report Date: 01/06/2024\n\n\n#C#"_s + u"Line"_s.leftJustified(8)
                  + u","_s + u"Reason for Failure"_s.leftJustified(73)
                  + u",\n#L#~1|Invalid data format|\n#L#~2|Invalid data line - not enough data|\n\n\n"_s + PayrollCountsHeading()
                  + u"#L#~1|~0|~0|~0|\n\n#Z#Employees Imported:|1|||\n"_s);
    EXPECT_EQ(view.GetDocumentTitle(), u"Payroll Import"_s);
}

class PayrollImportWindowTest : public PayrollWindowsTest {
protected:
    void SetUp() override
    {
        PayrollWindowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s);
        m_path = m_host.dir.filePath(u"payroll.csv"_s);
    }
    // An employee in the payroll with pay and job rows from the lines' dates.
    void AddPayrollEmployee(long id, const QString& payrollNumber, const QString& surname, const QString& dept)
    {
        AddEmployee(id, surname, dept);
        Exec(u"UPDATE [Employee] SET [PayrollID] = ?, [IncludeInPayroll] = TRUE WHERE [empid] = ?"_s,
             {payrollNumber, qlonglong(id)});
        AddPay(id, u"2020-02-01"_s, {}, 100);
        AddJob(id, u"2020-02-01"_s, QString());
    }
    void WriteFile(const QByteArray& bytes)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Imports the file with "'" as the qualifier.
    void Import(CPayrollImport& view)
    {
        view.Item<QComboBox>(CPayrollImport::IDC_QUALIFIER)->setCurrentIndex(0);
        ChooseFile(m_path, u"Payroll Import File"_s);
        view.Click(CPayrollImport::IDC_IMPORT_RUN);
    }
    // The audit's failure rows: "line|reason".
    static QStringList Failures(const QString& report)
    {
        QStringList rows;
        for (const QString& line : report.split(u'\n'))
            if (line.startsWith(u"#L#~"_s) && !line.startsWith(u"#L#~0|"_s) && line.count(u'|') == 2 && !line.contains(u"|~"_s))
                rows << line.mid(4).chopped(1);
        return rows;
    }

    QString m_path;
};

// A user who may see only department D1: lines for employees of D2 change nothing and are
// audited as not found, without their names; an N line needs the right to create employees.
TEST_P(PayrollImportWindowTest, LinesReachOnlyEmployeesTheUserMaySee)
{
    ScriptedMessages messages;
    Exec(u"INSERT INTO [v-position] ([keyfield]) VALUES ('Clerk')"_s);
    AddPayrollEmployee(1, u"P1"_s, u"Seen"_s, u"D1"_s);
    AddPayrollEmployee(2, u"P2"_s, u"Hidden"_s, u"D2"_s);
    AddPayrollEmployee(3, u"P3"_s, u"Boss"_s, u"D2"_s);
    AddEmployee(4, u"Report"_s, u"D2"_s);
    Exec(u"UPDATE [Employee] SET [ReportsTo] = 3 WHERE [empid] = 4"_s);
    AddRestrictedUser(u"DONE"_s, 0, {{u"D1"_s, u"<<ALL>>"_s}}, [](CProfileSet& p) { p.SetFlag("NewEmployee", true); });
    ASSERT_TRUE(SignOnAs(u"DONE"_s));
    const std::vector<std::pair<int, QString>> leaving{{14, u"Y"_s}, {15, u"28/02/2021"_s}};
    WriteFile((PayrollImportFileLine('U', u"P2"_s, {{1, u"'Changed'"_s}}) + u"\r\n"_s
               + PayrollImportFileLine('L', u"P3"_s, leaving) + u"\r\n"_s
               + PayrollImportFileLine('U', u"P1"_s, {{1, u"'Changed'"_s}}) + u"\r\n"_s + PayrollImportFileLine('N', u"P9"_s))
                  .toUtf8());
    CPayrollImport view;
    view.OnInitialUpdate();
    Import(view);

    EXPECT_EQ(Stored(u"SELECT [empid], [Surname], [left] FROM [Employee] ORDER BY [empid]"_s)
                  .join(u';')
                  .replace(u"true"_s, u"1"_s)
                  .replace(u"false"_s, u"0"_s),
              u"1|Changed|0;2|Hidden|0;3|Boss|0;4|Report|0"_s);
    const QString report = view.GetReportText();
    EXPECT_EQ(Failures(report).mid(0, 2), (QStringList{u"1|Employee does not exist"_s, u"2|Employee does not exist"_s}))
        << report.toStdString();
    EXPECT_EQ(Failures(report).size(), 3) << "the N line is refused too";
    EXPECT_TRUE(Failures(report).value(2).startsWith(u"4|"_s)) << report.toStdString();
    for (const char* name : {"Hidden", "Boss", "3|"})
        EXPECT_FALSE(report.contains(QString::fromLatin1(name))) << name << report.toStdString();
}

// A run that applies no line (each line's kind written outside the text qualifier) says that no
// employee was imported, not only that the run is over; the audit gives each line's reason.
TEST_P(PayrollImportWindowTest, ARunThatAppliesNoLineSaysSo)
{
    ScriptedMessages messages;
    WriteFile((u"N"_s + PayrollStarterLine(u"P1"_s, u"Ash"_s).mid(3) + u"\r\nN"_s + PayrollStarterLine(u"P2"_s, u"Bell"_s).mid(3))
                  .toUtf8());
    CPayrollImport view;
    view.OnInitialUpdate();
    Import(view);

    EXPECT_EQ(messages.Texts(), QStringList{PayrollImportOutcome(0, 2)});
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee] WHERE [PayrollID] IN ('P1', 'P2')"_s), QStringList{u"0"_s});
    const QString report = view.GetReportText();
    EXPECT_EQ(Failures(report), (QStringList{u"1|Incorrect text qualifier"_s, u"2|Incorrect text qualifier"_s}))
        << report.toStdString();
    EXPECT_TRUE(report.contains(u"#Z#Employees Imported:|0|||\n"_s)) << report.toStdString();
}

// The audit counts what was applied: an update of an unknown payroll number and a line that
// cannot be read are failures, not updates; nothing is asked before the run.
TEST_P(PayrollImportWindowTest, TheAuditCountsOnlyTheLinesApplied)
{
    ScriptedMessages messages;
    AddPayrollEmployee(1, u"P1"_s, u"Ash"_s, QString());
    WriteFile((PayrollImportFileLine('U', u"P1"_s, {{1, u"'Changed'"_s}}) + u"\r\n"_s + PayrollImportFileLine('U', u"P9"_s)
               + u"\r\n'U','P1'\r\n"_s)
                  .toUtf8());
    CPayrollImport view;
    view.OnInitialUpdate();
    Import(view);

    EXPECT_EQ(messages.Texts(), QStringList{PayrollImportOutcome(1, 2)});
    EXPECT_EQ(Stored(u"SELECT [Surname] FROM [Employee]"_s), QStringList{u"Changed"_s});
    const QString report = view.GetReportText();
    EXPECT_EQ(Failures(report), (QStringList{u"2|Employee does not exist"_s, u"3|Invalid data line - not enough data"_s}))
        << report.toStdString();
    EXPECT_TRUE(report.contains(u"#L#~0|~1|~0|~0|\n\n#Z#Employees Imported:|1|||\n"_s)) << report.toStdString();
}

// A user whose profile hides salary amounts may run neither an export profile that writes a
// salary column (pay, grade or band) nor an import that carries one: for every column of the
// salary list that the export offers or the import writes, each is refused before anything is
// written, saying why.
TEST_P(PayrollImportWindowTest, HiddenSalariesStopTheExportAndTheImportBeforeTheyWrite)
{
    ScriptedMessages messages;
    Exec(u"INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('Staff', 'Monthly')"_s);
    AddPayrollEmployee(1, u"P1"_s, u"Ash"_s, QString());
    Exec(u"UPDATE [Employee] SET [dateemploy] = '2020-01-01', [left] = FALSE WHERE [empid] = 1"_s);
    AddRestrictedUser(u"NOSAL"_s, 0, {{u"<<ALL>>"_s, u"<<ALL>>"_s}}, [](CProfileSet& p) { p.SetFlag("Salary", true); });
    ASSERT_TRUE(SignOnAs(u"NOSAL"_s));
    const QStringList history{u"SELECT [empid], [datefrom], [dateto], [pay], [GradeCode], [period] FROM [e-payhist]"_s,
                              u"SELECT [empid], [datefrom], [dateto], [position], [SalaryBand] FROM [e-jobs]"_s};
    const auto stored = [&] {
        QStringList rows;
        for (const QString& sql : history)
            rows += Stored(sql);
        for (const char* snapshot : {"PIEmployee", "PIE-PayHist", "PIE-Jobs"})
            rows += Stored(u"SELECT COUNT(*) FROM [%1]"_s.arg(QLatin1String(snapshot)));
        return rows;
    };
    const QStringList before = stored();

    const QString exported = m_host.dir.filePath(u"export.csv"_s);
    std::set<ESalaryColumnKind> exportedKinds;
    for (const QString& field : PayrollOfferedFields()) {
        const qsizetype dot = field.indexOf(u"].["_s);
        const QString table = field.mid(1, dot - 1);
        const QString column = field.mid(dot + 3).chopped(1);
        const SalaryColumn* salary = FindSalaryColumn(table, column);
        if (!salary)
            continue;
        exportedKinds.insert(salary->kind);
        SCOPED_TRACE(field.toStdString());
        Exec(u"DELETE FROM [v-ProfileLines] WHERE [Name] = 'Staff'"_s);
        const QString line = u"INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES ('Staff', 'N', ?, ?)"_s;
        Exec(line, {u"[Employee].[Surname]"_s, 1});
        Exec(line, {field, 2});
        CPayrollExport exportView;
        exportView.OnInitialUpdate();
        ChooseFile(exported, u"Payroll Export File"_s);
        exportView.Click(CPayrollExport::IDC_EXPORT_RUN);
        EXPECT_EQ(messages.Texts().last(), CPayrollExportRun::SalaryHiddenText(u"Staff"_s, field));
        EXPECT_FALSE(QFile::exists(exported));
        EXPECT_EQ(stored(), before);
    }
    EXPECT_EQ(exportedKinds.size(), 3u) << "the export offers amounts, grades and bands";

    std::set<ESalaryColumnKind> importedKinds;
    for (const PayrollImportColumn& c : PayrollImportColumns()) {
        const SalaryColumn* salary = FindSalaryColumn(PayrollImportTableName(c.table), QString::fromLatin1(c.column));
        if (!salary)
            continue;
        importedKinds.insert(salary->kind);
        SCOPED_TRACE(c.column);
        const QString value = c.field == 57 ? u"99999"_s : u"'SALX'"_s;
        WriteFile((PayrollImportFileLine('U', u"P1"_s, {{c.field, value}}) + u"\r\n"_s
                   + PayrollImportFileLine('N', u"P2"_s, {{c.field, value}}) + u"\r\n"_s)
                      .toUtf8());
        CPayrollImport importView;
        importView.OnInitialUpdate();
        const qsizetype asked = messages.Texts().size();
        Import(importView);
        ASSERT_EQ(messages.Texts().size(), asked + 1) << "refused before the run";
        EXPECT_TRUE(messages.Texts().last().contains(u"hides salary amounts"_s)) << messages.Texts().last().toStdString();
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee]"_s), QStringList{u"1"_s});
    }
    EXPECT_EQ(importedKinds.size(), 3u) << "the import writes a pay amount, a grade and a band";
}

// With "'" as the qualifier a field runs to the qualifier before its comma, a doubled
// qualifier is one, and a line break inside it is kept; a line that is not UTF-8 and a date
// before the year 1000 are refused with their line numbers; the other lines are applied.
TEST_P(PayrollImportWindowTest, TheImportReadsWhatTheFileHolds)
{
    ScriptedMessages messages;
    QByteArray bytes;
    bytes += (PayrollImportFileLine('N', u"P1"_s, {{1, u"'O'Brien'"_s}, {3, u"'Jo''s'"_s}}) + u"\r\n"_s).toUtf8();
    bytes += (PayrollImportFileLine('N', u"P2"_s, {{1, u"'Mc\r\nDonald'"_s}}) + u"\r\n"_s).toUtf8(); // lines 2 and 3
    bytes += (PayrollImportFileLine('N', u"P4"_s, {{1, u"'Zo'"_s}}) + u"\r\n"_s).toUtf8().replace("'Zo'", "'Zo\xEB'");
    bytes += (PayrollImportFileLine('N', u"P5"_s, {{5, u"01/01/0001"_s}}) + u"\r\n"_s).toUtf8();
    bytes += (PayrollImportFileLine('N', u"P6"_s, {{1, u"'Zo\u00EB'"_s}, {5, u"31/12/9999"_s}}) + u"\r\n"_s).toUtf8();
    // A field never closed takes in the next line, and the audit says so.
    bytes += (u"'N','P7','Smith\r\n"_s + PayrollImportFileLine('N', u"P8"_s)).toUtf8();
    WriteFile(bytes);
    CPayrollImport view;
    view.OnInitialUpdate();
    Import(view);

    EXPECT_EQ(Stored(u"SELECT [PayrollID], [Surname], [Middle Names], [dob] FROM [Employee] ORDER BY [PayrollID]"_s),
              (QStringList{u"P1|O'Brien|Jo's|"_s, u"P2|Mc\nDonald||"_s, u"P6|Zo\u00EB||9999-12-31"_s}));
    const QStringList failures = Failures(view.GetReportText());
    ASSERT_EQ(failures.size(), 3) << view.GetReportText().toStdString();
    EXPECT_TRUE(failures[0].startsWith(u"4|Invalid data format: the line 4 is not UTF-8 text"_s)) << failures[0].toStdString();
    EXPECT_EQ(failures[1], u"5|Invalid data format"_s);
    EXPECT_EQ(failures[2], u"7|Invalid data format: lines 7 to 8 were read as one"_s);
}

// A value the backends would each take their own way is refused, its line and field named, and
// the rest of the file goes on: a number field that is not wholly a number (pay and the
// user-defined numbers alike), a text with a NUL character, a text longer than its column.
TEST_P(PayrollImportWindowTest, TheImportRefusesWhatEachBackendWouldTakeItsOwnWay)
{
    ScriptedMessages messages;
    const QString longName = QString(300, u'x');
    QByteArray bytes;
    bytes += (PayrollImportFileLine('N', u"P1"_s, {{57, u"12 500.00"_s}}) + u"\r\n"_s).toUtf8();
    bytes += (PayrollImportFileLine('N', u"P2"_s, {{57, u"1e308"_s}}) + u"\r\n"_s).toUtf8();
    bytes += (PayrollImportFileLine('N', u"P3"_s, {{45, u"7 days"_s}}) + u"\r\n"_s).toUtf8();
    bytes += (PayrollImportFileLine('N', u"P4"_s, {{1, u"'Sm\0ith'"_s}}) + u"\r\n"_s).toUtf8();
    bytes += (PayrollImportFileLine('N', u"P5"_s, {{1, u"'"_s + longName + u"'"_s}}) + u"\r\n"_s).toUtf8();
    bytes += (PayrollImportFileLine(
                  'N', u"P6"_s,
                  {{1, u"'"_s + longName.left(255) + u"'"_s}, {45, u"7"_s}, {50, u"10000000000000000"_s}, {57, u"9999999"_s}})
              + u"\r\n"_s)
                 .toUtf8();
    // Numbers larger than the windows take, up to one that would be stored as infinity.
    bytes += (PayrollImportFileLine('N', u"P7"_s, {{57, u"1"_s + QString(309, u'0')}}) + u"\r\n"_s).toUtf8();
    bytes += (PayrollImportFileLine('N', u"P8"_s, {{57, u"10000000"_s}}) + u"\r\n"_s).toUtf8();
    bytes += (PayrollImportFileLine('N', u"P9"_s, {{54, u"20000000000000000"_s}}) + u"\r\n"_s).toUtf8();
    WriteFile(bytes);
    CPayrollImport view;
    view.OnInitialUpdate();
    Import(view);

    EXPECT_EQ(Stored(u"SELECT [PayrollID], [Surname] FROM [Employee] ORDER BY [PayrollID]"_s),
              QStringList{u"P6|"_s + longName.left(255)});
    EXPECT_EQ(Failures(view.GetReportText()),
              (QStringList{u"1|Invalid data format: field 57 is not a number: \"12 500.00\""_s,
                           u"2|Invalid data format: field 57 is not a number: \"1e308\""_s,
                           u"3|Invalid data format: field 45 is not a number: \"7 days\""_s,
                           u"4|Invalid data format: field 1 holds a NUL character"_s,
                           u"5|Invalid data format: field 1 is longer than 255 characters"_s,
                           u"7|Invalid data format: field 57 is larger than 9,999,999.00"_s,
                           u"8|Invalid data format: field 57 is larger than 9,999,999.00"_s,
                           u"9|Invalid data format: field 54 is larger than 10000000000000000"_s}))
        << view.GetReportText().toStdString();
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-payhist] WHERE [pay] = 9999999"_s), QStringList{u"1"_s});
}

// CR, LF and CR LF each end a line: every line is applied or audited with its own number.
TEST_P(PayrollImportWindowTest, EachKindOfLineEndEndsALine)
{
    ScriptedMessages messages;
    const struct {
        const char* name;
        const char* end;
    } ends[] = {{"CR", "\r"}, {"LF", "\n"}, {"CR LF", "\r\n"}};
    for (const auto& e : ends) {
        const QString end = QString::fromLatin1(e.end);
        const QString prefix = QString::fromLatin1(e.name).remove(u' ');
        WriteFile((PayrollImportFileLine('N', prefix + u"1"_s) + end + PayrollImportFileLine('X', prefix + u"9"_s) + end + end
                   + PayrollImportFileLine('N', prefix + u"2"_s, {{1, u"'Two\r\nlines'"_s}}) + end)
                      .toUtf8());
        CPayrollImport view;
        view.OnInitialUpdate();
        Import(view);
        EXPECT_EQ(Stored(u"SELECT [Surname] FROM [Employee] WHERE [PayrollID] LIKE ? ORDER BY [PayrollID]"_s, {prefix + u"%"_s}),
                  (QStringList{u"Smith"_s, u"Two\nlines"_s}))
            << e.name;
        EXPECT_EQ(Failures(view.GetReportText()),
                  (QStringList{u"2|No line identifier"_s, u"3|Invalid data line - not enough data"_s}))
            << e.name << view.GetReportText().toStdString();
    }
}

// A text whose qualifier the rest of the file never closes leaves no line after it: the file
// is refused with the line the text opens on, and nothing is applied. A large such file is
// read in one pass.
TEST_P(PayrollImportWindowTest, ATextNeverClosedRefusesTheFile)
{
    ScriptedMessages messages;
    QByteArray bytes = (PayrollImportFileLine('N', u"P1"_s) + u"\r\n'N','P2','Smith\r\n"_s).toUtf8();
    for (int i = 0; i < 100000; ++i)
        bytes += "more text, with a comma,\r\n";
    WriteFile(bytes);
    CPayrollImport view;
    view.OnInitialUpdate();
    const qint64 start = ProcessCpuNs();
    Import(view);
    EXPECT_LT(ProcessCpuNs() - start, qint64(5e9)) << "a record scanned again for every line it takes in reads for long";
    EXPECT_EQ(messages.Texts(),
              QStringList{u"The payroll import file cannot be read, and nothing has been changed:\n"
                          "the text opened on line 2 is never closed by its qualifier"_s});
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee]"_s), QStringList{u"0"_s});
}

// The import reads only a regular file of at most its stated size: a larger one is refused
// before anything is read or changed.
TEST_P(PayrollImportWindowTest, TheImportRefusesAFileLargerThanItReads)
{
    ScriptedMessages messages;
    WriteFile((PayrollImportFileLine('N', u"P1"_s) + u"\r\n"_s).toUtf8());
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(CPayrollImportFile::kMaxImportFileBytes + 1));
    }
    CPayrollImport view;
    view.OnInitialUpdate();
    Import(view);
    EXPECT_EQ(messages.Texts(), QStringList{u"Cannot open import source file."_s});
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee]"_s), QStringList{u"0"_s});
}

// Cancel in the progress window stops the run and leaves nothing applied.
TEST_P(PayrollImportWindowTest, CancellingTheImportLeavesNothingApplied)
{
    ScriptedMessages messages;
    WriteFile((PayrollImportFileLine('N', u"P1"_s) + u"\r\n"_s + PayrollImportFileLine('N', u"P2"_s) + u"\r\n"_s
               + PayrollImportFileLine('N', u"P3"_s))
                  .toUtf8());
    CPayrollImport view;
    view.OnInitialUpdate();
    bool clicked = false;
    // Delivered when the run first lets the window answer, after its first line.
    QMetaObject::invokeMethod(
        qApp,
        [&view, &clicked] {
            if (auto* progress = view.findChild<QProgressDialog*>())
                if (auto* cancel = progress->findChild<QPushButton*>()) {
                    cancel->click();
                    clicked = true;
                }
        },
        Qt::QueuedConnection);
    Import(view);
    QCoreApplication::processEvents();
    EXPECT_TRUE(clicked) << "the run shows a progress window with Cancel";
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee]"_s), QStringList{u"0"_s});
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-payhist]"_s), QStringList{u"0"_s});
    EXPECT_TRUE(messages.Texts().last().contains(u"cancelled"_s)) << messages.Texts().last().toStdString();
}

// A write the database refuses undoes that line alone, and the audit gives the database's
// own text; the lines around it are applied.
TEST_P(PayrollImportWindowTest, ARefusedWriteIsAuditedWithTheDatabasesText)
{
    ScriptedMessages messages;
    Exec(u"CREATE UNIQUE INDEX [ix_test_udc11] ON [Employee2] ([UserDefChar11])"_s);
    Exec(u"INSERT INTO [Employee] ([empid]) VALUES (50)"_s);
    Exec(u"INSERT INTO [Employee2] ([empid], [UserDefChar11]) VALUES (50, 'Taken')"_s);
    WriteFile((PayrollImportFileLine('N', u"P1"_s) + u"\r\n"_s + PayrollImportFileLine('N', u"P2"_s, {{35, u"'Taken'"_s}})
               + u"\r\n"_s + PayrollImportFileLine('N', u"P3"_s, {{35, u"'Free'"_s}}))
                  .toUtf8());
    CPayrollImport view;
    view.OnInitialUpdate();
    Import(view);

    EXPECT_EQ(Stored(u"SELECT [PayrollID] FROM [Employee] WHERE [empid] <> 50 ORDER BY [PayrollID]"_s),
              (QStringList{u"P1"_s, u"P3"_s}));
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-payhist]"_s), QStringList{u"2"_s}) << "the refused line left no pay row";
    const QStringList failures = Failures(view.GetReportText());
    ASSERT_EQ(failures.size(), 1) << view.GetReportText().toStdString();
    EXPECT_TRUE(failures[0].startsWith(u"2|Refused by the database: "_s)) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains(u"nique"_s, Qt::CaseInsensitive)) << failures[0].toStdString();
}

// Another import adds a starter on a connection of its own just as this run writes its own
// starter: each takes the next id under the lock that holds new ids until its run commits, so
// both starters are made, under two ids, and nothing is audited as a fault of the file.
TEST_P(PayrollImportWindowTest, TwoImportsAtOnceGiveTheirStartersDistinctIds)
{
    ScriptedMessages messages;
    AddEmployee(1, u"Ash"_s, u"D1"_s);
    WriteFile((PayrollImportFileLine('N', u"P1"_s) + u"\r\n"_s).toUtf8());
    const QString source = Db().GetDataSourceName();
    const QString otherLine = PayrollImportFileLine('N', u"P2"_s);
    std::vector<int> otherResults;
    QString otherFailure;
    std::future<void> other;
    // The other run starts as this one writes its new employee's first row, and is given a
    // while to finish: it can only when nothing holds it back.
    StatementHook hook(u"INSERT INTO [Employee2]"_s, [&] {
        other = std::async(std::launch::async, [&] {
            try {
                CDatabase db;
                db.Open(source);
                CPayrollImportRun run(db, PayrollImportRights{{}, true, false, false});
                const PayrollImportLine head = run.ReadLine(otherLine, u"'"_s);
                run.ImportNewEmployee(head.rest, head.payrollNumber, u"'"_s);
                if (const CResult committed = run.Commit(); !committed)
                    otherFailure = committed.Text();
                otherResults = run.Results();
            } catch (const CDBException& e) {
                otherFailure = e.m_strError;
            }
        });
        other.wait_for(std::chrono::seconds(3));
    });
    CPayrollImport view;
    view.OnInitialUpdate();
    Import(view);
    ASSERT_TRUE(hook.Fired());
    other.wait();

    EXPECT_TRUE(Failures(view.GetReportText()).isEmpty()) << view.GetReportText().toStdString();
    EXPECT_TRUE(otherFailure.isEmpty()) << otherFailure.toStdString();
    EXPECT_EQ(otherResults, std::vector<int>{kImportApplied});
    EXPECT_EQ(Stored(u"SELECT [empid], [PayrollID] FROM [Employee] WHERE [PayrollID] IS NOT NULL ORDER BY [empid]"_s).size(), 2);
}

// The run's starters take their ids as one block before it writes, in the file's order and
// above every id stored; a line refused later leaves the block's last number unused. A new employee another
// user adds while the run writes (on PostgreSQL, where the writes can overlap) or after it ends
// gets a number above the whole block, never one of it.
TEST_P(PayrollImportWindowTest, NoStartersNumberIsGivenToAnotherNewEmployee)
{
    ScriptedMessages messages;
    AddPayrollEmployee(1, u"P1"_s, u"Ash"_s, QString());
    AddEmployee(40, u"Highest"_s);
    WriteFile((PayrollImportFileLine('N', u"P9"_s) + u"\r\n"_s + PayrollImportFileLine('N', u"P1"_s) + u"\r\n"_s
               + PayrollImportFileLine('N', u"P7"_s) + u"\r\n"_s + PayrollImportFileLine('N', u"P6"_s) + u"\r\n"_s)
                  .toUtf8());
    const bool overlaps = GetParam() == TestBackend::Postgres;
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    if (overlaps)
        other.ExecuteSQL(u"SET lock_timeout = 2000"_s); // a wait for the run shows as a failure
    // As a new employee's save takes his number: under the key's lock, with his row.
    const auto addOtherEmployee = [&other] {
        CTransaction saving(other);
        saving.Started().ThrowIfFailed();
        const long id = IdKey::Employee().Next(other);
        other.ExecuteSQL(u"INSERT INTO [Employee] ([empid], [Surname]) VALUES (?, 'Other')"_s, {qlonglong(id)});
        saving.Commit().ThrowIfFailed();
        return id;
    };
    long during = 0;
    QString duringFailure;
    StatementHook hook(u"INSERT INTO [e-jobs]"_s, [&] {
        if (!overlaps)
            return;
        try {
            during = addOtherEmployee();
        } catch (const CDBException& e) {
            duringFailure = e.m_strError;
        }
    });
    CPayrollImport view;
    view.OnInitialUpdate();
    Import(view);
    ASSERT_TRUE(hook.Fired());
    const long after = addOtherEmployee();

    EXPECT_EQ(Failures(view.GetReportText()), QStringList{u"2|Payroll number already exists"_s})
        << view.GetReportText().toStdString();
    EXPECT_TRUE(duringFailure.isEmpty()) << duringFailure.toStdString();
    const QStringList starters =
        Stored(u"SELECT [empid], [PayrollID] FROM [Employee] WHERE [PayrollID] IN ('P9', 'P7', 'P6') ORDER BY [empid]"_s);
    EXPECT_EQ(starters, (QStringList{u"41|P9"_s, u"42|P7"_s, u"43|P6"_s})) << "one block of four, in the file's order";
    if (overlaps) {
        EXPECT_EQ(during, 45) << "above the block the run took before it wrote";
    }
    EXPECT_EQ(after, overlaps ? 46 : 45);
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = 44"_s), QStringList{u"0"_s}) << "left unused";
}

// An import of a few lines, starters among them, opens no connection of its own: its
// starters' ids are taken on the run's connection (a connection opened for them cost a small
// import on a server many times its own writing).
TEST_P(PayrollImportWindowTest, AnImportWithStartersOpensNoConnectionOfItsOwn)
{
    ScriptedMessages messages;
    AddPayrollEmployee(1, u"P1"_s, u"Ash"_s, QString());
    AddPayrollEmployee(2, u"P2"_s, u"Birch"_s, QString());
    WriteFile((PayrollImportFileLine('U', u"P1"_s) + u"\r\n"_s + PayrollImportFileLine('N', u"P8"_s) + u"\r\n"_s
               + PayrollImportFileLine('N', u"P9"_s) + u"\r\n"_s + PayrollImportFileLine('U', u"P2"_s) + u"\r\n"_s)
                  .toUtf8());
    CPayrollImport view;
    view.OnInitialUpdate();
    // Both of the program's shared connections are open already, as they are once it has started.
    CAppDatabase::Get(false);
    CAppDatabase::Get(true);
    const qsizetype before = QSqlDatabase::connectionNames().size();
    qsizetype during = -1;
    StatementHook hook(u"INSERT INTO [e-jobs]"_s, [&] {
        if (during < 0)
            during = QSqlDatabase::connectionNames().size();
    });
    Import(view);
    ASSERT_TRUE(hook.Fired());
    EXPECT_TRUE(Failures(view.GetReportText()).isEmpty()) << view.GetReportText().toStdString();
    EXPECT_EQ(during, before);
    EXPECT_EQ(Stored(u"SELECT [PayrollID] FROM [Employee] WHERE [PayrollID] IN ('P8', 'P9') ORDER BY [empid]"_s),
              (QStringList{u"P8"_s, u"P9"_s}));
}

// PostgreSQL: another user saves an existing employee while an import writes its starter. The
// import holds only the new ids' lock, so the save goes through at once instead of waiting for
// the whole run.
TEST_P(PayrollImportWindowTest, AnEmployeeSavedWhileAnImportRunsIsNotHeldBack)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "a SQLite import holds the whole file's write lock from its start";
    ScriptedMessages messages;
    AddEmployee(1, u"Ash"_s, u"D1"_s);
    WriteFile((PayrollImportFileLine('N', u"P1"_s) + u"\r\n"_s).toUtf8());
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    other.ExecuteSQL(u"SET lock_timeout = 200"_s);
    QString otherFailure;
    StatementHook hook(u"INSERT INTO [Employee2]"_s, [&] {
        try {
            other.ExecuteSQL(u"UPDATE [Employee] SET [Surname] = 'Ashe' WHERE [empid] = 1"_s);
        } catch (const CDBException& e) {
            otherFailure = e.m_strError;
        }
    });
    CPayrollImport view;
    view.OnInitialUpdate();
    Import(view);
    ASSERT_TRUE(hook.Fired());
    EXPECT_TRUE(otherFailure.isEmpty()) << otherFailure.toStdString();
    EXPECT_TRUE(Failures(view.GetReportText()).isEmpty()) << view.GetReportText().toStdString();
    EXPECT_EQ(Stored(u"SELECT [Surname] FROM [Employee] WHERE [empid] = 1"_s), QStringList{u"Ashe"_s});
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee] WHERE [PayrollID] = 'P1'"_s), QStringList{u"1"_s});
}

// PostgreSQL: the window holds the employees its lines name before it writes any of them, in
// the order of their ids whatever the file's order, so that another bulk writer of the same
// employees (a pay change, another import) waits for the import, or it for the other, never
// each for the other.
TEST_P(PayrollImportWindowTest, TheEmployeesOfTheFileAreHeldInTheOrderOfTheirIds)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "a SQLite import holds the whole file's write lock from its start";
    ScriptedMessages messages;
    for (long id : {1, 2, 3})
        AddPayrollEmployee(id, u"P%1"_s.arg(id), u"Ash"_s, QString());
    WriteFile((PayrollImportFileLine('U', u"P3"_s) + u"\r\n"_s + PayrollImportFileLine('N', u"P9"_s) + u"\r\n"_s
               + PayrollImportFileLine('U', u"P1"_s) + u"\r\n"_s + PayrollImportFileLine('U', u"P2"_s) + u"\r\n"_s)
                  .toUtf8());
    CPayrollImport view;
    view.OnInitialUpdate();
    LockOrderRecorder recorder;
    Import(view);
    EXPECT_TRUE(Failures(view.GetReportText()).isEmpty()) << view.GetReportText().toStdString();
    EXPECT_EQ(messages.Texts().last(), u"Payroll Import Complete."_s);
    const QStringList employees = recorder.Taken().filter(QRegularExpression(u"^employee#\\d+ \\(owner\\)$"_s));
    // Those of the file first; the starter's after them.
    EXPECT_EQ(employees.mid(0, 3), (QStringList{u"employee#1 (owner)"_s, u"employee#2 (owner)"_s, u"employee#3 (owner)"_s}))
        << recorder.Taken().join(u'\n').toStdString();
    EXPECT_TRUE(recorder.OutOfOrder().isEmpty()) << recorder.OutOfOrder().join(u'\n').toStdString();
    EXPECT_EQ(Stored(u"SELECT [empid], [Surname] FROM [Employee] ORDER BY [empid]"_s),
              (QStringList{u"1|Smith"_s, u"2|Smith"_s, u"3|Smith"_s, u"4|Smith"_s}));
}

// SQLite: an import started while another user's write holds the file waits for it once, the
// program's whole wait, and is then refused in the program's words, nothing written. The waits
// are counted where SQLite reports each one, not timed.
TEST_P(PayrollImportWindowTest, AnImportStartedWhileTheFileIsHeldWaitsOnceAndIsRefusedInWords)
{
    if (GetParam() != TestBackend::Sqlite)
        GTEST_SKIP() << "the waits are counted on SQLite's own connection";
    ScriptedMessages messages;
    WriteFile((PayrollImportFileLine('N', u"P9"_s) + u"\r\n"_s).toUtf8());
    CDatabase other;
    other.OpenSqliteFile(Db().GetDatabaseFile());
    CTransaction holding(other);
    ASSERT_TRUE(holding.IsActive());
    other.ExecuteSQL(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Weekly')"_s);
    sqlite3* lite = *static_cast<sqlite3* const*>(Db().Handle().driver()->handle().data());
    ASSERT_NE(lite, nullptr);
    int waits = 0;
    // Each wait for the file begins with a call of the busy handler that has not been called
    // for it yet; giving up at once stands for the whole wait.
    sqlite3_busy_handler(
        lite,
        [](void* counted, int calls) {
            if (calls == 0)
                ++*static_cast<int*>(counted);
            return 0;
        },
        &waits);
    const auto restore = qScopeGuard([this] { Db().ExecuteSQL(u"PRAGMA busy_timeout = %1"_s.arg(kLockTimeoutMs)); });
    CPayrollImport view;
    view.OnInitialUpdate();
    Import(view);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(messages.Texts(), QStringList{kSqliteBusySentence});
    holding.Rollback();
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee]"_s), QStringList{u"0"_s});
}

// PostgreSQL: a line meets an employee another user holds past the wait, or past the server's
// statement timeout. The run does not go on without that line: it ends as a whole, nothing of
// it written, and says why in the program's words, in whatever language the server speaks.
TEST_P(PayrollImportWindowTest, ALineHeldPastTheWaitByAnotherUserEndsTheImportAsAWhole)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "a SQLite import holds the whole file's write lock from its start";
    AddPayrollEmployee(1, u"P1"_s, u"Ash"_s, QString());
    WriteFile((PayrollImportFileLine('N', u"P9"_s) + u"\r\n"_s + PayrollImportFileLine('U', u"P1"_s, {{1, u"'Changed'"_s}})
               + u"\r\n"_s + PayrollImportFileLine('N', u"P8"_s) + u"\r\n"_s)
                  .toUtf8());
    const auto importHeld = [&](const QString& limit = u"lock_timeout"_s) {
        ScriptedMessages messages;
        CDatabase other;
        other.Open(Db().GetDataSourceName());
        CTransaction holding(other);
        EXPECT_TRUE(holding.IsActive());
        other.ExecuteSQL(u"UPDATE [Employee] SET [Surname] = 'Birch' WHERE [empid] = 1"_s);
        Db().ExecuteSQL(u"SET %1 = 200"_s.arg(limit));
        CPayrollImport view;
        view.OnInitialUpdate();
        Import(view);
        Db().ExecuteSQL(u"RESET %1"_s.arg(limit));
        Db().ExecuteSQL(u"SET lock_timeout = %1"_s.arg(kLockTimeoutMs));
        holding.Rollback();
        EXPECT_EQ(Stored(u"SELECT [empid], [Surname], [PayrollID] FROM [Employee] ORDER BY [empid]"_s),
                  QStringList{u"1|Ash|P1"_s});
        EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-payhist]"_s), QStringList{u"1"_s}) << "no starter's row kept";
        return messages.Texts();
    };
    const QString prefix = u"The payroll import could not be saved, and nothing has been changed:\n"_s;
    EXPECT_EQ(importHeld(), QStringList{prefix + kSqliteBusySentence});
    EXPECT_EQ(importHeld(u"statement_timeout"_s), QStringList{prefix + kStatementTimeoutSentence});

    // The same server speaking German: the lock is told by its code, not by its words.
    try {
        Db().ExecuteSQL(u"SET lc_messages = 'de_DE.UTF-8'"_s);
    } catch (const CDBException& e) {
        GTEST_SKIP() << "no German locale on this machine (localedef -i de_DE -f UTF-8 de_DE.UTF-8): "
                     << e.m_strError.toStdString();
    }
    const auto restore = qScopeGuard([this] { Db().ExecuteSQL(u"RESET lc_messages"_s); });
    try {
        Db().ExecuteSQL(u"SELECT * FROM [NoSuchTable]"_s);
    } catch (const CDBException& e) {
        if (e.m_strError.contains(u"does not exist"_s))
            GTEST_SKIP() << "the server has no German messages: " << e.m_strError.toStdString();
    }
    EXPECT_EQ(importHeld(), QStringList{prefix + kSqliteBusySentence});
}

// The export shows "Payroll Export" on the status bar's progress while it reads the employees.
class RecordedProgress : public CStatusProgress {
public:
    bool BeginProgress(int lower, int upper, const QString& caption) override
    {
        begun << u"%1|%2|%3"_s.arg(lower).arg(upper).arg(caption);
        return true;
    }
    void SetPos(int pos) override { last = pos; }
    void EndProgress() override { ++ended; }
    QStringList begun;
    int last = -1;
    int ended = 0;
};

TEST_P(PayrollWindowsTest, TheExportShowsItsProgress)
{
    ScriptedMessages messages;
    AddSurnameProfile();
    for (int id = 1; id <= 3; ++id) {
        AddPayrolledEmployee(id, u"Ash"_s);
        AddPay(id, u"2020-01-01"_s, {}, 100);
    }
    RecordedProgress progress;
    CPayrollExport view;
    view.OnInitialUpdate();
    ChooseFile(m_host.dir.filePath(u"payroll.csv"_s), u"Payroll Export File"_s);
    view.Click(CPayrollExport::IDC_EXPORT_RUN);
    EXPECT_EQ(messages.Texts().last(), u"Payroll Export Complete."_s);
    EXPECT_EQ(progress.begun, QStringList{u"0|3|Payroll Export"_s});
    EXPECT_EQ(progress.last, 3);
    EXPECT_EQ(progress.ended, 1);
}

} // namespace

KESTRO_ALL_BACKENDS(PayrollWindowsTest);
KESTRO_ALL_BACKENDS(PayrollImportWindowTest);
