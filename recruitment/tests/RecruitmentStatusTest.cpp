/*
 * Runs vacancy and action commands of CVXDatabase against rows set up in a chosen status, then
 * checks what the tables hold. The first two tests map command ids to lambdas that perform them
 * and hand TryEveryRefusedMove that map, the status declaration, a lambda that rebuilds the rows
 * in a given status and one that dumps them as text. The last two run on PostgreSQL only: a
 * HeldWrite makes another user's change while a lambda runs the command, and the stored rows then
 * show how the two were settled.
 */
#include "recruitment/tests/RecruitmentTestFixture.h"

#include "testsupport/HeldWrite.h"
#include "testsupport/StatusMoves.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

class RecruitmentStatusTest : public RecruitmentTest {
protected:
    // Vacancy V1 with an applicant, an answered action and one `actionClosed`, and the
    // definitions an answer and a new action take.
    void AddVacancyWithAction(const QString& vacancyStatus, bool actionClosed)
    {
        // Actions go first, then applicants, then vacancies, so no row is deleted while another
        // still refers to it. Clearing them lets one test call this repeatedly and insert the same
        // keys again.
        for (const char* table : {"Applicant_Action", "Applicant", "Vacancy"})
            Exec(u"DELETE FROM [%1]"_s.arg(QLatin1String(table)));
        Exec(u"DELETE FROM [IdGiven]"_s); // as a new database, where the numbers below were never given
        AddVacancy(u"V1"_s, vacancyStatus);
        AddApplicant(1, u"V1"_s);
        // Action 1 is the one the commands aim at, and it carries an answer only when closed.
        // Action 2 is closed in both cases, so action 1 alone decides whether the vacancy has an
        // open action.
        AddApplicantAction(1, 1, u"Interview"_s, actionClosed, Letter::None, u"V1"_s, actionClosed ? u"Came"_s : QString());
        AddApplicantAction(2, 1, u"Note"_s, true, Letter::None, u"V1"_s, u"Done"_s);
    }
    QStringList Everything()
    {
        // Each row is prefixed with its table name, and the sort on the first two columns keeps
        // the order from depending on how the database returns rows. Two snapshots can then be
        // compared as plain lists.
        QStringList rows;
        for (const char* table : {"Vacancy", "Applicant", "Applicant_Action"})
            for (const QString& row : Stored(u"SELECT * FROM [%1] ORDER BY 1, 2"_s.arg(QLatin1String(table))))
                rows << QLatin1String(table) + u": "_s + row;
        return rows;
    }
};

TEST_P(RecruitmentStatusTest, EveryVacancyCommandIsRefusedFromEveryStatusItMayNotActFromAndWritesNothing)
{
    // Proposal() expects to find the "Letter" definition, and "Came" is the answer given to
    // "Interview". With these stored, a refusal is not due to a missing definition.
    AddAction(u"Interview"_s, u"OT"_s);
    AddAction(u"Letter"_s, u"OT"_s);
    AddResponse(u"Interview"_s, u"Came"_s);
    CVXDatabase data;
    std::map<int, StatusCommandRun> runs{
        {CVXDatabase::AddApplicant, {[&] {
             CVXApplicant applicant;
             applicant.VacancyRef = u"V1"_s;
             applicant.Surname = u"Late"_s;
             CVXFirstAction first;
             first.Action = u"Letter"_s;
             first.Owner = u"KL"_s;
             return data.InsertApplicant(applicant, first);
         }}},
        {CVXDatabase::AddAction,
         {[&] { return data.CreateAction(Proposal(u"Letter"_s), 1, u"V1"_s, QString(), u"JB"_s, QString()); }}},
        {CVXDatabase::RespondToAction, {[&] { return data.RespondToActions({1}, {}, u"Came"_s, QString(), QString()); }}},
    };
    // A status chosen in the vacancy window, saved.
    for (const CStatusCommand& command : CVXDatabase::VacancyStatusDeclaration().commands)
        if (!command.to.isEmpty())
            runs[command.id] = {[&data, to = command.to]() -> CResult {
                // `to` is copied into the lambda because the loop's `command` is gone by the time
                // the lambda runs; `data` can be a reference because it lives until the test ends.
                CVXVacancy vacancy;
                // The row is read anew on each run, so the save differs from what is stored in the
                // status alone.
                if (!CVXDatabase::ReadVacancy(u"V1"_s, vacancy))
                    return CResult::Failure(u"gone"_s);
                vacancy.Status = to;
                // UpdateVacancy reports a refusal by throwing, while the other commands return a
                // CResult. The catch turns the exception into one, so all the runs answer alike.
                try {
                    data.UpdateVacancy(vacancy);
                } catch (const CDBException& e) {
                    return CResult::From(e);
                }
                return {};
            }};
    // Action 1 stays open in each vacancy status, so an answer to it is not refused merely because
    // the action is closed.
    TryEveryRefusedMove(
        CVXDatabase::VacancyStatusDeclaration(), runs, [this](const QString& status) { AddVacancyWithAction(status, false); },
        [this] { return Everything(); });

    // Closing is refused, beside the declaration, while an action is open.
    AddVacancyWithAction(kVacancyOpen, false);
    CVXVacancy vacancy;
    ASSERT_TRUE(CVXDatabase::ReadVacancy(u"V1"_s, vacancy));
    vacancy.Status = kVacancyClosed;
    EXPECT_THROW(data.UpdateVacancy(vacancy), CDBException);
    // The exception alone would not show that the row was left as it was, so the status is read
    // back.
    EXPECT_EQ(Stored(u"SELECT [Status] FROM [Vacancy]"_s), QStringList{kVacancyOpen});
}

TEST_P(RecruitmentStatusTest, EveryActionCommandIsRefusedFromEveryStateItMayNotActFromAndWritesNothing)
{
    AddAction(u"Interview"_s, u"OT"_s);
    AddResponse(u"Interview"_s, u"Came"_s);
    CVXDatabase data;
    const std::map<int, StatusCommandRun> runs{
        {CVXDatabase::ActionRespond, {[&] { return data.RespondToActions({1}, {}, u"Came"_s, QString(), QString()); }}},
        {CVXDatabase::ActionClose, {[&] { return data.CloseAction(1, u"Came"_s, u"2024-03-14"_s, u"JB"_s, QString()); }}},
    };
    // The state becomes the closed flag: kActionClosed gives an action 1 answered "Came", another
    // state an open one without an answer. The vacancy stays open throughout, so it is the
    // action's state that varies.
    TryEveryRefusedMove(
        CVXDatabase::ActionStatusDeclaration(), runs,
        [this](const QString& state) { AddVacancyWithAction(kVacancyOpen, state == CVXDatabase::kActionClosed); },
        [this] { return Everything(); });
}

// PostgreSQL: another user adds an open action while this user saves the vacancy closed. The
// action's write holds the vacancy; the save waits for it, counts the action and is refused.
TEST_P(RecruitmentStatusTest, ClosingAVacancyWhileAnotherUserAddsAnOpenActionIsRefused)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "a SQLite writer holds the whole file: the save cannot start beside the other write";
    // Both actions start closed, so the only open action the save can meet is the one the other
    // user adds.
    AddVacancyWithAction(kVacancyOpen, true);
    CVXVacancy vacancy;
    ASSERT_TRUE(CVXDatabase::ReadVacancy(u"V1"_s, vacancy));
    vacancy.Status = kVacancyClosed;
    // Setting the status to itself changes no value, but PostgreSQL still locks the row until that
    // transaction ends, and the save needs the same row. The new action takes ID 3 because 1 and 2
    // are in use.
    HeldWrite adding(Db().GetDataSourceName(),
                     {{u"UPDATE [Vacancy] SET [Status] = [Status] WHERE [VacancyRef] = 'V1'"_s, {}},
                      {u"INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [CreationDate], "
                       "[ResponseReqd], [Closed]) VALUES (3, 'Interview', 1, 'V1', '2024-03-14', TRUE, FALSE)"_s,
                       {}}});
    CVXDatabase data;
    // Stays empty if the save goes through, which then fails the comparison with the expected
    // message.
    QString refusal;
    EXPECT_TRUE(adding.While([&] {
        try {
            data.UpdateVacancy(vacancy);
        } catch (const CDBException& e) {
            refusal = e.m_strError;
        }
    })) << "the save waited for the other write";
    // Checked before the results: had the other user's insert failed, there would be no open
    // action to refuse the save.
    ASSERT_TRUE(adding.failure.isEmpty()) << adding.failure.toStdString();
    EXPECT_EQ(refusal, kVacancyOpenActionsMessage.arg(u"V1"_s));
    EXPECT_EQ(Stored(u"SELECT [Status] FROM [Vacancy]"_s), QStringList{kVacancyOpen});
    EXPECT_EQ(Stored(u"SELECT [ID] FROM [Applicant_Action] WHERE [Closed] = FALSE"_s), QStringList{u"3"_s});
}

// PostgreSQL: another user answers one of the applicant's open actions while this user's
// rejection closes them. The rejection waits for that answer and leaves the action with it;
// the applicant's other open action is closed as rejected.
TEST_P(RecruitmentStatusTest, ARejectionLeavesAnActionAnsweredMeanwhileWithItsAnswer)
{
    if (GetParam() != TestBackend::Postgres)
        GTEST_SKIP() << "a SQLite writer holds the whole file: the rejection cannot start beside the other write";
    AddAction(u"Reject"_s, kActionTypeRA);
    AddVacancy(u"V1"_s, kVacancyOpen);
    AddApplicant(1, u"V1"_s);
    // Both actions are open here, which AddVacancyWithAction cannot give, so the rows are written
    // one by one.
    AddApplicantAction(1, 1, u"Interview"_s, false);
    AddApplicantAction(2, 1, u"Letter"_s, false);
    // This locks action 1 only. Action 2 has no competing write, so its outcome shows what the
    // rejection does by itself.
    HeldWrite answering(Db().GetDataSourceName(),
                        {{u"UPDATE [Applicant_Action] SET [Closed] = TRUE, [Response] = 'Came' WHERE [ID] = 1"_s, {}}});
    CVXDatabase data;
    CResult rejected;
    EXPECT_TRUE(answering.While([&] {
        rejected = data.CreateAction(Proposal(u"Reject"_s), 1, u"V1"_s, QString(), u"JB"_s, u"Unsuitable"_s);
    })) << "the rejection waited for the answer";
    ASSERT_TRUE(answering.failure.isEmpty()) << answering.failure.toStdString();
    EXPECT_TRUE(rejected) << rejected.Text().toStdString();
    // Asking for IDs 1 and 2 leaves out any row the rejection itself adds. A boolean read as
    // "true" is rewritten as 1 to match the expected text.
    EXPECT_EQ(Stored(u"SELECT [ID], [Closed], [Response] FROM [Applicant_Action] WHERE [ID] IN (1, 2) ORDER BY [ID]"_s)
                  .join(u';')
                  .replace(u"true"_s, u"1"_s),
              u"1|1|Came;2|1|<<Applicant rejected>>"_s);
}

} // namespace

KESTRO_ALL_BACKENDS(RecruitmentStatusTest);
