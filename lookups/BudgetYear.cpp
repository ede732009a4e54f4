/*
 * Binds budget years and their periods to their tables, derives period starts from end dates, and
 * guards changes to years in use. The period helpers work on a plain list of end dates in period
 * order and touch no database, so an edited list can be worked out again before anything is saved.
 * A failed read counts as a reason to stop: CanChangeBudgetYear answers false, and
 * BudgetYearRangeConflicts sets a flag that its caller has to look at.
 */
#include "BudgetYear.h"

#include "framework/AppDatabase.h"
#include "framework/DateText.h"
#include "framework/InUseDelete.h"
#include "lookups/BudgetYearList.h"
#include "lookups/LookupRules.h"
#include "lookups/LookupsLogging.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"

#include <QDate>
#include <QSqlError>

namespace {

QDate ParseDate(const QString& date)
{
    return DbDate::DayOf(date);
}

QString MemberDate(const QDate& date)
{
    // An invalid QDate stays invalid through addDays, so NextDay gives an empty string for it
    // rather than a made-up day.
    return date.isValid() ? DbDate::ToMember(DbDate::OfDay(date)) : QString();
}

} // namespace

CBudgetYearSet::CBudgetYearSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CBudgetYearSet::DoFieldExchange(CFieldExchange* pFX)
{
    BindFields(pFX, BudgetYearFields(), *this);
}

CBudgetYearPeriodSet::CBudgetYearPeriodSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CBudgetYearPeriodSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[BudgetYear]", m_BudgetYear);
    RFX_Long(pFX, "[Period]", m_Period);
    RFX_TextNullDate(pFX, "[EndDate]", m_EndDate);
}

bool CanChangeBudgetYear(const QString& name, bool showMessage)
{
    const RowAnswer used = AnyRow(kBudgetYearUseCheck.sql, {name});
    if (used == RowAnswer::No)
        return true;
    if (used == RowAnswer::Yes && showMessage)
        AfxMessageBox(kBudgetYearLockedMessage, MB_OK);
    return false;
}

bool BudgetYearRangeConflicts(const QString& start, const QString& end, const QString& name, bool* failed)
{
    // Two ranges overlap when each starts no later than the other ends, and both ends count.
    // Against a year from 2024-01-01 to 2024-12-31, a start of 2024-12-31 conflicts and one of
    // 2025-01-01 does not. The values must follow the order of the question marks: start, end,
    // name.
    const RowAnswer found = AnyRow(
        QStringLiteral("SELECT StartDate FROM ValidBudgetYear WHERE ? <= EndDate AND ? >= StartDate AND NOT BudgetYear = ?"),
        {DbDate::ToStored(start), DbDate::ToStored(end), name});
    *failed = found == RowAnswer::Failed;
    return found == RowAnswer::Yes;
}

std::vector<BudgetPeriodRow> BudgetPeriodRows(const QString& yearStart, const QStringList& endDates)
{
    std::vector<BudgetPeriodRow> rows;
    QString start = yearStart;
    for (const QString& end : endDates) {
        // The number is taken before the row is added, so the first is 1. A year starting
        // 2024-01-01 with ends 2024-01-31 and 2024-02-29 gives period 2 the start 2024-02-01.
        rows.push_back({static_cast<int>(rows.size()) + 1, start, end});
        start = NextDay(end);
    }
    return rows;
}

QString NextBudgetPeriodStart(const QString& yearStart, const QStringList& endDates)
{
    return endDates.isEmpty() ? yearStart : NextDay(endDates.last());
}

bool StartsBeforeFirstPeriodEnds(const QString& start, const QStringList& endDates)
{
    // The comparison is strict: a start on the very day the first period ends is refused.
    return endDates.isEmpty() || ParseDate(start) < ParseDate(endDates.first());
}

bool RemoveBudgetPeriodEnd(QStringList* endDates, const QString& displayEnd)
{
    for (qsizetype i = 0; i < endDates->size(); ++i) {
        // The caller has only the text of a list cell, so the stored dates are compared in their
        // displayed form. One match is removed, even if the same end date occurs twice.
        if (DbDateToDisplay(endDates->at(i)) == displayEnd) {
            endDates->removeAt(i);
            return true;
        }
    }
    return false;
}

QString NextDay(const QString& date)
{
    return MemberDate(ParseDate(date).addDays(1));
}

bool DeleteBudgetYear(const QString& name)
{
    CDatabase* db = CAppDatabase::Get(false);
    // The name is a bound value: whatever it holds, it names one year only. The year's row is
    // deleted before its periods' rows, as the code list it is: a training budget being saved
    // holds that row, and the delete waits for it.
    const CResult deleted = DeleteUnlessInUse(*db, {kBudgetYearUseCheck}, name, [db, &name] {
        db->ExecuteSQL(QStringLiteral("DELETE FROM [ValidBudgetYear] WHERE [BudgetYear] = ?"), {name});
        db->ExecuteSQL(QStringLiteral("DELETE FROM [ValidBudgetYearPeriod] WHERE [BudgetYear] = ?"), {name});
    });
    if (!deleted) {
        qCWarning(lcLookups).noquote() << "A budget year was not deleted:" << deleted.Text();
        ShowDeleteRefusal(deleted);
    }
    return deleted.IsOk();
}

bool WriteBudgetYearPeriods(const QString& name, const QStringList& endDates)
{
    CDatabase* db = CAppDatabase::Get(false);
    // The old periods go and the new ones come together: a failed insert keeps the old ones.
    CTransaction transaction(*db);
    try {
        transaction.Started().ThrowIfFailed();
        db->ExecuteSQL(QStringLiteral("DELETE FROM ValidBudgetYearPeriod WHERE BudgetYear = ?"), {name});
        QSqlQuery insert =
            db->Prepare(QStringLiteral("INSERT INTO ValidBudgetYearPeriod (BudgetYear, Period, EndDate) VALUES (?, ?, ?)"));
        // Periods are numbered by position, closing any gap a deleted period left. An empty list
        // inserts nothing, which leaves the year without periods.
        for (qsizetype i = 0; i < endDates.size(); ++i)
            db->Exec(insert, {name, static_cast<int>(i + 1), DbDate::ToStored(endDates[i])});
        transaction.Commit().ThrowIfFailed();
    } catch (const CDBException& e) {
        // Rolled back before the message box opens, so the transaction does not stay open while
        // the user reads it.
        transaction.Rollback();
        qCWarning(lcLookups).noquote() << "The periods of a budget year could not be saved:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
