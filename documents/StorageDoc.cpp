/*
 * Moves one stored document between a row's byte column and a private file that a desktop program
 * edits, and guards rows with a flag in the database. Bytes go from the bound field into m_bytes,
 * from there into a working copy, and on saving back through the copy into the field and the row.
 * Loading comes first, and the set has to stay on the same row until the save, which writes to
 * whatever row is current. A merge with one record replaces m_bytes, so a save writes it; letters
 * merged with a whole data file are held apart from the template.
 */
#include "StorageDoc.h"

#include "InsertObjectDlg.h"

#include "employee/EmpItemStorage.h"
#include "employee/EmpMergeFile.h"
#include "employee/EmpWindowRules.h"
#include "framework/AppDatabase.h"
#include "framework/BaseSet.h"
#include "framework/OutsidePrograms.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/PrivateFile.h"
#include "reportengine/ReportHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

CStorageDoc::CStorageDoc(CBaseSet* set, QByteArray* field, QString name) : m_pSet(set), m_pField(field), m_name(std::move(name))
{
}

CStorageDoc::~CStorageDoc()
{
    // Destruction discards: an owner who wants the user's edits in the row calls CloseAndKeep
    // before letting the document go.
    ReleaseStorage();
}

bool CStorageDoc::OnNewDocument()
{
    // Cleared first, so a reload that finds no current row leaves the document unloaded even if an
    // earlier load had succeeded.
    m_bLoaded = false;
    if (!m_pSet || !m_pField || !m_pSet->IsOpen() || m_pSet->IsEOF() || m_pSet->IsBOF())
        return true;
    // The document keeps its own value, so later changes to the set's field do not reach m_bytes.
    m_bytes = *m_pField;
    m_bLoaded = true;
    m_bModified = false;
    return true;
}

bool CStorageDoc::OnSaveDocument(const QString&)
{
    // A document that was never loaded has nothing of the row's to give back.
    if (!m_bLoaded || !m_pSet || !m_pField || !m_pSet->IsOpen() || m_pSet->IsEOF())
        return false;
    // The save works on a local value; m_bytes changes only once the row is written, so a failed
    // save leaves the document as it was.
    QByteArray bytes = m_bytes;
    if (m_pCopy && m_pCopy->IsOpen()) {
        const std::optional<QByteArray> back = m_pCopy->ReadBack();
        if (!back) {
            // Gone, replaced or too large: the stored document stays as it was.
            AfxMessageBox(kDocumentNotFoundMessage, MB_ICONEXCLAMATION);
            return false;
        }
        bytes = *back;
    }
    try {
        m_pSet->Edit();
        *m_pField = bytes;
        // The null state follows the bytes: an empty document is stored as NULL, and a column that
        // was NULL stops being so when it receives bytes.
        m_pSet->SetFieldNull(m_pField, bytes.isEmpty());
        m_pSet->Update();
    } catch (const CDBException& e) {
        m_pSet->CancelUpdate();
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    m_bytes = bytes;
    m_bModified = false;
    return true;
}

bool CStorageDoc::ReleaseStorage()
{
    if (m_pCopy)
        m_pCopy->Remove();
    m_pCopy.reset();
    m_mergeCopies.clear();
    m_merged.clear();
    m_bytes.clear();
    // With this flag down a later OnSaveDocument returns false, so the bytes emptied here cannot
    // overwrite the column.
    m_bLoaded = false;
    return true;
}

bool CStorageDoc::CloseAndKeep()
{
    // The save has to come before the release, which removes the working copy that the save reads.
    // The release follows whatever the save returned.
    const bool saved = OnSaveDocument();
    ReleaseStorage();
    return saved;
}

QString CStorageDoc::WorkingName() const
{
    QString name = m_name.isEmpty() ? QStringLiteral("document") : m_name;
    // A template is called by its description alone: its kind comes from its own bytes.
    const QString extension = DocumentKindExtension(DetectDocumentKind(m_bytes));
    // The comparison ignores case: for the extension ".odt", "Letter" becomes "Letter.odt" while
    // "Letter.ODT" stays as it is.
    if (!extension.isEmpty() && !name.endsWith(extension, Qt::CaseInsensitive))
        name += extension;
    return name;
}

QString CStorageDoc::WorkingCopyPath() const
{
    return m_pCopy ? m_pCopy->Path() : QString();
}

bool CStorageDoc::OpenCopy(const QString& fileName, const QByteArray& bytes, std::unique_ptr<CDocumentWorkingCopy>& copy,
                           bool say)
{
    // The type is judged by the name the copy will get and before any file is made, so a refused
    // type leaves nothing on the disk.
    if (!StoredDocumentTypeOf(WorkingCopyName(fileName)).openable) {
        if (say)
            AfxMessageBox(kDocumentTypeNotOpenedMessage, MB_ICONEXCLAMATION);
        return false;
    }
    auto made = std::make_unique<CDocumentWorkingCopy>();
    if (!made->Create(CReportHost::Get().PrivateDirectory(), fileName, bytes)) {
        if (say)
            AfxMessageBox(kDocumentNotOpenedMessage, MB_ICONEXCLAMATION);
        return false;
    }
    // Handed over before the handler is started, so the caller holds the copy even when no program
    // opens it. A later OpenInHandler can then try the same file again.
    copy = std::move(made);
    if (!COutsidePrograms::OpenUrl(QUrl::fromLocalFile(copy->Path()))) {
        if (say)
            AfxMessageBox(kDocumentNotOpenedMessage, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

namespace {

// Keeps `bytes` as a new file named `fileName` (numbered when one is there already) in the
// user's documents folder, or the home folder without one; its path, or empty with `error`.
// Written as every file of personal data is: for the user alone, whole or not at all.
QString KeepInDocumentsFolder(const QString& fileName, const QByteArray& bytes, QString* error)
{
    // The standard location may name a folder that does not exist, hence the test for a real
    // directory before it is used.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QFileInfo name(fileName);
    const QString suffix = name.suffix().isEmpty() ? QString() : u'.' + name.suffix();
    for (int n = 1; n < 1000; ++n) {
        // If "Merge.odt" is taken, the next tries are "Merge (2).odt" and "Merge (3).odt", up to
        // 999. Only the last suffix is split off, so "a.b.odt" becomes "a.b (2).odt".
        const QString path = QDir(folder).filePath(
            n == 1 ? name.fileName() : QStringLiteral("%1 (%2)%3").arg(name.completeBaseName()).arg(n).arg(suffix));
        // A name taken by anything, a link that leads nowhere included, is left as it is.
        const QFileInfo taken(path);
        if (taken.exists() || taken.isSymLink())
            continue;
        // A failed write ends the search at once; only a taken name leads to the next number.
        if (!WriteExportFile(path, bytes, error))
            return QString();
        return path;
    }
    *error = QStringLiteral("Too many files of that name.");
    return QString();
}

} // namespace

bool CStorageDoc::OpenInHandler()
{
    if (!HasItem())
        return false;
    // An open copy is shown again rather than made anew from m_bytes, which would lose edits that
    // have not been read back yet.
    if (m_pCopy && m_pCopy->IsOpen())
        return COutsidePrograms::OpenUrl(QUrl::fromLocalFile(m_pCopy->Path()));
    return OpenCopy(WorkingName(), m_bytes, m_pCopy);
}

// ---- Class-level operations ----

CStorageDoc::CreateResult CStorageDoc::CreateNewItem(std::unique_ptr<CStorageDoc>& out, CBaseSet* set, QByteArray* field,
                                                     const QString& name, QWidget* parent)
{
    CInsertObjectDlg dialog(false, parent);
    dialog.AcceptTemplatesOnly();
    if (dialog.DoModal() != IDOK)
        return CreateResult::Cancelled;
    return CreateNewItem(out, set, field, name, dialog.Choice());
}

CStorageDoc::CreateResult CStorageDoc::CreateNewItem(std::unique_ptr<CStorageDoc>& out, CBaseSet* set, QByteArray* field,
                                                     const QString& name, const InsertChoice& choice)
{
    CWaitCursor wait;
    // Assigning here destroys a document `out` already held, without saving it, so the caller
    // closes that one first.
    out = std::make_unique<CStorageDoc>(set, field, name);
    out->OnNewDocument();
    // An empty column still counts as loaded; what ends here is a set with no current row, to
    // which nothing could be saved.
    if (!out->m_bLoaded)
        return CreateResult::Failed;
    if (choice.createNew) {
        out->m_bytes = NewBlankDocument(choice.kind);
        if (out->m_bytes.isEmpty())
            return CreateResult::Failed;
        out->m_bModified = true;
        // The result is not looked at: the blank document counts as created even when no program
        // opened it, and a close-and-keep still stores it.
        out->OpenInHandler();
        return CreateResult::Created;
    }
    // From a file: its own bytes, embedded; a link is never made here.
    const std::optional<QByteArray> bytes = ReadDocumentFile(choice.file);
    // An empty file is treated like an unreadable one, since a document without bytes holds no
    // item.
    if (!bytes || bytes->isEmpty())
        return CreateResult::Failed;
    out->m_bytes = *bytes;
    out->m_bModified = true;
    // When the bytes do not tell their kind, a nameless document takes the file's own name,
    // because OpenCopy decides by the name whether the type may be opened. A name given by the
    // caller is kept.
    if (DetectDocumentKind(out->m_bytes) == DocumentKind::Unknown && out->m_name.isEmpty())
        out->m_name = QFileInfo(choice.file).fileName();
    return CreateResult::Created;
}

void CStorageDoc::OpenItem(std::unique_ptr<CStorageDoc>& out, CBaseSet* set, QByteArray* field, const QString& name)
{
    out = std::make_unique<CStorageDoc>(set, field, name);
    out->OnNewDocument();
    if (out->HasItem())
        out->OpenInHandler();
}

const QByteArray* CStorageDoc::LoadFirstItem(std::unique_ptr<CStorageDoc>& out, CBaseSet* set, QByteArray* field)
{
    out = std::make_unique<CStorageDoc>(set, field);
    out->OnNewDocument();
    // The pointer leads into the document's own m_bytes, so it is good only until `out` is
    // released or replaced.
    return out->HasItem() ? &out->m_bytes : nullptr;
}

void CStorageDoc::MailMerge(std::unique_ptr<CStorageDoc>& out, CBaseSet* set, QByteArray* field, const QString& name,
                            const QString& dataFile)
{
    out = std::make_unique<CStorageDoc>(set, field, name);
    out->OnNewDocument();
    if (!out->HasItem())
        return;
    const std::optional<MergeData> data = ReadMergeDataFile(dataFile.isEmpty() ? CEmpMergeFile::Path() : dataFile);
    if (data && !data->records.isEmpty()) {
        if (const std::optional<QByteArray> merged = MergeDocument(out->m_bytes, data->Record(0))) {
            // This has to happen before OpenInHandler, which makes the working copy from m_bytes.
            // The row keeps its unmerged text unless the caller saves.
            out->m_bytes = *merged;
            out->m_bModified = true;
        }
    }
    out->OpenInHandler();
}

bool CStorageDoc::PrintMergedDocument(const QString& fileName, const QByteArray& bytes,
                                      std::unique_ptr<CDocumentWorkingCopy>& copy)
{
    const QString processor = COutsidePrograms::WordProcessorProgram();
    if (processor.isEmpty()) {
        AfxMessageBox(kNoWordProcessorMessage.arg(COutsidePrograms::SettingsPath()), MB_ICONINFORMATION);
        return false;
    }
    auto made = std::make_unique<CDocumentWorkingCopy>();
    // The program is started only once the file exists. On either failure `copy` stays untouched,
    // and MergeWithDataFile goes on to the desktop's handler.
    if (!made->Create(CReportHost::Get().PrivateDirectory(), fileName, bytes)
        || !COutsidePrograms::Start(processor, COutsidePrograms::WordProcessorPrintArguments(made->Path()))) {
        AfxMessageBox(kWordProcessorNotStartedMessage.arg(processor), MB_ICONEXCLAMATION);
        return false;
    }
    // The copy stays while the merge's document is held: the word processor reads it from there.
    copy = std::move(made);
    return true;
}

CStorageDoc::MergeOutcome CStorageDoc::MergeWithDataFile(std::unique_ptr<CStorageDoc>& out, CBaseSet* set, QByteArray* field,
                                                         const QString& dataFile, bool printer, const QString& name)
{
    MergeOutcome outcome;
    out = std::make_unique<CStorageDoc>(set, field, name);
    out->OnNewDocument();
    // If the data file cannot be read, the outcome stays at its defaults: no letters and no failed
    // records, as no record is known.
    const std::optional<MergeData> data = ReadMergeDataFile(dataFile);
    if (!data)
        return outcome;
    // Used for a template without content: three records give failedRecords 0, 1, 2 and their
    // three [empid] values in the same order.
    const auto everyRecordFailed = [&] {
        for (int i = 0; i < data->records.size(); ++i) {
            outcome.notMerged << data->Record(i).value(QStringLiteral("empid"));
            outcome.failedRecords << i;
        }
        return outcome;
    };
    if (!out->HasItem())
        return everyRecordFailed();
    const MergedLetters letters = MergeLetters(out->m_bytes, *data);
    // Both lists run in step: if records 1 and 4 failed, notMerged holds the [empid] of record 1
    // and then that of record 4.
    for (int i : letters.failed)
        outcome.notMerged << data->Record(i).value(QStringLiteral("empid"));
    outcome.failedRecords = letters.failed;
    if (!letters.document)
        return outcome;
    outcome.letters = letters.letters;
    // Kept in memory whether or not a program opens it; m_bytes still holds the template.
    out->m_merged = {*letters.document};
    const QString base = name.isEmpty() ? QStringLiteral("Merge") : name;
    const QString fileName = base + DocumentKindExtension(DetectDocumentKind(*letters.document));
    std::unique_ptr<CDocumentWorkingCopy> copy;
    if (printer && PrintMergedDocument(fileName, *letters.document, copy)) {
        out->m_mergeCopies.push_back(std::move(copy));
        outcome.opened = true;
        return outcome;
    }
    // OpenCopy is told to stay silent, because the message below reports the failure together with
    // where the letters were kept.
    if (!out->OpenCopy(fileName, *letters.document, copy, false)) {
        // The merged letters are not lost with the working copy: they stay where the user can
        // open them with an application of his own.
        QString error;
        outcome.keptAs = KeepInDocumentsFolder(fileName, *letters.document, &error);
        if (outcome.keptAs.isEmpty())
            AfxMessageBox(
                QStringLiteral("The merged document could not be opened, nor kept in your documents folder: %1").arg(error),
                MB_ICONEXCLAMATION);
        else
            AfxMessageBox(QStringLiteral("The merged document could not be opened: no application on this computer opened "
                                         "it.\n\nIt is kept as %1.")
                              .arg(QDir::toNativeSeparators(outcome.keptAs)),
                          MB_ICONEXCLAMATION);
        return outcome;
    }
    // Held by the document because `copy` ends with this method, while the program still needs the
    // file.
    out->m_mergeCopies.push_back(std::move(copy));
    outcome.opened = true;
    return outcome;
}

// ---- The in-use flag ----

namespace {

// Two columns [A] and [B] give "[A] = ? AND [B] = ?". The values are bound by position, so a key
// lists them in the order of the columns.
QString KeyCondition(const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << c + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

CInUseLock::CInUseLock(QString table, QStringList keyColumns) : m_table(std::move(table)), m_keyColumns(std::move(keyColumns))
{
}

CInUseLock::~CInUseLock()
{
    Release();
}

bool CInUseLock::Take(const QVariantList& key)
{
    // A holder has at most one row: the flag it held is given back first, even if the new one
    // cannot be taken.
    Release();
    try {
        // One statement tests and sets: of two users asking at once, one changes the row.
        const int changed = CAppDatabase::Get(false)->ExecuteSQL(
            QStringLiteral("UPDATE %1 SET [InUse] = TRUE WHERE %2 AND ([InUse] = FALSE OR [InUse] IS NULL)")
                .arg(m_table, KeyCondition(m_keyColumns)),
            key);
        if (changed != 1)
            return false;
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    // Remembered only after the update succeeded, so a refused Take leaves Release nothing to do
    // and another user's flag stays set.
    m_key = key;
    return true;
}

void CInUseLock::Release()
{
    if (m_key.isEmpty())
        return;
    const QVariantList key = m_key;
    // Forgotten before the update runs, so a failed update is reported once and not tried again by
    // the destructor.
    m_key.clear();
    try {
        CAppDatabase::Get(false)->ExecuteSQL(
            QStringLiteral("UPDATE %1 SET [InUse] = FALSE WHERE %2").arg(m_table, KeyCondition(m_keyColumns)), key);
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
    }
}

bool CInUseLock::IsInUse(const QString& table, const QStringList& keyColumns, const QVariantList& key)
{
    try {
        // The answer holds only for the moment of reading; Take is what settles who gets the row.
        const QVariant inUse = CAppDatabase::Get(false)->ScalarQuery(
            QStringLiteral("SELECT [InUse] FROM %1 WHERE %2").arg(table, KeyCondition(keyColumns)), key);
        // A NULL flag counts as not set, the same rule as in Take's condition.
        return inUse.isValid() && !inUse.isNull() && inUse.toBool();
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return true;
    }
}
