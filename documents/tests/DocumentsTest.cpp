// Stored documents, standard documents, document groups and the employee Documents page on
// every backend: what a user does, then what the database holds and the messages shown.

#include "documents/DocList.h"
#include "documents/DocOptionsDlg.h"
#include "documents/DocumentsPage.h"
#include "documents/InsertObjectDlg.h"
#include "documents/MergeEngine.h"
#include "documents/SelectDocumentDlg.h"
#include "documents/StandardDocsView.h"
#include "documents/StorageDoc.h"
#include "documents/tests/DocumentFixtures.h"

#include "employee/EmpWindowRules.h"
#include "framework/AppHooks.h"
#include "framework/DateText.h"
#include "framework/ListCtrlEX.h"
#include "framework/OutsidePrograms.h"
#include "framework/RecordGuard.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Dialog.h"
#include "reportengine/ReportHost.h"
#include "schema/Schema.h"
#include "session/ProfileSet.h"
#include "session/UserSet.h"
#include "testsupport/HeldWrite.h"
#include "testsupport/ProgramScope.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Runs the document windows against a test database with their surroundings replaced. The fixture
// records opened files in m_opened, puts private copies under a temporary directory, collects
// messages in m_messages and hands each modal dialog to a step pushed on CModalDriver. A test
// therefore queues its answers and dialog steps first, then calls the window's handler, then
// compares rows and message texts. An edit in an outside program is played by overwriting the
// opened file, which is read back when the document is closed. A second user is mostly a second
// window or lock object in the same process.
class DocumentsHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir; }
    QString dir;
};

// Reads through to the end because the stream reader finds a fault only when it reaches it; an
// error also makes atEnd() true, so the loop ends on bad input.
bool ValidXml(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// Gives an empty array both for a container that cannot be read and for a part that is not there,
// so a check for contained text fails in either case.
QByteArray PartOf(const QByteArray& document, const QString& name)
{
    // value_or returns the vector by value, and the loop keeps that temporary alive; a reference
    // into the optional itself would dangle.
    for (const ZipEntry& e : ReadZip(document).value_or(std::vector<ZipEntry>{}))
        if (e.name == name)
            return e.data;
    return {};
}

class DocumentsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be asked about here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_host.dir = m_dir.filePath(u"private"_s);
        // The pointer installed is to a member, so the previous host is kept and put back before
        // this fixture is destroyed.
        m_previousHost = CReportHost::Install(&m_host);
        // Returning true reports the file as opened, though no program is started; the path is
        // kept for the test to check or overwrite.
        m_previousOpener = COutsidePrograms::SetUrlOpener([this](const QUrl& url) {
            m_opened << url.toLocalFile();
            return true;
        });
        Session().SetUserInitials(kAdminUser);
        Session().SetUserName(u"Pat"_s);
        ASSERT_TRUE(Session().Profile().LoadForUser(kAdminUser));
        m_previousEmployee = AppHooks().activeEmployeeId;
        // The same id as the employee inserted below, so the page under test works on that row.
        AppHooks().activeEmployeeId = [] { return 7L; };
        // A dialog for which no step was pushed fails the test and is cancelled, so the run does
        // not wait for a user who is not there.
        CModalDriver::SetUnexpected([](CDialog& dialog) {
            ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
            dialog.EndDialog(IDCANCEL);
        });
        // The values hold an apostrophe, an ampersand, angle brackets, double quotes and a line
        // break, characters a merge into XML must handle. Bound as parameters, they need no
        // quoting in the SQL.
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [homeadd1]) VALUES (7, ?, ?, ?)"_s,
             {u"O'Brien & <Sons>"_s, u"Ann \"Nan\""_s, u"1 High St\nLeeds"_s});
        Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (7)"_s);
        // Letters is the one group in use at the start, which later tests rely on when they name a
        // document without choosing a group.
        Exec(u"INSERT INTO [v-doccat] ([DocCat], [InUse]) VALUES ('Letters', TRUE), ('Old', FALSE)"_s);
    }
    void TearDown() override
    {
        // The hooks set in SetUp outlive a single test and some capture this fixture, so they are
        // cleared or restored before it goes away.
        CModalDriver::Clear();
        CModalDriver::SetUnexpected({});
        AppHooks().activeEmployeeId = m_previousEmployee;
        Session().Profile().Close();
        COutsidePrograms::SetUrlOpener(m_previousOpener);
        CReportHost::Install(m_previousHost);
        DatabaseTest::TearDown();
    }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    QVariant Scalar(const QString& sql, const QVariantList& values = {}) { return Db().ScalarQuery(sql, values); }
    void AddTemplate(const QString& name, const QByteArray& bytes, const QString& group = u"Letters"_s)
    {
        Exec(u"INSERT INTO [StdDocs] ([Document], [Description], [Group], [InUse]) VALUES (?, ?, ?, FALSE)"_s,
             {bytes, name, group});
    }
    QByteArray StoredTemplate(const QString& name)
    {
        return Scalar(u"SELECT [Document] FROM [StdDocs] WHERE [Description] = ?"_s, {name}).toByteArray();
    }
    bool TemplateInUse(const QString& name)
    {
        return Scalar(u"SELECT [InUse] FROM [StdDocs] WHERE [Description] = ?"_s, {name}).toBool();
    }
    QByteArray EmployeeDocument(const QString& name)
    {
        return Scalar(u"SELECT [Documents] FROM [EmployeeDocuments] WHERE [empid] = 7 AND [Description] = ?"_s, {name})
            .toByteArray();
    }
    // Returns nothing because ASSERT_TRUE needs a void function; a failure leaves this helper but
    // not the calling test. Truncating matters when the new bytes are shorter than the old, and
    // the file is flushed and closed as it goes out of scope.
    static void Overwrite(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Members are destroyed in reverse order, so the program scope outlives those declared after
    // it.
    TestProgramScope m_program;
    QTemporaryDir m_dir;
    DocumentsHost m_host;
    CReportHost* m_previousHost = nullptr;
    COutsidePrograms::UrlOpener m_previousOpener;
    std::function<long()> m_previousEmployee;
    QStringList m_opened;
    ScriptedMessages m_messages;
};

// ---- Standard documents ----

TEST_P(DocumentsTest, TwoOpenersOfOneTemplateTheSecondIsToldItIsInUse)
{
    AddTemplate(u"Offer"_s, MakeOdtTemplate());
    // Both views load the list while the template is still free, so the second learns of the use
    // when it acts, not from its list.
    CStandardDocsView first;
    first.OnInitialUpdate();
    CStandardDocsView second;
    second.OnInitialUpdate();
    ASSERT_EQ(first.List()->GetItemCount(), 1);

    first.OnEdit();
    ASSERT_NE(first.OpenDocument(), nullptr);
    EXPECT_TRUE(TemplateInUse(u"Offer"_s));
    ASSERT_EQ(m_opened.size(), 1);
    // Opened from a private copy named for its kind, never from the database directly.
    EXPECT_TRUE(m_opened[0].startsWith(m_host.dir));
    EXPECT_TRUE(m_opened[0].endsWith(u"Offer.odt"_s));

    // Edit, delete and copy are each refused with a message of their own, and the count of opened
    // files stays at one.
    second.OnEdit();
    EXPECT_EQ(second.OpenDocument(), nullptr);
    second.OnDelete();
    second.OnCopy();
    EXPECT_EQ(m_messages.Texts(), (QStringList{kDocumentInUseOpen, kDocumentInUseDelete, kDocumentInUseCopy}));
    EXPECT_EQ(m_opened.size(), 1);

    // The first user's changes are written back when the window closes the document; only then
    // may the second open it.
    const QByteArray edited = MakeDocxTemplate();
    Overwrite(m_opened[0], edited);
    first.CloseDocument();
    EXPECT_EQ(StoredTemplate(u"Offer"_s), edited);
    EXPECT_FALSE(TemplateInUse(u"Offer"_s));
    EXPECT_FALSE(QFileInfo::exists(m_opened[0]));
    // Still three messages afterwards, so this time the open went through without a refusal.
    second.OnEdit();
    EXPECT_NE(second.OpenDocument(), nullptr);
    EXPECT_EQ(m_messages.Texts().size(), 3);
}

TEST_P(DocumentsTest, RecruitmentDocumentsInUseAreAskedAboutAndYesGoesOn)
{
    Exec(u"INSERT INTO [VXStdDoc] ([Description], [Document], [InUse]) VALUES ('Invite', ?, FALSE)"_s, {MakeDocxTemplate()});
    CVXStandardDocsView first;
    first.OnInitialUpdate();
    CVXStandardDocsView second;
    second.OnInitialUpdate();
    EXPECT_EQ(first.windowTitle(), u"Recruitment Standard Documents"_s);
    first.OnEdit();
    ASSERT_NE(first.OpenDocument(), nullptr);
    // Answers are queued before the handler that asks. No leaves the second view without a
    // document; Yes opens it although the first still holds the flag.
    m_messages.Answer(IDNO);
    second.OnEdit();
    EXPECT_EQ(second.OpenDocument(), nullptr);
    m_messages.Answer(IDYES);
    second.OnEdit();
    EXPECT_NE(second.OpenDocument(), nullptr);
    // The list constructor with a count gives the same text twice, once for each time the second
    // view asked.
    EXPECT_EQ(m_messages.Texts(), QStringList(2, kInUseQuestion.arg(u"edit"_s)));
    // Only the holder clears the flag: the second user's close leaves it set.
    second.CloseDocument();
    EXPECT_TRUE(Scalar(u"SELECT [InUse] FROM [VXStdDoc] WHERE [Description] = 'Invite'"_s).toBool());
    first.CloseDocument();
    EXPECT_FALSE(Scalar(u"SELECT [InUse] FROM [VXStdDoc] WHERE [Description] = 'Invite'"_s).toBool());

    // The name dialog asks for a name alone.
    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.GetDlgItem(CStdDocNameDlg::IDC_GROUP), nullptr);
        // The first OK comes with no name entered: it is refused with a message and the dialog
        // stays open for the next lines.
        d.Click(IDOK);
        d.SetDlgItemText(CStdDocNameDlg::IDC_NAME, u"Invite 2"_s);
        d.Click(IDOK);
    });
    first.OnCopy();
    EXPECT_EQ(m_messages.Texts().last(), u"You must specify a name for this document."_s);
    EXPECT_EQ(first.List()->GetSelectedText(0), u"Invite 2"_s);
}

TEST_P(DocumentsTest, TheInUseFlagIsTakenOnceAndReleasedOnlyByItsHolder)
{
    AddTemplate(u"Offer"_s, MakeOdtTemplate());
    // Two locks on the same table and key column stand for two users; the key value is given to
    // Take.
    CInUseLock a(u"[StdDocs]"_s, {u"[Description]"_s});
    CInUseLock b(u"[StdDocs]"_s, {u"[Description]"_s});
    EXPECT_TRUE(a.Take({u"Offer"_s}));
    EXPECT_FALSE(b.Take({u"Offer"_s}));
    b.Release(); // holds nothing: the flag stays
    EXPECT_TRUE(TemplateInUse(u"Offer"_s));
    // A key that matches no row cannot be taken, so success means that a row was really marked.
    EXPECT_FALSE(b.Take({u"Missing"_s}));
    a.Release();
    EXPECT_FALSE(TemplateInUse(u"Offer"_s));
    EXPECT_TRUE(b.Take({u"Offer"_s}));
}

TEST_P(DocumentsTest, AFailedReadBackOrLoadIsNeverWrittenAndTheColumnStaysAsItWas)
{
    const QByteArray original = MakeOdtTemplate();
    AddTemplate(u"Offer"_s, original);
    CRSStdDocs set;
    // Set before the open, since the query's placeholder takes its value from here.
    set.m_params = {u"Offer"_s};
    ASSERT_TRUE(CBaseSet::OpenSet(u"[StdDocs] where [StdDocs].Description = ?"_s, &set, CRecordset::dynaset, CRecordset::none));
    std::unique_ptr<CStorageDoc> doc;
    CStorageDoc::OpenItem(doc, &set, &set.m_Document, u"Offer"_s);
    ASSERT_FALSE(doc->WorkingCopyPath().isEmpty());
    // The working copy is replaced by a link elsewhere: nothing is read through it.
    const QString path = doc->WorkingCopyPath();
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(m_dir.filePath(u"elsewhere"_s), path));
    // False tells the caller that nothing was kept; the stored bytes are compared next to show
    // that the failed read did not empty the column.
    EXPECT_FALSE(doc->CloseAndKeep());
    EXPECT_EQ(StoredTemplate(u"Offer"_s), original);
    EXPECT_EQ(m_messages.Texts(), QStringList{kDocumentNotFoundMessage});

    // A document loaded with no current row has nothing to write.
    CRSStdDocs none;
    none.m_params = {u"Missing"_s};
    ASSERT_TRUE(CBaseSet::OpenSet(u"[StdDocs] where [StdDocs].Description = ?"_s, &none, CRecordset::dynaset, CRecordset::none));
    CStorageDoc empty(&none, &none.m_Document);
    EXPECT_TRUE(empty.OnNewDocument());
    EXPECT_FALSE(empty.HasItem());
    EXPECT_FALSE(empty.OnSaveDocument());
    EXPECT_EQ(CStorageDoc::LoadFirstItem(doc, &none, &none.m_Document), nullptr);

    // A merge never writes its template.
    const QString data = m_dir.filePath(u"data.txt"_s);
    // A heading and two rows, with the columns in another order than the template uses them. The
    // ampersand in the first row has to come out escaped in the merged XML.
    Overwrite(data, "Surname,FirstName\r\n\"A & B\",\"C\"\r\n\"D\",\"E\"\r\n");
    set.Requery();
    const CStorageDoc::MergeOutcome outcome =
        CStorageDoc::MergeWithDataFile(doc, &set, &set.m_Document, data, false, u"Letter"_s);
    // Two letters for two data rows, the heading not counted, and both in a single merged
    // document.
    EXPECT_EQ(outcome.letters, 2);
    EXPECT_TRUE(outcome.opened);
    ASSERT_EQ(doc->MergedDocuments().size(), 1u);
    EXPECT_TRUE(PartOf(doc->MergedDocuments()[0], u"content.xml"_s).contains("A &amp; B"));
    // Discards the merged document before the template is compared, so the check covers closing as
    // well as merging.
    doc->Discard();
    EXPECT_EQ(StoredTemplate(u"Offer"_s), original);
}

TEST_P(DocumentsTest, AddCopyAndDeleteStandardDocuments)
{
    AddTemplate(u"Offer"_s, MakeOdtTemplate());
    CStandardDocsView view;
    view.OnInitialUpdate();

    // Add: a name, a group, then a new blank document opened for editing, stored when closed.
    CModalDriver::Push([](CDialog& d) {
        d.SetDlgItemText(CStdDocNameDlg::IDC_NAME, u"Offer"_s);
        d.Click(IDOK); // taken
        d.SetDlgItemText(CStdDocNameDlg::IDC_NAME, u"Bad|Name"_s);
        d.Click(IDOK);
        d.SetDlgItemText(CStdDocNameDlg::IDC_NAME, u"Warning"_s);
        d.Click(IDOK);
    });
    // Steps are used in the order pushed, so this one meets the Insert Object dialog that follows
    // the name dialog.
    CModalDriver::Push([](CDialog& d) {
        d.CheckDlgButton(CInsertObjectDlg::IDC_CREATE_NEW, 1);
        d.Click(IDOK);
    });
    view.OnAdd();
    EXPECT_EQ(m_messages.Texts(), (QStringList{kDocumentNameExists, kInvalidCharacterMessage}));
    EXPECT_TRUE(TemplateInUse(u"Warning"_s));
    // The step chose no group, so the document got Letters, the only one in use.
    EXPECT_EQ(Scalar(u"SELECT [Group] FROM [StdDocs] WHERE [Description] = 'Warning'"_s).toString(), u"Letters"_s);
    ASSERT_EQ(m_opened.size(), 1);
    view.CloseDocument();
    EXPECT_FALSE(TemplateInUse(u"Warning"_s));
    EXPECT_EQ(DetectDocumentKind(StoredTemplate(u"Warning"_s)), DocumentKind::OpenDocumentText);

    // Cancelling the Insert Object dialog leaves the table as it was.
    CModalDriver::Push([](CDialog& d) {
        d.SetDlgItemText(CStdDocNameDlg::IDC_NAME, u"Gone"_s);
        d.Click(IDOK);
    });
    CModalDriver::Push([](CDialog& d) { d.Click(IDCANCEL); });
    view.OnAdd();
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [StdDocs]"_s).toInt(), 2);

    // Copy: byte for byte, not in use.
    view.List()->SelectItem(0);
    CModalDriver::Push([](CDialog& d) {
        d.SetDlgItemText(CStdDocNameDlg::IDC_NAME, u"Offer 2"_s);
        d.Click(IDOK);
    });
    view.OnCopy();
    EXPECT_EQ(StoredTemplate(u"Offer 2"_s), StoredTemplate(u"Offer"_s));
    EXPECT_FALSE(TemplateInUse(u"Offer 2"_s));
    EXPECT_EQ(view.List()->GetItemCount(), 3);

    // Delete after Yes.
    view.List()->SelectItem(0);
    m_messages.Answer(IDYES);
    view.OnDelete();
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [StdDocs] WHERE [Description] = 'Offer'"_s).toInt(), 0);
    EXPECT_EQ(view.List()->GetItemCount(), 2);

    // Without a group in use nothing can be named.
    Exec(u"UPDATE [v-doccat] SET [InUse] = FALSE"_s);
    // No dialog step is waiting, so a name dialog shown here would fail the test; the message has
    // to come first.
    view.OnAdd();
    EXPECT_EQ(m_messages.Texts().last(), kNoDocumentGroupMessage);
}

TEST_P(DocumentsTest, AStandardDocumentIsMadeOnlyFromAFileTheMergeKnows)
{
    const QString script = m_dir.filePath(u"run.sh"_s);
    Overwrite(script, "#!/bin/sh\necho hello\n");
    const QString pdf = m_dir.filePath(u"letter.pdf"_s);
    Overwrite(pdf, "%PDF-1.4\n");
    const QString renamed = m_dir.filePath(u"letter.txt"_s); // an OpenDocument under another name
    // Kept: a zip made again a second later carries another time in its headers.
    const QByteArray document = MakeOdtTemplate();
    // The name ends in .txt while the content is an OpenDocument, so accepting it shows that the
    // kind is told from the bytes and not from the name.
    Overwrite(renamed, document);
    CStandardDocsView view;
    view.OnInitialUpdate();
    CModalDriver::Push([](CDialog& d) {
        d.SetDlgItemText(CStdDocNameDlg::IDC_NAME, u"Welcome"_s);
        d.Click(IDOK);
    });
    CModalDriver::Push([&](CDialog& d) {
        d.CheckDlgButton(CInsertObjectDlg::IDC_CREATE_NEW, 0);
        d.CheckDlgButton(CInsertObjectDlg::IDC_CREATE_FROM_FILE, 1);
        // Each refused file leaves the dialog open, so a single step can try both and then give
        // the good one; that makes two messages.
        for (const QString& refused : {script, pdf}) {
            d.SetDlgItemText(CInsertObjectDlg::IDC_FILE, refused);
            d.Click(IDOK);
        }
        d.SetDlgItemText(CInsertObjectDlg::IDC_FILE, renamed);
        d.Click(IDOK);
    });
    view.OnAdd();
    EXPECT_EQ(m_messages.Texts(), (QStringList{kCannotEmbedMessage, kCannotEmbedMessage}));
    view.CloseDocument();
    // Opened and closed without an edit, the document must come back byte for byte.
    EXPECT_EQ(StoredTemplate(u"Welcome"_s), document);
    EXPECT_EQ(CInsertObjectDlg::kTemplateFileFilter, u"Documents (*.odt *.ott *.docx)"_s);
}

// A group's delete checks again in its own transaction: a document another user stored in the
// group while the question showed is found, and one being saved (PostgreSQL: the save holds its
// group until it commits) is waited for and then found. The group stays.
TEST_P(DocumentsTest, ADocumentStoredWhileTheQuestionShowsKeepsItsGroup)
{
    Exec(u"INSERT INTO [v-doccat] ([DocCat], [InUse]) VALUES ('Spare', TRUE)"_s);
    Exec(u"INSERT INTO [EmployeeDocuments] ([empid], [Description], [DocCat], [InUse]) VALUES (7, 'CV', 'Staff', FALSE)"_s);
    CDocList list;
    list.OnInitialUpdate();
    // Finds the group by its name, so the test does not depend on where the list puts it. Kept as
    // a callable because the second half runs it while another write is held.
    const auto deleteSpare = [&list] {
        for (int row = 0; row < list.List()->GetItemCount(); ++row)
            if (list.List()->GetItemText(row, 0) == u"Spare"_s)
                list.List()->SelectItem(row);
        list.OnDelete();
    };
    m_messages.Answer(IDYES);
    {
        // The insert happens as the question appears, after the first check has passed and before
        // the delete. Testing for that one text keeps the later refusal message from inserting
        // again.
        MessagesInTransaction saving(Db(), [this](const QString& text) {
            if (text == kDeleteGroupQuestion)
                Exec(u"INSERT INTO [EmployeeDocuments] ([empid], [Description], [DocCat], [InUse]) "
                     "VALUES (7, 'Letter', 'Spare', FALSE)"_s);
        });
        deleteSpare();
    }
    // The question comes before the refusal, which proves that the first check found the group
    // free and the second did not.
    EXPECT_EQ(m_messages.Texts(), (QStringList{kDeleteGroupQuestion, kGroupInUseMessage}));
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [v-doccat] WHERE [DocCat] = 'Spare'"_s).toInt(), 1);

    if (GetParam() != TestBackend::Postgres)
        return; // SQLite's one writer: a save in progress holds the whole file
    // The row from the first half is removed, or the first check would refuse at once and the
    // delete would never reach the held group.
    Exec(u"DELETE FROM [EmployeeDocuments] WHERE [DocCat] = 'Spare'"_s);
    // Another user's save of a standard document of the group, its group held as a save holds it.
    HeldWrite held(Db().GetDataSourceName(),
                   {{u"INSERT INTO [StdDocs] ([Description], [Group]) VALUES ('Memo', 'Spare')"_s, {}},
                    {u"SELECT [DocCat] FROM [v-doccat] WHERE [DocCat] = 'Spare' FOR KEY SHARE"_s, {}}});
    m_messages.Answer(IDYES);
    EXPECT_TRUE(held.While(deleteSpare)) << "the delete waits for the save";
    EXPECT_EQ(held.failure, QString());
    EXPECT_EQ(m_messages.Texts().last(), kGroupInUseMessage);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [v-doccat] WHERE [DocCat] = 'Spare'"_s).toInt(), 1);
}

TEST_P(DocumentsTest, GroupsInUseCannotBeDeletedAndAreNeverRenamed)
{
    AddTemplate(u"Offer"_s, MakeOdtTemplate());
    Exec(u"INSERT INTO [v-doccat] ([DocCat], [InUse]) VALUES ('Staff', TRUE), ('Spare', TRUE)"_s);
    Exec(u"INSERT INTO [EmployeeDocuments] ([empid], [Description], [DocCat], [InUse]) VALUES (7, 'CV', 'Staff', FALSE)"_s);
    CDocList list;
    list.OnInitialUpdate();
    // Letters and Old from SetUp, Staff and Spare from here.
    ASSERT_EQ(list.List()->GetItemCount(), 4);
    const auto select = [&list](const QString& name) {
        for (int row = 0; row < list.List()->GetItemCount(); ++row)
            if (list.List()->GetItemText(row, 0) == name)
                list.List()->SelectItem(row);
    };
    // Letters is used by a standard document and Staff by an employee's, so both tables have to be
    // searched. No answer is queued, since the refusal comes without a question.
    for (const QString& used : {u"Letters"_s, u"Staff"_s}) {
        select(used);
        list.OnDelete();
        EXPECT_EQ(m_messages.Texts().last(), kGroupInUseMessage);
    }
    select(u"Spare"_s);
    m_messages.Answer(IDYES);
    list.OnDelete();
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [v-doccat]"_s).toInt(), 3);

    // Update: the name is read-only, In Use changes.
    select(u"Staff"_s);
    // With the name read-only, documents that refer to the group by it cannot lose it; the In Use
    // box is all this step changes.
    CModalDriver::Push([](CDialog& d) {
        EXPECT_TRUE(d.Item<QLineEdit>(CDocGroupDlg::IDC_DESCRIPTION)->isReadOnly());
        d.CheckDlgButton(CDocGroupDlg::IDC_IN_USE, 0);
        d.Click(IDOK);
    });
    list.OnUpdate();
    EXPECT_FALSE(Scalar(u"SELECT [InUse] FROM [v-doccat] WHERE [DocCat] = 'Staff'"_s).toBool());
    // Add: starts in use; the name is required.
    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(CDocGroupDlg::IDC_IN_USE), 1);
        // The first OK has no name and is refused; the second, with the name filled in, stores the
        // group.
        d.Click(IDOK);
        d.SetDlgItemText(CDocGroupDlg::IDC_DESCRIPTION, u"New"_s);
        d.Click(IDOK);
    });
    list.OnAdd();
    EXPECT_EQ(m_messages.Texts().last(), kGroupNameRequired);
    EXPECT_TRUE(Scalar(u"SELECT [InUse] FROM [v-doccat] WHERE [DocCat] = 'New'"_s).toBool());
}

// ---- The employee's documents ----

TEST_P(DocumentsTest, AStandardDocumentIsMergedForTheEmployeeStoredReopenedChangedAndStoredAgain)
{
    AddTemplate(u"Offer"_s, MakeOdtTemplate());
    AddTemplate(u"Word offer"_s, MakeDocxTemplate());
    CDocumentsPage page;
    page.EnsureCreated();
    ASSERT_TRUE(page.OnSetActive());
    EXPECT_FALSE(page.GetDlgItem(CDocumentsPage::IDC_ACTIVATE)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(CDocumentsPage::IDC_STD_DOC)->isEnabled());

    // Pushes the step that picks a template and names the new document. The strings are captured
    // by value because the step runs later, when the page opens the dialog.
    const auto choose = [](const QString& templ, const QString& name) {
        CModalDriver::Push([templ, name](CDialog& d) {
            auto& select = static_cast<CSelectDocumentDlg&>(d);
            // Groups not in use show too; the preview shows the template's text.
            EXPECT_EQ(select.Tree()->topLevelItemCount(), 2);
            ASSERT_TRUE(select.SelectTemplate(templ));
            EXPECT_TRUE(select.PreviewText().startsWith(u"Dear "_s));
            // The blanks around the name must be trimmed: the queries below look for the name
            // without them.
            d.SetDlgItemText(CSelectDocumentDlg::IDC_NEW_NAME, u"  "_s + name + u" "_s);
            d.Click(IDOK);
        });
    };
    // Each case gives the template, the new document's name and the zip part that holds its text,
    // so both formats pass through the same checks.
    for (const auto& [templ, name, part] : {std::tuple{u"Offer"_s, u"Offer letter"_s, u"content.xml"_s},
                                            std::tuple{u"Word offer"_s, u"Word letter"_s, u"word/document.xml"_s}}) {
        SCOPED_TRACE(name.toStdString());
        choose(templ, name);
        page.OnStdDoc();
        // In use while open; the template itself is untouched and free.
        EXPECT_TRUE(
            Scalar(u"SELECT [InUse] FROM [EmployeeDocuments] WHERE [empid] = 7 AND [Description] = ?"_s, {name}).toBool());
        EXPECT_FALSE(TemplateInUse(templ));
        ASSERT_NE(page.OpenDocument(), nullptr);
        page.CloseOpenDocument();
        EXPECT_FALSE(
            Scalar(u"SELECT [InUse] FROM [EmployeeDocuments] WHERE [empid] = 7 AND [Description] = ?"_s, {name}).toBool());

        // Stored trimmed, with the employee's values, and still a valid document.
        const QByteArray stored = EmployeeDocument(name);
        const QByteArray xml = PartOf(stored, part);
        EXPECT_TRUE(ValidXml(xml));
        EXPECT_TRUE(xml.contains("O&apos;Brien &amp; &lt;Sons&gt;")) << xml.toStdString();
        // A double quote may stand as it is in XML text or be escaped, so either form is accepted.
        EXPECT_TRUE(xml.contains("Ann &quot;Nan&quot;") || xml.contains("Ann \"Nan\"")) << xml.toStdString();
        EXPECT_EQ(
            Scalar(u"SELECT [ClassType] FROM [EmployeeDocuments] WHERE [empid] = 7 AND [Description] = ?"_s, {name}).toString(),
            kStandardDocumentClass);
        // The group comes from the template; the dialog step did not set one.
        EXPECT_EQ(
            Scalar(u"SELECT [DocCat] FROM [EmployeeDocuments] WHERE [empid] = 7 AND [Description] = ?"_s, {name}).toString(),
            u"Letters"_s);
    }
    EXPECT_EQ(page.List()->GetItemCount(), 2);
    // Neither format brought up a message, so the text compared after the second window's attempt
    // is the only one by then.
    EXPECT_TRUE(m_messages.Texts().isEmpty());

    // Reopened, changed by the user, stored again when the page closes it.
    page.List()->SelectItem(0);
    ASSERT_EQ(page.List()->GetSelectedText(0), u"Offer letter"_s);
    // Emptied so that index 0 is the reopened file and not one from the merges above.
    m_opened.clear();
    page.OnActivate();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened[0].endsWith(u"Offer letter.odt"_s));
    const QByteArray changed = MakeDocxTemplate();
    // Plays the user's edit while the page still has the document open; the bytes reach the
    // database only when the page closes it.
    Overwrite(m_opened[0], changed);
    // A second window finds it in use.
    CDocumentsPage other;
    other.EnsureCreated();
    ASSERT_TRUE(other.OnSetActive());
    other.List()->SelectItem(0);
    other.OnActivate();
    EXPECT_EQ(m_messages.Texts(), QStringList{kDocumentInUseOpen});
    page.CloseOpenDocument();
    EXPECT_EQ(EmployeeDocument(u"Offer letter"_s), changed);

    // A name the employee already uses is refused.
    CModalDriver::Push([](CDialog& d) {
        static_cast<CSelectDocumentDlg&>(d).SelectTemplate(u"Offer"_s);
        d.SetDlgItemText(CSelectDocumentDlg::IDC_NEW_NAME, u"Offer letter"_s);
        d.Click(IDOK);
        // The OK is refused for the name already used and leaves the dialog open, so the step has
        // to cancel it to let OnStdDoc return.
        d.Click(IDCANCEL);
    });
    page.OnStdDoc();
    EXPECT_EQ(m_messages.Texts().last(), kEmployeeDocumentExists);
}

// Another user deletes the employee, his rows first, as the standard document is chosen: the
// document is refused in the program's words and nothing is stored for him.
TEST_P(DocumentsTest, AStandardDocumentIsNotStoredForAnEmployeeDeletedMeanwhile)
{
    AddTemplate(u"Offer"_s, MakeOdtTemplate());
    CDocumentsPage page;
    page.EnsureCreated();
    ASSERT_TRUE(page.OnSetActive());
    CModalDriver::Push([this](CDialog& d) {
        ASSERT_TRUE(static_cast<CSelectDocumentDlg&>(d).SelectTemplate(u"Offer"_s));
        d.SetDlgItemText(CSelectDocumentDlg::IDC_NEW_NAME, u"Offer letter"_s);
        // A connection of its own, so the delete is committed by another session while the dialog
        // is still open.
        CDatabase other;
        other.Open(Db().GetDataSourceName());
        CTransaction transaction(other);
        // Rows that refer to the employee go before his own, or the foreign keys would stand in
        // the way. Taking the tables from the schema includes one added later without a change
        // here.
        for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables())
            for (const SchemaForeignKey& key : table.ForeignKeys())
                if (key.parent == u"Employee"_s)
                    other.ExecuteSQL(u"DELETE FROM [%1] WHERE [%2] = 7"_s.arg(table.name, key.columns.value(0)));
        other.ExecuteSQL(u"DELETE FROM [Employee] WHERE [empid] = 7"_s);
        // Committed before OK is clicked, so the page tries to store the document for an employee
        // who is already gone.
        ASSERT_TRUE(transaction.Commit().IsOk());
        d.Click(IDOK);
    });
    page.OnStdDoc();
    ASSERT_FALSE(m_messages.Texts().isEmpty());
    EXPECT_EQ(m_messages.Texts().last(), kEmployeeGoneMessage);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [EmployeeDocuments] WHERE [empid] = 7"_s).toInt(), 0);
}

TEST_P(DocumentsTest, DeletePromptsTellLinksFromEmbeddedDocuments)
{
    // Type tells the two apart: TRUE is a link, FALSE a document held in the database.
    Exec(u"INSERT INTO [EmployeeDocuments] ([empid], [Description], [Type], [InUse]) VALUES (7, 'Link', TRUE, FALSE), "
         "(7, 'Stored', FALSE, FALSE)"_s);
    CDocumentsPage page;
    page.EnsureCreated();
    ASSERT_TRUE(page.OnSetActive());
    // The answers are used in order, No for the link and Yes for the stored document, so one of
    // the two rows is left.
    m_messages.Answer(IDNO);
    m_messages.Answer(IDYES);
    page.List()->SelectItem(0);
    page.OnDelete();
    page.List()->SelectItem(1);
    page.OnDelete();
    EXPECT_EQ(m_messages.Texts(),
              (QStringList{u"Do you want to delete the link Kestro Personnel has to this document ?"_s,
                           u"Do you want to delete this document embedded in Kestro Personnel ?"_s}));
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [EmployeeDocuments] WHERE [empid] = 7"_s).toInt(), 1);
}

TEST_P(DocumentsTest, DocumentOptionsOfferOnlyTheKindsAllowedAndNeverChangeTheKind)
{
    CEmpOleSet set;
    // The condition matches nothing: the set opens empty but can still take the new row.
    ASSERT_TRUE(CBaseSet::OpenSet(u"[EmployeeDocuments] WHERE 1 = 0"_s, &set, CRecordset::dynaset, CRecordset::none));
    CModalDriver::Push([](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(CDocOptionsDlg::IDC_LINKED)->isEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(CDocOptionsDlg::IDC_EMBEDDED), 1);
        // Refused for want of a description, with the dialog left open for the second try.
        d.Click(IDOK);
        d.SetDlgItemText(CDocOptionsDlg::IDC_DESCRIPTION, u"Contract"_s);
        d.Click(IDOK);
    });
    ASSERT_TRUE(AddDocOptions(set, false, true));
    EXPECT_EQ(m_messages.Texts(), QStringList{kDocDescriptionRequired});
    EXPECT_FALSE(Scalar(u"SELECT [Type] FROM [EmployeeDocuments] WHERE [empid] = 7 AND [Description] = 'Contract'"_s).toBool());

    CModalDriver::Push([](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(CDocOptionsDlg::IDC_LINKED)->isEnabled());
        EXPECT_FALSE(d.GetDlgItem(CDocOptionsDlg::IDC_EMBEDDED)->isEnabled());
        EXPECT_EQ(d.GetDlgItemText(CDocOptionsDlg::IDC_DESCRIPTION), u"Contract"_s);
        d.SetDlgItemText(CDocOptionsDlg::IDC_NOTES, u"Signed"_s);
        d.Click(IDOK);
    });
    // The set still stands on the row just added, as the description shown in the dialog confirms.
    // Both kind buttons are disabled, so only the notes change.
    ASSERT_TRUE(EditDocOptions(set));
    EXPECT_EQ(Scalar(u"SELECT [Notes] FROM [EmployeeDocuments] WHERE [empid] = 7 AND [Description] = 'Contract'"_s).toString(),
              u"Signed"_s);
}

} // namespace

// Creates the runs for the parameterized tests above, one set for each backend; GetParam() tells a
// test which one it is on.
KESTRO_ALL_BACKENDS(DocumentsTest);
