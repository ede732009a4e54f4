#include "PrivateFile.h"

#include "platform/files/OpenDatabaseFiles.h"
#include "platform/ui/FileChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    struct stat st {};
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

} // namespace

bool EnsurePrivateDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(path);
    const QByteArray native = QFile::encodeName(clean);
    struct stat st {};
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
    if (!EnsurePrivateDirectory(directory))
        return false;
    m_dirFd = OpenPrivateDirectory(QDir::cleanPath(directory));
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
    if (ok)
        ok = ::renameat(m_dirFd, m_tempName.constData(), m_dirFd, m_name.constData()) == 0;
    if (!ok)
        ::unlinkat(m_dirFd, m_tempName.constData(), 0);
    ::close(m_dirFd);
    m_dirFd = -1;
    m_tempName.clear();
    m_failed = false;
    return ok;
}

void CPrivateFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_dirFd >= 0) {
        if (!m_tempName.isEmpty())
            ::unlinkat(m_dirFd, m_tempName.constData(), 0);
        ::close(m_dirFd);
        m_dirFd = -1;
    }
    m_tempName.clear();
    m_failed = false;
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
    QTemporaryFile file(target.absoluteDir().filePath(u".export-XXXXXX"_s));
    if (!file.open())
        return fail(file.errorString());
    const auto sink = [&](QByteArrayView bytes) { return file.write(bytes.data(), bytes.size()) == bytes.size(); };
    if (!produce(sink) || !file.flush() || ::fsync(file.handle()) != 0)
        return fail(file.errorString());
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);
    return true;
}
