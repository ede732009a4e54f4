#include "EmployeeReports.h"

#include "reports/CurrentEmployee.h"
#include "reports/ReportRules.h"

#include "framework/DateText.h"
#include "framework/HolidayProfiles.h"
#include "framework/ShellContext.h"
#include "platform/db/SqlDialect.h"
#include "reportengine/LetGo.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportLine.h"
#include "reportengine/ReportPieces.h"
#include "session/SalaryColumns.h"
#include "session/Session.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using ESection = CRepEmployee::ESection;

// A section as the form and the driver know it: its title in the report, its box on the
// form with the box's caption, and the profile's page column that allows it.
struct CDetailSection {
    const char* title;
    int box;
    const char* caption;
    const char* page;
};

const std::array<CDetailSection, CRepEmployee::kSectionCount> kDetailSections{{
    {"Main", 1254, "Main", "Main"},
    {"Address", 1255, "Address", "Address"},
    {"Next of Kin", 1256, "Next of Kin", "NOK"},
    {"Medical Details", 1276, "Medical", "Medical"},
    {"Work", 1257, "Work", "Work"},
    {"Bank", 1258, "Bank", "Bank"},
    {"Benefits", 1259, "Benefits", "Benefit"},
    {"Benefits 2", 1260, "Benefits2", "Benefit2"},
    {"Appraisal", 1261, "Appraisal", "Appraisal"},
    {"Absence", 1264, "Absence", "Absence"},
    {"Car History", 1265, "Car History", "Car"},
    {"Disciplinary", 1266, "Disciplinary", "Disciplinary"},
    {"Grievance", 1267, "Grievance", "Grievance"},
    {"Job History", 1268, "Job History", "Job"},
    {"Pay History", 1386, "Salary History", "SalaryHistory"},
    {"Notes", 1269, "Notes", "Note"},
    {"Training", 1270, "Training", "TrainingTABS"},
    {"Qualifications", 1277, "Qualifications", "Qualifications"},
    {"Leaver", 1271, "Leaver", "Leaver"},
    {"Holidays", 1272, "Holiday", "Holiday"},
    {"Documents", 1273, "Documents", "Document"},
}};

const CDetailSection& DetailSection(ESection section)
{
    return kDetailSections[size_t(section)];
}

// The employee columns the label sections print, in the order the employee query reads them.
enum EDetailColumn {
    dcId,
    dcSurname,
    dcFirstname,
    dcStatus,
    dcNochild,
    dcNationality,
    dcMiddle,
    dcEthnic,
    dcTitle,
    dcReligion,
    dcKnownAs,
    dcDob,
    dcDisabled,
    dcNIno,
    dcRegdisno,
    dcSex,
    dcHomeadd1,
    dcHomeadd2,
    dcHomeadd3,
    dcHomeadd4,
    dcHomeadd5,
    dcHomepost,
    dcHometype,
    dcHomephone,
    dcPortno,
    dcHomeemail,
    dcDrivlic,
    dcLicno,
    dcCarown,
    dcCarregno,
    dcNok1name,
    dcNok1rel,
    dcNok1add1,
    dcNok1add2,
    dcNok1add3,
    dcNok1add4,
    dcNok1post,
    dcNok1homeph,
    dcNok1workph,
    dcNok2name,
    dcNok2rel,
    dcNok2add1,
    dcNok2add2,
    dcNok2add3,
    dcNok2add4,
    dcNok2post,
    dcNok2homeph,
    dcNok2workph,
    dcDoctor,
    dcSurgeryTel,
    dcSurgeryAdd1,
    dcSurgeryTel2,
    dcSurgeryAdd2,
    dcSurgeryAdd3,
    dcSurgeryPost,
    dcMedicalNotes,
    dcEmployee2,
    dcDateemploy,
    dcDeptCode,
    dcHowrecruit,
    dcLocCode,
    dcRecruitCost,
    dcSecLevel,
    dcEmploytype,
    dcReportsTo,
    dcHoldays,
    dcIntextno,
    dcCoemail,
    dcFixedTermEnd,
    dcWDSunday,
    dcWDMonday,
    dcWDTuesday,
    dcWDWednesday,
    dcWDThursday,
    dcWDFriday,
    dcWDSaturday,
    dcIncludeInPayroll,
    dcPayrollID,
    dcBankname,
    dcBankadd1,
    dcBankadd2,
    dcBankadd3,
    dcBankadd4,
    dcBankpost,
    dcBanksort,
    dcBankacc,
    dcBankAccountName,
    dcPensche,
    dcPendateelig,
    dcPendatejoin,
    dcPhi,
    dcPhidetails,
    dcPaidbonus,
    dcPrp,
    dcCocar,
    dcCocarreg,
    dcCocarmake,
    dcPerspetrol,
    dcCommission,
    dcOtherbens,
    dcLeft,
    dcDateleft,
    dcLeavereas,
    dcReemploy,
    dcLeavenotes,
    dcColumnCount
};

const char* const kDetailColumns[dcColumnCount] = {
    "[Employee].[empid]",
    "[Surname]",
    "[Firstname]",
    "[status]",
    "[Nochild]",
    "[nationality]",
    "[Middle Names]",
    "[ethnic]",
    "[title]",
    "[religion]",
    "[KnownAs]",
    "[dob]",
    "[disabled]",
    "[NIno]",
    "[regdisno]",
    "[sex]",
    "[homeadd1]",
    "[homeadd2]",
    "[homeadd3]",
    "[homeadd4]",
    "[homeadd5]",
    "[homepost]",
    "[hometype]",
    "[homephone]",
    "[portno]",
    "[homeemail]",
    "[drivlic]",
    "[licno]",
    "[carown]",
    "[Carregno]",
    "[nok1name]",
    "[nok1rel]",
    "[nok1address1]",
    "[nok1address2]",
    "[nok1address3]",
    "[nok1address4]",
    "[nok1post]",
    "[nok1homeph]",
    "[nok1workph]",
    "[nok2name]",
    "[nok2rel]",
    "[nok2address1]",
    "[nok2address2]",
    "[nok2address3]",
    "[nok2address4]",
    "[nok2post]",
    "[nok2homeph]",
    "[nok2workph]",
    "[DoctorsName]",
    "[SurgeryTelephone]",
    "[SurgeryAddress1]",
    "[SurgeryTelephone2]",
    "[SurgeryAddress2]",
    "[Employee2].[SurgeryAddress3]",
    "[Employee2].[SurgeryPostcode]",
    "[Employee2].[MedicalNotes]",
    "[Employee2].[empid]",
    "[dateemploy]",
    "[Employee].[DeptCode]",
    "[howrecruit]",
    "[Employee].[LocCode]",
    "[recruit cost]",
    "[Employee].[SecLevel]",
    "[employtype]",
    "[ReportsTo]",
    "[holdays]",
    "[intextno]",
    "[coemail]",
    "[FixedTermEndDate]",
    "[WDSunday]",
    "[WDMonday]",
    "[WDTuesday]",
    "[WDWednesday]",
    "[WDThursday]",
    "[WDFriday]",
    "[WDSaturday]",
    "[IncludeInPayroll]",
    "[PayrollID]",
    "[bankname]",
    "[bankadd1]",
    "[bankadd2]",
    "[bankadd3]",
    "[bankadd4]",
    "[bankpost]",
    "[banksort]",
    "[bankacc]",
    "[BankAccountName]",
    "[pensche]",
    "[pendateelig]",
    "[pendatejoin]",
    "[phi]",
    "[phidetails]",
    "[paidbonus]",
    "[prp]",
    "[cocar]",
    "[cocarreg]",
    "[cocarmake]",
    "[perspetrol]",
    "[commissiondets]",
    "[otherbens]",
    "[Employee].[left]",
    "[dateleft]",
    "[leavereas]",
    "[reemploy]",
    "[leavenotes]",
};

// One row of a history section, ready to write: its line (cells and line feed), then its long
// texts already wrapped into lines. A restricted note shows its date and no text.
struct CDetailEntry {
    QString row;
    QList<QStringList> texts;
    bool restricted = false;
};
using CDetailRows = QHash<qint64, QList<CDetailEntry>>;

// A job or pay-history row of an employee, kept for the sections that pair one with the
// other (the current job and pay, Job History, Pay History).
struct CDetailJob {
    CPeriod period;
    QString position, periodText, shift, band, changeReason, notes;
    double hours = 0;
};
struct CDetailPay {
    CPeriod period;
    QString periodText, grade, changeReason, notes;
    double pay = 0;
};

// A holiday year of an employee with its dates, and its holidays.
struct CDetailHolYear {
    QString profile, yearNo, start, end;
    double entitlement = 0, carried = 0;
    QStringList notes;
};

QString YesNo(bool yes)
{
    return yes ? u"Yes"_s : u"No"_s;
}

QString DateOf(const CReportRow& q, int column)
{
    return ReportDateCell(q.Text(column));
}

QString Fixed2(double value)
{
    // As "%.2f" writes it (to_chars is held to printf's digits), without printf's machinery:
    // most lines of the report carry an amount.
    char digits[400]; // the largest double takes 309 digits before the point
    const char* end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2).ptr;
    return QString::fromLatin1(digits, end - digits);
}

void AppendNumber(QString& out, qint64 value)
{
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out += QLatin1StringView(digits, end - digits);
}

// Writes the Employee Details report: the employees chosen, each on pages of its own, and
// for each the sections chosen. The employees are taken a block at a time, in the order of
// their numbers: every history section reads its rows for the block's employees in one
// query, ordered by employee and date, before they are written; the block's employee query
// comes last and each of its rows writes one employee. No query thus reads more than a
// block's rows before the report goes on (a preview shows its first pages at once and its
// window answers between the queries), and what is held in memory is one block's.
class CEmployeeDetailsWriter {
public:
    CEmployeeDetailsWriter(CRepEmployee& view, CReportTable& table)
        : m_view(view),
          m_table(table),
          m_writer(table.Writer()),
          N(table.Normal()),
          Z(table.BoldHeight()),
          T(table.TitleHeight()),
          S(table.SectionHeight()),
          C(table.HeadingHeight()),
          F4(4 * table.FooterHeight()),
          m_exporting(table.Exporting()),
          m_hideSalary(SalaryHidden()),
          m_hideJob(ProfileHidesRowsOf(u"[e-jobs]")),
          m_hidePay(ProfileHidesRowsOf(u"[e-payhist]"))
    {
    }

    void Write(const std::array<bool, CRepEmployee::kSectionCount>& chosen, const CReportSql& sql, const QString& echo,
               int echoHeight)
    {
        m_chosen = chosen;
        m_echo = echo;
        m_echoHeight = echoHeight;
        // The clock is read once for the run: every employee's age and current job are as of
        // the same day, and thousands of employees do not each ask for it.
        m_today = CReportView::Today();
        m_todayText = DbDate::OfDay(m_today);
        QString select;
        // A column of a page the profile hides is read empty, as the employee window leaves it.
        for (const char* column : kDetailColumns)
            select += (select.isEmpty() ? u"SELECT "_s : u", "_s) + ShownColumn(QString::fromLatin1(column));
        select += u" FROM [Employee] LEFT JOIN [Employee2] ON [Employee2].[empid] = [Employee].[empid]"_s;
        std::optional<qint64> after;
        // A preview's first block is small, for its first pages to show at once; the blocks after
        // it grow while their queries are quick.
        int block = m_exporting ? CRepEmployee::kEmployeesPerBlock : CRepEmployee::kEmployeesPerBlock / 4;
        for (;;) {
            // The block: the next employees chosen, from the first to the last of its numbers.
            CReportSql next = sql;
            if (after)
                next.And(u"[Employee].[empid] > ?"_s, {qlonglong(*after)});
            qint64 first = 0, last = 0;
            int count = 0;
            m_longestWait = 0;
            Read(u"SELECT [Employee].[empid] FROM [Employee]"_s + next.Where() + u" ORDER BY [Employee].[empid] LIMIT "_s
                     + QString::number(block),
                 next.Values(), [&](const CReportRow& q) {
                     last = q.Int(0);
                     if (count++ == 0)
                         first = last;
                 });
            if (m_readFailed || count == 0)
                return;
            m_sql = sql;
            m_sql.And(u"[Employee].[empid] BETWEEN ? AND ?"_s, {qlonglong(first), qlonglong(last)});
            m_first = first;
            m_last = last;
            Load();
            Read(select + m_sql.Where() + u" ORDER BY [Employee].[empid]"_s, m_sql.Values(),
                 [this](const CReportRow& q) { WriteEmployee(q); });
            ClearBlock();
            if (m_readFailed || count < block)
                return;
            after = last;
            block = NextBlock(block);
        }
    }

private:
    bool Chosen(ESection section) const { return m_chosen[size_t(section)]; }

    // The block's conditions with its range on a section table's own employee column too: the
    // rows are then read from that table's index.
    CReportSql Block(const QString& empColumn) const
    {
        CReportSql block = m_sql;
        block.And(empColumn + u" BETWEEN ? AND ?"_s, {qlonglong(m_first), qlonglong(m_last)});
        return block;
    }
    // The block's rows are freed on a thread of their own: thousands of small texts and lists,
    // whose freeing (and the allocator's merging of it at the window's next large request) ran
    // the window's turn several milliseconds past its slice, more on a loaded machine.
    void ClearBlock()
    {
        LetGoElsewhere([rows = std::exchange(m_rows, {}), managers = std::exchange(m_managers, {}),
                        jobs = std::exchange(m_jobs, {}), pays = std::exchange(m_pays, {}), years = std::exchange(m_years, {}),
                        holidays = std::exchange(m_holidays, {})] {});
    }

    // ---- reading ------------------------------------------------------------------------
    // One query of a section's table for the block's employees; `empColumn` is the table's
    // employee column, read first.
    // `fill` writes the row's cells on the line it is given and sets the entry's long texts.
    void LoadRows(ESection section, const QString& columns, const QString& from, const QString& empColumn, const QString& order,
                  const std::function<void(const CReportRow&, CReportLine&, CDetailEntry&)>& fill)
    {
        CDetailRows& rows = m_rows[size_t(section)];
        const CReportSql block = Block(empColumn);
        Read(u"SELECT "_s + empColumn + u", "_s + columns + u" FROM "_s + from
                 + u" INNER JOIN [Employee] ON [Employee].[empid] = "_s + empColumn + block.Where() + u" ORDER BY "_s + empColumn
                 + u", "_s + order,
             block.Values(), [&](const CReportRow& q) {
                 CDetailEntry& e = rows[q.Int(0)].emplace_back();
                 {
                     CReportLine line(m_rowWriter, 0, u"#L#");
                     fill(q, line, e);
                 }
                 TakeRow(e);
             });
    }
    // The line the side writer holds, into the entry.
    void TakeRow(CDetailEntry& e)
    {
        e.row = m_rowText;
        m_rowText.truncate(0);
    }

    // A query of the block; one that failed has said why, and the report stops after the block.
    // How long the query kept the writer waiting for its first row is noted.
    void Read(const QString& sql, const QVariantList& values, const std::function<void(const CReportRow&)>& row)
    {
        QElapsedTimer clock;
        clock.start();
        bool waiting = true;
        const auto noteWait = [&] {
            waiting = false;
            m_longestWait = std::max(m_longestWait, clock.nsecsElapsed());
        };
        if (!CReportView::RunQuery(sql, values, [&](const CReportRow& q) {
                if (waiting)
                    noteWait();
                row(q);
            }))
            m_readFailed = true;
        if (waiting)
            noteWait();
    }

    // The employees of the next block. While a preview's window waits for the report, nothing
    // may hold it for long, and a query's wait for its first row (the database sorting the
    // block's rows, a driver reading them all first) cannot be broken: the block is bounded by
    // the time its longest query kept the writer waiting, not by its rows alone, halved or
    // doubled (a few sizes only: each is a statement of its own for the database to prepare).
    // An export has no window to keep answering: its blocks stay whole, its queries few.
    int NextBlock(int block) const
    {
        if (m_exporting)
            return block;
        constexpr qint64 kWaitGoal = 8'000'000; // nanoseconds
        constexpr int kLeastBlock = CRepEmployee::kEmployeesPerBlock / 8;
        if (m_longestWait > kWaitGoal)
            return std::max(kLeastBlock, block / 2);
        if (m_longestWait < kWaitGoal / 2)
            return std::min(CRepEmployee::kEmployeesPerBlock, block * 2);
        return block;
    }

    // Reads the block's rows of every section chosen.
    void Load()
    {
        using S = ESection;
        const auto wrap = [](const CReportRow& q, int column) { return WrapNoteText(q.Text(column)); };
        if (Chosen(S::Work)) {
            // Only managers the user may see are named; any other prints as the number alone.
            CReportSql managers;
            managers.And(u"[empid] IN (SELECT [ReportsTo] FROM [Employee]"_s + m_sql.Where() + u')', m_sql.Values());
            managers.Access();
            Read(u"SELECT [empid], [Firstname], [Surname], "_s + ShownColumn(u"[left]"_s) + u" FROM [Employee]"_s
                     + managers.Where() + u" ORDER BY [empid]"_s,
                 managers.Values(), [this](const CReportRow& q) {
                     QString name = q.Text(1) + u' ' + q.Text(2);
                     if (q.Bool(3))
                         name += u" [Left]"_s;
                     m_managers.insert(q.Int(0), name);
                 });
        }
        // A profile that hides the job or the pay history leaves its rows unread: the other
        // sections show none of their values either.
        if ((Chosen(S::Work) || Chosen(S::JobHistory) || Chosen(S::PayHistory)) && !m_hideJob)
            Read(u"SELECT [e-jobs].[empid], [e-jobs].[datefrom], [e-jobs].[dateto], [position], [period], [Shift], "
                 "[HoursPerWeek], [SalaryBand], [changereason], [notes] FROM [e-jobs] INNER JOIN [Employee] ON "
                 "[Employee].[empid] = [e-jobs].[empid]"_s
                     + Block(u"[e-jobs].[empid]"_s).Where() + u" ORDER BY [e-jobs].[empid], [e-jobs].[datefrom]"_s,
                 Block(u"[e-jobs].[empid]"_s).Values(), [this](const CReportRow& q) {
                     m_jobs[q.Int(0)].append(
                         {{q.Text(1), q.Text(2)}, q.Text(3), q.Text(4), q.Text(5), q.Text(7), q.Text(8), q.Text(9), q.Double(6)});
                 });
        if ((Chosen(S::Work) || Chosen(S::JobHistory) || Chosen(S::PayHistory)) && !m_hidePay)
            Read(u"SELECT [e-payhist].[empid], [e-payhist].[datefrom], [e-payhist].[dateto], [pay], [period], [GradeCode], "
                 "[changereason], [notes] FROM [e-payhist] INNER JOIN [Employee] ON [Employee].[empid] = [e-payhist].[empid]"_s
                     + Block(u"[e-payhist].[empid]"_s).Where() + u" ORDER BY [e-payhist].[empid], [e-payhist].[datefrom]"_s,
                 Block(u"[e-payhist].[empid]"_s).Values(), [this](const CReportRow& q) {
                     m_pays[q.Int(0)].append({{q.Text(1), q.Text(2)}, q.Text(4), q.Text(5), q.Text(6), q.Text(7), q.Double(3)});
                 });
        if (Chosen(S::Benefits2))
            LoadRows(S::Benefits2, u"[BenCode], [StartDate], [EndDate], [Number], [AnnualValue], [notes]"_s, u"[e-benefit]"_s,
                     u"[e-benefit].[empid]"_s, u"[StartDate], [BenCode]"_s,
                     [&](const CReportRow& q, CReportLine& line, CDetailEntry& e) {
                         line.Text(q, 1).Date(q, 2).Date(q, 3).Number(q.Int(4)).Right().Cell(
                             Money(q.Double(5), EMoneySign::Without));
                         e.texts = {wrap(q, 6)};
                     });
        if (Chosen(S::Appraisal))
            LoadRows(S::Appraisal, u"[rdate], [closed], [doneby], [nextrdate], [notes], [actionplan]"_s, u"[e-appraisal]"_s,
                     u"[e-appraisal].[empid]"_s, u"[rdate]"_s, [&](const CReportRow& q, CReportLine& line, CDetailEntry& e) {
                         line.Date(q, 1).Cell(YesNo(q.Bool(2))).Text(q, 3).Date(q, 4);
                         e.texts = {wrap(q, 5), wrap(q, 6)};
                     });
        if (Chosen(S::Absence))
            LoadRows(S::Absence, u"[absreason], [datefrom], [dateto], [noofdays], [OpenEnded], [comments]"_s, u"[e-absence]"_s,
                     u"[e-absence].[empid]"_s, u"[datefrom]"_s, [&](const CReportRow& q, CReportLine& line, CDetailEntry& e) {
                         const bool open = q.Bool(5);
                         line.Text(q, 1).Date(q, 2);
                         if (open)
                             line.Empty();
                         else
                             line.Date(q, 3);
                         line.Right().Cell(Fixed2(q.Double(4))).Cell(open ? u"Yes" : u"");
                         e.texts = {wrap(q, 6)};
                     });
        if (Chosen(S::CarHistory))
            LoadRows(S::CarHistory,
                     u"[DateIssued], [Make], [Model], [RegNo], [DateReturned], [Closed], [Details], [ReturnNotes]"_s,
                     u"[e-carhistory]"_s, u"[e-carhistory].[empid]"_s, u"[DateIssued]"_s,
                     [&](const CReportRow& q, CReportLine& line, CDetailEntry& e) {
                         line.Date(q, 1).Text(q, 2).Text(q, 3).Text(q, 4).Date(q, 5).Cell(YesNo(q.Bool(6)));
                         e.texts = {wrap(q, 7), wrap(q, 8)};
                     });
        if (Chosen(S::Disciplinary))
            LoadRows(
                S::Disciplinary,
                u"[ActDate], [ActType], [AppealDate], [closed], [ProblemDesc], [ActionTaken], [AppealNotes], [followupnotes]"_s,
                u"[e-discipline]"_s, u"[e-discipline].[empid]"_s, u"[ActDate]"_s,
                [&](const CReportRow& q, CReportLine& line, CDetailEntry& e) {
                    line.Date(q, 1).Text(q, 2).Date(q, 3).Cell(YesNo(q.Bool(4)));
                    e.texts = {wrap(q, 5), wrap(q, 6), wrap(q, 7), wrap(q, 8)};
                });
        if (Chosen(S::Grievance))
            LoadRows(S::Grievance,
                     u"[grdate], [ToBeActionedBy], [ActionByDate], [closed], [details], [ActionDescription], [followupnotes]"_s,
                     u"[e-griev]"_s, u"[e-griev].[empid]"_s, u"[grdate]"_s,
                     [&](const CReportRow& q, CReportLine& line, CDetailEntry& e) {
                         line.Date(q, 1).Text(q, 2).Date(q, 3).Cell(YesNo(q.Bool(4)));
                         e.texts = {wrap(q, 5), wrap(q, 6), wrap(q, 7)};
                     });
        if (Chosen(S::Notes)) {
            // Whether the profile lets the user read a category: asked once for each category.
            QHash<QString, bool> readable;
            LoadRows(S::Notes, u"[ndate], [NCat], [Details]"_s, u"[e-Notes]"_s, u"[e-Notes].[empid]"_s,
                     u"[ndate], [e-Notes].[NoteID]"_s, [&](const CReportRow& q, CReportLine& line, CDetailEntry& e) {
                         const QString& category = q.Peek(2);
                         auto it = readable.find(category);
                         if (it == readable.end())
                             it = readable.insert(category, Session().MayReadNotesCategory(category));
                         line.Date(q, 1);
                         if (!*it) {
                             e.restricted = true;
                             line.Cell(u"<<RESTRICTED>>");
                             return;
                         }
                         line.Cell(category);
                         e.texts = {wrap(q, 3)};
                     });
        }
        if (Chosen(S::Training))
            LoadRows(
                S::Training,
                u"[DiariedCourse].[CourseCode], [DiariedCourse].[Description], [DiariedCourse].[StartDate], "
                u"[DiariedCourse].[Duration], "
                "[DelegatePlace].[Status], [DiariedCourse].[Provider], [DiariedCourse].[Notes]"_s,
                u"[DelegatePlace] INNER JOIN [DiariedCourse] ON [DiariedCourse].[DiariedCourseID] = [DelegatePlace].[DiariedCourseID]"_s,
                u"[DelegatePlace].[EmployeeID]"_s, u"[DiariedCourse].[StartDate], [DiariedCourse].[DiariedCourseID]"_s,
                [&](const CReportRow& q, CReportLine& line, CDetailEntry& e) {
                    line.Text(q, 1).Text(q, 2).Date(q, 3).Right().Cell(Fixed2(q.Double(4))).Text(q, 5).Text(q, 6);
                    e.texts = {wrap(q, 7)};
                });
        if (Chosen(S::Qualifications))
            LoadRows(S::Qualifications, u"[DatePassed], [QualCode], [SubjectCode], [Grade], [Establishment], [Notes]"_s,
                     u"[e-qualifications]"_s, u"[e-qualifications].[EmpID]"_s, u"[DatePassed], [QualCode], [SubjectCode]"_s,
                     [&](const CReportRow& q, CReportLine& line, CDetailEntry& e) {
                         line.Date(q, 1).Text(q, 2).Text(q, 3).Text(q, 4).Text(q, 5);
                         e.texts = {wrap(q, 6)};
                     });
        if (Chosen(S::Documents))
            LoadRows(S::Documents, u"[Description], [ClassType], [Notes]"_s, u"[EmployeeDocuments]"_s,
                     u"[EmployeeDocuments].[empid]"_s, u"[Description]"_s,
                     [&](const CReportRow& q, CReportLine& line, CDetailEntry& e) {
                         line.Text(q, 1).Text(q, 2);
                         e.texts = {wrap(q, 3)};
                     });
        if (Chosen(S::Holidays)) {
            // The employee's own dates for the profiles whose years are the employee's own,
            // the profile year's dates for the others (empty when that year is gone).
            Read(
                u"SELECT [e-holyear].[empid], [e-holyear].[Profile], [e-holyear].[YearNo], [Entitlement], [PrevYear], "
                "[e-holyear].[StartDate], [e-holyear].[EndDate], [v-holyear].[StartDate], [v-holyear].[EndDate], "
                "[e-holyear].[Notes] FROM [e-holyear] INNER JOIN [Employee] ON [Employee].[empid] = [e-holyear].[empid] "
                "LEFT JOIN [v-holyear] ON [v-holyear].[Profile] = [e-holyear].[Profile] AND [v-holyear].[YearNo] = [e-holyear].[YearNo]"_s
                    + Block(u"[e-holyear].[empid]"_s).Where()
                    + u" ORDER BY [e-holyear].[empid], [e-holyear].[StartDate] DESC, [e-holyear].[Profile], [e-holyear].[YearNo]"_s,
                Block(u"[e-holyear].[empid]"_s).Values(), [&](const CReportRow& q) {
                    const QString profile = q.Text(1);
                    const bool own = IsSpecialHolidayProfile(profile);
                    m_years[q.Int(0)].append({profile, q.Text(2), DateOf(q, own ? 5 : 7), DateOf(q, own ? 6 : 8), q.Double(3),
                                              q.Double(4), wrap(q, 9)});
                });
            Read(u"SELECT [e-hols].[empid], [e-hols].[Profile], [e-hols].[YearNo], [e-hols].[StartDate], [e-hols].[EndDate], "
                 "[Taken], [Nar] FROM [e-hols] INNER JOIN [Employee] ON [Employee].[empid] = [e-hols].[empid]"_s
                     + Block(u"[e-hols].[empid]"_s).Where()
                     + u" ORDER BY [e-hols].[empid], [e-hols].[Profile], [e-hols].[YearNo], [e-hols].[StartDate]"_s,
                 Block(u"[e-hols].[empid]"_s).Values(), [&](const CReportRow& q) {
                     CDetailEntry& e = m_holidays[HolidayKey(q.Int(0), q.Peek(1), q.Text(2))].emplace_back();
                     CReportLine(m_rowWriter, 0, u"#L#").Date(q, 3).Date(q, 4).Right().Cell(Fixed2(q.Double(5)));
                     TakeRow(e);
                     e.texts = {wrap(q, 6)};
                 });
        }
    }

    static QString HolidayKey(qint64 id, const QString& profile, const QString& year)
    {
        return QString::number(id) + u'\x1f' + profile + u'\x1f' + year;
    }

    QString Money(double value, EMoneySign sign) const { return m_exporting ? Fixed2(value) : ReportMoney(value, sign); }

    // ---- pages ---------------------------------------------------------------------------
    void Line(const QString& text, int height) { m_writer.WriteLine(text, height); }
    // A row made beforehand, its line feed included.
    void RowLine(const QString& row, int height)
    {
        m_writer.Write(row);
        m_writer.AddHeight(height);
    }
    bool Full(int height) const { return m_writer.IsPageFull(height, F4); }
    // A continuation page: the title lines of the employee page, then, when given, two
    // blank lines and a caption.
    void Continue(const QString& caption = QString())
    {
        m_writer.NewPage();
        if (!caption.isNull()) {
            m_writer.Write(u"\n\n");
            m_writer.AddHeight(2 * N);
            Line(u"#C#"_s + caption, C);
        }
    }
    // A continuation page followed by two blank lines, and the caption when given.
    void ContinueBlank(const QString& caption = QString())
    {
        m_writer.NewPage();
        m_writer.Write(u"\n\n");
        m_writer.AddHeight(2 * N);
        if (!caption.isNull())
            Line(u"#C#"_s + caption, C);
    }
    void Heading(ESection section)
    {
        // Put together in the line buffer, as the pairs are.
        m_line.truncate(0);
        m_line += u"\n\n#S#";
        m_line += QLatin1StringView(DetailSection(section).title);
        m_line += u'\n';
        Line(m_line, 0);
        m_writer.AddHeight(3 * N + S);
    }

    // ---- one employee ---------------------------------------------------------------------
    void WriteEmployee(const CReportRow& q)
    {
        m_row = &q;
        const qint64 id = q.Int(dcId);
        const QString title = u"#T#Employee: "_s + QString::number(id) + u" - "_s + CleanReportLine(q.Text(dcSurname)) + u", "_s
            + CleanReportLine(q.Text(dcFirstname)) + u'\n';
        m_writer.SetRepeatHeader(m_view.TitleLines() + title, 3 * T);
        if (m_writer.GetY() != 0) {
            m_writer.NewPage();
        } else {
            m_writer.Write(m_view.TitleLines() + m_echo + title);
            m_writer.SetY(3 * T + m_echoHeight);
        }
        using S = ESection;
        if (Chosen(S::Main))
            Main(q);
        if (Chosen(S::Address))
            Address(q);
        if (Chosen(S::NextOfKin))
            NextOfKin(q);
        if (Chosen(S::Medical))
            Medical(q);
        if (Chosen(S::Work))
            Work(q, id);
        if (Chosen(S::Bank))
            Bank(q);
        if (Chosen(S::Benefits))
            Benefits(q);
        // clang-format off
        static const struct {
            ESection section;
            const char* caption;
            bool rowOnly; // the row test keeps room for the row alone, not for a caption
        } kHistory[] = {
            {S::Benefits2,
             "Benefit                                      ,Start Date              ,End Date               ,Number            "
             ",Annual Value             ,",
             false},
            {S::Appraisal, "Review Date    ,Closed         ,Reviewed By    ,Next Review     ,", true},
            {S::Absence,
             "Reason                             ,Date From              ,Date To                ,Days                 ,Open  ,",
             true},
            {S::CarHistory,
             "Date Issued       ,Make                   ,Model                  ,Registration          ,Returned       ,Closed   "
             "        ,",
             true},
            {S::Disciplinary,
             "Action Date          ,Action Type                                ,Appeal Date           ,Closed        ,", true},
            {S::Grievance,
             "Grievance Date          ,To Be Actioned                                            ,Action Date           ,Closed  "
             "      ,",
             false},
        };
        // clang-format on
        for (const auto& h : kHistory)
            if (Chosen(h.section))
                History(h.section, QLatin1StringView(h.caption), m_rows[size_t(h.section)].value(id), h.rowOnly);
        if (Chosen(S::JobHistory))
            History(
                S::JobHistory,
                u"Date From   ,Date To         ,Post                            ,Pay            ,Period          ,Change Reason                                 ,Band                ,"_s,
                JobHistory(id), false);
        if (Chosen(S::PayHistory))
            History(
                S::PayHistory,
                u"Date From   ,Date To         ,Pay            ,Post                            ,Period          ,Change Reason                                 ,Grade               ,"_s,
                PayHistory(id), false);
        if (Chosen(S::Notes))
            History(S::Notes, u"Date             ,Category                                                                ,"_s,
                    m_rows[size_t(S::Notes)].value(id), false);
        if (Chosen(S::Training))
            History(
                S::Training,
                u"Course Code         ,Description                                                 ,Start Date    ,Duration ,Status         ,Provider                ,"_s,
                m_rows[size_t(S::Training)].value(id), false);
        if (Chosen(S::Qualifications))
            History(
                S::Qualifications,
                u"Date Passed ,Qualification                            ,Subject                                  ,Grade        ,Establishment                       ,"_s,
                m_rows[size_t(S::Qualifications)].value(id), false);
        if (Chosen(S::Leaver))
            Leaver(q);
        if (Chosen(S::Holidays))
            Holidays(id);
        if (Chosen(S::Documents))
            History(
                S::Documents,
                u"Description                                                      ,Type                                                    ,"_s,
                m_rows[size_t(S::Documents)].value(id), false);
        // The criteria echo is printed once, on the first employee's page.
        m_echo.clear();
        m_echoHeight = 0;
    }

    // ---- label sections ---------------------------------------------------------------------
    // A value of a label row: a column of the employee's row (copied from the client library's
    // buffer into the line, no string made), the column's stored date as day/month/year, a
    // whole number, or a text.
    struct CValue {
        enum EKind : quint8 { kText, kColumn, kDate, kNumber };
        EKind kind = kText;
        int column = 0;
        qint64 number = 0;
        QStringView text;
        CValue() = default;
        CValue(QStringView value) : text(value) { }
        CValue(const QString& value) : text(value) { }
        CValue(const char16_t* value) : text(value) { }
    };
    static CValue Col(int column)
    {
        CValue v;
        v.kind = CValue::kColumn;
        v.column = column;
        return v;
    }
    static CValue DateCol(int column)
    {
        CValue v;
        v.kind = CValue::kDate;
        v.column = column;
        return v;
    }
    static CValue Number(qint64 number)
    {
        CValue v;
        v.kind = CValue::kNumber;
        v.number = number;
        return v;
    }
    static CValue YesNoValue(bool yes) { return yes ? CValue(u"Yes") : CValue(u"No"); }
    struct CPair {
        QStringView label;
        CValue value;
    };
    void LabelHeading(ESection section, int lookAhead)
    {
        if (Full(3 * N + S + lookAhead * Z))
            Continue();
        Heading(section);
    }
    void PutValue(CReportLine& line, const CValue& value) const
    {
        switch (value.kind) {
        case CValue::kText:
            line.Cell(value.text);
            break;
        case CValue::kColumn:
            line.Text(*m_row, value.column);
            break;
        case CValue::kDate:
            line.Date(*m_row, value.column);
            break;
        case CValue::kNumber:
            line.Part(value.number).EndCell();
            break;
        }
    }
    // A row of two pairs, written cell by cell into the report.
    void Pairs(const CPair& left, const CPair& right, int height = -1)
    {
        CReportLine line(m_writer, height < 0 ? Z : height, u"#Z#");
        line.Cell(left.label);
        PutValue(line, left.value);
        line.Cell(right.label);
        PutValue(line, right.value);
    }
    // A wrapped line of a long text: an empty first cell, then the line left-aligned and not cut.
    void TextLine(QStringView line) { CReportLine(m_writer, N, u"#L#|").NoCut().Cell(line); }
    // A line of text drawn from the left margin: one cell, not cut, so that the text can
    // never be taken for a tag and the export keeps it.
    void PlainLine(QStringView line) { CReportLine(m_writer, N, u"#L#").NoCut().Cell(line); }
    // Two columns of pairs joined row by row, as many rows as the longer.
    template <size_t L, size_t R>
    void Columns(const std::array<CPair, L>& left, qsizetype leftRows, const std::array<CPair, R>& right, qsizetype rightRows)
    {
        static const CPair none;
        for (qsizetype k = 0; k < std::max(leftRows, rightRows); ++k)
            Pairs(k < leftRows ? left[size_t(k)] : none, k < rightRows ? right[size_t(k)] : none);
    }

    void Main(const CReportRow& q)
    {
        LabelHeading(ESection::Main, 10);
        Pairs({u"Employee ID", Number(q.Int(dcId))}, {u"Marital Status", Col(dcStatus)});
        Pairs({}, {u"Dependants", Number(q.Int(dcNochild))});
        Pairs({u"Surname", Col(dcSurname)}, {});
        Pairs({u"Forename", Col(dcFirstname)}, {u"Nationality", Col(dcNationality)});
        Pairs({u"Other names", Col(dcMiddle)}, {u"Ethnic Origin", Col(dcEthnic)});
        Pairs({u"Title", Col(dcTitle)}, {u"Religion", Col(dcReligion)});
        Pairs({u"Known As", Col(dcKnownAs)}, {});
        Pairs({}, {});
        Pairs({u"DOB", DateCol(dcDob)}, {u"Disabled", YesNoValue(q.Bool(dcDisabled))});
        int years = 0, months = 0;
        DateDiffToToday(q.Peek(dcDob), &years, &months, m_today);
        m_scratch.truncate(0);
        AppendNumber(m_scratch, years);
        m_scratch += u" years ";
        AppendNumber(m_scratch, months);
        m_scratch += u" months";
        Pairs({u"Age", m_scratch}, {});
        Pairs({u"NI Number", Col(dcNIno)}, {u"Reg. no. ", Col(dcRegdisno)});
        Pairs({u"Sex", q.Bool(dcSex) ? CValue(u"Male") : CValue(u"Female")}, {});
    }

    void Address(const CReportRow& q)
    {
        std::array<CPair, 8> left;
        qsizetype l = 0;
        for (int c : {dcHomeadd1, dcHomeadd2, dcHomeadd3, dcHomeadd4, dcHomeadd5, dcHomepost})
            if (!q.IsEmpty(c)) {
                left[size_t(l)] = {l == 0 ? QStringView(u"Address") : QStringView(), Col(c)};
                ++l;
            }
        // A blank row between the lines and Home Status; without lines, Home Status is row 2.
        if (l == 0)
            left[size_t(l++)] = {u"Address", {}};
        else
            left[size_t(l++)] = {};
        left[size_t(l++)] = {u"Home Status", Col(dcHometype)};
        std::array<CPair, 8> right{
            {{u"Home Phone", Col(dcHomephone)}, {u"Mobile", Col(dcPortno)}, {u"Home E-Mail", Col(dcHomeemail)}, {}}};
        qsizetype r = 4;
        if (q.Bool(dcDrivlic)) {
            right[size_t(r++)] = {u"Driving Licence", u"Yes"};
            right[size_t(r++)] = {u"Licence Number", Col(dcLicno)};
        } else {
            right[size_t(r++)] = {u"Driving License", u"No"};
        }
        if (q.Bool(dcCarown)) {
            right[size_t(r++)] = {u"Car Owner", u"Yes"};
            right[size_t(r++)] = {u"Reg. no.", Col(dcCarregno)};
        } else {
            right[size_t(r++)] = {u"Car Owner", u"No"};
        }
        LabelHeading(ESection::Address, 10);
        Columns(left, l, right, r);
    }

    void NextOfKin(const CReportRow& q)
    {
        LabelHeading(ESection::NextOfKin, 9);
        Pairs({u"Next of Kin 1 Name", Col(dcNok1name)}, {u"Next of Kin 2 Name", Col(dcNok2name)});
        Pairs({u"Relationship", Col(dcNok1rel)}, {u"Relationship", Col(dcNok2rel)});
        Pairs({u"Address", Col(dcNok1add1)}, {u"Address", Col(dcNok2add1)});
        const auto column = [&q](int first, std::array<CPair, 6>& out) {
            qsizetype n = 0;
            for (int c = first; c < first + 4; ++c)
                if (!q.IsEmpty(c))
                    out[size_t(n++)] = {QStringView(), Col(c)};
            if (!q.IsEmpty(first + 4))
                out[size_t(n++)] = {u"Home Phone", Col(first + 4)};
            if (!q.IsEmpty(first + 5))
                out[size_t(n++)] = {u"Work Phone", Col(first + 5)};
            return n;
        };
        std::array<CPair, 6> left, right;
        const qsizetype l = column(dcNok1add2, left);
        const qsizetype r = column(dcNok2add2, right);
        Columns(left, l, right, r);
    }

    void Medical(const CReportRow& q)
    {
        LabelHeading(ESection::Medical, 9);
        Pairs({u"Doctor's Name", Col(dcDoctor)}, {u"Telephone 1", Col(dcSurgeryTel)});
        Pairs({u"Surgery Address", Col(dcSurgeryAdd1)}, {u"Telephone 2", Col(dcSurgeryTel2)});
        const bool second = !q.IsEmpty(dcEmployee2);
        for (int c : {dcSurgeryAdd2, dcSurgeryAdd3, dcSurgeryPost})
            if ((c == dcSurgeryAdd2 || second) && !q.IsEmpty(c))
                Pairs({QStringView(), Col(c)}, {});
        if (!second || q.IsEmpty(dcMedicalNotes))
            return;
        const QStringList notes = WrapNoteText(q.Text(dcMedicalNotes));
        if (notes.isEmpty())
            return;
        const QString caption = u" ,"_s;
        if (Full(C))
            ContinueBlank();
        Line(u"#C#"_s + caption, C);
        for (const QString& line : notes) {
            if (Full(0))
                ContinueBlank(caption);
            TextLine(line);
        }
    }

    void Work(const CReportRow& q, qint64 id)
    {
        const QString& today = m_todayText;
        // The current job and pay: the latest rows started on or before today.
        const CDetailJob* job = nullptr;
        if (const auto jobs = m_jobs.constFind(id); jobs != m_jobs.constEnd())
            for (const CDetailJob& j : *jobs)
                if (QStringView(j.period.from).left(10) <= QStringView(today))
                    job = &j;
        const CDetailPay* pay = nullptr;
        if (const auto pays = m_pays.constFind(id); pays != m_pays.constEnd())
            for (const CDetailPay& p : *pays)
                if (QStringView(p.period.from).left(10) <= QStringView(today))
                    pay = &p;
        LabelHeading(ESection::Work, 17);
        Pairs({u"Date Commenced", DateCol(dcDateemploy)}, {u"Department", Col(dcDeptCode)});
        Pairs({u"How Recruited", Col(dcHowrecruit)}, {u"Location", Col(dcLocCode)});
        m_scratch.truncate(0);
        m_scratch += u'~';
        AppendNumber(m_scratch, q.Int(dcSecLevel));
        Pairs({u"Recruitment Cost", Money(q.Double(dcRecruitCost), EMoneySign::With)}, {u"Security Level", m_scratch});
        const qint64 manager = q.Int(dcReportsTo);
        m_scratch.truncate(0);
        AppendNumber(m_scratch, manager);
        if (const auto name = m_managers.constFind(manager); name != m_managers.constEnd()) {
            m_scratch += u" - ";
            m_scratch += *name;
        }
        Pairs({u"Employment Type", Col(dcEmploytype)}, {u"Reports To", m_scratch});
        Pairs({u"No of Days Holiday", Fixed2(q.Double(dcHoldays))}, {});
        // A profile that hides the job history hides the post, shift, hours and pay with it, as
        // the employee window's Work page does; one that hides the pay history, the pay.
        const CDetailJob* shownJob = m_hideJob ? nullptr : job;
        Pairs({}, {u"Post", shownJob ? CValue(shownJob->position) : CValue()});
        m_scratch.truncate(0);
        if (shownJob && !m_hidePay) {
            m_scratch += m_hideSalary ? kHiddenSalaryText : Money(pay ? pay->pay : 0.0, EMoneySign::With);
            if (shownJob->periodText.isEmpty()) {
                m_scratch += u"/---";
            } else {
                m_scratch += u'/';
                if (pay)
                    m_scratch += pay->periodText;
            }
        }
        Pairs({u"Internal Extension", Col(dcIntextno)}, {u"Pay/Period", m_scratch});
        Pairs({u"Company E-Mail", Col(dcCoemail)}, {});
        Pairs({}, {u"Shift", job ? CValue(job->shift) : CValue()});
        Pairs({u"Working days:", {}}, {u"Working Hours", Fixed2(job ? job->hours : 0.0)});
        const bool fixedTerm = !q.IsEmpty(dcFixedTermEnd);
        const bool payroll = q.Bool(dcIncludeInPayroll);
        Pairs({u"Sunday", Col(dcWDSunday)}, {});
        Pairs({u"Monday", Col(dcWDMonday)}, {u"On Fixed Term", YesNoValue(fixedTerm)});
        Pairs({u"Tuesday", Col(dcWDTuesday)}, {u"Fixed Term End Date", fixedTerm ? DateCol(dcFixedTermEnd) : CValue()});
        Pairs({u"Wednesday", Col(dcWDWednesday)}, {});
        Pairs({u"Thursday", Col(dcWDThursday)}, {u"Include In Payroll", YesNoValue(payroll)});
        Pairs({u"Friday", Col(dcWDFriday)}, {u"Payroll ID", payroll ? Col(dcPayrollID) : CValue()});
        Pairs({u"Saturday", Col(dcWDSaturday)}, {});
    }

    void Bank(const CReportRow& q)
    {
        std::array<CValue, 5> lines;
        qsizetype n = 0;
        for (int c : {dcBankadd1, dcBankadd2, dcBankadd3, dcBankadd4, dcBankpost})
            if (!q.IsEmpty(c))
                lines[size_t(n++)] = Col(c);
        LabelHeading(ESection::Bank, std::max<int>(3, int(n)));
        Pairs({u"Name", Col(dcBankname)}, {u"Address", lines[0]});
        Pairs({u"Sort Code", Col(dcBanksort)}, {QStringView(), lines[1]});
        Pairs({u"Account Code", Col(dcBankacc)}, {QStringView(), lines[2]});
        Pairs({u"Account Name", Col(dcBankAccountName)}, {QStringView(), lines[3]});
        if (n == 5)
            Pairs({}, {QStringView(), lines[4]});
    }

    void Benefits(const CReportRow& q)
    {
        std::array<CPair, 9> left; // three pension rows, two of health insurance, two more, two blank
        qsizetype l = 0;
        const auto addLeft = [&](const CPair& pair) { left[size_t(l++)] = pair; };
        if (q.Bool(dcPensche)) {
            addLeft({u"Pension Scheme", u"Yes"});
            addLeft({u"Date Eligible For Pension", DateCol(dcPendateelig)});
            addLeft({u"Date Joined Pension", DateCol(dcPendatejoin)});
        } else {
            addLeft({u"Pension Scheme", u"No"});
            addLeft({u"Date Eligible For Pension", DateCol(dcPendateelig)});
        }
        addLeft({});
        if (q.Bool(dcPhi)) {
            addLeft({u"Health Insurance", u"Yes"});
            addLeft({u"PHI Details", Col(dcPhidetails)});
        } else {
            addLeft({u"Health Insurance", u"No"});
        }
        addLeft({});
        addLeft({u"Pay Bonus", YesNoValue(q.Bool(dcPaidbonus))});
        addLeft({u"Profit Related Pay", YesNoValue(q.Bool(dcPrp))});
        std::array<CPair, 7> right; // four company car rows, a blank one, two more
        qsizetype r = 0;
        const auto addRight = [&](const CPair& pair) { right[size_t(r++)] = pair; };
        if (q.Bool(dcCocar)) {
            addRight({u"Company Car", u"Yes"});
            addRight({u"Registration Number", Col(dcCocarreg)});
            addRight({u"Make And Model", Col(dcCocarmake)});
            addRight({u"Personal Petrol", YesNoValue(q.Bool(dcPerspetrol))});
        } else {
            addRight({u"Company Car", u"No"});
        }
        addRight({});
        addRight({u"Commission", Col(dcCommission)});
        addRight({u"Other Benefits", Col(dcOtherbens)});
        LabelHeading(ESection::Benefits, int(std::max(l, r)));
        Columns(left, l, right, r);
    }

    // ---- history sections ---------------------------------------------------------------------
    void History(ESection section, const QString& caption, const QList<CDetailEntry>& rows, bool rowOnly)
    {
        if (rows.isEmpty())
            return;
        if (Full(S + 4 * N + 2 * C))
            Continue();
        Heading(section);
        Line(u"#C#"_s + caption, C);
        for (const CDetailEntry& e : rows) {
            if (e.restricted) {
                if (Full(2 * N))
                    Continue(caption);
                RowLine(e.row, N);
                Line(QString(), N);
                continue;
            }
            if (Full(rowOnly ? N : N + C))
                Continue(caption);
            RowLine(e.row, N);
            for (const QStringList& text : e.texts) {
                for (const QString& line : text) {
                    if (Full(0))
                        Continue(caption);
                    TextLine(line);
                }
                Line(QString(), N);
            }
        }
    }

    template <typename T>
    static const QList<T>& RowsOf(const QHash<qint64, QList<T>>& rows, qint64 id)
    {
        static const QList<T> none;
        const auto it = rows.constFind(id);
        return it == rows.constEnd() ? none : *it;
    }

    // The employee's jobs, oldest first, each with the pay in force for it.
    QList<CDetailEntry> JobHistory(qint64 id)
    {
        QList<CDetailEntry> out;
        const QList<CDetailPay>& pays = RowsOf(m_pays, id);
        for (const CDetailJob& job : RowsOf(m_jobs, id)) {
            QString pay = m_hidePay ? QString() : kHiddenSalaryText;
            if (!m_hideSalary && !m_hidePay) {
                pay = u"0.0"_s;
                for (qsizetype k = pays.size() - 1; k >= 0; --k)
                    if (AppliesTo(pays[k].period, job.period)) {
                        pay = Money(pays[k].pay, EMoneySign::Without);
                        break;
                    }
            }
            CDetailEntry& e = out.emplace_back();
            CReportLine(m_rowWriter, 0, u"#L#")
                .Cell(ReportDateCell(job.period.from))
                .Cell(ReportDateCell(job.period.to))
                .Cell(job.position)
                .Right()
                .Cell(pay)
                .Cell(job.periodText)
                .Cell(job.changeReason)
                .Cell(m_hideSalary ? QStringView(kHiddenSalaryText) : QStringView(job.band));
            TakeRow(e);
            e.texts = {WrapNoteText(job.notes)};
        }
        return out;
    }

    // The employee's pay rows, newest first, each with the post held during it.
    QList<CDetailEntry> PayHistory(qint64 id)
    {
        QList<CDetailEntry> out;
        const QList<CDetailJob>& jobs = RowsOf(m_jobs, id);
        const QList<CDetailPay>& pays = RowsOf(m_pays, id);
        for (qsizetype p = pays.size() - 1; p >= 0; --p) {
            const CDetailPay& pay = pays[p];
            QStringView post = m_hideJob ? QStringView() : u"No Job Record";
            for (qsizetype k = jobs.size() - 1; k >= 0; --k)
                if (AppliesTo(jobs[k].period, pay.period)) {
                    post = jobs[k].position;
                    break;
                }
            CDetailEntry& e = out.emplace_back();
            CReportLine(m_rowWriter, 0, u"#L#")
                .Cell(ReportDateCell(pay.period.from))
                .Cell(ReportDateCell(pay.period.to))
                .Right()
                .Cell(m_hideSalary ? kHiddenSalaryText : Money(pay.pay, EMoneySign::Without))
                .Cell(post)
                .Cell(pay.periodText)
                .Cell(pay.changeReason)
                .Cell(m_hideSalary ? QStringView(kHiddenSalaryText) : QStringView(pay.grade));
            TakeRow(e);
            e.texts = {WrapNoteText(pay.notes)};
        }
        return out;
    }

    void Leaver(const CReportRow& q)
    {
        if (!q.Bool(dcLeft))
            return;
        if (Full(S + 5 * N))
            Continue();
        Heading(ESection::Leaver);
        Pairs({u"Left", u"Yes"}, {u"Reason", Col(dcLeavereas)}, N);
        Pairs({u"Date Left", DateCol(dcDateleft)}, {u"Re-employed", YesNoValue(q.Bool(dcReemploy))}, N);
        const QStringList notes = WrapNoteText(q.Text(dcLeavenotes));
        if (!notes.isEmpty()) {
            const QString caption = u"                 ,"_s;
            if (Full(C)) {
                Continue();
                m_writer.AddHeight(2 * N);
            }
            Line(u"#C#"_s + caption, C);
            for (const QString& line : notes) {
                if (Full(0))
                    ContinueBlank(caption);
                TextLine(line);
            }
        }
        Line(QString(), N);
    }

    void Holidays(qint64 id)
    {
        const QList<CDetailHolYear> years = m_years.value(id);
        if (years.isEmpty())
            return;
        if (Full(S + 6 * N))
            Continue();
        Heading(ESection::Holidays);
        const QString caption = u"Start Date           ,End Date          ,Taken            ,"_s;
        bool first = true;
        for (const CDetailHolYear& year : years) {
            if (!first && Full(3 * N))
                ContinueBlank();
            first = false;
            Pairs({u"Profile:"_s, year.profile}, {u"Year:"_s, year.yearNo}, N);
            Pairs({u"Entitlement:"_s, u"~"_s + Fixed2(year.entitlement)},
                  {u"Carried From Last Year:"_s, u"~"_s + Fixed2(year.carried)}, N);
            Pairs({u"Start Date:"_s, year.start}, {u"End Date:"_s, year.end}, N);
            for (const QString& line : year.notes) {
                if (Full(0))
                    ContinueBlank();
                PlainLine(line);
            }
            const QList<CDetailEntry> holidays = m_holidays.value(HolidayKey(id, year.profile, year.yearNo));
            if (Full(2 * N + C))
                ContinueBlank();
            m_writer.Write(u"\n");
            Line(u"#C#"_s + caption, 0);
            if (holidays.isEmpty()) {
                PlainLine(u"No holidays taken this year."_s);
                Line(QString(), 2 * N + C);
                continue;
            }
            m_writer.AddHeight(N + C);
            for (const CDetailEntry& h : holidays) {
                if (Full(N + C))
                    ContinueBlank(caption);
                RowLine(h.row, N);
                for (const QString& line : h.texts.value(0)) {
                    if (Full(0))
                        ContinueBlank(caption);
                    PlainLine(line);
                }
                Line(QString(), N);
            }
        }
    }

    CRepEmployee& m_view;
    CReportTable& m_table;
    CReportWriter& m_writer;
    const int N, Z, T, S, C, F4;
    const bool m_exporting;
    const bool m_hideSalary;
    const bool m_hideJob; // the job history is hidden: so are the post, shift, hours and pay the Work page shows
    const bool m_hidePay; // the pay history is hidden: so is the pay the other sections show
    std::array<bool, CRepEmployee::kSectionCount> m_chosen{};
    // The employees chosen in the block being written, from its first number to its last.
    CReportSql m_sql;
    qint64 m_first = 0;
    qint64 m_last = 0;
    bool m_readFailed = false;
    // The longest a query of the present block waited for its first row, in nanoseconds.
    qint64 m_longestWait = 0;
    QString m_echo;
    int m_echoHeight = 0;
    QDate m_today;
    QString m_todayText; // m_today as "yyyy-mm-dd"
    std::array<CDetailRows, CRepEmployee::kSectionCount> m_rows;
    QHash<qint64, QString> m_managers;
    QHash<qint64, QList<CDetailJob>> m_jobs;
    QHash<qint64, QList<CDetailPay>> m_pays;
    QHash<qint64, QList<CDetailHolYear>> m_years;
    QHash<QString, QList<CDetailEntry>> m_holidays;
    QString m_line;
    QString m_scratch; // a value put together for one cell
    // A history row is made on this side writer, then kept until its employee is written.
    QString m_rowText;
    int m_rowPages = 1;
    QList<qint64> m_rowPageStarts;
    CReportWriter m_rowWriter{&m_rowText, &m_rowPages, &m_rowPageStarts};
    const CReportRow* m_row = nullptr; // the employee being written
};

} // namespace

// ---- the form ------------------------------------------------------------------------------

CRepEmployee::CRepEmployee(QWidget* parent) : CReportView({IDD, QStringLiteral("Employee Details Report")}, parent)
{
    std::vector<CControlSpec> boxes;
    for (const CDetailSection& s : kDetailSections)
        boxes.emplace_back(s.box, ControlKind::Check, QString::fromLatin1(s.caption));
    AddControls({
        GroupControl(QStringLiteral("Selection Criteria:")),
        {IDC_CURRENT_EMPLOYEE, ControlKind::Radio, QStringLiteral("Current e&mployee:"), ControlOptions{.group = true}},
        {IDC_EMPLOYEE_NAME, ControlKind::Static, QStringLiteral("None")},
        {IDC_BY, ControlKind::Radio, QStringLiteral("&By:")},
        {-1, ControlKind::Static, QStringLiteral("D&epartment:")},
        {IDC_DEPT, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("L&ocation:")},
        {IDC_LOC, ControlKind::ComboList},
        {IDC_LEAVERS, ControlKind::Check, QStringLiteral("I&nclude Leavers")},
        GroupControl(QStringLiteral("Details To Show:")),
        {IDC_SHOW_ALL, ControlKind::Radio, QStringLiteral("Show all deta&ils"), ControlOptions{.group = true}},
        {IDC_SHOW_ONLY, ControlKind::Radio, QStringLiteral("Show onl&y:")},
    });
    AddControls(boxes);
    ArrangeSectionBoxes();
    AddControls({{IDC_SELECT_ALL, ControlKind::Button, QStringLiteral("&Select All")},
                 {IDC_CLEAR_ALL, ControlKind::Button, QStringLiteral("Clear &All")}});
    AddControls(ReportButtons(QStringLiteral("&Print"), QStringLiteral("C&lose"), QStringLiteral("E&xport")));
}

void CRepEmployee::ArrangeSectionBoxes()
{
    // The 21 boxes stand in three columns, in the order the sections are written, where the
    // first of them stood: the form then fits the workspace.
    QWidget* first = GetDlgItem(kDetailSections[0].box);
    auto* grid = first && first->parentWidget() ? qobject_cast<QGridLayout*>(first->parentWidget()->layout()) : nullptr;
    if (!grid)
        return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(first), &row, &column, &rows, &columns);
    auto* panel = new QWidget(first->parentWidget());
    auto* boxes = new QGridLayout(panel);
    boxes->setContentsMargins(0, 0, 0, 0);
    constexpr int kColumns = 3;
    for (int k = 0; k < kSectionCount; ++k) {
        QWidget* box = GetDlgItem(kDetailSections[size_t(k)].box);
        grid->removeWidget(box);
        boxes->addWidget(box, k / kColumns, k % kColumns);
    }
    grid->addWidget(panel, row, 0, 1, 2);
}

int CRepEmployee::SectionBox(ESection section)
{
    return DetailSection(section).box;
}

bool CRepEmployee::IsSectionAllowed(ESection section)
{
    // A profile that shows names only shows no section at all.
    if (Session().PageAccess("Total") == 1)
        return false;
    if (Session().PageAccess(DetailSection(section).page) == 1)
        return false;
    return section != ESection::Training || Session().May("TrainingDetailsReport");
}

void CRepEmployee::InitialiseForm()
{
    m_nCurrentEmployee = ViewParams().GetRecordId();
    const bool current = ShowCurrentEmployee(*this, m_nCurrentEmployee, IDC_EMPLOYEE_NAME, IDC_CURRENT_EMPLOYEE, IDC_BY);
    if (current)
        OnCurrentEmployee();
    else
        OnBy();
    CheckDlgButton(IDC_SHOW_ALL, 1);
    CheckDlgButton(IDC_SHOW_ONLY, 0);
    OnShowAllDetails();
    OnSelectAll();
}

void CRepEmployee::OnCurrentEmployee()
{
    if (!IsChecked(IDC_CURRENT_EMPLOYEE))
        return;
    for (int id : {int(IDC_DEPT), int(IDC_LOC), int(IDC_LEAVERS)})
        EnableItem(id, false);
}

void CRepEmployee::OnBy()
{
    if (!IsChecked(IDC_BY))
        return;
    for (int id : {int(IDC_DEPT), int(IDC_LOC), int(IDC_LEAVERS)})
        EnableItem(id, true);
}

void CRepEmployee::OnShowAllDetails()
{
    for (const CDetailSection& s : kDetailSections)
        EnableItem(s.box, false);
    EnableItem(IDC_SELECT_ALL, false);
    EnableItem(IDC_CLEAR_ALL, false);
}

void CRepEmployee::OnShowOnly()
{
    for (int k = 0; k < kSectionCount; ++k)
        EnableItem(kDetailSections[size_t(k)].box, IsSectionAllowed(ESection(k)));
    EnableItem(IDC_SELECT_ALL, true);
    EnableItem(IDC_CLEAR_ALL, true);
}

void CRepEmployee::OnSelectAll()
{
    for (int k = 0; k < kSectionCount; ++k)
        CheckDlgButton(kDetailSections[size_t(k)].box, IsSectionAllowed(ESection(k)) ? 1 : 0);
}

void CRepEmployee::OnClearAll()
{
    for (const CDetailSection& s : kDetailSections)
        CheckDlgButton(s.box, 0);
}

bool CRepEmployee::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_CURRENT_EMPLOYEE:
            OnCurrentEmployee();
            return true;
        case IDC_BY:
            OnBy();
            return true;
        case IDC_SHOW_ALL:
            OnShowAllDetails();
            return true;
        case IDC_SHOW_ONLY:
            OnShowOnly();
            return true;
        case IDC_SELECT_ALL:
            OnSelectAll();
            return true;
        case IDC_CLEAR_ALL:
            OnClearAll();
            return true;
        default:
            break;
        }
    }
    return CReportView::OnCommand(id, code);
}

// ---- the driver -----------------------------------------------------------------------------

void CRepEmployee::WriteReport(CReportTable& table)
{
    // The sections to write; the rights are asked again here, so a section the profile
    // hides is never written, whatever the boxes show.
    std::array<bool, kSectionCount> chosen{};
    const bool all = !IsChecked(IDC_SHOW_ONLY);
    for (int k = 0; k < kSectionCount; ++k)
        chosen[size_t(k)] = IsSectionAllowed(ESection(k)) && (all || IsChecked(kDetailSections[size_t(k)].box));

    CReportSql sql;
    QString echo;
    int echoHeight = 0;
    if (IsChecked(IDC_CURRENT_EMPLOYEE) && m_nCurrentEmployee != 0) {
        // The open employee alone, leaver or not, when the user may see them.
        sql.And(QStringLiteral("[Employee].[empid] = ?"), {qlonglong(m_nCurrentEmployee)});
        sql.Access();
    } else {
        const bool leavers = IsChecked(IDC_LEAVERS);
        const QString dept = DeptChoice();
        const QString loc = LocChoice();
        echo = u"\n"_s
            + CleanReportLine(
                   ChoiceEcho(QStringLiteral("Department: "), dept, IsCodeChoice(dept) ? DeptDescription(dept) : QString()))
            + u'\n'
            + CleanReportLine(ChoiceEcho(QStringLiteral("Location: "), loc, IsCodeChoice(loc) ? LocDescription(loc) : QString()))
            + u'\n';
        echoHeight = table.Normal() + 2 * table.SectionHeight();
        if (leavers) {
            echo += u"#E#Including Leavers\n"_s;
            echoHeight += table.SectionHeight();
        }
        SelectEmployees(sql, leavers);
    }
    CEmployeeDetailsWriter writer(*this, table);
    writer.Write(chosen, sql, echo, echoHeight);
}

#include "moc_EmployeeReports.cpp"
