/*
 * Drives the employee training pages (profiles, needs and bookings) through their own buttons,
 * against a database, and checks both the rows a page lists and the rows the tables hold. A test
 * seeds tables for employee 7, opens a page on the fixture's document, and compares list and
 * tables after a click. Because a click on Add, Update or Delete runs its dialogs and message
 * boxes before it returns, their handlers and answers are queued ahead of the click. Several tests
 * bring in a second connection or a driver message handler to show what happens when another user
 * interferes or a statement fails.
 */
#include "TrainingTestFixture.h"

#include "employee/EmpDoc.h"
#include "employee/TNAProfileSelectDlg.h"
#include "framework/AppControls.h"
#include "framework/AppHooks.h"
#include "framework/BaseSet.h"
#include "framework/CodeHolds.h"
#include "framework/ListCtrlEX.h"
#include "session/ProfileSet.h"
#include "session/Session.h"
#include "testsupport/StatementHook.h"
#include "training/CourseSelection.h"
#include "training/DelegateBooking.h"
#include "training/EmpTrainingBookings.h"
#include "training/EmpTrainingNeedSheet.h"
#include "training/EmpTrainingPages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Employee 7 is the one under test in three places that must agree: the active employee hook, the
// document and the Employee tables. The hook, the modal driver and the session profile outlive a
// single test, so what SetUp changes there TearDown has to undo.
class EmpTrainingPagesTest : public TrainingTest {
protected:
    // The base fixture may skip the test or fail, for which gtest does not leave a derived SetUp
    // by itself. The early return keeps the sign-on and the inserts from running in that state.
    void SetUp() override
    {
        TrainingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SignOn(u"ADMIN"_s);
        m_previousEmployee = AppHooks().activeEmployeeId;
        AppHooks().activeEmployeeId = [] { return 7L; };
        // A dialog no test has queued a handler for is reported as a failure and cancelled, so
        // that it cannot sit waiting for a user and hang the run.
        CModalDriver::SetUnexpected([](CDialog& dialog) {
            ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
            dialog.EndDialog(IDCANCEL);
        });
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [left]) VALUES (7, 'Smith', 'Jo', FALSE)"_s);
        Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (7)"_s);
        m_doc.m_nEmpID = 7;
    }
    // The fixture's own changes are undone before the base class tears down: handlers left in the
    // modal driver or a hook still answering 7 would otherwise reach the next test.
    void TearDown() override
    {
        CModalDriver::Clear();
        CModalDriver::SetUnexpected({});
        AppHooks().activeEmployeeId = m_previousEmployee;
        Session().Profile().Close();
        TrainingTest::TearDown();
    }
    // ADMIN is signed on as it stands, while other initials are first added as a restricted user,
    // with the flags the caller sets, so that the profile load can find them. The ASSERT leaves
    // only this helper; the calling test goes on after a failure.
    void SignOn(const QString& initials, const std::function<void(CProfileSet&)>& flags = {})
    {
        if (initials != u"ADMIN")
            AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, flags);
        Session().SetUserInitials(initials);
        ASSERT_TRUE(Session().Profile().LoadForUser(initials));
    }
    // An empty course code is stored as NULL, meaning a need tied to no course. Passing false for
    // inUse makes a need that the sheet should no longer offer.
    void AddNeed(const QString& need, const QString& courseCode, bool inUse = true)
    {
        // A QVariant built from a QMetaType alone is a typed null, which binds as SQL NULL;
        // QVariant(QString) with an empty text is not the same value to a column that tells ''
        // from NULL.
        Exec(u"INSERT INTO [ValidStandardTrainingNeed] ([TrainingNeed], [CourseCode], [InUse]) VALUES (?, ?, ?)"_s,
             {need, courseCode.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(courseCode), inUse});
    }
    // Writes the profile first and its links to needs after it. An empty list gives a profile
    // without needs, used to test the percentage when there is nothing to divide by.
    void AddProfile(const QString& profile, const QStringList& needs)
    {
        Exec(u"INSERT INTO [ValidTNAProfile] ([TNAProfile], [InUse]) VALUES (?, TRUE)"_s, {profile});
        for (const QString& need : needs)
            Exec(u"INSERT INTO [TNAProfile_StandardTrainingNeed] ([TNAProfile], [TrainingNeed]) VALUES (?, ?)"_s,
                 {profile, need});
    }
    // Writes the employee's need straight to the table, past the page and its checks, so a test
    // can start from a state the sheet would not offer, such as a need no longer in use. The
    // target date is left unset.
    void GiveNeed(const QString& need, const QString& status, const QString& course = QString())
    {
        Exec(u"INSERT INTO [Employee_TrainingNeed] ([EmployeeID], [TrainingNeed], [CourseCode], [Status]) VALUES (7, ?, ?, ?)"_s,
             {need, course.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(course), status});
    }
    // Empty cells keep their separator, so a need without course and date reads "Manual
    // handling|||Outstanding". Comparing the whole list checks the row order too.
    static QStringList Rows(const CListCtrlEX* list)
    {
        QStringList rows;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < list->GetColumnCount(); ++column)
                cells << list->GetItemText(row, column);
            rows << cells.join(u'|');
        }
        return rows;
    }
    // COALESCE makes a need without a course read as an empty middle part, as in
    // "Ropes||Outstanding", and the ORDER BY makes the result independent of the order of inserts.
    // "Fire Safety" therefore comes before "First Aid".
    QStringList Needs()
    {
        return Stored(u"SELECT [TrainingNeed], COALESCE([CourseCode], ''), [Status] FROM [Employee_TrainingNeed] "
                      "WHERE [EmployeeID] = 7 ORDER BY [TrainingNeed]"_s);
    }
    // Only queues the choice: call it before the click that opens the dialog. A failed ASSERT
    // inside the handler returns from the handler, not from the test.
    static void ChooseProfile(const QString& profile)
    {
        CModalDriver::Push([profile](CDialog& d) {
            auto* combo = d.Item<QComboBox>(CTNAProfileSelectDlg::IDC_PROFILE);
            ASSERT_NE(combo, nullptr);
            combo->setCurrentIndex(combo->findText(profile));
            d.Click(IDOK);
        });
    }
    // Gives the page its record, then its controls, then activates it, after which the tests read
    // the list. The page is handed the address of m_doc, which as a fixture member outlives a page
    // local to a test.
    template <typename Page>
    void Open(Page& page)
    {
        page.LoadFromRecord(&m_doc);
        page.EnsureCreated();
        ASSERT_TRUE(page.OnSetActive());
    }

    CEmpDoc m_doc;
    // The hook as it was before SetUp replaced it, kept for TearDown to put back.
    std::function<long()> m_previousEmployee;
};

// Follows a profile from being given to being taken away, with a second, empty profile beside it.
// The steps build on each other: the row numbers and message counts depend on the ones before.
TEST_P(EmpTrainingPagesTest, GivingAndTakingAProfileOnTheProfilesPage)
{
    AddNeed(u"First Aid"_s, u"FA"_s);
    AddNeed(u"Fire Safety"_s, u"FS"_s);
    AddProfile(u"Warden"_s, {u"First Aid"_s, u"Fire Safety"_s});
    AddProfile(u"Empty"_s, {});
    // The employee has completed a course with code FA, the code of the First Aid need, so the
    // profile should give that need as Completed and Fire Safety as Outstanding.
    AddCourse(1, u"FA"_s, u"2024-01-02"_s, u"2024-01-02"_s);
    AddPlace(1, 7, u"Completed"_s);
    ScriptedMessages messages;
    CEmpPageTrainingProfiles page;
    Open(page);
    EXPECT_EQ(page.List()->GetItemCount(), 0);
    EXPECT_FALSE(page.GetDlgItem(IDC_UPDATE)->isVisible());

    ChooseProfile(u"Warden"_s);
    page.Click(IDC_ADD);
    ChooseProfile(u"Empty"_s);
    page.Click(IDC_ADD);

    EXPECT_EQ(Needs(), QStringList({u"Fire Safety|FS|Outstanding"_s, u"First Aid|FA|Completed"_s}));
    // Warden has 2 needs of which 1 is completed, 1 / 2 = 50.00. Empty has none, which counts as
    // 100.00 rather than a division by zero. Empty is listed first, so Warden is row 1 in the
    // steps below.
    EXPECT_EQ(Rows(page.List()), QStringList({u"Empty|0|0|100.00"_s, u"Warden|2|1|50.00"_s}));
    // Chosen again: refused from the list, nothing read or written.
    ChooseProfile(u"Warden"_s);
    page.Click(IDC_ADD);
    // Exactly one message so far also shows that the two earlier additions went through without
    // asking anything.
    EXPECT_EQ(messages.Texts(), QStringList{kProfileAlreadyListedMessage});

    // Taking it away offers the outstanding need ticked; cancelling keeps everything.
    CModalDriver::Push([](CDialog& d) {
        auto* list = d.Item<CCheckListBox>(COutstandingTrainingNeedsDlg::IDC_NEEDS);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), u"Fire Safety"_s);
        EXPECT_EQ(list->GetCheck(0), 1);
        d.Click(IDCANCEL);
    });
    page.List()->SelectItem(1);
    page.Click(IDC_DELETE);
    EXPECT_EQ(page.List()->GetItemCount(), 2);
    // Two associations, Warden and Empty, are still stored after the cancelled dialog.
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee_TNAProfile]"_s), QStringList{u"2"_s});

    // OK with the tick left as offered removes Fire Safety together with the profile. First Aid,
    // being completed, is not offered and stays with the employee.
    CModalDriver::Push([](CDialog& d) { d.Click(IDOK); });
    page.List()->SelectItem(1);
    page.Click(IDC_DELETE);
    EXPECT_EQ(Rows(page.List()), QStringList{u"Empty|0|0|100.00"_s});
    EXPECT_EQ(Needs(), QStringList{u"First Aid|FA|Completed"_s});

    // A profile without outstanding needs is dissociated after the plain question.
    messages.Answer(IDYES);
    page.List()->SelectItem(0);
    page.Click(IDC_DELETE);
    // The message list still holds the earlier refusal, so only its last entry belongs to this
    // click.
    EXPECT_EQ(messages.Texts().last(), kProfileDissociateQuestion);
    EXPECT_EQ(page.List()->GetItemCount(), 0);
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Employee_TNAProfile]"_s), QStringList{u"0"_s});
}

// The three needs differ in what they lack: one has no course and no date, one is completed, one
// has both a course and a date. This checks the filter and the blank cells together.
TEST_P(EmpTrainingPagesTest, TheNeedsPageShowsOutstandingNeedsUntilCompletedOnesAreAsked)
{
    GiveNeed(u"Manual handling"_s, kNeedOutstanding);
    GiveNeed(u"Fire Safety"_s, kNeedCompleted, u"FS"_s);
    GiveNeed(u"Driving"_s, kNeedOutstanding, u"DR"_s);
    // GiveNeed leaves the date unset, so it is added here. It is stored as 2025-03-31 and listed
    // as 31/03/2025.
    Exec(u"UPDATE [Employee_TrainingNeed] SET [TargetDate] = '2025-03-31' WHERE [TrainingNeed] = 'Driving'"_s);
    CEmpPageTrainingNeeds page;
    Open(page);
    EXPECT_EQ(Rows(page.List()), QStringList({u"Driving|DR|31/03/2025|Outstanding"_s, u"Manual handling|||Outstanding"_s}));

    page.Click(CEmpPageTrainingNeeds::IDC_SHOW_COMPLETED);
    EXPECT_EQ(Rows(page.List()),
              QStringList(
                  {u"Driving|DR|31/03/2025|Outstanding"_s, u"Fire Safety|FS||Completed"_s, u"Manual handling|||Outstanding"_s}));

    ScriptedMessages messages;
    messages.Answer(IDYES);
    // With completed needs shown, row 1 is Fire Safety; under the default filter it would have
    // been Manual handling. The stored needs below prove that the row the user saw is the one
    // deleted.
    page.List()->SelectItem(1);
    page.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts(), QStringList{kTrainingNeedDeleteQuestion});
    EXPECT_EQ(Needs(), QStringList({u"Driving|DR|Outstanding"_s, u"Manual handling||Outstanding"_s}));
}

// The same addition is made twice, once answering Yes and once No to the question whether the need
// is completed. The answer decides the status alone: the need is stored either way.
TEST_P(EmpTrainingPagesTest, AddingANeedWhoseCourseTheEmployeeCompletedOffersToMarkItCompleted)
{
    AddNeed(u"First Aid"_s, u"FA"_s);
    AddNeed(u"Retired"_s, QString(), false);
    Exec(u"INSERT INTO [ValidStandardCourse] ([CourseCode], [Description], [InUse]) VALUES ('FA', 'First aid', TRUE)"_s);
    AddCourse(1, u"FA"_s, u"2024-01-02"_s, u"2024-01-02"_s);
    AddPlace(1, 7, u"Completed"_s);
    const struct {
        int answer;
        QString status;
    } cases[] = {{IDYES, kNeedCompleted}, {IDNO, kNeedOutstanding}};
    for (const auto& c : cases) {
        // Clears what the previous pass stored; otherwise the second pass would add a need the
        // employee already has.
        Exec(u"DELETE FROM [Employee_TrainingNeed]"_s);
        CEmpPageTrainingNeeds page;
        Open(page);
        ScriptedMessages messages;
        messages.Answer(c.answer);
        // The handler chooses nothing: it checks what the sheet has filled in by itself and
        // accepts it. The cast to a reference throws if another dialog opens, so a wrong dialog
        // cannot pass unnoticed.
        CModalDriver::Push([](CDialog& d) {
            auto& sheet = dynamic_cast<CEmployeeTrainingNeedMaintSheet&>(d);
            CEmpTrainingNeedPage& main = sheet.m_MainPage;
            // Only the standard need in use is offered, with its course from the catalogue.
            auto* needs = main.Item<QComboBox>(CEmpTrainingNeedPage::IDC_NEED_LIST);
            EXPECT_EQ(needs->count(), 1);
            EXPECT_TRUE(main.Item<QAbstractButton>(CEmpTrainingNeedPage::IDC_STANDARD_NEED)->isChecked());
            EXPECT_EQ(main.Item<QComboBox>(CEmpTrainingNeedPage::IDC_COURSE_CODE)->currentText(), u"FA"_s);
            EXPECT_EQ(main.Item<QComboBox>(CEmpTrainingNeedPage::IDC_DESCRIPTION)->currentText(), u"First aid"_s);
            EXPECT_TRUE(main.Item<QAbstractButton>(CEmpTrainingNeedPage::IDC_STANDARD_COURSE)->isChecked());
            d.Click(IDOK);
        });
        page.Click(IDC_ADD);
        EXPECT_EQ(messages.Texts(), QStringList{kNeedCourseCompletedQuestion});
        EXPECT_EQ(Needs(), QStringList{u"First Aid|FA|"_s + c.status});
    }
}

// What Qt and its database drivers say while a test runs, "category: text" each.
QStringList* g_said = nullptr;

// A need added as a user adds it, and a need the employee has already, which is refused with
// the one message: on the way neither the write nor the refusal makes a driver say a word
// (no statement runs in a transaction that has failed, no driver is asked what it cannot tell).
TEST_P(EmpTrainingPagesTest, ANeedTheEmployeeHasIsRefusedAndNoDriverSaysAWord)
{
    // Neither need has a course, so no question about a completed course comes between OK and the
    // write. First Aid is given to the employee beforehand and is the one to be refused.
    AddNeed(u"First Aid"_s, QString());
    AddNeed(u"Fire Safety"_s, QString());
    GiveNeed(u"First Aid"_s, kNeedOutstanding);
    QStringList said;
    g_said = &said;
    // Qt takes a plain function pointer as its message handler, so the lambda cannot capture the
    // local list and reaches it through g_said.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (g_said)
                g_said->append(QString::fromLatin1(context.category ? context.category : "") + u": "_s + text);
        });
    // Runs on an early return as well, so a failed ASSERT cannot leave the handler installed. The
    // guard is declared after the list and is destroyed before it, so the handler is gone while
    // the list still exists.
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        g_said = nullptr;
    });
    // The first pass is the addition that succeeds, the second the one refused, each on a page of
    // its own.
    for (const QString& need : {u"Fire Safety"_s, u"First Aid"_s}) {
        SCOPED_TRACE(need.toStdString());
        CEmpPageTrainingNeeds page;
        Open(page);
        ScriptedMessages messages;
        CModalDriver::Push([need](CDialog& d) {
            auto& sheet = dynamic_cast<CEmployeeTrainingNeedMaintSheet&>(d);
            auto* needs = sheet.m_MainPage.Item<QComboBox>(CEmpTrainingNeedPage::IDC_NEED_LIST);
            ASSERT_GE(needs->findText(need), 0);
            needs->setCurrentIndex(needs->findText(need));
            d.Click(IDOK);
            // After a refusal the sheet is still open and has to be cancelled, or the click on Add
            // would not return. After a successful OK it has ended and is left alone.
            if (!d.HasEnded())
                d.Click(IDCANCEL);
        });
        page.Click(IDC_ADD);
        EXPECT_EQ(messages.Texts(), need == u"First Aid"_s ? QStringList{kRecordExistsMessage} : QStringList{});
    }
    EXPECT_EQ(Needs(), (QStringList{u"Fire Safety||Outstanding"_s, u"First Aid||Outstanding"_s}));
    // The program's own notes of a refusal may stay; nothing said by the drivers or Qt itself,
    // but the ODBC driver's own copy of the refusal, which this Qt writes for every statement
    // that fails.
    QStringList driver = said.filter(QRegularExpression(u"^(default|qt\\.)"_s));
    if (GetParam() == TestBackend::Odbc)
        driver.removeIf(
            [](const QString& line) { return line.startsWith(u"default: QODBCResult::exec: Unable to execute statement"_s); });
    // On failure the whole record is printed, including the program's own categories that the
    // filter took out, which helps to place the driver's message.
    EXPECT_EQ(driver, QStringList{}) << said.join(u'\n').toStdString();
}

// Opens and saves two needs that the pick lists for new needs would not offer. The list sorts Ad
// hoc to row 0 and Retired need to row 1.
TEST_P(EmpTrainingPagesTest, AStoredNeedOpensAsItWasSavedAndKeepsItsName)
{
    // A standard need no longer in use, and an ad hoc need whose standard course is no longer in use.
    AddNeed(u"Retired need"_s, QString(), false);
    Exec(u"INSERT INTO [ValidStandardCourse] ([CourseCode], [Description], [InUse]) VALUES ('OLD', 'Old course', FALSE)"_s);
    GiveNeed(u"Retired need"_s, kNeedOutstanding);
    GiveNeed(u"Ad hoc"_s, kNeedOutstanding, u"OLD"_s);
    CEmpPageTrainingNeeds page;
    Open(page);
    ASSERT_EQ(page.List()->GetItemCount(), 2);

    CModalDriver::Push([](CDialog& d) {
        auto& sheet = dynamic_cast<CEmployeeTrainingNeedMaintSheet&>(d);
        CEmpTrainingNeedPage& main = sheet.m_MainPage;
        EXPECT_TRUE(main.Item<QAbstractButton>(CEmpTrainingNeedPage::IDC_AD_HOC_NEED)->isChecked());
        // The name of a stored need is fixed: the choice of kind is disabled and the text is
        // read-only, while course, date and status can still change.
        EXPECT_FALSE(main.GetDlgItem(CEmpTrainingNeedPage::IDC_AD_HOC_NEED)->isEnabled());
        EXPECT_TRUE(main.Item<QLineEdit>(CEmpTrainingNeedPage::IDC_AD_HOC_TEXT)->isReadOnly());
        EXPECT_TRUE(main.Item<QAbstractButton>(CEmpTrainingNeedPage::IDC_STANDARD_COURSE)->isChecked());
        EXPECT_EQ(main.Item<QComboBox>(CEmpTrainingNeedPage::IDC_COURSE_CODE)->currentText(), u"OLD"_s);
        EXPECT_EQ(main.Item<QComboBox>(CEmpTrainingNeedPage::IDC_DESCRIPTION)->currentText(), u"Old course"_s);
        CEmpTrainingNeedDatesPage& details = sheet.m_DatesPage;
        // The dates page has not been shown yet, so its controls are created before the test
        // writes to them.
        details.EnsureCreated();
        details.SetDlgItemText(CEmpTrainingNeedDatesPage::IDC_TARGET_DATE, u"31/03/2025"_s);
        details.SelectStatus(kNeedCompleted);
        d.Click(IDOK);
        EXPECT_TRUE(d.HasEnded());
    });
    page.List()->SelectItem(0);
    page.Click(IDC_UPDATE);
    // Reads the row by its old name, which shows that the update changed it in place: the date
    // typed as 31/03/2025 is stored as 2025-03-31.
    EXPECT_EQ(
        Stored(
            u"SELECT [TrainingNeed], [CourseCode], [TargetDate], [Status] FROM [Employee_TrainingNeed] WHERE [TrainingNeed] = 'Ad hoc'"_s),
        QStringList{u"Ad hoc|OLD|2025-03-31|Completed"_s});
    // The need just completed is still listed although the test never asked for completed needs,
    // so Retired need is still row 1 below.
    EXPECT_EQ(Rows(page.List()).value(0), u"Ad hoc|OLD|31/03/2025|Completed"_s);

    CModalDriver::Push([](CDialog& d) {
        auto& sheet = dynamic_cast<CEmployeeTrainingNeedMaintSheet&>(d);
        CEmpTrainingNeedPage& main = sheet.m_MainPage;
        EXPECT_TRUE(main.Item<QAbstractButton>(CEmpTrainingNeedPage::IDC_STANDARD_NEED)->isChecked());
        EXPECT_EQ(main.Item<QComboBox>(CEmpTrainingNeedPage::IDC_NEED_LIST)->currentText(), u"Retired need"_s);
        EXPECT_TRUE(main.Item<QAbstractButton>(CEmpTrainingNeedPage::IDC_NONE)->isChecked());
        // Nothing is changed before OK. A need already stored must save again even though its
        // standard need is out of use.
        d.Click(IDOK);
        EXPECT_TRUE(d.HasEnded());
    });
    page.List()->SelectItem(1);
    page.Click(IDC_UPDATE);
    EXPECT_EQ(Needs(), QStringList({u"Ad hoc|OLD|Completed"_s, u"Retired need||Outstanding"_s}));
}

// The typed "first aid" matches the standard "First Aid", so the comparison ignores case. The
// refusal leaves the sheet open, and a second name on the same sheet is accepted.
TEST_P(EmpTrainingPagesTest, AnAdHocNeedNamedLikeAStandardNeedIsRefused)
{
    AddNeed(u"First Aid"_s, QString());
    CEmpPageTrainingNeeds page;
    Open(page);
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = dynamic_cast<CEmployeeTrainingNeedMaintSheet&>(d);
        CEmpTrainingNeedPage& main = sheet.m_MainPage;
        main.Click(CEmpTrainingNeedPage::IDC_AD_HOC_NEED);
        main.Item<QLineEdit>(CEmpTrainingNeedPage::IDC_AD_HOC_TEXT)->setText(u"first aid"_s);
        d.Click(IDOK);
        EXPECT_FALSE(d.HasEnded());
        main.Item<QLineEdit>(CEmpTrainingNeedPage::IDC_AD_HOC_TEXT)->setText(u"Working at height"_s);
        d.Click(IDOK);
        EXPECT_TRUE(d.HasEnded());
    });
    page.Click(IDC_ADD);
    // One message for two presses of OK: the second name raised no objection.
    EXPECT_EQ(messages.Texts(), QStringList{kAdHocNeedIsStandardMessage});
    EXPECT_EQ(Needs(), QStringList{u"Working at height||Outstanding"_s});
    EXPECT_EQ(Rows(page.List()), QStringList{u"Working at height|||Outstanding"_s});
}

// With the code lists start-up declares: a need typed for the employee, and a need tied to a
// course typed in (ad hoc), are saved on Add and on Update; what the user picks from the
// catalogue (a standard need, a standard course) is held as its code, so that one another
// user deleted while the sheet was open is refused in the program's words and nothing is written.
TEST_P(EmpTrainingPagesTest, TypedNeedsAndCoursesAreSavedAndWhatIsPickedFromTheCatalogueIsHeld)
{
    Exec(u"INSERT INTO [ValidStandardCourse] ([CourseCode], [Description], [InUse]) VALUES ('LADDER', 'Ladders', TRUE)"_s);
    // This course code exists only on a diaried course of type Ad Hoc and not among the standard
    // courses, so saving it shows that it is not checked against the catalogue.
    Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Duration], "
         "[Internal], [Status], [Type]) VALUES (1, 'ADHOC1', 'Ad hoc one', '2024-01-02', '2024-01-02', 1, FALSE, 'Scheduled', "
         "'Ad Hoc')"_s);
    AddNeed(u"Ropes"_s, QString());
    CEmpPageTrainingNeeds page;
    Open(page);
    ScriptedMessages messages;
    // An ad hoc need: its name, and the course chosen, on a sheet that ends with OK.
    const auto addAdHoc = [](const QString& need, int courseType, const QString& code) {
        // Captures by value, because the handler runs later, inside the click, when the arguments
        // of this helper are gone.
        CModalDriver::Push([need, courseType, code](CDialog& d) {
            CEmpTrainingNeedPage& main = dynamic_cast<CEmployeeTrainingNeedMaintSheet&>(d).m_MainPage;
            main.Click(CEmpTrainingNeedPage::IDC_AD_HOC_NEED);
            main.Item<QLineEdit>(CEmpTrainingNeedPage::IDC_AD_HOC_TEXT)->setText(need);
            main.Click(courseType);
            if (!code.isEmpty()) {
                auto* codes = main.Item<QComboBox>(CEmpTrainingNeedPage::IDC_COURSE_CODE);
                codes->setCurrentIndex(codes->findText(code));
                // A code that is not offered gives index -1 and an empty box. The check stops
                // here, before OK could save the need without its course.
                ASSERT_EQ(codes->currentText(), code);
            }
            d.Click(IDOK);
            EXPECT_TRUE(d.HasEnded());
        });
    };
    addAdHoc(u"Fire warden"_s, CEmpTrainingNeedPage::IDC_NONE, QString());
    page.Click(IDC_ADD);
    addAdHoc(u"Warden training"_s, CEmpTrainingNeedPage::IDC_NON_STANDARD_COURSE, u"ADHOC1"_s);
    page.Click(IDC_ADD);
    // Updated: the ad hoc need tied to the course typed in.
    CModalDriver::Push([](CDialog& d) {
        CEmpTrainingNeedPage& main = dynamic_cast<CEmployeeTrainingNeedMaintSheet&>(d).m_MainPage;
        main.Click(CEmpTrainingNeedPage::IDC_NON_STANDARD_COURSE);
        auto* codes = main.Item<QComboBox>(CEmpTrainingNeedPage::IDC_COURSE_CODE);
        codes->setCurrentIndex(codes->findText(u"ADHOC1"_s));
        d.Click(IDOK);
        EXPECT_TRUE(d.HasEnded());
    });
    // Row 0 is Fire warden, added without a course. The update ties it to ADHOC1, the same course
    // as the other need.
    page.List()->SelectItem(0);
    ASSERT_EQ(page.List()->GetItemText(0, 0), u"Fire warden"_s);
    page.Click(IDC_UPDATE);
    EXPECT_EQ(messages.Texts(), QStringList());
    EXPECT_EQ(Needs(), QStringList({u"Fire warden|ADHOC1|Outstanding"_s, u"Warden training|ADHOC1|Outstanding"_s}));

    // Picked from the catalogue, then deleted by another user before OK: refused, the sheet
    // stays open, nothing is written.
    const struct {
        const char* what;
        std::function<void(CEmpTrainingNeedPage&)> pick;
        QString deletion;
        // The code that the refusal must name: the course code in the first case, the name of the
        // need in the second.
        QString code;
    } picked[] = {
        {"a standard course for an ad hoc need",
         [](CEmpTrainingNeedPage& main) {
             main.Click(CEmpTrainingNeedPage::IDC_AD_HOC_NEED);
             main.Item<QLineEdit>(CEmpTrainingNeedPage::IDC_AD_HOC_TEXT)->setText(u"Heights"_s);
             main.Click(CEmpTrainingNeedPage::IDC_STANDARD_COURSE);
             auto* codes = main.Item<QComboBox>(CEmpTrainingNeedPage::IDC_COURSE_CODE);
             codes->setCurrentIndex(codes->findText(u"LADDER"_s));
         },
         u"DELETE FROM [ValidStandardCourse] WHERE [CourseCode] = 'LADDER'"_s, u"LADDER"_s},
        {"a standard need",
         [](CEmpTrainingNeedPage& main) {
             auto* needs = main.Item<QComboBox>(CEmpTrainingNeedPage::IDC_NEED_LIST);
             needs->setCurrentIndex(needs->findText(u"Ropes"_s));
         },
         u"DELETE FROM [ValidStandardTrainingNeed] WHERE [TrainingNeed] = 'Ropes'"_s, u"Ropes"_s},
    };
    for (const auto& c : picked) {
        SCOPED_TRACE(c.what);
        const QString deletion = c.deletion;
        CModalDriver::Push([this, &c, deletion](CDialog& d) {
            CEmpTrainingNeedPage& main = dynamic_cast<CEmployeeTrainingNeedMaintSheet&>(d).m_MainPage;
            c.pick(main);
            {
                // A connection of its own plays the other user. The block closes it before OK is
                // pressed, so the deletion is complete when the sheet checks the code.
                CDatabase other;
                other.Open(Db().GetDataSourceName());
                other.ExecuteSQL(deletion);
            }
            d.Click(IDOK);
            EXPECT_FALSE(d.HasEnded()) << "the sheet stays open with the entries";
            d.Click(IDCANCEL);
        });
        page.Click(IDC_ADD);
        // Messages pile up over the cases, so the last one is compared. If there were none,
        // value(-1) yields an empty string and the comparison fails without reading out of range.
        EXPECT_EQ(messages.Texts().value(messages.Texts().size() - 1), kCodeGoneMessage.arg(c.code));
        EXPECT_EQ(Needs(), QStringList({u"Fire warden|ADHOC1|Outstanding"_s, u"Warden training|ADHOC1|Outstanding"_s}));
    }
}

// Starts with the default filter, in which Scheduled is ticked and Completed is not. The cost and
// the action hang on the booking for course 1, the one that is removed.
TEST_P(EmpTrainingPagesTest, TheBookingsPageFiltersByStatusAndRemovesABookingWithItsCostsAndActions)
{
    AddCourse(1, u"FA"_s, u"2024-01-02"_s, u"2024-01-03"_s);
    AddCourse(2, u"FS"_s, u"2023-05-01"_s, u"2023-05-01"_s);
    AddPlace(1, 7, u"Scheduled"_s);
    AddPlace(2, 7, u"Completed"_s);
    Exec(u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [Cost]) VALUES (1, 1, 7, 50)"_s);
    Exec(u"INSERT INTO [DelegatePlace_DelegateAction] ([DelegateActionID], [DiariedCourseID], [EmployeeID], [Closed]) "
         "VALUES (1, 1, 7, FALSE)"_s);
    CEmpPageTrainingTABS page;
    Open(page);
    EXPECT_EQ(Rows(page.List()), QStringList{u"02/01/2024|FA|1.00|External|Scheduled"_s});

    page.Click(CEmpPageTrainingTABS::IDC_COMPLETED);
    EXPECT_EQ(Rows(page.List()),
              QStringList({u"01/05/2023|FS|1.00|External|Completed"_s, u"02/01/2024|FA|1.00|External|Scheduled"_s}));
    // Clicking again unticks, so with both statuses off the list is empty. Delete and Update then
    // have no row to act on and must be disabled.
    page.Click(CEmpPageTrainingTABS::IDC_COMPLETED);
    page.Click(CEmpPageTrainingTABS::IDC_SCHEDULED);
    EXPECT_EQ(page.List()->GetItemCount(), 0);
    EXPECT_FALSE(page.GetDlgItem(IDC_DELETE)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(IDC_UPDATE)->isEnabled());

    // Ticks Scheduled again, which brings back the booking on course 1 as the single row to
    // select.
    page.Click(CEmpPageTrainingTABS::IDC_SCHEDULED);
    ScriptedMessages messages;
    messages.Answer(IDYES);
    page.List()->SelectItem(0);
    page.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts(), QStringList{kDelegateRemoveQuestion});
    EXPECT_EQ(page.List()->GetItemCount(), 0);
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [DelegatePlace] WHERE [DiariedCourseID] = 1"_s), QStringList{u"0"_s});
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [DelegatePlace_Cost]"_s), QStringList{u"0"_s});
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [DelegatePlace_DelegateAction]"_s), QStringList{u"0"_s});
}

// Course 1 is cancelled and course 2 has room for one, a place employee 8 already holds. The cases
// run in order on the same page and rows, each starting from what the one before left behind.
TEST_P(EmpTrainingPagesTest, BookingTheEmployeeOnACourseChecksItFirstAndShowsTheNewPlace)
{
    Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [left]) VALUES (8, 'Jones', 'Al', FALSE)"_s);
    AddCourse(1, u"FA"_s, u"2023-01-02"_s, u"2023-01-02"_s);
    AddCourse(2, u"FS"_s, u"2023-05-01"_s, u"2023-05-01"_s);
    Exec(u"UPDATE [DiariedCourse] SET [Status] = 'Cancelled' WHERE [DiariedCourseID] = 1"_s);
    Exec(u"UPDATE [DiariedCourse] SET [Status] = 'Completed', [MaximumPlaces] = 1 WHERE [DiariedCourseID] = 2"_s);
    AddPlace(2, 8, u"Completed"_s);
    CEmpPageTrainingTABS page;
    Open(page);
    // Stands in for a user picking a course: the id is set directly and the dialog ended with
    // IDOK, without going through its list.
    auto choose = [](long courseId) {
        CModalDriver::Push([courseId](CDialog& d) {
            dynamic_cast<CCourseLookupDlg&>(d).m_nCourseID = courseId;
            d.EndDialog(IDOK);
        });
    };
    const struct {
        long course;
        int answer; // to the question about the maximum, 0: none asked
        QString message;
        // Places employee 7 holds after the case. A cancelled course gives 0, No at the maximum 0,
        // Yes 1. The repeated booking stays at 1, and although the course is over its maximum just
        // the already-booked message appears.
        int places;
    } cases[] = {
        {1, 0, kBookingCancelledCourseMessage, 0},
        {2, IDNO, kBookingOverMaximumQuestion, 0},
        {2, IDYES, kBookingOverMaximumQuestion, 1},
        {2, 0, kBookingAlreadyBookedMessage, 1},
    };
    for (const auto& c : cases) {
        ScriptedMessages messages;
        if (c.answer)
            messages.Answer(c.answer);
        choose(c.course);
        page.Click(IDC_ADD);
        EXPECT_EQ(messages.Texts(), QStringList{c.message}) << c.course << " " << c.answer;
        EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [DelegatePlace] WHERE [EmployeeID] = 7"_s),
                  QStringList{QString::number(c.places)});
    }
    // The place takes the course's status, and the list shows it although only Scheduled was ticked.
    EXPECT_EQ(Stored(u"SELECT [Status] FROM [DelegatePlace] WHERE [EmployeeID] = 7"_s), QStringList{u"Completed"_s});
    // The page has ticked Completed by itself, since the new place would not show under Scheduled
    // alone.
    EXPECT_TRUE(page.Item<QAbstractButton>(CEmpPageTrainingTABS::IDC_COMPLETED)->isChecked());
    EXPECT_EQ(Rows(page.List()), QStringList{u"01/05/2023|FS|1.00|External|Completed"_s});
}

// Another user changes the course between this user's checks and the write: the write reads
// the course's maximum as stored then and counts its places under the course's lock; the
// question about going over is asked with no transaction open, and No books nothing.
TEST_P(EmpTrainingPagesTest, ABookingIsCountedAgainstTheMaximumStoredWhenItIsWritten)
{
    // Used in two ways: as the first message expected and, in the first case, as the moment at
    // which the other user acts.
    const QString clash =
        u"There is already a training course within this date range for this employee. Do you wish to continue adding this record?"_s;
    const struct {
        const char* name;
        bool postgresOnly; // SQLite's write transaction shuts the other user out from its start
        QString when;      // the moment the other user acts: a question shown, or a statement sent
        QString other;     // what the other user does, on a connection of their own
    } cases[] = {
        {"the maximum set while a question shows", false, clash,
         u"UPDATE [DiariedCourse] SET [MaximumPlaces] = 1 WHERE [DiariedCourseID] = 1"_s},
        {"the last place taken as the write begins", true, u"FROM [DiariedCourse] WHERE [DiariedCourseID] = ? FOR UPDATE"_s,
         u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status]) VALUES (1, 9, 'Scheduled')"_s},
    };
    Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [left]) VALUES (8, 'Jones', 'Al', FALSE)"_s);
    Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [left]) VALUES (9, 'Brown', 'Bo', FALSE)"_s);
    CEmpPageTrainingTABS page;
    Open(page);
    // The other user's connection stays open over the cases and is separate from the page's, so
    // its changes come from outside any transaction the page has open.
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.postgresOnly && GetParam() != TestBackend::Postgres)
            continue;
        // Puts the cases on an equal footing: the places, courses and given ids of the case before
        // are removed, and the courses are added anew.
        Exec(u"DELETE FROM [DelegatePlace]"_s);
        Exec(u"DELETE FROM [DiariedCourse]"_s);
        Exec(u"DELETE FROM [IdGiven]"_s);
        AddCourse(1, u"FA"_s, u"2023-01-02"_s, u"2023-01-02"_s);
        AddCourse(2, u"FS"_s, u"2023-01-02"_s, u"2023-01-02"_s);
        AddPlace(2, 7); // the date clash that asks first
        // In the PostgreSQL case the checks see 0 places of 1, then employee 9 takes the last one.
        // Otherwise they see employee 8's place and no maximum, then the maximum becomes 1. Both
        // reach the write with 1 of 1 taken, so the question about the maximum must come from
        // there.
        if (c.postgresOnly)
            Exec(u"UPDATE [DiariedCourse] SET [MaximumPlaces] = 1 WHERE [DiariedCourseID] = 1"_s);
        else
            AddPlace(1, 8); // no maximum yet: the window counts nothing
        ScriptedMessages messages;
        messages.Answer(IDYES); // the clash: go on
        messages.Answer(IDNO);  // over the maximum: stop
        MessagesInTransaction inTransaction(Db(), [&](const QString& text) {
            if (text == c.when)
                other.ExecuteSQL(c.other);
        });
        // Both triggers wait for the same text, but one compares messages and the other
        // statements. The clash question is no statement and the SELECT is no message, so the
        // other user acts through one of them in each case.
        StatementHook hook(c.when, [&] { other.ExecuteSQL(c.other); });
        CModalDriver::Push([](CDialog& d) {
            dynamic_cast<CCourseLookupDlg&>(d).m_nCourseID = 1;
            d.EndDialog(IDOK);
        });
        page.Click(IDC_ADD);
        // The order matters: the clash is asked before the write, the maximum only after the other
        // user's change has been seen.
        EXPECT_EQ(messages.Texts(), (QStringList{clash, kBookingOverMaximumQuestion}));
        EXPECT_TRUE(inTransaction.Texts().isEmpty()) << inTransaction.Texts().join(u'\n').toStdString();
        EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [DelegatePlace] WHERE [DiariedCourseID] = 1"_s), QStringList{u"1"_s})
            << "one place on a course of one";
        EXPECT_TRUE(
            Stored(u"SELECT [EmployeeID] FROM [DelegatePlace] WHERE [EmployeeID] = 7 AND [DiariedCourseID] = 1"_s).isEmpty());
    }
}

// The user's flags and the pages' read-only state are both set before the pages open. What differs
// between the pages is Update: disabled for bookings, turned into a view button for needs.
TEST_P(EmpTrainingPagesTest, ReadOnlyPagesOnlyShowAndFilter)
{
    SignOn(u"RO"_s, [](CProfileSet& p) {
        p.SetFlag("TrainingNeeds", 2);
        p.SetFlag("TrainingTABS", 2);
        p.SetFlag("TrainingProfiles", 2);
    });
    AddCourse(1, u"FA"_s, u"2024-01-02"_s, u"2024-01-03"_s);
    AddPlace(1, 7, u"Scheduled"_s);
    GiveNeed(u"Driving"_s, kNeedOutstanding);

    CEmpPageTrainingTABS bookings;
    bookings.SetReadOnly();
    Open(bookings);
    EXPECT_EQ(bookings.List()->GetItemCount(), 1);
    // The ids come from different types, and a braced list in a range-for needs a single one,
    // hence the casts to int.
    for (int id : {int(IDC_ADD), int(IDC_DELETE), int(IDC_UPDATE), int(CEmpPageTrainingTABS::IDC_NEW)})
        EXPECT_FALSE(bookings.GetDlgItem(id)->isEnabled()) << id;
    // The filter changes only what is listed, so it stays usable on a read-only page.
    EXPECT_TRUE(bookings.GetDlgItem(CEmpPageTrainingTABS::IDC_COMPLETED)->isEnabled());

    CEmpPageTrainingNeeds needs;
    needs.SetReadOnly();
    Open(needs);
    EXPECT_FALSE(needs.GetDlgItem(IDC_ADD)->isEnabled());
    EXPECT_FALSE(needs.GetDlgItem(IDC_DELETE)->isEnabled());
    EXPECT_EQ(needs.GetDlgItemText(IDC_UPDATE), u"V&iew..."_s);
    // The sheet still opens for viewing, but with OK disabled, so Cancel is the way out.
    CModalDriver::Push([](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(IDOK)->isEnabled());
        d.Click(IDCANCEL);
    });
    needs.Click(IDC_UPDATE);

    CEmpPageTrainingProfiles profiles;
    profiles.SetReadOnly();
    Open(profiles);
    EXPECT_FALSE(profiles.GetDlgItem(IDC_ADD)->isEnabled());
}

// TEST_P bodies run only once their suite is instantiated with parameters. The tests branch on
// GetParam() where the database backends behave differently.
KESTRO_ALL_BACKENDS(EmpTrainingPagesTest);

} // namespace
