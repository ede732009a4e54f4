#include "TrainingTestFixture.h"

#include "framework/CodeHolds.h"
#include "framework/RecordGuard.h"
#include "platform/db/SqlDialect.h"
#include "testsupport/HeldWrite.h"
#include "training/CourseSets.h"
#include "training/EmpTrainingNeeds.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

class EmpTrainingNeedsTest : public TrainingTest {
protected:
    void AddNeed(const QString& need, const QString& courseCode)
    {
        Exec(u"INSERT INTO [ValidStandardTrainingNeed] ([TrainingNeed], [CourseCode], [InUse]) VALUES (?, ?, TRUE)"_s,
             {need, courseCode.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(courseCode)});
    }
    void AddProfile(const QString& profile, const QStringList& needs)
    {
        Exec(u"INSERT INTO [ValidTNAProfile] ([TNAProfile], [InUse]) VALUES (?, TRUE)"_s, {profile});
        for (const QString& need : needs)
            Exec(u"INSERT INTO [TNAProfile_StandardTrainingNeed] ([TNAProfile], [TrainingNeed]) VALUES (?, ?)"_s,
                 {profile, need});
    }
    void SetUp() override
    {
        TrainingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (long empId : {7L, 8L})
            AddOwner(empId);
    }
    void GiveNeed(long empId, const QString& need, const QString& status, const QString& narrative = QString())
    {
        Exec(u"INSERT INTO [Employee_TrainingNeed] ([EmployeeID], [TrainingNeed], [Status], [Narrative]) VALUES (?, ?, ?, ?)"_s,
             {qlonglong(empId), need, status, narrative});
    }
    // "need|course|status" of the employee's needs, by name; a NULL course shows as "<null>".
    QStringList Needs(long empId)
    {
        return Stored(u"SELECT [TrainingNeed], COALESCE([CourseCode], '<null>'), [Status] FROM [Employee_TrainingNeed] "
                      "WHERE [EmployeeID] = ? ORDER BY [TrainingNeed]"_s,
                      {qlonglong(empId)});
    }
    QStringList Profiles(long empId)
    {
        return Stored(u"SELECT [TNAProfile] FROM [Employee_TNAProfile] WHERE [EmployeeID] = ? ORDER BY [TNAProfile]"_s,
                      {qlonglong(empId)});
    }
    // The database refuses every new row of the table.
    void RefuseInserts(const QString& table)
    {
        QSqlQuery q(Db().Handle());
        if (GetParam() == TestBackend::Postgres) {
            ASSERT_TRUE(q.exec(u"CREATE FUNCTION refuse_rows() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'rows are frozen'; "
                               "END $$ LANGUAGE plpgsql"_s));
            ASSERT_TRUE(q.exec(Db().Translate(
                u"CREATE TRIGGER refuse BEFORE INSERT ON [%1] FOR EACH ROW EXECUTE FUNCTION refuse_rows()"_s.arg(table))))
                << q.lastError().text().toStdString();
        } else {
            ASSERT_TRUE(q.exec(
                u"CREATE TRIGGER refuse BEFORE INSERT ON [%1] BEGIN SELECT RAISE(ABORT, 'rows are frozen'); END"_s.arg(table)));
        }
    }
    // First Aid is fulfilled by course FA, Fire Safety by course FS, Induction by no course.
    void SetUpProfile()
    {
        AddNeed(u"First Aid"_s, u"FA"_s);
        AddNeed(u"Fire Safety"_s, u"FS"_s);
        AddNeed(u"Induction"_s, QString());
        AddProfile(u"Warden"_s, {u"First Aid"_s, u"Fire Safety"_s, u"Induction"_s});
    }
};

TEST_P(EmpTrainingNeedsTest, GivingAProfileMarksTheNeedsOfCompletedCoursesCompleted)
{
    SetUpProfile();
    AddCourse(1, u"FA"_s, u"2024-01-02"_s, u"2024-01-02"_s);
    AddPlace(1, 7, kCourseCompleted);
    // A Scheduled place on a Fire Safety course does not complete that need; another
    // employee's completed place on it does not either.
    AddCourse(2, u"FS"_s, u"2024-02-02"_s, u"2024-02-02"_s);
    AddPlace(2, 7, u"Scheduled"_s);
    AddPlace(2, 8, kCourseCompleted);

    ASSERT_TRUE(GiveTNAProfile(Db(), 7, u"Warden"_s).IsOk());

    EXPECT_EQ(Needs(7),
              QStringList({u"Fire Safety|FS|Outstanding"_s, u"First Aid|FA|Completed"_s, u"Induction|<null>|Outstanding"_s}));
    EXPECT_EQ(Profiles(7), QStringList{u"Warden"_s});
    const CProfileNeedCounts counts = CountProfileNeeds(Db(), 7, u"Warden"_s);
    EXPECT_EQ(counts.needs, 3);
    EXPECT_EQ(counts.completed, 1);
    EXPECT_NEAR(counts.Percent(), 33.33, 0.01);
}

TEST_P(EmpTrainingNeedsTest, GivingAProfileKeepsTheNeedsTheEmployeeHasAndAddsOnlyTheOthers)
{
    SetUpProfile();
    AddCourse(1, u"FS"_s, u"2024-01-02"_s, u"2024-01-02"_s);
    AddPlace(1, 7, kCourseCompleted);
    GiveNeed(7, u"Fire Safety"_s, kNeedOutstanding, u"booked for spring"_s);
    GiveNeed(7, u"First Aid"_s, kNeedCompleted);
    EXPECT_TRUE(HasAnyProfileNeed(Db(), 7, u"Warden"_s));
    EXPECT_FALSE(HasAnyProfileNeed(Db(), 8, u"Warden"_s));

    ASSERT_TRUE(GiveTNAProfile(Db(), 7, u"Warden"_s).IsOk());

    // Fire Safety stays outstanding with its notes although its course is completed.
    EXPECT_EQ(
        Needs(7),
        QStringList({u"Fire Safety|<null>|Outstanding"_s, u"First Aid|<null>|Completed"_s, u"Induction|<null>|Outstanding"_s}));
    EXPECT_EQ(Stored(u"SELECT [Narrative] FROM [Employee_TrainingNeed] WHERE [TrainingNeed] = 'Fire Safety'"_s),
              QStringList{u"booked for spring"_s});
}

TEST_P(EmpTrainingNeedsTest, AProfileGivenTwiceIsRefusedAndNothingIsWrittenTwice)
{
    SetUpProfile();
    ASSERT_TRUE(GiveTNAProfile(Db(), 7, u"Warden"_s).IsOk());
    Exec(u"DELETE FROM [Employee_TrainingNeed] WHERE [TrainingNeed] = 'Induction'"_s);

    const CResult again = GiveTNAProfile(Db(), 7, u"Warden"_s);

    EXPECT_FALSE(again.IsOk());
    EXPECT_EQ(again.Text(), kProfileAlreadyListedMessage);
    EXPECT_EQ(Profiles(7), QStringList{u"Warden"_s});
    EXPECT_EQ(Needs(7).size(), 2);
}

TEST_P(EmpTrainingNeedsTest, AProfileWhoseNeedsCannotAllBeWrittenIsNotGivenAtAll)
{
    SetUpProfile();
    RefuseInserts(u"Employee_TrainingNeed"_s);

    const CResult given = GiveTNAProfile(Db(), 7, u"Warden"_s);

    EXPECT_FALSE(given.IsOk());
    EXPECT_TRUE(given.Text().contains(u"rows are frozen"_s)) << given.Text().toStdString();
    EXPECT_TRUE(Profiles(7).isEmpty());
    EXPECT_TRUE(Needs(7).isEmpty());
}

// Another user deleted the employee while the profile was being chosen: it is refused in the
// program's words and nothing of it is written.
TEST_P(EmpTrainingNeedsTest, AProfileIsNotGivenToAnEmployeeDeletedMeanwhile)
{
    SetUpProfile();
    const CResult given = GiveTNAProfile(Db(), 9, u"Warden"_s);
    EXPECT_FALSE(given.IsOk());
    EXPECT_EQ(given.Text(), kEmployeeGoneMessage);
    EXPECT_TRUE(Profiles(9).isEmpty());
    EXPECT_TRUE(Needs(9).isEmpty());
}

// With the code lists start-up declares: a profile is given though one of its standard needs
// names a course typed in (ad hoc) and another a course no list has any more (from an older
// database); each need takes its course as the standard need holds it.
TEST_P(EmpTrainingNeedsTest, AProfileWhoseNeedsNameTypedOrVanishedCoursesIsGiven)
{
    Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Duration], "
         "[Internal], [Status], [Type]) VALUES (1, 'ADHOC1', 'Ad hoc one', '2024-01-02', '2024-01-02', 1, FALSE, 'Scheduled', "
         "'Ad Hoc')"_s);
    AddNeed(u"Warden drill"_s, u"ADHOC1"_s);
    AddNeed(u"Old need"_s, u"GONE"_s);
    AddProfile(u"Drills"_s, {u"Warden drill"_s, u"Old need"_s});
    const CResult given = GiveTNAProfile(Db(), 7, u"Drills"_s);
    EXPECT_TRUE(given.IsOk()) << given.Text().toStdString();
    EXPECT_EQ(Needs(7), QStringList({u"Old need|GONE|Outstanding"_s, u"Warden drill|ADHOC1|Outstanding"_s}));
    EXPECT_EQ(Profiles(7), QStringList{u"Drills"_s});
}

// Two users on PostgreSQL: a standard need of the profile is deleted while the profile is
// given. The give waits for the delete, then is refused in the program's words: no employee
// is given a standard need that is gone.
TEST_P(EmpTrainingNeedsTest, AStandardNeedDeletedWhileAProfileIsGivenRefusesTheGive)
{
    if (Db().Dialect().Backend() != SqlBackend::PostgreSQL)
        GTEST_SKIP() << "PostgreSQL's sessions say what they wait for; SQLite's writers wait for the whole file";
    SetUpProfile();
    HeldWrite remove(Db().GetDataSourceName(),
                     {{u"DELETE FROM [ValidStandardTrainingNeed] WHERE [TrainingNeed] = 'Induction'"_s, {}}});
    CResult given;
    EXPECT_TRUE(remove.While([&] { given = GiveTNAProfile(Db(), 7, u"Warden"_s); })) << "the give waited for the delete";
    EXPECT_FALSE(given.IsOk());
    EXPECT_EQ(given.Text(), kCodeGoneMessage.arg(u"Induction"_s));
    EXPECT_TRUE(Profiles(7).isEmpty());
    EXPECT_TRUE(Needs(7).isEmpty());
}

TEST_P(EmpTrainingNeedsTest, AProfileWithoutNeedsCountsAsWhollyCompleted)
{
    AddProfile(u"Empty"_s, {});
    ASSERT_TRUE(GiveTNAProfile(Db(), 7, u"Empty"_s).IsOk());
    const CProfileNeedCounts counts = CountProfileNeeds(Db(), 7, u"Empty"_s);
    EXPECT_EQ(counts.needs, 0);
    EXPECT_EQ(counts.completed, 0);
    EXPECT_DOUBLE_EQ(counts.Percent(), 100.0);
}

TEST_P(EmpTrainingNeedsTest, RemovingAProfileDeletesOnlyTheChosenNeedsThatAreStillOutstanding)
{
    SetUpProfile();
    AddProfile(u"Office"_s, {u"Induction"_s});
    GiveNeed(7, u"First Aid"_s, kNeedCompleted);
    GiveNeed(7, u"Fire Safety"_s, kNeedOutstanding);
    GiveNeed(7, u"Induction"_s, kNeedOutstanding);
    GiveNeed(7, u"Ad hoc"_s, kNeedOutstanding);
    GiveNeed(8, u"Fire Safety"_s, kNeedOutstanding);
    Exec(u"INSERT INTO [Employee_TNAProfile] ([EmployeeID], [TNAProfile]) VALUES (7, 'Warden'), (7, 'Office')"_s);

    // The completed need and the ad hoc one are not offered; a need of another profile is.
    ASSERT_EQ(OutstandingProfileNeeds(Db(), 7, u"Warden"_s), QStringList({u"Fire Safety"_s, u"Induction"_s}));
    // Fire Safety has been completed since the list was shown; it stays.
    Exec(
        u"UPDATE [Employee_TrainingNeed] SET [Status] = 'Completed' WHERE [EmployeeID] = 7 AND [TrainingNeed] = 'Fire Safety'"_s);

    ASSERT_TRUE(RemoveTNAProfile(Db(), 7, u"Warden"_s, {u"Fire Safety"_s, u"Ad hoc"_s}).IsOk());

    EXPECT_EQ(Profiles(7), QStringList{u"Office"_s});
    EXPECT_EQ(Needs(7),
              QStringList({u"Ad hoc|<null>|Outstanding"_s, u"Fire Safety|<null>|Completed"_s, u"First Aid|<null>|Completed"_s,
                           u"Induction|<null>|Outstanding"_s}));
    EXPECT_EQ(Needs(8), QStringList{u"Fire Safety|<null>|Outstanding"_s});

    // Nothing ticked: the profile goes, every need stays.
    ASSERT_TRUE(RemoveTNAProfile(Db(), 7, u"Office"_s, {}).IsOk());
    EXPECT_TRUE(Profiles(7).isEmpty());
    EXPECT_EQ(Needs(7).size(), 4);
}

KESTRO_ALL_BACKENDS(EmpTrainingNeedsTest);

} // namespace
