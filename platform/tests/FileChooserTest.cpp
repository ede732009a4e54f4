// The one file chooser as its callers set it up: a default suffix completes a chosen name,
// a pattern given as the file name either stands in the name box or only picks the folder,
// and an open chooser ends only on a file that is there.
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Opening for writing creates the file, or empties one already there; the QFile closes it on
// return. False means it could not be opened, for example because its folder is missing.
bool Touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Finds the line edit by the object name Qt's own file dialog widget gives it. The marker text
// keeps a missing box from passing as an empty one.
QString NameBox(const CFileChooserDlg& dialog)
{
    auto* edit = dialog.Chooser()->findChild<QLineEdit*>(u"fileNameEdit"_s);
    return edit ? edit->text() : u"(no name box)"_s;
}

} // namespace

TEST(FileChooser, DefaultSuffixCompletesOnlyANameWithoutOne)
{
    QTemporaryDir dir;
    // The suffix is added only where the name has none: "photo" becomes "photo.bmp", but
    // "photo.jpg" keeps its own. "staff.RPT" shows that an existing suffix also keeps its letter
    // case.
    const struct {
        QString suffix;
        QString chosen;
        QString expected;
    } cases[] = {
        {QString(), u"notes"_s, u"notes"_s},
        {u"bmp"_s, u"photo"_s, u"photo.bmp"_s},
        {u"bmp"_s, u"photo.jpg"_s, u"photo.jpg"_s},
        {u"rpt"_s, u"staff.RPT"_s, u"staff.RPT"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        CFileChooserDlg dialog(true, QString(), dir.path(), {}, nullptr, {.defaultSuffix = c.suffix});
        dialog.Initialise();
        dialog.SetPathName(dir.filePath(c.chosen));
        EXPECT_EQ(dialog.GetPathName(), dir.filePath(c.expected));
    }
}

TEST(FileChooser, APatternStandsInTheNameBoxOnlyWhenAsked)
{
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        CFileChooserDlg dialog(true, u"Open"_s, u"*.bmp"_s, {}, nullptr, {.defaultSuffix = u"bmp"_s, .showPattern = shown});
        dialog.Initialise();
        // "*.bmp" has no folder part, so the chooser starts in the home folder whether or not the
        // pattern is shown.
        EXPECT_EQ(dialog.Chooser()->directory().absolutePath(), QDir::home().absolutePath()) << "a pattern names no folder";
        EXPECT_EQ(NameBox(dialog), shown ? u"*.bmp"_s : QString());
        EXPECT_EQ(dialog.Chooser()->nameFilters(), QStringList{u"All Files (*)"_s}) << "no filters given: every file";
        EXPECT_EQ(dialog.windowTitle(), u"Open"_s);
    }
}

TEST(FileChooser, OpenEndsOnlyOnAFileThatIsThere)
{
    QTemporaryDir dir;
    // Only staff.rpt exists, so each outcome below depends on the completed name and not on the
    // name as typed.
    ASSERT_TRUE(Touch(dir.filePath(u"staff.rpt"_s)));
    const QStringList filters{u"Crystal Reports (*.rpt)"_s, u"All Files (*)"_s};
    CFileChooserDlg dialog(true, QString(), QString(), filters, nullptr, {.defaultSuffix = u"rpt"_s});
    dialog.Initialise();
    EXPECT_EQ(dialog.SelectedFilter(), filters[0]);

    // Completed to payroll.rpt, which is missing, so OK must leave the chooser open; the same
    // dialog is then used for the second try.
    dialog.SetPathName(dir.filePath(u"payroll"_s));
    dialog.Click(IDOK);
    EXPECT_FALSE(dialog.HasEnded()) << "payroll.rpt is not there";

    // No file is called plain "staff", so ending here shows that the suffix is added before the
    // chooser looks for the file.
    dialog.SetPathName(dir.filePath(u"staff"_s));
    dialog.Click(IDOK);
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(dialog.Result(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), dir.filePath(u"staff.rpt"_s));
}

// The details list shows each file's size, type and date whole, and every column inside the
// list as the chooser opens.
TEST(FileChooser, TheDetailsColumnsShowWhatTheyHoldWhole)
{
    QTemporaryDir dir;
    // Names of different lengths and types, each file 123456 bytes long, give the columns real
    // text to fit. Each QFile closes at the end of its round, so the full size is on disk before
    // the chooser reads the folder.
    for (const QString& name : {u"staff list.txt"_s, u"payroll.csv"_s, u"photo.bmp"_s}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(123456, 'x'));
    }
    CFileChooserDlg dialog(true, u"Open"_s, dir.path(), {}, nullptr);
    dialog.Initialise();
    dialog.show();
    auto* details = dialog.Chooser()->findChild<QTreeView*>(u"treeView"_s);
    ASSERT_NE(details, nullptr);
    // The view's model is taken to be the file system model itself; a proxy model in between would
    // make this cast null and stop the test.
    auto* files = qobject_cast<QFileSystemModel*>(details->model());
    ASSERT_NE(files, nullptr);
    // The chooser reads its folder in the background: waited for, within a bound.
    QElapsedTimer waited;
    waited.start();
    while (files->rowCount(files->index(dir.path())) < 3 && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // The loop above also ends when its ten seconds run out, so the count is checked again before
    // any width is measured.
    ASSERT_EQ(files->rowCount(files->index(dir.path())), 3);
    // A few more rounds of events let work queued by the arriving rows, such as resizing the
    // columns, run before the widths are read.
    for (int step = 0; step < 5; ++step)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QHeaderView* columns = details->header();
    for (int c = 0; c < columns->count(); ++c) {
        // A hidden column has size 0 and would fail the width checks below.
        if (columns->isSectionHidden(c))
            continue;
        SCOPED_TRACE(files->headerData(c, Qt::Horizontal).toString().toStdString());
        // QTreeView redeclares sizeHintForColumn as protected, while it is public in
        // QAbstractItemView; the cast makes the call compile, and the virtual call still reaches
        // the tree view's version.
        EXPECT_GE(columns->sectionSize(c), static_cast<QAbstractItemView*>(details)->sizeHintForColumn(c));
        EXPECT_GE(columns->sectionSize(c), columns->sectionSizeHint(c)) << "the caption whole";
        // The right edge is the column's start plus its width: a column starting at 300 and 100
        // wide needs a viewport of at least 400.
        EXPECT_LE(columns->sectionPosition(c) + columns->sectionSize(c), details->viewport()->width()) << "inside the list";
    }
}
