/*
 * Tests how a record dialog's controls and its members exchange and check values, from the bare
 * rules up to whole dialogs. The first tests feed tables of input to plain functions, and the next
 * sends key clicks to the filtering edits. The dialog tests queue a script with CModalDriver::Push
 * and then call DoModal, which runs the script against the open dialog; ScriptedMessages collects
 * the message texts and supplies the answers. The overlap finders are state shared beyond a single
 * test, so the test that replaces them puts the earlier ones back. The commencement test reads
 * stored records and so needs a database.
 */
#include "framework/AppDatabase.h"
#include "framework/FilterEdits.h"
#include "framework/RecordExchange.h"
#include "testsupport/GlobalsScope.h"
#include "testsupport/TestDatabase.h"

#include <QComboBox>
#include <QTest>

namespace {

TEST(RecordExchangeRules, TwoDecimalsAndNINumbers)
{
    // An empty text passes, so this rule says nothing about whether a field must be filled in.
    // "12.345" fails for its third decimal and "1.2.3" for its second point.
    struct {
        const char* text;
        bool ok;
    } decimals[] = {{"12.5", true}, {"", true}, {"  12.50", true}, {"12", true}, {"12.345", false}, {"1.2.3", false}};
    for (const auto& c : decimals)
        EXPECT_EQ(HasAtMostTwoDecimals(QString::fromLatin1(c.text)), c.ok) << c.text;

    // The accepted shape is two letters, six digits and a letter, with leading blanks tolerated.
    // Each bad row breaks it differently: "AB12345C" has five digits, "A1234567C" one letter in
    // front, and "AB1234567" ends in a digit.
    struct {
        const char* text;
        bool ok;
    } ni[] = {{"AB123456C", true}, {"", true},           {"  AB123456C", true},
              {"AB12345C", false}, {"A1234567C", false}, {"AB1234567", false}};
    for (const auto& c : ni)
        EXPECT_EQ(IsValidNINumber(QString::fromLatin1(c.text)), c.ok) << c.text;
}

TEST(RecordExchangeRules, OverlapMessages)
{
    // The three flags say which kinds of record were found in the range. A clash with the record's
    // own kind refuses outright and outranks the rest: a holiday meeting both a holiday and an
    // absence is told of the holiday alone. Clashes with other kinds give a question instead, with
    // one wording for a single kind and another for two.
    struct {
        BookingKind own;
        bool training, holiday, absence;
        bool refuse;
        const char* message;
    } cases[] = {
        {BookingKind::Absence, false, false, false, false, ""},
        {BookingKind::Absence, false, false, true, true, "There is already an absence within this date range."},
        {BookingKind::Holiday, false, true, true, true, "There is already a holiday within this date range."},
        {BookingKind::Training, true, false, false, true, "There is already a training course within this date range."},
        {BookingKind::Absence, false, true, false, false,
         "There is already a holiday within this date range. Do you wish to continue saving this record?"},
        {BookingKind::Holiday, true, false, false, false,
         "There is already a training course within this date range. Do you wish to continue saving this record?"},
        {BookingKind::Absence, true, true, false, false,
         "There are already training and holiday records within this date range. Do you wish to continue?"},
        {BookingKind::Holiday, true, false, true, false,
         "There are already training and absence records within this date range. Do you wish to continue?"},
        {BookingKind::Training, false, true, true, false,
         "There are already holiday and absence records with this date range. Do you wish to continue?"},
    };
    for (const auto& c : cases) {
        const OverlapVerdict v = JudgeOverlap(c.own, c.training, c.holiday, c.absence);
        EXPECT_EQ(v.message.toStdString(), c.message);
        EXPECT_EQ(v.refuse, c.refuse) << c.message;
    }
}

TEST(RecordExchangeRules, CapitalisingTyping)
{
    // A letter is raised at the start of an empty text and after a blank or a hyphen. It is left
    // alone inside a word, over a selection or straight after a deletion. A key that needs no
    // change, such as 'S' or '1', also counts as not handled. The result is the whole new text, so
    // "Smith " with 'j' gives "Smith J".
    struct {
        const char* text;
        int caret;
        bool selection;
        char typed;
        bool afterDelete;
        const char* result; // nullptr: typed as it is
    } cases[] = {
        {"", 0, false, 's', false, "S"},
        {"Smith ", 6, false, 'j', false, "Smith J"},
        {"Smith-", 6, false, 'j', false, "Smith-J"},
        {"Smith", 5, false, 'j', false, nullptr},
        {"Smith ", 3, false, 'j', false, nullptr},
        {"Smith ", 6, true, 'j', false, nullptr},
        {"", 0, false, 's', true, nullptr},
        {"", 0, false, 'S', false, nullptr},
        {"", 0, false, '1', false, nullptr},
    };
    for (const auto& c : cases) {
        const CapitalisedKey k =
            CapitaliseTyped(QString::fromLatin1(c.text), c.caret, c.selection, QChar::fromLatin1(c.typed), c.afterDelete);
        EXPECT_EQ(k.handled, c.result != nullptr) << c.text << " + " << c.typed;
        if (c.result) {
            EXPECT_EQ(k.text.toStdString(), c.result);
        }
    }
}

TEST(RecordExchangeEdits, FilterWhatIsTyped)
{
    // Characters that are refused are dropped one by one and the typing goes on, so "12a/3-4"
    // leaves 1234.
    CNumericEdit numeric;
    QTest::keyClicks(&numeric, QStringLiteral("12a/3-4"));
    EXPECT_EQ(numeric.text(), QStringLiteral("1234"));

    // The filter judges single characters, not the shape of the date: the slash passes, the hyphen
    // and the x do not, and what remains, "07/032005", is no valid date. Validity is checked
    // later, in the exchange.
    CDateEdit date;
    QTest::keyClicks(&date, QStringLiteral("07/03-2005x"));
    EXPECT_EQ(date.text(), QStringLiteral("07/032005"));

    CCapitalEdit name;
    // All keys are sent in lower case, so the capitals in the result come from the edit: at the
    // start, after the hyphen and after each blank.
    QTest::keyClicks(&name, QStringLiteral("mary-ann o neil"));
    EXPECT_EQ(name.text(), QStringLiteral("Mary-Ann O Neil"));
    QTest::keyClick(&name, Qt::Key_Backspace);
    QTest::keyClicks(&name, QStringLiteral("l"));
    EXPECT_EQ(name.text(), QStringLiteral("Mary-Ann O Neil")) << "the first letter after a deletion keeps its case";
}

// A small record dialog, declared from its table of controls the way the program's
// windows are, with the exchanges and checks a real one runs.
enum { IDC_NAME = 1000, IDC_START = 1001, IDC_END = 1002, IDC_BOOKING_CODE = 1003, IDC_PAID = 1004 };

class CBookingDlg : public CDialog {
public:
    // Labels carry -1 because no exchange addresses them. The date entries are Custom and bring a
    // function that builds a CDateEdit under the given parent.
    CBookingDlg()
        : CDialog(QStringLiteral("Booking"),
                  {
                      {-1, ControlKind::Static, QStringLiteral("&Name:")},
                      {IDC_NAME, ControlKind::Edit, QString(), ControlOptions{.maxLength = 30}},
                      {-1, ControlKind::Static, QStringLiteral("&Start date:")},
                      {IDC_START, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CDateEdit(p); }},
                      {-1, ControlKind::Static, QStringLiteral("&End date:")},
                      {IDC_END, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CDateEdit(p); }},
                      {-1, ControlKind::Static, QStringLiteral("&Reason:")},
                      {IDC_BOOKING_CODE, ControlKind::ComboList, QString()},
                      {IDC_PAID, ControlKind::Check, QStringLiteral("&Paid")},
                      {IDOK, ControlKind::DefButton, QStringLiteral("&Save")},
                      {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
                  })
    {
        // The entries must be in place before DoModal loads m_code, because the load selects among
        // them. An entry is the code, a backslash and a description; only the code part goes into
        // the member.
        Item<QComboBox>(IDC_BOOKING_CODE)
            ->addItems({QStringLiteral(" "), QStringLiteral("ILL\\Illness"), QStringLiteral("TRN\\Training")});
    }

    QString m_name = QStringLiteral("Smith");
    // Members hold dates in the stored form, year first with a time, while the controls show
    // day/month/year. The exchange converts both ways, so this value appears as 07/03/2005.
    QString m_start = QStringLiteral("2005-03-07 00:00:00");
    // Empty means no end date, which the save accepts.
    QString m_end;
    QString m_code = QStringLiteral("ILL");
    bool m_paid = true;

protected:
    // The same list serves loading and saving. On a save its order is the order of the checks, and
    // a refusal throws, so nothing below the refusing line runs. DDX_Text has to precede
    // DDV_NoCharacters, which judges the member just filled, and the range check comes after both
    // dates have passed their own checks.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_name);
        DDV_Required(pDX, IDC_NAME, QStringLiteral("Please enter a name."));
        DDV_NoCharacters(pDX, IDC_NAME, m_name, IDS_INVALID_CHARACTERS_SET);
        DDX_DateChecked(pDX, IDC_START, m_start, QStringLiteral("Please enter a valid start date."), true, true);
        DDX_DateChecked(pDX, IDC_END, m_end, QStringLiteral("Please enter a valid end date."), false, true);
        DDV_DateRange(pDX, IDC_START, IDC_END, QStringLiteral("The end date must not be before the start date."));
        DDX_CodeCombo(pDX, IDC_BOOKING_CODE, 0, m_code);
        DDX_CheckBox(pDX, IDC_PAID, 0, m_paid);
    }
};

TEST(RecordExchangeDialog, OpenTypeRefuseCorrectAndSave)
{
    ScriptedMessages messages;
    CBookingDlg dlg;
    // The script has to be queued first, since DoModal does not return until the dialog has ended.
    CModalDriver::Push([&](CDialog& d) {
        // Loaded: dates in display form, the code's entry selected.
        EXPECT_EQ(d.GetDlgItemText(IDC_START), QStringLiteral("07/03/2005"));
        EXPECT_EQ(d.GetDlgItemText(IDC_BOOKING_CODE), QStringLiteral("ILL\\Illness"));
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PAID), 1);

        // The apostrophe is among the refused characters. A refusal leaves the dialog open, so the
        // same script can correct the field and click OK again.
        d.SetDlgItemText(IDC_NAME, QStringLiteral("O'Brien"));
        d.Click(IDOK);
        EXPECT_FALSE(d.HasEnded());
        EXPECT_EQ(d.GetFailedControl(), IDC_NAME);

        d.SetDlgItemText(IDC_NAME, QStringLiteral("OBrien"));
        // 6 March 2005 is a valid date, but one day before the start of 7 March, so it passes the
        // date check and fails the range check. Short days, months and years are accepted as
        // typed.
        d.SetDlgItemText(IDC_END, QStringLiteral("6/3/05"));
        d.Click(IDOK);
        EXPECT_FALSE(d.HasEnded());
        EXPECT_EQ(d.GetFailedControl(), IDC_END) << "a refused range leaves the focus on the end date";

        d.SetDlgItemText(IDC_END, QStringLiteral("8/3/05"));
        // Index 2 is the TRN entry: the stored code ILL is listed, so the three entries keep their
        // places.
        d.Item<QComboBox>(IDC_BOOKING_CODE)->setCurrentIndex(2);
        d.CheckDlgButton(IDC_PAID, 2);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // One message for each refused click, in order; the third click adds none.
    EXPECT_EQ(messages.Texts(),
              (QStringList{QStringLiteral("Invalid character entered."),
                           QStringLiteral("The end date must not be before the start date.")}));
    EXPECT_EQ(dlg.m_name, QStringLiteral("OBrien"));
    EXPECT_EQ(dlg.m_end, QStringLiteral("2005-03-08 00:00:00"));
    EXPECT_EQ(dlg.m_code, QStringLiteral("TRN"));
    EXPECT_TRUE(dlg.m_paid) << "the third state of a check box counts as set";
}

TEST(RecordExchangeDialog, CancelKeepsTheMembers)
{
    CBookingDlg dlg;
    CModalDriver::Push([](CDialog& d) {
        d.SetDlgItemText(IDC_NAME, QStringLiteral("Jones"));
        d.Click(IDCANCEL);
    });
    // Cancel ends the dialog without carrying the controls back, so "Jones" does not reach the
    // member.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_name, QStringLiteral("Smith"));
}

// A stored code opens as itself and goes back unchanged when the user picks nothing else:
// never as another entry that starts with it, nor as the list's default when unlisted.
TEST(RecordExchangeDialog, AStoredCodeComesBackAsItWasStored)
{
    struct Case {
        QString stored;
        QString shown;
    };
    // The list offers " ", "ILL\\Illness", "TRN\\Training".
    const Case cases[] = {
        {QStringLiteral("ILL"), QStringLiteral("ILL\\Illness")},
        {QStringLiteral("TRN"), QStringLiteral("TRN\\Training")},
        {QStringLiteral("IL"), QStringLiteral("IL")},           // another entry starts with it
        {QStringLiteral("ILLNESS"), QStringLiteral("ILLNESS")}, // it starts with another entry
        {QStringLiteral("ill"), QStringLiteral("ill")},         // a code differing only in case is another code
        {QStringLiteral("GONE"), QStringLiteral("GONE")},       // no longer listed
        {QString(), QStringLiteral(" ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Each row gets a fresh dialog, so an unlisted code offered for one row is not in the list
        // of the next.
        CBookingDlg dlg;
        dlg.m_code = c.stored;
        QStringList entries;
        CModalDriver::Push([&](CDialog& d) {
            // Codes such as "IL" or "GONE" are missing from the constructor's list, so the load
            // itself has to offer them.
            EXPECT_EQ(d.GetDlgItemText(IDC_BOOKING_CODE), c.shown);
            auto* combo = d.Item<QComboBox>(IDC_BOOKING_CODE);
            for (int i = 0; i < combo->count(); ++i)
                entries << combo->itemText(i);
            d.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // For the empty code the list shows a blank entry, yet an empty string comes back, not the
        // blank.
        EXPECT_EQ(dlg.m_code, c.stored);
        EXPECT_EQ(entries.count(c.shown), 1) << "the stored code is offered once";

        // Another entry picked is taken as ever.
        CModalDriver::Push([](CDialog& d) {
            // Looked up by its text, because an added unlisted code may have moved it from index
            // 2.
            d.Item<QComboBox>(IDC_BOOKING_CODE)
                ->setCurrentIndex(d.Item<QComboBox>(IDC_BOOKING_CODE)->findText(QStringLiteral("TRN\\Training")));
            d.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_code, QStringLiteral("TRN"));
    }
}

TEST(RecordExchangeDialog, OverlapRefusesItsOwnKindAndAsksAboutOthers)
{
    // Declared before globals and so destroyed after it: the finder that writes here is replaced
    // before the string is gone.
    QString seenKey;
    // The finders are the areas' own: they go back when the test ends (this one reads a local).
    TestGlobalsScope globals;
    // SetOverlapFinder returns the finder it replaces, which is kept for putting back.
    const OverlapFinder absence =
        SetOverlapFinder(BookingKind::Absence, [&](long, const QString&, const QString&, const QString& key) {
            seenKey = key;
            return key.isEmpty(); // the record being edited does not overlap itself
        });
    const OverlapFinder holiday =
        SetOverlapFinder(BookingKind::Holiday, [](long, const QString&, const QString& end, const QString&) {
            // Comparing as text works because the stored form runs from year to day. An end of
            // "2005-03-08 00:00:00" sorts before the limit and finds no holiday; one on the 12th
            // does.
            return end >= QLatin1StringView("2005-03-10");
        });
    globals.OnEnd([absence, holiday] {
        SetOverlapFinder(BookingKind::Absence, absence);
        SetOverlapFinder(BookingKind::Holiday, holiday);
    });
    CBookingDlg dlg;
    // Runs the check on its own, outside DoDataExchange, in a saving exchange (true).
    // CUserException is how a check refuses, so it becomes false here.
    auto check = [&](const QString& ownKey, const QString& end) {
        CDataExchange dx(&dlg, true);
        try {
            DDV_NoDateOverlap(&dx, IDC_START, QStringLiteral("2005-03-07 00:00:00"), end, 9, int(BookingKind::Absence), ownKey);
        } catch (const CUserException&) {
            return false;
        }
        return true;
    };
    {
        ScriptedMessages messages;
        // Without a key of its own the record meets an absence, its own kind, and is refused with
        // no question asked.
        EXPECT_FALSE(check(QString(), QStringLiteral("2005-03-08 00:00:00")));
        EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("There is already an absence within this date range.")});
    }
    // With its own key the absence finder reports nothing, and the end on the 8th lies before the
    // holiday limit, so no message appears.
    EXPECT_TRUE(check(QStringLiteral("2005-03-07 00:00:00"), QStringLiteral("2005-03-08 00:00:00")));
    EXPECT_EQ(seenKey, QStringLiteral("2005-03-07 00:00:00"));
    {
        ScriptedMessages messages;
        // Answers are queued ahead of the question. The range now ends on the 12th and meets a
        // holiday, another kind, so No refuses the save and Yes lets it pass.
        messages.Answer(IDNO);
        EXPECT_FALSE(check(QStringLiteral("2005-03-07 00:00:00"), QStringLiteral("2005-03-12 00:00:00")));
        messages.Answer(IDYES);
        EXPECT_TRUE(check(QStringLiteral("2005-03-07 00:00:00"), QStringLiteral("2005-03-12 00:00:00")));
        // An ASSERT, since the next line reads the first element.
        ASSERT_EQ(messages.Types().size(), 2u);
        // The second button, No, is the default, so pressing Enter does not accept an overlap.
        EXPECT_EQ(messages.Types()[0], unsigned(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2));
    }
    SetOverlapFinder(BookingKind::Absence, {});
    SetOverlapFinder(BookingKind::Holiday, {});
}

class CommencementTest : public DatabaseTest { };

TEST_P(CommencementTest, AsksWhenEarlierRecordsExist)
{
    // Employee 4 is stored before the job row that refers to it.
    StoreOwnersOf(Db(), QStringLiteral("e-jobs"), {4});
    Db().ExecuteSQL(QStringLiteral("INSERT INTO [e-jobs] ([empid], [datefrom]) VALUES (4, '2004-06-01')"));
    CBookingDlg dlg;
    auto check = [&](const QString& date) {
        CDataExchange dx(&dlg, true);
        QString d = date;
        try {
            DDV_CommencementDate(&dx, d, IDC_START, 4);
        } catch (const CUserException&) {
            return false;
        }
        return true;
    };
    // The one stored record starts on this very date, so nothing is earlier and no question is
    // asked.
    EXPECT_TRUE(check(QStringLiteral("2004-06-01 00:00:00")));
    ScriptedMessages messages;
    messages.Answer(IDNO);
    // The record of 2004-06-01 is earlier than this date, so the user is asked, and No refuses the
    // date.
    EXPECT_FALSE(check(QStringLiteral("2005-01-01 00:00:00")));
    EXPECT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("There are already records stored for this employee")));
}

KESTRO_ALL_BACKENDS(CommencementTest);

} // namespace
