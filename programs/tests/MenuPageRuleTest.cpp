#include "app/MainMenu.h"
#include "app/ProgramDeclarations.h"
#include "attendance/AttendanceRegistration.h"
#include "attendance/OpenEndedAbsenceThread.h"
#include "diary/DiaryRegistration.h"
#include "documents/DocumentsRegistration.h"
#include "employee/EmpSelect.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeRegistration.h"
#include "employee/SearchEmployee.h"
#include "framework/CommandTable.h"
#include "framework/ViewFactory.h"
#include "holidays/HolidaysRegistration.h"
#include "lookups/LookupsRegistration.h"
#include "pay/PayChangeViews.h"
#include "pay/PayRegistration.h"
#include "platform/chart/GraphLib.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"
#include "programs/tests/PlantedRows.h"
#include "recruitment/RecruitmentRegistration.h"
#include "reportengine/ReportView.h"
#include "reports/ChartDialogs.h"
#include "reports/ChartView.h"
#include "reports/Charts.h"
#include "reports/ReportsRegistration.h"
#include "schema/Schema.h"
#include "schema/SchemaDefinition.h"
#include "session/HiddenColumnRule.h"
#include "testsupport/RecordingAreaContext.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/reports/ReportsTest.h"
#include "training/TrainingRegistration.h"
#include "updates/UpdatesRegistration.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <limits>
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
        lookupTable = QString::fromLatin1(spec->pszTable);
        viewParam = QString::fromLatin1(spec->pszParam);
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
    // The parameter block of the window being opened: its command's table and mode.
    QString GetLookupTable() const override { return lookupTable; }
    QString GetViewParam() const override { return viewParam; }
    void SetViewParam(const QString& param) override { viewParam = param; }
    QString lookupTable;
    QString viewParam;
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

// The first line where two outputs differ, both ways.
QString FirstDifference(const QString& a, const QString& b)
{
    const QStringList x = a.split(u'\n');
    const QStringList y = b.split(u'\n');
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i)
        if (x.value(i) != y.value(i))
            return u"line %1: \""_s.arg(i + 1) + x.value(i) + u"\" / \""_s + y.value(i) + u'"';
    return QString();
}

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
        {32896, "a holiday update its own Holiday setting disables for a profile that hides the holiday pages"},
        {32993, "a holiday update its own Holiday setting disables for a profile that hides the holiday pages"},
        {32984, "changes the posts' reporting lines; its own Work setting disables it"},
        {32986, "writes merge files, whose hidden columns are written empty (EmpMergeFile)"},
    };
    return commands;
}

// Commands of the other menus that open no window here, and why: the walk of every window
// reaches none of theirs.
const std::map<int, const char*>& CommandsNotWalked()
{
    static const std::map<int, const char*> commands = {
        {ID_NEW_EMPLOYEE,
         "opens the employee window for a new employee, who has no stored values; its pages follow its own rule"},
        {ID_DIARY_TRAINING_COURSE, "opens the course window for a new course, which lists no delegate yet"},
        {32931, "opens the vacancy window for a new vacancy, which names no employee"},
        {32935, "opens the applicant window for a new applicant, who is not an employee"},
        {ID_DELETE_EMPLOYEE, "a command of the active employee window"},
        {32976, "a command of the active vacancy window"},
        {32977, "a command of the active applicant window"},
        {ID_SAVE, "a command of the active window"},
        {ID_CANCEL, "a command of the active window"},
        {ID_FILE_PRINT, "prints the active window's report"},
        {ID_FILE_PRINT_PREVIEW, "previews the active window's report"},
        {ID_FILE_PRINT_SETUP, "the printer's settings"},
        {ID_CHANGE_PASSWORD, "the signed-on user's own password"},
        {ID_APP_EXIT, "ends the program"},
        {ID_USER_MAINTENANCE, "the users who may sign on, no employee's values"},
        {ID_ACCESS_PROFILE_MAINTENANCE, "the access profiles, no employee's values"},
        {ID_WINDOW_CASCADE, "arranges the open windows"},
        {ID_WINDOW_TILE_HORZ, "arranges the open windows"},
        {ID_WINDOW_ARRANGE, "arranges the open windows"},
        {ID_HELP_FINDER, "the help"},
        {ID_HELP_FAQ, "the help"},
        {ID_HELPDESK, "the help"},
        {ID_CHECK_FOR_UPDATES, "the program's own version"},
        {ID_APP_ABOUT, "the program's own version"},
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
        // A chart's options are confirmed as they open; any other dialog is cancelled.
        CModalDriver::SetUnexpected([](CDialog& dialog) {
            if (s_walked)
                WalkWindow(dialog, *s_walked);
            if (dynamic_cast<CChartOptionsDlg*>(&dialog))
                dialog.Click(IDOK);
            else
                dialog.EndDialog(IDCANCEL);
        });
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

        // A chart is taken on the reports' day.
        CChartOptionsDlg::SetToday(CReportView::Today());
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
        CChartOptionsDlg::SetToday(QDate());
        SmallCompanyReportsTest::TearDown();
    }

    // The tables a tab of the employee window lists, in the order the schema makes them (a
    // row's owners first).
    static std::vector<const SchemaTableDefinition*> ListedTables()
    {
        std::vector<const SchemaTableDefinition*> tables;
        for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables())
            if (EmpPageListing(table.name))
                tables.push_back(&table);
        return tables;
    }

    // A row of Ash's in each table a tab lists; tables in order of name, so a booking is
    // stored before its costs and actions.
    void PlantMarkers()
    {
        std::vector<const SchemaTableDefinition*> tables = ListedTables();
        std::sort(tables.begin(), tables.end(),
                  [](const auto* a, const auto* b) { return a->name.compare(b->name, Qt::CaseInsensitive) < 0; });
        for (const SchemaTableDefinition* table : tables) {
            const QString marker = u"Qz%1q"_s.arg(m_rows.size() + 10);
            const ColumnValues row = PlantedHistoryRow(*table, 1, 1, marker, u"2024-02-01"_s, 2);
            // A row whose owner the rows before it did not store (a holiday's year) gets it.
            StoreOwnersOf(Db(), table->name, row);
            InsertRow(Db(), table->name, row);
            m_rows.push_back({table->name, *EmpPageListing(table->name), marker});
        }
    }

    // The commands of the menus, in menu order.
    std::vector<const CCommandSpec*> MenuCommands() const
    {
        std::vector<const CCommandSpec*> out;
        for (const CCommandSpec& spec : m_context.commands)
            if (spec.nID != 0 && spec.pszMenu && std::any_of(kMenus.begin(), kMenus.end(), [&](const QString& menu) {
                    return QLatin1StringView(spec.pszMenu).startsWith(menu);
                }))
                out.push_back(&spec);
        return out;
    }

    // The commands of every menu, in menu order.
    std::vector<const CCommandSpec*> EveryMenuCommand() const
    {
        std::vector<const CCommandSpec*> out;
        for (const CCommandSpec& spec : m_context.commands)
            if (spec.nID != 0 && spec.pszMenu)
                out.push_back(&spec);
        return out;
    }

    // Runs a command as the main frame does: its area's handler, when it has one (which may
    // refuse it or open a window), else its window kind. The windows it opened are in
    // m_context.opened.
    void OpenCommand(const CCommandSpec& spec, const ScriptedMessages& messages)
    {
        m_context.opened.clear();
        if (const auto handler = m_context.handlers.find(spec.nID); handler != m_context.handlers.end())
            handler->second();
        // A handler that neither refused nor opened a window here opens it through the shell's
        // registry (the course reports): its window kind is opened as the registry would.
        if (m_context.opened.empty() && messages.Texts().isEmpty())
            m_context.OpenCommandWindow(spec.nID);
    }

    // What running a command showed: its report and export or its trial run, its messages, and
    // the choices its forms offered.
    struct Run {
        bool ran = false; // a report or trial run was asked for
        QString output;
        QStringList choices;
    };
    // `tickEveryCheck`: a report's form with every check box it offers ticked (a sort, a
    // grouping, leavers included), as well as run as it opens.
    Run RunCommand(const CCommandSpec& spec, bool tickEveryCheck = false)
    {
        Run run;
        ScriptedMessages messages;
        OpenCommand(spec, messages);
        for (const auto& widget : m_context.opened) {
            // Every page of every sheet the window holds, as a person would turn to it: a
            // page fills its choices when it is first shown (a wizard's employee search).
            for (CPropertySheet* sheet : widget->findChildren<CPropertySheet*>())
                for (int page = sheet->GetPageCount() - 1; page >= 0; --page)
                    sheet->SetActivePage(page);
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
                if (tickEveryCheck) {
                    bool ticked = false;
                    for (QCheckBox* box : view->findChildren<QCheckBox*>())
                        if (box->isEnabled() && !box->isChecked()) {
                            box->setChecked(true);
                            ticked = true;
                        }
                    if (ticked && Preview(*view))
                        run.output += u'\n' + view->GetReportText() + u'\n' + Exported(*view).join(u'\n');
                }
            } else if (auto* chart = dynamic_cast<CChartView*>(widget.get())) {
                run.ran = true;
                run.output += ChartText(*chart);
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

    // The settings of a profile that hide a page of the employee's own columns, and "Total".
    static std::set<QString> ColumnSettings()
    {
        std::set<QString> settings = {u"Total"_s};
        for (const EmpPageSpec& spec : EmpPageTable())
            if (const char* column = EmpPageColumnsSetting(spec.page))
                settings.insert(QString::fromLatin1(column));
        return settings;
    }
    // The employee's own columns (lower case) a profile that sets `setting` alone hides.
    static QSet<QString> HiddenBy(const QString& setting)
    {
        return HiddenEmployeeColumns([&](const QString& c) { return c == setting ? 1 : 0; });
    }
    // Ash's own texts a page hides, each column of [Employee] and [Employee2] that can hold a
    // marker given one; column (lower case) -> its marker.
    std::map<QString, QString> PlantColumnMarkers()
    {
        std::map<QString, QString> markers;
        std::map<QString, QString> tableOf; // column (lower case) -> [Employee] or [Employee2]
        for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
            if (table.name.compare(u"Employee"_s, Qt::CaseInsensitive) != 0
                && table.name.compare(u"Employee2"_s, Qt::CaseInsensitive) != 0)
                continue;
            for (const SchemaColumnDefinition& column : table.columns) {
                const QString type = column.definition.section(u' ', 0, 0).section(u'(', 0, 0).toUpper();
                if (type == u"MEMO"_s || (type == u"TEXT"_s && (column.TextLength() == 0 || column.TextLength() >= 5)))
                    tableOf[column.name.toLower()] = table.name;
            }
        }
        for (const QString& setting : ColumnSettings())
            for (const QString& column : HiddenBy(setting))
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
        return markers;
    }

    // One text loaded into a control of a window a command opened.
    struct ShownText {
        QString window;  // its kind and title
        QString control; // its kind, its id and the page it stands on
        QString text;
    };
    // Runs a command as the main frame does and walks every window it opens as a person would:
    // each tab of each sheet, a wizard's pages one after another with Next, and an employee
    // search run for everyone (on a wizard's search page, everyone found added to its list). A
    // dialog the command asks is walked the same before it is cancelled (a chart's options
    // confirmed). Every text loaded into a control on the way, and every message shown.
    std::vector<ShownText> WalkCommand(const CCommandSpec& spec)
    {
        std::vector<ShownText> shown;
        {
            ScriptedMessages messages;
            s_walked = &shown;
            OpenCommand(spec, messages);
            for (const auto& widget : m_context.opened)
                WalkWindow(*widget, shown);
            s_walked = nullptr;
            for (const QString& text : messages.Texts())
                shown.push_back({u"a message"_s, QString(), text});
        }
        m_context.opened.clear();
        return shown;
    }
    static void WalkWindow(QWidget& window, std::vector<ShownText>& shown)
    {
        std::set<CSearchEmployee*> searched;
        const auto collect = [&] {
            // The pages declare no QObject class of their own: each is told by its C++ type.
            for (CPropertyPage* page : window.findChildren<CPropertyPage*>()) {
                // The employee tree, filled as the person waits for it.
                if (auto* tree = dynamic_cast<CEmpSelect*>(page)) {
                    EXPECT_TRUE(tree->WaitForFill(std::numeric_limits<int>::max()));
                }
                auto* search = dynamic_cast<CSearchEmployee*>(page);
                if (search && search->IsCreated() && searched.insert(search).second) {
                    search->Click(CSearchEmployee::IDC_SEARCH);
                    if (const QWidget* add = search->GetDlgItem(CSearchEmployee::IDC_ADD_ALL); add && add->isEnabled())
                        search->Click(CSearchEmployee::IDC_ADD_ALL);
                }
            }
            CollectTexts(window, QString::fromLatin1(window.metaObject()->className()) + u" \""_s + window.windowTitle() + u'"',
                         shown);
        };
        QList<CPropertySheet*> sheets = window.findChildren<CPropertySheet*>();
        if (auto* self = qobject_cast<CPropertySheet*>(&window))
            sheets.prepend(self);
        const auto stepped = [](const CPropertySheet* sheet) {
            return sheet->IsWizard() || (sheet->GetWizardButtons() & PSWIZB_NEXT);
        };
        // Each tab first (a search's criteria fill their choices when first shown), then each
        // wizard's pages in turn.
        for (CPropertySheet* sheet : sheets)
            if (!stepped(sheet))
                for (int page = sheet->GetPageCount() - 1; page >= 0; --page)
                    sheet->SetActivePage(page);
        collect();
        for (CPropertySheet* sheet : sheets)
            while (stepped(sheet) && (sheet->GetWizardButtons() & PSWIZB_NEXT)) {
                const int before = sheet->GetActiveIndex();
                sheet->WizardNext();
                if (sheet->GetActiveIndex() == before)
                    break; // the page keeps the user on it
                collect();
            }
    }
    // Every text `window`'s controls hold: the items of each combo box, list, tree and table,
    // their column headings, each edit, label and button.
    static void CollectTexts(const QWidget& window, const QString& name, std::vector<ShownText>& shown)
    {
        std::set<const QAbstractItemModel*> models;
        const auto add = [&](const QWidget& control, const QString& text) {
            if (text.isEmpty())
                return;
            QString where = QString::fromLatin1(control.metaObject()->className()) + u' ' + control.objectName();
            for (const QWidget* up = control.parentWidget(); up && up != &window; up = up->parentWidget())
                if (const auto* page = qobject_cast<const CPropertyPage*>(up)) {
                    where += u" on the page \""_s + page->GetTitle() + u'"';
                    break;
                }
            shown.push_back({name, where, text});
        };
        const auto items = [&](const QWidget& control, QAbstractItemModel* model) {
            if (!model || !models.insert(model).second)
                return;
            for (int column = 0; column < model->columnCount(); ++column)
                add(control, model->headerData(column, Qt::Horizontal).toString());
            const std::function<void(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
                if (model->canFetchMore(parent))
                    model->fetchMore(parent); // as a person opens the branch
                for (int row = 0; row < model->rowCount(parent); ++row)
                    for (int column = 0; column < model->columnCount(parent); ++column) {
                        const QModelIndex index = model->index(row, column, parent);
                        add(control, index.data().toString());
                        if (column == 0 && model->hasChildren(index))
                            rows(index);
                    }
            };
            rows(QModelIndex());
        };
        for (const QWidget* control : window.findChildren<QWidget*>()) {
            if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
                items(*control, combo->model());
                add(*control, combo->currentText());
            } else if (const auto* view = qobject_cast<const QAbstractItemView*>(control)) {
                items(*control, view->model());
            } else if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
                add(*control, edit->text());
            } else if (const auto* text = qobject_cast<const QTextEdit*>(control)) {
                add(*control, text->toPlainText());
            } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control)) {
                add(*control, plain->toPlainText());
            } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
                add(*control, label->text());
            } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
                add(*control, button->text());
            } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
                add(*control, group->title());
            }
        }
    }

    // What a chart shows: its titles, legends, labels and values.
    static QString ChartText(CChartView& chart)
    {
        const HGRAPH graph = chart.m_Graph.GetHandle();
        QStringList parts{GraphGetText(graph, EGraphProp::GraphTitle), GraphGetText(graph, EGraphProp::BottomTitle)};
        const int sets = int(GraphGetLong(graph, EGraphProp::NumSets));
        const int points = int(GraphGetLong(graph, EGraphProp::NumPoints));
        for (int i = 0; i < points; ++i)
            parts << GraphGetText(graph, EGraphProp::LabelText, i);
        for (int i = 0; i < std::max(points, sets); ++i)
            parts << GraphGetText(graph, EGraphProp::LegendText, i);
        for (int set = 0; set < sets; ++set)
            for (int point = 0; point < points; ++point)
                parts << QString::number(GraphGetDouble(graph, EGraphProp::GraphData, set, point));
        return parts.join(u'\n');
    }

    CommandRecordingContext m_context;
    std::vector<PlantedRow> m_rows;
    // Where a dialog asked while a command is walked is walked to (the handler of unexpected
    // dialogs outlives the test).
    static inline std::vector<ShownText>* s_walked = nullptr;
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
        EXPECT_NE(run.ran, declared) << spec->pszMenu
                                     << (declared ? " is said not to run but runs" : " runs nothing a test reads");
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
            << row.table.toStdString()
            << (printedByNone.contains(row.table) ? " is said to be in no report but is" : " is in no report");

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
                    EXPECT_FALSE(result.output.contains(row.marker)) << spec->pszMenu << " shows " << row.table.toStdString()
                                                                     << " with " << setting.toStdString() << " hidden";
                }
        }
        SignOn(u"ADMIN"_s);
    }
}

// The employee's own columns a page shows, each text that can hold a marker: no command of the
// menus prints one to a profile that hides its page, whatever area declares the command.
TEST_P(MenuPageRuleTest, NoCommandShowsAColumnOfAHiddenPage)
{
    const std::map<QString, QString> markers = PlantColumnMarkers();
    const std::set<QString> settings = ColumnSettings();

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
        const QSet<QString> hidden = HiddenBy(setting);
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
                    EXPECT_FALSE(result.output.contains(markers.at(column)))
                        << spec->pszMenu << " shows [" << column.toStdString() << "] with " << setting.toStdString() << " hidden";
                }
        }
        SignOn(u"ADMIN"_s);
    }
}

// A profile that hides the Work page (the department, location and employment type) or the Job
// History page (the post) is offered none of them on any form of the menus, nor on any page of
// the windows those open (a wizard's employee search): a report or search run for each in turn
// would tell who is in which.
TEST_P(MenuPageRuleTest, NoFormOffersTheDepartmentOfAHiddenWorkPage)
{
    // Forms whose department or post is another record's, not an employee's, and why.
    const std::map<int, const char*> otherRecords = {
        {32966, "a vacancy's department"},
        {32948, "a vacancy's department"},
        {32968, "a vacancy's department"},
        {32947, "a vacancy's department"},
        {32949, "a vacancy's department"},
        {32967, "a vacancy's department"},
        {32971, "a vacancy's department"},
        {32973, "a vacancy's department"},
        {32972, "a vacancy's department"},
        {32975, "a vacancy's department"},
        {32979, "a vacancy's department"},
        {32981, "a vacancy's department"},
        {32911, "the post the chart of posts starts at; it names no holder to a profile hiding the jobs"},
    };
    Exec(u"INSERT INTO [v-employtype] ([keyfield]) VALUES ('ET1')"_s);
    Exec(u"INSERT INTO [v-position] ([keyfield]) VALUES ('PO1')"_s);
    const struct {
        const char* setting;
        QStringList codes;
    } cases[] = {{"Work", {u"D1"_s, u"L1"_s, u"ET1"_s}}, {"Job", {u"PO1"_s}}};
    RegisterHiddenColumnRule();
    std::map<QString, std::set<int>> offered; // code -> the commands that offer it
    for (const CCommandSpec* spec : MenuCommands()) {
        const QStringList choices = RunCommand(*spec).choices;
        for (const auto& c : cases)
            for (const QString& code : c.codes)
                if (choices.contains(code))
                    offered[code].insert(spec->nID);
    }
    EXPECT_GT(offered[u"D1"_s].size(), 10u) << "the forms offer the departments";
    EXPECT_FALSE(offered[u"ET1"_s].empty()) << "the employee search offers the employment types";
    EXPECT_FALSE(offered[u"PO1"_s].empty()) << "the forms offer the posts";

    for (const auto& c : cases) {
        const QString initials = u"NO"_s + QString::fromLatin1(c.setting).toUpper();
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) { set.SetFlag(c.setting, 1); });
        SignOn(initials);
        std::set<int> run;
        for (const QString& code : c.codes)
            for (const int id : offered[code])
                if (!otherRecords.contains(id))
                    run.insert(id);
        for (const CCommandSpec* spec : MenuCommands()) {
            if (!run.contains(spec->nID))
                continue;
            const QStringList choices = RunCommand(*spec).choices;
            for (const QString& code : c.codes)
                EXPECT_FALSE(choices.contains(code))
                    << spec->pszMenu << " offers " << code.toStdString() << " with " << c.setting << " hidden";
        }
        SignOn(u"ADMIN"_s);
    }
}

// The charts, and the reports of the same counts, count employees by a column of the Main page,
// among those in post on a date, whom the start dates of the Work page choose; the staff
// turnover and the management report count those in post too. A profile that hides either page
// is refused each chart in the program's words, before its options are asked for, and no chart
// opens, and each such report when it is asked for; no other report of the menu is refused, and
// a profile that hides another page gets them all.
TEST_P(MenuPageRuleTest, NoChartOrReportCountsAColumnOfAHiddenPage)
{
    RegisterHiddenColumnRule();
    std::vector<const CCommandSpec*> charts;
    std::vector<const CCommandSpec*> reports;
    for (const CCommandSpec* spec : MenuCommands()) {
        if (QLatin1StringView(spec->pszMenu).startsWith(u"&Charts|"_s) && spec->nID != ID_CHART_PARAMETERS)
            charts.push_back(spec);
        if (QLatin1StringView(spec->pszMenu).startsWith(u"&Reports|"_s))
            reports.push_back(spec);
    }
    ASSERT_EQ(charts.size(), 8u);
    // The reports that count those in post, and whether each counts them by a Main page value.
    const std::map<int, bool> countsInPost = {{32870, true}, {32860, true},  {32861, true},
                                              {32862, true}, {32863, false}, {32838, false}};
    const struct {
        const char* setting;
        bool mainHidden; // hides the Main page's personal details
        bool workHidden; // hides the start dates
    } profiles[] = {
        {"Main", true, false}, {"Total", true, true}, {"Work", false, true}, {"Address", false, false}, {"Job", false, false}};
    // The refusal a report or chart titled `title` gets, by the page it names; empty: none.
    const auto refusal = [](const char* page, const QString& title) {
        return page ? u"Your access profile hides the "_s + QLatin1StringView(page) + u" page, and the "_s + title
                + u" counts employees by a value of that page, so it cannot be shown."_s
                    : QString();
    };
    for (const auto& profile : profiles) {
        const QString initials = u"C"_s + QString::fromLatin1(profile.setting).left(4).toUpper();
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) { set.SetFlag(profile.setting, 1); });
        SignOn(initials);
        // Every chart counts by a Main page value.
        const char* chartPage = profile.mainHidden ? "Main" : profile.workHidden ? "Work" : nullptr;
        for (const CCommandSpec* spec : charts) {
            ScriptedMessages messages;
            m_context.opened.clear();
            m_context.handlers.at(spec->nID)();
            const bool opened = std::any_of(m_context.opened.begin(), m_context.opened.end(),
                                            [](const auto& w) { return dynamic_cast<CChartView*>(w.get()) != nullptr; });
            EXPECT_EQ(opened, chartPage == nullptr) << spec->pszMenu << " with " << profile.setting;
            if (chartPage) {
                EXPECT_EQ(messages.Texts(), QStringList{refusal(chartPage, QString::fromLatin1(spec->pszTitle))})
                    << spec->pszMenu << " with " << profile.setting;
            } else {
                EXPECT_TRUE(messages.Texts().isEmpty()) << spec->pszMenu << ": " << messages.Texts().join(u'\n').toStdString();
            }
            m_context.opened.clear();
        }
        for (const CCommandSpec* spec : reports) {
            const auto counted = countsInPost.find(spec->nID);
            const char* page = counted == countsInPost.end() ? nullptr
                : counted->second && profile.mainHidden      ? "Main"
                : profile.workHidden                         ? "Work"
                                                             : nullptr;
            const Run run = RunCommand(*spec);
            if (page) {
                EXPECT_EQ(run.output.trimmed(), refusal(page, QString::fromLatin1(spec->pszTitle)))
                    << spec->pszMenu << " with " << profile.setting;
                EXPECT_FALSE(run.output.contains(u"#L#"_s)) << spec->pszMenu << " with " << profile.setting;
            } else {
                EXPECT_FALSE(run.output.contains(u"Your access profile hides the"_s))
                    << spec->pszMenu << " with " << profile.setting << ": " << run.output.left(300).toStdString();
            }
        }
        SignOn(u"ADMIN"_s);
    }
    // Each report that counts those in post is on the menu.
    for (const auto& counted : countsInPost)
        EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [&](const CCommandSpec* s) { return s->nID == counted.first; }))
            << counted.first;
}

// What a command shows does not follow a value its user's profile hides. The hidden columns
// of the employee's own rows are given, for Ash and Dunn, two values that order them one way,
// then the other way round, then both the same; a date is before the forms' dates, then after
// the date a report is taken on and inside the range it is given, then after the range. The
// tables the hidden tabs list are given, besides Ash's planted row, no more rows, then one of
// Ash's and one of Dunn's, then two of Ash's and one of Dunn's, dated before the range, inside
// it before the report date and inside it after. Every command of the menus that these values
// change for ADMIN (its order, a count, a filter, a band), run as its form opens and with every
// check box of the form ticked, shows that user the same each time. A value printed empty
// would otherwise still tell itself by where its row is, which group counts it, or whether it
// is listed at all; a row printed nowhere by how many there are.
TEST_P(MenuPageRuleTest, NoCommandOrdersCountsOrFiltersByAColumnOfAHiddenPage)
{
    RegisterHiddenColumnRule();
    // Who is a leaver decides who is listed everywhere, as the Leaver page's own list does:
    // those two columns select the employees of every report, whatever the profile.
    const std::set<QString> selecting = {u"left"_s, u"dateleft"_s};
    struct Values {
        QVariant first, second;
        QVariant both; // what both take at last: the second, or a date after the range
    };
    std::map<QString, Values> values; // column (lower case) -> its values
    std::map<QString, QString> tableOf;
    for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
        if (table.name.compare(u"Employee"_s, Qt::CaseInsensitive) != 0
            && table.name.compare(u"Employee2"_s, Qt::CaseInsensitive) != 0)
            continue;
        for (const SchemaColumnDefinition& column : table.columns) {
            const QString name = column.name.toLower();
            if (selecting.contains(name) || IsNotPersonalEmployeeColumn(name) || EmployeeIdentityColumns().contains(name))
                continue;
            const QString type = column.definition.section(u' ', 0, 0).section(u'(', 0, 0).toUpper();
            Values v;
            if (type == u"TEXT"_s || type == u"MEMO"_s) {
                const int length = column.TextLength() > 0 ? std::min(column.TextLength(), 2) : 2;
                v = {u"AA"_s.left(length), u"ZZ"_s.left(length), u"ZZ"_s.left(length)};
            } else if (type == u"DATE"_s) {
                v = {u"1961-04-03"_s, u"2024-06-03"_s, u"2025-02-10"_s};
            } else if (type == u"BOOL"_s) {
                v = {false, true, true};
            } else if (type == u"DOUBLE"_s || type == u"INT"_s || type == u"LONG"_s || type == u"CURRENCY"_s) {
                v = {1, 2, 2};
            } else {
                continue;
            }
            values[name] = v;
            tableOf[name] = table.name;
        }
    }
    Exec(u"INSERT INTO [Employee2] ([empid]) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM [Employee2] WHERE [empid] = 1)"_s);
    Exec(u"INSERT INTO [Employee2] ([empid]) SELECT 4 WHERE NOT EXISTS (SELECT 1 FROM [Employee2] WHERE [empid] = 4)"_s);
    // Gives Ash (1) and Dunn (4) the values of `columns`: 0 Ash the first and Dunn the second,
    // 1 the other way round, 2 both the last. Bell (2), who has left, takes Dunn's, for the
    // reports of leavers.
    const auto plant = [&](const QSet<QString>& columns, int variant) {
        for (const QString& column : columns) {
            const auto it = values.find(column);
            if (it == values.end())
                continue;
            const Values& v = it->second;
            const QVariant ash = variant == 0 ? v.first : variant == 1 ? v.second : v.both;
            const QVariant dunn = variant == 1 ? v.first : variant == 0 ? v.second : v.both;
            for (const auto& [id, value] : {std::pair{1LL, ash}, std::pair{4LL, dunn}, std::pair{2LL, dunn}})
                Exec(u"UPDATE ["_s + tableOf[column] + u"] SET ["_s + column + u"] = ? WHERE [empid] = ?"_s, {value, id});
        }
    };
    // The second row of an employee ends the day it starts; the first is open.
    struct AddedRow {
        qlonglong employee;
        int nth; // which of his: its own key, course and texts
        QString date;
    };
    const QString before = u"2023-11-20"_s, inRange = u"2024-02-12"_s, afterReportDate = u"2024-06-03"_s;
    const std::vector<AddedRow> addedRows[3] = {
        {},
        {{1, 1, afterReportDate}, {4, 2, before}},
        {{1, 1, before}, {1, 2, inRange}, {4, 1, afterReportDate}},
    };
    // The courses booked besides course 1, where Ash's planted booking is.
    for (const int course : {2, 3})
        Exec(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Status], "
             "[Type]) VALUES (?, 'C1', 'First aid', '2024-02-01', '2024-02-02', 'Scheduled', 'Standard')"_s,
             {course});
    std::map<QString, std::vector<ColumnValues>> added; // table -> the rows added to it
    qlonglong given = 100;                              // a number taken away is never given again
    // Gives the listed tables of `tables` the rows of `variant`, instead of those added before.
    const auto plantRows = [&](const std::set<QString>& tables, int variant) {
        const std::vector<const SchemaTableDefinition*> listed = ListedTables();
        for (auto table = listed.rbegin(); table != listed.rend(); ++table) {
            if (!tables.contains((*table)->name))
                continue;
            const QStringList keys = (*table)->KeyColumns();
            for (const ColumnValues& row : added[(*table)->name]) {
                QStringList where;
                QVariantList bound;
                for (const SchemaColumnDefinition& column : (*table)->columns) {
                    const QString name = column.name.toLower();
                    const QString type = column.definition.section(u' ', 0, 0).section(u'(', 0, 0).toUpper();
                    const bool identifies = keys.isEmpty() ? type != u"MEMO"_s && type != u"DOUBLE"_s && type != u"BOOL"_s
                                                           : keys.contains(column.name, Qt::CaseInsensitive);
                    if (identifies && row.contains(name)) {
                        where << u'[' + column.name + u"] = ?"_s;
                        bound << row[name];
                    }
                }
                Exec(u"DELETE FROM ["_s + (*table)->name + u"] WHERE "_s + where.join(u" AND "_s), bound);
            }
            added[(*table)->name].clear();
        }
        for (const SchemaTableDefinition* table : listed) {
            if (!tables.contains(table->name))
                continue;
            for (const AddedRow& r : addedRows[variant]) {
                const QString text = u"R%1%2"_s.arg(r.employee).arg(r.nth);
                const ColumnValues row =
                    PlantedHistoryRow(*table, r.employee, 1 + r.nth, text, r.date, ++given, r.nth == 2 ? r.date : QString());
                InsertRow(Db(), table->name, row);
                added[table->name].push_back(row);
            }
        }
    };
    const auto outputs = [&](const std::vector<const CCommandSpec*>& commands) {
        std::map<const CCommandSpec*, QString> out;
        for (const CCommandSpec* spec : commands)
            out[spec] = RunCommand(*spec, true).output;
        return out;
    };

    const std::set<QString> settings = ColumnSettings();
    // The commands whose output follows a planted value when nothing is hidden: only they can
    // tell one.
    std::vector<const CCommandSpec*> following;
    {
        QSet<QString> every;
        for (const QString& setting : settings)
            every += HiddenBy(setting);
        std::set<QString> everyTable;
        for (const SchemaTableDefinition* table : ListedTables())
            everyTable.insert(table->name);
        std::vector<std::map<const CCommandSpec*, QString>> runs;
        for (int variant = 0; variant < 3; ++variant) {
            plant(every, variant);
            plantRows(everyTable, variant);
            runs.push_back(outputs(MenuCommands()));
        }
        for (const CCommandSpec* spec : MenuCommands())
            if (runs[0][spec] != runs[1][spec] || runs[0][spec] != runs[2][spec])
                following.push_back(spec);
    }
    EXPECT_GT(following.size(), 10u) << "the planted values change what the commands show";

    int user = 0;
    for (const QString& setting : settings) {
        const QString initials = u"V%1"_s.arg(++user);
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) { set.SetFlag(setting, 1); });
        SignOn(initials);
        const auto flag = [&](const QString& c) { return c == setting ? 1 : 0; };
        std::vector<const CCommandSpec*> run = following;
        std::erase_if(run, [&](const CCommandSpec* spec) { return ProfileDisables(*spec, flag); });
        std::set<QString> hiddenTables;
        for (const SchemaTableDefinition* table : ListedTables())
            if (ProfileHidesEmpPage(*EmpPageListing(table->name), flag))
                hiddenTables.insert(table->name);
        std::vector<std::map<const CCommandSpec*, QString>> runs;
        for (int variant = 0; variant < 3; ++variant) {
            plant(HiddenBy(setting), variant);
            plantRows(hiddenTables, variant);
            runs.push_back(outputs(run));
        }
        for (const CCommandSpec* spec : run)
            for (int variant = 1; variant < 3; ++variant)
                EXPECT_TRUE(runs[0][spec] == runs[variant][spec])
                    << spec->pszMenu << " follows a value of the " << setting.toStdString() << " page (planting " << variant
                    << "): " << FirstDifference(runs[0][spec], runs[variant][spec]).toStdString();
        SignOn(u"ADMIN"_s);
    }
}

// What a person can reach from any menu, as a user whose profile hides one page of the employee
// window: no control of any window a command opens, on any page of it reached as a person
// reaches it (every tab, a wizard's pages with Next, the employee search's list after a search
// for everyone, the employee tree), nor of any dialog it asks, holds a value of that page:
// neither a text of Ash's own columns the page hides nor a row of Ash's its tab lists, each
// marked. A profile that hides another page is still shown them. A command that opens nothing
// to walk is declared with its reason.
TEST_P(MenuPageRuleTest, NoWindowACommandOpensHoldsAValueOfAHiddenPage)
{
    struct Marker {
        QString marker;
        QString what;                                         // the column or table it stands in
        std::function<bool(const QString& setting)> hiddenBy; // whether a profile setting alone hides it
    };
    std::vector<Marker> markers;
    for (const auto& [column, marker] : PlantColumnMarkers())
        markers.push_back(
            {marker, u'[' + column + u']', [column](const QString& setting) { return HiddenBy(setting).contains(column); }});
    std::set<QString> settings = ColumnSettings();
    for (const PlantedRow& row : m_rows) {
        settings.insert(QString::fromLatin1(EmpPageSpecOf(row.page).profileColumn));
        markers.push_back({row.marker, row.table, [page = row.page](const QString& setting) {
                               return ProfileHidesEmpPage(page, [&](const QString& c) { return c == setting ? 1 : 0; });
                           }});
    }
    const auto markerOf = [&](const QString& what) {
        const auto m = std::find_if(markers.begin(), markers.end(), [&](const Marker& m) { return m.what == what; });
        return m == markers.end() ? QString() : m->marker;
    };
    const auto holds = [](const std::vector<ShownText>& shown, const QString& marker) {
        return std::any_of(shown.begin(), shown.end(), [&](const ShownText& t) { return t.text.contains(marker); });
    };
    RegisterHiddenColumnRule();

    // The commands whose windows hold each marker when nothing is hidden: only they can show it.
    std::map<QString, std::set<const CCommandSpec*>> holders; // marker -> the commands
    for (const CCommandSpec* spec : EveryMenuCommand()) {
        const std::vector<ShownText> shown = WalkCommand(*spec);
        // A command that opens nothing to walk says why.
        if (CommandsNotWalked().contains(spec->nID)) {
            EXPECT_TRUE(shown.empty()) << spec->pszMenu << " is said to open no window but opens one";
        } else if (shown.empty()) {
            EXPECT_TRUE(CommandsNotRun().contains(spec->nID)) << spec->pszMenu << " opens no window here and says not why";
        }
        for (const Marker& m : markers)
            if (holds(shown, m.marker))
                holders[m.marker].insert(spec);
    }
    const CCommandSpec* lookup = FindCommandIn(m_context.commands, ID_EMPLOYEE_MAINTENANCE);
    ASSERT_NE(lookup, nullptr);
    EXPECT_TRUE(holders[markerOf(u"[deptcode]"_s)].contains(lookup))
        << "the employee search lists the department of everyone found";

    int user = 0;
    for (const QString& setting : settings) {
        const QString initials = u"W%1"_s.arg(++user);
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) { set.SetFlag(setting, 1); });
        SignOn(initials);
        const auto flag = [&](const QString& c) { return c == setting ? 1 : 0; };
        std::set<const CCommandSpec*> run;
        for (const Marker& m : markers)
            if (m.hiddenBy(setting))
                run.insert(holders[m.marker].begin(), holders[m.marker].end());
        for (const CCommandSpec* spec : run) {
            if (ProfileDisables(*spec, flag))
                continue;                               // the menu item is disabled for this profile
            std::set<std::pair<QString, QString>> told; // each control and marker once, from the page first showing it
            for (const ShownText& t : WalkCommand(*spec))
                for (const Marker& m : markers)
                    if (m.hiddenBy(setting) && t.text.contains(m.marker) && told.insert({t.control, m.marker}).second)
                        ADD_FAILURE() << spec->pszMenu << ": " << t.window.toStdString() << ", " << t.control.toStdString()
                                      << " shows " << m.what.toStdString() << " with " << setting.toStdString() << " hidden: \""
                                      << t.text.toStdString() << '"';
        }
        SignOn(u"ADMIN"_s);
    }
    AddRestrictedUser(u"WADD"_s, 0, {{kAllCode, kAllCode}}, [](CProfileSet& set) { set.SetFlag(u"Address"_s, 1); });
    SignOn(u"WADD"_s);
    EXPECT_TRUE(holds(WalkCommand(*lookup), markerOf(u"[deptcode]"_s)))
        << "a profile hiding the Address page is shown the department";
    SignOn(u"ADMIN"_s);
}

KESTRO_ALL_BACKENDS(MenuPageRuleTest);
