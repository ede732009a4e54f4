/*
 * Drives the training provider list and its two-page sheet through their controls, then checks the
 * outcome in three places: the messages shown, the rows of the list and the rows stored in the
 * database. Sheets are answered by handlers pushed onto CModalDriver before the click that opens
 * them. That queue is static, so it is shared between tests and emptied after each one.
 */
#include "training/TrainingProviders.h"
#include "training/tests/TrainingTestFixture.h"

#include "framework/ListCtrlEX.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

using ProviderMain = CTrainingProviderMainPage;
using ProviderAddress = CTrainingProviderAddressPage;

class TrainingProvidersTest : public TrainingTest {
protected:
    void TearDown() override
    {
        // A handler that a failed test never used would otherwise answer a sheet of the next test.
        CModalDriver::Clear();
        TrainingTest::TearDown();
    }
    void AddProvider(const QString& name, bool inUse = true)
    {
        Exec(u"INSERT INTO [ValidTrainingProvider] ([Provider], [InUse]) VALUES (?, ?)"_s, {name, inUse});
    }
    // One text per row, its first two columns joined by a bar, as in "ACME|Yes", so that a whole
    // list is compared at once, order included.
    static QStringList ListRows(CListCtrlEX* list)
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out << list->GetItemText(r, 0) + u'|' + list->GetItemText(r, 1);
        return out;
    }
};

TEST_P(TrainingProvidersTest, AProviderThatACourseNamesIsNotDeleted)
{
    ScriptedMessages messages;
    AddProvider(u"ACME"_s);
    AddProvider(u"BETA"_s, false);
    AddProvider(u"GAMMA"_s);
    // Pasted into SQL between quotes, this name would read 'a' OR ''='' and match every row. The
    // delete below must remove this one alone.
    AddProvider(u"a' OR ''='"_s);
    AddCourse(1, u"FIRE"_s, u"2026-01-01"_s, u"2026-01-01"_s);
    // AddCourse leaves the provider unset. Even a cancelled course keeps its provider.
    Exec(u"UPDATE [DiariedCourse] SET [Provider] = 'ACME', [Status] = 'Cancelled'"_s);
    // A catalogue course holds its provider too, though both are out of use.
    Exec(u"INSERT INTO [ValidStandardCourse] ([CourseCode], [Provider], [InUse]) VALUES ('SAFE', 'BETA', FALSE)"_s);

    CTrainingProviderList view;
    view.OnInitialUpdate();
    CListCtrlEX* list = view.GetList();
    EXPECT_EQ(view.windowTitle(), kTrainingProviderTitle);
    EXPECT_EQ(ListRows(list), (QStringList{u"a' OR ''='|Yes"_s, u"ACME|Yes"_s, u"BETA|No"_s, u"GAMMA|Yes"_s}));

    // Rows 1 and 2 are ACME and BETA, as the quoted name sorts first.
    for (int row : {1, 2}) {
        list->SelectItem(row);
        view.Click(IDC_DELETE);
    }
    EXPECT_EQ(messages.Texts(), (QStringList{kTrainingProviderInUseMessage, kTrainingProviderInUseMessage}));

    list->SelectItem(0);
    // The answer is set before the click, because the question is asked during it.
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"Do you want to permanently delete this Training Provider?"_s);
    EXPECT_EQ(Stored(u"SELECT [Provider] FROM [ValidTrainingProvider] ORDER BY [Provider]"_s),
              (QStringList{u"ACME"_s, u"BETA"_s, u"GAMMA"_s}));
}

TEST_P(TrainingProvidersTest, ANewProviderIsSavedFromBothPagesAndItsNameThenStays)
{
    ScriptedMessages messages;
    CTrainingProviderList view;
    view.OnInitialUpdate();
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CTrainingProviderMaintSheet&>(d);
        CPropertyPage* main = sheet.GetPage(0);
        EXPECT_TRUE(main->Item<QCheckBox>(ProviderMain::IDC_IN_USE)->isChecked()) << "a new provider is in use";
        d.Click(IDOK);
        // A result of 0 means OK was refused and the sheet is still open, so the same handler goes
        // on to fill it in.
        EXPECT_EQ(sheet.result(), 0) << "a provider needs a name";
        main->SetDlgItemText(ProviderMain::IDC_PROVIDER, u"Northern Training"_s);
        main->SetDlgItemText(ProviderMain::IDC_CONTACT, u"Jo Bloggs"_s);
        main->SetDlgItemText(ProviderMain::IDC_EMAIL, u"jo@example.org"_s);
        ASSERT_TRUE(sheet.SetActivePage(1));
        CPropertyPage* address = sheet.GetPage(1);
        address->SetDlgItemText(ProviderAddress::IDC_ADDRESS1, u"1 High Street"_s);
        // Entered in small letters; the row read back below has capitals.
        address->Item<QLineEdit>(ProviderAddress::IDC_POSTCODE)->insert(u"ab1 2cd"_s);
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(messages.Texts(), QStringList{u"The name of the provider must be entered."_s});
    EXPECT_EQ(Stored(u"SELECT [Provider], [Contact], [EMail], [Address1], [Address2], [PostCode], [InUse] FROM "
                     "[ValidTrainingProvider]"_s),
              QStringList{u"Northern Training|Jo Bloggs|jo@example.org|1 High Street||AB1 2CD|1"_s});
    EXPECT_EQ(ListRows(view.GetList()), QStringList{u"Northern Training|Yes"_s});

    // Once stored, the name can no longer be edited.
    CModalDriver::Push([](CDialog& d) {
        EXPECT_TRUE(
            static_cast<CTrainingProviderMaintSheet&>(d).GetPage(0)->Item<QLineEdit>(ProviderMain::IDC_PROVIDER)->isReadOnly());
        d.Click(IDCANCEL);
    });
    view.Click(IDC_UPDATE);
}

KESTRO_ALL_BACKENDS(TrainingProvidersTest);

} // namespace
