/*
 * Shows and edits one pay row of an employee. Loading copies the row into the dialog's members and
 * looks up the post held in the row's period; saving copies the members back, tests the amount
 * against the job's salary band and ends the previous open row. Choosing a salary grade fills in
 * the amount and pay period and locks them. When salaries are hidden, the amount and grade are
 * left out of the exchange in both directions and OK does nothing.
 */
#include "PayHistDlg.h"

#include "employee/CareerPages.h"
#include "employee/EmpPageBase.h"
#include "framework/AppDatabase.h"
#include "framework/CommonTexts.h"
#include "framework/CurrencyEdit.h"
#include "framework/JobSet.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "lookups/TabSets.h"
#include "pay/PayCodeSets.h"
#include "pay/SalarySet.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QDate>
#include <QSignalBlocker>
#include <QSqlQuery>

#include <optional>

namespace {

CDlgTemplate PayHistTemplate()
{
    const auto custom = ControlKind::Custom;
    const int gap = 62;
    CEmpPageTemplate t(CPayHistDlg::IDD, QStringLiteral("Enter Details"), 254, 196);
    CPeriodRecordDlg::AddPeriodDates(t, gap);
    t.Field(kNoId, QStringLiteral("&Post:"), 7, 40, gap, CPayHistDlg::IDC_POST, ControlKind::Edit, 120,
            ControlOptions{.readOnly = true})
        .Field(kNoId, QStringLiteral("Salary &Grade:"), 7, 56, gap, CPayHistDlg::IDC_GRADE, custom, 120, {}, LookupComboFactory(),
               80)
        .Field(kNoId, QStringLiteral("P&ay:"), 7, 72, gap, CPayHistDlg::IDC_PAY, custom, 70, {}, CurrencyEditFactory(false))
        .Field(kNoId, QStringLiteral("P&eriod:"), 7, 88, gap, CPayHistDlg::IDC_PERIOD, custom, 90, {}, LookupComboFactory(), 80);
    CPeriodRecordDlg::AddReasonAndNotes(t, 254, gap, 104);
    return t;
}

} // namespace

CPayHistDlg::CPayHistDlg(QWidget* parent)
    : CPeriodRecordDlg(PayHistTemplate(), QStringLiteral("SalaryHistory"), QStringLiteral("[e-payhist]"),
                       {kSalaryOverlapMessage, kLaterOpenSalaryMessage}, parent)
{
}

bool CPayHistDlg::OnInitDialog()
{
    const bool result = CPeriodRecordDlg::OnInitDialog();
    // The asterisks stay in place because DoDataExchange leaves this control out while the amount
    // is hidden.
    if (AmountHidden())
        HideAmount(IDC_PAY);
    // Has to come before UpdateData(false) below: it puts a fixed-term end date into m_strTo, and
    // that exchange carries it to the control.
    ApplyFixedTerm();
    if (IsAddMode() && !IsDesignerCopy() && MaySee(IDC_POST)) {
        // The post of the latest job begun by today.
        CJobSet job;
        job.m_params = {static_cast<qlonglong>(m_empId), DbDate::OfDay(QDate::currentDate())};
        // The descending order makes the first row the latest start. The end date is not tested,
        // so a job that has already ended still supplies its post.
        if (CBaseSet::OpenSet(
                QStringLiteral("[e-jobs] where [e-jobs].empid = ? and [e-jobs].datefrom <= ? order by [e-jobs].datefrom DESC"),
                &job, CRecordset::snapshot, CRecordset::readOnly)
            && !job.IsEOF())
            m_strPost = job.m_position;
    }
    if (IsAddMode() && !IsDesignerCopy())
        m_dPay = 0;
    UpdateData(false);
    // Connected once the opening values are in place, so the handler answers to later changes of
    // the grade.
    if (auto* grade = Item<QComboBox>(IDC_GRADE))
        connect(grade, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeGrade(); });
    if (AmountHidden() && !IsDesignerCopy())
        SetReadOnly();
    return result;
}

void CPayHistDlg::OnOK()
{
    // Returning without the base call saves nothing and also leaves the dialog open; the user
    // leaves it by cancelling.
    if (AmountHidden())
        return;
    CPeriodRecordDlg::OnOK();
}

void CPayHistDlg::FillLists()
{
    CTabSet periods;
    FillCodeList(IDC_PERIOD, &periods, &periods.m_keyfield, QStringLiteral("[v-period]"), true);
    // The pay periods are filled for everyone, but with hidden salaries the grade table is not
    // even read.
    if (AmountHidden()) {
        EnableItem(IDC_GRADE, false);
        return;
    }
    CSalaryGradeSet grades;
    FillCodeList(IDC_GRADE, &grades, &grades.m_GradeCode, QStringLiteral("[v-salarygrade] WHERE [v-salarygrade].InUse = TRUE"),
                 true);
    // Only an existing row can carry a grade that has since gone out of use. The list holds grades
    // in use, so without the step below such a code would have no entry to select.
    if (IsAddMode() || IsDesignerCopy() || !CSalarySet::IsGradeCode(m_strGrade))
        return;
    auto* combo = Item<CLookupCombo>(IDC_GRADE);
    if (combo && combo->findText(m_strGrade, Qt::MatchFixedString) < 0) {
        // Kept and still selectable, so the row can be saved as it is.
        combo->AddString(m_strGrade);
        AfxMessageBox(kGradeNotInUseMessage, MB_OK);
    }
}

bool CPayHistDlg::TransferRecord(bool bSave)
{
    CSalarySet* set = Row();
    if (!set)
        return false;
    if (!bSave) {
        ReadPeriodRow(*set);
        // The post held while this pay was in force, shown only.
        CJobSet job;
        m_strPost.clear();
        if (MaySee(IDC_POST))
            m_strPost = CJobSet::OpenCurrentAt(&job, set) ? job.m_position : kNoJobRecord;
        m_dPay = set->m_pay;
        m_strPeriod = set->m_period;
        m_strGrade = set->m_GradeCode;
        OpenUserFieldSet();
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    // The dates must be in the row before CheckBand runs, since it finds the job through Row().
    // With the old dates, a pay moved to another period would be measured against the wrong job's
    // band.
    WritePeriodRow(*set);
    if (!AmountHidden())
        set->m_pay = m_dPay;
    set->m_period = m_strPeriod;
    if (!AmountHidden()) {
        set->m_GradeCode = m_strGrade;
        // The band of the job in force for the row's period, read with the row's dates.
        if (!CheckBand())
            return false;
    }
    // Left until last so that a failed exchange or a refused band returns before the previous row
    // is touched.
    return ClosePreviousRow();
}

void CPayHistDlg::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate;
    // What the program puts into the grade list is no choice of the user's.
    std::optional<QSignalBlocker> loading;
    if (!save) {
        // The blocker lives until the method ends. Without it, loading a row with a grade would
        // run OnSelchangeGrade once connected, and the amount on screen would become the grade's
        // present amount instead of the one stored in the row.
        if (QWidget* grade = GetDlgItem(IDC_GRADE))
            loading.emplace(grade);
        // Worked out again at each load of a new row, so a date put into m_strFrom beforehand is
        // replaced here.
        if (IsAddMode() && !IsDesignerCopy())
            m_strFrom = DefaultFrom(CSalarySet::HasNoPayHistory(m_empId));
    }
    DDX_Text(pDX, IDC_REASON, m_strChangeReason);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    DDX_Text(pDX, IDC_POST, m_strPost);
    if (!AmountHidden())
        DDX_CurrencyEdit(pDX, IDC_PAY, m_dPay);
    DDX_CodeCombo(pDX, IDC_PERIOD, 0, m_strPeriod);
    if (!AmountHidden())
        DDX_CodeCombo(pDX, IDC_GRADE, 0, m_strGrade);
    DDX_Date(pDX, IDC_FROM, m_strFrom, kInvalidDateMessage, true, true);
    // Must follow the exchange of From and precede the range check and CheckPeriodRules, which
    // need both dates.
    ExchangeTo(pDX);
    DDV_DateRange(pDX, IDC_FROM, IDC_TO, kInvalidDateRangeMessage);
    DDV_TwoDecimals(pDX, IDC_PAY, kInvalidSalaryAmountMessage);
    if (!AmountHidden())
        DDV_MinMaxDouble(pDX, m_dPay, 0, CSalarySet::kLargestPay);
    if (save)
        CheckPeriodRules(pDX);
    ExchangeRowUserFields(pDX);
}

void CPayHistDlg::LockKeyFields()
{
    // Loading does not run the grade's change handler, so the lock that goes with a stored grade
    // is set here.
    LockToGrade(CSalarySet::IsGradeCode(m_strGrade));
    CPeriodRecordDlg::LockKeyFields();
}

void CPayHistDlg::LockToGrade(bool locked)
{
    if (auto* pay = Item<QLineEdit>(IDC_PAY); pay && !AmountHidden())
        pay->setReadOnly(locked);
    EnableItem(IDC_PERIOD, !locked);
}

void CPayHistDlg::OnSelchangeGrade()
{
    auto* combo = Item<QComboBox>(IDC_GRADE);
    if (!combo)
        return;
    QString code = combo->currentText();
    // Anything that is not a grade code frees the amount and pay period but leaves their present
    // values, which the user can then edit.
    if (!CSalarySet::IsGradeCode(code.trimmed())) {
        LockToGrade(false);
        return;
    }
    CSalaryGradeSet grade;
    grade.m_params = {code};
    // If the grade cannot be read or is not found, the amount, the pay period and their lock stay
    // as they were.
    if (!CBaseSet::OpenSet(QStringLiteral("[v-salarygrade] where [v-salarygrade].GradeCode = ?"), &grade, CRecordset::snapshot,
                           CRecordset::readOnly)
        || grade.IsEOF())
        return;
    // Two fixed decimals suit the later DDV_TwoDecimals check: an amount of 21500.5 is shown as
    // 21500.50.
    SetDlgItemText(IDC_PAY, QString::asprintf("%0.2f", grade.m_SalaryAmount));
    // A pay period missing from the list makes findText return -1, which clears the selection.
    if (auto* period = Item<QComboBox>(IDC_PERIOD))
        period->setCurrentIndex(period->findText(grade.m_PayPeriod, Qt::MatchFixedString));
    LockToGrade(true);
}

bool CPayHistDlg::CheckBand()
{
    // The band of the job in force for the pay's own period, not of today's job.
    CJobSet job;
    // With no job in the period, or a job without a band, there is no limit to hold the pay to, so
    // it passes. A band code that is not found below passes too.
    if (!CJobSet::OpenCurrentAt(&job, Row()) || job.m_SalaryBand.trimmed().isEmpty())
        return true;
    try {
        CDatabase* db = CAppDatabase::Get(false);
        QSqlQuery band = db->Prepare(QStringLiteral("SELECT [lowersalarylimit], [uppersalarylimit] FROM [v-salaryband] WHERE "
                                                    "[v-salaryband].SalaryBand = ?"));
        db->Exec(band, {job.m_SalaryBand});
        if (!band.next())
            return true;
        // Both limits belong to the band: for 20000 to 25000, a pay of 25000 is accepted and
        // 25000.01 is refused.
        if (m_dPay < band.value(0).toDouble() || m_dPay > band.value(1).toDouble()) {
            AfxMessageBox(kOutsideJobBandMessage, MB_OK);
            return false;
        }
    } catch (const CDBException& e) {
        // A band that cannot be read refuses the save, unlike a band that does not exist.
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
