#include "TrainingCostCriteria.h"

#include "CourseSets.h"

#include "framework/CalendarDlg.h"
#include "framework/CommonTexts.h"
#include "framework/DateText.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "platform/ui/DataExchange.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// A course's code and description, as the cost detail page's pair of lists reads them.
class CostCriteriaCourseSet : public CBaseSet {
public:
    using CBaseSet::CBaseSet;
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Text(pFX, "[CourseCode]", m_CourseCode);
        RFX_Text(pFX, "[Description]", m_Description);
    }
    QString m_CourseCode;
    QString m_Description;
};

CControlSpec::Factory CostCriteriaEditableCombo()
{
    return [](QWidget* p) {
        auto* list = new CLookupCombo(p);
        list->setEditable(true);
        list->SetSorted(true);
        return list;
    };
}

} // namespace

// ---- CTrainingCostAnalysisSet -------------------------------------------------------------

CTrainingCostAnalysisSet::CTrainingCostAnalysisSet(CDatabase* connection) : CBaseSet(connection)
{
}

QString CTrainingCostAnalysisSet::GetDefaultSQL()
{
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

// ---- CTrainingCostDetailMainPage ----------------------------------------------------------

CTrainingCostDetailMainPage::CTrainingCostDetailMainPage() : CPropertyPage(u"Main"_s)
{
    AddControls({
        {-1, ControlKind::Static, u"C&ourse Code:"_s},
        {IDC_COURSE_CODE, ControlKind::Custom, QString(), {}, CostCriteriaEditableCombo()},
        {-1, ControlKind::Static, u"Descriptio&n:"_s},
        {IDC_DESCRIPTION, ControlKind::Custom, QString(), {}, CostCriteriaEditableCombo()},
        {IDC_EXTERNAL, ControlKind::Check, u"E&xternal"_s},
        {IDC_INTERNAL, ControlKind::Check, u"&Internal"_s},
        {IDC_CURRENT_COURSE, ControlKind::Check, u"Curre&nt Course:"_s},
        {IDC_CURRENT_COURSE_TEXT, ControlKind::Static, u"None"_s},
    });
}

CTrainingCostDetailMainPage::~CTrainingCostDetailMainPage() = default;

void CTrainingCostDetailMainPage::SetOtherPages(CPropertyPage* date, CPropertyPage* advanced, CPropertyPage* costs)
{
    m_otherPages[0] = date;
    m_otherPages[1] = advanced;
    m_otherPages[2] = costs;
}

bool CTrainingCostDetailMainPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    auto* code = Item<QComboBox>(IDC_COURSE_CODE);
    auto* description = Item<QComboBox>(IDC_DESCRIPTION);
    if (code && description) {
        m_pair = std::make_unique<CComboPair>(code, description);
        CostCriteriaCourseSet set;
        m_pair->FillFromSet(&set, u"SELECT DISTINCT CourseCode, Description FROM DiariedCourse"_s, true, &set.m_CourseCode,
                            &set.m_Description);
        code->setCurrentIndex(-1);
        description->setCurrentIndex(-1);
        if (code->lineEdit())
            code->lineEdit()->setMaxLength(25);
        if (description->lineEdit())
            description->lineEdit()->setMaxLength(50);
    }
    if (m_nCurrentCourseID == 0) {
        EnableItem(IDC_CURRENT_COURSE, false);
        EnableItem(IDC_CURRENT_COURSE_TEXT, false);
        UpdateData(false);
        return true;
    }
    CDiariedCourseSet course;
    course.m_params = {qlonglong(m_nCurrentCourseID)};
    if (CBaseSet::OpenSet(u"SELECT * FROM DiariedCourse WHERE DiariedCourseID = ?"_s, &course, CRecordset::snapshot,
                          CRecordset::readOnly)
        && !course.IsEOF())
        SetDlgItemText(IDC_CURRENT_COURSE_TEXT, course.m_CourseCode + u" - "_s + DbDateToDisplay(course.m_StartDate));
    m_bCurrentCourse = true;
    UpdateData(false);
    OnCurrentCourse();
    return true;
}

void CTrainingCostDetailMainPage::OnCurrentCourse()
{
    UpdateData(true);
    const bool current = m_bCurrentCourse;
    for (int id : {IDC_COURSE_CODE, IDC_DESCRIPTION, IDC_INTERNAL, IDC_EXTERNAL})
        EnableItem(id, !current);
    CPropertySheet* sheet = GetSheet();
    if (!sheet)
        return;
    for (const QPointer<CPropertyPage>& page : m_otherPages) {
        if (!page)
            continue;
        bool held = false;
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            held = held || sheet->GetPage(i) == page;
        if (current && held)
            sheet->RemovePage(page.data());
        else if (!current && !held)
            sheet->AddPage(page.data());
    }
}

bool CTrainingCostDetailMainPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_CURRENT_COURSE) {
        OnCurrentCourse();
        return true;
    }
    if (code == CBN_SELCHANGE && m_pair) {
        if (id == IDC_COURSE_CODE)
            m_pair->SyncSecondFromFirst();
        else if (id == IDC_DESCRIPTION)
            m_pair->SyncFirstFromSecond();
        return true;
    }
    return CPropertyPage::OnCommand(id, code);
}

void CTrainingCostDetailMainPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CheckBox(pDX, IDC_CURRENT_COURSE, 0, m_bCurrentCourse);
    DDX_CBString(pDX, IDC_COURSE_CODE, m_strCourseCode);
    DDX_CBString(pDX, IDC_DESCRIPTION, m_strDescription);
    if (pDX->m_bSaveAndValidate) {
        m_strCourseCode = m_strCourseCode.left(25);
        m_strDescription = m_strDescription.left(50);
    }
    DDX_CheckBox(pDX, IDC_EXTERNAL, 0, m_bExternal);
    DDX_CheckBox(pDX, IDC_INTERNAL, 0, m_bInternal);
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
    DDX_CheckBox(pDX, IDC_COMPLETED, 0, m_bCompleted);
    DDX_CheckBox(pDX, IDC_OUTSTANDING, 0, m_bOutstanding);
}

// ---- CTrainingNeedDatePage ------------------------------------------------------------------

CTrainingNeedDatePage::CTrainingNeedDatePage() : CPropertyPage(u"Date"_s)
{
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
    m_strToDate = GetDlgItemText(IDC_TO_DATE);
    if (m_nDateOption == 1)
        DDX_Date(pDX, IDC_TO_DATE, m_strToDate, kInvalidDateMessage, false, true);
}
