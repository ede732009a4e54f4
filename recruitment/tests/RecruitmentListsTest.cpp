/*
 * Drives the recruitment code list windows, the action sheet and the rejection reason dialog as a
 * user would, then compares the messages shown and the rows stored with what is expected. Each
 * test fills the tables through the fixture, opens a window with OnInitialUpdate, selects a row
 * and clicks a command. A modal dialog runs inside that click, so its handler has to be pushed on
 * CModalDriver, and an answer to a question queued on ScriptedMessages, before the click. Some
 * tests play a second user, on a connection of its own or by a write made between a window's read
 * and its save.
 */
#include "recruitment/ActionMaintenance.h"
#include "recruitment/AdvertisingProviders.h"
#include "recruitment/RecruitmentCodeLists.h"
#include "recruitment/RecruitmentRegistration.h"
#include "recruitment/RejectionReasonDlg.h"
#include "recruitment/tests/RecruitmentTestFixture.h"

#include "framework/CodeHolds.h"
#include "framework/DateText.h"
#include "framework/ListCtrlEX.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "testsupport/GlobalsScope.h"
#include "testsupport/LockWait.h"

#include <QCheckBox>
#include <QComboBox>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Shared helpers for reading list controls as text. Being a TEST_P fixture, it runs its tests once
// for each database backend it is instantiated with.
class RecruitmentListsTest : public RecruitmentTest {
protected:
    // A test that stops early can leave pushed handlers no dialog has taken. They are dropped
    // before the base teardown so that the next test's first dialog does not run a handler meant
    // for another one.
    void TearDown() override
    {
        CModalDriver::Clear();
        RecruitmentTest::TearDown();
    }
    // Finds a row by the exact, case-sensitive text of column 0. The result is -1 when no row
    // matches, so a wrong key reaches SelectItem as -1 and shows up in the checks that follow, not
    // here.
    static int RowOf(CListCtrlEX* list, const QString& key)
    {
        for (int r = 0; r < list->GetItemCount(); ++r) {
            if (list->GetItemText(r, 0) == key)
                return r;
        }
        return -1;
    }
    // Joins the first two columns with a bar, so a code FREE that is in use reads "FREE|Yes". The
    // rows come in display order, which lets one comparison check content and sorting together.
    static QStringList Rows(CListCtrlEX* list)
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out << list->GetItemText(r, 0) + u'|' + list->GetItemText(r, 1);
        return out;
    }
};

// Runs the same two deletes against each code list: one of a code some record names, which is
// refused without a question, and one of an unused code, which goes after a Yes. A list that looks
// in two tables for uses, such as the sources, has a case for each table.
TEST_P(RecruitmentListsTest, CodeListsRefuseDeletingACodeInUse)
{
    struct Case {
        const char* name;
        // A factory and not a ready window, because the window must be made after the case's rows
        // are in the table it loads.
        std::function<std::unique_ptr<CRecordListWindow>()> make;
        QString table;
        QString column;
        QString use; // a row that names the code 'USED'
        // Expected for 'USED', shown without any question.
        QString message;
        // Expected for the unused code, asked before it is deleted.
        QString question;
    };
    const QString analysisInUse = u"This Analysis Code is in use. Cannot delete."_s;
    const QString analysisQuestion = u"Do you want to permanently delete this Analysis Code?"_s;
    const std::vector<Case> cases{
        {"analysis code 1 of a vacancy cost", [] { return std::make_unique<CVXAnalysisCode1List>(); },
         u"[validVXAnalysisCode1]"_s, u"[AnalysisCode1]"_s,
         u"INSERT INTO [Vacancy_Cost] ([CostID], [AnalysisCode1]) VALUES (1, 'USED')"_s, analysisInUse, analysisQuestion},
        {"analysis code 1 of an applicant cost", [] { return std::make_unique<CVXAnalysisCode1List>(); },
         u"[validVXAnalysisCode1]"_s, u"[AnalysisCode1]"_s,
         u"INSERT INTO [Applicant_Cost] ([CostID], [AnalysisCode1]) VALUES (1, 'USED')"_s, analysisInUse, analysisQuestion},
        {"analysis code 2 of an applicant cost", [] { return std::make_unique<CVXAnalysisCode2List>(); },
         u"[validVXAnalysisCode2]"_s, u"[AnalysisCode2]"_s,
         u"INSERT INTO [Applicant_Cost] ([CostID], [AnalysisCode2]) VALUES (1, 'USED')"_s, analysisInUse, analysisQuestion},
        {"cost type of an applicant cost", [] { return std::make_unique<CVXCostTypeList>(); }, u"[validVXCostType]"_s,
         u"[CostType]"_s, u"INSERT INTO [Applicant_Cost] ([CostID], [CostType]) VALUES (1, 'USED')"_s,
         u"This Cost Type is in use. Cannot delete."_s, u"Do you want to permanently delete this Cost Type?"_s},
        {"rejection reason of an applicant", [] { return std::make_unique<CVXRejectionReasonList>(); },
         u"[validVXRejectionReason]"_s, u"[RejectionReason]"_s,
         u"INSERT INTO [Applicant] ([ApplicantID], [RejectionReason]) VALUES (1, 'USED')"_s,
         u"This Rejection Reason is in use. Cannot delete."_s, u"Do you want to permanently delete this Rejection Reason?"_s},
        {"source of an applicant", [] { return std::make_unique<CVXSourceList>(); }, u"[validVXSource]"_s, u"[Source]"_s,
         u"INSERT INTO [Applicant] ([ApplicantID], [Source]) VALUES (1, 'USED')"_s, u"This Source is in use. Cannot delete."_s,
         u"Do you want to permanently delete this Source?"_s},
        {"source of a vacancy advert", [] { return std::make_unique<CVXSourceList>(); }, u"[validVXSource]"_s, u"[Source]"_s,
         u"INSERT INTO [Vacancy_Advert] ([AdvertID], [Source]) VALUES (1, 'USED')"_s, u"This Source is in use. Cannot delete."_s,
         u"Do you want to permanently delete this Source?"_s},
    };
    for (const Case& c : cases) {
        // The row that made the last case's code used must go first. Both source cases use the
        // code 'USED', so an applicant row left from the first would cause the refusal in the
        // second even if adverts were not looked at.
        for (const char* table : {"[Vacancy_Cost]", "[Applicant_Cost]", "[Applicant]", "[Vacancy_Advert]"})
            Exec(u"DELETE FROM %1"_s.arg(QLatin1StringView(table)));
        Exec(u"DELETE FROM [IdGiven]"_s); // as a new database, where the numbers below were never given
        Exec(u"DELETE FROM %1"_s.arg(c.table));
        // Inserted out of order, so the sorted list checked below cannot come from insertion order
        // alone. O'Neil carries a quote to show that the check for uses and the delete both cope
        // with one in the key.
        for (const QString& code : {u"USED"_s, u"FREE"_s, u"O'Neil"_s})
            Exec(u"INSERT INTO %1 (%2, [InUse]) VALUES (?, TRUE)"_s.arg(c.table, c.column), {code});
        Exec(c.use);

        // Made anew in each case, so that Texts() holds just this case's two messages.
        ScriptedMessages messages;
        std::unique_ptr<CRecordListWindow> view = c.make();
        view->OnInitialUpdate();
        CListCtrlEX* list = view->GetList();
        EXPECT_EQ(Rows(list), (QStringList{u"FREE|Yes"_s, u"O'Neil|Yes"_s, u"USED|Yes"_s})) << c.name << ": in code order";
        list->SelectItem(RowOf(list, u"USED"_s));
        view->Click(IDC_DELETE);
        list->SelectItem(RowOf(list, u"O'Neil"_s));
        // Queued only now, since the refused delete before it asks nothing. A Yes queued earlier
        // would let a wrongly asked question about 'USED' pass on to the delete.
        messages.Answer(IDYES);
        view->Click(IDC_DELETE);
        EXPECT_EQ(messages.Texts(), (QStringList{c.message, c.question})) << c.name;
        // FREE is still there although it is unused too: the delete took the selected code and no
        // other.
        EXPECT_EQ(Stored(u"SELECT %1 FROM %2 ORDER BY %1"_s.arg(c.column, c.table)), (QStringList{u"FREE"_s, u"USED"_s}))
            << c.name;
    }

    // A check that cannot be run counts the code as used: nothing is deleted unchecked.
    Exec(u"DROP TABLE [Vacancy_Advert]"_s);
    // With the advert table gone, the search for uses of a source cannot finish. FREE is named by
    // no record, so the failed check alone is what keeps it.
    ScriptedMessages messages;
    CVXSourceList sources;
    sources.OnInitialUpdate();
    sources.GetList()->SelectItem(RowOf(sources.GetList(), u"FREE"_s));
    // A Yes stands ready on purpose: if the question were asked after all, the row would be
    // deleted and the count below would be 0.
    messages.Answer(IDYES);
    sources.Click(IDC_DELETE);
    EXPECT_FALSE(messages.Texts().contains(u"Do you want to permanently delete this Source?"_s));
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [validVXSource] WHERE [Source] = 'FREE'"_s), (QStringList{u"1"_s}));
}

// An empty code, one with a quote and one with a bar are each refused while the sheet stays open,
// so one handler can go through all the attempts and end with a code that is accepted.
TEST_P(RecruitmentListsTest, ACodeIsTypedWithoutQuoteOrBar)
{
    CVXSourceList view;
    view.OnInitialUpdate();
    ScriptedMessages messages;
    // Pushed before IDC_ADD is clicked, because that click does not return until the sheet has
    // closed. The expectations inside run in the middle of it.
    CModalDriver::Push([](CDialog& d) {
        auto& sheet = static_cast<CCodeMaintSheet&>(d);
        CPropertyPage* page = sheet.GetPage(0);
        EXPECT_TRUE(page->Item<QCheckBox>(IDC_IN_USE)->isChecked()) << "a new code is in use";
        // Pressed with the code still blank, which gives the first message, "Source must be
        // entered."
        d.Click(IDOK);
        for (const QString& code : {u"Paper's"_s, u"Web|Site"_s}) {
            page->SetDlgItemText(IDC_CODE_EDIT, code);
            d.Click(IDOK);
        }
        page->SetDlgItemText(IDC_CODE_EDIT, u"Web"_s);
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(messages.Texts(), (QStringList{u"Source must be entered."_s, kInvalidCharacterMessage, kInvalidCharacterMessage}));
    // The query has no condition, so the single row also proves that none of the three refused
    // attempts stored anything.
    EXPECT_EQ(Stored(u"SELECT [Source], [InUse] FROM [validVXSource]"_s), (QStringList{u"Web|1"_s}));
}

// Follows what one delete does to the rows that name the action. Interview is named as a follow-on
// by Screen and by Screen's response, which does not prevent its delete: those references are
// cleared and Interview's own response goes with it. Offer is refused because an applicant has an
// action of that name.
TEST_P(RecruitmentListsTest, DeletingAnActionTakesItsResponsesAndClearsItsFollowOns)
{
    AddAction(u"Interview"_s, kActionTypeRR);
    AddAction(u"Offer"_s, kActionTypeAA);
    AddAction(u"Screen"_s, kActionTypeNRR, u"Interview"_s);
    AddResponse(u"Interview"_s, u"Came"_s, u"Offer"_s);
    AddResponse(u"Offer"_s, u"Taken"_s);
    AddResponse(u"Screen"_s, u"Passed"_s, u"Interview"_s);
    AddVacancy(u"V1"_s, u"OPEN"_s);
    AddApplicant(1, u"V1"_s);
    // Recorded as closed, so this also shows that a finished action keeps its definition from
    // being deleted.
    AddApplicantAction(1, 1, u"Offer"_s, true);

    ScriptedMessages messages;
    CVXActionList view;
    view.OnInitialUpdate();
    CListCtrlEX* list = view.GetList();
    EXPECT_EQ(Rows(list), (QStringList{u"Interview|Yes"_s, u"Offer|Yes"_s, u"Screen|Yes"_s}));
    list->SelectItem(RowOf(list, u"Offer"_s));
    view.Click(IDC_DELETE);
    list->SelectItem(RowOf(list, u"Interview"_s));
    // The refusal for Offer asked nothing, so this Yes belongs to the question about Interview.
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts(), (QStringList{kActionListInUseMessage, u"Do you want to permanently delete this Action?"_s}));

    // Screen had Interview as its immediate follow-on. Trigger, follow-on and owner are all
    // cleared together, so no trigger is left without an action to start.
    EXPECT_EQ(Stored(u"SELECT [Action], [TriggerImmediateFollowOn], [ImmediateFollowOnAction], [ImmediateFollowOnOwner] "
                     "FROM [validVXAction] ORDER BY [Action]"_s),
              (QStringList{u"Offer|0||"_s, u"Screen|0||"_s}));
    EXPECT_EQ(Stored(u"SELECT [Action], [Response], [TriggerFollowOnAction], [FollowOnAction], [FollowOnOwner] "
                     "FROM [validVXAction_Response] ORDER BY [Action]"_s),
              (QStringList{u"Offer|Taken|0||"_s, u"Screen|Passed|0||"_s}));

    // An applicant action recorded after the list's check still keeps the definition.
    CVXActionSet set;
    // The set is opened while no applicant has a Screen action; the next write adds one.
    // SafeDelete must therefore look again at the time of the delete and not rely on what was true
    // when the row was read.
    set.m_strFilter = u"[Action] = 'Screen'"_s;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
    AddApplicantAction(2, 1, u"Screen"_s, true);
    EXPECT_FALSE(set.SafeDelete());
    EXPECT_EQ(messages.Texts().last(), kActionInUseMessage);
    // The response is still there, so the refusal came before anything belonging to the action was
    // removed.
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [validVXAction_Response] WHERE [Action] = 'Screen'"_s), (QStringList{u"1"_s}));
}

// Adds an action and its response through the two pages of one sheet. Both are written by the
// sheet's final OK, after a first OK that is refused because a response is still lacking.
TEST_P(RecruitmentListsTest, ANewActionIsSavedWithItsResponsesInOneGo)
{
    AddAction(u"Offer"_s, kActionTypeAA);
    ScriptedMessages messages;
    CVXActionList view;
    view.OnInitialUpdate();
    // This handler captures messages by reference so that it can look at the refusal while the
    // sheet is still open.
    CModalDriver::Push([&](CDialog& d) {
        auto& sheet = static_cast<CVXActionMaintSheet&>(d);
        CVXActionMaintPage& page = sheet.m_ActionPage;
        EXPECT_TRUE(page.IsDlgButtonChecked(CVXActionMaintPage::IDC_TYPE_RR)) << "a new action requires a response";
        page.SetDlgItemText(CVXActionMaintPage::IDC_ACTION, u"Interview"_s);
        d.Click(IDOK);
        EXPECT_EQ(messages.Texts().value(0), u"At least one response must be defined and in use."_s);

        sheet.SetActivePage(1);
        // Pushed from within the sheet's own handler: the click on IDC_ADD_RESPONSE opens a second
        // modal dialog on top of the sheet, and that dialog takes this handler.
        CModalDriver::Push([](CDialog& response) {
            response.SetDlgItemText(CResponseMaintDlg::IDC_RESPONSE, u"Came"_s);
            response.Click(CResponseMaintDlg::IDC_TRIGGER);
            auto* followOn = response.Item<QComboBox>(CResponseMaintDlg::IDC_FOLLOW_ON);
            followOn->setCurrentIndex(followOn->findText(u"Offer"_s));
            response.Click(IDOK);
        });
        sheet.m_ResponsePage.Click(CVXActionResponseMaintPage::IDC_ADD_RESPONSE);
        // "CAME" differs from the stored "Came" in case only and counts as the same response, so
        // it is turned down as a duplicate.
        CModalDriver::Push([](CDialog& response) {
            response.SetDlgItemText(CResponseMaintDlg::IDC_RESPONSE, u"CAME"_s);
            response.Click(IDOK);
        });
        sheet.m_ResponsePage.Click(CVXActionResponseMaintPage::IDC_ADD_RESPONSE);
        sheet.m_ResponsePage.SetDlgItemText(CVXActionResponseMaintPage::IDC_DEFAULT_TIME, u"3"_s);
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    // Index 1, as index 0 is the refusal of the first OK, checked inside the handler.
    EXPECT_EQ(messages.Texts().value(1), u"Duplicate Response. Not added."_s);
    EXPECT_EQ(
        Stored(u"SELECT [Action], [Type], [InUse], [DefaultActionTime] FROM [validVXAction] WHERE [Action] = 'Interview'"_s),
        (QStringList{u"Interview|RR|1|3"_s}));
    // Read without a condition: one row in the whole table shows that the duplicate was not kept
    // under either spelling.
    EXPECT_EQ(
        Stored(
            u"SELECT [Action], [Response], [InUse], [TriggerFollowOnAction], [FollowOnAction] FROM [validVXAction_Response]"_s),
        (QStringList{u"Interview|Came|1|1|Offer"_s}))
        << "the response belongs to the new action";
}

// The action sheet's refusals and its write's failure show with no transaction open, so
// that no other user's save waits while they do; a response another user added meanwhile
// fails the write with nothing of it kept.
TEST_P(RecruitmentListsTest, TheActionSheetsMessagesShowWithNoTransactionOpen)
{
    AddAction(u"Screen"_s, kActionTypeRR);
    AddResponse(u"Screen"_s, u"Passed"_s);
    ScriptedMessages messages;
    // Gathers the messages shown while Db() has a transaction open. The check at the end expects
    // it to be empty, both for a refusal before the write and for a failure during it.
    MessagesInTransaction shownInTransaction(Db());
    CVXActionList view;
    view.OnInitialUpdate();
    // A new action starts as one that requires a response, and none is given here, so OK is
    // refused before any write.
    CModalDriver::Push([&](CDialog& d) {
        auto& sheet = static_cast<CVXActionMaintSheet&>(d);
        sheet.m_ActionPage.SetDlgItemText(CVXActionMaintPage::IDC_ACTION, u"Interview"_s);
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);

    // The other user needs a connection of its own, so that its insert is committed apart from
    // what the sheet writes.
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    view.GetList()->SelectItem(RowOf(view.GetList(), u"Screen"_s));
    CModalDriver::Push([&](CDialog& d) {
        auto& sheet = static_cast<CVXActionMaintSheet&>(d);
        sheet.SetActivePage(1);
        CModalDriver::Push([](CDialog& response) {
            response.SetDlgItemText(CResponseMaintDlg::IDC_RESPONSE, u"Came"_s);
            response.Click(IDOK);
        });
        sheet.m_ResponsePage.Click(CVXActionResponseMaintPage::IDC_ADD_RESPONSE);
        // Timed after the sheet has taken its own "Came" and before OK, so the sheet's duplicate
        // check cannot know of this row and the clash comes up in the write. InUse is FALSE to
        // tell this row from the sheet's, which would be stored as "Came|1".
        other.ExecuteSQL(u"INSERT INTO [validVXAction_Response] ([Action], [Response], [InUse]) VALUES ('Screen', 'Came', "
                         "FALSE)"_s);
        // A second change in the same save. It would be valid by itself, so finding 0 stored
        // afterwards shows that the whole write was undone and not just the response.
        sheet.m_ResponsePage.SetDlgItemText(CVXActionResponseMaintPage::IDC_DEFAULT_TIME, u"5"_s);
        d.Click(IDOK);
    });
    view.Click(IDC_UPDATE);

    EXPECT_EQ(messages.Texts(), (QStringList{u"At least one response must be defined and in use."_s, kRecordExistsMessage}));
    EXPECT_TRUE(shownInTransaction.Texts().isEmpty()) << shownInTransaction.Texts().join(u" / "_s).toStdString();
    EXPECT_TRUE(Stored(u"SELECT [Action] FROM [validVXAction] WHERE [Action] = 'Interview'"_s).isEmpty());
    EXPECT_EQ(Stored(u"SELECT [DefaultActionTime] FROM [validVXAction] WHERE [Action] = 'Screen'"_s), QStringList{u"0"_s})
        << "the failed write keeps nothing";
    EXPECT_EQ(Stored(u"SELECT [Response], [InUse] FROM [validVXAction_Response] WHERE [Action] = 'Screen' ORDER BY "
                     "[Response]"_s),
              (QStringList{u"Came|0"_s, u"Passed|1"_s}));
    CModalDriver::Clear();
}

// The Responses list says Yes or No in its In Use column, and an update rewrites it.
TEST_P(RecruitmentListsTest, TheResponsesListShowsWhetherEachIsInUse)
{
    AddAction(u"Interview"_s, kActionTypeRR);
    AddResponse(u"Interview"_s, u"Came"_s);
    AddResponse(u"Interview"_s, u"Stayed away"_s);
    // The update names no action; that is enough here because one response alone has this text.
    Exec(u"UPDATE [validVXAction_Response] SET [InUse] = FALSE WHERE [Response] = 'Stayed away'"_s);
    ScriptedMessages messages;
    CVXActionList view;
    view.OnInitialUpdate();
    view.GetList()->SelectItem(RowOf(view.GetList(), u"Interview"_s));
    CModalDriver::Push([&](CDialog& d) {
        auto& sheet = static_cast<CVXActionMaintSheet&>(d);
        sheet.SetActivePage(1);
        auto* list = sheet.m_ResponsePage.Item<CListCtrlEX>(CVXActionResponseMaintPage::IDC_RESPONSE_LIST);
        // An ASSERT inside a handler leaves the handler only. The test body goes on after the
        // click that opened the sheet.
        ASSERT_NE(list, nullptr);
        const auto rows = [list] {
            QStringList out;
            for (int row = 0; row < list->GetItemCount(); ++row)
                out << list->GetItemText(row, 0) + u'|' + list->GetItemText(row, 1);
            return out;
        };
        EXPECT_EQ(rows(), (QStringList{u"Came|Yes"_s, u"Stayed away|No"_s}));
        list->SelectItem(1);
        CModalDriver::Push([](CDialog& response) {
            // The click toggles the box, and this response starts as not in use, so it becomes in
            // use.
            response.Click(CResponseMaintDlg::IDC_IN_USE);
            response.Click(IDOK);
        });
        sheet.m_ResponsePage.Click(CVXActionResponseMaintPage::IDC_UPDATE_RESPONSE);
        EXPECT_EQ(rows(), (QStringList{u"Came|Yes"_s, u"Stayed away|Yes"_s}));
        // The changed row was checked in the list alone, so the sheet can be cancelled without
        // saving.
        d.Click(IDCANCEL);
    });
    view.Click(IDC_UPDATE);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / "_s).toStdString();
}

// Compares changing the type of a stored action with changing that of one still being added. The
// first is refused while responses exist, since they are already in the database; the second just
// drops them, as nothing has been written yet.
TEST_P(RecruitmentListsTest, AStoredActionKeepsItsTypeWhileItHasResponses)
{
    AddAction(u"Interview"_s, kActionTypeRR, u"Offer"_s);
    AddAction(u"Offer"_s, kActionTypeAA);
    AddResponse(u"Interview"_s, u"Came"_s);
    // Takes Offer out of the actions a user can pick while Interview still names it, so opening
    // and saving Interview could lose the follow-on if the page filled its box from the actions in
    // use alone.
    Exec(u"UPDATE [validVXAction] SET [InUse] = FALSE WHERE [Action] = 'Offer'"_s);
    ScriptedMessages messages;
    CVXActionList view;
    view.OnInitialUpdate();
    view.GetList()->SelectItem(RowOf(view.GetList(), u"Interview"_s));
    CModalDriver::Push([&](CDialog& d) {
        auto& sheet = static_cast<CVXActionMaintSheet&>(d);
        CVXActionMaintPage& page = sheet.m_ActionPage;
        auto* followOn = page.Item<QComboBox>(CVXActionMaintPage::IDC_FOLLOW_ON);
        EXPECT_EQ(followOn->currentText(), u"Offer"_s) << "a follow-on no longer in use still shows";
        page.Click(CVXActionMaintPage::IDC_TYPE_RA);
        EXPECT_EQ(messages.Texts().value(0), u"You must delete the action's responses first."_s);
        // The refusal has to put the radio button back, otherwise the page would show a type that
        // OK then saves.
        EXPECT_TRUE(page.IsDlgButtonChecked(CVXActionMaintPage::IDC_TYPE_RR));
        EXPECT_TRUE(page.IsDlgButtonChecked(CVXActionMaintPage::IDC_TRIGGER)) << "the trigger stays with the type";
        // Saves without any real change. The count of messages staying at 1 shows that OK had no
        // objection to the retired follow-on.
        d.Click(IDOK);
        EXPECT_EQ(messages.Texts().size(), 1) << messages.Texts().join(u" / "_s).toStdString();
    });
    view.Click(IDC_UPDATE);
    EXPECT_EQ(Stored(u"SELECT [Type], [TriggerImmediateFollowOn], [ImmediateFollowOnAction], [ImmediateFollowOnOwner] "
                     "FROM [validVXAction] WHERE [Action] = 'Interview'"_s),
              (QStringList{u"RR|1|Offer|KL"_s}))
        << "a follow-on and owner the lists no longer offer are kept";

    // While a new action is added, leaving "requires a response" drops the responses so far
    // and a rejecting type clears the immediate follow-on.
    CModalDriver::Push([&](CDialog& d) {
        auto& sheet = static_cast<CVXActionMaintSheet&>(d);
        CVXActionMaintPage& page = sheet.m_ActionPage;
        page.SetDlgItemText(CVXActionMaintPage::IDC_ACTION, u"Decline"_s);
        sheet.SetActivePage(1);
        CModalDriver::Push([](CDialog& response) {
            response.SetDlgItemText(CResponseMaintDlg::IDC_RESPONSE, u"Noted"_s);
            response.Click(IDOK);
        });
        sheet.m_ResponsePage.Click(CVXActionResponseMaintPage::IDC_ADD_RESPONSE);
        EXPECT_EQ(sheet.m_ResponsePage.GetResponseCount(), 1);
        sheet.SetActivePage(0);
        // Ticks the trigger first, so that the unticked box after the change of type is an effect
        // of the change and not its initial state.
        page.Click(CVXActionMaintPage::IDC_TRIGGER);
        page.Click(CVXActionMaintPage::IDC_TYPE_RA);
        EXPECT_EQ(sheet.m_ResponsePage.GetResponseCount(), 0);
        EXPECT_FALSE(page.IsDlgButtonChecked(CVXActionMaintPage::IDC_TRIGGER));
        EXPECT_FALSE(page.GetDlgItem(CVXActionMaintPage::IDC_TRIGGER)->isEnabled());
        d.Click(IDOK);
    });
    view.Click(IDC_ADD);
    EXPECT_EQ(Stored(u"SELECT [Type], [TriggerImmediateFollowOn] FROM [validVXAction] WHERE [Action] = 'Decline'"_s),
              (QStringList{u"RA|0"_s}));
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM [validVXAction_Response] WHERE [Action] = 'Decline'"_s), (QStringList{u"0"_s}));
    // Still the one message from the stored action: dropping the responses of an action being
    // added says nothing.
    EXPECT_EQ(messages.Texts().size(), 1) << messages.Texts().join(u" / "_s).toStdString();
}

// Works like the code list deletes, for the providers that adverts name. The list sorts the three
// names to Alpha, Mid's, Zeta, so row 2 is the one in use and row 1 the unused one with a quote in
// its name.
TEST_P(RecruitmentListsTest, AProviderThatAnAdvertNamesIsNotDeleted)
{
    for (const QString& name : {u"Zeta"_s, u"Alpha"_s, u"Mid's"_s})
        Exec(u"INSERT INTO [validVXProvider] ([Provider], [InUse]) VALUES (?, TRUE)"_s, {name});
    Exec(u"INSERT INTO [Vacancy_Advert] ([AdvertID], [Provider]) VALUES (1, 'Zeta')"_s);
    ScriptedMessages messages;
    CVXProviderList view;
    view.OnInitialUpdate();
    CListCtrlEX* list = view.GetList();
    EXPECT_EQ(Rows(list), (QStringList{u"Alpha|Yes"_s, u"Mid's|Yes"_s, u"Zeta|Yes"_s}));
    list->SelectItem(2);
    view.Click(IDC_DELETE);
    list->SelectItem(1);
    messages.Answer(IDYES);
    view.Click(IDC_DELETE);
    EXPECT_EQ(messages.Texts(),
              (QStringList{kProviderInUseMessage, u"Do you want to permanently delete this Advertising Provider?"_s}));
    EXPECT_FALSE(VXProviders::IsProviderUnused(u"Zeta"_s));
    QVector<CVXProvider> providers;
    ASSERT_TRUE(VXProviders::LoadProviders(providers));
    // An ASSERT, because the next check indexes into the vector.
    ASSERT_EQ(providers.size(), 2);
    EXPECT_EQ(providers[0].Provider, u"Alpha"_s);
}

// Opens the dialog once for each way of ending it and checks both what it offers and what it hands
// back in m_strReason.
TEST_P(RecruitmentListsTest, TheRejectionReasonIsChosenFromTheReasonsInUse)
{
    // 'Old' is not in use and must not be offered; the other two are stored out of order to show
    // that the box sorts them.
    Exec(u"INSERT INTO [validVXRejectionReason] ([RejectionReason], [InUse]) VALUES ('Late', TRUE), ('Old', FALSE), "
         "('Distance', TRUE)"_s);
    struct Case {
        QString pick; // empty: nothing chosen
        int button;
        bool accepted;
        QString reason;
    };
    // Leaving the box alone and picking the blank entry both count as accepted with no reason.
    // Picking "Late" and then cancelling must leave m_strReason empty, so the choice is copied on
    // OK and not when it is made.
    const std::vector<Case> cases{
        {QString(), IDOK, true, QString()},
        {u" "_s, IDOK, true, QString()},
        {u"Late"_s, IDOK, true, u"Late"_s},
        {u"Late"_s, IDCANCEL, false, QString()},
    };
    for (const Case& c : cases) {
        CVXRejectionReasonDlg dialog;
        CModalDriver::Push([&c](CDialog& d) {
            auto* reasons = d.Item<QComboBox>(CVXRejectionReasonDlg::IDC_REASON);
            QStringList offered;
            for (int i = 0; i < reasons->count(); ++i)
                offered << reasons->itemText(i);
            EXPECT_EQ(offered, (QStringList{u" "_s, u"Distance"_s, u"Late"_s})) << "a blank, then the reasons in use";
            EXPECT_EQ(reasons->currentIndex(), -1);
            // The blank entry is a single space and so not an empty string: the second case does
            // select it, while the first leaves the index at -1.
            if (!c.pick.isEmpty())
                reasons->setCurrentIndex(reasons->findText(c.pick));
            d.Click(c.button);
        });
        EXPECT_EQ(dialog.DoModal() == IDOK, c.accepted) << c.pick.toStdString();
        EXPECT_EQ(dialog.m_strReason, c.reason) << c.pick.toStdString();
    }
}

// An action saved naming an immediate follow-on that another user deletes meanwhile, in either
// order: the delete gone first, the save is refused in words and the action keeps what it had
// (a follow-on named but gone would never be proposed); the save first, the delete does not go
// through under it, and once the save has ended it clears the follow-on it finds stored.
TEST_P(RecruitmentListsTest, AFollowOnDeletedWhileAnActionIsSavedNamingItIsNeitherNamedNorDeletedUnderTheSave)
{
    // The action list as start-up declares it.
    TestGlobalsScope globals;
    // Handed over before the declaration below changes it, so that what the scope keeps is the
    // state from before this test.
    globals.Keep(DeclaredCodeLists());
    DeclareRecruitmentCodeLists();
    AddAction(u"Screen"_s, kActionTypeNRR);
    AddAction(u"Offer"_s, kActionTypeAA);
    // Gives Screen's follow-on as one string: "0|" with none, "1|Offer" once it is saved.
    const auto screen = [this] {
        return Stored(
            u"SELECT [TriggerImmediateFollowOn], [ImmediateFollowOnAction] FROM [validVXAction] WHERE [Action] = 'Screen'"_s);
    };
    CDatabase other;
    // Both users run on this one thread, so a delete that waited for the save's lock would wait
    // for a commit that cannot come until it returns. A brief wait turns that into an error the
    // test can check.
    OpenOtherUserWaitingBriefly(other, Db());
    // The other user deletes the action as the list's Delete does; true when it is gone.
    const auto deleteOffer = [&other] {
        CVXActionSet set(&other);
        set.m_strFilter = u"[Action] = 'Offer'"_s;
        if (!CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none) || set.IsEOF())
            return false;
        return set.SafeDelete();
    };
    ScriptedMessages messages;
    CVXActionList view;
    view.OnInitialUpdate();
    // Screen's Update: its follow-on made Offer, `meanwhile` done, then OK (and Cancel when
    // the sheet stays open).
    const auto nameOffer = [&](const std::function<void()>& meanwhile) {
        view.GetList()->SelectItem(RowOf(view.GetList(), u"Screen"_s));
        CModalDriver::Push([&](CDialog& d) {
            CVXActionMaintPage& page = static_cast<CVXActionMaintSheet&>(d).m_ActionPage;
            // A toggle, which works both times because Screen is stored with its trigger off: the
            // first save is refused and leaves it so.
            page.Click(CVXActionMaintPage::IDC_TRIGGER);
            auto* followOn = page.Item<QComboBox>(CVXActionMaintPage::IDC_FOLLOW_ON);
            followOn->setCurrentIndex(followOn->findText(u"Offer"_s));
            // Runs after Offer has been picked and before OK, when the sheet's list of actions is
            // already out of date.
            meanwhile();
            d.Click(IDOK);
            // A refused save leaves the sheet open, and Cancel then ends it.
            if (!d.HasEnded())
                d.Click(IDCANCEL);
        });
        view.Click(IDC_UPDATE);
    };

    // The delete first.
    nameOffer([&] { EXPECT_TRUE(deleteOffer()); });
    EXPECT_EQ(messages.Texts(), QStringList{kCodeGoneMessage.arg(u"Offer"_s)});
    EXPECT_EQ(screen(), QStringList{u"0|"_s}) << "nothing of the save is written";

    // The save first, its transaction still open: the delete does not go through meanwhile.
    AddAction(u"Offer"_s, kActionTypeAA);
    // Clears the message of the refused save, so that the next check sees what the second save
    // says.
    messages = {};
    {
        // An outer transaction around the sheet's save keeps what the save locked and wrote from
        // being committed when the sheet closes. That holds the moment between write and commit
        // open for the delete below.
        CTransaction saving(Db());
        ASSERT_TRUE(saving.IsActive());
        nameOffer([] {});
        EXPECT_EQ(messages.Texts(), QStringList{});
        // The delete's first write, which waits for the save (here giving up at once).
        EXPECT_THROW(other.ExecuteSQL(u"DELETE FROM [validVXAction] WHERE [Action] = 'Offer'"_s), CDBException)
            << "the delete went through under the save";
        // Has to come before the second deleteOffer(), which would otherwise run into the same
        // lock.
        ASSERT_TRUE(saving.Commit());
    }
    EXPECT_EQ(Stored(u"SELECT [Action] FROM [validVXAction] WHERE [Action] = 'Offer'"_s), QStringList{u"Offer"_s});
    EXPECT_EQ(screen(), QStringList{u"1|Offer"_s});
    // Once the save has ended the delete goes through and clears the follow-on it finds.
    messages = {};
    EXPECT_TRUE(deleteOffer());
    EXPECT_EQ(screen(), QStringList{u"0|"_s});
}

// TEST_P bodies run only for a suite that is instantiated, so a new fixture class needs its own
// line like this.
KESTRO_ALL_BACKENDS(RecruitmentListsTest);

} // namespace
