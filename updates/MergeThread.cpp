/*
 * Writes the merge's data file on a worker thread and checks that the template exists, leaving the
 * outcome in m_end. run() clears the idle flag, lets Work() go through its stages, removes the
 * data file on any end but Ready, then sets idle again and posts the end message. The results are
 * plain members without a lock, so the page reads them once the thread has ended.
 */
#include "MergeThread.h"

#include "platform/db/Database.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/PrivateFile.h"
#include "updates/UpdatesLogging.h"

#include <QDir>
#include <QFile>

CDocumentMergeFlags& DocumentMergeFlags()
{
    static CDocumentMergeFlags flags;
    return flags;
}

CMergeThread::CMergeThread(Setup setup, QObject* page) : m_setup(std::move(setup)), m_page(page)
{
}

CMergeThread::~CMergeThread()
{
    // Qt aborts the program when a running QThread is destroyed, so this blocks until run() has
    // returned.
    wait();
}

void CMergeThread::run()
{
    CDocumentMergeFlags& flags = DocumentMergeFlags();
    flags.SetIdle(false);
    Work();
    if (m_end != EEnd::Ready && !m_dataFile.isEmpty()) {
        QFile::remove(m_dataFile); // a data file that will not be merged goes at once
        m_dataFile.clear();
    }
    flags.SetIdle(true);
    if (m_page)
        PostUserMessage(m_page, WM_MERGE_ENDED);
}

void CMergeThread::Work()
{
    CDocumentMergeFlags& flags = DocumentMergeFlags();
    auto goOn = [&flags] { return flags.goOn.load(); };
    try {
        CDatabase db;
        db.Open(m_setup.dataSourceName);

        const QString name = MakeMergeDataFileName(m_setup.privateDirectory);
        if (name.isEmpty()) {
            m_end = EEnd::NoFileName;
            return;
        }
        if (!goOn()) {
            m_end = EEnd::Cancelled;
            return;
        }
        CMergeDataRequest request = m_setup.data;
        request.keepGoing = goOn;
        CPrivateFile file;
        if (!file.Open(m_setup.privateDirectory, name)) {
            m_end = EEnd::CannotCreateFile;
            return;
        }
        const CMergeDataText data = WriteMergeData(db, request, [&file](QByteArrayView bytes) { return file.Write(bytes); });
        m_written = data.employees;
        m_skipped = data.skippedIds;
        if (data.notWritten || !file.Commit()) {
            file.Discard();
            m_end = EEnd::CannotCreateFile;
            return;
        }
        // The name is kept only once the file is committed; from here on an end other than Ready
        // makes run() delete it, a cancelled and so incomplete file among them.
        m_dataFile = QDir(m_setup.privateDirectory).filePath(name);
        if (data.cancelled || !goOn()) {
            m_end = EEnd::Cancelled;
            return;
        }
        const QVariant found =
            db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [StdDocs] WHERE [Description] = ?"), {m_setup.templateName});
        if (found.toInt() == 0) {
            m_end = EEnd::NoTemplate;
            return;
        }
        if (!goOn()) {
            m_end = EEnd::Cancelled;
            return;
        }
        m_end = EEnd::Ready;
        if (m_page)
            PostUserMessage(m_page, WM_MERGE_STARTED);
    } catch (const CDBException& e) {
        qCWarning(lcUpdates).noquote() << "The document merge failed:" << e.m_strError;
        m_error = e.m_strError;
        m_end = EEnd::Failed;
    }
}
