/*
 * Defines the entry dialog for one benefit period from a single field table. BenefitFields ties
 * columns, record members, controls and limits together; the template lays its rows out from that
 * table and the constructor hands the same table to the case dialog base. The overrides add what
 * the table does not hold: the spin control, the list of benefits, the default number and the
 * decimals check.
 */
#include "BenefitDlg.h"

#include "employee/EmpPageBase.h"
#include "framework/AppControls.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "lookups/TabSets.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

const RecordFields<CBenefitSet>& BenefitFields()
{
    using Set = CBenefitSet;
    using Dlg = CBenefitDlg;
    // Built once, on the first call, and then shared by the template and by each dialog's
    // m_fields. Benefit code and start date are the two key fields.
    static const RecordFields<Set> fields{
        {.column = u"[BenCode]"_s,
         .member = &Set::m_BenCode,
         .id = Dlg::IDC_BENEFIT,
         .caption = u"&Benefit:"_s,
         .input = FieldInput::Code,
         .required = kBenefitRequiredMessage,
         .key = true,
         .place = {8, 150, 80}},
        {.column = u"[StartDate]"_s,
         .member = &Set::m_StartDate,
         .id = Dlg::IDC_START,
         .caption = u"Start &Date:"_s,
         .input = FieldInput::Date,
         .pickerId = Dlg::IDC_START_BUTTON,
         .required = kInvalidDateMessage,
         .key = true,
         .place = {24}},
        {.column = u"[EndDate]"_s,
         .member = &Set::m_EndDate,
         .id = Dlg::IDC_END,
         .caption = u"&End Date:"_s,
         .input = FieldInput::Date,
         .pickerId = Dlg::IDC_END_BUTTON,
         .place = {40}},
        {.column = u"[Number]"_s,
         .member = &Set::m_Number,
         .id = Dlg::IDC_NUMBER,
         .caption = u"&Number:"_s,
         .input = FieldInput::Integer,
         .factory = NumericEditFactory(),
         .min = 1,
         .max = 10000,
         .place = {56, 36}},
        {.column = u"[AnnualValue]"_s,
         .member = &Set::m_AnnualValue,
         .id = Dlg::IDC_VALUE,
         .caption = u"&Annual Value:"_s,
         .input = FieldInput::Amount,
         .min = 0,
         .max = 100000,
         .place = {72, 60}},
        {.column = u"[notes]"_s,
         .member = &Set::m_notes,
         .id = Dlg::IDC_NOTES,
         .caption = u"N&otes:"_s,
         .input = FieldInput::Memo,
         .place = {88, 180, 52}},
    };
    return fields;
}

namespace {

CDlgTemplate BenefitTemplate()
{
    constexpr int gap = 56;
    CEmpPageTemplate t(CBenefitDlg::IDD, QStringLiteral("Enter Details"), 250, 168);
    // The spin is no record field, so it has no entry in the table and is added when the Number
    // row comes up. Its top, 56, repeats that row's place; move both together.
    AddFieldRows(t, BenefitFields(), gap, [](CEmpPageTemplate& t, const CFieldRule& field) {
        if (field.id == CBenefitDlg::IDC_NUMBER)
            t.Add(CBenefitDlg::IDC_SPIN, ControlKind::Custom, QRect(102, 56, 10, 12), {}, {}, UpDownFactory());
    });
    // Notes starts at 88 and is 52 high, so it ends at 140, 8 units above these buttons at 148.
    CCaseRecordDlg::AddCaseButtons(t, 250, 148, QStringLiteral("D&iary..."));
    return t;
}

} // namespace

// The diary type 350 is repeated in the benefit tab's list specification; change both together.
// focusAfterLock names the end date, the first field that is not part of the key.
CBenefitDlg::CBenefitDlg(QWidget* parent)
    : CCaseRecordDlg(BenefitTemplate(), QStringLiteral("Benefit2"), QStringLiteral("[e-Benefit]"),
                     {.diaryTypeId = 350,
                      .diaryParameter = &CSystemParameters::m_Diary_QX_Benefit_End,
                      .keyDateId = IDC_START,
                      .actionDateId = IDC_END,
                      .focusAfterLock = IDC_END},
                     parent),
      m_fields(BenefitFields())
{
    // m_fields is constructed after the base classes, so its address is handed over here and not
    // through the base constructor.
    SetRecordFields(&m_fields);
}

bool CBenefitDlg::OnInitDialog()
{
    if (auto* spin = Item<CUpDownCtrl>(IDC_SPIN)) {
        spin->SetBuddy(Item<QLineEdit>(IDC_NUMBER));
        spin->SetRange(1, 100);
    }
    return CCaseRecordDlg::OnInitDialog();
}

void CBenefitDlg::FillLists()
{
    CTabSet benefits;
    FillCodeList(IDC_BENEFIT, &benefits, &benefits.m_keyfield, QStringLiteral("[v-benefit]"), false);
}

void CBenefitDlg::NewRowValues()
{
    CCaseRecordDlg::NewRowValues();
    // Set after the base's values so that they cannot replace it; 1 is also the lowest Number the
    // field table accepts.
    m_fields.Values().m_Number = 1;
}

void CBenefitDlg::CheckFields(CDataExchange* pDX)
{
    DDV_TwoDecimals(pDX, IDC_VALUE, kInvalidAnnualValueMessage);
}
