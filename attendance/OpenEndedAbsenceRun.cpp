/*
 * Walks the open-ended absences on one connection, notes the upcoming holidays and courses of
 * their employees and, when asked, extends the absences to today. It works in three stages:
 * queries and progress reports first, then the updates in one transaction, and last the date of
 * the update. What to write is gathered in memory during the first stage, so no transaction is
 * open while a progress call waits. Database errors end up in the result's error text, and a
 * failure before the last stage leaves the recorded date untouched.
 */
#include "OpenEndedAbsenceRun.h"

#include "employee/EmpPageRules.h"
#include "employee/WorkingDays.h"
#include "lookups/SystemParameters.h"
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

namespace {

QDate Day(const QString& text)
{
    return DbDate::DayOf(text);
}

// The first start date a prepared range search gives for an employee; empty for none.
QString FirstStart(CDatabase& db, QSqlQuery& query, long empId, const QDate& today, int warningDays)
{
    const QString from = DbDate::OfDay(today);
    const QString to = DbDate::OfDay(today.addDays(warningDays));
    // The values bind as start >= from, start <= to, start <= from, end >= from. With today 10
    // March and 14 warning days, to is 24 March: a holiday starting on 20 March meets the first
    // pair, one from 8 to 12 March the second.
    db.Exec(query, {qlonglong(empId), from, to, from, from});
    const QString start = query.next() ? query.value(0).toString().left(10) : QString();
    query.finish();
    return start;
}

} // namespace

bool AbsenceUpdateMayRun(bool updateAbsences, const QString& absencesUpdated, const QDate& today)
{
    if (!updateAbsences)
        return true;
    const QString stored = absencesUpdated.trimmed();
    if (stored.isEmpty())
        return true;
    const QDate last = Day(stored);
    return last.isValid() && last < today;
}

CAbsenceUpdateResult RunOpenEndedAbsenceUpdate(CDatabase& db, const CAbsenceUpdateInput& input,
                                               const AbsenceUpdateProgress& progress)
{
    CAbsenceUpdateResult result;
    auto report = [&progress](qintptr wParam, qintptr lParam) {
        if (progress)
            progress(wParam, lParam);
    };
    const QString todayText = DbDate::OfDay(input.today);
    try {
        result.count =
            db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [e-absence] WHERE [e-absence].[OpenEnded] = TRUE")).toInt();
        if (result.count > 0) {
            // Reading and reporting happen outside any transaction: each report waits for the
            // main window, and a lock held meanwhile would make every save wait with it.
            QSqlQuery holidays = db.Prepare(QStringLiteral(
                "SELECT [e-hols].[StartDate] FROM [e-hols] WHERE [e-hols].[empid] = ? AND (([e-hols].[StartDate] >= ? "
                "AND [e-hols].[StartDate] <= ?) OR ([e-hols].[StartDate] <= ? AND [e-hols].[EndDate] >= ?)) "
                "ORDER BY [e-hols].[StartDate] ASC"));
            // Until the course tables exist there are no bookings to clash.
            const bool courses =
                db.TableExists(QStringLiteral("[DiariedCourse]")) && db.TableExists(QStringLiteral("[DelegatePlace]"));
            // Stays unprepared when one of the tables is absent, so each use must be guarded by
            // courses.
            QSqlQuery training;
            if (courses)
                training = db.Prepare(QStringLiteral("SELECT [DiariedCourse].[StartDate] FROM [DelegatePlace], [DiariedCourse] "
                                                     "WHERE [DelegatePlace].[DiariedCourseID] = "
                                                     "[DiariedCourse].[DiariedCourseID] AND [DelegatePlace].[EmployeeID] = ? AND "
                                                     "(([DiariedCourse].[StartDate] >= ? "
                                                     "AND [DiariedCourse].[StartDate] <= ?) OR ([DiariedCourse].[StartDate] <= ? "
                                                     "AND [DiariedCourse].[EndDate] >= ?)) "
                                                     "ORDER BY [DiariedCourse].[StartDate] ASC"));
            QSqlQuery week = db.Prepare(QStringLiteral("SELECT [WDSunday], [WDMonday], [WDTuesday], [WDWednesday], [WDThursday], "
                                                       "[WDFriday], [WDSaturday] FROM [Employee] "
                                                       "WHERE [Employee].[empid] = ?"));

            struct Row {
                long empId;
                QString dateFrom;
            };
            QList<Row> rows;
            QSqlQuery absences =
                db.Prepare(QStringLiteral("SELECT [e-absence].[empid], [e-absence].[datefrom] FROM [e-absence] WHERE "
                                          "[e-absence].[OpenEnded] = TRUE ORDER BY [e-absence].[empid], [e-absence].[datefrom]"));
            db.Exec(absences);
            // The rows are copied and the query finished before the loop runs further queries on
            // the same connection. The start date is cut to its first ten characters and later
            // serves as part of the key of the update.
            while (absences.next())
                rows.append(Row{static_cast<long>(absences.value(0).toLongLong()), absences.value(1).toString().left(10)});
            absences.finish();

            struct Extension {
                Row row;
                double days;
            };
            QList<Extension> extensions;
            report(-1, result.count);
            // An employee with two open-ended absences is searched twice and can add the same
            // conflict entry twice. Employee 123 with a holiday from 20 March 2024 gives
            // H123,2024-03-20.
            for (const Row& row : rows) {
                const QString holiday = FirstStart(db, holidays, row.empId, input.today, input.holidayWarningDays);
                if (!holiday.isEmpty())
                    result.conflicts.append(QStringLiteral("H%1,%2").arg(row.empId).arg(holiday));
                if (courses) {
                    const QString course = FirstStart(db, training, row.empId, input.today, input.courseWarningDays);
                    if (!course.isEmpty())
                        result.conflicts.append(QStringLiteral("C%1,%2").arg(row.empId).arg(course));
                }
                const QDate from = Day(row.dateFrom);
                // An absence that starts today counts; one that starts later keeps its end date,
                // as today would fall before its start.
                if (input.updateAbsences && from.isValid() && input.today >= from) {
                    QString texts[7];
                    db.Exec(week, {qlonglong(row.empId)});
                    if (week.next()) {
                        // Index 0 is Sunday and 6 is Saturday, in the column order of the query.
                        // If the employee's row is missing, the texts stay empty and go to
                        // WorkingWeekWeights like that.
                        for (int i = 0; i < 7; ++i)
                            texts[i] = week.value(i).toString();
                    }
                    week.finish();
                    // The weights the absence and holiday dialogs count with, read here on
                    // the run's own connection.
                    double weights[7];
                    WorkingWeekWeights(texts, weights);
                    // The days are counted anew from the start date, not added to the stored
                    // figure, so repeating a run on the same day does not count them twice.
                    extensions.append(Extension{row, AbsenceDays(from, input.today, weights)});
                }
                ++result.rowsDone;
                report(result.rowsDone, 0);
            }

            // The writes, in one short transaction that waits for nothing. An absence that is
            // no longer open-ended (closed by a save meanwhile) keeps the end it was given.
            CTransaction transaction(db);
            // When no update is wanted, extensions is empty and this transaction commits without a
            // write.
            transaction.Started().ThrowIfFailed();
            QSqlQuery extend =
                db.Prepare(QStringLiteral("UPDATE [e-absence] SET [dateto] = ?, [noofdays] = ? WHERE [e-absence].[empid] = ? "
                                          "AND [e-absence].[datefrom] = ? AND [e-absence].[OpenEnded] = TRUE"));
            int extended = 0;
            for (const Extension& e : extensions) {
                db.Exec(extend, {todayText, e.days, qlonglong(e.row.empId), e.row.dateFrom});
                if (extend.numRowsAffected() > 0)
                    ++extended;
            }
            transaction.Commit().ThrowIfFailed();
            // Set only after the commit, so a failed run reports no extended absences.
            result.extended = extended;
            report(-2, 0);
        }
    } catch (const CDBException& e) {
        result.error = e.m_strError;
        if (result.count > 0)
            report(-2, 0); // the progress bar goes whichever way the run ends
        return result;
    }
    // Also reached when there is no open-ended absence: today is then recorded although nothing
    // was changed. If this write fails, the committed changes stay, datesRecorded remains false
    // and the caller gets the error text.
    if (input.updateAbsences) {
        QString error;
        if (CSystemParameters::WriteAbsencesUpdated(db, todayText, &error))
            result.datesRecorded = true;
        else
            result.error = error;
    }
    return result;
}
