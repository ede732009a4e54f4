/*
 * Holds a stored document as an ordinary file while another program works on it, and reads files
 * back into memory under fixed limits. Create writes the bytes and keeps them for comparison,
 * ReadBack fetches what the file holds now, and Remove clears directory, path and original
 * together, so an object is either fully open or empty. ReadBack goes through ReadDocumentFile and
 * so gets its checks, while OpenLinkedDocumentFile opens a file where it lies and makes no copy.
 */
#include "EmpItemStorage.h"

#include "employee/EmpWindowRules.h"
#include "framework/OutsidePrograms.h"
#include "platform/files/OpenDatabaseFiles.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CDocumentWorkingCopy::CDocumentWorkingCopy() = default;

CDocumentWorkingCopy::~CDocumentWorkingCopy()
{
    Remove();
}

bool CDocumentWorkingCopy::Create(const QString& privateDirectory, const QString& storedName, const QByteArray& bytes)
{
    // The earlier copy goes first, so a failed Create leaves the object empty and not on the old
    // document.
    Remove();
    if (!EnsurePrivateDirectory(privateDirectory))
        return false;
    // A directory of its own for each copy, so the file keeps the document's own name.
    auto dir = std::make_unique<QTemporaryDir>(QDir::cleanPath(privateDirectory) + QStringLiteral("/document-XXXXXX"));
    if (!dir->isValid())
        return false;
    QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Until the commit succeeds the directory belongs to the local pointer, so each early return
    // deletes it and leaves the members unset.
    CPrivateFile file;
    const QString name = WorkingCopyName(storedName);
    if (!file.Open(dir->path(), name) || !file.Commit(bytes))
        return false;
    m_path = file.Path();
    m_dir = std::move(dir);
    m_original = bytes;
    return true;
}

std::optional<QByteArray> CDocumentWorkingCopy::ReadBack() const
{
    if (!m_dir)
        return std::nullopt;
    return ReadDocumentFile(m_path);
}

void CDocumentWorkingCopy::Remove()
{
    if (m_dir)
        m_dir->remove();
    m_dir.reset();
    m_path.clear();
    m_original.clear();
}

std::optional<QByteArray> ReadDocumentFile(const QString& path, bool followLink)
{
    // Nor a file of the open database: closing it would drop the connection's locks.
    if (path.isEmpty() || !OpenDatabaseFiles::FileAt(path).isEmpty())
        return std::nullopt;
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe. The checks
    // below use the descriptor, so they test the very file that is read, even if the path is
    // replaced meanwhile.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return std::nullopt;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxStoredDocumentBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        // A file of 150,000 bytes typically arrives as 65,536, 65,536 and 18,928 bytes, then 0 for
        // the end.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        // The file may grow after fstat, so the limit is tested again before each append; exactly
        // the limit still passes.
        if (bytes.size() + n > kMaxStoredDocumentBytes) {
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

bool OpenLinkedDocumentFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        AfxMessageBox(kDocumentNotFoundMessage, MB_ICONEXCLAMATION);
        return false;
    }
    // Both names must pass: a link with an openable name is refused when the file it leads to has
    // another type.
    if (!StoredDocumentTypeOf(info.canonicalFilePath()).openable || !StoredDocumentTypeOf(path).openable
        || info.permissions().testAnyFlags(QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)) {
        AfxMessageBox(kDocumentTypeNotOpenedMessage, MB_ICONEXCLAMATION);
        return false;
    }
    if (!COutsidePrograms::OpenUrl(QUrl::fromLocalFile(path))) {
        AfxMessageBox(kDocumentNotOpenedMessage, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
