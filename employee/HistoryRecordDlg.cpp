#include "HistoryRecordDlg.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpView.h"
#include "framework/AppDatabase.h"
#include "framework/AppHooks.h"
#include "framework/CalendarDlg.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordGuard.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "session/Session.h"

#include <QCloseEvent>

CHistoryRecordDlg::CHistoryRecordDlg(const CDlgTemplate& dlgTemplate, QString profileColumn, QString table, QWidget* parent)
    : CDynDialog(dlgTemplate, parent), m_strProfileColumn(std::move(profileColumn)), m_strTable(std::move(table))
{
    setWindowTitle(QStringLiteral("Enter Details"));
    m_strSQL1 = QStringLiteral("select * from ") + m_strTable;
    m_set1.SetSQL(m_strSQL1);
    m_empId = ActiveEmployeeId();
}

bool CHistoryRecordDlg::OnInitDialog()
{
    // Every record dialog of the employee is held to his join and leaver dates, as his
    // window has them now (no change can reach them while this dialog is open).
    if (IsAddMode() || !m_bEmployeeDatesForNewRowOnly)
        RefreshEmployeeDates();
    if (CRecordFields* fields = DeclaredFields())
        fields->SetEmployee(m_empId);
    if (IsAddMode())
        NewRowValues();
    // Run-time controls, the base start (in Update mode the row loaded and its key locked)
    // and the Screen Designer's layout.
    const bool result = CDynDialog::OnInitDialog();
    FillLists();
    UpdateData(false);
    if (!m_strProfileColumn.isEmpty() && Session().ProfileFlag(m_strProfileColumn) == 2)
        SetReadOnly();
    return result;
}

void CHistoryRecordDlg::ShowDialogControls()
{
    // The row itself was loaded by the start just before; only the lock is undone by showing.
    // A new row whose Diary button raised an action has its key locked as a stored one.
    if (!IsAddMode() || !m_raisedDiaryActions.isEmpty())
        LockKeyFields();
}

bool CHistoryRecordDlg::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_DIARY) {
        OnDiary();
        return true;
    }
    if (code == BN_CLICKED) {
        if (const int editId = DatePickerEdit(id)) {
            RunDatePicker(editId);
            return true;
        }
    }
    return CDynDialog::OnCommand(id, code);
}

int CHistoryRecordDlg::DatePickerEdit(int buttonId) const
{
    if (buttonId == 0)
        return 0;
    if (const CRecordFields* fields = DeclaredFields())
        for (const CFieldRule& rule : fields->Rules())
            if (rule.pickerId == buttonId)
                return rule.id;
    for (const auto& [button, edit] : m_datePickers)
        if (button == buttonId)
            return edit;
    return 0;
}

bool CHistoryRecordDlg::TransferRecord(bool bSave)
{
    CRecordFields* fields = DeclaredFields();
    if (!fields)
        return CDynDialog::TransferRecord(bSave);
    if (!bSave)
        OpenUserFieldSet();
    return TransferFields(*this, *fields, m_pSet, m_mode, bSave);
}

void CHistoryRecordDlg::DoDataExchange(CDataExchange* pDX)
{
    if (CRecordFields* fields = DeclaredFields())
        fields->Exchange(pDX);
    CheckFields(pDX);
    ExchangeRowUserFields(pDX);
}

void CHistoryRecordDlg::RefreshEmployeeDates()
{
    if (const CEmpDoc* doc = GetActiveEmpDoc()) {
        m_strJoinDate = doc->GetDateCommenced();
        m_strLeaveDate = doc->GetDateLeft();
    }
}

void CHistoryRecordDlg::CheckJoinLeaver(CDataExchange* pDX, int ctrlId, const QString& date, bool join, bool leaver)
{
    const QString day = date.left(10);
    if (join && !m_strJoinDate.isEmpty() && day < m_strJoinDate.left(10)) {
        pDX->PrepareCtrl(ctrlId);
        AfxMessageBox(kBeforeJoinMessage, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    if (leaver && !m_strLeaveDate.isEmpty() && day > m_strLeaveDate.left(10)) {
        pDX->PrepareCtrl(ctrlId);
        AfxMessageBox(kAfterLeaverMessage, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

void CHistoryRecordDlg::FillCodeList(int id, CRecordset* set, QString* column, const QString& sql, bool blank)
{
    auto* combo = Item<CLookupCombo>(id);
    if (!combo)
        return;
    combo->clear();
    combo->SetSorted(true);
    if (blank)
        combo->AddString(QStringLiteral(" "));
    combo->FillFromQuery(set, column, -1, sql, false, true);
    combo->setCurrentIndex(combo->count() ? 0 : -1);
}

QString CHistoryRecordDlg::UserFieldRow(QVariantList* params) const
{
    if (!m_pSet || !m_pSet->IsOpen() || m_pSet->IsEOF() || m_pSet->IsBOF())
        return QString();
    const QVariant identity = m_pSet->GetRowIdentity();
    CDatabase* db = m_pSet->m_pDatabase ? m_pSet->m_pDatabase : CAppDatabase::Get(false);
    if (identity.isNull() || !db)
        return QString();
    *params = {identity};
    return m_strTable + u'.' + db->Dialect().RowIdColumn() + QStringLiteral(" = ?");
}

void CHistoryRecordDlg::OpenUserFieldSet(CDatabase* db)
{
    if (m_set1.IsOpen())
        m_set1.Close();
    QVariantList params;
    const QString row = UserFieldRow(&params);
    if (row.isEmpty())
        return;
    if (db) {
        // Inside the save: a failure undoes the whole save.
        m_set1.m_pDatabase = db;
        m_set1.m_params = params;
        m_set1.Open(CRecordset::snapshot, m_strSQL1 + QStringLiteral(" where ") + row, CRecordset::none);
        return;
    }
    try {
        m_set1.m_pDatabase = CAppDatabase::Get(true);
        m_set1.m_params = params;
        m_set1.Open(CRecordset::snapshot, m_strSQL1 + QStringLiteral(" where ") + row, CRecordset::none);
    } catch (const CDBException& e) {
        // Shown, and the fields stay empty: the row itself can still be edited.
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        if (m_set1.IsOpen())
            m_set1.Close();
    }
}

CRecordGuard CHistoryRecordDlg::SaveGuard() const
{
    return EmployeeGuard(m_empId);
}

bool CHistoryRecordDlg::WriteAlso(CDatabase& db)
{
    return SaveUserFields(db);
}

bool CHistoryRecordDlg::SaveUserFields(CDatabase& db)
{
    // A layout without any field of its own has nothing to write.
    bool any = false;
    for (const auto& c : m_controls)
        any = any || c->m_data.Ordinal() != 0;
    if (!any)
        return true;
    // The row as this save's transaction holds it (in Add mode the one just written).
    OpenUserFieldSet(&db);
    if (!m_set1.IsOpen() || m_set1.IsEOF())
        throw CDBException(kUserFieldsNotSavedMessage);
    m_set1.Edit();
    const bool exchanged = RunUserFieldExchange(true, false);
    if (exchanged)
        m_set1.Update();
    else
        m_set1.CancelUpdate();
    m_set1.Close();
    return exchanged;
}

void CHistoryRecordDlg::OnCancel()
{
    // The diary actions raised for a row that is not being saved go with it; only those:
    // another record of the same date and kind keeps its own.
    if (IsAddMode() && !m_raisedDiaryActions.isEmpty() && AppHooks().deleteDiaryActionsById
        && AppHooks().deleteDiaryActionsById(m_raisedDiaryActions))
        m_raisedDiaryActions.clear();
    CDynDialog::OnCancel();
}

void CHistoryRecordDlg::closeEvent(QCloseEvent* event)
{
    if (m_bDesignerCopy && IsDesignerActive())
        SaveUserControls();
    CDynDialog::closeEvent(event);
}

void AddDateField(CEmpPageTemplate& t, const QString& label, int y, int gap, int dateId, int buttonId, int x)
{
    constexpr int dateWidth = 50;
    t.Field(CDlgTemplateItem::kNoId, label, x, y, gap, dateId, ControlKind::Custom, dateWidth, {}, MaskEditFactory(IDS_DATE_MASK))
        .Add(buttonId, ControlKind::Button, QRect(x + gap + dateWidth + 3, y, 14, 12), QStringLiteral("..."));
}

void AddFieldRows(CEmpPageTemplate& t, const std::vector<CFieldRule>& rules, int gap, const FieldRowBeside& beside)
{
    constexpr int captionX = 7;
    for (const CFieldRule& r : rules) {
        if (!r.HasControl() || r.place.y < 0)
            continue;
        const int x = r.place.x >= 0 ? r.place.x - gap : captionX;
        if (r.input == FieldInput::Date && r.pickerId) {
            AddDateField(t, r.caption, r.place.y, gap, r.id, r.pickerId, x);
        } else if (r.input == FieldInput::Check) {
            t.Add(r.id, ControlKind::Check, QRect(x + gap, r.place.y, r.place.width, r.place.height), r.caption);
        } else {
            const CControlSpec control = r.Control();
            t.Field(CDlgTemplateItem::kNoId, r.caption, x, r.place.y, gap, r.id, control.kind, r.place.width, control.options,
                    control.factory, r.place.height);
            // The picker of a field that is not a date (a name picked as text).
            if (r.pickerId)
                t.Add(r.pickerId, ControlKind::Button, QRect(x + gap + r.place.width + 3, r.place.y, 14, 12),
                      QStringLiteral("..."));
        }
        if (beside)
            beside(t, r);
    }
}

void AddSaveCancel(CEmpPageTemplate& t, int width, int y)
{
    t.Add(IDOK, ControlKind::DefButton, QRect(width - 114, y, 50, 14), QStringLiteral("&Save"))
        .Add(IDCANCEL, ControlKind::Button, QRect(width - 57, y, 50, 14), QStringLiteral("&Cancel"));
}

void CHistoryRecordDlg::RunDatePicker(int editId)
{
    CCalendarDlg calendar;
    auto* masked = Item<CMaskEdit>(editId);
    calendar.AttachEdit(masked, true);
    if (calendar.DoModal() == IDOK && !masked)
        SetDlgItemText(editId, calendar.GetDate().toString(QStringLiteral("dd/MM/yyyy")));
}
