#include "EmployeeStore.h"

#include "employee/EmpOleSet.h"
#include "employee/EmpPageData.h"
#include "employee/EmpSet.h"
#include "employee/EmployeeMessages.h"
#include "employee/NotesSet.h"
#include "employee/QualificationSet.h"
#include "framework/AppDatabase.h"
#include "framework/CodeHolds.h"
#include "framework/EmployeeRows.h"
#include "framework/IdKeys.h"
#include "framework/JobSet.h"
#include "framework/RecordGuard.h"
#include "pay/PayrollImportRun.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementReader.h"
#include "platform/ui/StringTable.h"
#include "recruitment/VXSets.h"
#include "session/Session.h"

#include <QHash>
#include <QSqlError>

namespace {

const bool g_storeStrings = (RegisterStrings({
                                 {IDS_DELEGATE_PLACE_OPEN, kDelegatePlaceOpenMessage},
                                 {IDS_EMPLOYEE_REPORTED_TO, kReportedToMessage},
                             }),
                             true);

CDatabase* ConnectionOf(CRecordset& set)
{
    if (!set.m_pDatabase)
        set.m_pDatabase = CAppDatabase::Get(false);
    return set.m_pDatabase;
}

// Opens a set without showing anything: the caller reports the failure.
bool OpenQuietly(CRecordset& set, const QString& sql, QVariantList params, QString* error)
{
    ConnectionOf(set);
    if (set.IsOpen())
        set.Close();
    set.m_params = std::move(params);
    try {
        set.Open(CRecordset::dynaset, sql, CRecordset::none);
    } catch (const CDBException& e) {
        if (error)
            *error = e.m_strError;
        return false;
    }
    return true;
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Records the new employee in the applicant's row; throws when there is no such applicant.
void LinkApplicant(CTransaction& transaction, long applicantId, long empId)
{
    CVXApplicantEmpIDset set(&transaction.Db());
    set.OpenForApplicant(applicantId, empId);
}

// Clears the link of the first applicant that became this employee.
void UnlinkApplicant(CTransaction& transaction, long empId)
{
    CVXApplicantEmpIDset set(&transaction.Db());
    set.OpenForEmployee(empId);
}

// Brings a set back to what is stored after a rolled-back write, so that its remembered
// row matches the database again; a set that cannot be read again is closed.
void Reread(CRecordset& set)
{
    if (!set.IsOpen())
        return;
    set.CancelUpdate();
    try {
        set.Requery();
    } catch (const CDBException&) {
        set.Close();
    }
}

// ---- the cascade ----

struct CascadeEntry {
    EmployeeCascadeTable table;
    EmployeeRowsDeleter standard; // the owning area's delete where it exists already
};

const std::vector<CascadeEntry>& CascadeEntries()
{
    static const std::vector<CascadeEntry> entries = {
        {{QStringLiteral("[e-absence]"), QStringLiteral("[empid]")}, {}},
        {{QStringLiteral("[e-appraisal]"), QStringLiteral("[empid]")}, {}},
        {{QStringLiteral("[e-benefit]"), QStringLiteral("[empid]")}, {}},
        {{QStringLiteral("[e-carhistory]"), QStringLiteral("[empid]")}, {}},
        {{QStringLiteral("[e-discipline]"), QStringLiteral("[empid]")}, {}},
        {{QStringLiteral("[e-griev]"), QStringLiteral("[empid]")}, {}},
        {{QStringLiteral("[e-hols]"), QStringLiteral("[empid]")}, {}},
        {{QStringLiteral("[e-holyear]"), QStringLiteral("[empid]")}, {}},
        {{QStringLiteral("[e-jobs]"), QStringLiteral("[empid]")}, &CJobSet::DeleteForEmployee},
        {{QStringLiteral("[e-notes]"), QStringLiteral("[empid]")}, &CNotesSet::DeleteForEmployee},
        {{QStringLiteral("[e-training]"), QStringLiteral("[empid]")}, {}},
        {{QStringLiteral("[e-qualifications]"), QStringLiteral("[empid]")}, &CQualificationSet::DeleteForEmployee},
        {{QStringLiteral("[EmployeeDocuments]"), QStringLiteral("[empid]")}, &CEmpOleSet::DeleteForEmployee},
        {{QStringLiteral("[e-payhist]"), QStringLiteral("[empid]")}, {}},
        {{QStringLiteral("[DelegatePlace]"), QStringLiteral("[EmployeeID]")}, {}},
        {{QStringLiteral("[DelegatePlace_Cost]"), QStringLiteral("[EmployeeID]")}, {}},
        {{QStringLiteral("[DelegatePlace_DelegateAction]"), QStringLiteral("[EmployeeID]")}, {}},
        {{QStringLiteral("[Employee_TNAProfile]"), QStringLiteral("[EmployeeID]")}, {}},
        {{QStringLiteral("[Employee_TrainingNeed]"), QStringLiteral("[EmployeeID]")}, {}},
    };
    return entries;
}

QHash<QString, EmployeeRowsDeleter>& Replacements()
{
    static QHash<QString, EmployeeRowsDeleter> replacements;
    return replacements;
}

QString Key(const QString& table)
{
    QString t = table.toLower();
    if (!t.startsWith(u'['))
        t = u'[' + t + u']';
    return t;
}

EmployeeRowsDeleter DeleterFor(const CascadeEntry& entry)
{
    const auto replaced = Replacements().constFind(Key(entry.table.table));
    if (replaced != Replacements().constEnd())
        return *replaced;
    if (entry.standard)
        return entry.standard;
    // The table's own area has no delete yet: the plain one, with the names from the list above.
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %1.%2 = ?").arg(entry.table.table, entry.table.employeeColumn);
    return [sql](CTransaction& transaction, long empId) { return DeleteEmployeeRows(transaction, sql, empId); };
}

// A failure inside the cascade: which table, and the driver's text.
struct CascadeFailure {
    QString table;
    QString error;
    bool locked = false; // refused for another connection's lock
};

} // namespace

QString EmployeeSaveResult::Message() const
{
    return duplicateKey ? kRecordAlreadyExistsMessage : error;
}

bool LoadEmployee(long empId, CEmpSet& emp, CEmpSet2& emp2, EmployeeNeighbours* neighbours, QString* error)
{
    CDatabase* db = ConnectionOf(emp);
    if (neighbours) {
        // Both neighbours from the key's index in one statement, rather than reading every
        // row above and below the employee to see whether there is one.
        try {
            // Through the connection's kept statement, as the two sets below read.
            CStatementReader q(*db,
                               QStringLiteral("SELECT (SELECT MAX([empid]) FROM [Employee] WHERE [empid] < ?) AS [PreviousId], "
                                              "(SELECT MIN([empid]) FROM [Employee] WHERE [empid] > ?) AS [NextId]"),
                               {qlonglong(empId), qlonglong(empId)}, ResultSize::Small);
            *neighbours = EmployeeNeighbours();
            if (q->Next()) {
                if (!q->IsNull(0))
                    neighbours->previousId = static_cast<long>(q->Int64(0));
                if (!q->IsNull(1))
                    neighbours->nextId = static_cast<long>(q->Int64(1));
            }
        } catch (const CDBException& e) {
            SetError(error, e.m_strError);
            return false;
        }
    }
    if (!emp2.m_pDatabase)
        emp2.m_pDatabase = db;
    // Each reads one row by the key.
    emp.m_resultSize = ResultSize::Small;
    emp2.m_resultSize = ResultSize::Small;
    return OpenQuietly(emp, QStringLiteral("[Employee] WHERE [Employee].[empid] = ?"), {qlonglong(empId)}, error)
        && OpenQuietly(emp2, QStringLiteral("[Employee2] WHERE [Employee2].[empid] = ?"), {qlonglong(empId)}, error);
}

std::optional<long> FindEmployeeId(const QString& direction, long currentId, QString* error)
{
    QString sql;
    QVariantList values;
    if (direction == QLatin1StringView(">")) {
        sql = QStringLiteral("SELECT MIN([empid]) AS [Total] FROM [Employee] WHERE [empid] > ?");
        values = {qlonglong(currentId)};
    } else if (direction == QLatin1StringView("<")) {
        sql = QStringLiteral("SELECT MAX([empid]) AS [Total] FROM [Employee] WHERE [empid] < ?");
        values = {qlonglong(currentId)};
    } else if (direction == QLatin1StringView("<<")) {
        sql = QStringLiteral("SELECT MIN([empid]) AS [Total] FROM [Employee]");
    } else if (direction == QLatin1StringView(">>")) {
        sql = QStringLiteral("SELECT MAX([empid]) AS [Total] FROM [Employee]");
    } else {
        return std::nullopt;
    }
    try {
        const QVariant id = CAppDatabase::Get(false)->ScalarQuery(sql, values);
        if (id.isNull())
            return std::nullopt;
        return static_cast<long>(id.toLongLong());
    } catch (const CDBException& e) {
        SetError(error, e.m_strError);
        return std::nullopt;
    }
}

bool OpenEmployeeSetsForNew(CEmpSet& emp, CEmpSet2& emp2, QString* error)
{
    // No row is read: a new employee's window needs the sets only to add its two rows.
    CDatabase* db = ConnectionOf(emp);
    if (!emp2.m_pDatabase)
        emp2.m_pDatabase = db;
    return OpenQuietly(emp, QStringLiteral("[Employee] WHERE 1 = 0"), {}, error)
        && OpenQuietly(emp2, QStringLiteral("[Employee2] WHERE 1 = 0"), {}, error);
}

bool HasReportingEmployees(long empId, bool includeLeavers, QString* error)
{
    QString sql = QStringLiteral("SELECT COUNT(*) AS [Total] FROM [Employee] WHERE [Employee].[ReportsTo] = ?");
    if (!includeLeavers)
        sql += QStringLiteral(" AND [Employee].[Left] = FALSE");
    try {
        return CAppDatabase::Get(false)->ScalarQuery(sql, {qlonglong(empId)}).toLongLong() > 0;
    } catch (const CDBException& e) {
        SetError(error, e.m_strError);
        return false;
    }
}

bool HasDiaryActions(long empId, QString* error)
{
    try {
        return CAppDatabase::Get(false)
                   ->ScalarQuery(QStringLiteral("SELECT COUNT(*) AS [Total] FROM [Action_Diary_Personnel] WHERE "
                                                "[Action_Diary_Personnel].[EmpID] = ?"),
                                 {qlonglong(empId)})
                   .toLongLong()
            > 0;
    } catch (const CDBException& e) {
        SetError(error, e.m_strError);
        return false;
    }
}

namespace {

// Inside the save's transaction: the manager a save names anew, held until it commits (on a
// server a key share, which his delete waits for and his own saves do not; SQLite's writer
// holds the whole file), and refused when he is no longer stored.
void HoldManager(CDatabase& db, long managerId)
{
    const QString share = db.Dialect().Backend() == SqlBackend::PostgreSQL ? QStringLiteral(" FOR KEY SHARE") : QString();
    if (db.ScalarQuery(QStringLiteral("SELECT [empid] FROM [Employee] WHERE [empid] = ?") + share, {qlonglong(managerId)})
            .isNull())
        throw CDBException(kReportsToMissingMessage, CDBException::Kind::RowChanged);
}

} // namespace

EmployeeSaveResult WriteEmployee(CEmpSet& emp, CEmpSet2& emp2, const EmployeeSaveRequest& request)
{
    EmployeeSaveResult result;
    CDatabase* db = ConnectionOf(emp);
    if (emp2.m_pDatabase != db) {
        result.error = QStringLiteral("The employee's two record sets must share one connection.");
        return result;
    }
    CTransaction transaction(*db);
    if (!transaction.IsActive()) {
        result.error = transaction.Started().Text();
        return result;
    }
    bool writing = false; // the rows are being written: a key in use is a duplicate employee
    // The manager named anew; never the employee himself, whom the Work page refuses.
    const long manager = request.reportsTo;
    try {
        long id = emp.m_empid;
        if (request.newEmployee) {
            // A conversion holds the applicant's row first, whether the id is typed or not:
            // a second user converting the same applicant waits, and is then refused.
            if (request.applicantId != 0)
                CVXApplicantEmpIDset(db).LockApplicant(request.applicantId);
            // The database raises the key's mark over a typed id as the row is written, under the
            // key's lock: taken first, as a number the program gives takes it, so that a save
            // being given the same number meanwhile is waited for rather than waiting on this one.
            id = request.typedId;
            if (id == 0) {
                id = IdKey::Employee().Next(*db);
            } else {
                IdKey::Employee().Lock(*db);
                // Asked again under the key's lock: the employee may have been deleted since
                // the page asked.
                if (const QString refused = TypedEmployeeIdRefusal(*db, id); !refused.isEmpty())
                    throw CDBException(refused);
            }
            result.empId = id;
            emp.AddNew();
            emp2.AddNew();
            emp.m_empid = id;
            emp2.m_empid = id;
            // The level the Work page shows when the user sets none (a page the profile hides
            // writes nothing over it).
            emp.m_SecLevel = kNewEmployeeSecLevel;
            // Whatever row the set held before, a new employee has not left.
            emp.m_left = false;
            emp.m_dateleft.clear();
            emp.m_leavereas.clear();
            emp.m_reemploy = false;
            emp.m_leavenotes.clear();
        } else {
            result.empId = id;
            // The employee first, as his delete locks him first: one another user deleted
            // while this window was open is refused, not written to no row. A new manager is
            // held beside him in the order of their ids, as every writer of two employees
            // holds them.
            if (manager != 0 && manager < id)
                HoldManager(*db, manager);
            if (const QString refusal = EmployeeGuard(id).Apply(*db); !refusal.isEmpty())
                throw CDBException(refusal);
            if (manager > id)
                HoldManager(*db, manager);
            emp.Edit();
            emp2.Edit();
        }
        // A new employee is nobody else's to hold yet: his manager is held after his number.
        if (request.newEmployee && manager != 0)
            HoldManager(*db, manager);
        const long storedManager = request.newEmployee ? 0 : emp.m_ReportsTo;
        // The codes his rows name are held after all of them, the shared lists coming last.
        CCodesHeldAfterRows codesAfterRows(*db);
        writing = true;
        if (request.writePages) {
            const CResult pages = request.writePages(transaction, id);
            if (!pages)
                throw CDBException(pages.Text().isEmpty() ? QStringLiteral("The employee could not be saved.") : pages.Text(),
                                   pages.GetKind());
        }
        // A manager the pages named without saying so beforehand is held now.
        if (emp.m_ReportsTo != 0 && emp.m_ReportsTo != storedManager && emp.m_ReportsTo != manager && emp.m_ReportsTo != id)
            HoldManager(*db, emp.m_ReportsTo);
        // Each code his rows name anew (his department, location, title...) is held until the
        // save ends, after him and all his rows (codesAfterRows): a delete of one meanwhile
        // waits and finds him in it, or went first and the save is refused. A code he carries
        // as it is stored in the applicant or vacancy he is made from is written as stored.
        emp.NameCodes({.asStored = request.carried});
        emp.Update();
        emp2.Update();
        if (const QString refusal = codesAfterRows.Hold(); !refusal.isEmpty())
            throw CDBException(refusal, CDBException::Kind::RowChanged);
        if (request.applicantId != 0)
            LinkApplicant(transaction, request.applicantId, id);
        writing = false;
        if (request.writeUserFields) {
            const CResult written = request.writeUserFields(transaction, id);
            if (!written)
                throw CDBException(written.Text().isEmpty() ? QStringLiteral("The user-defined fields could not be saved.")
                                                            : written.Text());
        }
        transaction.Commit().ThrowIfFailed();
    } catch (const CDBException& e) {
        transaction.Rollback();
        Reread(emp);
        Reread(emp2);
        result.error = e.m_strError;
        result.duplicateKey = writing && e.IsDuplicateKey();
        return result;
    }
    result.status = EmployeeSaveResult::Status::Saved;
    return result;
}

const std::vector<EmployeeCascadeTable>& EmployeeCascadeTables()
{
    static const std::vector<EmployeeCascadeTable> tables = [] {
        std::vector<EmployeeCascadeTable> out;
        for (const CascadeEntry& entry : CascadeEntries())
            out.push_back(entry.table);
        return out;
    }();
    return tables;
}

EmployeeRowsDeleter SetEmployeeRowsDeleter(const QString& table, EmployeeRowsDeleter deleter)
{
    EmployeeRowsDeleter previous = Replacements().take(Key(table));
    if (deleter)
        Replacements().insert(Key(table), std::move(deleter));
    return previous;
}

EmployeeDeleteResult DeleteEmployeeRecord(long empId, const EmployeeDeleteRequest& request)
{
    EmployeeDeleteResult result;
    // Every delete below runs on the first shared connection, so this one transaction holds them all.
    CDatabase* db = CAppDatabase::Get(false);
    CTransaction transaction(*db);
    if (!transaction.IsActive()) {
        result.error = transaction.Started().Text();
        return result;
    }
    try {
        // The employee first, then his rows, as every save of one of them locks him first: a save
        // either commits before this delete or waits for it and then finds him gone (a holiday
        // save and this delete no longer each hold what the other waits for).
        if (const QString refusal = EmployeeGuard(empId).Apply(*db); !refusal.isEmpty()) {
            result.error = refusal;
            return result;
        }
        const QString diary = QStringLiteral("[Action_Diary_Personnel]");
        const QVariant actions = db->ScalarQuery(
            QStringLiteral("SELECT COUNT(*) AS [Total] FROM [Action_Diary_Personnel] WHERE [Action_Diary_Personnel].[EmpID] = ?"),
            {qlonglong(empId)});
        if (actions.toLongLong() > 0) {
            if (!request.deleteDiaryActions) {
                result.status = EmployeeDeleteResult::Status::DiaryActionsPending;
                return result;
            }
            const CResult deleted = DeleteEmployeeRows(
                transaction, QStringLiteral("DELETE FROM [Action_Diary_Personnel] WHERE [Action_Diary_Personnel].[EmpID] = ?"),
                empId);
            if (!deleted)
                throw CascadeFailure{diary, deleted.Text(), deleted.IsLocked()};
        }

        for (const CascadeEntry& entry : CascadeEntries()) {
            if (entry.table.table == QLatin1StringView("[EmployeeDocuments]") && request.closeOpenDocument)
                request.closeOpenDocument();
            const CResult deleted = DeleterFor(entry)(transaction, empId);
            if (!deleted)
                throw CascadeFailure{entry.table.table,
                                     deleted.Text().isEmpty() ? QStringLiteral("The rows could not be deleted.") : deleted.Text(),
                                     deleted.IsLocked()};
        }

        // The employee's own rows, second row first, each exactly the row read for the id.
        CEmpSet2 emp2(db);
        CEmpSet emp(db);
        QString error;
        if (!OpenQuietly(emp2, QStringLiteral("[Employee2] WHERE [Employee2].[empid] = ?"), {qlonglong(empId)}, &error))
            throw CascadeFailure{QStringLiteral("[Employee2]"), error};
        try {
            emp2.Delete();
        } catch (const CDBException& e) {
            throw CascadeFailure{QStringLiteral("[Employee2]"), e.m_strError, e.IsLocked()};
        }
        if (!OpenQuietly(emp, QStringLiteral("[Employee] WHERE [Employee].[empid] = ?"), {qlonglong(empId)}, &error))
            throw CascadeFailure{QStringLiteral("[Employee]"), error};
        try {
            emp.Delete();
        } catch (const CDBException& e) {
            throw CascadeFailure{QStringLiteral("[Employee]"), e.m_strError, e.IsLocked()};
        }
        try {
            UnlinkApplicant(transaction, empId);
        } catch (const CDBException& e) {
            throw CascadeFailure{QStringLiteral("[Applicant]"), e.m_strError, e.IsLocked()};
        }
        if (const CResult committed = transaction.Commit(); !committed)
            throw CascadeFailure{QString(), committed.Text(), committed.IsLocked()};
    } catch (const CascadeFailure& failure) {
        result.failedTable = failure.table;
        result.error = failure.error;
        result.locked = failure.locked;
        return result;
    } catch (const CDBException& e) {
        result.error = e.m_strError;
        result.locked = e.IsLocked();
        return result;
    }
    result.status = EmployeeDeleteResult::Status::Deleted;
    return result;
}

void RegisterPayrollImportDelete()
{
    SetPayrollEmployeeDeleter([](long empId) {
        const EmployeeDeleteResult result = DeleteEmployeeRecord(empId);
        if (result.status == EmployeeDeleteResult::Status::DiaryActionsPending)
            return PayrollEmployeeDeletion{false, QStringLiteral("The employee has actions in the personnel action diary.")};
        return PayrollEmployeeDeletion{result.Deleted(), result.error, result.locked};
    });
}
