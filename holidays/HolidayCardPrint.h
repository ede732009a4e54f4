#pragma once

#include "reportengine/ReportDC.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The printed holiday card, apart from any window: what one card shows, read from the
// database, and its drawing on a report device (printer, preview page or PDF). One card
// fills one page; the card window prints one, the holiday card report one per employee.

// One holiday of the card's table.
struct CHolidayCardRow {
    QString startDate; // as stored
    QString endDate;
    double taken = 0.0;
    QString narrative;
};

// Everything one card shows.
struct CHolidayCardPage {
    // Cards in the print job: 0 prints the report's "no employees" page.
    int cards = 1;
    long empId = 0;
    // The employee's row was found (a deleted employee, or one given another profile since
    // a report listed them, prints the summary and request form only).
    bool hasEmployee = false;
    QString surname;
    QString firstname;
    bool left = false;
    QString profile;
    QString year;
    // The year's first and last day were found; without them the card ends after its heading.
    bool hasYearDates = false;
    QString yearStart;
    QString yearEnd;
    // The employee's [e-holyear] row of the profile and year: its notes and its holidays,
    // latest first.
    bool hasYearRow = false;
    QString notes;
    QList<CHolidayCardRow> holidays;
    double entitlement = 0.0;
    double carriedForward = 0.0;
    double taken = 0.0;
    double remaining = 0.0;
};

inline const QString kHolidayCardNoEmployees = QStringLiteral("No employees meet the criteria for the report");

// An employee's holiday year row of one profile and year, and its holidays, earliest first:
// rows of the Holidays tab, read through the report kit (none for a profile that hides the
// tab). `found` is false when there is no such row (or the database refused the query, which
// is shown).
struct CEmpHolidayYear {
    bool found = false;
    double entitlement = 0.0;
    double carriedForward = 0.0;
    QString notes;
    QList<CHolidayCardRow> holidays;
    double Taken() const;
};
CEmpHolidayYear ReadEmpHolidayYear(long empId, const QString& profile, const QString& year);

// Reads a card: the year's dates (the employee's
// own year for a special profile, the profile's year otherwise), and the employee's year row
// with its holidays of that profile and year. Entitlement and carried forward come from the
// year row; taken and remaining are the caller's. A query the database refuses is shown and
// read as empty.
void ReadHolidayCardYear(CHolidayCardPage& page);
// The start and end of an employee's holiday year as stored: the employee's own year for a
// special profile, the profile's year otherwise. False when there is none (or the database
// refused the query, which is shown).
bool ReadHolidayYearDates(long empId, const QString& profile, const QString& year, QString& start, QString& end);

// The title line: the company name and " - Holiday Card".
QString HolidayCardTitleText(const QString& companyName);
// The narrative of a table row: its first line, cut to 26 characters and "..." when longer
// than 29.
QString HolidayCardNarrative(const QString& narrative);
// The notes as the card's notes box shows them: at most three lines of up to 70 characters,
// broken at line breaks and else at the last blank, the third ending in "..." when the
// notes go on.
QStringList HolidayCardNotesLines(const QString& notes);
// The title font's cell height for a title that measures `widthAt(height)` at a height on a
// page `available` wide: 300 when it fits, else stepped down by 10 until a measure of the
// previous step fits (ending one step below the first height that fits), at least 10.
int HolidayCardTitleHeight(const std::function<int(int height)>& widthAt, int available);

// The card's geometry, in thousandths of an inch.
namespace HolidayCardGeometry {
inline constexpr int kLeft = 470;
inline constexpr int kRight = 7270;
inline constexpr int kTextX = 500;
inline constexpr int kValueX = 4300;
inline constexpr int kSummarySplit = 4270;
inline constexpr int kBoxAbove = 30;
inline constexpr int kBoxBelow = 222;
inline constexpr int kTableRowGap = 60;
inline constexpr int kMaxRows = 16;
// The table's column boxes and where their texts start.
struct Column {
    int from;
    int to;
    int textX;
};
inline constexpr Column kColumns[] = {{470, 1770, 500}, {1770, 3070, 1800}, {3070, 4270, 3100}, {4270, 7270, 4300}};
} // namespace HolidayCardGeometry

// The card's fonts: the spacing of the heading, the heading, the body and the title.
CReportFont HolidayCardSpacingFont();
CReportFont HolidayCardHeadingFont();
CReportFont HolidayCardBodyFont();
CReportFont HolidayCardTitleFont(int cellHeight);

// Draws the title line centred on a drawing area `right` units wide.
void DrawHolidayCardTitle(CDC& dc, const QString& companyName, int right);
// Draws one card on a drawing area `right` units wide.
void DrawHolidayCard(CDC& dc, const CHolidayCardPage& page, const QString& companyName, int right);
