#pragma once

#include "attendance/AttendanceMarks.h"
#include "attendance/EARProperties.h"
#include "framework/ViewCommands.h"
#include "platform/ui/PropertySheet.h"

class QPagedPaintDevice;

class CAreaContext;
class CColourKey;

enum : int {
    ID_MOVE_FIRST = 32790,
    ID_MOVE_PREVIOUS = 32791,
    ID_MOVE_NEXT = 32792,
    ID_MOVE_LAST = 32793,
};

// "Attendance": one employee's year on the year calendar, every day of a holiday, an
// absence and a booked course in the colour of its kind, with the start and leave days.
// The check boxes show or hide the three layers; First, Previous, Next and Last move to
// another employee the user may see; Print, Properties and Month View as their buttons say.
class CEARForm : public CFormView, public CViewCommands {
    Q_OBJECT
public:
    enum : int {
        IDD = 503,
        IDC_CALENDAR = 1580,
        IDC_PRINT = 1006,
        IDC_CLOSE_FORM = 1003,
        IDC_PROPERTIES = 1469,
        IDC_MONTH_VIEW = 1470,
        IDC_SHOW_HOLIDAYS = 1057,
        IDC_SHOW_ABSENCES = 1584,
        IDC_SHOW_COURSES = 1468,
    };
    static constexpr unsigned kHelpContext = 0x201F7;

    CEARForm(long empId, QWidget* parent = nullptr);
    ~CEARForm() override;

    void OnInitialUpdate() override;
    void SetShowChecks();
    void MarkAll(bool show);
    void OnShowLayer(int layer);
    void MoveToEmployee(const QString& direction);
    void LoadProperties();
    void OnProperties();
    bool OnPrintCalendar(QPagedPaintDevice* printer = nullptr);
    void OnMonthView();

    bool OnCmdMsg(int nID) override;
    bool OnUpdateCmdUI(int nID, CCmdUI* ui) override;
    unsigned OnCommandHelp() override { return kHelpContext; }

    long m_nEmpId = 0;
    bool m_bNoNext = true;
    bool m_bNoPrevious = true;
    CYearCalendar* Calendar() const { return m_pCalendar; }
    CAttendanceMarks& Marks() { return m_marks; }
    CEARProperties CurrentProperties() const;

protected:
    bool OnCommand(int id, int code) override;

private:
    void ShowColourKey();
    CYearCalendar* m_pCalendar = nullptr;
    CColourKey* m_pKey = nullptr;
    CAttendanceMarks m_marks;
};

// The key of the four colours beside their labels.
class CColourKey : public QWidget {
public:
    explicit CColourKey(QWidget* parent = nullptr);
    void SetColours(const QColor colours[4]);
    QColor Colour(int index) const { return m_colours[index]; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int RowHeight() const;
    QColor m_colours[4];
};

// The "Show:" group with the three layers' check boxes and the "Key" group with the
// colour key, as both calendar windows have them.
enum : int { IDC_SHOW_HOLIDAYS_CHECK = 1057, IDC_SHOW_ABSENCES_CHECK = 1584, IDC_SHOW_COURSES_CHECK = 1468 };
std::vector<CControlSpec> ShowAndKeyControls(CColourKey** key);
// The layer a "Show:" check box switches; -1 for any other control.
int LayerOfCheck(int id);

// The attendance-record windows by employee: at most one for each.
// OpenAttendanceRecord brings an employee's window to the front, or opens one.
void OpenAttendanceRecord(long empId);
void ForgetOpenAttendanceRecord(long empId);
void MoveOpenAttendanceRecord(long oldEmpId, long newEmpId);
CEARForm* FindOpenAttendanceRecord(long empId);
// The context that opens the window kind; given by the area's registration.
void SetAttendanceContext(CAreaContext* context);
// The employee of the window about to open.
long& NextAttendanceEmployee();
// Enters a window that has just opened.
void RegisterOpenAttendanceRecord(long empId, CEARForm* form);
