/*
 * Exercises access profiles from the column table up to the windows that edit them. Plain tests
 * check that the setting items match the columns and that the rules link one box to another,
 * working on bare state vectors and an in-memory set. Database tests start from the profiles and
 * users the fixture stores, sign a user on, and compare what the session allows, what the dialog
 * shows and what the tables hold. A modal dialog is driven by a handler that has to be pushed
 * before the click that opens it, because that click returns only when the dialog is done.
 */
#include "app/tests/AccessFixture.h"

#include "app/ProfileDlg.h"
#include "app/ProfileList.h"
#include "app/ProfileSettings.h"
#include "app/UserList.h"
#include "employee/EmpWindowRules.h"
#include "framework/AppControls.h"
#include "framework/CommandTable.h"
#include "framework/ListCtrlEX.h"
#include "reports/EmployeeReports.h"
#include "schema/Schema.h"
#include "session/Session.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <set>

namespace {

using namespace Qt::StringLiterals;

namespace R = ProfileSettingRules;

// The unknown profile columns reported while it lives, instead of the test failing.
struct ReportedColumns {
    ReportedColumns() = default;
    // Not copyable, because the installed handler holds this object's address and a second
    // destructor would put the previous handler back twice.
    ReportedColumns(const ReportedColumns&) = delete;
    ReportedColumns& operator=(const ReportedColumns&) = delete;
    // The body runs before the members go, so the handler is out of use before the list it writes
    // to is destroyed.
    ~ReportedColumns() { CProfileSet::SetUnknownColumnHandler(previous); }

    // Declared before previous on purpose: members are initialised in this order, and the handler
    // that the next initialiser installs appends to this list.
    QStringList messages;
    CProfileSet::UnknownColumnHandler previous =
        CProfileSet::SetUnknownColumnHandler([this](const QString& message) { messages << message; });
};

// Ties the three lists together: the table's schema, the columns the set binds and the items the
// dialog offers. A column added to one of them alone fails here.
TEST(ProfileColumns, EveryFlagIsBoundAndAllButThreeAreOffered)
{
    const auto& columns = CProfileSet::Columns();
    // The set binds every flag column of [v-profile], in the table's order: all of them
    // after the profile's name and description.
    const SchemaTableDefinition* table = KestroSchemaDefinition().Table(QStringLiteral("v-profile"));
    ASSERT_NE(table, nullptr);
    QStringList flags;
    // The first two columns are the profile's name and description, which are no flags.
    for (const SchemaColumnDefinition& c : table->columns.mid(2))
        flags << c.name;
    QStringList bound;
    for (const CProfileSet::Column& c : columns)
        bound << QString::fromLatin1(c.name);
    EXPECT_EQ(bound, flags);
    EXPECT_STREQ(columns.front().name, "Total");
    const auto& items = ProfileSettingItems();
    std::set<std::string> offered;
    for (const CProfileSettingItem& item : items) {
        EXPECT_NE(CProfileSet::FindColumn(item.column), nullptr) << item.column;
        // The insert reports false in second when the name is already there, so a column offered
        // twice is caught while the set is being filled.
        EXPECT_TRUE(offered.insert(item.column).second) << item.column << " offered twice";
    }
    std::set<std::string> hidden;
    for (const CProfileSet::Column& c : columns)
        if (!offered.count(c.name))
            hidden.insert(c.name);
    EXPECT_EQ(hidden, (std::set<std::string>{"BlankPage2", "BlankPage3", "BlankPage4"}));
    // Follows from the checks above: with each item found, none repeated and three columns left
    // out, the sizes differ by exactly three.
    EXPECT_EQ(items.size(), columns.size() - hidden.size());
    // Every page column offered is a page of the list, wherever it stands in it.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CProfileSet::Column* column = CProfileSet::FindColumn(items[i].column);
        // Integer columns are the three-state ones. Total is one as well, but it is the switch
        // over the pages and so must not be in their list. The count below expects exactly one
        // entry for a page, so a page listed twice fails too.
        const bool page = column && column->isInt && i != std::size_t(R::Total());
        EXPECT_EQ(std::count(R::Pages().begin(), R::Pages().end(), int(i)), page ? 1 : 0) << items[i].column;
    }
    EXPECT_EQ(
        items[R::TrainingQX()].description,
        QStringLiteral("The Kestro Personnel Training screen will not be shown (greyed tick-box denotes read-only access)."));
    EXPECT_EQ(items[R::TrainingReport()].description, QStringLiteral("Disables the Kestro Personnel Training Report option."));
}

// What one box should look like after the rules have run: state is 0 for cleared, 1 for checked
// and 2 for greyed.
struct Expect {
    int index;
    int state;
    bool enabled;
};

// Runs the rules without a dialog. A case sets up states, names the item just selected and lists
// the boxes to look at afterwards.
TEST(ProfileSettingRulesTable, TheBoxesFollowTheSelectedItem)
{
    const int total = R::Total(), salary = R::HideSalary(), history = R::SalaryHistory(), designer = R::ScreenDesigner();
    // The item three past the designer stands for one with no rule of its own: selecting it leaves
    // Salary and Address as they were, but the designer is still worked out from the pages.
    const int address = ProfileSettingIndex("Address"), last = R::Pages().back(), qx = R::TrainingQX(), other = designer + 3;
    // Boxes not named in a case start from the default state. For example, Total at 2 gives the
    // pages 2 and disables them, while Salary becomes 1 and stays enabled. Clearing Total enables
    // the pages again but leaves their states: Address was 1 and remains 1. The training item
    // stays disabled even then.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> states; // index, state before
        std::vector<int> disabled;               // disabled before
        int selected;
        std::vector<Expect> expected;
    } cases[] = {
        {"all screens checked",
         {{total, 1}},
         {},
         total,
         {{address, 1, false}, {last, 1, false}, {salary, 1, false}, {designer, 0, true}}},
        {"all screens greyed",
         {{total, 2}},
         {},
         total,
         {{address, 2, false}, {last, 2, false}, {qx, 2, false}, {salary, 1, true}, {designer, 1, false}}},
        {"all screens cleared again",
         {{total, 0}, {address, 1}, {salary, 1}},
         {address, last, salary, qx},
         total,
         {{address, 1, true}, {last, 0, true}, {salary, 1, true}, {qx, 0, false}}},
        {"salary history checked", {{history, 1}}, {}, history, {{salary, 1, false}}},
        {"salary history cleared", {{salary, 1}}, {salary}, history, {{salary, 1, true}}},
        {"salary history cleared under all screens", {{total, 1}}, {salary}, history, {{salary, 0, false}}},
        {"any greyed page holds the designer", {{address, 2}}, {}, other, {{designer, 1, false}}},
        {"no greyed page frees the designer", {{designer, 1}}, {designer}, other, {{designer, 1, true}}},
        {"other items change nothing else", {{address, 1}}, {}, other, {{salary, 0, true}, {address, 1, true}}},
    };
    for (const Case& c : cases) {
        // A fresh vector for each case, so that no state carries over from the one before.
        std::vector<CSettingState> items(ProfileSettingItems().size());
        for (auto [index, state] : c.states)
            items[index].state = state;
        for (int index : c.disabled)
            items[index].enabled = false;
        // The state is set first and the selection reported second, since the rule reads the
        // selected item's state to decide about the others.
        R::OnSelChange(items, c.selected);
        for (const Expect& e : c.expected) {
            EXPECT_EQ(items[e.index].state, e.state) << c.name << ": item " << e.index;
            EXPECT_EQ(items[e.index].enabled, e.enabled) << c.name << ": item " << e.index;
        }
    }

    std::vector<CSettingState> start(ProfileSettingItems().size());
    // The opening state is derived from what was loaded: a checked salary history disables Salary
    // at once, with no selection made. The two training items are disabled without any state being
    // set for them.
    start[history].state = 1;
    R::OnStart(start);
    EXPECT_FALSE(start[salary].enabled);
    EXPECT_FALSE(start[qx].enabled);
    EXPECT_FALSE(start[R::TrainingReport()].enabled);
    EXPECT_TRUE(start[designer].enabled);
}

// Integer columns carry 0, 1 and 2 both ways, while true-or-false columns know only checked and
// not checked.
TEST(ProfileSettingRulesTable, BoxesLoadAndSaveByColumnKind)
{
    CProfileSet set;
    set.SetFlag("Total", 2);
    set.SetFlag("Address", 1);
    set.SetFlag("Salary", true);
    // Salary was stored as true and comes out as state 1. Total keeps its 2, which a conversion to
    // true or false would have lost.
    std::vector<CSettingState> states = R::LoadStates(set);
    EXPECT_EQ(states[R::Total()].state, 2);
    EXPECT_EQ(states[ProfileSettingIndex("Address")].state, 1);
    EXPECT_EQ(states[R::HideSalary()].state, 1);
    states[R::HideSalary()].state = 2; // a greyed flag stores FALSE
    states[R::ScreenDesigner()].state = 1;
    states[R::Total()].state = 0;
    R::SaveStates(states, set);
    EXPECT_FALSE(set.Flag("Salary"));
    EXPECT_TRUE(set.Flag("ScreenDesigner"));
    EXPECT_EQ(set.Flag("Total"), 0);
    // Address was loaded as 1 and not touched, so saving must write the same value back.
    EXPECT_EQ(set.Flag("Address"), 1);
}

// Database fixture with one profile in use, one spare profile, and users whose profile is present,
// blank or missing.
class ProfileTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        // A skip or fatal failure in the base set-up only ends that function, so it has to be
        // tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A set flag takes a right away. CLERK therefore may not use Salary, and sees Address
        // read-only because 2 is the greyed state.
        AddProfile(QStringLiteral("CLERK"), QStringLiteral("CLERKS"), [](CProfileSet& p) {
            p.SetFlag("Salary", true);
            p.SetFlag("Address", 2);
        });
        AddProfile(QStringLiteral("SPARE"), QStringLiteral("NOBODY USES IT"));
        // The three users cover the ways a profile can resolve: JS has one that exists, NP has
        // none, and GP names one that is not in the table.
        AddUser(QStringLiteral("JS"), QStringLiteral("Jane Smith"), QStringLiteral("SECRET"), QStringLiteral("CLERK"), 5);
        AddUser(QStringLiteral("NP"), QStringLiteral("No Profile"), QStringLiteral("PW"), QString(), 5);
        AddUser(QStringLiteral("GP"), QStringLiteral("Gone Profile"), QStringLiteral("PW"), QStringLiteral("GONE"), 5);
        // DISCIPLINE becomes row 0 of the dialog's category list, which the tests below rely on.
        for (const char* category : {"DISCIPLINE", "MEDICAL", "GENERAL"})
            Exec(QStringLiteral("INSERT INTO [v-NotesCat] ([keyfield]) VALUES (?)"), {QString::fromLatin1(category)});
    }

    // Reads one stored flag as a number, so that integer and true-or-false columns compare alike.
    // The column name is put into the text because a placeholder can only stand for a value; the
    // profile code is bound.
    int Column(const char* column, const char* profile)
    {
        return Scalar(QStringLiteral("SELECT [%1] FROM [v-profile] WHERE [Profile] = ?").arg(QString::fromLatin1(column)),
                      {QString::fromLatin1(profile)})
            .toInt();
    }

    static void ClickBox(CCheckListBox* list, int index)
    {
        // Item views take their mouse input on the viewport, so the click goes there and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CheckRect(index).center());
    }
    static void Select(CCheckListBox* list, int index)
    {
        QRect r = list->visualRect(list->model()->index(index, 0));
        // Clicks four pixels in from the row's right edge, well away from the box, so the row is
        // selected and its check state stays as it is.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 4, r.center().y()));
    }
};

// A user whose profile cannot be found gets no rights at all, rather than an empty profile that
// restricts nothing.
TEST_P(ProfileTest, LoadForUserFailsClosed)
{
    // ADMIN succeeds without a profile row, so ok is true while IsLoaded is false. Level 0 appears
    // both for ADMIN and for each failure, so the level alone does not tell them apart. Initials
    // containing quotes are compared as plain text and match nobody.
    struct {
        const char* initials;
        bool ok;
        bool unrestricted;
        int level;
    } cases[] = {
        {"JS", true, false, 5},
        {"ADMIN", true, true, 0},
        {"NP", false, false, 0},
        {"GP", false, false, 0},
        {"XX", false, false, 0},
        {"", false, false, 0},
        {"JS' OR '1'='1", false, false, 0},
    };
    for (const auto& c : cases) {
        // A new set each time, so a failed load cannot pass by showing the rights of the user
        // before.
        CProfileSet set;
        EXPECT_EQ(set.LoadForUser(QString::fromLatin1(c.initials)), c.ok) << c.initials;
        EXPECT_EQ(set.IsUnrestrictedAdmin(), c.unrestricted) << c.initials;
        EXPECT_EQ(set.IsLoaded(), c.ok && !c.unrestricted) << c.initials;
        EXPECT_EQ(set.m_nSecLevel, c.level) << c.initials;
    }
    CProfileSet clerk;
    ASSERT_TRUE(clerk.LoadForUser(QStringLiteral("JS")));
    EXPECT_TRUE(clerk.Flag("Salary"));
    EXPECT_EQ(clerk.Flag("Address"), 2);
    EXPECT_EQ(clerk.m_Profile, QStringLiteral("CLERK"));
}

// May answers the reverse of the stored flag: Salary is set in CLERK, so JS is refused it, while
// User is not set and is allowed.
TEST_P(ProfileTest, RightsFollowTheSignedOnUsersProfile)
{
    EXPECT_FALSE(Session().May("User")) << "nobody signed on";
    struct {
        const char* initials;
        bool salary;
        bool user;
    } cases[] = {{"ADMIN", true, true}, {"JS", false, true}, {"NP", false, false}};
    for (const auto& c : cases) {
        // The result is not asserted, because the rights afterwards are what counts: NP must have
        // none whatever the sign-on answers.
        SignOnAs(QString::fromLatin1(c.initials));
        EXPECT_EQ(Session().May("Salary"), c.salary) << c.initials;
        EXPECT_EQ(Session().May("User"), c.user) << c.initials;
    }
}

// Follows one new profile from mouse clicks in the dialog to the stored row and back into the
// dialog. The rules run when the selection changes, not when a box changes, and the order of the
// clicks depends on that.
TEST_P(ProfileTest, GreyedAllScreensRestrictsEveryPageAndGreyedFlagsSaveAsFalse)
{
    ASSERT_TRUE(SignOnAs(QStringLiteral("ADMIN")));
    CProfileList list;
    list.OnInitialUpdate();
    EXPECT_EQ(list.GetList()->GetItemCount(), 2);
    ScriptedMessages messages;
    CModalDriver::Push([&](CDialog& d) {
        // Shown first, so that the rows have positions the simulated clicks can hit.
        d.show();
        auto* settings = d.Item<CCheckListBox>(IDC_PROFILE_SETTINGS);
        auto* notes = d.Item<CCheckListBox>(IDC_PROFILE_NOTES);
        // A failed ASSERT in this handler leaves only the handler, not the whole test.
        ASSERT_EQ(settings->count(), int(ProfileSettingItems().size()));
        ASSERT_EQ(notes->count(), 3);
        EXPECT_EQ(settings->currentRow(), 0);
        EXPECT_EQ(d.GetDlgItemText(IDC_PROFILE_SETTING_TEXT), ProfileSettingItems()[0].description);
        // The start rule has already run by the time the dialog is up.
        EXPECT_FALSE(settings->IsEnabled(R::TrainingQX()));
        EXPECT_FALSE(settings->IsEnabled(R::TrainingReport()));
        d.SetDlgItemText(IDC_PROFILE_CODE, QStringLiteral("READER"));
        d.SetDlgItemText(IDC_PROFILE_DESC, QStringLiteral("READ ONLY"));

        // Moves the selection away, so that the next click on Total both changes its box and
        // counts as a selection change.
        Select(settings, 5);
        ClickBox(settings, R::Total()); // checked, and selected: every page is restricted
        EXPECT_EQ(settings->GetCheck(R::Pages().front()), 1);
        ClickBox(settings, R::Total()); // greyed; the selection stays
        EXPECT_EQ(settings->GetCheck(R::Total()), 2);
        // Total went from 1 to 2 with no selection change, so the pages still hold the 1 they got
        // before.
        EXPECT_EQ(settings->GetCheck(R::Pages().front()), 1);
        Select(settings, 5);
        Select(settings, R::Total()); // selecting it while greyed greys every page
        for (int i : R::Pages()) {
            EXPECT_EQ(settings->GetCheck(i), 2) << i;
            EXPECT_FALSE(settings->IsEnabled(i)) << i;
        }
        // Greying Total checks Salary instead of greying it, because a two-state column has no
        // greyed value to store.
        EXPECT_EQ(settings->GetCheck(R::HideSalary()), 1);
        EXPECT_EQ(settings->GetCheck(R::ScreenDesigner()), 1);
        EXPECT_FALSE(settings->IsEnabled(R::ScreenDesigner()));
        ClickBox(settings, R::Pages().front()); // disabled: no change
        EXPECT_EQ(settings->GetCheck(R::Pages().front()), 2);

        const int noteList = ProfileSettingIndex("NoteList");
        // Two clicks take the box from 0 through 1 to 2. The dialog allows that even on a
        // true-or-false column; the saved value is checked further down.
        ClickBox(settings, noteList);
        ClickBox(settings, noteList);
        EXPECT_EQ(settings->GetCheck(noteList), 2);
        EXPECT_EQ(d.GetDlgItemText(IDC_PROFILE_SETTING_TEXT), QStringLiteral("Disables the Notes Report option."));
        EXPECT_FALSE(settings->IsEnabled(R::ScreenDesigner())) << "a greyed page holds it on every selection change";
        // One click checks the first category, and two clicks bring the third back to cleared,
        // where a settings box would now be greyed.
        ClickBox(notes, 0);
        ClickBox(notes, 2);
        ClickBox(notes, 2);
        EXPECT_EQ(notes->GetCheck(0), 1);
        EXPECT_EQ(notes->GetCheck(2), 0) << "two states only";
        d.Click(IDOK);
        EXPECT_EQ(d.Result(), IDOK);
    });
    // Runs the whole handler above, then stores the profile before it returns.
    list.Click(IDC_ADD);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(Column("Total", "READER"), 2);
    for (int i : R::Pages())
        EXPECT_EQ(Column(ProfileSettingItems()[i].column, "READER"), 2) << ProfileSettingItems()[i].column;
    EXPECT_EQ(Column("Salary", "READER"), 1);
    EXPECT_EQ(Column("ScreenDesigner", "READER"), 1);
    // The greyed state 2 was saved as false.
    EXPECT_EQ(Column("NoteList", "READER"), 0);
    // A column the dialog does not offer is still written, with its cleared value.
    EXPECT_EQ(Column("BlankPage2", "READER"), 0);
    // A category is stored as a row only when it is checked. The total of one proves that the
    // other two left nothing behind.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM [v-notesprofile] WHERE [Profile] = 'READER' AND [NotesCat] = 'DISCIPLINE'")),
        1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [v-notesprofile]")), 1);

    // Opened again: the greyed flag shows unchecked; clearing every category leaves none.
    list.GetList()->SelectItem(2);
    CModalDriver::Push([&](CDialog& d) {
        auto* settings = d.Item<CCheckListBox>(IDC_PROFILE_SETTINGS);
        auto* notes = d.Item<CCheckListBox>(IDC_PROFILE_NOTES);
        EXPECT_EQ(d.GetDlgItemText(IDC_PROFILE_CODE), QStringLiteral("READER"));
        EXPECT_EQ(settings->GetCheck(R::Total()), 2);
        EXPECT_EQ(settings->GetCheck(ProfileSettingIndex("NoteList")), 0);
        EXPECT_EQ(notes->GetCheck(0), 1);
        notes->SetCheck(0, 0);
        d.Click(IDOK);
    });
    // Saving replaces the profile's category rows, so with the one box cleared the table ends up
    // empty.
    list.Click(IDC_UPDATE);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [v-notesprofile]")), 0);
}

// JS edits the very profile JS is signed on with, so the session has to pick up the saved flags
// without a new sign-on.
TEST_P(ProfileTest, SavingTheSignedOnUsersProfileChangesTheirRightsAtOnce)
{
    ASSERT_TRUE(SignOnAs(QStringLiteral("JS")));
    EXPECT_TRUE(Session().May("ProfileMaint"));
    EXPECT_TRUE(Session().May("User"));
    CProfileList list;
    list.OnInitialUpdate();
    // Row 0 is CLERK.
    list.GetList()->SelectItem(0);
    CModalDriver::Push([](CDialog& d) {
        auto* settings = d.Item<CCheckListBox>(IDC_PROFILE_SETTINGS);
        EXPECT_EQ(settings->GetCheck(R::HideSalary()), 1);
        EXPECT_EQ(settings->GetCheck(ProfileSettingIndex("Address")), 2);
        // The code is the key that users refer to, and it cannot be edited in an existing profile.
        EXPECT_TRUE(d.Item<QLineEdit>(IDC_PROFILE_CODE)->isReadOnly());
        settings->SetCheck(ProfileSettingIndex("User"), 1);
        d.SetDlgItemText(IDC_PROFILE_DESC, QStringLiteral("CLERKS NOW"));
        d.Click(IDOK);
    });
    list.Click(IDC_UPDATE);
    EXPECT_EQ(list.GetList()->GetItemText(0, 1), QStringLiteral("CLERKS NOW"));
    // Setting the flag withdrew the right: May turns false just as the flag turns true.
    EXPECT_FALSE(Session().May("User"));
    EXPECT_TRUE(app.GetProfileSet().Flag("User"));
}

// Each refusal leaves the dialog open, so one opening covers all five faults and the messages must
// come in the same order.
TEST_P(ProfileTest, ProfileCodeAndDescriptionAreChecked)
{
    ASSERT_TRUE(SignOnAs(QStringLiteral("ADMIN")));
    CProfileList list;
    list.OnInitialUpdate();
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& d) {
        // In turn: no code, two codes with a character that is not allowed, and one already taken.
        // The description is filled in each time, so only the code can be at fault.
        for (const char* code : {"", "A'B", "A|B", "CLERK"}) {
            d.SetDlgItemText(IDC_PROFILE_CODE, QString::fromLatin1(code));
            d.SetDlgItemText(IDC_PROFILE_DESC, QStringLiteral("X"));
            d.Click(IDOK);
            EXPECT_FALSE(d.HasEnded()) << code;
        }
        d.SetDlgItemText(IDC_PROFILE_CODE, QStringLiteral("NEW"));
        d.SetDlgItemText(IDC_PROFILE_DESC, QString());
        d.Click(IDOK);
        EXPECT_FALSE(d.HasEnded());
    });
    list.Click(IDC_ADD);
    EXPECT_EQ(messages.Texts(),
              (QStringList{kProfileCodeRequiredMessage, QStringLiteral("Invalid character entered."),
                           QStringLiteral("Invalid character entered."), kRecordExistsMessage, kProfileDescRequiredMessage}));
    // Still the two profiles from the fixture, so none of the refused attempts wrote a row.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [v-profile]")), 2);
}

// CLERK is in use by JS and gets a message with no question. SPARE has no user, so the question is
// put and the profile goes.
TEST_P(ProfileTest, AProfileInUseIsNotDeleted)
{
    ASSERT_TRUE(SignOnAs(QStringLiteral("ADMIN")));
    // Gives SPARE a category row, so that the last check can show what a delete leaves behind.
    Exec(QStringLiteral("INSERT INTO [v-notesprofile] ([Profile], [NotesCat]) VALUES ('SPARE', 'MEDICAL')"));
    CProfileList list;
    list.OnInitialUpdate();
    ScriptedMessages messages;
    list.GetList()->SelectItem(0);
    list.Click(IDC_DELETE);
    list.GetList()->SelectItem(1);
    list.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts(), (QStringList{kProfileInUseMessage, kDeleteProfileQuestion}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [v-profile]")), 1);
    EXPECT_EQ(list.GetList()->GetItemCount(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [v-notesprofile]")), 1) << "its note rows stay";
}

TEST_P(ProfileTest, ProfileMaintenanceIsRefusedWhereTheProfileSwitchesItOff)
{
    // Changed before the sign-on, so the profile loaded for JS already has the flag set.
    Exec(QStringLiteral("UPDATE [v-profile] SET [ProfileMaint] = TRUE WHERE [Profile] = 'CLERK'"));
    ASSERT_TRUE(SignOnAs(QStringLiteral("JS")));
    ScriptedMessages messages;
    CProfileList list;
    list.OnInitialUpdate();
    // Called directly, past the button. It has to refuse by itself, which makes the second of the
    // two messages.
    list.OnAdd();
    EXPECT_EQ(messages.Texts(), QStringList(2, kNoAccessMessage));
    EXPECT_EQ(list.GetList()->GetItemCount(), 0);
}

// Every right the program names by its column is a column of [v-profile], of the kind it is
// asked as: the main frame's command flags, the employee window's pages and commands, the
// columns a merge file hides, the employee details report's sections and the access profile
// window's settings, each asked of the signed-on user's profile by the code that names it.
// (Any other name a test reaches fails that test too: see TestMain.)
TEST_P(ProfileTest, EveryRightTheProgramNamesIsAProfileColumn)
{
    ASSERT_TRUE(SignOnAs(QStringLiteral("JS")));
    ReportedColumns unknown;
    std::set<QString> asked;
    // Notes each name and passes it on to the session, where a name that is no column is reported
    // to the object above.
    const auto flag = [&asked](const QString& column) {
        asked.insert(column);
        return Session().ProfileFlag(column);
    };

    // The answers are dropped here and below; asking is enough to get a wrong name reported.
    for (const CCommandSpec& spec : MainFrameCommands())
        ProfileDisables(spec, flag);
    DecideEmpPages(true, false, true, flag);
    HiddenEmployeeColumns(flag);
    EmpCommandFacts facts;
    facts.profileFlag = flag;
    // Goes through every command number from 1 to 65535, so a new command is covered without being
    // listed here.
    for (int id = 1; id <= 0xFFFF; ++id)
        EmpCommandEnabled(id, facts);
    // This call and LoadStates take no callback. Their names reach the session directly, so they
    // do not show up in asked, but a wrong one is still reported.
    for (int section = 0; section < CRepEmployee::kSectionCount; ++section)
        CRepEmployee::IsSectionAllowed(CRepEmployee::ESection(section));
    R::LoadStates(Session().Profile());

    EXPECT_TRUE(unknown.messages.isEmpty()) << unknown.messages.join(u'\n').toStdString();
    // Guards against an empty pass: if one of the sources stopped asking, nothing would be
    // reported and the check above would succeed for no reason.
    for (const char* column : {"Table", "OtherKestroTrainingScreens", "Bank", "Main", "DeleteEmployee"})
        EXPECT_TRUE(asked.count(QString::fromLatin1(column))) << column << " was not asked: the list above is not the program's";
}

// A name that is no profile column, or a column asked as the other kind, refuses whoever
// asks, ADMIN too, and is reported; the rights themselves keep their answers.
TEST_P(ProfileTest, AnUnknownColumnIsRefusedAndReported)
{
    ReportedColumns columns;
    QStringList& reported = columns.messages;
    for (const char* initials : {"ADMIN", "JS"}) {
        ASSERT_TRUE(SignOnAs(QString::fromLatin1(initials)));
        // Cleared for each user, so the count of six below belongs to this round alone.
        reported.clear();
        EXPECT_FALSE(Session().May("Salaries")) << initials;
        EXPECT_FALSE(Session().May("Main")) << initials << ": a page column is no command flag";
        // Page access is 0 for full, 1 for none and 2 for read-only, so an unknown name gets the
        // refusing value and not 0.
        EXPECT_EQ(Session().PageAccess("Adress"), 1) << initials;
        EXPECT_EQ(Session().PageAccess("Salary"), 1) << initials << ": a command flag is no page column";
        EXPECT_EQ(Session().ProfileFlag(u"Hollday"_s), 1) << initials;
        EXPECT_EQ(Session().Profile().FlagValue("Hollday"), 1) << initials;
        // One report for each of the six calls above, whichever way the name was asked.
        EXPECT_EQ(reported.size(), 6) << initials;
        EXPECT_EQ(Session().PageAccess("Address"), std::string_view(initials) == "JS" ? 2 : 0) << initials;
        EXPECT_EQ(Session().May("Salary"), std::string_view(initials) == "ADMIN") << initials;
        // The two proper questions in between added no report.
        EXPECT_EQ(reported.size(), 6) << initials;
    }
    EXPECT_TRUE(reported.first().contains(u"\"Salaries\""_s)) << reported.first().toStdString();
}

// Creates the tests for each database backend; tests declared with TEST_P do not run without it.
KESTRO_ALL_BACKENDS(ProfileTest);

} // namespace
