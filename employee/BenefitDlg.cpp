#include "BenefitDlg.h"

#include "employee/CaseworkSets.h"
#include "employee/EmpPageBase.h"
#include "framework/AppControls.h"
#include "framework/CurrencyEdit.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "lookups/TabSets.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"

#include <QLineEdit>

namespace {

CDlgTemplate BenefitTemplate()
{
    const auto custom = ControlKind::Custom;
    const int gap = 56;
    CEmpPageTemplate t(CBenefitDlg::IDD, QStringLiteral("Enter Details"), 250, 168);
    t.Field(kNoId, QStringLiteral("&Benefit:"), 7, 8, gap, CBenefitDlg::IDC_BENEFIT, custom, 150, {}, LookupComboFactory(), 80);
    AddDateField(t, QStringLiteral("Start &Date:"), 24, gap, CBenefitDlg::IDC_START, CBenefitDlg::IDC_START_BUTTON);
    AddDateField(t, QStringLiteral("&End Date:"), 40, gap, CBenefitDlg::IDC_END, CBenefitDlg::IDC_END_BUTTON);
    t.Field(kNoId, QStringLiteral("&Number:"), 7, 56, gap, CBenefitDlg::IDC_NUMBER, custom, 36, {}, NumericEditFactory())
        .Add(CBenefitDlg::IDC_SPIN, custom, QRect(102, 56, 10, 12), {}, {}, UpDownFactory())
        .Field(kNoId, QStringLiteral("&Annual Value:"), 7, 72, gap, CBenefitDlg::IDC_VALUE, custom, 60, {},
               CurrencyEditFactory(false))
        .Field(kNoId, QStringLiteral("N&otes:"), 7, 88, gap, CBenefitDlg::IDC_NOTES, ControlKind::MultiEdit, 180, {}, {}, 52);
    CCaseRecordDlg::AddCaseButtons(t, 250, 148, QStringLiteral("D&iary..."));
    return t;
}

} // namespace

CBenefitDlg::CBenefitDlg(QWidget* parent)
    : CCaseRecordDlg(BenefitTemplate(), QStringLiteral("Benefit2"), QStringLiteral("[e-Benefit]"),
                     {.diaryTypeId = 350,
                      .diaryParameter = &CSystemParameters::m_Diary_QX_Benefit_End,
                      .keyDateId = IDC_START,
                      .actionDateId = IDC_END,
                      .pickers = {{IDC_START_BUTTON, IDC_START}, {IDC_END_BUTTON, IDC_END}},
                      .lockedWithKey = {IDC_BENEFIT},
                      .focusAfterLock = IDC_END},
                     parent)
{
}

bool CBenefitDlg::OnInitDialog()
{
    if (auto* spin = Item<CUpDownCtrl>(IDC_SPIN)) {
        spin->SetBuddy(Item<QLineEdit>(IDC_NUMBER));
        spin->SetRange(1, 100);
    }
    const bool result = CCaseRecordDlg::OnInitDialog();
    return result;
}

void CBenefitDlg::FillLists()
{
    CTabSet benefits;
    FillCodeList(IDC_BENEFIT, &benefits, &benefits.m_keyfield, QStringLiteral("[v-benefit]"), false);
}

void CBenefitDlg::ExchangeFields(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate && IsAddMode())
        m_nNumber = 1;
    DDX_CurrencyEdit(pDX, IDC_VALUE, m_dValue);
    DDV_MinMaxDouble(pDX, m_dValue, 0.0, 100000.0);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    DDX_Text(pDX, IDC_NUMBER, m_nNumber);
    DDV_MinMaxInt(pDX, m_nNumber, 1, 10000);
    DDX_CodeCombo(pDX, IDC_BENEFIT, 0, m_strBenefit);
}

void CBenefitDlg::CheckFields(CDataExchange* pDX)
{
    DDV_TwoDecimals(pDX, IDC_VALUE, kInvalidAnnualValueMessage);
}

void CBenefitDlg::CopyFields(CCaseworkSet& row, bool save)
{
    auto& set = static_cast<CBenefitSet&>(row);
    Copy(m_strBenefit, set.m_BenCode, save);
    Copy(m_strKeyDate, set.m_StartDate, save);
    Copy(m_strActionDate, set.m_EndDate, save);
    Copy(m_strNotes, set.m_notes, save);
    Copy(m_dValue, set.m_AnnualValue, save);
    Copy(m_nNumber, set.m_Number, save);
}
