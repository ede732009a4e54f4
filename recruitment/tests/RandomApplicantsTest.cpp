// The random applicant generator's engine: its choice of 0 to n - 1, and what a run writes
// through the real recruitment data layer.

#include "recruitment/ApplicantCosts.h"
#include "recruitment/RandomApplicants.h"
#include "recruitment/tests/RecruitmentTestFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A source that always gives the same value.
CVXRandomApplicants::Source RandomFixed(int value)
{
    return [value] { return value; };
}

// The expected indexes fit source * n / 32767, rounded down and held to n - 1: 16383 * 2 / 32767
// is just under 1 and gives 0, while 16384 * 2 / 32767 is just over 1 and gives 1. A zero or
// negative n gives 0 as well, so the result alone does not tell an empty range from its first
// index.
TEST(RandomApplicantChoice, EverySourceValueGivesAnIndexOfTheRange)
{
    struct Case {
        int source, n, expected;
    };
    const Case cases[] = {
        {0, 10, 0},    {32767, 10, 9}, // the top of the source would be n: it is taken as n - 1
        {16383, 2, 0}, {16384, 2, 1},  {32767, 1, 0}, {5000, 0, 0}, {5000, -3, 0}, {32766, 32768, 32766},
    };
    for (const Case& c : cases) {
        const CVXRandomApplicants engine(RandomFixed(c.source));
        EXPECT_EQ(engine.Random(c.n), c.expected) << "source " << c.source << ", n " << c.n;
    }
}

TEST(RandomApplicantChoice, AMadeUpApplicantIsWholeAndMarkedAsGenerated)
{
    // 0 and 32767 pick the first and the last entry of whatever the engine draws from, so a blank
    // name or address at either end would show here.
    for (int value : {0, 32767}) {
        const CVXApplicant a = CVXRandomApplicants(RandomFixed(value)).MakeApplicant();
        EXPECT_TRUE(a.Generated);
        EXPECT_FALSE(a.Surname.isEmpty());
        EXPECT_EQ(a.KnownAs, a.Forename);
        EXPECT_EQ(a.Sex, value != 0);
        EXPECT_FALSE(a.Title.isEmpty());
        EXPECT_FALSE(a.Address2.isEmpty());
        EXPECT_FALSE(a.Address3.isEmpty());
        EXPECT_EQ(a.GetListName(), a.GetDisplayName() + u" (generated)"_s);
    }
    // The smallest and the largest of each part: house 1 and 200, district 0 and 29.
    EXPECT_TRUE(CVXRandomApplicants(RandomFixed(0)).MakeApplicant().Address1.startsWith(u"1 "_s));
    // House numbers start at 1, so the top index of 200, which is 199, becomes 200; the districts
    // below start at 0, so the top one of 30 is 29.
    EXPECT_TRUE(CVXRandomApplicants(RandomFixed(32767)).MakeApplicant().Address1.startsWith(u"200 "_s));
    EXPECT_EQ(CVXRandomApplicants(RandomFixed(0)).MakeApplicant().Postcode, u"AA0 0AA"_s);
    EXPECT_EQ(CVXRandomApplicants(RandomFixed(32767)).MakeApplicant().Postcode, u"ZZ29 9ZZ"_s);
}

class RandomApplicantsTest : public RecruitmentTest {
protected:
    void SetUp() override
    {
        RecruitmentTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function; without
        // this check the inserts below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddVacancy(u"V1"_s, u"OPEN"_s, u"2024-04-01"_s);
        AddAction(u"Acknowledge"_s, u"NRR"_s);
    }
    CVXRandomApplicantSettings Settings(int count, bool costs, int maxCosts, QDate from, QDate to)
    {
        CVXRandomApplicantSettings s;
        s.count = count;
        s.vacancyRef = u"V1"_s;
        s.firstAction = u"Acknowledge"_s;
        s.generateCosts = costs;
        s.maxCosts = maxCosts;
        s.from = from;
        s.to = to;
        return s;
    }
};

TEST_P(RandomApplicantsTest, ARunWritesMarkedApplicantsWithTheirFirstActionAndCosts)
{
    // The top of every range: the most costs, on the last day before To.
    CVXRandomApplicants engine(RandomFixed(32767));
    // With the source at its top the engine takes the last cost type, AGENCY, and the only first
    // code, NORTH. No second codes are given, which is why AnalysisCode2 is expected empty below.
    engine.m_costTypes = {u"ADVERT"_s, u"AGENCY"_s};
    engine.m_analysisCodes1 = {u"NORTH"_s};
    QStringList shown;
    QString failure;
    const int written = engine.Generate(
        Settings(2, true, 3, QDate(2024, 3, 1), QDate(2024, 3, 11)), [&shown](const QString& name) { shown << name; }, failure);
    EXPECT_EQ(written, 2);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(Stored(u"SELECT [ApplicantID], [VacancyRef], [Post], [Generated] FROM [Applicant] ORDER BY [ApplicantID]"_s),
              (QStringList{u"1|V1|V1 post|1"_s, u"2|V1|V1 post|1"_s}));
    EXPECT_EQ(Stored(u"SELECT [ApplicantID], [Action], [ActionDate] FROM [Applicant_Action] ORDER BY [ApplicantID]"_s).size(), 2);
    EXPECT_EQ(Stored(u"SELECT [ApplicantID], [VacancyRef], [Date], [Cost], [CostType], [AnalysisCode1], [AnalysisCode2], "
                     "[Description], [Notes] FROM [Applicant_Cost] WHERE [CostID] = 1"_s)
                  .value(0)
                  .section(u'|', 0, 1),
              u"1|V1"_s);
    // Grouping by these columns folds equal rows into one, so a single line here means that all
    // the costs carry the same values.
    EXPECT_EQ(Stored(u"SELECT [Cost], [CostType], [AnalysisCode1], [AnalysisCode2], [Description], [Notes] FROM [Applicant_Cost] "
                     "GROUP BY [Cost], [CostType], [AnalysisCode1], [AnalysisCode2], [Description], [Notes]"_s),
              QStringList{u"99.99|AGENCY|NORTH||test description|test notes"_s});
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Applicant_Cost]"_s), QStringList{u"6"_s});
    // From 1 March to 11 March is 10 days; the top index is 9, and 1 March plus 9 days is the
    // 10th, so To itself is not reached. The count of 6 above makes sure that the loop has rows to
    // check.
    for (const QString& date : Stored(u"SELECT [Date] FROM [Applicant_Cost]"_s))
        EXPECT_EQ(date.left(10), u"2024-03-10"_s);
}

TEST_P(RandomApplicantsTest, RunsThatMakeNoCostsOrNoApplicants)
{
    struct Case {
        const char* what;
        int count;
        bool costs;
        int maxCosts;
        QDate from, to;
        int applicants, costRows;
        const char* costDay;
    };
    const QDate day(2024, 3, 5);
    // The source is at its top, so the number of costs is the maximum asked for: 2 of at most 2. A
    // span of zero or fewer days gives offset 0, which puts both on From.
    const Case cases[] = {
        {"no applicants", 0, true, 3, day, day.addDays(5), 0, 0, ""},
        {"costs not asked for (dates may be empty)", 2, false, 3, QDate(), QDate(), 2, 0, ""},
        {"at most no costs", 2, true, 0, day, day.addDays(5), 2, 0, ""},
        {"To equal to From: every cost on From", 1, true, 2, day, day, 1, 2, "2024-03-05"},
        {"To before From: every cost on From", 1, true, 2, day, day.addDays(-3), 1, 2, "2024-03-05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so each starts by emptying what the one before it wrote;
        // the rows that hang on an applicant go before the applicant.
        Exec(u"DELETE FROM [Applicant_Cost]"_s);
        Exec(u"DELETE FROM [Applicant_Action]"_s);
        Exec(u"DELETE FROM [Applicant]"_s);
        Exec(u"DELETE FROM [IdGiven]"_s);
        CVXRandomApplicants engine(RandomFixed(32767));
        QString failure;
        EXPECT_EQ(engine.Generate(Settings(c.count, c.costs, c.maxCosts, c.from, c.to), {}, failure), c.applicants);
        EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Applicant]"_s), QStringList{QString::number(c.applicants)});
        EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Applicant_Cost]"_s), QStringList{QString::number(c.costRows)});
        // Without cost types in use the costs are written with an empty one.
        for (const QString& row : Stored(u"SELECT [Date], [CostType] FROM [Applicant_Cost]"_s))
            EXPECT_EQ(row.left(10) + u'|' + row.section(u'|', 1), QString::fromLatin1(c.costDay) + u'|');
    }
}

TEST_P(RandomApplicantsTest, AFailedApplicantIsToldAndTheRunGoesOn)
{
    CVXRandomApplicants engine(RandomFixed(0));
    QString failure;
    CVXRandomApplicantSettings settings = Settings(2, false, 0, QDate(), QDate());
    // No such action is set up, so both applicants fail. The count returned is 0 and the failure
    // text holds the message once; the last check shows that no applicant is left stored without
    // its first action.
    settings.firstAction = u"Gone"_s;
    EXPECT_EQ(engine.Generate(settings, {}, failure), 0);
    EXPECT_EQ(failure, u"The action Gone is no longer defined."_s);
    EXPECT_TRUE(Stored(u"SELECT [ApplicantID] FROM [Applicant]"_s).isEmpty());
}

KESTRO_ALL_BACKENDS(RandomApplicantsTest);

} // namespace
