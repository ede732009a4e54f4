/*
 * Lays out the employee window's bank tab from two group boxes plus the fields declared for
 * EEmpPage::Bank, then leaves loading and saving to the base page. The template is built before
 * the base constructor runs, and the constructor then declares the same page's fields, so layout
 * and exchange share one field list.
 */
#include "BankPage.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "employee/EmployeeFields.h"
#include "platform/ui/StringTable.h"
#include "session/Session.h"

namespace {

CDlgTemplate BankTemplate()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CBankPage::IDD, LoadString(IDS_TAB_BANK), 330, 200);
    t.Add(CBankPage::IDC_BANK_GROUP, ControlKind::Group, QRect(5, 4, 320, 90), QStringLiteral("Bank Details:"))
        .Add(CBankPage::IDC_ACCOUNT_GROUP, ControlKind::Group, QRect(5, 98, 320, 62), QStringLiteral("Account Details:"));
    AddEmployeeFields(t, EEmpPage::Bank);
    return t;
}

} // namespace

CBankPage::CBankPage(QWidget* parent) : CEmpPageBase(BankTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_BANK));
    DeclareFields(EEmpPage::Bank);
}

bool CBankPage::OnInitDialog()
{
    CEmpPageBase::OnInitDialog();
    const CEmpDoc* doc = GetEmpDoc();
    if (doc && IsNewEmployee()) {
        // The suggested account name goes into both the row and the control, so the two agree
        // without another load.
        Fields().Row().m_BankAccountName = AccountNameFor(doc->GetTitle(), doc->GetFirstname(), doc->GetSurname());
        SetDlgItemText(IDC_ACCOUNT_NAME, Fields().Row().m_BankAccountName);
    }
    // The sort code is disabled only when ApplyProfileReadOnly reports true.
    if (ApplyProfileReadOnly(Session().PageAccess("Bank")))
        EnableItem(IDC_SORT_CODE, false);
    m_bControlsLocked = true;
    return true;
}

void CBankPage::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    ExchangeFields(pDX);
    ExchangeEmpUserFields(*this, pDX);
}
