/*
 * Builds the medical details page from two group boxes and the fields declared for
 * EEmpPage::Medical. The template and the constructor name the same page, so the controls made and
 * the fields exchanged come from one declaration.
 */
#include "MedicalPage.h"

#include "employee/EmpView.h"
#include "employee/EmployeeFields.h"
#include "platform/ui/StringTable.h"
#include "session/Session.h"

namespace {

CDlgTemplate MedicalTemplate()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CMedicalPage::IDD, LoadString(IDS_TAB_MEDICAL), 330, 200);
    t.Add(CMedicalPage::IDC_DOCTOR_GROUP, ControlKind::Group, QRect(5, 4, 320, 100), QStringLiteral("Doctor's Details:"))
        .Add(CMedicalPage::IDC_NOTES_GROUP, ControlKind::Group, QRect(5, 108, 320, 88), QStringLiteral("Note&s:"));
    AddEmployeeFields(t, EEmpPage::Medical);
    return t;
}

} // namespace

CMedicalPage::CMedicalPage(QWidget* parent) : CEmpPageBase(MedicalTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_MEDICAL));
    DeclareFields(EEmpPage::Medical);
}

bool CMedicalPage::OnInitDialog()
{
    const bool result = CEmpPageBase::OnInitDialog();
    // Applied after the base class has set up the page, whose result is returned unchanged.
    ApplyProfileReadOnly(Session().PageAccess("Medical"));
    return result;
}

void CMedicalPage::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    ExchangeFields(pDX);
    ExchangeEmpUserFields(*this, pDX);
}
