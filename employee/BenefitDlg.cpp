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

#include <QDate>
#include <QLineEdit>

namespace {

constexpr int kNoId = CDlgTemplateItem::kNoId;

CDlgTemplate BenefitTemplate()
{
    const auto custom = ControlKind::Custom;
    const int gap = 56;
    CEmpPageTemplate t(CBenefitDlg::IDD, QStringLiteral("Enter Details"), 250, 168);
    t.Field(kNoId, QStringLiteral("&Benefit:"), 7, 8, gap, CBenefitDlg::IDC_BENEFIT, custom, 150, {}, LookupComboFactory(), 80)
        .Field(kNoId, QStringLiteral("Start &Date:"), 7, 24, gap, CBenefitDlg::IDC_START, custom, 50, {},
               MaskEditFactory(IDS_DATE_MASK))
        .Add(CBenefitDlg::IDC_START_BUTTON, ControlKind::Button, QRect(116, 24, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("&End Date:"), 7, 40, gap, CBenefitDlg::IDC_END, custom, 50, {},
               MaskEditFactory(IDS_DATE_MASK))
        .Add(CBenefitDlg::IDC_END_BUTTON, ControlKind::Button, QRect(116, 40, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("&Number:"), 7, 56, gap, CBenefitDlg::IDC_NUMBER, custom, 36, {}, NumericEditFactory())
        .Add(CBenefitDlg::IDC_SPIN, custom, QRect(102, 56, 10, 12), {}, {}, UpDownFactory())
        .Field(kNoId, QStringLiteral("&Annual Value:"), 7, 72, gap, CBenefitDlg::IDC_VALUE, custom, 60, {},
               CurrencyEditFactory(false))
        .Field(kNoId, QStringLiteral("N&otes:"), 7, 88, gap, CBenefitDlg::IDC_NOTES, ControlKind::MultiEdit, 180, {}, {}, 52)
        .Add(IDC_DIARY, ControlKind::Button, QRect(7, 148, 50, 14), QStringLiteral("D&iary..."))
        .Add(IDOK, ControlKind::DefButton, QRect(136, 148, 50, 14), QStringLiteral("&Save"))
        .Add(IDCANCEL, ControlKind::Button, QRect(193, 148, 50, 14), QStringLiteral("&Cancel"));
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

bool CBenefitDlg::AddEntry(CBenefitSet* pSet)
{
    return RunEntry<CBenefitDlg>(pSet, ERecordMode::Add);
}

bool CBenefitDlg::UpdateEntry(CBenefitSet* pSet)
{
    return RunEntry<CBenefitDlg>(pSet, ERecordMode::Update);
}

CBenefitSet* CBenefitDlg::BenefitSet() const
{
    return static_cast<CBenefitSet*>(m_pSet);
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

QString CBenefitDlg::UserFieldRow(QVariantList* params) const
{
    return KeyRow(params, QStringLiteral("[e-Benefit]"), {QStringLiteral("BenCode"), QStringLiteral("StartDate")},
                  {m_strBenefit, DbDate::ToStored(m_strStart)});
}

void CBenefitDlg::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate;
    if (!save && IsAddMode()) {
        m_strStart = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        m_nNumber = 1;
    }
    DDX_CurrencyEdit(pDX, IDC_VALUE, m_dValue);
    DDV_MinMaxDouble(pDX, m_dValue, 0.0, 100000.0);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    DDX_Text(pDX, IDC_NUMBER, m_nNumber);
    DDV_MinMaxInt(pDX, m_nNumber, 1, 10000);
    DDX_CodeCombo(pDX, IDC_BENEFIT, 0, m_strBenefit);
    DDX_Date(pDX, IDC_START, m_strStart, kInvalidDateMessage, true, true);
    DDX_Date(pDX, IDC_END, m_strEnd, kInvalidDateMessage, false, true);
    DDV_TwoDecimals(pDX, IDC_VALUE, kInvalidAnnualValueMessage);
    DDV_DateRange(pDX, IDC_START, IDC_END, kInvalidDateRangeMessage);
    if (!save)
        RefreshEmployeeDates();
    else
        CheckJoinLeaver(pDX, IDC_START, DbDate::ToStored(m_strStart), true, true);
    ExchangeRowUserFields(pDX);
}

bool CBenefitDlg::TransferRecord(bool bSave)
{
    CBenefitSet* set = BenefitSet();
    if (!set)
        return false;
    if (!bSave) {
        m_strBenefit = set->m_BenCode;
        m_strStart = set->m_StartDate;
        m_strEnd = set->m_EndDate;
        m_strNotes = set->m_notes;
        m_dValue = set->m_AnnualValue;
        m_nNumber = set->m_Number;
        OpenUserFieldSet();
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    set->m_BenCode = m_strBenefit;
    set->m_StartDate = m_strStart;
    set->m_EndDate = m_strEnd;
    set->m_notes = m_strNotes;
    set->m_AnnualValue = m_dValue;
    set->m_Number = m_nNumber;
    set->m_empid = m_empId;
    return true;
}
