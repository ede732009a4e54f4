/*
 * Runs the employee reports over a small staff and compares the text, exports, drawn pages and
 * files they give. The fixture fills the tables; a test then sets the record id or signs a user
 * on, creates a view, calls OnInitialUpdate, sets the form's boxes and previews or prints. That
 * order matters, since the form takes up the record id as it opens. Expected lines carry the
 * report's own marks, such as #T# for titles and #L# for data rows. The record id is shared
 * between tests, so teardown puts it back to 0.
 */
#include "reports/EmployeeReports.h"
#include "reports/ManagementReports.h"
#include "session/SalaryColumns.h"

#include "testsupport/reports/ReportsTest.h"

#include "reportengine/tests/ExportProgress.h"
#include "reportengine/tests/PdfText.h"

#include "reportengine/LetGo.h"

#include "framework/ShellContext.h"
#include "platform/db/StatementCount.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

#include <set>

using namespace Qt::StringLiterals;

// A small staff: Ash (1) with a row in every history table, Bell (2) her manager, Cole (3)
// a leaver, Dunn (4) in another department.
class EmployeeReportsTest : public ReportsTest {
protected:
    // The dates staged here make sense only against the fixed today of these tests, which lies
    // between 20 February and 15 March 2024: Ash's age prints as 43 years 9 months, and a job from
    // 16 March still counts as future. Moving a date across that span changes what the reports
    // pick as current.
    void SetUp() override
    {
        ReportsTest::SetUp();
        // A skip or a fatal failure in the base class returns from that function only, so without
        // this check the inserts below would still run after it.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDeptsAndLeeds();
        AddEmployee(1, u"Ash"_s);
        AddEmployee(2, u"Bell"_s);
        AddEmployee(3, u"Cole"_s, u"D1"_s, u"L1"_s, true);
        AddEmployee(4, u"Dunn"_s, u"D2"_s);
        // A few gaps among the values show how blanks print: the empty homeadd2 closes up, so the
        // address reads 1 High St, Leeds, LS1, while the unset weekdays keep their rows with an
        // empty cell. Sex is a flag, and FALSE prints as Female.
        SetEmployee(
            1,
            u"[status] = 'M', [Nochild] = 2, [nationality] = 'British', [Middle Names] = 'Jo', [ethnic] = 'W1', [title] = 'Mrs', "
            "[religion] = 'None', [KnownAs] = 'Annie', [dob] = '1980-05-20', [disabled] = TRUE, [NIno] = 'AB123456C', "
            "[regdisno] = 'R9', [sex] = FALSE, [homeadd1] = '1 High St', [homeadd2] = '', [homeadd3] = 'Leeds', "
            "[homepost] = 'LS1', [hometype] = 'Owner', [homephone] = '0113', [portno] = '07700', [homeemail] = 'a@x', "
            "[drivlic] = TRUE, [licno] = 'LIC1', [carown] = FALSE, [nok1name] = 'Bob', [nok1rel] = 'Husband', "
            "[nok1address1] = '1 High St', [nok1homeph] = '111', [nok1workph] = '222', [nok2name] = 'Cat', "
            "[nok2rel] = 'Sister', [nok2address1] = '2 Low St', [nok2address2] = 'Wakefield', [nok2address3] = 'Yorks', "
            "[nok2post] = 'WF1', [DoctorsName] = 'Dr Who', [SurgeryTelephone] = 'T1', [SurgeryAddress1] = 'S1', "
            "[SurgeryTelephone2] = 'T2', [SurgeryAddress2] = 'S2', [dateemploy] = '2010-01-04', [howrecruit] = 'Advert', "
            "[recruit cost] = 250.5, [employtype] = 'Full', [ReportsTo] = 2, [holdays] = 25, [intextno] = '123', "
            "[coemail] = 'ann@co', [WDSunday] = 'No', [WDMonday] = 'Yes', [IncludeInPayroll] = TRUE, [PayrollID] = 'P1', "
            "[bankname] = 'Big Bank', [bankadd1] = 'A1', [bankadd2] = 'A2', [banksort] = '12-34', [bankacc] = '999', "
            "[BankAccountName] = 'A Ash', [pensche] = TRUE, [pendateelig] = '2010-02-01', [pendatejoin] = '2010-03-01', "
            "[phi] = FALSE, [paidbonus] = TRUE, [prp] = FALSE, [cocar] = FALSE, [commissiondets] = '5%', [otherbens] = 'Gym'"_s,
            {});
        // Every benefit Bell has: the longest columns of the Benefits section.
        SetEmployee(2,
                    u"[pensche] = TRUE, [pendateelig] = '2011-01-01', [pendatejoin] = '2011-02-01', [phi] = TRUE, "
                    "[phidetails] = 'Bupa', [paidbonus] = FALSE, [prp] = TRUE, [cocar] = TRUE, [cocarreg] = 'XY1', "
                    "[cocarmake] = 'VW Golf', [perspetrol] = TRUE"_s,
                    {});
        SetEmployee(3, u"[dateleft] = '2024-01-31', [leavereas] = 'Resigned', [reemploy] = TRUE, [leavenotes] = 'Moved away'"_s,
                    {});
        Exec(
            u"INSERT INTO [Employee2] ([empid], [SurgeryAddress3], [SurgeryPostcode], [MedicalNotes]) VALUES (1, 'S3', '', 'Asthma')"_s);
        // The end date is a QVariant so that a caller can pass Null() for a job that is still
        // open. Period and shift are the same for each row.
        const auto job = [this](long id, const char* from, const QVariant& to, const char* post, double hours, const char* band,
                                const char* reason, const char* notes) {
            Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position], [period], [Shift], [HoursPerWeek], "
                 u"[SalaryBand], "
                 "[changereason], [notes]) VALUES (?, ?, ?, ?, 'Monthly', 'Days', ?, ?, ?, ?)"_s,
                 {qlonglong(id), QString::fromLatin1(from), to, QString::fromLatin1(post), hours, QString::fromLatin1(band),
                  QString::fromLatin1(reason), QString::fromLatin1(notes)});
        };
        // The first job ends the day before the second begins. The change from Clerk to Manager on
        // 1 January 2020 is what the search for the start of the current post has to stop at.
        job(1, "2015-01-01", u"2019-12-31"_s, "Clerk", 37.5, "B1", "Start", "");
        job(1, "2020-01-01", Null(), "Manager", 40, "B2", "Promoted", "Well done");
        const auto pay = [this](long id, const char* from, const QVariant& to, double amount, const char* grade,
                                const char* reason) {
            Exec(
                u"INSERT INTO [e-payhist] ([empid], [datefrom], [dateto], [pay], [GradeCode], [period], [changereason], [notes]) "
                "VALUES (?, ?, ?, ?, ?, 'Monthly', ?, '')"_s,
                {qlonglong(id), QString::fromLatin1(from), to, amount, QString::fromLatin1(grade), QString::fromLatin1(reason)});
        };
        pay(1, "2015-01-01", u"2019-12-31"_s, 1500, "G1", "Start");
        pay(1, "2020-01-01", Null(), 2500.75, "G2", "Promoted");
        // Two pay rows are now open at once, and the reports choose differently between them. The
        // Work section and Employment Details take the pay in force today, 2,500.75 at G2; Job
        // History and Job Details take the newest open row, 3,000 at G3, though it has not
        // started.
        pay(1, "2024-04-01", Null(), 3000, "G3", ""); // starts after today
        Exec(u"INSERT INTO [e-benefit] ([empid], [BenCode], [StartDate], [Number], [AnnualValue], [notes]) "
             "VALUES (1, 'CAR', '2023-01-01', 1, 1234.5, 'Blue car')"_s);
        Exec(u"INSERT INTO [e-appraisal] ([empid], [rdate], [doneby], [notes], [nextrdate], [actionplan], [closed]) "
             "VALUES (1, '2023-06-01', 'Boss', '', '2024-06-01', 'Train', TRUE)"_s);
        Exec(
            u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [absreason], [comments], [OpenEnded]) "
            "VALUES (1, '2024-01-10', '2024-01-12', 3, 'SICK', '', FALSE), (1, '2024-02-01', '2024-02-05', 5, 'FLU', '', TRUE)"_s);
        Exec(u"INSERT INTO [e-carhistory] ([empid], [DateIssued], [Make], [Model], [RegNo], [Details], [DateReturned], "
             u"[ReturnNotes], "
             "[Closed]) VALUES (1, '2022-01-01', 'Ford', 'Focus', 'AB12', 'Red', '2023-01-01', '', TRUE)"_s);
        // Of the four texts only the problem is filled; the blank ones still take up empty lines
        // after Late in the printed section.
        Exec(u"INSERT INTO [e-discipline] ([empid], [ActDate], [ProblemDesc], [ActType], [ActionTaken], [AppealNotes], "
             u"[followupnotes], "
             "[closed]) VALUES (1, '2023-03-01', 'Late', 'VW', '', '', '', FALSE)"_s);
        Exec(u"INSERT INTO [e-griev] ([empid], [grdate], [details], [ToBeActionedBy], [ActionByDate], [ActionDescription], "
             "[followupnotes], [closed]) VALUES (1, '2023-04-01', '', 'HR', '2023-04-15', '', '', FALSE)"_s);
        // Note 2 is in category MED, which SignOnRestricted closes to its user. The default user
        // sees both notes, so the two sign-ons give different reports.
        Exec(
            u"INSERT INTO [e-Notes] ([NoteID], [empid], [ndate], [NCat], [Details]) VALUES (1, 1, '2023-05-01', 'GEN', 'Hello'), "
            "(2, 1, '2023-05-02', 'MED', 'Private')"_s);
        // The delegate row below joins Ash to this course by the number 10. Both rows carry notes:
        // the Training section prints the course's Bring lunch, not the text held with the place.
        Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [Duration], [Provider], "
             u"[Notes]) "
             "VALUES (10, 'FA', 'First Aid', '2023-09-01', 1.5, 'Red Cross', 'Bring lunch')"_s);
        Exec(
            u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status], [Notes]) VALUES (10, 1, 'Booked', 'own')"_s);
        Exec(u"INSERT INTO [e-qualifications] ([EmpID], [QualCode], [SubjectCode], [DatePassed], [Grade], [Establishment], "
             u"[Notes]) "
             "VALUES (1, 'DEG', 'MATH', '2001-07-01', '2:1', 'Leeds Uni', '')"_s);
        // The profile's year ends on 31 December while Ash's own row for it, inserted next, ends
        // on the 30th. The section prints 31/12/2024, which shows that the date came from the
        // profile.
        Exec(
            u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('STD', '2024', '2024-01-01', '2024-12-31')"_s);
        // The second row names the profile Any Date, which has no row in v-holyear, so its printed
        // dates can come only from the row itself. It has no holidays either, which gives the case
        // of a year with none taken.
        Exec(
            u"INSERT INTO [e-holyear] ([empid], [YearNo], [Entitlement], [PrevYear], [Profile], [Notes], [StartDate], [EndDate]) "
            "VALUES (1, '2024', 25, 2.5, 'STD', 'Year note', '2024-01-01', '2024-12-30'), "
            "(1, '1', 20, 0, 'Any Date', '', '2023-01-01', '2023-12-31')"_s);
        Exec(u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken], [Nar]) "
             "VALUES (1, 'STD', '2024', '2024-02-01', '2024-02-02', 2, 'Ski')"_s);
        Exec(
            u"INSERT INTO [EmployeeDocuments] ([empid], [Description], [Notes], [ClassType]) VALUES (1, 'Contract', 'Signed', 'Word.Document')"_s);
    }
    void TearDown() override
    {
        // The record id outlives the view. Left set, it would open the next test's form for one
        // employee instead of for the form's own choices.
        ViewParams().SetRecordId(0);
        ReportsTest::TearDown();
    }

    // The report's lines after the first page's title lines, the criteria echo and the
    // employee's title line.
    static QStringList Body(const CBaseView& view)
    {
        // The text ends in a line break, so the split gives one empty entry too many. Just that
        // one is dropped; blank lines that the section prints at its end stay and are compared.
        QStringList lines = view.GetReportText().split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        // The walk stops at the first line without one of the two marks, blank lines included. The
        // two blank lines that open a section therefore remain and match what Heading gives, and a
        // report of titles alone gives an empty list.
        qsizetype at = 0;
        while (at < lines.size() && (lines[at].startsWith(u"#T#") || lines[at].startsWith(u"#E#")))
            ++at;
        return lines.mid(at);
    }
    // Only the section given ticked.
    static void ShowOnly(CRepEmployee& view, CRepEmployee::ESection section)
    {
        // OnClearAll has to come before the last tick, or it would take that one away too. A test
        // that wants a second section ticks it after this call.
        view.CheckDlgButton(CRepEmployee::IDC_SHOW_ALL, 0);
        view.CheckDlgButton(CRepEmployee::IDC_SHOW_ONLY, 1);
        view.OnShowOnly();
        view.OnClearAll();
        view.CheckDlgButton(CRepEmployee::SectionBox(section), 1);
    }
    // A user who sees everyone, with the profile columns given set.
    void SignOnRestricted(const QString& profileColumns)
    {
        // The access pair covers any department and location, so whatever a test finds missing is
        // due to the profile or to the restricted MED category, not to which employees may be
        // seen.
        AddUser(u"RU"_s, 0, {{kAllCode, kAllCode}}, {u"MED"_s});
        // Written before the sign-on, so that the session starts with these values. A test that
        // changes the profile later has to call ReloadProfile.
        Exec(u"UPDATE [v-profile] SET "_s + profileColumns + u" WHERE [Profile] = 'PRU'"_s);
        SignOn(u"RU"_s);
    }
    // The four employees copied, doubling the staff until it is some thousands strong, large
    // enough that a report of it takes many of the window's turns; gives the staff's number.
    qlonglong DoubleTheStaff()
    {
        qlonglong staff = 4;
        while (staff < 8192) {
            // Adding the present size to each id puts the copies just past the last one: with four
            // staff, 1 to 4 become 5 to 8. Ids stay unique and unbroken, eleven rounds lead from 4
            // to 8192, and Ash's copies fall on 1, 5, 9 and so on, the last on staff - 3. History
            // rows are not copied.
            Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [DeptCode], [LocCode], [left], [SecLevel]) "
                 "SELECT [empid] + ?, [Surname], [Firstname], [DeptCode], [LocCode], [left], [SecLevel] FROM [Employee]"_s,
                 {staff});
            staff *= 2;
        }
        return staff;
    }
};

namespace {

using ESection = CRepEmployee::ESection;

// Gives the four lines that open a section: two blank, the marked title and one blank. Tests that
// index into a section's rows count on that four.
QStringList Heading(const char* title)
{
    return {QString(), QString(), u"#S#"_s + QString::fromLatin1(title), QString()};
}

} // namespace

// Prints one section at a time and compares it whole, so an extra, lost or moved row fails too.
// The age in the Main case depends on the fixed today: born on 20 May 1980, Ash is 43 years 9
// months old from 20 February to 19 March 2024.
TEST_P(EmployeeReportsTest, EachSectionPrintsTheRecord)
{
    // An empty list of lines means that the section leaves out its heading as well, as Leaver does
    // for someone who has not left and Documents for someone without any.
    const struct {
        ESection section;
        long empId;
        QStringList lines;
    } cases[] = {
        {ESection::Main, 1,
         Heading("Main")
             + QStringList{u"#Z#Employee ID|1|Marital Status|M|"_s, u"#Z#||Dependants|2|"_s, u"#Z#Surname|Ash|||"_s,
                           u"#Z#Forename|Ann|Nationality|British|"_s, u"#Z#Other names|Jo|Ethnic Origin|W1|"_s,
                           u"#Z#Title|Mrs|Religion|None|"_s, u"#Z#Known As|Annie|||"_s, u"#Z#||||"_s,
                           u"#Z#DOB|20/05/1980|Disabled|Yes|"_s, u"#Z#Age|43 years 9 months|||"_s,
                           u"#Z#NI Number|AB123456C|Reg. no. |R9|"_s, u"#Z#Sex|Female|||"_s}},
        {ESection::Address, 1,
         Heading("Address")
             + QStringList{u"#Z#Address|1 High St|Home Phone|0113|"_s, u"#Z#|Leeds|Mobile|07700|"_s,
                           u"#Z#|LS1|Home E-Mail|a@x|"_s, u"#Z#||||"_s, u"#Z#Home Status|Owner|Driving Licence|Yes|"_s,
                           u"#Z#||Licence Number|LIC1|"_s, u"#Z#||Car Owner|No|"_s}},
        // Without any address line, Home Status is the second row and the right column sets the length.
        {ESection::Address, 2,
         Heading("Address")
             + QStringList{u"#Z#Address||Home Phone||"_s, u"#Z#Home Status||Mobile||"_s, u"#Z#||Home E-Mail||"_s, u"#Z#||||"_s,
                           u"#Z#||Driving License|No|"_s, u"#Z#||Car Owner|No|"_s}},
        {ESection::NextOfKin, 1,
         Heading("Next of Kin")
             + QStringList{u"#Z#Next of Kin 1 Name|Bob|Next of Kin 2 Name|Cat|"_s,
                           u"#Z#Relationship|Husband|Relationship|Sister|"_s, u"#Z#Address|1 High St|Address|2 Low St|"_s,
                           u"#Z#Home Phone|111||Wakefield|"_s, u"#Z#Work Phone|222||Yorks|"_s, u"#Z#|||WF1|"_s}},
        {ESection::Medical, 1,
         Heading("Medical Details")
             + QStringList{u"#Z#Doctor's Name|Dr Who|Telephone 1|T1|"_s, u"#Z#Surgery Address|S1|Telephone 2|T2|"_s,
                           u"#Z#|S2|||"_s, u"#Z#|S3|||"_s, u"#C# ,"_s, u"#L#|^Asthma|"_s}},
        {ESection::Work, 1,
         Heading("Work")
             + QStringList{u"#Z#Date Commenced|04/01/2010|Department|D1|"_s, u"#Z#How Recruited|Advert|Location|L1|"_s,
                           u"#Z#Recruitment Cost|£250.50|Security Level|~0|"_s,
                           u"#Z#Employment Type|Full|Reports To|2 - Ann Bell|"_s, u"#Z#No of Days Holiday|25.00|||"_s,
                           u"#Z#||Post|Manager|"_s, u"#Z#Internal Extension|123|Pay/Period|£2,500.75/Monthly|"_s,
                           u"#Z#Company E-Mail|ann@co|||"_s, u"#Z#||Shift|Days|"_s, u"#Z#Working days:||Working Hours|40.00|"_s,
                           u"#Z#Sunday|No|||"_s, u"#Z#Monday|Yes|On Fixed Term|No|"_s, u"#Z#Tuesday||Fixed Term End Date||"_s,
                           u"#Z#Wednesday||||"_s, u"#Z#Thursday||Include In Payroll|Yes|"_s, u"#Z#Friday||Payroll ID|P1|"_s,
                           u"#Z#Saturday||||"_s}},
        // No job: no post, pay or shift; a manager who does not exist prints as the id.
        {ESection::Work, 4,
         Heading("Work")
             + QStringList{u"#Z#Date Commenced||Department|D2|"_s, u"#Z#How Recruited||Location|L1|"_s,
                           u"#Z#Recruitment Cost|£0.00|Security Level|~0|"_s, u"#Z#Employment Type||Reports To|0|"_s,
                           u"#Z#No of Days Holiday|0.00|||"_s, u"#Z#||Post||"_s, u"#Z#Internal Extension||Pay/Period||"_s,
                           u"#Z#Company E-Mail||||"_s, u"#Z#||Shift||"_s, u"#Z#Working days:||Working Hours|0.00|"_s,
                           u"#Z#Sunday||||"_s, u"#Z#Monday||On Fixed Term|No|"_s, u"#Z#Tuesday||Fixed Term End Date||"_s,
                           u"#Z#Wednesday||||"_s, u"#Z#Thursday||Include In Payroll|No|"_s, u"#Z#Friday||Payroll ID||"_s,
                           u"#Z#Saturday||||"_s}},
        {ESection::Bank, 1,
         Heading("Bank")
             + QStringList{u"#Z#Name|Big Bank|Address|A1|"_s, u"#Z#Sort Code|12-34||A2|"_s, u"#Z#Account Code|999|||"_s,
                           u"#Z#Account Name|A Ash|||"_s}},
        {ESection::Benefits, 1,
         Heading("Benefits")
             + QStringList{u"#Z#Pension Scheme|Yes|Company Car|No|"_s, u"#Z#Date Eligible For Pension|01/02/2010|||"_s,
                           u"#Z#Date Joined Pension|01/03/2010|Commission|5%|"_s, u"#Z#||Other Benefits|Gym|"_s,
                           u"#Z#Health Insurance|No|||"_s, u"#Z#||||"_s, u"#Z#Pay Bonus|Yes|||"_s,
                           u"#Z#Profit Related Pay|No|||"_s}},
        {ESection::Benefits, 2,
         Heading("Benefits")
             + QStringList{u"#Z#Pension Scheme|Yes|Company Car|Yes|"_s,
                           u"#Z#Date Eligible For Pension|01/01/2011|Registration Number|XY1|"_s,
                           u"#Z#Date Joined Pension|01/02/2011|Make And Model|VW Golf|"_s, u"#Z#||Personal Petrol|Yes|"_s,
                           u"#Z#Health Insurance|Yes|||"_s, u"#Z#PHI Details|Bupa|Commission||"_s, u"#Z#||Other Benefits||"_s,
                           u"#Z#Pay Bonus|No|||"_s, u"#Z#Profit Related Pay|Yes|||"_s}},
        {ESection::Benefits2, 1,
         Heading("Benefits 2")
             + QStringList{u"#C#Benefit                                      ,Start Date              ,End Date               ,Number            ,Annual Value             ,"_s,
                           u"#L#CAR|01/01/2023||~1|~1,234.50|"_s, u"#L#|^Blue car|"_s, QString()}},
        {ESection::Appraisal, 1,
         Heading("Appraisal")
             + QStringList{u"#C#Review Date    ,Closed         ,Reviewed By    ,Next Review     ,"_s,
                           u"#L#01/06/2023|Yes|Boss|01/06/2024|"_s, QString(), u"#L#|^Train|"_s, QString()}},
        // An open-ended absence has no end, whatever is stored.
        {ESection::Absence, 1,
         Heading("Absence")
             + QStringList{u"#C#Reason                             ,Date From              ,Date To                ,Days                 ,Open  ,"_s,
                           u"#L#SICK|10/01/2024|12/01/2024|~3.00||"_s, QString(), u"#L#FLU|01/02/2024||~5.00|Yes|"_s, QString()}},
        {ESection::CarHistory, 1,
         Heading("Car History")
             + QStringList{u"#C#Date Issued       ,Make                   ,Model                  ,Registration          ,Returned       ,Closed           ,"_s,
                           u"#L#01/01/2022|Ford|Focus|AB12|01/01/2023|Yes|"_s, u"#L#|^Red|"_s, QString(), QString()}},
        {ESection::Disciplinary, 1,
         Heading("Disciplinary")
             + QStringList{u"#C#Action Date          ,Action Type                                ,Appeal Date           ,Closed        ,"_s,
                           u"#L#01/03/2023|VW||No|"_s, u"#L#|^Late|"_s, QString(), QString(), QString(), QString()}},
        {ESection::Grievance, 1,
         Heading("Grievance")
             + QStringList{u"#C#Grievance Date          ,To Be Actioned                                            ,Action Date           ,Closed        ,"_s,
                           u"#L#01/04/2023|HR|15/04/2023|No|"_s, QString(), QString(), QString()}},
        // Each job with the pay in force for it: an ended job the newest pay started by its
        // end, an open job the newest pay that runs on.
        {ESection::JobHistory, 1,
         Heading("Job History")
             + QStringList{u"#C#Date From   ,Date To         ,Post                            ,Pay            ,Period          ,Change Reason                                 ,Band                ,"_s,
                           u"#L#01/01/2015|31/12/2019|Clerk|~1,500.00|Monthly|Start|B1|"_s, QString(),
                           u"#L#01/01/2020||Manager|~3,000.00|Monthly|Promoted|B2|"_s, u"#L#|^Well done|"_s, QString()}},
        {ESection::PayHistory, 1,
         Heading("Pay History")
             + QStringList{u"#C#Date From   ,Date To         ,Pay            ,Post                            ,Period          ,Change Reason                                 ,Grade               ,"_s,
                           u"#L#01/04/2024||~3,000.00|Manager|Monthly||G3|"_s, QString(),
                           u"#L#01/01/2020||~2,500.75|Manager|Monthly|Promoted|G2|"_s, QString(),
                           u"#L#01/01/2015|31/12/2019|~1,500.00|Clerk|Monthly|Start|G1|"_s, QString()}},
        {ESection::Notes, 1,
         Heading("Notes")
             + QStringList{u"#C#Date             ,Category                                                                ,"_s,
                           u"#L#01/05/2023|GEN|"_s, u"#L#|^Hello|"_s, QString(), u"#L#02/05/2023|MED|"_s, u"#L#|^Private|"_s,
                           QString()}},
        {ESection::Training, 1,
         Heading("Training")
             + QStringList{u"#C#Course Code         ,Description                                                 ,Start Date    ,Duration ,Status         ,Provider                ,"_s,
                           u"#L#FA|First Aid|01/09/2023|~1.50|Booked|Red Cross|"_s, u"#L#|^Bring lunch|"_s, QString()}},
        {ESection::Qualifications, 1,
         Heading("Qualifications")
             + QStringList{u"#C#Date Passed ,Qualification                            ,Subject                                  ,Grade        ,Establishment                       ,"_s,
                           u"#L#01/07/2001|DEG|MATH|2:1|Leeds Uni|"_s, QString()}},
        {ESection::Leaver, 1, {}}, // not a leaver: no section at all
        {ESection::Leaver, 3,
         Heading("Leaver")
             + QStringList{u"#Z#Left|Yes|Reason|Resigned|"_s, u"#Z#Date Left|31/01/2024|Re-employed|Yes|"_s,
                           u"#C#                 ,"_s, u"#L#|^Moved away|"_s, QString()}},
        // Latest year first; a profile year's dates from the profile, an own year's its own.
        {ESection::Holidays, 1,
         Heading("Holidays")
             + QStringList{u"#Z#Profile:|STD|Year:|2024|"_s, u"#Z#Entitlement:|~25.00|Carried From Last Year:|~2.50|"_s,
                           u"#Z#Start Date:|01/01/2024|End Date:|31/12/2024|"_s, u"#L#^Year note|"_s, QString(),
                           u"#C#Start Date           ,End Date          ,Taken            ,"_s,
                           u"#L#01/02/2024|02/02/2024|~2.00|"_s, u"#L#^Ski|"_s, QString(), u"#Z#Profile:|Any Date|Year:|1|"_s,
                           u"#Z#Entitlement:|~20.00|Carried From Last Year:|~0.00|"_s,
                           u"#Z#Start Date:|01/01/2023|End Date:|31/12/2023|"_s, QString(),
                           u"#C#Start Date           ,End Date          ,Taken            ,"_s,
                           u"#L#^No holidays taken this year.|"_s, QString()}},
        {ESection::Documents, 1,
         Heading("Documents")
             + QStringList{u"#C#Description                                                      ,Type                                                    ,"_s,
                           u"#L#Contract|Word.Document|"_s, u"#L#|^Signed|"_s, QString()}},
        {ESection::Documents, 2, {}}, // no documents: no section
    };
    for (const auto& c : cases) {
        // Set before the view opens, since OnInitialUpdate picks the employee from it. A new view
        // for each case keeps one case's boxes and text out of the next.
        ViewParams().SetRecordId(c.empId);
        CRepEmployee view;
        view.OnInitialUpdate();
        ShowOnly(view, c.section);
        ASSERT_TRUE(Preview(view));
        // The cases share this one assertion, so the section's number, the employee and the full
        // text are printed with a failure to tell them apart.
        EXPECT_EQ(Body(view), c.lines) << int(c.section) << " " << c.empId << "\n" << view.GetReportText().toStdString();
    }
}

// Plants marks, line breaks, page breaks and cell bars in the holiday texts, then checks the
// report text, the drawn page and the export in turn. In each of them the planted text has to come
// out as words inside a cell.
TEST_P(EmployeeReportsTest, UserTextInTheHolidaysSectionNeverForgesALine)
{
    // Texts that would pass for a caption, a data row, a title or a page end.
    Exec(u"UPDATE [e-holyear] SET [Notes] = ? WHERE [empid] = 1 AND [Profile] = 'STD'"_s,
         {u"#C#Forged caption,\n#T#FORGED\r\n\f#L#x|y|\u2028#S#S"_s});
    Exec(u"UPDATE [e-hols] SET [Nar] = ? WHERE [empid] = 1"_s, {u"#L#a|b|"_s});
    Exec(u"INSERT INTO [e-hols] ([empid], [Profile], [YearNo], [StartDate], [EndDate], [Taken], [Nar]) "
         "VALUES (1, 'STD', '2024', '2024-03-01', '2024-03-01', 1, ?), (1, 'STD', '2024', '2024-04-01', '2024-04-01', 1, ?)"_s,
         {u"\fPage end"_s, u"Skiing in the Alps"_s});
    ViewParams().SetRecordId(1);
    CRepEmployee view;
    view.OnInitialUpdate();
    ShowOnly(view, ESection::Holidays);
    // Ticked after ShowOnly, which clears the boxes. Documents comes after the holidays, so its
    // heading shows that the typed texts did not cut the report short.
    view.CheckDlgButton(CRepEmployee::SectionBox(ESection::Documents), 1);
    ASSERT_TRUE(Preview(view));
    const QString text = view.GetReportText();
    // Every line the user typed is one cell of a data line; no other line was made.
    QStringList titles, captions;
    // A form feed separates the pages of the report text, so one left inside a line would split
    // the page there. A typed line that reached the start of a line of its own would turn up in
    // one of the two lists.
    for (const QString& line : text.split(u'\n')) {
        EXPECT_FALSE(line.contains(u'\f')) << line.toStdString();
        if (line.startsWith(u"#T#"))
            titles << line;
        if (line.startsWith(u"#C#Forged"))
            captions << line;
    }
    EXPECT_EQ(titles.filter(u"FORGED"_s), QStringList{});
    EXPECT_EQ(captions, QStringList{});
    EXPECT_EQ(view.m_nMaxPage, 1) << "nothing ends the page: it all fits on one";
    // The page draws every line, the first year's notes too (no heading is in force yet).
    {
        // The bottom is negative because y falls going down the page in these logical units.
        CRecordingDC dc;
        CPrintInfo info;
        info.m_rectDraw.right = 10000;
        info.m_rectDraw.bottom = -10000;
        info.m_nCurPage = 1;
        view.PrintPage(&dc, &info);
        // The drawn texts are compared whole: #C#Forged caption, has to appear as typed, mark
        // included, and Page end has a blank where its page break was.
        const QStringList drawn = dc.TextsOf(0);
        for (const QString& shown : {u"#C#Forged caption,"_s, u"#T#FORGED"_s, u"Skiing in the Alps"_s, u" Page end"_s,
                                     u"No holidays taken this year."_s, u"Contract"_s})
            EXPECT_TRUE(drawn.contains(shown)) << shown.toStdString() << "\n" << drawn.join(u'|').toStdString();
    }
    EXPECT_TRUE(text.contains(u"#S#Documents"_s)) << "the section after the holidays is written";
    // The bars of the typed #L#a|b| have become blanks; left in, they would have ended the cell
    // early and made new ones. The first mark in the line is the report's own, the second is the
    // user's.
    EXPECT_TRUE(text.contains(u"\n#L#^#L#a b |\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"\n#L#^ Page end|\n"_s)) << text.toStdString();

    // The export holds every line the report shows.
    const QStringList exported = Exported(view);
    for (const QString& shown : {u"Skiing in the Alps"_s, u"#L#a b"_s, u"No holidays taken this year."_s, u"Page end"_s})
        EXPECT_TRUE(exported.filter(shown).size() == 1) << shown.toStdString() << "\n" << exported.join(u'\n').toStdString();
    EXPECT_EQ(exported.filter(u"FORGED"_s).size(), 1);
    EXPECT_FALSE(exported.contains(u"x|y"_s));
}

// Compares one line of the Work section under two sign-ons, on the report and in the export. Ash
// is visible to both users; the manager, changed here to Dunn, is outside the second user's
// access.
TEST_P(EmployeeReportsTest, AManagerTheUserMayNotSeeIsShownByNumberOnly)
{
    SetEmployee(1, u"[ReportsTo] = 4"_s, {}); // Dunn, of department D2
    // Each call makes a new view, which works under the user signed on at that moment. value(0)
    // gives an empty string when the line is missing, so the comparison fails instead of reading
    // past the end of the list.
    const auto workLine = [this] {
        ViewParams().SetRecordId(1);
        CRepEmployee view;
        view.OnInitialUpdate();
        ShowOnly(view, ESection::Work);
        EXPECT_TRUE(Preview(view));
        const QStringList lines = view.GetReportText().split(u'\n').filter(u"Reports To"_s);
        const QStringList exported = Exported(view).filter(u"Reports To"_s);
        EXPECT_EQ(exported.size(), 1);
        return std::make_pair(lines.value(0), exported.value(0));
    };
    EXPECT_EQ(
        workLine(),
        std::make_pair(u"#Z#Employment Type|Full|Reports To|4 - Ann Dunn|"_s, u"Employment Type|Full|Reports To|4 - Ann Dunn"_s));
    // The user may see D1 at any location, so Ash's report still opens, but Dunn's name is
    // withheld and the bare 4 is left.
    AddUser(u"RU"_s, 0, {{u"D1"_s, kAllCode}});
    SignOn(u"RU"_s);
    EXPECT_EQ(workLine(), std::make_pair(u"#Z#Employment Type|Full|Reports To|4|"_s, u"Employment Type|Full|Reports To|4"_s));
}

// Takes one form through three previews: without leavers, with them, and with choices that match
// nobody. Just the Leaver section is ticked, so Ash and Bell get pages of titles alone.
TEST_P(EmployeeReportsTest, TheDriverWritesEachChosenEmployeeOnPagesOfItsOwn)
{
    // Employees by the form's choices, leavers as asked; the criteria echo only once.
    CRepEmployee view;
    // With no record id set the form has no current employee: the name reads None and the box for
    // it is disabled.
    view.OnInitialUpdate();
    EXPECT_EQ(view.GetDlgItemText(CRepEmployee::IDC_EMPLOYEE_NAME), u"None"_s);
    EXPECT_FALSE(view.GetDlgItem(CRepEmployee::IDC_CURRENT_EMPLOYEE)->isEnabled());
    Choose(view, CReportView::IDC_DEPT, u"D1"_s);
    ShowOnly(view, ESection::Leaver);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(
        view.GetReportText(),
        u"#T#Kestro 100% Test Ltd\n#T#Employee Details Report\n\n#E#Department: D1 - Sales\n#E#Location: <<ALL>>\n"
        "#T#Employee: 1 - Ash, Ann\n\f\n#T#Kestro 100% Test Ltd\n#T#Employee Details Report\n#T#Employee: 2 - Bell, Ann\n"_s);
    EXPECT_EQ(view.m_nMaxPage, 2);
    // The same view is previewed again, and the changed box is enough to bring Cole in as page 3.
    view.CheckDlgButton(CRepEmployee::IDC_LEAVERS, 1);
    ASSERT_TRUE(Preview(view));
    EXPECT_TRUE(view.GetReportText().contains(u"#E#Including Leavers\n#T#Employee: 1 - Ash, Ann\n"_s));
    EXPECT_TRUE(view.GetReportText().contains(
        u"\f\n#T#Kestro 100% Test Ltd\n#T#Employee Details Report\n#T#Employee: 3 - Cole, Ann\n\n\n#S#Leaver\n"_s));
    EXPECT_EQ(view.m_nMaxPage, 3);
    // Nothing matches: an empty report.
    Choose(view, CReportView::IDC_LOC, kBlankChoice);
    // The preview succeeds with nobody to print. The text is empty, yet the page count is 1, not
    // 0.
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(view.GetReportText(), QString());
    EXPECT_EQ(view.m_nMaxPage, 1);
}

// Cole has left and the leavers box is not ticked, yet the page prints: a form opened for one
// employee sets aside the leavers rule, and the department choice is disabled.
TEST_P(EmployeeReportsTest, OpenedForAnEmployeeItPrintsThatEmployeeAlone)
{
    ViewParams().SetRecordId(3);
    CRepEmployee view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.GetDlgItemText(CRepEmployee::IDC_EMPLOYEE_NAME), u"3 - Cole, Ann"_s);
    EXPECT_TRUE(view.IsChecked(CRepEmployee::IDC_CURRENT_EMPLOYEE));
    EXPECT_FALSE(view.GetDlgItem(CReportView::IDC_DEPT)->isEnabled());
    ShowOnly(view, ESection::Main);
    ASSERT_TRUE(Preview(view));
    // A leaver too, and no criteria echo.
    EXPECT_TRUE(view.GetReportText().startsWith(
        u"#T#Kestro 100% Test Ltd\n#T#Employee Details Report\n#T#Employee: 3 - Cole, Ann\n\n\n#S#Main\n"_s))
        << view.GetReportText().toStdString();
    EXPECT_FALSE(view.GetReportText().contains(u'\f'));
}

// Employee Details of a staff large enough to take many of the window's turns, exported from its
// Export button: the window answers as the employees are read and written, the progress shows,
// and Cancel stops the export with no file written; exported again to its end, the file is the
// whole report.
TEST_P(EmployeeReportsTest, ALongExportShowsItsProgressAndCancelWritesNoFile)
{
    const qlonglong staff = DoubleTheStaff();
    CRepEmployee view;
    view.OnInitialUpdate();
    const QString path = m_host.dir.filePath(u"details.txt"_s);
    ScriptedMessages messages;
    QString said;
    // The callback may run many times, also while no progress window is up. The first time it
    // finds one it keeps the text and clicks the button; after that said is no longer empty and
    // further calls do nothing.
    ExportFromTheButton(view, path, [&] {
        CReportProgressDlg* progress = ShownExportProgress();
        if (!progress || !said.isEmpty())
            return;
        said = progress->Progress().Text();
        progress->findChild<QPushButton*>()->click();
    });
    EXPECT_TRUE(said.startsWith(u"Preparing page "_s)) << said.toStdString();
    EXPECT_EQ(ShownExportProgress(), nullptr);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / "_s).toStdString();
    EXPECT_FALSE(view.HasReport());
    // The stars and the Hidden flag widen the search to working files with a longer name beside
    // the target.
    EXPECT_EQ(QDir(m_host.dir.path()).entryList({u"*details.txt*"_s}, QDir::Files | QDir::Hidden), QStringList{});

    ExportFromTheButton(view, path, {});
    ASSERT_TRUE(view.HasReport());
    // The last copy of Ash has the id staff - 3, here 8189, so finding it shows that the report
    // reached the last four employees.
    EXPECT_TRUE(view.GetReportText().contains(u"#T#Employee: %1 - Ash, Ann\n"_s.arg(staff - 3)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), CReportExporter::Export(view.GetReportText(), CExportOptions()));
}

// The same staff printed to a file from File > Print: the progress shows while the window
// answers, and Cancel leaves the file that was there as it was, with nothing beside it; printed
// again to its end (of a staff cut back, for the time a whole print takes), the file holds every
// page of the report.
TEST_P(EmployeeReportsTest, ALongPrintToFileShowsItsProgressAndCancelLeavesTheFileThatWasThere)
{
    // Not const, because the staff is cut to 256 further down and the last checks work from the
    // new number.
    qlonglong staff = DoubleTheStaff();
    CRepEmployee view;
    view.OnInitialUpdate();
    const QString path = m_host.dir.filePath(u"details.pdf"_s);
    {
        // The inner block closes the file, so that its content is on disk before the print comes
        // across it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    ScriptedMessages messages;
    messages.Answer(IDYES); // to "already exists ... overwrite?"
    // Watches the progress for these words and records what it saw, so the checks below can tell a
    // cancelled print from one that simply ended.
    CancelWhenSaid cancel{u"Preparing page "_s};
    PrintToFileFromTheMenu(view, path, [&cancel] { cancel.Look(); });
    EXPECT_TRUE(cancel.cancelled) << cancel.said.join(u" / "_s).toStdString();
    EXPECT_TRUE(cancel.barShown);
    EXPECT_EQ(ShownExportProgress(), nullptr);
    EXPECT_EQ(messages.Texts(), QStringList{u"%1 already exists.\nDo you want to overwrite it?"_s.arg(path)});
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(m_host.dir.path()).entryList({u"*details.pdf*"_s}, QDir::Files | QDir::Hidden), QStringList{u"details.pdf"_s});
    // The private directory may be empty or hold qx.rpt alone; another name there would be left
    // over from the cancelled print.
    const QStringList privateFiles = QDir(m_host.PrivateDirectory()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(privateFiles.isEmpty() || privateFiles == QStringList{u"qx.rpt"_s}) << privateFiles.join(u' ').toStdString();

    staff = 256;
    // Ids run unbroken from 1, so this leaves 1 to 256. The last Ash is then 253, and 257 must not
    // appear in the report.
    Exec(u"DELETE FROM [Employee] WHERE [empid] > ?"_s, {staff});
    // The cancelled print left the old file in place, so the question comes up again and needs an
    // answer of its own.
    messages.Answer(IDYES);
    PrintToFileFromTheMenu(view, path, {});
    ASSERT_TRUE(view.HasReport());
    EXPECT_TRUE(view.GetReportText().contains(u"#T#Employee: %1 - Ash, Ann\n"_s.arg(staff - 3)));
    EXPECT_FALSE(view.GetReportText().contains(u"#T#Employee: %1 - "_s.arg(staff + 1)));
    QFile printed(path);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_EQ(PdfPageTexts(printed.readAll()).size(), view.m_nMaxPage);
}

// Runs the report with leavers for a user whose profile hides salaries and the Notes page, then
// looks at the boxes the form offers. Hidden amounts are covered in place: the row, its dates and
// the pay period still print.
TEST_P(EmployeeReportsTest, WhatTheProfileHidesIsNeverPrinted)
{
    // Salary hidden, the Notes page hidden, the MED notes category restricted.
    SignOnRestricted(u"[Salary] = TRUE, [Note] = 1"_s);
    CRepEmployee view;
    view.OnInitialUpdate();
    view.CheckDlgButton(CRepEmployee::IDC_LEAVERS, 1);
    // A box ticked behind the form's back does not bring a hidden section back.
    view.CheckDlgButton(CRepEmployee::SectionBox(ESection::Notes), 1);
    ASSERT_TRUE(Preview(view));
    const QString text = view.GetReportText();
    EXPECT_FALSE(text.contains(u"#S#Notes"_s));
    EXPECT_TRUE(text.contains(u"#Z#Internal Extension|123|Pay/Period|********/Monthly|"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"#L#01/01/2015|31/12/2019|Clerk|~********|Monthly|Start|********|"_s));
    EXPECT_TRUE(text.contains(u"#L#01/01/2020||~********|Manager|Monthly|Promoted|********|"_s));
    // No amount, grade or band anywhere in the export.
    const QStringList hidden{u"1500.00"_s, u"2500.75"_s, u"3000.00"_s, u"G1"_s, u"G2"_s, u"G3"_s, u"B1"_s, u"B2"_s};
    // Cells are compared whole and in the form the export uses, without thousands separators:
    // 1,500.00 on the report is 1500.00 here.
    for (const QString& line : Exported(view))
        for (const QString& cell : line.split(u'|'))
            EXPECT_FALSE(hidden.contains(cell)) << line.toStdString();
    // Show only: the boxes of hidden sections are not offered.
    view.CheckDlgButton(CRepEmployee::IDC_SHOW_ALL, 0);
    view.CheckDlgButton(CRepEmployee::IDC_SHOW_ONLY, 1);
    view.OnShowOnly();
    view.OnSelectAll();
    // Select All passes over the disabled Notes box but ticks Main, which the profile leaves open.
    EXPECT_FALSE(view.GetDlgItem(CRepEmployee::SectionBox(ESection::Notes))->isEnabled());
    EXPECT_FALSE(view.IsChecked(CRepEmployee::SectionBox(ESection::Notes)));
    EXPECT_TRUE(view.IsChecked(CRepEmployee::SectionBox(ESection::Main)));
}

// Tries three values of the profile's Job column: 0 and 2 leave the job's values in, 1 takes them
// out. The pay cell is then empty, not covered with stars as it is for a hidden salary.
TEST_P(EmployeeReportsTest, AProfileHidingTheJobPageHidesThePostAndPayOfTheWorkSection)
{
    // The employee window's Work page drops the post, the pay, the shift and the hours, read
    // from the job history, when the Job page is hidden; read-only leaves them.
    const struct {
        int job;
        QString post, pay, shift;
    } cases[] = {
        {0, u"#Z#||Post|Manager|"_s, u"#Z#Internal Extension|123|Pay/Period|£2,500.75/Monthly|"_s, u"#Z#||Shift|Days|"_s},
        {2, u"#Z#||Post|Manager|"_s, u"#Z#Internal Extension|123|Pay/Period|£2,500.75/Monthly|"_s, u"#Z#||Shift|Days|"_s},
        {1, u"#Z#||Post||"_s, u"#Z#Internal Extension|123|Pay/Period||"_s, u"#Z#||Shift||"_s},
    };
    ViewParams().SetRecordId(1);
    SignOnRestricted(u"[Job] = 0"_s);
    for (const auto& c : cases) {
        Exec(u"UPDATE [v-profile] SET [Job] = ? WHERE [Profile] = 'PRU'"_s, {c.job});
        // The user stays signed on through the loop, so the session has to read each changed
        // profile again.
        ASSERT_TRUE(Session().ReloadProfile());
        CRepEmployee view;
        view.OnInitialUpdate();
        ShowOnly(view, ESection::Work);
        ASSERT_TRUE(Preview(view));
        const QStringList rows = Body(view);
        // The section keeps its seventeen rows; only the values the profile hides are gone.
        ASSERT_EQ(rows.size(), Heading("Work").size() + 17) << c.job;
        // The 4 skips the lines of Heading. Counted from 0 after it, row 5 holds the post, row 6
        // the pay and row 8 the shift; row 7 is the company e-mail. The size check above keeps
        // these indexes inside the list.
        EXPECT_EQ(rows[4 + 5], c.post) << c.job;
        EXPECT_EQ(rows[4 + 6], c.pay) << c.job;
        EXPECT_EQ(rows[4 + 8], c.shift) << c.job;
        if (c.job == 1) {
            for (const QString& line : Exported(view))
                EXPECT_FALSE(line.contains(u"Manager"_s) || line.contains(u"2500.75"_s)) << line.toStdString();
        }
    }
}

TEST_P(EmployeeReportsTest, RestrictedNotesAndNamesOnlyProfiles)
{
    SignOnRestricted(u"[Total] = 0"_s);
    ViewParams().SetRecordId(1);
    {
        CRepEmployee view;
        view.OnInitialUpdate();
        ShowOnly(view, ESection::Notes);
        ASSERT_TRUE(Preview(view));
        // The restricted note keeps its date and closing blank line, but its category is replaced
        // and the line with its text is gone. The user learns that a note exists, not its kind or
        // content.
        const QStringList expected = Heading("Notes")
            + QStringList{u"#C#Date             ,Category                                                                ,"_s,
                          u"#L#01/05/2023|GEN|"_s,
                          u"#L#|^Hello|"_s,
                          QString(),
                          u"#L#02/05/2023|<<RESTRICTED>>|"_s,
                          QString()};
        EXPECT_EQ(Body(view), expected);
    }
    // Names only: an employee page with no section, however the form is set.
    Exec(u"UPDATE [v-profile] SET [Total] = 1 WHERE [Profile] = 'PRU'"_s);
    ASSERT_TRUE(Session().ReloadProfile());
    // Tried with the form as it opens and with Main ticked; neither way brings a section in. Body
    // is empty because only title lines are left.
    for (const bool showOnly : {false, true}) {
        CRepEmployee view;
        view.OnInitialUpdate();
        if (showOnly)
            ShowOnly(view, ESection::Main);
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Body(view), QStringList{}) << showOnly;
    }
}

// The user may see D2 alone, which means Dunn. Both ways in are tried: a form opened for Ash, who
// is outside that access, and one opened for nobody in particular.
TEST_P(EmployeeReportsTest, AccessIsAppliedToEveryEmployee)
{
    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    SignOn(u"RU"_s);
    // Opened for an employee outside the user's access: nothing of them.
    ViewParams().SetRecordId(1);
    {
        CRepEmployee view;
        view.OnInitialUpdate();
        // The name is blank, not None as it is without a record id. The preview then succeeds with
        // no text and does not fall back to the employees this user may see.
        EXPECT_EQ(view.GetDlgItemText(CRepEmployee::IDC_EMPLOYEE_NAME), QString());
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(view.GetReportText(), QString());
    }
    ViewParams().SetRecordId(0);
    CRepEmployee view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    EXPECT_TRUE(view.GetReportText().contains(u"#T#Employee: 4 - Dunn, Ann\n"_s));
    for (const QString& other : {u"#T#Employee: 1 "_s, u"#T#Employee: 2 "_s, u"#T#Employee: 3 "_s})
        EXPECT_FALSE(view.GetReportText().contains(other)) << other.toStdString();
}

// Counts the statements of a print with four employees, adds twenty more with rows of their own
// and counts again. The totals must be equal, so one extra query per added employee would raise
// the second by twenty and fail.
TEST_P(EmployeeReportsTest, QueriesDoNotGrowWithTheEmployees)
{
    // One query a section, however many employees are written.
    const auto statements = [] {
        CRepEmployee view;
        view.OnInitialUpdate();
        view.CheckDlgButton(CRepEmployee::IDC_LEAVERS, 1);
        // Read after the form has opened, so the statements of opening it are left out of the
        // count.
        const quint64 before = StatementCount::Total();
        // UpdateData(true) carries the form's boxes into the view, as in MFC; the flag set next
        // asks for the report to be built in the print loop that follows.
        EXPECT_TRUE(view.UpdateData(true));
        view.m_bRegenerate = true;
        CRecordingDC dc;
        CPrintInfo info;
        info.m_rectDraw.right = 10000;
        info.m_rectDraw.bottom = -10000;
        view.RunPrintLoop(dc, info, [&dc] { dc.NewPage(); });
        return StatementCount::Total() - before;
    };
    const quint64 few = statements();
    // Ids run from 10 to 29, and the notes take 110 to 129, clear of the numbers 1 and 2 that
    // SetUp used.
    for (long id = 10; id < 30; ++id) {
        AddEmployee(id, u"Extra"_s);
        Exec(u"INSERT INTO [e-absence] ([empid], [datefrom], [noofdays], [absreason]) VALUES (?, '2024-01-01', 1, 'X')"_s,
             {qlonglong(id)});
        Exec(u"INSERT INTO [e-Notes] ([NoteID], [empid], [ndate], [NCat]) VALUES (?, ?, '2024-01-01', 'GEN')"_s,
             {qlonglong(id + 100), qlonglong(id)});
    }
    EXPECT_EQ(statements(), few);
}

// Employees are read and written a block at a time: past a block each is still written once,
// in the order of the numbers, with its own rows; each block's rows are freed on the thread that
// lets memory go, not on the window's.
TEST_P(EmployeeReportsTest, EmployeesPastABlockAreEachWrittenOnceWithTheirOwnRows)
{
    // The ids in the order they must come out: SetUp's four, then the added ones from 10. The loop
    // ends with the list two longer than a block; were a block 100, that would be 102 employees.
    QList<qint64> expected{1, 2, 3, 4};
    for (qint64 id = 10; expected.size() <= CRepEmployee::kEmployeesPerBlock + 1; ++id) {
        AddEmployee(long(id), u"Extra"_s);
        expected << id;
    }
    // Each added employee gets one absence whose days equal the id, so 10 prints as 10.00. A row
    // given to the wrong employee then shows as a wrong number on the page.
    Exec(u"INSERT INTO [e-absence] ([empid], [datefrom], [noofdays], [absreason]) "
         "SELECT [empid], '2024-01-01', [empid], 'X' FROM [Employee] WHERE [empid] >= 10"_s);
    CRepEmployee view;
    view.OnInitialUpdate();
    view.CheckDlgButton(CRepEmployee::IDC_LEAVERS, 1);
    ShowOnly(view, ESection::Absence);
    // Memory still being let go from earlier work would be counted against this preview, so the
    // test waits before the first reading and again before the second.
    WaitForLettingGo();
    const int letGoBefore = TextsLetGoElsewhere();
    ASSERT_TRUE(Preview(view));
    WaitForLettingGo();
    // A preview's first block is a quarter of one: the employees past a block take three.
    EXPECT_GE(TextsLetGoElsewhere() - letGoBefore, 3);
    const QRegularExpression title(u"#T#Employee: (\\d+) - "_s);
    QList<qint64> written;
    // Each employee starts on a new page, and the few Absence rows fit on it, so splitting at the
    // form feeds gives one entry per employee. The id is read from the page's title.
    for (const QString& page : view.GetReportText().split(u'\f')) {
        const QRegularExpressionMatch match = title.match(page);
        ASSERT_TRUE(match.hasMatch()) << page.toStdString();
        const qint64 id = match.captured(1).toLongLong();
        written << id;
        // SetUp's four are left out of this check, since Ash has two absences and the others none.
        if (id >= 10) {
            EXPECT_EQ(page.count(u"#L#"_s), 1) << page.toStdString();
            EXPECT_TRUE(page.contains(u"|~%1.00|"_s.arg(id))) << page.toStdString();
        }
    }
    // Comparing the lists in order catches an employee lost, doubled or out of turn where one
    // block meets the next.
    EXPECT_EQ(written, expected);
}

TEST_P(EmployeeReportsTest, ARowThatDoesNotFitContinuesWithTheCaption)
{
    // The page holds the Absence heading, its caption and the first absence with its blank
    // line; the second starts a continuation page that repeats the titles and the caption.
    ViewParams().SetRecordId(1);
    CRepEmployee view;
    view.OnInitialUpdate();
    ShowOnly(view, ESection::Absence);
    const int afterFirst = 3 * T + 3 * L + E + L + 2 * L;
    // One unit less than the second absence needs. The last check of the test gives that unit back
    // and the report fits on one page, so the two previews fix the limit from both sides.
    ASSERT_TRUE(Preview(view, afterFirst + L + 4 * L - 1));
    const QStringList pages = view.GetReportText().split(u"\f\n"_s);
    ASSERT_EQ(pages.size(), 2) << view.GetReportText().toStdString();
    // The continuation repeats the titles and the caption, but not the section heading.
    EXPECT_EQ(
        pages[1],
        u"#T#Kestro 100% Test Ltd\n#T#Employee Details Report\n#T#Employee: 1 - Ash, Ann\n\n\n"
        "#C#Reason                             ,Date From              ,Date To                ,Days                 ,Open  ,\n"
        "#L#FLU|01/02/2024||~5.00|Yes|\n\n"_s);
    ASSERT_TRUE(Preview(view, afterFirst + L + 4 * L));
    EXPECT_EQ(view.m_nMaxPage, 1);
}

// Goes through the form's OK button instead of calling Preview directly, and reads the pages back
// from the PDF that results.
TEST_P(EmployeeReportsTest, PrintPreviewDrawsTheEmployeesPages)
{
    ViewParams().SetRecordId(1);
    CRepEmployee view;
    view.OnInitialUpdate();
    view.Click(IDOK);
    QApplication::processEvents(); // Print posts the preview
    ASSERT_EQ(m_host.previews, 1);
    QFile pdf(m_host.PdfPath());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QList<QStringList> pages = PdfPageTexts(pdf.readAll());
    // The checks on the last page are about a continuation page, so there have to be two pages or
    // more.
    ASSERT_GE(pages.size(), 2);
    // arg puts the same number in both places, so three pages give Page 3 of 3.
    const QString last = QStringLiteral("Page %1 of %1").arg(pages.size());
    EXPECT_TRUE(pages[0].contains(u"Employee: 1 - Ash, Ann"_s)) << pages[0].join(u'|').toStdString();
    EXPECT_TRUE(pages[0].contains(u"Marital Status"_s)) << pages[0].join(u'|').toStdString();
    EXPECT_TRUE(pages.last().contains(last)) << pages.last().join(u'|').toStdString();
    EXPECT_TRUE(pages.last().contains(u"Employee: 1 - Ash, Ann"_s)) << "a continuation page names its employee";
    // For a person to look at: the first two pages as the preview draws them.
    if (const QString screens = qEnvironmentVariable("KESTRO_SCREENS_DIR"); !screens.isEmpty()) {
        // Nothing is checked in this loop, and it runs only when KESTRO_SCREENS_DIR is set. Pages
        // 1 and 2 exist by the size check above.
        for (int page = 1; page <= 2; ++page) {
            QImage image(850, 1100, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            CPainterDC dc(&painter, 100, 100, true);
            CPrintInfo info;
            info.m_rectDraw.right = 8000;
            info.m_rectDraw.bottom = -10500;
            info.m_nCurPage = page;
            view.PrintPage(&dc, &info);
            painter.end();
            // Saving an image does not create folders, so the path is made first; mkpath also
            // succeeds when it is already there.
            QDir().mkpath(screens);
            image.save(screens + QStringLiteral("/report-preview-employee-details-%1.png").arg(page));
        }
    }
}

// ---- Employment Details ----------------------------------------------------------------------

TEST_P(EmployeeReportsTest, EmploymentDetailsListsTheLatestPostAndTodaysPay)
{
    // Ash's two new rows repeat the post already held, so they lengthen the run of Manager rows
    // without starting a new post. Cole and Dunn get a job but have no pay, so their amount prints
    // as 0.00 with no grade.
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [position]) VALUES (1, '2023-01-01', 'Manager'), (1, '2024-06-01', "
         u"'Manager'), "
         "(3, '2020-01-01', 'Porter'), (4, '2021-01-01', 'Driver')"_s);
    SetEmployee(4, u"[FixedTermEndDate] = '2025-01-31', [employtype] = 'Temp'"_s, {});
    const QString heading =
        u"#M#|Employee ID,|Employee Name                 ,|Date of Birth ,|Post                                            ,"
        "|Amount        ,Employment |Type,Current Job |Start Date,|Start Date ,|Salary Grade,Fixed Term |End Date,"_s;
    // A case with a null function leaves the form as it opens.
    RunCases<CRepEmployment>({
        // Ash: the latest job (future) gives the post; the run of Manager rows reaches back
        // to 2020 and stops at Clerk. Bell has no job and is not listed.
        {"as opened",
         nullptr,
         {u"~1|Ash,Ann|20/05/1980|Manager|~2,500.75|Full|01/01/2020|04/01/2010|G2||"_s,
          u"~4|Dunn,Ann||Driver|~0.00|Temp|01/01/2021|||31/01/2025|"_s}},
        {"with leavers",
         [](CRepEmployment& v) { v.CheckDlgButton(1149, 1); },
         {u"~1|Ash,Ann|20/05/1980|Manager|~2,500.75|Full|01/01/2020|04/01/2010|G2||"_s,
          u"~3|Cole,Ann||Porter|~0.00||01/01/2020||||"_s, u"~4|Dunn,Ann||Driver|~0.00|Temp|01/01/2021|||31/01/2025|"_s}},
        {"one department",
         [](CRepEmployment& v) { Choose(v, CReportView::IDC_DEPT, u"D2"_s); },
         {u"~4|Dunn,Ann||Driver|~0.00|Temp|01/01/2021|||31/01/2025|"_s}},
    });
    CRepEmployment view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    EXPECT_TRUE(view.GetReportText().contains(u"\n\n"_s + heading + u"\n#L#"_s)) << view.GetReportText().toStdString();
    // On the report each cell ends in a bar; in the export the bars stand between cells, so each
    // line has one fewer. The marks and the thousands separators are gone as well.
    EXPECT_EQ(Exported(view),
              (QStringList{QString(), QString(), u"1|Ash,Ann|20/05/1980|Manager|2500.75|Full|01/01/2020|04/01/2010|G2|"_s,
                           u"4|Dunn,Ann||Driver|0.00|Temp|01/01/2021|||31/01/2025"_s}));
}

// ---- Job Details and Pay Details ----------------------------------------------------------------

TEST_P(EmployeeReportsTest, JobAndPayDetailsPairEachRowWithItsPartner)
{
    // The Driver job starts on 16 March 2024, still ahead of today, so it is missing from the list
    // of jobs in force and turns up when history is asked for.
    Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position], [SalaryBand]) VALUES (3, '2020-01-01', NULL, "
         u"'Porter', 'B9'), "
         "(4, '2024-03-16', NULL, 'Driver', 'B5')"_s);
    // Dunn's one pay row ended on 31 December 2023, before the Driver job begins, so neither finds
    // a partner: Job Details prints 0.00 and Pay Details prints No Job Record.
    Exec(
        u"INSERT INTO [e-payhist] ([empid], [datefrom], [dateto], [pay], [GradeCode], [period]) VALUES (4, '2023-01-01', '2023-12-31', 900, 'G9', 'Weekly')"_s);
    // Serves both reports, since a CRepPay can be passed as a CRepJobs. The start date is set
    // last, after the handler has run. With 01/01/2015, rows that begin on that very day, such as
    // the Clerk job, are still included.
    const auto history = [](CRepJobs& v) {
        v.CheckDlgButton(CRepJobs::IDC_SHOW_HISTORY, 1);
        v.OnShowHistory();
        v.SetDlgItemText(CReportView::IDC_START, u"01/01/2015"_s);
    };
    // In Job Details the job is the row and the pay is looked up for it. Ash's open Manager job is
    // paired with the newest open pay, 3,000 at G3, although that starts only in April.
    RunCases<CRepJobs>({
        {"in force today", nullptr, {u"~1|Ash,Ann|Manager|01/01/2020||Monthly|~3,000.00|G3|"_s}},
        {"with leavers",
         [](CRepJobs& v) { v.CheckDlgButton(CRepJobs::IDC_INCLUDE, 1); },
         {u"~1|Ash,Ann|Manager|01/01/2020||Monthly|~3,000.00|G3||"_s, u"~3|Cole,Ann|Porter|01/01/2020|||~0.00||Yes|"_s}},
        // From 2015: the Clerk job, ended, paired with the newest pay started by its end; the
        // future Driver job, with no pay in force.
        {"with history",
         history,
         {u"~1|Ash,Ann|Clerk|01/01/2015|31/12/2019|Monthly|~1,500.00|G1|"_s,
          Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|Manager|01/01/2020||Monthly|~3,000.00|G3|"_s),
          u"~4|Dunn,Ann|Driver|16/03/2024|||~0.00||"_s}},
    });
    // Now the pay is the row and the job is looked up, so the plain report shows the 2,500.75 in
    // force today. With history, the pay from April 2024 is listed too and finds the same open
    // Manager job with band B2.
    RunCases<CRepPay>({
        {"in force today", nullptr, {u"~1|Ash,Ann|~2,500.75|Monthly|01/01/2020||Manager|B2|"_s}},
        // Dunn's pay ended before his job started: no job in force for it.
        {"with history",
         [&](CRepPay& v) { history(v); },
         {u"~1|Ash,Ann|~1,500.00|Monthly|01/01/2015|31/12/2019|Clerk|B1|"_s,
          Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|~2,500.75|Monthly|01/01/2020||Manager|B2|"_s),
          Repeated(u"~1|"_s) + Repeated(u"Ash,Ann|~3,000.00|Monthly|01/04/2024||Manager|B2|"_s),
          u"~4|Dunn,Ann|~900.00|Weekly|01/01/2023|31/12/2023|No Job Record||"_s}},
    });
    // A row that started before the history start and ended before today is left out.
    CRepPay view;
    view.OnInitialUpdate();
    view.CheckDlgButton(CRepJobs::IDC_SHOW_HISTORY, 1);
    // The pay that goes with Clerk ran from 01/01/2015 to 31/12/2019, so moving the start from
    // 2015 to 2016 is enough to drop it.
    view.SetDlgItemText(CReportView::IDC_START, u"01/01/2016"_s);
    ASSERT_TRUE(Preview(view));
    EXPECT_FALSE(Lines(view).join(u'\n').contains(u"Clerk"_s));
    EXPECT_TRUE(view.GetReportText().contains(u"#E#Including Pay History from: 01/01/2016\n"_s));
}

TEST_P(EmployeeReportsTest, JobAndPayDetailsHideSalaryAndCheckTheStartDate)
{
    // The grade or band is covered along with the amount in the three reports below, while the
    // post, the dates and the period stay readable.
    SignOnRestricted(u"[Salary] = TRUE"_s);
    CRepJobs jobs;
    jobs.OnInitialUpdate();
    ASSERT_TRUE(Preview(jobs));
    EXPECT_EQ(Lines(jobs), QStringList{u"~1|Ash,Ann|Manager|01/01/2020||Monthly|~********|********|"_s});
    EXPECT_EQ(Exported(jobs), (QStringList{QString(), QString(), u"1|Ash,Ann|Manager|01/01/2020||Monthly|********|********"_s}));
    CRepPay pay;
    pay.OnInitialUpdate();
    ASSERT_TRUE(Preview(pay));
    EXPECT_EQ(Lines(pay), QStringList{u"~1|Ash,Ann|~********|Monthly|01/01/2020||Manager|********|"_s});
    CRepEmployment employment;
    employment.OnInitialUpdate();
    ASSERT_TRUE(Preview(employment));
    EXPECT_EQ(Lines(employment), QStringList{u"~1|Ash,Ann|20/05/1980|Manager|~********|Full|01/01/2020|04/01/2010|********||"_s});

    // With history the start date is required; without it, whatever it holds is not checked.
    ScriptedMessages messages;
    // The blank date passes while the history box is clear. Ticking the box, with the date
    // untouched, is what makes the next preview fail with its one message.
    pay.SetDlgItemText(CReportView::IDC_START, QString());
    EXPECT_TRUE(Preview(pay));
    pay.CheckDlgButton(CRepJobs::IDC_SHOW_HISTORY, 1);
    EXPECT_FALSE(Preview(pay));
    EXPECT_EQ(messages.Texts(), QStringList{u"Invalid date."_s});
}

// Every column a hidden salary covers, given a value of its own on Ash's rows: the reports
// that read it print it for a user who sees salaries, and none prints it, on paper or in its
// export, for one whose profile hides salary amounts.
TEST_P(EmployeeReportsTest, EverySalaryColumnIsHiddenInEveryReportThatReadsIt)
{
    // Keeps what was put in each column, so that both runs below can search for it in the form a
    // report would print.
    struct Planted {
        QString name;
        ESalaryColumnKind kind;
        QString printed; // as a report prints it, thousands separators left out
    };
    std::vector<Planted> planted;
    // Each value is built from the number already planted, so no two are alike: place 0 would give
    // an amount of 87000.25 and place 3 one of 87300.25. In text values the closing X keeps SAL1X
    // from being found inside SAL10X.
    for (const SalaryColumn& c : SalaryColumns()) {
        const bool amount = c.kind == ESalaryColumnKind::Amount;
        const QVariant value =
            amount ? QVariant(87000.25 + 100.0 * double(planted.size())) : QVariant(u"SAL%1X"_s.arg(planted.size()));
        const QString table = QString::fromLatin1(c.table);
        // A table this database does not have is passed over, but its column still joins the list;
        // the value then turns up in no report.
        if (Db().TableExists(u'[' + table + u']'))
            Exec(u"UPDATE [%1] SET [%2] = ? WHERE [empid] = 1"_s.arg(table, QString::fromLatin1(c.column)), {value});
        planted.push_back({table + u'.' + QString::fromLatin1(c.column), c.kind,
                           amount ? QString::number(value.toDouble(), 'f', 2) : value.toString()});
    }
    // Every report that prints pay, grades or bands, as far back as Ash's history goes.
    const auto printed = [this] {
        QString all;
        // The form function runs after OnInitialUpdate, so its settings are made on a form that is
        // already set up. An empty one is skipped.
        const auto run = [&](CReportView& view, const std::function<void(CReportView&)>& form = {}) {
            view.OnInitialUpdate();
            if (form)
                form(view);
            EXPECT_TRUE(Preview(view)) << view.GetDocumentTitle().toStdString();
            all += view.GetReportText() + Exported(view).join(u'\n');
        };
        const auto history = [](CReportView& v) {
            v.CheckDlgButton(CRepJobs::IDC_SHOW_HISTORY, 1);
            // The cast holds because this function is passed only for the jobs and pay reports,
            // which are a CRepJobs or built on it; run itself knows no more than CReportView.
            static_cast<CRepJobs&>(v).OnShowHistory();
            v.SetDlgItemText(CReportView::IDC_START, u"01/01/2000"_s);
        };
        CRepEmployee details;
        run(details, [](CReportView& v) { v.CheckDlgButton(CRepEmployee::IDC_LEAVERS, 1); });
        CRepJobs jobs;
        run(jobs, history);
        CRepPay pay;
        run(pay, history);
        CRepEmployment employment;
        run(employment);
        CRepManagement management;
        run(management);
        // Without commas 87,000.25 reads 87000.25, the form kept in Planted, so one search covers
        // both the reports and their exports.
        return all.remove(u',');
    };

    std::set<ESalaryColumnKind> kindsPrinted;
    const QString seen = printed();
    for (const Planted& p : planted)
        if (seen.contains(p.printed))
            kindsPrinted.insert(p.kind);
    // Shows that the search can find planted values at all. Had the reports printed none of them,
    // the check for the restricted user would pass without proving anything.
    EXPECT_EQ(kindsPrinted.size(), 3) << "the reports print amounts, grades and bands";

    SignOnRestricted(u"[Salary] = TRUE"_s);
    const QString hidden = printed();
    for (const Planted& p : planted)
        EXPECT_FALSE(hidden.contains(p.printed)) << p.name.toStdString() << " printed as " << p.printed.toStdString();
    // The cover text has to be present, so the values are missing because they were hidden and not
    // because the reports came out empty.
    EXPECT_TRUE(hidden.contains(kHiddenSalaryText));
}

// Google Test runs TEST_P bodies only once their fixture is instantiated with parameters, so this
// line has to name the fixture for the tests above to run.
KESTRO_ALL_BACKENDS(EmployeeReportsTest);
