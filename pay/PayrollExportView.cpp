/*
 * Lets the user choose a profile, a text qualifier and which employees to take, writes their
 * payroll lines to a chosen file and then previews an audit report of the run. A click on Export
 * first checks access and reads the form into the view's members, then hands those choices to a
 * CPayrollExportRun. The run's counts, frequency and refusals are copied back into the view,
 * because the run is gone by the time the report is written. The report is drawn from those
 * members alone, so it is previewed only after a run that succeeded.
 */
#include "PayrollExportView.h"

#include "framework/AppDatabase.h"
#include "framework/RecordExchange.h"
#include "framework/StatusProgress.h"
#include "lookups/SystemParameters.h"
#include "pay/PayLogging.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ExportFileDialog.h"
#include "session/HiddenColumnRule.h"
#include "session/ProfileSet.h"
#include "session/SalaryColumns.h"
#include "session/Session.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

// Both the text shown in the list and the value Qualifier() compares with, so the two cannot drift
// apart.
const QString kExportQualifierNone = u"None"_s;

} // namespace

// Returns an empty string when payroll is not in use, access is refused, the form does not
// validate or the user cancels; callers need only test for empty.
QString ChoosePayrollFile(CReportView& view, bool import)
{
    if (!GetSystemParameters().m_PayrollInUse) {
        AfxMessageBox(kPayrollNotInUseMessage, MB_OK);
        return {};
    }
    if (!Session().May("PayrollInterface")) {
        AfxMessageBox(kNoAccessMessage, MB_OK | MB_ICONEXCLAMATION);
        return {};
    }
    // Besides validating, this fills the members that RunExport() reads later. No message is added
    // here, since CPayrollExport's exchange shows its own when no profile is chosen.
    if (!view.UpdateData(true))
        return {};
    CExportFileDialog dialog(import, u"CSV"_s, u"*.csv"_s, import ? OFN_HIDEREADONLY : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                             u"Comma-delimited Text (*.csv)|*.csv|"_s, &view);
    dialog.SetTitle(import ? u"Payroll Import File"_s : u"Payroll Export File"_s);
    for (const int id : {int(CExportFileDialog::IDC_COLUMN_TITLES), int(CExportFileDialog::IDC_CRITERIA)})
        if (QWidget* box = dialog.GetDlgItem(id))
            box->setVisible(false);
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : QString();
}

// The old title is read in the initialiser list, before the body sets the new one; the destructor
// puts it back on every way out of the scope. The view must outlive this object.
PayrollReportTitle::PayrollReportTitle(CBaseView& view, const QString& title) : m_view(view), m_title(view.GetDocumentTitle())
{
    m_view.SetReportTitle(title);
}

PayrollReportTitle::~PayrollReportTitle()
{
    m_view.SetReportTitle(m_title);
}

CPayrollExport::CPayrollExport(QWidget* parent) : CReportView({IDD, u"Payroll Export"_s}, parent)
{
    // The order of the two radio buttons matters: DDX_Radio stores the position within the group,
    // so All gives 0 and Changes gives 1, the values RunExport() and WriteReport() test.
    AddControls({
        {-1, ControlKind::Static, u"&Profile:"_s},
        {IDC_PROFILE, ControlKind::ComboList},
        {-1, ControlKind::Static, u"Text &Qualifier:"_s},
        {IDC_QUALIFIER, ControlKind::ComboList},
        GroupControl(u"Employees:"_s),
        {IDC_MODE_ALL, ControlKind::Radio, u"&All"_s, ControlOptions{.group = true}},
        {IDC_MODE_CHANGES, ControlKind::Radio, u"Cha&nges"_s},
        {IDC_FUTURE_STARTERS, ControlKind::Check, u"&Include Future Starters"_s},
        {IDC_EXPORT_RUN, ControlKind::DefButton, u"&Export"_s},
        {IDC_CLOSE, ControlKind::Button, u"C&lose"_s},
    });
}

void CPayrollExport::InitialiseForm()
{
    if (auto* profiles = Item<QComboBox>(IDC_PROFILE)) {
        profiles->clear();
        RunQuery(u"SELECT [Name] FROM [v-ProfileHeader] ORDER BY [Name]"_s, {},
                 [profiles](const CReportRow& q) { profiles->addItem(q.Text(0)); });
        // With no profiles nothing is selected, the profile text stays empty and DoDataExchange()
        // refuses the export.
        profiles->setCurrentIndex(profiles->count() > 0 ? 0 : -1);
    }
    if (auto* qualifier = Item<QComboBox>(IDC_QUALIFIER)) {
        qualifier->clear();
        qualifier->addItems({u"\""_s, u"'"_s, kExportQualifierNone});
        // Index 2 is the None entry added just above; reordering the list changes the default.
        qualifier->setCurrentIndex(2);
    }
}

QString CPayrollExport::Qualifier() const
{
    const auto* combo = Item<QComboBox>(IDC_QUALIFIER);
    const QString text = combo ? combo->currentText() : QString();
    return text == kExportQualifierNone ? QString() : text;
}

void CPayrollExport::DoDataExchange(CDataExchange* pDX)
{
    CReportView::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_PROFILE, m_strProfile);
    DDX_Radio(pDX, IDC_MODE_ALL, m_nMode);
    DDX_Check(pDX, IDC_FUTURE_STARTERS, m_bFutureStarters);
    // Tested only when the controls are read into the members, so filling the form while no
    // profile is set raises no message.
    if (pDX->m_bSaveAndValidate && m_strProfile.isEmpty()) {
        pDX->PrepareCtrl(IDC_PROFILE);
        AfxMessageBox(kPayrollNoProfileMessage, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

bool CPayrollExport::OnCommand(int id, int code)
{
    if (id == IDC_EXPORT_RUN && code == BN_CLICKED) {
        OnExport();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

void CPayrollExport::OnExport()
{
    const QString path = ChoosePayrollFile(*this, false);
    if (!path.isEmpty() && RunExport(path))
        OnFilePrintPreview();
}

// Builds the closing message. With 13 refusals it lists the first ten, then "... and 3 more
// employees not exported."
QString CPayrollExport::CompletionText(int exported, const QStringList& notExported)
{
    QString text = u"Payroll Export Complete."_s;
    if (exported == 0)
        text += u"\n\nNo employee was exported."_s;
    if (notExported.isEmpty())
        return text;
    // The first reasons in the message; every one of them in the audit report.
    constexpr qsizetype kShown = 10;
    text += u"\n\n"_s + notExported.mid(0, kShown).join(u'\n');
    if (notExported.size() > kShown)
        text += u"\n... and %1 more employees not exported."_s.arg(notExported.size() - kShown);
    return text + u"\n\nThe audit report lists each employee not exported."_s;
}

bool CPayrollExport::RunExport(const QString& path)
{
    // Cleared before any step can fail, so a failed run does not leave an earlier run's counts and
    // refusals behind.
    m_nNew = m_nUpdated = m_nLeft = m_nDeleted = 0;
    m_refused.clear();
    CDatabase* db = CAppDatabase::Get(false);
    if (!db)
        return false;
    CWaitCursor wait;
    // These values are matched to PayrollExportOptions by position, so they must follow the order
    // of its fields. The optional ones after them are set by name.
    PayrollExportOptions options{m_strProfile,           Qualifier(), m_nMode == 1,
                                 m_bFutureStarters != 0, Today(),     Session().AccessFilter()};
    options.salaryHidden = SalaryHidden();
    options.columnHidden = SignedOnHidesColumn;
    CStatusProgress* status = CStatusProgress::Get();
    // A call with done at 0 opens the bar with the total as its range; later calls only move it.
    options.progress = [status](int done, int total) {
        if (!status)
            return;
        if (done == 0)
            status->BeginProgress(0, total, u"Payroll Export"_s);
        else
            status->SetPos(done);
    };
    CPayrollExportRun run(*db, std::move(options));
    // Reserving comes first, so a second run to the same path is refused before it plans anything.
    // Each later step runs only if the one before succeeded, and `done` keeps the first failure's
    // text for the message below.
    CResult done = run.Reserve(path);
    // Told before this run replaces the file the last one may have sent.
    if (done && !run.UnfinishedText().isEmpty())
        AfxMessageBox(run.UnfinishedText(), MB_OK | MB_ICONEXCLAMATION);
    if (done)
        done = run.Plan();
    if (done)
        done = run.Write(path);
    // Reached after failure as well as success, so the bar is closed before either message
    // appears.
    if (status)
        status->EndProgress();
    if (!done) {
        AfxMessageBox(done.Text(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_nNew = run.NewCount();
    m_nUpdated = run.UpdatedCount();
    m_nLeft = run.LeftCount();
    m_nDeleted = run.DeletedCount();
    m_strFrequency = run.Frequency();
    m_refused = run.Refused();
    qCInfo(lcPay).noquote() << "Payroll export of profile" << m_strProfile << "wrote" << run.Lines().size() << "lines.";
    AfxMessageBox(CompletionText(m_nNew + m_nUpdated + m_nLeft + m_nDeleted, m_refused), MB_OK);
    return true;
}

void CPayrollExport::WriteReport(CReportTable& table)
{
    // The object needs a name: a temporary would restore the old title at the end of this
    // statement, before the report is written.
    PayrollReportTitle title(*this, u"Payroll Export Audit - %1 Records"_s.arg(m_nMode == 0 ? u"All"_s : u"Changed"_s));
    table.Echo(u"Profile: "_s + m_strProfile);
    table.Echo(u"Payment Frequency: "_s + m_strFrequency);
    table.Echo(u"Report Date: "_s + Today().toString(u"dd/MM/yyyy"_s));
    if (m_bFutureStarters)
        table.Echo(u"Including Future Starters"_s);
    // Two blank lines stand between the criteria and the counts' heading.
    table.Begin();
    table.Blank();
    table.ChangeHeading(u"New Employees         ,Updated Employees     ,Employees Left        ,Deleted Employees     ,"_s);
    table.Row(
        {ReportCell::Right(m_nNew), ReportCell::Right(m_nUpdated), ReportCell::Right(m_nLeft), ReportCell::Right(m_nDeleted)});
    table.Blank();
    // Employees who left or were deleted count as exported too, since each has a line in the file;
    // this is the same sum that CompletionText() is given.
    table.Pairs({u"Employees Exported:"_s, QString::number(m_nNew + m_nUpdated + m_nLeft + m_nDeleted), QString(), QString()});
    if (!m_refused.isEmpty()) {
        table.Blank();
        table.Section(u"Not exported:"_s);
        // Every refusal is listed here, where the closing message stops at ten.
        for (const QString& line : m_refused)
            table.Row({line});
    }
}
