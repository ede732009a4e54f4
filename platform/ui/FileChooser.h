#pragma once

#include "platform/ui/Dialog.h"

class QFile;
class QFileDialog;

// Every file chooser of both programs is made here. A chooser that learned a file's type by
// reading it would open and close every file of the folder it shows, the database and its
// -wal and -shm among them, and closing any descriptor of a file drops every lock the process
// holds on it: the database's connection would lose its locks. These choosers learn types from
// names alone and never open a file they list.
QFileDialog* NewFileChooser(QWidget* parent);

// Every file a person chose passes here before anything opens or writes it: the choosers on
// OK, and the places that take a typed or stored name. A file of an open database (the
// database, its -wal, -shm or -journal, by any path or link) is refused with a message naming
// it, since opening and closing it would drop the connection's locks and writing over it
// would destroy the database. True when the file may be used.
bool MayUseChosenFile(const QString& path);
// The refusal's text for `path`, a file of the open database.
QString DatabaseFileRefusalText(const QString& path);

// What ReadChosenFile found.
enum class ChosenFileRead { Read, DatabaseFile, NotAFile, TooLarge, Unreadable };
// Reads a file a person chose or the program stored, whole, once it has passed
// MayUseChosenFile (whose message a file of the database shows): only a regular file, through
// links, no larger than `maxBytes`. A named pipe, a device (/dev/zero), a folder or a socket
// is never read and its opening never waits. Anything but Read leaves `bytes` empty; the
// caller says why.
ChosenFileRead ReadChosenFile(const QString& path, qint64 maxBytes, QByteArray* bytes);
// The same file opened to be read a part at a time, for a file too large to hold whole: on
// Read, `file` (not open before) is open for reading and `*size` is the file's size as it was
// opened, at most `maxBytes`: a reader that must not take in what is added meanwhile reads no
// more than that, as ReadChosenFile does.
ChosenFileRead OpenChosenFile(const QString& path, qint64 maxBytes, QFile* file, qint64* size);
// Why a file could not be read, as a sentence for a message: "It is not a file." Empty for
// Read and DatabaseFile, whose message the gate has shown.
QString ChosenFileReadText(ChosenFileRead result, qint64 maxBytes);

// What a chooser may add to the plain one.
struct CFileChooserOptions {
    // Added, after a dot, to a chosen name that has no suffix: "bmp".
    QString defaultSuffix;
    // A pattern given as the file name ("*.bmp") stands in the name box, as if typed;
    // otherwise it only sends the chooser to the home folder.
    bool showPattern = false;
    // A chooser to save: a name typed without a suffix is used as typed, whichever filter is
    // chosen (otherwise it takes the chosen filter's).
    bool nameAsTyped = false;
};

// A chooser of one file to open or to save, run through the one modal entry point tests drive.
// A file to save that exists already is replaced only when the user says so.
class CFileChooserDlg : public CDialog {
public:
    enum : int { IDC_FILE_CHOOSER = 1152 };

    // filters as the chooser shows them, e.g. "Templates (*.tpl)"; none shows every file.
    // fileName an initial folder, file or pattern.
    CFileChooserDlg(bool openDialog, const QString& title, const QString& fileName, const QStringList& filters,
                    QWidget* parent = nullptr, const CFileChooserOptions& options = {});

    // The chosen file, its default suffix added when it has none (in a chooser to save without
    // one, the chosen filter's extension); empty when none.
    virtual QString GetPathName() const;
    QString SelectedFilter() const;
    QFileDialog* Chooser() const { return m_chooser; }
    // What a user does in the chooser: types a file name.
    void SetPathName(const QString& path);

    // The chosen file, or an empty text when the user cancelled; filter as "Name (*.x);;Other (*.y)".
    static QString GetOpenFileName(QWidget* parent, const QString& title, const QString& fileName,
                                   const QString& filter = QString(), const CFileChooserOptions& options = {});
    static QString GetSaveFileName(QWidget* parent, const QString& title, const QString& fileName,
                                   const QString& filter = QString(), QString* selectedFilter = nullptr,
                                   const CFileChooserOptions& options = {});

protected:
    void OnOK() override;
    bool IsOpenDialog() const { return m_open; }
    // True when path names no file yet or the user agrees to replace it.
    bool MayReplace(const QString& path);

private:
    QFileDialog* m_chooser = nullptr;
    bool m_open;
    QString m_defaultSuffix;
    bool m_nameAsTyped = false;
};
