#include "WorkPage.h"

#include "recruitment/VXRecords.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpSelectSheet.h"
#include "employee/EmpSet.h"
#include "framework/AppControls.h"
#include "framework/CurrencyEdit.h"
#include "framework/DateText.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "session/DeptLoc.h"
#include "session/Session.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>

namespace {

CDlgTemplate WorkTemplate()
{
    RegisterEmpPageStrings();
    const auto edit = ControlKind::Edit;
    const auto custom = ControlKind::Custom;
    CEmpPageTemplate t(CWorkPage::IDD, LoadString(IDS_TAB_WORK), 330, 222);
    t.Add(CWorkPage::IDC_TERMS_GROUP, ControlKind::Group, QRect(5, 4, 320, 100), QStringLiteral("Work Details:"))
        .Field(1285, QStringLiteral("D&ate Commenced:"), 12, 16, 72, CWorkPage::IDC_DATE_COMMENCED, custom, 50, {},
               MaskEditFactory(IDS_DATE_MASK))
        .Add(CWorkPage::IDC_DATE_COMMENCED_BUTTON, ControlKind::Button, QRect(136, 16, 14, 12), QStringLiteral("..."))
        .Add(CWorkPage::IDC_SERVICE, ControlKind::Static, QRect(156, 18, 120, 8), QStringLiteral("(%d years %d months)"))
        .Add(CWorkPage::IDC_FIXED_TERM, ControlKind::Check, QRect(12, 32, 70, 10), QStringLiteral("On Fixed Term"))
        .Field(1462, QStringLiteral("Fi&xed Term End Date:"), 12, 44, 72, CWorkPage::IDC_FIXED_TERM_END, custom, 50, {},
               MaskEditFactory(IDS_DATE_MASK))
        .Add(CWorkPage::IDC_FIXED_TERM_END_BUTTON, ControlKind::Button, QRect(136, 44, 14, 12), QStringLiteral("..."))
        .Field(1288, QStringLiteral("&Employment Type:"), 12, 58, 72, CWorkPage::IDC_EMPLOY_TYPE, custom, 90, {},
               LookupComboFactory(), 80)
        .Field(CWorkPage::IDC_LABEL_SHIFT, QStringLiteral("Shift Details:"), 180, 58, 56, CWorkPage::IDC_SHIFT, edit, 80,
               ControlOptions{.readOnly = true})
        .Field(1289, QStringLiteral("No. Of Days Holida&y:"), 12, 72, 72, CWorkPage::IDC_HOLIDAYS, edit, 40)
        .Field(CWorkPage::IDC_LABEL_HOURS, QStringLiteral("Wor&king Hours:"), 180, 72, 56, CWorkPage::IDC_WORKING_HOURS, edit, 40,
               ControlOptions{.readOnly = true})
        .Field(1290, QStringLiteral("&Internal Extension:"), 12, 86, 72, CWorkPage::IDC_EXTENSION, edit, 60, ControlOptions{.maxLength = 15})
        .Add(CWorkPage::IDC_CONTACT_GROUP, ControlKind::Group, QRect(5, 108, 320, 110), QStringLiteral("Work Details:"))
        .Field(1291, QStringLiteral("C&ompany E-mail:"), 12, 120, 72, CWorkPage::IDC_COMPANY_EMAIL, edit, 150, ControlOptions{.maxLength = 255})
        .Field(1356, QStringLiteral("Re&ports To:"), 12, 136, 72, CWorkPage::IDC_REPORTS_TO, custom, 50, {}, NumericEditFactory())
        .Add(CWorkPage::IDC_REPORTS_TO_BUTTON, ControlKind::Button, QRect(136, 136, 14, 12), QStringLiteral("..."))
        .Field(1181, QStringLiteral("Depart&ment:"), 12, 152, 72, CWorkPage::IDC_DEPARTMENT, custom, 90, {}, LookupComboFactory(), 80)
        .Field(1182, QStringLiteral("&Location:"), 180, 152, 46, CWorkPage::IDC_LOCATION, custom, 90, {}, LookupComboFactory(), 80)
        .Field(1183, QStringLiteral("&Security Level:"), 12, 168, 72, CWorkPage::IDC_SECURITY_LEVEL, custom, 30, {},
               NumericEditFactory())
        .Add(CWorkPage::IDC_SECURITY_SPIN, custom, QRect(114, 168, 10, 12), QString(), {}, UpDownFactory())
        .Field(CWorkPage::IDC_LABEL_POST, QStringLiteral("Post:"), 180, 168, 46, CWorkPage::IDC_POST, edit, 90, ControlOptions{.readOnly = true})
        .Field(CWorkPage::IDC_LABEL_PAY, QStringLiteral("Pay/Period:"), 12, 184, 72, CWorkPage::IDC_PAY, custom, 60, {},
               CurrencyEditFactory(false, true))
        .Add(CWorkPage::IDC_PAY_PERIOD, edit, QRect(148, 184, 28, 12), QString(), ControlOptions{.readOnly = true})
        .Field(CWorkPage::IDC_LABEL_BAND, QStringLiteral("Salary Band:"), 180, 184, 46, CWorkPage::IDC_SALARY_BAND, edit, 90,
               ControlOptions{.readOnly = true});
    return t;
}

QDate DayOf(const QString& dbText)
{
    return QDate::fromString(dbText.left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

CWorkPage::CWorkPage(QWidget* parent) : CEmpPageBase(WorkTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_WORK));
    if (auto* spin = Item<CUpDownCtrl>(IDC_SECURITY_SPIN))
        spin->SetBuddy(Item<QLineEdit>(IDC_SECURITY_LEVEL));
    WatchFocusLoss(IDC_DATE_COMMENCED);
}

bool CWorkPage::OnInitDialog()
{
    {
        CWaitCursor wait;
        CEmpPageBase::OnInitDialog();
        if (auto* spin = Item<CUpDownCtrl>(IDC_SECURITY_SPIN))
            spin->SetRange(0, 999);
        ShowPageControls();
        FillCodeCombo(Item<QComboBox>(IDC_EMPLOY_TYPE), QStringLiteral("[v-employtype]"));
        SetReportsToTip(QString());
        UpdateData(false);
        // The label's caption is only the form of its text: it never shows, whichever way
        // the page first comes into sight.
        ShowLengthOfService();
        ApplyProfileReadOnly(Session().PageAccess(&CProfileSet::m_Work));
    }
    m_bControlsLocked = true;
    return true;
}

bool CWorkPage::OnSetActive()
{
    m_bGoingBack = false;
    const long empId = DocEmployeeId();
    const QDate today = QDate::currentDate();
    m_strPost.clear();
    if (const std::optional<CurrentJob> job = FindCurrentJob(empId, today)) {
        m_strPost = job->position;
        m_strShift = job->shift;
        m_dWorkingHours = job->hoursPerWeek;
        m_strSalaryBand = job->salaryBand;
    }
    const CurrentPay pay = FindCurrentPay(empId, today);
    m_strPay = QString::asprintf("%0.2f", pay.pay);
    m_strPayPeriod = pay.period;

    auto* dept = Item<QComboBox>(IDC_DEPARTMENT);
    auto* loc = Item<QComboBox>(IDC_LOCATION);
    for (QComboBox* combo : {dept, loc}) {
        if (combo) {
            const QSignalBlocker blocker(combo);
            combo->clear();
        }
    }
    FillDepartmentCombo(dept);
    FillLocationCombo(loc);
    // An employee whose department or location has since gone out of use keeps it.
    const CEmpDoc* doc = GetEmpDoc();
    if (doc && !IsNewEmployee()) {
        const std::pair<QComboBox*, QString> stored[] = {{dept, doc->m_set.m_DeptCode}, {loc, doc->m_set.m_LocCode}};
        for (const auto& [combo, code] : stored) {
            if (!combo || code.isEmpty() || combo->findText(code, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
                continue;
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(CLookupCombo::AddString(combo, code));
        }
    }

    SetReportsToTip(ReportsToTip(m_nReportsTo));
    m_bReportsToChanged = false;
    UpdateData(false);
    ShowLengthOfService();
    m_bDateCommencedChanged = false;
    return CEmpPageBase::OnSetActive();
}

bool CWorkPage::OnWizardBack()
{
    m_bGoingBack = true;
    return UpdateData(true);
}

void CWorkPage::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    const bool save = pDX->m_bSaveAndValidate;
    DDX_Text(pDX, IDC_COMPANY_EMAIL, m_strCoEmail);
    DDV_MaxChars(pDX, m_strCoEmail, 255); // as much as [coemail] holds
    DDX_Text(pDX, IDC_HOLIDAYS, m_dHolidays);
    DDV_MinMaxDouble(pDX, m_dHolidays, 0, 366);
    DDX_Text(pDX, IDC_EXTENSION, m_strExtension);
    DDV_MaxChars(pDX, m_strExtension, 15);
    if (!save) {
        // What the job and pay history say is shown, never taken back.
        SetDlgItemText(IDC_PAY_PERIOD, m_strPayPeriod);
        SetDlgItemText(IDC_POST, m_strPost);
        if (auto* pay = Item<CCurrencyEdit>(IDC_PAY))
            pay->SetValue(m_strPay.toDouble(), true);
        SetDlgItemText(IDC_SALARY_BAND, m_strSalaryBand);
        SetDlgItemText(IDC_SHIFT, m_strShift);
        DDX_Text(pDX, IDC_WORKING_HOURS, m_dWorkingHours);
    }
    DDX_Text(pDX, IDC_SECURITY_LEVEL, m_nSecLevel);
    DDV_MinMaxInt(pDX, m_nSecLevel, 0, 999);
    DDX_Text(pDX, IDC_REPORTS_TO, m_nReportsTo);
    DDV_MinMaxLong(pDX, m_nReportsTo, 0, 999999999);

    if (!save && !m_strFixedTermEnd.isEmpty())
        m_bFixedTerm = true;
    DDX_CheckBox(pDX, IDC_FIXED_TERM, 0, m_bFixedTerm);
    if (m_bFixedTerm) {
        DDX_Date(pDX, IDC_FIXED_TERM_END, m_strFixedTermEnd, kInvalidDateMessage, true, true);
        SetEditReadOnly(IDC_FIXED_TERM_END, false);
        EnableControl(IDC_FIXED_TERM_END_BUTTON, true);
    } else {
        SetEditReadOnly(IDC_FIXED_TERM_END, true);
        EnableControl(IDC_FIXED_TERM_END_BUTTON, false);
    }
    if (!save)
        m_bFixedTermEndModified = false;
    DDX_Date(pDX, IDC_DATE_COMMENCED, m_strDateCommenced, kInvalidDateMessage, !m_bGoingBack, true);
    DDX_CodeCombo(pDX, IDC_EMPLOY_TYPE, 0, m_strEmployType);
    if (save) {
        QString holidays = GetDlgItemText(IDC_HOLIDAYS);
        while (holidays.startsWith(u' '))
            holidays.remove(0, 1);
        if (!holidays.isEmpty() && !IsValidHolidaysText(holidays)) {
            pDX->PrepareCtrl(IDC_HOLIDAYS);
            AfxMessageBox(kInvalidHolidaysMessage, MB_OK);
            pDX->Fail();
        }
    }
    DDX_CodeCombo(pDX, IDC_DEPARTMENT, 0, m_strDeptCode);
    DDX_CodeCombo(pDX, IDC_LOCATION, 0, m_strLocCode);
    if (save)
        SaveChecks(pDX);
    ExchangeEmpUserFields(*this, pDX);
}

void CWorkPage::SaveChecks(CDataExchange* pDX)
{
    const long empId = DocEmployeeId();
    auto refuse = [pDX](int id, const QString& message) {
        pDX->PrepareCtrl(id);
        AfxMessageBox(message, MB_OK);
        pDX->Fail();
    };
    if (m_bFixedTermEndModified && m_bFixedTerm) {
        if (StartsOnOrAfter(LatestJobStart(empId), m_strFixedTermEnd))
            refuse(IDC_FIXED_TERM_END, kFixedTermJobMessage);
        if (StartsOnOrAfter(LatestPayStart(empId), m_strFixedTermEnd))
            refuse(IDC_FIXED_TERM_END, kFixedTermPayMessage);
    }
    const QDate commenced = DayOf(m_strDateCommenced);
    if (m_bDateCommencedChanged && commenced.isValid()) {
        if (IsThirtyDaysOrMoreAway(commenced, QDateTime::currentDateTime())
            && AfxMessageBox(kDateCommencedQuestion, MB_YESNO) != IDYES) {
            pDX->PrepareCtrl(IDC_DATE_COMMENCED);
            pDX->Fail();
        }
        m_bDateCommencedChanged = false;
    }
    // Records of the employee dated before a changed commencement date are asked about.
    if (!IsNewEmployee() && !m_strDateCommenced.isEmpty()
        && DbDate::ToStored(m_strDateCommenced) != DbDate::ToStored(m_strLoadedDateCommenced)) {
        DDV_CommencementDate(pDX, m_strDateCommenced, IDC_DATE_COMMENCED, empId);
        m_strLoadedDateCommenced = m_strDateCommenced;
    }
    const int ownLevel = Session().SecurityLevel();
    if (IsSecurityLevelBelowOwn(m_nSecLevel, ownLevel))
        refuse(IDC_SECURITY_LEVEL, kSecurityLevelMessage.arg(ownLevel));
    std::vector<CAccessRow> rows;
    CDeptLoc::ReadRows(Session().UserInitials(), &rows);
    if (!AccessRowsCover(rows, m_strDeptCode, m_strLocCode))
        refuse(IDC_DEPARTMENT, kDeptLocAccessMessage);
    if (m_nReportsTo != 0) {
        const bool exists = m_nReportsTo != empId && FindEmployeeName(m_nReportsTo).has_value();
        switch (CheckReportsTo(m_nReportsTo, empId, exists)) {
        case ReportsToVerdict::Self:
            refuse(IDC_REPORTS_TO, kReportsToSelfMessage);
            break;
        case ReportsToVerdict::Missing:
            refuse(IDC_REPORTS_TO, kReportsToMissingMessage);
            break;
        case ReportsToVerdict::Ok:
            break;
        }
    }
    if (m_bReportsToChanged && !m_bGoingBack && !GetDlgItemText(IDC_REPORTS_TO).isEmpty()) {
        const std::optional<EmployeeName> manager = FindEmployeeName(m_nReportsTo);
        if (manager && manager->left && AfxMessageBox(LoadString(IDS_REPORTS_TO_LEAVER), MB_YESNO) != IDYES) {
            pDX->PrepareCtrl(IDC_REPORTS_TO);
            pDX->Fail();
        }
    }
    if (m_bFixedTerm && IsCommencedAfterFixedTermEnd(m_strDateCommenced, m_strFixedTermEnd))
        refuse(IDC_DATE_COMMENCED, kFixedTermOrderMessage);
}

void CWorkPage::ShowLengthOfService()
{
    int years = 0;
    int months = 0;
    const CEmpDoc* doc = GetEmpDoc();
    if (doc) {
        QString text = GetDlgItemText(IDC_DATE_COMMENCED);
        const bool valid = DisplayDateToDb(text);
        if (doc->m_set.m_left && !IsNewEmployee()) {
            const QDate from = DayOf(text);
            const QDate to = DayOf(DbDate::ToStored(doc->m_set.m_dateleft));
            int days = 0;
            if (valid && from.isValid() && to.isValid())
                DateDiff(from, to, &years, &months, &days);
        } else if (valid) {
            DateDiffToToday(text, &years, &months);
        }
    }
    SetDlgItemText(IDC_SERVICE, YearsMonthsText(years, months));
}

void CWorkPage::OnDateCommencedButton()
{
    // A date picked reaches the page as a change of the edit's text.
    RunCalendar(IDC_DATE_COMMENCED);
    ShowLengthOfService();
}

void CWorkPage::OnFixedTermEndButton()
{
    RunCalendar(IDC_FIXED_TERM_END);
    m_bFixedTermEndModified = true;
}

void CWorkPage::OnReportsToButton()
{
    CEmpSelectSheet lookup(QStringLiteral("Employee Lookup"), this);
    lookup.m_bModalLookup = true;
    if (lookup.DoModal() == IDOK)
        SetDlgItemText(IDC_REPORTS_TO, lookup.m_strChosenEmployee);
}

void CWorkPage::OnFixedTerm()
{
    MarkEmployeeChangedAfterInit();
    if (IsDlgButtonChecked(IDC_FIXED_TERM) != 0) {
        SetEditReadOnly(IDC_FIXED_TERM_END, false);
        EnableControl(IDC_FIXED_TERM_END_BUTTON, true);
        return;
    }
    SetEditReadOnly(IDC_FIXED_TERM_END, true);
    EnableControl(IDC_FIXED_TERM_END_BUTTON, false);
    m_strFixedTermEnd.clear();
    if (auto* end = Item<CMaskEdit>(IDC_FIXED_TERM_END))
        end->SetData(QString());
}

void CWorkPage::OnChangeReportsTo()
{
    if (IsLoadingControls())
        return;
    MarkEmployeeChangedAfterInit();
    m_bReportsToChanged = true;
    const QString text = GetDlgItemText(IDC_REPORTS_TO);
    bool number = false;
    const long id = text.toLong(&number);
    SetReportsToTip(number ? ReportsToTip(id) : QString());
}

void CWorkPage::OnChangeDateCommenced()
{
    if (IsLoadingControls())
        return;
    m_bDateCommencedChanged = true;
    MarkEmployeeChangedAfterInit();
}

void CWorkPage::SetReportsToTip(const QString& name)
{
    m_strReportsToName = name;
    if (QWidget* edit = GetDlgItem(IDC_REPORTS_TO))
        edit->setToolTip(name);
}

void CWorkPage::ShowPageControls()
{
    const bool salaryHidden = !Session().May(&CProfileSet::m_Salary);
    std::vector<int> hidden;
    if (IsNewEmployee()) {
        hidden = {IDC_LABEL_POST, IDC_POST,  IDC_LABEL_PAY, IDC_PAY,        IDC_PAY_PERIOD, IDC_LABEL_SHIFT,
                  IDC_SHIFT,      IDC_LABEL_HOURS, IDC_WORKING_HOURS, IDC_LABEL_BAND, IDC_SALARY_BAND};
    } else if (Session().PageAccess(&CProfileSet::m_Job) == 1) {
        hidden = {IDC_LABEL_POST, IDC_POST, IDC_LABEL_PAY, IDC_PAY, IDC_PAY_PERIOD};
    } else if (salaryHidden) {
        hidden = {IDC_LABEL_PAY, IDC_PAY, IDC_PAY_PERIOD};
    }
    if (salaryHidden) {
        hidden.push_back(IDC_LABEL_BAND);
        hidden.push_back(IDC_SALARY_BAND);
    }
    for (int id : hidden)
        ShowItem(id, false);
}

void CWorkPage::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    CEmpSet& set = doc->m_set;
    set.m_coemail = m_strCoEmail;
    set.m_dateemploy = m_strDateCommenced;
    set.m_employtype = m_strEmployType;
    set.m_holdays = m_dHolidays;
    set.m_intextno = m_strExtension;
    set.m_DeptCode = m_strDeptCode;
    set.m_LocCode = m_strLocCode;
    set.m_SecLevel = m_nSecLevel;
    set.m_ReportsTo = static_cast<int>(m_nReportsTo);
    if (!IsNewEmployee() && IsFixedTermEndChanged(m_strFixedTermEnd, set.m_FixedTermEndDate))
        EndLatestJobAndPay(doc->m_nEmpID, m_bFixedTerm ? m_strFixedTermEnd : QString(), set.m_FixedTermEndDate);
    set.m_FixedTermEndDate = m_strFixedTermEnd;
}

void CWorkPage::LoadFromRecord(CEmpDoc* document)
{
    CEmpPageBase::LoadFromRecord(document);
    if (!document)
        return;
    const CEmpSet& set = document->m_set;
    m_strCoEmail = set.m_coemail;
    m_strDateCommenced = set.m_dateemploy;
    m_strLoadedDateCommenced = set.m_dateemploy;
    m_strEmployType = set.m_employtype;
    m_dHolidays = set.m_holdays;
    m_strExtension = set.m_intextno;
    m_strDeptCode = set.m_DeptCode;
    m_strLocCode = set.m_LocCode;
    m_nSecLevel = set.m_SecLevel;
    m_nReportsTo = set.m_ReportsTo;
    m_strFixedTermEnd = set.m_FixedTermEndDate;
    m_bFixedTerm = !m_strFixedTermEnd.isEmpty();
}

void CWorkPage::CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy)
{
    Q_UNUSED(applicant);
    if (!vacancy)
        return;
    m_strDateCommenced = vacancy->TargetDate;
    m_strDeptCode = vacancy->Department;
    m_strLocCode = vacancy->Location;
}

std::optional<QVariant> CWorkPage::EnteredValue(const QString& field) const
{
    if (field == u"dateemploy")
        return m_strDateCommenced;
    if (field == u"holdays")
        return m_dHolidays;
    if (field == u"FixedTerm")
        return m_bFixedTerm;
    if (field == u"FixedTermEndDate")
        return m_strFixedTermEnd;
    return std::nullopt;
}

bool CWorkPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_DATE_COMMENCED_BUTTON:
            OnDateCommencedButton();
            return true;
        case IDC_FIXED_TERM_END_BUTTON:
            OnFixedTermEndButton();
            return true;
        case IDC_REPORTS_TO_BUTTON:
            OnReportsToButton();
            return true;
        case IDC_FIXED_TERM:
            OnFixedTerm();
            return true;
        default:
            break;
        }
    } else if (code == EN_CHANGE) {
        switch (id) {
        case IDC_REPORTS_TO:
            OnChangeReportsTo();
            return true;
        case IDC_DATE_COMMENCED:
            OnChangeDateCommenced();
            return true;
        case IDC_FIXED_TERM_END:
            if (!IsLoadingControls())
                m_bFixedTermEndModified = true;
            MarkEmployeeChangedAfterInit();
            return true;
        case IDC_HOLIDAYS:
        case IDC_EXTENSION:
        case IDC_COMPANY_EMAIL:
        case IDC_SECURITY_LEVEL:
            MarkEmployeeChangedAfterInit();
            return true;
        default:
            break;
        }
    } else if (code == CBN_SELCHANGE && (id == IDC_EMPLOY_TYPE || id == IDC_DEPARTMENT || id == IDC_LOCATION)) {
        MarkEmployeeChangedAfterInit();
        return true;
    }
    return CEmpPageBase::OnCommand(id, code);
}

void CWorkPage::OnFocusLost(int id)
{
    if (id == IDC_DATE_COMMENCED)
        ShowLengthOfService();
}
