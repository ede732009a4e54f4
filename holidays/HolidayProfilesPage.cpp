/*
 * Lists one employee's holiday years for a single profile and adds, changes or deletes them.
 * Choosing a profile, or coming back to the tab, runs the year query through m_set, and AddListRow
 * turns the records into list rows. For a selected line GetSelectedRecord goes the other way, from
 * the cell texts back to the stored row. m_strProfile remembers whose years the list holds;
 * emptying it is how Refresh forces a new read. A delete tests the year twice, before the question
 * and again in the guard.
 */
#include "HolidayProfilesPage.h"

#include "HolSet.h"
#include "HolYearDlg.h"
#include "HolidayEmpDoc.h"

#include "employee/EmpSet.h"
#include "framework/AppHooks.h"
#include "framework/ListCtrlEX.h"
#include "framework/ListPlace.h"
#include "framework/RecordGuard.h"
#include "platform/db/Database.h"
#include "platform/db/ServerSentence.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <utility>

namespace {

const QString kSelectLine = QStringLiteral("Please select a line.");

// Keeps a note to one list line: a note of two lines, "Agreed" and "by phone", gives "Agreed".
// Without a line break indexOf returns -1 and the text comes back whole.
QString FirstLine(const QString& text)
{
    const qsizetype end = text.indexOf(u'\n');
    return end < 0 ? text : text.left(end);
}

} // namespace

CHolidayProfilesPage::CHolidayProfilesPage(QWidget* parent) : CBasePage(QStringLiteral("Holiday Profiles"), parent)
{
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("Holiday &Year Profile:")},
        {IDC_PROFILE, ControlKind::ComboList},
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             auto* place =
                 new CListPlace(p, QStringLiteral("Profile Name,Year  ,#R#Entitlement,#R#Brought Forward,Open ,Notes,"));
             // Registers the list with the base page, which is where List() gets it from. The
             // column order above is the one AddListRow and GetSelectedRecord count on by index.
             SetRecordList(place);
             return place;
         }},
        {IDC_ADD, ControlKind::Button, QStringLiteral("&Add...")},
        {IDC_UPDATE, ControlKind::Button, QStringLiteral("U&pdate...")},
        {IDC_DELETE, ControlKind::Button, QStringLiteral("D&elete")},
        {IDC_DESIGNER, ControlKind::Button, QStringLiteral("&Designer"), ControlOptions{.hidden = true}},
    });
}

bool CHolidayProfilesPage::OnInitDialog()
{
    return CBasePage::OnInitDialog();
}

void CHolidayProfilesPage::FillProfiles()
{
    auto* profiles = Item<QComboBox>(IDC_PROFILE);
    // Refilling moves the current index; with signals blocked that is not taken for a choice by
    // the user.
    const QSignalBlocker block(profiles);
    FillHolidayProfileCombo(profiles);
}

bool CHolidayProfilesPage::FillList(const QString& profile)
{
    // The values bind by position to the question marks of the query: employee first, then
    // profile.
    m_set.m_params = {qlonglong(HolidayEmpId()), profile};
    if (!FillListFromSet(QStringLiteral("[e-holyear] where [e-holyear].empid = ? and [e-holyear].Profile = ? order by "
                                        "[e-holyear].YearNo desc"),
                         &m_set, List()))
        return false;
    List()->SelectItem(0);
    return true;
}

bool CHolidayProfilesPage::OnSetActive()
{
    FillProfiles();
    auto* profiles = Item<QComboBox>(IDC_PROFILE);
    if (m_strProfile.isEmpty()) {
        m_strProfile = GetEmployeeHolidayProfile(HolidayEmpId());
    } else {
        // The combo was just refilled, so the remembered profile is selected again. A profile that
        // is no longer listed falls back to the first entry, and the call below then notices the
        // difference.
        const QSignalBlocker block(profiles);
        const int at = profiles->findText(m_strProfile, Qt::MatchFixedString);
        profiles->setCurrentIndex(at >= 0 ? at : 0);
    }
    OnSelchangeProfile();
    // Read again even when the profile is unchanged, because OnSelchangeProfile returns early in
    // that case. A failed read refuses the activation before the base class is reached.
    if (m_strProfile != kNoProfile && !FillList(m_strProfile))
        return false;
    // No list is read here without a profile, so the button states have to be brought up to date
    // directly.
    if (m_strProfile == kNoProfile)
        UpdateListButtons(List());
    return CBasePage::OnSetActive();
}

void CHolidayProfilesPage::OnSelchangeProfile()
{
    const QString selected = Item<QComboBox>(IDC_PROFILE)->currentText();
    // The profile is already shown. Refresh empties m_strProfile first so that this test does not
    // stop its reload.
    if (selected == m_strProfile)
        return;
    List()->DeleteAllItems();
    FillList(selected);
    m_strProfile = selected;
}

void CHolidayProfilesPage::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    auto* years = static_cast<CEmpHolYearSet*>(set);
    // Profile and year are the key of the row and are written only when it is added; an update
    // rewrites just the columns below.
    if (mode == ERecordMode::Add) {
        List()->SetItemString(row, 0, years->m_Profile, ListCellType::String);
        List()->SetItemString(row, 1, years->m_YearNo, ListCellType::String);
    }
    List()->SetItemNumber(row, 2, years->m_Entitlement, ListCellType::Currency);
    List()->SetItemNumber(row, 3, years->m_PrevYear, ListCellType::Currency);
    List()->SetItemString(row, 4, years->m_Open ? QStringLiteral("Yes") : QStringLiteral("No"), ListCellType::String);
    List()->SetItemString(row, 5, FirstLine(years->m_Notes), ListCellType::String);
}

bool CHolidayProfilesPage::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = List()->GetSelectedIndex();
    // A negative index means that nothing is selected; the caller gets false and no set is opened.
    if (*pRow < 0) {
        AfxMessageBox(kSelectLine, MB_OK);
        return false;
    }
    // Columns 0 and 1 hold the profile and year exactly as stored, so together with the employee
    // they find the row again.
    set->m_params = {qlonglong(HolidayEmpId()), List()->GetSelectedText(0), List()->GetSelectedText(1)};
    return CBaseSet::OpenSet(QStringLiteral("[e-holyear] where [e-holyear].empid = ? and [e-holyear].Profile = ? and "
                                            "[e-holyear].YearNo = ?"),
                             set, CRecordset::dynaset, CRecordset::none);
}

void CHolidayProfilesPage::Refresh()
{
    // With no remembered profile, whatever name the combo shows counts as a change, and
    // OnSelchangeProfile reads the years anew.
    m_strProfile.clear();
    FillProfiles();
    OnSelchangeProfile();
}

void CHolidayProfilesPage::OnAdd()
{
    // Drops the employee, profile or year values left bound by the last list or selection query.
    m_set.m_params.clear();
    AddRecord(&m_set, List(), [](CRecordset* set) { return CHolYearDlg::AddEntry(set); });
    Refresh();
}

void CHolidayProfilesPage::OnUpdate()
{
    EditRecord(&m_set, List(), [](CRecordset* set) { return CHolYearDlg::UpdateEntry(set); });
    Refresh();
}

void CHolidayProfilesPage::OnDelete()
{
    int row = -1;
    if (!GetSelectedRecord(&m_set, &row))
        return;
    const bool open = !m_set.IsEOF() && m_set.m_Open;
    // Copied before the set closes: the holiday check and the guard need the key after m_set has
    // been closed and handed on to DeleteRecord.
    const QString profile = m_set.m_Profile;
    const QString year = m_set.m_YearNo;
    m_set.Close();
    if (open) {
        AfxMessageBox(kOpenYearDeleteMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CHolSet holidays;
    // Year comes before profile here, following this query's own text; the guard below uses the
    // order profile, then year.
    holidays.m_params = {qlonglong(HolidayEmpId()), year, profile};
    if (CBaseSet::OpenSet(QStringLiteral("[e-hols] where [e-hols].empid = ? and [e-hols].YearNo = ? and [e-hols].Profile = ?"),
                          &holidays, CRecordset::snapshot, CRecordset::readOnly)
        && !holidays.IsEOF()) {
        AfxMessageBox(kYearInUseMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    holidays.Close();
    // Checked again in the delete's own transaction, the employee and then the year locked
    // first, as a holiday's save locks them: another user may have reopened the year, or booked
    // a holiday in it, while the question showed.
    const long empId = HolidayEmpId();
    CRecordGuard guard = EmployeeGuard(empId);
    guard.Row(QStringLiteral("[e-holyear]"), {QStringLiteral("[empid]"), QStringLiteral("[Profile]"), QStringLiteral("[YearNo]")},
              {qlonglong(empId), profile, year}, kRowChangedSentence);
    // An empty string lets the delete go on, a message refuses it. The open year is tested first,
    // so its message wins when holidays exist as well.
    guard.Check([empId, profile, year](CDatabase& db) {
        const QVariantList key{qlonglong(empId), profile, year};
        if (db.HasRow(QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [empid] = ? AND [Profile] = ? AND [YearNo] = ? "
                                     "AND [Open] = TRUE"),
                      key))
            return kOpenYearDeleteMessage;
        if (db.HasRow(QStringLiteral("SELECT [empid] FROM [e-hols] WHERE [empid] = ? AND [Profile] = ? AND [YearNo] = ?"), key))
            return kYearInUseMessage;
        return QString();
    });
    DeleteRecord(&m_set, List(), kDeleteEmpHolidayYearQuestion, guard);
    m_set.Close();
    Refresh();
}

void CHolidayProfilesPage::OnDesigner()
{
    // One designer copy at a time: the QPointer turns null once the window is destroyed, and a new
    // one can then be opened.
    if (!IsDesignerActive() || m_pDesignInstance)
        return;
    m_pDesignInstance = CHistoryRecordDlg::OpenDesignerCopy<CHolYearDlg>(this);
}

bool CHolidayProfilesPage::OnCommand(int id, int code)
{
    if (code == CBN_SELCHANGE && id == IDC_PROFILE) {
        if (!m_bFilling)
            OnSelchangeProfile();
        return true;
    }
    return CBasePage::OnCommand(id, code);
}
