// Times the staff reports over a large generated database, on SQLite, on the same file through
// the SQLite ODBC driver (when installed) and (when a server is given) PostgreSQL. For each
// report:
//   data phase: the writer's pass (query, filters, cells, page arithmetic, the report file)
//     against a bare writer running the very statements the writer ran, with the same
//     values, through the backend's own client library, doing the same work with the same
//     conversions. The bare text starts with the report's own fixed lines (titles,
//     criteria, captions) and is saved as the report file is (UTF-8). Every report has a bare
//     writer of its own (the holiday list by date, the employee attendance and the employee
//     details reports here; the benefits list, company car, emergency contact list, length of
//     service, notes and internal phone list in BareStaffReportsA.h; the leaver analysis and
//     its summary, the phone list by department, the employment, job and pay details in
//     BareStaffReportsB.h; the absence analysis, the absence summary, the absence summary by
//     reason, the open ended absences and the holiday list by employee in BareStaffReportsC.h)
//     that writes the very lines the report writes, and the run fails unless both saved the
//     same file. A report added without one is timed against its rows' cells (texts decoded
//     from the library's UTF-8, whole numbers in decimal, fractions with two decimals, stored
//     dates as day/month/year, each cell ended by "|", each row a "#L#" line), which is not
//     the same work, and fails the run too. The two run interleaved, the medians of --runs (more for
//     a report of a few milliseconds);
//     the time of reading the rows alone, writing nothing, is shown beside them;
//   layout: every page drawn to a PDF file from the written report, against a bare
//     QPainter drawing the same lines to a PDF;
// and the number of statements the writer ran, which must not grow with the rows.
// With --sqlite-cache it compares SQLite's page cache, memory map and temporary store settings
// instead (see CompareCacheSettings).

#include "BareReportText.h"
#include "BareRows.h"
#include "BareStaffReportsA.h"
#include "BareStaffReportsB.h"
#include "BareStaffReportsC.h"
#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "reports/EmployeeReports.h"
#include "reports/StaffReports.h"
// The absence, holiday list and attendance reports.
#include "reports/AbsenceReports.h"
#include "reports/AttendanceReport.h"
#include "reports/HolidayListReports.h"

#include "framework/AppDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/OdbcReader.h"
#include "platform/db/PgReader.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteReader.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportHost.h"
#include "session/Session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class BenchHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir.path(); }
    QString CompanyName() const override { return QStringLiteral("Kestro Benchmark Ltd"); }
    QTemporaryDir dir;
};

// The statements a connection runs, with their values in place.
std::vector<QByteArray> g_statements;

int Traced(unsigned, void*, void* statement, void*)
{
    if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
        g_statements.emplace_back(sql);
        sqlite3_free(sql);
    }
    return 0;
}

// ---- the bare employee attendance report -------------------------------------------------
// Per employee (rows ordered by employee, then date): the holidays, course bookings and
// absences, each a line made as it is read; then the lines merged by date, a holiday before
// a booking before an absence of the same date (once the holidays are used up an absence
// before a booking), and the summary: days of holiday, each booking, days of training, days
// absent by reason, and the totals. Each employee after the first starts a new page with the
// title lines, the employee and the captions again.
class BareAttendance {
public:
    explicit BareAttendance(const BareShape& shape) : m_shape(shape), m_text(BareBuffer(QString())) { }

    template <typename Rows>
    void Read(BareRole role, Rows& rows)
    {
        if (role != BareRole::AttendanceItems) {
            while (rows.Next()) { }
            return;
        }
        while (rows.Next())
            Row(rows);
        Flush();
    }

    qsizetype Save(const QString& path) const { return SaveBareText(m_text, path); }

private:
    struct Entry {
        int date = 0; // yyyymmdd
        double days = 0;
        QString line;
    };

    template <typename Rows>
    void Row(const Rows& rows)
    {
        const qint64 id = rows.Int(0);
        if (!m_any || id != m_current) {
            Flush();
            m_any = true;
            m_current = id;
            m_employee.resize(0);
            m_employee.append(QLatin1StringView("#T#"));
            m_scratch.resize(0);
            m_scratch.append(QLatin1StringView("Employee: "));
            BareNumber(m_scratch, id);
            m_scratch.append(QLatin1StringView(" - "));
            m_scratch.append(BareValue(rows, 1, m_value));
            m_scratch.append(QLatin1StringView(", "));
            m_scratch.append(BareValue(rows, 2, m_value));
            BareClean(m_employee, m_scratch, false);
            m_employee.append(u'\n');
        }
        if (rows.IsNull(3))
            return;
        const int kind = int(rows.Int(3));
        Entry entry;
        entry.days = rows.Double(6);
        QString& line = entry.line;
        line.reserve(128);
        line.append(QLatin1StringView("#L#"));
        if (kind == 0) {
            line.append(QLatin1StringView("Holiday|"));
            BareCell(line, BareFirstLine(BareValue(rows, 7, m_value)));
            Days(line, entry.days);
        } else if (kind == 1) {
            m_scratch.resize(0);
            m_scratch.append(BareValue(rows, 7, m_value));
            m_scratch.append(QLatin1StringView(" - "));
            m_scratch.append(BareValue(rows, 8, m_value));
            line.append(QLatin1StringView("Training Course|"));
            BareCell(line, m_scratch);
            Days(line, entry.days);
            QString summary = QStringLiteral("#L#|");
            BareCell(summary, m_scratch);
            Days(summary, entry.days);
            summary.append(QLatin1StringView("||\n"));
            m_summaries.push_back(std::move(summary));
        } else {
            const QString& reason = BareValue(rows, 7, m_value);
            m_reasons[reason] += entry.days;
            line.append(QLatin1StringView("Absence|"));
            BareClean(line, reason, true);
            const QString& comments = BareValue(rows, 8, m_value);
            if (!comments.isEmpty()) {
                BareClean(line, u" - ", true);
                BareClean(line, BareFirstLine(comments), true);
            }
            line.append(u'|');
            Days(line, entry.days);
        }
        const QString& start = BareValue(rows, 4, m_value);
        entry.date = DateKey(start);
        Date(line, start);
        if (kind == 2 && rows.Int(9) != 0)
            line.append(u'|');
        else
            Date(line, BareValue(rows, 5, m_value));
        line.append(u'\n');
        (kind == 0 ? m_holidays : kind == 1 ? m_bookings : m_absences).push_back(std::move(entry));
    }

    static void Days(QString& out, double days)
    {
        out.append(u'~');
        BareFixed2(out, days);
        out.append(u'|');
    }
    // The stored date's day/month/year, each piece cleaned; "" for no date.
    static void Date(QString& out, QStringView stored)
    {
        if (stored.size() >= 10) {
            BareClean(out, stored.mid(8, 2), true);
            out.append(u'/');
            BareClean(out, stored.mid(5, 2), true);
            out.append(u'/');
            BareClean(out, stored.left(4), true);
            out.append(u'|');
        } else {
            BareDateCell(out, stored);
        }
    }
    static int DateKey(QStringView text)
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
    void Totals(QLatin1StringView caption, QChar mark, double days)
    {
        m_text.append(QLatin1StringView("#O#|"));
        m_text.append(caption);
        m_text.append(u'|');
        m_text.append(mark);
        BareFixed2(m_text, days);
        m_text.append(QLatin1StringView("|||\n"));
    }

    void Flush()
    {
        if (!m_any)
            return;
        if (m_first) {
            m_text.append(m_shape.titles);
            m_text.append(m_shape.echo);
            m_first = false;
        } else {
            m_text.append(QLatin1StringView("\f\n"));
            m_text.append(m_shape.titles);
        }
        m_text.append(m_employee);
        m_text.append(QLatin1StringView("\n\n"));
        m_text.append(m_shape.captions);

        double holidayDays = 0, trainingDays = 0;
        size_t h = 0, b = 0, a = 0;
        while (h < m_holidays.size() || b < m_bookings.size() || a < m_absences.size()) {
            const Entry* chosen = nullptr;
            int kind = 0;
            if (h < m_holidays.size()) {
                chosen = &m_holidays[h];
                if (b < m_bookings.size() && m_bookings[b].date < chosen->date) {
                    chosen = &m_bookings[b];
                    kind = 1;
                }
                if (a < m_absences.size() && m_absences[a].date < chosen->date) {
                    chosen = &m_absences[a];
                    kind = 2;
                }
            } else if (a < m_absences.size()) {
                chosen = &m_absences[a];
                kind = 2;
                if (b < m_bookings.size() && m_bookings[b].date < chosen->date) {
                    chosen = &m_bookings[b];
                    kind = 1;
                }
            } else {
                chosen = &m_bookings[b];
                kind = 1;
            }
            m_text.append(chosen->line);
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
        m_text.append(QLatin1StringView("\n#S#Attendance Summary\n\n"));
        Totals(QLatin1StringView("Total days Holiday"), u'<', holidayDays);
        m_text.append(u'\n');
        for (const QString& summary : m_summaries)
            m_text.append(summary);
        Totals(QLatin1StringView("Total days Training"), u'<', trainingDays);
        m_text.append(u'\n');
        double absenceDays = 0;
        for (const auto& [reason, days] : m_reasons) {
            m_text.append(QLatin1StringView("#L#|Days absent - "));
            BareClean(m_text, reason, true);
            m_text.append(u'|');
            Days(m_text, days);
            m_text.append(QLatin1StringView("||\n"));
            absenceDays += days;
        }
        Totals(QLatin1StringView("Total days Absent"), u'<', absenceDays);
        m_text.append(u'\n');
        Totals(QLatin1StringView("Grand Total"), u'>', absenceDays + trainingDays + holidayDays);

        m_holidays.clear();
        m_bookings.clear();
        m_absences.clear();
        m_summaries.clear();
        m_reasons.clear();
    }

    const BareShape& m_shape;
    QString& m_text;
    bool m_first = true;
    bool m_any = false;
    qint64 m_current = 0;
    QString m_employee, m_scratch, m_value;
    std::vector<Entry> m_holidays, m_bookings, m_absences;
    std::vector<QString> m_summaries;
    std::map<QString, double> m_reasons;
};

// ---- the bare employee details report ---------------------------------------------------
// The history rows of every employee are read first, each made into its lines as it is read
// (a job and pay rows kept as values: they pair with each other); then each employee row
// writes the employee: the label sections (pairs of label and value), the history sections
// with their captions, the leaver's and the holiday years.
class BareDetails {
public:
    explicit BareDetails(const BareShape& shape) : m_shape(shape), m_text(BareBuffer(QString()))
    {
        m_today = QDate::currentDate();
        m_todayText = m_today.toString(u"yyyy-MM-dd");
    }

    template <typename Rows>
    void Read(BareRole role, Rows& rows)
    {
        switch (role) {
        case BareRole::Managers:
            while (rows.Next()) {
                QString name = BareValue(rows, 1);
                name.append(u' ');
                name.append(BareValue(rows, 2, m_value));
                if (rows.Int(3) != 0)
                    name.append(QLatin1StringView(" [Left]"));
                m_managers[rows.Int(0)] = std::move(name);
            }
            break;
        case BareRole::Jobs:
            while (rows.Next())
                m_jobs[rows.Int(0)].push_back({BareValue(rows, 1), BareValue(rows, 2), BareValue(rows, 3), BareValue(rows, 4),
                                               BareValue(rows, 5), BareValue(rows, 7), BareValue(rows, 8), BareValue(rows, 9),
                                               rows.Double(6)});
            break;
        case BareRole::Pays:
            while (rows.Next())
                m_pays[rows.Int(0)].push_back({BareValue(rows, 1), BareValue(rows, 2), BareValue(rows, 4), BareValue(rows, 5),
                                               BareValue(rows, 6), BareValue(rows, 7), rows.Double(3)});
            break;
        case BareRole::Benefits2:
            History(rows, role, [this](const Rows& q, QString& out) {
                Cell(out, q, 1);
                Date(out, q, 2);
                Date(out, q, 3);
                out.append(u'~');
                BareNumber(out, q.Int(4));
                out.append(QLatin1StringView("|~"));
                BareFixed2(out, q.Double(5));
                out.append(QLatin1StringView("|\n"));
                BareTextLines(out, BareValue(q, 6, m_value));
            });
            break;
        case BareRole::Appraisal:
            History(rows, role, [this](const Rows& q, QString& out) {
                Date(out, q, 1);
                YesNo(out, q.Int(2) != 0);
                Cell(out, q, 3);
                Date(out, q, 4);
                out.append(u'\n');
                for (int c : {5, 6})
                    BareTextLines(out, BareValue(q, c, m_value));
            });
            break;
        case BareRole::Absence:
            History(rows, role, [this](const Rows& q, QString& out) {
                const bool open = q.Int(5) != 0;
                Cell(out, q, 1);
                Date(out, q, 2);
                if (open)
                    out.append(u'|');
                else
                    Date(out, q, 3);
                out.append(u'~');
                BareFixed2(out, q.Double(4));
                out.append(open ? QLatin1StringView("|Yes|\n") : QLatin1StringView("||\n"));
                BareTextLines(out, BareValue(q, 6, m_value));
            });
            break;
        case BareRole::CarHistory:
            History(rows, role, [this](const Rows& q, QString& out) {
                Date(out, q, 1);
                for (int c : {2, 3, 4})
                    Cell(out, q, c);
                Date(out, q, 5);
                YesNo(out, q.Int(6) != 0);
                out.append(u'\n');
                for (int c : {7, 8})
                    BareTextLines(out, BareValue(q, c, m_value));
            });
            break;
        case BareRole::Disciplinary:
        case BareRole::Grievance:
            History(rows, role, [this, role](const Rows& q, QString& out) {
                Date(out, q, 1);
                Cell(out, q, 2);
                Date(out, q, 3);
                YesNo(out, q.Int(4) != 0);
                out.append(u'\n');
                for (int c = 5; c <= (role == BareRole::Disciplinary ? 8 : 7); ++c)
                    BareTextLines(out, BareValue(q, c, m_value));
            });
            break;
        case BareRole::Notes:
            History(rows, role, [this](const Rows& q, QString& out) {
                Date(out, q, 1);
                const QString& category = BareValue(q, 2, m_value);
                // Whether the user may read the category, asked once for each.
                auto it = m_readable.find(category);
                if (it == m_readable.end())
                    it = m_readable.emplace(category, true).first;
                if (!it->second) {
                    out.append(QLatin1StringView("<<RESTRICTED>>|\n\n"));
                    return;
                }
                BareCell(out, category);
                out.append(u'\n');
                BareTextLines(out, BareValue(q, 3, m_value));
            });
            break;
        case BareRole::Training:
            History(rows, role, [this](const Rows& q, QString& out) {
                Cell(out, q, 1);
                Cell(out, q, 2);
                Date(out, q, 3);
                out.append(u'~');
                BareFixed2(out, q.Double(4));
                out.append(u'|');
                Cell(out, q, 5);
                Cell(out, q, 6);
                out.append(u'\n');
                BareTextLines(out, BareValue(q, 7, m_value));
            });
            break;
        case BareRole::Qualifications:
            History(rows, role, [this](const Rows& q, QString& out) {
                Date(out, q, 1);
                for (int c : {2, 3, 4, 5})
                    Cell(out, q, c);
                out.append(u'\n');
                BareTextLines(out, BareValue(q, 6, m_value));
            });
            break;
        case BareRole::Documents:
            History(rows, role, [this](const Rows& q, QString& out) {
                Cell(out, q, 1);
                Cell(out, q, 2);
                out.append(u'\n');
                BareTextLines(out, BareValue(q, 3, m_value));
            });
            break;
        case BareRole::HolidayYears:
            while (rows.Next()) {
                Year year;
                year.profile = BareValue(rows, 1);
                year.yearNo = BareValue(rows, 2);
                const bool own = year.profile == u"Any Date" || year.profile == u"Start Date" || year.profile == u"Birthday";
                BareDateCell(year.start, BareValue(rows, own ? 5 : 7, m_value));
                year.start.chop(1);
                BareDateCell(year.end, BareValue(rows, own ? 6 : 8, m_value));
                year.end.chop(1);
                year.entitlement = rows.Double(3);
                year.carried = rows.Double(4);
                // Each line of the notes, as of a holiday's narrative below, is a line of one
                // cell, left-aligned and not cut.
                BareWrap(BareValue(rows, 9, m_value), [&year](QStringView line) {
                    year.notes.append(QLatin1StringView("#L#^"));
                    BareCell(year.notes, line);
                    year.notes.append(u'\n');
                });
                m_years[rows.Int(0)].push_back(std::move(year));
            }
            break;
        case BareRole::Holidays:
            while (rows.Next()) {
                QString& out = m_holidays[HolidayKey(rows.Int(0), BareValue(rows, 1), BareValue(rows, 2, m_value))];
                out.append(QLatin1StringView("#L#"));
                Date(out, rows, 3);
                Date(out, rows, 4);
                out.append(u'~');
                BareFixed2(out, rows.Double(5));
                out.append(QLatin1StringView("|\n"));
                BareWrap(BareValue(rows, 6, m_value), [&out](QStringView line) {
                    out.append(QLatin1StringView("#L#^"));
                    BareCell(out, line);
                    out.append(u'\n');
                });
                out.append(u'\n');
            }
            break;
        case BareRole::Employees:
            while (rows.Next())
                Employee(rows);
            break;
        default:
            while (rows.Next()) { }
            break;
        }
    }

    qsizetype Save(const QString& path) const { return SaveBareText(m_text, path); }

private:
    // The employee columns, in the order the employee statement reads them.
    enum Column {
        cId,
        cSurname,
        cFirstname,
        cStatus,
        cNochild,
        cNationality,
        cMiddle,
        cEthnic,
        cTitle,
        cReligion,
        cKnownAs,
        cDob,
        cDisabled,
        cNIno,
        cRegdisno,
        cSex,
        cHomeadd1,
        cHomeadd2,
        cHomeadd3,
        cHomeadd4,
        cHomeadd5,
        cHomepost,
        cHometype,
        cHomephone,
        cPortno,
        cHomeemail,
        cDrivlic,
        cLicno,
        cCarown,
        cCarregno,
        cNok1name,
        cNok1rel,
        cNok1add1,
        cNok1add2,
        cNok1add3,
        cNok1add4,
        cNok1post,
        cNok1homeph,
        cNok1workph,
        cNok2name,
        cNok2rel,
        cNok2add1,
        cNok2add2,
        cNok2add3,
        cNok2add4,
        cNok2post,
        cNok2homeph,
        cNok2workph,
        cDoctor,
        cSurgeryTel,
        cSurgeryAdd1,
        cSurgeryTel2,
        cSurgeryAdd2,
        cSurgeryAdd3,
        cSurgeryPost,
        cMedicalNotes,
        cEmployee2,
        cDateemploy,
        cDeptCode,
        cHowrecruit,
        cLocCode,
        cRecruitCost,
        cSecLevel,
        cEmploytype,
        cReportsTo,
        cHoldays,
        cIntextno,
        cCoemail,
        cFixedTermEnd,
        cWDSunday,
        cWDMonday,
        cWDTuesday,
        cWDWednesday,
        cWDThursday,
        cWDFriday,
        cWDSaturday,
        cIncludeInPayroll,
        cPayrollID,
        cBankname,
        cBankadd1,
        cBankadd2,
        cBankadd3,
        cBankadd4,
        cBankpost,
        cBanksort,
        cBankacc,
        cBankAccountName,
        cPensche,
        cPendateelig,
        cPendatejoin,
        cPhi,
        cPhidetails,
        cPaidbonus,
        cPrp,
        cCocar,
        cCocarreg,
        cCocarmake,
        cPerspetrol,
        cCommission,
        cOtherbens,
        cLeft,
        cDateleft,
        cLeavereas,
        cReemploy,
        cLeavenotes
    };
    struct Job {
        QString from, to, position, periodText, shift, band, changeReason, notes;
        double hours = 0;
    };
    struct Pay {
        QString from, to, periodText, grade, changeReason, notes;
        double pay = 0;
    };
    struct Year {
        QString profile, yearNo, start, end;
        double entitlement = 0, carried = 0;
        QString notes; // its lines
    };
    // A label and its value; a value of null text is an empty cell.
    struct Pair {
        QStringView label;
        QString value;
    };

    // ---- cells ----
    template <typename Rows>
    void Cell(QString& out, const Rows& q, int c)
    {
        BareCell(out, BareValue(q, c, m_value));
    }
    template <typename Rows>
    void Date(QString& out, const Rows& q, int c)
    {
        BareDateCell(out, BareValue(q, c, m_value));
    }
    static void YesNo(QString& out, bool yes) { out.append(yes ? QLatin1StringView("Yes|") : QLatin1StringView("No|")); }
    static QString HolidayKey(qint64 id, const QString& profile, const QString& year)
    {
        QString key;
        BareNumber(key, id);
        key.append(u'\x1f');
        key.append(profile);
        key.append(u'\x1f');
        key.append(year);
        return key;
    }

    // A history section's rows: each row's lines appended to the employee's text of the section.
    template <typename Rows, typename Make>
    void History(Rows& rows, BareRole role, Make make)
    {
        auto& texts = m_history[size_t(role)];
        while (rows.Next()) {
            QString& out = texts[rows.Int(0)];
            out.append(QLatin1StringView("#L#"));
            make(rows, out);
        }
    }

    // ---- lines ----
    void Pairs(QStringView l1, QStringView v1, QStringView l2, QStringView v2)
    {
        m_text.append(QLatin1StringView("#Z#"));
        m_text.append(l1);
        m_text.append(u'|');
        BareCell(m_text, v1);
        m_text.append(l2);
        m_text.append(u'|');
        BareCell(m_text, v2);
        m_text.append(u'\n');
    }
    void Pairs(const Pair& left, const Pair& right) { Pairs(left.label, left.value, right.label, right.value); }
    template <typename Rows>
    void Pairs(QStringView l1, const Rows& q, int c1, QStringView l2, int c2)
    {
        m_text.append(QLatin1StringView("#Z#"));
        m_text.append(l1);
        m_text.append(u'|');
        if (c1 >= 0)
            BareCell(m_text, BareValue(q, c1, m_value));
        else
            m_text.append(u'|');
        m_text.append(l2);
        m_text.append(u'|');
        if (c2 >= 0)
            BareCell(m_text, BareValue(q, c2, m_value));
        else
            m_text.append(u'|');
        m_text.append(u'\n');
    }
    void Columns(const std::vector<Pair>& left, const std::vector<Pair>& right)
    {
        static const Pair none;
        for (size_t k = 0; k < std::max(left.size(), right.size()); ++k)
            Pairs(k < left.size() ? left[k] : none, k < right.size() ? right[k] : none);
    }
    void Heading(QLatin1StringView title)
    {
        m_text.append(QLatin1StringView("\n\n#S#"));
        m_text.append(title);
        m_text.append(QLatin1StringView("\n\n"));
    }
    void HistorySection(QLatin1StringView title, QLatin1StringView caption, const QString& lines)
    {
        if (lines.isEmpty())
            return;
        Heading(title);
        m_text.append(QLatin1StringView("#C#"));
        m_text.append(caption);
        m_text.append(u'\n');
        m_text.append(lines);
    }
    const QString& HistoryOf(BareRole role, qint64 id) const
    {
        static const QString none;
        const auto& texts = m_history[size_t(role)];
        const auto it = texts.find(id);
        return it == texts.end() ? none : it->second;
    }
    // Each history section's title and captions line, by the role of the rows it lists.
    struct HistoryTitles {
        BareRole role;
        QLatin1StringView title;
        QLatin1StringView caption;
    };
    static constexpr HistoryTitles kHistoryTitles[] = {
        {BareRole::Benefits2, QLatin1StringView("Benefits 2"),
         QLatin1StringView("Benefit                                      ,Start Date              ,"
                           "End Date               ,Number            ,Annual Value             ,")},
        {BareRole::Appraisal, QLatin1StringView("Appraisal"),
         QLatin1StringView("Review Date    ,Closed         ,Reviewed By    ,Next Review     ,")},
        {BareRole::Absence, QLatin1StringView("Absence"),
         QLatin1StringView("Reason                             ,Date From              ,"
                           "Date To                ,Days                 ,Open  ,")},
        {BareRole::CarHistory, QLatin1StringView("Car History"),
         QLatin1StringView("Date Issued       ,Make                   ,Model                  ,"
                           "Registration          ,Returned       ,Closed           ,")},
        {BareRole::Disciplinary, QLatin1StringView("Disciplinary"),
         QLatin1StringView("Action Date          ,Action Type                                ,"
                           "Appeal Date           ,Closed        ,")},
        {BareRole::Grievance, QLatin1StringView("Grievance"),
         QLatin1StringView("Grievance Date          ,To Be Actioned                                            ,"
                           "Action Date           ,Closed        ,")},
        {BareRole::Notes, QLatin1StringView("Notes"),
         QLatin1StringView("Date             ,"
                           "Category                                                                ,")},
        {BareRole::Training, QLatin1StringView("Training"),
         QLatin1StringView("Course Code         ,Description                                                 ,"
                           "Start Date    ,Duration ,Status         ,Provider                ,")},
        {BareRole::Qualifications, QLatin1StringView("Qualifications"),
         QLatin1StringView("Date Passed ,Qualification                            ,"
                           "Subject                                  ,Grade        ,Establishment                       ,")},
        {BareRole::Documents, QLatin1StringView("Documents"),
         QLatin1StringView("Description                                                      ,"
                           "Type                                                    ,")},
    };
    void HistorySections(qint64 id, std::initializer_list<BareRole> roles)
    {
        for (const BareRole role : roles)
            for (const HistoryTitles& titles : kHistoryTitles)
                if (titles.role == role)
                    HistorySection(titles.title, titles.caption, HistoryOf(role, id));
    }

    // ---- one employee ----
    template <typename Rows>
    void Employee(const Rows& q)
    {
        const qint64 id = q.Int(cId);
        if (m_first) {
            m_text.append(m_shape.titles);
            m_text.append(m_shape.echo);
            m_first = false;
        } else {
            m_text.append(QLatin1StringView("\f\n"));
            m_text.append(m_shape.titles);
        }
        BareEmployeeTitle(m_text, q, cId, cSurname, cFirstname, m_value);
        Main(q);
        Address(q);
        NextOfKin(q);
        Medical(q);
        Work(q, id);
        Bank(q);
        Benefits(q);
        using R = BareRole;
        HistorySections(id, {R::Benefits2, R::Appraisal, R::Absence, R::CarHistory, R::Disciplinary, R::Grievance});
        JobAndPayHistory(id);
        HistorySections(id, {R::Notes, R::Training, R::Qualifications});
        Leaver(q);
        Holidays(id);
        HistorySections(id, {R::Documents});
    }

    template <typename Rows>
    void Main(const Rows& q)
    {
        Heading(QLatin1StringView("Main"));
        QString number;
        BareNumber(number, q.Int(cId));
        Pairs(u"Employee ID", number, u"Marital Status", BareValue(q, cStatus, m_value));
        number.resize(0);
        BareNumber(number, q.Int(cNochild));
        Pairs(u"", u"", u"Dependants", number);
        Pairs(u"Surname", q, cSurname, u"", -1);
        Pairs(u"Forename", BareValue(q, cFirstname), u"Nationality", BareValue(q, cNationality, m_value));
        Pairs(u"Other names", BareValue(q, cMiddle), u"Ethnic Origin", BareValue(q, cEthnic, m_value));
        Pairs(u"Title", BareValue(q, cTitle), u"Religion", BareValue(q, cReligion, m_value));
        Pairs(u"Known As", q, cKnownAs, u"", -1);
        Pairs(u"", u"", u"", u"");
        QString dob;
        BareDateCell(dob, BareValue(q, cDob, m_value));
        dob.chop(1);
        Pairs(u"DOB", dob, u"Disabled", q.Int(cDisabled) != 0 ? u"Yes" : u"No");
        int years = 0, months = 0;
        Age(BareValue(q, cDob, m_value), &years, &months);
        QString age;
        BareNumber(age, years);
        age.append(QLatin1StringView(" years "));
        BareNumber(age, months);
        age.append(QLatin1StringView(" months"));
        Pairs(u"Age", age, u"", u"");
        Pairs(u"NI Number", BareValue(q, cNIno), u"Reg. no. ", BareValue(q, cRegdisno, m_value));
        Pairs(u"Sex", q.Int(cSex) != 0 ? u"Male" : u"Female", u"", u"");
    }

    // Whole years and months from a stored date ("yyyy-mm-dd", an optional " hh:mm:ss") to
    // today; none for a date not before today or no date.
    void Age(const QString& text, int* years, int* months) const
    {
        *years = *months = 0;
        const QStringView s = QStringView(text).trimmed();
        if (s.contains(u'/'))
            return;
        const qsizetype space = s.indexOf(u' ');
        if (space >= 0 && !QTime::fromString(s.mid(space + 1).toString(), u"hh:mm:ss").isValid())
            return;
        const QStringView day = space >= 0 ? s.left(space) : s;
        int parts[3] = {0, 0, 0};
        int part = 0;
        qsizetype digits = 0;
        for (QChar c : day) {
            if (c == u'-') {
                if (digits == 0 || ++part > 2)
                    return;
                digits = 0;
            } else if (c >= u'0' && c <= u'9') {
                parts[part] = parts[part] * 10 + (c.unicode() - u'0');
                ++digits;
            } else {
                return;
            }
        }
        if (part != 2 || digits == 0)
            return;
        const QDate date(parts[0], parts[1], parts[2]);
        if (!date.isValid() || date >= m_today)
            return;
        int y = m_today.year() - date.year();
        int m = m_today.month() - date.month();
        const int d = m_today.day() - date.day();
        if (d < 0)
            --m;
        if (m < 0) {
            m += 12;
            --y;
        }
        *years = y;
        *months = m;
    }

    template <typename Rows>
    void Address(const Rows& q)
    {
        std::vector<Pair> left;
        for (int c : {cHomeadd1, cHomeadd2, cHomeadd3, cHomeadd4, cHomeadd5, cHomepost})
            if (!BareIsEmpty(q, c))
                left.push_back({left.empty() ? u"Address" : u"", BareValue(q, c)});
        if (left.empty())
            left.push_back({u"Address", QString()});
        else
            left.push_back({});
        left.push_back({u"Home Status", BareValue(q, cHometype)});
        std::vector<Pair> right{{u"Home Phone", BareValue(q, cHomephone)},
                                {u"Mobile", BareValue(q, cPortno)},
                                {u"Home E-Mail", BareValue(q, cHomeemail)},
                                {}};
        if (q.Int(cDrivlic) != 0) {
            right.push_back({u"Driving Licence", QStringLiteral("Yes")});
            right.push_back({u"Licence Number", BareValue(q, cLicno)});
        } else {
            right.push_back({u"Driving License", QStringLiteral("No")});
        }
        if (q.Int(cCarown) != 0) {
            right.push_back({u"Car Owner", QStringLiteral("Yes")});
            right.push_back({u"Reg. no.", BareValue(q, cCarregno)});
        } else {
            right.push_back({u"Car Owner", QStringLiteral("No")});
        }
        Heading(QLatin1StringView("Address"));
        Columns(left, right);
    }

    template <typename Rows>
    void NextOfKin(const Rows& q)
    {
        Heading(QLatin1StringView("Next of Kin"));
        Pairs(u"Next of Kin 1 Name", BareValue(q, cNok1name), u"Next of Kin 2 Name", BareValue(q, cNok2name, m_value));
        Pairs(u"Relationship", BareValue(q, cNok1rel), u"Relationship", BareValue(q, cNok2rel, m_value));
        Pairs(u"Address", BareValue(q, cNok1add1), u"Address", BareValue(q, cNok2add1, m_value));
        const auto column = [&q](int first) {
            std::vector<Pair> out;
            for (int c = first; c < first + 4; ++c)
                if (!BareIsEmpty(q, c))
                    out.push_back({u"", BareValue(q, c)});
            if (!BareIsEmpty(q, first + 4))
                out.push_back({u"Home Phone", BareValue(q, first + 4)});
            if (!BareIsEmpty(q, first + 5))
                out.push_back({u"Work Phone", BareValue(q, first + 5)});
            return out;
        };
        Columns(column(cNok1add2), column(cNok2add2));
    }

    template <typename Rows>
    void Medical(const Rows& q)
    {
        Heading(QLatin1StringView("Medical Details"));
        Pairs(u"Doctor's Name", BareValue(q, cDoctor), u"Telephone 1", BareValue(q, cSurgeryTel, m_value));
        Pairs(u"Surgery Address", BareValue(q, cSurgeryAdd1), u"Telephone 2", BareValue(q, cSurgeryTel2, m_value));
        const bool second = !BareIsEmpty(q, cEmployee2);
        for (int c : {cSurgeryAdd2, cSurgeryAdd3, cSurgeryPost})
            if ((c == cSurgeryAdd2 || second) && !BareIsEmpty(q, c))
                Pairs(u"", q, c, u"", -1);
        if (!second || BareIsEmpty(q, cMedicalNotes))
            return;
        m_text.append(QLatin1StringView("#C# ,\n"));
        BareWrap(BareValue(q, cMedicalNotes, m_value), [this](QStringView line) {
            m_text.append(QLatin1StringView("#L#|^"));
            BareCell(m_text, line);
            m_text.append(u'\n');
        });
    }

    template <typename Rows>
    void Work(const Rows& q, qint64 id)
    {
        // The current job and pay: the latest rows started on or before today.
        const Job* job = nullptr;
        if (const auto it = m_jobs.find(id); it != m_jobs.end())
            for (const Job& j : it->second)
                if (QStringView(j.from).left(10) <= QStringView(m_todayText))
                    job = &j;
        const Pay* pay = nullptr;
        if (const auto it = m_pays.find(id); it != m_pays.end())
            for (const Pay& p : it->second)
                if (QStringView(p.from).left(10) <= QStringView(m_todayText))
                    pay = &p;
        Heading(QLatin1StringView("Work"));
        QString date;
        BareDateCell(date, BareValue(q, cDateemploy, m_value));
        date.chop(1);
        Pairs(u"Date Commenced", date, u"Department", BareValue(q, cDeptCode, m_value));
        Pairs(u"How Recruited", BareValue(q, cHowrecruit), u"Location", BareValue(q, cLocCode, m_value));
        QString cost, level = QStringLiteral("~");
        BareFixed2(cost, q.Double(cRecruitCost));
        BareNumber(level, q.Int(cSecLevel));
        Pairs(u"Recruitment Cost", cost, u"Security Level", level);
        const qint64 manager = q.Int(cReportsTo);
        QString reportsTo;
        BareNumber(reportsTo, manager);
        if (const auto it = m_managers.find(manager); it != m_managers.end()) {
            reportsTo.append(QLatin1StringView(" - "));
            reportsTo.append(it->second);
        }
        Pairs(u"Employment Type", BareValue(q, cEmploytype, m_value), u"Reports To", reportsTo);
        QString holidays;
        BareFixed2(holidays, q.Double(cHoldays));
        Pairs(u"No of Days Holiday", holidays, u"", u"");
        Pairs(u"", u"", u"Post", job ? QStringView(job->position) : QStringView());
        QString payText;
        if (job) {
            BareFixed2(payText, pay ? pay->pay : 0.0);
            payText.append(job->periodText.isEmpty() ? QStringView(u"/---") : QStringView(u"/"));
            if (!job->periodText.isEmpty() && pay)
                payText.append(pay->periodText);
        }
        Pairs(u"Internal Extension", BareValue(q, cIntextno, m_value), u"Pay/Period", payText);
        Pairs(u"Company E-Mail", q, cCoemail, u"", -1);
        Pairs(u"", u"", u"Shift", job ? QStringView(job->shift) : QStringView());
        QString hours;
        BareFixed2(hours, job ? job->hours : 0.0);
        Pairs(u"Working days:", u"", u"Working Hours", hours);
        const bool fixedTerm = !BareIsEmpty(q, cFixedTermEnd);
        const bool payroll = q.Int(cIncludeInPayroll) != 0;
        QString termEnd;
        if (fixedTerm) {
            BareDateCell(termEnd, BareValue(q, cFixedTermEnd, m_value));
            termEnd.chop(1);
        }
        Pairs(u"Sunday", q, cWDSunday, u"", -1);
        Pairs(u"Monday", BareValue(q, cWDMonday, m_value), u"On Fixed Term", fixedTerm ? u"Yes" : u"No");
        Pairs(u"Tuesday", BareValue(q, cWDTuesday, m_value), u"Fixed Term End Date", termEnd);
        Pairs(u"Wednesday", q, cWDWednesday, u"", -1);
        Pairs(u"Thursday", BareValue(q, cWDThursday, m_value), u"Include In Payroll", payroll ? u"Yes" : u"No");
        Pairs(u"Friday", BareValue(q, cWDFriday), u"Payroll ID", payroll ? BareValue(q, cPayrollID, m_value) : QString());
        Pairs(u"Saturday", q, cWDSaturday, u"", -1);
    }

    template <typename Rows>
    void Bank(const Rows& q)
    {
        std::vector<QString> lines;
        for (int c : {cBankadd1, cBankadd2, cBankadd3, cBankadd4, cBankpost})
            if (!BareIsEmpty(q, c))
                lines.push_back(BareValue(q, c));
        Heading(QLatin1StringView("Bank"));
        const auto line = [&lines](size_t k) { return k < lines.size() ? QStringView(lines[k]) : QStringView(); };
        Pairs(u"Name", BareValue(q, cBankname, m_value), u"Address", line(0));
        Pairs(u"Sort Code", BareValue(q, cBanksort, m_value), u"", line(1));
        Pairs(u"Account Code", BareValue(q, cBankacc, m_value), u"", line(2));
        Pairs(u"Account Name", BareValue(q, cBankAccountName, m_value), u"", line(3));
        if (lines.size() == 5)
            Pairs(u"", u"", u"", line(4));
    }

    template <typename Rows>
    void Benefits(const Rows& q)
    {
        const auto date = [this, &q](int c) {
            QString out;
            BareDateCell(out, BareValue(q, c, m_value));
            out.chop(1);
            return out;
        };
        const auto yesNo = [](bool yes) { return yes ? QStringLiteral("Yes") : QStringLiteral("No"); };
        std::vector<Pair> left;
        if (q.Int(cPensche) != 0) {
            left.push_back({u"Pension Scheme", QStringLiteral("Yes")});
            left.push_back({u"Date Eligible For Pension", date(cPendateelig)});
            left.push_back({u"Date Joined Pension", date(cPendatejoin)});
        } else {
            left.push_back({u"Pension Scheme", QStringLiteral("No")});
            left.push_back({u"Date Eligible For Pension", date(cPendateelig)});
        }
        left.push_back({});
        if (q.Int(cPhi) != 0) {
            left.push_back({u"Health Insurance", QStringLiteral("Yes")});
            left.push_back({u"PHI Details", BareValue(q, cPhidetails)});
        } else {
            left.push_back({u"Health Insurance", QStringLiteral("No")});
        }
        left.push_back({});
        left.push_back({u"Pay Bonus", yesNo(q.Int(cPaidbonus) != 0)});
        left.push_back({u"Profit Related Pay", yesNo(q.Int(cPrp) != 0)});
        std::vector<Pair> right;
        if (q.Int(cCocar) != 0) {
            right.push_back({u"Company Car", QStringLiteral("Yes")});
            right.push_back({u"Registration Number", BareValue(q, cCocarreg)});
            right.push_back({u"Make And Model", BareValue(q, cCocarmake)});
            right.push_back({u"Personal Petrol", yesNo(q.Int(cPerspetrol) != 0)});
        } else {
            right.push_back({u"Company Car", QStringLiteral("No")});
        }
        right.push_back({});
        right.push_back({u"Commission", BareValue(q, cCommission)});
        right.push_back({u"Other Benefits", BareValue(q, cOtherbens)});
        Heading(QLatin1StringView("Benefits"));
        Columns(left, right);
    }

    // Whether a pay row (or a job) was in force during a job (or a pay row).
    static QStringView PeriodDay(const QString& text)
    {
        const QStringView day = QStringView(text).left(10);
        return day == u"1899-12-30" ? QStringView() : day;
    }
    static bool AppliesTo(const QString& partnerFrom, const QString& partnerTo, const QString& from, const QString& to)
    {
        const QStringView end = PeriodDay(to);
        if (!end.isEmpty())
            return PeriodDay(partnerFrom) <= end;
        const QStringView partnerEnd = PeriodDay(partnerTo);
        return partnerEnd.isEmpty() || partnerEnd >= PeriodDay(from);
    }

    // Job History (oldest first, each with the pay in force) and Pay History (newest first,
    // each with the post held).
    void JobAndPayHistory(qint64 id)
    {
        static const std::vector<Job> noJobs;
        static const std::vector<Pay> noPays;
        const auto jobIt = m_jobs.find(id);
        const auto payIt = m_pays.find(id);
        const std::vector<Job>& jobs = jobIt == m_jobs.end() ? noJobs : jobIt->second;
        const std::vector<Pay>& pays = payIt == m_pays.end() ? noPays : payIt->second;
        if (!jobs.empty()) {
            Heading(QLatin1StringView("Job History"));
            m_text.append(
                QLatin1StringView("#C#Date From   ,Date To         ,Post                            ,Pay            ,Period  "
                                  "        ,Change Reason                                 ,Band                ,\n"));
            for (const Job& job : jobs) {
                m_text.append(QLatin1StringView("#L#"));
                BareDateCell(m_text, job.from);
                BareDateCell(m_text, job.to);
                BareCell(m_text, job.position);
                m_text.append(u'~');
                qsizetype k = qsizetype(pays.size()) - 1;
                while (k >= 0 && !AppliesTo(pays[size_t(k)].from, pays[size_t(k)].to, job.from, job.to))
                    --k;
                if (k >= 0)
                    BareFixed2(m_text, pays[size_t(k)].pay);
                else
                    m_text.append(QLatin1StringView("0.0"));
                m_text.append(u'|');
                BareCell(m_text, job.periodText);
                BareCell(m_text, job.changeReason);
                BareCell(m_text, job.band);
                m_text.append(u'\n');
                BareTextLines(m_text, job.notes);
            }
        }
        if (!pays.empty()) {
            Heading(QLatin1StringView("Pay History"));
            m_text.append(
                QLatin1StringView("#C#Date From   ,Date To         ,Pay            ,Post                            ,Period  "
                                  "        ,Change Reason                                 ,Grade               ,\n"));
            for (auto pay = pays.rbegin(); pay != pays.rend(); ++pay) {
                m_text.append(QLatin1StringView("#L#"));
                BareDateCell(m_text, pay->from);
                BareDateCell(m_text, pay->to);
                m_text.append(u'~');
                BareFixed2(m_text, pay->pay);
                m_text.append(u'|');
                qsizetype k = qsizetype(jobs.size()) - 1;
                while (k >= 0 && !AppliesTo(jobs[size_t(k)].from, jobs[size_t(k)].to, pay->from, pay->to))
                    --k;
                BareCell(m_text, k >= 0 ? QStringView(jobs[size_t(k)].position) : QStringView(u"No Job Record"));
                BareCell(m_text, pay->periodText);
                BareCell(m_text, pay->changeReason);
                BareCell(m_text, pay->grade);
                m_text.append(u'\n');
                BareTextLines(m_text, pay->notes);
            }
        }
    }

    template <typename Rows>
    void Leaver(const Rows& q)
    {
        if (q.Int(cLeft) == 0)
            return;
        Heading(QLatin1StringView("Leaver"));
        Pairs(u"Left", u"Yes", u"Reason", BareValue(q, cLeavereas, m_value));
        QString date;
        BareDateCell(date, BareValue(q, cDateleft, m_value));
        date.chop(1);
        Pairs(u"Date Left", date, u"Re-employed", q.Int(cReemploy) != 0 ? u"Yes" : u"No");
        bool caption = false;
        BareWrap(BareValue(q, cLeavenotes, m_value), [this, &caption](QStringView line) {
            if (!caption)
                m_text.append(QLatin1StringView("#C#                 ,\n"));
            caption = true;
            m_text.append(QLatin1StringView("#L#|^"));
            BareCell(m_text, line);
            m_text.append(u'\n');
        });
        m_text.append(u'\n');
    }

    void Holidays(qint64 id)
    {
        const auto it = m_years.find(id);
        if (it == m_years.end() || it->second.empty())
            return;
        Heading(QLatin1StringView("Holidays"));
        static const QString none;
        for (const Year& year : it->second) {
            Pairs(u"Profile:", year.profile, u"Year:", year.yearNo);
            QString entitlement = QStringLiteral("~"), carried = QStringLiteral("~");
            BareFixed2(entitlement, year.entitlement);
            BareFixed2(carried, year.carried);
            Pairs(u"Entitlement:", entitlement, u"Carried From Last Year:", carried);
            Pairs(u"Start Date:", year.start, u"End Date:", year.end);
            m_text.append(year.notes);
            m_text.append(QLatin1StringView("\n#C#Start Date           ,End Date          ,Taken            ,\n"));
            const auto h = m_holidays.find(HolidayKey(id, year.profile, year.yearNo));
            if (h == m_holidays.end())
                m_text.append(QLatin1StringView("No holidays taken this year.\n\n"));
            else
                m_text.append(h->second);
        }
    }

    const BareShape& m_shape;
    QString& m_text;
    bool m_first = true;
    QDate m_today;
    QString m_todayText;
    QString m_value;
    std::unordered_map<qint64, QString> m_managers;
    std::unordered_map<qint64, std::vector<Job>> m_jobs;
    std::unordered_map<qint64, std::vector<Pay>> m_pays;
    std::unordered_map<qint64, std::vector<Year>> m_years;
    std::unordered_map<QString, QString> m_holidays;
    std::unordered_map<QString, bool> m_readable;
    std::array<std::unordered_map<qint64, QString>, size_t(BareRole::Employees) + 1> m_history;
};

// The same lines drawn by a bare QPainter: each line's text at its place, a new page at
// each form feed.
int DrawBare(const QString& report, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter painter(&printer);
    painter.setFont(QFont(kReportFontFamily, 9));
    const int lineHeight = painter.fontMetrics().height();
    const int bottom = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    int y = 0;
    int pages = 1;
    for (const QString& line : report.split(u'\n')) {
        if (line.startsWith(ReportFormat::kFormFeed) || y + lineHeight > bottom) {
            printer.newPage();
            ++pages;
            y = 0;
            if (line.startsWith(ReportFormat::kFormFeed))
                continue;
        }
        int x = 0;
        for (const QString& cell : line.mid(3).split(u'|')) {
            painter.drawText(x, y + lineHeight, cell);
            x += printer.resolution();
        }
        y += lineHeight;
    }
    return pages;
}

// What a statement of the attendance or the details report reads, from its text as the
// report ran it.
BareRole RoleOf(BareKind kind, const QByteArray& sql)
{
    if (kind == BareKind::Attendance)
        return sql.contains("AS [emp], 0 AS [kind]") ? BareRole::AttendanceItems : BareRole::Other;
    static const std::pair<const char*, BareRole> kStarts[] = {
        {"SELECT [empid], [Firstname], [Surname], [left] FROM [Employee] WHERE [empid] IN", BareRole::Managers},
        {"SELECT [e-jobs].[empid],", BareRole::Jobs},
        {"SELECT [e-payhist].[empid],", BareRole::Pays},
        {"SELECT [e-benefit].[empid],", BareRole::Benefits2},
        {"SELECT [e-appraisal].[empid],", BareRole::Appraisal},
        {"SELECT [e-absence].[empid],", BareRole::Absence},
        {"SELECT [e-carhistory].[empid],", BareRole::CarHistory},
        {"SELECT [e-discipline].[empid],", BareRole::Disciplinary},
        {"SELECT [e-griev].[empid],", BareRole::Grievance},
        {"SELECT [e-Notes].[empid],", BareRole::Notes},
        {"SELECT [DelegatePlace].[EmployeeID],", BareRole::Training},
        {"SELECT [e-qualifications].[EmpID],", BareRole::Qualifications},
        {"SELECT [EmployeeDocuments].[empid],", BareRole::Documents},
        {"SELECT [e-holyear].[empid],", BareRole::HolidayYears},
        {"SELECT [e-hols].[empid],", BareRole::Holidays},
        {"SELECT [Employee].[empid], [Surname], [Firstname], [status],", BareRole::Employees},
    };
    for (const auto& [start, role] : kStarts)
        if (sql.startsWith(start))
            return role;
    return BareRole::Other;
}

struct BenchReport {
    const char* name;
    std::function<std::unique_ptr<CReportView>()> make;
    BareKind bare = BareKind::Cells;
};

const std::vector<BenchReport>& Reports()
{
    static const std::vector<BenchReport> reports = {
        {"Benefits List", [] { return std::make_unique<CRepBen>(); }, BareKind::Benefits},
        {"Company Car", [] { return std::make_unique<CRepCar>(); }, BareKind::CompanyCar},
        {"Emergency Contact List", [] { return std::make_unique<CRepEmr>(); }, BareKind::EmergencyContacts},
        {"Length Of Service", [] { return std::make_unique<CRepLOS>(); }, BareKind::LengthOfService},
        {"Notes", [] { return std::make_unique<CRepNotes>(); }, BareKind::NotesList},
        {"Leaver Analysis", [] { return std::make_unique<CRepLeaver>(); }, BareKind::Leavers},
        {"Leaver Analysis Summary", [] { return std::make_unique<CRepLeaverSummary>(); }, BareKind::LeaverSummary},
        {"Internal Phone List", [] { return std::make_unique<CRepPhone>(); }, BareKind::PhoneList},
        {"Phone List by Dept/Loc", [] { return std::make_unique<CRepPhoneDeptLoc>(); }, BareKind::PhoneDeptLoc},
        {"Employee Details", [] { return std::make_unique<CRepEmployee>(); }, BareKind::Details},
        {"Employment Details", [] { return std::make_unique<CRepEmployment>(); }, BareKind::Employment},
        {"Job Details", [] { return std::make_unique<CRepJobs>(); }, BareKind::JobDetails},
        {"Pay Details", [] { return std::make_unique<CRepPay>(); }, BareKind::PayDetails},
        // The absence, holiday list and attendance reports.
        {"Absence Analysis", [] { return std::make_unique<CRepAbs>(); }, BareKind::AbsenceAnalysis},
        {"Absence Summary", [] { return std::make_unique<CRepAbsenceSummary>(); }, BareKind::AbsenceSummary},
        {"Absence Summary by Reason", [] { return std::make_unique<CRepAbsenceSummaryReason>(); },
         BareKind::AbsenceSummaryReason},
        {"Open Ended Absences", [] { return std::make_unique<CRepOpenEndedAbsences>(); }, BareKind::OpenEndedAbsences},
        {"Holiday List by Date", [] { return std::make_unique<CRepHolidayListDate>(); }, BareKind::HolidayDays},
        {"Holiday List by Employee", [] { return std::make_unique<CRepHolidayListEmployee>(); }, BareKind::HolidayEmployees},
        {"Employee Attendance", [] { return std::make_unique<CRepAttendance>(); }, BareKind::Attendance},
    };
    return reports;
}

// A report's form as the benchmark sets it: every date from 1900 on.
std::unique_ptr<CReportView> OpenReport(const BenchReport& report)
{
    std::unique_ptr<CReportView> view = report.make();
    view->OnInitialUpdate();
    if (view->GetDlgItem(CReportView::IDC_START))
        view->SetDlgItemText(CReportView::IDC_START, QStringLiteral("01/01/1900"));
    if (!view->UpdateData(true))
        return nullptr;
    return view;
}

// The CPU time the calling thread has used: unlike the time on the clock, it does not grow
// while other programs keep the thread waiting for a processor.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A report whose data phase takes less than this on both sides runs more than --runs times,
// up to kMostShortReportRuns.
constexpr double kShortReportSeconds = 0.02;
constexpr int kMostShortReportRuns = 15;

// The writer's pass as an export runs it; its time (and, when asked, its CPU time).
double DataPass(CBaseView& view, double* cpuSeconds = nullptr)
{
    QPrinter printer(QPrinter::HighResolution);
    CPainterDC measure(nullptr, printer.resolution(), printer.resolution(), true);
    CPrintInfo info;
    info.m_rectDraw = CBaseView::PrintArea(printer);
    view.m_bExporting = true;
    view.m_bRegenerate = true;
    const double cpu = ThreadCpuSeconds();
    const auto start = Clock::now();
    view.OnPrint(&measure, &info);
    const double seconds = Seconds(start);
    if (cpuSeconds)
        *cpuSeconds = ThreadCpuSeconds() - cpu;
    view.m_bExporting = false;
    return seconds;
}

struct Backend {
    const char* name;
    QString dataSource;
    // The bare writer over the backend's client library, on the program's own connection.
    std::function<qsizetype(const std::vector<QByteArray>&, const BareShape&, const QString&)> bare;
    std::function<qsizetype(const std::vector<QByteArray>&, const BareShape&, const QString&)> read;
    // The captured statements as this backend runs them.
    std::function<QByteArray(const QByteArray&)> translate;
};

// The report's bare writer over a backend's rows (`open`: a statement's rows).
template <typename Open>
qsizetype RunBare(const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file, Open open)
{
    switch (shape.kind) {
    case BareKind::HolidayDays:
        return RunBareSink<BareHolidayDays>(statements, shape, file, open);
    case BareKind::Attendance:
        return RunBareWriter<BareAttendance>(statements, shape, file, open);
    case BareKind::Details:
        return RunBareWriter<BareDetails>(statements, shape, file, open);
    case BareKind::Benefits:
        return RunBareStatementsA<BareBenefits>(statements, shape, file, open);
    case BareKind::CompanyCar:
        return RunBareStatementsA<BareCompanyCar>(statements, shape, file, open);
    case BareKind::EmergencyContacts:
        return RunBareStatementsA<BareEmergencyContacts>(statements, shape, file, open);
    case BareKind::LengthOfService:
        return RunBareStatementsA<BareLengthOfService>(statements, shape, file, open);
    case BareKind::NotesList:
        return RunBareStatementsA<BareNotesList>(statements, shape, file, open);
    case BareKind::PhoneList:
        return RunBareStatementsA<BarePhoneList>(statements, shape, file, open);
    case BareKind::Leavers:
        return RunBareInTurn<BareLeavers>(statements, shape, file, open);
    case BareKind::LeaverSummary:
        return RunBareInTurn<BareLeaverSummary>(statements, shape, file, open);
    case BareKind::PhoneDeptLoc:
        return RunBareInTurn<BarePhoneDeptLoc>(statements, shape, file, open);
    case BareKind::Employment:
        return RunBareInTurn<BareEmployment>(statements, shape, file, open);
    case BareKind::JobDetails:
    case BareKind::PayDetails:
        return RunBareInTurn<BareJobPay>(statements, shape, file, open);
    case BareKind::AbsenceAnalysis:
        return RunBareWriter<BareAbsenceAnalysis>(statements, shape, file, open);
    case BareKind::AbsenceSummary:
        return RunBareWriter<BareAbsenceSummary>(statements, shape, file, open);
    case BareKind::AbsenceSummaryReason:
        return RunBareWriter<BareAbsenceSummaryReason>(statements, shape, file, open);
    case BareKind::OpenEndedAbsences:
        return RunBareWriter<BareOpenEndedAbsences>(statements, shape, file, open);
    case BareKind::HolidayEmployees:
        return RunBareWriter<BareHolidayEmployees>(statements, shape, file, open);
    default:
        return RunBareSink<BareText>(statements, shape, file, open);
    }
}

// A statement's rows over the bare connection beside the one the program has open, for each
// backend.
auto BareSqliteOpen()
{
    sqlite3* db = BareConnection::Of(*CAppDatabase::Get(false)).Sqlite();
    return [db](const QByteArray& sql) { return std::make_unique<BareSqliteRows>(db, sql); };
}
auto BareOdbcOpen()
{
    SQLHDBC dbc = BareConnection::Of(*CAppDatabase::Get(false)).Odbc();
    return [dbc, inBlock = BareOdbcInBlock(dbc)](const QByteArray& sql) {
        return std::make_unique<BareOdbcRows>(dbc, sql, inBlock);
    };
}
auto BarePgOpen()
{
    PGconn* conn = BareConnection::Of(*CAppDatabase::Get(false)).Pg();
    return [conn](const QByteArray& sql) { return std::make_unique<BarePgRows>(conn, sql); };
}

// A page cache, memory map and temporary store of SQLite's connection, as their pragmas set them.
struct CacheSetting {
    const char* name;
    int cacheKiB;
    long long mmapBytes;
    int tempStore; // 0: SQLite's default (files), 2: memory
};

// What the cache comparison sets on the program's connection: SQLite's defaults first and the
// program's own settings last; between them the program's cache and map with temporary tables
// in files (its settings before the temporary store was set), and its cache and temporary
// store without the map.
std::vector<CacheSetting> CacheSettings()
{
    return {
        {"SQLite's default: 2 MB, no map, files", 2000, 0, 0},
        {"64 MB cache, 256 MB map, files", 64 * 1024, 256LL * 1024 * 1024, 0},
        {"64 MB cache, no map, memory", 64 * 1024, 0, 2},
        {"the program's", kSqliteCacheKiB, kSqliteMmapBytes, kSqliteTempStore},
    };
}

void ApplyCacheSetting(const CacheSetting& setting)
{
    CDatabase* db = CAppDatabase::Get(false);
    const QStringList pragmas{QStringLiteral("PRAGMA cache_size=-%1").arg(setting.cacheKiB),
                              QStringLiteral("PRAGMA mmap_size=%1").arg(setting.mmapBytes),
                              QStringLiteral("PRAGMA temp_store=%1").arg(setting.tempStore)};
    // The bare writer's connection of its own runs with the same setting.
    sqlite3* bare = BareConnection::Of(*db).Sqlite();
    for (const QString& pragma : pragmas) {
        db->ExecuteSQL(pragma);
        sqlite3_exec(bare, pragma.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    // Both caches start empty: a setting that maps the file would otherwise be served from the
    // pages a larger cache without the map had kept, in every other round.
    sqlite3_db_release_memory(SqliteHandleOf(db->Handle()));
    sqlite3_db_release_memory(bare);
}

// What one timed pass took: its time, its thread's CPU time, and the pages its connection
// read from the database and temporary files (the page cache's misses).
struct PassCost {
    double seconds = 0;
    double cpuSeconds = 0;
    int pagesRead = 0;
};

// Runs `pass` (which returns its time and sets its CPU time) on connection `db`.
PassCost MeasurePass(sqlite3* db, const std::function<double(double*)>& pass)
{
    int misses = 0, highwater = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highwater, 1);
    PassCost cost;
    cost.seconds = pass(&cost.cpuSeconds);
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &cost.pagesRead, &highwater, 1);
    return cost;
}

double LoadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

// One report's data phase and its bare writer under each setting, in rounds: in each round the
// settings take turns, in an order that reverses from one round to the next. Under each, both
// sides run once untimed and then once timed, in the same order, the program first in every
// other round, so that every timed pass follows one of the other side's. The untimed passes
// fill each connection's cache (which the last setting may have shrunk, or left empty while
// the file was mapped) and map again, and take from the system the memory a writer's pass
// needs, as they stay filled while a person runs one report after another. Only the
// program's side used to run untimed: the bare side's first timed pass paid for the memory
// of its first pass (under SQLite's defaults, which flattered every other setting on the bare
// side), it ran on a cold cache under a setting that came after a smaller one, and in every
// other round the program's timed pass came right after its own untimed one, which favoured
// it.
// Prints the medians of each setting (time, the thread's CPU time, which does not grow while
// the thread waits for a processor, and the pages read from the files in a pass), and the
// medians of the rounds' ratios: to the bare writer, and how much faster than on SQLite's
// defaults each side is. Returns whether the bare writer saved the report's file in every turn.
bool CompareCacheSettings(const char* report, int runs, const std::function<double(double*)>& program,
                          const std::function<void()>& bare, const std::function<bool()>& same)
{
    const std::vector<CacheSetting> settings = CacheSettings();
    sqlite3* programDb = SqliteHandleOf(CAppDatabase::Get(false)->Handle());
    sqlite3* bareDb = BareConnection::Of(*CAppDatabase::Get(false)).Sqlite();
    const auto bareTimed = [&bare](double* cpuSeconds) {
        const double cpu = ThreadCpuSeconds();
        const auto start = Clock::now();
        bare();
        *cpuSeconds = ThreadCpuSeconds() - cpu;
        return Seconds(start);
    };
    std::vector<std::vector<PassCost>> programCosts(settings.size()), bareCosts(settings.size());
    bool allSame = true;
    const double loadBefore = LoadAverage();
    for (int run = 0; run < runs; ++run) {
        const bool programFirst = run % 2 == 0;
        for (std::size_t k = 0; k < settings.size(); ++k) {
            const std::size_t i = run % 2 == 0 ? k : settings.size() - 1 - k;
            ApplyCacheSetting(settings[i]);
            double unused = 0;
            if (programFirst) {
                program(&unused);
                bareTimed(&unused);
                programCosts[i].push_back(MeasurePass(programDb, program));
                bareCosts[i].push_back(MeasurePass(bareDb, bareTimed));
            } else {
                bareTimed(&unused);
                program(&unused);
                bareCosts[i].push_back(MeasurePass(bareDb, bareTimed));
                programCosts[i].push_back(MeasurePass(programDb, program));
            }
            allSame = allSame && same();
        }
    }
    ApplyCacheSetting(settings.back());
    const auto median = [](const std::vector<PassCost>& costs, auto member) {
        QList<double> values;
        for (const PassCost& cost : costs)
            values << double(cost.*member);
        return Median(values);
    };
    // A ratio of two passes of the same round, the median over the rounds: a pass in a round
    // where other programs took the machine is compared with a pass of the same round.
    const auto medianRatio = [runs](const std::vector<PassCost>& over, const std::vector<PassCost>& under) {
        QList<double> values;
        for (int run = 0; run < runs; ++run)
            values << over[run].seconds / std::max(under[run].seconds, 1e-9);
        return Median(values);
    };
    std::printf("  %s (%s; load average %.1f, then %.1f):\n", report,
                allSame ? "the bare writer saved the same file in every turn" : "the bare writer saved A DIFFERENT FILE",
                loadBefore, LoadAverage());
    // The "vs default" columns compare the settings with one another, for choosing one: they have no goal.
    std::printf("    %-38s %10s %10s %7s %-18s %16s %13s %12s %12s %12s\n", "cache, map, temporary store", "report ms", "bare ms",
                "ratio", "verdict", "report vs default", "bare vs default", "report CPU ms", "bare CPU ms", "pages read");
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const double ratio = medianRatio(programCosts[i], bareCosts[i]);
        std::printf("    %-38s %10.1f %10.1f %7.2f %-18s %15.2fx %12.2fx %13.1f %12.1f %12.0f\n", settings[i].name,
                    median(programCosts[i], &PassCost::seconds) * 1e3, median(bareCosts[i], &PassCost::seconds) * 1e3, ratio,
                    GoalVerdict(ratio, 1.5).constData(), medianRatio(programCosts.front(), programCosts[i]),
                    medianRatio(bareCosts.front(), bareCosts[i]), median(programCosts[i], &PassCost::cpuSeconds) * 1e3,
                    median(bareCosts[i], &PassCost::cpuSeconds) * 1e3, median(programCosts[i], &PassCost::pagesRead));
    }
    std::fflush(stdout);
    return allSame;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EndAtAnyMessage("kestro_staff_reports_bench");
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Interleaved runs of each side (default 3); the medians count."),
                                        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption reportOption(
        QStringLiteral("report"), QStringLiteral("Only the reports whose name contains this text."), QStringLiteral("name"));
    const QCommandLineOption noLayoutOption(QStringLiteral("no-layout"), QStringLiteral("Time the data phase only."));
    const QCommandLineOption postgresOption(
        QStringLiteral("postgres"),
        QStringLiteral("PostgreSQL server to copy the rows to (default: $KESTRO_TEST_PG; none: skipped)."),
        QStringLiteral("connection"));
    const QCommandLineOption sqliteCacheOption(
        QStringLiteral("sqlite-cache"),
        QStringLiteral("Compare SQLite's page cache settings instead: the heavy reports' data phase and their bare writers on "
                       "SQLite and ODBC, with SQLite's default cache and with the program's, in interleaved turns."));
    parser.addOptions({runsOption, reportOption, noLayoutOption, postgresOption, sqliteCacheOption});
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, "kestro_staff_reports_bench", 50000);
    if (!run)
        return 1;
    const BenchSizes sizes = run->sizes;
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const QString only = parser.value(reportOption);
    const bool layout = !parser.isSet(noLayoutOption);
    const bool cacheComparison = parser.isSet(sqliteCacheOption);
    const QString folder = run->folder;
    const QString path = folder + QStringLiteral("/kestro-reports-bench-%1.sqlite").arg(sizes.employees);
    const BenchDatabase data = GenerateDatabase(path, sizes);
    std::printf("Database %s: %d employees (%s)\n", qPrintable(path), sizes.employees, data.reused ? "existing" : "generated");
    {
        // Benefits and cars are not generated: one of each for every employee.
        CDatabase db;
        db.OpenSqliteFile(path);
        db.ExecuteSQL(QStringLiteral("DELETE FROM [e-benefit]"));
        db.ExecuteSQL(QStringLiteral("DELETE FROM [e-carhistory]"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [e-benefit] ([empid], [BenCode], [StartDate], [Number], [AnnualValue]) "
                                     "SELECT [empid], 'CAR', '2000-01-01', 1, 1234.5 FROM [Employee]"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [e-carhistory] ([empid], [DateIssued], [Make], [Model], [RegNo]) "
                                     "SELECT [empid], '2000-01-01', 'Ford', 'Focus', 'AB12 CDE' FROM [Employee]"));
        // Holidays and course bookings are not generated either: four holidays of one to
        // five days for every employee, in his 2023 year, and each employee booked on one of
        // ten courses.
        db.ExecuteSQL(QStringLiteral("DELETE FROM [e-hols]"));
        db.ExecuteSQL(QStringLiteral("DELETE FROM [e-holyear]"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open]) "
                                     "SELECT [empid], '2023', 25, 0, 'CAL', 1 FROM [Employee]"));
        db.ExecuteSQL(QStringLiteral("DELETE FROM [DelegatePlace]"));
        db.ExecuteSQL(QStringLiteral("DELETE FROM [DiariedCourse]"));
        // The courses below take their numbers again, as in a database that never gave them.
        db.ExecuteSQL(QStringLiteral("DELETE FROM [IdGiven] WHERE [KeyName] = ?"),
                      {QStringLiteral("[DiariedCourse].[DiariedCourseID]")});
        for (int k = 0; k < 4; ++k)
            db.ExecuteSQL(
                QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken], [Nar]) "
                               "SELECT [empid], 'CAL', '2023', date('2023-01-02', '+' || ([empid] % 60 + %1) || ' days'), "
                               "date('2023-01-02', '+' || ([empid] % 60 + %1 + [empid] % 5) || ' days'), [empid] % 5 + 1, "
                               "'Holiday narrative' FROM [Employee]")
                    .arg(k * 80));
        for (int k = 0; k < 10; ++k)
            db.ExecuteSQL(
                QStringLiteral("INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], "
                               "[EndDate], [Duration]) VALUES (%1, 'C%1', 'Course %1', date('2023-02-01', '+%2 days'), "
                               "date('2023-02-01', '+%3 days'), 2)")
                    .arg(k + 1)
                    .arg(k * 20)
                    .arg(k * 20 + 1));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) "
                                     "SELECT [empid] % 10 + 1, [empid], 'Booked' FROM [Employee]"));
        // Every code the employees hold is a department or location of its own table.
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO [v-dept] ([DeptCode], [DeptDesc]) SELECT DISTINCT [DeptCode], 'Department' FROM [Employee] "
            "WHERE [DeptCode] <> '' AND [DeptCode] NOT IN (SELECT [DeptCode] FROM [v-dept])"));
        db.ExecuteSQL(
            QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc]) SELECT DISTINCT [LocCode], 'Location' FROM [Employee] "
                           "WHERE [LocCode] <> '' AND [LocCode] NOT IN (SELECT [LocCode] FROM [v-loc])"));
    }

    std::vector<Backend> backends;
    backends.push_back({"SQLite", path,
                        [](const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file) {
                            return RunBare(statements, shape, file, BareSqliteOpen());
                        },
                        [](const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file) {
                            return RunBareSink<BareReadAlone>(statements, shape, file, BareSqliteOpen());
                        },
                        [](const QByteArray& sql) { return sql; }});
    if (cacheComparison) {
        // The same pragmas reach the file through the ODBC driver's connection: SQLite alone
        // shows what they change.
        std::printf("ODBC skipped: the page cache compared is SQLite's own\n");
    } else if (const QString dsn = PrepareOdbcSource(folder, path); dsn.isEmpty()) {
        std::printf("ODBC skipped: the SQLite ODBC driver is not installed\n");
    } else {
        backends.push_back({"ODBC", dsn,
                            [](const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file) {
                                return RunBare(statements, shape, file, BareOdbcOpen());
                            },
                            [](const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file) {
                                return RunBareSink<BareReadAlone>(statements, shape, file, BareOdbcOpen());
                            },
                            [](const QByteArray& sql) { return sql; }});
    }
    const QString server = parser.isSet(postgresOption) ? parser.value(postgresOption) : qEnvironmentVariable("KESTRO_TEST_PG");
    if (cacheComparison) {
        std::printf("PostgreSQL skipped: the page cache compared is SQLite's own\n");
    } else if (server == QLatin1String("none")) {
        std::printf("PostgreSQL skipped: --postgres none\n");
    } else if (server.isEmpty()) {
        std::printf("PostgreSQL skipped: no server given (--postgres or KESTRO_TEST_PG)\n");
    } else {
        const auto copyStart = Clock::now();
        const QString connection =
            PreparePostgres(server, path, sizes,
                            {QStringLiteral("[Employee]"), QStringLiteral("[Employee2]"), QStringLiteral("[e-benefit]"),
                             QStringLiteral("[e-carhistory]"), QStringLiteral("[e-Notes]"), QStringLiteral("[v-dept]"),
                             QStringLiteral("[v-loc]"), QStringLiteral("[v-NotesCat]"), QStringLiteral("[e-jobs]"),
                             QStringLiteral("[e-payhist]"), QStringLiteral("[e-absence]"), QStringLiteral("[e-holyear]"),
                             QStringLiteral("[e-hols]"), QStringLiteral("[DiariedCourse]"), QStringLiteral("[DelegatePlace]")},
                            QStringLiteral("reports"));
        std::printf("PostgreSQL copy ready in %.1f s\n", Seconds(copyStart));
        backends.push_back({"PostgreSQL", connection,
                            [](const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file) {
                                return RunBare(statements, shape, file, BarePgOpen());
                            },
                            [](const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file) {
                                return RunBareSink<BareReadAlone>(statements, shape, file, BarePgOpen());
                            },
                            [](const QByteArray& sql) {
                                return SqlDialect(SqlBackend::PostgreSQL).Translate(QString::fromUtf8(sql)).toUtf8();
                            }});
    }

    BenchHost host;
    CReportHost::Install(&host);
    // The statements of each report, as its writer ran them on SQLite.
    std::map<std::string, std::vector<QByteArray>> captured;
    double worstData = 0, worstLayout = 0;
    // A bare writer that saved a file other than the report's: the pair did different work.
    bool differentFile = false;
    for (const Backend& backend : backends) {
        CAppDatabase::CloseAll();
        CAppDatabase::SetDataSourceName(backend.dataSource);
        if (!CAppDatabase::Get(false))
            return 1;
        // The bare writers' connection, closed before the program's.
        const BareConnection bareConnection(*CAppDatabase::Get(false));
        Session().SetUserInitials(QStringLiteral("ADMIN"));
        Session().ReloadProfile();
        std::printf("\n%s, median of %d interleaved runs:\n", backend.name, runs);
        for (const BenchReport& report : Reports()) {
            if (!only.isEmpty() && !QString::fromLatin1(report.name).contains(only, Qt::CaseInsensitive))
                continue;
            // The cache comparison's reports: those that read the most rows of several tables.
            const QList<QByteArrayView> heavy{"Holiday List by Date", "Employee Details", "Employee Attendance"};
            if (cacheComparison && only.isEmpty() && !heavy.contains(QByteArrayView(report.name)))
                continue;
            // The window that learns the statements and the bare writer's fixed text.
            const std::unique_ptr<CReportView> first = OpenReport(report);
            if (!first)
                return 1;
            CBaseView& base = *first;
            std::unique_ptr<CReportView> view; // each timed run's own
            std::vector<QByteArray>& statements = captured[report.name];
            sqlite3* lite = SqliteHandleOf(CAppDatabase::Get(false)->Handle());
            if (lite) {
                // The first pass learns the statements and warms the caches.
                g_statements.clear();
                sqlite3_trace_v2(lite, SQLITE_TRACE_STMT, &Traced, nullptr);
                DataPass(base);
                sqlite3_trace_v2(lite, 0, nullptr, nullptr);
                statements = g_statements;
            } else {
                DataPass(base);
            }
            std::vector<QByteArray> own;
            for (const QByteArray& sql : statements)
                own.push_back(backend.translate(sql));
            // The bare writer's fixed text and range, taken before the clock.
            BareShape shape;
            shape.kind = report.bare;
            {
                const QString& text = base.GetReportText();
                const qsizetype data = text.startsWith(u"#L#") ? 0 : text.indexOf(u"\n#L#");
                shape.header = data < 0 ? text : text.left(data == 0 ? 0 : data + 1);
            }
            if (shape.kind == BareKind::Attendance || shape.kind == BareKind::Details) {
                // The fixed text: the two title lines, the criteria up to the first employee's
                // line, the captions line; and what each statement reads.
                const QString& text = base.GetReportText();
                const qsizetype titles = text.indexOf(u'\n', text.indexOf(u'\n') + 1) + 1;
                const qsizetype employee = text.indexOf(u"#T#Employee: ", titles);
                shape.titles = text.left(titles);
                shape.echo = employee < 0 ? QString() : text.mid(titles, employee - titles);
                const qsizetype captions = employee < 0 ? -1 : text.indexOf(u"\n#C#", employee);
                if (captions >= 0)
                    shape.captions = text.mid(captions + 1, text.indexOf(u'\n', captions + 1) - captions);
                for (const QByteArray& sql : statements)
                    shape.roles.push_back(RoleOf(shape.kind, sql));
            }
            if (shape.kind == BareKind::HolidayDays) {
                // The range is the statement's: holidays that start by its last day and end
                // on or after its first.
                const auto bound = [&statements](const char* pattern) {
                    for (const QByteArray& sql : statements) {
                        const QRegularExpressionMatch m =
                            QRegularExpression(QLatin1StringView(pattern)).match(QString::fromUtf8(sql));
                        if (m.hasMatch())
                            return QDate::fromString(m.captured(1).left(10), u"yyyy-MM-dd");
                    }
                    return QDate();
                };
                shape.first = bound(R"(\[EndDate\] >= '([^']*)')");
                shape.last = bound(R"(\[StartDate\] <= '([^']*)')");
            }
            const QString bareFile = host.dir.filePath(QStringLiteral("bare.rpt"));
            // Whether the bare writer saved the very file the report saved.
            const auto sameFiles = [&host, &bareFile] {
                const auto fileBytes = [](const QString& name) {
                    QFile file(name);
                    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                };
                return fileBytes(host.dir.filePath(QStringLiteral("qx.rpt"))) == fileBytes(bareFile);
            };
            if (cacheComparison) {
                if (!CompareCacheSettings(
                        report.name, runs, [&base](double* cpuSeconds) { return DataPass(base, cpuSeconds); },
                        [&] { backend.bare(own, shape, bareFile); }, sameFiles))
                    differentFile = true;
                continue;
            }
            // Each run's report from a window of its own, opened outside the clock, as a person
            // opens the report and runs it: a view that has written its text before keeps the
            // room it grew, which a new window's first text has to grow again.
            QList<double> dataTimes, bareTimes, readTimes;
            // The bare side's own untimed first pass, as the program's window had one above:
            // its statements prepared and its buffer grown before either side is timed.
            qsizetype bareLength = backend.bare(own, shape, bareFile);
            // A report of a few milliseconds is at the mercy of a single scheduling hiccup in
            // three runs: once its first runs show both sides that short, it runs until about a
            // fifth of a second of each side is timed (at most 15 runs). A quick run of one is
            // left at one.
            int reportRuns = runs;
            for (int run = 0; run < reportRuns; ++run) {
                view = OpenReport(report);
                if (!view)
                    return 1;
                // The two sides take turns going first, so neither always meets the caches
                // the other left.
                const auto program = [&] { dataTimes << DataPass(*view); };
                const auto bare = [&] {
                    const auto start = Clock::now();
                    bareLength = backend.bare(own, shape, bareFile);
                    bareTimes << Seconds(start);
                };
                if (run % 2 == 0) {
                    program();
                    bare();
                } else {
                    bare();
                    program();
                }
                const auto start = Clock::now();
                backend.read(own, shape, bareFile);
                readTimes << Seconds(start);
                if (run + 1 == runs && runs > 1 && std::max(Median(dataTimes), Median(bareTimes)) < kShortReportSeconds)
                    reportRuns = std::max(runs, std::min(kMostShortReportRuns, int(0.2 / std::max(Median(dataTimes), 1e-4))));
            }
            const double dataSeconds = Median(dataTimes), bareSeconds = Median(bareTimes), readSeconds = Median(readTimes);
            // The report must have saved the very file its bare writer saved; a report without
            // a bare writer of its own is timed against its rows' cells, never the same work.
            const bool exact = shape.kind != BareKind::Cells;
            const bool same = sameFiles();
            differentFile = differentFile || !exact || !same;
            CBaseView& last = *view;
            const double dataRatio = dataSeconds / std::max(bareSeconds, 1e-6);
            worstData = std::max(worstData, dataRatio);
            const int lines = int(last.GetReportText().count(u'\n'));
            std::printf("  %-24s %zu statements, %7d lines, %8lld chars (bare %8lld, %s); data %.3f s (%.2f us a line) vs bare "
                        "%.3f s (%.2f us): ratio %.2f %s (reading alone %.3f s; %d runs)\n",
                        report.name, statements.size(), lines, qlonglong(last.GetReportText().size()), qlonglong(bareLength),
                        !exact     ? "the rows' cells"
                            : same ? "the same file"
                                   : "A DIFFERENT FILE",
                        dataSeconds, dataSeconds * 1e6 / std::max(1, lines), bareSeconds, bareSeconds * 1e6 / std::max(1, lines),
                        dataRatio, GoalVerdict(dataRatio, 1.5).constData(), readSeconds, int(dataTimes.size()));

            if (!layout || !lite)
                continue;
            // Layout: the preview's pass drawing every page to a PDF.
            const QString pdf = host.dir.filePath(QStringLiteral("report.pdf"));
            QPrinter pdfPrinter(QPrinter::HighResolution);
            pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
            pdfPrinter.setOutputFileName(pdf);
            // In interleaved rounds, as the data phase, each from a window of its own: the
            // preview's pass writes the report before drawing it, so the layout is timed from
            // the writer's last word in the same pass (as it saves the last piece of the report
            // file) to the last page drawn: that last piece and the file's commit count as
            // layout, never the other way round.
            QList<double> layoutTimes, bareLayoutTimes;
            int barePages = 0;
            int pages = 0;
            for (int run = 0; run < runs; ++run) {
                view = OpenReport(report);
                if (!view)
                    return 1;
                std::optional<Clock::time_point> written;
                view->SetWritingProgress([&written](int) { written = Clock::now(); });
                auto start = Clock::now();
                view->PrintJob(pdfPrinter, CBaseView::PrintMode::Preview);
                const auto drawn = Clock::now();
                view->SetWritingProgress({});
                layoutTimes << std::chrono::duration<double>(drawn - written.value_or(start)).count();
                pages = view->m_nMaxPage;
                start = Clock::now();
                barePages = DrawBare(view->GetReportText(), host.dir.filePath(QStringLiteral("bare.pdf")));
                bareLayoutTimes << Seconds(start);
            }
            const double layoutSeconds = Median(layoutTimes), bareLayoutSeconds = Median(bareLayoutTimes);
            const double layoutRatio = layoutSeconds / std::max(bareLayoutSeconds, 1e-6);
            worstLayout = std::max(worstLayout, layoutRatio);
            // The bare drawing must have made as many pages as the preview: otherwise the two
            // drew different things.
            differentFile = differentFile || pages != barePages;
            std::printf("  %-24s %5d pages (bare %d); layout %.3f s vs bare QPainter %.3f s: ratio %.2f %s\n", "", pages,
                        barePages, layoutSeconds, bareLayoutSeconds, layoutRatio, GoalVerdict(layoutRatio, 2.0).constData());
        }
    }
    if (!cacheComparison)
        std::printf("worst ratios: data / bare %.2f %s, layout / bare QPainter %.2f %s\n", worstData,
                    GoalVerdict(worstData, 1.5).constData(), worstLayout, GoalVerdict(worstLayout, 2.0).constData());
    if (differentFile)
        std::fprintf(stderr,
                     "kestro_staff_reports_bench: a bare writer saved a file other than the report's, a report has no bare "
                     "writer of its own, "
                     "or the bare drawing made another number of pages than the preview\n");
    CReportHost::Install(nullptr);
    CAppDatabase::CloseAll();
    return differentFile ? 1 : 0;
}
