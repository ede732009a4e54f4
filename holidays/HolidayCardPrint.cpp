/*
 * Reads one employee's holiday year from the database and draws it as a one-page card.
 * ReadHolidayCardYear fills a CHolidayCardPage from two readers, one for the year's dates and one
 * for the employee's year row with its holidays; DrawHolidayCard then works from that page alone
 * and runs no query. The employee's name, the taken and remaining figures and the card count must
 * be put in the page by the caller. Vertical positions are line numbers times the line height L,
 * negated because y grows upwards, so L has to be measured after the map mode and font are set.
 */
#include "HolidayCardPrint.h"

#include "framework/HolidayProfiles.h"
#include "reportengine/ReportCriteria.h"
#include "reportengine/ReportLine.h"
#include "reportengine/ReportView.h"

namespace {

// A box over lines `first` to `last` of line height `L`.
void Box(CDC& dc, int left, int right, int first, int last, int L, EStockBrush brush)
{
    using namespace HolidayCardGeometry;
    dc.Rectangle(left, -first * L + kBoxAbove, right, -last * L - kBoxBelow, brush);
}

void Centred(CDC& dc, int right, int y, const QString& text)
{
    // The width is measured in the font selected now, so select the font before calling. With
    // right 7740 and a text 2000 wide, the text starts at 2870.
    dc.TextOut(right / 2 - dc.GetTextWidth(text) / 2, y, text);
}

// A black banner over the card's width with its caption centred in white, then the body
// font in black again.
void Banner(CDC& dc, int right, int line, int L, const QString& caption)
{
    using namespace HolidayCardGeometry;
    Box(dc, kLeft, kRight, line, line, L, EStockBrush::Black);
    dc.SelectFont(HolidayCardHeadingFont());
    dc.SetTextColor(Qt::white);
    Centred(dc, right, -line * L, caption);
    // Callers rely on this reset: on a card without an employee, nothing before the summary banner
    // selects the body font that the summary rows are drawn in.
    dc.SelectFont(HolidayCardBodyFont());
    dc.SetTextColor(Qt::black);
}

QString Figure(double value)
{
    return QString::asprintf("%.2f", value);
}

} // namespace

QString HolidayCardTitleText(const QString& companyName)
{
    return companyName + QStringLiteral(" - Holiday Card");
}

QString HolidayCardNarrative(const QString& narrative)
{
    QString text = narrative;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || text[i] == u'\r') {
            text.truncate(i);
            break;
        }
    }
    // A text of exactly 29 characters stays whole; one of 30 becomes 26 plus the dots, so the
    // result is never longer than 29.
    if (text.size() > 29)
        text = text.left(26) + QStringLiteral("...");
    return text;
}

QStringList HolidayCardNotesLines(const QString& notes)
{
    const qsizetype length = notes.size();
    const auto isBreak = [](QChar ch) { return ch == u'\n' || ch == u'\r'; };
    QStringList lines;
    qsizetype p = 0;
    // `p` is the reading position and `placed` the number of characters put on lines. Each branch
    // below moves `p` forward by at least one, so the loop ends. 300 characters without blank or
    // break give two lines of 69 and a third of 66 plus dots; 200 give 69, 69 and 62 with no dots.
    qsizetype placed = 0;
    while (p < length) {
        const QString window = notes.mid(p, 70);
        qsizetype k = -1;
        for (qsizetype i = 0; i < window.size(); ++i) {
            if (isBreak(window[i])) {
                k = i;
                break;
            }
        }
        QString line;
        bool last = false;
        if (k >= 0) {
            line = notes.mid(p, k);
            p += k + 1;
            // A carriage return and line feed, in either order, are one break.
            if (p < length && isBreak(notes[p]))
                ++p;
        } else if (length - p < 69) {
            // With no break ahead and at most 68 characters left, the rest is the final line.
            line = notes.mid(p);
            p = length;
            last = true;
        } else if (const qsizetype b = window.lastIndexOf(u' '); b >= 0) {
            // The blank itself is dropped: it ends this line and the next starts after it.
            line = notes.mid(p, b);
            p += b + 1;
        } else {
            line = notes.mid(p, 69);
            p += 69;
        }
        placed += line.size();
        // Two lines are already stored, so this is the third and last that the notes box has room
        // for.
        if (lines.size() == 2) {
            last = true;
            // Skipped breaks and blanks are not counted, so the mark can appear on notes
            // that were shown whole.
            if (placed < length)
                line = (line.size() > 66 ? line.left(66) : line) + QStringLiteral("...");
        }
        lines << line;
        if (last)
            break;
    }
    return lines;
}

int HolidayCardTitleHeight(const std::function<int(int height)>& widthAt, int available)
{
    // If the width is 30 times the height and 7740 is available, 260 measures 7800 and fails, 250
    // measures 7500 and fits, and 240 is returned. A title that never fits ends at 10.
    int selected = 300;
    if (widthAt(selected) <= available)
        return selected;
    // Each step measures the font selected before it, then selects the next smaller one.
    for (int height = 290; height >= 10; height -= 10) {
        const bool fits = widthAt(selected) <= available;
        selected = height;
        if (fits)
            break;
    }
    return selected;
}

// Sets the line height of the heading lines; the only text drawn in it is the "no employees"
// message.
CReportFont HolidayCardSpacingFont()
{
    return {kReportMonoFontFamily, 180, 700, true, false};
}

CReportFont HolidayCardHeadingFont()
{
    return {kReportMonoFontFamily, 160, 700, false, false};
}

CReportFont HolidayCardBodyFont()
{
    return {kReportMonoFontFamily, 160, 400, false, false};
}

CReportFont HolidayCardTitleFont(int cellHeight)
{
    // The title's height is a cell height (the em and the room above it); the em of the
    // proportional face is about seven eighths of it.
    return {kReportFontFamily, std::max(1, cellHeight * 7 / 8), 400, false, false};
}

bool ReadHolidayYearDates(long empId, const QString& profile, const QString& year, QString& start, QString& end)
{
    // Through the report kit's one reading: an employee's own year is a row of the Holidays
    // tab, read as none by a profile that hides it.
    const bool special = IsSpecialHolidayProfile(profile);
    // The two statements take different numbers of values, so the list below must follow the same
    // choice and keep the order of the placeholders.
    const QString sql = special
        ? QStringLiteral("SELECT [StartDate], [EndDate] FROM [e-holyear] WHERE [e-holyear].[empid] = ? AND "
                         "[e-holyear].[Profile] = ? AND [e-holyear].[YearNo] = ?")
        : QStringLiteral("SELECT [StartDate], [EndDate] FROM [v-holyear] WHERE [v-holyear].[Profile] = ? AND "
                         "[v-holyear].[YearNo] = ?");
    const QVariantList values = special ? QVariantList{qlonglong(empId), profile, year} : QVariantList{profile, year};
    bool found = false;
    CReportView::RunQuery(sql, values, [&](const CReportRow& q) {
        // The callback may run for several rows; the first one counts. With no row, `start` and
        // `end` keep what the caller had in them.
        if (found)
            return;
        found = true;
        start = q.Text(0);
        end = q.Text(1);
    });
    return found;
}

double CEmpHolidayYear::Taken() const
{
    double taken = 0.0;
    for (const CHolidayCardRow& row : holidays)
        taken += row.taken;
    return taken;
}

CEmpHolidayYear ReadEmpHolidayYear(long empId, const QString& profile, const QString& year)
{
    CEmpHolidayYear out;
    // Both statements below bind these three values in this order.
    const QVariantList key = {qlonglong(empId), profile, year};
    CReportView::RunQuery(
        QStringLiteral("SELECT [Entitlement], [PrevYear], [Notes] FROM [e-holyear] WHERE [e-holyear].[empid] = ? "
                       "AND [e-holyear].[Profile] = ? AND [e-holyear].[YearNo] = ?"),
        key, [&out](const CReportRow& q) {
            if (out.found)
                return;
            out.found = true;
            out.entitlement = q.Double(0);
            out.carriedForward = q.Double(1);
            out.notes = q.Text(2);
        });
    // The year's holidays of this profile alone: another profile may number its years the
    // same way, and a card counts only the profile's own.
    if (out.found)
        CReportView::RunQuery(
            QStringLiteral("SELECT [StartDate], [EndDate], [Taken], [Nar] FROM [e-hols] WHERE [e-hols].[empid] = ? "
                           "AND [e-hols].[Profile] = ? AND [e-hols].[YearNo] = ? ORDER BY [e-hols].[StartDate]"),
            key, [&out](const CReportRow& q) {
                out.holidays.append({q.Text(0), q.Text(1), q.Double(2), q.Text(3)});
            });
    return out;
}

void ReadHolidayCardYear(CHolidayCardPage& page)
{
    // Clears what an earlier read may have left in the page. Entitlement and carried forward are
    // not reset: without a year row they keep the caller's values, and the summary prints those.
    page.hasYearDates = false;
    page.hasYearRow = false;
    page.notes.clear();
    page.holidays.clear();
    if (!ReadHolidayYearDates(page.empId, page.profile, page.year, page.yearStart, page.yearEnd))
        return;
    page.hasYearDates = true;
    const CEmpHolidayYear year = ReadEmpHolidayYear(page.empId, page.profile, page.year);
    if (!year.found)
        return;
    page.hasYearRow = true;
    page.entitlement = year.entitlement;
    page.carriedForward = year.carriedForward;
    page.notes = year.notes;
    // Latest first on the card.
    for (auto row = year.holidays.crbegin(); row != year.holidays.crend(); ++row)
        page.holidays.append(*row);
}

void DrawHolidayCardTitle(CDC& dc, const QString& companyName, int right)
{
    dc.SetMapMode(MM_HIENGLISH);
    const CReportFont previous = dc.GetFont();
    const QString title = HolidayCardTitleText(companyName);
    const int height = HolidayCardTitleHeight(
        [&](int h) {
            dc.SelectFont(HolidayCardTitleFont(h));
            return dc.GetTextWidth(title);
        },
        right);
    // The measuring above leaves its last tried font selected, which can be one step larger than
    // the height returned, so the chosen one is selected again.
    dc.SelectFont(HolidayCardTitleFont(height));
    Centred(dc, right, -100, title);
    dc.SelectFont(previous);
}

void DrawHolidayCard(CDC& dc, const CHolidayCardPage& page, const QString& companyName, int right)
{
    using namespace HolidayCardGeometry;
    if (!dc.IsPrinting())
        return;
    dc.SetMapMode(MM_HIENGLISH);
    const CReportFont previous = dc.GetFont();
    dc.SelectFont(HolidayCardSpacingFont());
    // These measures serve the heading lines, and the whole card when there is no employee;
    // otherwise both are taken again in the body font for the table and all below it.
    int L = dc.GetLineHeight();
    int w = dc.GetAverageCharWidth();
    DrawHolidayCardTitle(dc, companyName, right);

    // Each exit from here on must call this, so that the caller gets its own font back.
    const auto finish = [&] { dc.SelectFont(previous); };
    if (page.cards == 0) {
        Centred(dc, right, -3 * L, kHolidayCardNoEmployees);
        finish();
        return;
    }

    // The line of the summary banner, from which everything below is placed. It stays 6 without an
    // employee, as no heading or table is drawn then.
    int S = 6;
    if (page.hasEmployee) {
        dc.SelectFont(HolidayCardHeadingFont());
        QString name = page.surname + QStringLiteral(", ") + page.firstname;
        if (page.left)
            name += QStringLiteral(" - [LEFT]");
        Centred(dc, right, -3 * L, name);
        Centred(dc, right, -4 * L, QStringLiteral("Employee ID: ") + QString::number(page.empId));
        Centred(dc, right, -5 * L,
                QStringLiteral("Holiday Profile: ") + page.profile + QStringLiteral(", Holiday Year: ") + page.year);
        // Without dates the card stops here, with no table, summary, notes or request form.
        if (!page.hasYearDates) {
            finish();
            return;
        }
        Centred(dc, right, -6 * L,
                QStringLiteral("Holiday Year Starts: ") + ReportDateCell(page.yearStart) + QStringLiteral(", Ends: ")
                    + ReportDateCell(page.yearEnd));

        dc.SelectFont(HolidayCardBodyFont());
        L = dc.GetLineHeight() + kTableRowGap;
        w = dc.GetAverageCharWidth();
        static const QString kCaptions[] = {QStringLiteral("Start Date"), QStringLiteral("End Date"), QStringLiteral("Taken"),
                                            QStringLiteral("Narrative")};
        for (int c = 0; c < 4; ++c) {
            Box(dc, kColumns[c].from, kColumns[c].to, 8, 8, L, EStockBrush::LightGrey);
            dc.TextOut(kColumns[c].textX, -8 * L, kCaptions[c]);
        }
        int line = 9;
        // Rows come latest first, so beyond 16 the earliest holidays are left out. The summary is
        // unaffected, since its figures come from the page and not from these rows.
        const int rows = std::min<int>(page.holidays.size(), kMaxRows);
        for (int r = 0; r < rows; ++r, ++line) {
            const CHolidayCardRow& row = page.holidays[r];
            for (const Column& column : kColumns)
                Box(dc, column.from, column.to, line, line, L, EStockBrush::White);
            const QString cells[] = {ReportDateCell(row.startDate), ReportDateCell(row.endDate), Figure(row.taken),
                                     HolidayCardNarrative(row.narrative)};
            for (int c = 0; c < 4; ++c)
                dc.TextOut(kColumns[c].textX, -line * L, cells[c]);
        }
        S = 10 + rows;
    }

    // The summary.
    Banner(dc, right, S, L, QStringLiteral("SUMMARY"));
    static const QString kLabels[] = {QStringLiteral("Entitlement:"), QStringLiteral("Carried F'wd From Previous Year:"),
                                      QStringLiteral("Taken:"), QStringLiteral("Remaining:")};
    // Same order as the labels. Remaining is printed as given, not worked out from the other
    // three.
    const double values[] = {page.entitlement, page.carriedForward, page.taken, page.remaining};
    for (int i = 0; i < 4; ++i) {
        const int line = S + 1 + i;
        const EStockBrush brush = i == 3 ? EStockBrush::LightGrey : EStockBrush::White;
        Box(dc, kLeft, kSummarySplit, line, line, L, brush);
        Box(dc, kSummarySplit, kRight, line, line, L, brush);
        dc.TextOut(kTextX, -line * L, kLabels[i]);
        dc.TextOut(kValueX, -line * L, Figure(values[i]));
    }

    // The notes.
    Banner(dc, right, S + 6, L, QStringLiteral("NOTES"));
    // Three lines high, matching the most that HolidayCardNotesLines returns.
    Box(dc, kLeft, kRight, S + 7, S + 9, L, EStockBrush::White);
    const QStringList notes = page.hasYearRow ? HolidayCardNotesLines(page.notes) : QStringList();
    for (int i = 0; i < notes.size(); ++i)
        dc.TextOut(kTextX, -(S + 7 + i) * L, notes[i]);

    // The request form, filled in by hand.
    Banner(dc, right, S + 11, L, QStringLiteral("HOLIDAY REQUEST"));
    Box(dc, kLeft, kRight, S + 12, S + 20, L, EStockBrush::White);
    struct Field {
        int line;
        int x;
        const char* text;
        int lineEnd;
    };
    // Lines count from S and must stay within the box, S + 12 to S + 20. The blanks that pad
    // "Signed:" make it as long as "Authorised:", so both rules start at the same x.
    const Field fields[] = {
        {S + 13, 500, "Start Date:", 2500},      {S + 13, 2800, "End Date:", 4800},       {S + 13, 5200, "Number of days:", 7000},
        {S + 14, 500, "Start Date:", 2500},      {S + 14, 2800, "End Date:", 4800},       {S + 14, 5200, "Number of days:", 7000},
        {S + 15, 500, "Start Date:", 2500},      {S + 15, 2800, "End Date:", 4800},       {S + 15, 5200, "Number of days:", 7000},
        {S + 17, 500, "    Signed:", 3500},      {S + 17, 4300, "          Date:", 6700}, {S + 19, 500, "Authorised:", 3500},
        {S + 19, 4300, "          Date:", 6700},
    };
    for (const Field& f : fields) {
        const QString text = QString::fromLatin1(f.text);
        dc.TextOut(f.x, -f.line * L, text);
        const int y = -192 - f.line * L;
        // The rule starts where the label ends, taken as its length times the average character
        // width, which relies on characters of equal width. With w at 100, "Start Date:" has 11
        // characters, so its rule runs from 1600 to 2500.
        dc.DrawLine(f.x + int(text.size()) * w, y, f.lineEnd, y);
    }
    finish();
}
