/*
 * Paints an employee's day ranges onto calendar days as named styles, with texts as well when the
 * owner asked for them. Layers go on back to front and the start and leave days last, so the front
 * mark is the one seen. Switching a layer turns its flag, moves it in m_anLayerOrder and repaints
 * what has to show. Until SetDays is called nothing is painted.
 */
#include "AttendanceMarks.h"

#include <algorithm>

QString LayerStyle(int layer)
{
    switch (layer) {
    case LayerHolidays:
        return kHolidaysStyle;
    case LayerAbsences:
        return kAbsencesStyle;
    case LayerCourses:
        return kCoursesStyle;
    // Index 3, the fourth colour in ApplyColours, takes the start and leave style here.
    default:
        return kStartAndLeaveStyle;
    }
}

void CAttendanceMarks::MarkLayer(int layer, bool show)
{
    if (!m_pDays)
        return;
    const QList<CDayRange>& ranges = layer == LayerHolidays ? m_employee.holidays
        : layer == LayerAbsences                            ? m_employee.absences
                                                            : m_employee.courses;
    const QString style = show ? LayerStyle(layer) : QString();
    for (const CDayRange& range : ranges) {
        for (const QDate& day : DaysOf(range)) {
            m_pDays->SetDayStyle(day, style);
            if (!m_bTexts)
                continue;
            // A holiday has no text of its own, and clearing it leaves the day's text.
            if (layer != LayerHolidays)
                m_pDays->SetDayText(day, show ? range.text : QString());
            else if (show)
                m_pDays->SetDayText(day, QString());
        }
    }
}

void CAttendanceMarks::MarkStartDate(bool show)
{
    // An employee without a start date has no day to mark.
    if (!m_pDays || !m_employee.started.isValid())
        return;
    // With the flag off, even a call with show true clears the day. MarkShown and SwitchLayer
    // therefore call this only when the flag is on, which keeps a layer's colour on that day.
    const bool on = show && m_bShowDateStarted;
    m_pDays->SetDayStyle(m_employee.started, on ? kStartAndLeaveStyle : QString());
    if (m_bTexts)
        m_pDays->SetDayText(m_employee.started, on ? QStringLiteral("*Start*") : QString());
}

void CAttendanceMarks::MarkLeaveDate(bool show)
{
    if (!m_pDays || !m_employee.leftOn.isValid())
        return;
    const bool on = show && m_bShowDateLeft;
    m_pDays->SetDayStyle(m_employee.leftOn, on ? kStartAndLeaveStyle : QString());
    if (m_bTexts)
        m_pDays->SetDayText(m_employee.leftOn, on ? QStringLiteral("*Left*") : QString());
}

void CAttendanceMarks::MarkAll(bool show)
{
    if (!m_employee.visible)
        return;
    for (int layer : {int(LayerCourses), int(LayerAbsences), int(LayerHolidays)}) {
        if (!m_access.Withheld(layer))
            MarkLayer(layer, show);
    }
    MarkStartDate(show);
    MarkLeaveDate(show);
}

void CAttendanceMarks::MarkShown()
{
    for (int layer : {int(LayerCourses), int(LayerAbsences), int(LayerHolidays)}) {
        if (!m_access.Withheld(layer))
            MarkLayer(layer, m_bShow[layer]);
    }
    if (m_bShowDateStarted)
        MarkStartDate(true);
    if (m_bShowDateLeft)
        MarkLeaveDate(true);
}

void CAttendanceMarks::SwitchLayer(int layer)
{
    m_bShow[layer] = !m_bShow[layer];
    if (!m_pDays)
        return;
    if (!m_bShow[layer]) {
        m_pDays->RemoveStyle(LayerStyle(layer));
        // The month view's texts of absences and courses go with their colour.
        if (m_bTexts && layer != LayerHolidays)
            MarkLayer(layer, false);
        // Hiding layer 0 turns {0, 1, 2} into {1, 2, 0}. The loop then skips 0, whose flag is off,
        // and paints 2 before 1, so absences end on top.
        UpdateLayerOrder(layer, false);
        // What lay beneath comes back, the back layer first.
        for (int i = 2; i >= 0; --i) {
            const int other = m_anLayerOrder[i];
            if (m_bShow[other] && !m_access.Withheld(other))
                MarkLayer(other, true);
        }
    } else {
        // The properties dialog does not apply a new colour to a hidden layer, so the style may
        // still hold the old one until this call.
        ApplyColour(layer);
        UpdateLayerOrder(layer, true);
        MarkLayer(layer, true);
    }
    if (m_bShowDateLeft)
        MarkLeaveDate(true);
    if (m_bShowDateStarted)
        MarkStartDate(true);
}

// From {0, 1, 2}, showing 2 gives {2, 0, 1} and hiding 0 gives {1, 2, 0}; the other layers keep
// their relative order.
void CAttendanceMarks::UpdateLayerOrder(int layer, bool on)
{
    int* begin = m_anLayerOrder;
    int* end = m_anLayerOrder + 3;
    int* at = std::find(begin, end, layer);
    if (at == end)
        return;
    if (on)
        std::rotate(begin, at, at + 1); // to the front, the ones before it one place back
    else
        std::rotate(at, at + 1, end); // to the back, the ones after it one place forward
}

void CAttendanceMarks::ApplyColours()
{
    for (int i = 0; i < 4; ++i)
        ApplyColour(i);
}

void CAttendanceMarks::ApplyColour(int index)
{
    if (!m_pDays)
        return;
    m_pDays->SetStyleColour(LayerStyle(index), m_colours[index]);
}
