/*
 * Keeps the holiday years of the profiles, [v-holyear], in a list window, and lends its date and
 * layout helpers to other holiday forms. Adding goes through a dialog that validates, checks for
 * overlapping dates and writes the row itself; the list then only inserts a line at the matching
 * place, without reading the table again. Deleting finds the stored row again from the profile and
 * year texts of the selected line, asks whether it is in use, and passes on a guard that repeats
 * the question under locks. The list is kept by profile ascending with the latest year first, and
 * the insert position depends on that order.
 */
#include "HolProfileYearList.h"
#include "framework/CommonTexts.h"

#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "lookups/LookupRules.h"
#include "lookups/TabSets.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>

namespace {

// yyyy-mm-dd... shown as dd/mm/yyyy.
QString DayMonthYear(const QString& text)
{
    // "2024-04-01" becomes "01/04/2024", and anything after the tenth character, such as a time,
    // is dropped. A shorter text, for example an empty one, is returned as it is.
    return text.size() < 10 ? text : text.mid(8, 2) + u'/' + text.mid(5, 2) + u'/' + text.left(4);
}

} // namespace

// True only when the user confirmed a date. A null edit gives false, so callers can pass the
// result of an item lookup directly.
bool PickHolidayDate(QWidget* parent, CMaskEdit* edit)
{
    if (!edit)
        return false;
    CCalendarDlg picker(parent);
    picker.AttachEdit(edit, true);
    return picker.DoModal() == IDOK;
}

// The returned function makes a new masked edit at each call and hands it to the given parent.
CControlSpec::Factory HolidayDateEditFactory()
{
    return [](QWidget* parent) {
        auto* edit = new CMaskEdit(parent);
        edit->SetMask(kDateMask);
        return edit;
    };
}

void PlacePickerBesideEdit(CDialog* dialog, int buttonId, int editId)
{
    PlaceBesideEdit(dialog, dialog->GetDlgItem(buttonId), dialog->GetDlgItem(editId));
}

// Finds the grid that holds the widget as a direct item; one nested inside another cell's widget
// is not found. A null widget gives null, which the callers use as their check for a missing
// control.
QGridLayout* GridHolding(QWidget* form, QWidget* widget)
{
    for (auto* grid : form->findChildren<QGridLayout*>())
        if (widget && grid->indexOf(widget) >= 0)
            return grid;
    return nullptr;
}

// Lines the three controls up in columns 0 to 2 of the option's present row. The row must be read
// before anything is removed, because a removed widget no longer has a position.
void PlaceOptionField(QWidget* form, QWidget* option, QWidget* edit, QWidget* arrows)
{
    auto* grid = GridHolding(form, option);
    if (!grid || !edit || !arrows)
        return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(option), &row, &column, &rows, &columns);
    // The edit and the arrows may sit in other grids than the option, so each is taken out of the
    // one that holds it.
    for (QWidget* w : {option, edit, arrows})
        if (QGridLayout* holder = GridHolding(form, w))
            holder->removeWidget(w);
    grid->addWidget(option, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(arrows, row, 2);
}

// Moves the button to column 2 of the edit's row, taking it out of its former layout first so that
// one layout alone manages it. With a missing control, or an edit outside the form's grids,
// nothing changes.
void PlaceBesideEdit(QWidget* form, QWidget* button, QWidget* edit)
{
    auto* grid = GridHolding(form, edit);
    if (!button || !edit || !grid)
        return;
    const int index = grid->indexOf(edit);
    if (index < 0)
        return;
    for (auto* row : form->findChildren<QHBoxLayout*>())
        row->removeWidget(button);
    grid->removeWidget(button);
    int r = 0, c = 0, rs = 0, cs = 0;
    // The index is looked up afresh, because removing the button from the same grid can shift the
    // positions of the items after it.
    grid->getItemPosition(grid->indexOf(edit), &r, &c, &rs, &cs);
    grid->addWidget(button, r, 2);
}

CControlSpec::Factory HolidayPickerButtonFactory()
{
    return [](QWidget* parent) {
        const QString caption = QStringLiteral("...");
        auto* button = new QPushButton(caption, parent);
        // The fixed width is the caption's own width plus 24 pixels, so it follows the font in
        // use.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(caption) + 24);
        return button;
    };
}

// Puts the edit and the control into a new cell widget that takes over the edit's place and span
// in the grid. The stretch of 1 lets the edit take the spare width while the control keeps its
// size. Afterwards the grid holds the cell and not the edit, so GridHolding no longer finds the
// edit and a second call for it does nothing.
void AttachToEdit(QWidget* form, QWidget* edit, QWidget* control)
{
    QGridLayout* grid = GridHolding(form, edit);
    if (!grid || !control)
        return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(edit), &row, &column, &rows, &columns);
    grid->removeWidget(edit);
    grid->removeWidget(control);
    auto* cell = new QWidget(edit->parentWidget());
    auto* box = new QHBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(edit, 1);
    box->addWidget(control);
    grid->addWidget(cell, row, column, rows, columns);
}

bool ProfileYearNameExists(const QString& profile, const QString& yearNo)
{
    CHolProfileYearSet set;
    set.m_params = {profile, yearNo};
    return CBaseSet::OpenSet(QStringLiteral("[v-holyear] where [v-holyear].Profile = ? and [v-holyear].YearNo = ?"), &set,
                             CRecordset::snapshot, CRecordset::readOnly)
        && !set.IsEOF();
}

// Two ranges overlap when the stored start lies inside the new range, or the stored year contains
// the new start; both ends count. With 2024-04-01 to 2025-03-31 stored, a new year from 2025-03-01
// is taken by the second test, while one from 2025-04-01 is free.
bool ProfileYearRangeTaken(const QString& profile, const QString& start, const QString& end)
{
    const QString s = DbDate::ToStored(start.left(10));
    const QString e = DbDate::ToStored(end.left(10));
    CHolProfileYearSet set;
    set.m_params = {profile, s, e, s, s};
    return CBaseSet::OpenSet(
               QStringLiteral("[v-holyear] where [v-holyear].Profile = ? and (([v-holyear].startdate >= ? and "
                              "[v-holyear].startdate <= ?) OR ([v-holyear].startdate <= ? and [v-holyear].enddate >= ?))"),
               &set, CRecordset::snapshot, CRecordset::readOnly)
        && !set.IsEOF();
}

// Moves the profile's latest year on by one: 01/04/2024 to 31/03/2025 proposes 01/04/2025 to
// 31/03/2026. A profile without years gets a year from today, so 10/06/2024 runs to 09/06/2025.
std::pair<QDate, QDate> ProposedProfileYearDates(const QString& profile, const QDate& today)
{
    CHolProfileYearSet set;
    set.m_params = {profile};
    if (CBaseSet::OpenSet(QStringLiteral("[v-holyear] where [v-holyear].Profile = ? order by [v-holyear].StartDate desc"), &set,
                          CRecordset::snapshot, CRecordset::readOnly)
        && !set.IsEOF())
        return {HolidayDate(set.m_StartDate).addYears(1), HolidayDate(set.m_EndDate).addYears(1)};
    return {today, today.addYears(1).addDays(-1)};
}

namespace {

// Whether a stored row names the profile's year: an employee's year, a holiday booked in it.
bool ProfileYearNamed(CDatabase& db, const QString& profile, const QString& yearNo)
{
    // Both queries take their placeholders in this order, profile and then year.
    const QVariantList key{profile, yearNo};
    return db.HasRow(QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [Profile] = ? AND [YearNo] = ?"), key)
        || db.HasRow(QStringLiteral("SELECT [empid] FROM [e-hols] WHERE [Profile] = ? AND [YearNo] = ?"), key);
}

} // namespace

bool IsProfileYearInUse(const QString& profile, const QString& yearNo)
{
    try {
        return ProfileYearNamed(*CAppDatabase::Get(false), profile, yearNo);
    } catch (const CDBException& e) {
        // Asked before the question: the delete's own transaction checks again.
        AfxMessageBox(e.m_strError, MB_OK);
        // An unanswered question counts as in use, so the delete does not go ahead.
        return true;
    }
}

// The check returns the text of the refusal, or an empty text to let the delete go on. The names
// are captured by value because the guard is used after this function has returned.
CRecordGuard ProfileYearDeleteGuard(const QString& profile, const QString& yearNo)
{
    CRecordGuard guard;
    guard.Check([profile, yearNo](CDatabase& db) {
        const QVariantList key{profile, yearNo};
        // The employees' rows before the list's own (an owner's rows come before a shared list),
        // in ascending order, then the year: a save in progress that gives an employee the year
        // holds it and is waited for, and its row is then read below. SQLite's one writer holds
        // the whole file from the first write.
        if (db.Dialect().Backend() == SqlBackend::PostgreSQL) {
            // The rows read here are not looked at; the two queries are run for their row locks.
            QSqlQuery rows = db.Prepare(QStringLiteral(
                "SELECT [empid] FROM [e-holyear] WHERE [Profile] = ? AND [YearNo] = ? ORDER BY [empid] FOR UPDATE"));
            db.Exec(rows, key);
            rows.finish();
            QSqlQuery year =
                db.Prepare(QStringLiteral("SELECT [YearNo] FROM [v-holyear] WHERE [Profile] = ? AND [YearNo] = ? FOR UPDATE"));
            db.Exec(year, key);
            year.finish();
        } else {
            // Setting the column to itself changes no data, but as a write it makes SQLite take
            // its write lock.
            db.ExecuteSQL(QStringLiteral("UPDATE [v-holyear] SET [Profile] = [Profile] WHERE [Profile] = ? AND [YearNo] = ?"),
                          key);
        }
        // Asked only once the locks are held, so a year given to an employee by a save that was
        // waited for is seen.
        return ProfileYearNamed(db, profile, yearNo) ? kHolidayYearInUseMessage : QString();
    });
    return guard;
}

// Expects rows in the list's order, profile ascending and year name descending, and returns the
// first row that belongs after the new one. With A 2024, A 2023 and B 2024 listed, A 2025 goes to
// row 0, A 2022 to row 2, and B 2023 to row 3, the end. Year names are compared as text.
int ProfileYearInsertRow(const QStringList& profiles, const QStringList& years, const QString& profile, const QString& yearNo)
{
    for (int row = 0; row < profiles.size(); ++row) {
        if (profiles[row] > profile || (profiles[row] == profile && years.value(row) < yearNo))
            return row;
    }
    return static_cast<int>(profiles.size());
}

// ---- the details dialog ----------------------------------------------------------------

CHolYearDetailsDlg::CHolYearDetailsDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("Enter Details"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Profile:")},
        {IDC_PROFILE,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // The factory runs while the controls are built, and the pointer it keeps is what the
             // other methods use to reach the combo.
             m_pProfile = new CLookupCombo(p);
             return m_pProfile;
         }},
        {-1, ControlKind::Static, QStringLiteral("&Year:")},
        {IDC_YEAR, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, QStringLiteral("S&tart Date:")},
        {IDC_START, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_START_PICK, ControlKind::Button, QStringLiteral("...")},
        {-1, ControlKind::Static, QStringLiteral("&End Date:")},
        {IDC_END, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_END_PICK, ControlKind::Button, QStringLiteral("...")},
        {IDOK, ControlKind::DefButton, QStringLiteral("&Save")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("&Cancel")},
    });
    PlacePickerBesideEdit(this, IDC_START_PICK, IDC_START);
    PlacePickerBesideEdit(this, IDC_END_PICK, IDC_END);
}

bool CHolYearDetailsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTabSet profiles;
    profiles.m_strTable = QStringLiteral("[vHolYearProfiles]");
    m_pProfile->FillFromQuery(&profiles, &profiles.m_keyfield, 0, QStringLiteral("[vHolYearProfiles]"), false, true);
    m_pProfile->model()->sort(0);
    // An empty combo gets no selection, which the exchange later refuses with its own message.
    m_pProfile->setCurrentIndex(m_pProfile->count() > 0 ? 0 : -1);
    // The proposal reads the combo's current text, so it must follow the selection.
    ProposeDates();
    return true;
}

// Writes straight to the controls, replacing dates already typed; the members receive them at the
// next saving exchange.
void CHolYearDetailsDlg::ProposeDates()
{
    const auto [start, end] = ProposedProfileYearDates(m_pProfile->currentText(), QDate::currentDate());
    SetDlgItemText(IDC_START, start.toString(QStringLiteral("dd/MM/yyyy")));
    SetDlgItemText(IDC_END, end.toString(QStringLiteral("dd/MM/yyyy")));
}

void CHolYearDetailsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_YEAR, m_strYear);
    DDV_MaxChars(pDX, m_strYear, 50);
    DDX_CodeCombo(pDX, IDC_PROFILE, 0, m_strProfile);
    // The database is asked about the name only when saving, after the profile and the year have
    // been checked for being present.
    if (pDX->m_bSaveAndValidate) {
        if (m_pProfile->currentIndex() < 0 || m_strProfile.isEmpty()) {
            pDX->PrepareCtrl(IDC_PROFILE);
            AfxMessageBox(kNoHolidayProfileMessage, MB_OK);
            pDX->Fail();
        }
        DDV_Required(pDX, IDC_YEAR, kHolidayYearRequiredMessage);
        DDV_NoCharacters(pDX, IDC_YEAR, m_strYear, IDS_INVALID_CHARACTERS_SET);
        if (ProfileYearNameExists(m_strProfile, m_strYear)) {
            pDX->PrepareEditCtrl(IDC_YEAR);
            AfxMessageBox(kHolidayYearNameTakenMessage, MB_OK);
            pDX->Fail();
        }
    }
    DDX_Date(pDX, IDC_START, m_strStartDate, kInvalidDateMessage, true, true);
    DDX_Date(pDX, IDC_END, m_strEndDate, kInvalidDateMessage, true, true);
    DDV_DateRange(pDX, IDC_START, IDC_END, kInvalidDateRangeMessage);
}

// The dialog closes with IDOK only after the commit, so a caller that gets IDOK can rely on the
// row being stored. Each refusal before that leaves the dialog open with its entries.
void CHolYearDetailsDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    if (ProfileYearRangeTaken(m_strProfile, m_strStartDate, m_strEndDate)) {
        AfxMessageBox(kHolidayYearRangeTakenMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CHolProfileYearSet set;
    // The condition matches no row, because the set is opened only to add one.
    if (!CBaseSet::OpenSet(QStringLiteral("[v-holyear] where 1 = 0"), &set, CRecordset::dynaset, CRecordset::none))
        return;
    CTransaction transaction(*set.m_pDatabase);
    try {
        // A transaction that cannot start is thrown as well, so it takes the same way out as a
        // failed write.
        transaction.Started().ThrowIfFailed();
        // AddNew prepares the new record, so the fields are assigned after it and before Update
        // writes them.
        set.AddNew();
        set.m_Profile = m_strProfile;
        set.m_YearNo = m_strYear;
        set.m_StartDate = m_strStartDate;
        set.m_EndDate = m_strEndDate;
        set.Update();
        transaction.Commit().ThrowIfFailed();
    } catch (const CDBException&) {
        set.CancelUpdate();
        transaction.Rollback();
        AfxMessageBox(QStringLiteral("Record already exists."), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

bool CHolYearDetailsDlg::OnCommand(int id, int code)
{
    if (id == IDC_PROFILE && code == CBN_SELCHANGE) {
        ProposeDates();
        return true;
    }
    if ((id == IDC_START_PICK || id == IDC_END_PICK) && code == BN_CLICKED) {
        PickHolidayDate(this, Item<CMaskEdit>(id == IDC_START_PICK ? IDC_START : IDC_END));
        return true;
    }
    return CDialog::OnCommand(id, code);
}

// ---- the list window -------------------------------------------------------------------

CHolProfileYearList::CHolProfileYearList(QWidget* parent) : CBaseList(parent)
{
    m_pList = AddListControls(IDC_YEAR_LIST);
    setWindowTitle(kHolidayYearsTitle);
}

// The set is created at the first call and then reused; the list keeps ownership, so callers must
// not delete the pointer.
CHolProfileYearSet* CHolProfileYearList::OnGetRecordset()
{
    if (!m_pSet) {
        m_pSet = std::make_unique<CHolProfileYearSet>();
        CBaseSet::OpenSet(QString(), m_pSet.get(), CRecordset::dynaset, CRecordset::none);
    }
    return m_pSet.get();
}

// Reads through a set of its own, so the record held by m_pSet for a delete is not disturbed. The
// sorting here is the order that ProfileYearInsertRow relies on.
int CHolProfileYearList::FillList()
{
    m_pList->DeleteAllItems();
    CHolProfileYearSet years;
    FillListFromSet(QStringLiteral("[v-holyear] order by [v-holyear].Profile, [v-holyear].startdate desc"), &years, m_pList);
    UpdateButtons(m_pList);
    return m_pList->GetItemCount();
}

void CHolProfileYearList::OnInitialUpdate()
{
    CWaitCursor wait;
    // The update button is hidden because this window only adds and deletes years.
    ShowItem(IDC_UPDATE, false);
    setWindowTitle(kHolidayYearsTitle);
    CBaseList::OnInitialUpdate();
    // The columns must exist before FillList writes texts into them.
    m_pList->SetColumns(QStringLiteral("Profile Name,Year  ,Start Date,End Date,"));
    FillList();
    m_pList->SelectItem(0);
}

// The set must be a CHolProfileYearSet, as the cast is not checked. Columns 0 and 1 have to hold
// the stored texts unchanged, because GetSelectedRecord reads them back as the key; the dates are
// for display only.
void CHolProfileYearList::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    Q_UNUSED(mode);
    auto* years = static_cast<CHolProfileYearSet*>(set);
    m_pList->SetItemString(row, 0, years->m_Profile, ListCellType::String);
    m_pList->SetItemString(row, 1, years->m_YearNo, ListCellType::String);
    m_pList->SetItemString(row, 2, DayMonthYear(years->m_StartDate), ListCellType::String);
    m_pList->SetItemString(row, 3, DayMonthYear(years->m_EndDate), ListCellType::String);
}

// A true result means that the set was opened, not that the row still exists, so the caller has to
// test IsEOF as well. With nothing selected the user is asked to choose a line, unless the list is
// empty.
bool CHolProfileYearList::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = m_pList->GetSelectedItem();
    if (*pRow < 0) {
        if (m_pList->GetItemCount() > 0)
            AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    // The set is reused between calls and may still be open on the line chosen before.
    if (set->IsOpen())
        set->Close();
    // The year comes first here, matching the placeholders below and not the order of the columns.
    set->m_params = {m_pList->GetItemText(*pRow, 1), m_pList->GetItemText(*pRow, 0)};
    return CBaseSet::OpenSet(QStringLiteral("[v-holyear] where [v-holyear].YearNo = ? and [v-holyear].Profile = ?"), set,
                             CRecordset::dynaset, CRecordset::none);
}

// The dialog has already stored the year, so only the list is brought up to date, and the new line
// is selected.
void CHolProfileYearList::OnAdd()
{
    CHolYearDetailsDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    QStringList profiles, years;
    for (int r = 0; r < m_pList->GetItemCount(); ++r) {
        profiles << m_pList->GetItemText(r, 0);
        years << m_pList->GetItemText(r, 1);
    }
    const int row = ProfileYearInsertRow(profiles, years, dialog.m_strProfile, dialog.m_strYear);
    m_pList->SetItemString(row, 0, dialog.m_strProfile, ListCellType::String);
    m_pList->SetItemString(row, 1, dialog.m_strYear, ListCellType::String);
    m_pList->SetItemString(row, 2, DayMonthYear(dialog.m_strStartDate), ListCellType::String);
    m_pList->SetItemString(row, 3, DayMonthYear(dialog.m_strEndDate), ListCellType::String);
    UpdateButtons(m_pList);
    m_pList->SelectItem(row);
}

void CHolProfileYearList::OnDelete()
{
    CHolProfileYearSet* set = OnGetRecordset();
    int row = -1;
    if (!set || !GetSelectedRecord(set, &row) || set->IsEOF())
        return;
    // This early check spares the user the question for a year that is in use. The guard passed on
    // below repeats it, since an employee may be given the year while the question is open.
    if (IsProfileYearInUse(set->m_Profile, set->m_YearNo)) {
        AfxMessageBox(kHolidayYearInUseMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    DeleteRecord(set, m_pList, kDeleteHolidayYearQuestion, ProfileYearDeleteGuard(set->m_Profile, set->m_YearNo));
}
