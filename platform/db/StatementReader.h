#pragma once

#include "RowReader.h"

#include <QString>
#include <QVariantList>

#include <memory>

class CDatabase;

// A forward-only read of one statement straight through the connection's own client library
// (the generic driver for a connection without one), for the readers of many rows. On a
// server connection the reader holds the connection while rows are pending: it is freed again
// when this goes, however the read ends.
class CStatementReader {
public:
    // Runs the statement (the program's SQL dialect) with bound values; throws CDBException.
    CStatementReader(CDatabase& db, const QString& sql, const QVariantList& values);
    ~CStatementReader();
    CStatementReader(const CStatementReader&) = delete;
    CStatementReader& operator=(const CStatementReader&) = delete;

    CRowReader& operator*() const { return *m_reader; }
    CRowReader* operator->() const { return m_reader.get(); }

private:
    CDatabase& m_db;
    std::unique_ptr<CRowReader> m_reader;
};
