/*
 * Checks which rows of e-payhist CPaySet reads, first with its own query and then with one given
 * by the caller.
 */
#include "pay/PaySet.h"

#include "testsupport/TestDatabase.h"

namespace {

class PaySetTest : public DatabaseTest {
protected:
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
};

TEST_P(PaySetTest, PaySetReadsTheDistinctCurrentPay)
{
    StoreOwnersOf(Db(), QStringLiteral("e-payhist"), {1, 2, 3, 4});
    // Employees 1 and 3 share 20000, which must appear once. The end date 1899-12-30 counts as no
    // end date, so 15000 is current, while 9000 ended in 2002 and drops out. That leaves 15000 and
    // 20000, in rising order.
    Exec(QStringLiteral("INSERT INTO [e-payhist] ([empid], [DateFrom], [DateTo], [Pay], [Period]) VALUES "
                        "(1, '2001-01-01', NULL, 20000, 'Annual'), (2, '2001-01-01', '1899-12-30', 15000, 'Annual'), "
                        "(3, '2001-01-01', NULL, 20000, 'Annual'), (4, '2001-01-01', '2002-01-01', 9000, 'Annual')"));
    CPaySet pay;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &pay, CRecordset::snapshot, CRecordset::readOnly));
    QList<double> values;
    for (; !pay.IsEOF(); pay.MoveNext())
        values << pay.m_pay;
    EXPECT_EQ(values, (QList<double>{15000, 20000}));

    CPaySet withPeriod(true);
    EXPECT_EQ(withPeriod.m_nFields, 2);
    // The caller's query replaces the filter on current pay, so the ended row of employee 4 can be
    // read.
    ASSERT_TRUE(CBaseSet::OpenSet(QStringLiteral("SELECT DISTINCT Pay, Period FROM [e-payhist] WHERE [empid] = 4"), &withPeriod,
                                  CRecordset::snapshot, CRecordset::readOnly));
    EXPECT_EQ(withPeriod.m_Period, QStringLiteral("Annual"));
}

KESTRO_ALL_BACKENDS(PaySetTest);

} // namespace
