#include "CaseRecordDlg.h"

#include "employee/CaseworkSets.h"
#include "employee/EmpPageBase.h"
#include "framework/DateText.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"

#include <QDate>
#include <QLineEdit>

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
    return result;
}

bool CCaseRecordDlg::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        for (const auto& [button, edit] : m_spec.pickers) {
            if (id == button) {
                RunDatePicker(edit);
                return true;
            }
        }
    }
    return CHistoryRecordDlg::OnCommand(id, code);
}

void CCaseRecordDlg::LockKeyFields()
{
    if (auto* key = Item<QLineEdit>(m_spec.keyDateId))
        key->setReadOnly(true);
    if (!m_spec.pickers.empty())
        EnableItem(m_spec.pickers.front().first, false);
    for (int id : m_spec.lockedWithKey)
        EnableItem(id, false);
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
        fields->SetValue(m_spec.keyDateId, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void CCaseRecordDlg::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate;
    CRecordFields* fields = DeclaredFields();
    if (fields) {
        // The key date, the action date and Closed are among the declared fields.
        fields->Exchange(pDX);
    } else {
        if (!save && IsAddMode()) {
            m_strKeyDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            m_bClosed = false;
        }
        ExchangeFields(pDX);
        DDX_Date(pDX, m_spec.keyDateId, m_strKeyDate, kInvalidDateMessage, true, true);
        DDX_Date(pDX, m_spec.actionDateId, m_strActionDate, kInvalidDateMessage, false, true);
        if (m_spec.closedId)
            DDX_CheckBox(pDX, m_spec.closedId, 0, m_bClosed);
    }
    CheckFields(pDX);
    DDV_DateRange(pDX, m_spec.keyDateId, m_spec.actionDateId, kInvalidDateRangeMessage);
    if (save) {
        const QString keyDate = fields ? fields->Value(m_spec.keyDateId).toString() : m_strKeyDate;
        CheckJoinLeaver(pDX, m_spec.keyDateId, DbDate::ToStored(keyDate), true, true);
    }
    ExchangeRowUserFields(pDX);
}

bool CCaseRecordDlg::TransferRecord(bool bSave)
{
    auto* set = static_cast<CCaseworkSet*>(m_pSet);
    if (!set)
        return false;
    if (DeclaredFields()) {
        if (!CHistoryRecordDlg::TransferRecord(bSave))
            return false;
        if (bSave)
            set->m_empid = m_empId;
        return true;
    }
    if (!bSave) {
        CopyFields(*set, false);
        OpenUserFieldSet();
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    CopyFields(*set, true);
    set->m_empid = m_empId;
    return true;
}
