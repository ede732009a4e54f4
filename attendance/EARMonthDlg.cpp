/*
 * Shows one employee's attendance by month and lets the user switch layers, choose the number of
 * months and print. The constructor builds the controls and ties m_marks to the calendar's days;
 * the caller then sets the employee, colours and flags, and OnInitDialog reads the attendance and
 * marks it. The setters only fill m_marks, so they have to be called before the dialog opens.
 */
#include "EARMonthDlg.h"

#include "attendance/AttendanceLogging.h"
#include "attendance/AttendancePrint.h"
#include "attendance/EARForm.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportHost.h"

#include <QRadioButton>

namespace {
// Indexed by layer, in the same order as m_bShow and the withheld array in MarkAll; the three have
// to stay in step.
constexpr int kMonthLayerCheck[3] = {CEARMonthDlg::IDC_SHOW_HOLIDAYS, CEARMonthDlg::IDC_SHOW_ABSENCES,
                                     CEARMonthDlg::IDC_SHOW_COURSES};
}

CEARMonthDlg::CEARMonthDlg(QWidget* parent) : CDialog(parent), m_marks(true)
{
    setWindowTitle(QStringLiteral("Employee Attendance Record"));
    std::vector<CControlSpec> controls = {{IDC_MONTH,
                                           ControlKind::Custom,
                                           QString(),
                                           {},
                                           [this](QWidget* p) {
                                               m_pCalendar = new CMonthCalendar(p);
                                               return m_pCalendar;
                                           }},
                                          {-1, ControlKind::Group, QStringLiteral("Months:")},
                                          {IDC_ONE, ControlKind::Radio, QStringLiteral("O&ne")},
                                          {IDC_TWO, ControlKind::Radio, QStringLiteral("&Two")}};
    for (CControlSpec& spec : ShowAndKeyControls(&m_pKey))
        controls.push_back(std::move(spec));
    controls.insert(
        controls.end(),
        {{IDC_PRINT, ControlKind::DefButton, QStringLiteral("&Print")}, {IDOK, ControlKind::Button, QStringLiteral("C&lose")}});
    // The calendar has to exist from here on: the lambda above sets m_pCalendar when its control
    // is built, and the layout and SetDays below use it at once.
    AddControls(controls);
    ArrangeBesideCalendar(
        this, m_pCalendar,
        {GetDlgItem(IDC_ONE)->parentWidget(), GetDlgItem(IDC_SHOW_HOLIDAYS)->parentWidget(), m_pKey->parentWidget()},
        {GetDlgItem(IDC_PRINT), GetDlgItem(IDOK)});
    m_marks.SetDays(&m_pCalendar->Days());
    const CEARProperties defaults;
    SetColours(ColourFromStored(defaults.colourHolidays), ColourFromStored(defaults.colourAbsences),
               ColourFromStored(defaults.colourCourses), ColourFromStored(defaults.colourStartLeft));
}

// Fills the colour array only; OnInitDialog passes it to the calendar and the key. Positions 0 to
// 3 are also the order the print job uses.
void CEARMonthDlg::SetColours(const QColor& holidays, const QColor& absences, const QColor& courses, const QColor& startLeft)
{
    m_marks.m_colours[0] = holidays;
    m_marks.m_colours[1] = absences;
    m_marks.m_colours[2] = courses;
    m_marks.m_colours[3] = startLeft;
}

void CEARMonthDlg::SetShowFlags(bool holidays, bool absences, bool courses, bool dateStarted, bool dateLeft)
{
    m_marks.m_bShow[LayerHolidays] = holidays;
    m_marks.m_bShow[LayerAbsences] = absences;
    m_marks.m_bShow[LayerCourses] = courses;
    m_marks.m_bShowDateStarted = dateStarted;
    m_marks.m_bShowDateLeft = dateLeft;
}

bool CEARMonthDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_marks.ApplyColours();
    for (int i = 0; i < 4; ++i)
        m_pCalendar->Days().SetStyleFont(LayerStyle(i), QStringLiteral("MS Sans Serif"), 6.75, true);
    m_pKey->SetColours(m_marks.m_colours);
    try {
        m_marks.m_employee = ReadEmployeeAttendance(m_nEmpId);
    } catch (const CDBException& e) {
        // A failed read is logged and shown, and the window still opens, with m_employee as it was
        // before the call.
        qCWarning(lcAttendance).noquote() << "Reading the month view failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK);
    }
    // MarkAll reads the access flags, so they have to be set first.
    m_marks.m_access = SignedOnLayerAccess();
    MarkAll();
    m_pCalendar->Refresh();
    CheckDlgButton(IDC_ONE, 1);
    return true;
}

void CEARMonthDlg::MarkAll()
{
    m_marks.MarkShown();
    // A true access flag means the layer is withheld. Its box is then cleared and disabled
    // whatever m_bShow says: with absences withheld but their flag on, box 1 still gets 0.
    const bool withheld[3] = {m_marks.m_access.holidays, m_marks.m_access.absences, m_marks.m_access.courses};
    for (int layer = 0; layer < 3; ++layer) {
        CheckDlgButton(kMonthLayerCheck[layer], !withheld[layer] && m_marks.m_bShow[layer] ? 1 : 0);
        EnableItem(kMonthLayerCheck[layer], !withheld[layer]);
    }
}

void CEARMonthDlg::OnShowLayer(int layer)
{
    m_marks.SwitchLayer(layer);
    // The box is set from the flag as SwitchLayer left it, so the two cannot differ after a click.
    CheckDlgButton(kMonthLayerCheck[layer], m_marks.m_bShow[layer] ? 1 : 0);
    m_pCalendar->Refresh();
}

void CEARMonthDlg::OnOneMonth()
{
    m_pCalendar->SetMonths(1);
    adjustSize();
}

void CEARMonthDlg::OnTwoMonths()
{
    m_pCalendar->SetMonths(2);
    adjustSize();
}

bool CEARMonthDlg::OnPrintCalendar(QPagedPaintDevice* printer)
{
    CCalendarPrintJob job;
    job.companyName = ReportCompanyName();
    job.title = windowTitle();
    job.size = m_pCalendar->sizeHint();
    // Paints from the calendar's picture at the time of printing. The lambda holds this, so the
    // job must not outlive the dialog.
    job.paint = [this](QPainter& painter) { CalendarPainter::PaintMonth(painter, m_pCalendar->Picture()); };
    for (int i = 0; i < 4; ++i)
        job.colours[i] = m_marks.m_colours[i];
    return PrintCalendar(job, printer);
}

bool CEARMonthDlg::OnCommand(int id, int code)
{
    if (const int layer = LayerOfCheck(id); layer >= 0) {
        OnShowLayer(layer);
        return true;
    }
    switch (id) {
    case IDC_ONE:
        OnOneMonth();
        return true;
    case IDC_TWO:
        OnTwoMonths();
        return true;
    case IDC_PRINT:
        OnPrintCalendar();
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}
