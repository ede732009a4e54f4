#include "GrievanceDlg.h"

#include "employee/CaseworkSets.h"
#include "employee/EmpPageBase.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"

#include <QDate>

namespace {

constexpr int kNoId = CDlgTemplateItem::kNoId;

CDlgTemplate GrievanceTemplate()
{
    const auto custom = ControlKind::Custom;
    const auto multi = ControlKind::MultiEdit;
    const int gap = 76;
    CEmpPageTemplate t(CGrievanceDlg::IDD, QStringLiteral("Enter Details"), 278, 210);
    t.Field(kNoId, QStringLiteral("&Grievance Date:"), 7, 8, gap, CGrievanceDlg::IDC_GRIEVANCE_DATE, custom, 50, {},
            MaskEditFactory(IDS_DATE_MASK))
        .Add(CGrievanceDlg::IDC_GRIEVANCE_DATE_BUTTON, ControlKind::Button, QRect(136, 8, 14, 12), QStringLiteral("..."))
        .Add(CGrievanceDlg::IDC_CLOSED, ControlKind::Check, QRect(170, 9, 60, 10), QStringLiteral("C&losed"))
        .Field(kNoId, QStringLiteral("&Details:"), 7, 24, gap, CGrievanceDlg::IDC_DETAILS, multi, 190, {}, {}, 36)
        .Field(kNoId, QStringLiteral("&To Be Actioned By:"), 7, 64, gap, CGrievanceDlg::IDC_ACTIONED_BY, ControlKind::Edit, 110,
               ControlOptions{.maxLength = 50})
        .Add(CGrievanceDlg::IDC_ACTIONED_BY_BUTTON, ControlKind::Button, QRect(196, 64, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("&Action Date:"), 7, 80, gap, CGrievanceDlg::IDC_ACTION_DATE, custom, 50, {},
               MaskEditFactory(IDS_DATE_MASK))
        .Add(CGrievanceDlg::IDC_ACTION_DATE_BUTTON, ControlKind::Button, QRect(136, 80, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("Act&ion Description:"), 7, 96, gap, CGrievanceDlg::IDC_ACTION_DESCRIPTION, multi, 190, {},
               {}, 36)
        .Field(kNoId, QStringLiteral("&Follow Up Notes:"), 7, 136, gap, CGrievanceDlg::IDC_FOLLOWUP, multi, 190, {}, {}, 36)
        .Add(IDC_DIARY, ControlKind::Button, QRect(7, 190, 50, 14), QStringLiteral("Diar&y..."))
        .Add(IDOK, ControlKind::DefButton, QRect(164, 190, 50, 14), QStringLiteral("&Save"))
        .Add(IDCANCEL, ControlKind::Button, QRect(221, 190, 50, 14), QStringLiteral("&Cancel"));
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
                      .focusAfterLock = IDC_DETAILS},
                     parent)
{
}

bool CGrievanceDlg::AddEntry(CGrievanceSet* pSet)
{
    return RunEntry<CGrievanceDlg>(pSet, ERecordMode::Add);
}

bool CGrievanceDlg::UpdateEntry(CGrievanceSet* pSet)
{
    return RunEntry<CGrievanceDlg>(pSet, ERecordMode::Update);
}

QString CGrievanceDlg::UserFieldRow(QVariantList* params) const
{
    return KeyRow(params, QStringLiteral("[e-griev]"), {QStringLiteral("grdate")}, {DbDate::ToStored(m_strDate)});
}

void CGrievanceDlg::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate;
    if (!save && IsAddMode()) {
        m_strDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        m_bClosed = false;
    }
    DDX_Text(pDX, IDC_ACTION_DESCRIPTION, m_strActionDescription);
    DDX_Text(pDX, IDC_DETAILS, m_strDetails);
    DDX_Text(pDX, IDC_FOLLOWUP, m_strFollowUp);
    DDX_Text(pDX, IDC_ACTIONED_BY, m_strActionedBy);
    DDV_MaxChars(pDX, m_strActionedBy, 50);
    DDX_Date(pDX, IDC_GRIEVANCE_DATE, m_strDate, kInvalidDateMessage, true, true);
    DDX_Date(pDX, IDC_ACTION_DATE, m_strActionDate, kInvalidDateMessage, false, true);
    DDX_CheckBox(pDX, IDC_CLOSED, 0, m_bClosed);
    DDV_RequiredTrimmed(pDX, IDC_DETAILS, kGrievanceDetailsRequiredMessage);
    DDV_DateRange(pDX, IDC_GRIEVANCE_DATE, IDC_ACTION_DATE, kInvalidDateRangeMessage);
    if (!save)
        RefreshEmployeeDates();
    else
        CheckJoinLeaver(pDX, IDC_GRIEVANCE_DATE, DbDate::ToStored(m_strDate), true, true);
    ExchangeRowUserFields(pDX);
}

bool CGrievanceDlg::TransferRecord(bool bSave)
{
    auto* set = static_cast<CGrievanceSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        m_strDate = set->m_grdate;
        m_strDetails = set->m_details;
        m_strActionedBy = set->m_ToBeActionedBy;
        m_strActionDate = set->m_ActionByDate;
        m_strActionDescription = set->m_ActionDescription;
        m_strFollowUp = set->m_followupnotes;
        m_bClosed = set->m_closed;
        OpenUserFieldSet();
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    set->m_grdate = m_strDate;
    set->m_details = m_strDetails;
    set->m_ToBeActionedBy = m_strActionedBy;
    set->m_ActionByDate = m_strActionDate;
    set->m_ActionDescription = m_strActionDescription;
    set->m_followupnotes = m_strFollowUp;
    set->m_closed = m_bClosed;
    set->m_empid = m_empId;
    return true;
}
