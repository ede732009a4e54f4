#pragma once

#include <QEvent>
#include <QPoint>

// The one set of events by which the Screen Designer tells windows what changed: the
// designed hosts and the pages of the employee window alike. They sit at the offsets from
// the first user event that its window messages always had.
enum : int {
    kDesignerModeEventType = QEvent::User + 100,  // the mode changed
    kInsertControlEventType = QEvent::User + 101, // insert a new control
    kDeleteControlEventType = QEvent::User + 102, // delete or reset the selected control
    kShowGridEventType = QEvent::User + 376,      // repaint for the grid
};

// The designer mode changed; carries the new state.
class CDesignerModeEvent : public QEvent {
public:
    explicit CDesignerModeEvent(bool active) : QEvent(static_cast<QEvent::Type>(kDesignerModeEventType)), m_bActive(active) { }
    bool m_bActive;
};

// A control of a kind (1 to 4) was dropped at a point of the host's client area.
class CInsertControlEvent : public QEvent {
public:
    CInsertControlEvent(int kind, QPoint point)
        : QEvent(static_cast<QEvent::Type>(kInsertControlEventType)), m_nKind(kind), m_point(point)
    {
    }
    int m_nKind;
    QPoint m_point;
};

// The Delete key was pressed in the designed window.
class CDeleteControlEvent : public QEvent {
public:
    CDeleteControlEvent() : QEvent(static_cast<QEvent::Type>(kDeleteControlEventType)) { }
};

// The grid was shown or hidden.
class CShowGridEvent : public QEvent {
public:
    explicit CShowGridEvent(bool show) : QEvent(static_cast<QEvent::Type>(kShowGridEventType)), m_bShow(show) { }
    bool m_bShow;
};
