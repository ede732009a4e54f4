/*
 * Tests record windows that are built from a single declaration. The table in JobFields() binds
 * CJobRow to the columns of [e-jobs], and also gives CJobRowDlg its controls, their checks and
 * their messages, all in the table's order. Two tests look at the derived controls and lengths
 * without opening a window. The database tests open the row set, hand it and a mode to the dialog,
 * queue a script and call DoModal, then read the table back with a separate query to see what was
 * written.
 */
#include "framework/BaseWindows.h"
#include "framework/CommonTexts.h"
#include "framework/MaskEdit.h"
#include "framework/RecordFields.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QLineEdit>
#include <QSqlQuery>

#include <map>

using namespace Qt::StringLiterals;

namespace {

enum { IDC_FROM = 1200, IDC_FROM_PICK = 1201, IDC_TO = 1202, IDC_POSITION = 1203, IDC_HOURS = 1204, IDC_NOTES = 1205 };

// A job row whose columns are bound from its declaration alone.
class CJobRow : public CBaseSet {
public:
    QString GetDefaultSQL() override { return u"[e-jobs]"_s; }
    // Defined further down, because its body needs JobFields(), which in turn takes pointers to
    // this class's members and so needs the class first.
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Has no control of its own; a save fills it with the employee set on the window.
    long m_empid = 0;
    QString m_datefrom;
    QString m_dateto;
    QString m_position;
    double m_hours = 0;
    QString m_notes;
};

const QString kPositionMessage = u"A position must be entered."_s;

// Built on the first call and shared from then on by the row's binding and by each dialog, which
// makes its own TRecordFields from it.
const RecordFields<CJobRow>& JobFields()
{
    // The order of the entries sets the order of the controls and of the checks. An entry without
    // an id gets no control. The text in .required is the message shown when the field is empty,
    // and .trimmed makes a position of blanks count as empty. A key field is locked once its row
    // is stored.
    static const RecordFields<CJobRow> fields{
        {.column = u"[empid]"_s, .member = &CJobRow::m_empid, .input = FieldInput::Employee},
        {.column = u"[datefrom]"_s,
         .member = &CJobRow::m_datefrom,
         .id = IDC_FROM,
         .caption = u"&From:"_s,
         .input = FieldInput::Date,
         .pickerId = IDC_FROM_PICK,
         .required = kInvalidDateMessage,
         .key = true},
        {.column = u"[dateto]"_s, .member = &CJobRow::m_dateto, .id = IDC_TO, .caption = u"&To:"_s, .input = FieldInput::Date},
        {.column = u"[position]"_s,
         .member = &CJobRow::m_position,
         .id = IDC_POSITION,
         .caption = u"&Position:"_s,
         .length = 12,
         .required = kPositionMessage,
         .trimmed = true},
        {.column = u"[HoursPerWeek]"_s,
         .member = &CJobRow::m_hours,
         .id = IDC_HOURS,
         .caption = u"&Hours:"_s,
         .input = FieldInput::Number,
         .min = 0,
         .max = 168},
        {.column = u"[notes]"_s,
         .member = &CJobRow::m_notes,
         .id = IDC_NOTES,
         .caption = u"&Notes:"_s,
         .input = FieldInput::Memo},
    };
    return fields;
}

void CJobRow::DoFieldExchange(CFieldExchange* pFX)
{
    // A new column needs a member and a table entry, but no change here.
    BindFields(pFX, JobFields(), *this);
}

// A record dialog that is nothing but its declaration: the frame locks its key fields.
class CJobRowDlg : public CBaseDialog {
public:
    CJobRowDlg() : m_fields(JobFields())
    {
        // The buttons are added to a copy of the derived list, so they follow the fields.
        std::vector<CControlSpec> controls = m_fields.ControlSpecs();
        controls.emplace_back(IDOK, ControlKind::DefButton, u"OK"_s);
        controls.emplace_back(IDCANCEL, ControlKind::Button, u"Cancel"_s);
        AddControls(controls);
        // The base class is given the address of a member of this derived class. That member is
        // destroyed before the base destructor runs, so the base must not use it there.
        SetRecordFields(&m_fields);
        // A save writes this employee into the row, even over a different one already stored
        // there.
        m_fields.SetEmployee(7);
    }
    TRecordFields<CJobRow> m_fields;
};

TEST(RecordFields, TheControlsComeFromTheDeclarationInItsOrder)
{
    TRecordFields<CJobRow> fields(JobFields());
    // Each control is flattened to one string of id, kind, caption and length, so a mismatch
    // prints as readable text.
    QStringList rows;
    for (const CControlSpec& c : fields.ControlSpecs())
        rows << u"%1 %2 %3 %4"_s.arg(c.id).arg(static_cast<int>(c.kind)).arg(c.caption).arg(c.options.maxLength);
    // 32767 is the length expected of a control whose field declares none; the position declares
    // 12.
    const auto row = [](int id, ControlKind kind, const QString& caption = QString(), int length = 32767) {
        return u"%1 %2 %3 %4"_s.arg(id).arg(static_cast<int>(kind)).arg(caption).arg(length);
    };
    // Each caption before its control, the date's picker after it; the employee has no control.
    EXPECT_EQ(rows,
              (QStringList{row(-1, ControlKind::Static, u"&From:"_s), row(IDC_FROM, ControlKind::Custom),
                           row(IDC_FROM_PICK, ControlKind::Button, u"..."_s), row(-1, ControlKind::Static, u"&To:"_s),
                           row(IDC_TO, ControlKind::Custom), row(-1, ControlKind::Static, u"&Position:"_s),
                           row(IDC_POSITION, ControlKind::Edit, QString(), 12), row(-1, ControlKind::Static, u"&Hours:"_s),
                           row(IDC_HOURS, ControlKind::Edit), row(-1, ControlKind::Static, u"&Notes:"_s),
                           row(IDC_NOTES, ControlKind::MultiEdit)}));
    // The start date is the only key with a control, and its picker is passed over too, so the end
    // date comes first.
    EXPECT_EQ(fields.FirstAfterKeys(), IDC_TO);

    // The constructor already creates the controls, so they can be examined without a row set or
    // DoModal.
    CJobRowDlg dlg;
    EXPECT_TRUE(dlg.Item<CMaskEdit>(IDC_FROM) && dlg.Item<CMaskEdit>(IDC_TO)) << "a date is a masked edit";
    dlg.LockKeyFields();
    EXPECT_TRUE(dlg.Item<QLineEdit>(IDC_FROM)->isReadOnly());
    // The picker is locked along with its edit, as it is another way to change the date.
    EXPECT_FALSE(dlg.GetDlgItem(IDC_FROM_PICK)->isEnabled());
    EXPECT_FALSE(dlg.Item<QLineEdit>(IDC_TO)->isReadOnly());
}

// A text field's length is its column's, from the schema: a declared length longer than the
// column is cut to it, none gives the column's, a shorter one stays the field's own; a memo, a
// column of no fixed length and a column the schema does not have keep what the field declares.
class CContactRow : public CBaseSet {
public:
    // The field entries below name only columns; the table they belong to is named here.
    QString GetDefaultSQL() override { return u"[CompanyDetails]"_s; }
    // Empty because this row is never opened; only its declaration is tested.
    void DoFieldExchange(CFieldExchange*) override { }
    QString m_postcode, m_telephone, m_email, m_www, m_other, m_memo;
};

TEST(RecordFields, ATextFieldTakesItsLengthFromItsColumn)
{
    enum { IDC_A = 1300, IDC_B, IDC_C, IDC_D, IDC_E, IDC_F };
    using R = CContactRow;
    static const RecordFields<R> declared{
        {.column = u"[Postcode]"_s, .member = &R::m_postcode, .id = IDC_A, .caption = u"&A:"_s, .length = 60}, // TEXT(10)
        {.column = u"[Telephone]"_s, .member = &R::m_telephone, .id = IDC_B, .caption = u"&B:"_s},             // TEXT(20)
        {.column = u"[EMail]"_s, .member = &R::m_email, .id = IDC_C, .caption = u"&C:"_s, .length = 30},       // TEXT(50)
        {.column = u"[WWW]"_s, .member = &R::m_www, .id = IDC_D, .caption = u"&D:"_s, .input = FieldInput::Memo},
        {.column = u"[NoSuchColumn]"_s, .member = &R::m_other, .id = IDC_E, .caption = u"&E:"_s, .length = 7},
        {.member = &R::m_memo, .id = IDC_F, .caption = u"&F:"_s, .length = 99},
    };
    TRecordFields<R> fields(declared);
    // A is cut from 60 to 10, B declares nothing and gets 20, and C keeps 30 because its column
    // holds 50. D is a memo and stays at 0, the length it declares. E has an unknown column and F
    // has none, so they keep 7 and 99.
    const std::map<int, int> expected{{IDC_A, 10}, {IDC_B, 20}, {IDC_C, 30}, {IDC_D, 0}, {IDC_E, 7}, {IDC_F, 99}};
    // at() throws for an id that is not in the map, so an unexpected rule fails the test.
    for (const CFieldRule& rule : fields.Rules())
        EXPECT_EQ(rule.length, expected.at(rule.id)) << rule.column.toStdString();
    // The rule and the control are read separately, so the cut length has to arrive in both.
    for (const CControlSpec& c : fields.ControlSpecs())
        if (c.id == IDC_A) {
            EXPECT_EQ(c.options.maxLength, 10) << "the edit takes no more than its column holds";
        }
}

class RecordFieldsTest : public DatabaseTest {
protected:
    // A script left in the queue would otherwise be run by the next test's dialog.
    void TearDown() override
    {
        CModalDriver::Clear();
        DatabaseTest::TearDown();
    }
    // Reads with its own query instead of through CJobRow, so a mistake in the binding cannot hide
    // itself. Dates are cut to ten characters to drop any time part, and hours go through double
    // so that 20 and 20.0 print alike. A null column prints as nothing.
    QStringList Jobs()
    {
        QStringList out;
        QSqlQuery q = Db().Prepare(
            u"SELECT [empid], [datefrom], [dateto], [position], [HoursPerWeek], [notes] FROM [e-jobs] ORDER BY [datefrom]"_s);
        Db().Exec(q);
        while (q.next())
            out << u"%1|%2|%3|%4|%5|%6"_s.arg(q.value(0).toString(), q.value(1).toString().left(10),
                                              q.value(2).toString().left(10), q.value(3).toString(),
                                              QString::number(q.value(4).toDouble()), q.value(5).toString());
        return out;
    }
};

// What a user types, field by field, and what the save says.
struct SaveCase {
    const char* name;
    QString from, to, position, hours;
    QStringList messages; // in the order shown
    int focus;            // the control left with the focus (-1: saved)
};

TEST_P(RecordFieldsTest, ASaveRunsTheDeclaredChecksFieldByFieldWithTheirMessages)
{
    // The rows follow the order of the declaration. In the third the position is empty as well,
    // but the end date is checked earlier and is the only one reported. The row that saves must
    // stay last, because the check after the loop reads what it wrote.
    const SaveCase cases[] = {
        {"a required date left empty", QString(), QString(), u"Clerk"_s, u"37.5"_s, {kInvalidDateMessage}, IDC_FROM},
        {"no date at all", u"31/02/2024"_s, QString(), u"Clerk"_s, u"1"_s, {kInvalidDateMessage}, IDC_FROM},
        {"an optional date that is none", u"01/02/2024"_s, u"99/99/2024"_s, QString(), u"1"_s, {kInvalidDateMessage}, IDC_TO},
        {"blanks are no position", u"01/02/2024"_s, QString(), u"   "_s, u"1"_s, {kPositionMessage}, IDC_POSITION},
        {"not a number", u"01/02/2024"_s, QString(), u"Clerk"_s, u"lots"_s, {u"Please enter a number."_s}, IDC_HOURS},
        {"out of range",
         u"01/02/2024"_s,
         QString(),
         u"Clerk"_s,
         u"169"_s,
         {u"Please enter a number between 0 and 168."_s},
         IDC_HOURS},
        // The first refusal stops the save: later fields are not checked.
        {"the first fault is said", u"01/02/2024"_s, QString(), QString(), u"200"_s, {kPositionMessage}, IDC_POSITION},
        {"all good", u"01/02/2024"_s, QString(), u"Clerk"_s, u"37.5"_s, {}, -1},
    };
    StoreOwnersOf(Db(), u"e-jobs"_s, {7}); // the window's employee
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty table, so the count afterwards is this save's alone.
        Db().ExecuteSQL(u"DELETE FROM [e-jobs]"_s);
        CJobRow set;
        ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
        CJobRowDlg dlg;
        dlg.m_pSet = &set;
        dlg.m_mode = ERecordMode::Add;
        // Made anew for each row, so the texts belong to this save.
        ScriptedMessages messages;
        CModalDriver::Push([&c](CDialog& d) {
            d.SetDlgItemText(IDC_FROM, c.from);
            d.SetDlgItemText(IDC_TO, c.to);
            d.SetDlgItemText(IDC_POSITION, c.position);
            d.SetDlgItemText(IDC_HOURS, c.hours);
            d.Click(IDOK);
            EXPECT_EQ(d.GetFailedControl(), c.focus);
            // A refused save leaves the dialog open, and DoModal would not return without this
            // Cancel. That is also why a refusal is expected to end in IDCANCEL.
            if (!d.HasEnded())
                d.Click(IDCANCEL);
        });
        const int result = dlg.DoModal();
        EXPECT_EQ(messages.Texts(), c.messages);
        EXPECT_EQ(result, c.focus < 0 ? IDOK : IDCANCEL);
        EXPECT_EQ(Jobs().size(), c.focus < 0 ? 1 : 0) << "a refused save writes nothing";
    }
    EXPECT_EQ(Jobs(), QStringList{u"7|2024-02-01||Clerk|37.5|"_s}) << "the employee is the window's";
}

TEST_P(RecordFieldsTest, TheRowGoesToTheControlsAndBackKeepingItsKey)
{
    // Both are needed, since the save moves the row from employee 3 to employee 7.
    StoreOwnersOf(Db(), u"e-jobs"_s, {3, 7}); // the row's employee and the window's
    Db().ExecuteSQL(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position], [HoursPerWeek], [notes]) "
                    "VALUES (3, '2023-04-01', '2024-03-31', 'Driver', 20, 'Two days\na week')"_s);
    CJobRow set;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
    // The set must stand on the inserted row, as that is the row the dialog shows and updates.
    ASSERT_FALSE(set.IsEOF());
    CJobRowDlg dlg;
    dlg.m_pSet = &set;
    // Update, unlike Add, means the row is already stored, so its start date opens locked.
    dlg.m_mode = ERecordMode::Update;
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& d) {
        // The stored 2023-04-01 is shown day first, and 20 hours appear without decimals.
        EXPECT_EQ(d.GetDlgItemText(IDC_FROM), u"01/04/2023"_s);
        EXPECT_EQ(d.GetDlgItemText(IDC_TO), u"31/03/2024"_s);
        EXPECT_EQ(d.GetDlgItemText(IDC_POSITION), u"Driver"_s);
        EXPECT_EQ(d.GetDlgItemText(IDC_HOURS), u"20"_s);
        EXPECT_EQ(d.GetDlgItemText(IDC_NOTES), u"Two days\na week"_s);
        EXPECT_TRUE(d.Item<QLineEdit>(IDC_FROM)->isReadOnly()) << "the key is locked once stored";
        // Whatever reaches the locked key, the stored row keeps its own.
        d.SetDlgItemText(IDC_FROM, u"05/05/2023"_s);
        // Clearing an optional date is a valid change and has to empty the stored column.
        d.SetDlgItemText(IDC_TO, QString());
        d.SetDlgItemText(IDC_POSITION, u"Chief Driver"_s);
        d.SetDlgItemText(IDC_HOURS, u"37.5"_s);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(messages.Texts().isEmpty());
    // The employee is now the window's 7 and the start date is still 1 April, not the 5 May put
    // into its control. The untouched notes come back with their line break.
    EXPECT_EQ(Jobs(), QStringList{u"7|2023-04-01||Chief Driver|37.5|Two days\na week"_s});
    // The dialog's fields still hold the saved values after it has closed, found by control id.
    EXPECT_EQ(dlg.m_fields.Value(IDC_POSITION).toString(), u"Chief Driver"_s);
    // The save must leave no transaction open behind it.
    EXPECT_FALSE(Db().InTransaction());
}

// GoogleTest runs TEST_P cases only for a fixture that is instantiated with parameters, so the
// database tests depend on this line.
KESTRO_ALL_BACKENDS(RecordFieldsTest);

} // namespace
