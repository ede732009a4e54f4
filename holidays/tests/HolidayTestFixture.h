/*
 * Writes holiday test data with parameterised SQL, so a test can set up its rows without going
 * through the holiday code it checks. Dates travel as yyyy-MM-dd text, either written out or
 * counted from today. A holiday year needs its employee, and a holiday needs its employee and
 * year, so the helpers for those two tables call StoreOwnersOf before their own insert.
 */
#pragma once

#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <ostream>

// A database with the whole schema, and helpers that write the holiday tables directly.
class HolidayTest : public DatabaseTest {
protected:
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }

    // A day counted from today, as stored.
    static QString Day(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

    // An empty profile is stored as NULL, not as empty text. The surname is made from the id, so
    // employee 1 is Surname1, which a test reading the row back relies on.
    void AddEmployee(long id, const QString& profile, double holdays = 25.0)
    {
        Exec(QStringLiteral(
                 "INSERT INTO [Employee] ([empid], [Surname], [Firstname], [HolProfile], [holdays]) VALUES (?, ?, ?, ?, ?)"),
             {qlonglong(id), QStringLiteral("Surname%1").arg(id), QStringLiteral("Ann"),
              profile.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(profile), holdays});
    }
    void AddProfileYear(const QString& profile, const QString& year, const QString& start, const QString& end)
    {
        Exec(QStringLiteral("INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES (?, ?, ?, ?)"),
             {profile, year, start, end});
    }
    // A start or end left at its default is an invalid QVariant and is stored as NULL. The tests
    // pass dates for special profiles such as Birthday, whose years are found by the employee's
    // own rows.
    void AddEmpYear(long id, const QString& profile, const QString& year, bool open, double entitlement = 25.0, double prev = 0.0,
                    const QVariant& start = {}, const QVariant& end = {})
    {
        const QVariant null(QMetaType(QMetaType::QString));
        StoreOwnersOf(Db(), QStringLiteral("e-holyear"), {qlonglong(id)});
        Exec(QStringLiteral(
                 "INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Open], [StartDate], "
                 "[EndDate]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {qlonglong(id), year, entitlement, prev, profile, open, start.isValid() ? start : null, end.isValid() ? end : null});
    }
    void AddHoliday(long id, const QString& profile, const QString& year, const QString& start, const QString& end, double taken)
    {
        // Its employee and its holiday year first: the database keeps no holiday without them.
        StoreOwnersOf(Db(), QStringLiteral("e-hols"),
                      ColumnValues{{QStringLiteral("empid"), qlonglong(id)},
                                   {QStringLiteral("profile"), profile},
                                   {QStringLiteral("yearno"), year}});
        Exec(
            QStringLiteral(
                "INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) VALUES (?, ?, ?, ?, ?, ?)"),
            {qlonglong(id), profile, year, start, end, taken});
    }
};
