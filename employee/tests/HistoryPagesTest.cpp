#include "EmpPageTestFixture.h"

#include "employee/CareerPages.h"
#include "employee/NotesDlg.h"
#include "employee/NotesPage.h"
#include "employee/NotesSet.h"
#include "framework/AppHooks.h"
#include "framework/ListCtrlEX.h"
#include "framework/RecordGuard.h"

namespace {

class HistoryPagesTest : public EmpPageTest {
protected:
    void SetUp() override
    {
        EmpPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddEmployee(7, u"Smith"_s, u"Jo"_s);
        AddCodes(u"[v-NotesCat]"_s, {u"GENERAL"_s, u"HEALTH"_s});
        AppHooks().activeEmployeeId = [] { return 7L; };
    }
    void TearDown() override
    {
        AppHooks().activeEmployeeId = {};
        AppHooks().isDesignerActive = {};
        AppHooks().addDiaryAction = {};
        AppHooks().deleteDiaryActions = {};
        EmpPageTest::TearDown();
    }
    void AddNote(long id, const QString& date, const QString& category, const QString& details)
    {
        Exec(u"INSERT INTO [e-Notes] ([NoteID], [empid], [ndate], [NCat], [Details]) VALUES (?, 7, ?, ?, ?)"_s,
             {qlonglong(id), date, category, details});
    }
    void AddPay(const QString& from, const QVariant& to, double pay)
    {
        Exec(u"INSERT INTO [e-payhist] ([empid], [datefrom], [dateto], [pay]) VALUES (7, ?, ?, ?)"_s, {from, to, pay});
    }
    void AddJob(const QString& from, const QVariant& to, const QString& post)
    {
        Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (7, ?, ?, ?)"_s, {from, to, post});
    }
};

TEST_P(HistoryPagesTest, NotesInRestrictedCategoriesAreListedWithoutContentAndCannotBeOpened)
{
    SignOnAs(u"JS"_s);
    Exec(u"INSERT INTO [v-notesprofile] ([Profile], [NotesCat]) VALUES ('PJS', 'HEALTH')"_s);
    AddNote(1, u"2024-05-01"_s, u"HEALTH"_s, u"private"_s);
    AddNote(2, u"2024-05-01"_s, u"GENERAL"_s, u"first line\nsecond"_s);
    AddNote(3, u"2024-06-01"_s, u"GENERAL"_s, u"latest"_s);

    CNotesPage page;
    ASSERT_TRUE(page.OnSetActive());
    CListCtrlEX* list = page.List();
    ASSERT_EQ(list->GetItemCount(), 3);
    // Newest first; notes of one date by their id.
    EXPECT_EQ(list->GetItemData(0), 3u);
    EXPECT_EQ(list->GetItemData(1), 1u);
    EXPECT_EQ(list->GetItemData(2), 2u);
    EXPECT_EQ(list->GetItemText(1, 1), kRestrictedMarker);
    EXPECT_EQ(list->GetItemText(1, 2), kRestrictedMarker);
    EXPECT_EQ(list->GetItemText(2, 2), u"first line"_s);

    ScriptedMessages messages;
    list->SelectItem(1);
    page.OnUpdate(); // no dialog may open: none is scripted
    page.OnDelete();
    EXPECT_EQ(messages.Texts(), (QStringList{kRestrictedNoteMessage, kRestrictedNoteMessage}));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-Notes]"_s), 3);

    // The other note of that date is the one updated, found by its id.
    list->SelectItem(2);
    CModalDriver::Push([](CDialog& dlg) {
        // A stored note opens with the keyboard on its details, its date locked.
        EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(CNotesDlg::IDC_DETAILS));
        EXPECT_EQ(dlg.GetDlgItemText(CNotesDlg::IDC_DETAILS), u"first line\nsecond"_s);
        dlg.SetDlgItemText(CNotesDlg::IDC_DETAILS, u"changed"_s);
        dlg.Click(IDOK);
    });
    page.OnUpdate();
    EXPECT_EQ(Scalar(u"SELECT [Details] FROM [e-Notes] WHERE [NoteID] = 2"_s).toString(), u"changed"_s);
    EXPECT_EQ(Scalar(u"SELECT [Details] FROM [e-Notes] WHERE [NoteID] = 1"_s).toString(), u"private"_s);

    // A note added in a restricted category is listed as restricted at once.
    CModalDriver::Push([](CDialog& dlg) {
        dlg.SetDlgItemText(CNotesDlg::IDC_CATEGORY, u"HEALTH"_s);
        dlg.SetDlgItemText(CNotesDlg::IDC_DETAILS, u"new"_s);
        dlg.Click(IDOK);
    });
    page.OnAdd();
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(3, 1), kRestrictedMarker);
    EXPECT_EQ(list->GetItemData(3), 4u) << "the highest id plus one";
}

TEST_P(HistoryPagesTest, NotesDialogGivesTheNextIdAndItsDiaryPreSaveIsUndoneByCancel)
{
    AddNote(5, u"2024-01-01"_s, u"GENERAL"_s, u"older"_s);
    ScriptedMessages messages;
    const auto addNote = [](const std::function<void(CDialog&)>& script) {
        CModalDriver::Push(script);
        CNotesSet set;
        EXPECT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
        return CNotesDlg::AddEntry(&set);
    };
    // Details of blanks only are refused.
    EXPECT_FALSE(addNote([](CDialog& dlg) {
        dlg.SetDlgItemText(CNotesDlg::IDC_DETAILS, u"   "_s);
        dlg.Click(IDOK);
        EXPECT_FALSE(dlg.HasEnded());
        dlg.Click(IDCANCEL);
    }));
    EXPECT_EQ(messages.Texts(), QStringList{kDetailsRequiredMessage});

    // Diary on a new note saves it first; Cancel then removes that note and its actions only.
    std::vector<long> raised, removed;
    AppHooks().addDiaryAction = [&raised](const CDiaryActionRequest& request) {
        raised.push_back(request.noteId);
        return 1L;
    };
    AppHooks().deleteDiaryActions = [&removed](long, const QString&, unsigned type, long noteId) {
        EXPECT_EQ(type, unsigned(IDS_RECORD_NOTES));
        removed.push_back(noteId);
        return true;
    };
    EXPECT_FALSE(addNote([this](CDialog& dlg) {
        dlg.SetDlgItemText(CNotesDlg::IDC_DETAILS, u"with action"_s);
        dlg.Click(IDC_DIARY);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-Notes] WHERE [NoteID] = 6"_s), 1);
        EXPECT_TRUE(dlg.Item<QLineEdit>(CNotesDlg::IDC_DATE)->isReadOnly()) << "the action refers to the note's date";
        dlg.Click(IDCANCEL);
    }));
    EXPECT_EQ(raised, std::vector<long>{6});
    EXPECT_EQ(removed, std::vector<long>{6});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-Notes]"_s), 1);

    // Diary then Save: the note is written once, whole, under a new number (the removed
    // note's is never given again, so its diary actions can never reach this one).
    EXPECT_TRUE(addNote([](CDialog& dlg) {
        dlg.SetDlgItemText(CNotesDlg::IDC_DETAILS, u"kept"_s);
        dlg.Click(IDC_DIARY);
        dlg.Click(IDOK);
    }));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-Notes]"_s), 2);
    EXPECT_EQ(Scalar(u"SELECT [Details] FROM [e-Notes] WHERE [NoteID] = 7"_s).toString(), u"kept"_s);
    EXPECT_EQ(Scalar(u"SELECT [NCat] FROM [e-Notes] WHERE [NoteID] = 7"_s).toString(), u"GENERAL"_s);

    // Another user deleted the employee, his rows first, while the note was typed: Diary saves
    // no note for him and raises no action, in the program's words.
    raised.clear();
    EXPECT_FALSE(addNote([this](CDialog& dlg) {
        dlg.SetDlgItemText(CNotesDlg::IDC_DETAILS, u"too late"_s);
        CDatabase other;
        other.Open(Db().GetDataSourceName());
        CTransaction transaction(other);
        for (const char* table : {"[e-Notes]", "[Employee2]", "[Employee]"})
            other.ExecuteSQL(u"DELETE FROM %1 WHERE [empid] = 7"_s.arg(QLatin1StringView(table)));
        ASSERT_TRUE(transaction.Commit().IsOk());
        dlg.Click(IDC_DIARY);
        dlg.Click(IDCANCEL);
    }));
    EXPECT_EQ(messages.Texts().last(), kEmployeeGoneMessage);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-Notes]"_s), 0);
}

// A page the profile makes read-only stays so when the Screen Designer is switched on and
// off again: only View is offered, and Add and Delete do nothing however they are reached.
TEST_P(HistoryPagesTest, AReadOnlyPageStaysReadOnlyAcrossTheScreenDesigner)
{
    AddJob(u"2020-01-01"_s, QVariant(), u"Clerk"_s);
    CJobHistoryPage jobs;
    jobs.SetReadOnly();
    ASSERT_TRUE(jobs.OnSetActive());
    bool designer = true;
    AppHooks().isDesignerActive = [&designer] { return designer; };
    jobs.OnDesignerMode(true);
    EXPECT_FALSE(jobs.GetDlgItem(IDC_ADD)->isVisibleTo(&jobs));
    designer = false;
    jobs.OnDesignerMode(false);
    EXPECT_FALSE(jobs.GetDlgItem(IDC_ADD)->isEnabled());
    EXPECT_FALSE(jobs.GetDlgItem(IDC_DELETE)->isEnabled());
    EXPECT_TRUE(jobs.GetDlgItem(IDC_UPDATE)->isEnabled());
    EXPECT_EQ(jobs.GetDlgItemText(IDC_UPDATE), u"V&iew..."_s);

    ScriptedMessages messages;
    jobs.List()->SelectItem(0);
    jobs.OnDelete();
    jobs.OnAdd(); // no dialog may open: none is scripted
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / ").toStdString();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-jobs]"_s), 1);
}

TEST_P(HistoryPagesTest, CareerPagesShowTheValueInForceFromTheOtherTable)
{
    AddJob(u"2020-01-01"_s, u"2022-12-31"_s, u"Clerk"_s);
    AddJob(u"2023-01-01"_s, QVariant(), u"Manager"_s);
    AddPay(u"2019-06-01"_s, u"2019-12-31"_s, 9000);
    AddPay(u"2021-01-01"_s, QVariant(), 21000);

    CJobHistoryPage jobs;
    ASSERT_TRUE(jobs.OnSetActive());
    ASSERT_EQ(jobs.List()->GetItemCount(), 2);
    EXPECT_EQ(jobs.List()->GetItemText(0, 2), u"Manager"_s);
    EXPECT_EQ(jobs.List()->GetItemText(0, 3), CBasePage::FormatCurrency(21000)) << "the open pay row";
    EXPECT_EQ(jobs.List()->GetItemText(1, 3), CBasePage::FormatCurrency(21000)) << "begun by the job's end";

    CSalaryHistoryPage pay;
    ASSERT_TRUE(pay.OnSetActive());
    ASSERT_EQ(pay.List()->GetItemCount(), 2);
    EXPECT_EQ(pay.List()->GetItemText(0, 3), u"Manager"_s);
    EXPECT_EQ(pay.List()->GetItemText(1, 3), kNoJobRecord) << "no job had begun by its end";

    Exec(u"DELETE FROM [e-payhist]"_s);
    ASSERT_TRUE(jobs.OnSetActive());
    EXPECT_EQ(jobs.List()->GetItemText(0, 3), kNoPayRecord);
}

TEST_P(HistoryPagesTest, HiddenSalaryShowsAsteriskedAmountsOnBothPages)
{
    SignOnAs(u"JS"_s, [](CProfileSet& p) { p.SetFlag("Salary", true); });
    AddJob(u"2023-01-01"_s, QVariant(), u"Manager"_s);
    AddPay(u"2023-01-01"_s, QVariant(), 30000);
    CJobHistoryPage jobs;
    ASSERT_TRUE(jobs.OnSetActive());
    EXPECT_EQ(jobs.List()->GetItemText(0, 3), kHiddenAmount);
    CSalaryHistoryPage pay;
    ASSERT_TRUE(pay.OnSetActive());
    EXPECT_EQ(pay.List()->GetItemText(0, 2), kHiddenAmount);
}

TEST_P(HistoryPagesTest, RowsWithARepeatedKeyAreDeletedAsSelected)
{
    // Two pay rows of one start date: the key cannot tell them apart, the page can.
    AddPay(u"2023-01-01"_s, QVariant(), 100);
    AddPay(u"2023-01-01"_s, QVariant(), 200);
    CSalaryHistoryPage page;
    ASSERT_TRUE(page.OnSetActive());
    CListCtrlEX* list = page.List();
    ASSERT_EQ(list->GetItemCount(), 2);
    for (int chosen : {1, 0}) {
        const QString amount = list->GetItemText(chosen, 2);
        const QString other = list->GetItemText(1 - chosen, 2);
        ScriptedMessages messages;
        messages.Answer(IDYES);
        list->SelectItem(chosen);
        page.OnDelete();
        EXPECT_EQ(messages.Texts(), QStringList{kDeleteSalaryQuestion});
        ASSERT_EQ(Count(u"SELECT COUNT(*) FROM [e-payhist]"_s), 1);
        EXPECT_EQ(CBasePage::FormatCurrency(Scalar(u"SELECT [pay] FROM [e-payhist]"_s).toDouble()), other)
            << "deleted " << amount.toStdString();
        // Put the deleted row back for the other choice.
        Exec(u"INSERT INTO [e-payhist] ([empid], [datefrom], [pay]) VALUES (7, '2023-01-01', ?)"_s,
             {amount == CBasePage::FormatCurrency(100) ? 100.0 : 200.0});
        ASSERT_TRUE(page.OnSetActive());
    }
}

KESTRO_ALL_BACKENDS(HistoryPagesTest);

// A tab declared by its columns says its header, cells and key there alone: one that also
// writes them by hand, or leaves out the table its key query reads, is refused when made.
TEST(HistoryPageDeclaration, ATabDeclaredByItsColumnsGivesNothingTwice)
{
    const auto columns = [] {
        return TListColumns<CNotesSet>{Column(u"Date"_s, 8, DateColumn(&CNotesSet::m_ndate)).Key(u"nDate"_s),
                                       Column(u"Category"_s, 14, TextColumn(&CNotesSet::m_NCat))};
    };
    const struct {
        const char* what;
        HistoryPageSpec<CNotesSet> spec;
        const char* refusal; // empty: accepted
    } cases[] = {
        {"columns and table", {.columns = columns(), .table = u"[e-Notes]"_s}, ""},
        {"columns and a header",
         {.columns = columns(), .table = u"[e-Notes]"_s, .header = u"Date    ,Category      ,"_s},
         "a history tab declared by its columns gives no header, date columns, cells or key of its own"},
        {"columns and a key query",
         {.columns = columns(), .table = u"[e-Notes]"_s, .keySQL = u"[e-Notes] where [e-Notes].empid = ?"_s},
         "a history tab declared by its columns gives no header, date columns, cells or key of its own"},
        {"columns without their table",
         {.columns = columns()},
         "a history tab declared by its columns names its table and key columns"},
    };
    for (const auto& c : cases) {
        std::string refusal;
        try {
            THistoryPage<CNotesSet> page(c.spec);
            EXPECT_EQ(page.List()->GetColumnCount(), 2) << c.what;
        } catch (const std::logic_error& e) {
            refusal = e.what();
        }
        EXPECT_EQ(refusal, c.refusal) << c.what;
    }
}

} // namespace
