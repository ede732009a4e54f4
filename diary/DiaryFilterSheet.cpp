/*
 * Lets the user set the diary filter on two pages, one for criteria and one for dates. SetFilter
 * copies a filter into the page members before the sheet is shown, the exchange moves them to and
 * from the controls, and GetFilter copies them back after OK. On the date page the option, the
 * number of days and the two dates depend on each other: choosing an option or changing the days
 * recalculates the dates, while merely displaying stored values must not.
 */
#include "DiaryFilterSheet.h"

#include "diary/DiaryControls.h"

#include "framework/CalendarDlg.h"
#include "framework/DateText.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "session/Session.h"
#include "session/UserSet.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// The entry of a sorted list: entries in order, case aside.
void AddSorted(QComboBox* combo, QStringList entries)
{
    // Sorting ignores case but removeDuplicates does not: of "Smith", "Smith" and "SMITH", one
    // "Smith" and the "SMITH" remain.
    std::sort(entries.begin(), entries.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    entries.removeDuplicates();
    combo->addItems(entries);
}

} // namespace

// ---- Criteria ----------------------------------------------------------------------------------

CDiaryActionPersonnelFilterMainPage::CDiaryActionPersonnelFilterMainPage() : CPropertyPage(QStringLiteral("Criteria"))
{
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Action:")},
        {IDC_ACTION, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("&User:")},
        {IDC_USER, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("&Employee ID:")},
        {IDC_EMPLOYEE_ID,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* parent) {
             auto* edit = new QLineEdit(parent);
             // The upper limit of nine digits fits a 32-bit long, which m_lEmpID may be. The edit
             // owns the validator, so the two are destroyed together.
             edit->setValidator(new QIntValidator(0, 999999999, edit));
             return edit;
         }},
        {IDC_INCLUDE_CLOSED, ControlKind::Check, QStringLiteral("&Include Closed Actions")},
        {IDC_INCLUDE_OVERDUE, ControlKind::Check, QStringLiteral("Include &Overdue Actions")},
    });
}

bool CDiaryActionPersonnelFilterMainPage::OnInitDialog()
{
    // Super-user choice follows who signed on, never what a field holds.
    const QString initials = Session().UserInitials();
    const bool admin = IsAdminUser(initials);
    auto* users = Item<QComboBox>(IDC_USER);
    users->clear();
    QStringList choices = DiaryUserChoices(initials, admin);
    // The "all" entry is taken out before sorting and put back at the top for an administrator
    // only; sorted with the others it could land in the middle of the names.
    choices.removeAll(kDiaryAll);
    AddSorted(users, choices);
    if (admin)
        users->insertItem(0, kDiaryAll);

    auto* actions = Item<QComboBox>(IDC_ACTION);
    actions->clear();
    QStringList types = PersonnelActionTypes(false);
    // Each system action kind names the parameter that switches it on, through a pointer to
    // member; kinds that are switched off are not offered.
    const CSystemParameters& parameters = GetSystemParameters();
    for (const CSystemActionKind& kind : SystemActionKinds())
        if (parameters.*(kind.on))
            types << QString::fromLatin1(kind.text);
    AddSorted(actions, types);
    actions->insertItem(0, kDiaryAll);
    // An empty action means no restriction, so it becomes the "all" entry before UpdateData(false)
    // looks for it in the list.
    if (m_strAction.isEmpty())
        m_strAction = kDiaryAll;
    users->setCurrentIndex(users->count() > 0 ? 0 : -1);
    actions->setCurrentIndex(0);
    UpdateData(false);
    return true;
}

void CDiaryActionPersonnelFilterMainPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CodeCombo(pDX, IDC_ACTION, 0, m_strAction);
    DDX_CodeCombo(pDX, IDC_USER, 0, m_strUser);
    DDX_Text(pDX, IDC_EMPLOYEE_ID, m_lEmpID);
    DDX_Check(pDX, IDC_INCLUDE_CLOSED, m_nIncludeClosed);
    DDX_Check(pDX, IDC_INCLUDE_OVERDUE, m_nIncludeOverdue);
}

// ---- Dates ------------------------------------------------------------------------------------

CDiaryActionPersonnelFilterDatePage::CDiaryActionPersonnelFilterDatePage() : CPropertyPage(QStringLiteral("Dates"))
{
    // The order of the radio buttons gives m_nDateOption its values, from 0 for Today to 4 for the
    // next days. OnCommand and ShowStates use the same numbers, so a button added or moved here
    // means changing them too.
    AddControls({
        {IDC_TODAY, ControlKind::Radio, QStringLiteral("&Today"), ControlOptions{.group = true}},
        {IDC_THIS_WEEK, ControlKind::Radio, QStringLiteral("This &Week")},
        {IDC_THIS_MONTH, ControlKind::Radio, QStringLiteral("This &Month")},
        {IDC_BETWEEN, ControlKind::Radio, QStringLiteral("&Between")},
        {-1, ControlKind::Static, QStringLiteral("F&rom:")},
        {IDC_START, ControlKind::Custom, QString(), {}, DiaryDateEdit()},
        {IDC_START_PICK, ControlKind::Custom, QString(), {}, DiarySmallButton()},
        {-1, ControlKind::Static, QStringLiteral("an&d")},
        {IDC_END, ControlKind::Custom, QString(), {}, DiaryDateEdit()},
        {IDC_END_PICK, ControlKind::Custom, QString(), {}, DiarySmallButton()},
        {IDC_NEXT, ControlKind::Radio, QStringLiteral("&For the next")},
        {-1, ControlKind::Static, QStringLiteral("days")},
        {IDC_DAYS,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* parent) {
             auto* spin = new QSpinBox(parent);
             // The range is set before the signal is connected. It lifts the spin box from 0 to 1,
             // and OnDaysChanged would otherwise take that 1 as the user's choice and overwrite
             // m_nDays.
             spin->setRange(1, 366);
             connect(spin, &QSpinBox::valueChanged, this, [this](int value) { OnDaysChanged(value); });
             return spin;
         }},
    });
    PlaceBesideInCell(this, GetDlgItem(IDC_START), GetDlgItem(IDC_START_PICK));
    PlaceBesideInCell(this, GetDlgItem(IDC_END), GetDlgItem(IDC_END_PICK));
}

bool CDiaryActionPersonnelFilterDatePage::OnInitDialog()
{
    // The stored option and dates are shown as they are: writing the stored days into its
    // field does not recompute them.
    WriteValues();
    ShowStates();
    return true;
}

void CDiaryActionPersonnelFilterDatePage::WriteValues()
{
    // Writing m_nDays into the spin box would emit valueChanged, and OnDaysChanged would replace
    // the dates with those of option 4. With 7 days stored and the box still at 1, a stored
    // Between range would be lost as soon as the page opened. The blocker ends with this method,
    // so the user's own changes are still heard.
    const QSignalBlocker blocker(GetDlgItem(IDC_DAYS));
    UpdateData(false);
}

void CDiaryActionPersonnelFilterDatePage::EnableDays(bool enable)
{
    // Read-only stops the user but not the program, so the exchange can still write the value.
    if (auto* spin = Item<QSpinBox>(IDC_DAYS))
        spin->setReadOnly(!enable);
}

void CDiaryActionPersonnelFilterDatePage::EnableDates(bool enable)
{
    for (int id : {IDC_START, IDC_END})
        if (auto* edit = Item<QLineEdit>(id))
            edit->setReadOnly(!enable);
    // The calendar buttons are disabled outright, since the calendar writes to the edit from code
    // and read-only would not hold it back.
    EnableItem(IDC_START_PICK, enable);
    EnableItem(IDC_END_PICK, enable);
}

void CDiaryActionPersonnelFilterDatePage::ShowStates()
{
    EnableDays(m_nDateOption == 4);
    EnableDates(m_nDateOption == 3);
}

void CDiaryActionPersonnelFilterDatePage::OnOption(int option)
{
    // The option is stored first because ShowStates reads it, and the dates are calculated before
    // WriteValues, which copies all the page's members to the controls. The base day is m_today,
    // set when the page was created, so it stays the same while the sheet is open.
    m_nDateOption = option;
    ShowStates();
    int days = m_nDays;
    if (option == 3) {
        // Between takes the days field's own number.
        if (auto* spin = Item<QSpinBox>(IDC_DAYS)) {
            days = spin->value();
            if (days != 0)
                m_nDays = days;
        }
    }
    CalculateDiaryDates(option, m_today, days, &m_strStartDate, &m_strEndDate);
    WriteValues();
}

void CDiaryActionPersonnelFilterDatePage::OnDaysChanged(int days)
{
    // The spin box starts at 1, so a zero can only come from a direct call; it leaves the days and
    // dates alone.
    if (days == 0)
        return;
    m_nDays = days;
    // Calculates as option 4 without looking at m_nDateOption; the spin box is read-only for the
    // user under the other options. Only the two date fields are rewritten, which leaves the spin
    // box alone while it is being typed in.
    CalculateDiaryDates(4, m_today, days, &m_strStartDate, &m_strEndDate);
    for (int id : {IDC_START, IDC_END}) {
        QString& value = id == IDC_START ? m_strStartDate : m_strEndDate;
        if (auto* edit = Item<CMaskEdit>(id))
            edit->SetData(DbDateToDisplay(value));
    }
}

bool CDiaryActionPersonnelFilterDatePage::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_TODAY:
        OnOption(0);
        return true;
    case IDC_THIS_WEEK:
        OnOption(1);
        return true;
    case IDC_THIS_MONTH:
        OnOption(2);
        return true;
    case IDC_BETWEEN:
        OnOption(3);
        return true;
    case IDC_NEXT:
        OnOption(4);
        return true;
    case IDC_START_PICK:
    case IDC_END_PICK: {
        CCalendarDlg dialog(this);
        dialog.AttachEdit(Item<CMaskEdit>(id == IDC_START_PICK ? IDC_START : IDC_END), true);
        dialog.DoModal();
        return true;
    }
    default:
        return false;
    }
}

void CDiaryActionPersonnelFilterDatePage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_TODAY, m_nDateOption);
    DDX_Date(pDX, IDC_START, m_strStartDate, kInvalidStartDate, false, true);
    DDX_Date(pDX, IDC_END, m_strEndDate, kInvalidEndDate, false, true);
    if (auto* spin = qobject_cast<QSpinBox*>(pDX->PrepareCtrl(IDC_DAYS))) {
        if (pDX->m_bSaveAndValidate)
            m_nDays = spin->value();
        else
            spin->setValue(m_nDays);
    }
    // Only the first ten characters are compared, since one date may carry a midnight time and the
    // other not. In yyyy-mm-dd form text order is date order: an end of "2024-03-09 00:00:00"
    // before a start of "2024-03-10" is refused, while equal days pass. If either date is empty
    // the range is open and is not checked.
    if (pDX->m_bSaveAndValidate && !m_strStartDate.isEmpty() && !m_strEndDate.isEmpty()
        && m_strEndDate.left(10) < m_strStartDate.left(10)) {
        // Makes the end date the current control of the exchange before it fails.
        pDX->PrepareCtrl(IDC_END);
        AfxMessageBox(kInvalidDateRange, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

// ---- the sheet -------------------------------------------------------------------------------

CDiaryActionPersonnelFilterSheet::CDiaryActionPersonnelFilterSheet(QWidget* parent) : CPropertySheet(kDiaryFilterTitle, parent)
{
    AddPage(&m_mainPage);
    AddPage(&m_datePage);
}

void CDiaryActionPersonnelFilterSheet::SetFilter(const CDiaryFilter& f)
{
    // Call this before the sheet is shown: the pages write these members to their controls when
    // they initialise.
    m_mainPage.m_strUser = f.user;
    m_mainPage.m_strAction = f.action;
    m_mainPage.m_lEmpID = f.empId;
    m_mainPage.m_nIncludeClosed = f.includeClosed ? 1 : 0;
    m_mainPage.m_nIncludeOverdue = f.includeOverdue ? 1 : 0;
    m_datePage.m_strStartDate = f.startDate;
    m_datePage.m_strEndDate = f.endDate;
    m_datePage.m_nDays = f.days;
    m_datePage.m_nDateOption = f.dateOption;
}

void CDiaryActionPersonnelFilterSheet::GetFilter(CDiaryFilter* f) const
{
    // Reads the page members, not the controls, so it gives the user's entries only after a saving
    // exchange. `f` must not be null. The dates may come back with a midnight time that they did
    // not have in SetFilter.
    f->user = m_mainPage.m_strUser;
    f->action = m_mainPage.m_strAction;
    f->empId = m_mainPage.m_lEmpID;
    f->includeClosed = m_mainPage.m_nIncludeClosed != 0;
    f->includeOverdue = m_mainPage.m_nIncludeOverdue != 0;
    f->startDate = m_datePage.m_strStartDate;
    f->endDate = m_datePage.m_strEndDate;
    f->days = m_datePage.m_nDays;
    f->dateOption = m_datePage.m_nDateOption;
}
