#pragma once

// The row operations of the recruitment tables whose rows are kept one by one under a
// numeric key of their own (a vacancy's and an applicant's costs, a vacancy's adverts): one
// row read, added, changed or deleted by its key, and every row of one owner.

#include "VXDatabase.h"

#include "framework/AppDatabase.h"
#include "framework/BaseSet.h"
#include "framework/IdKeys.h"
#include "framework/TotalSets.h"
#include "platform/db/Transaction.h"

#include <QVariant>

#include <type_traits>

namespace RecruitmentRows {

// One such table: its name and key column as SQL names them, the key's member of the row,
// and how a record set `Set` of the table exchanges its current row.
template <class Set, class Row>
struct Table {
    QString name;
    QString key;
    long Row::*id;
    Row (Set::*get)() const;
    void (Set::*put)(const Row&);
};

// Opens `set` on the one row `id` for reading or changing; false when it cannot be opened
// (the failure shown) or the row is gone.
template <class Set, class Row>
bool Open(const Table<Set, Row>& table, Set& set, long id, bool forChange)
{
    set.m_strFilter = table.key + QStringLiteral(" = ?");
    set.m_params = {qlonglong(id)};
    return CBaseSet::OpenSet(QString(), &set, forChange ? CRecordset::dynaset : CRecordset::snapshot,
                             forChange ? CRecordset::none : CRecordset::readOnly)
        && !set.IsEOF();
}

// Every row of one owner (`ownerColumn` = `owner`), newest first, rows of one day in the
// order they were entered; false when they cannot be read.
template <class Set, class Row, class Array>
bool LoadAll(const Table<Set, Row>& table, const QString& ownerColumn, const QVariant& owner, Array& rows)
{
    Set set;
    set.m_strFilter = ownerColumn + QStringLiteral(" = ?");
    set.m_params = {owner};
    set.m_strSort = QStringLiteral("[Date] DESC, ") + table.key + QStringLiteral(" DESC");
    if (!CBaseSet::OpenSet(QString(), &set, CRecordset::snapshot, CRecordset::readOnly))
        return false;
    rows.clear();
    for (; !set.IsEOF(); set.MoveNext())
        rows.append((set.*table.get)());
    set.Close();
    return true;
}

template <class Set, class Row>
bool Load(const Table<Set, Row>& table, long id, Row& row)
{
    Set set;
    if (!Open(table, set, id, false))
        return false;
    row = (set.*table.get)();
    return true;
}

// The row a new row belongs to: `countSql` (one parameter, `id`) counts it; `goneText` is
// the refusal when it is gone.
struct Owner {
    QString countSql;
    QVariant id;
    QString goneText;
};

// Adds the row under the next free key (written into it): the owner is checked, the key
// taken and the row written in one transaction, so that no other writer comes between
// them. False, with nothing added, when there is no open database; database errors and an
// owner deleted meanwhile reach the caller as CDBException.
template <class Set, class Row>
bool Add(const Table<Set, Row>& table, Row& row, const Owner& owner)
{
    CDatabase* db = CAppDatabase::Get(false);
    if (!db || !db->IsOpen())
        return false;
    CTransaction transaction(*db);
    transaction.Started().ThrowIfFailed();
    // A window left open on a vacancy or applicant another user deleted would otherwise add
    // a row nothing owns.
    if (db->ScalarQuery(owner.countSql, {owner.id}).toLongLong() == 0)
        throw CDBException(owner.goneText);
    const long next = IdKeyOf(table.name, table.key).Next(*db);
    Row written = row;
    written.*table.id = next;
    Set set(db);
    set.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
    set.AddNew();
    (set.*table.put)(written);
    set.Update();
    set.Close();
    transaction.Commit().ThrowIfFailed();
    row.*table.id = next;
    return true;
}

template <class Set, class Row>
bool Update(const Table<Set, Row>& table, const Row& row)
{
    Set set;
    if (!Open(table, set, row.*table.id, true))
        return false;
    set.Edit();
    (set.*table.put)(row);
    set.Update();
    set.Close();
    return true;
}

template <class Set, class Row>
bool Delete(const Table<Set, Row>& table, long id)
{
    Set set;
    if (!Open(table, set, id, true))
        return false;
    set.Delete();
    set.Close();
    return true;
}

// The sum that `sql` (one column [Total], one parameter: `value`) gives; 0 when it cannot be
// read, has no row or is NULL.
inline double Sum(const QString& sql, const QVariant& value)
{
    CTotalSet set;
    set.m_params = {value};
    if (!CBaseSet::OpenSet(sql, &set, CRecordset::forwardOnly, CRecordset::readOnly))
        return 0.0;
    const double total = set.IsEOF() || set.IsFieldNull(&set.m_Total) ? 0.0 : set.m_Total;
    set.Close();
    return total;
}

// The one-row calls of `table` (read, change, delete by key) as plain functions, which a
// page's writes point at.
template <const auto& table>
struct OneRow {
    template <class T>
    struct RowOf;
    template <class Set, class R>
    struct RowOf<Table<Set, R>> {
        using Type = R;
    };
    using Row = typename RowOf<std::remove_cvref_t<decltype(table)>>::Type;

    static bool Load(long id, Row& row) { return RecruitmentRows::Load(table, id, row); }
    static bool Update(const Row& row) { return RecruitmentRows::Update(table, row); }
    static bool Delete(long id) { return RecruitmentRows::Delete(table, id); }
};

} // namespace RecruitmentRows

// The owners of the recruitment rows added one by one.
inline RecruitmentRows::Owner VXVacancyOwner(const QString& vacancyRef)
{
    return {QStringLiteral("SELECT COUNT(*) FROM [Vacancy] WHERE [VacancyRef] = ?"), vacancyRef,
            kVacancyGoneMessage.arg(vacancyRef)};
}

inline RecruitmentRows::Owner VXApplicantOwner(long applicantID)
{
    return {QStringLiteral("SELECT COUNT(*) FROM [Applicant] WHERE [ApplicantID] = ?"), qlonglong(applicantID),
            kApplicantGoneMessage.arg(applicantID)};
}
