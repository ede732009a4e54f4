#include "MainPage.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpSet.h"
#include "employee/EmployeeFields.h"
#include "employee/EmployeeMessages.h"
#include "framework/AppControls.h"
#include "framework/DateText.h"
#include "framework/RecordExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/Validators.h"
#include "recruitment/ApplicantWindow.h"
#include "session/Session.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

CDlgTemplate MainTemplate()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CMainPage::IDD, LoadString(IDS_TAB_MAIN), 330, 200);
    t.Add(CMainPage::IDC_ID_GROUP, ControlKind::Group, QRect(5, 4, 320, 66), QStringLiteral("Personal Details:"))
        .Add(CMainPage::IDC_DETAILS_GROUP, ControlKind::Group, QRect(5, 74, 320, 122), QStringLiteral("Personal Details:"))
        .Add(CMainPage::IDC_DOB_BUTTON, ControlKind::Button, QRect(122, 102, 14, 12), QStringLiteral("..."))
        .Add(CMainPage::IDC_AGE, ControlKind::Static, QRect(12, 116, 150, 8), QStringLiteral("(%d years %d months)"))
        .Add(CMainPage::IDC_MALE, ControlKind::Radio, QRect(226, 104, 40, 10), QStringLiteral("&Male"),
             ControlOptions{.group = true})
        .Add(CMainPage::IDC_FEMALE, ControlKind::Radio, QRect(270, 104, 45, 10), QStringLiteral("Female"))
        .Add(CMainPage::IDC_DEPENDANTS_SPIN, ControlKind::Custom, QRect(100, 144, 10, 12), QString(), {}, UpDownFactory());
    AddEmployeeFields(t, EEmpPage::Main);
    return t;
}

// The page's own controls that go with the personal details: a restricted display leaves
// them out with the controls of the personal fields (EmployeeFields, `.personal`).
constexpr int kOwnDetailControls[] = {CMainPage::IDC_DETAILS_GROUP,   CMainPage::IDC_AGE,  CMainPage::IDC_DOB_BUTTON,
                                      CMainPage::IDC_DEPENDANTS_SPIN, CMainPage::IDC_MALE, CMainPage::IDC_FEMALE};

// What a restricted display keeps: the group of the fields not declared `.personal` (the id
// and the names), each with its caption.
bool KeptWhenRestricted(int id)
{
    if (id == CMainPage::IDC_ID_GROUP)
        return true;
    for (const EmployeeField* f : EmployeePageFields(EEmpPage::Main))
        if (!f->personal && (id == f->id || id == f->captionId))
            return true;
    return false;
}

} // namespace

CMainPage::CMainPage(QWidget* parent) : CEmpPageBase(MainTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_MAIN));
    DeclareFields(EEmpPage::Main);
    // A new employee is proposed male until the user or a title says otherwise.
    Fields().Row().m_sex = true;
}

void CMainPage::OnControlsBuilt()
{
    CEmpPageBase::OnControlsBuilt();
    if (auto* spin = Item<CUpDownCtrl>(IDC_DEPENDANTS_SPIN))
        spin->SetBuddy(Item<QLineEdit>(IDC_DEPENDANTS));
    WatchFocusLoss(IDC_DOB);
}

bool CMainPage::OnInitDialog()
{
    CEmpPageBase::OnInitDialog();
    if (auto* spin = Item<CUpDownCtrl>(IDC_DEPENDANTS_SPIN))
        spin->SetRange(0, 20);
    // The codes held are shown once the lists are there.
    UpdateData(false);
    const CEmpDoc* doc = GetEmpDoc();
    const int mainProfile = Session().PageAccess("Main");
    SetEditReadOnly(IDC_REGNO, !(doc && doc->m_set.m_disabled && mainProfile != 2));
    if (!IsNewEmployee()) {
        SetEditReadOnly(IDC_EMPID, true);
        if (mainProfile == 2) {
            MakeControlsReadOnly(this);
            m_bPageReadOnly = true;
        }
    }
    ShowAge();
    return true;
}

void CMainPage::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    ExchangeFields(pDX);
    CEmpSet& row = Fields().Row();
    // The page's own checks, in the order a user meets them: the dependants, the id, the
    // names, the date of birth, the NI number.
    DDX_Text(pDX, IDC_DEPENDANTS, row.m_Nochild);
    DDV_MinMaxInt(pDX, row.m_Nochild, 0, 20);
    DDX_Text(pDX, IDC_EMPID, row.m_empid);
    DDV_MinMaxLong(pDX, row.m_empid, 0, 999999999);

    DDV_Required(pDX, IDC_SURNAME, kSurnameRequiredMessage);
    DDV_Required(pDX, IDC_FORENAME, kForenameRequiredMessage);

    DDX_Date(pDX, IDC_DOB, row.m_dob, kInvalidDateMessage, false, true);
    // One column, two buttons.
    DDX_RadioPair(pDX, IDC_MALE, IDC_FEMALE, row.m_sex);

    DDV_NINumber(pDX, IDC_NINO, kNINumberMessage);

    if (pDX->m_bSaveAndValidate) {
        if (IsNewEmployee() && row.m_empid != 0 && PayrollExportHasEmployee(row.m_empid)) {
            pDX->PrepareCtrl(IDC_EMPID);
            AfxMessageBox(kPayrollExportIdMessage, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        if (const QString refused = IsNewEmployee() && row.m_empid != 0 ? TypedEmployeeIdRefusal(row.m_empid) : QString();
            !refused.isEmpty()) {
            pDX->PrepareCtrl(IDC_EMPID);
            AfxMessageBox(refused, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        if (!row.m_dob.isEmpty()) {
            const DateOfBirthCheck dob = CheckDateOfBirth(row.m_dob, QDate::currentDate());
            if (dob.inFuture) {
                pDX->PrepareCtrl(IDC_DOB);
                AfxMessageBox(kInvalidDobMessage, MB_OK);
                pDX->Fail();
            }
            if (!m_bUnder16Warned && dob.underSixteen) {
                AfxMessageBox(UnderSixteenMessage(dob.years, dob.months, dob.days), MB_OK);
                m_bUnder16Warned = true;
            }
        }
        if (IsRefusedSurname(row.m_Surname)) {
            pDX->PrepareCtrl(IDC_SURNAME);
            AfxMessageBox(kInvalidSurnameMessage, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
    ExchangeEmpUserFields(*this, pDX);
}

bool CMainPage::OnSetActive()
{
    ShowAge();
    const bool active = CEmpPageBase::OnSetActive();
    // A new employee's proposed id is selected, so that the id typed replaces it.
    if (IsNewEmployee())
        if (auto* id = Item<QLineEdit>(IDC_EMPID); id && !id->isReadOnly())
            id->selectAll();
    return active;
}

void CMainPage::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    CEmpSet& row = Fields().Row();
    row.m_Surname = ChoppedRight(row.m_Surname);
    row.m_Firstname = ChoppedRight(row.m_Firstname);
    CEmpPageBase::SaveToRecord();
    // The registration number is kept only for a disabled employee.
    if (!doc->m_set.m_disabled)
        doc->m_set.m_regdisno = QString();
}

void CMainPage::LoadFromRecord(CEmpDoc* document)
{
    CEmpPageBase::LoadFromRecord(document);
    if (!document)
        return;
    m_strPreviousForename = document->m_set.m_Firstname;
    if (IsCreated()) {
        UpdateData(false);
        ShowAge();
    }
}

void CMainPage::CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy)
{
    Q_UNUSED(vacancy);
    if (!applicant)
        return;
    CEmpSet& row = Fields().Row();
    row.m_Surname = applicant->Surname;
    row.m_Firstname = applicant->Forename;
    m_strPreviousForename = applicant->Forename;
    row.m_Middle_Names = applicant->OtherNames;
    row.m_title = applicant->Title;
    row.m_nationality = applicant->Nationality;
    row.m_status = applicant->MaritalStatus;
    // His codes are his as the applicant keeps them, whatever became of their lists.
    CarryAsStored(QStringLiteral("[title]"), applicant->Title);
    CarryAsStored(QStringLiteral("[nationality]"), applicant->Nationality);
    CarryAsStored(QStringLiteral("[status]"), applicant->MaritalStatus);
    // Ethnic origin and disability come over only for a user who may see them on the
    // applicant: what the profile hides there is not shown here either.
    if (CVXApplicantPersonalPage::SensitiveAccess() != 1) {
        row.m_ethnic = applicant->EthnicOrigin;
        row.m_disabled = applicant->Disabled;
        CarryAsStored(QStringLiteral("[ethnic]"), applicant->EthnicOrigin);
    }
    row.m_sex = applicant->Sex;
    row.m_dob = applicant->DateOfBirth;
    row.m_KnownAs = applicant->KnownAs;
    if (IsCreated()) {
        UpdateData(false);
        ShowAge();
    }
}

long CMainPage::GetEmployeeIdField() const
{
    return Fields().Row().m_empid;
}

void CMainPage::SetEmployeeIdField(long id)
{
    Fields().Row().m_empid = id;
    if (IsCreated())
        SetDlgItemText(IDC_EMPID, QString::number(id));
}

std::optional<QVariant> CMainPage::EnteredValue(const QString& field) const
{
    return DeclaredValue(field);
}

bool CMainPage::IsRestricted() const
{
    if (IsNewEmployee())
        return false;
    return Session().PageAccess("Main") == 1 || Session().PageAccess("Total") == 1 || IsViewRestricted();
}

void CMainPage::ShowPageControls()
{
    const bool restricted = IsRestricted();
    // The personal details, their captions and the age go together; the id and names stay. A
    // caption goes with the control it names, whether or not it has an id of its own.
    const QList<QLabel*> labels = findChildren<QLabel*>();
    for (const EmployeeField* f : EmployeePageFields(EEmpPage::Main)) {
        if (!f->personal)
            continue;
        ShowItem(f->id, !restricted);
        if (f->captionId)
            ShowItem(f->captionId, !restricted);
        if (QWidget* control = GetDlgItem(f->id))
            for (QLabel* label : labels)
                if (label->buddy() == control)
                    label->setVisible(!restricted);
    }
    for (int id : kOwnDetailControls)
        ShowItem(id, !restricted);
    for (const auto& c : m_controls) {
        if (c->IsTemplateControl())
            continue;
        QWidget* w = WindowOf(*c);
        if (!w)
            continue;
        const bool shown = !restricted && c->m_data.Visible();
        w->setVisible(shown);
        if (shown)
            w->setEnabled(true);
    }
    if (restricted) {
        ShowItem(IDC_ID_GROUP, true);
        for (const EmployeeField* f : EmployeePageFields(EEmpPage::Main)) {
            if (f->personal)
                continue;
            ShowItem(f->id, true);
            if (f->captionId)
                ShowItem(f->captionId, true);
            SetEditReadOnly(f->id, true);
        }
    } else {
        // The window may have shown a restricted employee on this page before: the names are
        // editable again (unless the profile makes the page read-only); an id once saved never is.
        SetEditReadOnly(IDC_EMPID, !IsNewEmployee());
        SetEditReadOnly(IDC_SURNAME, false);
        SetEditReadOnly(IDC_FORENAME, false);
    }
    CEmpPageBase::ShowPageControls();
}

bool CMainPage::IsWithheldFromDesign(int id) const
{
    // Laying out the page must not show what the restricted display hides.
    return CEmpPageBase::IsWithheldFromDesign(id) || (IsRestricted() && !KeptWhenRestricted(id));
}

void CMainPage::ShowAge()
{
    QString text = GetDlgItemText(IDC_DOB);
    int years = 0;
    int months = 0;
    if (DisplayDateToDb(text))
        DateDiffToToday(text, &years, &months);
    SetDlgItemText(IDC_AGE, YearsMonthsText(years, months));
}

void CMainPage::MarkFieldChanged()
{
    // A page still showing the employee before (the window moving to another) marks nothing.
    const CEmpDoc* doc = GetEmpDoc();
    if (doc && Fields().Row().m_empid == doc->m_nEmpID)
        MarkEmployeeChanged();
}

void CMainPage::OnDisabled()
{
    MarkFieldChanged();
    SetEditReadOnly(IDC_REGNO, IsDlgButtonChecked(IDC_DISABLED) == 0);
}

void CMainPage::OnDobButton()
{
    RunCalendar(IDC_DOB);
    ShowAge();
}

void CMainPage::OnSelchangeTitle()
{
    MarkFieldChanged();
    auto* combo = Item<QComboBox>(IDC_TITLE);
    if (!combo)
        return;
    if (const std::optional<bool> male = MaleForTitle(combo->currentText())) {
        CheckDlgButton(IDC_MALE, *male ? 1 : 0);
        CheckDlgButton(IDC_FEMALE, *male ? 0 : 1);
    }
}

void CMainPage::OnChangeForename()
{
    MarkFieldChanged();
    if (IsLoadingControls()) {
        m_strPreviousForename = GetDlgItemText(IDC_FORENAME);
        return;
    }
    const QString forename = GetDlgItemText(IDC_FORENAME);
    const QString knownAs = GetDlgItemText(IDC_KNOWN_AS);
    const QString followed = KnownAsAfterForenameChange(knownAs, m_strPreviousForename, forename);
    if (followed != knownAs)
        SetDlgItemText(IDC_KNOWN_AS, followed);
    m_strPreviousForename = forename;
}

bool CMainPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        if (id == IDC_DISABLED) {
            OnDisabled();
            return true;
        }
        if (id == IDC_DOB_BUTTON) {
            OnDobButton();
            return true;
        }
        if (id == IDC_MALE || id == IDC_FEMALE) {
            MarkFieldChanged();
            return true;
        }
    } else if (code == CBN_SELCHANGE && id == IDC_TITLE) {
        OnSelchangeTitle();
        return true;
    } else if (code == EN_CHANGE && id == IDC_FORENAME) {
        OnChangeForename();
        return true;
    } else if (code == EN_CHANGE && id == IDC_EMPID) {
        // The id is the employee's key, typed for a new employee or given by the window:
        // not a change of the employee's details.
        return CDesignerPage::OnCommand(id, code);
    }
    return CEmpPageBase::OnCommand(id, code);
}

void CMainPage::OnFocusLost(int id)
{
    if (id == IDC_DOB)
        ShowAge();
}
