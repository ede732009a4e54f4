#include "testsupport/reports/ReportsTest.h"

using namespace Qt::StringLiterals;

namespace {

// A bulk update on the kit: it plans the employees, "applies" by counting, and writes one
// row for each planned employee under a title that says which run it was.
class CTestUpdate : public CUpdateRunView {
public:
    CTestUpdate() : CUpdateRunView({999, u"Test Update"_s}) { AddForm({}); }
    int plans = 0;
    int applies = 0;
    bool failApply = false;

protected:
    bool PlanRun() override
    {
        ++plans;
        return true;
    }
    CResult ApplyRun() override
    {
        ++applies;
        return failApply ? CResult::Failure(u"The database refused."_s) : CResult();
    }
    void WriteReport(CReportTable& table) override
    {
        table.Echo(IsUpdate() ? u"Audit"_s : u"No Changes Made"_s);
        table.Heading(u"Employee ID,"_s);
        table.Begin();
        for (int i = 1; i <= 3; ++i)
            table.Row({ReportCell::Right(i)});
    }
};

} // namespace

class UpdateRunViewTest : public ReportsTest { };

TEST_P(UpdateRunViewTest, TrialAndUpdateRunOncePerButton)
{
    ScriptedMessages messages;
    CTestUpdate view;
    view.OnInitialUpdate();

    view.OnTrialRun();
    EXPECT_EQ(view.plans, 1);
    EXPECT_EQ(view.applies, 0);
    EXPECT_TRUE(view.GetReportText().contains(u"#E#No Changes Made\n"_s));

    messages.Answer(IDNO);
    view.OnUpdateRun();
    EXPECT_EQ(view.plans, 1) << "No changes nothing";

    messages.Answer(IDYES);
    view.OnUpdateRun();
    EXPECT_EQ(view.plans, 2);
    EXPECT_EQ(view.applies, 1);
    EXPECT_TRUE(view.GetReportText().contains(u"#E#Audit\n"_s));
    EXPECT_EQ(messages.Texts(), (QStringList{kPermanentChangesQuestion, kPermanentChangesQuestion}));

    // A later preview from the menu draws the audit already written and changes nothing.
    view.DoCommand(CBaseView::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(m_host.previews, 3);
    EXPECT_EQ(view.plans, 2);
    EXPECT_EQ(view.applies, 1);

    // A refused write is shown with the database's text.
    view.failApply = true;
    messages.Answer(IDYES);
    view.OnUpdateRun();
    EXPECT_EQ(messages.Texts().last(), u"The database refused."_s);
}

KESTRO_ALL_BACKENDS(UpdateRunViewTest);
