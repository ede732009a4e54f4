/*
 * Keeps the day styles and texts of a calendar and draws the year and month views, then maps a
 * mouse point back to a day or an arrow. The controls gather their state into a CCalendarPicture
 * and hand it to the CalendarPainter functions, which hold no state of their own. Painting and hit
 * testing share the same pixel constants and the same weekday offset, so a change to one layout
 * has to reach both. A click goes through mousePressEvent to DayAt and ends either in Step, which
 * pages, or in a new selected day.
 */
#include "AttendanceCalendar.h"

#include <QBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

// ---- day styles ---------------------------------------------------------------------------

void CCalendarDays::SetStyleColour(const QString& style, const QColor& colour)
{
    // The subscript creates the style if it is new and leaves the font of an existing one alone,
    // so colour and font can be set in either order.
    m_styles[style].colour = colour;
}

QColor CCalendarDays::StyleColour(const QString& style) const
{
    // An unknown style gives a default Style, whose colour is an invalid QColor; PaintDay takes
    // that as "no fill".
    return m_styles.value(style).colour;
}

void CCalendarDays::SetStyleFont(const QString& style, const QString& family, double pointSize, bool bold)
{
    Style& s = m_styles[style];
    s.family = family;
    s.pointSize = pointSize;
    s.bold = bold;
}

QFont CCalendarDays::StyleFont(const QString& style, const QFont& fallback) const
{
    const auto it = m_styles.constFind(style);
    // A style that has been given a colour but no font still has point size 0, so the fallback is
    // used for it just as for an unknown style.
    if (it == m_styles.constEnd() || it->pointSize <= 0)
        return fallback;
    // Starting from the fallback keeps traits a style does not store, such as italic; family, size
    // and weight are then replaced.
    QFont font = fallback;
    font.setFamily(it->family);
    font.setPointSizeF(it->pointSize);
    font.setBold(it->bold);
    return font;
}

void CCalendarDays::SetDayStyle(const QDate& day, const QString& style)
{
    // An invalid date is ignored, so it cannot become a key in the hash.
    if (!day.isValid())
        return;
    // A plain day has no entry at all rather than an empty one, so DayStyle returns an empty name
    // for it and RemoveStyle has fewer entries to walk.
    if (style.isEmpty())
        m_dayStyles.remove(day);
    else
        m_dayStyles.insert(day, style);
}

void CCalendarDays::SetDayText(const QDate& day, const QString& text)
{
    if (!day.isValid())
        return;
    if (text.isEmpty())
        m_dayTexts.remove(day);
    else
        m_dayTexts.insert(day, text);
}

// Clears the style from the days but keeps its colour and font in m_styles, so the same name can
// be given to days again without defining it anew.
void CCalendarDays::RemoveStyle(const QString& style)
{
    for (auto it = m_dayStyles.begin(); it != m_dayStyles.end();) {
        // erase returns the next entry, so the iterator moves on by itself here; incrementing it
        // as well would skip a day.
        if (it.value() == style)
            it = m_dayStyles.erase(it);
        else
            ++it;
    }
}

QColor CCalendarDays::DayColour(const QDate& day) const
{
    const QString style = DayStyle(day);
    return style.isEmpty() ? QColor() : StyleColour(style);
}

// ---- the painter --------------------------------------------------------------------------

namespace {

// The year view.
constexpr int kCaptionHeight = 26;
// Width of the clickable arrow areas. PaintArrows draws in them and YearDayAt and MonthDayAt test
// against them.
constexpr int kArrowWidth = 20;
constexpr int kPad = 6;
constexpr int kCellW = 22;
constexpr int kCellH = 15;
constexpr int kTitleH = 17;
constexpr int kHeadH = 14;
// A month block has padding on both sides and seven day columns: 2 * 6 + 7 * 22 = 166 pixels.
constexpr int kMonthW = 2 * kPad + 7 * kCellW;
// Six week rows are reserved for every month, as a 31-day month can reach into a sixth: 12 + 17 +
// 14 + 6 * 15 = 133 pixels. Equal blocks let YearDayAt find the month by plain division.
constexpr int kMonthH = 2 * kPad + kTitleH + kHeadH + 6 * kCellH;

// The month view.
constexpr int kMCellW = 58;
constexpr int kMCellH = 44;
constexpr int kMTitleH = 22;
constexpr int kMHeadH = 16;
// The month view follows the same scheme with larger cells: 12 + 7 * 58 = 418 pixels wide and 12 +
// 22 + 16 + 6 * 44 = 314 high.
constexpr int kMMonthW = 2 * kPad + 7 * kMCellW;
constexpr int kMMonthH = 2 * kPad + kMTitleH + kMHeadH + 6 * kMCellH;

int Columns(const CYearCalendarSettings& settings)
{
    // Any orientation other than 3 falls back to three columns. Both results divide 12 exactly,
    // which the row count 12 / columns relies on.
    return settings.orientation == 3 ? 4 : 3;
}

// Qt's weekday (Monday 1 .. Sunday 7) of a first day of the week given Sunday 1 .. Saturday 7.
int QtWeekday(int startOfWeek)
{
    // A value outside 1 to 7 counts as Sunday. Sunday 1 becomes 7, Monday 2 becomes 1 and Saturday
    // 7 becomes 6.
    const int s = startOfWeek < 1 || startOfWeek > 7 ? 1 : startOfWeek;
    return s == 1 ? 7 : s - 1;
}

// The cell of a day within its month's grid: row and column from the week's first day.
QPoint CellOf(const QDate& day, int qtStart)
{
    const QDate first(day.year(), day.month(), 1);
    // Number of empty cells before the 1st; adding 7 keeps the remainder from going negative.
    // March 2024 starts on a Friday (5), so with weeks from Sunday (7) the offset is (5 - 7 + 7) %
    // 7 = 5. The 31st then has index 35, which is column 0 of the sixth row.
    const int offset = (first.dayOfWeek() - qtStart + 7) % 7;
    const int index = offset + day.day() - 1;
    return QPoint(index % 7, index / 7);
}

// Gives text a 3D look by drawing it up to three times: one pixel up and left, one pixel down and
// right, then in the caller's pen on top. Raised text has its white copy at the upper left, inset
// text at the lower right; styles 1 and 3 use the lighter shade. Any value outside 1 to 4 draws
// plain text.
void DrawShadedText(QPainter& painter, const QRect& rect, int flags, const QString& text, int font3D)
{
    if (font3D >= 1 && font3D <= 4) {
        const bool raised = font3D <= 2;
        const QColor shade = font3D == 1 || font3D == 3 ? QColor(160, 160, 160) : QColor(64, 64, 64);
        painter.save();
        painter.setPen(raised ? Qt::white : shade);
        painter.drawText(rect.translated(-1, -1), flags, text);
        painter.setPen(raised ? shade : Qt::white);
        painter.drawText(rect.translated(1, 1), flags, text);
        // Brings back the caller's pen, which the final copy of the text needs.
        painter.restore();
    }
    painter.drawText(rect, flags, text);
}

void DrawDivider(QPainter& painter, const QPoint& a, const QPoint& b, int style)
{
    painter.save();
    const bool vertical = a.x() == b.x();
    // The second line of a raised or inset divider lies one pixel to the right of a vertical line
    // or one pixel below a horizontal one.
    const QPoint shift = vertical ? QPoint(1, 0) : QPoint(0, 1);
    switch (style) {
    case 0:
        painter.setPen(Qt::black);
        painter.drawLine(a, b);
        break;
    case 2:
    case 3:
        // Raised has white first and dark grey beside it; inset swaps the two colours.
        painter.setPen(style == 2 ? Qt::white : Qt::darkGray);
        painter.drawLine(a, b);
        painter.setPen(style == 2 ? Qt::darkGray : Qt::white);
        painter.drawLine(a + shift, b + shift);
        break;
    default:
        painter.setPen(Qt::darkGray);
        painter.drawLine(a, b);
        break;
    }
    painter.restore();
}

// One day: its colour, its number and, in the month view, its text; today and the
// selected day framed.
void PaintDay(QPainter& painter, const QRect& cell, const QDate& day, const CCalendarPicture& picture, bool withText,
              bool markToday, bool markSelected)
{
    // A picture may come without day data; the day is then drawn plain in the picture's own day
    // font.
    const QColor colour = picture.days ? picture.days->DayColour(day) : QColor();
    // The fill starts one pixel in from the left and top, so the grid lines the month view has
    // already drawn there stay visible.
    if (colour.isValid())
        painter.fillRect(cell.adjusted(1, 1, 0, 0), colour);
    const QFont font = picture.days ? picture.days->StyleFont(picture.days->DayStyle(day), picture.dayFont) : picture.dayFont;
    painter.setFont(font);
    painter.setPen(Qt::black);
    if (withText) {
        painter.drawText(cell.adjusted(3, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(day.day()));
        const QString text = picture.days ? picture.days->DayText(day) : QString();
        // The text starts 14 pixels down, below the day number, and wraps within the cell.
        if (!text.isEmpty())
            painter.drawText(cell.adjusted(2, 14, -2, -1), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    } else {
        painter.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
    }
    if (markToday && day == picture.today) {
        painter.save();
        painter.setPen(QPen(Qt::red, 1));
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's size, so width and
        // height are cut by one to keep the frame inside the cell.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.restore();
    }
    if (markSelected && day == picture.selected) {
        painter.save();
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // This frame lies one pixel inside the red one, so both can be seen when today is also the
        // selected day.
        painter.drawRect(cell.adjusted(1, 1, -2, -2));
        painter.restore();
    }
}

void PaintArrows(QPainter& painter, const QRect& band)
{
    painter.save();
    painter.setPen(Qt::black);
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRect(band.left(), band.top(), kArrowWidth, band.height()), Qt::AlignCenter, QStringLiteral("<"));
    // QRect::right() is the last pixel inside the band, hence the + 1 to make this area exactly
    // kArrowWidth wide.
    painter.drawText(QRect(band.right() - kArrowWidth + 1, band.top(), kArrowWidth, band.height()), Qt::AlignCenter,
                     QStringLiteral(">"));
    painter.restore();
}

// Paints one month of either view at `origin`.
void PaintMonthBlock(QPainter& painter, const QPoint& origin, const QDate& first, const CCalendarPicture& picture, int qtStart,
                     int font3D, bool big, bool markToday, bool markSelected)
{
    const int cellW = big ? kMCellW : kCellW;
    const int cellH = big ? kMCellH : kCellH;
    const int titleH = big ? kMTitleH : kTitleH;
    const int headH = big ? kMHeadH : kHeadH;
    const QLocale locale;
    // Font and pen are set afresh for the block because painting the days of the block before it
    // leaves the painter with a day font.
    painter.setFont(picture.font);
    painter.setPen(Qt::black);
    const QRect title(origin.x() + kPad, origin.y() + kPad, 7 * cellW, titleH);
    const QString name = big ? locale.standaloneMonthName(first.month()) + u' ' + QString::number(first.year())
                             : locale.standaloneMonthName(first.month());
    DrawShadedText(painter, title, Qt::AlignCenter, name, font3D);
    QFont head = picture.dayFont;
    head.setBold(true);
    painter.setFont(head);
    for (int c = 0; c < 7; ++c) {
        // Turns the column into Qt's weekday 1 to 7, wrapping after Sunday. With qtStart 7, column
        // 0 gives 6 % 7 + 1 = 7 (Sunday) and column 1 gives 7 % 7 + 1 = 1 (Monday).
        const int qtDay = (qtStart - 1 + c) % 7 + 1;
        const QRect cell(title.left() + c * cellW, title.bottom() + 1, cellW, headH);
        painter.drawText(cell, Qt::AlignCenter, locale.dayName(qtDay, big ? QLocale::ShortFormat : QLocale::NarrowFormat));
    }
    // The day grid starts below the padding, title and weekday row, 6 + 17 + 14 = 37 pixels down
    // in the year view. DayInBlock works out the same height for clicks.
    const int top = title.bottom() + 1 + headH;
    for (QDate day = first; day.month() == first.month(); day = day.addDays(1)) {
        const QPoint at = CellOf(day, qtStart);
        const QRect cell(title.left() + at.x() * cellW, top + at.y() * cellH, cellW, cellH);
        if (big) {
            painter.save();
            painter.setPen(QColor(192, 192, 192));
            // The outline reaches one pixel into the next cell, so neighbouring cells share a
            // single grid line.
            painter.drawRect(cell);
            painter.restore();
        }
        PaintDay(painter, cell, day, picture, big, markToday, markSelected);
    }
}

// The reverse of CellOf: takes a point relative to a month block and returns its day, or an
// invalid date for the padding, the headings and the empty cells before the 1st and after the last
// day.
QDate DayInBlock(const QPoint& local, const QDate& first, int qtStart, bool big)
{
    const int cellW = big ? kMCellW : kCellW;
    const int cellH = big ? kMCellH : kCellH;
    const int top = kPad + (big ? kMTitleH + kMHeadH : kTitleH + kHeadH);
    const int x = local.x() - kPad;
    const int y = local.y() - top;
    // Negative values have to be caught before the divisions below, which round towards zero and
    // would put them in the first row or column.
    if (x < 0 || y < 0 || x >= 7 * cellW || y >= 6 * cellH)
        return QDate();
    const int index = (y / cellH) * 7 + x / cellW;
    const int offset = (first.dayOfWeek() - qtStart + 7) % 7;
    // In March 2024 with weeks from Sunday, the year-view point (120, 40) gives x 114 and y 3, so
    // column 5 of row 0. With offset 5 this is 5 - 5 + 1 = day 1.
    const int dayNumber = index - offset + 1;
    if (dayNumber < 1 || dayNumber > first.daysInMonth())
        return QDate();
    return QDate(first.year(), first.month(), dayNumber);
}

QString YearText(int year, bool century)
{
    // The short form keeps two digits with a leading zero, so 2005 becomes "05".
    return century ? QString::number(year) : QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace CalendarPainter {

QSize YearSize(const CYearCalendarSettings& settings)
{
    const int columns = Columns(settings);
    // Three columns give 498 x 558 pixels, four columns 664 x 425.
    return QSize(columns * kMonthW, kCaptionHeight + (12 / columns) * kMonthH);
}

// Sorts the years into four places: the left edge, the right edge, before the caption and after
// it. Years that share a place are joined with " - ". With a start in April 2024, both alignments
// at 3 and the caption "Smith", the centre reads "Smith 2024 - 2025".
CCaptionParts YearCaption(const CYearCalendarSettings& settings, const QString& caption, const QDate& first)
{
    CCaptionParts parts;
    // The first day of the twelfth month, enough to tell which year the view ends in. Only a view
    // that starts in January stays within one year.
    const QDate last = first.addMonths(11);
    QStringList left, right, before, after;
    auto place = [&](int alignment, const QString& text) {
        switch (alignment) {
        case 0:
            left << text;
            break;
        case 1:
            right << text;
            break;
        case 2:
            before << text;
            break;
        default:
            after << text;
            break;
        }
    };
    place(settings.startYearAlignment, YearText(first.year(), settings.century));
    // The end year shows only when the twelve months reach into the next year.
    if (last.year() != first.year())
        place(settings.endYearAlignment, YearText(last.year(), settings.century));
    parts.leftEdge = left.join(QStringLiteral(" - "));
    parts.rightEdge = right.join(QStringLiteral(" - "));
    QStringList centre;
    if (!before.isEmpty())
        centre << before.join(QStringLiteral(" - "));
    if (!caption.isEmpty())
        centre << caption;
    if (!after.isEmpty())
        centre << after.join(QStringLiteral(" - "));
    parts.centre = centre.join(u' ');
    return parts;
}

// Paints from the back to the front: white ground, caption band, the twelve months, then the
// dividers and the outer border, so the lines lie over the month blocks.
void PaintYear(QPainter& painter, const CYearCalendarSettings& settings, const CCalendarPicture& picture)
{
    const QSize size = YearSize(settings);
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // The caption band with its arrows, the employee's name and the years.
    const QRect band(0, 0, size.width(), kCaptionHeight);
    painter.fillRect(band, QColor(212, 208, 200));
    PaintArrows(painter, band);
    QFont captionFont = picture.font;
    captionFont.setBold(true);
    // The caption font must be set before the years are measured below, as fontMetrics() reports
    // on the painter's current font.
    painter.setFont(captionFont);
    painter.setPen(Qt::black);
    const QRect text = band.adjusted(kArrowWidth + 4, 0, -kArrowWidth - 4, 0);
    const CCaptionParts parts = YearCaption(settings, picture.caption, picture.first);
    const int align = settings.captionAlignment == 1 ? Qt::AlignLeft
        : settings.captionAlignment == 4             ? Qt::AlignRight
                                                     : Qt::AlignHCenter;
    // Room kept free for a year at the edge plus an 8-pixel gap, so the centre part is laid out
    // between the two edge years.
    const int leftRoom = parts.leftEdge.isEmpty() ? 0 : painter.fontMetrics().horizontalAdvance(parts.leftEdge) + 8;
    const int rightRoom = parts.rightEdge.isEmpty() ? 0 : painter.fontMetrics().horizontalAdvance(parts.rightEdge) + 8;
    DrawShadedText(painter, text, Qt::AlignLeft | Qt::AlignVCenter, parts.leftEdge, settings.font3D);
    DrawShadedText(painter, text, Qt::AlignRight | Qt::AlignVCenter, parts.rightEdge, settings.font3D);
    DrawShadedText(painter, text.adjusted(leftRoom, 0, -rightRoom, 0), align | Qt::AlignVCenter, parts.centre, settings.font3D);

    const int columns = Columns(settings);
    const int rows = 12 / columns;
    const int qtStart = QtWeekday(settings.startOfWeek);
    for (int i = 0; i < 12; ++i) {
        const QPoint origin((i % columns) * kMonthW, kCaptionHeight + (i / columns) * kMonthH);
        PaintMonthBlock(painter, origin, picture.first.addMonths(i), picture, qtStart, settings.font3D, false,
                        settings.todaysDate, settings.selectedDate);
    }
    for (int c = 1; c < columns; ++c)
        DrawDivider(painter, QPoint(c * kMonthW, kCaptionHeight), QPoint(c * kMonthW, size.height() - 1), settings.dividerStyle);
    // Row lines start at 0, unlike the column lines, because the first one separates the caption
    // band from the months. With four columns they lie at y 26, 159 and 292.
    for (int r = 0; r <= rows - 1; ++r) {
        const int y = kCaptionHeight + r * kMonthH;
        DrawDivider(painter, QPoint(0, y), QPoint(size.width() - 1, y), settings.dividerStyle);
    }
    painter.setPen(Qt::darkGray);
    painter.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    painter.restore();
}

// Reads a click with the geometry of PaintYear. The caption band is handled first and yields no
// day, only a step when an arrow was hit.
QDate YearDayAt(const CYearCalendarSettings& settings, const QDate& first, const QPoint& point, int* step)
{
    *step = 0;
    const QSize size = YearSize(settings);
    if (point.y() < kCaptionHeight) {
        if (point.x() < kArrowWidth)
            *step = -1;
        else if (point.x() >= size.width() - kArrowWidth)
            *step = 1;
        return QDate();
    }
    const int columns = Columns(settings);
    const int column = point.x() / kMonthW;
    const int row = (point.y() - kCaptionHeight) / kMonthH;
    // The control can be larger than the calendar, so a point to the right of or below the last
    // month block yields no day.
    if (column >= columns || row >= 12 / columns)
        return QDate();
    const QDate month = first.addMonths(row * columns + column);
    // Makes the point relative to its month block, which is what DayInBlock expects.
    const QPoint local(point.x() - column * kMonthW, point.y() - kCaptionHeight - row * kMonthH);
    return DayInBlock(local, month, QtWeekday(settings.startOfWeek), false);
}

QSize MonthSize(int months)
{
    return QSize((months == 2 ? 2 : 1) * kMMonthW, kMMonthH);
}

void PaintMonth(QPainter& painter, const CCalendarPicture& picture)
{
    const int months = picture.months == 2 ? 2 : 1;
    const QSize size = MonthSize(months);
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // The grey band has to be filled before the month blocks, which draw their titles on top of
    // it.
    painter.fillRect(QRect(0, 0, size.width(), kPad + kMTitleH), QColor(212, 208, 200));
    PaintArrows(painter, QRect(0, kPad, size.width(), kMTitleH));
    // The month view has fixed choices: weeks start on Sunday (7), titles are plain, and today and
    // the selected day are both marked.
    for (int i = 0; i < months; ++i)
        PaintMonthBlock(painter, QPoint(i * kMMonthW, 0), picture.first.addMonths(i), picture, 7, 0, true, true, true);
    if (months == 2)
        DrawDivider(painter, QPoint(kMMonthW, 0), QPoint(kMMonthW, size.height() - 1), 1);
    painter.setPen(Qt::darkGray);
    painter.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    painter.restore();
}

// Counterpart of PaintMonth for clicks. The title row yields an arrow step or nothing; below it
// the month is found by its block width and the rest is left to DayInBlock, with the same Sunday
// start as the painting.
QDate MonthDayAt(int months, const QDate& first, const QPoint& point, int* step)
{
    *step = 0;
    const QSize size = MonthSize(months);
    if (point.y() >= kPad && point.y() < kPad + kMTitleH) {
        if (point.x() < kArrowWidth)
            *step = -1;
        else if (point.x() >= size.width() - kArrowWidth)
            *step = 1;
        return QDate();
    }
    const int index = point.x() / kMMonthW;
    if (index >= (months == 2 ? 2 : 1))
        return QDate();
    return DayInBlock(QPoint(point.x() - index * kMMonthW, point.y()), first.addMonths(index), 7, true);
}

} // namespace CalendarPainter

void ArrangeBesideCalendar(QWidget* owner, QWidget* calendar, const QList<QWidget*>& groups, const QList<QWidget*>& buttons)
{
    // The widgets stay the owner's children; only the layout is new.
    delete owner->layout();
    // A widget can have just one layout, so the old one had to be deleted before this one can take
    // its place.
    auto* row = new QHBoxLayout(owner);
    row->addWidget(calendar, 0, Qt::AlignTop | Qt::AlignLeft);
    auto* side = new QVBoxLayout;
    for (QWidget* group : groups)
        side->addWidget(group);
    // The stretch takes up the spare height, which keeps the groups at the top and the buttons at
    // the bottom.
    side->addStretch();
    for (QWidget* button : buttons)
        side->addWidget(button);
    row->addLayout(side);
}

// ---- the controls -------------------------------------------------------------------------

CCalendarControl::CCalendarControl(QWidget* parent) : QWidget(parent)
{
    // Tells Qt not to clear the background first. In return paintEvent must cover the whole
    // widget, which is why it fills rect() before calling Paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void CCalendarControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    Paint(painter);
}

void CCalendarControl::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    int step = 0;
    const QDate day = DayAt(event->position().toPoint(), &step);
    // An arrow pages through the subclass's Step and leaves the selected day as it was; a click on
    // neither an arrow nor a day changes nothing but the focus.
    if (step != 0) {
        Step(step);
    } else if (day.isValid()) {
        m_selected = day;
        update();
    }
}

CYearCalendar::CYearCalendar(QWidget* parent) : CCalendarControl(parent), m_year(QDate::currentDate().year())
{
    m_dayFont = font();
}

void CYearCalendar::SetSettings(const CYearCalendarSettings& settings)
{
    m_settings = settings;
    // The orientation decides the size hint, so the surrounding layout must be told to ask for it
    // again. Changes made through Settings() do not pass through here and cause neither this nor a
    // redraw.
    updateGeometry();
    update();
}

void CYearCalendar::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void CYearCalendar::SetYear(int year)
{
    m_year = year;
    update();
}

void CYearCalendar::SetDayFont(const QString& family, double pointSize, bool bold)
{
    // Starts again from the control's font, so nothing of an earlier day font is carried over.
    m_dayFont = font();
    m_dayFont.setFamily(family);
    m_dayFont.setPointSizeF(pointSize);
    m_dayFont.setBold(bold);
    update();
}

CCalendarPicture CYearCalendar::Picture() const
{
    CCalendarPicture picture;
    picture.caption = m_caption;
    picture.first = FirstDay();
    picture.months = 12;
    picture.selected = m_selected;
    // Read afresh for each picture, so the mark for today moves on with the first repaint after
    // midnight.
    picture.today = QDate::currentDate();
    picture.font = font();
    picture.dayFont = m_dayFont;
    // The picture points to the control's own day data rather than copying it, so it must not
    // outlive the control and shows later changes to the days.
    picture.days = &m_days;
    return picture;
}

QSize CYearCalendar::sizeHint() const
{
    return CalendarPainter::YearSize(m_settings);
}

void CYearCalendar::Paint(QPainter& painter) const
{
    CalendarPainter::PaintYear(painter, m_settings, Picture());
}

QDate CYearCalendar::DayAt(const QPoint& point, int* step) const
{
    return CalendarPainter::YearDayAt(m_settings, FirstDay(), point, step);
}

CMonthCalendar::CMonthCalendar(QWidget* parent) : CCalendarControl(parent)
{
    const QDate today = QDate::currentDate();
    m_first = QDate(today.year(), today.month(), 1);
}

void CMonthCalendar::SetMonths(int months)
{
    // Any count other than 2 means one month, the same rule as in MonthSize and PaintMonth.
    m_months = months == 2 ? 2 : 1;
    updateGeometry();
    update();
}

void CMonthCalendar::SetFirstMonth(const QDate& first)
{
    // Moves any date to the 1st of its month, which PaintMonthBlock needs because it starts its
    // day loop at this date.
    m_first = QDate(first.year(), first.month(), 1);
    update();
}

CCalendarPicture CMonthCalendar::Picture() const
{
    CCalendarPicture picture;
    picture.first = m_first;
    picture.months = m_months;
    picture.selected = m_selected;
    picture.today = QDate::currentDate();
    picture.font = font();
    picture.dayFont = font();
    picture.days = &m_days;
    return picture;
}

QSize CMonthCalendar::sizeHint() const
{
    return CalendarPainter::MonthSize(m_months);
}

void CMonthCalendar::Paint(QPainter& painter) const
{
    CalendarPainter::PaintMonth(painter, Picture());
}

QDate CMonthCalendar::DayAt(const QPoint& point, int* step) const
{
    return CalendarPainter::MonthDayAt(m_months, m_first, point, step);
}
