/*
 * Runs one declared list of location codes through a table of add, update and delete cases and
 * checks after each the rows shown, the rows stored, the messages and the selected row. The spec's
 * callbacks TypeLocation and mayMaintain read g_typed and g_mayMaintain, which stand for what a
 * user types and may do, so a case sets both before it builds its view. The cases share one table
 * and expect the same three starting rows, which the loop puts back at the end of each pass.
 */
#include "framework/RecordList.h"
#include "framework/tests/SampleSet.h"
#include "testsupport/TestDatabase.h"

using namespace Qt::StringLiterals;

namespace {

// What the record dialog of a case saves: nothing when cancelled.
struct DialogInput {
    // With the defaults a case names just what it needs: {.desc = "Newry"} saves, and leaves the
    // in-use flag set.
    bool save = true;
    QString code;
    QString desc;
    bool inUse = true;
};
// Read when a command runs the editor, so it must be assigned before OnAdd or OnUpdate is called.
DialogInput g_typed;
bool g_mayMaintain = true;

// Saves what the case typed, as a record dialog's OK does.
bool TypeLocation(CSampleSet& set, ERecordMode mode, QWidget*)
{
    // Returning before WriteRecord plays a cancel: neither the set's members nor the table are
    // touched.
    if (!g_typed.save)
        return false;
    return WriteRecord(&set, mode, [&set, mode] {
        // The code is the row's key and is typed on an add alone. An update leaves it as read, so
        // the case that types just "Bath" keeps code B although g_typed.code is empty.
        if (mode == ERecordMode::Add)
            set.m_LocCode = g_typed.code;
        set.m_LocDesc = g_typed.desc;
        set.m_InUse = g_typed.inUse;
        return true;
    });
}

const RecordListSpec<CSampleSet>& Spec()
{
    // A static local is built on first use and lives until the program ends, so the returned
    // reference stays valid for each view made from it.
    static const RecordListSpec<CSampleSet> spec{
        .title = u"Locations"_s,
        .header = u"Code    ,Description      ,In Use,"_s,
        .columns = {TextColumn(&CSampleSet::m_LocCode), TextColumn(&CSampleSet::m_LocDesc), YesNoColumn(&CSampleSet::m_InUse)},
        .sortOrder = u"[LocCode]"_s,
        .positionSQL = u"[v-loc] where [v-loc].loccode = ?"_s,
        .editor = &TypeLocation,
        .inUseChecks = {{u"SELECT [LocCode] FROM [employee] WHERE [employee].[loccode] = ?"_s, u"In use."_s}},
        .deleteQuestion = u"Delete?"_s,
        .mayMaintain =
            [] {
                // Each refused call shows a box, which is why the case without the right expects
                // two: one from opening the list, one from OnAdd.
                if (!g_mayMaintain)
                    AfxMessageBox(u"No access."_s, MB_OK);
                return g_mayMaintain;
            },
    };
    return spec;
}

class RecordListTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this check the insert
        // below would still run.
        if (IsSkipped())
            return;
        // The globals outlive a test, so what an earlier run left in them is cleared here.
        g_typed = {};
        g_mayMaintain = true;
        // Written out of order, one key with a quote: the list sorts, positioning binds.
        Db().ExecuteSQL(u"INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES ('B', 'Bristol', TRUE), "
                        "('A', 'Aberdeen', FALSE), ('O''N', 'Omagh', TRUE)"_s);
    }
    // Reads the table by a query of its own, past the view, so that a row shown but not saved is
    // noticed. It sorts by code, whereas the list keeps its screen order: after adding C this
    // gives A, B, C, O'N and the list A, B, O'N, C.
    QStringList Stored()
    {
        QStringList out;
        QSqlQuery q = Db().Prepare(u"SELECT [LocCode], [LocDesc], [InUse] FROM [v-loc] ORDER BY [LocCode]"_s);
        Db().Exec(q);
        while (q.next())
            out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + (q.value(2).toBool() ? u"Yes"_s : u"No"_s);
        return out;
    }
    // Uses the same "code|description|Yes" form as Stored, so one kind of expected text serves
    // both.
    static QStringList Listed(CListCtrlEX* list)
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out << list->GetItemText(r, 0) + u'|' + list->GetItemText(r, 1) + u'|' + list->GetItemText(r, 2);
        return out;
    }
};

// The starting rows in code order: what both the list and the table hold when a command changed
// nothing.
const QStringList kAsStored = {u"A|Aberdeen|No"_s, u"B|Bristol|Yes"_s, u"O'N|Omagh|Yes"_s};

TEST_P(RecordListTest, TheDeclaredListAddsUpdatesDeletesAndRefuses)
{
    const struct {
        const char* what;
        int select; // the row selected before the command; -1: none
        int command;
        DialogInput typed;
        // The scripted reply to a question; cases that ask nothing carry it without effect.
        int answer = IDYES;
        bool used = false; // an employee works at B
        bool mayMaintain = true;
        QStringList listed;
        QStringList stored;
        QStringList messages;
        // The row selected afterwards, -1 for none. Deleting row 1 of three expects row 0, and so
        // does deleting row 0.
        int selected;
    } cases[] = {
        {"add appends the new row and selects it",
         0,
         IDC_ADD,
         {.code = u"C"_s, .desc = u"Cardiff"_s},
         IDYES,
         false,
         true,
         {u"A|Aberdeen|No"_s, u"B|Bristol|Yes"_s, u"O'N|Omagh|Yes"_s, u"C|Cardiff|Yes"_s},
         {u"A|Aberdeen|No"_s, u"B|Bristol|Yes"_s, u"C|Cardiff|Yes"_s, u"O'N|Omagh|Yes"_s},
         {},
         3},
        {"a cancelled add changes nothing", 1, IDC_ADD, {.save = false}, IDYES, false, true, kAsStored, kAsStored, {}, 1},
        {"update rewrites the row in place",
         1,
         IDC_UPDATE,
         {.desc = u"Bath"_s, .inUse = false},
         IDYES,
         false,
         true,
         {u"A|Aberdeen|No"_s, u"B|Bath|No"_s, u"O'N|Omagh|Yes"_s},
         {u"A|Aberdeen|No"_s, u"B|Bath|No"_s, u"O'N|Omagh|Yes"_s},
         {},
         1},
        {"a key with a quote is positioned as a bound value",
         2,
         IDC_UPDATE,
         {.desc = u"Newry"_s},
         IDYES,
         false,
         true,
         {u"A|Aberdeen|No"_s, u"B|Bristol|Yes"_s, u"O'N|Newry|Yes"_s},
         {u"A|Aberdeen|No"_s, u"B|Bristol|Yes"_s, u"O'N|Newry|Yes"_s},
         {},
         2},
        {"delete asks, then removes the row",
         1,
         IDC_DELETE,
         {},
         IDYES,
         false,
         true,
         {u"A|Aberdeen|No"_s, u"O'N|Omagh|Yes"_s},
         {u"A|Aberdeen|No"_s, u"O'N|Omagh|Yes"_s},
         {u"Delete?"_s},
         0},
        {"delete answered No keeps the row", 1, IDC_DELETE, {}, IDNO, false, true, kAsStored, kAsStored, {u"Delete?"_s}, 1},
        {"a code in use is refused before the question",
         1,
         IDC_DELETE,
         {},
         IDYES,
         true,
         true,
         kAsStored,
         kAsStored,
         {u"In use."_s},
         1},
        {"a code in use elsewhere does not stop another",
         0,
         IDC_DELETE,
         {},
         IDYES,
         true,
         true,
         {u"B|Bristol|Yes"_s, u"O'N|Omagh|Yes"_s},
         {u"B|Bristol|Yes"_s, u"O'N|Omagh|Yes"_s},
         {u"Delete?"_s},
         0},
        {"update needs a line",
         -1,
         IDC_UPDATE,
         {.desc = u"x"_s},
         IDYES,
         false,
         true,
         kAsStored,
         kAsStored,
         {u"Please select a line."_s},
         -1},
        {"delete needs a line", -1, IDC_DELETE, {}, IDYES, false, true, kAsStored, kAsStored, {u"Please select a line."_s}, -1},
        {"without the right the list stays empty and nothing runs",
         -1,
         IDC_ADD,
         {.code = u"C"_s, .desc = u"Cardiff"_s},
         IDYES,
         false,
         false,
         {},
         kAsStored,
         {u"No access."_s, u"No access."_s},
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Db().ExecuteSQL(u"DELETE FROM [employee]"_s);
        Db().ExecuteSQL(u"DELETE FROM [IdGiven]"_s);
        // The in-use query then finds a row for B and none for A, so deleting row 1 is refused
        // while deleting row 0 goes on to the question.
        if (c.used)
            Db().ExecuteSQL(u"INSERT INTO [employee] ([empid], [LocCode]) VALUES (1, 'B')"_s);
        g_mayMaintain = c.mayMaintain;
        g_typed = c.typed;
        // Created before the view, so that a box shown while the list opens is recorded too.
        ScriptedMessages messages;
        messages.Answer(c.answer);
        TRecordList<CSampleSet> view(Spec());
        view.OnInitialUpdate();
        EXPECT_EQ(view.windowTitle(), u"Locations"_s);
        EXPECT_EQ(view.GetDlgItem(IDC_ADD)->isEnabled(), c.mayMaintain);
        CListCtrlEX* list = view.GetList();
        // -1 is no row to select, so the selection is cleared, whatever opening the list has
        // selected.
        if (c.select < 0)
            list->clearSelection();
        else
            list->SelectItem(c.select);
        // The command itself, not its button: a right is checked where the command runs.
        if (c.command == IDC_ADD)
            view.OnAdd();
        else if (c.command == IDC_UPDATE)
            view.OnUpdate();
        else
            view.OnDelete();
        EXPECT_EQ(Listed(list), c.listed);
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(messages.Texts(), c.messages);
        EXPECT_EQ(list->GetSelectedItem(), c.selected);

        // Put the table back for the next case.
        Db().ExecuteSQL(u"DELETE FROM [v-loc]"_s);
        // These must stay the rows of SetUp, and kAsStored must match them: change the three
        // together.
        Db().ExecuteSQL(u"INSERT INTO [v-loc] ([LocCode], [LocDesc], [InUse]) VALUES ('B', 'Bristol', TRUE), "
                        "('A', 'Aberdeen', FALSE), ('O''N', 'Omagh', TRUE)"_s);
    }
}

KESTRO_ALL_BACKENDS(RecordListTest);

} // namespace
