#pragma once

#include "attendance/AttendanceCalendar.h"
#include "attendance/AttendanceData.h"

// The style names of the four marks.
inline const QString kHolidaysStyle = QStringLiteral("HOLIDAYS");
inline const QString kAbsencesStyle = QStringLiteral("ABSENCES");
inline const QString kCoursesStyle = QStringLiteral("COURSES");
inline const QString kStartAndLeaveStyle = QStringLiteral("START_AND_LEAVE");
QString LayerStyle(int layer);

// One employee's marks on a calendar's days, and the rules of painting them: the layers
// holidays, absences and courses, the start and leave days, which are shown, and their
// order (the layer switched on last lies on top). The year form and the month view both
// keep one; the month view also writes a text into each marked day.
class CAttendanceMarks {
public:
    explicit CAttendanceMarks(bool withTexts) : m_bTexts(withTexts) { }
    // The days painted on: the calendar's.
    void SetDays(CCalendarDays* days) { m_pDays = days; }

    CEmployeeAttendance m_employee;
    CLayerAccess m_access;
    bool m_bShow[3] = {true, true, true};
    bool m_bShowDateStarted = true;
    bool m_bShowDateLeft = true;
    int m_anLayerOrder[3] = {0, 1, 2}; // front first
    QColor m_colours[4];               // holidays, absences, courses, start/leave

    // Paints (show) or clears a layer's days.
    void MarkLayer(int layer, bool show);
    void MarkStartDate(bool show);
    void MarkLeaveDate(bool show);
    // Courses, absences, holidays (each unless the profile withholds it), then the start
    // and leave days, all with `show`.
    void MarkAll(bool show);
    // The layers as their flags say, in the order courses, absences, holidays, then the
    // start and leave days as their flags say (the month view's opening).
    void MarkShown();
    // The user ticks or clears a layer's box: its flag turns over and the days follow.
    void SwitchLayer(int layer);
    void UpdateLayerOrder(int layer, bool on);
    // The colours into the four styles.
    void ApplyColours();
    void ApplyColour(int index);

private:
    CCalendarDays* m_pDays = nullptr;
    bool m_bTexts;
};
