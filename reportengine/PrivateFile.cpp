#include "PrivateFile.h"

#include "platform/files/OpenDatabaseFiles.h"
#include "platform/ui/AwayFromWindow.h"
#include "platform/ui/FileChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QThreadPool>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Opens the directory itself, never what a link in its place points to, and checks
// that it is this user's alone.
int OpenPrivateDirectory(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    if ((st.st_mode & 0777) != 0700 && ::fchmod(fd, 0700) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The regular file `name` of the directory `dirFd` held open, never through a link, so that its
// space is given back where the hold is let go (LetGoOfSpaceElsewhere) rather than where its last
// name goes: a regular file's space is given back once its last descriptor closes, and dropping
// hundreds of megabytes of its pages from the system's cache held the window for up to a tenth
// of a second. -1 when no regular file stands there.
int HoldSpace(int dirFd, const QByteArray& name)
{
    struct stat st { };
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return -1;
    const int held = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // What was opened is what was looked at: another entry put there meanwhile is not held.
    struct stat opened { };
    if (held >= 0 && (::fstat(held, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)) {
        ::close(held);
        return -1;
    }
    return held;
}

// Lets go of a hold on another thread.
void LetGoOfSpaceElsewhere(int held)
{
    if (held >= 0)
        QThreadPool::globalInstance()->start([held] { ::close(held); });
}

// Removes the entry `name` of the directory `dirFd`, never following a link, the space of the
// file of the last long report given back on another thread.
void RemoveLeavingItsSpaceToAnotherThread(int dirFd, const QByteArray& name)
{
    const int held = HoldSpace(dirFd, name);
    ::unlinkat(dirFd, name.constData(), 0);
    LetGoOfSpaceElsewhere(held);
}

} // namespace

void RemoveFileLeavingItsSpaceToAnotherThread(const QString& path)
{
    const QFileInfo file(path);
    const int dirFd = ::open(QFile::encodeName(file.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    RemoveLeavingItsSpaceToAnotherThread(dirFd, QFile::encodeName(file.fileName()));
    ::close(dirFd);
}

bool EnsurePrivateDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(path);
    const QByteArray native = QFile::encodeName(clean);
    struct stat st { };
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            return false;
        const QString parent = QFileInfo(clean).absolutePath();
        if (!QDir().mkpath(parent))
            return false;
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    const int fd = OpenPrivateDirectory(clean);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

CPrivateFile::~CPrivateFile()
{
    Discard();
}

bool CPrivateFile::Open(const QString& directory, const QString& name)
{
    Discard();
    if (directory.isEmpty())
        return false;
    // The directory is made only when it cannot be opened as it stands: a report after the
    // first finds it there, checked as it is opened.
    const QString clean = QDir::cleanPath(directory);
    m_dirFd = OpenPrivateDirectory(clean);
    if (m_dirFd < 0 && EnsurePrivateDirectory(directory))
        m_dirFd = OpenPrivateDirectory(clean);
    if (m_dirFd < 0)
        return false;
    m_name = QFile::encodeName(name);
    m_path = QDir::cleanPath(directory) + u'/' + name;
    // A fresh name, created here and now (O_EXCL), so nothing already there is written through.
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        m_tempName = "." + m_name + "." + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        m_fd = ::openat(m_dirFd, m_tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        ::close(m_dirFd);
        m_dirFd = -1;
        m_tempName.clear();
        return false;
    }
    return true;
}

bool CPrivateFile::Write(QByteArrayView bytes)
{
    if (m_fd < 0 || m_failed)
        return false;
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_failed = true;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

bool CPrivateFile::Commit()
{
    if (m_fd < 0)
        return false;
    bool ok = !m_failed;
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    // The rename replaces whatever stands at the name, a link included, without following it.
    // What stands there is removed first: a rename over an existing file makes the file system
    // write the new file's blocks out there and then, which for a long report held the window
    // for a tenth of a second; the file is still there whole, or not yet.
    if (ok) {
        RemoveLeavingItsSpaceToAnotherThread(m_dirFd, m_name);
        ok = ::renameat(m_dirFd, m_tempName.constData(), m_dirFd, m_name.constData()) == 0;
    }
    if (!ok)
        RemoveLeavingItsSpaceToAnotherThread(m_dirFd, m_tempName);
    ::close(m_dirFd);
    m_dirFd = -1;
    m_tempName.clear();
    m_failed = false;
    return ok;
}

void CPrivateFile::Discard()
{
    // Held open until its name has gone: the space of a long report's file stopped part way is
    // given back where the hold is let go.
    const int held = std::exchange(m_fd, -1);
    if (m_dirFd >= 0) {
        if (!m_tempName.isEmpty())
            ::unlinkat(m_dirFd, m_tempName.constData(), 0);
        ::close(m_dirFd);
        m_dirFd = -1;
    }
    LetGoOfSpaceElsewhere(held);
    m_tempName.clear();
    m_failed = false;
}

namespace {

// A name `RemoveExportLeftovers` may take for a leftover of a write of the file `name`:
// ".name.part-" and six letters or digits, perhaps followed by "-previous".
bool IsExportLeftoverName(QByteArrayView entry, QByteArrayView name)
{
    const QByteArray head = "." + name.toByteArray() + ".part-";
    if (!entry.startsWith(head))
        return false;
    QByteArrayView tail = entry.sliced(head.size());
    if (tail.endsWith("-previous"))
        tail.chop(9);
    if (tail.size() != 6)
        return false;
    for (const char c : tail)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

} // namespace

QString ExportTemporaryTemplate(const QString& path)
{
    const QFileInfo target(path);
    return target.absoluteDir().filePath(u'.' + target.fileName() + u".part-XXXXXX"_s);
}

void HoldExportTemporary(int fd)
{
    // Held until the descriptor is closed, and let go by the system when the program is killed.
    ::flock(fd, LOCK_EX | LOCK_NB);
}

void RemoveExportLeftovers(const QString& path)
{
    const QFileInfo target(path);
    const QByteArray name = QFile::encodeName(target.fileName());
    const int dirFd = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    QList<QByteArray> leftovers;
    while (const dirent* entry = ::readdir(dir))
        if (IsExportLeftoverName(QByteArrayView(entry->d_name), name))
            leftovers << QByteArray(entry->d_name);
    for (const QByteArray& leftover : std::as_const(leftovers)) {
        // Never through a link, never a pipe's open that waits, never another user's file,
        // never a temporary that a running write holds.
        const int fd = ::openat(dirFd, leftover.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st { };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, leftover.constData(), 0);
        ::close(fd);
    }
    ::closedir(dir); // closes dirFd too
}

bool WriteExportFile(const QString& path, QByteArrayView bytes, QString* error)
{
    return WriteExportFile(
        path, [&](const std::function<bool(QByteArrayView)>& sink) { return sink(bytes); }, error);
}

bool WriteExportFile(const QString& path, const std::function<bool(const std::function<bool(QByteArrayView)>&)>& produce,
                     QString* error)
{
    // A fresh file beside the chosen one (created here, for its owner alone), renamed over
    // the chosen name once every byte is on the disk: whatever stood there, a link included,
    // is replaced and never written through, and a failed write leaves it as it was.
    const QFileInfo target(path);
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Put in the database's place, the export would take the database away from its connections.
    if (!OpenDatabaseFiles::FileAt(path).isEmpty())
        return fail(DatabaseFileRefusalText(path));
    RemoveExportLeftovers(path);
    QTemporaryFile file(ExportTemporaryTemplate(path));
    if (!file.open())
        return fail(file.errorString());
    HoldExportTemporary(file.handle());
    // A temporary not put in place goes on every path, its space given back on another thread:
    // a stopped or failed copy of a long file leaves hundreds of megabytes behind it.
    struct NotPlaced {
        QTemporaryFile& file;
        ~NotPlaced()
        {
            if (!file.autoRemove())
                return;
            const int held = ::dup(file.handle());
            file.remove();
            LetGoOfSpaceElsewhere(held);
        }
    } notPlaced{file};
    const auto sink = [&](QByteArrayView bytes) { return file.write(bytes.data(), bytes.size()) == bytes.size(); };
    if (!produce(sink))
        return fail(file.errorString());
    // Every byte to the disk before the rename: for a file of hundreds of megabytes that takes
    // longer than a person waits unawares, so the window goes on painting meanwhile.
    bool synced = false;
    RunAwayFromWindow("Export flush", [&] { synced = file.flush() && ::fsync(file.handle()) == 0; });
    if (!synced)
        return fail(file.errorString());
    // A long file replaced gives its space back on another thread, as a removed one does.
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    const int replaced = HoldSpace(AT_FDCWD, targetName);
    const bool renamed = ::rename(QFile::encodeName(file.fileName()).constData(), targetName.constData()) == 0;
    const int renameError = errno;
    LetGoOfSpaceElsewhere(replaced);
    if (!renamed)
        return fail(QString::fromLocal8Bit(std::strerror(renameError)));
    file.setAutoRemove(false);
    return true;
}
