#include "CarHistoryDlg.h"

#include "employee/CaseworkSets.h"
#include "employee/EmpPageBase.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "platform/ui/DataExchange.h"

namespace {

CDlgTemplate CarTemplate()
{
    const auto edit = ControlKind::Edit;
    const auto multi = ControlKind::MultiEdit;
    const int gap = 44;
    CEmpPageTemplate t(CCarHistoryDlg::IDD, QStringLiteral("Enter Details"), 250, 204);
    AddDateField(t, QStringLiteral("&Issued:"), 8, gap, CCarHistoryDlg::IDC_ISSUED, CCarHistoryDlg::IDC_ISSUED_BUTTON);
    t.Field(kNoId, QStringLiteral("&Make:"), 7, 24, gap, CCarHistoryDlg::IDC_MAKE, edit, 110, ControlOptions{.maxLength = 25})
        .Field(kNoId, QStringLiteral("M&odel:"), 7, 40, gap, CCarHistoryDlg::IDC_MODEL, edit, 110,
               ControlOptions{.maxLength = 25})
        .Field(kNoId, QStringLiteral("R&eg:"), 7, 56, gap, CCarHistoryDlg::IDC_REG, edit, 60, ControlOptions{.maxLength = 10});
    AddDateField(t, QStringLiteral("&Returned:"), 72, gap, CCarHistoryDlg::IDC_RETURNED, CCarHistoryDlg::IDC_RETURNED_BUTTON);
    t.Field(kNoId, QStringLiteral("&Details:"), 7, 88, gap, CCarHistoryDlg::IDC_DETAILS, multi, 190, {}, {}, 40)
        .Field(kNoId, QStringLiteral("&Notes:"), 7, 132, gap, CCarHistoryDlg::IDC_RETURN_NOTES, multi, 190, {}, {}, 40)
        .Add(CCarHistoryDlg::IDC_CLOSED, ControlKind::Check, QRect(7 + gap, 176, 60, 10), QStringLiteral("C&losed"));
    CCaseRecordDlg::AddCaseButtons(t, 250, 186, QStringLiteral("Diar&y..."));
    return t;
}

} // namespace

CCarHistoryDlg::CCarHistoryDlg(QWidget* parent)
    : CCaseRecordDlg(CarTemplate(), QStringLiteral("Car"), QStringLiteral("[e-CarHistory]"),
                     {.diaryTypeId = 351,
                      .diaryParameter = &CSystemParameters::m_Diary_QX_Car_Return,
                      .keyDateId = IDC_ISSUED,
                      .actionDateId = IDC_RETURNED,
                      .pickers = {{IDC_ISSUED_BUTTON, IDC_ISSUED}, {IDC_RETURNED_BUTTON, IDC_RETURNED}},
                      .lockedWithKey = {},
                      .focusAfterLock = IDC_MAKE,
                      .closedId = IDC_CLOSED},
                     parent)
{
}

void CCarHistoryDlg::ExchangeFields(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DETAILS, m_strDetails);
    DDX_Text(pDX, IDC_MAKE, m_strMake);
    DDX_Text(pDX, IDC_MODEL, m_strModel);
    DDX_Text(pDX, IDC_REG, m_strReg);
    DDX_Text(pDX, IDC_RETURN_NOTES, m_strReturnNotes);
}

void CCarHistoryDlg::CheckFields(CDataExchange* pDX)
{
    DDV_RequiredTrimmed(pDX, IDC_MAKE, kMakeRequiredMessage);
}

void CCarHistoryDlg::CopyFields(CCaseworkSet& row, bool save)
{
    auto& set = static_cast<CCarHisSet&>(row);
    Copy(m_strKeyDate, set.m_DateIssued, save);
    Copy(m_strMake, set.m_Make, save);
    Copy(m_strModel, set.m_Model, save);
    Copy(m_strReg, set.m_RegNo, save);
    Copy(m_strDetails, set.m_Details, save);
    Copy(m_strActionDate, set.m_DateReturned, save);
    Copy(m_strReturnNotes, set.m_ReturnNotes, save);
    Copy(m_bClosed, set.m_Closed, save);
}
