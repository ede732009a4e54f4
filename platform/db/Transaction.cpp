#include "Transaction.h"

#include "DbException.h"

CTransaction::CTransaction(CDatabase& db) : m_db(db)
{
    if (m_db.BeginTrans())
        m_active = true;
    else
        m_started = CResult::Failure(m_db.TransactionErrorText(QStringLiteral("A transaction could not be started.")),
                                     m_db.TransactionErrorKind());
}

CTransaction::~CTransaction()
{
    Rollback();
}

CResult CTransaction::Commit()
{
    if (!m_active)
        return m_started.IsOk() ? CResult::Failure(QStringLiteral("The transaction has already ended.")) : m_started;
    m_active = false;
    if (!m_db.CommitTrans())
        return CResult::Failure(m_db.TransactionErrorText(QStringLiteral("The changes could not be committed.")),
                                m_db.TransactionErrorKind());
    return {};
}

void CTransaction::Rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.Rollback();
}

namespace {

// One name serves every level: a savepoint of the same name hides the outer one until it is
// released or rolled back to.
const QString kSavepointName = QStringLiteral("kestro_item");

} // namespace

CSavepoint::CSavepoint(CDatabase& db) : m_db(db)
{
    if (!m_db.InTransaction()) {
        m_started = CResult::Failure(QStringLiteral("A savepoint needs an open transaction."));
        return;
    }
    try {
        m_db.ExecuteSQL(QStringLiteral("SAVEPOINT ") + kSavepointName);
    } catch (const CDBException& e) {
        m_started = CResult::From(e);
        return;
    }
    m_active = true;
    m_depth = m_db.m_transDepth;
    m_rollbackOnly = m_db.m_rollbackOnly;
}

CSavepoint::~CSavepoint()
{
    Rollback();
}

CResult CSavepoint::Release()
{
    if (!m_active)
        return CResult::Failure(QStringLiteral("The savepoint has already ended."));
    if (m_db.m_rollbackOnly && !m_rollbackOnly) {
        // Something inside failed and was rolled back: undo it here instead of dooming the whole.
        Rollback();
        return CResult::Failure(kTransactionUndoneText);
    }
    m_active = false;
    try {
        m_db.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + kSavepointName);
    } catch (const CDBException& e) {
        return CResult::From(e);
    }
    return {};
}

bool CSavepoint::Rollback()
{
    if (!m_active)
        return true;
    m_active = false;
    if (m_db.m_transDepth != m_depth)
        return false;
    try {
        m_db.ExecuteSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepointName);
        // The transaction takes statements again: those that failed inside the savepoint may go.
        m_db.m_failedInTransaction.clear();
        m_db.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + kSavepointName);
    } catch (const CDBException&) {
        m_db.m_rollbackOnly = true;
        return false;
    }
    m_db.m_rollbackOnly = m_rollbackOnly;
    return true;
}
