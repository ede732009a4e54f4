#include "AttendanceReport.h"

#include "reports/CurrentEmployee.h"
#include "reports/ReportRules.h"

#include "framework/ShellContext.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportWriter.h"

#include <QMap>

#include <charconv>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString AttendanceDays(double days)
{
    return QString::number(days, 'f', 2);
}

// The first line of a long text: up to its first line break (a carriage return before the
// line feed dropped with it); a text without a line feed gives its first 100 characters.
QStringView AttendanceFirstLine(QStringView text)
{
    const qsizetype feed = text.indexOf(u'\n');
    if (feed < 0)
        return text.left(100);
    return text.left(feed > 0 && text[feed - 1] == u'\r' ? feed - 1 : feed);
}

// The date by which rows are merged, yyyymmdd from the stored date's text (0: none); it
// orders as the text does.
int AttendanceDateKey(QStringView text)
{
    if (text.size() < 10)
        return 0;
    int key = 0;
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = text[i].unicode();
        key = key * 10 + (c >= u'0' && c <= u'9' ? c - u'0' : 0);
    }
    return key;
}

// A data line made cell by cell into one text, each value cleaned only when it needs it.
class CAttendanceText {
public:
    CAttendanceText()
    {
        m_line.reserve(128);
        m_line += u"#L#";
    }
    CAttendanceText& Part(QStringView value)
    {
        if (NeedsCleaning(value))
            m_line += CleanReportCell(value);
        else
            m_line += value;
        return *this;
    }
    CAttendanceText& EndCell()
    {
        m_line += u'|';
        return *this;
    }
    CAttendanceText& Cell(QStringView value) { return Part(value).EndCell(); }
    // The stored date's day/month/year, taken by position; an empty cell for no date.
    CAttendanceText& Date(QStringView text)
    {
        if (text.size() >= 10) {
            Part(text.mid(8, 2));
            m_line += u'/';
            Part(text.mid(5, 2));
            m_line += u'/';
            Part(text.left(4));
        } else if (!text.isEmpty()) {
            Part(ReportDateCell(text.toString()));
        }
        return EndCell();
    }
    // Right-aligned, two decimals.
    CAttendanceText& Days(double days)
    {
        char buffer[48];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, days, std::chars_format::fixed, 2).ptr;
        m_line += ReportFormat::kRightAlign;
        m_line += QLatin1StringView(buffer, end - buffer);
        return EndCell();
    }
    QString Take()
    {
        m_line += u'\n';
        return std::move(m_line);
    }

private:
    QString m_line;
};

// One row of the merged list, its line already made.
struct CAttendanceEntry {
    int date = 0; // yyyymmdd
    QString line; // "#L#" and the cells, with its line feed
    double days = 0;
};

// A course booking: its row of the list and its row of the summary.
struct CAttendanceBooking {
    CAttendanceEntry entry;
    QString summary;
};

// The rows of the employee being written, and their days of absence by reason ("" for
// none), by reason.
struct CAttendanceData {
    std::vector<CAttendanceEntry> holidays;
    std::vector<CAttendanceBooking> bookings;
    std::vector<CAttendanceEntry> absences;
    QMap<QString, double> reasons;
    void Clear()
    {
        holidays.clear();
        bookings.clear();
        absences.clear();
        reasons.clear();
    }
};

// Writes the employees one after the other, each from a new page, with the page rule of
// this report: a line's test allows its own height and more, and some lines follow a break
// with a blank line.
class CAttendanceWriter {
public:
    CAttendanceWriter(CReportTable& table)
        : m_writer(table.Writer()),
          N(table.Normal()),
          O(table.TotalHeight()),
          T(table.TitleHeight()),
          S(table.SectionHeight()),
          C(table.HeadingHeight()),
          F4(4 * table.FooterHeight())
    {
    }

    // The heading of an employee: the two title lines, on the first page the criteria, the
    // employee's line with two blank lines, and the captions.
    void BeginEmployee(const QString& titles, const QString& criteria, int criteriaHeight, const QString& employee)
    {
        const QString repeat = titles + employee + u"\n\n"_s + kAttendanceCaptions;
        const int repeatHeight = 3 * T + 2 * N + C;
        m_writer.SetRepeatHeader(repeat, repeatHeight);
        if (m_first) {
            CBaseView::WriteText(&m_writer, titles + criteria + employee + u"\n\n"_s + kAttendanceCaptions);
            m_writer.SetY(repeatHeight + criteriaHeight);
            m_first = false;
        } else {
            m_writer.NewPage();
        }
    }

    void WriteEmployee(const CAttendanceData& data)
    {
        const auto& holidays = data.holidays;
        const auto& bookings = data.bookings;
        const auto& absences = data.absences;

        double holidayDays = 0;
        double trainingDays = 0;
        size_t h = 0, b = 0, a = 0;
        // On one date a holiday comes before a booking and a booking before an absence; once
        // the holidays are used up, an absence comes before a booking of the same date.
        while (h < holidays.size() || b < bookings.size() || a < absences.size()) {
            const CAttendanceEntry* chosen = nullptr;
            int kind = 0; // 0 holiday, 1 booking, 2 absence
            if (h < holidays.size()) {
                chosen = &holidays[h];
                if (b < bookings.size() && bookings[b].entry.date < chosen->date) {
                    chosen = &bookings[b].entry;
                    kind = 1;
                }
                if (a < absences.size() && absences[a].date < chosen->date) {
                    chosen = &absences[a];
                    kind = 2;
                }
            } else if (a < absences.size()) {
                chosen = &absences[a];
                kind = 2;
                if (b < bookings.size() && bookings[b].entry.date < chosen->date) {
                    chosen = &bookings[b].entry;
                    kind = 1;
                }
            } else {
                chosen = &bookings[b].entry;
                kind = 1;
            }
            Check(N, false);
            Write(chosen->line, N);
            if (kind == 0) {
                holidayDays += chosen->days;
                ++h;
            } else if (kind == 1) {
                trainingDays += chosen->days;
                ++b;
            } else {
                ++a;
            }
        }

        Check(N + S, false);
        Write(u"\n#S#Attendance Summary\n"_s, N + S);
        Check(O + N, false);
        Write(u"\n"_s, 0);
        Write(Totals(u"Total days Holiday"_s, ReportFormat::kSubTotal, holidayDays), 0);
        Write(u"\n"_s, O + 2 * N);
        Check(O + N, true);
        for (const CAttendanceBooking& booking : bookings) {
            Check(O, true);
            Write(booking.summary, N);
        }
        Check(N + O, false);
        Write(Totals(u"Total days Training"_s, ReportFormat::kSubTotal, trainingDays), O);
        if (!Check(N + O, true))
            Write(u"\n"_s, N);
        double absenceDays = 0;
        for (auto it = data.reasons.cbegin(); it != data.reasons.cend(); ++it) {
            Check(O, true);
            Write(CAttendanceText()
                      .Cell({})
                      .Part(u"Days absent - ")
                      .Part(it.key())
                      .EndCell()
                      .Days(it.value())
                      .Cell({})
                      .Cell({})
                      .Take(),
                  N);
            absenceDays += it.value();
        }
        Check(N + O, false);
        Write(Totals(u"Total days Absent"_s, ReportFormat::kSubTotal, absenceDays), O);
        if (!Check(N + O, true))
            Write(u"\n"_s, N);
        Write(Totals(u"Grand Total"_s, ReportFormat::kGrandTotal, absenceDays + trainingDays + holidayDays), O);
    }

    static inline const QString kAttendanceCaptions =
        u"#C#"_s
        + ReportCell::Captions(
            {{u"Reason"_s, 24}, {u"Description"_s, 70}, {u"Days"_s, 16}, {u"Start Date"_s, 20}, {u"End Date"_s, 20}})
        + u'\n';

private:
    // A totals line, made in a buffer of the writer's own that the next one reuses.
    const QString& Totals(const QString& caption, QChar mark, double days)
    {
        m_totals.resize(0);
        m_totals += u"#O#|";
        m_totals += caption;
        m_totals += u'|';
        m_totals += mark;
        m_totals += AttendanceDays(days);
        m_totals += u"|||\n";
        return m_totals;
    }
    void Write(const QString& text, int height)
    {
        CBaseView::WriteText(&m_writer, text);
        m_writer.AddHeight(height);
    }
    // Breaks the page when `allowance` no longer fits above the footer; after a break a
    // blank line when `blankAfterBreak`. True when the page was broken.
    bool Check(int allowance, bool blankAfterBreak)
    {
        if (!m_writer.BreakPageIfFull(allowance, F4))
            return false;
        if (blankAfterBreak)
            Write(u"\n"_s, N);
        return true;
    }

    CReportWriter& m_writer;
    const int N, O, T, S, C, F4;
    bool m_first = true;
    QString m_totals;
};

} // namespace

CRepAttendance::CRepAttendance(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Employee Attendance Report"), EReportDates::Required}, parent)
{
    AddForm({{GroupControl(QStringLiteral("Selection Criteria:")),
              {IDC_ATT_CURRENT, ControlKind::Radio, QStringLiteral("Current e&mployee:"), ControlOptions{.group = true}},
              {IDC_ATT_NAME, ControlKind::Static, QStringLiteral("None")},
              {IDC_ATT_BY, ControlKind::Radio, QStringLiteral("&By:")},
              {-1, ControlKind::Static, QStringLiteral("Dep&artment:")},
              {IDC_DEPT, ControlKind::ComboList},
              {-1, ControlKind::Static, QStringLiteral("L&ocation:")},
              {IDC_LOC, ControlKind::ComboList},
              {IDC_ATT_LEAVERS, ControlKind::Check, QStringLiteral("&Include Leavers")}},
             DateControls()});
}

void CRepAttendance::InitialiseForm()
{
    m_nCurrentEmployee = ViewParams().GetRecordId();
    const bool current = ShowCurrentEmployee(*this, m_nCurrentEmployee, IDC_ATT_NAME, IDC_ATT_CURRENT, IDC_ATT_BY);
    if (current)
        OnCurrentEmployee();
    else
        OnBy();
}

void CRepAttendance::OnCurrentEmployee()
{
    if (!IsChecked(IDC_ATT_CURRENT))
        return;
    for (int id : {int(IDC_DEPT), int(IDC_LOC), int(IDC_ATT_LEAVERS)})
        EnableItem(id, false);
}

void CRepAttendance::OnBy()
{
    if (!IsChecked(IDC_ATT_BY))
        return;
    for (int id : {int(IDC_DEPT), int(IDC_LOC), int(IDC_ATT_LEAVERS)})
        EnableItem(id, true);
}

bool CRepAttendance::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_ATT_CURRENT) {
        OnCurrentEmployee();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_ATT_BY) {
        OnBy();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

void CRepAttendance::WriteReport(CReportTable& table)
{
    const QString start = ReportDateEcho(m_strStartDate);
    const QString end = ReportDateEcho(m_strEndDate);
    // The employees written: the open one (leaver or not), or those of the department and
    // location chosen; either way only those the user may see.
    CReportSql sql;
    QString criteria;
    int criteriaHeight = 0;
    if (IsChecked(IDC_ATT_CURRENT) && m_nCurrentEmployee != 0) {
        sql.And(QStringLiteral("[Employee].[empid] = ?"), {qlonglong(m_nCurrentEmployee)});
        sql.Access();
        criteria = u"\n#E#Start Date: "_s + start + u"\n#E#End Date: "_s + end + u'\n';
        criteriaHeight = table.Normal() + 2 * table.SectionHeight();
    } else {
        const bool leavers = IsChecked(IDC_ATT_LEAVERS);
        const QString dept = DeptChoice();
        const QString loc = LocChoice();
        criteria = u"\n"_s
            + CleanReportLine(ChoiceEcho(u"Department: "_s, dept, IsCodeChoice(dept) ? DeptDescription(dept) : QString())) + u'\n'
            + CleanReportLine(ChoiceEcho(u"Location: "_s, loc, IsCodeChoice(loc) ? LocDescription(loc) : QString())) + u'\n'
            + u"#E#Start Date: "_s + start + u"\n#E#End Date: "_s + end + u'\n';
        criteriaHeight = table.Normal() + 4 * table.SectionHeight();
        if (leavers) {
            criteria += u"#E#Including Leavers\n"_s;
            criteriaHeight += table.SectionHeight();
        }
        SelectEmployees(sql, leavers);
    }

    // The holidays, bookings and absences that begin in the range, of every employee
    // chosen, in one query ordered by employee, so that one employee's rows are held at a
    // time; an employee without any has one row with no item.
    // A profile that hides the holidays or the absences leaves their rows out.
    const QVariant from = ReportStartBound(m_strStartDate);
    const QVariant to = ReportEndBound(m_strEndDate);
    const auto shown = [](QStringView table) { return ProfileHidesRowsOf(table) ? u" AND 1 = 0"_s : QString(); };
    const QString items =
        u"SELECT [e-hols].[empid] AS [emp], 0 AS [kind], [e-hols].[StartDate] AS [d1], [e-hols].[EndDate] AS [d2], "
        "[e-hols].[Taken] AS [days], [e-hols].[Nar] AS [t1], NULL AS [t2], 0 AS [k2] FROM [e-hols] "
        "WHERE [e-hols].[StartDate] >= ? AND [e-hols].[StartDate] <= ?"_s
        + shown(u"[e-hols]")
        // Every booking counts, whatever its status.
        + u" UNION ALL SELECT [DelegatePlace].[EmployeeID], 1, [DiariedCourse].[StartDate], [DiariedCourse].[EndDate], "
          "[DiariedCourse].[Duration], [DiariedCourse].[CourseCode], [DiariedCourse].[Description], "
          "[DiariedCourse].[DiariedCourseID] "
          "FROM [DelegatePlace] INNER JOIN [DiariedCourse] ON [DiariedCourse].[DiariedCourseID] = "
          "[DelegatePlace].[DiariedCourseID] "
          "WHERE [DiariedCourse].[StartDate] >= ? AND [DiariedCourse].[StartDate] <= ?"_s
        + shown(u"[DelegatePlace]")
        + u" UNION ALL SELECT [e-absence].[empid], 2, [e-absence].[datefrom], [e-absence].[dateto], [e-absence].[noofdays], "
          "[e-absence].[absreason], [e-absence].[comments], CASE WHEN [e-absence].[OpenEnded] = TRUE THEN 1 ELSE 0 END "
          "FROM [e-absence] WHERE [e-absence].[datefrom] >= ? AND [e-absence].[datefrom] <= ?"_s
        + shown(u"[e-absence]");

    CAttendanceWriter writer(table);
    CAttendanceData data;
    const QString titles = TitleLines();
    qint64 current = 0;
    QString employeeLine, employeeText;
    bool any = false;
    const auto flush = [&] {
        if (!any)
            return;
        writer.BeginEmployee(titles, criteria, criteriaHeight, employeeLine);
        writer.WriteEmployee(data);
        data.Clear();
    };
    RunQuery(
        u"SELECT [Employee].[empid], [Employee].[Surname], [Employee].[Firstname], [u].[kind], [u].[d1], [u].[d2], [u].[days], "
        "[u].[t1], [u].[t2], [u].[k2] FROM [Employee] LEFT JOIN ("_s
            + items + u") AS [u] ON [u].[emp] = [Employee].[empid]"_s + sql.Where()
            + u" ORDER BY [Employee].[empid], [u].[d1], [u].[kind], [u].[k2]"_s,
        QVariantList{from, to, from, to, from, to} + sql.Values(), [&](const CReportRow& q) {
            const qint64 id = q.Int(0);
            if (!any || id != current) {
                flush();
                any = true;
                current = id;
                // Made in buffers kept from one employee to the next.
                char digits[24];
                const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, id).ptr;
                employeeText.resize(0);
                employeeText += u"Employee: ";
                employeeText += QLatin1StringView(digits, digitsEnd - digits);
                employeeText += u" - ";
                employeeText += q.Peek(1);
                employeeText += u", ";
                employeeText += q.Peek(2);
                employeeLine.resize(0);
                employeeLine += u"#T#";
                employeeLine += CleanReportLine(employeeText);
                employeeLine += u'\n';
            }
            if (q.IsEmpty(3))
                return;
            const double days = q.Double(6);
            const int kind = int(q.Int(3));
            CAttendanceText line;
            CAttendanceEntry entry;
            entry.days = days;
            if (kind == 0) {
                line.Cell(u"Holiday").Cell(AttendanceFirstLine(q.Peek(7))).Days(days);
            } else if (kind == 1) {
                const QString course = q.Text(7) + u" - "_s + q.Text(8);
                line.Cell(u"Training Course").Cell(course).Days(days);
                data.bookings.push_back({{}, CAttendanceText().Cell({}).Cell(course).Days(days).Cell({}).Cell({}).Take()});
            } else {
                const QString& reason = q.Peek(7);
                // NULL and empty reasons make one group.
                data.reasons[reason] += days;
                line.Part(u"Absence").EndCell().Part(reason);
                const QString& comments = q.Peek(8);
                if (!comments.isEmpty())
                    line.Part(u" - ").Part(AttendanceFirstLine(comments));
                line.EndCell().Days(days);
            }
            const QString& start = q.Peek(4);
            entry.date = AttendanceDateKey(start);
            line.Date(start);
            if (kind == 2 && q.Int(9) != 0)
                line.EndCell();
            else
                line.Date(q.Peek(5));
            entry.line = line.Take();
            if (kind == 0)
                data.holidays.push_back(std::move(entry));
            else if (kind == 1)
                data.bookings.back().entry = std::move(entry);
            else
                data.absences.push_back(std::move(entry));
        });
    flush();
}

#include "moc_AttendanceReport.cpp"
