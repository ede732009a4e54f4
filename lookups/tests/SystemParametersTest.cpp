/*
 * Tests the system parameters from the bottom up: the range rules and the spin edit, then the
 * single database row behind CSystemParameters, then the maintenance sheet that edits it. The
 * rules need no database, while the row and sheet tests run on the fixture's one. Sheet tests
 * queue a script with CModalDriver first, then call RunSystemParametersMaintenance, which opens
 * the sheet and lets the script drive it. Afterwards they compare the stored row with the object
 * from GetSystemParameters. That object is shared by the whole program, so the fixture resets it
 * around each test.
 */
#include "lookups/SpinEdit.h"
#include "lookups/SystemParameters.h"
#include "lookups/SystemParametersSheet.h"

#include "framework/AppDatabase.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QAction>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

using Personnel = CSystemParametersPersonnelPage;
using Absences = CSystemParametersAbsencesPage;
using Analysis = CSystemParametersAnalysisPage;

// The diary tick boxes as one list, so that the sheet tests can check them all in a loop.
const int kDiaryBoxes[] = {Personnel::IDC_DIARY_APPRAISAL, Personnel::IDC_DIARY_GRIEVANCE, Personnel::IDC_DIARY_DISCIPLINARY,
                           Personnel::IDC_DIARY_CAR,       Personnel::IDC_DIARY_BENEFIT,   Personnel::IDC_DIARY_NOTES};

// ---- rules ---------------------------------------------------------------------

TEST(SystemParametersRules, WarningDaysRunFromNoneToAYear)
{
    // Both ends belong to the range: 0 and 366 pass, while their neighbours -1 and 367 fail.
    const struct {
        int days;
        bool valid;
    } cases[] = {{-1, false}, {0, true}, {10, true}, {366, true}, {367, false}, {100000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsValidWarningDays(c.days), c.valid) << c.days;
}

TEST(SystemParametersRules, TheSpinButtonsStepWithinTheirRange)
{
    // A step is held within 0 to 366: "400" plus 1 would be 401 and comes back as 366, and "0"
    // less 1 stays 0. Empty text steps from 0, so one step up gives 1, and spaces around a number
    // are ignored.
    const struct {
        const char* text;
        int steps;
        int expected;
    } cases[] = {
        {"10", 1, 11}, {"10", -1, 9}, {"0", -1, 0}, {"366", 1, 366}, {"400", 1, 366}, {"", 1, 1}, {"abc", -1, 0}, {" 5 ", 2, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpinStepValue(QString::fromLatin1(c.text), c.steps, 0, 366), c.expected) << c.text << " " << c.steps;
}

TEST(SystemParametersRules, TheWarningEditTakesDigitsAndSteps)
{
    CSpinEdit edit(0, 366);
    // Of the four keys typed, the letter and the minus are dropped as they arrive, which leaves
    // 12.
    QTest::keyClicks(&edit, u"1a-2"_s);
    EXPECT_EQ(edit.text(), u"12"_s) << "digits only";
    edit.UpButton()->trigger();
    EXPECT_EQ(edit.text(), u"13"_s);
    // The Down key steps like the spin button: 13, then 12, then 11.
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.text(), u"11"_s);
    edit.setText(u"366"_s);
    edit.UpButton()->trigger();
    EXPECT_EQ(edit.text(), u"366"_s);
}

TEST(SystemParametersRules, TheObjectStartsWithItsDefaults)
{
    const CSystemParameters p;
    EXPECT_FALSE(p.m_PayrollInUse || p.m_JXAnalysisCode1Mandatory || p.m_JXAnalysisCode2Mandatory || p.m_VXAnalysisCode1Mandatory
                 || p.m_VXAnalysisCode2Mandatory);
    EXPECT_EQ(p.m_AbsenceHolidayWarning, 0);
    EXPECT_EQ(p.m_AbsenceCourseWarning, 0);
    EXPECT_TRUE(p.m_AbsencesUpdated.isEmpty());
    EXPECT_TRUE(p.m_Diary_QX_Appraisal && p.m_Diary_QX_Grievance && p.m_Diary_QX_Disciplinary && p.m_Diary_QX_Car_Return
                && p.m_Diary_QX_Benefit_End && p.m_Diary_QX_Notes);
    // This compares addresses, not values: two calls must return a reference to the same object.
    EXPECT_EQ(&GetSystemParameters(), &GetSystemParameters()) << "one object for the whole program";
}

// ---- the row -------------------------------------------------------------------

class SystemParametersTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Other tests change the shared object, so each test starts from a freshly constructed
        // one.
        GetSystemParameters() = CSystemParameters();
    }
    void TearDown() override
    {
        // The reset keeps this test's values from the next one, and Clear drops any dialog script
        // that a failed test left queued.
        GetSystemParameters() = CSystemParameters();
        CModalDriver::Clear();
        DatabaseTest::TearDown();
    }
    int Rows() { return Db().ScalarQuery(u"SELECT COUNT(*) FROM [SystemParameters]"_s).toInt(); }
    QVariant Column(const char* name)
    {
        // There is no WHERE clause, so the result is only meaningful while the table holds a
        // single row. The column name is pasted into the text because a name cannot be a bound
        // parameter.
        return Db().ScalarQuery(u"SELECT [%1] FROM [SystemParameters]"_s.arg(QLatin1StringView(name)));
    }
    bool Flag(const char* name) { return Column(name).toBool(); }
    int Number(const char* name) { return Column(name).toInt(); }
    void StoreRow()
    {
        // The values go in by column order, so they must follow the table's layout: the payroll
        // flag, four analysis flags, the update date, the two warnings and six diary flags.
        // Neighbouring flags differ, so a load that mixes up two adjacent columns shows in the
        // test.
        Db().ExecuteSQL(u"INSERT INTO [SystemParameters] VALUES (FALSE, TRUE, FALSE, TRUE, FALSE, '2024-03-05', 7, 21, "
                        "FALSE, TRUE, FALSE, TRUE, FALSE, TRUE)"_s);
    }
};

TEST_P(SystemParametersTest, LoadingAnEmptyTableAddsOneRowOfDefaults)
{
    CSystemParameters& p = GetSystemParameters();
    ASSERT_TRUE(p.Load());
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(Flag("PayrollInUse"));
    // A newly constructed object has this flag off, so the true value shows that Load read the
    // added row back into the object.
    EXPECT_TRUE(p.m_PayrollInUse);
    EXPECT_FALSE(p.m_JXAnalysisCode1Mandatory || p.m_VXAnalysisCode2Mandatory);
    EXPECT_EQ(p.m_AbsenceHolidayWarning, 0);
    EXPECT_TRUE(p.m_AbsencesUpdated.isEmpty());
    EXPECT_TRUE(Column("AbsencesUpdated").isNull());
    EXPECT_TRUE(p.m_Diary_QX_Appraisal && p.m_Diary_QX_Notes) << "the diary shows every kind until told otherwise";

    ASSERT_TRUE(p.Load());
    EXPECT_EQ(Rows(), 1) << "a second load adds no second row";
}

TEST_P(SystemParametersTest, LoadCopiesEveryStoredValue)
{
    // The stored flags differ from the object's defaults in several places, such as the appraisal
    // diary being off, so a Load that copied nothing would fail.
    StoreRow();
    CSystemParameters& p = GetSystemParameters();
    ASSERT_TRUE(p.Load());
    EXPECT_FALSE(p.m_PayrollInUse);
    EXPECT_TRUE(p.m_JXAnalysisCode1Mandatory);
    EXPECT_FALSE(p.m_JXAnalysisCode2Mandatory);
    EXPECT_TRUE(p.m_VXAnalysisCode1Mandatory);
    EXPECT_FALSE(p.m_VXAnalysisCode2Mandatory);
    EXPECT_EQ(p.m_AbsencesUpdated, u"2024-03-05"_s);
    EXPECT_EQ(p.m_AbsenceHolidayWarning, 7);
    EXPECT_EQ(p.m_AbsenceCourseWarning, 21);
    EXPECT_FALSE(p.m_Diary_QX_Appraisal);
    EXPECT_TRUE(p.m_Diary_QX_Grievance);
    EXPECT_FALSE(p.m_Diary_QX_Disciplinary);
    EXPECT_TRUE(p.m_Diary_QX_Car_Return);
    EXPECT_FALSE(p.m_Diary_QX_Benefit_End);
    EXPECT_TRUE(p.m_Diary_QX_Notes);
    EXPECT_EQ(Rows(), 1);
}

TEST_P(SystemParametersTest, SaveWritesTheWholeObjectAddingTheRowWhenThereIsNone)
{
    // This object was not loaded first and no row exists, so the first Save has to insert one.
    CSystemParameters p;
    p.m_VXAnalysisCode2Mandatory = true;
    p.m_AbsenceCourseWarning = 30;
    p.m_AbsencesUpdated = u"2023-12-31"_s;
    p.m_Diary_QX_Car_Return = false;
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Rows(), 1);

    // The second Save must update the same row. The date is cleared in between to show that the
    // earlier one is overwritten and not left behind.
    p.m_AbsenceHolidayWarning = 12;
    p.m_AbsencesUpdated.clear();
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(Flag("VXAnalysisCode2Mandatory"));
    // The row that Load adds has payroll switched on. False here shows that Save wrote the
    // object's own value in place of that default.
    EXPECT_FALSE(Flag("PayrollInUse"));
    EXPECT_EQ(Number("AbsenceCourseWarning"), 30);
    EXPECT_EQ(Number("AbsenceHolidayWarning"), 12);
    EXPECT_TRUE(Column("AbsencesUpdated").isNull()) << "an empty date is stored as NULL";
    EXPECT_FALSE(Flag("Diary_QX_Car_Return"));
    EXPECT_TRUE(Flag("Diary_QX_Notes"));
}

TEST_P(SystemParametersTest, TheAbsenceUpdateWritesItsDateAloneFromItsOwnThread)
{
    CSystemParameters& p = GetSystemParameters();
    ASSERT_TRUE(p.Load());
    // The user's change, saved on the UI thread while the worker's copy is out of date.
    p.m_AbsenceHolidayWarning = 25;
    p.m_Diary_QX_Notes = false;
    ASSERT_TRUE(p.Save());

    bool written = false;
    QString error;
    const QString source = CAppDatabase::GetDataSourceName();
    // The worker opens its own connection because Qt allows a database connection to be used only
    // from the thread that created it. The lambda writes to the locals by reference, so they are
    // read only after wait has succeeded.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        CDatabase own;
        try {
            own.Open(source);
            written = CSystemParameters::WriteAbsencesUpdated(own, u"2024-03-05"_s, &error);
        } catch (const CDBException& e) {
            // An exception must not leave the thread's function, so its text is carried out to the
            // assertion below.
            error = e.m_strError;
        }
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(QDeadlineTimer(30000)));
    ASSERT_TRUE(written) << error.toStdString();

    EXPECT_EQ(Column("AbsencesUpdated").toString(), u"2024-03-05"_s);
    // Had the worker written a whole object of its own, the 25 and the cleared notes flag would
    // have been replaced.
    EXPECT_EQ(Number("AbsenceHolidayWarning"), 25) << "the other columns keep the user's values";
    EXPECT_FALSE(Flag("Diary_QX_Notes"));
    EXPECT_TRUE(Flag("PayrollInUse"));
    // The shared object still lacks the date, as the worker wrote straight to the database. It
    // takes a new Load to bring it in.
    ASSERT_TRUE(p.Load());
    EXPECT_EQ(p.m_AbsencesUpdated, u"2024-03-05"_s);
    EXPECT_EQ(p.m_AbsenceHolidayWarning, 25);
}

TEST_P(SystemParametersTest, TheAbsenceUpdateDateIsCheckedAndNeedsTheRow)
{
    QString error;
    // Nothing has called Load yet, so the table is empty. The write reports this as an error and
    // does not insert a row.
    EXPECT_FALSE(CSystemParameters::WriteAbsencesUpdated(Db(), u"2024-03-05"_s, &error)) << "no row to write";
    EXPECT_FALSE(error.isEmpty());

    ASSERT_TRUE(GetSystemParameters().Load());
    // A date must exist and have exactly the form yyyy-MM-dd, or be empty. 2024 is a leap year and
    // 2023 is not, so only the first 29 February passes; "2024-3-5" lacks its leading zeros, and
    // text after a good date spoils it.
    const struct {
        const char* date;
        bool accepted;
    } cases[] = {{"2024-02-29", true},  {"", true},          {"2023-02-29", false},
                 {"05/03/2024", false}, {"2024-3-5", false}, {"2024-03-05'; DROP TABLE x; --", false}};
    for (const auto& c : cases) {
        // The text is cleared for each case because its being empty is itself part of the check.
        error.clear();
        EXPECT_EQ(CSystemParameters::WriteAbsencesUpdated(Db(), QString::fromLatin1(c.date), &error), c.accepted) << c.date;
        EXPECT_EQ(error.isEmpty(), c.accepted) << c.date;
    }
    // The order of the cases matters: the empty date follows the one real date and comes before
    // the refused ones. NULL therefore shows both that empty text clears the column and that a
    // refused date writes nothing.
    EXPECT_TRUE(Column("AbsencesUpdated").isNull()) << "the last accepted date was the empty one";
}

// ---- the sheet -----------------------------------------------------------------

bool Ticked(CPropertyPage* page, int id)
{
    return page->IsDlgButtonChecked(id) == 1;
}

TEST_P(SystemParametersTest, AnEmptyTableOpensTheSheetToAddWithEveryPageAtItsDefaults)
{
    // The script is queued before the sheet exists and runs once it opens. A failed ASSERT in it
    // leaves only this lambda, so the test body below still goes on.
    CModalDriver::Push([](CDialog& d) {
        // The cast is unchecked, so the next modal dialog opened has to be the maintenance sheet.
        auto& sheet = static_cast<CSystemParametersMaintSheet&>(d);
        EXPECT_EQ(sheet.windowTitle(), u"System Parameters Maintenance"_s);
        EXPECT_EQ(sheet.m_mode, ERecordMode::Add);
        ASSERT_EQ(sheet.GetPageCount(), 4);
        const QString titles[] = {u"Personnel"_s, u"Absences"_s, u"Training"_s, u"Recruitment"_s};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sheet.GetPage(i)->GetTitle(), titles[i]);

        CPropertyPage* personnel = sheet.GetPage(0);
        EXPECT_TRUE(Ticked(personnel, Personnel::IDC_PAYROLL_IN_USE));
        for (int id : kDiaryBoxes) {
            EXPECT_TRUE(Ticked(personnel, id)) << id;
            EXPECT_TRUE(personnel->GetDlgItem(id)->isEnabled()) << id;
        }
        personnel->CheckDlgButton(Personnel::IDC_DIARY_GRIEVANCE, 0);

        ASSERT_TRUE(sheet.SetActivePage(1));
        // The page offers 10 when adding, while a row added by Load holds 0. Whether this page was
        // shown therefore decides what a new row gets.
        EXPECT_EQ(sheet.GetPage(1)->GetDlgItemText(Absences::IDC_HOLIDAY_WARNING), u"10"_s);
        EXPECT_EQ(sheet.GetPage(1)->GetDlgItemText(Absences::IDC_COURSE_WARNING), u"10"_s);
        // The two warnings are set to the two ends of the range, which must both be accepted.
        sheet.GetPage(1)->SetDlgItemText(Absences::IDC_HOLIDAY_WARNING, u"0"_s);
        sheet.GetPage(1)->SetDlgItemText(Absences::IDC_COURSE_WARNING, u"366"_s);
        // The last two pages use the same control ids, so a box is identified by its page as well
        // as its id.
        for (int page : {2, 3}) {
            ASSERT_TRUE(sheet.SetActivePage(page));
            EXPECT_TRUE(Ticked(sheet.GetPage(page), Analysis::IDC_ANALYSIS_CODE1));
            EXPECT_TRUE(Ticked(sheet.GetPage(page), Analysis::IDC_ANALYSIS_CODE2));
        }
        // This one box on the last page belongs to VXAnalysisCode2Mandatory, the only analysis
        // flag expected to be off below.
        sheet.GetPage(3)->CheckDlgButton(Analysis::IDC_ANALYSIS_CODE2, 0);
        sheet.Click(IDOK);
    });
    EXPECT_TRUE(RunSystemParametersMaintenance(false));
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(Flag("PayrollInUse"));
    EXPECT_FALSE(Flag("Diary_QX_Grievance"));
    EXPECT_TRUE(Flag("Diary_QX_Appraisal"));
    EXPECT_EQ(Number("AbsenceHolidayWarning"), 0);
    EXPECT_EQ(Number("AbsenceCourseWarning"), 366);
    EXPECT_TRUE(Flag("JXAnalysisCode1Mandatory") && Flag("JXAnalysisCode2Mandatory") && Flag("VXAnalysisCode1Mandatory"));
    EXPECT_FALSE(Flag("VXAnalysisCode2Mandatory"));
    EXPECT_EQ(GetSystemParameters().m_AbsenceCourseWarning, 366) << "the object is reloaded after OK";
    EXPECT_FALSE(GetSystemParameters().m_Diary_QX_Grievance);
}

TEST_P(SystemParametersTest, PagesNeverShownLeaveANewRowToTheDatabaseDefaults)
{
    // Only the first page is touched before OK; the script does not activate the other three.
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CSystemParametersMaintSheet&>(d);
        sheet.GetPage(0)->CheckDlgButton(Personnel::IDC_DIARY_NOTES, 0);
        sheet.Click(IDOK);
    });
    EXPECT_TRUE(RunSystemParametersMaintenance(false));
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(Flag("PayrollInUse"));
    EXPECT_FALSE(Flag("Diary_QX_Notes"));
    EXPECT_TRUE(Flag("Diary_QX_Benefit_End"));
    // The value is 0 and not the 10 that the Absences page would have offered, so that page's
    // opening values were not saved.
    EXPECT_EQ(Number("AbsenceHolidayWarning"), 0);
    EXPECT_EQ(Number("AbsenceCourseWarning"), 0);
    EXPECT_FALSE(Flag("JXAnalysisCode1Mandatory") || Flag("VXAnalysisCode1Mandatory"));
}

TEST_P(SystemParametersTest, AWarningOutsideAYearIsRefusedAndTheSheetStaysOpen)
{
    // With a row already stored the sheet opens in Update mode, where the test above got Add.
    StoreRow();
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CSystemParametersMaintSheet&>(d);
        EXPECT_EQ(sheet.m_mode, ERecordMode::Update);
        EXPECT_FALSE(Ticked(sheet.GetPage(0), Personnel::IDC_DIARY_APPRAISAL)) << "the stored values are shown";
        sheet.GetPage(0)->CheckDlgButton(Personnel::IDC_PAYROLL_IN_USE, 1);

        ASSERT_TRUE(sheet.SetActivePage(1));
        CPropertyPage* absences = sheet.GetPage(1);
        EXPECT_EQ(absences->GetDlgItemText(Absences::IDC_HOLIDAY_WARNING), u"7"_s);
        absences->SetDlgItemText(Absences::IDC_HOLIDAY_WARNING, u"367"_s);
        // The user clicks the next tab: leaving the page checks it.
        sheet.findChild<QTabWidget*>()->setCurrentIndex(2);
        // The tab change was turned back, so the Absences page is still the active one. This is
        // the first of the three refusals.
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // OK checks the active page again, so the same 367 is refused a second time and the sheet
        // stays open.
        sheet.Click(IDOK);
        EXPECT_FALSE(sheet.HasEnded());
        // This is the other side of the range, one below the lowest value allowed.
        absences->SetDlgItemText(Absences::IDC_HOLIDAY_WARNING, u"-1"_s);
        sheet.Click(IDOK);
        EXPECT_FALSE(sheet.HasEnded());
        absences->SetDlgItemText(Absences::IDC_HOLIDAY_WARNING, u"366"_s);
        sheet.Click(IDOK);
        EXPECT_TRUE(sheet.HasEnded());
    });
    EXPECT_TRUE(RunSystemParametersMaintenance(false));
    const QString range = u"Please enter an integer between 0 and 366."_s;
    // One message for each refused try: changing the tab with 367, OK with 367, and OK with -1.
    EXPECT_EQ(messages.Texts(), (QStringList{range, range, range}));
    EXPECT_EQ(Number("AbsenceHolidayWarning"), 366);
    EXPECT_EQ(Number("AbsenceCourseWarning"), 21);
    EXPECT_TRUE(Flag("PayrollInUse")) << "the first page's change survives the refused tries";
    EXPECT_EQ(Column("AbsencesUpdated").toString(), u"2024-03-05"_s) << "the sheet never writes the update date";
    EXPECT_TRUE(GetSystemParameters().m_PayrollInUse);
}

TEST_P(SystemParametersTest, CancelLeavesTheRowAndTheObjectAsTheyWere)
{
    StoreRow();
    // The object is loaded first so that it holds the stored values. With its defaults, the course
    // warning would be 0 and the last check would fail.
    ASSERT_TRUE(GetSystemParameters().Load());
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CSystemParametersMaintSheet&>(d);
        sheet.GetPage(0)->CheckDlgButton(Personnel::IDC_DIARY_NOTES, 0);
        ASSERT_TRUE(sheet.SetActivePage(1));
        // Both a visited page and the first page carry changes, so Cancel has to drop the edits of
        // each.
        sheet.GetPage(1)->SetDlgItemText(Absences::IDC_COURSE_WARNING, u"99"_s);
        sheet.Click(IDCANCEL);
    });
    EXPECT_FALSE(RunSystemParametersMaintenance(false));
    EXPECT_TRUE(Flag("Diary_QX_Notes"));
    EXPECT_EQ(Number("AbsenceCourseWarning"), 21);
    EXPECT_TRUE(GetSystemParameters().m_Diary_QX_Notes);
    EXPECT_EQ(GetSystemParameters().m_AbsenceCourseWarning, 21);
}

TEST_P(SystemParametersTest, AProfileWithoutTheDiaryLocksTheDiaryBoxesWhenUpdating)
{
    // The row has to exist first, because it is what puts the sheet into Update mode.
    StoreRow();
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CSystemParametersMaintSheet&>(d);
        CPropertyPage* personnel = sheet.GetPage(0);
        for (int id : kDiaryBoxes)
            EXPECT_FALSE(personnel->GetDlgItem(id)->isEnabled()) << id;
        EXPECT_TRUE(personnel->GetDlgItem(Personnel::IDC_PAYROLL_IN_USE)->isEnabled());
        sheet.Click(IDCANCEL);
    });
    // True here stands for a profile without the diary. The other sheet tests pass false, and the
    // first of them finds the same boxes enabled.
    EXPECT_FALSE(RunSystemParametersMaintenance(true));
}

KESTRO_ALL_BACKENDS(SystemParametersTest);

} // namespace
