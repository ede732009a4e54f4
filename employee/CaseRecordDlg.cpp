#include "CaseRecordDlg.h"

#include "framework/CalendarDlg.h"
#include "framework/DateText.h"
#include "framework/MaskEdit.h"
#include "lookups/SystemParameters.h"

#include <QDate>
#include <QLineEdit>

CCaseRecordDlg::CCaseRecordDlg(const CDlgTemplate& dlgTemplate, QString profileColumn, QString table, CaseSpec spec,
                               QWidget* parent)
    : CHistoryRecordDlg(dlgTemplate, std::move(profileColumn), std::move(table), parent), m_spec(std::move(spec))
{
    m_nDiaryTypeID = m_spec.diaryTypeId;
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
                RunPicker(button, edit);
                return true;
            }
        }
    }
    return CHistoryRecordDlg::OnCommand(id, code);
}

void CCaseRecordDlg::RunPicker(int, int editId)
{
    CCalendarDlg calendar;
    auto* masked = Item<CMaskEdit>(editId);
    calendar.AttachEdit(masked, true);
    // A plain edit (a name or a date as free text) takes the picked date as its text.
    if (calendar.DoModal() == IDOK && !masked)
        SetDlgItemText(editId, calendar.GetDate().toString(QStringLiteral("dd/MM/yyyy")));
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

QString CCaseRecordDlg::KeyRow(QVariantList* params, const QString& table, const QStringList& columns,
                               const QVariantList& keys) const
{
    for (const QVariant& key : keys)
        if (key.toString().isEmpty())
            return QString();
    *params = QVariantList{static_cast<qlonglong>(m_empId)} + keys;
    QString row = table + QStringLiteral(".empid = ?");
    for (const QString& column : columns)
        row += QStringLiteral(" and ") + table + u'.' + column + QStringLiteral(" = ?");
    return row;
}
