#pragma once

// What the attendance tests share: the employee tests' database and signed-on user, and rows
// of employees, absences and holidays as a test needs them.
#include "employee/tests/EmpPageTestFixture.h"
#include "lookups/SystemParameters.h"

class AttendanceTest : public EmpPageTest {
protected:
    void SetUp() override
    {
        EmpPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(GetSystemParameters().Load());
    }

    // An employee of a department, with the start and leave dates given ("yyyy-mm-dd").
    void AddPerson(long id, const QString& surname, const QString& firstName, const QString& dept,
                   const QString& dateEmploy = QString(), const QString& dateLeft = QString())
    {
        QVariantMap columns{{u"DeptCode"_s, dept}, {u"SecLevel"_s, 0}, {u"left"_s, !dateLeft.isEmpty()}};
        if (!dateEmploy.isEmpty())
            columns.insert(u"dateemploy"_s, dateEmploy);
        if (!dateLeft.isEmpty())
            columns.insert(u"dateleft"_s, dateLeft);
        AddEmployee(id, surname, firstName, columns);
    }
    void AddAbsence(long id, const QString& from, const QString& to, bool openEnded, const QString& reason = u"SICK"_s,
                    double days = 1)
    {
        Exec(
            u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [absreason], [OpenEnded]) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {qlonglong(id), from, to, days, reason, openEnded});
    }
    void AddHoliday(long id, const QString& from, const QString& to)
    {
        // In a holiday year of his: the database keeps no holiday without one.
        StoreOwnersOf(Db(), u"e-hols"_s,
                      ColumnValues{{u"empid"_s, qlonglong(id)}, {u"profile"_s, u"CAL"_s}, {u"yearno"_s, u"2024"_s}});
        Exec(
            u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken]) VALUES (?, 'CAL', '2024', ?, ?, 1)"_s,
            {qlonglong(id), from, to});
    }
    void SetAbsencesUpdated(const QString& date)
    {
        ASSERT_TRUE(CSystemParameters::WriteAbsencesUpdated(Db(), date));
        ASSERT_TRUE(GetSystemParameters().Load());
    }
};
