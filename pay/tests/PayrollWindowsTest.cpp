#include "pay/PayrollExportView.h"
#include "pay/PayrollImportView.h"

#include "framework/ChildFrame.h"
#include "framework/OrvaneDoc.h"
#include "lookups/SystemParameters.h"
#include "pay/tests/PayTestFixture.h"
#include "reportengine/ExportFileDialog.h"
#include "reportengine/ReportHost.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QPrinter>
#include <QTemporaryDir>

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
    Exec(u"INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('Staff', 'Monthly')"_s);
    Exec(
        u"INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES ('Staff', 'N', '[Employee].[Surname]', 1)"_s);
    Exec(u"INSERT INTO [Employee] ([empid], [Surname], [IncludeInPayroll], [dateemploy], [left]) "
         "VALUES (1, 'Ash', TRUE, '2020-01-01', FALSE)"_s);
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
    const QString report = view.GetReportText();
    EXPECT_TRUE(report.startsWith(u"#T#Kestro Test Ltd\n#T#Payroll Export Audit - Changed Records\n\n#E#Profile: Staff\n"
                                  "#E#Payment Frequency: Monthly\n#E#Report Date: 01/06/2024\n"_s))
        << report.toStdString();
    EXPECT_TRUE(report.contains(u"#L#~1|~0|~0|~0|\n"_s)) << report.toStdString();
    EXPECT_EQ(view.GetDocumentTitle(), u"Payroll Export"_s);
}

// Employees whose pay rows no profile covers are not exported, and the run says who and why
// instead of calling an empty file complete; the audit lists them too.
TEST_P(PayrollWindowsTest, TheExportSaysWhyEachEmployeeWasNotExported)
{
    ScriptedMessages messages;
    Exec(u"INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('Staff', 'Monthly')"_s);
    Exec(
        u"INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES ('Staff', 'N', '[Employee].[Surname]', 1)"_s);
    for (const auto& [id, surname] : {std::pair{1, u"Ash"_s}, {2, u"Bell"_s}, {3, u"Cole"_s}, {4, u"Dale"_s}})
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [IncludeInPayroll], [dateemploy], [left]) "
             "VALUES (?, ?, TRUE, '2020-01-01', FALSE)"_s,
             {id, surname});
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
    Exec(u"INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('Staff', 'Monthly')"_s);
    Exec(
        u"INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES ('Staff', 'N', '[Employee].[Surname]', 1)"_s);
    Exec(u"INSERT INTO [Employee] ([empid], [Surname], [IncludeInPayroll], [dateemploy], [left]) "
         "VALUES (1, 'Ash', TRUE, '2020-01-01', FALSE)"_s);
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

// A starter's import line, qualified with "'", with `surname`.
QString PayrollStarterLine(const QString& payrollNumber, const QString& surname)
{
    QStringList f(kPayrollImportFieldCount);
    f[0] = u"'"_s + surname + u"'"_s;
    f[1] = u"'Ann'"_s;
    f[12] = u"01/02/2020"_s;
    f[13] = u"N"_s;
    f[54] = u"01/02/2020"_s;
    f[56] = u"25000.55"_s;
    f[57] = u"'Monthly'"_s;
    f[59] = u"01/02/2020"_s;
    return u"'N','"_s + payrollNumber + u"',"_s + f.join(u',');
}

// The import counts the file's lines by kind and applies nothing unless that is confirmed;
// then each line is applied or listed with its reason, whole lines of any length, the last
// one without a line feed too.
TEST_P(PayrollWindowsTest, TheImportWindowConfirmsAppliesAndAudits)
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

    const QString confirmation = CPayrollImport::ConfirmationText(2, 0, 0, 0, 1);
    messages.Answer(IDNO);
    ChooseFile(path, u"Payroll Import File"_s);
    view.Click(CPayrollImport::IDC_IMPORT_RUN);
    EXPECT_EQ(messages.Texts().last(), confirmation);
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee]"_s), QStringList{u"0"_s}) << "nothing without the confirmation";

    messages.Answer(IDYES);
    ChooseFile(path, u"Payroll Import File"_s);
    view.Click(CPayrollImport::IDC_IMPORT_RUN);
    EXPECT_EQ(messages.Texts().mid(messages.Texts().size() - 2), (QStringList{confirmation, u"Payroll Import Complete."_s}));
    EXPECT_EQ(Stored(u"SELECT [Surname], [PayrollID] FROM [Employee]"_s), QStringList{u"Smith|P3"_s});
    const QString report = view.GetReportText();
    EXPECT_TRUE(report.startsWith(u"#T#Kestro Test Ltd\n#T#Payroll Import Audit\n\n#E#Report Date: 01/06/2024\n"_s))
        << report.toStdString();
    EXPECT_TRUE(report.contains(u"#L#~1|Invalid data format|\n#L#~2|Invalid data line - not enough data|\n"_s))
        << report.toStdString();
    EXPECT_TRUE(report.contains(u"#L#~1|~0|~0|~0|\n"_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"Employees Imported:|1|"_s)) << report.toStdString();
    EXPECT_EQ(view.GetDocumentTitle(), u"Payroll Import"_s);
}

} // namespace

KESTRO_ALL_BACKENDS(PayrollWindowsTest);
