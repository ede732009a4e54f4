#include "HolidayAllocation.h"

#include "framework/DateText.h"
#include "framework/OwnerHolds.h"
#include "framework/RecordGuard.h"
#include "holidays/HolProfileYearSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/RowReader.h"
#include "platform/db/Transaction.h"
#include "platform/ui/StringTable.h"
#include "reportengine/ReportFormat.h"
#include "updates/UpdateSql.h"
#include "updates/UpdatesLogging.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The surname and first name stand one after another in a text the employees of a slice
// share (see Slice::names): a run over thousands of employees makes no text of its own
// for each name.
struct Employee {
    qsizetype namesAt = 0;
    int surnameLength = 0;
    int firstnameLength = 0;
    bool left = false;
    QString dateEmploy;
    QString profile;
    double holDays = 0.0;
};

struct EmpYear {
    QString profile;
    QString yearNo;
    bool open = false;
    // The year's own entitlement as stored: a starter's is a part of the annual days.
    double entitlement = 0.0;
    double prevYear = 0.0;
    QString start;
    QString end;
};

struct ProfileYear {
    QString profile;
    QString yearNo;
    QString start;
    QString end;
};

// Profiles and years compare as the database compares text: without regard to case.
bool SameProfileYear(const QString& profile, const QString& yearNo, const QString& otherProfile, const QString& otherYearNo)
{
    return profile.compare(otherProfile, Qt::CaseInsensitive) == 0 && yearNo.compare(otherYearNo, Qt::CaseInsensitive) == 0;
}

QString Amount(double value)
{
    return QString::asprintf("%0.2f", value);
}

// The amounts of one column of the report: most employees show the same figures, so the
// last one's text is kept and reused while the value stays the same (to the bit: -0.0 is
// written "-0.00").
class AllocationAmountText {
public:
    const QString& Of(double value)
    {
        if (!m_known || std::memcmp(&value, &m_value, sizeof value) != 0) {
            m_value = value;
            m_text = Amount(value);
            m_known = true;
        }
        return m_text;
    }

private:
    double m_value = 0.0;
    QString m_text;
    bool m_known = false;
};

// A report line is put together in one text: "#L#~" and the id, then each cell made fit
// for the report and followed by its separator.
QString AllocationLineStart(long id, qsizetype cells)
{
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, id);
    Q_UNUSED(ec);
    QString line;
    line.reserve(4 + (end - digits) + cells + 8);
    line += QLatin1StringView("#L#~");
    line += QLatin1StringView(digits, end - digits);
    line += u'|';
    return line;
}

void AppendAllocationCell(QString& line, QStringView value)
{
    if (NeedsCleaning(value))
        line += CleanReportCell(value);
    else
        line += value;
    line += u'|';
}

QString NotUpdated(long id, QStringView surname, QStringView firstname, const QString& reason)
{
    QString line = AllocationLineStart(id, surname.size() + firstname.size() + reason.size() + 3);
    AppendAllocationCell(line, surname);
    AppendAllocationCell(line, firstname);
    AppendAllocationCell(line, reason);
    line += u'\n';
    return line;
}

// Texts that repeat from row to row (profile codes, year numbers, dates): a cell equal to
// one of the last few of its column shares that one's text instead of taking one of its
// own. The text is the one the generic read gives (`Code`: the value as text; `Date`: as
// StoredDate gives it); only a cell the client library holds as plain ASCII is matched.
class AllocationRepeatedTexts {
public:
    QString Code(const CRowReader& q, int column)
    {
        const char* p = nullptr;
        qsizetype n = 0;
        if (!q.RawText(column, &p, &n) || n == 0 || !IsAscii(p, n))
            return q.Value(column).toString();
        return Shared(QLatin1StringView(p, n));
    }

    QString Date(const CRowReader& q, int column)
    {
        const char* p = nullptr;
        qsizetype n = 0;
        // A plain date, with or without its time: its first ten characters, and the zero
        // date as no date.
        if (!q.RawText(column, &p, &n) || n < 10 || !PlainDate(p) || (n > 10 && static_cast<unsigned char>(p[10]) > 0x7f))
            return StoredDate(q.Value(column));
        if (std::memcmp(p, "1899-12-30", 10) == 0)
            return QString();
        return Shared(QLatin1StringView(p, 10));
    }

    static bool IsAscii(const char* p, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i) {
            if (static_cast<unsigned char>(p[i]) > 0x7f)
                return false;
        }
        return true;
    }

private:
    static bool PlainDate(const char* p)
    {
        for (int i = 0; i < 10; ++i) {
            const bool digit = p[i] >= '0' && p[i] <= '9';
            if ((i == 4 || i == 7) ? p[i] != '-' : !digit)
                return false;
        }
        return true;
    }
    QString Shared(QLatin1StringView text)
    {
        for (const QString& seen : m_recent) {
            if (seen.size() == text.size() && seen == text)
                return seen;
        }
        QString& slot = m_recent[m_next];
        m_next = (m_next + 1) % int(m_recent.size());
        slot = QString(text);
        return slot;
    }

    std::array<QString, 8> m_recent;
    int m_next = 0;
};

// The employees of one part of the list, their years and holidays, read in four statements,
// each in employee id order, so that an employee's rows are found by a binary search.
struct Slice {
    QString names; // the employees' names, one after another
    std::vector<std::pair<long, Employee>> employees;
    std::vector<std::pair<long, EmpYear>> years; // an employee's in profile, start and year order
    std::vector<long> overlapping;
    struct Taken {
        long empId = 0;
        QString profile;
        QString yearNo;
        double days = 0.0;
    };
    std::vector<Taken> taken;
};

// The rows of `rows` (in employee id order) that belong to `id`.
template <typename Row, typename IdOf>
std::pair<const Row*, const Row*> RowsOf(const std::vector<Row>& rows, long id, IdOf idOf)
{
    const auto range = std::equal_range(rows.begin(), rows.end(), id, [&](const auto& a, const auto& b) {
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, long>)
            return a < idOf(b);
        else
            return idOf(a) < b;
    });
    return {rows.data() + (range.first - rows.begin()), rows.data() + (range.second - rows.begin())};
}

// How a part of the list is read: its ids bound in an IN list, or, for a list that covers
// most of a range of ids, every row of the range in one pass, each table read once in id
// order as an index scan reads it. Rows of employees off the list are then not looked at.
struct SliceRead {
    QString condition; // on [empid], with `?` for `values`
    QVariantList values;
};

SliceRead ReadByIds(const QList<long>& ids)
{
    return {QStringLiteral("[empid] IN (%1)").arg(Placeholders(int(ids.size()))), IdValues(ids)};
}

// Appends a name cell to `names` (through `cell`, a buffer kept for the next one); returns
// its length.
int AppendAllocationName(const CRowReader& q, int column, QString& names, QString& cell)
{
    const char* p = nullptr;
    qsizetype n = 0;
    const qsizetype before = names.size();
    if (q.RawText(column, &p, &n) && AllocationRepeatedTexts::IsAscii(p, n)) {
        names += QLatin1StringView(p, n);
    } else {
        q.Text(column, cell);
        names += cell;
    }
    return int(names.size() - before);
}

Slice ReadSlice(CDatabase& db, const SliceRead& part, qsizetype employees, const CHolidayAllocationRequest& request,
                const QString& accessSql, const QVariantList& accessParams, int* statements)
{
    // Lists as large as the part at once: a list that grows row by row moves its rows again
    // each time it grows.
    Slice slice;
    slice.employees.reserve(std::size_t(employees));
    slice.years.reserve(std::size_t(employees));
    slice.taken.reserve(std::size_t(employees));
    slice.names.reserve(employees * 16);
    AllocationRepeatedTexts profiles, yearNos, dates;
    QString sql = QStringLiteral("SELECT [empid], [Surname], [Firstname], [left], [dateemploy], [HolProfile], [holdays] "
                                 "FROM [Employee] WHERE ")
        + part.condition;
    QVariantList values = part.values;
    // The years and holidays of an employee the user may not see are never read either.
    QString visible;
    QVariantList visibleValues;
    QString name;
    if (!accessSql.isEmpty()) {
        sql += QStringLiteral(" AND (") + accessSql + u')';
        values += accessParams;
        visible = QStringLiteral(" AND [empid] IN (SELECT [Employee].[empid] FROM [Employee] WHERE (") + accessSql
            + QStringLiteral("))");
        visibleValues = accessParams;
    }
    ForEachRead(
        db, sql + QStringLiteral(" ORDER BY [empid]"), values,
        [&](const CRowReader& q) {
            auto& [id, e] = slice.employees.emplace_back();
            id = long(q.Int64(0));
            e.namesAt = slice.names.size();
            e.surnameLength = AppendAllocationName(q, 1, slice.names, name);
            e.firstnameLength = AppendAllocationName(q, 2, slice.names, name);
            e.left = q.Int64(3) != 0;
            e.dateEmploy = dates.Date(q, 4);
            e.profile = profiles.Code(q, 5);
            e.holDays = q.Double(6);
        },
        statements);

    ForEachRead(
        db,
        QStringLiteral("SELECT [empid], [Profile], [YearNo], [Open], [PrevYear], [StartDate], [EndDate], [Entitlement] FROM "
                       "[e-holyear] WHERE ")
            + part.condition + visible + QStringLiteral(" ORDER BY [empid], [Profile], [StartDate], [YearNo]"),
        part.values + visibleValues,
        [&](const CRowReader& q) {
            auto& [id, y] = slice.years.emplace_back();
            id = long(q.Int64(0));
            y.profile = profiles.Code(q, 1);
            y.yearNo = yearNos.Code(q, 2);
            y.open = q.Int64(3) != 0;
            y.prevYear = q.Double(4);
            y.start = dates.Date(q, 5);
            y.end = dates.Date(q, 6);
            y.entitlement = q.Double(7);
        },
        statements);

    // Any holiday of the employee that overlaps the range, both ends counted.
    ForEachRead(
        db,
        QStringLiteral("SELECT DISTINCT [empid] FROM [e-hols] WHERE ") + part.condition + visible
            + QStringLiteral(" AND [StartDate] <= ? AND [EndDate] >= ? ORDER BY [empid]"),
        part.values + visibleValues + QVariantList{request.end, request.start},
        [&](const CRowReader& q) { slice.overlapping.push_back(long(q.Int64(0))); }, statements);

    ForEachRead(
        db,
        QStringLiteral("SELECT [empid], [Profile], [YearNo], SUM([Taken]) FROM [e-hols] WHERE ") + part.condition + visible
            + QStringLiteral(" GROUP BY [empid], [Profile], [YearNo] ORDER BY [empid], [Profile], [YearNo]"),
        part.values + visibleValues,
        [&](const CRowReader& q) {
            slice.taken.push_back({long(q.Int64(0)), profiles.Code(q, 1), yearNos.Code(q, 2), q.Double(3)});
        },
        statements);
    return slice;
}

// The parts the list is read in: the whole list in one pass when its ids cover at least a
// quarter of the range they span (a run over every employee, or most of a department),
// else slices of kIdSliceSize ids, so that a short or scattered list reads only its own rows.
std::vector<std::pair<QList<long>, SliceRead>> ReadParts(const QList<long>& ids)
{
    std::vector<std::pair<QList<long>, SliceRead>> parts;
    if (ids.size() > kIdSliceSize) {
        const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
        if (double(*high) - double(*low) + 1.0 <= 4.0 * double(ids.size())) {
            parts.emplace_back(ids, SliceRead{QStringLiteral("[empid] BETWEEN ? AND ?"), {qlonglong(*low), qlonglong(*high)}});
            return parts;
        }
    }
    for (const QList<long>& slice : IdSlices(ids))
        parts.emplace_back(slice, ReadByIds(slice));
    return parts;
}

QString HolidaysChangedText(long empId, const QString& what)
{
    return QStringLiteral("The holidays of employee %1 have changed since this run read them: %2 Nothing has been changed.")
        .arg(empId)
        .arg(what);
}

// An employee's year rows, in the order they were read.
struct YearRange {
    const std::pair<long, EmpYear>* first = nullptr;
    const std::pair<long, EmpYear>* last = nullptr;
    struct Iterator {
        const std::pair<long, EmpYear>* at;
        const EmpYear& operator*() const { return at->second; }
        Iterator& operator++()
        {
            ++at;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at != other.at; }
    };
    Iterator begin() const { return {first}; }
    Iterator end() const { return {last}; }
};

const EmpYear* FindYear(const YearRange& years, const QString& profile, const QString& yearNo)
{
    for (const EmpYear& y : years) {
        if (SameProfileYear(y.profile, y.yearNo, profile, yearNo))
            return &y;
    }
    return nullptr;
}

// The plan's rows in plan order, in batches of up to kIdSliceSize rows of one profile and
// year each: what a real run checks again is checked for a whole batch with one statement.
template <typename Row>
std::vector<std::vector<const Row*>> AllocationBatches(const std::vector<Row>& rows)
{
    std::vector<std::vector<const Row*>> batches;
    QHash<std::pair<QString, QString>, std::size_t> filling; // profile and year: the batch being filled
    for (const Row& row : rows) {
        auto at = filling.find({row.profile, row.yearNo});
        if (at == filling.end() || batches[*at].size() >= std::size_t(kIdSliceSize)) {
            batches.emplace_back();
            at = filling.insert({row.profile, row.yearNo}, batches.size() - 1);
        }
        batches[*at].push_back(&row);
    }
    return batches;
}

// A statement over a batch of employees: `head`, its own values, the batch's ids in an IN
// list and `tail`. Prepared once for each length of batch met (most batches are full).
class AllocationBatchStatements {
public:
    AllocationBatchStatements(CDatabase& db, QString head, QString tail = QStringLiteral(")"))
        : m_db(db), m_head(std::move(head)), m_tail(std::move(tail))
    {
    }

    template <typename Row>
    QSqlQuery& Exec(const std::vector<const Row*>& batch, const QVariantList& values)
    {
        std::unique_ptr<QSqlQuery>& query = m_prepared[batch.size()];
        if (!query)
            query = std::make_unique<QSqlQuery>(m_db.Prepare(m_head + Placeholders(int(batch.size())) + m_tail));
        QVariantList all = values;
        all.reserve(values.size() + qsizetype(batch.size()));
        for (const Row* row : batch)
            all << qlonglong(row->empId);
        m_db.Exec(*query, all);
        return *query;
    }

    // The ids of the rows found.
    template <typename Row>
    QSet<long> Ids(const std::vector<const Row*>& batch, const QVariantList& values)
    {
        QSqlQuery& query = Exec(batch, values);
        QSet<long> ids;
        while (query.next())
            ids.insert(long(query.value(0).toLongLong()));
        query.finish();
        return ids;
    }

    // The rows changed.
    template <typename Row>
    qsizetype Run(const std::vector<const Row*>& batch, const QVariantList& values)
    {
        return Exec(batch, values).numRowsAffected();
    }

private:
    CDatabase& m_db;
    QString m_head;
    QString m_tail;
    std::map<std::size_t, std::unique_ptr<QSqlQuery>> m_prepared;
};

} // namespace

int CountWeekdays(const QDate& start, const QDate& end)
{
    if (!start.isValid() || !end.isValid() || end < start)
        return 0;
    int count = 0;
    for (QDate d = start; d <= end; d = d.addDays(1)) {
        if (d.dayOfWeek() < 6)
            ++count;
    }
    return count;
}

CHolidayAllocationPlan PlanHolidayAllocation(CDatabase& db, const CHolidayAllocationRequest& request, const QList<long>& ids,
                                             const QString& accessSql, const QVariantList& accessParams,
                                             const std::function<void(int done)>& progress)
{
    CHolidayAllocationPlan plan;
    const QString& start = request.start;
    const QString& end = request.end;

    // Every profile's years, once: the table holds a few rows for each profile.
    std::vector<ProfileYear> profileYears;
    std::optional<QString> profileYearsRefused;
    try {
        ForEachRead(
            db,
            QStringLiteral("SELECT [Profile], [YearNo], [StartDate], [EndDate] FROM [v-holyear] "
                           "ORDER BY [Profile], [StartDate], [YearNo]"),
            {},
            [&](const CRowReader& q) {
                profileYears.push_back(
                    {q.Value(0).toString(), q.Value(1).toString(), StoredDate(q.Value(2)), StoredDate(q.Value(3))});
            },
            &plan.statements);
    } catch (const CDBException& e) {
        qCWarning(lcUpdates).noquote() << "Reading the holiday years failed:" << e.m_strError;
        profileYearsRefused = e.m_strError;
    }

    int done = 0;
    const Employee nobody;
    // Whether a profile is one of the employee's own years, found once for each profile met.
    QString profileLooked;
    bool profileSpecial = IsSpecialHolidayProfile(profileLooked);
    const auto isSpecial = [&](const QString& profile) {
        if (profile != profileLooked) {
            profileSpecial = IsSpecialHolidayProfile(profile);
            profileLooked = profile;
        }
        return profileSpecial;
    };
    AllocationAmountText entitlementText, remainingText;
    plan.bookings.reserve(std::size_t(ids.size()));
    plan.updated.reserve(ids.size());
    for (const auto& [partIds, read] : ReadParts(ids)) {
        Slice slice;
        std::optional<QString> refused = profileYearsRefused;
        if (!refused) {
            try {
                slice = ReadSlice(db, read, partIds.size(), request, accessSql, accessParams, &plan.statements);
            } catch (const CDBException& e) {
                qCWarning(lcUpdates).noquote() << "Reading the employees to allocate failed:" << e.m_strError;
                refused = e.m_strError;
            }
        }
        const auto idOf = [](const auto& row) { return row.first; };
        int sinceProgress = 0;
        for (long id : partIds) {
            if (++sinceProgress > kIdSliceSize) {
                done += kIdSliceSize;
                sinceProgress = 1;
                if (progress)
                    progress(done);
            }
            const auto [empFirst, empLast] = RowsOf(slice.employees, id, idOf);
            const bool found = empFirst != empLast;
            const Employee& emp = found ? empFirst->second : nobody;
            const QStringView surname = QStringView(slice.names).sliced(emp.namesAt, emp.surnameLength);
            const QStringView firstname = QStringView(slice.names).sliced(emp.namesAt + emp.surnameLength, emp.firstnameLength);
            auto refuse = [&](const QString& reason) { plan.notUpdated << NotUpdated(id, surname, firstname, reason); };
            // A refused read is a failure to report, never "no row".
            if (refused) {
                refuse(*refused);
                continue;
            }
            if (found) {
                if (emp.left) {
                    refuse(kAllocationLeaver);
                    continue;
                }
                if (!emp.dateEmploy.isEmpty() && start <= emp.dateEmploy) {
                    refuse(kAllocationBeforeStart);
                    continue;
                }
            }
            const QString& profile = emp.profile;
            const auto [yearFirst, yearLast] = RowsOf(slice.years, id, idOf);
            const YearRange years{yearFirst, yearLast};

            // The year that holds the whole holiday.
            QString yearNo;
            QString yearStart;
            const bool special = isSpecial(profile);
            if (special) {
                const EmpYear* own = nullptr;
                for (const EmpYear& y : years) {
                    if (y.profile.compare(profile, Qt::CaseInsensitive) == 0 && !y.start.isEmpty() && !y.end.isEmpty()
                        && y.start <= start && y.end >= end) {
                        own = &y;
                        break;
                    }
                }
                if (!own) {
                    refuse(kAllocationNoYear);
                    continue;
                }
                if (!own->open) {
                    refuse(kAllocationYearClosed);
                    continue;
                }
                yearNo = own->yearNo;
            } else {
                const ProfileYear* year = nullptr;
                for (const ProfileYear& y : profileYears) {
                    if (!profile.isEmpty() && y.profile.compare(profile, Qt::CaseInsensitive) == 0 && !y.start.isEmpty()
                        && !y.end.isEmpty() && y.start <= start && y.end >= end) {
                        year = &y;
                        break;
                    }
                }
                if (!year) {
                    refuse(kAllocationNoYear);
                    continue;
                }
                yearNo = year->yearNo;
                yearStart = year->start;
            }

            if (std::binary_search(slice.overlapping.begin(), slice.overlapping.end(), id)) {
                refuse(kAllocationOverlap);
                continue;
            }

            // A year row that is added gets the annual days; one that is stored has its own.
            double yearEntitlement = emp.holDays;
            double prevYear = 0.0;
            if (!special) {
                if (const EmpYear* row = FindYear(years, profile, yearNo)) {
                    if (!row->open) {
                        refuse(kAllocationYearClosed);
                        continue;
                    }
                    yearEntitlement = row->entitlement;
                    prevYear = row->prevYear;
                } else {
                    // A row for a later year of the profile means the years are out of step.
                    bool later = false;
                    for (const ProfileYear& y : profileYears) {
                        if (y.profile.compare(profile, Qt::CaseInsensitive) == 0 && !yearStart.isEmpty() && y.start > yearStart
                            && FindYear(years, y.profile, y.yearNo)) {
                            later = true;
                            break;
                        }
                    }
                    if (later) {
                        refuse(kAllocationNoYear);
                        continue;
                    }
                    plan.yearRows.push_back({id, profile, yearNo, emp.holDays});
                }
            } else if (const EmpYear* row = FindYear(years, profile, yearNo)) {
                yearEntitlement = row->entitlement;
                prevYear = row->prevYear;
            }

            plan.bookings.push_back({id, profile, yearNo});
            double takenBefore = 0.0;
            const auto [takenFirst, takenLast] = RowsOf(slice.taken, id, [](const Slice::Taken& t) { return t.empId; });
            for (const Slice::Taken* t = takenFirst; t != takenLast; ++t) {
                if (SameProfileYear(t->profile, t->yearNo, profile, yearNo))
                    takenBefore += t->days;
            }
            const double taken = takenBefore + request.days;
            const double entitlement = yearEntitlement + prevYear;
            const QString& entitlementCell = entitlementText.Of(entitlement);
            const QString& remainingCell = remainingText.Of(entitlement - taken);
            QString line = AllocationLineStart(id,
                                               surname.size() + firstname.size() + profile.size() + yearNo.size()
                                                   + entitlementCell.size() + remainingCell.size() + 9);
            AppendAllocationCell(line, surname);
            AppendAllocationCell(line, firstname);
            AppendAllocationCell(line, profile);
            // The year number goes in as it is.
            line += yearNo;
            line += QLatin1StringView("|~");
            line += entitlementCell;
            line += QLatin1StringView("|~");
            line += remainingCell;
            line += QLatin1StringView("|\n");
            plan.updated << line;
        }
        done += sinceProgress;
        if (progress)
            progress(done);
    }
    return plan;
}

CResult ApplyHolidayAllocation(CDatabase& db, const CHolidayAllocationRequest& request, const CHolidayAllocationPlan& plan)
{
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    try {
        // The plan was read before the transaction began: another run may have booked or
        // closed since. What the plan relies on is checked again here, a batch of employees
        // of one profile and year with each statement, and any change refuses the whole run in
        // words, naming the first employee of the batch found changed.
        AllocationBatchStatements yearsFound(
            db, QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [Profile] = ? AND [YearNo] = ? AND [empid] IN ("));
        QSqlQuery addYear = db.Prepare(
            QStringLiteral("INSERT INTO [e-holyear] ([empid], [Profile], [YearNo], [Notes], [Entitlement], [Open], [PrevYear]) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        const auto yearAdded = [](const CAllocationYearRow& row) {
            return CDBException(HolidaysChangedText(
                row.empId, QStringLiteral("holiday year %1 of profile %2 has been added.").arg(row.yearNo, row.profile)));
        };
        // Every employee booked is held before any of his years or holidays, in the order of
        // their ids whatever the list's, as his delete and every save of his rows hold him
        // first: the run and such a writer, or another run over the same employees (a close of
        // their year), never each hold what the other waits for. A year or holiday is not
        // written for an employee another user deleted meanwhile (a server's delete waits for
        // this run to end, or went first and the run is refused). Every employee given a year
        // is booked too.
        QList<qlonglong> employees;
        employees.reserve(qsizetype(plan.bookings.size()));
        for (const CAllocationBooking& booking : plan.bookings)
            employees << booking.empId;
        const QSet<qlonglong> stored =
            HoldOwnersInKeyOrder(db, QStringLiteral("[Employee]"), QStringLiteral("[empid]"), employees);
        for (const CAllocationBooking& booking : plan.bookings)
            if (!stored.contains(booking.empId))
                throw CDBException(HolidaysChangedText(booking.empId, kEmployeeGoneMessage));
        for (const std::vector<const CAllocationYearRow*>& batch : AllocationBatches(plan.yearRows)) {
            const QSet<long> existing = yearsFound.Ids(batch, {batch.front()->profile, batch.front()->yearNo});
            QSet<long> adding;
            for (const CAllocationYearRow* row : batch) {
                if (existing.contains(row->empId) || adding.contains(row->empId))
                    throw yearAdded(*row);
                adding.insert(row->empId);
            }
            for (const CAllocationYearRow* row : batch) {
                try {
                    db.Exec(addYear, {qlonglong(row->empId), row->profile, row->yearNo, QString(), row->entitlement, true, 0.0});
                } catch (const CDBException& e) {
                    if (!e.IsDuplicateKey())
                        throw;
                    throw yearAdded(*row);
                }
                if (addYear.numRowsAffected() != 1)
                    throw yearAdded(*row);
            }
        }
        // The bookings' years, still open, are taken for this transaction before their holidays
        // are read, so a run on a server waits here for another booking into the same years to end.
        AllocationBatchStatements holdYears(
            db,
            QStringLiteral("UPDATE [e-holyear] SET [Open] = [Open] WHERE [Profile] = ? AND [YearNo] = ? AND [Open] = ? AND "
                           "[empid] IN ("));
        AllocationBatchStatements yearsOpen(
            db,
            QStringLiteral("SELECT [empid] FROM [e-holyear] WHERE [Profile] = ? AND [YearNo] = ? AND [Open] = ? AND "
                           "[empid] IN ("));
        AllocationBatchStatements overlaps(
            db,
            QStringLiteral("SELECT [empid], [StartDate], [EndDate] FROM [e-hols] WHERE [StartDate] <= ? AND [EndDate] >= ? "
                           "AND [empid] IN ("),
            QStringLiteral(") ORDER BY [empid], [StartDate]"));
        QSqlQuery addHoliday = db.Prepare(
            QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken], [Nar]) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        QSet<long> booked; // by this run, in an earlier batch or earlier in this one
        for (const std::vector<const CAllocationBooking*>& batch : AllocationBatches(plan.bookings)) {
            const CAllocationBooking& first = *batch.front();
            QSet<long> employees;
            for (const CAllocationBooking* booking : batch)
                employees.insert(booking->empId);
            const QVariantList year{first.profile, first.yearNo, true};
            // Each year row is one row (its key is the employee, profile and year): as many
            // rows held as employees means every year is still there and open.
            QSet<long> open = employees;
            if (holdYears.Run(batch, year) != employees.size())
                open = yearsOpen.Ids(batch, year);
            QHash<long, std::pair<QString, QString>> overlapping; // each employee's first holiday in the range
            QSqlQuery& found = overlaps.Exec(batch, {request.end, request.start});
            while (found.next()) {
                const long id = long(found.value(0).toLongLong());
                if (!overlapping.contains(id))
                    overlapping.insert(id, {StoredDate(found.value(1)), StoredDate(found.value(2))});
            }
            found.finish();
            for (const CAllocationBooking* booking : batch) {
                const long id = booking->empId;
                if (!open.contains(id))
                    throw CDBException(HolidaysChangedText(id,
                                                           QStringLiteral("holiday year %1 of profile %2 has been closed or "
                                                                          "removed.")
                                                               .arg(booking->yearNo, booking->profile)));
                // An employee twice on the list overlaps the holiday booked for the first time.
                const auto held = overlapping.constFind(id);
                if (held != overlapping.cend() || booked.contains(id)) {
                    const std::pair<QString, QString> dates =
                        held != overlapping.cend() ? *held : std::pair{request.start, request.end};
                    throw CDBException(
                        HolidaysChangedText(id,
                                            QStringLiteral("a holiday from %1 to %2 has been booked.")
                                                .arg(DbDateToDisplay(dates.first), DbDateToDisplay(dates.second))));
                }
                booked.insert(id);
            }
            for (const CAllocationBooking* booking : batch)
                db.Exec(addHoliday,
                        {qlonglong(booking->empId), booking->profile, booking->yearNo, request.start, request.end, request.days,
                         request.notes});
        }
        // The profiles' years the rows were written into, each held once and last (shared lists
        // after the employees' rows), in ascending order: a delete of one waits for the run and
        // then finds its rows, or went first and the run is refused, nothing left in a year that
        // is gone. Each names the first employee booked into it.
        std::map<std::pair<QString, QString>, long> namedYears;
        for (const CAllocationBooking& booking : plan.bookings)
            namedYears.try_emplace({booking.profile, booking.yearNo}, booking.empId);
        for (const auto& [year, empId] : namedYears)
            if (!HoldProfileYear(db, year.first, year.second).isEmpty())
                throw CDBException(HolidaysChangedText(
                    empId,
                    QStringLiteral("holiday year %1 of profile %2 has been closed or removed.").arg(year.second, year.first)));
    } catch (const CDBException& e) {
        qCWarning(lcUpdates).noquote() << "Writing the holiday allocation failed:" << e.m_strError;
        // Another user's write held what the run needed past the wait: said in words.
        return e.IsLocked() ? CResult::Failure(kAllocationBusy, e.GetKind()) : CResult::From(e);
    }
    const CResult committed = transaction.Commit();
    return committed.IsLocked() ? CResult::Failure(kAllocationBusy, committed.GetKind()) : committed;
}

bool RangeSpansHolidayYears(CDatabase& db, const QString& start, const QString& end)
{
    const QVariantList range{start, end, start, end};
    const int profileYears = db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [v-holyear] WHERE ([StartDate] > ? AND "
                                                           "[StartDate] <= ?) OR ([EndDate] >= ? AND [EndDate] < ?)"),
                                            range)
                                 .toInt();
    if (profileYears > 0)
        return true;
    RegisterHolidayProfileStrings();
    const QVariantList special{LoadString(IDS_HOLPROFILE_START_DATE), LoadString(IDS_HOLPROFILE_ANY_DATE),
                               LoadString(IDS_HOLPROFILE_BIRTHDAY)};
    return db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [e-holyear] WHERE [Profile] IN (?, ?, ?) AND "
                                         "(([StartDate] > ? AND [StartDate] <= ?) OR ([EndDate] >= ? AND [EndDate] < ?))"),
                          special + range)
               .toInt()
        != 0;
}
