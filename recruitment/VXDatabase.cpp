/*
 * Reads and writes applicants, vacancies, their actions and the letters attached to them. Writes
 * that return a CResult run through VXInTransaction, which turns a thrown refusal or database
 * error into a rolled-back failure; UpdateVacancy and InsertVacancy let the CDBException reach
 * their caller. The rules on status live in two declarations and are checked on a locked row
 * inside the write, because a window's own check may be out of date by then. The CVXDatabase
 * methods ending in In work inside the caller's transaction and refuse by throwing, which undoes
 * the caller's whole write.
 */
#include "VXDatabase.h"

#include "ApplicantSearch.h"
#include "RecruitmentLogging.h"

#include "framework/AppDatabase.h"
#include "framework/IdKeys.h"
#include "framework/RecordGuard.h"
#include "platform/db/Transaction.h"
#include "schema/Schema.h"
#include "session/Session.h"

#include <algorithm>

namespace {

// The date that stands in for the system's, shared by every CVXDatabase. It starts as a null
// QDate, which is invalid and means that no date is pinned.
QDate& PinnedToday()
{
    static QDate today;
    return today;
}

// Never returns null: a missing or closed database is thrown, so callers may dereference the
// result at once.
CDatabase* VXConnection()
{
    CDatabase* db = CAppDatabase::Get(false);
    if (!db || !db->IsOpen())
        throw CDBException(QStringLiteral("The database is not open."));
    return db;
}

// A refusal inside a write: thrown so that the write's transaction rolls back, and shown
// to the user as the reason.
[[noreturn]] void VXRefuse(const QString& text)
{
    throw CDBException(text);
}

// Runs `write` in one transaction on the shared connection (taken into the caller's when
// one is open); a failure rolls back the whole and comes back with its text.
template <typename Write>
CResult VXInTransaction(const char* what, Write&& write)
{
    // A closed database is reported before a transaction object exists, because there is nothing
    // to roll back yet.
    CDatabase* db = CAppDatabase::Get(false);
    if (!db || !db->IsOpen())
        return CResult::Failure(QStringLiteral("The database is not open."));
    CTransaction transaction(*db);
    try {
        transaction.Started().ThrowIfFailed();
        // `write` reports failure only by throwing. Returning early from it still leads to the
        // commit below, so a refusal must go through VXRefuse and not a plain return.
        write(transaction);
        // Inside the try block, so that a failed commit is also rolled back, logged and returned
        // as a failure.
        transaction.Commit().ThrowIfFailed();
    } catch (const CDBException& e) {
        transaction.Rollback();
        qCWarning(lcRecruitment).noquote() << what << "failed:" << e.m_strError;
        return CResult::From(e);
    }
    return CResult();
}

// Opens `set` on its table narrowed by `filter` (values bound), read-only; false when it
// cannot be opened (the failure shown) or holds no row.
bool VXReadOne(CBaseSet& set, const QString& filter, const QVariantList& values)
{
    // On success the set stays open on its first row, from which the caller takes its values; the
    // filter is expected to name one row.
    set.m_strFilter = filter;
    set.m_params = values;
    return CBaseSet::OpenSet(QString(), &set, CRecordset::snapshot, CRecordset::readOnly) && !set.IsEOF();
}

// Opens `set` for changes inside a transaction; throws when it cannot be opened.
void VXOpenForChange(CBaseSet& set, CDatabase& db, const QString& filter, const QVariantList& values)
{
    // Binds the set to the connection that holds the transaction and its locks, so that it sees
    // the rows this write has already changed and its own changes roll back with the rest.
    set.m_pDatabase = &db;
    set.m_strFilter = filter;
    set.m_params = values;
    set.Open(CRecordset::dynaset, QString(), CRecordset::none);
}

// The text a refused operation on a vacancy is told with.
QString VXOperationText(int command)
{
    switch (command) {
    case CVXDatabase::AddApplicant:
        return QStringLiteral("You cannot add applicants to a vacancy which is suspended or closed.");
    case CVXDatabase::AddAction:
    case CVXDatabase::RespondToAction:
        return QStringLiteral("You cannot add actions or respond to actions when the vacancy is closed.");
    default:
        return {};
    }
}

// One name serves every attempt in CreateActionIn, since each attempt releases its savepoint or
// rolls back to it before the next begins.
const QString kActionKeySavepoint = QStringLiteral("vx_action_key");

// The vacancy's open actions, counted on the writing connection.
long VXOpenActionsIn(CDatabase& db, const QString& vacancyRef)
{
    // Unlike CountOpenActions, this lets a database error through as an exception, so a failed
    // count stops the write instead of passing for zero.
    return long(db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [Applicant_Action] WHERE [VacancyRef] = ? AND "
                                              "[Closed] = FALSE"),
                               {vacancyRef})
                    .toLongLong());
}

} // namespace

CVXDatabase::CVXDatabase() = default;

// The edit and search sets stay open between calls, so whatever a window left open is closed here.
CVXDatabase::~CVXDatabase()
{
    for (CBaseSet* set : {static_cast<CBaseSet*>(&m_applicantEdit), static_cast<CBaseSet*>(&m_vacancyEdit),
                          static_cast<CBaseSet*>(&m_vacancySearch), static_cast<CBaseSet*>(&m_applicantSearch)}) {
        if (set->IsOpen())
            set->Close();
    }
}

QDate CVXDatabase::Today()
{
    // Setting an invalid date with SetToday therefore goes back to the system date.
    return PinnedToday().isValid() ? PinnedToday() : QDate::currentDate();
}

void CVXDatabase::SetToday(const QDate& today)
{
    PinnedToday() = today;
}

// --- Cascade deletes ---

CResult CVXDatabase::DeleteApplicant(long applicantID)
{
    // The applicant's row is locked, then the tables that refer to it are emptied of his rows, and
    // his own row goes last. One failing statement restores them all.
    return VXInTransaction("Deleting an applicant", [&](CTransaction& transaction) {
        CDatabase& db = transaction.Db();
        // The applicant first, then his rows, as a save of one of them locks him first.
        const QString refusal = CRecordGuard()
                                    .Row(QStringLiteral("[Applicant]"), {QStringLiteral("[ApplicantID]")},
                                         {qlonglong(applicantID)}, kApplicantGoneMessage.arg(applicantID))
                                    .Apply(db);
        // The guard answers with a text: empty means that the row exists and the delete may go on.
        if (!refusal.isEmpty())
            VXRefuse(refusal);
        for (const char* table : {"[ApplicantOLEDocument]", "[Applicant_Cost]", "[Applicant_Action]", "[Applicant]"})
            db.ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE [ApplicantID] = ?").arg(QLatin1StringView(table)),
                          {qlonglong(applicantID)});
    });
}

CResult CVXDatabase::DeleteVacancy(const QString& vacancyRef, const QString& readStatus)
{
    // The vacancy is locked first, so that the status and the open actions checked here still hold
    // when the rows are deleted. Both checks come before the first DELETE.
    return VXInTransaction("Deleting a vacancy", [&](CTransaction& transaction) {
        CDatabase& db = transaction.Db();
        // The window allowed the delete on what it read; another user may have reopened the
        // vacancy or given one of its applicants an open action since.
        const QString status = LockVacancyFor(db, vacancyRef, VacancyDelete);
        // Closed is accepted whatever the window had read. Any other status must be the one it
        // read: a vacancy read as closed and since reopened is refused, while one read as
        // suspended and still suspended passes.
        if (status != kVacancyClosed && status != readStatus)
            VXRefuse(kVacancyStatusChangedMessage.arg(vacancyRef, status));
        if (VXOpenActionsIn(db, vacancyRef) != 0)
            VXRefuse(kVacancyOpenActionsMessage.arg(vacancyRef));
        // An applicant's rows go with him, even one recorded under no vacancy or another: the
        // database keeps no row of an applicant it no longer holds.
        for (const char* table : {"[ApplicantOLEDocument]", "[Applicant_Cost]", "[Applicant_Action]"})
            db.ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE [VacancyRef] = ? OR [ApplicantID] IN (SELECT [ApplicantID] FROM "
                                         "[Applicant] WHERE [VacancyRef] = ?)")
                              .arg(QLatin1StringView(table)),
                          {vacancyRef, vacancyRef});
        // Only after the loop above, whose subquery finds the applicants through [Applicant]: were
        // they deleted first, their rows recorded under another vacancy would be missed. [Vacancy]
        // goes last, after the rows that name it.
        for (const char* table : {"[Applicant]", "[VacancyOLEDocument]", "[Vacancy_Advert]", "[Vacancy_Cost]", "[Vacancy]"})
            db.ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE [VacancyRef] = ?").arg(QLatin1StringView(table)), {vacancyRef});
    });
}

// --- Applicants ---

bool CVXDatabase::LoadApplicant(long applicantID, CVXApplicant& applicant)
{
    // The set is shared by all loads for editing, so loading a second applicant drops the first.
    // It stays open afterwards for UpdateApplicant, until CloseApplicant or the destructor closes
    // it. ReadApplicant uses a set of its own and leaves this one alone.
    if (m_applicantEdit.IsOpen())
        m_applicantEdit.Close();
    m_applicantEdit.m_strFilter = QStringLiteral("[ApplicantID] = ?");
    m_applicantEdit.m_params = {qlonglong(applicantID)};
    if (!CBaseSet::OpenSet(QString(), &m_applicantEdit, CRecordset::dynaset, CRecordset::none) || m_applicantEdit.IsEOF())
        return false;
    applicant = m_applicantEdit.GetObject();
    return true;
}

// Writes through the set LoadApplicant left open when it still stands on this applicant, and loads
// him again otherwise. False means that his row could not be opened or is gone, and nothing was
// written.
bool CVXDatabase::UpdateApplicant(const CVXApplicant& applicant)
{
    if (m_applicantEdit.IsOpen()) {
        // Read again so that the edit starts from the row as now stored. The set may also hold
        // another applicant by now; the key is compared so that his row is never overwritten with
        // these values.
        m_applicantEdit.Requery();
        if (m_applicantEdit.IsEOF() || m_applicantEdit.m_applicant.ApplicantID != applicant.ApplicantID)
            m_applicantEdit.Close();
    }
    if (!m_applicantEdit.IsOpen()) {
        // Loaded only to place the edit set on the row; its values are not used.
        CVXApplicant scratch;
        if (!LoadApplicant(applicant.ApplicantID, scratch))
            return false;
    }
    m_applicantEdit.Edit();
    m_applicantEdit.SetFromObject(applicant);
    m_applicantEdit.Update();
    return true;
}

bool CVXDatabase::CloseApplicant()
{
    if (m_applicantEdit.IsOpen())
        m_applicantEdit.Close();
    return true;
}

bool CVXDatabase::ReadApplicant(long applicantID, CVXApplicant& applicant)
{
    CVXApplicantSet set;
    if (!VXReadOne(set, QStringLiteral("[ApplicantID] = ?"), {qlonglong(applicantID)}))
        return false;
    applicant = set.GetObject();
    return true;
}

QString CVXDatabase::GetApplicantName(long applicantID)
{
    CVXApplicant applicant;
    // Empty both when the applicant cannot be read and when his name is empty, so a caller cannot
    // tell the two apart.
    return ReadApplicant(applicantID, applicant) ? applicant.GetDisplayName() : QString();
}

QString CVXDatabase::GetApplicantStatus(long applicantID)
{
    CVXApplicant applicant;
    return ReadApplicant(applicantID, applicant) ? applicant.GetStatusText() : QString();
}

bool CVXDatabase::GetApplicantRejection(long applicantID, bool& rejected, QString& reason)
{
    // On false neither output has been touched. On true the reason is empty unless the applicant
    // is rejected, even if his row still holds a text.
    CVXApplicant applicant;
    if (!ReadApplicant(applicantID, applicant))
        return false;
    rejected = applicant.Rejected;
    reason = rejected ? applicant.RejectionReason : QString();
    return true;
}

bool CVXDatabase::FindApplicants(const CVXApplicantFilter& filter)
{
    // There is one search at a time: a new one ends the one GetNextApplicant was stepping through.
    // The set stays open after this call, and true says only that the search ran, not that it
    // found a row.
    if (m_applicantSearch.IsOpen())
        m_applicantSearch.Close();
    m_applicantSearch.m_strFilter = filter.GetFilter();
    m_applicantSearch.m_params = filter.GetFilterValues();
    m_applicantSearch.m_strSort = filter.GetSort();
    return CBaseSet::OpenSet(QString(), &m_applicantSearch, CRecordset::forwardOnly, CRecordset::readOnly);
}

bool CVXDatabase::GetNextApplicant(CVXApplicant& applicant, bool& more)
{
    // Also covers a call with no search open. With two rows found, the first call returns true
    // with `more` true, the second true with `more` false, and a third false.
    if (!m_applicantSearch.IsOpen() || m_applicantSearch.IsEOF()) {
        more = false;
        return false;
    }
    // The row is copied before MoveNext, because `more` can only be known by stepping past it, and
    // the set is forward only.
    applicant = m_applicantSearch.GetObject();
    m_applicantSearch.MoveNext();
    more = !m_applicantSearch.IsEOF();
    return true;
}

// Adds an applicant together with his optional first action and that action's immediate
// follow-ons, all or nothing. An empty firstAction.Action adds the applicant alone.
CResult CVXDatabase::InsertApplicant(CVXApplicant& applicant, const CVXFirstAction& firstAction)
{
    // The first action and its follow-ons are proposed before the write begins: reading the
    // definitions can show a failure, and no transaction stays open while a message shows.
    CVXProposedActionList list;
    if (!firstAction.Action.isEmpty()) {
        CVXAction definition;
        if (!LoadAction(firstAction.Action, definition))
            return CResult::Failure(QStringLiteral("The action %1 is no longer defined.").arg(firstAction.Action));
        CVXProposedAction proposed;
        proposed.InitFromAction(definition, firstAction.Owner);
        if (firstAction.UseClosingDate) {
            const QString closing = GetVacancyClosingDate(applicant.VacancyRef);
            // Without a closing date, the date InitFromAction gave the action stays.
            if (!closing.isEmpty())
                proposed.SetActionDate(closing.left(10), false);
        } else {
            proposed.SetActionDate(firstAction.ActionDate, false);
        }
        proposed.CreationNarrative = firstAction.Narrative;
        list = {proposed};
        if (!AddImmediateFollowOnsOf(proposed.Action, list))
            return CResult::Failure(QStringLiteral("A follow-on action of %1 is no longer defined.").arg(proposed.Action));
    }

    // The key goes into a copy and reaches the caller's object only after the commit, so a failed
    // insert leaves `applicant` as it was, without the key of a row that was rolled back.
    CVXApplicant written = applicant;
    const QString today = TodayText();
    const QString user = Session().UserInitials();
    const CResult result = VXInTransaction("Adding an applicant", [&](CTransaction& transaction) {
        CDatabase& db = transaction.Db();
        // The wizard listed the vacancy as open; it may have been suspended, closed or
        // deleted since.
        LockVacancyFor(db, written.VacancyRef, AddApplicant);
        written.ApplicantID = IdKey::Applicant().Next(db);
        CVXApplicantSet set(&db);
        set.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
        set.AddNew();
        set.SetFromObject(written);
        set.Update();
        set.Close();
        // In list order and after the applicant's own insert: CreateActionIn opens his row and
        // refuses when it is not there.
        for (const CVXProposedAction& p : list)
            CreateActionIn(transaction, p, written.ApplicantID, written.VacancyRef, today, user, QString());
    });
    if (result)
        applicant.ApplicantID = written.ApplicantID;
    return result;
}

// --- Vacancies ---

bool CVXDatabase::LoadVacancy(const QString& vacancyRef, CVXVacancy& vacancy)
{
    // Works as LoadApplicant does for applicants, with one shared set for the vacancy being
    // edited. ReadVacancy reads without disturbing it.
    if (m_vacancyEdit.IsOpen())
        m_vacancyEdit.Close();
    m_vacancyEdit.m_strFilter = QStringLiteral("[VacancyRef] = ?");
    m_vacancyEdit.m_params = {vacancyRef};
    if (!CBaseSet::OpenSet(QString(), &m_vacancyEdit, CRecordset::dynaset, CRecordset::none) || m_vacancyEdit.IsEOF())
        return false;
    vacancy = m_vacancyEdit.GetVacancy();
    return true;
}

// Saves the vacancy and any change of its status in one transaction, judging the change by the
// status stored now, not the one the window loaded. A refusal or a database error leaves as a
// CDBException, so the only value returned is true.
bool CVXDatabase::UpdateVacancy(CVXVacancy vacancy)
{
    // The set LoadVacancy left open is not written through; a fresh one is opened below, once the
    // row is locked.
    if (m_vacancyEdit.IsOpen())
        m_vacancyEdit.Close();
    CDatabase& db = *VXConnection();
    CTransaction transaction(db);
    transaction.Started().ThrowIfFailed();
    // Locked before anything is counted: an action another user is adding is either committed
    // and counted here, or waits for this save and then finds the vacancy closed.
    const QString stored = LockVacancyFor(db, vacancy.VacancyRef, VacancyKeepStatus);
    // The stored and the wanted status together choose the command. Stored open and wanted closed
    // gives VacancyToClosed; equal statuses give VacancyKeepStatus; a wanted status that no
    // command leads to gives 0 and is refused.
    const int command = VacancyCommandFor(stored, vacancy.Status);
    if (command == 0)
        VXRefuse(kVacancyStatusChangedMessage.arg(vacancy.VacancyRef, stored));
    // The first call only locked the row and learned its status. This one checks that the command
    // chosen may start from that status.
    LockVacancyFor(db, vacancy.VacancyRef, command);
    // The status rule was applied when the status was chosen; an action added since by
    // another user or window would be left open on a closed vacancy.
    if (command == VacancyToClosed && VXOpenActionsIn(db, vacancy.VacancyRef) != 0)
        VXRefuse(kVacancyOpenActionsMessage.arg(vacancy.VacancyRef));
    CVXVacancySet set;
    VXOpenForChange(set, db, QStringLiteral("[VacancyRef] = ?"), {vacancy.VacancyRef});
    if (set.IsEOF())
        VXRefuse(kVacancyGoneMessage.arg(vacancy.VacancyRef));
    vacancy.ClearClosedDate();
    set.Edit();
    set.SetVacancy(vacancy);
    set.Update();
    set.Close();
    transaction.Commit().ThrowIfFailed();
    return true;
}

// Adds a vacancy whose reference the user chose. The reference is refused while rows of other
// tables still name it, since they would otherwise become the new vacancy's.
bool CVXDatabase::InsertVacancy(CVXVacancy vacancy)
{
    vacancy.ClearClosedDate();
    CDatabase& db = *VXConnection();
    // Refused before anything is written; no new row can come to name a vacancy not stored.
    if (!TablesNamingKey(db, QStringLiteral("Vacancy"), {vacancy.VacancyRef}).isEmpty())
        VXRefuse(kVacancyRefStillNamedMessage.arg(vacancy.VacancyRef));
    CVXVacancySet set;
    set.m_pDatabase = &db;
    set.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
    set.AddNew();
    set.SetVacancy(vacancy);
    set.Update();
    set.Close();
    return true;
}

bool CVXDatabase::ReadVacancy(const QString& vacancyRef, CVXVacancy& vacancy)
{
    CVXVacancySet set;
    if (!VXReadOne(set, QStringLiteral("[VacancyRef] = ?"), {vacancyRef}))
        return false;
    vacancy = set.GetVacancy();
    return true;
}

QString CVXDatabase::GetVacancyPost(const QString& vacancyRef)
{
    // An empty text stands for a vacancy that cannot be read as well as for one without a post;
    // the two getters below behave alike.
    CVXVacancy vacancy;
    return ReadVacancy(vacancyRef, vacancy) ? vacancy.Post : QString();
}

QString CVXDatabase::GetVacancyStatus(const QString& vacancyRef)
{
    CVXVacancy vacancy;
    return ReadVacancy(vacancyRef, vacancy) ? vacancy.Status : QString();
}

QString CVXDatabase::GetVacancyClosingDate(const QString& vacancyRef)
{
    CVXVacancy vacancy;
    return ReadVacancy(vacancyRef, vacancy) ? vacancy.ClosingDate : QString();
}

void CVXDatabase::GetOpenVacancies(QStringList& refs)
{
    // Cleared before the read, so a failed one leaves an empty list and not the previous
    // references.
    refs.clear();
    CVXVacancySet set;
    set.m_strFilter = QStringLiteral("[Status] = ?");
    set.m_params = {kVacancyOpen};
    set.m_strSort = QStringLiteral("[VacancyRef]");
    if (!CBaseSet::OpenSet(QString(), &set, CRecordset::forwardOnly, CRecordset::readOnly))
        return;
    for (; !set.IsEOF(); set.MoveNext())
        refs << set.m_vacancy.VacancyRef;
}

// --- Vacancy status ---

const CStatusDeclaration& CVXDatabase::VacancyStatusDeclaration()
{
    const QStringList all{kVacancyOpen, kVacancySuspended, kVacancyClosed};
    // Each command gives its id, a name for it, the statuses it may start from and the status it
    // leads to. An empty last entry means that the status stays as it is. VacancyCommandFor
    // searches these targets and LockVacancyFor checks the starting statuses, so a new rule
    // belongs here and not in the callers.
    static const CStatusDeclaration kind{
        QStringLiteral("[Vacancy]"),
        {QStringLiteral("[VacancyRef]")},
        QStringLiteral("[Status]"),
        all,
        {
            {AddApplicant, QStringLiteral("add an applicant"), {kVacancyOpen}, {}},
            {AddAction, QStringLiteral("add an action"), {kVacancyOpen, kVacancySuspended}, {}},
            {RespondToAction, QStringLiteral("respond to an action"), {kVacancyOpen, kVacancySuspended}, {}},
            {VacancyToOpen, QStringLiteral("open"), {kVacancySuspended, kVacancyClosed}, kVacancyOpen},
            {VacancyToSuspended, QStringLiteral("suspend"), {kVacancyOpen, kVacancyClosed}, kVacancySuspended},
            // Closing also needs every action of the vacancy answered, counted under the lock.
            {VacancyToClosed, QStringLiteral("close"), {kVacancyOpen, kVacancySuspended}, kVacancyClosed},
            {VacancyKeepStatus, QStringLiteral("save"), all, {}},
            {VacancyDelete, QStringLiteral("delete"), all, {}},
        }};
    return kind;
}

int CVXDatabase::VacancyCommandFor(const QString& stored, const QString& wanted)
{
    // Tested first because no command leads from a status to itself: saving an open vacancy as
    // open is VacancyKeepStatus, not VacancyToOpen.
    if (stored == wanted)
        return VacancyKeepStatus;
    // Matches on the target alone; whether the command may start from `stored` is left to
    // LockVacancyFor. Commands without a target are passed over, so an empty wanted status cannot
    // match one of them.
    for (const CStatusCommand& command : VacancyStatusDeclaration().commands)
        if (!command.to.isEmpty() && command.to == wanted)
            return command.id;
    return 0;
}

// Locks the vacancy's row and returns its stored status, or throws when the row is gone or
// `command` may not start from that status. It needs an open transaction: the answer holds only as
// long as the lock does. Calling it again in the same transaction is normal, as UpdateVacancy and
// CreateActionIn do.
QString CVXDatabase::LockVacancyFor(CDatabase& db, const QString& vacancyRef, int command)
{
    const CStatusDeclaration& kind = VacancyStatusDeclaration();
    const std::optional<QString> stored = LockStatusRow(db, kind, {vacancyRef});
    if (!stored)
        VXRefuse(kVacancyGoneMessage.arg(vacancyRef));
    if (!kind.Allows(command, *stored)) {
        QString text = kVacancyStatusChangedMessage.arg(vacancyRef, *stored);
        // Only the three operations on applicants and actions have a reason of their own; the
        // others are refused with the status text alone.
        if (const QString reason = VXOperationText(command); !reason.isEmpty())
            text += QStringLiteral("\n\n") + reason;
        VXRefuse(text);
    }
    return *stored;
}

// The early check for a window, made on a vacancy it has already read and without a lock. The
// write repeats the rule through LockVacancyFor, so a true here is no promise that the write will
// succeed.
bool CVXDatabase::IsOperationAllowed(int operation, const CVXVacancy& vacancy, QString& message)
{
    switch (operation) {
    case AddApplicant:
    case AddAction:
    case RespondToAction:
        // Set whether or not the operation is allowed; the caller must go by the result and not by
        // an empty message.
        message = VXOperationText(operation);
        return VacancyStatusDeclaration().Allows(operation, vacancy.Status);
    case OtherOperation:
        message.clear();
        return true;
    default:
        message.clear();
        return false;
    }
}

bool CVXDatabase::IsOperationAllowedForVacancy(int operation, const QString& vacancyRef, QString& message)
{
    CVXVacancy vacancy;
    // `message` is left as the caller passed it when the vacancy cannot be read.
    if (!ReadVacancy(vacancyRef, vacancy))
        return false;
    return IsOperationAllowed(operation, vacancy, message);
}

// Answers whether a window may offer the change. False with an empty message means that the count
// failed or a status is not one of the three; only open actions give a text to show. UpdateVacancy
// counts again under the lock.
bool CVXDatabase::CanChangeStatus(const CVXVacancy& vacancy, const QString& newStatus, QString& message)
{
    message.clear();
    if (newStatus == vacancy.Status)
        return true;
    long count = 0;
    if (!CountOpenActions(vacancy.VacancyRef, count))
        return false;
    const QStringList known{kVacancyOpen, kVacancySuspended, kVacancyClosed};
    if (!known.contains(vacancy.Status) || !known.contains(newStatus))
        return false;
    if (newStatus == kVacancyClosed && count != 0) {
        message = QStringLiteral("Some applicants still have open actions.");
        return false;
    }
    return true;
}

bool CVXDatabase::CountOpenActions(const QString& vacancyRef, long& count)
{
    // Errors are logged and become false with `count` unchanged, so a caller must test the result
    // and not take its own starting value for a count.
    try {
        const QVariant total = VXConnection()->ScalarQuery(
            QStringLiteral("SELECT COUNT(*) AS [Total] FROM [Applicant_Action] WHERE [VacancyRef] = ? AND [Closed] = FALSE"),
            {vacancyRef});
        count = total.isNull() ? 0 : long(total.toLongLong());
    } catch (const CDBException& e) {
        qCWarning(lcRecruitment).noquote() << "Counting a vacancy's open actions failed:" << e.m_strError;
        return false;
    }
    return true;
}

// --- Action definitions ---

bool CVXDatabase::LoadAction(const QString& action, CVXAction& definition)
{
    CVXActionSet set;
    if (!VXReadOne(set, QStringLiteral("[Action] = ?"), {action}))
        return false;
    definition = set.GetAction();
    return true;
}

bool CVXDatabase::LoadResponse(const QString& action, const QString& response, CVXActionDetail& detail)
{
    CVXActionResponseSet set;
    // An action can have several responses, so it takes both values to name one row.
    if (!VXReadOne(set, QStringLiteral("[Action] = ? AND [Response] = ?"), {action, response}))
        return false;
    detail = set.GetObject();
    return true;
}

bool CVXDatabase::AddImmediateFollowOnsOf(const QString& action, CVXProposedActionList& list)
{
    CVXAction definition;
    if (!LoadAction(action, definition))
        return false;
    return AddImmediateFollowOns(definition, list);
}

// Follows the chain from one definition to the next, appending each action it triggers. If A
// triggers B and B triggers C, a list holding A ends as A, B, C; if C triggers A again, it ends
// there too. On false the list keeps what was appended before the definition that could not be
// loaded, so callers drop it.
bool CVXDatabase::AddImmediateFollowOns(CVXAction action, CVXProposedActionList& list)
{
    while (action.TriggerImmediateFollowOn) {
        // Taken before `action` is replaced: the owner of a follow-on is set on the action that
        // triggers it, not on the follow-on itself.
        const QString owner = action.ImmediateFollowOnOwner;
        CVXAction next;
        if (!LoadAction(action.ImmediateFollowOnAction, next))
            return false;
        action = next;
        // A chain that comes back to an action already listed stops there.
        for (const CVXProposedAction& p : list) {
            if (p.Action == action.Action)
                return true;
        }
        CVXProposedAction proposed;
        proposed.InitFromAction(action, owner);
        list.append(proposed);
    }
    return true;
}

// Builds the list a response leads to: its follow-on action, then that action's immediate chain.
// True with an empty list means that the response triggers nothing. False means that no response
// was given, the action's type takes none, or a definition could not be loaded.
bool CVXDatabase::ProposeResponseFollowOns(const QString& action, const QString& response, CVXProposedActionList& list)
{
    // Returns before the list is cleared, so without a response the caller's list stays as it was.
    if (response.isEmpty())
        return false;
    list.clear();
    CVXAction definition;
    if (!LoadAction(action, definition) || definition.Type != kActionTypeRR)
        return false;
    CVXActionDetail detail;
    if (!LoadResponse(action, response, detail))
        return false;
    if (!detail.TriggerFollowOnAction)
        return true;
    CVXAction followOn;
    if (!LoadAction(detail.FollowOnAction, followOn))
        return false;
    CVXProposedAction proposed;
    proposed.InitFromAction(followOn, detail.FollowOnOwner);
    // Listed before the chain is followed, so that a chain leading back to this action stops
    // there.
    list.append(proposed);
    return AddImmediateFollowOns(followOn, list);
}

// --- Applicant actions ---

bool CVXDatabase::LoadApplicantActions(const CVXApplicantActionFilter& filter, CVXApplicantActionArray& actions)
{
    CVXApplicantActionWithNameSet set;
    set.BuildFilter(filter);
    // Without a sort from the filter, the actions come in the order of their keys. The column
    // carries its table's name because the set also reads the applicant's name.
    if (set.m_strSort.isEmpty())
        set.m_strSort = QStringLiteral("[Applicant_Action].[ID]");
    if (!CBaseSet::OpenSet(QString(), &set, CRecordset::forwardOnly, CRecordset::readOnly))
        return false;
    // Cleared only once the set is open, so a failed read leaves the caller's previous list in
    // place.
    actions.clear();
    for (; !set.IsEOF(); set.MoveNext()) {
        CVXApplicantAction action = set.GetObject();
        action.ApplicantName = set.GetApplicantName();
        action.Normalise();
        actions.append(action);
    }
    return true;
}

bool CVXDatabase::LoadApplicantAction(long actionID, CVXApplicantAction& action)
{
    CVXApplicantActionSet set;
    if (!VXReadOne(set, QStringLiteral("[ID] = ?"), {qlonglong(actionID)}))
        return false;
    action = set.GetObject();
    action.Normalise();
    return true;
}

// Adds one action and brings the applicant into line with it, in this order: the vacancy is locked
// and checked, the applicant's state is changed, and the new row is inserted last. Must run in the
// caller's transaction, since a refusal at any step has to undo the steps before it.
void CVXDatabase::CreateActionIn(CTransaction& transaction, const CVXProposedAction& proposed, long applicantID,
                                 const QString& vacancyRef, const QString& creationDate, const QString& user,
                                 const QString& rejectionReason)
{
    CDatabase& db = transaction.Db();
    const QString today = TodayText();

    // The window checked the vacancy's status as it read it; another user may have closed it
    // since, and an action on a closed vacancy could never be answered.
    LockVacancyFor(db, vacancyRef, AddAction);

    // The applicant's state follows the action's type.
    CVXApplicantSet applicant;
    VXOpenForChange(applicant, db, QStringLiteral("[ApplicantID] = ?"), {qlonglong(applicantID)});
    if (applicant.IsEOF())
        VXRefuse(QStringLiteral("The applicant %1 no longer exists.").arg(applicantID));
    CVXApplicant& a = applicant.m_applicant;
    const QString& type = proposed.Type;
    if (type == kActionTypeRA) {
        applicant.Edit();
        // Rejected and Accepted are set together in both branches, so that an applicant is never
        // both.
        a.Rejected = true;
        a.RejectionReason = rejectionReason;
        a.Accepted = false;
        applicant.Update();
        applicant.Close();
        // Done before the new action is inserted: otherwise the rejection's own action would be
        // closed and its own letter dropped with the rest. Actions made earlier in the same
        // transaction are caught, so a rejection later in a list closes the open ones listed
        // before it.
        CloseActionsOfRejectedIn(transaction, applicantID);
        // Needed besides the closing above, because an action that needs no response is closed
        // from the start and may still have a letter waiting.
        DropPendingLettersIn(transaction, applicantID);
    } else if (type == kActionTypeAA || (type == kActionTypeRR && (a.Rejected || a.Accepted))) {
        // An acceptance always rewrites the state. An action of the type that takes a response
        // does so only for an applicant already rejected or accepted, who thereby becomes
        // undecided again; in other cases his row is not written.
        applicant.Edit();
        a.Rejected = false;
        a.RejectionReason.clear();
        a.Accepted = type == kActionTypeAA;
        applicant.Update();
        applicant.Close();
    } else {
        applicant.Close();
    }

    CVXApplicantAction action;
    action.Action = proposed.Action;
    action.ResponseReqd = proposed.ResponseReqd;
    action.ActionDate = proposed.ActionDate;
    action.ActionOwner = proposed.Owner;
    action.DocTemplate = proposed.DocTemplate;
    action.CreationNarrative = proposed.CreationNarrative;
    // Both flags come from one setting, so a new letter starts as attached and still to be
    // produced, as state 0 of VXApplyLetterState has it.
    action.TemplateAttached = proposed.ProduceDocument;
    action.NeedToGenerate = proposed.ProduceDocument;
    action.ApplicantID = applicantID;
    action.VacancyRef = vacancyRef;
    action.CreationDate = creationDate.isEmpty() ? today : creationDate;
    action.CreatedBy = user;
    // An action that expects no response is complete when made: it is stored closed, and so never
    // counts as open when the vacancy is to be closed. It is closed with today's date even when
    // creationDate is another day.
    if (proposed.ResponseReqd) {
        action.Closed = false;
    } else {
        action.Closed = true;
        action.ClosedDate = today;
        action.ClosedBy = user;
    }

    // The key is the highest plus one, read inside this transaction. Another user's insert
    // can still take it first: only then is the key read again. On PostgreSQL a failed
    // statement spoils the transaction, so each attempt runs under a savepoint.
    const bool savepoints = db.Dialect().Backend() == SqlBackend::PostgreSQL;
    for (int attempt = 0;; ++attempt) {
        action.ID = IdKey::ApplicantAction().Next(db);
        if (savepoints)
            db.ExecuteSQL(QStringLiteral("SAVEPOINT ") + kActionKeySavepoint);
        try {
            CVXApplicantActionSet set(&db);
            set.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
            set.AddNew();
            set.SetFromObject(action);
            set.Update();
            set.Close();
        } catch (const CDBException& e) {
            // Any error but a taken key is passed on at once. `attempt` starts at 0, so the
            // thousandth taken key in a row gives up and fails the whole write.
            if (!e.IsDuplicateKey() || attempt >= 999)
                throw;
            // Undoes only the failed insert; the applicant's new state and the locks taken before
            // the savepoint remain for the next attempt.
            if (savepoints)
                db.ExecuteSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kActionKeySavepoint);
            continue;
        }
        if (savepoints)
            db.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + kActionKeySavepoint);
        return;
    }
}

// Adds this one action without its follow-ons; CreateActionWithFollowOns is the call that gathers
// them.
CResult CVXDatabase::CreateAction(const CVXProposedAction& proposed, long applicantID, const QString& vacancyRef,
                                  const QString& creationDate, const QString& user, const QString& rejectionReason)
{
    return VXInTransaction("Creating an applicant action", [&](CTransaction& transaction) {
        CreateActionIn(transaction, proposed, applicantID, vacancyRef, creationDate, user, rejectionReason);
    });
}

CResult CVXDatabase::CreateActions(const CVXProposedActionList& list, long applicantID, const QString& vacancyRef,
                                   const QString& creationDate, const QString& user, const QString& rejectionReason)
{
    // All the actions or none: if the third of three is refused, the first two and their effects
    // on the applicant are undone as well.
    return VXInTransaction("Creating applicant actions", [&](CTransaction& transaction) {
        for (const CVXProposedAction& proposed : list)
            CreateActionIn(transaction, proposed, applicantID, vacancyRef, creationDate, user, rejectionReason);
    });
}

CResult CVXDatabase::CreateActionWithFollowOns(const CVXProposedAction& proposed, long applicantID, const QString& vacancyRef,
                                               const QString& creationDate, const QString& user, const QString& rejectionReason)
{
    // The action itself opens the list, so it is created before its follow-ons and a chain that
    // leads back to it ends.
    CVXProposedActionList list{proposed};
    if (!AddImmediateFollowOnsOf(proposed.Action, list))
        return CResult::Failure(QStringLiteral("A follow-on action of %1 is no longer defined.").arg(proposed.Action));
    return CreateActions(list, applicantID, vacancyRef, creationDate, user, rejectionReason);
}

// Gives one response to several actions and makes the same follow-ons for each of them, in one
// transaction. It goes in three passes: lock the vacancies, lock and read the actions, then write.
// One action gone or already answered refuses the whole answer.
CResult CVXDatabase::RespondToActions(const QList<long>& actionIDs, const CVXProposedActionList& followOns,
                                      const QString& response, const QString& closeNarrative, const QString& rejectionReason)
{
    if (response.isEmpty())
        return CResult::Failure(QStringLiteral("A response must be given."));
    const QString today = TodayText();
    const QString user = Session().UserInitials();
    return VXInTransaction("Answering applicant actions", [&](CTransaction& transaction) {
        CDatabase& db = transaction.Db();
        // SQLite behind ODBC begins without the write lock: a write that changes no row takes
        // it before anything is read, as PostgreSQL's row locks below are taken before reads.
        if (db.Dialect().Backend() != SqlBackend::PostgreSQL)
            db.ExecuteSQL(QStringLiteral("UPDATE [Applicant_Action] SET [Closed] = [Closed] WHERE 1 = 0"));
        // The vacancies first, each once and in one order, then the actions: two users
        // answering at once take their locks in the same order and never wait on each other
        // in a circle.
        QStringList vacancies;
        for (long id : actionIDs) {
            const QString ref =
                db.ScalarQuery(QStringLiteral("SELECT [VacancyRef] FROM [Applicant_Action] WHERE [ID] = ?"), {qlonglong(id)})
                    .toString();
            // An action without a vacancy, or one already gone, adds nothing here; a missing one
            // is refused in the pass over the actions below.
            if (!ref.isEmpty() && !vacancies.contains(ref))
                vacancies << ref;
        }
        vacancies.sort();
        for (const QString& ref : vacancies)
            LockVacancyFor(db, ref, RespondToAction);
        // Every action is locked and read before anything is written, quietly, inside the
        // write: another user's answer either is committed and read here, or waits for this
        // one. The list showed each open; another user or window may have answered it since,
        // or closed it with the applicant's rejection, and then nothing is answered.
        std::vector<CVXApplicantAction> actions;
        for (long id : actionIDs) {
            LockActionFor(db, id, ActionRespond);
            CVXApplicantActionSet read;
            VXOpenForChange(read, db, QStringLiteral("[ID] = ?"), {qlonglong(id)});
            if (read.IsEOF())
                VXRefuse(QStringLiteral("The action %1 no longer exists.").arg(id));
            // Kept in memory because the writes below change these rows, while the follow-ons need
            // the applicant and vacancy read here.
            actions.push_back(read.GetObject());
        }
        // With actions 7 and 8 of one applicant and a rejection as follow-on, answering 7 closes 8
        // as rejected. When its turn comes, 8 is closed again with the response the user gave.
        // Locking it as open once more would refuse it, hence the `true` passed below.
        for (const CVXApplicantAction& action : actions) {
            // Answered before its follow-ons are made: a rejection among them closes the
            // applicant's other open actions, not this one, which keeps the response given.
            // Another of them closed so by this same answer is still answered as the user asked.
            CloseActionIn(transaction, action.ID, response, today, user, closeNarrative, true);
            for (const CVXProposedAction& proposed : followOns)
                CreateActionIn(transaction, proposed, action.ApplicantID, action.VacancyRef, today, user, rejectionReason);
        }
    });
}

const CStatusDeclaration& CVXDatabase::ActionStatusDeclaration()
{
    // The table has no status column, so the status is worked out from [Closed]. The two words in
    // the CASE are compared with kActionOpen and kActionClosed and must stay equal to them.
    // ActionKeepStatus accepts both, as a letter can be removed from a closed action too.
    static const CStatusDeclaration kind{
        QStringLiteral("[Applicant_Action]"),
        {QStringLiteral("[ID]")},
        QStringLiteral("CASE WHEN [Closed] = TRUE THEN 'Closed' ELSE 'Open' END"),
        {kActionOpen, kActionClosed},
        {
            {ActionRespond, QStringLiteral("respond"), {kActionOpen}, kActionClosed},
            {ActionClose, QStringLiteral("close"), {kActionOpen}, kActionClosed},
            {ActionKeepStatus, QStringLiteral("save"), {kActionOpen, kActionClosed}, {}},
            {ActionCloseRejected, QStringLiteral("close as rejected"), {kActionOpen}, kActionClosed},
        }};
    return kind;
}

// The quiet form of LockActionFor: an action that is gone or in the wrong status gives false
// instead of an exception, so that a caller working through several can pass over it.
bool CVXDatabase::LockActionIfAllowed(CDatabase& db, long actionID, int command)
{
    const CStatusDeclaration& kind = ActionStatusDeclaration();
    const std::optional<QString> stored = LockStatusRow(db, kind, {qlonglong(actionID)});
    return stored && kind.Allows(command, *stored);
}

// Returns only when the row is locked and the command allowed; otherwise it throws, and the
// transaction ends with it.
void CVXDatabase::LockActionFor(CDatabase& db, long actionID, int command)
{
    const CStatusDeclaration& kind = ActionStatusDeclaration();
    const std::optional<QString> stored = LockStatusRow(db, kind, {qlonglong(actionID)});
    if (!stored)
        VXRefuse(QStringLiteral("The action %1 no longer exists.").arg(actionID));
    if (kind.Allows(command, *stored))
        return;
    // Read only for the refusal, to tell the user which action it was and what response it was
    // given meanwhile.
    CVXApplicantActionSet read;
    VXOpenForChange(read, db, QStringLiteral("[ID] = ?"), {qlonglong(actionID)});
    const CVXApplicantAction action = read.IsEOF() ? CVXApplicantAction() : read.GetObject();
    VXRefuse(kActionClosedMeanwhileMessage.arg(action.Action, action.Response));
}

// Writes the response and the closing details into one action. `lockedOpen` says that the caller
// already holds the row's lock and found it open earlier in this transaction; pass true only then,
// since it skips the check that keeps another user's answer from being overwritten.
void CVXDatabase::CloseActionIn(CTransaction& transaction, long actionID, const QString& response, const QString& closedDate,
                                const QString& user, const QString& closeNarrative, bool lockedOpen)
{
    if (response.isEmpty())
        VXRefuse(QStringLiteral("A response must be given."));
    // An action answered meanwhile keeps its answer.
    if (!lockedOpen)
        LockActionFor(transaction.Db(), actionID, ActionClose);
    CVXApplicantActionSet set;
    VXOpenForChange(set, transaction.Db(), QStringLiteral("[ID] = ?"), {qlonglong(actionID)});
    if (set.IsEOF())
        VXRefuse(QStringLiteral("The action %1 no longer exists.").arg(actionID));
    set.Edit();
    set.m_action.Response = response;
    set.m_action.Closed = true;
    set.m_action.ClosedDate = closedDate;
    set.m_action.ClosedBy = user;
    set.m_action.CloseNarrative = closeNarrative;
    set.Update();
    set.Close();
}

CResult CVXDatabase::CloseAction(long actionID, const QString& response, const QString& closedDate, const QString& user,
                                 const QString& closeNarrative)
{
    return VXInTransaction("Closing an applicant action", [&](CTransaction& transaction) {
        CloseActionIn(transaction, actionID, response, closedDate, user, closeNarrative);
    });
}

// Closes the applicant's open actions, on whichever vacancy, with a fixed response that tells them
// from those a user answered. Called by CreateActionIn when it records a rejection.
void CVXDatabase::CloseActionsOfRejectedIn(CTransaction& transaction, long applicantID)
{
    CDatabase& db = transaction.Db();
    // The keys are collected first and the set goes out of scope before anything is written, so
    // that the loop below does not change rows the set is still stepping through.
    QList<long> open;
    {
        CVXApplicantActionSet set;
        VXOpenForChange(set, db, QStringLiteral("[ApplicantID] = ? AND [Closed] = FALSE"), {qlonglong(applicantID)});
        for (; !set.IsEOF(); set.MoveNext())
            open << set.m_action.ID;
    }
    const QString today = TodayText();
    const QString user = Session().UserInitials();
    for (const long id : std::as_const(open)) {
        // An action another user answered since it was read keeps that answer.
        if (!LockActionIfAllowed(db, id, ActionCloseRejected))
            continue;
        CVXApplicantActionSet set;
        VXOpenForChange(set, db, QStringLiteral("[ID] = ?"), {qlonglong(id)});
        if (set.IsEOF())
            continue;
        set.Edit();
        set.m_action.Response = QStringLiteral("<<Applicant rejected>>");
        set.m_action.Closed = true;
        set.m_action.ClosedDate = today;
        set.m_action.ClosedBy = user;
        set.m_action.CloseNarrative.clear();
        set.Update();
        set.Close();
    }
}

namespace {

// The columns of a letter's state; any other state leaves the action as it is.
void VXApplyLetterState(CVXApplicantAction& action, int state)
{
    // State 0 is a letter attached and still to be produced, 1 a letter produced today, and 2 no
    // letter at all. State 2 also clears the template, which a later change to state 0 does not
    // bring back.
    switch (state) {
    case 0:
        action.TemplateAttached = true;
        action.NeedToGenerate = true;
        action.DateProduced.clear();
        break;
    case 1:
        action.NeedToGenerate = false;
        action.DateProduced = CVXDatabase::TodayText();
        break;
    case 2:
        action.TemplateAttached = false;
        action.DocTemplate.clear();
        action.NeedToGenerate = false;
        action.DateProduced.clear();
        break;
    default:
        break;
    }
}

} // namespace

// Changes the letter of one action, open or closed, and whether or not it has a letter now; only a
// missing action is refused.
CResult CVXDatabase::SetLetterState(long actionID, int state)
{
    return VXInTransaction("Changing a letter's state", [&](CTransaction& transaction) {
        CVXApplicantActionSet set;
        VXOpenForChange(set, transaction.Db(), QStringLiteral("[ID] = ?"), {qlonglong(actionID)});
        if (set.IsEOF())
            VXRefuse(QStringLiteral("The action %1 no longer exists.").arg(actionID));
        set.Edit();
        VXApplyLetterState(set.m_action, state);
        set.Update();
        set.Close();
    });
}

CResult CVXDatabase::RemoveLetters(const QList<long>& actionIDs)
{
    // Locked in one order, so that two users removing letters at once never wait on each other
    // in a circle.
    QList<long> ids = actionIDs;
    std::sort(ids.begin(), ids.end());
    return VXInTransaction("Removing letters", [&](CTransaction& transaction) {
        CDatabase& db = transaction.Db();
        for (long id : ids) {
            // The list showed the letter; another user or window may have removed it, or the
            // action with its applicant, since.
            LockActionFor(db, id, ActionKeepStatus);
            CVXApplicantActionSet set;
            VXOpenForChange(set, db, QStringLiteral("[ID] = ?"), {qlonglong(id)});
            if (set.IsEOF())
                VXRefuse(QStringLiteral("The action %1 no longer exists.").arg(id));
            // One letter already removed refuses the whole request, so the letters handled before
            // it in this loop are kept as well.
            if (!set.m_action.TemplateAttached)
                VXRefuse(kLetterRemovedMeanwhileMessage.arg(set.m_action.Action).arg(set.m_action.ApplicantID));
            set.Edit();
            VXApplyLetterState(set.m_action, 2);
            set.Update();
            set.Close();
        }
    });
}

CResult CVXDatabase::SetLettersState(const QList<long>& actionIDs, int state)
{
    return VXInTransaction("Changing letters' state", [&](CTransaction& transaction) {
        for (long actionID : actionIDs) {
            CVXApplicantActionSet set;
            // Unlike RemoveLetters, this passes over actions that are gone or have no letter
            // attached and changes the others. It therefore cannot give a letter to an action that
            // has none.
            VXOpenForChange(set, transaction.Db(), QStringLiteral("[ID] = ? AND [TemplateAttached] = TRUE"),
                            {qlonglong(actionID)});
            if (!set.IsEOF()) {
                set.Edit();
                VXApplyLetterState(set.m_action, state);
                set.Update();
            }
            set.Close();
        }
    });
}

// Takes away the applicant's letters not yet produced. Those already produced have NeedToGenerate
// false, do not match the filter and keep their template and date.
void CVXDatabase::DropPendingLettersIn(CTransaction& transaction, long applicantID)
{
    CVXApplicantActionSet set;
    VXOpenForChange(set, transaction.Db(),
                    QStringLiteral("[ApplicantID] = ? AND [TemplateAttached] = TRUE AND [NeedToGenerate] = TRUE"),
                    {qlonglong(applicantID)});
    for (; !set.IsEOF(); set.MoveNext()) {
        set.Edit();
        VXApplyLetterState(set.m_action, 2);
        set.Update();
    }
    set.Close();
}

// Only the two narratives are taken from `action`; its other values may be out of date and are not
// written. The status is not checked, so the narratives of a closed action can still be changed.
CResult CVXDatabase::UpdateActionNarratives(const CVXApplicantAction& action)
{
    return VXInTransaction("Changing an action's narratives", [&](CTransaction& transaction) {
        CVXApplicantActionSet set;
        VXOpenForChange(set, transaction.Db(), QStringLiteral("[ID] = ?"), {qlonglong(action.ID)});
        if (set.IsEOF())
            VXRefuse(QStringLiteral("The action %1 no longer exists.").arg(action.ID));
        set.Edit();
        set.m_action.CreationNarrative = action.CreationNarrative;
        set.m_action.CloseNarrative = action.CloseNarrative;
        set.Update();
        set.Close();
    });
}

// --- Working days ---

void CVXDatabase::SkipWeekend(QDate& date)
{
    if (date.dayOfWeek() == Qt::Saturday)
        date = date.addDays(2);
    else if (date.dayOfWeek() == Qt::Sunday)
        date = date.addDays(1);
}

// The start is moved off a weekend before counting: Saturday and no days gives Monday, Saturday
// and one day gives Tuesday. A negative count runs no step, so it returns the start after that
// move.
QDate CVXDatabase::AddWorkingDays(QDate date, long days)
{
    // Day by day, so that every step that lands on a weekend moves to the Monday:
    // Thursday and four working days is the Wednesday after.
    SkipWeekend(date);
    for (long i = 0; i < days; ++i) {
        date = date.addDays(1);
        SkipWeekend(date);
    }
    return date;
}
