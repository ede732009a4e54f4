/*
 * Builds five staff reports, from the form the user fills in to the printed lines. A constructor
 * lays out the form, InitialiseForm sets starting values where a report needs them, and
 * WriteReport reads the form, echoes the choices, writes the heading, gathers the conditions in
 * one CReportSql and turns each row of the query into table lines. Row writers read columns by
 * index, so a SELECT list and its lambda must change together. Hidden tables and columns are
 * withheld in the query itself; note categories are checked row by row.
 */
#include "StaffReports.h"

#include "reports/ReportRules.h"

#include "reportengine/ReportFormat.h"
#include "reportengine/ReportPieces.h"

#include "platform/db/SqlDialect.h"
#include "session/Session.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

using namespace ReportCell;
using namespace Qt::StringLiterals;

// ---- Benefits List ----------------------------------------------------------------------

CRepBen::CRepBen(QWidget* parent) : CReportView({IDD, QStringLiteral("Benefits List"), EReportDates::Optional}, parent)
{
    AddForm({ChoiceControls(), DateControls(), {CheckControl(IDC_INCLUDE_LEAVERS, QStringLiteral("&Include Leavers"))}});
}

void CRepBen::WriteReport(CReportTable& table)
{
    // Read once, so that the echo, the heading, the choice of employees and the last cell all
    // follow the same tick.
    const bool leavers = IsChecked(IDC_INCLUDE_LEAVERS);
    EchoChoices(table);
    EchoDates(table);
    if (leavers)
        table.Echo(QStringLiteral("Including Leavers"));
    LeaverHeading(table,
                  {{u"Employee ID"_s, 11},
                   {u"Employee Name"_s, 33},
                   {u"Benefit"_s, 27},
                   {u"Start Date"_s, 13},
                   {u"End Date"_s, 13},
                   {u"Number"_s, 12},
                   {u"Value"_s, 15}},
                  leavers);

    // Conditions and their values are gathered together, so Where() and Values() must come from
    // the same object: each ? takes the next value in order.
    CReportSql sql;
    AndRowsShown(sql, u"[e-benefit]");
    AndDateRange(sql, QStringLiteral("[e-benefit].[StartDate]"), m_strStartDate, m_strEndDate);
    SelectEmployees(sql, leavers);
    // The query is ordered by employee first, which brings a person's rows together; that is what
    // lets Repeats recognise a second row of the same employee.
    CRepeatKey employee;
    // Column 8, the leaver mark, is selected in either case and read only when leavers are
    // included, so indexes 0 to 7 hold both ways.
    RunQuery(QStringLiteral("SELECT [e-benefit].[empid], [Employee].[Surname], [Employee].[Firstname], [e-benefit].[BenCode], "
                            "[e-benefit].[StartDate], [e-benefit].[EndDate], [e-benefit].[Number], [e-benefit].[AnnualValue], ")
                 + ShownColumn(u"[Employee].[left]"_s) + QStringLiteral(" FROM [e-benefit]")
                 + EmployeeJoin(QStringLiteral("[e-benefit].[empid]")) + sql.Where()
                 + QStringLiteral(" ORDER BY [e-benefit].[empid], [e-benefit].[StartDate], [e-benefit].[BenCode]"),
             sql.Values(), [&](const CReportRow& q) {
                 CReportLine line = table.Line();
                 line.Employee(q, 0, 1, 2, employee.Repeats(q.Int(0)))
                     .Text(q, 3)
                     .Date(q, 4)
                     .Date(q, 5)
                     .Number(q.Int(6))
                     .Money(q.Double(7));
                 // Written under the same flag that LeaverHeading was given, so the cells keep
                 // matching the captions.
                 if (leavers)
                     line.Flag(q.Bool(8));
             });
}

// ---- Company Car ----------------------------------------------------------------------

CRepCar::CRepCar(QWidget* parent) : CReportView({IDD, QStringLiteral("Company Car Report"), EReportDates::Required}, parent)
{
    AddForm({ChoiceControls(),
             {CheckControl(IDC_SHOW_HISTORY, QStringLiteral("&Show Historical Car Allocation")),
              GroupControl(QStringLiteral("Show History:"))},
             DateControls(QStringLiteral("St&art Date:"), QStringLiteral("E&nd Date:")),
             {CheckControl(IDC_INCLUDE_LEAVERS, QStringLiteral("&Include Leavers"))}});
}

void CRepCar::InitialiseForm()
{
    // The form starts on the cars held now: the dates are filled in but locked until history is
    // ticked. OnShowHistory comes last because it reads the box cleared just before it.
    const QDate today = Today();
    m_strEndDate = DbDate::OfDay(today);
    m_strStartDate = DbDate::OfDay(DefaultReportStart(today));
    CheckDlgButton(IDC_SHOW_HISTORY, 0);
    OnShowHistory();
}

void CRepCar::OnShowHistory()
{
    // Brings the date controls and the leavers box into line with the history box. The date fields
    // turn read-only and keep their dates in view, while the calendar buttons and the leavers box
    // are disabled. Nothing is cleared, so ticking history again brings back what was entered.
    const bool history = IsChecked(IDC_SHOW_HISTORY);
    for (int id : {IDC_START, IDC_END})
        if (auto* edit = Item<QLineEdit>(id))
            edit->setReadOnly(!history);
    // The casts make every element an int, since a braced list in a range-for needs one single
    // type.
    for (int id : {int(IDC_START_CALENDAR), int(IDC_END_CALENDAR), IDC_INCLUDE_LEAVERS})
        EnableItem(id, history);
}

bool CRepCar::OnCommand(int id, int code)
{
    // Only a click on the history box is taken here. Everything else has to go on to the base
    // class, or the rest of the form's commands would be lost.
    if (id == IDC_SHOW_HISTORY && code == BN_CLICKED) {
        OnShowHistory();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

void CRepCar::WriteReport(CReportTable& table)
{
    // The box counts as it shows, also while it is disabled.
    const bool leavers = IsChecked(IDC_INCLUDE_LEAVERS);
    const bool history = IsChecked(IDC_SHOW_HISTORY);
    EchoChoices(table);
    // The dates are echoed only with history, because without it the query takes no notice of
    // them.
    if (history) {
        table.Echo(QStringLiteral("Historically from ") + ReportDateEcho(m_strStartDate) + QStringLiteral(" to ")
                   + ReportDateEcho(m_strEndDate));
        if (leavers)
            table.Echo(QStringLiteral("Include Leavers"));
    }
    LeaverHeading(table,
                  {{u"Employee ID"_s, 11},
                   {u"Employee Name"_s, 33},
                   {u"Date Issued"_s, 14},
                   {u"Make"_s, 17},
                   {u"Model"_s, 19},
                   {u"Registration"_s, 14},
                   {u"Date Returned"_s, 17}},
                  leavers);

    CReportSql sql;
    AndRowsShown(sql, u"[e-carhistory]");
    // Without history the form's dates are passed over, and both bounds are made from an empty
    // date instead.
    sql.And(QStringLiteral("[e-carhistory].[DateIssued] >= ?"),
            {history ? ReportStartBound(m_strStartDate) : ReportStartBound({})});
    // Without history the next condition decides what is listed: a car with no return date, stored
    // as NULL or empty text, or with one later than today.
    sql.And(QStringLiteral("[e-carhistory].[DateIssued] <= ?"), {history ? ReportEndBound(m_strEndDate) : ReportEndBound({})});
    // Without history: the cars held now, not returned by today.
    if (!history)
        sql.And(QStringLiteral("([e-carhistory].[DateReturned] IS NULL OR [e-carhistory].[DateReturned] = '' "
                               "OR [e-carhistory].[DateReturned] > ?)"),
                {DbDate::OfDay(Today())});
    SelectEmployees(sql, leavers);
    // The same employee's cars follow one another by date of issue, so a history reads from the
    // oldest car to the newest.
    CRepeatKey employee;
    RunQuery(QStringLiteral(
                 "SELECT [e-carhistory].[empid], [Employee].[Surname], [Employee].[Firstname], [e-carhistory].[DateIssued], "
                 "[e-carhistory].[Make], [e-carhistory].[Model], [e-carhistory].[RegNo], [e-carhistory].[DateReturned], ")
                 + ShownColumn(u"[Employee].[left]"_s) + QStringLiteral(" FROM [e-carhistory]")
                 + EmployeeJoin(QStringLiteral("[e-carhistory].[empid]")) + sql.Where()
                 + QStringLiteral(" ORDER BY [e-carhistory].[empid], [e-carhistory].[DateIssued]"),
             sql.Values(), [&](const CReportRow& q) {
                 CReportLine line = table.Line();
                 line.Employee(q, 0, 1, 2, employee.Repeats(q.Int(0))).Date(q, 3).Text(q, 4).Text(q, 5).Text(q, 6).Date(q, 7);
                 if (leavers)
                     line.Flag(q.Bool(8));
             });
}

// ---- Emergency Contact List -------------------------------------------------------------

CRepEmr::CRepEmr(QWidget* parent) : CReportView({IDD, QStringLiteral("Emergency Contact List"), EReportDates::None, true}, parent)
{
    AddForm({ChoiceControls()});
}

void CRepEmr::WriteReport(CReportTable& table)
{
    EchoChoices(table);
    table.Heading(Captions({{u"Employee ID"_s, 11},
                            {u"Employee Name"_s, 33},
                            {u"Contact Details"_s, 48},
                            {u"NOK1 Contact Details"_s, 52},
                            {u"NOK2 Contact Details"_s, 50},
                            {u"Doctor Details"_s, 50}}));
    table.Begin();

    CReportSql sql;
    // The false is the place of the leavers flag in the other reports; this form has no box for
    // it.
    SelectEmployees(sql, false);
    // A name and, when given, the relation in brackets.
    const auto withRelation = [](CReportLine& line, const CReportRow& q, int name, int relation) {
        // The parts build up one cell until EndCell closes it: "name (relation)", or the name
        // alone when no relation is stored.
        line.Part(q, name);
        if (!q.IsEmpty(relation))
            line.Part(u" (").Part(q, relation).Part(u")");
        line.EndCell();
    };
    // The lines under the first, four columns each: the address lines, the next of kin's
    // addresses and phones (home, then work) and the doctor's details. A line whose four
    // columns are all empty is left out.
    static constexpr int kMoreLines = 5;
    // Indexes into the SELECT list below: a row is a printed line, an entry one of its four
    // columns. The doctor's third address line is 28 because [SurgeryAddress3] comes from
    // [Employee2] and stands last in the list, though it prints above the telephones, 26 and 27.
    // Moving or adding a selected column means renumbering here.
    static constexpr int kMore[kMoreLines][4] = {
        {4, 11, 18, 24}, {5, 12, 19, 25}, {6, 13, 20, 28}, {7, 14, 21, 26}, {8, 15, 22, 27}};
    // Runs parallel to kMore: the three address lines have no suffix, and the last two are the
    // home and work phones.
    static constexpr const char16_t* kPhoneKind[kMoreLines] = {nullptr, nullptr, nullptr, u" (Home)", u" (Work)"};
    // The contacts of a page the profile hides are printed empty, as the employee window leaves them.
    RunQuery(QStringLiteral("SELECT [Employee].[empid], [Surname], [Firstname], ")
                 + ShownColumns({u"[homeadd1]"_s,          u"[homeadd2]"_s,
                                 u"[homeadd3]"_s,          u"[homeadd4]"_s,
                                 u"[homeadd5]"_s,          u"[homephone]"_s,
                                 u"[nok1name]"_s,          u"[nok1rel]"_s,
                                 u"[nok1address1]"_s,      u"[nok1address2]"_s,
                                 u"[nok1address3]"_s,      u"[nok1homeph]"_s,
                                 u"[nok1workph]"_s,        u"[nok2name]"_s,
                                 u"[nok2rel]"_s,           u"[nok2address1]"_s,
                                 u"[nok2address2]"_s,      u"[nok2address3]"_s,
                                 u"[nok2homeph]"_s,        u"[nok2workph]"_s,
                                 u"[DoctorsName]"_s,       u"[SurgeryAddress1]"_s,
                                 u"[SurgeryAddress2]"_s,   u"[SurgeryTelephone]"_s,
                                 u"[SurgeryTelephone2]"_s, u"[Employee2].[SurgeryAddress3]"_s})
                 + QStringLiteral(" FROM [Employee] LEFT JOIN [Employee2] ON [Employee2].[empid] = [Employee].[empid]")
                 + sql.Where() + QStringLiteral(" ORDER BY [Employee].[empid]"),
             sql.Values(), [&](const CReportRow& q) {
                 // The filled lines are worked out before anything is written, because BeginBlock
                 // takes the height of the whole block.
                 bool shown[kMoreLines];
                 int lines = 2; // the first line and the blank line after the block
                 for (int i = 0; i < kMoreLines; ++i) {
                     const int* columns = kMore[i];
                     // One filled column is enough to keep a line; its empty neighbours are still
                     // written as cells, so the columns stay aligned.
                     shown[i] = !std::all_of(columns, columns + 4, [&q](int c) { return q.IsEmpty(c); });
                     // With two of the five lines filled the count reaches 4 and the block takes 5
                     // normal heights; with all five it is 7 and 8.
                     lines += shown[i] ? 1 : 0;
                 }
                 // One normal height more than the block writes, as the layout has always kept.
                 table.BeginBlock((lines + 1) * table.Normal());
                 {
                     CReportLine line = table.BlockLine();
                     // This line is written for every employee, even one without any contacts, so
                     // nobody selected is missing from the list.
                     line.Number(q.Int(0)).Name(q, 1, 2).Text(q, 3);
                     withRelation(line, q, 9, 10);
                     withRelation(line, q, 16, 17);
                     line.Text(q, 23);
                 }
                 for (int i = 0; i < kMoreLines; ++i) {
                     // Leaves out exactly the lines the height was counted without, so both loops
                     // must go by the same array.
                     if (!shown[i])
                         continue;
                     CReportLine line = table.BlockLine();
                     // Two empty cells fill the ID and name columns, so the contacts start under
                     // the third caption.
                     line.Empty().Empty();
                     for (int k = 0; k < 4; ++k) {
                         const int c = kMore[i][k];
                         line.Part(q, c);
                         // The next of kin's phones say which they are.
                         if (kPhoneKind[i] && (k == 1 || k == 2) && !q.IsEmpty(c))
                             line.Part(kPhoneKind[i]);
                         line.EndCell();
                     }
                 }
                 // This is the blank line already counted in the starting value of 2.
                 table.BlockBlank();
             });
}

// ---- Length of Service ------------------------------------------------------------------

CRepLOS::CRepLOS(QWidget* parent) : CReportView({IDD, QStringLiteral("Length Of Service Report")}, parent)
{
    AddForm({ChoiceControls(), {CheckControl(IDC_SORT_BY_SERVICE, QStringLiteral("&Sort by Length of Service"))}});
}

void CRepLOS::InitialiseForm()
{
    // The order would tell the start dates a profile hiding them is shown empty.
    EnableItem(IDC_SORT_BY_SERVICE, !ProfileHidesEmployeeColumn(u"[dateemploy]"));
}

void CRepLOS::WriteReport(CReportTable& table)
{
    // The profile is asked again here, so the order does not depend on the box being disabled.
    const bool byService = IsChecked(IDC_SORT_BY_SERVICE) && !ProfileHidesEmployeeColumn(u"[dateemploy]");
    EchoChoices(table);
    if (byService)
        table.Echo(QStringLiteral("In Order of Length of Service"));
    // clang-format off
    table.Heading(Captions({{u"Employee ID"_s, 11},
                            {u"Employee Name"_s, 33},
                            {u"Start Date"_s, 12},
                            {u"Length Of Service (Years.Months)"_s, 32}}));
    // clang-format on
    table.Begin();

    CReportSql sql;
    SelectEmployees(sql, false);
    const QDate today = Today();
    // Sum and count cover only employees with a start date; counting the others would pull the
    // average down.
    qint64 totalMonths = 0;
    int counted = 0;
    // Employees without a start date first, on every database, as the oldest did.
    const QString order = byService
        ? QStringLiteral(" ORDER BY CASE WHEN [dateemploy] IS NULL THEN 0 ELSE 1 END, [dateemploy], [empid]")
        : QStringLiteral(" ORDER BY [empid]");
    // When the profile hides [dateemploy], the date arrives empty in every row, so no length is
    // printed and no average follows.
    RunQuery(QStringLiteral("SELECT [empid], [Surname], [Firstname], ") + ShownColumn(u"[dateemploy]"_s)
                 + QStringLiteral(" FROM [Employee]") + sql.Where() + order,
             sql.Values(), [&](const CReportRow& q) {
                 CReportLine line = table.Line();
                 line.Number(q.Int(0)).Name(q, 1, 2).Date(q, 3);
                 // An employee without a start date has no length of service to show or average.
                 const QString& started = q.Peek(3);
                 // The employee is still listed, with an empty cell for the length; the return
                 // keeps them out of the sum and the count.
                 if (started.isEmpty()) {
                     line.Empty();
                     return;
                 }
                 const CServiceLength service = LengthOfService(started, today.year(), today.month());
                 // The point separates years and months and is no decimal point: 5.11 is longer
                 // than 5.2.
                 line.Right().Part(service.years).Part(u".").Part(service.months).EndCell();
                 // Months are added up, not the printed figures: a service of 4.6 adds 4 * 12 + 6
                 // = 54.
                 totalMonths += service.TotalMonths();
                 ++counted;
             });
    // When nobody has a start date to show, the report ends without an average line.
    if (counted > 0) {
        // Asks for the height of the blank line and the bold line together, so that the pair is
        // not split between two pages.
        table.BreakIfFull(table.Normal() + table.BoldHeight());
        table.Blank();
        // Four cells for the four captions: the label stands under the names and the average under
        // the lengths of service.
        table.Bold({QString(), QStringLiteral("Average Length of Service"), QString(),
                    Right(AverageService(totalMonths, counted).Text())});
    }
}

// ---- Notes ------------------------------------------------------------------------------

CRepNotes::CRepNotes(QWidget* parent) : CReportView({IDD, QStringLiteral("Notes Report"), EReportDates::Required}, parent)
{
    AddForm({ChoiceControls(),
             DateControls(),
             {{-1, ControlKind::Static, QStringLiteral("C&ategory:")},
              {IDC_CATEGORY, ControlKind::ComboList},
              CheckControl(IDC_NOTES_LEAVERS, QStringLiteral("&Include Leavers"))}});
}

void CRepNotes::InitialiseForm()
{
    auto* combo = Item<QComboBox>(IDC_CATEGORY);
    // Clearing first keeps a second run from doubling the entries. The choice of all categories
    // goes in ahead of those from the table, so index 0 selects it.
    combo->clear();
    combo->addItem(kAllChoice);
    RunQuery(QStringLiteral("SELECT [keyfield] FROM [v-NotesCat] ORDER BY [keyfield]"), {},
             [combo](const CReportRow& q) { combo->addItem(q.Text(0)); });
    combo->setCurrentIndex(0);
}

void CRepNotes::WriteReport(CReportTable& table)
{
    // This form's leavers box has an id of its own; IDC_INCLUDE_LEAVERS, which the benefits and
    // car reports read, is not on it.
    const bool leavers = IsChecked(IDC_NOTES_LEAVERS);
    const QString category = Choice(IDC_CATEGORY);
    EchoChoices(table);
    EchoDates(table);
    table.Echo(QStringLiteral("Category: ") + category);
    if (leavers)
        table.Echo(QStringLiteral("Including Leavers"));
    LeaverHeading(table, {{u"Employee ID"_s, 11}, {u"Employee Name"_s, 33}, {u"Notes Date"_s, 11}, {u"Notes Category"_s, 34}},
                  leavers);

    CReportSql sql;
    AndRowsShown(sql, u"[e-Notes]");
    sql.And(QStringLiteral("[e-Notes].[ndate] >= ?"), {ReportStartBound(m_strStartDate)});
    sql.And(QStringLiteral("[e-Notes].[ndate] <= ?"), {ReportEndBound(m_strEndDate)});
    // The choice of all categories adds no condition; any other choice must equal the stored
    // category.
    if (category != kAllChoice)
        sql.And(QStringLiteral("[e-Notes].[NCat] = ?"), {category});
    SelectEmployees(sql, leavers);
    // Which categories the user's profile lets them read: asked once for each category.
    QHash<QString, bool> readable;
    // Holds the map by reference, so an answer found for one row serves the later rows of the same
    // query.
    const auto mayRead = [&readable](const QString& cat) {
        auto it = readable.find(cat);
        if (it == readable.end())
            it = readable.insert(cat, Session().MayReadNotesCategory(cat));
        return *it;
    };
    // Notes of one employee are ordered by date and then by NoteID, which settles the order of
    // several notes on one day.
    CRepeatKey employee;
    RunQuery(QStringLiteral("SELECT [e-Notes].[empid], [Employee].[Surname], [Employee].[Firstname], [e-Notes].[ndate], "
                            "[e-Notes].[NCat], [e-Notes].[Details], ")
                 + ShownColumn(u"[Employee].[left]"_s) + QStringLiteral(" FROM [e-Notes]")
                 + EmployeeJoin(QStringLiteral("[e-Notes].[empid]")) + sql.Where()
                 + QStringLiteral(" ORDER BY [e-Notes].[empid], [e-Notes].[ndate], [e-Notes].[NoteID]"),
             sql.Values(), [&](const CReportRow& q) {
                 // The check stands before Repeats is called, so a note that is left out does not
                 // count as the employee's first line, and the name still prints with the first
                 // note shown.
                 if (!mayRead(q.Peek(4)))
                     return;
                 {
                     // The inner block ends this line object before the lines of the note's text
                     // are begun.
                     CReportLine line = table.Line();
                     line.Employee(q, 0, 1, 2, employee.Repeats(q.Int(0))).Date(q, 3).Text(q, 4);
                     if (leavers)
                         line.Flag(q.Bool(6));
                 }
                 // The text goes below its heading line, a table line for each wrapped piece,
                 // behind one empty cell so that it starts in the second column.
                 for (const QString& piece : WrapNoteText(q.Peek(5)))
                     table.Line().Empty().NoCut().Cell(piece);
                 // Belongs to each note that is printed; one that was left out above leaves no
                 // gap.
                 table.Blank();
             });
}
