#include "employee/tests/EmpPageTestFixture.h"
#include "employee/EmpSet.h"

#include "holidays/EmpPageInitialHoliday.h"
#include "holidays/HolidayEmpDoc.h"

#include "platform/ui/MessageBox.h"

namespace {

// The new-employee wizard's holiday page: the first year worked out from the profile, written
// with the new employee, and nothing written for a page never shown.
class EmpPageInitialHolidayTest : public EmpPageTest {
protected:
    void SetUp() override
    {
        EmpPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_year = QDate::currentDate().year();
        AddCodes(u"[vHolYearProfiles]"_s, {u"CAL"_s, u"OLD"_s});
        Exec(u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', ?, ?, ?)"_s,
             {QString::number(m_year), u"%1-01-01"_s.arg(m_year), u"%1-12-31"_s.arg(m_year)});
        Exec(u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('OLD', '2001', '2001-01-01', '2001-12-31')"_s);
        m_doc = NewDocument();
        m_doc->m_set.m_holdays = 25;
        m_doc->m_set.m_dateemploy = u"%1-03-08"_s.arg(m_year);
        m_scope = std::make_unique<CHolidayEmpDocScope>(m_doc.get());
    }
    void TearDown() override
    {
        m_scope.reset();
        m_doc.reset();
        EmpPageTest::TearDown();
    }
    QStringList Years()
    {
        QStringList out;
        QSqlQuery q = Db().Prepare(u"SELECT [Profile], [YearNo], [Entitlement], [Open], [StartDate], [EndDate] FROM [e-holyear]"_s);
        Db().Exec(q);
        while (q.next())
            out << u"%1|%2|%3|%4|%5|%6"_s.arg(q.value(0).toString(), q.value(1).toString())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toBool() ? 1 : 0)
                       .arg(q.value(4).toString().left(10), q.value(5).toString().left(10));
        return out;
    }

    int m_year = 0;
    std::unique_ptr<CEmpDoc> m_doc;
    std::unique_ptr<CHolidayEmpDocScope> m_scope;
};

TEST_P(EmpPageInitialHolidayTest, AnEmployeeSavedBeforeThePageWasShownGetsNoYear)
{
    CEmpPageInitialHoliday page;
    page.OnInitDialog();
    const EmployeeSaveResult saved = Save(*m_doc, {&page});
    ASSERT_TRUE(saved.Saved()) << saved.error.toStdString();
    EXPECT_TRUE(Years().isEmpty());
    EXPECT_TRUE(Scalar(u"SELECT [HolProfile] FROM [Employee]"_s).toString().isEmpty());
}

TEST_P(EmpPageInitialHolidayTest, TheFirstYearFollowsTheProfileAndIsWrittenWithTheEmployee)
{
    CEmpPageInitialHoliday page;
    page.OnInitDialog();
    auto* profiles = page.Item<QComboBox>(CEmpPageInitialHoliday::IDC_PROFILE);
    QStringList offered;
    for (int i = 0; i < profiles->count(); ++i)
        offered << profiles->itemText(i);
    EXPECT_EQ(offered, QStringList({u"Any Date"_s, u"Birthday"_s, u"CAL"_s, u"Start Date"_s})) << "a profile without a year today is left out";
    ASSERT_TRUE(page.OnSetActive());

    // "Any Date": a year from today, the full yearly days.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(page.GetDlgItemText(CEmpPageInitialHoliday::IDC_START), today.toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(page.GetDlgItemText(CEmpPageInitialHoliday::IDC_END), today.addYears(1).addDays(-1).toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(page.m_dDays, 25.0);

    // A birthday the wizard does not hold refuses the profile and keeps the one chosen.
    ScriptedMessages messages;
    Choose(page, CEmpPageInitialHoliday::IDC_PROFILE, u"Birthday"_s);
    EXPECT_EQ(messages.Texts(), QStringList{kBirthdayProfileBlankMessage});
    EXPECT_EQ(profiles->currentText(), u"Any Date"_s);

    // An ordinary profile: its current year, pro rata from the commencement on 8 March.
    Choose(page, CEmpPageInitialHoliday::IDC_PROFILE, u"CAL"_s);
    EXPECT_EQ(page.GetDlgItemText(CEmpPageInitialHoliday::IDC_YEAR), QString::number(m_year));
    EXPECT_EQ(page.m_dDays, 19.0);
    EXPECT_TRUE(page.Item<QLineEdit>(CEmpPageInitialHoliday::IDC_START)->isReadOnly());
    page.SetDlgItemText(CEmpPageInitialHoliday::IDC_NOTES, u"first"_s);
    ASSERT_TRUE(page.UpdateData(true));

    const EmployeeSaveResult saved = Save(*m_doc, {&page});
    ASSERT_TRUE(saved.Saved()) << saved.error.toStdString();
    EXPECT_EQ(Years(), QStringList{u"CAL|%1|19|1||"_s.arg(m_year)});
    EXPECT_EQ(Scalar(u"SELECT [HolProfile] FROM [Employee]"_s).toString(), u"CAL"_s);
}

TEST_P(EmpPageInitialHolidayTest, AStartDateYearTakesTheCommencementDayAndAFebruaryBirthdayStaysValid)
{
    m_doc->m_set.m_dateemploy = u"2010-03-15"_s;
    m_doc->m_set.m_dob = u"2000-02-29"_s;
    CEmpPageInitialHoliday page;
    page.OnInitDialog();
    ASSERT_TRUE(page.OnSetActive());
    Choose(page, CEmpPageInitialHoliday::IDC_PROFILE, u"Start Date"_s);
    const QDate start(m_year, 3, 15);
    EXPECT_EQ(page.GetDlgItemText(CEmpPageInitialHoliday::IDC_START), start.toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(page.GetDlgItemText(CEmpPageInitialHoliday::IDC_YEAR), u"%1/%2"_s.arg(m_year).arg((m_year + 1) % 100, 2, 10, QChar(u'0')));
    EXPECT_EQ(page.m_dDays, 25.0);

    Choose(page, CEmpPageInitialHoliday::IDC_PROFILE, u"Birthday"_s);
    const QDate birthday = QDate::isLeapYear(m_year) ? QDate(m_year, 2, 29) : QDate(m_year, 2, 28);
    EXPECT_EQ(page.GetDlgItemText(CEmpPageInitialHoliday::IDC_START), birthday.toString(u"dd/MM/yyyy"_s));
    EXPECT_FALSE(page.IsYearOutOfDate()) << "coming back does not work the year out again";

    // A year name with a quote or a bar is refused.
    ScriptedMessages messages;
    page.SetDlgItemText(CEmpPageInitialHoliday::IDC_YEAR, u"my|year"_s);
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(messages.Texts(), QStringList{u"Invalid character entered."_s});
}

KESTRO_ALL_BACKENDS(EmpPageInitialHolidayTest);

} // namespace
