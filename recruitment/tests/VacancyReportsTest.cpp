/*
 * Runs the vacancy details and vacancy summary reports over a few rows inserted for each test,
 * once for each backend the macro at the end supplies. SetUp fills the tables, then a test builds
 * a view, calls OnInitialUpdate, sets its check boxes, previews it and compares lines of the
 * report text picked by their marker, such as #S# or #Z#. The expected figures are worked out from
 * the rows in SetUp, so a change to one of those amounts, dates or statuses alters several
 * expectations at once.
 */
#include "recruitment/VacancyReports.h"

#include "recruitment/ApplicantCosts.h"
#include "recruitment/VXDatabase.h"

#include "testsupport/reports/ReportsTest.h"

using namespace Qt::StringLiterals;

// V1 (open) has an advert, two costs, an applicant with one open and one closed action
// and a document; V2 (open) has nothing; V3 is closed.
class VacancyReportsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before any row is inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        // V1's closing date of 1899-12-30 stands for no date: the reports are expected to print it
        // as N/A, just like the target date, which no row sets.
        Exec(
            u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [Department], [Location], [CreationDate], [ClosingDate], "
            "[SalaryBand], [SpecificSalary]) VALUES ('V1', 'Clerk', 'OPEN', 'D1', 'L1', '2024-01-10', '1899-12-30', 'B1', "
            "'20k'), "
            "('V2', 'Cook', 'OPEN', 'D1', 'L1', '2024-02-10', NULL, NULL, NULL), ('V3', 'Cook', 'CLOSED', 'D1', 'L1', NULL, NULL, NULL, NULL)"_s);
        Exec(u"INSERT INTO [Vacancy_Advert] ([AdvertID], [VacancyRef], [Date], [Description], [Provider], [Source]) "
             "VALUES (1, 'V1', '2024-01-12', 'Daily', 'Press Ltd', 'Press')"_s);
        // The two amounts make the 1,230.50 that both reports give as V1's costs.
        Exec(u"INSERT INTO [Vacancy_Cost] ([CostID], [VacancyRef], [Date], [CostType], [Description], [Cost]) "
             "VALUES (1, 'V1', '2024-01-12', 'Advert', 'Daily', 1200), (2, 'V1', '2024-01-20', 'Agency', 'Fee', 30.5)"_s);
        // Sex is left out on purpose of the percentages: the summary is expected to count this
        // applicant as 100.00% FEMALE, and a missing origin as <<BLANK>>.
        Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Post], [Surname], [Forename], [Rejected], "
             u"[RejectionReason]) "
             "VALUES (7, 'V1', 'Clerk', 'Smith', 'Ann', TRUE, 'Late')"_s);
        Exec(u"INSERT INTO [Applicant_Cost] ([CostID], [ApplicantID], [VacancyRef], [Cost]) VALUES (1, 7, 'V1', 15)"_s);
        // Only the Interview may appear in the details report, which lists open actions; the
        // closed Letter is there to be left out.
        Exec(u"INSERT INTO [Applicant_Action] ([ID], [ApplicantID], [VacancyRef], [Action], [ActionDate], [CreationDate], "
             u"[ActionOwner], "
             "[Closed]) VALUES (1, 7, 'V1', 'Interview', '2024-03-20', '2024-03-01', 'JB', FALSE), "
             "(2, 7, 'V1', 'Letter', '2024-03-02', '2024-03-01', 'JB', TRUE)"_s);
        Exec(u"INSERT INTO [VacancyOLEDocument] ([VacancyRef], [Description], [ClassType], [Location]) "
             "VALUES ('V1', 'Job spec', 'odt', 'spec.odt')"_s);
    }
};

TEST_P(VacancyReportsTest, VacancyDetailsPrintEachChosenSectionOfEachVacancyOnItsOwnPages)
{
    // The number ending each case follows the vacancies chosen, not the lines printed: 2 for the
    // open V1 and V2, even with no section ticked, and 1 for V3 alone.
    RunCases<CVXReportVacancyDetails>({
        {"every section",
         nullptr,
         {u"12/01/2024|Daily|Press Ltd|Press|"_s, u"12/01/2024|Advert|Daily|~1,200.00|"_s, u"20/01/2024|Agency|Fee|~30.50|"_s,
          u"7|Smith, Ann |Yes|Late|"_s, u"7|Smith, Ann |20/03/2024|Interview|01/03/2024|JB|"_s, u"Job spec|odt|spec.odt|"_s},
         2},
        {"no section", [](CVXReportVacancyDetails& v) { v.SetAllSections(false); }, {}, 2},
        {"closed only",
         [](CVXReportVacancyDetails& v) {
             v.CheckDlgButton(CVXEOReportView::IDC_EO_OPEN, 0);
             v.CheckDlgButton(CVXEOReportView::IDC_EO_CLOSED, 1);
         },
         {},
         1},
    });
    CVXReportVacancyDetails view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    // V2 has no rows in the other tables, so each of its headings after Main carries a note that
    // nothing was found, while V1's stay plain.
    EXPECT_EQ(
        Lines(view, u"#S#"_s),
        (QStringList{u"Vacancy Reference : V1"_s, u"Main"_s, u"Advertising"_s, u"Costs"_s, u"Applicants"_s,
                     u"Summary of \"Open\" Actions"_s, u"Documents"_s, u"Vacancy Reference : V2"_s, u"Main"_s,
                     u"Advertising  - (No Adverts Found!)"_s, u"Costs  - (No Costs Found!)"_s,
                     u"Applicants  - (No Applicants Found!)"_s, u"Summary of \"Open\" Actions  - (No Open Actions Found!)"_s,
                     u"Documents  - (No Documents Found!)"_s}));
    // 1,200.00 + 30.50 = 1,230.50. There is a single totals line because V2, having no costs,
    // prints none.
    EXPECT_EQ(Lines(view, u"#O#"_s), QStringList{u"|||>1,230.50|"_s});
    // The first six lines are V1's Main block; V2's lines follow and are not compared.
    EXPECT_EQ(Lines(view, u"#Z#"_s).mid(0, 6),
              (QStringList{u"Vacancy Reference :|V1|Department :|D1|"_s, u"Post :|Clerk|Location :|L1|"_s, u"Status :|OPEN|||"_s,
                           u"Creation Date :|10/01/2024|Salary Band :|B1|"_s, u"Closing Date :|N/A|Specific Salary :|20k|"_s,
                           u"Target Date :|N/A|||"_s}));
}

TEST_P(VacancyReportsTest, VacancySummaryGivesEachVacancyWithApplicantsItsCostsAndShares)
{
    CVXReportVacancySummary view;
    view.OnInitialUpdate();
    // Ticked after OnInitialUpdate, because its UpdateData(false) fills the controls from the
    // view's fields. The handler is then called directly, so that it sees the new state.
    view.CheckDlgButton(CVXReportVacancySummary::IDC_APPLICANT_SUMMARY, 1);
    view.OnApplicantSummary();
    ASSERT_TRUE(Preview(view));
    // V2 is open but has no applicants, so it gets no block. The recruitment total is 1,230.50 +
    // 15.00 = 1,245.50.
    EXPECT_EQ(Lines(view, u"#Z#"_s),
              (QStringList{u"Vacancy Ref : |V1|"_s, u"Post : |Clerk|"_s, u"Status : |OPEN|"_s, u"Department : |D1|"_s,
                           u"Location : |L1|"_s, u"Creation Date : |10/01/2024|"_s, u"Closing Date : |N/A|"_s,
                           u"Target Date : |N/A|"_s, u"Salary Band : |B1|"_s, u"Specific Salary : |20k|"_s,
                           u"Number of Applicants : |1|"_s, u"Total Vacancy Costs : |1,230.50|"_s,
                           u"Total Applicant Costs : |15.00|"_s, u"Total Recruitment Costs : |1,245.50|"_s,
                           u"Advertisement Source : | |"_s, u"MALE : |0.00%|FEMALE : |100.00%|"_s,
                           u"DISABLED : |0.00%|ABLE-BODIED : |100.00%|"_s, u"Origin |%|||||"_s, u"<<BLANK>>|100.00|||||"_s}));
    EXPECT_EQ(Lines(view), QStringList{u"7|Ann|Smith|~15.00|N/A|"_s});
    EXPECT_EQ(Lines(view, u"#O#"_s), QStringList{u"|||>15.00||"_s});
    EXPECT_EQ(view.m_nMaxPage, 2); // the equal opportunities summary on a page of its own

    // Without names; nothing but the summary block.
    view.CheckDlgButton(CVXReportVacancySummary::IDC_APPLICANT_NAME, 0);
    // The same view can be previewed again: OnPreparePrinting sets m_bRegenerate, so the report is
    // written afresh with the boxes as they now stand.
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view), QStringList{u"7|~15.00|N/A|"_s});
    view.CheckDlgButton(CVXReportVacancySummary::IDC_APPLICANT_SUMMARY, 0);
    view.CheckDlgButton(CVXReportVacancySummary::IDC_EQUAL_OPPS, 0);
    ASSERT_TRUE(Preview(view));
    // BeginReport puts m_nMaxPage back to 1, so the 2 of the earlier preview does not linger.
    EXPECT_EQ(view.m_nMaxPage, 1);
}

// A vacancy whose applicants applied for two posts has a block for each post: each lists
// its own applicants, and each shows the vacancy's costs, its applicants' costs of both posts.
TEST_P(VacancyReportsTest, VacancySummaryGivesEachPostItsOwnApplicantsAndTheVacancysCosts)
{
    // Same vacancy but another post, which is what splits V1 into two blocks. Sex is TRUE here,
    // giving the Cook block 100.00% MALE.
    Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Post], [Surname], [Forename], [Sex]) "
         "VALUES (8, 'V1', 'Cook', 'Jones', 'Bob', TRUE)"_s);
    // The second applicant's cost, stored as the applicant's Costs page stores it.
    CVXApplicantCost cost;
    cost.ApplicantID = 8;
    cost.VacancyRef = u"V1"_s;
    cost.Date = u"2024-01-25"_s;
    cost.CostType = u"Travel"_s;
    cost.Cost = 5;
    ASSERT_TRUE(CVXDatabase::AddApplicantCost(cost));
    CVXReportVacancySummary view;
    view.OnInitialUpdate();
    view.CheckDlgButton(CVXReportVacancySummary::IDC_APPLICANT_SUMMARY, 1);
    view.OnApplicantSummary();
    ASSERT_TRUE(Preview(view));
    // Keeps just the lines that tell the blocks apart or carry totals; "Total" picks up all three
    // cost lines.
    QStringList figures;
    for (const QString& line : Lines(view, u"#Z#"_s))
        if (line.startsWith(u"Post") || line.startsWith(u"Number") || line.startsWith(u"Total") || line.startsWith(u"MALE"))
            figures << line;
    // Applicant costs are 15 + 5 = 20 and the recruitment total 1,230.50 + 20 = 1,250.50, the same
    // in both blocks because they belong to the vacancy.
    const QStringList costs{u"Total Vacancy Costs : |1,230.50|"_s, u"Total Applicant Costs : |20.00|"_s,
                            u"Total Recruitment Costs : |1,250.50|"_s};
    const QStringList expected = QStringList{u"Post : |Clerk|"_s, u"Number of Applicants : |1|"_s} + costs
        + QStringList{u"MALE : |0.00%|FEMALE : |100.00%|"_s, u"Post : |Cook|"_s, u"Number of Applicants : |1|"_s} + costs
        + QStringList{u"MALE : |100.00%|FEMALE : |0.00%|"_s};
    EXPECT_EQ(figures, expected) << view.GetReportText().toStdString();
    EXPECT_EQ(Lines(view), (QStringList{u"7|Ann|Smith|~15.00|N/A|"_s, u"8|Bob|Jones|~5.00|N/A|"_s}));
    // Unlike the 20.00 in the blocks, the total under each list covers that post's applicants
    // alone.
    EXPECT_EQ(Lines(view, u"#O#"_s), (QStringList{u"|||>15.00||"_s, u"|||>5.00||"_s}));
}

KESTRO_ALL_BACKENDS(VacancyReportsTest);
