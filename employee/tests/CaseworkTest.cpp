/*
 * Drives the casework tabs of the employee window and their dialogs as a user would, then reads
 * the tables behind them to see what was stored; qualifications, absences and the training profile
 * picker are covered too. A test first queues a script with CModalDriver::Push and only then calls
 * OnAdd, OnUpdate or DoModal, because the dialog opened by that call runs the script.
 * ScriptedMessages gathers the message texts shown meanwhile, and comparing them with an exact
 * list proves both what was refused and that nothing else was said. The rows belong to employee 7,
 * whom SetUp stores and opens, apart from one row of employee 8 that a delete must leave alone.
 */
#include "EmpPageTestFixture.h"
#include "employee/tests/EmployeeGlobals.h"

#include "designer/DynCtrlData.h"
#include "designer/DynUserDef.h"
#include "employee/AbsenceDlg.h"
#include "employee/AbsencePage.h"
#include "employee/AppraisalReviewDlg.h"
#include "employee/BenefitDlg.h"
#include "employee/CarHistoryDlg.h"
#include "employee/CasePages.h"
#include "employee/DisciplinaryDlg.h"
#include "employee/EmpView.h"
#include "employee/EmpViewDetail.h"
#include "employee/GrievanceDlg.h"
#include "employee/QualDlg.h"
#include "employee/TNAProfileSelectDlg.h"
#include "framework/AppHooks.h"
#include "framework/CurrencyEdit.h"
#include "framework/ListCtrlEX.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <set>

namespace {

// The employee window opened on employee 7, with helpers that fill a dialog from its field rules,
// so that a field added to a declaration is tested without a change here.
class CaseworkTest : public EmpWindowTest {
protected:
    void SetUp() override
    {
        EmpWindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so its
        // outcome has to be asked for here; going on would use a fixture that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both dates are limits that tests below try from either side. For a casework row
        // 31/12/2019 is refused and 01/01/2020 accepted; for a qualification 09/05/1990 is refused
        // and 10/05/1990 accepted.
        AddEmployee(7, u"Smith"_s, u"Jo"_s, {{u"dateemploy"_s, u"2020-01-01"_s}, {u"dob"_s, u"1990-05-10"_s}});
        // GYM and DISMISS must stay out of these lists:
        // AStoredRowKeepsItsCodeWhenTheListNoLongerOffersIt needs codes that the dialogs do not
        // offer.
        AddCodes(u"[v-benefit]"_s, {u"CAR"_s, u"HEALTH"_s});
        AddCodes(u"[v-disact]"_s, {u"WARNING"_s});
        // Comes last, since the view opens on the employee stored above.
        OpenWorkingView(7);
    }

    // What a declared field is given in its dialog: the text typed (or the box checked, the
    // last code chosen) and the value its column must then hold.
    struct Typed {
        // The control's id, kept so that the same control can be asked again when the row is
        // reopened.
        int id = 0;
        FieldInput input = FieldInput::Text;
        QString column;
        // Stays empty for a check box, which is compared by its checked state instead of a text.
        QString shown;
        // Dates are held here as year-month-day text, unlike the day-first text that is typed.
        QVariant stored;
    };

    // Enters one valid value of the rule's kind and returns what the screen and the column must
    // show for it later. The values have to be valid together and not just one by one, because the
    // caller fills the whole dialog and presses OK once.
    static Typed TypeInto(CDialog& dlg, const CFieldRule& rule)
    {
        Typed t{rule.id, rule.input, rule.column, {}, {}};
        switch (rule.input) {
        // Dates are typed day first, so 01/02/2024 is 1 February and is expected back as
        // 2024-02-01. Were the key date the later of the two, the dialog could refuse the pair as
        // an invalid range.
        case FieldInput::Date:
            // The key date first, every other date after it.
            t.shown = rule.key ? u"01/02/2024"_s : u"01/03/2024"_s;
            t.stored = rule.key ? u"2024-02-01"_s : u"2024-03-01"_s;
            dlg.SetDlgItemText(rule.id, t.shown);
            break;
        case FieldInput::Code: {
            auto* combo = dlg.Item<QComboBox>(rule.id);
            // For a list of two this takes the entry with index 1, not the first. An empty list
            // gives index -1, which QComboBox takes as no selection, so that the expected code is
            // then empty too.
            combo->setCurrentIndex(combo->count() - 1);
            t.shown = combo->currentText();
            t.stored = t.shown.section(u'\\', 0, 0).trimmed();
            break;
        }
        case FieldInput::Integer: {
            // A range starting at 0 gives 6 and one starting at 1 gives 7, so a declared range
            // must reach at least six above its minimum for this value to be accepted.
            const int value = rule.HasRange() ? static_cast<int>(rule.min) + 6 : 7;
            t.shown = QString::number(value);
            t.stored = value;
            dlg.SetDlgItemText(rule.id, t.shown);
            break;
        }
        case FieldInput::Amount:
            // Written by the program's own formatter, so that the comparison after reopening does
            // not depend on how amounts are punctuated. 1234.5 has an exact binary form, which
            // keeps rounding out of the check.
            t.shown = FormatAmount(1234.5);
            t.stored = 1234.5;
            dlg.SetDlgItemText(rule.id, t.shown);
            break;
        case FieldInput::Check:
            dlg.CheckDlgButton(rule.id, 1);
            t.stored = true;
            break;
        case FieldInput::Memo:
            // The id in front makes each memo different, so a text stored in another memo's column
            // is noticed; the 300 letters after it show that nothing is cut off.
            t.shown = u"Notes %1 "_s.arg(rule.id) + QString(300, u'n');
            t.stored = t.shown;
            dlg.SetDlgItemText(rule.id, t.shown);
            break;
        default:
            // The id tells the texts of different fields apart. A declared length cuts the text:
            // with id 1234 and length 3 it is "T12". A length of 0 counts as undeclared, and the
            // 50 used then is more than "T" and an id can fill.
            t.shown = u"T%1"_s.arg(rule.id).left(rule.length > 0 ? rule.length : 50);
            t.stored = t.shown;
            dlg.SetDlgItemText(rule.id, t.shown);
            break;
        }
        return t;
    }

    // Adds one row with each declared field filled in, compares the columns, then opens the row
    // again and compares the controls. Employee 7 must have no row in the table beforehand, as the
    // list is expected to hold exactly one and the queries name only the employee. The page is
    // owned here until the end. A failed ASSERT leaves this helper alone, so the caller still goes
    // on to its next dialog.
    template <class Set>
    void ExpectDeclaredRoundTrip(const char* name, std::unique_ptr<CHistoryListPage> page, const RecordFields<Set>& fields)
    {
        SCOPED_TRACE(name);
        std::vector<CFieldRule> rules;
        std::set<int> declared;
        for (const RecordField<Set>& f : fields) {
            // A field without a control cannot be typed into, so it is left out of both
            // collections: the vector keeps the declared order for typing, the set is for
            // comparing with the dialog.
            if (f.Rule().HasControl()) {
                rules.push_back(f.Rule());
                declared.insert(f.id);
            }
        }
        ASSERT_TRUE(page->OnSetActive());
        const QString table = Set::kTable;

        ScriptedMessages messages;
        // Filled by the first script and read by the second, both through references, so it has to
        // live outside them until the last dialog has closed.
        std::vector<Typed> typed;
        CModalDriver::Push([&](CDialog& dlg) {
            std::set<int> inputs;
            // The search goes down through nested widgets, so inputs inside a group or frame are
            // found as well.
            for (QWidget* w : dlg.findChildren<QWidget*>()) {
                const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
                    || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w);
                // The name holds the control id, "ctl_1001" giving 1001. Asking for the prefix
                // leaves out widgets Qt makes for itself, such as the line edit inside an editable
                // combo box.
                if (input && w->objectName().startsWith(u"ctl_"_s))
                    inputs.insert(w->objectName().mid(4).toInt());
            }
            // Compared as sets, so an input nobody declared fails as surely as a declared field
            // without an input. It is an EXPECT because an ASSERT would return from the script
            // before the click that ends the dialog.
            EXPECT_EQ(inputs, declared) << "the inputs the dialog shows are its declared fields";
            for (const CFieldRule& rule : rules)
                typed.push_back(TypeInto(dlg, rule));
            dlg.Click(IDOK);
            EXPECT_TRUE(dlg.HasEnded());
        });
        page->OnAdd();
        // The empty list shows that the first press of OK was accepted without a word.
        EXPECT_EQ(messages.Texts(), QStringList{});
        ASSERT_EQ(page->List()->GetItemCount(), 1);

        for (const Typed& t : typed) {
            SCOPED_TRACE(t.column.toStdString());
            // Names of columns and tables cannot be bound as parameters, so they are put into the
            // text. The query relies on the single row checked above.
            const QVariant stored = Scalar(u"SELECT %1 FROM %2 WHERE [empid] = 7"_s.arg(t.column, table));
            switch (t.input) {
            case FieldInput::Date:
                // Ten characters are the date alone: a column that comes back as
                // 2024-02-01T00:00:00 still gives 2024-02-01.
                EXPECT_EQ(stored.toString().left(10), t.stored.toString());
                break;
            case FieldInput::Integer:
                EXPECT_EQ(stored.toInt(), t.stored.toInt());
                break;
            case FieldInput::Amount:
                // Leaves room for a difference in the last binary places, which a trip through
                // text and a column type may bring.
                EXPECT_DOUBLE_EQ(stored.toDouble(), t.stored.toDouble());
                break;
            case FieldInput::Check:
                EXPECT_TRUE(stored.toBool());
                break;
            // Codes, memos and plain texts are compared whole, so a memo that was cut short fails
            // here.
            default:
                EXPECT_EQ(stored.toString(), t.stored.toString());
                break;
            }
        }

        // Opened again, the row shows what was typed.
        CModalDriver::Push([&](CDialog& dlg) {
            for (const Typed& t : typed) {
                SCOPED_TRACE(t.column.toStdString());
                if (t.input == FieldInput::Check)
                    EXPECT_EQ(dlg.IsDlgButtonChecked(t.id), 1);
                else
                    EXPECT_EQ(dlg.GetDlgItemText(t.id), t.shown);
            }
            // Cancelled, so this second visit only looks and does not write the row again.
            dlg.Click(IDCANCEL);
        });
        // OnUpdate opens the selected row, so the selection has to come first.
        page->List()->SelectItem(0);
        page->OnUpdate();
    }
};

// One casework record: its tab, its dialog's controls and what each refuses.
struct CaseworkCase {
    const char* name;
    // Makes a page when its turn comes instead of holding one for each case from the start; the
    // caller owns the pointer it gets.
    std::function<CHistoryListPage*()> page;
    // The table name carries its own brackets and goes into a statement as it is, while the key
    // column is written without them and is bracketed there.
    QString table, keyColumn;
    // The key date is proposed as today and is locked once the row is stored. The second date may
    // be empty or equal to the key date, but not before it.
    int keyDateId, secondDateId;
    int badId; // a field that refuses `badText` with `badMessage`
    QString badText, goodText, badMessage;
    QString deleteQuestion;
    int focusOnUpdate; // the field that takes the keyboard when a stored row is opened
};

// Takes a row of each tab through its whole life: three refused attempts and one accepted in a
// single dialog, then a look at the stored row, then its deletion. The three messages in their
// order also show that the dialog stayed open from one attempt to the next.
TEST_P(CaseworkTest, EveryCaseworkTabAddsChecksChangesAndDeletesItsRows)
{
    // The benefit refuses 1.234 as an annual value; the other four refuse a required text made of
    // blanks only. On reopening, the benefit puts the keyboard on its end date, the others on that
    // required text.
    const CaseworkCase cases[] = {
        {"benefit", [] { return new CBenefitHistoryPage; }, u"[e-benefit]"_s, u"StartDate"_s, CBenefitDlg::IDC_START,
         CBenefitDlg::IDC_END, CBenefitDlg::IDC_VALUE, u"1.234"_s, u"1200"_s, kInvalidAnnualValueMessage, kDeleteBenefitQuestion,
         CBenefitDlg::IDC_END},
        {"company car", [] { return new CCarHistoryPage; }, u"[e-carhistory]"_s, u"DateIssued"_s, CCarHistoryDlg::IDC_ISSUED,
         CCarHistoryDlg::IDC_RETURNED, CCarHistoryDlg::IDC_MAKE, u"   "_s, u"Rover"_s, kMakeRequiredMessage, kDeleteCarQuestion,
         CCarHistoryDlg::IDC_MAKE},
        {"disciplinary", [] { return new CDisciplinaryPage; }, u"[e-discipline]"_s, u"ActDate"_s, CDisciplinaryDlg::IDC_ACT_DATE,
         CDisciplinaryDlg::IDC_APPEAL_DATE, CDisciplinaryDlg::IDC_DESCRIPTION, u"  "_s, u"Late again"_s, kProblemRequiredMessage,
         kDeleteDisciplinaryQuestion, CDisciplinaryDlg::IDC_DESCRIPTION},
        {"grievance", [] { return new CGrievancesPage; }, u"[e-griev]"_s, u"grdate"_s, CGrievanceDlg::IDC_GRIEVANCE_DATE,
         CGrievanceDlg::IDC_ACTION_DATE, CGrievanceDlg::IDC_DETAILS, u" "_s, u"Noise"_s, kGrievanceDetailsRequiredMessage,
         kDeleteGrievanceQuestion, CGrievanceDlg::IDC_DETAILS},
        {"appraisal", [] { return new CAppraisalPage; }, u"[e-appraisal]"_s, u"rdate"_s, CAppraisalReviewDlg::IDC_REVIEW_DATE,
         CAppraisalReviewDlg::IDC_NEXT_REVIEW, CAppraisalReviewDlg::IDC_REVIEWER, u"  "_s, u"Ann Lee"_s, kReviewerRequiredMessage,
         kDeleteAppraisalQuestion, CAppraisalReviewDlg::IDC_REVIEWER},
    };
    for (const CaseworkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CHistoryListPage> page(c.page());
        ASSERT_TRUE(page->OnSetActive());
        EXPECT_EQ(page->List()->GetItemCount(), 0);

        ScriptedMessages messages;
        CModalDriver::Push([&c](CDialog& dlg) {
            EXPECT_EQ(dlg.windowTitle(), u"Enter Details"_s);
            EXPECT_EQ(dlg.GetDlgItemText(c.keyDateId), Today()) << "a new row proposes today";
            // isVisibleTo tells whether the button shows when its dialog does, so the answer does
            // not depend on the dialog being on the screen yet.
            EXPECT_TRUE(dlg.GetDlgItem(IDC_DIARY)->isVisibleTo(&dlg));
            // First attempt: the dates keep the values the dialog proposed, so the message can be
            // put down to this one text.
            dlg.SetDlgItemText(c.badId, c.badText);
            dlg.Click(IDOK);
            dlg.SetDlgItemText(c.badId, c.goodText);
            dlg.SetDlgItemText(c.keyDateId, u"01/02/2024"_s);
            // Second attempt: 31 January is one day before the key date, the narrowest range that
            // is wrong.
            dlg.SetDlgItemText(c.secondDateId, u"31/01/2024"_s);
            dlg.Click(IDOK);
            // Third attempt: with the second date emptied, the key date alone is at fault, one day
            // before the join date of 1 January 2020.
            dlg.SetDlgItemText(c.secondDateId, QString());
            dlg.SetDlgItemText(c.keyDateId, u"31/12/2019"_s);
            dlg.Click(IDOK);
            EXPECT_FALSE(dlg.HasEnded());
            dlg.SetDlgItemText(c.keyDateId, u"01/01/2020"_s); // the join date itself
            // Both limits are met at once here: two equal dates are a valid range, and the join
            // date does not count as before itself.
            dlg.SetDlgItemText(c.secondDateId, u"01/01/2020"_s);
            dlg.Click(IDOK);
            EXPECT_TRUE(dlg.HasEnded());
        });
        page->OnAdd();
        EXPECT_EQ(messages.Texts(), (QStringList{c.badMessage, u"Invalid date range."_s, kBeforeJoinMessage}));
        EXPECT_EQ(StoredDate(u"SELECT [%1] FROM %2 WHERE [empid] = 7"_s.arg(c.keyColumn, c.table)), u"2020-01-01"_s);
        ASSERT_EQ(page->List()->GetItemCount(), 1);

        // Changing the row: its key date stays as it is, and the keyboard is on the first
        // field that may change.
        CModalDriver::Push([&c](CDialog& dlg) {
            EXPECT_TRUE(dlg.Item<QLineEdit>(c.keyDateId)->isReadOnly());
            EXPECT_EQ(dlg.GetDlgItemText(c.keyDateId), u"01/01/2020"_s);
            // The focus is settled only after the dialog is shown, made active and its waiting
            // events are handled, so these steps must come before the focus is asked for.
            dlg.show();
            dlg.activateWindow();
            QApplication::processEvents();
            EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(c.focusOnUpdate));
            dlg.Click(IDCANCEL);
        });
        page->List()->SelectItem(0);
        page->OnUpdate();

        // Forgets the three refusals, so that the delete question is compared alone. The answer
        // has to be waiting before OnDelete asks.
        messages = {};
        messages.Answer(IDYES);
        page->OnDelete();
        EXPECT_EQ(messages.Texts(), QStringList{c.deleteQuestion});
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM %1"_s.arg(c.table)), 0);
        EXPECT_EQ(page->List()->GetItemCount(), 0);
    }
}

// Each casework dialog is its field declaration: every input it shows is a declared field,
// and every declared field typed in is stored in its column and shown again when the row
// is opened (a memo longer than a short text column, a date, a code, a number, an amount,
// the Closed box).
TEST_P(CaseworkTest, EveryDeclaredFieldIsStoredInItsColumnAndShownAgain)
{
    // The record set named in the brackets supplies the table to be read. The compiler ties it to
    // the field list, but not to the page, so the page beside it must be the one that writes to
    // that table.
    ExpectDeclaredRoundTrip<CBenefitSet>("benefit", std::make_unique<CBenefitHistoryPage>(), BenefitFields());
    ExpectDeclaredRoundTrip<CCarHisSet>("company car", std::make_unique<CCarHistoryPage>(), CarHistoryFields());
    ExpectDeclaredRoundTrip<CDiscipSet>("disciplinary", std::make_unique<CDisciplinaryPage>(), DisciplinaryFields());
    ExpectDeclaredRoundTrip<CGrievanceSet>("grievance", std::make_unique<CGrievancesPage>(), GrievanceFields());
    ExpectDeclaredRoundTrip<CAppraisalSet>("appraisal", std::make_unique<CAppraisalPage>(), AppraisalFields());
}

// A code that is part of a stored row's identity is shown and kept as stored when the row is
// saved again, also when the code list no longer offers it.
TEST_P(CaseworkTest, AStoredRowKeepsItsCodeWhenTheListNoLongerOffersIt)
{
    struct Case {
        const char* name;
        std::function<CHistoryListPage*()> page;
        // Writes the row straight into its table, as the dialog could not choose a code that its
        // list does not offer.
        QString insert, codeColumn, table;
        int codeId;
        QString code;
    };
    const Case cases[] = {
        {"benefit", [] { return new CBenefitHistoryPage; },
         u"INSERT INTO [e-benefit] ([empid], [BenCode], [StartDate], [Number]) VALUES (7, 'GYM', '2024-01-01', 1)"_s,
         u"BenCode"_s, u"[e-benefit]"_s, CBenefitDlg::IDC_BENEFIT, u"GYM"_s},
        {"disciplinary", [] { return new CDisciplinaryPage; },
         u"INSERT INTO [e-discipline] ([empid], [ActDate], [ProblemDesc], [ActType]) VALUES (7, '2024-01-01', 'Late', 'DISMISS')"_s,
         u"ActType"_s, u"[e-discipline]"_s, CDisciplinaryDlg::IDC_ACT_TYPE, u"DISMISS"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the page is activated, since the list is expected to hold the row
        // straight afterwards.
        Exec(c.insert);
        std::unique_ptr<CHistoryListPage> page(c.page());
        ASSERT_TRUE(page->OnSetActive());
        ASSERT_EQ(page->List()->GetItemCount(), 1);
        ScriptedMessages messages;
        CModalDriver::Push([&c](CDialog& dlg) {
            EXPECT_FALSE(dlg.GetDlgItem(c.codeId)->isEnabled());
            EXPECT_EQ(dlg.GetDlgItemText(c.codeId), c.code) << "shown as itself, not as a listed entry";
            // Saved with nothing touched: a dialog that took the code from the list's selection
            // would lose GYM or DISMISS at this point.
            dlg.Click(IDOK);
            EXPECT_TRUE(dlg.HasEnded());
        });
        page->List()->SelectItem(0);
        page->OnUpdate();
        EXPECT_EQ(messages.Texts(), QStringList{});
        const QString stored = Scalar(u"SELECT [%1] FROM %2 WHERE [empid] = 7"_s.arg(c.codeColumn, c.table)).toString();
        // Trimmed to allow for a column that pads its codes with blanks.
        EXPECT_EQ(stored.trimmed(), c.code);
    }
}

// The "Closed" column says Yes or No.
TEST_P(CaseworkTest, TheClosedColumnShowsYesOrNo)
{
    struct Case {
        const char* name;
        std::function<CHistoryListPage*()> page;
        QString table, dateColumn, closedColumn;
        // Counted from 0; the car list has one more column in front of it than the other three.
        int column;
    };
    const Case cases[] = {
        {"company car", [] { return new CCarHistoryPage; }, u"[e-carhistory]"_s, u"DateIssued"_s, u"Closed"_s, 5},
        {"disciplinary", [] { return new CDisciplinaryPage; }, u"[e-discipline]"_s, u"ActDate"_s, u"closed"_s, 4},
        {"grievance", [] { return new CGrievancesPage; }, u"[e-griev]"_s, u"grdate"_s, u"closed"_s, 4},
        {"appraisal", [] { return new CAppraisalPage; }, u"[e-appraisal]"_s, u"rdate"_s, u"closed"_s, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This call fills in the three names only. The question marks stay for Exec to bind, so
        // that the date and the flag are passed as values.
        const QString insert =
            u"INSERT INTO %1 ([empid], [%2], [%3]) VALUES (7, ?, ?)"_s.arg(c.table, c.dateColumn, c.closedColumn);
        // The closed row has the later date and is expected in row 0, the open one in row 1.
        // Giving the rows different values shows that the text follows each row.
        Exec(insert, {u"2024-03-01"_s, true});
        Exec(insert, {u"2024-02-01"_s, false});
        std::unique_ptr<CHistoryListPage> page(c.page());
        ASSERT_TRUE(page->OnSetActive());
        ASSERT_EQ(page->List()->GetItemCount(), 2);
        EXPECT_EQ(page->List()->GetColumnCaption(c.column), u"Closed"_s);
        EXPECT_EQ(page->List()->GetItemText(0, c.column), u"Yes"_s);
        EXPECT_EQ(page->List()->GetItemText(1, c.column), u"No"_s);
    }
}

// What the Diary button hands the diary; the diary's own tests take it from there (the
// action written, and taken back when the new record is cancelled).
TEST_P(CaseworkTest, TheDiaryButtonHandsOverTheBenefitsDatesAndLocksItsKey)
{
    std::vector<CDiaryActionRequest> raised;
    // Replaces the diary with a recorder, so that pressing the button leaves its request in the
    // vector.
    AppHooks().addDiaryAction = [&raised](const CDiaryActionRequest& request) {
        raised.push_back(request);
        return 1L;
    };
    CModalDriver::Push([](CDialog& dlg) {
        // The two dates differ, so a request with action date and lookup date exchanged would not
        // pass.
        dlg.SetDlgItemText(CBenefitDlg::IDC_START, u"01/02/2024"_s);
        dlg.SetDlgItemText(CBenefitDlg::IDC_END, u"31/12/2024"_s);
        dlg.Click(IDC_DIARY);
        EXPECT_TRUE(dlg.Item<QLineEdit>(CBenefitDlg::IDC_START)->isReadOnly()) << "the action refers to the start date";
        EXPECT_FALSE(dlg.GetDlgItem(CBenefitDlg::IDC_BENEFIT)->isEnabled());
        dlg.Click(IDCANCEL);
    });
    CBenefitSet set;
    ASSERT_TRUE(CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none));
    // Called on an open record set without any page. The result is false because the script ends
    // the dialog with Cancel, and the count below shows that no benefit was written although a
    // request had been raised.
    EXPECT_FALSE(CBenefitDlg::AddEntry(&set));
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].actionDate, u"31/12/2024"_s) << "falls due on the end date";
    EXPECT_EQ(raised[0].lookupDate, u"01/02/2024"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-benefit]"_s), 0);
}

// Removes the employee and looks into all five tables. The second benefit row, owned by employee
// 8, would expose a delete that forgot to name the employee.
TEST_P(CaseworkTest, TheEmployeeDeleteEmptiesEveryCaseworkTable)
{
    TestGlobalsScope globals;
    KeepEmployeeGlobals(globals);
    RegisterCaseworkDeletes();
    StoreOwnersOf(Db(), u"e-benefit"_s, {8});
    Exec(
        u"INSERT INTO [e-benefit] ([empid], [BenCode], [StartDate]) VALUES (7, 'CAR', '2024-01-01'), (8, 'CAR', '2024-01-01')"_s);
    Exec(u"INSERT INTO [e-carhistory] ([empid], [DateIssued], [Make]) VALUES (7, '2024-01-01', 'Rover')"_s);
    Exec(u"INSERT INTO [e-discipline] ([empid], [ActDate]) VALUES (7, '2024-01-01')"_s);
    Exec(u"INSERT INTO [e-griev] ([empid], [grdate]) VALUES (7, '2024-01-01')"_s);
    Exec(u"INSERT INTO [e-appraisal] ([empid], [rdate], [doneby]) VALUES (7, '2024-01-01', 'Ann')"_s);
    // The window opened by SetUp lets go of the employee before the delete; the view goes before
    // its document.
    m_scope.reset();
    m_view.reset();
    m_doc.reset();
    ASSERT_TRUE(DeleteEmployeeRecord(7, {}).Deleted());
    for (const QString& table : {u"[e-carhistory]"_s, u"[e-discipline]"_s, u"[e-griev]"_s, u"[e-appraisal]"_s})
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM %1"_s.arg(table)), 0) << table.toStdString();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-benefit]"_s), 1) << "another employee's benefit stays";
}

// A benefit saved while no benefit is defined (the list offers none): refused in the program's
// words before any transaction opens, the dialog left open, and nothing written for the
// employee, on every backend.
TEST_P(CaseworkTest, ABenefitWithNoCodeIsRefusedBeforeAnythingIsWritten)
{
    Exec(u"DELETE FROM [v-benefit]"_s);
    CBenefitHistoryPage page;
    ASSERT_TRUE(page.OnSetActive());
    // Taken before the dialog and compared afterwards, because SetUp has already stored rows for
    // the employee and zero would be the wrong expectation.
    const int before = RowsNamingEmployee(Db(), 7);
    ScriptedMessages messages;
    MessagesInTransaction inTransaction(Db());
    bool stayedOpen = false;
    CModalDriver::Push([&stayedOpen](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(CBenefitDlg::IDC_BENEFIT), QString());
        dlg.Click(IDOK);
        // Noted while the dialog is still there, for the check after OnAdd. Cancel is pressed only
        // if OK did not end the dialog, so a dialog that has already ended is not clicked again.
        stayedOpen = !dlg.HasEnded();
        if (stayedOpen)
            dlg.Click(IDCANCEL);
    });
    page.OnAdd();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messages.Texts(), QStringList{kBenefitRequiredMessage});
    // A message shown inside a transaction would keep it open for as long as the user takes to
    // answer.
    EXPECT_TRUE(inTransaction.Texts().isEmpty()) << inTransaction.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(page.List()->GetItemCount(), 0);
    EXPECT_EQ(RowsNamingEmployee(Db(), 7), before);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-benefit]"_s), 0);
}

// Tries the dialog first with no codes stored and then with them. The employee's birth date,
// 1990-05-10, is the earliest pass date allowed.
TEST_P(CaseworkTest, AQualificationNeedsItsCodesAndAPassAfterTheBirthday)
{
    CQualificationsPage page;
    ASSERT_TRUE(page.OnSetActive());
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& dlg) {
        dlg.Click(IDOK);
        EXPECT_FALSE(dlg.HasEnded());
        dlg.Click(IDCANCEL);
    });
    page.OnAdd();
    EXPECT_EQ(messages.Texts(), QStringList{kQualificationRequiredMessage});

    // DEGREE goes in before BTEC, so that BTEC as the proposed entry proves sorting and not the
    // order of insertion.
    Exec(u"INSERT INTO [v-qualificationlevel] ([QualCode]) VALUES ('DEGREE'), ('BTEC')"_s);
    Exec(u"INSERT INTO [v-qualsubjects] ([SubjectCode]) VALUES ('MATHS')"_s);
    AddCodes(u"[v-Grades]"_s, {u"FIRST"_s});
    // The page is used again without being activated anew, so codes stored since then must reach
    // the dialog when it opens.
    messages = {};
    CModalDriver::Push([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(CQualDlg::IDC_QUALIFICATION), u"BTEC"_s) << "the first in sorted order";
        EXPECT_EQ(dlg.GetDlgItemText(CQualDlg::IDC_DATE_PASSED), Today());
        dlg.SetDlgItemText(CQualDlg::IDC_QUALIFICATION, u"DEGREE"_s);
        // One day before the birthday, and the only thing wrong in the dialog, as the codes are
        // now there.
        dlg.SetDlgItemText(CQualDlg::IDC_DATE_PASSED, u"09/05/1990"_s);
        dlg.Click(IDOK);
        EXPECT_FALSE(dlg.HasEnded());
        dlg.SetDlgItemText(CQualDlg::IDC_DATE_PASSED, u"10/05/1990"_s); // the birthday itself
        dlg.SetDlgItemText(CQualDlg::IDC_GRADE, u"FIRST"_s);
        dlg.Click(IDOK);
    });
    page.OnAdd();
    EXPECT_EQ(messages.Texts(), QStringList{kPassBeforeBirthMessage});
    ASSERT_EQ(page.List()->GetItemCount(), 1);
    EXPECT_EQ(page.List()->GetItemText(0, 0), u"DEGREE"_s);
    // Columns count from 0: the qualification is in column 0 and the grade in column 3.
    EXPECT_EQ(page.List()->GetItemText(0, 3), u"FIRST"_s);

    // Qualification and subject are the row's identity: locked once stored.
    CModalDriver::Push([](CDialog& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(CQualDlg::IDC_QUALIFICATION)->isEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(CQualDlg::IDC_SUBJECT)->isEnabled());
        // A pass date may be emptied on a stored row. It must then become NULL in the table,
        // neither keeping the old date nor falling back to today.
        dlg.SetDlgItemText(CQualDlg::IDC_DATE_PASSED, QString());
        dlg.SetDlgItemText(CQualDlg::IDC_ESTABLISHMENT, u"Open University"_s);
        dlg.Click(IDOK);
    });
    page.List()->SelectItem(0);
    page.OnUpdate();
    EXPECT_EQ(Scalar(u"SELECT [Establishment] FROM [e-qualifications] WHERE [QualCode] = 'DEGREE'"_s).toString(),
              u"Open University"_s);
    EXPECT_TRUE(Scalar(u"SELECT [DatePassed] FROM [e-qualifications] WHERE [QualCode] = 'DEGREE'"_s).isNull());
}

// A list row and its user-defined fields follow the stored row itself, whatever its values:
// two passes of one qualification and subject each keep their own user field, and an
// absence without a reason can be changed and deleted.
TEST_P(CaseworkTest, HistoryRowsAndTheirUserFieldsFollowTheStoredRowWhateverItsValues)
{
    Exec(u"ALTER TABLE [e-qualifications] ADD [UserText] VARCHAR(50)"_s);
    // One user-defined field for the qualification dialog. Its layout is written under the
    // dialog's id and has to be there before the dialog opens.
    CDynCtrlData field;
    field.SetKind(1);
    field.SetLeft(20);
    field.SetTop(200);
    field.SetRight(200);
    field.SetBottom(221);
    field.SetOrdinal(7); // [UserText], after the table's own seven columns
    field.SetStored(true);
    ASSERT_TRUE(WriteLayout(CQualDlg::IDD, {field}));
    Exec(u"INSERT INTO [v-qualificationlevel] ([QualCode]) VALUES ('BTEC')"_s);
    Exec(u"INSERT INTO [v-qualsubjects] ([SubjectCode]) VALUES ('MATHS')"_s);
    // The rows agree in employee, qualification and subject, so an update that looked its row up
    // by these three would change both.
    Exec(u"INSERT INTO [e-qualifications] ([EmpID], [QualCode], [SubjectCode], [DatePassed], [UserText]) VALUES "
         "(7, 'BTEC', 'MATHS', '2010-06-01', 'first'), (7, 'BTEC', 'MATHS', '2012-06-01', 'second')"_s);
    // Looks a row up by its pass date, the value that tells the two apart and that the scripts
    // below leave alone.
    const auto userText = [this](const QString& passed) {
        return Scalar(u"SELECT [UserText] FROM [e-qualifications] WHERE [DatePassed] = ?"_s, {passed}).toString();
    };

    ScriptedMessages messages;
    CQualificationsPage qualifications;
    ASSERT_TRUE(qualifications.OnSetActive());
    ASSERT_EQ(qualifications.List()->GetItemCount(), 2);
    // Row 0 is the pass of 2012 although it was inserted second. After it is changed, the row of
    // 2010 must still open with "first", which fails if the first save reached both rows.
    for (const auto& [row, passed, before] :
         {std::tuple{0, u"2012-06-01"_s, u"second"_s}, std::tuple{1, u"2010-06-01"_s, u"first"_s}}) {
        SCOPED_TRACE(passed.toStdString());
        CModalDriver::Push([before, passed](CDialog& dlg) {
            EXPECT_EQ(dlg.GetDlgItemText(50), before) << "the row's own user field";
            dlg.SetDlgItemText(50, u"changed "_s + passed);
            dlg.Click(IDOK);
        });
        qualifications.List()->SelectItem(row);
        qualifications.OnUpdate();
        EXPECT_EQ(userText(passed), u"changed "_s + passed);
    }
    EXPECT_EQ(userText(u"2010-06-01"_s), u"changed 2010-06-01"_s) << "the other pass keeps its own";

    Exec(u"INSERT INTO [v-absreas] ([keyfield]) VALUES ('SICK')"_s);
    // The reason is NULL, and in SQL a comparison with NULL is not true, so a lookup by the row's
    // values would miss this one.
    Exec(
        u"INSERT INTO [e-absence] ([empid], [datefrom], [dateto], [noofdays], [absreason]) VALUES (7, '2024-03-01', '2024-03-01', 1, NULL)"_s);
    CAbsencePage absences;
    ASSERT_TRUE(absences.OnSetActive());
    ASSERT_EQ(absences.List()->GetItemCount(), 1);
    CModalDriver::Push([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(CAbsenceDlg::IDC_FROM), u"01/03/2024"_s);
        dlg.Click(IDCANCEL);
    });
    absences.List()->SelectItem(0);
    absences.OnUpdate();
    // A script still waiting means that no dialog took it and that the expectations inside it
    // never ran.
    EXPECT_FALSE(CModalDriver::HasScript()) << "the absence's dialog did not open";
    messages.Answer(IDYES);
    absences.OnDelete();
    // The texts were not reset in this test, so this also shows that the dialogs above raised no
    // message.
    EXPECT_EQ(messages.Texts(), QStringList{kDeleteAbsenceQuestion});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [e-absence]"_s), 0);
}

// The picker offers the profiles marked as in use, in sorted order, and cannot be accepted while
// there are none.
TEST_P(CaseworkTest, TheTrainingProfilePickerOffersProfilesInUse)
{
    {
        CModalDriver::Push([](CDialog& dlg) {
            EXPECT_FALSE(dlg.GetDlgItem(IDOK)->isEnabled()) << "nothing to choose";
            dlg.Click(IDCANCEL);
        });
        // In a block of its own, so that this dialog is gone before the profiles are stored and a
        // new one opens.
        CTNAProfileSelectDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    Exec(u"INSERT INTO [ValidTNAProfile] ([TNAProfile], [InUse]) VALUES ('Sales', TRUE), ('Old', FALSE), ('Admin', TRUE)"_s);
    CModalDriver::Push([](CDialog& dlg) {
        auto* list = dlg.Item<QComboBox>(CTNAProfileSelectDlg::IDC_PROFILE);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(0), u"Admin"_s);
        EXPECT_EQ(list->itemText(1), u"Sales"_s);
        // Accepted without choosing anything, so the result is the first entry, Admin.
        dlg.Click(IDOK);
    });
    CTNAProfileSelectDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strProfile, u"Admin"_s);
}

// Gives the TEST_P bodies above their parameters; GoogleTest does not run them without an
// instantiation.
KESTRO_ALL_BACKENDS(CaseworkTest);

} // namespace
