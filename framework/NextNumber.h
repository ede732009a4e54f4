#pragma once

#include <QString>

#include <utility>
#include <vector>

class CDatabase;

// A new numeric key: the column's maximum plus one, or the start value in an empty
// table. Read it inside the transaction that writes the new row, on that transaction's
// connection.
class CNextNumber {
public:
    CNextNumber(const QString& table, const QString& column, long start);

    // The key must stay above this column of another table too (ids held there as well).
    CNextNumber& Above(const QString& table, const QString& column);

    // Reads on `db`; throws CDBException when a maximum cannot be read.
    long Next(CDatabase& db) const;

    const QString& Table() const { return m_columns.front().first; }
    const QString& Column() const { return m_columns.front().second; }

private:
    std::vector<std::pair<QString, QString>> m_columns; // table, column
    long m_lStart;
};
