/*
 * Runs the page for commencement, fixed term, manager, department, location and security level,
 * with the current job and pay shown beside them. LoadFromRecord sets the page up from the
 * document, OnSetActive reads the job and pay history and shows the row, and DoDataExchange reads
 * the controls back and calls SaveChecks before SaveToRecord writes the document. The change
 * handlers set flags for the fixed-term end, the commencement date and the manager; SaveChecks
 * uses them to ask only about what the user has touched, so text set while loading must not set
 * them.
 */
#include "WorkPage.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpSelectSheet.h"
#include "employee/EmpSet.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeFields.h"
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
#include "recruitment/VXRecords.h"
#include "session/DeptLoc.h"
#include "session/Session.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>

namespace {

// Adds by hand the groups, buttons and the fields shown from the job and pay history;
// AddEmployeeFields then adds the declared ones. Shift, hours, post, pay period and salary band
// are read-only because the page only displays them.
CDlgTemplate WorkTemplate()
{
    RegisterEmpPageStrings();
    const auto edit = ControlKind::Edit;
    const auto custom = ControlKind::Custom;
    CEmpPageTemplate t(CWorkPage::IDD, LoadString(IDS_TAB_WORK), 330, 222);
    t.Add(CWorkPage::IDC_TERMS_GROUP, ControlKind::Group, QRect(5, 4, 320, 100), QStringLiteral("Work Details:"))
        .Add(CWorkPage::IDC_DATE_COMMENCED_BUTTON, ControlKind::Button, QRect(136, 16, 14, 12), QStringLiteral("..."))
        .Add(CWorkPage::IDC_SERVICE, ControlKind::Static, QRect(156, 18, 120, 8), QStringLiteral("(%d years %d months)"))
        .Add(CWorkPage::IDC_FIXED_TERM, ControlKind::Check, QRect(12, 32, 70, 10), QStringLiteral("On Fixed Term"))
        .Add(CWorkPage::IDC_FIXED_TERM_END_BUTTON, ControlKind::Button, QRect(136, 44, 14, 12), QStringLiteral("..."))
        .Field(CWorkPage::IDC_LABEL_SHIFT, QStringLiteral("Shift Details:"), 180, 58, 56, CWorkPage::IDC_SHIFT, edit, 80,
               ControlOptions{.readOnly = true})
        .Field(CWorkPage::IDC_LABEL_HOURS, QStringLiteral("Wor&king Hours:"), 180, 72, 56, CWorkPage::IDC_WORKING_HOURS, edit, 40,
               ControlOptions{.readOnly = true})
        .Add(CWorkPage::IDC_CONTACT_GROUP, ControlKind::Group, QRect(5, 108, 320, 110), QStringLiteral("Work Details:"))
        .Add(CWorkPage::IDC_REPORTS_TO_BUTTON, ControlKind::Button, QRect(136, 136, 14, 12), QStringLiteral("..."))
        .Add(CWorkPage::IDC_SECURITY_SPIN, custom, QRect(114, 168, 10, 12), QString(), {}, UpDownFactory())
        .Field(CWorkPage::IDC_LABEL_POST, QStringLiteral("Post:"), 180, 168, 46, CWorkPage::IDC_POST, edit, 90,
               ControlOptions{.readOnly = true})
        .Field(CWorkPage::IDC_LABEL_PAY, QStringLiteral("Pay/Period:"), 12, 184, 72, CWorkPage::IDC_PAY, custom, 60, {},
               CurrencyEditFactory(false, true))
        .Add(CWorkPage::IDC_PAY_PERIOD, edit, QRect(148, 184, 28, 12), QString(), ControlOptions{.readOnly = true})
        .Field(CWorkPage::IDC_LABEL_BAND, QStringLiteral("Salary Band:"), 180, 184, 46, CWorkPage::IDC_SALARY_BAND, edit, 90,
               ControlOptions{.readOnly = true});
    AddEmployeeFields(t, EEmpPage::Work);
    return t;
}

QDate DayOf(const QString& dbText)
{
    return DbDate::DayOf(dbText);
}

} // namespace

CWorkPage::CWorkPage(QWidget* parent) : CEmpPageBase(WorkTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_WORK));
    DeclareFields(EEmpPage::Work);
}

void CWorkPage::OnControlsBuilt()
{
    CEmpPageBase::OnControlsBuilt();
    if (auto* spin = Item<CUpDownCtrl>(IDC_SECURITY_SPIN))
        spin->SetBuddy(Item<QLineEdit>(IDC_SECURITY_LEVEL));
    // The length of service is worked out again in OnFocusLost, once the date has been left, and
    // not at each keystroke.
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
        SetReportsToTip(QString());
        UpdateData(false);
        // The label's caption is only the form of its text: it never shows, whichever way
        // the page first comes into sight.
        ShowLengthOfService();
        // The exchange above sets the read-only state of the fixed-term end itself, so the
        // profile's access is applied after it.
        ApplyProfileReadOnly(Session().PageAccess("Work"));
    }
    m_bControlsLocked = true;
    return true;
}

// Reads the job, the pay and both combo lists again at each activation, so what was changed
// elsewhere in the meantime shows. The declared fields come from the page's row, so entries
// already taken into it are kept.
bool CWorkPage::OnSetActive()
{
    m_bGoingBack = false;
    const long empId = DocEmployeeId();
    const QDate today = QDate::currentDate();
    // What the user may not see of the job and pay history is never read into the page.
    m_strPost.clear();
    if (const std::optional<CurrentJob> job = FindCurrentJob(empId, today)) {
        m_strPost = Seen(IDC_POST, job->position);
        m_strShift = Seen(IDC_SHIFT, job->shift);
        m_dWorkingHours = Seen(IDC_WORKING_HOURS, job->hoursPerWeek);
        m_strSalaryBand = Seen(IDC_SALARY_BAND, job->salaryBand);
    }
    // An empty pay text is what makes DoDataExchange clear the pay edit; a zero would be shown as
    // an amount.
    m_strPay.clear();
    m_strPayPeriod.clear();
    // The pay history is not queried at all when the user may see neither the amount nor the
    // period.
    if (MaySee(IDC_PAY) || MaySee(IDC_PAY_PERIOD)) {
        const CurrentPay pay = FindCurrentPay(empId, today);
        m_strPay = Seen(IDC_PAY, QString::asprintf("%0.2f", pay.pay));
        m_strPayPeriod = Seen(IDC_PAY_PERIOD, pay.period);
    }

    auto* dept = Item<QComboBox>(IDC_DEPARTMENT);
    auto* loc = Item<QComboBox>(IDC_LOCATION);
    for (QComboBox* combo : {dept, loc}) {
        if (combo) {
            // Emptying the combo is not a change by the user, so it must not be signalled as one.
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
            // The match is exact and minds case: a stored "SALES" is not found in a list that has
            // only "Sales", and is added as an entry of its own.
            if (!combo || code.isEmpty() || combo->findText(code, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
                continue;
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(CLookupCombo::AddString(combo, code));
        }
    }

    SetReportsToTip(ReportsToTip(Fields().Row().m_ReportsTo));
    m_bReportsToChanged = false;
    UpdateData(false);
    ShowLengthOfService();
    // Cleared after the exchange and the service text, so that only a change made from here on
    // counts as the user's.
    m_bDateCommencedChanged = false;
    return CEmpPageBase::OnSetActive();
}

bool CWorkPage::OnWizardBack()
{
    // Set before the exchange, which passes it on with the commencement date; SaveChecks then also
    // leaves out the question about a manager who has left. The other checks still apply on the
    // way back.
    m_bGoingBack = true;
    return UpdateData(true);
}

void CWorkPage::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    const bool save = pDX->m_bSaveAndValidate;
    // The declared fields go first, so the steps below and SaveChecks work on a row that already
    // holds them.
    ExchangeFields(pDX);
    CEmpSet& row = Fields().Row();
    if (!save) {
        // What the job and pay history say is shown, never taken back.
        SetDlgItemText(IDC_PAY_PERIOD, m_strPayPeriod);
        SetDlgItemText(IDC_POST, m_strPost);
        if (auto* pay = Item<CCurrencyEdit>(IDC_PAY)) {
            if (m_strPay.isEmpty())
                pay->clear();
            else
                pay->SetValue(m_strPay.toDouble(), true);
        }
        SetDlgItemText(IDC_SALARY_BAND, m_strSalaryBand);
        SetDlgItemText(IDC_SHIFT, m_strShift);
        // The hours are a number and cannot be empty themselves, so hidden hours are shown as
        // blank text and not as 0.
        if (MaySee(IDC_WORKING_HOURS))
            DDX_Text(pDX, IDC_WORKING_HOURS, m_dWorkingHours);
        else
            SetDlgItemText(IDC_WORKING_HOURS, QString());
    }
    // The manager's id is read as a long number, so an id past the column's range is refused
    // by the range check, as any other too large.
    long reportsTo = row.m_ReportsTo;
    DDX_Text(pDX, IDC_REPORTS_TO, reportsTo);
    DDV_MinMaxLong(pDX, reportsTo, 0, 999999999);
    // The range check above ends at 999999999, which fits a 32-bit int, so the cast loses nothing.
    // An id of 0 stands for no manager.
    row.m_ReportsTo = static_cast<int>(reportsTo);

    // A stored end ticks the box, but an empty one does not untick it: a box the user has just
    // ticked stays ticked when the page is shown again before a date is entered.
    if (!save && !row.m_FixedTermEndDate.isEmpty())
        m_bFixedTerm = true;
    DDX_CheckBox(pDX, IDC_FIXED_TERM, 0, m_bFixedTerm);
    // On save the end date is read here only with the box ticked. Unticked, there is nothing to
    // read, since OnFixedTerm has emptied both the row and the edit.
    if (m_bFixedTerm) {
        DDX_Date(pDX, IDC_FIXED_TERM_END, row.m_FixedTermEndDate, kInvalidDateMessage, true, true);
        SetEditReadOnly(IDC_FIXED_TERM_END, false);
        EnableControl(IDC_FIXED_TERM_END_BUTTON, true);
    } else {
        SetEditReadOnly(IDC_FIXED_TERM_END, true);
        EnableControl(IDC_FIXED_TERM_END_BUTTON, false);
    }
    // Showing the row fills the end date's edit, and that must not count as a change by the user.
    if (!save)
        m_bFixedTermEndModified = false;
    DDX_Date(pDX, IDC_DATE_COMMENCED, row.m_dateemploy, kInvalidDateMessage, !m_bGoingBack, true);
    if (save) {
        QString holidays = GetDlgItemText(IDC_HOLIDAYS);
        // Leading spaces are dropped only from this copy: "  25" is checked as "25" while the
        // control keeps its text. Text of nothing but spaces passes as empty.
        while (holidays.startsWith(u' '))
            holidays.remove(0, 1);
        if (!holidays.isEmpty() && !IsValidHolidaysText(holidays)) {
            pDX->PrepareCtrl(IDC_HOLIDAYS);
            AfxMessageBox(kInvalidHolidaysMessage, MB_OK);
            pDX->Fail();
        }
    }
    // Runs after the fields above are exchanged, because it compares them with one another through
    // the row.
    if (save)
        SaveChecks(pDX);
    ExchangeEmpUserFields(*this, pDX);
}

// Holds the checks that need the database, the signed-on user or several fields together. They run
// in a fixed order, and each refusal names the control it concerns before the message is shown.
void CWorkPage::SaveChecks(CDataExchange* pDX)
{
    const long empId = DocEmployeeId();
    CEmpSet& row = Fields().Row();
    auto refuse = [pDX](int id, const QString& message) {
        pDX->PrepareCtrl(id);
        AfxMessageBox(message, MB_OK);
        pDX->Fail();
    };
    // Only an end date the user has changed is compared with the history. The latest job and pay
    // rows must start before it, because SaveToRecord ends them by it: with an end of 31 March, a
    // job starting on 31 March or 5 April is refused.
    if (m_bFixedTermEndModified && m_bFixedTerm) {
        if (StartsOnOrAfter(LatestJobStart(empId), row.m_FixedTermEndDate))
            refuse(IDC_FIXED_TERM_END, kFixedTermJobMessage);
        if (StartsOnOrAfter(LatestPayStart(empId), row.m_FixedTermEndDate))
            refuse(IDC_FIXED_TERM_END, kFixedTermPayMessage);
    }
    const QDate commenced = DayOf(row.m_dateemploy);
    // An empty or unreadable date raises no question here.
    if (m_bDateCommencedChanged && commenced.isValid()) {
        if (IsThirtyDaysOrMoreAway(commenced, QDateTime::currentDateTime())
            && AfxMessageBox(kDateCommencedQuestion, MB_YESNO) != IDYES) {
            pDX->PrepareCtrl(IDC_DATE_COMMENCED);
            pDX->Fail();
        }
        // A date that has been confirmed, or was near enough, is not asked about again at the next
        // save unless it is changed once more.
        m_bDateCommencedChanged = false;
    }
    // Records of the employee dated before a changed commencement date are asked about.
    if (!IsNewEmployee() && !row.m_dateemploy.isEmpty()
        && DbDate::ToStored(row.m_dateemploy) != DbDate::ToStored(m_strLoadedDateCommenced)) {
        // Only of the records the user may see: the tabs their profile shows, the notes of the
        // categories they may read.
        DDV_CommencementDate(pDX, row.m_dateemploy, IDC_DATE_COMMENCED, empId,
                             {[](const QString& table) { return !SignedOnProfileHidesRowsOf(table); },
                              [](const QString& category) { return Session().MayReadNotesCategory(category); }});
        // The accepted date becomes the one to compare with, so a second save of the same date
        // does not ask again. Both are compared in stored form, so another way of writing the same
        // day is no change.
        m_strLoadedDateCommenced = row.m_dateemploy;
    }
    const int ownLevel = Session().SecurityLevel();
    // The message is given the user's own level, which is the lowest that can be entered: at an
    // own level of 5, a 3 is refused and a 5 accepted.
    if (IsSecurityLevelBelowOwn(row.m_SecLevel, ownLevel))
        refuse(IDC_SECURITY_LEVEL, kSecurityLevelMessage.arg(ownLevel));
    std::vector<CAccessRow> rows;
    CDeptLoc::ReadRows(Session().UserInitials(), &rows);
    // Department and location are checked together against the user's access rows, read again at
    // each save. A refusal is placed on the department, whichever of the two is the cause.
    if (!AccessRowsCover(rows, row.m_DeptCode, row.m_LocCode))
        refuse(IDC_DEPARTMENT, kDeptLocAccessMessage);
    const long reportsTo = row.m_ReportsTo;
    if (reportsTo != 0) {
        // The employee's own id is tested first, so no name is looked up for it; the verdict then
        // tells an employee reporting to himself from a manager who does not exist.
        const bool exists = reportsTo != empId && FindEmployeeName(reportsTo).has_value();
        switch (CheckReportsTo(reportsTo, empId, exists)) {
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
    // Asked only when the manager was changed since the page was activated. A manager who left
    // later, and whom the user did not touch, raises no question.
    if (m_bReportsToChanged && !m_bGoingBack && !GetDlgItemText(IDC_REPORTS_TO).isEmpty()) {
        const std::optional<EmployeeName> manager = FindEmployeeName(reportsTo);
        if (manager && manager->left && AfxMessageBox(LoadString(IDS_REPORTS_TO_LEAVER), MB_YESNO) != IDYES) {
            pDX->PrepareCtrl(IDC_REPORTS_TO);
            pDX->Fail();
        }
    }
    // Checked at each save with a fixed term, whichever of the two dates was changed.
    if (m_bFixedTerm && IsCommencedAfterFixedTermEnd(row.m_dateemploy, row.m_FixedTermEndDate))
        refuse(IDC_DATE_COMMENCED, kFixedTermOrderMessage);
}

// Reads the commencement date from the edit, not the row, so a date not yet saved counts. An
// employee who has left is measured to the leaving date, others to today: from 1 March 2015 to 1
// June 2020 is 5 years 3 months. Odd days are dropped, and a date that cannot be read shows 0
// years and 0 months.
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
    // The calendar sets the date without the edit losing focus, so OnFocusLost cannot be relied on
    // to refresh the text.
    ShowLengthOfService();
}

void CWorkPage::OnFixedTermEndButton()
{
    RunCalendar(IDC_FIXED_TERM_END);
    // Set even if the calendar leaves the date as it was; SaveChecks then merely compares it with
    // the job and pay history.
    m_bFixedTermEndModified = true;
}

void CWorkPage::OnReportsToButton()
{
    CEmpSelectSheet lookup(QStringLiteral("Employee Lookup"), this);
    lookup.m_bModalLookup = true;
    // Setting the text outside loading reaches OnChangeReportsTo, which marks the manager as
    // changed and shows the name. A cancelled lookup leaves the edit alone.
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
    // The row is emptied at once, because DoDataExchange no longer reads the end date when the box
    // is unticked and the old date would otherwise be saved.
    Fields().Row().m_FixedTermEndDate.clear();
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
    // Text that is not wholly a number, such as "12a" or an empty edit, clears the tip, so the
    // name of the previous manager does not linger.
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
    // The new-employee wizard's initial job page asks for the job and pay instead; what the
    // profile hides of them the declarations say (EmpShownFields).
    if (IsNewEmployee())
        for (const EmpShownField& f : EmpShownFields())
            if (f.window == IDD) {
                ShowItem(f.id, false);
                // A caption id of 0 means the field has no caption to hide.
                if (f.captionId)
                    ShowItem(f.captionId, false);
            }
    CEmpPageBase::ShowPageControls();
}

void CWorkPage::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    // A changed fixed-term end ends the latest job and pay rows; the record takes the new end
    // only once they are ended.
    CEmpSet& set = doc->m_set;
    // Copied before the base class writes the whole row, the new end included, over the record.
    const QString storedEnd = set.m_FixedTermEndDate;
    const QString end = Fields().Row().m_FixedTermEndDate;
    CEmpPageBase::SaveToRecord();
    set.m_FixedTermEndDate = storedEnd;
    // With a stored end of 31 March and a new one of 30 June, the call gets both dates; with the
    // box unticked it gets an empty new end. A new employee is left out.
    if (!IsNewEmployee() && IsFixedTermEndChanged(end, storedEnd))
        EndLatestJobAndPay(doc->m_nEmpID, m_bFixedTerm ? end : QString(), storedEnd);
    set.m_FixedTermEndDate = end;
}

void CWorkPage::LoadFromRecord(CEmpDoc* document)
{
    CEmpPageBase::LoadFromRecord(document);
    if (!document)
        return;
    const CEmpSet& set = document->m_set;
    m_strLoadedDateCommenced = set.m_dateemploy;
    // Set outright for each record, since DoDataExchange only ever turns the flag on when it loads
    // and the last employee's tick would otherwise remain.
    m_bFixedTerm = !set.m_FixedTermEndDate.isEmpty();
}

// Takes its values from the vacancy alone; without one the row stays as it is. The target date
// becomes the commencement date.
void CWorkPage::CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy)
{
    Q_UNUSED(applicant);
    if (!vacancy)
        return;
    CEmpSet& row = Fields().Row();
    row.m_dateemploy = vacancy->TargetDate;
    row.m_DeptCode = vacancy->Department;
    row.m_LocCode = vacancy->Location;
    // The vacancy's department and location as it keeps them, whatever became of their lists.
    CarryAsStored(QStringLiteral("[DeptCode]"), vacancy->Department);
    CarryAsStored(QStringLiteral("[LocCode]"), vacancy->Location);
}

// Gives the page's present value for the fields it answers for, and nullopt for the rest. The
// names must match as spelt here, "holdays" included; FixedTerm comes from the flag, not from a
// declared field.
std::optional<QVariant> CWorkPage::EnteredValue(const QString& field) const
{
    if (field == u"FixedTerm")
        return m_bFixedTerm;
    if (field == u"dateemploy" || field == u"holdays" || field == u"FixedTermEndDate" || field == u"ReportsTo")
        return DeclaredValue(field);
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
            // Text put in by the exchange is not an edit, and counting it would make SaveChecks
            // test an end date nobody changed.
            if (!IsLoadingControls())
                m_bFixedTermEndModified = true;
            MarkEmployeeChangedAfterInit();
            return true;
        default:
            break;
        }
    }
    return CEmpPageBase::OnCommand(id, code);
}

void CWorkPage::OnFocusLost(int id)
{
    // By now the date has been typed in full; a half-typed one would show as 0 years and 0 months.
    if (id == IDC_DATE_COMMENCED)
        ShowLengthOfService();
}
