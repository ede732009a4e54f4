/*
 * Works the TNA profile list and its sheet through their own buttons and checks what ends up in
 * the database. The dialogs are modal, so each test first pushes a handler to CModalDriver and
 * then clicks the button that opens the dialog; the handler acts inside it and closes it. A
 * handler may push another for a dialog opened from its own. Message texts are collected in the
 * order shown, and stored rows are read back as text with a bar between the columns.
 */
#include "training/StandardTrainingNeeds.h"
#include "training/TNAProfiles.h"
#include "training/tests/TrainingTestFixture.h"

#include "framework/ListCtrlEX.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

using ProfilePage = CTNAProfilePage;

// Seeds two needs of which only First aid has a course, so a test can tell a stored course code
// from a null one.
class TNAProfilesTest : public TrainingTest {
protected:
    void SetUp() override
    {
        TrainingTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // tested here before the inserts run.
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(u"INSERT INTO [ValidStandardCourse] ([CourseCode], [Description], [InUse]) VALUES ('FIRE', 'Fire safety', TRUE)"_s);
        Exec(u"INSERT INTO [ValidStandardTrainingNeed] ([TrainingNeed], [CourseCode], [InUse]) VALUES ('First aid', 'FIRE', "
             u"TRUE), "
             "('Manual handling', NULL, TRUE)"_s);
    }
    void TearDown() override
    {
        // A test that fails early can leave handlers unused; cleared here, they cannot answer a
        // dialog of the next test.
        CModalDriver::Clear();
        TrainingTest::TearDown();
    }
    // The next pick dialog chooses the need, then OK.
    static void PushNeed(const QString& need)
    {
        // The need is captured by value because the handler runs only when the dialog opens, after
        // this function has returned.
        CModalDriver::Push([need](CDialog& d) {
            auto* needs = d.Item<QComboBox>(CStandardTrainingNeedPickDlg::IDC_NEED_LIST);
            needs->setCurrentIndex(needs->findText(need));
            d.Click(IDOK);
        });
    }
    // The cast is unchecked, so this is only for handlers whose dialog is the profile sheet.
    static ProfilePage& Main(CDialog& sheet) { return static_cast<CTNAProfileMaintSheet&>(sheet).m_MainPage; }
    static void AddNeed(ProfilePage& page, const QString& need)
    {
        // The handler has to be queued before the click, which opens the pick dialog and returns
        // only when that has closed.
        PushNeed(need);
        page.Click(ProfilePage::IDC_ADD_NEW);
    }
    static void RemoveNeed(ProfilePage& page, const QString& need)
    {
        auto* list = page.Item<QListWidget>(ProfilePage::IDC_NEED_LIST);
        const QList<QListWidgetItem*> found = list->findItems(need, Qt::MatchExactly);
        // A failed ASSERT leaves this helper only; the handler that called it carries on.
        ASSERT_EQ(found.size(), 1) << need.toStdString();
        list->setCurrentItem(found.first());
        page.Click(ProfilePage::IDC_REMOVE);
    }
    QStringList Links()
    {
        // No filter on the profile, so a stray link of another profile would show up too.
        return Stored(u"SELECT [TNAProfile], [TrainingNeed] FROM [TNAProfile_StandardTrainingNeed] ORDER BY [TrainingNeed]"_s);
    }
};

TEST_P(TNAProfilesTest, AProfileWithTwoNeedsOneTiedToACourseIsSaved)
{
    ScriptedMessages messages;
    CTNAProfileList view;
    view.OnInitialUpdate();
    CModalDriver::Push([](CDialog& d) {
        ProfilePage& page = Main(d);
        EXPECT_EQ(page.IsDlgButtonChecked(ProfilePage::IDC_IN_USE), 1) << "a new profile is in use";
        page.SetDlgItemText(ProfilePage::IDC_PROFILE, u"Sales"_s);
        page.Click(ProfilePage::IDC_REMOVE); // nothing selected
        AddNeed(page, u"Manual handling"_s);
        AddNeed(page, u"First aid"_s);
        // The pick dialog still opens for a need already listed, so this call uses up its handler;
        // the refusal follows the OK.
        AddNeed(page, u"First aid"_s); // listed already
        EXPECT_EQ(page.Item<QListWidget>(ProfilePage::IDC_NEED_LIST)->count(), 2);
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(messages.Texts(),
              (QStringList{u"Please select a line."_s, u"This training need has already been added to the list."_s}));
    EXPECT_EQ(Stored(u"SELECT [TNAProfile], [InUse] FROM [ValidTNAProfile]"_s), QStringList{u"Sales|1"_s});
    // Manual handling has a null course code, which reads back as empty text after the bar.
    EXPECT_EQ(
        Stored(u"SELECT [TNAProfile_StandardTrainingNeed].[TrainingNeed], [ValidStandardTrainingNeed].[CourseCode] "
               "FROM [TNAProfile_StandardTrainingNeed], [ValidStandardTrainingNeed] WHERE [TNAProfile_StandardTrainingNeed]."
               "[TrainingNeed] = [ValidStandardTrainingNeed].[TrainingNeed] AND [TNAProfile] = 'Sales' "
               "ORDER BY [TNAProfile_StandardTrainingNeed].[TrainingNeed]"_s),
        (QStringList{u"First aid|FIRE"_s, u"Manual handling|"_s}));
    ASSERT_EQ(view.GetList()->GetItemCount(), 1);
    EXPECT_EQ(view.GetList()->GetItemText(0, 0), u"Sales"_s);

    // A profile that lists needs stays; a need removed and added again stays linked once.
    messages.Answer(IDYES);
    view.GetList()->SelectItem(0);
    view.Click(IDC_DELETE);
    // The collected texts still hold the two messages of the first sheet, so only the last one is
    // compared.
    EXPECT_EQ(messages.Texts().last(), kTNAProfileInUseMessage);
    CModalDriver::Push([](CDialog& d) {
        ProfilePage& page = Main(d);
        EXPECT_TRUE(page.Item<QLineEdit>(ProfilePage::IDC_PROFILE)->isReadOnly());
        EXPECT_EQ(page.Item<QListWidget>(ProfilePage::IDC_NEED_LIST)->count(), 2);
        RemoveNeed(page, u"Manual handling"_s);
        AddNeed(page, u"Manual handling"_s);
        RemoveNeed(page, u"First aid"_s);
        // Adding Manual handling back takes it out of Removed and leaves it in Added, although its
        // link is already stored. The save must cope with an added need that is linked, which the
        // single row read at the end confirms.
        EXPECT_EQ(page.Added(), QStringList{u"Manual handling"_s});
        EXPECT_EQ(page.Removed(), QStringList{u"First aid"_s});
        d.Click(IDOK);
    });
    view.Click(IDC_UPDATE);
    EXPECT_EQ(Links(), QStringList{u"Sales|Manual handling"_s});
}

TEST_P(TNAProfilesTest, ANewProfileTheDatabaseRefusesTakesItsLinksBack)
{
    ScriptedMessages messages;
    Exec(u"INSERT INTO [ValidTNAProfile] ([TNAProfile], [InUse]) VALUES ('Sales', TRUE)"_s);
    CTNAProfileList view;
    view.OnInitialUpdate();
    CModalDriver::Push([&messages](CDialog& d) {
        ProfilePage& page = Main(d);
        page.SetDlgItemText(ProfilePage::IDC_PROFILE, u"Sales"_s);
        AddNeed(page, u"First aid"_s);
        d.Click(IDOK);
        // The refused OK returns with the sheet still open, so the handler goes on and has to
        // cancel to let the view's click return.
        EXPECT_FALSE(d.HasEnded()) << "the sheet stays open";
        EXPECT_EQ(messages.Texts(), QStringList{kRecordExistsMessage});
        d.Click(IDCANCEL);
    });
    view.Click(IDC_ADD);
    // Links carry the profile's name, so one left behind would attach itself to the Sales profile
    // that was stored all along.
    EXPECT_TRUE(Links().isEmpty());
    // With its needs gone and no employee having it, the profile can go.
    messages.Answer(IDYES);
    view.GetList()->SelectItem(0);
    // The same click was refused in the test above while the profile had needs; here it has none.
    view.Click(IDC_DELETE);
    EXPECT_TRUE(Stored(u"SELECT [TNAProfile] FROM [ValidTNAProfile]"_s).isEmpty());
}

KESTRO_ALL_BACKENDS(TNAProfilesTest);

} // namespace
