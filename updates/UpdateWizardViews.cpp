/*
 * Runs three wizards over a list of employees picked in the lookup's pages: a holiday allocation,
 * a change of manager and a document merge. The pages share the picked ids through the sheet's
 * m_employeeIds, which is emptied when the window goes. In the first two, the page plans the
 * change, writes it on Finish and posts a print preview to its view, which prints the audit report
 * from what the page kept. In the merge, the template's name passes from the document page to the
 * confirm page and on to the merge page, which starts a CMergeThread when shown and makes the
 * letters when the thread's end message arrives. The document page may hold a lock on the
 * template, which the merge page gives up at the end.
 */
#include "UpdateWizardViews.h"

#include "documents/DocumentSets.h"
#include "documents/MergeEngine.h"
#include "employee/EmpSelectSheet.h"
#include "employee/EmpWindowRules.h"
#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/MaskEdit.h"
#include "framework/OrvaneDoc.h" // the frame's document, before the frame
#include "framework/RecordExchange.h"
#include "framework/StatusProgress.h"
#include "holidays/HolProfileYearList.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Commands.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportHost.h"
#include "session/Session.h"
#include "updates/UpdatesLogging.h"

#include <QAbstractButton>
#include <QDate>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {

const QString kInvalidDate = QStringLiteral("Invalid date.");
const QString kInvalidDateRange = QStringLiteral("Invalid date range.");
const QString kCountText = QStringLiteral("Employees to be updated: %1");
const QString kAllocationProgressCaption = QStringLiteral("Global Holiday Allocation");

// Text that does not fit the format gives an invalid QDate, so callers test isValid() before they
// count with it.
QDate Typed(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Runs a command of the view the page sits in once the page's own handling is done (print
// preview opens the report the page has just made).
void PostViewCommand(CEmpSelectSheet* sheet, int id)
{
    // Without a sheet, or with a host that is not a CBaseView, nothing is posted. The view is also
    // the call's context object, so Qt drops the queued command if the view is destroyed before it
    // runs.
    if (auto* view = sheet ? dynamic_cast<CBaseView*>(sheet->HostView()) : nullptr)
        QMetaObject::invokeMethod(
            view, [view, id] { view->DoCommand(id); }, Qt::QueuedConnection);
}

// After Finish: only a Finish that cannot be pressed, and Cancel becomes Close.
void FreezeSheet(CEmpSelectSheet* sheet)
{
    if (!sheet)
        return;
    sheet->SetWizardButtons(PSWIZB_DISABLEDFINISH);
    sheet->SetDlgItemText(IDCANCEL, QStringLiteral("C&lose"));
}

// The start of each wizard window: a wizard sheet with the lookup's three pages, then the
// wizard's own, the frame caption and the help context. `beforeBase` runs once the sheet is a
// wizard, before the lookup's pages are set up.
void StartWizard(CUpdateWizardView& view, std::initializer_list<CPropertyPage*> pages, unsigned helpContext,
                 const std::function<void(CEmpSelectSheet*)>& beforeBase = {})
{
    CWaitCursor wait;
    CEmpSelectSheet* sheet = view.GetSheet();
    sheet->SetWizardMode();
    sheet->m_bUpdateWizardMode = true;
    if (beforeBase)
        beforeBase(sheet);
    // The qualified name calls the base version directly. A virtual call would reach the derived
    // OnInitialUpdate, which itself calls StartWizard, and would never end. The lookup's pages are
    // set up here, so the wizard's own pages added below come after them.
    view.CUpdateWizardView::OnInitialUpdate();
    for (CPropertyPage* page : pages)
        sheet->AddPage(page);
    // The pages' long explanations wrap to the width of the lookup's pages.
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        // The loop covers the lookup's pages too. A label of up to 60 characters keeps the
        // wrapping it has; one of 61 or more is made to wrap.
        for (QLabel* label : sheet->GetPage(i)->findChildren<QLabel*>()) {
            if (label->text().size() > 60)
                label->setWordWrap(true);
        }
    }
    UpdateSheetPageCaption(sheet);
    view.m_nIDHelp = helpContext;
}

// A wizard window that closes leaves no employee list behind.
void ForgetEmployees(CEmpSelectSheet* sheet)
{
    // clear() may keep the memory it had for reuse; squeeze() gives it back.
    sheet->m_employeeIds.clear();
    sheet->m_employeeIds.squeeze();
}

// A date that cannot be read comes out as empty text, so its report line still prints with nothing
// after the label.
QString DisplayOf(const QString& stored)
{
    const QDate date = DbDate::DayOf(DbDate::ToStored(stored));
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The section of the audit report a writer is in: the line texts written at the top of each
// page after the first.
struct AuditWriter {
    CBaseView& view;
    // Comes from BeginReport and must not be null: the report functions return before they make an
    // AuditWriter when there is no writer.
    CReportWriter* file;
    // The page is tested before the text goes out, so that a line without room starts the next
    // page under the repeated header. The height is added afterwards; without it the next test
    // would not see that the page has filled.
    void Line(const QString& text)
    {
        file->BreakPageIfFull(view.m_nFooterLineHeight, 0);
        CBaseView::WriteText(file, text);
        file->AddHeight(view.m_nLineHeight);
    }
};

} // namespace

// ---- The wizard windows' commands ------------------------------------------------------------

namespace {

// F1 pressed in a wizard's window reaches the view last: it is taken there, so that the
// report view's own help does not open either.
class CNoHelpKey : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // True ends the delivery of the event. Only the F1 key press is taken; other events go on
        // to the view.
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1;
    }
};

} // namespace

CUpdateWizardCommandsView::CUpdateWizardCommandsView(unsigned templateId, QWidget* parent) : CUpdateWizardView(templateId, parent)
{
    // The view is the filter's parent and deletes it, so no member has to keep it.
    installEventFilter(new CNoHelpKey(this));
}

bool CUpdateWizardCommandsView::PrintsNothing() const
{
    // The document merge's own pages set step 3 and have no audit report to print; the holiday and
    // reports-to pages set step 0.
    return GetSheet()->m_nCurrentStep == 3;
}

bool CUpdateWizardCommandsView::OnCmdMsg(int nID)
{
    switch (nID) {
    case CBaseView::ID_FILE_PRINT:
    case CBaseView::ID_FILE_PRINT_PREVIEW:
        // A print command that is not carried out is still answered with true, so that it counts
        // as handled and is not offered elsewhere.
        if (!PrintsNothing())
            DoCommand(nID);
        return true;
    case ID_HELP:
        return true;
    default:
        return false;
    }
}

bool CUpdateWizardCommandsView::OnUpdateCmdUI(int nID, CCmdUI* ui)
{
    if (nID != CBaseView::ID_FILE_PRINT && nID != CBaseView::ID_FILE_PRINT_PREVIEW)
        return false;
    // The same test as in OnCmdMsg, so the command is shown as disabled exactly when it would do
    // nothing.
    ui->Enable(!PrintsNothing());
    return true;
}

// ---- Global holiday allocation ---------------------------------------------------------------

CUpdateWizardHolidayPage::CUpdateWizardHolidayPage(QWidget* parent) : CPropertyPage(QStringLiteral("Holiday Details"), parent)
{
    AddControls({
        {IDC_COUNT, ControlKind::Static, kCountText.arg(0)},
        {-1, ControlKind::Static, QStringLiteral("&Start Date:")},
        {IDC_START, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_START_PICK, ControlKind::Button, QStringLiteral("...")},
        {-1, ControlKind::Static, QStringLiteral("&End Date:")},
        {IDC_END, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_END_PICK, ControlKind::Button, QStringLiteral("...")},
        {-1, ControlKind::Static, QStringLiteral("&Days Taken:")},
        {IDC_DAYS, ControlKind::Edit},
        {-1, ControlKind::Static, QStringLiteral("&Notes:")},
        {IDC_NOTES, ControlKind::MultiEdit},
        {-1, ControlKind::Static,
         QStringLiteral("The Preview button will allow you to see the changes that will be made before performing the update. "
                        "Select the Finish button to perform the update.")},
        {IDC_PREVIEW, ControlKind::Button, QStringLiteral("&Preview")},
    });
    PlaceBesideEdit(this, GetDlgItem(IDC_START_PICK), GetDlgItem(IDC_START));
    PlaceBesideEdit(this, GetDlgItem(IDC_END_PICK), GetDlgItem(IDC_END));
    // Leaving either date edit asks for a count, which CalculateDaysTaken makes only while the
    // days edit is empty.
    for (int id : {IDC_START, IDC_END})
        connect(Item<QLineEdit>(id), &QLineEdit::editingFinished, this, [this] { CalculateDaysTaken(); });
}

bool CUpdateWizardHolidayPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const QDate today = QDate::currentDate();
    // Both dates must be in their edits before the count, which reads them back from there. Opened
    // on 28/12/2024, the page proposes 28/12/2024 to 04/01/2025.
    SetDlgItemText(IDC_START, today.toString(QStringLiteral("dd/MM/yyyy")));
    SetDlgItemText(IDC_END, today.addDays(7).toString(QStringLiteral("dd/MM/yyyy")));
    CalculateDaysTaken();
    return true;
}

// The same calls serve both directions: m_bSaveAndValidate tells whether the members are filled
// from the controls or the controls from the members.
void CUpdateWizardHolidayPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    DDX_Text(pDX, IDC_DAYS, m_dDays);
    // Negative days are accepted as well: -2.5 passes and 400 is refused.
    DDV_MinMaxDouble(pDX, m_dDays, -366, 366);
    DDX_Date(pDX, IDC_START, m_strStart, kInvalidDate, true, true);
    DDX_Date(pDX, IDC_END, m_strEnd, kInvalidDate, true, true);
    // The range is tested only on the way into the members, and after each date has had its own
    // check, so that two readable dates are compared.
    if (pDX->m_bSaveAndValidate)
        DDV_DateRange(pDX, IDC_START, IDC_END, kInvalidDateRange);
}

void CUpdateWizardHolidayPage::CalculateDaysTaken()
{
    // A number that is there is never replaced: only an emptied edit is counted anew.
    if (!GetDlgItemText(IDC_DAYS).trimmed().isEmpty())
        return;
    // While either date is unreadable the days edit stays empty, and a later call tries again.
    const QDate start = Typed(GetDlgItemText(IDC_START));
    const QDate end = Typed(GetDlgItemText(IDC_END));
    if (!start.isValid() || !end.isValid())
        return;
    // The number is shown with two decimals, so a count of 5 reads "5.00". It is then selected, so
    // that typing replaces it.
    SetDlgItemText(IDC_DAYS, QString::asprintf("%0.2f", double(CountWeekdays(start, end))));
    if (auto* edit = Item<QLineEdit>(IDC_DAYS))
        edit->selectAll();
}

bool CUpdateWizardHolidayPage::OnSetActive()
{
    // Done each time the page is shown, because the user can go back and pick other employees.
    // Step 0 also lets the print commands through (see PrintsNothing).
    if (m_pSheet) {
        UpdateSheetPageCaption(m_pSheet);
        m_pSheet->m_nCurrentStep = 0;
        SetDlgItemText(IDC_COUNT, kCountText.arg(m_pSheet->m_employeeIds.size()));
    }
    return CPropertyPage::OnSetActive();
}

bool CUpdateWizardHolidayPage::OnQueryCancel()
{
    // The list is not emptied here; the view's destructor does that through ForgetEmployees.
    if (m_pSheet)
        m_pSheet->PostClose();
    return true;
}

// The one path for Preview and Finish: both check the input, ask about a range over more than one
// holiday year and make the plan, but only Finish writes it. True means that the result lists are
// ready and a preview of the report has been posted.
bool CUpdateWizardHolidayPage::RunAllocation(bool preview)
{
    // Read later by the view: it puts "(No Changes Made)" in the report's title and keeps the
    // wizard open after printing.
    m_bPreview = preview;
    // Must come before UpdateData, so that an emptied days edit holds a counted number when it is
    // read.
    CalculateDaysTaken();
    if (!UpdateData(true))
        return false;
    CHolidayAllocationRequest request;
    request.start = DbDate::ToStored(m_strStart);
    request.end = DbDate::ToStored(m_strEnd);
    request.days = m_dDays;
    request.notes = m_strNotes;
    CDatabase* db = CAppDatabase::Get(false);
    try {
        // The question is asked only when the range spans holiday years, and for a preview too.
        // Any answer but Yes ends the run before anything is planned or written.
        if (RangeSpansHolidayYears(*db, request.start, request.end) && AfxMessageBox(kAllocationSpansYears, MB_YESNO) != IDYES)
            return false;
    } catch (const CDBException& e) {
        qCWarning(lcUpdates).noquote() << "Reading the holiday years failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    CWaitCursor wait;
    const QList<long> ids = m_pSheet ? m_pSheet->m_employeeIds : QList<long>();
    // Only the employees the signed-on user may see are updated.
    const CAccessFilter access = Session().AccessFilter();
    // The status bar shows how far the run has gone through the list (the window does not
    // answer meanwhile); the bar goes however the run ends.
    struct Progress {
        // Null when there is no status bar or when it would not begin. SetPos and EndProgress are
        // then skipped, so that only a progress begun here is ended here.
        CStatusProgress* bar = CStatusProgress::Get();
        explicit Progress(int count)
        {
            if (bar && !bar->BeginProgress(0, count, kAllocationProgressCaption))
                bar = nullptr;
        }
        ~Progress()
        {
            if (bar)
                bar->EndProgress();
        }
    } progress(int(ids.size()));
    // A preview stops after this plan, so planning must leave the stored data alone; the writing
    // belongs in ApplyHolidayAllocation.
    const CHolidayAllocationPlan plan =
        PlanHolidayAllocation(*db, request, ids, access.sql, access.params, [&progress](int done) {
            if (progress.bar)
                progress.bar->SetPos(done);
        });
    if (!preview) {
        // Every booking of the run, or none: a failure leaves the wizard as it was.
        if (const CResult written = ApplyHolidayAllocation(*db, request, plan); !written) {
            // Nothing was booked, so a report printed now has to say "(No Changes Made)", and
            // printing it must not close the wizard.
            m_bPreview = true;
            AfxMessageBox(written.Text(), MB_ICONEXCLAMATION);
            return false;
        }
    }
    // Replaced only after the writing has succeeded; a failed Finish leaves the lists of the last
    // preview in place.
    m_updated = plan.updated;
    m_notUpdated = plan.notUpdated;
    PostViewCommand(m_pSheet, CBaseView::ID_FILE_PRINT_PREVIEW);
    return true;
}

bool CUpdateWizardHolidayPage::OnWizardFinish()
{
    if (RunAllocation(false)) {
        // With Finish disabled and the inputs locked, the same holiday cannot be booked a second
        // time from this window.
        FreezeSheet(m_pSheet);
        for (int id : {int(IDC_PREVIEW), int(IDC_START_PICK), int(IDC_END_PICK), int(IDC_NOTES), int(IDC_START), int(IDC_END),
                       int(IDC_DAYS)})
            EnableItem(id, false);
    }
    return false; // the page stays, showing what was done
}

bool CUpdateWizardHolidayPage::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return CPropertyPage::OnCommand(id, code);
    switch (id) {
    case IDC_PREVIEW:
        RunAllocation(true);
        return true;
    case IDC_START_PICK:
    case IDC_END_PICK:
        if (auto* edit = Item<CMaskEdit>(id == IDC_START_PICK ? IDC_START : IDC_END)) {
            CCalendarDlg picker(this);
            picker.AttachEdit(edit, true);
            // Setting a line edit's text from code does not raise editingFinished, so the count is
            // asked for here after a date has been picked.
            if (picker.DoModal() == IDOK)
                CalculateDaysTaken();
        }
        return true;
    default:
        return CPropertyPage::OnCommand(id, code);
    }
}

CUpdateWizardHolidayView::CUpdateWizardHolidayView(QWidget* parent) : CUpdateWizardCommandsView(IDD, parent)
{
    // Set before the page is first shown, as it reads the employee list and sets the step through
    // this pointer.
    m_page.m_pSheet = GetSheet();
}

CUpdateWizardHolidayView::~CUpdateWizardHolidayView()
{
    ForgetEmployees(GetSheet());
}

void CUpdateWizardHolidayView::OnInitialUpdate()
{
    StartWizard(*this, {&m_page}, kHelpContext);
}

// Prints what RunAllocation left in the page and reads no employees itself. The first page carries
// titles, the three details and the first section's heading; later pages repeat the header without
// the details.
bool CUpdateWizardHolidayView::WriteAuditReport(CDC* pDC, CPrintInfo* pInfo)
{
    CReportWriter* file = BeginReport(pDC, pInfo);
    if (!file)
        return false;
    const CUpdateWizardHolidayPage& page = m_page;
    const QString titles = QStringLiteral("#T#") + ReportCompanyName() + QStringLiteral("\n")
        + QStringLiteral("#T#Global Holiday Allocation Audit Report")
        + (page.m_bPreview ? QStringLiteral(" (No Changes Made)\n") : QStringLiteral("\n"))
        + QStringLiteral("#T#Report Date: %1\n\n").arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const QString details = QStringLiteral("#E#Holiday Start Date: %1\n").arg(DisplayOf(page.m_strStart))
        + QStringLiteral("#E#Holiday End Date: %1\n").arg(DisplayOf(page.m_strEnd))
        + QStringLiteral("#E#Days Taken: %1\n").arg(QString::asprintf("%0.2f", page.m_dDays));
    QString section = QStringLiteral("\n#E#Updated Employees\n");
    QString heading =
        QStringLiteral("\n#C#Employee ID,Surname                         ,Forename                            ,Holiday "
                       "Profile                   ,Holiday Year   ,Entitlement,Remaining,\n");
    // Has to match the lines of the header text below, since the writer is told its position by
    // hand. With title 10, plain 5, caption 6 and section 7 this gives 30 + 30 + 12 + 28 = 100.
    // The repeated header lacks the three detail lines, so it is 100 - 21 = 79. A line added to
    // the header must be added here too.
    const int fullHeight = 3 * m_nTitleLineHeight + 6 * m_nLineHeight + 2 * m_nCaptionLineHeight + 4 * m_nSectionLineHeight;
    const int repeatHeight = fullHeight - 3 * m_nSectionLineHeight;
    WriteText(file, titles + details + section + heading);
    file->SetY(fullHeight);
    // Set before the first employee's line, because any of those lines may start a new page.
    file->SetRepeatHeader(titles + section + heading, repeatHeight);
    AuditWriter writer{*this, file};
    for (const QString& line : page.m_updated)
        writer.Line(line);

    section = QStringLiteral("#E#Employees Not Updated\n");
    heading =
        QStringLiteral("\n#C#Employee ID,Surname                            ,Forename                              ,Reason       "
                       "                                                       ,\n");
    // The order matters: with the new repeat header in place, a page break in the next test
    // already prints the second section's heading at the top of the new page. It is written by
    // hand only when no break took place; otherwise it would appear twice.
    file->SetRepeatHeader(titles + section + heading, repeatHeight);
    if (!file->BreakPageIfFull(m_nCaptionLineHeight + 2 * m_nSectionLineHeight + m_nFooterLineHeight, 0)) {
        WriteText(file, section + heading);
        file->AddHeight(m_nCaptionLineHeight + 2 * m_nSectionLineHeight);
    }
    for (const QString& line : page.m_notUpdated)
        writer.Line(line);

    // Room for the three totals is asked for at once, so that they stay together on one page.
    file->BreakPageIfFull(3 * m_nBoldLineHeight + m_nFooterLineHeight, 0);
    const int updated = int(page.m_updated.size());
    const int notUpdated = int(page.m_notUpdated.size());
    // The total is the sum of the two lists: 12 updated and 3 not updated print as 15.
    WriteText(file,
              QStringLiteral("\n#Z#Employees Updated:|%1|||\n").arg(updated)
                  + QStringLiteral("#Z#Employees Not Updated:|%1|||\n").arg(notUpdated)
                  + QStringLiteral("#Z#Total Employees:|%1|||\n").arg(updated + notUpdated));
    return EndReport(pInfo);
}

void CUpdateWizardHolidayView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // Two preview flags are tested after this. The page's tells whether the run was a trial, and
    // that of pInfo whether the output went to the screen. Both must be false to close, so looking
    // at the report of a finished update leaves the wizard open.
    CUpdateWizardView::OnEndPrinting(pDC, pInfo);
    // Printing the audit report of a finished update closes the wizard.
    if (!m_page.m_bPreview && pInfo && !pInfo->m_bPreview)
        GetSheet()->PostClose();
}

// ---- Reports-to change -----------------------------------------------------------------------

CUpdateWizardReportsToPage::CUpdateWizardReportsToPage(QWidget* parent) : CPropertyPage(QStringLiteral("New Manager"), parent)
{
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("New Manager:")},
        {IDC_MANAGER, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {IDC_CHOOSE, ControlKind::DefButton, QStringLiteral("...")},
        {IDC_COUNT, ControlKind::Static, kCountText.arg(0)},
        {-1, ControlKind::Static,
         QStringLiteral("The Preview button will allow you to see the changes that will be made before "
                        "performing the update.")},
        {-1, ControlKind::Static, QStringLiteral("Select the Finish button to perform the update.")},
        {IDC_PREVIEW, ControlKind::Button, QStringLiteral("&Preview")},
    });
    PlaceBesideEdit(this, GetDlgItem(IDC_CHOOSE), GetDlgItem(IDC_MANAGER));
}

bool CUpdateWizardReportsToPage::OnSetActive()
{
    if (m_pSheet) {
        UpdateSheetPageCaption(m_pSheet);
        m_pSheet->m_nCurrentStep = 0;
        SetDlgItemText(IDC_COUNT, kCountText.arg(m_pSheet->m_employeeIds.size()));
    }
    // Until a Finish succeeds, the report is a preview and ReportPlan reads the employees anew for
    // it.
    m_bPreview = true;
    const bool active = CPropertyPage::OnSetActive();
    // 0 stands for no manager chosen. A manager chosen earlier stays when the user leaves the page
    // and returns.
    if (m_nManager == 0) {
        m_strManagerName = kNoManagerSelected;
        SetDlgItemText(IDC_MANAGER, m_strManagerName);
    }
    return active;
}

// Takes over the id and the name only when the manager passes the check; after a refusal or a
// failed read the former choice stands. Used for a new choice and again before each preview and
// Finish.
bool CUpdateWizardReportsToPage::SetManager(long id)
{
    QString name;
    bool valid = false;
    const CAccessFilter access = Session().AccessFilter();
    try {
        valid = ValidateManager(*CAppDatabase::Get(false), id, m_pSheet ? m_pSheet->m_employeeIds : QList<long>(), access.sql,
                                access.params, &name);
    } catch (const CDBException& e) {
        // A refused read is shown as it is, never taken for "no such employee".
        qCWarning(lcUpdates).noquote() << "Reading the manager failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    if (!valid) {
        AfxMessageBox(kManagerNotValid);
        return false;
    }
    m_nManager = id;
    m_strManagerName = name;
    SetDlgItemText(IDC_MANAGER, QStringLiteral("(%1) - %2").arg(id).arg(name));
    return true;
}

bool CUpdateWizardReportsToPage::ReadPlan()
{
    const CAccessFilter access = Session().AccessFilter();
    try {
        m_plan = PlanReportsTo(*CAppDatabase::Get(false), m_pSheet ? m_pSheet->m_employeeIds : QList<long>(), access.sql,
                               access.params);
    } catch (const CDBException& e) {
        qCWarning(lcUpdates).noquote() << "Reading the employees to update failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        // An emptied plan keeps the employees of an earlier read from being reported as if they
        // were current.
        m_plan = CReportsToPlan();
        return false;
    }
    return true;
}

// In a preview each report reads the employees as they are now. After Finish the plan that was
// written is returned untouched, so the report shows what was changed even if the data has moved
// on. When the read fails the plan is empty and the report has no employee lines.
const CReportsToPlan& CUpdateWizardReportsToPage::ReportPlan()
{
    if (m_bPreview)
        ReadPlan();
    return m_plan;
}

void CUpdateWizardReportsToPage::OnPreview()
{
    if (m_nManager == 0) {
        AfxMessageBox(kSpecifyValidManager);
        return;
    }
    // The chosen manager is checked again because the list may have changed since. If employee 12
    // was chosen and has then been put on the list, the check refuses them here.
    if (!SetManager(m_nManager))
        return;
    // The plan is not read here: the posted preview reaches WriteAuditReport, and ReportPlan reads
    // it there while this flag is set.
    m_bPreview = true;
    PostViewCommand(m_pSheet, CBaseView::ID_FILE_PRINT_PREVIEW);
}

bool CUpdateWizardReportsToPage::OnWizardFinish()
{
    if (m_nManager == 0) {
        AfxMessageBox(kSpecifyValidManager);
        return false;
    }
    // The manager comes first; if they are refused, the employees are not read at all. The plan is
    // read just before it is written, so it does not depend on a preview having been made.
    if (!SetManager(m_nManager) || !ReadPlan())
        return false;
    // The change is made here, all of it or none; the report then lists what was recorded.
    if (const CResult written = ApplyReportsTo(*CAppDatabase::Get(false), m_nManager, m_plan); !written) {
        AfxMessageBox(written.Text(), MB_ICONEXCLAMATION);
        return false;
    }
    // Must be set before the posted preview runs. Otherwise ReportPlan would read the employees
    // again and the title would say that no changes were made.
    m_bPreview = false;
    PostViewCommand(m_pSheet, CBaseView::ID_FILE_PRINT_PREVIEW);
    FreezeSheet(m_pSheet);
    EnableItem(IDC_PREVIEW, false);
    EnableItem(IDC_CHOOSE, false);
    return false;
}

bool CUpdateWizardReportsToPage::OnWizardBack()
{
    if (m_pSheet) {
        // Going back drops the picked employees. The count and the plan use whatever list the
        // sheet holds when this page is shown again.
        m_pSheet->m_employeeIds.clear();
        m_pSheet->m_employeeIds.squeeze();
    }
    return true;
}

bool CUpdateWizardReportsToPage::OnQueryCancel()
{
    if (m_pSheet) {
        m_pSheet->m_employeeIds.clear();
        m_pSheet->PostClose();
    }
    return true;
}

bool CUpdateWizardReportsToPage::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return CPropertyPage::OnCommand(id, code);
    if (id == IDC_PREVIEW) {
        OnPreview();
        return true;
    }
    if (id == IDC_CHOOSE) {
        // A sheet of its own, so choosing the manager does not touch the list of employees to be
        // updated.
        CEmpSelectSheet lookup(QStringLiteral("Employee Lookup"), nullptr, 0);
        lookup.m_bModalLookup = true;
        // Text that is not a number becomes 0 here, and goes through the same check as any other
        // id.
        if (lookup.DoModal() == IDOK)
            SetManager(lookup.m_strChosenEmployee.toLong());
        return true;
    }
    return CPropertyPage::OnCommand(id, code);
}

CUpdateWizardReportsToView::CUpdateWizardReportsToView(QWidget* parent) : CUpdateWizardCommandsView(IDD, parent)
{
    m_page.m_pSheet = GetSheet();
}

CUpdateWizardReportsToView::~CUpdateWizardReportsToView()
{
    ForgetEmployees(GetSheet());
}

void CUpdateWizardReportsToView::OnInitialUpdate()
{
    // Employees are found here by their work (among it their present manager), department and
    // location only: the search's main and date criteria pages go.
    StartWizard(*this, {&m_page}, kHelpContext, [](CEmpSelectSheet* sheet) {
        CSearchSheetEmployee* criteria = sheet->m_searchPage.Criteria();
        criteria->m_bMainPage = false;
        criteria->m_bDatePage = false;
        criteria->RemovePage(&criteria->m_mainPage);
        criteria->RemovePage(&criteria->m_datePage);
    });
}

bool CUpdateWizardReportsToView::WriteAuditReport(CDC* pDC, CPrintInfo* pInfo)
{
    // Without a manager there can have been no change, so the report is marked as a preview.
    if (m_page.m_nManager == 0)
        m_page.m_bPreview = true;
    // Fetched before the report is begun, because in a preview this runs a query and may show a
    // message. The reference points into the page, and the plan must not be read again while the
    // lines are printed.
    const CReportsToPlan& plan = m_page.ReportPlan();
    CReportWriter* file = BeginReport(pDC, pInfo);
    if (!file)
        return false;
    const QString header =
        QStringLiteral("#T#") + ReportCompanyName() + QStringLiteral("\n")
        + QStringLiteral("#T#Global 'Reports To' Update Audit Report")
        + (m_page.m_bPreview ? QStringLiteral(" (No Changes Made)\n\n") : QStringLiteral("\n\n"))
        + QStringLiteral("#E#New Manager: %1 - %2\n\n").arg(m_page.m_nManager).arg(CleanReportLine(m_page.m_strManagerName))
        + QStringLiteral(
            "\n#C#Employee ID,Surname                            ,Forename                              ,Department    "
            "                          ,Location                                ,\n");
    // The whole header is repeated on each page, so one height serves for both. It must match the
    // header text: with plain 5, title 10, caption 6 and section 7 it is 25 + 20 + 12 + 7 = 64. A
    // wrong sum would leave a gap or print employees over the heading.
    const int height = 5 * m_nLineHeight + 2 * m_nTitleLineHeight + 2 * m_nCaptionLineHeight + m_nSectionLineHeight;
    WriteText(file, header);
    file->SetY(height);
    file->SetRepeatHeader(header, height);
    for (const CReportsToLine& line : plan.lines) {
        file->BreakPageIfFull(0, 4 * m_nFooterLineHeight);
        WriteText(file, ReportsToLine(line));
        file->AddHeight(m_nLineHeight);
    }
    return EndReport(pInfo);
}

void CUpdateWizardReportsToView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    CUpdateWizardView::OnEndPrinting(pDC, pInfo);
    // A finished change closes the wizard once its report is printed; a preview's report can be
    // printed while the wizard stays open.
    if (!m_page.m_bPreview && pInfo && !pInfo->m_bPreview)
        GetSheet()->PostClose();
}

// ---- Document merge --------------------------------------------------------------------------

CMergeOpener& MergeOpener()
{
    // Made on first use and returned by reference, so that another function can be put in its
    // place.
    static CMergeOpener opener = [](const QString& templateName, const QString& dataFile, bool print) {
        // The result is not null even when the template cannot be found: its outcome is then left
        // as constructed, and the caller judges the merge by that.
        auto merged = std::make_unique<CMergedDocuments>();
        merged->set = std::make_unique<CRSStdDocs>();
        // The value for the "?" of the condition has to be in place before the set is opened.
        merged->set->m_params = {templateName};
        if (!CBaseSet::OpenSet(QStringLiteral("[StdDocs] WHERE [Description] = ?"), merged->set.get(), CRecordset::snapshot,
                               CRecordset::readOnly)
            || merged->set->IsEOF())
            return merged;
        // The merged documents stay open from their private copies while the window is open;
        // the template itself is never written back.
        merged->outcome = CStorageDoc::MergeWithDataFile(merged->document, merged->set.get(), &merged->set->m_Document, dataFile,
                                                         print, templateName);
        return merged;
    };
    return opener;
}

CMergedDocuments::~CMergedDocuments()
{
    // There is no document when the template was not found.
    if (document)
        document->Discard();
}

// The lock names the table and its key column only; which template it marks is given with each
// Take().
CUpdateWizardDocumentPage::CUpdateWizardDocumentPage(QWidget* parent)
    : CPropertyPage(QStringLiteral("Please Select A Document"), parent),
      m_lock(QStringLiteral("[StdDocs]"), {QStringLiteral("[Description]")})
{
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("Please select the document to merge the employee information into.")},
        {IDC_TREE,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             m_tree = new QTreeWidget(p);
             m_tree->setHeaderHidden(true);
             return m_tree;
         }},
        {IDC_PREVIEW, ControlKind::Check, QStringLiteral("&Preview")},
        {IDC_FRAME,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             m_frame = new QLabel(kNoPreviewAvailable, p);
             m_frame->setFrameShape(QFrame::Panel);
             m_frame->setFrameShadow(QFrame::Sunken);
             m_frame->setAlignment(Qt::AlignCenter);
             m_frame->setWordWrap(true);
             // A label does not paint its own background by default; without this the white set
             // below would not show.
             m_frame->setAutoFillBackground(true);
             QPalette white = m_frame->palette();
             white.setColor(QPalette::Window, Qt::white);
             m_frame->setPalette(white);
             m_frame->setMinimumSize(220, 160);
             m_frame->setAccessibleName(QStringLiteral("Preview"));
             return m_frame;
         }},
    });
    if (auto* check = Item<QAbstractButton>(IDC_PREVIEW))
        check->setChecked(true);
    // m_tree exists only once AddControls has run the factory above, so the connection comes last.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { ShowSelectedDocument(); });
}

CUpdateWizardDocumentPage::~CUpdateWizardDocumentPage()
{
    // A page that goes while it holds the template must give it up, or other users would go on
    // finding it in use.
    ReleasePreview(true);
}

bool CUpdateWizardDocumentPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CWaitCursor wait;
    FillTree();
    return true;
}

void CUpdateWizardDocumentPage::FillTree()
{
    // Clearing and filling the tree can change the current item. With the signals blocked this
    // does not run ShowSelectedDocument, with its lock and its reads, on a half-filled tree.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    try {
        CDatabase& db = *CAppDatabase::Get(false);
        QSqlQuery groups = db.Prepare(QStringLiteral("SELECT [DocCat] FROM [v-doccat] ORDER BY [DocCat]"));
        db.Exec(groups);
        // Prepared once and run again for each group with that group's name.
        QSqlQuery documents =
            db.Prepare(QStringLiteral("SELECT [Description] FROM [StdDocs] WHERE [Group] = ? ORDER BY [Description]"));
        while (groups.next()) {
            auto* group = new QTreeWidgetItem(m_tree, QStringList{groups.value(0).toString()});
            // 0 marks a group and 1 a document. ShowSelectedDocument and OnWizardNext rely on this
            // number to refuse a group as a choice.
            group->setData(0, Qt::UserRole, 0);
            db.Exec(documents, {groups.value(0).toString()});
            while (documents.next()) {
                auto* item = new QTreeWidgetItem(group, QStringList{documents.value(0).toString()});
                item->setData(0, Qt::UserRole, 1);
            }
        }
    } catch (const CDBException& e) {
        qCWarning(lcUpdates).noquote() << "Reading the standard documents failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
    }
    // Reached after a failed read as well, so the groups and documents read before the failure are
    // still shown.
    m_tree->expandAll();
}

bool CUpdateWizardDocumentPage::SelectDocument(const QString& name)
{
    const QList<QTreeWidgetItem*> found = m_tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    // When this changes the current item, the tree's signal runs ShowSelectedDocument before the
    // call returns, so the preview and the lock already belong to the new choice.
    m_tree->setCurrentItem(found.first());
    return true;
}

QString CUpdateWizardDocumentPage::PreviewText() const
{
    return m_frame->text();
}

// Blanks the preview and, with clearLock, also gives up the template. A new selection, Back,
// Cancel and the destructor pass true; Next passes false.
void CUpdateWizardDocumentPage::ReleasePreview(bool clearLock)
{
    if (m_frame)
        m_frame->setText(kNoPreviewAvailable);
    if (clearLock)
        m_lock.Release();
}

void CUpdateWizardDocumentPage::ShowSelectedDocument()
{
    // The former template is given up before the new one is tested. When the same template is
    // shown again, this page's own mark would otherwise look like another user's.
    ReleasePreview(true);
    m_bInUseElsewhere = false;
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || item->data(0, Qt::UserRole).toInt() == 0)
        return;
    m_strSelected = item->text(0);
    // Tested even when the preview is switched off, because OnWizardNext refuses a template by the
    // flag set here.
    if (CRSStdDocs::IsInUse(m_strSelected)) {
        m_bInUseElsewhere = true;
        return;
    }
    // Without the preview the choice is remembered but the template is not locked.
    auto* check = Item<QAbstractButton>(IDC_PREVIEW);
    if (!check || !check->isChecked())
        return;
    CWaitCursor wait;
    // One statement tests and sets the flag: of two users choosing at once only one previews.
    if (!m_lock.Take({m_strSelected})) {
        m_bInUseElsewhere = true;
        return;
    }
    try {
        const QByteArray bytes =
            CAppDatabase::Get(false)
                ->ScalarQuery(QStringLiteral("SELECT [Document] FROM [StdDocs] WHERE [Description] = ?"), {m_strSelected})
                .toByteArray();
        const QString text = DocumentPreviewText(bytes);
        m_frame->setText(text.isEmpty() ? kNoPreviewAvailable : text);
    } catch (const CDBException& e) {
        // Only logged: the frame still says that no preview is available, the lock stays held, and
        // the template can be chosen for the merge.
        qCWarning(lcUpdates).noquote() << "Reading the template failed:" << e.m_strError;
    }
}

bool CUpdateWizardDocumentPage::OnSetActive()
{
    if (m_pSheet) {
        m_pSheet->m_nCurrentStep = 3;
        UpdateSheetPageCaption(m_pSheet);
    }
    const bool active = CPropertyPage::OnSetActive();
    // Needed on each return to the page, since Next and Back blank the preview. The lock is given
    // up and taken anew on the way.
    ShowSelectedDocument();
    return active;
}

bool CUpdateWizardDocumentPage::OnWizardNext()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || item->data(0, Qt::UserRole).toInt() == 0) {
        AfxMessageBox(kNoValidDocument);
        return false;
    }
    // Rests on what the last selection or click on Preview found; the database is not asked again
    // here.
    if (m_bInUseElsewhere && !m_lock.IsHeld()) {
        AfxMessageBox(kDocumentInUse);
        return false;
    }
    ReleasePreview(false); // a previewed template stays marked in use through the merge
    // The confirm page copies this name when it is shown, and the merge page takes it from there.
    m_strSelected = item->text(0);
    return true;
}

bool CUpdateWizardDocumentPage::OnWizardBack()
{
    ReleasePreview(true);
    return true;
}

bool CUpdateWizardDocumentPage::OnQueryCancel()
{
    ReleasePreview(true);
    if (m_pSheet) {
        m_pSheet->m_employeeIds.clear();
        m_pSheet->PostClose();
    }
    return true;
}

bool CUpdateWizardDocumentPage::OnCommand(int id, int code)
{
    if (id == IDC_PREVIEW && code == BN_CLICKED) {
        // Serves both ways of the click: switched on, it takes the lock and reads the preview;
        // switched off, it gives up the lock and leaves the frame blank.
        ShowSelectedDocument();
        return true;
    }
    return CPropertyPage::OnCommand(id, code);
}

CUpdateWizardDocumentConfirmPage::CUpdateWizardDocumentConfirmPage(QWidget* parent)
    : CPropertyPage(QStringLiteral("Confirm Merge"), parent)
{
    AddControls({
        {-1, ControlKind::Static,
         QStringLiteral(
             "Please review the document settings before proceeding further.\n\nClicking on Next will perform the mail merge.")},
        {-1, ControlKind::Static, QStringLiteral("Document:")},
        {IDC_NAME, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {IDC_PRINT, ControlKind::Radio, QStringLiteral("&Print mail merged document directly"), ControlOptions{.group = true}},
        {IDC_REVIEW, ControlKind::Radio, QStringLiteral("R&eview mail merged document first")},
        {-1, ControlKind::Static, QStringLiteral("Number of employees:")},
        {IDC_COUNT, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
    });
}

void CUpdateWizardDocumentConfirmPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    // The number is the position in the radio group that starts at IDC_PRINT: 0 prints directly, 1
    // reviews first. The merge page tests for 0, so the order of the two buttons must stay.
    DDX_Radio(pDX, IDC_PRINT, m_nPrint);
    DDX_Text(pDX, IDC_COUNT, m_strCount);
}

bool CUpdateWizardDocumentConfirmPage::OnSetActive()
{
    if (m_pSheet) {
        m_pSheet->m_nCurrentStep = 3;
        UpdateSheetPageCaption(m_pSheet);
        // Counts the employees picked; the data file may hold fewer, as those that cannot be read
        // are left out.
        m_strCount = QString::number(m_pSheet->m_employeeIds.size());
    }
    if (m_pDocumentPage)
        m_strName = m_pDocumentPage->m_strSelected;
    // Comes after the members are filled, because it copies them into the controls.
    UpdateData(false);
    return CPropertyPage::OnSetActive();
}

bool CUpdateWizardDocumentConfirmPage::OnQueryCancel()
{
    if (m_pSheet) {
        m_pSheet->m_employeeIds.clear();
        m_pSheet->PostClose();
    }
    return true;
}

CUpdateWizardDocumentMergePage::CUpdateWizardDocumentMergePage(QWidget* parent)
    : CPropertyPage(QStringLiteral("Merging Data..."), parent)
{
    AddControls({
        {IDC_WAIT, ControlKind::Static,
         QStringLiteral("Please wait while the employee\ninformation is merged into the document...")},
        {IDC_DONE, ControlKind::Static,
         QStringLiteral("The mail merge has now been completed.  Click on the Finish button to close the wizard or use the Back "
                        "button to perform further mail merges."),
         ControlOptions{.hidden = true}},
    });
}

CUpdateWizardDocumentMergePage::~CUpdateWizardDocumentMergePage()
{
    // A merge still running sees the cancellation at its next employee; a data file whose
    // merge never came to this page goes with the window.
    DocumentMergeFlags().goOn = false;
    // goOn is cleared before the wait, so that the wait need not last for the whole list. The
    // file's name is read only after it, as the thread sets that member without a lock.
    if (m_thread) {
        m_thread->wait();
        if (const QString dataFile = m_thread->DataFile(); !dataFile.isEmpty())
            QFile::remove(dataFile);
    }
    m_thread.reset();
}

// Showing this page is what starts a merge; no button has to be pressed. It lets the former thread
// end, copies what the new one needs and starts it, so coming here again after Back runs a further
// merge.
bool CUpdateWizardDocumentMergePage::OnSetActive()
{
    if (m_pSheet) {
        m_pSheet->m_nCurrentStep = 3;
        UpdateSheetPageCaption(m_pSheet);
        m_pSheet->SetWizardButtons(PSWIZB_DISABLEDFINISH);
    }
    ShowItem(IDC_WAIT, true);
    ShowItem(IDC_DONE, false);
    if (m_thread)
        m_thread->wait(); // the last merge has ended (its end reached this page)
    // Discards the documents of the former merge before a new one is made.
    m_merged.reset();

    // An earlier Cancel leaves this false, and a new thread would then stop at its first test. It
    // is set only after the former thread has ended, so that a cancelled one cannot go on.
    DocumentMergeFlags().goOn = true;
    CMergeThread::Setup setup;
    setup.dataSourceName = CAppDatabase::GetDataSourceName();
    setup.privateDirectory = CReportHost::Get().PrivateDirectory();
    setup.templateName = m_pConfirmPage ? m_pConfirmPage->m_strName : QString();
    setup.printDirectly = m_pConfirmPage && m_pConfirmPage->m_nPrint == 0;
    // The thread works on its own copy of the list: the window may empty its list meanwhile.
    setup.data.ids = m_pSheet ? m_pSheet->m_employeeIds : QList<long>();
    setup.data.userName = Session().UserName();
    setup.data.today = QDate::currentDate();
    // The session is asked here, on the main thread, and its answers are handed over as values.
    const CAccessFilter access = Session().AccessFilter();
    setup.data.accessSql = access.sql;
    setup.data.accessParams = access.params;
    setup.data.hiddenColumns = HiddenEmployeeColumns([](const QString& column) { return Session().ProfileFlag(column); });
    // run() clears the flag too, but only once the thread gets going. Cleared here, there is no
    // moment in between when OnSysCommand would let the window close.
    DocumentMergeFlags().SetIdle(false); // from now until the thread has ended
    m_thread = std::make_unique<CMergeThread>(std::move(setup), this);
    m_thread->start(QThread::NormalPriority);
    return CPropertyPage::OnSetActive();
}

bool CUpdateWizardDocumentMergePage::event(QEvent* event)
{
    // The thread posts its messages to this page, so they are handled on the main thread, where
    // widgets may be used.
    if (event->type() == CUserMessage::EventType()) {
        const int message = static_cast<CUserMessage*>(event)->Message();
        if (message == WM_MERGE_STARTED) {
            // The merge of the documents cannot be cancelled.
            if (m_pSheet)
                m_pSheet->EnableItem(IDCANCEL, false);
            return true;
        }
        if (message == WM_MERGE_ENDED) {
            OnMergeEnded();
            return true;
        }
    }
    return CPropertyPage::event(event);
}

void CUpdateWizardDocumentMergePage::OnMergeEnded()
{
    if (!m_thread)
        return;
    // The end message is posted from inside run(), which may not have returned yet; after the wait
    // the thread's results are complete.
    m_thread->wait();
    const QString dataFile = m_thread->DataFile();
    m_completed = false;
    // Everyone left out is named: those the data file could not hold, then those whose letter
    // could not be made.
    QStringList notMerged;
    for (long id : m_thread->EmployeesSkipped())
        notMerged << QString::number(id);
    switch (m_thread->End()) {
    case CMergeThread::EEnd::Ready:
        m_merged = MergeOpener()(m_thread->GetSetup().templateName, dataFile, m_thread->GetSetup().printDirectly);
        if (m_merged) {
            notMerged += m_merged->outcome.notMerged;
            // Letters opened, or kept where the user can open them when no application would,
            // are a merge done: its message has said where they are.
            const CStorageDoc::MergeOutcome& outcome = m_merged->outcome;
            // Five letters that no application opened still count when keptAs is filled. With no
            // letters the merge is not completed, whatever the other values say.
            m_completed = outcome.letters > 0 && (outcome.opened || !outcome.keptAs.isEmpty());
        }
        if (!m_completed)
            AfxMessageBox(kMergeNotCompleted, MB_ICONEXCLAMATION);
        break;
    case CMergeThread::EEnd::CannotCreateFile:
        AfxMessageBox(kCannotCreateMergeFileText);
        break;
    case CMergeThread::EEnd::Failed:
        AfxMessageBox(m_thread->ErrorText(), MB_ICONEXCLAMATION);
        break;
    case CMergeThread::EEnd::Cancelled:
        notMerged.clear(); // the window is closing
        break;
    // Takes the ends without a message of their own, such as an unusable file name or a missing
    // template.
    default:
        AfxMessageBox(kMergeNotCompleted, MB_ICONEXCLAMATION);
        break;
    }
    if (!notMerged.isEmpty()) {
        AfxMessageBox(kEmployeesNotMerged.arg(notMerged.join(QStringLiteral(", "))), MB_ICONEXCLAMATION);
        // Letters may well have been opened by now. With ten employees and one left out, the user
        // is told which one, and the text about completion stays hidden.
        m_completed = false;
    }
    // Only now, after the letters have been made from it. For ends other than Ready the thread has
    // already removed the file and cleared its name.
    if (!dataFile.isEmpty())
        QFile::remove(dataFile);
    // The template is free again once the merge is done.
    if (m_pDocumentPage)
        m_pDocumentPage->Lock().Release();
    if (m_pSheet) {
        // Takes back the disabling done at WM_MERGE_STARTED, whichever way the thread ended.
        m_pSheet->EnableItem(IDCANCEL, true);
        UpdateSheetPageCaption(m_pSheet);
    }
    ShowItem(IDC_WAIT, false);
    // A merge that failed, or left anyone out, never says it completed.
    ShowItem(IDC_DONE, m_completed);
}

bool CUpdateWizardDocumentMergePage::OnQueryCancel()
{
    // The thread stops at its next check; the list is emptied only after that.
    DocumentMergeFlags().goOn = false;
    if (m_pSheet) {
        m_pSheet->m_employeeIds.clear();
        m_pSheet->PostClose();
    }
    return true;
}

bool CUpdateWizardDocumentMergePage::OnWizardFinish()
{
    // Finish has nothing left to merge, as that was done when the page was shown; it empties the
    // list and closes the wizard.
    if (m_pSheet) {
        m_pSheet->m_employeeIds.clear();
        m_pSheet->PostClose();
    }
    return true;
}

bool CUpdateWizardDocumentMergePage::OnWizardBack()
{
    if (m_pSheet)
        m_pSheet->EnableItem(IDCANCEL, true);
    return true;
}

CUpdateWizardDocumentsView::CUpdateWizardDocumentsView(QWidget* parent) : CUpdateWizardCommandsView(IDD, parent)
{
    m_documentPage.m_pSheet = GetSheet();
    m_confirmPage.m_pSheet = GetSheet();
    // The pages are members of this view, which is why they can point to one another. The name of
    // the template goes along these pointers, and the merge page needs the document page to give
    // up its lock.
    m_confirmPage.m_pDocumentPage = &m_documentPage;
    m_mergePage.m_pSheet = GetSheet();
    m_mergePage.m_pDocumentPage = &m_documentPage;
    m_mergePage.m_pConfirmPage = &m_confirmPage;
}

CUpdateWizardDocumentsView::~CUpdateWizardDocumentsView()
{
    ForgetEmployees(GetSheet());
}

void CUpdateWizardDocumentsView::OnInitialUpdate()
{
    // The order given is the order of the steps. The merge page has to come last, because showing
    // it starts the merge.
    StartWizard(*this, {&m_documentPage, &m_confirmPage, &m_mergePage}, kHelpContext);
}

void CUpdateWizardDocumentsView::OnSysCommand(unsigned command)
{
    if (command != SC_CLOSE)
        return;
    // The flag is clear from the moment the merge page starts its thread until run() is nearly
    // done; during that time the window refuses to close.
    if (!DocumentMergeFlags().idle) {
        AfxMessageBox(kWizardCannotClose, MB_ICONEXCLAMATION);
        return;
    }
    GetSheet()->m_employeeIds.clear();
    // The frame asks this view before it closes: the view ends it itself (once the frame's own
    // close has returned), or the frame's close would come back here for ever.
    if (auto* frame = qobject_cast<CMDIChildWnd*>(parentWidget()))
        QMetaObject::invokeMethod(frame, &CMDIChildWnd::DestroyWindow, Qt::QueuedConnection);
    else
        GetSheet()->PostClose();
}

void CUpdateWizardDocumentsView::customEvent(QEvent* event)
{
    if (event->type() == CUserMessage::EventType()) {
        const auto* message = static_cast<CUserMessage*>(event);
        // Each system command is used up here, though OnSysCommand acts only on the one that
        // closes the window. Other user messages go on to the base class.
        if (message->Message() == WM_SYSCOMMAND) {
            OnSysCommand(unsigned(message->WParam()));
            return;
        }
    }
    CUpdateWizardView::customEvent(event);
}
