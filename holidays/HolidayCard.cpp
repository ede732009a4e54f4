/*
 * Shows one employee's holiday card: a chosen profile and year, its dates, the holidays taken and
 * the days remaining, and prints that year on one page. A table keyed by employee id finds the
 * card already open; OpenHolidayCard raises that one, or checks access and leaves the id in the
 * shared view parameters, from which CreateHolidayCardView builds the new card. OnInitialUpdate
 * fills the profile and year lists, and a later choice in either runs through LoadHolidayYear,
 * which sets the figure members that UpdateData copies to the controls. m_bFilling silences the
 * lists' change notices while the code itself fills them or exchanges data.
 */
#include "HolidayCard.h"

#include "EmpHolYearSet.h"
#include "HolidaysLogging.h"

#include "employee/EmpSet.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeListSets.h"
#include "employee/EmployeeLookupRules.h"
#include "framework/BaseSet.h"
#include "framework/ListCtrlEX.h"
#include "framework/OrvaneDoc.h"
#include "framework/RecordExchange.h"
#include "framework/ShellContext.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "holidays/HolidaysWindowKinds.h"
#include "platform/ui/Commands.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/ReportCriteria.h"
#include "reportengine/ReportHost.h"
#include "session/Session.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace {

// The open cards by employee. The whole id is the key: two employees never share a card.
QHash<long, QPointer<CRepHol>>& OpenCards()
{
    // Built at first use, so it depends on no order of static initialisation. A QPointer turns
    // null when its card is deleted, so an entry that outlives its card never dangles.
    static QHash<long, QPointer<CRepHol>> cards;
    return cards;
}

HolidayCardOpener& Opener()
{
    // Until SetHolidayCardOpener gives one, OpenHolidayCard finds this empty and goes through
    // OpenCardWindow.
    static HolidayCardOpener opener;
    return opener;
}

// A new window of the card's kind in the main frame.
void OpenCardWindow()
{
    // With no main frame, or no template for this kind, nothing opens and nothing is reported.
    CShellFrame* frame = CShellFrame::Get();
    if (CDocTemplate* t = frame ? frame->Registry().FindTemplate(WindowKind::RepHol) : nullptr)
        t->OpenDocumentFile();
}

// The search starts at the view's parent and climbs to the nearest MDI window. Null means the card
// stands outside an MDI area, and callers that need a window then take the view's top-level one.
QMdiSubWindow* FrameOf(QWidget* view)
{
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
            return frame;
    return nullptr;
}

// The order of the captions is the order of the column numbers 0 to 3 that LoadHolidayYear writes
// to.
const QString kListHeader = QStringLiteral("Start Date,End Date,#R#Taken   ,Narrative           ,");

// Enters an open card under its employee.
void RegisterOpenHolidayCard(long empId, CRepHol* card)
{
    // Inserting replaces an entry already there for the employee, so the newest card is the one
    // found afterwards.
    OpenCards().insert(empId, card);
}

} // namespace

// ---- the cards by employee --------------------------------------------------------------

void SetHolidayCardOpener(HolidayCardOpener opener)
{
    Opener() = std::move(opener);
}

QWidget* CreateHolidayCardView(CDocument* document, QWidget* frame)
{
    // The card's employee is the record of the parameter block, as OpenHolidayCard left it.
    const long empId = ViewParams().GetRecordId();
    auto* card = new CRepHol(empId, frame);
    // The document comes before OnInitialUpdate, since the first fill also sets the caption and
    // SetCaption titles the document only if the view has one.
    card->SetDocument(document);
    RegisterOpenHolidayCard(empId, card);
    card->OnInitialUpdate();
    return card;
}

CRepHol* CRepHol::FindHolidayCard(long empId)
{
    const auto it = OpenCards().constFind(empId);
    CRepHol* card = it == OpenCards().constEnd() ? nullptr : it->data();
    // A window on its way out (closed, its deletion still to come) no longer counts.
    const QWidget* window = card ? FrameOf(card) : nullptr;
    // A minimised window still counts as visible to Qt, so its card is found here and
    // OpenHolidayCard can restore it. A hidden one loses its entry at once, and the caller goes on
    // to open a new card.
    if (card && !(window ? window : card->window())->isVisible()) {
        OpenCards().remove(empId);
        return nullptr;
    }
    return card;
}

bool CRepHol::MaySeeHolidayCard(long empId)
{
    CEmpSet emp;
    // A failed read or an unknown employee counts as no access. The id is cast because QVariant
    // has no constructor for a plain long.
    if (!OpenRead(&emp, QStringLiteral("[Employee] where [Employee].empid = ?"), {qlonglong(empId)}) || emp.IsEOF())
        return false;
    return !HolidayCardRestricted(emp.m_SecLevel, Session().SecurityLevel(), Session().PageAccess("Holiday"),
                                  !Session().MaySeeDeptLoc(emp.m_DeptCode, emp.m_LocCode));
}

void CRepHol::OpenHolidayCard(long empId)
{
    if (CRepHol* open = FindHolidayCard(empId)) {
        QWidget* window = FrameOf(open);
        if (!window)
            window = open->window();
        // Brings the window back from minimised; raising alone would leave it an icon.
        window->showNormal();
        window->raise();
        // Inside an MDI area the area must do the activating. If the card was not the active one,
        // this also triggers aboutToActivate, and so a fresh read of its year.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window); frame && frame->mdiArea())
            frame->mdiArea()->setActiveSubWindow(frame);
        else
            window->activateWindow();
        open->setFocus();
        return;
    }
    // Every way to a card leads here, so the access is checked here as well as where asked.
    if (!MaySeeHolidayCard(empId)) {
        qCInfo(lcHolidays) << "A holiday card was refused: the employee is outside the user's access";
        AfxMessageBox(kHolidayCardRestrictedMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The id must be in place before either way of opening runs, as CreateHolidayCardView takes it
    // from here and gets it no other way.
    ViewParams().SetRecordId(empId);
    ViewParams().SetViewParam(QStringLiteral("OPEN"));
    if (Opener())
        Opener()();
    else
        OpenCardWindow();
}

// Drops the entry without touching the window; the next OpenHolidayCard for this employee then
// opens a new card.
void CRepHol::ForgetHolidayCard(long empId)
{
    OpenCards().remove(empId);
}

// ---- the window -------------------------------------------------------------------------

CRepHol::CRepHol(long empId, QWidget* parent) : CBaseView(IDD, parent), m_nEmpId(empId)
{
    m_nIDHelp = IDD;
    BuildCardForm();
}

// This way no card controls are built and no employee is set; the test for IDC_EMPLOYEE in
// DoDataExchange lets such a form through.
CRepHol::CRepHol(unsigned formId, QWidget* parent) : CBaseView(formId, parent)
{
    m_nIDHelp = formId;
}

CRepHol::~CRepHol()
{
    // A window that goes without its document's closing test leaves no entry behind.
    auto& cards = OpenCards();
    // The search goes by card, not by employee id, so an entry that now belongs to a newer card of
    // the same employee stays. Qt clears a QPointer only in the base destructors, which run later,
    // so this card's own entry still compares equal to it. erase returns the next entry, hence the
    // step forward only in the other branch.
    for (auto it = cards.begin(); it != cards.end();) {
        if (it->data() == this || it->isNull())
            it = cards.erase(it);
        else
            ++it;
    }
    m_pSet = nullptr;
}

void CRepHol::BuildCardForm()
{
    const ControlOptions readOnly{.readOnly = true};
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("Employee:")},
        {IDC_EMPLOYEE, ControlKind::Edit, QString(), readOnly},
        {-1, ControlKind::Static, QStringLiteral("Hol&iday Profile:")},
        {IDC_PROFILE, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("H&oliday Year:")},
        {IDC_YEAR, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("From:")},
        {IDC_FROM, ControlKind::Edit, QString(), readOnly},
        {-1, ControlKind::Static, QStringLiteral("To:")},
        {IDC_TO, ControlKind::Edit, QString(), readOnly},
        {-1, ControlKind::Static, QStringLiteral("Days Entitlement:")},
        {IDC_ENTITLEMENT, ControlKind::Edit, QString(), readOnly},
        {-1, ControlKind::Static, QStringLiteral("Days Carried F'wd From Previous Year:")},
        {IDC_CARRIED_FORWARD, ControlKind::Edit, QString(), readOnly},
        {-1, ControlKind::Static, QStringLiteral("Taken:")},
        {IDC_TAKEN, ControlKind::Edit, QString(), readOnly},
        {-1, ControlKind::Static, QStringLiteral("Remaining:")},
        {IDC_REMAINING, ControlKind::Edit, QString(), readOnly},
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // The list is kept in m_pList because rows, columns and widths are set on it
             // directly, outside the data exchange.
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDOK, ControlKind::DefButton, QStringLiteral("&Print")},
        {IDC_CLOSE, ControlKind::Button, QStringLiteral("C&lose")},
    });
    // AddControls has already run the list's factory here; before that call m_pList is not set.
    m_pList->setMinimumSize(520, 200);
}

QComboBox* CRepHol::ProfileCombo() const
{
    return Item<QComboBox>(IDC_PROFILE);
}

QComboBox* CRepHol::YearCombo() const
{
    return Item<QComboBox>(IDC_YEAR);
}

// Gives an empty string when the list is missing or nothing in it is chosen, so callers need no
// test of their own.
QString CRepHol::SelectedText(int id) const
{
    const auto* combo = Item<QComboBox>(id);
    return combo && combo->currentIndex() >= 0 ? combo->currentText() : QString();
}

CRecordset* CRepHol::OnGetRecordset()
{
    // The employee is read at the first call only; later calls return the same set. The result of
    // the opening is not passed on, so users of the set test IsOpen and IsEOF themselves.
    if (!m_pNameSet) {
        m_pNameSet = std::make_unique<CEmpNameSet>();
        OpenEmployee(QStringLiteral("SELECT Employee.[empid], [Surname], [Firstname], [Middle Names], [title], [left] "
                                    "FROM [Employee] WHERE [Employee].empid = ?"),
                     {qlonglong(m_nEmpId)});
    }
    return m_pNameSet.get();
}

bool CRepHol::OpenEmployee(const QString& sql, const QVariantList& params)
{
    if (!m_pNameSet)
        m_pNameSet = std::make_unique<CEmpNameSet>();
    // The set is reused, so an earlier query is closed before the new parameters go in, and these
    // must be there before OpenSet runs the statement. A snapshot can be scrolled, which the later
    // MoveFirst calls rely on.
    if (m_pNameSet->IsOpen())
        m_pNameSet->Close();
    m_pNameSet->m_params = params;
    return CBaseSet::OpenSet(sql, m_pNameSet.get(), CRecordset::snapshot, CRecordset::readOnly);
}

QString CRepHol::CardTitle(long empId, const QString& surname, const QString& firstname, bool left)
{
    // Employee 12, Ann Smith, who has left, gives "Holiday Card - 12 - Smith,Ann - [LEFT]".
    QString title =
        QStringLiteral("Holiday Card - ") + QString::number(empId) + QStringLiteral(" - ") + surname + u',' + firstname;
    if (left)
        title += QStringLiteral(" - [LEFT]");
    return title;
}

void CRepHol::SetCaption(const QString& title)
{
    SetDocumentTitle(title);
    if (QMdiSubWindow* frame = FrameOf(this))
        frame->setWindowTitle(title);
    if (m_pDocument)
        m_pDocument->SetTitle(title);
}

void CRepHol::OnInitialUpdate()
{
    // The window kind's factory and the template both ask; the window opens once.
    if (m_bInitialised)
        return;
    // Set before the work begins, so a second call arriving during the fill also returns at once.
    m_bInitialised = true;
    CWaitCursor wait;
    CBaseView::OnInitialUpdate();
    // The lists are filled first, because the dates and the figures below are read for the profile
    // and year chosen in them.
    OnUpdate();
    m_pList->SetColumns(kListHeader);
    // An end date is as wide as a start date, though its caption is shorter.
    m_pList->SetColumnWidth(1, std::max(m_pList->GetColumnWidth(0), m_pList->GetColumnWidth(1)));
    ProfileCombo()->setFocus();
    ShowYearDates();
    LoadHolidayYear();
}

void CRepHol::OnUpdate()
{
    CEmpNameSet* set = m_pNameSet.get();
    // Without an employee row the card still opens: both names stay empty and the name field shows
    // just ", ".
    const bool found = set && set->IsOpen() && !set->IsEOF();
    if (found)
        set->MoveFirst();
    const QString surname = found ? set->m_Surname : QString();
    const QString firstname = found ? set->m_Firstname : QString();
    m_strEmpName = surname + QStringLiteral(", ") + firstname;
    {
        const QScopedValueRollback filling(m_bFilling, true);
        // The profile list comes first, since the years listed are those of the profile chosen in
        // it.
        GetEmpHolidayProfiles(ProfileCombo(), m_nEmpId);
        m_strProfile = SelectedText(IDC_PROFILE);
        GetEmpHolidayYears(YearCombo(), m_nEmpId, m_strProfile, true);
    }
    // The [LEFT] mark is withheld from a user who may not see who has left; PrintCard applies the
    // same test to the page.
    SetCaption(CardTitle(m_nEmpId, surname, firstname, found && set->m_left && !SignedOnHidesWhoHasLeft()));
    UpdateData(false);
}

void CRepHol::ShowYearDates()
{
    if (YearCombo()->currentIndex() < 0)
        return;
    QString start, end;
    if (!ReadHolidayYearDates(m_nEmpId, m_strProfile, SelectedText(IDC_YEAR), start, end))
        return;
    // The two dates are not part of DoDataExchange, so they are written straight to their fields
    // and UpdateData leaves them alone.
    SetDlgItemText(IDC_FROM, ReportDateCell(start));
    SetDlgItemText(IDC_TO, ReportDateCell(end));
}

void CRepHol::LoadHolidayYear()
{
    m_pList->DeleteAllItems();
    // Cleared before reading, so a year without a row shows zeros and not the figures of the year
    // before it.
    m_dEntitlement = m_dCarriedForward = m_dTaken = m_dRemaining = 0.0;
    if (YearCombo()->currentIndex() < 0)
        return;
    m_strHolidayYear = SelectedText(IDC_YEAR);
    m_strProfile = SelectedText(IDC_PROFILE);
    const CEmpHolidayYear year = ReadEmpHolidayYear(m_nEmpId, m_strProfile, m_strHolidayYear);
    if (year.found) {
        m_dEntitlement = year.entitlement;
        m_dCarriedForward = year.carriedForward;
        for (int row = 0; row < year.holidays.size(); ++row) {
            const CHolidayCardRow& h = year.holidays[row];
            m_pList->SetItemString(row, 0, ReportDateCell(h.startDate), ListCellType::String);
            m_pList->SetItemString(row, 1, ReportDateCell(h.endDate), ListCellType::String);
            m_pList->SetItemString(row, 2, QString::asprintf("%.2f", h.taken), ListCellType::String);
            m_pList->SetItemString(row, 3, h.narrative, ListCellType::String);
        }
        m_dTaken = year.Taken();
        // With 3 days carried forward, 25 of entitlement and 10.5 taken, 17.5 remain. Nothing
        // stops at zero: 20 days of entitlement with 22 taken shows -2.
        m_dRemaining = m_dCarriedForward + m_dEntitlement - m_dTaken;
    }
    ShowFigures();
}

void CRepHol::ShowFigures()
{
    const QScopedValueRollback filling(m_bFilling, true);
    UpdateData(false);
}

void CRepHol::OnSelChangeHolidayYear()
{
    // The figures come first because LoadHolidayYear also sets m_strProfile, which ShowYearDates
    // uses for its read.
    LoadHolidayYear();
    ShowYearDates();
}

void CRepHol::OnSelChangeHolidayProfile()
{
    {
        // Clearing and refilling the year list changes its selection; the flag swallows those
        // notices, and the one explicit call below loads the year that ends up chosen.
        const QScopedValueRollback filling(m_bFilling, true);
        YearCombo()->clear();
        m_strProfile = SelectedText(IDC_PROFILE);
        // The last argument is true when the chosen profile is the one the employee has now.
        GetEmpHolidayYears(YearCombo(), m_nEmpId, m_strProfile, m_strProfile == GetEmployeeHolidayProfile(m_nEmpId));
    }
    OnSelChangeHolidayYear();
}

void CRepHol::OnActivateView(bool activate)
{
    // Only the figures and rows of the chosen year are read again; the lists of profiles and years
    // stay as they were filled. Before the first fill there is nothing to refresh.
    if (activate && m_bInitialised)
        LoadHolidayYear();
}

void CRepHol::showEvent(QShowEvent* event)
{
    CBaseView::showEvent(event);
    // The card reads its year afresh whenever its window becomes the active one.
    if (QMdiSubWindow* frame = FrameOf(this); frame && !m_bActivationHooked) {
        // A window can be shown many times, and without the flag each showing would add another
        // connection and another read per activation. Passing the view as context ends the
        // connection when the view is deleted.
        m_bActivationHooked = true;
        connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] { OnActivateView(true); });
    }
}

void CRepHol::DoDataExchange(CDataExchange* pDX)
{
    if (!GetDlgItem(IDC_EMPLOYEE))
        return;
    DDX_Text(pDX, IDC_EMPLOYEE, m_strEmpName);
    DDX_Text(pDX, IDC_ENTITLEMENT, m_dEntitlement);
    DDX_Text(pDX, IDC_CARRIED_FORWARD, m_dCarriedForward);
    DDX_Text(pDX, IDC_TAKEN, m_dTaken);
    DDX_Text(pDX, IDC_REMAINING, m_dRemaining);
    // The lists are filled and chosen by the window; only what is chosen is read back.
    if (pDX->m_bSaveAndValidate) {
        DDX_CodeCombo(pDX, IDC_PROFILE, 0, m_strProfile);
        m_strHolidayYear = SelectedText(IDC_YEAR);
    }
}

bool CRepHol::OnCommand(int id, int code)
{
    if (code == CBN_SELCHANGE) {
        // Returning true marks the notice as handled, so the base class does not see it either.
        if (m_bFilling)
            return true;
        if (id == IDC_YEAR) {
            OnSelChangeHolidayYear();
            return true;
        }
        if (id == IDC_PROFILE) {
            OnSelChangeHolidayProfile();
            return true;
        }
    }
    return CBaseView::OnCommand(id, code);
}

// ---- printing ---------------------------------------------------------------------------

bool CRepHol::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (m_pNameSet && m_pNameSet->IsOpen() && !m_pNameSet->IsEOF())
        m_pNameSet->MoveFirst();
    pInfo->m_bContinuePrinting = true;
    // PrintCard fills in the employee only while this is above zero.
    m_nCards = 1;
    // One card, one page: printing ends after it however the card ends.
    pInfo->SetMaxPage(1);
    return DoPreparePrinting(pInfo);
}

void CRepHol::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // One logical unit is a thousandth of an inch and y grows upwards, so positions down the page
    // are negative.
    pDC->SetMapMode(MM_HIENGLISH);
    // Page 1 against a maximum of 1 goes on; page 2 would end the printing.
    if (pDC->IsPrinting())
        pInfo->m_bContinuePrinting = pInfo->m_nCurPage <= pInfo->GetMaxPage();
}

void CRepHol::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    pInfo->m_bContinuePrinting = true;
    PrintCard(pDC, pInfo);
    // Makes the page just drawn the last one, so the test in OnPrepareDC stops at the next.
    pInfo->SetMaxPage(pInfo->m_nCurPage);
}

void CRepHol::PrintCard(CDC* pDC, CPrintInfo* pInfo)
{
    {
        const QScopedValueRollback filling(m_bFilling, true);
        // Reads the chosen profile and year back from the lists, and the figures from their
        // fields, so that the page starts from what the window shows.
        UpdateData(true);
    }
    if (!pDC->IsPrinting())
        return;
    CHolidayCardPage page;
    page.cards = m_nCards;
    page.empId = m_nEmpId;
    page.profile = m_strProfile;
    page.year = m_strHolidayYear;
    page.taken = m_dTaken;
    page.remaining = m_dRemaining;
    page.entitlement = m_dEntitlement;
    page.carriedForward = m_dCarriedForward;
    CEmpNameSet* set = m_pNameSet.get();
    // Without an employee row these fields stay at their defaults and no year is read, but the
    // page is still drawn below.
    if (m_nCards > 0 && set && set->IsOpen() && !set->IsEOF()) {
        set->MoveFirst();
        page.hasEmployee = true;
        page.surname = set->m_Surname;
        page.firstname = set->m_Firstname;
        page.left = set->m_left && !SignedOnHidesWhoHasLeft();
        // Reads the year for the employee, profile and year already set in the page, so it has to
        // follow those assignments.
        ReadHolidayCardYear(page);
        if (page.hasYearRow) {
            // The card leaves the year row's figures in the view, as it prints them.
            m_dEntitlement = page.entitlement;
            m_dCarriedForward = page.carriedForward;
        }
    }
    DrawHolidayCard(*pDC, page, ReportCompanyName(), pInfo->m_rectDraw.right);
}

#include "moc_HolidayCard.cpp"
