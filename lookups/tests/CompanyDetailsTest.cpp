/*
 * Checks the company details: the postcode rules, the company name kept for the installation, and
 * the two-page sheet that edits the single details row. The rule tests need no database, while the
 * others open the sheet through RunCompanyDetailsMaintenance with a handler pushed beforehand to
 * fill the pages and press OK or Cancel. The sheet adds the row when the table is empty and
 * updates it afterwards, so what a test finds depends on whether a save came before. The name
 * lives apart from that row and is also held in memory, which is why the setup reloads it for each
 * test's database.
 */
#include "lookups/CompanyDetails.h"
#include "lookups/CompanyDetailsSheet.h"

#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Main = CCompanyDetailsMainMaintPage;
using Address = CCompanyDetailsAddressMaintPage;

TEST(CompanyDetailsRules, APostcodeIsKeptInCapitals)
{
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"ab1 2cd", "AB1 2CD"}, {"SW1A 1AA", "SW1A 1AA"}, {"", ""}, {"m1-1ae", "M1-1AE"}};
    // Digits, spaces and hyphens pass unchanged and no space is put in: \"m1-1ae\" becomes
    // \"M1-1AE\". The typed text is printed with a failure to tell the cases apart.
    for (const auto& c : cases)
        EXPECT_EQ(PostcodeText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept)) << c.typed;
    // Kept out of the table, whose texts go through fromLatin1: the UTF-8 bytes of an accented
    // letter would be read there as two characters.
    EXPECT_EQ(PostcodeText(u"é1"_s), u"É1"_s);
}

TEST(CompanyDetailsRules, ThePostcodeEditTypesCapitalsAndTakesTenCharacters)
{
    // The page is made on its own, without a sheet or a database, since the edit box applies its
    // rules by itself.
    Address page;
    auto* postcode = page.Item<QLineEdit>(Address::IDC_POSTCODE);
    ASSERT_NE(postcode, nullptr);
    // Sends key presses one by one instead of setting the text, so the box's handling of typing is
    // what is tested.
    QTest::keyClicks(postcode, u"ab1 2cd"_s);
    EXPECT_EQ(postcode->text(), u"AB1 2CD"_s);
    // \"AB1 2CD\" has seven characters, so e, f and g bring it to ten and h is the one left out.
    QTest::keyClicks(postcode, u"efgh"_s);
    EXPECT_EQ(postcode->text(), u"AB1 2CDEFG"_s) << "an eleventh character is refused";
}

class CompanyDetailsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or a fatal failure inside the base class returns from the base SetUp only.
        // Without this check the lines below would go on to use a database that may not have been
        // opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each test has a database of its own: forget the name the last one kept.
        ASSERT_TRUE(CCompanyDetails::LoadCompanyName());
    }
    void TearDown() override
    {
        CModalDriver::Clear();
        DatabaseTest::TearDown();
    }
    int Rows() { return Db().ScalarQuery(u"SELECT COUNT(*) FROM [CompanyDetails]"_s).toInt(); }
    // Reads without a WHERE because the table holds one row at most in these tests. A NULL comes
    // back as empty text, so a check against QString() accepts both NULL and ''.
    QString Column(const char* name)
    {
        return Db().ScalarQuery(u"SELECT [%1] FROM [CompanyDetails]"_s.arg(QLatin1StringView(name))).toString();
    }
};

TEST_P(CompanyDetailsTest, TheCompanyNameIsOneSettingOfTheInstallation)
{
    EXPECT_EQ(CCompanyDetails::GetCompanyName(), QString()) << "an unset name is empty";

    // The names carry characters that mean something in SQL, patterns or markup, and must come
    // back unchanged.
    const QString names[] = {u"Smith & Sons 100% Ltd"_s, u"O'Brien \"Partners\""_s};
    for (const QString& name : names) {
        ASSERT_TRUE(CCompanyDetails::SetCompanyName(name));
        // Checked before and after the reload: first the name as held in memory after the set,
        // then the name as read from the database.
        EXPECT_EQ(CCompanyDetails::GetCompanyName(), name);
        ASSERT_TRUE(CCompanyDetails::LoadCompanyName());
        EXPECT_EQ(CCompanyDetails::GetCompanyName(), name) << "read back as stored";
    }
    // Two names were set one after the other and one row is left, so the second replaced the
    // first.
    EXPECT_EQ(Db().ScalarQuery(u"SELECT COUNT(*) FROM [Installation]"_s).toInt(), 1);

    CCompanyDetailsSet set;
    EXPECT_EQ(set.m_strCompanyName, names[1]) << "the set takes the name when it is made";
}

TEST_P(CompanyDetailsTest, AFirstSaveAddsTheRowAndTheNextOpeningUpdatesIt)
{
    ASSERT_TRUE(CCompanyDetails::SetCompanyName(u"Kestro Holdings plc"_s));
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CCompanyDetailsMaintSheet&>(d);
        EXPECT_EQ(sheet.windowTitle(), u"Company Details Maintenance"_s);
        // The table is still empty, so the sheet opens to add. The second opening below finds the
        // row and must be in Update mode.
        EXPECT_EQ(sheet.m_mode, ERecordMode::Add);
        ASSERT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetPage(0)->GetTitle(), u"Main"_s);
        EXPECT_EQ(sheet.GetPage(1)->GetTitle(), u"Address"_s);
        CPropertyPage* main = sheet.GetPage(0);
        EXPECT_EQ(main->GetDlgItemText(Main::IDC_COMPANY_NAME), u"Kestro Holdings plc"_s);
        EXPECT_TRUE(main->Item<QLineEdit>(Main::IDC_COMPANY_NAME)->isReadOnly());
        EXPECT_EQ(main->GetDlgItemText(Main::IDC_TELEPHONE), QString());
        main->SetDlgItemText(Main::IDC_TELEPHONE, u"0113 496 0000"_s);
        main->SetDlgItemText(Main::IDC_EMAIL, u"hr@example.com"_s);

        // The address page is opened before it is filled. The next test leaves this step out to
        // show that the page is then saved empty.
        ASSERT_TRUE(sheet.SetActivePage(1));
        CPropertyPage* address = sheet.GetPage(1);
        address->SetDlgItemText(Address::IDC_ADDRESS1, u"1 High Street"_s);
        address->SetDlgItemText(Address::IDC_ADDRESS5, u"Leeds"_s);
        // Typed as keys, so the box turns the letters into capitals on the way in: \"ls1 4ab\" is
        // stored as \"LS1 4AB\".
        QTest::keyClicks(address->GetDlgItem(Address::IDC_POSTCODE), u"ls1 4ab"_s);
        sheet.Click(IDOK);
    });
    EXPECT_TRUE(RunCompanyDetailsMaintenance());
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Column("Telephone"), u"0113 496 0000"_s);
    EXPECT_EQ(Column("EMail"), u"hr@example.com"_s);
    EXPECT_EQ(Column("Address1"), u"1 High Street"_s);
    EXPECT_EQ(Column("Address5"), u"Leeds"_s);
    EXPECT_EQ(Column("Postcode"), u"LS1 4AB"_s);

    // Next time: the stored values; a change on the first page alone leaves the address as stored.
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CCompanyDetailsMaintSheet&>(d);
        EXPECT_EQ(sheet.m_mode, ERecordMode::Update);
        CPropertyPage* main = sheet.GetPage(0);
        EXPECT_EQ(main->GetDlgItemText(Main::IDC_COMPANY_NAME), u"Kestro Holdings plc"_s);
        EXPECT_EQ(main->GetDlgItemText(Main::IDC_EMAIL), u"hr@example.com"_s);
        EXPECT_TRUE(main->GetDlgItem(Main::IDC_EMAIL)->isEnabled()) << "nothing is locked when updating";
        // The only field changed this time. The other columns checked below must keep what the
        // first save wrote, including those of the address page, which is not opened.
        main->SetDlgItemText(Main::IDC_WWW, u"www.example.com"_s);
        sheet.Click(IDOK);
    });
    EXPECT_TRUE(RunCompanyDetailsMaintenance());
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Column("WWW"), u"www.example.com"_s);
    EXPECT_EQ(Column("Telephone"), u"0113 496 0000"_s);
    EXPECT_EQ(Column("Postcode"), u"LS1 4AB"_s);
    EXPECT_EQ(Column("Address1"), u"1 High Street"_s);
    EXPECT_EQ(CCompanyDetails::GetCompanyName(), u"Kestro Holdings plc"_s) << "the name is never written by the sheet";
}

TEST_P(CompanyDetailsTest, AnAddressPageNeverOpenedLeavesTheAddressEmpty)
{
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CCompanyDetailsMaintSheet&>(d);
        // The handler stays on the first page, so the address must come out empty and must not
        // stop the save.
        sheet.GetPage(0)->SetDlgItemText(Main::IDC_FAX, u"0113 496 0001"_s);
        sheet.Click(IDOK);
    });
    EXPECT_TRUE(RunCompanyDetailsMaintenance());
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Column("Fax"), u"0113 496 0001"_s);
    EXPECT_EQ(Column("Address1"), QString());
    EXPECT_EQ(Column("Postcode"), QString());
}

TEST_P(CompanyDetailsTest, CancelAddsNothing)
{
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CCompanyDetailsMaintSheet&>(d);
        // A field is changed before Cancel, so a save made by mistake would have something to
        // write and the row count would show it.
        sheet.GetPage(0)->SetDlgItemText(Main::IDC_FAX, u"0113 496 0001"_s);
        sheet.Click(IDCANCEL);
    });
    EXPECT_FALSE(RunCompanyDetailsMaintenance());
    EXPECT_EQ(Rows(), 0);
}

KESTRO_ALL_BACKENDS(CompanyDetailsTest);

} // namespace
