#pragma once

#include "RowReader.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <memory>
#include <utility>
#include <vector>

class CDatabase;

// The statements a connection keeps prepared between runs of the same text, so that a
// statement run again (opening one employee after another) is not parsed and planned
// again. A prepared statement serves one reader at a time: it is taken out while a reader
// runs it, so that a second reader of the same text (nested) prepares one of its own, and is
// given back reset when the reader is done. Clear() (the connection closes, or a statement
// changes the schema) frees what is kept and refuses what readers still hold, which they
// then free themselves.
class CStatementCache {
public:
    // Frees a kept statement: sqlite3_finalize, or SQLFreeHandle of an ODBC statement.
    using Free = void (*)(void* handle);

    CStatementCache() = default;
    ~CStatementCache() { Clear(); }
    CStatementCache(const CStatementCache&) = delete;
    CStatementCache& operator=(const CStatementCache&) = delete;

    // A prepared statement of `text` no reader holds, taken out of the cache (null when none).
    void* Take(const QString& text);
    // Gives a statement taken while the cache was at `generation` back, reset by its reader:
    // false when the cache no longer keeps it (the reader frees it).
    bool Give(const QString& text, void* handle, Free free, quint64 generation);
    quint64 Generation() const { return m_generation; }

    // For a server that keeps named statements (PostgreSQL): the name `text` runs under, and
    // in `prepare` whether it must be prepared first; empty for a text run for the first time,
    // which runs unnamed (most texts run once, and preparing costs one round trip more).
    QByteArray NameFor(const QString& text, bool* prepare);
    // The named statement of `text` failed: the text runs unnamed from now on.
    void ForgetName(const QString& text);

    void Clear();

    // How many texts are kept at most: the least recently used goes first.
    static constexpr int kMaxTexts = 128;

private:
    struct Entry {
        std::vector<std::pair<void*, Free>> idle;
        QByteArray name;
        bool prepared = false;
        quint64 lastUse = 0;
    };
    Entry& Use(const QString& text);
    Entry* Find(const QString& text);
    void Forget();

    QHash<QString, Entry> m_entries;
    // The entries asked for last, by where their text is held: a text that comes back as the
    // same string (a record set's plan keeps its statement) is found without hashing and
    // comparing a long statement again. The kept text holds the place, so no other text can
    // have it until the entry goes, which forgets them all.
    struct Recent {
        const QChar* text = nullptr;
        qsizetype size = 0;
        Entry* entry = nullptr;
    };
    Recent m_recent[4];
    int m_nextRecent = 0;
    quint64 m_generation = 0;
    quint64 m_clock = 0;
    int m_names = 0;
};

// Whether a statement is kept prepared for the next run of its text. A report's query reads
// many rows once each time a person asks for the report, with values (a range of dates) that
// decide the best way to read them: a server that keeps statements (PostgreSQL) settles on one
// plan for any values after a few runs of a kept one, which for a range of all time read the rows
// the slow way (half as long again as the same text planned with its values). Such a statement
// is planned with its values on every run, as a text run once is; a client library that keeps
// only the parsed statement (SQLite, ODBC) keeps it as for any other.
enum class StatementReuse { Kept, PlannedEachRun };

// A forward-only read of one statement straight through the connection's own client library
// (the generic driver for a connection without one), for the readers of many rows. On a
// server connection the reader holds the connection while rows are pending: it is freed again
// when this goes, however the read ends.
class CStatementReader {
public:
    // Runs the statement (the program's SQL dialect) with bound values; throws CDBException.
    CStatementReader(CDatabase& db, const QString& sql, const QVariantList& values, ResultSize size = ResultSize::Any,
                     StatementReuse reuse = StatementReuse::Kept);
    ~CStatementReader();
    CStatementReader(const CStatementReader&) = delete;
    CStatementReader& operator=(const CStatementReader&) = delete;

    CRowReader& operator*() const { return *m_reader; }
    CRowReader* operator->() const { return m_reader.get(); }

private:
    CDatabase& m_db;
    std::unique_ptr<CRowReader> m_reader;
};

// A reader over the connection's own client library, its statement kept prepared by the
// connection (null for a connection without one).
std::unique_ptr<CRowReader> OpenClientReader(CDatabase& db, const QString& sql, const QVariantList& values,
                                             ResultSize size = ResultSize::Any, StatementReuse reuse = StatementReuse::Kept);
// The same for a statement already in the connection's dialect (CDatabase::Translate).
std::unique_ptr<CRowReader> OpenTranslatedClientReader(CDatabase& db, const QString& translated, const QVariantList& values,
                                                       ResultSize size = ResultSize::Any,
                                                       StatementReuse reuse = StatementReuse::Kept);
