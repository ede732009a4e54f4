#include "GrievanceDlg.h"

#include "employee/CaseworkSets.h"
#include "employee/EmpPageBase.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "platform/ui/DataExchange.h"

namespace {

CDlgTemplate GrievanceTemplate()
{
    const auto multi = ControlKind::MultiEdit;
    const int gap = 76;
    CEmpPageTemplate t(CGrievanceDlg::IDD, QStringLiteral("Enter Details"), 278, 210);
    AddDateField(t, QStringLiteral("&Grievance Date:"), 8, gap, CGrievanceDlg::IDC_GRIEVANCE_DATE,
                 CGrievanceDlg::IDC_GRIEVANCE_DATE_BUTTON);
    t.Add(CGrievanceDlg::IDC_CLOSED, ControlKind::Check, QRect(170, 9, 60, 10), QStringLiteral("C&losed"))
        .Field(kNoId, QStringLiteral("&Details:"), 7, 24, gap, CGrievanceDlg::IDC_DETAILS, multi, 190, {}, {}, 36)
        .Field(kNoId, QStringLiteral("&To Be Actioned By:"), 7, 64, gap, CGrievanceDlg::IDC_ACTIONED_BY, ControlKind::Edit, 110,
               ControlOptions{.maxLength = 50})
        .Add(CGrievanceDlg::IDC_ACTIONED_BY_BUTTON, ControlKind::Button, QRect(196, 64, 14, 12), QStringLiteral("..."));
    AddDateField(t, QStringLiteral("&Action Date:"), 80, gap, CGrievanceDlg::IDC_ACTION_DATE,
                 CGrievanceDlg::IDC_ACTION_DATE_BUTTON);
    t.Field(kNoId, QStringLiteral("Act&ion Description:"), 7, 96, gap, CGrievanceDlg::IDC_ACTION_DESCRIPTION, multi, 190, {}, {},
            36)
        .Field(kNoId, QStringLiteral("&Follow Up Notes:"), 7, 136, gap, CGrievanceDlg::IDC_FOLLOWUP, multi, 190, {}, {}, 36);
    CCaseRecordDlg::AddCaseButtons(t, 278, 190, QStringLiteral("Diar&y..."));
    return t;
}

} // namespace

CGrievanceDlg::CGrievanceDlg(QWidget* parent)
    : CCaseRecordDlg(GrievanceTemplate(), QStringLiteral("Grievance"), QStringLiteral("[e-griev]"),
                     {.diaryTypeId = 346,
                      .diaryParameter = &CSystemParameters::m_Diary_QX_Grievance,
                      .keyDateId = IDC_GRIEVANCE_DATE,
                      .actionDateId = IDC_ACTION_DATE,
                      .pickers = {{IDC_GRIEVANCE_DATE_BUTTON, IDC_GRIEVANCE_DATE},
                                  {IDC_ACTIONED_BY_BUTTON, IDC_ACTIONED_BY},
                                  {IDC_ACTION_DATE_BUTTON, IDC_ACTION_DATE}},
                      .lockedWithKey = {},
                      .focusAfterLock = IDC_DETAILS,
                      .closedId = IDC_CLOSED},
                     parent)
{
}

void CGrievanceDlg::ExchangeFields(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ACTION_DESCRIPTION, m_strActionDescription);
    DDX_Text(pDX, IDC_DETAILS, m_strDetails);
    DDX_Text(pDX, IDC_FOLLOWUP, m_strFollowUp);
    DDX_Text(pDX, IDC_ACTIONED_BY, m_strActionedBy);
    DDV_MaxChars(pDX, m_strActionedBy, 50);
}

void CGrievanceDlg::CheckFields(CDataExchange* pDX)
{
    DDV_RequiredTrimmed(pDX, IDC_DETAILS, kGrievanceDetailsRequiredMessage);
}

void CGrievanceDlg::CopyFields(CCaseworkSet& row, bool save)
{
    auto& set = static_cast<CGrievanceSet&>(row);
    Copy(m_strKeyDate, set.m_grdate, save);
    Copy(m_strDetails, set.m_details, save);
    Copy(m_strActionedBy, set.m_ToBeActionedBy, save);
    Copy(m_strActionDate, set.m_ActionByDate, save);
    Copy(m_strActionDescription, set.m_ActionDescription, save);
    Copy(m_strFollowUp, set.m_followupnotes, save);
    Copy(m_bClosed, set.m_closed, save);
}
