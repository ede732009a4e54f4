// Kestro Answers' windows as a person sees them: the sign-on, the main window with table
// windows open and columns chosen, Insert Tables and the About box; the layout, click and
// Tab checks, and their pictures in the gallery.
#include "ScreenCheck.h"

#include "app/tests/AccessFixture.h"
#include "quillo/FieldView.h"
#include "quillo/GridView.h"
#include "quillo/LoginDlg.h"
#include "quillo/MainFrame.h"
#include "quillo/QuilloApp.h"

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QListWidget>
#include <QRect>
#include <QTest>
#include <QUrl>

#include <functional>

class QuilloScreenTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAdminPassword(QStringLiteral("ADMINPW"));
        CModalDriver::SetUnexpected([this](CDialog& dialog) { m_unexpected << dialog.windowTitle(); });
    }
    void TearDown() override
    {
        CModalDriver::SetUnexpected(
            [](CDialog& dialog) { ADD_FAILURE() << "Unexpected dialog: " << dialog.windowTitle().toStdString(); });
        CModalDriver::Clear();
        m_app.reset();
        AccessTest::TearDown();
    }

    // Every screen of the tool, each as a person reaches it: the sign-on, Insert Tables,
    // the main window with three tables open and two columns chosen, the About box.
    void ForEachScreen(const std::function<void(const QString& name, QWidget* window)>& visit)
    {
        ScriptedMessages messages;
        CModalDriver::Push([&](CDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            visit(QStringLiteral("Kestro Answers - Sign On"), &dialog);
            dialog.SetDlgItemText(quillo::CLoginDlg::IDC_USERID, QStringLiteral("ADMIN"));
            dialog.SetDlgItemText(quillo::CLoginDlg::IDC_PASSWORD, QStringLiteral("ADMINPW"));
            dialog.Click(IDOK);
        });
        m_app = std::make_unique<quillo::CQuilloApp>(QStringLiteral(KESTRO_QUILLO_DICTIONARY));
        ASSERT_TRUE(m_app->InitInstance({QStringLiteral("quillo"), CAppDatabase::GetDataSourceName()}));
        quillo::CMainFrame* frame = m_app->MainFrame();
        frame->showNormal();
        frame->setGeometry(QRect(QPoint(0, 0), CheckedScreenSize()));
        frame->GetFieldView()->SetScreenWidth(CheckedScreenSize().width());
        QApplication::processEvents();

        CModalDriver::Push([&](CDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            visit(QStringLiteral("Kestro Answers - Insert Tables"), &dialog);
            auto* list = dialog.Item<QListWidget>(quillo::CInsertTablesDlg::IDC_TABLES);
            for (const QString& table :
                 {QStringLiteral("Key Fields"), QStringLiteral("Personal Details"), QStringLiteral("Home Address")}) {
                const auto found = list->findItems(table, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1) << table.toStdString();
                list->setCurrentItem(found[0]);
                emit list->itemDoubleClicked(found[0]);
            }
            dialog.Click(quillo::CInsertTablesDlg::IDC_FINISH);
        });
        ASSERT_TRUE(frame->ExecuteCommand(quillo::ID_ADD_TABLES));
        quillo::CTableWnd* keys = frame->GetFieldView()->FindTableWindow(QStringLiteral("[KeyFields]"));
        ASSERT_NE(keys, nullptr);
        for (const QString& field : {QStringLiteral("Employee ID"), QStringLiteral("Surname")}) {
            const auto found = keys->List()->findItems(field, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            keys->List()->setCurrentItem(found[0]);
            emit keys->List()->itemDoubleClicked(found[0]);
        }
        // A date column too, so that the result shows dates as the user writes them.
        quillo::CTableWnd* personal = frame->GetFieldView()->FindTableWindow(QStringLiteral("[Personal]"));
        ASSERT_NE(personal, nullptr);
        const auto born = personal->List()->findItems(QStringLiteral("Date of Birth"), Qt::MatchExactly);
        ASSERT_EQ(born.size(), 1);
        personal->List()->setCurrentItem(born[0]);
        emit personal->List()->itemDoubleClicked(born[0]);
        QApplication::processEvents();
        visit(QStringLiteral("Kestro Answers"), frame);
        // Each table window on its own too: its title whole, its list inside the field view.
        for (const auto& window : frame->GetFieldView()->m_aTableWnds)
            if (window)
                visit(QStringLiteral("Kestro Answers - ") + window->windowTitle(), window);

        CModalDriver::Push([&](CDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            visit(QStringLiteral("Kestro Answers - About"), &dialog);
            dialog.Click(IDOK);
        });
        ASSERT_TRUE(frame->ExecuteCommand(quillo::ID_APP_ABOUT));
        VisitCustomiseSheet(frame, QStringLiteral("Kestro Answers - Customise"), visit);

        // "Other..." in a criteria cell opens Add Criteria.
        quillo::CQueryGrid* grid = frame->GetGridView()->Grid();
        CModalDriver::Push([&](CDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            visit(QStringLiteral("Kestro Answers - Add Criteria"), &dialog);
            dialog.Click(IDCANCEL);
        });
        grid->SetCriteriaText(2, QStringLiteral("Other..."));
        QApplication::processEvents();

        // A run fills the grid; a graph of the surnames opens over it.
        Db().ExecuteSQL(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [dob], [SecLevel]) VALUES "
                                       "(1, 'Adams', '1970-05-07', 0), (2, 'Baker', '1985-12-31', 0), (3, 'Adams', NULL, 0), "
                                       "(4, 'Montgomery-Featherstonehaugh', '1991-01-02', 0)"));
        ASSERT_TRUE(frame->ExecuteCommand(quillo::ID_RUN_QUERY));
        QApplication::processEvents();
        visit(QStringLiteral("Kestro Answers - Result"), frame);
        grid->clearSelection();
        grid->setRangeSelected(QTableWidgetSelectionRange(0, 1, grid->rowCount() - 1, 1), true);
        ASSERT_TRUE(frame->ExecuteCommand(quillo::ID_GRAPH));
        ASSERT_NE(frame->GraphWindow(), nullptr);
        QApplication::processEvents();
        visit(QStringLiteral("Kestro Answers - Graph"), frame->GraphWindow());
        // A double-click on the chart opens its pages.
        bool pages = false;
        CModalDriver::Push([&](CDialog& dialog) {
            pages = true;
            dialog.show();
            QApplication::processEvents();
            visit(QStringLiteral("Kestro Answers - Chart Parameters"), &dialog);
            dialog.Click(IDCANCEL);
        });
        auto* chart = frame->GraphWindow()->findChild<QChartView*>();
        ASSERT_NE(chart, nullptr);
        QTest::mouseDClick(chart->viewport(), Qt::LeftButton);
        EXPECT_TRUE(pages);
        frame->GraphWindow()->close();

        EXPECT_TRUE(m_unexpected.isEmpty()) << m_unexpected.join(u", ").toStdString();
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
    }

    std::unique_ptr<quillo::CQuilloApp> m_app;
    QStringList m_unexpected;
};

TEST_P(QuilloScreenTest, EveryFieldIsLabelledWholeAndApartAndEveryControlTakesTheFocus)
{
    QStringList faults;
    QStringList seen;
    ForEachScreen([&](const QString& name, QWidget* window) {
        seen << name;
        faults << LayoutFaults(window, name) << ClickFaults(window, name) << TabFaults(window, name);
    });
    EXPECT_EQ(seen.size(), 13) << seen.join(u'\n').toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Alt and a letter reaches one field or command: no window or menu of the tool marks a letter twice.
TEST_P(QuilloScreenTest, NoWindowOrMenuMarksALetterTwice)
{
    QStringList faults;
    ForEachScreen([&](const QString& name, QWidget* window) { faults << MnemonicClashes(window, name); });
    ASSERT_NE(m_app, nullptr);
    faults << MenuMnemonicClashes(m_app->MainFrame()->menuBar());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// F1 in every dialog of the tool, its sign-on first, opens the help as the help command does;
// a file chooser is a dialog of the tool too.
TEST_P(QuilloScreenTest, F1InEveryDialogOpensTheHelp)
{
    CapturedHelp help;
    QList<QUrl>& opened = help.opened;
    QStringList faults;
    QStringList pressed;
    const auto press = [&](const QString& name, QWidget* window) {
        auto* dialog = qobject_cast<CDialog*>(window);
        if (!dialog || !dialog->isWindow())
            return;
        opened.clear();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog, Qt::Key_F1);
        if (opened.size() != 1 || !opened[0].toString().startsWith(QStringLiteral("https://help.example.org/")))
            faults << name + QStringLiteral(": F1 opened no help");
        pressed << name;
    };
    ForEachScreen(press);
    ASSERT_NE(m_app, nullptr);
    // File > Open Template's chooser.
    CModalDriver::Push([&](CDialog& chooser) {
        chooser.show();
        QApplication::processEvents();
        press(QStringLiteral("Kestro Answers - Open Template"), &chooser);
        chooser.Click(IDCANCEL);
    });
    m_app->MainFrame()->ExecuteCommand(quillo::ID_OPEN_TEMPLATE);
    CModalDriver::Clear();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    for (const QString& name : {QStringLiteral("Kestro Answers - Sign On"), QStringLiteral("Kestro Answers - Open Template")})
        EXPECT_TRUE(pressed.contains(name)) << name.toStdString() << " in\n" << pressed.join(u'\n').toStdString();
}

// The gallery: a picture of each screen, for a person to look at.
TEST_P(QuilloScreenTest, Gallery)
{
    const QString folder = qEnvironmentVariable("KESTRO_SCREENS_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KESTRO_SCREENS_DIR to the folder the pictures go to";
    ASSERT_TRUE(QDir().mkpath(folder));
    int number = 0;
    ForEachScreen([&](const QString& name, QWidget* window) {
        QString file = name.toLower();
        file.replace(QStringLiteral(" - "), QStringLiteral("-")).replace(u' ', u'-');
        const QString path = QStringLiteral("%1/quillo-%2-%3.png").arg(folder).arg(++number).arg(file);
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(Sqlite, QuilloScreenTest, testing::Values(TestBackend::Sqlite), BackendName);
