#include "pay/PayrollExportView.h"

#include "lookups/SystemParameters.h"
#include "pay/tests/PayTestFixture.h"
#include "reportengine/ExportFileDialog.h"
#include "reportengine/ReportHost.h"

#include <QFile>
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
    Exec(u"INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES ('Staff', 'N', '[Employee].[Surname]', 1)"_s);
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

} // namespace

KESTRO_ALL_BACKENDS(PayrollWindowsTest);
