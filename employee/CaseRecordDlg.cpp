#include "CaseRecordDlg.h"

#include "employee/CaseworkSets.h"
#include "employee/EmpPageBase.h"
#include "framework/DateText.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"

#include <QDate>

CCaseRecordDlg::CCaseRecordDlg(const CDlgTemplate& dlgTemplate, QString profileColumn, QString table, CaseSpec spec,
                               QWidget* parent)
    : CHistoryRecordDlg(dlgTemplate, std::move(profileColumn), std::move(table), parent), m_spec(std::move(spec))
{
    m_nDiaryTypeID = m_spec.diaryTypeId;
    m_bEmployeeDatesForNewRowOnly = m_spec.employeeDatesForNewRowOnly;
}

void CCaseRecordDlg::AddCaseButtons(CEmpPageTemplate& t, int width, int y, const QString& diaryCaption)
{
    t.Add(IDC_DIARY, ControlKind::Button, QRect(7, y, 50, 14), diaryCaption);
    AddSaveCancel(t, width, y);
}

bool CCaseRecordDlg::OnInitDialog()
{
    const bool result = CHistoryRecordDlg::OnInitDialog();
    ShowItem(IDC_DIARY, GetSystemParameters().*m_spec.diaryParameter);
    // A stored row opens with the keyboard on the first field that may change (placed there
    // when the key was locked): the dialog keeps it there instead of taking the first field.
    if (m_mode == ERecordMode::Update)
        if (QWidget* next = GetDlgItem(m_spec.focusAfterLock); next && next->isEnabled()) {
            next->setFocus();
            return false;
        }
    return result;
}

void CCaseRecordDlg::LockKeyFields()
{
    // The key date is read-only and its picker off; a key list (part of the row's identity) is disabled.
    if (const CRecordFields* fields = DeclaredFields())
        fields->LockKeys(*this);
    if (QWidget* next = GetDlgItem(m_spec.focusAfterLock))
        next->setFocus();
}

bool CCaseRecordDlg::CheckDiaryDate(int* pFailID)
{
    *pFailID = m_spec.keyDateId;
    QString date = GetDlgItemText(m_spec.keyDateId);
    return DisplayDateToDb(date) && !date.isEmpty();
}

void CCaseRecordDlg::NewRowValues()
{
    // A new row proposes today as its key date.
    if (CRecordFields* fields = DeclaredFields())
        fields->SetValue(m_spec.keyDateId, DbDate::OfDay(QDate::currentDate()));
}

void CCaseRecordDlg::DoDataExchange(CDataExchange* pDX)
{
    // The key date, the action date and Closed are among the declared fields.
    CRecordFields* fields = DeclaredFields();
    if (fields)
        fields->Exchange(pDX);
    CheckFields(pDX);
    DDV_DateRange(pDX, m_spec.keyDateId, m_spec.actionDateId, kInvalidDateRangeMessage);
    if (pDX->m_bSaveAndValidate && fields)
        CheckJoinLeaver(pDX, m_spec.keyDateId, DbDate::ToStored(fields->Value(m_spec.keyDateId).toString()), true, true);
    ExchangeRowUserFields(pDX);
}

bool CCaseRecordDlg::TransferRecord(bool bSave)
{
    auto* set = static_cast<CCaseworkSet*>(m_pSet);
    if (!set || !CHistoryRecordDlg::TransferRecord(bSave))
        return false;
    if (bSave)
        set->m_empid = m_empId;
    return true;
}
