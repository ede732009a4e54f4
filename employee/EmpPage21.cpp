/*
 * Builds the employee's second work page: a choice for each weekday, payroll details and
 * recruitment details. Values pass from the record to members to controls and back through
 * LoadFromRecord, DoDataExchange and SaveToRecord. The day arrays run from Sunday at 0 to Saturday
 * at 6, although the screen lists Monday first. The exchange also checks the payroll number,
 * unless the user is stepping back in the wizard, which m_bGoingBack records.
 */
#include "EmpPage21.h"

#include "recruitment/VXRecords.h"
#include "framework/AppDatabase.h"
#include "platform/db/DbException.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "employee/WorkingDays.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "framework/Validation.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "session/Session.h"

#include <QComboBox>

namespace {

// The day combos, Sunday first as the working-day columns are counted.
constexpr int kDayIds[7] = {CEmpPage21::IDC_SUNDAY,   CEmpPage21::IDC_MONDAY, CEmpPage21::IDC_TUESDAY, CEmpPage21::IDC_WEDNESDAY,
                            CEmpPage21::IDC_THURSDAY, CEmpPage21::IDC_FRIDAY, CEmpPage21::IDC_SATURDAY};

CDlgTemplate Work2Template()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CEmpPage21::IDD, LoadString(IDS_TAB_WORK2), 330, 200);
    t.Add(CEmpPage21::IDC_DAYS_GROUP, ControlKind::Group, QRect(5, 4, 150, 118), QStringLiteral("Working Days:"));
    const char* const names[7] = {"Monday:", "Tuesday:", "Wednesday:", "Thursday:", "Friday:", "Saturday:", "Sunday:"};
    // The screen starts on Monday while kDayIds starts on Sunday, so the index is shifted by one:
    // row 0 takes kDayIds[1], Monday, and row 6 takes kDayIds[7 % 7], which wraps to 0, Sunday.
    for (int i = 0; i < 7; ++i)
        t.Field(kNoId, QString::fromLatin1(names[i]), 12, 16 + 14 * i, 48, kDayIds[(i + 1) % 7], ControlKind::ComboList, 80,
                ControlOptions{.sort = true}, {}, 80);
    t.Add(CEmpPage21::IDC_PAYROLL_GROUP, ControlKind::Group, QRect(160, 4, 165, 54), QStringLiteral("Payroll Information:"))
        .Add(CEmpPage21::IDC_INCLUDE_IN_PAYROLL, ControlKind::Check, QRect(166, 16, 100, 10), QStringLiteral("&Include in Payroll"))
        .Field(kNoId, QStringLiteral("&Payroll Number:"), 166, 32, 60, CEmpPage21::IDC_PAYROLL_NUMBER, ControlKind::Edit, 90,
               ControlOptions{.maxLength = 20})
        .Add(CEmpPage21::IDC_RECRUITMENT_GROUP, ControlKind::Group, QRect(160, 62, 165, 60), QStringLiteral("Recruitment Details:"))
        .Field(kNoId, QStringLiteral("How Rec&ruited:"), 166, 74, 60, CEmpPage21::IDC_HOW_RECRUITED, ControlKind::Edit, 90,
               ControlOptions{.maxLength = 50})
        .Field(kNoId, QStringLiteral("Recruitment C&ost:"), 166, 90, 60, CEmpPage21::IDC_RECRUITMENT_COST, ControlKind::Custom, 60,
               {}, CurrencyEditFactory(true));
    return t;
}

} // namespace

CEmpPage21::CEmpPage21(QWidget* parent) : CEmpPageBase(Work2Template(), parent)
{
    SetTitle(LoadString(IDS_TAB_WORK2));
    // The texts can be loaded here because the base class argument has already run Work2Template,
    // which registers the strings. OnInitDialog puts these five into each day combo.
    const unsigned ids[5] = {IDS_WORKDAY_YES, IDS_WORKDAY_NO, IDS_WORKDAY_THREE_QUARTERS, IDS_WORKDAY_HALF, IDS_WORKDAY_QUARTER};
    for (int i = 0; i < 5; ++i)
        m_strChoices[i] = LoadString(ids[i]);
}

bool CEmpPage21::OnInitDialog()
{
    {
        CWaitCursor wait;
        CEmpPageBase::OnInitDialog();
        for (int id : kDayIds) {
            auto* combo = Item<QComboBox>(id);
            if (!combo)
                continue;
            // Filling a combo can change its current entry; blocked signals keep that from
            // arriving as a user's choice.
            const QSignalBlocker blocker(combo);
            for (const QString& choice : m_strChoices)
                CLookupCombo::AddString(combo, choice);
            CLookupCombo::AddString(combo, QStringLiteral(" "));
        }
        // The defaults go into the members before UpdateData(false) shows them; set later, they
        // would not be on screen. Day 0 is Sunday here too.
        if (IsNewEmployee())
            for (int day = 0; day < 7; ++day)
                m_strWorkingDay[day] = DefaultWorkingDay(day);
        UpdateData(false);
    }
    ApplyProfileReadOnly(Session().PageAccess(&CProfileSet::m_Work));
    return true;
}

// Turns the payroll checks on again when the page is shown, after an earlier step back switched
// them off.
bool CEmpPage21::OnSetActive()
{
    m_bGoingBack = false;
    return CEmpPageBase::OnSetActive();
}

// The flag is set before UpdateData so that this exchange skips the payroll checks, and an
// unfinished number does not hold the user on the page. The values are still read, and the length,
// range and decimals checks still apply.
bool CEmpPage21::OnWizardBack()
{
    m_bGoingBack = true;
    return UpdateData(true);
}

void CEmpPage21::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    DDX_Text(pDX, IDC_PAYROLL_NUMBER, m_strPayrollID);
    DDV_MaxChars(pDX, m_strPayrollID, 20);
    DDX_CheckBox(pDX, IDC_INCLUDE_IN_PAYROLL, 0, m_bIncludeInPayroll);
    DDX_Text(pDX, IDC_HOW_RECRUITED, m_strHowRecruited);
    DDV_MaxChars(pDX, m_strHowRecruited, 50);
    DDX_CurrencyEdit(pDX, IDC_RECRUITMENT_COST, m_dRecruitCost);
    DDV_MinMaxDouble(pDX, m_dRecruitCost, 0, 999999.99);
    DDV_TwoDecimals(pDX, IDC_RECRUITMENT_COST, kInvalidValueMessage);
    for (int day = 0; day < 7; ++day)
        DDX_CodeCombo(pDX, kDayIds[day], 0, m_strWorkingDay[day]);
    // The number can be edited only while the box is ticked and the page access is not 2;
    // OnIncludeInPayroll repeats this rule for a click, so keep the two alike.
    SetEditReadOnly(IDC_PAYROLL_NUMBER, !(m_bIncludeInPayroll && Session().PageAccess(&CProfileSet::m_Work) != 2));
    if (pDX->m_bSaveAndValidate && !m_bGoingBack) {
        // PrepareCtrl names the payroll number as the control at fault before Fail is called,
        // since the last field exchanged was a day combo.
        auto refuse = [pDX](const QString& message) {
            pDX->PrepareCtrl(IDC_PAYROLL_NUMBER);
            AfxMessageBox(message, MB_OK);
            pDX->Fail();
        };
        if (m_bIncludeInPayroll && m_strPayrollID.isEmpty())
            refuse(kPayrollNumberRequiredMessage);
        // This runs with the box unticked as well, so a number found in use by another employee is
        // refused either way. The employee's own id goes along so that their own stored number can
        // be told apart.
        switch (FindPayrollNumberUse(m_strPayrollID, DocEmployeeId())) {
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

void CEmpPage21::OnIncludeInPayroll()
{
    MarkEmployeeChanged();
    const bool included = IsDlgButtonChecked(IDC_INCLUDE_IN_PAYROLL) != 0;
    SetEditReadOnly(IDC_PAYROLL_NUMBER, !(included && Session().PageAccess(&CProfileSet::m_Work) != 2));
}

void CEmpPage21::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    CEmpSet& set = doc->m_set;
    set.m_WDSunday = m_strWorkingDay[0];
    set.m_WDMonday = m_strWorkingDay[1];
    set.m_WDTuesday = m_strWorkingDay[2];
    set.m_WDWednesday = m_strWorkingDay[3];
    set.m_WDThursday = m_strWorkingDay[4];
    set.m_WDFriday = m_strWorkingDay[5];
    set.m_WDSaturday = m_strWorkingDay[6];
    set.m_IncludeInPayroll = m_bIncludeInPayroll;
    // The number is stored even when the employee is not in the payroll, so clearing the box does
    // not lose it.
    set.m_PayrollID = m_strPayrollID;
    set.m_howrecruit = m_strHowRecruited;
    set.m_recruit_cost = m_dRecruitCost;
}

void CEmpPage21::LoadFromRecord(CEmpDoc* document)
{
    CEmpPageBase::LoadFromRecord(document);
    if (!document)
        return;
    const CEmpSet& set = document->m_set;
    m_strWorkingDay[0] = set.m_WDSunday;
    m_strWorkingDay[1] = set.m_WDMonday;
    m_strWorkingDay[2] = set.m_WDTuesday;
    m_strWorkingDay[3] = set.m_WDWednesday;
    m_strWorkingDay[4] = set.m_WDThursday;
    m_strWorkingDay[5] = set.m_WDFriday;
    m_strWorkingDay[6] = set.m_WDSaturday;
    m_bIncludeInPayroll = set.m_IncludeInPayroll;
    m_strPayrollID = set.m_PayrollID;
    m_strHowRecruited = set.m_howrecruit;
    m_dRecruitCost = set.m_recruit_cost;
}

void CEmpPage21::CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy)
{
    Q_UNUSED(vacancy);
    if (!applicant)
        return;
    m_strHowRecruited = applicant->Source;
    CDatabase* db = CAppDatabase::Get(false);
    if (!db)
        return;
    try {
        // SUM gives NULL when the applicant has no cost rows, and then the cost already on the
        // page stays. Rows of 120.50 and 79.50 give 200. The source is copied before the database
        // is needed, so it arrives even without a connection.
        const QVariant total =
            db->ScalarQuery(QStringLiteral("SELECT SUM([Cost]) AS [Total] FROM [Applicant_Cost] WHERE [ApplicantID] = ?"),
                            {qlonglong(applicant->ApplicantID)});
        if (total.isValid() && !total.isNull())
            m_dRecruitCost = total.toDouble();
    } catch (const CDBException&) {
        // No cost to copy: the field keeps its value.
    }
}

bool CEmpPage21::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_INCLUDE_IN_PAYROLL) {
        OnIncludeInPayroll();
        return true;
    }
    // The day test relies on the ids being numbered from IDC_MONDAY up to IDC_SUNDAY, unlike
    // kDayIds, which puts Sunday first.
    if ((code == CBN_SELCHANGE && id >= IDC_MONDAY && id <= IDC_SUNDAY)
        || (code == EN_CHANGE && (id == IDC_PAYROLL_NUMBER || id == IDC_HOW_RECRUITED))) {
        MarkEmployeeChanged();
        return true;
    }
    return CEmpPageBase::OnCommand(id, code);
}
