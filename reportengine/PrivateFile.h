#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Working files that hold personal data live in a directory of the signed-on user's
// alone: the directory 0700, the files 0600, and no symbolic link is followed on the way
// to either.

// Makes `path` such a directory (creating it, and its parents, when missing); false when
// it is a symbolic link, no directory, or belongs to another user.
bool EnsurePrivateDirectory(const QString& path);

// An export file at the path the user chose, written whole or not at all: a temporary
// beside it takes the bytes and is then put in the path's place, so that a symbolic link
// standing there is replaced, never followed; the file is readable by the user alone.
// Temporaries an earlier write of the same path left behind (its program killed part way)
// are removed first. A file of the open database is refused. False, with the reason in
// `error`, when it could not be written.
bool WriteExportFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);
// The same, for a file produced a block at a time: `produce` hands each block to the sink it
// is given, which returns false once a block could not be written.
bool WriteExportFile(const QString& path, const std::function<bool(const std::function<bool(QByteArrayView)>&)>& produce,
                     QString* error = nullptr);

// The pattern of the temporary a write of `path` makes beside it (".name.part-XXXXXX"), for a
// QTemporaryFile: hidden, and named after the file it stands for, so that the next write of
// the same file knows it for its own.
QString ExportTemporaryTemplate(const QString& path);
// Removes what earlier writes of `path` left beside it when their program was killed (where
// the file system cannot keep a temporary nameless until it is complete): this user's regular
// files named by the pattern above (and their "-previous" names), none that a running write
// still holds. A write holds its temporary with HoldExportTemporary.
void RemoveExportLeftovers(const QString& path);
// Marks the open temporary `fd` as in use by a running write, until it is closed.
void HoldExportTemporary(int fd);

// Removes the file at `path` at once, never following a link, and leaves the giving back of its
// space to another thread: the system drops a file of hundreds of megabytes from its cache for
// up to a tenth of a second.
void RemoveFileLeavingItsSpaceToAnotherThread(const QString& path);

// A file of a private directory written whole or not at all: Open creates a temporary
// beside it, Commit writes the bytes and puts the temporary in the file's place. The
// temporary is removed on every other path (Discard, a failed Commit, destruction).
class CPrivateFile {
public:
    CPrivateFile() = default;
    ~CPrivateFile();
    CPrivateFile(const CPrivateFile&) = delete;
    CPrivateFile& operator=(const CPrivateFile&) = delete;

    bool Open(const QString& directory, const QString& name);
    bool IsOpen() const { return m_fd >= 0; }
    // The file's bytes a piece at a time, for a file too large to hold whole; false once a
    // piece could not be written (Commit then fails too).
    bool Write(QByteArrayView bytes);
    // Puts what was written in the file's place.
    bool Commit();
    bool Commit(const QByteArray& bytes)
    {
        Write(bytes);
        return Commit();
    }
    void Discard();

    // The file's path (set by Open).
    QString Path() const { return m_path; }

private:
    int m_dirFd = -1;
    int m_fd = -1;
    bool m_failed = false;
    QByteArray m_tempName;
    QByteArray m_name;
    QString m_path;
};
