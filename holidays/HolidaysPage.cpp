/*
 * Shows an employee's holidays for one profile and year, with the year's entitlement and days
 * taken, and adds, changes or deletes them. Choosing a profile refills the year combo and passes
 * control to OnSelchangeYear, which reloads the list if the pair differs from m_strProfile and
 * m_strYear. ShowTotals ends each of these paths: it sets the buttons, reads the totals from the
 * database and puts them on the page. The remembered pair also tells the booking dialog which year
 * to work on.
 */
#include "HolidaysPage.h"

#include "EmpHolYearSet.h"
#include "HolidayDlg.h"
#include "HolidayEmpDoc.h"
#include "HolidayRules.h"

#include "employee/EmpDoc.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "framework/AppHooks.h"
#include "framework/DateText.h"
#include "framework/ListCtrlEX.h"
#include "framework/ListPlace.h"
#include "framework/RecordExchange.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/MessageBox.h"
#include "session/Session.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>

#include <algorithm>

namespace {

const QString kListQuery = QStringLiteral(
    "[e-hols] where [e-hols].empid = ? and [e-hols].Profile = ? and [e-hols].YearNo = ? order by [e-hols].StartDate desc");

// Two decimals, so half days stay visible: 7.5 becomes "7.50".
QString Money(double value)
{
    return QString::asprintf("%0.2f", value);
}

// The match ignores case. A text that is not listed selects the first entry, and an empty combo
// gets no selection (-1).
void SelectText(QComboBox* combo, const QString& text)
{
    const int at = combo->findText(text, Qt::MatchFixedString);
    combo->setCurrentIndex(at >= 0 ? at : (combo->count() > 0 ? 0 : -1));
}

} // namespace

CHolidaysPage::CHolidaysPage(QWidget* parent) : CBasePage(QStringLiteral("Holidays"), parent)
{
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("Pr&ofile:")},
        {IDC_PROFILE, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("&Year:")},
        {IDC_YEAR, ControlKind::ComboList},
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             auto* place = new CListPlace(p, QStringLiteral("Year Number,Start Date,End Date,#R#Taken  ,Narrative           ,"));
             SetRecordList(place);
             return place;
         }},
        {-1, ControlKind::Static, QStringLiteral("Total Annual Entitlement (This Year):")},
        {IDC_ENTITLEMENT, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, QStringLiteral("Days Taken (This Year):")},
        {IDC_TAKEN, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {IDC_ADD, ControlKind::Button, QStringLiteral("&Add...")},
        {IDC_UPDATE, ControlKind::Button, QStringLiteral("U&pdate...")},
        {IDC_DELETE, ControlKind::Button, QStringLiteral("D&elete")},
        {IDC_DESIGNER, ControlKind::Button, QStringLiteral("&Designer"), ControlOptions{.hidden = true}},
    });
}

bool CHolidaysPage::OnInitDialog()
{
    const bool result = CBasePage::OnInitDialog();
    // Empty values make the next OnSetActive start from the employee's own profile and current
    // year.
    m_strProfile.clear();
    m_strYear.clear();
    return result;
}

void CHolidaysPage::DoDataExchange(CDataExchange* pDX)
{
    // Setting the combos must not look like a choice by the user: OnCommand swallows selection
    // changes while the flag is set. The former value is put back at the end, so a nested exchange
    // does not clear the flag too early.
    const bool wasFilling = std::exchange(m_bFilling, true);
    DDX_CodeCombo(pDX, IDC_PROFILE, 0, m_strProfile);
    DDX_CodeCombo(pDX, IDC_YEAR, 0, m_strYear);
    // The totals travel only to the page; both boxes are read-only and never read back.
    if (!pDX->m_bSaveAndValidate) {
        SetDlgItemText(IDC_ENTITLEMENT, Money(m_dEntitlement));
        SetDlgItemText(IDC_TAKEN, Money(m_dTaken));
    }
    m_bFilling = wasFilling;
}

QString CHolidaysPage::Selected(int id) const
{
    auto* combo = Item<QComboBox>(id);
    return combo ? combo->currentText() : QString();
}

bool CHolidaysPage::FillList(const QString& profile, const QString& year)
{
    m_set.m_params = {qlonglong(HolidayEmpId()), profile, year};
    if (!FillListFromSet(kListQuery, &m_set, List()))
        return false;
    List()->SelectItem(0);
    return true;
}

bool CHolidaysPage::OnSetActive()
{
    const long empId = HolidayEmpId();
    auto* profiles = Item<QComboBox>(IDC_PROFILE);
    {
        const QSignalBlocker block(profiles);
        FillHolidayProfileCombo(profiles);
        if (m_strProfile.isEmpty())
            m_strProfile = GetEmployeeHolidayProfile(empId);
        else
            SelectText(profiles, m_strProfile);
    }
    // Called directly because the blocker above kept the combo from reporting its change. It fills
    // the years and, for a new pair, the list.
    OnSelchangeProfile();
    if (m_strProfile == kNoProfile) {
        m_strYear = kNoYear;
    } else {
        // Still empty only if the handler could not settle on a year; the employee's current one
        // is then looked up.
        if (m_strYear.isEmpty())
            m_strYear = GetCurrentEmpHolidayYear(empId);
        // Reads the list even if the pair is unchanged, since OnSelchangeYear skips that case and
        // the records may have changed meanwhile.
        if (m_strYear != kNoYear && !FillList(m_strProfile, m_strYear))
            return false;
    }
    ShowTotals(false);
    return CBasePage::OnSetActive();
}

void CHolidaysPage::OnSelchangeProfile()
{
    auto* years = Item<QComboBox>(IDC_YEAR);
    const QString profile = Selected(IDC_PROFILE);
    {
        const QSignalBlocker block(years);
        FillHolidayYearCombo(years, profile);
        // The year shown before is kept if the new profile has one of that name. Otherwise the
        // employee's own profile goes to his current year, and another profile to its first.
        if (years->currentText() != m_strYear) {
            if (years->findText(m_strYear) >= 0)
                SelectText(years, m_strYear);
            else if (profile == GetEmployeeHolidayProfile(HolidayEmpId()))
                SelectText(years, GetCurrentEmpHolidayYear(HolidayEmpId()));
            else
                years->setCurrentIndex(years->count() > 0 ? 0 : -1);
        }
    }
    // One direct call after the blocker is gone, instead of one for each index change made above.
    OnSelchangeYear();
}

void CHolidaysPage::OnSelchangeYear()
{
    const QString profile = Selected(IDC_PROFILE);
    const QString year = Selected(IDC_YEAR);
    if (profile != m_strProfile || year != m_strYear) {
        List()->DeleteAllItems();
        // On a failed read the remembered pair stays as it was, so making the same choice again
        // still counts as a change and retries the read.
        if (!FillList(profile, year))
            return;
        m_strYear = year;
    }
    m_strProfile = profile;
    ShowTotals(false);
}

void CHolidaysPage::ShowTotals(bool warn)
{
    // The shared list states first, then this page's own over them.
    UpdateListButtons(List());
    SetButtons();

    // Read from the stored rows, not added up from the list, so the figures also reflect what a
    // dialog has just saved.
    const HolidayTotals totals = ReadHolidayTotals(HolidayEmpId(), m_strProfile, m_strYear);
    m_dEntitlement = totals.entitlement;
    m_dTaken = totals.taken;
    UpdateData(false);
    // The warning follows an add or an update only; browsing and deleting pass false.
    if (warn && totals.Exceeded())
        AfxMessageBox(kHolidayEntitlementExceededMessage, MB_OK);
}

void CHolidaysPage::SetButtons()
{
    if (IsHolidayYearClosed(m_strProfile, m_strYear, HolidayEmpId())) {
        // Holidays are booked and changed only in a year the employee holds and that is open.
        EnableItem(IDC_UPDATE, false);
        EnableItem(IDC_ADD, false);
    } else if (!IsDesignerActive()) {
        // Update needs a row to work on, while Add is possible in an open year that has no
        // holidays yet.
        EnableItem(IDC_UPDATE, List()->GetItemCount() > 0);
        EnableItem(IDC_ADD, true);
    }
    // Applied last so that it overrides the states above: with the flag at 2 Update is enabled
    // even for a closed year, while Add and Delete are off.
    if (Session().ProfileFlag(QStringLiteral("Holiday")) == 2) {
        EnableItem(IDC_UPDATE, true);
        EnableItem(IDC_ADD, false);
        EnableItem(IDC_DELETE, false);
    }
}

void CHolidaysPage::ShowDesignerButton(bool bDesigner)
{
    CBasePage::ShowDesignerButton(bDesigner);
    // Run after the base class because the states depend on whether the designer is active.
    SetButtons();
}

void CHolidaysPage::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    auto* hols = static_cast<CHolSet*>(set);
    // The year is written only for a new row. GetSelectedRecord reads it back from column 0 and
    // the start date from column 1.
    if (mode == ERecordMode::Add)
        List()->SetItemString(row, 0, hols->m_YearNo, ListCellType::String);
    List()->SetItemString(row, 1, hols->m_StartDate, ListCellType::Date);
    List()->SetItemString(row, 2, hols->m_EndDate, ListCellType::Date);
    List()->SetItemNumber(row, 3, hols->m_Taken, ListCellType::Currency);
    List()->SetItemString(row, 4, hols->m_Nar, ListCellType::String);
}

bool CHolidaysPage::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = List()->GetSelectedIndex();
    if (*pRow < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    // The list shows the date in display form, so it is turned back into the stored form before it
    // can match the row.
    QString start = List()->GetSelectedText(1);
    DisplayDateToDb(start);
    // The profile has no column in this list and is taken from the combo.
    set->m_params = {qlonglong(HolidayEmpId()), Selected(IDC_PROFILE), List()->GetSelectedText(0), DbDate::ToStored(start)};
    return CBaseSet::OpenSet(
        QStringLiteral("[e-hols] where [e-hols].empid = ? and [e-hols].Profile = ? and [e-hols].YearNo = ? and "
                       "[e-hols].StartDate = ?"),
        set, CRecordset::dynaset, CRecordset::none);
}

void CHolidaysPage::OnAdd()
{
    // AddEntry receives nothing but the record, so the profile and year reach the dialog through
    // these statics, which must be set before it opens.
    CHolidayDlg::s_strProfile = m_strProfile;
    CHolidayDlg::s_strYear = m_strYear;
    m_set.m_params.clear();
    AddRecord(&m_set, List(), [](CRecordset* set) { return CHolidayDlg::AddEntry(set); });
    ShowTotals(true);
}

void CHolidaysPage::OnUpdate()
{
    CHolidayDlg::s_strProfile = m_strProfile;
    CHolidayDlg::s_strYear = m_strYear;
    // The button's state decides, however this handler is reached, so a row cannot be edited while
    // SetButtons keeps Update disabled.
    if (QWidget* button = GetDlgItem(IDC_UPDATE); !button || !button->isEnabled())
        return;
    EditRecord(&m_set, List(), [](CRecordset* set) { return CHolidayDlg::UpdateEntry(set); });
    ShowTotals(true);
}

void CHolidaysPage::OnDelete()
{
    DeleteRecord(&m_set, List(), kDeleteHolidayQuestion);
    ShowTotals(false);
}

void CHolidaysPage::OnDesigner()
{
    if (m_pDesignInstance)
        return;
    m_pDesignInstance = CHistoryRecordDlg::OpenDesignerCopy<CHolidayDlg>(this);
}

bool CHolidaysPage::OnCommand(int id, int code)
{
    if (code == CBN_SELCHANGE) {
        // A change made by DoDataExchange itself is reported as handled and goes no further.
        if (m_bFilling)
            return true;
        if (id == IDC_PROFILE) {
            OnSelchangeProfile();
            return true;
        }
        if (id == IDC_YEAR) {
            OnSelchangeYear();
            return true;
        }
    }
    return CBasePage::OnCommand(id, code);
}
