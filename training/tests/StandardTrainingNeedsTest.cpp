/*
 * Checks the maintenance of standard training needs and the dialog that picks one. A need can have
 * no course, a standard course from the catalogue, or a non-standard one known only from the
 * diary, and the sheet's buttons decide which codes its combo offers. The tests act through
 * callbacks queued before each click, then compare both the needs table and the employees' own
 * needs, since changing a need's course has to reach the employees who hold it. A second database
 * connection plays another user in the test of a course that vanishes before OK.
 */
#include "training/StandardTrainingNeeds.h"
#include "training/tests/TrainingTestFixture.h"

#include "framework/CodeHolds.h"
#include "framework/ListCtrlEX.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

using NeedPage = CStandardTrainingNeedPage;

// Nothing is seeded here; the courses, needs and employees come from each test.
class StandardTrainingNeedsTest : public TrainingTest {
protected:
    void TearDown() override
    {
        // Drops callbacks left by a test that ended before its dialogs opened.
        CModalDriver::Clear();
        TrainingTest::TearDown();
    }
};

TEST_P(StandardTrainingNeedsTest, ANeedNamesItsCourseAndCarriesAChangeToTheEmployeesNeeds)
{
    ScriptedMessages messages;
    Exec(u"INSERT INTO [ValidStandardCourse] ([CourseCode], [Description], [InUse]) VALUES ('FIRE', 'Fire safety', TRUE), "
         "('OLD', 'Old course', FALSE)"_s);
    AddOwner(1);
    AddOwner(2);
    // "Ad hoc need" exists only among the employees' needs, which is what makes its name refused
    // later. "First aid" is held by two employees, so the change must reach more than one row.
    Exec(u"INSERT INTO [Employee_TrainingNeed] ([EmployeeID], [TrainingNeed], [CourseCode]) VALUES (1, 'Ad hoc need', NULL), "
         "(1, 'First aid', 'OLD'), (2, 'First aid', 'OLD')"_s);
    Exec(u"INSERT INTO [ValidStandardTrainingNeed] ([TrainingNeed], [CourseCode], [InUse]) VALUES ('First aid', 'OLD', TRUE)"_s);
    CStandardTrainingNeedList view;
    view.OnInitialUpdate();

    // An employee's ad hoc need's name is refused; a standard course must then be chosen.
    CModalDriver::Push([](CDialog& d) {
        CPropertyPage* page = static_cast<CStandardTrainingNeedMaintSheet&>(d).GetPage(0);
        // No kind of course is chosen yet, so there is no code to pick.
        EXPECT_FALSE(page->GetDlgItem(NeedPage::IDC_COURSE_CODE)->isEnabled());
        page->SetDlgItemText(NeedPage::IDC_NEED, u"Ad hoc need"_s);
        // The refusal leaves the sheet open, so the callback goes on with another name in the same
        // sheet.
        d.Click(IDOK);
        page->SetDlgItemText(NeedPage::IDC_NEED, u"Fire drill"_s);
        page->Click(NeedPage::IDC_STANDARD);
        auto* codes = page->Item<QComboBox>(NeedPage::IDC_COURSE_CODE);
        EXPECT_EQ(codes->count(), 1) << "only the standard courses in use";
        // The description follows the code that was selected by choosing Standard, without a
        // separate pick.
        EXPECT_EQ(page->Item<QComboBox>(NeedPage::IDC_DESCRIPTION)->currentText(), u"Fire safety"_s);
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(messages.Texts(), QStringList{u"This training need already exists as an ad hoc need."_s});

    // The need whose course is out of use still shows it; choosing None carries to the employees.
    view.GetList()->SelectItem(view.GetList()->GetItemText(0, 0) == u"First aid"_s ? 0 : 1);
    CModalDriver::Push([](CDialog& d) {
        CPropertyPage* page = static_cast<CStandardTrainingNeedMaintSheet&>(d).GetPage(0);
        EXPECT_EQ(page->GetDlgItemText(NeedPage::IDC_NEED), u"First aid"_s);
        // OLD is not offered for a new need, but an existing need must still show it, or merely
        // opening the sheet would lose the code.
        EXPECT_EQ(page->Item<QComboBox>(NeedPage::IDC_COURSE_CODE)->currentText(), u"OLD"_s);
        page->Click(NeedPage::IDC_NONE);
        d.Click(IDOK);
    });
    view.Click(IDC_UPDATE);
    EXPECT_EQ(Stored(u"SELECT [TrainingNeed], [CourseCode], [InUse] FROM [ValidStandardTrainingNeed] ORDER BY [TrainingNeed]"_s),
              (QStringList{u"Fire drill|FIRE|1"_s, u"First aid||1"_s}));
    // Both employees go from OLD to an empty code, matching the need itself.
    EXPECT_EQ(Stored(u"SELECT [EmployeeID], [CourseCode] FROM [Employee_TrainingNeed] WHERE [TrainingNeed] = 'First aid' "
                     "ORDER BY [EmployeeID]"_s),
              (QStringList{u"1|"_s, u"2|"_s}));
}

// With the code lists start-up declares: a standard need tied to a course typed in (ad hoc) is
// saved; a standard course picked for a need and deleted by another user before OK is refused
// in the program's words, and nothing is written.
TEST_P(StandardTrainingNeedsTest, ANeedTiedToATypedCourseIsSavedAndAPickedCourseGoneIsRefused)
{
    ScriptedMessages messages;
    Exec(u"INSERT INTO [ValidStandardCourse] ([CourseCode], [Description], [InUse]) VALUES ('LADDER', 'Ladders', TRUE)"_s);
    // ADHOC1 has no row in the catalogue of standard courses; a check against that table alone
    // would refuse the need.
    Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Duration], "
         "[Internal], [Status], [Type]) VALUES (1, 'ADHOC1', 'Ad hoc one', '2024-01-02', '2024-01-02', 1, FALSE, 'Scheduled', "
         "'Ad Hoc')"_s);
    CStandardTrainingNeedList view;
    view.OnInitialUpdate();
    CModalDriver::Push([](CDialog& d) {
        CPropertyPage* page = static_cast<CStandardTrainingNeedMaintSheet&>(d).GetPage(0);
        page->SetDlgItemText(NeedPage::IDC_NEED, u"Warden drill"_s);
        page->Click(NeedPage::IDC_NON_STANDARD);
        auto* codes = page->Item<QComboBox>(NeedPage::IDC_COURSE_CODE);
        codes->setCurrentIndex(codes->findText(u"ADHOC1"_s));
        // findText gives -1 for a missing code, which would clear the combo; the check stops the
        // callback before OK is pressed on a wrong choice.
        ASSERT_EQ(codes->currentText(), u"ADHOC1"_s);
        d.Click(IDOK);
        EXPECT_TRUE(d.HasEnded());
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(messages.Texts(), QStringList());

    CModalDriver::Push([this](CDialog& d) {
        CPropertyPage* page = static_cast<CStandardTrainingNeedMaintSheet&>(d).GetPage(0);
        page->SetDlgItemText(NeedPage::IDC_NEED, u"Heights"_s);
        page->Click(NeedPage::IDC_STANDARD);
        ASSERT_EQ(page->Item<QComboBox>(NeedPage::IDC_COURSE_CODE)->currentText(), u"LADDER"_s);
        {
            // A connection of its own to the same database acts as the other user. It is confined
            // to this block so that the deletion is finished before OK is pressed.
            CDatabase other;
            other.Open(Db().GetDataSourceName());
            other.ExecuteSQL(u"DELETE FROM [ValidStandardCourse] WHERE [CourseCode] = 'LADDER'"_s);
        }
        d.Click(IDOK);
        EXPECT_FALSE(d.HasEnded()) << "the sheet stays open with the entries";
        d.Click(IDCANCEL);
    });
    view.Click(IDC_ADD);
    // One message in all: the refusal names the missing code, and the Cancel after it asks
    // nothing.
    EXPECT_EQ(messages.Texts(), QStringList{kCodeGoneMessage.arg(u"LADDER"_s)});
    EXPECT_EQ(Stored(u"SELECT [TrainingNeed], [CourseCode] FROM [ValidStandardTrainingNeed] ORDER BY [TrainingNeed]"_s),
              QStringList{u"Warden drill|ADHOC1"_s});
}

TEST_P(StandardTrainingNeedsTest, ThePickDialogOffersTheNeedsInUse)
{
    ScriptedMessages messages;
    {
        // Initialise builds the controls without running the dialog, so the state of the OK button
        // can be read directly.
        CStandardTrainingNeedPickDlg empty;
        empty.Initialise();
        EXPECT_FALSE(empty.GetDlgItem(IDOK)->isEnabled()) << "nothing to pick";
    }
    // "Manual handling" is inserted before "First aid", so finding "First aid" at index 0 shows
    // the sorting, and the count of 2 shows that "Retired" is left out.
    Exec(u"INSERT INTO [ValidStandardTrainingNeed] ([TrainingNeed], [InUse]) VALUES ('Manual handling', TRUE), "
         "('Retired', FALSE), ('First aid', TRUE)"_s);
    CStandardTrainingNeedPickDlg pick;
    CModalDriver::Push([](CDialog& d) {
        auto* needs = d.Item<QComboBox>(CStandardTrainingNeedPickDlg::IDC_NEED_LIST);
        ASSERT_EQ(needs->count(), 2);
        EXPECT_EQ(needs->itemText(0), u"First aid"_s);
        needs->setCurrentIndex(1);
        d.Click(IDOK);
    });
    // The choice is read from the dialog's member after OK, once the controls have done their
    // work.
    EXPECT_EQ(pick.DoModal(), IDOK);
    EXPECT_EQ(pick.m_strTrainingNeed, u"Manual handling"_s);
    EXPECT_TRUE(messages.Texts().isEmpty());
}

// Instantiates the suite; the tests above are only definitions until then.
KESTRO_ALL_BACKENDS(StandardTrainingNeedsTest);

} // namespace
