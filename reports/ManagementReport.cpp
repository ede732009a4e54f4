/*
 * Puts up the form of a report on staff over a period and prints the chosen sections into a report
 * table. Clicks reach OnCommand, whose handlers tick and enable the section boxes that WriteReport
 * later reads. WriteReport first fills m_run with the date bounds and the head count, and only
 * then calls the section writers through a table of member pointers, since they rely on that
 * state. AddSelection, InPost, OpenSection and LabelLine are the pieces the writers build on for
 * conditions, page breaks and plain lines.
 */
#include "ManagementReports.h"

#include "reports/ChartRules.h"
#include "reports/ReportRules.h"

#include "platform/db/SqlDialect.h"
#include "session/Session.h"

#include <QGridLayout>
#include <QWidget>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// The section boxes in the order "Show only" prints them (the ethnic representation comes
// before the gender mix there).
constexpr std::array<int, 15> kManagementSectionBoxes{
    CRepManagement::IDC_STARTERS,        CRepManagement::IDC_MOVEMENTS,    CRepManagement::IDC_TRAINING,
    CRepManagement::IDC_EMPLOYMENT_TYPE, CRepManagement::IDC_ETHNIC,       CRepManagement::IDC_GENDER,
    CRepManagement::IDC_DISABLED,        CRepManagement::IDC_TURNOVER,     CRepManagement::IDC_ABSENCE,
    CRepManagement::IDC_SALARY,          CRepManagement::IDC_AGE,          CRepManagement::IDC_SERVICE,
    CRepManagement::IDC_GRIEVANCES,      CRepManagement::IDC_DISCIPLINARY, CRepManagement::IDC_POST,
};

// The constructor calls this twice: once to build the form and once to walk the boxes in the same
// order when it lays out the grid. The order is also that of a full print, with gender before
// ethnic representation, unlike kManagementSectionBoxes.
std::vector<CControlSpec> ManagementDetailControls()
{
    std::vector<CControlSpec> controls{
        CReportView::GroupControl(QStringLiteral("Details To Show:")),
        {CRepManagement::IDC_SHOW_ALL, ControlKind::Radio, QStringLiteral("Show all deta&ils"), ControlOptions{.group = true}},
        {CRepManagement::IDC_SHOW_ONLY, ControlKind::Radio, QStringLiteral("Show onl&y:")},
        {CRepManagement::IDC_SELECT_ALL, ControlKind::Button, QStringLiteral("&Select All")},
        {CRepManagement::IDC_CLEAR_ALL, ControlKind::Button, QStringLiteral("Clear &All")},
    };
    const std::pair<int, const char*> boxes[] = {
        {CRepManagement::IDC_STARTERS, "Starters and Leavers"},
        {CRepManagement::IDC_MOVEMENTS, "Internal Movements"},
        {CRepManagement::IDC_TRAINING, "Training Courses"},
        {CRepManagement::IDC_EMPLOYMENT_TYPE, "Summary of Employees"},
        {CRepManagement::IDC_GENDER, "Gender Mix Summary"},
        {CRepManagement::IDC_ETHNIC, "Ethnic Representation"},
        {CRepManagement::IDC_DISABLED, "Disabled Representation"},
        {CRepManagement::IDC_TURNOVER, "Staff Turnover"},
        {CRepManagement::IDC_ABSENCE, "Absenteeism Summary"},
        {CRepManagement::IDC_SALARY, "Average Salary"},
        {CRepManagement::IDC_AGE, "Age Profile"},
        {CRepManagement::IDC_SERVICE, "Ave. Length of Service"},
        {CRepManagement::IDC_GRIEVANCES, "No. of Grievances"},
        {CRepManagement::IDC_DISCIPLINARY, "No. of Disciplinaries"},
        {CRepManagement::IDC_POST, "Post"},
    };
    for (const auto& [id, caption] : boxes)
        controls.emplace_back(id, ControlKind::Check, QString::fromLatin1(caption));
    return controls;
}

} // namespace

CRepManagement::CRepManagement(QWidget* parent)
    : CReportView({.formId = IDD,
                   .title = QStringLiteral("Management Report"),
                   .dates = EReportDates::Required,
                   .monthRange = true,
                   .exportCaption = QStringLiteral("E&xport")},
                  parent)
{
    AddForm({ChoiceControls(), DateControls(QStringLiteral("Start Dat&e:"), QStringLiteral("E&nd Date:")),
             ManagementDetailControls()});
    // Fifteen sections one under another made the window taller than the workspace of a
    // 1280x800 screen, its buttons cut off: they stand in three columns, in their order down
    // each column, under the two choices.
    QWidget* first = GetDlgItem(IDC_STARTERS);
    // Without the first box, or with a parent laid out by something other than a grid, the form
    // keeps the layout AddForm gave it.
    if (auto* grid = first ? qobject_cast<QGridLayout*>(first->parentWidget()->layout()) : nullptr) {
        constexpr int kColumns = 3;
        // Read once before the loop: boxes added below raise rowCount, and they must all count
        // from one fixed row under the controls already there.
        const int top = grid->rowCount();
        // Rounds up so that no box needs a fourth column: fifteen boxes give (15 + 3 - 1) / 3 = 5
        // rows, and a sixteenth would give 6.
        const int perColumn = (int(std::size(kManagementSectionBoxes)) + kColumns - 1) / kColumns;
        int at = 0;
        for (const CControlSpec& spec : ManagementDetailControls()) {
            QWidget* box = spec.kind == ControlKind::Check ? GetDlgItem(spec.id) : nullptr;
            if (!box)
                continue;
            grid->removeWidget(box);
            // Fills down before across: with 5 to a column the seventh box has at = 6 and lands on
            // row top + 1 of column 1, the second column.
            grid->addWidget(box, top + at % perColumn, at / perColumn);
            ++at;
        }
    }
}

bool CRepManagement::PostSectionAllowed()
{
    return Session().ProfileFlag(QStringLiteral("PostSummary")) == 0;
}

// Counts Monday to Friday with both ends included, so a Monday to the next Monday gives 6. Public
// holidays are not taken off. A start after the end never enters the loop and gives 0, as an
// invalid date does.
int CRepManagement::WorkingDays(const QDate& start, const QDate& end)
{
    int days = 0;
    if (!start.isValid() || !end.isValid())
        return 0;
    for (QDate d = start; d <= end; d = d.addDays(1))
        if (d.dayOfWeek() < Qt::Saturday)
            ++days;
    return days;
}

QString CRepManagement::ServiceYearsMonths(const QDate& averageEmployed, const QDate& end)
{
    int years = end.year() - averageEmployed.year();
    int months = 0;
    if (averageEmployed.month() > end.month()) {
        years = std::max(0, years - 1);
        months = 12 - averageEmployed.month() + end.month();
    } else {
        months = end.month() - averageEmployed.month();
    }
    return QStringLiteral("%1.%2").arg(years).arg(months);
}

// Opens the form on all details with the section boxes ticked but disabled, so that switching to
// "Show only" starts from a full selection. OnSelectAll leaves the post box without a tick when
// the profile denies it.
void CRepManagement::InitialiseForm()
{
    CheckDlgButton(IDC_SHOW_ALL, 1);
    CheckDlgButton(IDC_SHOW_ONLY, 0);
    OnShowAllDetails();
    OnSelectAll();
}

bool CRepManagement::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_SHOW_ALL:
            OnShowAllDetails();
            return true;
        case IDC_SHOW_ONLY:
            OnShowOnly();
            return true;
        case IDC_SELECT_ALL:
            OnSelectAll();
            return true;
        case IDC_CLEAR_ALL:
            OnClearAll();
            return true;
        default:
            break;
        }
    }
    return CReportView::OnCommand(id, code);
}

void CRepManagement::OnShowAllDetails()
{
    // The boxes keep their ticks: they count again when "Show only" is chosen.
    for (int id : kManagementSectionBoxes)
        EnableItem(id, false);
    EnableItem(IDC_SELECT_ALL, false);
    EnableItem(IDC_CLEAR_ALL, false);
}

void CRepManagement::OnShowOnly()
{
    for (int id : kManagementSectionBoxes)
        EnableItem(id, id != IDC_POST || PostSectionAllowed());
    EnableItem(IDC_SELECT_ALL, true);
    EnableItem(IDC_CLEAR_ALL, true);
}

void CRepManagement::OnSelectAll()
{
    for (int id : kManagementSectionBoxes)
        CheckDlgButton(id, id != IDC_POST || PostSectionAllowed() ? 1 : 0);
}

void CRepManagement::OnClearAll()
{
    for (int id : kManagementSectionBoxes)
        CheckDlgButton(id, 0);
}

void CRepManagement::AddSelection(CReportSql& sql) const
{
    sql.Choice(QStringLiteral("[Employee].[DeptCode]"), DeptChoice());
    sql.Choice(QStringLiteral("[Employee].[LocCode]"), LocChoice());
    sql.Access();
}

QString CRepManagement::WhyRefused() const
{
    // Its head count and staff composition are of the employees in post on the last day.
    return InPostHiddenMessage(m_spec.title);
}

// The head count and the composition sections build on this one condition, so their shares refer
// to the same set of employees.
CReportSql CRepManagement::InPost() const
{
    return ChartEmployees(m_run.end, DeptChoice(), LocChoice());
}

// Callers pass in room the height to keep on the page with the title, so that a title does not end
// a page alone. With a line height of 10, a later section without a heading that wants one line
// asks for SectionHeight + 10 + 20 + 10.
void CRepManagement::OpenSection(CReportTable& table, const QString& title, const QString& heading, int room)
{
    // The last section's heading is not repeated on a page this one starts.
    table.ChangeHeading(QString(), false);
    const int separator = m_run.first ? 0 : 2 * table.Normal();
    int needed = table.SectionHeight() + table.Normal() + separator + room;
    if (!heading.isEmpty())
        needed += table.HeadingHeight();
    const bool broke = table.BreakIfFull(needed);
    // The two separating lines are needed only between sections on the same page; after a break
    // the new page separates them.
    if (!broke && !m_run.first) {
        table.Blank();
        table.Blank();
    }
    m_run.first = false;
    table.Section(title);
    table.Blank();
    if (!heading.isEmpty())
        table.ChangeHeading(heading);
}

void CRepManagement::LabelLine(CReportTable& table, const QStringList& cells)
{
    table.BreakIfFull(table.Normal());
    table.Writer().WriteLine(QStringLiteral("#Z#") + ReportCell::Join(cells), table.Normal());
}

void CRepManagement::WriteReport(CReportTable& table)
{
    // A fresh Run drops the bounds, head count and first-section mark of an earlier print from the
    // same window.
    m_run = Run{};
    m_run.start = ReportStartBound(m_strStartDate);
    m_run.end = ReportEndBound(m_strEndDate);
    m_run.endDate = DbDate::DayOf(m_run.end);
    const QDate startDate = DbDate::DayOf(m_run.start);

    EchoChoices(table);
    EchoDates(table);
    const int days = WorkingDays(startDate, m_run.endDate);
    table.Echo(
        QStringLiteral("(%1%2").arg(days).arg(days == 1 ? QStringLiteral(" working day)") : QStringLiteral(" working days)")));
    table.Begin();

    const CReportSql inPost = InPost();
    // Must come before the sections, which divide by headCount to get their percentages.
    RunQuery(QStringLiteral("SELECT COUNT(*) AS [Count] FROM [Employee]") + inPost.Where(), inPost.Values(),
             [this](const CReportRow& q) { m_run.headCount = q.Int(0); });

    // A section made of the rows of an employee's table is left out when the profile hides the
    // tab that lists them, one counted by a column of the employee's when it hides that column; the post section when the profile
    // denies the post summary.
    using Writer = void (CRepManagement::*)(CReportTable&);
    struct Section {
        int box;
        Writer writer;
        const char* table;
        const char* column = nullptr; // the employee's column it counts by, left out with it
    };
    const Section all[] = {
        {IDC_STARTERS, &CRepManagement::WriteStartersAndLeavers, nullptr},
        // A movement is a job begun after the start date.
        {IDC_MOVEMENTS, &CRepManagement::WriteInternalMovements, "[e-jobs]", "[dateemploy]"},
        {IDC_TRAINING, &CRepManagement::WriteTrainingCourses, "[e-training]"},
        {IDC_EMPLOYMENT_TYPE, &CRepManagement::WriteEmploymentTypeSummary, nullptr, "[EmployType]"},
        {IDC_GENDER, &CRepManagement::WriteGenderMix, nullptr, "[Sex]"},
        {IDC_ETHNIC, &CRepManagement::WriteEthnicRepresentation, nullptr, "[Ethnic]"},
        {IDC_DISABLED, &CRepManagement::WriteDisabledRepresentation, nullptr, "[disabled]"},
        {IDC_TURNOVER, &CRepManagement::WriteStaffTurnover, nullptr},
        {IDC_ABSENCE, &CRepManagement::WriteAbsenteeismSummary, "[e-absence]"},
        {IDC_SALARY, &CRepManagement::WriteAverageSalary, "[e-payhist]"},
        {IDC_AGE, &CRepManagement::WriteAgeProfile, nullptr, "[dob]"},
        {IDC_SERVICE, &CRepManagement::WriteAverageLengthOfService, nullptr, "[dateemploy]"},
        {IDC_GRIEVANCES, &CRepManagement::WriteGrievances, "[e-griev]"},
        {IDC_DISCIPLINARY, &CRepManagement::WriteDisciplinaryIncidents, "[e-discipline]"},
        {IDC_POST, &CRepManagement::WritePostSummary, nullptr},
    };
    const bool showAll = IsChecked(IDC_SHOW_ALL);
    // A full print skips the box ticks, so the profile tests have to stand here as well: a hidden
    // table, column or post section is left out whatever the form says. A section left out leaves
    // no gap on the page, as its writer is what prints the title and the separating lines.
    const auto write = [&](const Section& section) {
        if (!showAll && !IsChecked(section.box))
            return;
        if (section.table && ProfileHidesRowsOf(QString::fromLatin1(section.table)))
            return;
        if (section.column && ProfileHidesEmployeeColumn(QString::fromLatin1(section.column)))
            return;
        if (section.box == IDC_POST && !PostSectionAllowed())
            return;
        (this->*section.writer)(table);
    };
    if (showAll) {
        for (const Section& section : all)
            write(section);
        return;
    }
    // Ticked boxes print in the boxes' order, where the ethnic representation comes first.
    for (int box : kManagementSectionBoxes)
        for (const Section& section : all)
            if (section.box == box)
                write(section);
}
