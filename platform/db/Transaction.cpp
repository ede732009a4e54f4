#include "Transaction.h"

CTransaction::CTransaction(CDatabase& db) : m_db(db)
{
    if (m_db.BeginTrans())
        m_active = true;
    else
        m_started = CResult::Failure(m_db.TransactionErrorText(QStringLiteral("A transaction could not be started.")));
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
        return CResult::Failure(m_db.TransactionErrorText(QStringLiteral("The changes could not be committed.")));
    return {};
}

void CTransaction::Rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.Rollback();
}
