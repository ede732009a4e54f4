// Every list window of the main frame that has a Delete checks again, in the delete's own
// transaction, what it checked before its question: another user may have stored a record
// naming the row while the question showed. The windows come from the main frame's command
// table as start-up composes it, not from any declaration of what names their rows.
#include "app/MainFrame.h"
#include "app/UserLoginDlg.h"
#include "app/tests/AccessFixture.h"
#include "attendance/OpenEndedAbsenceThread.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "framework/CommandTable.h"
#include "framework/ListCtrlEX.h"
#include "platform/db/StatementCount.h"
#include "platform/ui/Dialog.h"
#include "programs/OrvaneStartup.h"
#include "programs/tests/AdminSignOn.h"
#include "programs/tests/ProgramWindows.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QUuid>

#include <set>

namespace {

using namespace Qt::StringLiterals;

// The statements a Delete sends, in order, each as "table|text" for a read of one table's rows
// by a value, and whether the question had been shown when it was sent.
struct Sent {
    QString table;
    QString text;
    bool afterQuestion = false;
};
std::vector<Sent>* g_sent = nullptr;
bool g_asked = false;

// The table a statement reads by a bound value ("SELECT ... FROM [T] WHERE ..."), in small
// letters without brackets or quotes; empty for any other statement.
QString TableRead(const QString& sql)
{
    static const QRegularExpression read(
        QStringLiteral(R"(^\s*SELECT\s.+?\sFROM\s+["\[]?([^"\]\s]+)["\]]?\s+(?:AS\s+\S+\s+)?WHERE\s.*\?)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = read.match(sql);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

QString TableDeleted(const QString& sql)
{
    static const QRegularExpression removed(QStringLiteral(R"(^\s*DELETE\s+FROM\s+["\[]?([^"\]\s]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = removed.match(sql);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

void Observe(const QString& sql, const QVariantList&)
{
    if (g_sent)
        g_sent->push_back({TableRead(sql).isEmpty() ? TableDeleted(sql) : TableRead(sql), sql, g_asked});
}

class ListDeleteRecheckTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAdminPassword(u"ADMINPW"_s);
        // A row in each list a person may delete from that nothing names yet.
        Exec(u"INSERT INTO [ValidBudgetYear] ([BudgetYear], [Periods], [StartDate], [EndDate]) "
             "VALUES ('FY24', 1, '2024-04-01', '2025-03-31')"_s);
        Exec(u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', '2022', '2022-01-01', "
             "'2022-12-31')"_s);
        Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"_s);
        Exec(u"INSERT INTO [v-doccat] ([DocCat], [InUse]) VALUES ('Spare', TRUE)"_s);
        Exec(u"INSERT INTO [v-dept] ([DeptCode]) VALUES ('SALES')"_s);
        Exec(u"INSERT INTO [v-position] ([keyfield], [InUse]) VALUES ('Clerk', TRUE)"_s);
    }
    void TearDown() override
    {
        CModalDriver::Clear();
        CModalDriver::SetUnexpected(
            [](CDialog& dialog) { ADD_FAILURE() << "Unexpected dialog: " << dialog.windowTitle().toStdString(); });
        StatementCount::SetObserver(nullptr);
        g_sent = nullptr;
        AccessTest::TearDown();
    }

    const QString instance = u"KestroTest-"_s + QUuid::createUuid().toString(QUuid::Id128);
};

// Each list window with a Delete and a row: the row selected, Delete pressed and its question
// answered Yes. Every table the window read by the row's value before its question is read
// again after it, before the delete's transaction ends, as the delete's own check.
TEST_P(ListDeleteRecheckTest, EveryListsDeleteChecksAgainWhatItCheckedBeforeItsQuestion)
{
    COrvaneStartup startup(app, instance);
    SignOnAdminWhenAsked();
    ASSERT_TRUE(startup.InitInstance({u"orvane"_s, CAppDatabase::GetDataSourceName()}));
    FlushPostedEvents();
    // The start-up's update of open-ended absences runs its statements on a thread of its own:
    // done first, so that none of them is taken for a Delete's.
    ASSERT_TRUE(WaitForOpenEndedAbsenceUpdate(30000));
    CMainFrame* frame = startup.MainFrame();
    ASSERT_NE(frame, nullptr);
    CloseAllWindows(frame);

    // A command that opens a dialog of its own (no list) is left at once.
    CModalDriver::SetUnexpected([](CDialog& dialog) { dialog.Click(IDCANCEL); });
    // Every question answered Yes; the moment it shows splits what the Delete sent.
    ScriptedMessages messages;
    MessagesInTransaction asked(Db(), [](const QString&) { g_asked = true; });
    std::vector<Sent> sent;
    int deletes = 0;
    std::set<QString> windows;
    for (const CCommandSpec& spec : MainFrameCommands()) {
        if (spec.nID == 0 || (spec.nRules & CR_ACTIVE_VIEW) || !spec.pszMenu
            || !QLatin1StringView(spec.pszMenu).startsWith(QLatin1StringView("&Tables|")))
            continue;
        frame->UpdateCommands();
        if (!frame->IsCommandEnabled(spec.nID))
            continue;
        const QString name = QString::fromLatin1(spec.pszMenu).remove(u'&');
        SCOPED_TRACE(name.toStdString());
        frame->ExecuteCommand(spec.nID);
        FlushPostedEvents();
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        auto* list = window ? dynamic_cast<CBaseList*>(window->widget()) : nullptr;
        CListCtrlEX* rows = list ? list->findChild<CListCtrlEX*>() : nullptr;
        QWidget* remove = list ? list->GetDlgItem(IDC_DELETE) : nullptr;
        if (!rows || !remove || !remove->isEnabled() || rows->GetItemCount() == 0) {
            CloseAllWindows(frame);
            continue;
        }
        rows->SelectItem(0);
        sent.clear();
        g_asked = false;
        g_sent = &sent;
        StatementCount::SetObserver(&Observe);
        for (int i = 0; i < 4; ++i)
            messages.Answer(IDYES);
        list->Click(IDC_DELETE);
        StatementCount::SetObserver(nullptr);
        g_sent = nullptr;
        FlushPostedEvents();
        CloseAllWindows(frame);

        std::set<QString> deleted;
        for (const Sent& s : sent)
            if (s.afterQuestion && s.text.trimmed().startsWith(u"DELETE"_s, Qt::CaseInsensitive))
                deleted.insert(s.table);
        if (!g_asked || deleted.empty())
            continue; // refused before its question, or nothing deleted
        ++deletes;
        windows.insert(name);
        std::set<QString> checkedBefore;
        std::set<QString> checkedAfter;
        for (const Sent& s : sent)
            if (!s.table.isEmpty() && !deleted.contains(s.table)
                && !s.text.trimmed().startsWith(u"DELETE"_s, Qt::CaseInsensitive))
                (s.afterQuestion ? checkedAfter : checkedBefore).insert(s.table);
        for (const QString& table : checkedBefore)
            EXPECT_TRUE(checkedAfter.contains(table))
                << "[" << table.toStdString() << "] is checked before the question only; deleted from: "
                << QStringList(deleted.begin(), deleted.end()).join(u", "_s).toStdString();
    }
    const QStringList seen(windows.begin(), windows.end());
    for (const QString& window : {u"Budget Year"_s, u"Holiday Years"_s, u"Document Groups"_s})
        EXPECT_FALSE(seen.filter(window, Qt::CaseInsensitive).isEmpty()) << window.toStdString() << " not deleted from; seen:\n"
                                                                         << seen.join(u'\n').toStdString();
    EXPECT_GE(deletes, 5) << seen.join(u'\n').toStdString();
}

KESTRO_ALL_BACKENDS(ListDeleteRecheckTest);

} // namespace
