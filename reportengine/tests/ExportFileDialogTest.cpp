// The export's file dialog: a typed name takes the chosen filter's extension, else the default
// one; a file there already is replaced only when the flags ask first and the user agrees; a
// file to open is handed on as typed, for the import to say whether it can be read.
#include "platform/ui/MessageBox.h"
#include "reportengine/ExportFileDialog.h"
#include "testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Each shown name is paired with its pattern, with bars between them. The dialog counts the pairs
// from 1, so index 1 has txt to give and index 2 has no extension of its own.
const QString kFilter = u"Tab-delimited Text (*.txt)|*.txt|All Files (*.*)|*.*||"_s;

// Opening for writing is enough to create the file, empty; it closes when the local QFile goes.
// False means it could not be created.
bool Touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

TEST(ExportFileDialog, ANameWithoutExtensionTakesTheFiltersElseTheDefault)
{
    QTemporaryDir dir;
    // The default extension is spelled TXT and the filter's txt, so the case of the result tells
    // which one was added: filter 1 gives staff.txt, filter 2 falls back to staff.TXT. A name that
    // has an extension keeps it under either filter.
    const struct {
        int filter;
        QString typed;
        QString expected;
    } cases[] = {
        {1, u"staff"_s, u"staff.txt"_s},
        {2, u"staff"_s, u"staff.TXT"_s},
        {1, u"staff.csv"_s, u"staff.csv"_s},
        {2, u"staff.lst"_s, u"staff.lst"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " filter " + std::to_string(c.filter));
        CExportFileDialog dialog(false, u"TXT"_s, u"*.txt"_s, OFN_OVERWRITEPROMPT, kFilter);
        dialog.Initialise();
        EXPECT_EQ(dialog.windowTitle(), u"Export As File"_s);
        EXPECT_EQ(dialog.Chooser()->nameFilters(), (QStringList{u"Tab-delimited Text (*.txt)"_s, u"All Files (*.*)"_s}));
        dialog.SetFilterIndex(c.filter); // picked first: a later pick rewrites the typed extension
        dialog.SetPathName(dir.filePath(c.typed));
        EXPECT_EQ(dialog.GetFilterIndex(), c.filter);
        EXPECT_EQ(dialog.GetPathName(), dir.filePath(c.expected));
    }
}

TEST(ExportFileDialog, AFileThereIsReplacedWithoutAskingUnlessTheFlagsAsk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"staff.txt"_s);
    ASSERT_TRUE(Touch(path));
    // The first case scripts a No that is not asked for: without the prompt flag no message
    // appears and the dialog ends. With the flag, No leaves the dialog open and Yes ends it.
    const struct {
        unsigned flags;
        int answer;
        QStringList asked;
        bool ends;
    } cases[] = {
        {OFN_HIDEREADONLY, IDNO, {}, true},
        {OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, IDNO, {u"%1 already exists.\nDo you want to replace it?"_s.arg(path)}, false},
        {OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, IDYES, {u"%1 already exists.\nDo you want to replace it?"_s.arg(path)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        ScriptedMessages messages;
        messages.Answer(c.answer);
        CExportFileDialog dialog(false, u"TXT"_s, u"*.txt"_s, c.flags, kFilter);
        dialog.Initialise();
        dialog.SetPathName(path);
        dialog.Click(IDOK);
        EXPECT_EQ(messages.Texts(), c.asked);
        EXPECT_EQ(dialog.HasEnded(), c.ends);
    }
}

// No payroll.csv is in the new directory, yet OK ends the dialog without a message. The default
// extension is added to a bare name when opening too, so payroll comes back as payroll.csv.
TEST(ExportFileDialog, AFileToOpenIsHandedOnAsTyped)
{
    QTemporaryDir dir;
    ScriptedMessages messages;
    CExportFileDialog dialog(true, u"CSV"_s, u"*.csv"_s, OFN_HIDEREADONLY, u"Comma-delimited Text (*.csv)|*.csv|"_s);
    dialog.Initialise();
    EXPECT_FALSE(dialog.Chooser()->testOption(QFileDialog::ReadOnly)) << "its folder commands stay at hand";
    dialog.SetPathName(dir.filePath(u"payroll"_s));
    dialog.Click(IDOK);
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(dialog.Result(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), dir.filePath(u"payroll.csv"_s));
    EXPECT_EQ(messages.Texts(), QStringList{});
}
