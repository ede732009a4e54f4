#include "HolidayDlg.h"
#include "framework/CommonTexts.h"

#include "EmpHolYearSet.h"
#include "HolProfileYearList.h"
#include "HolProfileYearSet.h"
#include "HolSet.h"
#include "HolidayEmpDoc.h"
#include "HolidayRules.h"

#include "employee/AbsenceSet.h"
#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "employee/WorkingDays.h"
#include "framework/CalendarDlg.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "session/Session.h"

#include <QLineEdit>

QString CHolidayDlg::s_strProfile;
QString CHolidayDlg::s_strYear;

namespace {


QDate Typed(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

bool SameProfileHolidayAt(long empId, const QString& profile, const QString& day)
{
    CHolSet set;
    set.m_params = {qlonglong(empId), profile, day, day};
    return CBaseSet::OpenSet(QStringLiteral("[e-hols] where [e-hols].empid = ? and [e-hols].Profile = ? and [e-hols].startdate <= ? "
                                            "and [e-hols].enddate >= ?"),
                             &set, CRecordset::snapshot, CRecordset::readOnly)
        && !set.IsEOF();
}

} // namespace

CHolidayDlg::CHolidayDlg(QWidget* parent) : CBaseDialog(parent)
{
    setWindowTitle(QStringLiteral("Enter Details"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Start Date:")},
        {IDC_START, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_START_PICK, ControlKind::Button, QStringLiteral("...")},
        {-1, ControlKind::Static, QStringLiteral("&End Date:")},
        {IDC_END, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_END_PICK, ControlKind::Button, QStringLiteral("...")},
        {-1, ControlKind::Static, QStringLiteral("&Days Taken:")},
        {IDC_DAYS, ControlKind::Edit},
        {IDC_NARRATIVE_GROUP, ControlKind::Group, QStringLiteral("&Narrative:")},
        {IDC_NARRATIVE, ControlKind::MultiEdit},
        {IDOK, ControlKind::DefButton, QStringLiteral("&Save")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("&Cancel")},
    });
    PlacePickerBesideEdit(this, IDC_START_PICK, IDC_START);
    PlacePickerBesideEdit(this, IDC_END_PICK, IDC_END);
    connect(Item<QLineEdit>(IDC_END), &QLineEdit::editingFinished, this, [this] { RecalcDays(); });
}

bool CHolidayDlg::AddEntry(CRecordset* set)
{
    CHolidayDlg dialog;
    dialog.m_mode = ERecordMode::Add;
    dialog.m_pSet = dynamic_cast<CBaseSet*>(set);
    return dialog.DoModal() == IDOK;
}

bool CHolidayDlg::UpdateEntry(CRecordset* set)
{
    CHolidayDlg dialog;
    dialog.m_mode = ERecordMode::Update;
    dialog.m_pSet = dynamic_cast<CBaseSet*>(set);
    return dialog.DoModal() == IDOK;
}

void CHolidayDlg::InitControls()
{
    if (const CEmpDoc* doc = HolidayEmpDoc()) {
        m_lEmpId = doc->m_nEmpID;
        m_strJoinDate = doc->GetDateCommenced();
        m_strLeftDate = doc->GetDateLeft();
    }
}

bool CHolidayDlg::OnInitDialog()
{
    const bool result = CBaseDialog::OnInitDialog();
    // A user whose holiday pages are look-only sees the holiday but cannot change it.
    if (Session().ProfileFlag(QStringLiteral("Holiday")) == 2)
        SetReadOnly();
    return result;
}

void CHolidayDlg::LockKeyFields()
{
    Item<QLineEdit>(IDC_START)->setReadOnly(true);
    EnableItem(IDC_START_PICK, false);
    if (QWidget* end = GetDlgItem(IDC_END))
        end->setFocus();
}

void CHolidayDlg::RecalcDays()
{
    const QString days = GetDlgItemText(IDC_DAYS).trimmed();
    if (!days.isEmpty() && days != QLatin1StringView("0"))
        return;
    const QDate start = Typed(GetDlgItemText(IDC_START));
    const QDate end = Typed(GetDlgItemText(IDC_END));
    if (!start.isValid() || !end.isValid())
        return;
    double weights[7] = {};
    GetEmployeeWorkingDays(m_lEmpId, weights);
    std::array<double, 7> w{};
    std::copy(std::begin(weights), std::end(weights), w.begin());
    SetDlgItemText(IDC_DAYS, QString::asprintf("%0.2f", CountHolidayDays(start, end, w)));
    if (auto* edit = Item<QLineEdit>(IDC_DAYS))
        edit->selectAll();
}

bool CHolidayDlg::TransferRecord(bool bSave)
{
    auto* set = dynamic_cast<CHolSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        m_strStartDate = set->m_StartDate;
        m_strEndDate = set->m_EndDate;
        m_dDays = set->m_Taken;
        m_strNarrative = set->m_Nar;
        m_strProfile = set->m_Profile;
        m_strYear = set->m_YearNo;
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    set->m_empid = m_lEmpId;
    if (m_mode == ERecordMode::Add) {
        set->m_YearNo = m_strYear;
        set->m_Profile = m_strProfile;
    }
    set->m_StartDate = m_strStartDate;
    set->m_EndDate = m_strEndDate;
    set->m_Taken = m_dDays;
    set->m_Nar = m_strNarrative;
    return true;
}

void CHolidayDlg::DoDataExchange(CDataExchange* pDX)
{
    // The page's choice of profile and year, whatever the loaded row holds.
    m_strProfile = s_strProfile;
    m_strYear = s_strYear;
    DDX_Text(pDX, IDC_NARRATIVE, m_strNarrative);
    DDX_Text(pDX, IDC_DAYS, m_dDays);
    DDV_MinMaxDouble(pDX, m_dDays, -365, 365);
    DDX_Date(pDX, IDC_START, m_strStartDate, kInvalidDateMessage, true, true);
    DDX_Date(pDX, IDC_END, m_strEndDate, kInvalidDateMessage, true, true);
    if (!pDX->m_bSaveAndValidate)
        return;
    DDV_DateRange(pDX, IDC_START, IDC_END, kInvalidDateRangeMessage);
    DDV_TwoDecimals(pDX, IDC_DAYS, kInvalidDaysTakenMessage);
    const QString start = DbDate::ToStored(m_strStartDate);
    const QString end = DbDate::ToStored(m_strEndDate);
    const auto refuse = [&](int id, const QString& message) {
        pDX->PrepareEditCtrl(id);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    };
    if (!m_strJoinDate.isEmpty() && start < DbDate::ToStored(m_strJoinDate))
        refuse(IDC_START, kBeforeJoinDateMessage);
    if (!m_strLeftDate.isEmpty() && DbDate::ToStored(m_strLeftDate) < start)
        refuse(IDC_START, kAfterLeaverDateMessage);
    const QString yearRefusal = HolidayYearRefusal(m_lEmpId, m_strProfile, m_strYear, HolidayDate(start), HolidayDate(end));
    if (!yearRefusal.isEmpty())
        refuse(IDC_START, yearRefusal);
    const bool adding = m_mode == ERecordMode::Add;
    if (adding) {
        if (SameProfileHolidayAt(m_lEmpId, m_strProfile, start))
            refuse(IDC_START, kHolidayOverlapMessage);
        if (SameProfileHolidayAt(m_lEmpId, m_strProfile, end))
            refuse(IDC_END, kHolidayOverlapMessage);
    }
    DDV_NoDateOverlap(pDX, adding ? IDC_START : IDC_END, m_strStartDate, m_strEndDate, m_lEmpId, static_cast<int>(BookingKind::Holiday),
                      adding ? QString() : static_cast<CHolSet*>(m_pSet)->m_StartDate);
    // A notice only: the save goes on.
    const int warningDays = GetSystemParameters().m_AbsenceHolidayWarning;
    if (CAbsenceSet::CheckOpenEndedClash(m_lEmpId, start, warningDays))
        AfxMessageBox(OpenEndedClashMessage(warningDays), MB_OK);
}

QString OpenEndedClashMessage(int days)
{
    return QStringLiteral("This holiday could conflict with an open ended absence during the last %1 days.").arg(days);
}

bool CHolidayDlg::OnCommand(int id, int code)
{
    if ((id == IDC_START_PICK || id == IDC_END_PICK) && code == BN_CLICKED) {
        if (auto* edit = Item<CMaskEdit>(id == IDC_START_PICK ? IDC_START : IDC_END)) {
            CCalendarDlg picker(this);
            picker.AttachEdit(edit, true);
            if (picker.DoModal() == IDOK && id == IDC_END_PICK)
                RecalcDays();
        }
        return true;
    }
    return CBaseDialog::OnCommand(id, code);
}
