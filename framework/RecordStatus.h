#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

class CDatabase;

// A record kind whose rows carry a status, declared once: which commands may act on a row in
// which stored states. Every write that changes the status, or adds a row under one, asks the
// kind's one function, which locks the row and checks the command against the stored state
// inside the writing transaction, so that a window's earlier reading decides nothing.
struct CStatusCommand {
    int id = 0;
    QString name;
    // The stored states the command may act from.
    QStringList from;
    // The state it leaves the row in; empty when the status stays (a row added under it, or
    // the row deleted).
    QString to;
};

struct CStatusDeclaration {
    QString table;   // bracketed
    QStringList key; // bracketed key columns, in the order their values are given
    // The SQL expression read as the row's state (a status column, or a text made of a flag).
    QString stateSql;
    QStringList states;
    std::vector<CStatusCommand> commands;

    const CStatusCommand& Command(int id) const;
    bool Allows(int id, const QString& stored) const { return Command(id).from.contains(stored); }
};

// Locks the row against every other writer until the caller's transaction ends (SELECT ...
// FOR UPDATE on PostgreSQL; on SQLite the write lock, taken by a write that changes nothing)
// and reads its stored state. Empty when the row is gone. Needs an open transaction; throws
// CDBException.
std::optional<QString> LockStatusRow(CDatabase& db, const CStatusDeclaration& kind, const QVariantList& key);
