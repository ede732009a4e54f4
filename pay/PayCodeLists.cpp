/*
 * Maintains the salary bands, salary grades and shifts: a list for each, and a dialog that edits
 * one row. A list's spec carries an editor callback, which passes the list's set and the mode
 * through RunRecordDialog to the matching dialog. TransferRecord moves the values from set to
 * members to controls on load and back the same way on save, and returns false to refuse. The code
 * here only fills the set's fields and does not itself write the row to the database. Saving a
 * band also reads the jobs and their pay, so that new limits cannot leave an employee outside
 * them.
 */
#include "PayCodeLists.h"

#include "pay/PayCodeSets.h"
#include "pay/SalarySet.h"

#include "framework/CurrencyEdit.h"
#include "framework/JobSet.h"
#include "framework/ListColumns.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "lookups/CodeLists.h"
#include "lookups/TabSets.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <cmath>

namespace {

// Gives a factory rather than a widget, because the control list is written before the edit's
// parent is known; each call makes a new edit under that parent.
CControlSpec::Factory CurrencyEdit()
{
    return [](QWidget* parent) { return new CCurrencyEdit(parent); };
}

// Save carries IDOK, the one result RunRecordDialog takes as success. The three dialogs add these
// after their own fields, so the buttons come last.
std::vector<CControlSpec> SaveCancelButtons()
{
    return {{IDOK, ControlKind::DefButton, QStringLiteral("&Save")}, {IDCANCEL, ControlKind::Button, QStringLiteral("&Cancel")}};
}

// Runs one record dialog over the caller's set. If the set is not a CBaseSet the cast gives null,
// and the dialog's TransferRecord then returns false without touching anything.
template <typename Dialog>
bool RunRecordDialog(CRecordset* set, ERecordMode mode, QWidget* parent)
{
    Dialog dialog(parent);
    // The mode and the set have to be in place before DoModal, since the dialog works from both
    // while it is open.
    dialog.m_mode = mode;
    dialog.m_pSet = dynamic_cast<CBaseSet*>(set);
    // A new row starts in use.
    if (mode == ERecordMode::Add)
        dialog.m_bInUse = true;
    return dialog.DoModal() == IDOK;
}

} // namespace

// Two tables can name a band, jobs and vacancies, so there are two checks, and both give the same
// message.
const RecordListSpec<CSalaryBandSet>& SalaryBandListSpec()
{
    using Set = CSalaryBandSet;
    static const QString inUse = QStringLiteral("This salary band is in use. Cannot delete.");
    // Built on the first call and kept until the program ends, so the list window and the code
    // list declaration read the same object through the returned reference.
    static const RecordListSpec<Set> spec = ListOnColumns<Set>(
        {
            .command = 32898,
            .title = QStringLiteral("Salary Band Maintenance"),
            .helpId = CSalaryBandMaintPage::IDD,
            .sortOrder = QStringLiteral("[salaryband]"),
            .editor = [](Set& set, ERecordMode mode,
                         QWidget* parent) { return RunRecordDialog<CSalaryBandMaintPage>(&set, mode, parent); },
            .inUseChecks = {{QStringLiteral("SELECT [SalaryBand] FROM [e-jobs] WHERE [e-jobs].SalaryBand = ?"), inUse},
                            {QStringLiteral("SELECT [SalaryBand] FROM [Vacancy] WHERE [SalaryBand] = ?"), inUse}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this salary band ?"),
        },
        {
            Column(QStringLiteral("Band"), 13, TextColumn(&Set::m_salaryband)).Key(QStringLiteral("SalaryBand")),
            Column(QStringLiteral("Description"), 24, TextColumn(&Set::m_description)),
        },
        QStringLiteral("[v-salaryband]"));
    return spec;
}

const RecordListSpec<CSalaryGradeSet>& SalaryGradeListSpec()
{
    using Set = CSalaryGradeSet;
    static const RecordListSpec<Set> spec = ListOnColumns<Set>(
        {
            .command = 32899,
            .title = QStringLiteral("Salary Grade Maintenance"),
            .helpId = CSalaryGradeMaintPage::IDD,
            .sortOrder = QStringLiteral("[GradeCode]"),
            .editor = [](Set& set, ERecordMode mode,
                         QWidget* parent) { return RunRecordDialog<CSalaryGradeMaintPage>(&set, mode, parent); },
            // Any pay row, current or past, keeps its grade.
            .inUseChecks = {{QStringLiteral("SELECT [GradeCode] FROM [e-payhist] WHERE [e-payhist].GradeCode = ?"),
                             QStringLiteral("This salary grade is in use. Cannot delete.")}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this salary grade ?"),
        },
        {
            Column(QStringLiteral("Salary Grade"), 15, TextColumn(&Set::m_GradeCode)).Key(QStringLiteral("GradeCode")),
            Column(QStringLiteral("Description"), 22, TextColumn(&Set::m_Description)),
        },
        QStringLiteral("[v-salarygrade]"));
    return spec;
}

// The In Use flag has a column here, which the band and grade specs do not give it.
const RecordListSpec<CShiftSet>& ShiftListSpec()
{
    using Set = CShiftSet;
    static const RecordListSpec<Set> spec = ListOnColumns<Set>(
        {
            .command = 32895,
            .title = QStringLiteral("Shift Maintenance"),
            .helpId = CShiftMaintPage::IDD,
            .sortOrder = QStringLiteral("[ShiftCode]"),
            .editor = [](Set& set, ERecordMode mode,
                         QWidget* parent) { return RunRecordDialog<CShiftMaintPage>(&set, mode, parent); },
            .inUseChecks = {{QStringLiteral("SELECT [Shift] FROM [e-jobs] WHERE [e-jobs].Shift = ?"),
                             QStringLiteral("This shift is in use. Cannot delete.")}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this shift ?"),
        },
        {
            Column(QStringLiteral("Shift"), 31, TextColumn(&Set::m_ShiftCode)).Key(QStringLiteral("ShiftCode")),
            Column(QStringLiteral("In Use"), 0, YesNoColumn(&Set::m_InUse)),
        },
        QStringLiteral("[v-shift]"));
    return spec;
}

// Looks up the pay for each job in turn and stops at the first one outside the limits, so the cost
// grows with the number of jobs on the band.
bool BandLimitsInvalidateEmployee(const QString& band, double lower, double upper)
{
    CJobSet jobs;
    // Fills the ? in the filter below, so it must be set before the set is opened.
    jobs.m_params = {band};
    if (!CBaseSet::OpenSet(
            QStringLiteral("[e-jobs] WHERE [e-jobs].SalaryBand = ? ORDER BY [e-jobs].[empid], [e-jobs].[datefrom]"), &jobs,
            CRecordset::snapshot, CRecordset::readOnly))
        return false;
    for (; !jobs.IsEOF(); jobs.MoveNext()) {
        // A new set for each job, so no pay is carried over from the job before.
        CSalarySet pay;
        const double amount = CSalarySet::OpenPayForPeriod(&pay, &jobs) ? pay.m_pay : 0.0;
        // Both limits are themselves allowed. With 20000 to 30000, a pay of 30000 passes and
        // 30000.01 does not; a job without pay counts as 0 and fails, though it would pass if the
        // lower limit were 0.
        if (amount < lower || amount > upper)
            return true;
    }
    return false;
}

// ---- bands ------------------------------------------------------------------------

CSalaryBandMaintPage::CSalaryBandMaintPage(QWidget* parent) : CBaseDialog(parent)
{
    setWindowTitle(QStringLiteral("Salary Band Maintenance"));
    // The limit of 50 characters appears again in DoDataExchange; change the two together.
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("Salary &Band:")},
        {IDC_BAND, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, QStringLiteral("&Description:")},
        {IDC_DESCRIPTION, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, QStringLiteral("&Lower Limit:")},
        {IDC_LOWER, ControlKind::Custom, QString(), {}, CurrencyEdit()},
        {-1, ControlKind::Static, QStringLiteral("&Upper Limit:")},
        {IDC_UPPER, ControlKind::Custom, QString(), {}, CurrencyEdit()},
        {IDC_IN_USE_BOX, ControlKind::Check, QStringLiteral("&In Use")},
    });
    AddControls(SaveCancelButtons());
}

void CSalaryBandMaintPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_BAND, m_strBand);
    DDV_MaxChars(pDX, m_strBand, 50);
    // Comes after DDX_Text so that on saving it judges the text just read from the control, not
    // the earlier value of the member.
    CheckCode(pDX, IDC_BAND, m_strBand, QStringLiteral("Salary Band must be entered."));
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDesc);
    DDV_MaxChars(pDX, m_strDesc, 50);
    DDX_CurrencyEdit(pDX, IDC_LOWER, m_dLower);
    DDX_CurrencyEdit(pDX, IDC_UPPER, m_dUpper);
    DDX_CheckBox(pDX, IDC_IN_USE_BOX, 0, m_bInUse);
}

// Loads the dialog from the set or saves it back. A save passes three gates in turn: the field
// checks, the order of the limits, and the pay of the employees already on the band.
bool CSalaryBandMaintPage::TransferRecord(bool bSave)
{
    auto* set = dynamic_cast<CSalaryBandSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        m_strBand = set->m_salaryband;
        m_strDesc = set->m_description;
        m_dLower = set->m_lowersalarylimit;
        m_dUpper = set->m_uppersalarylimit;
        m_bInUse = set->m_inuse;
        // Shows the members in the controls, so it has to follow the assignments above.
        UpdateData(false);
        return true;
    }
    // A failed field check returns before any of the set's fields is assigned.
    if (!UpdateData(true))
        return false;
    set->m_salaryband = m_strBand;
    set->m_description = m_strDesc;
    set->m_lowersalarylimit = m_dLower;
    set->m_uppersalarylimit = m_dUpper;
    set->m_inuse = m_bInUse;
    // Equal limits are accepted: 30000 to 30000 is a band of a single amount, while 30001 to 30000
    // is refused.
    if (m_dLower > m_dUpper) {
        AfxMessageBox(kBandLimitsMessage, MB_OK);
        return false;
    }
    // Must follow the order check: with the lower limit above the upper one, no amount could fit,
    // and any job on the band would bring up this message instead of the one about the limits.
    if (BandLimitsInvalidateEmployee(m_strBand, m_dLower, m_dUpper)) {
        AfxMessageBox(kBandInvalidatesMessage, MB_OK);
        return false;
    }
    return true;
}

// Jobs and vacancies store the band's code, so a changed code would leave them naming a band that
// is gone.
void CSalaryBandMaintPage::LockKeyFields()
{
    LockCode(*this, IDC_BAND, IDC_DESCRIPTION);
}

// ---- grades -----------------------------------------------------------------------

CSalaryGradeMaintPage::CSalaryGradeMaintPage(QWidget* parent) : CBaseDialog(parent)
{
    setWindowTitle(QStringLiteral("Salary Grade Maintenance"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Grade Code:")},
        {IDC_GRADE, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, QStringLiteral("&Description:")},
        {IDC_DESCRIPTION, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, QStringLiteral("Sa&lary:")},
        {IDC_SALARY, ControlKind::Custom, QString(), {}, CurrencyEdit()},
        {-1, ControlKind::Static, QStringLiteral("&Pay Period:")},
        {IDC_PAY_PERIOD,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // Kept because LoadData fills this combo later and uses the pointer without a null
             // test; the control must exist by then.
             m_pPeriod = new CLookupCombo(p);
             return m_pPeriod;
         }},
        {IDC_IN_USE_BOX, ControlKind::Check, QStringLiteral("&In Use")},
    });
    AddControls(SaveCancelButtons());
}

// Starts from an empty combo, so a second call does not build on the entries of the first. The
// table and sort order are given to the set before the fill that reads it.
void CSalaryGradeMaintPage::LoadData()
{
    CTabSet periods;
    periods.m_strTable = QStringLiteral("[v-period]");
    periods.m_strSort = QStringLiteral("[keyfield]");
    m_pPeriod->clear();
    m_pPeriod->FillFromColumn(&periods, &periods.m_keyfield, 0, QStringLiteral("[v-period]"), false, true);
}

void CSalaryGradeMaintPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_GRADE, m_strGrade);
    DDV_MaxChars(pDX, m_strGrade, 50);
    CheckCode(pDX, IDC_GRADE, m_strGrade, QStringLiteral("Salary Grade must be entered."));
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDesc);
    DDV_MaxChars(pDX, m_strDesc, 50);
    DDX_CurrencyEdit(pDX, IDC_SALARY, m_dSalary);
    // The period is exchanged as text, not as a position in the list, so a stored grade does not
    // depend on the order of [v-period].
    DDX_CBString(pDX, IDC_PAY_PERIOD, m_strPayPeriod);
    DDX_CheckBox(pDX, IDC_IN_USE_BOX, 0, m_bInUse);
}

bool CSalaryGradeMaintPage::TransferRecord(bool bSave)
{
    auto* set = dynamic_cast<CSalaryGradeSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        m_strGrade = set->m_GradeCode;
        m_bInUse = set->m_InUse;
        m_strDesc = set->m_Description;
        m_dSalary = set->m_SalaryAmount;
        // Keeps the salary as it was before editing, for the comparison on saving. The margin of
        // 0.001 ignores rounding noise but catches a cent: 2500.00 to 2500.01 brings up the
        // message, 2500.00 typed again does not.
        m_dLoadedSalary = m_dSalary;
        m_strPayPeriod = set->m_PayPeriod;
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    set->m_GradeCode = m_strGrade;
    set->m_InUse = m_bInUse;
    set->m_Description = m_strDesc;
    set->m_SalaryAmount = m_dSalary;
    set->m_PayPeriod = m_strPayPeriod;
    // The employees on the grade keep their pay until the pay change by grade runs.
    if (m_mode == ERecordMode::Update && std::fabs(m_dSalary - m_dLoadedSalary) > 0.001)
        AfxMessageBox(kGradeSalaryChangedMessage, MB_OK);
    // The message only informs and the save still succeeds. A new grade never brings it up, as the
    // test asks for Update mode.
    return true;
}

// Pay history rows store the grade code, so it has to stay as it is once the grade exists.
void CSalaryGradeMaintPage::LockKeyFields()
{
    LockCode(*this, IDC_GRADE, IDC_DESCRIPTION);
}

// ---- shifts -----------------------------------------------------------------------

CShiftMaintPage::CShiftMaintPage(QWidget* parent) : CBaseDialog(parent)
{
    setWindowTitle(QStringLiteral("Shift Maintenance"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Description:")},
        {IDC_DESCRIPTION, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {IDC_IN_USE_BOX, ControlKind::Check, QStringLiteral("&In Use")},
    });
    AddControls(SaveCancelButtons());
}

void CShiftMaintPage::DoDataExchange(CDataExchange* pDX)
{
    // The control called description holds the shift's key, which is why it gets the check for an
    // empty code.
    DDX_Text(pDX, IDC_DESCRIPTION, m_strShift);
    DDV_MaxChars(pDX, m_strShift, 50);
    CheckCode(pDX, IDC_DESCRIPTION, m_strShift, QStringLiteral("Shift description must be entered."));
    DDX_CheckBox(pDX, IDC_IN_USE_BOX, 0, m_bInUse);
}

bool CShiftMaintPage::TransferRecord(bool bSave)
{
    auto* set = dynamic_cast<CShiftSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        m_strShift = set->m_ShiftCode;
        m_bInUse = set->m_InUse;
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    // The text goes to the code column; the set's own m_Description is left as it was.
    set->m_ShiftCode = m_strShift;
    set->m_InUse = m_bInUse;
    return true;
}

void CShiftMaintPage::LockKeyFields()
{
    // The shift's text is its key, which the jobs name: renaming it would leave them
    // naming a shift that no longer exists.
    LockCode(*this, IDC_DESCRIPTION, IDC_IN_USE_BOX);
}
