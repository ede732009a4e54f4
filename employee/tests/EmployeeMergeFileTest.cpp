// The employee merge file "merge.txt" on every backend, byte for byte, in its template and
// data forms, and where it lives.

#include "employee/EmpMergeFile.h"
#include "employee/EmpSet.h"
#include "employee/EmployeeFields.h"
#include "framework/BaseSet.h"
#include "reportengine/ReportHost.h"
#include "session/ProfileSet.h"
#include "session/UserSet.h"
#include "testsupport/ProgramScope.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A report host whose private directory is a plain member, so a test decides where the merge file
// goes and can check or replace that directory on disk without touching a real one.
class MergeHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir; }
    QString dir;
};

// Gives the permission bits of a path, or -1 when it cannot be examined, which equals no expected
// mode. lstat() describes a link itself and not its target, so a link put in place of the file or
// directory does not borrow the target's mode. The mask also keeps the set-id and sticky bits, so
// a match with 0600 means those are clear too.
int Mode(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The columns of the two tables, in their stored order.
const QString kEmployeeColumns =
    u"empid,Surname,Firstname,Middle Names,title,dob,status,sex,NIno,Nochild,disabled,regdisno,nationality,ethnic,"
    "religion,drivlic,licno,carown,Carregno,homeadd1,homeadd2,homeadd3,homeadd4,homeadd5,homepost,homephone,homeemail,"
    "hometype,dateemploy,left,dateleft,leavereas,leavenotes,reemploy,employtype,holdays,howrecruit,recruit cost,"
    "intextno,coemail,pensche,pendateelig,pendatejoin,phi,phidetails,cocar,cocarreg,cocarmake,perspetrol,paidbonus,prp,"
    "portphone,portno,commissiondets,otherbens,bankname,bankadd1,bankadd2,bankadd3,bankadd4,bankpost,banksort,bankacc,"
    "nok1name,nok1rel,nok1address1,nok1address2,nok1address3,nok1address4,nok1post,nok1homeph,nok1workph,nok2name,"
    "nok2rel,nok2address1,nok2address2,nok2address3,nok2address4,nok2post,nok2homeph,nok2workph,picFileName,LocCode,"
    "DeptCode,SecLevel,ReportsTo,FixedTermEndDate,WDSunday,WDMonday,WDTuesday,WDWednesday,WDThursday,WDFriday,"
    "WDSaturday,KnownAs,BankAccountName,DoctorsName,SurgeryAddress1,SurgeryAddress2,SurgeryTelephone,UserDefChar1,"
    "UserDefChar2,UserDefChar3,UserDefChar4,UserDefChar5,UserDefChar6,UserDefChar7,UserDefChar8,UserDefChar9,"
    "UserDefChar10,UserDefNumber1,UserDefNumber2,UserDefNumber3,UserDefNumber4,UserDefNumber5,SurgeryTelephone2,"
    "PayrollID,IncludeInPayroll,HolProfile,PayrollNo,PayrollSystem,Password,PasswordExpiryDate,PasswordExpiryAttempts,"
    "Initials"_s;
// The key of [Employee2] is left out: the employee id already stands first in the line, from
// [Employee].
const QString kEmployee2Columns =
    u"SurgeryAddress3,SurgeryPostcode,MedicalNotes,UserDefChar11,UserDefChar12,UserDefChar13,UserDefChar14,"
    "UserDefChar15,UserDefChar16,UserDefChar17,UserDefChar18,UserDefChar19,UserDefChar20,UserDefNumber6,"
    "UserDefNumber7,UserDefNumber8,UserDefNumber9,UserDefNumber10"_s;
// The names hold no commas, so a count of the commas plus one gives the number of names, which the
// tests rely on. It must be defined after the two lists: objects at namespace scope in one file
// are initialised in the order of their definitions.
const QByteArray kHeader = (kEmployeeColumns + u",CurrentDate,UserName,"_s + kEmployee2Columns + u"\r\n"_s).toUtf8();

// Signs in as the administrator with the test's own report host installed, so WriteMergeFile()
// finds a user, a profile and a private directory. Employee 7 is not added by SetUp(), because the
// template form needs no employee.
class EmployeeMergeFileTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base SetUp() only returns from that function. Without
        // this check the lines below would go on to load a profile with no database ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // filePath() only builds the name; the directory is not made here. The mode test therefore
        // looks at a directory made by the code under test and not by the fixture.
        m_host.dir = m_dir.filePath(u"private"_s);
        m_previousHost = CReportHost::Install(&m_host);
        Session().SetUserInitials(kAdminUser);
        // The name holds an apostrophe to show that a single quote is written as it is, while
        // double quotes are doubled.
        Session().SetUserName(u"Pat O'Hara"_s);
        ASSERT_TRUE(Session().Profile().LoadForUser(kAdminUser));
    }
    void TearDown() override
    {
        // The profile is closed while the database still exists, and the earlier host is put back
        // before m_host is destroyed with the fixture, as the installed pointer would otherwise
        // outlive its object.
        Session().Profile().Close();
        CReportHost::Install(m_previousHost);
        DatabaseTest::TearDown();
    }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    // Reads the file without text mode, so CR LF pairs arrive as stored and a comparison is truly
    // byte for byte. A file that cannot be opened gives a marker text, which shows up plainly in a
    // failed comparison.
    QByteArray Written() const
    {
        QFile file(CEmpMergeFile::Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }
    void AddEmployee()
    {
        // The values are picked for what they do to the file: a double quote, a comma and a line
        // break inside texts, a leap day, both boolean values and numbers with one or two
        // decimals. The seven bound values fill, in order, Surname, Firstname, sex, disabled,
        // homeadd1, left and IncludeInPayroll. The password is there to show that it stays out of
        // the file.
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [title], [dob], [sex], [Nochild], [disabled], "
             "[homeadd1], [dateemploy], [left], [dateleft], [holdays], [recruit cost], [SecLevel], [ReportsTo], "
             "[WDMonday], [UserDefNumber1], [PayrollID], [IncludeInPayroll], [Password], [Initials]) VALUES "
             "(7, ?, ?, 'Ms', '1980-02-29', ?, 2, ?, ?, '2001-09-03', ?, '2023-06-30', 25.5, 1234.5, 3, 12, 'Yes', "
             "2.25, 'PR,9', ?, 'secret-hash', 'AS')"_s,
             {u"Smith \"Jr\""_s, u"Ann, B"_s, false, true, u"Flat 2\n1 High St"_s, true, true});
        // The second table has a row of its own for the same employee id, and the merge line takes
        // its last eighteen values from it.
        Exec(u"INSERT INTO [Employee2] ([empid], [SurgeryAddress3], [MedicalNotes], [UserDefNumber10]) VALUES "
             "(7, 'Leeds', ?, 7)"_s,
             {u"None \"known\""_s});
    }

    TestProgramScope program;
    QTemporaryDir m_dir;
    MergeHost m_host;
    // The host that was installed before the test, as returned by Install(), kept so that
    // TearDown() can restore it.
    CReportHost* m_previousHost = nullptr;
    // Collects the message texts shown during a test. They add up over the whole test, so later
    // checks count from an earlier size or expect the running total.
    ScriptedMessages m_messages;
};

TEST_P(EmployeeMergeFileTest, TheTemplateFormNumbersOnePlaceholderForEachName)
{
    ASSERT_TRUE(CEmpMergeFile::WriteMergeFile(0, true));
    QByteArray expected = kHeader;
    // One for each name: the columns of [Employee], CurrentDate and UserName, those of [Employee2].
    const int names = int(kHeader.count(',')) + 1;
    // The 125 columns of [Employee], the two session names and the 18 columns of [Employee2] make
    // 145 names, so the line runs from Field_0 to Field_144. A comma follows each but the last,
    // which is followed by CR LF.
    for (int i = 0; i < names; ++i)
        expected += "\"Field_" + QByteArray::number(i) + (i < names - 1 ? "\"," : "\"\r\n");
    EXPECT_EQ(Written(), expected);
    // The employee id plays no part.
    ASSERT_TRUE(CEmpMergeFile::WriteMergeFile(99, true));
    EXPECT_EQ(Written(), expected);
    EXPECT_TRUE(m_messages.Texts().isEmpty());
}

// Fixes the written form of each kind of value. Texts stand in double quotes with inner quotes
// doubled, and a bare line feed becomes CR LF. Dates are dd/MM/yyyy without quotes, and an empty
// date leaves nothing between its commas. Booleans are Yes or No, except sex, where false is
// Female, and amounts have two decimals, so 25.5 becomes 25.50. The last six columns of [Employee]
// come out as empty quotes, although the row holds a password and initials.
TEST_P(EmployeeMergeFileTest, TheDataFormHoldsOneEmployeeValueByValue)
{
    AddEmployee();
    ASSERT_TRUE(CEmpMergeFile::WriteMergeFile(7, false));
    // The values eight a line, each line numbered by its first column: a new column's value
    // goes at the end by hand, laid out as its neighbours.
    // clang-format off
    const QStringList employee = {
        /*   1 */ u"7"_s, u"\"Smith \"\"Jr\"\"\""_s, u"\"Ann, B\""_s, u"\"\""_s, u"\"Ms\""_s, u"29/02/1980"_s, u"\"\""_s, u"Female"_s,
        /*   9 */ u"\"\""_s, u"2"_s, u"Yes"_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"No"_s,
        /*  17 */ u"\"\""_s, u"No"_s, u"\"\""_s, u"\"Flat 2\r\n1 High St\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s,
        /*  25 */ u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"03/09/2001"_s, u"Yes"_s, u"30/06/2023"_s, u"\"\""_s,
        /*  33 */ u"\"\""_s, u"No"_s, u"\"\""_s, u"25.50"_s, u"\"\""_s, u"1234.50"_s, u"\"\""_s, u"\"\""_s,
        /*  41 */ u"No"_s, u""_s, u""_s, u"No"_s, u"\"\""_s, u"No"_s, u"\"\""_s, u"\"\""_s,
        /*  49 */ u"No"_s, u"No"_s, u"No"_s, u"No"_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s,
        /*  57 */ u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s,
        /*  65 */ u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s,
        /*  73 */ u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s,
        /*  81 */ u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"3"_s, u"12"_s, u""_s, u"\"\""_s,
        /*  89 */ u"\"Yes\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s,
        /*  97 */ u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s,
        /* 105 */ u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"2.25"_s, u"0.00"_s,
        /* 113 */ u"0.00"_s, u"0.00"_s, u"0.00"_s, u"\"\""_s, u"\"PR,9\""_s, u"Yes"_s, u"\"\""_s, u"\"\""_s,
        /* 121 */ u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s,
    };
    // The row sets only three of these columns; the unset numbers are written as 0.00 and the
    // unset texts as empty quotes.
    const QStringList employee2 = {
        /*   1 */ u"\"Leeds\""_s, u"\"\""_s, u"\"None \"\"known\"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s,
        /*   9 */ u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"\"\""_s, u"0.00"_s, u"0.00"_s, u"0.00"_s,
        /*  17 */ u"0.00"_s, u"7.00"_s,
    };
    // clang-format on
    const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    const QString line = employee.join(u',') + u',' + today + u",\"Pat O'Hara\","_s + employee2.join(u',') + u"\r\n"_s;
    // The counts are compared first, so a column added to a table but not to the expected values
    // stops the test here, with two numbers, before the comparison of two long lines.
    ASSERT_EQ(employee.size(), kEmployeeColumns.count(u',') + 1);
    ASSERT_EQ(employee2.size(), kEmployee2Columns.count(u',') + 1);
    EXPECT_EQ(Written(), kHeader + line.toUtf8());
    // The password column is never written, whatever it holds.
    EXPECT_FALSE(Written().contains("secret"));
}

TEST_P(EmployeeMergeFileTest, ItLivesInThePrivateDirectoryAndReplacesTheLastOneWhole)
{
    AddEmployee();
    ASSERT_TRUE(CEmpMergeFile::WriteMergeFile(7, false));
    EXPECT_EQ(QFileInfo(CEmpMergeFile::Path()).fileName(), u"merge.txt"_s);
    EXPECT_EQ(QFileInfo(CEmpMergeFile::Path()).absolutePath(), QDir(m_host.dir).absolutePath());
    // The file holds personal details, so the directory is open to its owner alone and the file
    // can be read and written by the owner alone.
    EXPECT_EQ(Mode(m_host.dir), 0700);
    EXPECT_EQ(Mode(CEmpMergeFile::Path()), 0600);
    ASSERT_TRUE(CEmpMergeFile::WriteMergeFile(0, true));
    // Placeholders are numbered from 0, so the last number equals the count of commas in the
    // header: 144 for 145 names.
    EXPECT_TRUE(Written().endsWith("\"Field_" + QByteArray::number(kHeader.count(',')) + "\"\r\n"));
    EXPECT_FALSE(Written().contains("Smith"));
    // No temporary is left beside it.
    EXPECT_EQ(QDir(m_host.dir).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{u"merge.txt"_s});
}

TEST_P(EmployeeMergeFileTest, AFailureStopsTheCallerAndLeavesNoOldFileBehind)
{
    AddEmployee();
    ASSERT_TRUE(CEmpMergeFile::WriteMergeFile(7, false));

    // A private directory that is not one (here a link to another directory) is refused,
    // and nothing is written through the link.
    const QString elsewhere = m_dir.filePath(u"elsewhere"_s);
    const QString kept = m_dir.filePath(u"kept"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The real directory is moved aside with its merge file and a link takes its name, so the path
    // still leads to a directory that could be written to. The refusal must come from seeing the
    // link.
    ASSERT_TRUE(QDir().rename(m_host.dir, kept));
    ASSERT_TRUE(QFile::link(elsewhere, m_host.dir));
    EXPECT_FALSE(CEmpMergeFile::WriteMergeFile(0, true));
    EXPECT_EQ(m_messages.Texts(), QStringList{kCannotCreateMergeFile});
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    // Removing a link deletes the link and not the directory behind it. The real directory then
    // gets its name back, with the file of the first write still in it.
    ASSERT_TRUE(QFile::remove(m_host.dir));
    ASSERT_TRUE(QDir().rename(kept, m_host.dir));

    // The employee rows cannot be read: the driver's text, and no stale file to merge.
    ASSERT_TRUE(QFile::exists(CEmpMergeFile::Path()));
    // The old file was seen to exist just before, so its absence after the failed write means that
    // the write removed it. Without the table the values of the second row cannot be read.
    Exec(u"DROP TABLE [Employee2]"_s);
    EXPECT_FALSE(CEmpMergeFile::WriteMergeFile(7, false));
    // One message comes from the refused directory and one from this failure. Only the number is
    // checked, as the driver's wording differs from backend to backend.
    EXPECT_EQ(m_messages.Texts().size(), 2);
    EXPECT_FALSE(QFile::exists(CEmpMergeFile::Path()));
}

// The file holds every detail of the employee: a user who may not see the employee in full
// gets no file, and no earlier one is left to merge from.
TEST_P(EmployeeMergeFileTest, AnEmployeeTheUserMayNotSeeIsRefused)
{
    AddEmployee(); // department and location empty, level 3
    // Written as the administrator, so that a file exists when the first user is refused and its
    // disappearance can be seen.
    ASSERT_TRUE(CEmpMergeFile::WriteMergeFile(7, false));
    AddProfile(u"CLERK"_s, u"Clerks"_s);
    // The employee has level 3. Level 0 does not help the first user, whose department differs;
    // level 5 stops the second, who may see all departments; level 3 lets the last one in, so an
    // equal level is enough. The allowed user comes after the refused ones, when no file is left,
    // so the file then found is a new one.
    const struct {
        const char* initials;
        int level;
        const char* dept;
        bool allowed;
    } users[] = {
        {"SALES", 0, "SALES", false},    // another department
        {"SENIOR", 5, "<<ALL>>", false}, // a level above the employee's
        {"ALL", 3, "<<ALL>>", true},
    };
    for (const auto& u : users) {
        const QString initials = QString::fromLatin1(u.initials);
        AddUser(initials, initials, QString(), u"CLERK"_s, u.level, {{QString::fromLatin1(u.dept), kAllCode}});
        Session().SetUserInitials(initials);
        ASSERT_TRUE(Session().Profile().LoadForUser(initials)) << u.initials;
        // Messages pile up across the users, so the size before the call marks where this user's
        // messages begin.
        const int shown = int(m_messages.Texts().size());
        EXPECT_EQ(CEmpMergeFile::WriteMergeFile(7, false), u.allowed) << u.initials;
        EXPECT_EQ(QFile::exists(CEmpMergeFile::Path()), u.allowed) << u.initials;
        const QStringList expected = u.allowed ? QStringList() : QStringList{kNoAccessMessage};
        EXPECT_EQ(m_messages.Texts().mid(shown), expected) << u.initials;
    }
}

// The fields of a merge file's line by name, split where a comma stands outside quotes.
QHash<QString, QString> FieldsByName(const QByteArray& file)
{
    const QString text = QString::fromUtf8(file);
    const qsizetype headerEnd = text.indexOf(u"\r\n"_s);
    const QStringList names = text.left(headerEnd).split(u',');
    // The list starts with one empty value and gains one at each separating comma, so empty
    // fields, the last one included, are counted as well.
    QStringList values{QString()};
    bool quoted = false;
    // Skips the CR LF after the header and drops the one that ends the data line, so that it does
    // not become part of the last value.
    for (QChar c : text.mid(headerEnd + 2).chopped(2)) {
        // A doubled quote flips the state twice and leaves it unchanged, so in "Smith ""Jr""" the
        // text stays quoted to its end, and the comma in "PR,9" does not split it. The quotes are
        // kept in the value, which keeps an empty text, two quotes, apart from an empty date,
        // nothing at all.
        if (c == u'"')
            quoted = !quoted;
        if (c == u',' && !quoted)
            values << QString();
        else
            values.last() += c;
    }
    QHash<QString, QString> fields;
    if (names.size() != values.size())
        return fields; // an empty map fails every check
    for (qsizetype i = 0; i < names.size(); ++i)
        fields.insert(names[i], values[i]);
    return fields;
}

TEST_P(EmployeeMergeFileTest, TheColumnsOfPagesTheProfileHidesAreWrittenEmpty)
{
    AddEmployee();
    // Gives the columns under test a value, as AddEmployee() leaves most of them empty and a
    // hidden column would then look the same as a shown one.
    Exec(u"UPDATE [Employee] SET [NIno] = 'AB123456C', [bankname] = 'Lloyds', [bankacc] = '12345678', [DoctorsName] = 'Dr Who', "
         "[leavereas] = 'Moved', [DeptCode] = '', [LocCode] = '' WHERE [empid] = 7"_s);
    AddProfile(u"CLERK"_s, u"Clerks"_s);
    // Level 0 is below the employee's 3, so this user gets the file and only the profile's pages
    // decide what is in it.
    AddUser(u"CLERK"_s, u"Clerk"_s, QString(), u"CLERK"_s, 0);
    Session().SetUserInitials(u"CLERK"_s);

    const struct {
        const char* hides; // the profile's page columns set to 1
        QStringList empty;
        QStringList kept;
    } cases[] = {
        {"", {}, {u"NIno"_s, u"bankacc"_s, u"bankname"_s, u"DoctorsName"_s, u"MedicalNotes"_s, u"leavereas"_s, u"dateleft"_s}},
        {"[Main] = 1, [Bank] = 1, [Medical] = 1",
         {u"NIno"_s, u"dob"_s, u"bankacc"_s, u"bankname"_s, u"DoctorsName"_s, u"SurgeryAddress3"_s, u"MedicalNotes"_s},
         {u"Surname"_s, u"Firstname"_s, u"leavereas"_s, u"homeadd1"_s}},
        // A column that another page the user sees shows stays.
        {"[Leaver] = 1", {u"leavereas"_s}, {u"dateleft"_s, u"left"_s, u"NIno"_s}},
    };
    // The administrator's line is the yardstick for the kept columns. The checks inside are EXPECT
    // and not ASSERT because an ASSERT returns without a value, which a function with a result
    // does not allow.
    const QHash<QString, QString> admin = [&] {
        Session().SetUserInitials(kAdminUser);
        EXPECT_TRUE(Session().Profile().LoadForUser(kAdminUser));
        EXPECT_TRUE(CEmpMergeFile::WriteMergeFile(7, false));
        return FieldsByName(Written());
    }();
    // Guards the comparisons below: if the line had not been split, each lookup would give an
    // empty text and the kept columns would seem to agree.
    ASSERT_EQ(admin.value(u"NIno"_s), u"\"AB123456C\""_s);
    for (const auto& c : cases) {
        // All page settings are cleared first, so a case starts from nothing hidden and not from
        // what the case before it hid.
        Exec(u"UPDATE [v-profile] SET [Main] = 0, [Bank] = 0, [Medical] = 0, [Leaver] = 0, [Total] = 0"_s);
        if (*c.hides)
            Exec(u"UPDATE [v-profile] SET "_s + QString::fromLatin1(c.hides));
        // The profile is loaded again after the change, so that the session works with the
        // settings of this case.
        Session().SetUserInitials(u"CLERK"_s);
        ASSERT_TRUE(Session().Profile().LoadForUser(u"CLERK"_s)) << c.hides;
        ASSERT_TRUE(CEmpMergeFile::WriteMergeFile(7, false)) << c.hides;
        const QByteArray written = Written();
        // Hidden columns keep their names in the header and their places in the line; only their
        // values go. A document made from the template form still finds each field.
        EXPECT_TRUE(written.startsWith(kHeader)) << c.hides;
        const QHash<QString, QString> fields = FieldsByName(written);
        ASSERT_EQ(fields.size(), admin.size()) << c.hides;
        // A hidden column is written as two quotes whatever its type, so dob, a date, looks
        // different here from a date that is merely empty.
        for (const QString& name : c.empty)
            EXPECT_EQ(fields.value(name), u"\"\""_s) << c.hides << " " << name.toStdString();
        for (const QString& name : c.kept)
            EXPECT_EQ(fields.value(name), admin.value(name)) << c.hides << " " << name.toStdString();
    }
}

// Every column the employee's rows declare is merged with its value: a column added to the
// declaration needs nothing of the merge file.
TEST_P(EmployeeMergeFileTest, EveryDeclaredColumnIsMergedWithItsValue)
{
    AddEmployee();
    // The two sets are never opened. They only give Ref() members to point at, so that the type of
    // each field can be found.
    CEmpSet set;
    CEmpSet2 set2;
    int n = 0;
    for (const EmployeeField& f : EmployeeFields()) {
        // The key stays 7, since the UPDATE statements below find the row by it.
        if (f.column == u"[empid]"_s)
            continue;
        ++n;
        const QString table = f.InSecondRow() ? u"[Employee2]"_s : u"[Employee]"_s;
        // The type of the member behind the field picks a value that is not empty. A date is held
        // as text too, so the field's input kind tells it apart and it gets a real date. Other
        // texts and the numbers take the running number, so that the third column gets v3 or 3.
        const QVariant value = std::visit(
            [&](auto* held) -> QVariant {
                using Value = std::remove_pointer_t<decltype(held)>;
                if constexpr (std::is_same_v<Value, QString>)
                    return f.input == FieldInput::Date ? u"2001-02-03"_s : u"v%1"_s.arg(n);
                else if constexpr (std::is_same_v<Value, bool>)
                    return true;
                else if constexpr (std::is_floating_point_v<Value>)
                    return double(n);
                else
                    return qlonglong(n);
            },
            f.Ref(&set, &set2));
        Exec(u"UPDATE "_s + table + u" SET "_s + f.column + u" = ? WHERE [empid] = 7"_s, {value});
    }
    ASSERT_TRUE(CEmpMergeFile::WriteMergeFile(7, false));
    const QHash<QString, QString> fields = FieldsByName(Written());
    ASSERT_FALSE(fields.isEmpty());
    for (const EmployeeField& f : EmployeeFields()) {
        // The declaration keeps column names in square brackets and the header does not: [NIno] is
        // looked up as NIno.
        const QString name = f.column.sliced(1).chopped(1);
        if (name == u"empid"_s && f.InSecondRow())
            continue; // the second row's key is not merged
        ASSERT_TRUE(fields.contains(name)) << name.toStdString();
        const QString written = fields.value(name);
        // Looks for both forms of emptiness, nothing at all and two quotes, since either would
        // mean that the value set above was not merged.
        EXPECT_FALSE(written.isEmpty() || written == u"\"\""_s) << name.toStdString() << " is merged empty";
    }
}

KESTRO_ALL_BACKENDS(EmployeeMergeFileTest);

} // namespace
