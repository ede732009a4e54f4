/*
 * Prints the training records employee by employee, closing each employee with subtotals and the
 * whole with grand totals. The constructor lays out the form and InitialiseForm fills its course
 * list; WriteReport then reads the choices, gathers the conditions one by one in a CReportSql and
 * writes the joined rows to the table as the query delivers them. The query must sort by employee
 * first, since a change of id is what closes a subtotal. The running amounts live inside
 * WriteReport and move from `sub` to `grand` at each close.
 */
#include "TrainingReport.h"

#include "employee/EmpWindowRules.h"

#include "reportengine/BaseView.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportPieces.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

// A totals line under the money columns: the caption in the Course Date column, the three
// amounts marked with the rules of `mark`; with the currency sign in print, plain "%.2f"
// in an export.
QString TrainTotals(const QString& caption, QChar mark, const double (&amounts)[3], bool exporting)
{
    // Four bars step over the first four columns to Course Date. After the caption one bar closes
    // that column and the next passes the empty Duration, so the first amount lands under Cost. A
    // change to the columns in WriteReport must be matched here.
    QString line = u"||||"_s + caption + u"||"_s;
    for (double amount : amounts)
        line += mark + (exporting ? QString::asprintf("%.2f", amount) : ReportMoney(amount, EMoneySign::With)) + u'|';
    return line;
}

} // namespace

CRepTrain::CRepTrain(QWidget* parent)
    : CReportView({.formId = IDD, .title = u"Training Report"_s, .dates = EReportDates::Optional, .landscape = true}, parent)
{
    std::vector<CControlSpec> course{{-1, ControlKind::Static, u"C&ourse:"_s}, {IDC_TRAIN_COURSE, ControlKind::ComboList}};
    AddForm({ChoiceControls(u"Depart&ment:"_s, u"Loc&ation:"_s), DateControls(), course});
}

void CRepTrain::InitialiseForm()
{
    auto* combo = Item<QComboBox>(IDC_TRAIN_COURSE);
    if (!combo)
        return;
    // Emptied first, so that a second call does not list the codes twice.
    combo->clear();
    // Goes in before the codes so that index 0, selected below, means no restriction; WriteReport
    // compares the choice with this same text.
    combo->addItem(kAllChoice);
    RunQuery(u"SELECT [keyfield] FROM [v-courses] ORDER BY [keyfield]"_s, {},
             [combo](const CReportRow& q) { combo->addItem(q.Text(0)); });
    combo->setCurrentIndex(0);
}

void CRepTrain::WriteReport(CReportTable& table)
{
    const QString course = Choice(IDC_TRAIN_COURSE);
    EchoChoices(table);
    EchoDates(table);
    table.Echo(u"Course: "_s + course);
    table.Heading(ReportCell::Captions({{u"Employee ID"_s, 11},
                                        {u"Employee Name"_s, 33},
                                        {u"Course Code"_s, 34},
                                        {u"Course Description"_s, 45},
                                        {u"Course Date"_s, 13},
                                        {u"Duration"_s, 8},
                                        {u"Cost"_s, 14},
                                        {u"Expenses"_s, 11},
                                        {u"Total Cost"_s, 16}}));
    table.Begin();

    // The records of current employees the user may see; leavers never appear, and none at
    // all when the user's profile hides the employee's training tab.
    CReportSql sql;
    // A condition that is never true leaves the query valid but without rows, so the headings and
    // zero grand totals still print.
    if (SignedOnProfileHidesRowsOf(u"[e-training]"))
        sql.And(u"1 = 0"_s);
    AndDateRange(sql, u"[t].[CourseDate]"_s, m_strStartDate, m_strEndDate);
    // The code travels as a bound value, and conditions and values are added together: the
    // question marks in sql.Where() have to meet sql.Values() in the same order.
    if (course != kAllChoice)
        sql.And(u"[t].[CourseCode] = ?"_s, {course});
    SelectEmployees(sql, false);

    const bool exporting = table.Exporting();
    // Index 0 is cost, 1 expenses and 2 their sum, in the order of the last three captions.
    double sub[3] = {0, 0, 0};
    double grand[3] = {0, 0, 0};
    // True while `sub` holds rows not yet closed by a totals line; `current` means nothing until
    // then, so its starting 0 is not taken for an employee.
    bool written = false;
    qint64 current = 0;
    CRepeatKey repeat;
    // Before a totals line the page must keep room for it and the blank lines around it;
    // a new page opens with one more blank line.
    const auto roomForTotals = [&] {
        if (table.BreakIfFull(2 * table.Normal() + table.TotalHeight()))
            table.Blank();
    };
    const auto subTotals = [&] {
        // Keeps an empty result from printing a subtotals line when the closing call after the
        // query comes.
        if (!written)
            return;
        roomForTotals();
        table.Totals(TrainTotals(u"Subtotals:"_s, ReportFormat::kSubTotal, sub, exporting));
        table.Blank();
        for (int i = 0; i < 3; ++i) {
            // The grand totals grow only here, so an employee left unclosed would be missing from
            // them.
            grand[i] += sub[i];
            sub[i] = 0;
        }
        written = false;
    };
    QString notes;
    // The left join keeps a record whose code is not in the course list, with no description; the
    // inner join drops a record without an employee.
    RunQuery(u"SELECT [t].[empid], [Employee].[Surname], [Employee].[Firstname], [t].[CourseCode], [c].[description], "
             "[t].[CourseDate], [t].[DurationDays], [t].[Cost], [t].[Expenses], [t].[Notes] "
             "FROM [e-training] AS [t] INNER JOIN [Employee] ON [Employee].[empid] = [t].[empid] "
             "LEFT JOIN [v-courses] AS [c] ON [c].[keyfield] = [t].[CourseCode]"_s
                 + sql.Where() + u" ORDER BY [t].[empid], [t].[CourseDate], [t].[CourseCode]"_s,
             sql.Values(), [&](const CReportRow& q) {
                 const qint64 id = q.Int(0);
                 // The previous employee is closed before the new row is written or added. With
                 // costs 10 and 20 for employee 3, then 5 for employee 4, the subtotal 30 prints
                 // ahead of employee 4's row.
                 if (written && id != current)
                     subTotals();
                 current = id;
                 const double cost = q.Double(7);
                 const double expenses = q.Double(8);
                 table.Line()
                     .Employee(q, 0, 1, 2, repeat.Repeats(id))
                     .Text(q, 3)
                     .Text(q, 4)
                     .Date(q, 5)
                     .Right()
                     .Cell(QString::asprintf("%.2f", q.Double(6)))
                     .Money(cost)
                     .Money(expenses)
                     .Money(cost + expenses);
                 sub[0] += cost;
                 sub[1] += expenses;
                 sub[2] += cost + expenses;
                 written = true;
                 q.Read(9, notes);
                 // Notes follow their record as extra lines, with the Employee ID cell left empty.
                 if (!notes.isEmpty())
                     for (const QString& piece : WrapNoteText(notes))
                         table.Line().Empty().NoCut().Cell(piece);
                 table.Blank();
             });
    // The query loop closes an employee only when another begins, so the last one is still open
    // here and must be added before the grand totals print.
    subTotals();
    roomForTotals();
    table.Blank();
    table.Totals(TrainTotals(u"Grand Totals:"_s, ReportFormat::kGrandTotal, grand, exporting));
    table.Blank();
}
