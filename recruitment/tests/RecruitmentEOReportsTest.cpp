/*
 * Checks the disability, gender and ethnic origin reports on vacancies' applicants: counts and
 * percentages, totals, the echo of the criteria, the inputs the form refuses and the split into
 * pages. The cases open a form, change its controls directly or through the fixture's status
 * helpers, and compare the lines written by a preview. The tests share the five applicants loaded
 * by SetUp, so changing one of those rows moves expected figures in several places.
 */
#include "recruitment/RecruitmentEOReports.h"

#include "testsupport/reports/ReportsTest.h"

#include <QListWidget>

using namespace Qt::StringLiterals;

// V1 (open, department D1) has four applicants: Ash (disabled, male, British, Press),
// Bell (female, Irish, Web), Cole (disabled, female, no origin, Web) and Dunn (disability
// not recorded, male, empty origin, Web). V2 (closed, D2) has Eve (male, Irish, Press).
class RecruitmentEOReportsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDept(u"D1"_s, u"Sales"_s);
        AddDept(u"D2"_s, u"Stores"_s);
        for (const QString& code : {u"British"_s, u"Irish"_s})
            Exec(u"INSERT INTO [v-ethnic] ([keyfield]) VALUES (?)"_s, {code});
        for (const QString& source : {u"Press"_s, u"Web"_s})
            Exec(u"INSERT INTO [validVXSource] ([Source], [InUse]) VALUES (?, TRUE)"_s, {source});
        Exec(u"INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [Department], [CreationDate]) VALUES "
             "('V1', 'Clerk', 'OPEN', 'D1', '2024-02-01'), ('V2', 'Director''s PA', 'CLOSED', 'D2', '2023-05-01')"_s);
        const auto applicant = [this](long id, const QString& ref, const QVariant& disabled, bool male, const QVariant& origin,
                                      const QString& source) {
            Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Surname], [Disabled], [Sex], [EthnicOrigin], [Source]) "
                 "VALUES (?, ?, 'X', ?, ?, ?, ?)"_s,
                 {qlonglong(id), ref, disabled, male, origin, source});
        };
        applicant(1, u"V1"_s, true, true, u"British"_s, u"Press"_s);
        applicant(2, u"V1"_s, false, false, u"Irish"_s, u"Web"_s);
        applicant(3, u"V1"_s, true, false, Null(), u"Web"_s);
        // A typed null QVariant binds SQL NULL: the disability is unknown rather than false, and
        // the expected figures count it as not disabled. The empty origin here and the NULL one in
        // the row above are different values that must both count as blank.
        applicant(4, u"V1"_s, QVariant(QMetaType(QMetaType::Bool)), true, u""_s, u"Web"_s);
        applicant(5, u"V2"_s, false, true, u"Irish"_s, u"Press"_s);
    }

    // Sets only the suspended and closed boxes: it relies on the form opening with Open already
    // checked.
    template <typename View>
    static void AllStatuses(View& v)
    {
        v.CheckDlgButton(CVXEOReportView::IDC_EO_SUSPENDED, 1);
        v.CheckDlgButton(CVXEOReportView::IDC_EO_CLOSED, 1);
    }
    // Sets all three boxes, so the result does not depend on how the form opened. With
    // IDC_EO_SUSPENDED it selects nothing from the SetUp rows, as neither vacancy is suspended.
    template <typename View>
    static void OnlyStatus(View& v, int id)
    {
        for (int box : {CVXEOReportView::IDC_EO_OPEN, CVXEOReportView::IDC_EO_SUSPENDED, CVXEOReportView::IDC_EO_CLOSED})
            v.CheckDlgButton(box, box == id ? 1 : 0);
    }
};

TEST_P(RecruitmentEOReportsTest, DisabledAndGenderCountEachVacancysApplicants)
{
    // V1 has 4 applicants, 2 of them disabled, so each share is 50.00. With the source Web 3
    // remain, 1 of them disabled: 33.33 and 66.67. Each case starts from the form's opening state;
    // otherwise the Web choice would carry over into the department case and drop V2's one
    // applicant, who came from Press.
    RunCases<CVXReportDisabilityRep>({
        {"open (as the form opens)", nullptr, {u"V1|Clerk|OPEN|~4|~2|~50.00|~2|~50.00| "_s}},
        {"every status",
         [](auto& v) { AllStatuses(v); },
         {u"V1|Clerk|OPEN|~4|~2|~50.00|~2|~50.00| "_s, u"V2|Director's PA|CLOSED|~1|~0|~0.00|~1|~100.00| "_s}},
        // The source limits the applicants counted.
        {"source",
         [](auto& v) { AllStatuses(v), Choose(v, CVXEOReportView::IDC_EO_SOURCE, u"Web"_s); },
         {u"V1|Clerk|OPEN|~3|~1|~33.33|~2|~66.67| "_s}},
        {"department",
         [](auto& v) { AllStatuses(v), Choose(v, CReportView::IDC_DEPT, u"D2"_s); },
         {u"V2|Director's PA|CLOSED|~1|~0|~0.00|~1|~100.00| "_s}},
        {"typed in lower case",
         [](auto& v) { AllStatuses(v), v.template Item<QComboBox>(CVXEOReportView::IDC_EO_VACANCY_REF)->setEditText(u"v2"_s); },
         {u"V2|Director's PA|CLOSED|~1|~0|~0.00|~1|~100.00| "_s}},
        // Only "*" and "?" are wildcards; a box left empty means every vacancy.
        {"typed _ matches itself",
         [](auto& v) { AllStatuses(v), v.template Item<QComboBox>(CVXEOReportView::IDC_EO_VACANCY_REF)->setEditText(u"V_"_s); },
         {u"No Data Found"_s}},
        {"typed %",
         [](auto& v) { AllStatuses(v), v.template Item<QComboBox>(CVXEOReportView::IDC_EO_VACANCY_REF)->setEditText(u"%"_s); },
         {u"No Data Found"_s}},
        {"typed ?",
         [](auto& v) { AllStatuses(v), v.template Item<QComboBox>(CVXEOReportView::IDC_EO_VACANCY_REF)->setEditText(u"v?"_s); },
         {u"V1|Clerk|OPEN|~4|~2|~50.00|~2|~50.00| "_s, u"V2|Director's PA|CLOSED|~1|~0|~0.00|~1|~100.00| "_s}},
        {"reference left empty",
         [](auto& v) { AllStatuses(v), v.template Item<QComboBox>(CVXEOReportView::IDC_EO_VACANCY_REF)->setEditText(QString()); },
         {u"V1|Clerk|OPEN|~4|~2|~50.00|~2|~50.00| "_s, u"V2|Director's PA|CLOSED|~1|~0|~0.00|~1|~100.00| "_s}},
        {"created from February 2024",
         [](auto& v) {
             // The range tests the creation date and includes its first day: V1, created on
             // 01/02/2024, stays and V2, created on 01/05/2023, goes. An empty end leaves the
             // range open.
             AllStatuses(v), v.CheckDlgButton(CVXEOReportView::IDC_EO_DATE_RANGE, 1);
             v.SetDlgItemText(CReportView::IDC_START, u"01/02/2024"_s);
             v.SetDlgItemText(CReportView::IDC_END, QString());
         },
         {u"V1|Clerk|OPEN|~4|~2|~50.00|~2|~50.00| "_s}},
        {"nobody", [](auto& v) { OnlyStatus(v, CVXEOReportView::IDC_EO_SUSPENDED); }, {u"No Data Found"_s}},
    });
    // This report puts men first. V2 shows it, as its one applicant is male and gives 1 and 100.00
    // before 0 and 0.00; V1's even split could not tell the two orders apart.
    RunCases<CVXReportGenderMix>({
        {"every status",
         [](auto& v) { AllStatuses(v); },
         {u"V1|OPEN|~4|~2|~50.00|~2|~50.00| "_s, u"V2|CLOSED|~1|~1|~100.00|~0|~0.00| "_s}},
        {"nobody", [](auto& v) { OnlyStatus(v, CVXEOReportView::IDC_EO_SUSPENDED); }, {u"No Data Found"_s}},
    });

    CVXReportDisabilityRep view;
    view.OnInitialUpdate();
    AllStatuses(view);
    ASSERT_TRUE(Preview(view));
    // The overall shares come from the summed counts, 2 of 5 being 40.00, not from averaging the
    // vacancies' 50.00 and 0.00.
    EXPECT_EQ(Lines(view, u"#O#"_s), QStringList{u"|||>5|>2|>40.00|>3|>60.00| "_s});
    EXPECT_EQ(Lines(view, u"#E#"_s),
              (QStringList{u"Vacancy Ref : <<ALL>>"_s, u"Applicant Source : <<ALL>>"_s, u"Department : <<ALL>>"_s,
                           u"Location : <<ALL>>"_s, u"Open, Suspended, Closed"_s}));
    // The second preview of the same view must replace the first text: the two date lines now lead
    // the echo, and the empty end reads <<ALL>>.
    view.CheckDlgButton(CVXEOReportView::IDC_EO_DATE_RANGE, 1);
    view.SetDlgItemText(CReportView::IDC_START, u"01/02/2003"_s);
    view.SetDlgItemText(CReportView::IDC_END, QString());
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view, u"#E#"_s).mid(0, 2), (QStringList{u"Report Date From : 01/02/2003"_s, u"Report Date To : <<ALL>>"_s}));
}

TEST_P(RecruitmentEOReportsTest, EthnicCountsTheUncheckedOriginsAndTheEmptyOneAsNonEthnic)
{
    const auto check = [](CVXReportEthnicRep& v, const QString& code, bool on) {
        for (QListWidgetItem* item : v.EthnicList()->findItems(code, Qt::MatchExactly))
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    // Checked origins make up the first count. Of the origins used here Irish alone starts
    // checked, giving 1 of 4. Checking <<BLANK>> adds the NULL and the empty origin, 3 of 4;
    // unchecking Irish leaves 0 of 4. When no vacancy qualifies, no line is expected here, whereas
    // the other two reports write "No Data Found".
    RunCases<CVXReportEthnicRep>({
        {"default marks", nullptr, {u"V1|Clerk|~4|~1|~25.00|~3|~75.00| "_s}},
        // The source only chooses the vacancies: each is counted whole.
        {"source",
         [](auto& v) { AllStatuses(v), Choose(v, CVXEOReportView::IDC_EO_SOURCE, u"Press"_s); },
         {u"V1|Clerk|~4|~1|~25.00|~3|~75.00| "_s, u"V2|Director's PA|~1|~1|~100.00|~0|~0.00| "_s}},
        {"<<BLANK>> checked",
         [&check](CVXReportEthnicRep& v) { check(v, kBlankChoice, true); },
         {u"V1|Clerk|~4|~3|~75.00|~1|~25.00| "_s}},
        {"nothing checked",
         [&check](CVXReportEthnicRep& v) { check(v, u"Irish"_s, false); },
         {u"V1|Clerk|~4|~0|~0.00|~4|~100.00| "_s}},
        {"nobody", [](auto& v) { OnlyStatus(v, CVXEOReportView::IDC_EO_SUSPENDED); }, {}},
    });
    CVXReportEthnicRep view;
    view.OnInitialUpdate();
    AllStatuses(view);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view, u"#O#"_s), QStringList{u"||>5|>2|>40.00|>3|>60.00| "_s});
}

TEST_P(RecruitmentEOReportsTest, TheFormRefusesWhatCannotSelectVacancies)
{
    struct Case {
        const char* name;
        std::function<void(CVXReportGenderMix&)> form;
        QString message;
    };
    const std::vector<Case> cases{
        {"no status", [](auto& v) { v.CheckDlgButton(CVXEOReportView::IDC_EO_OPEN, 0); },
         u"At Least One Status Must Be Selected"_s},
        {"an apostrophe",
         [](auto& v) { v.template Item<QComboBox>(CVXEOReportView::IDC_EO_VACANCY_REF)->setEditText(u"O'V1"_s); },
         u"Invalid Character in Vacancy Ref, try again"_s},
        {"range without a start",
         [](auto& v) {
             v.CheckDlgButton(CVXEOReportView::IDC_EO_DATE_RANGE, 1);
             v.SetDlgItemText(CReportView::IDC_START, QString());
         },
         u"Invalid From Date."_s},
    };
    for (const Case& c : cases) {
        CVXReportGenderMix view;
        view.OnInitialUpdate();
        c.form(view);
        // Declared once the form is filled, so it collects just what UpdateData raises. Comparing
        // the whole list also proves that a refusal gives one message and no more.
        ScriptedMessages messages;
        EXPECT_FALSE(view.UpdateData(true)) << c.name;
        EXPECT_EQ(messages.Texts(), QStringList{c.message}) << c.name;
    }
    // Unchecking the range lets bad dates be.
    CVXReportGenderMix view;
    // The range box is not touched here: the form opens with it off, so the impossible date is not
    // checked.
    view.OnInitialUpdate();
    view.SetDlgItemText(CReportView::IDC_START, u"99/99/9999"_s);
    EXPECT_TRUE(Preview(view));
}

// The first page holds the criteria echo too: it takes fewer rows than a later page, whose
// head is the titles and the caption alone.
TEST_P(RecruitmentEOReportsTest, TheFirstPageCountsTheHeadAndTheEcho)
{
    for (long i = 10; i < 60; ++i) {
        Exec(u"INSERT INTO [Vacancy] ([VacancyRef], [Status]) VALUES (?, 'OPEN')"_s, {u"W%1"_s.arg(i)});
        Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Disabled]) VALUES (?, ?, FALSE)"_s,
             {qlonglong(i), u"W%1"_s.arg(i)});
    }
    CVXReportDisabilityRep view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view, 8000));
    const QStringList pages = view.GetReportText().split(u"\f\n"_s);
    // A third page guarantees that the second is not the last, which could hold few rows merely
    // because the data ran out and so spoil the comparison.
    ASSERT_GT(pages.size(), 2);
    EXPECT_LT(pages[0].count(u"#L#"_s), pages[1].count(u"#L#"_s));
}

KESTRO_ALL_BACKENDS(RecruitmentEOReportsTest);
