#pragma once

// The row operations the vacancy's and the applicant's costs share: one cost read, added,
// changed or deleted by its [CostID]. `Set` is a record set of one cost table whose current
// row is exchanged with GetCost and SetCost.

#include "framework/AppDatabase.h"
#include "framework/BaseSet.h"
#include "framework/NextNumber.h"
#include "platform/db/Transaction.h"

namespace RecruitmentCostRows {

// The next free number of a cost table's [CostID], read on the writing transaction's
// connection; a failed read throws.
inline long NextCostID(CDatabase& db, const QString& table)
{
    return CNextNumber(table, QStringLiteral("[CostID]"), 1).Next(db);
}

// Opens `set` on the one cost `costID` for reading or changing; false when it cannot be
// opened (the failure shown) or the cost is gone.
template <class Set>
bool Open(Set& set, long costID, bool forChange)
{
    set.m_strFilter = QStringLiteral("[CostID] = ?");
    set.m_params = {qlonglong(costID)};
    return CBaseSet::OpenSet(QString(), &set, forChange ? CRecordset::dynaset : CRecordset::snapshot,
                             forChange ? CRecordset::none : CRecordset::readOnly)
        && !set.IsEOF();
}

// Every cost of one owner (`ownerColumn` = `owner`), newest first, costs of one day in the
// order they were entered; false when they cannot be read.
template <class Set, class Array>
bool LoadAll(const QString& ownerColumn, const QVariant& owner, Array& costs)
{
    Set set;
    set.m_strFilter = ownerColumn + QStringLiteral(" = ?");
    set.m_params = {owner};
    set.m_strSort = QStringLiteral("[Date] DESC, [CostID] DESC");
    if (!CBaseSet::OpenSet(QString(), &set, CRecordset::snapshot, CRecordset::readOnly))
        return false;
    costs.clear();
    for (; !set.IsEOF(); set.MoveNext())
        costs.append(set.GetCost());
    set.Close();
    return true;
}

template <class Set, class Cost>
bool Load(long costID, Cost& cost)
{
    Set set;
    if (!Open(set, costID, false))
        return false;
    cost = set.GetCost();
    return true;
}

// Adds the cost under the next free id (written into it): the key is taken and the row
// written in one transaction, so that no other writer comes between the two. False, with
// nothing added, when there is no open database; database errors reach the caller.
template <class Set, class Cost>
bool Add(const QString& table, Cost& cost)
{
    CDatabase* db = CAppDatabase::Get(false);
    if (!db || !db->IsOpen())
        return false;
    CTransaction transaction(*db);
    transaction.Started().ThrowIfFailed();
    const long next = NextCostID(*db, table);
    Cost row = cost;
    row.CostID = next;
    Set set(db);
    set.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
    set.AddNew();
    set.SetCost(row);
    set.Update();
    set.Close();
    transaction.Commit().ThrowIfFailed();
    cost.CostID = next;
    return true;
}

template <class Set, class Cost>
bool Update(const Cost& cost)
{
    Set set;
    if (!Open(set, cost.CostID, true))
        return false;
    set.Edit();
    set.SetCost(cost);
    set.Update();
    set.Close();
    return true;
}

template <class Set>
bool Delete(long costID)
{
    Set set;
    if (!Open(set, costID, true))
        return false;
    set.Delete();
    set.Close();
    return true;
}

} // namespace RecruitmentCostRows
