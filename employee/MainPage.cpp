#include "MainPage.h"

#include "recruitment/ApplicantWindow.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpSet.h"
#include "framework/AppControls.h"
#include "framework/DateText.h"
#include "framework/RecordExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/Validators.h"
#include "session/Session.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

CDlgTemplate MainTemplate()
{
    RegisterEmpPageStrings();
    const auto edit = ControlKind::Edit;
    const auto custom = ControlKind::Custom;
    CEmpPageTemplate t(CMainPage::IDD, LoadString(IDS_TAB_MAIN), 330, 200);
    t.Add(CMainPage::IDC_ID_GROUP, ControlKind::Group, QRect(5, 4, 320, 66), QStringLiteral("Personal Details:"))
        .Field(CMainPage::IDC_LABEL_EMPID, QStringLiteral("&Employee ID:"), 12, 16, 58, CMainPage::IDC_EMPID, custom, 50,
               {}, NumericEditFactory())
        .Field(CMainPage::IDC_LABEL_SURNAME, QStringLiteral("&Surname:"), 12, 32, 58, CMainPage::IDC_SURNAME, custom, 100, {},
               CapitalEditFactory(20))
        .Field(CMainPage::IDC_LABEL_FORENAME, QStringLiteral("F&orename:"), 12, 48, 58, CMainPage::IDC_FORENAME, custom, 100,
               {}, CapitalEditFactory(15))
        .Field(CMainPage::IDC_LABEL_KNOWN_AS, QStringLiteral("&Known As:"), 176, 48, 50, CMainPage::IDC_KNOWN_AS, edit, 90,
               ControlOptions{.maxLength = 50})
        .Add(CMainPage::IDC_DETAILS_GROUP, ControlKind::Group, QRect(5, 74, 320, 122), QStringLiteral("Personal Details:"))
        .Field(1222, QStringLiteral("Other Names:"), 12, 86, 58, CMainPage::IDC_OTHER_NAMES, custom, 100, {},
               CapitalEditFactory(20))
        .Field(1223, QStringLiteral("Tit&le:"), 176, 86, 50, CMainPage::IDC_TITLE, custom, 90, {}, LookupComboFactory(), 80)
        .Field(1224, QStringLiteral("DOB/Age:"), 12, 102, 58, CMainPage::IDC_DOB, custom, 50, {}, MaskEditFactory(IDS_DATE_MASK))
        .Add(CMainPage::IDC_DOB_BUTTON, ControlKind::Button, QRect(122, 102, 14, 12), QStringLiteral("..."))
        .Add(CMainPage::IDC_AGE, ControlKind::Static, QRect(12, 116, 150, 8), QStringLiteral("(%d years %d months)"))
        .Add(CMainPage::IDC_MALE, ControlKind::Radio, QRect(226, 104, 40, 10), QStringLiteral("&Male"), ControlOptions{.group = true})
        .Add(CMainPage::IDC_FEMALE, ControlKind::Radio, QRect(270, 104, 45, 10), QStringLiteral("Female"))
        .Field(1225, QStringLiteral("N&I Number:"), 12, 128, 58, CMainPage::IDC_NINO, edit, 100, ControlOptions{.maxLength = 20})
        .Field(1226, QStringLiteral("M&arital Status:"), 176, 128, 50, CMainPage::IDC_STATUS, custom, 90, {},
               LookupComboFactory(), 80)
        .Field(1227, QStringLiteral("De&pendants:"), 12, 144, 58, CMainPage::IDC_DEPENDANTS, custom, 30, {},
               NumericEditFactory())
        .Add(CMainPage::IDC_DEPENDANTS_SPIN, custom, QRect(100, 144, 10, 12), QString(), {}, UpDownFactory())
        .Field(1228, QStringLiteral("Nationalit&y:"), 176, 144, 50, CMainPage::IDC_NATIONALITY, custom, 90, {},
               LookupComboFactory(), 80)
        .Field(1229, QStringLiteral("Ethnic Ori&gin:"), 12, 160, 58, CMainPage::IDC_ETHNIC, custom, 100, {}, LookupComboFactory(),
               80)
        .Field(1230, QStringLiteral("Religion:"), 176, 160, 50, CMainPage::IDC_RELIGION, custom, 90, {}, LookupComboFactory(), 80)
        .Add(CMainPage::IDC_DISABLED, ControlKind::Check, QRect(12, 178, 60, 10), QStringLiteral("&Disabled"))
        .Field(CMainPage::IDC_LAST_DETAIL_LABEL, QStringLiteral("Reg. No:"), 176, 176, 50, CMainPage::IDC_REGNO, edit, 90,
               ControlOptions{.maxLength = 15});
    return t;
}

// The controls of the personal details that a restricted display leaves out.
constexpr int kDetailControls[] = {CMainPage::IDC_STATUS,  CMainPage::IDC_DEPENDANTS, CMainPage::IDC_NATIONALITY,
                                   CMainPage::IDC_ETHNIC,  CMainPage::IDC_RELIGION,   CMainPage::IDC_DISABLED,
                                   CMainPage::IDC_REGNO,   CMainPage::IDC_DEPENDANTS_SPIN, CMainPage::IDC_OTHER_NAMES,
                                   CMainPage::IDC_TITLE,   CMainPage::IDC_DOB,        CMainPage::IDC_NINO,
                                   CMainPage::IDC_MALE,    CMainPage::IDC_FEMALE,     CMainPage::IDC_DOB_BUTTON};

} // namespace

CMainPage::CMainPage(QWidget* parent) : CEmpPageBase(MainTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_MAIN));
    MakeUpperCase(Item<QLineEdit>(IDC_NINO));
    if (auto* spin = Item<CUpDownCtrl>(IDC_DEPENDANTS_SPIN))
        spin->SetBuddy(Item<QLineEdit>(IDC_DEPENDANTS));
    WatchFocusLoss(IDC_DOB);
}

bool CMainPage::OnInitDialog()
{
    CEmpPageBase::OnInitDialog();
    if (auto* spin = Item<CUpDownCtrl>(IDC_DEPENDANTS_SPIN))
        spin->SetRange(0, 20);
    FillCodeCombo(Item<QComboBox>(IDC_TITLE), QStringLiteral("[v-title]"));
    FillCodeCombo(Item<QComboBox>(IDC_STATUS), QStringLiteral("[v-status]"));
    FillCodeCombo(Item<QComboBox>(IDC_NATIONALITY), QStringLiteral("[v-nationality]"));
    FillCodeCombo(Item<QComboBox>(IDC_ETHNIC), QStringLiteral("[v-ethnic]"));
    FillCodeCombo(Item<QComboBox>(IDC_RELIGION), QStringLiteral("[v-religion]"));
    // The codes held are shown once the lists are there.
    UpdateData(false);
    const CEmpDoc* doc = GetEmpDoc();
    const int mainProfile = Session().PageAccess(&CProfileSet::m_Main);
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
    DDX_Text(pDX, IDC_OTHER_NAMES, m_strOtherNames);
    DDV_MaxChars(pDX, m_strOtherNames, 20);
    DDX_Text(pDX, IDC_NINO, m_strNINo);
    DDV_MaxChars(pDX, m_strNINo, 20);
    DDX_Text(pDX, IDC_DEPENDANTS, m_nDependants);
    DDV_MinMaxInt(pDX, m_nDependants, 0, 20);
    DDX_Text(pDX, IDC_REGNO, m_strRegNo);
    DDV_MaxChars(pDX, m_strRegNo, 15);
    DDX_Text(pDX, IDC_EMPID, m_nEmpID);
    DDV_MinMaxLong(pDX, m_nEmpID, 0, 999999999);
    DDX_Text(pDX, IDC_SURNAME, m_strSurname);
    DDV_MaxChars(pDX, m_strSurname, 20);
    DDX_Text(pDX, IDC_FORENAME, m_strForename);
    DDV_MaxChars(pDX, m_strForename, 15);

    DDV_Required(pDX, IDC_SURNAME, kSurnameRequiredMessage);
    DDV_Required(pDX, IDC_FORENAME, kForenameRequiredMessage);

    DDX_CodeCombo(pDX, IDC_STATUS, 0, m_strStatus);
    DDX_CodeCombo(pDX, IDC_TITLE, 0, m_strTitle);
    DDX_CodeCombo(pDX, IDC_RELIGION, 0, m_strReligion);
    DDX_CodeCombo(pDX, IDC_NATIONALITY, 0, m_strNationality);
    DDX_CodeCombo(pDX, IDC_ETHNIC, 0, m_strEthnic);
    DDX_CheckBox(pDX, IDC_DISABLED, 0, m_bDisabled);
    DDX_Date(pDX, IDC_DOB, m_strDOB, kInvalidDateMessage, false, true);
    DDX_RadioPair(pDX, IDC_MALE, IDC_FEMALE, m_bMale);

    DDV_NINumber(pDX, IDC_NINO, kNINumberMessage);

    DDX_Text(pDX, IDC_KNOWN_AS, m_strKnownAs);
    DDV_MaxChars(pDX, m_strKnownAs, 50);

    if (pDX->m_bSaveAndValidate) {
        if (IsNewEmployee() && m_nEmpID != 0 && PayrollExportHasEmployee(m_nEmpID)) {
            pDX->PrepareCtrl(IDC_EMPID);
            AfxMessageBox(kPayrollExportIdMessage, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        if (!m_strDOB.isEmpty()) {
            const DateOfBirthCheck dob = CheckDateOfBirth(m_strDOB, QDate::currentDate());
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
        if (IsRefusedSurname(m_strSurname)) {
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
    return CEmpPageBase::OnSetActive();
}

void CMainPage::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    CEmpSet& set = doc->m_set;
    m_strSurname = ChoppedRight(m_strSurname);
    m_strForename = ChoppedRight(m_strForename);
    set.m_empid = m_nEmpID;
    set.m_Surname = m_strSurname;
    set.m_Firstname = m_strForename;
    set.m_Middle_Names = m_strOtherNames;
    set.m_status = m_strStatus;
    set.m_title = m_strTitle;
    set.m_religion = m_strReligion;
    set.m_nationality = m_strNationality;
    set.m_ethnic = m_strEthnic;
    set.m_disabled = m_bDisabled;
    set.m_regdisno = m_bDisabled ? m_strRegNo : QString();
    set.m_NIno = m_strNINo;
    set.m_Nochild = m_nDependants;
    set.m_dob = m_strDOB;
    set.m_sex = m_bMale;
    set.m_KnownAs = m_strKnownAs;
}

void CMainPage::LoadFromRecord(CEmpDoc* document)
{
    CEmpPageBase::LoadFromRecord(document);
    if (!document)
        return;
    const CEmpSet& set = document->m_set;
    m_nEmpID = set.m_empid;
    m_strSurname = set.m_Surname;
    m_strForename = set.m_Firstname;
    m_strOtherNames = set.m_Middle_Names;
    m_strStatus = set.m_status;
    m_strTitle = set.m_title;
    m_strReligion = set.m_religion;
    m_strNationality = set.m_nationality;
    m_strEthnic = set.m_ethnic;
    m_bDisabled = set.m_disabled;
    m_strRegNo = set.m_regdisno;
    m_strNINo = set.m_NIno;
    m_nDependants = set.m_Nochild;
    m_strDOB = set.m_dob;
    m_bMale = set.m_sex;
    m_strKnownAs = set.m_KnownAs;
    m_strPreviousForename = set.m_Firstname;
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
    m_strSurname = applicant->Surname;
    m_strForename = applicant->Forename;
    m_strPreviousForename = applicant->Forename;
    m_strOtherNames = applicant->OtherNames;
    m_strTitle = applicant->Title;
    m_strNationality = applicant->Nationality;
    m_strStatus = applicant->MaritalStatus;
    // Ethnic origin and disability come over only for a user who may see them on the
    // applicant: what the profile hides there is not shown here either.
    if (CVXApplicantPersonalPage::SensitiveAccess() != 1) {
        m_strEthnic = applicant->EthnicOrigin;
        m_bDisabled = applicant->Disabled;
    }
    m_bMale = applicant->Sex;
    m_strDOB = applicant->DateOfBirth;
    m_strKnownAs = applicant->KnownAs;
    if (IsCreated()) {
        UpdateData(false);
        ShowAge();
    }
}

void CMainPage::SetEmployeeIdField(long id)
{
    m_nEmpID = id;
    if (IsCreated())
        SetDlgItemText(IDC_EMPID, QString::number(id));
}

std::optional<QVariant> CMainPage::EnteredValue(const QString& field) const
{
    if (field == u"dob")
        return m_strDOB;
    if (field == u"title")
        return m_strTitle;
    if (field == u"Surname")
        return m_strSurname;
    if (field == u"Firstname")
        return m_strForename;
    return std::nullopt;
}

bool CMainPage::IsRestricted() const
{
    if (IsNewEmployee())
        return false;
    return Session().PageAccess(&CProfileSet::m_Main) == 1 || Session().PageAccess(&CProfileSet::m_Total) == 1 || IsViewRestricted();
}

void CMainPage::ShowPageControls()
{
    const bool restricted = IsRestricted();
    // The personal details, their labels and the age go together; the id and names stay.
    ShowItem(IDC_DETAILS_GROUP, !restricted);
    for (int id = IDC_FIRST_DETAIL_LABEL; id <= IDC_LAST_DETAIL_LABEL; ++id)
        ShowItem(id, !restricted);
    for (int id : kDetailControls)
        ShowItem(id, !restricted);
    ShowItem(IDC_AGE, !restricted);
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
        for (int id : {IDC_ID_GROUP, IDC_LABEL_EMPID, IDC_LABEL_SURNAME, IDC_LABEL_FORENAME, IDC_EMPID, IDC_SURNAME, IDC_FORENAME})
            ShowItem(id, true);
        for (int id : {IDC_EMPID, IDC_SURNAME, IDC_FORENAME})
            SetEditReadOnly(id, true);
    } else {
        // The window may have shown a restricted employee on this page before: the names are
        // editable again (unless the profile makes the page read-only); an id once saved never is.
        SetEditReadOnly(IDC_EMPID, !IsNewEmployee());
        SetEditReadOnly(IDC_SURNAME, false);
        SetEditReadOnly(IDC_FORENAME, false);
    }
}

bool CMainPage::IsWithheldFromDesign(int id) const
{
    // Laying out the page must not show what the restricted display hides: only the id, the
    // names and their labels stay.
    constexpr int kept[] = {IDC_ID_GROUP, IDC_LABEL_EMPID, IDC_LABEL_SURNAME, IDC_LABEL_FORENAME, IDC_EMPID,
                            IDC_SURNAME,  IDC_FORENAME,    IDC_KNOWN_AS,      IDC_LABEL_KNOWN_AS};
    return IsRestricted() && std::find(std::begin(kept), std::end(kept), id) == std::end(kept);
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

void CMainPage::OnFieldChange()
{
    if (IsLoadingControls())
        return;
    CEmpDoc* doc = GetEmpDoc();
    if (doc && m_nEmpID == doc->m_nEmpID)
        doc->SetModifiedFlag(true);
}

void CMainPage::OnDisabled()
{
    OnFieldChange();
    SetEditReadOnly(IDC_REGNO, IsDlgButtonChecked(IDC_DISABLED) == 0);
}

void CMainPage::OnDobButton()
{
    RunCalendar(IDC_DOB);
    ShowAge();
}

void CMainPage::OnSelchangeTitle()
{
    OnFieldChange();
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
    OnFieldChange();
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
    switch (code) {
    case BN_CLICKED:
        if (id == IDC_DISABLED)
            OnDisabled();
        else if (id == IDC_DOB_BUTTON)
            OnDobButton();
        else if (id == IDC_MALE || id == IDC_FEMALE)
            OnFieldChange();
        else
            return CEmpPageBase::OnCommand(id, code);
        return true;
    case CBN_SELCHANGE:
        if (id == IDC_TITLE)
            OnSelchangeTitle();
        else if (id == IDC_STATUS || id == IDC_NATIONALITY || id == IDC_ETHNIC || id == IDC_RELIGION)
            OnFieldChange();
        else
            return CEmpPageBase::OnCommand(id, code);
        return true;
    case EN_CHANGE:
        if (id == IDC_FORENAME)
            OnChangeForename();
        else if (id == IDC_SURNAME || id == IDC_OTHER_NAMES || id == IDC_KNOWN_AS || id == IDC_DOB || id == IDC_NINO
                 || id == IDC_DEPENDANTS || id == IDC_REGNO)
            OnFieldChange();
        else
            return CEmpPageBase::OnCommand(id, code);
        return true;
    default:
        return CEmpPageBase::OnCommand(id, code);
    }
}

void CMainPage::OnFocusLost(int id)
{
    if (id == IDC_DOB)
        ShowAge();
}
