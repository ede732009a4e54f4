/*
 * Runs a small dialog over [e-qualifications] through an add, an update and a save whose row has
 * vanished, then compares the messages shown and the rows stored. One field list drives it all:
 * the record set binds its columns from it, the template lays out its rows from it and the dialog
 * edits through it, so a change to a field reaches all three. The fixture stores employee 7 and
 * opens the working view on him first. A dialog's script is pushed before the call that opens that
 * dialog.
 */
#include "EmpPageTestFixture.h"

#include "employee/EmpPageBase.h"
#include "employee/EmpView.h"
#include "employee/EmpViewDetail.h"
#include "employee/HistoryRecordDlg.h"
#include "framework/AppHooks.h"
#include "framework/DateText.h"
#include "platform/db/ServerSentence.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"

// The frame every history record dialog shares, seen through a dialog that is nothing but
// its declared fields and one dated check: it never reads the employee's dates itself.
namespace {

enum { IDD_PASS = 9001, IDC_CODE = 9002, IDC_PASSED = 9003, IDC_PASSED_PICK = 9004 };

class CPassSet : public CBaseSet {
public:
    QString GetDefaultSQL() override { return u"[e-qualifications]"_s; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_EmpID = 0;
    QString m_QualCode;
    QString m_DatePassed;
};

// Built on the first call and shared by reference from then on. The employee column has no control
// id, so no script can type it, yet the stored rows are expected to carry 7.
const RecordFields<CPassSet>& PassFields()
{
    static const RecordFields<CPassSet> fields{
        {.column = u"[EmpID]"_s, .member = &CPassSet::m_EmpID, .input = FieldInput::Employee},
        {.column = u"[QualCode]"_s,
         .member = &CPassSet::m_QualCode,
         .id = IDC_CODE,
         .caption = u"&Code:"_s,
         .length = 10,
         .required = u"A code must be entered."_s,
         .key = true,
         .place = {8, 60}},
        {.column = u"[DatePassed]"_s,
         .member = &CPassSet::m_DatePassed,
         .id = IDC_PASSED,
         .caption = u"&Passed:"_s,
         .input = FieldInput::Date,
         .pickerId = IDC_PASSED_PICK,
         .required = kInvalidDateMessage,
         .place = {24}},
    };
    return fields;
}

void CPassSet::DoFieldExchange(CFieldExchange* pFX)
{
    BindFields(pFX, PassFields(), *this);
}

CDlgTemplate PassTemplate()
{
    CEmpPageTemplate t(IDD_PASS, u"Enter Details"_s, 200, 60);
    AddFieldRows(t, PassFields(), 40);
    AddSaveCancel(t, 200, 42);
    return t;
}

class CPassDlg : public CHistoryRecordDlg, public TRecordEntry<CPassDlg, CPassSet> {
public:
    // The frame is given a pointer to m_fields, not a copy. The call stands in the body because
    // m_fields is constructed after the base class.
    explicit CPassDlg(QWidget* parent = nullptr)
        : CHistoryRecordDlg(PassTemplate(), QString(), u"[e-qualifications]"_s, parent), m_fields(PassFields())
    {
        SetRecordFields(&m_fields);
    }

protected:
    void CheckFields(CDataExchange* pDX) override
    {
        // The dates are checked only when the controls are being read for a save, not when a
        // stored row is being shown.
        if (pDX->m_bSaveAndValidate)
            CheckJoinLeaver(pDX, IDC_PASSED, DbDate::ToStored(m_fields.Values().m_DatePassed), true, true);
    }

private:
    TRecordFields<CPassSet> m_fields;
};

class HistoryRecordFrameTest : public EmpWindowTest {
protected:
    void SetUp() override
    {
        EmpWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both dates are themselves allowed: 31/12/2019 and 01/07/2023 are refused, while
        // 01/01/2020 and 30/06/2023 are saved.
        AddEmployee(7, u"Smith"_s, u"Jo"_s,
                    {{u"dateemploy"_s, u"2020-01-01"_s}, {u"dateleft"_s, u"2023-06-30"_s}, {u"left"_s, true}});
        OpenWorkingView(7);
    }
    // Sorted by code so that the order is fixed, and cut to ten characters so that a time after
    // the date makes no difference.
    QStringList Passes()
    {
        QStringList out;
        QSqlQuery q = Db().Prepare(u"SELECT [EmpID], [QualCode], [DatePassed] FROM [e-qualifications] ORDER BY [QualCode]"_s);
        Db().Exec(q);
        while (q.next())
            out << u"%1|%2|%3"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString().left(10));
        return out;
    }
};

TEST_P(HistoryRecordFrameTest, ANewAndAStoredRowAreHeldToTheEmployeesDatesAndBelongToHim)
{
    CPassSet set;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), u"Enter Details"_s);
        // Saving with no code gives the first message. The loop then gives one message for each
        // date out of range, and its third date ends the dialog: four saves, three messages.
        d.Click(IDOK);
        d.SetDlgItemText(IDC_CODE, u"BTEC"_s);
        for (const QString& date : {u"31/12/2019"_s, u"01/07/2023"_s, u"01/01/2020"_s}) {
            d.SetDlgItemText(IDC_PASSED, date);
            d.Click(IDOK);
        }
        EXPECT_TRUE(d.HasEnded());
    });
    EXPECT_TRUE(CPassDlg::AddEntry(&set));
    EXPECT_EQ(messages.Texts(), (QStringList{u"A code must be entered."_s, kBeforeJoinMessage, kAfterLeaverMessage}));
    EXPECT_EQ(Passes(), QStringList{u"7|BTEC|2020-01-01"_s});

    // A stored row: its code is locked and kept, its date held to the same dates.
    messages = {};
    CModalDriver::Push([](CDialog& d) {
        EXPECT_TRUE(d.Item<QLineEdit>(IDC_CODE)->isReadOnly());
        EXPECT_EQ(d.GetDlgItemText(IDC_PASSED), u"01/01/2020"_s);
        // Read-only stops typing but not text set by code, so the control now holds HND. The row
        // must still come out as BTEC.
        d.SetDlgItemText(IDC_CODE, u"HND"_s);
        d.SetDlgItemText(IDC_PASSED, u"01/07/2023"_s);
        d.Click(IDOK);
        d.SetDlgItemText(IDC_PASSED, u"30/06/2023"_s);
        d.Click(IDOK);
        EXPECT_TRUE(d.HasEnded());
    });
    // The set is not reopened after the add: the update relies on it standing on the row just
    // added.
    EXPECT_TRUE(CPassDlg::UpdateEntry(&set));
    EXPECT_EQ(messages.Texts(), QStringList{kAfterLeaverMessage});
    EXPECT_EQ(Passes(), QStringList{u"7|BTEC|2023-06-30"_s});
}

// Another user deletes the stored row while its dialog is open: Save, with a change or none,
// is refused in the program's words (not the user fields' sentence), the dialog stays open,
// and nothing is written in its place.
TEST_P(HistoryRecordFrameTest, AStoredRowAnotherUserDeletedIsNotSaved)
{
    // The pass without a change matters because a save with nothing to write must still notice
    // that the row is gone.
    for (const bool change : {true, false}) {
        SCOPED_TRACE(change ? "a field changed" : "nothing changed");
        Exec(u"INSERT INTO [e-qualifications] ([EmpID], [QualCode], [DatePassed]) VALUES (7, 'BTEC', '2020-01-01')"_s);
        CPassSet set;
        ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
        ScriptedMessages messages;
        CModalDriver::Push([&](CDialog& d) {
            // A second connection deletes the row after the dialog has opened on it.
            CDatabase other;
            other.Open(Db().GetDataSourceName());
            other.ExecuteSQL(u"DELETE FROM [e-qualifications] WHERE [EmpID] = 7"_s);
            if (change)
                d.SetDlgItemText(IDC_PASSED, u"02/01/2020"_s);
            d.Click(IDOK);
            EXPECT_FALSE(d.HasEnded()) << "the dialog stays open";
            d.Click(IDCANCEL);
        });
        EXPECT_FALSE(CPassDlg::UpdateEntry(&set));
        EXPECT_EQ(messages.Texts(), QStringList{kRowChangedSentence});
        EXPECT_EQ(Passes(), QStringList{});
    }
}

KESTRO_ALL_BACKENDS(HistoryRecordFrameTest);

} // namespace
