#include "AppraisalReviewDlg.h"

#include "employee/CaseworkSets.h"
#include "employee/EmpPageBase.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"

#include <QDate>

namespace {

constexpr int kNoId = CDlgTemplateItem::kNoId;

CDlgTemplate AppraisalTemplate()
{
    const auto custom = ControlKind::Custom;
    const auto multi = ControlKind::MultiEdit;
    const int gap = 54;
    CEmpPageTemplate t(CAppraisalReviewDlg::IDD, QStringLiteral("Enter Details"), 256, 178);
    t.Field(kNoId, QStringLiteral("&Review Date:"), 7, 8, gap, CAppraisalReviewDlg::IDC_REVIEW_DATE, custom, 50, {},
            MaskEditFactory(IDS_DATE_MASK))
        .Add(CAppraisalReviewDlg::IDC_REVIEW_DATE_BUTTON, ControlKind::Button, QRect(114, 8, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("R&eviewed By:"), 7, 24, gap, CAppraisalReviewDlg::IDC_REVIEWER, ControlKind::Edit, 120,
               ControlOptions{.maxLength = 50})
        .Field(kNoId, QStringLiteral("&Next Review:"), 7, 40, gap, CAppraisalReviewDlg::IDC_NEXT_REVIEW, custom, 50, {},
               MaskEditFactory(IDS_DATE_MASK))
        .Add(CAppraisalReviewDlg::IDC_NEXT_REVIEW_BUTTON, ControlKind::Button, QRect(114, 40, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("No&tes:"), 7, 56, gap, CAppraisalReviewDlg::IDC_NOTES, multi, 190, {}, {}, 40)
        .Field(kNoId, QStringLiteral("&Action Plan:"), 7, 100, gap, CAppraisalReviewDlg::IDC_ACTION_PLAN, multi, 190, {}, {}, 40)
        .Add(CAppraisalReviewDlg::IDC_CLOSED, ControlKind::Check, QRect(7 + gap, 144, 60, 10), QStringLiteral("C&losed"))
        .Add(IDC_DIARY, ControlKind::Button, QRect(7, 158, 50, 14), QStringLiteral("D&iary..."))
        .Add(IDOK, ControlKind::DefButton, QRect(142, 158, 50, 14), QStringLiteral("&Save"))
        .Add(IDCANCEL, ControlKind::Button, QRect(199, 158, 50, 14), QStringLiteral("&Cancel"));
    return t;
}

} // namespace

CAppraisalReviewDlg::CAppraisalReviewDlg(QWidget* parent)
    : CCaseRecordDlg(AppraisalTemplate(), QStringLiteral("Appraisal"), QStringLiteral("[e-Appraisal]"),
                     {.diaryTypeId = 345,
                      .diaryParameter = &CSystemParameters::m_Diary_QX_Appraisal,
                      .keyDateId = IDC_REVIEW_DATE,
                      .actionDateId = IDC_NEXT_REVIEW,
                      .pickers = {{IDC_REVIEW_DATE_BUTTON, IDC_REVIEW_DATE}, {IDC_NEXT_REVIEW_BUTTON, IDC_NEXT_REVIEW}},
                      .lockedWithKey = {},
                      .focusAfterLock = IDC_REVIEWER},
                     parent)
{
}

bool CAppraisalReviewDlg::AddEntry(CAppraisalSet* pSet)
{
    return RunEntry<CAppraisalReviewDlg>(pSet, ERecordMode::Add);
}

bool CAppraisalReviewDlg::UpdateEntry(CAppraisalSet* pSet)
{
    return RunEntry<CAppraisalReviewDlg>(pSet, ERecordMode::Update);
}

QString CAppraisalReviewDlg::UserFieldRow(QVariantList* params) const
{
    return KeyRow(params, QStringLiteral("[e-appraisal]"), {QStringLiteral("rdate")}, {DbDate::ToStored(m_strReviewDate)});
}

void CAppraisalReviewDlg::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate;
    DDX_Text(pDX, IDC_ACTION_PLAN, m_strActionPlan);
    DDX_Text(pDX, IDC_REVIEWER, m_strReviewer);
    DDV_MaxChars(pDX, m_strReviewer, 50);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    if (!save && IsAddMode()) {
        // Only a new appraisal reads the employee's dates: a stored one keeps its date even
        // when the date commenced has since moved past it.
        m_strReviewDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        m_bClosed = false;
        RefreshEmployeeDates();
    }
    DDX_Date(pDX, IDC_REVIEW_DATE, m_strReviewDate, kInvalidDateMessage, true, true);
    DDX_Date(pDX, IDC_NEXT_REVIEW, m_strNextReview, kInvalidDateMessage, false, true);
    DDV_RequiredTrimmed(pDX, IDC_REVIEWER, kReviewerRequiredMessage);
    DDV_DateRange(pDX, IDC_REVIEW_DATE, IDC_NEXT_REVIEW, kInvalidDateRangeMessage);
    DDX_CheckBox(pDX, IDC_CLOSED, 0, m_bClosed);
    if (save)
        CheckJoinLeaver(pDX, IDC_REVIEW_DATE, DbDate::ToStored(m_strReviewDate), true, true);
    ExchangeRowUserFields(pDX);
}

bool CAppraisalReviewDlg::TransferRecord(bool bSave)
{
    auto* set = static_cast<CAppraisalSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        m_strReviewDate = set->m_rdate;
        m_strReviewer = set->m_doneby;
        m_strNotes = set->m_notes;
        m_strNextReview = set->m_nextrdate;
        m_strActionPlan = set->m_actionplan;
        m_bClosed = set->m_closed;
        OpenUserFieldSet();
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    set->m_empid = m_empId;
    set->m_rdate = m_strReviewDate;
    set->m_doneby = m_strReviewer;
    set->m_notes = m_strNotes;
    set->m_nextrdate = m_strNextReview;
    set->m_actionplan = m_strActionPlan;
    set->m_closed = m_bClosed;
    return true;
}
