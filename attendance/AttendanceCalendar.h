#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <QWidget>

class QPainter;

// The day styles and texts of a calendar: each style has a name, a colour and a font; a
// day has at most one style (the one set last) and a text of its own. The year and the
// month calendar hold one each.
class CCalendarDays {
public:
    void SetStyleColour(const QString& style, const QColor& colour);
    QColor StyleColour(const QString& style) const;
    void SetStyleFont(const QString& style, const QString& family, double pointSize, bool bold);
    QFont StyleFont(const QString& style, const QFont& fallback) const;
    // The day's style; an empty name leaves the day plain.
    void SetDayStyle(const QDate& day, const QString& style);
    QString DayStyle(const QDate& day) const { return m_dayStyles.value(day); }
    void SetDayText(const QDate& day, const QString& text);
    QString DayText(const QDate& day) const { return m_dayTexts.value(day); }
    // Takes the style off every day that has it.
    void RemoveStyle(const QString& style);
    // The colour a day is painted in (invalid for a plain day).
    QColor DayColour(const QDate& day) const;

private:
    struct Style {
        QColor colour;
        QString family;
        double pointSize = 0;
        bool bold = false;
    };
    QHash<QString, Style> m_styles;
    QHash<QDate, QString> m_dayStyles;
    QHash<QDate, QString> m_dayTexts;
};

// How the year calendar is laid out and what it marks: the attendance-record properties.
struct CYearCalendarSettings {
    int orientation = 2;        // 2: 3 columns x 4 rows, 3: 4 columns x 3 rows
    int startMonth = 1;         // 1 January .. 12 December
    int startOfWeek = 1;        // 1 Sunday .. 7 Saturday
    int dividerStyle = 1;       // 0 black line, 1 dark grey line, 2 raised, 3 inset
    int font3D = 0;             // 0 none, 1/2 raised light/heavy, 3/4 inset light/heavy
    int captionAlignment = 7;   // 1 left, 4 right, 7 centre
    int startYearAlignment = 3; // 0 left, 1 right, 2 left of caption, 3 right of caption
    int endYearAlignment = 3;
    bool century = true;      // years with four digits
    bool selectedDate = true; // the selected day is marked
    bool todaysDate = true;   // today is marked
    bool operator==(const CYearCalendarSettings&) const = default;
};

// What a calendar shows at one moment: everything the one painter needs, for the screen
// and for the printed page alike.
struct CCalendarPicture {
    QString caption;
    QDate first;     // the first day of the first month shown
    int months = 12; // 12 for the year view; 1 or 2 for the month view
    QDate selected;
    QDate today;
    QFont font;    // the calendar's own font
    QFont dayFont; // the font of the day numbers
    const CCalendarDays* days = nullptr;
};

// The one painter of both calendars. Sizes are in the calendar's own pixels.
namespace CalendarPainter {
QSize YearSize(const CYearCalendarSettings& settings);
void PaintYear(QPainter& painter, const CYearCalendarSettings& settings, const CCalendarPicture& picture);
// The day under a point of the year view; invalid when none. `step` gets -1 or 1 when the
// point is on the caption's arrow to the previous or next year, else 0.
QDate YearDayAt(const CYearCalendarSettings& settings, const QDate& first, const QPoint& point, int* step);
// The caption line: the start and end year placed as their alignments say.
struct CCaptionParts {
    QString leftEdge, centre, rightEdge;
};
CCaptionParts YearCaption(const CYearCalendarSettings& settings, const QString& caption, const QDate& first);

QSize MonthSize(int months);
void PaintMonth(QPainter& painter, const CCalendarPicture& picture);
QDate MonthDayAt(int months, const QDate& first, const QPoint& point, int* step);
} // namespace CalendarPainter

// Lays a calendar window out as a person reads it: the calendar on the left; the groups and
// then the buttons in a column beside it. The owner's controls exist already (built from
// its table of controls); only where they stand changes.
void ArrangeBesideCalendar(QWidget* owner, QWidget* calendar, const QList<QWidget*>& groups, const QList<QWidget*>& buttons);

// What both calendar controls share: the day styles and texts, the selected day, and a
// size fixed by their layout. Each paints itself through the one painter above and finds
// the day (or the arrow) under a click.
class CCalendarControl : public QWidget {
public:
    explicit CCalendarControl(QWidget* parent = nullptr);

    CCalendarDays& Days() { return m_days; }
    const CCalendarDays& Days() const { return m_days; }
    QDate SelectedDay() const { return m_selected; }
    // Redraws the control.
    void Refresh() { update(); }
    virtual CCalendarPicture Picture() const = 0;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    virtual void Paint(QPainter& painter) const = 0;
    // The day at a point; `step` -1 or 1 on the arrow to the previous or next page.
    virtual QDate DayAt(const QPoint& point, int* step) const = 0;
    virtual void Step(int step) = 0;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    CCalendarDays m_days;
    QDate m_selected;
};

// The year calendar: twelve months from the start month, the days painted in their
// styles. Clicking a day selects it; the caption's arrows move a year back or on.
class CYearCalendar : public CCalendarControl {
public:
    explicit CYearCalendar(QWidget* parent = nullptr);

    CYearCalendarSettings& Settings() { return m_settings; }
    void SetSettings(const CYearCalendarSettings& settings);
    void SetCaption(const QString& caption);
    QString Caption() const { return m_caption; }
    // The year whose start month is shown first.
    void SetYear(int year);
    int Year() const { return m_year; }
    QDate FirstDay() const { return QDate(m_year, m_settings.startMonth, 1); }
    void SetDayFont(const QString& family, double pointSize, bool bold);
    CCalendarPicture Picture() const override;
    QSize sizeHint() const override;

protected:
    void Paint(QPainter& painter) const override;
    QDate DayAt(const QPoint& point, int* step) const override;
    void Step(int step) override { SetYear(m_year + step); }

private:
    CYearCalendarSettings m_settings;
    QString m_caption;
    int m_year;
    QFont m_dayFont;
};

// The month calendar: one or two months, each day with its style and its text.
class CMonthCalendar : public CCalendarControl {
public:
    explicit CMonthCalendar(QWidget* parent = nullptr);

    void SetMonths(int months);
    int Months() const { return m_months; }
    void SetFirstMonth(const QDate& first);
    QDate FirstDay() const { return m_first; }
    CCalendarPicture Picture() const override;
    QSize sizeHint() const override;

protected:
    void Paint(QPainter& painter) const override;
    QDate DayAt(const QPoint& point, int* step) const override;
    void Step(int step) override { SetFirstMonth(m_first.addMonths(step)); }

private:
    int m_months = 1;
    QDate m_first;
};
