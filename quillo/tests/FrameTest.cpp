// The main window as a user works it: Insert Tables, the table windows, the query's columns,
// Delete Column(s) and New. A field always stands in exactly one place.
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/GraphWindow.h"
#include "quillo/FieldView.h"
#include "quillo/GraphDlg.h"
#include "quillo/GridView.h"
#include "quillo/MainFrame.h"
#include "quillo/QueryTemplate.h"
#include "quillo/QuilloTexts.h"

#include "framework/OutsidePrograms.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramModule.h"
#include "reportengine/LetGo.h"
#include "testsupport/ModuleMapped.h"
#include "testsupport/ProgramSettings.h"
#include "testsupport/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace quillo;

namespace {

QByteArray FrameDictLine(const QString& key, const QString& group, const QString& column, const QString& caption, int order = 1)
{
    return QStringLiteral("T N %1.-/-.%2.%3.[Employee].%4.%5\n").arg(order).arg(key, group, column, caption).toLatin1();
}

const QByteArray kFrameDictionary = FrameDictLine(QStringLiteral("[KeyFields]"), QStringLiteral("Key Fields"),
                                                  QStringLiteral("[empid]"), QStringLiteral("Employee ID"), 1)
    + FrameDictLine(QStringLiteral("[KeyFields]"), QStringLiteral("Key Fields"), QStringLiteral("[Surname]"),
                    QStringLiteral("Surname"), 2)
    + FrameDictLine(QStringLiteral("[Personal]"), QStringLiteral("Personal Details"), QStringLiteral("[title]"),
                    QStringLiteral("Title"), 1)
    + FrameDictLine(QStringLiteral("[Personal]"), QStringLiteral("Personal Details"), QStringLiteral("[dob]"),
                    QStringLiteral("Date of Birth"), 2)
    + FrameDictLine(QStringLiteral("[Address]"), QStringLiteral("Home Address"), QStringLiteral("[homeadd1]"),
                    QStringLiteral("Address Line 1"), 1);

QStringList Texts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList Captions(const CDictList& list)
{
    QStringList captions;
    for (int i = 0; i < list.Count(); ++i)
        captions << list.At(i).m_strCaption;
    return captions;
}

} // namespace

namespace {

// Answers the next file chooser with `path` and the file type at `filterIndex` (from 0),
// whether it comes as one of the program's dialogs or as a chooser of its own.
class CFileChooserAnswer : public QObject {
public:
    CFileChooserAnswer(const QString& path, int filterIndex)
    {
        auto answer = [path, filterIndex](QFileDialog* chooser) {
            chooser->selectNameFilter(chooser->nameFilters().value(filterIndex));
            chooser->setDirectory(QFileInfo(path).absolutePath());
            chooser->selectFile(QFileInfo(path).fileName());
            if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QFileInfo(path).fileName());
        };
        CModalDriver::Push([answer](CDialog& dialog) {
            if (auto* chooser = dialog.findChild<QFileDialog*>()) {
                answer(chooser);
                dialog.Click(IDOK);
            }
        });
        connect(&m_timer, &QTimer::timeout, this, [this, answer] {
            if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                answer(chooser);
                static_cast<QDialog*>(chooser)->done(QDialog::Accepted);
                ++m_nAnswered;
            }
        });
        m_timer.start(20);
    }
    int m_nAnswered = 0;

private:
    QTimer m_timer;
};

} // namespace

class QuilloFrameTest : public testing::Test {
protected:
    void SetUp() override { Start(kFrameDictionary); }
    void TearDown() override { CModalDriver::Clear(); }

    void Start(const QByteArray& dictionary)
    {
        m_frame.reset();
        const QString path = m_dir.filePath(QStringLiteral("newdict.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(dictionary);
        file.close();
        m_frame = std::make_unique<CMainFrame>(path, CQueryRights());
        m_frame->resize(1280, 800);
        m_frame->show();
        View()->SetScreenWidth(1280);
        m_frame->OnInitialUpdate();
    }

    CFieldView* View() const { return m_frame->GetFieldView(); }
    CQueryGrid* Grid() const { return m_frame->GetGridView()->Grid(); }
    CInsertTablesDlg* Store() const { return View()->m_pInsertTablesDlg; }

    // Runs Add Table(s): what it lists, then a double-click on each caption given, then Finish.
    QStringList AddTables(const QStringList& open = {})
    {
        QStringList listed;
        CModalDriver::Push([&](CDialog& dialog) {
            auto* list = dialog.Item<QListWidget>(CInsertTablesDlg::IDC_TABLES);
            listed = Texts(list);
            for (const QString& caption : open) {
                const auto found = list->findItems(caption, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1) << caption.toStdString();
                list->setCurrentItem(found[0]);
                emit list->itemDoubleClicked(found[0]);
            }
            dialog.Click(CInsertTablesDlg::IDC_FINISH);
            EXPECT_TRUE(dialog.HasEnded());
        });
        EXPECT_TRUE(m_frame->ExecuteCommand(ID_ADD_TABLES));
        return listed;
    }

    // A double-click on a field of a table window.
    void ChooseField(CTableWnd* window, const QString& caption)
    {
        ASSERT_NE(window, nullptr);
        const auto found = window->List()->findItems(caption, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << caption.toStdString();
        window->List()->setCurrentItem(found[0]);
        emit window->List()->itemDoubleClicked(found[0]);
    }

    // A query of surnames whose result is `rows` rows of the values N0, N1, ... N(distinct - 1)
    // in turn, its column selected, as a person has it before choosing Graph.
    void SelectSurnames(int rows, int distinct)
    {
        AddTables({QStringLiteral("Key Fields")});
        ChooseField(View()->FindTableWindow(QStringLiteral("[KeyFields]")), QStringLiteral("Surname"));
        Grid()->SetResultRowCount(rows);
        for (int r = 0; r < rows; ++r)
            Grid()->SetCellText(r + 1, 0, QStringLiteral("N%1").arg(r % distinct));
        Grid()->selectColumn(0);
    }

    QStringList Headers() const
    {
        QStringList headers;
        for (int c = 0; c < Grid()->columnCount(); ++c)
            headers << Grid()->HeaderText(c + 1);
        return headers;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(QuilloFrameTest, InsertTablesOpensTableWindowsAndTakesFieldsBackWhenTheyClose)
{
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Kestro Answers"));
    EXPECT_EQ(AddTables({QStringLiteral("Personal Details")}),
              (QStringList{QStringLiteral("Key Fields"), QStringLiteral("Personal Details"), QStringLiteral("Home Address")}));
    CTableWnd* personal = View()->FindTableWindow(QStringLiteral("[Personal]"));
    ASSERT_NE(personal, nullptr);
    EXPECT_EQ(personal->windowTitle(), QStringLiteral("Personal Details"));
    EXPECT_EQ(Texts(personal->List()), (QStringList{QStringLiteral("Title"), QStringLiteral("Date of Birth")}));
    EXPECT_EQ(Captions(Store()->m_aEntries),
              (QStringList{QStringLiteral("Employee ID"), QStringLiteral("Surname"), QStringLiteral("Address Line 1")}));

    EXPECT_EQ(AddTables(), (QStringList{QStringLiteral("Key Fields"), QStringLiteral("Home Address")}));
    // Closed, its fields stand after all the others: listed last.
    personal->close();
    QApplication::processEvents();
    EXPECT_EQ(View()->FindTableWindow(QStringLiteral("[Personal]")), nullptr);
    EXPECT_EQ(AddTables(),
              (QStringList{QStringLiteral("Key Fields"), QStringLiteral("Home Address"), QStringLiteral("Personal Details")}));
}

// Finish with a table picked (not double-clicked) opens that table; Finish without picking
// one, or after the picked one was opened, opens nothing more.
TEST_F(QuilloFrameTest, FinishOpensTheTablePickedInInsertTables)
{
    const auto finish = [this](const QString& pick, const QString& doubleClick) {
        CModalDriver::Push([&](CDialog& dialog) {
            auto* list = dialog.Item<QListWidget>(CInsertTablesDlg::IDC_TABLES);
            // What Finish would open is what is drawn as chosen: nothing until a table is picked.
            EXPECT_TRUE(list->selectedItems().isEmpty()) << "when the list opens";
            if (!doubleClick.isEmpty()) {
                const auto found = list->findItems(doubleClick, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                list->setCurrentItem(found[0]);
                emit list->itemDoubleClicked(found[0]);
                EXPECT_TRUE(list->selectedItems().isEmpty()) << "after " << doubleClick.toStdString() << " opened";
            }
            if (!pick.isEmpty()) {
                const auto found = list->findItems(pick, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                list->setCurrentItem(found[0]);
            }
            dialog.Click(CInsertTablesDlg::IDC_FINISH);
        });
        EXPECT_TRUE(m_frame->ExecuteCommand(ID_ADD_TABLES));
    };
    const auto open = [this] {
        QStringList tables;
        for (const QString& table :
             {QStringLiteral("[KeyFields]"), QStringLiteral("[Personal]"), QStringLiteral("[HomeAddress]")})
            if (View()->FindTableWindow(table))
                tables << table;
        return tables;
    };
    finish(QString(), QString());
    EXPECT_EQ(open(), QStringList()) << "the first row is only where the list starts";
    finish(QStringLiteral("Personal Details"), QString());
    EXPECT_EQ(open(), QStringList{QStringLiteral("[Personal]")});
    finish(QString(), QStringLiteral("Key Fields"));
    EXPECT_EQ(open(), (QStringList{QStringLiteral("[KeyFields]"), QStringLiteral("[Personal]")}))
        << "the row after the one opened is not opened too";
}

// A graph of nothing graphable says so and opens nothing.
TEST_F(QuilloFrameTest, GraphOfNothingGraphableSaysSo)
{
    ScriptedMessages messages;
    EXPECT_TRUE(m_frame->ExecuteCommand(ID_GRAPH));
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Cannot Graph Selected Area")});
    EXPECT_EQ(m_frame->GraphWindow(), nullptr);
}

TEST_F(QuilloFrameTest, ChosenFieldsBecomeColumnsAndDeletedColumnsGoBack)
{
    AddTables({QStringLiteral("Key Fields"), QStringLiteral("Personal Details")});
    CTableWnd* keys = View()->FindTableWindow(QStringLiteral("[KeyFields]"));
    CTableWnd* personal = View()->FindTableWindow(QStringLiteral("[Personal]"));
    ChooseField(keys, QStringLiteral("Surname"));
    ChooseField(personal, QStringLiteral("Title"));
    ChooseField(keys, QStringLiteral("Employee ID"));
    EXPECT_EQ(Headers(), (QStringList{QStringLiteral("Surname"), QStringLiteral("Title"), QStringLiteral("Employee ID")}));
    EXPECT_EQ(Captions(Grid()->m_aColumns), Headers());
    EXPECT_TRUE(Texts(keys->List()).isEmpty());
    EXPECT_EQ(Grid()->rowCount(), 1) << "the criteria row";

    // The current cell alone: its column goes, back to its open window; the others stay
    // matched to their entries.
    Grid()->setCurrentCell(0, 1, QItemSelectionModel::NoUpdate);
    Grid()->clearSelection();
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_DELETE_COLUMNS));
    EXPECT_EQ(Headers(), (QStringList{QStringLiteral("Surname"), QStringLiteral("Employee ID")}));
    EXPECT_EQ(Captions(Grid()->m_aColumns), Headers());
    EXPECT_EQ(Texts(personal->List()), (QStringList{QStringLiteral("Title"), QStringLiteral("Date of Birth")}));

    // Its window closed, a field goes back to Insert Tables; in its open window a field
    // takes its place by order.
    personal->close();
    QApplication::processEvents();
    Grid()->selectAll();
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_DELETE_COLUMNS));
    EXPECT_EQ(Grid()->columnCount(), 0);
    EXPECT_EQ(Grid()->m_aColumns.Count(), 0);
    EXPECT_EQ(Texts(keys->List()), (QStringList{QStringLiteral("Employee ID"), QStringLiteral("Surname")}));
    // Nothing selected on an empty grid: nothing happens.
    EXPECT_TRUE(m_frame->ExecuteCommand(ID_DELETE_COLUMNS));
}

TEST_F(QuilloFrameTest, NewPutsEveryFieldBackIntoInsertTables)
{
    AddTables({QStringLiteral("Key Fields"), QStringLiteral("Home Address")});
    ChooseField(View()->FindTableWindow(QStringLiteral("[KeyFields]")), QStringLiteral("Surname"));
    ChooseField(View()->FindTableWindow(QStringLiteral("[Address]")), QStringLiteral("Address Line 1"));
    Grid()->SetCriteriaText(1, QStringLiteral("SMITH"));
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_NEW_QUERY));
    QApplication::processEvents();
    EXPECT_EQ(Grid()->columnCount(), 0);
    EXPECT_EQ(Grid()->rowCount(), 1);
    for (const auto& window : View()->m_aTableWnds)
        EXPECT_TRUE(!window || window->m_strGroupKey.isEmpty());
    QStringList all = Captions(Store()->m_aEntries);
    all.sort();
    EXPECT_EQ(all,
              (QStringList{QStringLiteral("Address Line 1"), QStringLiteral("Date of Birth"), QStringLiteral("Employee ID"),
                           QStringLiteral("Surname"), QStringLiteral("Title")}));
}

// A column taken away or added over a result keeps each row's other texts in their places, and
// New hands the result's texts to the thread that lets memory go rather than freeing them on the
// window's thread, which a long result would stop.
TEST_F(QuilloFrameTest, ColumnsTakenAwayOrAddedOverAResultKeepEachRowsTexts)
{
    AddTables({QStringLiteral("Key Fields"), QStringLiteral("Personal Details")});
    ChooseField(View()->FindTableWindow(QStringLiteral("[KeyFields]")), QStringLiteral("Surname"));
    ChooseField(View()->FindTableWindow(QStringLiteral("[Personal]")), QStringLiteral("Title"));
    ChooseField(View()->FindTableWindow(QStringLiteral("[KeyFields]")), QStringLiteral("Employee ID"));
    ASSERT_EQ(Headers(), (QStringList{QStringLiteral("Surname"), QStringLiteral("Title"), QStringLiteral("Employee ID")}));
    const int rows = 500;
    Grid()->SetResultRowCount(rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < 3; ++c)
            Grid()->SetCellText(r, c, QStringLiteral("%1 %2").arg(QChar(u"STE"[c])).arg(r));
    const auto row = [this](int r) {
        QStringList texts;
        for (int c = 0; c < Grid()->columnCount(); ++c)
            texts << Grid()->Model()->Text(r, c);
        return texts;
    };

    Grid()->clearSelection();
    Grid()->setCurrentCell(0, 1, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_DELETE_COLUMNS));
    ASSERT_EQ(Headers(), (QStringList{QStringLiteral("Surname"), QStringLiteral("Employee ID")}));
    for (int r : {1, 2, 250, rows})
        EXPECT_EQ(row(r), (QStringList{QStringLiteral("S %1").arg(r), QStringLiteral("E %1").arg(r)})) << r;

    Grid()->clearSelection();
    ChooseField(View()->FindTableWindow(QStringLiteral("[Personal]")), QStringLiteral("Title"));
    ASSERT_EQ(Headers(), (QStringList{QStringLiteral("Surname"), QStringLiteral("Employee ID"), QStringLiteral("Title")}));
    for (int r : {1, 2, 250, rows})
        EXPECT_EQ(row(r), (QStringList{QStringLiteral("S %1").arg(r), QStringLiteral("E %1").arg(r), QString()})) << r;

    WaitForLettingGo();
    const int handedOver = TextsLetGoElsewhere();
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_NEW_QUERY));
    EXPECT_EQ(Grid()->columnCount(), 0);
    EXPECT_EQ(Grid()->rowCount(), 1);
    WaitForLettingGo();
    EXPECT_GT(TextsLetGoElsewhere(), handedOver) << "the result's texts went to the thread that lets memory go";
}

TEST_F(QuilloFrameTest, TableWindowsCascadeInRowsAndKeepTheirSlots)
{
    struct RowCase {
        int width;
        int perRow;
    };
    for (const RowCase& c :
         {RowCase{600, 3}, {640, 4}, {700, 4}, {800, 5}, {1000, 5}, {1024, 6}, {1100, 6}, {1200, 7}, {1920, 7}})
        EXPECT_EQ(CFieldView::WindowsPerRow(c.width), c.perRow) << c.width;

    QByteArray dictionary;
    for (int i = 0; i < 51; ++i)
        dictionary += FrameDictLine(QStringLiteral("[T%1]").arg(i), QStringLiteral("Table %1").arg(i), QStringLiteral("[empid]"),
                                    QStringLiteral("Id"));
    for (int width : {1024, 1280}) {
        Start(dictionary);
        View()->SetScreenWidth(width);
        const int perRow = CFieldView::WindowsPerRow(width);
        for (int i = 0; i <= perRow; ++i)
            ASSERT_TRUE(View()->OpenTableWindow(Store()->m_aEntries.At(i))) << i;
        // Opened straight from the store here; the store keeps its copies, which do not matter.
        EXPECT_EQ(View()->m_aTableWnds[static_cast<size_t>(perRow)]->pos(), QPoint(0, 40)) << width;
        EXPECT_EQ(View()->m_aTableWnds[1]->pos(), QPoint(160, 0)) << width;
    }
    // Closing the window in slot 2 frees its place for the next table.
    Start(dictionary);
    AddTables({QStringLiteral("Table 0"), QStringLiteral("Table 1"), QStringLiteral("Table 2"), QStringLiteral("Table 3")});
    const QPoint slot2 = View()->m_aTableWnds[2]->pos();
    View()->m_aTableWnds[2]->close();
    QApplication::processEvents();
    AddTables({QStringLiteral("Table 4")});
    ASSERT_FALSE(View()->m_aTableWnds[2].isNull());
    EXPECT_EQ(View()->m_aTableWnds[2]->windowTitle(), QStringLiteral("Table 4"));
    EXPECT_EQ(View()->m_aTableWnds[2]->pos(), slot2);
}

// Every place has a fixed number of slots: a full one refuses with a message, and the
// field stays where it was.
TEST_F(QuilloFrameTest, FullPlacesRefuseAndKeepTheField)
{
    QByteArray dictionary;
    for (int i = 0; i < 51; ++i)
        dictionary += FrameDictLine(QStringLiteral("[T%1]").arg(i), QStringLiteral("Table %1").arg(i), QStringLiteral("[empid]"),
                                    QStringLiteral("Id"));
    for (int i = 0; i < 401; ++i)
        dictionary += FrameDictLine(QStringLiteral("[Wide]"), QStringLiteral("Wide"), QStringLiteral("[empid]"),
                                    QStringLiteral("F%1").arg(i), i + 1);
    Start(dictionary);
    ASSERT_EQ(Store()->m_aEntries.Count(), 452);

    ScriptedMessages messages;
    AddTables({QStringLiteral("Table 50")}); // slot 0, freed below
    // 401 fields for a window of 400: the last stays in the store, its table still listed.
    AddTables({QStringLiteral("Wide")});
    EXPECT_EQ(messages.Texts(), QStringList{kTableWindowFullMessage.arg(QStringLiteral("Wide"))});
    EXPECT_EQ(View()->FindTableWindow(QStringLiteral("[Wide]"))->m_aFields.Count(), 400);
    EXPECT_EQ(Store()->m_aEntries.Count(), 51);
    EXPECT_TRUE(AddTables().contains(QStringLiteral("Wide")));
    // A free slot before its window does not give the table a second window.
    View()->FindTableWindow(QStringLiteral("[T50]"))->close();
    QApplication::processEvents();
    AddTables({QStringLiteral("Wide")});
    EXPECT_EQ(messages.Texts().last(), kTableWindowFullMessage.arg(QStringLiteral("Wide")));
    EXPECT_EQ(std::count_if(View()->m_aTableWnds.begin(), View()->m_aTableWnds.end(),
                            [](const auto& w) { return w && w->m_strGroupKey == QStringLiteral("[Wide]"); }),
              1);

    // 49 more windows fill the 50 slots; the 51st table is refused and stays listed.
    QStringList tables;
    for (int i = 0; i < 50; ++i)
        tables << QStringLiteral("Table %1").arg(i);
    AddTables(tables);
    EXPECT_EQ(messages.Texts().last(), kNoTableWindowMessage);
    EXPECT_TRUE(AddTables().contains(QStringLiteral("Table 49")));
    EXPECT_EQ(Store()->m_aEntries.Count() + Grid()->m_aColumns.Count(), 1 + 1 + 1) << "Wide's last, Table 49, Table 50";
}

TEST_F(QuilloFrameTest, AFullQueryRefusesAnotherColumn)
{
    ScriptedMessages messages;
    CDictEntry entry;
    entry.m_strGroupKey = QStringLiteral("[G]");
    entry.m_strCaption = QStringLiteral("C");
    for (int i = 0; i < CQueryGrid::kColumnSlots; ++i)
        ASSERT_TRUE(Grid()->AddColumn(entry));
    EXPECT_FALSE(Grid()->AddColumn(entry));
    EXPECT_EQ(Grid()->columnCount(), CQueryGrid::kColumnSlots);
    EXPECT_EQ(messages.Texts(), QStringList{kTooManyColumnsMessage});
}

TEST_F(QuilloFrameTest, AMissingDictionaryIsReportedAndLeavesInsertTablesEmpty)
{
    ScriptedMessages messages;
    m_frame = std::make_unique<CMainFrame>(m_dir.filePath(QStringLiteral("missing.txt")), CQueryRights());
    m_frame->OnInitialUpdate();
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(
        messages.Texts()[0].startsWith(m_dir.filePath(QStringLiteral("missing.txt")) + QStringLiteral(" could not be opened")));
    EXPECT_TRUE(AddTables().isEmpty());
}

TEST_F(QuilloFrameTest, CopyPutsTheSelectedCellsOnTheClipboard)
{
    AddTables({QStringLiteral("Key Fields")});
    ChooseField(View()->FindTableWindow(QStringLiteral("[KeyFields]")), QStringLiteral("Employee ID"));
    ChooseField(View()->FindTableWindow(QStringLiteral("[KeyFields]")), QStringLiteral("Surname"));
    Grid()->SetCriteriaText(1, QStringLiteral(">10"));
    Grid()->SetCriteriaText(2, QStringLiteral("SMITH"));
    Grid()->selectAll();
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_EDIT_COPY));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(">10\tSMITH\n"));
}

// The help commands open the help site the settings name; without one they are disabled, as
// in the main program, and say what to add.
TEST_F(QuilloFrameTest, HelpOpensTheWebHelpOrSaysItCannot)
{
    QList<QUrl> opened;
    bool opens = true;
    const COutsidePrograms::UrlOpener previous = COutsidePrograms::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return opens;
    });
    const auto restore = qScopeGuard([&] {
        COutsidePrograms::SetUrlOpener(previous);
        WriteProgramSettings({});
    });
    ScriptedMessages messages;
    const int helpCommands[] = {ID_HELP_INDEX, ID_HELP_USING, ID_CONTEXT_HELP, ID_HELP};
    WriteProgramSettings({});
    QMenu* helpMenu = nullptr;
    for (QAction* menu : m_frame->menuBar()->actions())
        if (menu->menu() && menu->menu()->actions().contains(m_frame->Action(ID_HELP_INDEX)))
            helpMenu = menu->menu();
    ASSERT_NE(helpMenu, nullptr);
    emit helpMenu->aboutToShow();
    for (int id : helpCommands) {
        EXPECT_FALSE(m_frame->Action(id)->isEnabled()) << id;
        EXPECT_EQ(m_frame->Action(id)->statusTip(), COutsidePrograms::HelpSiteNotSetUpPrompt()) << id;
        EXPECT_FALSE(m_frame->ExecuteCommand(id)) << id;
    }
    EXPECT_TRUE(opened.isEmpty()) << "no placeholder site is opened";

    WriteProgramSettings({{QStringLiteral("HelpSite"), QStringLiteral("https://help.example.org/")}});
    emit helpMenu->aboutToShow();
    for (int id : helpCommands) {
        EXPECT_TRUE(m_frame->Action(id)->isEnabled()) << id;
        EXPECT_EQ(m_frame->Action(id)->statusTip(), QStringLiteral("Open the help")) << id;
        ASSERT_TRUE(m_frame->ExecuteCommand(id));
    }
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://help.example.org/index.php"));
    EXPECT_TRUE(messages.Texts().isEmpty());
    opens = false;
    ASSERT_TRUE(m_frame->ExecuteCommand(ID_HELP_INDEX));
    EXPECT_EQ(messages.Texts(), QStringList{kWebHelpFailedMessage});
}

TEST_F(QuilloFrameTest, ATemplateComesBackAsSavedAndNamesOnlyDictionaryFields)
{
    AddTables({QStringLiteral("Key Fields"), QStringLiteral("Personal Details")});
    ChooseField(View()->FindTableWindow(QStringLiteral("[KeyFields]")), QStringLiteral("Employee ID"));
    ChooseField(View()->FindTableWindow(QStringLiteral("[Personal]")), QStringLiteral("Date of Birth"));
    Grid()->SetCriteriaText(2, QStringLiteral(">=#1/2/1990#"));
    const QString saved = QueryTemplateText(*Grid());
    EXPECT_EQ(saved,
              QStringLiteral("###KESTRO-QUERY TEMPLATE FILE###\r\n"
                             "1\r\n0\r\n1\r\n-\r\n-\r\n[KeyFields]\r\nKey Fields\r\n[Employee]\r\n[empid]\r\nEmployee ID\r\n"
                             "1\r\n0\r\n2\r\n-\r\n-\r\n[Personal]\r\nPersonal Details\r\n[Employee]\r\n[dob]\r\nDate of Birth\r\n"
                             "###\r\nEmployee ID\r\n!!NONE!!\r\nDate of Birth\r\n>=#1/2/1990#\r\n###\r\n"));
    const QString path = m_dir.filePath(QStringLiteral("q.tpl"));
    ASSERT_TRUE(SaveQueryTemplate(*Grid(), path));

    ASSERT_TRUE(m_frame->ExecuteCommand(ID_NEW_QUERY));
    {
        CFileChooserAnswer answer(path, 0);
        m_frame->Action(ID_OPEN_TEMPLATE)->trigger();
    }
    CModalDriver::Clear();
    EXPECT_EQ(QueryTemplateText(*Grid()), saved);
    // The loaded fields are columns; Insert Tables offers the others in the dictionary's order.
    EXPECT_EQ(Captions(Store()->m_aEntries),
              (QStringList{QStringLiteral("Surname"), QStringLiteral("Title"), QStringLiteral("Address Line 1")}));

    // A template naming a table the dictionary does not offer loads the rest and says so;
    // a file that is no template changes nothing; an unreadable one says so.
    QString edited = saved;
    edited.replace(QStringLiteral("[dob]"), QStringLiteral("[Password]"))
        .replace(QStringLiteral("[Personal]"), QStringLiteral("[Users]"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(edited.toUtf8());
    file.close();
    ScriptedMessages messages;
    ASSERT_TRUE(OpenQueryTemplate(*m_frame, path));
    EXPECT_EQ(Headers(), QStringList{QStringLiteral("Employee ID")});
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("1 field(s) of the template are not in the field dictionary")));

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a template\n");
    file.close();
    EXPECT_TRUE(OpenQueryTemplate(*m_frame, path));
    EXPECT_EQ(Headers(), QStringList{QStringLiteral("Employee ID")});
    EXPECT_FALSE(OpenQueryTemplate(*m_frame, m_dir.filePath(QStringLiteral("missing.tpl"))));
    EXPECT_FALSE(SaveQueryTemplate(*Grid(), m_dir.filePath(QStringLiteral("missing/q.tpl"))));
    EXPECT_EQ(messages.Texts().size(), 3);
}

// Save Template under a name typed without an extension saves it as a template, which Open
// Template then opens as it was saved.
TEST_F(QuilloFrameTest, ATemplateSavedUnderABareNameOpensAgain)
{
    AddTables({QStringLiteral("Key Fields")});
    ChooseField(View()->FindTableWindow(QStringLiteral("[KeyFields]")), QStringLiteral("Surname"));
    Grid()->SetCriteriaText(1, QStringLiteral("Adams"));
    const QString saved = QueryTemplateText(*Grid());
    const QString typed = m_dir.filePath(QStringLiteral("my query"));
    {
        CFileChooserAnswer answer(typed, 0);
        m_frame->Action(ID_SAVE_TEMPLATE)->trigger();
    }
    CModalDriver::Clear();
    EXPECT_FALSE(QFileInfo::exists(typed));
    ASSERT_TRUE(QFileInfo(typed + QStringLiteral(".tpl")).isFile());

    ASSERT_TRUE(m_frame->ExecuteCommand(ID_NEW_QUERY));
    ASSERT_NE(QueryTemplateText(*Grid()), saved);
    {
        CFileChooserAnswer answer(typed + QStringLiteral(".tpl"), 0);
        m_frame->Action(ID_OPEN_TEMPLATE)->trigger();
    }
    CModalDriver::Clear();
    EXPECT_EQ(QueryTemplateText(*Grid()), saved);
}

// A template is read only from a regular file of a template's size: a named pipe never holds
// the window up, and neither it nor a huge file is read; each is refused with why.
TEST_F(QuilloFrameTest, OpenTemplateReadsOnlyARegularFileOfATemplatesSize)
{
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.tpl"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString huge = m_dir.filePath(QStringLiteral("huge.tpl"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(1) << 30));
    }
    const struct {
        QString path;
        QString why;
    } cases[] = {{pipe, QStringLiteral("It is not a file.")}, {huge, QStringLiteral("It is larger than 16 MB.")}};
    for (const auto& c : cases) {
        ScriptedMessages messages;
        EXPECT_FALSE(OpenQueryTemplate(*m_frame, c.path));
        EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("The template %1 could not be opened.\n\n%2").arg(c.path, c.why)});
    }
}

// The Graph button over a column of many values: the graph holds its 400 categories and says
// that the rest were left out; a double-click on the chart opens its parameter pages, whose
// change the chart keeps.
TEST_F(QuilloFrameTest, TheGraphKeepsItsCategoriesAndOpensItsPages)
{
    const int rows = 2000;
    SelectSurnames(rows, 450);
    ScriptedMessages messages;
    m_frame->Action(ID_GRAPH)->trigger();
    EXPECT_EQ(messages.Texts(), QStringList{kGraphValuesLeftOutMessage.arg(400).arg(50)});
    auto* graph = static_cast<CGraphDlg*>(m_frame->GraphWindow());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(long(graph->Graph().NumPoints), 400);
    EXPECT_EQ(QString(graph->Graph().LabelText[399]), QStringLiteral("N399"));
    // 2000 rows over 450 values: N0 to N199 five times, the rest four.
    EXPECT_DOUBLE_EQ(double(graph->Graph().GraphData[0][0]), 5.0);
    EXPECT_DOUBLE_EQ(double(graph->Graph().GraphData[0][399]), 4.0);
    // As drawn: a bar for each value of its height, labelled and named by its value.
    const CNamedBars* bars = graph->Graph().GetHandle()->NamedBars();
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->values.size(), 400u);
    for (int i = 0; i < 400; ++i) {
        EXPECT_DOUBLE_EQ(bars->values[size_t(i)], i < 200 ? 5.0 : 4.0) << i;
        EXPECT_EQ(bars->labels[i], QStringLiteral("N%1").arg(i));
        EXPECT_EQ(bars->names[i], QStringLiteral("N%1").arg(i));
    }
    // Painted by one item: the chart holds no item for each bar, label or name.
    QCoreApplication::sendPostedEvents();
    EXPECT_LT(graph->Graph().GetHandle()->Chart()->scene()->items().size(), qsizetype(bars->values.size()) / 4);

    // A new graph of few values replaces it.
    for (int r = 0; r < rows; ++r)
        Grid()->SetCellText(r + 1, 0, QStringLiteral("N%1").arg(r % 3));
    Grid()->selectColumn(0);
    m_frame->Action(ID_GRAPH)->trigger();
    EXPECT_EQ(messages.Texts().size(), 1);
    graph = static_cast<CGraphDlg*>(m_frame->GraphWindow());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(long(graph->Graph().NumPoints), 3);

    auto* chart = graph->Graph().GetHandle()->findChild<QChartView*>();
    ASSERT_NE(chart, nullptr);
    bool shown = false;
    CModalDriver::Push([&shown](CDialog& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Chart Parameters"));
        dialog.Item<QComboBox>(101)->setCurrentIndex(1); // bars
        dialog.Click(IDOK);
    });
    QTest::mouseDClick(chart->viewport(), Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(long(graph->Graph().GraphType), 4);
}

// The Graph button over a long column counts its values on a thread of its own, the window's
// events running meanwhile, and shows the graph and the message of the whole column.
TEST_F(QuilloFrameTest, TheGraphCountsItsValuesOffTheWindowsThreadWhileTheWindowTurns)
{
    SelectSurnames(3000, 1000);
    // Each turn of the window's event loop, on the window's thread.
    QSemaphore turned;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&turned] { turned.release(); });
    // The count notes its thread as it begins and goes on only once the window has turned: a
    // count on the window's thread would wait for a turn in vain.
    std::vector<QThread*> counters;
    bool windowTurned = false;
    SetGraphCountWatch([&] {
        counters.push_back(QThread::currentThread());
        windowTurned = turned.tryAcquire(1, 30000);
    });
    const auto unwatch = qScopeGuard([] { SetGraphCountWatch({}); });
    ScriptedMessages messages;
    turns.start();
    m_frame->Action(ID_GRAPH)->trigger();
    turns.stop();
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_NE(counters[0], m_frame->thread());
    EXPECT_TRUE(windowTurned);
    // The whole column counted: 3000 rows over 1000 values, each on three rows.
    EXPECT_EQ(messages.Texts(), QStringList{kGraphValuesLeftOutMessage.arg(400).arg(600)});
    const auto* graph = static_cast<CGraphDlg*>(m_frame->GraphWindow());
    ASSERT_NE(graph, nullptr);
    const CNamedBars* bars = graph->Graph().GetHandle()->NamedBars();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->values, std::vector<double>(400, 3.0));
}

// Run in a process of its own, which has drawn no chart before: result rows in the grid begin
// loading the chart library on a thread of its own, the window's thread not asking for a chart,
// and the session's first graph then draws with it.
TEST_F(QuilloFrameTest, ResultRowsBeginLoadingTheChartLibraryBeforeTheFirstGraph)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto showAndGraph = [this] {
        if (ModuleMapped(kChartModule))
            std::_Exit(2);
        SelectSurnames(2, 2);
        // Waits for the load, as a chart's first use would, without a chart asked for.
        WaitForProgramModuleAhead(kChartModule);
        if (!ModuleMapped(kChartModule))
            std::_Exit(3);
        m_frame->Action(ID_GRAPH)->trigger();
        const auto* graph = static_cast<CGraphDlg*>(m_frame->GraphWindow());
        const CNamedBars* bars = graph ? graph->Graph().GetHandle()->NamedBars() : nullptr;
        std::_Exit(bars && bars->labels == QStringList{QStringLiteral("N0"), QStringLiteral("N1")} ? 0 : 4);
    };
    EXPECT_EXIT(showAndGraph(), testing::ExitedWithCode(0), "");
}

// The sanitized copy of this program links AddressSanitizer's runtime; the plain one does not.
extern "C" void __asan_init() __attribute__((weak));
static bool RunsUnderAddressSanitizer()
{
    return __asan_init != nullptr;
}

// A graph window closed frees its chart, everything drawn on it, and gives the memory it took
// back: what a graph of 5,000 distinct values held while it was open does not stay with the
// program.
TEST_F(QuilloFrameTest, AClosedGraphWindowFreesItsChartAndItsMemory)
{
    SelectSurnames(5000, 5000);
    ScriptedMessages messages;
    // The process's resident memory in megabytes; measured from a heap with nothing free
    // kept, so that what earlier tests left behind does not count.
    const auto resident = [] {
        QFile statm(QStringLiteral("/proc/self/statm"));
        return statm.open(QIODevice::ReadOnly) ? statm.readAll().split(' ').value(1).toLongLong() * (getpagesize() / 1024) / 1024
                                               : 0LL;
    };
    // Nor what the main window holds as a person has it: painted (the graph's count lets it
    // paint), the chart library loaded as its rows were shown.
    QApplication::processEvents();
    WaitForProgramModuleAhead(kChartModule);
    malloc_trim(0);
    const qint64 before = resident();
    m_frame->Action(ID_GRAPH)->trigger();
    QPointer<QDialog> window = m_frame->GraphWindow();
    ASSERT_FALSE(window.isNull());
    auto* view = window->findChild<QChartView*>();
    ASSERT_NE(view, nullptr);
    QPointer<QChart> chart = view->chart();
    ASSERT_FALSE(chart.isNull());
    const qint64 open = resident();
    // Under AddressSanitizer freed memory waits in its quarantine, so the resident size says
    // nothing there; that the chart is gone still does.
    const bool measured = !RunsUnderAddressSanitizer();

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(chart.isNull());
    // The memory goes back as the loop comes round.
    QCoreApplication::sendPostedEvents();
    if (measured) {
        EXPECT_LE(resident() - before, std::max<qint64>(2, (open - before) / 4))
            << before << " MB before, " << open << " MB open";
    }
}

// Export Data from its menu item: every field followed by the separator, a line feed after
// each line, and texts a spreadsheet would run as formulas written as the report export
// writes them.
TEST_F(QuilloFrameTest, ExportDataWritesEveryFieldWithItsSeparator)
{
    Start("N N 1.-/-.[KeyFields].Key Fields.[Employee].[empid].Employee ID\n"
          "T N 2.-/-.[KeyFields].Key Fields.[Employee].[Surname].Surname\n");
    AddTables({QStringLiteral("Key Fields")});
    ChooseField(View()->FindTableWindow(QStringLiteral("[KeyFields]")), QStringLiteral("Employee ID"));
    ChooseField(View()->FindTableWindow(QStringLiteral("[KeyFields]")), QStringLiteral("Surname"));
    const QStringList rows[] = {{QStringLiteral("1"), QStringLiteral("Adams")},
                                {QStringLiteral("-2"), QStringLiteral("=HYPERLINK(\"http://x\")")},
                                {QString(), QStringLiteral("@A1")}};
    Grid()->SetResultRowCount(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            Grid()->SetCellText(r + 1, c, rows[r][c]);
    Grid()->clearSelection();

    // The name is used as typed, whichever type is chosen: the type sets the separator only.
    const QByteArray commas = "1,\"Adams\",\n-2,\"'=HYPERLINK(\"\"http://x\"\")\",\n,\"'@A1\",\n";
    const QByteArray tabs = "1\t\"Adams\"\t\n-2\t\"'=HYPERLINK(\"\"http://x\"\")\"\t\n\t\"'@A1\"\t\n";
    struct Case {
        int filter;
        const char* name;
        QByteArray text;
    };
    const Case cases[] = {
        {0, "export0", commas},
        {1, "export1", tabs},
        {0, "export2.txt", commas},
        {1, "export3.csv", tabs},
    };
    for (const Case& c : cases) {
        const QString path = m_dir.filePath(QLatin1String(c.name));
        {
            CFileChooserAnswer answer(path, c.filter);
            m_frame->Action(ID_EXPORT_DATA)->trigger();
        }
        CModalDriver::Clear();
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).filter(QString::fromLatin1(c.name).left(7)),
                  QStringList{QLatin1String(c.name)})
            << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.filter;
        EXPECT_EQ(file.readAll(), c.text) << c.filter;
    }
}

// Export Data and Save Template write as the report exports do: a file for the user alone, and
// a symbolic link standing at the chosen name is replaced, never written through.
TEST_F(QuilloFrameTest, ExportAndTemplateFilesAreTheUsersAloneAndReplaceALink)
{
    AddTables({QStringLiteral("Key Fields")});
    ChooseField(View()->FindTableWindow(QStringLiteral("[KeyFields]")), QStringLiteral("Surname"));
    Grid()->SetResultRowCount(1);
    Grid()->SetCellText(1, 0, QStringLiteral("Adams"));
    Grid()->clearSelection();
    const struct {
        const char* name;
        int command;
        const char* extension;
        QByteArray written;
    } cases[] = {{"Export Data", ID_EXPORT_DATA, "", "\"Adams\""},
                 {"Save Template", ID_SAVE_TEMPLATE, ".tpl", "###KESTRO-QUERY TEMPLATE FILE###"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = m_dir.filePath(QStringLiteral("%1-target").arg(c.command));
        const QString path = m_dir.filePath(QStringLiteral("%1-chosen").arg(c.command) + QLatin1String(c.extension));
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("someone else's");
        }
        ASSERT_TRUE(QFile::link(target, path));
        {
            ScriptedMessages messages;
            messages.Answer(IDYES); // the name is taken: replace it
            CFileChooserAnswer answer(path, 0);
            m_frame->Action(c.command)->trigger();
            EXPECT_EQ(messages.Texts().size(), 1) << messages.Texts().join(u'|').toStdString();
        }
        CModalDriver::Clear();
        const QFileInfo written(path);
        EXPECT_FALSE(written.isSymLink());
        EXPECT_TRUE(written.isFile());
        EXPECT_EQ(written.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("someone else's"));
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll().contains(c.written));
    }
}

// Copy from its button takes every selected range, each cell in its place; the toolbar's
// buttons each show a picture of their own.
TEST_F(QuilloFrameTest, CopyTakesEveryRangeAndEachButtonHasItsPicture)
{
    AddTables({QStringLiteral("Key Fields"), QStringLiteral("Personal Details")});
    ChooseField(View()->FindTableWindow(QStringLiteral("[KeyFields]")), QStringLiteral("Employee ID"));
    ChooseField(View()->FindTableWindow(QStringLiteral("[KeyFields]")), QStringLiteral("Surname"));
    ChooseField(View()->FindTableWindow(QStringLiteral("[Personal]")), QStringLiteral("Title"));
    Grid()->SetResultRowCount(3);
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 3; ++c)
            Grid()->SetCellText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    Grid()->clearSelection();
    Grid()->setRangeSelected({1, 0, 1, 1}, true);
    Grid()->setRangeSelected({3, 2, 3, 2}, true);
    m_frame->Action(ID_EDIT_COPY)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("r1c0\tr1c1\t\n\t\tr3c2\n"));

    QHash<QString, QString> pictures; // picture's bytes -> button
    for (QAction* action : m_frame->GetStandardToolBar()->actions()) {
        if (action->isSeparator())
            continue;
        const QImage image = action->icon().pixmap(24, 22).toImage();
        const QString bytes =
            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()).toBase64());
        EXPECT_FALSE(pictures.contains(bytes))
            << action->toolTip().toStdString() << " looks like " << pictures.value(bytes).toStdString();
        pictures.insert(bytes, action->toolTip());
    }
}
