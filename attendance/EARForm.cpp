/*
 * Shows one employee's attendance as a year calendar and keeps the open windows in a table by
 * employee id. Opening a record either brings the existing window forward or creates one, whose
 * first update reads the data, sets the boxes, loads the user's settings and paints. Data, flags
 * and colours live in m_marks; handlers change them there and then refresh the calendar. Moving to
 * another employee clears the old marks, refiles the window under the new id and paints again.
 */
#include "EARForm.h"

#include "attendance/AttendanceLogging.h"
#include "attendance/AttendancePrint.h"
#include "attendance/EARMonthDlg.h"
#include "framework/AreaContext.h"
#include "framework/BaseWindows.h"
#include "platform/db/DbException.h"
#include "platform/ui/Commands.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/ReportHost.h"
#include "session/Session.h"

#include <QCheckBox>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>

namespace {

enum : int { ID_ATTENDANCE_RECORD_COMMAND = 32834 };

// The table does not own the forms. A QPointer turns null when its form is destroyed, so an entry
// left behind reads as no window and not as a dangling pointer.
QHash<long, QPointer<CEARForm>>& OpenRecords()
{
    static QHash<long, QPointer<CEARForm>> records;
    return records;
}

// Returns a reference so that SetAttendanceContext can assign through it; null until then.
CAreaContext*& AttendanceContext()
{
    static CAreaContext* context = nullptr;
    return context;
}

// Climbs from the parent upwards because other widgets may lie between the view and its frame.
// Null when the view is null or sits in no MDI window.
QMdiSubWindow* FrameOf(QWidget* view)
{
    for (QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
            return frame;
    }
    return nullptr;
}

void BringToFront(CEARForm* form)
{
    if (QMdiSubWindow* frame = FrameOf(form)) {
        if (frame->isMinimized())
            frame->showNormal();
        frame->show();
        frame->raise();
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    }
    form->setFocus();
}

// Indexed by layer number. These ids have to equal the ones ShowAndKeyControls creates the boxes
// with, since the form looks the boxes up by them.
constexpr int kFormLayerCheck[3] = {CEARForm::IDC_SHOW_HOLIDAYS, CEARForm::IDC_SHOW_ABSENCES, CEARForm::IDC_SHOW_COURSES};

} // namespace

// ---- the key --------------------------------------------------------------------------------

CColourKey::CColourKey(QWidget* parent) : QWidget(parent)
{
    // The default colours stand until the form passes its own through SetColours.
    const CEARProperties defaults;
    m_colours[0] = ColourFromStored(defaults.colourHolidays);
    m_colours[1] = ColourFromStored(defaults.colourAbsences);
    m_colours[2] = ColourFromStored(defaults.colourCourses);
    m_colours[3] = ColourFromStored(defaults.colourStartLeft);
}

void CColourKey::SetColours(const QColor colours[4])
{
    for (int i = 0; i < 4; ++i)
        m_colours[i] = colours[i];
    update();
}

QSize CColourKey::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = 0;
    for (const char* label : {"Holidays", "Absences", "Courses", "Start/Left"})
        width = std::max(width, metrics.horizontalAdvance(QString::fromLatin1(label)));
    // Square, gap, widest label and a margin of 4; the first two add up to the 21 at which
    // paintEvent starts the label.
    return QSize(15 + 6 + width + 4, 4 * RowHeight());
}

int CColourKey::RowHeight() const
{
    // A row is never lower than the square plus 6: a font 13 high gives 15 + 6 = 21, so the square
    // sits 3 below the row's top.
    return std::max(15, QFontMetrics(font()).height()) + 6;
}

void CColourKey::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    int y = 0;
    int i = 0;
    for (const char* label : {"Holidays", "Absences", "Courses", "Start/Left"}) {
        const QRect square(0, y + (RowHeight() - 15) / 2, 15, 15);
        painter.fillRect(square, m_colours[i++]);
        painter.setPen(Qt::black);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the
        // outline is reduced to stay on the square.
        painter.drawRect(square.adjusted(0, 0, -1, -1));
        painter.drawText(QRect(21, y, width() - 21, RowHeight()), Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(label));
        y += RowHeight();
    }
}

// ---- the form -------------------------------------------------------------------------------

CEARForm::CEARForm(long empId, QWidget* parent) : CFormView(parent), m_nEmpId(empId), m_marks(false)
{
    std::vector<CControlSpec> controls = {{IDC_CALENDAR, ControlKind::Custom, QString(), {}, [this](QWidget* p) {
                                               m_pCalendar = new CYearCalendar(p);
                                               return m_pCalendar;
                                           }}};
    for (CControlSpec& spec : ShowAndKeyControls(&m_pKey))
        controls.push_back(std::move(spec));
    controls.insert(controls.end(),
                    {{IDC_PRINT, ControlKind::DefButton, QStringLiteral("&Print")},
                     {IDC_CLOSE_FORM, ControlKind::Button, QStringLiteral("C&lose")},
                     {IDC_PROPERTIES, ControlKind::Button, QStringLiteral("Prop&erties")},
                     {IDC_MONTH_VIEW, ControlKind::Button, QStringLiteral("&Month View")}});
    // The factories in the list run here and fill m_pCalendar and m_pKey, so the arranging and
    // SetDays below have to follow.
    AddControls(controls);
    ArrangeBesideCalendar(
        this, m_pCalendar, {GetDlgItem(IDC_SHOW_HOLIDAYS)->parentWidget(), m_pKey->parentWidget()},
        {GetDlgItem(IDC_PRINT), GetDlgItem(IDC_CLOSE_FORM), GetDlgItem(IDC_PROPERTIES), GetDlgItem(IDC_MONTH_VIEW)});
    // The marks keep a pointer to the calendar's own days, and painting does nothing before this.
    m_marks.SetDays(&m_pCalendar->Days());
    const CEARProperties defaults;
    m_marks.m_colours[0] = ColourFromStored(defaults.colourHolidays);
    m_marks.m_colours[1] = ColourFromStored(defaults.colourAbsences);
    m_marks.m_colours[2] = ColourFromStored(defaults.colourCourses);
    m_marks.m_colours[3] = ColourFromStored(defaults.colourStartLeft);
}

CEARForm::~CEARForm()
{
    // The window is gone: a new one may open for its employee.
    auto& records = OpenRecords();
    // An entry that already belongs to another live form stays, so closing this window cannot make
    // that one unfindable.
    if (const auto it = records.constFind(m_nEmpId); it != records.constEnd() && (it->isNull() || it->data() == this))
        records.remove(m_nEmpId);
}

void CEARForm::OnInitialUpdate()
{
    CWaitCursor wait;
    // If the employee cannot be read, the window still opens. The record keeps its defaults, with
    // visible false, so the boxes are cleared and disabled and no days are painted.
    try {
        m_marks.m_employee = ReadEmployeeAttendance(m_nEmpId);
        m_bNoNext = !HasEmployeeBeyond(m_nEmpId, true);
        m_bNoPrevious = !HasEmployeeBeyond(m_nEmpId, false);
    } catch (const CDBException& e) {
        qCWarning(lcAttendance).noquote() << "Reading the attendance record failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK);
    }
    // Has to precede SetShowChecks and MarkAll, which both decide by it what the user gets to see.
    m_marks.m_access = SignedOnLayerAccess();
    SetShowChecks();
    CFormView::OnInitialUpdate();
    m_pCalendar->setEnabled(true);
    m_pCalendar->SetCaption(m_marks.m_employee.Caption());
    LoadProperties();
    // LoadProperties only stores the colours in m_marks; this passes them to the styles.
    m_marks.ApplyColours();
    // The day numbers in a small font, the styles' too.
    m_pCalendar->SetDayFont(QStringLiteral("Small Fonts"), 6.75, false);
    for (int i = 0; i < 4; ++i)
        m_pCalendar->Days().SetStyleFont(LayerStyle(i), QStringLiteral("Small Fonts"), 6.75, false);
    MarkAll(true);
    ShowColourKey();
}

// The box and the flag are set together, because SwitchLayer turns the flag over and OnShowLayer
// writes the box back from it. Courses go by coursesCheck, since the Training page can withhold
// that box too.
void CEARForm::SetShowChecks()
{
    const bool visible = m_marks.m_employee.visible;
    const bool withheld[3] = {m_marks.m_access.holidays, m_marks.m_access.absences, m_marks.m_access.coursesCheck};
    for (int layer = 0; layer < 3; ++layer) {
        const bool on = visible && !withheld[layer];
        CheckDlgButton(kFormLayerCheck[layer], on ? 1 : 0);
        EnableItem(kFormLayerCheck[layer], on);
        m_marks.m_bShow[layer] = on;
    }
}

void CEARForm::MarkAll(bool show)
{
    m_marks.MarkAll(show);
    m_pCalendar->Refresh();
}

void CEARForm::OnShowLayer(int layer)
{
    m_marks.SwitchLayer(layer);
    // The box follows the flag, so the two agree whatever state the click left the box in.
    CheckDlgButton(kFormLayerCheck[layer], m_marks.m_bShow[layer] ? 1 : 0);
    m_pCalendar->Refresh();
}

void CEARForm::LoadProperties()
{
    bool hasRow = false;
    const CEARProperties properties = ReadEARProperties(Session().UserInitials(), &hasRow);
    // Applied with or without a stored row, unlike the date flags below.
    m_pCalendar->SetSettings(properties.calendar);
    // Without a row the form's own date flags stand (both on).
    if (hasRow) {
        m_marks.m_bShowDateLeft = properties.dateLeft;
        m_marks.m_bShowDateStarted = properties.dateStarted;
    }
    m_marks.MarkStartDate(m_marks.m_bShowDateStarted);
    m_marks.MarkLeaveDate(m_marks.m_bShowDateLeft);
    m_marks.m_colours[0] = ColourFromStored(properties.colourHolidays);
    m_marks.m_colours[1] = ColourFromStored(properties.colourAbsences);
    m_marks.m_colours[2] = ColourFromStored(properties.colourCourses);
    m_marks.m_colours[3] = ColourFromStored(properties.colourStartLeft);
    m_pCalendar->Refresh();
    updateGeometry();
}

// Collects the settings from the live calendar and marks, the reverse of LoadProperties.
// OnProperties uses it both to fill the sheet and to save, so what is stored is what the window
// shows.
CEARProperties CEARForm::CurrentProperties() const
{
    CEARProperties p;
    p.calendar = m_pCalendar->Settings();
    p.dateLeft = m_marks.m_bShowDateLeft;
    p.dateStarted = m_marks.m_bShowDateStarted;
    p.colourHolidays = StoredFromColour(m_marks.m_colours[0]);
    p.colourAbsences = StoredFromColour(m_marks.m_colours[1]);
    p.colourCourses = StoredFromColour(m_marks.m_colours[2]);
    p.colourStartLeft = StoredFromColour(m_marks.m_colours[3]);
    return p;
}

void CEARForm::OnProperties()
{
    CEARPropertiesSheet sheet(this);
    const CEARProperties before = CurrentProperties();
    sheet.Load(before);
    // Anything but OK leaves the window and the stored settings untouched, as the sheet works on
    // its own copy.
    if (sheet.DoModal() != IDOK)
        return;
    const CEARProperties chosen = sheet.Chosen();
    m_pCalendar->SetSettings(chosen.calendar);
    m_marks.m_bShowDateLeft = chosen.dateLeft;
    m_marks.m_bShowDateStarted = chosen.dateStarted;
    // A day whose mark is switched off becomes plain.
    m_marks.MarkStartDate(m_marks.m_bShowDateStarted);
    m_marks.MarkLeaveDate(m_marks.m_bShowDateLeft);
    const long colours[4] = {chosen.colourHolidays, chosen.colourAbsences, chosen.colourCourses, chosen.colourStartLeft};
    for (int i = 0; i < 4; ++i) {
        const QColor colour = ColourFromStored(colours[i]);
        if (colour == m_marks.m_colours[i])
            continue;
        m_marks.m_colours[i] = colour;
        // A hidden layer only remembers its new colour; SwitchLayer applies it when the layer is
        // shown again.
        if (i < 3 ? m_marks.m_bShow[i] : m_marks.m_bShowDateStarted || m_marks.m_bShowDateLeft)
            m_marks.ApplyColour(i);
    }
    // The window keeps the new settings even when they cannot be stored.
    SaveEARProperties(Session().UserInitials(), CurrentProperties());
    ShowColourKey();
    m_pCalendar->Refresh();
    if (QMdiSubWindow* frame = FrameOf(this))
        frame->adjustSize();
}

void CEARForm::ShowColourKey()
{
    m_pKey->SetColours(m_marks.m_colours);
}

// Looks up the target first, then clears the old marks, updates the end flags, and either hands
// over to a window already showing that employee or takes the employee over itself. Until the
// target is known nothing changes, so a database failure or no result leaves the window as it was.
void CEARForm::MoveToEmployee(const QString& direction)
{
    const bool forward = direction == QLatin1StringView(">") || direction == QLatin1StringView(">>");
    // The same flags grey the move commands in OnUpdateCmdUI.
    if ((forward && m_bNoNext) || (!forward && m_bNoPrevious))
        return;
    CWaitCursor wait;
    std::optional<CEmployeeStep> step;
    try {
        step = StepEmployee(m_nEmpId, direction);
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK);
        return;
    }
    if (!step)
        return;
    // Clearing works from the ranges in m_employee, so it has to happen before the new employee
    // replaces them.
    MarkAll(false);
    if (direction == QLatin1StringView("<<")) {
        m_bNoPrevious = true;
        m_bNoNext = false;
    } else if (direction == QLatin1StringView(">>")) {
        m_bNoNext = true;
        m_bNoPrevious = false;
    } else if (forward) {
        // With employees 3, 5 and 9, moving forward from 5 reaches 9 with more false, so Next is
        // switched off; Previous is switched on further down, as 5 now lies behind.
        m_bNoNext = !step->more;
    } else {
        m_bNoPrevious = !step->more;
    }
    // The table still files this form under the old id, which MoveOpenAttendanceRecord needs to
    // find it.
    const long previous = m_nEmpId;
    // Another window already shows that employee: it comes to the front, this one closes.
    if (CEARForm* other = FindOpenAttendanceRecord(step->empId); other && other != this) {
        // m_nEmpId still names the old employee here, so the destructor looks at this window's own
        // entry and not at the other's.
        BringToFront(other);
        CloseParentFrame(this);
        return;
    }
    m_nEmpId = step->empId;
    if (direction == QLatin1StringView(">"))
        m_bNoPrevious = false;
    else if (direction == QLatin1StringView("<"))
        m_bNoNext = false;
    MoveOpenAttendanceRecord(previous, m_nEmpId);
    try {
        m_marks.m_employee = ReadEmployeeAttendance(m_nEmpId);
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK);
        // Emptied so that the old employee's days are not painted under the new name.
        m_marks.m_employee = CEmployeeAttendance{};
    }
    // The name comes from the step, so the caption is right even when the read above failed.
    m_pCalendar->SetCaption(step->firstName + u' ' + step->surname);
    // The boxes start afresh for each employee: a layer the user had cleared is ticked again
    // unless it is withheld or the employee is not visible.
    SetShowChecks();
    MarkAll(true);
}

bool CEARForm::OnPrintCalendar(QPagedPaintDevice* printer)
{
    CWaitCursor wait;
    CCalendarPrintJob job;
    job.companyName = ReportCompanyName();
    if (QMdiSubWindow* frame = FrameOf(this))
        job.title = frame->windowTitle();
    // The size the calendar asks for, not its current one, so resizing the window does not change
    // the print.
    job.size = m_pCalendar->sizeHint();
    // The callback runs inside the PrintCalendar call below, so the captured form is still there
    // when it draws.
    job.paint = [this](QPainter& painter) {
        CalendarPainter::PaintYear(painter, m_pCalendar->Settings(), m_pCalendar->Picture());
    };
    for (int i = 0; i < 4; ++i)
        job.colours[i] = m_marks.m_colours[i];
    return PrintCalendar(job, printer);
}

void CEARForm::OnMonthView()
{
    CEARMonthDlg dialog(this);
    // Colours, flags and employee are handed over before DoModal, and nothing is read back here
    // afterwards.
    dialog.SetColours(m_marks.m_colours[0], m_marks.m_colours[1], m_marks.m_colours[2], m_marks.m_colours[3]);
    dialog.SetShowFlags(m_marks.m_bShow[0], m_marks.m_bShow[1], m_marks.m_bShow[2], m_marks.m_bShowDateStarted,
                        m_marks.m_bShowDateLeft);
    dialog.m_nEmpId = m_nEmpId;
    dialog.DoModal();
}

bool CEARForm::OnCommand(int id, int code)
{
    // Zero is a real layer, holidays, so only a negative result means the id is not one of the
    // boxes.
    if (const int layer = LayerOfCheck(id); layer >= 0) {
        OnShowLayer(layer);
        return true;
    }
    switch (id) {
    case IDC_PRINT:
        OnPrintCalendar();
        return true;
    case IDC_CLOSE_FORM:
        CloseParentFrame(this);
        return true;
    case IDC_PROPERTIES:
        OnProperties();
        return true;
    case IDC_MONTH_VIEW:
        OnMonthView();
        return true;
    default:
        return CFormView::OnCommand(id, code);
    }
}

bool CEARForm::OnCmdMsg(int nID)
{
    switch (nID) {
    case ID_MOVE_FIRST:
        MoveToEmployee(QStringLiteral("<<"));
        return true;
    case ID_MOVE_PREVIOUS:
        MoveToEmployee(QStringLiteral("<"));
        return true;
    case ID_MOVE_NEXT:
        MoveToEmployee(QStringLiteral(">"));
        return true;
    case ID_MOVE_LAST:
        MoveToEmployee(QStringLiteral(">>"));
        return true;
    default:
        // False reports the command as not handled here.
        return false;
    }
}

bool CEARForm::OnUpdateCmdUI(int nID, CCmdUI* ui)
{
    switch (nID) {
    case ID_MOVE_FIRST:
    case ID_MOVE_PREVIOUS:
        ui->Enable(!m_bNoPrevious);
        return true;
    case ID_MOVE_NEXT:
    case ID_MOVE_LAST:
        ui->Enable(!m_bNoNext);
        return true;
    default:
        return false;
    }
}

// Builds the boxes and the key as descriptions only. The factory writes the new key through the
// pointer when the controls are created, so the variable it points at has to exist until then. The
// groups have no id of their own; the form reaches them as the parent of a box or of the key.
std::vector<CControlSpec> ShowAndKeyControls(CColourKey** key)
{
    return {
        {-1, ControlKind::Group, QStringLiteral("Show:")},
        {IDC_SHOW_HOLIDAYS_CHECK, ControlKind::Check, QStringLiteral("H&olidays")},
        {IDC_SHOW_ABSENCES_CHECK, ControlKind::Check, QStringLiteral("&Absences")},
        {IDC_SHOW_COURSES_CHECK, ControlKind::Check, QStringLiteral("Cour&ses")},
        {-1, ControlKind::Group, QStringLiteral("Key")},
        {-1,
         ControlKind::Custom,
         QString(),
         {},
         [key](QWidget* p) {
             *key = new CColourKey(p);
             (*key)->setAccessibleName(QStringLiteral("Key"));
             return *key;
         }},
    };
}

int LayerOfCheck(int id)
{
    switch (id) {
    case IDC_SHOW_HOLIDAYS_CHECK:
        return LayerHolidays;
    case IDC_SHOW_ABSENCES_CHECK:
        return LayerAbsences;
    case IDC_SHOW_COURSES_CHECK:
        return LayerCourses;
    default:
        return -1;
    }
}

// ---- the windows by employee ------------------------------------------------------------------

void SetAttendanceContext(CAreaContext* context)
{
    AttendanceContext() = context;
}

// A one-place handover from OpenAttendanceRecord to the window factory, with 0 when no opening is
// under way.
long& NextAttendanceEmployee()
{
    static long empId = 0;
    return empId;
}

CEARForm* FindOpenAttendanceRecord(long empId)
{
    const auto it = OpenRecords().constFind(empId);
    // Null both for an employee without an entry and for an entry whose form has been destroyed.
    return it == OpenRecords().constEnd() ? nullptr : it->data();
}

void OpenAttendanceRecord(long empId)
{
    if (CEARForm* form = FindOpenAttendanceRecord(empId)) {
        BringToFront(form);
        return;
    }
    CAreaContext* context = AttendanceContext();
    if (!context)
        return;
    // Set before the window is opened because the factory reads it, and put back to 0 afterwards
    // so that a later creation does not pick up this employee.
    NextAttendanceEmployee() = empId;
    context->OpenCommandWindow(ID_ATTENDANCE_RECORD_COMMAND);
    NextAttendanceEmployee() = 0;
}

void ForgetOpenAttendanceRecord(long empId)
{
    // Removing an id that has no entry does nothing, so this can follow the destructor's own
    // removal.
    OpenRecords().remove(empId);
}

void MoveOpenAttendanceRecord(long oldEmpId, long newEmpId)
{
    auto& records = OpenRecords();
    // take removes the old entry and gives a null pointer when there was none; then nothing is
    // filed under the new id.
    const QPointer<CEARForm> form = records.take(oldEmpId);
    if (form)
        records.insert(newEmpId, form);
}

// Entered by the window kind's factory once the form exists.
void RegisterOpenAttendanceRecord(long empId, CEARForm* form)
{
    // Replaces an earlier entry for the same employee, so lookups find the newest form.
    OpenRecords().insert(empId, form);
}

#include "moc_EARForm.cpp"
