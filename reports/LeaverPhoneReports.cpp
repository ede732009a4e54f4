/*
 * Writes two leaver reports and two phone lists from [Employee]. Leaver Analysis prints a line for
 * each leaver, and its summary runs grouped counts over one shared condition, first by department
 * or location if asked and then for the company. The two phone lists share the helper that orders
 * the employee cells. The list by department or location also manages its own tick lists:
 * InitialiseForm fills them, DoDataExchange copies the radio choices into members and insists on a
 * tick, and WriteReport turns members and ticks into SQL.
 */
#include "StaffReports.h"

#include "reports/ReportRules.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportPieces.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

using namespace ReportCell;
using namespace Qt::StringLiterals;

namespace {

// A code with its description, as the group and department cells show it.
QString CodeCell(const QString& code, const QHash<QString, QString>& descriptions)
{
    // A code without a description still prints, followed by the dash and nothing more.
    return code + QStringLiteral(" - ") + descriptions.value(code);
}

// A phone list's employee cells, first the one it is sorted by: the name (columns 1 and 2)
// or the number (column 0).
void EmployeeCells(CReportLine& line, const CReportRow& q, bool byName)
{
    // The captions of both phone lists are chosen by the same flag, so a change of order here must
    // be made there too.
    if (byName)
        line.Name(q, 1, 2).Number(q.Int(0));
    else
        line.Number(q.Int(0)).Name(q, 1, 2);
}

} // namespace

// ---- Leaver Analysis --------------------------------------------------------------------

CRepLeaver::CRepLeaver(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Leaver Analysis Report"), EReportDates::Required}, parent)
{
    AddForm({ChoiceControls(), DateControls()});
}

void CRepLeaver::WriteReport(CReportTable& table)
{
    EchoChoices(table);
    EchoDates(table);
    LeaverHeading(table,
                  {{u"Employee ID"_s, 11},
                   {u"Employee Name"_s, 33},
                   {u"Start Date"_s, 12},
                   {u"Leaving Date"_s, 12},
                   {u"Leaving Reason"_s, 26}},
                  false); // everyone listed has left: no "Leaver?" column

    CReportSql sql;
    AndLeftInRange(sql, m_strStartDate, m_strEndDate);
    // The true lets leavers through; without it the choice of employees would work against the
    // condition just added.
    SelectEmployees(sql, true);
    // Sorted by leaving date, with the id settling the order of people who left on the same day.
    RunQuery(QStringLiteral("SELECT [empid], [Surname], [Firstname], ")
                 + ShownColumns({u"[dateemploy]"_s, u"[dateleft]"_s, u"[leavereas]"_s}) + QStringLiteral(" FROM [Employee]")
                 + sql.Where() + QStringLiteral(" ORDER BY [dateleft], [empid]"),
             sql.Values(),
             [&](const CReportRow& q) { table.Line().Number(q.Int(0)).Name(q, 1, 2).Date(q, 3).Date(q, 4).Text(q, 5); });
}

// ---- Leaver Analysis Summary ----------------------------------------------------------

CRepLeaverSummary::CRepLeaverSummary(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Leaver Analysis Summary Report"), EReportDates::Required, false, IDC_LEVEL_COMPANY},
                  parent)
{
    AddForm({{GroupControl(QStringLiteral("Selection Criteria:"))}, DateControls(), LevelControls(IDC_LEVEL_COMPANY)});
}

void CRepLeaverSummary::WriteReport(CReportTable& table)
{
    // 0 prints the company table alone. 1 puts a table by department before it, and any other
    // value a table by location.
    const int level = ShownReportLevel(m_nLevel);
    // A hidden leaving reason counts every leaver on one line without a reason.
    const bool reasonHidden = ProfileHidesEmployeeColumn(u"[LeaveReas]");
    // The same expression goes into SELECT, GROUP BY and ORDER BY of each count, so that the
    // grouping always fits what is selected.
    const QString reason = ShownColumn(u"[LeaveReas]"_s);
    EchoDates(table);
    EchoLevel(table);
    // Later pages: the titles and two blank lines, then the heading of the table under way.
    table.SetRepeatBlankHeight(table.Normal());
    table.Begin();

    // The leavers of the range the user may see: the counts name no one, but they must not
    // tell about employees the user may not see either.
    CReportSql leavers;
    leavers.And(QStringLiteral("[Left] = TRUE"));
    leavers.And(QStringLiteral("[DateLeft] >= ?"), {ReportStartBound(m_strStartDate)});
    leavers.And(QStringLiteral("[DateLeft] <= ?"), {ReportEndBound(m_strEndDate)});
    leavers.Access();
    // Already contains a WHERE, so the queries below can add conditions with AND. Sharing it means
    // that the table by code and the company totals count the same leavers.
    const QString condition = QStringLiteral(" FROM [Employee]") + leavers.Where();

    // Rows by reason (and code), empty reasons next to each other so that they merge.
    // Read through the report kit, as every report's rows are.
    const auto counts = [&](const QString& sql, int codeLevel) {
        // The rows are collected before any is written, because the merge has to compare
        // neighbours. Column 2 is read only with a level, since the other queries select just a
        // reason and a count.
        QList<CReasonCount> rows;
        RunQuery(sql, leavers.Values(), [&](const CReportRow& q) {
            rows << CReasonCount{codeLevel != 0 ? q.Text(2) : QString(), q.Text(0), long(q.Int(1))};
        });
        // SQL groups NULL and empty reasons separately, so the same blank reason can arrive as two
        // rows. Sorting by COALESCE puts them side by side for the merge.
        QList<CReasonCount> merged = MergeBlankReasons(rows);
        if (reasonHidden)
            for (CReasonCount& row : merged)
                row.reason.clear();
        return merged;
    };
    // A row of the three-column table; the first cell is left empty when the code is the same as
    // in the row above.
    const auto reasonRow = [&table](const QString& first, const CReasonCount& row) {
        table.Row({first, row.reason, Right(row.count)}, table.Normal());
    };

    if (level != 0) {
        const QString column = level == 1 ? QStringLiteral("[DeptCode]") : QStringLiteral("[LocCode]");
        // Read once here, so that printing a code needs no query of its own.
        const QHash<QString, QString> descriptions = level == 1 ? DeptDescriptions() : LocDescriptions();
        table.ChangeHeading(Captions(
            {{level == 1 ? u"Department"_s : u"Location"_s, 51}, {u"Leaving Reason"_s, 29}, {u"Number of Leavers "_s, 18}}));
        // For a NULL code the first comparison is unknown but the second is true, so the whole is
        // true and its NOT false. Each leaver therefore falls into exactly one of the two queries
        // below. The brackets are needed for the NOT and for the AND in front.
        const QString noCode = u'(' + column + QStringLiteral(" = '' OR ") + column + QStringLiteral(" IS NULL)");
        bool first = true;
        for (const CReasonCount& row : counts(QStringLiteral("SELECT ") + reason + QStringLiteral(", COUNT(*)") + condition
                                                  + QStringLiteral(" AND ") + noCode + QStringLiteral(" GROUP BY ") + reason
                                                  + QStringLiteral(" ORDER BY COALESCE(") + reason + QStringLiteral(", '')"),
                                              0)) {
            // Leavers without a code come first. With three reasons, "<<BLANK>>" stands on the
            // first line only and the other two leave the cell empty.
            reasonRow(first ? kBlankChoice : QString(), row);
            first = false;
        }
        // Starting empty is enough to label the first row, because the condition below admits no
        // empty code.
        QString previous;
        for (const CReasonCount& row :
             counts(QStringLiteral("SELECT ") + reason + QStringLiteral(", COUNT(*), ") + column + condition
                        + QStringLiteral(" AND NOT ") + noCode + QStringLiteral(" GROUP BY ") + column + QStringLiteral(", ")
                        + reason + QStringLiteral(" ORDER BY ") + column + QStringLiteral(", COALESCE(") + reason
                        + QStringLiteral(", '')"),
                    level)) {
            reasonRow(row.code != previous ? CodeCell(row.code, descriptions) : QString(), row);
            previous = row.code;
        }
        // The section title keeps its blank lines with it; a break repeats the titles only.
        table.ChangeHeading(QString(), false);
        // The height is that of the three pieces written next: a blank line, the title and another
        // blank line.
        table.BreakIfFull(table.SectionHeight() + 2 * table.Normal());
        table.Blank();
        table.Section(QStringLiteral("Company Totals"));
        table.Blank();
    }

    // This table is printed at every level, and at company level it is the only one.
    table.ChangeHeading(Captions({{u"Leaving Reason"_s, 29}, {u"Number of Leavers "_s, 18}}));
    qint64 total = 0;
    for (const CReasonCount& row :
         counts(QStringLiteral("SELECT ") + reason + QStringLiteral(", COUNT(*)") + condition + QStringLiteral(" GROUP BY ")
                    + reason + QStringLiteral(" ORDER BY COALESCE(") + reason + QStringLiteral(", '')"),
                0)) {
        table.Row({row.reason, Right(row.count)}, table.Normal());
        // The total is summed from the printed rows, so it agrees with them without another query.
        total += row.count;
    }
    // The empty first entry puts the figure under the number of leavers.
    table.Totals(Join({QString(), ReportFormat::kGrandTotal + QString::number(total)}));
}

// ---- Internal Phone List ----------------------------------------------------------------

CRepPhone::CRepPhone(QWidget* parent) : CReportView({IDD, QStringLiteral("Internal Phone List")}, parent)
{
    AddForm(
        {ChoiceControls(QStringLiteral("Dep&artment:")),
         {{IDC_INCLUDE_NO_EXTENSION, ControlKind::Check, QStringLiteral("&Include Employees without internal extension numbers")},
          GroupControl(QStringLiteral("Sorting:")),
          {-1, ControlKind::Static, QStringLiteral("Sort by:")},
          {IDC_SORT_ID, ControlKind::Radio, QStringLiteral("E&mployee ID"), ControlOptions{.group = true}},
          {IDC_SORT_NAME, ControlKind::Radio, QStringLiteral("Emplo&yee Name")}}});
}

void CRepPhone::InitialiseForm()
{
    // WriteReport sorts by name whenever this button is off, so it has to be ticked at the start
    // for the id to be the default.
    CheckDlgButton(IDC_SORT_ID, 1);
}

void CRepPhone::WriteReport(CReportTable& table)
{
    const bool byName = !IsChecked(IDC_SORT_ID);
    // An extension the profile hides chooses no one: everyone is listed.
    const bool include = IsChecked(IDC_INCLUDE_NO_EXTENSION) || ProfileHidesEmployeeColumn(u"[intextno]");
    EchoChoices(table);
    if (include)
        table.Echo(QStringLiteral("Including Employees without Internal Extension Numbers"));
    if (byName)
        table.Heading(Captions({{u"Employee Name"_s, 27},
                                {u"Employee ID"_s, 12},
                                {u"Extension"_s, 19},
                                {u"Mobile"_s, 31},
                                {u"Department"_s, 35},
                                {u"Location"_s, 34}}));
    else
        table.Heading(Captions({{u"Employee ID"_s, 12},
                                {u"Employee Name"_s, 27},
                                {u"Extension"_s, 19},
                                {u"Mobile"_s, 31},
                                {u"Department"_s, 35},
                                {u"Location"_s, 35}}));
    table.Begin();

    CReportSql sql;
    // The NULL test is needed beside the empty one: an extension that was never filled in may be
    // stored either way.
    if (!include)
        sql.And(QStringLiteral("NOT ([intextno] = '' OR [intextno] IS NULL)"));
    // Leavers are not asked for, and the form offers no box to include them.
    SelectEmployees(sql, false);
    // Both code tables are read before the main query, so each row needs only two lookups.
    const QHash<QString, QString> depts = DeptDescriptions();
    const QHash<QString, QString> locs = LocDescriptions();
    RunQuery(QStringLiteral("SELECT [empid], [Surname], [Firstname], ")
                 + ShownColumns({u"[intextno]"_s, u"[portno]"_s, u"[DeptCode]"_s, u"[LocCode]"_s})
                 + QStringLiteral(" FROM [Employee]") + sql.Where()
                 + (byName ? QStringLiteral(" ORDER BY [Surname], [Firstname], [Middle Names], [empid]")
                           : QStringLiteral(" ORDER BY [empid]")),
             sql.Values(), [&](const CReportRow& q) {
                 // The cells follow the captions above: the two employee cells, then extension,
                 // mobile, department and location.
                 CReportLine line = table.Line();
                 EmployeeCells(line, q, byName);
                 line.Text(q, 3).Text(q, 4).Code(q.Peek(5), depts).Code(q.Peek(6), locs);
             });
}

// ---- Phone List by Department / Location ------------------------------------------------

namespace {

// Makes a factory that the form calls with the parent widget, so each control using it gets a list
// of its own. The height is six lines of the list's font: at 16 pixels a line, 96 pixels. The
// entries and their tick boxes are added in InitialiseForm.
CControlSpec::Factory CheckListFactory()
{
    return [](QWidget* parent) {
        auto* list = new QListWidget(parent);
        list->setFixedHeight(list->fontMetrics().height() * 6);
        return list;
    };
}

} // namespace

CRepPhoneDeptLoc::CRepPhoneDeptLoc(QWidget* parent) : CReportView({IDD, QStringLiteral("Phone List by Dept/Loc")}, parent)
{
    AddForm({{GroupControl(QStringLiteral("Grouping:")),
              {IDC_BY_DEPT, ControlKind::Radio, QStringLiteral("Group by Department&s:"), ControlOptions{.group = true}},
              {IDC_DEPT_LIST, ControlKind::Custom, QString(), {}, CheckListFactory()},
              {IDC_BY_LOC, ControlKind::Radio, QStringLiteral("Group by L&ocations:")},
              {IDC_LOC_LIST, ControlKind::Custom, QString(), {}, CheckListFactory()},
              {IDC_INCLUDE_NO_EXTENSION, ControlKind::Check,
               QStringLiteral("&Include Employees without internal extension numbers")}},
             {GroupControl(QStringLiteral("Sorting:")),
              {-1, ControlKind::Static, QStringLiteral("Sort by:")},
              {IDC_SORT_ID, ControlKind::Radio, QStringLiteral("E&mployee ID"), ControlOptions{.group = true}},
              {IDC_SORT_NAME, ControlKind::Radio, QStringLiteral("Emplo&yee Name")}},
             {GroupControl(QStringLiteral("Breaks between sections:")),
              {IDC_BREAK_NONE, ControlKind::Radio, QStringLiteral("&None"), ControlOptions{.group = true}},
              {IDC_BREAK_LINE, ControlKind::Radio, QStringLiteral("Line &Break")},
              {IDC_BREAK_PAGE, ControlKind::Radio, QStringLiteral("P&age Break")}}});
    // Finds the controls by id, so it can run only after AddForm has made them.
    ArrangeForm();
}

void CRepPhoneDeptLoc::ArrangeForm()
{
    // The two lists side by side under their buttons, and the sort and break choices side
    // by side below them, so that the form stays as wide as it is tall.
    QWidget* byDept = GetDlgItem(IDC_BY_DEPT);
    // The cast gives null if the box is not laid out as a grid, and the controls then stay where
    // AddForm put them.
    auto* grid = qobject_cast<QGridLayout*>(byDept->parentWidget()->layout());
    if (grid) {
        // Taking a widget out of a layout does not delete it, so the same widgets can be placed
        // again below.
        for (int id : {IDC_BY_DEPT, IDC_DEPT_LIST, IDC_BY_LOC, IDC_LOC_LIST, IDC_INCLUDE_NO_EXTENSION})
            grid->removeWidget(GetDlgItem(id));
        grid->addWidget(byDept, 0, 0);
        grid->addWidget(GetDlgItem(IDC_BY_LOC), 0, 1);
        grid->addWidget(GetDlgItem(IDC_DEPT_LIST), 1, 0);
        grid->addWidget(GetDlgItem(IDC_LOC_LIST), 1, 1);
        // One row high and two columns wide, under both lists.
        grid->addWidget(GetDlgItem(IDC_INCLUDE_NO_EXTENSION), 2, 0, 1, 2);
    }
    auto* outer = qobject_cast<QVBoxLayout*>(layout());
    // The boxes are reached through a control inside each. Without a box around it the parent
    // would be the form itself, which the test below rules out, as a form cannot be put into its
    // own layout.
    QWidget* sorting = GetDlgItem(IDC_SORT_ID)->parentWidget();
    QWidget* breaks = GetDlgItem(IDC_BREAK_NONE)->parentWidget();
    if (outer && sorting != this && breaks != this) {
        // Taken before the boxes are removed, so that the new row goes where the sorting box
        // stood. The breaks box was added after it, so removing both does not shift this position.
        const int at = outer->indexOf(sorting);
        outer->removeWidget(sorting);
        outer->removeWidget(breaks);
        auto* row = new QHBoxLayout;
        row->addWidget(sorting);
        row->addWidget(breaks);
        // The outer layout takes ownership of the row, which was made without a parent.
        outer->insertLayout(at, row);
    }
}

void CRepPhoneDeptLoc::InitialiseForm()
{
    // "<<BLANK>>" stays first, whatever the codes are; every entry starts ticked. A profile
    // that hides the employee's column gets "<<ALL>>" alone, ticked for good: ticking each code
    // in turn would tell who is in which.
    const auto fill = [this](int id, const QString& sql, const QString& column) {
        // Shared by both lists, which differ only in their id, query and employee column. Clearing
        // first means that filling again does not double the entries.
        auto* list = Item<QListWidget>(id);
        list->clear();
        if (ProfileHidesEmployeeColumn(column)) {
            // Passing the list to the constructor appends the item and gives the list ownership.
            // Its tick is still reported by Ticked, and WriteReport takes "<<ALL>>" to mean that
            // no condition on the code is wanted.
            auto* item = new QListWidgetItem(kAllChoice, list);
            item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
            item->setCheckState(Qt::Checked);
            return;
        }
        QStringList codes{kBlankChoice};
        RunQuery(sql, {}, [&codes](const CReportRow& q) { codes << q.Text(0); });
        for (const QString& code : codes) {
            auto* item = new QListWidgetItem(code, list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    };
    fill(IDC_DEPT_LIST, QStringLiteral("SELECT [DeptCode] FROM [v-dept] ORDER BY [DeptCode]"), QStringLiteral("[DeptCode]"));
    fill(IDC_LOC_LIST, QStringLiteral("SELECT [LocCode] FROM [v-loc] ORDER BY [LocCode]"), QStringLiteral("[LocCode]"));
    // The form opens with the department list enabled and the location list disabled.
    OnGroupByDept();
}

void CRepPhoneDeptLoc::OnGroupByDept()
{
    // Only the list of the chosen grouping can be used. The other keeps its ticks, so switching
    // back restores the earlier selection.
    EnableItem(IDC_DEPT_LIST, true);
    EnableItem(IDC_LOC_LIST, false);
}

void CRepPhoneDeptLoc::OnGroupByLoc()
{
    EnableItem(IDC_DEPT_LIST, false);
    EnableItem(IDC_LOC_LIST, true);
}

bool CRepPhoneDeptLoc::OnCommand(int id, int code)
{
    // Only clicks on the two grouping buttons are handled here; everything else goes to the base
    // class.
    if (code == BN_CLICKED && id == IDC_BY_DEPT) {
        OnGroupByDept();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_BY_LOC) {
        OnGroupByLoc();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

void CRepPhoneDeptLoc::SetTicked(int listId, const QString& text, bool ticked)
{
    auto* list = Item<QListWidget>(listId);
    // Compares the whole text, including case, and sets each entry that matches. A text that is
    // not in the list changes nothing.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QStringList CRepPhoneDeptLoc::Ticked(int listId) const
{
    // Returns the labels in list order, so "<<BLANK>>" and "<<ALL>>" may be among them and have to
    // be told apart from real codes by the caller.
    QStringList out;
    const auto* list = Item<QListWidget>(listId);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() != Qt::Unchecked)
            out << list->item(i)->text();
    return out;
}

void CRepPhoneDeptLoc::DoDataExchange(CDataExchange* pDX)
{
    // The radio sets are stored as positions counted from 0. WriteReport uses these members
    // instead of the buttons, so the exchange has to run before it.
    DDX_Radio(pDX, IDC_BY_DEPT, m_nGrouping);
    DDX_Check(pDX, IDC_INCLUDE_NO_EXTENSION, m_bInclude);
    DDX_Radio(pDX, IDC_SORT_ID, m_nSort);
    DDX_Radio(pDX, IDC_BREAK_NONE, m_nBreak);
    // The test below applies only when the form is read, not when it is filled.
    if (!pDX->m_bSaveAndValidate)
        return;
    // Only the list in use needs a tick; an empty selection in the disabled one does not matter.
    const int list = m_nGrouping == 1 ? IDC_LOC_LIST : IDC_DEPT_LIST;
    if (Ticked(list).isEmpty()) {
        // Names the list as the control at fault before the exchange is failed, and the message is
        // shown ahead of Fail.
        pDX->PrepareCtrl(list);
        AfxMessageBox(m_nGrouping == 1 ? QStringLiteral("There are no locations selected.")
                                       : QStringLiteral("There are no departments selected."));
        pDX->Fail();
    }
}

void CRepPhoneDeptLoc::WriteReport(CReportTable& table)
{
    const bool byLoc = m_nGrouping == 1;
    const bool byName = m_nSort == 1;
    // One of two fixed names, which is why it can be joined into the SQL text, while the ticked
    // codes are bound as values.
    const QString column = byLoc ? QStringLiteral("[LocCode]") : QStringLiteral("[DeptCode]");
    // An extension the profile hides chooses no one: everyone is listed.
    const bool include = m_bInclude || ProfileHidesEmployeeColumn(u"[intextno]");
    if (include)
        table.Echo(QStringLiteral("Including Employees without Internal Extension Numbers"));
    QList<std::pair<QString, int>> captions{{byLoc ? u"Location"_s : u"Department"_s, 40}};
    if (byName)
        captions.append({{u"Employee Name"_s, 33}, {u"Employee ID"_s, 12}});
    else
        captions.append({{u"Employee ID"_s, 12}, {u"Employee Name"_s, 33}});
    captions.append({{u"Extension"_s, 13}, {u"Mobile"_s, 27}});
    table.Heading(Captions(captions));
    table.SetRepeatBlankHeight(table.Normal());
    table.Begin();

    // The ticked codes, bound; "<<BLANK>>" is an empty code or none.
    QStringList codes = Ticked(byLoc ? IDC_LOC_LIST : IDC_DEPT_LIST);
    // Takes the label out of the codes as well as noting it; otherwise it would be bound as if it
    // were a real code.
    const bool blank = codes.removeAll(kBlankChoice) > 0;
    QStringList alternatives;
    QVariantList values;
    if (!codes.isEmpty()) {
        // One placeholder for each code, in the order in which the values are added: three codes
        // give "IN (?, ?, ?)".
        alternatives << column + QStringLiteral(" IN (")
                + QStringList(codes.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
        for (const QString& code : codes)
            values << code;
    }
    if (blank)
        alternatives << column + QStringLiteral(" = '' OR ") + column + QStringLiteral(" IS NULL");
    CReportSql sql;
    // With two departments and "<<BLANK>>" ticked this gives "([DeptCode] IN (?, ?) OR [DeptCode]
    // = '' OR [DeptCode] IS NULL)"; the outer brackets keep the OR apart from the conditions that
    // follow. With nothing chosen, "1 = 0" lists no one rather than everyone. With "<<ALL>>" the
    // condition and its values are both left out.
    if (!codes.contains(kAllChoice))
        sql.And(u'(' + (alternatives.isEmpty() ? QStringLiteral("1 = 0") : alternatives.join(QStringLiteral(" OR "))) + u')',
                values);
    if (!include)
        sql.And(QStringLiteral("NOT ([IntExtNo] = '' OR [IntExtNo] IS NULL)"));
    sql.Access();
    const QHash<QString, QString> descriptions = byLoc ? LocDescriptions() : DeptDescriptions();
    // A hidden department or location heads the list empty, one group, not as "<<BLANK>>",
    // and orders nothing: who shares one would show by who stands next to whom.
    const bool groupHidden = ProfileHidesEmployeeColumn(column);
    // NULL and empty codes sort together, as one group, on every database.
    const QString groupOrder =
        groupHidden ? QStringLiteral(" ORDER BY ") : QStringLiteral(" ORDER BY COALESCE(") + column + QStringLiteral(", ''), ");
    // Needed because current starts empty: a first row with an empty code would otherwise look
    // like the continuation of a group.
    bool firstGroup = true;
    QString current;
    // The description of `current`, found once a group: a group's rows repeat its code.
    const QString* currentDescription = nullptr;
    RunQuery(QStringLiteral("SELECT [empid], [Surname], [Firstname], ") + ShownColumns({u"[intextno]"_s, u"[portno]"_s, column})
                 + QStringLiteral(" FROM [Employee]") + sql.Where() + groupOrder
                 + (byName ? QStringLiteral("[Surname], [Firstname], [empid]") : QStringLiteral("[empid]")),
             sql.Values(), [&](const CReportRow& q) {
                 const QString& code = q.Peek(5);
                 const bool newGroup = firstGroup || code != current;
                 if (newGroup && !firstGroup) {
                     // 1 puts a blank line between groups, first making sure there is room for it,
                     // and 2 starts a page. No other value separates them, and nothing is put
                     // before the first group.
                     if (m_nBreak == 1) {
                         table.BreakIfFull(table.Normal());
                         table.Blank();
                     } else if (m_nBreak == 2) {
                         table.NewPage();
                     }
                 }
                 firstGroup = false;
                 // Begun only after the break, so that the group's first line falls below the
                 // blank line or on the new page.
                 CReportLine line = table.Line(table.Normal());
                 line.Repeat(!newGroup);
                 if (newGroup) {
                     current = code;
                     const auto it = descriptions.constFind(code);
                     // Points into the hash, which stays unchanged while the query runs. Null
                     // stands for a code without a description.
                     currentDescription = it != descriptions.constEnd() ? &*it : nullptr;
                 }
                 if (groupHidden)
                     line.Empty();
                 else if (code.isEmpty())
                     line.Cell(kBlankChoice);
                 else
                     line.Code(code, currentDescription);
                 EmployeeCells(line, q, byName);
                 line.Text(q, 3).Text(q, 4);
             });
}
