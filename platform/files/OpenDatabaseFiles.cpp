/*
 * Keeps a table of database paths, each with its number of holders, behind one mutex. Add and
 * Remove change the counts, and FileAt compares the device and inode of a chosen path with those
 * of each listed database and its side files.
 */
#include "OpenDatabaseFiles.h"

#include <QFile>

#include <map>
#include <mutex>
#include <sys/stat.h>

namespace {

std::mutex g_mutex;

// Each open file and how many connections hold it.
std::map<QString, int>& Files()
{
    static std::map<QString, int> files;
    return files;
}

bool StatOf(const QString& path, struct stat* st)
{
    return ::stat(QFile::encodeName(path).constData(), st) == 0;
}

} // namespace

namespace OpenDatabaseFiles {

void Add(const QString& path)
{
    if (path.isEmpty())
        return;
    const std::lock_guard lock(g_mutex);
    ++Files()[path];
}

void Remove(const QString& path)
{
    if (path.isEmpty())
        return;
    const std::lock_guard lock(g_mutex);
    const auto it = Files().find(path);
    // After two Adds, one Remove leaves a count of 1 and the entry stays; the second takes it out.
    // A path that was never added is ignored.
    if (it != Files().end() && --it->second <= 0)
        Files().erase(it);
}

QStringList All()
{
    const std::lock_guard lock(g_mutex);
    QStringList out;
    for (const auto& [path, count] : Files())
        out << path;
    return out;
}

QString FileAt(const QString& path)
{
    struct stat chosen { };
    if (path.isEmpty() || !StatOf(path, &chosen))
        return QString();
    // All() takes the mutex, which is not recursive, and returns a copy, so FileAt holds no lock
    // during its stat calls.
    for (const QString& database : All()) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const QString file = database + QLatin1StringView(suffix);
            struct stat st { };
            if (StatOf(file, &st) && st.st_dev == chosen.st_dev && st.st_ino == chosen.st_ino)
                return file;
        }
    }
    return QString();
}

} // namespace OpenDatabaseFiles
