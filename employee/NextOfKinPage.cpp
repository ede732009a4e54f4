/*
 * Shows the two next of kin and helps with typing their first address lines. A change reaches
 * OnCommand, whose two handlers mark the employee changed and then call CompleteAddressLine, which
 * fills in the rest of a known line. Key presses come through eventFilter, which turns Return into
 * CopyMatchingLines and notes a Backspace or Delete. Two flags join these paths:
 * m_bCompletionSuppressed carries a deletion from the key press to the change it causes, and
 * m_bCompleting marks the page's own setText.
 */
#include "NextOfKinPage.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpView.h"
#include "employee/EmployeeFields.h"
#include "framework/FilterEdits.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "session/Session.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

struct NokIds {
    int line1, line2, line3;
};
constexpr NokIds kNok1 = {CNextOfKinPage::IDC_NOK1_ADDRESS1, CNextOfKinPage::IDC_NOK1_ADDRESS2,
                          CNextOfKinPage::IDC_NOK1_ADDRESS3};
constexpr NokIds kNok2 = {CNextOfKinPage::IDC_NOK2_ADDRESS1, CNextOfKinPage::IDC_NOK2_ADDRESS2,
                          CNextOfKinPage::IDC_NOK2_ADDRESS3};

CDlgTemplate NextOfKinTemplate()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CNextOfKinPage::IDD, LoadString(IDS_TAB_NEXT_OF_KIN), 330, 210);
    t.Add(CNextOfKinPage::IDC_NOK1_GROUP, ControlKind::Group, QRect(5, 4, 320, 98), QStringLiteral("Next Of Kin - 1:"));
    // The template's second "Name" caption, which it keeps hidden.
    t.Add(1294, ControlKind::Static, QRect(12, 18, 54, 8), QStringLiteral("N&ame:"), ControlOptions{.hidden = true});
    t.Add(CNextOfKinPage::IDC_NOK2_GROUP, ControlKind::Group, QRect(5, 106, 320, 98), QStringLiteral("Next Of Kin - 2:"));
    AddEmployeeFields(t, EEmpPage::NextOfKin);
    return t;
}

const NokIds& IdsOfLine1(int id)
{
    return id == CNextOfKinPage::IDC_NOK1_ADDRESS1 ? kNok1 : kNok2;
}
const NokIds& OtherOfLine1(int id)
{
    return id == CNextOfKinPage::IDC_NOK1_ADDRESS1 ? kNok2 : kNok1;
}

} // namespace

CNextOfKinPage::CNextOfKinPage(QWidget* parent) : CEmpPageBase(NextOfKinTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_NEXT_OF_KIN));
    DeclareFields(EEmpPage::NextOfKin);
}

void CNextOfKinPage::OnControlsBuilt()
{
    CEmpPageBase::OnControlsBuilt();
    // Only the two first lines are watched for keys, and the filter needs the controls to exist.
    for (int id : {IDC_NOK1_ADDRESS1, IDC_NOK2_ADDRESS1})
        if (QWidget* w = GetDlgItem(id))
            w->installEventFilter(this);
}

bool CNextOfKinPage::OnInitDialog()
{
    CWaitCursor wait;
    CEmpPageBase::OnInitDialog();
    // Fills the controls before the profile's access is applied to them.
    UpdateData(false);
    ApplyProfileReadOnly(Session().PageAccess("NOK"));
    return true;
}

void CNextOfKinPage::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    ExchangeFields(pDX);
    ExchangeEmpUserFields(*this, pDX);
}

void CNextOfKinPage::OnChangeNok1Address1()
{
    MarkEmployeeChanged();
    CompleteAddressLine(IDC_NOK1_ADDRESS1);
}

void CNextOfKinPage::OnChangeNok2Address1()
{
    MarkEmployeeChanged();
    CompleteAddressLine(IDC_NOK2_ADDRESS1);
}

void CNextOfKinPage::CompleteAddressLine(int id)
{
    auto* edit = Item<CCapitalEdit>(id);
    // The completion's own change, and the capitalising edit's, are not typing.
    if (!edit || m_bCompleting || !edit->m_bUserChange || IsLoadingControls())
        return;
    // Without this a deletion would undo itself: with "12 H" completed to "12 High St", Backspace
    // removes the selected "igh St", and the remaining "12 H" would be completed again.
    if (m_bCompletionSuppressed) {
        m_bCompletionSuppressed = false;
        return;
    }
    const QString typed = edit->text();
    if (typed.isEmpty())
        return;
    const CEmpDoc* doc = GetEmpDoc();
    // The other next of kin's line is passed before the employee's home line, which is empty
    // without a document. The :: is needed because the member of the same name hides the free
    // function.
    const QString chosen =
        ::CompleteAddressLine(typed, {GetDlgItemText(OtherOfLine1(id).line1), doc ? doc->GetHomeAddress1() : QString()});
    if (chosen == typed)
        return;
    m_bCompleting = true;
    edit->setText(chosen);
    // Selects just the added part, so the next character typed replaces it: 4 characters typed of
    // 10 chosen select 6 from position 4. This relies on the chosen line beginning with the typed
    // text.
    edit->setSelection(static_cast<int>(typed.size()), static_cast<int>(chosen.size() - typed.size()));
    m_bCompleting = false;
}

void CNextOfKinPage::CopyMatchingLines(int line1Id)
{
    const NokIds& own = IdsOfLine1(line1Id);
    const NokIds& other = OtherOfLine1(line1Id);
    const CEmpDoc* doc = GetEmpDoc();
    const AddressLines home =
        doc ? AddressLines{doc->GetHomeAddress1(), doc->GetHomeAddress2(), doc->GetHomeAddress3()} : AddressLines{};
    const auto copy = AddressLinesToCopy({GetDlgItemText(own.line1), GetDlgItemText(own.line2), GetDlgItemText(own.line3)}, home,
                                         {GetDlgItemText(other.line1), GetDlgItemText(other.line2), GetDlgItemText(other.line3)});
    if (!copy)
        return;
    SetDlgItemText(own.line2, copy->line2);
    SetDlgItemText(own.line3, copy->line3);
}

bool CNextOfKinPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress
        && (watched == GetDlgItem(IDC_NOK1_ADDRESS1) || watched == GetDlgItem(IDC_NOK2_ADDRESS1))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const auto* first = Item<QLineEdit>(IDC_NOK1_ADDRESS1);
        // Return is consumed even when no address matches and nothing is copied.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && first && !first->isReadOnly()) {
            CopyMatchingLines(watched == GetDlgItem(IDC_NOK1_ADDRESS1) ? IDC_NOK1_ADDRESS1 : IDC_NOK2_ADDRESS1);
            return true; // neither moves the focus nor presses a default button
        }
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            m_bCompletionSuppressed = true;
    }
    return CEmpPageBase::eventFilter(watched, event);
}

bool CNextOfKinPage::OnCommand(int id, int code)
{
    // Both changes end here without reaching the base class, so their handlers mark the employee
    // changed themselves.
    if (code == EN_CHANGE && id == IDC_NOK1_ADDRESS1) {
        OnChangeNok1Address1();
        return true;
    }
    if (code == EN_CHANGE && id == IDC_NOK2_ADDRESS1) {
        OnChangeNok2Address1();
        return true;
    }
    return CEmpPageBase::OnCommand(id, code);
}
