#include "HolidayAllocation.h"

#include "framework/DateText.h"
#include "holidays/HolProfileYearSet.h"
#include "platform/db/Database.h"
#include "platform/db/RowReader.h"
#include "platform/db/Transaction.h"
#include "platform/ui/StringTable.h"
#include "reportengine/ReportFormat.h"
#include "updates/UpdateSql.h"
#include "updates/UpdatesLogging.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

struct Employee {
    QString surname;
    QString firstname;
    bool left = false;
    QString dateEmploy;
    QString profile;
    double holDays = 0.0;
};

struct EmpYear {
    QString profile;
    QString yearNo;
    bool open = false;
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

QString NotUpdated(long id, const QString& surname, const QString& firstname, const QString& reason)
{
    return QStringLiteral("#L#~%1|%2|%3|%4|\n").arg(id).arg(CleanReportCell(surname), CleanReportCell(firstname), CleanReportCell(reason));
}

// The employees of one part of the list, their years and holidays, read in four statements,
// each in employee id order, so that an employee's rows are found by a binary search.
struct Slice {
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

Slice ReadSlice(CDatabase& db, const SliceRead& part, qsizetype employees, const CHolidayAllocationRequest& request,
                const QString& accessSql, const QVariantList& accessParams, int* statements)
{
    // Lists as large as the part at once: a list that grows row by row moves its rows again
    // each time it grows.
    Slice slice;
    slice.employees.reserve(std::size_t(employees));
    slice.years.reserve(std::size_t(employees));
    slice.taken.reserve(std::size_t(employees));
    QString sql = QStringLiteral("SELECT [empid], [Surname], [Firstname], [left], [dateemploy], [HolProfile], [holdays] "
                                 "FROM [Employee] WHERE ")
        + part.condition;
    QVariantList values = part.values;
    // The years and holidays of an employee the user may not see are never read either.
    QString visible;
    QVariantList visibleValues;
    if (!accessSql.isEmpty()) {
        sql += QStringLiteral(" AND (") + accessSql + u')';
        values += accessParams;
        visible = QStringLiteral(" AND [empid] IN (SELECT [Employee].[empid] FROM [Employee] WHERE (") + accessSql + QStringLiteral("))");
        visibleValues = accessParams;
    }
    ForEachRead(
        db, sql + QStringLiteral(" ORDER BY [empid]"), values,
        [&](const CRowReader& q) {
            auto& [id, e] = slice.employees.emplace_back();
            id = long(q.Value(0).toLongLong());
            e.surname = q.Value(1).toString();
            e.firstname = q.Value(2).toString();
            e.left = q.Value(3).toBool();
            e.dateEmploy = StoredDate(q.Value(4));
            e.profile = q.Value(5).toString();
            e.holDays = q.Value(6).toDouble();
        },
        statements);

    ForEachRead(
        db,
        QStringLiteral("SELECT [empid], [Profile], [YearNo], [Open], [PrevYear], [StartDate], [EndDate] FROM [e-holyear] WHERE ")
            + part.condition + visible + QStringLiteral(" ORDER BY [empid], [Profile], [StartDate], [YearNo]"),
        part.values + visibleValues,
        [&](const CRowReader& q) {
            auto& [id, y] = slice.years.emplace_back();
            id = long(q.Value(0).toLongLong());
            y.profile = q.Value(1).toString();
            y.yearNo = q.Value(2).toString();
            y.open = q.Value(3).toBool();
            y.prevYear = q.Value(4).toDouble();
            y.start = StoredDate(q.Value(5));
            y.end = StoredDate(q.Value(6));
        },
        statements);

    // Any holiday of the employee that overlaps the range, both ends counted.
    ForEachRead(
        db,
        QStringLiteral("SELECT DISTINCT [empid] FROM [e-hols] WHERE ") + part.condition + visible
            + QStringLiteral(" AND [StartDate] <= ? AND [EndDate] >= ? ORDER BY [empid]"),
        part.values + visibleValues + QVariantList{request.end, request.start},
        [&](const CRowReader& q) { slice.overlapping.push_back(long(q.Value(0).toLongLong())); }, statements);

    ForEachRead(
        db,
        QStringLiteral("SELECT [empid], [Profile], [YearNo], SUM([Taken]) FROM [e-hols] WHERE ") + part.condition + visible
            + QStringLiteral(" GROUP BY [empid], [Profile], [YearNo] ORDER BY [empid], [Profile], [YearNo]"),
        part.values + visibleValues,
        [&](const CRowReader& q) {
            slice.taken.push_back(
                {long(q.Value(0).toLongLong()), q.Value(1).toString(), q.Value(2).toString(), q.Value(3).toDouble()});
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
            auto refuse = [&](const QString& reason) { plan.notUpdated << NotUpdated(id, emp.surname, emp.firstname, reason); };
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
            if (IsSpecialHolidayProfile(profile)) {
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

            double prevYear = 0.0;
            if (!IsSpecialHolidayProfile(profile)) {
                if (const EmpYear* row = FindYear(years, profile, yearNo)) {
                    if (!row->open) {
                        refuse(kAllocationYearClosed);
                        continue;
                    }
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
            const double entitlement = emp.holDays + prevYear;
            plan.updated << QStringLiteral("#L#~%1|%2|%3|%4|%5|~%6|~%7|\n")
                                .arg(id)
                                .arg(CleanReportCell(emp.surname), CleanReportCell(emp.firstname), CleanReportCell(profile), yearNo, Amount(entitlement),
                                     Amount(entitlement - taken));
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
        // closed since. What the plan relies on is checked again here, and any change
        // refuses the whole run in words.
        QSqlQuery yearExists =
            db.Prepare(QStringLiteral("SELECT [Open] FROM [e-holyear] WHERE [empid] = ? AND [Profile] = ? AND [YearNo] = ?"));
        QSqlQuery addYear = db.Prepare(
            QStringLiteral("INSERT INTO [e-holyear] ([empid], [Profile], [YearNo], [Notes], [Entitlement], [Open], [PrevYear]) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const CAllocationYearRow& row : plan.yearRows) {
            const QVariantList key{qlonglong(row.empId), row.profile, row.yearNo};
            db.Exec(yearExists, key);
            const bool exists = yearExists.next();
            yearExists.finish();
            try {
                if (!exists)
                    db.Exec(addYear, key + QVariantList{QString(), row.entitlement, true, 0.0});
            } catch (const CDBException& e) {
                if (!e.IsDuplicateKey())
                    throw;
            }
            if (exists || addYear.numRowsAffected() != 1)
                throw CDBException(HolidaysChangedText(
                    row.empId, QStringLiteral("holiday year %1 of profile %2 has been added.").arg(row.yearNo, row.profile)));
        }
        // The booking's year, still open, is taken for this transaction before its holidays are
        // read, so a run on a server waits here for another booking into the same year to end.
        QSqlQuery holdYear =
            db.Prepare(QStringLiteral("UPDATE [e-holyear] SET [Open] = [Open] WHERE [empid] = ? AND [Profile] = ? AND "
                                      "[YearNo] = ? AND [Open] = ?"));
        QSqlQuery overlaps =
            db.Prepare(QStringLiteral("SELECT [StartDate], [EndDate] FROM [e-hols] WHERE [empid] = ? AND [StartDate] <= ? "
                                      "AND [EndDate] >= ? ORDER BY [StartDate]"));
        QSqlQuery addHoliday = db.Prepare(
            QStringLiteral("INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken], [Nar]) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const CAllocationBooking& booking : plan.bookings) {
            db.Exec(holdYear, {qlonglong(booking.empId), booking.profile, booking.yearNo, true});
            if (holdYear.numRowsAffected() != 1)
                throw CDBException(HolidaysChangedText(booking.empId,
                                                       QStringLiteral("holiday year %1 of profile %2 has been closed or removed.")
                                                           .arg(booking.yearNo, booking.profile)));
            db.Exec(overlaps, {qlonglong(booking.empId), request.end, request.start});
            if (overlaps.next())
                throw CDBException(HolidaysChangedText(
                    booking.empId,
                    QStringLiteral("a holiday from %1 to %2 has been booked.")
                        .arg(DbDateToDisplay(StoredDate(overlaps.value(0))), DbDateToDisplay(StoredDate(overlaps.value(1))))));
            overlaps.finish();
            db.Exec(addHoliday,
                    {qlonglong(booking.empId), booking.profile, booking.yearNo, request.start, request.end, request.days,
                     request.notes});
        }
    } catch (const CDBException& e) {
        qCWarning(lcUpdates).noquote() << "Writing the holiday allocation failed:" << e.m_strError;
        return CResult::From(e);
    }
    return transaction.Commit();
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
