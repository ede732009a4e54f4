/*
 * Drives the holiday year list as a user would: adding a year through its modal dialog, and
 * deleting years that may or may not be in use. Dialog handlers and message answers have to be
 * queued before the view call that needs them, since OnAdd and OnDelete return only when the
 * exchange is over. Results are checked three ways: the messages shown, the rows in the list and
 * the rows stored. Two plain rules, where a new row goes and which dates are proposed, are tested
 * directly.
 */
#include "holidays/HolProfileYearList.h"
#include "holidays/tests/HolidayTestFixture.h"

#include "framework/ListCtrlEX.h"
#include "framework/RecordExchange.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/HeldWrite.h"

#include <QComboBox>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using YearDlg = CHolYearDetailsDlg;

class HolProfileYearListTest : public HolidayTest {
protected:
    void SetUp() override
    {
        HolidayTest::SetUp();
        RegisterValidationStrings();
    }
    void TearDown() override
    {
        // Drops handlers a test queued but did not use, so they cannot answer a dialog in the next
        // test.
        CModalDriver::Clear();
        HolidayTest::TearDown();
    }
    // Joins the four columns of each row with a bar, so one comparison covers content and order
    // together.
    static QStringList Rows(CListCtrlEX* list)
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << list->GetItemText(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST(HolProfileYearRules, ANewRowGoesBeforeTheFirstLaterProfileOrLowerYear)
{
    // The two lists run in parallel, one entry per row: profiles ascending, years descending
    // within a profile. CAL 2021 goes before CAL 2020 at row 2; CAL 2019 has no lower CAL year, so
    // it stops at TAX, row 3. With nothing later, the row count is returned, which appends.
    const QStringList profiles = {u"A"_s, u"CAL"_s, u"CAL"_s, u"TAX"_s};
    const QStringList years = {u"1"_s, u"2022"_s, u"2020"_s, u"2021"_s};
    EXPECT_EQ(ProfileYearInsertRow(profiles, years, u"CAL"_s, u"2023"_s), 1);
    EXPECT_EQ(ProfileYearInsertRow(profiles, years, u"CAL"_s, u"2021"_s), 2);
    EXPECT_EQ(ProfileYearInsertRow(profiles, years, u"CAL"_s, u"2019"_s), 3);
    EXPECT_EQ(ProfileYearInsertRow(profiles, years, u"ZZ"_s, u"1"_s), 4);
    EXPECT_EQ(ProfileYearInsertRow({}, {}, u"CAL"_s, u"1"_s), 0);
}

TEST_P(HolProfileYearListTest, TheProposedDatesFollowTheLatestYear)
{
    // TAX ends later than either APR year, so the APR proposal would be wrong if other profiles
    // were looked at.
    AddProfileYear(u"TAX"_s, u"2021"_s, u"2021-04-06"_s, u"2022-04-05"_s);
    AddProfileYear(u"APR"_s, u"2020"_s, u"2020-04-01"_s, u"2021-03-31"_s);
    AddProfileYear(u"APR"_s, u"2021"_s, u"2021-04-01"_s, u"2022-03-31"_s);
    const QDate today(2024, 2, 29);
    EXPECT_EQ(ProposedProfileYearDates(u"APR"_s, today), std::make_pair(QDate(2022, 4, 1), QDate(2023, 3, 31)));
    // With no year to follow, the proposal starts today. A year after 29 February 2024 is taken as
    // 28 February 2025, and the day before that is the 27th.
    EXPECT_EQ(ProposedProfileYearDates(u"NEW"_s, today), std::make_pair(today, QDate(2025, 2, 27)));
}

TEST_P(HolProfileYearListTest, AddingAYearRefusesBadNamesAndOverlapsThenPlacesTheRow)
{
    Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL'), ('TAX')"_s);
    AddProfileYear(u"CAL"_s, u"2021"_s, u"2021-01-01"_s, u"2021-12-31"_s);
    AddProfileYear(u"TAX"_s, u"2021"_s, u"2021-04-06"_s, u"2022-04-05"_s);
    CHolProfileYearList view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.windowTitle(), u"Holiday Years Maintenance"_s);
    EXPECT_FALSE(view.GetDlgItem(IDC_UPDATE)->isVisible());
    EXPECT_EQ(Rows(view.GetList()), QStringList({u"CAL|2021|01/01/2021|31/12/2021"_s, u"TAX|2021|06/04/2021|05/04/2022"_s}));
    ScriptedMessages messages;
    // Queued now because the dialog opens and closes inside OnAdd below.
    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), u"Enter Details"_s);
        EXPECT_EQ(d.Item<QComboBox>(YearDlg::IDC_PROFILE)->currentText(), u"CAL"_s);
        EXPECT_EQ(d.GetDlgItemText(YearDlg::IDC_START), u"01/01/2022"_s);
        EXPECT_EQ(d.GetDlgItemText(YearDlg::IDC_END), u"31/12/2022"_s);
        // A quote, a bar and a name the profile already has. Each refusal must leave the dialog
        // open, or the later edits would have nothing to act on.
        for (const QString& name : {u"20'22"_s, u"20|22"_s, u"2021"_s}) {
            d.SetDlgItemText(YearDlg::IDC_YEAR, name);
            d.Click(IDOK);
        }
        d.SetDlgItemText(YearDlg::IDC_YEAR, u"2022"_s);
        d.SetDlgItemText(YearDlg::IDC_START, u"31/12/2021"_s); // shares a day with 2021
        d.Click(IDOK);
        d.SetDlgItemText(YearDlg::IDC_START, u"01/01/2022"_s); // starts the day after 2021 ends
        d.Click(IDOK);
    });
    view.OnAdd();
    // Five clicks on OK give four messages: the last one is accepted silently.
    EXPECT_EQ(messages.Texts(),
              QStringList({u"Invalid character entered."_s, u"Invalid character entered."_s, kHolidayYearNameTakenMessage,
                           kHolidayYearRangeTakenMessage}));
    // The new year lands above 2021 without a reload by the test, following the descending order
    // within the profile.
    EXPECT_EQ(Rows(view.GetList()),
              QStringList({u"CAL|2022|01/01/2022|31/12/2022"_s, u"CAL|2021|01/01/2021|31/12/2021"_s,
                           u"TAX|2021|06/04/2021|05/04/2022"_s}));
    EXPECT_EQ(view.GetList()->GetSelectedItem(), 0);
    EXPECT_EQ(Stored(u"SELECT [Profile], [YearNo], [StartDate], [EndDate] FROM [v-holyear] WHERE [YearNo] = '2022'"_s),
              QStringList({u"CAL|2022|2022-01-01|2022-12-31"_s}));
}

// A year an employee holds, with or without a holiday in it, stays: its rows would be left
// naming a year that is gone. A year nobody holds is deleted.
TEST_P(HolProfileYearListTest, AYearThatEmployeesHoldOrHolidaysUseIsNotDeleted)
{
    AddProfileYear(u"CAL"_s, u"2021"_s, u"2021-01-01"_s, u"2021-12-31"_s);
    AddProfileYear(u"CAL"_s, u"2022"_s, u"2022-01-01"_s, u"2022-12-31"_s);
    AddProfileYear(u"CAL"_s, u"2023"_s, u"2023-01-01"_s, u"2023-12-31"_s);
    AddHoliday(1, u"CAL"_s, u"2021"_s, u"2021-03-01"_s, u"2021-03-01"_s, 1);
    AddEmpYear(1, u"CAL"_s, u"2022"_s, true); // held by an employee, but no holiday in it
    CHolProfileYearList view;
    view.OnInitialUpdate();
    ScriptedMessages messages;
    // A refused delete keeps its row, so the indexes used for 2022 and 2023 still hold afterwards.
    view.GetList()->SelectItem(2); // 2021, by start date descending
    view.OnDelete();
    view.GetList()->SelectItem(1); // 2022
    view.OnDelete();
    // Both refusals come before the question: a year already known to be in use is not asked
    // about.
    EXPECT_EQ(messages.Texts(), QStringList({kHolidayYearInUseMessage, kHolidayYearInUseMessage}));
    view.GetList()->SelectItem(0);
    view.OnDelete();
    EXPECT_EQ(messages.Texts().last(), kDeleteHolidayYearQuestion);
    EXPECT_EQ(Stored(u"SELECT [YearNo] FROM [v-holyear] ORDER BY [YearNo]"_s), QStringList({u"2021"_s, u"2022"_s}));
    EXPECT_EQ(Rows(view.GetList()), QStringList({u"CAL|2022|01/01/2022|31/12/2022"_s, u"CAL|2021|01/01/2021|31/12/2021"_s}));
}

// An employee given the year, and a holiday in it, while the delete's question shows (another
// user's saves, committed),
// or being given it as the delete runs (PostgreSQL: his save, not yet committed, holds the year
// after writing his row, as every save naming a profile's year does): the delete checks again in
// its own transaction, waits for a save in progress, finds his year and keeps it.
TEST_P(HolProfileYearListTest, AYearGivenToAnEmployeeWhileItsDeleteIsAskedIsKept)
{
    AddProfileYear(u"CAL"_s, u"2022"_s, u"2022-01-01"_s, u"2022-12-31"_s);
    StoreOwnersOf(Db(), u"e-holyear"_s, {qlonglong(1)});
    StoreOwnersOf(Db(), u"e-holyear"_s, {qlonglong(2)});
    CHolProfileYearList view;
    view.OnInitialUpdate();
    ScriptedMessages messages;
    // The Yes takes the delete past its question, so only the second check can still keep the
    // year.
    messages.Answer(IDYES);
    {
        // The rows are added while the question is showing, after the first check found the year
        // free.
        MessagesInTransaction giving(Db(), [this](const QString& text) {
            if (text == kDeleteHolidayYearQuestion) {
                AddEmpYear(1, u"CAL"_s, u"2022"_s, true);
                AddHoliday(1, u"CAL"_s, u"2022"_s, u"2022-03-01"_s, u"2022-03-01"_s, 1);
            }
        });
        view.GetList()->SelectItem(0);
        view.OnDelete();
    }
    EXPECT_EQ(messages.Texts(), (QStringList{kDeleteHolidayYearQuestion, kHolidayYearInUseMessage}));
    EXPECT_EQ(Stored(u"SELECT [YearNo] FROM [v-holyear]"_s), QStringList{u"2022"_s});
    EXPECT_EQ(Rows(view.GetList()), QStringList{u"CAL|2022|01/01/2022|31/12/2022"_s});

    if (GetParam() != TestBackend::Postgres)
        return; // SQLite's one writer: a save in progress holds the whole file
    // Clears what the first half added, so that only the save held open below can keep the year.
    Exec(u"DELETE FROM [e-hols]"_s);
    Exec(u"DELETE FROM [e-holyear]"_s);
    // The inserted row is invisible to the delete until it is committed. The key share lock on the
    // year's row is what makes the delete wait, as PostgreSQL does not let a row be deleted while
    // another transaction holds that lock.
    HeldWrite held(Db().GetDataSourceName(),
                   {{u"SELECT [empid] FROM [Employee] WHERE [empid] = 2 FOR UPDATE"_s, {}},
                    {u"INSERT INTO [e-holyear] ([empid], [Profile], [YearNo], [Entitlement], [PrevYear], [Open]) "
                     "VALUES (2, 'CAL', '2022', 25, 0, TRUE)"_s,
                     {}},
                    {u"SELECT 1 FROM [v-holyear] WHERE [Profile] = 'CAL' AND [YearNo] = '2022' FOR KEY SHARE"_s, {}}});
    messages.Answer(IDYES);
    const bool waited = held.While([&] {
        view.GetList()->SelectItem(0);
        view.OnDelete();
    });
    // An error in the held statements would make the waiting result meaningless, so it is checked
    // first.
    EXPECT_EQ(held.failure, QString());
    EXPECT_TRUE(waited) << "the delete waits for the save that holds the year";
    EXPECT_EQ(messages.Texts().last(), kHolidayYearInUseMessage);
    EXPECT_EQ(Stored(u"SELECT [YearNo] FROM [v-holyear]"_s), QStringList{u"2022"_s});
    EXPECT_EQ(Stored(u"SELECT [empid] FROM [e-holyear]"_s), QStringList{u"2"_s});
}

TEST_P(HolProfileYearListTest, TheDetailsDialogShowsEveryFieldWhole)
{
    Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"_s);
    CModalDriver::Push([](CDialog& d) {
        d.adjustSize();
        const QImage shot = d.grab().toImage();
        // Pictures are saved only when the variable names a directory; the checks below do not
        // depend on it.
        if (!qEnvironmentVariableIsEmpty("KESTRO_SHOTS"))
            shot.save(qEnvironmentVariable("KESTRO_SHOTS") + u"/holiday-year-details.png"_s);
        for (int id : {int(YearDlg::IDC_PROFILE), int(YearDlg::IDC_YEAR), int(YearDlg::IDC_START), int(YearDlg::IDC_END)}) {
            QWidget* w = d.GetDlgItem(id);
            ASSERT_TRUE(w);
            EXPECT_TRUE(w->isVisibleTo(&d));
            EXPECT_GE(w->width(), 60) << id;
        }
        // Cancelling ends the modal loop, which lets OnAdd return.
        d.Click(IDCANCEL);
    });
    CHolProfileYearList view;
    view.OnInitialUpdate();
    view.resize(600, 300);
    if (!qEnvironmentVariableIsEmpty("KESTRO_SHOTS"))
        view.grab().save(qEnvironmentVariable("KESTRO_SHOTS") + u"/holiday-years.png"_s);
    view.OnAdd();
}

KESTRO_ALL_BACKENDS(HolProfileYearListTest);

} // namespace
