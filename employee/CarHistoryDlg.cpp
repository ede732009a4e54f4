#include "CarHistoryDlg.h"

#include "employee/CaseworkSets.h"
#include "employee/EmpPageBase.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"

#include <QDate>

namespace {

constexpr int kNoId = CDlgTemplateItem::kNoId;

CDlgTemplate CarTemplate()
{
    const auto custom = ControlKind::Custom;
    const auto edit = ControlKind::Edit;
    const int gap = 44;
    CEmpPageTemplate t(CCarHistoryDlg::IDD, QStringLiteral("Enter Details"), 250, 204);
    t.Field(kNoId, QStringLiteral("&Issued:"), 7, 8, gap, CCarHistoryDlg::IDC_ISSUED, custom, 50, {},
            MaskEditFactory(IDS_DATE_MASK))
        .Add(CCarHistoryDlg::IDC_ISSUED_BUTTON, ControlKind::Button, QRect(104, 8, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("&Make:"), 7, 24, gap, CCarHistoryDlg::IDC_MAKE, edit, 110, ControlOptions{.maxLength = 25})
        .Field(kNoId, QStringLiteral("M&odel:"), 7, 40, gap, CCarHistoryDlg::IDC_MODEL, edit, 110,
               ControlOptions{.maxLength = 25})
        .Field(kNoId, QStringLiteral("R&eg:"), 7, 56, gap, CCarHistoryDlg::IDC_REG, edit, 60, ControlOptions{.maxLength = 10})
        .Field(kNoId, QStringLiteral("&Returned:"), 7, 72, gap, CCarHistoryDlg::IDC_RETURNED, custom, 50, {},
               MaskEditFactory(IDS_DATE_MASK))
        .Add(CCarHistoryDlg::IDC_RETURNED_BUTTON, ControlKind::Button, QRect(104, 72, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("&Details:"), 7, 88, gap, CCarHistoryDlg::IDC_DETAILS, ControlKind::MultiEdit, 190, {}, {},
               40)
        .Field(kNoId, QStringLiteral("&Notes:"), 7, 132, gap, CCarHistoryDlg::IDC_RETURN_NOTES, ControlKind::MultiEdit, 190, {},
               {}, 40)
        .Add(CCarHistoryDlg::IDC_CLOSED, ControlKind::Check, QRect(7 + gap, 176, 60, 10), QStringLiteral("C&losed"))
        .Add(IDC_DIARY, ControlKind::Button, QRect(7, 186, 50, 14), QStringLiteral("Diar&y..."))
        .Add(IDOK, ControlKind::DefButton, QRect(136, 186, 50, 14), QStringLiteral("&Save"))
        .Add(IDCANCEL, ControlKind::Button, QRect(193, 186, 50, 14), QStringLiteral("&Cancel"));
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
                      .focusAfterLock = IDC_MAKE},
                     parent)
{
}

bool CCarHistoryDlg::AddEntry(CCarHisSet* pSet)
{
    return RunEntry<CCarHistoryDlg>(pSet, ERecordMode::Add);
}

bool CCarHistoryDlg::UpdateEntry(CCarHisSet* pSet)
{
    return RunEntry<CCarHistoryDlg>(pSet, ERecordMode::Update);
}

QString CCarHistoryDlg::UserFieldRow(QVariantList* params) const
{
    return KeyRow(params, QStringLiteral("[e-carhistory]"), {QStringLiteral("DateIssued")}, {DbDate::ToStored(m_strIssued)});
}

void CCarHistoryDlg::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate;
    if (!save && IsAddMode()) {
        m_strIssued = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        m_bClosed = false;
    }
    DDX_Text(pDX, IDC_DETAILS, m_strDetails);
    DDX_Text(pDX, IDC_MAKE, m_strMake);
    DDX_Text(pDX, IDC_MODEL, m_strModel);
    DDX_Text(pDX, IDC_REG, m_strReg);
    DDX_Text(pDX, IDC_RETURN_NOTES, m_strReturnNotes);
    DDX_Date(pDX, IDC_ISSUED, m_strIssued, kInvalidDateMessage, true, true);
    DDX_Date(pDX, IDC_RETURNED, m_strReturned, kInvalidDateMessage, false, true);
    DDX_CheckBox(pDX, IDC_CLOSED, 0, m_bClosed);
    DDV_RequiredTrimmed(pDX, IDC_MAKE, kMakeRequiredMessage);
    DDV_DateRange(pDX, IDC_ISSUED, IDC_RETURNED, kInvalidDateRangeMessage);
    if (!save)
        RefreshEmployeeDates();
    else
        CheckJoinLeaver(pDX, IDC_ISSUED, DbDate::ToStored(m_strIssued), true, true);
    ExchangeRowUserFields(pDX);
}

bool CCarHistoryDlg::TransferRecord(bool bSave)
{
    auto* set = static_cast<CCarHisSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        m_strIssued = set->m_DateIssued;
        m_strMake = set->m_Make;
        m_strModel = set->m_Model;
        m_strReg = set->m_RegNo;
        m_strDetails = set->m_Details;
        m_strReturned = set->m_DateReturned;
        m_strReturnNotes = set->m_ReturnNotes;
        m_bClosed = set->m_Closed;
        OpenUserFieldSet();
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    set->m_empid = m_empId;
    set->m_DateIssued = m_strIssued;
    set->m_Make = m_strMake;
    set->m_Model = m_strModel;
    set->m_RegNo = m_strReg;
    set->m_Details = m_strDetails;
    set->m_DateReturned = m_strReturned;
    set->m_ReturnNotes = m_strReturnNotes;
    set->m_Closed = m_bClosed;
    return true;
}
