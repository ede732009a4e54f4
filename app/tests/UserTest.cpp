/*
 * Tests user maintenance, password changes and access rows, from the bare rule function up to the
 * stored data. The first test feeds a table of cases to CheckUserMaintenance and needs no
 * database; the others run on a fixture that fills the tables and then sign on as one of its
 * users. A dialog's script is pushed to CModalDriver before the call that opens the dialog,
 * because that call returns only when the dialog is done. Messages are gathered in order and
 * compared as a whole list, and the tables are read back, so a refusal is judged by its text and
 * by what is still stored.
 */
#include "app/tests/AccessFixture.h"

#include "app/ChangePasswordDlg.h"
#include "app/DeptLocDlg.h"
#include "app/UserDlg.h"
#include "app/UserList.h"
#include "framework/DateText.h"
#include "framework/ListCtrlEX.h"
#include "session/UserSet.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The rule is a plain function from a filled case to a verdict, so the limits can be tested here
// without a dialog or a sign-on.
TEST(UserMaintenanceRules, WhatAMaintainerMayNotDo)
{
    // A null message with control 0 means the save is allowed. The level limit includes the
    // maintainer's own level: MG at 5 may give 5 but not 4, and may not lower his own row to 2.
    // ADMIN as a new ID is refused even to ADMIN, and renaming JS to ADMIN counts as creating it.
    // An existing ADMIN row is refused to MG although his level is 0, so there the name decides
    // and not the level.
    struct {
        const char* maintainer;
        int maintainerLevel;
        bool adding;
        const char* original;
        const char* userId;
        int level;
        const QString* message;
        int control;
    } cases[] = {
        {"ADMIN", 0, true, "", "JS", 0, nullptr, 0},
        {"ADMIN", 0, true, "", "ADMIN", 0, &kCannotCreateAdminMessage, 1003},
        {"MG", 5, true, "", "ADMIN", 9, &kCannotCreateAdminMessage, 1003},
        {"ADMIN", 0, false, "JS", "ADMIN", 0, &kCannotCreateAdminMessage, 1003},
        {"ADMIN", 0, false, "ADMIN", "ADMIN", 0, nullptr, 0},
        {"MG", 0, false, "ADMIN", "ADMIN", 0, &kOnlyAdminChangesAdminMessage, 1002},
        {"MG", 5, true, "", "JS", 4, &kLevelBelowOwnMessage, 1207},
        {"MG", 5, true, "", "JS", 5, nullptr, 0},
        {"MG", 5, false, "MG", "MG", 2, &kLevelBelowOwnMessage, 1207},
        {"MG", 5, false, "JS", "JS", 999, nullptr, 0},
    };
    for (const auto& c : cases) {
        CUserMaintenanceCase change;
        change.maintainer = QString::fromLatin1(c.maintainer);
        change.maintainerLevel = c.maintainerLevel;
        change.adding = c.adding;
        change.originalUserId = QString::fromLatin1(c.original);
        change.userId = QString::fromLatin1(c.userId);
        change.securityLevel = c.level;
        // The verdict carries both the text and the control it belongs to. An allowed case is
        // compared with an empty text, so a stray message on a permitted save fails as surely as a
        // missing one on a refused save.
        const CUserMaintenanceVerdict v = CheckUserMaintenance(change);
        EXPECT_EQ(v.message, c.message ? *c.message : QString()) << c.maintainer << " saving " << c.userId;
        EXPECT_EQ(v.control, c.control) << c.userId;
    }
}

// Stores three users beside ADMIN, which makes the four that the counts below expect. JS and MG
// both have level 5; NU differs by a profile that takes away user maintenance and password
// changes.
class UserTest : public AccessTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the helpers called below write to the database it
        // prepares. A skip or fatal failure inside it only returns to this function, so it has to
        // be looked for before going on.
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAdminPassword(QStringLiteral("ADMINPW"));
        AddProfile(QStringLiteral("CLERK"), QStringLiteral("CLERKS"));
        AddProfile(QStringLiteral("MANAGER"), QStringLiteral("MANAGERS"));
        // A flag set to true takes the right away: the tests that sign on as NU expect the refusal
        // message for both of these.
        AddProfile(QStringLiteral("NOUSERS"), QStringLiteral("NO USER MAINTENANCE"), [](CProfileSet& p) {
            p.SetFlag("User", true);
            p.SetFlag("Password", true);
        });
        // Each pair is a department and a location. JS gets every location of SALES, and LEEDS
        // with a blank department. The update test expects the two pairs back in this order, so
        // reordering them here breaks it.
        AddUser(QStringLiteral("JS"), QStringLiteral("Jane Smith"), QStringLiteral("SECRET"), QStringLiteral("CLERK"), 5,
                {{QStringLiteral("SALES"), kAllCode}, {kBlankCode, QStringLiteral("LEEDS")}});
        AddUser(QStringLiteral("MG"), QStringLiteral("Mike Green"), QStringLiteral("BOSS"), QStringLiteral("MANAGER"), 5);
        AddUser(QStringLiteral("NU"), QStringLiteral("No Users"), QStringLiteral("NU"), QStringLiteral("NOUSERS"), 5);
        // SALES goes in before HR, yet the access dialog test expects HR as the first real code in
        // its list. The insertion order is therefore not the order shown.
        for (const char* dept : {"SALES", "HR"})
            Exec(QStringLiteral("INSERT INTO [v-dept] ([DeptCode], [DeptDesc], [InUse]) VALUES (?, 'x', TRUE)"),
                 {QString::fromLatin1(dept)});
        for (const char* loc : {"LEEDS", "YORK"})
            Exec(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES (?, 'x', TRUE)"),
                 {QString::fromLatin1(loc)});
    }

    // A failed read is recorded against the test but does not stop it; the caller then compares
    // whatever rows were read.
    std::vector<CAccessRow> StoredRows(const QString& initials)
    {
        std::vector<CAccessRow> rows;
        EXPECT_TRUE(CDeptLoc::ReadRows(initials, &rows));
        return rows;
    }

    // Takes columns 0 and 1 as department and location, which gives the same row type as
    // StoredRows, so a list on screen and the stored rows can be compared with the same expected
    // value.
    static std::vector<CAccessRow> ListRows(CListCtrlEX* list)
    {
        std::vector<CAccessRow> rows;
        for (int r = 0; r < list->GetItemCount(); ++r)
            rows.push_back({list->GetItemText(r, 0), list->GetItemText(r, 1)});
        return rows;
    }

    // Looks in column 0, the user ID in the user list, and gives the first match or -1. The delete
    // test relies on -1 to show that a row has gone.
    static int RowOf(CListCtrlEX* list, const QString& text)
    {
        for (int r = 0; r < list->GetItemCount(); ++r)
            if (list->GetItemText(r, 0) == text)
                return r;
        return -1;
    }

    // The view is made without a window around it, so OnInitialUpdate, which loads the rows, is
    // called by hand. The caller owns the list and has to keep it alive while a dialog opened from
    // it runs.
    std::unique_ptr<CUserList> OpenList()
    {
        auto list = std::make_unique<CUserList>();
        list->OnInitialUpdate();
        return list;
    }
};

// The one successful case stands last because it replaces the password: placed earlier, it would
// make the later wrong-password cases run against NEWPW instead of SECRET. The initials with
// quotes in them must be taken as plain text and match no user. The old password typed in small
// letters is accepted for SECRET.
TEST_P(UserTest, ChangePasswordChangesOnlyThatUsersRowAndOnlyWithTheOldPassword)
{
    const QString others = StoredPassword(QStringLiteral("MG"));
    // clang-format off
    struct {
        const char* initials;
        const char* oldPassword;
        bool ok;
    } cases[] = {
        {"JS", "WRONG", false},
        {"JS", "", false},
        {"XX", "SECRET", false},
        {"JS' OR '1'='1", "SECRET", false},
        {"JS", "secret", true},
    };
    // clang-format on
    for (const auto& c : cases) {
        const QString before = StoredPassword(QStringLiteral("JS"));
        EXPECT_EQ(CUserSet::ChangePassword(QString::fromLatin1(c.initials), QString::fromLatin1(c.oldPassword),
                                           QStringLiteral("NEWPW")),
                  c.ok)
            << c.initials << " / " << c.oldPassword;
        // The stored text must change exactly when the call reports success, so a call that
        // returns false after writing fails here too.
        EXPECT_EQ(StoredPassword(QStringLiteral("JS")) != before, c.ok) << c.initials;
    }
    const QString stored = StoredPassword(QStringLiteral("JS"));
    EXPECT_TRUE(VerifyPassword(stored, QStringLiteral("NEWPW")));
    EXPECT_FALSE(VerifyPassword(stored, QStringLiteral("SECRET")));
    EXPECT_TRUE(IsPasswordHash(stored)) << "kept as a hash, never as typed";
    // MG's stored password was read before the first case, so a change that reached more than the
    // one row would show.
    EXPECT_EQ(StoredPassword(QStringLiteral("MG")), others);
}

TEST_P(UserTest, ChangePasswordDialogMessages)
{
    ASSERT_TRUE(SignOnAs(QStringLiteral("JS")));
    ScriptedMessages messages;
    // The script stays in the dialog through five refusals and one success, so it also shows that
    // a refused OK leaves the dialog open for another try.
    CModalDriver::Push([](CDialog& d) {
        // Each try breaks one rule. Blanks count as nothing typed: three spaces as the old
        // password and one space as the confirmation are both refused as missing. The last try is
        // complete and consistent, and fails only on the old password.
        struct {
            const char* oldPw;
            const char* newPw;
            const char* confirm;
        } tries[] = {
            {"   ", "A", "A"}, {"SECRET", "", "A"}, {"SECRET", "A", " "}, {"SECRET", "NEW1", "NEW2"}, {"WRONG", "NEW1", "NEW1"},
        };
        for (const auto& t : tries) {
            d.SetDlgItemText(IDC_OLD_PASSWORD, QString::fromLatin1(t.oldPw));
            d.SetDlgItemText(IDC_NEW_PASSWORD, QString::fromLatin1(t.newPw));
            d.SetDlgItemText(IDC_CONFIRM_PASSWORD, QString::fromLatin1(t.confirm));
            d.Click(IDOK);
            EXPECT_FALSE(d.HasEnded()) << t.oldPw << "/" << t.newPw << "/" << t.confirm;
        }
        // The new password and its confirmation still hold NEW1 from the last try, so correcting
        // the old password alone is enough. The check after the dialog therefore looks for NEW1.
        d.SetDlgItemText(IDC_OLD_PASSWORD, QStringLiteral("SECRET"));
        d.Click(IDOK);
        EXPECT_EQ(d.Result(), IDOK);
    });
    CChangePasswordDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Six texts for six clicks on OK. The required-password text comes twice, once for the empty
    // new password and once for the blank confirmation.
    EXPECT_EQ(messages.Texts(),
              (QStringList{kOldPasswordRequiredMessage, kPasswordRequiredMessage, kPasswordRequiredMessage,
                           kPasswordsDoNotMatchMessage, kPasswordNotChangedMessage, kPasswordChangedMessage}));
    EXPECT_EQ(messages.Types().back(), unsigned(MB_ICONINFORMATION));
    EXPECT_TRUE(VerifyPassword(StoredPassword(QStringLiteral("JS")), QStringLiteral("NEW1")));
}

// Everything typed is valid, the old password included, so the refusal can come only from NU's
// profile. The dialog ends as cancelled and the stored password still verifies as before.
TEST_P(UserTest, ChangePasswordIsRefusedWhereTheProfileSwitchesItOff)
{
    ASSERT_TRUE(SignOnAs(QStringLiteral("NU")));
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& d) {
        d.SetDlgItemText(IDC_OLD_PASSWORD, QStringLiteral("NU"));
        d.SetDlgItemText(IDC_NEW_PASSWORD, QStringLiteral("X"));
        d.SetDlgItemText(IDC_CONFIRM_PASSWORD, QStringLiteral("X"));
        d.Click(IDOK);
    });
    CChangePasswordDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(messages.Texts(), QStringList{kNoAccessMessage});
    EXPECT_TRUE(VerifyPassword(StoredPassword(QStringLiteral("NU")), QStringLiteral("NU")));
}

// MG at level 5 maintains here, so the level rule and the ADMIN rule both apply. One dialog is
// refused nine times and then accepted, which also shows that a refusal leaves nothing behind that
// spoils the next try.
TEST_P(UserTest, NewUserIsValidatedThenSavedWithAHashAndItsAccessRows)
{
    ASSERT_TRUE(SignOnAs(QStringLiteral("MG")));
    auto list = OpenList();
    EXPECT_EQ(list->GetList()->GetItemCount(), 4);
    EXPECT_EQ(list->GetList()->GetColumnCaption(0), QStringLiteral("User ID"));
    ScriptedMessages messages;
    CModalDriver::Push([&](CDialog& d) {
        auto* access = d.Item<CListCtrlEX>(IDC_ACCESS_LIST);
        EXPECT_EQ(ListRows(access), (std::vector<CAccessRow>{{kAllCode, kAllCode}})) << "a new user starts with all access";
        // Sets all five fields every time, so no row of the table inherits a value from the row
        // before it.
        auto fill = [&](const char* id, const char* pw, const char* name, const char* profile, const char* level) {
            d.SetDlgItemText(IDC_USER_ID, QString::fromLatin1(id));
            d.SetDlgItemText(IDC_USER_PASSWORD, QString::fromLatin1(pw));
            d.SetDlgItemText(IDC_USER_NAME, QString::fromLatin1(name));
            auto* combo = d.Item<QComboBox>(IDC_USER_PROFILE);
            // findText gives -1 for a name that is not in the list, and setCurrentIndex(-1) leaves
            // the box with nothing chosen.
            combo->setCurrentIndex(combo->findText(QString::fromLatin1(profile)));
            d.SetDlgItemText(IDC_USER_SECLEVEL, QString::fromLatin1(level));
        };
        // Each row is right but for one field. The quote in the ID and the bar in the password are
        // refused characters, 1000 is one above the highest level, and 4 is one below MG's own.
        // The expected messages further down follow the order of these rows.
        struct {
            const char* id;
            const char* pw;
            const char* name;
            const char* profile;
            const char* level;
            int focus;
        } refused[] = {
            {"", "PW", "Mary Black", "CLERK", "7", IDC_USER_ID},
            {"MB", "", "Mary Black", "CLERK", "7", IDC_USER_PASSWORD},
            {"M'B", "PW", "Mary Black", "CLERK", "7", IDC_USER_ID},
            {"MB", "P|W", "Mary Black", "CLERK", "7", IDC_USER_PASSWORD},
            {"MB", "PW", "", "CLERK", "7", IDC_USER_NAME},
            {"MB", "PW", "Mary Black", "", "7", IDC_USER_PROFILE},
            {"MB", "PW", "Mary Black", "CLERK", "1000", IDC_USER_SECLEVEL},
            {"ADMIN", "PW", "Mary Black", "CLERK", "7", IDC_USER_ID},
            {"MB", "PW", "Mary Black", "CLERK", "4", IDC_USER_SECLEVEL},
        };
        for (const auto& r : refused) {
            fill(r.id, r.pw, r.name, r.profile, r.level);
            d.Click(IDOK);
            EXPECT_FALSE(d.HasEnded()) << r.id << "/" << r.pw << "/" << r.name << "/" << r.profile << "/" << r.level;
        }
        // Typed in small letters, while the login check below uses PW: the letter case of a
        // password must not matter.
        fill("MB", "pw", "Mary Black", "CLERK", "7");
        d.Click(IDOK);
        EXPECT_EQ(d.Result(), IDOK);
    });
    list->Click(IDC_ADD);
    EXPECT_EQ(messages.Texts(),
              (QStringList{kUserIdRequiredMessage, kPasswordRequiredMessage, kInvalidCharacterMessage, kInvalidCharacterMessage,
                           kUserNameRequiredMessage, kProfileRequiredMessage,
                           QStringLiteral("Please enter an integer between 0 and 999."), kCannotCreateAdminMessage,
                           kLevelBelowOwnMessage}));
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM [Users] WHERE [Initials] = 'MB' AND [Profile] = 'CLERK' AND [SecLevel] = 7")),
        1);
    const QString stored = StoredPassword(QStringLiteral("MB"));
    // A random salt and hash may hold any text: the form and the verification are what count.
    EXPECT_TRUE(IsPasswordHash(stored));
    QString name;
    EXPECT_TRUE(CUserSet::CheckLogin(QStringLiteral("MB"), QStringLiteral("PW"), name));
    EXPECT_EQ(StoredRows(QStringLiteral("MB")), (std::vector<CAccessRow>{{kAllCode, kAllCode}}));
    // By its ID, MB would stand before MG and NU, but it is expected at row 4, just behind the
    // four rows already there. A new user is appended and selected rather than sorted in.
    const int row = RowOf(list->GetList(), QStringLiteral("MB"));
    EXPECT_EQ(row, 4);
    EXPECT_EQ(list->GetList()->GetSelectedItem(), row);
    EXPECT_EQ(list->GetList()->GetItemText(row, 1), QStringLiteral("Mary Black"));
}

// Nests dialogs: the user dialog's script clicks Add, which opens the access dialog with a script
// of its own. Scripts are taken in the order they were pushed, so the five choices below must
// match the five clicks on Add.
TEST_P(UserTest, AccessRowsAreAddedAndDeletedInTheUserDialog)
{
    ASSERT_TRUE(SignOnAs(QStringLiteral("ADMIN")));
    auto list = OpenList();
    ScriptedMessages messages;
    auto choose = [](const char* dept, const char* loc) {
        // The two pointers are captured by value because the script runs long after choose has
        // returned; they point at string literals, which live as long as the program.
        return [dept, loc](CDialog& d) {
            auto* depts = d.Item<QComboBox>(IDC_ACCESS_DEPT);
            EXPECT_EQ(depts->itemText(0), kAllCode);
            EXPECT_EQ(depts->itemText(1), kBlankCode);
            EXPECT_EQ(depts->itemText(2), QStringLiteral("HR"));
            EXPECT_EQ(depts->currentText(), kAllCode);
            depts->setCurrentIndex(depts->findText(QString::fromLatin1(dept)));
            auto* locs = d.Item<QComboBox>(IDC_ACCESS_LOC);
            locs->setCurrentIndex(locs->findText(QString::fromLatin1(loc)));
            d.Click(IDOK);
        };
    };
    CModalDriver::Push([&](CDialog& d) {
        auto* access = d.Item<CListCtrlEX>(IDC_ACCESS_LIST);
        d.Click(IDC_ACCESS_ADD); // <<ALL>> is there: refused, then cancelled by the script's end
        access->SelectItem(0);
        d.Click(IDC_ACCESS_DELETE);
        EXPECT_EQ(access->GetItemCount(), 0);
        EXPECT_FALSE(d.GetDlgItem(IDC_ACCESS_DELETE)->isEnabled());
        // These four clicks take choices two to five. SALES with LEEDS is added, the same pair is
        // refused as a duplicate, blank with YORK is added, and all with all is refused while
        // other rows exist. Two rows remain, and the blank department stands first although it was
        // added second.
        d.Click(IDC_ACCESS_ADD);
        d.Click(IDC_ACCESS_ADD);
        d.Click(IDC_ACCESS_ADD);
        d.Click(IDC_ACCESS_ADD);
        EXPECT_EQ(
            ListRows(access),
            (std::vector<CAccessRow>{{kBlankCode, QStringLiteral("YORK")}, {QStringLiteral("SALES"), QStringLiteral("LEEDS")}}));
        EXPECT_TRUE(d.GetDlgItem(IDC_ACCESS_DELETE)->isEnabled());
        d.SetDlgItemText(IDC_USER_ID, QStringLiteral("MB"));
        d.SetDlgItemText(IDC_USER_PASSWORD, QStringLiteral("PW"));
        d.SetDlgItemText(IDC_USER_NAME, QStringLiteral("Mary Black"));
        d.Click(IDOK);
        EXPECT_EQ(d.Result(), IDOK);
    });
    CModalDriver::Push(choose("SALES", "LEEDS"));
    CModalDriver::Push(choose("SALES", "LEEDS"));
    CModalDriver::Push(choose("SALES", "LEEDS"));
    CModalDriver::Push(choose("<<BLANK>>", "YORK"));
    CModalDriver::Push(choose("<<ALL>>", "<<ALL>>"));
    list->Click(IDC_ADD);
    // The first text answers the Add made while the all-access row was there, the second is the
    // question before that row was deleted, and the last two are the refused duplicate and the
    // refused all-access row.
    EXPECT_EQ(messages.Texts(),
              (QStringList{kAllAccessExistsMessage, kDeleteAccessQuestion, kAccessExistsMessage, kDeleteBeforeAllMessage}));
    EXPECT_EQ(
        StoredRows(QStringLiteral("MB")),
        (std::vector<CAccessRow>{{kBlankCode, QStringLiteral("YORK")}, {QStringLiteral("SALES"), QStringLiteral("LEEDS")}}));
}

// Only the name is changed. The password box opens empty and stays so, which has to mean "keep"
// and not "set to nothing", and the two access rows must survive the save in their stored order.
TEST_P(UserTest, UpdateKeepsAnUntypedPasswordAndRewritesTheAccessRows)
{
    ASSERT_TRUE(SignOnAs(QStringLiteral("ADMIN")));
    const QString before = StoredPassword(QStringLiteral("JS"));
    auto list = OpenList();
    list->GetList()->SelectItem(RowOf(list->GetList(), QStringLiteral("JS")));
    CModalDriver::Push([&](CDialog& d) {
        EXPECT_TRUE(d.Item<QLineEdit>(IDC_USER_ID)->isReadOnly());
        EXPECT_TRUE(d.GetDlgItemText(IDC_USER_PASSWORD).isEmpty()) << "the hash is never shown";
        EXPECT_EQ(d.GetDlgItemText(IDC_USER_PROFILE), QStringLiteral("CLERK"));
        EXPECT_EQ(d.GetDlgItemText(IDC_USER_SECLEVEL), QStringLiteral("5"));
        EXPECT_EQ(ListRows(d.Item<CListCtrlEX>(IDC_ACCESS_LIST)),
                  (std::vector<CAccessRow>{{QStringLiteral("SALES"), kAllCode}, {kBlankCode, QStringLiteral("LEEDS")}}));
        d.SetDlgItemText(IDC_USER_NAME, QStringLiteral("Jane Brown"));
        d.Click(IDOK);
        EXPECT_EQ(d.Result(), IDOK);
    });
    list->Click(IDC_UPDATE);
    EXPECT_EQ(StoredPassword(QStringLiteral("JS")), before);
    EXPECT_EQ(list->GetList()->GetItemText(RowOf(list->GetList(), QStringLiteral("JS")), 1), QStringLiteral("Jane Brown"));
    EXPECT_EQ(StoredRows(QStringLiteral("JS")),
              (std::vector<CAccessRow>{{QStringLiteral("SALES"), kAllCode}, {kBlankCode, QStringLiteral("LEEDS")}}));
}

// MG has to come before ADMIN. Both try to set the same password, so once ADMIN has succeeded,
// TAKEN would verify for MG as well and his refusal could no longer be told from a success.
TEST_P(UserTest, OnlyAdminChangesTheAdminRow)
{
    for (const char* maintainer : {"MG", "ADMIN"}) {
        ASSERT_TRUE(SignOnAs(QString::fromLatin1(maintainer)));
        auto list = OpenList();
        list->GetList()->SelectItem(RowOf(list->GetList(), kAdminUser));
        ScriptedMessages messages;
        CModalDriver::Push([&](CDialog& d) {
            // Profile, level and access rows of ADMIN are locked for both maintainers, ADMIN
            // included, which leaves the password to be changed here.
            for (int id : {IDC_ACCESS_DELETE, IDC_ACCESS_ADD, IDC_USER_PROFILE, IDC_USER_SECLEVEL})
                EXPECT_FALSE(d.GetDlgItem(id)->isEnabled()) << id;
            EXPECT_EQ(d.Item<QComboBox>(IDC_USER_PROFILE)->itemText(0), QString());
            d.SetDlgItemText(IDC_USER_PASSWORD, QStringLiteral("TAKEN"));
            d.Click(IDOK);
        });
        list->Click(IDC_UPDATE);
        const bool admin = QLatin1StringView(maintainer) == QLatin1StringView("ADMIN");
        EXPECT_EQ(messages.Texts(), admin ? QStringList() : QStringList{kOnlyAdminChangesAdminMessage}) << maintainer;
        EXPECT_EQ(VerifyPassword(StoredPassword(kAdminUser), QStringLiteral("TAKEN")), admin) << maintainer;
    }
    // An empty profile counts whether it is stored as an empty text or as null.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Users] WHERE [Initials] = 'ADMIN' AND [SecLevel] = 0 AND ([Profile] = "
                                   "'' OR [Profile] IS NULL)")),
              1);
    EXPECT_EQ(StoredRows(kAdminUser), (std::vector<CAccessRow>{{kAllCode, kAllCode}}));
}

// JS is signed on, MG has an action in the diary, and ADMIN is protected by name, so each of the
// three meets a different refusal. The message list holds no question, and the four users are
// still there.
TEST_P(UserTest, DeleteRefusalsComeBeforeAnyQuestion)
{
    AddMissingTable(QStringLiteral("[Action_Diary_Personnel]"),
                    QStringLiteral("CREATE TABLE [Action_Diary_Personnel] ([ActionID] LONG, [UserID] TEXT(255))"));
    Exec(QStringLiteral("INSERT INTO [Action_Diary_Personnel] ([ActionID], [UserID]) VALUES (1, 'MG')"));
    ASSERT_TRUE(SignOnAs(QStringLiteral("JS")));
    // With the flag cleared in all profiles, the refusals come from the user chosen and not from
    // the profile of the one signed on.
    Exec(QStringLiteral("UPDATE [v-profile] SET [User] = FALSE"));
    auto list = OpenList();
    ScriptedMessages messages;
    // A row number out of range followed by clearing the selection leaves no line chosen, which is
    // the first refusal expected.
    list->GetList()->SelectItem(-5);
    list->GetList()->clearSelection();
    list->Click(IDC_DELETE);
    for (const char* user : {"ADMIN", "JS", "MG"}) {
        list->GetList()->SelectItem(RowOf(list->GetList(), QString::fromLatin1(user)));
        list->Click(IDC_DELETE);
    }
    EXPECT_EQ(messages.Texts(),
              (QStringList{kPleaseSelectLine, kCannotDeleteAdminMessage, kCannotDeleteSignedOnMessage, kUserHasActionsMessage}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Users]")), 4);
}

// JS appears in the diary access table both as the user and as the diary's owner. Both rows must
// go, so of the three only the one between MG and NU is left.
TEST_P(UserTest, DeletingAUserRemovesEverythingThatWasTheirs)
{
    AddMissingTable(QStringLiteral("[Action_Diary_Access]"),
                    QStringLiteral("CREATE TABLE [Action_Diary_Access] ([UserID] TEXT(255), [Diary] TEXT(255))"));
    Exec(QStringLiteral("INSERT INTO [EARProperties] ([UserID], [StartMonth]) VALUES ('JS', 1), ('MG', 2)"));
    Exec(QStringLiteral("INSERT INTO [Action_Diary_Access] ([UserID], [Diary]) VALUES ('JS', 'MG'), ('MG', 'JS'), ('MG', 'NU')"));
    ASSERT_TRUE(SignOnAs(QStringLiteral("ADMIN")));
    auto list = OpenList();
    const int row = RowOf(list->GetList(), QStringLiteral("JS"));
    ScriptedMessages messages;
    // Only the first question is given an answer. The second is taken as Yes by default, which the
    // deletion after it depends on.
    messages.Answer(IDNO);
    list->GetList()->SelectItem(row);
    list->Click(IDC_DELETE);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Users] WHERE [Initials] = 'JS'")), 1) << "No keeps the user";
    list->Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts(), QStringList(2, kDeleteUserQuestion));
    EXPECT_EQ(messages.Types().back(), unsigned(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Users] WHERE [Initials] = 'JS'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [v-deptlocover] WHERE [Initials] = 'JS'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [v-deptlocover] WHERE [Initials] = 'MG'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [EARProperties]")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Action_Diary_Access]")), 1);
    EXPECT_EQ(RowOf(list->GetList(), QStringLiteral("JS")), -1);
    // The selection moves to the row above the one deleted.
    EXPECT_EQ(list->GetList()->GetSelectedItem(), row - 1);
}

// Opening the list, OnAdd and OnDelete each give the refusal, which makes three. The handlers are
// called directly and not through the buttons, so each has to check the right for itself.
TEST_P(UserTest, UserMaintenanceIsRefusedWhereTheProfileSwitchesItOff)
{
    ASSERT_TRUE(SignOnAs(QStringLiteral("NU")));
    ScriptedMessages messages;
    auto list = OpenList();
    EXPECT_EQ(list->GetList()->GetItemCount(), 0);
    list->OnAdd();
    list->OnDelete();
    EXPECT_EQ(messages.Texts(), QStringList(3, kNoAccessMessage));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Users]")), 4);
}

// TEST_P bodies run only when their suite is instantiated with parameters, which is done here. The
// plain rule test at the top does not depend on it.
KESTRO_ALL_BACKENDS(UserTest);

} // namespace
