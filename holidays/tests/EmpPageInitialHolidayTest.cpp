#include "employee/EmpSet.h"
#include "employee/tests/EmpPageTestFixture.h"

#include "holidays/EmpPageInitialHoliday.h"
#include "holidays/HolProfileYearList.h"
#include "holidays/HolProfileYearSet.h"
#include "holidays/HolidayEmpDoc.h"

#include "framework/InUseDelete.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/StatementHook.h"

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
        Exec(
            u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('OLD', '2001', '2001-01-01', '2001-12-31')"_s);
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
        QSqlQuery q =
            Db().Prepare(u"SELECT [Profile], [YearNo], [Entitlement], [Open], [StartDate], [EndDate] FROM [e-holyear]"_s);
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

// Another user deletes the profile's year the new employee's first year names: before the save,
// or (PostgreSQL) as it writes the year, which the delete, seeing no stored row of the year, goes
// on with. The save is refused in words and nothing is stored, the employee neither. Once he is
// saved with the year, its delete is refused.
TEST_P(EmpPageInitialHolidayTest, AFirstYearWhoseProfileYearIsDeletedMeanwhileIsRefusedInWords)
{
    const QString year = QString::number(m_year);
    CDatabase other;
    if (GetParam() == TestBackend::Odbc)
        other.OpenSqliteFile(Db().GetDatabaseFile());
    else
        other.Open(Db().GetDataSourceName());
    const auto deleteYear = [&] {
        return DeleteGuarded(other, ProfileYearDeleteGuard(u"CAL"_s, year), [&] {
            other.ExecuteSQL(u"DELETE FROM [v-holyear] WHERE [Profile] = 'CAL' AND [YearNo] = ?"_s, {year});
        });
    };
    const struct {
        const char* when;
        QString fragment; // the statement of the save the delete comes before; empty: before the save
    } cases[] = {
        {"before the save", QString()},
        {"as the save writes the year", u"FROM [v-holyear] WHERE [Profile] = ? AND [YearNo] = ? FOR KEY SHARE"_s},
    };
    // The profile's year as it was set up, and the page on it with CAL chosen.
    const auto choose = [&](CEmpPageInitialHoliday& page) {
        Exec(u"DELETE FROM [v-holyear] WHERE [Profile] = 'CAL'"_s);
        Exec(u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', ?, ?, ?)"_s,
             {year, u"%1-01-01"_s.arg(m_year), u"%1-12-31"_s.arg(m_year)});
        // The wizard's other pages give the employee's days again with each save.
        m_doc->m_set.m_holdays = 25;
        m_doc->m_set.m_dateemploy = u"%1-03-08"_s.arg(m_year);
        page.OnInitDialog();
        ASSERT_TRUE(page.OnSetActive());
        Choose(page, CEmpPageInitialHoliday::IDC_PROFILE, u"CAL"_s);
        ASSERT_TRUE(page.UpdateData(true));
    };
    for (const auto& c : cases) {
        if (!c.fragment.isEmpty() && GetParam() != TestBackend::Postgres)
            continue; // SQLite's save holds the whole file as it writes
        SCOPED_TRACE(c.when);
        CEmpPageInitialHoliday page;
        choose(page);
        if (HasFatalFailure())
            return;
        CResult deleted;
        EmployeeSaveResult saved;
        if (c.fragment.isEmpty()) {
            deleted = deleteYear();
            saved = Save(*m_doc, {&page});
        } else {
            StatementHook hook(c.fragment, [&] { deleted = deleteYear(); });
            saved = Save(*m_doc, {&page});
            EXPECT_TRUE(hook.Fired());
        }
        EXPECT_TRUE(deleted) << deleted.Text().toStdString();
        EXPECT_FALSE(saved.Saved());
        EXPECT_EQ(saved.Message(), ProfileYearGoneMessage(u"CAL"_s, year));
        EXPECT_TRUE(Years().isEmpty());
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [Employee]"_s), 0);
        m_doc->m_nEmpID = 0;
    }

    // Saved with the year first: the year's delete finds him in it.
    CEmpPageInitialHoliday page;
    choose(page);
    if (HasFatalFailure())
        return;
    const EmployeeSaveResult saved = Save(*m_doc, {&page});
    ASSERT_TRUE(saved.Saved()) << saved.error.toStdString();
    EXPECT_EQ(deleteYear().Text(), kHolidayYearInUseMessage);
    EXPECT_EQ(Years(), QStringList{u"CAL|%1|19|1||"_s.arg(m_year)});
}

TEST_P(EmpPageInitialHolidayTest, TheFirstYearFollowsTheProfileAndIsWrittenWithTheEmployee)
{
    CEmpPageInitialHoliday page;
    page.OnInitDialog();
    auto* profiles = page.Item<QComboBox>(CEmpPageInitialHoliday::IDC_PROFILE);
    QStringList offered;
    for (int i = 0; i < profiles->count(); ++i)
        offered << profiles->itemText(i);
    EXPECT_EQ(offered, QStringList({u"Any Date"_s, u"Birthday"_s, u"CAL"_s, u"Start Date"_s}))
        << "a profile without a year today is left out";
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
    EXPECT_EQ(page.GetDlgItemText(CEmpPageInitialHoliday::IDC_YEAR),
              u"%1/%2"_s.arg(m_year).arg((m_year + 1) % 100, 2, 10, QChar(u'0')));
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
