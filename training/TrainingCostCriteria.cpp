/*
 * Supplies the rows of the cost analysis and the criteria pages for cost detail and training
 * needs. The set merges two cost tables into one ordered result and copies each row into its three
 * fields. The pages build their controls in the constructor and move values between controls and
 * public members in DoDataExchange. Only the date page ties its controls together: its radios
 * decide both whether a date can be entered and whether it is checked.
 */
#include "TrainingCostCriteria.h"

#include "CourseSets.h"

#include "framework/CalendarDlg.h"
#include "framework/CommonTexts.h"
#include "framework/DateText.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "platform/ui/DataExchange.h"

using namespace Qt::StringLiterals;

// ---- CTrainingCostAnalysisSet -------------------------------------------------------------

CTrainingCostAnalysisSet::CTrainingCostAnalysisSet(CDatabase* connection) : CBaseSet(connection)
{
}

QString CTrainingCostAnalysisSet::GetDefaultSQL()
{
    // UNION ALL keeps equal rows: two costs of 50.00 under the same codes must add up to 100.00,
    // where a plain UNION would merge them into one. The ORDER BY applies to the merged result, so
    // rows of both tables come mixed, code by code.
    return u"SELECT [AnalysisCode1], [AnalysisCode2], [Cost]"_s + u" FROM [DiariedCourse_Cost]"_s + u" UNION ALL"_s
        + u" SELECT [AnalysisCode1], [AnalysisCode2], [Cost]"_s + u" FROM [DelegatePlace_Cost]"_s
        + u" ORDER BY [AnalysisCode1], [AnalysisCode2]"_s;
}

void CTrainingCostAnalysisSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[AnalysisCode1]", m_AnalysisCode1);
    RFX_Text(pFX, "[AnalysisCode2]", m_AnalysisCode2);
    RFX_Double(pFX, "[Cost]", m_Cost);
}

// ---- CTrainingCostDetailAdvancedPage --------------------------------------------------------

CTrainingCostDetailAdvancedPage::CTrainingCostDetailAdvancedPage() : CPropertyPage(u"Costs"_s)
{
    AddControls({{IDC_SHOW_NO_COSTS, ControlKind::Check, u"Sh&ow courses with no costs"_s}});
}

CTrainingCostDetailAdvancedPage::~CTrainingCostDetailAdvancedPage() = default;

void CTrainingCostDetailAdvancedPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CheckBox(pDX, IDC_SHOW_NO_COSTS, 0, m_bShowNoCosts);
}

// ---- CTrainingNeedAdvancedPage --------------------------------------------------------------

CTrainingNeedAdvancedPage::CTrainingNeedAdvancedPage() : CPropertyPage(u"Advanced"_s)
{
    AddControls({
        {IDC_COMPLETED, ControlKind::Check, u"&Show completed training needs"_s},
        {IDC_OUTSTANDING, ControlKind::Check, u"Sh&ow outstanding training needs"_s},
    });
}

CTrainingNeedAdvancedPage::~CTrainingNeedAdvancedPage() = default;

void CTrainingNeedAdvancedPage::DoDataExchange(CDataExchange* pDX)
{
    // The two ticks are independent, and the page accepts both being off.
    DDX_CheckBox(pDX, IDC_COMPLETED, 0, m_bCompleted);
    DDX_CheckBox(pDX, IDC_OUTSTANDING, 0, m_bOutstanding);
}

// ---- CTrainingNeedDatePage ------------------------------------------------------------------

CTrainingNeedDatePage::CTrainingNeedDatePage() : CPropertyPage(u"Date"_s)
{
    // The group option on the first radio starts the set that DDX_Radio numbers: 0 is all needs, 1
    // is needs up to the date.
    AddControls({
        {IDC_ALL, ControlKind::Radio, u"All need&s"_s, ControlOptions{.group = true}},
        {IDC_UP_TO, ControlKind::Radio, u"Needs with t&arget date up to:"_s},
        {-1, ControlKind::Static, u"Target Date:"_s},
        {IDC_TO_DATE,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* p) {
             auto* edit = new CMaskEdit(p);
             edit->SetMask(kDateMask);
             edit->setMaxLength(10);
             return edit;
         }},
        {IDC_TO_DATE_PICK, ControlKind::Button, u"..."_s},
    });
}

CTrainingNeedDatePage::~CTrainingNeedDatePage() = default;

bool CTrainingNeedDatePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The radios must be set first, because EnableDate reads the control and not m_nDateOption.
    UpdateData(false);
    EnableDate();
    return true;
}

void CTrainingNeedDatePage::EnableDate()
{
    const bool upTo = IsDlgButtonChecked(IDC_UP_TO) == 1;
    EnableItem(IDC_TO_DATE, upTo);
    EnableItem(IDC_TO_DATE_PICK, upTo);
}

bool CTrainingNeedDatePage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        if (id == IDC_ALL || id == IDC_UP_TO) {
            EnableDate();
            return true;
        }
        if (id == IDC_TO_DATE_PICK) {
            auto* edit = Item<CMaskEdit>(IDC_TO_DATE);
            // While all needs are chosen the field is disabled and no calendar opens, yet the
            // click still counts as handled.
            if (edit && edit->isEnabled()) {
                CCalendarDlg picker(this);
                picker.AttachEdit(edit, true);
                picker.DoModal();
            }
            return true;
        }
    }
    return CPropertyPage::OnCommand(id, code);
}

void CTrainingNeedDatePage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_ALL, m_nDateOption);
    if (!pDX->m_bSaveAndValidate) {
        DDX_Date(pDX, IDC_TO_DATE, m_strToDate, kInvalidDateMessage, false, true);
        return;
    }
    // The text is taken unchecked first and validated only for option 1, so a half-typed date
    // cannot block a report on all needs. With option 0 m_strToDate may therefore hold something
    // that is not a date.
    m_strToDate = GetDlgItemText(IDC_TO_DATE);
    if (m_nDateOption == 1)
        DDX_Date(pDX, IDC_TO_DATE, m_strToDate, kInvalidDateMessage, false, true);
}
