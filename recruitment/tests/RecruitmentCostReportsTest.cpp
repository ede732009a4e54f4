/*
 * Runs the recruitment cost reports and the age profile on one small fixed set of vacancies,
 * applicants and costs, and compares the report text line by line. SetUp writes the rows for each
 * test; a test then opens a view with OnInitialUpdate, sets the form's controls, calls Preview and
 * reads the lines of one tag with Lines. RunCases takes a table of such cases, where nullptr
 * leaves the form as it opens. The main totals come from five costs that add up to 385.50, so a
 * change to a row in SetUp changes the figures in several tests.
 */
#include "recruitment/RecruitmentCostReports.h"

#include "testsupport/reports/ReportsTest.h"

#include <QFile>
#include <QListWidget>

#include <tuple>

using namespace Qt::StringLiterals;

// Three vacancies: V1 (Clerk, open) with costs of its own and of its applicant Smith; V2
// (Director's PA, closed) with a cost of its own and one of its applicant Brown; V3 (Clerk,
// suspended) without costs. Today is 15 March 2024: Smith is 23 years and 11 months old,
// Jones has no date of birth, Brown is 44 years and 2 months.
class RecruitmentCostReportsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const QString& post : {u"Clerk"_s, u"Director's PA"_s})
            Exec(u"INSERT INTO [v-position] ([keyfield]) VALUES (?)"_s, {post});
        for (const QString& type : {u"Advert"_s, u"Agency"_s})
            Exec(u"INSERT INTO [validVXCostType] ([CostType], [InUse]) VALUES (?, TRUE)"_s, {type});
        const auto vacancy = [this](const QString& ref, const QString& post, const QString& status, const QString& created) {
            Exec(u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [CreationDate], [Department], [Location]) "
                 "VALUES (?, ?, ?, ?, 'D1', 'L1')"_s,
                 {ref, post, status, created});
        };
        vacancy(u"V1"_s, u"Clerk"_s, u"OPEN"_s, u"2024-01-10"_s);
        vacancy(u"V2"_s, u"Director's PA"_s, u"CLOSED"_s, u"2023-06-01"_s);
        vacancy(u"V3"_s, u"Clerk"_s, u"SUSPENDED"_s, u"2024-02-01"_s);
        // Every applicant gets the post Clerk, even Brown, whose vacancy V2 is for Director's PA.
        // The reports that print a post with Brown's cost show Director's PA, so the post has to
        // come from the vacancy.
        const auto applicant = [this](long id, const QString& ref, const QString& surname, const QString& forename,
                                      const QString& other, const QVariant& dob) {
            Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Post], [Surname], [Forename], [OtherNames], "
                 u"[DateOfBirth]) "
                 "VALUES (?, ?, 'Clerk', ?, ?, ?, ?)"_s,
                 {qlonglong(id), ref, surname, forename, other, dob});
        };
        // The 24th birthday is one day after the test's today, so Smith counts as 23 + 11/12 =
        // 23.92 years and falls below 25.
        applicant(1, u"V1"_s, u"Smith"_s, u"Ann"_s, QString(), u"2000-03-16"_s);
        applicant(2, u"V1"_s, u"Jones"_s, u"Bob"_s, QString(), Null());
        applicant(3, u"V2"_s, u"Brown"_s, u"Cy"_s, u"D"_s, u"1980-01-01"_s);
        // Both tables take the same columns here. The table name is joined to the text because a
        // name can't be a bound value; the values themselves are bound.
        const auto cost = [this](const char* table, long id, long applicantId, const QString& ref, const QString& date,
                                 const QString& type, const QVariant& code1, const QVariant& code2, const QString& description,
                                 double amount) {
            Exec(u"INSERT INTO "_s + QLatin1StringView(table)
                     + u" ([CostID], [ApplicantID], [VacancyRef], [Date], [CostType], [AnalysisCode1], [AnalysisCode2], "
                       "[Description], [Cost]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                 {qlonglong(id), qlonglong(applicantId), ref, date, type, code1, code2, description, amount});
        };
        // A vacancy's own cost carries applicant 0, which the analyses print as ~0 and n/a. The
        // ids 1 and 2 occur in both tables, so a cost is told apart by its table and its id
        // together.
        cost("[Vacancy_Cost]", 1, 0, u"V1"_s, u"2024-01-15"_s, u"Advert"_s, u"A1"_s, u"X"_s, u"Paper"_s, 100);
        cost("[Vacancy_Cost]", 2, 0, u"V2"_s, u"2023-07-01"_s, u"Advert"_s, u"A1"_s, u"Y"_s, u"Web"_s, 50);
        cost("[Vacancy_Cost]", 3, 0, u"V1"_s, u"2024-02-01"_s, u"Agency"_s, u"B2"_s, u"X"_s, u"Fee"_s, 200);
        cost("[Applicant_Cost]", 1, 1, u"V1"_s, u"2024-01-20"_s, u"Advert"_s, u"A1"_s, u"X"_s, u"Travel"_s, 25.5);
        // Null codes: the analysis code summary has to list this 10.00 under an empty code, ahead
        // of A1, rather than drop it.
        cost("[Applicant_Cost]", 2, 3, u"V2"_s, u"2023-07-05"_s, u"Agency"_s, Null(), Null(), u"Travel"_s, 10);
    }

    // Every status box checked: no status condition.
    template <typename View>
    static void AllStatuses(View& v)
    {
        // The Open box is already checked when a form opens, so these two complete the set; a test
        // that has unchecked Open has to check it again itself.
        v.CheckDlgButton(CVXCostReportView::IDC_SUSPENDED, 1);
        v.CheckDlgButton(CVXCostReportView::IDC_CLOSED, 1);
    }
    template <typename View>
    static void Post(View& v, const QString& post)
    {
        // The post has to be in [v-position] before OnInitialUpdate, which fills the list the
        // choice is made from.
        Choose(v, CVXCostReportView::IDC_POST, post);
    }
    template <typename View>
    static void Range(View& v, const QString& start, const QString& end)
    {
        v.CheckDlgButton(CVXCostReportView::IDC_DATE_RANGE, 1);
        v.SetDlgItemText(CVXCostReportView::IDC_START, start);
        v.SetDlgItemText(CVXCostReportView::IDC_END, end);
    }
    template <typename View>
    QStringList Run(View& view, const QString& tag)
    {
        // A refused preview gives a line of its own, so it can't be taken for a report that ran
        // and found nothing.
        if (!Preview(view))
            return {u"(refused)"_s};
        return Lines(view, tag);
    }
};

TEST_P(RecruitmentCostReportsTest, ByVacancySummarySumsBothCostTablesForEachVacancyAndCostType)
{
    // The lines carry no vacancy, so their order tells them apart: V1's types first, then V2's.
    // Advert for V1 is 100 + 25.50 = 125.50, its own cost and Smith's. The range to 20 January
    // keeps those two, the end day included, and leaves out the fee of 1 February. The pattern V_
    // finds nothing because no reference has a real underscore, though V? finds V1 and V2.
    RunCases<CVXRepByVacancySummary>({
        {"open vacancies only (as the form opens)", nullptr, {u"Advert|~125.50|"_s, u"Agency|~200.00|"_s}},
        {"every status",
         [](auto& v) { AllStatuses(v); },
         {u"Advert|~125.50|"_s, u"Agency|~200.00|"_s, u"Advert|~50.00|"_s, u"Agency|~10.00|"_s}},
        // A post with a quote is a value like any other.
        {"post", [](auto& v) { AllStatuses(v), Post(v, u"Director's PA"_s); }, {u"Advert|~50.00|"_s, u"Agency|~10.00|"_s}},
        {"typed pattern",
         [](auto& v) { AllStatuses(v), v.template Item<QComboBox>(CVXCostReportView::IDC_VACANCY_REF)->setEditText(u"V?"_s); },
         {u"Advert|~125.50|"_s, u"Agency|~200.00|"_s, u"Advert|~50.00|"_s, u"Agency|~10.00|"_s}},
        // Only "*" and "?" are wildcards: the database's own match themselves.
        {"typed _",
         [](auto& v) { AllStatuses(v), v.template Item<QComboBox>(CVXCostReportView::IDC_VACANCY_REF)->setEditText(u"V_"_s); },
         {}},
        {"typed %",
         [](auto& v) { AllStatuses(v), v.template Item<QComboBox>(CVXCostReportView::IDC_VACANCY_REF)->setEditText(u"%"_s); },
         {}},
        {"date range", [](auto& v) { AllStatuses(v), Range(v, u"01/01/2024"_s, u"20/01/2024"_s); }, {u"Advert|~125.50|"_s}},
        {"suspended: no costs",
         [](auto& v) { v.CheckDlgButton(CVXCostReportView::IDC_OPEN, 0), v.CheckDlgButton(CVXCostReportView::IDC_SUSPENDED, 1); },
         {}},
    });

    CVXRepByVacancySummary view;
    view.OnInitialUpdate();
    AllStatuses(view);
    EXPECT_EQ(Run(view, u"#E#"_s),
              (QStringList{u"Vacancy Reference: << ALL >>"_s, u"Post: << ALL >>"_s, u"Start Date: << ALL >>"_s,
                           u"End Date: << ALL >>"_s, u"Vacancy Status: Open, Suspended, Closed"_s,
                           u"Vacancy Reference: V1 - Clerk (OPEN)"_s, u"Vacancy Reference: V2 - Director's PA (CLOSED)"_s}));
    // No new Preview is called: these totals belong to the report that Run made above. 125.50 +
    // 200.00 = 325.50 for V1, and 50.00 + 10.00 = 60.00 for V2.
    EXPECT_EQ(Lines(view, u"#O#"_s),
              (QStringList{u"Vacancy Total|>325.50|"_s, u"Vacancy Total|>60.00|"_s, u"Total Expenditure|>385.50|"_s}));
    // Only Suspended stays checked, so V3 is the one vacancy chosen; it has no costs, yet the
    // preview succeeds and carries the message as report text.
    view.CheckDlgButton(CVXCostReportView::IDC_OPEN, 0);
    view.CheckDlgButton(CVXCostReportView::IDC_CLOSED, 0);
    ASSERT_TRUE(Preview(view));
    EXPECT_TRUE(view.GetReportText().contains(u"#E#*** No Records found to match Search Criteria ***\n"_s));
}

TEST_P(RecruitmentCostReportsTest, CostTypeSummaryListsEachVacancyUnderEachCostType)
{
    // The grouping is turned round: cost type first, then vacancy, so V1 and V2 follow each other
    // under Advert and again under Agency.
    RunCases<CVXRepCostTypeSummary>({
        {"open", nullptr, {u"V1|Clerk|~125.50|"_s, u"V1|Clerk|~200.00|"_s}},
        {"every status",
         [](auto& v) { AllStatuses(v); },
         {u"V1|Clerk|~125.50|"_s, u"V2|Director's PA|~50.00|"_s, u"V1|Clerk|~200.00|"_s, u"V2|Director's PA|~10.00|"_s}},
        {"cost type",
         [](auto& v) { AllStatuses(v), Choose(v, CVXCostReportView::IDC_COST_TYPE, u"Agency"_s); },
         {u"V1|Clerk|~200.00|"_s, u"V2|Director's PA|~10.00|"_s}},
        {"a post no vacancy has",
         [this](auto& v) {
             // Each post in the fixture belongs to a vacancy, so this case adds one that does not,
             // then calls OnInitialUpdate again to have the list read it before Post chooses it.
             Exec(u"INSERT INTO [v-position] ([keyfield]) VALUES ('Cook')"_s);
             v.OnInitialUpdate();
             Post(v, u"Cook"_s);
         },
         {}},
    });
    CVXRepCostTypeSummary view;
    view.OnInitialUpdate();
    AllStatuses(view);
    EXPECT_EQ(Run(view, u"#O#"_s),
              (QStringList{u"|Cost Type Total|>175.50|"_s, u"|Cost Type Total|>210.00|"_s, u"Total Expenditure||>385.50|"_s}));
}

TEST_P(RecruitmentCostReportsTest, CostTypeAnalysesListEveryCostWithItsApplicant)
{
    // This form has no status boxes, so the closed V2 is listed without any choice being made. The
    // last line counts costs, not vacancies: 5 in all, 2 for Director's PA.
    RunCases<CVXRepCostTypeAnalysis>({
        {"every cost",
         nullptr,
         {u"V1|Clerk|15/01/2024|~0|n/a|Paper|~100.00|"_s, u"V1|Clerk|20/01/2024|~1|Smith, Ann|Travel|~25.50|"_s,
          u"V2|Director's PA|01/07/2023|~0|n/a|Web|~50.00|"_s, u"V1|Clerk|01/02/2024|~0|n/a|Fee|~200.00|"_s,
          u"V2|Director's PA|05/07/2023|~3|Brown, Cy D|Travel|~10.00|"_s, u"Total Records Found||~5|||"_s}},
        {"post",
         [](auto& v) { Post(v, u"Director's PA"_s); },
         {u"V2|Director's PA|01/07/2023|~0|n/a|Web|~50.00|"_s, u"V2|Director's PA|05/07/2023|~3|Brown, Cy D|Travel|~10.00|"_s,
          u"Total Records Found||~2|||"_s}},
    });
    RunCases<CVXRepCostTypeAnalysisByVacancy>({
        {"every cost",
         nullptr,
         {u"Advert|15/01/2024|~0|n/a|~100.00|"_s, u"Advert|20/01/2024|~1|Smith, Ann|~25.50|"_s,
          u"Agency|01/02/2024|~0|n/a|~200.00|"_s, u"Advert|01/07/2023|~0|n/a|~50.00|"_s,
          u"Agency|05/07/2023|~3|Brown, Cy D|~10.00|"_s, u"Total Records Found||~5|||"_s}},
        {"cost type",
         [](auto& v) { Choose(v, CVXCostReportView::IDC_COST_TYPE, u"Agency"_s); },
         {u"Agency|01/02/2024|~0|n/a|~200.00|"_s, u"Agency|05/07/2023|~3|Brown, Cy D|~10.00|"_s,
          u"Total Records Found||~2|||"_s}},
    });

    CVXRepCostTypeAnalysis byType;
    byType.OnInitialUpdate();
    // Two levels of totals: a subtotal for each vacancy within a cost type (125.50 and 50.00),
    // then the type's total (175.50). The report by vacancy below nests them the other way.
    EXPECT_EQ(Run(byType, u"#O#"_s),
              (QStringList{u"|||||Sub Total|<125.50|"_s, u"|||||Sub Total|<50.00|"_s, u"|||||Cost Type Total|>175.50|"_s,
                           u"|||||Sub Total|<200.00|"_s, u"|||||Sub Total|<10.00|"_s, u"|||||Cost Type Total|>210.00|"_s,
                           u"Total Expenditure||||||>385.50|"_s}));
    CVXRepCostTypeAnalysisByVacancy byVacancy;
    byVacancy.OnInitialUpdate();
    EXPECT_EQ(Run(byVacancy, u"#O#"_s),
              (QStringList{u"|||Sub Total|<125.50|"_s, u"|||Sub Total|<200.00|"_s, u"|||Vacancy Total|>325.50|"_s,
                           u"|||Sub Total|<50.00|"_s, u"|||Sub Total|<10.00|"_s, u"|||Vacancy Total|>60.00|"_s,
                           u"Total Expenditure||||>385.50|"_s}));
}

TEST_P(RecruitmentCostReportsTest, VacancyCostDetailsGiveEveryChosenVacancyItsBlock)
{
    // Within a vacancy the applicants' costs come before its own, so Smith's row of 20 January
    // stands above the vacancy's row of 15 January.
    RunCases<CVXRepVacancyCost>({
        {"open",
         nullptr,
         {u"20/01/2024|~1|Smith, Ann|Advert|Travel|~25.50|"_s, u"15/01/2024|Advert|Paper|~100.00|"_s,
          u"01/02/2024|Agency|Fee|~200.00|"_s}},
        {"closed: applicant and vacancy costs",
         [](auto& v) { v.CheckDlgButton(CVXCostReportView::IDC_OPEN, 0), v.CheckDlgButton(CVXCostReportView::IDC_CLOSED, 1); },
         {u"05/07/2023|~3|Brown, Cy D|Agency|Travel|~10.00|"_s, u"01/07/2023|Advert|Web|~50.00|"_s}},
    });

    CVXRepVacancyCost view;
    view.OnInitialUpdate();
    view.CheckDlgButton(CVXCostReportView::IDC_SUSPENDED, 1);
    EXPECT_EQ(Run(view, u"#O#"_s),
              (QStringList{u"||||Applicant Level Total|>25.50|"_s, u"||Vacancy Level Total|>300.00|"_s,
                           u"||Total Vacancy Costs|>325.50|"_s, u"Total Expenditure|||>325.50|"_s}));
    // The suspended vacancy has no cost: both of its parts say so.
    const QString text = view.GetReportText();
    EXPECT_TRUE(text.contains(u"#E#Vacancy Reference: V3 - Clerk (SUSPENDED)\n\n\nNo Applicant Level Costs for this Vacancy\n"
                              "\n\nNo Vacancy Level Costs for this Vacancy\n"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"#E#Vacancy Status: OPEN, SUSPENDED\n"_s));

    // Only the suspended vacancy: chosen, but no cost.
    view.CheckDlgButton(CVXCostReportView::IDC_OPEN, 0);
    ASSERT_TRUE(Preview(view));
    // The two empty results differ by one space: with a space before the closing stars, vacancies
    // were chosen but have no costs; without it, as in the last check below, no vacancy was chosen
    // at all.
    EXPECT_TRUE(view.GetReportText().endsWith(u"#E#*** No Records found to match Search Criteria ***\n"_s));
    // A post no vacancy has: no vacancy chosen.
    view.CheckDlgButton(CVXCostReportView::IDC_OPEN, 1);
    // V2 has this post but is closed, and Closed is not checked, so the two conditions together
    // leave no vacancy.
    Post(view, u"Director's PA"_s);
    ASSERT_TRUE(Preview(view));
    EXPECT_TRUE(view.GetReportText().endsWith(u"#E#*** No Records found to match Search Criteria***\n"_s));
}

// The view's own set lists applicant costs; printing to a printer goes on without them.
TEST_P(RecruitmentCostReportsTest, PrintingWithoutApplicantCostsStillPrintsTheVacancyCosts)
{
    Exec(u"DELETE FROM [Applicant_Cost]"_s);
    CVXRepVacancyCost view;
    view.OnInitialUpdate();
    // PrintJob is called directly, without Preview, so the form's values are moved into the view
    // here first.
    ASSERT_TRUE(view.UpdateData(true));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_host.dir.filePath(u"print.pdf"_s));
    ASSERT_TRUE(view.PrintJob(printer, CBaseView::PrintMode::FromPreview));
    ASSERT_TRUE(view.HasReport());
    EXPECT_EQ(Lines(view), (QStringList{u"15/01/2024|Advert|Paper|~100.00|"_s, u"01/02/2024|Agency|Fee|~200.00|"_s}));
    EXPECT_TRUE(view.GetReportText().contains(u"No Applicant Level Costs for this Vacancy"_s));
}

TEST_P(RecruitmentCostReportsTest, AnalysisCodeSummaryTotalsBothTablesByCode)
{
    using View = CRepRecruitmentCostAnalysisSummary;
    const auto breakdown = [](View& v) { v.CheckDlgButton(View::IDC_BREAKDOWN, 1); };
    const auto byCode2 = [](View& v) {
        v.CheckDlgButton(View::IDC_BY_CODE1, 0);
        v.CheckDlgButton(View::IDC_BY_CODE2, 1);
        v.CheckDlgButton(View::IDC_BREAKDOWN, 1); // ignored
    };
    // The status of a vacancy plays no part, so the closed V2 counts: A1 is 100 + 50 + 25.50 =
    // 175.50 and X is 100 + 200 + 25.50 = 325.50. In the breakdown a first code is printed only on
    // its first row, which leaves it blank before Y.
    RunCases<View>({
        {"code 1", nullptr, {u"|~10.00|"_s, u"A1|~175.50|"_s, u"B2|~200.00|"_s}},
        {"code 1 broken down by code 2", breakdown, {u"||~10.00|"_s, u"A1|X|~125.50|"_s, u"|Y|~50.00|"_s, u"B2|X|~200.00|"_s}},
        {"code 2", byCode2, {u"|~10.00|"_s, u"X|~325.50|"_s, u"Y|~50.00|"_s}},
        {"a range without costs",
         [](View& v) { v.SetDlgItemText(View::IDC_START, u"01/01/2020"_s), v.SetDlgItemText(View::IDC_END, u"31/12/2020"_s); },
         {}},
    });
    View view;
    view.OnInitialUpdate();
    breakdown(view);
    EXPECT_EQ(Run(view, u"#O#"_s), (QStringList{u"||<10.00|"_s, u"||<175.50|"_s, u"||<200.00|"_s, u"||>385.50|"_s}));
    byCode2(view);
    EXPECT_EQ(Run(view, u"#O#"_s), QStringList{u"|>385.50|"_s});
    EXPECT_FALSE(view.GetReportText().contains(u"Breakdown"_s));
}

TEST_P(RecruitmentCostReportsTest, AgeProfileCountsEachVacancysApplicantsByBand)
{
    const QStringList emptyBands{u"25 - 35|~0|~0.00|~0.00|"_s, u"35 - 45|~0|~0.00|~0.00|"_s, u"45 - 55|~0|~0.00|~0.00|"_s,
                                 u"55 - 65|~0|~0.00|~0.00|"_s};
    // Each vacancy with applicants prints all of its bands, empty ones included; V3 has none and
    // prints nothing. Brown's 44 years and 2 months are 44.17. The date range here goes by the
    // vacancy's creation date, and none was created in March 2024.
    RunCases<CVXRepAgeProfile>({
        {"open", nullptr,
         QStringList{u"<<Unknown>>|~1|~50.00|~0.00|"_s, u"< 25|~1|~50.00|~23.92|"_s} + emptyBands
             + QStringList{u"> 65|~0|~0.00|~0.00|"_s}},
        {"one cut-off",
         [](CVXRepAgeProfile& v) {
             v.AgeList()->clear();
             v.AgeList()->addItem(u"40"_s);
             AllStatuses(v);
         },
         {u"<<Unknown>>|~1|~50.00|~0.00|"_s, u"< 40|~1|~50.00|~23.92|"_s, u"> 40|~0|~0.00|~0.00|"_s,
          u"<<Unknown>>|~0|~0.00|~0.00|"_s, u"< 40|~0|~0.00|~0.00|"_s, u"> 40|~1|~100.00|~44.17|"_s}},
        {"created in a range without vacancies", [](CVXRepAgeProfile& v) { Range(v, u"01/03/2024"_s, u"15/03/2024"_s); }, {}},
        {"typed _ matches itself",
         [](CVXRepAgeProfile& v) { v.Item<QComboBox>(CVXCostReportView::IDC_VACANCY_REF)->setEditText(u"V_"_s); },
         {}},
    });
    CVXRepAgeProfile view;
    view.OnInitialUpdate();
    // The average covers only applicants with a known date of birth: counting Jones as 0 would
    // halve 23.92 to 11.96.
    EXPECT_EQ(Run(view, u"#O#"_s), QStringList{u"Total|>2|>100.00|>23.92|"_s});
    EXPECT_EQ(Lines(view, u"#E#"_s),
              (QStringList{u"Vacancy Reference: << ALL >>"_s, u"Department: << ALL >>"_s, u"Location: << ALL >>"_s,
                           u"Vacancy Status: Open"_s, u"Vacancy Reference:  V1 - Clerk (OPEN)"_s, u"Department:  D1 (L1)"_s}));
    // Every cut-off removed: the report is refused.
    ScriptedMessages messages;
    view.AgeList()->clear();
    EXPECT_FALSE(view.UpdateData(true));
    EXPECT_EQ(messages.Texts(), QStringList{u"There are no age cut-offs defined."_s});
}

TEST_P(RecruitmentCostReportsTest, TheAgeCutOffListStaysInOrderWithoutRepeats)
{
    CVXRepAgeProfile view;
    view.OnInitialUpdate();
    ScriptedMessages messages;
    const auto add = [&view](const QString& text) {
        view.SetDlgItemText(CVXRepAgeProfile::IDC_NEW_AGE, text);
        view.OnAddAge();
    };
    // 5 has to land before 25, which holds only if the list is ordered by number: as text, 25
    // comes before 5. 00 is refused as zero, so an entry is judged by its value and not by its
    // spelling.
    add(u"5"_s);
    add(u""_s);
    add(u"00"_s);
    add(u"25"_s);
    EXPECT_EQ(view.CutOffs(), (QStringList{u"5"_s, u"25"_s, u"35"_s, u"45"_s, u"55"_s, u"65"_s}));
    view.OnRemoveAge();
    EXPECT_EQ(messages.Texts(),
              (QStringList{u"A new value has not been specified"_s, u"You must specify an age cut-off point greater than zero"_s,
                           u"This age is already in the list."_s, u"A value has not been selected"_s}));
}

TEST_P(RecruitmentCostReportsTest, AGroupRunningOverAPageGoesOnUnderItsContinuationLine)
{
    // Thirty more cost types on V1 make its group longer than a page. Their ids start at 10 to
    // keep clear of the fixture's 1 to 3.
    for (long i = 10; i < 40; ++i)
        Exec(
            u"INSERT INTO [Vacancy_Cost] ([CostID], [VacancyRef], [Date], [CostType], [Cost]) VALUES (?, 'V1', '2024-01-01', ?, 1)"_s,
            {qlonglong(i), u"Type %1"_s.arg(i)});
    CVXRepByVacancySummary view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view, 6000));
    const QStringList pages = view.GetReportText().split(u"\f\n"_s);
    // Without a second page the loop below would check nothing and pass.
    ASSERT_GT(pages.size(), 1);
    // Page 0 begins the group, so only the later pages open with the Continued line. The form
    // opens with open vacancies only, so V1 is the group on each page.
    for (qsizetype p = 1; p < pages.size(); ++p)
        EXPECT_TRUE(pages[p].startsWith(u"#T#Kestro 100% Test Ltd\n#T#Recruitment Cost Type Analysis by Vacancy Summary\n\n"
                                        "#E#Vacancy Reference: V1 Continued...\n#C#Cost Type"_s))
            << pages[p].toStdString();
    EXPECT_EQ(view.m_nMaxPage, pages.size());
}

TEST_P(RecruitmentCostReportsTest, AReportFileThatCannotBeWrittenSendsTheUserToTheAdministrator)
{
    // A link in place of the private folder is refused, as an unwritable folder would be.
    ASSERT_TRUE(QFile::link(m_host.dir.path(), m_host.PrivateDirectory()));
    const auto refused = [this]<typename View>(View*) {
        View view;
        view.OnInitialUpdate();
        ScriptedMessages messages;
        EXPECT_FALSE(Preview(view)) << view.GetDocumentTitle().toStdString();
        EXPECT_EQ(messages.Texts(), QStringList{kVXCouldNotOpenReportFile}) << view.GetDocumentTitle().toStdString();
        EXPECT_TRUE(view.m_bRegenerate);
    };
    // The tuple holds one null pointer for each view type, and the fold over the comma calls
    // refused for them in order. The pointers are not read; they only tell the lambda which view
    // to build.
    std::apply(
        [&](auto*... views) { (refused(views), ...); },
        std::tuple<CVXRepAgeProfile*, CRepRecruitmentCostAnalysisSummary*, CVXRepByVacancySummary*, CVXRepCostTypeAnalysis*,
                   CVXRepCostTypeAnalysisByVacancy*, CVXRepCostTypeSummary*, CVXRepVacancyCost*>{});
}

// The forms with status boxes mark Print's "i" and Suspended's "p"; the others Print's "P".
TEST_P(RecruitmentCostReportsTest, EachFormsButtonsAndStatusBoxesMarkTheirOwnLetters)
{
    const auto captions = []<typename View>(View*) {
        View view;
        view.OnInitialUpdate();
        // A form without a Suspended box gives an empty text here, which is how the last check
        // below tells that the box is missing.
        return QStringList{view.GetDlgItemText(IDOK), view.GetDlgItemText(CVXCostReportView::IDC_SUSPENDED)};
    };
    // The letter after & is the Alt key, and two controls with one letter would share it: where
    // Suspended takes P, Print takes I.
    EXPECT_EQ(captions(static_cast<CVXRepVacancyCost*>(nullptr)), (QStringList{u"Pr&int"_s, u"Sus&pended"_s}));
    EXPECT_EQ(captions(static_cast<CVXRepByVacancySummary*>(nullptr)), (QStringList{u"Pr&int"_s, u"Sus&pended"_s}));
    EXPECT_EQ(captions(static_cast<CVXRepCostTypeSummary*>(nullptr)), (QStringList{u"Pr&int"_s, u"Sus&pended"_s}));
    // Here Print keeps P, so Suspended, which this form also has, moves to E.
    EXPECT_EQ(captions(static_cast<CVXRepAgeProfile*>(nullptr)), (QStringList{u"&Print"_s, u"Susp&ended"_s}));
    EXPECT_EQ(captions(static_cast<CVXRepCostTypeAnalysis*>(nullptr)), (QStringList{u"&Print"_s, QString()}));
}

KESTRO_ALL_BACKENDS(RecruitmentCostReportsTest);
