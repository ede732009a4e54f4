#pragma once

#include "Database.h"
#include "Result.h"

// One transaction on a connection: begun when made, rolled back when it goes out of scope
// unless Commit succeeded. Transactions nest as the connection counts them: an inner one's
// commit writes nothing yet, and an inner rollback makes the outermost commit fail, so a
// failure anywhere inside undoes the whole. A function that must run inside an open
// transaction takes the transaction as a parameter.
class CTransaction {
public:
    explicit CTransaction(CDatabase& db);
    ~CTransaction();
    CTransaction(const CTransaction&) = delete;
    CTransaction& operator=(const CTransaction&) = delete;

    // Whether the transaction began; when not, Started() holds the driver's text.
    bool IsActive() const { return m_active; }
    const CResult& Started() const { return m_started; }

    // Commits (at the outermost level, writes). A failure has rolled the transaction back
    // and carries the driver's text.
    CResult Commit();
    // Undoes the transaction now instead of at the end of the scope.
    void Rollback();

    CDatabase& Db() const { return m_db; }

private:
    CDatabase& m_db;
    CResult m_started;
    bool m_active = false;
};

// A part of an open transaction that can be undone on its own: Rollback() (or leaving scope
// unreleased) undoes what was written since it began, an inner transaction's rollback
// included, and the rest of the enclosing transaction can still commit. Used where one run
// applies many items in one transaction and an item that fails must leave the others.
class CSavepoint {
public:
    // Needs an open transaction on `db`; Started() says why it could not begin.
    explicit CSavepoint(CDatabase& db);
    ~CSavepoint();
    CSavepoint(const CSavepoint&) = delete;
    CSavepoint& operator=(const CSavepoint&) = delete;

    const CResult& Started() const { return m_started; }
    // Keeps what was written since it began, as part of the enclosing transaction.
    CResult Release();
    // Undoes what was written since it began; false when the database refused (the enclosing
    // transaction is then doomed).
    bool Rollback();

private:
    CDatabase& m_db;
    CResult m_started;
    bool m_active = false;
    int m_depth = 0;
    bool m_rollbackOnly = false;
};
