// A file chooser that shows the folder of the program's SQLite database must leave the
// database's files alone: a chooser that opened them (to learn their types) would drop every
// lock the program's connection holds on them, and a row another program commits afterwards
// would be lost when the program ends. Each chooser of both programs, reached as a person
// reaches it, shows the database's folder; then another program commits a row, the program
// writes one of its own and ends; both rows must be in the file.
#include "app/MainFrame.h"
#include "app/UserLoginDlg.h"
#include "app/tests/AccessFixture.h"
#include "documents/DocumentsPage.h"
#include "documents/InsertObjectDlg.h"
#include "employee/EmpView.h"
#include "employee/PicturePage.h"
#include "framework/CommandTable.h"
#include "platform/ui/FileChooser.h"
#include "programs/OrvaneStartup.h"
#include "programs/tests/ProgramWindows.h"
#include "quillo/FieldView.h"
#include "quillo/GridView.h"
#include "quillo/LoginDlg.h"
#include "quillo/MainFrame.h"
#include "quillo/QuilloApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScopeGuard>
#include <QUuid>

#include <unistd.h>

#include <functional>

namespace {

// Runs one statement through another program's connection to the file.
bool WriteFromAnotherProgram(const QString& file, const QString& sql, QString* error)
{
    QProcess writer;
    writer.start(QStringLiteral(KESTRO_SECOND_WRITER), {file, sql});
    if (!writer.waitForFinished(30000) || writer.exitStatus() != QProcess::NormalExit || writer.exitCode() != 0) {
        *error = QString::fromLocal8Bit(writer.readAllStandardError()) + writer.errorString();
        return false;
    }
    return true;
}

// What a person sees of a chooser turned to `folder`: its list of files, their icons and types.
void ShowFolderInChooser(CDialog& dialog, const QString& folder)
{
    auto* chooser = dialog.findChild<QFileDialog*>();
    ASSERT_NE(chooser, nullptr) << dialog.windowTitle().toStdString();
    // Every file shown, whatever the chooser's filter.
    chooser->setNameFilter(QStringLiteral("All Files (*)"));
    dialog.show();
    chooser->setDirectory(folder);
    auto* model = chooser->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const qsizetype files = QDir(folder).entryList(QDir::Files).size();
    QElapsedTimer waited;
    waited.start();
    while (model->rowCount(model->index(folder)) < files && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QModelIndex parent = model->index(folder);
    ASSERT_GE(model->rowCount(parent), files);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            model->data(index, Qt::DisplayRole);
            model->data(index, Qt::DecorationRole);
        }
    }
    // The background reader's icons and types arrive, and the view paints them.
    for (int step = 0; step < 10; ++step)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

CUserLoginDlg* ShownOrvaneSignOn()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CUserLoginDlg*>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The page of the active employee window that is a T, made active as a click on its tab does.
template <typename T>
T* ActiveEmployeePage()
{
    CEmpView* view = GetActiveEmpView();
    if (!view || !view->m_pSheet)
        return nullptr;
    for (int i = 0; i < view->m_pSheet->GetPageCount(); ++i) {
        if (auto* page = dynamic_cast<T*>(view->m_pSheet->GetPage(i))) {
            view->m_pSheet->SetActivePage(i);
            QApplication::processEvents();
            return page;
        }
    }
    return nullptr;
}

// The Export of the Employee Maintenance report, as a person reaches it.
void OpenEmployeeMaintenanceExport(CMainFrame& frame)
{
    ASSERT_TRUE(frame.ExecuteCommand(ID_EMPLOYEE_MAINTENANCE));
    QApplication::processEvents();
    QMdiSubWindow* window = frame.MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    QAbstractButton* exportButton = ButtonTitled(window, QStringLiteral("E&xport"));
    ASSERT_NE(exportButton, nullptr);
    exportButton->click();
    QApplication::processEvents();
}

// The Import of employee 1's Picture page.
void OpenPictureImport(CMainFrame&)
{
    OpenEmployee(1);
    auto* page = ActiveEmployeePage<CPicturePage>();
    ASSERT_NE(page, nullptr);
    page->Click(CPicturePage::IDC_IMPORT);
}

} // namespace

class FileChooserLockTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAdminPassword(QStringLiteral("ADMINPW"));
        Exec(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Firstname], [Left], [dateemploy]) "
                            "VALUES (1, 'SMITH', 'JOHN', FALSE, '2020-01-01')"));
        Exec(QStringLiteral("INSERT INTO [Employee2] ([empid]) VALUES (1)"));
        m_file = Scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")).toString();
        ASSERT_TRUE(QFileInfo(m_file).isFile()) << m_file.toStdString();
        // The folder also holds files whose names say nothing of their type.
        QFile other(QFileInfo(m_file).absolutePath() + QStringLiteral("/notes"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("nothing in particular");
    }
    void TearDown() override
    {
        CModalDriver::Clear();
        if (!m_file.isEmpty())
            QFile::remove(Folder() + QStringLiteral("/notes"));
        AccessTest::TearDown();
    }

    QString Folder() const { return QFileInfo(m_file).absolutePath(); }

    // A chooser script: shows the database's folder, then cancels.
    CModalDriver::Script LookAtTheDatabaseFolder(bool* shown)
    {
        return [this, shown](CDialog& dialog) {
            *shown = true;
            ShowFolderInChooser(dialog, Folder());
            dialog.Click(IDCANCEL);
        };
    }

    // After a chooser was used, twice over: another program commits a department, the program
    // reads it and commits one of its own. Then `exit` ends the program; every row must be in
    // the file.
    void ExpectRowsSurviveExit(const QString& name, int n, const std::function<void()>& exit)
    {
        SCOPED_TRACE(name.toStdString());
        QStringList codes;
        for (int round = 1; round <= 2; ++round) {
            const QString theirs = QStringLiteral("OTHER%1-%2").arg(n).arg(round);
            const QString ours = QStringLiteral("OURS%1-%2").arg(n).arg(round);
            QString error;
            ASSERT_TRUE(WriteFromAnotherProgram(
                m_file,
                QStringLiteral("INSERT INTO [v-dept] ([DeptCode], [DeptDesc], [InUse]) VALUES ('%1', 'Theirs', 1)").arg(theirs),
                &error))
                << error.toStdString();
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [v-dept] WHERE [DeptCode] = ?"), {theirs}), 1)
                << "the program sees the other program's row " << theirs.toStdString();
            Exec(QStringLiteral("INSERT INTO [v-dept] ([DeptCode], [DeptDesc], [InUse]) VALUES (?, 'Ours', ?)"), {ours, true});
            codes << theirs << ours;
        }
        exit();
        CAppDatabase::CloseAll();
        QStringList kept;
        for (const QString& code : codes) {
            if (Count(QStringLiteral("SELECT COUNT(*) FROM [v-dept] WHERE [DeptCode] = ?"), {code}) == 1)
                kept << code;
        }
        EXPECT_EQ(kept.join(u' ').toStdString(), codes.join(u' ').toStdString());
        EXPECT_EQ(Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // Orvane started and ADMIN signed on; `open` reaches a chooser, which `chooser` drives;
    // then the program ends and every row must be in the file (ExpectRowsSurviveExit).
    void ChooseInOrvane(const QString& name, int n, const CModalDriver::Script& chooser,
                        const std::function<void(CMainFrame&)>& open)
    {
        SCOPED_TRACE(name.toStdString());
        bool shown = false;
        auto startup =
            std::make_unique<COrvaneStartup>(app, QStringLiteral("KestroLocks-") + QUuid::createUuid().toString(QUuid::Id128));
        QMetaObject::invokeMethod(
            qApp,
            [] {
                if (CUserLoginDlg* dialog = ShownOrvaneSignOn()) {
                    dialog->SetDlgItemText(IDC_LOGIN_USERID, QStringLiteral("ADMIN"));
                    dialog->SetDlgItemText(IDC_LOGIN_PASSWORD, QStringLiteral("ADMINPW"));
                    dialog->Click(IDOK);
                }
            },
            Qt::QueuedConnection);
        ASSERT_TRUE(startup->InitInstance({QStringLiteral("orvane"), CAppDatabase::GetDataSourceName()}));
        CModalDriver::Push([&shown, chooser](CDialog& dialog) {
            shown = true;
            chooser(dialog);
        });
        open(*startup->MainFrame());
        EXPECT_TRUE(shown);
        CModalDriver::Clear();
        ExpectRowsSurviveExit(name, n, [&] {
            ScriptedMessages messages;
            messages.Answer(IDYES);
            startup->MainFrame()->close();
            startup.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
    }

    QString m_file;
};

TEST_P(FileChooserLockTest, OrvanesChoosersLeaveTheDatabaseFilesAlone)
{
    // Each chooser as a person opens it in the main window.
    const struct {
        QString name;
        std::function<void(CMainFrame&)> open;
    } cases[] = {
        {QStringLiteral("Employee Maintenance - Export"), OpenEmployeeMaintenanceExport},
        {QStringLiteral("User Defined Report"),
         [](CMainFrame& frame) { ASSERT_TRUE(frame.ExecuteCommand(ID_USER_DEFINED_REPORT)); }},
        {QStringLiteral("Employee - Picture - Import"), OpenPictureImport},
        {QStringLiteral("Employee - Documents - Insert - Browse"),
         [](CMainFrame&) {
             OpenEmployee(1);
             auto* page = ActiveEmployeePage<CDocumentsPage>();
             ASSERT_NE(page, nullptr);
             // Insert Object comes first: "Create from File", then Browse opens the chooser.
             CModalDriver::Script chooser = CModalDriver::Pop();
             CModalDriver::Push([chooser](CDialog& insert) {
                 insert.Click(CInsertObjectDlg::IDC_CREATE_FROM_FILE);
                 CModalDriver::Push(chooser);
                 insert.Click(CInsertObjectDlg::IDC_BROWSE);
                 insert.Click(IDCANCEL);
             });
             page->Click(CDocumentsPage::IDC_INSERT);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        bool shown = false;
        ChooseInOrvane(c.name, ++n, LookAtTheDatabaseFolder(&shown), c.open);
    }
}

// Choosing the database itself, by its own name, a -wal or -shm name, or a link to it: each
// chooser refuses it with a message naming the file and stays open, so nothing opens (a
// picture) or replaces (an export) the database, and every row survives the program's end.
TEST_P(FileChooserLockTest, ChoosingTheDatabasesOwnFileIsRefused)
{
    const QString symbolic = Folder() + QStringLiteral("/database-link.bmp");
    const QString hard = Folder() + QStringLiteral("/database-copy.bmp");
    ASSERT_TRUE(QFile::link(m_file, symbolic));
    ASSERT_EQ(::link(QFile::encodeName(m_file).constData(), QFile::encodeName(hard).constData()), 0);
    const auto removeLinks = qScopeGuard([&] {
        QFile::remove(symbolic);
        QFile::remove(hard);
    });
    QStringList names{m_file, symbolic, hard};
    for (const char* suffix : {"-wal", "-shm"})
        if (QFileInfo::exists(m_file + QLatin1StringView(suffix)))
            names << m_file + QLatin1StringView(suffix);
    if (GetParam() == TestBackend::Sqlite) {
        EXPECT_EQ(names.size(), 5) << "the program's own connection keeps a -wal and a -shm";
    }

    // Each name in turn, then Cancel.
    const CModalDriver::Script refuseEach = [&names](CDialog& dialog) {
        auto* chooser = dynamic_cast<CFileChooserDlg*>(&dialog);
        ASSERT_NE(chooser, nullptr);
        dialog.show();
        for (const QString& name : names) {
            ScriptedMessages messages;
            messages.Answer(IDYES); // were it asked whether to replace the file: yes
            chooser->SetPathName(name);
            dialog.Click(IDOK);
            EXPECT_EQ(messages.Texts(), QStringList{DatabaseFileRefusalText(name)}) << name.toStdString();
            // Taken, the file goes to the picture or the export as chosen: what that does to
            // the database is what the rows show.
            EXPECT_FALSE(dialog.HasEnded()) << name.toStdString();
            if (dialog.HasEnded())
                return;
        }
        dialog.Click(IDCANCEL);
    };
    ChooseInOrvane(QStringLiteral("Employee - Picture - Import"), 11, refuseEach, OpenPictureImport);
    ChooseInOrvane(QStringLiteral("Employee Maintenance - Export"), 12, refuseEach, OpenEmployeeMaintenanceExport);
}

TEST_P(FileChooserLockTest, KestroAnswersChoosersLeaveTheDatabaseFilesAlone)
{
    // A result to export: the employee's ID, as a person picks it and runs the query.
    const auto runQuery = [](quillo::CMainFrame& frame) {
        CModalDriver::Push([](CDialog& dialog) {
            auto* list = dialog.Item<QListWidget>(quillo::CInsertTablesDlg::IDC_TABLES);
            const auto found = list->findItems(QStringLiteral("Key Fields"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            list->setCurrentItem(found[0]);
            emit list->itemDoubleClicked(found[0]);
            dialog.Click(quillo::CInsertTablesDlg::IDC_FINISH);
        });
        ASSERT_TRUE(frame.ExecuteCommand(quillo::ID_ADD_TABLES));
        quillo::CTableWnd* keys = frame.GetFieldView()->FindTableWindow(QStringLiteral("[KeyFields]"));
        ASSERT_NE(keys, nullptr);
        const auto field = keys->List()->findItems(QStringLiteral("Employee ID"), Qt::MatchExactly);
        ASSERT_EQ(field.size(), 1);
        keys->List()->setCurrentItem(field[0]);
        emit keys->List()->itemDoubleClicked(field[0]);
        ASSERT_TRUE(frame.ExecuteCommand(quillo::ID_RUN_QUERY));
        QApplication::processEvents();
    };
    const struct {
        QString name;
        std::function<void(quillo::CMainFrame&)> open;
    } cases[] = {
        {QStringLiteral("Save Template"),
         [](quillo::CMainFrame& frame) { ASSERT_TRUE(frame.ExecuteCommand(quillo::ID_SAVE_TEMPLATE)); }},
        {QStringLiteral("Open Template"),
         [](quillo::CMainFrame& frame) { ASSERT_TRUE(frame.ExecuteCommand(quillo::ID_OPEN_TEMPLATE)); }},
        {QStringLiteral("Export Data"),
         [&runQuery](quillo::CMainFrame& frame) {
             CModalDriver::Script chooser = CModalDriver::Pop();
             runQuery(frame);
             CModalDriver::Push(chooser);
             ASSERT_TRUE(frame.ExecuteCommand(quillo::ID_EXPORT_DATA));
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        bool shown = false;
        CModalDriver::Push([](CDialog& dialog) {
            dialog.SetDlgItemText(quillo::CLoginDlg::IDC_USERID, QStringLiteral("ADMIN"));
            dialog.SetDlgItemText(quillo::CLoginDlg::IDC_PASSWORD, QStringLiteral("ADMINPW"));
            dialog.Click(IDOK);
        });
        auto answers = std::make_unique<quillo::CQuilloApp>(QStringLiteral(KESTRO_QUILLO_DICTIONARY));
        ASSERT_TRUE(answers->InitInstance({QStringLiteral("quillo"), CAppDatabase::GetDataSourceName()}));
        answers->MainFrame()->show();
        CModalDriver::Push(LookAtTheDatabaseFolder(&shown));
        c.open(*answers->MainFrame());
        EXPECT_TRUE(shown) << c.name.toStdString();
        CModalDriver::Clear();
        ExpectRowsSurviveExit(c.name, n, [&] {
            answers->MainFrame()->close();
            answers.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(SqliteFiles, FileChooserLockTest, testing::Values(TestBackend::Sqlite, TestBackend::Odbc), BackendName);
