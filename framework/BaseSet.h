#pragma once

#include "framework/CodeHolds.h"
#include "framework/RecordFieldExchange.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <functional>
#include <utility>

// The record set every table is reached through: one shared open that supplies the
// connection and shows failures, an update that reports a duplicate key, a delete that
// reports the driver's error, and transactions on the set's own connection.
// Whether a record window writes a new row or changes the current one.
enum class ERecordMode { Add, Update };

class CBaseSet : public CRecordset {
public:
    explicit CBaseSet(CDatabase* connection = nullptr);

    // Opens `set` (on the first shared connection when it has none) with the SQL, or its
    // default SQL when the text is empty. A failure shows the driver's text: false.
    static bool OpenSet(const QString& sql, CRecordset* set, unsigned openType, unsigned options);

    // Writes the pending add or edit, and holds every code of a declared list it names until the
    // transaction ends (HoldNamedCodes), after the row: a code deleted meanwhile refuses the
    // write (CDBException, kind RowChanged, the program's sentence) and nothing is written.
    bool Update() override;
    // What the next Update's row names that its columns cannot say (a course picked from the
    // list, a code carried as stored): see CodeNaming. Forgotten once that Update has run.
    void NameCodes(CodeNaming naming) { m_naming = std::move(naming); }
    // Writes the pending add or edit. A duplicate key shows "Record already exists", any
    // other failure the driver's text; the caller's transaction then rolls back as it ends.
    bool SafeUpdate();
    // Deletes the current row; a failure shows the driver's text. The caller's transaction
    // is left to the caller.
    virtual bool SafeDelete();

    bool BeginTrans();
    bool CommitTrans();
    bool Rollback();

    // Add starts a new row, Update edits the current one.
    void AddNewOrEdit(ERecordMode mode);

private:
    CodeNaming m_naming;
};

// While one lives on this thread, the record sets' writes on `db` (CBaseSet::Update) leave the
// codes their rows name to be held by its Hold, after every row, instead of each after its own
// row: a writer of an owner and several of his rows in one transaction takes the shared lists
// last, as the lock order has them. Made inside the writer's transaction.
class CCodesHeldAfterRows {
public:
    explicit CCodesHeldAfterRows(CDatabase& db);
    ~CCodesHeldAfterRows();
    CCodesHeldAfterRows(const CCodesHeldAfterRows&) = delete;
    CCodesHeldAfterRows& operator=(const CCodesHeldAfterRows&) = delete;
    // Holds the codes every write told since it was made (HoldNamedCodes), and leaves the
    // writes after it to hold their own; the refusal for the first code no longer there,
    // empty when every one is. Throws CDBException.
    QString Hold();

    // The one open on `db` on this thread, null when none; a write tells it what it named.
    static CCodesHeldAfterRows* Open(const CDatabase& db);
    void Told(const QString& table, std::vector<std::pair<QString, QVariant>> written, CodeNaming naming);
    // Another shared list's row a write names (a profile's holiday year): `hold` holds it, and
    // gives the refusal when it is no longer there, as Hold gives it.
    void Told(std::function<QString()> hold);

private:
    CDatabase& m_db;
    CCodesHeldAfterRows* m_outer;
    bool m_open = true;
    std::vector<std::function<QString()>> m_told;
};

// Opens `set` as a read-only snapshot of the SQL with `params` bound to its ?s, as OpenSet
// does (false after showing the driver's text).
bool OpenRead(CRecordset* set, const QString& sql, QVariantList params);

// The texts that the shared writes show.
inline const QString kRecordExistsMessage = QStringLiteral("Record already exists");
