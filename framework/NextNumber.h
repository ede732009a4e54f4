#pragma once

#include <QString>

#include <utility>
#include <vector>

class CDatabase;

// A new numeric key: one above both the column's maximum and the highest number the key has
// ever given (kept in [IdMark], so a number is never given twice), or the start value when
// neither is there. Read it inside the transaction that writes the new row, on that transaction's
// connection: the key's lock is held until that transaction ends, so a second writer reads
// the maximum only once the first one's row is committed (every key is declared in IdKeys.h).
class CNextNumber {
public:
    // The largest number a key column keeps on every backend (a 32-bit whole number): the
    // allocator refuses to give a number above it, in the words of LargestNumberSentence().
    static constexpr long kLargestNumber = 2147483647;

    CNextNumber(const QString& table, const QString& column, long start);

    // The key must stay above this column of another table too (ids held there as well).
    CNextNumber& Above(const QString& table, const QString& column);
    // What a person calls one of the key's records ("note"), for the messages that name it;
    // without it, its table's name.
    CNextNumber& Called(const QString& record);

    // Takes the key's lock, then reads on `db`; throws CDBException when the lock cannot be
    // had (another writer held it past the lock timeout), a maximum cannot be read or the
    // numbers would go past kLargestNumber.
    // With a count, the first of that many numbers in a row, all given at once: the mark is
    // raised past the last of them, so none is ever given again (one left unused is a gap).
    long Next(CDatabase& db, long count = 1) const;
    // Only the key's lock (for a run that takes many keys in one transaction).
    void Lock(CDatabase& db) const;
    // Next() in a transaction that already holds the key's lock (Lock): the maximum read alone.
    long NextLocked(CDatabase& db, long count = 1) const;
    // Whether a row of the key took `number` once and no row holds it now: the database
    // refuses it to a new row (noted in [IdGiven]), so a typed number is asked about first.
    bool GivenBefore(CDatabase& db, long number) const;
    // Next() for a run that commits the numbers it takes before it writes their rows (on
    // PostgreSQL the payroll import takes its starters' ids in a short transaction of its own):
    // each is noted as handed out, under HandedOutName(), in the same transaction, so that a
    // typed number asks HandedOut() and is refused while no row holds it yet. The block is held
    // for `db`'s session (on PostgreSQL a lock named by its first number, which ends with the
    // session, a killed program's included) until ReleaseHandedOut() lets it go.
    long NextHandedOut(CDatabase& db, long count = 1) const;
    // Whether `number` was handed out by NextHandedOut(), no row holds it now, and the run that
    // took it still holds it (on PostgreSQL; elsewhere until the block is let go).
    bool HandedOut(CDatabase& db, long number) const;
    // Lets go the block NextHandedOut() gave on `db` (its first number and count), once its run
    // has ended: a number of it that no row took is free to be typed again. Never throws.
    void ReleaseHandedOut(CDatabase& db, long first, long count) const;
    // The name the numbers NextHandedOut() gives are noted under in [IdGiven].
    QString HandedOutName() const { return MarkName() + QStringLiteral(" handed out"); }
    // Why no number is given once the key has reached kLargestNumber.
    QString LargestNumberSentence() const;
    // What the lock is called on PostgreSQL (an advisory lock of that text's hash).
    QString LockName() const;
    // The key's row of [IdMark]: "[table].[column]".
    QString MarkName() const;

    const QString& Table() const { return m_columns.front().first; }
    const QString& Column() const { return m_columns.front().second; }

private:
    // "[IdMark].[Highest]" and each column's maximum above it, for a statement over the key's
    // row of [IdMark].
    QString MarkAndMaximaAbove() const;
    // Whether `number` is noted under `name` in [IdGiven] and no row of the key holds it.
    bool NotedAndNotStored(CDatabase& db, const QString& name, long number) const;
    // Where the first number of each block NextHandedOut() gives is noted, on PostgreSQL: the
    // block's holder is known by a lock of that number.
    QString HandedOutBlockName() const { return HandedOutName() + QStringLiteral(" from"); }

    std::vector<std::pair<QString, QString>> m_columns; // table, column
    long m_lStart;
    QString m_record; // what a person calls one of its records
};
