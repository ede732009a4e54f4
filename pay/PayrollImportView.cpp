#include "PayrollImportView.h"

#include "framework/AppDatabase.h"
#include "framework/StatusProgress.h"
#include "pay/PayLogging.h"
#include "pay/PayrollExportView.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportCriteria.h"
#include "session/ProfileSet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kImportQualifierNone = u"None"_s;
const QString kCannotOpenImport = u"Cannot open import source file."_s;

} // namespace

const QString CPayrollImport::kSalaryHiddenMessage =
    u"Your access profile hides salary amounts, and every new, updated or leaving employee in this file carries a pay "
    "amount, so the file cannot be imported. Nothing has been changed."_s;

QString CPayrollImport::HiddenColumnMessage(const QString& column)
{
    return u"Your access profile hides %1, and every new, updated or leaving employee in this file carries it, so the file "
           "cannot be imported. Nothing has been changed."_s.arg(column);
}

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

void CPayrollImport::OnImport()
{
    const QString path = ChoosePayrollFile(*this, true);
    if (!path.isEmpty() && RunImport(path))
        OnFilePrintPreview();
}

namespace {

// Opens the import file through the gate; false, with the reason shown, when it cannot be read.
bool OpenImportFile(CPayrollImportFile& file)
{
    switch (file.Open()) {
    case ChosenFileRead::Read:
        return true;
    case ChosenFileRead::DatabaseFile:
        return false; // the gate has said why
    case ChosenFileRead::NotAFile:
    case ChosenFileRead::TooLarge:
    case ChosenFileRead::Unreadable:
        break;
    }
    AfxMessageBox(kCannotOpenImport, MB_OK);
    return false;
}

} // namespace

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
    const QString qualifier = Qualifier();
    // Every N, U and L line carries a pay amount and writes every column the import takes: a
    // user who may not see salaries, or whose profile hides a page one of those columns
    // belongs to, is told before the run starts, and nothing is changed. The run refuses such
    // lines one by one all the same.
    const PayrollImportRights rights = PayrollImportRights::OfSignedOnUser();
    const QString hiddenColumn = PayrollImportHiddenColumn(rights);
    // The run's starters may need new ids, taken as one block before it writes, and the
    // employees its other lines name are held before it writes, in the order of their ids.
    PayrollImportFileScan scan;
    {
        CPayrollImportFile file(path, qualifier);
        if (!OpenImportFile(file))
            return false;
        scan = ScanPayrollImportFile(file, qualifier);
    }
    if ((rights.salaryHidden || !hiddenColumn.isEmpty()) && scan.writesFields) {
        AfxMessageBox(rights.salaryHidden ? kSalaryHiddenMessage : HiddenColumnMessage(hiddenColumn), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    CPayrollImportFile file(path, qualifier);
    if (!OpenImportFile(file))
        return false;
    auto run = std::make_unique<CPayrollImportRun>(*db, rights);
    // The starters' ids first: on PostgreSQL they are taken before the run's transaction opens.
    run->TakeStarterIds(scan.starters);
    if (const CResult begun = run->Begin(); !begun) {
        AfxMessageBox(begun.Text(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    run->HoldEmployees(scan.heldNumbers);
    bool cancelled = false;
    QString unreadable;
    {
        CWaitCursor wait;
        CStatusProgress* status = CStatusProgress::Get();
        if (status)
            status->BeginProgress(0, 100, u"Payroll Import"_s);
        QProgressDialog progress(u"Importing the payroll file..."_s, u"Cancel"_s, 0, 100, this);
        progress.setObjectName(u"payrollImportProgress"_s);
        progress.setWindowTitle(u"Payroll Import"_s);
        // No other window may write while the run's transaction is open: a write there would
        // join it, and Cancel would undo it too.
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(0);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.setValue(0);
        PayrollImportRecordText record;
        int shown = -1;
        int sinceShown = 0;
        // A run that another user's lock ended as a whole reads no more lines.
        while (!cancelled && !run->Ended() && file.Next(record)) {
            // A text that the rest of the file never closes leaves no line after it to read.
            if (record.neverClosed) {
                unreadable = record.error;
                break;
            }
            run->SetLineNumber(record.line, record.lastLine);
            const PayrollImportLine head = record.error.isEmpty() ? run->ReadLine(record.text, qualifier) : PayrollImportLine{};
            if (!record.error.isEmpty())
                run->RecordUnreadable(u"the "_s + record.error);
            switch (record.error.isEmpty() && head.code == kImportApplied ? head.identifier : 0) {
            case 'N':
                run->ImportNewEmployee(head.rest, head.payrollNumber, qualifier);
                break;
            case 'U':
                run->ImportUpdatedEmployee(head.rest, head.payrollNumber, qualifier);
                break;
            case 'L':
                run->ImportLeaver(head.rest, head.payrollNumber, qualifier);
                break;
            case 'D':
                run->ImportDeletedEmployee(head.payrollNumber);
                break;
            default:
                break;
            }
            const int percent = int(std::min<qint64>(100, file.BytesRead() * 100 / std::max<qint64>(1, file.Size())));
            // The window answers Cancel between lines, without slowing a large file down.
            if (percent != shown || ++sinceShown >= 256) {
                shown = percent;
                sinceShown = 0;
                progress.setValue(percent);
                if (status)
                    status->SetPos(percent);
                QCoreApplication::processEvents();
            }
            cancelled = progress.wasCanceled();
        }
        if (status)
            status->EndProgress();
    }
    if (!unreadable.isEmpty()) {
        run->Cancel();
        AfxMessageBox(u"The payroll import file cannot be read, and nothing has been changed:\nthe "_s + unreadable,
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (cancelled) {
        run->Cancel();
        AfxMessageBox(u"The payroll import was cancelled. Nothing has been changed."_s, MB_OK);
        return false;
    }
    if (const CResult committed = run->Commit(); !committed) {
        AfxMessageBox(u"The payroll import could not be saved, and nothing has been changed:\n"_s + committed.Text(),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_run = std::move(run);
    const int lines = int(m_run->Results().size());
    const int imported = m_run->ImportedCount();
    qCInfo(lcPay).noquote() << "Payroll import of" << lines << "lines applied" << imported;
    // The run is over either way; a line refused is not said to be done.
    if (imported == lines)
        AfxMessageBox(u"Payroll Import Complete."_s, MB_OK);
    else
        AfxMessageBox(
            u"Payroll Import Complete.\n\nEmployees Imported: %1\nLines not applied: %2 (the audit report gives the reason for "
            "each)"_s.arg(imported)
                .arg(lines - imported),
            MB_OK | MB_ICONEXCLAMATION);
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
    // Two blank lines stand between the report date and the first table.
    table.Begin();
    table.Blank();
    if (anyFailure) {
        table.ChangeHeading(failures);
        for (size_t i = 0; i < results.size(); ++i) {
            if (results[i] == kImportApplied)
                continue;
            const QString& detail = m_run->Details().at(qsizetype(i));
            table.Row({ReportCell::Right(qint64(m_run->LineNumbers()[i])),
                       PayrollImportCodeText(results[i]) + (detail.isEmpty() ? QString() : u": "_s + detail)});
        }
        table.Blank();
        table.Blank();
    }
    table.ChangeHeading(counts);
    if (!m_run)
        return;
    table.Row({ReportCell::Right(m_run->NewCount()), ReportCell::Right(m_run->UpdatedCount()),
               ReportCell::Right(m_run->LeftCount()), ReportCell::Right(m_run->DeletedCount())});
    table.Blank();
    table.Pairs({u"Employees Imported:"_s, QString::number(m_run->ImportedCount()), QString(), QString()});
    const auto list = [&](const QStringList& entries, const QString& what) {
        if (entries.isEmpty())
            return;
        table.Blank();
        table.Section(u"Employees:"_s);
        table.Blank();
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
