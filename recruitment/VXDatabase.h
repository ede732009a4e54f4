#pragma once

#include "ApplicantActionFilter.h"
#include "ProposedAction.h"
#include "VXRecords.h"
#include "VXSets.h"

#include "framework/RecordStatus.h"
#include "platform/db/Result.h"
#include "platform/db/SqlDialect.h"

#include <QDate>
#include <QStringList>

class CTransaction;
class CVXVacancyAdvert;
class CVXVacancyCost;
class CVXVacancyFilter;
using CVXVacancyAdvertArray = QVector<CVXVacancyAdvert>;
using CVXVacancyCostArray = QVector<CVXVacancyCost>;
class CVXApplicantCost;
using CVXApplicantCostArray = QVector<CVXApplicantCost>;
class CVXApplicantFilter;

inline const QString kVacancyGoneMessage =
    QStringLiteral("Vacancy %1 is no longer available. It may have been deleted by you or another user.");
// A reference that rows an older version kept still name, though their vacancy was deleted:
// a new vacancy of that reference would take them as its own.
inline const QString kVacancyRefStillNamedMessage =
    QStringLiteral("Costs, adverts, documents or applicants of an earlier vacancy %1 are still kept, though that vacancy was "
                   "deleted. Give the new vacancy another reference.");
inline const QString kApplicantGoneMessage =
    QStringLiteral("Applicant %1 is no longer available. It may have been deleted by you or another user.");
inline const QString kVacancyStatusChangedMessage =
    QStringLiteral("The status of vacancy %1 has been changed to %2 by another user.");
inline const QString kVacancyOpenActionsMessage =
    QStringLiteral("Some applicants for vacancy %1 still have open actions, added since the status was chosen.");
inline const QString kLetterRemovedMeanwhileMessage =
    QStringLiteral("The letter of the action %1 for applicant %2 has been deleted meanwhile, by you or another user.");
inline const QString kActionClosedMeanwhileMessage =
    QStringLiteral("The action %1 has been closed meanwhile, with the response \"%2\". It is not answered again.");

// The recruitment data layer: reads, writes and deletes the rows of the recruitment
// tables for the windows, pages and reports, and holds the rules on vacancy status,
// applicant state, actions and their letters. A window keeps one while it is open; the
// edit sets stay open on the row the last call left current.
//
// Every value reaches SQL bound. A write of several rows runs in one transaction on the
// first shared connection (an outer transaction of the caller takes it in) and answers
// with a CResult whose text the caller shows; a failure undoes the whole write.
class CVXDatabase {
public:
    CVXDatabase();
    virtual ~CVXDatabase();
    CVXDatabase(const CVXDatabase&) = delete;
    CVXDatabase& operator=(const CVXDatabase&) = delete;

    // Today's date as the rules write it ("yyyy-mm-dd"); tests may pin it.
    static QDate Today();
    static void SetToday(const QDate& today);
    static QString TodayText() { return DbDate::OfDay(Today()); }

    // --- Cascade deletes ---
    // An applicant with its documents, costs and actions.
    CResult DeleteApplicant(long applicantID);
    // A vacancy with everything of its applicants, its documents, adverts and costs. Refused,
    // with nothing deleted, when the stored status is neither CLOSED nor `readStatus` (the
    // status the window read) or an action of the vacancy is open.
    CResult DeleteVacancy(const QString& vacancyRef, const QString& readStatus = kVacancyClosed);

    // --- Applicants ---
    bool LoadApplicant(long applicantID, CVXApplicant& applicant);
    // Writes the record over its row; database errors reach the caller as CDBException.
    bool UpdateApplicant(const CVXApplicant& applicant);
    bool CloseApplicant();
    static bool ReadApplicant(long applicantID, CVXApplicant& applicant);
    static QString GetApplicantName(long applicantID);
    QString GetApplicantStatus(long applicantID);
    bool GetApplicantRejection(long applicantID, bool& rejected, QString& reason);
    // A new applicant (its id written into the record) with its first action and that
    // action's immediate follow-ons, in one transaction; refused while the vacancy is not
    // open or is gone.
    CResult InsertApplicant(CVXApplicant& applicant, const CVXFirstAction& firstAction);
    // The applicants a search finds, read one after the other: FindApplicants opens the
    // search (false when it cannot), GetNextApplicant gives the next row and whether
    // another follows.
    bool FindApplicants(const CVXApplicantFilter& filter);
    bool GetNextApplicant(CVXApplicant& applicant, bool& more);

    // --- Vacancies ---
    bool LoadVacancy(const QString& vacancyRef, CVXVacancy& vacancy);
    // Writes the vacancy over its row in one transaction; saving it CLOSED while one of its
    // actions is open, or a vacancy that is gone, is refused (CDBException with the reason).
    bool UpdateVacancy(CVXVacancy vacancy);
    // Adds the vacancy; an existing reference raises the database error to the caller.
    bool InsertVacancy(CVXVacancy vacancy);
    static bool ReadVacancy(const QString& vacancyRef, CVXVacancy& vacancy);
    static QString GetVacancyPost(const QString& vacancyRef);
    QString GetVacancyStatus(const QString& vacancyRef);
    static QString GetVacancyClosingDate(const QString& vacancyRef);
    // The open vacancies' references, in reference order.
    static void GetOpenVacancies(QStringList& refs);

    // --- Vacancy search (VacancySearch.cpp) ---
    // Opens the search on the filter's criteria; true when a vacancy was found.
    bool FindVacancies(const CVXVacancyFilter& filter);
    // While `more`, copies the current vacancy and moves on; `more` stays true while a row remains.
    void GetNextVacancy(CVXVacancy& vacancy, bool& more);

    // --- Vacancy adverts (VacancyAdverts.cpp) ---
    // A vacancy's adverts, newest first; false when they cannot be read.
    static bool LoadAdverts(const QString& vacancyRef, CVXVacancyAdvertArray& adverts);
    // Adds the advert under the next free id (written into it) in one transaction; false,
    // with nothing added, when no id could be had. Database errors reach the caller.
    static bool InsertAdvert(CVXVacancyAdvert& advert);

    // --- Vacancy costs (VacancyCosts.cpp) ---
    // A vacancy's own costs, newest first; false when they cannot be read.
    static bool LoadVacancyCosts(const QString& vacancyRef, CVXVacancyCostArray& costs);
    // Adds the cost under the next free id (written into it) in one transaction; false,
    // with nothing added, when no id could be had. Database errors reach the caller.
    static bool AddVacancyCost(CVXVacancyCost& cost);
    // The sum of the costs of the vacancy's applicants; 0 when none or unreadable.
    static double SumApplicantCosts(const QString& vacancyRef);
    // The sum of the vacancy's own costs, with its applicants' costs when asked.
    static double VacancyCostTotal(const QString& vacancyRef, bool includeApplicantCosts);

    // --- Applicant costs (ApplicantCosts.cpp), on the same row operations as the vacancy's ---
    // The applicant's costs, newest first; false when they cannot be read.
    static bool LoadApplicantCosts(long applicantID, CVXApplicantCostArray& costs);
    // Adds the cost under the next free id (written into it) in one transaction; false,
    // with nothing added, when no id could be had. Database errors reach the caller.
    static bool AddApplicantCost(CVXApplicantCost& cost);
    // The sum of the applicant's own costs; 0 when none or unreadable.
    static double ApplicantCostTotal(long applicantID);

    // --- Vacancy status ---
    enum EVacancyOperation { AddApplicant = 0, AddAction = 1, RespondToAction = 2, OtherOperation = 3 };
    // The commands that move a vacancy's status or keep it, beside the operations above.
    enum EVacancyCommand { VacancyToOpen = 10, VacancyToSuspended, VacancyToClosed, VacancyKeepStatus, VacancyDelete };
    // Which operations and commands may act on a vacancy in which stored status.
    static const CStatusDeclaration& VacancyStatusDeclaration();
    // The command that moves a vacancy from `stored` to `wanted`; 0 when none does.
    static int VacancyCommandFor(const QString& stored, const QString& wanted);
    // The vacancy's one function, inside a write's transaction: locks the vacancy (every other
    // writer of it waits until the transaction ends) and refuses, by throwing CDBException
    // with the reason, when it is gone or `command` may not act from its stored status.
    // Returns the stored status.
    static QString LockVacancyFor(CDatabase& db, const QString& vacancyRef, int command);
    // Follows the declaration for the three operations; any other operation is allowed.
    static bool IsOperationAllowed(int operation, const CVXVacancy& vacancy, QString& message);
    bool IsOperationAllowedForVacancy(int operation, const QString& vacancyRef, QString& message);
    bool CanChangeStatus(const CVXVacancy& vacancy, const QString& newStatus, QString& message);
    static bool CountOpenActions(const QString& vacancyRef, long& count);

    // --- Action definitions ---
    static bool LoadAction(const QString& action, CVXAction& definition);
    static bool LoadResponse(const QString& action, const QString& response, CVXActionDetail& detail);
    bool AddImmediateFollowOnsOf(const QString& action, CVXProposedActionList& list);
    bool AddImmediateFollowOns(CVXAction action, CVXProposedActionList& list);
    bool ProposeResponseFollowOns(const QString& action, const QString& response, CVXProposedActionList& list);

    // --- Applicant actions ---
    static bool LoadApplicantActions(const CVXApplicantActionFilter& filter, CVXApplicantActionArray& actions);
    static bool LoadApplicantAction(long actionID, CVXApplicantAction& action);
    // Each creates the action(s) and changes the applicant's state by the type, in one
    // transaction; an empty creation date is today.
    CResult CreateAction(const CVXProposedAction& proposed, long applicantID, const QString& vacancyRef,
                         const QString& creationDate, const QString& user, const QString& rejectionReason);
    CResult CreateActions(const CVXProposedActionList& list, long applicantID, const QString& vacancyRef,
                          const QString& creationDate, const QString& user, const QString& rejectionReason);
    CResult CreateActionWithFollowOns(const CVXProposedAction& proposed, long applicantID, const QString& vacancyRef,
                                      const QString& creationDate, const QString& user, const QString& rejectionReason);
    // An applicant action is Open until it is answered or closed; then Closed for good.
    enum EActionCommand { ActionRespond = 1, ActionClose, ActionKeepStatus, ActionCloseRejected };
    static inline const QString kActionOpen = QStringLiteral("Open");
    static inline const QString kActionClosed = QStringLiteral("Closed");
    static const CStatusDeclaration& ActionStatusDeclaration();
    // The applicant action's one function: locks the action and refuses (CDBException) when it
    // is gone or `command` may not act from its stored state.
    static void LockActionFor(CDatabase& db, long actionID, int command);
    // The same lock and check for a command given to many actions at once: false (nothing
    // refused) when the action is gone or may not take `command` from its stored state.
    static bool LockActionIfAllowed(CDatabase& db, long actionID, int command);
    // Answers the actions: creates the follow-ons for each one's applicant and closes it,
    // all in one transaction. An action closed meanwhile refuses the whole answer.
    CResult RespondToActions(const QList<long>& actionIDs, const CVXProposedActionList& followOns, const QString& response,
                             const QString& closeNarrative, const QString& rejectionReason);
    CResult CloseAction(long actionID, const QString& response, const QString& closedDate, const QString& user,
                        const QString& closeNarrative);
    // 0 to produce, 1 produced today, 2 removed.
    static CResult SetLetterState(long actionID, int state);
    // The letters of several actions, in one transaction. A letter removed meanwhile (its
    // action gone or no template attached any more) is left as it is.
    static CResult SetLettersState(const QList<long>& actionIDs, int state);
    // Removes the letters of the actions (state 2), in one transaction. An action gone, or its
    // letter removed meanwhile, refuses the whole, naming it.
    static CResult RemoveLetters(const QList<long>& actionIDs);
    static CResult UpdateActionNarratives(const CVXApplicantAction& action);

    // --- Working days (weekends skipped, no holidays) ---
    static QDate AddWorkingDays(QDate date, long days);
    static void SkipWeekend(QDate& date);

private:
    // The steps of the writes, inside the caller's transaction; they throw CDBException.
    void CreateActionIn(CTransaction& transaction, const CVXProposedAction& proposed, long applicantID, const QString& vacancyRef,
                        const QString& creationDate, const QString& user, const QString& rejectionReason);
    // `lockedOpen`: the caller has locked the action and found it open in this transaction.
    void CloseActionIn(CTransaction& transaction, long actionID, const QString& response, const QString& closedDate,
                       const QString& user, const QString& closeNarrative, bool lockedOpen = false);
    void CloseActionsOfRejectedIn(CTransaction& transaction, long applicantID);
    void DropPendingLettersIn(CTransaction& transaction, long applicantID);

    CVXApplicantSet m_applicantEdit;
    CVXVacancySet m_vacancyEdit;
    CVXVacancySet m_vacancySearch;
    CVXApplicantSet m_applicantSearch;
};
