#pragma once

#include "attendance/AttendanceMarks.h"
#include "platform/ui/Dialog.h"

class CColourKey;
class QPagedPaintDevice;

// "Employee Attendance Record": the month view of the year form's employee, one or two
// months at a time, each marked day with its absence reason, course code, "*Start*" or
// "*Left*". It works on copies of the year form's colours and flags; nothing goes back.
class CEARMonthDlg : public CDialog {
public:
    enum : int {
        IDD = 511,
        IDC_MONTH = 1586,
        IDC_PRINT = 1006,
        IDC_ONE = 1600,
        IDC_TWO = 1601,
        IDC_SHOW_HOLIDAYS = 1057,
        IDC_SHOW_ABSENCES = 1584,
        IDC_SHOW_COURSES = 1468,
    };
    explicit CEARMonthDlg(QWidget* parent = nullptr);

    void SetColours(const QColor& holidays, const QColor& absences, const QColor& courses, const QColor& startLeft);
    void SetShowFlags(bool holidays, bool absences, bool courses, bool dateStarted, bool dateLeft);
    void MarkAll();
    void OnShowLayer(int layer);
    void OnOneMonth();
    void OnTwoMonths();
    bool OnPrintCalendar(QPagedPaintDevice* printer = nullptr);
    CMonthCalendar* Calendar() const { return m_pCalendar; }
    CAttendanceMarks& Marks() { return m_marks; }

    long m_nEmpId = 0;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    CMonthCalendar* m_pCalendar = nullptr;
    CColourKey* m_pKey = nullptr;
    CAttendanceMarks m_marks;
};
