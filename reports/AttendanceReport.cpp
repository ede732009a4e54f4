#include "AttendanceReport.h"

#include "framework/ShellContext.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportWriter.h"

#include <QHash>
#include <QMap>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString AttendanceDays(double days)
{
    return QString::number(days, 'f', 2);
}

// The first line of a long text: up to its first line break (a carriage return before the
// line feed dropped with it); a text without a line feed gives its first 100 characters.
QString AttendanceFirstLine(const QString& text)
{
    const qsizetype feed = text.indexOf(u'\n');
    if (feed < 0)
        return text.left(100);
    return text.left(feed > 0 && text[feed - 1] == u'\r' ? feed - 1 : feed);
}

// The date by which rows are merged: the stored date's "yyyy-mm-dd".
QString AttendanceDateKey(const QString& text)
{
    return text.left(10);
}

// One row of the merged list, its line already made.
struct CAttendanceEntry {
    QString date; // yyyy-mm-dd
    QString line; // "#L#" and the cells, with its line feed
    double days = 0;
};

// A course booking: its row of the list and its row of the summary.
struct CAttendanceBooking {
    CAttendanceEntry entry;
    QString summary;
};

// The rows of every employee written, read in one query per kind before any employee.
struct CAttendanceData {
    QHash<qint64, std::vector<CAttendanceEntry>> holidays;
    QHash<qint64, std::vector<CAttendanceBooking>> bookings;
    QHash<qint64, std::vector<CAttendanceEntry>> absences;
    // The days of absence by reason ("" for none) of each employee, by reason.
    QHash<qint64, QMap<QString, double>> reasons;
};

QString AttendanceLine(const QStringList& cells)
{
    return u"#L#"_s + ReportCell::Join(cells) + u'\n';
}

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

    void WriteEmployee(qint64 id, const CAttendanceData& data)
    {
        static const std::vector<CAttendanceEntry> kNoEntries;
        static const std::vector<CAttendanceBooking> kNoBookings;
        const auto holidaysIt = data.holidays.constFind(id);
        const auto bookingsIt = data.bookings.constFind(id);
        const auto absencesIt = data.absences.constFind(id);
        const auto& holidays = holidaysIt != data.holidays.cend() ? *holidaysIt : kNoEntries;
        const auto& bookings = bookingsIt != data.bookings.cend() ? *bookingsIt : kNoBookings;
        const auto& absences = absencesIt != data.absences.cend() ? *absencesIt : kNoEntries;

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
        Write(u"\n"_s + Totals(u"Total days Holiday"_s, ReportFormat::kSubTotal, holidayDays) + u'\n', O + 2 * N);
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
        const auto reasonsIt = data.reasons.constFind(id);
        if (reasonsIt != data.reasons.cend()) {
            for (auto it = reasonsIt->cbegin(); it != reasonsIt->cend(); ++it) {
                Check(O, true);
                Write(AttendanceLine({QString(), u"Days absent - "_s + it.key(), ReportCell::Right(AttendanceDays(it.value())), QString(), QString()}), N);
                absenceDays += it.value();
            }
        }
        Check(N + O, false);
        Write(Totals(u"Total days Absent"_s, ReportFormat::kSubTotal, absenceDays), O);
        if (!Check(N + O, true))
            Write(u"\n"_s, N);
        Write(Totals(u"Grand Total"_s, ReportFormat::kGrandTotal, absenceDays + trainingDays + holidayDays), O);
    }

    static inline const QString kAttendanceCaptions = u"#C#"_s
        + ReportCell::Captions({{u"Reason"_s, 24}, {u"Description"_s, 70}, {u"Days"_s, 16}, {u"Start Date"_s, 20}, {u"End Date"_s, 20}})
        + u'\n';

private:
    static QString Totals(const QString& caption, QChar mark, double days)
    {
        return u"#O#|"_s + caption + u'|' + mark + AttendanceDays(days) + u"|||\n"_s;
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
};

} // namespace

CRepAttendance::CRepAttendance(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Employee Attendance Report"), EReportDates::Required}, parent)
{
    AddForm({{GroupControl(QStringLiteral("Selection Criteria:")),
              {IDC_ATT_CURRENT, ControlKind::Radio, QStringLiteral("Current e&mployee:"), ControlOptions{.group = true}},
              {IDC_ATT_NAME, ControlKind::Static, QStringLiteral("None")},
              {IDC_ATT_BY, ControlKind::Radio, QStringLiteral("&By:")}},
             ChoiceControls(QStringLiteral("Dep&artment:")),
             {{IDC_ATT_LEAVERS, ControlKind::Check, QStringLiteral("&Include Leavers")}},
             DateControls()});
}

void CRepAttendance::InitialiseForm()
{
    m_nCurrentEmployee = ViewParams().GetRecordId();
    QString name;
    if (m_nCurrentEmployee != 0) {
        // The employee is named only when the user may see them.
        CReportSql sql;
        sql.And(QStringLiteral("[Employee].[empid] = ?"), {qlonglong(m_nCurrentEmployee)});
        sql.Access();
        RunQuery(QStringLiteral("SELECT [Surname], [Firstname] FROM [Employee]") + sql.Where(), sql.Values(), [&](const CReportRow& q) {
            name = QString::number(m_nCurrentEmployee) + u" - "_s + q.Text(0) + u", "_s + q.Text(1);
        });
    }
    const bool current = m_nCurrentEmployee != 0;
    SetDlgItemText(IDC_ATT_NAME, current ? name : QStringLiteral("None"));
    EnableItem(IDC_ATT_NAME, current);
    EnableItem(IDC_ATT_CURRENT, current);
    CheckDlgButton(IDC_ATT_CURRENT, current ? 1 : 0);
    CheckDlgButton(IDC_ATT_BY, current ? 0 : 1);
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
        criteria = u"\n"_s + CleanReportLine(ChoiceEcho(u"Department: "_s, dept, IsCodeChoice(dept) ? DeptDescription(dept) : QString()))
            + u'\n' + CleanReportLine(ChoiceEcho(u"Location: "_s, loc, IsCodeChoice(loc) ? LocDescription(loc) : QString())) + u'\n'
            + u"#E#Start Date: "_s + start + u"\n#E#End Date: "_s + end + u'\n';
        criteriaHeight = table.Normal() + 4 * table.SectionHeight();
        if (leavers) {
            criteria += u"#E#Including Leavers\n"_s;
            criteriaHeight += table.SectionHeight();
        }
        SelectEmployees(sql, leavers);
    }

    // Every list is read for all the employees at once, in one query per kind; an item
    // belongs to the range by its first day.
    const auto inRange = [&](const QString& column) {
        CReportSql s = sql;
        s.And(column + u" >= ?"_s, {ReportStartBound(m_strStartDate)});
        s.And(column + u" <= ?"_s, {ReportEndBound(m_strEndDate)});
        return s;
    };

    CAttendanceData data;
    const CReportSql holidayRange = inRange(u"[e-hols].[StartDate]"_s);
    RunQuery(u"SELECT [e-hols].[empid], [e-hols].[StartDate], [e-hols].[EndDate], [e-hols].[Taken], [e-hols].[Nar] FROM [e-hols] "
             "INNER JOIN [Employee] ON [Employee].[empid] = [e-hols].[empid]"_s
                 + holidayRange.Where() + u" ORDER BY [e-hols].[empid], [e-hols].[StartDate], [e-hols].[Profile], [e-hols].[YearNo]"_s,
             holidayRange.Values(), [&](const CReportRow& q) {
                 const double days = q.Double(3);
                 data.holidays[q.Int(0)].push_back(
                     {AttendanceDateKey(q.Text(1)),
                      AttendanceLine({u"Holiday"_s, AttendanceFirstLine(q.Text(4)), ReportCell::Right(AttendanceDays(days)),
                                      ReportDateCell(q.Text(1)), ReportDateCell(q.Text(2))}),
                      days});
             });
    // Every booking counts, whatever its status.
    const CReportSql courseRange = inRange(u"[DiariedCourse].[StartDate]"_s);
    RunQuery(u"SELECT [DelegatePlace].[EmployeeID], [DiariedCourse].[StartDate], [DiariedCourse].[EndDate], "
             "[DiariedCourse].[CourseCode], [DiariedCourse].[Description], [DiariedCourse].[Duration] FROM [DelegatePlace] "
             "INNER JOIN [DiariedCourse] ON [DiariedCourse].[DiariedCourseID] = [DelegatePlace].[DiariedCourseID] "
             "INNER JOIN [Employee] ON [Employee].[empid] = [DelegatePlace].[EmployeeID]"_s
                 + courseRange.Where() + u" ORDER BY [DelegatePlace].[EmployeeID], [DiariedCourse].[StartDate], [DiariedCourse].[DiariedCourseID]"_s,
             courseRange.Values(), [&](const CReportRow& q) {
                 const double days = q.Double(5);
                 const QString course = q.Text(3) + u" - "_s + q.Text(4);
                 const QString daysCell = ReportCell::Right(AttendanceDays(days));
                 data.bookings[q.Int(0)].push_back(
                     {{AttendanceDateKey(q.Text(1)),
                       AttendanceLine({u"Training Course"_s, course, daysCell, ReportDateCell(q.Text(1)), ReportDateCell(q.Text(2))}), days},
                      AttendanceLine({QString(), course, daysCell, QString(), QString()})});
             });
    const CReportSql absenceRange = inRange(u"[e-absence].[datefrom]"_s);
    RunQuery(u"SELECT [e-absence].[empid], [e-absence].[datefrom], [e-absence].[dateto], [e-absence].[noofdays], "
             "[e-absence].[absreason], [e-absence].[comments], [e-absence].[OpenEnded] FROM [e-absence] "
             "INNER JOIN [Employee] ON [Employee].[empid] = [e-absence].[empid]"_s
                 + absenceRange.Where() + u" ORDER BY [e-absence].[empid], [e-absence].[datefrom]"_s,
             absenceRange.Values(), [&](const CReportRow& q) {
                 const double days = q.Double(3);
                 const QString reason = q.Text(4);
                 const QString comments = q.Text(5);
                 data.absences[q.Int(0)].push_back(
                     {AttendanceDateKey(q.Text(1)),
                      AttendanceLine({u"Absence"_s, comments.isEmpty() ? reason : reason + u" - "_s + AttendanceFirstLine(comments),
                                      ReportCell::Right(AttendanceDays(days)), ReportDateCell(q.Text(1)),
                                      q.Bool(6) ? QString() : ReportDateCell(q.Text(2))}),
                      days});
                 // NULL and empty reasons make one group.
                 data.reasons[q.Int(0)][reason] += days;
             });

    CAttendanceWriter writer(table);
    const QString titles = TitleLines();
    RunQuery(u"SELECT [Employee].[empid], [Employee].[Surname], [Employee].[Firstname] FROM [Employee]"_s + sql.Where()
                 + u" ORDER BY [Employee].[empid]"_s,
             sql.Values(), [&](const CReportRow& q) {
                 const qint64 id = q.Int(0);
                 writer.BeginEmployee(titles, criteria, criteriaHeight,
                                      u"#T#"_s + CleanReportLine(u"Employee: "_s + QString::number(id) + u" - "_s + q.Text(1) + u", "_s + q.Text(2))
                                          + u'\n');
                 writer.WriteEmployee(id, data);
             });
}
