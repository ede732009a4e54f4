/*
 * Edits the actions attached to a standard course, at course level and at delegate level, through
 * one page class that the level parameterises. A page loads its rows into a change list, and
 * adding, updating or deleting alters that list and the screen but not the database. Saving the
 * sheet replays the queued changes in order on the record set's connection. List row i and
 * in-memory row i must stay the same action, so each edit touches both. Days are signed in memory
 * and in the table, negative before the course, while the user sees a plain number and a side.
 */
#include "StandardActions.h"

#include "StandardActionSets.h"
#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/IdKeys.h"
#include "framework/ListCtrlEX.h"
#include "lookups/SpinEdit.h"
#include "platform/db/DbException.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QSqlQuery>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// What differs between the two levels: the table, its key and action columns, the code
// table the actions come from, and the texts a user sees.
struct StandardActionLevelTexts {
    QString pageTitle;
    // Table and column names carry their own brackets because they are pasted into the SQL text as
    // they stand; values are bound as parameters instead.
    QString table;
    QString key;
    QString actionColumn;
    QString actionsSQL;
    QString duplicateQuestion;
    QString pickTitle;
};

// Both sets of texts are built on first use and live until the program ends, so callers may keep
// the reference. A level other than Course gets the delegate texts.
const StandardActionLevelTexts& StandardActionTexts(EStandardActionLevel level)
{
    static const StandardActionLevelTexts course{
        u"Course Level Actions"_s,
        u"[StandardCourse_CourseAction]"_s,
        u"[StandardCourseActionID]"_s,
        u"[CourseAction]"_s,
        u"SELECT [CourseAction] FROM [ValidCourseAction] WHERE [ValidCourseAction].InUse = TRUE"_s,
        u"This Course Level Action has already been added. Do you wish to continue?"_s,
        u"Standard Course Actions"_s,
    };
    static const StandardActionLevelTexts delegate{
        u"Delegate Level Actions"_s,
        u"[StandardCourse_DelegateAction]"_s,
        u"[StandardDelegateActionID]"_s,
        u"[DelegateAction]"_s,
        u"SELECT [DelegateAction] FROM [ValidDelegateAction] WHERE [ValidDelegateAction].InUse = TRUE"_s,
        u"This Delegate Level Action has already been added. Do you wish to continue?"_s,
        u"Standard Delegate Actions"_s,
    };
    return level == EStandardActionLevel::Course ? course : delegate;
}

// The Update and Delete of the action pages say it without a full stop.
const QString kStandardActionSelectLine = u"Please select a line"_s;

} // namespace

// ---- the changes in memory --------------------------------------------------------------

void CStandardActionChanges::Load(std::vector<CStandardCourseAction> rows)
{
    // Replaces the rows and forgets queued changes. Temporary ids can restart at -1 because no
    // earlier unsaved row is left to clash with them.
    m_rows = std::move(rows);
    m_pending.clear();
    m_nNextTempId = -1;
}

// Gives the new row a negative id, -1 for the first and -2 for the next, so it can be told from
// stored rows and found again in the queue. The result is the row's index, at the end.
int CStandardActionChanges::Add(const QString& courseCode, const QString& action, int days)
{
    CStandardCourseAction row;
    row.m_nActionID = m_nNextTempId--;
    row.m_strCourseCode = courseCode;
    row.m_strAction = action;
    row.m_nDays = days;
    m_rows.push_back(row);
    m_pending.push_back({u"ADD"_s, row});
    return static_cast<int>(m_rows.size()) - 1;
}

// Changes the days in place; at() throws for an index outside the rows. A stored row queues a
// further UPDATE each time, and since the queue is replayed in order the last value wins.
void CStandardActionChanges::Update(int index, int days)
{
    CStandardCourseAction& row = m_rows.at(static_cast<size_t>(index));
    row.m_nDays = days;
    if (row.m_nActionID >= 0) {
        m_pending.push_back({u"UPDATE"_s, row});
        return;
    }
    // A row not yet stored is written once, with its final values.
    for (CStandardActionChange& change : m_pending)
        if (change.m_strOperation == u"ADD" && change.m_row.m_nActionID == row.m_nActionID)
            change.m_row = row;
}

// Expects the index of an existing row; there is no range check here.
void CStandardActionChanges::Remove(int index)
{
    const auto at = m_rows.begin() + index;
    // Copied, not referenced, because the erase below would leave a reference pointing at another
    // row or past the end.
    const CStandardCourseAction row = *at;
    m_rows.erase(at);
    if (row.m_nActionID >= 0) {
        // Updates queued earlier for this row stay in the queue and run before the delete.
        m_pending.push_back({u"DELETE"_s, row});
        return;
    }
    // A row not yet stored leaves nothing behind.
    std::erase_if(m_pending, [&row](const CStandardActionChange& change) {
        return change.m_strOperation == u"ADD" && change.m_row.m_nActionID == row.m_nActionID;
    });
}

// Drops the sign, which StandardActionSide shows in words: -14 appears as 14 and Before.
int StandardActionShownDays(int days)
{
    return std::abs(days);
}

// Zero counts as Before, the same choice the pick dialog makes when it sets its radio buttons.
QString StandardActionSide(int days)
{
    return days <= 0 ? u"Before"_s : u"After"_s;
}

// ---- reading and writing ----------------------------------------------------------------

namespace {

// Runs one query for either table: Set supplies the column mapping and read is called for each
// row. Ordering by key gives the rows a stable order. False means the set could not be opened; a
// course without actions still gives true.
template <typename Set, typename Read>
bool ReadStandardActions(const QString& table, const QString& key, const QString& courseCode, Read read)
{
    Set set;
    // Bound to the question mark in the filter, so it has to be set before the set is opened.
    set.m_params = {courseCode};
    if (!CBaseSet::OpenSet(u"%1 WHERE [CourseCode] = ? ORDER BY %2"_s.arg(table, key), &set, CRecordset::snapshot,
                           CRecordset::readOnly))
        return false;
    for (; !set.IsEOF(); set.MoveNext())
        read(set);
    return true;
}

} // namespace

// Empties the output first, so nothing from an earlier load survives a failure.
bool LoadStandardActions(EStandardActionLevel level, const QString& courseCode, std::vector<CStandardCourseAction>* rows)
{
    rows->clear();
    const StandardActionLevelTexts& texts = StandardActionTexts(level);
    // The two sets name their key and action members differently, so each level needs its own
    // copying step. The event type that was read is not passed on; the row's last field stays
    // empty.
    if (level == EStandardActionLevel::Course)
        return ReadStandardActions<CStandardActionCourseSet>(
            texts.table, texts.key, courseCode, [rows](const CStandardActionCourseSet& set) {
                rows->push_back(
                    {int(set.m_StandardCourseActionID), set.m_CourseCode, set.m_CourseAction, int(set.m_Days), QString()});
            });
    return ReadStandardActions<CStandardActionDelegateSet>(
        texts.table, texts.key, courseCode, [rows](const CStandardActionDelegateSet& set) {
            rows->push_back(
                {int(set.m_StandardDelegateActionID), set.m_CourseCode, set.m_DelegateAction, int(set.m_Days), QString()});
        });
}

// Replays the queue oldest first, since a later change may rest on an earlier one. It starts no
// transaction and lets database exceptions reach the caller, who must undo a half-written queue.
void WriteStandardActionChanges(CDatabase& db, EStandardActionLevel level, const std::vector<CStandardActionChange>& pending)
{
    const StandardActionLevelTexts& texts = StandardActionTexts(level);
    for (const CStandardActionChange& change : pending) {
        const CStandardCourseAction& row = change.m_row;
        // The temporary negative id is not stored; the row gets the next key of its own table,
        // fetched just before the insert.
        if (change.m_strOperation == u"ADD") {
            // The event type keeps the column's default.
            const qlonglong id = IdKeyOf(texts.table, texts.key).Next(db);
            db.ExecuteSQL(u"INSERT INTO %1 (%2, [CourseCode], %3, [Days]) VALUES (?, ?, ?, ?)"_s.arg(texts.table, texts.key,
                                                                                                     texts.actionColumn),
                          {id, row.m_strCourseCode, row.m_strAction, row.m_nDays});
        } else if (change.m_strOperation == u"UPDATE") {
            // The course is named too: an id given meanwhile to another course's action is
            // not this row.
            db.ExecuteSQL(u"UPDATE %1 SET %3 = ?, [Days] = ? WHERE %2 = ? AND [CourseCode] = ?"_s.arg(texts.table, texts.key,
                                                                                                      texts.actionColumn),
                          {row.m_strAction, row.m_nDays, row.m_nActionID, row.m_strCourseCode});
        } else if (change.m_strOperation == u"DELETE") {
            // Matches on the course as well as the id, for the same reason as the update.
            db.ExecuteSQL(u"DELETE FROM %1 WHERE %2 = ? AND [CourseCode] = ?"_s.arg(texts.table, texts.key),
                          {row.m_nActionID, row.m_strCourseCode});
        }
    }
}

// ---- the pages --------------------------------------------------------------------------

CStandardActionPage::CStandardActionPage(EStandardActionLevel level, const QString& title, QWidget* parent)
    : CMaintPage(title, parent), m_level(level)
{
    AddControls({
        {IDC_ACTION_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // Kept because the lines after AddControls set the columns and connect the signal
             // through this pointer.
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_ADD_ACTION, ControlKind::Button, u"&Add..."_s},
        {IDC_EDIT_ACTION, ControlKind::Button, u"&Update..."_s},
        {IDC_DELETE_ACTION, ControlKind::Button, u"&Delete"_s},
    });
    // WriteRow fills these three columns by position, so a change of order here must be made there
    // too.
    m_pList->SetColumns(u"Action             ,#R#Days  ,Added   ,"_s);
    // Commands raised by the list itself are passed on as button clicks, so they take the same
    // path through OnCommand as the buttons.
    connect(m_pList, &CListCtrlEX::commandRequested, this, [this](int id) { OnCommand(id, BN_CLICKED); });
}

CStandardCourseActionPage::CStandardCourseActionPage(QWidget* parent)
    : CStandardActionPage(EStandardActionLevel::Course, StandardActionTexts(EStandardActionLevel::Course).pageTitle, parent)
{
}

CStandardDelegateActionPage::CStandardDelegateActionPage(QWidget* parent)
    : CStandardActionPage(EStandardActionLevel::Delegate, StandardActionTexts(EStandardActionLevel::Delegate).pageTitle, parent)
{
}

// Shows what is held in memory at this moment, which may be nothing; TransferRecord fills the list
// again once it has read the database.
bool CStandardActionPage::OnInitDialog()
{
    const bool result = CMaintPage::OnInitDialog();
    FillList();
    return result;
}

// When inserting, writing column 0 creates the row, so it must come before the other two columns.
// For an existing row the special column value makes the list overwrite the text instead.
void CStandardActionPage::WriteRow(int row, const CStandardCourseAction& action, bool insert)
{
    m_pList->SetItemString(row, insert ? 0 : CListCtrlEX::kFirstColumnOfExistingRow, action.m_strAction, ListCellType::String);
    m_pList->SetItemNumber(row, 1, StandardActionShownDays(action.m_nDays), ListCellType::Number);
    m_pList->SetItemString(row, 2, StandardActionSide(action.m_nDays), ListCellType::String);
}

// Rebuilds the list in the order of the rows in memory, which is what lets a selected list row
// serve as an index into them.
void CStandardActionPage::FillList()
{
    m_pList->DeleteAllItems();
    const std::vector<CStandardCourseAction>& rows = m_changes.Rows();
    for (size_t i = 0; i < rows.size(); ++i)
        WriteRow(static_cast<int>(i), rows[i], true);
    m_pList->SelectItem(0);
    UpdateButtons();
}

// Looks at the number of rows, not at the selection, so the update and delete handlers still check
// that a row is selected.
void CStandardActionPage::UpdateButtons()
{
    const bool rows = m_pList->GetItemCount() > 0;
    EnableItem(IDC_EDIT_ACTION, rows);
    EnableItem(IDC_DELETE_ACTION, rows);
}

// Loads when bSave is false and writes the queue when it is true. The result tells the caller
// whether that step succeeded.
bool CStandardActionPage::TransferRecord(bool bSave, CRecordset* set)
{
    if (!bSave) {
        std::vector<CStandardCourseAction> rows;
        // Without a sheet there is no course code to read by, which counts as a failed load. Any
        // failure leaves the page empty, with no queued changes.
        const bool loaded = m_pSheet && LoadStandardActions(m_level, m_pSheet->m_strCourseCode, &rows);
        m_changes.Load(loaded ? std::move(rows) : std::vector<CStandardCourseAction>());
        FillList();
        return loaded;
    }
    if (!UpdateData(true))
        return false;
    // The record's own connection comes first so that these writes belong to the transaction the
    // sheet has open there; the application's connection is the fallback.
    CDatabase* db = set && set->m_pDatabase ? set->m_pDatabase : CAppDatabase::Get(false);
    try {
        WriteStandardActionChanges(*db, m_level, m_changes.Pending());
    } catch (const CDBException& e) {
        // The sheet's transaction undoes what was written before; the changes stay pending.
        qCWarning(lcTraining).noquote() << "Writing standard actions failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CStandardActionPage::OnAddAction()
{
    CStandardActionPickDlg pick(m_level);
    pick.m_strCourseCode = m_pSheet ? m_pSheet->m_strCourseCode : QString();
    pick.m_strDescription = m_pSheet ? m_pSheet->m_strDescription : QString();
    if (pick.DoModal() != IDOK)
        return;
    // Compares with the action texts on screen, which include rows not yet saved. The first match
    // asks the question once; a yes allows the duplicate, anything else drops the new action.
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        if (m_pList->GetItemText(row, 0) == pick.m_strAction) {
            if (AfxMessageBox(StandardActionTexts(m_level).duplicateQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            break;
        }
    }
    // Add appends, so its index equals the current list count and the new list row lands at the
    // matching place.
    const int index = m_changes.Add(pick.m_strCourseCode, pick.m_strAction, pick.m_nDays);
    WriteRow(index, m_changes.Rows()[static_cast<size_t>(index)], true);
    // The first row added to an empty list has to enable Update and Delete.
    UpdateButtons();
}

void CStandardActionPage::OnEditAction()
{
    const int row = m_pList->GetSelectedItem();
    if (row < 0) {
        AfxMessageBox(kStandardActionSelectLine, MB_OK);
        return;
    }
    const CStandardCourseAction& action = m_changes.Rows()[static_cast<size_t>(row)];
    CStandardActionPickDlg pick(m_level);
    // Only the days can be changed on an existing row, in keeping with Update, which takes no
    // action text.
    pick.m_bActionChangeable = false;
    pick.m_strCourseCode = m_pSheet ? m_pSheet->m_strCourseCode : QString();
    pick.m_strDescription = m_pSheet ? m_pSheet->m_strDescription : QString();
    pick.m_strAction = action.m_strAction;
    pick.m_nDays = action.m_nDays;
    if (pick.DoModal() != IDOK)
        return;
    m_changes.Update(row, pick.m_nDays);
    WriteRow(row, m_changes.Rows()[static_cast<size_t>(row)], false);
}

// Asks no confirmation, as the row is only taken out of memory here; the table is unchanged until
// the sheet is saved.
void CStandardActionPage::OnDeleteAction()
{
    const int row = m_pList->GetSelectedItem();
    if (row < 0) {
        AfxMessageBox(kStandardActionSelectLine, MB_OK);
        return;
    }
    // The same index is removed from memory and from the list, so the rows below shift up together
    // in both.
    m_changes.Remove(row);
    m_pList->DeleteItem(row);
    // Moves to the row above: deleting row 3 selects row 2, and deleting row 0 selects the row
    // that took its place.
    m_pList->SelectItem(row > 0 ? row - 1 : 0);
    UpdateButtons();
}

bool CStandardActionPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_ADD_ACTION:
            OnAddAction();
            return true;
        case IDC_EDIT_ACTION:
            OnEditAction();
            return true;
        case IDC_DELETE_ACTION:
            OnDeleteAction();
            return true;
        default:
            break;
        }
    }
    return CMaintPage::OnCommand(id, code);
}

// ---- the sheet --------------------------------------------------------------------------

CStandardActionMaintSheet::CStandardActionMaintSheet(QWidget* parent) : CMaintSheet(u"Standard Action Maintenance"_s, parent)
{
    m_mode = ERecordMode::Update;
    AddPage(&m_CoursePage);
    AddPage(&m_DelegatePage);
    // The pages read the course code and description through this pointer when they load and when
    // they open the pick dialog.
    m_CoursePage.m_pSheet = this;
    m_DelegatePage.m_pSheet = this;
}

// The code and description are set before DoModal because the pages read them from the sheet. The
// sheet only borrows the course set, which the caller keeps alive meanwhile. True means the sheet
// was closed with OK.
bool CStandardActionMaintSheet::Run(CStandardCourseSet& course, QWidget* parent)
{
    CStandardActionMaintSheet sheet(parent);
    sheet.m_strCourseCode = course.m_CourseCode;
    sheet.m_strDescription = course.m_Description;
    sheet.m_mode = ERecordMode::Update;
    sheet.m_pSet = &course;
    return sheet.DoModal() == IDOK;
}

// Asks only when either page has queued changes; any answer but Yes keeps the sheet open with
// those changes intact.
void CStandardActionMaintSheet::OnCancel()
{
    if ((m_CoursePage.HasPendingChanges() || m_DelegatePage.HasPendingChanges())
        && AfxMessageBox(u"Do you wish to cancel?"_s, MB_YESNO) != IDYES)
        return;
    CMaintSheet::OnCancel();
}

// ---- the pick dialog --------------------------------------------------------------------

CStandardActionPickDlg::CStandardActionPickDlg(EStandardActionLevel level, QWidget* parent) : CDialog(parent), m_level(level)
{
    // The days box takes 0 to 365 and no sign; the two radio buttons carry the direction.
    setWindowTitle(StandardActionTexts(level).pickTitle);
    AddControls({
        {-1, ControlKind::Static, u"&Course Code:"_s},
        {IDC_COURSE_CODE, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, u"&Description:"_s},
        {IDC_DESCRIPTION, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, u"&Action:"_s},
        {IDC_ACTION, ControlKind::ComboList, QString(), ControlOptions{.sort = true}},
        {-1, ControlKind::Static, u"&To Be Added:"_s},
        {IDC_DAYS, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CSpinEdit(0, 365, p); }},
        // The number is of days, on the side of the course chosen under it.
        {-1, ControlKind::Group, u"Day(s)"_s},
        {IDC_BEFORE, ControlKind::Radio, u"&Before Course"_s, ControlOptions{.group = true}},
        {IDC_AFTER, ControlKind::Radio, u"A&fter Course"_s},
        {IDOK, ControlKind::DefButton, u"OK"_s},
        {IDCANCEL, ControlKind::Button, u"Cancel"_s},
    });
}

// Fills the action list before choosing from it, and sets the OK button last because that depends
// on the final count.
bool CStandardActionPickDlg::OnInitDialog()
{
    const bool result = CDialog::OnInitDialog();
    SetDlgItemText(IDC_COURSE_CODE, m_strCourseCode);
    SetDlgItemText(IDC_DESCRIPTION, m_strDescription);
    auto* actions = Item<QComboBox>(IDC_ACTION);
    // A failed read is shown but does not close the dialog; when editing, the row's own action is
    // still added below.
    try {
        CDatabase* db = CAppDatabase::Get(false);
        QSqlQuery q = db->Prepare(StandardActionTexts(m_level).actionsSQL);
        db->Exec(q);
        while (q.next())
            actions->addItem(q.value(0).toString());
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Reading the actions in use failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
    }
    // An action no longer in use is still shown as the row's own.
    if (!m_strAction.isEmpty() && actions->findText(m_strAction, Qt::MatchExactly) < 0)
        actions->addItem(m_strAction);
    // Selects the given action, otherwise the first in the list, or nothing when the list is
    // empty.
    const int given = m_strAction.isEmpty() ? -1 : actions->findText(m_strAction, Qt::MatchExactly);
    actions->setCurrentIndex(given >= 0 ? given : (actions->count() > 0 ? 0 : -1));
    actions->setEnabled(m_bActionChangeable);
    SetDlgItemText(IDC_DAYS, QString::number(StandardActionShownDays(m_nDays)));
    // Uses the sign that the number box leaves out: -7 shows 7 with Before, 7 shows 7 with After,
    // and 0 shows Before.
    CheckDlgButton(m_nDays <= 0 ? IDC_BEFORE : IDC_AFTER, 1);
    // Without an action to choose, OK is disabled, so an empty action cannot be accepted.
    EnableItem(IDOK, actions->count() > 0);
    return result;
}

// Works only in the saving direction; OnInitDialog has already put the values into the controls.
void CStandardActionPickDlg::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    auto* actions = Item<QComboBox>(IDC_ACTION);
    const QString action = actions ? actions->currentText() : QString();
    int days = 0;
    // Read into a local and checked against the range first; the members are assigned after that.
    DDX_Text(pDX, IDC_DAYS, days);
    DDV_MinMaxInt(pDX, days, 0, 365);
    m_strAction = action;
    // Puts the side back into the sign: 14 with Before is stored as -14, 14 with After as 14. Zero
    // is the same for both, so it shows as Before when next opened.
    m_nDays = IsDlgButtonChecked(IDC_BEFORE) ? -days : days;
}

// ---- the list ---------------------------------------------------------------------------

const RecordListSpec<CStandardCourseSet>& StandardActionCourseListSpec()
{
    // The standard courses as their own list shows them; a course is opened on its actions.
    static const RecordListSpec<CStandardCourseSet> spec = [] {
        // A copy, so the changes below leave the standard course list's own specification alone.
        // It is built once, on the first call.
        RecordListSpec<CStandardCourseSet> actions = StandardCourseListSpec();
        actions.command = 32937;
        actions.title = kStandardActionListTitle;
        actions.helpId = 0;
        // The mode and the parent widget are ignored: the sheet opens in update mode and without a
        // parent.
        actions.editor = [](CStandardCourseSet& set, ERecordMode, QWidget*) { return CStandardActionMaintSheet::Run(set); };
        // This list is for opening existing courses, so the checks and the question that belong to
        // deleting a course are emptied.
        actions.inUseChecks.clear();
        actions.deleteQuestion.clear();
        actions.updateOnly = true;
        return actions;
    }();
    return spec;
}
