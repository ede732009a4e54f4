#pragma once

#include "framework/ListCtrlEX.h"
#include "pay/PayrollImportRun.h"
#include "platform/ui/Dialog.h"
#include "session/DeptLoc.h"
#include "session/ProfileSet.h"
#include "testsupport/ProgramScope.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <ostream>

// Applies an N, U or L line qualified with "'" as the import window does; a line whose head
// is refused is recorded as such.
inline void ApplyPayrollImportLine(CPayrollImportRun& run, const QString& line)
{
    const PayrollImportLine head = run.ReadLine(line, QStringLiteral("'"));
    if (head.code != kImportApplied)
        return;
    if (head.identifier == 'N')
        run.ImportNewEmployee(head.rest, head.payrollNumber, QStringLiteral("'"));
    else if (head.identifier == 'U')
        run.ImportUpdatedEmployee(head.rest, head.payrollNumber, QStringLiteral("'"));
    else if (head.identifier == 'L')
        run.ImportLeaver(head.rest, head.payrollNumber, QStringLiteral("'"));
}

// An import line qualified with "'": `id`, the payroll number, then a valid set of fields: pay
// and job from 01/01/2024 (the date of stored rows made so is changed in place), monthly, a clerk.
inline QString PayrollImportTestLine(char id, const QString& payrollNumber, const QString& surname)
{
    using namespace Qt::StringLiterals;
    QStringList f(kPayrollImportFieldCount);
    f[0] = u"'"_s + surname + u"'"_s;
    f[1] = u"'Ann'"_s;
    f[12] = u"01/02/2020"_s;
    f[13] = id == 'L' ? u"Y"_s : u"N"_s;
    f[14] = id == 'L' ? u"28/02/2025"_s : QString();
    f[54] = u"01/01/2024"_s; // the date of the stored pay and job: changed in place
    f[56] = u"26000"_s;
    f[57] = u"'Monthly'"_s;
    f[59] = u"01/01/2024"_s;
    f[61] = u"'Clerk'"_s;
    return u"'"_s + QLatin1Char(id) + u"','"_s + payrollNumber + u"',"_s + f.join(u',');
}

// A database with the whole schema and ADMIN signed on without a profile (no restriction).
class PayTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SignOnAs(QStringLiteral("ADMIN"));
    }
    void TearDown() override
    {
        CModalDriver::Clear();
        Session().Profile().Close();
        DatabaseTest::TearDown();
    }

    bool SignOnAs(const QString& initials)
    {
        Session().SetUserInitials(initials);
        Session().SetUserName(initials + QStringLiteral(" Name"));
        return Session().Profile().LoadForUser(initials);
    }

    // A user whose profile has the global pay change right set as given, restricted to
    // `rows` at security level `level`.
    void AddUser(const QString& initials, int level, const std::vector<CAccessRow>& rows, bool payChangeRefused = false)
    {
        AddRestrictedUser(initials, level, rows,
                          [&](CProfileSet& profile) { profile.SetFlag("GlobalPayChange", payChangeRefused); });
    }

    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }

    // Every row of a query, its cells joined by "|".
    QStringList Stored(const QString& sql, const QVariantList& values = {})
    {
        QStringList out;
        QSqlQuery q = Db().Prepare(sql);
        Db().Exec(q, values);
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            out << cells.join(u'|');
        }
        return out;
    }

    void AddEmployee(long id, const QString& surname, const QString& dept = QString(), bool left = false, int secLevel = 0)
    {
        Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Firstname], [DeptCode], [left], [SecLevel]) VALUES (?, "
                            "?, ?, ?, ?, ?)"),
             {qlonglong(id), surname, QStringLiteral("Ann"),
              dept.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(dept), left, secLevel});
    }
    void AddJob(long id, const QString& from, const QString& post, const QString& band = QString())
    {
        StoreOwnersOf(Db(), QStringLiteral("e-jobs"), {qlonglong(id)});
        Exec(QStringLiteral("INSERT INTO [e-jobs] ([empid], [datefrom], [position], [SalaryBand]) VALUES (?, ?, ?, ?)"),
             {qlonglong(id), from, post, band});
    }
    void AddPay(long id, const QString& from, const QVariant& to, double pay, const QString& grade = QString(),
                const QString& period = QStringLiteral("Monthly"))
    {
        StoreOwnersOf(Db(), QStringLiteral("e-payhist"), {qlonglong(id)});
        Exec(QStringLiteral("INSERT INTO [e-payhist] ([empid], [datefrom], [dateto], [pay], [GradeCode], [period]) VALUES (?, ?, "
                            "?, ?, ?, ?)"),
             {qlonglong(id), from, to.isValid() ? to : QVariant(QMetaType(QMetaType::QString)), pay, grade, period});
    }

    static QStringList ListRows(CListCtrlEX* list)
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < list->GetColumnCount(); ++c)
                cells << list->GetItemText(r, c);
            out << cells.join(u'|');
        }
        return out;
    }

    TestProgramScope program;
};
