#include "reports/ManagementReports.h"

#include "testsupport/reports/ReportsTest.h"

#include <tuple>

using namespace Qt::StringLiterals;

// The range is January and February 2024 (today is pinned to 15 March). In post on
// 29 February: Ash (D1, a man, disabled, 25 on the day), Bell (D1, started in January),
// Cole (no department, nothing known of him but a start date), Eve (D2, leaves in March).
// Dunn (D2) left in February; Fox (D1) starts in March.
class ManagementReportTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDeptsAndLeeds();
        const auto person = [this](long id, const char* name, const QString& dept, const char* employed, const QVariant& sex,
                                   const QVariant& dob, const QVariant& ethnic, const QVariant& disabled, const QVariant& type) {
            AddEmployee(id, QString::fromLatin1(name), dept, u"L1"_s);
            SetEmployee(id, u"[DateEmploy] = ?, [Sex] = ?, [dob] = ?, [Ethnic] = ?, [Disabled] = ?, [EmployType] = ?"_s,
                        {QString::fromLatin1(employed), sex, dob, ethnic, disabled, type});
        };
        const QVariant none = Null();
        const QVariant noFlag = QVariant(QMetaType(QMetaType::Bool));
        person(1, "Ash", u"D1"_s, "2020-01-01", true, u"1999-02-28"_s, u"A"_s, true, u"Full"_s);
        person(2, "Bell", u"D1"_s, "2024-01-15", false, u"1999-03-01"_s, u""_s, false, u"Full"_s);
        person(3, "Cole", QString(), "2010-06-01", false, none, none, noFlag, none);
        person(4, "Dunn", u"D2"_s, "2015-11-01", true, u"1960-01-01"_s, u"B"_s, false, u"Part"_s);
        person(5, "Eve", u"D2"_s, "2018-03-01", false, u"1950-05-05"_s, u"A"_s, false, u""_s);
        person(6, "Fox", u"D1"_s, "2024-03-01", true, u"1990-01-01"_s, u"A"_s, false, u"Full"_s);
        SetEmployee(4, u"[Left] = TRUE, [DateLeft] = '2024-02-10'"_s, {});
        SetEmployee(5, u"[Left] = TRUE, [DateLeft] = '2024-03-10'"_s, {});

        const auto job = [this](long id, const char* from, const QVariant& to, const char* post) {
            Exec(u"INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position]) VALUES (?, ?, ?, ?)"_s,
                 {qlonglong(id), QString::fromLatin1(from), to, QString::fromLatin1(post)});
        };
        job(1, "2020-01-01", u"2024-01-09"_s, "A");
        job(1, "2024-01-10", u"2024-01-31"_s, "B");
        job(1, "2024-02-01", none, "B");
        job(2, "2024-01-15", none, "A");
        job(3, "2024-01-20", none, "C");
        job(4, "2015-11-01", none, "A");
        job(5, "2018-03-01", u"2024-02-19"_s, "X");
        job(5, "2024-02-20", none, "Y");
        for (const auto& [post, number, shares, inUse] : {std::tuple{"A", 2, 1, true}, std::tuple{"B", 1, 0, true},
                                                          std::tuple{"C", 1, 1, false}, std::tuple{"X", 1, 1, true}})
            Exec(u"INSERT INTO [v-position] ([keyfield], [number], [shares], [inuse]) VALUES (?, ?, ?, ?)"_s,
                 {QString::fromLatin1(post), number, shares, inUse});

        const auto course = [this](long id, const char* date, const char* code, double days) {
            Exec(u"INSERT INTO [e-training] ([empid], [CourseDate], [CourseCode], [DurationDays]) VALUES (?, ?, ?, ?)"_s,
                 {qlonglong(id), QString::fromLatin1(date), QString::fromLatin1(code), days});
        };
        course(1, "2024-01-05", "FA", 1.5);
        course(2, "2024-02-01", "FA", 1);
        course(5, "2024-01-10", "MH", 2);
        course(3, "2023-12-01", "FA", 3);
        Exec(u"INSERT INTO [v-courses] ([keyfield], [description]) VALUES ('FA', 'First aid')"_s);

        const auto absence = [this](long id, const char* from, double days, bool open) {
            Exec(u"INSERT INTO [e-absence] ([empid], [datefrom], [noofdays], [OpenEnded]) VALUES (?, ?, ?, ?)"_s,
                 {qlonglong(id), QString::fromLatin1(from), days, open});
        };
        absence(1, "2024-01-08", 3, false);
        absence(2, "2024-02-05", 2, false);
        absence(3, "2024-01-10", 1.5, false);
        absence(4, "2023-12-20", 5, true);
        absence(5, "2024-02-26", 4, true);
        absence(5, "2024-03-05", 1, true);

        const auto pay = [this](long id, const char* from, const QVariant& to, double amount, const QVariant& period) {
            Exec(u"INSERT INTO [e-payhist] ([empid], [datefrom], [dateto], [pay], [period]) VALUES (?, ?, ?, ?, ?)"_s,
                 {qlonglong(id), QString::fromLatin1(from), to, amount, period});
        };
        pay(1, "2020-01-01", u"2023-12-31"_s, 25000, u"Annual"_s);
        pay(1, "2024-01-01", none, 30000, u"Annual"_s);
        pay(2, "2024-01-15", none, 20000, u"Annual"_s);
        pay(5, "2018-03-01", u"1899-12-30"_s, 1500, u"Monthly"_s);
        pay(3, "2010-06-01", none, 0, u"Monthly"_s);
        pay(4, "2015-11-01", none, 1000, u"Monthly"_s);
        pay(6, "2024-03-01", none, 900, none);

        for (const auto& [id, date] : {std::pair{1, "2024-01-20"}, std::pair{4, "2024-02-05"}, std::pair{5, "2023-12-01"}})
            Exec(u"INSERT INTO [e-griev] ([empid], [grdate]) VALUES (?, ?)"_s, {qlonglong(id), QString::fromLatin1(date)});
        Exec(u"INSERT INTO [e-discipline] ([empid], [ActDate]) VALUES (2, '2024-02-14')"_s);
    }

    static void Range(CRepManagement& view, const QString& start = u"01/01/2024"_s, const QString& end = u"29/02/2024"_s)
    {
        view.SetDlgItemText(CReportView::IDC_START, start);
        view.SetDlgItemText(CReportView::IDC_END, end);
    }
    static void Only(CRepManagement& view, std::initializer_list<int> boxes)
    {
        view.Click(CRepManagement::IDC_SHOW_ONLY);
        view.OnClearAll();
        for (int box : boxes)
            view.CheckDlgButton(box, 1);
    }

    // The section titles of the report, in order.
    static QStringList Titles(const CBaseView& view) { return Lines(view, u"#S#"_s); }
    // The rows, label lines and bold lines of one section, tags kept: from its title to the
    // next section's.
    static QStringList Section(const CBaseView& view, const QString& title)
    {
        QStringList out;
        bool inside = false;
        for (const QString& line : view.GetReportText().split(u'\n')) {
            if (line.startsWith(u"#S#"))
                inside = line == u"#S#"_s + title;
            else if (inside && (line.startsWith(u"#L#") || line.startsWith(u"#Z#") || line.startsWith(u"#B#")))
                out << line;
        }
        return out;
    }
    // The whole number in a "~" cell of a section line.
    static qint64 CellNumber(const QString& line, int cell)
    {
        return line.mid(3).split(u'|').value(cell).remove(u'~').toLongLong();
    }
};

namespace {

struct ManagementSectionCase {
    const char* name;
    int box;
    QStringList titles;
    QStringList lines;
};

} // namespace

// Each section printed on its own, and the same lines in the whole report.
TEST_P(ManagementReportTest, EachSectionOnItsOwnAndInTheWholeReport)
{
    const std::vector<ManagementSectionCase> cases{
        {"starters and leavers",
         CRepManagement::IDC_STARTERS,
         {u"Starters"_s, u"Leavers"_s},
         {u"#L#~2|Bell,Ann|15/01/2024|"_s, u"#B#|Total starters: 1||"_s, u"#L#~4|Dunn,Ann|10/02/2024|"_s,
          u"#B#|Total leavers: 1||"_s}},
        // Ash: A, B, B again (one line); Cole's first job is in the range; Bell's starts on her
        // first day; Eve moves from X to Y.
        {"internal movements",
         CRepManagement::IDC_MOVEMENTS,
         {u"Internal Movements"_s},
         {u"#L#~1|Ash,Ann|A|B|10/01/2024|"_s, u"#L#~3|Cole,Ann|None|C|20/01/2024|"_s, u"#L#~5|Eve,Ann|X|Y|20/02/2024|"_s}},
        {"training courses",
         CRepManagement::IDC_TRAINING,
         {u"Training Courses"_s},
         {u"#L#FA|First aid|~2.50|"_s, u"#L#MH||~2.00|"_s, u"#B#|Total days training:|~4.50|"_s}},
        // Cole's NULL type and Eve's empty one make one group.
        {"employment type",
         CRepManagement::IDC_EMPLOYMENT_TYPE,
         {u"Summary of Employees Employed in Period by Employment Type"_s},
         {u"#L#Undefined|~2|"_s, u"#L#Full|~2|"_s, u"#B#Total:|~4|"_s}},
        {"gender mix",
         CRepManagement::IDC_GENDER,
         {u"Gender Mix"_s},
         {u"#Z#Number of Males|~1|Number of Females|~3|"_s, u"#Z#% of Males|~25.00|% of Females|~75.00|"_s}},
        {"ethnic representation",
         CRepManagement::IDC_ETHNIC,
         {u"Ethnic Representation"_s},
         {u"#L#<<BLANK>>|~2|~50.00|"_s, u"#L#A|~2|~50.00|"_s}},
        {"disabled representation",
         CRepManagement::IDC_DISABLED,
         {u"Disabled Representation"_s},
         {u"#Z#Disabled Employees|~1|% of Total|~25.00|"_s}},
        {"staff turnover", CRepManagement::IDC_TURNOVER, {u"Staff Turnover"_s}, {u"#Z#Leavers|~1|% of Total|~25.00|"_s}},
        // Dunn's open absence began before the range, Eve's in it; Eve's second one after it.
        {"absenteeism",
         CRepManagement::IDC_ABSENCE,
         {u"Absenteeism Summary"_s},
         {u"#L#<<BLANK>>|~1.50|"_s, u"#L#D1 - Sales|~5.00|"_s, u"#L#D2 - Stores|~4.00|"_s, u"#Z#Total Open Absences:|2|||"_s}},
        // Current pay only (Eve's ends on the empty date), leavers included, nothing at 0.
        {"average salary",
         CRepManagement::IDC_SALARY,
         {u"Average Salary"_s},
         {u"#L#<<BLANK>>|~\u00a3900.00|"_s, u"#L#Annual|~\u00a325,000.00|"_s, u"#L#Monthly|~\u00a31,250.00|"_s}},
        // The range ends on 29 February: Ash, born on 28 February 1999, is 25.
        {"age profile",
         CRepManagement::IDC_AGE,
         {u"Age Profile"_s},
         {u"#L#<<BLANK>>|~1|~25.00||"_s, u"#L#< 25|~1|~25.00|~25.00|"_s, u"#L#25 - 35|~1|~25.00|~25.00|"_s,
          u"#L#35 - 45|~0|~0.00||"_s, u"#L#45 - 55|~0|~0.00||"_s, u"#L#55 - 65|~0|~0.00||"_s, u"#L#> 65|~1|~25.00|~73.82|"_s}},
        // The average start is 25 February 2018: six years, no month.
        {"length of service", CRepManagement::IDC_SERVICE, {u"Average Length of Service"_s}, {u"#Z#(Years.Months)|~6.0|||"_s}},
        {"grievances", CRepManagement::IDC_GRIEVANCES, {u"Grievances"_s}, {u"#Z#Number of Grievances|~2|||"_s}},
        {"disciplinary", CRepManagement::IDC_DISCIPLINARY, {u"Disciplinary Incidents"_s}, {u"#Z#Number of Incidents|~1|||"_s}},
        // Today's jobs of anyone, leavers included: Dunn still holds an A.
        {"post summary",
         CRepManagement::IDC_POST,
         {u"Post Summary"_s},
         {u"#L#A|~2|~1|~2|~0|Yes|"_s, u"#L#B|~1|~0|~1|~0|Yes|"_s, u"#L#C|~1|~1|~1|~0|No|"_s, u"#L#X|~1|~1|~0|~1|Yes|"_s}},
    };

    CRepManagement whole;
    whole.OnInitialUpdate();
    Range(whole);
    ASSERT_TRUE(Preview(whole));
    for (const ManagementSectionCase& c : cases) {
        CRepManagement view;
        view.OnInitialUpdate();
        Range(view);
        Only(view, {c.box});
        ASSERT_TRUE(Preview(view)) << c.name;
        EXPECT_EQ(Titles(view), c.titles) << c.name << "\n" << view.GetReportText().toStdString();
        QStringList lines;
        for (const QString& title : c.titles)
            lines += Section(view, title);
        EXPECT_EQ(lines, c.lines) << c.name;
        QStringList inWhole;
        for (const QString& title : c.titles)
            inWhole += Section(whole, title);
        EXPECT_EQ(inWhole, c.lines) << c.name << " in the whole report";
    }
}

// Whatever the selection or the user, the sections count the same people: the employment
// types, the sexes, the ethnic groups and the age bands all add up to the same staff, and
// the turnover counts the leavers listed.
TEST_P(ManagementReportTest, TheSectionsAgreeWithEachOther)
{
    struct Selection {
        const char* name;
        QString dept;
        QString user;
        qint64 staff;
        qint64 leavers;
    };
    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    const std::vector<Selection> selections{
        {"everyone", kAllCode, u"ADMIN"_s, 4, 1},
        {"D1", u"D1"_s, u"ADMIN"_s, 2, 0},
        {"D2", u"D2"_s, u"ADMIN"_s, 1, 1},
        {"no department", kBlankCode, u"ADMIN"_s, 1, 0},
        {"a user who sees D2 only", kAllCode, u"RU"_s, 1, 1},
    };
    for (const Selection& s : selections) {
        SignOn(s.user);
        CRepManagement view;
        view.OnInitialUpdate();
        Range(view);
        Choose(view, CReportView::IDC_DEPT, s.dept);
        ASSERT_TRUE(Preview(view)) << s.name;
        const auto sum = [&view](const QString& title, int cell) {
            qint64 total = 0;
            for (const QString& line : Section(view, title))
                if (line.startsWith(u"#L#"))
                    total += CellNumber(line, cell);
            return total;
        };
        const QStringList types = Section(view, u"Summary of Employees Employed in Period by Employment Type"_s);
        ASSERT_FALSE(types.isEmpty()) << s.name;
        EXPECT_EQ(CellNumber(types.last(), 1), s.staff) << s.name;
        EXPECT_EQ(sum(u"Summary of Employees Employed in Period by Employment Type"_s, 1), s.staff) << s.name;
        const QString gender = Section(view, u"Gender Mix"_s).value(0);
        EXPECT_EQ(CellNumber(gender, 1) + CellNumber(gender, 3), s.staff) << s.name;
        EXPECT_EQ(sum(u"Ethnic Representation"_s, 1), s.staff) << s.name;
        EXPECT_EQ(sum(u"Age Profile"_s, 1), s.staff) << s.name;
        EXPECT_EQ(CellNumber(Section(view, u"Staff Turnover"_s).value(0), 1), s.leavers) << s.name;
        EXPECT_EQ(Section(view, u"Leavers"_s).filter(u"#L#"_s).size(), s.leavers) << s.name;
        EXPECT_EQ(Section(view, u"Leavers"_s).last(), u"#B#|Total leavers: "_s + QString::number(s.leavers) + u"||"_s) << s.name;
    }
}

// A user who sees only D2: every list, count and average is of D2's people; the profile
// hides pay amounts, the grievance page and the post summary.
TEST_P(ManagementReportTest, ARestrictedUserSeesOnlyWhatTheProfileAllows)
{
    AddUser(u"RU"_s, 0, {{u"D2"_s, kAllCode}});
    Exec(u"UPDATE [v-profile] SET [Salary] = TRUE, [Grievance] = 1, [PostSummary] = TRUE WHERE [Profile] = 'PRU'"_s);
    SignOn(u"RU"_s);
    CRepManagement view;
    view.OnInitialUpdate();
    Range(view);
    // The post box is never ticked nor offered.
    EXPECT_EQ(view.IsDlgButtonChecked(CRepManagement::IDC_POST), 0);
    view.Click(CRepManagement::IDC_SHOW_ONLY);
    EXPECT_FALSE(view.GetDlgItem(CRepManagement::IDC_POST)->isEnabled());
    EXPECT_TRUE(view.GetDlgItem(CRepManagement::IDC_DISCIPLINARY)->isEnabled());
    view.OnSelectAll();
    EXPECT_EQ(view.IsDlgButtonChecked(CRepManagement::IDC_POST), 0);
    view.CheckDlgButton(CRepManagement::IDC_POST, 1);
    view.Click(CRepManagement::IDC_SHOW_ALL);
    ASSERT_TRUE(Preview(view));

    EXPECT_FALSE(Titles(view).contains(u"Grievances"_s));
    EXPECT_FALSE(Titles(view).contains(u"Post Summary"_s));
    EXPECT_TRUE(Titles(view).contains(u"Disciplinary Incidents"_s));
    EXPECT_EQ(Section(view, u"Starters"_s), QStringList{u"#B#|Total starters: 0||"_s});
    EXPECT_EQ(Section(view, u"Internal Movements"_s), QStringList{u"#L#~5|Eve,Ann|X|Y|20/02/2024|"_s});
    EXPECT_EQ(Section(view, u"Training Courses"_s), (QStringList{u"#L#MH||~2.00|"_s, u"#B#|Total days training:|~2.00|"_s}));
    // Only D2's absences, and only D2's open ones.
    EXPECT_EQ(Section(view, u"Absenteeism Summary"_s),
              (QStringList{u"#L#D2 - Stores|~4.00|"_s, u"#Z#Total Open Absences:|2|||"_s}));
    EXPECT_EQ(Section(view, u"Average Salary"_s), QStringList{u"#L#Monthly|~********|"_s});
    EXPECT_EQ(Section(view, u"Disciplinary Incidents"_s), QStringList{u"#Z#Number of Incidents|~0|||"_s});

    // The same in the export: no amount, no hidden section.
    const QStringList exported = Exported(view);
    EXPECT_TRUE(exported.contains(u"Monthly|********"_s));
    EXPECT_TRUE(exported.filter(u"1250"_s).isEmpty());
    EXPECT_TRUE(exported.filter(u"1,250"_s).isEmpty());
}

// A profile that hides the start dates cannot tell who was in post on the last day, which the
// head count and the staff's composition are of: it is refused the report in the program's
// words, before anything is read, rather than given the figures of other people. A profile
// hiding another page has every section, as ADMIN has.
TEST_P(ManagementReportTest, AProfileHidingTheStartDatesIsRefusedTheReport)
{
    const struct {
        const char* hides;
        bool refused;
    } profiles[] = {{"Work", true}, {"Address", false}};
    for (const auto& profile : profiles) {
        const QString initials = u"NO"_s + QString::fromLatin1(profile.hides).toUpper();
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) { set.SetFlag(profile.hides, 1); });
        SignOn(initials);
        ScriptedMessages messages;
        CRepManagement view;
        view.OnInitialUpdate();
        Range(view);
        EXPECT_EQ(Preview(view), !profile.refused) << profile.hides;
        EXPECT_EQ(messages.Texts(),
                  profile.refused ? QStringList{u"Your access profile hides the Work page, and the Management Report counts "
                                                "employees by a value of that page, so it cannot be shown."_s}
                                  : QStringList{})
            << profile.hides;
        if (!profile.refused) {
            const QStringList titles = Titles(view);
            for (const QString& title : {u"Starters"_s, u"Internal Movements"_s, u"Average Length of Service"_s})
                EXPECT_TRUE(titles.contains(title)) << title.toStdString();
            EXPECT_EQ(
                Section(view, u"Gender Mix"_s),
                (QStringList{u"#Z#Number of Males|~1|Number of Females|~3|"_s, u"#Z#% of Males|~25.00|% of Females|~75.00|"_s}));
        }
    }
}

// The header, the order of the ticked sections, and a range in which nobody is in post.
TEST_P(ManagementReportTest, HeaderOrderAndAnEmptyStaff)
{
    CRepManagement view;
    view.OnInitialUpdate();
    // The form opens on a month back plus a day, every box ticked and "Show all" chosen.
    EXPECT_EQ(view.GetDlgItemText(CReportView::IDC_START), u"16/02/2024"_s);
    EXPECT_EQ(view.IsDlgButtonChecked(CRepManagement::IDC_SHOW_ALL), 1);
    EXPECT_EQ(view.IsDlgButtonChecked(CRepManagement::IDC_POST), 1);
    EXPECT_FALSE(view.GetDlgItem(CRepManagement::IDC_STARTERS)->isEnabled());

    Range(view);
    Choose(view, CReportView::IDC_DEPT, u"D1"_s);
    Only(view, {});
    ASSERT_TRUE(Preview(view));
    EXPECT_TRUE(Titles(view).isEmpty());
    EXPECT_EQ(Lines(view, u"#E#"_s),
              (QStringList{u"Department: D1 - Sales"_s, u"Location: <<ALL>>"_s, u"Start Date: 01/01/2024"_s,
                           u"End Date: 29/02/2024"_s, u"(44 working days)"_s}));

    // With "Show only" the ethnic representation comes before the gender mix.
    Only(view, {CRepManagement::IDC_GENDER, CRepManagement::IDC_ETHNIC});
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Titles(view), (QStringList{u"Ethnic Representation"_s, u"Gender Mix"_s}));
    view.Click(CRepManagement::IDC_SHOW_ALL);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Titles(view).mid(4, 3),
              (QStringList{u"Summary of Employees Employed in Period by Employment Type"_s, u"Gender Mix"_s,
                           u"Ethnic Representation"_s}));

    // One weekday, then a weekend; before anyone started nobody is in post: no share is
    // divided by nothing.
    struct Days {
        QString start, end, echo;
    };
    for (const Days& d : {Days{u"05/01/2024"_s, u"05/01/2024"_s, u"(1 working day)"_s},
                          Days{u"06/01/2024"_s, u"07/01/2024"_s, u"(0 working days)"_s}}) {
        Range(view, d.start, d.end);
        ASSERT_TRUE(Preview(view));
        EXPECT_EQ(Lines(view, u"#E#"_s).last(), d.echo);
    }
    Range(view, u"01/01/2000"_s, u"31/01/2000"_s);
    Choose(view, CReportView::IDC_DEPT, kAllCode);
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Section(view, u"Gender Mix"_s), QStringList{u"#Z#Number of Males|~0|Number of Females|~0|"_s});
    EXPECT_TRUE(Section(view, u"Ethnic Representation"_s).isEmpty());
    EXPECT_EQ(Section(view, u"Disabled Representation"_s), QStringList{u"#Z#Disabled Employees|~0|||"_s});
    EXPECT_EQ(Section(view, u"Staff Turnover"_s), QStringList{u"#Z#Leavers|~0|||"_s});
    EXPECT_EQ(Section(view, u"Average Length of Service"_s), QStringList{u"#Z#(Years.Months)||||"_s});
    EXPECT_EQ(Section(view, u"Age Profile"_s).value(0), u"#L#<<BLANK>>|~0|~0.00||"_s);
    EXPECT_EQ(Section(view, u"Summary of Employees Employed in Period by Employment Type"_s), QStringList{u"#B#Total:|~0|"_s});
}

TEST(ManagementReportRules, LengthOfServiceInYearsAndMonths)
{
    struct Case {
        QDate employed, end;
        const char* expected;
    };
    for (const Case& c :
         {Case{QDate(2020, 11, 1), QDate(2026, 3, 31), "5.4"}, Case{QDate(2020, 4, 30), QDate(2026, 3, 1), "5.11"},
          Case{QDate(2024, 2, 1), QDate(2024, 2, 29), "0.0"}})
        EXPECT_EQ(CRepManagement::ServiceYearsMonths(c.employed, c.end), QString::fromLatin1(c.expected)) << c.expected;
}

// On short pages: a section's rows that run onto the next page repeat its column heading
// under the titles; a section that starts a page has no separator above its title.
TEST_P(ManagementReportTest, APageBreakRepeatsTheSectionsHeading)
{
    CRepManagement view;
    view.OnInitialUpdate();
    Range(view);
    ASSERT_TRUE(Preview(view, 6000));
    EXPECT_EQ(view.m_nMaxPage, 5);
    const QString text = view.GetReportText();
    const QString top = QString(ReportFormat::kPageBreakLine) + u"#T#Kestro 100% Test Ltd\n#T#Management Report\n\n\n"_s;
    EXPECT_TRUE(text.contains(top
                              + u"#C#Employee ID,Employee Name                    ,Old Post                        ,"
                                "New Post                       ,Date of Change ,\n#L#~5|Eve,Ann|X|Y|20/02/2024|\n"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(top + u"#S#Ethnic Representation\n"_s)) << text.toStdString();
    // Every section is there once, whatever the pages.
    EXPECT_EQ(Titles(view).size(), 16);
}

// Starters that run onto the next page: four empty lines under the titles, then the
// starters' heading and the rows that did not fit.
TEST_P(ManagementReportTest, StartersRunningOntoTheNextPageRepeatTheirHeadingFourLinesDown)
{
    for (long id = 10; id < 70; ++id) {
        AddEmployee(id, u"Starter"_s);
        SetEmployee(id, u"[DateEmploy] = '2024-01-20'"_s, {});
    }
    CRepManagement view;
    view.OnInitialUpdate();
    Range(view);
    Only(view, {CRepManagement::IDC_STARTERS});
    ASSERT_TRUE(Preview(view, 6000));
    const QString text = view.GetReportText();
    const QString top = QString(ReportFormat::kPageBreakLine) + u"#T#Kestro 100% Test Ltd\n#T#Management Report\n\n\n\n\n"_s;
    const qsizetype at = text.indexOf(top + u"#C#Employee ID,Employee Name                    ,Start Date          ,\n#L#~"_s);
    EXPECT_GE(at, 0) << text.toStdString();
    // Every starter once.
    EXPECT_EQ(Section(view, u"Starters"_s).filter(u"|20/01/2024|"_s).size(), 60);
}

KESTRO_ALL_BACKENDS(ManagementReportTest);
