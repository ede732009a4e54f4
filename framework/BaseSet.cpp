/*
 * Opens record sets, writes and deletes their rows, and ties a write to the codes its row names.
 * An update on a table that names declared codes puts the row and the hold of its codes in one
 * transaction, so a refusal leaves neither behind. While a CCodesHeldAfterRows is open on the same
 * connection, the update hands it the hold instead, and the writer must call Hold before its
 * transaction commits. These objects form a stack per thread, linked through m_outer.
 */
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
        // An exception without text shows nothing and counts as success, so true alone does not
        // prove the set is open; AddRecordSQL asks IsOpen for that.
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
    // Taken out before anything can throw, so a failed update does not pass its naming on to the
    // next row.
    const CodeNaming naming = std::exchange(m_naming, {});
    if (!m_pDatabase || !NamesDeclaredCodes(GetTableName()))
        return CRecordset::Update();
    // Read while the add or edit is still pending, before the base class writes it.
    const std::vector<std::pair<QString, QVariant>> written = PendingWrites();
    // The row and its codes in one transaction, inside the caller's when there is one.
    CTransaction transaction(*m_pDatabase);
    transaction.Started().ThrowIfFailed();
    CRecordset::Update();
    if (CCodesHeldAfterRows* later = CCodesHeldAfterRows::Open(*m_pDatabase)) {
        later->Told(GetTableName(), written, naming);
    } else if (const QString refusal = HoldNamedCodes(*m_pDatabase, GetTableName(), written, naming); !refusal.isEmpty()) {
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

namespace {

// The innermost CCodesHeldAfterRows open on this thread.
thread_local CCodesHeldAfterRows* t_codesHeldAfterRows = nullptr;

} // namespace

CCodesHeldAfterRows::CCodesHeldAfterRows(CDatabase& db) : m_db(db), m_outer(t_codesHeldAfterRows)
{
    t_codesHeldAfterRows = this;
}

CCodesHeldAfterRows::~CCodesHeldAfterRows()
{
    if (t_codesHeldAfterRows == this)
        t_codesHeldAfterRows = m_outer;
}

CCodesHeldAfterRows* CCodesHeldAfterRows::Open(const CDatabase& db)
{
    // Goes from the innermost outwards, so a write on an outer object's connection still finds it
    // past an inner one on another connection. Connections are compared by address.
    for (CCodesHeldAfterRows* open = t_codesHeldAfterRows; open; open = open->m_outer)
        if (open->m_open && &open->m_db == &db)
            return open;
    return nullptr;
}

void CCodesHeldAfterRows::Told(const QString& table, std::vector<std::pair<QString, QVariant>> written, CodeNaming naming)
{
    // The lambda owns its values, because it runs in Hold, after the Update that named them has
    // returned.
    Told([this, table, written = std::move(written), naming = std::move(naming)] {
        return HoldNamedCodes(m_db, table, written, naming);
    });
}

void CCodesHeldAfterRows::Told(std::function<QString()> hold)
{
    m_told.push_back(std::move(hold));
}

QString CCodesHeldAfterRows::Hold()
{
    // Closed and emptied first: a second Hold finds nothing to do and returns an empty text.
    m_open = false;
    const std::vector<std::function<QString()>> told = std::exchange(m_told, {});
    // The first refusal ends the loop. The rows are already written by then, so undoing them is up
    // to the caller's transaction.
    for (const std::function<QString()>& hold : told)
        if (QString refusal = hold(); !refusal.isEmpty())
            return refusal;
    return QString();
}
