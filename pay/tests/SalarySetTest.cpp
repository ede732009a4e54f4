#include "pay/SalarySet.h"

#include "framework/AppDatabase.h"
#include "framework/JobSet.h"
#include "pay/tests/PayTestFixture.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

class SalarySetTest : public PayTest { };

QString Day(int offset)
{
    return QDate::currentDate().addDays(offset).toString(u"yyyy-MM-dd"_s);
}

TEST_P(SalarySetTest, AnEmployeeWithoutPayHasNoneEverywhere)
{
    AddEmployee(1, u"Ash"_s);
    AddJob(1, u"2020-01-01"_s, u"Clerk"_s);
    EXPECT_TRUE(CSalarySet::HasNoPayHistory(1));
    double pay = -1;
    QString period = u"x"_s, grade = u"y"_s;
    EXPECT_FALSE(CSalarySet::GetCurrentPay(pay, period, &grade, 1));
    EXPECT_EQ(pay, 0.0);
    EXPECT_TRUE(period.isEmpty());
    EXPECT_TRUE(grade.isEmpty());
    CJobSet job;
    ASSERT_TRUE(CBaseSet::OpenSet(u"[e-jobs]"_s, &job, CRecordset::snapshot, CRecordset::readOnly));
    CSalarySet set;
    EXPECT_FALSE(CSalarySet::OpenPayForPeriod(&set, &job));
}

TEST_P(SalarySetTest, ThePayInForceIsTheLatestStartedByToday)
{
    // A row starting tomorrow is not yet in force; the one before it is, though it has ended.
    AddPay(1, u"2010-01-01"_s, Day(-10), 100.0, u"G1"_s, u"Weekly"_s);
    AddPay(1, Day(1), {}, 200.0);
    EXPECT_FALSE(CSalarySet::HasNoPayHistory(1));
    double pay = 0;
    QString period;
    QString grade;
    ASSERT_TRUE(CSalarySet::GetCurrentPay(pay, period, &grade, 1));
    EXPECT_EQ(pay, 100.0);
    EXPECT_EQ(period, u"Weekly"_s);
    EXPECT_EQ(grade, u"G1"_s);
    // Without a grade text the grade is left unread.
    ASSERT_TRUE(CSalarySet::GetCurrentPay(pay, period, nullptr, 1));
    EXPECT_EQ(pay, 100.0);
}

TEST_P(SalarySetTest, APeriodGetsThePayThatAppliesToIt)
{
    AddPay(1, u"2020-01-01"_s, u"2020-05-31"_s, 1000.0);
    AddPay(1, u"2020-06-01"_s, {}, 2000.0);
    AddPay(2, u"2020-01-01"_s, u"2020-02-29"_s, 500.0);
    AddPay(3, u"2020-01-01"_s, u"1899-12-30"_s, 700.0); // open, written as the empty date
    const struct {
        long emp;
        const char* from;
        const char* to;
        double expected; // -1: no pay found
    } cases[] = {
        {1, "2020-01-01", "2020-03-31", 1000.0}, // a closed job: newest pay begun by its last day
        {1, "2020-03-01", "2020-07-31", 2000.0},
        {1, "2020-04-01", "", 2000.0}, // open-ended: newest pay still running on or after its start
        {2, "2020-03-01", "", -1},     // the pay ended the day before the job began
        {3, "2021-01-01", "", 700.0},  // the empty date counts as open
        {2, "2019-01-01", "2019-12-31", -1},
    };
    for (const auto& c : cases) {
        Exec(u"DELETE FROM [e-jobs]"_s);
        AddJob(c.emp, QString::fromLatin1(c.from), u"Clerk"_s);
        if (*c.to)
            Exec(u"UPDATE [e-jobs] SET [dateto] = ?"_s, {QString::fromLatin1(c.to)});
        CJobSet job;
        ASSERT_TRUE(CBaseSet::OpenSet(u"[e-jobs]"_s, &job, CRecordset::snapshot, CRecordset::readOnly));
        CSalarySet set;
        const bool found = CSalarySet::OpenPayForPeriod(&set, &job);
        EXPECT_EQ(found, c.expected >= 0) << c.emp << ' ' << c.from;
        if (found) {
            EXPECT_EQ(set.m_pay, c.expected) << c.emp << ' ' << c.from;
        }
    }
}

TEST_P(SalarySetTest, DeletingAnEmployeesHistoryJoinsTheCallersTransaction)
{
    AddPay(1, u"2020-01-01"_s, {}, 1.0);
    AddPay(1, u"2021-01-01"_s, {}, 2.0);
    AddPay(2, u"2020-01-01"_s, {}, 3.0);
    CDatabase& db = *CAppDatabase::Get(false);
    ASSERT_TRUE(db.BeginTrans());
    CSalarySet::DeleteEmployeeHistory(1);
    ASSERT_TRUE(db.Rollback());
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [e-payhist]"_s), QStringList{u"3"_s});
    CSalarySet::DeleteEmployeeHistory(1);
    EXPECT_EQ(Stored(u"SELECT [empid] FROM [e-payhist]"_s), QStringList{u"2"_s});
}

} // namespace

KESTRO_ALL_BACKENDS(SalarySetTest);
