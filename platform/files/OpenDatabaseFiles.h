#pragma once

#include <QString>
#include <QStringList>

// The SQLite database files this process has open, for the one question every file a person
// chooses is asked: is it one of them? Closing any descriptor of a file drops every lock the
// process holds on it, so opening and closing the database, its -wal, -shm or -journal by
// another name would take the connection's locks away and lose other programs' rows.
namespace OpenDatabaseFiles {

// A connection opened (or closed) the database file `path`; counted, as several connections
// may share a file.
void Add(const QString& path);
void Remove(const QString& path);
QStringList All();

// The open database's own file that `path` names, by any name (the same path, another path,
// a hard or symbolic link): the same device and inode as the database or its -wal, -shm or
// -journal. Empty when it names none of them, or nothing at all.
QString FileAt(const QString& path);

} // namespace OpenDatabaseFiles
