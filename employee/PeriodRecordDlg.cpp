/*
 * Holds the behaviour that dialogs for dated history rows share: default and fixed-term dates,
 * hiding of values by profile, and the rules between neighbouring periods. The constructor works
 * out once what the profile hides, and the later methods rely on that result. PeriodRefusal is the
 * single statement of the period rules; it runs first during the exchange, to tell the user early,
 * and again from the save guard on the database handed to it. ClosePreviousRow then ends the open
 * row before a new one.
 */
#include "PeriodRecordDlg.h"

#include "employee/CareerPages.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeFields.h"
#include "framework/AppDatabase.h"
#include "framework/CommonTexts.h"
#include "framework/RecordExchange.h"
#include "framework/RecordGuard.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "session/ProfileSet.h"
#include "session/SalaryColumns.h"
#include "session/Session.h"

#include <QDate>
#include <QLineEdit>

#include <algorithm>

CPeriodRecordDlg::CPeriodRecordDlg(const CDlgTemplate& dlgTemplate, QString profileColumn, const QString& table,
                                   PeriodMessages messages, QWidget* parent)
    : CHistoryRecordDlg(dlgTemplate, std::move(profileColumn), table, parent),
      m_periods{table, QStringLiteral("[empid]"), QStringLiteral("[datefrom]"), QStringLiteral("[dateto]")},
      m_messages(std::move(messages)),
      m_bSalaryHidden(::SalaryHidden())
{
    // Collected once for the life of the dialog; MaySee and IsWithheldFromDesign consult this list
    // and do not ask the profile again.
    for (const EmpShownField* f : HiddenShownFields(dlgTemplate.id, SignedOnProfileFlag, m_bSalaryHidden))
        m_hiddenShown.push_back(f->id);
    m_hiddenEmployee = HiddenEmployeeColumns(SignedOnProfileFlag);
    AddDatePicker(IDC_FROM_BUTTON, IDC_FROM);
    AddDatePicker(IDC_TO_BUTTON, IDC_TO);
}

bool CPeriodRecordDlg::MaySee(int id) const
{
    return std::find(m_hiddenShown.begin(), m_hiddenShown.end(), id) == m_hiddenShown.end();
}

bool CPeriodRecordDlg::IsWithheldFromDesign(int id) const
{
    return !MaySee(id);
}

void CPeriodRecordDlg::AddPeriodDates(CEmpPageTemplate& t, int gap)
{
    AddDateField(t, QStringLiteral("&From:"), 8, gap, IDC_FROM, IDC_FROM_BUTTON);
    AddDateField(t, QStringLiteral("&To:"), 24, gap, IDC_TO, IDC_TO_BUTTON);
}

void CPeriodRecordDlg::AddReasonAndNotes(CEmpPageTemplate& t, int width, int gap, int y)
{
    t.Field(CDlgTemplateItem::kNoId, QStringLiteral("Change &Reason:"), 7, y, gap, IDC_REASON, ControlKind::Edit, 178)
        .Field(CDlgTemplateItem::kNoId, QStringLiteral("&Notes:"), 7, y + 16, gap, IDC_NOTES, ControlKind::MultiEdit, 178, {}, {},
               48);
    AddSaveCancel(t, width, y + 72);
}

void CPeriodRecordDlg::LockKeyFields()
{
    // The start date is the row's key.
    if (auto* from = Item<QLineEdit>(IDC_FROM))
        from->setReadOnly(true);
    EnableItem(IDC_FROM_BUTTON, false);
    if (QWidget* to = GetDlgItem(IDC_TO))
        to->setFocus();
}

void CPeriodRecordDlg::ApplyFixedTerm()
{
    const CEmpDoc* doc = GetActiveEmpDoc();
    if (!doc || !doc->IsFixedTerm())
        return;
    // Only a new row takes the contract end. An existing row keeps its own To date, although its
    // control is locked as well.
    if (IsAddMode()) {
        // Kept apart from m_strTo because that member is what the exchange puts on screen.
        if (m_hiddenEmployee.contains(QStringLiteral("fixedtermenddate")))
            m_strUnshownTo = doc->GetFixedTermEndDate();
        else
            m_strTo = doc->GetFixedTermEndDate();
    }
    if (auto* to = Item<QLineEdit>(IDC_TO))
        to->setReadOnly(true);
    EnableItem(IDC_TO_BUTTON, false);
}

QString CPeriodRecordDlg::DefaultFrom(bool firstRow) const
{
    // When the start of employment is hidden, the first row falls back to today, so the default
    // does not give the hidden date away.
    if (firstRow && !m_hiddenEmployee.contains(QStringLiteral("dateemploy"))) {
        const CEmpDoc* doc = GetActiveEmpDoc();
        return doc ? doc->GetDateCommenced() : QString();
    }
    return DbDate::OfDay(QDate::currentDate());
}

void CPeriodRecordDlg::ExchangeTo(CDataExchange* pDX)
{
    DDX_Date(pDX, IDC_TO, m_strTo, kInvalidDateMessage, false, true);
    // The control was left without the hidden date, so the exchange above has just read what the
    // control shows. Replacing it here lets the range check, the period rules and the save work
    // with the real end.
    if (pDX->m_bSaveAndValidate && !m_strUnshownTo.isEmpty())
        m_strTo = m_strUnshownTo;
}

QStringList CPeriodRecordDlg::HiddenColumns() const
{
    return m_bSalaryHidden ? SalaryColumnsOf(Table()) : QStringList{};
}

void CPeriodRecordDlg::HideAmount(int id)
{
    // Asterisks are no number, so the number validator is removed, and a dialog that calls this
    // must keep the control out of its amount exchange, as CPayHistDlg does.
    if (auto* edit = Item<QLineEdit>(id)) {
        edit->setValidator(nullptr);
        edit->setText(kHiddenAmount);
        edit->setReadOnly(true);
    }
}

QString CPeriodRecordDlg::PeriodRefusal(CDatabase& db) const
{
    CDatedPeriods periods(db, m_periods, m_empId);
    const QString from = DbDate::ToStored(m_strFrom);
    const QString to = DbDate::ToStored(m_strTo);
    const bool add = IsAddMode();
    // A new row is tested for any overlap. An existing row has its From locked, so only its To can
    // newly run into a later row; the test is left out when To is empty or equals From.
    if (add && periods.NewRowOverlaps(from, to))
        return m_messages.overlap;
    if (!add && !to.isEmpty() && to != from && periods.LaterRowStartsWithin(from, to))
        return m_messages.overlap;
    // Applies to new and existing rows alike: a row without an end would also cover the time of
    // any row that starts after it.
    if (to.isEmpty() && periods.HasLaterRow(from))
        return m_messages.laterOpen;
    return QString();
}

void CPeriodRecordDlg::CheckPeriodRules(CDataExchange* pDX)
{
    CheckJoinLeaver(pDX, IDC_FROM, DbDate::ToStored(m_strFrom), false, true);
    QString refusal;
    try {
        refusal = PeriodRefusal(*CAppDatabase::Get(false));
    } catch (const CDBException& e) {
        // A check that cannot run finds nothing here; the save's own check runs again on the
        // stored rows.
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
    }
    if (!refusal.isEmpty()) {
        pDX->PrepareCtrl(IDC_FROM);
        AfxMessageBox(refusal, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

CRecordGuard CPeriodRecordDlg::SaveGuard() const
{
    CRecordGuard guard = CHistoryRecordDlg::SaveGuard();
    // The check captures the dialog itself, so the guard must not outlive it, and it uses the
    // dates the members hold when it runs.
    guard.Check([this](CDatabase& db) { return PeriodRefusal(db); });
    return guard;
}

bool CPeriodRecordDlg::ClosePreviousRow()
{
    // Editing a row leaves its neighbours alone; only a new row ends the one before it. A new row
    // from 10 March gives the previous open row an end of 9 March.
    if (!IsAddMode())
        return true;
    CDatedPeriods periods(*CAppDatabase::Get(false), m_periods, m_empId);
    if (const CResult closed = periods.ClosePreviousOpenRow(DbDate::ToStored(m_strFrom)); !closed) {
        // The previous row could not be ended: nothing of this save may stay.
        AfxMessageBox(closed.Text(), MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
