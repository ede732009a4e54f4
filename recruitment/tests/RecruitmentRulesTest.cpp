/*
 * Checks the recruitment rules below the windows: first on plain records, the action filter and
 * date arithmetic without a database, then through CVXDatabase on each backend. The database tests
 * set up rows with the fixture's helpers, call one operation and compare the stored rows as
 * bar-separated strings. Much of it concerns operations that write several tables and have to
 * succeed or fail as one, so a failure is forced partway and the earlier rows are read back. The
 * last group puts a second connection between a window's read and its write, to show that status,
 * open actions and owners are checked again when the write is made.
 */
#include "recruitment/ApplicantCosts.h"
#include "recruitment/RecruitmentRows.h"
#include "recruitment/VacancyAdverts.h"
#include "recruitment/VacancyCosts.h"
#include "recruitment/tests/RecruitmentTestFixture.h"
#include "schema/Schema.h"
#include "testsupport/HeldWrite.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Letter = RecruitmentTest::Letter;

// --- Records and the action filter: no database ---

TEST(RecruitmentRecords, StatusNameAndNormalising)
{
    // With both flags set, Rejected wins over Accepted. Pending is what remains when neither is
    // set.
    CVXApplicant both;
    both.Rejected = both.Accepted = true;
    EXPECT_EQ(both.GetStatusText(), u"Rejected"_s);
    both.Rejected = false;
    EXPECT_EQ(both.GetStatusText(), u"Accepted"_s);
    both.Accepted = false;
    EXPECT_EQ(both.GetStatusText(), u"Pending"_s);

    CVXApplicant named;
    named.Surname = u"Smith"_s;
    named.Forename = u"Jo"_s;
    EXPECT_EQ(named.GetDisplayName(), u"Smith, Jo"_s);
    named.OtherNames = u"Ann"_s;
    EXPECT_EQ(named.GetDisplayName(), u"Smith, Jo Ann"_s);

    // Closed and ResponseReqd keep their initial values here, and the result shows them to be off.
    // Normalise then replaces the answer with "-" and drops the closing date, which would
    // contradict an open action.
    CVXApplicantAction open;
    open.Response = u"Yes"_s;
    open.ClosedDate = u"2024-01-01"_s;
    open.Normalise();
    EXPECT_EQ(open.Response, u"-"_s) << "an open action that needs no response";
    EXPECT_TRUE(open.ClosedDate.isEmpty());
    CVXApplicantAction answered;
    answered.ResponseReqd = answered.Closed = true;
    answered.Response = u"Yes"_s;
    // A letter marked both as attached and as still to generate cannot have been produced, so the
    // date is cleared, while the answer of this closed action stays.
    answered.TemplateAttached = answered.NeedToGenerate = true;
    answered.DateProduced = u"2024-01-01"_s;
    answered.Normalise();
    EXPECT_EQ(answered.Response, u"Yes"_s);
    EXPECT_TRUE(answered.DateProduced.isEmpty()) << "a letter still to produce has no date";
}

// The comparison with CLOSED is exact: "closed" in small letters counts as any other status and
// loses its date. ClosingDate, the date applications end, is a different field and stays whatever
// the status is.
TEST(RecruitmentRecords, ClosedDateIsKeptOnlyWhileClosed)
{
    for (const QString& status : {u"SUSPENDED"_s, u"OPEN"_s, QString(), u"closed"_s, u"CLOSED"_s}) {
        CVXVacancy vacancy;
        vacancy.Status = status;
        vacancy.ClosingDate = u"2024-05-01"_s;
        vacancy.DateVacancyClosed = u"2024-04-01"_s;
        vacancy.ClearClosedDate();
        EXPECT_EQ(vacancy.DateVacancyClosed.isEmpty(), status != u"CLOSED"_s) << status.toStdString();
        EXPECT_EQ(vacancy.ClosingDate, u"2024-05-01"_s);
    }
}

// Builds a filter for each case and checks the three parts a query needs: the condition text with
// its question marks, the values in the same order, and the sort order. Text typed by a user goes
// into the values and not into the SQL.
TEST(RecruitmentRecords, ActionFilterGivesBoundConditionsAndKnownOrders)
{
    struct Case {
        const char* name;
        // Changes a freshly made filter, so a case states just the fields that differ from a reset
        // one.
        std::function<void(CVXApplicantActionFilter&)> set;
        QString where;
        QVariantList values;
        QString order;
    };
    const std::vector<Case> cases{
        {"reset", [](CVXApplicantActionFilter&) {}, QString(), {}, QString()},
        {"applicant's open rows",
         [](CVXApplicantActionFilter& f) {
             // ApplicantID is written with its table name because the Applicant table has a column
             // of that name too. Closed has two possible values and is written out as TRUE or
             // FALSE, so it adds no bound value.
             f.ApplicantID = 12;
             f.Closed = 0;
         },
         u"([Applicant_Action].[ApplicantID] = ?) AND ([Closed] = FALSE)"_s,
         {qlonglong(12)},
         QString()},
        {"every text bound",
         [](CVXApplicantActionFilter& f) {
             // The quote in V'1 needs no escaping, as it travels as a bound value. "Inv%" is
             // compared with = here, so its percent sign is an ordinary character.
             f.VacancyRef = u"V'1"_s;
             f.Action = u"Call"_s;
             f.Closed = 1;
             f.ActionDateTo = u"2024-03-01"_s;
             f.ActionOwner = u"JB"_s;
             f.DocTemplate = u"Inv%"_s;
         },
         u"([Applicant_Action].[VacancyRef] = ?) AND ([Action] = ?) AND ([Closed] = TRUE) AND ([ActionDate] <= ?) AND "
         "([ActionOwner] = ?) AND ([DocTemplate] = ?)"_s,
         {u"V'1"_s, u"Call"_s, u"2024-03-01"_s, u"JB"_s, u"Inv%"_s},
         QString()},
        {"a typed template criterion",
         [](CVXApplicantActionFilter& f) {
             // With DocTemplateTyped the user's wildcards are translated for LIKE. In "Inv%*?" the
             // typed % becomes the literal "!%", * becomes % and ? becomes _, which gives
             // "Inv!%%_" with ! declared as the escape character.
             f.DocTemplate = u"Inv%*?"_s;
             f.DocTemplateTyped = true;
         },
         u"([DocTemplate] LIKE ? ESCAPE '!')"_s,
         {u"Inv!%%_"_s},
         QString()},
        {"letters to produce",
         [](CVXApplicantActionFilter& f) {
             f.LetterFilter = true;
             f.LetterState = 0;
         },
         u"([TemplateAttached] = TRUE AND [NeedToGenerate] = TRUE)"_s,
         {},
         QString()},
        {"letter state ignored without the letter filter",
         [](CVXApplicantActionFilter& f) { f.LetterState = 1; },
         QString(),
         {},
         QString()},
        {"an unknown letter state adds nothing",
         [](CVXApplicantActionFilter& f) {
             f.LetterFilter = true;
             f.LetterState = 3;
         },
         QString(),
         {},
         QString()},
        {"one direction for every code",
         [](CVXApplicantActionFilter& f) {
             // Code 9 sorts by action date and code 2 by action. Ascending is one flag for the
             // whole list, so DESC is put after both.
             f.SortColumns = {9, 2};
             f.Ascending = false;
         },
         QString(),
         {},
         u"[ActionDate] DESC, [Action] DESC"_s},
        {"unknown sort codes are skipped",
         [](CVXApplicantActionFilter& f) {
             // Of these five codes only 14, the surname, and 1, the action's ID, are known. The
             // others are passed over without leaving a stray comma or an empty term, and the
             // known ones keep the order asked for.
             f.SortColumns = {0, 17, 14, -3, 1};
         },
         QString(),
         {},
         u"[Surname] ASC, [Applicant_Action].[ID] ASC"_s},
        {"only unknown codes give no order", [](CVXApplicantActionFilter& f) { f.SortColumns = {99}; }, QString(), {}, QString()},
    };
    for (const Case& c : cases) {
        CVXApplicantActionFilter filter;
        c.set(filter);
        EXPECT_EQ(filter.GetWhere(), c.where) << c.name;
        EXPECT_EQ(filter.GetWhereValues(), c.values) << c.name;
        EXPECT_EQ(filter.GetOrderBy(), c.order) << c.name;
        // Assignment must carry over all that shapes the query, since a window can keep a copy of
        // its filter.
        CVXApplicantActionFilter copy;
        copy = filter;
        EXPECT_EQ(copy.GetWhere() + copy.GetOrderBy(), filter.GetWhere() + filter.GetOrderBy()) << c.name;
        // A filter can be used again after Reset, with neither condition nor order left over from
        // the case.
        filter.Reset();
        EXPECT_TRUE(filter.GetWhere().isEmpty() && filter.GetOrderBy().isEmpty()) << c.name;
    }
}

// Saturdays and Sundays are not counted. A start at a weekend first moves to Monday, and the days
// are counted from there: Saturday 16 March plus 1 is Tuesday the 19th, not Monday. From Thursday
// the 14th plus 3 the steps are Friday 15, Monday 18 and Tuesday 19.
TEST(RecruitmentRecords, WorkingDaysStepDayByDay)
{
    struct Case {
        QDate from;
        long days;
        QDate due;
    };
    const QDate thursday(2024, 3, 14);
    const std::vector<Case> cases{
        {QDate(2024, 3, 16), 0, QDate(2024, 3, 18)}, // Saturday, no days: Monday
        {QDate(2024, 3, 17), 0, QDate(2024, 3, 18)}, // Sunday: Monday
        {QDate(2024, 3, 11), 5, QDate(2024, 3, 18)}, // Monday and five: the next Monday
        {thursday, 1, QDate(2024, 3, 15)},           // Friday
        {thursday, 2, QDate(2024, 3, 18)},           // Monday
        {thursday, 3, QDate(2024, 3, 19)},           // Tuesday
        {thursday, 4, QDate(2024, 3, 20)},           // Wednesday
        {QDate(2024, 3, 15), 5, QDate(2024, 3, 22)}, // Friday and five: the Friday after
        {thursday, 10, QDate(2024, 3, 28)},          {QDate(2024, 3, 16), 1, QDate(2024, 3, 19)}, // Saturday counts from Monday
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVXDatabase::AddWorkingDays(c.from, c.days), c.due)
            << c.from.toString(Qt::ISODate).toStdString() << " + " << c.days;
}

// Covers how a proposal gets its date and its limit, and what SetActionDate does with a date
// beyond that limit.
TEST(RecruitmentRecords, AProposalIsDatedByItsDefinitionAndKeptWithinItsLimit)
{
    // Today is a static setting shared by later tests. It is fixed here so that the dates below
    // can be written out, and given back with a null date at the end of the test.
    CVXDatabase::SetToday(QDate(2024, 3, 14)); // a Thursday
    CVXAction interview;
    interview.Action = u"Interview"_s;
    interview.Type = kActionTypeRR;
    interview.ChangeDefaultTime = true;
    interview.DefaultActionTime = 4;
    // Counted from the 14th, four working days give Wednesday the 20th while two give Monday the
    // 18th. A limit before the proposed date would make the proposal itself invalid, so the later
    // of the two becomes the limit.
    interview.MaximumActionTime = 2; // before the default: the limit is the default date
    CVXProposedAction proposed;
    proposed.InitFromAction(interview, u"KL"_s);
    EXPECT_TRUE(proposed.ResponseReqd);
    EXPECT_FALSE(proposed.Rejects);
    EXPECT_EQ(proposed.ActionDate, u"2024-03-20"_s);
    EXPECT_EQ(proposed.DateLimit, u"2024-03-20"_s);

    struct Case {
        QString date;
        bool check;
        bool taken;
        QString result;
    };
    const std::vector<Case> cases{
        {u"2024-03-19"_s, true, true, u"2024-03-19"_s},
        {u"2024-03-20"_s, true, true, u"2024-03-20"_s},
        {u"2024-03-21"_s, true, false, u"2024-03-20"_s}, // after the limit: the limit
        {u"2024-04-30"_s, false, true, u"2024-04-30"_s}, // unchecked: taken as given
    };
    for (const Case& c : cases) {
        // A copy, because SetActionDate changes the proposal. Without it the date of one case
        // would be the starting point of the next.
        CVXProposedAction p = proposed;
        EXPECT_EQ(p.SetActionDate(c.date, c.check), c.taken) << c.date.toStdString();
        EXPECT_EQ(p.ActionDate, c.result) << c.date.toStdString();
    }

    // Only an action that requires a response keeps a delay and a limit.
    CVXAction rejection = interview;
    // Everything but the type and the letter settings is copied from interview, including the
    // delay of 4 and the right to change the time. The undelayed date and the refused change below
    // therefore come from the type.
    rejection.Type = kActionTypeRA;
    rejection.TriggerDocumentProduction = false;
    rejection.DocumentTemplate = u"Regret"_s;
    proposed.InitFromAction(rejection, u"KL"_s);
    EXPECT_TRUE(proposed.Rejects);
    EXPECT_EQ(proposed.ActionDate, u"2024-03-14"_s);
    EXPECT_TRUE(proposed.DateLimit.isEmpty());
    // The definition names a template but does not trigger a letter, so the proposal carries none.
    EXPECT_TRUE(proposed.DocTemplate.isEmpty());
    EXPECT_FALSE(proposed.SetActionDate(u"2024-03-15"_s, true)) << "its date cannot be changed";
    EXPECT_EQ(proposed.ActionDate, u"2024-03-14"_s);
    // Takes back the fixed date set at the top of the test.
    CVXDatabase::SetToday(QDate());
}

// --- Vacancy status ---

class VacancyStatusTest : public RecruitmentTest { };

// First the pure rule for a given status, then the same rule with the status read from the
// database, then the changes from one status to another, which also depend on open actions.
TEST_P(VacancyStatusTest, OperationsAndStatusChangesFollowTheStatus)
{
    const QString noApplicants = u"You cannot add applicants to a vacancy which is suspended or closed."_s;
    const QString noActions = u"You cannot add actions or respond to actions when the vacancy is closed."_s;
    struct Operation {
        QString status;
        int operation;
        bool allowed;
        QString message;
    };
    // Operation 0 needs an OPEN vacancy; 1 and 2 need one that is not CLOSED. Operation 3 is
    // allowed even on a closed vacancy, and 4 is refused on an open one, both with no message. For
    // 0, 1 and 2 the text is filled in even when the operation is allowed, so callers must go by
    // the result and not by whether there is a message. The status is compared exactly, so "open"
    // is not OPEN.
    const std::vector<Operation> operations{
        {kVacancyOpen, 0, true, noApplicants},    {kVacancySuspended, 0, false, noApplicants},
        {kVacancyClosed, 0, false, noApplicants}, {kVacancySuspended, 1, true, noActions},
        {kVacancySuspended, 2, true, noActions},  {kVacancyClosed, 1, false, noActions},
        {kVacancyClosed, 2, false, noActions},    {kVacancyClosed, 3, true, QString()},
        {kVacancyOpen, 4, false, QString()},      {u"open"_s, 0, false, noApplicants},
    };
    for (const Operation& o : operations) {
        CVXVacancy vacancy;
        vacancy.Status = o.status;
        // Filled beforehand to show that each call overwrites it, even when it has nothing to say.
        QString message = u"left over"_s;
        EXPECT_EQ(CVXDatabase::IsOperationAllowed(o.operation, vacancy, message), o.allowed)
            << o.status.toStdString() << " " << o.operation;
        EXPECT_EQ(message, o.message) << o.status.toStdString() << " " << o.operation;
    }

    AddVacancy(u"V1"_s, kVacancySuspended);
    AddApplicant(1, u"V1"_s);
    // This open action is what stops the vacancy from being closed further down. The next one is
    // already closed and does not count.
    AddApplicantAction(1, 1, u"Interview"_s, false);
    AddApplicantAction(2, 1, u"Letter"_s, true);
    CVXDatabase data;
    QString message;
    EXPECT_FALSE(data.IsOperationAllowedForVacancy(0, u"V1"_s, message));
    EXPECT_TRUE(data.IsOperationAllowedForVacancy(2, u"V1"_s, message));
    // Without a stored vacancy there is no status to judge by. The result is false even for
    // operation 3, which a closed vacancy allows, and the caller's message is left alone.
    message = u"kept"_s;
    EXPECT_FALSE(data.IsOperationAllowedForVacancy(3, u"NONE"_s, message)) << "a vacancy that is not there";
    EXPECT_EQ(message, u"kept"_s);

    struct Change {
        QString from;
        QString to;
        bool allowed;
        QString message;
    };
    const QString openActions = u"Some applicants still have open actions."_s;
    // V1 has an open action throughout these cases, and that matters only when the status changes
    // to CLOSED from another one. CLOSED to CLOSED is no change and passes. A status that is not
    // one of the three, on either side, is refused with an empty message.
    const std::vector<Change> withOpenAction{
        {kVacancyOpen, kVacancySuspended, true, QString()}, {kVacancySuspended, kVacancyOpen, true, QString()},
        {kVacancyOpen, kVacancyClosed, false, openActions}, {kVacancySuspended, kVacancyClosed, false, openActions},
        {kVacancyClosed, kVacancyOpen, true, QString()},    {kVacancyClosed, kVacancySuspended, true, QString()},
        {kVacancyClosed, kVacancyClosed, true, QString()},  {kVacancyOpen, u"PENDING"_s, false, QString()},
        {u"open"_s, kVacancyClosed, false, QString()},
    };
    for (const Change& c : withOpenAction) {
        // The old status is taken from this record and not from the database, where V1 stays
        // SUSPENDED. The open actions, however, are looked up there under VacancyRef.
        CVXVacancy vacancy;
        vacancy.VacancyRef = u"V1"_s;
        vacancy.Status = c.from;
        message = u"left over"_s;
        EXPECT_EQ(data.CanChangeStatus(vacancy, c.to, message), c.allowed) << c.from.toStdString() << " > " << c.to.toStdString();
        EXPECT_EQ(message, c.message) << c.from.toStdString() << " > " << c.to.toStdString();
    }
    // Closes the one action still open, so the change refused above must now be allowed.
    ASSERT_TRUE(data.CloseAction(1, u"Came"_s, u"2024-03-14"_s, u"JB"_s, QString()));
    CVXVacancy answered;
    answered.VacancyRef = u"V1"_s;
    answered.Status = kVacancyOpen;
    EXPECT_TRUE(data.CanChangeStatus(answered, kVacancyClosed, message)) << "its one open action was answered";
}

KESTRO_ALL_BACKENDS(VacancyStatusTest);

// --- Applicant actions ---

class ApplicantActionRulesTest : public RecruitmentTest {
protected:
    // Defines one action of each type for the tests below. Interview requires a response, is due
    // after three working days and has a letter; its response "Came" leads to Offer, while
    // "Absent" leads nowhere.
    void SetUp() override
    {
        RecruitmentTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it must be asked about here
        // before anything is written to the database.
        if (IsSkipped())
            return;
        AddVacancy(u"V1"_s, kVacancyOpen, u"2024-04-30"_s);
        AddAction(u"Interview"_s, kActionTypeRR, QString(), u"Invite"_s, 3);
        AddAction(u"Note"_s, kActionTypeNRR);
        AddAction(u"Reject"_s, kActionTypeRA, QString(), u"Regret"_s);
        AddAction(u"Offer"_s, kActionTypeAA);
        AddResponse(u"Interview"_s, u"Came"_s, u"Offer"_s);
        AddResponse(u"Interview"_s, u"Absent"_s);
    }
    // The applicant's flags and reason, "rejected|accepted|reason".
    QString State(long applicant)
    {
        // Takes the first row as a string. An applicant that is not stored gives an empty one,
        // which differs from "0|0|" for an applicant who is pending without a reason.
        return Stored(u"SELECT [Rejected], [Accepted], [RejectionReason] FROM [Applicant] WHERE [ApplicantID] = ?"_s,
                      {qlonglong(applicant)})
            .value(0);
    }
    // Every action of the applicant: "id|action|closed|response|letter attached|to produce".
    QStringList Actions(long applicant)
    {
        return Stored(
            u"SELECT [ID], [Action], [Closed], [Response], [TemplateAttached], [NeedToGenerate] FROM [Applicant_Action] "
            "WHERE [ApplicantID] = ? ORDER BY [ID]"_s,
            {qlonglong(applicant)});
    }
};

// What creating an action does depends on its definition's type: one rejects, one accepts, one
// that requires a response puts the applicant back to pending, and one without a response changes
// nothing about the applicant. Only the rejection also touches the applicant's other actions.
TEST_P(ApplicantActionRulesTest, TheActionTypeMovesTheApplicantAndItsActions)
{
    struct Case {
        const char* name;
        bool rejected;
        bool accepted;
        QString action;
        QString state;       // afterwards: rejected|accepted|reason
        QStringList actions; // afterwards, the new one last
    };
    // Each applicant starts with an open interview whose letter is still to produce, and a
    // closed note whose letter was produced.
    const QString open = u"1|Interview|0||1|1"_s;
    const QString produced = u"2|Note|1|Done|1|0"_s;
    // In the first case action 1 goes from "0||1|1" to "1|<<Applicant rejected>>|0|0": it is
    // closed and its waiting letter is detached. Action 2 keeps its letter because that one was
    // already produced, and the rejection's own letter, on action 3, still waits to be produced.
    // In the other cases actions 1 and 2 stay as they were.
    const std::vector<Case> cases{
        {"a rejection closes the open actions and drops unproduced letters",
         false,
         false,
         u"Reject"_s,
         u"1|0|Late"_s,
         {u"1|Interview|1|<<Applicant rejected>>|0|0"_s, produced, u"3|Reject|1||1|1"_s}},
        {"an acceptance accepts", false, false, u"Offer"_s, u"0|1|"_s, {open, produced, u"3|Offer|1||0|0"_s}},
        {"an acceptance of a rejected applicant clears the reason",
         true,
         false,
         u"Offer"_s,
         u"0|1|"_s,
         {open, produced, u"3|Offer|1||0|0"_s}},
        {"a response-requiring action reinstates a rejected applicant",
         true,
         false,
         u"Interview"_s,
         u"0|0|"_s,
         {open, produced, u"3|Interview|0||1|1"_s}},
        {"a response-requiring action reinstates an accepted applicant",
         false,
         true,
         u"Interview"_s,
         u"0|0|"_s,
         {open, produced, u"3|Interview|0||1|1"_s}},
        {"a response-requiring action leaves a pending applicant",
         false,
         false,
         u"Interview"_s,
         u"0|0|"_s,
         {open, produced, u"3|Interview|0||1|1"_s}},
        {"an action without a response leaves a rejected applicant",
         true,
         false,
         u"Note"_s,
         u"1|0|Old"_s,
         {open, produced, u"3|Note|1||0|0"_s}},
    };
    long applicant = 0;
    for (const Case& c : cases) {
        // Each case as in a new database, where no action number has been given yet.
        Exec(u"DELETE FROM [Applicant_Action]"_s);
        // Numbers already given are remembered apart from the actions, so emptying the action
        // table is not enough. Both tables have to be cleared for the new action to get number 3
        // as the expected strings say.
        Exec(u"DELETE FROM [IdMark]"_s);
        Exec(u"DELETE FROM [IdGiven]"_s);
        // Applicants are not deleted between cases, so each case takes the next number and reads
        // back that applicant alone.
        ++applicant;
        // A rejected applicant starts with the reason "Old", which makes it visible whether an
        // action clears the reason or keeps it.
        AddApplicant(applicant, u"V1"_s, c.rejected, c.accepted, c.rejected ? u"Old"_s : QString());
        AddApplicantAction(1, applicant, u"Interview"_s, false, Letter::Pending);
        AddApplicantAction(2, applicant, u"Note"_s, true, Letter::Produced, u"V1"_s, u"Done"_s);

        CVXDatabase data;
        // "Late" is passed in every case but is stored only by the rejection. In the last case the
        // applicant stays rejected and keeps "Old".
        const CResult made = data.CreateAction(Proposal(c.action), applicant, u"V1"_s, QString(), u"JB"_s, u"Late"_s);
        ASSERT_TRUE(made) << c.name << ": " << made.Text().toStdString();
        EXPECT_EQ(State(applicant), c.state) << c.name;
        EXPECT_EQ(Actions(applicant), c.actions) << c.name;
    }
    // What the new action records: created today by the user, closed at once unless it
    // waits for a response, owned and dated as proposed.
    EXPECT_EQ(Stored(u"SELECT [CreationDate], [CreatedBy], [ClosedDate], [ClosedBy], [ActionOwner], [ActionDate], [VacancyRef] "
                     "FROM [Applicant_Action] WHERE [ID] = 3"_s)
                  .value(0)
                  .replace(u" 00:00:00"_s, QString()),
              u"2024-03-14|JB|2024-03-14|JB|KL|2024-03-20|V1"_s);
}

// Forces the insert into the action table to fail for three operations that have already written
// something else by then, and checks that nothing of them remains.
TEST_P(ApplicantActionRulesTest, AFailureMidwayLeavesTheApplicantAndActionsAsTheyWere)
{
    AddApplicant(1, u"V1"_s);
    AddApplicantAction(1, 1, u"Interview"_s, false, Letter::Pending);
    // Comes after the helper has stored action 1, because from here on inserts of actions are
    // refused.
    RefuseActionInserts();

    CVXDatabase data;
    const CResult made = data.CreateAction(Proposal(u"Reject"_s), 1, u"V1"_s, QString(), u"JB"_s, u"Late"_s);
    EXPECT_FALSE(made) << "the insert was refused";
    EXPECT_FALSE(made.Text().isEmpty()) << "with the database's reason";
    EXPECT_EQ(State(1), u"0|0|"_s) << "the rejection was undone";
    EXPECT_EQ(Actions(1), (QStringList{u"1|Interview|0||1|1"_s})) << "the open action and its letter are back";

    // Answering: the answered action stays open when its follow-on cannot be written.
    CVXProposedActionList followOns;
    // Working out the follow-ons writes no action, so it succeeds although inserts are refused.
    // The failure has to come from RespondToActions, after it has closed action 1.
    ASSERT_TRUE(data.ProposeResponseFollowOns(u"Interview"_s, u"Came"_s, followOns));
    EXPECT_FALSE(data.RespondToActions({1}, followOns, u"Came"_s, QString(), QString()));
    EXPECT_EQ(Actions(1), (QStringList{u"1|Interview|0||1|1"_s}));

    // A new applicant whose first action cannot be written is not stored either.
    CVXApplicant applicant;
    applicant.VacancyRef = u"V1"_s;
    applicant.Surname = u"New"_s;
    CVXFirstAction first;
    first.Action = u"Note"_s;
    EXPECT_FALSE(data.InsertApplicant(applicant, first));
    // The record in memory must not carry a number either, or the caller would take the applicant
    // for a stored one.
    EXPECT_EQ(applicant.ApplicantID, 0);
    EXPECT_TRUE(Stored(u"SELECT [ApplicantID] FROM [Applicant] WHERE [Surname] = 'New'"_s).isEmpty());
}

// Two users can arrive at the same new number. The clash is settled by another try inside
// CreateAction, so the caller sees a success and the earlier changes of the same transaction stay
// in force.
TEST_P(ApplicantActionRulesTest, AKeyTakenByAnotherWriterIsTriedAgainInTheSameTransaction)
{
    // Starts as rejected, so that Interview has to reinstate the applicant before its insert. That
    // gives the transaction an earlier change which the retry could lose.
    AddApplicant(1, u"V1"_s, true, false, u"Old"_s);
    // Just the first insert of an action meets a taken key; the second try goes through.
    ClashOnceOnActionInsert();
    CVXDatabase data;
    const CResult made = data.CreateAction(Proposal(u"Interview"_s), 1, u"V1"_s, QString(), u"JB"_s, QString());
    ASSERT_TRUE(made) << made.Text().toStdString();
    // Under the next number: the one the other writer took is never given again.
    EXPECT_EQ(Actions(1), (QStringList{u"2|Interview|0||1|1"_s}));
    EXPECT_EQ(State(1), u"0|0|"_s) << "the reinstatement before the clash is kept";
}

// Answering is done in two steps: ProposeResponseFollowOns works out what a response leads to, and
// RespondToActions closes the given actions and creates those follow-ons for the applicant of each
// one.
TEST_P(ApplicantActionRulesTest, AnsweringClosesTheActionsAndCreatesTheirFollowOnsOnce)
{
    AddApplicant(1, u"V1"_s);
    AddApplicant(2, u"V1"_s);
    AddApplicantAction(1, 1, u"Interview"_s, false);
    AddApplicantAction(2, 2, u"Interview"_s, false);

    CVXDatabase data;
    CVXProposedActionList followOns;
    EXPECT_FALSE(data.ProposeResponseFollowOns(u"Note"_s, u"Came"_s, followOns)) << "an action without responses";
    EXPECT_FALSE(data.ProposeResponseFollowOns(u"Interview"_s, QString(), followOns));
    // True with an empty list means that the response is known and nothing follows it. False, as
    // in the two calls before, means that there is nothing to propose from at all.
    ASSERT_TRUE(data.ProposeResponseFollowOns(u"Interview"_s, u"Absent"_s, followOns));
    EXPECT_TRUE(followOns.isEmpty()) << "a response without a follow-on";
    ASSERT_TRUE(data.ProposeResponseFollowOns(u"Interview"_s, u"Came"_s, followOns));
    ASSERT_EQ(followOns.size(), 1);
    EXPECT_EQ(followOns[0].Action, u"Offer"_s);
    // An owner is named for this follow-on, so the signed-on user JB, who stands in when there is
    // none, is not used.
    EXPECT_EQ(followOns[0].Owner, u"MO"_s);

    EXPECT_FALSE(data.RespondToActions({1, 2}, followOns, QString(), QString(), QString())) << "no response";
    // Both actions are still open, so the missing response was noticed before any of them was
    // closed.
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Applicant_Action] WHERE [Closed] = FALSE"_s), (QStringList{u"2"_s}));

    // One list of follow-ons serves both actions: applicant 1 gets Offer as number 3 and applicant
    // 2 gets it as number 4. Offer is an accepting action, so it is closed at once and accepts the
    // applicant.
    ASSERT_TRUE(data.RespondToActions({1, 2}, followOns, u"Came"_s, u"Both came"_s, QString()));
    EXPECT_EQ(Actions(1), (QStringList{u"1|Interview|1|Came|0|0"_s, u"3|Offer|1||0|0"_s}));
    EXPECT_EQ(Actions(2), (QStringList{u"2|Interview|1|Came|0|0"_s, u"4|Offer|1||0|0"_s}));
    EXPECT_EQ(State(1), u"0|1|"_s);
    EXPECT_EQ(Stored(u"SELECT [ClosedBy], [CloseNarrative] FROM [Applicant_Action] WHERE [ID] = 2"_s),
              (QStringList{u"JB|Both came"_s}));

    // An action that is gone undoes the answers given before it in the same call.
    AddApplicantAction(5, 1, u"Interview"_s, false);
    // Action 5 exists and is answered first; 99 does not exist. The answer to 5 has to be undone,
    // or the user would be told of a failure that had half happened.
    EXPECT_FALSE(data.RespondToActions({5, 99}, {}, u"Absent"_s, QString(), QString()));
    EXPECT_EQ(Stored(u"SELECT [Closed] FROM [Applicant_Action] WHERE [ID] = 5"_s), (QStringList{u"0"_s}));
}

// Immediate follow-ons are collected as a chain by following the definitions. The second half
// shows how a new applicant is stored together with the first action and its chain.
TEST_P(ApplicantActionRulesTest, FollowOnChainsStopAtARepeatAndNewApplicantsGetTheirFirstActions)
{
    AddAction(u"A"_s, kActionTypeNRR, u"B"_s);
    // A leads to B and B leads back to A, which would go round for ever if the chain did not look
    // for actions it already holds.
    AddAction(u"B"_s, kActionTypeRR, u"A"_s);
    CVXDatabase data;
    // The chain must already contain the action it starts from. That entry is what the return from
    // B to A is recognised by, so the result has two entries, A and B.
    CVXProposedActionList chain{Proposal(u"A"_s)};
    ASSERT_TRUE(data.AddImmediateFollowOnsOf(u"A"_s, chain));
    ASSERT_EQ(chain.size(), 2);
    EXPECT_EQ(chain[1].Action, u"B"_s);
    EXPECT_EQ(chain[1].Owner, u"KL"_s) << "the owner the definition names";
    EXPECT_EQ(chain[1].ActionDate, u"2024-03-14"_s) << "no default delay";

    // Takes the closing date away, so that UseClosingDate below asks for a date the vacancy does
    // not have.
    Exec(u"UPDATE [Vacancy] SET [ClosingDate] = NULL"_s);
    CVXApplicant applicant;
    applicant.VacancyRef = u"V1"_s;
    applicant.Surname = u"First"_s;
    CVXFirstAction first;
    first.Action = u"A"_s;
    first.Owner = u"KL"_s;
    first.UseClosingDate = true;
    // Belongs to the first action alone: the expected row for the follow-on B has an empty
    // narrative. A needs no response and is stored closed, while B requires one and stays open.
    first.Narrative = u"Rang in"_s;
    ASSERT_TRUE(data.InsertApplicant(applicant, first));
    EXPECT_EQ(applicant.ApplicantID, 1);
    EXPECT_EQ(Stored(u"SELECT [Action], [ActionDate], [CreationNarrative], [Closed] FROM [Applicant_Action] ORDER BY [ID]"_s)
                  .replaceInStrings(u" 00:00:00"_s, QString()),
              (QStringList{u"A|2024-03-14|Rang in|1"_s, u"B|2024-03-14||0"_s}))
        << "no closing date keeps the definition's date";

    // The interview is due three working days on: Thursday to Tuesday.
    first.Action = u"Interview"_s;
    first.UseClosingDate = false;
    first.ActionDate.clear();
    CVXAction interview;
    ASSERT_TRUE(CVXDatabase::LoadAction(u"Interview"_s, interview));
    CVXProposedAction proposed;
    // The empty owner is the point here, as it makes the proposal fall to the signed-on user.
    proposed.InitFromAction(interview, QString());
    EXPECT_EQ(proposed.ActionDate, u"2024-03-19"_s);
    EXPECT_EQ(proposed.Owner, u"JB"_s) << "the signed-on user when no owner is named";

    // A first action that is no longer defined stores nothing.
    first.Action = u"Gone"_s;
    CVXApplicant second;
    second.Surname = u"Second"_s;
    EXPECT_FALSE(data.InsertApplicant(second, first));
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Applicant]"_s), (QStringList{u"1"_s}));
}

// Puts one action's letter through the states in turn and reads all four letter columns after
// each, then checks that saving narratives leaves the rest of the action alone.
TEST_P(ApplicantActionRulesTest, LettersMoveThroughTheirStates)
{
    AddApplicant(1, u"V1"_s);
    struct Case {
        int state;
        QString letter; // attached|template|to produce|produced
    };
    // State 1 marks the letter as produced today, and state 0 makes it wait again and clears that
    // date. State 3 is not known and changes nothing, so its expected row equals the one before.
    // State 2 detaches the letter and its template, which is why it comes last.
    const std::vector<Case> cases{
        {1, u"1|Invite|0|2024-03-14"_s},
        {0, u"1|Invite|1|"_s},
        {3, u"1|Invite|1|"_s},
        {2, u"0||0|"_s},
    };
    AddApplicantAction(1, 1, u"Interview"_s, false, Letter::Pending);
    for (const Case& c : cases) {
        ASSERT_TRUE(CVXDatabase::SetLetterState(1, c.state)) << c.state;
        EXPECT_EQ(Stored(u"SELECT [TemplateAttached], [DocTemplate], [NeedToGenerate], [DateProduced] FROM [Applicant_Action]"_s)
                      .value(0)
                      .replace(u" 00:00:00"_s, QString()),
                  c.letter)
            << c.state;
        if (c.state == 2)
            break;
        // Writes the template again between the states, so that each of them starts from an
        // attached letter with a known template.
        Exec(u"UPDATE [Applicant_Action] SET [DocTemplate] = 'Invite'"_s);
    }
    EXPECT_FALSE(CVXDatabase::SetLetterState(42, 1)) << "no such action";

    CVXApplicantAction narrated;
    narrated.ID = 1;
    narrated.CreationNarrative = u"first"_s;
    narrated.CloseNarrative = u"last"_s;
    // Set to show that it is not saved: UpdateActionNarratives writes the two narratives of the
    // action with this ID, and the stored name stays Interview.
    narrated.Action = u"Changed"_s;
    ASSERT_TRUE(CVXDatabase::UpdateActionNarratives(narrated));
    EXPECT_EQ(Stored(u"SELECT [Action], [CreationNarrative], [CloseNarrative] FROM [Applicant_Action]"_s),
              (QStringList{u"Interview|first|last"_s}));
}

KESTRO_ALL_BACKENDS(ApplicantActionRulesTest);

// --- The data layer ---

class RecruitmentDataTest : public RecruitmentTest { };

// Deletes an applicant with nothing attached, one with rows of its own and then a whole vacancy,
// counting the rows of eight tables after the last two. At the end a delete fails midway and must
// be undone.
TEST_P(RecruitmentDataTest, CascadeDeletesTakeEverythingOrNothing)
{
    // The quote in the reference checks that each delete in the cascade handles one in the key.
    AddVacancy(u"V'1"_s, kVacancyClosed);
    AddVacancy(u"V2"_s, kVacancyOpen);
    for (long id : {1L, 2L, 3L})
        AddApplicant(id, id == 3 ? u"V2"_s : u"V'1"_s);
    for (long id : {1L, 2L, 3L}) {
        const QString vacancy = id == 3 ? u"V2"_s : u"V'1"_s;
        // The vacancy deleted below is closed with its actions; V2's stays open.
        AddApplicantAction(id, id, u"Interview"_s, id == 3 ? false : true, Letter::None, vacancy);
        Exec(u"INSERT INTO [Applicant_Cost] ([CostID], [ApplicantID], [VacancyRef], [Cost]) VALUES (?, ?, ?, 10)"_s,
             {qlonglong(id), qlonglong(id), vacancy});
        Exec(u"INSERT INTO [ApplicantOLEDocument] ([ApplicantID], [VacancyRef], [Description]) VALUES (?, ?, 'CV')"_s,
             {qlonglong(id), vacancy});
    }
    for (const QString& vacancy : {u"V'1"_s, u"V2"_s}) {
        // The length of the reference serves as the number: 3 for V'1 and 2 for V2, so the two
        // costs, and likewise the two adverts, do not collide.
        Exec(u"INSERT INTO [Vacancy_Cost] ([CostID], [VacancyRef], [Cost]) VALUES (?, ?, 5)"_s,
             {qlonglong(vacancy.size()), vacancy});
        Exec(u"INSERT INTO [Vacancy_Advert] ([AdvertID], [VacancyRef]) VALUES (?, ?)"_s, {qlonglong(vacancy.size()), vacancy});
        Exec(u"INSERT INTO [VacancyOLEDocument] ([VacancyRef], [Description]) VALUES (?, 'Spec')"_s, {vacancy});
    }
    // Gives the counts as one string in a fixed order, the four applicant tables first and then
    // the four vacancy tables.
    const auto rows = [this] {
        QStringList counts;
        for (const char* table : {"[Applicant]", "[Applicant_Action]", "[Applicant_Cost]", "[ApplicantOLEDocument]", "[Vacancy]",
                                  "[Vacancy_Cost]", "[Vacancy_Advert]", "[VacancyOLEDocument]"})
            counts << Stored(u"SELECT COUNT(*) FROM %1"_s.arg(QLatin1StringView(table))).value(0);
        return counts.join(u' ');
    };
    CVXDatabase data;
    AddApplicant(9, u"V2"_s);
    // Deleting no rows from the dependent tables is no error.
    ASSERT_TRUE(data.DeleteApplicant(9)) << "an applicant with nothing of its own";
    // Applicants 1 and 3 remain with one row each in the applicant tables, and both vacancies are
    // untouched, so all eight counts are 2.
    ASSERT_TRUE(data.DeleteApplicant(2));
    EXPECT_EQ(rows(), u"2 2 2 2 2 2 2 2"_s);
    // A closed action an older program recorded under no vacancy still goes with its applicant.
    Exec(u"UPDATE [Applicant_Action] SET [VacancyRef] = NULL WHERE [ApplicantID] = 1"_s);
    // Takes V'1 and applicant 1 with it, which leaves V2 and applicant 3 with one row in each
    // table.
    ASSERT_TRUE(data.DeleteVacancy(u"V'1"_s));
    EXPECT_EQ(rows(), u"1 1 1 1 1 1 1 1"_s);

    // A table that cannot be emptied undoes what went before it.
    Exec(u"DROP TABLE [Applicant_Action]"_s);
    // The missing action table makes the delete fail. Applicant 3's cost and document must still
    // be there afterwards, whichever of the tables had been dealt with before.
    const CResult failed = data.DeleteApplicant(3);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.Text().isEmpty());
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Applicant_Cost]"_s), (QStringList{u"1"_s})) << "the cost is back";
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [ApplicantOLEDocument]"_s), (QStringList{u"1"_s})) << "the document is back";
}

// Another user's save of an action holds its applicant, as a save locks the record's owner
// first; the applicant's delete waits for it, then takes that action too. An applicant deleted
// meanwhile is said to be gone.
TEST_P(RecruitmentDataTest, AnApplicantsDeleteWaitsForASaveThatHoldsHimAndLeavesNothingOfHis)
{
    AddVacancy(u"V1"_s, u"OPEN"_s);
    AddApplicant(4, u"V1"_s);
    CVXDatabase data;
    // The waiting is tested on PostgreSQL, where FOR UPDATE locks the applicant's row. On other
    // backends the test keeps to the delete and to the second delete's answer.
    if (Db().Dialect().Backend() == SqlBackend::PostgreSQL) {
        // Plays the other user's save: it locks applicant 4 and adds a cost, and keeps its
        // transaction open while the delete is started.
        HeldWrite save(
            Db().GetDataSourceName(),
            {{u"SELECT [ApplicantID] FROM [Applicant] WHERE [ApplicantID] = 4 FOR UPDATE"_s, {}},
             {u"INSERT INTO [Applicant_Cost] ([CostID], [ApplicantID], [VacancyRef], [Cost]) VALUES (1, 4, 'V1', 10)"_s, {}}});
        CResult deleted;
        // True when the delete really had to wait. Without that, a cost count of 0 could also mean
        // that the delete ran before the save.
        EXPECT_TRUE(save.While([&] { deleted = data.DeleteApplicant(4); })) << "the delete waited for the save";
        EXPECT_TRUE(save.failure.isEmpty()) << save.failure.toStdString();
        EXPECT_TRUE(deleted.IsOk()) << deleted.Text().toStdString();
        // The cost was added after the delete had been asked for by the user's view of things, yet
        // it goes too, since the delete looks for dependent rows once it holds the applicant.
        EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Applicant_Cost] WHERE [ApplicantID] = 4"_s), QStringList{u"0"_s});
    } else {
        ASSERT_TRUE(data.DeleteApplicant(4).IsOk());
    }
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Applicant] WHERE [ApplicantID] = 4"_s), QStringList{u"0"_s});
    // A repeated delete is reported as a failure with its own message, not taken as done because
    // there is nothing left to delete.
    const CResult again = data.DeleteApplicant(4);
    EXPECT_FALSE(again.IsOk());
    EXPECT_EQ(again.Text(), kApplicantGoneMessage.arg(4));
}

// An older version's database keeps rows of a vacancy it deleted (its costs, adverts,
// documents, applicants). Whichever of the tables tied to a vacancy keeps one, a new vacancy
// of that reference is refused in the program's words and nothing is written: it would take
// the rows as its own. Another reference is taken.
TEST_P(RecruitmentDataTest, ANewVacancyCannotTakeAReferenceKeptRowsStillName)
{
    CVXDatabase data;
    CVXVacancy vacancy;
    vacancy.VacancyRef = u"GONE"_s;
    vacancy.Post = u"Clerk"_s;
    vacancy.Status = kVacancyOpen;
    QStringList tied;
    // Goes by the schema's foreign keys and not by a written list, so a table tied to Vacancy
    // later on is covered without a change here.
    for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables())
        for (const SchemaForeignKey& tie : table.ForeignKeys())
            if (tie.parent.compare(u"Vacancy"_s, Qt::CaseInsensitive) == 0) {
                SCOPED_TRACE(table.name.toStdString());
                tied << table.name;
                // The row below is made with the first key column alone, which names the vacancy
                // fully only if the key has no second one.
                ASSERT_EQ(tie.columns.size(), 1);
                {
                    // With foreign keys enforced, a row naming a vacancy that is not there could
                    // not be inserted. The block ends before InsertVacancy is called, so that call
                    // runs under the normal checks.
                    const OwnerChecksOff olderProgram(Db());
                    InsertRow(Db(), table.name, RowValuesOf(table, {{tie.columns.front().toLower(), u"GONE"_s}}));
                }
                // Caught by hand and not with EXPECT_THROW, because the text matters: it must be
                // the program's own message and not the database's.
                try {
                    data.InsertVacancy(vacancy);
                    ADD_FAILURE() << "the vacancy was written";
                } catch (const CDBException& e) {
                    EXPECT_EQ(e.m_strError, kVacancyRefStillNamedMessage.arg(u"GONE"_s));
                }
                EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [Vacancy]"_s), QStringList{u"0"_s});
                EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [%1]"_s.arg(table.name)), QStringList{u"1"_s}) << "the kept row stays";
                // The kept row still names GONE at this point, so success here shows that the
                // refusal is about the reference and not about the table.
                vacancy.VacancyRef = u"NEW"_s;
                EXPECT_TRUE(data.InsertVacancy(vacancy));
                // Back to the refused reference, with both tables emptied next, so that each table
                // is tested as the sole one that still names it.
                vacancy.VacancyRef = u"GONE"_s;
                Exec(u"DELETE FROM [%1]"_s.arg(table.name));
                Exec(u"DELETE FROM [Vacancy]"_s);
            }
    // Guards against a loop that matches nothing: if the parent's name were no longer found in the
    // schema, the body would not run and the test would pass without checking anything.
    EXPECT_TRUE(tied.contains(u"Vacancy_Cost"_s)) << tied.join(u", "_s).toStdString();
    EXPECT_TRUE(tied.contains(u"Applicant"_s)) << tied.join(u", "_s).toStdString();
    EXPECT_TRUE(data.InsertVacancy(vacancy)) << "once no row names it";
}

// Writes records, changes them and reads them back through the different calls, including the
// short ones that return a single value and the filtered list of actions.
TEST_P(RecruitmentDataTest, RecordsAreReadAndWrittenWhole)
{
    CVXDatabase data;
    CVXVacancy vacancy;
    vacancy.VacancyRef = u"V'1"_s;
    vacancy.Post = u"Clerk"_s;
    vacancy.Status = kVacancyOpen;
    vacancy.ClosingDate = u"2024-04-30"_s;
    // Does not fit an open vacancy. The insert drops it, as the loaded record shows below.
    vacancy.DateVacancyClosed = u"2024-01-01"_s;
    vacancy.Notes = u"Long notes"_s;
    ASSERT_TRUE(data.InsertVacancy(vacancy));
    // A duplicate comes out as an exception and not as a false result, so callers have to be ready
    // for both.
    EXPECT_THROW(data.InsertVacancy(vacancy), CDBException) << "the reference is the key";
    EXPECT_EQ(CVXDatabase::GetVacancyPost(u"V'1"_s), u"Clerk"_s);
    // Cut to ten characters because a backend may return the date with a time after it.
    EXPECT_EQ(CVXDatabase::GetVacancyClosingDate(u"V'1"_s).left(10), u"2024-04-30"_s);
    EXPECT_TRUE(CVXDatabase::GetVacancyPost(u"none"_s).isEmpty());

    CVXVacancy loaded;
    ASSERT_TRUE(data.LoadVacancy(u"V'1"_s, loaded));
    EXPECT_TRUE(loaded.DateVacancyClosed.isEmpty()) << "an open vacancy keeps no closed date";
    loaded.Status = kVacancyClosed;
    loaded.DateVacancyClosed = u"2024-03-14"_s;
    ASSERT_TRUE(data.UpdateVacancy(loaded));
    EXPECT_EQ(data.GetVacancyStatus(u"V'1"_s), kVacancyClosed);
    AddVacancy(u"B"_s, kVacancyOpen);
    AddVacancy(u"A"_s, kVacancyOpen);
    // The entry put in beforehand must vanish, which shows that the list is replaced and not added
    // to. V'1 is closed by now and is left out, and A comes before B although it was stored later.
    QStringList open{u"stale"_s};
    CVXDatabase::GetOpenVacancies(open);
    EXPECT_EQ(open, (QStringList{u"A"_s, u"B"_s}));

    AddApplicant(7, u"V'1"_s, true, false, u"Late"_s);
    CVXApplicant applicant;
    ASSERT_TRUE(data.LoadApplicant(7, applicant));
    applicant.OtherNames = u"Ann"_s;
    applicant.EthnicOrigin = u"E1"_s;
    applicant.Disabled = true;
    applicant.Event4Date = u"2024-05-01"_s;
    ASSERT_TRUE(data.UpdateApplicant(applicant));
    // Closes the record set that LoadApplicant opened. The next update has to fetch the row again
    // and must not depend on that set still being there.
    data.CloseApplicant();
    applicant.Notes = u"after the set was closed"_s;
    ASSERT_TRUE(data.UpdateApplicant(applicant)) << "the row is read again";
    CVXApplicant read;
    ASSERT_TRUE(CVXDatabase::ReadApplicant(7, read));
    EXPECT_EQ(read.GetDisplayName(), u"Smith7, Jo Ann"_s);
    EXPECT_EQ(read.Notes, applicant.Notes);
    EXPECT_TRUE(read.Disabled);
    EXPECT_EQ(read.Event4Date.left(10), u"2024-05-01"_s);
    EXPECT_EQ(CVXDatabase::GetApplicantName(7), u"Smith7, Jo Ann"_s);
    EXPECT_EQ(data.GetApplicantStatus(7), u"Rejected"_s);
    bool rejected = false;
    QString reason;
    ASSERT_TRUE(data.GetApplicantRejection(7, rejected, reason));
    EXPECT_TRUE(rejected);
    EXPECT_EQ(reason, u"Late"_s);
    // Applicant 8 is added further down and does not exist yet. The result is false here, while
    // the name lookup after it returns an empty string.
    EXPECT_FALSE(data.GetApplicantRejection(8, rejected, reason));
    EXPECT_TRUE(CVXDatabase::GetApplicantName(8).isEmpty());

    // The actions of one vacancy with their applicants' names, in the order asked for.
    AddApplicant(8, u"V'1"_s);
    AddApplicantAction(1, 8, u"Interview"_s, false, Letter::None, u"V'1"_s);
    AddApplicantAction(2, 7, u"Interview"_s, true, Letter::None, u"V'1"_s, u"Came"_s);
    AddApplicantAction(3, 7, u"Other"_s, false, Letter::None, u"V2"_s);
    CVXApplicantActionFilter filter;
    filter.VacancyRef = u"V'1"_s;
    // Code 14 sorts by surname and 1 by action ID, so Smith7's action 2 comes before Smith8's
    // action 1. By ID alone the order would be the other way round.
    filter.SortColumns = {14, 1};
    CVXApplicantActionArray actions;
    ASSERT_TRUE(CVXDatabase::LoadApplicantActions(filter, actions));
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].ApplicantName, u"Smith7, Jo Ann"_s);
    EXPECT_EQ(actions[0].Response, u"Came"_s);
    EXPECT_EQ(actions[1].ApplicantName, u"Smith8, Jo"_s);
    // Dropping the vacancy from the filter brings in the open action 3 recorded under V2. Actions
    // 1 and 3 are open, which makes two, while CountOpenActions for V'1 finds only action 1.
    filter.Reset();
    filter.Closed = 0;
    ASSERT_TRUE(CVXDatabase::LoadApplicantActions(filter, actions));
    EXPECT_EQ(actions.size(), 2);
    long count = 0;
    ASSERT_TRUE(CVXDatabase::CountOpenActions(u"V'1"_s, count));
    EXPECT_EQ(count, 1);
}

// The link between an employee and an applicant is kept with the applicant, so two applicants can
// name the same employee for a while. OpenForEmployee leaves one of them.
TEST_P(RecruitmentDataTest, AnEmployeeMadeFromAnApplicantIsLinkedAndUnlinked)
{
    AddVacancy(u"V1"_s, u"OPEN"_s);
    AddApplicant(1, u"V1"_s);
    AddApplicant(2, u"V1"_s);
    CVXApplicantEmpIDset link;
    link.OpenForApplicant(1, 40);
    link.OpenForApplicant(2, 40);
    EXPECT_EQ(link.GetEmployeeId(1), 40);
    // Linking needs a stored applicant and throws without one. GetEmployeeId, on the other hand,
    // returns 0 both for an applicant without a link and for one that does not exist.
    EXPECT_THROW(link.OpenForApplicant(3, 40), CDBException) << "no such applicant";
    // Employee 40 is named by applicants 1 and 2 at this point, and only the link of applicant 2,
    // made last, survives.
    link.OpenForEmployee(40);
    EXPECT_EQ(link.GetEmployeeId(1), 0) << "the first applicant's link is cleared";
    EXPECT_EQ(link.GetEmployeeId(2), 40);
    EXPECT_EQ(link.GetEmployeeId(3), 0);
}

KESTRO_ALL_BACKENDS(RecruitmentDataTest);

// --- Two users: what one window relied on, another user changed meanwhile ---

class RecruitmentTwoUsersTest : public ApplicantActionRulesTest {
protected:
    void SetUp() override
    {
        ApplicantActionRulesTest::SetUp();
        // The second connection is opened only when the base has a database ready. A fatal failure
        // in the base SetUp does not stop this function by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_other.Open(Db().GetDataSourceName());
    }
    // The second connection is closed before the base teardown, so that it does not outlast the
    // fixture's own.
    void TearDown() override
    {
        m_other.Close();
        ApplicantActionRulesTest::TearDown();
    }
    // The other user's write, on a connection of its own.
    void Other(const QString& sql, const QVariantList& values = {}) { m_other.ExecuteSQL(sql, values); }
    // The text is put straight after FROM, so a caller can add a WHERE to the table's name, as the
    // vacancy delete test does.
    QString Count(const QString& table) { return Stored(u"SELECT COUNT(*) FROM %1"_s.arg(table)).value(0); }

    CDatabase m_other;
};

// The answer to two actions is one unit. Action 2 was closed by the other user after the
// follow-ons had been worked out, so the answer to action 1, which is still open, is given up with
// it.
TEST_P(RecruitmentTwoUsersTest, AnActionClosedMeanwhileIsNotAnsweredAgain)
{
    AddApplicant(1, u"V1"_s);
    AddApplicant(2, u"V1"_s);
    AddApplicantAction(1, 1, u"Interview"_s, false);
    AddApplicantAction(2, 2, u"Interview"_s, false);
    CVXDatabase data;
    CVXProposedActionList followOns;
    ASSERT_TRUE(data.ProposeResponseFollowOns(u"Interview"_s, u"Came"_s, followOns));
    // Another user rejects applicant 2: its open action closes with the rejection.
    Other(u"UPDATE [Applicant] SET [Rejected] = TRUE WHERE [ApplicantID] = 2"_s);
    Other(u"UPDATE [Applicant_Action] SET [Closed] = TRUE, [Response] = '<<Applicant rejected>>' WHERE [ID] = 2"_s);

    const CResult answered = data.RespondToActions({1, 2}, followOns, u"Came"_s, QString(), QString());
    EXPECT_FALSE(answered);
    // The message names the action and the response it was closed with, so the user learns why the
    // answer was refused.
    EXPECT_EQ(answered.Text(), kActionClosedMeanwhileMessage.arg(u"Interview"_s, u"<<Applicant rejected>>"_s));
    EXPECT_EQ(Actions(1), QStringList{u"1|Interview|0||0|0"_s}) << "nothing of the answer is kept";
    EXPECT_EQ(Actions(2), QStringList{u"2|Interview|1|<<Applicant rejected>>|0|0"_s});
    // The follow-on of "Came" is Offer, which would have accepted this applicant. The reason is
    // empty because the other user's update set only the flag.
    EXPECT_EQ(State(2), u"1|0|"_s) << "the rejected applicant is not accepted by a follow-on";

    ASSERT_TRUE(data.RespondToActions({1}, followOns, u"Came"_s, QString(), QString())) << "a still open action is answered";
    EXPECT_EQ(Actions(1).size(), 2);
}

// The check made when the status is chosen is too early to rely on, as another user can add an
// action before the save. UpdateVacancy has to look for open actions again.
TEST_P(RecruitmentTwoUsersTest, AVacancyIsNotSavedClosedOverAnActionAddedMeanwhile)
{
    AddApplicant(1, u"V1"_s);
    CVXDatabase data;
    CVXVacancy vacancy;
    ASSERT_TRUE(data.LoadVacancy(u"V1"_s, vacancy));
    QString message;
    ASSERT_TRUE(data.CanChangeStatus(vacancy, kVacancyClosed, message)) << "no open action when the status is chosen";
    vacancy.Status = kVacancyClosed;
    vacancy.DateVacancyClosed = u"2024-03-14"_s;
    vacancy.Notes = u"Filled"_s;
    Other(u"INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [Closed]) VALUES (7, 'Interview', 1, "
          "'V1', FALSE)"_s);
    // Here the refusal is an exception, and its text is compared, so the case without one has to
    // be reported explicitly.
    try {
        data.UpdateVacancy(vacancy);
        ADD_FAILURE() << "saved CLOSED over an open action";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_strError, kVacancyOpenActionsMessage.arg(u"V1"_s));
    }
    // The notes were not saved either: the refusal covers the whole record and not just its
    // status.
    EXPECT_EQ(Stored(u"SELECT [Status], [Notes] FROM [Vacancy]"_s), QStringList{u"OPEN|"_s});
    // After an exception no transaction may be left open on the shared connection, or later writes
    // would become part of it.
    EXPECT_FALSE(Db().InTransaction());

    // Once the action is answered the save goes through; a vacancy saved CLOSED again is no change of status.
    Other(u"UPDATE [Applicant_Action] SET [Closed] = TRUE WHERE [ID] = 7"_s);
    EXPECT_TRUE(data.UpdateVacancy(vacancy));
    // An open action now exists under a vacancy already stored as CLOSED. Saving it with new notes
    // must still work, because the check applies to the change to CLOSED.
    Other(u"UPDATE [Applicant_Action] SET [Closed] = FALSE WHERE [ID] = 7"_s);
    vacancy.Notes = u"Filled, noted"_s;
    EXPECT_TRUE(data.UpdateVacancy(vacancy));
    EXPECT_EQ(Stored(u"SELECT [Status], [Notes] FROM [Vacancy]"_s), QStringList{u"CLOSED|Filled, noted"_s});
}

// The window passes the status it read, and the delete compares that with the stored one and looks
// for open actions. Any difference is refused, even where the stored status is less strict than
// the one read.
TEST_P(RecruitmentTwoUsersTest, AVacancyDeleteChecksTheStoredStatusAndOpenActions)
{
    const struct {
        const char* name;
        QString stored;  // the status another user left stored
        QString read;    // the status the window read
        bool openAction; // another user added an open action
        QString refusal; // empty: deleted
    } cases[] = {
        {"closed, nothing open", kVacancyClosed, kVacancyClosed, false, QString()},
        {"closed in the form only", kVacancyOpen, kVacancyOpen, false, QString()},
        {"reopened meanwhile", kVacancyOpen, kVacancyClosed, false, kVacancyStatusChangedMessage.arg(u"V2"_s, kVacancyOpen)},
        {"suspended meanwhile", kVacancySuspended, kVacancyOpen, false,
         kVacancyStatusChangedMessage.arg(u"V2"_s, kVacancySuspended)},
        {"an action added meanwhile", kVacancyClosed, kVacancyClosed, true, kVacancyOpenActionsMessage.arg(u"V2"_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(u"DELETE FROM [Applicant_Action]"_s);
        Exec(u"DELETE FROM [Applicant]"_s);
        Exec(u"DELETE FROM [IdGiven]"_s);
        Exec(u"DELETE FROM [Vacancy] WHERE [VacancyRef] = 'V2'"_s);
        // Stored first with the status the window read; the other user's update then sets the one
        // to be found at the delete. Where both are equal the update changes nothing.
        AddVacancy(u"V2"_s, c.read);
        AddApplicant(1, u"V2"_s);
        Other(u"UPDATE [Vacancy] SET [Status] = ? WHERE [VacancyRef] = 'V2'"_s, {c.stored});
        if (c.openAction)
            Other(u"INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [Closed]) VALUES (1, "
                  "'Interview', 1, 'V2', FALSE)"_s);
        CVXDatabase data;
        const CResult deleted = data.DeleteVacancy(u"V2"_s, c.read);
        // A delete that succeeded has an empty text, so one comparison covers both outcomes.
        EXPECT_EQ(deleted.Text(), c.refusal);
        // Limited to V2 because the fixture's own V1 is in the table as well.
        EXPECT_EQ(Count(u"[Vacancy] WHERE [VacancyRef] = 'V2'"_s), c.refusal.isEmpty() ? u"0"_s : u"1"_s);
        EXPECT_EQ(Count(u"[Applicant]"_s), c.refusal.isEmpty() ? u"0"_s : u"1"_s);
    }
}

// The applicant window was opened while V1 was OPEN. InsertApplicant checks the stored status
// again, and a refusal leaves neither the applicant nor the first action behind.
TEST_P(RecruitmentTwoUsersTest, AnApplicantIsAddedOnlyToAVacancyStillOpen)
{
    const struct {
        const char* name;
        QString otherUser;
        QString refusal;
    } cases[] = {
        {"open", QString(), QString()},
        {"suspended meanwhile", u"UPDATE [Vacancy] SET [Status] = 'SUSPENDED'"_s,
         kVacancyStatusChangedMessage.arg(u"V1"_s, kVacancySuspended)
             + u"\n\nYou cannot add applicants to a vacancy which is suspended or closed."_s},
        {"deleted meanwhile", u"DELETE FROM [Vacancy]"_s, kVacancyGoneMessage.arg(u"V1"_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(u"DELETE FROM [Applicant_Action]"_s);
        Exec(u"DELETE FROM [Applicant]"_s);
        Exec(u"DELETE FROM [IdGiven]"_s);
        Exec(u"DELETE FROM [Vacancy]"_s);
        AddVacancy(u"V1"_s, kVacancyOpen);
        if (!c.otherUser.isEmpty())
            Other(c.otherUser);
        CVXApplicant applicant;
        applicant.VacancyRef = u"V1"_s;
        applicant.Surname = u"New"_s;
        applicant.Forename = u"Al"_s;
        CVXFirstAction first;
        first.Action = u"Interview"_s;
        first.Owner = u"KL"_s;
        first.ActionDate = u"2024-03-20"_s;
        CVXDatabase data;
        const CResult added = data.InsertApplicant(applicant, first);
        EXPECT_EQ(added.Text(), c.refusal);
        EXPECT_EQ(Count(u"[Applicant]"_s), c.refusal.isEmpty() ? u"1"_s : u"0"_s);
        EXPECT_EQ(Count(u"[Applicant_Action]"_s), c.refusal.isEmpty() ? u"1"_s : u"0"_s);
    }
}

// A window left open on a vacancy or applicant another user deleted adds no rows for it.
TEST_P(RecruitmentTwoUsersTest, CostsAndAdvertsAreAddedOnlyWhileTheirOwnerExists)
{
    AddApplicant(1, u"V1"_s);
    // Applicants go before their vacancy, because the schema ties them to it.
    Other(u"DELETE FROM [Applicant]"_s);
    Other(u"DELETE FROM [Vacancy]"_s);
    const struct {
        const char* name;
        // Each entry makes its own record, so the three calls can share the loop although their
        // record types differ.
        std::function<bool()> add;
        QString refusal;
        QString table;
    } cases[] = {
        {"applicant cost",
         [] {
             CVXApplicantCost cost;
             cost.ApplicantID = 1;
             cost.VacancyRef = u"V1"_s;
             cost.Cost = 10;
             return CVXDatabase::AddApplicantCost(cost);
         },
         kApplicantGoneMessage.arg(1), u"[Applicant_Cost]"_s},
        {"vacancy cost",
         [] {
             CVXVacancyCost cost;
             cost.VacancyRef = u"V1"_s;
             cost.Cost = 10;
             return CVXDatabase::AddVacancyCost(cost);
         },
         kVacancyGoneMessage.arg(u"V1"_s), u"[Vacancy_Cost]"_s},
        {"advert",
         [] {
             CVXVacancyAdvert advert;
             advert.VacancyRef = u"V1"_s;
             return CVXDatabase::InsertAdvert(advert);
         },
         kVacancyGoneMessage.arg(u"V1"_s), u"[Vacancy_Advert]"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The result is ignored, since for an owner that is gone the call is expected to
            // throw.
            c.add();
            ADD_FAILURE() << "added for an owner that is gone";
        } catch (const CDBException& e) {
            EXPECT_EQ(e.m_strError, c.refusal);
        }
        EXPECT_EQ(Count(c.table), u"0"_s);
        // Checked after each call, so that a transaction left open is reported for the call that
        // left it.
        EXPECT_FALSE(Db().InTransaction());
    }
    // An action for the deleted applicant is refused too.
    CVXDatabase data;
    // Unlike the three calls above, CreateAction reports the refusal in its result and does not
    // throw.
    EXPECT_FALSE(data.CreateAction(Proposal(u"Note"_s), 1, u"V1"_s, QString(), u"JB"_s, QString()));
    EXPECT_EQ(Count(u"[Applicant_Action]"_s), u"0"_s);
}

KESTRO_ALL_BACKENDS(RecruitmentTwoUsersTest);

} // namespace
