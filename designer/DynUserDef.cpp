/*
 * Loads and saves a host's control layout as one binary field of a database row. Reading and
 * writing both open the row through the same condition, so a save replaces exactly what a load
 * would find. The descriptors are split and joined only here, at the edge of the recordset.
 */
#include "DynUserDef.h"

#include "designer/DesignerLogging.h"
#include "framework/AppDatabase.h"
#include "platform/ui/MessageBox.h"

CDynUserDef::CDynUserDef(CDatabase* database) : CBaseSet(database)
{
    m_nDefaultType = dynaset;
}

void CDynUserDef::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_LongBinary(pFX, "[Field]", m_Field);
    RFX_Long(pFX, "[DialogID]", m_DialogID);
    RFX_Text(pFX, "[Type]", m_Type);
    RFX_Text(pFX, "[Title]", m_Title);
}

// Works in two halves: the id goes into the set's parameters, the type into the text itself. The
// set passed must therefore be the one then opened, or the "?" has no value.
QString CDynUserDef::RowText(unsigned dialogId, QChar type, CDynUserDef& set)
{
    set.m_params = {QVariant(static_cast<qlonglong>(dialogId))};
    return QStringLiteral("[UserDef] where [UserDef].DialogID = ? and [UserDef].Type = '%1'").arg(type);
}

std::optional<std::vector<CDynCtrlData>> ReadLayout(unsigned dialogId)
{
    CDynUserDef set;
    if (!CBaseSet::OpenSet(CDynUserDef::RowText(dialogId, u'D', set), &set, CRecordset::dynaset, CRecordset::none))
        return std::nullopt;
    if (set.IsEOF())
        return std::nullopt;
    return SplitLayout(set.m_Field);
}

bool WriteLayout(unsigned dialogId, const std::vector<CDynCtrlData>& descriptors)
{
    CDynUserDef set;
    if (!CBaseSet::OpenSet(CDynUserDef::RowText(dialogId, u'D', set), &set, CRecordset::dynaset, CRecordset::none))
        return false;
    // The old row goes and the new one comes in one transaction, so that a failed write
    // never leaves the host without its layout.
    CTransaction transaction(*set.m_pDatabase);
    try {
        transaction.Started().ThrowIfFailed();
        // Clears every matching row, so duplicates also end up replaced by one.
        while (!set.IsEOF()) {
            set.Delete();
            set.MoveNext();
        }
        if (!descriptors.empty()) {
            set.AddNew();
            set.m_DialogID = static_cast<long>(dialogId);
            set.m_Type = QStringLiteral("D");
            // Three descriptors give one field of 3 * 768 = 2304 bytes.
            set.m_Field = JoinLayout(descriptors);
            // [Title] is not written in a "D" row.
            set.SetFieldNull(&set.m_Title, true);
            set.Update();
        }
        transaction.Commit().ThrowIfFailed();
    } catch (const CDBException& e) {
        // Rolled back before the message box, which waits for the user and would otherwise hold
        // the transaction open.
        transaction.Rollback();
        qCWarning(lcDesigner).noquote() << "The user-defined fields could not be saved:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
