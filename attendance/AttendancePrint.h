#pragma once

#include <QColor>
#include <QSize>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;

// Printing an attendance calendar: what the user sees, scaled to the page, under the
// company's name, the window title and today's date, above a boxed key of the four
// colours. It goes straight to the default printer, without a dialog or a preview.

// The page arithmetic, in printer pixels (a page of 600 dots an inch).
struct CCalendarPageLayout {
    int titleY = 0;   // the company name's line
    int secondY = 0;  // the window title and today's date
    int pictureY = 0; // the top of the calendar
    double scale = 0; // calendar pixels to printer pixels
    int keyY = 0;     // the top of the key's box
};
// The scale fits the calendar into the page's width and into the height left between
// the title block and the key; a real number, never rounded down to nothing.
double CalendarPrintScale(int pageWidth, int roomHeight, const QSize& picture);
CCalendarPageLayout LayoutCalendarPage(int pageWidth, int pageHeight, int lineHeight, int secondLineStep, int keyHeight,
                                       const QSize& picture);

struct CCalendarPrintJob {
    QString companyName;
    QString title;                        // the window's title
    QSize size;                           // the calendar's size on the screen
    std::function<void(QPainter&)> paint; // draws the calendar at its screen size
    QColor colours[4];                    // holidays, absences, courses, start/leave
};

// Prints one page on `printer`, or on the default printer when none is given. False when
// there is no calendar, no default printer, or the page cannot be started.
bool PrintCalendar(const CCalendarPrintJob& job, QPagedPaintDevice* printer = nullptr);
