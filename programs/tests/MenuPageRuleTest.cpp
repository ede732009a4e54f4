#include "app/MainMenu.h"
#include "app/ProgramDeclarations.h"
#include "attendance/AttendanceRegistration.h"
#include "attendance/OpenEndedAbsenceThread.h"
#include "diary/DiaryRegistration.h"
#include "documents/DocumentsRegistration.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeRegistration.h"
#include "framework/CommandTable.h"
#include "framework/ViewFactory.h"
#include "holidays/HolidaysRegistration.h"
#include "lookups/LookupsRegistration.h"
#include "pay/PayChangeViews.h"
#include "pay/PayRegistration.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"
#include "recruitment/RecruitmentRegistration.h"
#include "reportengine/ReportView.h"
#include "reports/ReportsRegistration.h"
#include "schema/Schema.h"
#include "schema/SchemaDefinition.h"
#include "session/HiddenColumnRule.h"
#include "testsupport/RecordingAreaContext.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/reports/ReportsTest.h"
#include "training/TrainingRegistration.h"
#include "updates/UpdatesRegistration.h"

#include <QComboBox>
#include <QListWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What start-up gives the areas, with the command handlers kept: a command runs its area's
// handler when it has one (which may refuse it), else opens its window, as the main frame does.
class CommandRecordingContext : public RecordingAreaContext {
public:
    bool SetCommandHandler(int nID, std::function<void()> handler) override
    {
        handlers[nID] = std::move(handler);
        return true;
    }
    CDocument* OpenCommandWindow(int nID) override
    {
        const CCommandSpec* spec = FindCommandIn(commands, nID);
        if (!spec || !spec->pszView)
            return nullptr;
        const auto factory = views.find(QString::fromLatin1(spec->pszView));
        if (factory == views.end())
            return nullptr;
        title = QString::fromLatin1(spec->pszTitle);
        QWidget* view = factory->second(nullptr, nullptr);
        if (!view)
            return nullptr;
        opened.emplace_back(view);
        if (auto* form = dynamic_cast<CFormView*>(view); form && !IsViewStarted(view)) {
            form->OnInitialUpdate();
            MarkViewStarted(view);
        }
        return nullptr;
    }
    std::map<int, std::function<void()>> handlers;
    std::vector<CCommandSpec> commands;
    std::vector<std::unique_ptr<QWidget>> opened;
};

// One stored row of a table a tab of the employee window lists.
struct PlantedRow {
    QString table;
    EEmpPage page;
    QString marker; // in every text of the row but those a report needs as they are
};

// The menus whose commands print, export or change employee values.
const QStringList kMenus = {u"&Reports|"_s, u"&Updates|"_s, u"&View|"_s, u"&Charts|"_s, u"&Documents|"_s};

// Commands of those menus that write no report a test can read here, and why.
const std::map<int, const char*>& CommandsNotRun()
{
    static const std::map<int, const char*> commands = {
        {ID_VIEW_TOOLBAR, "shows or hides the tool bar"},
        {ID_VIEW_STATUS_BAR, "shows or hides the status bar"},
        {ID_SCREEN_DESIGNER_COMMAND, "lays out controls; the values it shows follow the employee window's own rule"},
        {ID_SHOW_GRID_COMMAND, "draws the designer's grid"},
        {ID_USER_DEFINED_REPORT, "the report designer's reports read through Kestro Answers' rights (QueryRights)"},
        {ID_REPORT_DESIGNER, "the report designer's reports read through Kestro Answers' rights (QueryRights)"},
        {ID_RUN_QUERY_TOOL, "starts Kestro Answers, whose rights follow the same declaration (QueryTest)"},
        {ID_CHART_PARAMETERS, "the active chart's options"},
        {ID_EMPLOYEE_ATTENDANCE_RECORD, "a command of the active attendance record, whose layers follow the page flags"},
        {ID_HOLIDAY_CARD, "opens the employee lookup; the card it opens restricts itself by the Holiday flag (HolidayCard)"},
        {ID_PERSONNEL_ACTION_DIARY, "the diary user's own actions, which no tab lists (EmpUnlistedTableReason)"},
        {ID_OPEN_ABSENCE_CONFLICTS, "opens only when the start-up's update found conflicts"},
        {ID_HOLIDAY_YEAR_PLANNER, "draws bars, not lines of text: PlannerTest draws none for a profile hiding the Holidays tab"},
        {32853, "draws cards, not lines of text: HolidayCardTest prints none for a profile hiding the Holidays tab"},
        {32872, "counts employees by their own columns, names no row of a tab; its choices are withheld with the Work page"},
        {32874, "counts employees by their own columns, names no row of a tab; its choices are withheld with the Work page"},
        {32875, "counts employees by their own columns, names no row of a tab; its choices are withheld with the Work page"},
        {32876, "counts employees by their own columns, names no row of a tab; its choices are withheld with the Work page"},
        {32879, "counts employees by their own columns, names no row of a tab; its choices are withheld with the Work page"},
        {32877, "counts employees by their own columns, names no row of a tab; its choices are withheld with the Work page"},
        {32878, "counts employees by their own columns, names no row of a tab; its choices are withheld with the Work page"},
        {32880, "counts employees by their own columns, names no row of a tab; its choices are withheld with the Work page"},
        {32896, "a holiday update its own Holiday setting disables for a profile that hides the holiday pages"},
        {32993, "a holiday update its own Holiday setting disables for a profile that hides the holiday pages"},
        {32984, "changes the posts' reporting lines; its own Work setting disables it"},
        {32986, "writes merge files, whose hidden columns are written empty (EmpMergeFile)"},
    };
    return commands;
}

} // namespace

// Every command of every menu that prints, exports or changes employee values, run by a user
// whose profile hides one tab of the employee window, shows no value of a row that tab lists.
// Each table that names an employee holds one row of Ash's, its texts marked, when a tab lists
// it, and is declared with its reason when none does; each command runs as the menu runs it
// (its area's handler first), then its report and export, or its trial run.
class MenuPageRuleTest : public SmallCompanyReportsTest {
protected:
    void SetUp() override
    {
        SmallCompanyReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CModalDriver::SetUnexpected([](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
        RegisterLookupsArea(m_context);
        RegisterPayArea(m_context);
        RegisterRecruitmentArea(m_context);
        RegisterHolidaysArea(m_context);
        RegisterDocumentsArea(m_context);
        RegisterTrainingArea(m_context);
        RegisterEmployeeArea(m_context);
        RegisterDiaryArea(m_context);
        RegisterAttendanceArea(m_context, CAbsenceUpdateLinks());
        RegisterReportsArea(m_context);
        RegisterUpdatesArea(m_context);
        QStringList faults;
        m_context.commands = ComposeCommands(MainMenuLayout(), AreaCommandRows(), faults);
        ASSERT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();

        SetEmployee(1, u"[dateemploy] = '2020-01-06'"_s, {});
        // The course Ash is booked on, begun in the range the forms are given.
        Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Status], "
             "[Type]) VALUES (1, 'C1', 'First aid', '2024-02-01', '2024-02-02', 'Scheduled', 'Standard')"_s);
        PlantMarkers();
    }
    void TearDown() override
    {
        m_context.opened.clear();
        SetHiddenColumnRule({});
        SmallCompanyReportsTest::TearDown();
    }

    static bool NamesAnEmployee(const SchemaColumnDefinition& column)
    {
        return column.name.compare(u"empid"_s, Qt::CaseInsensitive) == 0
            || column.name.compare(u"EmployeeID"_s, Qt::CaseInsensitive) == 0;
    }

    // A row of Ash's in each table a tab lists; tables in order of name, so a booking is
    // stored before its costs and actions.
    void PlantMarkers()
    {
        std::vector<const SchemaTableDefinition*> tables;
        for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables())
            if (EmpPageListing(table.name))
                tables.push_back(&table);
        std::sort(tables.begin(), tables.end(),
                  [](const auto* a, const auto* b) { return a->name.compare(b->name, Qt::CaseInsensitive) < 0; });
        // Values a report selects on, as a person stores them.
        const std::map<QString, QVariant> kept = {
            {u"employee_trainingneed.status"_s, u"Outstanding"_s},
            {u"delegateplace_delegateaction.closed"_s, false},
        };
        for (const SchemaTableDefinition* table : tables) {
            const QString marker = u"Qz%1q"_s.arg(m_rows.size() + 10);
            QStringList columns;
            QVariantList values;
            ColumnValues row;
            for (const SchemaColumnDefinition& column : table->columns) {
                const QString type = column.definition.section(u' ', 0, 0).section(u'(', 0, 0).toUpper();
                const QString name = column.name.toLower();
                QVariant value;
                if (const auto it = kept.find(table->name.toLower() + u'.' + name); it != kept.end())
                    value = it->second;
                else if (NamesAnEmployee(column))
                    value = qlonglong(1);
                else if (name == u"diariedcourseid"_s)
                    value = qlonglong(1);
                else if (type == u"TEXT"_s || type == u"MEMO"_s)
                    value = marker;
                else if (type == u"DATE"_s)
                    value = name.contains(u"to"_s) || name.contains(u"end"_s) || name.contains(u"return"_s) ? QVariant()
                                                                                                         : QVariant(u"2024-02-01"_s);
                else if (type == u"BOOL"_s)
                    value = true;
                else if (type == u"DOUBLE"_s || type == u"INT"_s || type == u"LONG"_s || type == u"CURRENCY"_s)
                    value = 2;
                if (!value.isValid())
                    continue;
                columns << u'[' + column.name + u']';
                values << value;
                row[column.name.toLower()] = value;
            }
            // A row whose owner the rows before it did not store (a holiday's year) gets it.
            StoreOwnersOf(Db(), table->name, row);
            Exec(u"INSERT INTO ["_s + table->name + u"] ("_s + columns.join(u", "_s) + u") VALUES ("_s
                     + QStringList(values.size(), u"?"_s).join(u", "_s) + u')',
                 values);
            m_rows.push_back({table->name, *EmpPageListing(table->name), marker});
        }
    }

    // The commands of the menus, in menu order.
    std::vector<const CCommandSpec*> MenuCommands() const
    {
        std::vector<const CCommandSpec*> out;
        for (const CCommandSpec& spec : m_context.commands)
            if (spec.nID != 0 && spec.pszMenu
                && std::any_of(kMenus.begin(), kMenus.end(),
                               [&](const QString& menu) { return QLatin1StringView(spec.pszMenu).startsWith(menu); }))
                out.push_back(&spec);
        return out;
    }

    // What running a command showed: its report and export or its trial run, its messages, and
    // the choices its forms offered.
    struct Run {
        bool ran = false; // a report or trial run was asked for
        QString output;
        QStringList choices;
    };
    Run RunCommand(const CCommandSpec& spec)
    {
        Run run;
        ScriptedMessages messages;
        m_context.opened.clear();
        if (const auto handler = m_context.handlers.find(spec.nID); handler != m_context.handlers.end())
            handler->second();
        // A handler that neither refused nor opened a window here opens it through the shell's
        // registry (the course reports): its window kind is opened as the registry would.
        if (m_context.opened.empty() && messages.Texts().isEmpty())
            m_context.OpenCommandWindow(spec.nID);
        for (const auto& widget : m_context.opened) {
            for (const QComboBox* combo : widget->findChildren<QComboBox*>())
                for (int i = 0; i < combo->count(); ++i)
                    run.choices << combo->itemText(i);
            for (const QListWidget* list : widget->findChildren<QListWidget*>())
                for (int i = 0; i < list->count(); ++i)
                    run.choices << list->item(i)->text();
            if (auto* view = dynamic_cast<CReportView*>(widget.get())) {
                run.ran = true;
                view->SetDlgItemText(CReportView::IDC_START, u"01/01/2024"_s);
                view->SetDlgItemText(CReportView::IDC_END, u"31/12/2024"_s);
                if (Preview(*view))
                    run.output += view->GetReportText() + u'\n' + Exported(*view).join(u'\n');
            } else if (auto* change = dynamic_cast<CPayChangeBase*>(widget.get())) {
                run.ran = true;
                change->Click(CPayChangeBase::IDC_PERCENTAGE_RADIO);
                change->SetDlgItemText(CPayChangeBase::IDC_PERCENTAGE, u"5"_s);
                change->Click(CPayChangeBase::IDC_REPORT_ONLY);
                if (change->HasReport())
                    run.output += change->GetReportText();
            }
        }
        run.output += messages.Texts().join(u'\n');
        m_context.opened.clear();
        return run;
    }

    CommandRecordingContext m_context;
    std::vector<PlantedRow> m_rows;
};

// Every table that names an employee is listed by a tab or says why no tab lists it, and every
// command of the menus is run here or says why not.
TEST_P(MenuPageRuleTest, EveryTableAndCommandIsDeclared)
{
    int naming = 0;
    for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
        if (std::none_of(table.columns.begin(), table.columns.end(), NamesAnEmployee))
            continue;
        ++naming;
        EXPECT_TRUE(EmpPageListing(table.name) || EmpUnlistedTableReason(table.name))
            << table.name.toStdString() << " names an employee and is declared neither listed by a tab nor why not";
        EXPECT_FALSE(EmpPageListing(table.name) && EmpUnlistedTableReason(table.name)) << table.name.toStdString();
    }
    EXPECT_GT(naming, int(m_rows.size()));
    for (const CCommandSpec* spec : MenuCommands()) {
        const bool declared = CommandsNotRun().contains(spec->nID);
        const Run run = RunCommand(*spec);
        EXPECT_NE(run.ran, declared) << spec->pszMenu << (declared ? " is said not to run but runs" : " runs nothing a test reads");
    }
}

// The rows each tab lists are printed by some command to whoever may see the tab, and by none
// to a profile that hides the tab, nor to one that hides every page ("Total").
TEST_P(MenuPageRuleTest, NoCommandShowsARowOfAHiddenTab)
{
    // The commands that print each table's marker when nothing is hidden: only they can show it.
    std::map<QString, std::vector<const CCommandSpec*>> printers;
    for (const CCommandSpec* spec : MenuCommands()) {
        const Run run = RunCommand(*spec);
        for (const PlantedRow& row : m_rows)
            if (run.output.contains(row.marker))
                printers[row.table].push_back(spec);
    }
    // Tables no command prints, and why.
    const std::map<QString, const char*> printedByNone = {
        {u"Employee_TNAProfile"_s, "a training profile is shown on its tab alone"},
    };
    for (const PlantedRow& row : m_rows)
        EXPECT_NE(printers.contains(row.table), printedByNone.contains(row.table))
            << row.table.toStdString() << (printedByNone.contains(row.table) ? " is said to be in no report but is" : " is in no report");

    RegisterHiddenColumnRule();
    std::set<QString> settings = {u"Total"_s};
    for (const PlantedRow& row : m_rows)
        settings.insert(QString::fromLatin1(EmpPageSpecOf(row.page).profileColumn));
    int user = 0;
    for (const QString& setting : settings) {
        const QString initials = u"U%1"_s.arg(++user);
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) { set.SetFlag(setting, 1); });
        SignOn(initials);
        const auto flag = [&](const QString& column) { return column == setting ? 1 : 0; };
        std::set<const CCommandSpec*> run;
        for (const PlantedRow& row : m_rows)
            if (ProfileHidesEmpPage(row.page, flag))
                for (const CCommandSpec* spec : printers[row.table])
                    run.insert(spec);
        for (const CCommandSpec* spec : run) {
            if (ProfileDisables(*spec, flag))
                continue; // the menu item is disabled for this profile
            const Run result = RunCommand(*spec);
            for (const PlantedRow& row : m_rows)
                if (ProfileHidesEmpPage(row.page, flag)) {
                    EXPECT_FALSE(result.output.contains(row.marker))
                        << spec->pszMenu << " shows " << row.table.toStdString() << " with " << setting.toStdString() << " hidden";
                }
        }
        SignOn(u"ADMIN"_s);
    }
}

// The employee's own columns a page shows, each text that can hold a marker: no command of the
// menus prints one to a profile that hides its page, whatever area declares the command.
TEST_P(MenuPageRuleTest, NoCommandShowsAColumnOfAHiddenPage)
{
    std::map<QString, QString> markers; // column (lower case) -> its marker
    std::map<QString, QString> tableOf; // column (lower case) -> [Employee] or [Employee2]
    for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
        if (table.name.compare(u"Employee"_s, Qt::CaseInsensitive) != 0 && table.name.compare(u"Employee2"_s, Qt::CaseInsensitive) != 0)
            continue;
        for (const SchemaColumnDefinition& column : table.columns) {
            const QString type = column.definition.section(u' ', 0, 0).section(u'(', 0, 0).toUpper();
            if (type == u"MEMO"_s || (type == u"TEXT"_s && (column.TextLength() == 0 || column.TextLength() >= 5)))
                tableOf[column.name.toLower()] = table.name;
        }
    }
    const auto hiddenBy = [](const QString& setting) {
        return HiddenEmployeeColumns([&](const QString& c) { return c == setting ? 1 : 0; });
    };
    std::set<QString> settings = {u"Total"_s};
    for (const EmpPageSpec& spec : EmpPageTable())
        if (const char* column = EmpPageColumnsSetting(spec.page))
            settings.insert(QString::fromLatin1(column));
    for (const QString& setting : settings)
        for (const QString& column : hiddenBy(setting))
            if (tableOf.contains(column) && !markers.contains(column))
                markers[column] = u"Kc%1k"_s.arg(markers.size() + 10);
    QStringList columns2;
    QVariantList values2;
    for (const auto& [column, marker] : markers) {
        if (tableOf[column].compare(u"Employee2"_s, Qt::CaseInsensitive) != 0) {
            SetEmployee(1, u'[' + column + u"] = ?"_s, {marker});
        } else {
            columns2 << u'[' + column + u"] = ?"_s;
            values2 << marker;
        }
    }
    Exec(u"INSERT INTO [Employee2] ([empid]) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM [Employee2] WHERE [empid] = 1)"_s);
    if (!columns2.isEmpty())
        Exec(u"UPDATE [Employee2] SET "_s + columns2.join(u", "_s) + u" WHERE [empid] = 1"_s, values2);

    std::map<QString, std::vector<const CCommandSpec*>> printers; // column -> the commands that print it
    for (const CCommandSpec* spec : MenuCommands()) {
        const Run run = RunCommand(*spec);
        for (const auto& [column, marker] : markers)
            if (run.output.contains(marker))
                printers[column].push_back(spec);
    }
    EXPECT_TRUE(printers.contains(u"homeadd1"_s) && printers.contains(u"deptcode"_s)) << "the markers are printed when shown";

    int user = 0;
    for (const QString& setting : settings) {
        const QSet<QString> hidden = hiddenBy(setting);
        const QString initials = u"H%1"_s.arg(++user);
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) { set.SetFlag(setting, 1); });
        SignOn(initials);
        const auto flag = [&](const QString& c) { return c == setting ? 1 : 0; };
        std::set<const CCommandSpec*> run;
        for (const QString& column : hidden)
            for (const CCommandSpec* spec : printers[column])
                run.insert(spec);
        for (const CCommandSpec* spec : run) {
            if (ProfileDisables(*spec, flag))
                continue;
            const Run result = RunCommand(*spec);
            for (const QString& column : hidden)
                if (markers.contains(column)) {
                    EXPECT_FALSE(result.output.contains(markers[column]))
                        << spec->pszMenu << " shows [" << column.toStdString() << "] with " << setting.toStdString() << " hidden";
                }
        }
        SignOn(u"ADMIN"_s);
    }
}

// A profile that hides the Work page (the department and location) is offered no department or
// location on any form of the menus: a report run for each in turn would tell who is in which.
TEST_P(MenuPageRuleTest, NoFormOffersTheDepartmentOfAHiddenWorkPage)
{
    // Forms whose department is another record's, not an employee's, and why.
    const std::map<int, const char*> otherDepartments = {
        {32966, "a vacancy's department"}, {32948, "a vacancy's department"}, {32968, "a vacancy's department"},
        {32947, "a vacancy's department"}, {32949, "a vacancy's department"}, {32967, "a vacancy's department"},
        {32971, "a vacancy's department"}, {32973, "a vacancy's department"}, {32972, "a vacancy's department"},
        {32975, "a vacancy's department"}, {32979, "a vacancy's department"}, {32981, "a vacancy's department"},
    };
    RegisterHiddenColumnRule();
    std::set<int> offered;
    for (const CCommandSpec* spec : MenuCommands())
        if (RunCommand(*spec).choices.contains(u"D1"_s))
            offered.insert(spec->nID);
    EXPECT_GT(offered.size(), 10u) << "the forms offer the departments";

    AddRestrictedUser(u"NOWORK"_s, 0, {{kAllCode, kAllCode}}, [](CProfileSet& set) { set.SetFlag("Work", 1); });
    SignOn(u"NOWORK"_s);
    for (const CCommandSpec* spec : MenuCommands()) {
        if (!offered.contains(spec->nID) || otherDepartments.contains(spec->nID))
            continue;
        const Run run = RunCommand(*spec);
        EXPECT_FALSE(run.choices.contains(u"D1"_s) || run.choices.contains(u"L1"_s)) << spec->pszMenu << " offers a department or location";
    }
}

KESTRO_ALL_BACKENDS(MenuPageRuleTest);
