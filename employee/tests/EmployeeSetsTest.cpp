/*
 * Checks the employee record sets against the tables they read, on each backend, and the small
 * text and weight functions that go with them. Most tests fill the tables with plain SQL through
 * Exec(), set a record set's parameters, open it with CBaseSet::OpenSet() and compare its members
 * with what was stored. The column tests open the sets on a condition that is never true, because
 * they need the layout and not the rows. Names are put in lower case on both sides before they are
 * compared. The two tests declared with TEST use no database and run once.
 */
#include "employee/EmpOleSet.h"
#include "employee/EmpSet.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeListSets.h"
#include "employee/MergeText.h"
#include "employee/WorkingDays.h"
#include "testsupport/TestDatabase.h"

#include <QDate>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// Both ends are included, so UserDefChar from 1 to 10 gives ten names; a start above the end gives
// none.
QStringList Numbered(const QString& stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << stem + QString::number(i);
    return out;
}

// The employee record's columns in the order the employee set binds them.
QStringList EmployeeColumns()
{
    QStringList c = {
        u"empid"_s,
        u"Surname"_s,
        u"Firstname"_s,
        u"Middle Names"_s,
        u"title"_s,
        u"dob"_s,
        u"status"_s,
        u"sex"_s,
        u"NIno"_s,
        u"Nochild"_s,
        u"disabled"_s,
        u"regdisno"_s,
        u"nationality"_s,
        u"ethnic"_s,
        u"religion"_s,
        u"drivlic"_s,
        u"licno"_s,
        u"carown"_s,
        u"Carregno"_s,
        u"homeadd1"_s,
        u"homeadd2"_s,
        u"homeadd3"_s,
        u"homeadd4"_s,
        u"homeadd5"_s,
        u"homepost"_s,
        u"homephone"_s,
        u"homeemail"_s,
        u"hometype"_s,
        u"dateemploy"_s,
        u"left"_s,
        u"dateleft"_s,
        u"leavereas"_s,
        u"leavenotes"_s,
        u"reemploy"_s,
        u"employtype"_s,
        u"holdays"_s,
        u"howrecruit"_s,
        u"recruit cost"_s,
        u"intextno"_s,
        u"coemail"_s,
        u"pensche"_s,
        u"pendateelig"_s,
        u"pendatejoin"_s,
        u"phi"_s,
        u"phidetails"_s,
        u"cocar"_s,
        u"cocarreg"_s,
        u"cocarmake"_s,
        u"perspetrol"_s,
        u"paidbonus"_s,
        u"prp"_s,
        u"portphone"_s,
        u"portno"_s,
        u"commissiondets"_s,
        u"otherbens"_s,
        u"bankname"_s,
        u"bankadd1"_s,
        u"bankadd2"_s,
        u"bankadd3"_s,
        u"bankadd4"_s,
        u"bankpost"_s,
        u"banksort"_s,
        u"bankacc"_s,
        u"nok1name"_s,
        u"nok1rel"_s,
        u"nok1address1"_s,
        u"nok1address2"_s,
        u"nok1address3"_s,
        u"nok1address4"_s,
        u"nok1post"_s,
        u"nok1homeph"_s,
        u"nok1workph"_s,
        u"nok2name"_s,
        u"nok2rel"_s,
        u"nok2address1"_s,
        u"nok2address2"_s,
        u"nok2address3"_s,
        u"nok2address4"_s,
        u"nok2post"_s,
        u"nok2homeph"_s,
        u"nok2workph"_s,
        u"picFileName"_s,
        u"LocCode"_s,
        u"DeptCode"_s,
        u"SecLevel"_s,
        u"ReportsTo"_s,
        u"FixedTermEndDate"_s,
        u"WDSunday"_s,
        u"WDMonday"_s,
        u"WDTuesday"_s,
        u"WDWednesday"_s,
        u"WDThursday"_s,
        u"WDFriday"_s,
        u"WDSaturday"_s,
        u"KnownAs"_s,
        u"BankAccountName"_s,
        u"DoctorsName"_s,
        u"SurgeryAddress1"_s,
        u"SurgeryAddress2"_s,
        u"SurgeryTelephone"_s,
    };
    // The list above has 100 names; these fifteen and the last four bring it to 119. The order
    // matters, as it is compared position by position with the set and with the table.
    c << Numbered(u"UserDefChar"_s, 1, 10) << Numbered(u"UserDefNumber"_s, 1, 5);
    c << u"SurgeryTelephone2"_s << u"PayrollID"_s << u"IncludeInPayroll"_s << u"HolProfile"_s;
    return c;
}

// Takes the names a set reports for its bound columns, in binding order and lower case, ready to
// compare with Lower() and TableColumns().
QStringList Names(const std::vector<CColumnInfo>& columns)
{
    QStringList out;
    for (const CColumnInfo& c : columns)
        out << c.m_strName.toLower();
    return out;
}

// Column names are not case sensitive in SQL as these tests use it: [Left] and [left] name the
// same column. Lower case on both sides keeps a difference in spelling from failing a test about
// order.
QStringList Lower(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << n.toLower();
    return out;
}

class EmployeeSetsTest : public DatabaseTest {
protected:
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    QVariant Scalar(const QString& sql, const QVariantList& values = {}) { return Db().ScalarQuery(sql, values); }
    // Every column of a table, in its stored order (the backend's own row id left out).
    QStringList TableColumns(const QString& table)
    {
        // The condition is never true, so no row is fetched, yet the result still describes the
        // columns. The query has to run before record() is asked, because an inactive query has no
        // fields to name.
        QSqlQuery q = Db().Prepare(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
        Db().Exec(q);
        QStringList out;
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i) {
            if (record.fieldName(i) != Db().Dialect().RowIdColumn())
                out << record.fieldName(i).toLower();
        }
        return out;
    }
};

TEST_P(EmployeeSetsTest, EmployeeSetBindsTheTableColumnsInOrder)
{
    CEmpSet emp;
    // Opening on a condition without rows is enough to have the set bind its fields and report its
    // columns.
    ASSERT_TRUE(CBaseSet::OpenSet(u"[Employee] WHERE 1 = 0"_s, &emp, CRecordset::dynaset, CRecordset::none));
    EXPECT_EQ(emp.GetBoundFieldCount(), CEmpSet::BoundColumns());
    const QStringList expected = Lower(EmployeeColumns());
    // An ASSERT, so that a wrong length stops the test before the two lists are compared.
    ASSERT_EQ(expected.size(), CEmpSet::BoundColumns());
    EXPECT_EQ(Names(emp.GetColumnInfo()), expected);

    // The table holds the set's columns in the same order, and the columns the set leaves out;
    // a column added later follows those, where ALTER TABLE puts it.
    const QStringList leftOut = Lower(
        {u"PayrollNo"_s, u"PayrollSystem"_s, u"Password"_s, u"PasswordExpiryDate"_s, u"PasswordExpiryAttempts"_s, u"Initials"_s});
    QStringList table = TableColumns(u"[Employee]"_s);
    // removeAll() returns how many entries it took out, so 1 shows that the column exists exactly
    // once. What remains keeps its order and must then equal the set's own list.
    for (const QString& column : leftOut)
        EXPECT_EQ(table.removeAll(column), 1) << column.toStdString();
    EXPECT_EQ(table, expected);

    CEmpSet2 emp2;
    ASSERT_TRUE(CBaseSet::OpenSet(u"[Employee2] WHERE 1 = 0"_s, &emp2, CRecordset::dynaset, CRecordset::none));
    // Four named columns, ten texts and five numbers make 19. Unlike the first table, this one has
    // no columns that its set leaves out, so the set and the table are compared with the same
    // list.
    QStringList second = {u"empid"_s, u"SurgeryAddress3"_s, u"SurgeryPostcode"_s, u"MedicalNotes"_s};
    second << Numbered(u"UserDefChar"_s, 11, 20) << Numbered(u"UserDefNumber"_s, 6, 10);
    EXPECT_EQ(Names(emp2.GetColumnInfo()), Lower(second));
    EXPECT_EQ(TableColumns(u"[Employee2]"_s), Lower(second));

    CEmpOleSet documents;
    ASSERT_TRUE(CBaseSet::OpenSet(u"[EmployeeDocuments] WHERE 1 = 0"_s, &documents, CRecordset::dynaset, CRecordset::none));
    const QStringList ole = Lower({u"empid"_s, u"Description"_s, u"Documents"_s, u"Notes"_s, u"Location"_s, u"Type"_s,
                                   u"ClassType"_s, u"DocCat"_s, u"InUse"_s});
    EXPECT_EQ(Names(documents.GetColumnInfo()), ole);
    EXPECT_EQ(TableColumns(u"[EmployeeDocuments]"_s), ole);
}

// Every column of the two employee tables, as the program builds them, is on a page whose
// profile setting hides it or is marked as not personal: a new column on neither would go
// into merge files and queries whatever the profile says.
TEST_P(EmployeeSetsTest, EveryEmployeeColumnIsHiddenWithItsPageOrIsNotPersonal)
{
    // The function answers 1, hidden, for whichever setting it is asked about, so the result joins
    // the lists of all pages.
    const QSet<QString> onAPage = HiddenEmployeeColumns([](const QString&) { return 1; });
    for (const QString& table : {u"[Employee]"_s, u"[Employee2]"_s}) {
        const QStringList columns = TableColumns(table);
        ASSERT_FALSE(columns.isEmpty()) << table.toStdString();
        // Two booleans that must differ make an exclusive or: a column on a page's list and also
        // marked as not personal fails, and so does one that is neither. The lookup is case
        // sensitive and TableColumns() gives lower case, so the page lists have to be in lower
        // case as well.
        for (const QString& column : columns)
            EXPECT_NE(onAPage.contains(column), IsNotPersonalEmployeeColumn(column))
                << table.toStdString() << " [" << column.toStdString()
                << "]: one of a page's hidden list or marked as not personal, never both nor neither";
    }
    // A page's list names only columns that exist.
    const QStringList all = TableColumns(u"[Employee]"_s) + TableColumns(u"[Employee2]"_s);
    // The check in the other direction: a misspelt name on a page's list would hide nothing and
    // could go unnoticed, as it belongs to no table.
    for (const QString& column : onAPage)
        EXPECT_TRUE(all.contains(column)) << column.toStdString() << " is on a page's list and in neither table";
}

TEST_P(EmployeeSetsTest, UserFieldSelectListsKeepTheirOrdinals)
{
    ASSERT_EQ(EmployeeUserFieldColumns().size(), 124);
    ASSERT_EQ(Employee2UserFieldColumns().size(), 17);
    // Stored layouts refer to these positions.
    EXPECT_EQ(EmployeeUserFieldColumns()[86], u"[PayrollNo]"_s);
    // This order is not the stored order of the table. Here [Initials] comes directly before
    // [UserDefChar1] and [HolProfile] is last, at 123 of 124 entries counted from 0. A new column
    // put in the middle would shift the ones after it and change what a stored layout shows.
    EXPECT_EQ(EmployeeUserFieldColumns()[104], u"[Initials]"_s);
    EXPECT_EQ(EmployeeUserFieldColumns()[105], u"[UserDefChar1]"_s);
    EXPECT_EQ(EmployeeUserFieldColumns()[123], u"[HolProfile]"_s);
    // Only the key and the postcode come before it, so ten texts and five numbers fill positions 2
    // to 16, which makes 17.
    EXPECT_EQ(Employee2UserFieldColumns()[2], u"[UserDefChar11]"_s);
    EXPECT_TRUE(EmployeeUserFieldSelect().startsWith(u"SELECT [empid], [Surname], "_s));
    EXPECT_TRUE(EmployeeUserFieldSelect().endsWith(u"[HolProfile] FROM [Employee]"_s));
    EXPECT_TRUE(Employee2UserFieldSelect().endsWith(u"[UserDefNumber10] FROM [Employee2]"_s));

    // Both run against the tables.
    Exec(u"INSERT INTO [Employee] ([empid], [Surname]) VALUES (4, 'Hart')"_s);
    Exec(u"INSERT INTO [Employee2] ([empid], [SurgeryPostcode]) VALUES (4, 'LS1 1AA')"_s);
    // A condition can simply be added, because the select text ends with the table name.
    QSqlQuery q = Db().Prepare(EmployeeUserFieldSelect() + u" WHERE empid = ?"_s);
    Db().Exec(q, {4});
    ASSERT_TRUE(q.next());
    // The result must have as many columns as the list, so that a position in the list is also the
    // position in the row; value(1) is then the surname.
    EXPECT_EQ(q.record().count(), 124);
    EXPECT_EQ(q.value(1).toString(), u"Hart"_s);
    QSqlQuery q2 = Db().Prepare(Employee2UserFieldSelect() + u" WHERE empid = ?"_s);
    Db().Exec(q2, {4});
    ASSERT_TRUE(q2.next());
    EXPECT_EQ(q2.record().count(), 17);
    EXPECT_EQ(q2.value(1).toString(), u"LS1 1AA"_s);
}

TEST_P(EmployeeSetsTest, EmployeeRowRoundTripsWithEmptyDatesAsNull)
{
    {
        // The writing set lives in a block of its own and is gone before the row is read back, so
        // the values checked below come from the database and not from its members.
        CEmpSet emp;
        ASSERT_TRUE(CBaseSet::OpenSet(u"[Employee] WHERE 1 = 0"_s, &emp, CRecordset::dynaset, CRecordset::none));
        // AddNew() starts from cleared members, so what is not assigned below is stored as empty.
        emp.AddNew();
        EXPECT_FALSE(emp.m_left);
        EXPECT_TRUE(emp.m_Surname.isEmpty());
        emp.m_empid = 12;
        emp.m_Surname = u"O'Neill"_s;
        emp.m_Middle_Names = u"Ann Marie"_s;
        emp.m_dob = u"1980-02-29"_s;
        emp.m_recruit_cost = 250.5;
        emp.m_leavenotes = u"Moved away"_s;
        emp.m_SecLevel = 3;
        emp.m_ReportsTo = 7;
        // The arrays count from 0 and the columns from 1: index 9 is UserDefChar10 and, in the
        // next line, index 4 is UserDefNumber5. Both are the last of their array, where an error
        // in the binding range would show.
        emp.m_UserDefChar[9] = u"ten"_s;
        emp.m_UserDefNumber[4] = 5.25;
        emp.m_IncludeInPayroll = true;
        emp.m_HolProfile = u"STD"_s;
        ASSERT_NO_THROW(emp.Update());
    }
    // The date of employment was never assigned, while the date of birth was, so this one row
    // shows that an empty date becomes NULL and a filled one is kept.
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [Employee] WHERE [dateemploy] IS NULL AND [dob] = '1980-02-29'"_s).toInt(), 1)
        << "an empty date is stored as NULL";
    // 30 December 1899 is day zero of OLE dates and stands for an empty date in stored rows. It is
    // written past the set, with SQL, because the set itself stores NULL.
    Exec(u"UPDATE [Employee] SET [dateleft] = #1899-12-30#"_s);

    CEmpSet emp;
    // The value for the question mark has to be in place before the set is opened, since opening
    // runs the query.
    emp.m_params = {12};
    ASSERT_TRUE(
        CBaseSet::OpenSet(u"[Employee] WHERE [Employee].[empid] = ?"_s, &emp, CRecordset::snapshot, CRecordset::readOnly));
    ASSERT_FALSE(emp.IsEOF());
    EXPECT_EQ(emp.m_Surname, u"O'Neill"_s);
    EXPECT_EQ(emp.m_Middle_Names, u"Ann Marie"_s);
    // Only the beginning is compared, as the text read back may have a time after the date.
    EXPECT_TRUE(emp.m_dob.startsWith(u"1980-02-29"_s));
    EXPECT_TRUE(emp.m_dateleft.isEmpty()) << "the stored empty date reads back as empty";
    EXPECT_DOUBLE_EQ(emp.m_recruit_cost, 250.5);
    EXPECT_EQ(emp.m_leavenotes, u"Moved away"_s);
    EXPECT_EQ(emp.m_SecLevel, 3);
    EXPECT_EQ(emp.m_ReportsTo, 7);
    EXPECT_EQ(emp.m_UserDefChar[9], u"ten"_s);
    EXPECT_DOUBLE_EQ(emp.m_UserDefNumber[4], 5.25);
    EXPECT_TRUE(emp.m_IncludeInPayroll);
    EXPECT_EQ(emp.m_HolProfile, u"STD"_s);
}

TEST(EmployeeWorkingDays, WeightFollowsTheText)
{
    struct Case {
        const char16_t* text;
        int weekday;
        double current;
        double expected;
    };
    // No known text has the weight 9, so a 9 in the result shows that the current value was handed
    // back unchanged. An empty text or a single space means a normal week: 0 on days 0 and 6,
    // Sunday and Saturday, and 1 on the days between. Known texts must match exactly, so "Yes "
    // and "yes" count as unknown, as do two spaces.
    const Case cases[] = {
        {u"Yes", 0, 9, 1.0}, {u"No", 3, 9, 0.0},   {u"1/2 Day", 1, 9, 0.5}, {u"1/4 Day", 2, 9, 0.25}, {u"3/4 Day", 6, 9, 0.75},
        {u"", 0, 9, 0.0},    {u"", 1, 9, 1.0},     {u"", 5, 9, 1.0},        {u"", 6, 9, 0.0},         {u" ", 3, 9, 1.0},
        {u" ", 6, 9, 0.0},   {u"Yes ", 2, 9, 9.0}, {u"yes", 2, 0.4, 0.4},   {u"  ", 2, 9, 9.0},       {u"Half", 4, 0.3, 0.3},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_DOUBLE_EQ(WorkingDayWeight(text, c.weekday, c.current), c.expected)
            << '"' << text.toStdString() << "\" day " << c.weekday;
    }
}

TEST_P(EmployeeSetsTest, WorkingDaysReadTheEmployeesTexts)
{
    // Stores one text for each day: the five known ones, one with a space at its end and a single
    // space.
    Exec(u"INSERT INTO [Employee] ([empid], [WDSunday], [WDMonday], [WDTuesday], [WDWednesday], [WDThursday], [WDFriday], "
         "[WDSaturday]) VALUES (3, 'No', 'Yes', '1/2 Day', '3/4 Day', '1/4 Day', 'Yes ', ' ')"_s);
    // Whatever the array held: "Yes " is no known text, so Friday counts as an empty text.
    double weights[7] = {9, 9, 9, 9, 9, 9, 9};
    EXPECT_TRUE(GetEmployeeWorkingDays(3, weights));
    // Friday comes out as 1 and not as 9, so what the caller left in the array does not reach the
    // result. Saturday's single space counts as empty and gives 0.
    const double expected[7] = {0, 1, 0.5, 0.75, 0.25, 1, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(weights[i], expected[i]) << "day " << i;

    double unknown[7] = {9, 9, 9, 9, 9, 9, 9};
    // There is no row 404, and the call still returns true and fills the normal week. A caller
    // cannot learn from the result whether the employee exists.
    EXPECT_TRUE(GetEmployeeWorkingDays(404, unknown));
    const double week[7] = {0, 1, 1, 1, 1, 1, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(unknown[i], week[i]) << "an unknown employee works Monday to Friday, day " << i;
}

TEST(EmployeeMergeText, TextForms)
{
    struct Case {
        QString actual;
        QString expected;
    };
    // Amounts are rounded to two decimals: 0.005 becomes 0.01, its nearest double lying slightly
    // above one half of a hundredth. A date is accepted with blanks around it and with a time,
    // which is dropped, and a blank text gives an empty one.
    const Case cases[] = {
        {IntToText(42), u"42"_s},
        {IntToText(-7), u"-7"_s},
        {ChooseText(true, u"Male"_s, u"Female"_s), u"Male"_s},
        {ChooseText(false, u"Male"_s, u"Female"_s), u"Female"_s},
        {AmountToText(1234.5), u"1234.50"_s},
        {AmountToText(0.005), u"0.01"_s},
        {AmountToText(-3), u"-3.00"_s},
        {DisplayDate(u"2004-03-07"_s), u"07/03/2004"_s},
        {DisplayDate(u" 2004-03-07 13:45:00 "_s), u"07/03/2004"_s},
        {DisplayDate(u" "_s), QString()},
        {DisplayDate(QString()), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST_P(EmployeeSetsTest, PostHoldersAtADate)
{
    // The date on which the posts are looked at. The rows below are placed around it, down to a
    // single day before and after.
    const QDate day(2024, 6, 15);
    Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [Left], [FixedTermEndDate]) VALUES "
         "(1, 'Open', 'A', FALSE, NULL), (2, 'Zero', 'B', FALSE, NULL), (3, 'Today', 'C', FALSE, '2024-12-31'), "
         "(4, 'Later', 'D', FALSE, NULL), (5, 'Ended', 'E', FALSE, NULL), (6, 'Future', 'F', FALSE, NULL), "
         "(7, 'Leaver', 'G', TRUE, NULL), (8, 'Other', 'H', FALSE, NULL), (9, 'Quote', 'I', FALSE, NULL)"_s);
    // Employees 1 to 4 hold the post on 15 June 2024: 1 has no end date, 2 has the empty date of
    // 1899 as its end, 3 starts and ends on that very day, so both limits are included, and 4 ends
    // later. The others do not: 5 ended the day before, 6 starts the day after, 7 has left, 8 has
    // another post and 9 holds the post whose code has a quote in it.
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES "
         "(1, '2020-01-01', NULL, 'CLERK'), (2, '2020-01-01', '1899-12-30', 'CLERK'), (3, '2024-06-15', '2024-06-15', 'CLERK'), "
         "(4, '2021-01-01', '2030-01-01', 'CLERK'), (5, '2020-01-01', '2024-06-14', 'CLERK'), "
         "(6, '2024-06-16', NULL, 'CLERK'), (7, '2020-01-01', NULL, 'CLERK'), (8, '2020-01-01', NULL, 'TYPIST'), "
         "(9, '2020-01-01', NULL, 'O''BRIEN POST')"_s);

    CEmployeeJobSet set;
    ASSERT_TRUE(CEmployeeJobSet::FilterAtDate(u"CLERK"_s, &set, day));
    // The set joins the employee with the job for a list, and is opened for reading only.
    EXPECT_FALSE(set.CanUpdate());
    QList<long> ids;
    for (; !set.IsEOF(); set.MoveNext())
        ids << set.m_EmpID;
    EXPECT_EQ(ids, (QList<long>{1, 2, 3, 4}));

    // The loop above has run the set to its end, so the filter is applied again, to the same
    // object, before single rows are looked at.
    ASSERT_TRUE(CEmployeeJobSet::FilterAtDate(u"CLERK"_s, &set, day));
    set.MoveFirst();
    // Two steps from the first row lead to the third, employee 3, the one whose post lasts a
    // single day.
    set.MoveNext();
    set.MoveNext();
    EXPECT_EQ(set.m_Surname, u"Today"_s);
    EXPECT_EQ(set.m_FirstName, u"C"_s);
    EXPECT_TRUE(set.m_DateTo.startsWith(u"2024-06-15"_s));
    EXPECT_EQ(set.m_FixedTermEndDate, u"2024-12-31"_s) << "the fixed-term end date is read as stored";
    EXPECT_FALSE(set.m_Left);

    // A post code with a quote is a value, not part of the statement.
    ASSERT_TRUE(CEmployeeJobSet::FilterAtDate(u"O'BRIEN POST"_s, &set, day));
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_EmpID, 9);
}

TEST_P(EmployeeSetsTest, DocumentInUseFlag)
{
    Exec(u"INSERT INTO [Employee] ([empid]) VALUES (1), (2)"_s); // whose documents they are
    Exec(u"INSERT INTO [EmployeeDocuments] ([empid], [Description], [Documents], [InUse]) VALUES (1, 'CV', ?, FALSE), "
         "(1, 'Contract', NULL, TRUE), (2, 'CV', NULL, TRUE)"_s,
         {QByteArray("%PDF-1.4 ...")});
    // The same description gives different answers for employees 1 and 2, so both the description
    // and the employee id take part in the search.
    EXPECT_FALSE(CEmpOleSet::IsDocumentInUse(u"CV"_s, 1));
    EXPECT_TRUE(CEmpOleSet::IsDocumentInUse(u"Contract"_s, 1));
    EXPECT_TRUE(CEmpOleSet::IsDocumentInUse(u"CV"_s, 2));
    // A document that does not exist counts as not in use, so the answer false does not prove that
    // there is one.
    EXPECT_FALSE(CEmpOleSet::IsDocumentInUse(u"Missing"_s, 1));
    // The whole text is compared as a description and matches none. If it became part of the
    // statement, its OR would be true for each row and the answer could change.
    EXPECT_FALSE(CEmpOleSet::IsDocumentInUse(u"x' OR '1'='1"_s, 1));

    CEmpOleSet set;
    // The values are taken in the order of the question marks: first the employee id, then the
    // description.
    set.m_params = {1, u"CV"_s};
    ASSERT_TRUE(CBaseSet::OpenSet(u"[EmployeeDocuments] WHERE [empid] = ? AND [Description] = ?"_s, &set, CRecordset::dynaset,
                                  CRecordset::none));
    ASSERT_FALSE(set.IsEOF());
    // The document is held as bytes and comes back exactly as it was bound in the INSERT.
    EXPECT_EQ(set.m_Documents, QByteArray("%PDF-1.4 ..."));
}

TEST_P(EmployeeSetsTest, NameSummaryAndPaySets)
{
    Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [Middle Names], [title], [Left], [employtype], [dob], "
         "[dateemploy]) VALUES (1, 'Brown', 'Amy', 'Jo', 'Ms', FALSE, 'FULL', '1970-05-01', '2000-01-01'), "
         "(2, 'Adams', 'Ben', '', 'Mr', TRUE, 'PART', NULL, NULL), (3, 'Cole', 'Cat', '', 'Mrs', FALSE, 'FULL', NULL, NULL)"_s);

    CEmpNameSet names;
    // Here the set carries its own condition and sort order, and OpenSet() gets an empty text in
    // place of a statement. The boolean is bound as a parameter, so the test does not depend on
    // how a backend writes true and false. Adams has left and drops out; Brown and Cole remain.
    names.m_strFilter = u"[Left] = ?"_s;
    names.m_params = {false};
    names.m_strSort = u"[Surname]"_s;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &names, CRecordset::snapshot, CRecordset::readOnly));
    QStringList surnames;
    for (; !names.IsEOF(); names.MoveNext())
        surnames << names.m_Surname;
    EXPECT_EQ(surnames, (QStringList{u"Brown"_s, u"Cole"_s}));

    CEmpSummarySet summary;
    // A complete SELECT can be given in place of a table and a condition. The count has no name of
    // its own, so it reaches m_EmpNumber as the second column. FULL sorts before PART and has two
    // employees, Brown and Cole.
    ASSERT_TRUE(CBaseSet::OpenSet(u"SELECT [employtype], COUNT(*) FROM [Employee] GROUP BY [employtype] ORDER BY [employtype]"_s,
                                  &summary, CRecordset::snapshot, CRecordset::readOnly));
    ASSERT_FALSE(summary.IsEOF());
    EXPECT_EQ(summary.m_employtype, u"FULL"_s);
    EXPECT_EQ(summary.m_EmpNumber, 2);

    Exec(
        u"INSERT INTO [e-payhist] ([empid], [datefrom], [dateto], [pay], [period]) VALUES (1, '2001-01-01', NULL, 21000.5, 'YEAR')"_s);
    // Joins a pay row with its employee. Only employee 1 has pay history, so the join gives one
    // row, and its missing end date reads as an empty text.
    CEmployeePaySet pay;
    ASSERT_TRUE(CBaseSet::OpenSet(
        u"SELECT [e-payhist].[empid], [e-payhist].[datefrom], [e-payhist].[dateto], [e-payhist].[pay], [e-payhist].[period], "
        "[Employee].[dob], [Employee].[employtype], [Employee].[Surname], [Employee].[Firstname], [Employee].[dateemploy], "
        "[Employee].[left] FROM [e-payhist], [Employee] WHERE [Employee].[empid] = [e-payhist].[empid]"_s,
        &pay, CRecordset::snapshot, CRecordset::readOnly));
    ASSERT_FALSE(pay.IsEOF());
    EXPECT_EQ(pay.m_EmpID, 1);
    EXPECT_DOUBLE_EQ(pay.m_Pay, 21000.5);
    EXPECT_EQ(pay.m_Period, u"YEAR"_s);
    EXPECT_TRUE(pay.m_DateTo.isEmpty());
    EXPECT_TRUE(pay.m_DOB.startsWith(u"1970-05-01"_s));
    EXPECT_EQ(pay.m_FirstName, u"Amy"_s);
    EXPECT_FALSE(pay.m_Left);
}

// Tests written with TEST_P run only once they are instantiated for a set of parameters, here the
// backends. A new TEST_P of this fixture needs no line of its own.
KESTRO_ALL_BACKENDS(EmployeeSetsTest);

} // namespace
