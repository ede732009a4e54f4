#include "EmpPageInitialJob.h"

#include "recruitment/VXRecords.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageRules.h"
#include "framework/CurrencyEdit.h"
#include "lookups/PostSet.h"
#include "framework/RecordExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QComboBox>
#include <QScopedValueRollback>
#include <QSignalBlocker>

CEmpPageInitialJob::CEmpPageInitialJob(QWidget* parent) : CBasePage(QStringLiteral("Initial Job"), parent)
{
    RegisterEmpPageStrings();
    AddControls({
        {IDC_DETAILS_GROUP, ControlKind::Group, QStringLiteral("Initial Job Details:")},
        {-1, ControlKind::Static, QStringLiteral("&Post:")},
        {IDC_POST, ControlKind::Custom, QString(), {}, LookupComboFactory()},
        {-1, ControlKind::Static, QStringLiteral("P&ay:")},
        {IDC_PAY, ControlKind::Custom, QString(), {}, CurrencyEditFactory(false)},
        {-1, ControlKind::Static, QStringLiteral("P&eriod:")},
        {IDC_PERIOD, ControlKind::Custom, QString(), {}, LookupComboFactory()},
        {-1, ControlKind::Static, QStringLiteral("Salary &Grade:")},
        {IDC_GRADE, ControlKind::Custom, QString(), {}, LookupComboFactory()},
        {-1, ControlKind::Static, QStringLiteral("Sa&lary Band:")},
        {IDC_BAND, ControlKind::Custom, QString(), {}, LookupComboFactory()},
        {-1, ControlKind::Static, QStringLiteral("&Shift:")},
        {IDC_SHIFT, ControlKind::Custom, QString(), {}, LookupComboFactory()},
        {-1, ControlKind::Static, QStringLiteral("Hours per Wee&k:")},
        {IDC_HOURS, ControlKind::Edit},
        {IDC_NOTES_GROUP, ControlKind::Group, QStringLiteral("&Initial Job Notes:")},
        {IDC_NOTES, ControlKind::MultiEdit},
    });
}

CEmpDoc* CEmpPageInitialJob::GetEmpDoc() const
{
    if (!m_pEmpDoc)
        m_pEmpDoc = GetActiveEmpDoc();
    return m_pEmpDoc;
}

bool CEmpPageInitialJob::OnInitDialog()
{
    CWaitCursor wait;
    const bool result = CBasePage::OnInitDialog();
    FillCodeCombo(Item<QComboBox>(IDC_POST), QStringLiteral("[v-position]"));
    FillCodeCombo(Item<QComboBox>(IDC_PERIOD), QStringLiteral("[v-period]"));
    FillSalaryGradeCombo(Item<QComboBox>(IDC_GRADE));
    FillSalaryBandCombo(Item<QComboBox>(IDC_BAND));
    FillShiftCombo(Item<QComboBox>(IDC_SHIFT));
    for (int id : {IDC_POST, IDC_PERIOD, IDC_GRADE, IDC_BAND, IDC_SHIFT}) {
        if (auto* combo = Item<QComboBox>(id); combo && combo->count() > 0) {
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(0);
        }
    }
    // The codes already held (after an applicant's prefill) are selected.
    UpdateData(false);
    return result;
}

bool CEmpPageInitialJob::OnSetActive()
{
    const bool result = CBasePage::OnSetActive();
    m_bGoingBack = false;
    return result;
}

bool CEmpPageInitialJob::OnWizardBack()
{
    m_bGoingBack = true;
    return UpdateData(true);
}

void CEmpPageInitialJob::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate;
    const QScopedValueRollback loading(m_bLoadingControls, m_bLoadingControls || !save);
    DDX_CodeCombo(pDX, IDC_POST, 0, m_strPost);
    DDX_CodeCombo(pDX, IDC_PERIOD, 0, m_strPeriod);
    DDX_CurrencyEdit(pDX, IDC_PAY, m_dPay);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    DDV_TwoDecimals(pDX, IDC_PAY, kInvalidSalaryMessage);
    DDX_CodeCombo(pDX, IDC_GRADE, 0, m_strGrade);
    DDX_CodeCombo(pDX, IDC_BAND, 0, m_strBand);
    DDX_CodeCombo(pDX, IDC_SHIFT, 0, m_strShift);
    DDX_Text(pDX, IDC_HOURS, m_dHours);
    DDV_MinMaxDouble(pDX, m_dHours, 0, 168);
    if (save && !m_bGoingBack && CPostSet::IsPostFull(m_strPost, 0)) {
        pDX->PrepareCtrl(IDC_POST);
        AfxMessageBox(kPostFullMessage, MB_OK);
        pDX->Fail();
    }
    pDX->PrepareCtrl(IDC_PAY);
    DDV_MinMaxDouble(pDX, m_dPay, 0, 9999999);
    if (save && !m_bGoingBack) {
        QString message;
        if (!CheckBandLimits(message)) {
            pDX->PrepareCtrl(IDC_BAND);
            AfxMessageBox(message, MB_OK);
            pDX->Fail();
        }
    }
}

QString CEmpPageInitialJob::SelectedText(int id) const
{
    const auto* combo = Item<QComboBox>(id);
    return combo && combo->currentIndex() >= 0 ? ChoppedRight(combo->currentText()) : QString();
}

void CEmpPageInitialJob::ReselectCode(int id, const QString& code)
{
    auto* combo = Item<QComboBox>(id);
    if (!combo || combo->count() == 0)
        return;
    int found = 0;
    if (!code.isEmpty()) {
        // From the second entry on, then the first, as the list's own search goes.
        for (int step = 1; step <= combo->count(); ++step) {
            const int i = step % combo->count();
            if (combo->itemText(i).startsWith(code, Qt::CaseInsensitive)) {
                found = i;
                break;
            }
        }
    }
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(found);
}

void CEmpPageInitialJob::OnSelchangeGrade()
{
    auto* gradeCombo = Item<QComboBox>(IDC_GRADE);
    if (!gradeCombo || gradeCombo->currentIndex() < 0)
        return;
    const QString grade = ChoppedRight(gradeCombo->currentText());
    auto* pay = Item<CCurrencyEdit>(IDC_PAY);
    auto* period = Item<QComboBox>(IDC_PERIOD);
    if (grade.isEmpty()) {
        if (pay)
            pay->setReadOnly(false);
        EnableItem(IDC_PERIOD, true);
        m_strGrade.clear();
        return;
    }
    const std::optional<SalaryGrade> found = FindSalaryGrade(grade);
    if (!found)
        return;
    const QString band = SelectedText(IDC_BAND);
    if (!band.isEmpty()) {
        const std::optional<SalaryBand> limits = FindSalaryBand(band);
        if (limits && !IsPayWithinBand(found->amount, limits->lower, limits->upper)) {
            AfxMessageBox(kGradeOutsideBandMessage, MB_OK);
            ReselectCode(IDC_GRADE, m_strGrade);
            return;
        }
    }
    m_dPay = found->amount;
    m_strPeriod = found->period;
    m_strGrade = grade;
    if (pay) {
        pay->SetValue(m_dPay, true);
        pay->setReadOnly(true);
    }
    if (period) {
        const QSignalBlocker blocker(period);
        period->setCurrentIndex(period->findText(m_strPeriod, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    EnableItem(IDC_PERIOD, false);
}

void CEmpPageInitialJob::OnSelchangeBand()
{
    QString message;
    if (!CheckBandLimits(message)) {
        AfxMessageBox(message, MB_OK);
        ReselectCode(IDC_BAND, m_strBand);
        return;
    }
    m_strBand = SelectedText(IDC_BAND);
}

bool CEmpPageInitialJob::CheckBandLimits(QString& message)
{
    const QString band = SelectedText(IDC_BAND);
    if (band.isEmpty())
        return true;
    const std::optional<SalaryBand> limits = FindSalaryBand(band);
    if (!limits)
        return true;
    const auto* pay = Item<CCurrencyEdit>(IDC_PAY);
    if (!IsPayWithinBand(pay ? pay->GetValue() : m_dPay, limits->lower, limits->upper)) {
        message = PayOutsideBandMessage(limits->lower, limits->upper);
        return false;
    }
    return true;
}

void CEmpPageInitialJob::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc || !doc->IsNew())
        return;
    const long empId = doc->m_nEmpID;
    // The first rows belong to an id the table does not hold yet.
    if (EmployeeExists(empId))
        return;
    InitialJobRows rows;
    rows.empId = empId;
    rows.dateFrom = doc->GetDateCommenced();
    rows.dateTo = doc->IsFixedTerm() ? doc->GetFixedTermEndDate() : QString();
    rows.post = m_strPost;
    rows.notes = m_strNotes;
    rows.hoursPerWeek = m_dHours;
    rows.shift = m_strShift;
    rows.band = m_strBand;
    rows.pay = m_dPay;
    rows.grade = m_strGrade;
    rows.period = m_strPeriod;
    WriteInitialJobAndPay(rows);
}

void CEmpPageInitialJob::CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy)
{
    Q_UNUSED(applicant);
    if (!vacancy)
        return;
    m_strPost = vacancy->Post;
    m_strBand = vacancy->SalaryBand;
    // The pay is the amount the salary text begins with, read as amounts are shown
    // ("30,000 to 33,000" gives 30000).
    m_dPay = LeadingAmount(vacancy->SpecificSalary);
}

bool CEmpPageInitialJob::OnCommand(int id, int code)
{
    if (m_bLoadingControls && code == CBN_SELCHANGE)
        return true;
    if (code == CBN_SELCHANGE && id == IDC_GRADE) {
        OnSelchangeGrade();
        return true;
    }
    if (code == CBN_SELCHANGE && id == IDC_BAND) {
        OnSelchangeBand();
        return true;
    }
    return CBasePage::OnCommand(id, code);
}
