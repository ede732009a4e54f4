/*
 * Takes a new employee's first job and pay on a wizard page and writes them as the first history
 * rows when the employee is saved. The table in InitialJobFields drives both the controls the
 * constructor builds and the exchange between them and m_job. A grade or band is checked against
 * the pay limits when it is picked, and the band again when the page is left forwards.
 * SaveToRecord then adds the id and dates from the employee document and calls
 * WriteInitialJobAndPay. When salary is hidden, the pay, period, grade and band controls do not
 * exist and their steps are skipped.
 */
#include "EmpPageInitialJob.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageRules.h"
#include "framework/CurrencyEdit.h"
#include "framework/RecordExchange.h"
#include "framework/RecordFields.h"
#include "lookups/PostSet.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "recruitment/VXRecords.h"
#include "session/SalaryColumns.h"

#include <QComboBox>
#include <QScopedValueRollback>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {

// The first job's and the first pay's values the page takes, in the order they stand.
const RecordFields<InitialJobRows>& InitialJobFields()
{
    using R = InitialJobRows;
    using P = CEmpPageInitialJob;
    // clang-format off
    static const RecordFields<R> fields{
        {.member = &R::post, .id = P::IDC_POST, .caption = u"&Post:"_s, .input = FieldInput::Code},
        {.member = &R::pay, .id = P::IDC_PAY, .caption = u"P&ay:"_s, .input = FieldInput::Number, .factory = CurrencyEditFactory(false)},
        {.member = &R::period, .id = P::IDC_PERIOD, .caption = u"P&eriod:"_s, .input = FieldInput::Code},
        {.member = &R::grade, .id = P::IDC_GRADE, .caption = u"Salary &Grade:"_s, .input = FieldInput::Code},
        {.member = &R::band, .id = P::IDC_BAND, .caption = u"Sa&lary Band:"_s, .input = FieldInput::Code},
        {.member = &R::shift, .id = P::IDC_SHIFT, .caption = u"&Shift:"_s, .input = FieldInput::Code},
        {.member = &R::hoursPerWeek, .id = P::IDC_HOURS, .caption = u"Hours per Wee&k:"_s, .input = FieldInput::Number,
         .min = 0, .max = 168},
        {.member = &R::notes, .id = P::IDC_NOTES, .input = FieldInput::Memo}, // its frame is its caption
    };
    // clang-format on
    return fields;
}

// The fields of the first pay and the job's salary band.
bool IsSalaryField(int id)
{
    using P = CEmpPageInitialJob;
    // The constructor and DoDataExchange both skip fields by this test. A new salary field must be
    // added here, or it would be shown to users from whom salary is hidden.
    return id == P::IDC_PAY || id == P::IDC_PERIOD || id == P::IDC_GRADE || id == P::IDC_BAND;
}

} // namespace

CEmpPageInitialJob::CEmpPageInitialJob(QWidget* parent)
    : CBasePage(QStringLiteral("Initial Job"), parent), m_bSalaryHidden(SalaryHidden())
{
    RegisterEmpPageStrings();
    std::vector<CControlSpec> controls{{IDC_DETAILS_GROUP, ControlKind::Group, QStringLiteral("Initial Job Details:")}};
    for (const RecordField<InitialJobRows>& f : InitialJobFields()) {
        const CFieldRule r = f.Rule();
        if (m_bSalaryHidden && IsSalaryField(r.id))
            continue;
        // A caption goes in just ahead of its control; the memo has none in the table, so a titled
        // group box takes its place.
        if (r.input == FieldInput::Memo)
            controls.emplace_back(IDC_NOTES_GROUP, ControlKind::Group, QStringLiteral("&Initial Job Notes:"));
        else
            controls.emplace_back(-1, ControlKind::Static, r.caption);
        controls.push_back(r.Control());
    }
    AddControls(controls);
}

// Remembers the document once one is found; while there is none, each call asks again, and callers
// must allow for null.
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
    // The lists have to be filled before UpdateData(false) at the end, since a held code can only
    // be selected once its entry is there.
    FillCodeCombo(Item<QComboBox>(IDC_POST), QStringLiteral("[v-position]"));
    if (!m_bSalaryHidden) {
        FillCodeCombo(Item<QComboBox>(IDC_PERIOD), QStringLiteral("[v-period]"));
        FillSalaryGradeCombo(Item<QComboBox>(IDC_GRADE));
        FillSalaryBandCombo(Item<QComboBox>(IDC_BAND));
    }
    FillShiftCombo(Item<QComboBox>(IDC_SHIFT));
    // Names the salary combos even when they are hidden; the null test passes over those that were
    // not built.
    for (int id : {IDC_POST, IDC_PERIOD, IDC_GRADE, IDC_BAND, IDC_SHIFT}) {
        if (auto* combo = Item<QComboBox>(id); combo && combo->count() > 0) {
            // Keeps this preset from being taken for a choice by the user.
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
    // Cleared each time the page is shown, so that the checks skipped on going back apply again on
    // the way forward.
    m_bGoingBack = false;
    return result;
}

bool CEmpPageInitialJob::OnWizardBack()
{
    // Must be set before UpdateData, whose exchange reads it: what was typed is still taken into
    // m_job, but a full post or a pay outside the band does not hold the user on the page.
    m_bGoingBack = true;
    return UpdateData(true);
}

void CEmpPageInitialJob::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate;
    // True while values go into the controls, so that OnCommand ignores the selection changes this
    // causes. The old value comes back on leaving the scope, also when a failed check throws, and
    // an outer load stays marked during a nested exchange.
    const QScopedValueRollback loading(m_bLoadingControls, m_bLoadingControls || !save);
    for (const RecordField<InitialJobRows>& f : InitialJobFields()) {
        const CFieldRule rule = f.Rule();
        if (m_bSalaryHidden && IsSalaryField(rule.id))
            continue;
        if (rule.id == IDC_PAY) {
            // An amount, read as the currency edit shows it, to two decimals at most.
            DDX_CurrencyEdit(pDX, IDC_PAY, m_job.pay);
            DDV_TwoDecimals(pDX, IDC_PAY, kInvalidSalaryMessage);
            continue;
        }
        // The members differ in type, text or number, so visit picks the ExchangeField that fits
        // each one.
        std::visit([&](auto member) { ExchangeField(pDX, rule, m_job.*member); }, f.member);
    }
    // Applies whether or not salary is hidden, hence its place before the return below.
    if (save && !m_bGoingBack && CPostSet::IsPostFull(m_job.post, 0)) {
        pDX->PrepareCtrl(IDC_POST);
        AfxMessageBox(kPostFullMessage, MB_OK);
        pDX->Fail();
    }
    if (m_bSalaryHidden)
        return;
    // The loop ended on another field, so the pay control is named again for the range check to
    // report against.
    pDX->PrepareCtrl(IDC_PAY);
    DDV_MinMaxDouble(pDX, m_job.pay, 0, 9999999);
    if (save && !m_bGoingBack) {
        QString message;
        // Comes last, when the amount has already passed the range of 0 to 9,999,999.
        if (!CheckBandLimits(message)) {
            pDX->PrepareCtrl(IDC_BAND);
            AfxMessageBox(message, MB_OK);
            pDX->Fail();
        }
    }
}

// An empty result stands for "no code chosen", which the callers test for; a combo that is missing
// or has no selection gives the same.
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
            // With four entries the steps 1, 2, 3, 4 try entries 1, 2, 3, 0. If nothing matches,
            // `found` stays 0 and the first entry is selected.
            const int i = step % combo->count();
            if (combo->itemText(i).startsWith(code, Qt::CaseInsensitive)) {
                found = i;
                break;
            }
        }
    }
    // Putting the old code back must not run the selection handler a second time.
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
    // Without a grade, pay and period are the user's to enter again; the amounts the last grade
    // set are left as a starting point.
    if (grade.isEmpty()) {
        if (pay)
            pay->setReadOnly(false);
        EnableItem(IDC_PERIOD, true);
        m_job.grade.clear();
        return;
    }
    const std::optional<SalaryGrade> found = FindSalaryGrade(grade);
    if (!found)
        return;
    // Checked before m_job changes, so a refusal can go back to the earlier grade. A grade of
    // 30,000 against a band of 20,000 to 25,000 shows the message and is undone.
    const QString band = SelectedText(IDC_BAND);
    if (!band.isEmpty()) {
        const std::optional<SalaryBand> limits = FindSalaryBand(band);
        if (limits && !IsPayWithinBand(found->amount, limits->lower, limits->upper)) {
            AfxMessageBox(kGradeOutsideBandMessage, MB_OK);
            ReselectCode(IDC_GRADE, m_job.grade);
            return;
        }
    }
    // The grade now dictates pay and period, so both controls are filled from it and locked until
    // the blank grade is chosen.
    m_job.pay = found->amount;
    m_job.period = found->period;
    m_job.grade = grade;
    if (pay) {
        pay->SetValue(m_job.pay, true);
        pay->setReadOnly(true);
    }
    if (period) {
        const QSignalBlocker blocker(period);
        // A period not in the list gives -1, which leaves the combo with no selection while m_job
        // keeps the grade's period.
        period->setCurrentIndex(period->findText(m_job.period, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    EnableItem(IDC_PERIOD, false);
}

void CEmpPageInitialJob::OnSelchangeBand()
{
    QString message;
    if (!CheckBandLimits(message)) {
        AfxMessageBox(message, MB_OK);
        ReselectCode(IDC_BAND, m_job.band);
        return;
    }
    // Stored only after the check, so m_job.band is the last accepted band, the one a refusal
    // returns to.
    m_job.band = SelectedText(IDC_BAND);
}

bool CEmpPageInitialJob::CheckBandLimits(QString& message)
{
    const QString band = SelectedText(IDC_BAND);
    if (band.isEmpty())
        return true;
    const std::optional<SalaryBand> limits = FindSalaryBand(band);
    // A band that cannot be found sets no limits, so the pay passes.
    if (!limits)
        return true;
    const auto* pay = Item<CCurrencyEdit>(IDC_PAY);
    // Uses the amount now in the control, because m_job.pay lags behind typing until the next
    // exchange; m_job.pay serves only when there is no control.
    if (!IsPayWithinBand(pay ? pay->GetValue() : m_job.pay, limits->lower, limits->upper)) {
        message = PayOutsideBandMessage(limits->lower, limits->upper);
        return false;
    }
    return true;
}

void CEmpPageInitialJob::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    // An employee already stored has a history of his own, so only a new one gets first rows.
    if (!doc || !doc->IsNew())
        return;
    const long empId = doc->m_nEmpID;
    // The first rows belong to an id the table does not hold yet.
    if (EmployeeExists(empId))
        return;
    // Works on a copy, so the id and dates of this save do not stay behind in m_job.
    InitialJobRows rows = m_job;
    rows.empId = empId;
    rows.salaryHidden = m_bSalaryHidden;
    rows.dateFrom = doc->GetDateCommenced();
    // An empty end leaves both rows open for an employee without a fixed term.
    rows.dateTo = doc->IsFixedTerm() ? doc->GetFixedTermEndDate() : QString();
    WriteInitialJobAndPay(rows);
}

void CEmpPageInitialJob::CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy)
{
    Q_UNUSED(applicant);
    if (!vacancy)
        return;
    // The post and its carried code are taken over even when salary is hidden; the band and pay
    // below are not. The carried list is assigned afresh, so a second vacancy replaces the first.
    m_job.post = vacancy->Post;
    // The vacancy's post and band as it keeps them, whatever became of their lists.
    m_job.carried = {{QStringLiteral("[position]"), vacancy->Post}};
    if (m_bSalaryHidden)
        return;
    m_job.band = vacancy->SalaryBand;
    m_job.carried.emplace_back(QStringLiteral("[SalaryBand]"), vacancy->SalaryBand);
    // The pay is the amount the salary text begins with, read as amounts are shown
    // ("30,000 to 33,000" gives 30000).
    m_job.pay = LeadingAmount(vacancy->SpecificSalary);
}

bool CEmpPageInitialJob::OnCommand(int id, int code)
{
    // Without this, loading a held grade would run OnSelchangeGrade and overwrite the held pay
    // with the grade's amount.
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
