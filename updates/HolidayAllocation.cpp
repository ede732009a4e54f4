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

#include <optional>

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
QString Key(const QString& profile, const QString& yearNo)
{
    return profile.toLower() + QChar(0x1f) + yearNo.toLower();
}

QString Amount(double value)
{
    return QString::asprintf("%0.2f", value);
}

QString NotUpdated(long id, const QString& surname, const QString& firstname, const QString& reason)
{
    return QStringLiteral("#L#~%1|%2|%3|%4|\n").arg(id).arg(CleanReportCell(surname), CleanReportCell(firstname), CleanReportCell(reason));
}

// The employees of one slice, their years and holidays, read in four statements.
struct Slice {
    QHash<long, Employee> employees;
    QHash<long, QList<EmpYear>> years;
    QSet<long> overlapping;
    QHash<long, QHash<QString, double>> taken; // by Key(profile, year)
};

Slice ReadSlice(CDatabase& db, const QList<long>& ids, const CHolidayAllocationRequest& request, const QString& accessSql,
                const QVariantList& accessParams, int* statements)
{
    Slice slice;
    const QString in = Placeholders(int(ids.size()));
    const QVariantList idValues = IdValues(ids);

    QString sql = QStringLiteral("SELECT [empid], [Surname], [Firstname], [left], [dateemploy], [HolProfile], [holdays] "
                                 "FROM [Employee] WHERE [empid] IN (%1)")
                      .arg(in);
    QVariantList values = idValues;
    if (!accessSql.isEmpty()) {
        sql += QStringLiteral(" AND (") + accessSql + u')';
        values += accessParams;
    }
    ForEachRead(
        db, sql, values,
        [&](const CRowReader& q) {
            Employee e;
            e.surname = q.Value(1).toString();
            e.firstname = q.Value(2).toString();
            e.left = q.Value(3).toBool();
            e.dateEmploy = StoredDate(q.Value(4));
            e.profile = q.Value(5).toString();
            e.holDays = q.Value(6).toDouble();
            slice.employees.insert(long(q.Value(0).toLongLong()), e);
        },
        statements);

    ForEachRead(
        db,
        QStringLiteral("SELECT [empid], [Profile], [YearNo], [Open], [PrevYear], [StartDate], [EndDate] FROM [e-holyear] "
                       "WHERE [empid] IN (%1) ORDER BY [empid], [Profile], [StartDate], [YearNo]")
            .arg(in),
        idValues,
        [&](const CRowReader& q) {
            EmpYear y;
            y.profile = q.Value(1).toString();
            y.yearNo = q.Value(2).toString();
            y.open = q.Value(3).toBool();
            y.prevYear = q.Value(4).toDouble();
            y.start = StoredDate(q.Value(5));
            y.end = StoredDate(q.Value(6));
            slice.years[long(q.Value(0).toLongLong())].append(y);
        },
        statements);

    // Any holiday of the employee that overlaps the range, both ends counted.
    ForEachRead(
        db,
        QStringLiteral("SELECT DISTINCT [empid] FROM [e-hols] WHERE [empid] IN (%1) AND [StartDate] <= ? AND [EndDate] >= ?")
            .arg(in),
        idValues + QVariantList{request.end, request.start},
        [&](const CRowReader& q) { slice.overlapping.insert(long(q.Value(0).toLongLong())); }, statements);

    ForEachRead(
        db,
        QStringLiteral("SELECT [empid], [Profile], [YearNo], SUM([Taken]) FROM [e-hols] WHERE [empid] IN (%1) "
                       "GROUP BY [empid], [Profile], [YearNo]")
            .arg(in),
        idValues,
        [&](const CRowReader& q) {
            slice.taken[long(q.Value(0).toLongLong())][Key(q.Value(1).toString(), q.Value(2).toString())] +=
                q.Value(3).toDouble();
        },
        statements);
    return slice;
}

QString HolidaysChangedText(long empId, const QString& what)
{
    return QStringLiteral("The holidays of employee %1 have changed since this run read them: %2 Nothing has been changed.")
        .arg(empId)
        .arg(what);
}

const EmpYear* FindYear(const QList<EmpYear>& years, const QString& profile, const QString& yearNo)
{
    for (const EmpYear& y : years) {
        if (Key(y.profile, y.yearNo) == Key(profile, yearNo))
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
    for (const QList<long>& ids500 : IdSlices(ids)) {
        Slice slice;
        std::optional<QString> refused = profileYearsRefused;
        if (!refused) {
            try {
                slice = ReadSlice(db, ids500, request, accessSql, accessParams, &plan.statements);
            } catch (const CDBException& e) {
                qCWarning(lcUpdates).noquote() << "Reading the employees to allocate failed:" << e.m_strError;
                refused = e.m_strError;
            }
        }
        for (long id : ids500) {
            const auto found = slice.employees.constFind(id);
            const Employee emp = found != slice.employees.constEnd() ? found.value() : Employee();
            auto refuse = [&](const QString& reason) { plan.notUpdated << NotUpdated(id, emp.surname, emp.firstname, reason); };
            // A refused read is a failure to report, never "no row".
            if (refused) {
                refuse(*refused);
                continue;
            }
            if (found != slice.employees.constEnd()) {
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
            const QList<EmpYear> years = slice.years.value(id);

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

            if (slice.overlapping.contains(id)) {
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
            const double taken = slice.taken.value(id).value(Key(profile, yearNo)) + request.days;
            const double entitlement = emp.holDays + prevYear;
            plan.updated << QStringLiteral("#L#~%1|%2|%3|%4|%5|~%6|~%7|\n")
                                .arg(id)
                                .arg(CleanReportCell(emp.surname), CleanReportCell(emp.firstname), CleanReportCell(profile), yearNo, Amount(entitlement),
                                     Amount(entitlement - taken));
        }
        done += int(ids500.size());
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
