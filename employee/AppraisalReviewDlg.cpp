#include "AppraisalReviewDlg.h"

#include "employee/CaseworkSets.h"
#include "employee/EmpPageBase.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "platform/ui/DataExchange.h"

namespace {

CDlgTemplate AppraisalTemplate()
{
    const auto multi = ControlKind::MultiEdit;
    const int gap = 54;
    CEmpPageTemplate t(CAppraisalReviewDlg::IDD, QStringLiteral("Enter Details"), 256, 178);
    AddDateField(t, QStringLiteral("&Review Date:"), 8, gap, CAppraisalReviewDlg::IDC_REVIEW_DATE,
                 CAppraisalReviewDlg::IDC_REVIEW_DATE_BUTTON);
    t.Field(kNoId, QStringLiteral("R&eviewed By:"), 7, 24, gap, CAppraisalReviewDlg::IDC_REVIEWER, ControlKind::Edit, 120,
            ControlOptions{.maxLength = 50});
    AddDateField(t, QStringLiteral("&Next Review:"), 40, gap, CAppraisalReviewDlg::IDC_NEXT_REVIEW,
                 CAppraisalReviewDlg::IDC_NEXT_REVIEW_BUTTON);
    t.Field(kNoId, QStringLiteral("No&tes:"), 7, 56, gap, CAppraisalReviewDlg::IDC_NOTES, multi, 190, {}, {}, 40)
        .Field(kNoId, QStringLiteral("&Action Plan:"), 7, 100, gap, CAppraisalReviewDlg::IDC_ACTION_PLAN, multi, 190, {}, {}, 40)
        .Add(CAppraisalReviewDlg::IDC_CLOSED, ControlKind::Check, QRect(7 + gap, 144, 60, 10), QStringLiteral("C&losed"));
    CCaseRecordDlg::AddCaseButtons(t, 256, 158, QStringLiteral("D&iary..."));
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
                      .focusAfterLock = IDC_REVIEWER,
                      .closedId = IDC_CLOSED,
                      .employeeDatesForNewRowOnly = true},
                     parent)
{
}

void CAppraisalReviewDlg::ExchangeFields(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ACTION_PLAN, m_strActionPlan);
    DDX_Text(pDX, IDC_REVIEWER, m_strReviewer);
    DDV_MaxChars(pDX, m_strReviewer, 50);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
}

void CAppraisalReviewDlg::CheckFields(CDataExchange* pDX)
{
    DDV_RequiredTrimmed(pDX, IDC_REVIEWER, kReviewerRequiredMessage);
}

void CAppraisalReviewDlg::CopyFields(CCaseworkSet& row, bool save)
{
    auto& set = static_cast<CAppraisalSet&>(row);
    Copy(m_strKeyDate, set.m_rdate, save);
    Copy(m_strReviewer, set.m_doneby, save);
    Copy(m_strNotes, set.m_notes, save);
    Copy(m_strActionDate, set.m_nextrdate, save);
    Copy(m_strActionPlan, set.m_actionplan, save);
    Copy(m_bClosed, set.m_closed, save);
}
