/*
 * Builds the employee's medical page with doctor, surgery and notes. LoadFromRecord takes the
 * values from the document into members, DoDataExchange passes them between members and controls,
 * and SaveToRecord returns them. The data is split over two of the document's record sets, m_set
 * and m_set2, so a load or a save touches both. Text changes arrive in OnCommand, which marks the
 * employee as changed.
 */
#include "EmpPage20.h"

#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/Validators.h"
#include "session/Session.h"

#include <QLineEdit>

namespace {

CDlgTemplate MedicalTemplate()
{
    RegisterEmpPageStrings();
    const auto edit = ControlKind::Edit;
    CEmpPageTemplate t(CEmpPage20::IDD, LoadString(IDS_TAB_MEDICAL), 330, 200);
    t.Add(CEmpPage20::IDC_DOCTOR_GROUP, ControlKind::Group, QRect(5, 4, 320, 100), QStringLiteral("Doctor's Details:"))
        .Field(kNoId, QStringLiteral("Na&me:"), 12, 16, 50, CEmpPage20::IDC_DOCTORS_NAME, edit, 150)
        .Field(kNoId, QStringLiteral("P&hone 1:"), 12, 32, 50, CEmpPage20::IDC_PHONE1, edit, 90)
        .Field(kNoId, QStringLiteral("Ph&one 2:"), 170, 32, 50, CEmpPage20::IDC_PHONE2, edit, 90)
        .Field(kNoId, QStringLiteral("&Address:"), 12, 48, 50, CEmpPage20::IDC_SURGERY_ADDRESS1, edit, 150)
        .Add(CEmpPage20::IDC_SURGERY_ADDRESS2, edit, QRect(62, 62, 150, 12))
        .Add(CEmpPage20::IDC_SURGERY_ADDRESS3, edit, QRect(62, 76, 150, 12))
        .Field(kNoId, QStringLiteral("&Postcode:"), 12, 90, 50, CEmpPage20::IDC_SURGERY_POSTCODE, edit, 60)
        .Add(CEmpPage20::IDC_NOTES_GROUP, ControlKind::Group, QRect(5, 108, 320, 88), QStringLiteral("Note&s:"))
        .Add(CEmpPage20::IDC_MEDICAL_NOTES, ControlKind::MultiEdit, QRect(12, 120, 306, 70));
    return t;
}

} // namespace

CEmpPage20::CEmpPage20(QWidget* parent) : CEmpPageBase(MedicalTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_MEDICAL));
    MakeUpperCase(Item<QLineEdit>(IDC_SURGERY_POSTCODE));
}

// No list has to be filled here, so the page only adds the profile's access to what the base class
// sets up, and passes on the base result.
bool CEmpPage20::OnInitDialog()
{
    const bool result = CEmpPageBase::OnInitDialog();
    ApplyProfileReadOnly(Session().PageAccess(&CProfileSet::m_Medical));
    return result;
}

void CEmpPage20::DoDataExchange(CDataExchange* pDX)
{
    // The guard is a named object, so it lasts until the end of the exchange; an unnamed temporary
    // would be gone before the first field.
    const CLoadGuard loading(this, pDX);
    DDX_Text(pDX, IDC_DOCTORS_NAME, m_strDoctorsName);
    DDX_Text(pDX, IDC_PHONE1, m_strPhone1);
    DDX_Text(pDX, IDC_PHONE2, m_strPhone2);
    DDX_Text(pDX, IDC_SURGERY_ADDRESS1, m_strSurgeryAddress1);
    DDX_Text(pDX, IDC_SURGERY_ADDRESS2, m_strSurgeryAddress2);
    DDX_Text(pDX, IDC_SURGERY_ADDRESS3, m_strSurgeryAddress3);
    DDX_Text(pDX, IDC_SURGERY_POSTCODE, m_strSurgeryPostcode);
    DDX_Text(pDX, IDC_MEDICAL_NOTES, m_strMedicalNotes);
    ExchangeEmpUserFields(*this, pDX);
}

void CEmpPage20::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    doc->m_set.m_DoctorsName = m_strDoctorsName;
    doc->m_set.m_SurgeryTelephone = m_strPhone1;
    doc->m_set.m_SurgeryTelephone2 = m_strPhone2;
    doc->m_set.m_SurgeryAddress1 = m_strSurgeryAddress1;
    doc->m_set.m_SurgeryAddress2 = m_strSurgeryAddress2;
    doc->m_set2.m_SurgeryAddress3 = m_strSurgeryAddress3;
    doc->m_set2.m_SurgeryPostcode = m_strSurgeryPostcode;
    doc->m_set2.m_MedicalNotes = m_strMedicalNotes;
}

void CEmpPage20::LoadFromRecord(CEmpDoc* document)
{
    CEmpPageBase::LoadFromRecord(document);
    if (!document)
        return;
    m_strDoctorsName = document->m_set.m_DoctorsName;
    m_strPhone1 = document->m_set.m_SurgeryTelephone;
    m_strPhone2 = document->m_set.m_SurgeryTelephone2;
    m_strSurgeryAddress1 = document->m_set.m_SurgeryAddress1;
    m_strSurgeryAddress2 = document->m_set.m_SurgeryAddress2;
    m_strSurgeryAddress3 = document->m_set2.m_SurgeryAddress3;
    m_strSurgeryPostcode = document->m_set2.m_SurgeryPostcode;
    m_strMedicalNotes = document->m_set2.m_MedicalNotes;
}

bool CEmpPage20::OnCommand(int id, int code)
{
    switch (id) {
    case IDC_DOCTORS_NAME:
    case IDC_PHONE1:
    case IDC_PHONE2:
    case IDC_SURGERY_ADDRESS1:
    case IDC_SURGERY_ADDRESS2:
    case IDC_SURGERY_ADDRESS3:
    case IDC_SURGERY_POSTCODE:
    case IDC_MEDICAL_NOTES:
        // Other notifications from these edits go on to the base class, so here only a text change
        // marks the employee.
        if (code == EN_CHANGE) {
            MarkEmployeeChanged();
            return true;
        }
        break;
    default:
        break;
    }
    return CEmpPageBase::OnCommand(id, code);
}
