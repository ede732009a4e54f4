// Dates as a person meets them in a query: criteria typed or chosen on a date column find the
// rows the program stored, and the grid and its choices show dates in the short date form.
#include "FrameDriving.h"
#include "QuilloFixture.h"

#include "employee/EmpSet.h"
#include "framework/DateText.h"
#include "quillo/FieldView.h"
#include "quillo/GridView.h"
#include "quillo/MainFrame.h"
#include "quillo/QueryBuilder.h"
#include "session/Session.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>

using namespace Qt::StringLiterals;
using namespace quillo;

class QuilloDateTest : public QuilloTest {
protected:
    void TearDown() override
    {
        m_frame.reset();
        Session().SignOff();
        QuilloTest::TearDown();
    }

    // An employee as the employee window stores one; `dob` as the window holds it.
    void StoreEmployee(long id, const QString& surname, const QString& dob)
    {
        CEmpSet emp;
        ASSERT_TRUE(CBaseSet::OpenSet(u"[Employee] WHERE 1 = 0"_s, &emp, CRecordset::dynaset, CRecordset::none));
        emp.AddNew();
        emp.m_empid = id;
        emp.m_Surname = surname;
        emp.m_dob = dob;
        emp.m_SecLevel = 5;
        ASSERT_NO_THROW(emp.Update());
    }

    // The window with Surname and Date of Birth as the query's columns, chosen from their table.
    void OpenWindow()
    {
        WriteDictionary("T N 1.-/-.[KeyFields].Key Fields.[Employee].[Surname].Surname\n"
                        "D N 2.-/-.[KeyFields].Key Fields.[Employee].[dob].Date of Birth\n");
        Session().SetUserInitials(u"ADMIN"_s);
        ASSERT_TRUE(Session().Profile().LoadForUser(u"ADMIN"_s));
        m_frame = std::make_unique<CMainFrame>(m_strDictionary);
        ChooseFirstTableFields(*m_frame, 2);
        ASSERT_EQ(Grid()->HeaderText(2), u"Date of Birth"_s);
    }

    CQueryGrid* Grid() const { return m_frame->GetGridView()->Grid(); }

    // Runs the query as the Run Query button does; the surnames found.
    QStringList Run(const QString& dateCriteria)
    {
        Grid()->SetCriteriaText(2, dateCriteria);
        ScriptedMessages messages;
        m_frame->Action(ID_RUN_QUERY)->trigger();
        EXPECT_TRUE(messages.Texts().isEmpty())
            << dateCriteria.toStdString() << ": " << messages.Texts().join(u'\n').toStdString();
        QStringList found;
        for (int r = 0; r < Grid()->ResultRowCount(); ++r)
            found << Grid()->ResultText(r, 1);
        return found;
    }

    std::unique_ptr<CMainFrame> m_frame;
};

TEST_P(QuilloDateTest, DateCriteriaFindTheStoredDaysAndTheGridShowsShortDates)
{
    StoreEmployee(1, u"Adams"_s, u"2003-05-07 00:00:00"_s);
    StoreEmployee(2, u"Baker"_s, u"1970-05-07 00:00:00"_s);
    StoreEmployee(3, u"Carter"_s, u"1970-05-06 00:00:00"_s);
    StoreEmployee(4, u"Dodd"_s, u"2035-01-01 00:00:00"_s);
    StoreEmployee(5, u"Evans"_s, QString());
    OpenWindow();
    ASSERT_FALSE(HasFatalFailure());

    struct Case {
        QString criteria;
        QStringList found;
    };
    const Case cases[] = {
        {u"= #7/5/03#"_s, {u"Adams"_s}},
        {u"= #07/05/2003#"_s, {u"Adams"_s}},
        {u"= #2003-05-07#"_s, {u"Adams"_s}},
        {u">= #7/5/1970#"_s, {u"Adams"_s, u"Baker"_s, u"Dodd"_s}},
        {u"< #7/5/1970#"_s, {u"Carter"_s}},
        {u"<= #7/5/70# AND > #1/1/1900#"_s, {u"Baker"_s, u"Carter"_s}},
        // Two-digit years up to 38 are this century's.
        {u"= #1/1/35#"_s, {u"Dodd"_s}},
        {u"= #1/1/38# OR = #1/1/1935#"_s, {}},
        {u"IS NULL"_s, {u"Evans"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.criteria), c.found) << c.criteria.toStdString();

    // The grid shows the short date form, and each date the list offers finds its rows.
    EXPECT_EQ(Run(QString()), (QStringList{u"Adams"_s, u"Baker"_s, u"Carter"_s, u"Dodd"_s, u"Evans"_s}));
    QStringList shown;
    for (int r = 0; r < Grid()->ResultRowCount(); ++r)
        shown << Grid()->ResultText(r, 2);
    EXPECT_EQ(shown, (QStringList{u"07/05/2003"_s, u"07/05/1970"_s, u"06/05/1970"_s, u"01/01/2035"_s, QString()}));
    const QStringList choices = Grid()->CriteriaChoiceList(2);
    ASSERT_EQ(choices.size(), 5);
    EXPECT_EQ(choices.first(), u"=#07/05/2003#"_s);
    const QStringList names{u"Adams"_s, u"Baker"_s, u"Carter"_s, u"Dodd"_s};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Run(choices[k]), QStringList{names[k]}) << choices[k].toStdString();
}

// Both programs read a typed date alike: the query tool's criteria take what the employee
// window's date fields take, with the same century for a two-digit year.
TEST(QueryCriteriaDates, ReadAsTheDateFieldsReadThem)
{
    for (const QString& typed : {u"7/5/03"_s, u"07/05/2003"_s, u"1/1/38"_s, u"1/1/39"_s, u"1/1/00"_s, u"29/2/2004"_s,
                                 u"31/2/2003"_s, u"1/13/2003"_s, u"x/1/2003"_s, u"1/1/0099"_s}) {
        QString field = typed;
        const bool taken = DisplayDateToDb(field) && !field.isEmpty();
        const QString criteria = CriteriaDate(typed);
        EXPECT_EQ(!criteria.isEmpty(), taken) << typed.toStdString();
        if (taken) {
            EXPECT_EQ(criteria, field.left(10)) << typed.toStdString();
        }
    }
}

KESTRO_ALL_BACKENDS(QuilloDateTest);
