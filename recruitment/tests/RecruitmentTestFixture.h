#pragma once

#include "recruitment/VXDatabase.h"

#include "session/Session.h"
#include "testsupport/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// A database with the whole schema, a signed-on user "JB", today pinned to Thursday
// 2024-03-14, and helpers that write the recruitment tables directly.
class RecruitmentTest : public DatabaseTest {
public:
    // The letter of a recorded action: none, still to produce, or produced.
    enum class Letter { None, Pending, Produced };

protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped())
            return;
        Session().SetUserInitials(QStringLiteral("JB"));
        CVXDatabase::SetToday(QDate(2024, 3, 14));
    }
    void TearDown() override
    {
        CVXDatabase::SetToday(QDate());
        Session().SignOff();
        DatabaseTest::TearDown();
    }

    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }

    void AddVacancy(const QString& ref, const QString& status, const QString& closingDate = QString())
    {
        Exec(QStringLiteral("INSERT INTO [Vacancy] ([VacancyRef], [Post], [Status], [ClosingDate]) VALUES (?, ?, ?, ?)"),
             {ref, ref + QStringLiteral(" post"), status, closingDate.isEmpty() ? QVariant() : QVariant(closingDate)});
    }
    void AddApplicant(long id, const QString& vacancy, bool rejected = false, bool accepted = false,
                      const QString& reason = QString())
    {
        Exec(QStringLiteral("INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Surname], [Forename], [Rejected], "
                            "[Accepted], [RejectionReason]) VALUES (?, ?, ?, 'Jo', ?, ?, ?)"),
             {qlonglong(id), vacancy, QStringLiteral("Smith%1").arg(id), rejected, accepted, reason});
    }
    // A definition: its type, an immediate follow-on (empty: none) and a letter (empty: none).
    void AddAction(const QString& action, const QString& type, const QString& followOn = QString(),
                   const QString& letter = QString(), long defaultDays = 0)
    {
        Exec(QStringLiteral("INSERT INTO [validVXAction] ([Action], [InUse], [Type], [TriggerImmediateFollowOn], "
                            "[ImmediateFollowOnAction], [ImmediateFollowOnOwner], [TriggerDocumentProduction], "
                            "[DocumentTemplate], [ChangeDefaultTime], [DefaultActionTime], [MaximumActionTime]) "
                            "VALUES (?, TRUE, ?, ?, ?, ?, ?, ?, FALSE, ?, 0)"),
             {action, type, !followOn.isEmpty(), followOn, followOn.isEmpty() ? QString() : QStringLiteral("KL"),
              !letter.isEmpty(), letter, qlonglong(defaultDays)});
    }
    void AddResponse(const QString& action, const QString& response, const QString& followOn = QString())
    {
        Exec(QStringLiteral("INSERT INTO [validVXAction_Response] ([Action], [Response], [InUse], [TriggerFollowOnAction], "
                            "[FollowOnAction], [FollowOnOwner]) VALUES (?, ?, TRUE, ?, ?, ?)"),
             {action, response, !followOn.isEmpty(), followOn, followOn.isEmpty() ? QString() : QStringLiteral("MO")});
    }
    // A recorded action: open or closed, with its letter.
    void AddApplicantAction(long id, long applicant, const QString& action, bool closed, Letter letter = Letter::None,
                            const QString& vacancy = QStringLiteral("V1"), const QString& response = QString())
    {
        Exec(QStringLiteral("INSERT INTO [Applicant_Action] ([ID], [Action], [ApplicantID], [VacancyRef], [CreationDate], "
                            "[ResponseReqd], [Closed], [Response], [TemplateAttached], [DocTemplate], [NeedToGenerate], "
                            "[DateProduced]) VALUES (?, ?, ?, ?, '2024-01-02', TRUE, ?, ?, ?, ?, ?, ?)"),
             {qlonglong(id), action, qlonglong(applicant), vacancy, closed, response, letter != Letter::None,
              letter == Letter::None ? QString() : QStringLiteral("Invite"), letter == Letter::Pending,
              letter == Letter::Produced ? QVariant(QStringLiteral("2024-01-03")) : QVariant()});
    }

    // Makes every insert into [Applicant_Action] fail, as a lost connection or a refused
    // row would, so a test can see what a failure midway leaves behind.
    void RefuseActionInserts()
    {
        QSqlQuery q(Db().Handle());
        if (GetParam() == TestBackend::Postgres) {
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE FUNCTION vx_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                              "$$ BEGIN RAISE EXCEPTION 'refused'; END $$")));
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER vx_refuse BEFORE INSERT ON applicant_action "
                                              "FOR EACH ROW EXECUTE FUNCTION vx_refuse()")));
        } else {
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER vx_refuse BEFORE INSERT ON Applicant_Action "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        }
    }

    // Makes the first insert into [Applicant_Action] fail as a key another user has just
    // taken does; later inserts go through.
    void ClashOnceOnActionInsert()
    {
        QSqlQuery q(Db().Handle());
        if (GetParam() == TestBackend::Postgres) {
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE SEQUENCE vx_once")));
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE FUNCTION vx_clash() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                              "IF nextval('vx_once') = 1 THEN RAISE unique_violation USING MESSAGE = "
                                              "'duplicate key value violates unique constraint'; END IF; RETURN NEW; END $$")));
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER vx_clash BEFORE INSERT ON applicant_action "
                                              "FOR EACH ROW EXECUTE FUNCTION vx_clash()")));
        } else {
            // A failed statement keeps what its trigger did before failing.
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE vx_once (n INTEGER)")));
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO vx_once (n) VALUES (0)")));
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER vx_clash BEFORE INSERT ON Applicant_Action "
                                              "WHEN (SELECT n FROM vx_once) = 0 BEGIN UPDATE vx_once SET n = 1; "
                                              "SELECT RAISE(FAIL, 'UNIQUE constraint failed: Applicant_Action.ID'); END")));
        }
    }

    // A proposal of a stored definition, owned by "KL", due on `date`.
    CVXProposedAction Proposal(const QString& action, const QString& date = QStringLiteral("2024-03-20"))
    {
        CVXAction definition;
        EXPECT_TRUE(CVXDatabase::LoadAction(action, definition)) << action.toStdString();
        CVXProposedAction proposed;
        proposed.InitFromAction(definition, QStringLiteral("KL"));
        proposed.SetActionDate(date, false);
        return proposed;
    }
};
