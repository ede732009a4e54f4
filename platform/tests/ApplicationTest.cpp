// A failure thrown out of an event handler, as the programs' application object meets it: the
// user is shown its text, the program goes on, and the next event is handled as usual.
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Application.h"
#include "platform/ui/Commands.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "testsupport/TestDatabase.h"

#include <QDialog>
#include <QFontMetrics>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const QString kLostConnection = QStringLiteral("server closed the connection unexpectedly");
constexpr int kFailingCommand = 32001;
constexpr int kWorkingCommand = 32002;

// A window with what a user or the event loop can set off: a button, a menu command, a
// timer and a posted message. Each runs `step`, which a case makes throw.
class CHandlerWindow : public QWidget {
public:
    std::function<void()> step;
    int runs = 0;
    QPushButton* button;
    QMenu* menu;
    QAction* failingAction;
    QAction* workingAction;
    CCommandMap commands;
    QTimer* timer;

    CHandlerWindow()
    {
        auto* layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("Run"), this);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] { Run(); });
        menu = new QMenu(this);
        failingAction = menu->addAction(QStringLiteral("Run"));
        workingAction = menu->addAction(QStringLiteral("Count"));
        commands.On(kFailingCommand, [this] { Run(); });
        commands.On(kWorkingCommand, [this] { ++runs; });
        commands.Bind(kFailingCommand, failingAction);
        commands.Bind(kWorkingCommand, workingAction);
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Run(); });
        timer->start(60 * 60 * 1000); // never due while the test runs
    }

    void Run()
    {
        ++runs;
        if (step)
            step();
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == CUserMessage::EventType()) {
            Run();
            return true;
        }
        return QWidget::event(event);
    }
};

void ClickMenuItem(QMenu& menu, QAction* action)
{
    menu.popup(QPoint(0, 0));
    menu.setActiveAction(action);
    QTest::keyClick(&menu, Qt::Key_Return);
}

// Each way an event reaches a handler; the second round of each finds the window working.
struct Delivery {
    const char* name;
    std::function<void(CHandlerWindow&)> deliver;
};

const Delivery kDeliveries[] = {
    {"button click", [](CHandlerWindow& w) { QTest::mouseClick(w.button, Qt::LeftButton); }},
    {"menu command", [](CHandlerWindow& w) { ClickMenuItem(*w.menu, w.failingAction); }},
    {"timer",
     [](CHandlerWindow& w) {
         // What the event loop delivers when the timer is due.
         QTimerEvent due(w.timer->timerId());
         QCoreApplication::sendEvent(w.timer, &due);
     }},
    {"posted message",
     [](CHandlerWindow& w) {
         PostUserMessage(&w, WM_USER + 1);
         QCoreApplication::sendPostedEvents(&w, CUserMessage::EventType());
     }},
};

TEST(ApplicationTest, ADatabaseFailureInAHandlerIsShownAndTheProgramGoesOn)
{
    ASSERT_NE(dynamic_cast<CApplication*>(QCoreApplication::instance()), nullptr);
    for (const Delivery& d : kDeliveries) {
        SCOPED_TRACE(d.name);
        CHandlerWindow window;
        window.show();
        ScriptedMessages messages;
        window.step = [] { throw CDBException(kLostConnection); };
        d.deliver(window);
        EXPECT_EQ(window.runs, 1);
        ASSERT_EQ(messages.Texts(), QStringList{kLostConnection});
        EXPECT_EQ(messages.Types().front(), unsigned(MB_OK | MB_ICONSTOP));

        // The same handler works again once the failure has passed, and so does another.
        window.step = nullptr;
        d.deliver(window);
        EXPECT_EQ(window.runs, 2);
        ClickMenuItem(*window.menu, window.workingAction);
        EXPECT_EQ(window.runs, 3);
        EXPECT_EQ(messages.Texts().size(), 1);
    }
}

// A database failure is shown with its own text and so is a standard exception's; a refused
// entry has already told the user why and shows nothing more.
TEST(ApplicationTest, EachFailureKindIsReportedOnce)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        QStringList shown;
    };
    const Case cases[] = {
        {"database", [] { throw CDBException(QStringLiteral("disk I/O error")); }, {QStringLiteral("disk I/O error")}},
        {"standard",
         [] { throw std::runtime_error("The file could not be read."); },
         {QStringLiteral("The file could not be read.")}},
        {"refused entry",
         [] {
             AfxMessageBox(QStringLiteral("Please enter a date."), MB_ICONEXCLAMATION);
             throw CUserException{};
         },
         {QStringLiteral("Please enter a date.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHandlerWindow window;
        window.show();
        ScriptedMessages messages;
        window.step = c.fail;
        QTest::mouseClick(window.button, Qt::LeftButton);
        EXPECT_EQ(messages.Texts(), c.shown);
    }
}

// A failure inside a modal dialog's own event loop is reported there: the dialog stays open
// and ends the way the user ends it.
TEST(ApplicationTest, AFailureInsideAModalDialogLeavesTheDialogRunning)
{
    QDialog dialog;
    CHandlerWindow inside;
    inside.setParent(&dialog);
    inside.step = [] { throw CDBException(kLostConnection); };
    ScriptedMessages messages;
    PostUserMessage(&inside, WM_USER + 1);
    QMetaObject::invokeMethod(
        &dialog, [&dialog] { dialog.done(QDialog::Accepted); }, Qt::QueuedConnection);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(inside.runs, 1);
    EXPECT_EQ(messages.Texts(), QStringList{kLostConnection});
}

// The rows of a view whose third row cannot be computed: a read of it fails part way, in the
// driver, as a read does when the server ends the connection or the file cannot be read.
class CFailingRows : public CRecordset {
public:
    using CRecordset::CRecordset;
    QString GetDefaultSQL() override { return QStringLiteral("[handlerread]"); }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Long(pFX, "[id]", id);
        RFX_Long(pFX, "[v]", v);
    }
    long id = 0;
    long v = 0;
};

// A handler whose forward-only read fails in the middle, inside its transaction: the user sees
// the driver's text, what the handler wrote is undone, and the next command writes as usual.
class ApplicationDatabaseTest : public DatabaseTest { };

TEST_P(ApplicationDatabaseTest, AReadFailingMidwayInAHandlerIsShownAndItsTransactionRolledBack)
{
    Db().ExecuteSQL(QStringLiteral("CREATE TABLE handlerrow (id INTEGER PRIMARY KEY)"));
    Db().ExecuteSQL(QStringLiteral("CREATE TABLE handlerlog (id INTEGER PRIMARY KEY)"));
    for (int id = 1; id <= 5; ++id)
        Db().ExecuteSQL(QStringLiteral("INSERT INTO handlerrow (id) VALUES (?)"), {id});
    // A run-time error at id 3 alone (an integer overflow; on PostgreSQL a division by zero).
    const QString third = GetParam() == TestBackend::Postgres ? QStringLiteral("1 / (id - 3)")
                                                              : QStringLiteral("abs(-9223372036854775807 - (id - 2))");
    Db().ExecuteSQL(QStringLiteral("CREATE VIEW handlerread AS SELECT id, CASE WHEN id = 3 THEN %1 ELSE id END AS v "
                                   "FROM handlerrow")
                        .arg(third));

    CHandlerWindow window;
    window.show();
    ScriptedMessages messages;
    long read = 0;
    window.step = [this, &read] {
        CTransaction transaction(Db());
        Db().ExecuteSQL(QStringLiteral("INSERT INTO handlerlog (id) VALUES (?)"), {1});
        CFailingRows rows(&Db());
        rows.m_strSort = QStringLiteral("[id]");
        rows.Open(CRecordset::forwardOnly, QString(), CRecordset::readOnly);
        for (; !rows.IsEOF(); rows.MoveNext())
            ++read;
        transaction.Commit().ThrowIfFailed();
    };
    QTest::mouseClick(window.button, Qt::LeftButton);
    // Two rows read, the third failed; the SQLite ODBC driver computes every row when the
    // statement runs, so there the open fails.
    EXPECT_EQ(read, GetParam() == TestBackend::Odbc ? 0 : 2);
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts().front().contains(GetParam() == TestBackend::Postgres ? QStringLiteral("division by zero")
                                                                                      : QStringLiteral("integer overflow")))
        << messages.Texts().front().toStdString();
    EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM handlerlog")).toInt(), 0);

    window.step = [this] {
        CTransaction transaction(Db());
        Db().ExecuteSQL(QStringLiteral("INSERT INTO handlerlog (id) VALUES (?)"), {2});
        transaction.Commit().ThrowIfFailed();
    };
    QTest::mouseClick(window.button, Qt::LeftButton);
    EXPECT_EQ(messages.Texts().size(), 1);
    EXPECT_EQ(Db().ScalarQuery(QStringLiteral("SELECT id FROM handlerlog")).toInt(), 2);
}

KESTRO_ALL_BACKENDS(ApplicationDatabaseTest);

// The lines the font probe printed, run with `arguments`; it must have ended whole.
QStringList FontProbeLines(const QStringList& arguments)
{
    QProcess probe;
    probe.start(QStringLiteral(KESTRO_FONT_PRELOAD_PROBE), arguments);
    EXPECT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(probe.exitCode(), 0);
    return QString::fromLocal8Bit(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The width the probe measures, as Qt's own load in this process gives it.
QString ProbeTextWidth()
{
    return QString::number(QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Kestro Personnel")));
}

// The programs' own start loads fontconfig on a thread while Qt starts. An application object
// that ends at once, the load perhaps still running, ends whole; the text widths are those of
// Qt's own load, here in this process.
TEST(ApplicationFontsTest, FontsLoadedMeanwhileMeasureAsQtsOwnAndEndWithTheApplication)
{
    const QString width = ProbeTextWidth();
    EXPECT_EQ(FontProbeLines({}), QStringList({width, width, width}));
}

// The sign-on's first text comes while that load may still run on its thread: the program waits
// for the rest of it there, and Qt does not load the whole configuration again beside it. The
// widths are still Qt's own.
TEST(ApplicationFontsTest, TheFirstTextWaitsForALoadUnderWayInsteadOfLoadingItAgain)
{
    EXPECT_EQ(FontProbeLines({QStringLiteral("--under-way")}), QStringList({ProbeTextWidth(), QStringLiteral("loaded once")}));
}

} // namespace
