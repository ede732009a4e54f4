/*
 * Shows an employee's training profiles and training needs as two list pages, with a tick-list
 * dialog for the needs that may go when a profile is removed. Both pages find their employee
 * through EmployeeId() and read their list from the database when they are activated. Profile
 * changes go through GiveTNAProfile and RemoveTNAProfile, and the list is altered only after these
 * succeed. Single needs are handled as records: the page hands a CEmployeeTrainingNeedSet to the
 * record helpers, together with a callback that runs the maintenance sheet when adding or
 * updating. In both lists column 0 holds the name, which is read back as the key of the selected
 * row.
 */
#include "EmpTrainingPages.h"

#include "EmpTrainingNeedSheet.h"
#include "TrainingLogging.h"

#include "employee/EmpDoc.h"
#include "employee/TNAProfileSelectDlg.h"
#include "framework/AppControls.h"
#include "framework/AppDatabase.h"
#include "framework/AppHooks.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/ListPlace.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

CDatabase& EmpTrainingDb()
{
    return *CAppDatabase::Get(false);
}

} // namespace

// ---- CEmpTrainingPageBase ----------------------------------------------------------------

void CEmpTrainingPageBase::LoadFromRecord(CEmpDoc* document)
{
    // The document is kept even when the page is not on screen. Such a page needs no reload now,
    // as it reads its list for the new employee when it is next activated.
    m_pEmpDoc = document;
    if (IsCreated() && isVisible())
        Reload();
}

long CEmpTrainingPageBase::EmployeeId() const
{
    // Until a document has been handed over, the active employee stands in for it.
    return m_pEmpDoc ? m_pEmpDoc->m_nEmpID : ActiveEmployeeId();
}

// ---- CEmpPageTrainingProfiles ------------------------------------------------------------

CEmpPageTrainingProfiles::CEmpPageTrainingProfiles(QWidget* parent) : CEmpTrainingPageBase(u"Training Profiles"_s, parent)
{
    // AddProfileRow fills these columns by number, 0 to 3, so their order must match it. Adding
    // and removing read the profile name back from column 0.
    AddControls({
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             auto* place = new CListPlace(p, u"TNA Profile     ,No. Needs,Completed Needs,#R#% Completed,"_s);
             SetRecordList(place);
             return place;
         }},
        {IDC_ADD, ControlKind::Button, u"&Add..."_s},
        {IDC_UPDATE, ControlKind::Button, u"&Update..."_s, ControlOptions{.hidden = true}},
        {IDC_DELETE, ControlKind::Button, u"D&elete..."_s},
        {IDC_DESIGNER, ControlKind::Button, u"&Designer"_s, ControlOptions{.hidden = true}},
    });
}

// The list is read first, and a failed read returns false before the base class is called. The
// buttons are set last, when the rows and the selection are settled.
bool CEmpPageTrainingProfiles::OnSetActive()
{
    if (!LoadProfiles())
        return false;
    List()->SelectItem(0);
    const bool active = CEmpTrainingPageBase::OnSetActive();
    UpdateListButtons(List());
    return active;
}

bool CEmpPageTrainingProfiles::LoadProfiles()
{
    // Emptied before the read, so a failure doesn't leave the rows of another employee on the
    // page.
    List()->DeleteAllItems();
    try {
        CDatabase& db = EmpTrainingDb();
        QSqlQuery q =
            db.Prepare(u"SELECT [TNAProfile] FROM [Employee_TNAProfile] WHERE [EmployeeID] = ? ORDER BY [TNAProfile]"_s);
        db.Exec(q, {qlonglong(EmployeeId())});
        // The names are collected and the query finished first, because AddProfileRow runs two
        // count queries of its own for each row on the same connection.
        QStringList profiles;
        while (q.next())
            profiles << q.value(0).toString();
        q.finish();
        CListCtrlEX::Fill fill(List());
        for (int row = 0; row < profiles.size(); ++row)
            if (!AddProfileRow(row, profiles[row]))
                return false;
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Reading the employee's training profiles failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    UpdateListButtons(List());
    return true;
}

// Puts one profile with its counts into the list. A profile with eight needs, six of them
// completed, shows 8, 6 and 75; one without needs shows 0, 0 and 100. A CDBException from the
// counts is caught in LoadProfiles.
bool CEmpPageTrainingProfiles::AddProfileRow(int row, const QString& profile)
{
    const CProfileNeedCounts counts = CountProfileNeeds(EmpTrainingDb(), EmployeeId(), profile);
    List()->SetItemString(row, 0, profile, ListCellType::String);
    List()->SetItemNumber(row, 1, counts.needs, ListCellType::Number);
    List()->SetItemNumber(row, 2, counts.completed, ListCellType::Number);
    List()->SetItemNumber(row, 3, counts.Percent(), ListCellType::Currency);
    return true;
}

void CEmpPageTrainingProfiles::UpdateListButtons(CListCtrlEX* list)
{
    // The base class goes first, so that the hiding below has the last word whatever it did to the
    // buttons.
    CEmpTrainingPageBase::UpdateListButtons(list);
    if (IsDesignerActive()) {
        ShowItem(IDC_DESIGNER, false);
        EnableItem(IDC_DESIGNER, false);
    }
    ShowItem(IDC_UPDATE, false);
    EnableItem(IDC_UPDATE, false);
}

// Goes from the cheap checks to the write: the choice of a profile, the rows on screen, the
// question about needs already held, then GiveTNAProfile, which checks again inside its
// transaction.
void CEmpPageTrainingProfiles::OnAddProfile()
{
    if (IsReadOnly())
        return;
    CTNAProfileSelectDlg select(this);
    if (select.DoModal() != IDOK)
        return;
    const QString profile = select.m_strProfile;
    for (int row = 0; row < List()->GetItemCount(); ++row) {
        // Case is ignored, so a profile listed as "Safety" also stops "SAFETY".
        if (List()->GetItemText(row, 0).compare(profile, Qt::CaseInsensitive) == 0) {
            AfxMessageBox(kProfileAlreadyListedMessage, MB_OK);
            return;
        }
    }
    CDatabase& db = EmpTrainingDb();
    const long empId = EmployeeId();
    try {
        // The question comes up only if the employee already has a need of this profile.
        // MB_DEFBUTTON2 makes No the default, and any answer but Yes leaves everything unchanged.
        if (HasAnyProfileNeed(db, empId, profile)
            && AfxMessageBox(kProfileNeedsAlreadyGivenQuestion, MB_YESNO | MB_DEFBUTTON2) != IDYES)
            return;
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Reading the employee's training needs failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return;
    }
    // The profile and its needs are written together or not at all.
    const CResult given = GiveTNAProfile(db, empId, profile);
    if (!given) {
        AfxMessageBox(given.Text(), MB_ICONEXCLAMATION);
        UpdateListButtons(List());
        return;
    }
    // The whole list is read again, since the new profile takes its place by name and the needs
    // just given can also raise the counts of other profiles that share them.
    LoadProfiles();
    // The row numbers may have changed with the reload, so the new profile is looked up by name to
    // select it.
    for (int row = 0; row < List()->GetItemCount(); ++row)
        if (List()->GetItemText(row, 0) == profile)
            List()->SelectItem(row);
    UpdateListButtons(List());
}

void CEmpPageTrainingProfiles::OnRemoveProfile()
{
    if (IsReadOnly())
        return;
    const int row = List()->GetSelectedIndex();
    if (row < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return;
    }
    const QString profile = List()->GetItemText(row, 0);
    CDatabase& db = EmpTrainingDb();
    const long empId = EmployeeId();
    QStringList outstanding;
    try {
        // Read before the user is asked, because the result decides which question is put.
        // Completed needs are not in it and so can't be offered for deletion.
        outstanding = OutstandingProfileNeeds(db, empId, profile);
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Reading the employee's training needs failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return;
    }
    QStringList toDelete;
    // With no outstanding needs a plain yes or no is enough, and toDelete stays empty.
    if (outstanding.isEmpty()) {
        if (AfxMessageBox(kProfileDissociateQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
            UpdateListButtons(List());
            return;
        }
    } else {
        COutstandingTrainingNeedsDlg dialog(outstanding, this);
        if (dialog.DoModal() != IDOK) {
            UpdateListButtons(List());
            return;
        }
        // Only the ticked needs are deleted. If A, B and C are outstanding and the user unticks B,
        // then A and C go and B stays with the employee; with nothing ticked only the profile
        // goes.
        toDelete = dialog.m_checked;
    }
    const CResult removed = RemoveTNAProfile(db, empId, profile, toDelete);
    if (!removed) {
        AfxMessageBox(removed.Text(), MB_ICONEXCLAMATION);
    } else {
        // Takes out the one row without a reload and selects the row above it: after row 2 it is
        // row 1. After row 0 it is the new row 0, and an emptied list gets no selection.
        List()->DeleteItem(row);
        if (List()->GetItemCount() > 0)
            List()->SelectItem(row > 0 ? row - 1 : 0);
    }
    UpdateListButtons(List());
}

// ---- CEmpPageTrainingNeeds ---------------------------------------------------------------

CEmpPageTrainingNeeds::CEmpPageTrainingNeeds(QWidget* parent) : CEmpTrainingPageBase(u"Training Needs"_s, parent)
{
    // AddListRow fills these columns by number, 0 to 3, and GetSelectedRecord finds the record
    // again by the name in column 0.
    AddControls({
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             auto* place = new CListPlace(p, u"Training Need ,Course Code     ,Target Date,Status ,"_s);
             SetRecordList(place);
             return place;
         }},
        {IDC_SHOW_COMPLETED, ControlKind::Check, u"&Show completed needs"_s},
        {IDC_ADD, ControlKind::Button, u"&Add..."_s},
        {IDC_UPDATE, ControlKind::Button, u"U&pdate..."_s},
        {IDC_DELETE, ControlKind::Button, u"D&elete"_s},
        {IDC_DESIGNER, ControlKind::Button, u"&Designer"_s, ControlOptions{.hidden = true}},
    });
}

bool CEmpPageTrainingNeeds::OnSetActive()
{
    // The result is that of the base class alone; whether LoadNeeds could fill the list doesn't
    // change it.
    const bool active = CEmpTrainingPageBase::OnSetActive();
    LoadNeeds();
    return active;
}

bool CEmpPageTrainingNeeds::OnCommand(int id, int code)
{
    // The tick box changes the query itself, so the list has to be read again.
    if (id == IDC_SHOW_COMPLETED && code == BN_CLICKED) {
        LoadNeeds();
        return true;
    }
    return CEmpTrainingPageBase::OnCommand(id, code);
}

bool CEmpPageTrainingNeeds::LoadNeeds()
{
    // The text and the values grow together, one value for each placeholder in the same order.
    // Unticked, the filter is the employee and Outstanding, with two values; ticked, it is the
    // employee alone, with one.
    QString sql = u"Employee_TrainingNeed WHERE EmployeeID = ?"_s;
    QVariantList values{qlonglong(EmployeeId())};
    auto* showCompleted = Item<QAbstractButton>(IDC_SHOW_COMPLETED);
    // A missing tick box counts as unticked, so completed needs are left out by default.
    if (!showCompleted || !showCompleted->isChecked()) {
        sql += u" AND Status = ?"_s;
        values << kNeedOutstanding;
    }
    sql += u" ORDER BY TrainingNeed"_s;
    CEmployeeTrainingNeedSet set;
    set.m_params = values;
    if (!FillListFromSet(sql, &set, List()))
        return false;
    List()->SelectItem(0);
    return true;
}

// Writes a record's values into its row. The name goes in only for an added row; in other modes
// column 0 keeps the text it has. The cast requires a CEmployeeTrainingNeedSet, the type each
// method of this page creates.
void CEmpPageTrainingNeeds::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    auto* need = static_cast<CEmployeeTrainingNeedSet*>(set);
    if (mode == ERecordMode::Add)
        List()->SetItemString(row, 0, need->m_TrainingNeed, ListCellType::String);
    List()->SetItemString(row, 1, need->m_CourseCode, ListCellType::String);
    List()->SetItemString(row, 2, need->m_TargetDate, ListCellType::Date);
    List()->SetItemString(row, 3, need->m_Status, ListCellType::String);
}

bool CEmpPageTrainingNeeds::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = List()->GetSelectedIndex();
    // The caller gets the negative row number as well as false when no line is selected.
    if (*pRow < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    // A set that is still open is closed first, so that it can be opened again with the values of
    // this row.
    if (set->IsOpen())
        set->Close();
    // Employee and need name together identify one need. The record is read afresh, not taken from
    // the list, and if the need has been deleted meanwhile the set is at its end and the result is
    // false.
    set->m_params = {qlonglong(EmployeeId()), List()->GetItemText(*pRow, 0)};
    return CBaseSet::OpenSet(u"Employee_TrainingNeed WHERE EmployeeID = ? AND TrainingNeed = ?"_s, set, CRecordset::dynaset,
                             CRecordset::none)
        && !set->IsEOF();
}

void CEmpPageTrainingNeeds::UpdateListButtons(CListCtrlEX* list)
{
    CEmpTrainingPageBase::UpdateListButtons(list);
    if (IsDesignerActive()) {
        ShowItem(IDC_DESIGNER, false);
        EnableItem(IDC_DESIGNER, false);
    }
}

void CEmpPageTrainingNeeds::OnAdd()
{
    if (IsReadOnly())
        return;
    CEmployeeTrainingNeedSet set;
    const long empId = EmployeeId();
    // The employee's number is fixed before the sheet opens, so the new need goes to the employee
    // shown when Add was pressed.
    AddRecord(&set, List(), [empId](CRecordset* s) { return CEmployeeTrainingNeedMaintSheet::RunAdd(s, empId); });
}

// Unlike OnAdd and OnDelete this has no read-only check: the sheet can also just show a need, and
// it decides itself whether it is read-only.
void CEmpPageTrainingNeeds::OnUpdate()
{
    CEmployeeTrainingNeedSet set;
    const long empId = EmployeeId();
    EditRecord(&set, List(), [empId](CRecordset* s) { return CEmployeeTrainingNeedMaintSheet::RunUpdate(s, empId); });
}

void CEmpPageTrainingNeeds::OnDelete()
{
    if (IsReadOnly())
        return;
    CEmployeeTrainingNeedSet set;
    DeleteRecord(&set, List(), kTrainingNeedDeleteQuestion);
}

// ---- COutstandingTrainingNeedsDlg --------------------------------------------------------

COutstandingTrainingNeedsDlg::COutstandingTrainingNeedsDlg(const QStringList& needs, QWidget* parent)
    : CDialog(parent), m_needs(needs)
{
    setWindowTitle(u"Outstanding Training Needs"_s);
    // Returns a function that builds the label later, when the controls are created, so the text
    // is captured by value. The minimum width of about 60 average characters keeps the wrapped
    // text from becoming a narrow column.
    auto wrapped = [](const QString& text) {
        return [text](QWidget* p) {
            auto* label = new QLabel(text, p);
            label->setWordWrap(true);
            label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 60);
            return label;
        };
    };
    AddControls({
        {-1, ControlKind::Custom, QString(), {}, wrapped(kOutstandingNeedsText)},
        {IDC_NEEDS, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CCheckListBox(p); }},
        {-1, ControlKind::Custom, QString(), {}, wrapped(kOutstandingNeedsAdvice)},
        {IDOK, ControlKind::DefButton, u"OK"_s},
        {IDCANCEL, ControlKind::Button, u"Cancel"_s},
    });
}

bool COutstandingTrainingNeedsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* list = Item<CCheckListBox>(IDC_NEEDS)) {
        list->clear();
        // Every need starts ticked, so pressing OK without a change hands them all over for
        // deletion; the user unticks those to keep.
        for (const QString& need : m_needs)
            list->SetCheck(list->AddString(need), 1);
    }
    return true;
}

void COutstandingTrainingNeedsDlg::OnOK()
{
    // Rebuilt from the ticks before the base class ends the dialog, in the order of the list.
    // Cancel doesn't come through here, and the caller reads m_checked only after IDOK.
    m_checked.clear();
    if (auto* list = Item<CCheckListBox>(IDC_NEEDS))
        for (int i = 0; i < list->count(); ++i)
            if (list->GetCheck(i) == 1)
                m_checked << list->item(i)->text();
    CDialog::OnOK();
}
