/*
 * Closes a holiday year from a form: criteria are gathered, a plan is computed and printed as a
 * report, and on request the close is also written to the database. A change of profile refills
 * the years or the dates, a change of year fetches that year's dates, and both push the members
 * back to the controls with m_bFilling set so that OnCommand ignores the echoes. The two run
 * buttons set m_bCommit and start the preview; the database is changed only while the report is
 * being written. m_plan carries the result to the printed lines.
 */
#include "HolYearClose.h"

#include "HolProfileYearList.h"
#include "HolProfileYearSet.h"
#include "HolYearDlg.h"
#include "HolidayRules.h"
#include "platform/db/SqlDialect.h"

#include "framework/AppControls.h"
#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/HolidayProfiles.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "platform/db/DbException.h"
#include "platform/ui/Commands.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/ReportHost.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <utility>

// The day after the same date a year ago, so that the range up to today covers one year: 15 June
// 2024 gives 16 June 2023. When the month has no such day, the first of the next month is taken,
// 30 June 2024 giving 1 July 2023. On 31 December there is no month 13 either, and the range
// starts on 1 January of the current year.
QDate HolYearCloseDefaultStart(const QDate& today)
{
    if (const QDate d(today.year() - 1, today.month(), today.day() + 1); d.isValid())
        return d;
    if (const QDate d(today.year() - 1, today.month() + 1, 1); d.isValid())
        return d;
    return QDate(today.year(), 1, 1);
}

CHolYearClose::CHolYearClose(QWidget* parent) : CPreviewRunView(IDD, parent)
{
    m_nIDHelp = IDD;
    RegisterHolidayProfileStrings();
    SetDocumentTitle(QStringLiteral("Close Holiday Year"));
    AddControls({
        {-1, ControlKind::Group, QStringLiteral("Selection Criteria:")},
        {-1, ControlKind::Static, QStringLiteral("Holiday &Profile:")},
        {IDC_PROFILE, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("Holiday &Year:")},
        {IDC_YEAR, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("&Start Date:")},
        {IDC_START, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_START_PICK, ControlKind::Custom, QString(), {}, HolidayPickerButtonFactory()},
        {-1, ControlKind::Static, QStringLiteral("&End Date:")},
        {IDC_END, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_END_PICK, ControlKind::Custom, QString(), {}, HolidayPickerButtonFactory()},
        {-1, ControlKind::Group, QStringLiteral("Carry Forward:")},
        {IDC_ALL_DAYS, ControlKind::Radio, QStringLiteral("&All Days"), ControlOptions{.group = true}},
        {IDC_MAXIMUM_OF, ControlKind::Radio, QStringLiteral("&Maximum of")},
        {IDC_MAXIMUM, ControlKind::Edit},
        {IDC_MAXIMUM_SPIN, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CUpDownCtrl(p); }},
        {IDC_REPORT_ONLY, ControlKind::DefButton, QStringLiteral("Report O&nly")},
        {IDC_CLOSE_YEAR, ControlKind::Button, QStringLiteral("Cl&ose Year")},
        {IDC_CLOSE, ControlKind::Button, QStringLiteral("C&lose")},
    });
    AttachToEdit(this, GetDlgItem(IDC_START), GetDlgItem(IDC_START_PICK));
    AttachToEdit(this, GetDlgItem(IDC_END), GetDlgItem(IDC_END_PICK));
    // The maximum stands beside its option button, its arrows beside it.
    PlaceOptionField(this, GetDlgItem(IDC_MAXIMUM_OF), GetDlgItem(IDC_MAXIMUM), GetDlgItem(IDC_MAXIMUM_SPIN));
    auto* spin = static_cast<CUpDownCtrl*>(GetDlgItem(IDC_MAXIMUM_SPIN));
    spin->SetBuddy(Item<QLineEdit>(IDC_MAXIMUM));
}

void CHolYearClose::OnInitialUpdate()
{
    CWaitCursor wait;
    CBaseView::OnInitialUpdate();
    auto* profiles = Item<QComboBox>(IDC_PROFILE);
    {
        // Signals stay blocked so that filling the list does not run OnSelchangeProfile for
        // passing selections; it is called once below.
        const QSignalBlocker block(profiles);
        profiles->clear();
        AddHolidayProfileCodes(profiles);
        // Each text goes in at the top, so the list ends up with IDS_HOLPROFILE_ANY_DATE first,
        // then birthday, then start date, then the profile codes.
        for (unsigned id : {IDS_HOLPROFILE_START_DATE, IDS_HOLPROFILE_BIRTHDAY, IDS_HOLPROFILE_ANY_DATE})
            profiles->insertItem(0, LoadString(id));
        profiles->setCurrentIndex(0);
    }
    OnSelchangeProfile();
    static_cast<CUpDownCtrl*>(GetDlgItem(IDC_MAXIMUM_SPIN))->SetRange(0, 366);
    // OnSelchangeProfile takes the carry mode from the option buttons, so the starting mode is set
    // after it.
    m_nCarryMode = 0;
    CheckDlgButton(IDC_ALL_DAYS, 1);
    ShowCarryMode();
    UpdateData(false);
}

QString CHolYearClose::SelectedText(int id) const
{
    auto* combo = Item<QComboBox>(id);
    return combo ? combo->currentText() : QString();
}

void CHolYearClose::EnableDateEntry(bool special)
{
    // Special profiles take typed dates and have no year to choose. For ordinary ones it is the
    // reverse, and their dates stay readable but locked.
    for (int id : {IDC_START, IDC_END})
        Item<QLineEdit>(id)->setReadOnly(!special);
    EnableItem(IDC_START_PICK, special);
    EnableItem(IDC_END_PICK, special);
    EnableItem(IDC_YEAR, !special);
}

void CHolYearClose::OnSelchangeProfile()
{
    m_strProfile = SelectedText(IDC_PROFILE);
    auto* years = Item<QComboBox>(IDC_YEAR);
    if (IsSpecialHolidayProfile(m_strProfile)) {
        EnableDateEntry(true);
        {
            const QSignalBlocker block(years);
            years->setCurrentIndex(-1);
        }
        m_strYear.clear();
        const QDate today = QDate::currentDate();
        m_strEndDate = DbDate::OfDay(today);
        m_strStartDate = DbDate::OfDay(HolYearCloseDefaultStart(today));
        // UpdateData(false) below writes m_nCarryMode to the buttons, so the user's present choice
        // is read first or it would be lost.
        m_nCarryMode = IsDlgButtonChecked(IDC_ALL_DAYS) ? 0 : 1;
        const bool wasFilling = std::exchange(m_bFilling, true);
        UpdateData(false);
        // The earlier value is put back rather than false, so a refresh started while m_bFilling
        // is already set does not end it early.
        m_bFilling = wasFilling;
        return;
    }
    EnableDateEntry(false);
    {
        const QSignalBlocker block(years);
        FillProfileYearCombo(years, m_strProfile);
    }
    OnSelchangeYear();
}

void CHolYearClose::OnSelchangeYear()
{
    m_strYear = SelectedText(IDC_YEAR);
    // When no row matches, as for a profile without years, the dates stay as they were; saving
    // then stops at the required year.
    CHolProfileYearSet set;
    set.m_params = {m_strProfile, m_strYear};
    if (CBaseSet::OpenSet(QStringLiteral("[v-holyear] where [v-holyear].Profile = ? and [v-holyear].YearNo = ?"), &set,
                          CRecordset::snapshot, CRecordset::readOnly)
        && !set.IsEOF()) {
        m_strStartDate = set.m_StartDate;
        m_strEndDate = set.m_EndDate;
    }
    m_nCarryMode = IsDlgButtonChecked(IDC_ALL_DAYS) ? 0 : 1;
    const bool wasFilling = std::exchange(m_bFilling, true);
    UpdateData(false);
    m_bFilling = wasFilling;
}

void CHolYearClose::ShowCarryMode()
{
    // m_nCarryMode counts the option buttons from IDC_ALL_DAYS: 0 for all days, 1 for the maximum.
    const bool maximum = m_nCarryMode == 1;
    Item<QLineEdit>(IDC_MAXIMUM)->setReadOnly(!maximum);
    EnableItem(IDC_MAXIMUM_SPIN, maximum);
}

void CHolYearClose::DoDataExchange(CDataExchange* pDX)
{
    // Loading a combo can report a selection change, and OnCommand drops those while this is set.
    // The old value returns on every way out of the exchange.
    const QScopedValueRollback filling(m_bFilling, true);
    DDX_Radio(pDX, IDC_ALL_DAYS, m_nCarryMode);
    DDX_Text(pDX, IDC_MAXIMUM, m_dMaximum);
    DDV_MinMaxDouble(pDX, m_dMaximum, 0, 366);
    DDX_CodeCombo(pDX, IDC_PROFILE, 0, m_strProfile);
    // The profile has been exchanged just above, so when saving this tests the user's present
    // choice and not the previous one.
    if (!IsSpecialHolidayProfile(m_strProfile)) {
        DDX_CodeCombo(pDX, IDC_YEAR, 0, m_strYear);
        if (pDX->m_bSaveAndValidate)
            DDV_Required(pDX, IDC_YEAR,
                         QStringLiteral("A Holiday Year for this Profile must be defined using the Table Maintenance."));
    } else if (pDX->m_bSaveAndValidate) {
        m_strYear.clear();
    }
    DDX_Date(pDX, IDC_START, m_strStartDate, QStringLiteral("Invalid date."), true, true);
    DDX_Date(pDX, IDC_END, m_strEndDate, QStringLiteral("Invalid date."), true, true);
    if (pDX->m_bSaveAndValidate)
        DDV_DateRange(pDX, IDC_START, IDC_END, QStringLiteral("Invalid date range."));
}

HolYearCloseCriteria CHolYearClose::Criteria() const
{
    HolYearCloseCriteria c;
    c.profile = m_strProfile;
    c.year = m_strYear;
    // A date read from [v-holyear] may carry a time, so each date passes through QDate to reach
    // the plan in one form. The access filter is not set here but in WriteReport.
    c.start = DbDate::OfDay(HolidayDate(m_strStartDate));
    c.end = DbDate::OfDay(HolidayDate(m_strEndDate));
    c.useMaximum = m_nCarryMode == 1;
    c.maximum = m_dMaximum;
    return c;
}

bool CHolYearClose::OnCmdMsg(int nID)
{
    // Claims both print commands without acting on them, while OnUpdateCmdUI greys them, so
    // neither command starts a run from this view.
    return nID == ID_FILE_PRINT || nID == ID_FILE_PRINT_PREVIEW;
}

bool CHolYearClose::OnUpdateCmdUI(int nID, CCmdUI* ui)
{
    if (nID != ID_FILE_PRINT && nID != ID_FILE_PRINT_PREVIEW)
        return false;
    ui->Enable(false);
    return true;
}

void CHolYearClose::OnReportOnly()
{
    m_bCommit = false;
    PreviewRun();
}

void CHolYearClose::OnCloseYear()
{
    // Checked where it runs, not only where the menu offers it.
    if (Session().ProfileFlag(QStringLiteral("Holiday")) != 0) {
        AfxMessageBox(kNoAccessMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!UpdateData(true))
        return;
    // Without a later year of the profile the days carried are written nowhere: the user is
    // told so, as one employee's close tells it, and may stop before anything is written.
    if (!IsSpecialHolidayProfile(m_strProfile)) {
        bool noNextYear = false;
        try {
            noNextYear = NextProfileYear(*CAppDatabase::Get(false), Criteria()).first.isEmpty();
        } catch (const CDBException& e) {
            // A failed look-up stops the close rather than counting as no next year.
            AfxMessageBox(e.m_strError, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (noNextYear
            && AfxMessageBox(kNoNextYearMessage + QStringLiteral("\n\n") + kCloseWithoutNextYearQuestion,
                             MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2)
                != IDYES)
            return;
    }
    // No is the default button here as in the question above, so pressing Enter does not start a
    // close.
    if (AfxMessageBox(kHolYearCloseQuestion, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return;
    m_bCommit = true;
    PreviewRun();
    // WriteRun clears this too; here it covers a preview that ended before the report was written,
    // which would otherwise leave the flag set for a later run.
    m_bCommit = false;
}

// Later pages and the preview's Print draw the report already written: the close runs once.
bool CHolYearClose::WriteRun(CDC* pDC, CPrintInfo* pInfo)
{
    // The flag is cleared only afterwards, since WriteReport needs it both for the write and for
    // the choice of title. A failed run clears it too, so drawing again does not retry the close.
    const bool written = WriteReport(pDC, pInfo);
    m_bCommit = false;
    return written;
}

bool CHolYearClose::WriteReport(CDC* pDC, CPrintInfo* pInfo)
{
    // Without a writer the run ends here, before anything has been written to the database.
    CReportWriter* file = BeginReport(pDC, pInfo);
    if (!file)
        return false;
    HolYearCloseCriteria criteria = Criteria();
    // Only the employees the signed-on user may see are listed and closed.
    const CAccessFilter access = Session().AccessFilter();
    criteria.accessSql = access.sql;
    criteria.accessParams = access.params;
    const bool special = IsSpecialHolidayProfile(criteria.profile);
    CDatabase& db = *CAppDatabase::Get(false);
    try {
        m_plan = PlanHolidayYearClose(db, criteria);
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (m_bCommit) {
        // The close reads its plan again where it writes it: the report shows what was written.
        QString error;
        if (!ApplyHolidayYearClose(db, criteria, &m_plan, &error)) {
            // Nothing was written: the report would claim changes that did not happen.
            AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    const int L = m_nLineHeight;
    const int T = m_nTitleLineHeight;
    const int E = m_nSectionLineHeight;
    const int C = m_nCaptionLineHeight;
    const QString titles =
        QStringLiteral("#T#") + ReportCompanyName() + u'\n' + (m_bCommit ? kHolYearCloseAuditTitle : kHolYearCloseTrialTitle);
    WriteText(file, titles + HolYearCloseCriteriaLines(criteria, special).join(QString()) + kHolYearCloseCaptions);
    // The position is set by hand to the height of the heading just written, which is two section
    // lines taller for an ordinary profile. A change to the number of heading lines needs the same
    // change here.
    file->SetY(3 * L + 2 * E + 2 * T + C + (special ? 0 : 2 * E));
    file->SetRepeatHeader(titles + kHolYearCloseCaptions, 3 * C + 2 * T);
    const int reserve = 4 * m_nFooterLineHeight;
    for (const HolYearCloseLine& line : m_plan.lines) {
        file->BreakPageIfFull(L, reserve);
        WriteText(file, HolYearCloseLineText(line) + u'\n');
        file->AddHeight(L);
    }
    // Room for the whole totals block is asked for at once, so that a page break does not split
    // it.
    file->BreakPageIfFull(m_nBoldLineHeight + kTotalsRuleRoom + 2 * L, reserve);
    WriteText(file, HolYearCloseTotalsText(m_plan));
    return EndReport(pInfo);
}

bool CHolYearClose::OnCommand(int id, int code)
{
    if (code == CBN_SELCHANGE) {
        // A change made by the program is swallowed; acting on it would run the handlers inside
        // their own refresh.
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
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_REPORT_ONLY:
            OnReportOnly();
            return true;
        case IDC_CLOSE_YEAR:
            OnCloseYear();
            return true;
        case IDC_ALL_DAYS:
            m_nCarryMode = 0;
            ShowCarryMode();
            return true;
        case IDC_MAXIMUM_OF:
            m_nCarryMode = 1;
            ShowCarryMode();
            return true;
        case IDC_START_PICK:
        case IDC_END_PICK:
            PickHolidayDate(this, Item<CMaskEdit>(id == IDC_START_PICK ? IDC_START : IDC_END));
            return true;
        default:
            break;
        }
    }
    // The rest, IDC_CLOSE among them, is left to the base view.
    return CBaseView::OnCommand(id, code);
}
