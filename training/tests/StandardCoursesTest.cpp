/*
 * Exercises the catalogue of standard courses by adding, updating and deleting through the list
 * view and its maintenance sheet, then reading the tables back. Much of the behaviour depends on
 * diaried courses with the same code: their type decides whether a code is refused or its
 * description taken over, their description follows a change in the catalogue, and their existence
 * blocks a deletion. Each test seeds its own rows, queues the dialog callbacks and message
 * answers, and only then clicks, because the click runs the whole dialog before it returns. The
 * texts of the messages are compared in the order they appeared.
 */
#include "training/StandardCourses.h"
#include "training/tests/TrainingTestFixture.h"

#include "framework/ListCtrlEX.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

using CourseMain = CStandardCourseMaintPage;

// Adds no rows of its own in a SetUp, so every course a test relies on is inserted in that test.
class StandardCoursesTest : public TrainingTest {
protected:
    void TearDown() override
    {
        // Callbacks that were never used must not reach a dialog of the next test.
        CModalDriver::Clear();
        TrainingTest::TearDown();
    }
    // The course is external, in use and lasts 1 day. Left out, the provider is bound as a null
    // string.
    void AddStandardCourse(const QString& code, const QString& description, const QString& provider = QString())
    {
        Exec(u"INSERT INTO [ValidStandardCourse] ([CourseCode], [Description], [Internal], [Provider], [Duration], [InUse]) "
             "VALUES (?, ?, FALSE, ?, 1, TRUE)"_s,
             {code, description, provider});
    }
    // Fills the Main page of the next sheet and presses OK; `then` runs after OK.
    static void PushCourse(const QString& code, const QString& description, const QString& duration,
                           std::function<void(CDialog&)> then = {})
    {
        // Everything is copied into the callback, `then` included, since it runs after this
        // function has returned.
        CModalDriver::Push([=](CDialog& d) {
            CPropertyPage* main = static_cast<CStandardCourseMaintSheet&>(d).GetPage(0);
            // A null code, as opposed to an empty one, leaves the field alone. Updates pass
            // QString() to keep the code of the opened course.
            if (!code.isNull())
                main->SetDlgItemText(CourseMain::IDC_COURSE_CODE, code);
            main->SetDlgItemText(CourseMain::IDC_DESCRIPTION, description);
            main->SetDlgItemText(CourseMain::IDC_DURATION, duration);
            d.Click(IDOK);
            // Calling an empty std::function would throw, so the default is tested first.
            if (then)
                then(d);
        });
    }
};

TEST_P(StandardCoursesTest, ANewCourseTakesTheDescriptionOfAnAdHocCourseOfItsCode)
{
    ScriptedMessages messages;
    AddCourse(1, u"FIRE"_s, u"2026-01-01"_s, u"2026-01-01"_s); // described "FIRE course"
    // There is no WHERE, so this must run while course 1 is the only row; the conference is added
    // afterwards.
    Exec(u"UPDATE [DiariedCourse] SET [Type] = 'Ad Hoc'"_s);
    AddCourse(2, u"CONF"_s, u"2026-02-01"_s, u"2026-02-01"_s);
    Exec(u"UPDATE [DiariedCourse] SET [Type] = 'Conference' WHERE [DiariedCourseID] = 2"_s);
    CStandardCourseList view;
    view.OnInitialUpdate();

    // Cancel keeps the sheet open; a conference's code is refused; then OK takes the
    // diaried course's description.
    PushCourse(u"FIRE"_s, u"Fire safety"_s, u"0"_s, [&messages](CDialog& d) {
        CPropertyPage* main = static_cast<CStandardCourseMaintSheet&>(d).GetPage(0);
        // The OK pressed by PushCourse was refused for the duration 0. 365 is the top of the
        // accepted range, so the next OK gets as far as the check of the code.
        main->SetDlgItemText(CourseMain::IDC_DURATION, u"365"_s);
        messages.Answer(IDCANCEL);
        d.Click(IDOK); // Cancel to the question
        main->SetDlgItemText(CourseMain::IDC_COURSE_CODE, u"CONF"_s);
        // The conference code is refused outright with a message, and the sheet stays open for
        // another code.
        d.Click(IDOK);
        main->SetDlgItemText(CourseMain::IDC_COURSE_CODE, u"FIRE"_s);
        // No answer is queued for this second question; the script's own reply lets the course be
        // saved.
        d.Click(IDOK); // OK to the question
        EXPECT_EQ(main->GetDlgItemText(CourseMain::IDC_DESCRIPTION), u"FIRE course"_s);
    });
    view.Click(IDC_ADD);
    // Guards the indexes below. The four messages are the duration, the question, the conference
    // refusal and the question once more.
    ASSERT_GE(messages.Texts().size(), 4) << messages.Texts().join(u"\n").toStdString();
    EXPECT_EQ(messages.Texts()[1],
              u"This course code has already been used with an ad hoc course, but with a different description, 'FIRE course'.\n"
              "If you continue to add with this code, the description must be changed to match."_s);
    EXPECT_EQ(messages.Texts()[0], u"Please enter a number between 0.01 and 365."_s);
    EXPECT_EQ(messages.Texts()[2], u"This course code has already been assigned to a conference.  It may not be used again."_s);
    // The typed "Fire safety" gave way to the diaried description. Flags read back as 1 or 0, so
    // the row is in use and external.
    EXPECT_EQ(Stored(u"SELECT [CourseCode], [Description], [Duration], [InUse], [Internal] FROM [ValidStandardCourse]"_s),
              QStringList{u"FIRE|FIRE course|365|1|0"_s});
    EXPECT_EQ(view.GetList()->GetItemText(0, 1), u"FIRE course"_s);
}

// Internal or External, as chosen on the Main page, is stored, shown again when the course
// is opened, and changed by Update.
TEST_P(StandardCoursesTest, InternalOrExternalIsSavedAndShown)
{
    ScriptedMessages messages;
    CStandardCourseList view;
    view.OnInitialUpdate();
    // Returns a callback that sets both buttons explicitly, so exactly one is checked whatever the
    // sheet showed before.
    const auto choose = [](int button) {
        return [button](CDialog& d) {
            CPropertyPage* main = static_cast<CStandardCourseMaintSheet&>(d).GetPage(0);
            main->CheckDlgButton(CourseMain::IDC_INTERNAL, button == CourseMain::IDC_INTERNAL ? 1 : 0);
            main->CheckDlgButton(CourseMain::IDC_EXTERNAL, button == CourseMain::IDC_EXTERNAL ? 1 : 0);
        };
    };
    // The result goes out through a pointer, so the caller's variable must live until the dialog
    // has closed. The two buttons must differ, which rules out both or neither being checked.
    const auto shown = [](bool* internal) {
        return [internal](CDialog& d) {
            CPropertyPage* main = static_cast<CStandardCourseMaintSheet&>(d).GetPage(0);
            *internal = main->IsDlgButtonChecked(CourseMain::IDC_INTERNAL) == 1;
            EXPECT_NE(main->IsDlgButtonChecked(CourseMain::IDC_INTERNAL), main->IsDlgButtonChecked(CourseMain::IDC_EXTERNAL));
            d.Click(IDCANCEL);
        };
    };
    CModalDriver::Push([&](CDialog& d) {
        CPropertyPage* main = static_cast<CStandardCourseMaintSheet&>(d).GetPage(0);
        main->SetDlgItemText(CourseMain::IDC_COURSE_CODE, u"FIRE"_s);
        main->SetDlgItemText(CourseMain::IDC_DESCRIPTION, u"Fire safety"_s);
        main->SetDlgItemText(CourseMain::IDC_DURATION, u"1"_s);
        // Called directly on the open sheet rather than queued, since the sheet is already being
        // driven here.
        choose(CourseMain::IDC_INTERNAL)(d);
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(Stored(u"SELECT [CourseCode], [Internal] FROM [ValidStandardCourse]"_s), QStringList{u"FIRE|1"_s});
    // Starts as the opposite of what is expected, so the check also proves that the callback ran.
    // It is then true when the external case expects false, which proves the same there.
    bool internal = false;
    view.GetList()->SelectItem(0);
    CModalDriver::Push(shown(&internal));
    view.Click(IDC_UPDATE);
    EXPECT_TRUE(internal);

    CModalDriver::Push([&](CDialog& d) {
        choose(CourseMain::IDC_EXTERNAL)(d);
        d.Click(IDOK);
    });
    view.Click(IDC_UPDATE);
    EXPECT_EQ(Stored(u"SELECT [CourseCode], [Internal] FROM [ValidStandardCourse]"_s), QStringList{u"FIRE|0"_s});
    CModalDriver::Push(shown(&internal));
    view.Click(IDC_UPDATE);
    EXPECT_FALSE(internal);
    // Also shows that cancelling an unchanged sheet asks nothing.
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
}

TEST_P(StandardCoursesTest, ANewDescriptionIsCarriedToEveryDiariedCourseOfTheCode)
{
    ScriptedMessages messages;
    AddStandardCourse(u"FIRE"_s, u"Fire"_s);
    AddCourse(1, u"FIRE"_s, u"2026-01-01"_s, u"2026-01-01"_s);
    AddCourse(2, u"FIRE"_s, u"2026-02-01"_s, u"2026-02-01"_s);
    // A cancelled course is included to show that its status does not exempt it from the new
    // description.
    Exec(u"UPDATE [DiariedCourse] SET [Status] = 'Cancelled' WHERE [DiariedCourseID] = 2"_s);
    AddCourse(3, u"OTHER"_s, u"2026-02-01"_s, u"2026-02-01"_s);
    CStandardCourseList view;
    view.OnInitialUpdate();
    // The null code keeps FIRE, so only the description and the duration change.
    PushCourse(QString(), u"Fire safety"_s, u"2"_s);
    view.Click(IDC_UPDATE);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Stored(u"SELECT [DiariedCourseID], [Description] FROM [DiariedCourse] ORDER BY [DiariedCourseID]"_s),
              (QStringList{u"1|Fire safety"_s, u"2|Fire safety"_s, u"3|OTHER course"_s}));
    EXPECT_EQ(Stored(u"SELECT [Description], [Duration] FROM [ValidStandardCourse]"_s), QStringList{u"Fire safety|2"_s});
}

TEST_P(StandardCoursesTest, ACourseGoesWithItsStandardActionsUnlessItIsInUse)
{
    ScriptedMessages messages;
    AddStandardCourse(u"A"_s, u"Used"_s);
    AddStandardCourse(u"B"_s, u"Free"_s);
    AddCourse(1, u"A"_s, u"2026-01-01"_s, u"2026-01-01"_s);
    // Both courses have standard actions, so both deletions begin with the question about them;
    // only A also has a diaried course.
    AddStandardCourseAction(1, u"A"_s, u"BOOK"_s, -2);
    AddStandardCourseAction(2, u"B"_s, u"BOOK"_s, -2);
    AddStandardDelegateAction(1, u"B"_s, u"LETTER"_s, 3);
    CStandardCourseList view;
    view.OnInitialUpdate();

    view.GetList()->SelectItem(0);
    messages.Answer(IDOK);
    view.Click(IDC_DELETE);
    // The question about the actions comes first and the check for use second, so even an OK does
    // not get A deleted.
    EXPECT_EQ(messages.Texts(), (QStringList{kStandardCourseActionsQuestion, kStandardCourseInUseMessage}));

    view.GetList()->SelectItem(1);
    // B needs two answers in this order: OK for losing its actions, then Yes for the permanent
    // deletion.
    messages.Answer(IDOK);
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"Do you want to permanently delete this Standard Course?"_s);
    EXPECT_EQ(Stored(u"SELECT [CourseCode] FROM [ValidStandardCourse]"_s), QStringList{u"A"_s});
    EXPECT_EQ(Stored(u"SELECT [CourseCode] FROM [StandardCourse_CourseAction]"_s), QStringList{u"A"_s});
    EXPECT_TRUE(Stored(u"SELECT [CourseCode] FROM [StandardCourse_DelegateAction]"_s).isEmpty());
}

TEST_P(StandardCoursesTest, AFailedDeleteLeavesTheCourseAndAllItsActions)
{
    ScriptedMessages messages;
    AddStandardCourse(u"B"_s, u"Free"_s);
    AddStandardCourseAction(2, u"B"_s, u"BOOK"_s, -2);
    // The last of the three deletes cannot run.
    Exec(u"DROP TABLE [StandardCourse_DelegateAction]"_s);
    // Called directly, without the list and its questions, so the one message counted below is the
    // report of the failure.
    EXPECT_FALSE(DeleteStandardCourse(u"B"_s));
    EXPECT_EQ(messages.Texts().size(), 1);
    EXPECT_EQ(Stored(u"SELECT [CourseCode] FROM [ValidStandardCourse]"_s), QStringList{u"B"_s});
    // The action deleted before the failing statement is there again, so the three deletes stand
    // or fall together.
    EXPECT_EQ(Stored(u"SELECT [CourseCode] FROM [StandardCourse_CourseAction]"_s), QStringList{u"B"_s});
}

// The catalogue lists its courses in the order they were added; a course given the
// provider list's blank entry stores a single blank, and one whose list is empty (no
// provider in use) stores nothing.
TEST_P(StandardCoursesTest, TheListKeepsTheOrderAddedAndABlankProviderIsOneBlank)
{
    ScriptedMessages messages;
    // WELD goes in before AID so that a list sorted by code would fail the final check. Its
    // provider is only text on the course and does not put Acme in the provider list.
    AddStandardCourse(u"WELD"_s, u"Welding"_s, u"Acme"_s);
    AddStandardCourse(u"AID"_s, u"First aid"_s);
    {
        CStandardCourseList view;
        view.OnInitialUpdate();
        // No provider in use: the list is empty and nothing is stored.
        PushCourse(u"MID"_s, u"Middle"_s, u"1"_s);
        view.Click(IDC_ADD);
    }
    // Inserted in reverse, so that finding Acme before Zeta shows the list is sorted.
    for (const char* provider : {"Zeta", "Acme"})
        Exec(u"INSERT INTO [ValidTrainingProvider] ([Provider], [InUse]) VALUES (?, TRUE)"_s, {QString::fromLatin1(provider)});
    CStandardCourseList view;
    view.OnInitialUpdate();
    QStringList providers;
    CModalDriver::Push([&providers](CDialog& d) {
        CPropertyPage* main = static_cast<CStandardCourseMaintSheet&>(d).GetPage(0);
        const auto* list = main->Item<QComboBox>(CourseMain::IDC_PROVIDER);
        for (int i = 0; i < list->count(); ++i)
            providers << list->itemText(i);
        // The blank entry is selected at the start and the callback leaves it so; this is the
        // choice that gets stored.
        EXPECT_EQ(list->currentIndex(), 0);
        main->SetDlgItemText(CourseMain::IDC_COURSE_CODE, u"BLANK"_s);
        main->SetDlgItemText(CourseMain::IDC_DESCRIPTION, u"Blank provider"_s);
        main->SetDlgItemText(CourseMain::IDC_DURATION, u"1"_s);
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(providers, (QStringList{u" "_s, u"Acme"_s, u"Zeta"_s}));
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
    // The difference is a single space after the bar: BLANK stores the blank entry's text, while
    // MID, saved with an empty list, stores nothing.
    EXPECT_EQ(Stored(u"SELECT [CourseCode], [Provider] FROM [ValidStandardCourse] WHERE [CourseCode] IN ('MID', 'BLANK') "
                     "ORDER BY [CourseCode]"_s),
              (QStringList{u"BLANK| "_s, u"MID|"_s}));
    // A new view reads the courses afresh, so the order comes from the database and not from rows
    // appended to the view already open.
    CStandardCourseList again;
    again.OnInitialUpdate();
    QStringList codes;
    for (int row = 0; row < again.GetList()->GetItemCount(); ++row)
        codes << again.GetList()->GetItemText(row, 0);
    EXPECT_EQ(codes, (QStringList{u"WELD"_s, u"AID"_s, u"MID"_s, u"BLANK"_s}));
}

// Without an instantiation the parameterised tests above would not run.
KESTRO_ALL_BACKENDS(StandardCoursesTest);

} // namespace
