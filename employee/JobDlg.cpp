/*
 * Moves one job row between the caller's set and the dialog's members. TransferRecord drives both
 * directions through UpdateData, which runs DoDataExchange, and on a save the set is written only
 * once that pass has succeeded. Pay and period are read from the salary rows for display, masked
 * by the user's rights, and not written back. BandLocked is asked when the lists are filled, in
 * the exchange and in the save; the three must agree, since an unfilled combo that was still
 * exchanged could lose the stored band.
 */
#include "JobDlg.h"

#include "employee/EmpPageBase.h"
#include "framework/AppDatabase.h"
#include "framework/CommonTexts.h"
#include "framework/CurrencyEdit.h"
#include "framework/JobSet.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "lookups/PostSet.h"
#include "lookups/TabSets.h"
#include "pay/PayCodeSets.h"
#include "pay/SalarySet.h"
#include "platform/db/DbException.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QSqlQuery>

namespace {

// Rows are 16 units apart, from the post at y 40 to the period at 120, so a row added between them
// moves those below it.
CDlgTemplate JobTemplate()
{
    const auto custom = ControlKind::Custom;
    const int gap = 70;
    CEmpPageTemplate t(CJobDlg::IDD, QStringLiteral("Enter Details"), 262, 228);
    CPeriodRecordDlg::AddPeriodDates(t, gap);
    t.Field(kNoId, QStringLiteral("&Post:"), 7, 40, gap, CJobDlg::IDC_POST, custom, 120, {}, LookupComboFactory(), 80)
        .Field(kNoId, QStringLiteral("S&hift:"), 7, 56, gap, CJobDlg::IDC_SHIFT, custom, 120, {}, LookupComboFactory(), 80)
        .Field(kNoId, QStringLiteral("Hours per &Week:"), 7, 72, gap, CJobDlg::IDC_HOURS, ControlKind::Edit, 40,
               ControlOptions{.maxLength = 20})
        .Field(kNoId, QStringLiteral("Sa&lary Band:"), 7, 88, gap, CJobDlg::IDC_BAND, custom, 120, {}, LookupComboFactory(), 80)
        .Field(kNoId, QStringLiteral("P&ay:"), 7, 104, gap, CJobDlg::IDC_PAY, custom, 70, {}, CurrencyEditFactory(false, true))
        .Field(kNoId, QStringLiteral("P&eriod:"), 7, 120, gap, CJobDlg::IDC_PERIOD, ControlKind::Edit, 70,
               ControlOptions{.readOnly = true});
    CPeriodRecordDlg::AddReasonAndNotes(t, 262, gap, 136);
    return t;
}

} // namespace

CJobDlg::CJobDlg(QWidget* parent)
    : CPeriodRecordDlg(JobTemplate(), QStringLiteral("Job"), QStringLiteral("[e-jobs]"),
                       {kJobOverlapMessage, kLaterOpenJobMessage}, parent)
{
}

bool CJobDlg::OnInitDialog()
{
    const bool result = CPeriodRecordDlg::OnInitDialog();
    if (!MaySee(IDC_PAY))
        HideAmount(IDC_PAY);
    // A new job has no saved period to find its pay by, so the employee's current pay is shown.
    // One visible field is enough to run the lookup, so each value still goes through Seen under
    // its own control id.
    if (IsAddMode() && !IsDesignerCopy() && (MaySee(IDC_PAY) || MaySee(IDC_PERIOD))) {
        QString period;
        double pay = 0;
        CSalarySet::GetCurrentPay(pay, period, nullptr, m_empId);
        m_dPay = Seen(IDC_PAY, pay);
        m_strPeriod = Seen(IDC_PERIOD, period);
    }
    ApplyFixedTerm();
    UpdateData(false);
    return result;
}

void CJobDlg::FillLists()
{
    CShiftSet shifts;
    FillCodeList(IDC_SHIFT, &shifts, &shifts.m_ShiftCode, QStringLiteral("[v-shift] WHERE [v-shift].InUse = TRUE"), true);
    // A locked combo stays empty and disabled. The exchange and TransferRecord skip the band too,
    // so saving leaves the band already in the row as it was.
    if (BandLocked()) {
        EnableItem(IDC_BAND, false);
    } else {
        CSalaryBandSet bands;
        FillCodeList(IDC_BAND, &bands, &bands.m_salaryband, QStringLiteral("[v-salaryband] WHERE [v-salaryband].InUse = TRUE"),
                     true);
    }
    CTabSet posts;
    FillCodeList(IDC_POST, &posts, &posts.m_keyfield, QStringLiteral("[v-position] WHERE [v-position].InUse = TRUE"), true);
}

bool CJobDlg::TransferRecord(bool bSave)
{
    CJobSet* set = Row();
    if (!set)
        return false;
    if (!bSave) {
        ReadPeriodRow(*set);
        m_strPost = set->m_position;
        // Kept apart from m_strPost, which the exchange overwrites, so that CheckPost still knows
        // the post as loaded.
        m_strStoredPost = set->m_position;
        m_strShift = set->m_Shift;
        m_dHours = set->m_HoursPerWeek;
        m_strBand = set->m_SalaryBand;
        // The pay in force for this job, shown only, and only to a user who may see it.
        m_dPay = 0;
        m_strPeriod.clear();
        CSalarySet pay;
        if ((MaySee(IDC_PAY) || MaySee(IDC_PERIOD)) && CSalarySet::OpenPayForPeriod(&pay, set)) {
            m_dPay = Seen(IDC_PAY, pay.m_pay);
            m_strPeriod = Seen(IDC_PERIOD, pay.m_period);
        }
        // The user-defined set must be open before UpdateData, whose exchange ends by showing its
        // values.
        OpenUserFieldSet();
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    WritePeriodRow(*set);
    set->m_position = m_strPost;
    set->m_Shift = m_strShift;
    set->m_HoursPerWeek = m_dHours;
    if (!BandLocked())
        set->m_SalaryBand = m_strBand;
    return ClosePreviousRow();
}

void CJobDlg::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate;
    // The start date of a new job is worked out again on each load pass.
    if (!save && IsAddMode() && !IsDesignerCopy())
        m_strFrom = DefaultFrom(!CJobSet::HasJobs(m_empId));
    DDX_Text(pDX, IDC_PERIOD, m_strPeriod);
    DDX_Text(pDX, IDC_REASON, m_strChangeReason);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    DDX_Text(pDX, IDC_HOURS, m_dHours);
    // A week has 7 x 24 = 168 hours, so 168 is accepted and 168.5 refused.
    DDV_MinMaxDouble(pDX, m_dHours, 0, 168);
    if (!BandLocked())
        DDX_CodeCombo(pDX, IDC_BAND, 0, m_strBand);
    DDX_CodeCombo(pDX, IDC_SHIFT, 0, m_strShift);
    if (MaySee(IDC_PAY))
        DDX_CurrencyEdit(pDX, IDC_PAY, m_dPay);
    DDX_CodeCombo(pDX, IDC_POST, 0, m_strPost);
    if (save)
        CheckPost(pDX);
    DDX_Date(pDX, IDC_FROM, m_strFrom, kInvalidDateMessage, true, true);
    ExchangeTo(pDX);
    DDV_DateRange(pDX, IDC_FROM, IDC_TO, kInvalidDateRangeMessage);
    DDV_TwoDecimals(pDX, IDC_PAY, kInvalidSalaryAmountMessage);
    if (save)
        CheckPeriodRules(pDX);
    // CheckBand stands last because it queries the database and shows its own message: it runs
    // only on a save with a band chosen.
    if (save && !BandLocked() && !m_strBand.isEmpty() && !CheckBand()) {
        pDX->PrepareCtrl(IDC_BAND);
        pDX->Fail();
    }
    ExchangeRowUserFields(pDX);
}

// Compares with the post as loaded: changing an existing job from A to B and back to A skips the
// head count check, ending on B runs it.
void CJobDlg::CheckPost(CDataExchange* pDX)
{
    // An existing job keeps its post even when the post has since filled up.
    if (m_strPost.isEmpty() || (!IsAddMode() && m_strPost == m_strStoredPost))
        return;
    if (CPostSet::IsPostFull(m_strPost, m_empId)) {
        pDX->PrepareCtrl(IDC_POST);
        AfxMessageBox(kPostFullMessage, MB_OK);
        pDX->Fail();
    }
}

// Returns true when there is nothing to compare: no pay row, or no row for the band. A database
// error is shown and counts as a refusal, so the band is not saved unchecked.
bool CJobDlg::CheckBand()
{
    // The employee's latest pay, whatever its end date, must lie within the band chosen.
    try {
        CDatabase* db = CAppDatabase::Get(false);
        QSqlQuery pay = db->Prepare(QStringLiteral("SELECT [e-payhist].[pay] FROM [e-payhist] WHERE [e-payhist].empid = ? "
                                                   "ORDER BY [e-payhist].datefrom DESC"));
        db->Exec(pay, {static_cast<qlonglong>(m_empId)});
        if (!pay.next())
            return true;
        const double latest = pay.value(0).toDouble();
        pay.finish();
        QSqlQuery band = db->Prepare(QStringLiteral("SELECT [lowersalarylimit], [uppersalarylimit] FROM [v-salaryband] WHERE "
                                                    "[v-salaryband].SalaryBand = ?"));
        db->Exec(band, {m_strBand});
        if (!band.next())
            return true;
        // Both limits belong to the band: with 20000 to 30000, a pay of 30000 passes and 30000.01
        // is refused.
        if (latest < band.value(0).toDouble() || latest > band.value(1).toDouble()) {
            AfxMessageBox(kOutsideBandsMessage, MB_OK);
            return false;
        }
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
