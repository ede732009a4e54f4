/*
 * Tests the course code list window by working it as a user would, through clicks, dialogs and
 * message answers. A dialog blocks the click that opens it, so the function that fills it in is
 * pushed on CModalDriver before that click, and a Yes or No is queued in the same way with
 * ScriptedMessages. The outcome is then read twice where it matters, from the rows on screen and
 * from the [v-courses] table.
 */
#include "training/CourseCodeList.h"
#include "training/tests/TrainingTestFixture.h"

#include "framework/ListCtrlEX.h"
#include "lookups/LookupRules.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

using Dlg = CCourseCodeDlg;

class CourseCodeListTest : public TrainingTest {
protected:
    void TearDown() override
    {
        // A step still waiting because its dialog never opened would otherwise answer a dialog of
        // the next test.
        CModalDriver::Clear();
        TrainingTest::TearDown();
    }
    void AddCode(const QString& code, const QString& description)
    {
        Exec(u"INSERT INTO [v-courses] ([keyfield], [description]) VALUES (?, ?)"_s, {code, description});
    }
    // Gives each row as code, bar, description, the same shape Stored gives, so screen and table
    // can be compared with the same texts.
    static QStringList ListRows(CListCtrlEX* list)
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out << list->GetItemText(r, 0) + u'|' + list->GetItemText(r, 1);
        return out;
    }
};

TEST_P(CourseCodeListTest, ACodeIsAddedDescribedAndDeletedAsAPersonDoesIt)
{
    ScriptedMessages messages;
    CTrainList view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.windowTitle(), kCourseCodeTitle);
    view.Click(IDC_UPDATE);
    EXPECT_TRUE(messages.Texts().isEmpty()) << "nothing to select on an empty list, and nothing said";

    // A code is required, and neither a reserved word nor a separator is one.
    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), kCourseCodeTitle);
        // One dialog takes all four attempts: the first three are refused, each with its message,
        // and leave it open; the last is accepted. That is why three messages are expected, in
        // this order.
        for (const QString& code : {QString(), u"<<BLANK>>"_s, u"FA|1"_s, u"FA"_s}) {
            d.SetDlgItemText(Dlg::IDC_COURSE_CODE, code);
            d.SetDlgItemText(Dlg::IDC_COURSE_DESCRIPTION, u"First aid"_s);
            d.Click(IDOK);
        }
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(messages.Texts(),
              (QStringList{u"Course code must be entered."_s, kReservedDeptLocCodeMessage, u"Invalid character entered."_s}));
    // A second code without a description lists in code order.
    CModalDriver::Push([](CDialog& d) {
        // The description is left empty, which is allowed, and is stored as empty text.
        d.SetDlgItemText(Dlg::IDC_COURSE_CODE, u"CPR"_s);
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(Stored(u"SELECT [keyfield], [description] FROM [v-courses] ORDER BY [keyfield]"_s),
              (QStringList{u"CPR|"_s, u"FA|First aid"_s}));
    // A new window reads the table afresh, so CPR above FA is the order of loading; FA was added
    // first.
    CTrainList reopened;
    reopened.OnInitialUpdate();
    EXPECT_EQ(ListRows(reopened.GetList()), (QStringList{u"CPR|"_s, u"FA|First aid"_s}));

    // Update: the stored code stays, the description changes.
    reopened.GetList()->SelectItem(1);
    CModalDriver::Push([](CDialog& d) {
        EXPECT_TRUE(d.Item<QLineEdit>(Dlg::IDC_COURSE_CODE)->isReadOnly()) << "a stored code never changes";
        EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_COURSE_DESCRIPTION), u"First aid"_s);
        d.SetDlgItemText(Dlg::IDC_COURSE_DESCRIPTION, u"First aid at work"_s);
        d.Click(IDOK);
    });
    reopened.Click(IDC_UPDATE);
    EXPECT_EQ(ListRows(reopened.GetList()), (QStringList{u"CPR|"_s, u"FA|First aid at work"_s}));
    EXPECT_EQ(Stored(u"SELECT [keyfield], [description] FROM [v-courses] ORDER BY [keyfield]"_s),
              (QStringList{u"CPR|"_s, u"FA|First aid at work"_s}));

    // Delete: asked first; No keeps the row, Yes removes it.
    reopened.GetList()->SelectItem(0);
    // Queued before the click, because the question is asked and answered inside it.
    messages.Answer(IDNO);
    reopened.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts().last(), u"Do you want to permanently delete this course ?"_s);
    EXPECT_EQ(ListRows(reopened.GetList()).size(), 2);
    messages.Answer(IDYES);
    // The row refused a moment ago is still selected, so the second click asks about the same
    // code.
    reopened.Click(IDC_DELETE);
    EXPECT_EQ(ListRows(reopened.GetList()), QStringList{u"FA|First aid at work"_s});
    EXPECT_EQ(Stored(u"SELECT [keyfield] FROM [v-courses]"_s), QStringList{u"FA"_s});
}

TEST_P(CourseCodeListTest, ACodeThatATrainingRecordNamesIsNotDeleted)
{
    ScriptedMessages messages;
    AddCode(u"FA"_s, u"First aid"_s);
    AddCode(u"MH"_s, u"Manual handling"_s);
    AddCode(u"a' OR ''='"_s, u"Quoted"_s);
    // An old record of a former employee keeps its code as much as a current one; the
    // code is compared as the other lists compare theirs, without regard to case.
    StoreOwnersOf(Db(), u"e-training"_s, {7});
    // Employee 7's record holds the code in small letters while the list has it in capitals; the
    // two must count as one code for the refusal below.
    Exec(u"INSERT INTO [e-training] ([empid], [CourseDate], [CourseCode]) VALUES (7, '1999-05-01', 'fa')"_s);

    CTrainList view;
    view.OnInitialUpdate();
    CListCtrlEX* list = view.GetList();
    // The order ignores case: by character value the small a would come after the capitals F and
    // M.
    ASSERT_EQ(ListRows(list), (QStringList{u"a' OR ''='|Quoted"_s, u"FA|First aid"_s, u"MH|Manual handling"_s}));
    list->SelectItem(1);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts(), QStringList{kCourseCodeInUseMessage}) << "refused before any question";

    // A code nobody names goes, the quote being only a character of it.
    list->SelectItem(0);
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    // Two codes remaining shows that the delete matched one code as a whole and not a condition
    // read out of its text.
    EXPECT_EQ(Stored(u"SELECT [keyfield] FROM [v-courses] ORDER BY [keyfield]"_s), (QStringList{u"FA"_s, u"MH"_s}));
    EXPECT_EQ(Stored(u"SELECT [CourseCode] FROM [e-training]"_s), QStringList{u"fa"_s}) << "the training record is untouched";
}

KESTRO_ALL_BACKENDS(CourseCodeListTest);

} // namespace
