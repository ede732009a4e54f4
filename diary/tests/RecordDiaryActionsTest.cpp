// The Diary button of the casework record dialogs and Cancel on a new record, through the
// diary itself: the action is written by the diary's sheet and taken back by the diary.
#include "diary/tests/DiaryTestFixture.h"

#include "diary/DiaryActionSheet.h"
#include "diary/DiaryRegistration.h"
#include "testsupport/GlobalsScope.h"

#include "employee/AppraisalReviewDlg.h"
#include "employee/BenefitDlg.h"
#include "employee/CaseworkSets.h"
#include "framework/AppHooks.h"

#include <QComboBox>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class RecordDiaryActionsTest : public DiaryTest {
protected:
    void SetUp() override
    {
        DiaryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddEmployee(7, u"Jo"_s, u"Smith"_s);
        Exec(u"INSERT INTO [v-benefit] ([keyfield]) VALUES ('CAR'), ('HEALTH')"_s);
        m_globals.Keep(AppHooks()).activeEmployeeId = [] { return 7L; };
        InstallRecordDiaryHooks();
    }
    void TearDown() override
    {
        m_globals.Restore();
        DiaryTest::TearDown();
    }
    TestGlobalsScope m_globals;

    // The Diary button pressed on the dialog, and the sheet it opens saved as proposed.
    static void RaiseAction(CDialog& dlg)
    {
        CModalDriver::Push([](CDialog& dialog) { dynamic_cast<CDiaryActionSheet&>(dialog).Click(IDOK); });
        dlg.Click(IDC_DIARY);
        EXPECT_FALSE(CModalDriver::HasScript()) << "the Diary button opened no sheet";
    }

    // A new appraisal: `fill` works the dialog, which is then cancelled.
    static bool AddAppraisal(const std::function<void(CDialog&)>& fill)
    {
        CModalDriver::Push([fill](CDialog& dlg) {
            fill(dlg);
            dlg.Click(IDCANCEL);
        });
        CAppraisalSet set;
        EXPECT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
        return CAppraisalReviewDlg::AddEntry(&set);
    }
    static bool AddBenefit(const std::function<void(CDialog&)>& fill)
    {
        CModalDriver::Push([fill](CDialog& dlg) {
            fill(dlg);
            dlg.Click(IDCANCEL);
        });
        CBenefitSet set;
        EXPECT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
        return CBenefitDlg::AddEntry(&set);
    }
    QStringList Actions()
    {
        return Stored(u"SELECT [ActionID], [ActionType], [LookupDate] FROM [Action_Diary_Personnel] ORDER BY [ActionID]"_s);
    }
};

// A saved appraisal of today and its action; new appraisals, also of today, are cancelled.
TEST_P(RecordDiaryActionsTest, CancellingANewAppraisalTakesBackOnlyTheActionsItsDiaryButtonRaised)
{
    Exec(u"INSERT INTO [e-appraisal] ([empid], [rdate], [doneby]) VALUES (7, ?, 'Ann')"_s, {Day(0)});
    AddAction(1, u"ADMIN"_s, 7, u"Appraisal"_s, 7, false, QString(), Day(0));
    const QStringList saved{u"1|Appraisal|"_s + Day(0)};

    EXPECT_FALSE(AddAppraisal([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(CAppraisalReviewDlg::IDC_REVIEW_DATE), Today().toString(u"dd/MM/yyyy"_s));
    }));
    EXPECT_EQ(Actions(), saved) << "Cancel without Diary takes nothing";

    EXPECT_FALSE(AddAppraisal([this, &saved](CDialog& dlg) {
        RaiseAction(dlg);
        EXPECT_EQ(Actions(), (QStringList{saved[0], u"2|Appraisal|"_s + Day(0)}));
    }));
    EXPECT_EQ(Actions(), saved) << "the saved appraisal keeps its action";
    EXPECT_EQ(Stored(u"SELECT [rdate] FROM [e-appraisal]"_s).size(), 1) << "nothing new was saved";
}

// A saved CAR benefit from 01/04/2005 with its action; a new HEALTH benefit of that day.
TEST_P(RecordDiaryActionsTest, ANewBenefitsActionKeepsItsStartDateStoredAndGoesAloneOnCancel)
{
    Exec(u"INSERT INTO [e-benefit] ([empid], [BenCode], [StartDate]) VALUES (7, 'CAR', '2005-04-01')"_s);
    AddAction(1, u"ADMIN"_s, 7, u"Benefit"_s, 7, false, QString(), u"2005-04-01"_s);
    const QStringList saved{u"1|Benefit|2005-04-01"_s};
    const auto healthFromFirstApril = [](CDialog& dlg) {
        dlg.Item<QComboBox>(CBenefitDlg::IDC_BENEFIT)->setCurrentText(u"HEALTH"_s);
        dlg.SetDlgItemText(CBenefitDlg::IDC_START, u"01/04/2005"_s);
        dlg.SetDlgItemText(CBenefitDlg::IDC_END, u"31/03/2006"_s);
    };

    EXPECT_FALSE(AddBenefit(healthFromFirstApril));
    EXPECT_EQ(Actions(), saved) << "Cancel without Diary takes nothing";

    EXPECT_FALSE(AddBenefit([&](CDialog& dlg) {
        healthFromFirstApril(dlg);
        RaiseAction(dlg);
        // The record's date in the stored form, as every lookup by date compares it.
        EXPECT_EQ(Actions(), (QStringList{saved[0], u"2|Benefit|2005-04-01"_s}));
        EXPECT_EQ(Stored(u"SELECT [ActionDate] FROM [Action_Diary_Personnel] WHERE [ActionID] = 2"_s),
                  QStringList{u"2006-03-31"_s})
            << "falls due on the end date";
    }));
    EXPECT_EQ(Actions(), saved) << "the CAR benefit keeps its action";
    EXPECT_EQ(Stored(u"SELECT [BenCode] FROM [e-benefit]"_s), QStringList{u"CAR"_s}) << "nothing new was saved";
}

KESTRO_ALL_BACKENDS(RecordDiaryActionsTest);

} // namespace
