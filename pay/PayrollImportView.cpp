#include "PayrollImportView.h"

#include "framework/AppDatabase.h"
#include "framework/StatusProgress.h"
#include "lookups/SystemParameters.h"
#include "pay/PayLogging.h"
#include "pay/PayrollExportView.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ExportFileDialog.h"
#include "reportengine/ReportCriteria.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kImportQualifierNone = u"None"_s;
const QString kCannotOpenImport = u"Cannot open import source file."_s;

// Every line of the file, whole whatever its length, without its line end; a last line
// without a line feed counts too.
bool ReadImportLines(const QString& path, QStringList& lines, qint64* size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *size = file.size();
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << QString::fromUtf8(line);
    }
    return true;
}

} // namespace

CPayrollImport::CPayrollImport(QWidget* parent) : CReportView({IDD, u"Payroll Import"_s}, parent)
{
    AddControls({
        GroupControl(QString()),
        {-1, ControlKind::Static,
         u"Select Import to import data from your payroll system into Kestro Personnel.\n\nThe text qualifier identifies the "
         "character surrounding any text in the CSV file."_s},
        GroupControl(QString()),
        {-1, ControlKind::Static, u"Text &Qualifier:"_s},
        {IDC_QUALIFIER, ControlKind::ComboList},
        {IDC_IMPORT_RUN, ControlKind::DefButton, u"&Import"_s},
        {IDC_CLOSE, ControlKind::Button, u"C&lose"_s},
    });
    // The explanation wraps instead of widening the window to its length.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->text().startsWith(u"Select Import"_s))
            label->setWordWrap(true);
}

void CPayrollImport::InitialiseForm()
{
    if (auto* qualifier = Item<QComboBox>(IDC_QUALIFIER)) {
        qualifier->clear();
        qualifier->addItems({u"'"_s, u"\""_s, kImportQualifierNone});
        qualifier->setCurrentIndex(2);
    }
}

QString CPayrollImport::Qualifier() const
{
    const auto* combo = Item<QComboBox>(IDC_QUALIFIER);
    const QString text = combo ? combo->currentText() : QString();
    return text == kImportQualifierNone ? QString() : text;
}

bool CPayrollImport::OnCommand(int id, int code)
{
    if (id == IDC_IMPORT_RUN && code == BN_CLICKED) {
        OnImport();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

QString CPayrollImport::ConfirmationText(int newCount, int updated, int left, int deleted, int unreadable)
{
    QString text = u"The import file holds %1 new, %2 updated, %3 leaving and %4 deleted employees."_s.arg(newCount)
                       .arg(updated)
                       .arg(left)
                       .arg(deleted);
    if (unreadable > 0)
        text += u"\n%1 lines cannot be read and will be listed in the audit."_s.arg(unreadable);
    return text + u"\n\nDo you wish to import them?"_s;
}

void CPayrollImport::OnImport()
{
    if (!GetSystemParameters().m_PayrollInUse) {
        AfxMessageBox(kPayrollNotInUseMessage, MB_OK);
        return;
    }
    // Checked here as well as on the menu: a window may have opened before the profile changed.
    if (!Session().May(&CProfileSet::m_PayrollInterface)) {
        AfxMessageBox(kNoAccessMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!UpdateData(true))
        return;
    CExportFileDialog dialog(true, u"CSV"_s, u"*.csv"_s, OFN_HIDEREADONLY, u"Comma-delimited Text (*.csv)|*.csv|"_s, this);
    dialog.SetTitle(u"Payroll Import File"_s);
    for (const int id : {int(CExportFileDialog::IDC_COLUMN_TITLES), int(CExportFileDialog::IDC_CRITERIA)})
        if (QWidget* box = dialog.GetDlgItem(id))
            box->setVisible(false);
    if (dialog.DoModal() != IDOK)
        return;
    if (RunImport(dialog.GetPathName()))
        OnFilePrintPreview();
}

bool CPayrollImport::RunImport(const QString& path)
{
    CDatabase* db = CAppDatabase::Get(false);
    if (!db)
        return false;
    const QFileInfo info(path);
    if (!info.exists()) {
        AfxMessageBox(kCannotOpenImport, MB_OK);
        return false;
    }
    if (info.size() == 0) {
        AfxMessageBox(u"The import file does not contain any data."_s, MB_OK);
        return false;
    }
    QStringList lines;
    qint64 size = 0;
    if (!ReadImportLines(path, lines, &size)) {
        AfxMessageBox(kCannotOpenImport, MB_OK);
        return false;
    }
    const QString qualifier = Qualifier();

    // What the file would do, asked before anything is changed.
    int counts[4] = {0, 0, 0, 0};
    int unreadable = 0;
    for (const QString& line : lines) {
        const PayrollImportLine head = ParsePayrollImportLine(line, qualifier);
        if (head.code != kImportApplied)
            ++unreadable;
        else
            ++counts[QByteArrayView("NULD").indexOf(head.identifier)];
    }
    if (AfxMessageBox(ConfirmationText(counts[0], counts[1], counts[2], counts[3], unreadable), MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return false;

    CWaitCursor wait;
    m_run = std::make_unique<CPayrollImportRun>(*db);
    CStatusProgress* progress = CStatusProgress::Get();
    if (progress)
        progress->BeginProgress(0, 100, u"Payroll Import"_s);
    qint64 read = 0;
    for (const QString& line : lines) {
        read += line.toUtf8().size() + 1;
        const PayrollImportLine head = m_run->ReadLine(line, qualifier);
        switch (head.code == kImportApplied ? head.identifier : 0) {
        case 'N':
            m_run->ImportNewEmployee(head.rest, head.payrollNumber, qualifier);
            break;
        case 'U':
            m_run->ImportUpdatedEmployee(head.rest, head.payrollNumber, qualifier);
            break;
        case 'L':
            m_run->ImportLeaver(head.rest, head.payrollNumber, qualifier);
            break;
        case 'D':
            m_run->ImportDeletedEmployee(head.payrollNumber);
            break;
        default:
            break;
        }
        if (progress)
            progress->SetPos(int(std::min<qint64>(100, read * 100 / std::max<qint64>(1, size))));
    }
    if (progress)
        progress->EndProgress();
    qCInfo(lcPay).noquote() << "Payroll import of" << lines.size() << "lines applied" << m_run->ImportedCount();
    AfxMessageBox(u"Payroll Import Complete."_s, MB_OK);
    return true;
}

void CPayrollImport::WriteReport(CReportTable& table)
{
    PayrollReportTitle title(*this, u"Payroll Import Audit"_s);
    table.Echo(u"Report Date: "_s + Today().toString(u"dd/MM/yyyy"_s));
    const QString counts = ReportCell::Captions(
        {{u"New Employees"_s, 22}, {u"Updated Employees"_s, 22}, {u"Employees Left"_s, 22}, {u"Deleted Employees"_s, 22}});
    const QString failures = ReportCell::Captions({{u"Line"_s, 8}, {u"Reason for Failure"_s, 73}});
    const QString employees = ReportCell::Captions({{u"Employee ID"_s, 11}, {u"Employee Name"_s, 37}});
    const std::vector<int> none;
    const std::vector<int>& results = m_run ? m_run->Results() : none;
    const bool anyFailure = std::any_of(results.begin(), results.end(), [](int r) { return r != kImportApplied; });
    table.Heading(anyFailure ? failures : counts);
    table.Begin();
    if (anyFailure) {
        for (size_t i = 0; i < results.size(); ++i)
            if (results[i] != kImportApplied)
                table.Row({ReportCell::Right(qint64(i + 1)), PayrollImportCodeText(results[i])});
        table.Blank();
        table.ChangeHeading(counts);
    }
    if (!m_run)
        return;
    table.Row({ReportCell::Right(m_run->NewCount()), ReportCell::Right(m_run->UpdatedCount()),
               ReportCell::Right(m_run->LeftCount()), ReportCell::Right(m_run->DeletedCount())});
    table.Blank();
    table.Bold({u"Employees Imported:"_s, QString::number(m_run->ImportedCount()), QString(), QString()});
    const auto list = [&](const QStringList& entries, const QString& what) {
        if (entries.isEmpty())
            return;
        table.Blank();
        table.Section(u"Employees:"_s);
        table.ChangeHeading(employees);
        for (const QString& entry : entries)
            table.Row({entry.section(u'|', 0, 0), entry.section(u'|', 1, -2)});
        table.Blank();
        table.Row({u"^"_s + what});
    };
    list(m_run->LeaversReportedTo(), u"have been marked as leavers but other employees still report to them."_s);
    list(m_run->DeletedReportedTo(), u"have been deleted but other employees still report to them."_s);
    if (!m_run->LeaversReportedTo().isEmpty() || !m_run->DeletedReportedTo().isEmpty()) {
        table.Blank();
        table.Bold({u"^Please run the Global 'Reports To' Update to rectify this."_s});
    }
}
