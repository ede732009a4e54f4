#include "BaseSet.h"

#include "framework/AppDatabase.h"
#include "framework/CodeHolds.h"
#include "framework/FrameworkLogging.h"
#include "platform/ui/MessageBox.h"

#include <utility>

CBaseSet::CBaseSet(CDatabase* connection) : CRecordset(connection)
{
    m_nDefaultType = dynaset;
}

bool OpenRead(CRecordset* set, const QString& sql, QVariantList params)
{
    set->m_params = std::move(params);
    return CBaseSet::OpenSet(sql, set, CRecordset::snapshot, CRecordset::readOnly);
}

bool CBaseSet::OpenSet(const QString& sql, CRecordset* set, unsigned openType, unsigned options)
{
    if (!set->m_pDatabase)
        set->m_pDatabase = CAppDatabase::Get(false);
    try {
        set->Open(openType, sql, options);
    } catch (const CDBException& e) {
        if (e.m_strError.isEmpty())
            return true;
        qCWarning(lcFramework).noquote() << "Opening a record set failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK);
        return false;
    }
    return true;
}

bool CBaseSet::Update()
{
    const CodeNaming naming = std::exchange(m_naming, {});
    if (!m_pDatabase || !NamesDeclaredCodes(GetTableName()))
        return CRecordset::Update();
    const std::vector<std::pair<QString, QVariant>> written = PendingWrites();
    // The row and its codes in one transaction, inside the caller's when there is one.
    CTransaction transaction(*m_pDatabase);
    transaction.Started().ThrowIfFailed();
    CRecordset::Update();
    if (const QString refusal = HoldNamedCodes(*m_pDatabase, GetTableName(), written, naming); !refusal.isEmpty()) {
        transaction.Rollback();
        throw CDBException(refusal, CDBException::Kind::RowChanged);
    }
    transaction.Commit().ThrowIfFailed();
    return true;
}

bool CBaseSet::SafeUpdate()
{
    try {
        Update();
    } catch (const CDBException& e) {
        qCWarning(lcFramework).noquote() << "Writing a row failed:" << e.m_strError;
        AfxMessageBox(e.IsDuplicateKey() ? kRecordExistsMessage : e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CBaseSet::SafeDelete()
{
    try {
        Delete();
    } catch (const CDBException& e) {
        qCWarning(lcFramework).noquote() << "Deleting a row failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CBaseSet::BeginTrans()
{
    return m_pDatabase && m_pDatabase->BeginTrans();
}

bool CBaseSet::CommitTrans()
{
    return m_pDatabase && m_pDatabase->CommitTrans();
}

bool CBaseSet::Rollback()
{
    return m_pDatabase && m_pDatabase->Rollback();
}

void CBaseSet::AddNewOrEdit(ERecordMode mode)
{
    if (mode == ERecordMode::Add)
        AddNew();
    else
        Edit();
}
