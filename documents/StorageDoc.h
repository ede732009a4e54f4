#pragma once

#include "documents/MergeEngine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

class CBaseSet;
class CDocumentWorkingCopy;
class QWidget;

// One stored document, held for one open of one row: the bytes of the row's document column
// (the file's own bytes), opened from a private working copy with the desktop's handler,
// read back when the document is closed and written into the same column. The object that
// opens the row creates it, keeps it while the document is open and closes it: with
// CloseAndKeep to write it back, with Discard to leave the column as it was.
class CStorageDoc {
public:
    // Binds the document to the set's current row and its document field (both not owned);
    // `name` is what the document is called (its working copy gets that name, with the
    // extension of its kind when it has none). Reads nothing.
    CStorageDoc(CBaseSet* set, QByteArray* field, QString name = QString());
    ~CStorageDoc();
    CStorageDoc(const CStorageDoc&) = delete;
    CStorageDoc& operator=(const CStorageDoc&) = delete;

    // Loads the document from the current row. A set without a current row loads nothing and
    // still gives true; the document then has no item and is never written back.
    bool OnNewDocument();
    // Writes the document into the current row: the working copy as the user left it when it
    // is open, else what was loaded or merged. False, with nothing written, when the document
    // was never loaded, its working copy cannot be read back, or the row cannot be written
    // (the driver's text is shown).
    bool OnSaveDocument(const QString& pathName = QString());
    // Removes the working copies and forgets the bytes. Safe to call twice.
    bool ReleaseStorage();
    // Close and keep: save, then release. The save's result.
    bool CloseAndKeep();
    // Close and discard: release only; the column stays byte for byte as it was.
    void Discard() { ReleaseStorage(); }

    bool IsLoaded() const { return m_bLoaded; }
    // Whether the document holds anything (a NULL or empty column holds no item).
    bool HasItem() const { return m_bLoaded && !m_bytes.isEmpty(); }
    const QByteArray& Content() const { return m_bytes; }
    bool IsModified() const { return m_bModified; }
    // The name the working copy gets.
    QString WorkingName() const;
    // The working copy's path while it is open.
    QString WorkingCopyPath() const;

    // Opens the document with the desktop's handler from a private copy. Only the document
    // types of the allow-list are opened; anything else is refused with a message. False
    // after showing why.
    bool OpenInHandler();

    // ---- Class-level operations: each creates the document into `out` before anything can
    // fail, so the caller always owns and closes what was made. ----

    // What the Insert Object dialog chose.
    struct InsertChoice {
        bool createNew = true;
        DocumentKind kind = DocumentKind::OpenDocumentText;
        QString file;
        bool link = false;
    };
    enum class CreateResult { Cancelled, Created, Failed };
    // Lets the user create a new document into a new, bound document: a blank document of a
    // chosen kind, opened with the desktop's handler, or a copy of a file (not opened).
    // Cancelled leaves `out` untouched; Failed means the chosen file could not be read.
    static CreateResult CreateNewItem(std::unique_ptr<CStorageDoc>& out, CBaseSet* set, QByteArray* field, const QString& name,
                                      QWidget* parent = nullptr);
    // The same with the choice already made (the Insert Object dialog's result).
    static CreateResult CreateNewItem(std::unique_ptr<CStorageDoc>& out, CBaseSet* set, QByteArray* field, const QString& name,
                                      const InsertChoice& choice);
    // Creates a bound document, loads it and opens it with the desktop's handler (nothing is
    // opened for an empty document).
    static void OpenItem(std::unique_ptr<CStorageDoc>& out, CBaseSet* set, QByteArray* field, const QString& name);
    // Creates a bound document and loads it; its content, or null when it has none. Nothing
    // is opened.
    static const QByteArray* LoadFirstItem(std::unique_ptr<CStorageDoc>& out, CBaseSet* set, QByteArray* field);
    // Fills the document's merge fields from the first record of the employee merge file
    // ("merge.txt", or `dataFile`) and opens the merged document with the desktop's handler.
    // The merged document is what a close-and-keep writes back. A document that cannot be
    // merged (no fields to fill, or of another kind) is opened as it is.
    static void MailMerge(std::unique_ptr<CStorageDoc>& out, CBaseSet* set, QByteArray* field, const QString& name,
                          const QString& dataFile = QString());
    // What a merge with a data file made: how many letters the merged document holds, the
    // [empid] field of each record left out (its letter could not be made), and whether the
    // document was made and opened.
    struct MergeOutcome {
        int letters = 0;
        QStringList notMerged;
        QList<int> failedRecords; // the records left out, by index
        bool opened = false;      // opened, or given to the word processor to print
        QString keptAs;           // not opened: the file the merged document was kept in (empty if none)
    };
    // Merges the template with every record of the data file into one new document holding
    // every letter in the records' order. With `printer`, the word processor of the settings
    // is started in its print mode on it; otherwise, or when no word processor is set up or it
    // cannot be started (the user is told), the document opens with the desktop's handler,
    // for review or for the user to print. A merged document that cannot be opened is kept in
    // the user's documents folder, and the user told where. The template is never written:
    // callers close and discard.
    static MergeOutcome MergeWithDataFile(std::unique_ptr<CStorageDoc>& out, CBaseSet* set, QByteArray* field,
                                          const QString& dataFile, bool printer, const QString& name = QString());
    // The merged document of the last MergeWithDataFile (none or one).
    const std::vector<QByteArray>& MergedDocuments() const { return m_merged; }

private:
    // Gives the merged document to the word processor to print, from a private working copy
    // kept in `copy`. False, after saying why, when none is set up or it cannot be started.
    static bool PrintMergedDocument(const QString& fileName, const QByteArray& bytes,
                                    std::unique_ptr<CDocumentWorkingCopy>& copy);
    // Opens a working copy with the desktop's handler; `say`: a failure is told to the user.
    bool OpenCopy(const QString& fileName, const QByteArray& bytes, std::unique_ptr<CDocumentWorkingCopy>& copy, bool say = true);

    CBaseSet* m_pSet = nullptr;
    QByteArray* m_pField = nullptr;
    QString m_name;
    QByteArray m_bytes;
    bool m_bLoaded = false;
    bool m_bModified = false;
    std::unique_ptr<CDocumentWorkingCopy> m_pCopy;
    std::vector<std::unique_ptr<CDocumentWorkingCopy>> m_mergeCopies;
    std::vector<QByteArray> m_merged;
};

// The [InUse] flag of one row, taken with one conditional update so that of two users who
// ask at once only one gets it, and released only by the one who took it.
class CInUseLock {
public:
    // `table` and `keyColumns` are the program's own names; the key's values are bound.
    CInUseLock(QString table, QStringList keyColumns);
    ~CInUseLock();
    CInUseLock(const CInUseLock&) = delete;
    CInUseLock& operator=(const CInUseLock&) = delete;

    // Sets [InUse] of the row of `key` when it is not set. True when this call set it; false
    // when it was set already, the row is gone, or the update failed (shown).
    bool Take(const QVariantList& key);
    // Adopts a flag this holder set itself (a row it added with [InUse] TRUE).
    void Adopt(const QVariantList& key) { m_key = key; }
    // Clears the flag this holder took; nothing when it holds none. Safe to call twice.
    void Release();
    bool IsHeld() const { return !m_key.isEmpty(); }
    const QVariantList& Key() const { return m_key; }

    // Whether the row's flag is set (a missing row is not in use; a failure to read counts
    // as in use, after showing the driver's text).
    static bool IsInUse(const QString& table, const QStringList& keyColumns, const QVariantList& key);

private:
    QString m_table;
    QStringList m_keyColumns;
    QVariantList m_key;
};
