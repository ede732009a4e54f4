/*
 * Ties a row of the employee's documents to members and finishes or takes back a newly added row.
 * The exchange serves both reading and writing, so CompleteNewDocument only sets members between
 * Edit and Update. The two static functions need no open set and work by employee id through their
 * own SQL.
 */
#include "EmpOleSet.h"

#include "employee/EmpWindowRules.h"
#include "framework/AppDatabase.h"
#include "framework/EmployeeRows.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"

CEmpOleSet::CEmpOleSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CEmpOleSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_LongBinary(pFX, "[Documents]", m_Documents);
    RFX_LongText(pFX, "[Notes]", m_Notes);
    RFX_Text(pFX, "[Location]", m_Location);
    RFX_Bool(pFX, "[Type]", m_Type);
    RFX_Text(pFX, "[ClassType]", m_ClassType);
    RFX_Text(pFX, "[DocCat]", m_DocCat);
    RFX_Bool(pFX, "[InUse]", m_InUse);
}

// Nothing is committed here: the caller must look at the result and end the transaction.
CResult CEmpOleSet::DeleteForEmployee(CTransaction& transaction, long empId)
{
    return DeleteEmployeeRows(transaction,
                              QStringLiteral("DELETE FROM [EmployeeDocuments] WHERE [EmployeeDocuments].[empid] = ?"), empId);
}

bool CEmpOleSet::IsDocumentInUse(const QString& description, long empId)
{
    // Only the flag is read: the stored bytes of a large document are not fetched to test it.
    const QVariant inUse = CAppDatabase::Get(false)->ScalarQuery(
        QStringLiteral("SELECT [InUse] FROM [EmployeeDocuments] WHERE [EmployeeDocuments].[empid] = ? AND "
                       "[EmployeeDocuments].[Description] = ?"),
        {static_cast<qlonglong>(empId), description});
    // An invalid value, as when no row matches, counts as not in use.
    return inUse.isValid() && inUse.toBool();
}

bool CEmpOleSet::CompleteNewDocument(const QString& classType, const QString& location, const std::optional<QByteArray>& bytes)
{
    // A linked row needs no bytes. For a stored one an empty array still counts as bytes, so an
    // empty file is accepted and only an absent value is refused.
    bool stored = m_Type || bytes.has_value();
    if (stored) {
        try {
            Edit();
            m_ClassType = classType;
            m_Location = location;
            if (!m_Type)
                m_Documents = *bytes;
            Update();
        } catch (const CDBException&) {
            // The pending edit is dropped before the row is deleted below.
            CancelUpdate();
            stored = false;
        }
    }
    if (!stored) {
        AfxMessageBox(kUnableToLinkEmbedMessage, MB_OK);
        SafeDelete();
    }
    return stored;
}
