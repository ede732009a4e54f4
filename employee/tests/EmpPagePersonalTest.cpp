// The personal pages of the employee window, used as a user does: Main, Address, Medical
// Details, Next Of Kin, Bank and Picture.
#include "EmpPageTestFixture.h"

#include "employee/AddressPage.h"
#include "employee/BankPage.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpSet.h"
#include "employee/EmployeeFields.h"
#include "employee/EmployeeMessages.h"
#include "employee/MainPage.h"
#include "employee/MedicalPage.h"
#include "employee/NextOfKinPage.h"
#include "employee/PicturePage.h"
#include "framework/DateText.h"
#include "platform/ui/FileChooser.h"
#include "testsupport/Bitmaps.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Adds nothing to its base; a fixture name of its own lets these tests be grouped and instantiated
// apart from others.
class EmpPagePersonalTest : public EmpPageTest { };

// Also false when the page has no line edit with this id, so a false result alone does not prove
// that the field is there and open for typing.
bool IsReadOnly(const CControlHost& page, int id)
{
    const auto* edit = page.Item<QLineEdit>(id);
    return edit && edit->isReadOnly();
}

// The page is passed twice, once as the widget that visibility is measured against and once as the
// host that finds controls by id. It need not be on the screen, and a missing control counts as
// not shown.
bool IsShown(const QWidget& page, const CControlHost& host, int id)
{
    const QWidget* w = host.GetDlgItem(id);
    return w && w->isVisibleTo(&page);
}

// ---- Main ------------------------------------------------------------------------------------

TEST_P(EmpPagePersonalTest, MainPageTakesTheNamesTitleAndNINumber)
{
    AddCodes(u"[v-title]"_s, {u"Mr"_s, u"Mrs."_s, u"Miss"_s});
    // Here true in the sex column stands for male: choosing Mrs. below turns it to false. The
    // known-as name equals the forename, and the disabled box is ticked with a registration number
    // beside it.
    AddEmployee(7, u"Smith"_s, u"John"_s,
                {{u"title"_s, u"Mr"_s},
                 {u"sex"_s, true},
                 {u"KnownAs"_s, u"John"_s},
                 {u"disabled"_s, true},
                 {u"regdisno"_s, u"R1"_s},
                 {u"dob"_s, u"1980-01-02"_s}});
    auto doc = OpenDocument(7);
    CMainPage page;
    // The page is given its record before its controls are made; once created, they show the
    // loaded values without the page being displayed.
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    EXPECT_EQ(page.GetDlgItemText(CMainPage::IDC_SURNAME), u"Smith"_s);
    EXPECT_EQ(page.GetDlgItemText(CMainPage::IDC_TITLE), u"Mr"_s);
    EXPECT_EQ(page.GetDlgItemText(CMainPage::IDC_DOB), u"02/01/1980"_s);
    // The age depends on the day the test runs, so the expected text is worked out from the birth
    // date and not written down.
    int years = 0, months = 0;
    DateDiffToToday(u"1980-01-02"_s, &years, &months);
    EXPECT_EQ(page.GetDlgItemText(CMainPage::IDC_AGE), YearsMonthsText(years, months));
    EXPECT_TRUE(IsReadOnly(page, CMainPage::IDC_EMPID)) << "an existing employee keeps the id";
    EXPECT_FALSE(IsReadOnly(page, CMainPage::IDC_REGNO));
    EXPECT_FALSE(doc->m_bChanged) << "loading the page is no change";

    ScriptedMessages messages;
    // One digit short of AB123456C. Typing only turns the letters into capitals; the form of the
    // number is checked when UpdateData(true) takes the page's values.
    Type(page, CMainPage::IDC_NINO, u"ab12345c"_s);
    EXPECT_EQ(page.GetDlgItemText(CMainPage::IDC_NINO), u"AB12345C"_s);
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(messages.Texts(), QStringList{kNINumberMessage});
    EXPECT_EQ(page.GetFailedControl(), int(CMainPage::IDC_NINO));

    Type(page, CMainPage::IDC_NINO, u"AB123456C"_s);
    // Choosing the title also moves the sex from male to female, with neither button clicked.
    Choose(page, CMainPage::IDC_TITLE, u"Mrs."_s);
    EXPECT_EQ(page.IsDlgButtonChecked(CMainPage::IDC_FEMALE), 1);
    EXPECT_EQ(page.IsDlgButtonChecked(CMainPage::IDC_MALE), 0);
    Type(page, CMainPage::IDC_FORENAME, u"jon"_s);
    EXPECT_EQ(page.GetDlgItemText(CMainPage::IDC_FORENAME), u"Jon"_s);
    EXPECT_EQ(page.GetDlgItemText(CMainPage::IDC_KNOWN_AS), u"Jon"_s) << "the known-as name follows the forename";
    // The click removes the stored tick. The number R1 stays readable but locked, and it is the
    // save that drops it, as the empty column below shows.
    page.Click(CMainPage::IDC_DISABLED);
    EXPECT_TRUE(IsReadOnly(page, CMainPage::IDC_REGNO));
    EXPECT_EQ(page.GetDlgItemText(CMainPage::IDC_REGNO), u"R1"_s);
    EXPECT_TRUE(doc->m_bChanged);
    ASSERT_TRUE(page.UpdateData(true));
    // Still the single refusal from the short NI number: the corrected page adds no message.
    EXPECT_EQ(messages.Texts().size(), 1);

    ASSERT_TRUE(Save(*doc, {&page}).Saved());
    EXPECT_EQ(Scalar(u"SELECT [NIno] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"AB123456C"_s);
    EXPECT_EQ(Scalar(u"SELECT [title] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"Mrs."_s);
    EXPECT_FALSE(Scalar(u"SELECT [sex] FROM [Employee] WHERE [empid] = 7"_s).toBool());
    EXPECT_EQ(Scalar(u"SELECT [KnownAs] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"Jon"_s);
    EXPECT_EQ(Scalar(u"SELECT [regdisno] FROM [Employee] WHERE [empid] = 7"_s).toString(), QString())
        << "an employee no longer disabled keeps no registration number";
    // Nobody touched the birth date, so it must come through the save as it was.
    EXPECT_EQ(StoredDate(u"SELECT [dob] FROM [Employee] WHERE [empid] = 7"_s), u"1980-01-02"_s);
}

// A birth date typed as people write it, with one-digit days and months and a two-digit
// year, is stored as meant; the full forms still are.
TEST_P(EmpPagePersonalTest, ABirthDateTypedWithOneDigitDayOrMonthIsStoredAsMeant)
{
    // clang-format off
    const struct {
        // Day first, then month: 7/5/03 is 7 May 2003. Separators may be left out when all eight
        // digits are given, as in 12011985.
        QString typed;
        // A two-digit year leaves the last two places of the ten-character field blank, hence the
        // two spaces after 07/05/03.
        QString shown;
        // The century depends on the two digits: 03 is stored as 2003, while 62 and 75 become 1962
        // and 1975.
        QString stored;
    } cases[] = {
        {u"7/5/03"_s, u"07/05/03  "_s, u"2003-05-07"_s},
        {u"3/9/1980"_s, u"03/09/1980"_s, u"1980-09-03"_s},
        {u"1/1/62"_s, u"01/01/62  "_s, u"1962-01-01"_s},
        {u"25/12/75"_s, u"25/12/75  "_s, u"1975-12-25"_s},
        {u"12/1/1985"_s, u"12/01/1985"_s, u"1985-01-12"_s},
        {u"12/01/1985"_s, u"12/01/1985"_s, u"1985-01-12"_s},
        {u"12011985"_s, u"12/01/1985"_s, u"1985-01-12"_s},
    };
    // clang-format on
    long id = 10;
    // A fresh employee for each case, numbered from 11 as the id is raised before use, so no case
    // sees a date stored by the one before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        AddEmployee(++id, u"Smith"_s, u"John"_s);
        auto doc = OpenDocument(id);
        CMainPage page;
        page.LoadFromRecord(doc.get());
        page.EnsureCreated();
        // Real mouse and key events are sent below, so the page is shown and made active first.
        // Setting the text directly would go around the handling of single keys that is tested
        // here.
        page.show();
        page.activateWindow();
        QWidget* dob = page.GetDlgItem(CMainPage::IDC_DOB);
        ASSERT_NE(dob, nullptr);
        // The click lands in the middle of a field with no date in it; what is typed next must
        // still be taken as a date from its first character.
        QTest::mouseClick(dob, Qt::LeftButton, Qt::NoModifier, dob->rect().center());
        QTest::keyClicks(dob, c.typed);
        EXPECT_EQ(page.GetDlgItemText(CMainPage::IDC_DOB), c.shown);
        ScriptedMessages messages;
        ASSERT_TRUE(page.UpdateData(true)) << messages.Texts().join(u'|').toStdString();
        ASSERT_TRUE(Save(*doc, {&page}).Saved());
        EXPECT_EQ(StoredDate(u"SELECT [dob] FROM [Employee] WHERE [empid] = ?"_s, {qlonglong(id)}), c.stored);
        EXPECT_EQ(messages.Texts(), QStringList());
    }
}

TEST_P(EmpPagePersonalTest, MainPageRefusesAFutureBirthAndWarnsOnceUnderSixteen)
{
    AddEmployee(7, u"Smith"_s, u"John"_s);
    auto doc = OpenDocument(7);
    CMainPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    ScriptedMessages messages;
    // Tomorrow is the nearest date that lies in the future; it is refused with the focus left on
    // the birth date.
    page.SetDlgItemText(CMainPage::IDC_DOB, Today(1));
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.GetFailedControl(), int(CMainPage::IDC_DOB));
    // Accepted, yet not silent: an age of 0 years, 0 months and 0 days brings the under-sixteen
    // message, the second in the list below.
    page.SetDlgItemText(CMainPage::IDC_DOB, Today());
    EXPECT_TRUE(page.UpdateData(true)) << "born today is not in the future";
    // Cleared so that the next young birth date can warn again. The page is then checked twice
    // with the same date, and only one further message may come of it.
    page.m_bUnder16Warned = false;
    page.SetDlgItemText(CMainPage::IDC_DOB, QDate::currentDate().addYears(-15).toString(u"dd/MM/yyyy"_s));
    EXPECT_TRUE(page.UpdateData(true));
    EXPECT_TRUE(page.UpdateData(true));
    EXPECT_EQ(messages.Texts(), (QStringList{kInvalidDobMessage, UnderSixteenMessage(0, 0, 0), UnderSixteenMessage(15, 0, 0)}));

    // A surname starting with # and an empty one have different messages. The three birth date
    // messages are still in the list, which is why the comparison starts at index 3.
    Type(page, CMainPage::IDC_SURNAME, u"#Smith"_s);
    EXPECT_FALSE(page.UpdateData(true));
    Type(page, CMainPage::IDC_SURNAME, QString());
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(messages.Texts().mid(3), (QStringList{kInvalidSurnameMessage, kSurnameRequiredMessage}));
    EXPECT_EQ(page.GetFailedControl(), int(CMainPage::IDC_SURNAME));
}

// Several entries wrong at once are refused one at a time, in the page's order, each with
// its message and the focus left on its control.
TEST_P(EmpPagePersonalTest, MainPageRefusesWrongEntriesOneAtATimeInItsOrder)
{
    auto doc = NewDocument();
    CMainPage page;
    // A new employee has no stored row to load, so the page only gets the document.
    page.SetEmpDoc(doc.get());
    page.EnsureCreated();
    // The sequence of these entries is itself an expectation: both numbers are refused before the
    // surname, although the surname is wrong from the start as well.
    const struct {
        int id;
        QString wrong;
        QString message; // empty: a number's range, in the form every range check words it
        QString right;
    } entries[] = {
        {CMainPage::IDC_DEPENDANTS, u"25"_s, QString(), u"2"_s},
        {CMainPage::IDC_EMPID, u"1000000000"_s, QString(), u"55"_s},
        {CMainPage::IDC_SURNAME, QString(), kSurnameRequiredMessage, u"Brown"_s},
        {CMainPage::IDC_FORENAME, QString(), kForenameRequiredMessage, u"Ann"_s},
        {CMainPage::IDC_DOB, u"31/02/2020"_s, kInvalidDateMessage, u"01/01/2000"_s},
        {CMainPage::IDC_NINO, u"AB1"_s, kNINumberMessage, u"AB123456C"_s},
    };
    // Everything is made wrong before the first check. Each round of the next loop then expects
    // one refusal and puts right only that entry, so six entries are wrong in the first round and
    // one in the last.
    for (const auto& e : entries)
        page.SetDlgItemText(e.id, e.wrong);
    for (const auto& e : entries) {
        // New for each round, so that the count of one covers this check alone.
        ScriptedMessages messages;
        EXPECT_FALSE(page.UpdateData(true)) << e.id;
        EXPECT_EQ(page.GetFailedControl(), e.id);
        ASSERT_EQ(messages.Texts().size(), 1) << e.id;
        // Only the opening words are compared, and the upper limit is left to the page; 25
        // dependants and the id 1000000000 have to lie above theirs.
        if (e.message.isEmpty())
            EXPECT_TRUE(messages.Texts().front().startsWith(u"Please enter an integer between 0 and "_s)) << e.id;
        else
            EXPECT_EQ(messages.Texts().front(), e.message);
        page.SetDlgItemText(e.id, e.right);
    }
    ScriptedMessages none;
    EXPECT_TRUE(page.UpdateData(true));
    EXPECT_TRUE(none.Texts().isEmpty());
    // Copies the entries into the record in memory. Nothing goes to the database here, so the
    // checks read the document's own members.
    page.SaveToRecord();
    EXPECT_EQ(doc->m_set.m_empid, 55);
    EXPECT_EQ(doc->m_set.m_Nochild, 2);
    EXPECT_EQ(doc->m_set.m_dob.left(10), u"2000-01-01"_s);
}

// A new employee's typed id held elsewhere is refused on the Main page, before anything is
// saved: one the payroll export still holds for a deleted employee, or one an employee since
// deleted was given (whatever deleted him), which the database never gives again.
TEST_P(EmpPagePersonalTest, NewEmployeeIdHeldByThePayrollExportOrGivenBeforeIsRefused)
{
    struct Case {
        const char* held;
        // May hold several statements, parted by a semicolon and one space; they are run one at a
        // time.
        QString store; // stores id 12 as held
        QString message;
    };
    const Case cases[] = {
        {"by the payroll export", u"INSERT INTO [PIEmployee] ([empid], [Surname]) VALUES (12, 'Gone')"_s,
         kPayrollExportIdMessage},
        {"by an employee since deleted",
         u"INSERT INTO [Employee] ([empid], [Surname]) VALUES (12, 'Gone'); DELETE FROM [Employee] WHERE [empid] = 12"_s,
         kEmployeeIdGivenBeforeMessage.arg(12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        // The payroll case gives one statement. The other gives two, an insert and a delete, after
        // which no employee has the id 12 but it has been used.
        for (const QString& statement : c.store.split(u"; "_s))
            Exec(statement);
        auto doc = NewDocument();
        CMainPage page;
        page.SetEmpDoc(doc.get());
        page.EnsureCreated();
        EXPECT_FALSE(IsReadOnly(page, CMainPage::IDC_EMPID));
        EXPECT_EQ(page.IsDlgButtonChecked(CMainPage::IDC_MALE), 1);
        // Both names are filled in first, so that the id is the only entry left to refuse.
        Type(page, CMainPage::IDC_SURNAME, u"Brown"_s);
        Type(page, CMainPage::IDC_FORENAME, u"Ann"_s);
        ScriptedMessages messages;
        Type(page, CMainPage::IDC_EMPID, u"12"_s);
        EXPECT_FALSE(page.UpdateData(true));
        EXPECT_EQ(messages.Texts(), QStringList{c.message});
        EXPECT_EQ(page.GetFailedControl(), int(CMainPage::IDC_EMPID));
        // The same page must accept another id once 12 has been refused: 0 passes as well as 13,
        // which was never given. The last one typed, 13, is what the field and the record hold
        // afterwards.
        for (const QString& id : {u"0"_s, u"13"_s}) {
            Type(page, CMainPage::IDC_EMPID, id);
            EXPECT_TRUE(page.UpdateData(true)) << id.toStdString();
        }
        EXPECT_EQ(page.GetEmployeeIdField(), 13);
        page.SaveToRecord();
        EXPECT_EQ(doc->m_set.m_empid, 13);
        // Never typed: the known-as name came from the forename.
        EXPECT_EQ(doc->m_set.m_KnownAs, u"Ann"_s);
        // Both cases use id 12, so the payroll row has to go before the next round; otherwise it
        // could be the reason for that refusal too.
        Exec(u"DELETE FROM [PIEmployee]"_s);
    }
}

TEST_P(EmpPagePersonalTest, MainPageShowsOnlyIdAndNamesWhenRestricted)
{
    // With the flag at 1 the page is cut down to the id and the two names; the value 2, used in
    // the next test, leaves the page whole but locked. The user is signed on before the page is
    // made.
    SignOnAs(u"JS"_s, [](CProfileSet& p) { p.SetFlag("Main", 1); });
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"NIno"_s, u"AB123456C"_s}});
    auto doc = OpenDocument(7);
    CMainPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    // What remains visible is for reading only.
    for (int id : {CMainPage::IDC_EMPID, CMainPage::IDC_SURNAME, CMainPage::IDC_FORENAME}) {
        EXPECT_TRUE(IsShown(page, page, id)) << id;
        EXPECT_TRUE(IsReadOnly(page, id)) << id;
    }
    for (int id :
         {CMainPage::IDC_NINO, CMainPage::IDC_DOB, CMainPage::IDC_TITLE, CMainPage::IDC_DETAILS_GROUP, CMainPage::IDC_AGE})
        EXPECT_FALSE(IsShown(page, page, id)) << id;
    // Whatever the page declares personal is left out with its caption, what it shows every
    // user stays: a field added to the page needs nothing of the restricted display, its caption
    // found by its text as a person reads it.
    const QList<QLabel*> labels = page.findChildren<QLabel*>();
    // Captions are looked up by their text, and one visible label with that text is enough. The
    // labels are collected once, after the controls have been made.
    const auto captionShown = [&](const QString& caption) {
        return std::any_of(labels.begin(), labels.end(),
                           [&](const QLabel* l) { return l->text() == caption && l->isVisibleTo(&page); });
    };
    // Goes through the declaration of the page and not a list kept here, so a new field is checked
    // against its own personal mark as soon as it is declared.
    for (const EmployeeField* f : EmployeePageFields(EEmpPage::Main)) {
        EXPECT_EQ(IsShown(page, page, f->id), !f->personal) << f->column.toStdString();
        // A check box carries its caption itself, so there is no separate label to look for; the
        // same goes for a field that declares no caption.
        if (f->input != FieldInput::Check && !f->caption.isEmpty()) {
            EXPECT_EQ(captionShown(f->caption), !f->personal) << f->column.toStdString() << " " << f->caption.toStdString();
        }
    }
}

TEST_P(EmpPagePersonalTest, ReadOnlyProfileLocksAnOpenedEmployeeOnly)
{
    SignOnAs(u"JS"_s, [](CProfileSet& p) {
        p.SetFlag("Main", 2);
        p.SetFlag("Address", 2);
    });
    // The licence is ticked because a tick normally opens the licence number for typing; the lock
    // of the page has to win over it.
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"drivlic"_s, true}});
    auto opened = OpenDocument(7);
    CMainPage main;
    main.LoadFromRecord(opened.get());
    main.EnsureCreated();
    EXPECT_TRUE(IsReadOnly(main, CMainPage::IDC_SURNAME));
    // A combo box has no read-only state as a line edit has, so the lock shows as a disabled
    // control here.
    EXPECT_FALSE(main.GetDlgItem(CMainPage::IDC_TITLE)->isEnabled());
    CAddressPage address;
    address.LoadFromRecord(opened.get());
    address.EnsureCreated();
    EXPECT_TRUE(IsReadOnly(address, CAddressPage::IDC_ADDRESS1));
    EXPECT_TRUE(IsReadOnly(address, CAddressPage::IDC_LICENCE_NUMBER)) << "a ticked licence does not open a look-only page";
    EXPECT_FALSE(address.GetDlgItem(CAddressPage::IDC_CAR_OWNER)->isEnabled());

    // The same user is still signed on with the same flags; only the document differs, and a new
    // employee's page must stay open for entry.
    auto created = NewDocument();
    CAddressPage newAddress;
    newAddress.SetEmpDoc(created.get());
    newAddress.EnsureCreated();
    EXPECT_FALSE(IsReadOnly(newAddress, CAddressPage::IDC_ADDRESS1));
    EXPECT_TRUE(newAddress.GetDlgItem(CAddressPage::IDC_CAR_OWNER)->isEnabled());
}

// ---- Address and Medical Details -------------------------------------------------------------------

TEST_P(EmpPagePersonalTest, AddressPageKeepsLicenceAndCarOnlyWhileTicked)
{
    AddCodes(u"[v-hometype]"_s, {u"OWNER"_s, u"RENTED"_s});
    // The two pairs start in opposite states: a ticked licence with its number, and an unticked
    // car that still has a registration. The registration is shown locked, and a save must clear
    // it although nobody touches it.
    AddEmployee(7, u"Smith"_s, u"John"_s,
                {{u"drivlic"_s, true},
                 {u"licno"_s, u"SMITH123"_s},
                 {u"carown"_s, false},
                 {u"Carregno"_s, u"AB12CDE"_s},
                 {u"homeadd1"_s, u"1 High St"_s},
                 {u"hometype"_s, u"OWNER"_s}});
    auto doc = OpenDocument(7);
    CAddressPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    EXPECT_EQ(page.GetDlgItemText(CAddressPage::IDC_HOME_STATUS), u"OWNER"_s);
    EXPECT_TRUE(IsReadOnly(page, CAddressPage::IDC_CAR_REG));
    EXPECT_EQ(page.GetDlgItemText(CAddressPage::IDC_CAR_REG), u"AB12CDE"_s);
    EXPECT_FALSE(IsReadOnly(page, CAddressPage::IDC_LICENCE_NUMBER));

    // Takes the tick away. The number stays on the screen, locked, and is emptied only in the
    // stored row.
    page.Click(CAddressPage::IDC_DRIVING_LICENCE);
    EXPECT_TRUE(IsReadOnly(page, CAddressPage::IDC_LICENCE_NUMBER));
    EXPECT_EQ(page.GetDlgItemText(CAddressPage::IDC_LICENCE_NUMBER), u"SMITH123"_s);
    EXPECT_TRUE(doc->m_bChanged);
    // Typed in small letters so that both conversions show: the address line gets a capital at its
    // start, the postcode becomes capitals throughout.
    Type(page, CAddressPage::IDC_ADDRESS2, u"townsville"_s);
    Type(page, CAddressPage::IDC_POSTCODE, u"ab1 2cd"_s);
    Choose(page, CAddressPage::IDC_HOME_STATUS, u"RENTED"_s);
    ASSERT_TRUE(page.UpdateData(true));
    // Asks the page for the value by column name, before any save, so it tells the conversion on
    // the page from what the database returns.
    EXPECT_EQ(page.EnteredValue(u"homeadd2"_s), QVariant(u"Townsville"_s));
    ASSERT_TRUE(Save(*doc, {&page}).Saved());
    EXPECT_EQ(Scalar(u"SELECT [licno] FROM [Employee] WHERE [empid] = 7"_s).toString(), QString());
    EXPECT_EQ(Scalar(u"SELECT [Carregno] FROM [Employee] WHERE [empid] = 7"_s).toString(), QString());
    EXPECT_EQ(Scalar(u"SELECT [homeadd2] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"Townsville"_s);
    EXPECT_EQ(Scalar(u"SELECT [homepost] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"AB1 2CD"_s);
    EXPECT_EQ(Scalar(u"SELECT [hometype] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"RENTED"_s);
}

TEST_P(EmpPagePersonalTest, MedicalDetailsGoToBothEmployeeRows)
{
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"DoctorsName"_s, u"Dr Who"_s}});
    // An update is enough, because storing the employee has already made the matching row in the
    // second table.
    Exec(u"UPDATE [Employee2] SET [MedicalNotes] = 'Asthma' WHERE [empid] = 7"_s);
    auto doc = OpenDocument(7);
    CMedicalPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    EXPECT_EQ(page.GetDlgItemText(CMedicalPage::IDC_DOCTORS_NAME), u"Dr Who"_s);
    EXPECT_EQ(page.GetDlgItemText(CMedicalPage::IDC_MEDICAL_NOTES), u"Asthma"_s);
    Type(page, CMedicalPage::IDC_SURGERY_ADDRESS3, u"Leeds"_s);
    Type(page, CMedicalPage::IDC_SURGERY_POSTCODE, u"ls1 1aa"_s);
    // Put in with a line break, which has to reach the column unchanged.
    page.Item<QPlainTextEdit>(CMedicalPage::IDC_MEDICAL_NOTES)->setPlainText(u"Asthma\nHay fever"_s);
    EXPECT_TRUE(doc->m_bChanged);
    ASSERT_TRUE(page.UpdateData(true));
    ASSERT_TRUE(Save(*doc, {&page}).Saved());
    EXPECT_EQ(Scalar(u"SELECT [SurgeryAddress3] FROM [Employee2] WHERE [empid] = 7"_s).toString(), u"Leeds"_s);
    EXPECT_EQ(Scalar(u"SELECT [SurgeryPostcode] FROM [Employee2] WHERE [empid] = 7"_s).toString(), u"LS1 1AA"_s);
    EXPECT_EQ(Scalar(u"SELECT [MedicalNotes] FROM [Employee2] WHERE [empid] = 7"_s).toString(), u"Asthma\nHay fever"_s);
    // This column belongs to the first table and was not edited; saving the page must leave it as
    // it was.
    EXPECT_EQ(Scalar(u"SELECT [DoctorsName] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"Dr Who"_s);
}

// ---- Next Of Kin ------------------------------------------------------------------------------

TEST_P(EmpPagePersonalTest, NextOfKinLineCompletesAndReturnCopiesTheAddress)
{
    AddCodes(u"[v-relation]"_s, {u"WIFE"_s, u"SON"_s});
    // The home address is what the next of kin lines are completed from. The second relation
    // starts as SON so that choosing the blank entry later has something to clear.
    AddEmployee(7, u"Smith"_s, u"John"_s,
                {{u"homeadd1"_s, u"12 High Street"_s},
                 {u"homeadd2"_s, u"Town"_s},
                 {u"homeadd3"_s, u"County"_s},
                 {u"nok2rel"_s, u"SON"_s}});
    auto doc = OpenDocument(7);
    CNextOfKinPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    auto* line1 = page.Item<QLineEdit>(CNextOfKinPage::IDC_NOK1_ADDRESS1);
    // After "12 h" the line is completed to "12 High Street", taking over the capital H. The part
    // not typed, "igh Street", is selected, so the next key replaces it.
    QTest::keyClicks(line1, u"12 h"_s);
    EXPECT_EQ(line1->text(), u"12 High Street"_s);
    EXPECT_EQ(line1->selectedText(), u"igh Street"_s);
    // Deletes the selected rest and leaves "12 H". If this change were completed again, the
    // suggestion could never be removed.
    QTest::keyClick(line1, Qt::Key_Backspace);
    EXPECT_EQ(line1->text(), u"12 H"_s) << "the change Backspace makes is not completed again";
    line1->setText(u"12 HIGH STREET"_s);
    EXPECT_EQ(line1->text(), u"12 HIGH STREET"_s) << "a text equal to a candidate but for case is kept";
    // Return copies the other address lines only when this line equals the home address exactly,
    // capitals included; "12 HIGH STREET" does not.
    QTest::keyClick(line1, Qt::Key_Return);
    EXPECT_EQ(page.GetDlgItemText(CNextOfKinPage::IDC_NOK1_ADDRESS2), QString()) << "a line differing in case copies nothing";
    line1->setText(u"12 High Street"_s);
    QTest::keyClick(line1, Qt::Key_Return);
    EXPECT_EQ(page.GetDlgItemText(CNextOfKinPage::IDC_NOK1_ADDRESS2), u"Town"_s);
    EXPECT_EQ(page.GetDlgItemText(CNextOfKinPage::IDC_NOK1_ADDRESS3), u"County"_s);

    // The second next of kin at the same address copies the first's lines.
    auto* other = page.Item<QLineEdit>(CNextOfKinPage::IDC_NOK2_ADDRESS1);
    // Now two addresses share the first line "12 High Street", one going on with Town and the
    // other with Village. The line copied to the second next of kin tells which of them was used.
    page.SetDlgItemText(CNextOfKinPage::IDC_NOK1_ADDRESS2, u"Village"_s);
    other->setText(u"12 High Street"_s);
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(page.GetDlgItemText(CNextOfKinPage::IDC_NOK2_ADDRESS2), u"Town"_s) << "the home address is tried first";

    Choose(page, CNextOfKinPage::IDC_NOK1_REL, u"WIFE"_s);
    Choose(page, CNextOfKinPage::IDC_NOK2_REL, u" "_s);
    Type(page, CNextOfKinPage::IDC_NOK1_NAME, u"mary smith"_s);
    EXPECT_TRUE(doc->m_bChanged);
    ASSERT_TRUE(page.UpdateData(true));
    ASSERT_TRUE(Save(*doc, {&page}).Saved());
    EXPECT_EQ(Scalar(u"SELECT [nok1name] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"Mary Smith"_s);
    EXPECT_EQ(Scalar(u"SELECT [nok1rel] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"WIFE"_s);
    EXPECT_EQ(Scalar(u"SELECT [nok2rel] FROM [Employee] WHERE [empid] = 7"_s).toString(), QString()) << "the blank entry";
    EXPECT_EQ(Scalar(u"SELECT [nok1address2] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"Village"_s);
    // Filled by the copy from the home address and never typed, so this shows that copied lines
    // are saved like typed ones.
    EXPECT_EQ(Scalar(u"SELECT [nok2address3] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"County"_s);
}

// ---- Bank -----------------------------------------------------------------------------------

TEST_P(EmpPagePersonalTest, BankPageOfANewEmployeeStartsWithTheirName)
{
    auto doc = NewDocument();
    // The names go straight into the record, before the page is made, because the page builds the
    // account name from them: title, forename and surname with single spaces between.
    doc->m_set.m_title = u"Mr"_s;
    doc->m_set.m_Firstname = u"John"_s;
    doc->m_set.m_Surname = u"Smith"_s;
    CBankPage page;
    page.SetEmpDoc(doc.get());
    page.EnsureCreated();
    EXPECT_EQ(page.GetDlgItemText(CBankPage::IDC_ACCOUNT_NAME), u"Mr John Smith"_s);
    EXPECT_FALSE(doc->m_bChanged) << "the page's own start changes nothing";
    page.SetDlgItemText(CBankPage::IDC_SORT_CODE, u"12-34-56"_s);
    Type(page, CBankPage::IDC_BANK_NAME, u"Northern Bank"_s);
    Type(page, CBankPage::IDC_ACCOUNT_CODE, u"12345678"_s);
    EXPECT_TRUE(doc->m_bChanged);
    ASSERT_TRUE(page.UpdateData(true));
    // Only the record in memory is filled; the new employee is not saved in this test.
    page.SaveToRecord();
    EXPECT_EQ(doc->m_set.m_banksort, u"12-34-56"_s);
    EXPECT_EQ(doc->m_set.m_bankname, u"Northern Bank"_s);
    EXPECT_EQ(doc->m_set.m_bankacc, u"12345678"_s);
    EXPECT_EQ(doc->m_set.m_BankAccountName, u"Mr John Smith"_s);
}

TEST_P(EmpPagePersonalTest, ReadOnlyBankPageDisablesTheSortCode)
{
    SignOnAs(u"JS"_s, [](CProfileSet& p) { p.SetFlag("Bank", 2); });
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"banksort"_s, u"11-22-33"_s}});
    auto doc = OpenDocument(7);
    CBankPage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    EXPECT_EQ(page.GetDlgItemText(CBankPage::IDC_SORT_CODE), u"11-22-33"_s);
    // The sort code is locked by disabling its control, while the bank name next to it becomes
    // read-only; the stored code is readable in both states.
    EXPECT_FALSE(page.GetDlgItem(CBankPage::IDC_SORT_CODE)->isEnabled());
    EXPECT_TRUE(IsReadOnly(page, CBankPage::IDC_BANK_NAME));
}

// ---- Picture --------------------------------------------------------------------------------

class PictureFiles {
public:
    // Makes one real bitmap of 4 by 3 pixels and one text file with a bitmap's name. The third
    // path is never written, so it stands for a file that is not there.
    PictureFiles()
    {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(good, "BMP");
        QFile text(bad);
        if (text.open(QIODevice::WriteOnly))
            text.write("not a bitmap");
    }
    // Must stay the first member: the paths below are built from it, and members are initialised
    // in the order they are declared. The folder is deleted with the object, so the object has to
    // outlive any page that reads from it.
    QTemporaryDir dir;
    const QString good = dir.filePath(u"face.bmp"_s);
    // The ending is that of a bitmap, so only the contents can give the file away.
    const QString bad = dir.filePath(u"notes.bmp"_s);
    const QString gone = dir.filePath(u"gone.bmp"_s);
};

// Queues the answer to the next file dialog, so it has to be called before Import is clicked. The
// path is captured by value because the script runs after this function has returned.
void ChooseFile(const QString& path)
{
    CModalDriver::Push([path](CDialog& dialog) {
        // The cast is not checked at run time: the next dialog to open must be the file chooser.
        auto& chooser = static_cast<CFileChooserDlg&>(dialog);
        chooser.SetPathName(path);
        chooser.EndDialog(IDOK);
    });
}

TEST_P(EmpPagePersonalTest, PictureImportKeepsThePreviousPictureOnABadFile)
{
    PictureFiles files;
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"picFileName"_s, files.good}});
    auto doc = OpenDocument(7);
    CPicturePage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    // Activation reads the stored picture; its size of 4 by 3 shows that the good file was loaded.
    page.OnSetActive();
    EXPECT_EQ(page.m_dib.GetDimensions(), QSize(4, 3));

    ScriptedMessages messages;
    ChooseFile(files.bad);
    page.Click(CPicturePage::IDC_IMPORT);
    EXPECT_EQ(messages.Texts().size(), 1);
    // A file that cannot be loaded must take away neither the name nor the picture, since the
    // previous file is still there to be shown.
    EXPECT_EQ(page.PictureFile(), files.good);
    EXPECT_FALSE(page.m_dib.IsEmpty());
    EXPECT_FALSE(doc->m_bChanged) << "a refused file changes nothing";

    // Cancelling the chooser must leave the picture name alone.
    CModalDriver::Push([](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
    page.Click(CPicturePage::IDC_IMPORT);
    EXPECT_EQ(page.PictureFile(), files.good);

    page.Click(CPicturePage::IDC_CLEAR);
    EXPECT_TRUE(page.m_dib.IsEmpty());
    EXPECT_TRUE(doc->m_bChanged);
    // The cleared picture has to empty the stored name as well, not just the display.
    ASSERT_TRUE(Save(*doc, {&page}).Saved());
    EXPECT_EQ(Scalar(u"SELECT [picFileName] FROM [Employee] WHERE [empid] = 7"_s).toString(), QString());
}

// The Picture page loads a bitmap with the headers tools write today; a JPEG picture is still
// no bitmap.
TEST_P(EmpPagePersonalTest, ThePicturePageLoadsAModernBitmapAndRefusesAJpeg)
{
    PictureFiles files;
    const QString jpeg = files.dir.filePath(u"face.jpg"_s);
    {
        // The same red picture as the good bitmap, written in another format, so the format is the
        // reason for the refusal.
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(jpeg, "JPEG"));
    }
    AddEmployee(7, u"Smith"_s, u"John"_s);
    auto doc = OpenDocument(7);
    CPicturePage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    page.OnSetActive();
    // Lengths in bytes of the two extended Windows bitmap headers, version 4 and version 5.
    for (const quint32 headerSize : {108u, 124u}) {
        const QString path = files.dir.filePath(u"modern%1.bmp"_s.arg(headerSize));
        {
            // The inner block closes the file, so that all its bytes are written before the page
            // opens it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(test_bitmaps::BitmapFile(headerSize, test_bitmaps::BitmapBits::Rgb24));
        }
        ScriptedMessages messages;
        ChooseFile(path);
        page.Click(CPicturePage::IDC_IMPORT);
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
        EXPECT_EQ(page.PictureFile(), path);
        // These files are 4 by 2, unlike the 4 by 3 bitmap of PictureFiles, so the size shows
        // which picture was loaded.
        EXPECT_EQ(page.m_dib.GetDimensions(), QSize(4, 2)) << headerSize;
    }
    ScriptedMessages messages;
    ChooseFile(jpeg);
    page.Click(CPicturePage::IDC_IMPORT);
    // value(0) gives an empty text if there was no message, so a missing refusal fails the
    // comparison without reading past the end of the list.
    EXPECT_EQ(messages.Texts().value(0), u"Invalid bitmap file"_s);
    // The last file that loaded is the one with the 124-byte header; the refused JPEG must not
    // have replaced it.
    ASSERT_TRUE(Save(*doc, {&page}).Saved());
    EXPECT_EQ(Scalar(u"SELECT [picFileName] FROM [Employee] WHERE [empid] = 7"_s).toString(),
              files.dir.filePath(u"modern124.bmp"_s));
}

// A stored picture name is read every time the page shows: a named pipe or a link to a device
// there is refused with the import message, and the page shows without waiting or reading.
TEST_P(EmpPagePersonalTest, AStoredPictureThatIsNoFileIsRefusedWithoutWaiting)
{
    PictureFiles files;
    const QString pipe = files.dir.filePath(u"pipe.bmp"_s);
    // Opening a named pipe for reading normally blocks until someone opens it for writing, which
    // nobody does here, so a plain open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = files.dir.filePath(u"zero.bmp"_s);
    // Reading /dev/zero never reaches an end, so the link has to be recognised by what it points
    // to before any reading starts.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, zero));
    long id = 7;
    for (const QString& stored : {pipe, zero}) {
        AddEmployee(++id, u"Smith"_s, u"John"_s, {{u"picFileName"_s, stored}});
        auto doc = OpenDocument(id);
        CPicturePage page;
        page.LoadFromRecord(doc.get());
        page.EnsureCreated();
        // Has to exist before the activation, which is where the stored name is read and refused.
        ScriptedMessages messages;
        page.OnSetActive();
        EXPECT_EQ(messages.Texts(), QStringList{CDib::kImportMessage}) << stored.toStdString();
        EXPECT_TRUE(page.m_dib.IsEmpty());
        EXPECT_EQ(page.PictureFile(), stored) << "the stored name stays as it is";
        EXPECT_FALSE(doc->m_bChanged);
    }
}

// An employee without a picture: a file that is no bitmap leaves them without one and
// unchanged, so that closing the window asks nothing.
TEST_P(EmpPagePersonalTest, APictureThatFailsToLoadIsNoChangeOfAnEmployeeWithoutOne)
{
    PictureFiles files;
    AddEmployee(7, u"Smith"_s, u"John"_s);
    auto doc = OpenDocument(7);
    CPicturePage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    page.OnSetActive();
    ScriptedMessages messages;
    // Two ways to fail: a file that is there but holds no bitmap, and a path with no file behind
    // it.
    for (const QString& file : {files.bad, files.gone}) {
        ChooseFile(file);
        page.Click(CPicturePage::IDC_IMPORT);
        EXPECT_EQ(messages.Texts().size(), 1) << file.toStdString();
        // Reset for the next file, so that each one is expected to bring exactly one message.
        messages = {};
        EXPECT_EQ(page.PictureFile(), QString());
        EXPECT_TRUE(page.m_dib.IsEmpty());
        EXPECT_FALSE(doc->m_bChanged) << file.toStdString() << ": a picture that did not load changes nothing";
    }
    // The counterpart: the same page, after two failures, still takes a good file and then does
    // mark the document as changed.
    ChooseFile(files.good);
    page.Click(CPicturePage::IDC_IMPORT);
    EXPECT_TRUE(doc->m_bChanged) << "a picture that loaded is a change";
}

TEST_P(EmpPagePersonalTest, PictureOfAMissingFileIsReportedAtEachActivation)
{
    PictureFiles files;
    AddEmployee(7, u"Smith"_s, u"John"_s, {{u"picFileName"_s, files.gone}});
    auto doc = OpenDocument(7);
    CPicturePage page;
    page.LoadFromRecord(doc.get());
    page.EnsureCreated();
    ScriptedMessages messages;
    page.OnSetActive();
    // The second activation must complain again, so a failed load is not remembered as dealt with.
    page.OnSetActive();
    EXPECT_EQ(messages.Texts(), (QStringList{CDib::kImportMessage, CDib::kImportMessage}));
    EXPECT_TRUE(page.m_dib.IsEmpty());

    // A bad file when the previous one has gone too clears the picture.
    ChooseFile(files.bad);
    // There is no earlier picture to go back to, since the stored file is missing as well. The
    // name is therefore emptied, and that counts as a change, unlike a refused file whose
    // predecessor still loads.
    page.Click(CPicturePage::IDC_IMPORT);
    EXPECT_EQ(page.PictureFile(), QString());
    EXPECT_TRUE(doc->m_bChanged);

    // After all that a good file is accepted as usual, and its path reaches the record.
    ChooseFile(files.good);
    page.Click(CPicturePage::IDC_IMPORT);
    EXPECT_EQ(page.PictureFile(), files.good);
    page.SaveToRecord();
    EXPECT_EQ(doc->m_set.m_picFileName, files.good);
}

KESTRO_ALL_BACKENDS(EmpPagePersonalTest);

} // namespace
