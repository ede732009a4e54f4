/*
 * Builds two reports on employees' qualifications. One lists the qualifications passed in a date
 * range, for the open employee or for a chosen department and location; the other lists the
 * current employees who meet a set of required qualification, subject and grade combinations. In
 * each view the constructor lays out the controls, InitialiseForm fills them, OnCommand passes
 * button clicks to the handlers, and WriteReport reads the controls as they then stand, turns them
 * into SQL conditions with bound values and writes a line per row. Both queries sort by employee
 * id first, because repeated employees are recognised from consecutive rows.
 */
#include "QualificationReports.h"

#include "reports/ReportRules.h"

#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/ShellContext.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportPieces.h"
#include "reportengine/ReportWriter.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

// Fills a list of codes: "<<ALL>>" first, "<<BLANK>>" when `blank`, then every code.
void QualFillCodes(CReportView& view, int id, const QString& sql, bool blank)
{
    auto* combo = view.Item<QComboBox>(id);
    if (!combo)
        return;
    // Emptied first, so that filling the form again does not add every code twice.
    combo->clear();
    combo->addItem(kAllChoice);
    if (blank)
        combo->addItem(kBlankChoice);
    // Rows without a code are skipped, so the list has no empty entry that could be taken for a
    // choice.
    CReportView::RunQuery(sql, {}, [combo](const CReportRow& q) {
        if (!q.IsEmpty(0))
            combo->addItem(q.Text(0));
    });
    // "<<ALL>>" is at index 0 and is selected even when the query returns nothing.
    combo->setCurrentIndex(0);
}

// Neither list offers "<<BLANK>>". The skills report relies on this: it treats a qualification or
// subject as either "<<ALL>>" or a real code.
void QualFillLists(CReportView& view, int qualId, int subjectId)
{
    QualFillCodes(view, qualId, u"SELECT [QualCode] FROM [v-qualificationlevel] ORDER BY [QualCode]"_s, false);
    QualFillCodes(view, subjectId, u"SELECT [SubjectCode] FROM [v-qualsubjects] ORDER BY [SubjectCode]"_s, false);
}

// The department and location echo lines, each with its line feed.
QString QualChoiceEcho(const CReportView& view)
{
    // A description is looked up only for a real code; for the special choices an empty one is
    // passed.
    const QString dept = view.DeptChoice();
    const QString loc = view.LocChoice();
    return CleanReportLine(ChoiceEcho(u"Department: "_s, dept, IsCodeChoice(dept) ? view.DeptDescription(dept) : QString()))
        + u'\n' + CleanReportLine(ChoiceEcho(u"Location: "_s, loc, IsCodeChoice(loc) ? view.LocDescription(loc) : QString()))
        + u'\n';
}

// "id - Surname, Firstname" of an employee the signed-on user may see; empty otherwise.
QString QualEmployeeText(long id)
{
    // Stays empty when the query finds no row, which is how callers learn that the employee may
    // not be named.
    QString text;
    CReportSql sql;
    sql.And(u"[Employee].[empid] = ?"_s, {qlonglong(id)});
    sql.Access();
    CReportView::RunQuery(u"SELECT [Surname], [Firstname] FROM [Employee]"_s + sql.Where(), sql.Values(),
                          [&](const CReportRow& q) { text = QString::number(id) + u" - "_s + q.Text(0) + u", "_s + q.Text(1); });
    return text;
}

// The first page's header and the repeated header both take this one string, so their columns
// cannot drift apart.
const QString& QualCaptions()
{
    static const QString captions =
        u"#C#Employee ID,Employee Name                             ,Qualification                                      ,"
        "Subject                                            ,Date Passed,Grade                 ,"
        "Establishment                                          ,"_s;
    return captions;
}

} // namespace

// ---- the qualifications report ---------------------------------------------------------------

CRepQualifications::CRepQualifications(QWidget* parent)
    : CReportView({.formId = IDD, .title = u"Qualifications Report"_s, .dates = EReportDates::Required, .landscape = true},
                  parent)
{
    std::vector<CControlSpec> criteria{
        {-1, ControlKind::Static, u"&Qualification:"_s},
        {IDC_QUAL_CODE, ControlKind::ComboList},
        {-1, ControlKind::Static, u"Sub&ject:"_s},
        {IDC_QUAL_SUBJECT, ControlKind::ComboList},
    };
    criteria.insert(criteria.begin(), GroupControl(u"Report Criteria:"_s));
    for (CControlSpec& c : DateControls())
        criteria.push_back(std::move(c));
    AddForm({{GroupControl(u"Selection Criteria:"_s),
              {IDC_QUAL_CURRENT, ControlKind::Radio, u"Current e&mployee:"_s, ControlOptions{.group = true}},
              {IDC_QUAL_NAME, ControlKind::Static, u"None"_s},
              {IDC_QUAL_BY, ControlKind::Radio, u"&By:"_s},
              {-1, ControlKind::Static, u"Dep&artment:"_s},
              {IDC_DEPT, ControlKind::ComboList},
              {-1, ControlKind::Static, u"L&ocation:"_s},
              {IDC_LOC, ControlKind::ComboList},
              {IDC_QUAL_LEAVERS, ControlKind::Check, u"&Include Leavers"_s}},
             criteria});
}

void CRepQualifications::InitialiseForm()
{
    QualFillLists(*this, IDC_QUAL_CODE, IDC_QUAL_SUBJECT);
    // Zero means that no employee is open. The id is kept in the member because WriteReport uses
    // it again when the report is run.
    m_nCurrentEmployee = ViewParams().GetRecordId();
    const bool current = m_nCurrentEmployee != 0;
    // The employee is named only when the user may see them.
    SetDlgItemText(IDC_QUAL_NAME, current ? QualEmployeeText(m_nCurrentEmployee) : u"None"_s);
    EnableItem(IDC_QUAL_NAME, current);
    // Without an open employee the first radio button is disabled and "By" is ticked, so the
    // report starts from the department and location lists.
    EnableItem(IDC_QUAL_CURRENT, current);
    CheckDlgButton(IDC_QUAL_CURRENT, current ? 1 : 0);
    CheckDlgButton(IDC_QUAL_BY, current ? 0 : 1);
    if (current)
        OnSelectCurrentEmployee();
    else
        OnSelectBy();
}

// The handler acts only when its own button is ticked. InitialiseForm also calls it directly, so
// that the filters match the radio buttons before the first click.
void CRepQualifications::OnSelectCurrentEmployee()
{
    if (!IsChecked(IDC_QUAL_CURRENT))
        return;
    // Department, location and leavers have no effect on a single employee's report, so they are
    // disabled. The casts give the braced list one element type, int.
    for (int id : {int(IDC_DEPT), int(IDC_LOC), int(IDC_QUAL_LEAVERS)})
        EnableItem(id, false);
}

void CRepQualifications::OnSelectBy()
{
    if (!IsChecked(IDC_QUAL_BY))
        return;
    for (int id : {int(IDC_DEPT), int(IDC_LOC), int(IDC_QUAL_LEAVERS)})
        EnableItem(id, true);
}

bool CRepQualifications::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_QUAL_CURRENT) {
        OnSelectCurrentEmployee();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_QUAL_BY) {
        OnSelectBy();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

// Writes the first page's header as one block of text and adds up its height alongside, then runs
// the query. Each header line added in a branch must add its own height too, or the rows will
// start in the wrong place.
void CRepQualifications::WriteReport(CReportTable& table)
{
    // Both tests are needed: a ticked button without an employee id falls back to the department
    // and location selection.
    const bool current = IsChecked(IDC_QUAL_CURRENT) && m_nCurrentEmployee != 0;
    const QString qual = Choice(IDC_QUAL_CODE);
    const QString subject = Choice(IDC_QUAL_SUBJECT);
    const int N = table.Normal();
    const int T = table.TitleHeight();
    const int E = table.SectionHeight();
    const int C = table.HeadingHeight();

    // Every criterion is echoed, "<<ALL>>" as it stands. The open employee's report names
    // the employee in a third title line instead of the department and location.
    CReportSql sql;
    QString header = TitleLines();
    // Two title lines, two blank lines and the column heading are common to both cases; the
    // branches add the rest. By department with leavers, the section lines come to 2 + 1 + 4, so
    // the height is 2T + 2N + C + 7E. For the open employee it is 3T + 2N + C + 4E.
    int height = 2 * T + 2 * N + C;
    if (current) {
        QString employee = QualEmployeeText(m_nCurrentEmployee);
        // When the user may not see the employee, only the number is printed. The same access rule
        // limits the query below, so no rows follow either.
        if (employee.isEmpty())
            employee = QString::number(m_nCurrentEmployee);
        header += u"#T#"_s + CleanReportLine(u"Employee: "_s + employee) + u"\n\n"_s;
        height += T;
        // The employee's qualifications, also after leaving, when the user may see them.
        sql.And(u"[x].[EmpID] = ?"_s, {qlonglong(m_nCurrentEmployee)});
        sql.Access();
    } else {
        const bool leavers = IsChecked(IDC_QUAL_LEAVERS);
        header += u'\n' + QualChoiceEcho(*this);
        height += 2 * E;
        if (leavers) {
            header += u"#E#Including Leavers\n"_s;
            height += E;
        }
        SelectEmployees(sql, leavers);
    }
    header += CleanReportLine(u"#E#Qualification: "_s + qual) + u'\n' + CleanReportLine(u"#E#Subject: "_s + subject) + u'\n'
        + u"#E#Start Date: "_s + ReportDateEcho(m_strStartDate) + u"\n#E#End Date: "_s + ReportDateEcho(m_strEndDate) + u"\n\n"_s
        + QualCaptions() + u'\n';
    // The four lines are qualification, subject, start date and end date, which are echoed in both
    // cases.
    height += 4 * E;
    CReportWriter& writer = table.Writer();
    CBaseView::WriteText(&writer, header);
    // The rows begin directly below the header, at the height counted above.
    writer.SetY(height);
    // Later pages: the titles, three blank lines and the heading, counted as they stand.
    writer.SetRepeatHeader(TitleLines() + u"\n\n\n"_s + QualCaptions() + u'\n', 2 * T + 3 * N + C);

    AndRowsShown(sql, u"[e-qualifications]");
    AndDateRange(sql, u"[x].[DatePassed]"_s, m_strStartDate, m_strEndDate);
    sql.Choice(u"[x].[QualCode]"_s, qual);
    sql.Choice(u"[x].[SubjectCode]"_s, subject);
    // Recognises further rows of the same employee, which works because the query sorts by
    // employee id before anything else.
    CRepeatKey repeat;
    QString notes;
    RunQuery(
        u"SELECT [x].[EmpID], [Employee].[Surname], [Employee].[Firstname], [x].[QualCode], [x].[SubjectCode], [x].[DatePassed], "
        "[x].[Grade], [x].[Establishment], [x].[Notes] "
        "FROM [e-qualifications] AS [x] INNER JOIN [Employee] ON [Employee].[empid] = [x].[EmpID]"_s
            + sql.Where() + u" ORDER BY [x].[EmpID], [x].[DatePassed] DESC, [x].[QualCode], [x].[SubjectCode]"_s,
        sql.Values(), [&](const CReportRow& q) {
            table.Line().Employee(q, 0, 1, 2, repeat.Repeats(q.Int(0))).Text(q, 3).Text(q, 4).Date(q, 5).Text(q, 6).Text(q, 7);
            q.Read(8, notes);
            // Notes follow their qualification on lines of their own, one for each wrapped piece,
            // with the first cell left empty. A row without notes adds no line.
            if (!notes.isEmpty())
                for (const QString& piece : WrapNoteText(notes, 180))
                    table.Line().Empty().NoCut().Cell(piece);
        });
}

// ---- the skills matching report ----------------------------------------------------------------

CRepSkillsMatching::CRepSkillsMatching(QWidget* parent)
    : CReportView({.formId = IDD, .title = u"Skills Matching Report"_s, .exportCaption = u"E&xport"_s}, parent)
{
    AddForm({ChoiceControls(u"D&epartment:"_s, u"L&ocation:"_s),
             {{-1, ControlKind::Static, u"A&nd/Or:"_s},
              {IDC_SKILLS_AND_OR, ControlKind::ComboList},
              GroupControl(u"Report Criteria:"_s),
              {-1, ControlKind::Static, u"&Qualification:"_s},
              {IDC_SKILLS_QUAL, ControlKind::ComboList},
              {-1, ControlKind::Static, u"Su&bject:"_s},
              {IDC_SKILLS_SUBJECT, ControlKind::ComboList},
              {-1, ControlKind::Static, u"&Grade:"_s},
              {IDC_SKILLS_GRADE, ControlKind::ComboList},
              {IDC_SKILLS_LIST, ControlKind::Custom, QString(), ControlOptions{},
               [](QWidget* parent) {
                   auto* list = new CListCtrlEX(parent);
                   // The column order fixes the indexes used elsewhere: 0 is the qualification, 1
                   // the subject and 2 the grade.
                   list->SetColumns(u"Qualification   ,Subject         ,Grade,");
                   return list;
               }},
              {IDC_SKILLS_ADD, ControlKind::Button, u"&Add"_s},
              {IDC_SKILLS_REMOVE, ControlKind::Button, u"Re&move"_s, ControlOptions{.disabled = true}}}});
}

// Can be null when the form has no such item, so each caller tests the result before using it.
CListCtrlEX* CRepSkillsMatching::Requirements() const
{
    return Item<CListCtrlEX>(IDC_SKILLS_LIST);
}

void CRepSkillsMatching::InitialiseForm()
{
    if (auto* combo = Item<QComboBox>(IDC_SKILLS_AND_OR)) {
        combo->clear();
        // "AND" comes first and is selected, so unless the user changes it an employee must meet
        // every requirement.
        combo->addItems({u"AND"_s, u"OR"_s});
        combo->setCurrentIndex(0);
    }
    QualFillLists(*this, IDC_SKILLS_QUAL, IDC_SKILLS_SUBJECT);
    // Only the grade list offers "<<BLANK>>", which WriteReport turns into a test for a missing or
    // empty grade.
    QualFillCodes(*this, IDC_SKILLS_GRADE, u"SELECT [keyfield] FROM [v-Grades] ORDER BY [keyfield]"_s, true);
}

bool CRepSkillsMatching::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_SKILLS_ADD) {
        OnAdd();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_SKILLS_REMOVE) {
        OnRemove();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

// Adds the three current choices as a requirement, unless a row with the same three texts is
// already listed. Rows that merely overlap are accepted: "<<ALL>>" and a particular grade can
// stand side by side for the same qualification and subject.
void CRepSkillsMatching::OnAdd()
{
    CListCtrlEX* list = Requirements();
    if (!list)
        return;
    const QString values[3] = {Choice(IDC_SKILLS_QUAL), Choice(IDC_SKILLS_SUBJECT), Choice(IDC_SKILLS_GRADE)};
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row, 0) == values[0] && list->GetItemText(row, 1) == values[1]
            && list->GetItemText(row, 2) == values[2]) {
            AfxMessageBox(u"Entry already exists."_s);
            return;
        }
    // The newest requirement comes first.
    for (int column = 0; column < 3; ++column)
        list->SetItemString(0, column, values[column], ListCellType::String);
    // There is now at least one row, so Remove has something to work on; OnRemove disables it
    // again when the last row goes.
    EnableItem(IDC_SKILLS_REMOVE, true);
}

void CRepSkillsMatching::OnRemove()
{
    CListCtrlEX* list = Requirements();
    if (!list)
        return;
    const int row = list->GetSelectedRow();
    // A negative row means that nothing is selected. This is tested before the question, so the
    // user is never asked to confirm deleting nothing.
    if (row < 0) {
        AfxMessageBox(kPleaseSelectLine);
        return;
    }
    if (AfxMessageBox(u"Are you sure you want to delete this item?"_s, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    list->DeleteItem(row);
    // The selection moves to the row above the deleted one, or stays at the top: deleting row 2
    // selects row 1, and deleting row 0 selects the new row 0.
    if (list->GetItemCount() == 0)
        EnableItem(IDC_SKILLS_REMOVE, false);
    else
        list->SelectItem(row > 0 ? row - 1 : 0);
}

// Writes two tables in turn. The first lists the requirements, and the same loop builds their SQL
// conditions; the second lists the employees those conditions find, followed by their number.
void CRepSkillsMatching::WriteReport(CReportTable& table)
{
    const bool any = Choice(IDC_SKILLS_AND_OR) == u"OR"_s;
    EchoChoices(table);
    table.Echo(u"Selection Criteria: "_s + (any ? u"At least one of the following"_s : u"All of the following"_s));
    // Under the requirements, later pages repeat the titles and the requirement heading.
    table.SetRepeatBlanks(0, 0);
    table.Heading(ReportCell::Captions({{u"Qualification"_s, 55}, {u"Subject"_s, 55}, {u"Grade"_s, 26}}));
    table.Begin();

    // Each requirement is met by one qualification row that matches its qualification,
    // subject and grade; "<<ALL>>" qualification or subject is any code given, "<<ALL>>"
    // grade any grade at all, "<<BLANK>>" grade none. Values are bound, never spliced in.
    QStringList conditions;
    // The conditions and their values grow together. Each "?" is followed at once by its value, in
    // the order qualification, subject, grade, so the values line up with the placeholders when
    // the conditions are joined.
    QVariantList values;
    if (CListCtrlEX* list = Requirements())
        for (int row = 0; row < list->GetItemCount(); ++row) {
            const QString qual = list->GetItemText(row, 0);
            const QString subject = list->GetItemText(row, 1);
            const QString grade = list->GetItemText(row, 2);
            table.Line().Cell(qual).Cell(subject).Cell(grade);
            // Each requirement gets a subquery on the employee rather than a test on the outer
            // row. With "AND", one employee can then meet two requirements through two different
            // qualifications, which no single row could do.
            QString condition = u"[x].[EmpID] IN (SELECT [r].[EmpID] FROM [e-qualifications] AS [r] WHERE "_s;
            if (qual == kAllChoice) {
                condition += u"[r].[QualCode] IS NOT NULL"_s;
            } else {
                condition += u"[r].[QualCode] = ?"_s;
                values << qual;
            }
            if (subject == kAllChoice) {
                condition += u" AND [r].[SubjectCode] IS NOT NULL"_s;
            } else {
                condition += u" AND [r].[SubjectCode] = ?"_s;
                values << subject;
            }
            // "<<ALL>>" as a grade adds no condition. For example, "<<ALL>>", "Maths", "<<BLANK>>"
            // gives a QualCode that is not null, SubjectCode = ? and a null or empty grade, with
            // "Maths" as the only bound value.
            if (grade == kBlankChoice) {
                condition += u" AND ([r].[Grade] IS NULL OR [r].[Grade] = '')"_s;
            } else if (grade != kAllChoice) {
                condition += u" AND [r].[Grade] = ?"_s;
                values << grade;
            }
            conditions << condition + u')';
        }
    table.Blank();
    // The employees' table: later pages repeat the titles, two blank lines and its heading.
    table.SetRepeatBlanks(2, 2 * table.Normal());
    table.ChangeHeading(ReportCell::Captions({{u"Employee ID"_s, 11},
                                              {u"Employee Name"_s, 34},
                                              {u"Date Passed"_s, 11},
                                              {u"Qualification"_s, 50},
                                              {u"Subject"_s, 50},
                                              {u"Grade"_s, 10}}));

    long count = 0;
    // With no requirements the query is not run: joining an empty list would leave an empty pair
    // of brackets in the SQL. The report then shows no employees and a count of 0.
    if (!conditions.isEmpty()) {
        // Every qualification of each current employee who meets the requirements (all, or
        // at least one) and whom the user may see.
        CReportSql sql;
        AndRowsShown(sql, u"[e-qualifications]");
        // The outer brackets matter with "OR": AND binds more tightly in SQL, so without them the
        // other conditions would not apply to every alternative.
        sql.And(u'(' + conditions.join(any ? u" OR "_s : u" AND "_s) + u')', values);
        // False leaves out the employees who have left; this form has no box for including them.
        SelectEmployees(sql, false);
        CRepeatKey repeat;
        RunQuery(u"SELECT [x].[EmpID], [Employee].[Surname], [Employee].[Firstname], [x].[DatePassed], [x].[QualCode], "
                 "[x].[SubjectCode], [x].[Grade] "
                 "FROM [e-qualifications] AS [x] INNER JOIN [Employee] ON [Employee].[empid] = [x].[EmpID]"_s
                     + sql.Where() + u" ORDER BY [x].[EmpID], [x].[DatePassed] DESC, [x].[QualCode], [x].[SubjectCode]"_s,
                 sql.Values(), [&](const CReportRow& q) {
                     // An employee is counted on their first row only, which relies on the sort by
                     // employee id: rows for employees 7, 7 and 9 give a count of 2. The rows are
                     // all the employee's qualifications, not just the matching ones.
                     const bool same = repeat.Repeats(q.Int(0));
                     if (!same)
                         ++count;
                     table.Line().Employee(q, 0, 1, 2, same).Date(q, 3).Text(q, 4).Text(q, 5).Text(q, 6);
                 });
        table.BreakIfFull(0);
    }
    table.Blank();
    // Written outside the test above, so the total appears even when it is 0.
    table.Writer().WriteLine(u"#Z#Number of Employees:|"_s + QString::number(count) + u"|||"_s, table.Normal());
}
