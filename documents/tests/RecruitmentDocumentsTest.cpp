// The documents kept with applicants and vacancies: what a user does on their Documents tabs,
// then what the tables hold and the messages shown, on every backend.

#include "documents/InsertObjectDlg.h"
#include "documents/RecruitmentDocuments.h"
#include "documents/StandardDocsView.h"
#include "documents/tests/DocumentFixtures.h"

#include "employee/EmpWindowRules.h"
#include "framework/ListCtrlEX.h"
#include "framework/OutsidePrograms.h"
#include "platform/ui/Dialog.h"
#include "reportengine/ReportHost.h"
#include "session/Session.h"
#include "testsupport/ProgramScope.h"
#include "testsupport/TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Answers with a directory inside the test's temporary one, so a test can tell a document's
// private copy from the user's own file by its path.
class RecruitmentDocumentsHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir; }
    QString dir;
};

using Core = CVXDocumentsPageCore;
using Props = CVXDocPropertiesDlg;

// Puts the test's own report host, document opener and dialog driver in place of the program's,
// and stores one applicant and one vacancy to own documents. Dialogs are modal, so a click returns
// only when they have closed: a test queues the answers with ChooseFile, ChooseNew or Describe
// first, in the order the dialogs appear, and clicks afterwards.
class RecruitmentDocumentsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_host.dir = m_dir.filePath(u"private"_s);
        m_previousHost = CReportHost::Install(&m_host);
        // Records the path instead of starting a program. Returning true tells the caller that the
        // document was opened.
        m_previousOpener = COutsidePrograms::SetUrlOpener([this](const QUrl& url) {
            m_opened << url.toLocalFile();
            return true;
        });
        Session().SetUserInitials(u"JB"_s);
        // A dialog nobody queued an answer for would wait for a user and hang the run, so it is
        // reported as a failure and cancelled.
        CModalDriver::SetUnexpected([](CDialog& dialog) {
            ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
            dialog.EndDialog(IDCANCEL);
        });
        m_file = m_dir.filePath(u"interview notes.odt"_s);
        QFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are sure to be on disk once the QFile goes out of scope at the end of SetUp,
        // before a test reads the file.
        file.write(MakeOdtTemplate());
        // These records must agree with the rows inserted below: the pages are given the objects,
        // while the checks on an owner's existence look at the tables.
        m_applicant.ApplicantID = 5;
        m_applicant.VacancyRef = u"V1"_s;
        m_vacancy.VacancyRef = u"V1"_s;
        // The owners: a document is added only while its applicant or vacancy exists.
        Exec(u"INSERT INTO [Vacancy] ([VacancyRef], [Status]) VALUES ('V1', 'OPEN')"_s);
        Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Surname]) VALUES (5, 'V1', 'Smith')"_s);
    }
    // Takes the opener and the host out again while the fixture still exists: the opener captures
    // this and the host is a member, so neither may stay installed after the fixture is gone.
    void TearDown() override
    {
        CModalDriver::Clear();
        CModalDriver::SetUnexpected({});
        COutsidePrograms::SetUrlOpener(m_previousOpener);
        CReportHost::Install(m_previousHost);
        DatabaseTest::TearDown();
    }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    QVariant Scalar(const QString& sql, const QVariantList& values = {}) { return Db().ScalarQuery(sql, values); }
    // Each row comes back as one string with its columns joined by "|" and a truth value written
    // as 0 or 1, which is the form the expectations use.
    QStringList Rows(const QString& sql) { return Stored(sql); }
    // The Insert Object dialog: a copy of a file, or a new document.
    void ChooseFile(bool link = false)
    {
        // Runs later, when the dialog is up. The link flag is captured by value because ChooseFile
        // has returned by then.
        CModalDriver::Push([this, link](CDialog& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(CInsertObjectDlg::IDC_CREATE_FROM_FILE), 1) << "a file is the first choice";
            d.SetDlgItemText(CInsertObjectDlg::IDC_FILE, m_file);
            d.CheckDlgButton(CInsertObjectDlg::IDC_LINK, link ? 1 : 0);
            d.Click(IDOK);
        });
    }
    static void ChooseNew()
    {
        CModalDriver::Push([](CDialog& d) {
            // Sets both choices, so the result does not depend on one button clearing the other.
            d.CheckDlgButton(CInsertObjectDlg::IDC_CREATE_FROM_FILE, 0);
            d.CheckDlgButton(CInsertObjectDlg::IDC_CREATE_NEW, 1);
            d.Click(IDOK);
        });
    }
    static void Describe(const QString& description, const QString& notes = QString())
    {
        CModalDriver::Push([description, notes](CDialog& d) {
            EXPECT_EQ(d.windowTitle(), u"Document Properties"_s);
            // The embedded and linked choices are hidden while inserting; the Properties command
            // on a stored document shows them, but disabled.
            EXPECT_FALSE(d.GetDlgItem(Props::IDC_LINKED)->isVisibleTo(&d)) << "a new document's kind is the Insert's";
            d.SetDlgItemText(Props::IDC_DESCRIPTION, description);
            d.SetDlgItemText(Props::IDC_NOTES, notes);
            d.Click(IDOK);
        });
    }
    // An unreadable file gives an empty array.
    QByteArray FileBytes() const
    {
        QFile file(m_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Takes columns 0 and 2, which the expectations show to be the description and the location. A
    // row stored without a location ends in a bare "|".
    static QStringList ListRows(const CListCtrlEX* list)
    {
        QStringList rows;
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows << list->GetItemText(row, 0) + u'|' + list->GetItemText(row, 2);
        return rows;
    }

    TestProgramScope m_program;
    QTemporaryDir m_dir;
    RecruitmentDocumentsHost m_host;
    CReportHost* m_previousHost = nullptr;
    COutsidePrograms::UrlOpener m_previousOpener;
    QStringList m_opened;
    QString m_file;
    CVXApplicant m_applicant;
    CVXVacancy m_vacancy;
};

// Every operation finds a document by its owner and description: an insert or a rename that
// would give an owner two documents of one description, or one without any, is refused and
// writes nothing.
TEST_P(RecruitmentDocumentsTest, AnApplicantsDocumentsAreKeptEachUnderADescriptionOfItsOwn)
{
    StoreOwnersOf(Db(), u"ApplicantOLEDocument"_s, {6});
    // The second row belongs to applicant 6. It must not show in the page of applicant 5, and the
    // last check of this test proves that the deletes left it alone. In the SQL text '' stands for
    // one quote.
    Exec(u"INSERT INTO [ApplicantOLEDocument] ([VacancyRef], [ApplicantID], [Description], [Type], [ClassType], [InUse]) "
         "VALUES ('V1', 5, 'CV', FALSE, 'Text', FALSE), ('V1', 6, 'Other applicant''s', FALSE, 'Text', FALSE)"_s);
    CVXApplicantDocumentsPage page;
    page.SetApplicant(&m_applicant);
    page.EnsureCreated();
    Core& core = page.Core();
    EXPECT_EQ(ListRows(core.List()), QStringList{u"CV|"_s});
    EXPECT_TRUE(page.GetDlgItem(Core::IDC_ACTIVATE)->isEnabled());

    // One Insert asks twice, first for the object and then for its description, so two answers are
    // queued before the click.
    ChooseFile();
    Describe(u"Letter 'A'"_s, u"first interview"_s);
    page.Click(Core::IDC_INSERT);
    // The description holds quotes, so the insert and later lookups prove that it reaches the SQL
    // whole. A stored file keeps only its name as location, where a link keeps the full path.
    EXPECT_EQ(Rows(u"SELECT [VacancyRef], [ApplicantID], [Notes], [Location], [Type], [InUse] FROM [ApplicantOLEDocument] "
                   "WHERE [Description] = 'Letter ''A'''"_s),
              QStringList{u"V1|5|first interview|interview notes.odt|0|0"_s})
        << "a stored file is closed at once";
    EXPECT_EQ(Scalar(u"SELECT [Document] FROM [ApplicantOLEDocument] WHERE [Description] = 'Letter ''A'''"_s).toByteArray(),
              FileBytes());
    EXPECT_EQ(ListRows(core.List()), (QStringList{u"CV|"_s, u"Letter 'A'|interview notes.odt"_s}));
    // The new row comes last and is selected, so a following command would act on it.
    EXPECT_EQ(core.List()->GetSelectedItem(), 1);
    // Inserting a copy of a file opens nothing; only a new document is opened by Insert itself.
    EXPECT_EQ(core.OpenDocument(), nullptr);

    // The same description again (in other letters' case too) and an empty one are refused.
    {
        ScriptedMessages messages;
        ChooseFile();
        // Differs from the stored "CV" in case only and must still count as the same description.
        Describe(u"cv"_s);
        page.Click(Core::IDC_INSERT);
        ChooseFile();
        // The description is left empty. OK then keeps the dialog open, so this answer has to
        // leave it with Cancel.
        CModalDriver::Push([](CDialog& d) {
            d.Click(IDOK);
            EXPECT_FALSE(d.HasEnded()) << "the dialog keeps the user there";
            d.Click(IDCANCEL);
        });
        page.Click(Core::IDC_INSERT);
        EXPECT_EQ(messages.Texts(), (QStringList{kVXDocumentDescriptionExists, kVXDocumentDescriptionRequired}));
    }
    // Counted in the table as well as in the list, since a refused insert must leave both as they
    // were.
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [ApplicantOLEDocument] WHERE [ApplicantID] = 5"_s).toInt(), 2);
    EXPECT_EQ(core.List()->GetItemCount(), 2);

    // Activate opens a private copy and marks the document in use until the tab closes it;
    // what the user wrote is then stored.
    core.List()->SelectItem(1);
    page.Click(Core::IDC_ACTIVATE);
    ASSERT_NE(core.OpenDocument(), nullptr);
    // Asserted, not just expected, because the next lines index into m_opened.
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened[0].startsWith(m_host.dir));
    EXPECT_TRUE(CVXApplicantOleDocSet::IsInUse(5, u"Letter 'A'"_s));
    // Other bytes than the stored ones, so the later comparison holds only if the copy was read
    // back on closing.
    const QByteArray edited = MakeDocxTemplate();
    {
        // The inner block closes the file, so that the new bytes are on disk before
        // CloseOpenDocument reads them.
        QFile copy(m_opened[0]);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        copy.write(edited);
    }
    // Closing stores the copy first written by the activation and clears the in-use mark; the two
    // checks below cover one each.
    core.CloseOpenDocument();
    EXPECT_FALSE(CVXApplicantOleDocSet::IsInUse(5, u"Letter 'A'"_s));
    EXPECT_EQ(Scalar(u"SELECT [Document] FROM [ApplicantOLEDocument] WHERE [Description] = 'Letter ''A'''"_s).toByteArray(),
              edited);

    // Properties: the kind shows and cannot change; a rename onto another document is refused.
    core.List()->SelectItem(1);
    {
        ScriptedMessages messages;
        // The description is changed to one that another document of this applicant has; the kind
        // is checked on the way.
        CModalDriver::Push([](CDialog& d) {
            EXPECT_TRUE(d.GetDlgItem(Props::IDC_EMBEDDED)->isVisibleTo(&d));
            EXPECT_FALSE(d.GetDlgItem(Props::IDC_EMBEDDED)->isEnabled());
            EXPECT_EQ(d.IsDlgButtonChecked(Props::IDC_EMBEDDED), 1);
            d.SetDlgItemText(Props::IDC_DESCRIPTION, u"CV"_s);
            d.Click(IDOK);
        });
        page.Click(Core::IDC_PROPERTIES);
        EXPECT_EQ(messages.Texts(), QStringList{kVXDocumentDescriptionExists});
    }
    CModalDriver::Push([](CDialog& d) {
        // The notes typed on insert are still there after the refused rename, and must outlast the
        // successful one too.
        EXPECT_EQ(d.GetDlgItemText(Props::IDC_NOTES), u"first interview"_s);
        d.SetDlgItemText(Props::IDC_DESCRIPTION, u"Letter B"_s);
        d.Click(IDOK);
    });
    page.Click(Core::IDC_PROPERTIES);
    EXPECT_EQ(Rows(u"SELECT [Description], [Notes], [Type] FROM [ApplicantOLEDocument] WHERE [ApplicantID] = 5 ORDER BY "
                   "[Description]"_s),
              (QStringList{u"CV||0"_s, u"Letter B|first interview|0"_s}));
    EXPECT_EQ(core.List()->GetItemText(1, 0), u"Letter B"_s);

    // Another user's document: asked about, No leaves it; then the delete question.
    Exec(u"UPDATE [ApplicantOLEDocument] SET [InUse] = TRUE WHERE [Description] = 'Letter B'"_s);
    {
        // Answers are used up in the order the questions come. Activate asks once and gets No. The
        // first delete gets Yes to the in-use question and No to the delete question, so the row
        // stays and the second delete asks both again. That makes five messages.
        ScriptedMessages messages;
        messages.Answer(IDNO);
        page.Click(Core::IDC_ACTIVATE);
        messages.Answer(IDYES);
        messages.Answer(IDNO);
        page.Click(Core::IDC_DOC_DELETE);
        messages.Answer(IDYES);
        messages.Answer(IDYES);
        page.Click(Core::IDC_DOC_DELETE);
        EXPECT_EQ(messages.Texts(),
                  (QStringList{kVXDocumentInUseEdit, kVXDocumentInUseDelete, kDeleteRecordQuestion, kVXDocumentInUseDelete,
                               kDeleteRecordQuestion}));
    }
    // Still the one opening from before: answering No to the in-use question opened nothing.
    EXPECT_EQ(m_opened.size(), 1);
    EXPECT_EQ(Rows(u"SELECT [Description] FROM [ApplicantOLEDocument] WHERE [ApplicantID] = 5"_s), QStringList{u"CV"_s});
    EXPECT_EQ(ListRows(core.List()), QStringList{u"CV|"_s});
    // Row 1 was deleted, so the selection moves to row 0 instead of pointing past the end.
    EXPECT_EQ(core.List()->GetSelectedItem(), 0) << "the new last row";

    // The only row deleted: only Insert is left.
    ScriptedMessages messages;
    // One answer is enough here, because this document is not in use and only the delete question
    // comes.
    messages.Answer(IDYES);
    page.Click(Core::IDC_DOC_DELETE);
    EXPECT_EQ(core.List()->GetItemCount(), 0);
    EXPECT_FALSE(page.GetDlgItem(Core::IDC_PROPERTIES)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(Core::IDC_ACTIVATE)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(Core::IDC_DOC_DELETE)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(Core::IDC_INSERT)->isEnabled());
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [ApplicantOLEDocument] WHERE [ApplicantID] = 6"_s).toInt(), 1);
}

// A new document opens for writing and is in use until the tab closes it; a linked file is
// kept as a link, without its bytes.
TEST_P(RecruitmentDocumentsTest, AVacancysNewDocumentStaysOpenUntilTheTabClosesIt)
{
    {
        // The page lives in this block only, so that it is gone before the last check of the test.
        CVXVacancyDocumentsPage page;
        page.SetVacancy(&m_vacancy);
        page.EnsureCreated();
        ChooseNew();
        Describe(u"Job description"_s);
        page.Click(Core::IDC_INSERT);
        ASSERT_NE(page.Core().OpenDocument(), nullptr);
        EXPECT_EQ(m_opened.size(), 1);
        // A new document gets its location from its description plus ".odt". It is stored at once,
        // and marked in use because it is open.
        EXPECT_EQ(Rows(u"SELECT [VacancyRef], [Location], [Type], [InUse] FROM [VacancyOLEDocument]"_s),
                  QStringList{u"V1|Job description.odt|0|1"_s});

        ChooseFile(true);
        Describe(u"Advert"_s);
        page.Click(Core::IDC_INSERT);
        EXPECT_EQ(page.Core().OpenDocument(), nullptr) << "the next command closed the new document";
        EXPECT_EQ(Rows(u"SELECT [Description], [InUse] FROM [VacancyOLEDocument] ORDER BY [Description]"_s),
                  (QStringList{u"Advert|0"_s, u"Job description|0"_s}));
        // Type 1 marks a link, and the location is the full path, since the file is to be found
        // again through it.
        EXPECT_EQ(Rows(u"SELECT [Location], [Type] FROM [VacancyOLEDocument] WHERE [Description] = 'Advert'"_s),
                  QStringList{m_file + u"|1"_s});
        EXPECT_TRUE(
            Scalar(u"SELECT [Document] FROM [VacancyOLEDocument] WHERE [Description] = 'Advert'"_s).toByteArray().isEmpty());
        // Activating the link opens the file itself.
        page.Click(Core::IDC_ACTIVATE);
        EXPECT_EQ(m_opened.last(), m_file);
        // A link is opened without being marked in use: there is no private copy to store back on
        // closing.
        EXPECT_FALSE(CVXVacancyOleDocSet::IsInUse(u"V1"_s, u"Advert"_s));

        // Row 0 is the job description although "Advert" sorts before it: new rows are added at
        // the end of the list.
        page.Core().List()->SelectItem(0);
        page.Click(Core::IDC_ACTIVATE);
        EXPECT_TRUE(CVXVacancyOleDocSet::IsInUse(u"V1"_s, u"Job description"_s));
    }
    // The tab going (its window closing) stores and releases what it held open.
    EXPECT_FALSE(CVXVacancyOleDocSet::IsInUse(u"V1"_s, u"Job description"_s));
}

// A row that cannot be written leaves nothing behind and says so.
TEST_P(RecruitmentDocumentsTest, AFailedInsertLeavesNoRow)
{
    // A trigger makes the database refuse the row, so the failure comes at the write itself, after
    // the dialogs have been answered and the description accepted.
    QSqlQuery q(Db().Handle());
    if (GetParam() == TestBackend::Postgres) {
        // PostgreSQL needs a function for the trigger to call.
        ASSERT_TRUE(q.exec(u"CREATE FUNCTION vxdoc_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"_s));
        ASSERT_TRUE(q.exec(u"CREATE TRIGGER vxdoc_refuse BEFORE INSERT ON applicantoledocument "
                           "FOR EACH ROW EXECUTE FUNCTION vxdoc_refuse()"_s));
    } else {
        // SQLite lets a trigger raise an error directly; ABORT undoes the statement that fired it.
        ASSERT_TRUE(q.exec(u"CREATE TRIGGER vxdoc_refuse BEFORE INSERT ON ApplicantOLEDocument "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    }
    CVXApplicantDocumentsPage page;
    page.SetApplicant(&m_applicant);
    page.EnsureCreated();
    ScriptedMessages messages;
    // A new document is chosen because a successful insert would open it, which makes the empty
    // m_opened below a real check.
    ChooseNew();
    Describe(u"Offer"_s);
    page.Click(Core::IDC_INSERT);
    EXPECT_EQ(messages.Texts(), QStringList{kVXDocumentNotAdded});
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [ApplicantOLEDocument]"_s).toInt(), 0);
    EXPECT_EQ(page.Core().List()->GetItemCount(), 0);
    EXPECT_EQ(page.Core().OpenDocument(), nullptr);
    EXPECT_TRUE(m_opened.isEmpty());
}

// Another user deletes the applicant or the vacancy while its Documents tab is open: Insert
// says so and adds no row.
TEST_P(RecruitmentDocumentsTest, NoDocumentIsAddedForAnOwnerDeletedMeanwhile)
{
    // Both pages are filled while their owners still exist, so each holds a record whose row is
    // then deleted.
    CVXApplicantDocumentsPage applicantPage;
    applicantPage.SetApplicant(&m_applicant);
    applicantPage.EnsureCreated();
    CVXVacancyDocumentsPage vacancyPage;
    vacancyPage.SetVacancy(&m_vacancy);
    vacancyPage.EnsureCreated();
    // A second connection to the same database plays the other user, so the pages get no word of
    // the deletes.
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    other.ExecuteSQL(u"DELETE FROM [Applicant]"_s);
    other.ExecuteSQL(u"DELETE FROM [Vacancy]"_s);
    ScriptedMessages messages;
    ChooseNew();
    Describe(u"Offer"_s);
    applicantPage.Click(Core::IDC_INSERT);
    ChooseNew();
    Describe(u"Advert"_s);
    vacancyPage.Click(Core::IDC_INSERT);
    // One message per click, in click order, each naming the owner's key: 5 for the applicant and
    // V1 for the vacancy.
    EXPECT_EQ(messages.Texts(), (QStringList{kApplicantGoneMessage.arg(5), kVacancyGoneMessage.arg(u"V1"_s)}));
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [ApplicantOLEDocument]"_s).toInt(), 0);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [VacancyOLEDocument]"_s).toInt(), 0);
    EXPECT_TRUE(m_opened.isEmpty());
}

// Runs each test above once per database backend; GetParam tells a test which one it has.
KESTRO_ALL_BACKENDS(RecruitmentDocumentsTest);

} // namespace
