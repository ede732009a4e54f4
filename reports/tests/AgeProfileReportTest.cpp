#include "reports/AgeProfileReport.h"

#include "testsupport/reports/ReportsTest.h"

#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// Today is pinned to 15 March 2024: Bell is 25 today, Dunn 65; Cole and Eve have no date
// of birth (NULL and the empty date); Gray has left.
class AgeProfileReportTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDeptsAndLeeds();
        const auto add = [this](long id, const char* name, const QString& dept, const QVariant& dob, bool left = false) {
            AddEmployee(id, QString::fromLatin1(name), dept, u"L1"_s, left);
            SetEmployee(id, u"[dob] = ?, [DateEmploy] = '2020-01-01'"_s, {dob});
            if (left)
                SetEmployee(id, u"[DateLeft] = '2023-01-01'"_s, {});
        };
        add(1, "Ash", u"D1"_s, u"2000-03-16"_s);
        add(2, "Bell", u"D1"_s, u"1999-03-15"_s);
        add(3, "Cole", QString(), Null());
        add(4, "Dunn", u"D2"_s, u"1959-03-15"_s);
        add(5, "Eve", u"D2"_s, u"1899-12-30"_s);
        add(6, "Fox", u"D1"_s, u"1980-06-01"_s);
        add(7, "Gray", u"D1"_s, u"1990-01-01"_s, true);
    }

    // The rows of a group's bands with nobody in them, from `first` on.
    static QStringList EmptyBands(const QStringList& labels)
    {
        QStringList rows;
        for (const QString& label : labels)
            rows << u"|"_s + label + u"|~0||~0.00|~0.00|"_s;
        return rows;
    }
};

TEST_P(AgeProfileReportTest, CountsByBandAtEachLevel)
{
    const QStringList all{u"< 25"_s, u"25 - 35"_s, u"35 - 45"_s, u"45 - 55"_s, u"55 - 65"_s, u"> 65"_s};
    RunCases<CRepAge>({
        {"company",
         nullptr,
         {u"<<BLANK>>|~2|~33.33||"_s, u"< 25|~1|~16.67|~24.00|"_s, u"25 - 35|~1|~16.67|~25.00|"_s, u"35 - 45|~1|~16.67|~43.79|"_s,
          u"45 - 55|~0|~0.00||"_s, u"55 - 65|~0|~0.00||"_s, u"> 65|~1|~16.67|~65.00|"_s}},
        {"department", [](CRepAge& v) { v.Click(CReportView::IDC_LEVEL_DEPT); },
         QStringList{u"<<BLANK>>|<<BLANK>>|~1||~100.00|~16.67|"_s} + EmptyBands(all)
             + QStringList{u"D1 - Sales|<<BLANK>>|~0||~0.00|~0.00|"_s, u"|< 25|~1|~24.00|~33.33|~16.67|"_s,
                           u"|25 - 35|~1|~25.00|~33.33|~16.67|"_s, u"|35 - 45|~1|~43.79|~33.33|~16.67|"_s}
             + EmptyBands({u"45 - 55"_s, u"55 - 65"_s, u"> 65"_s}) + QStringList{u"D2 - Stores|<<BLANK>>|~1||~50.00|~16.67|"_s}
             + EmptyBands({u"< 25"_s, u"25 - 35"_s, u"35 - 45"_s, u"45 - 55"_s, u"55 - 65"_s})
             + QStringList{u"|> 65|~1|~65.00|~50.00|~16.67|"_s}},
        // Nobody in post: every row 0 and 0.00, no division.
        {"company, nobody in post",
         [](CRepAge& v) { v.SetDlgItemText(CReportView::IDC_REPORT_DATE, u"01/01/2000"_s); },
         {u"<<BLANK>>|~0|~0.00||"_s, u"< 25|~0|~0.00||"_s, u"25 - 35|~0|~0.00||"_s, u"35 - 45|~0|~0.00||"_s,
          u"45 - 55|~0|~0.00||"_s, u"55 - 65|~0|~0.00||"_s, u"> 65|~0|~0.00||"_s}},
    });

    CRepAge view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view, u"#B#"_s), QStringList{u"|Ave. age in Company||~39.45|"_s});
    view.Click(CReportView::IDC_LEVEL_DEPT);
    ASSERT_TRUE(Preview(view));
    // The group without a department has no date of birth: no average line for it.
    EXPECT_EQ(Lines(view, u"#B#"_s),
              (QStringList{u"||Ave. age in Dept.|~30.93|||"_s, u"||Ave. age in Dept.|~65.00|||"_s,
                           u"||Ave. age in Company|~39.45|||"_s}));
}

// An age counts from now, the time of day a fraction of a day: Hill, born on 15 January
// 1975, is 49.16 at midnight and 49.17 by six in the evening.
TEST_P(AgeProfileReportTest, AnAverageAgeCountsFromNowWithTheTimeOfDay)
{
    AddEmployee(8, u"Hill"_s, u"D1"_s, u"L1"_s);
    SetEmployee(8, u"[dob] = '1975-01-15', [DateEmploy] = '2020-01-01'"_s, {});
    for (const auto& [time, age] : {std::pair{QTime(0, 0), "49.16"}, std::pair{QTime(18, 0), "49.17"}}) {
        CReportView::SetNow(QDateTime(QDate(2024, 3, 15), time));
        CRepAge view;
        view.OnInitialUpdate();
        ASSERT_TRUE(Preview(view));
        EXPECT_TRUE(Lines(view, u"#L#"_s).contains(u"45 - 55|~1|~14.29|~"_s + QString::fromLatin1(age) + u'|'))
            << time.toString().toStdString() << view.GetReportText().toStdString();
    }
}

TEST_P(AgeProfileReportTest, TheCutOffListIsKeptInOrderAndNeverEmpty)
{
    ScriptedMessages messages;
    CRepAge view;
    view.OnInitialUpdate();
    const auto type = [&view](const QString& text) {
        view.SetDlgItemText(CRepAge::IDC_AGE, text);
        view.OnAddAge();
    };
    type(u"5"_s);
    type(u"0"_s);
    type(u""_s);
    type(u"35"_s);
    type(u"40"_s);
    EXPECT_EQ(view.CutOffs(), (QList<int>{5, 25, 35, 40, 45, 55, 65}));
    EXPECT_TRUE(view.GetDlgItemText(CRepAge::IDC_AGE).isEmpty());
    ASSERT_TRUE(Preview(view));
    EXPECT_EQ(Lines(view)[1], u"< 5|~0|~0.00||"_s);
    EXPECT_EQ(Lines(view)[2], u"5 - 25|~1|~16.67|~24.00|"_s);

    view.AgeList()->selectAll();
    view.OnRemoveAge();
    EXPECT_TRUE(view.CutOffs().isEmpty());
    EXPECT_FALSE(Preview(view));
    EXPECT_EQ(messages.Texts(),
              (QStringList{u"You must specify an age cut-off point greater than zero"_s,
                           u"You must specify an age cut-off point greater than zero"_s, u"This age is already in the list."_s,
                           u"There are no age cut-offs defined."_s}));
}

// A report date typed as people write it, with one-digit days and months and a two-digit
// year, is the date the report is for; the full forms still are.
TEST_P(AgeProfileReportTest, AReportDateTypedWithOneDigitDayOrMonthIsTheDateReported)
{
    const struct {
        QString typed;
        QString date;
    } cases[] = {
        {u"12/1/26"_s, u"2026-01-12"_s},  {u"25/1/2026"_s, u"2026-01-25"_s}, {u"7/5/03"_s, u"2003-05-07"_s},
        {u"1/1/26"_s, u"2026-01-01"_s},   {u"1/1/39"_s, u"1939-01-01"_s},    {u"15/03/2024"_s, u"2024-03-15"_s},
        {u"16032024"_s, u"2024-03-16"_s},
    };
    ScriptedMessages messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        CRepAge view;
        view.OnInitialUpdate();
        view.show();
        view.activateWindow();
        QWidget* field = view.GetDlgItem(CReportView::IDC_REPORT_DATE);
        ASSERT_NE(field, nullptr);
        // The form opens on today: selected whole, it is replaced by what is typed.
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, c.typed);
        ASSERT_TRUE(Preview(view)) << messages.Texts().join(u'|').toStdString();
        EXPECT_EQ(view.m_strReportDate.left(10), c.date);
    }
    EXPECT_EQ(messages.Texts(), QStringList());
}

TEST_P(AgeProfileReportTest, ARestrictedUserCountsOnlyTheirEmployees)
{
    AddUser(u"RU"_s, 2, {{u"D1"_s, kAllCode}});
    for (long id : {1, 2, 6})
        SetEmployee(id, u"[SecLevel] = 3"_s, {});
    SetEmployee(6, u"[SecLevel] = 1"_s, {}); // below the user's level
    SignOn(u"RU"_s);
    RunCases<CRepAge>({{"company",
                        nullptr,
                        {u"<<BLANK>>|~0|~0.00||"_s, u"< 25|~1|~50.00|~24.00|"_s, u"25 - 35|~1|~50.00|~25.00|"_s,
                         u"35 - 45|~0|~0.00||"_s, u"45 - 55|~0|~0.00||"_s, u"55 - 65|~0|~0.00||"_s, u"> 65|~0|~0.00||"_s}}});
}

KESTRO_ALL_BACKENDS(AgeProfileReportTest);
