/*
 * Gives report forms their shared parts: criteria controls, date defaults and checks, database
 * reading, and the steps from a print request to a report. AddForm puts a form together,
 * OnInitialUpdate gives it its defaults and choices, and DoDataExchange reads it back. Printing
 * comes in through OnPrint, which has WriteReportFile write the report when it must be made again
 * and then draws from it. Queries go through RunQuery, which hands the rows to a callback on the
 * window's thread. CUpdateRunView puts a plan and, when asked for, an update in front of the same
 * writing.
 */
#include "ReportView.h"

#include "Printing.h"
#include "ReportReading.h"
#include "ReportsLogging.h"
#include "platform/db/StatementReader.h"
#include "session/HiddenColumnRule.h"

#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/AwayFromWindow.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

const QString kInvalidDate = QStringLiteral("Invalid date.");
const QString kInvalidDateRange = QStringLiteral("Invalid date range.");
const QString kDateMask = QStringLiteral("##/##/####");

// Process-wide settings that stand in for the clock; an invalid value means not set. When both are
// set g_now wins over g_today, in Today as well as in Now.
QDate g_today;
QDateTime g_now;

CControlSpec::Factory DateEditFactory()
{
    return [](QWidget* parent) {
        auto* edit = new CMaskEdit(parent);
        edit->SetMask(kDateMask);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
        return edit;
    };
}

CControlSpec::Factory SmallButtonFactory(const QString& caption)
{
    // The caption is captured by value, as the factory is run after this function has returned and
    // a reference would then dangle.
    return [caption](QWidget* parent) {
        auto* button = new QPushButton(caption, parent);
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(caption) + 24);
        return button;
    };
}

// Puts a "..." button right of its edit, in the edit's cell.
void AttachButton(QWidget* form, QWidget* edit, QWidget* button)
{
    if (!edit || !button)
        return;
    for (QGridLayout* grid : form->findChildren<QGridLayout*>()) {
        const int index = grid->indexOf(edit);
        if (index < 0)
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        // The place is read before the edit is removed, since its index means nothing afterwards;
        // the new cell takes over the same row, column and spans.
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        grid->removeWidget(edit);
        if (const int at = grid->indexOf(button); at >= 0)
            grid->removeWidget(button);
        auto* cell = new QWidget(edit->parentWidget());
        auto* box = new QHBoxLayout(cell);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(edit, 1);
        box->addWidget(button);
        grid->addWidget(cell, row, column, rows, columns);
        return;
    }
}

QHash<QString, QString> Descriptions(const QString& sql)
{
    QHash<QString, QString> out;
    // When a code comes twice the later description replaces the earlier one; a failed query gives
    // what was read before it failed.
    CReportView::RunQuery(sql, {}, [&out](const CReportRow& q) { out.insert(q.Text(0), q.Text(1)); });
    return out;
}

QString Description(const QString& sql, const QString& code)
{
    QString out;
    CReportView::RunQuery(sql, {code}, [&out](const CReportRow& q) { out = q.Text(0); });
    return out;
}

} // namespace

CReportView::CReportView(const CReportFormSpec& spec, QWidget* parent) : CBaseView(spec.formId, parent), m_spec(spec)
{
    SetDocumentTitle(spec.title);
    m_nIDHelp = spec.formId;
    // A report window is for printing, previewing or exporting its report, each of which wants
    // a printer: the first of the process loads the print support, begun now while the person
    // fills in the form.
    LoadPrintingAhead();
}

void CReportView::SetToday(const QDate& today)
{
    g_today = today;
}

QDate CReportView::Today()
{
    if (g_now.isValid())
        return g_now.date();
    return g_today.isValid() ? g_today : QDate::currentDate();
}

void CReportView::SetNow(const QDateTime& now)
{
    g_now = now;
}

QDateTime CReportView::Now()
{
    if (g_now.isValid())
        return g_now;
    // With only a day set the time is midnight, so repeated calls give the same moment.
    return g_today.isValid() ? QDateTime(g_today, QTime(0, 0)) : QDateTime::currentDateTime();
}

std::vector<CControlSpec> CReportView::ChoiceControls(const QString& deptCaption, const QString& locCaption)
{
    return {
        GroupControl(QStringLiteral("Selection Criteria:")),
        {-1, ControlKind::Static, deptCaption},
        {IDC_DEPT, ControlKind::ComboList},
        {-1, ControlKind::Static, locCaption},
        {IDC_LOC, ControlKind::ComboList},
    };
}

std::vector<CControlSpec> CReportView::DateControls(const QString& startCaption, const QString& endCaption)
{
    return {
        {-1, ControlKind::Static, startCaption},
        {IDC_START, ControlKind::Custom, QString(), {}, DateEditFactory()},
        {IDC_START_CALENDAR, ControlKind::Custom, QString(), {}, SmallButtonFactory(QStringLiteral("..."))},
        {-1, ControlKind::Static, endCaption},
        {IDC_END, ControlKind::Custom, QString(), {}, DateEditFactory()},
        {IDC_END_CALENDAR, ControlKind::Custom, QString(), {}, SmallButtonFactory(QStringLiteral("..."))},
    };
}

std::vector<CControlSpec> CReportView::ReportDateControls(const QString& caption)
{
    return {
        {-1, ControlKind::Static, caption},
        {IDC_REPORT_DATE, ControlKind::Custom, QString(), {}, DateEditFactory()},
        {IDC_REPORT_DATE_CALENDAR, ControlKind::Custom, QString(), {}, SmallButtonFactory(QStringLiteral("..."))},
    };
}

std::vector<CControlSpec> CReportView::LevelControls(int firstId, const QString& department)
{
    // The three ids run on from firstId, and the order company, department, location is the one in
    // which EchoLevel reads m_nLevel: 0, 1 and 2.
    return {
        GroupControl(QStringLiteral("Report Level:")),
        {firstId, ControlKind::Radio, QStringLiteral("Co&mpany"), ControlOptions{.group = true}},
        {firstId + 1, ControlKind::Radio, department},
        {firstId + 2, ControlKind::Radio, QStringLiteral("L&ocation")},
    };
}

CControlSpec CReportView::GroupControl(const QString& caption)
{
    return CControlSpec(-1, ControlKind::Group, caption);
}

CControlSpec CReportView::CheckControl(int id, const QString& caption)
{
    return CControlSpec(id, ControlKind::Check, caption);
}

QString CReportView::EmployeeJoin(const QString& empColumn)
{
    // The argument goes into the SQL as text, so it has to be a column name and not a value. Being
    // an inner join, it drops rows whose employee is not in the table.
    return QStringLiteral(" INNER JOIN [Employee] ON [Employee].[empid] = ") + empColumn;
}

void CReportView::AddForm(const std::vector<std::vector<CControlSpec>>& pieces)
{
    for (const auto& piece : pieces)
        AddControls(piece);
    std::vector<CControlSpec> buttons = ReportButtons(m_spec.printCaption, m_spec.closeCaption, m_spec.exportCaption);
    // The last button is taken to be the export one, so the order in which ReportButtons gives
    // them matters.
    if (!m_spec.exportButton)
        buttons.pop_back();
    AddControls(buttons);
    // Done once the controls exist. A form without one of these pairs gets null here, and
    // AttachButton then does nothing.
    AttachButton(this, GetDlgItem(IDC_START), GetDlgItem(IDC_START_CALENDAR));
    AttachButton(this, GetDlgItem(IDC_END), GetDlgItem(IDC_END_CALENDAR));
    AttachButton(this, GetDlgItem(IDC_REPORT_DATE), GetDlgItem(IDC_REPORT_DATE_CALENDAR));
}

void CReportView::AttachCalendarButton(QWidget* window, QWidget* edit, QWidget* button)
{
    AttachButton(window, edit, button);
}

bool WithholdHiddenChoice(QComboBox* combo, const QString& table, const QString& column)
{
    // True tells the caller that the choice was withheld: the list is down to the one entry for
    // all, so the report cannot be narrowed by a hidden column. A missing list gives false.
    if (!combo || !SignedOnHidesColumn(table, column))
        return false;
    combo->clear();
    combo->addItem(kAllChoice);
    combo->setCurrentIndex(0);
    combo->setEnabled(false);
    return true;
}

void CReportView::FillChoice(int id, const QString& sql)
{
    auto* combo = Item<QComboBox>(id);
    if (!combo)
        return;
    combo->clear();
    combo->addItem(kAllChoice);
    combo->addItem(kBlankChoice);
    // Every code is offered: the user's access limits the rows, not the choices.
    RunQuery(sql, {}, [combo](const CReportRow& q) { combo->addItem(q.Text(0)); });
    combo->setCurrentIndex(0);
}

void CReportView::OnInitialUpdate()
{
    CWaitCursor wait;
    if (m_spec.dates != EReportDates::None) {
        const QDate today = Today();
        // Writers read a date text by position, so the separator is the stored form's.
        m_strEndDate = DbDate::OfDay(today);
        m_strStartDate = DbDate::OfDay(m_spec.monthRange ? DefaultMonthReportStart(today) : DefaultReportStart(today));
    }
    m_strReportDate = DbDate::OfDay(Today());
    FillChoice(IDC_DEPT, QStringLiteral("SELECT [DeptCode] FROM [v-dept] ORDER BY [DeptCode]"));
    FillChoice(IDC_LOC, QStringLiteral("SELECT [LocCode] FROM [v-loc] ORDER BY [LocCode]"));
    // This comes after FillChoice, which would otherwise put the codes back into a list already
    // emptied.
    WithholdHiddenChoice(Item<QComboBox>(IDC_DEPT), QStringLiteral("Employee"), QStringLiteral("DeptCode"));
    WithholdHiddenChoice(Item<QComboBox>(IDC_LOC), QStringLiteral("Employee"), QStringLiteral("LocCode"));
    InitialiseForm();
    CBaseView::OnInitialUpdate();
}

QString CReportView::Choice(int id) const
{
    const auto* combo = Item<QComboBox>(id);
    // A form without this list, or with nothing chosen in it, selects everything.
    if (!combo || combo->currentIndex() < 0)
        return kAllChoice;
    QString text = combo->currentText();
    // Blanks at the end come off while those in front stay: "HR  " becomes "HR".
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

void CReportView::SelectEmployees(CReportSql& sql, bool includeLeavers) const
{
    // The conditions name [Employee], so the query they are added to must read that table or join
    // it, as EmployeeJoin does.
    if (!includeLeavers)
        sql.And(kNotLeftCondition);
    sql.Choice(QStringLiteral("[Employee].[DeptCode]"), DeptChoice());
    sql.Choice(QStringLiteral("[Employee].[LocCode]"), LocChoice());
    sql.Access();
}

QString CReportView::DeptDescription(const QString& code) const
{
    return Description(QStringLiteral("SELECT [DeptDesc] FROM [v-dept] WHERE [DeptCode] = ?"), code);
}

QString CReportView::LocDescription(const QString& code) const
{
    return Description(QStringLiteral("SELECT [LocDesc] FROM [v-loc] WHERE [LocCode] = ?"), code);
}

QHash<QString, QString> CReportView::DeptDescriptions() const
{
    return Descriptions(QStringLiteral("SELECT [DeptCode], [DeptDesc] FROM [v-dept] ORDER BY [DeptCode]"));
}

QHash<QString, QString> CReportView::LocDescriptions() const
{
    return Descriptions(QStringLiteral("SELECT [LocCode], [LocDesc] FROM [v-loc] ORDER BY [LocCode]"));
}

void CReportView::EchoChoices(CReportTable& table) const
{
    const QString dept = DeptChoice();
    const QString loc = LocChoice();
    // The description is looked up for a real code alone; the choices for all and for blank cost
    // no query.
    table.Echo(ChoiceEcho(QStringLiteral("Department: "), dept, IsCodeChoice(dept) ? DeptDescription(dept) : QString()));
    table.Echo(ChoiceEcho(QStringLiteral("Location: "), loc, IsCodeChoice(loc) ? LocDescription(loc) : QString()));
}

void CReportView::EchoDates(CReportTable& table) const
{
    table.Echo(QStringLiteral("Start Date: ") + ReportDateEcho(m_strStartDate));
    table.Echo(QStringLiteral("End Date: ") + ReportDateEcho(m_strEndDate));
}

void CReportView::EchoReportDate(CReportTable& table) const
{
    table.Echo(QStringLiteral("Report Date: ") + ReportDateEcho(m_strReportDate));
}

void CReportView::EchoLevel(CReportTable& table) const
{
    static const char* const kLevels[] = {"Company Level", "Department Level", "Location Level"};
    // A level outside 0 to 2, such as -1 for no button chosen, is taken as the company's, which
    // also keeps the index within kLevels.
    int level = m_nLevel >= 0 && m_nLevel <= 2 ? m_nLevel : 0;
    // A department or location the profile hides splits nothing: the figures are the company's,
    // and so is the heading.
    if ((level == 1 && SignedOnHidesColumn(QStringLiteral("Employee"), QStringLiteral("DeptCode")))
        || (level == 2 && SignedOnHidesColumn(QStringLiteral("Employee"), QStringLiteral("LocCode"))))
        level = 0;
    table.Echo(QString::fromLatin1(kLevels[level]));
}

// Returns false when there is no database or the query failed; rows handed over before a failure
// are not taken back, so a caller that needs them all checks the result. Only a CDBException is
// caught here: anything else thrown by `row` or ReportRowRead goes on to the caller, and the
// reader is closed on the way.
bool CReportView::RunQuery(const QString& sql, const QVariantList& values, const std::function<void(const CReportRow&)>& row,
                           std::initializer_list<CShownTable> shown)
{
    CDatabase* db = CAppDatabase::Get(false);
    if (!db)
        return false;
    const QString read = WithHiddenRowsLeftOut(
        sql, [](QStringView table) { return SignedOnHidesRowsOf(table.toString()); }, shown);
    try {
        // The statement runs, and its first row is read, on a thread kept for that while the
        // window goes on painting: the database does the whole of a sort there (a driver may
        // read every row at once), which at a few hundred thousand rows would stop the window.
        // The connection is the session's own, lent to the statement meanwhile, so that the
        // statement sees what the session has written (a bulk update's trial run reads inside
        // its transaction), and whatever the window's thread runs then waits for it to come back.
        // The rows go to `row` here, on the window's thread, as the report's writer is.
        const auto away = [db](const std::function<void()>& job) {
            // The loan is scoped to one job, so the connection is back before the rows reach
            // `row`. When it cannot be lent the job simply runs on this thread.
            CLentConnection lent(*db);
            if (lent.IsLent())
                RunAwayFromWindowOnKeptThread([&] { lent.Run(job); });
            else
                job();
        };
        // Declared outside the job, because the reader opened there is still needed for the rows
        // after the first.
        std::unique_ptr<CStatementReader> reader;
        bool more = false;
        away([&] {
            // Planned with its values each run: a report's range of dates decides how best to read.
            reader = std::make_unique<CStatementReader>(*db, read, values, ResultSize::Any, StatementReuse::PlannedEachRun);
            more = (*reader)->Next();
        });
        // One object serves all the rows: it looks into the reader's current row, so a callback
        // copies out what it wants to keep.
        const CReportRow current(**reader);
        // Later rows are fetched on this thread, and ReportRowRead comes after `row` has dealt
        // with the row, so a stop falls between two rows.
        for (; more; more = (*reader)->Next()) {
            row(current);
            ReportRowRead();
        }
        // The SQLite ODBC driver holds a statement's whole result until the statement closes,
        // and frees it then: there too.
        if (db->Clients().odbc)
            away([&reader] { reader.reset(); });
    } catch (const CDBException& e) {
        qCWarning(lcReports).noquote() << "A report query failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    ReportQueryRead();
    return true;
}

void CReportView::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) {
        // Asked when saving and before a control is read, so the report's own refusal comes ahead
        // of the date checks.
        if (const QString why = WhyRefused(); !why.isEmpty()) {
            AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
    if (m_spec.levelId != 0)
        DDX_Radio(pDX, m_spec.levelId, m_nLevel);
    if (GetDlgItem(IDC_REPORT_DATE))
        DDX_Date(pDX, IDC_REPORT_DATE, m_strReportDate, kInvalidDate, true, true);
    if (m_spec.dates == EReportDates::None || !GetDlgItem(IDC_START))
        return;
    if (!pDX->m_bSaveAndValidate) {
        // When the form is being filled in, an empty date is allowed even where saving requires
        // one.
        DDX_Date(pDX, IDC_START, m_strStartDate, kInvalidDate, false, true);
        DDX_Date(pDX, IDC_END, m_strEndDate, kInvalidDate, false, true);
        return;
    }
    // Where the dates are not checked they are not read either, so the members keep the values
    // they had.
    if (!ChecksDates())
        return;
    const bool required = m_spec.dates == EReportDates::Required;
    DDX_Date(pDX, IDC_START, m_strStartDate, kInvalidDate, required, true);
    DDX_Date(pDX, IDC_END, m_strEndDate, kInvalidDate, required, true);
    // Optional dates may be left out one by one, which leaves the range open at that end;
    // comparing them needs both.
    if (required || (!m_strStartDate.isEmpty() && !m_strEndDate.isEmpty()))
        DDV_DateRange(pDX, IDC_START, IDC_END, kInvalidDateRange);
}

bool CReportView::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_START_CALENDAR) {
        OnCalendar(IDC_START);
        return true;
    }
    if (code == BN_CLICKED && id == IDC_END_CALENDAR) {
        OnCalendar(IDC_END);
        return true;
    }
    if (code == BN_CLICKED && id == IDC_REPORT_DATE_CALENDAR) {
        OnCalendar(IDC_REPORT_DATE);
        return true;
    }
    return CBaseView::OnCommand(id, code);
}

void CReportView::OnCalendar(int editId)
{
    CCalendarDlg dialog(this);
    dialog.AttachEdit(Item<CMaskEdit>(editId), true);
    dialog.DoModal();
}

bool CReportView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return m_spec.landscape ? OnPreparePrintingLandscape(pInfo) : CBaseView::OnPreparePrinting(pInfo);
}

void CReportView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // This tests the same flag as OnPreparePrinting, so a landscape start is matched by the return
    // to portrait.
    if (m_spec.landscape)
        OnEndPrintingPortrait(pDC, pInfo);
    else
        CBaseView::OnEndPrinting(pDC, pInfo);
}

void CReportView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // The report has to be written before a page can be drawn from it; when writing gives false,
    // nothing is drawn. With m_bRegenerate off the text already written is used again.
    if (m_bRegenerate && !WriteReportFile(pDC, pInfo))
        return;
    ContinuePrinting(pDC, pInfo);
}

bool CReportView::WriteReportFile(CDC* pDC, CPrintInfo* pInfo)
{
    CReportWriter* file = BeginReport(pDC, pInfo, m_spec.openFailMessage);
    if (!file)
        return false;
    CReportTable table(*this, *file);
    WriteReport(table);
    return EndReport(pInfo); // an export pass draws nothing
}

// ---- the bulk update's two runs ------------------------------------------------------------

CUpdateRunView::CUpdateRunView(const CReportFormSpec& spec, QWidget* parent) : TPreviewRunView(spec, parent)
{
}

void CUpdateRunView::OnTrialRun()
{
    if (!MayRun())
        return;
    m_bUpdate = false;
    PreviewRun();
}

void CUpdateRunView::OnUpdateRun()
{
    // The form is saved before the question is put, so a wrong entry is met before the person is
    // asked to confirm. "No" is the default button, so pressing Enter alone does not start the
    // update.
    if (!MayRun() || !UpdateData(true))
        return;
    if (AfxMessageBox(kPermanentChangesQuestion, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return;
    // The flag is up for this run alone, where WriteRun reads it, and is taken down afterwards so
    // that a later run is not taken for an update.
    m_bUpdate = true;
    PreviewRun();
    m_bUpdate = false;
}

bool CUpdateRunView::WriteRun(CDC* pDC, CPrintInfo* pInfo)
{
    if (!PlanRun())
        return false;
    // The order matters: the plan must succeed before the changes are made, and the report is
    // written after them, so a failed update leaves no report.
    if (m_bUpdate) {
        if (const CResult applied = ApplyRun(); !applied) {
            qCWarning(lcReports).noquote() << "A bulk update failed:" << applied.Text();
            AfxMessageBox(applied.Text(), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    const bool written = WriteReportFile(pDC, pInfo);
    // This depends on the update having been applied and not on the report: it also runs when the
    // writing failed, while the result returned is that of the writing.
    if (m_bUpdate)
        AfterUpdate();
    return written;
}

#include "moc_ReportView.cpp"
