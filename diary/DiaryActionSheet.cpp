/*
 * Runs the two-page sheet in which one diary action is added or edited. The caller sets the mode
 * and ids, and calls LoadAction for an edit, before showing the sheet, because the Details page
 * reads them from the sheet while it initialises. The pages hold the values in their own members,
 * filled by the data exchange. SaveAction then gathers those members into one record and adds or
 * updates it. The sheet's system action id decides whether the action is a fixed text or a choice
 * from a list.
 */
#include "DiaryActionSheet.h"

#include "diary/DiaryControls.h"

#include "employee/EmployeeWindows.h"
#include "framework/CalendarDlg.h"
#include "framework/DateText.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "session/Session.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

namespace {

QString StoredDayText(const QDate& day)
{
    return DbDate::ToMember(DbDate::OfDay(day));
}

// Matches the whole caption, ampersand included, and gives null when no label has it. A caption
// changed in the page's constructor must be changed in the search too, or the label loses its
// buddy.
QLabel* LabelWithText(QWidget* page, const QString& text)
{
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

} // namespace

// ---- Details ----------------------------------------------------------------------------------

CDiaryActionMainPage::CDiaryActionMainPage(CDiaryActionSheet* sheet) : CPropertyPage(QStringLiteral("Details")), m_pSheet(sheet)
{
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Employee:")},
        {IDC_EMPLOYEE, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {IDC_EMPLOYEE_LOOKUP, ControlKind::Custom, QString(), {}, DiarySmallButton()},
        {-1, ControlKind::Static, QStringLiteral("&Action:")},
        {IDC_SYSTEM_ACTION, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {IDC_ACTION, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("Actioned &By:")},
        {IDC_USER, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("Action &Date:")},
        {IDC_ACTION_DATE, ControlKind::Custom, QString(), {}, DiaryDateEdit()},
        {IDC_CALENDAR, ControlKind::Custom, QString(), {}, DiarySmallButton()},
        {-1, ControlKind::Static, QStringLiteral("Action &Time:")},
        {IDC_ACTION_TIME, ControlKind::Edit, QString(), ControlOptions{.maxLength = 7}},
        {IDC_CLOSED, ControlKind::Check, QStringLiteral("C&losed")},
    });
    PlaceBesideInCell(this, GetDlgItem(IDC_EMPLOYEE), GetDlgItem(IDC_EMPLOYEE_LOOKUP));
    // The fixed text and the list share one cell under one caption; InitActionControls shows just
    // one of them. The list starts hidden.
    PlaceBesideInCell(this, GetDlgItem(IDC_SYSTEM_ACTION), GetDlgItem(IDC_ACTION));
    PlaceBesideInCell(this, GetDlgItem(IDC_ACTION_DATE), GetDlgItem(IDC_CALENDAR));
    ShowItem(IDC_ACTION, false);
}

bool CDiaryActionMainPage::OnInitDialog()
{
    auto* users = Item<QComboBox>(IDC_USER);
    users->clear();
    users->addItems(DiaryUsers());
    users->setCurrentIndex(users->count() > 0 ? 0 : -1);
    ShowEmployee();

    const QString mode = m_pSheet->GetMode();
    // The default due date is a week from today: opened on 26 February 2024, the sheet proposes 4
    // March 2024, in the stored form.
    const QString weekOn = StoredDayText(QDate::currentDate().addDays(7));
    if (mode == QLatin1StringView("ADD")) {
        m_strUser = Session().UserInitials();
        m_strActionDate = weekOn;
        ShowItem(IDC_EMPLOYEE_LOOKUP, true);
    } else if (mode == QLatin1StringView("ADD_SYSTEM_ACTION")) {
        m_strUser = Session().UserInitials();
        // GetActionType returns the text given to SetProposedDate. DisplayDateToDb rewrites its
        // argument, so a proposal that is a date is kept in the stored form; an empty one, or one
        // that is no date, gives way to the date a week on.
        QString proposed = m_pSheet->GetActionType().trimmed();
        m_strActionDate = !proposed.isEmpty() && DisplayDateToDb(proposed) && !proposed.isEmpty() ? proposed : weekOn;
        ShowItem(IDC_EMPLOYEE_LOOKUP, false);
    } else {
        ShowItem(IDC_EMPLOYEE_LOOKUP, false);
    }
    // Must come before UpdateData(false): it fills the list and may set m_strAction, and both are
    // needed when the members are written to the controls.
    InitActionControls(m_pSheet->GetSystemActionID());
    UpdateData(false);
    return true;
}

void CDiaryActionMainPage::InitActionControls(unsigned systemActionId)
{
    QLabel* label = LabelWithText(this, QStringLiteral("&Action:"));
    // A known system action cannot be changed here: its own text replaces m_strAction, and the
    // list is neither filled nor shown. Id 0 is the sheet's starting value. The label's buddy
    // moves with the visible control, so that its shortcut key never leads to the hidden one.
    if (const CSystemActionKind* kind = SystemActionById(systemActionId)) {
        m_strAction = QString::fromLatin1(kind->text);
        SetDlgItemText(IDC_SYSTEM_ACTION, m_strAction);
        ShowItem(IDC_SYSTEM_ACTION, true);
        ShowItem(IDC_ACTION, false);
        if (label)
            label->setBuddy(GetDlgItem(IDC_SYSTEM_ACTION));
        return;
    }
    ShowItem(IDC_SYSTEM_ACTION, false);
    ShowItem(IDC_ACTION, true);
    if (label)
        label->setBuddy(GetDlgItem(IDC_ACTION));
    auto* actions = Item<QComboBox>(IDC_ACTION);
    actions->clear();
    // The list is rebuilt on each call. MatchFixedString ignores case, so a stored "HOLIDAY"
    // counts as present when the list has "Holiday"; a type that is missing goes in at the top.
    actions->addItems(PersonnelActionTypes(true));
    // An action whose type is no longer in use keeps its type: the type is looked for whole
    // (a type in use that merely begins with it is another type).
    if (m_pSheet->GetMode() == QLatin1StringView("EDIT") && !m_strAction.isEmpty()
        && actions->findText(m_strAction, Qt::MatchFixedString) < 0)
        actions->insertItem(0, m_strAction);
    actions->setCurrentIndex(actions->count() > 0 ? 0 : -1);
}

void CDiaryActionMainPage::ShowEmployee()
{
    const QString text = ReadDiaryEmployeeText(m_pSheet->GetEmpID());
    if (!text.isEmpty())
        m_strEmployee = text;
}

void CDiaryActionMainPage::OnEmployeeLookup()
{
    long empId = 0;
    if (!RunEmployeeLookup(this, &empId))
        return;
    // The sheet must have the new id first, since ShowEmployee reads it from there. Only the
    // employee field is rewritten: a full UpdateData(false) would put old member values over
    // entries the user has made but not yet exchanged. A cancelled lookup changes nothing.
    m_pSheet->SetEmpID(empId);
    ShowEmployee();
    SetDlgItemText(IDC_EMPLOYEE, m_strEmployee);
}

bool CDiaryActionMainPage::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return false;
    if (id == IDC_EMPLOYEE_LOOKUP) {
        OnEmployeeLookup();
        return true;
    }
    if (id == IDC_CALENDAR) {
        // The calendar works on the edit control itself; m_strActionDate follows at the next
        // saving exchange.
        CCalendarDlg dialog(this);
        dialog.AttachEdit(Item<CMaskEdit>(IDC_ACTION_DATE), true);
        dialog.DoModal();
        return true;
    }
    return false;
}

void CDiaryActionMainPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_EMPLOYEE, m_strEmployee);
    DDX_CBString(pDX, IDC_USER, m_strUser);
    DDX_Date(pDX, IDC_ACTION_DATE, m_strActionDate, kDiaryInvalidDate, true, true);
    // The same test as in InitActionControls, so the exchange uses the control that is visible.
    // Only the list can be left without a choice, hence the check for an empty action in this
    // branch alone.
    if (SystemActionById(m_pSheet->GetSystemActionID())) {
        DDX_Text(pDX, IDC_SYSTEM_ACTION, m_strAction);
    } else {
        DDX_CBStringExact(pDX, IDC_ACTION, m_strAction);
        if (pDX->m_bSaveAndValidate && m_strAction.isEmpty()) {
            AfxMessageBox(kDiaryActionRequired);
            pDX->Fail();
        }
    }
    DDX_Text(pDX, IDC_ACTION_TIME, m_strActionTime);
    DDX_Check(pDX, IDC_CLOSED, m_nClosed);
}

// ---- Notes ------------------------------------------------------------------------------------

CDiaryActionNotesPage::CDiaryActionNotesPage() : CPropertyPage(QStringLiteral("Notes"))
{
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Notes:")},
        {IDC_NOTES, ControlKind::MultiEdit},
    });
}

void CDiaryActionNotesPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
}

// ---- the sheet ----------------------------------------------------------------------------------

CDiaryActionSheet::CDiaryActionSheet(const QString& caption, QWidget* parent, int firstPage)
    : CPropertySheet(caption, parent, firstPage)
{
    RegisterDiaryStrings();
    // The pages are members of the sheet and are added by address, so they live exactly as long as
    // it does.
    AddPage(&m_mainPage);
    AddPage(&m_notesPage);
}

void CDiaryActionSheet::SetLookupDate(const QString& text)
{
    // Works on a copy because the conversion changes its argument in place.
    QString stored = text;
    DisplayDateToDb(stored);
    m_strLookupDate = stored;
}

void CDiaryActionSheet::SetSystemActionFromType(const QString& type)
{
    if (const CSystemActionKind* kind = SystemActionByType(type))
        m_nSystemActionID = kind->stringId;
}

bool CDiaryActionSheet::LoadAction(long actionId)
{
    QString error;
    const std::optional<CDiaryAction> action = LoadDiaryAction(actionId, &error);
    // Nothing has been assigned yet at this point, so a failed read leaves the sheet and its pages
    // as they were.
    if (!action) {
        AfxMessageBox(error, MB_ICONEXCLAMATION);
        return false;
    }
    m_action = *action;
    m_mainPage.m_strUser = m_action.userId;
    m_mainPage.m_strActionDate = m_action.actionDate;
    m_mainPage.m_strActionTime = m_action.actionTime;
    m_mainPage.m_strAction = m_action.actionType;
    m_mainPage.m_nClosed = m_action.closed ? 1 : 0;
    m_notesPage.m_strNotes = m_action.narrative;
    // ShowEmployee takes the employee from the sheet, not from m_action, so the id is copied here
    // as well. The mode is not set here: without SetMode("EDIT"), SaveAction would add a new
    // record.
    m_lEmpID = m_action.empId;
    // A type that is an exact system action text makes the Details page show it as fixed text; for
    // any other type the id stays as it was.
    SetSystemActionFromType(m_action.actionType);
    return true;
}

bool CDiaryActionSheet::SaveAction()
{
    const bool edit = m_strMode == QLatin1StringView("EDIT");
    // An add starts from an empty record, so nothing from an earlier load or save is carried over.
    // An edit keeps the loaded one, and with it the key, employee, note id and lookup date, which
    // the pages do not change in that mode.
    if (!edit) {
        m_action = CDiaryAction{};
        m_action.empId = m_lEmpID;
        // A new action refers to its source in one of two ways: a notes action by note id, any
        // other by lookup date. The other field keeps its default.
        if (m_nSystemActionID == IDS_DIARY_NOTES)
            m_action.noteId = m_lNoteID;
        else
            m_action.lookupDate = m_strLookupDate;
    }
    m_action.actionType = m_mainPage.m_strAction;
    m_action.userId = m_mainPage.m_strUser;
    m_action.actionDate = m_mainPage.m_strActionDate;
    m_action.actionTime = m_mainPage.m_strActionTime;
    m_action.closed = m_mainPage.m_nClosed != 0;
    m_action.narrative = m_notesPage.m_strNotes;
    QString error;
    const bool saved = edit ? UpdateDiaryAction(m_action, &error) : AddDiaryAction(m_action, &error);
    // A failure without error text returns false and shows no message.
    if (!saved && !error.isEmpty())
        AfxMessageBox(error, MB_ICONEXCLAMATION);
    return saved;
}
