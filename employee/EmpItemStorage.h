#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QTemporaryDir;

// The private working copy of a stored document: the document's bytes written to a file of
// their own in a fresh directory inside the user's private directory (directory 0700, file
// 0600, never executable), so that the desktop's handler can open it; read back when the
// user is done, and removed on every path.
class CDocumentWorkingCopy {
public:
    CDocumentWorkingCopy();
    ~CDocumentWorkingCopy();
    CDocumentWorkingCopy(const CDocumentWorkingCopy&) = delete;
    CDocumentWorkingCopy& operator=(const CDocumentWorkingCopy&) = delete;

    // Writes the bytes under the working name of `storedName` (see WorkingCopyName) in a new
    // directory of `privateDirectory`. False when it cannot be written.
    bool Create(const QString& privateDirectory, const QString& storedName, const QByteArray& bytes);
    bool IsOpen() const { return m_dir != nullptr; }
    QString Path() const { return m_path; }
    // What was written.
    const QByteArray& Original() const { return m_original; }
    // The copy as the user left it: nothing when it is gone, has been replaced by anything
    // but a regular file, or has grown beyond the limit.
    std::optional<QByteArray> ReadBack() const;
    // Removes the copy and its directory.
    void Remove();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QByteArray m_original;
};

// Reads a file that the user dropped: a regular file only (a link is not followed), at most
// the storage limit. Nothing when it cannot be read so.
std::optional<QByteArray> ReadDocumentFile(const QString& path, bool followLink = false);

// Opens a linked document's file with the desktop's handler: a regular file of a type on the
// allow-list that nobody may run. False, after saying why, when it is gone, refused or cannot
// be opened.
bool OpenLinkedDocumentFile(const QString& path);
