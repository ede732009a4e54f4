/*
 * Lets a user search employees by criteria on tabbed pages and open, collect, print or export the
 * matches. A click on Search or on a column header leads to OnSearch, which has the criteria sheet
 * save its active page, build the statement, read the rows on another thread where it can, and
 * fill the list. Criteria reads the pages' members, not their controls, so the data exchange has
 * to come first. What the profile hides is asked afresh for the criteria, the sort and the rows.
 * Open result pages are kept in a shared list, so that a saved employee can be refreshed in them.
 */
#include "SearchEmployee.h"

#include "framework/AnimateCtrl.h"
#include "framework/CommonTexts.h"

#include "employee/EmpSelectSheet.h"
#include "employee/EmpSet.h"
#include "employee/EmployeeLogging.h"
#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/ListCtrlEX.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "framework/TreeFillEvents.h"
#include "platform/db/Database.h"
#include "platform/db/StatementReader.h"
#include "platform/ui/AwayFromWindow.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FirstField.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/BaseView.h"
#include "reportengine/ReportView.h"
#include "session/DeptLoc.h"
#include "session/HiddenColumnRule.h"
#include "session/Session.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include <algorithm>
#include <charconv>
#include <span>
#include <utility>
#include <vector>

namespace {

// Writes `n` in decimal, as QString::number does, into `out`'s own storage when it has room.
// A string of the right length already is written over without a call to resize it: the
// ids of one search mostly have as many digits as the last row's.
void SearchEmployeeWriteNumber(long long n, QString& out)
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
    // cannot run out of room and its error code needs no check. For 1042 the end pointer is digits
    // + 4, which gives a size of 4.
    char digits[24];
    const qsizetype size = std::to_chars(digits, digits + sizeof digits, n).ptr - digits;
    if (out.size() != size)
        out.resize(size);
    // data() detaches storage that is shared, so another string holding the same text is not
    // written over.
    QChar* d = out.data();
    for (qsizetype i = 0; i < size; ++i)
        d[i] = QLatin1Char(digits[i]);
}

// Writes "first middle" into `out`'s own storage when it has room (clear() and append would
// free it first).
void SearchEmployeeWriteName(const QString& first, const QString& middle, QString& out)
{
    // The 1 is for the space: "Ann" and "Marie" give 3 + 1 + 5 = 9. An empty middle name still
    // leaves the space, "Ann ", just as ShowStoredEmployee writes it. `out` must not be one of the
    // two inputs, since resizing it would change their length.
    if (const qsizetype size = first.size() + 1 + middle.size(); out.size() != size)
        out.resize(size);
    QChar* d = out.data();
    std::copy(first.cbegin(), first.cend(), d);
    d[first.size()] = u' ';
    std::copy(middle.cbegin(), middle.cend(), d + first.size() + 1);
}

// Ids, reports-to: digits only, at most seven.
void DigitsOnly(QLineEdit* edit)
{
    // The edit becomes the validator's parent and deletes it. The pattern accepts no digits at
    // all, so the field may be left empty.
    if (edit)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), edit));
}

void LimitCombo(QComboBox* combo)
{
    // A combo that is not editable has no line edit, and then there is no typed text to limit.
    if (combo && combo->lineEdit())
        combo->lineEdit()->setMaxLength(50);
}

// A sorted drop-down of the codes of a table, with nothing chosen. A table that the
// database lacks gives an empty list; a failure to read shows the driver's text.
void FillCodes(QComboBox* combo, const QString& table, const QString& column)
{
    if (!combo)
        return;
    // Emptied before the database is looked at, so a closed database or an absent table cannot
    // leave the codes of an earlier fill behind.
    combo->clear();
    CDatabase* db = CAppDatabase::Get(false);
    if (!db->IsOpen() || !db->TableExists(table))
        return;
    try {
        // Table and column names cannot be bound as parameters, so they are put into the text
        // itself. Callers must pass fixed names, as the pages below do, and not typed text.
        QSqlQuery q = db->Prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(column, table));
        db->Exec(q);
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        // Added only after the whole read, so an exception on the way leaves the list empty and
        // not half filled.
        combo->addItems(codes);
    } catch (const CDBException& e) {
        qCWarning(lcEmployee).noquote() << "The search choices could not be read:" << e.m_strError;
        AfxMessageBox(e.m_strError);
    }
    // Qt selects the first item added to an empty combo. Without this step the search would be
    // narrowed by a code that nobody chose.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

// The employee a row names, read afresh: false when the row is gone (or cannot be read).
bool ReadEmployee(long empId, CEmpSet* emp)
{
    // The parameter has to be in place before the set is opened, because opening runs the
    // statement.
    emp->m_params = {qlonglong(empId)};
    return CBaseSet::OpenSet(QStringLiteral("[Employee] where [Employee].empid = ?"), emp, CRecordset::snapshot,
                             CRecordset::readOnly)
        && !emp->IsEOF();
}

// What the signed-on user's profile withholds of the search, asked afresh each time: a
// profile reloaded while the window is open takes effect at once.
CSearchWithheld SignedOnSearchWithheld()
{
    return SearchWithheld(SignedOnHidesColumn);
}

// Whether the signed-on user may not update the employee (fails closed).
bool UpdateRestricted(const CEmpSet& emp)
{
    // A lower level on the employee than on the user restricts: with the user at 5, an employee at
    // 3 is refused and one at 5 passes this test. The department and location must be visible to
    // the user as well.
    return emp.m_SecLevel < Session().SecurityLevel() || !Session().MaySeeDeptLoc(emp.m_DeptCode, emp.m_LocCode);
}

} // namespace

int& SearchLastClickedColumn()
{
    // One value for the whole program: search pages share it, and it outlives each of them, so a
    // page opened later still knows the column clicked last.
    static int column = 0;
    return column;
}

// ---- CSearchEmployeeSet ----------------------------------------------------------------------

CSearchEmployeeSet::CSearchEmployeeSet(CDatabase* connection) : CBaseSet(connection)
{
}

// Names the same six columns in the same order as DoFieldExchange; change the two together.
QString CSearchEmployeeSet::GetDefaultSQL()
{
    return QStringLiteral("SELECT [empid], [Surname], [Firstname], [Middle Names], [LocCode], [DeptCode] FROM [Employee]");
}

void CSearchEmployeeSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_Text(pFX, "[Surname]", m_Surname);
    RFX_Text(pFX, "[Firstname]", m_Firstname);
    RFX_Text(pFX, "[Middle Names]", m_Middle_Names);
    RFX_Text(pFX, "[LocCode]", m_LocCode);
    RFX_Text(pFX, "[DeptCode]", m_DeptCode);
}

// ---- the criteria pages ----------------------------------------------------------------------

CSearchEmployeeMainPage::CSearchEmployeeMainPage(QWidget* parent) : CPropertyPage(QStringLiteral("Main"), parent)
{
    AddControls({
        CControlSpec(-1, ControlKind::Static, QStringLiteral("Emplo&yee ID:")),
        CControlSpec(IDC_EMPID, ControlKind::Edit, QString(), ControlOptions{.maxLength = 7}),
        CControlSpec(-1, ControlKind::Static, QStringLiteral("Surna&me:")),
        CControlSpec(IDC_SURNAME, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}),
        CControlSpec(IDC_LEAVERS, ControlKind::Check, QStringLiteral("&Include Leavers")),
    });
    // Comes after AddControls, since the edit has to exist before it can be looked up.
    DigitsOnly(Item<QLineEdit>(IDC_EMPID));
    Reset();
}

// Changes the members only. Controls that already exist go on showing the old values until
// UpdateData(false) runs, which ClearCriteria sees to.
void CSearchEmployeeMainPage::Reset()
{
    m_strEmployeeId.clear();
    m_strSurname.clear();
    m_bIncludeLeavers = 0;
}

void CSearchEmployeeMainPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_EMPID, m_strEmployeeId);
    DDX_Text(pDX, IDC_SURNAME, m_strSurname);
    DDX_Check(pDX, IDC_LEAVERS, m_bIncludeLeavers);
}

CSearchEmployeeDatePage::CSearchEmployeeDatePage(QWidget* parent) : CPropertyPage(QStringLiteral("Date"), parent)
{
    // Both date fields are made here, so they get the same mask.
    auto dateEdit = [](QWidget* p) {
        auto* edit = new CMaskEdit(p);
        edit->SetMask(kDateMask);
        return edit;
    };
    // The two group flags split the radio buttons into two independent sets: the kind of date
    // (all, starting, leaving) and the kind of range (between, during the last). DDX_Radio stores
    // a button's position within its set, so moving a button changes the value stored for it.
    AddControls({
        CControlSpec(IDC_ALL, ControlKind::Radio, QStringLiteral("All E&mployees"), ControlOptions{.group = true}),
        CControlSpec(IDC_STARTING, ControlKind::Radio, QStringLiteral("Start&ing")),
        CControlSpec(IDC_LEAVING, ControlKind::Radio, QStringLiteral("Leavin&g")),
        CControlSpec(IDC_BETWEEN, ControlKind::Radio, QStringLiteral("between"), ControlOptions{.group = true}),
        CControlSpec(IDC_START, ControlKind::Custom, QString(), {}, dateEdit),
        CControlSpec(IDC_START_PICK, ControlKind::Button, QStringLiteral("...")),
        CControlSpec(IDC_AND, ControlKind::Static, QStringLiteral("and")),
        CControlSpec(IDC_END, ControlKind::Custom, QString(), {}, dateEdit),
        CControlSpec(IDC_END_PICK, ControlKind::Button, QStringLiteral("...")),
        CControlSpec(IDC_LAST, ControlKind::Radio, QStringLiteral("during the last")),
        CControlSpec(IDC_DAYS, ControlKind::Edit, QString(), ControlOptions{.maxLength = 3}),
        CControlSpec(IDC_DAYS_SPIN, ControlKind::Custom, QString(), {},
                     [](QWidget* p) {
                         auto* spin = new QSpinBox(p);
                         // The same bounds that DoDataExchange applies to the days field.
                         spin->setRange(0, 366);
                         return spin;
                     }),
        CControlSpec(IDC_DAYS_LABEL, ControlKind::Static, QStringLiteral("days")),
    });
    // Works one way: the spin box writes its value into the days field, and it is the field that
    // the data exchange reads.
    if (auto* spin = Item<QSpinBox>(IDC_DAYS_SPIN))
        connect(spin, &QSpinBox::valueChanged, this, [this](int days) { SetDlgItemText(IDC_DAYS, QString::number(days)); });
    Reset();
    // Until the page has shown its choice, nothing of a range can be used.
    for (int id : {IDC_BETWEEN, IDC_LAST, IDC_START, IDC_START_PICK, IDC_AND, IDC_END, IDC_END_PICK, IDC_DAYS, IDC_DAYS_SPIN,
                   IDC_DAYS_LABEL})
        EnableItem(id, false);
}

void CSearchEmployeeDatePage::Reset()
{
    m_nDateKind = SEARCH_DATE_ALL;
    m_nRangeKind = SEARCH_RANGE_BETWEEN;
    m_strStart.clear();
    m_strEnd.clear();
    m_nDays = 0;
}

bool CSearchEmployeeDatePage::OnInitDialog()
{
    // The base call comes first because it shows the stored choices in the radio buttons, and
    // EnableControls decides by which of them are checked.
    CPropertyPage::OnInitDialog();
    EnableControls();
    return true;
}

// Works downwards from the kind of date to the range and then to the range's own fields. Starting
// with "between" enables the dates and disables the days; a change to All Employees disables both
// ranges and everything under them.
void CSearchEmployeeDatePage::EnableControls()
{
    // A date the profile hides is no criterion: its kind cannot be chosen.
    const CSearchWithheld withheld = SignedOnSearchWithheld();
    EnableItem(IDC_STARTING, !withheld.startDate);
    EnableItem(IDC_LEAVING, !withheld.leaveDate);
    // A disabled button can still be checked, so the profile counts here too and not just in the
    // two lines above. Otherwise a kind chosen before its date was hidden would keep the ranges
    // usable.
    const bool ranges =
        (IsDlgButtonChecked(IDC_STARTING) && !withheld.startDate) || (IsDlgButtonChecked(IDC_LEAVING) && !withheld.leaveDate);
    EnableItem(IDC_BETWEEN, ranges);
    EnableItem(IDC_LAST, ranges);
    const bool dates = ranges && IsDlgButtonChecked(IDC_BETWEEN);
    for (int id : {IDC_START, IDC_START_PICK, IDC_AND, IDC_END, IDC_END_PICK})
        EnableItem(id, dates);
    const bool days = ranges && IsDlgButtonChecked(IDC_LAST);
    for (int id : {IDC_DAYS, IDC_DAYS_SPIN, IDC_DAYS_LABEL})
        EnableItem(id, days);
}

// The days are read on saving whatever range is chosen, so a blank field is given a number once
// All Employees or "between" puts it out of the user's reach.
void CSearchEmployeeDatePage::ZeroEmptyDays()
{
    if (GetDlgItemText(IDC_DAYS).trimmed().isEmpty())
        SetDlgItemText(IDC_DAYS, QStringLiteral("0"));
}

// Nothing is copied back here after the dialog closes: the edit is attached before it opens, and a
// picked date gets into the field through that link.
void CSearchEmployeeDatePage::PickDate(int editId)
{
    CCalendarDlg dialog(this);
    dialog.AttachEdit(Item<CMaskEdit>(editId), true);
    dialog.DoModal();
}

bool CSearchEmployeeDatePage::OnCommand(int id, int code)
{
    // Notifications other than clicks, such as a change of text, are left to the base class.
    if (code != BN_CLICKED)
        return CPropertyPage::OnCommand(id, code);
    switch (id) {
    case IDC_ALL:
    case IDC_BETWEEN:
        EnableControls();
        ZeroEmptyDays();
        return true;
    // These choices do not fill a blank days field, which the user may be about to type in.
    case IDC_STARTING:
    case IDC_LEAVING:
    case IDC_LAST:
        EnableControls();
        return true;
    case IDC_START_PICK:
        PickDate(IDC_START);
        return true;
    case IDC_END_PICK:
        PickDate(IDC_END);
        return true;
    default:
        return CPropertyPage::OnCommand(id, code);
    }
}

void CSearchEmployeeDatePage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_ALL, m_nDateKind);
    DDX_Radio(pDX, IDC_BETWEEN, m_nRangeKind);
    // Showing the values puts out both dates and the days whatever the choice is, and skips the
    // range checks, which belong to saving.
    if (!pDX->m_bSaveAndValidate) {
        DDX_Date(pDX, IDC_START, m_strStart, QString(), false, true);
        DDX_Date(pDX, IDC_END, m_strEnd, QString(), false, true);
        DDX_Text(pDX, IDC_DAYS, m_nDays);
        return;
    }
    // DDX_Radio gives -1 when no button of a set is checked. The first choice then stands in, so
    // the code that builds the search does not meet a negative kind.
    if (m_nDateKind < 0)
        m_nDateKind = SEARCH_DATE_ALL;
    if (m_nRangeKind < 0)
        m_nRangeKind = SEARCH_RANGE_BETWEEN;
    // The dates are read only when they count. A half-typed date therefore does not stop a search
    // for all employees or for the last so many days, and the members keep the dates they had.
    if (m_nRangeKind == SEARCH_RANGE_BETWEEN && m_nDateKind != SEARCH_DATE_ALL) {
        DDX_Date(pDX, IDC_START, m_strStart, QStringLiteral("Invalid Start Date."), false, true);
        DDX_Date(pDX, IDC_END, m_strEnd, QStringLiteral("Invalid End Date."), false, true);
        // Compares the two dates, so it has to follow the reading of both.
        DDV_DateRange(pDX, IDC_START, IDC_END, kInvalidDateRangeMessage);
    }
    // Read and checked with every choice: 366 is accepted, while 400 is refused even when the days
    // play no part in the search.
    DDX_Text(pDX, IDC_DAYS, m_nDays);
    DDV_MinMaxInt(pDX, m_nDays, 0, 366);
}

CSearchEmployeeWorkPage::CSearchEmployeeWorkPage(QWidget* parent) : CPropertyPage(QStringLiteral("Work"), parent)
{
    AddControls({
        CControlSpec(-1, ControlKind::Static, QStringLiteral("Rep&orts To:")),
        CControlSpec(IDC_REPORTS_TO, ControlKind::Edit, QString(), ControlOptions{.maxLength = 7}),
        CControlSpec(-1, ControlKind::Static, QStringLiteral("E&mployment Type:")),
        CControlSpec(IDC_EMPLOYTYPE, ControlKind::ComboEdit, QString(), ControlOptions{.sort = true}),
    });
    DigitsOnly(Item<QLineEdit>(IDC_REPORTS_TO));
    LimitCombo(Item<QComboBox>(IDC_EMPLOYTYPE));
    Reset();
}

void CSearchEmployeeWorkPage::Reset()
{
    m_strReportsTo.clear();
    m_strEmploymentType.clear();
}

bool CSearchEmployeeWorkPage::OnInitDialog()
{
    // Filled before the base call. FillCodes clears the combo and its text, so running it
    // afterwards would wipe out the value the base call has just shown.
    FillCodes(Item<QComboBox>(IDC_EMPLOYTYPE), QStringLiteral("[v-employtype]"), QStringLiteral("[keyfield]"));
    WithholdHiddenChoice(Item<QComboBox>(IDC_EMPLOYTYPE), QStringLiteral("Employee"), QStringLiteral("employtype"));
    const bool result = CPropertyPage::OnInitDialog();
    EnableItem(IDC_REPORTS_TO, !SignedOnSearchWithheld().reportsTo);
    return result;
}

void CSearchEmployeeWorkPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_REPORTS_TO, m_strReportsTo);
    DDX_CBString(pDX, IDC_EMPLOYTYPE, m_strEmploymentType);
}

CSearchEmployeeDeptLocPage::CSearchEmployeeDeptLocPage(QWidget* parent) : CPropertyPage(QStringLiteral("Dept/Loc"), parent)
{
    AddControls({
        CControlSpec(-1, ControlKind::Static, QStringLiteral("Depart&ment:")),
        CControlSpec(IDC_DEPT, ControlKind::ComboEdit, QString(), ControlOptions{.sort = true}),
        CControlSpec(-1, ControlKind::Static, QStringLiteral("Locat&ion:")),
        CControlSpec(IDC_LOC, ControlKind::ComboEdit, QString(), ControlOptions{.sort = true}),
        CControlSpec(-1, ControlKind::Static, QStringLiteral("P&ost:")),
        CControlSpec(IDC_POST, ControlKind::ComboEdit, QString(), ControlOptions{.sort = true}),
    });
    for (int id : {IDC_DEPT, IDC_LOC, IDC_POST})
        LimitCombo(Item<QComboBox>(id));
    Reset();
}

void CSearchEmployeeDeptLocPage::Reset()
{
    m_strDepartment.clear();
    m_strLocation.clear();
    m_strPost.clear();
}

bool CSearchEmployeeDeptLocPage::OnInitDialog()
{
    // The three lists are filled before the base call shows the stored values, for the same reason
    // as on the work page.
    FillCodes(Item<QComboBox>(IDC_DEPT), QStringLiteral("[v-dept]"), QStringLiteral("[DeptCode]"));
    FillCodes(Item<QComboBox>(IDC_LOC), QStringLiteral("[v-loc]"), QStringLiteral("[LocCode]"));
    FillCodes(Item<QComboBox>(IDC_POST), QStringLiteral("[v-position]"), QStringLiteral("[keyfield]"));
    // The search would find who is in each in turn.
    WithholdHiddenChoice(Item<QComboBox>(IDC_DEPT), QStringLiteral("Employee"), QStringLiteral("DeptCode"));
    WithholdHiddenChoice(Item<QComboBox>(IDC_LOC), QStringLiteral("Employee"), QStringLiteral("LocCode"));
    // The rule for the post is looked up under the jobs table, unlike those for department and
    // location, which go by the employee table.
    WithholdHiddenChoice(Item<QComboBox>(IDC_POST), QStringLiteral("e-jobs"), QStringLiteral("position"));
    return CPropertyPage::OnInitDialog();
}

void CSearchEmployeeDeptLocPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_DEPT, m_strDepartment);
    DDX_CBString(pDX, IDC_LOC, m_strLocation);
    DDX_CBString(pDX, IDC_POST, m_strPost);
}

// ---- the criteria sheets ---------------------------------------------------------------------

CSearchSheet::CSearchSheet(const QString& caption, QWidget* parent) : CPropertySheet(caption, parent)
{
}

// The base sheet searches nothing and reports no rows. An override returns the number of rows
// listed, -1 when the criteria were refused, or kSearchWindowGone when the window was destroyed
// meanwhile; OnSearch tells these apart.
int CSearchSheet::RunSearch(CListCtrlEX*)
{
    return 0;
}

CSearchSheetEmployee::CSearchSheetEmployee(QWidget* parent) : CSearchSheet(QStringLiteral("Employee Search"), parent)
{
}

void CSearchSheetEmployee::AddPages()
{
    // The page flags are read once. Changing one after the first call neither adds nor removes a
    // page, and a second call cannot add the same page twice.
    if (m_bPagesAdded)
        return;
    m_bPagesAdded = true;
    if (m_bMainPage)
        AddPage(&m_mainPage);
    if (m_bDatePage)
        AddPage(&m_datePage);
    if (m_bWorkPage)
        AddPage(&m_workPage);
    if (m_bDeptLocPage)
        AddPage(&m_deptLocPage);
}

// Takes the values last saved into the pages' members. A page that was left out still has the
// values its constructor reset, so it adds no text to the criteria. Spaces are trimmed from the
// two typed ids, while the surname is passed on as typed.
CEmployeeSearchCriteria CSearchSheetEmployee::Criteria() const
{
    CEmployeeSearchCriteria c;
    c.employeeId = m_mainPage.m_strEmployeeId.trimmed();
    c.surname = m_mainPage.m_strSurname;
    c.includeLeavers = m_mainPage.m_bIncludeLeavers != 0;
    c.dateKind = m_datePage.m_nDateKind;
    c.rangeKind = m_datePage.m_nRangeKind;
    c.startDate = m_datePage.m_strStart;
    c.endDate = m_datePage.m_strEnd;
    c.days = m_datePage.m_nDays;
    c.department = m_deptLocPage.m_strDepartment;
    c.location = m_deptLocPage.m_strLocation;
    c.post = m_deptLocPage.m_strPost;
    c.reportsTo = m_workPage.m_strReportsTo.trimmed();
    c.employmentType = m_workPage.m_strEmploymentType;
    // The profile is applied last, on a copy, so a value typed before a column was hidden is
    // judged by the present rules while the page itself stays as it is.
    return WithoutWithheld(c, SignedOnSearchWithheld());
}

bool CSearchSheetEmployee::BuildSQL(CSqlStatement* statement)
{
    // Only the active page can hold unsaved input, since a property page saves its values when the
    // user leaves it. When the save is refused, `statement` is left untouched and nothing is run.
    if (CPropertyPage* active = GetActivePage(); active && !active->UpdateData(true))
        return false;
    // Only the employees the signed-on user may see; access that cannot be read lets nobody through.
    const CAccessFilter access = Session().AccessFilter();
    const CEmployeeSearchCriteria criteria = Criteria();
    // A date set in m_today takes precedence. Without one, the current date is taken only if the
    // criteria depend on it: "during the last 30 days" does, while a search by surname passes the
    // invalid date on unused.
    const QDate today = m_today.isValid() || !SearchUsesToday(criteria) ? m_today : QDate::currentDate();
    *statement =
        BuildEmployeeSearchStatement(criteria, ShownSearchSortColumn(m_nSortColumn, SignedOnSearchWithheld()), m_bAscending,
                                     today, access.sql, access.params, CAppDatabase::Get(false)->Dialect());
    return true;
}

namespace {

// The rows of a search as read, each the texts of its listed cells.
struct SearchRows {
    std::vector<QString> cells; // kSearchColumns a row
    // Runs parallel to the cells, one id for each row, and becomes the list's item data, from
    // which a row's employee is found again.
    std::vector<std::uint32_t> ids;
};
// The list's columns: id, surname, first and middle names, department, location. The reader and
// the fill both count on this number, so a new column has to be added to both.
constexpr std::size_t kSearchColumns = 5;

// Reads the rows a search lists, no more than the list shows, through the backend's own
// client library. Runs where it is called and needs nothing of the window.
void ReadSearchRows(CDatabase& db, const CSqlStatement& statement, const CSearchWithheld& withheld, SearchRows* rows)
{
    CStatementReader reader(db, statement.sql, statement.params);
    // Lives outside the loop so that its storage can serve row after row.
    QString middle;
    // Room for the largest possible result is taken at once, so the vectors do not grow and move
    // their contents while rows are being read.
    rows->cells.reserve(std::size_t(kSearchRowLimit) * kSearchColumns);
    rows->ids.reserve(std::size_t(kSearchRowLimit));
    // The limit is tested before Next, so no row beyond the last one listed is asked for.
    for (int read = 0; read < kSearchRowLimit && reader->Next(); ++read) {
        // The select list's order: id, surname, first name, middle names, location, department.
        qint64 empId = 0;
        // A null id leaves the 0 set above.
        reader->Int64UnlessNull(0, empId);
        // New strings for each row, because the loop's end moves them away. A cell that is not
        // read below stays empty, which is how a withheld column ends up blank.
        QString texts[kSearchColumns];
        // The id as the list writes a whole number, without going through a double.
        SearchEmployeeWriteNumber(empId, texts[0]);
        reader->Text(1, texts[1]);
        QString first;
        reader->Text(2, first);
        if (withheld.middleNames)
            middle.truncate(0);
        else
            reader->Text(3, middle);
        // A column the profile hides is listed empty, as the employee window shows it.
        SearchEmployeeWriteName(first, middle, texts[2]);
        // Source and target cross over here: the statement gives location (4) before department
        // (5), while the list shows department (3) before location (4).
        if (!withheld.department)
            reader->Text(5, texts[3]);
        if (!withheld.location)
            reader->Text(4, texts[4]);
        for (QString& text : texts)
            rows->cells.push_back(std::move(text));
        // Narrowed to 32 bits, the form in which the list keeps it. EmployeeSaved narrows the id
        // it looks for in the same way.
        rows->ids.push_back(std::uint32_t(empId));
    }
}

} // namespace

// The list is emptied only after a successful read, so refused criteria, a closed database or a
// failed statement leave the earlier rows on show. A failure is reported here and returns 0, like
// a search without matches.
int CSearchSheetEmployee::RunSearch(CListCtrlEX* list)
{
    CSqlStatement statement;
    if (!BuildSQL(&statement))
        return -1;
    CDatabase* db = CAppDatabase::Get(false);
    if (!db || !db->IsOpen())
        return 0;
    // Asked once, before the reading starts, so that the rows of one search follow the same rules
    // and the other thread need not ask the session.
    const CSearchWithheld withheld = SignedOnSearchWithheld();
    // The statement runs and its rows are read on the thread kept for statements, while the
    // window goes on painting: the database sorts every match before the first row (a driver
    // may read the whole result at once), and at a few hundred thousand employees that and the
    // reading would stop the window. The connection is the session's own, lent meanwhile (see
    // CReportView::RunQuery). Only the reading is done there; the list is filled here.
    SearchRows rows;
    // Guarded pointers, because the window's loop runs during the read and the user may close the
    // page. They turn null when the sheet or the list is destroyed, whereas `this` and `list`
    // would dangle.
    const QPointer<CSearchSheetEmployee> alive(this);
    const QPointer<CListCtrlEX> shown(list);
    try {
        CLentConnection lent(*db);
        // Uses nothing but locals of this call and no member of the sheet, so the read can end
        // properly even if the sheet has been destroyed by then.
        const auto read = [&] { ReadSearchRows(*db, statement, withheld, &rows); };
        // When the connection cannot be lent, the rows are read right here, and the window does
        // not repaint until that is done.
        if (lent.IsLent())
            RunAwayFromWindowOnKeptThread([&] { lent.Run(read); });
        else
            read();
    } catch (const CDBException& e) {
        // Tested before anything is reported: once the window is closed, the error has no one to
        // be shown to.
        if (!alive || !shown)
            return kSearchWindowGone;
        qCWarning(lcEmployee).noquote() << "The employee search failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK);
        return 0;
    }
    // The window's loop turned while the rows were read: the window may have gone meanwhile.
    if (!alive || !shown)
        return kSearchWindowGone;
    // The last search's rows give their storage to this one's.
    list->DeleteAllItemsForRefill();
    const int count = int(rows.ids.size());
    {
        // The braces end the fill before a row is selected below.
        CListCtrlEX::Fill fill(list);
        for (int row = 0; row < count; ++row) {
            // The program's thread is busy listing: the animation is moved on from here.
            if (m_pAnimation)
                m_pAnimation->KeepPlaying();
            // Cuts one row out of the flat cells: row 2 starts at 2 * 5 = 10 and takes cells 10 to
            // 14.
            list->InsertItemTexts(row, std::span(rows.cells).subspan(std::size_t(row) * kSearchColumns, kSearchColumns));
            list->SetItemData(row, rows.ids[std::size_t(row)]);
        }
    }
    // With the first row selected, the Select button has something to act on straight away.
    if (count > 0)
        list->SelectItem(0);
    return count;
}

void CSearchSheetEmployee::ClearCriteria()
{
    CPropertyPage* pages[] = {&m_mainPage, &m_datePage, &m_workPage, &m_deptLocPage};
    m_mainPage.Reset();
    m_datePage.Reset();
    m_workPage.Reset();
    m_deptLocPage.Reset();
    // Runs after all the resets, so the controls are given the new values. A page not yet created
    // has no controls to update and will show the reset values when it is opened.
    for (CPropertyPage* page : pages) {
        if (page->IsCreated())
            page->UpdateData(false);
    }
    // Setting the radio buttons from the members is not a click, so OnCommand does not run and the
    // fields have to be enabled or disabled here.
    if (m_datePage.IsCreated())
        m_datePage.EnableControls();
}

// ---- CSearchEmployee -------------------------------------------------------------------------

namespace {

// The results list asks for a little less height than a list's usual, so that the search
// page with its criteria and buttons opens whole in the workspace of a 1024x768 screen.
class CSearchResultsList : public CListCtrlEX {
public:
    using CListCtrlEX::CListCtrlEX;
    // Only the height is capped: a usual hint of 256 by 192 becomes 256 by 140, and one that is
    // already lower stays as it is.
    QSize sizeHint() const override { return CListCtrlEX::sizeHint().boundedTo(QSize(QWIDGETSIZE_MAX, 140)); }
};

} // namespace

namespace {

// The result lists that are open, for EmployeeSaved.
QList<CSearchEmployee*>& OpenSearchPages()
{
    // Pages enter themselves when constructed and leave when destroyed, so the plain pointers here
    // do not outlive the pages. The list does not own them.
    static QList<CSearchEmployee*> pages;
    return pages;
}

} // namespace

CSearchEmployee::CSearchEmployee(QWidget* parent)
    : CPropertyPage(QStringLiteral("Employee Search"), parent), m_pCriteria(std::make_unique<CSearchSheetEmployee>())
{
    m_pCriteria->AddPages();
    // The sheet sits in the page as a child widget but belongs to m_pCriteria. That member is
    // destroyed before the page's widget base, and a destroyed child leaves its parent's list, so
    // Qt does not delete it a second time.
    m_pCriteria->EmbedIn(this);
    AddControls({
        CControlSpec(-1, ControlKind::Custom, QString(), {}, [this](QWidget*) { return m_pCriteria.get(); }),
        CControlSpec(IDC_SEARCH, ControlKind::DefButton, QStringLiteral("&Search")),
        CControlSpec(IDC_SELECT, ControlKind::Button, QStringLiteral("S&elect")),
        CControlSpec(IDC_CLOSE, ControlKind::Button, QStringLiteral("C&lose")),
        CControlSpec(IDC_ADD, ControlKind::Button, QStringLiteral("Add"), ControlOptions{.disabled = true, .hidden = true}),
        CControlSpec(IDC_ADD_ALL, ControlKind::Button, QStringLiteral("Add All"),
                     ControlOptions{.disabled = true, .hidden = true}),
        CControlSpec(IDC_ANIMATE, ControlKind::Custom, QString(), ControlOptions{.hidden = true},
                     [](QWidget* p) { return new CAnimateCtrl(p); }),
        CControlSpec(-1, ControlKind::Group, QStringLiteral("Se&arch Results:")),
        CControlSpec(IDC_LIST, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CSearchResultsList(p); }),
        CControlSpec(IDC_PRINT, ControlKind::Button, QStringLiteral("&Print")),
        CControlSpec(IDC_EXPORT, ControlKind::Button, QStringLiteral("E&xport")),
        CControlSpec(IDC_CLEAR_ALL, ControlKind::Button, QStringLiteral("Clear All")),
    });
    m_list = Item<CListCtrlEX>(IDC_LIST);
    m_list->SetColumns(kListHeader);
    m_list->SetMultiSelect(true);
    m_list->header()->setSectionsClickable(true);
    // The list's own update command takes the same path as the Select button, with the same
    // limits.
    connect(m_list, &CListCtrlEX::commandRequested, this, [this](int id) {
        if (id == CListCtrlEX::kUpdateCommand)
            OnSelect();
    });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    OpenSearchPages().append(this);
}

CSearchEmployee::~CSearchEmployee()
{
    OpenSearchPages().removeAll(this);
}

// Rewrites one listed row from the database. It returns false and leaves the row as it was when
// the employee is gone, cannot be read, or lies outside what the user may see.
bool CSearchEmployee::ShowStoredEmployee(CListCtrlEX* list, int row, long empId)
{
    const CAccessFilter access = Session().AccessFilter();
    CSearchEmployeeSet set;
    // Parameters are matched by position: the employee's id belongs to the first placeholder, and
    // those of the access filter follow because its text is appended after it.
    set.m_params = QVariantList{qlonglong(empId)} + access.params;
    QString sql = QStringLiteral("[Employee] where [Employee].empid = ?");
    if (!access.sql.isEmpty())
        sql += QStringLiteral(" AND ") + access.sql;
    if (!CBaseSet::OpenSet(sql, &set, CRecordset::forwardOnly, CRecordset::readOnly) || set.IsEOF())
        return false;
    list->SetItemString(row, 1, set.m_Surname, ListCellType::String);
    const CSearchWithheld withheld = SignedOnSearchWithheld();
    // The name is joined as in the search itself, so a refreshed row looks the same as a newly
    // searched one; the space stays even when the middle names are withheld.
    list->SetItemString(row, 2, set.m_Firstname + u' ' + (withheld.middleNames ? QString() : set.m_Middle_Names),
                        ListCellType::String);
    list->SetItemString(row, 3, withheld.department ? QString() : set.m_DeptCode, ListCellType::String);
    list->SetItemString(row, 4, withheld.location ? QString() : set.m_LocCode, ListCellType::String);
    return true;
}

// Updates the saved employee's row wherever it is listed, without running a search again. The row
// keeps its place even if the new values would sort elsewhere or no longer meet the criteria.
void CSearchEmployee::EmployeeSaved(long empId)
{
    for (CSearchEmployee* page : std::as_const(OpenSearchPages())) {
        CListCtrlEX* list = page->m_list;
        for (int row = 0; list && row < list->GetItemCount(); ++row)
            if (list->GetItemData(row) == std::uint32_t(empId))
                ShowStoredEmployee(list, row, empId);
    }
}

bool CSearchEmployee::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // A page without a sheet gets the ordinary Select and Close buttons.
    ShowWizardButtons(m_pSheet && m_pSheet->m_bUpdateWizardMode);
    return true;
}

// Swaps the two pairs of buttons. Visibility and enabling are both set, because the Add buttons
// are created hidden and disabled; showing them alone would leave them dead.
void CSearchEmployee::ShowWizardButtons(bool wizard)
{
    for (int id : {IDC_SELECT, IDC_CLOSE}) {
        ShowItem(id, !wizard);
        EnableItem(id, !wizard);
    }
    for (int id : {IDC_ADD, IDC_ADD_ALL}) {
        ShowItem(id, wizard);
        EnableItem(id, wizard);
    }
}

// Close is not touched, so the user can still leave while a long search is reading. This is why
// OnSearch has to expect the page to be gone afterwards.
void CSearchEmployee::EnableButtons(bool enable)
{
    const bool wizard = m_pSheet && m_pSheet->m_bUpdateWizardMode;
    if (wizard) {
        EnableItem(IDC_ADD, enable);
        EnableItem(IDC_ADD_ALL, enable);
    } else {
        EnableItem(IDC_SELECT, enable);
    }
    for (int id : {IDC_SEARCH, IDC_PRINT, IDC_EXPORT, IDC_CLEAR_ALL})
        EnableItem(id, enable);
}

void CSearchEmployee::OnSearch()
{
    // The window's loop turns while a search reads its rows: a search asked for meanwhile (a
    // column's click, a key held back until then) runs once this one has listed its rows, on
    // the criteria and sort as they are then.
    if (m_bSearching) {
        m_bSearchAgain = true;
        return;
    }
    // Taken before the search starts, because the page can be destroyed inside RunSearch; from
    // then on members may be used only if this is still set.
    const QPointer<CSearchEmployee> alive(this);
    CWaitCursor wait;
    EnableButtons(false);
    auto* animation = Item<CAnimateCtrl>(IDC_ANIMATE);
    animation->Play();
    animation->show();
    m_pCriteria->m_pAnimation = animation;
    // Has to be set before RunSearch, since a second request can arrive as soon as that call lets
    // the window's loop turn.
    m_bSearching = true;
    const int rows = m_pCriteria->RunSearch(m_list);
    // Closed while its rows were read: nothing of the window is left to show them.
    if (rows == CSearchSheet::kSearchWindowGone || !alive)
        return;
    // From here on the page is known to exist. The flag is cleared for refused and failed searches
    // too, or no later search could start.
    m_bSearching = false;
    m_pCriteria->m_pAnimation = nullptr;
    // The printed results echo the criteria of the rows listed.
    if (rows >= 0)
        m_kept = m_pCriteria->Criteria();
    animation->StopRewindAndHide();
    EnableButtons(true);
    // The flag is cleared as it is read, so one request leads to one more search and not to an
    // endless series. The new search is queued and starts after this call has ended; returning
    // here also keeps a single hit from opening out of rows about to be replaced.
    if (std::exchange(m_bSearchAgain, false)) {
        QMetaObject::invokeMethod(
            this, [this] { OnSearch(); }, Qt::QueuedConnection);
        return;
    }
    // Queued, so the wait cursor and this call are finished before the employee opens, and the
    // request lapses if the page is destroyed first.
    if (rows == 1) // a single hit opens at once
        QMetaObject::invokeMethod(
            this, [this] { OnSelect(); }, Qt::QueuedConnection);
}

QList<int> CSearchEmployee::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model gives rows in no promised order. Sorted, they are handled from the top
    // of the list down, which also settles which ones fall within OnSelect's limit.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CSearchEmployee::OnSelect()
{
    // In wizard mode nothing opens, which also covers the single hit that OnSearch queues without
    // looking at the mode.
    if (!m_pSheet || m_pSheet->m_bUpdateWizardMode)
        return;
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        AfxMessageBox(kPleaseSelectLine);
        return;
    }
    CWaitCursor wait;
    // At most ten employees open at once: with 14 rows selected, the upper ten open and the other
    // four are passed over.
    for (int i = 0; i < rows.size() && i < 10; ++i) {
        m_pSheet->ChooseEmployee(long(m_list->GetItemData(rows[i])), CEmpSelectSheet::LookupSource::Search);
        // A modal lookup can be over after one choice; going on would hand further employees to a
        // sheet that has already ended.
        if (m_pSheet->m_bModalLookup && m_pSheet->HasEnded())
            break;
    }
}

void CSearchEmployee::OnAdd()
{
    if (!m_pSheet)
        return;
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        AfxMessageBox(kPleaseSelectLine);
        return;
    }
    for (int row : rows) {
        const long empId = long(m_list->GetItemData(row));
        CEmpSet emp;
        // The employee is read again because the row shows the state at the time of the search;
        // the record may since have been deleted or moved out of the user's reach. A refused row
        // gets its message and the loop goes on with the next.
        if (!ReadEmployee(empId, &emp)) {
            AfxMessageBox(kSearchEmployeeGoneMessage.arg(empId));
            continue;
        }
        if (UpdateRestricted(emp)) {
            AfxMessageBox(kSearchUpdateRestrictedMessage.arg(empId));
            continue;
        }
        m_pSheet->m_employeeIds.append(empId);
    }
}

// Takes every listed row, selected or not, by the same two tests as OnAdd. Rows that fail are
// skipped without a message, which could otherwise appear once for each of them.
void CSearchEmployee::OnAddAll()
{
    if (!m_pSheet)
        return;
    CWaitCursor wait;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const long empId = long(m_list->GetItemData(row));
        CEmpSet emp;
        if (ReadEmployee(empId, &emp) && !UpdateRestricted(emp))
            m_pSheet->m_employeeIds.append(empId);
    }
}

void CSearchEmployee::OnClose()
{
    if (!m_pSheet)
        return;
    if (m_pSheet->m_treePage.IsFilling()) {
        // The fill sees it at its next row and closes the window itself.
        TreeFillEvents().closing.SetEvent();
        return;
    }
    // A modal lookup is ended with a result for its caller, while a window that is not modal is
    // closed by a posted request, so this handler can return first.
    if (m_pSheet->m_bModalLookup)
        m_pSheet->EndDialog(IDCANCEL);
    else
        m_pSheet->PostClose();
}

// Printing and exporting are done by the view around this page. The command is queued on that
// view, so it runs after the click has been dealt with and lapses if the view is destroyed first.
// Without a view nothing happens.
void CSearchEmployee::PostViewCommand(int id)
{
    if (CBaseView* view = ViewOf(this))
        QMetaObject::invokeMethod(
            view, [view, id] { view->DoCommand(id); }, Qt::QueuedConnection);
}

void CSearchEmployee::OnPrint()
{
    PostViewCommand(CBaseView::ID_FILE_PRINT_PREVIEW);
}

void CSearchEmployee::OnExport()
{
    PostViewCommand(CBaseView::IDC_EXPORT);
}

void CSearchEmployee::OnClearAll()
{
    // The kept criteria go together with the rows, so a printout cannot echo a search whose
    // results are no longer listed. The sort column and direction are left as they are.
    m_kept = CEmployeeSearchCriteria();
    m_pCriteria->ClearCriteria();
    m_list->DeleteAllItems();
}

void CSearchEmployee::OnColumnClick(int column)
{
    // The new sort is worked out on a copy and from the shared last clicked column, then stored
    // before the search is queued. A click during a running search is therefore not lost: its sort
    // is already set when OnSearch runs again.
    CSearchSort sort{m_pCriteria->m_nSortColumn, m_pCriteria->m_bAscending};
    ClickSearchColumn(&sort, &SearchLastClickedColumn(), column);
    m_pCriteria->m_nSortColumn = sort.sortColumn;
    m_pCriteria->m_bAscending = sort.ascending;
    QMetaObject::invokeMethod(
        this, [this] { OnSearch(); }, Qt::QueuedConnection);
}

void CSearchEmployee::OnFocusCriteria()
{
    // A search without the main page (the Reports To wizard leaves it out) starts at the first
    // field of the page that leads instead: the left-out page's field is hidden, and what was
    // typed there went nowhere.
    if (!m_pCriteria->m_bMainPage) {
        if (CPropertyPage* page = m_pCriteria->GetActivePage(); page && page->IsCreated())
            FocusFirstField(page);
        return;
    }
    // Without controls there is no field to go to, and the focus stays where it is.
    if (!m_pCriteria->m_mainPage.IsCreated())
        return;
    if (QWidget* edit = m_pCriteria->m_mainPage.GetDlgItem(CSearchEmployeeMainPage::IDC_EMPID))
        edit->setFocus();
}

bool CSearchEmployee::OnSetActive()
{
    // Queued, so the field gets the focus after the page has finished becoming active and not
    // before.
    QMetaObject::invokeMethod(
        this, [this] { OnFocusCriteria(); }, Qt::QueuedConnection);
    if (m_pSheet) {
        m_pSheet->m_nCurrentStep = 2;
        if (m_pSheet->m_bUpdateWizardMode)
            UpdateSheetPageCaption(m_pSheet);
    }
    return CPropertyPage::OnSetActive();
}

// Cancelling ends a modal lookup by itself, so only a window that is not modal needs the posted
// close. The base class gives the answer in both cases.
bool CSearchEmployee::OnQueryCancel()
{
    if (m_pSheet && !m_pSheet->m_bModalLookup)
        m_pSheet->PostClose();
    return CPropertyPage::OnQueryCancel();
}

bool CSearchEmployee::OnWizardFinish()
{
    if (m_pSheet)
        m_pSheet->PostClose();
    return CPropertyPage::OnWizardFinish();
}

// Clicks on the page's buttons arrive here, including those keyPressEvent makes for the Enter key.
// A button handled here does not go on to the base class.
bool CSearchEmployee::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return CPropertyPage::OnCommand(id, code);
    switch (id) {
    case IDC_SEARCH:
        OnSearch();
        return true;
    case IDC_SELECT:
        OnSelect();
        return true;
    case IDC_CLOSE:
        OnClose();
        return true;
    case IDC_ADD:
        OnAdd();
        return true;
    case IDC_ADD_ALL:
        OnAddAll();
        return true;
    case IDC_PRINT:
        OnPrint();
        return true;
    case IDC_EXPORT:
        OnExport();
        return true;
    case IDC_CLEAR_ALL:
        OnClearAll();
        return true;
    default:
        return CPropertyPage::OnCommand(id, code);
    }
}

void CSearchEmployee::keyPressEvent(QKeyEvent* event)
{
    // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter, so
    // both are tested.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focus = focusWidget();
        // Enter presses the focused button if it is one of these, and searches otherwise: with the
        // focus on Print it prints, with the focus in the surname field it searches. The Search
        // button needs no entry, because the fallback does the same.
        for (int id : {IDC_SELECT, IDC_CLOSE, IDC_PRINT, IDC_EXPORT, IDC_ADD, IDC_ADD_ALL, IDC_CLEAR_ALL}) {
            if (focus && focus == GetDlgItem(id)) {
                Click(id);
                event->accept();
                return;
            }
        }
        OnSearch();
        event->accept();
        return;
    }
    CPropertyPage::keyPressEvent(event);
}

CBaseView* ViewOf(const QWidget* widget)
{
    // Starts at the parent, so a view passed in is not its own answer, and the nearest one around
    // the widget wins. A null widget, or one with no view above it, gives null.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* view = dynamic_cast<CBaseView*>(w))
            return view;
    }
    return nullptr;
}
