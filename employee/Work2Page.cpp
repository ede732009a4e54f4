/*
 * Runs the page for working days, payroll number and recruitment cost. The declared fields move
 * between the controls and the page's row through ExchangeFields; the code here adds the day
 * choices, the rule for when the payroll number can be edited, and the checks on save.
 * OnWizardBack sets m_bGoingBack before it saves, so that DoDataExchange leaves out the payroll
 * number checks, and OnSetActive clears it when the page is shown again.
 */
#include "Work2Page.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "employee/EmployeeFields.h"
#include "employee/WorkingDays.h"
#include "framework/AppDatabase.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "framework/Validation.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "recruitment/VXRecords.h"
#include "session/Session.h"

#include <QComboBox>

namespace {

// The day combos and the working-day columns, Sunday first as the working days are counted.
constexpr int kDayIds[7] = {CWork2Page::IDC_SUNDAY,   CWork2Page::IDC_MONDAY, CWork2Page::IDC_TUESDAY, CWork2Page::IDC_WEDNESDAY,
                            CWork2Page::IDC_THURSDAY, CWork2Page::IDC_FRIDAY, CWork2Page::IDC_SATURDAY};
// OnInitDialog uses one index for both this array and DefaultWorkingDay, so the order matters:
// entry 0 is Sunday and entry 6 Saturday. A changed order would still compile but give a day
// another day's default.
QString CEmpSet::*const kDayColumns[7] = {&CEmpSet::m_WDSunday,    &CEmpSet::m_WDMonday,   &CEmpSet::m_WDTuesday,
                                          &CEmpSet::m_WDWednesday, &CEmpSet::m_WDThursday, &CEmpSet::m_WDFriday,
                                          &CEmpSet::m_WDSaturday};

// Called for the base class's constructor argument, so it runs before the page's own constructor
// body. The strings are therefore registered here, ahead of the first LoadString.
CDlgTemplate Work2Template()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CWork2Page::IDD, LoadString(IDS_TAB_WORK2), 330, 200);
    t.Add(CWork2Page::IDC_DAYS_GROUP, ControlKind::Group, QRect(5, 4, 150, 118), QStringLiteral("Working Days:"))
        .Add(CWork2Page::IDC_PAYROLL_GROUP, ControlKind::Group, QRect(160, 4, 165, 54), QStringLiteral("Payroll Information:"))
        .Add(CWork2Page::IDC_RECRUITMENT_GROUP, ControlKind::Group, QRect(160, 62, 165, 60),
             QStringLiteral("Recruitment Details:"));
    AddEmployeeFields(t, EEmpPage::Work2);
    return t;
}

} // namespace

CWork2Page::CWork2Page(QWidget* parent) : CEmpPageBase(Work2Template(), parent)
{
    SetTitle(LoadString(IDS_TAB_WORK2));
    DeclareFields(EEmpPage::Work2);
    // OnInitDialog adds the choices to each day combo in this order.
    const unsigned ids[5] = {IDS_WORKDAY_YES, IDS_WORKDAY_NO, IDS_WORKDAY_THREE_QUARTERS, IDS_WORKDAY_HALF, IDS_WORKDAY_QUARTER};
    for (int i = 0; i < 5; ++i)
        m_strChoices[i] = LoadString(ids[i]);
}

bool CWork2Page::OnInitDialog()
{
    {
        CWaitCursor wait;
        CEmpPageBase::OnInitDialog();
        for (int id : kDayIds) {
            auto* combo = Item<QComboBox>(id);
            if (!combo)
                continue;
            // Filling the combo is not a choice by the user, so its signals are held back
            // meanwhile.
            const QSignalBlocker blocker(combo);
            for (const QString& choice : m_strChoices)
                CLookupCombo::AddString(combo, choice);
            // A last entry of one space lets a day be left blank.
            CLookupCombo::AddString(combo, QStringLiteral(" "));
        }
        // The defaults go into the row before UpdateData(false), which shows the row; set later,
        // they would not appear in the combos.
        if (IsNewEmployee())
            for (int day = 0; day < 7; ++day)
                Fields().Row().*kDayColumns[day] = DefaultWorkingDay(day);
        UpdateData(false);
    }
    ApplyProfileReadOnly(Session().PageAccess("Work"));
    return true;
}

bool CWork2Page::OnSetActive()
{
    m_bGoingBack = false;
    return CEmpPageBase::OnSetActive();
}

bool CWork2Page::OnWizardBack()
{
    m_bGoingBack = true;
    return UpdateData(true);
}

void CWork2Page::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    ExchangeFields(pDX);
    const CEmpSet& row = Fields().Row();
    if (pDX->m_bSaveAndValidate) {
        pDX->PrepareEditCtrl(IDC_RECRUITMENT_COST);
        // DDV_MinMaxDouble takes no control id, so PrepareEditCtrl above names the control that a
        // refused cost belongs to.
        DDV_MinMaxDouble(pDX, row.m_recruit_cost, 0, 999999.99);
        DDV_TwoDecimals(pDX, IDC_RECRUITMENT_COST, kInvalidValueMessage);
    }
    // Runs on load and on save, after ExchangeFields has brought the row up to date. The number
    // can be edited only with the payroll box ticked and a page access other than 2.
    SetEditReadOnly(IDC_PAYROLL_NUMBER, !(row.m_IncludeInPayroll && Session().PageAccess("Work") != 2));
    if (pDX->m_bSaveAndValidate && !m_bGoingBack) {
        auto refuse = [pDX](const QString& message) {
            pDX->PrepareCtrl(IDC_PAYROLL_NUMBER);
            AfxMessageBox(message, MB_OK);
            pDX->Fail();
        };
        // An empty number is refused only for an employee who goes to the payroll, while the
        // search for another use of the number runs for everyone.
        if (row.m_IncludeInPayroll && row.m_PayrollID.isEmpty())
            refuse(kPayrollNumberRequiredMessage);
        switch (FindPayrollNumberUse(row.m_PayrollID, DocEmployeeId())) {
        case PayrollNumberUse::OtherEmployee:
            refuse(kPayrollNumberInUseMessage);
            break;
        case PayrollNumberUse::DeletedEmployee:
            refuse(kPayrollNumberDeletedMessage);
            break;
        case PayrollNumberUse::Free:
            break;
        }
    }
    ExchangeEmpUserFields(*this, pDX);
}

void CWork2Page::OnIncludeInPayroll()
{
    MarkEmployeeChanged();
    // The box itself is read, since the row keeps the old state until the next exchange. Unticking
    // makes the number read-only but does not empty it.
    const bool included = IsDlgButtonChecked(IDC_INCLUDE_IN_PAYROLL) != 0;
    SetEditReadOnly(IDC_PAYROLL_NUMBER, !(included && Session().PageAccess("Work") != 2));
}

void CWork2Page::CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy)
{
    Q_UNUSED(vacancy);
    if (!applicant)
        return;
    CEmpSet& row = Fields().Row();
    row.m_howrecruit = applicant->Source;
    // The source is carried over before the database is asked for, so it arrives even when the
    // cost cannot be read.
    CarryAsStored(QStringLiteral("[howrecruit]"), applicant->Source);
    CDatabase* db = CAppDatabase::Get(false);
    if (!db)
        return;
    try {
        const QVariant total =
            db->ScalarQuery(QStringLiteral("SELECT SUM([Cost]) AS [Total] FROM [Applicant_Cost] WHERE [ApplicantID] = ?"),
                            {qlonglong(applicant->ApplicantID)});
        // SUM over no rows gives NULL, so an applicant without costs leaves the field as it was.
        // Costs of 120.50 and 79.50 give 200.
        if (total.isValid() && !total.isNull())
            row.m_recruit_cost = total.toDouble();
    } catch (const CDBException&) {
        // No cost to copy: the field keeps its value.
    }
}

bool CWork2Page::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_INCLUDE_IN_PAYROLL) {
        OnIncludeInPayroll();
        return true;
    }
    return CEmpPageBase::OnCommand(id, code);
}
