/*
 * Records that an employee has left and carries out what follows from it, in two stages around a
 * save. AskBeforeSave puts the questions and keeps the replies in m_answers with the date left
 * they were about; SaveToRecord then acts on them only if that date still stands, and clears them.
 * The left tick governs the page's other controls, both when the user clicks it and on each data
 * exchange.
 */
#include "LeaverPage.h"

#include "employee/AbsenceSet.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpSet.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeFields.h"
#include "employee/EmployeeMessages.h"
#include "framework/RecordExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "platform/ui/Validators.h"
#include "session/Session.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

CDlgTemplate LeaverTemplate()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CLeaverPage::IDD, LoadString(IDS_TAB_LEAVER), 330, 200);
    t.Add(CLeaverPage::IDC_LEAVER_GROUP, ControlKind::Group, QRect(5, 4, 320, 190), QStringLiteral("Leaver Details:"))
        .Add(CLeaverPage::IDC_DATE_LEFT_BUTTON, ControlKind::Button, QRect(122, 32, 14, 12), QStringLiteral("..."))
        .Add(kNoId, ControlKind::Static, QRect(12, 80, 54, 8), QStringLiteral("N&otes:"));
    AddEmployeeFields(t, EEmpPage::Leaver);
    return t;
}

} // namespace

CLeaverPage::CLeaverPage(QWidget* parent) : CEmpPageBase(LeaverTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_LEAVER));
    // Must name the same page as AddEmployeeFields in the template, so that the declared fields
    // and the controls built for them match.
    DeclareFields(EEmpPage::Leaver);
}

bool CLeaverPage::OnInitDialog()
{
    {
        CWaitCursor wait;
        CEmpPageBase::OnInitDialog();
        UpdateData(false);
    }
    // The load pass above runs EnableLeavingControls, which opens the fields of a leaver, so the
    // profile's read-only state has to be applied after it.
    ApplyProfileReadOnly(Session().PageAccess("Leaver"));
    m_bControlsLocked = true;
    return true;
}

void CLeaverPage::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    ExchangeFields(pDX);
    const CEmpSet& row = Fields().Row();
    // A leaver needs the date they left.
    if (pDX->m_bSaveAndValidate && row.m_left && row.m_dateleft.isEmpty()) {
        pDX->PrepareEditCtrl(IDC_DATE_LEFT);
        AfxMessageBox(kInvalidDateMessage, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    // The page's own tick is the employee's left flag while the window shows this page.
    EnableLeavingControls(row.m_left);
    // Without a document there is no commencement date to compare with, and the check is skipped.
    if (pDX->m_bSaveAndValidate && row.m_left) {
        const CEmpDoc* doc = GetEmpDoc();
        if (doc && IsDateLeftBeforeCommenced(row.m_dateleft, doc->GetDateCommenced())) {
            pDX->PrepareCtrl(IDC_DATE_LEFT);
            AfxMessageBox(kBeforeJoinDateMessage, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
    ExchangeEmpUserFields(*this, pDX);
}

void CLeaverPage::EnableLeavingControls(bool left)
{
    // The tick itself is in neither group, so this method never locks the control that would
    // unlock the others.
    SetEditReadOnly(IDC_DATE_LEFT, !left);
    SetEditReadOnly(IDC_NOTES, !left);
    for (int id : {IDC_REEMPLOY, IDC_REASON, IDC_DATE_LEFT_BUTTON})
        EnableControl(id, left);
}

void CLeaverPage::OnLeft()
{
    MarkEmployeeChangedAfterInit();
    const bool left = IsDlgButtonChecked(IDC_LEFT) != 0;
    // Only the state of the controls changes here. Unticking leaves a typed date and notes on the
    // page, and ticking again before a save makes them editable as they were; SaveToRecord is what
    // clears them.
    EnableLeavingControls(left);
    if (left && CEmpDoc::HasReportingEmployees(DocEmployeeId(), false))
        AfxMessageBox(kReportedToMessage, MB_OK);
}

void CLeaverPage::OnDateLeftButton()
{
    RunCalendar(IDC_DATE_LEFT);
}

bool CLeaverPage::AskBeforeSave()
{
    // Replies left from a save that did not go through must not reach this one. The method returns
    // true whatever the user answers: a No skips that step but does not stop the save.
    m_answers = {};
    const CEmpSet& row = Fields().Row();
    if (!row.m_left)
        return true;
    // The date the replies are valid for: if they were given for 2024-05-31 and the row says
    // 2024-06-30 when it is saved, SaveToRecord ignores them.
    m_answers.dateLeft = row.m_dateleft;
    AskCloseOpenJobAndPay();
    AskOpenEndedAbsence(row.m_dateleft);
    WarnOpenDiaryActions();
    return true;
}

void CLeaverPage::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    const CEmpSet& row = Fields().Row();
    // Only what was answered for this date left: a save whose questions were not asked
    // writes none of it.
    if (row.m_left && m_answers.dateLeft == row.m_dateleft && !row.m_dateleft.isEmpty()) {
        // The empty date is ruled out separately because cleared answers hold an empty date too,
        // and the two would compare equal.
        const long empId = DocEmployeeId();
        if (m_answers.closeHistory.job || m_answers.closeHistory.pay)
            ::CloseOpenJobAndPay(empId, row.m_dateleft, m_answers.closeHistory);
        if (m_answers.deleteAbsenceFrom)
            DeleteOpenEndedAbsence(empId, *m_answers.deleteAbsenceFrom);
        else if (m_answers.endAbsence)
            CAbsenceSet::CloseOpenEnded(empId, row.m_dateleft);
    }
    m_answers = {};
    CEmpPageBase::SaveToRecord();
    // What goes with leaving is kept only for a leaver.
    CEmpSet& set = doc->m_set;
    // Done after the base class has saved the page's fields to the document's row; cleared any
    // earlier, these columns could be filled again from the page.
    if (!set.m_left) {
        set.m_dateleft.clear();
        set.m_leavereas.clear();
        set.m_reemploy = false;
        set.m_leavenotes.clear();
    }
}

void CLeaverPage::AskCloseOpenJobAndPay()
{
    // Only about the rows of the tabs the profile shows; the others are left as they are.
    OpenHistory open = FindOpenJobAndPay(DocEmployeeId());
    open.job = open.job && !SignedOnProfileHidesRowsOf(u"e-jobs");
    open.pay = open.pay && !SignedOnProfileHidesRowsOf(u"e-payhist");
    if (!open.job && !open.pay)
        return;
    // One question covers both kinds of row: Yes ends whichever of them is open and visible, No
    // leaves closeHistory as AskBeforeSave reset it.
    if (AfxMessageBox(LoadString(IDS_OPEN_HISTORY_QUESTION), MB_YESNO) == IDYES)
        m_answers.closeHistory = open;
}

void CLeaverPage::AskOpenEndedAbsence(const QString& dateLeft)
{
    // An absence the profile hides is left as it is.
    if (!SignedOnSeesBookings(BookingKind::Absence))
        return;
    const std::optional<QString> start = FindOpenEndedAbsence(DocEmployeeId());
    if (!start)
        return;
    // For a date left of 2024-05-31, an absence open since 2024-06-10 is offered for deletion, as
    // ending it would put its end before its start; one open since 2024-05-20 can be ended on the
    // date left. Only one of the two answers is ever set.
    if (OfferForOpenEndedAbsence(*start, dateLeft) == OpenAbsenceOffer::Delete) {
        if (AfxMessageBox(kDeleteLateAbsenceQuestion, MB_YESNO) == IDYES)
            m_answers.deleteAbsenceFrom = *start;
    } else {
        m_answers.endAbsence = AfxMessageBox(kEndAbsenceQuestion, MB_YESNO) == IDYES;
    }
}

void CLeaverPage::WarnOpenDiaryActions()
{
    if (HasOpenDiaryActions(DocEmployeeId()))
        AfxMessageBox(kOpenDiaryActionsMessage, MB_ICONEXCLAMATION);
}

std::optional<QVariant> CLeaverPage::EnteredValue(const QString& field) const
{
    return DeclaredValue(field);
}

bool CLeaverPage::OnCommand(int id, int code)
{
    // The click is not passed on to the base class, so OnLeft marks the employee as changed
    // itself.
    if (code == BN_CLICKED && id == IDC_LEFT) {
        OnLeft();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_DATE_LEFT_BUTTON) {
        OnDateLeftButton();
        return true;
    }
    return CEmpPageBase::OnCommand(id, code);
}
