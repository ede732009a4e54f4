/*
 * Asks for a department, a location and a date range, and passes them to the holiday planner.
 * OnViewHolidayPlanner runs the dialog and, only after an accepted OK, copies the four values into
 * the shared planner filter before it calls the function that opens the window. The dates go
 * through DoDataExchange with validation, while the two codes are read straight from their combos
 * in OnOK.
 */
#include "HolidayPlannerSelectDlg.h"

#include "HolProfileYearList.h"
#include "PlannerLines.h"

#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "lookups/DeptSet.h"
#include "lookups/LocSet.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportView.h"

#include <QDate>

namespace {

CControlSpec::Factory SortedLookupCombo()
{
    return [](QWidget* parent) {
        auto* combo = new CLookupCombo(parent);
        // Sorting is switched on at creation, before OnInitDialog fills the list.
        combo->SetSorted(true);
        return combo;
    };
}

} // namespace

CHolidayPlannerSelectDlg::CHolidayPlannerSelectDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("View Holiday Year Planner"));
    AddControls({
        {-1, ControlKind::Group, QStringLiteral("Selection Criteria:")},
        {-1, ControlKind::Static, QStringLiteral("&Department:")},
        {IDC_DEPARTMENT, ControlKind::Custom, QString(), {}, SortedLookupCombo()},
        {-1, ControlKind::Static, QStringLiteral("L&ocation:")},
        {IDC_LOCATION, ControlKind::Custom, QString(), {}, SortedLookupCombo()},
        {-1, ControlKind::Static, QStringLiteral("&Start Date:")},
        {IDC_START, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_START_PICK, ControlKind::Button, QStringLiteral("...")},
        {-1, ControlKind::Static, QStringLiteral("&End Date:")},
        {IDC_END, ControlKind::Custom, QString(), {}, HolidayDateEditFactory()},
        {IDC_END_PICK, ControlKind::Button, QStringLiteral("...")},
        {IDOK, ControlKind::DefButton, QStringLiteral("&View")},
        {IDC_CLOSE, ControlKind::Button, QStringLiteral("C&lose")},
    });
    // The pickers are placed relative to their edits, so both controls have to exist already.
    PlacePickerBesideEdit(this, IDC_START_PICK, IDC_START);
    PlacePickerBesideEdit(this, IDC_END_PICK, IDC_END);
}

bool CHolidayPlannerSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Codes only, of every department and location; the planner's own choices on top.
    for (int id : {IDC_DEPARTMENT, IDC_LOCATION}) {
        auto* combo = Item<CLookupCombo>(id);
        combo->clear();
        if (id == IDC_DEPARTMENT) {
            CDeptSet depts;
            // The set is local but outlives the fill, which is handed a pointer to the set's own
            // code field.
            combo->FillFromQuery(&depts, &depts.m_DeptCode, -1, QString(), false, true);
        } else {
            CLocSet locs;
            combo->FillFromQuery(&locs, &locs.m_LocCode, -1, QString(), false, true);
        }
        // Both go in at position 0, so the later one comes first: kPlannerAll, kPlannerBlank, then
        // the codes. Index 0 selects kPlannerAll.
        combo->insertItem(0, kPlannerBlank);
        combo->insertItem(0, kPlannerAll);
        combo->setCurrentIndex(0);
        WithholdHiddenChoice(combo, QStringLiteral("Employee"),
                             id == IDC_DEPARTMENT ? QStringLiteral("DeptCode") : QStringLiteral("LocCode"));
    }
    // The range starts as the whole current calendar year: in 2024 it runs from 1 January to 31
    // December 2024.
    const int year = QDate::currentDate().year();
    m_strStartDate = DbDate::OfDay(QDate(year, 1, 1));
    m_strEndDate = DbDate::OfDay(QDate(year, 12, 31));
    // Comes after the dates are set, since it copies them from the members into the edits.
    UpdateData(false);
    return true;
}

void CHolidayPlannerSelectDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Date(pDX, IDC_START, m_strStartDate, QStringLiteral("Invalid date."), true, true);
    DDX_Date(pDX, IDC_END, m_strEndDate, QStringLiteral("Invalid date."), true, true);
    // The range is checked only on saving, once both dates have been read.
    if (pDX->m_bSaveAndValidate)
        DDV_DateRange(pDX, IDC_START, IDC_END, QStringLiteral("Invalid date range."));
}

void CHolidayPlannerSelectDlg::OnOK()
{
    // Gives the selected text without trailing spaces, so "HR  " becomes "HR"; leading spaces
    // stay. With nothing selected the result is empty.
    auto chosen = [this](int id) {
        auto* combo = Item<QComboBox>(id);
        QString text = combo && combo->currentIndex() >= 0 ? combo->currentText() : QString();
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    };
    m_strDepartment = chosen(IDC_DEPARTMENT);
    m_strLocation = chosen(IDC_LOCATION);
    // Invalid dates keep the dialog open. The two codes are already stored by then, but the caller
    // reads them only after IDOK.
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CHolidayPlannerSelectDlg::OnCloseButton()
{
    // Ends with IDCANCEL, so OnViewHolidayPlanner leaves the filter as it was.
    EndDialog(IDCANCEL);
}

void CHolidayPlannerSelectDlg::PickDate(int editId)
{
    PickHolidayDate(this, Item<CMaskEdit>(editId));
}

void CHolidayPlannerSelectDlg::OnStartDateCalendar()
{
    PickDate(IDC_START);
}

void CHolidayPlannerSelectDlg::OnEndDateCalendar()
{
    PickDate(IDC_END);
}

bool CHolidayPlannerSelectDlg::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_CLOSE:
            OnCloseButton();
            return true;
        case IDC_START_PICK:
            OnStartDateCalendar();
            return true;
        case IDC_END_PICK:
            OnEndDateCalendar();
            return true;
        default:
            break;
        }
    }
    // Whatever is not one of the three buttons above, OK included, goes to the base class.
    return CDialog::OnCommand(id, code);
}

void OnViewHolidayPlanner(QWidget* parent, const std::function<void()>& openWindow)
{
    CHolidayPlannerSelectDlg dialog(parent);
    if (dialog.DoModal() != IDOK)
        return;
    // A reference to the shared filter, so these assignments change it in place. All four are made
    // before openWindow() runs, so the window does not open on a mix of old and new choices.
    CPlannerFilter& filter = PlannerFilter();
    filter.department = dialog.m_strDepartment;
    filter.location = dialog.m_strLocation;
    filter.startDate = dialog.m_strStartDate;
    filter.endDate = dialog.m_strEndDate;
    openWindow();
}
