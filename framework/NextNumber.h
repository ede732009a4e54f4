#pragma once

#include <QString>

// A new numeric key: the column's maximum plus one, or the start value in an empty
// table. Call it inside the transaction that writes the new row.
class CNextNumber {
public:
    CNextNumber(const QString& table, const QString& column, long start);

    // False when the maximum cannot be read (the failure has been shown); *next is then unchanged.
    bool GetNext(long* next) const;

    const QString& Table() const { return m_strTable; }
    const QString& Column() const { return m_strColumn; }

private:
    QString m_strTable;
    QString m_strColumn;
    long m_lStart;
};
