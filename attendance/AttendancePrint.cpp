/*
 * Prints a calendar on one portrait page. PrintCalendar sets up the printer, measures the fonts,
 * has LayoutCalendarPage place the title, picture and key from top to bottom, and then draws them
 * in that order. The calendar is drawn by the job's own callback under a scaled painter, while
 * titles and key use plain page pixels.
 */
#include "AttendancePrint.h"

#include "reportengine/Printing.h"

#include <QDate>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

constexpr int kDpi = 600;
constexpr int kPictureGap = 300;
constexpr int kKeyGap = 886;

struct KeyEntry {
    const char* label;
    int left;
    int right;
    int labelX;
};
// Positions are page pixels at 600 dots an inch, each square 240 wide. The order has to match
// CCalendarPrintJob::colours, since the drawing loop uses one index for both.
constexpr KeyEntry kKey[4] = {
    {"Holidays", 50, 290, 351},
    {"Absences", 915, 1155, 1206},
    {"Courses", 1781, 2021, 2082},
    {"Start/Left", 2647, 2887, 2948},
};

QFont ReportFont(int pixelHeight, bool underline)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, pixelHeight));
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(underline);
    return font;
}

} // namespace

// The smaller ratio wins: a picture of 800 by 600 on a width of 4800 with 3000 of height gives 6
// and 5, so 5. Without any height left the width alone decides; an empty picture gives 0 instead
// of a division by zero.
double CalendarPrintScale(int pageWidth, int roomHeight, const QSize& picture)
{
    if (picture.width() <= 0 || picture.height() <= 0 || pageWidth <= 0)
        return 0;
    const double byWidth = double(pageWidth) / picture.width();
    const double byHeight = roomHeight > 0 ? double(roomHeight) / picture.height() : byWidth;
    return std::min(byWidth, byHeight);
}

// With a page of 4800 by 6800, line height and step 200, key height 400 and a picture of 800 by
// 600, the picture starts at 700 and has 4814 of room. The scale is 6, and the key starts at 700 +
// 3600 + 886 = 5186.
CCalendarPageLayout LayoutCalendarPage(int pageWidth, int pageHeight, int lineHeight, int secondLineStep, int keyHeight,
                                       const QSize& picture)
{
    CCalendarPageLayout layout;
    layout.titleY = lineHeight;
    layout.secondY = layout.titleY + secondLineStep;
    layout.pictureY = layout.secondY + kPictureGap;
    const int room = pageHeight - layout.pictureY - kKeyGap - keyHeight;
    layout.scale = CalendarPrintScale(pageWidth, room, picture);
    layout.keyY = layout.pictureY + int(layout.scale * picture.height()) + kKeyGap;
    return layout;
}

bool PrintCalendar(const CCalendarPrintJob& job, QPagedPaintDevice* given)
{
    if (!job.paint || job.size.isEmpty())
        return false;
    const CPrinting* printing = Printing();
    if (!printing)
        return false;
    // Declared before the painter, so a printer created here is destroyed after the painter that
    // draws on it.
    std::unique_ptr<QPagedPaintDevice> own;
    QPagedPaintDevice* printer = given;
    if (!printer) {
        own = printing->newDefaultPrinter();
        if (!own)
            return false;
        printer = own.get();
    }
    // The resolution has to be set before the page is measured and painting begins, because the
    // fixed distances assume it.
    printing->setResolution(*printer, kDpi);
    printer->setPageOrientation(QPageLayout::Portrait);
    printing->setDocName(*printer, QStringLiteral("Window Contents"));
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRect page = printer->pageLayout().paintRectPixels(printer->logicalDpiX());
    const int width = page.width();
    const int height = page.height();

    // The title lines: the company's name shrinks in steps until it fits the width.
    const int h20 = kDpi * 20 / 72;
    QFont title = ReportFont(h20, false);
    const int lineHeight = QFontMetrics(title, printer).height() + QFontMetrics(title, printer).leading();
    QFont company = title;
    // A name may run 30 pixels over the width, and the test for a positive size ends the loop when
    // no size fits.
    for (int size = lineHeight - 10; QFontMetrics(company, printer).horizontalAdvance(job.companyName) > width + 30 && size > 0;
         size -= 10)
        company = ReportFont(size, false);
    const bool shrunk = company.pixelSize() != title.pixelSize();
    const int h10 = kDpi * 10 / 72;
    const QFont keyTitle = ReportFont(h10, true);
    const QFont keyLabel = ReportFont(h10, false);
    const int leading = QFontMetrics(keyTitle, printer).leading();
    // The squares start at 50 + leading + h10 + 20 and are 150 tall, which leaves 50 below them in
    // the box.
    const int keyHeight = leading + h10 + 270;
    const CCalendarPageLayout layout =
        LayoutCalendarPage(width, height, lineHeight, shrunk ? h20 : lineHeight, keyHeight, job.size);

    painter.setPen(Qt::black);
    painter.setFont(company);
    painter.drawText(QPoint(1, layout.titleY), job.companyName);
    painter.setFont(title);
    painter.drawText(QPoint(1, layout.secondY), job.title + QDate::currentDate().toString(QStringLiteral(" dd/MM/yyyy")));

    // The calendar, drawn by the same painter as on the screen.
    painter.save();
    painter.translate(0, layout.pictureY);
    painter.scale(layout.scale, layout.scale);
    // Set after the scaling, so the clip is in calendar pixels and keeps the drawing off the
    // titles and the key.
    painter.setClipRect(QRect(QPoint(0, 0), job.size));
    job.paint(painter);
    painter.restore();

    // The key.
    painter.setFont(keyTitle);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(1, layout.keyY), QPoint(width, layout.keyY + keyHeight)));
    painter.drawText(QPoint(50, layout.keyY + 50 + h10), QStringLiteral("Key:"));
    painter.setFont(keyLabel);
    const int squares = layout.keyY + 50 + leading + h10 + 20;
    for (int i = 0; i < 4; ++i) {
        painter.fillRect(QRect(QPoint(kKey[i].left, squares), QPoint(kKey[i].right, squares + 150)), job.colours[i]);
        // Text is placed by its baseline: with h10 at 83 it lies 33 + 1 + 83 = 117 below the
        // square's top.
        painter.drawText(QPoint(kKey[i].labelX, squares + (150 - h10) / 2 + 1 + h10), QString::fromLatin1(kKey[i].label));
    }
    return painter.end();
}
